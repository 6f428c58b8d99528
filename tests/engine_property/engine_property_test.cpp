// Random sequences of the shop's operations over the shipped sample data, each
// through the routine its window calls, against a small model. After every step
// the books and the stores must still agree with themselves and with the model:
// every voucher balances at the first level and over its details, a carried
// month's first-level balances are the sums of their details and both sides of
// the trial balance are equal, every card holds the balance the model booked,
// every stock cell what its movements left, and every partner's balance what the
// books hold for it.
//
// CI runs a bounded number of cases; TESSARO_PROPERTY_CASES=<n> runs n (see
// docs/architecture.md, Tests). A failure prints the shrunk steps and the seed;
// RC_PARAMS="seed=<seed>" runs that sequence again.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

#include "accounting/books/allocation.h"
#include "core/shared/matrix_text.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "accounting/reports/period_figures.h"
#include "accounting/reports/report_templates.h"
#include "accounting/reports/statements.h"
#include "platform/settings/ini_file.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/three_column_details.h"
#include "core/shared/detail_subjects.h"
#include "documents/editor/deposit_entries.h"
#include "maintenance/cleanup.h"
#include "partners/member_levels.h"
#include "partners/sales_areas.h"
#include "partners/supplier_records.h"
#include "statistics/cashier_handover.h"
#include "partners/customer_records.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "sample_shop.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

namespace {

using engine_property::Shop;
using engine_property::ShopDir;

// The sample books keep the year 2008 with vouchers of August.
constexpr int kYear = 2008;
const QDate kToday(kYear, 8, 20);
const QString kClerk = QStringLiteral("管理员");
const QString kExpenses = QStringLiteral("管理费用");
const QString kBank = QStringLiteral("银行存款");
const QString kCash = QStringLiteral("现金");
const QStringList kExpenseColumns = {QStringLiteral("房租"), QStringLiteral("水电费"), QStringLiteral("工资"),
                                     QStringLiteral("办公费"), QStringLiteral("折旧费")};
const QStringList kCustomers = {QStringLiteral("800002"), QStringLiteral("800003"), QStringLiteral("800004"),
                                QStringLiteral("800006")};
// A subject of the shop's own with three-column details, which it may rename and
// turn to the other fund type.
const QString kSelling = QStringLiteral("营业费用");
const QStringList kSellingDetailNames = {QStringLiteral("广告费"), QStringLiteral("运输费")};

std::string s(const QString& q) { return q.toStdString(); }
QString money(int64_t cents) { return QString::number(static_cast<double>(cents) / 100.0, 'f', 2); }
bool same_money(double a, double b) { return std::fabs(a - b) < 0.005; }

// A whole number in [low, high) over the whole range at every size (rapidcheck's
// own inRange keeps to the low end while the sequences are short); it still
// shrinks towards `low`.
template <typename T>
rc::Gen<T> any_in(T low, T high) {
  return rc::gen::resize(100, rc::gen::inRange<T>(low, high));
}

// ---- the shop on disk ------------------------------------------------------

// A goods of the sample kept by colour and size: its matrix's colours and sizes.
struct SampleGoods {
  QString number;
  QString name;
  QString flags;
  QStringList colours;
  QStringList sizes;
};
const QStringList kWarehouses = {QStringLiteral("401"), QStringLiteral("402")};

// ---- the model ---------------------------------------------------------------

// The stock of a cell: goods|warehouse|colour|size.
QString stock_key(const QString& goods, const QString& warehouse, const QString& colour, const QString& size) {
  return goods + "|" + warehouse + "|" + colour + "|" + size;
}

struct Model {
  QMap<QString, double> card_balances;  // by customer number; absent: no card
  QMap<QString, double> stock;          // by stock_key
  QList<SampleGoods> goods;             // the sample's colour x size goods (fixed)
  QMap<QString, QString> customer_names;  // by number: renames change them
  QMap<QString, double> points;           // 累计积分 by customer number
  QStringList collecting;                 // the customers whose level collects points
  partners::PointsRule rule;              // the shop's points rule
  QList<int> carried_months;
  // The names the operations give partners, warehouses and accounts (the renames
  // change them).
  QStringList supplier_names = {QStringLiteral("广州白马男装有限公司"), QStringLiteral("其他供应商")};
  QStringList warehouse_names = {QStringLiteral("主仓库"), QStringLiteral("南门店仓库")};
  QStringList bank_names = {QStringLiteral("工商银行"), QStringLiteral("建设银行")};
  QStringList level_names;
  // What each bank account holds: the sample's, then every amount booked to it.
  QList<double> bank_balances = {0, 0};
  int vouchers_saved = 0;
  int vouchers_refused = 0;

  // What the deletions are refused for. Every customer of the table with its level
  // and area: a level or an area a customer holds is not deleted.
  QMap<QString, QString> customer_level, customer_area;  // by number
  // Customers and suppliers no other operation books to (number → name): deleted
  // unless the books held them from the start; and those the books hold, whose
  // deletion is refused (numbers).
  QMap<QString, QString> spare_customers, spare_suppliers;
  QSet<QString> held_customers, held_suppliers;
  int added_customers = 0, added_suppliers = 0;
  QList<std::pair<QString, QString>> areas;  // number, name
  // Per bank account (as bank_names): whether a line or a carried balance names it.
  QList<bool> bank_held = {false, false};
  // Bank accounts no operation books to: name → held from the start.
  QMap<QString, bool> spare_banks;
  // Warehouses added (code → name); none of them ever holds stock.
  QMap<QString, QString> added_warehouses;
  int warehouse_serial = 0;
  // The shop's own subject with details: its name and fund type ("真" or "假").
  QString selling = kSelling;
  QString selling_direction = QStringLiteral("真");
};

using Command = rc::state::Command<Model, Shop>;

// ---- what must hold after every step ------------------------------------------

struct Sides {
  double debit = 0;
  double credit = 0;
  double balance = 0;  // of a carried month's rows
};

// Every voucher balances over its first-level lines, and for every subject with
// details (lines naming a 明细科目, or a multi-column line's allocation in its
// book) the details add up to the subject's first-level amounts in that voucher.
// No voucher is all zeros, and the system's card and wage vouchers name their
// summary on every line.
void check_vouchers(const Shop& shop) {
  using Key = QString;  // 年/月/号/subject
  QMap<Key, Sides> first, details;
  QMap<QString, Sides> voucher;
  QMap<QString, bool> any_amount;
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.voucher_table(),
           "SELECT CAST(年 AS INT), CAST(月 AS INT), 号, 总账科目, 核算科目, 明细科目, 借方金额, 贷方金额, 摘要, "
           "系统生成, 来源单号, 备用文本 FROM data")) {
    const QStringList f = row.split('|');
    const QString v = f[0] + "/" + f[1] + "/" + f[2];
    const double debit = f[6].toDouble(), credit = f[7].toDouble();
    any_amount[v] = any_amount.value(v) || std::fabs(debit) > 1e-7 || std::fabs(credit) > 1e-7;
    if (!f[3].isEmpty()) {
      first[v + "/" + f[3]].debit += debit;
      first[v + "/" + f[3]].credit += credit;
      voucher[v].debit += debit;
      voucher[v].credit += credit;
    }
    if (!f[5].isEmpty()) {
      details[v + "/" + f[4]].debit += debit;
      details[v + "/" + f[4]].credit += credit;
    }
    const bool card_or_wage = f[10].startsWith("CZ") || !f[11].isEmpty();
    if (f[9] == "1" && card_or_wage) RC_ASSERT_FALSE(f[8].isEmpty());
  }
  const QString book = shop.books.books_folder + "/" + kExpenses + "fzpz.edb";
  for (const QString& row : tessaro_test::sqlite_rows(
           book, "SELECT 年, 月, 号, 借方金额, 贷方金额, 方向, 房租 + 水电费 + 工资 + 办公费 + 折旧费 FROM data")) {
    const QStringList f = row.split('|');
    const QString key = f[0] + "/" + f[1] + "/" + f[2] + "/" + kExpenses;
    const double parts = f[6].toDouble();
    const bool asset = f[5] == "真";
    if (std::fabs(f[4].toDouble()) < 1e-7)
      details[key].debit += asset ? parts : -parts;
    else
      details[key].credit += asset ? -parts : parts;
  }
  for (auto v = voucher.cbegin(); v != voucher.cend(); ++v) {
    if (!same_money(v->debit, v->credit)) {
      std::ostringstream out;
      out << "voucher " << s(v.key()) << " does not balance: " << v->debit << " / " << v->credit;
      RC_FAIL(out.str());
    }
  }
  for (auto v = any_amount.cbegin(); v != any_amount.cend(); ++v) {
    if (!v.value()) RC_FAIL("voucher " + s(v.key()) + " holds nothing but zeros");
  }
  for (auto d = details.cbegin(); d != details.cend(); ++d) {
    const Sides f = first.value(d.key());
    if (!same_money(f.debit, d->debit) || !same_money(f.credit, d->credit)) {
      std::ostringstream out;
      out << "voucher/subject " << s(d.key()) << ": first level " << f.debit << " / " << f.credit
          << ", details " << d->debit << " / " << d->credit;
      RC_FAIL(out.str());
    }
  }
}

// A carried month: per subject the first level equals the sum of its details, and
// the first level's debits equal its credits.
void check_carried_month(const Shop& shop, int month) {
  const QString where = QString(" WHERE 年 = %1 AND 月 = %2").arg(kYear).arg(month);
  QMap<QString, Sides> first;
  Sides total;
  for (const QString& row : tessaro_test::sqlite_rows(shop.books.books_folder + "/bb.edb",
                                                      "SELECT 总账科目, 借方金额, 贷方金额, 余额 FROM data" + where)) {
    const QStringList f = row.split('|');
    first[f[0]].debit += f[1].toDouble();
    first[f[0]].credit += f[2].toDouble();
    first[f[0]].balance += f[3].toDouble();
    total.debit += f[1].toDouble();
    total.credit += f[2].toDouble();
  }
  RC_ASSERT(same_money(total.debit, total.credit));
  QMap<QString, Sides> details;
  for (const QString& row : tessaro_test::sqlite_rows(shop.books.books_folder + "/mxbb.edb",
                                                      "SELECT 总账科目, 借方金额, 贷方金额, 余额 FROM data" + where)) {
    const QStringList f = row.split('|');
    details[f[0]].debit += f[1].toDouble();
    details[f[0]].credit += f[2].toDouble();
    details[f[0]].balance += f[3].toDouble();
  }
  for (auto d = details.cbegin(); d != details.cend(); ++d) {
    const Sides f = first.value(d.key());
    if (!same_money(f.debit, d->debit) || !same_money(f.credit, d->credit) || !same_money(f.balance, d->balance)) {
      std::ostringstream out;
      out << "month " << month << " subject " << s(d.key()) << ": bb " << f.debit << " / " << f.credit << " = "
          << f.balance << ", mxbb " << d->debit << " / " << d->credit << " = " << d->balance;
      RC_FAIL(out.str());
    }
  }
}

// Every customer's points are what the sales and returns earned and spent.
void check_points(const Shop& shop, const Model& m) {
  for (const QString& row :
       tessaro_test::sqlite_rows(shop.cards.customer_table, "SELECT 单位编号, 累计积分 FROM data")) {
    const QStringList f = row.split('|');
    if (!m.points.contains(f[0])) continue;
    if (!same_money(f[1].toDouble(), m.points.value(f[0]))) {
      std::ostringstream out;
      out << "points of " << s(f[0]) << ": " << s(f[1]) << ", earned and spent " << m.points.value(f[0]);
      RC_FAIL(out.str());
    }
  }
}

void check_cards(const Shop& shop, const Model& m) {
  for (const QString& row : tessaro_test::sqlite_rows(shop.cards.customer_table,
                                                      "SELECT 单位编号, 储值卡号, 储值金额 FROM data")) {
    const QStringList f = row.split('|');
    const QString number = f[0];
    if (!m.card_balances.contains(number)) {
      RC_ASSERT(f[1].isEmpty());
      continue;
    }
    RC_ASSERT_FALSE(f[1].isEmpty());
    RC_ASSERT(same_money(f[2].toDouble(), m.card_balances.value(number)));
  }
}

