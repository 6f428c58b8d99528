#include "accounting/setup/three_column_details.h"

#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::Table;
namespace field = subject_field;

const QString kDetailCaption = QStringLiteral("明细科目名称");

DetailOutcome detail_refused(const Notice& notice) { return {false, notice}; }

platform::db::Condition pair(const QString& subject, const QString& detail) {
  return eq(field::kSubject, subject) && eq(field::kDetail, detail);
}

// Whether a detail of `subject` other than `own` holds `name`, blanks at the ends
// aside: a list would show the two alike, and a voucher could pick either.
bool sibling_holds(Table& details, const QString& subject, const QString& name, const QString& own = {}) {
  const QString wanted = name.trimmed();
  bool held = false;
  details.for_each(eq(field::kSubject, subject), [&](const platform::db::Record& r) {
    const QString other = r.text(field::kDetail);
    held = other != own && other.trimmed() == wanted;
    return !held;
  });
  return held;
}

}  // namespace

bool is_partner_subject(const QString& subject) {
  return subject == QStringLiteral("应收账款") || subject == QStringLiteral("应付账款") ||
         subject == QStringLiteral("其他应收款");
}

bool is_builtin_detail_subject(const SettingsRights& rights, const QString& subject, const QString& detail) {
  if (rights.mode_flag != 0) return false;
  for (const BuiltinSubject& b : rights.builtin_detail_subjects) {
    if (b.part1 == subject && b.part2 == detail) return true;
  }
  return false;
}

DetailOutcome add_three_column_detail(const SettingsRights& rights, const DetailEntry& entry) {
  if (rights.may_change_settings == 0) return detail_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!entry.subject) return detail_refused(plain_notice("请选择总账科目名称"));
  // The table decides, not what a window happens to list.
  if (!read_detail_names(kMultiColumnDetailTableName, *entry.subject).isEmpty())
    return detail_refused(plain_notice("存在多栏时不能添加三栏"));
  if (entry.direction.isEmpty()) return detail_refused(plain_notice("请选择资金类型"));
  // The detail takes its subject's own fund type, never one left from the subject shown before.
  const std::optional<QString> own = subject_fund_direction(*entry.subject);
  if (own && own->isEmpty()) return detail_refused({kNoFundTypeDetailMessage});
  const QString direction = own.value_or(entry.direction);
  // Stored as every list compares it: blanks alone are no name (the list would
  // show an empty row to file under), and blanks around a name are no part of it.
  const QString name = core::name_to_store(entry.name);
  if (name.isEmpty()) return detail_refused(plain_notice("请填写明细科目名称"));
  const QString path = book_file(core::kDetailSubjectTableName);
  const Notice failed = plain_notice("添加失败");
  Table details;
  if (!details.open(path, state.table_password)) return detail_refused(failed);
  if (sibling_holds(details, *entry.subject, name)) return detail_refused(plain_notice("名称重复，请修改"));
  if (rights.mode_flag == 0 && is_partner_subject(*entry.subject)) return detail_refused({kPartnerSubjectMessage});
  if (QString refusal = platform::db::text_refusal(path, state.table_password, field::kDetail, name, kDetailCaption);
      !refusal.isEmpty())
    return detail_refused({refusal});
  if (!details.append({0, 0, *entry.subject, name, 0, direction}) || !details.close())
    return detail_refused(failed);
  return {true, done_notice(kSavedText), name};
}

