#pragma once

// The window "凭证汇总" (banner "科目汇总"): a month and a run of voucher numbers,
// "汇总" adds their lines up by first-level subject (voucher_summary.h), "打印"
// prints the result as "科目汇总表" with the section "科目汇总" of hsk\dycc.ini.

#include <QDate>
#include <QString>

#include "accounting/books/voucher_table.h"
#include "platform/db/held_tables.h"
#include "platform/print/report.h"
#include "platform/ui/form_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace accounting {

inline const QString kVoucherSummaryWindowTitle = QStringLiteral("凭证汇总");

class VoucherSummaryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // The boxes start at the year and month of `today`.
  VoucherSummaryWindow(const VoucherFiles& files, const QString& company_name, const QDate& today,
                       QWidget* parent = nullptr);

  QLabel* 欢迎图片框;
  QLabel* 科目标题;
  QFrame* 上月框;
  QLineEdit* 编辑框10;
  QLineEdit* 编辑框11;
  QComboBox* 组合框1;
  QLineEdit* 编辑框4;
  QLineEdit* 编辑框5;
  QLineEdit* 编辑框6;
  QPushButton* 按钮1;
  QLabel* 标签2;
  QFrame* 打印框;
  QPushButton* 按钮2;
  QPushButton* 按钮3;
  platform::ui::Grid* 汇总表;

  // The largest voucher number of the year and month shown (0 when none).
  int month_voucher_count() const { return month_voucher_count_; }

  void summarise();
  // The printed summary as "打印" lays it out; false when there is nothing to print.
  bool lay_out_summary_report(platform::print::Report* report, platform::print::PageSetup* page);

 protected:
  void on_size_changed() override;

 private:
  // Recounts the vouchers of the boxes' month; `tell` shows a missing or
  // unreadable voucher table (at the opening and a month choice, not while the
  // year is being typed).
  void count_month_vouchers(bool tell);
  void reset_grid();
  void print_summary();
  void open_print_setup();

  VoucherFiles files_;
  // pz, bb and mxbb open while the window lives (hold_report_sources).
  platform::db::HeldTables held_sources_;
  QString company_name_;
  int month_voucher_count_ = 0;
  // The boxes' texts the summary on screen was made from: the printout heads the
  // grid with them, whatever has been typed into the boxes since.
  struct SummaryHeading {
    QString year;
    QString month;
    QString from;
    QString to;
  } shown_heading_;
};

}  // namespace accounting
