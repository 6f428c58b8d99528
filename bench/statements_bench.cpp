// "生成" of each statement (the balance sheet, the income statement, the profit
// distribution and the cash flow) for December of the books of
// bench/five_year_books.h, beside raw SQLite doing the same sums straight from
// the stored files.
// The program: compute_current_statement, as the window's "生成" runs it: the
// figure sets the statement's columns read, each summed per subject (and per
// subject and detail) by SQL from pz through its year index, with last December's
// rows of bb and mxbb where a set carries them; then the formulas.
// Both sides warm: the program's side holds pz, bb and mxbb open as the statements
// window does while it lives (hold_report_sources), and raw SQLite keeps one
// connection on pz with bb and mxbb attached open from run to run. Raw SQLite
// takes each set's sums with the fewest walks: one plain GROUP BY a level (first
// level by subject, detail by subject and detail) over the set's records of one
// table, the month's lines counted ahead of the earlier months' where a set takes
// both; where a set adds last December's rows to the year's lines, one GROUP BY
// over the lines and those rows. The 方向 is taken from each group's first record
// (the least part and rowid), the rows read into a hash by subject as a program
// that then evaluates formulas would. So the income statement is four grouped
// reads of the year, the balance sheet two of bb and mxbb and two of the year.
// After the runs every figure of every set the statement reads is checked equal
// between the two.
// Ends with "<case>: tessaro / raw SQLite = <ratio>".
#include <sqlite3.h>

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <functional>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "accounting/reports/period_boxes.h"
#include "accounting/reports/period_figures.h"
#include "accounting/reports/statements.h"
#include "bench_support.h"
#include "five_year_books.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/numbers.h"
#include "raw_sqlite.h"

namespace {

constexpr int kCurrentYear = 2026;
constexpr int kMonth = 12;

using accounting::FigureSet;
using accounting::StatementKind;

QString password() { return platform::settings::table_password(); }

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

// The template's formulas: each row of every statement three subject terms, one
// of them a detail term, naming the generated subjects.
QStringList formulas(int rows, int offset) {
  QStringList list;
  for (int k = 1; k <= rows; ++k) {
    const int a = (k + offset) % five_year_books::kSubjects;
    const int d = (k + offset) % five_year_books::kSubjectsWithDetails;
    list << QString("$+%1y，-%2j，+%3/%4y")
                .arg(QString::fromUtf8(five_year_books::subject_name(a)),
                     QString::fromUtf8(five_year_books::subject_name((a + 150) % five_year_books::kSubjects)),
                     QString::fromUtf8(five_year_books::subject_name(d)),
                     QString::fromUtf8(five_year_books::detail_name(d * 20 + k % 20)));
  }
  return list;
}

// A statement's two sides of formulas, as the template holds them (the right
// empty for a statement of one side).
std::pair<QStringList, QStringList> template_formulas(StatementKind kind) {
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return {formulas(58, 0), formulas(58, 60)};
    case StatementKind::kIncome:
      return {formulas(16, 120), {}};
    case StatementKind::kDistribution:
      return {formulas(22, 140), {}};
    case StatementKind::kCashFlow:
      return {formulas(30, 170), formulas(30, 200)};
  }
  return {};
}

// The books, and a template with the formulas above.
accounting::StatementFiles& files() {
  static accounting::StatementFiles f = [] {
    const accounting::VoucherFiles v = five_year_books::make(dir().path(), kCurrentYear, password());
    accounting::StatementFiles s = accounting::statement_files(v.books_folder, password());
    QString error;
    must(accounting::write_default_report_template(s.template_file(), &error));
    const std::pair<StatementKind, const char*> sections[] = {{StatementKind::kBalanceSheet, "zcfzb"},
                                                              {StatementKind::kIncome, "lrb"},
                                                              {StatementKind::kDistribution, "lrfpb"},
                                                              {StatementKind::kCashFlow, "xjllb"}};
    for (const auto& [kind, section] : sections) {
      const auto [left, right] = template_formulas(kind);
      must(platform::settings::ini_write(s.template_file(), section, "左项目科目", left.join("。")));
      if (!right.isEmpty())
        must(platform::settings::ini_write(s.template_file(), section, "右项目科目", right.join("。")));
    }
    return s;
  }();
  return f;
}