// Every cell of a goods' stock matrices: each warehouse's is the model's (the
// sample's plus the movements posted), the total matrix is the warehouses' sum,
// and every matrix's row and column totals add up its cells.
void check_stock(const Shop& shop, const Model& m) {
  const QList<SampleGoods>& sample = m.goods;
  const QString fields = QStringLiteral("商品编号, 合计数量, K401数量, K402数量");
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"),
                                                      "SELECT " + fields + " FROM data")) {
    const QStringList f = row.split('|');
    const auto goods = std::find_if(sample.begin(), sample.end(),
                                    [&](const SampleGoods& g) { return g.number == f[0]; });
    if (goods == sample.end()) continue;
    const core::MatrixText total = core::MatrixText::parse(f[1]);
    QList<core::MatrixText> warehouses = {core::MatrixText::parse(f[2]), core::MatrixText::parse(f[3])};
    for (const core::MatrixText& matrix : QList<core::MatrixText>{total} + warehouses) {
      const int last_row = matrix.row_count() - 1, last_column = matrix.column_count() - 1;
      double grand = 0;
      for (int r = 1; r < last_row; ++r) {
        double across = 0;
        for (int c = 1; c < last_column; ++c) across += matrix.number(r, c);
        RC_ASSERT(same_money(across, matrix.number(r, last_column)));
        grand += across;
      }
      for (int c = 1; c < last_column; ++c) {
        double down = 0;
        for (int r = 1; r < last_row; ++r) down += matrix.number(r, c);
        RC_ASSERT(same_money(down, matrix.number(last_row, c)));
      }
      RC_ASSERT(same_money(grand, matrix.number(last_row, last_column)));
    }
    for (const QString& colour : goods->colours) {
      for (const QString& size : goods->sizes) {
        double sum = 0;
        for (int w = 0; w < kWarehouses.size(); ++w) {
          const core::MatrixText& matrix = warehouses[w];
          const double held = matrix.number(matrix.colour_row(colour), matrix.size_column(size));
          const double expected = m.stock.value(stock_key(f[0], kWarehouses[w], colour, size));
          if (!same_money(held, expected)) {
            std::ostringstream out;
            out << "stock " << s(stock_key(f[0], kWarehouses[w], colour, size)) << ": " << held << ", moved to "
                << expected;
            RC_FAIL(out.str());
          }
          sum += held;
        }
        RC_ASSERT(same_money(total.number(total.colour_row(colour), total.size_column(size)), sum));
      }
    }
  }
}

// Each partner's balance in its own table is what the books hold for it: last
// December's detail balance and every voucher line since (应收账款 and 储值金 of a
// customer, 应付账款 of a supplier).
void check_partners(const Shop& shop) {
  const QString books = shop.books.books_folder;
  QMap<QString, double> held;  // subject|detail → balance on the subject's side
  for (const QString& row : tessaro_test::sqlite_rows(
           books + "/mxbb.edb", QString("SELECT 总账科目, 明细科目, 余额 FROM data WHERE 年 = %1 AND 月 = 12")
                                    .arg(kYear - 1))) {
    const QStringList f = row.split('|');
    held[f[0] + "|" + f[1]] += f[2].toDouble();
  }
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.voucher_table(),
           QString("SELECT 核算科目, 明细科目, 借方金额 - 贷方金额 FROM data WHERE 年 >= %1 AND 明细科目 <> ''")
               .arg(kYear))) {
    const QStringList f = row.split('|');
    const bool debit_side = f[0] == QStringLiteral("应收账款");
    held[f[0] + "|" + f[1]] += debit_side ? f[2].toDouble() : -f[2].toDouble();
  }
  const auto expect = [&](const QString& key, double balance) {
    if (!same_money(held.value(key), balance)) {
      std::ostringstream out;
      out << s(key) << ": the partner holds " << balance << ", the books " << held.value(key);
      RC_FAIL(out.str());
    }
  };
  for (const QString& row : tessaro_test::sqlite_rows(shop.cards.customer_table,
                                                      "SELECT 单位名称, 上次金额, 储值金额 FROM data")) {
    const QStringList f = row.split('|');
    expect(QStringLiteral("应收账款|") + f[0], f[1].toDouble());
    expect(QStringLiteral("储值金|") + f[0], f[2].toDouble());
  }
  for (const QString& row :
       tessaro_test::sqlite_rows(shop.path("gyk/gysz.edb"), "SELECT 单位名称, 上次余额 FROM data")) {
    const QStringList f = row.split('|');
    expect(QStringLiteral("应付账款|") + f[0], f[1].toDouble());
  }
}

// The income statement's terms the test writes (lrb's left side): per expense
// column its debit and credit totals, then first-level sides.
QStringList statement_terms(const Model& m) {
  QStringList terms;
  for (const QString& c : kExpenseColumns) terms << kExpenses + "/" + c + "j" << kExpenses + "/" + c + "d";
  for (const QString& a : m.bank_names) terms << kBank + "/" + a + "j" << kBank + "/" + a + "d";
  terms << QStringLiteral("营业收入d") << QStringLiteral("营业成本j") << kExpenses + "j" << kCash + "d";
  return terms;
}

// A statement's figure as the sheet shows it ("1,234.50"; empty is 0).
double sheet_number(const accounting::StatementsState& st, accounting::StatementKind kind, int row, int column) {
  return st.page(kind).sheet.text(row, column).remove(',').toDouble();
}

// The statements of August: the income statement's figures of the month and of
// the year to it are the sums of the lines and, for the expense book's details,
// of the allocations on the side their lines were booked on; the trial balance
// the period figures make has equal sides; the balance sheet's two totals are
// equal at the month's end.
void check_statements(const Shop& shop, const Model& m) {
  // The accounts as they are named now (a user renaming one writes the formulas again).
  const QStringList terms = statement_terms(m);
  QStringList formulas;
  for (const QString& t : terms) formulas << QStringLiteral("$+") + t;
  const QString template_file = shop.path("hsk/bbbj.ini");
  RC_ASSERT(platform::settings::ini_write(template_file, QStringLiteral("lrb"), accounting::kLeftFormulasKey,
                                          formulas.join(accounting::kFormulaSeparator)));
  RC_ASSERT(platform::settings::ini_write(template_file, QStringLiteral("lrb"), accounting::kLeftCaptionsKey,
                                          terms.join(accounting::kCaptionSeparator)));
  QMap<QString, Sides> month, year;  // by term without its kind letter
  const auto add = [&](int line_month, const QString& key, double debit, double credit) {
    for (QMap<QString, Sides>* sums : {&year, line_month == kToday.month() ? &month : nullptr}) {
      if (!sums) continue;
      (*sums)[key].debit += debit;
      (*sums)[key].credit += credit;
    }
  };
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.voucher_table(),
           QString("SELECT CAST(月 AS INT), 总账科目, 核算科目, 明细科目, 借方金额, 贷方金额 FROM data "
                   "WHERE 年 = %1 AND 月 <= %2")
               .arg(kYear)
               .arg(kToday.month()))) {
    const QStringList f = row.split('|');
    if (!f[1].isEmpty()) add(f[0].toInt(), f[1], f[4].toDouble(), f[5].toDouble());
    if (!f[3].isEmpty()) add(f[0].toInt(), f[2] + "/" + f[3], f[4].toDouble(), f[5].toDouble());
  }
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.books_folder + "/" + kExpenses + "fzpz.edb",
           QString("SELECT CAST(月 AS INT), 贷方金额, 方向, %1 FROM data WHERE 年 = %2 AND 月 <= %3")
               .arg(kExpenseColumns.join(", "))
               .arg(kYear)
               .arg(kToday.month()))) {
    const QStringList f = row.split('|');
    const bool debit_side = std::fabs(f[1].toDouble()) < 1e-7;
    const double sign = f[2] == QStringLiteral("真") ? 1 : -1;
    for (int c = 0; c < kExpenseColumns.size(); ++c) {
      // The column holds the amount on the subject's side: debit − credit for a debit-side subject.
      const double part = sign * f[3 + c].toDouble();
      add(f[0].toInt(), kExpenses + "/" + kExpenseColumns[c], debit_side ? part : 0, debit_side ? 0 : -part);
    }
  }
  accounting::StatementsState st;
  QString error;
  RC_ASSERT(accounting::start_statements(&st, accounting::statement_files(shop.books.books_folder, shop.password),
                                         &error));
  using accounting::StatementKind;
  st.current = StatementKind::kIncome;
  accounting::lay_out_current_statement(&st);
  const accounting::ComputeOutcome income =
      accounting::compute_current_statement(&st, QString::number(kYear), QString::number(kToday.month()));
  RC_ASSERT(income.computed);
  for (int k = 1; k <= terms.size(); ++k) {
    const QString key = terms[k - 1].chopped(1);
    const bool debit = terms[k - 1].endsWith('j');
    for (const auto& [column, sums] : {std::pair{2, &month}, std::pair{3, &year}}) {
      const double expected = debit ? sums->value(key).debit : sums->value(key).credit;
      const double shown = sheet_number(st, StatementKind::kIncome, k, column);
      if (!same_money(shown, expected)) {
        std::ostringstream out;
        out << "income statement " << s(terms[k - 1]) << (column == 2 ? " (month)" : " (year)") << ": " << shown
            << ", the books " << expected;
        RC_FAIL(out.str());
      }
    }
  }
  const std::optional<accounting::PeriodFigures> figures = accounting::read_period_figures(
      st.files, kYear, kToday.month(),
      {accounting::FigureSet::kMonth, accounting::FigureSet::kYearToMonth, accounting::FigureSet::kCumulative},
      &error);
  RC_ASSERT(figures.has_value());
  for (const auto& [set, f] : *figures) {
    Sides trial;
    for (const accounting::SubjectTotals& t : f.first_level) {
      trial.debit += t.debit;
      trial.credit += t.credit;
    }
    if (!same_money(trial.debit, trial.credit)) {
      std::ostringstream out;
      out << "trial balance of set " << static_cast<int>(set) << ": " << trial.debit << " / " << trial.credit;
      RC_FAIL(out.str());
    }
  }
  st.current = StatementKind::kBalanceSheet;
  accounting::lay_out_current_statement(&st);
  RC_ASSERT(accounting::compute_current_statement(&st, QString::number(kYear), QString::number(kToday.month()))
                .computed);
  const int total_row = st.page(StatementKind::kBalanceSheet).sheet.row_count() - 1;
  const double assets = sheet_number(st, StatementKind::kBalanceSheet, total_row, 3);
  const double claims = sheet_number(st, StatementKind::kBalanceSheet, total_row, 8);
  if (!same_money(assets, claims)) {
    std::ostringstream out;
    out << "balance sheet: assets " << assets << ", liabilities and equity " << claims;
    RC_FAIL(out.str());
  }
}

// What the books hold on a bank account: last December's balance and every line
// of the year since.
double bank_books_balance(const Shop& shop, const QString& account) {
  double held = 0;
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.books_folder + "/mxbb.edb",
           QString("SELECT 余额 FROM data WHERE 年 = %1 AND 月 = 12 AND 总账科目 = '%2' AND 明细科目 = '%3'")
               .arg(kYear - 1)
               .arg(kBank, account)))
    held += row.toDouble();
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.voucher_table(),
           QString("SELECT 借方金额 - 贷方金额 FROM data WHERE 年 = %1 AND 核算科目 = '%2' AND 明细科目 = '%3'")
               .arg(kYear)
               .arg(kBank, account)))
    held += row.toDouble();
  return held;
}

// Every bank account holds under its present name what was booked to it under any.
void check_bank_accounts(const Shop& shop, const Model& m) {
  for (int a = 0; a < m.bank_names.size(); ++a) {
    const double held = bank_books_balance(shop, m.bank_names[a]);
    if (!same_money(held, m.bank_balances[a])) {
      std::ostringstream out;
      out << "bank account " << s(m.bank_names[a]) << ": the books " << held << ", booked " << m.bank_balances[a];
      RC_FAIL(out.str());
    }
  }
}

