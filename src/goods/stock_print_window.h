#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "goods/stock_print.h"
#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

namespace goods {

class StockMatrixWindow;

inline const QString kStockPrintTitle = QStringLiteral("库存打印");
inline const QString kStockPrintSavedMessage = QStringLiteral("完成！");
inline const QString kStockPrintChangedMessage = QStringLiteral("打印设置已在别处修改，请关闭本窗口后重新打开");

// "库存打印": prints the stock report "商品库存量价表" for the goods open in the
// stock matrix editor or for every goods the overview listed, with the contents,
// warehouses and orientation chosen here; the choices are kept in cspz.ini.
class StockPrintWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit StockPrintWindow(StockMatrixWindow* editor);

  platform::ui::CheckList* 仓库列表框;
  QListWidget* 仓库编号框;
  platform::ui::CheckList* 选择列表框;
  platform::ui::CheckList* 方法列表框;
  QCheckBox* 选择框1;
  QPushButton* 按钮3;
  QPushButton* 按钮2;
  QPushButton* 按钮4;
  QPushButton* 按钮5;
  QPushButton* 按钮1;

  void save_stock_print_settings();
  // Builds the report from the editor's goods and the work table and prints it
  // without a dialog.
  void print_stock_report();

  // The choices as the lists show them.
  StockPrintOptions options() const;
  // Where the choices are kept: cspz.ini in the program directory.
  static QString settings_file();

 protected:
  void on_created() override;

 private:
  void show_orientation();
  // The warehouse list as stored now (`error`: why it could not be read).
  QList<WarehouseEntry> read_warehouses_of_now(QString* error = nullptr) const;
  // Lists `list` in the warehouse list box, unticked, read at the history's now.
  void show_warehouse_list(const QList<WarehouseEntry>& list);
  // Ticks the lists as the file holds the choices now; a save counts from them.
  void show_stored_options();

  QPointer<StockMatrixWindow> editor_;
  // Whether every ticked warehouse is still the one the list shows (names of
  // warehouses renamed since are taken into the list).
  bool take_ticked_warehouses(const QList<bool>& ticked);

  QList<WarehouseEntry> warehouses_;
  quint64 warehouses_read_at_ = 0;  // the warehouse history's point then
  StockPrintOptions loaded_;  // as read when the lists were last filled
  StockPrintOptions shown_;   // as the lists showed them then
};

}  // namespace goods
