#include "partners/customer_records.h"

#include <QVariantList>
#include <algorithm>
#include <optional>

#include "core/shared/references.h"
#include "partners/account_postings.h"
#include "partners/card_passwords.h"
#include "partners/customer_queries.h"
#include "partners/customer_table.h"
#include "partners/member_levels.h"
#include "partners/partner_accounts.h"
#include "partners/sales_areas.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace partners {

namespace f = customer_field;
using platform::db::eq;
using platform::db::ne;
using platform::db::Table;
using platform::text::date_text_or_blank;
using platform::text::to_number;

namespace {

// The stored date: the day without its time.
QVariant stored_date(const QDateTime& date) {
  if (platform::text::is_empty_date(date)) return QVariant();
  return QDateTime(date.date(), QTime(0, 0));
}

// A shortcut as the quick searches read a typed one (typed_key): without the blanks
// typed around it, its full-width letters and digits the plain ones, so that the
// customer is found whichever way his code is typed there.
QString stored_shortcut(const QString& typed) { return platform::text::typed_key(typed); }

// What the points and balance boxes hold: refused before anything is stored.
std::optional<CustomerOutcome> typed_amounts_refused(const CustomerForm& form) {
  if (auto refused = balance_refused(form.balance, kPartnerBalanceCaption)) return refused;
  const QString points = platform::text::read_whole(form.points, kPointsCaption, 0, kLargestTypedPoints).refusal;
  if (!points.isEmpty()) return CustomerOutcome{false, {{points, false, true}}};
  return std::nullopt;
}

// The level the form names as the level table beside the customer table holds it
// now: its 可否挂账 and 折扣比例 take the place of what the editor's level boxes
// showed when the level was chosen, which another window may have changed since.
// A level picked by its record is taken under its name of now (renamed since, by
// this program or another) and refused when its record is gone, even if another
// level took its name since. A level by name alone that the table no longer holds
// is refused. A folder without a level table leaves the form as it is.
std::optional<CustomerOutcome> take_stored_level(const QString& customer_table, const QString& password,
                                                 CustomerForm* form) {
  const qsizetype cut = std::max(customer_table.lastIndexOf(u'\\'), customer_table.lastIndexOf(u'/'));
  const QString levels = level_table_path(customer_table.left(cut + 1));
  if (!platform::db::table_file_exists(levels)) return std::nullopt;
  const LevelsLoad load = load_levels(levels, password);
  if (!load.ok) return partner_refused(load.error, true);
  for (int i = 0; i < load.rows.size(); ++i) {
    const LevelRow& row = load.rows[i];
    if (form->level_record > 0 ? load.records.value(i) != form->level_record
                               : row.value(kLevelNameColumn) != form->level)
      continue;
    form->level = row.value(kLevelNameColumn);
    form->may_owe = row.value(4);
    form->discount = row.value(kDiscountColumn);
    return std::nullopt;
  }
  if (form->level_record > 0) return partner_refused(kLevelDeletedMessage.arg(form->level));
  return partner_refused(kLevelGoneMessage.arg(form->level));
}

// The area the form names as the area table beside the customer table holds it
// now: an area picked in the editor is taken by its record (else its number) under
// its name of now (another window may have renamed it since); a name no area has (renamed or
// deleted since it was chosen, and not picked) is refused, so no customer is filed
// under an area the areas do not hold. A folder without an area table, or an empty
// area, leaves the form as it is.
std::optional<CustomerOutcome> take_stored_area(const QString& customer_table, const QString& password,
                                                CustomerForm* form) {
  if (form->area.isEmpty()) return std::nullopt;
  const qsizetype cut = std::max(customer_table.lastIndexOf(u'\\'), customer_table.lastIndexOf(u'/'));
  const QString area_table = customer_table.left(cut + 1) + kAreaTableName;
  if (!platform::db::table_file_exists(area_table)) return std::nullopt;
  QList<SalesArea> areas;
  QString error;
  if (!load_areas(area_table, password, &areas, &error)) return partner_refused(error, true);
  if (form->area_record > 0) {
    // The area picked, by its record, renamed since or not; gone is gone, whatever
    // area was given its number or name since.
    for (const SalesArea& area : areas) {
      if (area.record != form->area_record) continue;
      form->area = area.name;
      return std::nullopt;
    }
    return partner_refused(kAreaDeletedMessage.arg(form->area));
  }
  if (!form->area_number.isEmpty()) {
    for (const SalesArea& area : areas) {
      if (!platform::text::num_equal(to_number(area.number), to_number(form->area_number))) continue;
      form->area = area.name;
      return std::nullopt;
    }
  }
  for (const SalesArea& area : areas) {
    if (area.name == form->area) return std::nullopt;
  }
  return partner_refused(kAreaGoneMessage.arg(form->area));
}

}  // namespace

