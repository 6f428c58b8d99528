/*
 * Runs a statistics window from the choice of period and sources to the filled grid and its
 * printout. Choosing a mode gathers the lines of the ticked sources into the window's scratch
 * tables and fills the class tree; an item there either fills the grid or offers a further choice
 * in the detail tree. The views read the gathered tables and take their period from gathered_, so
 * a mode must have run before they have anything to show. A changed period or source empties the
 * trees and unselects the mode, which makes the next mode choice gather again.
 */
#include "statistics/statistics_window.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <tuple>

#include "core/shared/busy_window.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "core/shared/tree_table.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using platform::db::Table;
using platform::ui::unit;

namespace {

// These sizes give the starting geometry; lay_out works from the widgets' current sizes, so a
// change here carries through to the resized window.
constexpr int kPanelWidth = 200;
constexpr int kBannerHeight = 64;
constexpr int kButtonHeight = 26;

QLabel* caption(QWidget* parent, const char* text, QRect geometry) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(geometry);
  return label;
}

// There is no default branch, so a compiler can warn when NoticeIcon gains a value; kNone and a
// value outside the enumeration end at the last return.
platform::ui::MessageIcon message_icon(NoticeIcon icon) {
  switch (icon) {
    case NoticeIcon::kInformation:
      return platform::ui::MessageIcon::kInformation;
    case NoticeIcon::kQuestion:
      return platform::ui::MessageIcon::kQuestion;
    case NoticeIcon::kError:
      return platform::ui::MessageIcon::kError;
    case NoticeIcon::kNone:
      break;
  }
  return platform::ui::MessageIcon::kNone;
}

}  // namespace

QDateEdit* period_date_box(QWidget* parent, const char* name, QRect geometry) {
  auto* box = unit<QDateEdit>(parent, name, geometry);
  box->setCalendarPopup(true);
  box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  box->setDate(platform::text::today());
  platform::ui::take_dates(box);
  return box;
}

void show_notice(const QString& text, const QString& title, NoticeIcon icon) {
  platform::ui::message_box(text, title, message_icon(icon));
}

void print_statistics_report(const platform::ui::Grid& grid, const core::GridReportRequest& request,
                             const QString& job_name, QWidget* parent) {
  platform::print::Report report;
  platform::print::PageSetup page;
  if (!core::print_grid_report(grid, request, &report, &page)) return;
  if (!core::show_grid_report(report, page, request.settings_file, request.section, job_name, parent))
    show_notice(QStringLiteral("打印失败"), {}, NoticeIcon::kError);
}

// Printing and the print setup both name this section in the same settings file; they have to stay
// in step for a setting made in one to be found by the other.
const QString StatisticsWindow::kPrintSection = QStringLiteral("商品统计表");

