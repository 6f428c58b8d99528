/*
 * Shows two pages of reports in one window: partner details for one subject or a list of them, and
 * balance tables of three kinds. A request runs from the shared period boxes through a period
 * check and a new build from the book files into a grid, and the print calls later read that grid
 * as it stands. Subjects are held as plain text in two lists and a combo box, so renames are
 * written into them and a partner report looks its subjects up again before it is built. Signals
 * are connected after the lists are first filled, and later refills block them, so filling starts
 * no report.
 */
#include "accounting/reports/auxiliary_reports_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <initializer_list>

#include "accounting/reports/report_notice.h"
#include "core/shared/grid_report.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

// 236 * (1 + 256 + 65536) = 15527148; with three equal channels the byte order makes no
// difference.
constexpr int kLightGrey = 15527148;  // RGB 236, 236, 236
// Named both when the balance page is laid out and when it is printed, so the two calls work with
// one settings section.
const QString kBalancePrintSection = QStringLiteral("试算平衡表");

// Moves the selected item of `from` to the end of `to`; the item now at the same
// place of `from` becomes selected, none when the moved one was the last.
void move_selected_item(QListWidget* from, QListWidget* to) {
  // The row is read before the item is taken, because taking it makes the list settle on another
  // current row.
  const int row = from->currentRow();
  to->addItem(from->currentItem()->text());
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete from->takeItem(row);
  // With five items and row 2 taken, four remain and row 2 now holds the former item 3, which is
  // selected. With row 4 taken, 4 < 4 fails and the selection is cleared.
  if (row < from->count()) {
    from->setCurrentRow(row);
  } else {
    from->setCurrentRow(-1);
    from->clearSelection();
  }
}

// A list can keep a current item that is no longer selected, for example after clearSelection in
// show_continuous_partner_report; such an item does not count as chosen.
bool has_selection(QListWidget* list) { return list->currentItem() != nullptr && list->currentItem()->isSelected(); }

}  // namespace

