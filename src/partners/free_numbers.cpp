#include "partners/free_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace partners {

namespace {

using platform::text::kTolerance;

QString whole_number_text(double value) { return QString::number(static_cast<qint64>(value)); }

double whole(double value) { return std::trunc(value + (value >= 0 ? kTolerance : -kTolerance)); }

FreeNumber failed(const QString& error) { return {FreeNumber::Outcome::kFailed, QString(), error}; }

FreeNumber find_free_number(const QString& table_path, const QStringList& indexes, const QString& key_field,
                            const QString& password, NumberRange range, const StillNamed& still_named) {
  if (range.lower < 1 || range.upper < range.lower)
    return failed(QStringLiteral("编号范围无效：%1-%2").arg(range.lower).arg(range.upper));
  platform::db::Table table;
  if (!table.open(table_path, password, indexes)) return failed(table.error());
  if (!table.has_field(key_field)) return failed(QStringLiteral("字段不存在：%1").arg(key_field));

  // The numbers in use, sorted; empty and zero numbers are no numbers.
  std::vector<double> keys;
  for (table.first(); !table.eof(); table.next()) {
    const double key = table.number(key_field);
    if (whole(key) >= 1) keys.push_back(key);
  }
  table.close();

  const auto named = [&still_named](double candidate) {
    return still_named && still_named(whole_number_text(candidate));
  };
  // Above `from`: the first number nothing names, up to the range's end. A holder
  // that cannot be read names every number: the walk gives up instead of asking
  // for each number of the range.
  const auto first_unnamed_from = [&](double from) -> FreeNumber {
    int named_in_a_row = 0;
    for (double candidate = from; !platform::text::num_greater(candidate, range.upper); candidate += 1) {
      if (!named(candidate)) return {FreeNumber::Outcome::kProposed, whole_number_text(candidate), QString()};
      if (++named_in_a_row >= kMostNamedInARow) return failed(kNumbersStillNamedMessage);
    }
    return {FreeNumber::Outcome::kRangeFull, {}, {}};
  };
  if (keys.empty()) return first_unnamed_from(range.lower);
  std::sort(keys.begin(), keys.end());
  const double smallest = keys.front();
  const double largest = keys.back();
  const double after_largest = whole(largest) + 1;
  if (platform::text::num_greater(after_largest, range.upper))
    return {FreeNumber::Outcome::kRangeFull, {}, {}};

  const auto in_use = [&keys](double candidate) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), candidate - kTolerance);
    return it != keys.end() && *it <= candidate + kTolerance;
  };
  const auto count = static_cast<qint64>(whole(largest - smallest + 1));
  double candidate = whole(smallest);
  int named_gaps = 0;
  for (qint64 i = 1; i <= count; ++i) {
    if (!in_use(candidate)) {
      if (!named(candidate)) return {FreeNumber::Outcome::kProposed, whole_number_text(candidate), QString()};
      // A shop that has let many records go over the years keeps their numbers in
      // its documents: the gaps are given up for the numbers above the largest.
      if (++named_gaps >= kMostNamedInARow) break;
    }
    candidate = whole(smallest + static_cast<double>(i));
  }
  return first_unnamed_from(after_largest);
}

}  // namespace

FreeNumber next_free_number(const QString& table_path, const QString& key_field, const QString& password,
                            NumberRange range, const StillNamed& still_named) {
  return find_free_number(table_path, {}, key_field, password, range, still_named);
}

FreeNumber next_free_number_indexed(const QString& table_path, const QString& index, const QString& key_field,
                                    const QString& password, NumberRange range, const StillNamed& still_named) {
  return find_free_number(table_path, {index}, key_field, password, range, still_named);
}

}  // namespace partners
