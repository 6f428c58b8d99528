#include "goods/warehouse_module.h"

#include <tuple>

#include "core/shared/general_settings_keys.h"
#include "core/shared/rights.h"
#include "core/shared/settings_ini.h"
#include "goods/default_classes.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_hub_window.h"
#include "goods/goods_classes.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace goods {

using platform::db::FieldList;
using platform::db::Table;

namespace {

QString in_folder(const QString& folder, const QString& name) {
  if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + "\\" + name;
}

// A path under the program directory ("lsk\\lssjk.edb").
QString program_path(const QString& relative) { return in_folder(platform::files::program_dir(), relative); }

}  // namespace

void set_warehouse_session(const core::Session& session) {
  WarehouseState& w = warehouse;
  static_cast<core::Session&>(w) = session;
  const core::Session& c = session;

  w.goods_table_path = in_folder(c.goods_folder, kGoodsTableName);
  w.warehouse_table_path = in_folder(c.goods_folder, kWarehouseTableName);
  w.class_table_path = in_folder(c.goods_folder, QStringLiteral("spxl.edb"));
  w.units_table_path = in_folder(c.goods_folder, QStringLiteral("flsz.edb"));
  w.size_class_table_path = in_folder(c.goods_folder, QStringLiteral("cmfl.edb"));
  w.colour_class_table_path = in_folder(c.goods_folder, QStringLiteral("ysfl.edb"));
  w.size_table_path = in_folder(c.goods_folder, QStringLiteral("spcm.edb"));
  w.colour_table_path = in_folder(c.goods_folder, QStringLiteral("spys.edb"));
  w.goods_safety_copy_path = in_folder(c.goods_folder, QStringLiteral("spkcbak.edb"));
  w.goods_work_table_path = program_path(QStringLiteral("spk\\spkcbk.edb"));
  w.class_work_table_path = program_path(QStringLiteral("lsk\\lsflk.edb"));
  w.size_work_table_path = program_path(QStringLiteral("lsk\\lscmk.edb"));
  w.size_detail_work_path = program_path(QStringLiteral("lsk\\lsszk.edb"));
  w.number_work_table_path = program_path(QStringLiteral("lsk\\lsbhk.edb"));
  w.stock_work_table_path = program_path(QStringLiteral("lsk\\lssjk.edb"));
  w.size_order_work_path = program_path(QStringLiteral("lsk\\cmsxk.edb"));
  w.warehouse_work_path = program_path(QStringLiteral("lsk\\lscksz.edb"));
  w.supplier_table_path = in_folder(c.supplier_folder, QStringLiteral("gysz.edb"));
}

WarehouseHubWindow* start_warehouse_module(const core::Session& session, const core::Host& host) {
  set_warehouse_session(session);
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(program_path(QStringLiteral("lsk")));
  auto* hub = new WarehouseHubWindow(host);
  hub->open_non_modal(host.window);
  return hub;
}

bool goods_table_may_replace_copy(const QString& goods_path, const QString& copy_path, const QString& password) {
  Table goods;
  if (!goods.open(goods_path, password)) return false;
  if (goods.count() > 0 || !platform::db::table_file_exists(copy_path)) return true;
  Table copy;
  return !copy.open(copy_path, password) || copy.count() == 0;
}

QString pick_base_currency(const QString& names, const QString& ratios, const QString& previous) {
  const QStringList name_list = platform::text::split_text(names, QStringLiteral("|"));
  const QStringList ratio_list = platform::text::split_text(ratios, QStringLiteral("|"));
  if (name_list.isEmpty()) return QStringLiteral("元");
  QString base = previous;
  // A name without a ratio of its own has none: it cannot be the base.
  for (qsizetype i = 0; i < name_list.size(); ++i) {
    if (i < ratio_list.size() && core::general_settings::is_base_currency_ratio(ratio_list[i])) base = name_list[i];
  }
  return base;
}

void load_currency_settings() {
  const QString settings_file = program_path(warehouse.settings_name + ".ini");
  const QString names = core::settings_ini_read(settings_file, warehouse.settings_password,
                                                core::general_settings::kCurrencyNames);
  const QString ratios = core::settings_ini_read(settings_file, warehouse.settings_password,
                                                 core::general_settings::kCurrencyRatios);
  warehouse.base_currency = pick_base_currency(names, ratios, warehouse.base_currency);
}