// Creates the widgets first and connects them last, so filling the lists and dates here starts no
// handler. files_ is built from suffix_, and members are initialised in the order of their
// declaration, so suffix_ has to stay declared before files_.
StatisticsWindow::StatisticsWindow(StatisticsKind kind, const core::Session& session, QWidget* parent)
    : FormWindow(kind == StatisticsKind::kSales ? QStringLiteral("商品销售综合统计表")
                                                : QStringLiteral("商品采购综合统计表"),
                 QSize(1000, 660), parent),
      kind_(kind),
      session_(session),
      suffix_(new_window_suffix(kind == StatisticsKind::kSales ? QStringLiteral("xs") : QStringLiteral("cg"))),
      files_(window_work_files(suffix_)) {
  const bool sales = kind == StatisticsKind::kSales;
  resize(design_size());

  欢迎图片框 = unit<QLabel>(this, "欢迎图片框", QRect(0, 0, width(), kBannerHeight));
  欢迎图片框->setStyleSheet(QStringLiteral(
      "QLabel#欢迎图片框 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #4b3a6b, stop:1 #8a76ad); }"
      "QLabel { color: white; background: transparent; }"));
  标签5 = unit<QLabel>(欢迎图片框, "标签5", QRect(12, 8, 420, 22));
  标签10 = unit<QLabel>(欢迎图片框, "标签10", QRect(12, 34, 600, 22));

  标签3 = unit<QLabel>(this, "标签3", QRect(8, kBannerHeight, 600, 36),
                      sales ? QStringLiteral("  商品销售综合统计表") : QStringLiteral("商品采购综合统计表"));
  QFont title_font = 标签3->font();
  title_font.setPointSize(15);
  title_font.setBold(true);
  标签3->setFont(title_font);
  标签3->setAlignment(Qt::AlignCenter);

  统计表 = unit<platform::ui::Grid>(this, sales ? "销售统计表" : "商品采购统计表", QRect(8, 104, 600, 400));
  统计表->set_editable(false);

  外形框1 = unit<QFrame>(this, "外形框1", QRect(800, kBannerHeight, kPanelWidth, 560));
  外形框1->setFrameShape(QFrame::StyledPanel);
  caption(外形框1, "时间规则", QRect(8, 4, 184, 18));
  caption(外形框1, "开始", QRect(8, 24, 34, 22));
  日期框1 = period_date_box(外形框1, "日期框1", QRect(44, 24, 148, 22));
  caption(外形框1, "结束", QRect(8, 50, 34, 22));
  日期框2 = period_date_box(外形框1, "日期框2", QRect(44, 50, 148, 22));
  caption(外形框1, "单据来源", QRect(8, 76, 184, 18));
  单据来源列表框 = unit<platform::ui::CheckList>(外形框1, "单据来源列表框", QRect(8, 94, 184, 62));
  for (const QString& item : source_items(kind)) 单据来源列表框->add_item(item);
  caption(外形框1, "统计方式", QRect(8, 160, 184, 18));
  统计方式列表框 = unit<platform::ui::List>(外形框1, "统计方式列表框", QRect(8, 178, 184, 62));
  统计方式列表框->addItems(mode_items());
  caption(外形框1, "分类目录", QRect(8, 244, 184, 18));
  分类目录树型框 = unit<platform::ui::Tree>(外形框1, "分类目录树型框", QRect(8, 262, 184, 84));
  caption(外形框1, "明细目录", QRect(8, 350, 184, 18));
  明细树型框 = unit<platform::ui::Tree>(外形框1, "明细树型框", QRect(8, 368, 184, 60));
  图片框1 = unit<QFrame>(外形框1, "图片框1", QRect(8, 430, 184, 56));
  组合框1 = unit<platform::ui::ComboBox>(图片框1, "组合框1", QRect(0, 2, 184, 24));
  组合框1->addItems(lookup_items(kind));
  快捷编辑框 = unit<QLineEdit>(图片框1, "快捷编辑框", QRect(0, 30, 184, 24));
  // The box's focus and Enter key are handled in eventFilter, not through a signal.
  快捷编辑框->installEventFilter(this);
  明细按钮 = unit<QPushButton>(外形框1, "明细按钮", QRect(8, 488, 184, kButtonHeight), QStringLiteral("生成明细"));
  打印按钮 = unit<QPushButton>(外形框1, "打印按钮", QRect(8, 514, 184, kButtonHeight), QStringLiteral("打印"));
  设置按钮 = unit<QPushButton>(外形框1, "设置按钮", QRect(8, 540, 184, kButtonHeight), QStringLiteral("打印设置"));

  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));

  {
    // The date boxes start on the current day; setting them is no change of the user's.
    const QSignalBlocker quiet1(日期框1), quiet2(日期框2);
    日期框1->setDate(platform::text::today());
    日期框2->setDate(platform::text::today());
  }
  // The applied period starts equal to the boxes, so adopt_shown_period reports no change until a
  // date really differs.
  applied_period_ = {日期框1->date(), 日期框2->date()};
  // A day is a new period on the user's act only (Enter, leaving the box, a day
  // taken in the calendar): the box's own arrows and the calendar's only move, and
  // Escape puts back the date of the period applied.
  for (QDateEdit* box : {日期框1, 日期框2})
    connect(platform::ui::take_dates(box), &platform::ui::DateTaking::taken, this,
            [this] { apply_period(); });
  connect(单据来源列表框, &platform::ui::List::current_item_changed, this, [this] { clear_statistics_results(); });
  connect(单据来源列表框, &platform::ui::CheckList::checkChanged, this, [this] { clear_statistics_results(); });
  // Row -1 means that no mode is current and must not reach mode_selected, which reads the item at
  // the row it is given.
  connect(统计方式列表框, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) mode_selected(row);
  });
  connect(分类目录树型框, &platform::ui::Tree::selection_changed, this, [this] { class_tree_item_selected(); });
  connect(明细树型框, &platform::ui::Tree::selection_changed, this, [this] { detail_tree_item_selected(); });
  connect(明细按钮, &QPushButton::clicked, this, [this] { open_all_goods_detail(); });
  connect(统计表, &platform::ui::Grid::double_clicked, this, [this] { open_goods_colour_size_detail(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_statistics_grid(); });
  connect(设置按钮, &QPushButton::clicked, this, [this] { set_up_statistics_print(); });
}

