#include "accounting/books/allocation_schemes.h"

#include "accounting/books/subject_files.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;

namespace {

const QString kName = QStringLiteral("方案名称");
const QString kDetail = QStringLiteral("明细科目");
const QString kRatio = QStringLiteral("分配比例");
// The fixed fields of a multi-column book (年 … 方向) before its detail columns.
constexpr int kBookFixedFields = 10;


bool ensure_scheme_table(const VoucherFiles& files) {
  return platform::db::make_table_if_missing(scheme_table_path(files),
                                             {{kFieldSubject, FieldType::kText, 30},
                                              {kName, FieldType::kText, 30},
                                              {kDetail, FieldType::kText, 40},
                                              {kRatio, FieldType::kDouble, 0}},
                                             files.password);
}

}  // namespace

QString scheme_table_path(const VoucherFiles& files) {
  return files.books_folder + QStringLiteral("/") + kAllocationSchemeTableName;
}

std::optional<QStringList> scheme_details(const VoucherFiles& files, const QString& subject) {
  const std::optional<QString> layout = subject_file_path(files.books_folder, subject, kBookTemplateSuffix);
  if (!layout || !platform::db::table_file_exists(*layout)) return std::nullopt;
  QStringList details;
  const platform::db::FieldList fields = platform::db::table_fields(*layout, files.password);
  for (int i = kBookFixedFields; i < fields.size(); ++i) details << fields[i].name;
  return details;
}

QStringList scheme_names(const VoucherFiles& files, const QString& subject) {
  QStringList names;
  if (!platform::db::table_file_exists(scheme_table_path(files))) return names;
  if (!platform::files::is_folder(files.work_folder)) std::ignore = platform::files::make_folder(files.work_folder);
  const QString sorted = files.work_folder + QStringLiteral("/lsfpfa.edb");
  {
    Table t(scheme_table_path(files), files.password);
    if (!t.copy_to(sorted, eq(kFieldSubject, subject), {kName}, {{kName}})) return names;
  }
  Table t(sorted, files.password);
  std::ignore = t.for_each({}, [&](const platform::db::Record& r) {
    const QString name = r.text(kName);
    if (names.isEmpty() || names.last() != name) names << name;
    return true;
  });
  return names;
}

QList<SchemeRow> scheme_rows(const VoucherFiles& files, const QString& subject, const QString& name) {
  QList<SchemeRow> rows;
  if (!platform::db::table_file_exists(scheme_table_path(files))) return rows;
  Table t(scheme_table_path(files), files.password);
  std::ignore = t.for_each(eq(kFieldSubject, subject) && eq(kName, name), [&](const platform::db::Record& r) {
    rows.append({r.text(kDetail), platform::text::to_text(r.number(kRatio))});
    return true;
  });
  return rows;
}

namespace {

// Two lists of a scheme's rows hold the same scheme: each detail with the same ratio.
bool same_scheme(const QList<SchemeRow>& a, const QList<SchemeRow>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].detail != b[i].detail) return false;
    const std::optional<double> x = platform::text::parse_number(a[i].ratio.trimmed());
    const std::optional<double> y = platform::text::parse_number(b[i].ratio.trimmed());
    if (x && y ? !platform::text::num_equal(*x, *y) : a[i].ratio.trimmed() != b[i].ratio.trimmed()) return false;
  }
  return true;
}

}  // namespace

QString scheme_name_to_store(const VoucherFiles& files, const QString& subject, const QString& typed) {
  // The list shows " 常用" beside 常用 alike: one name, as every list of the books
  // compares names.
  for (const QString& stored : scheme_names(files, subject)) {
    if (core::name_to_store(typed, stored) == stored) return stored;
  }
  return core::name_to_store(typed);
}

SchemeSave save_scheme(const VoucherFiles& files, const QString& subject, const QString& typed_name,
                       const QList<SchemeRow>& rows, const std::optional<QList<SchemeRow>>& shown) {
  SchemeSave out;
  const QString name = scheme_name_to_store(files, subject, typed_name);
  if (name.isEmpty()) {
    out.message = QStringLiteral("请填写一个便于识别的方案名称");
    return out;
  }
  // Percentages add up as they are: 33.4 + 33.3 + 33.3 is 100.
  double total = 0;
  QList<double> ratios;
  for (int i = 0; i < rows.size(); ++i) {
    // A ratio as people type it ("２０", " 40 ", pasted from an input method) reads
    // as the number it shows.
    const QString text = platform::text::plain_number_text(rows[i].ratio).trimmed();
    const std::optional<double> ratio = text.isEmpty() ? std::optional<double>(0) : platform::text::parse_number(text);
    if (!ratio || platform::text::num_less(*ratio, 0)) {
      out.message = QStringLiteral("第%1行的分配比例不是有效的数字").arg(i + 1);
      return out;
    }
    ratios << *ratio;
    total += *ratio;
  }
  if (!platform::text::num_equal(total, 100)) {
    out.message = QStringLiteral("分配比例相加要等于100");
    return out;
  }
  if (!ensure_scheme_table(files)) {
    out.message = platform::db::last_error();
    return out;
  }
  // The scheme's old rows go and its new rows come in together, or nothing changes.
  platform::db::AtomicChange change({scheme_table_path(files)});
  if (change.ok() && shown && !same_scheme(scheme_rows(files, subject, name), *shown)) {
    out.message = kSchemeChangedMessage;
    return out;
  }
  // The rows name the book's columns as the window read them: one renamed or
  // deleted since (or the subject's book gone) would be stored under a name the
  // book no longer has, and an allocation by the scheme would lose its share.
  if (change.ok()) {
    const std::optional<QStringList> columns = scheme_details(files, subject);
    if (!columns) {
      out.message = kSchemeBookGoneMessage.arg(subject);
      return out;
    }
    for (const SchemeRow& row : rows) {
      if (!columns->contains(row.detail)) {
        out.message = kSchemeColumnGoneMessage.arg(row.detail, subject);
        return out;
      }
    }
  }
  Table t(scheme_table_path(files), files.password);
  bool ok = change.ok() && t.remove(eq(kFieldSubject, subject) && eq(kName, name));
  for (int i = 0; ok && i < rows.size(); ++i) {
    ok = t.append() && t.set_values({{kFieldSubject, subject}, {kName, name}, {kDetail, rows[i].detail},
                                     {kRatio, ratios[i]}});
  }
  if (!ok || !change.commit()) {
    out.message = change.ok() ? t.error() : change.error();
    if (out.message.isEmpty()) out.message = change.error();
    return out;
  }
  out.saved = true;
  out.message = QStringLiteral("完成");
  out.name = name;
  return out;
}

}  // namespace accounting