DetailOutcome rename_three_column_detail(const SettingsRights& rights, const DetailEntry& entry) {
  if (rights.may_change_settings == 0) return detail_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!entry.selected) return {};
  const QString old_name = *entry.selected;
  if (entry.subject && is_builtin_detail_subject(rights, *entry.subject, old_name))
    return detail_refused(plain_notice("软件内置项目，不能修改"));
  if (!entry.subject) return detail_refused(plain_notice("请选择总账科目名称"));
  if (entry.direction.isEmpty()) return detail_refused(plain_notice("请选择资金类型"));
  // As an added detail: its subject's own fund type, never one left from another page.
  const std::optional<QString> own = subject_fund_direction(*entry.subject);
  if (own && own->isEmpty()) return detail_refused({kNoFundTypeDetailMessage});
  const QString direction = own.value_or(entry.direction);
  // As an added detail: stored without the blanks typed around it; its own name
  // typed so is no rename, and a name stored with blanks passes as stored.
  const QString name = core::name_to_store(entry.name, old_name);
  if (name.isEmpty()) return detail_refused(plain_notice("请填写明细科目名称"));
  if (is_partner_subject(*entry.subject)) return detail_refused({kPartnerSubjectMessage});
  const QString subject = *entry.subject;
  const QString details_path = book_file(core::kDetailSubjectTableName);
  const bool renamed = name != old_name;
  if (QString refusal = renamed ? platform::db::text_refusal(details_path, state.table_password, field::kDetail, name,
                                                             kDetailCaption)
                                : QString();
      !refusal.isEmpty())
    return detail_refused({refusal});
  if (const QString refusal = renamed ? core::formula_name_refusal(core::RecordKind::kDetailSubject,
                                                                   {{}, old_name, subject}, name, kDetailCaption)
                                      : QString();
      !refusal.isEmpty())
    return detail_refused({refusal, NoticeIcon::kWarning});
  const Notice failed{QStringLiteral("修改失败"), NoticeIcon::kError};
  {
    Table details;
    if (!details.open(details_path, state.table_password)) return detail_refused(failed);
    // Two records of one pair could no longer be told apart, nor their vouchers.
    if (sibling_holds(details, subject, name, old_name))
      return detail_refused(plain_notice("名称重复，请修改"));
  }
  const QList<core::DetailHistoryFile> history = core::detail_history_files(state.books_folder, state.voucher_table_path);
  QStringList files = {details_path};
  for (const core::DetailHistoryFile& file : history) files << file.path;
  // Every other holder the map of references names for a detail (the wage
  // structures, the allocation schemes) takes the new name in the same change.
  files << core::reference_files(core::RecordKind::kDetailSubject, false);
  platform::db::AtomicChange change(files);
  if (!change.ok()) return detail_refused(failed);
  Table details;
  if (!details.open(details_path, state.table_password)) return detail_refused(failed);
  details.first();
  if (details.find(pair(subject, old_name)) &&
      !details.set_values({{field::kDetail, name}, {field::kDirection, direction}}))
    return detail_refused(failed);
  for (const core::DetailHistoryFile& file : history) {
    QString error;
    if (!core::carry_detail_name(file, state.table_password, {subject}, old_name, name, &error))
      return detail_refused(failed);
  }
  if (QString error; !core::carry_rename(core::RecordKind::kDetailSubject, {{}, old_name, subject},
                                         {{}, name, subject}, state.table_password, &error) ||
                     !core::carry_formula_renames(core::RecordKind::kDetailSubject, {{}, old_name, subject},
                                                  {{}, name, subject}, details_path, &error))
    return detail_refused(failed);
  if (!change.commit()) return detail_refused(failed);
  if (const QString waiting = core::formula_renames_committed(core::RecordKind::kDetailSubject,
                                                              {{}, old_name, subject}, {{}, name, subject});
      !waiting.isEmpty())
    return {true, Notice{waiting, NoticeIcon::kWarning}, name};
  return {true, done_notice(kModifiedText), name};
}

DetailOutcome delete_three_column_detail(const SettingsRights& rights, const DetailEntry& entry) {
  if (rights.may_change_settings == 0) return detail_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!entry.selected || !entry.subject) return {};
  const QString subject = *entry.subject;
  const QString detail = *entry.selected;
  if (is_builtin_detail_subject(rights, subject, detail)) return detail_refused(plain_notice("软件内置项目，不能删除"));
  if (is_partner_subject(subject)) return detail_refused({kPartnerSubjectMessage});
  const Notice failed = plain_notice("删除失败");
  // No voucher table yet means no voucher uses the detail; one that cannot be read
  // might.
  if (platform::db::table_file_exists(state.voucher_table_path)) {
    Table vouchers;
    if (!vouchers.open(state.voucher_table_path, state.table_password)) return detail_refused(failed);
    if (vouchers.count(eq(field::kAccountSubject, subject) && eq(field::kDetail, detail)) > 0)
      return detail_refused(plain_notice("发现该科目已制作凭证，不能删除"));
  }
  if (std::optional<Notice> refusal = carried_forward_refusal(subject, detail)) return detail_refused(*refusal);
  if (std::optional<Notice> refusal = still_named_refusal(subject, detail)) return detail_refused(*refusal);
  // What the detail owns (its unit's partner information) goes with it in the same
  // change: a detail added later under the name would show the old unit's details.
  const QString details_path = book_file(core::kDetailSubjectTableName);
  platform::db::AtomicChange change(QStringList{details_path} +
                                    core::owned_files(core::RecordKind::kDetailSubject));
  if (!change.ok()) return detail_refused(failed);
  Table details;
  if (!details.open(details_path, state.table_password)) return detail_refused(failed);
  // The row as shown names no detail of the chart now (renamed or deleted elsewhere
  // since it was listed): nothing here is the user's to delete.
  if (details.count(pair(subject, detail)) == 0) return detail_refused({kSubjectsChangedMessage, NoticeIcon::kError});
  if (!details.remove(pair(subject, detail)) || !details.close()) return detail_refused(failed);
  if (QString error; !core::remove_owned(core::RecordKind::kDetailSubject, {{}, detail, subject},
                                         state.table_password, &error))
    return detail_refused(failed);
  if (!change.commit()) return detail_refused(failed);
  return {true, std::nullopt};
}

}  // namespace accounting