QVariantList customer_values(const CustomerForm& form) {
  const double points =
      static_cast<double>(platform::text::read_whole(form.points, kPointsCaption, 0, kLargestTypedPoints).number.value_or(0));
  const double balance = platform::text::read_money(form.balance, kPartnerBalanceCaption).amount.value_or(0);
  return {to_number(form.number), form.name,          form.shortcut,          form.contact,
          form.phone,             form.mobile,        form.address,           form.area,
          form.level,             points,             form.card_number,   stored_card_password(form.card_password),
          to_number(form.card_balance), form.last_document, balance, stored_date(form.opened),
          form.id_number,         form.note,          to_number(form.discount)};
}

QStringList customer_row_texts(const CustomerForm& form) {
  return {form.number,       form.name,          form.shortcut,    form.contact,
          form.phone,        form.mobile,        form.address,     form.area,
          form.level,        form.points,        form.card_number, form.card_password,
          form.card_balance, form.last_document, form.balance,     date_text_or_blank(form.opened),
          form.id_number,    form.note,          form.discount};
}

CustomerForm customer_form_from_row(const QStringList& row) {
  auto cell = [&](int column) { return column < row.size() ? row[column] : QString(); };
  CustomerForm form;
  form.number = cell(0);
  form.name = cell(1);
  form.shortcut = cell(2);
  form.contact = cell(3);
  form.phone = cell(4);
  form.mobile = cell(5);
  form.address = cell(6);
  form.area = cell(7);
  form.level = cell(8);
  form.points = cell(9);
  form.card_number = cell(10);
  form.card_password = cell(11);
  form.card_balance = cell(12);
  form.last_document = cell(13);
  form.balance = cell(14);
  form.opened = cell(15).isEmpty() ? QDateTime() : platform::text::to_date(cell(15));
  form.id_number = cell(16);
  form.note = cell(17);
  form.discount = cell(18);
  return form;
}

CustomerOutcome save_new_customer(const CustomerTables& tables, const CustomerForm& typed) {
  // Cards are opened in the card window, which books the money they hold.
  CustomerForm form = typed;
  // The number as its box shows it: "８０００１２" from an input method in
  // full-width mode is 800012, not a box left empty.
  form.number = platform::text::typed_key(form.number);
  form.shortcut = stored_shortcut(form.shortcut);
  // Names are found and compared without the blanks at their ends: stored so.
  form.name = core::name_to_store(form.name);
  form.card_number.clear();
  form.card_password.clear();
  form.card_balance.clear();
  if (form.name.trimmed().isEmpty()) return partner_refused(kCustomerNameEmptyMessage);
  if (const QString refusal =
          core::name_refusal(core::RecordKind::kCustomer, form.name, {}, kCustomerNameCaption);
      !refusal.isEmpty())
    return partner_refused(refusal);
  if (partner_number_missing(form.number)) return partner_refused(kCustomerNumberEmptyMessage);
  if (form.level.isEmpty()) return partner_refused(kLevelEmptyMessage);
  if (auto refused = take_stored_level(tables.customer_table, tables.password, &form)) return *refused;
  if (form.may_owe.isEmpty()) return partner_refused(kMayOweEmptyMessage.arg(form.level));
  if (form.may_owe == QStringLiteral("可") && form.area.isEmpty()) return partner_refused(kChooseAreaMessage);
  if (auto refused = take_stored_area(tables.customer_table, tables.password, &form)) return *refused;
  if (auto refused = typed_amounts_refused(form)) return *refused;
  // Opened first, so that the number's check reads the fields through the same
  // connection instead of opening the file once more.
  Table customer_file;
  if (!customer_file.open(tables.customer_table, tables.password)) return partner_refused(customer_file.error(), true);
  if (const QString refusal = number_refusal(tables.customer_table, tables.password, form.number, kNumberCaption);
      !refusal.isEmpty())
    return partner_refused(refusal);
  QString error;
  if (taken_by_other(customer_file, eq(f::kNumber, to_number(form.number)), 0, &error))
    return partner_refused(kNumberTakenMessage);
  if (taken_by_other(customer_file, partner_name_is(form.name), 0, &error))
    return partner_refused(kNameTakenMessage);
  if (!error.isEmpty()) return partner_refused(error, true);
  if (const QString named = partner_number_named_refusal(PartnerKind::kCustomer, form.number, tables.password);
      !named.isEmpty())
    return partner_refused(named);

  const SaveResult saved = run_partner_change(
      tables.customer_table, tables.subject_table,
      [&] {
        return customer_file.append(customer_values(form)) ? SaveResult::success()
                                                        : SaveResult::failure(customer_file.error());
      },
      [&] {
        return add_partner_sub_account(tables.subject_table, tables.password, PartnerKind::kCustomer, form.name);
      });
  if (!saved.ok) return {false, {{saved.error, true}, {kSaveFailedMessage, true}}};
  return {true, {}};
}