QString StatisticsWindow::folder() const { return statistics_folder(kind_, session_); }

StatisticsFiles StatisticsWindow::statistics_files() const {
  return {files_.work_table, files_.sorted_table, session_.table_password};
}

QString StatisticsWindow::print_settings_file() const {
  return in_folder(folder(), core::kPrintSettingsFileName);
}

// Only the year of the day counts; the tables are looked for in the folder of the window's kind.
void StatisticsWindow::choose_year(const QDate& day) { year_ = year_tables(folder(), day.year()); }

void StatisticsWindow::on_created() {
  maximise();
  // The year has to be chosen before the two checks below, which read their paths from year_.
  choose_year(日期框1->date());
  // Missing document tables are reported, one notice for each, but the window still opens and the
  // steps below still run.
  if (!platform::db::table_file_exists(year_.header_table_path)) show_notice(kNoDataMessage, {}, NoticeIcon::kNone);
  if (!platform::db::table_file_exists(year_.lines_table_path)) show_notice(kNoDataMessage, {}, NoticeIcon::kNone);
  const QString goods_table = goods_table_of(session_);
  if (platform::db::table_file_exists(goods_table)) {
    QString error;
    if (!write_goods_lookup_table(goods_table, session_.table_password, files_.lookup_table, &error))
      show_notice(error, {}, NoticeIcon::kNone);
  } else {
    show_notice(kNoDataMessage, {}, NoticeIcon::kNone);
  }
  标签5->setText(period_label(日期框1->date(), 日期框2->date()));
  // An empty shape until the first view arrives; show_grid then sets the column count from the
  // view's own widths.
  统计表->set_row_count(1);
  统计表->set_column_count(kind_ == StatisticsKind::kSales ? 10 : 9);
  组合框1->setCurrentIndex(kind_ == StatisticsKind::kSales ? 0 : -1);
  lay_out();
}

void StatisticsWindow::on_size_changed() { lay_out(); }

