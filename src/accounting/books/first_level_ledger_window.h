#pragma once

// "一级科目明细账": the ledger page of one first-level subject (zzkm.edb) for a
// year and month, chosen from the list, by quick input or from the drop-down
// list; printed through section "一级科目账" of dycc.ini, whose print set-up it
// offers.

#include <QList>

#include "accounting/books/ledger_window.h"

namespace accounting {

inline const QString kFirstLevelLedgerTitle = QStringLiteral("一级科目明细账");

class FirstLevelLedgerWindow : public LedgerWindow {
  Q_OBJECT

 public:
  FirstLevelLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent = nullptr);

  QLabel* 总账标题;
  platform::ui::Grid* 总账高级表;
  QListWidget* 数组列表;
  QFrame* 打印框;
  QLabel* 标签6;
  QLineEdit* 编辑框4;
  QPushButton* 三栏打印按钮1;

  // Builds the page of the subject in row `row` of the subject table (from 0),
  // as the choosers do once they know the row.
  void choose_subject_row(int row);
  const QList<LedgerSubject>& subjects() const { return subjects_; }

 protected:
  void on_created() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void year_switched() override;

 private:
  void choose_listed_subject();
  void choose_entered_subject();
  void choose_dropdown_subject(int index);
  void filter_subjects_by_shortcut(const QString& text);
  void list_all_subjects();
  void list_subjects(const QList<int>& rows);
  void build_first_level_ledger();
  void reread_subjects() override;
  void reset_ledger_column_widths();
  void apply_ledger_print_flags();
  void print_first_level_ledger();
  void open_ledger_print_setup();

  QList<LedgerSubject> subjects_;
  int chosen_row_ = -1;
  bool filling_ = false;  // the window's own writes choose nothing
};

}  // namespace accounting
