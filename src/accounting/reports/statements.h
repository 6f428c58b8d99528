#pragma once

// The statements window "各类会计报表" without its units: the four statements,
// each with the template its own "打开模版" read and the sheet its grid shows,
// the current statement, and the computation of "生成".
//
// Each statement keeps its own formula lists, so "生成" computes a statement with
// the formulas its own layout read, whichever statement was laid out last.

#include <QHash>
#include <QString>
#include <array>
#include <utility>

#include "accounting/reports/period_figures.h"
#include "accounting/reports/report_templates.h"
#include "accounting/reports/statement_sheet.h"
#include "core/shared/references.h"

namespace accounting {

inline const QString kStatementsWindowTitle = QStringLiteral("各类会计报表");
inline const QString kFillInPeriodMessage = QStringLiteral("请填写会计期间");
inline const QString kOpenTemplateMessage = QStringLiteral("请打开模板项目");
inline const QString kAssetsTotalCaption = QStringLiteral("资产总计");
inline const QString kLiabilitiesTotalCaption = QStringLiteral("负债及权益总计");
// Asked before "打开模版" lays out afresh a statement holding typed texts.
inline const QString kTypedTextsGoQuestion = QStringLiteral("表格中输入的内容将被清除，是否重新打开模版？");
// Asked before the window closes over statements holding typed texts.
inline const QString kTypedTextsCloseQuestion = QStringLiteral("表格中输入的内容将被清除，是否关闭窗口？");
// Asked before "生成" writes its figures over cells the user typed into.
inline const QString kFiguresOverTypingQuestion =
    QStringLiteral("表格中输入的内容将被生成的数据替换，是否生成？");

struct StatementPage {
  StatementTemplate tmpl;  // what this statement's "打开模版" read
  StatementSheet sheet;
  // The period whose figures the sheet shows; 0 while it shows none. The boxes
  // may have been changed since: a printout names this period.
  int figures_year = 0;
  int figures_month = 0;
  // The sheet holds texts the user typed into the grid since its layout: the grid
  // is never stored, so a new layout would drop them.
  bool typed = false;
  // The cells (row, column) they were typed into, each with the text it held
  // before (laid out or computed): a cell typed back to it holds nothing typed.
  QHash<std::pair<int, int>, QString> typed_cells;
};

// The grid's text of a cell of the page's sheet, which it takes: the cell counts
// as typed while its text differs from the one it held before any typing.
void take_typed_text(StatementPage* page, int row, int column, const QString& text);

struct StatementsState {
  StatementFiles files;
  StatementKind current = StatementKind::kBalanceSheet;
  std::array<StatementPage, kStatementCount> pages;

  StatementPage& page(StatementKind kind) { return pages[statement_index(kind)]; }
  const StatementPage& page(StatementKind kind) const { return pages[statement_index(kind)]; }
};

// The state of a window opening on `files`: every statement not laid out. Writes
// the default template when bbbj.ini is missing; false (with *error) when that
// write failed (the window still opens, with the built-in captions).
[[nodiscard]] bool start_statements(StatementsState* state, const StatementFiles& files, QString* error);

// "打开模版": the current statement laid out afresh from bbbj.ini.
void lay_out_current_statement(StatementsState* state);

// A subject, detail or partner renamed since the statements were laid out: the
// formulas each keeps name it as it is called now, so "生成" still counts it.
void carry_statement_formulas(StatementsState* statements, core::RecordKind kind, const core::RecordKey& before,
                              const core::RecordKey& after);

struct ComputeOutcome {
  bool computed = false;
  QString message;  // what the window shows; empty when computed
  bool error = false;
};

// Whether "生成" on the current statement would write over a cell the user typed
// into (a value column, or the caption of the balance sheet's totals row).
bool figures_replace_typing(const StatementsState& state);

// "生成" on the current statement for the boxes' period: refusals first
// (kFillInPeriodMessage, a box that holds no period, kOpenTemplateMessage for a
// statement never laid out), then the period figures its columns read (an
// unreadable table: its message, error set); otherwise its value columns are
// emptied and computed.
ComputeOutcome compute_current_statement(StatementsState* state, const QString& year_text,
                                         const QString& month_text);

}  // namespace accounting
