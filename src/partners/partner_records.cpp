#include "partners/partner_records.h"

#include <algorithm>
#include <optional>

#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "partners/account_postings.h"
#include "partners/customer_table.h"
#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace partners {

namespace pf = partner_field;
using platform::db::eq;
using platform::db::Table;
using platform::text::to_number;

PartnerOutcome partner_refused(const QString& text, bool error_icon) { return {false, {{text, error_icon}}}; }

std::optional<PartnerOutcome> balance_refused(const QString& text, const QString& caption) {
  const QString refusal = platform::text::read_money(text, caption).refusal;
  if (refusal.isEmpty()) return std::nullopt;
  return PartnerOutcome{false, {{refusal, false, true}}};
}

std::optional<PartnerOutcome> balance_change_refused(const QString& typed, const QString& shown) {
  if (typed == shown) return std::nullopt;
  if (auto refused = balance_refused(typed, kPartnerBalanceCaption)) return refused;
  const double typed_amount = platform::text::read_money(typed, kPartnerBalanceCaption).amount.value_or(0);
  if (platform::text::num_equal(typed_amount, to_number(shown))) return std::nullopt;
  return PartnerOutcome{false, {{kBalanceKeptByDocumentsMessage, false, true}}};
}

bool partner_number_missing(const QString& number) {
  return platform::text::trim_blanks(number).isEmpty() || platform::text::is_zero(to_number(number));
}

QString number_refusal(const QString& partner_table, const QString& password, const QString& number,
                       const QString& caption) {
  return platform::db::text_refusal(partner_table, password, pf::kNumber, number, caption);
}

FieldValues changed_fields(const FieldValues& now, const std::optional<FieldValues>& before) {
  if (!before) return now;
  FieldValues changed;
  for (int i = 0; i < now.size(); ++i)
    if (i >= before->size() || now[i].second != (*before)[i].second) changed << now[i];
  return changed;
}

namespace {

core::RecordKind record_kind(PartnerKind kind) {
  switch (kind) {
    case PartnerKind::kCustomer:
      return core::RecordKind::kCustomer;
    case PartnerKind::kSupplier:
      return core::RecordKind::kSupplier;
    case PartnerKind::kOtherDebtor:
      break;
  }
  return core::RecordKind::kDebtor;
}

}  // namespace

QStringList partner_reference_files(PartnerKind kind) { return core::reference_files(record_kind(kind), false); }

SaveResult carry_partner_rename(PartnerKind kind, const PartnerKey& before, const PartnerKey& after,
                                const QString& partner_table, const QString& password) {
  QString error;
  if (!core::carry_rename(record_kind(kind), {before.number, before.name, {}}, {after.number, after.name, {}},
                          password, &error) ||
      !core::carry_formula_renames(record_kind(kind), {{}, before.name, {}}, {{}, after.name, {}},
                                   partner_table, &error))
    return SaveResult::failure(error);
  return SaveResult::success();
}

int namesakes_beside(Table& partners, const QString& name, const QString& number) {
  const int namesakes = partners.count(eq(pf::kName, name) && platform::db::ne(pf::kNumber, to_number(number)));
  return partners.error().isEmpty() ? namesakes : -1;
}

QString namesake_rename_refusal(PartnerKind kind, const QString& name, const QString& password) {
  QStringList holders = core::holders_naming(record_kind(kind), {{}, name, {}}, {password, {}});
  // The formulas name the sub-account, which stays with the name.
  holders.removeAll(QStringLiteral("报表模板"));
  if (holders.isEmpty()) return {};
  return QStringLiteral("%1“%2”仍被%3使用，不能修改")
      .arg(core::record_home(record_kind(kind)).caption, name, holders.join(QStringLiteral("、")));
}

namespace {

// How many customers hold a stored-value card (a card number, or money on it): the
// one numbered `number` (`own`) and the others named `name` (`namesakes`).
SaveResult card_holders_of_name(const PartnerTables& tables, const QString& name, const QString& number, int* own,
                                int* namesakes) {
  namespace cf = customer_field;
  Table customers;
  if (!customers.open(tables.partner_table, tables.password)) return SaveResult::failure(customers.error());
  const platform::db::Condition holds_card = platform::db::where([](const platform::db::Record& r) {
    return !platform::text::trim_blanks(r.text(cf::kCardNumber)).isEmpty() ||
           !platform::text::is_zero(r.number(cf::kCardBalance));
  });
  *own = customers.count(eq(pf::kNumber, to_number(number)) && holds_card);
  *namesakes = customers.count(eq(pf::kName, name) && platform::db::ne(pf::kNumber, to_number(number)) && holds_card);
  if (!customers.error().isEmpty()) return SaveResult::failure(customers.error());
  return SaveResult::success();
}

}  // namespace

