/*
 * Spreads the amount of one multi-column voucher line over the detail columns of its subject.
 * start_allocation checks the line and readies the subject's work table, open_allocation_record
 * then writes the line's own record there and hands back its fields, and save_allocation_parts
 * fills in the detail columns of that same record. Between the last two, the parts come either
 * from texts read by read_allocation_parts or from a scheme's ratios in allocate_by_scheme, which
 * ends in correct_allocation. The functions share no variables: what links them is the
 * AllocationLine and the work table on disk, where 行次 identifies the record.
 */
#include "accounting/books/allocation.h"

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/subject_files.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/gbk.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using platform::db::eq;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::to_number;

namespace {

// The names under which save_scheme writes the scheme table; they have to stay the same in both
// places.
const QString kSchemeName = QStringLiteral("方案名称");
const QString kSchemeDetail = QStringLiteral("明细科目");
const QString kSchemeRatio = QStringLiteral("分配比例");

// A number the box does not hold as one of the books' keys finds no record.
int whole_number(const QString& text) { return core::voucher_whole(text).value_or(0); }

// Returns false so that a caller can store the reason and leave in one statement; a null `error`
// drops the reason.
bool allocation_failed(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The work table of the line's subject (its name was checked at the start).
QString work_table(const VoucherFiles& files, const QString& subject) {
  return subject_file_path(files.allocation_folder, subject, kAllocationWorkSuffix).value_or(QString());
}

// The detail columns are left out, so writing these values over an existing record keeps the parts
// already stored in it.
QList<std::pair<QString, QVariant>> line_values(const AllocationLine& l) {
  return {{kFieldYear, l.year},
          {kFieldMonth, l.month},
          {kFieldDay, l.day},
          {kFieldNumber, l.number},
          {kBookSummaryField, l.summary},
          {kBookDebitField, l.debit},
          {kBookCreditField, l.credit},
          {kFieldLineNo, l.line_number},
          {kBookDirectionField, l.direction}};
}

}  // namespace

// Three outcomes: neither line nor message (nothing to do), a message (refused), or the line. The
// checks come before any table is made, so a refused line leaves no work table behind.
AllocationStart start_allocation(VoucherEditorState& s, int line) {
  AllocationStart start;
  if (line < 0 || line >= static_cast<int>(s.lines.size())) return start;
  const VoucherEntryLine& l = s.lines[static_cast<size_t>(line)];
  if (l.kind() != LineKind::kMultiColumn) return start;
  // A following line with a detail but no ledger belongs to this one, which therefore is already
  // split by detail lines.
  if (line + 1 < static_cast<int>(s.lines.size())) {
    const VoucherEntryLine& below = s.lines[static_cast<size_t>(line + 1)];
    if (below[kColLedger].isEmpty() && !below[kColDetail].isEmpty()) return start;
  }
  AllocationLine a;
  a.subject = l[kColLedger];
  a.debit = l.amount(kColDebit);
  a.credit = l.amount(kColCredit);
  if (is_zero(a.debit) && is_zero(a.credit)) {
    start.message = QStringLiteral("请填写分摊金额");
    return start;
  }
  if (!is_zero(a.debit) && !is_zero(a.credit)) {
    start.message = QStringLiteral("借贷方同时存在数据怎么分摊的了？");
    return start;
  }
  if (l.system_made()) {
    start.message = QStringLiteral("系统自制凭证，不能修改");
    start.title = QStringLiteral("提示");
    return start;
  }
  QString refusal;
  const std::optional<QString> layout = subject_file_path(s.files.books_folder, a.subject, kBookTemplateSuffix, &refusal);
  if (!layout) {
    start.message = refusal;
    return start;
  }
  if (!platform::db::table_file_exists(*layout)) {
    start.message = QStringLiteral("尚未创建多栏科目");
    return start;
  }
  a.direction = l[kColDirection];
  a.summary = l[kColSummary];
  a.year = whole_number(s.header.year);
  a.month = whole_number(s.header.month);
  a.day = whole_number(s.header.day);
  a.number = whole_number(s.header.number);
  a.line_number = whole_number(l[kColLineNo]);

  // A saved voucher that is modified starts from its saved allocation.
  const QString work = work_table(s.files, a.subject);
  // An existing work table is kept as it is: it may hold parts already entered for this or another
  // line of the same subject.
  if (!platform::db::table_file_exists(work)) {
    if (!platform::files::is_folder(s.files.allocation_folder))
      std::ignore = platform::files::make_folder(s.files.allocation_folder);
    const QString book = *subject_file_path(s.files.books_folder, a.subject, kBookSuffix);
    // A book rebuilt with other columns after this refuses the voucher's save.
    s.subjects_loaded.take({book, *layout});
    // The change counts were taken just above, before the copy, so a rebuild of the book during
    // the copy is noticed as well.
    bool made = false;
    if (platform::db::table_file_exists(book)) {
      Table t(book, s.files.password);
      // The filter has no line number: the work table serves every line of the voucher on this
      // subject, so all their records come along.
      made = t.copy_to(work, eq(kFieldYear, a.year) && eq(kFieldMonth, a.month) && eq(kFieldNumber, a.number));
      if (!made) start.message = t.error();
    } else {
      // No book yet, only its layout: the work table gets the columns and no records.
      made = platform::db::create_table_like(work, *layout, s.files.password);
      if (!made) start.message = platform::db::last_error();
    }
    if (!made) return start;
  }
  start.line = a;
  return start;
}

std::optional<double> allocation_amount(const AllocationLine& line) {
  return side_amount(line.direction, line.debit, line.credit);
}

std::optional<AllocationRecord> open_allocation_record(const VoucherFiles& files, const AllocationLine& line,
                                                       QString* error) {
  Table t;
  if (!t.open(work_table(files, line.subject), files.password)) {
    allocation_failed(error, t.error());
    return std::nullopt;
  }
  // The book's 摘要 is narrower than the voucher's: its copy is cut at a
  // character boundary to the field, or no long summary could ever be allocated.
  QList<std::pair<QString, QVariant>> values = line_values(line);
  for (const platform::db::FieldDef& f : t.fields()) {
    if (f.name != kBookSummaryField || f.type != platform::db::FieldType::kText || f.width <= 0) continue;
    for (auto& [name, value] : values) {
      if (name == kBookSummaryField) value = platform::text::gbk_cut(value.toString(), f.width);
    }
  }
  t.first();
  const bool found = t.find(eq(kFieldLineNo, line.line_number));
  // Updates the record with this line number, or appends one when there is none, so opening the
  // same line twice does not double it.
  if (!(found ? t.set_values(values) : t.append() && t.set_values(values)) || !t.commit()) {
    allocation_failed(error, t.error());
    return std::nullopt;
  }
  AllocationRecord record;
  // Table fields count from 1 but the lists from 0: the first detail column is field 11 and stands
  // at index 10.
  for (int f = 1; f <= t.field_count(); ++f) {
    record.fields << t.field_name(f);
    record.values << t.value(f);
  }
  return record;
}

// Needs the record that open_allocation_record wrote; without one it refuses instead of appending.
bool save_allocation_parts(const VoucherFiles& files, const AllocationLine& line, const QList<double>& parts,
                           QString* error) {
  Table t;
  if (!t.open(work_table(files, line.subject), files.password)) return allocation_failed(error, t.error());
  t.first();
  if (!t.find(eq(kFieldLineNo, line.line_number))) return allocation_failed(error, QStringLiteral("数据操作失败"));
  QList<std::pair<QString, QVariant>> values;
  // Part i goes to field 11 + i. Parts beyond the last field are dropped, and columns without a
  // part keep their value: three parts in a table of 12 fields fill 11 and 12 only.
  for (int i = 0; i < parts.size() && kAllocationFixedFields + 1 + i <= t.field_count(); ++i)
    values.append({t.field_name(kAllocationFixedFields + 1 + i), parts[i]});
  if (!t.set_values(values) || !t.commit()) return allocation_failed(error, t.error());
  return true;
}

// Only neighbouring repeats are dropped: rows of other subjects in between do not matter, but a
// name interrupted by another scheme of this subject is listed twice.
QStringList allocation_schemes(const VoucherFiles& files, const QString& subject) {
  QStringList names;
  const QString path = scheme_table_path(files);
  if (!platform::db::table_file_exists(path)) return names;
  Table t;
  if (!t.open(path, files.password)) return names;
  QString last;
  std::ignore = t.for_each({}, [&](const platform::db::Record& r) {
    const QString name = r.text(kSchemeName);
    if (name != last && r.text(kFieldSubject) == subject) {
      names << name;
      last = name;
    }
    return true;
  });
  return names;
}

// Rounding can lose a fen: 1.00 by 33.4, 33.3 and 33.3 gives 0.33 three times, and the correction
// makes the first 0.34. Without a table or a matching scheme all ratios are 0, and the correction
// puts the whole amount on the first detail.
QList<double> allocate_by_scheme(const VoucherFiles& files, const QString& subject, const QString& scheme,
                                 const QStringList& details, double amount) {
  QList<double> parts;
  const QString path = scheme_table_path(files);
  Table t;
  const bool open = platform::db::table_file_exists(path) && t.open(path, files.password);
  for (const QString& detail : details) {
    double ratio = 0;
    if (open) {
      t.first();
      if (t.find(eq(kFieldSubject, subject) && eq(kSchemeDetail, detail) && eq(kSchemeName, scheme)))
        ratio = t.number(kSchemeRatio);
    }
    parts << platform::text::round_to(amount * ratio / 100, 2);
  }
  correct_allocation(parts, amount);
  return parts;
}

// Stops at the first text refused and returns no parts at all, so a half-read row cannot be saved.
AllocationParts read_allocation_parts(const QStringList& details, const QStringList& texts) {
  QList<double> parts;
  for (int i = 0; i < texts.size(); ++i) {
    // As people type a part: "1,000", full-width digits, blanks around it.
    const platform::text::MoneyEntry entry =
        platform::text::read_money(platform::text::plain_number_text(texts[i]), details.value(i));
    if (!entry.amount) return {std::nullopt, entry.refusal};
    parts << *entry.amount;
  }
  return {parts, QString()};
}

bool correct_allocation(QList<double>& parts, double amount) {
  if (parts.isEmpty()) return false;
  double sum = 0;
  for (double p : parts) sum += p;
  if (is_zero(sum - amount)) return false;
  // In the amount's sign: a negative amount is corrected as its positive would be.
  const double sign = amount < 0 ? -1 : 1;
  // The surplus of the parts over the amount, negative when they fall short.
  const double d = sign * sum - sign * amount;
  // Stays 0 when no part exceeds the surplus; the first part then turns against the amount's sign:
  // 1, 1, 1 for 1 becomes -1, 1, 1.
  int k = 0;
  for (int i = 0; i < parts.size(); ++i) {
    // The chosen part must keep something after giving up the surplus. For 10 and parts 2, 5, 6
    // the surplus is 3: 2 is too small, 5 becomes 2. For -10 and -2, -5, -6 the second becomes -2
    // likewise.
    if (sign * parts[i] - d > platform::text::kTolerance) {
      k = i;
      break;
    }
  }
  // To the fen, as every part is: the parts then add up to the amount exactly.
  parts[k] = platform::text::round_to(sign * (sign * parts[k] - d), 2);
  return true;
}

}  // namespace accounting