namespace {

// The fields the editor offers for change, each with its value in the form.
FieldValues editable_values(const CustomerForm& form) {
  return {{f::kName, form.name},
          {f::kShortcut, form.shortcut},
          {f::kContact, form.contact},
          {f::kPhone, form.phone},
          {f::kMobile, form.mobile},
          {f::kAddress, form.address},
          {f::kArea, form.area},
          {f::kLevel, form.level},
          {f::kOpened, stored_date(form.opened)},
          {f::kIdNumber, form.id_number},
          {f::kNote, form.note},
          {f::kDiscount, to_number(form.discount)}};
}

// The values of `form` that differ from `loaded`; all of them without `loaded`.
FieldValues changed_values(const CustomerForm& form, const std::optional<CustomerForm>& loaded) {
  return changed_fields(editable_values(form),
                        loaded ? std::optional<FieldValues>(editable_values(*loaded)) : std::nullopt);
}

// Whether a field of `changes` was changed elsewhere since the editor loaded it:
// its stored value, read as the list shows it, is neither the loaded one nor the
// one typed. 折扣比例 follows the level and is checked with it.
bool changed_elsewhere(Table& customer_file, const FieldValues& changes, const CustomerForm& loaded) {
  // Each editable field's column of the list row.
  static const QList<std::pair<QString, int>> columns = {
      {f::kName, 1}, {f::kShortcut, 2}, {f::kContact, 3}, {f::kPhone, 4},     {f::kMobile, 5}, {f::kAddress, 6},
      {f::kArea, 7}, {f::kLevel, 8},    {f::kOpened, 15}, {f::kIdNumber, 16}, {f::kNote, 17}};
  const QStringList shown = customer_row_texts(loaded);
  for (const auto& [field, typed] : changes) {
    int column = -1;
    for (const auto& [name, at] : columns) {
      if (name == field) column = at;
    }
    if (column < 0) continue;
    const bool date = field == f::kOpened;
    const QString stored = date ? date_text_or_blank(customer_file.date(field)) : customer_file.text(field);
    const QString typed_text = date ? date_text_or_blank(typed.toDateTime()) : typed.toString();
    if (stored != shown[column] && stored != typed_text) return true;
  }
  return false;
}

}  // namespace

