/*
 * Shows the goods lines of a document in an editable grid, together with a class tree, a goods
 * list and a quick entry box, and passes what the user does to the routines on the shared
 * `documents::documents` state. That state is the truth: handlers change it first, then draw_lines
 * or draw_navigation copies it back to the grids, where line or list index i stands in grid row i
 * + 1 under the captions. make_detail_entry has the document numbered before the window exists,
 * and on_created then loads the lines, registers the hot keys and fills the lists. An edit runs
 * from begin_line_edit through end_line_edit to the recalculation. On closing, the document window
 * takes over the lines and is redrawn.
 */
#include "documents/editor/detail_entry_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include "core/shared/matrix_grid.h"
#include "core/shared/tree_table.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "goods/goods_table.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"

namespace documents {

using platform::ui::CellKind;
using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

namespace {

// The side panel's width is fixed, so a resize of the window goes to the line area. The row height
// below is a fallback for a line grid without rows.
constexpr int kPanelWidth = 180;
constexpr int kQuickRowHeight = 22;
// This entry of cspz.ini holds "1" for a shown side panel and "0" for a hidden one, so the choice
// outlives the window.
const QString kPanelSection = QStringLiteral("收拉");
const QString kPanelKey = QStringLiteral("明细");
// These captions of the panel button double as its state: toggle_detail_side_panel compares the
// text to decide which way to go.
const QString kPanelShown = QStringLiteral("》");
const QString kPanelHidden = QStringLiteral("《");

QString panel_settings_file() { return in_folder(platform::files::program_dir(), QStringLiteral("cspz.ini")); }

// A question leaves the switch by break and takes the final return, which also answers a value
// outside the enumeration.
MessageIcon icon_of(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInformation:
      return MessageIcon::kInformation;
    case MessageKind::kWarning:
      return MessageIcon::kWarning;
    case MessageKind::kError:
      return MessageIcon::kError;
    case MessageKind::kQuestion:
      break;
  }
  return MessageIcon::kQuestion;
}

// Shares of the grid's width of the shown columns 0 to 8.
constexpr double kColumnShares[9] = {0.12, 0.2, 0.1, 0.1, 0.08, 0.08, 0.1, 0.08, 0.12};

}  // namespace

// Clears the grid and sets it up with the caption row alone. The fixed row 0 is why the handlers
// turn a grid row into a line index by subtracting 1.
void setup_detail_line_grid(Grid* grid) {
  grid->clear_grid();
  grid->set_column_count(kLineColumns);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  grid->set_fixed_columns(0);
  const QStringList captions = line_column_captions();
  for (int c = 0; c < kLineColumns; ++c) grid->set_text(0, c, captions.value(c));
  // Quantities, prices and discounts are typed as numbers.
  for (int c : {kQuantity, kPrice, kDiscount}) grid->set_column_kind(c, CellKind::kNumber);
  layout_detail_line_columns(grid);
}

// Widths are shares of the viewport, so this must run again whenever the grid changes size. The
// nine shares add up to 0.98: at 1000 pixels, column 1 gets 200 and about 20 stay free. Columns
// from 9 on get width 0 but still carry their text.
void layout_detail_line_columns(Grid* grid) {
  const int width = grid->viewport()->width();
  for (int c = 0; c < grid->column_count(); ++c)
    grid->set_column_width(c, c < 9 ? static_cast<int>(width * kColumnShares[c]) : 0);
}

// The base class is initialised before host_, so host.window is read before host is moved from.
DetailEntryWindow::DetailEntryWindow(DetailWindowHost host)
    : FormWindow(QString(), QSize(960, 520), host.window), host_(std::move(host)) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  build_units();
  hot_keys_ = new platform::ui::HotKeys(this);
  connect(hot_keys_, &platform::ui::HotKeys::pressed, this, &DetailEntryWindow::detail_hotkey);
}

