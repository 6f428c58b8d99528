/*
 * Builds the main window's units from small tables and places them by plain arithmetic on their
 * geometry. A menu caption doubles as a command name: menu items, large buttons and click areas
 * all end in run_main_command with one of those strings. build_main_window_units must run first,
 * since it fills the member pointers that the layout, the status parts and the roll-up handler
 * use. On a size change the open hubs are closed, the client area is resized, and the units are
 * then moved in an order where later ones read the new places of earlier ones.
 */
#include "app/main_window_units.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "app/module_dispatch.h"
#include "platform/ui/actions.h"
#include "platform/ui/form_window.h"
#include "platform/ui/roll_up_menu.h"
#include "platform/ui/units.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

using platform::ui::SuperButton;
using platform::ui::unit;

QLabel* picture(QWidget* parent, const char* name, QRect design, const char* style) {
  auto* label = unit<QLabel>(parent, name, design);
  label->setStyleSheet(QString::fromUtf8(style));
  return label;
}

// The click areas answer the left mouse button going down, not a full click.
class LeftPressFilter : public QObject {
 public:
  // The label a filter watches is also passed as its parent, so the filter is deleted together
  // with it.
  LeftPressFilter(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}

 protected:
  // Returning true consumes the press, so the label itself does not see it; other events go on to
  // the base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

struct MenuDesign {
  const char* title;
  std::initializer_list<const char*> items;
};

// The item texts reach run_main_command unchanged, and the click areas and buttons below repeat
// them. A caption changed here must be changed there and in the command dispatch too.
const MenuDesign kMenus[] = {
    {"商品管理", {"商品销售", "商品采购", "商品仓储", "营业结算", "统计查询", "提成设置", "综合设置"}},
    {"仓库设置", {"仓库设置集合"}},
    {"财务管理", {"财务管理综合"}},
    {"单位管理", {"单位管理集合"}},
    {"数据管理", {"数据备份", "数据清理", "数据转移", "数据修复"}},
    {"人事工资", {"人事档案", "工资管理"}},
    {"工具帮助", {"帮助", "关于", "操作权限"}},
    {"用户登陆", {"重新登陆"}},
    {"tessup", {"检查并升级版本"}},
};

// The position in this list is the section number that roll_up_section_chosen switches on, so a
// new or moved entry needs its case changed as well.
const char* const kRollUpSections[] = {"营业",     "仓库管理", "财务管理", "单位管理",
                                       "数据管理", "人事工资", "工具帮助"};

}  // namespace