SaveResult card_namesake_rename_refusal(const PartnerTables& tables, const PartnerKey& before,
                                        const QString& number) {
  int own = 0;
  int namesakes = 0;
  if (SaveResult read = card_holders_of_name(tables, before.name, number, &own, &namesakes); !read.ok) return read;
  if (own > 0 && namesakes > 0) return SaveResult::failure(kCardNamesakesRenameMessage.arg(before.name));
  return SaveResult::success();
}

SaveResult carry_partner_change(PartnerKind kind, const PartnerTables& tables, const PartnerKey& before,
                                const PartnerKey& after, const QList<core::DetailHistoryFile>& history,
                                bool namesake) {
  if (!namesake || before.name == after.name) {
    const SaveResult books =
        rename_partner_books(tables.subject_table, tables.password, kind, before.name, after.name, history);
    if (!books.ok) return books;
    return carry_partner_rename(kind, before, after, tables.partner_table, tables.password);
  }
  // Nothing booked under the name can be told to be his rather than his
  // namesake's: it all stays under the name, which the namesake keeps.
  Table subjects;
  if (!subjects.open(tables.subject_table, tables.password)) return SaveResult::failure(subjects.error());
  const int own = subjects.count(cond_partner_sub_account(kind, after.name));
  if (!subjects.error().isEmpty()) return SaveResult::failure(subjects.error());
  subjects.close();
  if (own == 0) {
    const SaveResult added = add_partner_sub_account(tables.subject_table, tables.password, kind, after.name);
    if (!added.ok) return added;
  }
  // The card money detail can be told: it is the card holder's, when he alone of
  // the name holds a card. Beside another holder it cannot, and the rename is not
  // made (the modify refuses it before, this covers a card opened meanwhile).
  if (kind == PartnerKind::kCustomer) {
    int cards = 0;
    int namesake_cards = 0;
    if (SaveResult read = card_holders_of_name(tables, before.name, after.number, &cards, &namesake_cards); !read.ok)
      return read;
    if (cards > 0 && namesake_cards > 0) return SaveResult::failure(kCardNamesakesRenameMessage.arg(before.name));
    if (cards > 0)
      if (SaveResult moved = rename_card_money_books(tables.subject_table, tables.password, before.name, after.name,
                                                     history);
          !moved.ok)
        return moved;
  }
  return carry_partner_rename(kind, before, {after.number, before.name}, tables.partner_table, tables.password);
}

std::optional<PartnerMessage> carry_partner_formulas(PartnerKind kind, const QString& old_name,
                                                     const QString& new_name) {
  const QString left =
      core::formula_renames_committed(record_kind(kind), {{}, old_name, {}}, {{}, new_name, {}});
  if (left.isEmpty()) return std::nullopt;
  return PartnerMessage{left, false, true};
}

bool partner_number_still_named(PartnerKind kind, const QString& number, const QString& password) {
  return core::code_still_named(record_kind(kind), number, {password, {}});
}

QString partner_number_named_refusal(PartnerKind kind, const QString& number, const QString& password) {
  if (!partner_number_still_named(kind, number, password)) return {};
  const QStringList holders = core::holders_naming(record_kind(kind), {number, {}, {}}, {password, {}},
                                                   /*with_history=*/true);
  return QStringLiteral("编号%1仍被%2使用，请换一个编号")
      .arg(platform::text::trim_blanks(number),
           holders.isEmpty() ? QStringLiteral("单据") : holders.join(QStringLiteral("、")));
}

QString partner_delete_refusal(PartnerKind kind, const PartnerKey& key, const QString& password) {
  return core::delete_refusal(record_kind(kind), {key.number, key.name, {}}, {password, {}});
}

platform::db::Condition partner_name_is(const QString& name) {
  const QString wanted = name.trimmed();
  return platform::db::where(
      [wanted](const platform::db::Record& r) { return r.text(pf::kName).trimmed() == wanted; });
}

bool taken_by_other(Table& table, const platform::db::Condition& condition, qint64 own, QString* error) {
  bool taken = false;
  table.first();
  while (table.find(condition) && !table.eof()) {
    if (table.bookmark() != own) {
      taken = true;
      break;
    }
    table.next();
  }
  *error = table.error();
  return taken;
}

platform::db::Condition cond_partner_key(const PartnerKey& key) {
  return eq(pf::kNumber, to_number(key.number)) && eq(pf::kName, key.name);
}