CustomerOutcome modify_customer(const CustomerTables& tables, const CustomerKey& shown_key,
                                const CustomerForm& shown, const std::optional<CustomerForm>& loaded) {
  if (shown.level.isEmpty()) return partner_refused(kLevelEmptyMessage, true);
  CustomerKey selected = shown_key;
  CustomerForm form = shown;
  form.number = platform::text::typed_key(form.number);
  // A shortcut kept as shown stays as stored, whatever its form.
  if (!loaded || form.shortcut != loaded->shortcut) form.shortcut = stored_shortcut(form.shortcut);
  if (selected.number != form.number) return partner_refused(kNumberDiffersMessage);
  if (form.name.trimmed().isEmpty()) return partner_refused(kCustomerNameEmptyMessage);
  // Without the blanks typed at its ends; his own name typed so is no rename.
  form.name = core::name_to_store(form.name, selected.name);
  // A name kept as stored passes as stored (one stored before names were held to
  // the separators): only a name typed is judged.
  if (const QString refusal =
          form.name == selected.name
              ? QString()
              : core::name_refusal(core::RecordKind::kCustomer, form.name, {}, kCustomerNameCaption);
      !refusal.isEmpty())
    return partner_refused(refusal);
  // The report formulas that name his sub-account take the new name.
  if (const QString refusal =
          form.name == selected.name
              ? QString()
              : core::formula_name_refusal(core::RecordKind::kCustomer, {{}, selected.name, {}}, form.name,
                                           kCustomerNameCaption);
      !refusal.isEmpty())
    return partner_refused(refusal);
  if (partner_number_missing(form.number)) return partner_refused(kCustomerNumberEmptyMessage);
  // A level chosen in the editor is the level as stored now; one kept keeps its customer's 折扣.
  if (!loaded || loaded->level != form.level || form.level_record > 0)
    if (auto refused = take_stored_level(tables.customer_table, tables.password, &form)) return *refused;

  Table customer_file;
  if (!customer_file.open(tables.customer_table, tables.password)) return partner_refused(customer_file.error(), true);
  const double number = to_number(form.number);
  customer_file.first();
  if (!customer_file.find(eq(f::kNumber, number) && eq(f::kName, selected.name)) || customer_file.eof()) {
    const CustomerOutcome missing{false, {{kNumberMissingMessage, true}, {kModifyFailed, true}}};
    if (!customer_file.error().isEmpty()) return missing;
    customer_file.first();
    if (!customer_file.find(eq(f::kNumber, number)) || customer_file.eof()) return missing;
    // Renamed by another window since the editor showed him: taken by his number
    // under his name of now while the name box still shows the one he had; a name
    // typed over it, or a number another customer took since, is refused.
    const QString now = customer_file.text(f::kName);
    if (form.name != selected.name || !customer_renamed(selected.number, selected.name, now))
      return partner_refused(kCustomerChangedMessage);
    selected.name = now;
    form.name = now;
  }
  const qint64 own = customer_file.bookmark();
  // Counted, not walked: one statement each. The customer found above holds the
  // number, so a second holder is another customer; a record with the new name and
  // another number is another customer too (one with this number is caught first).
  const int holding_number = customer_file.count(eq(f::kNumber, number));
  if (!customer_file.error().isEmpty()) return partner_refused(customer_file.error(), true);
  if (holding_number > 1) return partner_refused(kNumberTakenMessage);
  // A name kept as stored is not judged again (two names a table held before blanks counted).
  if (form.name != selected.name) {
    const int holding_name = customer_file.count(partner_name_is(form.name) && ne(f::kNumber, number));
    if (!customer_file.error().isEmpty()) return partner_refused(customer_file.error(), true);
    if (holding_name > 0) return partner_refused(kNameTakenMessage);
  }

  const int namesakes = namesakes_beside(customer_file, selected.name, selected.number);
  if (namesakes < 0) return partner_refused(customer_file.error(), true);
  if (namesakes > 0 && form.name != selected.name)
    if (const QString refusal = namesake_rename_refusal(PartnerKind::kCustomer, selected.name, tables.password);
        !refusal.isEmpty())
      return partner_refused(refusal);
  if (namesakes > 0 && form.name != selected.name)
    if (const SaveResult cards = card_namesake_rename_refusal(
            {tables.customer_table, tables.subject_table, tables.password}, {selected.number, selected.name},
            selected.number);
        !cards.ok)
      return partner_refused(cards.error, cards.error != kCardNamesakesRenameMessage.arg(selected.name));

  // An area kept as loaded is not written; one chosen since is the area of now.
  if (!loaded || loaded->area != form.area || !form.area_number.isEmpty() || form.area_record > 0)
    if (auto refused = take_stored_area(tables.customer_table, tables.password, &form)) return *refused;
  const FieldValues changes = changed_values(form, loaded);
  if (!customer_file.go_bookmark(own)) return partner_refused(customer_file.error(), true);
  if (loaded && changed_elsewhere(customer_file, changes, *loaded)) return partner_refused(kCustomerChangedMessage);

  const QList<core::DetailHistoryFile> history = partner_history_files(tables.subject_table);
  const SaveResult saved = run_partner_change(
      tables.customer_table, tables.subject_table,
      [&] {
        if (!customer_file.go_bookmark(own) || !customer_file.set_values(changes))
          return SaveResult::failure(customer_file.error());
        return SaveResult::success();
      },
      [&] {
        return carry_partner_change(PartnerKind::kCustomer,
                                    {tables.customer_table, tables.subject_table, tables.password},
                                    {selected.number, selected.name}, {form.number, form.name}, history,
                                    namesakes > 0);
      },
      history_paths(history) + partner_reference_files(PartnerKind::kCustomer));
  if (!saved.ok) return {false, {{saved.error, true}, {kModifyFailed, true}}};
  if (form.name == selected.name) return {true, {}};
  note_customer_rename(form.number, selected.name, form.name);
  if (namesakes > 0) return {true, {}};
  if (auto left = carry_partner_formulas(PartnerKind::kCustomer, selected.name, form.name)) return {true, {*left}};
  return {true, {}};
}

CustomerOutcome delete_customer(const CustomerTables& tables, const CustomerKey& selected,
                                const std::optional<QStringList>& shown) {
  std::optional<ShownRow> row;
  if (shown)
    row = ShownRow{*shown, [&] { return read_customer_row(tables.customer_table, tables.password, selected.number); },
                   kCustomerChangedMessage};
  const CustomerOutcome deleted =
      delete_partner(PartnerKind::kCustomer, {tables.customer_table, tables.subject_table, tables.password},
                     {selected.number, selected.name}, row);
  return deleted;
}

int row_after_delete(int deleted, int last_row) {
  if (last_row < 1) return 0;
  return deleted <= last_row ? deleted : last_row;
}

}  // namespace partners
