/*
 * Reads suppliers out of tables with the supplier fields and prepares their changes for the shared
 * partner functions. Adding, modifying and deleting first turn a form or a shown row into field
 * values and run the supplier's own checks, then pass them to add_partner, modify_partner or
 * delete_partner with PartnerKind::kSupplier. A class path from a form goes through
 * take_class_of_now before it is stored, so a class renamed meanwhile is followed. Table paths and
 * the password come from the shared customers state, through supplier_tables and the path
 * functions at the end.
 */
#include "partners/supplier_records.h"

#include <algorithm>

#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "goods/goods_classes.h"
#include "partners/customers_state.h"
#include "partners/paths.h"
#include "partners/supplier_classes.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace partners {

namespace sf = supplier_field;
using platform::db::FieldType;
using platform::db::Table;
using platform::text::to_number;

// The order is a contract: supplier_values gives its nine values by position in this order.
platform::db::FieldList supplier_table_fields() {
  return {{sf::kNumber, FieldType::kInt, 0},       {sf::kName, FieldType::kText, 30},
          {sf::kContact, FieldType::kText, 10},    {sf::kPhone, FieldType::kText, 18},
          {sf::kAddress, FieldType::kText, 30},    {sf::kShortcut, FieldType::kText, 20},
          {sf::kLastDocument, FieldType::kText, 20}, {sf::kBalance, FieldType::kDouble, 0},
          {sf::kClass, FieldType::kMemo, 0}};
}

namespace {

// Reads the record the table stands on, so the caller positions it first. The hub picks cells by
// index, 6 being 上次单据号 and 7 the balance, so their order can't change alone.
SupplierRow supplier_row(Table& table) {
  return {{table.text(sf::kNumber), table.text(sf::kName), table.text(sf::kContact), table.text(sf::kPhone),
           table.text(sf::kAddress), table.text(sf::kShortcut), table.text(sf::kLastDocument), table.text(sf::kBalance)},
          table.text(sf::kClass)};
}

}  // namespace

// ok tells an empty table from one that can't be opened: the first gives ok with no rows, the
// second an error text.
SupplierRows read_supplier_rows(const QString& table_path, const QString& password) {
  SupplierRows list;
  Table table;
  if (!table.open(table_path, password)) {
    list.error = table.error();
    return list;
  }
  for (table.first(); !table.eof(); table.next()) list.rows << supplier_row(table);
  list.ok = true;
  return list;
}

// A table that can't be opened and a supplier not found give the same empty result, so a caller
// can't tell them apart.
std::optional<SupplierRow> read_supplier(const QString& table_path, const QString& password, const PartnerKey& key) {
  Table table;
  if (!table.open(table_path, password)) return std::nullopt;
  table.first();
  if (!table.find(cond_partner_key(key)) || table.eof()) return std::nullopt;
  return supplier_row(table);
}

platform::db::Condition suppliers_of_class(const QString& class_path) {
  return platform::db::path_under(sf::kClass, class_path, u'\\');
}

// The balance becomes 0 when read_money gives no amount, as for an empty box. add_supplier runs
// balance_refused before it gets here.
QVariantList supplier_values(const SupplierForm& form) {
  return {to_number(form.number), form.name,      form.contact,           form.phone,     form.address,
          form.shortcut,          QString(),      platform::text::read_money(form.balance, kPartnerBalanceCaption).amount.value_or(0),
          form.class_path};
}

namespace {

// The class a form chose, taken under its path of now (supplier_class_path_now:
// followed by its record through a rename made anywhere): the refusal when no
// class of the tree beside the supplier table is it any more; none for an
// unfiled supplier, or where the folder keeps no class tree.
std::optional<PartnerOutcome> take_class_of_now(const PartnerTables& tables, QString* path, qint64 record) {
  if (platform::text::trim_blanks(*path).isEmpty()) return std::nullopt;
  // Takes the later of the two separators, so either kind or a mix works: for "C:\d\gysz.edb" cut
  // is 4, and left(5) keeps "C:\d\" for the class table. Without a separator cut is -1 and the
  // bare file name is left.
  const qsizetype cut =
      std::max(tables.partner_table.lastIndexOf(u'\\'), tables.partner_table.lastIndexOf(u'/'));
  const QString class_table = tables.partner_table.left(cut + 1) + kSupplierClassTableName;
  if (!platform::db::table_file_exists(class_table)) return std::nullopt;
  // The caller's path is overwritten only when the class is found; on a refusal it keeps the old
  // path, which the message names.
  const std::optional<QString> now = supplier_class_path_now(class_table, tables.password, *path, record);
  if (!now) return partner_refused(kSupplierClassGoneMessage.arg(*path));
  *path = *now;
  return std::nullopt;
}

}  // namespace