namespace {

// The refusal of a number or name another partner than the one at `own` holds;
// nothing when both are free.
std::optional<PartnerOutcome> taken_refusal(Table& table, const QString& number, const QString& name, qint64 own) {
  QString error;
  if (taken_by_other(table, eq(pf::kNumber, to_number(number)), own, &error))
    return partner_refused(kPartnerNumberTakenMessage);
  if (error.isEmpty() && !name.isEmpty() && taken_by_other(table, partner_name_is(name), own, &error))
    return partner_refused(kPartnerNameTakenMessage);
  if (!error.isEmpty()) return partner_refused(error, true);
  return std::nullopt;
}

// The kept purchase and storage documents hold a purchase's supplier where a kept
// transfer holds its other warehouse, code and name alike: a supplier bearing a
// warehouse's number or name could not be told from it there. The warehouse
// whose code is `number` (when given) or whose name is `name` (when given), by
// its name; empty when none.
QString warehouse_alike(const QString& number, const QString& name, const QString& password, QString* error) {
  const core::RecordHome& home = core::record_home(core::RecordKind::kWarehouse);
  const QString file = platform::files::resolve_path(home.file);
  if (!platform::db::table_file_exists(file)) return {};
  Table warehouses;
  if (!warehouses.open(file, password)) {
    *error = warehouses.error();
    return {};
  }
  const QString wanted = platform::text::trim_blanks(name);
  QString found;
  warehouses.for_each({}, [&](const platform::db::Record& r) {
    const QString code = r.text(home.code_field);
    const bool same_code = !number.isEmpty() && platform::text::num_equal(to_number(code), to_number(number));
    const bool same_name = !wanted.isEmpty() && platform::text::trim_blanks(r.text(home.name_field)) == wanted;
    if (same_code || same_name) found = r.text(home.name_field);
    return found.isEmpty();
  });
  if (!warehouses.error().isEmpty()) *error = warehouses.error();
  return found;
}

// A supplier number or name typed that a warehouse bears (see warehouse_alike).
std::optional<PartnerOutcome> warehouse_alike_refusal(PartnerKind kind, const QString& number, const QString& name,
                                                      const QString& password) {
  if (kind != PartnerKind::kSupplier) return std::nullopt;
  QString error;
  const QString by_number = warehouse_alike(number, {}, password, &error);
  const QString by_name = error.isEmpty() ? warehouse_alike({}, name, password, &error) : QString();
  if (!error.isEmpty()) return partner_refused(error, true);
  if (!by_number.isEmpty())
    return partner_refused(kNumberOfAWarehouseMessage.arg(platform::text::trim_blanks(number), by_number));
  if (!by_name.isEmpty()) return partner_refused(kNameOfAWarehouseMessage.arg(by_name));
  return std::nullopt;
}

}  // namespace

PartnerOutcome add_partner(PartnerKind kind, const PartnerTables& tables, const QString& number, const QString& name,
                           const QVariantList& values) {
  if (name.trimmed().isEmpty() || partner_number_missing(number))
    return partner_refused(kRequiredEmptyMessage);
  if (const QString refusal = core::name_refusal(record_kind(kind), name, {}, QStringLiteral("单位名称"));
      !refusal.isEmpty())
    return partner_refused(refusal);
  Table partners;
  if (!partners.open(tables.partner_table, tables.password)) return partner_refused(partners.error(), true);
  if (const QString refusal = number_refusal(tables.partner_table, tables.password, number); !refusal.isEmpty())
    return partner_refused(refusal);
  if (auto refusal = taken_refusal(partners, number, name, 0)) return *refusal;
  if (auto refusal = warehouse_alike_refusal(kind, number, name, tables.password)) return *refusal;
  if (const QString named = partner_number_named_refusal(kind, number, tables.password); !named.isEmpty())
    return partner_refused(named);

  const SaveResult saved = run_partner_change(
      tables.partner_table, tables.subject_table,
      [&] { return partners.append(values) ? SaveResult::success() : SaveResult::failure(partners.error()); },
      [&] { return add_partner_sub_account(tables.subject_table, tables.password, kind, name); });
  if (!saved.ok) return {false, {{saved.error, true}, {kPartnerAddFailedMessage, false}}};
  return {true, {}, name};
}

