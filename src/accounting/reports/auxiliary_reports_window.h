#pragma once

// The window "辅助报表": on page "往来明细报表" the partner detail reports of a
// first-level subject, one subject or several in a row (partner_details.h); on
// page "资产负债试算平衡表" the three two-sided balance tables (trial_balance.h).
// Every report is rebuilt from the books each time; nothing is written into them.

#include <QDate>
#include <QString>

#include "accounting/books/voucher_table.h"
#include "accounting/reports/partner_details.h"
#include "accounting/reports/trial_balance.h"
#include "core/shared/references.h"
#include "platform/db/held_tables.h"
#include "platform/print/report.h"
#include "platform/ui/form_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class Grid;
class List;
}

namespace accounting {

inline const QString kAuxiliaryReportsWindowTitle = QStringLiteral("辅助报表");

class AuxiliaryReportsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // The period boxes start at `today`.
  AuxiliaryReportsWindow(const VoucherFiles& files, const QDate& today, QWidget* parent = nullptr);
  ~AuxiliaryReportsWindow() override;

  QTabWidget* 报表选择夹;
  QFrame* 图片框1;
  QLineEdit* 往来年;
  QLineEdit* 往来月;
  QLineEdit* 往来日;
  QLabel* 透明标签1;
  QLabel* 透明标签2;
  QLabel* 透明标签3;
  // Page "往来明细报表".
  QLabel* 标签32;
  QComboBox* 组合框3;
  QPushButton* 按钮31;
  QPushButton* 按钮19;
  QPushButton* 按钮25;
  QLabel* 标签33;
  platform::ui::Grid* 往来汇总表;
  QLabel* 标签1;
  QListWidget* 导航列表框;
  QLabel* 标签2;
  platform::ui::List* 导航列表框1;
  QPushButton* 按钮4;
  QPushButton* 按钮6;
  // Page "资产负债试算平衡表".
  QLabel* 标题标签;
  platform::ui::Grid* 平衡表;
  QPushButton* 当月合计钮;
  QPushButton* 当月合计钮1;
  QPushButton* 本年累计钮;
  QPushButton* 打印按钮;

  void show_detail_for_listed_subject();
  void show_detail_for_chosen_subject();
  void show_continuous_partner_report();
  void add_continuous_subject();
  void remove_continuous_subject();
  void show_balance(BalanceKind kind);

  // The printouts as the print buttons lay them out; false when there is nothing
  // to print.
  bool lay_out_partner_report(platform::print::Report* report, platform::print::PageSetup* page);
  bool lay_out_balance_report(platform::print::Report* report, platform::print::PageSetup* page);

 protected:
  void on_size_changed() override;

 private:
  void fill_subject_lists();
  // After a report found a listed subject gone: the lists as slkm.edb holds them
  // now, the continuous list keeping the subjects it had that are still there.
  void reread_subject_lists();
  void reread_subject_lists_later();
  // The subjects a report is asked for as slkm.edb holds them now: one renamed or
  // deleted since the lists were read is said (the lists read again), never
  // reported empty; false then.
  bool still_listed(const QStringList& subjects);
  // A first-level subject renamed in 会计设置 while the window is open keeps its
  // place in the lists under its name of now: what was chosen stays chosen.
  void follow_rename(core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after);
  void clear_partner_grid();
  // The report of the subject in 组合框3 appended below the grid's rows.
  void build_partner_detail();
  void append_partner_rows(const PartnerReport& report);
  void layout_balance_grid();
  void open_partner_print_setup();
  void print_report(bool partner);

  VoucherFiles files_;
  // pz, bb and mxbb open while the window lives (hold_report_sources).
  platform::db::HeldTables held_sources_;
  int rename_listener_ = 0;
};

}  // namespace accounting