// Creates the widgets, writes the captions, fills the subject lists and connects the signals last.
// The order matters: with the signals connected earlier, filling the lists could already ask for a
// detail report.
AuxiliaryReportsWindow::AuxiliaryReportsWindow(const VoucherFiles& files, const QDate& today, QWidget* parent)
    : FormWindow(kAuxiliaryReportsWindowTitle, QSize(800, 600), parent), files_(files), held_sources_(hold_report_sources(files)) {
  using platform::ui::transparent_label;
  using platform::ui::unit;
  报表选择夹 = unit<QTabWidget>(this, "报表选择夹", QRect(0, 0, 800, 600));
  auto* page0 = new QWidget;
  auto* page1 = new QWidget;
  报表选择夹->addTab(page0, QStringLiteral("往来明细报表"));
  报表选择夹->addTab(page1, QStringLiteral("资产负债试算平衡表"));

  // The period frame is a child of the window and not of a page, so both pages share it. Its right
  // edge is at 560 + 236 = 796, the same gap of 4 pixels that on_size_changed keeps.
  图片框1 = unit<QFrame>(this, "图片框1", QRect(560, 0, 236, 26));
  往来年 = unit<QLineEdit>(图片框1, "往来年", QRect(4, 2, 56, 22));
  透明标签1 = transparent_label(图片框1, "透明标签1", QRect(62, 2, 16, 22), QStringLiteral("年"));
  往来月 = unit<QLineEdit>(图片框1, "往来月", QRect(82, 2, 40, 22));
  透明标签2 = transparent_label(图片框1, "透明标签2", QRect(124, 2, 16, 22), QStringLiteral("月"));
  往来日 = unit<QLineEdit>(图片框1, "往来日", QRect(144, 2, 40, 22));
  透明标签3 = transparent_label(图片框1, "透明标签3", QRect(186, 2, 16, 22), QStringLiteral("日"));

  标签32 = unit<QLabel>(page0, "标签32", QRect(8, 8, 60, 24), QStringLiteral("科目名称"));
  组合框3 = unit<QComboBox>(page0, "组合框3", QRect(70, 8, 180, 24));
  按钮31 = unit<QPushButton>(page0, "按钮31", QRect(500, 6, 84, 28), QStringLiteral("连续统计"));
  按钮19 = unit<QPushButton>(page0, "按钮19", QRect(590, 6, 84, 28), QStringLiteral("打印设置"));
  按钮25 = unit<QPushButton>(page0, "按钮25", QRect(680, 6, 84, 28), QStringLiteral("打印"));
  标签33 = unit<QLabel>(page0, "标签33", QRect(8, 40, 403, 24), QStringLiteral("待定标题"));
  标签33->setAlignment(Qt::AlignCenter);
  往来汇总表 = unit<platform::ui::Grid>(page0, "往来汇总表", QRect(8, 66, 403, 470));
  往来汇总表->set_editable(false);
  标签1 = unit<QLabel>(page0, "标签1", QRect(420, 40, 150, 24), QStringLiteral("连续统计项目"));
  导航列表框 = unit<platform::ui::List>(page0, "导航列表框", QRect(420, 66, 150, 470));
  按钮4 = unit<QPushButton>(page0, "按钮4", QRect(576, 220, 32, 28), QStringLiteral("←"));
  按钮6 = unit<QPushButton>(page0, "按钮6", QRect(576, 260, 32, 28), QStringLiteral("→"));
  标签2 = unit<QLabel>(page0, "标签2", QRect(614, 40, 170, 24), QStringLiteral("所有二级科目项目"));
  导航列表框1 = unit<platform::ui::List>(page0, "导航列表框1", QRect(614, 66, 170, 470));

  标题标签 = unit<QLabel>(page1, "标题标签", QRect(0, 4, 790, 28), QStringLiteral("试算平衡表"));
  标题标签->setAlignment(Qt::AlignCenter);
  平衡表 = unit<platform::ui::Grid>(page1, "平衡表", QRect(12, 36, 761, 470));
  平衡表->set_editable(false);
  当月合计钮 = unit<QPushButton>(page1, "当月合计钮", QRect(200, 516, 90, 30), QStringLiteral("当月合计"));
  当月合计钮1 = unit<QPushButton>(page1, "当月合计钮1", QRect(300, 516, 90, 30), QStringLiteral("本年实际"));
  本年累计钮 = unit<QPushButton>(page1, "本年累计钮", QRect(400, 516, 90, 30), QStringLiteral("本年累计"));
  打印按钮 = unit<QPushButton>(page1, "打印按钮", QRect(680, 516, 90, 30), QStringLiteral("打印"));

  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("78"));
  往来年->setText(QString::number(today.year()));
  往来月->setText(QString::number(today.month()));
  往来日->setText(QString::number(today.day()));
  报表选择夹->setCurrentIndex(0);

  往来汇总表->set_column_count(3);
  clear_partner_grid();
  const int width = 往来汇总表->width();
  // The shares add up to 95 percent. At a width of 403 the integer division gives 120, 120 and 141
  // pixels, which leaves 22 over.
  往来汇总表->set_column_width(0, width * 30 / 100);
  往来汇总表->set_column_width(1, width * 30 / 100);
  往来汇总表->set_column_width(2, width * 35 / 100);
  for (int c = 0; c < 3; ++c) 往来汇总表->set_text(0, c, kPartnerCaptions[c]);
  往来汇总表->set_range_alignment(0, 0, 0, 2, platform::ui::kAlignCentre);

  平衡表->set_column_count(static_cast<int>(kBalanceCaptions.size()));
  平衡表->set_row_count(1);
  平衡表->set_fixed_rows(1);
  for (int c = 0; c < kBalanceCaptions.size(); ++c) 平衡表->set_text(0, c, kBalanceCaptions[c]);
  平衡表->set_range_alignment(0, 0, 0, 8, platform::ui::kAlignCentre);
  平衡表->set_range_background(0, kBalanceSeparatorColumn, 0, kBalanceSeparatorColumn, kLightGrey);
  layout_balance_grid();

  fill_subject_lists();

  // The tab widget goes to the bottom of the stacking order after a page change, so the period
  // frame, which lies over its top strip, stays visible.
  connect(报表选择夹, &QTabWidget::currentChanged, this, [this] { 报表选择夹->lower(); });
  // activated comes from the user's choice and not from setCurrentIndex, so
  // show_detail_for_listed_subject can set the box without building the report twice.
  connect(组合框3, &QComboBox::activated, this, [this] { show_detail_for_chosen_subject(); });
  // The detail report follows the current subject, however the row moved.
  connect(导航列表框1, &platform::ui::List::current_item_changed, this, [this] { show_detail_for_listed_subject(); });
  connect(按钮31, &QPushButton::clicked, this, [this] { show_continuous_partner_report(); });
  connect(按钮4, &QPushButton::clicked, this, [this] { add_continuous_subject(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { remove_continuous_subject(); });
  connect(按钮19, &QPushButton::clicked, this, [this] { open_partner_print_setup(); });
  connect(按钮25, &QPushButton::clicked, this, [this] { print_report(true); });
  connect(当月合计钮, &QPushButton::clicked, this, [this] { show_balance(BalanceKind::kMonth); });
  connect(当月合计钮1, &QPushButton::clicked, this, [this] { show_balance(BalanceKind::kYearActual); });
  connect(本年累计钮, &QPushButton::clicked, this, [this] { show_balance(BalanceKind::kYearCumulative); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_report(false); });
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        follow_rename(kind, before, after);
      });
}

