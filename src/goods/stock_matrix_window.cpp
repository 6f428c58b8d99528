#include "goods/stock_matrix_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "core/shared/matrix_grid.h"
#include "goods/stock_overview.h"
#include "goods/stock_overview_window.h"
#include "goods/stock_print_window.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace goods {

using core::MatrixText;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;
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

void load_matrix(Grid* grid, const QString& text, const QString& title, int format, int rows, int columns) {
  core::load_matrix_into_grid(grid, text, title, format, core::kMatrixRowSeparator,
                              core::kMatrixCellSeparator, rows, columns);
}

// Writes the cells of a matrix back into the grid where they differ.
void show_cells(Grid* grid, const MatrixText& m) {
  for (int r = 0; r < grid->row_count() && r < m.row_count(); ++r) {
    for (int c = 0; c < grid->column_count(); ++c) {
      const QString text = m.cell(r, c);
      if (grid->text(r, c) != text) grid->set_text(r, c, text);
    }
  }
}

QString bottom_right(const Grid* grid) {
  if (grid->row_count() == 0 || grid->column_count() == 0) return QString();
  return grid->text(grid->row_count() - 1, grid->column_count() - 1);
}

}  // namespace

StockMatrixWindow::StockMatrixWindow(StockOverviewWindow* overview)
    : FormWindow(kStockMatrixTitle, QSize(960, 680), overview), overview_(overview) {
  菜单条 = new QMenuBar(this);
  菜单条->setObjectName(QStringLiteral("菜单条"));
  QMenu* operations = 菜单条->addMenu(QStringLiteral("操作"));
  for (const char* idle : {"添加颜色", "添加型号", "删除颜色", "删除型号"})
    operations->addAction(QString::fromUtf8(idle));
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
  static const QRegularExpression kNumberText(QStringLiteral(R"([-+]?\d*\.?\d*)"));
  for (QLineEdit* box : {数量编辑框, 金额编辑框, 单价编辑框})
    box->setValidator(new QRegularExpressionValidator(kNumberText, box));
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

  connect(保存按钮, &QAction::triggered, this, [this] { save_stock_matrices(); });
  connect(保存数据, &QAction::triggered, this, [this] { save_stock_matrices(); });
  connect(打印按钮, &QAction::triggered, this, [this] {
    auto* print = new StockPrintWindow(this);
    print->open_non_modal(this);
  });
  connect(上一条按钮, &QAction::triggered, this, [this] { previous_goods(); });
  connect(up, &QAction::triggered, this, [this] { previous_goods(); });
  connect(下一条按钮, &QAction::triggered, this, [this] { next_goods(); });
  connect(down, &QAction::triggered, this, [this] { next_goods(); });
  connect(对应仓库, &QListWidget::currentRowChanged, this, [this] {
    read_editor_record();
    load_stock_matrices();
  });
  connect(数量金额选择夹, &QTabWidget::currentChanged, this, [this](int page) {
    static const char* titles[] = {"编辑库存数量", "编辑库存金额", "编辑标签价格", "编辑条码"};
    if (page >= 0 && page < 4) 夹1标题->setText(QString::fromUtf8(titles[page]));
  });
  connect(价格选择夹, &QTabWidget::currentChanged, this, [this](int page) {
    static const char* titles[] = {"浏览总库数量", "浏览总库金额", "浏览库存单价"};
    if (page >= 0 && page < 3) 夹2标题->setText(QString::fromUtf8(titles[page]));
  });
  for (const auto& [edited, total] :
       {std::pair{数量编辑表, 总数量编辑表}, std::pair{金额编辑表, 总金额编辑表}}) {
    Grid* const w = edited;
    Grid* const t = total;
    connect(w, &Grid::begin_edit, this,
            [this, w](int row, int column, bool*) { old_cell_text_ = w->text(row, column); });
    connect(w, &Grid::end_edit, this,
            [this, w, t](int row, int column, bool) { cell_edit_ended(w, t, row, column); });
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
}

QString StockMatrixWindow::chosen_warehouse_code() const {
  const QListWidgetItem* item = 对应仓库->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

StockOverviewWindow* StockMatrixWindow::overview() const { return overview_; }

int StockMatrixWindow::goods_row() const { return overview_ ? overview_->库存总表->current_row() : -1; }

void StockMatrixWindow::load_editor_goods() {
  {
    const QSignalBlocker quiet(对应仓库);
    对应仓库->clear();
    // Each name keeps its warehouse's code: a warehouse deleted while the editor
    // is open must not shift a name onto another warehouse's stock.
    const QString code = overview_->chosen_warehouse_code();
    for (const WarehouseEntry& w : warehouse.warehouse_list) {
      auto* item = new QListWidgetItem(w.name, 对应仓库);
      item->setData(Qt::UserRole, w.code);
      if (w.code == code) 对应仓库->setCurrentItem(item);
    }
  }
  const int row = goods_row();
  商品编号框->setText(overview_->库存总表->text(row, kStockColumnNumber));
  商品名称框->setText(overview_->库存总表->text(row, kStockColumnName));
  read_editor_record();
  load_stock_matrices();
  数量金额选择夹->setCurrentIndex(0);
  价格选择夹->setCurrentIndex(0);
}

void StockMatrixWindow::read_editor_record() {
  // The goods as it stands now in the goods table; the overview's copy only when
  // the goods has gone from there since it was listed (a save then fails).
  const QString code = chosen_warehouse_code();
  Table goods_table(warehouse.goods_table_path, warehouse.table_password);
  if (goods_table.find(platform::db::eq(kFieldGoodsNumber, 商品编号框->text()))) {
    texts_ = read_stock_texts(goods_table, code);
    return;
  }
  Table work(warehouse.stock_work_table_path, warehouse.table_password);
  work.go(goods_row() - 1);
  texts_ = read_stock_texts(work, code);
}

void StockMatrixWindow::load_stock_matrices() {
  // Unsaved typing goes with the goods or warehouse it was meant for.
  for (Grid* g : {数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表}) g->finish_edit(false);
  // The barcode box too: a goods with barcodes per cell must not show the single
  // barcode of the goods read before it.
  for (QLineEdit* box : {数量编辑框, 总数量编辑框, 金额编辑框, 总金额编辑框, 单价编辑框, 条码编辑框})
    box->clear();
  标签2->clear();
  load_quantities();
  load_amounts();
  load_label_prices();
  load_barcodes();
  标签2->setText(current_unit(texts_.units, texts_.flags.several_units));
  remember_before_values();
  for (QLabel* unit : {标签100, 标签111, 标签114}) unit->setText(标签2->text());
  for (QLabel* currency : {标签112, 标签113}) currency->setText(warehouse.base_currency);
}

void StockMatrixWindow::remember_before_values() {
  quantity_before_ = to_number(数量编辑框->text());
  amount_before_ = to_number(金额编辑框->text());
  total_quantity_before_ = to_number(总数量编辑框->text());
  total_amount_before_ = to_number(总金额编辑框->text());
}

void StockMatrixWindow::show_matrix(QStackedLayout* stack, bool matrix) {
  stack->setCurrentIndex(matrix ? 0 : 1);
}

void StockMatrixWindow::load_matrix_pair(Grid* own_grid, Grid* total_grid, const QString& own,
                                         const QString& totals, const PairTitles& titles) {
  const int f = core::kMatrixFormatNumber;
  const StockTexts& s = texts_;
  if (!own.isEmpty()) {
    load_matrix(own_grid, own, titles.own, f, s.rows, s.columns);
    load_matrix(total_grid, totals, titles.total, f, s.rows, s.columns);
  } else if (!totals.isEmpty()) {
    // The warehouse has no matrix of its own yet: the totals' layout, no values.
    load_matrix(own_grid, totals, titles.layout, f, s.rows, s.columns);
    if (own_grid->row_count() > 1) {
      own_grid->clear_range(1, 1, own_grid->row_count() - 1, own_grid->column_count() - 1);
    }
    load_matrix(total_grid, totals, titles.total, f, s.rows, s.columns);
  } else {
    make_empty_matrix_grid(own_grid, titles.own);
    make_empty_matrix_grid(total_grid, titles.total);
  }
}

void StockMatrixWindow::load_quantities() {
  const StockTexts& s = texts_;
  if (!s.flags.quantity_matrix) {
    数量编辑表->set_row_count(0);
    总数量编辑表->set_row_count(0);
    show_matrix(quantity_stack_, false);
    数量编辑框->setText(to_text(to_number(s.quantities)));
    总数量编辑框->setText(s.total_quantities);
    数量编辑框->setReadOnly(false);
    总数量编辑框->setReadOnly(true);
    return;
  }
  load_matrix_pair(数量编辑表, 总数量编辑表, s.quantities, s.total_quantities,
                   {kWarehouseQuantityTitle, kTotalQuantityTitle, kTotalQuantityTitle});
  show_matrix(quantity_stack_, true);
  数量编辑框->setText(bottom_right(数量编辑表));
  总数量编辑框->setText(bottom_right(总数量编辑表));
  set_matrix_column_widths(数量编辑表);
  set_matrix_column_widths(总数量编辑表);
  数量编辑框->setReadOnly(true);
  总数量编辑框->setReadOnly(true);
  protect_total_cells(数量编辑表);
}

void StockMatrixWindow::load_amounts() {
  const StockTexts& s = texts_;
  if (!s.flags.amount_matrix) {
    for (Grid* g : {金额编辑表, 总金额编辑表, 成本编辑表}) g->set_row_count(0);
    show_matrix(amount_stack_, false);
    金额编辑框->setText(to_text(to_number(s.amounts)));
    总金额编辑框->setText(to_text(to_number(s.total_amounts)));
    金额编辑框->setReadOnly(false);
    总金额编辑框->setReadOnly(true);
    return;
  }
  load_matrix_pair(金额编辑表, 总金额编辑表, s.amounts, s.total_amounts,
                   {kWarehouseAmountTitle, kAmountLayoutTitle, kTotalAmountTitle});
  show_matrix(amount_stack_, true);
  shape_like_quantity_grid(金额编辑表);
  shape_like_quantity_grid(总金额编辑表);
  金额编辑框->setText(bottom_right(金额编辑表));
  总金额编辑框->setText(bottom_right(总金额编辑表));
  金额编辑框->setReadOnly(true);
  总金额编辑框->setReadOnly(true);
  set_matrix_column_widths(金额编辑表);
  set_matrix_column_widths(总金额编辑表);
  protect_total_cells(金额编辑表);
  fill_unit_price_grid();
  set_matrix_column_widths(成本编辑表);
}

void StockMatrixWindow::load_layout_matrix(Grid* grid, QString* text, const QString& title, int format) {
  const StockTexts& s = texts_;
  if (!text->isEmpty()) {
    load_matrix(grid, *text, title, format, s.rows, s.columns);
    shape_like_quantity_grid(grid);
  } else if (!s.total_quantities.isEmpty()) {
    *text = clear_matrix_numbers(s.total_quantities);
    load_matrix(grid, *text, title, format, s.rows, s.columns);
  } else {
    make_empty_matrix_grid(grid, title);
  }
  // Label prices and barcodes have no row totals.
  if (s.columns > 0 && s.columns <= grid->column_count()) grid->set_text(0, s.columns - 1, QString());
  set_matrix_column_widths(grid);
  protect_total_cells(grid);
}

void StockMatrixWindow::load_label_prices() {
  StockTexts& s = texts_;
  if (!s.flags.price_matrix) {
    价格编辑表->set_row_count(0);
    show_matrix(price_stack_, false);
    单价编辑框->setText(to_text(to_number(s.label_prices)));
    单价编辑框->setReadOnly(false);
    return;
  }
  load_layout_matrix(价格编辑表, &s.label_prices, kLabelPriceTitle, core::kMatrixFormatNumber);
  单价编辑框->setReadOnly(true);
  show_matrix(price_stack_, true);
}

void StockMatrixWindow::load_barcodes() {
  StockTexts& s = texts_;
  if (!s.flags.barcode_matrix) {
    条码编辑表->set_row_count(0);
    show_matrix(barcode_stack_, false);
    条码编辑框->setText(s.barcodes);
    条码编辑框->setReadOnly(false);
    return;
  }
  load_layout_matrix(条码编辑表, &s.barcodes, kBarcodeTitle, core::kMatrixFormatBarcode);
  条码编辑框->setReadOnly(true);
  show_matrix(barcode_stack_, true);
}

void StockMatrixWindow::fill_unit_price_grid() {
  const MatrixText prices =
      unit_price_matrix(core::grid_matrix(*总数量编辑表), core::grid_matrix(*总金额编辑表));
  load_matrix(成本编辑表, prices.text(), kUnitPriceTitle, core::kMatrixFormatNumber,
              总数量编辑表->row_count(), 总数量编辑表->column_count());
}

void StockMatrixWindow::make_empty_matrix_grid(Grid* grid, const QString& title) {
  load_matrix(grid, QStringLiteral("!累计&合计!"), title, core::kMatrixFormatNumber, 2, 2);
}

void StockMatrixWindow::set_matrix_column_widths(Grid* grid) {
  for (int c = 0; c < grid->column_count(); ++c) {
    grid->set_column_width(c, c == grid->column_count() - 1 ? 80 : 120);
  }
}

void StockMatrixWindow::shape_like_quantity_grid(Grid* grid) {
  const Grid* q = 数量编辑表;
  // Quantities kept as one value leave no layout to follow: the other matrices
  // keep their own, or their cells would be lost at the next save.
  if (!texts_.flags.quantity_matrix || grid->row_count() == q->row_count()) return;
  grid->set_column_count(q->column_count());
  grid->set_row_count(q->row_count());
  for (int r = 0; r < q->row_count(); ++r) grid->set_text(r, 0, q->text(r, 0));
  for (int c = 0; c < q->column_count(); ++c) grid->set_text(0, c, q->text(0, c));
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

void StockMatrixWindow::cell_edit_ended(Grid* w, Grid* t, int row, int column) {
  MatrixText warehouse_matrix = core::grid_matrix(*w);
  MatrixText total_matrix = core::grid_matrix(*t);
  apply_cell_edit(&warehouse_matrix, &total_matrix, row, column, old_cell_text_);
  show_cells(w, warehouse_matrix);
  show_cells(t, total_matrix);
  if (w == 数量编辑表) {
    数量编辑框->setText(bottom_right(w));
    总数量编辑框->setText(bottom_right(t));
  } else {
    金额编辑框->setText(bottom_right(w));
    总金额编辑框->setText(bottom_right(t));
  }
  if (texts_.flags.amount_matrix) fill_unit_price_grid();
}

void StockMatrixWindow::quantity_box_left() {
  if (数量编辑框->isReadOnly()) return;
  总数量编辑框->setText(to_text(total_quantity_before_ - quantity_before_ + to_number(数量编辑框->text())));
}

void StockMatrixWindow::amount_box_left() {
  if (金额编辑框->isReadOnly()) return;
  总金额编辑框->setText(to_text(total_amount_before_ - amount_before_ + to_number(金额编辑框->text())));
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
    platform::ui::message_box(kTopReachedMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  if (step > 0 && target > g->row_count() - 2) {
    platform::ui::message_box(kBottomReachedMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  g->set_current_cell(target, std::max(g->current_column(), 0));
  商品编号框->setText(g->text(target, kStockColumnNumber));
  商品名称框->setText(g->text(target, kStockColumnName));
  read_editor_record();
  load_stock_matrices();
}

void StockMatrixWindow::save_stock_matrices() {
  // A value still being typed into a cell counts, with its totals.
  for (Grid* g : {数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表}) g->finish_edit(true);
  const ExtensionFlags& flags = texts_.flags;
  if (flags.quantity_matrix && (数量编辑表->row_count() <= 2 || 数量编辑表->column_count() <= 2)) {
    platform::ui::message_box(kStockNothingToSaveMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  // A separator typed into a cell would shift every later cell of the stored matrix.
  const std::pair<bool, int> grids[] = {{flags.quantity_matrix, 0},
                                        {flags.amount_matrix, 1},
                                        {flags.price_matrix, 2},
                                        {flags.barcode_matrix, 3}};
  for (const auto& [on, page] : grids) {
    Grid* g = std::array{数量编辑表, 金额编辑表, 价格编辑表, 条码编辑表}[page];
    const GridCell bad = on ? first_cell_with_separator(core::grid_matrix(*g)) : GridCell{};
    if (bad.row < 0) continue;
    数量金额选择夹->setCurrentIndex(page);
    g->set_current_cell(bad.row, bad.column);
    platform::ui::message_box(
        separator_in_cell_message(数量金额选择夹->tabText(page), core::grid_matrix(*g), bad), QString(),
        MessageIcon::kError);
    return;
  }
  // A single value still being typed counts.
  quantity_box_left();
  amount_box_left();

  StockEdit edit;
  edit.goods_number = 商品编号框->text();
  edit.warehouse_code = chosen_warehouse_code();
  edit.flags = flags;
  edit.loaded_flags_text = texts_.flags_text;
  edit.loaded_row_col = texts_.row_col;
  MatrixText quantities = core::grid_matrix(*数量编辑表);
  MatrixText amounts = core::grid_matrix(*金额编辑表);
  recompute_matrix_totals(&quantities);
  recompute_matrix_totals(&amounts);
  edit.quantities = flags.quantity_matrix ? quantities.text() : 数量编辑框->text();
  edit.amounts = flags.amount_matrix ? amounts.text() : 金额编辑框->text();
  edit.label_prices = flags.price_matrix ? core::grid_to_matrix_text(*价格编辑表) : 单价编辑框->text();
  edit.barcodes = flags.barcode_matrix ? core::grid_to_matrix_text(*条码编辑表) : 条码编辑框->text();

  const StockSaveResult result = goods::save_stock_matrices(
      edit, warehouse.goods_table_path, warehouse.stock_work_table_path, warehouse.table_password);
  if (result.goods_changed) {
    // Typing laid out for the old layout cannot be carried over: show the goods
    // as it is now.
    platform::ui::message_box(kStockGoodsChangedMessage, QString(), MessageIcon::kError);
    read_editor_record();
    load_stock_matrices();
    return;
  }
  if (result.warehouse_gone) {
    platform::ui::message_box(kStockWarehouseGoneMessage, QString(), MessageIcon::kError);
    return;
  }
  if (!result.ok) {
    platform::ui::message_box(kStockSaveFailedMessage, QString(), MessageIcon::kError);
    return;
  }
  // The grids show what was stored, the totals as rebuilt over all warehouses.
  if (flags.quantity_matrix) {
    show_cells(数量编辑表, quantities);
    load_matrix(总数量编辑表, result.total_quantities, kTotalQuantityTitle, core::kMatrixFormatNumber,
                数量编辑表->row_count(), 数量编辑表->column_count());
    数量编辑框->setText(bottom_right(数量编辑表));
    总数量编辑框->setText(bottom_right(总数量编辑表));
    set_matrix_column_widths(总数量编辑表);
  } else {
    总数量编辑框->setText(result.total_quantities);
  }
  if (flags.amount_matrix) {
    show_cells(金额编辑表, amounts);
    load_matrix(总金额编辑表, result.total_amounts, kTotalAmountTitle, core::kMatrixFormatNumber,
                金额编辑表->row_count(), 金额编辑表->column_count());
    金额编辑框->setText(bottom_right(金额编辑表));
    总金额编辑框->setText(bottom_right(总金额编辑表));
    set_matrix_column_widths(总金额编辑表);
    fill_unit_price_grid();
  } else {
    总金额编辑框->setText(result.total_amounts);
  }
  // Further typing starts from what is stored now, other warehouses' postings
  // since the loading included.
  remember_before_values();
  if (overview_) {
    Grid* g = overview_->库存总表;
    for (int row = kStockHeaderRows; row < g->row_count() - 1; ++row) {
      if (g->text(row, kStockColumnNumber) == edit.goods_number)
        overview_->show_saved_goods(row, result.record);
    }
  }
  platform::ui::message_box(kStockSaveDoneMessage, QString(), MessageIcon::kQuestion);
}

}  // namespace goods
