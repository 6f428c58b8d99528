#include "goods/goods_browser_window.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <tuple>

#include "core/shared/grid_print.h"
#include "core/shared/messages.h"
#include "core/shared/tree_table.h"
#include "goods/goods_browser.h"
#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/goods_editor_window.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/numbers.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"

namespace goods {

using platform::db::Table;
using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::Tree;

namespace {

constexpr int kColumnCount = 11;
// Column widths as parts of the grid width; column 3 (barcode) stays hidden.
constexpr double kColumnShares[kColumnCount] = {0.17,  0.20,  0.10, 0,    0.055, 0.055,
                                                0.055, 0.055, 0.08, 0.15, 0.06};
constexpr int kCheckColumns[] = {4, 5, 6, 7, 10};
constexpr int kTreeWidth = 200;
constexpr int kFrameTop = 26;
constexpr int kFrameHeight = 40;
constexpr int kTreeTop = kFrameTop + kFrameHeight + 26;

const QString kPromptTitle = QStringLiteral("提示");

// Restores the cursor however the class selection ends.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

GoodsBrowserWindow::GoodsBrowserWindow(QWidget* parent)
    : FormWindow(kGoodsBrowserTitle, QSize(800, 600), parent) {
  菜单栏 = new QMenuBar(this);
  菜单栏->setObjectName("菜单栏");
  文本编辑 = 菜单栏->addMenu("文本编辑");
  文本编辑->setObjectName("文本编辑");
  添加商品 = 文本编辑->addAction("添加商品");
  添加商品->setObjectName("添加商品");
  删除商品 = 文本编辑->addAction("删除商品");
  删除商品->setObjectName("删除商品");
  打印 = 菜单栏->addMenu("打印");
  打印->setObjectName("打印");
  表格打印 = 打印->addAction("表格打印");
  表格打印->setObjectName("表格打印");

  外形框3 = new QFrame(this);
  外形框3->setObjectName("外形框3");
  外形框3->setFrameShape(QFrame::StyledPanel);
  分类编号标签 = new QLabel(外形框3);
  分类编号标签->setObjectName("分类编号标签");
  分类编号标签->setGeometry(8, 10, 200, 20);
  工具条1 = new platform::ui::ToolBar(外形框3);
  工具条1->setObjectName("工具条1");
  工具条1->add_button("增减商品");
  工具条1->button(0)->setToolTip("打开商品属性窗口增减修改商品");
  工具条1->add_button("调整分类");
  工具条1->button(1)->setToolTip("将已经保存的分类条目进行调整");
  工具条1->add_button("打印表格");
  工具条1->adjustSize();

  分类提示标签 = new QLabel("↓↓按指定分类打开", this);
  分类提示标签->setObjectName("分类提示标签");
  属性分类框 = new Tree(this);
  属性分类框->setObjectName("属性分类框");
  导航表 = new Grid(this);
  导航表->setObjectName("导航表");

  platform::ui::on_triggered(添加商品, this, [this] { open_goods_editor_from_browser(); });
  platform::ui::on_triggered(删除商品, this, [this] { delete_goods_from_browser(); });
  platform::ui::on_triggered(表格打印, this, [this] { print_goods_list(); });
  工具条1->set_handler(0, [this] { open_goods_editor_from_browser(); });
  // Classes are rearranged in the class window, not here.
  工具条1->set_without_action(1);
  工具条1->set_handler(2, [this] { print_goods_list(); });
  connect(属性分类框, &Tree::selection_changed, this, &GoodsBrowserWindow::select_goods_class);
  connect(导航表, &Grid::double_clicked, this, [this](int row, int) {
    if (row >= kFirstGoodsRow) open_goods_editor_from_browser();
  });
}

GoodsBrowserWindow::~GoodsBrowserWindow() = default;

GoodsEditorWindow* GoodsBrowserWindow::editor() const { return editor_; }

void GoodsBrowserWindow::on_created() {
  // Nothing is selected yet: no class, no list, no print title from the last opening.
  warehouse.browser = GoodsBrowserState();
  maximise();
  load_class_tree();
  set_help(platform::files::program_dir() + QStringLiteral("\\软件说明\\仓库说明.hlp"), QStringLiteral("3"));
  set_up_grid();
  complete_goods_barcodes();
}

void GoodsBrowserWindow::load_class_tree() {
  {
    Table classes(warehouse.class_table_path, warehouse.table_password);
    core::load_category_tree(属性分类框, classes);
  }
  // Read afresh: the lists are the tree's of now, item by item.
  tree_codes_.clear();
  tree_records_.clear();
  std::ignore = read_class_items(warehouse.class_table_path, warehouse.table_password, &tree_codes_, &tree_records_);
  tree_read_at_ = class_code_history().now();
  属性分类框->select(-1);
}

void GoodsBrowserWindow::set_up_grid() {
  Grid* g = 导航表;
  g->clear_grid();
  g->set_column_count(kColumnCount);
  g->set_row_count(kFirstGoodsRow);
  g->set_fixed_rows(kFirstGoodsRow);
  g->set_editable(false);
  const char* top[kColumnCount] = {"商品编号", "商品名称", "助记码",   "条码", "表格化情况", "",
                                   "",         "",         "计量单位", "",     "停售"};
  const char* second[kColumnCount] = {"", "", "", "", "数量", "金额", "价格", "条码", "基本", "全部", ""};
  for (int c = 0; c < kColumnCount; ++c) {
    g->set_text(0, c, QString::fromUtf8(top[c]));
    g->set_text(1, c, QString::fromUtf8(second[c]));
  }
  for (int c : {0, 1, 2, 3, 10}) g->merge(0, c, 1, c);
  g->merge(0, 4, 0, 7);
  g->merge(0, 8, 0, 9);
  g->set_range_alignment(0, 0, 1, kColumnCount - 1, platform::ui::kAlignCentre);
  set_column_widths();
}

void GoodsBrowserWindow::set_column_widths() {
  const int width = 导航表->width();
  for (int c = 0; c < kColumnCount; ++c)
    导航表->set_column_width(c, static_cast<int>(width * kColumnShares[c]));
}

void GoodsBrowserWindow::on_size_changed() {
  const int w = width();
  const int h = height();
  菜单栏->setGeometry(0, 0, w, kFrameTop - 2);
  外形框3->setGeometry(8, kFrameTop, w - 16, kFrameHeight);
  工具条1->move(外形框3->width() - 工具条1->width() - 8, (kFrameHeight - 工具条1->height()) / 2);
  分类提示标签->setGeometry(8, kTreeTop - 22, kTreeWidth, 20);
  属性分类框->setGeometry(8, kTreeTop, kTreeWidth, h - kTreeTop - 8);
  导航表->setGeometry(kTreeWidth + 12, kTreeTop, w - kTreeWidth - 20, h - kTreeTop - 8);
  set_column_widths();
}

void GoodsBrowserWindow::select_goods_class(int index, int cause) {
  if (cause == platform::ui::kByKeyboard || index < 0) return;
  WaitCursor wait;
  if (!属性分类框->children(index).isEmpty()) {
    属性分类框->expand(index);
    return;
  }
  // The class clicked, by the code it had when the tree was read: renamed or moved
  // in the class window since, it is listed and given goods under its path of now;
  // the module's code list may have other classes at that place by now. Deleted
  // since, its code may have gone to a class added after it: not the one clicked.
  const QString code = tree_codes_.value(index);
  const std::optional<QString> path = chosen_class_path_now(warehouse.class_table_path, warehouse.table_password,
                                                            code, core::tree_item_path(属性分类框), tree_read_at_,
                                                            tree_records_.value(index));
  if (!path) {
    platform::ui::message_box(kBrowserClassGoneMessage.arg(core::tree_item_path(属性分类框)), QString(),
                              MessageIcon::kWarning);
    // The tree is read again once the click is over: it is the tree that signals.
    QTimer::singleShot(0, this, [this] { load_class_tree(); });
    return;
  }
  class_path_ = *path;
  class_code_ = code;
  class_chosen_at_ = class_code_history().now();
  class_record_ = tree_records_.value(index);
  warehouse.browser.goods_class_path = class_path_;
  warehouse.browser.class_code = class_code_;
  warehouse.browser.class_chosen_at = class_chosen_at_;
  warehouse.browser.class_record = class_record_;
  分类编号标签->setText(class_code_);
  if (!fill_goods_work_copy(class_path_)) return;
  fill_goods_browser();
  print_title_ = kBrowserPrintTitlePrefix + class_path_.section(kGoodsPathSeparator, -1);
  warehouse.browser.browser_print_title = print_title_;
}

void GoodsBrowserWindow::fill_goods_browser() {
  导航表->begin_update();
  导航表->set_row_count(kFirstGoodsRow);
  warehouse.browser.browser_units.clear();
  warehouse.browser.browser_expansion_flags.clear();
  listed_.clear();
  walk_goods_work_copy(
      [this](const GoodsRecord& record) {
        // Kept in the grid's row store: a listing of every goods makes too many
        // cells for an item each.
        导航表->append_stored_row();
        warehouse.browser.browser_units << record.units;
        warehouse.browser.browser_expansion_flags << record.extension_flags;
        listed_ << ListedGoods{0, record.number, record.name};
        show_goods_row(导航表->row_count() - 1, record);
      },
      GoodsRead::kListFields);
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &listed_);
  导航表->end_update();
}

int GoodsBrowserWindow::goods_row_count() const { return 导航表->row_count() - kFirstGoodsRow; }

void GoodsBrowserWindow::show_goods_row(int row, const GoodsRecord& record) {
  const GoodsBrowserRow cells = browser_row_of(record);
  Grid* g = 导航表;
  // A new row's empty cells need no item: a listing of every goods makes fewer.
  auto show = [g, row](int column, const QString& text) {
    if (!text.isEmpty() || !g->text(row, column).isEmpty()) g->set_text(row, column, text);
  };
  show(0, cells.number);
  show(1, cells.name);
  show(2, cells.quick_code);
  const bool ticks[] = {cells.quantity_matrix, cells.amount_matrix, cells.price_matrix, cells.barcode_matrix,
                        cells.stopped};
  for (int i = 0; i < 5; ++i) g->set_check_cell(row, kCheckColumns[i], ticks[i]);
  show(8, cells.base_unit);
  show(9, cells.unit_names);
  const int k = row - kFirstGoodsRow;
  if (k >= 0 && k < warehouse.browser.browser_units.size()) {
    warehouse.browser.browser_units[k] = record.units;
    warehouse.browser.browser_expansion_flags[k] = record.extension_flags;
  }
  // The row shows the goods it listed as saved (by the editor), under its number
  // and name of now; its record stays.
  if (k >= 0 && k < listed_.size()) {
    listed_[k].number = record.number;
    listed_[k].name = record.name;
  }
}

void GoodsBrowserWindow::append_goods_row(const GoodsRecord& record) {
  const int row = 导航表->append_row();
  warehouse.browser.browser_units << record.units;
  warehouse.browser.browser_expansion_flags << record.extension_flags;
  QList<ListedGoods> added{{0, record.number, record.name}};
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &added);
  listed_ << added;
  show_goods_row(row, record);
  导航表->set_current_cell(row, 0);
}