// Places everything from the current window size. At 1000 by 660 with the 64 high banner and the
// 200 wide panel, the title is 784 wide, the panel 588 high, and the grid starts at 104 and is 548
// high.
void StatisticsWindow::lay_out() {
  const int w = width(), h = height();
  欢迎图片框->setGeometry(0, 0, w, 欢迎图片框->height());
  const int top = 欢迎图片框->height();
  标签3->setGeometry(8, top, w - 16 - 外形框1->width(), 标签3->height());
  外形框1->setGeometry(w - 外形框1->width(), top, 外形框1->width(), std::max(0, h - top - 8));
  // The detail tree takes the height that the controls below it leave over: 588 - 368 - 26 - 26 -
  // 56 - 26 - 6 = 80 at the design size. The 6 covers the two gaps of 2 below and leaves 2 at the
  // bottom edge. A low window would give a negative height, hence the lower bound of 0.
  const int tree_height = 外形框1->height() - 明细树型框->y() - 打印按钮->height() - 设置按钮->height() -
                          图片框1->height() - 明细按钮->height() - 6;
  明细树型框->resize(明细树型框->width(), std::max(0, tree_height));
  // Each control is placed from the one above it, so these moves must keep their order and follow
  // the resizing of the tree. With a tree height of 80 they land at 450, 508, 534 and 560.
  图片框1->move(图片框1->x(), 明细树型框->y() + 明细树型框->height() + 2);
  明细按钮->move(明细按钮->x(), 图片框1->y() + 图片框1->height() + 2);
  打印按钮->move(打印按钮->x(), 明细按钮->y() + 明细按钮->height());
  设置按钮->move(设置按钮->x(), 打印按钮->y() + 打印按钮->height());
  const int grid_top = 标签3->y() + 标签3->height() + 4;
  统计表->setGeometry(标签3->x(), grid_top, 标签3->width(), std::max(0, h - grid_top - 8));
}

void StatisticsWindow::on_about_to_destroy() {
  if (kind_ == StatisticsKind::kSales) platform::db::close_all_tables();
  // The lookup table is among these files, so it lives as long as the window and is written anew
  // by on_created.
  remove_scratch_tables(files_.all());
}