// Creates and connects the controls once. Positions that depend on the window's size are left to
// layout_detail_window, and the contents to on_created.
void DetailEntryWindow::build_units() {
  工具条1 = new platform::ui::ToolBar(this);
  // An empty caption takes up a button index too, giving 删除行 0, 保存 2, 帮助 4 and 退出 5.
  // detail_toolbar_clicked switches on these numbers, so a change to this list has to be made
  // there as well.
  for (const char* text : {"删除行", "", "保存", "", "帮助", "退出"}) {
    const int index = 工具条1->add_button(QString::fromUtf8(text));
    if (*text == '\0') {
      工具条1->set_without_action(index);
    } else {
      工具条1->set_handler(index, [this, index] { detail_toolbar_clicked(index); });
    }
  }

  菜单条 = new QMenuBar(this);
  QMenu* operations = 菜单条->addMenu(QStringLiteral("操作"));
  // Prices are set in the lines themselves: these two stay without action.
  platform::ui::leave_without_action(operations->addAction(QStringLiteral("现定价格")));
  platform::ui::leave_without_action(operations->addAction(QStringLiteral("自动价格")));
  operations->addSeparator();
  platform::ui::add_action(operations, QStringLiteral("删除"), this, [this] { remove_current_line(); });
  operations->addSeparator();
  platform::ui::add_action(operations, QStringLiteral("保存"), this, [this] { save_detail_lines(); });
  operations->addSeparator();
  platform::ui::add_action(operations, QStringLiteral("退出"), this, [this] { close(); });

  单据编辑框 = new QGroupBox(this);
  单据编辑表 = new Grid(单据编辑框);
  setup_detail_line_grid(单据编辑表);
  connect(单据编辑表, &Grid::current_cell_changed, this,
          [this](int row, int column, int, int) { current_line_cell_changed(row, column); });
  connect(单据编辑表, &Grid::begin_edit, this, &DetailEntryWindow::begin_line_edit);
  connect(单据编辑表, &Grid::end_edit, this, &DetailEntryWindow::end_line_edit);
  connect(单据编辑表, &Grid::key_down, this, [this](int key, int) {
    if (key == 46) remove_current_line();
  });

  处理图片框 = new QFrame(this);
  处理图片框->resize(kPanelWidth, 300);
  标签14 = new QLabel(QStringLiteral("分类筛选商品"), 处理图片框);
  标签14->setGeometry(26, 2, kPanelWidth - 30, 20);
  明细分类框 = new platform::ui::Tree(处理图片框);
  明细分类框->setGeometry(0, 24, kPanelWidth, 120);
  明细分类框->setHeaderHidden(true);
  // Moving through the tree by keyboard does not filter the goods at each step. A selection made
  // by the program is ignored too, so on_created calls class_item_chosen itself after selecting.
  connect(明细分类框, &platform::ui::Tree::selection_changed, this, [this](int, int cause) {
    if (cause != platform::ui::kByKeyboard && cause != platform::ui::kByProgram) class_item_chosen();
  });
  connect(明细分类框, &platform::ui::Tree::enter_pressed, this, [this](int) {
    // Row 0 holds the captions, so a count of 1 means an empty list with no row 1 to move to.
    if (明细导航表->row_count() <= 1) return;
    明细导航表->setFocus();
    明细导航表->set_current_cell(1, 0);
  });
  明细导航表 = new Grid(处理图片框);
  明细导航表->set_editable(false);
  connect(明细导航表, &Grid::double_clicked, this, [this](int, int) { add_line_from_navigation(); });
  // Code 13 is Enter, which adds the goods just as a double click does.
  connect(明细导航表, &Grid::character, this, [this](int code) {
    if (code == 13) add_line_from_navigation();
  });

  明细收啦 = new QPushButton(kPanelShown, this);
  明细收啦->resize(20, 20);
  connect(明细收啦, &QPushButton::clicked, this, &DetailEntryWindow::toggle_detail_side_panel);

  快捷分组框 = new QGroupBox(this);
  快捷分组框->setGeometry(0, 0, 330, 48);
  综合标 = new QLabel(QStringLiteral("<"), 快捷分组框);
  综合标->setGeometry(8, 14, 40, 24);
  综合框 = new QLineEdit(快捷分组框);
  综合框->setGeometry(50, 14, 180, 24);
  综合框->setToolTip(QStringLiteral("输入内容，回车确认，可以定位指定商品，条码无需编辑，其他需要编辑。"));
  综合框->installEventFilter(this);
  // This also fires when the program clears the box; quick_box_changed returns at once on the
  // empty text.
  connect(综合框, &QLineEdit::textChanged, this, &DetailEntryWindow::quick_box_changed);
  按钮1 = new QPushButton(QStringLiteral("查询"), 快捷分组框);
  按钮1->setGeometry(236, 14, 50, 24);
  按钮1->installEventFilter(this);
  connect(按钮1, &QPushButton::clicked, this, [this] {
    快捷条码框->show();
    快捷条码框->raise();
    编辑框1->setFocus();
  });
  超级按钮1 = new QPushButton(QStringLiteral("×"), 快捷分组框);
  超级按钮1->setGeometry(292, 14, 30, 24);
  connect(超级按钮1, &QPushButton::clicked, this, &DetailEntryWindow::hide_quick_boxes);
  快捷分组框->hide();

  快捷条码框 = new QGroupBox(this);
  条码表 = new Grid(快捷条码框);
  条码表->set_editable(false);
  条码表->move(8, 8);
  图片框2 = new QFrame(快捷条码框);
  图片框2->resize(400, 30);
  组合框1 = new QComboBox(图片框2);
  // The chosen caption is passed as the field name to the goods lookup, so these texts must stay
  // equal to the field names. Their order counts as well: on_created picks index 2, 助记码.
  组合框1->addItems({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("助记码")});
  组合框1->setGeometry(8, 3, 90, 24);
  组合框1->installEventFilter(this);
  编辑框1 = new QLineEdit(图片框2);
  编辑框1->setGeometry(104, 3, 150, 24);
  编辑框1->installEventFilter(this);
  条码钮 = new QPushButton(QStringLiteral("查询"), 图片框2);
  条码钮->resize(50, 24);
  connect(条码钮, &QPushButton::clicked, this, &DetailEntryWindow::find_goods_barcodes);
  条码钮1 = new QPushButton(QStringLiteral("退出"), 图片框2);
  条码钮1->resize(50, 24);
  条码钮1->installEventFilter(this);
  connect(条码钮1, &QPushButton::clicked, this, [this] {
    快捷条码框->hide();
    综合框->setFocus();
  });
  快捷条码框->hide();

  合计图片框 = new QFrame(this);
  合计图片框->setGeometry(0, 2, 260, 24);
  合计标题标签 = new QLabel(QStringLiteral("金额合计："), 合计图片框);
  合计标题标签->setGeometry(4, 2, 72, 20);
  合计标签 = new QLabel(合计图片框);
  合计标签->setGeometry(78, 2, 120, 20);
  合计标签->setFocusPolicy(Qt::StrongFocus);
  计量标签 = new QLabel(合计图片框);
  计量标签->setGeometry(200, 2, 40, 20);
  合计图片框->resize(250, 24);

  明细快捷框 = new QLabel(this);
  明细快捷框->resize(600, 20);
  时钟1 = new QTimer(this);

  图片框1 = new QFrame(this);
  图片框1->hide();
  明细标签 = new QLabel(图片框1);
  明细标签->hide();
  按钮2 = new QPushButton(QStringLiteral("删除"), 图片框1);
  connect(按钮2, &QPushButton::clicked, this, &DetailEntryWindow::remove_current_line);
  保存明细按钮 = new QPushButton(QStringLiteral("保存"), 图片框1);
  connect(保存明细按钮, &QPushButton::clicked, this, &DetailEntryWindow::save_detail_lines);
}

