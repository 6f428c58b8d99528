/*
 * Turns two optional filters into a grid of sales documents with a total. on_created fixes the
 * year, loads the customer names and prepares two heading rows. run_summary has the matching
 * records copied into this window's own scratch table, reads them back and replaces what stands
 * below the headings, and print_summary prints the grid as it then is. The scratch table's path is
 * chosen at construction and the table is removed when the window is about to be destroyed. The
 * geometry is worked out in one routine, used at creation and at each size change.
 */
#include "statistics/reconciliation_window.h"

#include <algorithm>

#include "core/shared/grid_print.h"
#include "core/shared/money_total.h"
#include "documents/posting/document_files.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "platform/ui/units.h"
#include "statistics/hub_actions.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

namespace {

constexpr int kReconciliationColumns = 5;
// partner_table_of in statistics_choices.cpp names the same file for sales, so a rename has to
// reach both.
const QString kReconciliationCustomerTable = QStringLiteral("khsz.edb");

}  // namespace

ReconciliationWindow::ReconciliationWindow(const core::Session& session, QWidget* parent)
    : FormWindow(kReconciliationTitle, QSize(800, 560), parent),
      session_(session),
      work_table_(scratch_table_file(QStringLiteral("zztj"), new_window_suffix(QStringLiteral("dz")))) {
  resize(design_size());
  标签4 = unit<QLabel>(this, "标签4", QRect(0, 0, 800, 36), kReconciliationTitle);
  标签4->setAlignment(Qt::AlignCenter);
  标签4->setFont(QFont(QStringLiteral("黑体"), 16));
  对账操作框 = unit<QFrame>(this, "对账操作框", QRect(8, 40, 784, 68));
  对账操作框->setFrameShape(QFrame::StyledPanel);
  选择框1 = unit<QCheckBox>(对账操作框, "选择框1", QRect(8, 6, 120, 22), QStringLiteral("是否指定时间"));
  unit<QLabel>(对账操作框, "标签1", QRect(136, 6, 64, 22), QStringLiteral("开始时间："));
  日期框1 = period_date_box(对账操作框, "日期框1", QRect(200, 6, 120, 22));
  unit<QLabel>(对账操作框, "标签2", QRect(328, 6, 64, 22), QStringLiteral("结束时间："));
  日期框2 = period_date_box(对账操作框, "日期框2", QRect(392, 6, 120, 22));
  选择框2 = unit<QCheckBox>(对账操作框, "选择框2", QRect(8, 38, 120, 22), QStringLiteral("是否指定客户"));
  unit<QLabel>(对账操作框, "标签3", QRect(136, 38, 64, 22), QStringLiteral("客户名称："));
  客户名称框 = unit<platform::ui::ComboBox>(对账操作框, "客户名称框", QRect(200, 38, 312, 22));
  客户名称框->setEditable(true);
  // This text stands in the box from the start, but run_summary reads the box only while 选择框2 is
  // ticked.
  客户名称框->setEditText(QStringLiteral("默认"));
  打印按钮 = unit<QPushButton>(对账操作框, "打印按钮", QRect(704, 22, 72, 26), QStringLiteral("打印"));
  统计 = unit<QPushButton>(对账操作框, "统计", QRect(630, 22, 72, 26), QStringLiteral("统计"));
  对账查询表 = unit<platform::ui::Grid>(this, "对账查询表", QRect(8, 116, 784, 436));
  对账查询表->set_editable(false);

  connect(选择框1, &QCheckBox::clicked, this, [this] { date_filter_clicked(); });
  connect(选择框2, &QCheckBox::clicked, this, [this] { customer_filter_clicked(); });
  connect(统计, &QPushButton::clicked, this, [this] { run_summary(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_summary(); });
}

void ReconciliationWindow::on_created() {
  maximise();
  // The year is taken once, from the start date box as it stands at creation. Changing the dates
  // later leaves year_ alone, and run_summary hands this value to the copy each time.
  year_ = 日期框1->date().year();
  header_table_ = in_folder(session_.sales_folder, documents::document_header_table_name(QDate(year_, 1, 1)));
  // A missing document table only raises a notice; the window still opens and its controls are set
  // up as usual.
  if (!platform::db::table_file_exists(header_table_))
    show_notice(kReconciliationNoDataMessage, {}, NoticeIcon::kNone);
  const QString customers = in_folder(session_.customer_folder, kReconciliationCustomerTable);
  if (platform::db::table_file_exists(customers)) {
    platform::db::Table table;
    if (table.open(customers, session_.table_password)) {
      // A Qt combo box makes the first item added to an empty list current, which overwrites the
      // edit text, so the text is saved here and put back after the loop.
      const QString typed = 客户名称框->currentText();
      std::ignore = table.for_each({}, [this](const platform::db::Record& record) {
        客户名称框->addItem(record.text(QStringLiteral("单位名称")));
        return true;
      });
      客户名称框->setEditText(typed);
    }
  }
  // Row 0 holds the title, merged across the five columns and filled by run_summary; row 1 holds
  // the captions. Results start at row 2.
  对账查询表->set_row_count(2);
  对账查询表->set_column_count(kReconciliationColumns);
  对账查询表->set_fixed_rows(2);
  const QStringList captions = reconciliation_captions();
  for (int c = 0; c < kReconciliationColumns; ++c) 对账查询表->set_text(1, c, captions[c]);
  对账查询表->merge(0, 0, 0, kReconciliationColumns - 1);
  对账查询表->set_range_bold(1, 0, 1, kReconciliationColumns - 1, true);
  // Both tick boxes start clear, so the inputs they govern start disabled; the click handlers keep
  // the two in step.
  for (QWidget* unit : {static_cast<QWidget*>(日期框1), static_cast<QWidget*>(日期框2),
                        static_cast<QWidget*>(客户名称框)})
    unit->setEnabled(false);
  layout_summary_window();
}

void ReconciliationWindow::on_size_changed() { layout_summary_window(); }

void ReconciliationWindow::on_about_to_destroy() { remove_scratch_tables({work_table_}); }

// Runs on Qt's clicked signal, which setChecked does not emit. Code that ticks the box itself must
// also enable the date boxes.
void ReconciliationWindow::date_filter_clicked() {
  const bool on = 选择框1->isChecked();
  选择框1->setText(on ? QStringLiteral("指定统计时间") : QStringLiteral("取消指定时间"));
  日期框1->setEnabled(on);
  日期框2->setEnabled(on);
}

void ReconciliationWindow::customer_filter_clicked() {
  const bool on = 选择框2->isChecked();
  选择框2->setText(on ? QStringLiteral("指定客户名称") : QStringLiteral("取消指定统计"));
  客户名称框->setEnabled(on);
}

void ReconciliationWindow::run_summary() {
  // A part whose box is not ticked keeps the filter's default value, whatever its disabled input
  // shows.
  ReconciliationFilter filter;
  if (选择框1->isChecked()) {
    filter.start = 日期框1->date();
    filter.end = 日期框2->date();
  }
  if (选择框2->isChecked()) filter.customer = 客户名称框->chosen_text();
  // A refused filter returns before the scratch table or the grid is touched, so the previous
  // result stays on screen.
  if (const std::optional<QString> refusal = reconciliation_refusal(filter))
    return show_notice(*refusal, {}, NoticeIcon::kError);
  QString error;
  if (!copy_reconciliation_records(session_.sales_folder, session_.table_password, year_, filter, work_table_, &error))
    show_notice(error, {}, NoticeIcon::kError);
  const ReconciliationRows rows = read_reconciliation_rows(work_table_, session_.table_password);
  对账查询表->begin_update();
  // Cutting back to the two heading rows drops the last run's results, so runs do not pile up.
  对账查询表->set_row_count(2);
  对账查询表->set_text(0, 0, reconciliation_title(filter));
  for (const QStringList& cells : rows.rows) {
    const int row = 对账查询表->append_row();
    // QStringList::value gives an empty string past the end, so a short record leaves blank cells
    // instead of reading out of range.
    for (int c = 0; c < kReconciliationColumns; ++c) 对账查询表->set_text(row, c, cells.value(c));
  }
  // The total row exists only when there are documents: three of them fill rows 2 to 4 and the
  // total lands in row 5, with its caption in column 0 and the amount in column 3.
  if (!rows.rows.isEmpty()) {
    const int row = 对账查询表->append_row();
    对账查询表->set_text(row, 0, kReconciliationTotalCaption);
    对账查询表->set_text(row, 3, core::money_total_text(rows.total));
  }
  对账查询表->end_update();
}

void ReconciliationWindow::print_summary() { core::print_grid_with_title(对账查询表, kReconciliationPrintTitle); }

// Each step uses the result of the one before: the frame's width places 打印按钮, that places 统计, and
// that limits 客户名称框. At a width of 800 the frame is 784 wide, the buttons sit at 704 and 630, and
// the customer box gets 630 - 200 - 4 = 426. The max calls stop sizes from going negative in a
// very small window.
void ReconciliationWindow::layout_summary_window() {
  const int w = width(), h = height();
  标签4->setGeometry(0, 标签4->y(), w, 标签4->height());
  对账操作框->setGeometry(8, 对账操作框->y(), std::max(0, w - 16), 对账操作框->height());
  对账查询表->setGeometry(8, 对账查询表->y(), std::max(0, w - 16), std::max(0, h - 对账查询表->y() - 8));
  打印按钮->move(对账操作框->width() - 打印按钮->width() - 8, 打印按钮->y());
  统计->move(打印按钮->x() - 打印按钮->width() - 2, 统计->y());
  客户名称框->resize(std::max(0, 统计->x() - 客户名称框->x() - 4), 客户名称框->height());
  const int width = 对账查询表->width();
  // Percentages of the grid's width that add up to 99, and each product is rounded down. A grid
  // 784 wide gives 94, 70, 117, 47 and 446, leaving 10 pixels free.
  const int shares[kReconciliationColumns] = {12, 9, 15, 6, 57};
  for (int c = 0; c < kReconciliationColumns; ++c) 对账查询表->set_column_width(c, width * shares[c] / 100);
}

}  // namespace statistics
