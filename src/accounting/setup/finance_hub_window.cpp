/*
 * Draws the accounting module's start window from labels, buttons and roll-up menus and keeps it
 * fixed over the main window's centre. The voucher button, both menus and the three text links all
 * end in navigate_finance() with a target number, while the help mark runs an external viewer
 * instead. The host area, the host window and the rights are read from the shared `state` at the
 * moment of a resize, move or click, so `state` must be filled before the hub is shown.
 */
#include "accounting/setup/finance_hub_window.h"

#include <QEvent>
#include <QMouseEvent>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/finance_targets.h"
#include "accounting/setup/finance_windows.h"
#include "core/shared/hub_layout.h"
#include "core/shared/messages.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"

namespace accounting {

using platform::ui::unit;

namespace {

// The help file's path is relative, so it depends on the directory the viewer is started in; the
// part after `::` picks the page inside the file.
const QString kFinanceHubHelpCommand = QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/7.htm");

// A QLabel has no clicked signal: the link reacts to the mouse only once the constructor has
// installed the event filter on it.
QLabel* make_link(QWidget* strip, const char* name, const QString& text, QRect geometry) {
  auto* link = unit<QLabel>(strip, name, geometry, text);
  link->setAlignment(Qt::AlignCenter);
  link->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; background: transparent; }"));
  link->setCursor(Qt::PointingHandCursor);
  return link;
}

// One section per menu, so the item index alone identifies a choice. Items are added in list
// order, and that order must match the kItems table of the menu's handler.
platform::ui::RollUpMenu* make_menu(QWidget* board, const char* name, QRect geometry, const QString& section,
                                    std::initializer_list<const char*> items) {
  auto* menu = unit<platform::ui::RollUpMenu>(board, name, geometry);
  const int index = menu->add_section(section);
  for (const char* item : items) menu->add_item(index, QString::fromUtf8(item));
  return menu;
}

}  // namespace

FinanceHubWindow::FinanceHubWindow(QWidget* parent) : FormWindow(kFinanceHubTitle, QSize(577, 350), parent) {
  // It covers the main window's centre area: no frame of its own.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(design_size());

  标签1 = unit<QLabel>(this, "标签1", QRect(8, 8, 593, 350));
  标签1->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef6f1, stop:1 #cfe3d6); }"));
  画板1 = unit<QWidget>(this, "画板1", QRect(17, 16, 584, 225));
  超级按钮316 = core::make_hub_button(画板1, "超级按钮316", QStringLiteral("会计凭证"), QRect(28, 48, 108, 121));
  超级按钮313 = core::make_hub_button(画板1, "超级按钮313", QStringLiteral("财务账簿"), QRect(204, 16, 144, 56));
  账簿卷帘 = make_menu(画板1, "账簿卷帘", QRect(220, 88, 112, 78), QStringLiteral("账簿"),
                   {"一级科目明细账", "二级科目明细账", "多栏科目明细账"});
  超级按钮315 = core::make_hub_button(画板1, "超级按钮315", QStringLiteral("会计报表"), QRect(416, 16, 144, 56));
  报表卷帘 = make_menu(画板1, "报表卷帘", QRect(432, 88, 112, 78), QStringLiteral("报表"),
                   {"会计报表", "辅助报表", "报表设计"});

  const QString band_style = QStringLiteral("QLabel { background: #4f8a68; }");
  拉升图片框 = unit<QLabel>(this, "拉升图片框", QRect(0, 264, 136, 88));
  拉升图片框->setStyleSheet(band_style);
  定式图片框 = unit<QLabel>(this, "定式图片框", QRect(136, 264, 456, 88));
  定式图片框->setStyleSheet(band_style);
  // The links are children of 定式图片框 and placed relative to it: 透明标签6 at (160, 24) in a parent at
  // (136, 264) has its design position at (296, 288) of the hub.
  透明标签6 = make_link(定式图片框, "透明标签6", QStringLiteral("科目设置|"), QRect(160, 24, 64, 32));
  透明标签7 = make_link(定式图片框, "透明标签7", QStringLiteral("凭证汇总|"), QRect(240, 24, 64, 32));
  透明标签8 = make_link(定式图片框, "透明标签8", QStringLiteral("余额结转"), QRect(320, 24, 64, 32));
  图片框3 = unit<QLabel>(定式图片框, "图片框3", QRect(392, 24, 32, 32), QStringLiteral("?"));
  图片框3->setAlignment(Qt::AlignCenter);
  图片框3->setStyleSheet(QStringLiteral(
      "QLabel { color: #2f5d43; background: white; border-radius: 16px; font-weight: bold; }"));
  图片框3->setCursor(Qt::PointingHandCursor);
  // eventFilter() compares with these same four pointers; a further link needs an entry here and a
  // branch there.
  for (QLabel* pressed : {透明标签6, 透明标签7, 透明标签8, 图片框3}) pressed->installEventFilter(this);

  connect(超级按钮316, &QPushButton::clicked, this,
          [this] { navigate_finance(static_cast<int>(FinanceTarget::kVouchers)); });
  connect(账簿卷帘, &platform::ui::RollUpMenu::itemChosen, this, [this](int, int item) { ledger_menu_item_chosen(item); });
  connect(报表卷帘, &platform::ui::RollUpMenu::itemChosen, this, [this](int, int item) { report_menu_item_chosen(item); });
}

