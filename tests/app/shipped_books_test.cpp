// The shipped data set as a new installation has it (the first run on 10 March
// 2026: balances in December 2025, the sample vouchers in March 2026), driven
// through the engines a shop's month of books uses: every kind of posting the
// program makes lands on subjects and details of the shipped chart, the detail
// level adds up to the first, every finance document type can be made out and
// saved, and the statements of the shipped template balance and agree with the
// books by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "accounting/books/carry_forward.h"
#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/books/voucher_table.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "accounting/reports/partner_details.h"
#include "accounting/reports/statements.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/opening_balances.h"
#include "app/first_run.h"
#include "core/main_state.h"
#include "documents/posting/goods_vouchers.h"
#include "partners/stored_value_cards.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_structures.h"
#include "wages_crash/sheet_file.h"

namespace {

using platform::db::Table;

const QDate kToday(2026, 3, 10);

class ShippedBooksTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(kToday, QTime(9, 30)));
    main_.password_material = platform::settings::password_material();
    main_.settings_base_name = "vmd";
    main_.set_data_paths();
    ASSERT_TRUE(app::first_run_setup(main_));
    ASSERT_FALSE(app::is_new_installation());
    password_ = main_.table_password();
    ASSERT_TRUE(QDir(dir_).mkpath("lsk/books_test"));

    book_.session.table_password = password_;
    book_.session.books_folder = path("hsk");
    book_.session.customer_folder = path("khk");
    book_.session.supplier_folder = path("gyk");
    book_.session.finance_documents_folder = path("cwk");
    book_.session.goods_folder = path("spk");
    book_.session.staff_folder = path("rsk");
    book_.session.settings_name = u("vmd");
    book_.session.settings_password = platform::settings::settings_password();
    book_.session.operator_name = u("yyy");
    book_.session.company_name = u("澜禾服饰");
    book_.run_dir = dir_;
    accounting::state.reset();
    accounting::set_accounting_session(book_.session);
  }
  void TearDown() override {
    platform::db::close_all_tables();
    platform::text::set_clock_for_tests(QDateTime());
    ProgramDirTest::TearDown();
  }

  QString pz() const { return path("hsk/pz.edb"); }

  documents::VoucherDocument document(double amount, double cost) const {
    documents::VoucherDocument d;
    d.date = kToday;
    d.document_number = u("LS260310t1");
    d.warehouse = u("主仓库");
    d.comment = u("测试");
    d.document_amount = amount;
    d.stock_cost = cost;
    d.operator_name = u("yyy");
    return d;
  }

  // A finance document of `type` for the first entry of its shipped list (or
  // `name`), made out and saved.
  void save_finance_document(int type, const QString& amount, const QString& name = {}) {
    accounting::FinanceDraft d;
    d.date = QDateTime(kToday, QTime(10, 0));
    d.maker = u("yyy");
    ASSERT_TRUE(accounting::choose_finance_type(d, type).isEmpty());
    const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book_);
    EXPECT_EQ(accounting::empty_list_reason(book_, lists, type), QString()) << d.type_name().toStdString();
    const QStringList names = accounting::counterpart_names(book_, lists, type);
    const qsizetype row = name.isEmpty() ? names.indexOf(QRegularExpression(".+")) : names.indexOf(name);
    ASSERT_GE(row, 0) << d.type_name().toStdString() << ": nothing to choose";
    accounting::choose_counterpart(d, lists, static_cast<int>(row));
    d.counterpart_name = names[row];
    d.amount = amount;
    const accounting::FinanceType* t = accounting::finance_type(type);
    if (t->funds_panel) {
      d.funds_account = accounting::kBankAccount;
      d.bank_account = accounting::bank_accounts(book_).value(0);
    }
    if (type == accounting::kFinanceSettlement) {
      d.funds_balance = accounting::kBalanceReturned;
      d.expense_amount = u("300");
      d.expense_subject = accounting::expense_subjects(book_).value(0);
    }
    const accounting::FinanceMessages made = accounting::make_out_finance_document(d, book_, true);
    ASSERT_TRUE(made.isEmpty()) << d.type_name().toStdString() << ": " << made[0].text.toStdString();
    const accounting::FinancePostOutcome out = accounting::post_finance_document(d, book_);
    ASSERT_TRUE(out.saved) << d.type_name().toStdString() << ": "
                           << (out.messages.isEmpty() ? "" : out.messages[0].text.toStdString());
  }

  // A manual voucher through the voucher editor: each line "kind|总账科目|核算科目|明细科目|借|贷|方向".
  void save_manual_voucher(const QStringList& lines) {
    accounting::VoucherEditorState s;
    accounting::open_voucher_editor(s, accounting::voucher_files(path("hsk"), password_), u("李会计"), kToday);
    ASSERT_TRUE(accounting::new_voucher(s, kToday).isEmpty());
    s.header.year = s.accounting_year;
    s.header.month = QString::number(s.month);
    s.header.day = QString::number(kToday.day());
    for (int i = 0; i < lines.size(); ++i) {
      const QStringList f = lines[i].split('|');
      accounting::VoucherEntryLine l;
      l[accounting::kColKind] = f[0];
      l[accounting::kColLedger] = f[1];
      l[accounting::kColAccount] = f[2];
      l[accounting::kColDetail] = f[3];
      l[accounting::kColDebit] = f[4];
      l[accounting::kColCredit] = f[5];
      l[accounting::kColDirection] = f[6];
      l[accounting::kColLineNo] = QString::number(i + 1);
      l[accounting::kColSummary] = u("手工凭证");
      l[accounting::kColSystemMade] = f[1].isEmpty() ? u("真") : u("假");
      s.lines.push_back(l);
    }
    const accounting::SaveOutcome out = accounting::save_voucher(s);
    QStringList said;
    for (const accounting::VoucherMessage& m : out.messages) said << m.text;
    ASSERT_TRUE(out.saved) << said.join('\n').toStdString();
  }

  void carry_forward() {
    const accounting::CarryForwardOutcome out =
        accounting::carry_forward_balances(accounting::voucher_files(path("hsk"), password_), {2026, 3});
    ASSERT_TRUE(out.done) << out.message.toStdString();
  }

  // (first-level subject, detail) of every voucher line; a detail line (总账科目
  // empty) names its subject in 核算科目.
  QStringList voucher_keys() const {
    return tessaro_test::sqlite_rows(pz(), "SELECT CASE WHEN 总账科目 = '' THEN 核算科目 ELSE 总账科目 END, 明细科目 "
                                           "FROM data ORDER BY rowid");
  }

  core::MainState main_;
  QString password_;
  accounting::FinanceBook book_;
};

