/*
 * Keeps a partner's accounts in step with the partner: it adds, renames and deletes the
 * sub-account in the subject table and carries a new name into the history files. The kind decides
 * subject and direction, and customers also have a detail under kCardMoneySubject. A rename does
 * the sub-account first, then the card money, then the history, and stops at the first failure.
 * The steps do not undo one another; run_partner_change wraps them in one atomic change for
 * callers that need all or nothing.
 */
#include "partners/partner_accounts.h"

#include <algorithm>

#include "core/shared/detail_subjects.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"

namespace partners {

namespace field = core::detail_subject_field;
using platform::db::Table;

// Other debtors leave the switch for the final return, which also serves as the fallback.
QString partner_subject(PartnerKind kind) {
  switch (kind) {
    case PartnerKind::kCustomer:
      return QStringLiteral("应收账款");
    case PartnerKind::kSupplier:
      return QStringLiteral("应付账款");
    case PartnerKind::kOtherDebtor:
      break;
  }
  return QStringLiteral("其他应收款");
}

// The direction is stored as the text 真 or 假, and only suppliers get 假.
QString partner_direction(PartnerKind kind) {
  return kind == PartnerKind::kSupplier ? QStringLiteral("假") : QStringLiteral("真");
}

// The subjects under which a partner's name occurs as a detail: two for a customer, one for the
// other kinds. A rename carries the history under these.
QStringList partner_detail_subjects(PartnerKind kind) {
  QStringList subjects = {partner_subject(kind)};
  if (kind == PartnerKind::kCustomer) subjects << kCardMoneySubject;
  return subjects;
}

// The subject is part of the condition because one name can stand under several, as a customer's
// does under 应收账款 and kCardMoneySubject.
platform::db::Condition cond_partner_sub_account(PartnerKind kind, const QString& name) {
  return platform::db::eq(field::kSubject, partner_subject(kind)) && platform::db::eq(field::kDetail, name);
}

SaveResult add_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                   const QString& name) {
  Table table;
  if (!table.open(subject_table, password)) return SaveResult::failure(table.error());
  // The values go by position: third the subject, fourth the detail name, sixth the direction. The
  // fields left unset are passed as null values.
  if (!table.append({QVariant(), QVariant(), partner_subject(kind), name, QVariant(), partner_direction(kind)}))
    return SaveResult::failure(table.error());
  return SaveResult::success();
}

namespace {

// The first sub-account of `old_name` in `table` (slkm.edb) renamed, as
// rename_partner_sub_account says.
SaveResult rename_sub_account_in(Table& table, PartnerKind kind, const QString& old_name, const QString& new_name) {
  table.first();
  if (!table.find(cond_partner_sub_account(kind, old_name)) || table.eof()) {
    // An empty error text means that the search worked but found no such sub-account, so the
    // message names the one looked for.
    const QString error = table.error();
    return SaveResult::failure(error.isEmpty() ? QStringLiteral("找不到往来单位的明细科目：") + old_name : error);
  }
  // Subject and direction are written along with the name, so even a call with an unchanged name
  // sets the direction that belongs to the kind.
  if (!table.set_values({{field::kSubject, partner_subject(kind)},
                         {field::kDetail, new_name},
                         {field::kDirection, partner_direction(kind)}}))
    return SaveResult::failure(table.error());
  return SaveResult::success();
}

}  // namespace

SaveResult rename_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                      const QString& old_name, const QString& new_name) {
  Table table;
  if (!table.open(subject_table, password)) return SaveResult::failure(table.error());
  return rename_sub_account_in(table, kind, old_name, new_name);
}

QList<core::DetailHistoryFile> partner_history_files(const QString& subject_table) {
  // Either separator may end the folder. For "books/slkm.edb" cut is 5 and the folder "books/";
  // without a separator cut is -1 and the folder is empty, leaving a bare "pz.edb".
  const qsizetype cut = std::max(subject_table.lastIndexOf(u'\\'), subject_table.lastIndexOf(u'/'));
  const QString folder = subject_table.left(cut + 1);
  return core::detail_history_files(folder, folder + QStringLiteral("pz.edb"));
}

QStringList history_paths(const QList<core::DetailHistoryFile>& files) {
  QStringList paths;
  for (const core::DetailHistoryFile& file : files) paths << file.path;
  return paths;
}

QStringList partner_history_paths(const QString& subject_table) {
  return history_paths(partner_history_files(subject_table));
}