int GoodsBrowserWindow::row_of_goods(const QString& number) const {
  for (int row = kFirstGoodsRow; row < 导航表->row_count(); ++row) {
    if (导航表->text(row, 0) == number) return row;
  }
  return -1;
}

void GoodsBrowserWindow::remove_goods_row(int row) {
  if (row < kFirstGoodsRow || row >= 导航表->row_count()) return;
  const int k = row - kFirstGoodsRow;
  if (k < warehouse.browser.browser_units.size()) warehouse.browser.browser_units.removeAt(k);
  if (k < warehouse.browser.browser_expansion_flags.size()) warehouse.browser.browser_expansion_flags.removeAt(k);
  if (k < listed_.size()) listed_.removeAt(k);
  导航表->delete_row(row);
}

void GoodsBrowserWindow::open_goods_editor_from_browser() {
  const int selected = 属性分类框->selected();
  if (selected < 0) {
    platform::ui::message_box("必须选择一个最小层级分类", QString(), MessageIcon::kQuestion);
    return;
  }
  if (!属性分类框->children(selected).isEmpty()) {
    platform::ui::message_box("要选择商品分类的最小层级", QString(), MessageIcon::kQuestion);
    return;
  }
  // One editor at a time: it shows the row the browser hands it. Typing not yet
  // saved there is not dropped without a word.
  if (editor_ && !editor_->settle_goods_typing()) {
    editor_->raise();
    editor_->activateWindow();
    return;
  }
  int row = 0;
  if (goods_row_count() > 0) {
    if (导航表->current_row() < kFirstGoodsRow) 导航表->set_current_cell(kFirstGoodsRow, 0);
    row = 导航表->current_row();
  }
  if (editor_) editor_->force_close();
  editor_ = new GoodsEditorWindow(this, row);
  editor_->open_non_modal(this);
}