// Every subject and every detail each kind of posting books is one of the shipped
// chart's, and after the carry-forward each first-level balance equals the sum of
// its details: a line without a detail on a subject that has details, or a detail
// the chart does not hold, would leave the two levels (and every detail report)
// apart.
TEST_F(ShippedBooksTest, EveryPostingKindBooksTheChartsSubjectsAndTheLevelsAddUp) {
  const QString vouchers = pz();
  using documents::PaymentSplit;
  documents::VoucherDocument sale = document(1000, 620);
  sale.partner = u("王丽华");
  sale.payment = PaymentSplit{1000, 500, 200, 100, 150, 50, u("提示"), 0};
  documents::VoucherDocument purchase = document(800, 0);
  purchase.partner = u("其他供应商");
  purchase.payment = PaymentSplit{800, 300, 0, 0, 480, 20, u("提示"), 0};
  documents::VoucherDocument transfer = document(300, 0);
  transfer.partner = u("南门店仓库");
  documents::VoucherDocument surplus = document(40, 0);
  surplus.partner = u("主仓库");
  ASSERT_TRUE(documents::post_sale_vouchers(vouchers, password_, sale).ok);
  ASSERT_TRUE(documents::post_customer_return_vouchers(vouchers, password_, sale).ok);
  ASSERT_TRUE(documents::post_purchase_vouchers(vouchers, password_, purchase).ok);
  ASSERT_TRUE(documents::post_purchase_return_vouchers(vouchers, password_, purchase).ok);
  ASSERT_TRUE(documents::post_transfer_vouchers(vouchers, password_, transfer).ok);
  ASSERT_TRUE(documents::post_loss_vouchers(vouchers, password_, document(60, 0)).ok);
  ASSERT_TRUE(documents::post_surplus_vouchers(vouchers, password_, surplus).ok);

  // A card opened for a customer without one, and a top-up of a shipped card.
  const partners::CardTables cards{path("khk/khsz.edb"), path("spk"), vouchers, password_, path("hsk/slkm.edb")};
  const partners::CardClerk clerk{u("yyy"), u("澜禾服饰")};
  const partners::CardOutcome opened =
      partners::open_card(cards, {u("800006"), u("VIP0009"), u("周晓敏"), u("1234"), u("80")}, clerk, kToday);
  ASSERT_TRUE(opened.ok) << (opened.messages.isEmpty() ? "" : opened.messages[0].text.toStdString());
  ASSERT_TRUE(partners::top_up_card(cards, {u("800002"), u("VIP0001"), u("王丽华"), {}, {}}, u("100"), clerk, kToday).ok);

  for (int type : {accounting::kFinanceReceipt, accounting::kFinanceOtherIncome, accounting::kFinanceWithdrawal,
                   accounting::kFinancePayment, accounting::kFinanceStaffLoan, accounting::kFinanceExpense,
                   accounting::kFinanceDeposit, accounting::kFinanceSettlement})
    save_finance_document(type, u("200"));

  const wages::WageFiles wage_files = wages::wage_files(path("gzk"), path("hsk"), path("rsk"), password_);
  const QList<wages::WageStructure> structures = wages::list_wage_structures(wage_files);
  ASSERT_FALSE(structures.isEmpty());
  const QStringList members = wages::structure_members(wage_files, structures[0].name);
  wages::WageSheet sheet =
      wages::build_sheet_layout(wages::structure_items(wage_files, structures[0].name), members);
  for (int m = 0; m < members.size(); ++m) sheet.set_text(2 + m, 1, u("3000"));
  const wages::WageOutcome wages_saved = wages::save_wage_month(
      wage_files, {structures[0], u("2026"), u("3"), u("李会计")}, sheet, wages_test::write_sheet_file, kToday);
  ASSERT_TRUE(wages_saved.done) << wages_saved.message.toStdString();

  // Every line's subject is in zzkm, every detail in slkm or dlkm under it.
  QSet<QString> first_level;
  for (const QString& row : tessaro_test::sqlite_rows(path("hsk/zzkm.edb"), "SELECT 总账科目 FROM data"))
    first_level.insert(row);
  QSet<QString> details;
  for (const char* table : {"hsk/slkm.edb", "hsk/dlkm.edb"}) {
    for (const QString& row : tessaro_test::sqlite_rows(path(table), "SELECT 总账科目, 明细科目 FROM data"))
      details.insert(row);
  }
  const QStringList keys = voucher_keys();
  ASSERT_GT(keys.size(), 60);
  for (const QString& key : keys) {
    const QStringList parts = key.split('|');
    EXPECT_TRUE(first_level.contains(parts[0])) << "subject " << key.toStdString();
    if (!parts[1].isEmpty()) {
      EXPECT_TRUE(details.contains(key)) << "detail " << key.toStdString();
    }
  }
  // A subject with details never books a line without one (headers of manual
  // vouchers, 颜色 "真", carry their details' sums and count at the first level only).
  for (const QString& row : tessaro_test::sqlite_rows(
           vouchers, "SELECT DISTINCT 总账科目 FROM data WHERE 颜色 <> '真' AND 总账科目 <> '' AND 明细科目 = ''")) {
    bool has_details = false;
    for (const QString& d : details) has_details = has_details || d.startsWith(row + '|');
    EXPECT_FALSE(has_details) << row.toStdString() << " booked without a detail";
  }

  carry_forward();
  QHash<QString, double> detail_sums;
  for (const QString& row :
       tessaro_test::sqlite_rows(path("hsk/mxbb.edb"), "SELECT 总账科目, printf('%.2f', sum(余额)) FROM data "
                                                        "WHERE 年 = 2026 AND 月 = 3 GROUP BY 总账科目"))
    detail_sums.insert(row.section('|', 0, 0), row.section('|', 1).toDouble());
  ASSERT_TRUE(detail_sums.contains(u("存货")));
  ASSERT_TRUE(detail_sums.contains(u("储值金")));
  for (const QString& row : tessaro_test::sqlite_rows(path("hsk/bb.edb"), "SELECT 总账科目, printf('%.2f', 余额) "
                                                                           "FROM data WHERE 年 = 2026 AND 月 = 3")) {
    const QString subject = row.section('|', 0, 0);
    bool has_details = false;
    for (const QString& d : details) has_details = has_details || d.startsWith(subject + '|');
    if (!has_details && !detail_sums.contains(subject)) continue;
    EXPECT_NEAR(row.section('|', 1).toDouble(), detail_sums.value(subject), 0.005) << subject.toStdString();
  }
}

