/*
 * Opens a table by path and password on every call and keeps nothing between calls, so each answer
 * reflects the file as it is at that moment. The readers return plain texts, and the full list and
 * the single row share one row builder, which keeps their cells comparable. The searches that fill
 * the list window go another way: a condition is built, matching records are copied into a result
 * table, and the caller reads that table back. An outcome that needs explaining comes back through
 * an error text, while the smaller lookups just return nothing.
 */
#include "partners/customer_queries.h"

#include "partners/card_passwords.h"
#include "partners/customer_table.h"
#include "partners/member_levels.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace partners {

using platform::db::eq;
using platform::db::Table;

// Only an item that is exactly "0" hides its column, so "1,0,1" gives column 1, and an empty text
// or a list shorter than the columns leaves the rest visible.
QList<int> hidden_print_columns(const QString& flags) {
  QList<int> hidden;
  const QStringList items = flags.split(QLatin1Char(','));
  for (int i = 0; i < items.size(); ++i)
    if (items[i] == QStringLiteral("0")) hidden << i;
  return hidden;
}

namespace {

// The current customer as a list row shows it.
QStringList customer_row_of(Table& table) {
  const platform::db::FieldList defs = table.fields();
  QStringList row;
  // The table counts fields from 1 and the definition list from 0, hence `i` for the values and `i
  // - 1` for the definitions.
  for (int i = 1; i <= defs.size(); ++i) {
    if (defs[i - 1].type == platform::db::FieldType::kDateTime) {
      row << platform::text::date_text_or_blank(table.date(i));
    } else if (defs[i - 1].name == customer_field::kCardPassword) {
      // The password cell never carries the stored text directly; it passes through the conversion
      // that the saving code pairs with `stored_card_password`.
      row << shown_card_password(table.text(i));
    } else {
      row << table.text(i);
    }
  }
  return row;
}

}  // namespace

CustomerList read_customer_list(const QString& table_path, const QString& password) {
  CustomerList list;
  Table table;
  if (!table.open(table_path, password)) {
    list.error = table.error();
    return list;
  }
  const int fields = table.field_count();
  for (int i = 1; i <= fields; ++i) list.header << table.field_name(i);
  for (table.first(); !table.eof(); table.next()) list.rows << customer_row_of(table);
  // Set only after the walk, so a list whose table did not open keeps `ok` false and carries the
  // reason in `error`.
  list.ok = true;
  return list;
}

// A table that cannot be opened also gives nullopt, so a caller cannot tell that from a customer
// who is gone.
std::optional<QStringList> read_customer_row(const QString& table_path, const QString& password,
                                             const QString& number) {
  Table table;
  if (!table.open(table_path, password)) return std::nullopt;
  table.first();
  // The text is turned into a number first, so "0012" and "12" look for the same customer.
  if (!table.find(eq(customer_field::kNumber, platform::text::to_number(number))) || table.eof())
    return std::nullopt;
  return customer_row_of(table);
}

QList<PartnerMatch> quick_query_by_shortcut(const QString& table_path, const QString& password, const QString& query) {
  QList<PartnerMatch> matches;
  // Blanks typed around the code (the input method's full-width one too) are no part
  // of it, and full-width letters and digits are the plain ones.
  if (platform::text::typed_key(query).isEmpty()) return matches;
  Table table;
  // A table that does not open looks the same to the caller as a search without matches.
  if (!table.open(table_path, password)) return matches;
  (void)table.for_each(platform::db::starts_with_typed_key(customer_field::kShortcut, query),
                       [&](const platform::db::Record& record) {
                         matches.append(
                             {record.text(customer_field::kNumber), record.text(customer_field::kName)});
                         return true;
                       });
  return matches;
}

// Both parts must agree, so a customer renamed after the grid was filled is no longer matched by
// his old line.
platform::db::Condition cond_unit_in_grid_row(const PartnerMatch& line) {
  return eq(customer_field::kNumber, platform::text::to_number(line.number)) && eq(customer_field::kName, line.name);
}

QStringList levels_with_flag(const QString& level_table, const QString& password, const QString& flag_field,
                             bool allowed) {
  QStringList names;
  Table table;
  if (!table.open(level_table, password)) return names;
  for (table.first(); !table.eof(); table.next()) {
    const QString flag = table.text(flag_field);
    // An empty flag counts as not allowed, and a text that is neither of the two words puts its
    // level in neither answer.
    if (allowed ? flag == kYes : (flag == kNo || flag.isEmpty())) names << table.text(level_field::kName);
  }
  return names;
}

bool write_query_result(const QString& customer_table, const QString& password, const QString& result_table,
                        const platform::db::Condition& condition, QString* error) {
  Table table;
  // The copy runs only once the open has succeeded; either failure leaves its text in `table`,
  // which the comma expression stores before yielding false. `error` must therefore not be null.
  if (!table.open(customer_table, password) || !table.copy_to(result_table, condition))
    return (*error = table.error(), false);
  return true;
}

bool write_level_query_result(const QString& customer_table, const QString& password, const QString& result_table,
                              const QStringList& levels, QString* error) {
  // No level: a result with no customer.
  if (levels.isEmpty()) {
    const platform::db::Condition nobody = platform::db::where([](const platform::db::Record&) { return false; });
    return write_query_result(customer_table, password, result_table, nobody, error);
  }
  // The first level goes through the copy that creates the result table, because the later levels
  // are appended to it and need it to exist.
  if (!write_query_result(customer_table, password, result_table, eq(customer_field::kLevel, levels.first()), error))
    return false;
  Table result;
  if (!result.open(result_table, password)) return (*error = result.error(), false);
  // Starts at 1 since level 0 is already in the table. With three levels there is one copy and two
  // appends; a failure on the way leaves the earlier levels in the file, so the result counts only
  // when true is returned.
  for (int i = 1; i < levels.size(); ++i)
    if (!result.append_from(customer_table, password, eq(customer_field::kLevel, levels[i])))
      return (*error = result.error(), false);
  return true;
}

platform::db::Condition opened_between(const QDate& from, const QDate& to) {
  return platform::db::date_between(customer_field::kOpened, from, to);
}

}  // namespace partners
