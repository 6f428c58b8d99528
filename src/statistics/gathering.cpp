/*
 * Copies the document lines of a date span from the per-year tables into a work table, flips the
 * sign of returns where they are counted against forward documents, and then duplicates the
 * result. Number prefixes and the period become conditions that the database evaluates, so no line
 * passes through this code. Each gathering is a chain of steps joined by &&: the first failure
 * skips the rest and its reason stays in `error`. Negation has to come before the full copy, and
 * every gathering ends in finish(), which decides what remains on disk. No state is kept between
 * calls; the paths all come from the Gathering.
 */
#include "statistics/gathering.h"

#include <tuple>

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using platform::db::Condition;
using platform::db::Table;

namespace {

// A new, empty table of the document line layout at `path`.
bool create_line_table(const QString& path, const QString& password, QString* error) {
  if (platform::db::create_table(path, documents::document_line_fields(), password)) return true;
  return fail(error, platform::db::last_error());
}

// Replaces `target` with the period's lines that meet `selection`.
bool copy_period_lines(const Gathering& g, const QString& target, const Condition& selection, QString* error) {
  // The append opens `target` and adds to it, so the table has to be created first.
  return create_line_table(target, g.table_password, error) &&
         append_period_lines(target, g.folder, g.table_password, g.start, g.end, selection, error);
}

// Flips the sign of each listed field in the records that meet `which`; an empty condition means
// every record. Running it twice on the same records would undo it.
bool negate_fields(const QString& path, const QString& password, const QStringList& fields,
                   const Condition& which, QString* error) {
  Table t;
  if (!t.open(path, password)) return fail(error, t.error());
  for (const QString& field : fields) {
    if (!t.negate(field, which)) return fail(error, t.error());
  }
  // A failure reported only on closing also fails the step, so the gathering is not taken as
  // complete.
  if (!t.close()) return fail(error, t.error());
  return true;
}

bool append_table(const QString& target, const QString& source, const QString& password, QString* error) {
  Table t;
  if (!t.open(target, password)) return fail(error, t.error());
  if (!t.append_from(source, password)) return fail(error, t.error());
  if (!t.close()) return fail(error, t.error());
  return true;
}

// The last step of every gathering: the full copy holds what the work table holds.
bool write_full_copy(const Gathering& g, QString* error) {
  Table work;
  if (!work.open(g.work_table_path, g.table_password)) return fail(error, work.error());
  if (!work.copy_to(g.full_copy_path)) return fail(error, work.error());
  return true;
}

// Ends a gathering: on failure the work table and its full copy are emptied, so no
// view shows half a period as if it were the whole.
bool finish(const Gathering& g, bool ok, QString* error) {
  if (ok) return true;
  // A separate string keeps the cleanup from overwriting the reason already in `error`.
  QString ignored;
  // The reason of the first failure is the one told; a second failure here leaves
  // files that the next gathering replaces.
  std::ignore = create_line_table(g.work_table_path, g.table_password, &ignored);
  // Tried even when emptying the work table failed, since the two files are independent.
  std::ignore = create_line_table(g.full_copy_path, g.table_password, &ignored);
  return false;
}

// `a` is taken by value, so the caller's list stays unchanged.
QStringList concat(QStringList a, const QStringList& b) {
  a << b;
  return a;
}

}  // namespace

QStringList sales_source_prefixes(SalesSource source) {
  switch (source) {
    case SalesSource::kRetail:
      return {QStringLiteral("LS")};
    case SalesSource::kWholesale:
      return {QStringLiteral("PF"), QStringLiteral("XD")};
    case SalesSource::kReturns:
      break;
  }
  return {QStringLiteral("XT")};
}

QStringList purchase_source_prefixes(PurchaseSource source) {
  if (source == PurchaseSource::kPurchases) return {QStringLiteral("CG"), QStringLiteral("CD"), QStringLiteral("RK")};
  return {QStringLiteral("RT")};
}

Condition number_prefix_is(const QStringList& prefixes) {
  Condition any;
  // An empty Condition restricts nothing, so the first prefix has to replace it: joined by || it
  // would let every record through.
  bool first = true;
  for (const QString& prefix : prefixes) {
    const Condition one = platform::db::starts_with(kNumberField, prefix);
    any = first ? one : (any || one);
    first = false;
  }
  // No prefix selects nothing.
  return first ? platform::db::one_of(kNumberField, {}) : any;
}

