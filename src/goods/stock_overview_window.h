#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QString>

#include "goods/goods_table.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_table.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"

namespace goods {

class StockMatrixWindow;

inline const QString kStockOverviewTitle = QStringLiteral("仓库总况");
inline const QString kChooseWarehouseMessage = QStringLiteral("请选择对应仓库");
inline const QString kNoGoodsChosenMessage = QStringLiteral("没有选择商品");
// The role under which a list item of a warehouse keeps the point of the
// warehouse history (WarehouseHistory::now) its name was read at.
inline constexpr int kWarehouseReadAtRole = Qt::UserRole + 1;
inline const QString kEmptyGoodsNumberMessage = QStringLiteral("商品编号不能空，请修改");

// Text colour numbers of the stock alarm states: black, dark red, teal.
int stock_alarm_colour(StockAlarm alarm);

// The stock overview: the goods of all classes or of one class with their stock in
// the chosen warehouse and in all warehouses, coloured by their stock limits; it
// leads to the stock matrix editor of the goods in the current row. It lists from
// the work table lsk\lssjk.edb, refilled from the goods table at every listing, in
// which record k is grid row k + 1.
class StockOverviewWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit StockOverviewWindow(QWidget* parent = nullptr);

  QLabel* 分类标题;
  QGroupBox* 打开方式;
  platform::ui::SuperButton* 按钮4;
  platform::ui::Tree* 总分类框;
  platform::ui::ComboBox* 仓库名称框;
  QPushButton* 按钮1;
  QPushButton* 总打印按钮;
  QPushButton* 总导出按钮;
  platform::ui::Grid* 库存总表;

  // Lists every goods (按钮4).
  void open_all_goods();
  // Lists the goods of the class selected in the tree.
  void list_selected_class();
  // Opens the stock matrix editor for the current row.
  void open_stock_matrix_editor();
  // Asks for a file and writes the grid into it as a spreadsheet.
  void export_grid_to_excel();

  // The code of the warehouse chosen in 仓库名称框 (empty when none).
  QString chosen_warehouse_code() const;
  // The warehouse chosen, as 仓库名称框 shows it.
  WarehouseAsShown chosen_warehouse() const;
  // Shows a goods as saved by the stock matrix editor in grid row `row`: its
  // figures for the chosen warehouse, its totals and its unit price.
  void show_saved_goods(int row, const GoodsRecord& record);
  // The goods grid row `row` lists (none for a row without goods).
  ListedGoods listed_goods(int row) const;
  // The rows that list the record of `now` show its number and name of now.
  void show_listed_goods(const ListedGoods& now);

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void fill_stock_grid(const QString& caption);
  void colour_row(int row, StockAlarm alarm);
  void refresh_warehouse_columns();
  // Fills 仓库名称框 from the warehouse list, keeping the chosen warehouse while
  // it is held (else the first with `choose_first`, or none).
  void fill_warehouse_names(bool choose_first);
  // Whether the warehouse chosen is still the one 仓库名称框 shows (renamed since
  // included: it then shows its name of now).
  bool chosen_warehouse_held();
  // The same, and when not, the list refilled without a choice and the user asked
  // to choose.
  bool take_chosen_warehouse();
  void resize_columns();
  void class_selected(int index, int cause);

  QString selected_class_path_;
  // The goods of the grid's goods rows, in their order (element k for row
  // kStockHeaderRows + k): the editor opens the goods a row listed, by its record.
  QList<ListedGoods> listed_;
  // The stock matrix editor open over this overview, while it is.
  QPointer<StockMatrixWindow> editor_;
};

}  // namespace goods