// The listener holds `this`; it is taken off by its number so that no later rename calls into a
// destroyed window.
AuxiliaryReportsWindow::~AuxiliaryReportsWindow() { core::stop_listening_to_formula_renames(rename_listener_); }

// Replaces the old name by the new one in place, so rows, selection and the chosen index stay as
// they are.
void AuxiliaryReportsWindow::follow_rename(core::RecordKind kind, const core::RecordKey& before,
                                           const core::RecordKey& after) {
  // A change that leaves the name alone, or one to another kind of record, has nothing to replace
  // here.
  if (kind != core::RecordKind::kFirstLevelSubject || before.name == after.name) return;
  // Only texts change, so the list and the box are kept silent and no report is built because of a
  // rename.
  const QSignalBlocker block_list(导航列表框1), block_box(组合框3);
  for (QListWidget* list : std::initializer_list<QListWidget*>{导航列表框, 导航列表框1}) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == before.name) list->item(i)->setText(after.name);
    }
  }
  // findText returns -1 for a name that is not in the box, and there is nothing to change then.
  const int at = 组合框3->findText(before.name);
  if (at >= 0) 组合框3->setItemText(at, after.name);
}

// Blocks no signals, as the constructor calls it before connecting them. An error is shown, and
// whatever subjects came with it are still listed.
void AuxiliaryReportsWindow::fill_subject_lists() {
  const PartnerSubjects found = read_partner_subjects(files_);
  if (!found.error.isEmpty()) show_report_notice(ReportNotice::kError, found.error);
  导航列表框1->addItems(found.subjects);
  组合框3->addItems(found.subjects);
  // Qt makes the first item current when items are added to an empty box; -1 leaves it without a
  // choice, so no subject looks picked before the user picks one.
  组合框3->setCurrentIndex(-1);
}

// Divides the subjects found between the two lists. With A, B and C found and B and X in the
// continuous list, that list becomes B, the other one A and C, and the combo box holds all three.
// The continuous list keeps its order, the other two follow the order of the subjects read.
void AuxiliaryReportsWindow::reread_subject_lists() {
  const PartnerSubjects found = read_partner_subjects(files_);
  // Clearing and refilling moves the current item, which would otherwise start a detail report for
  // each list that is reread.
  const QSignalBlocker block_list(导航列表框1), block_box(组合框3);
  QStringList continuous;
  for (int i = 0; i < 导航列表框->count(); ++i) {
    if (found.subjects.contains(导航列表框->item(i)->text())) continuous << 导航列表框->item(i)->text();
  }
  导航列表框->clear();
  导航列表框->addItems(continuous);
  导航列表框1->clear();
  for (const QString& subject : found.subjects) {
    if (!continuous.contains(subject)) 导航列表框1->addItem(subject);
  }
  组合框3->clear();
  组合框3->addItems(found.subjects);
  组合框3->setCurrentIndex(-1);
}

// Not inside the list's own current-item event, which may have asked for the report.
void AuxiliaryReportsWindow::reread_subject_lists_later() {
  // The queued call runs from the event loop once the present handler has returned. Because `this`
  // is its context object, the call is dropped if the window is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { reread_subject_lists(); }, Qt::QueuedConnection);
}

// Looks the subjects up one by one and stops at the first that cannot be confirmed, so one report
// request shows at most one such notice.
bool AuxiliaryReportsWindow::still_listed(const QStringList& subjects) {
  for (const QString& subject : subjects) {
    if (subject.isEmpty()) continue;  // the report asks for a subject
    QString error;
    const std::optional<bool> listed = lists_partner_subject(files_, subject, &error);
    // No value means the lookup failed, false means the subject is gone. Only the second case
    // rereads the lists, since a failed lookup says nothing about the subject.
    if (!listed) {
      show_report_notice(ReportNotice::kError, error);
      return false;
    }
    if (!*listed) {
      show_report_notice(ReportNotice::kWarning, gone_partner_subject_message(subject));
      reread_subject_lists_later();
      return false;
    }
  }
  return true;
}