// The sets each statement's columns read.
QList<FigureSet> sets_of(StatementKind kind) {
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return {FigureSet::kLastDecember, FigureSet::kCumulative};
    case StatementKind::kIncome:
    case StatementKind::kDistribution:
      return {FigureSet::kMonth, FigureSet::kYearToMonth};
    case StatementKind::kCashFlow:
      return {FigureSet::kYearToMonth};
  }
  return {};
}

void run_statement(benchmark::State& state, StatementKind kind) {
  accounting::StatementsState statements;
  QString error;
  must(accounting::start_statements(&statements, files(), &error));
  statements.current = kind;
  accounting::lay_out_current_statement(&statements);
  const platform::db::HeldTables held = accounting::hold_report_sources(
      accounting::VoucherFiles{files().books_folder, QString(), QString(), files().password});
  for (auto _ : state) {
    const accounting::ComputeOutcome outcome = accounting::compute_current_statement(
        &statements, QString::number(kCurrentYear), QString::number(kMonth));
    if (!outcome.computed) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      std::abort();
    }
  }
  if (statements.page(kind).sheet.text(1, 2).isEmpty()) std::abort();
}

// ---- the raw side -----------------------------------------------------------------

// A figure as the raw side reads it: debit, credit and the first record's 方向.
struct Figure {
  double debit = 0;
  double credit = 0;
  QString direction;
  bool operator==(const Figure&) const = default;
};
struct RawFigures {
  QHash<QString, Figure> first_level;
  QHash<QPair<QString, QString>, Figure> detail;
};