// Every finance document type works with the shipped chart and lists: 日常报销 and
// 借款报销 offer the multi-column details of 管理费用, the bank types the bank
// accounts of 银行存款.
TEST_F(ShippedBooksTest, EveryFinanceDocumentTypeIsMadeOutAndSaved) {
  const QList<int> types = {accounting::kFinanceReceipt,  accounting::kFinanceOtherIncome, accounting::kFinanceWithdrawal,
                            accounting::kFinancePayment,  accounting::kFinanceStaffLoan,   accounting::kFinanceExpense,
                            accounting::kFinanceDeposit,  accounting::kFinanceSettlement};
  for (int type : types) {
    SCOPED_TRACE(type);
    save_finance_document(type, u("120"));
  }
  EXPECT_EQ(tessaro_test::sqlite_rows(pz(), "SELECT count(DISTINCT 来源单号) FROM data WHERE 系统生成 AND 来源单号 <> ''"),
            QStringList{QString::number(types.size())});
}

// Every source document a shipped voucher names is one the sample holds among the
// posted sales and purchases: a number no document carries leads nowhere, and a
// new document could not take it.
TEST_F(ShippedBooksTest, EveryShippedVoucherNamesADocumentTheSampleHolds) {
  QSet<QString> documents;
  for (const char* folder : {"xsk", "cgk"}) {
    for (const QString& file : QDir(path(folder)).entryList({u("*spltt.edb")}, QDir::Files)) {
      for (const QString& number :
           tessaro_test::sqlite_rows(path(folder) + "/" + file, "SELECT 单据号 FROM data WHERE 单据号 <> ''"))
        documents.insert(number);
    }
  }
  for (const QString& number :
       tessaro_test::sqlite_rows(pz(), "SELECT DISTINCT 来源单号 FROM data WHERE 来源单号 <> ''"))
    EXPECT_TRUE(documents.contains(number)) << number.toStdString();
}