PartnerOutcome modify_partner(PartnerKind kind, const PartnerTables& tables, const PartnerKey& shown_key,
                              const QString& number, const QString& typed_name,
                              const QList<std::pair<QString, QVariant>>& fields,
                              const std::optional<QList<std::pair<QString, QVariant>>>& shown) {
  PartnerKey selected = shown_key;
  // Without the blanks typed at its ends; his own name typed so is no rename.
  QString name = core::name_to_store(typed_name, selected.name);
  if (selected.number.isEmpty() && selected.name.isEmpty()) return partner_refused(kChooseModifyMessage);
  if (name.trimmed().isEmpty() || partner_number_missing(number))
    return partner_refused(kRequiredEmptyMessage);
  // A name kept as stored passes as stored (one stored before names were held to
  // the separators): only a name typed is judged.
  if (const QString refusal = name == selected.name
                                  ? QString()
                                  : core::name_refusal(record_kind(kind), name, {}, QStringLiteral("单位名称"));
      !refusal.isEmpty())
    return partner_refused(refusal);
  // The report formulas that name his sub-account take the new name.
  if (const QString refusal = name == selected.name ? QString()
                                                    : core::formula_name_refusal(record_kind(kind), {{}, selected.name, {}},
                                                                                 name, QStringLiteral("单位名称"));
      !refusal.isEmpty())
    return partner_refused(refusal);
  Table partners;
  if (!partners.open(tables.partner_table, tables.password)) return partner_refused(partners.error(), true);
  if (const QString refusal = number_refusal(tables.partner_table, tables.password, number); !refusal.isEmpty())
    return partner_refused(refusal);
  partners.first();
  if (!partners.find(cond_partner_key(selected)) || partners.eof()) {
    if (!partners.error().isEmpty()) return partner_refused(kPartnerAddFailedMessage, true);
    partners.first();
    if (!partners.find(eq(pf::kNumber, to_number(selected.number))) || partners.eof())
      return partner_refused(kPartnerAddFailedMessage, true);
    // Renamed by another window since this one showed it: taken by its number
    // under its name of now while the name box still shows the one it had; a name
    // typed over it, or a number another partner took since, is refused.
    const QString now = partners.text(pf::kName);
    if (name != selected.name || !partner_renamed(kind, selected.number, selected.name, now))
      return partner_refused(kPartnerChangedMessage);
    selected.name = now;
    name = now;
  }
  const qint64 own = partners.bookmark();
  // A name kept as stored is not judged again (two names a table held before blanks counted).
  if (auto refusal = taken_refusal(partners, number, name == selected.name ? QString() : name, own))
    return *refusal;
  const int namesakes = namesakes_beside(partners, selected.name, selected.number);
  if (namesakes < 0) return partner_refused(partners.error(), true);
  if (namesakes > 0 && name != selected.name)
    if (const QString refusal = namesake_rename_refusal(kind, selected.name, tables.password); !refusal.isEmpty())
      return partner_refused(refusal);
  // A new number documents still name would hand them to this partner.
  const bool renumbered = platform::text::trim_blanks(number) != platform::text::trim_blanks(selected.number) &&
                          !platform::text::num_equal(to_number(number), to_number(selected.number));
  if (renumbered)
    if (const QString named = partner_number_named_refusal(kind, number, tables.password); !named.isEmpty())
      return partner_refused(named);
  if (renumbered || name != selected.name) {
    if (auto refusal = warehouse_alike_refusal(kind, renumbered ? number : QString(),
                                               name != selected.name ? name : QString(), tables.password))
      return *refusal;
    // One stored so before: the kept documents naming it may be transfers of the
    // warehouse, which the carry would take along.
    QString error;
    const QString alike = kind == PartnerKind::kSupplier
                              ? warehouse_alike(renumbered ? selected.number : QString(),
                                                name != selected.name ? selected.name : QString(), tables.password,
                                                &error)
                              : QString();
    if (!error.isEmpty()) return partner_refused(error, true);
    if (!alike.isEmpty() &&
        !core::holders_naming(record_kind(kind), {selected.number, selected.name, {}}, {tables.password, {}}).isEmpty())
      return partner_refused(kSupplierLikeAWarehouseKeptMessage.arg(selected.name, alike));
  }
  if (shown) {
    for (const auto& [field, typed] : fields) {
      for (const auto& [shown_field, was] : *shown) {
        if (shown_field != field || !partners.go_bookmark(own)) continue;
        const QVariant stored = partners.value(field);
        if (!platform::db::same_value(stored, was) && !platform::db::same_value(stored, typed))
          return partner_refused(kPartnerChangedMessage);
      }
    }
  }

  QList<std::pair<QString, QVariant>> values{{pf::kNumber, to_number(number)}, {pf::kName, name}};
  values << fields;
  const QList<core::DetailHistoryFile> history = partner_history_files(tables.subject_table);
  const SaveResult saved = run_partner_change(
      tables.partner_table, tables.subject_table,
      [&] {
        if (!partners.go_bookmark(own) || !partners.set_values(values)) return SaveResult::failure(partners.error());
        return SaveResult::success();
      },
      [&] { return carry_partner_change(kind, tables, selected, {number, name}, history, namesakes > 0); },
      history_paths(history) + partner_reference_files(kind));
  if (!saved.ok) return {false, {{saved.error, true}, {kPartnerAddFailedMessage, true}}};
  // Under his old number he is no more: a newcomer given it must not pass for him
  // by the renames he made under it.
  if (renumbered) forget_partner_renames(kind, selected.number);
  if (name == selected.name) return {true, {}, name};
  note_partner_rename(kind, number, selected.name, name);
  if (namesakes > 0) return {true, {}, name};
  if (auto left = carry_partner_formulas(kind, selected.name, name)) return {true, {*left}, name};
  return {true, {}, name};
}

