/*
 * Runs the staff roster window: it loads the records into two grids, shows the chosen one as a
 * printable card and an edit card, and adds, deletes and prints. Row n of 导航表 and of 人事表 is record
 * n, whose key is staff_keys_[n - 1]; row 0 holds the headings, so adding or removing a record
 * must change both grids and the key list together. A choice in 导航表 passes card_leave_, which asks
 * about unsaved typing, before show_selected_staff refreshes the rest; a choice in 人事表 is routed
 * through 导航表 to meet the same question. The constructor builds the units, on_created fills them
 * and layout_roster_window places them at each size change.
 */
#include "wages/roster/roster_window.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <tuple>

#include "core/shared/grid_print.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_setup_window.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"
#include "wages/roster/card_view.h"
#include "wages/roster/roster_print.h"

namespace wages {

using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

RosterWindow::RosterWindow(const RosterFiles& files, const QString& company_name, QWidget* parent)
    : FormWindow(QStringLiteral("职工花名册"), QSize(800, 600), parent), files_(files), company_name_(company_name) {
  setObjectName(QStringLiteral("职工花名册"));
  build_units();
}

// The page builders must run before the connections, which use buttons and grids that those
// builders create. card_leave_ must exist before 导航表 is connected, as its handler calls it on a
// row change.
void RosterWindow::build_units() {
  透明标签1 = platform::ui::unit<QLabel>(this, "透明标签1", QRect());
  透明标签1->setAlignment(Qt::AlignCenter);
  QFont title_font = 透明标签1->font();
  title_font.setPointSize(16);
  title_font.setBold(true);
  透明标签1->setFont(title_font);
  透明标签1->setGeometry(0, 0, 800, 32);
  外形框5 = platform::ui::unit<QFrame>(this, "外形框5", QRect());
  外形框5->setFrameShape(QFrame::StyledPanel);
  外形框5->setGeometry(4, 34, 150, 26);
  透明标签2 = platform::ui::unit<QLabel>(外形框5, "透明标签2", QRect());
  透明标签2->setGeometry(4, 2, 142, 22);
  外形框1 = platform::ui::unit<QFrame>(this, "外形框1", QRect());
  外形框1->setFrameShape(QFrame::StyledPanel);
  外形框1->setGeometry(4, 64, 150, 528);
  导航表 = platform::ui::unit<Grid>(外形框1, "导航表", QRect());
  导航表->setGeometry(4, 4, 142, 520);
  导航表->setSelectionBehavior(QAbstractItemView::SelectRows);
  图片框3 = platform::ui::unit<QPushButton>(this, "图片框3", QRect(), QStringLiteral("帮助"));
  图片框3->setGeometry(752, 2, 40, 26);
  认识选择夹 = platform::ui::unit<QTabWidget>(this, "认识选择夹", QRect());
  认识选择夹->setGeometry(158, 34, 634, 558);
  build_list_pages();
  build_edit_page();
  build_settings_page();

  // The save callback ignores the row it is given: save_long_texts works on the staff member being
  // left, so the navigation has to stay on that person until the save is over.
  card_leave_ = new platform::ui::RowLeave(
      导航表, platform::ui::pending_typing_question(QStringLiteral("人事档案")), [this](int) { return save_long_texts(); },
      this);
  // The navigation is on the staff member typed for while the question asks and the save runs.
  card_leave_->hold_on_record();
  connect(导航表, &Grid::current_cell_changed, this, [this](int row) {
    // The card already shows that staff member (a click on the row's other column).
    if (row >= 1 && row == card_record_) return;
    note_long_text_typing();
    if (card_leave_->may_move(row, card_leave_->shown_row())) show_selected_staff();
  });
  // 人事表 does not load the card itself; it moves the navigation, whose handler decides whether the
  // typed texts may be left.
  connect(人事表, &Grid::current_cell_changed, this, [this] { sync_navigation_row(); });
  connect(超级按钮1, &QPushButton::clicked, this, [this] { new_staff_record(); });
  connect(超级按钮5, &QPushButton::clicked, this, [this] { delete_staff_record(); });
  // The zoom buttons act on pressed, not clicked, so the scale changes as the mouse button goes
  // down.
  connect(超级按钮7, &QPushButton::pressed, this, [this] { zoom_card_view(kZoomStep); });
  connect(超级按钮6, &QPushButton::pressed, this, [this] { zoom_card_view(-kZoomStep); });
  connect(卡片表格, &CardView::wheel_turned, this, [this](int direction) { zoom_card_view(direction * kZoomStep); });
  connect(图片框3, &QPushButton::clicked, this, [this] { open_roster_help(); });
  connect(认识选择夹, &QTabWidget::currentChanged, this, [this](int page) { roster_tab_changed(page); });
  connect(超级按钮8, &QPushButton::clicked, this, [this] { print_staff_card(); });
  connect(超级按钮14, &QPushButton::clicked, this, [this] { print_application_form(); });
  connect(超级按钮3, &QPushButton::clicked, this, [this] { print_roster_list(); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { roster_print_settings(); });
}

void RosterWindow::build_list_pages() {
  auto* list_page = platform::ui::unit<QWidget>(nullptr, "档案列表页", QRect());
  人事表 = platform::ui::unit<Grid>(list_page, "人事表", QRect());
  人事表->setSelectionBehavior(QAbstractItemView::SelectRows);
  人事表->set_editable(false);
  超级按钮3 = platform::ui::unit<QPushButton>(list_page, "超级按钮3", QRect(), QStringLiteral("列表打印"));
  超级按钮2 = platform::ui::unit<QPushButton>(list_page, "超级按钮2", QRect(), QStringLiteral("打印设置"));
  认识选择夹->addTab(list_page, QStringLiteral(" 档案列表 "));

  auto* card_page = platform::ui::unit<QWidget>(nullptr, "档案卡片页", QRect());
  卡片区 = platform::ui::unit<QScrollArea>(card_page, "卡片区", QRect());
  卡片表格 = platform::ui::unit<CardView>(nullptr, "卡片表格", QRect());
  卡片区->setWidget(卡片表格);
  卡片区->setAlignment(Qt::AlignHCenter);
  超级按钮8 = platform::ui::unit<QPushButton>(card_page, "超级按钮8", QRect(), QStringLiteral("打印卡片"));
  超级按钮7 = platform::ui::unit<QPushButton>(card_page, "超级按钮7", QRect(), QStringLiteral("放大"));
  超级按钮6 = platform::ui::unit<QPushButton>(card_page, "超级按钮6", QRect(), QStringLiteral("缩小"));
  超级按钮14 = platform::ui::unit<QPushButton>(card_page, "超级按钮14", QRect(), QStringLiteral("打印应聘表"));
  认识选择夹->addTab(card_page, QStringLiteral("档案卡片 "));
}

// Row and column counts come first because load_roster_grids writes no further than the columns
// that exist. The print flags are applied after the load, since the load fits the column widths
// and the flags then set some of them to 0.
void RosterWindow::on_created() {
  maximise();
  透明标签1->setText(roster_title());
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.chm"), QStringLiteral("11.htm"));
  认识选择夹->setCurrentIndex(0);
  entries_ = parse_card_layout(card_layout_text());
  人事表->set_fixed_rows(1);
  人事表->set_row_count(1);
  人事表->set_column_count(kRosterFieldCount);
  导航表->set_fixed_rows(1);
  导航表->set_row_count(1);
  导航表->set_column_count(2);
  load_roster_grids();
  apply_roster_print_fields();
  build_edit_card();
  size_edit_card();
  load_first_level_departments();
  load_option_tree();
  const int background = platform::ui::colour_number(palette().color(QPalette::Window));
  导航表->set_range_background(0, 0, 导航表->row_count() - 1, 1, background);
  人事表->setStyleSheet(QStringLiteral("QTableWidget { background: %1; }").arg(palette().color(QPalette::Window).name()));
  导航表->setStyleSheet(人事表->styleSheet());
  // A stored text that is not a number becomes 0 through toInt, and bounded_zoom then brings it
  // into range, as it does a number out of range.
  zoom_ = bounded_zoom(
      platform::settings::ini_read(files_.print_settings, kZoomSection, kZoomKey, QStringLiteral("100")).toInt());
  // Kept as it was after bounding, so on_about_to_destroy can tell whether the user changed the
  // scale.
  loaded_zoom_ = zoom_;
  卡片表格->set_scale(zoom_);
  卡片表格->set_report(staff_card_report(nullptr), roster_form_page());
}

// Writes the scale only when it differs from the one loaded; zooming in and back out to the start
// leaves the settings file untouched.
void RosterWindow::on_about_to_destroy() {
  if (zoom_ == loaded_zoom_) return;
  // A scale not kept only means the next opening starts at the old one.
  std::ignore = platform::settings::ini_write(files_.print_settings, kZoomSection, kZoomKey, QString::number(zoom_));
}

void RosterWindow::on_size_changed() { layout_roster_window(); }

QString RosterWindow::roster_title() const { return company_name_ + QStringLiteral("职工花名册"); }

// The heading row is not a person: 24 rows give 共23人.
void RosterWindow::set_count_label() {
  透明标签2->setText(QStringLiteral("共%1人").arg(导航表->row_count() - 1));
}

// Gives the selected record, counted from 1, or 0 for the heading, for no selection and for a row
// that has no key yet. The key check matters while rows are being added: new_staff_record appends
// the grid rows before the key, and without the check staff_keys_ would be read past its end.
int RosterWindow::current_record() const {
  const int row = 导航表->current_row();
  return row >= 1 && row < 导航表->row_count() && row <= staff_keys_.size() ? row : 0;
}

StaffKey RosterWindow::current_staff() const {
  const int record = current_record();
  return record == 0 ? StaffKey{} : staff_keys_[record - 1];
}

// Unlike current_staff, this gives a key only while the card shows the selected row. Between a
// change of row and the refill of the card it is empty, so that what stands in the card is not
// taken for the newly selected person.
StaffKey RosterWindow::card_staff() const {
  const int record = current_record();
  return record == 0 || record != card_record_ ? StaffKey{} : staff_keys_[record - 1];
}

// Error outcomes get the error icon, finished work the information icon, and a refusal that is not
// an error the warning icon. An empty message means there is nothing to tell the user.
void RosterWindow::show_outcome(const RosterOutcome& outcome) {
  if (outcome.message.isEmpty()) return;
  platform::ui::message_box(outcome.message, QString(),
                            outcome.error  ? MessageIcon::kError
                            : outcome.done ? MessageIcon::kInformation
                                           : MessageIcon::kWarning);
}

// Both grids shrink to the heading row before the keys are cleared, and each record then adds one
// key and one row to each grid in the same pass. The third record thus has key index 2 and grid
// row 3, the relation current_record relies on.
void RosterWindow::load_roster_grids() {
  人事表->set_row_count(1);
  导航表->set_row_count(1);
  const QList<RosterRow> rows = load_roster(files_);
  staff_keys_.clear();
  // The rows are read anew: until a row is chosen the card names none of them.
  card_record_ = 0;
  人事表->begin_update();
  for (const RosterRow& row : rows) {
    staff_keys_.append(row.key());
    const int r = 人事表->append_row();
    导航表->append_row();
    for (int j = 0; j < row.texts.size() && j < 人事表->column_count(); ++j) 人事表->set_text(r, j, row.texts[j]);
    导航表->set_text(r, 0, row.texts.value(0));
    导航表->set_text(r, 1, row.texts.value(1));
  }
  人事表->end_update();
  set_count_label();
  导航表->set_text(0, 0, QStringLiteral("编号"));
  导航表->set_text(0, 1, kStaffNameField);
  导航表->set_editable(false);
  导航表->set_column_width(0, 52);
  导航表->set_column_width(1, 70);
  const QStringList& names = roster_field_names();
  for (int j = 0; j < names.size() && j < 人事表->column_count(); ++j) 人事表->set_text(0, j, names[j]);
  人事表->set_range_alignment(0, 0, 人事表->row_count() - 1, 人事表->column_count() - 1, platform::ui::kAlignCentre);
  人事表->set_range_read_only(0, 0, 0, 人事表->column_count() - 1, true);
  // Replaces the field name 档案编号, just written by the loop, with the shorter heading that the
  // navigation also uses. It must come after the loop.
  人事表->set_text(0, 0, QStringLiteral("编号"));
  core::autofit_grid_columns(人事表);
}

// Brings the list, the card view and the edit card to the navigation's row. Setting the list's
// cell fires sync_navigation_row, which returns at once because both grids are then on the same
// row. card_leave_ is told last, when the card holds the new person's texts.
void RosterWindow::show_selected_staff() {
  const int record = current_record();
  if (record == 0) return;
  人事表->set_current_cell(record, 0);
  fill_card_view();
  reset_edit_card();
  fill_edit_card();
  card_leave_->shown(record);
}

// Compares the four text boxes with what the card put into them. A missing entry in
// card_boxes_shown_ reads as an empty text, so a box with content then counts as typed.
bool RosterWindow::long_texts_typed() const {
  if (card_record_ == 0) return false;
  const QList<QPlainTextEdit*> boxes{编辑框34, 编辑框35, 编辑框36, 编辑框37};
  for (int i = 0; i < boxes.size(); ++i) {
    if (boxes[i]->toPlainText() != card_boxes_shown_.value(i)) return true;
  }
  return false;
}

// Brings card_leave_ up to date from the boxes themselves. Call it before may_move or settle, or
// the question is decided on an old state.
void RosterWindow::note_long_text_typing() {
  // Saved, or typed back to what the card shows: nothing is left to ask about.
  if (long_texts_typed()) {
    card_leave_->typed();
  } else {
    card_leave_->settled();
  }
}

// The staff texts are settled first, then the option tree. If the first refuses, the window stays
// open and the second is not asked.
bool RosterWindow::may_close() {
  note_long_text_typing();
  if (!card_leave_->settle()) return false;
  note_option_tree_typing();
  return options_leave_->settle();
}

void RosterWindow::sync_list_row() {
  if (const int record = current_record()) 人事表->set_current_cell(record, 0);
}

// Does nothing for the heading, for a row the navigation lacks (a load adds the list's row first)
// or for the row it is already on. That last test ends the exchange between the two grids.
void RosterWindow::sync_navigation_row() {
  const int row = 人事表->current_row();
  if (row < 1 || row >= 导航表->row_count() || row == 导航表->current_row()) return;
  导航表->set_current_cell(row, 0);
  // The navigation's handler has already run inside set_current_cell and may have put the old row
  // back after asking. Comparing the row afterwards is how the answer is learned here.
  if (导航表->current_row() == row) return show_selected_staff();
  // Stayed with the card's typing: the list goes back to the staff member typed for
  // (again after a click's own selection).
  const auto back = [this] {
    // With its signals blocked, putting the list back is not taken for another choice by the user.
    const QSignalBlocker quiet(人事表);
    if (const int record = current_record()) 人事表->set_current_cell(record, 0);
  };
  back();
  QTimer::singleShot(0, this, back);
}

// Typing is settled before anything is written, so a cancelled question leaves the roster without
// a stray blank record. The grids change only after the append reports done.
void RosterWindow::new_staff_record() {
  note_long_text_typing();
  if (!card_leave_->settle()) return;
  qint64 id = 0;
  const RosterOutcome outcome = append_staff_record(files_, nullptr, &id);
  if (!outcome.done) {
    show_outcome(outcome);
    return;
  }
  const int r = 人事表->append_row();
  导航表->append_row();
  // The key is read back from the table, not made up here, because writes are refused unless
  // number and name match what is stored. The first record, for one, already holds "1001".
  staff_keys_.append(load_staff(files_, id).key());
  // The first staff member's number is the table's; show it at once.
  if (r == 1) {
    人事表->set_text(r, 0, kFirstStaffNumber);
    导航表->set_text(r, 0, kFirstStaffNumber);
  }
  人事表->set_range_alignment(r, 0, r, 人事表->column_count() - 1, platform::ui::kAlignCentre);
  set_count_label();
  reset_edit_card();
  导航表->set_current_cell(r, 0);
  show_selected_staff();
}

// The question shows the name from the navigation, while the delete names the record by its key,
// so a record changed elsewhere is refused and the rows stay.
void RosterWindow::delete_staff_record() {
  const int record = current_record();
  if (record == 0) return;
  const QString question = QStringLiteral("确定要删除") + 导航表->text(record, 1) + QStringLiteral("吗?");
  if (platform::ui::message_box(question, QString(), MessageIcon::kNone, MessageButtons::kOkCancel) !=
      MessageAnswer::kOk) {
    return;
  }
  const RosterOutcome outcome = delete_staff(files_, current_staff());
  if (!outcome.done) {
    show_outcome(outcome);
    return;
  }
  // What was typed for the staff member went with the record.
  card_leave_->settled();
  // The key and both grid rows go together; leaving one behind would shift every later record onto
  // its neighbour's key.
  staff_keys_.removeAt(record - 1);
  导航表->delete_row(record);
  人事表->delete_row(record);
  set_count_label();
  build_edit_card();
  size_edit_card();
  reset_edit_card();
  // If no record is left, this blank card is what stays on the page, as the selection below is
  // then skipped.
  卡片表格->set_report(staff_card_report(nullptr), roster_form_page());
  // The row now current is the one the card shows; a blank card would take what
  // is typed into it for that row's record.
  if (导航表->row_count() > 1) {
    // The next person moves up into the freed row, or the last one is taken. With five records,
    // deleting the second selects row 2 again, while deleting the fifth gives min(5, 4), row 4.
    导航表->set_current_cell(std::min(record, 导航表->row_count() - 1), 0);
    show_selected_staff();
  }
}

void RosterWindow::zoom_card_view(int step) {
  zoom_ = bounded_zoom(zoom_ + step);
  卡片表格->set_scale(zoom_);
}

// Index 3, the fourth tab, has its own place in the help page. The help file stays the one
// on_created set.
void RosterWindow::roster_tab_changed(int page) {
  set_help(help_file(), page == 3 ? QStringLiteral("11.htm#1") : QStringLiteral("11.htm"));
}

void RosterWindow::open_roster_help() { show_help(); }

// Places the units from the outside in, each step using sizes set just before, so the order
// matters. For a window of 800 by 600 the navigation frame becomes 528 high (600 - 64 - 8), and
// the tabs start at 158 (4 + 150 + 4) and measure 634 by 558. The std::max floors keep sizes from
// turning negative in a very small window.
void RosterWindow::layout_roster_window() {
  const int w = width();
  const int h = height();
  透明标签1->setGeometry(0, 透明标签1->y(), w, 透明标签1->height());
  图片框3->move(w - 图片框3->width() - 8, 图片框3->y());
  外形框1->resize(外形框1->width(), std::max(40, h - 外形框1->y() - 8));
  导航表->setGeometry(4, 导航表->y(), 导航表->width(), std::max(20, 外形框1->height() - 导航表->y() - 4));
  const int tab_left = 外形框1->x() + 外形框1->width() + 4;
  认识选择夹->setGeometry(tab_left, 认识选择夹->y(), std::max(100, w - tab_left - 8),
                            std::max(100, h - 认识选择夹->y() - 8));
  QWidget* page = 认识选择夹->widget(0);
  const QSize inner = 认识选择夹->currentWidget() ? 认识选择夹->currentWidget()->size() : page->size();
  // A page's own size can lag behind the tab widget's, so the larger of it and the tab widget less
  // 4 across and 30 down is used: 634 by 558 gives at least 630 by 528.
  const int tw = std::max(inner.width(), 认识选择夹->width() - 4);
  const int th = std::max(inner.height(), 认识选择夹->height() - 30);
  const int top = 36;
  人事表->setGeometry(4, top, tw - 8, th - 8 - top);
  卡片区->setGeometry(4, top, tw - 8, th - 8 - top);
  // The buttons are placed from the right edge leftwards, each measured from one already moved.
  // 超级按钮14 and 超级按钮2 can share an x because they sit on different pages.
  超级按钮5->move(tw - 超级按钮5->width() - 8, 4);
  超级按钮1->move(超级按钮5->x() - 超级按钮1->width() - 4, 4);
  超级按钮14->move(超级按钮5->x(), 4);
  超级按钮2->move(超级按钮5->x(), 4);
  超级按钮3->move(超级按钮1->x(), 4);
  超级按钮6->move(超级按钮14->x() - 超级按钮6->width() - 8, 4);
  超级按钮7->move(超级按钮6->x() - 超级按钮7->width() - 8, 4);
  超级按钮8->move(超级按钮7->x() - 超级按钮8->width() - 8, 4);
  设置底板框->setGeometry(std::max(0, tw / 2 - 设置底板框->width() / 2), 4, 设置底板框->width(),
                          std::max(200, th - 4 - 8));
  // Leaves room below the edit frame for 超级按钮4, which the last line of this method puts at the
  // bottom of the page.
  编辑底板框->setGeometry(设置底板框->x(), top, 设置底板框->width(), std::max(200, th - top - 8 - 超级按钮4->height()));
  const int frame_height = 设置底板框->height() - 基本情况外形->y() - 2;
  基本情况外形->resize(基本情况外形->width(), frame_height);
  基本设置外形->resize(基本设置外形->width(), frame_height);
  基本情况表->resize(基本情况表->width(), std::max(40, frame_height - 基本情况表->y() - 2));
  // The name box, its buttons and the hint stay under the three lists.
  const int below_lists = 标签16->y() + 标签16->height() - 标签10->y() + 8;
  const int list_height = std::max(40, frame_height - 一级显示框->y() - 2 - below_lists);
  for (QListWidget* list : {一级显示框, 二级显示框, 三级显示框}) list->resize(list->width(), list_height);
  // One shift for the whole group keeps its inner spacing. With lists at y 30 and 200 high, and
  // 标签10 at 250, it is 30 + 200 + 8 - 250 = -12; a second run at the same size gives 0.
  const int shift = 一级显示框->y() + list_height + 8 - 标签10->y();
  // The list type is written out because the units are of different classes, and a plain braced
  // list of them has no common type to deduce.
  for (QWidget* below : std::initializer_list<QWidget*>{标签10, 部门编辑框, 按钮16, 按钮10, 按钮14, 按钮9, 标签16}) {
    below->move(below->x(), below->y() + shift);
  }
  const int below_top = 编辑表->y() + 编辑表->height() + 4;
  下方内容表->setGeometry(下方内容表->x(), below_top, 下方内容表->width(),
                          std::max(60, 编辑底板框->height() - below_top - 4));
  for (QPlainTextEdit* box : {编辑框34, 编辑框35, 编辑框36, 编辑框37}) {
    box->setGeometry(0, 0, 下方内容表->width() - 6, std::max(30, 下方内容表->height() - 30));
  }
  标签1->setGeometry(编辑底板框->x() + 编辑底板框->width() + 2, 编辑底板框->y(),
                     std::max(0, tw - 编辑底板框->width() - 编辑底板框->x() - 4), 编辑底板框->height());
  const int photo_left = 编辑表->x() + 编辑表->width() - 编辑表->column_width(6) - 2;
  // Lays the photo over the last column of the edit grid, column 6, starting two rows down and six
  // rows high. The height of row 1 stands for all of them, so rows of unequal height would put the
  // photo out of line.
  相片框->setGeometry(photo_left, 编辑表->y() + 2 * 编辑表->row_height(1) + 2, 编辑表->column_width(6) - 2,
                      编辑表->row_height(1) * 6);
  超级按钮4->move(tw - 超级按钮4->width() - 编辑底板框->x(), th - 超级按钮4->height() - 4);
}

// Reads the record from the table again instead of copying the grid's texts, so the card shows
// what is stored now and has the photo, which the grids do not keep as bytes.
void RosterWindow::fill_card_view() {
  const int record = current_record();
  if (record == 0) return;
  const RosterRow staff = load_staff(files_, current_staff().id);
  卡片表格->set_report(staff_card_report(&staff), roster_form_page());
}

// When another tab is in front, this only brings the card page forward; printing then takes a
// second call, with the card in view.
void RosterWindow::print_staff_card() {
  if (认识选择夹->currentIndex() != 1) {
    认识选择夹->setCurrentIndex(1);
    return;
  }
  if (!platform::print::preview(卡片表格->report(), roster_form_page(), this, kStaffCardTitle)) {
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  }
}

// The form is built without any staff record, so it prints with an empty roster too.
void RosterWindow::print_application_form() {
  if (!platform::print::preview(application_form_report(), roster_form_page(), this, kApplicationFormTitle)) {
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  }
}

// Builds the report from the list grid as it stands, with the defaults handed over in the request.
// A false result from print_grid_report ends the job without a message here.
void RosterWindow::print_roster_list() {
  const core::PrintSettingsDefaults defaults = roster_print_defaults(roster_title());
  core::GridReportRequest request;
  request.settings_file = files_.print_settings;
  request.section = kRosterPrintSection;
  request.title = defaults.title;
  request.paper = defaults.paper;
  request.orientation = defaults.orientation;
  request.title_font = defaults.title_font;
  request.table_font = defaults.table_font;
  request.row_height = defaults.row_height;
  platform::print::Report report;
  platform::print::PageSetup page;
  if (!core::print_grid_report(*人事表, request, &report, &page)) return;
  // A missing key counts as kPrintTrue.
  const QString preview =
      platform::settings::ini_read(files_.print_settings, kRosterPrintSection, core::kPrintKeyPreview, core::kPrintTrue);
  // Only the two values the settings window writes do anything.
  if (preview != core::kPrintTrue && preview != core::kPrintFalse) return;
  if (!core::show_grid_report(report, page, files_.print_settings, kRosterPrintSection, roster_title(), this)) {
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  }
}

void RosterWindow::roster_print_settings() {
  core::PrintSetupJob job;
  job.grid = 人事表;
  job.settings_file = files_.print_settings;
  job.window_caption = kRosterPrintWindowCaption;
  job.caller_caption = windowTitle();
  job.section = kRosterPrintSection;
  job.defaults = roster_print_defaults(roster_title());
  core::PrintSetupWindow* window = core::print_setup_launcher(job, this);
  // The list follows the flags the window saved, once it has saved them.
  connect(window, &QObject::destroyed, this, [this] {
    core::autofit_grid_columns(人事表);
    apply_roster_print_fields();
  });
}

// Flags go by position, flag k for column k, and "0" hides the column by giving it no width. The
// column keeps its place, so field n stays in column n - 1.
void RosterWindow::apply_roster_print_fields() {
  const QStringList flags = roster_print_flags(files_.print_settings);
  for (int k = 0; k < flags.size() && k < 人事表->column_count(); ++k) {
    if (flags[k] == QStringLiteral("0")) 人事表->set_column_width(k, 0);
  }
}

}  // namespace wages
