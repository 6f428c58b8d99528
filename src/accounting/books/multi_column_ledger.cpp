#include "accounting/books/multi_column_ledger.h"

#include "accounting/books/subject_files.h"
#include "accounting/books/subject_lists.h"
#include "accounting/books/voucher_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/numbers.h"

namespace accounting {

using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;
using platform::text::to_text;

namespace {

const QString kColumnAccountField = QStringLiteral("核算科目");
const QString kColumnDetailField = QStringLiteral("明细科目");
const QString kColumnSummaryField = QStringLiteral("摘要");
const QString kColumnDebitField = QStringLiteral("借方金额");
const QString kColumnCreditField = QStringLiteral("贷方金额");
const QString kMonthTotal = QStringLiteral("本月合计");
const QString kYearTotal = QStringLiteral("本年累计");
// 年 … 方向 before the detail columns; the first seven are shown as read.
constexpr int kFixedFields = 10;
constexpr int kReadAsTextFields = 7;

// A column amount on the subject's side; any direction but "真" is the credit side.
double column_amount(const QString& direction, double debit, double credit) {
  return direction == kTrueText ? debit - credit : credit - debit;
}

}  // namespace

QList<LedgerSubject> read_multi_column_subjects(const QString& books_folder, const QString& password) {
  QList<LedgerSubject> subjects;
  QStringList met;
  for (const SubjectRecord& r : read_subject_records(books_folder + QStringLiteral("/dlkm.edb"), password)) {
    if (met.contains(r.subject)) continue;
    met << r.subject;
    subjects.append({r.subject, r.direction, QString()});
  }
  return subjects;
}

MultiColumnBuild build_multi_column_page(const LedgerFiles& files, const QString& subject, const QString& direction,
                                         const LedgerPeriod& period) {
  MultiColumnBuild out;
  QString refusal;
  const std::optional<QString> book = subject_file_path(files.books_folder, subject, kBookSuffix, &refusal);
  const std::optional<QString> layout = subject_file_path(files.books_folder, subject, kBookTemplateSuffix);
  // The subject's own work tables lie in a folder of their own: no subject's name
  // can be the name of a fixed work table there.
  const QString folder = files.work_folder + QStringLiteral("/多栏");
  const std::optional<QString> raw = subject_file_path(folder, subject, QStringLiteral(".edb"));
  const std::optional<QString> sorted = subject_file_path(folder, subject, QStringLiteral("zs.edb"));
  if (!book || !layout || !raw || !sorted) {
    out.message = refusal;
    return out;
  }
  if (!platform::files::is_folder(folder) && !platform::files::make_folder(folder)) {
    out.message = platform::files::last_error();
    return out;
  }
  const bool has_book = platform::db::table_file_exists(*book);
  const auto in_month = eq(kFieldYear, period.year) && eq(kFieldMonth, period.month);
  if (has_book) {
    Table t(*book, files.password);
    if (!t.copy_to(*raw, in_month)) {
      out.message = t.error();
      return out;
    }
  } else if (platform::db::table_file_exists(*layout)) {
    if (!platform::db::create_table_like(*raw, *layout, files.password)) {
      out.message = platform::db::last_error();
      return out;
    }
  } else {
    out.message = QStringLiteral("尚未创建多栏结构，请从科目设置中创建");
    return out;
  }

  // The month's detail lines of the subject, each spread into its detail's column.
  const auto lines_of_subject = eq(kFieldYear, period.year) && eq(kColumnAccountField, subject) && ne(kColumnDetailField, QString());
  Table year(files.voucher_table(), files.password);
  if (!year.is_open()) {
    out.message = year.error();
    return out;
  }
  Table ledger(*raw, files.password);
  QStringList captions;
  for (int f = 1; f <= ledger.field_count(); ++f) captions << ledger.field_name(f);
  const QStringList details = captions.mid(kFixedFields);
  bool ok = true;
  {
    // The month's lines go in with one commit, not one each.
    platform::db::AtomicChange change({*raw});
    if (!change.ok()) {
      out.message = change.error();
      return out;
    }
    std::ignore = year.for_each(lines_of_subject && eq(kFieldMonth, period.month), [&](const platform::db::Record& r) {
      const double debit = r.number(kColumnDebitField);
      const double credit = r.number(kColumnCreditField);
      QList<std::pair<QString, QVariant>> values = {{kFieldMonth, r.number(kFieldMonth)},
                                                    {kFieldDay, r.number(kFieldDay)},
                                                    {kFieldNumber, r.number(kFieldNumber)},
                                                    {kColumnSummaryField, r.text(kColumnSummaryField)},
                                                    {kColumnDebitField, debit},
                                                    {kColumnCreditField, credit}};
      // A line with both amounts stays out of the columns.
      const bool one_side = platform::text::is_zero(debit) != platform::text::is_zero(credit);
      if (one_side && details.contains(r.text(kColumnDetailField)))
        values.append({r.text(kColumnDetailField), column_amount(direction, debit, credit)});
      ok = ok && ledger.append() && ledger.set_values(values);
      return ok;
    });
    if (ok && !change.commit()) {
      out.message = change.error();
      return out;
    }
  }
  if (!ok || !ledger.copy_to(*sorted, {}, {}, {{kFieldNumber}}) || !ledger.close()) {
    out.message = ledger.error();
    return out;
  }

  MultiColumnPage page;
  page.captions = captions;
  Table rows(*sorted, files.password);
  std::ignore = rows.for_each({}, [&](const platform::db::Record& r) {
    QStringList cells;
    for (int f = 1; f <= captions.size(); ++f) {
      cells << (f <= kReadAsTextFields ? r.text(f)
                                       : platform::text::number_to_formatted_text(r.number(f), 2, false));
    }
    page.rows.push_back(cells);
    return true;
  });
  const auto number_cells = [&](const QString& summary, double debit, double credit, const QList<double>& columns) {
    QStringList cells;
    for (int f = 1; f <= captions.size(); ++f) {
      if (f == 5) {
        cells << summary;
      } else if (f == 6 || f == 7) {
        cells << to_text(f == 6 ? debit : credit);
      } else if (f > kFixedFields) {
        cells << platform::text::number_to_formatted_text(columns[f - kFixedFields - 1], 2, false);
      } else {
        cells << (f <= kReadAsTextFields ? QStringLiteral("0") : QStringLiteral("0.00"));
      }
    }
    return cells;
  };
  QList<double> month_columns;
  for (const QString& d : details) month_columns << rows.sum(d);
  page.rows.push_back(number_cells(kMonthTotal, rows.sum(kColumnDebitField), rows.sum(kColumnCreditField), month_columns));

  // The year up to the month: the detail lines of pz and the book's rows.
  const auto up_to_month = lines_of_subject && le(kFieldMonth, period.month);
  Table book_rows;
  if (has_book) std::ignore = book_rows.open(*book, files.password);
  const auto book_up_to_month = eq(kFieldYear, period.year) && le(kFieldMonth, period.month) &&
                                ne(kColumnSummaryField, kMonthTotal);
  QList<double> year_columns;
  for (const QString& d : details) {
    const double debit = year.sum(kColumnDebitField, up_to_month && eq(kColumnDetailField, d) && eq(kColumnCreditField, 0));
    const double credit = year.sum(kColumnCreditField, up_to_month && eq(kColumnDetailField, d) && eq(kColumnDebitField, 0));
    year_columns << column_amount(direction, debit, credit) + (has_book ? book_rows.sum(d, book_up_to_month) : 0);
  }
  const std::vector<double> lines_sums = year.sums({kColumnDebitField, kColumnCreditField}, up_to_month);
  const std::vector<double> book_sums =
      has_book ? book_rows.sums({kColumnDebitField, kColumnCreditField}, book_up_to_month) : std::vector<double>(2, 0.0);
  if (lines_sums.size() != 2 || book_sums.size() != 2) {
    out.message = lines_sums.size() != 2 ? year.error() : book_rows.error();
    return out;
  }
  const double year_debit = lines_sums[0] + book_sums[0];
  const double year_credit = lines_sums[1] + book_sums[1];
  page.rows.push_back(number_cells(kYearTotal, year_debit, year_credit, year_columns));

  // Both total rows show the balance of the year so far.
  const QString balance = to_text(column_amount(direction, year_debit, year_credit));
  const int last = static_cast<int>(page.rows.size()) - 1;
  for (int r = last - 1; r <= last; ++r) {
    page.rows[r][7] = balance;
    for (int c = 1; c <= 3; ++c) page.rows[r][c].clear();
  }
  for (QStringList& row : page.rows) {
    for (QString& cell : row) {
      if (cell == QStringLiteral("0")) cell.clear();
    }
  }

  const int n = static_cast<int>(details.size());
  page.width_percents = {0, 2.5, 2.5, 3.5, 16, 9, 9, 9, 0, 0};
  for (int i = 0; i < n; ++i) page.width_percents << (n >= 10 ? 8.0 : 47.0 / n);
  page.print_flags = QStringLiteral("0,1,1,1,1,1,1,1,0,0") + QStringLiteral(",1").repeated(n);
  out.page = page;
  return out;
}

}  // namespace accounting