namespace {

// Whether voucher lines or a carried-forward balance of the books beside
// `subject_table` name a detail of the partner. *error holds a table's error.
bool books_hold_partner(PartnerKind kind, const QString& subject_table, const QString& password, const QString& name,
                        QString* error) {
  const QStringList subjects = partner_detail_subjects(kind);
  for (const core::DetailHistoryFile& file : partner_history_files(subject_table)) {
    if (file.kind == core::DetailHistory::kPartnerInformation) continue;
    if (core::detail_history_holds(file, password, subjects, name, error)) return true;
    if (!error->isEmpty()) return false;
  }
  return false;
}

}  // namespace

PartnerOutcome delete_partner(PartnerKind kind, const PartnerTables& tables, const PartnerKey& selected,
                              const std::optional<ShownRow>& shown) {
  if (selected.number.isEmpty() && selected.name.isEmpty())
    return partner_refused(kChoosePartnerDeleteMessage);
  if (shown) {
    const std::optional<QStringList> stored = shown->stored();
    if (stored && shown->texts.mid(0, stored->size()) != *stored) return partner_refused(shown->changed_message);
  }
  QString error;
  if (books_hold_partner(kind, tables.subject_table, tables.password, selected.name, &error))
    return partner_refused(kPartnerHasBooksMessage.arg(selected.name));
  if (!error.isEmpty()) return {false, {{error, true}, {kPartnerDeleteFailedMessage, true}}};
  // A kept document would resume (and post) for a partner no list holds.
  if (const QString named = partner_delete_refusal(kind, selected, tables.password); !named.isEmpty())
    return partner_refused(named);
  // His sub-account (and a customer's card money detail) is a detail of the chart:
  // what it owns (his unit's partner information) goes with it in the same change,
  // or a partner added later under the name would show the old one's address,
  // bank and tax number.
  const SaveResult deleted = run_partner_change(
      tables.partner_table, tables.subject_table,
      [&] {
        // A namesake (two partners of the kind under one name, let in by an older
        // version or an import) names the sub-account and what it owns as much as
        // he did: they stay for him.
        Table partners;
        if (!partners.open(tables.partner_table, tables.password)) return SaveResult::failure(partners.error());
        const int namesakes = namesakes_beside(partners, selected.name, selected.number);
        if (namesakes < 0) return SaveResult::failure(partners.error());
        if (namesakes > 0) return SaveResult::success();
        const SaveResult removed =
            delete_partner_sub_account(tables.subject_table, tables.password, kind, selected.name);
        if (!removed.ok) return removed;
        for (const QString& subject : partner_detail_subjects(kind)) {
          QString why;
          if (!core::remove_owned(core::RecordKind::kDetailSubject, {{}, selected.name, subject}, tables.password,
                                  &why))
            return SaveResult::failure(why);
        }
        return SaveResult::success();
      },
      [&] {
        Table partners;
        if (!partners.open(tables.partner_table, tables.password)) return SaveResult::failure(partners.error());
        // A row another window renamed or deleted names no partner: nothing to delete is a failure.
        if (partners.count(cond_partner_key(selected)) == 0)
          return SaveResult::failure(partners.error().isEmpty() ? kPartnerDeleteFailedMessage : partners.error());
        if (!partners.remove(cond_partner_key(selected)) || !partners.pack())
          return SaveResult::failure(partners.error());
        return SaveResult::success();
      },
      core::owned_files(core::RecordKind::kDetailSubject));
  if (!deleted.ok) return partner_refused(kPartnerDeleteFailedMessage, true);
  forget_partner_renames(kind, selected.number);
  return {true, {}};
}

}  // namespace partners
