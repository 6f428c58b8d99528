/*
 * Supplies the module's windows with table paths, rights answers and table sets, all derived from
 * the session held in `customers`. The paths are built anew on each call, so set_customer_session
 * has to run first and a changed folder counts from the next call. The numbering mode is kept
 * apart from the session, in an ini file of the program directory.
 */
#include "partners/customer_module.h"

#include "core/shared/detail_subjects.h"
#include "core/shared/rights.h"
#include "core/shared/year_letters.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/member_levels.h"
#include "partners/paths.h"
#include "partners/points_rule.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"

namespace partners {

// Assigns only the core::Session base, so members that `customers` adds to it keep their values.
void set_customer_session(const core::Session& session) {
  static_cast<core::Session&>(customers) = session;
}

SaveResult prepare_customer_hub() {
  const QString year = QString::number(platform::text::today().year());
  // Set before the index build, so the path is there even when the build reports an error. It
  // keeps the year of this call until the hub is opened again.
  customers.year_document_table =
      folder_file(customers.goods_folder, core::year_letters(year) + QStringLiteral("spltt.edb"));
  return ensure_customer_indexes(customers_table_path(), customers.table_password);
}

int check_customer_right(const QString& name) {
  customers.right_check_result = core::check_right(customers.rights, name);
  return customers.right_check_result;
}

QString customers_table_path() { return customer_table_path(customers.customer_folder); }
QString levels_table_path() { return level_table_path(customers.customer_folder); }
QString points_rule_table_path() { return points_table_path(customers.customer_folder); }

namespace {
// Not the print settings file of the list window, which lies in the customer folder.
QString numbering_settings_file() { return platform::files::program_dir() + QStringLiteral("/dycc.ini"); }
const QString kNumberingSection = QStringLiteral("客户编号设置");
const QString kNumberingKey = QStringLiteral("是否自动");
}  // namespace

bool customer_numbering_automatic() {
  return platform::settings::ini_read(numbering_settings_file(), kNumberingSection, kNumberingKey,
                                      QStringLiteral("是")) != QStringLiteral("否");
}

bool set_customer_numbering_automatic(bool automatic) {
  return platform::settings::ini_write(numbering_settings_file(), kNumberingSection, kNumberingKey,
                                       automatic ? QStringLiteral("是") : QStringLiteral("否"));
}

CustomerTables customer_tables() {
  return {customers_table_path(), core::detail_subject_table_path(customers.books_folder), customers.table_password};
}

SalesAreaTables sales_area_tables() {
  return {folder_file(customers.customer_folder, kAreaTableName), customers_table_path(),
          folder_file(customers.commission_folder, QStringLiteral("tcb.edb")), customers.table_password};
}

// The values are matched to the members by position, so a swapped pair of paths would still
// compile.
CardTables card_tables() {
  return {customers_table_path(), customers.goods_folder, folder_file(customers.books_folder, QStringLiteral("pz.edb")),
          customers.table_password, core::detail_subject_table_path(customers.books_folder)};
}

CardClerk card_clerk() { return {customers.operator_name, customers.company_name}; }

}  // namespace partners