// A type whose list is empty says why as it opens, instead of "项目填列不完整" at 开单.
TEST_F(ShippedBooksTest, ATypeWithAnEmptyListSaysWhy) {
  {
    Table dlkm(path("hsk/dlkm.edb"), password_);
    ASSERT_TRUE(dlkm.remove(platform::db::eq(u("总账科目"), u("管理费用"))));
    Table slkm(path("hsk/slkm.edb"), password_);
    ASSERT_TRUE(slkm.remove(platform::db::eq(u("总账科目"), u("银行存款"))));
  }
  const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book_);
  for (int type : {accounting::kFinanceExpense, accounting::kFinanceSettlement})
    EXPECT_TRUE(accounting::empty_list_reason(book_, lists, type).contains(u("管理费用还没有多栏明细科目"))) << type;
  for (int type : {accounting::kFinanceWithdrawal, accounting::kFinanceDeposit})
    EXPECT_TRUE(accounting::empty_list_reason(book_, lists, type).contains(u("银行存款还没有明细科目"))) << type;
  EXPECT_EQ(accounting::empty_list_reason(book_, lists, accounting::kFinanceReceipt), QString());
}

double figure(const QString& text) { return platform::text::to_number(QString(text).remove(',')); }

// The balance of each first-level subject at the end of March 2026 by hand: the
// shipped December balance plus the year's lines, on the side of its fund type.
QHash<QString, double> balances_by_hand(const QString& bb, const QString& pz) {
  QHash<QString, double> balance;
  QHash<QString, QString> direction;
  for (const QString& row : tessaro_test::sqlite_rows(bb, "SELECT 总账科目, 余额, 方向 FROM data WHERE 年 = 2025 AND 月 = 12")) {
    const QStringList f = row.split('|');
    balance[f[0]] += f[1].toDouble();
    direction.insert(f[0], f[2]);
  }
  for (const QString& row : tessaro_test::sqlite_rows(
           pz, "SELECT 总账科目, sum(借方金额) - sum(贷方金额), min(方向) FROM data WHERE 年 = 2026 AND 月 <= 3 "
               "AND 总账科目 <> '' GROUP BY 总账科目")) {
    const QStringList f = row.split('|');
    const QString side = direction.value(f[0], f[2]);
    balance[f[0]] += side == u("真") ? f[1].toDouble() : -f[1].toDouble();
    direction.insert(f[0], side);
  }
  return balance;
}

