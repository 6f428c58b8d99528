/*
 * Shows the stock print choices as tick lists, stores them in the settings file and prints the
 * report with them. Opening the window reads the warehouse table, fills the lists, then ticks them
 * from the file; the rows must exist before the ticks are set. A save compares the current ticks
 * with two snapshots taken at that last fill, then fills the window afresh. Printing uses the
 * ticks as they stand, saved or not, after checking the ticked warehouses against the table. Both
 * paths rely on row i of the warehouse list being entry i of the list kept in memory.
 */
#include "goods/stock_print_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "goods/stock_matrix_window.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace goods {

using platform::ui::CheckList;

namespace {

// One flag per row in row order, so a flag's position is also the index of its content, method or
// warehouse.
QList<bool> ticks(const CheckList* list) {
  QList<bool> out;
  for (int i = 0; i < list->count(); ++i) out << list->is_checked(i);
  return out;
}

// The rows decide how many flags are used: a row past the end of `ticked` gets false from value()
// and is unticked, and surplus flags are ignored.
void set_ticks(CheckList* list, const QList<bool>& ticked) {
  for (int i = 0; i < list->count(); ++i) list->set_checked(i, ticked.value(i));
}

// Adding `content` to the box's layout makes it a child of the box, which `parent` owns in turn.
QGroupBox* titled(const QString& title, QWidget* content, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

}  // namespace

StockPrintWindow::StockPrintWindow(StockMatrixWindow* editor)
    : FormWindow(kStockPrintTitle, QSize(560, 360), editor), editor_(editor) {
  仓库列表框 = platform::ui::unit<CheckList>(this, "仓库列表框", QRect());
  仓库编号框 = new QListWidget(this);
  仓库编号框->setObjectName(QStringLiteral("仓库编号框"));
  仓库编号框->hide();
  选择列表框 = platform::ui::unit<CheckList>(this, "选择列表框", QRect());
  方法列表框 = platform::ui::unit<CheckList>(this, "方法列表框", QRect());
  选择框1 = new QCheckBox(QStringLiteral("纵向打印"), this);
  选择框1->setObjectName(QStringLiteral("选择框1"));
  按钮3 = platform::ui::unit<QPushButton>(this, "按钮3", QRect(), QStringLiteral("打印表格"));
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect(), QStringLiteral("保存设置"));
  按钮4 = platform::ui::unit<QPushButton>(this, "按钮4", QRect(), QStringLiteral("打印表格标签"));
  按钮5 = platform::ui::unit<QPushButton>(this, "按钮5", QRect(), QStringLiteral("打印标签"));
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect(), QStringLiteral("标签设置"));
  // Labels are not designed or printed in this system: the three stay disabled.
  for (QPushButton* label_button : {按钮4, 按钮5, 按钮1}) platform::ui::mark_without_action(label_button);

  auto* lists = new QGridLayout;
  lists->addWidget(titled(QStringLiteral("选择要打印的仓库"), 仓库列表框, this), 0, 0, 2, 1);
  lists->addWidget(titled(QStringLiteral("选择打印表格内容"), 选择列表框, this), 0, 1, 2, 1);
  lists->addWidget(titled(QStringLiteral("选择打印表格方法"), 方法列表框, this), 0, 2);
  lists->addWidget(选择框1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(按钮1);
  buttons->addWidget(按钮4);
  buttons->addWidget(按钮5);
  buttons->addStretch();
  buttons->addWidget(按钮2);
  buttons->addWidget(按钮3);
  auto* all = new QVBoxLayout(this);
  all->addLayout(lists, 1);
  all->addLayout(buttons);

  // clicked comes from the user only, not from setChecked, so show_stored_options() has to refresh
  // the caption itself.
  connect(选择框1, &QCheckBox::clicked, this, [this] { show_orientation(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { save_stock_print_settings(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { print_stock_report(); });
}

QString StockPrintWindow::settings_file() {
  return platform::files::program_dir() + QStringLiteral("/") + kStockPrintSettingsFile;
}

void StockPrintWindow::on_created() {
  show_warehouse_list(read_warehouses_of_now());
  for (const QString& name : stock_print_content_names()) 选择列表框->add_item(name);
  for (const QString& name : stock_print_method_names()) 方法列表框->add_item(name);
  show_stored_options();
}

QList<WarehouseEntry> StockPrintWindow::read_warehouses_of_now(QString* error) const {
  platform::db::Table warehouses(warehouse.warehouse_table_path, warehouse.table_password);
  // Taken before the rows are read. A caller that passes no `error` cannot tell a table that
  // failed to open from one without warehouses.
  if (error) *error = warehouses.error();
  bool none = false;
  QList<WarehouseEntry> list = read_warehouse_list(warehouses, &none);
  // When the reader sets its flag, whatever it returned is dropped and callers get an empty list.
  if (none) list.clear();
  return list;
}

void StockPrintWindow::show_warehouse_list(const QList<WarehouseEntry>& list) {
  warehouses_ = list;
  // The history point belongs to this list: later lookups pass it along with each code and name,
  // so the two must be replaced together.
  warehouses_read_at_ = warehouse_history().now();
  仓库列表框->clear();
  仓库编号框->clear();
  for (const WarehouseEntry& w : warehouses_) {
    仓库列表框->add_item(w.name);
    仓库编号框->addItem(w.code);
  }
}

void StockPrintWindow::show_stored_options() {
  // The warehouse count sets how many flags are read, so warehouses_ must already be the new list.
  loaded_ = read_stock_print_options(settings_file(), static_cast<int>(warehouses_.size()));
  set_ticks(选择列表框, loaded_.contents);
  set_ticks(方法列表框, loaded_.methods);
  set_ticks(仓库列表框, loaded_.warehouses);
  选择框1->setChecked(loaded_.portrait);
  show_orientation();
  // Read back from the widgets rather than copied from loaded_, so a later comparison with
  // options() sees only what changed in the lists after this point.
  shown_ = options();
}

void StockPrintWindow::show_orientation() {
  选择框1->setText(选择框1->isChecked() ? QStringLiteral("纵向打印") : QStringLiteral("横向打印"));
}

StockPrintOptions StockPrintWindow::options() const {
  StockPrintOptions o;
  o.contents = ticks(选择列表框);
  o.methods = ticks(方法列表框);
  o.warehouses = ticks(仓库列表框);
  o.portrait = 选择框1->isChecked();
  return o;
}

void StockPrintWindow::save_stock_print_settings() {
  // The ticks are stored by place in the warehouse list of now: each goes to the
  // place of the warehouse this window lists, wherever a warehouse deleted or added
  // since moved it, and the tick of one gone goes with it.
  QString error;
  const QList<WarehouseEntry> now = read_warehouses_of_now(&error);
  // Going on with an empty list after a failed read would make every listed warehouse look
  // deleted, and its tick would be dropped.
  if (!error.isEmpty()) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  QList<WarehouseAsShown> listed;
  for (const WarehouseEntry& w : warehouses_) listed << WarehouseAsShown{w.code, w.name, warehouses_read_at_};
  // If the window lists three warehouses and the first has been deleted since, their places are
  // -1, 0 and 1, so the third one's tick is stored at place 1 instead of 2.
  const platform::settings::SectionSave saved =
      save_stock_print_edits(settings_file(), warehouse_places_of_now(now, listed, warehouse_history()),
                             loaded_, shown_, options(), kStockPrintChangedMessage);
  // Returning before the refill keeps the user's ticks and both snapshots as they were.
  if (!saved.ok) {
    platform::ui::message_box(saved.message, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // The window stays open: it lists the warehouses of now and shows the choices as
  // stored, what another window saved included, and its next save counts from them.
  show_warehouse_list(now);
  // Must follow the refill of the warehouse list, which clears its rows and their ticks.
  show_stored_options();
  platform::ui::message_box(kStockPrintSavedMessage, QString(), platform::ui::MessageIcon::kInformation);
}

// Stops at the first ticked warehouse that no longer matches; names already updated before it stay
// updated. Unticked warehouses are not looked up, so a change to one of them does not hold up the
// print.
bool StockPrintWindow::take_ticked_warehouses(const QList<bool>& ticked) {
  platform::db::Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  for (int i = 0; i < warehouses_.size(); ++i) {
    if (!ticked.value(i)) continue;
    WarehouseEntry& w = warehouses_[i];
    const std::optional<QString> name =
        warehouse_name_of_now(cksz, warehouse_history(), {w.code, w.name, warehouses_read_at_});
    if (!name) return false;
    // Renamed since: printed, and listed, under its name of now.
    if (*name != w.name) {
      w.name = *name;
      if (QListWidgetItem* item = 仓库列表框->item(i)) item->setText(*name);
    }
  }
  return true;
}

void StockPrintWindow::print_stock_report() {
  StockReportRequest request;
  request.options = options();
  // A ticked warehouse deleted since the list was read, or whose code another
  // warehouse took, prints nothing under the name the list shows.
  if (!take_ticked_warehouses(request.options.warehouses)) {
    platform::ui::message_box(kWarehouseChangedMessage, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // Copied after the check, so the report gets the names just taken from the table.
  request.warehouses = warehouses_;
  // The QPointer turns null once the editor is destroyed; the goods number then stays empty and
  // the column count 0.
  if (editor_) {
    request.goods_number = editor_->商品编号框->text();
    request.goods_columns = editor_->数量编辑表->column_count();
  }
  request.work_table_path = warehouse.stock_work_table_path;
  request.password = warehouse.table_password;
  request.currency = warehouse.base_currency;
  request.operator_name = warehouse.operator_name;
  platform::print::Report report;
  platform::print::PageSetup page;
  QString error;
  // Printing is tried only after a successful build. It does not fill `error`, so an empty text
  // here is replaced by the printing module's last message.
  if (!build_stock_report(request, &report, &page, &error) ||
      !platform::print::print_now(report, page, kStockReportTitle)) {
    if (error.isEmpty()) error = platform::print::last_error();
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
  }
}

}  // namespace goods