// ---- opening and layout ---------------------------------------------------------

void DetailEntryWindow::on_created() {
  // The order matters here: start_detail_entry fills the lines before draw_lines shows them, and
  // the navigation grid gets its columns before class_item_chosen fills it.
  DocumentsState& s = documents::documents;
  if (host_.area.isValid()) setGeometry(host_.area);
  明细快捷框->setText(detail_key_captions(s));
  for (int code : shortcut_key_codes(s, 2)) {
    const int id = hot_keys_->register_key(platform::ui::qt_key_from_virtual_key(code));
    // Each id is appended whatever its value, because detail_hotkey finds the action by position
    // in this list. Dropping one would shift the actions of all later keys.
    hot_key_ids_.append(id);
  }
  start_detail_entry(s);
  {
    platform::db::Table classes;
    // When the class table can't be opened the tree stays empty, and the selection further down is
    // skipped.
    if (classes.open(s.class_table_path, s.table_password)) core::load_category_tree(明细分类框, classes);
    classes.close();
  }
  // The navigation list: only 编号 and 名称 show.
  明细导航表->clear_grid();
  明细导航表->set_column_count(kNavigationColumns);
  明细导航表->set_row_count(1);
  明细导航表->set_fixed_rows(1);
  明细导航表->set_text(0, kNavNumber, QStringLiteral("编号"));
  明细导航表->set_text(0, kNavName, QStringLiteral("名称"));
  draw_lines();
  明细分类框->setFocus();
  set_help(in_folder(platform::files::program_dir(), QStringLiteral("软件说明\\物流说明.hlp")), QStringLiteral("11"));
  计量标签->setText(s.form.currency_text);
  // Must follow draw_lines, which writes the detail total into this same label; here the document
  // window's own figure replaces it.
  合计标签->setText(s.form.bottom[0][3]);
  // The first class is the top of the tree: the list starts with the class below it.
  if (明细分类框->count() > 0) {
    // Selecting by program does not run the filter, hence the explicit call after it. If the
    // selected class has classes below it, that call expands it and lists no goods yet.
    明细分类框->select(明细分类框->count() > 1 ? 1 : 0);
    class_item_chosen();
  }
  // host_.current_row counts the caption row, so 1 is the first line. A row outside the grid
  // leaves the current cell as draw_lines set it.
  if (host_.current_row >= 1 && host_.current_row < 单据编辑表->row_count())
    单据编辑表->set_current_cell(host_.current_row, 0);
  综合框->setFocus();
  组合框1->setCurrentIndex(2);
}

// The ini file, not the widget, is asked each time. A missing entry counts as shown; a value other
// than "1" counts as hidden.
bool DetailEntryWindow::side_panel_shown() const {
  return platform::settings::ini_read(panel_settings_file(), kPanelSection, kPanelKey, QStringLiteral("1")) ==
         QLatin1String("1");
}

