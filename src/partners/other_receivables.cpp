/*
 * Reads debtor records into rows of text, and turns a window's form into calls of the shared
 * partner functions with the kind kOtherDebtor. Balance refusals are decided here before those
 * calls, so a refused balance reaches no table. One cell order, that of receivable_row, serves the
 * list, the single read and the comparison before a delete. Session values are read only in the
 * path helpers at the end; the other functions take paths and password as arguments.
 */
#include "partners/other_receivables.h"

#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "partners/customers_state.h"
#include "partners/paths.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace partners {

namespace rf = receivable_field;
using platform::db::FieldType;
using platform::db::Table;
using platform::text::to_number;

platform::db::FieldList receivable_table_fields() {
  return {{rf::kNumber, FieldType::kInt, 0},         {rf::kName, FieldType::kText, 30},
          {rf::kPhone, FieldType::kText, 18},        {rf::kShortcut, FieldType::kText, 20},
          {rf::kLastDocument, FieldType::kText, 20}, {rf::kBalance, FieldType::kDouble, 0}};
}

namespace {

// Same order as receivable_table_fields. The window addresses its grid columns by it, the balance
// being cell 5.
QStringList receivable_row(Table& table) {
  return {table.text(rf::kNumber),   table.text(rf::kName),         table.text(rf::kPhone),
          table.text(rf::kShortcut), table.text(rf::kLastDocument), table.text(rf::kBalance)};
}

}  // namespace

// An empty table gives ok with no rows; only `ok` tells that apart from a failed open.
ReceivableRows read_receivable_rows(const QString& table_path, const QString& password) {
  ReceivableRows list;
  Table table;
  if (!table.open(table_path, password)) {
    list.error = table.error();
    return list;
  }
  for (table.first(); !table.eof(); table.next()) list.rows << receivable_row(table);
  list.ok = true;
  return list;
}

std::optional<QStringList> read_receivable(const QString& table_path, const QString& password, const PartnerKey& key) {
  Table table;
  if (!table.open(table_path, password)) return std::nullopt;
  table.first();
  if (!table.find(cond_partner_key(key)) || table.eof()) return std::nullopt;
  return receivable_row(table);
}

PartnerOutcome add_receivable(const PartnerTables& tables, const ReceivableForm& form) {
  if (auto refused = balance_refused(form.balance, kPartnerBalanceCaption)) return *refused;
  // Names are found and compared without the blanks at their ends: stored so.
  const QString name = core::name_to_store(form.name);
  // The values go by position, in the order of receivable_table_fields. An amount that cannot be
  // read is stored as 0.
  return add_partner(PartnerKind::kOtherDebtor, tables, form.number, name,
                     {to_number(form.number), name, form.phone, form.shortcut, QString(),
                      platform::text::read_money(form.balance, kPartnerBalanceCaption).amount.value_or(0)});
}

PartnerOutcome modify_receivable(const PartnerTables& tables, const PartnerKey& selected,
                                 const ReceivableForm& form, const std::optional<ReceivableForm>& shown) {
  // A window with no row selected passes an empty key, which ends here.
  if (selected.number.isEmpty() && selected.name.isEmpty()) return partner_refused(kChooseModifyMessage);
  // Texts are compared, not values: "7" and "07" count as different numbers.
  if (selected.number != form.number) return partner_refused(kUseSaveForNewNumberMessage);
  if (shown)
    if (auto refused = balance_change_refused(form.balance, shown->balance)) return *refused;
  // The balance is left out on purpose of this list, so it is never written here. With the phone
  // changed from 123 to 456 and the shortcut untouched, only the phone is written.
  const auto editable = [](const ReceivableForm& values) {
    return FieldValues{{rf::kPhone, values.phone}, {rf::kShortcut, values.shortcut}};
  };
  return modify_partner(PartnerKind::kOtherDebtor, tables, selected, form.number, form.name,
                        changed_fields(editable(form),
                                       shown ? std::optional<FieldValues>(editable(*shown)) : std::nullopt),
                        shown ? std::optional<FieldValues>(editable(*shown)) : std::nullopt);
}

PartnerOutcome delete_receivable(const PartnerTables& tables, const PartnerKey& selected,
                                 const std::optional<QStringList>& shown) {
  std::optional<ShownRow> row;
  // The cells travel with a reader, so the stored row can be fetched when it is compared. The
  // reader refers to `tables` and `selected`, so it must not outlive this call.
  if (shown)
    row = ShownRow{*shown, [&] { return read_receivable(tables.partner_table, tables.password, selected); }};
  return delete_partner(PartnerKind::kOtherDebtor, tables, selected, row);
}

QList<StaffMember> load_staff_rows(const QString& roster_table, const QString& staff_copy, const QString& password) {
  const QString kName = QStringLiteral("姓名");
  const QString kFileNumber = QStringLiteral("档案编号");
  QList<StaffMember> staff;
  {
    Table roster;
    // The copy is opened only after copy_to succeeded; otherwise a list left by an earlier call
    // would be offered.
    if (roster.open(roster_table, password) &&
        roster.copy_to(staff_copy, {}, {}, {platform::db::SortKey{kName, false}})) {
      Table copy;
      if (copy.open(staff_copy, password))
        for (copy.first(); !copy.eof(); copy.next()) staff.append({copy.text(kName), copy.text(kFileNumber)});
    }
  }
  // Choosing one of these blank entries empties the number and name boxes.
  if (staff.isEmpty()) staff = {StaffMember{}, StaffMember{}};
  return staff;
}

PartnerTables receivable_tables() {
  return {folder_file(customers.supplier_folder, kReceivableTableName),
          core::detail_subject_table_path(customers.books_folder), customers.table_password};
}

QString staff_roster_path() { return folder_file(customers.staff_folder, QStringLiteral("hmc.edb")); }

QString staff_copy_path() { return platform::files::program_dir() + QStringLiteral("/lsk/lsrsk.edb"); }

}  // namespace partners