void FinanceHubWindow::snap_over_host_area() { core::place_over_host_area(this, state.host_area, state.host_window); }

void FinanceHubWindow::on_size_changed() {
  // Snapped first, so that the parts are laid out for the window as the snap leaves it.
  snap_over_host_area();
  core::lay_out_hub(this, 标签1, 画板1, 拉升图片框, 定式图片框);
}

void FinanceHubWindow::moveEvent(QMoveEvent* event) {
  FormWindow::moveEvent(event);
  // The hub belongs over the main window's centre area: a move puts it straight back.
  if (isVisible()) snap_over_host_area();
}

// Acts on the press of the left button, not its release, and then leaves it to the base class
// whether the event goes on to the label. `watched` equals one label at most, so one press never
// runs two branches.
bool FinanceHubWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == 透明标签6) navigate_finance(static_cast<int>(FinanceTarget::kSubjectSettings));
    if (watched == 透明标签7) navigate_finance(static_cast<int>(FinanceTarget::kVoucherSummary));
    if (watched == 透明标签8) navigate_finance(static_cast<int>(FinanceTarget::kYearEndCarryForward));
    // No help viewer or no help file: nothing is said.
    if (watched == 图片框3) platform::process::run_program(kFinanceHubHelpCommand);
  }
  return FormWindow::eventFilter(watched, event);
}

void FinanceHubWindow::ledger_menu_item_chosen(int item) {
  // Indexed by the position in 账簿卷帘: item 2 gives number 8. The range test below has to follow the
  // table's length.
  static const FinanceTarget kItems[] = {FinanceTarget::kFirstLevelLedger, FinanceTarget::kDetailLedger,
                                         FinanceTarget::kMultiColumnLedgerFromMenu};
  if (item < 0 || item > 2) return;
  navigate_finance(static_cast<int>(kItems[item]));
}

void FinanceHubWindow::report_menu_item_chosen(int item) {
  // This menu runs against the numbering: item 0 is target 11, item 1 is 10 and item 2 is 9.
  static const FinanceTarget kItems[] = {FinanceTarget::kStatements, FinanceTarget::kAuxiliaryReports,
                                         FinanceTarget::kReportItems};
  if (item < 0 || item > 2) return;
  navigate_finance(static_cast<int>(kItems[item]));
}

void FinanceHubWindow::navigate_finance(int target) {
  // An unknown number leaves before the flag is written, so right_check_result keeps its earlier
  // value.
  if (!finance_target(target)) return;
  state.right_check_result = finance_target_right(target, state.rights);
  if (state.right_check_result != 1) {
    platform::ui::message_box(core::kNoRightMessage);
    return;
  }
  // The windows are the main window's, not the hub's: they stay when the hub closes.
  open_finance_window(static_cast<FinanceTarget>(target), state.host_window);
}

}  // namespace accounting
