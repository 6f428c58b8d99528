// Random sequences of the shop's operations over the shipped sample data, each
// through the routine its window calls, against a small model. After every step
// the books and the stores must still agree with themselves and with the model:
// every voucher balances at the first level and over its details, a carried
// month's first-level balances are the sums of their details and both sides of
// the trial balance are equal, and every card holds the balance the model booked.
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
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

#include "accounting/books/allocation.h"
#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "core/shared/detail_subjects.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

namespace {

// The sample books keep the year 2008 with vouchers of August.
constexpr int kYear = 2008;
const QDate kToday(kYear, 8, 20);
const QString kClerk = QStringLiteral("管理员");
const QString kExpenses = QStringLiteral("管理费用");
const QString kBank = QStringLiteral("银行存款");
const QString kCash = QStringLiteral("现金");
const QStringList kBankAccounts = {QStringLiteral("工商银行"), QStringLiteral("建设银行")};
const QStringList kExpenseColumns = {QStringLiteral("房租"), QStringLiteral("水电费"), QStringLiteral("工资"),
                                     QStringLiteral("办公费"), QStringLiteral("折旧费")};
const QStringList kCustomers = {QStringLiteral("800002"), QStringLiteral("800003"), QStringLiteral("800004"),
                                QStringLiteral("800006")};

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

struct Shop {
  QString dir;
  QString password;
  accounting::VoucherFiles books;
  partners::CardTables cards;
  wages::WageFiles wages;
  QString path(const QString& relative) const { return dir + "/" + relative; }
};

// ---- the model ---------------------------------------------------------------

struct Model {
  QMap<QString, double> card_balances;  // by customer number; absent: no card
  QList<int> carried_months;
  int vouchers_saved = 0;
  int vouchers_refused = 0;
};

using Command = rc::state::Command<Model, Shop>;

// ---- what must hold after every step ------------------------------------------

struct Sides {
  double debit = 0;
  double credit = 0;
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
                                                      "SELECT 总账科目, 借方金额, 贷方金额 FROM data" + where)) {
    const QStringList f = row.split('|');
    first[f[0]].debit += f[1].toDouble();
    first[f[0]].credit += f[2].toDouble();
    total.debit += f[1].toDouble();
    total.credit += f[2].toDouble();
  }
  RC_ASSERT(same_money(total.debit, total.credit));
  QMap<QString, Sides> details;
  for (const QString& row : tessaro_test::sqlite_rows(shop.books.books_folder + "/mxbb.edb",
                                                      "SELECT 总账科目, 借方金额, 贷方金额 FROM data" + where)) {
    const QStringList f = row.split('|');
    details[f[0]].debit += f[1].toDouble();
    details[f[0]].credit += f[2].toDouble();
  }
  for (auto d = details.cbegin(); d != details.cend(); ++d) {
    const Sides f = first.value(d.key());
    if (!same_money(f.debit, d->debit) || !same_money(f.credit, d->credit)) {
      std::ostringstream out;
      out << "month " << month << " subject " << s(d.key()) << ": bb " << f.debit << " / " << f.credit
          << ", mxbb " << d->debit << " / " << d->credit;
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

void check_all(const Shop& shop, const Model& m) {
  platform::db::close_all_tables();
  check_vouchers(shop);
  for (int month : m.carried_months) check_carried_month(shop, month);
  check_cards(shop, m);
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
enum class GroupKind { kCashLine = 0, kBankDetails = 1, kExpensesAllocated = 2, kExpensesDetails = 3 };
const char* const kGroupNames[] = {"现金", "银行存款+明细", "管理费用分摊", "管理费用+明细"};

struct Group {
  GroupKind kind = GroupKind::kCashLine;
  std::vector<int64_t> parts;  // cents, one per detail line or allocation column
};

// What is done to the voucher before its save.
enum class Change { kNone = 0, kHeaderDeleted = 1, kHeaderResubjected = 2 };
const char* const kChangeNames[] = {"", "，总账行删除", "，总账行改科目"};

rc::Gen<Group> group_of(int64_t total) {
  return rc::gen::map(rc::gen::pair(any_in(0, 4), any_in(1, 4)),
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
    change = static_cast<Change>(*rc::gen::weightedElement<int>({{6, 0}, {1, 1}, {1, 2}}));
  }

  bool has_header() const {
    return (debit.kind == GroupKind::kBankDetails || debit.kind == GroupKind::kExpensesDetails) ||
           (credit.kind == GroupKind::kBankDetails || credit.kind == GroupKind::kExpensesDetails);
  }
  bool refused() const { return change != Change::kNone && has_header(); }

  void apply(Model& m) const override {
    if (refused())
      ++m.vouchers_refused;
    else
      ++m.vouchers_saved;
  }

  // Enters one group; the index of its first line (its header when it has details).
  static int enter_group(accounting::VoucherEditorState& st, const Group& g, bool is_debit, const Shop& shop) {
    const int column = is_debit ? accounting::kColDebit : accounting::kColCredit;
    const int top = accounting::insert_voucher_line(st);
    RC_ASSERT(top >= 0);
    switch (g.kind) {
      case GroupKind::kCashLine:
        RC_ASSERT(pick_first_level(st, top, kCash));
        accounting::enter_voucher_cell(st, top, column, money(g.parts[0]));
        break;
      case GroupKind::kBankDetails:
      case GroupKind::kExpensesDetails: {
        const bool bank = g.kind == GroupKind::kBankDetails;
        RC_ASSERT(pick_first_level(st, top, bank ? kBank : kExpenses));
        for (size_t i = 0; i < g.parts.size(); ++i) {
          const int line = accounting::insert_voucher_line(st);
          const QStringList& names = bank ? kBankAccounts : kExpenseColumns;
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
    const int debit_top = enter_group(st, debit, true, shop);
    const int credit_top = enter_group(st, credit, false, shop);
    const bool debit_header = debit.kind == GroupKind::kBankDetails || debit.kind == GroupKind::kExpensesDetails;
    const int header = debit_header ? debit_top : credit_top;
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
    const partners::CardOutcome out =
        partners::top_up_card(shop.cards, number, money(cents), {kClerk, QStringLiteral("样本店")}, kToday);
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
    opening.holder = QStringLiteral("持卡人");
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

// ---- one case ----------------------------------------------------------------

// A program directory with the sample data and the detail subjects the first
// run makes.
class ShopDir : public tessaro_test::ProgramDirTest {
 public:
  ShopDir() {
    SetUp();
    install_sample_data();
    shop.dir = dir_;
    shop.password = platform::settings::table_password();
    shop.books = accounting::voucher_files(shop.path("hsk"), shop.password);
    shop.cards = {shop.path("khk/khsz.edb"), shop.path("spk"), shop.books.voucher_table(), shop.password,
                  shop.books.three_column_details()};
    shop.wages = wages::wage_files(shop.path("gzk"), shop.path("hsk"), shop.path("rsk"), shop.password);
    // The first run makes the three-column details from cspz.ini's list.
    QStringList refused;
    QString error;
    ok = core::build_detail_subjects_from_ini(shop.books.three_column_details(), shop.path("cspz.ini"),
                                              shop.password, &refused, &error) &&
         refused.isEmpty();
  }
  ~ShopDir() override {
    platform::db::close_all_tables();
    TearDown();
  }
  void TestBody() override {}
  Shop shop;
  bool ok = true;
};

Model sample_model(const Shop& shop) {
  Model m;
  for (const QString& row : tessaro_test::sqlite_rows(shop.cards.customer_table,
                                                      "SELECT 单位编号, 储值卡号, 储值金额 FROM data")) {
    const QStringList f = row.split('|');
    if (!f[1].isEmpty()) m.card_balances[f[0]] = f[2].toDouble();
  }
  return m;
}

// How many cases: TESSARO_PROPERTY_CASES when set, else a number CI can afford.
constexpr int kCiCases = 30;
int case_count() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TESSARO_PROPERTY_CASES", &ok);
  return ok && n > 0 ? n : kCiCases;
}

TEST(EngineProperty, TheBooksAndCardsHoldUnderAnySequenceOfOperations) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  params.maxSuccess = case_count();
  params.maxSize = 30;  // steps per sequence grow up to this
  int cases = 0;
  rc::detail::TestMetadata metadata;
  metadata.id = "EngineProperty/TheBooksAndCardsHoldUnderAnySequenceOfOperations";
  metadata.description = metadata.id;
  const auto result = rc::detail::checkTestable(
      [&cases] {
        ++cases;
        ShopDir dir;
        RC_ASSERT(dir.ok);
        const Model initial = sample_model(dir.shop);
        check_all(dir.shop, initial);
        rc::state::check(initial, dir.shop,
                         rc::state::gen::execOneOfWithArgs<ManualVoucher, CarryForward, TopUp, OpenCard, SaveWages>());
      },
      metadata, params);
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  std::cout << "engine property: " << cases << " cases run (" << params.maxSuccess << " asked)\n";
  EXPECT_TRUE(result.template is<rc::detail::SuccessResult>()) << out.str();
}

}  // namespace
