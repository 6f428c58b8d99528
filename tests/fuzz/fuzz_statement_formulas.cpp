// The line formulas of a statement column: the first line of the input is the
// column's formula list ("$+现金y，-应收账款/甲j。%+01，-02"), the lines after it
// the figures already in the column. A "$" formula totals what its terms total
// one by one; every figure the column ends with is a finite number; nothing
// outside the column's rows of the list changes.
#include <cmath>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "fuzz_support.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace {

using namespace accounting;

// Whole numbers only, so that a total does not depend on the order of its terms.
const ColumnFigures& figures() {
  static const ColumnFigures f = [] {
    ColumnFigures f;
    f.first_level.insert(QStringLiteral("现金"), {700, 300, kAssetDirection});
    f.first_level.insert(QStringLiteral("短期借款"), {100, 900, kLiabilityDirection});
    f.first_level.insert(QStringLiteral("其他"), {11, 13, QStringLiteral("?")});
    f.detail.insert({QStringLiteral("应收账款"), QStringLiteral("甲")}, {50, 20, kAssetDirection});
    f.detail.insert({QStringLiteral("应付账款"), QString()}, {3, 8, kLiabilityDirection});
    return f;
  }();
  return f;
}

double book_sum(const QString& subject, const QString& detail) {
  return static_cast<double>(subject.size() * 10 + detail.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = fuzz::text(data, size);
  const qsizetype newline = input.indexOf(u'\n');
  const QStringList formulas =
      split_template_list(newline < 0 ? input : input.left(newline), kFormulaSeparator);
  const QStringList figures_in = newline < 0 ? QStringList() : input.mid(newline + 1).split(u'\n');

  constexpr int kColumn = 2;
  StatementSheet sheet;
  sheet.columns = 4;
  sheet.append_row();
  const qsizetype rows = std::max(formulas.size(), figures_in.size()) + 2;
  for (qsizetype r = 1; r <= rows; ++r) {
    const int row = sheet.append_row();
    sheet.set_text(row, 0, QStringLiteral("项目"));
    sheet.set_text(row, kColumn, figures_in.value(r - 1));
    sheet.set_text(row, kColumn + 1, figures_in.value(r - 1));
  }
  StatementSheet before = sheet;

  for (qsizetype k = 0; k < formulas.size(); ++k) {
    const QString& formula = formulas[k];
    const std::optional<double> total = subject_formula_total(formula, figures(), book_sum);
    FUZZ_CHECK(total.has_value() == formula.startsWith(kSubjectFormula));
    if (!total) continue;
    FUZZ_CHECK(std::isfinite(*total));
    double by_term = 0;
    for (const QString& term : platform::text::split_text(formula.mid(1), kCaptionSeparator))
      by_term += *subject_formula_total(kSubjectFormula + term, figures(), book_sum);
    FUZZ_CHECK(by_term == *total);
    sheet.set_text(static_cast<int>(k) + 1, kColumn, platform::text::to_text(*total));
  }
  compute_in_table_sums(&sheet, formulas, kColumn);

  FUZZ_CHECK(sheet.row_count() == before.row_count());
  for (int r = 0; r < sheet.row_count(); ++r) {
    for (int c = 0; c < sheet.columns; ++c) {
      if (c == kColumn && r >= 1 && r <= formulas.size()) {
        const QString text = sheet.text(r, c);
        if (!text.isEmpty()) FUZZ_CHECK(std::isfinite(platform::text::to_number(text)));
      } else {
        FUZZ_CHECK(sheet.text(r, c) == before.text(r, c));
      }
    }
  }
  return 0;
}