// The grouped reads of a set, one a level: the set's records of one table walked
// once (the month's lines ahead of the earlier months' where a set takes both),
// or, where a set adds last December's rows to the year's lines, the lines and
// those rows in one UNION ALL. The 方向 is that of each group's first record (the
// least `f`).
QString grouped_read(FigureSet set, bool detail) {
  const QString last_december =
      QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7 AND 月 BETWEEN 12 - 1e-7 AND 12 + 1e-7").arg(kCurrentYear - 1);
  const QString line = detail ? " AND 明细科目 <> ''" : " AND 总账科目 <> ''";
  const QString year = QString("年 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kCurrentYear);
  const QString in_month = QString("月 BETWEEN %1 - 1e-7 AND %1 + 1e-7").arg(kMonth);
  const QString to_month = QString(" AND 月 <= %1 + 1e-7").arg(kMonth);
  const QString balances = detail ? "mx.data" : "bb.data";
  const QString keys = detail ? "s, 明细科目" : "s";
  // The subject a line is summed under: a detail line's 核算科目.
  const QString line_subject = detail ? "核算科目 AS s" : "总账科目 AS s";
  const QString group = QString("SELECT %1, total(借方金额), total(贷方金额), 方向, min(%2) FROM %3 WHERE %4 GROUP BY %5");
  switch (set) {
    case FigureSet::kLastDecember:
      return group.arg(QString("总账科目 AS s, ") + (detail ? "明细科目" : "''"), "rowid", balances, last_december,
                       keys);
    case FigureSet::kMonth:
      return group.arg(line_subject + ", " + (detail ? "明细科目" : "''"), "rowid", "main.data",
                       year + " AND " + in_month + line, keys);
    case FigureSet::kYearToMonth:
      return group.arg(line_subject + ", " + (detail ? "明细科目" : "''"),
                       QString("CASE WHEN %1 THEN rowid ELSE rowid + 140737488355328 END").arg(in_month), "main.data",
                       year + to_month + line, keys);
    case FigureSet::kCumulative: {
      const QString arm = "SELECT %1 AS f, %2 AS s, %3 AS 明细科目, 借方金额, 贷方金额, 方向 FROM %4 WHERE %5";
      const QString arms =
          arm.arg("rowid", detail ? "核算科目" : "总账科目", detail ? "明细科目" : "''", "main.data",
                  year + to_month + line) +
          " UNION ALL " +
          arm.arg("281474976710656 + rowid", "总账科目", detail ? "明细科目" : "''", balances, last_december);
      return group.arg("s, 明细科目", "f", "(" + arms + ")", "1", keys);
    }
  }
  return {};
}

RawFigures raw_figures(sqlite3* db, FigureSet set) {
  RawFigures figures;
  for (const bool detail : {false, true}) {
    sqlite3_stmt* st = nullptr;
    must(sqlite3_prepare_v2(db, grouped_read(set, detail).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [st](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
      const Figure f{sqlite3_column_double(st, 2), sqlite3_column_double(st, 3), text(4)};
      if (detail)
        figures.detail.insert({text(0), text(1)}, f);
      else
        figures.first_level.insert(text(0), f);
    }
    sqlite3_finalize(st);
  }
  return figures;
}

sqlite3* raw_connection() {
  const accounting::StatementFiles& f = files();
  sqlite3* db = raw_open(f.voucher_table());
  must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(f.first_level_balances())));
  must(raw_exec(db, QString("ATTACH '%1' AS mx").arg(f.detail_balances())));
  return db;
}

// Every figure of every set the statement reads, the program's against raw SQLite's.
void check_figures(sqlite3* db, StatementKind kind) {
  for (const FigureSet set : sets_of(kind)) {
    QString error;
    const std::optional<accounting::PeriodFigures> all =
        accounting::read_period_figures(files(), kCurrentYear, kMonth, {set}, &error);
    must(all.has_value());
    const accounting::ColumnFigures* mine = &all->first().second;
    const RawFigures raw = raw_figures(db, set);
    bool same = mine->first_level.size() == raw.first_level.size() && mine->detail.size() == raw.detail.size();
    for (auto it = mine->first_level.cbegin(); same && it != mine->first_level.cend(); ++it)
      same = raw.first_level.value(it.key()) == Figure{it->debit, it->credit, it->direction};
    for (auto it = mine->detail.cbegin(); same && it != mine->detail.cend(); ++it)
      same = raw.detail.value(it.key()) == Figure{it->debit, it->credit, it->direction};
    if (!same) {
      std::fprintf(stderr, "figures differ from raw SQLite (set %d)\n", static_cast<int>(set));
      std::abort();
    }
  }
}

void run_raw(benchmark::State& state, StatementKind kind) {
  sqlite3* db = raw_connection();
  for (auto _ : state) {
    for (const FigureSet set : sets_of(kind)) benchmark::DoNotOptimize(raw_figures(db, set));
  }
  check_figures(db, kind);
  sqlite3_close(db);
}

// ---- the raw side with the formulas -----------------------------------------------

// What a program written straight on SQLite does for "生成" beside the sums: each
// value column's rows evaluated from the template's formulas in C++ over the
// column's figures (one GROUP BY a level, as above), each cell's text made with the
// program's number formatting, and the terms whose subject the chart lacks listed
// from the chart's three tables, as the statement's message names them.

// A value column: the figures it reads, its side's formulas, its column in the sheet.
struct RawColumn {
  FigureSet set;
  bool right;
  int column;
};
QList<RawColumn> raw_columns(StatementKind kind) {
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return {{FigureSet::kLastDecember, false, 2}, {FigureSet::kLastDecember, true, 7},
              {FigureSet::kCumulative, false, 3},   {FigureSet::kCumulative, true, 8}};
    case StatementKind::kIncome:
    case StatementKind::kDistribution:
      return {{FigureSet::kMonth, false, 2}, {FigureSet::kYearToMonth, false, 3}};
    case StatementKind::kCashFlow:
      return {{FigureSet::kYearToMonth, false, 2}, {FigureSet::kYearToMonth, true, 6}};
  }
  return {};
}

struct Term {
  QChar sign;
  QChar kind;
  QString subject;
  QString detail;
  bool has_detail = false;
};

