// bbbj.ini, the report templates: any file reads as four statements whose sheets
// have one row per template row and their grid's columns; the formulas of every
// list evaluate to finite figures in rows of the sheet; and the items window's
// rows, when it stores them, read back as it stored them.
#include <cmath>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/report_items.h"
#include "accounting/reports/report_templates.h"
#include "accounting/reports/statement_sheet.h"
#include "accounting/setup/first_level_subjects.h"
#include "fuzz_support.h"
#include "platform/text/numbers.h"

namespace {

using namespace accounting;

void check_figures(const StatementSheet& sheet, int column, qsizetype rows) {
  for (int r = 1; r <= rows && r < sheet.row_count(); ++r) {
    const QString text = sheet.text(r, column);
    if (!text.isEmpty()) FUZZ_CHECK(std::isfinite(platform::text::to_number(text)));
  }
}

void evaluate(StatementSheet sheet, const QStringList& formulas, int column) {
  ColumnFigures figures;
  figures.first_level.insert(QStringLiteral("现金"), {5, 2, kAssetDirection});
  figures.detail.insert({QStringLiteral("应收账款"), QStringLiteral("甲")}, {1, 4, kLiabilityDirection});
  const BookSum book_sum = [](const QString&, const QString&) { return 1.0; };
  for (int k = 1; k <= formulas.size(); ++k) {
    const std::optional<double> total = subject_formula_total(formulas[k - 1], figures, book_sum);
    FUZZ_CHECK(total.has_value() == formulas[k - 1].startsWith(kSubjectFormula));
    if (!total) continue;
    FUZZ_CHECK(std::isfinite(*total));
    sheet.set_text(k, column, platform::text::to_text(*total));
  }
  compute_in_table_sums(&sheet, formulas, column);
  check_figures(sheet, column, formulas.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::bytes(data, size);
  const QString file = fuzz::scratch_file(bytes, "bbbj.ini");
  for (StatementKind kind : kStatementKinds) {
    const StatementTemplate t = read_statement_template(file, kind);
    FUZZ_CHECK(t.row_count == std::max(t.left.captions.size(), t.right.captions.size()));
    const StatementSheet sheet = lay_out_statement(kind, t);
    FUZZ_CHECK(sheet.row_count() == t.row_count + 1);
    for (const QStringList& row : sheet.rows) FUZZ_CHECK(row.size() == sheet.columns);
    const StatementLayout& layout = statement_layout(kind);
    evaluate(sheet, t.left.formulas, layout.value_columns.first());
    if (statement_section(kind).two_sided) evaluate(sheet, t.right.formulas, layout.value_columns.last());

    const int columns = static_cast<int>(report_item_grid(kind).captions.size());
    for (int hidden : unprinted_columns(file, kind)) FUZZ_CHECK(hidden >= 0 && hidden < columns);
    const QList<QStringList> items = load_report_items(file, kind);
    FUZZ_CHECK(items.size() == t.row_count);
    // Stored into a copy of the file: what the window wrote is what it reads. A
    // store syncs to disk, so one statement per input, picked by its length.
    if (kind != kStatementKinds[size % kStatementCount]) continue;
    const QString copy = fuzz::scratch_file(bytes, "bbbj-copy.ini");
    if (!save_report_template(copy, kind, items).saved) continue;
    const QList<QStringList> again = load_report_items(copy, kind);
    FUZZ_CHECK(again.size() == items.size());
    for (qsizetype r = 0; r < items.size(); ++r) {
      for (int c = 0; c < columns; ++c) FUZZ_CHECK(again[r][c].trimmed() == items[r][c].trimmed());
    }
  }
  return 0;
}
