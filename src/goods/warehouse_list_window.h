#pragma once

#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

namespace goods {

// The warehouse list, title label "  增减仓库设置": adds, renames and deletes
// warehouses. Adding or deleting one rebuilds the goods table.
class WarehouseListWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit WarehouseListWindow(QWidget* parent = nullptr);

  QLabel* 标题标签;
  QLabel* 编号标签;
  QLabel* 名称标签;
  QLabel* 保管标签;
  QLineEdit* 仓库编号框;
  QLineEdit* 仓库名称框;
  platform::ui::ComboBox* 保管框;
  QPushButton* 新建仓库;
  QPushButton* 保存仓库;
  QPushButton* 修改仓库;
  QPushButton* 删除仓库;
  platform::ui::Grid* 仓库表;

  // The button handlers, also for tests.
  void new_warehouse();
  void save_warehouse();
  void modify_warehouse();
  void delete_warehouse();

 protected:
  void on_created() override;
  // Typing over a warehouse or a new one not stored yet: asked here, before another
  // row and before 新建.
  bool may_close() override { return row_leave_->settle(); }
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_column_widths(int keeper_percent);
  void row_selected(int row);
  void clear_boxes();
  // 保存 and 修改 of the row typed over; false when refused (said why).
  bool add_from_boxes();
  bool modify_warehouse_at(int row);

  quint64 read_at(const QString& code) const;

  // Where the warehouse history stood when the rows were read, and for the rows
  // this window wrote since, when it wrote them: a row whose warehouse another
  // window renamed since is still that warehouse.
  quint64 rows_read_at_ = 0;
  QHash<QString, quint64> row_read_at_;
  platform::ui::RowLeave* row_leave_;
};

}  // namespace goods