QList<Term> terms_of(const QString& formula) {
  QList<Term> terms;
  if (!formula.startsWith('$')) return terms;
  for (const QString& text : formula.mid(1).split(QStringLiteral("，"), Qt::SkipEmptyParts)) {
    Term t;
    t.sign = text.front();
    t.kind = text.back();
    const qsizetype slash = text.indexOf('/');
    t.has_detail = slash >= 0;
    t.subject = t.has_detail ? text.mid(1, slash - 1) : text.mid(1, text.size() - 2).trimmed();
    if (t.has_detail) t.detail = text.mid(slash + 1, text.size() - slash - 2);
    terms << t;
  }
  return terms;
}

double term_value(const Figure* f, QChar kind) {
  if (!f) return 0;
  if (kind == 'j') return f->debit;
  if (kind == 'd') return f->credit;
  if (kind == 'y' && f->direction == QStringLiteral("真")) return f->debit - f->credit;
  if (kind == 'y' && f->direction == QStringLiteral("假")) return f->credit - f->debit;
  return 0;
}

QStringList column_texts(const QList<QList<Term>>& rows, const RawFigures& figures) {
  QStringList texts;
  for (const QList<Term>& terms : rows) {
    double total = 0;
    for (const Term& t : terms) {
      const Figure* f = nullptr;
      if (t.has_detail) {
        const auto it = figures.detail.constFind({t.subject, t.detail});
        if (it != figures.detail.cend()) f = &*it;
      } else {
        const auto it = figures.first_level.constFind(t.subject);
        if (it != figures.first_level.cend()) f = &*it;
      }
      const double v = term_value(f, t.kind);
      total += t.sign == '+' ? v : t.sign == '-' ? -v : 0;
    }
    texts << (platform::text::is_zero(total) ? QString()
                                             : platform::text::number_to_formatted_text(total, 2, true));
  }
  return texts;
}