// Entering the lookup box drops the old key and its results, and the focus event then goes on to
// the box as usual. Enter, on the main keys or the number pad, is passed on as code 13 and
// consumed here, so neither the box nor the form sees it.
bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 快捷编辑框 && event->type() == QEvent::FocusIn) {
    快捷编辑框->clear();
    明细树型框->clear_items();
  }
  if (watched == 快捷编辑框 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      lookup_key_pressed(13);
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

// The signals are blocked because clearing a tree is no choice of the user's; the selection
// handlers would otherwise be able to start a view in the middle of a reset.
void StatisticsWindow::clear_trees() {
  const QSignalBlocker quiet1(分类目录树型框), quiet2(明细树型框);
  分类目录树型框->clear_items();
  明细树型框->clear_items();
}

void StatisticsWindow::clear_detail_tree() {
  const QSignalBlocker quiet(明细树型框);
  明细树型框->clear_items();
}

// The number of widths decides the number of columns, so each row must hold at least that many
// cells. Row 0 of the content is the heading and is styled as such after the cells are written.
void StatisticsWindow::show_grid(const StatisticsGrid& content) {
  const int columns = int(content.width_percents.size());
  统计表->begin_update();
  统计表->set_row_count(0);
  统计表->set_column_count(columns);
  统计表->set_row_count(int(content.rows.size()));
  // The percentage is applied to the grid's present width: 15 percent of 784 is 117 in whole
  // pixels. The widths are not worked out again when the window is resized, as lay_out changes the
  // grid's frame alone.
  for (int c = 0; c < columns; ++c) 统计表->set_column_width(c, 统计表->width() * content.width_percents[c] / 100);
  for (int r = 0; r < content.rows.size(); ++r) {
    for (int c = 0; c < columns; ++c) 统计表->set_text(r, c, content.rows[r][c]);
  }
  统计表->set_range_alignment(0, 0, 0, columns - 1, platform::ui::kAlignCentre);
  统计表->set_range_caption(0, 0, 0, columns - 1, true);
  统计表->end_update();
}

// An empty condition stands for all gathered lines, as the all goods entry passes it. The lines
// and the object are remembered only after the table was filled, so a failed view does not replace
// what was remembered before.
void StatisticsWindow::show_goods_table(const platform::db::Condition& lines, const QString& object,
                                        QString* error) {
  StatisticsGrid content;
  if (!fill_goods_statistics_table(statistics_files(), kind_, lines, &content, error)) return;
  shown_lines_ = lines;
  shown_object_ = object;
  show_grid(content);
}

// The work runs inside the busy window, and an error is kept in a local variable until that call
// has returned, so the notice comes after the work. A return inside the lambda ends the work but
// still reaches the check of the error.
void StatisticsWindow::class_tree_item_selected() {
  QString error;
  core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    // The goods lookup is hidden first for whatever entry comes; the single goods entry alone
    // shows it again.
    图片框1->hide();
    const int current = 分类目录树型框->selected();
    const QString item = current < 0 ? QString() : 分类目录树型框->text(current);
    if (item.isEmpty()) return;
    // Going through 0 rows drops the old contents, and the one row set next stays blank until a
    // view fills the grid.
    统计表->set_row_count(0);
    统计表->set_row_count(1);
    clear_detail_tree();
    StatisticsGrid content;
    if (item == kClassEntry) {
      Table classes;
      if (classes.open(in_folder(session_.goods_folder, QStringLiteral("spxl.edb")), session_.table_password)) {
        // Loading the classes must not count as choosing one, so the tree is silent until the
        // blocker leaves this branch.
        const QSignalBlocker quiet(明细树型框);
        core::load_category_tree(明细树型框, classes);
      } else {
        error = classes.error();
      }
    } else if (item == kAllGoodsEntry) {
      // The caption takes the gathered period, not the boxes, because the lines in the work table
      // belong to that period even if the dates were moved since.
      report_caption_ = class_entry_caption(kind_, item, gathered_.start, gathered_.end);
      show_goods_table({}, item, &error);
    } else if (item == kOneGoodsEntry) {
      图片框1->show();
    } else if (item == kAllPartnersEntry) {
      标签10->setText(kPartnerRankingObject);
      report_caption_ = class_entry_caption(kind_, item, gathered_.start, gathered_.end);
      if (fill_partner_ranking(statistics_files(), kind_, &content, &error)) {
        // A ranking row names a partner, never a goods: its double-click finds no lines.
        shown_lines_ = {};
        shown_object_ = item;
        show_grid(content);
      }
    } else if (item == kOnePartnerEntry) {
      QStringList partners;
      const bool read =
          partner_items(kind_, partner_table_of(kind_, session_), session_.table_password, &partners, &error);
      if (read) {
        // The items are built before the tree is touched, and a failed read leaves the tree empty,
        // as it was cleared above.
        QList<platform::ui::TreeItemData> items;
        for (const QString& partner : partners) items << platform::ui::TreeItemData{partner};
        const QSignalBlocker quiet(明细树型框);
        明细树型框->set_items(items);
      }
    }
  });
  if (!error.isEmpty()) show_notice(error, {}, NoticeIcon::kNone);
}

// Turns the chosen item into a condition on the gathered lines, with the mode deciding whether the
// item is read as a class, a goods or a partner. Without a mode the last branch returns, and the
// grid stays with its one blank row.
void StatisticsWindow::detail_tree_item_selected() {
  QString error;
  core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    const int current = 明细树型框->selected();
    const QString item = current < 0 ? QString() : 明细树型框->text(current);
    // In the purchase window the lookup prompt can stand in the tree as an item; it names no
    // goods, so it is passed over before the grid is emptied.
    if (item.isEmpty() || (kind_ == StatisticsKind::kPurchase && item == kLookupPrompt)) return;
    统计表->set_row_count(0);
    统计表->set_row_count(1);
    const int mode_row = 统计方式列表框->currentRow();
    const QString mode = mode_row < 0 ? QString() : 统计方式列表框->item(mode_row)->text();
    platform::db::Condition lines;
    QString object = item;
    if (mode == kClassMode) {
      class_path_ = core::tree_path_of_selection(明细树型框);
      lines = class_lines(class_path_);
    } else if (mode == kGoodsMode) {
      const int entry = 分类目录树型框->selected();
      // In goods mode the detail tree holds goods only under the single goods entry, so any other
      // class entry ends the step here.
      if (entry < 0 || 分类目录树型框->text(entry) != kOneGoodsEntry) return;
      // The lookup keeps the goods number with the item: the shown text may hold
      // more than one "/".
      const QString goods_number = 明细树型框->value_text(current);
      lines = goods_lines(goods_number);
      object = goods_name_of_item(item, goods_number);
    } else if (mode == kPartnerMode) {
      lines = partner_lines(item);
    } else {
      return;
    }
    // The caption carries the shortened object, in goods mode the goods name, whereas the view
    // below remembers the full item text as its statistics object.
    report_caption_ = detail_item_caption(kind_, mode, gathered_.start, gathered_.end, object);
    show_goods_table(lines, item, &error);
  });
  if (!error.isEmpty()) show_notice(error, {}, NoticeIcon::kNone);
}

