// The memos of a posted document's header record: 结算 (six amounts joined by "$")
// and 综合 (eight texts joined by "$"), as the document lists, the summaries and
// the statistics read them back from the per-year files.
#include <cmath>
#include <tuple>

#include "documents/posting/document_files.h"
#include "fuzz_support.h"

namespace {

bool finite(const documents::PaymentSplit& p) {
  return std::isfinite(p.checkout_total) && std::isfinite(p.cash_amount) && std::isfinite(p.credit_amount) &&
         std::isfinite(p.card_amount) && std::isfinite(p.points_amount) && std::isfinite(p.gift_amount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);

  // Any stored 结算 gives six amounts; written again, they read back as the same
  // text (the written amounts are the decimal texts the reader reads).
  const documents::PaymentSplit payment = documents::split_settlement(input);
  FUZZ_CHECK(finite(payment));
  const QString written = documents::join_settlement(payment);
  FUZZ_CHECK(written.count(u'$') == 5);
  FUZZ_CHECK(documents::join_settlement(documents::split_settlement(written)) == written);

  // Any stored 综合 gives its eight parts; parts without the separator read back
  // as written, an empty warehouse number as the blank that kept it.
  const documents::GeneralParts any = documents::split_general(input);
  const QString again = documents::join_general(any);
  std::ignore = documents::split_general(again);
  const QStringList p = QString(input).remove(u'$').split(u'\t');
  const documents::GeneralParts parts{p.value(0), p.value(1), p.value(2), p.value(3),
                                      p.value(4), p.value(5), p.value(6), p.value(7)};
  documents::GeneralParts expected = parts;
  if (expected.warehouse_number.isEmpty()) expected.warehouse_number = QStringLiteral(" ");
  FUZZ_CHECK(documents::split_general(documents::join_general(parts)) == expected);
  return 0;
}