void DetailEntryWindow::on_size_changed() { layout_detail_window(); }

// Places the bars and the side panel first, then calls layout_line_area, which takes its measures
// from the panel's position.
void DetailEntryWindow::layout_detail_window() {
  const int width = this->width();
  const int height = this->height();
  const int bar_height = qMax(工具条1->sizeHint().height(), 28);
  菜单条->setGeometry(width - 120, 0, 120, bar_height);
  工具条1->setGeometry(0, 0, width - 120, bar_height);
  明细快捷框->setGeometry(0, height - 明细快捷框->height(), width - kPanelWidth - 12, 明细快捷框->height());
  合计图片框->move(qMax(0, width - 120 - 合计图片框->width() - 8), 2);
  合计图片框->raise();
  const int panel_top = bar_height;
  // A hidden panel is not made invisible but moved just past the right edge. In a window 960 wide
  // it stands at 960 - 180 - 8 = 772 when shown and at 960 when hidden.
  处理图片框->setGeometry(side_panel_shown() ? width - kPanelWidth - 8 : width, panel_top, kPanelWidth,
                          height - panel_top);
  明细收啦->setText(side_panel_shown() ? kPanelShown : kPanelHidden);
  // The tree gets 30% of the height between the tool bar and the hint strip, and the goods list
  // the rest of the panel. With height 520, bar 28 and strip 20 that is 472 × 0.3, cut to 141; the
  // list then starts at 24 + 141 + 2 = 167.
  明细分类框->resize(kPanelWidth, static_cast<int>((height - panel_top - 明细快捷框->height()) * 0.3));
  明细导航表->setGeometry(0, 明细分类框->y() + 明细分类框->height() + 2, kPanelWidth,
                          处理图片框->height() - (明细分类框->y() + 明细分类框->height() + 2) - 4);
  明细导航表->set_column_width(kNavNumber, static_cast<int>(kPanelWidth * 0.3));
  明细导航表->set_column_width(kNavName, static_cast<int>(kPanelWidth * 0.6));
  // The other fields of a goods row stay in the grid at width 0.
  for (int c = 0; c < kNavigationColumns; ++c)
    if (c != kNavNumber && c != kNavName) 明细导航表->set_column_width(c, 0);
  layout_line_area();
}

// The line area follows the side panel: shown, it ends at the panel; hidden, it
// takes the whole width.
void DetailEntryWindow::layout_line_area() {
  // Reads the panel's x and y, so the panel has to be in place before this runs.
  const int panel_left = 处理图片框->x();
  明细收啦->move(side_panel_shown() ? panel_left : width() - 明细收啦->width(), 处理图片框->y());
  明细收啦->raise();
  单据编辑框->setGeometry(0, 处理图片框->y(), side_panel_shown() ? panel_left : width(),
                          处理图片框->height() - 明细快捷框->height());
  单据编辑表->setGeometry(8, 8, 单据编辑框->width() - 16, 单据编辑框->height() - 16);
  快捷分组框->move(单据编辑框->x() + 单据编辑框->width() / 2 - 快捷分组框->width() / 2, 快捷分组框->y());
  const QRect area = 单据编辑框->geometry();
  // The barcode panel covers the lower third of the line area: with a height of 300 it starts 200
  // down and is 100 high.
  快捷条码框->setGeometry(area.x(), area.y() + area.height() / 3 * 2, area.width(), area.height() / 3);
  图片框2->setGeometry(0, 快捷条码框->height() - 图片框2->height(), 快捷条码框->width(), 图片框2->height());
  条码表->resize(快捷条码框->width() - 16, 快捷条码框->height() - 条码表->y() - 图片框2->height());
  // The controls are placed from right to left, each from the x of the one before: the exit button
  // at the table's right edge, the search button beside it, and the text box in what remains, at
  // least 40 wide.
  条码钮1->move(条码表->x() + 条码表->width() - 条码钮1->width(), 3);
  条码钮->move(条码钮1->x() - 条码钮->width() - 2, 3);
  编辑框1->resize(qMax(40, 条码钮->x() - 编辑框1->x() - 8), 编辑框1->height());
  明细快捷框->resize(单据编辑框->width(), 明细快捷框->height());
  // Comes last because the column shares are taken from the width the grid has just been given.
  layout_detail_line_columns(单据编辑表);
}

// The new choice is written to the ini file before layout_line_area runs, since that asks
// side_panel_shown, which reads it back from there.
void DetailEntryWindow::toggle_detail_side_panel() {
  const bool hide = 明细收啦->text() == kPanelShown;
  (void)platform::settings::ini_write(panel_settings_file(), kPanelSection, kPanelKey,
                                      hide ? QStringLiteral("0") : QStringLiteral("1"));
  明细收啦->setText(hide ? kPanelHidden : kPanelShown);
  处理图片框->move(hide ? width() : width() - kPanelWidth - 8, 处理图片框->y());
  layout_line_area();
}

