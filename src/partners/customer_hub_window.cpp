/*
 * Lays out the customer module's hub over the host window's centre area and turns clicks into
 * windows. The three big buttons and the labels on the lower band, except the help label, end in
 * open_for, which finds the hub action for the unit's name, checks it against the rights in
 * `customers` and opens the window the action names. The session must be in `customers` before the
 * hub starts, because the index build, the rights check and the table paths read from it;
 * open_customer_module keeps that order.
 */
#include "partners/customer_hub_window.h"

#include <QEvent>
#include <QMouseEvent>

#include "core/shared/hub_layout.h"
#include "partners/customer_module.h"
#include "partners/customers_state.h"
#include "partners/hub_rights.h"
#include "partners/customer_list_window.h"
#include "partners/level_window.h"
#include "partners/other_receivables_window.h"
#include "partners/sales_area_window.h"
#include "partners/stored_value_card_window.h"
#include "partners/points_rule_window.h"
#include "partners/supplier_hub_window.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"

namespace partners {

using platform::ui::unit;

namespace {

const QString kHelpCommand = QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/9.htm");

platform::ui::SuperButton* make_super_button(QWidget* parent, const char* name, const QString& caption,
                                             QRect geometry) {
  auto* button = unit<platform::ui::SuperButton>(parent, name, geometry);
  button->setText(caption);
  button->setStyleSheet(
      QStringLiteral("QPushButton { font-size: 15pt; font-weight: bold; color: #1d3f6e; background: #f4f8fc;"
                     " border: 1px solid #9db7d5; border-radius: 8px; }"
                     "QPushButton:hover { background: #e3eef9; }"));
  return button;
}

// QLabel has no clicked signal, so the label made here only looks clickable: the constructor
// installs the hub's event filter on it, and eventFilter acts on the press.
QLabel* make_hot_spot(QWidget* band, const char* name, const QString& text, QRect geometry) {
  auto* label = unit<QLabel>(band, name, geometry);
  label->setText(text);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

CustomerHubWindow::CustomerHubWindow(const core::Host& host)
    : FormWindow(kCustomerHubTitle, QSize(577, 350), nullptr), host_window_(host.window), host_area_(host.area) {
  // It covers the main window's centre area: no frame of its own.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(design_size());

  标签1 = unit<QLabel>(this, "标签1", rect());
  标签1->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef5ec, stop:1 #cfe3cb); }"));
  画板1 = unit<QWidget>(this, "画板1", QRect(0, 0, 584, 225));
  // Positions are relative to 画板1. The buttons are 108 wide and start 135 apart (162, 297, 432),
  // which leaves gaps of 27.
  超级按钮111 = make_super_button(画板1, "超级按钮111", QStringLiteral("客户"), QRect(162, 32, 108, 121));
  超级按钮412 = make_super_button(画板1, "超级按钮412", QStringLiteral("供应"), QRect(297, 32, 108, 121));
  超级按钮413 = make_super_button(画板1, "超级按钮413", QStringLiteral("其他"), QRect(432, 32, 108, 121));

  const QString band_style = QStringLiteral("QLabel { background: #6f9a68; }");
  拉升图片框 = unit<QLabel>(this, "拉升图片框", QRect(0, 280, 136, 88));
  拉升图片框->setStyleSheet(band_style);
  定式图片框 = unit<QLabel>(this, "定式图片框", QRect(136, 280, 456, 88));
  定式图片框->setStyleSheet(band_style);
  透明标签6 = make_hot_spot(定式图片框, "透明标签6", QStringLiteral("销售区域"), QRect(48, 27, 72, 32));
  透明标签7 = make_hot_spot(定式图片框, "透明标签7", QStringLiteral("积分设置"), QRect(134, 27, 72, 32));
  透明标签8 = make_hot_spot(定式图片框, "透明标签8", QStringLiteral("储值卡管理"), QRect(220, 27, 84, 32));
  透明标签1 = make_hot_spot(定式图片框, "透明标签1", QStringLiteral("客户级别"), QRect(320, 27, 72, 32));
  图片框3 = make_hot_spot(定式图片框, "图片框3", QStringLiteral("?"), QRect(408, 27, 32, 32));
  // Replaces the style make_hot_spot set; a radius of 16 on a 32 x 32 label draws a circle.
  图片框3->setStyleSheet(QStringLiteral(
      "QLabel { color: #2f5a2a; background: white; border-radius: 16px; font-weight: bold; }"));
  // Lies outside the 577 x 350 design size, so it is out of view at that size.
  图片框1 = unit<QLabel>(this, "图片框1", QRect(920, 552, 32, 32));

  // A label left out of this list would show the hand cursor but ignore clicks.
  for (QLabel* spot : {透明标签6, 透明标签7, 透明标签8, 透明标签1, 图片框3}) spot->installEventFilter(this);
  // The text handed to open_for is the lookup key for find_hub_action, so it has to stay the same
  // as the unit's name.
  connect(超级按钮111, &QPushButton::clicked, this, [this] { open_for(QStringLiteral("超级按钮111")); });
  connect(超级按钮412, &QPushButton::clicked, this, [this] { open_for(QStringLiteral("超级按钮412")); });
  connect(超级按钮413, &QPushButton::clicked, this, [this] { open_for(QStringLiteral("超级按钮413")); });
}

void CustomerHubWindow::on_created() {
  // The index build says nothing of its own: while the number index is missing,
  // every opening of the hub tries again, and the windows that need an index
  // report their own table errors.
  index_error_ = prepare_customer_hub().error;
}

void CustomerHubWindow::place_over_host_area() {
  core::place_over_host_area(this, host_area_, host_window_);
}

// The hub takes its place over the host area first, so lay_out_hub works on a window that is
// already there.
void CustomerHubWindow::on_size_changed() {
  place_over_host_area();
  core::lay_out_hub(this, 标签1, 画板1, 拉升图片框, 定式图片框);
}

// Acts on the left button's press, not its release. The event goes on to the base class in either
// case, so the label still handles it as usual.
bool CustomerHubWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == 图片框3) {
      platform::process::run_program(kHelpCommand);
    } else if (auto* spot = qobject_cast<QLabel*>(watched)) {
      open_for(spot->objectName());
    }
  }
  return FormWindow::eventFilter(watched, event);
}

