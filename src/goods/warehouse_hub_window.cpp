/*
 * Builds the warehouse hub, a frameless panel laid over the host's centre area, and turns clicks
 * on it into module windows. Creation runs prepare_warehouse_module, which fills the shared
 * warehouse state that the click handlers then read. Button clicks arrive as signals and label
 * clicks through eventFilter. Except for help, a handler first asks granted for a named right and
 * opens its window when the answer is yes. Destruction releases the shared tables and then closes
 * all others.
 */
#include "goods/warehouse_hub_window.h"

#include <QEvent>
#include <QMouseEvent>

#include "core/shared/hub_layout.h"
#include "goods/colour_class_window.h"
#include "goods/goods_browser_window.h"
#include "goods/goods_class_window.h"
#include "goods/size_class_window.h"
#include "goods/stock_overview_window.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_list_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace goods {

using platform::ui::MessageIcon;
using platform::ui::SuperButton;

namespace {

const QString kNoWarehouseForGoods = QStringLiteral("没有创建仓库或仓库有问题，请检查创建仓库窗口");
// hh.exe is the Windows HTML Help viewer, and the part after :: picks the page inside the help
// file. The path is relative, so finding the file depends on the directory the command runs in.
const QString kHelpCommand = QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/6.htm");

constexpr int kBandHeight = 32;
constexpr int kFixedBandWidth = 456;

// Top and size are fixed here and callers choose the left edge alone. The four edges 12, 155, 298
// and 441 are 143 apart, which is the 128 width plus a gap of 15; the last button ends at 569,
// inside the 584 wide panel.
SuperButton* make_super_button(QWidget* parent, const char* name, const QString& caption, int left) {
  auto* button = platform::ui::unit<SuperButton>(parent, name, QRect(left, 22, 128, 180), caption);
  button->setStyleSheet(
      QStringLiteral("QPushButton { font-size: 15pt; font-weight: bold; color: #1d3f6e; background: #f4f8fc;"
                     " border: 1px solid #9db7d5; border-radius: 8px; }"
                     "QPushButton:hover { background: #e3eef9; }"));
  return button;
}

}  // namespace

WarehouseHubWindow::WarehouseHubWindow(const core::Host& host)
    : FormWindow(QStringLiteral("澜禾仓库主窗口"), QSize(594, 350), nullptr),
      host_window_(host.window),
      host_area_(host.area) {
  // It covers the main window's centre area: no frame of its own.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

  标签1 = platform::ui::unit<QLabel>(this, "标签1", QRect());
  标签1->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eaf2fb, stop:1 #c9dcf0); }"));

  画板1 = new QWidget(this);
  画板1->setObjectName(QStringLiteral("画板1"));
  画板1->resize(584, 225);
  超级按钮111 = make_super_button(画板1, "超级按钮111", QStringLiteral("仓库增减"), 12);
  超级按钮112 = make_super_button(画板1, "超级按钮112", QStringLiteral("商品分类"), 155);
  超级按钮115 = make_super_button(画板1, "超级按钮115", QStringLiteral("商品添加"), 298);
  超级按钮113 = make_super_button(画板1, "超级按钮113", QStringLiteral("数量修改"), 441);

  拉升图片框 = platform::ui::unit<QLabel>(this, "拉升图片框", QRect());
  拉升图片框->resize(138, kBandHeight);
  拉升图片框->setStyleSheet(QStringLiteral("QLabel { background: #7fa3cc; }"));
  定式图片框 = platform::ui::unit<QLabel>(this, "定式图片框", QRect());
  定式图片框->resize(kFixedBandWidth, kBandHeight);
  定式图片框->setStyleSheet(QStringLiteral("QLabel { background: #7fa3cc; }"));

  const QString link_style = QStringLiteral("QLabel { color: white; background: transparent; }");
  // The links are children of 定式图片框, so they move with that band when the hub is laid out again.
  透明标签6 = platform::ui::unit<QLabel>(定式图片框, "透明标签6", QRect(), QStringLiteral("基本参数设置|"));
  透明标签7 =
      platform::ui::unit<QLabel>(定式图片框, "透明标签7", QRect(), QStringLiteral("纵向表头分类设置|"));
  透明标签8 =
      platform::ui::unit<QLabel>(定式图片框, "透明标签8", QRect(), QStringLiteral("横向表头分类设置"));
  int left = 20;
  // adjustSize has to come before move, because both the vertical centring and the next left edge
  // use the fitted size. A link 100 wide placed at 20 puts the next one at 126.
  for (QLabel* link : {透明标签6, 透明标签7, 透明标签8}) {
    link->setStyleSheet(link_style);
    link->setCursor(Qt::PointingHandCursor);
    link->adjustSize();
    link->move(left, (kBandHeight - link->height()) / 2);
    left += link->width() + 6;
    // A QLabel has no clicked signal, so its presses are caught in eventFilter.
    link->installEventFilter(this);
  }
  图片框3 = platform::ui::unit<QLabel>(定式图片框, "图片框3", QRect(), QStringLiteral("?"));
  图片框3->setAlignment(Qt::AlignCenter);
  图片框3->setStyleSheet(QStringLiteral(
      "QLabel { color: #1d3f6e; background: white; border-radius: 11px; font-weight: bold; }"));
  // This gives x = 422 and y = 5. The 22 pixel square with the 11 pixel radius set above is drawn
  // as a circle.
  图片框3->setGeometry(kFixedBandWidth - 34, (kBandHeight - 22) / 2, 22, 22);
  图片框3->setCursor(Qt::PointingHandCursor);
  图片框3->installEventFilter(this);

  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));

  connect(超级按钮111, &QPushButton::clicked, this, [this] { warehouse_button_clicked(); });
  connect(超级按钮112, &QPushButton::clicked, this, [this] { class_button_clicked(); });
  connect(超级按钮115, &QPushButton::clicked, this, [this] { goods_button_clicked(); });
  connect(超级按钮113, &QPushButton::clicked, this, [this] { stock_button_clicked(); });
}