// Every line booked to a detail names one the chart holds (three-column details
// in slkm, multi-column ones in dlkm): a detail ledger can be opened for it, and
// nothing is booked to a name no subject answers to.
void check_chart(const Shop& shop) {
  QSet<QString> chart;
  for (const QString& table : {QStringLiteral("/slkm.edb"), QStringLiteral("/dlkm.edb")}) {
    for (const QString& row :
         tessaro_test::sqlite_rows(shop.books.books_folder + table, "SELECT 总账科目, 明细科目 FROM data"))
      chart << row;
  }
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.voucher_table(),
           QString("SELECT DISTINCT 核算科目, 明细科目 FROM data WHERE 年 >= %1 AND 明细科目 <> ''").arg(kYear))) {
    if (!chart.contains(row)) RC_FAIL("lines booked to " + s(row) + ", a detail the chart does not hold");
  }
}

void check_all(const Shop& shop, const Model& m) {
  platform::db::close_all_tables();
  check_vouchers(shop);
  check_stock(shop, m);
  check_partners(shop);
  for (int month : m.carried_months) check_carried_month(shop, month);
  check_cards(shop, m);
  check_points(shop, m);
  check_bank_accounts(shop, m);
  check_chart(shop);
  check_statements(shop, m);
}

// ---- the voucher window's steps -----------------------------------------------

int list_item(const accounting::VoucherEditorState& st, const QString& name) {
  return static_cast<int>(st.list.items.indexOf(name));
}

// The subject cell: Enter, the follow box's Enter, a pick from the list.
bool pick_first_level(accounting::VoucherEditorState& st, int line, const QString& subject) {
  accounting::voucher_cell_action(st, line, accounting::kColLedger);
  if (!accounting::follow_box_enter(st, line)) return false;
  const int item = list_item(st, subject);
  return item >= 0 && accounting::pick_subject(st, line, accounting::kColLedger, item, nullptr);
}

bool pick_detail(accounting::VoucherEditorState& st, int line, const QString& detail) {
  if (accounting::voucher_cell_action(st, line, accounting::kColDetail) != accounting::CellAction::kDetailList)
    return false;
  const int item = list_item(st, detail);
  return item >= 0 && accounting::pick_subject(st, line, accounting::kColDetail, item, nullptr);
}

// One side of a manual voucher: cash on one line, the bank with detail lines, or
// expenses either allocated over the expense book's columns or with detail lines.
enum class GroupKind {
  kCashLine = 0,
  kBankDetails = 1,
  kExpensesAllocated = 2,
  kExpensesDetails = 3,
  kSellingDetails = 4
};
const char* const kGroupNames[] = {"现金", "银行存款+明细", "管理费用分摊", "管理费用+明细", "营业费用+明细"};
bool with_details(GroupKind k) {
  return k == GroupKind::kBankDetails || k == GroupKind::kExpensesDetails || k == GroupKind::kSellingDetails;
}

struct Group {
  GroupKind kind = GroupKind::kCashLine;
  std::vector<int64_t> parts;  // cents, one per detail line or allocation column
};

// What is done to the voucher before its save: a group's header deleted or given
// another subject (its details left without it: refused), or a line between the
// groups entered and deleted again.
enum class Change { kNone = 0, kHeaderDeleted = 1, kHeaderResubjected = 2, kLineDeleted = 3 };
const char* const kChangeNames[] = {"", "，总账行删除", "，总账行改科目", "，中间行删除"};

rc::Gen<Group> group_of(int64_t total) {
  return rc::gen::map(rc::gen::pair(any_in(0, 5), any_in(1, 4)),
                      [total](const std::pair<int, int>& choice) {
                        Group g;
                        g.kind = static_cast<GroupKind>(choice.first);
                        int n = g.kind == GroupKind::kCashLine ? 1 : choice.second;
                        if (g.kind == GroupKind::kExpensesAllocated) n = std::min<int>(n + 1, 5);
                        // A fixed split keeps the generator simple: the remainder on the last part.
                        int64_t left = total;
                        for (int i = 0; i < n; ++i) {
                          const int64_t part = i + 1 == n ? left : total / (n + 1) + i;
                          g.parts.push_back(part);
                          left -= part;
                        }
                        return g;
                      });
}

struct ManualVoucher : Command {
  int64_t total = 0;
  Group debit, credit;
  Change change = Change::kNone;

  ManualVoucher() {
    total = *any_in<int64_t>(100, 10000000);
    debit = *group_of(total);
    credit = *group_of(total);
    change = static_cast<Change>(*rc::gen::weightedElement<int>({{6, 0}, {1, 1}, {1, 2}, {2, 3}}));
  }

  bool has_header() const { return with_details(debit.kind) || with_details(credit.kind); }
  bool refused() const {
    return (change == Change::kHeaderDeleted || change == Change::kHeaderResubjected) && has_header();
  }

  void apply(Model& m) const override {
    if (refused()) {
      ++m.vouchers_refused;
      return;
    }
    ++m.vouchers_saved;
    for (const auto& [g, sign] : {std::pair{&debit, 1.0}, std::pair{&credit, -1.0}}) {
      if (g->kind != GroupKind::kBankDetails) continue;
      for (size_t i = 0; i < g->parts.size(); ++i) {
        const int account = static_cast<int>(i) % m.bank_balances.size();
        m.bank_balances[account] += sign * static_cast<double>(g->parts[i]) / 100.0;
        m.bank_held[account] = true;
      }
    }
  }

  // Enters one group; the index of its first line (its header when it has details).
  static int enter_group(accounting::VoucherEditorState& st, const Group& g, bool is_debit, const Shop& shop,
                         const Model& m) {
    const int column = is_debit ? accounting::kColDebit : accounting::kColCredit;
    const int top = accounting::insert_voucher_line(st);
    RC_ASSERT(top >= 0);
    switch (g.kind) {
      case GroupKind::kCashLine:
        RC_ASSERT(pick_first_level(st, top, kCash));
        accounting::enter_voucher_cell(st, top, column, money(g.parts[0]));
        break;
      case GroupKind::kBankDetails:
      case GroupKind::kExpensesDetails:
      case GroupKind::kSellingDetails: {
        const bool bank = g.kind == GroupKind::kBankDetails, selling = g.kind == GroupKind::kSellingDetails;
        RC_ASSERT(pick_first_level(st, top, bank ? kBank : selling ? m.selling : kExpenses));
        for (size_t i = 0; i < g.parts.size(); ++i) {
          const int line = accounting::insert_voucher_line(st);
          const QStringList& names = bank ? m.bank_names : selling ? kSellingDetailNames : kExpenseColumns;
          RC_ASSERT(pick_detail(st, line, names[static_cast<int>(i) % names.size()]));
          accounting::enter_voucher_cell(st, line, column, money(g.parts[i]));
        }
        break;
      }
      case GroupKind::kExpensesAllocated: {
        RC_ASSERT(pick_first_level(st, top, kExpenses));
        int64_t sum = 0;
        for (int64_t p : g.parts) sum += p;
        accounting::enter_voucher_cell(st, top, column, money(sum));
        const accounting::AllocationStart start = accounting::start_allocation(st, top);
        RC_ASSERT(start.line.has_value());
        QList<double> parts;
        // The columns hold the amount on the subject's (debit) side.
        for (int64_t p : g.parts) parts << (is_debit ? 1 : -1) * static_cast<double>(p) / 100.0;
        while (parts.size() < kExpenseColumns.size()) parts << 0.0;
        // The allocation window opens the line's work record, then 保存 writes the parts.
        QString error;
        RC_ASSERT(accounting::open_allocation_record(shop.books, *start.line, &error).has_value());
        RC_ASSERT(accounting::save_allocation_parts(shop.books, *start.line, parts, &error));
        break;
      }
    }
    return top;
  }

  void run(const Model& m, Shop& shop) const override {
    accounting::VoucherEditorState st;
    accounting::open_voucher_editor(st, shop.books, kClerk, kToday);
    RC_ASSERT(accounting::new_voucher(st, kToday).isEmpty());
    const int debit_top = enter_group(st, debit, true, shop, m);
    int extra = -1;
    if (change == Change::kLineDeleted) {
      // A line with an amount the voucher must not keep.
      extra = accounting::insert_voucher_line(st);
      RC_ASSERT(pick_first_level(st, extra, kCash));
      accounting::enter_voucher_cell(st, extra, accounting::kColDebit, QStringLiteral("12.34"));
    }
    const int credit_top = enter_group(st, credit, false, shop, m);
    const int header = with_details(debit.kind) ? debit_top : credit_top;
    if (extra >= 0) RC_ASSERT(accounting::delete_voucher_line(st, extra, nullptr));
    if (refused()) {
      if (change == Change::kHeaderDeleted) {
        RC_ASSERT(accounting::delete_voucher_line(st, header, nullptr));
      } else {
        RC_ASSERT(pick_first_level(st, header, kCash));
      }
    }
    const accounting::SaveOutcome out = accounting::save_voucher(st);
    QStringList texts;
    for (const auto& msg : out.messages) texts << msg.text;
    RC_LOG() << "save: " << s(texts.join(" / ")) << "\n";
    RC_ASSERT(out.saved == !refused());
    check_all(shop, [&] {
      Model next = m;
      apply(next);
      return next;
    }());
  }

  void show(std::ostream& os) const override {
    os << "凭证 " << money(total).toStdString() << "：借 " << kGroupNames[static_cast<int>(debit.kind)] << " 贷 "
       << kGroupNames[static_cast<int>(credit.kind)] << kChangeNames[static_cast<int>(change)];
  }
};

struct CarryForward : Command {
  int month = 8;
  CarryForward() { month = *any_in(1, 13); }
  void apply(Model& m) const override {
    if (!m.carried_months.contains(month)) m.carried_months << month;
  }
  void run(const Model& m, Shop& shop) const override {
    const accounting::CarryForwardOutcome out =
        accounting::carry_forward_balances(shop.books, accounting::CarryForwardPeriod{kYear, month});
    RC_ASSERT(out.done);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "余额结转 " << kYear << "年" << month << "月"; }
};

struct TopUp : Command {
  QString number;
  int64_t cents = 0;
  explicit TopUp(const Model& m) {
    RC_PRE(!m.card_balances.isEmpty());
    const QStringList holders = m.card_balances.keys();
    number = holders[*any_in<int>(0, static_cast<int>(holders.size()))];
    cents = *any_in<int64_t>(1, 5000000);
  }
  // Shrinking drops steps: this one needs the card still opened before it.
  void checkPreconditions(const Model& m) const override { RC_PRE(m.card_balances.contains(number)); }
  void apply(Model& m) const override { m.card_balances[number] += static_cast<double>(cents) / 100.0; }
  void run(const Model& m, Shop& shop) const override {
    // The card as the card list shows it.
    const QStringList row = tessaro_test::sqlite_rows(
        shop.cards.customer_table, "SELECT 储值卡号, 单位名称 FROM data WHERE 单位编号 = " + number);
    RC_ASSERT(row.size() == 1);
    partners::CardRow card;
    card.number = number;
    card.card = row[0].section('|', 0, 0);
    card.holder = row[0].section('|', 1, 1);
    const partners::CardOutcome out =
        partners::top_up_card(shop.cards, card, money(cents), {kClerk, QStringLiteral("样本店")}, kToday);
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "储值卡充值 " << s(number) << " " << s(money(cents)); }
};

struct OpenCard : Command {
  QString number;
  int64_t cents = 0;
  explicit OpenCard(const Model& m) {
    QStringList without;
    for (const QString& c : kCustomers) {
      if (!m.card_balances.contains(c)) without << c;
    }
    RC_PRE(!without.isEmpty());
    number = without[*any_in<int>(0, static_cast<int>(without.size()))];
    cents = *rc::gen::weightedOneOf<int64_t>({{1, rc::gen::just<int64_t>(0)}, {3, any_in<int64_t>(1, 500000)}});
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(!m.card_balances.contains(number)); }
  void apply(Model& m) const override { m.card_balances[number] = static_cast<double>(cents) / 100.0; }
  void run(const Model& m, Shop& shop) const override {
    partners::CardOpening opening;
    opening.number = number;
    opening.card = QStringLiteral("P") + number;
    // The holder the card window's list shows for the number.
    opening.holder = tessaro_test::sqlite_rows(shop.cards.customer_table,
                                               QStringLiteral("SELECT 单位名称 FROM data WHERE 单位编号 = ") + number)
                         .value(0);
    opening.password = QStringLiteral("1234");
    opening.balance = money(cents);
    const partners::CardOutcome out =
        partners::open_card(shop.cards, opening, {kClerk, QStringLiteral("样本店")}, kToday);
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "储值卡开户 " << s(number) << " " << s(money(cents)); }
};

