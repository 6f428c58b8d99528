/*
 * Builds the goods editor window and carries clicks between its boxes and the editor state in
 * state_. Loading runs from a GoodsRecord through show_goods_record into state_ and the boxes;
 * storing runs back through read_form into save_new_goods or modify_goods, whose messages are
 * shown at the end. The chosen colours, sizes and flags live in state_, so handlers change it
 * first and then repaint with show_state. remember_shown keeps a snapshot of the filled form, and
 * settle_goods_typing compares the form with it before another goods takes its place.
 */
#include "goods/goods_editor_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <tuple>

#include "core/shared/messages.h"
#include "core/shared/tree_table.h"
#include "goods/colour_class_window.h"
#include "goods/goods_browser.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_classes.h"
#include "goods/size_class_window.h"
#include "goods/size_classes.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace goods {

using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

namespace {

// The units item is worded by its tick: unticked it says one unit, ticked several. show_ticks
// changes the text together with the tick.
const QString kUnitsCaption = QStringLiteral("只有一个计量单位");
const QString kSeveralUnitsCaption = QStringLiteral("有多个计量单位");
// Row 0 of the unit grid holds the headings, so a row count of 1 means no units, and the unit at
// index 2 of a list sits in grid row 3.
constexpr int kFirstUnitRow = 1;

// The parent widget owns the label and deletes it, so callers may ignore the returned pointer.
QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 80) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

// Replaces the entries without restoring a current row, which is why add_from_offer_list and
// remove_chosen select a row only after show_state.
void set_list(QListWidget* list, const QStringList& items) {
  list->clear();
  list->addItems(items);
}

}  // namespace

// A browser_row of 0 asks for a new goods. With another value on_created loads the goods at the
// browser's current row; the value itself does not pick the goods. The units are all created
// before the first connect, because the connections and event filters take their pointers.
GoodsEditorWindow::GoodsEditorWindow(GoodsBrowserWindow* browser, int browser_row)
    : FormWindow(kGoodsEditorTitle, QSize(706, 530), browser), browser_(browser), browser_row_(browser_row) {
  工具条1 = new platform::ui::ToolBar(this);
  工具条1->setObjectName("工具条1");
  工具条1->add_button("新建(&N)");
  // Each button its own key: a mnemonic two buttons share clicks neither.
  工具条1->add_button("保存(&S)");
  工具条1->add_button("修改(&M)");
  工具条1->add_button("删除(&D)");
  工具条1->addSeparator();
  工具条1->add_button("查找(&F)");
  工具条1->add_button("导入(&I)");
  工具条1->addSeparator();
  工具条1->add_button("退出(&C)");
  工具条1->setGeometry(0, 0, 520, 30);
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect{526, 3, 86, 24}, "上一条(&U)");
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect{614, 3, 86, 24}, "下一条(&X)");
  build_basic_area();
  build_advanced_area();

  // Units that hold state without being seen.
  分类框 = platform::ui::unit<QLineEdit>(this, "分类框", QRect{0, 0, 10, 10});
  小分类框 = platform::ui::unit<QLineEdit>(this, "小分类框", QRect{0, 0, 10, 10});
  图片路径 = platform::ui::unit<QLineEdit>(this, "图片路径", QRect{0, 0, 10, 10});
  颜色位置框 = platform::ui::unit<QListWidget>(this, "颜色位置框", QRect{0, 0, 10, 10});
  尺码位置框 = platform::ui::unit<QListWidget>(this, "尺码位置框", QRect{0, 0, 10, 10});
  // The casts give the braced list a single element type, which the differing unit classes would
  // not yield by themselves.
  for (QWidget* hidden :
       {static_cast<QWidget*>(分类框), static_cast<QWidget*>(小分类框), static_cast<QWidget*>(图片路径),
        static_cast<QWidget*>(颜色位置框), static_cast<QWidget*>(尺码位置框)}) {
    hidden->hide();
  }

  工具条1->set_handler(kNewButton, [this] { new_goods(); });
  工具条1->set_handler(kSaveButton, [this] { save_goods(); });
  工具条1->set_handler(kModifyButton, [this] { modify_goods_clicked(); });
  工具条1->set_handler(kDeleteButton, [this] { delete_goods_clicked(); });
  // Finding and importing goods are not part of this system.
  工具条1->set_without_action(kFindButton);
  工具条1->set_without_action(kImportButton);
  工具条1->set_handler(kExitButton, [this] { close(); });
  connect(按钮1, &QPushButton::clicked, this, &GoodsEditorWindow::previous_goods);
  connect(按钮2, &QPushButton::clicked, this, &GoodsEditorWindow::next_goods);
  // The caption names the mode in force. Going back to automatic also drops a number typed over a
  // stored goods' own, through set_number_box_mode.
  connect(选择框1, &QCheckBox::toggled, this, [this](bool manual) {
    选择框1->setText(manual ? "手动" : "自动");
    set_number_box_mode();
  });
  connect(停售框, &QCheckBox::toggled, this, [this] { show_stopped_colour(); });
  connect(扩展添加, &QPushButton::clicked, this, &GoodsEditorWindow::add_unit_row);
  connect(扩展删除, &QPushButton::clicked, this, &GoodsEditorWindow::delete_unit_row);
  connect(打开图片按钮, &QPushButton::clicked, this, &GoodsEditorWindow::open_picture);
  connect(表格化选择, &platform::ui::CheckList::checkChanged, this,
          [this](int index, bool) { extension_item_clicked(index); });
  connect(添加颜色按钮, &QPushButton::clicked, this, &GoodsEditorWindow::add_colour);
  connect(添加尺码按钮, &QPushButton::clicked, this, &GoodsEditorWindow::add_size);
  connect(删除颜色按钮, &QPushButton::clicked, this, &GoodsEditorWindow::remove_colour);
  connect(删除尺码按钮, &QPushButton::clicked, this, &GoodsEditorWindow::remove_size);
  connect(设置颜色按钮, &QPushButton::clicked, this, [this] { open_class_window(MatrixAxis::kColour); });
  connect(设置尺码按钮, &QPushButton::clicked, this, [this] { open_class_window(MatrixAxis::kSize); });
  connect(颜色选择表, &platform::ui::Tree::selection_changed, this,
          [this] { fill_offer_list(颜色选择表, 颜色列表, warehouse.colour_table_path); });
  connect(型号选择表, &platform::ui::Tree::selection_changed, this,
          [this] { fill_offer_list(型号选择表, 型号列表, warehouse.size_table_path); });
  // The hidden position lists run parallel to the chosen lists and hold the row or column numbers
  // of the loaded matrix, so the current row is kept on the same entry in both.
  connect(已选颜色列表, &QListWidget::currentRowChanged, this,
          [this](int row) { 颜色位置框->setCurrentRow(row); });
  connect(已选型号列表, &QListWidget::currentRowChanged, this,
          [this](int row) { 尺码位置框->setCurrentRow(row); });
  // These five boxes share the up and down keys in eventFilter; the number box is not among them.
  // The picture label is watched for its double click, for which QLabel has no signal.
  for (QLineEdit* box : {名称框, 快捷框, 条码框, 上限框, 报警下限}) box->installEventFilter(this);
  图片框1->installEventFilter(this);
}