void WarehouseHubWindow::on_created() { prepare_warehouse_module(); }

void WarehouseHubWindow::place_over_host_area() {
  core::place_over_host_area(this, host_area_, host_window_);
}

// Placing comes first, so that the parts are laid out after any size it gives the window.
void WarehouseHubWindow::on_size_changed() {
  place_over_host_area();
  core::lay_out_hub(this, 标签1, 画板1, 拉升图片框, 定式图片框);
}

// open_tables owns its Table objects. Clearing it destroys them before close_all_tables runs, so
// none of them outlives the closing of its table.
void WarehouseHubWindow::on_about_to_destroy() {
  release_warehouse_tables();
  platform::db::close_all_tables();
}

// Acts on the press, not the release, and on the left button alone. The event still goes to the
// base class afterwards, so a handled press is not swallowed.
bool WarehouseHubWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == 透明标签6) units_label_clicked();
    if (watched == 透明标签7) colour_classes_label_clicked();
    if (watched == 透明标签8) size_classes_label_clicked();
    if (watched == 图片框3) help_clicked();
  }
  return FormWindow::eventFilter(watched, event);
}

// Any result other than 1 counts as a refusal. The check also leaves its result in
// warehouse.right_check_result.
bool WarehouseHubWindow::granted(const QString& right) {
  if (check_warehouse_right(right) == 1) return true;
  platform::ui::message_box(kNoRightMessage, QString(), MessageIcon::kQuestion);
  return false;
}

void WarehouseHubWindow::warehouse_button_clicked() {
  if (!granted(QStringLiteral("仓库增减"))) return;
  (new WarehouseListWindow)->open_non_modal(this);
}

void WarehouseHubWindow::class_button_clicked() {
  if (!granted(QStringLiteral("商品分类"))) return;
  (new GoodsClassWindow)->open_non_modal(this);
}

// The warehouse count is tested before the right, so with no warehouse a user without the right
// sees the message about warehouses. The table is closed before the goods window opens.
void WarehouseHubWindow::goods_button_clicked() {
  platform::db::Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  const int warehouses = cksz.count();
  cksz.close();
  if (warehouses == 0) {
    platform::ui::message_box(kNoWarehouseForGoods, QString(), MessageIcon::kQuestion);
    return;
  }
  if (!granted(QStringLiteral("商品添加"))) return;
  (new GoodsBrowserWindow(this))->open_non_modal(this);
}

// The right asked for is 仓库总况, which differs from the button's caption 数量修改; renaming one does not
// carry over to the other.
void WarehouseHubWindow::stock_button_clicked() {
  if (!granted(QStringLiteral("仓库总况"))) return;
  auto* overview = new StockOverviewWindow(this);
  overview->open_non_modal(this);
}

// The three links of the lower band share the one right 参数设置.
void WarehouseHubWindow::units_label_clicked() {
  if (!granted(QStringLiteral("参数设置"))) return;
  (new UnitsBrandsWindow)->open_non_modal(this);
}

void WarehouseHubWindow::colour_classes_label_clicked() {
  if (!granted(QStringLiteral("参数设置"))) return;
  // True means a window with this title was found and brought forward, so a second one is not
  // created.
  if (bring_forward_class_window(kColourClassWindowTitle)) return;
  (new ColourClassWindow)->open_non_modal(nullptr);
}

void WarehouseHubWindow::size_classes_label_clicked() {
  if (!granted(QStringLiteral("参数设置"))) return;
  if (bring_forward_class_window(kSizeClassWindowTitle)) return;
  (new SizeClassWindow)->open_non_modal(this);
}

void WarehouseHubWindow::help_clicked() { platform::process::run_program(kHelpCommand); }

}  // namespace goods
