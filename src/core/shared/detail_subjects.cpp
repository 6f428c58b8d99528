/*
 * Creates and fills the detail subject table, and handles the other tables of the books that
 * repeat a detail's name. detail_history_files yields the files; detail_history_holds and
 * carry_detail_name each take one of them and select records through names_detail, so the check
 * and the rename agree on what belongs to a detail. Each call opens its own table and keeps
 * nothing afterwards. rely_on_subject_rows separately tells a save's loaded counts which keys a
 * subject row stands for.
 */
#include "core/shared/detail_subjects.h"

#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/ini_file.h"

namespace core {

using platform::db::FieldType;

platform::db::FieldList detail_subject_fields() {
  namespace f = detail_subject_field;
  // The order matters: build_detail_subjects_from_ini appends its values by position.
  return {{f::kYear, FieldType::kInt, 0},    {f::kMonth, FieldType::kInt, 0},      {f::kSubject, FieldType::kText, 30},
          {f::kDetail, FieldType::kText, 40}, {f::kBalance, FieldType::kDouble, 0}, {f::kDirection, FieldType::kText, 4}};
}

QString detail_subject_table_path(const QString& books_folder) {
  // An empty folder gives the bare file name, without a leading separator.
  if (books_folder.isEmpty() || books_folder.endsWith(u'\\') || books_folder.endsWith(u'/'))
    return books_folder + kDetailSubjectTableName;
  return books_folder + u'\\' + kDetailSubjectTableName;
}

bool build_detail_subjects_from_ini(const QString& path, const QString& subject_settings, const QString& password,
                                    QStringList* refused, QString* error) {
  if (!platform::db::create_table(path, detail_subject_fields(), password)) {
    *error = platform::db::last_error();
    return false;
  }
  const QString list = platform::settings::ini_read(subject_settings, QStringLiteral("配置"), QStringLiteral("明细"));
  platform::db::Table table;
  if (!table.open(path, password)) {
    *error = table.error();
    return false;
  }
  for (const QString& entry : list.split(u'/', Qt::SkipEmptyParts)) {
    const QStringList parts = entry.split(u',');
    // Parts after the third are ignored.
    if (parts.size() < 3) continue;
    // Values follow the order of detail_subject_fields: "A,B,真" is stored as subject A, detail B
    // and direction 真, with year, month and balance left null. A refused entry does not stop the
    // loop.
    if (!table.append({QVariant(), QVariant(), parts[0], parts[1], QVariant(), parts[2]})) {
      refused->append(entry + QStringLiteral("：") + table.error());
    }
  }
  // True even when entries were refused, so the caller has to look at `refused` as well.
  return true;
}

QList<DetailHistoryFile> detail_history_files(const QString& books_folder, const QString& voucher_table) {
  const QString folder = books_folder.endsWith(u'\\') || books_folder.endsWith(u'/') ? books_folder : books_folder + u'\\';
  QList<DetailHistoryFile> files;
  for (const DetailHistoryFile& file : {DetailHistoryFile{voucher_table, DetailHistory::kVoucherLines},
                                        DetailHistoryFile{folder + QStringLiteral("mxbb.edb"), DetailHistory::kDetailBalances},
                                        DetailHistoryFile{folder + QStringLiteral("dwxx.edb"), DetailHistory::kPartnerInformation}}) {
    if (platform::db::table_file_exists(file.path)) files.append(file);
  }
  return files;
}

namespace {

// The voucher lines file a detail line under its 核算科目; dwxx.edb names the
// partner in 单位名称.
QString history_subject_field(DetailHistory kind) {
  return kind == DetailHistory::kVoucherLines ? QStringLiteral("核算科目") : detail_subject_field::kSubject;
}
QString history_name_field(DetailHistory kind) {
  return kind == DetailHistory::kPartnerInformation ? QStringLiteral("单位名称") : detail_subject_field::kDetail;
}

// The records of `file` naming the detail `name` under one of `subjects`. The name
// is compared first, and the few subjects one by one: nearly every voucher line
// fails at the name, where a list of subjects would be looked up for every line.
platform::db::Condition names_detail(const DetailHistoryFile& file, const QStringList& subjects, const QString& name) {
  const QString subject_field = history_subject_field(file.kind);
  // Needs at least one subject, since first() on an empty list is invalid; both callers return
  // early when the list is empty. Subjects A and B give name && (A || B).
  platform::db::Condition any_subject = platform::db::eq(subject_field, subjects.first());
  for (qsizetype i = 1; i < subjects.size(); ++i) any_subject = any_subject || platform::db::eq(subject_field, subjects[i]);
  return platform::db::eq(history_name_field(file.kind), name) && any_subject;
}

}  // namespace

bool carry_detail_name(const DetailHistoryFile& file, const QString& password, const QStringList& subjects,
                       const QString& old_name, const QString& new_name, QString* error) {
  // Nothing to change counts as success, and the table is not even opened.
  if (old_name == new_name || subjects.isEmpty()) return true;
  platform::db::Table table;
  if (!table.open(file.path, password) ||
      !table.replace(names_detail(file, subjects, old_name), history_name_field(file.kind), new_name)) {
    *error = table.error();
    return false;
  }
  return true;
}

bool detail_history_holds(const DetailHistoryFile& file, const QString& password, const QStringList& subjects,
                          const QString& name, QString* error) {
  // `error` stays untouched here, so a caller that passed it in empty can tell this plain no from
  // a failed read.
  if (subjects.isEmpty()) return false;
  platform::db::Condition names = names_detail(file, subjects, name);
  // Other than 0 beyond the 1e-7 the figures are kept to; runs as SQL.
  if (file.kind == DetailHistory::kDetailBalances) names = names && platform::db::ne(detail_subject_field::kBalance, 0);
  platform::db::Table table;
  if (!table.open(file.path, password)) {
    *error = table.error();
    return false;
  }
  // The count alone cannot show a failed read, so the error text is checked before the result is
  // used.
  const bool held = table.count(names) > 0;
  if (!table.error().isEmpty()) {
    *error = table.error();
    return false;
  }
  return held;
}

QString subject_detail_key(const QString& subject, const QString& detail) {
  // The control character keeps pairs apart that plain joining would mix: "12" with "3" and "1"
  // with "23" would both give "123".
  return subject + QChar(0x1f) + detail;
}

void rely_on_subject_rows(platform::db::LoadedCounts* loaded, const QStringList& paths, const QString& password) {
  using namespace detail_subject_field;
  for (const QString& path : paths) {
    // Each path gets the same key function and field list, so a key is formed alike whichever
    // table the row comes from.
    loaded->rely_on_rows(
        path, password, {},
        [](const platform::db::Record& r) {
          const QString subject = r.text(kSubject);
          const QString detail = r.text(kDetail);
          QStringList keys(subject);
          if (!detail.isEmpty()) keys.append(subject_detail_key(subject, detail));
          return keys;
        },
        {kSubject, kDetail, kDirection});
  }
}

}  // namespace core