// ---- drawing --------------------------------------------------------------------

void DetailEntryWindow::draw_lines() {
  // Copies all lines from the state into the grid and puts the current cell back where the state
  // has it. Call it after any change to the lines, or grid rows and line indexes drift apart.
  const DetailState& d = documents::documents.detail;
  // While this is set, current_line_cell_changed ignores the grid's signals. Otherwise moving the
  // current cell here would write passing positions back into the state.
  drawing_ = true;
  Grid* g = 单据编辑表;
  g->begin_update();
  g->set_row_count(static_cast<int>(d.lines.size()) + 1);
  for (int i = 0; i < d.lines.size(); ++i)
    for (int c = 0; c < kLineColumns; ++c) g->set_text(i + 1, c, d.lines[i].value(c));
  g->end_update();
  // The state's line index is one less than the grid row. A column not yet set (negative) becomes
  // 0; without a valid line the grid gets no current cell.
  if (d.current_line >= 0 && d.current_line < d.lines.size())
    g->set_current_cell(d.current_line + 1, qMax(0, d.current_column));
  else
    g->set_current_cell(-1, -1);
  drawing_ = false;
  合计标签->setText(d.total_text);
}

// Keeps list entry i in grid row i + 1, which add_line_from_navigation relies on when it passes
// row - 1.
void DetailEntryWindow::draw_navigation() {
  const DetailState& d = documents::documents.detail;
  明细导航表->begin_update();
  明细导航表->set_row_count(static_cast<int>(d.navigation.size()) + 1);
  for (int i = 0; i < d.navigation.size(); ++i)
    for (int c = 0; c < kNavigationColumns; ++c) 明细导航表->set_text(i + 1, c, d.navigation[i].value(c));
  明细导航表->end_update();
}

void DetailEntryWindow::show_messages(const DetailMessages& messages) {
  for (const DetailMessage& m : messages) platform::ui::message_box(m.text, QString(), icon_of(m.kind));
}

// The returned function lets the state routines ask without knowing the window. An answer other
// than Yes counts as no.
AskYesNo DetailEntryWindow::ask() {
  return [](const QString& text, const QString& title) {
    return platform::ui::message_box(text, title, MessageIcon::kNone, MessageButtons::kYesNo) == MessageAnswer::kYes;
  };
}

// ---- line grid ------------------------------------------------------------------

void DetailEntryWindow::current_line_cell_changed(int row, int column) {
  if (drawing_) return;
  // The caption row and "no row" both become line -1, which is still passed on so that the state
  // forgets its current cell.
  const int line = row >= 1 ? row - 1 : -1;
  const CellLock lock = lock_cell_by_column(documents::documents, line, column);
  if (line < 0) return;
  // Choices left from an earlier edit are dropped; begin_line_edit offers fresh ones. With
  // kUnchanged the cell keeps its read-only mark.
  单据编辑表->set_cell_items(row, column, {});
  if (lock != CellLock::kUnchanged) 单据编辑表->set_read_only(row, column, lock == CellLock::kReadOnly);
}

// Runs before the editor opens: it makes the cell current in the state, lets load_line_working_set
// complete the line, shows the completed cells and sets the kind of editor.
void DetailEntryWindow::begin_line_edit(int row, int column, bool* allow) {
  DocumentsState& s = documents::documents;
  if (row < 1) return;
  s.detail.current_line = row - 1;
  s.detail.current_column = column;
  // Loading may remove a line that can't be completed. Comparing the count before and after is how
  // that is noticed here, and lines[row - 1] must not be read for this row afterwards.
  const qsizetype before = s.detail.lines.size();
  DetailMessages messages;
  const CellChoices choices = load_line_working_set(s, &messages);
  if (s.detail.lines.size() != before) {
    // The line could not be completed and is gone: no editor opens on it.
    *allow = false;
    // Redrawing changes the number of rows, so it waits until the grid has finished its begin-edit
    // call. The messages are captured by value because the local list is gone by then.
    QTimer::singleShot(0, this, [this, messages] {
      draw_lines();
      show_messages(messages);
    });
    return;
  }
  drawing_ = true;
  // The whole row is copied, not just the edited cell, because completing the line may have filled
  // others.
  for (int c = 0; c < kLineColumns; ++c) 单据编辑表->set_text(row, c, s.detail.lines[row - 1].value(c));
  drawing_ = false;
  switch (choices.mode) {
    case CellChoices::kDropDown:
      单据编辑表->set_cell_kind(row, column, CellKind::kDropDown);
      单据编辑表->set_cell_items(row, column, choices.items);
      break;
    case CellChoices::kPlainText:
      单据编辑表->set_cell_kind(row, column, CellKind::kText);
      break;
    // The cell keeps the kind it has, such as the number kind set for quantity, price and
    // discount.
    case CellChoices::kNone:
      break;
  }
  if (!messages.isEmpty()) QTimer::singleShot(0, this, [this, messages] { show_messages(messages); });
}

