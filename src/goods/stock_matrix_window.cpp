#include "goods/stock_matrix_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <tuple>

#include "core/shared/matrix_grid.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/stock_print_window.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace goods {

using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

// A box with a caption before it and a unit label after it.
QWidget* boxed(QLineEdit* edit, QLabel* unit, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit, 1);
  if (unit) row->addWidget(unit);
  return w;
}

}  // namespace

StockMatrixWindow::StockMatrixWindow(StockOverviewWindow* overview)
    : FormWindow(kStockMatrixTitle, QSize(960, 680), overview), overview_(overview) {
  菜单条 = new QMenuBar(this);
  菜单条->setObjectName(QStringLiteral("菜单条"));
  QMenu* operations = 菜单条->addMenu(QStringLiteral("操作"));
  // Colours and sizes are added and removed in the goods editor: these stay
  // without action here.
  for (const char* idle : {"添加颜色", "添加型号", "删除颜色", "删除型号"})
    platform::ui::leave_without_action(operations->addAction(QString::fromUtf8(idle)));
  保存数据 = operations->addAction(QStringLiteral("保存数据"));
  QMenu* paging = 菜单条->addMenu(QStringLiteral("翻动"));
  QAction* up = paging->addAction(QStringLiteral("上"));
  QAction* down = paging->addAction(QStringLiteral("下"));

  欢迎图片框 = platform::ui::unit<QLabel>(this, "欢迎图片框", QRect(), kStockMatrixTitle);
  QFont banner_font = 欢迎图片框->font();
  banner_font.setPointSize(14);
  banner_font.setBold(true);
  欢迎图片框->setFont(banner_font);
  工具条2 = new QToolBar(this);
  工具条2->setObjectName(QStringLiteral("工具条2"));
  工具条2->setToolButtonStyle(Qt::ToolButtonTextOnly);
  保存按钮 = 工具条2->addAction(QStringLiteral("保存(&S)"));
  工具条2->addSeparator();
  打印按钮 = 工具条2->addAction(QStringLiteral("打印"));
  工具条2->addSeparator();
  查找按钮 = 工具条2->addAction(QStringLiteral("查找(&F)"));
  platform::ui::leave_without_action(查找按钮);
  工具条2->addSeparator();
  上一条按钮 = 工具条2->addAction(QStringLiteral("上一条(&U)"));
  工具条2->addSeparator();
  下一条按钮 = 工具条2->addAction(QStringLiteral("下一条(&D)"));
  auto* banner = new QHBoxLayout;
  banner->addWidget(欢迎图片框, 1);
  banner->addWidget(工具条2);

  // Upper tab: this warehouse's matrices, each over the label shown when the
  // goods keeps that figure as one value.
  夹1标题 = platform::ui::unit<QLabel>(this, "夹1标题", QRect(), QStringLiteral("编辑库存数量"));
  数量金额选择夹 = new QTabWidget(this);
  数量金额选择夹->setObjectName(QStringLiteral("数量金额选择夹"));
  数量金额选择夹->addTab(grid_page(&数量编辑表, "数量编辑表", &数量标签, "数量标签",
                                   QStringLiteral("数量表格化已关闭"), &quantity_stack_),
                         QStringLiteral("设置商品库存数量"));
  数量金额选择夹->addTab(grid_page(&金额编辑表, "金额编辑表", &金额标签, "金额标签",
                                   QStringLiteral("金额表格化已关闭"), &amount_stack_),
                         QStringLiteral("设置商品库存金额"));
  数量金额选择夹->addTab(grid_page(&价格编辑表, "价格编辑表", &单价标签, "单价标签",
                                   QStringLiteral("价格表格化已关闭"), &price_stack_),
                         QStringLiteral("设置标签价格"));
  数量金额选择夹->addTab(grid_page(&条码编辑表, "条码编辑表", &条码标签, "条码标签",
                                   QStringLiteral("条码表格化已关闭"), &barcode_stack_),
                         QStringLiteral("设置商品条码"));

  // Lower tab: the totals over all warehouses and the unit prices, to browse.
  夹2标题 = platform::ui::unit<QLabel>(this, "夹2标题", QRect(), QStringLiteral("浏览库存总量"));
  价格选择夹 = new QTabWidget(this);
  价格选择夹->setObjectName(QStringLiteral("价格选择夹"));
  struct Browse {
    Grid** grid;
    const char* name;
    const char* page;
  };
  for (const Browse& b : {Browse{&总数量编辑表, "总数量编辑表", "浏览总库数量"},
                          Browse{&总金额编辑表, "总金额编辑表", "浏览总库金额"},
                          Browse{&成本编辑表, "成本编辑表", "浏览库存单价"}}) {
    *b.grid = new Grid(this);
    (*b.grid)->setObjectName(QString::fromUtf8(b.name));
    (*b.grid)->set_editable(false);
    价格选择夹->addTab(*b.grid, QString::fromUtf8(b.page));
  }

  // Information panel.
  显示图框 = new QFrame(this);
  显示图框->setObjectName(QStringLiteral("显示图框"));
  显示图框->setFrameShape(QFrame::StyledPanel);
  显示移动框 = new QFrame(显示图框);
  显示移动框->setObjectName(QStringLiteral("显示移动框"));
  商品名称框 = platform::ui::unit<QLineEdit>(显示移动框, "商品名称框", QRect());
  商品编号框 = platform::ui::unit<QLineEdit>(显示移动框, "商品编号框", QRect());
  商品名称框->setReadOnly(true);
  // The goods is the one loaded; saving finds it by this number.
  商品编号框->setReadOnly(true);
  对应仓库 = new QListWidget(显示移动框);
  对应仓库->setObjectName(QStringLiteral("对应仓库"));
  数量编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "数量编辑框", QRect());
  总数量编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "总数量编辑框", QRect());
  金额编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "金额编辑框", QRect());
  总金额编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "总金额编辑框", QRect());
  单价编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "单价编辑框", QRect());
  条码编辑框 = platform::ui::unit<QLineEdit>(显示移动框, "条码编辑框", QRect());
  // The single values are stored as typed: only numbers are let in.
  platform::ui::take_numbers_only(数量编辑框);
  platform::ui::take_money_only(金额编辑框, QStringLiteral("本库金额"));
  platform::ui::take_money_only(单价编辑框, QStringLiteral("综合单价"), platform::text::MoneySign::kNotNegative);
  标签100 = platform::ui::unit<QLabel>(显示移动框, "标签100", QRect());
  标签111 = platform::ui::unit<QLabel>(显示移动框, "标签111", QRect());
  标签112 = platform::ui::unit<QLabel>(显示移动框, "标签112", QRect());
  标签113 = platform::ui::unit<QLabel>(显示移动框, "标签113", QRect());
  标签114 = platform::ui::unit<QLabel>(显示移动框, "标签114", QRect());
  auto* form = new QFormLayout(显示移动框);
  form->addRow(QStringLiteral("商品名称："), 商品名称框);
  form->addRow(QStringLiteral("商品编号："), 商品编号框);
  form->addRow(QStringLiteral("本库数量："), boxed(数量编辑框, 标签100, 显示移动框));
  form->addRow(QStringLiteral("数量合计： "), boxed(总数量编辑框, 标签111, 显示移动框));
  form->addRow(QStringLiteral("本库金额： "), boxed(金额编辑框, 标签112, 显示移动框));
  form->addRow(QStringLiteral("金额合计： "), boxed(总金额编辑框, 标签113, 显示移动框));
  form->addRow(QStringLiteral("综合单价： "), boxed(单价编辑框, 标签114, 显示移动框));
  form->addRow(QStringLiteral("条码："), 条码编辑框);
  form->addRow(new QLabel(QStringLiteral("更换仓库"), 显示移动框));
  form->addRow(对应仓库);
  auto* panel = new QVBoxLayout(显示图框);
  panel->setContentsMargins(4, 4, 4, 4);
  panel->addWidget(显示移动框);

  计量图片框 = new QFrame(this);
  计量图片框->setObjectName(QStringLiteral("计量图片框"));
  计量图片框->setFrameShape(QFrame::StyledPanel);
  标签2 = platform::ui::unit<QLabel>(计量图片框, "标签2", QRect());
  auto* unit_row = new QHBoxLayout(计量图片框);
  unit_row->addWidget(new QLabel(QStringLiteral("基本计量： "), 计量图片框));
  unit_row->addWidget(标签2, 1);

  auto* lower_left = new QVBoxLayout;
  lower_left->addWidget(夹2标题);
  lower_left->addWidget(价格选择夹, 1);
  auto* lower_right = new QVBoxLayout;
  lower_right->addWidget(计量图片框);
  lower_right->addWidget(显示图框, 1);
  auto* lower = new QHBoxLayout;
  lower->addLayout(lower_left, 1);
  lower->addLayout(lower_right);
  显示图框->setFixedWidth(280);
  计量图片框->setFixedWidth(280);
  auto* all = new QVBoxLayout(this);
  all->setMenuBar(菜单条);
  all->setContentsMargins(2, 2, 2, 2);
  all->addLayout(banner);
  all->addWidget(夹1标题);
  all->addWidget(数量金额选择夹, 1);
  all->addLayout(lower, 1);

  platform::ui::on_triggered(保存按钮, this, [this] { std::ignore = save_stock_matrices(); });
  platform::ui::on_triggered(保存数据, this, [this] { std::ignore = save_stock_matrices(); });
  platform::ui::on_triggered(打印按钮, this, [this] {
    auto* print = new StockPrintWindow(this);
    print->open_non_modal(this);
  });
  platform::ui::on_triggered(上一条按钮, this, [this] { previous_goods(); });
  platform::ui::on_triggered(up, this, [this] { previous_goods(); });
  platform::ui::on_triggered(下一条按钮, this, [this] { next_goods(); });
  platform::ui::on_triggered(down, this, [this] { next_goods(); });
  warehouse_leave_ = new platform::ui::RowLeave(
      对应仓库, kStockTypingQuestion, [this](int) { return save_stock_matrices(); }, this);
  // The save from the question stores for the warehouse typed for: the list stays
  // on it while the question asks.
  warehouse_leave_->hold_on_record();
  connect(对应仓库, &QListWidget::currentRowChanged, this, [this](int row) { warehouse_chosen(row); });
  connect(数量金额选择夹, &QTabWidget::currentChanged, this, [this](int page) {
    static const char* titles[] = {"编辑库存数量", "编辑库存金额", "编辑标签价格", "编辑条码"};
    if (page >= 0 && page < 4) 夹1标题->setText(QString::fromUtf8(titles[page]));
  });
  connect(价格选择夹, &QTabWidget::currentChanged, this, [this](int page) {
    static const char* titles[] = {"浏览总库数量", "浏览总库金额", "浏览库存单价"};
    if (page >= 0 && page < 3) 夹2标题->setText(QString::fromUtf8(titles[page]));
  });
  for (StockMatrix which : {kStockQuantities, kStockAmounts, kStockLabelPrices, kStockBarcodes}) {
    connect(grid_of(which), &Grid::end_edit, this,
            [this, which](int row, int column, bool) { cell_edit_ended(which, row, column); });
  }
  connect(数量编辑框, &QLineEdit::editingFinished, this, [this] { quantity_box_left(); });
  connect(金额编辑框, &QLineEdit::editingFinished, this, [this] { amount_box_left(); });
}

