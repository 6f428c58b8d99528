#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "partners/sales_areas.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"

namespace partners {

// "销售区域设置": the sales areas in record order; a number proposed for a new
// area, an area renamed or deleted with what depends on it.
class SalesAreaWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit SalesAreaWindow(const SalesAreaTables& tables, QWidget* parent = nullptr);

  platform::ui::Grid* 区域设置高级表;
  QLineEdit* 编号框;
  QLineEdit* 名称框;
  QPushButton* 按钮1;  // 新建
  QPushButton* 按钮2;  // 保存
  QPushButton* 按钮6;  // 修改
  QPushButton* 按钮4;  // 删除

  void propose_number();
  void show_area_row();
  void modify_area();
  void delete_selected_area();
  // A name typed and not saved yet: asked before another row, 新建 or closing.
  bool typing_pending() const { return row_leave_->pending(); }

 protected:
  void on_created() override;
  bool may_close() override { return row_leave_->settle(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The area of the current row; nullopt when no area row is current.
  std::optional<SalesArea> selected_area() const;
  std::optional<SalesArea> area_at(int row) const;
  // Renames the area of `row` to the name typed; false when refused (said why).
  bool rename_area_at(int row);

  SalesAreaTables tables_;
  platform::ui::RowLeave* row_leave_;
};

}  // namespace partners