// Takes the typed text into the state, has the line recalculated and redraws. A cancelled edit, or
// a row whose line no longer exists, changes nothing.
void DetailEntryWindow::end_line_edit(int row, int column, bool accepted) {
  DocumentsState& s = documents::documents;
  if (!accepted || row < 1 || row - 1 >= s.detail.lines.size()) return;
  const QString text = 单据编辑表->text(row, column);
  // A value left as the line holds it (a form another version stored) is no typing
  // to judge or to put into another form.
  const bool kept = text == s.detail.lines[row - 1].value(column);
  // The separator check comes first, for any column: a separator inside a cell would make the
  // saved lines text split in the wrong place. The check of the number follows only if this one
  // passes.
  QString refused = kept ? QString() : separator_refusal(text, line_column_captions().value(column));
  if (refused.isEmpty() && !kept) refused = line_cell_refusal(column, text);
  if (!refused.isEmpty()) {
    // Nothing has been stored yet, so redrawing puts the line's old value back over the refused
    // text.
    draw_lines();
    show_messages({{refused, MessageKind::kWarning}});
    return;
  }
  // Typing "+3" over "3" differs as text and so passes the checks, but is stored as "3", and the
  // redraw shows it that way.
  if (!kept) s.detail.lines[row - 1][column] = line_cell_plain(column, text);
  // line_cell_edited works on the state's current cell, so it is set to the edited one, wherever
  // the grid's own current cell is by now.
  s.detail.current_line = row - 1;
  s.detail.current_column = column;
  DetailMessages messages;
  line_cell_edited(s, ask(), &messages);
  draw_lines();
  show_messages(messages);
  // With the quick box open, the quantity ends a line, and the focus returns to the box for the
  // next goods.
  if (column == kQuantity && 快捷分组框->isVisible()) 综合框->setFocus();
}

void DetailEntryWindow::remove_current_line() {
  // The qualification is needed: inside the class the bare name means this method, not the routine
  // on the state.
  documents::remove_current_line(documents::documents);
  draw_lines();
}

void DetailEntryWindow::add_line_from_navigation() {
  const int row = 明细导航表->current_row();
  if (row < 1) return;
  documents::add_line_from_navigation(documents::documents, row - 1);
  draw_lines();
  单据编辑表->setFocus();
}

// ---- quick box and lookups --------------------------------------------------------

void DetailEntryWindow::show_quick_box(int mode) {
  // An open box is just closed, whatever mode was asked for, so changing the mode takes a second
  // call.
  if (快捷分组框->isVisible()) {
    快捷分组框->hide();
    return;
  }
  static const char* const kModes[] = {"条码", "快捷", "名称", "编号"};
  // Modes 1 to 4 pick 条码, 快捷, 名称 and 编号; numbers outside are brought to the nearest end. The
  // caption is the box's mode: quick_box_key and quick_box_changed compare this text.
  综合标->setText(QString::fromUtf8(kModes[qBound(1, mode, 4) - 1]));
  // The lowest y that leaves 10 pixels between the box and the hint strip. With the strip at 500
  // and the box 48 high it is 442.
  const int limit = 明细快捷框->y() - 快捷分组框->height() - 10;
  // Just under the last line.
  const int top = 快捷分组框->y() >= limit ? limit
                                            : 单据编辑框->y() + 单据编辑表->y() +
                                                  单据编辑表->row_count() * quick_row_height() + 8;
  快捷分组框->move(快捷分组框->x(), qMin(top, limit));
  快捷分组框->show();
  快捷分组框->raise();
  综合框->setFocus();
}

// The height of a line of 单据编辑表: the quick box steps down by it.
int DetailEntryWindow::quick_row_height() const {
  return 单据编辑表->row_count() > 0 ? 单据编辑表->row_height(0) : kQuickRowHeight;
}

void DetailEntryWindow::hide_quick_boxes() {
  快捷分组框->hide();
  快捷条码框->hide();
}

// Steps down by one row and stops at the same limit show_quick_box uses. With limit 442 and rows
// of 22, a box at 430 goes to 442, not 452.
void DetailEntryWindow::move_quick_box_down() {
  const int limit = 明细快捷框->y() - 快捷分组框->height() - 10;
  快捷分组框->move(快捷分组框->x(), 快捷分组框->y() >= limit ? limit : qMin(limit, 快捷分组框->y() + quick_row_height()));
}