// The sample's wage structure, its sheet filled with amounts (some left empty:
// a month may have nothing to pay).
struct SaveWages : Command {
  std::vector<int64_t> cells;  // row by row; 0 leaves the cell empty
  SaveWages() {
    cells = *rc::gen::container<std::vector<int64_t>>(
        24, rc::gen::weightedOneOf<int64_t>({{2, rc::gen::just<int64_t>(0)}, {1, any_in<int64_t>(1, 800000)}}));
  }
  void apply(Model&) const override {}
  void run(const Model& m, Shop& shop) const override {
    const QList<wages::WageStructure> structures = wages::list_wage_structures(shop.wages);
    RC_ASSERT(!structures.isEmpty());
    const wages::WageStructure structure = structures.front();
    wages::WageSheet sheet = wages::build_sheet_layout(wages::structure_items(shop.wages, structure.name),
                                                       wages::structure_members(shop.wages, structure.name));
    size_t next_cell = 0;
    for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r) {
      for (int c = 1; c <= sheet.pay; ++c) {
        const int64_t v = next_cell < cells.size() ? cells[next_cell++] : 0;
        if (v > 0) sheet.set_text(r, c, money(v));
      }
    }
    const wages::WageMonth month{structure, QString::number(kYear), QStringLiteral("8"), kClerk};
    const auto write = [](const wages::WageSheet&, const QString& path) {
      QFile f(path);
      return f.open(QIODevice::WriteOnly) && f.write("sheet") == 5;
    };
    const wages::WageOutcome out = wages::save_wage_month(shop.wages, month, sheet, write, kToday);
    RC_LOG() << "wages: " << s(out.message) << "\n";
    RC_ASSERT(out.done);
    check_all(shop, m);
  }
  void show(std::ostream& os) const override {
    int64_t sum = 0;
    for (int64_t v : cells) sum += v;
    os << "工资保存 " << s(money(sum));
  }
};

// ---- goods documents, through the checkout ---------------------------------------

// A sale (1 retail, 2 wholesale), a customer return (4) or a purchase (5) of one to
// three colour x size lines, paid in cash or partly by card, points, gift or credit.
enum class Payment { kAllCash = 0, kCard = 1, kPoints = 2, kGift = 3, kCredit = 4 };
const char* const kPaymentNames[] = {"现金", "储值卡", "积分", "赠送", "挂账"};
const QStringList kCustomerNumbers = {QStringLiteral("800001"), QStringLiteral("800002"), QStringLiteral("800003"),
                                      QStringLiteral("800004"), QStringLiteral("800005"), QStringLiteral("800007")};
constexpr double kUnitCost = 35.5;

struct DocumentLine {
  int goods = 0, colour = 0, size = 0, quantity = 1;
  int64_t price = 100;  // cents
};

struct GoodsDocument : Command {
  int type = 1;
  int partner = 0;
  int warehouse = 0;
  std::vector<DocumentLine> lines;
  Payment payment = Payment::kAllCash;
  int64_t part = 0;     // cents of the payment's part
  int64_t deposit = 0;  // cents an order received when it was executed

  explicit GoodsDocument(const Model& m) {
    type = *rc::gen::element(1, 2, 3, 4, 5, 10);
    partner = *any_in(0, 100);
    warehouse = *any_in(0, 2);
    const int count = *any_in(1, 4);
    for (int i = 0; i < count; ++i) {
      DocumentLine l;
      l.goods = *any_in(0, 100);
      l.colour = *any_in(0, 10);
      l.size = *any_in(0, 10);
      l.quantity = *any_in(1, 4);
      l.price = *any_in<int64_t>(100, 100000);
      lines.push_back(l);
    }
    payment = static_cast<Payment>(*any_in(0, 5));
    part = *any_in<int64_t>(1, 200000);
    // An order's deposit came in when it was executed; the rest is paid in cash.
    if (type == 3) {
      deposit = *any_in<int64_t>(1, total() + 1);
      payment = Payment::kAllCash;
    }
    const double sign = type == 4 || type == 5 ? 1 : -1;
    for (const DocumentLine& l : lines) {
      const Cell c = cell_of(m, l);
      moves_.emplace_back(stock_key(c.goods, kWarehouses[warehouse], c.colour, c.size), sign * l.quantity);
      // A transfer takes the goods into the other warehouse.
      if (type == 10) moves_.emplace_back(stock_key(c.goods, kWarehouses[1 - warehouse], c.colour, c.size), l.quantity);
    }
    if (type != 5 && type != 10) card_holder_ = kCustomerNumbers[partner % kCustomerNumbers.size()];
  }

  bool sale() const { return type == 1 || type == 2 || type == 3; }
  QString partner_name(const Model& m) const {
    if (type == 10) return m.warehouse_names[1 - warehouse];
    if (type == 5) return m.supplier_names[partner % m.supplier_names.size()];
    return m.customer_names.value(kCustomerNumbers[partner % kCustomerNumbers.size()]);
  }
  // The cells the lines name, of the goods the shop has.
  struct Cell {
    QString goods, colour, size;
  };
  static Cell cell_of(const Model& m, const DocumentLine& l) {
    const SampleGoods& g = m.goods[l.goods % m.goods.size()];
    return {g.number, g.colours[l.colour % g.colours.size()], g.sizes[l.size % g.sizes.size()]};
  }
  int64_t total() const {
    int64_t t = 0;
    for (const DocumentLine& l : lines) t += l.quantity * l.price;
    return t;
  }
  // The card money a sale takes: what was typed, at most the card's balance and the amount due.
  double card_used(const Model& m, const QString& number) const {
    if (!sale() || payment != Payment::kCard || !m.card_balances.contains(number)) return 0;
    return std::min({static_cast<double>(part) / 100.0, m.card_balances.value(number),
                     static_cast<double>(total()) / 100.0});
  }

  // The points money a sale takes: what was typed, at most what the customer's
  // points are worth (down to the cent: a cent more would cost points not held)
  // and the amount due.
  double points_used(const Model& m) const {
    if (!sale() || payment != Payment::kPoints || !m.collecting.contains(card_holder_)) return 0;
    const double worth =
        std::floor(m.points.value(card_holder_) / m.rule.cash_points * m.rule.cash_value * 100 + 1e-6) / 100;
    return std::min({static_cast<double>(std::min(part, total())) / 100.0, worth,
                     static_cast<double>(total()) / 100.0});
  }

  void apply(Model& m) const override {
    for (const auto& [key, quantity] : moves_) m.stock[key] += quantity;
    // A sale earns points on its amount and spends those its points part costs; a
    // return gives back what its amount earned. Never below nothing.
    if (m.collecting.contains(card_holder_) && (sale() || type == 4)) {
      // To the fen, half up as the decimal amount reads (0.565 is 0.57, whatever its binary value).
      const auto cents = [](double v) { return std::round(v * 100 + (v < 0 ? -1e-7 : 1e-7)) / 100; };
      const double earned = cents(static_cast<double>(total()) / 100.0 * m.rule.sales_points / m.rule.sales_amount);
      const double spent = cents(points_used(m) * m.rule.cash_points / m.rule.cash_value);
      double& points = m.points[card_holder_];
      points = cents(points + (type == 4 ? -1 : 1) * (earned - spent));
      if (points < 0) points = 0;
    }
    if (m.card_balances.contains(card_holder_)) m.card_balances[card_holder_] -= card_used(m, card_holder_);
  }

  void run(const Model& m, Shop& shop) const override {
    using namespace documents;
    DocumentsState& ds = documents::documents;
    ds.reset();
    const core::DocumentFamily family = type == 10  ? core::DocumentFamily::kStorage
                                        : type == 5 ? core::DocumentFamily::kPurchase
                                                    : core::DocumentFamily::kSales;
    set_document_context(ds, shop.session, {family, true});
    Notices notices;
    RC_ASSERT(open_document_state(ds, kToday, &notices));
    ds.form.header[0][5] = kToday.toString(QStringLiteral("yyyy-MM-dd"));
    set_year_table_paths(ds);
    ds.form.type_position = family_types(ds).indexOf(type);
    apply_document_type(ds);
    RC_ASSERT(ds.document_type == type);
    ds.warehouse_code = kWarehouses[warehouse];
    ds.form.header[2][1] = m.warehouse_names[warehouse];
    const LookupRows& partners = type == 10 ? ds.warehouse_rows : type == 5 ? ds.supplier_rows : ds.customer_rows;
    int row = 0;
    for (int i = 0; i < partners.size(); ++i) {
      if (partners[i].value(type == 10 ? 1 : 0) == partner_name(m)) row = i + 1;
    }
    RC_ASSERT(row > 0);
    show_partner_details(ds, row);
    ds.form.header[1][1] = partner_name(m);
    ds.form.bottom[1][5] = kClerk;
    QVector<QStringList> rows;
    for (const DocumentLine& l : lines) {
      const Cell c = cell_of(m, l);
      const SampleGoods& g = m.goods[l.goods % m.goods.size()];
      QStringList cells(kLineColumns, QString());
      cells[kGoodsNumber] = g.number;
      cells[kGoodsName] = g.name;
      cells[kColour] = c.colour;
      cells[kSize] = c.size;
      cells[kQuantity] = QString::number(l.quantity);
      cells[kUnit] = QStringLiteral("件");
      cells[kPrice] = money(l.price);
      cells[kDiscount] = QStringLiteral("1");
      cells[kAmount] = money(l.quantity * l.price);
      cells[kExtensionFlags] = g.flags;
      cells[kActualNumber] = g.number;
      // The grid's rows and columns count from 1 with the first colour and size at 2.
      cells[kMatrixRow] = QString::number(g.colours.indexOf(c.colour) + 2);
      cells[kMatrixColumn] = QString::number(g.sizes.indexOf(c.size) + 2);
      cells[kBaseQuantity] = QString::number(l.quantity);
      cells[kBaseUnit] = QStringLiteral("件");
      cells[kBasePrice] = money(l.price);
      cells[kBaseCost] = QString::number(kUnitCost);
      cells[kFactor] = QStringLiteral("1");
      cells[kCommissionRate] = QStringLiteral("0");
      rows << cells;
    }
    ds.form.lines = rows;
    recalculate_document_totals(ds);
    if (type == 3) {
      // The order numbered, executed with its deposit (the number it was saved
      // under), then opened again and settled.
      // An executed order opened again from the order list settles through 结账.
      ds.form.toolbar[kCheckoutButton] = QStringLiteral("结账");
      const CheckoutEntry executing = check_and_open_checkout(ds);
      for (const Notice& n : executing.notices) RC_LOG() << "order: " << s(n.text) << "\n";
      RC_ASSERT(executing.route == CheckoutRoute::kCheckout);
      undo_checkout_type_mapping(ds);
      RC_ASSERT(ds.document_type == 3);
      ds.form.editing_number = ds.form.header[0][3];
      ds.form.deposit_box = money(deposit);
      const DepositEntry executed = capture_deposit_entry(ds);
      RC_ASSERT(has_deposit(executed));
      RC_ASSERT(append_deposit_entry(ds, executed));
    }
    const CheckoutEntry entry = check_and_open_checkout(ds);
    if (type == 10) {
      // Posted at once: nothing is paid.
      RC_ASSERT(entry.route == CheckoutRoute::kPostAtOnce);
      const PostingOutcome out = post_goods_document(ds);
      RC_LOG() << "posting: " << (out.notices.isEmpty() ? std::string() : s(out.notices[0].text)) << "\n";
      RC_ASSERT(out.ok);
      Model next = m;
      apply(next);
      check_all(shop, next);
      return;
    }
    RC_ASSERT(entry.route == CheckoutRoute::kCheckout);
    const QString number = ds.form.header[0][3];
    Checkout c = open_checkout(ds);
    // Everything in cash first, then the one part chosen; the rest stays cash.
    for (CheckoutBox box : {kPointsBox, kCardBox, kCreditBox}) {
      if (c.open[box]) edit_checkout_amount(c, box, QStringLiteral("0"));
    }
    static const CheckoutBox kBoxes[] = {kCashBox, kCardBox, kPointsBox, kGiftBox, kCreditBox};
    const CheckoutBox chosen = kBoxes[static_cast<int>(payment)];
    // A gift is a round-off: cents.
    const int64_t typed = payment == Payment::kGift ? part % 1000 : std::min(part, total());
    if (chosen != kCashBox && c.open[chosen]) edit_checkout_amount(c, chosen, money(typed));
    RC_LOG() << "checkout: " << s(QStringList(c.boxes.begin(), c.boxes.end()).join(" ")) << "\n";
    const QString refusal = settle_refusal(c);
    RC_ASSERT(refusal.isEmpty());
    ds.payment = checkout_split(c);
    const PostingOutcome out = post_goods_document(ds);
    RC_LOG() << "posting: " << (out.notices.isEmpty() ? std::string() : s(out.notices[0].text)) << "\n";
    RC_ASSERT(out.ok);
    if (!card_holder_.isEmpty()) {
      RC_ASSERT(same_money(ds.payment.card_amount, card_used(m, card_holder_)));
      RC_ASSERT(same_money(ds.payment.points_amount, points_used(m)));
    }
    if (type == 3) {
      // The deposit and the cash at the settle make the order's whole amount, once.
      double received = 0;
      for (const QString& cash : tessaro_test::sqlite_rows(
               shop.path("dzk/spdzd.edb"), "SELECT 现收金额 FROM data WHERE 单据编号 = '" + number + "'"))
        received += cash.toDouble();
      if (!same_money(received, static_cast<double>(total()) / 100.0)) {
        std::ostringstream said;
        said << "order " << s(number) << ": received " << received << " of " << s(money(total()));
        RC_FAIL(said.str());
      }
    }
    Model next = m;
    apply(next);
    check_all(shop, next);
  }

