#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolBar>

#include "goods/stock_matrix.h"
#include "goods/stock_overview.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"

namespace goods {

class StockOverviewWindow;

inline const QString kStockMatrixTitle = QStringLiteral("仓库数量、金额、标签价格设置");
inline const QString kTopReachedMessage = QStringLiteral("到顶了");
inline const QString kBottomReachedMessage = QStringLiteral("到底了");
// Asked before the editor leaves typing not stored (another warehouse, another
// goods, the window closed): 保存 / 不保存 / 取消.
inline const QString kStockTypingQuestion = kStockMatrixTitle + QStringLiteral("有未保存的修改，是否保存？");

// "仓库数量、金额、标签价格设置": the quantities, amounts, label prices and barcodes
// of the goods in the overview's current row, per colour x size, for the warehouse
// chosen in 对应仓库, with the totals over all warehouses and the unit prices. A
// matrix switched off by the goods' flags is one value in an edit box instead.
class StockMatrixWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit StockMatrixWindow(StockOverviewWindow* overview);

  QLabel* 欢迎图片框;
  QToolBar* 工具条2;
  QAction* 保存按钮;
  QAction* 打印按钮;
  QAction* 查找按钮;
  QAction* 上一条按钮;
  QAction* 下一条按钮;
  QMenuBar* 菜单条;
  QAction* 保存数据;

  QFrame* 显示图框;
  QFrame* 显示移动框;
  QLineEdit* 商品名称框;
  QLineEdit* 商品编号框;
  QListWidget* 对应仓库;
  QLineEdit* 数量编辑框;
  QLineEdit* 总数量编辑框;
  QLineEdit* 金额编辑框;
  QLineEdit* 总金额编辑框;
  QLineEdit* 单价编辑框;
  QLineEdit* 条码编辑框;
  QLabel* 标签100;
  QLabel* 标签111;
  QLabel* 标签112;
  QLabel* 标签113;
  QLabel* 标签114;
  QFrame* 计量图片框;
  QLabel* 标签2;

  QLabel* 夹1标题;
  QTabWidget* 数量金额选择夹;
  platform::ui::Grid* 数量编辑表;
  QLabel* 数量标签;
  platform::ui::Grid* 金额编辑表;
  QLabel* 金额标签;
  platform::ui::Grid* 价格编辑表;
  QLabel* 单价标签;
  platform::ui::Grid* 条码编辑表;
  QLabel* 条码标签;

  QLabel* 夹2标题;
  QTabWidget* 价格选择夹;
  platform::ui::Grid* 总数量编辑表;
  platform::ui::Grid* 总金额编辑表;
  platform::ui::Grid* 成本编辑表;

  // Stores what the window shows (toolbar 保存, menu 保存数据); true when stored.
  bool save_stock_matrices();
  // Whether cells or boxes hold typing not stored (a cell still being typed in
  // counts).
  bool typing_pending();
  // The goods before or after this one in the overview.
  void previous_goods();
  void next_goods();
  // The code of the warehouse chosen in 对应仓库.
  QString chosen_warehouse_code() const;
  // Empty when the warehouse chosen in 对应仓库 is still the one the list shows
  // (renamed since included: the item then shows its name of now); else why not:
  // kStockWarehouseGoneMessage, or kWarehouseChangedMessage when its code is
  // another warehouse's now.
  QString chosen_warehouse_refusal();
  // The overview this window edits for.
  StockOverviewWindow* overview() const;
  // What the window shows.
  const StockMatrixState& state() const { return state_; }

 protected:
  void on_created() override;
  bool may_close() override { return settle_typing(); }

 private:
  QWidget* grid_page(platform::ui::Grid** grid, const char* grid_name, QLabel** label, const char* label_name,
                     const QString& closed_text, QStackedLayout** stack);
  void load_editor_goods();
  void read_editor_record();
  // Brings the goods shown up to its record in the goods table (renumbered or
  // renamed elsewhere); false when it is gone.
  bool follow_shown_goods();
  // Draws the state: every grid, the boxes and the units.
  void load_stock_matrices();
  platform::ui::Grid* grid_of(StockMatrix which) const;
  // One matrix of the state into its grid, with the column widths and, for a
  // grid typed into, the cells the user may not type into.
  void draw_matrix(StockMatrix which);
  void set_matrix_column_widths(platform::ui::Grid* grid);
  void protect_total_cells(platform::ui::Grid* grid);
  void show_matrix(QStackedLayout* stack, bool matrix);
  void cell_edit_ended(StockMatrix which, int row, int column);
  void quantity_box_left();
  void amount_box_left();
  void move_to_goods(int step);
  // The overview's current row moved (keys, a click, the program, 上一条/下一条):
  // the editor shows the goods of that row once the typing shown is settled.
  void overview_row_changed(int row, int previous_row);
  // The goods of the overview's row `row`, for the warehouse chosen.
  void show_goods_of_row(int row);
  // What the grids and boxes hold, into the state (the save's and the question's
  // starting point).
  void take_typing();
  // Typing not stored is settled before the editor shows another warehouse or
  // goods or closes: true when it may go on.
  bool settle_typing();
  void warehouse_chosen(int row);
  int goods_row() const;

  QPointer<StockOverviewWindow> overview_;
  QStackedLayout* quantity_stack_ = nullptr;
  QStackedLayout* amount_stack_ = nullptr;
  QStackedLayout* price_stack_ = nullptr;
  QStackedLayout* barcode_stack_ = nullptr;

  // The goods and warehouse being edited, as the grids and boxes show them.
  StockMatrixState state_;
  // The goods shown as the overview listed it, followed by its record: a goods
  // renumbered since is shown under its number of now, one deleted is said gone.
  ListedGoods shown_goods_;
  // Holds 对应仓库 on the warehouse typed for while its typing is settled.
  platform::ui::RowLeave* warehouse_leave_ = nullptr;
  // Holds the overview on the goods typed for while its typing is settled.
  platform::ui::RowLeave* goods_leave_ = nullptr;
};

}  // namespace goods
