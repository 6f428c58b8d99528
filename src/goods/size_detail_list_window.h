#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"

namespace goods {

// Every size that has detail values, grouped by top-level class (with its titles)
// and by class, as a snapshot taken when the window opens; printable.
class SizeDetailListWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit SizeDetailListWindow(QWidget* parent = nullptr);

  void fill_size_detail_list();
  void print_list();

  QLabel* 标签1;
  QPushButton* 打印按钮;
  platform::ui::Grid* 尺码明细统计;

 protected:
  void on_created() override;
  void on_size_changed() override;
};

}  // namespace goods