// A month of a shop's books, March: opening balances entered at both levels, a
// sale, a finance document, a manual voucher, the carry-forward; then the balance
// sheet and the income statement of the shipped template, and the partner detail.
TEST_F(ShippedBooksTest, AMonthOfBooksGivesBalancedStatementsThatAgreeWithTheBooks) {
  // Opening balances: a new bank account's money, borrowed.
  const accounting::BalancePeriod opening{accounting::BalancePeriodKind::kLastYear, 2025, 12};
  EXPECT_TRUE(accounting::level_disagreements(opening).isEmpty()) << accounting::level_disagreement_notice(opening).toStdString();
  ASSERT_TRUE(accounting::write_first_level_balance(opening, accounting::BalanceSide::kAsset, u("银行存款"),
                                                    {657000, 596000, 61000}).done);
  ASSERT_TRUE(accounting::save_detail_balance(opening, u("银行存款"), u("农业银行"), u("真"), {5000, 0, 5000}).done);
  ASSERT_TRUE(accounting::write_first_level_balance(opening, accounting::BalanceSide::kLiability, u("短期借款"),
                                                    {0, 5000, 5000}).done);
  EXPECT_TRUE(accounting::level_disagreements(opening).isEmpty()) << accounting::level_disagreement_notice(opening).toStdString();

  // A sale: 1,000 of goods costing 620, 400 in cash and 600 on the customer's account.
  documents::VoucherDocument sale = document(1000, 620);
  sale.partner = u("杭州悦衣服饰有限公司");
  sale.payment = documents::PaymentSplit{1000, 400, 0, 0, 600, 0, u("提示"), 0};
  ASSERT_TRUE(documents::post_sale_vouchers(pz(), password_, sale).ok);
  // A finance document: the customer pays 500 into the bank.
  save_finance_document(accounting::kFinanceReceipt, u("500"), u("杭州悦衣服饰有限公司"));
  // A manual voucher: 200 of office costs paid from the bank.
  save_manual_voucher({u("真|管理费用|管理费用||200|0|真"), u("假||管理费用|办公费|200|0|真"),
                       u("真|银行存款|银行存款||0|200|真"), u("假||银行存款|工商银行|0|200|真")});
  carry_forward();

  accounting::StatementsState statements;
  QString error;
  ASSERT_TRUE(accounting::start_statements(
      &statements, {path("hsk"), password_}, &error)) << error.toStdString();

  // The balance sheet: both totals equal, and equal to the books by hand.
  statements.current = accounting::StatementKind::kBalanceSheet;
  accounting::lay_out_current_statement(&statements);
  accounting::ComputeOutcome out = accounting::compute_current_statement(&statements, u("2026"), u("3"));
  ASSERT_TRUE(out.computed) << out.message.toStdString();
  EXPECT_EQ(out.message, QString()) << "the shipped template names only the chart's subjects";
  const accounting::StatementSheet& balance = statements.page(accounting::StatementKind::kBalanceSheet).sheet;
  const int last = balance.row_count() - 1;
  const QHash<QString, double> hand = balances_by_hand(path("hsk/bb.edb"), pz());
  double assets = 0;
  for (const char* s : {"现金", "银行存款", "应收账款", "其他应收款", "存货", "待摊费用", "固定资产"}) assets += hand.value(u(s));
  assets -= hand.value(u("累计折旧"));
  double claims = 0;
  for (const char* s : {"短期借款", "应付账款", "储值金", "其他应付款", "应付工资", "应交税金", "实收资本", "本年利润", "利润分配",
                        "营业收入", "营业外收入"})
    claims += hand.value(u(s));
  for (const char* s : {"营业成本", "管理费用", "营业费用", "财务费用"}) claims -= hand.value(u(s));
  EXPECT_NEAR(assets, claims, 0.005);
  EXPECT_NEAR(figure(balance.text(last, 3)), assets, 0.005) << balance.text(last, 3).toStdString();
  EXPECT_NEAR(figure(balance.text(last, 8)), claims, 0.005) << balance.text(last, 8).toStdString();
  EXPECT_EQ(balance.text(last, 3), balance.text(last, 8));
  // The opening column balances too.
  EXPECT_EQ(balance.text(last, 2), balance.text(last, 7));
  EXPECT_EQ(balance.text(last, 2), u("187,760.00"));

  // The income statement: the month's revenue and cost of goods sold, with the
  // sample's sale of the month (3,560 at a cost of 2,140).
  statements.current = accounting::StatementKind::kIncome;
  accounting::lay_out_current_statement(&statements);
  out = accounting::compute_current_statement(&statements, u("2026"), u("3"));
  ASSERT_TRUE(out.computed) << out.message.toStdString();
  EXPECT_EQ(out.message, QString());
  const accounting::StatementSheet& income = statements.page(accounting::StatementKind::kIncome).sheet;
  for (int column : {2, 3}) {
    EXPECT_EQ(income.text(1, column), u("4,560.00")) << column;
    EXPECT_EQ(income.text(2, column), u("2,760.00")) << column;
    EXPECT_NEAR(figure(income.text(1, column)), hand.value(u("营业收入")), 0.005);
    EXPECT_NEAR(figure(income.text(2, column)), hand.value(u("营业成本")), 0.005);
  }

  // The partner detail of 应收账款 equals the detail ledger, detail by detail.
  const accounting::VoucherFiles files = accounting::voucher_files(path("hsk"), password_);
  const accounting::PartnerReport partners = accounting::build_partner_detail(files, {2026, 3}, u("应收账款"));
  ASSERT_EQ(partners.notice, accounting::ReportNotice::kNone) << partners.message.toStdString();
  const accounting::LedgerFiles ledger = accounting::ledger_files(path("hsk"), password_, u("明细账"));
  ASSERT_TRUE(accounting::prepare_ledger(ledger, &error)) << error.toStdString();
  int compared = 0;
  for (const accounting::PartnerRow& row : partners.rows) {
    if (row.total) continue;
    const std::optional<accounting::LedgerPage> page =
        accounting::build_detail_page(ledger, row.subject, row.detail, u("真"), {2026, 3}, &error);
    ASSERT_TRUE(page) << error.toStdString();
    EXPECT_NEAR(figure(row.balance), page->month_end_balance, 0.005) << row.detail.toStdString();
    ++compared;
  }
  EXPECT_GE(compared, 1);
  const auto customer = std::find_if(partners.rows.cbegin(), partners.rows.cend(), [](const accounting::PartnerRow& r) {
    return r.detail == u("杭州悦衣服饰有限公司");
  });
  ASSERT_NE(customer, partners.rows.cend());
  EXPECT_NEAR(figure(customer->balance), 3560 + 600 - 500, 0.005);
}

}  // namespace
