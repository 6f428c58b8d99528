#pragma once

// "多栏科目明细账": one month of a multi-column subject with a column per detail
// subject (multi_column_ledger.h); printed through section "<S>多栏表" of dycc.ini,
// whose print set-up it offers.

#include <QList>

#include "accounting/books/ledger_window.h"
#include "accounting/books/multi_column_ledger.h"

namespace accounting {

inline const QString kMultiColumnLedgerTitle = QStringLiteral("多栏科目明细账");

class MultiColumnLedgerWindow : public LedgerWindow {
  Q_OBJECT

 public:
  MultiColumnLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent = nullptr);

  QLabel* 多栏标题;
  platform::ui::Grid* 多栏高级表;
  QLabel* 标签2;
  QPushButton* 三栏打印按钮1;

  const QList<LedgerSubject>& subjects() const { return subjects_; }

 protected:
  void on_created() override;
  void on_size_changed() override;
  void year_switched() override;

 private:
  void choose_ledger_subject(int index);
  void build_multi_column_ledger();
  void reread_subjects() override;
  void apply_ledger_print_flags();
  void restore_ledger_column_widths();
  void print_multi_column_ledger();
  void open_ledger_print_setup();
  QString section() const;

  QList<LedgerSubject> subjects_;
  QString chosen_direction_;
  QList<double> width_percents_;
  QString print_flags_;
  // The subject of the page the grid shows (empty when none).
  QString page_subject_;
  // The book of the subject last chosen, and that subject.
  platform::db::HeldTables held_book_{{}, {}};
  QString held_book_subject_;
};

}  // namespace accounting