  void show(std::ostream& os) const override {
    static const char* const kTypes[] = {"", "零售", "批发", "客户订货", "客户退货", "采购", "", "", "", "", "调拨"};
    os << kTypes[type] << " "
       << (type == 10  ? "→ 仓库" + s(kWarehouses[1 - warehouse])
           : type == 5 ? "供应商" + std::to_string(partner % 2)
                       : s(kCustomerNumbers[partner % kCustomerNumbers.size()]))
       << " 仓库" << s(kWarehouses[warehouse]) << " "
       << s(money(total())) << "，" << kPaymentNames[static_cast<int>(payment)] << " " << s(money(part))
       << (type == 3 ? "，定金 " + s(money(deposit)) : std::string()) << "：";
    for (const auto& [key, quantity] : moves_) os << " " << s(key) << " " << quantity;
  }

  // The stock cells the lines move, and the customer whose card may pay.
  std::vector<std::pair<QString, double>> moves_;
  QString card_holder_;
};

// A finance document: money received from a customer (收货款) or paid to a
// supplier (付货款), in cash or through the bank, made out (开单) and saved (保存).
struct FinanceDocument : Command {
  bool receipt = true;
  int partner = 0;
  bool bank = false;
  int64_t cents = 0;
  explicit FinanceDocument(const Model&) {
    receipt = *rc::gen::arbitrary<bool>();
    partner = *any_in(0, 100);
    bank = *rc::gen::arbitrary<bool>();
    cents = *any_in<int64_t>(1, 1000000);
  }
  QString name(const Model& m) const {
    if (!receipt) return m.supplier_names[partner % m.supplier_names.size()];
    return m.customer_names.value(kCustomerNumbers[partner % kCustomerNumbers.size()]);
  }
  // Money through the bank moves the first account.
  void apply(Model& m) const override {
    if (!bank) return;
    m.bank_balances[0] += (receipt ? 1 : -1) * static_cast<double>(cents) / 100.0;
    m.bank_held[0] = true;
  }
  void run(const Model& m, Shop& shop) const override {
    accounting::FinanceBook book;
    book.session = shop.session;
    book.run_dir = shop.dir;
    book.work_suffix = QStringLiteral("-1");
    const int type = receipt ? accounting::kFinanceReceipt : accounting::kFinancePayment;
    accounting::FinanceDraft d;
    d.date = QDateTime(kToday, QTime(10, 30));
    d.maker = kClerk;
    RC_ASSERT(accounting::choose_finance_type(d, type).isEmpty());
    const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book);
    const int row = static_cast<int>(accounting::counterpart_names(book, lists, type).indexOf(name(m)));
    RC_ASSERT(row >= 0);
    accounting::choose_counterpart(d, lists, row);
    d.counterpart_name = name(m);
    d.amount = money(cents);
    d.funds_account = bank ? accounting::kBankAccount : accounting::kCashAccount;
    if (bank) d.bank_account = m.bank_names[0];
    const accounting::FinanceMessages made = accounting::make_out_finance_document(d, book, true);
    RC_LOG() << "make out: " << (made.isEmpty() ? std::string() : s(made[0].text)) << "\n";
    RC_ASSERT(made.isEmpty());
    const accounting::FinancePostOutcome out = accounting::post_finance_document(d, book);
    RC_LOG() << "save: " << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    RC_ASSERT(out.saved);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override {
    os << (receipt ? "收货款 " : "付货款 ")
       << (receipt ? s(kCustomerNumbers[partner % kCustomerNumbers.size()])
                   : "供应商" + std::to_string(partner % 2))
       << (bank ? " 银行 " : " 现金 ") << s(money(cents));
  }
};

// A customer renamed in its editor: its receivable and card money details, and the
// lines and balances booked to them, follow the new name.
struct RenameCustomer : Command {
  QString number;
  QString name;
  explicit RenameCustomer(const Model&) {
    number = kCustomerNumbers[*any_in(1, static_cast<int>(kCustomerNumbers.size()))];
    name = QStringLiteral("客户") + QString::number(*any_in(1, 1000));
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(!m.customer_names.values().contains(name));
  }
  void apply(Model& m) const override { m.customer_names[number] = name; }
  void run(const Model& m, Shop& shop) const override {
    const QStringList row = tessaro_test::sqlite_rows(
        shop.cards.customer_table, "SELECT * FROM data WHERE 单位编号 = " + number);
    RC_ASSERT(row.size() == 1);
    const partners::CustomerForm loaded = partners::customer_form_from_row(row[0].split('|'));
    partners::CustomerForm renamed = loaded;
    renamed.name = name;
    const partners::CustomerOutcome out =
        partners::modify_customer({shop.cards.customer_table, shop.books.three_column_details(), shop.password},
                                  {number, m.customer_names.value(number)}, renamed, loaded);
    RC_LOG() << "rename: " << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "客户改名 " << s(number) << " → " << s(name); }
};

// ---- renames, handovers, cleanups ------------------------------------------------

// A supplier renamed in the supplier hub: its payable detail and the lines and
// balances booked to it follow the new name.
struct RenameSupplier : Command {
  int which = 0;
  QString name;
  explicit RenameSupplier(const Model&) {
    which = *any_in(0, 2);
    name = QStringLiteral("供应商") + QString::number(*any_in(1, 1000));
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(!m.supplier_names.contains(name)); }
  void apply(Model& m) const override { m.supplier_names[which] = name; }
  void run(const Model& m, Shop& shop) const override {
    const QString table = shop.path("gyk/gysz.edb");
    const QStringList row = tessaro_test::sqlite_rows(
        table, "SELECT 单位编号, 联系人, 联系电话, 单位地址, 快捷方式 FROM data WHERE 单位名称 = '" +
                   m.supplier_names[which] + "'");
    RC_ASSERT(row.size() == 1);
    const QStringList f = row[0].split('|');
    partners::SupplierForm shown;
    shown.number = f[0];
    shown.name = m.supplier_names[which];
    shown.contact = f[1];
    shown.phone = f[2];
    shown.address = f[3];
    shown.shortcut = f[4];
    partners::SupplierForm renamed = shown;
    renamed.name = name;
    const partners::PartnerOutcome out = partners::modify_supplier(
        {table, shop.books.three_column_details(), shop.password}, {shown.number, shown.name}, renamed, std::nullopt,
        shown);
    RC_LOG() << "rename: " << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "供应商改名 供应商" << which << " → " << s(name); }
};

// A member level renamed in the level window: its customers follow it, so they
// keep its rights (points among them).
struct RenameLevel : Command {
  int which = 0;
  QString name;
  explicit RenameLevel(const Model& m) {
    which = *any_in(0, static_cast<int>(m.level_names.size()));
    name = QStringLiteral("会员") + QString::number(*any_in(1, 1000));
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(which < m.level_names.size() && !m.level_names.contains(name));
  }
  void apply(Model& m) const override {
    for (QString& level : m.customer_level) {
      if (level == m.level_names[which]) level = name;
    }
    m.level_names[which] = name;
  }
  void run(const Model& m, Shop& shop) const override {
    const QString table = shop.path("khk/khjb.edb");
    const partners::LevelsLoad load = partners::load_levels(table, shop.password);
    RC_ASSERT(load.ok);
    QList<partners::LevelRow> rows = load.rows;
    QStringList loaded_names;
    for (const partners::LevelRow& r : rows) loaded_names << r.value(partners::kLevelNameColumn);
    RC_ASSERT(loaded_names == m.level_names);
    rows[which][partners::kLevelNameColumn] = name;
    const partners::SaveResult out =
        partners::save_levels(table, shop.cards.customer_table, shop.password, rows, nullptr, loaded_names);
    RC_LOG() << "levels: " << s(out.error) << "\n";
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "级别改名 " << which << " → " << s(name); }
};

// A bank account (a three-column detail of 银行存款) renamed on the subjects page:
// the lines and carried balances booked to it follow the new name.
struct RenameBankAccount : Command {
  int which = 0;
  QString name;
  explicit RenameBankAccount(const Model& m) {
    which = *any_in(0, static_cast<int>(m.bank_names.size()));
    name = QStringLiteral("银行") + QString::number(*any_in(1, 1000));
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(which < m.bank_names.size() && !m.bank_names.contains(name) && !m.spare_banks.contains(name));
  }
  void apply(Model& m) const override { m.bank_names[which] = name; }
  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    accounting::SettingsRights rights;
    rights.may_change_settings = 1;
    rights.mode_flag = 1;
    const accounting::DetailOutcome out =
        accounting::rename_three_column_detail(rights, {kBank, m.bank_names[which], name, QStringLiteral("真")});
    RC_LOG() << "rename: " << (out.notice ? s(out.notice->text) : std::string()) << "\n";
    RC_ASSERT(out.done);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "银行账户改名 " << which << " → " << s(name); }
};

// A warehouse renamed in the warehouse list: its stock detail, and the lines and
// carried balances booked to it, follow the new name; documents go on posting to it.
struct RenameWarehouse : Command {
  int which = 0;
  QString name;
  explicit RenameWarehouse(const Model&) {
    which = *any_in(0, 2);
    name = QStringLiteral("仓库") + QString::number(*any_in(1, 1000));
  }
  void checkPreconditions(const Model& m) const override { RC_PRE(!m.warehouse_names.contains(name)); }
  void apply(Model& m) const override { m.warehouse_names[which] = name; }
  void run(const Model& m, Shop& shop) const override {
    // The warehouse module's state as its hub sets it for the list window.
    goods::WarehouseState& w = goods::warehouse;
    w.warehouse_table_path = shop.path("spk/cksz.edb");
    w.books_folder = shop.path("hsk");
    w.table_password = shop.password;
    w.settings_name = shop.session.settings_name;
    w.settings_password = shop.session.settings_password;
    const QStringList row = tessaro_test::sqlite_rows(
        w.warehouse_table_path, "SELECT 仓库名称, 仓库保管 FROM data WHERE 编号 = " + kWarehouses[which]);
    RC_ASSERT(row.size() == 1);
    const QStringList f = row[0].split('|');
    RC_ASSERT(f[0] == m.warehouse_names[which]);
    QString error;
    const bool renamed = goods::rename_warehouse_with_its_books(kWarehouses[which], name, f.value(1), &error);
    RC_LOG() << "rename: " << s(error) << "\n";
    RC_ASSERT(renamed);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "仓库改名 " << s(kWarehouses[which]) << " → " << s(name); }
};

