#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"

namespace core {

// "按销售总额设置提成标准": the tiers of zetc.edb, one grid row per tier. Works on
// core::commission_settings.
class CommissionTiersWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit CommissionTiersWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  platform::ui::Grid* 总额提成高级表;
  QPushButton* 按钮2;
  QPushButton* 按钮3;
  QPushButton* 按钮1;

  // Handlers, also for tests.
  void show_commission_tiers();
  void delete_tier_row();
  // True when the tiers were stored.
  bool save_commission_tiers();

 protected:
  void on_created() override;
  // Tiers typed and not saved are not dropped by closing: 保存 / 不保存 / 取消.
  bool may_close() override;

 private:
  void fill_tiers();
  QList<QStringList> grid_rows() const;
  QList<QStringList> loaded_;  // the table's rows as last shown
  QList<QStringList> shown_;   // the grid's rows as last filled from the table
};

}  // namespace core