// The terms whose subject (or subject and detail) the chart does not hold.
int unknown_terms(sqlite3* db, const QList<QList<Term>>& left, const QList<QList<Term>>& right) {
  QSet<QString> first_level;
  QSet<QPair<QString, QString>> details;
  auto read = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    must(sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  auto text = [](sqlite3_stmt* st, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
  };
  // A chart table that is missing holds nothing, as for the program.
  const QString books = files().books_folder;
  if (QFileInfo::exists(books + "/zzkm.edb"))
    read("SELECT 总账科目 FROM zz.data", [&](sqlite3_stmt* st) { first_level.insert(text(st, 0)); });
  for (const auto& [file, sql] : {std::pair{"/slkm.edb", "SELECT 总账科目, 明细科目 FROM sl.data"},
                                  std::pair{"/dlkm.edb", "SELECT 总账科目, 明细科目 FROM dl.data"}}) {
    if (QFileInfo::exists(books + file))
      read(sql, [&](sqlite3_stmt* st) { details.insert({text(st, 0), text(st, 1)}); });
  }
  int unknown = 0;
  for (const auto* side : {&left, &right}) {
    for (const QList<Term>& terms : *side) {
      for (const Term& t : terms)
        unknown += t.has_detail ? !details.contains({t.subject, t.detail}) : !first_level.contains(t.subject);
    }
  }
  return unknown;
}

sqlite3* raw_connection_with_chart() {
  sqlite3* db = raw_connection();
  const QString books = files().books_folder;
  for (const auto& [file, alias] : {std::pair{"zzkm", "zz"}, std::pair{"slkm", "sl"}, std::pair{"dlkm", "dl"}}) {
    if (QFileInfo::exists(QString("%1/%2.edb").arg(books, file)))
      must(raw_exec(db, QString("ATTACH '%1/%2.edb' AS %3").arg(books, file, alias)));
  }
  return db;
}

QList<QList<Term>> parsed(const QStringList& formulas) {
  QList<QList<Term>> rows;
  for (const QString& f : formulas) rows << terms_of(f);
  return rows;
}

void run_raw_formulas(benchmark::State& state, StatementKind kind) {
  sqlite3* db = raw_connection_with_chart();
  const auto [left_formulas, right_formulas] = template_formulas(kind);
  QList<QStringList> columns;
  for (auto _ : state) {
    // The formulas are taken apart on every run, as the program's evaluation does.
    const QList<QList<Term>> left = parsed(left_formulas);
    const QList<QList<Term>> right = parsed(right_formulas);
    QHash<int, RawFigures> figures;
    for (const FigureSet set : sets_of(kind)) figures.insert(static_cast<int>(set), raw_figures(db, set));
    columns.clear();
    for (const RawColumn& c : raw_columns(kind))
      columns << column_texts(c.right ? right : left, figures.value(static_cast<int>(c.set)));
    benchmark::DoNotOptimize(unknown_terms(db, left, right));
  }
  // The texts are the program's, cell for cell.
  accounting::StatementsState statements;
  QString error;
  must(accounting::start_statements(&statements, files(), &error));
  statements.current = kind;
  accounting::lay_out_current_statement(&statements);
  must(accounting::compute_current_statement(&statements, QString::number(kCurrentYear), QString::number(kMonth))
           .computed);
  const QList<RawColumn> cells = raw_columns(kind);
  for (int c = 0; c < cells.size(); ++c) {
    for (int r = 0; r < columns[c].size(); ++r) {
      if (statements.page(kind).sheet.text(r + 1, cells[c].column) != columns[c][r]) {
        std::fprintf(stderr, "cell %d,%d differs from raw SQLite's: %s / %s\n", r + 1, cells[c].column,
                     qPrintable(statements.page(kind).sheet.text(r + 1, cells[c].column)), qPrintable(columns[c][r]));
        std::abort();
      }
    }
  }
  sqlite3_close(db);
}

void BM_BalanceSheet_Table(benchmark::State& state) { run_statement(state, StatementKind::kBalanceSheet); }
void BM_BalanceSheet_Raw(benchmark::State& state) { run_raw(state, StatementKind::kBalanceSheet); }
void BM_IncomeStatement_Table(benchmark::State& state) { run_statement(state, StatementKind::kIncome); }
void BM_IncomeStatement_Raw(benchmark::State& state) { run_raw(state, StatementKind::kIncome); }
void BM_Distribution_Table(benchmark::State& state) { run_statement(state, StatementKind::kDistribution); }
void BM_Distribution_Raw(benchmark::State& state) { run_raw(state, StatementKind::kDistribution); }
void BM_CashFlow_Table(benchmark::State& state) { run_statement(state, StatementKind::kCashFlow); }
void BM_CashFlow_Raw(benchmark::State& state) { run_raw(state, StatementKind::kCashFlow); }
void BM_BalanceSheetFormulas_Table(benchmark::State& state) { run_statement(state, StatementKind::kBalanceSheet); }
void BM_BalanceSheetFormulas_Raw(benchmark::State& state) { run_raw_formulas(state, StatementKind::kBalanceSheet); }
void BM_IncomeStatementFormulas_Table(benchmark::State& state) { run_statement(state, StatementKind::kIncome); }
void BM_IncomeStatementFormulas_Raw(benchmark::State& state) { run_raw_formulas(state, StatementKind::kIncome); }
void BM_DistributionFormulas_Table(benchmark::State& state) { run_statement(state, StatementKind::kDistribution); }
void BM_DistributionFormulas_Raw(benchmark::State& state) { run_raw_formulas(state, StatementKind::kDistribution); }
void BM_CashFlowFormulas_Table(benchmark::State& state) { run_statement(state, StatementKind::kCashFlow); }
void BM_CashFlowFormulas_Raw(benchmark::State& state) { run_raw_formulas(state, StatementKind::kCashFlow); }

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_BalanceSheet, 10);
TESSARO_RATIO_BENCHMARK(BM_IncomeStatement, 10);
TESSARO_RATIO_BENCHMARK(BM_Distribution, 10);
TESSARO_RATIO_BENCHMARK(BM_CashFlow, 10);
TESSARO_RATIO_BENCHMARK(BM_BalanceSheetFormulas, 10);
TESSARO_RATIO_BENCHMARK(BM_IncomeStatementFormulas, 10);
TESSARO_RATIO_BENCHMARK(BM_DistributionFormulas, 10);
TESSARO_RATIO_BENCHMARK(BM_CashFlowFormulas, 10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