// Compares the boxes with the applied pair and gives true once for each change. If both dates
// differ, the start date decides the year.
bool StatisticsWindow::adopt_shown_period() {
  const std::pair<QDate, QDate> shown{日期框1->date(), 日期框2->date()};
  if (shown == applied_period_) return false;
  const bool start_box_changed = shown.first != applied_period_.first;
  applied_period_ = shown;
  // The purchase window keeps the start date's year whichever box changed.
  const bool end_year = kind_ == StatisticsKind::kSales && !start_box_changed;
  choose_year(end_year ? 日期框2->date() : 日期框1->date());
  标签5->setText(period_label(日期框1->date(), 日期框2->date()));
  return true;
}

// An unchanged period leaves the trees and the mode alone, so merely leaving a date box costs the
// user nothing.
void StatisticsWindow::apply_period() {
  if (adopt_shown_period()) set_statistics_period();
}

void StatisticsWindow::set_statistics_period() {
  clear_trees();
  // The grid keeps what was gathered for the old period; the next mode chosen,
  // whichever it is, gathers the new one.
  unselect_mode();
}

// With the current row at -1, a click on the mode used last is again a change of row and is
// reported; the blocker keeps the reset itself from being reported.
void StatisticsWindow::unselect_mode() {
  const QSignalBlocker quiet(统计方式列表框);
  统计方式列表框->setCurrentRow(-1);
  统计方式列表框->clearSelection();
}

// One click on a source can both move the current item and change its tick, which runs this twice;
// the second run finds the trees and tables already emptied.
void StatisticsWindow::clear_statistics_results() {
  统计表->set_row_count(0);
  unselect_mode();
  clear_trees();
  // Scratch tables: the next mode choice gathers them anew whatever is left here.
  std::ignore = clear_gathered_tables(files_.work_table, files_.full_copy, session_.table_password);
}

