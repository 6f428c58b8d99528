/*
 * Reads subject tables into plain records and nets debit against credit by a subject's direction,
 * which the records carry as the table's own text.
 */
#include "accounting/books/subject_lists.h"

#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace accounting {

// With debit 30 and credit 100, a credit-side subject gives 70 and a debit-side one -70.
std::optional<double> side_amount(const QString& direction, double debit, double credit) {
  if (direction == kTrueText) return debit - credit;
  if (direction == kFalseText) return credit - debit;
  return std::nullopt;
}

QList<SubjectRecord> read_subject_records(const QString& path, const QString& password) {
  QList<SubjectRecord> records;
  if (!platform::db::table_file_exists(path)) return records;
  platform::db::Table t;
  if (!t.open(path, password)) return records;
  // Tables with different fields share this reader, so a field the table lacks is left empty in
  // each record.
  const bool has_detail = t.has_field(QStringLiteral("明细科目"));
  const bool has_shortcut = t.has_field(QStringLiteral("快捷方式"));
  std::ignore = t.for_each({}, [&](const platform::db::Record& r) {
    records.append({r.text(QStringLiteral("总账科目")), has_detail ? r.text(QStringLiteral("明细科目")) : QString(),
                    r.text(QStringLiteral("方向")), has_shortcut ? r.text(QStringLiteral("快捷方式")) : QString()});
    return true;
  });
  return records;
}

}  // namespace accounting