// A cashier's takings handed over to another: every yuan of the outgoing cashier
// goes to the successor, nothing is lost or counted twice.
struct Handover : Command {
  int from = 0, to = 1;
  explicit Handover(const Model&) {
    from = *any_in(0, 3);
    to = (from + *any_in(1, 3)) % 3;
  }
  static QString cashier(int i) { return i == 0 ? kClerk : QStringLiteral("收银员%1").arg(i); }
  void apply(Model&) const override {}
  void run(const Model& m, Shop& shop) const override {
    const statistics::HandoverFiles files{shop.path("dzk/spdzd.edb"), shop.path("dzk/cxdzd.edb"), shop.password};
    const auto balances = [&] {
      QMap<QString, double> all;
      if (!platform::db::table_file_exists(files.statement)) return all;
      QList<statistics::CashierSums> rows, every;
      QString error;
      RC_ASSERT(statistics::cashier_summary(files.statement, files.password, &rows, &error, &every));
      for (const statistics::CashierSums& c : every) all[c.cashier] = c.balance();
      return all;
    };
    QList<statistics::CashierSums> rows, every;
    QString error;
    statistics::CashierSums shown;
    shown.cashier = cashier(from);
    if (platform::db::table_file_exists(files.statement)) {
      RC_ASSERT(statistics::cashier_summary(files.statement, files.password, &rows, &error, &every));
      for (const statistics::CashierSums& c : every) {
        if (c.cashier == cashier(from)) shown = c;
      }
    }
    const QString refusal = statistics::handover_refusal(cashier(from), cashier(to), shown.due, shown.balance());
    RC_LOG() << "handover: " << s(refusal) << "\n";
    if (!refusal.isEmpty()) {
      RC_ASSERT(refusal == statistics::kNothingToHandOverMessage);
      check_all(shop, m);
      return;
    }
    const QMap<QString, double> before = balances();
    const statistics::HandoverOutcome out = statistics::hand_over_takings(
        files, cashier(from), cashier(to), QDateTime(kToday, QTime(18, 0)), shown);
    RC_LOG() << "handover: " << s(out.message) << "\n";
    RC_ASSERT(out.result == statistics::HandoverResult::kDone);
    const QMap<QString, double> after = balances();
    RC_ASSERT(same_money(after.value(cashier(from)), 0));
    RC_ASSERT(same_money(after.value(cashier(to)), before.value(cashier(to)) + before.value(cashier(from))));
    double sum_before = 0, sum_after = 0;
    for (double v : before) sum_before += v;
    for (double v : after) sum_after += v;
    RC_ASSERT(same_money(sum_before, sum_after));
    check_all(shop, m);
  }
  void show(std::ostream& os) const override { os << "收银交班 " << s(cashier(from)) << " → " << s(cashier(to)); }
};

// The documents of some days of the year cleaned away: the books, the stock and
// the accounts they posted stay as they are, and the shop goes on posting.
struct CleanDocuments : Command {
  int first = 0, days = 0;
  explicit CleanDocuments(const Model&) {
    first = *any_in(0, 10);
    days = *any_in(0, 10);
  }
  void apply(Model&) const override {}
  void run(const Model& m, Shop& shop) const override {
    const QDate from = kToday.addDays(-first);
    const maintenance::Outcome out = maintenance::clean_documents(from, from.addDays(days), shop.password);
    RC_LOG() << "cleanup: " << s(out.message) << "\n";
    RC_ASSERT(out.ok);
    check_all(shop, m);
  }
  void show(std::ostream& os) const override {
    os << "单据清理 " << s(kToday.addDays(-first).toString(Qt::ISODate)) << " 起 " << days << " 天";
  }
};

// ---- additions and deletions ------------------------------------------------------

// The rows of table files, to show that a refused step wrote nothing.
QStringList snapshot(const QStringList& files) {
  platform::db::close_all_tables();
  QStringList rows;
  for (const QString& file : files) {
    rows << file << tessaro_test::sqlite_rows(file, "SELECT * FROM data")
         << tessaro_test::sqlite_rows(file, "SELECT * FROM fields");
  }
  return rows;
}

// Whether the books hold money for a partner's sub-account under one of the
// subjects: a voucher line of any year, or a balance carried forward.
bool books_hold_partner(const Shop& shop, const QStringList& subjects, const QString& name) {
  for (const QString& subject : subjects) {
    const QString pair = QString("'%1' AND 明细科目 = '%2'").arg(subject, name);
    if (!tessaro_test::sqlite_rows(shop.books.voucher_table(), "SELECT 1 FROM data WHERE 核算科目 = " + pair).isEmpty())
      return true;
    if (!tessaro_test::sqlite_rows(shop.books.books_folder + "/mxbb.edb",
                                   "SELECT 1 FROM data WHERE abs(余额) > 1e-7 AND 总账科目 = " + pair)
             .isEmpty())
      return true;
  }
  return false;
}

// Whether a detail subject is in use: a voucher line names it, whatever its
// amounts, or a carried figure of it holds an amount.
bool books_hold_detail(const Shop& shop, const QString& subject, const QString& detail) {
  const QString pair = QString("'%1' AND 明细科目 = '%2'").arg(subject, detail);
  return !tessaro_test::sqlite_rows(shop.books.voucher_table(), "SELECT 1 FROM data WHERE 核算科目 = " + pair)
              .isEmpty() ||
         !tessaro_test::sqlite_rows(
              shop.books.books_folder + "/mxbb.edb",
              "SELECT 1 FROM data WHERE (abs(借方金额) > 1e-7 OR abs(贷方金额) > 1e-7 OR abs(余额) > 1e-7) AND 总账科目 = " +
                  pair)
              .isEmpty();
}

QString first_message(const QList<partners::PartnerMessage>& messages) {
  return messages.isEmpty() ? QString() : messages[0].text;
}

// A partner's deletion: refused with the books' message and nothing of `files`
// written while the books hold the partner; otherwise its record (by number in
// `table`) and its sub-accounts gone.
void check_partner_deletion(const Shop& shop, const partners::PartnerOutcome& out, bool held, const QString& name,
                            const QString& table, const QString& number, const QStringList& files,
                            const QStringList& before) {
  RC_LOG() << "delete: " << s(first_message(out.messages)) << "\n";
  if (held) {
    RC_ASSERT_FALSE(out.ok);
    RC_ASSERT(first_message(out.messages) == partners::kPartnerHasBooksMessage.arg(name));
    RC_ASSERT(snapshot(files) == before);
    return;
  }
  RC_ASSERT(out.ok);
  RC_ASSERT(tessaro_test::sqlite_rows(table, "SELECT 1 FROM data WHERE 单位编号 = " + number).isEmpty());
  RC_ASSERT(tessaro_test::sqlite_rows(shop.books.three_column_details(),
                                      "SELECT 1 FROM data WHERE 明细科目 = '" + name + "'")
                .isEmpty());
}

// A new customer in the customer editor, of a level and an area the shop has.
struct AddCustomer : Command {
  QString number, level, area;
  explicit AddCustomer(const Model& m) {
    RC_PRE(!m.level_names.isEmpty() && !m.areas.isEmpty());
    number = QString::number(800100 + m.added_customers);
    level = m.level_names[*any_in(0, static_cast<int>(m.level_names.size()))];
    area = m.areas[*any_in(0, static_cast<int>(m.areas.size()))].second;
  }
  QString name() const { return QStringLiteral("新客户") + number; }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(!m.customer_level.contains(number) && m.level_names.contains(level));
    RC_PRE(std::any_of(m.areas.begin(), m.areas.end(), [&](const auto& a) { return a.second == area; }));
  }
  void apply(Model& m) const override {
    m.customer_level[number] = level;
    m.customer_area[number] = area;
    m.spare_customers[number] = name();
    m.added_customers = std::max(m.added_customers, number.toInt() - 800100 + 1);
  }
  void run(const Model& m, Shop& shop) const override {
    partners::CustomerForm form;
    form.number = number;
    form.name = name();
    form.level = level;
    form.area = area;
    const partners::CustomerOutcome out =
        partners::save_new_customer({shop.cards.customer_table, shop.books.three_column_details(), shop.password}, form);
    RC_LOG() << "add: " << s(first_message(out.messages)) << "\n";
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "新增客户 " << s(number) << " " << s(level) << " " << s(area); }
};

// A customer deleted in the customer list: refused, nothing written, while the
// books hold money for it; otherwise it goes with its sub-accounts.
struct DeleteCustomer : Command {
  QString number;
  explicit DeleteCustomer(const Model& m) {
    QStringList targets = m.spare_customers.keys();
    for (const QString& held : m.held_customers) targets << held;
    RC_PRE(!targets.isEmpty());
    targets.sort();
    number = targets[*any_in(0, static_cast<int>(targets.size()))];
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.spare_customers.contains(number) || m.held_customers.contains(number));
  }
  void apply(Model& m) const override {
    if (m.held_customers.contains(number)) return;
    m.spare_customers.remove(number);
    m.customer_level.remove(number);
    m.customer_area.remove(number);
  }
  void run(const Model& m, Shop& shop) const override {
    const bool held = m.held_customers.contains(number);
    const QString name =
        tessaro_test::sqlite_rows(shop.cards.customer_table, "SELECT 单位名称 FROM data WHERE 单位编号 = " + number).value(0);
    const QStringList files = {shop.cards.customer_table, shop.books.three_column_details()};
    const QStringList before = snapshot(files);
    const partners::CustomerOutcome out = partners::delete_customer(
        {shop.cards.customer_table, shop.books.three_column_details(), shop.password}, {number, name});
    check_partner_deletion(shop, out, held, name, shop.cards.customer_table, number, files, before);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "删除客户 " << s(number); }
};

// A new supplier in the supplier hub.
struct AddSupplier : Command {
  QString number;
  explicit AddSupplier(const Model& m) { number = QString::number(900100 + m.added_suppliers); }
  QString name() const { return QStringLiteral("新供应商") + number; }
  void checkPreconditions(const Model& m) const override { RC_PRE(!m.spare_suppliers.contains(number)); }
  void apply(Model& m) const override {
    m.spare_suppliers[number] = name();
    m.added_suppliers = std::max(m.added_suppliers, number.toInt() - 900100 + 1);
  }
  void run(const Model& m, Shop& shop) const override {
    partners::SupplierForm form;
    form.number = number;
    form.name = name();
    form.shortcut = QStringLiteral("xgys");
    const partners::PartnerOutcome out =
        partners::add_supplier({shop.path("gyk/gysz.edb"), shop.books.three_column_details(), shop.password}, form);
    RC_LOG() << "add: " << s(first_message(out.messages)) << "\n";
    RC_ASSERT(out.ok);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "新增供应商 " << s(number); }
};

// A supplier deleted in the hub: refused, nothing written, while the books hold
// money for it.
struct DeleteSupplier : Command {
  QString number;
  explicit DeleteSupplier(const Model& m) {
    QStringList targets = m.spare_suppliers.keys();
    for (const QString& held : m.held_suppliers) targets << held;
    RC_PRE(!targets.isEmpty());
    targets.sort();
    number = targets[*any_in(0, static_cast<int>(targets.size()))];
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.spare_suppliers.contains(number) || m.held_suppliers.contains(number));
  }
  void apply(Model& m) const override {
    if (!m.held_suppliers.contains(number)) m.spare_suppliers.remove(number);
  }
  void run(const Model& m, Shop& shop) const override {
    const bool held = m.held_suppliers.contains(number);
    const QString table = shop.path("gyk/gysz.edb");
    const QString name = tessaro_test::sqlite_rows(table, "SELECT 单位名称 FROM data WHERE 单位编号 = " + number).value(0);
    const QStringList files = {table, shop.books.three_column_details()};
    const QStringList before = snapshot(files);
    const partners::PartnerOutcome out =
        partners::delete_supplier({table, shop.books.three_column_details(), shop.password}, {number, name});
    check_partner_deletion(shop, out, held, name, table, number, files, before);
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "删除供应商 " << s(number); }
};