// Checks the period, raises the busy flag, collects the sources, gathers, and then offers the
// mode's entries in the class tree. mode is a row of the mode list and must be a valid one, since
// its item's text becomes the mode name.
void StatisticsWindow::mode_selected(int mode) {
  // A mode gathers the period the boxes show; one not applied yet gets its year and
  // period line now (the trees are built anew below).
  adopt_shown_period();
  const QDate start = 日期框1->date(), end = 日期框2->date();
  const QString refusal = period_refusal(kind_, start, end);
  if (!refusal.isEmpty()) {
    // The period is refused before any table or tree is touched. Unselecting the mode lets the
    // user correct the dates and click the same mode again.
    unselect_mode();
    show_notice(refusal, {}, NoticeIcon::kError);
    return;
  }
  if (core::timer_period(时钟1) != 0) {
    // An earlier step never finished: start afresh.
    platform::ui::pause_ms(10);
    platform::db::close_all_tables();
    core::set_timer_period(时钟1, 0);
  }
  platform::db::close_all_tables();
  // The timer's period doubles as the busy flag: a value other than 0 means that a step is
  // running. Each way out from here on has to set it back to 0, or the next choice takes this one
  // for unfinished.
  core::set_timer_period(时钟1, core::kBusyFlagPeriod);
  core::open_busy_window(时钟1, this);

  QList<int> ticked;
  // The sources are passed on as row numbers, so rows 0 and 2 ticked give {0, 2}; choose_sources
  // therefore depends on the order in which source_items filled the list.
  for (int i = 0; i < 单据来源列表框->count(); ++i) {
    if (单据来源列表框->is_checked(i)) ticked << i;
    platform::ui::process_events();
  }
  const SourceChoice choice = choose_sources(kind_, ticked);
  if (!choice.refusal.isEmpty()) {
    // The flag is lowered before the notice, so the window does not count as busy while the
    // message waits for an answer.
    core::set_timer_period(时钟1, 0);
    unselect_mode();
    show_notice(choice.refusal, {}, choice.icon);
    return;
  }
  // Recorded before the gathering runs and kept even if it fails; the views and captions read
  // their period from here.
  gathered_ = {start, end, 统计方式列表框->item(mode)->text(), choice.range_title};
  标签3->setText(choice.range_title + kFirstLevelSuffix);
  const Gathering gathering{folder(),         session_.table_password, start, end, files_.work_table,
                            files_.full_copy, files_.returns_table};
  QString error;
  // A failure does not return at once: the old trees and grid are cleared and the flag lowered
  // first, and the error is shown at the very end.
  const bool gathered = run_gathering(choice, gathering, &error);

  图片框1->hide();
  clear_trees();
  统计表->set_row_count(0);
  统计表->set_row_count(1);
  {
    const QSignalBlocker quiet(分类目录树型框);
    QList<platform::ui::TreeItemData> entries;
    for (const QString& entry : mode_tree_entries(mode)) entries << platform::ui::TreeItemData{entry};
    分类目录树型框->set_items(entries);
    // The class tree starts with nothing selected, so the user's first click on any entry, the
    // first one included, is a change that class_tree_item_selected hears of.
    分类目录树型框->select(-1);
  }
  core::set_timer_period(时钟1, 0);
  const platform::ui::DialogOwnerScope over(this);
  if (!gathered) show_notice(error, {}, NoticeIcon::kNone);
}

// Prints the grid as it stands. The title is the text of the title label, which mode_selected sets
// to the range title and its suffix, and the heading line carries the caption of the view chosen
// last.
void StatisticsWindow::print_statistics_grid() {
  const bool sales = kind_ == StatisticsKind::kSales;
  core::GridReportRequest request;
  request.settings_file = print_settings_file();
  request.section = kPrintSection;
  request.title = 标签3->text();
  request.paper = QStringLiteral("1");
  request.orientation = QStringLiteral("2");
  request.title_font = QStringLiteral("黑体,12");
  request.table_font = sales ? QStringLiteral("宋体,10") : QStringLiteral("宋体,11");
  request.row_height = QStringLiteral("60");
  request.heading.type = 2;
  request.heading.left_text = QStringLiteral("统计时间：") + report_caption_;
  request.heading.left_end = 统计表->column_count();
  print_statistics_report(*统计表, request, 标签3->text(), this);
}

// Uses the same settings file and section as print_statistics_grid. The job gets a pointer to the
// window's own grid, not a copy, so the grid must outlive the job's use of it.
void StatisticsWindow::set_up_statistics_print() {
  core::PrintSetupJob job;
  job.grid = 统计表;
  job.settings_file = print_settings_file();
  job.window_caption = QStringLiteral("商品统计表打印设置");
  job.caller_caption = report_caption_ + 标签3->text();
  job.section = kPrintSection;
  job.defaults.paper = QStringLiteral("2");
  job.defaults.orientation = QStringLiteral("1");
  job.defaults.title_font = QStringLiteral("黑体,12");
  job.defaults.table_font = QStringLiteral("宋体,11");
  job.defaults.row_height = QStringLiteral("60");
  job.title_lock = 1;
  core::print_setup_launcher(job, this);
}

}  // namespace statistics