void GoodsBrowserWindow::delete_goods_from_browser() {
  if (check_warehouse_right(QStringLiteral("数量修改")) != 1) {
    platform::ui::message_box(kNoRightMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  const int row = 导航表->current_row();
  if (row < kFirstGoodsRow) {
    platform::ui::message_box("请在表格中选择删除的行", kPromptTitle, MessageIcon::kQuestion);
    return;
  }
  const QString number = 导航表->text(row, 0);
  if (platform::ui::message_box("即将删除编号为" + number + "的商品，继续按确认", kPromptTitle,
                                MessageIcon::kWarning, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  // The goods the row listed, by its record: deleted since (and perhaps another
  // added under the same number and name, which takes a record of its own), the
  // row goes; renumbered or renamed since, it is not the goods the user confirmed.
  // The stock is read as it stands now, not as it stood when the list was filled.
  const ListedGoods listed = listed_.value(row - kFirstGoodsRow, ListedGoods{0, number, 导航表->text(row, 1)});
  const std::optional<ListedGoods> now =
      listed_goods_now(warehouse.goods_table_path, warehouse.table_password, listed);
  GoodsRecord record;
  if (!now || !read_stored_goods(now->number, &record)) {
    remove_goods_row(row);
    platform::ui::message_box(kListedGoodsGoneMessage.arg(listed.name, listed.number), kPromptTitle,
                              MessageIcon::kWarning);
    return;
  }
  if (now->number != listed.number || now->name != listed.name) {
    platform::ui::message_box(kBrowserGoodsChangedMessage.arg(number), kPromptTitle, MessageIcon::kWarning);
    return;
  }
  if (!platform::text::is_zero(matrix_grand_total(record.total_amount))) {
    platform::ui::message_box("发现有库存金额数据，库存金额为0才能删除", kPromptTitle,
                              MessageIcon::kQuestion);
    return;
  }
  // The goods leaves the catalogue, not just this list: the editor's delete.
  if (!platform::text::is_zero(matrix_grand_total(record.total_quantity)) &&
      platform::ui::message_box("发现该条商品有数量，如果一定要删除，请按确认，否则按取消", QString(),
                                MessageIcon::kNone, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  if (const QString refusal = goods_delete_refusal_of(class_tables(), record.number); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (!delete_goods_records(record.number, now->record)) {
    platform::ui::message_box(core::kDeleteFailed, QString(), MessageIcon::kError);
    return;
  }
  remove_goods_row(row);
  // An editor still showing the goods moves on, so that it cannot act on it.
  if (editor_ && editor_->state().loaded_number == record.number) editor_->show_after_delete(row);
}

void GoodsBrowserWindow::print_goods_list() {
  core::print_grid_with_title(导航表, print_title_);
}

}  // namespace goods