// A member level added in the level window (a copy of the first level's rights
// under a new name), or the level of row `which` deleted: refused while a
// customer holds it, nothing written.
struct ChangeLevels : Command {
  bool add = true;
  int which = 0;
  QString name;
  explicit ChangeLevels(const Model& m) {
    add = m.level_names.size() <= 1 || *rc::gen::arbitrary<bool>();
    // A deletion goes for the last level (the one added last) as often as for any.
    const int count = static_cast<int>(m.level_names.size());
    which = *rc::gen::weightedOneOf<int>({{1, any_in(0, count)}, {1, rc::gen::just(count - 1)}});
    name = QStringLiteral("新级别") + QString::number(*any_in(1, 1000));
  }
  int holders(const Model& m) const {
    int n = 0;
    for (const QString& level : m.customer_level) n += level == m.level_names[which] ? 1 : 0;
    return n;
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(which < m.level_names.size());
    if (add) RC_PRE(!m.level_names.contains(name));
    else RC_PRE(m.level_names.size() > 1);
  }
  void apply(Model& m) const override {
    if (add) m.level_names << name;
    else if (holders(m) == 0) m.level_names.removeAt(which);
  }
  void run(const Model& m, Shop& shop) const override {
    const QString table = shop.path("khk/khjb.edb");
    const partners::LevelsLoad load = partners::load_levels(table, shop.password);
    RC_ASSERT(load.ok);
    QList<partners::LevelRow> rows = load.rows;
    QStringList loaded_names;
    for (const partners::LevelRow& r : rows) loaded_names << r.value(partners::kLevelNameColumn);
    RC_ASSERT(loaded_names == m.level_names);
    if (add) {
      partners::LevelRow row = rows[which];
      row[partners::kLevelNameColumn] = name;
      rows << row;
      loaded_names << QString();
    } else {
      rows.removeAt(which);
      loaded_names.removeAt(which);
    }
    const QStringList files = {table, shop.cards.customer_table};
    const QStringList before = snapshot(files);
    const partners::SaveResult out =
        partners::save_levels(table, shop.cards.customer_table, shop.password, rows, nullptr, loaded_names);
    RC_LOG() << "levels: " << s(out.error) << "\n";
    if (!add && holders(m) > 0) {
      RC_ASSERT_FALSE(out.ok);
      RC_ASSERT(out.error == partners::level_held_message(m.level_names[which], holders(m)));
      RC_ASSERT(snapshot(files) == before);
    } else {
      RC_ASSERT(out.ok);
    }
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override {
    if (add) os << "新增级别 " << s(name);
    else os << "删除级别 " << which;
  }
};

// A sales area renamed (its customers follow) or deleted in the area window:
// refused while customers name it, nothing written.
struct ChangeArea : Command {
  bool rename = true;
  int which = 0;
  QString name;
  explicit ChangeArea(const Model& m) {
    RC_PRE(!m.areas.isEmpty());
    rename = *rc::gen::arbitrary<bool>();
    which = *any_in(0, static_cast<int>(m.areas.size()));
    name = QStringLiteral("片区") + QString::number(*any_in(1, 1000));
  }
  int holders(const Model& m) const {
    int n = 0;
    for (const QString& area : m.customer_area) n += area == m.areas[which].second ? 1 : 0;
    return n;
  }
  void checkPreconditions(const Model& m) const override {
    RC_PRE(which < m.areas.size());
    RC_PRE(std::none_of(m.areas.begin(), m.areas.end(), [&](const auto& a) { return a.second == name; }));
  }
  void apply(Model& m) const override {
    const QString old = m.areas[which].second;
    if (rename) {
      for (QString& area : m.customer_area) {
        if (area == old) area = name;
      }
      m.areas[which].second = name;
    } else if (holders(m) == 0) {
      m.areas.removeAt(which);
    }
  }
  void run(const Model& m, Shop& shop) const override {
    const partners::SalesAreaTables tables{shop.path("khk/fqsz.edb"), shop.cards.customer_table,
                                           shop.path("tck/tcb.edb"), shop.password};
    const QStringList files = {tables.area_table, tables.customer_table, tables.rate_table};
    const QStringList before = snapshot(files);
    const partners::SalesArea selected{m.areas[which].first, m.areas[which].second};
    const partners::SaveResult out =
        rename ? partners::rename_area(tables, selected, name) : partners::delete_area(tables, selected);
    RC_LOG() << "area: " << s(out.error) << "\n";
    if (!rename && holders(m) > 0) {
      RC_ASSERT_FALSE(out.ok);
      RC_ASSERT(out.error == partners::area_held_message(selected.name, holders(m)));
      RC_ASSERT(snapshot(files) == before);
    } else {
      RC_ASSERT(out.ok);
    }
    Model next = m;
    apply(next);
    for (auto c = next.customer_area.cbegin(); c != next.customer_area.cend(); ++c) {
      const QString stored = tessaro_test::sqlite_rows(tables.customer_table,
                                                       "SELECT 所属区域 FROM data WHERE 单位编号 = " + c.key())
                                 .value(0);
      RC_ASSERT(stored == c.value());
    }
    check_all(shop, next);
  }
  void show(std::ostream& os) const override {
    if (rename) os << "区域改名 " << which << " → " << s(name);
    else os << "删除区域 " << which;
  }
};

// A bank account (a three-column detail of 银行存款) deleted on the subjects page:
// refused, nothing written, while a voucher line or a carried figure names it.
struct DeleteBankAccount : Command {
  QString name;
  explicit DeleteBankAccount(const Model& m) {
    QStringList targets = m.bank_names + m.spare_banks.keys();
    name = targets[*any_in(0, static_cast<int>(targets.size()))];
  }
  bool held(const Model& m) const {
    const qsizetype at = m.bank_names.indexOf(name);
    return at >= 0 ? m.bank_held[at] : m.spare_banks.value(name);
  }
  void checkPreconditions(const Model& m) const override {
    const qsizetype at = m.bank_names.indexOf(name);
    RC_PRE(at >= 0 || m.spare_banks.contains(name));
    // The operations book to at least one account.
    if (at >= 0 && !held(m)) RC_PRE(m.bank_names.size() > 1);
  }
  void apply(Model& m) const override {
    if (held(m)) return;
    const qsizetype at = m.bank_names.indexOf(name);
    if (at < 0) {
      m.spare_banks.remove(name);
      return;
    }
    m.bank_names.removeAt(at);
    m.bank_balances.removeAt(at);
    m.bank_held.removeAt(at);
  }
  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    accounting::SettingsRights rights;
    rights.may_change_settings = 1;
    rights.mode_flag = 1;
    const QStringList files = {shop.books.three_column_details(), shop.books.voucher_table()};
    const QStringList before = snapshot(files);
    const accounting::DetailOutcome out =
        accounting::delete_three_column_detail(rights, {kBank, name, QString(), QStringLiteral("真")});
    RC_LOG() << "delete: " << (out.notice ? s(out.notice->text) : std::string()) << "\n";
    if (held(m)) {
      RC_ASSERT_FALSE(out.done);
      RC_ASSERT(out.notice.has_value());
      RC_ASSERT(snapshot(files) == before);
    } else {
      RC_ASSERT(out.done);
    }
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "删除银行账户 " << s(name); }
};

// The warehouse module's state as its hub sets it for the list window.
void open_warehouse_module(const Shop& shop) {
  goods::set_warehouse_session(shop.session);
}

// A warehouse added in the warehouse list (the goods table rebuilt with its
// fields), or one deleted: refused, nothing written, for the default warehouse
// and one holding stock.
struct ChangeWarehouses : Command {
  bool add = true;
  QString code;
  explicit ChangeWarehouses(const Model& m) {
    add = *rc::gen::weightedElement<int>({{2, 1}, {3, 0}}) == 1;
    if (add) {
      code = QString::number(403 + m.warehouse_serial);
      return;
    }
    QStringList targets = QStringList{kWarehouses[0]} + m.added_warehouses.keys();
    if (holds_stock(m, kWarehouses[1])) targets << kWarehouses[1];
    code = targets[*any_in(0, static_cast<int>(targets.size()))];
  }
  static bool holds_stock(const Model& m, const QString& code) {
    for (auto c = m.stock.cbegin(); c != m.stock.cend(); ++c) {
      if (c.key().section('|', 1, 1) == code && !same_money(c.value(), 0)) return true;
    }
    return false;
  }
  QString name() const { return QStringLiteral("分仓") + code; }
  bool refused() const { return !add && (code == kWarehouses[0] || code == kWarehouses[1]); }
  void checkPreconditions(const Model& m) const override {
    if (add) {
      RC_PRE(!m.added_warehouses.contains(code) && code.toInt() >= 403 + m.warehouse_serial && code.toInt() < 499);
    } else if (code == kWarehouses[1]) {
      RC_PRE(holds_stock(m, code));
    } else if (code != kWarehouses[0]) {
      RC_PRE(m.added_warehouses.contains(code));
    }
  }
  void apply(Model& m) const override {
    if (add) {
      m.added_warehouses[code] = name();
      m.warehouse_serial = code.toInt() - 403 + 1;
    } else if (!refused()) {
      m.added_warehouses.remove(code);
    }
  }
  void run(const Model& m, Shop& shop) const override {
    open_warehouse_module(shop);
    const QStringList files = {shop.path("spk/cksz.edb"), shop.path("spk/spkc.edb")};
    const QStringList before = snapshot(files);
    QString said;
    bool done = false;
    if (add) {
      done = goods::add_warehouse_with_goods_fields(code, name(), QStringLiteral("张敏"), &said);
    } else {
      const goods::WarehouseDeletion out = goods::delete_unused_warehouse(code);
      done = out.done;
      said = out.refusal.text;
    }
    goods::release_warehouse_tables();
    RC_LOG() << "warehouse: " << s(said) << "\n";
    RC_ASSERT(done == !refused());
    if (refused()) RC_ASSERT(snapshot(files) == before);
    QStringList expected = kWarehouses;
    Model next = m;
    apply(next);
    expected << next.added_warehouses.keys();
    QStringList stored = tessaro_test::sqlite_rows(files[0], "SELECT CAST(编号 AS INT) FROM data");
    stored.sort();
    expected.sort();
    RC_ASSERT(stored == expected);
    const QStringList fields = tessaro_test::sqlite_rows(files[1], "SELECT name FROM fields");
    for (const QString& c : next.added_warehouses.keys()) RC_ASSERT(fields.contains("K" + c + "数量"));
    if (!add && !refused()) RC_ASSERT_FALSE(fields.contains("K" + code + "数量"));
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << (add ? "新增仓库 " : "删除仓库 ") << s(code); }
};

// The shop's own subject renamed on the subjects page: its details, lines and
// carried figures follow; the statements' formulas are written again with the
// new name, as its user would.
struct RenameSubject : Command {
  QString name;
  explicit RenameSubject(const Model&) { name = QStringLiteral("销售费用") + QString::number(*any_in(1, 1000)); }
  void checkPreconditions(const Model& m) const override { RC_PRE(m.selling != name); }
  void apply(Model& m) const override { m.selling = name; }
  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    accounting::SettingsRights rights;
    rights.may_change_settings = 1;
    rights.mode_flag = 1;
    const bool asset = m.selling_direction == QStringLiteral("真");
    const accounting::SubjectOutcome out = accounting::change_first_level_subject(
        rights, m.selling, {name, QStringLiteral("xsfy"), asset, !asset});
    RC_LOG() << "rename: " << (out.notice ? s(out.notice->text) : std::string()) << "\n";
    RC_ASSERT(out.done);
    const QString template_file = shop.path("hsk/bbbj.ini");
    for (const QString& key : {accounting::kLeftFormulasKey, accounting::kRightFormulasKey}) {
      QString formulas = platform::settings::ini_read(template_file, QStringLiteral("zcfzb"), key);
      if (!formulas.contains(m.selling + "y")) continue;
      formulas.replace(m.selling + "y", name + "y");
      RC_ASSERT(platform::settings::ini_write(template_file, QStringLiteral("zcfzb"), key, formulas));
    }
    RC_ASSERT(tessaro_test::sqlite_rows(shop.books.voucher_table(),
                                        "SELECT 1 FROM data WHERE 核算科目 = '" + m.selling + "' OR 总账科目 = '" +
                                            m.selling + "'")
                  .isEmpty());
    Model next = m;
    apply(next);
    check_all(shop, next);
  }
  void show(std::ostream& os) const override { os << "科目改名 营业费用 → " << s(name); }
};