void DetailEntryWindow::quick_box_key(int code) {
  DocumentsState& s = documents::documents;
  if (code == 39) {
    按钮1->setFocus();
    return;
  }
  // Blanks typed around the key (a space bar, the input method's full-width blank)
  // are no part of the barcode, number, name or quick code sought.
  const QString text = platform::text::trim_blanks(综合框->text());
  if (code != 13 || text.isEmpty()) return;
  // Compared at the end with the count after draw_lines, so the box moves down only when the grid
  // has grown.
  const int rows_before = 单据编辑表->row_count();
  const QString mode = 综合标->text();
  DetailMessages messages;
  if (mode == QStringLiteral("条码")) {
    const bool added = add_line_by_barcode(s, text, ask(), &messages);
    draw_lines();
    show_messages(messages);
    // Cleared even when no line was added, so that the next barcode doesn't run on from this one.
    综合框->clear();
    if (added) {
      单据编辑表->setFocus();
    } else {
      综合框->setFocus();
    }
  } else if (mode == QStringLiteral("名称") || mode == QStringLiteral("编号")) {
    const bool added = add_line_by_field(s, mode == QStringLiteral("名称") ? goods::kFieldGoodsName : goods::kFieldGoodsNumber,
                                         text, &messages);
    draw_lines();
    show_messages(messages);
    if (added) {
      单据编辑表->setFocus();
      综合框->clear();
    }
  } else if (mode == QStringLiteral("快捷") && 明细导航表->row_count() > 1) {
    // A quick code adds no line itself. The list was filled while typing, so Enter just moves to
    // its first goods, and Enter there adds it.
    明细导航表->setFocus();
    明细导航表->set_current_cell(1, 0);
    快捷分组框->hide();
    综合框->clear();
  }
  if (单据编辑表->row_count() > rows_before) move_quick_box_down();
}

void DetailEntryWindow::quick_box_changed() {
  DocumentsState& s = documents::documents;
  // Blanks around the code and full-width letters or digits (an input method left
  // on) are read as the code meant.
  const QString prefix = 综合框->text();
  // An empty box leaves the list as it is. quick_box_key depends on this: it clears the box after
  // moving into the list, and the goods found must still be there.
  if (综合标->text() != QStringLiteral("快捷") || platform::text::typed_key(prefix).isEmpty() ||
      s.detail.busy)
    return;
  list_goods_by_prefix(s, goods::kFieldQuickCode, prefix);
  draw_navigation();
}

void DetailEntryWindow::class_item_chosen() {
  const int item = 明细分类框->selected();
  if (item < 0) return;
  // A class with classes below it is only opened; goods are filtered for a class at the end of its
  // branch.
  if (!明细分类框->children(item).isEmpty()) {
    明细分类框->expand(item);
    return;
  }
  DetailMessages messages;
  filter_goods_by_class(documents::documents, core::tree_path_of_selection(明细分类框), &messages);
  draw_navigation();
  show_messages(messages);
  明细分类框->setFocus();
}

void DetailEntryWindow::find_goods_barcodes() {
  GoodsBarcodes found;
  DetailMessages messages;
  const bool hit = documents::find_goods_barcodes(documents::documents, 组合框1->currentText(), 编辑框1->text(),
                                                  &found, &messages);
  show_messages(messages);
  // On a miss the table keeps what it showed before, and the focus goes back for another try.
  if (!hit) {
    编辑框1->setFocus();
    return;
  }
  const core::MatrixShape shape = core::matrix_shape(found.row_col);
  // Goods can be found without having a barcode matrix. The table is then emptied, or the barcodes
  // of an earlier goods would seem to be theirs.
  if (found.matrix_text.isEmpty()) {
    条码表->clear_grid();
  } else {
    core::load_matrix_into_grid(条码表, found.matrix_text, QStringLiteral("商品条码"), core::kMatrixFormatBarcode,
                                u'&', u'!', shape.rows, shape.columns);
  }
  // With the focus here, Enter closes the panel and returns to the quick box, as eventFilter
  // arranges.
  条码钮1->setFocus();
}

// ---- tool bar, hot keys, saving ----------------------------------------------------

void DetailEntryWindow::detail_toolbar_clicked(int index) {
  switch (index) {
    case 0:
      remove_current_line();
      break;
    case 2:
      save_detail_lines();
      break;
    case 4:
      platform::process::open_help(QStringLiteral("澜禾软件说明书.chm"), QStringLiteral("/523.htm"));
      break;
    case 5:
      close();
      break;
    default:
      break;
  }
}

void DetailEntryWindow::detail_hotkey(int id) {
  // The keys are looked at in the order 1, 2, 3, 8, 4, 5, 6, 7.
  for (int position : {0, 1, 2, 7, 3, 4, 5, 6}) {
    // A position beyond the registered keys reads as id 0, so 0 is never taken as a match. Where
    // two positions share an id, the first in the order above wins.
    if (hot_key_ids_.value(position) != id || id == 0) continue;
    switch (position) {
      case 0:
        明细分类框->setFocus();
        break;
      case 1:
        明细导航表->setFocus();
        明细导航表->set_current_cell(1, 0);
        break;
      case 2: {
        int row = 单据编辑表->current_row();
        // Without a current line the last one is taken. In a grid with captions only that gives
        // row 0, and the current cell is left alone.
        if (row < 1) {
          单据编辑表->setFocus();
          row = 单据编辑表->row_count() - 1;
        }
        if (row >= 1) 单据编辑表->set_current_cell(row, kColour);
        break;
      }
      case 7:
        save_detail_lines();
        break;
      default:
        // Positions 3 to 6 become modes 1 to 4: position 3 opens the box for barcodes, position 6
        // for numbers.
        show_quick_box(position - 2);
        break;
    }
    return;
  }
}