// Cuts the grid down to row 0, whose captions the constructor writes once; append_partner_rows
// puts the report below it.
void AuxiliaryReportsWindow::clear_partner_grid() {
  往来汇总表->set_row_count(1);
  往来汇总表->set_fixed_rows(1);
  往来汇总表->set_fixed_columns(0);
}

// Adds below whatever the grid holds, so the callers clear it first; otherwise a second report
// would follow the first. Rows marked as totals are made read-only across all three columns.
void AuxiliaryReportsWindow::append_partner_rows(const PartnerReport& report) {
  往来汇总表->begin_update();
  for (const PartnerRow& row : report.rows) {
    const int r = 往来汇总表->append_row();
    往来汇总表->set_text(r, 0, row.subject);
    往来汇总表->set_text(r, 1, row.detail);
    往来汇总表->set_text(r, 2, row.balance);
    if (row.total) 往来汇总表->set_range_read_only(r, 0, r, 2, true);
  }
  往来汇总表->end_update();
}

// Takes the subject from 组合框3, so a caller has to set that box beforehand and clear the grid. A
// refused period or a subject no longer listed ends it with the grid left as the caller cleared
// it.
void AuxiliaryReportsWindow::build_partner_detail() {
  const ReportPeriodCheck check = read_partner_period(往来年->text(), 往来月->text());
  if (!check.period) {
    show_report_notice(ReportNotice::kInformation, check.refusal);
    return;
  }
  if (!still_listed({组合框3->currentText()})) return;
  // The namespace is spelled out because inside the class the member of the same name hides the
  // free function.
  const PartnerReport report = accounting::build_partner_detail(files_, *check.period, 组合框3->currentText());
  show_report_notice(report.notice, report.message);
  append_partner_rows(report);
}

// The signal also comes when moves between the lists change the current row. With nothing selected
// the method returns before touching the grid, so the report on show stays.
void AuxiliaryReportsWindow::show_detail_for_listed_subject() {
  if (!has_selection(导航列表框1)) return;
  clear_partner_grid();
  // build_partner_detail reads the subject from the box, so the listed subject is copied there
  // first.
  组合框3->setCurrentIndex(组合框3->findText(导航列表框1->currentItem()->text()));
  标签33->setText(partner_detail_title(往来年->text(), 往来月->text(), 导航列表框1->currentItem()->text()));
  build_partner_detail();
}

void AuxiliaryReportsWindow::show_detail_for_chosen_subject() {
  clear_partner_grid();
  标签33->setText(partner_detail_title(往来年->text(), 往来月->text(), 组合框3->currentText()));
  build_partner_detail();
}

// Sets the title and clears the grid before the checks, so a report that is then refused does not
// leave the rows of the previous one under the new title.
void AuxiliaryReportsWindow::show_continuous_partner_report() {
  标签33->setText(continuous_report_title(往来年->text(), 往来月->text()));
  clear_partner_grid();
  // Afterwards remove_continuous_subject finds nothing selected and asks for a choice, instead of
  // removing the subject that was last clicked.
  导航列表框->clearSelection();
  QStringList subjects;
  for (int i = 0; i < 导航列表框->count(); ++i) subjects << 导航列表框->item(i)->text();
  if (subjects.isEmpty()) return;
  // The period is checked once for the whole list.
  const ReportPeriodCheck check = read_partner_period(往来年->text(), 往来月->text());
  if (!check.period) {
    show_report_notice(ReportNotice::kInformation, check.refusal);
    return;
  }
  // The whole list is checked before anything is built: if one of several subjects is gone, no
  // rows are shown at all.
  if (!still_listed(subjects)) return;
  const PartnerReport report = build_continuous_partner_report(files_, *check.period, subjects);
  show_report_notice(report.notice, report.message);
  append_partner_rows(report);
}

void AuxiliaryReportsWindow::add_continuous_subject() {
  if (!has_selection(导航列表框1)) {
    show_report_notice(ReportNotice::kInformation, kChooseAddedSubjectMessage);
    return;
  }
  // move_selected_item uses the current item without testing it, so the check above has to come
  // first.
  move_selected_item(导航列表框1, 导航列表框);
}

