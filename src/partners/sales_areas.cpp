#include "partners/sales_areas.h"

#include <QFileInfo>
#include <QStringList>

#include "core/shared/area_rates.h"
#include "core/shared/references.h"
#include "partners/customer_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"

namespace partners {

using platform::db::eq;
using platform::db::Table;

namespace {

platform::db::Condition area_is(const SalesArea& area) {
  return eq(kAreaNumberField, platform::text::to_number(area.number)) && eq(kAreaNameField, area.name);
}

// Why the area a row shows is not found under its number and name: another area
// record holds its number under another name (renamed elsewhere), or none does.
// The table's error when it cannot be read.
QString area_missing_refusal(Table& areas, const SalesArea& selected) {
  if (!areas.error().isEmpty()) return areas.error();
  areas.first();
  if (areas.find(eq(kAreaNumberField, platform::text::to_number(selected.number))) && !areas.eof())
    return kAreaRenamedElsewhereMessage.arg(selected.name, areas.text(kAreaNameField));
  if (!areas.error().isEmpty()) return areas.error();
  return kAreaDeletedElsewhereMessage.arg(selected.name);
}

}  // namespace

bool load_areas(const QString& area_table, const QString& password, QList<SalesArea>* areas, QString* error) {
  areas->clear();
  Table table;
  if (!table.open(area_table, password)) return (*error = table.error(), false);
  for (table.first(); !table.eof(); table.next())
    areas->append({table.text(kAreaNumberField), table.text(kAreaNameField), table.bookmark()});
  return true;
}

FreeNumber propose_area_number(const QString& area_table, const QString& password) {
  return next_free_number(area_table, kAreaNumberField, password, kAreaNumbers);
}

SaveResult rename_area(const SalesAreaTables& tables, const SalesArea& selected, const QString& typed_name) {
  // Customers name their area without the blanks at its ends.
  const QString new_name = core::name_to_store(typed_name);
  if (new_name.isEmpty()) return SaveResult::failure(kAreaNameEmptyMessage);
  // A separator of the documents' texts would split every document that names the area.
  if (const QString refusal =
          core::name_refusal(core::RecordKind::kSalesArea, new_name, {}, kAreaNameCaption);
      !refusal.isEmpty())
    return SaveResult::failure(refusal);
  Table areas;
  if (!areas.open(tables.area_table, tables.password)) return SaveResult::failure(areas.error());
  areas.first();
  // Customers name their area by name: a name an area has, blanks at the ends not
  // counted, would merge the two.
  const platform::db::Condition same_name = platform::db::where([&new_name](const platform::db::Record& r) {
    return core::name_to_store(r.text(kAreaNameField)) == new_name;
  });
  if (areas.find(same_name) && !areas.eof()) return SaveResult::failure(kAreaNameTakenMessage);

  // Every holder the map of references names for an area (its customers, the kept
  // sales documents) takes the new name in the same change.
  QStringList files{tables.area_table, tables.customer_table};
  files << core::reference_files(core::RecordKind::kSalesArea, false);
  platform::db::AtomicChange change(files);
  if (!change.ok()) return SaveResult::failure(change.error());
  areas.first();
  if (!areas.find(area_is(selected)) || areas.eof()) return SaveResult::failure(area_missing_refusal(areas, selected));
  if (!areas.set(kAreaNameField, new_name)) return SaveResult::failure(areas.error());
  QString error;
  if (!core::carry_rename(core::RecordKind::kSalesArea, {selected.number, selected.name, {}},
                          {selected.number, new_name, {}}, tables.password, &error))
    return SaveResult::failure(error);
  if (!change.commit()) return SaveResult::failure(change.error());
  return SaveResult::success();
}

QString area_held_message(const QString& name, int customers) {
  return QStringLiteral("区域“%1”尚有%2位客户，不能删除；请先为这些客户另选区域").arg(name).arg(customers);
}

int customers_in_area(const SalesAreaTables& tables, const QString& name) {
  Table customers;
  if (!customers.open(tables.customer_table, tables.password)) return 0;
  return customers.count(eq(customer_field::kArea, name));
}

QString area_delete_refusal(const SalesAreaTables& tables, const SalesArea& selected, QString* error) {
  // Its customers would name an area no list holds, nor any commission rate.
  Table customers;
  if (!customers.open(tables.customer_table, tables.password)) return (*error = customers.error(), QString());
  if (const int held = customers.count(eq(customer_field::kArea, selected.name)); held > 0)
    return area_held_message(selected.name, held);
  // Nor may a kept sales document name an area that is gone: it would resume under it.
  return core::delete_refusal(core::RecordKind::kSalesArea, {selected.number, selected.name, {}},
                              {tables.password, {}});
}

SaveResult delete_area(const SalesAreaTables& tables, const SalesArea& selected) {
  const bool has_rates = platform::db::table_file_exists(tables.rate_table);
  QStringList files{tables.area_table, tables.customer_table};
  if (has_rates) files << tables.rate_table;
  platform::db::AtomicChange change(files);
  if (!change.ok()) return SaveResult::failure(change.error());
  Table areas;
  if (!areas.open(tables.area_table, tables.password)) return SaveResult::failure(areas.error());
  areas.first();
  if (!areas.find(area_is(selected)) || areas.eof()) return SaveResult::failure(area_missing_refusal(areas, selected));
  QString error;
  if (const QString refusal = area_delete_refusal(tables, selected, &error); !refusal.isEmpty())
    return SaveResult::failure(refusal);
  if (!error.isEmpty()) return SaveResult::failure(error);
  // The area's place in record order is its element in every rate list.
  const int position = areas.recno();
  if (!areas.remove() || !areas.pack()) return SaveResult::failure(areas.error());
  if (has_rates) {
    Table rates;
    if (!rates.open(tables.rate_table, tables.password) ||
        !rates.replace({}, kRateListField, platform::db::ValueFn([position](const platform::db::Record& record) {
                         return QVariant(core::remove_rate_list_element(record.text(kRateListField), position));
                       })))
      return SaveResult::failure(rates.error());
  }
  if (!change.commit()) return SaveResult::failure(change.error());
  return SaveResult::success();
}

}  // namespace partners
