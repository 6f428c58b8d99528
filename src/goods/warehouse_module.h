#pragma once

// The warehouse module: its open routine, the start sequence of its hub and the
// routines every window of the module shares. The state lives in warehouse_state.h.

#include <QList>
#include <QString>

#include "core/shared/area_rates.h"
#include "core/shared/messages.h"
#include "core/shared/session.h"

namespace goods {

using core::kNoRightMessage;

class WarehouseHubWindow;

// The open routine: copies the session, derives the table paths, makes lsk and
// opens the hub "澜禾仓库主窗口" non-modal over the host area. Returns the hub.
WarehouseHubWindow* start_warehouse_module(const core::Session& session, const core::Host& host);
// The first part of the above, without the window: the session's copy and the paths.
void set_warehouse_session(const core::Session& session);

// The hub's start sequence: commission rates path and blank rate list, base
// currency, work tables, the goods safety copy, the module's tables, the warehouse
// list and the class codes.
void prepare_warehouse_module();
// Whether the goods table may replace its safety copy at the hub's start: it opens,
// and it holds goods unless the copy holds none either.
bool goods_table_may_replace_copy(const QString& goods_path, const QString& copy_path, const QString& password);

// Opens every table of the module with the table password and keeps it open;
// lets pending window events run.
void open_warehouse_tables();
// Lets go of the tables open_warehouse_tables() holds.
void release_warehouse_tables();

// Fills warehouse.base_currency from [金额控制] of the general settings file.
void load_currency_settings();
// The base currency of the lists 货币名称 and 货币比例 ("|"-separated, parallel):
// the last name whose ratio is 1 (core::general_settings::is_base_currency_ratio);
// `previous` when none is; "元" when the
// name list is empty.
QString pick_base_currency(const QString& names, const QString& ratios, const QString& previous);

using core::build_blank_area_rates;

// Fills warehouse.warehouse_list from cksz.edb; shows "没有发现一个仓库，请及时创建，
// 否则出错" when it has no record.
void load_warehouse_list();
// Fills warehouse.class_codes with the 编号 of every goods class, in table order.
void load_class_codes();

// The flag of the operator's right `name` (first exact match; 0 when missing);
// also kept in warehouse.right_check_result.
int check_warehouse_right(const QString& name);

}  // namespace goods
