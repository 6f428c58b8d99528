#pragma once

// "二级科目明细账": the three-column ledger page of one detail subject (slkm.edb)
// for a year and month: the first-level subject from the drop-down list, the
// detail from the list; printed through section "一级科目账" of dycc.ini.

#include <QList>

#include "accounting/books/ledger_window.h"
#include "platform/print/report.h"

namespace accounting {

inline const QString kDetailLedgerTitle = QStringLiteral("二级科目明细账");

// The printed page's row 4: the unit over columns 1 to 5, the detail over 6 and 7
// (right-aligned); the year is in the title.
void name_detail_in_heading(platform::print::Report& report, const QString& unit, const QString& detail);

class DetailLedgerWindow : public LedgerWindow {
  Q_OBJECT

 public:
  DetailLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent = nullptr);

  QLabel* 多栏标题;
  QLabel* 透明标签1;
  platform::ui::Grid* 三栏表;
  QLabel* 标签8;
  QLabel* 标签9;

  const QList<LedgerSubject>& subjects() const { return subjects_; }
  const QString& chosen_direction() const { return chosen_direction_; }

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void choose_first_level(int index);
  void choose_detail();
  void build_detail_ledger();
  void reread_subjects() override;
  void print_detail_ledger();

  QList<LedgerSubject> subjects_;
  QString chosen_direction_;
  QString chosen_detail_;
  bool filling_ = false;
};

}  // namespace accounting
