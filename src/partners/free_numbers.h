#pragma once

// The first free number of a table's numbering range, proposed for a new customer,
// supplier, other receivable or sales area. Nothing is written: the window puts the
// proposal into its number box and the save decides what is stored.

#include <QString>
#include <functional>

namespace partners {

// Whole numbers, both bounds included. The four ranges do not overlap.
struct NumberRange {
  int lower = 0;
  int upper = 0;
};
inline constexpr NumberRange kCustomerNumbers{800001, 899999};
inline constexpr NumberRange kReceivableNumbers{700001, 777777};
inline constexpr NumberRange kSupplierNumbers{900001, 999999};
inline constexpr NumberRange kAreaNumbers{10001, 19999};

inline const QString kNumbersFullMessage = QStringLiteral("编号已满，请另外分类");
// Past the last number in use, this many numbers in a row that documents still
// name (or a holder that cannot be read) end the proposal with the message below.
inline constexpr int kMostNamedInARow = 200;
inline const QString kNumbersStillNamedMessage = QStringLiteral("编号仍被单据使用，请手工输入编号");

struct FreeNumber {
  enum class Outcome { kProposed, kRangeFull, kFailed };
  Outcome outcome = Outcome::kFailed;
  QString text;   // the proposal as a whole number; empty unless proposed
  QString error;  // why nothing could be proposed (kFailed)

  bool proposed() const { return outcome == Outcome::kProposed; }
};

// The proposal:
// - an empty table gives the lower bound;
// - otherwise the search starts at the smallest number in use, so numbers between
//   the lower bound and it are never proposed; the first gap above it wins, a table
//   without gaps gets largest + 1;
// - when largest + 1 lies above the upper bound the range is full, even with gaps
//   lower down.
// Records whose number is empty or 0 (a save with an empty box) lie outside every
// range and take no part; a number is never proposed below 1.
// `still_named`, when given, passes over a number something else still names (a
// freed number kept documents hold) as if it were in use.
using StillNamed = std::function<bool(const QString& number)>;
FreeNumber next_free_number(const QString& table_path, const QString& key_field, const QString& password,
                            NumberRange range, const StillNamed& still_named = {});
// The same through the table's number index (an identifier or "khk\\dwbh.enx");
// a missing index only makes it read the table in record order.
FreeNumber next_free_number_indexed(const QString& table_path, const QString& index, const QString& key_field,
                                    const QString& password, NumberRange range, const StillNamed& still_named = {});

}  // namespace partners