void AuxiliaryReportsWindow::remove_continuous_subject() {
  if (!has_selection(导航列表框)) {
    show_report_notice(ReportNotice::kInformation, kChooseRemovedSubjectMessage);
    return;
  }
  move_selected_item(导航列表框, 导航列表框1);
}

// Cuts the table to its caption row before the period is checked; a refused period or a failed
// build therefore leaves an empty table under the new title.
void AuxiliaryReportsWindow::show_balance(BalanceKind kind) {
  标题标签->setText(balance_title(往来年->text(), 往来月->text(), kind));
  平衡表->set_row_count(1);
  const ReportPeriodCheck check = read_report_period(往来年->text(), 往来月->text());
  if (!check.period) {
    show_report_notice(ReportNotice::kWarning, check.refusal);
    return;
  }
  const TrialBalance table = build_balance_table(files_, *check.period, kind);
  if (!table.error.isEmpty()) {
    show_report_notice(ReportNotice::kError, table.error);
    return;
  }
  平衡表->begin_update();
  // row_count includes the caption row: with a count of 12, rows 1 to 11 are filled from the table
  // and row 0 keeps its captions.
  平衡表->set_row_count(table.row_count);
  // The table was cut to one row above, so the separator column is coloured again over the full
  // new height.
  平衡表->set_range_background(0, kBalanceSeparatorColumn, table.row_count - 1, kBalanceSeparatorColumn, kLightGrey);
  for (int r = 1; r < table.row_count; ++r) {
    const QStringList cells = balance_row_cells(table, r);
    for (int c = 0; c < cells.size(); ++c) 平衡表->set_text(r, c, cells[c]);
  }
  平衡表->end_update();
}

// The shares are 2 * 16 + 6 * 10 + 4 = 96 percent. At a width of 761 the columns take 121, 76 and
// 30 pixels, 728 in all, which leaves 33 over.
void AuxiliaryReportsWindow::layout_balance_grid() {
  const int w = 平衡表->width();
  for (int c : {0, 5}) 平衡表->set_column_width(c, static_cast<int>(w * 0.16));
  for (int c : {1, 2, 3, 6, 7, 8}) 平衡表->set_column_width(c, static_cast<int>(w * 0.1));
  平衡表->set_column_width(kBalanceSeparatorColumn, static_cast<int>(w * 0.04));
}

void AuxiliaryReportsWindow::on_size_changed() {
  报表选择夹->setGeometry(0, 0, width(), height());
  图片框1->move(width() - 图片框1->width() - 4, 0);
  // The frame and the tab widget are siblings that overlap, so the frame is put on top again after
  // both have been placed.
  图片框1->raise();
  layout_balance_grid();
}

// Lays out the grid as last filled; period boxes changed since then have no effect until a report
// is built again.
bool AuxiliaryReportsWindow::lay_out_partner_report(platform::print::Report* report,
                                                    platform::print::PageSetup* page) {
  return core::print_grid_report(*往来汇总表,
                                 report_request(files_.print_settings(), kPartnerPrintSection, kPartnerPrintTitle,
                                                QStringLiteral("2"), QStringLiteral("0")),
                                 report, page);
}

// The title is read from the label that show_balance writes, so the printout names the period and
// kind last asked for.
bool AuxiliaryReportsWindow::lay_out_balance_report(platform::print::Report* report,
                                                    platform::print::PageSetup* page) {
  return core::print_grid_report(*平衡表,
                                 report_request(files_.print_settings(), kBalancePrintSection, 标题标签->text(),
                                                QStringLiteral("2"), QStringLiteral("1")),
                                 report, page);
}

// Hands over the layout as a callback that runs the public lay_out method, so printing and a
// direct call of that method share one layout.
void AuxiliaryReportsWindow::print_report(bool partner) {
  if (partner) {
    print_grid_as_report([this](auto* report, auto* page) { return lay_out_partner_report(report, page); },
                         files_.print_settings(), kPartnerPrintSection, kPartnerPrintTitle, this);
  } else {
    print_grid_as_report([this](auto* report, auto* page) { return lay_out_balance_report(report, page); },
                         files_.print_settings(), kBalancePrintSection, 标题标签->text(), this);
  }
}

void AuxiliaryReportsWindow::open_partner_print_setup() {
  open_report_print_setup(往来汇总表,
                          report_request(files_.print_settings(), kPartnerPrintSection, 标签33->text(),
                                         QStringLiteral("2"), QStringLiteral("0")),
                          QStringLiteral("往来汇总打印设置"), 标签33->text(), this);
}

}  // namespace accounting