// The coordinates here are relative to the frame, not to the window, because the frame is the
// parent of the units.
void GoodsEditorWindow::build_basic_area() {
  外形框1 = new QFrame(this);
  外形框1->setObjectName("外形框1");
  外形框1->setFrameShape(QFrame::StyledPanel);
  外形框1->setGeometry(4, 32, 698, 208);
  QWidget* f = 外形框1;
  label("基本参数", f, 8, 4);
  label("商品编号：", f, 8, 30);
  编号框 = platform::ui::unit<QLineEdit>(f, "编号框", QRect{80, 28, 150, 22});
  选择框1 = new QCheckBox("自动", f);
  选择框1->setObjectName("选择框1");
  选择框1->setGeometry(238, 28, 60, 22);
  label("商品名称：", f, 8, 58);
  名称框 = platform::ui::unit<QLineEdit>(f, "名称框", QRect{80, 56, 200, 22});
  停售框 = new QCheckBox("停售", f);
  停售框->setObjectName("停售框");
  停售框->setGeometry(286, 56, 50, 22);
  label("助记码：", f, 8, 86);
  快捷框 = platform::ui::unit<QLineEdit>(f, "快捷框", QRect{80, 84, 200, 22});
  label("条形码：", f, 8, 114);
  条码框 = platform::ui::unit<QLineEdit>(f, "条码框", QRect{80, 112, 200, 22});
  label("报警上限", f, 8, 142);
  上限框 = platform::ui::unit<QLineEdit>(f, "上限框", QRect{80, 140, 70, 22});
  platform::ui::take_whole_numbers_only(上限框, QStringLiteral("报警上限"));
  label("报警下限", f, 160, 142, 60);
  报警下限 = platform::ui::unit<QLineEdit>(f, "报警下限", QRect{220, 140, 60, 22});
  platform::ui::take_whole_numbers_only(报警下限, QStringLiteral("报警下限"));
  label("计量单位:", f, 344, 4);
  计量明细表 = new platform::ui::Grid(f);
  计量明细表->setObjectName("计量明细表");
  计量明细表->setGeometry(344, 26, 196, 140);
  扩展添加 = platform::ui::unit<QPushButton>(f, "扩展添加", QRect{344, 174, 94, 24}, "添加计量");
  扩展删除 = platform::ui::unit<QPushButton>(f, "扩展删除", QRect{446, 174, 94, 24}, "删除");
  label("图片(宽138*116)", f, 550, 4, 140);
  图片框1 = new QLabel(f);
  图片框1->setObjectName("图片框1");
  图片框1->setGeometry(550, 26, 138, 116);
  图片框1->setFrameShape(QFrame::Box);
  图片框1->setAlignment(Qt::AlignCenter);
  打开图片按钮 = platform::ui::unit<QPushButton>(f, "打开图片按钮", QRect{550, 174, 138, 24}, "打开图片");
}

