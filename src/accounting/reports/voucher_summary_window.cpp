/*
 * Runs the window that sums a range of one month's vouchers by subject and prints the result. The
 * year and month boxes lead to a period, the period to the month's voucher count, and that count
 * bounds the range the summary accepts. A summary is written into the grid, and the printout is
 * made from the grid, not from a new read of the table. The heading texts are stored when the grid
 * is filled, so they must be set together with its rows.
 */
#include "accounting/reports/voucher_summary_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "accounting/reports/report_notice.h"
#include "accounting/reports/voucher_summary.h"
#include "core/shared/grid_report.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

constexpr int kSummaryBannerHeight = 56;
constexpr int kSummaryPanelHeight = 76;
constexpr int kHeaderBackground = 15527148;  // RGB 236, 236, 236
const QStringList kCaptions = {QStringLiteral("总账科目"), QStringLiteral("借方金额"), QStringLiteral("贷方金额")};

QLabel* text_label(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  return platform::ui::unit<QLabel>(parent, name, geometry, text);
}

}  // namespace

VoucherSummaryWindow::VoucherSummaryWindow(const VoucherFiles& files, const QString& company_name, const QDate& today,
                                           QWidget* parent)
    : FormWindow(kVoucherSummaryWindowTitle, QSize(760, 560), parent), files_(files), held_sources_(hold_report_sources(files)), company_name_(company_name) {
  欢迎图片框 = platform::ui::unit<QLabel>(this, "欢迎图片框", QRect(0, 0, 760, kSummaryBannerHeight));
  欢迎图片框->setStyleSheet(QStringLiteral("background-color: #3d6d9c;"));
  科目标题 = platform::ui::transparent_label(欢迎图片框, "科目标题", QRect(16, 0, 300, kSummaryBannerHeight),
                                             QStringLiteral("科目汇总"));
  科目标题->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));

  上月框 = platform::ui::unit<QFrame>(this, "上月框", QRect(8, kSummaryBannerHeight, 560, kSummaryPanelHeight));
  上月框->setFrameShape(QFrame::StyledPanel);
  text_label(上月框, "标签10", QRect(8, 8, 44, 24), QStringLiteral("年度："));
  编辑框10 = platform::ui::unit<QLineEdit>(上月框, "编辑框10", QRect(52, 8, 60, 24));
  text_label(上月框, "标签11", QRect(120, 8, 44, 24), QStringLiteral("月份："));
  编辑框11 = platform::ui::unit<QLineEdit>(上月框, "编辑框11", QRect(164, 8, 56, 24));
  // The list lies on the same rectangle as 编辑框11 and covers it. The box underneath still holds the
  // month that the rest of the window reads, so a choice has to be copied into it.
  auto* months = platform::ui::unit<platform::ui::ComboBox>(上月框, "组合框1", QRect(164, 8, 56, 24));
  // A month taken counts its vouchers (and says so when the table is missing): an
  // arrow key over the closed box only opens the list, where Enter or a click takes one.
  months->take_choices_only_from_list();
  组合框1 = months;
  for (int m = 1; m <= 12; ++m) 组合框1->addItem(QString::number(m));
  text_label(上月框, "标签4", QRect(230, 8, 30, 24), QStringLiteral("从第"));
  编辑框4 = platform::ui::unit<QLineEdit>(上月框, "编辑框4", QRect(260, 8, 50, 24));
  text_label(上月框, "标签5", QRect(314, 8, 36, 24), QStringLiteral("到第  "));
  编辑框5 = platform::ui::unit<QLineEdit>(上月框, "编辑框5", QRect(350, 8, 50, 24));
  // "汇 [number] 号": two labels beside the box, none under it, whatever width a
  // space has in the font.
  text_label(上月框, "标签6", QRect(408, 8, 14, 24), QStringLiteral("汇"));
  编辑框6 = platform::ui::unit<QLineEdit>(上月框, "编辑框6", QRect(424, 8, 40, 24));
  text_label(上月框, "标签7", QRect(468, 8, 18, 24), QStringLiteral("号"));
  按钮1 = platform::ui::unit<QPushButton>(上月框, "按钮1", QRect(490, 6, 64, 28), QStringLiteral("汇总"));
  标签2 = text_label(上月框, "标签2", QRect(8, 42, 540, 24), QString());

  打印框 = platform::ui::unit<QFrame>(this, "打印框", QRect(584, kSummaryBannerHeight, 168, kSummaryPanelHeight));
  打印框->setFrameShape(QFrame::StyledPanel);
  按钮2 = platform::ui::unit<QPushButton>(打印框, "按钮2", QRect(8, 22, 72, 30), QStringLiteral("打印"));
  按钮3 = platform::ui::unit<QPushButton>(打印框, "按钮3", QRect(88, 22, 72, 30), QStringLiteral("打印设置"));

  汇总表 = platform::ui::unit<platform::ui::Grid>(this, "汇总表", QRect(80, kSummaryBannerHeight + kSummaryPanelHeight + 8, 600, 340));
  汇总表->set_editable(false);

  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("74"));
  编辑框10->setText(QString::number(today.year()));
  编辑框11->setText(QString::number(today.month()));
  {
    const QSignalBlocker quiet(组合框1);
    组合框1->setCurrentIndex(today.month() - 1);
  }
  // The grid gets its three columns here, so this comes before their widths are set.
  reset_grid();
  const int width = 汇总表->width();
  // The shares add up to 96 percent: of 600 pixels the columns take 240, 168 and 168, which leaves
  // 24 unused.
  汇总表->set_column_width(0, width * 40 / 100);
  汇总表->set_column_width(1, width * 28 / 100);
  汇总表->set_column_width(2, width * 28 / 100);
  // The first count is made once both boxes and 标签2 exist, since it reads the former and writes
  // the latter.
  count_month_vouchers(true);

  // activated comes from a user's choice and not from setCurrentIndex, so setting the list from
  // code does not count again.
  connect(组合框1, &QComboBox::activated, this, [this](int index) {
    编辑框11->setText(组合框1->itemText(index));
    count_month_vouchers(true);
  });
  // Each keystroke recounts without messages, because a half-typed year such as "20" would
  // otherwise bring one up before the year is complete.
  connect(编辑框10, &QLineEdit::textEdited, this, [this] { count_month_vouchers(false); });
  connect(按钮1, &QPushButton::clicked, this, [this] { summarise(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { print_summary(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { open_print_setup(); });
}

// Brings month_voucher_count_ and the text of 标签2 in line with the boxes. When the boxes name no
// valid period, the count falls to 0 and the label is emptied, so no figure of an earlier month
// stays beside them.
void VoucherSummaryWindow::count_month_vouchers(bool tell) {
  const ReportPeriodCheck check = read_report_period(编辑框10->text(), 编辑框11->text());
  if (!check.period) {
    month_voucher_count_ = 0;
    标签2->clear();
    return;
  }
  const MonthVoucherCount counted = show_month_voucher_count(files_, *check.period);
  month_voucher_count_ = counted.count;
  标签2->setText(month_count_text(编辑框10->text(), 编辑框11->text(), counted.count));
  if (tell) show_report_notice(counted.notice, counted.message);
}

// Cuts the grid back to its header row, which drops the rows of an earlier summary, and writes the
// captions again.
void VoucherSummaryWindow::reset_grid() {
  汇总表->begin_update();
  汇总表->set_column_count(3);
  汇总表->set_row_count(1);
  汇总表->set_fixed_rows(1);
  for (int c = 0; c < 3; ++c) 汇总表->set_text(0, c, kCaptions[c]);
  汇总表->set_range_background(0, 0, 0, 2, kHeaderBackground);
  汇总表->set_range_alignment(0, 0, 0, 2, platform::ui::kAlignCentre);
  汇总表->end_update();
}

// Checks the period, recounts the month, sums the range and fills the grid, in that order. The
// grid is emptied first, so whichever step stops the run, no rows of an earlier summary remain
// under the changed boxes.
void VoucherSummaryWindow::summarise() {
  reset_grid();
  const ReportPeriodCheck check = read_report_period(编辑框10->text(), 编辑框11->text());
  if (!check.period) {
    show_report_notice(ReportNotice::kWarning, check.refusal);
    return;
  }
  // The bound is the count of the month the boxes show now, whichever box changed last.
  const MonthVoucherCount counted = show_month_voucher_count(files_, *check.period);
  month_voucher_count_ = counted.count;
  标签2->setText(month_count_text(编辑框10->text(), 编辑框11->text(), counted.count));
  // Only a read error stops here. A missing table goes on with a count of 0: a range ending at 1
  // or more is then refused as beyond the end, and 0 to 0 gives no rows and leaves the grid with
  // its header.
  if (counted.notice == ReportNotice::kError) {
    show_report_notice(counted.notice, counted.message);
    return;
  }
  const VoucherSummary summary =
      summarise_vouchers(files_, *check.period, 编辑框4->text(), 编辑框5->text(), month_voucher_count_);
  if (summary.notice != ReportNotice::kNone) {
    show_report_notice(summary.notice, summary.message);
    return;
  }
  if (summary.rows.empty()) return;
  // Stored only once there are rows to show, so the heading belongs to the figures put into the
  // grid below.
  shown_heading_ = {编辑框10->text(), 编辑框11->text(), 编辑框4->text(), 编辑框5->text()};
  汇总表->begin_update();
  汇总表->set_row_count(1 + static_cast<int>(summary.rows.size()));
  for (int i = 0; i < static_cast<int>(summary.rows.size()); ++i) {
    const SummaryRow& row = summary.rows[static_cast<size_t>(i)];
    汇总表->set_text(i + 1, 0, row.subject);
    汇总表->set_text(i + 1, 1, row.debit);
    汇总表->set_text(i + 1, 2, row.credit);
  }
  // With four subjects there are six grid rows and the total stands on row 5. Its centring is set
  // last because the two column alignments above it also cover that row.
  const int last = 汇总表->row_count() - 1;
  汇总表->set_range_alignment(1, 0, last, 0, platform::ui::kAlignLeft);
  汇总表->set_range_alignment(1, 1, last, 2, platform::ui::kAlignRight);
  汇总表->set_range_alignment(last, 0, last, 2, platform::ui::kAlignCentre);
  汇总表->end_update();
}

bool VoucherSummaryWindow::lay_out_summary_report(platform::print::Report* report, platform::print::PageSetup* page) {
  core::GridReportRequest request = report_request(files_.print_settings(), kSummaryPrintSection, kSummaryTitle,
                                                   QStringLiteral("7"), QStringLiteral("1"));
  request.heading.type = 2;
  request.heading.left_text = QStringLiteral("核算单位：") + company_name_;
  request.heading.middle_text = QStringLiteral("%1年%2月 从第 %3 号到第 %4 号")
                                    .arg(shown_heading_.year, shown_heading_.month, shown_heading_.from,
                                         shown_heading_.to);
  // This number is read from its box at printing time; the summary neither uses nor stores it.
  request.heading.right_text = QStringLiteral("汇 %1 号").arg(编辑框6->text());
  request.heading.left_end = 1;
  request.heading.middle_end = 2;
  request.heading.right_end = 3;
  return core::print_grid_report(*汇总表, request, report, page);
}

// The layout is handed over as a callback, so the grid and stored heading are read when the
// printing routine asks for them.
void VoucherSummaryWindow::print_summary() {
  print_grid_as_report([this](auto* report, auto* page) { return lay_out_summary_report(report, page); },
                       files_.print_settings(), kSummaryPrintSection, kSummaryTitle, this);
}

void VoucherSummaryWindow::open_print_setup() {
  open_report_print_setup(汇总表,
                          report_request(files_.print_settings(), kSummaryPrintSection, kSummaryTitle,
                                         QStringLiteral("7"), QStringLiteral("1")),
                          QStringLiteral("科目汇总"), 科目标题->text(), this);
}

// 打印框 keeps its width and the rest is fitted around it: at a width of 760 and a print frame of
// 168, 上月框 gets 760 − 168 − 16 = 576. 按钮1 and 标签2 are placed last because they follow the new
// width of 上月框. The lower bounds of 0 keep a very small window from giving negative sizes.
void VoucherSummaryWindow::on_size_changed() {
  const int w = width();
  const int h = height();
  欢迎图片框->setGeometry(0, 0, w, kSummaryBannerHeight);
  上月框->setGeometry(8, kSummaryBannerHeight, std::max(0, w - 打印框->width() - 16), kSummaryPanelHeight);
  打印框->move(w - 打印框->width(), kSummaryBannerHeight);
  汇总表->setGeometry(w / 2 - 汇总表->width() / 2, 汇总表->y(), 汇总表->width(), std::max(0, h - 汇总表->y() - 8));
  按钮1->move(上月框->width() - 按钮1->width() - 4, 按钮1->y());
  标签2->resize(std::max(0, 上月框->width() - 标签2->x() - 2), 标签2->height());
}

}  // namespace accounting