Condition period_condition(const QDate& start, const QDate& end) {
  // With start 10 May and end 3 May both bounds become 3 May, so the condition covers that one
  // day.
  return platform::db::date_between(kDateField, start <= end ? start : end, end);
}

QList<int> period_years(const QDate& start, const QDate& end) {
  QList<int> years;
  // Uses the same clamping as period_condition, so the tables opened match the dates selected.
  // From 30 December 2022 to 2 January 2024 gives 2022, 2023 and 2024.
  const int first = (start <= end ? start : end).year();
  for (int year = first; year <= end.year(); ++year) years << year;
  return years;
}

QStringList period_line_tables(const QString& folder, const QDate& start, const QDate& end) {
  QStringList tables;
  for (int year : period_years(start, end))
    tables << in_folder(folder, documents::document_line_table_name(QDate(year, 1, 1)));
  return tables;
}

QStringList period_header_tables(const QString& folder, const QDate& start, const QDate& end) {
  QStringList tables;
  for (int year : period_years(start, end))
    tables << in_folder(folder, documents::document_header_table_name(QDate(year, 1, 1)));
  return tables;
}

bool append_period_lines(const QString& target, const QString& folder, const QString& password, const QDate& start,
                         const QDate& end, const Condition& selection, QString* error) {
  return append_period_records(target, period_line_tables(folder, start, end), password, start, end, selection,
                               error);
}

// The target must already exist and keeps the records it has. When a later year fails, lines of
// earlier years may already be in it, so a caller has to discard the target on false.
bool append_period_records(const QString& target, const QStringList& year_tables, const QString& password,
                           const QDate& start, const QDate& end, const Condition& selection, QString* error) {
  Table out;
  if (!out.open(target, password)) return fail(error, out.error());
  // The date condition is applied to every year table, because the first and last year usually
  // reach beyond the period.
  const Condition wanted = period_condition(start, end) && selection;
  for (const QString& source : year_tables) {
    if (!platform::db::table_file_exists(source)) continue;
    if (!out.append_from(source, password, wanted)) return fail(error, out.error());
  }
  if (!out.close()) return fail(error, out.error());
  return true;
}

bool gather_sales_one_source(const Gathering& g, SalesSource source, QString* error) {
  const bool ok = copy_period_lines(g, g.work_table_path, number_prefix_is(sales_source_prefixes(source)), error) &&
                  write_full_copy(g, error);
  return finish(g, ok, error);
}

bool gather_sales_mixed(const Gathering& g, SalesMix mix, QString* error) {
  const QStringList forward =
      concat(sales_source_prefixes(SalesSource::kRetail), sales_source_prefixes(SalesSource::kWholesale));
  bool ok = copy_period_lines(g, g.work_table_path, number_prefix_is(forward), error);
  if (ok && mix == SalesMix::kAllThree) {
    // Returns are gathered in a table of their own, so the negation needs no condition and cannot
    // touch the forward lines. It must precede the append: 10 sold and 3 returned are then stored
    // as 10 and -3, which sum to 7.
    ok = copy_period_lines(g, g.returns_table_path, number_prefix_is(sales_source_prefixes(SalesSource::kReturns)),
                           error) &&
         negate_fields(g.returns_table_path, g.table_password, {kQuantityField, kAmountField, kProfitField}, {},
                       error) &&
         append_table(g.work_table_path, g.returns_table_path, g.table_password, error);
  }
  // Runs for both mixes, and only after the returns, if wanted, have been appended.
  ok = ok && write_full_copy(g, error);
  return finish(g, ok, error);
}

bool gather_purchase_one_source(const Gathering& g, PurchaseSource source, QString* error) {
  const bool ok =
      copy_period_lines(g, g.work_table_path, number_prefix_is(purchase_source_prefixes(source)), error) &&
      write_full_copy(g, error);
  return finish(g, ok, error);
}

// One pass copies forward and return lines together, which keeps them in source order. The
// negation therefore has to pick the returns by prefix, and a purchase of 5 with a return of 2
// sums to 3.
bool gather_purchase_both(const Gathering& g, QString* error) {
  const QStringList returns = purchase_source_prefixes(PurchaseSource::kReturns);
  const bool ok =
      copy_period_lines(g, g.work_table_path,
                        number_prefix_is(concat(purchase_source_prefixes(PurchaseSource::kPurchases), returns)),
                        error) &&
      negate_fields(g.work_table_path, g.table_password, {kQuantityField, kAmountField}, number_prefix_is(returns),
                    error) &&
      write_full_copy(g, error);
  return finish(g, ok, error);
}

}  // namespace statistics