QWidget* StockMatrixWindow::grid_page(Grid** grid, const char* grid_name, QLabel** label,
                                      const char* label_name, const QString& closed_text,
                                      QStackedLayout** stack) {
  auto* page = new QWidget(this);
  *stack = new QStackedLayout(page);
  *grid = new Grid(page);
  (*grid)->setObjectName(QString::fromUtf8(grid_name));
  *label = platform::ui::unit<QLabel>(page, label_name, QRect(), closed_text);
  (*label)->setAlignment(Qt::AlignCenter);
  (*stack)->addWidget(*grid);
  (*stack)->addWidget(*label);
  return page;
}

void StockMatrixWindow::on_created() {
  if (!overview_ || overview_->库存总表->current_row() < kStockHeaderRows) {
    // Nothing to edit: the window goes as soon as it has come.
    QTimer::singleShot(0, this, [this] { force_close(); });
    return;
  }
  maximise();
  load_editor_goods();
  // The editor shows the goods of the overview's current row however that row
  // moves; the save from the question goes to the goods typed for, the overview
  // held on its row meanwhile.
  Grid* list = overview_->库存总表;
  goods_leave_ = new platform::ui::RowLeave(
      list, kStockTypingQuestion, [this](int) { return save_stock_matrices(); }, this);
  goods_leave_->hold_on_record();
  goods_leave_->shown(goods_row());
  connect(list, &Grid::current_cell_changed, this,
          [this](int row, int, int previous_row, int) { overview_row_changed(row, previous_row); });
}