void GoodsEditorWindow::build_advanced_area() {
  外形框3 = new QFrame(this);
  外形框3->setObjectName("外形框3");
  外形框3->setFrameShape(QFrame::StyledPanel);
  外形框3->setGeometry(4, 244, 698, 282);
  QWidget* f = 外形框3;
  label("高级参数", f, 8, 4);
  label("表格化设置：", f, 8, 26, 100);
  表格化选择 = new platform::ui::CheckList(f);
  表格化选择->setObjectName("表格化选择");
  表格化选择->setGeometry(8, 48, 130, 110);
  // The order must stay that of ExtensionItem: ticks and show_ticks address the items by those
  // indexes, so a swapped pair would switch the wrong matrix.
  for (const char* item : {"数量表格化", "金额表格化", "价格表格化", "只有一个计量单位", "条码表格化"}) {
    表格化选择->add_item(QString::fromUtf8(item));
  }
  label("纵向表头：", f, 146, 26);
  已选颜色列表 = platform::ui::unit<QListWidget>(f, "已选颜色列表", QRect{146, 48, 110, 194});
  删除颜色按钮 = platform::ui::unit<QPushButton>(f, "删除颜色按钮", QRect{146, 248, 110, 24}, "删除纵向");
  label("横向表头：", f, 264, 26);
  已选型号列表 = platform::ui::unit<QListWidget>(f, "已选型号列表", QRect{264, 48, 110, 194});
  删除尺码按钮 = platform::ui::unit<QPushButton>(f, "删除尺码按钮", QRect{264, 248, 110, 24}, "删除横向");

  色码选择夹 = new QTabWidget(f);
  色码选择夹->setObjectName("色码选择夹");
  色码选择夹->setGeometry(382, 6, 308, 270);
  // One page of choices for each direction of the matrix headings.
  const auto choice_page = [this](const char* tab, platform::ui::Tree*& tree, const char* tree_name,
                                  QListWidget*& list, const char* list_name, QPushButton*& add,
                                  const char* add_name, const QString& add_caption, QPushButton*& set,
                                  const char* set_name, const QString& set_caption) {
    // The page is made without a parent; addTab below hands it to the tab widget, which then owns
    // it and the units on it.
    auto* page = new QWidget;
    tree = platform::ui::unit<platform::ui::Tree>(page, tree_name, QRect{4, 4, 140, 200});
    tree->setHeaderHidden(true);
    list = platform::ui::unit<QListWidget>(page, list_name, QRect{150, 4, 148, 200});
    add = platform::ui::unit<QPushButton>(page, add_name, QRect{4, 210, 140, 24}, add_caption);
    set = platform::ui::unit<QPushButton>(page, set_name, QRect{150, 210, 148, 24}, set_caption);
    色码选择夹->addTab(page, QString::fromUtf8(tab));
  };
  // The tree, list and button members go in by reference and are set by this call, so it has to
  // run before the constructor connects them.
  choice_page("供选纵向", 颜色选择表, "颜色选择表", 颜色列表, "颜色列表", 添加颜色按钮, "添加颜色按钮",
              QStringLiteral("添加纵向"), 设置颜色按钮, "设置颜色按钮", QStringLiteral("增减纵向表头"));
  choice_page("供选横向", 型号选择表, "型号选择表", 型号列表, "型号列表", 添加尺码按钮, "添加尺码按钮",
              QStringLiteral("添加横向"), 设置尺码按钮, "设置尺码按钮", QStringLiteral("增减横向表头"));
}

// The grid is set up first, since the unit names go into its column 0 and clearing the form cuts
// it back to its heading row. The closing remember_shown also covers a load that found no goods,
// so an empty form does not count as typing.
void GoodsEditorWindow::on_created() {
  set_up_unit_grid();
  load_unit_names();
  load_class_trees();
  if (browser_row_ != 0) {
    load_goods();
  } else {
    // clear_goods_form leaves 分类框 alone, so the class set here survives it.
    分类框->setText(browser_class_path());
    clear_goods_form();
  }
  remember_shown();
}

// The chosen colours and sizes are kept apart because GoodsForm does not carry them. Call this
// after the form has been filled or stored; otherwise the values just shown would pass for the
// user's typing.
void GoodsEditorWindow::remember_shown() {
  shown_form_ = read_form();
  shown_colours_ = state_.chosen_colours;
  shown_sizes_ = state_.chosen_sizes;
}

// The cell being edited is committed first, or its text would be missing from the comparison. The
// order of colours and sizes counts too: with A and B chosen, removing A and adding it again gives
// B, A, which is a change.
bool GoodsEditorWindow::has_unsaved_typing() const {
  计量明细表->finish_edit(true);
  return read_form() != shown_form_ || state_.chosen_colours != shown_colours_ ||
         state_.chosen_sizes != shown_sizes_;
}

void GoodsEditorWindow::set_up_unit_grid() {
  platform::ui::Grid* g = 计量明细表;
  g->clear_grid();
  g->set_column_count(2);
  g->set_row_count(kFirstUnitRow);
  g->set_fixed_rows(kFirstUnitRow);
  g->set_text(0, 0, "计量单位");
  g->set_text(0, 1, "换算数值");
  // Each column gets 45 percent of the grid: at the width of 196 given in build_basic_area that is
  // 88 pixels, so the two take 176 and leave 20.
  const int width = g->width() * 45 / 100;
  g->set_column_width(0, width);
  g->set_column_width(1, width);
  g->set_column_kind(0, platform::ui::CellKind::kDropDown);
  g->set_column_kind(1, platform::ui::CellKind::kNumber);
}

// Reads the units list afresh on each call; the store routines call it again so that the drop-down
// follows changes made in the list meanwhile.
void GoodsEditorWindow::load_unit_names() {
  计量明细表->set_column_items(0, listed_unit_names(warehouse.units_table_path, warehouse.table_password));
}

// Only the classes are loaded here. The colour and size names under a class are read by
// fill_offer_list when it is selected.
void GoodsEditorWindow::load_class_trees() {
  Table colours(warehouse.colour_class_table_path, warehouse.table_password);
  core::load_category_tree(颜色选择表, colours);
  Table sizes(warehouse.size_class_table_path, warehouse.table_password);
  core::load_category_tree(型号选择表, sizes);
}

