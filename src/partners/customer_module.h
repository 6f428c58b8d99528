#pragma once

// The customer module's start: the session's copy and what the hub does when it is
// created. No widgets; the hub window and the open routine are in
// customer_hub_window.h.

#include <QString>

#include "core/shared/session.h"
#include "partners/customer_records.h"
#include "partners/sales_areas.h"
#include "partners/save_result.h"
#include "partners/stored_value_cards.h"

namespace partners {

// Copies the session into `customers`.
void set_customer_session(const core::Session& session);

// The hub's start: sets customers.year_document_table from today's year and builds
// the customer indexes again when the number index is missing.
SaveResult prepare_customer_hub();

// The flag of the operator's first right called exactly `name` (0 when missing);
// also kept in customers.right_check_result.
int check_customer_right(const QString& name);

// Paths of the module's tables in the customer folder.
QString customers_table_path();
QString levels_table_path();
QString points_rule_table_path();

// The numbering mode of new customers: 是否自动 of [客户编号设置] in dycc.ini of the
// program directory; "否" is manual, anything else (a missing key too) automatic.
bool customer_numbering_automatic();
bool set_customer_numbering_automatic(bool automatic);

// The tables a customer change and an area change write, from the module's session.
CustomerTables customer_tables();
SalesAreaTables sales_area_tables();
// The tables the card bookings write, and who books them.
CardTables card_tables();
CardClerk card_clerk();

}  // namespace partners