QString StockMatrixWindow::chosen_warehouse_code() const {
  const QListWidgetItem* item = 对应仓库->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

QString StockMatrixWindow::chosen_warehouse_refusal() {
  QListWidgetItem* item = 对应仓库->currentItem();
  if (!item) return QString();
  const QString code = item->data(Qt::UserRole).toString();
  platform::db::Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  const WarehouseAsShown shown{code, item->text(), item->data(kWarehouseReadAtRole).toULongLong()};
  const std::optional<QString> name = warehouse_name_of_now(cksz, warehouse_history(), shown);
  if (!name) return stored_warehouse(cksz, code) ? kWarehouseChangedMessage : kStockWarehouseGoneMessage;
  // Renamed since: the same warehouse, shown by its name of now.
  if (*name != item->text()) {
    const QSignalBlocker quiet(对应仓库);
    item->setText(*name);
    item->setData(kWarehouseReadAtRole, warehouse_history().now());
  }
  return QString();
}

StockOverviewWindow* StockMatrixWindow::overview() const { return overview_; }

int StockMatrixWindow::goods_row() const { return overview_ ? overview_->库存总表->current_row() : -1; }

void StockMatrixWindow::load_editor_goods() {
  {
    const QSignalBlocker quiet(对应仓库);
    对应仓库->clear();
    // Each name keeps its warehouse's code: a warehouse deleted while the editor
    // is open must not shift a name onto another warehouse's stock.
    // Each also keeps its name as shown and when it was read: a warehouse
    // deleted and its code given to another is not that other one.
    const QString code = overview_->chosen_warehouse_code();
    const quint64 read_at = warehouse_history().now();
    for (const WarehouseEntry& w : warehouse.warehouse_list) {
      auto* item = new QListWidgetItem(w.name, 对应仓库);
      item->setData(Qt::UserRole, w.code);
      item->setData(kWarehouseReadAtRole, read_at);
      if (w.code == code) 对应仓库->setCurrentItem(item);
    }
  }
  shown_goods_ = overview_->listed_goods(goods_row());
  商品编号框->setText(shown_goods_.number);
  商品名称框->setText(shown_goods_.name);
  read_editor_record();
  load_stock_matrices();
  warehouse_leave_->shown(对应仓库->currentRow());
  数量金额选择夹->setCurrentIndex(0);
  价格选择夹->setCurrentIndex(0);
}

void StockMatrixWindow::warehouse_chosen(int row) {
  // The typing of the warehouse shown is settled first; staying keeps it and the
  // list on that warehouse.
  if (row != warehouse_leave_->shown_row()) {
    if (typing_pending()) {
      warehouse_leave_->typed();
    } else {
      warehouse_leave_->settled();
    }
  }
  if (!warehouse_leave_->may_move(row, warehouse_leave_->shown_row())) return;
  read_editor_record();
  load_stock_matrices();
  warehouse_leave_->shown(对应仓库->currentRow());
}

void StockMatrixWindow::take_typing() {
  // A value still being typed into a cell counts, with its totals.
  for (Grid* g : {数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表}) g->finish_edit(true);
  // What the grids typed into hold is what is stored.
  for (StockMatrix which : {kStockQuantities, kStockAmounts, kStockLabelPrices, kStockBarcodes})
    state_.matrices[which] = core::grid_matrix(*grid_of(which));
  // A single value still being typed counts.
  quantity_box_left();
  amount_box_left();
  type_stock_value(&state_, StockFigure::kLabelPrice, 单价编辑框->text());
  type_stock_value(&state_, StockFigure::kBarcode, 条码编辑框->text());
}

bool StockMatrixWindow::typing_pending() {
  take_typing();
  return stock_typing_pending(state_);
}

bool StockMatrixWindow::settle_typing() {
  if (!typing_pending()) {
    warehouse_leave_->settled();
    return true;
  }
  warehouse_leave_->typed();
  return warehouse_leave_->settle();
}

void StockMatrixWindow::read_editor_record() {
  // Typing left (不保存) goes with the goods or warehouse it was meant for.
  for (Grid* g : {数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表}) g->finish_edit(false);
  // A warehouse gone since the list was read shows nothing under its old name.
  if (const QString refusal = chosen_warehouse_refusal(); !refusal.isEmpty()) {
    load_stock_state(&state_, StockTexts{});
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (!follow_shown_goods()) {
    load_stock_state(&state_, StockTexts{});
    platform::ui::message_box(kListedGoodsGoneMessage.arg(shown_goods_.name, shown_goods_.number), QString(),
                              MessageIcon::kWarning);
    return;
  }
  load_stock_state(&state_, read_editor_stock(warehouse.goods_table_path, warehouse.stock_work_table_path,
                                              warehouse.table_password, 商品编号框->text(), goods_row() - 1,
                                              chosen_warehouse_code()));
}

bool StockMatrixWindow::follow_shown_goods() {
  // The goods the overview listed, under its number and name of now; never
  // another goods given its number since.
  const std::optional<ListedGoods> now =
      listed_goods_now(warehouse.goods_table_path, warehouse.table_password, shown_goods_);
  if (!now) return false;
  if (now->number != shown_goods_.number || now->name != shown_goods_.name) {
    shown_goods_ = *now;
    商品编号框->setText(now->number);
    商品名称框->setText(now->name);
    if (overview_) overview_->show_listed_goods(*now);
  }
  return true;
}

Grid* StockMatrixWindow::grid_of(StockMatrix which) const {
  return std::array{数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表, 总数量编辑表, 总金额编辑表, 成本编辑表}[which];
}

void StockMatrixWindow::load_stock_matrices() {
  for (int m = 0; m < kStockMatrixCount; ++m) draw_matrix(static_cast<StockMatrix>(m));
  const ExtensionFlags& flags = state_.texts.flags;
  show_matrix(quantity_stack_, flags.quantity_matrix);
  show_matrix(amount_stack_, flags.amount_matrix);
  show_matrix(price_stack_, flags.price_matrix);
  show_matrix(barcode_stack_, flags.barcode_matrix);
  // The barcode box too: a goods with barcodes per cell must not show the single
  // barcode of the goods read before it.
  数量编辑框->setText(state_.quantity);
  总数量编辑框->setText(state_.total_quantity);
  金额编辑框->setText(state_.amount);
  总金额编辑框->setText(state_.total_amount);
  单价编辑框->setText(state_.label_price);
  条码编辑框->setText(state_.barcode);
  // A figure kept as a matrix shows its grand total; a single value is typed.
  数量编辑框->setReadOnly(flags.quantity_matrix);
  金额编辑框->setReadOnly(flags.amount_matrix);
  单价编辑框->setReadOnly(flags.price_matrix);
  条码编辑框->setReadOnly(flags.barcode_matrix);
  for (QLineEdit* total : {总数量编辑框, 总金额编辑框}) total->setReadOnly(true);
  标签2->setText(state_.unit);
  for (QLabel* unit : {标签100, 标签111, 标签114}) unit->setText(state_.unit);
  for (QLabel* currency : {标签112, 标签113}) currency->setText(warehouse.base_currency);
}

void StockMatrixWindow::draw_matrix(StockMatrix which) {
  Grid* grid = grid_of(which);
  core::load_matrix_into_grid(grid, state_.matrix(which));
  if (!stock_matrix_on(state_.texts.flags, which)) return;
  set_matrix_column_widths(grid);
  if (which <= kStockBarcodes) protect_total_cells(grid);
}

void StockMatrixWindow::show_matrix(QStackedLayout* stack, bool matrix) {
  stack->setCurrentIndex(matrix ? 0 : 1);
}

void StockMatrixWindow::set_matrix_column_widths(Grid* grid) {
  for (int c = 0; c < grid->column_count(); ++c) {
    grid->set_column_width(c, c == grid->column_count() - 1 ? 80 : 120);
  }
}

void StockMatrixWindow::protect_total_cells(Grid* grid) {
  // Quantities, amounts and prices are typed as numbers; barcodes as they are.
  if (grid != 条码编辑表) {
    for (int c = 1; c < grid->column_count(); ++c) grid->set_column_kind(c, platform::ui::CellKind::kNumber);
  }
  // The header row and the colour column name the cells; the 合计 row and the
  // 累计 column are computed. Only value cells are typed into.
  const int last_row = grid->row_count() - 1;
  const int last_column = grid->column_count() - 1;
  if (last_row < 0 || last_column < 0) return;
  grid->set_range_read_only(0, 0, 0, last_column, true);
  grid->set_range_read_only(0, 0, last_row, 0, true);
  grid->set_range_read_only(last_row, 0, last_row, last_column, true);
  grid->set_range_read_only(0, last_column, last_row, last_column, true);
}

void StockMatrixWindow::cell_edit_ended(StockMatrix which, int row, int column) {
  const QString text = grid_of(which)->text(row, column);
  for (StockMatrix changed : edit_stock_cell(&state_, which, row, column, text)) {
    // The unit prices are browsed only: drawn anew.
    if (changed == kStockUnitPrices) {
      draw_matrix(changed);
    } else {
      core::show_matrix_cells(grid_of(changed), state_.matrix(changed));
    }
  }
  if (which == kStockQuantities) {
    数量编辑框->setText(state_.quantity);
    总数量编辑框->setText(state_.total_quantity);
  } else if (which == kStockAmounts) {
    金额编辑框->setText(state_.amount);
    总金额编辑框->setText(state_.total_amount);
  }
}

void StockMatrixWindow::quantity_box_left() {
  if (数量编辑框->isReadOnly()) return;
  type_stock_value(&state_, StockFigure::kQuantity, 数量编辑框->text());
  总数量编辑框->setText(state_.total_quantity);
}

void StockMatrixWindow::amount_box_left() {
  if (金额编辑框->isReadOnly()) return;
  type_stock_value(&state_, StockFigure::kAmount, 金额编辑框->text());
  总金额编辑框->setText(state_.total_amount);
}

void StockMatrixWindow::previous_goods() { move_to_goods(-1); }
void StockMatrixWindow::next_goods() { move_to_goods(1); }

void StockMatrixWindow::move_to_goods(int step) {
  if (!overview_) return;
  Grid* g = overview_->库存总表;
  const int row = g->current_row();
  // A list refilled since leaves no goods row current: paging starts at its top.
  const int target = row < kStockHeaderRows ? kStockHeaderRows : row + step;
  if (step < 0 && row <= kStockHeaderRows) {
    platform::ui::message_box(kTopReachedMessage, QString(), MessageIcon::kInformation);
    return;
  }
  if (step > 0 && target > g->row_count() - 2) {
    platform::ui::message_box(kBottomReachedMessage, QString(), MessageIcon::kInformation);
    return;
  }
  // The overview's row moves; the editor follows it as it follows any move there.
  g->set_current_cell(target, std::max(g->current_column(), 0));
}

void StockMatrixWindow::overview_row_changed(int row, int previous_row) {
  if (!overview_ || !goods_leave_) return;
  Grid* g = overview_->库存总表;
  if (row < kStockHeaderRows || row >= g->row_count() - 1) {
    // No goods there (the list emptied or refilled, its 合计 row): the editor keeps
    // the goods it shows and its typing, which is saved by the goods' number.
    goods_leave_->shown(-1);
    return;
  }
  if (row == goods_leave_->shown_row()) return;  // another column of the same row
  if (const ListedGoods listed = overview_->listed_goods(row);
      listed.record > 0 ? listed.record == shown_goods_.record : listed.number == 商品编号框->text()) {
    // The goods shown, in the list as refilled: nothing to leave.
    goods_leave_->shown(row);
    return;
  }
  if (typing_pending()) {
    goods_leave_->typed();
  } else {
    goods_leave_->settled();
  }
  if (!goods_leave_->may_move(row, previous_row)) return;
  show_goods_of_row(row);
}

void StockMatrixWindow::show_goods_of_row(int row) {
  shown_goods_ = overview_->listed_goods(row);
  商品编号框->setText(shown_goods_.number);
  商品名称框->setText(shown_goods_.name);
  read_editor_record();
  load_stock_matrices();
  warehouse_leave_->shown(对应仓库->currentRow());
  goods_leave_->shown(row);
}

bool StockMatrixWindow::save_stock_matrices() {
  take_typing();
  if (stock_has_nothing_to_save(state_)) {
    platform::ui::message_box(kStockNothingToSaveMessage, QString(), MessageIcon::kQuestion);
    return false;
  }
  // A separator typed into a cell would shift every later cell of the stored matrix.
  StockMatrix bad_matrix = kStockQuantities;
  const GridCell bad = first_stock_cell_with_separator(state_, &bad_matrix);
  if (bad.row >= 0) {
    数量金额选择夹->setCurrentIndex(bad_matrix);
    grid_of(bad_matrix)->set_current_cell(bad.row, bad.column);
    platform::ui::message_box(
        separator_in_cell_message(数量金额选择夹->tabText(bad_matrix), state_.matrix(bad_matrix), bad), QString(),
        MessageIcon::kError);
    return false;
  }
  // Amounts and label prices are money in a cell as in their boxes: a cell the
  // money rule refuses is shown and nothing is stored.
  QString not_money;
  const GridCell bad_amount = first_stock_cell_not_money(
      state_, [this](StockMatrix m) { return 数量金额选择夹->tabText(m); }, &bad_matrix, &not_money);
  if (bad_amount.row >= 0) {
    数量金额选择夹->setCurrentIndex(bad_matrix);
    grid_of(bad_matrix)->set_current_cell(bad_amount.row, bad_amount.column);
    platform::ui::message_box(not_money, QString(), MessageIcon::kError);
    return false;
  }
  // A single value typed over what its box showed is held to its box's rule; one
  // left as shown passes as stored, whatever its stored form.
  struct Box {
    StockFigure figure;
    QLineEdit* box;
    const char* caption;
  };
  for (const Box& b : {Box{StockFigure::kQuantity, 数量编辑框, "本库数量"},
                       Box{StockFigure::kAmount, 金额编辑框, "本库金额"},
                       Box{StockFigure::kLabelPrice, 单价编辑框, "综合单价"}}) {
    const QString refusal = stock_box_refusal(state_, b.figure, b.box->text(), QString::fromUtf8(b.caption));
    if (refusal.isEmpty()) continue;
    b.box->setFocus();
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return false;
  }
  // The warehouse as the list shows it: renamed since, the save goes to it under
  // its name of now; deleted, or its code given to another warehouse, nothing is
  // written.
  if (const QString refusal = chosen_warehouse_refusal(); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return false;
  }
  // Renumbered or renamed elsewhere since it was read, the goods is saved under
  // its number of now, the boxes and the overview's row following it; deleted,
  // the save below says so.
  if (state_.texts.goods_record > 0) std::ignore = follow_shown_goods();
  const StockEdit edit = stock_edit(state_, 商品编号框->text(), chosen_warehouse_code());
  const StockSaveResult result = goods::save_stock_matrices(
      edit, warehouse.goods_table_path, warehouse.stock_work_table_path, warehouse.table_password);
  if (result.goods_changed) {
    // Typing laid out for the old layout cannot be carried over: show the goods
    // as it is now.
    platform::ui::message_box(kStockGoodsChangedMessage, QString(), MessageIcon::kError);
    read_editor_record();
    load_stock_matrices();
    return false;
  }
  if (result.changed_elsewhere) {
    platform::ui::message_box(kGoodsChangedElsewhereMessage, QString(), MessageIcon::kError);
    return false;
  }
  if (result.goods_gone) {
    platform::ui::message_box(kStockGoodsGoneMessage, QString(), MessageIcon::kError);
    return false;
  }
  if (result.warehouse_gone) {
    platform::ui::message_box(kStockWarehouseGoneMessage, QString(), MessageIcon::kError);
    return false;
  }
  if (!result.ok) {
    platform::ui::message_box(kStockSaveFailedMessage, QString(), MessageIcon::kError);
    return false;
  }
  // The grids show what is stored now (what others posted meanwhile included), the
  // totals as rebuilt over all warehouses.
  stock_saved(&state_, edit, result);
  load_stock_matrices();
  if (overview_) {
    Grid* g = overview_->库存总表;
    for (int row = kStockHeaderRows; row < g->row_count() - 1; ++row) {
      if (g->text(row, kStockColumnNumber) == result.record.number)
        overview_->show_saved_goods(row, result.record);
    }
  }
  platform::ui::message_box(kStockSaveDoneMessage, QString(), MessageIcon::kInformation);
  return true;
}

}  // namespace goods