// Both checks come before add_partner, so a refusal here leaves the tables untouched. The values
// are built from the corrected copy and not from form, so that the name and class in the record
// agree with the name passed beside them.
PartnerOutcome add_supplier(const PartnerTables& tables, const SupplierForm& form) {
  if (auto refused = balance_refused(form.balance, kPartnerBalanceCaption)) return *refused;
  // Names are found and compared without the blanks at their ends: stored so.
  SupplierForm stored = form;
  if (auto refused = take_class_of_now(tables, &stored.class_path, form.class_record)) return *refused;
  stored.name = core::name_to_store(form.name);
  return add_partner(PartnerKind::kSupplier, tables, stored.number, stored.name, supplier_values(stored));
}

namespace {

// Number and name are left out because modify_partner takes them as arguments of their own. The
// balance is left out because a modify never writes it.
FieldValues editable_values(const SupplierForm& form) {
  return {{sf::kContact, form.contact}, {sf::kPhone, form.phone}, {sf::kAddress, form.address},
          {sf::kShortcut, form.shortcut}};
}

}  // namespace

PartnerOutcome modify_supplier(const PartnerTables& tables, const PartnerKey& selected, const SupplierForm& form,
                               const std::optional<QString>& picked_class, const std::optional<SupplierForm>& shown) {
  if (shown)
    if (auto refused = balance_change_refused(form.balance, shown->balance)) return *refused;
  // With shown, a phone changed from "123" to "456" and nothing else gives that one field; without
  // it there is nothing to compare with.
  FieldValues fields = changed_fields(
      editable_values(form), shown ? std::optional<FieldValues>(editable_values(*shown)) : std::nullopt);
  if (picked_class) {
    QString path = *picked_class;
    // form.class_record has to belong to the picked class. The hub ensures this by calling
    // show_class and setting picked_class_ in the same handler.
    if (auto refused = take_class_of_now(tables, &path, form.class_record)) return *refused;
    fields.append({sf::kClass, path});
  }
  std::optional<FieldValues> was;
  // The class is among the earlier values even when none was picked, unlike in fields.
  if (shown) was = editable_values(*shown) << std::pair<QString, QVariant>{sf::kClass, shown->class_path};
  return modify_partner(PartnerKind::kSupplier, tables, selected, form.number, form.name, fields, was);
}

PartnerOutcome delete_supplier(const PartnerTables& tables, const PartnerKey& selected,
                               const std::optional<SupplierRow>& shown) {
  // The class is part of what the row stands for, though the grid shows no column of it.
  const auto texts = [](const SupplierRow& row) { return QStringList(row.cells) << row.class_path; };
  std::optional<ShownRow> row;
  if (shown)
    row = ShownRow{texts(*shown), [&]() -> std::optional<QStringList> {
                     // Read when delete_partner calls it and not before, so the comparison uses
                     // the record of that moment. The lambda holds its variables by reference and
                     // must not be kept after this function returns.
                     const std::optional<SupplierRow> stored = read_supplier(tables.partner_table, tables.password, selected);
                     return stored ? std::optional<QStringList>(texts(*stored)) : std::nullopt;
                   }};
  return delete_partner(PartnerKind::kSupplier, tables, selected, row);
}

// Built anew at each call, so a change of folder or password in customers counts from the next
// call on; a caller needing one consistent set keeps the result, as modify_supplier_at does.
PartnerTables supplier_tables() {
  return {folder_file(customers.supplier_folder, kSupplierTableName),
          core::detail_subject_table_path(customers.books_folder), customers.table_password};
}

QString supplier_class_table_path() { return folder_file(customers.supplier_folder, kSupplierClassTableName); }

// One fixed file under the program directory, apart from the supplier folder. The hub makes the
// lsk folder in on_created, before its first listing.
QString partner_work_table_path() { return platform::files::program_dir() + QStringLiteral("/lsk/lsbyk.edb"); }

}  // namespace partners