namespace {

// The two names must differ. With equal names the count would find the detail itself, and the
// removal would delete it.
SaveResult rename_card_money_detail(Table& table, const QString& old_name, const QString& new_name) {
  const auto card_money = [](const QString& name) {
    return platform::db::eq(field::kSubject, kCardMoneySubject) && platform::db::eq(field::kDetail, name);
  };
  // Two details of one name would split the holder's money between them.
  const bool merged = table.count(card_money(new_name)) > 0;
  // If the new name already has a card money detail, that one stays and the old one is removed; if
  // it has none, the old one is renamed.
  const bool written = merged ? table.remove(card_money(old_name)) && table.pack()
                              : table.replace(card_money(old_name), field::kDetail, new_name);
  // The error text is tested as well as the result, because count gives only a number.
  if (!table.error().isEmpty() || !written) return SaveResult::failure(table.error());
  return SaveResult::success();
}

// The voucher lines, balances and partner information under `subjects` follow a detail's new name.
SaveResult carry_books_history(const QString& password, const QStringList& subjects, const QString& old_name,
                               const QString& new_name, const QList<core::DetailHistoryFile>& history) {
  // Stops at the first file that fails. Files handled before it keep the new name unless the
  // caller's atomic change covers them.
  for (const core::DetailHistoryFile& file : history) {
    QString error;
    if (!core::carry_detail_name(file, password, subjects, old_name, new_name, &error)) return SaveResult::failure(error);
  }
  return SaveResult::success();
}

}  // namespace

SaveResult rename_partner_books(const QString& subject_table, const QString& password, PartnerKind kind,
                                const QString& old_name, const QString& new_name,
                                const QList<core::DetailHistoryFile>& history) {
  // One opening of slkm.edb for the sub-account and the card money detail.
  Table table;
  if (!table.open(subject_table, password)) return SaveResult::failure(table.error());
  if (SaveResult renamed = rename_sub_account_in(table, kind, old_name, new_name); !renamed.ok) return renamed;
  // Stands after the sub-account step so that its direction is still written for an unchanged
  // name. It also keeps equal names away from rename_card_money_detail.
  if (old_name == new_name) return SaveResult::success();
  if (kind == PartnerKind::kCustomer)
    if (SaveResult renamed = rename_card_money_detail(table, old_name, new_name); !renamed.ok) return renamed;
  return carry_books_history(password, partner_detail_subjects(kind), old_name, new_name, history);
}

// For the card money alone: the partner's own sub-account is not touched, and the history follows
// only under kCardMoneySubject.
SaveResult rename_card_money_books(const QString& subject_table, const QString& password, const QString& old_name,
                                   const QString& new_name, const QList<core::DetailHistoryFile>& history) {
  Table table;
  if (!table.open(subject_table, password)) return SaveResult::failure(table.error());
  if (SaveResult renamed = rename_card_money_detail(table, old_name, new_name); !renamed.ok) return renamed;
  return carry_books_history(password, {kCardMoneySubject}, old_name, new_name, history);
}

SaveResult delete_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                      const QString& name) {
  Table table;
  if (!table.open(subject_table, password)) return SaveResult::failure(table.error());
  // For a customer the condition grows to take in the card money detail, so both go in one
  // removal.
  platform::db::Condition details = cond_partner_sub_account(kind, name);
  if (kind == PartnerKind::kCustomer)
    details = details || (platform::db::eq(field::kSubject, kCardMoneySubject) && platform::db::eq(field::kDetail, name));
  if (!table.remove(details) || !table.pack()) return SaveResult::failure(table.error());
  return SaveResult::success();
}

// The atomic change begins before `first` runs and names its files up front. Further files the
// steps write, such as those from partner_history_paths, have to be listed in `also` to be put
// back on failure.
SaveResult run_partner_change(const QString& partner_table, const QString& subject_table,
                              const std::function<SaveResult()>& first, const std::function<SaveResult()>& second,
                              const QStringList& also) {
  platform::db::AtomicChange change(QStringList{partner_table, subject_table} + also);
  if (!change.ok()) return SaveResult::failure(change.error());
  // Leaving without commit puts both files back as they were.
  if (SaveResult done = first(); !done.ok) return done;
  if (SaveResult done = second(); !done.ok) return done;
  // The commit can fail too, and then its error is the result although both steps succeeded.
  if (!change.commit()) return SaveResult::failure(change.error());
  return SaveResult::success();
}

}  // namespace partners