void prepare_warehouse_module() {
  WarehouseState& w = warehouse;
  w.commission_rates_path = program_path(QStringLiteral("tck\\tcb.edb"));

  Table areas;
  int area_count = 0;
  if (areas.open(program_path(QStringLiteral("khk\\fqsz.edb")), w.table_password)) area_count = areas.count();
  areas.close();
  w.blank_area_rates = build_blank_area_rates(area_count);

  load_default_templates(w.industry);
  load_currency_settings();

  // The work tables are scratch copies made at each opening: one that could not be
  // made fails the editor's own writes into it, and the editor says so.
  std::ignore = platform::db::create_table_like(w.size_work_table_path, w.size_table_path, w.table_password);
  {
    Table goods_table;
    // The index only speeds the finds by number: without it they still find.
    if (goods_table.open(w.goods_table_path, w.table_password))
      std::ignore = ensure_goods_number_index(goods_table);
  }
  // A rebuild the program did not live to end: the warehouse table is the truth,
  // unless it lacks a warehouse whose stock the goods still hold (a warehouse table
  // put back from elsewhere): that stock is never dropped.
  if (platform::db::table_file_exists(w.goods_table_path) &&
      platform::db::table_file_exists(w.warehouse_table_path) &&
      goods_fields_differ_from_warehouses(w.goods_table_path, w.warehouse_table_path, w.table_password)) {
    FieldList wanted = build_goods_field_list();
    Table goods_table;
    QStringList lost;
    if (add_warehouse_fields(wanted, w.warehouse_table_path, w.table_password) &&
        goods_table.open(w.goods_table_path, w.table_password))
      lost = warehouses_whose_stock_would_go(goods_table, wanted);
    goods_table.close();
    if (lost.isEmpty())
      std::ignore = rebuild_goods_table(WarehouseChange::kRemoved);  // a failure says so itself
    else
      platform::ui::message_box(stock_without_warehouse_message(lost), QString(), platform::ui::MessageIcon::kError);
  }
  // The safety copy; a failed copy is not reported. A goods table that does not
  // open, or has lost every goods the copy holds, never replaces it.
  if (goods_table_may_replace_copy(w.goods_table_path, w.goods_safety_copy_path, w.table_password))
    std::ignore = platform::db::table_file_copy(w.goods_table_path, w.goods_safety_copy_path);
  std::ignore = platform::db::create_table_like(w.goods_work_table_path, w.goods_table_path, w.table_password);
  std::ignore = platform::db::create_table_like(w.stock_work_table_path, w.goods_table_path, w.table_password);

  open_warehouse_tables();
  load_warehouse_list();
  load_class_codes();
}

void open_warehouse_tables() {
  WarehouseState& w = warehouse;
  w.open_tables.clear();
  // The safety copy is only read back by hand: no window of the module opens it.
  const QString paths[] = {w.goods_table_path,        w.warehouse_table_path,  w.class_table_path,
                           w.units_table_path,        w.size_class_table_path, w.size_table_path,
                           w.colour_class_table_path, w.colour_table_path,     w.goods_work_table_path,
                           w.stock_work_table_path,   w.size_work_table_path,  w.supplier_table_path,
                           w.commission_rates_path};
  for (const QString& path : paths) {
    if (path.isEmpty()) continue;
    auto table = std::make_unique<Table>();
    // A table that is missing stays closed; the window that needs it reports it.
    if (table->open(path, w.table_password)) w.open_tables.push_back(std::move(table));
  }
  platform::ui::process_events();
}

void release_warehouse_tables() { warehouse.open_tables.clear(); }

void load_warehouse_list() {
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  bool empty = false;
  warehouse.warehouse_list = read_warehouse_list(cksz, &empty);
  cksz.close();
  if (empty) platform::ui::message_box(kNoWarehouseMessage, QString(), platform::ui::MessageIcon::kQuestion);
}

void load_class_codes() {
  const QStringList before = warehouse.class_codes;
  warehouse.class_codes.clear();
  Table classes;
  if (!classes.open(warehouse.class_table_path, warehouse.table_password)) return;
  for (classes.first(); !classes.eof(); classes.next())
    warehouse.class_codes << classes.text(QStringLiteral("编号"));
  classes.close();
  // A code gone from the classes is free for the next class of its depth.
  QStringList freed;
  for (const QString& code : before) {
    if (!warehouse.class_codes.contains(code)) freed << code;
  }
  class_code_history().freed(freed);
}

int check_warehouse_right(const QString& name) {
  warehouse.right_check_result = core::check_right(warehouse.rights, name);
  return warehouse.right_check_result;
}

}  // namespace goods
