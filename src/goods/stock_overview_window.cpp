#include "goods/stock_overview_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

#include "core/shared/grid_print.h"
#include "core/shared/tree_table.h"
#include "goods/stock_matrix.h"
#include "goods/stock_matrix_window.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"

namespace goods {

using platform::db::Table;
using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

// The wait pointer for as long as a listing runs, on every way out.
struct WaitPointer {
  WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
};

// Column widths in per cent of the grid's width.
constexpr int kColumnPercent[kStockColumnCount] = {16, 20, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10};

}  // namespace

int stock_alarm_colour(StockAlarm alarm) {
  switch (alarm) {
    case StockAlarm::kOver:
      return platform::ui::colour_number(0, 128, 128);
    case StockAlarm::kShort:
      return platform::ui::colour_number(128, 0, 0);
    case StockAlarm::kNormal:
      break;
  }
  return platform::ui::colour_number(0, 0, 0);
}

StockOverviewWindow::StockOverviewWindow(QWidget* parent)
    : FormWindow(kStockOverviewTitle, QSize(1000, 640), parent) {
  分类标题 = new QLabel(this);
  分类标题->setObjectName(QStringLiteral("分类标题"));
  QFont title_font = 分类标题->font();
  title_font.setPointSize(14);
  title_font.setBold(true);
  分类标题->setFont(title_font);
  分类标题->setAlignment(Qt::AlignCenter);

  打开方式 = new QGroupBox(QStringLiteral("打开方式"), this);
  打开方式->setObjectName(QStringLiteral("打开方式"));
  按钮4 = new platform::ui::SuperButton(QStringLiteral("按全部分类打开"), 打开方式);
  按钮4->setObjectName(QStringLiteral("按钮4"));
  auto* class_hint = new QLabel(QStringLiteral("↓↓指定分类打开"), 打开方式);
  总分类框 = new platform::ui::Tree(打开方式);
  总分类框->setObjectName(QStringLiteral("总分类框"));
  auto* legend = new QHBoxLayout;
  // The legend shows each alarm in the colour its rows are drawn in.
  struct LegendEntry {
    const char* sample;
    StockAlarm alarm;
    const char* caption;
  };
  for (const LegendEntry& entry : {LegendEntry{"正常色", StockAlarm::kNormal, "正常"},
                                   LegendEntry{"不够色", StockAlarm::kShort, "不够"},
                                   LegendEntry{"超额色", StockAlarm::kOver, "超额"}}) {
    auto* sample = platform::ui::unit<QFrame>(打开方式, entry.sample, QRect());
    sample->setFixedSize(14, 14);
    sample->setAutoFillBackground(true);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, platform::ui::colour_from_number(stock_alarm_colour(entry.alarm)));
    sample->setPalette(palette);
    legend->addWidget(sample);
    legend->addWidget(new QLabel(QString::fromUtf8(entry.caption), 打开方式));
  }
  legend->addStretch();
  auto* left = new QVBoxLayout(打开方式);
  left->addWidget(按钮4);
  left->addWidget(class_hint);
  left->addWidget(总分类框, 1);
  left->addLayout(legend);
  打开方式->setFixedWidth(200);

  仓库名称框 = new platform::ui::ComboBox(this);
  仓库名称框->setObjectName(QStringLiteral("仓库名称框"));
  仓库名称框->setMinimumWidth(140);
  按钮1 = new QPushButton(QStringLiteral("数量修改"), this);
  按钮1->setObjectName(QStringLiteral("按钮1"));
  总打印按钮 = new QPushButton(QStringLiteral("打印"), this);
  总打印按钮->setObjectName(QStringLiteral("总打印按钮"));
  总导出按钮 = new QPushButton(QStringLiteral("导出（Excel）"), this);
  总导出按钮->setObjectName(QStringLiteral("总导出按钮"));
  auto* strip = new QHBoxLayout;
  strip->addWidget(new QLabel(QStringLiteral("选择仓库："), this));
  strip->addWidget(仓库名称框);
  strip->addStretch();
  strip->addWidget(按钮1);
  strip->addWidget(总打印按钮);
  strip->addWidget(总导出按钮);

  库存总表 = new platform::ui::Grid(this);
  库存总表->setObjectName(QStringLiteral("库存总表"));
  库存总表->set_editable(false);
  库存总表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* right = new QVBoxLayout;
  right->addLayout(strip);
  right->addWidget(库存总表, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(打开方式);
  body->addLayout(right, 1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(8, 4, 8, 8);
  all->addWidget(分类标题);
  all->addLayout(body, 1);

  connect(按钮4, &QPushButton::clicked, this, [this] { open_all_goods(); });
  connect(总分类框, &platform::ui::Tree::selection_changed, this,
          [this](int index, int cause) { class_selected(index, cause); });
  connect(仓库名称框, &QComboBox::currentIndexChanged, this, [this] {
    if (库存总表->row_count() > kStockHeaderRows) refresh_warehouse_columns();
  });
  connect(仓库名称框, &platform::ui::ComboBox::aboutToDropDown, this, [this] { fill_warehouse_names(true); });
  connect(按钮1, &QPushButton::clicked, this, [this] { open_stock_matrix_editor(); });
  connect(库存总表, &platform::ui::Grid::double_clicked, this, [this](int row, int) {
    if (row >= kStockHeaderRows && !库存总表->text(row, kStockColumnNumber).isEmpty())
      open_stock_matrix_editor();
  });
  connect(总打印按钮, &QPushButton::clicked, this,
          [this] { core::print_grid_with_title_alt(库存总表, 分类标题->text().trimmed()); });
  connect(总导出按钮, &QPushButton::clicked, this, [this] { export_grid_to_excel(); });
}

void StockOverviewWindow::on_created() {
  maximise();
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/仓库说明.hlp"), QStringLiteral("2"));

  Grid* g = 库存总表;
  g->clear_grid();
  g->set_column_count(kStockColumnCount);
  g->set_row_count(kStockHeaderRows);
  g->set_fixed_rows(kStockHeaderRows);
  const QStringList over_both = {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                 QStringLiteral("扩展"),     QStringLiteral("上限"),
                                 QStringLiteral("下限"),     QStringLiteral("总条码")};
  for (int c = 0; c < over_both.size(); ++c) {
    g->set_text(0, c, over_both[c]);
    g->merge(0, c, 1, c);
  }
  g->merge(0, kStockColumnQuantity, 0, kStockColumnAmount);
  g->merge(0, kStockColumnTotalQuantity, 0, kStockColumnUnitPrice);
  g->set_text(0, kStockColumnTotalQuantity, kWarehouseTotalsCaption);
  const QStringList second = {QStringLiteral("库存数量"), QStringLiteral("库存金额"),
                              QStringLiteral("库存数量"), QStringLiteral("计量单位"),
                              QStringLiteral("库存金额"), QStringLiteral("库存单价")};
  for (int i = 0; i < second.size(); ++i) g->set_text(1, kStockColumnQuantity + i, second[i]);
  g->set_range_alignment(0, 0, 1, kStockColumnCount - 1, platform::ui::kAlignCentre);
  g->set_range_bold(0, 0, 0, kStockColumnCount - 1, true);
  for (int c :
       {kStockColumnAmount, kStockColumnTotalQuantity, kStockColumnTotalAmount, kStockColumnUnitPrice}) {
    g->set_column_kind(c, platform::ui::CellKind::kNumber);
  }
  resize_columns();

  fill_warehouse_names(true);
  Table classes(warehouse.class_table_path, warehouse.table_password);
  const QSignalBlocker quiet(总分类框);
  core::load_category_tree(总分类框, classes);
  总分类框->select(-1);
}

void StockOverviewWindow::on_size_changed() { resize_columns(); }

void StockOverviewWindow::resize_columns() { 库存总表->set_column_percents(kColumnPercent); }

QString StockOverviewWindow::chosen_warehouse_code() const { return 仓库名称框->currentData().toString(); }

WarehouseAsShown StockOverviewWindow::chosen_warehouse() const {
  const int i = 仓库名称框->currentIndex();
  if (i < 0) return {};
  return {仓库名称框->itemData(i).toString(), 仓库名称框->itemText(i),
          仓库名称框->itemData(i, kWarehouseReadAtRole).toULongLong()};
}

bool StockOverviewWindow::chosen_warehouse_held() {
  const WarehouseAsShown shown = chosen_warehouse();
  if (shown.code.isEmpty()) return false;
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  const std::optional<QString> name = warehouse_name_of_now(cksz, warehouse_history(), shown);
  if (!name) return false;
  if (*name != shown.name) {
    // Renamed since: the same warehouse under its name of now.
    const QSignalBlocker quiet(仓库名称框);
    仓库名称框->setItemText(仓库名称框->currentIndex(), *name);
    仓库名称框->setItemData(仓库名称框->currentIndex(), warehouse_history().now(), kWarehouseReadAtRole);
  }
  return true;
}

bool StockOverviewWindow::take_chosen_warehouse() {
  if (chosen_warehouse_held()) return true;
  // Gone, or its code another warehouse's now: the list shows the warehouses of
  // now and the user chooses again.
  fill_warehouse_names(false);
  platform::ui::message_box(kChooseWarehouseMessage, QString(), MessageIcon::kQuestion);
  return false;
}

void StockOverviewWindow::fill_warehouse_names(bool choose_first) {
  // Each name keeps its warehouse's code, its name as shown and when it was read:
  // warehouses added, renamed or deleted since the list was filled must not shift
  // a name onto another's stock, nor a deleted warehouse's code.
  const QString chosen = chosen_warehouse_held() ? chosen_warehouse_code() : QString();
  const bool had_choice = 仓库名称框->currentIndex() >= 0;
  int index = -1;
  {
    const QSignalBlocker quiet(仓库名称框);
    仓库名称框->clear();
    const quint64 read_at = warehouse_history().now();
    for (const WarehouseEntry& w : warehouse.warehouse_list) {
      if (!chosen.isEmpty() && w.code == chosen) index = 仓库名称框->count();
      仓库名称框->addItem(w.name, w.code);
      仓库名称框->setItemData(仓库名称框->count() - 1, read_at, kWarehouseReadAtRole);
    }
    if (index < 0 && choose_first && 仓库名称框->count() > 0) index = 0;
    仓库名称框->setCurrentIndex(index);
  }
  if (chosen.isEmpty() && had_choice && 库存总表->row_count() > kStockHeaderRows) refresh_warehouse_columns();
}

void StockOverviewWindow::open_all_goods() {
  if (仓库名称框->currentText().isEmpty()) {
    platform::ui::message_box(kChooseWarehouseMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  if (!take_chosen_warehouse()) return;
  WaitPointer wait;
  {
    const QSignalBlocker quiet(总分类框);
    总分类框->select(-1);
  }
  if (!fill_stock_work_table(warehouse.goods_table_path, warehouse.stock_work_table_path,
                             warehouse.table_password, QString())) {
    return;
  }
  selected_class_path_.clear();
  分类标题->setText(仓库名称框->currentText() + kAllGoodsTitleSuffix);
  fill_stock_grid(kAllGoodsCaption);
}

void StockOverviewWindow::class_selected(int index, int cause) {
  // Walking the tree with the keys does not list every class passed over.
  if (cause != platform::ui::kByMouse || index < 0) return;
  list_selected_class();
}

void StockOverviewWindow::list_selected_class() {
  const int index = 总分类框->selected();
  if (index < 0) return;
  if (仓库名称框->currentText().isEmpty()) {
    platform::ui::message_box(kChooseWarehouseMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  if (!take_chosen_warehouse()) return;
  WaitPointer wait;
  const QString path = core::tree_item_path(总分类框);
  if (!fill_stock_work_table(warehouse.goods_table_path, warehouse.stock_work_table_path,
                             warehouse.table_password, path)) {
    return;
  }
  selected_class_path_ = path;
  分类标题->setText(仓库名称框->currentText() + kClassTitleInfix + path);
  fill_stock_grid(总分类框->text(index));
}

void StockOverviewWindow::fill_stock_grid(const QString& caption) {
  Grid* g = 库存总表;
  const QString code = chosen_warehouse_code();
  g->begin_update();
  for (const platform::ui::SumCell& s : g->sum_cells()) g->remove_sum_cell(s.row, s.column);
  g->set_row_count(kStockHeaderRows);
  g->set_text(0, kStockColumnQuantity, caption);
  g->set_text(0, kStockColumnTotalQuantity, kWarehouseTotalsCaption);
  // A listing of every goods makes hundreds of thousands of cells: they are kept
  // in the grid's row store, not as an item each, and a row in the grid's own
  // colours gets no colour of its own.
  listed_.clear();
  std::ignore = walk_stock_overview_rows(warehouse.stock_work_table_path, warehouse.table_password, code,
                                         [g, this](const QStringList& cells, StockAlarm alarm) {
                                           const int row = g->append_stored_row(cells);
                                           listed_.append({0, cells[kStockColumnNumber], cells[kStockColumnName]});
                                           if (alarm != StockAlarm::kNormal) colour_row(row, alarm);
                                         });
  find_listed_records(warehouse.goods_table_path, warehouse.table_password, &listed_);
  const int total_row = g->append_row();
  g->set_text(total_row, kStockColumnNumber, kStockTotalRowCaption);
  // The sums follow a row's figures changed by the stock matrix editor's save.
  if (total_row > kStockHeaderRows) {
    for (int c : kStockSumColumns) g->set_sum_cell(total_row, c, c, kStockHeaderRows, total_row - 1, true);
  }
  g->end_update();
  resize_columns();
}

void StockOverviewWindow::colour_row(int row, StockAlarm alarm) {
  库存总表->set_range_text_colour(row, 0, row, kStockColumnCount - 1,
                                  alarm == StockAlarm::kNormal ? platform::ui::kNoColour : stock_alarm_colour(alarm));
}

void StockOverviewWindow::refresh_warehouse_columns() {
  // A warehouse chosen from a list read before it was deleted and its code given
  // to another shows nothing of that other one's stock.
  if (仓库名称框->currentIndex() >= 0 && !take_chosen_warehouse()) return;
  // The title (also the printed list's) names what is listed: all goods, or the
  // class, never a class chosen before all goods were listed.
  分类标题->setText(selected_class_path_.isEmpty()
                        ? 仓库名称框->currentText() + kAllGoodsTitleSuffix
                        : 仓库名称框->currentText() + kClassTitleInfix + selected_class_path_);
  // Each row's goods as the goods table holds it now, by the record the row
  // listed: the work table may have been emptied by a goods-table rebuild or
  // refilled by another listing since, and the row's number given to another
  // goods. A goods renumbered or renamed since is shown so; one deleted since
  // shows no stock.
  QList<ListedGoods> rows;
  for (int row = kStockHeaderRows; row < 库存总表->row_count() - 1; ++row) rows << listed_goods(row);
  const QList<std::optional<ListedStock>> now =
      listed_stock_now(warehouse.goods_table_path, warehouse.table_password, rows, chosen_warehouse_code());
  库存总表->begin_update();
  for (int k = 0; k < now.size(); ++k) {
    const int row = kStockHeaderRows + k;
    if (now[k] && (now[k]->now.number != rows[k].number || now[k]->now.name != rows[k].name))
      show_listed_goods(now[k]->now);
    // A goods gone, or one whose flags no longer say how it keeps its stock (as the
    // listing shows it), shows no stock: never the warehouse chosen before.
    const bool shown = now[k] && now[k]->cells.size() == 2;
    库存总表->set_text(row, kStockColumnQuantity, shown ? now[k]->cells[0] : QString());
    库存总表->set_text(row, kStockColumnAmount, shown ? now[k]->cells[1] : QString());
  }
  库存总表->end_update();
}

void StockOverviewWindow::open_stock_matrix_editor() {
  Grid* g = 库存总表;
  if (g->row_count() <= kStockHeaderRows + 1) {
    platform::ui::message_box(kNoGoodsChosenMessage, QString(), MessageIcon::kQuestion);
    return;
  }
  if (g->current_row() == g->row_count() - 1) return;
  if (g->current_row() < kStockHeaderRows) g->set_current_cell(kStockHeaderRows, 0);
  if (g->text(g->current_row(), kStockColumnNumber).isEmpty()) {
    platform::ui::message_box(kEmptyGoodsNumberMessage, QStringLiteral("提示"), MessageIcon::kQuestion);
    return;
  }
  // One editor per overview: it follows the overview's row, asking for its typing
  // first, and a second one following the same row would show one goods while the
  // first's 取消 put the row back on another. The one open is raised instead.
  if (editor_ && editor_->isVisible()) {
    editor_->raise();
    editor_->activateWindow();
    return;
  }
  // The editor opens for the warehouse the list shows, never for another that
  // took its code.
  if (!take_chosen_warehouse()) return;
  // And for the goods the row listed, renumbered since or not, never for another
  // that took its number.
  const ListedGoods listed = listed_goods(g->current_row());
  const std::optional<ListedGoods> now =
      listed_goods_now(warehouse.goods_table_path, warehouse.table_password, listed);
  if (!now) {
    platform::ui::message_box(kListedGoodsGoneMessage.arg(listed.name, listed.number), QString(),
                              MessageIcon::kWarning);
    return;
  }
  show_listed_goods(*now);
  editor_ = new StockMatrixWindow(this);
  editor_->open_non_modal(this);
}

void StockOverviewWindow::show_saved_goods(int row, const GoodsRecord& record) {
  if (row < kStockHeaderRows || row >= 库存总表->row_count() - 1) return;
  const QStringList cells = stock_row_cells(record, chosen_warehouse_code());
  for (int c :
       {kStockColumnQuantity, kStockColumnAmount, kStockColumnTotalQuantity, kStockColumnTotalAmount}) {
    库存总表->set_text(row, c, cells[c]);
  }
  库存总表->set_text(row, kStockColumnUnitPrice,
                     unit_price_text(platform::text::to_number(cells[kStockColumnTotalAmount]),
                                     platform::text::to_number(cells[kStockColumnTotalQuantity])));
  QStringList shown;
  for (int c = 0; c < kStockColumnCount; ++c) shown << 库存总表->text(row, c);
  colour_row(row, stock_row_alarm(shown));
}

ListedGoods StockOverviewWindow::listed_goods(int row) const {
  if (row < kStockHeaderRows || row >= 库存总表->row_count() - 1) return {};
  ListedGoods listed = listed_.value(row - kStockHeaderRows);
  // A row not listed from the work table (none is) is its cells.
  if (listed.number.isEmpty()) listed = {0, 库存总表->text(row, kStockColumnNumber), 库存总表->text(row, kStockColumnName)};
  return listed;
}

void StockOverviewWindow::show_listed_goods(const ListedGoods& now) {
  if (now.record <= 0) return;
  for (int k = 0; k < listed_.size(); ++k) {
    if (listed_[k].record != now.record) continue;
    if (listed_[k].number != now.number)
      follow_listed_goods(warehouse.stock_work_table_path, warehouse.table_password, listed_[k].number, now);
    listed_[k] = now;
    库存总表->set_text(kStockHeaderRows + k, kStockColumnNumber, now.number);
    库存总表->set_text(kStockHeaderRows + k, kStockColumnName, now.name);
  }
}

void StockOverviewWindow::export_grid_to_excel() {
  const QString path =
      platform::ui::save_file(QStringLiteral("导出（Excel）"), kExcelFilter, kExcelExtension);
  if (path.isEmpty()) return;
  QList<QStringList> rows;
  for (int r = 0; r < 库存总表->row_count(); ++r) {
    QStringList cells;
    for (int c = 0; c < 库存总表->column_count(); ++c) cells << 库存总表->text(r, c);
    rows << cells;
  }
  if (!write_stock_workbook(rows, path)) {
    platform::ui::message_box(kExcelFailedMessage, kExcelFailedTitle, MessageIcon::kError);
  }
}

}  // namespace goods
