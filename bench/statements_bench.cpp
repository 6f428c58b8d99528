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

#include <QHash>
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

// The books, and a template whose formulas name the generated subjects: each
// row of every statement three subject terms, one of them a detail term.
accounting::StatementFiles& files() {
  static accounting::StatementFiles f = [] {
    const accounting::VoucherFiles v = five_year_books::make(dir().path(), kCurrentYear, password());
    accounting::StatementFiles s = accounting::statement_files(v.books_folder, password());
    QString error;
    must(accounting::write_default_report_template(s.template_file(), &error));
    auto formulas = [](int rows, int offset) {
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
      return list.join("。");
    };
    must(platform::settings::ini_write(s.template_file(), "zcfzb", "左项目科目", formulas(58, 0)));
    must(platform::settings::ini_write(s.template_file(), "zcfzb", "右项目科目", formulas(58, 60)));
    must(platform::settings::ini_write(s.template_file(), "lrb", "左项目科目", formulas(16, 120)));
    must(platform::settings::ini_write(s.template_file(), "lrfpb", "左项目科目", formulas(22, 140)));
    must(platform::settings::ini_write(s.template_file(), "xjllb", "左项目科目", formulas(30, 170)));
    must(platform::settings::ini_write(s.template_file(), "xjllb", "右项目科目", formulas(30, 200)));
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

void BM_BalanceSheet_Table(benchmark::State& state) { run_statement(state, StatementKind::kBalanceSheet); }
void BM_BalanceSheet_Raw(benchmark::State& state) { run_raw(state, StatementKind::kBalanceSheet); }
void BM_IncomeStatement_Table(benchmark::State& state) { run_statement(state, StatementKind::kIncome); }
void BM_IncomeStatement_Raw(benchmark::State& state) { run_raw(state, StatementKind::kIncome); }
void BM_Distribution_Table(benchmark::State& state) { run_statement(state, StatementKind::kDistribution); }
void BM_Distribution_Raw(benchmark::State& state) { run_raw(state, StatementKind::kDistribution); }
void BM_CashFlow_Table(benchmark::State& state) { run_statement(state, StatementKind::kCashFlow); }
void BM_CashFlow_Raw(benchmark::State& state) { run_raw(state, StatementKind::kCashFlow); }

}  // namespace

TESSARO_RATIO_BENCHMARK(BM_BalanceSheet, 10);
TESSARO_RATIO_BENCHMARK(BM_IncomeStatement, 10);
TESSARO_RATIO_BENCHMARK(BM_Distribution, 10);
TESSARO_RATIO_BENCHMARK(BM_CashFlow, 10);

int main(int argc, char** argv) { return run_ratio_benchmarks(argc, argv); }
