#pragma once

// The report templates of bbbj.ini in the books folder: one section per
// statement with its row captions, line numbers and line formulas, and the
// statements' print sections. Lists inside a value are joined by "，" (captions,
// line numbers) or "。" (formulas); the item "0" stands for an empty cell. There
// is no escaping, so a caption holding "，" would split on the next read.
//
// A line formula is "$" and subject terms ("+现金y", "-应收账款/华联商厦y"; kind
// letter j debit total, d credit total, y balance) or "%" and in-table terms
// ("+07应收账款": sign, two-digit row number, the row's caption for the reader),
// joined by "，". Anything else gives its row no figure.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

#include "accounting/setup/settings_import.h"  // kReportTemplateFileName

namespace accounting {

inline const QString kCaptionSeparator = QStringLiteral("，");
inline const QString kFormulaSeparator = QStringLiteral("。");
inline const QString kEmptyItem = QStringLiteral("0");
inline const QString kSubjectFormula = QStringLiteral("$");
inline const QString kInTableFormula = QStringLiteral("%");

inline const QString kLeftCaptionsKey = QStringLiteral("左项目字段");
inline const QString kRightCaptionsKey = QStringLiteral("右项目字段");
inline const QString kLeftLineNumbersKey = QStringLiteral("左项目行次");
inline const QString kRightLineNumbersKey = QStringLiteral("右项目行次");
inline const QString kLeftFormulasKey = QStringLiteral("左项目科目");
inline const QString kRightFormulasKey = QStringLiteral("右项目科目");

// The four statements, numbered as the windows' tab pages plus one.
enum class StatementKind { kBalanceSheet = 1, kIncome = 2, kDistribution = 3, kCashFlow = 4 };
inline constexpr int kStatementCount = 4;
inline constexpr std::array<StatementKind, kStatementCount> kStatementKinds = {
    StatementKind::kBalanceSheet, StatementKind::kIncome, StatementKind::kDistribution, StatementKind::kCashFlow};
inline int statement_index(StatementKind kind) { return static_cast<int>(kind) - 1; }

struct StatementSection {
  StatementKind kind;
  QString title;            // "资产负债表"
  QString section;          // "zcfzb"
  bool two_sided;           // a right-hand side (balance sheet, cash flow)
  QString print_section;    // the statement's print section, "资产负债打印设置"
  QString printing_paper;   // 纸型 when the print section lacks it
  std::array<int, 3> head_bounds;  // ends of the head texts' column blocks
  QString template_title;          // "资产负债表计算模板": the template grid's title
  QString template_print_section;  // "资产负债整体设置": the template grid's print section
  QString template_print_fields;   // 打印字段 when that section lacks it
};
const StatementSection& statement_section(StatementKind kind);

// The caption list a reader takes when the section lacks the caption key.
QStringList builtin_captions(StatementKind kind, bool right_side);

// A list of the file: empty text, no items; else split at `separator` (an empty
// part kept, none after a trailing separator).
QStringList split_template_list(const QString& text, const QString& separator);
// Item k (from 1) of a list as a cell shows it: "0" and a missing item are empty.
QString template_cell(const QStringList& items, int k);

struct TemplateSide {
  QStringList captions;
  QStringList line_numbers;
  QStringList formulas;
};

// One statement as the file holds it: captions with the built-in lists as
// defaults, line numbers and formulas empty by default. The row count is the
// number of captions, of the longer side on a two-sided statement.
struct StatementTemplate {
  TemplateSide left;
  TemplateSide right;
  int row_count = 0;
};
StatementTemplate read_statement_template(const QString& file, StatementKind kind);

// bbbj.ini of a books folder.
QString report_template_file(const QString& books_folder);

// The default template: GBK, every line ended by CR LF.
QByteArray default_report_template();
// Writes the default template as one whole file (temporary file, renamed).
[[nodiscard]] bool write_default_report_template(const QString& file, QString* error);

}  // namespace accounting