// A customer order saved and left waiting (executed with a deposit or not), then
// deleted from the document window: its records go, a deposit the statement booked
// comes back by a "(删单)" entry in the same change, and nothing of the books, the
// stock or the accounts moves.
struct DeleteOrder : Command {
  int partner = 0;
  int64_t deposit = 0;
  bool executed = false;
  explicit DeleteOrder(const Model&) {
    partner = *any_in(0, 100);
    deposit = *any_in<int64_t>(1, 100000);
    executed = *rc::gen::arbitrary<bool>();
  }
  void apply(Model&) const override {}
  void run(const Model& m, Shop& shop) const override {
    using namespace documents;
    DocumentsState& ds = documents::documents;
    ds.reset();
    set_document_context(ds, shop.session, {core::DocumentFamily::kSales, true});
    Notices notices;
    RC_ASSERT(open_document_state(ds, kToday, &notices));
    ds.form.header[0][5] = kToday.toString(QStringLiteral("yyyy-MM-dd"));
    set_year_table_paths(ds);
    ds.form.type_position = family_types(ds).indexOf(3);
    apply_document_type(ds);
    RC_ASSERT(ds.document_type == 3);
    const QString name = m.customer_names.value(kCustomerNumbers[partner % kCustomerNumbers.size()]);
    int row = 0;
    for (int i = 0; i < ds.customer_rows.size(); ++i) {
      if (ds.customer_rows[i].value(0) == name) row = i + 1;
    }
    RC_ASSERT(row > 0);
    show_partner_details(ds, row);
    ds.form.header[1][1] = name;
    ds.form.header[1][5] = kToday.addDays(30).toString(QStringLiteral("yyyy-MM-dd"));
    ds.form.bottom[1][5] = kClerk;
    ds.form.deposit_box = money(deposit);
    RC_ASSERT(make_document_number(ds));
    const QString number = ds.form.header[0][3];
    RC_ASSERT(append_retained_document(ds, number));
    ds.form.editing_number = number;
    ds.retained_loaded = true;
    if (executed) RC_ASSERT(append_deposit_entry(ds, capture_deposit_entry(ds)));
    const QStringList books = {shop.books.voucher_table(), shop.path("spk/spkc.edb"), shop.cards.customer_table};
    const QStringList before = snapshot(books);
    RC_ASSERT(delete_retained_document(ds, number));
    platform::db::close_all_tables();
    RC_ASSERT_FALSE(retained_number_exists(ds, number));
    double left = 0;
    for (const QString& amount : tessaro_test::sqlite_rows(
             shop.path("dzk/spdzd.edb"), "SELECT 现收金额 FROM data WHERE 单据编号 = '" + number + "'"))
      left += amount.toDouble();
    RC_ASSERT(same_money(left, 0));
    RC_ASSERT(snapshot(books) == before);
    check_all(shop, m);
  }
  void show(std::ostream& os) const override {
    os << "删除订单 " << s(kCustomerNumbers[partner % kCustomerNumbers.size()]) << "，定金 " << s(money(deposit))
       << (executed ? "（已执行）" : "");
  }
};

// ---- one case ----------------------------------------------------------------

// A program directory with the sample data and the detail subjects the first
// run makes.
Model sample_model(const Shop& shop) {
  Model m;
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.path("spk/spkc.edb"), "SELECT 商品编号, 商品名称, replace(扩展方式, '|', '/'), 合计数量, K401数量, K402数量 FROM data")) {
    QStringList f = row.split('|');
    f[2].replace('/', '|');
    if (!goods::parse_extension_flags(f[2]).quantity_matrix) continue;
    const core::MatrixText total = core::MatrixText::parse(f[3]);
    SampleGoods g{f[0], f[1], f[2], total.colour_names(), total.size_names()};
    if (g.colours.isEmpty() || g.sizes.isEmpty()) continue;
    for (int w = 0; w < kWarehouses.size(); ++w) {
      const core::MatrixText matrix = core::MatrixText::parse(f[4 + w]);
      for (const QString& colour : g.colours) {
        for (const QString& size : g.sizes)
          m.stock[stock_key(g.number, kWarehouses[w], colour, size)] =
              matrix.number(matrix.colour_row(colour), matrix.size_column(size));
      }
    }
    m.goods << g;
  }
  // A level collects points when it may and its points period has not ended.
  QStringList collecting_levels;
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("khk/khjb.edb"),
                                                      "SELECT 级别名称, 可否积分, 积分结束日期 FROM data")) {
    const QStringList f = row.split('|');
    if (f[1] == QStringLiteral("可") && QDate::fromString(f[2].left(10), Qt::ISODate) > kToday)
      collecting_levels << f[0];
  }
  const QStringList rule = tessaro_test::sqlite_rows(shop.path("khk/jfsz.edb"), "SELECT * FROM data");
  if (!rule.isEmpty()) {
    const QStringList f = rule[0].split('|');
    m.rule = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()};
  }
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.cards.customer_table, "SELECT 单位编号, 储值卡号, 储值金额, 单位名称, 级别, 累计积分 FROM data")) {
    const QStringList f = row.split('|');
    if (!f[1].isEmpty()) m.card_balances[f[0]] = f[2].toDouble();
    if (kCustomerNumbers.contains(f[0])) m.customer_names[f[0]] = f[3];
    m.points[f[0]] = f[5].toDouble();
    if (collecting_levels.contains(f[4])) m.collecting << f[0];
  }
  for (int a = 0; a < m.bank_names.size(); ++a) m.bank_balances[a] = bank_books_balance(shop, m.bank_names[a]);
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("khk/khjb.edb"), "SELECT 级别名称 FROM data"))
    m.level_names << row;

  // What the deletions find: customers and suppliers the other operations use are
  // deleted only when the books held them from the start (and so hold them for
  // good); the others whenever the books do not hold them.
  QSet<QString> used(kCustomerNumbers.begin(), kCustomerNumbers.end());
  for (const QString& c : kCustomers) used << c;
  const QStringList customer_subjects = {QStringLiteral("应收账款"), QStringLiteral("储值金")};
  for (const QString& row : tessaro_test::sqlite_rows(shop.cards.customer_table,
                                                      "SELECT 单位编号, 单位名称, 级别, 所属区域 FROM data")) {
    const QStringList f = row.split('|');
    m.customer_level[f[0]] = f[2];
    m.customer_area[f[0]] = f[3];
    if (books_hold_partner(shop, customer_subjects, f[1])) m.held_customers << f[0];
    else if (!used.contains(f[0])) m.spare_customers[f[0]] = f[1];
  }
  for (const QString& row :
       tessaro_test::sqlite_rows(shop.path("gyk/gysz.edb"), "SELECT 单位编号, 单位名称 FROM data")) {
    const QStringList f = row.split('|');
    if (books_hold_partner(shop, {QStringLiteral("应付账款")}, f[1])) m.held_suppliers << f[0];
    else if (!m.supplier_names.contains(f[1])) m.spare_suppliers[f[0]] = f[1];
  }
  for (const QString& row :
       tessaro_test::sqlite_rows(shop.path("khk/fqsz.edb"), "SELECT CAST(区域编号 AS INT), 区域名称 FROM data")) {
    const QStringList f = row.split('|');
    m.areas.append({f[0], f[1]});
  }
  for (int a = 0; a < m.bank_names.size(); ++a) m.bank_held[a] = books_hold_detail(shop, kBank, m.bank_names[a]);
  for (const QString& row : tessaro_test::sqlite_rows(
           shop.books.three_column_details(), "SELECT 明细科目 FROM data WHERE 总账科目 = '" + kBank + "'")) {
    if (!m.bank_names.contains(row)) m.spare_banks[row] = books_hold_detail(shop, kBank, row);
  }
  return m;
}

// How many cases: TESSARO_PROPERTY_CASES when set, else a number CI can afford. A
// case takes one to three seconds; the counts stand above the cases the property
// needed to find each of the faults it was checked against (docs/architecture.md,
// "Tests").
int case_count(int ci_cases) {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TESSARO_PROPERTY_CASES", &ok);
  return ok && n > 0 ? n : ci_cases;
}

// Runs the sequences drawn from `Operations` and says how many cases ran and the
// seed that runs them again (RC_PARAMS="seed=<seed>").
template <typename... Operations>
void run_engine_property(const char* id, int ci_cases) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  params.maxSuccess = case_count(ci_cases);
  params.maxSize = 30;  // steps per sequence grow up to this
  int cases = 0;
  rc::detail::TestMetadata metadata;
  metadata.id = id;
  metadata.description = metadata.id;
  const auto result = rc::detail::checkTestable(
      [&cases] {
        ++cases;
        ShopDir dir;
        if (!dir.ok) RC_FAIL(dir.why.toStdString());
        const Model initial = sample_model(dir.shop);
        check_all(dir.shop, initial);
        rc::state::check(initial, dir.shop, rc::state::gen::execOneOfWithArgs<Operations...>());
      },
      metadata, params);
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  std::cout << id << ": " << cases << " cases run (" << params.maxSuccess << " asked), seed " << params.seed;
  if (result.template is<rc::detail::FailureResult>())
    std::cout << ", failed at case " << result.template get<rc::detail::FailureResult>().numSuccess + 1
              << " (the others shrinking it)";
  std::cout << "\n";
  EXPECT_TRUE(result.template is<rc::detail::SuccessResult>()) << out.str();
}

TEST(EngineProperty, BooksStockAndAccountsHoldUnderAnySequenceOfOperations) {
  run_engine_property<ManualVoucher, CarryForward, TopUp, OpenCard, SaveWages, GoodsDocument, GoodsDocument,
                      GoodsDocument, RenameCustomer, FinanceDocument, RenameSupplier, RenameLevel, RenameBankAccount,
                      RenameWarehouse, Handover, CleanDocuments, AddCustomer, DeleteCustomer, AddSupplier,
                      DeleteSupplier, ChangeLevels, ChangeArea, DeleteBankAccount, ChangeWarehouses, RenameSubject,
                      DeleteOrder>("EngineProperty/BooksStockAndAccountsHoldUnderAnySequenceOfOperations", 70);
}

// Where faults were found: the renames and deletes of what the books, the cards and
// the documents name, and vouchers whose groups are changed before the save. Each
// drawn several times as often, between the postings that give them something to
// name.
TEST(EngineProperty, BooksHoldUnderRenamesDeletesAndChangedVouchers) {
  run_engine_property<ManualVoucher, ManualVoucher, ManualVoucher, GoodsDocument, FinanceDocument, SaveWages,
                      CarryForward, OpenCard, TopUp, DeleteOrder, RenameCustomer, RenameCustomer, RenameSupplier,
                      RenameSupplier, RenameLevel, RenameBankAccount, RenameBankAccount, RenameWarehouse,
                      RenameWarehouse, RenameSubject, RenameSubject, AddCustomer, DeleteCustomer, DeleteCustomer,
                      AddSupplier, DeleteSupplier, DeleteSupplier, ChangeLevels, ChangeArea, DeleteBankAccount,
                      DeleteBankAccount, ChangeWarehouses, ChangeWarehouses, CleanDocuments>(
      "EngineProperty/BooksHoldUnderRenamesDeletesAndChangedVouchers", 40);
}

}  // namespace