// Saves without closing, so that both the save command and the question on closing can use it.
bool DetailEntryWindow::store_detail_lines() {
  // A cell still being edited ends its edit first, so its line is recalculated.
  单据编辑表->finish_edit(true);
  QString refusal;
  // A filled refusal means a cell's content stopped the save and is shown as a warning; an empty
  // one means the write itself failed.
  if (!documents::save_detail_lines(documents::documents, &refusal)) {
    platform::ui::message_box(refusal.isEmpty() ? QStringLiteral("保存失败") : refusal, QString(),
                              refusal.isEmpty() ? MessageIcon::kError : MessageIcon::kWarning);
    return false;
  }
  return true;
}

// Closes only after a successful save, so a refused or failed one leaves the lines open for
// correction.
bool DetailEntryWindow::save_detail_lines() {
  if (!store_detail_lines()) return false;
  close();
  return true;
}

bool DetailEntryWindow::may_close() {
  // The open edit is ended before the comparison, or a value still in the editor would not count
  // as unsaved.
  单据编辑表->finish_edit(true);
  if (!documents::detail_lines_unsaved(documents::documents)) return true;
  // The callback is store_detail_lines, not save_detail_lines, which would call close() again
  // while the window is already closing.
  return platform::ui::settle_pending_typing(kDetailUnsavedQuestion, QString(),
                                             [this] { return store_detail_lines(); });
}

// The lines are handed back before the redraw, so that the document window draws the new ones.
// They come from the stored lines text, which means edits the user chose not to save are dropped
// here.
void DetailEntryWindow::on_about_to_destroy() {
  hot_keys_->release_all();
  hand_back_detail_lines(documents::documents);
  if (host_.redraw_document) host_.redraw_document();
}

// ---- small key handlers --------------------------------------------------------------

bool DetailEntryWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps a key from the control; all else goes on to the base class. FocusIn
  // clears the box but is passed on, because the control still needs it.
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn && (watched == 综合框 || watched == 编辑框1)) {
    static_cast<QLineEdit*>(watched)->clear();
  } else if (type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == 综合框) {
      if (enter) {
        quick_box_key(13);
        return true;
      }
      // Right leaves the box only from the end of the text; elsewhere it moves the cursor as
      // usual.
      if (key == Qt::Key_Right && 综合框->cursorPosition() == 综合框->text().size()) {
        按钮1->setFocus();
        return true;
      }
    } else if (watched == 编辑框1 && enter) {
      find_goods_barcodes();
      return true;
    } else if (watched == 按钮1 && (enter || key == Qt::Key_Left)) {
      if (key == Qt::Key_Left) 编辑框1->clear();
      快捷条码框->show();
      快捷条码框->raise();
      编辑框1->setFocus();
      return true;
    } else if (watched == 组合框1 && key == Qt::Key_Right) {
      编辑框1->setFocus();
      return true;
    } else if (watched == 条码钮1 && enter) {
      快捷条码框->hide();
      综合框->setFocus();
      return true;
    }
  } else if (type == QEvent::KeyRelease) {
    // On release the cursor has already moved. In "123" with the cursor before the 3, pressing
    // Right takes it to the end, and the release then passes the focus to the exit button.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == 编辑框1 && key == Qt::Key_Right && 编辑框1->cursorPosition() == 编辑框1->text().size()) {
      条码钮1->setFocus();
    } else if (watched == 编辑框1 && key == Qt::Key_Left && 编辑框1->cursorPosition() == 0) {
      组合框1->setFocus();
    } else if (watched == 条码钮1 && key == Qt::Key_Left) {
      编辑框1->setFocus();
    }
  }
  return FormWindow::eventFilter(watched, event);
}

// ---- opening --------------------------------------------------------------------------

DetailEntryWindow* make_detail_entry(const DetailWindowHost& host) {
  // Returns nullptr when the document may not be opened for entry, after showing the reasons, so
  // callers must test the result. The check comes before the construction because on_created reads
  // the state it prepares.
  Notices notices;
  if (!prepare_detail_entry(documents::documents, &notices)) {
    for (const Notice& n : notices)
      platform::ui::message_box(n.text, n.title, n.question ? MessageIcon::kQuestion : MessageIcon::kWarning);
    return nullptr;
  }
  return new DetailEntryWindow(host);
}

}  // namespace documents