// Without a browser the row is -1, so the row checks in load_goods, previous_goods and next_goods
// return before browser_ is used.
int GoodsEditorWindow::browser_current_row() const { return browser_ ? browser_->导航表->current_row() : -1; }

// Without a browser window the class comes from the shared warehouse state.
QString GoodsEditorWindow::browser_class_path() const {
  return browser_ ? browser_->class_path() : warehouse.browser.goods_class_path;
}

// If the current row is no goods row, the form is left untouched. Otherwise it is emptied before
// reading, so a number no longer stored leaves the form of a new goods rather than the previous
// goods' values.
void GoodsEditorWindow::load_goods() {
  const int row = browser_current_row();
  if (row < GoodsBrowserWindow::kFirstGoodsRow) return;
  clear_goods_form();
  // By the number the row shows: a rebuild of the goods tables (a warehouse added
  // or deleted, the hub started again) empties the work copy the list was filled
  // from, so the row's position no longer names a goods.
  GoodsRecord record;
  if (!read_stored_goods(browser_->导航表->text(row, 0), &record)) return;
  show_goods_record(record);
}

// Fills the whole form from one record, for a goods picked in the browser as well as for one just
// modified. The closing remember_shown makes these values the ones later typing is measured
// against.
void GoodsEditorWindow::show_goods_record(const GoodsRecord& record) {
  clear_goods_form();
  分类框->setText(record.class_path);
  // 小分类 is written back on modify, so it must come in with the goods.
  小分类框->setText(record.size_class_path);
  编号框->setText(record.number);
  名称框->setText(record.name);
  快捷框->setText(record.quick_code);
  上限框->setText(QString::number(record.stock_upper));
  报警下限->setText(QString::number(record.stock_lower));
  图片路径->setText(QString::fromUtf8(record.picture));
  show_picture(图片路径->text());
  停售框->setChecked(record.stopped == kSaleStopped);
  // toggled fires only when the tick really changes, so the colour is set here as well.
  show_stopped_colour();
  // The ticks, the barcode lock, the units, the chosen lists and the number mode below are all
  // read from state_, so the record must be loaded into it before them.
  load_goods_state(&state_, record);
  show_ticks(state_.flag_texts);
  条码框->setReadOnly(state_.flags.barcode_matrix);
  // With barcodes kept per colour and size there is no single code to show, so the box stays
  // empty.
  条码框->setText(state_.flags.barcode_matrix ? QString() : record.barcode);
  // Text put aside for the goods shown before must not come back when barcodes are switched off on
  // this one.
  barcode_set_aside_.clear();
  show_units_grid(state_.working_units);
  show_state();
  set_number_box_mode();
  remember_shown();
}

// Empties the form and state_ for a goods not yet stored: is_new becomes true and loaded_number
// empty, which makes settle_goods_typing save rather than modify. 分类框 and the choice between
// automatic and manual numbering stay, so callers set the class themselves.
void GoodsEditorWindow::clear_goods_form() {
  for (QLineEdit* box : {小分类框, 编号框, 名称框, 快捷框, 上限框, 报警下限, 条码框}) box->clear();
  图片路径->clear();
  show_picture(QString());
  停售框->setChecked(false);
  颜色列表->clear();
  型号列表->clear();
  计量明细表->set_row_count(kFirstUnitRow);
  clear_goods_state(&state_);
  show_ticks(ExtensionFlags{});
  条码框->setReadOnly(false);
  barcode_set_aside_.clear();
  show_state();
  set_number_box_mode();
}

// Decides from the check box and loaded_number what the number box shows and whether it can be
// edited.
void GoodsEditorWindow::set_number_box_mode() {
  // A number is typed only by hand (手动); for a stored goods it is the new
  // number 修改 gives it, while modify and delete still find the goods by the
  // number it was loaded with.
  const bool manual = 选择框1->isChecked();
  // In automatic mode a stored goods gets its own number back: loaded as 1101 and typed over with
  // 1105, the box says 1101 again. For a new goods loaded_number is empty, so a proposed number is
  // left standing.
  if (!manual && !state_.loaded_number.isEmpty()) 编号框->setText(state_.loaded_number);
  编号框->setReadOnly(!manual);
}

void GoodsEditorWindow::show_stopped_colour() {
  QPalette palette = 停售框->palette();
  // The normal colour is taken from the application's palette, not from the box, whose own palette
  // may still hold the yellow.
  palette.setColor(QPalette::WindowText, 停售框->isChecked()
                                             ? QColor(255, 255, 0)
                                             : QApplication::palette().color(QPalette::WindowText));
  停售框->setPalette(palette);
}

