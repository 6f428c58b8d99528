/*
 * Lays out the customer record, builds the paths of the table and its index files, and checks and
 * rebuilds the indexes. The check opens the table and looks for the number index; only when it
 * reports that one missing does the rebuild run, opening the table again for itself. Nothing is
 * kept between calls, so path and password come in each time.
 */
#include "partners/customer_table.h"

#include "partners/card_passwords.h"
#include "partners/paths.h"
#include "platform/db/table.h"

namespace partners {

using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

platform::db::FieldList customer_table_fields() {
  namespace f = customer_field;
  // The order here is the field order that the 19 values of a new customer and the 19 cell texts
  // of a list row follow, so moving or inserting a field shifts both.
  return {
      FieldDef{f::kNumber, FieldType::kInt},          FieldDef{f::kName, FieldType::kText, 30},
      FieldDef{f::kShortcut, FieldType::kText, 10},   FieldDef{f::kContact, FieldType::kText, 10},
      FieldDef{f::kPhone, FieldType::kText, 20},      FieldDef{f::kMobile, FieldType::kText, 20},
      FieldDef{f::kAddress, FieldType::kText, 60},    FieldDef{f::kArea, FieldType::kText, 20},
      FieldDef{f::kLevel, FieldType::kText, 20},      FieldDef{f::kPoints, FieldType::kDouble},
      FieldDef{f::kCardNumber, FieldType::kText, 20}, FieldDef{f::kCardPassword, FieldType::kText, kCardPasswordWidth},
      FieldDef{f::kCardBalance, FieldType::kDouble},  FieldDef{f::kLastDocument, FieldType::kText, 20},
      FieldDef{f::kBalance, FieldType::kDouble},      FieldDef{f::kOpened, FieldType::kDateTime},
      FieldDef{f::kIdNumber, FieldType::kText, 20},   FieldDef{f::kNote, FieldType::kText, 60},
      FieldDef{f::kDiscount, FieldType::kDouble},
  };
}

QString customer_table_path(const QString& customer_folder) {
  return folder_file(customer_folder, kCustomerTableName);
}

// The identifier "dwbh" gives dwbh.enx in the customer folder.
QString customer_index_path(const QString& customer_folder, const QString& index) {
  return folder_file(customer_folder, index + QStringLiteral(".enx"));
}

bool customer_number_index_missing(const QString& table_path, const QString& password) {
  Table table;
  // A table that cannot be opened counts as missing its index, so ensure_customer_indexes goes on
  // to the rebuild, whose own open then reports the error.
  if (!table.open(table_path, password)) return true;
  // has_index, not use_index: a probe that finds no index is no failure, and must
  // leave no error text behind for a later failure to be reported with.
  return !table.has_index(kNumberIndex);
}

SaveResult ensure_customer_indexes(const QString& table_path, const QString& password) {
  if (!customer_number_index_missing(table_path, password)) return SaveResult::success();
  return rebuild_customer_indexes(table_path, password);
}

SaveResult rebuild_customer_indexes(const QString& table_path, const QString& password) {
  Table table;
  if (!table.open(table_path, password)) return SaveResult::failure(table.error());
  namespace f = customer_field;
  for (const auto& [index, field] : {std::pair{kNumberIndex, f::kNumber}, std::pair{kAreaIndex, f::kArea},
                                     std::pair{kNameIndex, f::kName}}) {
    // The first index that cannot be made ends the rebuild with the table's error.
    if (!table.create_index(index, field)) return SaveResult::failure(table.error());
  }
  return SaveResult::success();
}

}  // namespace partners