// Meant to run once per object: the menu items and status parts are appended without clearing the
// lists. The handlers keep a reference to this object, so it must live as long as the window they
// are connected through.
void MainWindowUnits::build_main_window_units(platform::ui::FormWindow* window) {
  main_window_ = window;
  MainWindowUnits& self = *this;

  主菜单 = new QMenuBar(window);
  主菜单->setObjectName(QStringLiteral("主菜单"));
  for (const MenuDesign& design : kMenus) {
    QMenu* menu = 主菜单->addMenu(QString::fromUtf8(design.title));
    for (const char* item : design.items) {
      const QString caption = QString::fromUtf8(item);
      QAction* action = menu->addAction(caption);
      action->setObjectName(caption);
      platform::ui::on_triggered(action, window, [&self, caption] { run_main_command(self, caption); });
      menu_items_.append(action);
    }
  }
  客户区 = unit<QWidget>(window, "客户区", QRect(0, 主菜单->sizeHint().height(), 800, 547));

  QWidget* area = 客户区;
  分类选择夹 = picture(area, "分类选择夹", QRect(208, 88, 593, 350), "background: #f4f7fb;");
  顶图框 = picture(area, "顶图框", QRect(-3, 0, 800, 82),
                   "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f91, stop:1 #5b8fd1);");
  // A style without a selector also reaches child widgets, so the label sets a transparent
  // background to let the banner's gradient show. As a child of 顶图框 it moves with the banner and
  // needs no step in the layout.
  显示标签 = unit<QLabel>(顶图框, "显示标签", QRect(160, 16, 376, 32));
  显示标签->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  QFont caption_font = 显示标签->font();
  caption_font.setPointSize(16);
  caption_font.setBold(true);
  显示标签->setFont(caption_font);
  标题标签 = picture(area, "标题标签", QRect(208, 88, 592, 32),
                     "background: #dfe8f4; color: #1d4f91; padding-left: 8px; font-weight: bold;");

  拉升图片框 = picture(area, "拉升图片框", QRect(208, 352, 296, 88), "background: #e6edf6;");
  定式图片框 = picture(area, "定式图片框", QRect(504, 352, 296, 88), "background: #e6edf6;");
  // Each row holds the address of a member pointer, which the loop fills once the label is made.
  // The labels are children of 定式图片框, so their places are relative to it and follow it when it
  // moves.
  const struct {
    QLabel** label;
    const char* name;
    QRect design;
    const char* caption;
    const char* command;
  } click_areas[] = {
      {&透明标签6, "透明标签6", QRect(82, 32, 64, 32), "综合设置", "综合设置"},
      {&透明标签7, "透明标签7", QRect(156, 32, 64, 32), "统计查询", "统计查询"},
      {&透明标签8, "透明标签8", QRect(232, 32, 64, 32), "提成设置", "提成设置"},
  };
  for (const auto& c : click_areas) {
    QLabel* label = unit<QLabel>(定式图片框, c.name, c.design);
    label->setText(QString::fromUtf8(c.caption));
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("background: transparent; color: #1d4f91;"));
    const QString command = QString::fromUtf8(c.command);
    label->installEventFilter(
        new LeftPressFilter(label, [&self, command] { run_main_command(self, command); }));
    *c.label = label;
  }

  链接选择夹 = unit<QTabWidget>(area, "链接选择夹", QRect(208, 128, 584, 225));
  // The order of the pages is the tab index used by roll_up_section_chosen: 0 商, 1 往, 2 数, 3 人, 4
  // 他.
  const struct {
    const char* caption;
    std::initializer_list<std::pair<SuperButton**, const char*>> buttons;
  } pages[] = {
      {"商", {{&超级按钮2, "结算"}, {&超级按钮112, "仓储"}, {&超级按钮115, "销售"}, {&超级按钮111, "采购"}}},
      {"往", {{&超级按钮411, "客户"}, {&超级按钮412, "供应"}, {&超级按钮413, "其他"}}},
      {"数",
       {{&超级按钮511, "备份"}, {&超级按钮512, "修复"}, {&超级按钮513, "清理"}, {&超级按钮514, "转移"}}},
      {"人", {{&超级按钮611, "人事"}, {&超级按钮612, "工资"}}},
      {"他", {{&超级按钮713, "操作权限"}, {&超级按钮712, "关于"}, {&超级按钮6, "tessup"}}},
  };
  // One flat list for the buttons of all pages, in the same order as the pages above: the first
  // page uses indexes 0 to 3, so 客户 on the second takes index 4, 超级按钮411. A button added to a page
  // needs its name at the matching place here, or the later names shift.
  const char* const button_names[] = {"超级按钮2",   "超级按钮112", "超级按钮115", "超级按钮111",
                                      "超级按钮411", "超级按钮412", "超级按钮413", "超级按钮511",
                                      "超级按钮512", "超级按钮513", "超级按钮514", "超级按钮611",
                                      "超级按钮612", "超级按钮713", "超级按钮712", "超级按钮6"};
  int name_index = 0;
  for (const auto& page_design : pages) {
    auto* page = new QWidget(链接选择夹);
    auto* row = new QHBoxLayout(page);
    // Equal stretches before and after the buttons keep the row centred in the page.
    row->addStretch(1);
    for (const auto& [member, caption] : page_design.buttons) {
      auto* button = new SuperButton(QString::fromUtf8(caption), page);
      button->setObjectName(QString::fromUtf8(button_names[name_index++]));
      button->setFixedSize(96, 96);
      button->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
      row->addWidget(button);
      *member = button;
    }
    row->addStretch(1);
    链接选择夹->addTab(page, QString::fromUtf8(page_design.caption));
  }

  卷帘式菜单1 = unit<platform::ui::RollUpMenu>(area, "卷帘式菜单1", QRect(0, 88, 200, 358));
  卷帘式菜单1->setStyleSheet(QStringLiteral("QListWidget { background: #eef3fa; border: none; }"));
  for (const char* section : kRollUpSections) 卷帘式菜单1->add_section(QString::fromUtf8(section));
  QObject::connect(卷帘式菜单1, &platform::ui::RollUpMenu::sectionChosen, window,
                   [&self](int section) { roll_up_section_chosen(self, section); });

  网址图片 = picture(area, "网址图片", QRect(1, 436, 792, 106), "background: #c9d8ec;");
  网址底板框框 = picture(网址图片, "网址底板框框", QRect(200, 4, 593, 90), "background: #dbe6f3;");
  锁定按钮 = unit<SuperButton>(area, "锁定按钮", QRect(24, 488, 64, 28));
  锁定按钮->setText(QStringLiteral("锁定"));
  锁定按钮1 = unit<SuperButton>(area, "锁定按钮1", QRect(104, 488, 64, 28));
  锁定按钮1->setText(QStringLiteral("帮助"));
  底图框 = picture(area, "底图框", QRect(0, 528, 800, 32), "background: #1d4f91;");
  状态条1 = unit<QStatusBar>(area, "状态条1", QRect(0, 527, 800, 20));
  状态条1->setSizeGripEnabled(false);
  状态条1->setStyleSheet(QStringLiteral("background: #eef2f7;"));
  // The first part has stretch 0 and the second has stretch 1, so the second takes the spare
  // width. They become parts 1 and 2 of set_status_part.
  for (int stretch : {0, 1}) {
    auto* part = new QLabel(状态条1);
    part->setMinimumWidth(160);
    状态条1->addWidget(part, stretch);
    status_parts_.append(part);
  }
  时钟1 = new QTimer(window);
  时钟1->setObjectName(QStringLiteral("时钟1"));

  // Each button runs its menu item's command; 供应 and 其他 have none.
  const std::pair<SuperButton*, const char*> button_commands[] = {
      {超级按钮115, "商品销售"},     {超级按钮111, "商品采购"},     {超级按钮112, "商品仓储"},
      {超级按钮2, "营业结算"},       {超级按钮411, "单位管理集合"}, {超级按钮511, "数据备份"},
      {超级按钮513, "数据清理"},     {超级按钮514, "数据转移"},     {超级按钮512, "数据修复"},
      {超级按钮611, "人事档案"},     {超级按钮612, "工资管理"},     {超级按钮713, "操作权限"},
      {锁定按钮1, "帮助"},           {超级按钮712, "关于"},         {锁定按钮, "重新登陆"},
      {超级按钮6, "检查并升级版本"},
  };
  // The table copies the button pointers when it is built, so it has to come after all the buttons
  // are made; before that they would be null.
  for (const auto& [button, item] : button_commands) {
    const QString command = QString::fromUtf8(item);
    QObject::connect(button, &QPushButton::clicked, window,
                     [&self, command] { run_main_command(self, command); });
  }
}

