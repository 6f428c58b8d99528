#include "accounting/books/multi_column_ledger.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "accounting/books/subject_files.h"
#include "accounting/books/subject_lists.h"
#include "accounting/books/voucher_table.h"
#include "core/shared/money_total.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"

namespace accounting {

using core::money_total_text;
using platform::db::eq;
using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;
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
const QString kColumnBalanceField = QStringLiteral("余额");
const QString kMonthTotal = QStringLiteral("本月合计");
const QString kYearTotal = QStringLiteral("本年累计");
// 年 … 方向 before the detail columns; the first seven are shown as read.
constexpr int kFixedFields = 10;
constexpr int kReadAsTextFields = 7;

// A column amount on the subject's side; any direction but "真" is the credit side.
double column_amount(const QString& direction, double debit, double credit) {
  return direction == kTrueText ? debit - credit : credit - debit;
}

// A number of pz as a field of the book holds it: an integer field keeps the whole
// number (a value within 1e-7 of one is that number), a float its single precision.
double held_number(const FieldDef& field, double value) {
  if (platform::db::is_integer(field.type)) {
    const double whole = std::nearbyint(value);
    return std::fabs(value - whole) <= 1e-7 ? whole : std::trunc(value);
  }
  return field.type == FieldType::kFloat ? static_cast<float>(value) : value;
}

// The text a field of the book shows for a number of pz (a float its 7 digits).
QString held_text(const FieldDef& field, double value) {
  const double held = held_number(field, value);
  return to_text(field.type == FieldType::kFloat ? QString::number(held, 'g', 7).toDouble() : held);
}

// The text of a field a line leaves empty: numbers show 0.
QString empty_text(const FieldDef& field) {
  return platform::db::is_numeric(field.type) ? QStringLiteral("0") : QString();
}

// One row of the page before the totals: its 号, the number of every field (what
// the month's sums add up) and its cells.
struct MultiColumnRow {
  double number = 0;
  QList<double> values;
  QStringList cells;
};

// A cell of an entry: the first seven fields as the field shows them, the others as
// amounts.
QString entry_cell(int position, const QString& text, double number) {
  return position <= kReadAsTextFields ? text : platform::text::number_to_formatted_text(number, 2, false);
}

// A row of the book as it is stored.
MultiColumnRow book_row(const platform::db::Record& r, const FieldList& fields) {
  MultiColumnRow row;
  row.number = r.number(kFieldNumber);
  row.values.reserve(fields.size());
  row.cells.reserve(fields.size());
  for (int f = 1; f <= fields.size(); ++f) {
    row.values << r.number(f);
    row.cells << entry_cell(f, f <= kReadAsTextFields ? r.text(f) : QString(), row.values.last());
  }
  return row;
}

// A detail line of pz in the book's fields: 月, 日, 号, 摘要 and the amounts, and
// the amount on the subject's side in its detail's column; the other fields empty.
MultiColumnRow line_row(const platform::db::Record& r, const FieldList& fields, const QString& direction) {
  const double debit = r.number(kColumnDebitField);
  const double credit = r.number(kColumnCreditField);
  // A line with both amounts stays out of the columns.
  const bool one_side = platform::text::is_zero(debit) != platform::text::is_zero(credit);
  const QString detail = r.text(kColumnDetailField);
  MultiColumnRow row;
  row.values.reserve(fields.size());
  row.cells.reserve(fields.size());
  for (int f = 1; f <= fields.size(); ++f) {
    const QString& name = fields[f - 1].name;
    if (name == kColumnSummaryField) {
      // The whole summary, however narrow the book's own summaries are.
      const QString summary = r.text(kColumnSummaryField);
      row.values << platform::text::to_number(summary);
      row.cells << entry_cell(f, summary, row.values.last());
      continue;
    }
    std::optional<double> number;
    if (name == kFieldMonth || name == kFieldDay || name == kFieldNumber) number = r.number(name);
    if (name == kColumnDebitField) number = debit;
    if (name == kColumnCreditField) number = credit;
    if (f > kFixedFields && one_side && name == detail) number = column_amount(direction, debit, credit);
    row.values << (number ? held_number(fields[f - 1], *number) : 0.0);
    row.cells << entry_cell(f, number ? held_text(fields[f - 1], *number) : empty_text(fields[f - 1]),
                            row.values.last());
    if (name == kFieldNumber) row.number = row.values.last();
  }
  return row;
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

std::optional<LedgerSubject> multi_column_subject_of_now(const QString& books_folder, const QString& password,
                                                         const QString& name) {
  for (const LedgerSubject& s : read_multi_column_subjects(books_folder, password)) {
    if (s.name == name) return s;
  }
  return std::nullopt;
}

platform::db::HeldTables hold_multi_column_book(const LedgerFiles& files, const QString& subject) {
  const std::optional<QString> book = subject_file_path(files.books_folder, subject, kBookSuffix);
  return platform::db::HeldTables(book ? QStringList{*book} : QStringList(), files.password);
}

MultiColumnBuild build_multi_column_page(const LedgerFiles& files, const QString& subject, const QString& direction,
                                         const LedgerPeriod& period) {
  MultiColumnBuild out;
  QString refusal;
  const std::optional<QString> book = subject_file_path(files.books_folder, subject, kBookSuffix, &refusal);
  const std::optional<QString> layout = subject_file_path(files.books_folder, subject, kBookTemplateSuffix);
  if (!book || !layout) {
    out.message = refusal;
    return out;
  }
  // The page's columns are the book's fields, or the template's before the book exists.
  const bool has_book = platform::db::table_file_exists(*book);
  Table book_rows;
  FieldList fields;
  if (has_book) {
    if (!book_rows.open(*book, files.password)) {
      out.message = book_rows.error();
      return out;
    }
    fields = book_rows.fields();
  } else if (platform::db::table_file_exists(*layout)) {
    bool read = false;
    fields = platform::db::table_fields(*layout, files.password, &read);
    if (!read) {
      out.message = platform::db::last_error();
      return out;
    }
  } else {
    out.message = QStringLiteral("尚未创建多栏结构，请从科目设置中创建");
    return out;
  }
  // The page reads 年 … 方向 by position: a book or template cut short (altered
  // outside the program) is refused rather than read past its fields.
  if (fields.size() < kFixedFields) {
    out.message = QStringLiteral("多栏账簿字段不全：%1").arg(QFileInfo(has_book ? *book : *layout).fileName());
    return out;
  }
  Table year(files.voucher_table(), files.password);
  if (!year.is_open()) {
    out.message = year.error();
    return out;
  }

  QStringList captions;
  for (const FieldDef& f : fields) captions << f.name;
  const QStringList details = captions.mid(kFixedFields);
  const int debit_at = static_cast<int>(captions.indexOf(kColumnDebitField));
  const int credit_at = static_cast<int>(captions.indexOf(kColumnCreditField));
  const int balance_at = static_cast<int>(captions.indexOf(kColumnBalanceField));

  // The book's rows of the month, then the month's detail lines of the subject;
  // then all of them by 号, the earlier first where two share one.
  std::vector<MultiColumnRow> entries;
  const auto in_month = eq(kFieldYear, period.year) && eq(kFieldMonth, period.month);
  if (has_book && !book_rows.for_each(in_month, [&](const platform::db::Record& r) {
        entries.push_back(book_row(r, fields));
        return true;
      })) {
    out.message = book_rows.error();
    return out;
  }
  // The subject's detail lines of the year up to the month in one pass: those of
  // the month (月 within 1e-7, as a condition compares) are entries, and all of
  // them count in the year's debit and credit and, on one side only, in their
  // detail's column. They come in stored order, the order in which an SQL sum
  // through pz's year index adds them, so each figure is that sum to the last bit.
  const double month_low = period.month - platform::text::kTolerance;
  const double month_high = period.month + platform::text::kTolerance;
  double lines_debit = 0;
  double lines_credit = 0;
  QList<double> column_debits(details.size(), 0.0);
  QList<double> column_credits(details.size(), 0.0);
  const auto up_to_month = eq(kFieldYear, period.year) && eq(kColumnAccountField, subject) &&
                           ne(kColumnDetailField, QString()) && le(kFieldMonth, period.month);
  if (!year.for_each(up_to_month, [&](const platform::db::Record& r) {
        const double debit = r.number(kColumnDebitField);
        const double credit = r.number(kColumnCreditField);
        lines_debit += debit;
        lines_credit += credit;
        if (const qsizetype d = details.indexOf(r.text(kColumnDetailField)); d >= 0) {
          if (platform::text::is_zero(credit)) column_debits[d] += debit;
          if (platform::text::is_zero(debit)) column_credits[d] += credit;
        }
        const double month = r.number(kFieldMonth);
        if (month >= month_low && month <= month_high) entries.push_back(line_row(r, fields, direction));
        return true;
      })) {
    out.message = year.error();
    return out;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const MultiColumnRow& a, const MultiColumnRow& b) { return a.number < b.number; });

  MultiColumnPage page;
  page.captions = captions;
  // The month's sums add the rows up in the page's order.
  double month_debit = 0;
  double month_credit = 0;
  QList<double> month_columns(details.size(), 0.0);
  // Each entry's own amounts on the subject's side, for its running balance.
  QList<double> entry_amounts;
  for (MultiColumnRow& e : entries) {
    const double entry_debit = debit_at >= 0 ? e.values[debit_at] : 0;
    const double entry_credit = credit_at >= 0 ? e.values[credit_at] : 0;
    entry_amounts << column_amount(direction, entry_debit, entry_credit);
    month_debit += entry_debit;
    month_credit += entry_credit;
    for (int d = 0; d < details.size(); ++d) month_columns[d] += e.values[kFixedFields + d];
    page.rows.push_back(std::move(e.cells));
  }
  const auto number_cells = [&](const QString& summary, double debit, double credit, const QList<double>& columns) {
    QStringList cells;
    for (int f = 1; f <= captions.size(); ++f) {
      if (f == 5) {
        cells << summary;
      } else if (f == 6 || f == 7) {
        cells << money_total_text(f == 6 ? debit : credit);
      } else if (f > kFixedFields) {
        cells << platform::text::number_to_formatted_text(core::money_total(columns[f - kFixedFields - 1]), 2,
                                                          false);
      } else {
        cells << (f <= kReadAsTextFields ? QStringLiteral("0") : QStringLiteral("0.00"));
      }
    }
    return cells;
  };
  page.rows.push_back(number_cells(kMonthTotal, month_debit, month_credit, month_columns));

  // The year up to the month: the detail lines and the book's rows.
  const auto book_up_to_month = eq(kFieldYear, period.year) && le(kFieldMonth, period.month) &&
                                ne(kColumnSummaryField, kMonthTotal);
  std::vector<double> book_sums(2 + details.size(), 0.0);
  if (has_book) {
    book_sums =
        book_rows.sums(QStringList{kColumnDebitField, kColumnCreditField} + details, book_up_to_month);
    if (book_sums.empty()) {
      out.message = book_rows.error();
      return out;
    }
  }
  QList<double> year_columns;
  for (int d = 0; d < details.size(); ++d) {
    year_columns << column_amount(direction, column_debits[d], column_credits[d]) +
                        (has_book ? book_sums[2 + d] : 0);
  }
  const double year_debit = lines_debit + book_sums[0];
  const double year_credit = lines_credit + book_sums[1];
  page.rows.push_back(number_cells(kYearTotal, year_debit, year_credit, year_columns));

  // Both total rows show the balance of the year so far; each entry the balance
  // after it, from the year's balance before the month, so the month's last entry
  // shows what 本月合计 shows.
  const double year_balance = column_amount(direction, year_debit, year_credit);
  const QString balance = money_total_text(year_balance);
  if (balance_at >= 0) {
    double running = year_balance - column_amount(direction, month_debit, month_credit);
    for (int r = 0; r < entry_amounts.size(); ++r) {
      running += entry_amounts[r];
      page.rows[r][balance_at] =
          platform::text::number_to_formatted_text(core::money_total(running), 2, false);
    }
  }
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