// An empty path or a file that cannot be read as a picture clears the preview only; the path box
// keeps its text and is still stored.
void GoodsEditorWindow::show_picture(const QString& path) {
  const QPixmap picture(path);
  if (path.isEmpty() || picture.isNull()) {
    图片框1->clear();
    return;
  }
  // The proportions are kept within the label's 138 by 116: a picture of 400 by 200 becomes 138 by
  // 69. Smaller pictures are enlarged in the same way.
  图片框1->setPixmap(picture.scaled(图片框1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void GoodsEditorWindow::open_picture() {
  const QString path = platform::ui::open_file("打开图片", "图片文件|*.jpg;*.jpeg;*.bmp;*.png;*.gif");
  // Cancelling keeps the picture the goods has.
  if (path.isEmpty()) return;
  // Only the path is taken over here; it reaches the goods when the form is saved or modified.
  图片路径->setText(path);
  show_picture(path);
}

// --- Check list, chosen lists ---------------------------------------------------

ExtensionFlags GoodsEditorWindow::ticks() const {
  // The flags are filled by position, so these lines must follow the field order of
  // ExtensionFlags.
  return {表格化选择->is_checked(kQuantityItem), 表格化选择->is_checked(kAmountItem),
          表格化选择->is_checked(kPriceItem), 表格化选择->is_checked(kUnitsItem),
          表格化选择->is_checked(kBarcodeItem)};
}

// syncing_ is raised while the ticks are set, so that checkChanged signals caused by this code are
// not handled by extension_item_clicked as clicks of the user.
void GoodsEditorWindow::show_ticks(const ExtensionFlags& t) {
  syncing_ = true;
  表格化选择->set_checked(kQuantityItem, t.quantity_matrix);
  表格化选择->set_checked(kAmountItem, t.amount_matrix);
  表格化选择->set_checked(kPriceItem, t.price_matrix);
  表格化选择->set_checked(kUnitsItem, t.several_units);
  表格化选择->set_checked(kBarcodeItem, t.barcode_matrix);
  表格化选择->item(kUnitsItem)->setText(t.several_units ? kSeveralUnitsCaption : kUnitsCaption);
  syncing_ = false;
}

// Repaints the chosen lists and their parallel position lists from state_.
void GoodsEditorWindow::show_state() {
  auto numbers = [](const QList<int>& values) {
    QStringList texts;
    for (int v : values) texts << QString::number(v);
    return texts;
  };
  set_list(已选颜色列表, state_.chosen_colours);
  set_list(颜色位置框, numbers(state_.colour_positions));
  set_list(已选型号列表, state_.chosen_sizes);
  set_list(尺码位置框, numbers(state_.size_positions));
  // Colours and sizes can be added only while quantities are kept per colour and size. The flags
  // asked are those as they stand now, so ticking the quantity item enables the buttons before
  // anything is stored.
  添加颜色按钮->setEnabled(state_.flag_texts.quantity_matrix);
  添加尺码按钮->setEnabled(state_.flag_texts.quantity_matrix);
}

void GoodsEditorWindow::extension_item_clicked(int index) {
  if (syncing_) return;
  // apply_extension_item may change more than the clicked item, so the ticks are painted again
  // from what it hands back. Ticking amounts while quantities are off, for example, comes back
  // unticked.
  ExtensionFlags t = ticks();
  apply_extension_item(&state_, &t, index);
  show_ticks(t);
  show_state();
  if (index == kUnitsItem) {
    if (t.several_units) {
      // For a stored goods the units as loaded return, replacing the rows in the grid. A new goods
      // has none loaded and keeps its rows.
      if (!state_.is_new) show_units_grid(state_.loaded_units);
    } else {
      // Only rows with the conversion value 1 survive: 件 with 1 and 箱 with 12 leave just 件.
      set_unit_rows(keep_base_units(unit_rows()));
    }
  }
  // While barcodes are kept per colour and size the box is empty and read-only;
  // what it held (typed or as loaded) is put aside and comes back when they are
  // switched off again, also with the quantities. A tick refused (quantities not
  // per colour and size) leaves the box as it was.
  if (t.barcode_matrix && !条码框->isReadOnly()) {
    // The read-only state tells whether the text is already put aside. Without that test, ticking
    // another item while barcodes are per colour and size would overwrite it with the empty box.
    barcode_set_aside_ = 条码框->text();
    条码框->clear();
  } else if (!t.barcode_matrix && 条码框->isReadOnly()) {
    条码框->setText(barcode_set_aside_);
    barcode_set_aside_.clear();
  }
  条码框->setReadOnly(t.barcode_matrix);
}

void GoodsEditorWindow::fill_offer_list(platform::ui::Tree* tree, QListWidget* list,
                                        const QString& names_table) {
  list->clear();
  const int selected = tree->selected();
  // Names are offered only for a class without subclasses. On any other selection the list stays
  // empty and chosen_class_path keeps its last value.
  if (selected < 0 || !tree->children(selected).isEmpty()) return;
  const QString path = core::tree_item_path_slash(tree);
  // 小分类 names the size class whose sizes are offered; the colour tree has no say in it.
  if (tree == 型号选择表) state_.chosen_class_path = path;
  list->addItems(list_class_entries(names_table, warehouse.table_password, path));
  // The first name becomes current at once, so the add button has an entry to take without another
  // click.
  if (list->count() > 0) {
    list->setFocus();
    list->setCurrentRow(0);
  }
}

void GoodsEditorWindow::add_colour() { add_from_offer_list(颜色列表, MatrixAxis::kColour); }
void GoodsEditorWindow::add_size() { add_from_offer_list(型号列表, MatrixAxis::kSize); }

// Adds the current name of the offer list to the chosen colours or sizes, then moves on to the
// next name, so repeated clicks add the list one by one.
void GoodsEditorWindow::add_from_offer_list(QListWidget* offer, MatrixAxis axis) {
  if (!offer->currentItem()) return;
  QListWidget* chosen = axis == MatrixAxis::kColour ? 已选颜色列表 : 已选型号列表;
  int existing = -1;
  // `existing` stays -1 unless the name is chosen already. Its row is selected after show_state,
  // because the refill would lose the selection.
  const EditorOutcome outcome = add_matrix_parameter(&state_, offer->currentItem()->text(), axis, &existing);
  show_state();
  if (existing >= 0) chosen->setCurrentRow(existing);
  show_messages(outcome);
  if (axis == MatrixAxis::kSize && 小分类框->text() != state_.chosen_class_path) {
    // read_form takes 小分类 from this box, so the size class has to be copied out of state_ to be
    // stored with the goods.
    小分类框->setText(state_.chosen_class_path);
  }
  // With five names, adding from row 2 moves to row 3, while adding from row 4 stays there and
  // reports the end.
  if (offer->currentRow() >= offer->count() - 1) {
    platform::ui::message_box("到底了", QString(), MessageIcon::kInformation);
  } else {
    offer->setCurrentRow(offer->currentRow() + 1);
  }
}

void GoodsEditorWindow::remove_colour() { remove_chosen(已选颜色列表, MatrixAxis::kColour); }
void GoodsEditorWindow::remove_size() { remove_chosen(已选型号列表, MatrixAxis::kSize); }

void GoodsEditorWindow::remove_chosen(QListWidget* chosen, MatrixAxis axis) {
  // show_state fills the list in the order of state_, so the list row is also the index into the
  // chosen names. It is -1 when nothing is selected.
  const int index = chosen->currentRow();
  if (index < 0) return;
  const EditorOutcome outcome = remove_matrix_parameter(&state_, index, axis);
  show_state();
  // The entry that moved up into the removed one's place is the next to go.
  chosen->setCurrentRow(index < chosen->count() ? index : -1);
  show_messages(outcome);
}

// Opens the class window of the axis, or brings forward the one already open, and reloads this
// editor's tree when it closes with changes.
void GoodsEditorWindow::open_class_window(MatrixAxis axis) {
  const bool sizes = axis == MatrixAxis::kSize;
  (sizes ? warehouse.class_windows.size_window_from_goods_editor
         : warehouse.class_windows.colour_window_from_goods_editor) = true;
  // One open already (from the hub, or from here) is the one to work in.
  AxisClassWindow* window = bring_forward_class_window(sizes ? kSizeClassWindowTitle : kColourClassWindowTitle);
  const bool opened = window == nullptr;
  if (opened) {
    // The conditional needs one common type, and the two window classes do not convert to each
    // other; casting one to the base is enough.
    window = sizes ? static_cast<AxisClassWindow*>(new SizeClassWindow(this)) : new ColourClassWindow(this);
  }
  // The classes may have changed: the editor's tree follows.
  connect(window, &AxisClassWindow::closing, this, [this, axis](bool changed) {
    // The connection is made for a window that was open already too, so its changes also reach
    // this tree.
    if (!changed) return;
    platform::ui::Tree* tree = axis == MatrixAxis::kSize ? 型号选择表 : 颜色选择表;
    Table classes(
        axis == MatrixAxis::kSize ? warehouse.size_class_table_path : warehouse.colour_class_table_path,
        warehouse.table_password);
    tree->clear_items();
    core::load_category_tree(tree, classes);
  });
  // A window found open was already brought forward, so only a newly created one is opened here,
  // after its closing signal is connected.
  if (opened) window->open_non_modal(this);
}

// --- Units --------------------------------------------------------------------

void GoodsEditorWindow::show_units_grid(const QString& units_text) {
  set_unit_rows(parse_units_text(units_text));
}

// Rows are returned as they stand, blank ones included. A cell still being edited is not in them,
// so the store routines call finish_edit before read_form.
QList<UnitRow> GoodsEditorWindow::unit_rows() const {
  QList<UnitRow> rows;
  for (int r = kFirstUnitRow; r < 计量明细表->row_count(); ++r) {
    rows.append({计量明细表->text(r, 0), 计量明细表->text(r, 1)});
  }
  return rows;
}

// Cutting the grid to its heading row drops the old units first; two rows given then land in grid
// rows 1 and 2.
void GoodsEditorWindow::set_unit_rows(const QList<UnitRow>& rows) {
  计量明细表->set_row_count(kFirstUnitRow);
  for (const UnitRow& row : rows) {
    const int r = 计量明细表->append_row();
    计量明细表->set_text(r, 0, row.name);
    计量明细表->set_text(r, 1, row.value);
  }
}

void GoodsEditorWindow::add_unit_row() {
  const bool several = 表格化选择->is_checked(kUnitsItem);
  const bool has_row = 计量明细表->row_count() > kFirstUnitRow;
  if (several) {
    计量明细表->append_row();
    // The first row may still be locked from the time there was a single unit; with several units
    // its conversion value has to be editable again.
    计量明细表->set_read_only(kFirstUnitRow, 1, false);
  } else if (!has_row) {
    计量明细表->append_row();
    // With one unit its conversion value means nothing.
    计量明细表->set_read_only(kFirstUnitRow, 1, true);
  } else {
    platform::ui::message_box("如果需要增加计量单位，请在下面高级设置的表格化设置中勾选只有一个计量单位",
                              QString(), MessageIcon::kWarning);
  }
}

void GoodsEditorWindow::delete_unit_row() {
  const int row = 计量明细表->current_row();
  // The check protects the heading row and covers the case that no row is current.
  if (row >= kFirstUnitRow) 计量明细表->delete_row(row);
}

// --- Toolbar ------------------------------------------------------------------

GoodsForm GoodsEditorWindow::read_form() const {
  // Copies the boxes unchecked; save_new_goods and modify_goods do the checking. The class code,
  // time and record keep their defaults here, and store_new_goods fills them in.
  GoodsForm f;
  f.class_path = 分类框->text();
  f.size_class_path = 小分类框->text();
  f.number = 编号框->text();
  f.name = 名称框->text();
  f.quick_code = 快捷框->text();
  f.stock_upper = 上限框->text();
  f.stock_lower = 报警下限->text();
  f.barcode = 条码框->text();
  f.picture_path = 图片路径->text();
  f.stopped = 停售框->isChecked();
  f.units = unit_rows();
  f.ticks = ticks();
  return f;
}

// Shows the messages one after another, for a refusal and a success alike, and passes on whether
// the work was done.
bool GoodsEditorWindow::show_messages(const EditorOutcome& outcome) {
  for (const EditorMessage& message : outcome.messages)
    platform::ui::message_box(message.text, QString(), message.icon);
  return outcome.ok;
}

void GoodsEditorWindow::new_goods() {
  // The empty form leaves the goods shown as 下一条 does: typing is asked about first.
  if (!settle_goods_typing()) return;
  clear_goods_form();
  // In automatic mode the number is the class code followed by 101 plus the listed goods: class 01
  // with 4 goods gives 01105, or a later number if that exists. When no number is found the box
  // stays empty and the reason is shown.
  if (!选择框1->isChecked()) {
    QString message;
    编号框->setText(next_goods_number(browser_ ? browser_->class_code() : warehouse.browser.class_code,
                                      browser_ ? browser_->goods_row_count() : 0, &message));
    if (!message.isEmpty()) platform::ui::message_box(message);
  }
  // The new goods joins the list the browser shows, where its row is added and
  // whose class code its number carries, even when another class was picked
  // there since the goods shown was loaded.
  if (分类框->text().isEmpty() || !browser_class_path().isEmpty()) 分类框->setText(browser_class_path());
  // The proposed number and the class belong to the snapshot, so leaving the untouched new form
  // raises no question.
  remember_shown();
}

// Returns true when the form may be replaced; on false the caller must leave it as it is.
bool GoodsEditorWindow::settle_goods_typing() {
  if (!has_unsaved_typing()) return true;
  return platform::ui::settle_pending_typing(kEditorTypingQuestion, QString(), [this] {
    // An empty loaded_number means the goods was never stored, so it is appended; otherwise the
    // stored goods is modified. A refusal, or Cancel in the confirmation of store_goods_changes,
    // returns false.
    return state_.loaded_number.isEmpty() ? store_new_goods() : store_goods_changes();
  });
}

// The result matters only to settle_goods_typing; the user has already seen the messages.
void GoodsEditorWindow::save_goods() { std::ignore = store_new_goods(); }

bool GoodsEditorWindow::store_new_goods() {
  // The toolbar takes no focus: a unit still being chosen or typed would be lost.
  计量明细表->finish_edit(true);
  分类框->setFocus();
  GoodsRecord saved;
  GoodsForm form = read_form();
  // The class the browser chose is taken by its code: renamed or moved since, the
  // goods goes under its path of now.
  if (!form.class_path.isEmpty() && form.class_path == browser_class_path()) {
    // The code belongs to the browser's current class and takes precedence over the path. It is
    // therefore sent only while the form shows that same class, or the goods would be filed under
    // a class picked there later.
    form.class_code = browser_ ? browser_->class_code() : warehouse.browser.class_code;
    form.class_chosen_at = browser_ ? browser_->class_chosen_at() : warehouse.browser.class_chosen_at;
    form.class_record = browser_ ? browser_->class_record() : warehouse.browser.class_record;
  }
  const EditorOutcome outcome = save_new_goods(&state_, form, &saved);
  // Chosen again, a unit renamed in the units list since is offered by its name of now.
  load_unit_names();
  // The class and number are taken back as stored, since they may differ from what was typed.
  // After a refusal the boxes and the snapshot stay, so the entries can be corrected and still
  // count as unsaved.
  if (outcome.ok) {
    分类框->setText(saved.class_path);
    编号框->setText(saved.number);
    if (browser_) browser_->append_goods_row(saved);
    show_state();
    set_number_box_mode();
    remember_shown();
  }
  show_messages(outcome);
  return outcome.ok;
}

void GoodsEditorWindow::modify_goods_clicked() { std::ignore = store_goods_changes(); }

// Asks for confirmation before anything is read or written; Cancel reports false, so a pending
// change of goods does not go on.
bool GoodsEditorWindow::store_goods_changes() {
  if (platform::ui::message_box("即将修改商品，原商品将被替换，请确认操作！", QString(),
                                MessageIcon::kQuestion, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return false;
  }
  计量明细表->finish_edit(true);
  分类框->setFocus();
  // Both are taken before modify_goods, which receives state_ to change, because the browser still
  // lists the goods under its old number and name.
  const QString previous = state_.loaded_number;
  const QString previous_name = state_.loaded_record.name;
  GoodsRecord saved;
  const EditorOutcome outcome =
      modify_goods(&state_, read_form(), browser_ && browser_->goods_row_count() > 0, &saved);
  load_unit_names();
  if (outcome.ok) {
    // The row of the goods as loaded; a row listed since that shows another goods
    // under its old number (the goods renumbered elsewhere) keeps showing that one.
    const int row = browser_ ? browser_->row_of_goods(previous) : -1;
    // For a goods renumbered from 1101 to 1105, the row listed as 1101 is repainted only if its
    // name column still holds the loaded name. With the number unchanged the name is not compared.
    if (row >= 0 && (saved.number == previous || browser_->导航表->text(row, 1) == previous_name))
      browser_->show_goods_row(row, saved);
    // The goods as stored now, others' changes kept beside the user's: the next
    // modify counts from it.
    show_goods_record(saved);
  }
  show_messages(outcome);
  return outcome.ok;
}

// The refusals and both questions come before delete_goods_records, so leaving at any of them
// changes nothing.
void GoodsEditorWindow::delete_goods_clicked() {
  // The number as loaded is used, not the box, which may hold a new number typed for a modify.
  const QString number = state_.loaded_number;
  if (number.isEmpty()) {
    platform::ui::message_box("没有选择删除对象", QString(), MessageIcon::kQuestion);
    return;
  }
  if (platform::ui::message_box("即将删除" + 名称框->text() + "，请确认操作。", QString(),
                                MessageIcon::kQuestion, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  // The goods the form shows, by its record, as 修改 finds it: never another goods
  // that took its number or its number and name since.
  GoodsRecord stored;
  qint64 record = 0;
  if (const QString refusal = loaded_goods_delete_refusal(state_, &stored, &record); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    return;
  }
  // The quantity is that of the record just read, so stock posted since the goods was loaded
  // counts. A grand total of zero skips this second question.
  if (!platform::text::is_zero(matrix_grand_total(stored.total_quantity)) &&
      platform::ui::message_box("发现该条商品有数量，如果一定要删除，请按确认，否则按取消", QString(),
                                MessageIcon::kNone, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  // A goods a kept document names stays: the document would resume without it.
  if (const QString refusal = goods_delete_refusal_of(class_tables(), number); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  // The record is passed along with the number and is removed only while it still holds that
  // number, so a renumbering while the questions were open makes the delete fail.
  if (!delete_goods_records(number, record)) {
    platform::ui::message_box(core::kDeleteFailed, QString(), MessageIcon::kError);
    return;
  }
  // The row is -1 when the browser does not list the goods; show_after_delete then leaves the
  // browser's current row alone.
  const int row = browser_ ? browser_->row_of_goods(number) : -1;
  if (row >= 0) browser_->remove_goods_row(row);
  show_after_delete(row);
  platform::ui::message_box(kDeleteDoneMessage, QString(), MessageIcon::kInformation);
}

void GoodsEditorWindow::show_after_delete(int removed_row) {
  if (browser_ && removed_row >= GoodsBrowserWindow::kFirstGoodsRow) {
    platform::ui::Grid* grid = browser_->导航表;
    // The row that moved up takes the removed one's place. With 6 rows left, removing row 3
    // selects row 3 again, while removing row 6, the last, falls back to 5.
    const int next = std::min(removed_row, grid->row_count() - 1);
    if (next >= GoodsBrowserWindow::kFirstGoodsRow) {
      grid->set_current_cell(next, 0);
      browser_row_ = next;
    } else {
      // 0 stands for no goods, as in the constructor.
      browser_row_ = 0;
    }
  }
  if (browser_current_row() >= GoodsBrowserWindow::kFirstGoodsRow) {
    load_goods();
  } else {
    // The list is empty now: the form waits for a new goods of the class.
    clear_goods_form();
    分类框->setText(browser_class_path());
    remember_shown();
  }
}

void GoodsEditorWindow::previous_goods() {
  const int row = browser_current_row();
  // The end of the list is tested before the question about typing, so a click that leads nowhere
  // does not ask to save.
  if (row <= GoodsBrowserWindow::kFirstGoodsRow) {
    platform::ui::message_box("到顶了", QString(), MessageIcon::kInformation);
    return;
  }
  if (!settle_goods_typing()) return;
  // The column stays where it was; the lower bound of 0 covers a grid without a current column.
  browser_->导航表->set_current_cell(row - 1, std::max(0, browser_->导航表->current_column()));
  load_goods();
}

void GoodsEditorWindow::next_goods() {
  const int row = browser_current_row();
  const int last = browser_ ? browser_->导航表->row_count() - 1 : -1;
  if (row >= last || last < GoodsBrowserWindow::kFirstGoodsRow) {
    platform::ui::message_box("到底了", QString(), MessageIcon::kInformation);
    return;
  }
  if (!settle_goods_typing()) return;
  // With no current row, -1 + 1 would give row 0, so the target is held at kFirstGoodsRow or
  // later.
  const int next = std::max(row + 1, static_cast<int>(GoodsBrowserWindow::kFirstGoodsRow));
  browser_->导航表->set_current_cell(next, std::max(0, browser_->导航表->current_column()));
  load_goods();
}

// Handles the double click on the picture and the up and down keys of the five boxes; everything
// else goes on to FormWindow.
bool GoodsEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 图片框1 && event->type() == QEvent::MouseButtonDblClick) {
    open_picture();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      const QList<QLineEdit*> ring{名称框, 快捷框, 条码框, 上限框, 报警下限};
      // The cast pointer is only compared, not used, so a watched object outside the ring simply
      // gives -1.
      const int at = static_cast<int>(ring.indexOf(static_cast<QLineEdit*>(watched)));
      if (at >= 0) {
        // Moving up is written as size minus 1 steps forward, which avoids a negative remainder:
        // from box 0, (0 + 4) % 5 is 4, the last box, and down from 4 gives 0.
        const int step = key == Qt::Key_Down ? 1 : static_cast<int>(ring.size()) - 1;
        ring[(at + step) % ring.size()]->setFocus();
        return true;
      }
    }
  }
  return FormWindow::eventFilter(watched, event);
}

}  // namespace goods