// Compares the text the item shows now, so changing an action's text also changes what finds it.
QAction* MainWindowUnits::menu_item(const QString& caption) const {
  for (QAction* action : menu_items_) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

// Parts count from 1 and the list from 0; a number outside the range is ignored.
void MainWindowUnits::set_status_part(int part, const QString& text) {
  if (part >= 1 && part <= status_parts_.size()) status_parts_[part - 1]->setText(text);
}

QString MainWindowUnits::status_part(int part) const {
  return part >= 1 && part <= status_parts_.size() ? status_parts_[part - 1]->text() : QString();
}

// The order of the moves matters: most steps read the geometry that earlier steps have just set,
// and some deliberately read a value from before the move. The numbers below take a client area of
// 800 by 547 with the units starting at their design places.
void layout_main_window(MainWindowUnits& m) {
  const int W = m.客户区->width();
  const int H = m.客户区->height();
  auto move = [](QWidget* unit, int left, int top, int width, int height) {
    unit->setGeometry(left, top, width, height);
  };
  QWidget* top = m.顶图框;
  move(top, 0, top->y(), W, top->height());

  QWidget* title = m.标题标签;
  QWidget* centre = m.分类选择夹;
  QWidget* strip = m.网址图片;
  QWidget* roll_up = m.卷帘式菜单1;
  // The width uses the centre area's left edge from before its move: 800 - 208 - 4 = 588 on the
  // first pass, then 800 - 204 - 4 = 592.
  move(title, roll_up->width() + 4, top->y() + top->height() + 4, W - centre->x() - 4, title->height());
  // The centre area's height uses its top before this move, so the layout settles on
  // the second size change.
  const int centre_old_top = centre->y();
  // The 24 is the 4 pixel gap above the strip plus the status bar's 20. The first pass gives 547 -
  // 88 - 106 - 24 = 329; the second, with the top now at 118, gives 299. The strip then runs from
  // 421 to 527, where the status bar begins.
  move(centre, title->x(), title->y() + title->height(), title->width(),
       H - centre_old_top - strip->height() - 24);

  QWidget* panel = m.网址底板框框;
  move(panel, W - panel->width() + 2, panel->y(), panel->width(), panel->height());
  // Read before the move, which sets the left edge to 0: the strip is 799 wide on the first pass
  // and 800 afterwards.
  const int strip_old_left = strip->x();
  move(strip, 0, centre->y() + centre->height() + 4, W - strip_old_left, strip->height());

  // Title, centre area and the 4 pixel gap together, so the roll-up menu ends where the strip
  // begins: 86 + 299 + 32 + 4 = 421 once settled.
  const int roll_up_height = centre->height() + title->height() + 4;
  move(roll_up, 0, top->y() + top->height() + 4, roll_up->width(), roll_up_height);

  // The two small buttons share a slot 128 wide, centred under the roll-up menu: (200 - 128) / 2 =
  // 36.
  const int slot_left = roll_up->x() + (roll_up->width() - 128) / 2;
  const int slot_top = strip->y() + 16;
  QWidget* lock = m.锁定按钮;
  move(lock, slot_left, slot_top + 48, lock->width(), lock->height());

  QWidget* tab = m.链接选择夹;
  // The tab keeps its size and is only centred; in a centre area smaller than the tab the offsets
  // turn negative and it sticks out.
  move(tab, (centre->width() - tab->width()) / 2 + centre->x(),
       (centre->height() - tab->height()) / 2 + centre->y(), tab->width(), tab->height());

  QWidget* bottom = m.底图框;
  move(bottom, 0, H - bottom->height(), W, bottom->height());
  // A status bar keeps to the bottom edge of the client area.
  QWidget* status = m.状态条1;
  move(status, 0, H - status->height(), W, status->height());

  QWidget* stretching = m.拉升图片框;
  QWidget* fixed = m.定式图片框;
  // Both pictures stand on the centre area's bottom edge. The right one keeps its width and this
  // one takes the rest, 592 - 296 = 296, so it must be placed first.
  move(stretching, centre->x(), centre->y() + centre->height() - fixed->height(),
       centre->width() - fixed->width(), stretching->height());
  move(fixed, stretching->x() + stretching->width(), stretching->y(), fixed->width(), fixed->height());

  QWidget* help = m.锁定按钮1;
  // Set against the right end of the slot, 2 pixels beyond it: 36 + 128 - 64 + 2 = 102, while the
  // lock button ends at 100.
  move(help, slot_left + 128 - help->width() + 2, lock->y(), help->width(), help->height());

  // Stacking: the centre area lies under the tab and the two pictures.
  centre->lower();
}

// The client area must have its new size before the layout runs, because the layout reads its
// width and height. The height is held at 0 when the window is shorter than the menu bar.
void main_window_resized(MainWindowUnits& m) {
  close_windows_by_title(kHubsClosedOnResize);
  QWidget* window = m.main_window();
  const int menu_height = m.主菜单->sizeHint().height();
  m.主菜单->setGeometry(0, 0, window->width(), menu_height);
  m.客户区->setGeometry(0, menu_height, window->width(), std::max(0, window->height() - menu_height));
  layout_main_window(m);
}

// Section numbers are not tab indexes: sections 0 to 2 all show page 0, and 4, 5 and 6 show pages
// 2, 3 and 4. Closing the hubs comes first, so that it cannot catch a window opened by the command
// that follows.
void roll_up_section_chosen(MainWindowUnits& m, int section) {
  close_windows_by_title(kHubsClosedOnRollUp);
  switch (section) {
    case 0:
      m.链接选择夹->setCurrentIndex(0);
      break;
    case 1:
      m.链接选择夹->setCurrentIndex(0);
      run_main_command(m, QStringLiteral("仓库设置集合"));
      break;
    case 2:
      m.链接选择夹->setCurrentIndex(0);
      run_main_command(m, QStringLiteral("财务管理综合"));
      break;
    case 3:
      // This section leaves the tab on its current page and only runs the command.
      run_main_command(m, QStringLiteral("单位管理集合"));
      break;
    case 4:
      m.链接选择夹->setCurrentIndex(2);
      break;
    case 5:
      m.链接选择夹->setCurrentIndex(3);
      break;
    case 6:
      m.链接选择夹->setCurrentIndex(4);
      break;
    default:
      break;
  }
}

}  // namespace app