// A name without a hub action is ignored silently, while a missing right is answered with a
// message. Both checks come before any window is built.
void CustomerHubWindow::open_for(const QString& unit_name) {
  const HubAction* action = find_hub_action(unit_name);
  if (!action) return;
  if (!hub_action_granted(*action, customers.rights.names, customers.rights.flags)) {
    platform::ui::message_box(kNoRightMessage);
    return;
  }
  // The supplier hub and the debtors open modal, the others beside the hub.
  if (action->target == kSupplierHubTitle) {
    SupplierHubWindow window;
    window.open_modal(this);
    return;
  }
  if (action->target == kReceivablesTitle) {
    OtherReceivablesWindow window;
    window.open_modal(this);
    return;
  }
  // Points at the member that tracks the window, or is null for targets that may be open several
  // times. A second click on 客户级别 finds level_window_ visible and raises it, while a second click
  // on 销售区域 builds another window.
  QPointer<platform::ui::FormWindow>* single = action->target == kLevelsTitle      ? &level_window_
                                               : action->target == kPointsRuleTitle ? &points_window_
                                                                                    : nullptr;
  // The QPointer turns null by itself when its window is destroyed. A window that exists but is
  // hidden does not count as open: a new one is built and takes its place in the slot.
  if (single && *single && (*single)->isVisible()) {
    (*single)->raise();
    (*single)->activateWindow();
    return;
  }
  platform::ui::FormWindow* window = nullptr;
  if (action->target == kLevelsTitle) {
    window = new LevelWindow(levels_table_path(), customers_table_path(), customers.table_password);
  } else if (action->target == kPointsRuleTitle) {
    window = new PointsRuleWindow(points_rule_table_path(), customers.table_password);
  } else if (action->target == kCustomerListTitle) {
    window = new CustomerListWindow;
  } else if (action->target == kAreasTitle) {
    window = new SalesAreaWindow(sales_area_tables());
  } else if (action->target == kCardsTitle) {
    window = new StoredValueCardWindow({card_tables(), sales_area_tables().area_table,
                                        levels_table_path(), card_clerk(), customers.rights});
  } else {
    // A target none of the branches knows opens nothing.
    return;
  }
  if (single) *single = window;
  window->open_non_modal(this);
}

// The session is copied before the hub is built, since its start already uses the folders and the
// password from `customers`.
CustomerHubWindow* open_customer_module(const core::Session& session, const core::Host& host) {
  set_customer_session(session);
  auto* hub = new CustomerHubWindow(host);
  hub->open_non_modal(host.window);
  return hub;
}

}  // namespace partners
