#pragma once

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QWidget;

namespace platform::ui {
class FormWindow;
class RollUpMenu;
class SuperButton;
}  // namespace platform::ui

namespace app {

// The units of the main window "澜禾服装鞋帽全面管理" and what they do: the menu bar,
// the roll-up menu on the left, the tab of large buttons in the centre, the banner
// strips and the status bar. The units sit on 客户区, below the menu bar, at their
// design places in an 800 x 600 window; layout_main_window() moves them when the
// size changes.
class MainWindowUnits {
 public:
  // Makes the units inside `window` and connects every menu item, button and click
  // area to its command.
  void build_main_window_units(platform::ui::FormWindow* window);
  platform::ui::FormWindow* main_window() const { return main_window_; }

  QMenuBar* 主菜单 = nullptr;
  QWidget* 客户区 = nullptr;
  QLabel* 顶图框 = nullptr;
  QLabel* 显示标签 = nullptr;
  QLabel* 标题标签 = nullptr;
  QLabel* 分类选择夹 = nullptr;
  QTabWidget* 链接选择夹 = nullptr;
  platform::ui::RollUpMenu* 卷帘式菜单1 = nullptr;
  platform::ui::SuperButton* 锁定按钮 = nullptr;
  platform::ui::SuperButton* 锁定按钮1 = nullptr;
  QLabel* 网址图片 = nullptr;
  QLabel* 网址底板框框 = nullptr;
  QLabel* 拉升图片框 = nullptr;
  QLabel* 定式图片框 = nullptr;
  QLabel* 透明标签6 = nullptr;
  QLabel* 透明标签7 = nullptr;
  QLabel* 透明标签8 = nullptr;
  QLabel* 底图框 = nullptr;
  QStatusBar* 状态条1 = nullptr;
  QTimer* 时钟1 = nullptr;

  // Page 0 "商"
  platform::ui::SuperButton* 超级按钮2 = nullptr;
  platform::ui::SuperButton* 超级按钮112 = nullptr;
  platform::ui::SuperButton* 超级按钮115 = nullptr;
  platform::ui::SuperButton* 超级按钮111 = nullptr;
  // Page 1 "往"
  platform::ui::SuperButton* 超级按钮411 = nullptr;
  platform::ui::SuperButton* 超级按钮412 = nullptr;
  platform::ui::SuperButton* 超级按钮413 = nullptr;
  // Page 2 "数"
  platform::ui::SuperButton* 超级按钮511 = nullptr;
  platform::ui::SuperButton* 超级按钮512 = nullptr;
  platform::ui::SuperButton* 超级按钮513 = nullptr;
  platform::ui::SuperButton* 超级按钮514 = nullptr;
  // Page 3 "人"
  platform::ui::SuperButton* 超级按钮611 = nullptr;
  platform::ui::SuperButton* 超级按钮612 = nullptr;
  // Page 4 "他"
  platform::ui::SuperButton* 超级按钮713 = nullptr;
  platform::ui::SuperButton* 超级按钮712 = nullptr;
  platform::ui::SuperButton* 超级按钮6 = nullptr;

  // The menu item with this caption ("商品销售"), or nullptr.
  QAction* menu_item(const QString& caption) const;
  const QList<QAction*>& menu_items() const { return menu_items_; }

  // Parts of the status bar, from 1; part 1 shows the operator.
  void set_status_part(int part, const QString& text);
  QString status_part(int part) const;

 private:
  platform::ui::FormWindow* main_window_ = nullptr;
  QList<QAction*> menu_items_;
  QList<QLabel*> status_parts_;
};

// Lays the units out over the client area 客户区 as it is now.
void layout_main_window(MainWindowUnits& main);
// The main window's size changed: the warehouse, statistics and customer hubs close,
// then the units are laid out again.
void main_window_resized(MainWindowUnits& main);
// A section of the roll-up menu was chosen (0 "营业" .. 6 "工具帮助").
void roll_up_section_chosen(MainWindowUnits& main, int section);

}  // namespace app
