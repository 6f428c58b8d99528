#include "documents/editor/document_editor.h"

#include <gtest/gtest.h>

#include <utility>

#include "document_test_support.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/line_commission.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;

class DocumentEditorTest : public documents_test::DocumentDataTest {};

TEST_F(DocumentEditorTest, SalesOpeningWithDefaultsStartsAWholesaleDocument) {
  const Notices notices = open(DocumentFamily::kSales);
  EXPECT_TRUE(notices.isEmpty());
  const DocumentsState& s = documents::documents;
  const DocumentForm& f = s.form;
  EXPECT_EQ(s.document_type, 2);
  EXPECT_EQ(f.type_position, 1);
  EXPECT_EQ(f.header[0][1], u("商品批发"));
  EXPECT_EQ(f.window_caption, u("商品批发单"));
  EXPECT_EQ(f.header[1][1], u("默认"));
  EXPECT_EQ(f.bottom[1][3], u("1"));
  EXPECT_EQ(f.bottom[1][5], u("管理员"));
  EXPECT_FALSE(s.retained_loaded);
  // The fixed warehouse of the sales family, its picker closed.
  EXPECT_TRUE(s.fixed_warehouse);
  EXPECT_EQ(f.header[2][1], u("主仓库"));
  EXPECT_EQ(s.warehouse_code, u("401"));
  EXPECT_FALSE(f.warehouse_button_enabled);
  // The greyed button says where the fixed warehouse is changed.
  EXPECT_EQ(f.warehouse_button_tip,
            u("出货仓库已固定为“主仓库”：要换仓库，请到 商品管理 › 综合设置 › 出货仓库设置 中修改“销售时是否固定出货仓库”"));
  // The captions of the type, not stand-ins of the family, once the opening ends.
  EXPECT_EQ(f.header[1][0], u("客户名称"));
  EXPECT_EQ(f.header[2][0], u("出货仓库"));
  EXPECT_EQ(f.bottom[1][0], u("支付定金"));
  EXPECT_EQ(f.toolbar[kWorkflowButton], u("不可用"));
  EXPECT_EQ(f.toolbar[kCheckoutButton], u("结账"));
  EXPECT_EQ(f.toolbar[kDeleteButton], u("不可用"));
  EXPECT_EQ(f.bottom[3][3], u("  单据类别/F1  客户名称/F2  提成员工/F3  对应仓库/F4  商品明细/F5  预定/F6  结账/F7  打印/F8"));
  EXPECT_EQ(f.member_grid[0][0], u("客户编号"));
  EXPECT_EQ(f.member_grid[2][8], u("可抵现金"));
  EXPECT_EQ(f.member_grid[1][10], u("积分结束时间"));
  EXPECT_EQ(family_type_names(s), QStringList({u("商品零售"), u("商品批发"), u("客户订货"), u("客户退货")}));
  EXPECT_TRUE(s.auto_numbering);
  EXPECT_TRUE(s.statement_table_path.endsWith(u("dzk\\spdzd.edb")));
  // The lookups: the shipped warehouses, customers and levels.
  ASSERT_GE(s.warehouse_rows.size(), 2);
  EXPECT_EQ(s.warehouse_rows[0], QStringList({u("401"), u("主仓库")}));
  EXPECT_EQ(s.customer_rows.size(), 8);
  EXPECT_EQ(s.level_rows.size(), 3);
  EXPECT_EQ(s.area_names.size(), 3);
  // A second opening reads them again rather than adding to the first.
  open(DocumentFamily::kSales);
  EXPECT_EQ(s.area_names.size(), 3);
  EXPECT_EQ(s.document_type, 2);
  EXPECT_EQ(s.commission_link_names.value(0), u("团购客户维护"));
}

TEST_F(DocumentEditorTest, TheDateCellNamesTheYearTables) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.header[0][5] = u("2011-03-05");
  set_year_table_paths(s);
  EXPECT_EQ(s.form.year_box, u("2011"));
  EXPECT_EQ(s.form.month_box, u("03"));
  EXPECT_EQ(s.form.day_box, u("05"));
  EXPECT_EQ(s.year_letters, u("bjaa"));
  EXPECT_EQ(s.header_table_path, path("xsk") + u("\\bjaaspltt.edb"));
  EXPECT_EQ(s.lines_table_path, path("xsk") + u("\\bjaaspltw.edb"));
  EXPECT_EQ(s.retained_table_path, path("xsk") + u("\\lszdt.edb"));
}

TEST_F(DocumentEditorTest, TheDefaultCurrencyIsTheLastAtPar) {
  struct Case {
    const char* names;
    const char* ratios;
    const char* currency;
  };
  for (const Case& c : {Case{"元|美元", "1|6.8", "元"}, Case{"元|美元", "6.8|1", "美元"}, Case{"元|美元", "6.8|0.15", ""}}) {
    set_setting("金额控制", "货币名称", c.names);
    set_setting("金额控制", "货币比例", c.ratios);
    documents::documents.reset();
    open(DocumentFamily::kSales);
    EXPECT_EQ(documents::documents.currency_list.size(), 2) << c.ratios;
    EXPECT_EQ(documents::documents.form.currency_text, u(c.currency)) << c.ratios;
  }
  EXPECT_EQ(converted_deposit(u("100"), {{u("元"), u("1")}, {u("美元"), u("0.15")}}, 1), u("15"));
  EXPECT_EQ(converted_deposit(QString(), {{u("元"), u("1")}}, 0), QString());
}

TEST_F(DocumentEditorTest, ChoosingACustomerFillsTheMemberPanel) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  const int row = customer_row(u("王丽华"));
  ASSERT_GT(row, 0);
  apply_unit_choice(s, row - 1, u("王丽华"));
  const MemberPanel& p = s.form.panel;
  EXPECT_EQ(s.form.header[1][1], u("王丽华"));
  EXPECT_EQ(p.partner_number, u("800002"));
  EXPECT_EQ(p.level, u("金卡会员"));
  EXPECT_EQ(p.area, u("城东片区"));
  EXPECT_EQ(p.card_number, u("VIP0001"));
  EXPECT_EQ(p.card_balance, u("500"));
  EXPECT_EQ(p.may_credit, u("可"));
  EXPECT_EQ(p.credit_limit, u("5000"));
  EXPECT_EQ(p.discount_ratio, u("0.88"));
  EXPECT_EQ(s.form.bottom[1][3], u("0.88"));
  EXPECT_EQ(s.form.member_grid[1][5], u("0.88"));
  EXPECT_FALSE(p.points_end.isEmpty());
  // 2360 points, 100 points worth 10 yuan.
  EXPECT_EQ(p.points_cash, u("236"));
  EXPECT_EQ(s.form.member_grid[2][9], u("236"));
  EXPECT_EQ(p.rule_to_points, u("100"));
  EXPECT_EQ(p.rule_to_amount, u("10"));
}

TEST_F(DocumentEditorTest, PointsAreWorthTheirShareOfTheRule) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  const int row = customer_row(u("王丽华"));
  s.customer_rows[row - 1][6] = u("250");
  show_member_panel(s, row);
  EXPECT_EQ(s.form.panel.points_cash, u("25"));
  s.customer_rows[row - 1][6] = u("0");
  show_member_panel(s, row);
  EXPECT_EQ(s.form.panel.points_cash, u("0"));
  EXPECT_EQ(s.form.member_grid[2][9], QString());
  // A rule without its points figure gives no value rather than a division by zero.
  EXPECT_EQ(points_cash_value(250, 0, 10), u("0"));
}

// The points' value is what they pay for at most: rounded down to the cent, never
// up (10 points at 7 a yuan are 1.428…: 1.43 would cost 10.01), and a quotient a
// hair below a whole cent (57 / 100 is 56.99999999999999 cents) is that cent.
TEST(PointsCashValue, IsTheMostTheHeldPointsPayFor) {
  struct Case {
    double points;
    double points_per_unit;
    double amount_per_unit;
    const char* value;
  };
  for (const Case& c : {Case{10, 7, 1, "1.42"}, Case{99.9, 100, 1, "0.99"}, Case{700, 7, 1, "100"},
                        Case{57, 100, 1, "0.57"}, Case{0.3, 1, 0.1, "0.03"}, Case{250, 100, 10, "25"},
                        Case{-5, 100, 1, "0"}}) {
    EXPECT_EQ(points_cash_value(c.points, c.points_per_unit, c.amount_per_unit), u(c.value)) << c.points;
  }
}

TEST_F(DocumentEditorTest, AnUnknownLevelKeepsNoRights) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  const int gold = customer_row(u("王丽华"));
  show_member_panel(s, gold);
  ASSERT_EQ(s.form.panel.may_credit, u("可"));
  const int other = customer_row(u("陈志远"));
  s.customer_rows[other - 1][5] = u("钻石会员");
  show_member_panel(s, other);
  const MemberPanel& p = s.form.panel;
  EXPECT_EQ(p.level, u("钻石会员"));
  EXPECT_EQ(p.may_credit, QString());
  EXPECT_EQ(p.may_points, QString());
  EXPECT_EQ(p.credit_limit, QString());
  EXPECT_EQ(p.discount_ratio, u("1"));
  EXPECT_EQ(s.form.bottom[1][3], u("1"));
  EXPECT_EQ(p.points_end, QString());
  EXPECT_EQ(p.points_cash, QString());
}

TEST_F(DocumentEditorTest, TotalsOfTheLines) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.lines = {documents_test::line("A", 2, 50, 0.9, 30), documents_test::line("B", 1, 30, 1, 20)};
  recalculate_document_totals(s);
  EXPECT_EQ(s.form.original_amount, u("130"));
  EXPECT_EQ(s.form.bottom[0][3], u("120"));
  EXPECT_EQ(s.form.amount_due, u("120"));
  EXPECT_EQ(s.form.amount_received, u("120"));
  EXPECT_EQ(s.form.stock_cost, u("80"));
  EXPECT_EQ(s.form.gross_profit, u("40"));
  EXPECT_FALSE(s.form.bottom[0][1].isEmpty());
  // The total is what the lines' amounts add up to, to the cent, and so is every
  // other sum: 3 × 33.33 at 0.9 is a line of 89.99 and a total of 89.99, not 89.991.
  s.form.lines = {documents_test::line("A", 3, 33.33, 0.9, 10), documents_test::line("B", 1, 99.9, 0.85, 10.005)};
  EXPECT_EQ(s.form.lines[0][kAmount], u("89.99"));
  EXPECT_EQ(s.form.lines[1][kAmount], u("84.92"));
  recalculate_document_totals(s);
  EXPECT_EQ(s.form.bottom[0][3], u("174.91"));
  EXPECT_EQ(s.form.amount_due, u("174.91"));
  EXPECT_EQ(s.form.original_amount, u("199.89"));
  EXPECT_EQ(s.form.stock_cost, u("40.01"));
  EXPECT_EQ(s.form.gross_profit, u("134.9"));
  s.form.lines = {documents_test::line("A", 2, 50, 0.9, 30), documents_test::line("B", 1, 30, 1, 20)};
  recalculate_document_totals(s);
  // Sales documents take their profit from the lines.
  s.form.lines[0][kProfit] = u("25");
  s.form.lines[1][kProfit] = u("5");
  show_profit_and_balance_note(s);
  EXPECT_EQ(s.form.gross_profit, u("30"));
  EXPECT_EQ(s.form.stock_cost, u("90"));
}

TEST(BalanceNote, NamesTheLastDocumentAndBothBalances) {
  const BalanceNoteSettings defaults;
  EXPECT_EQ(balance_note(2, u("PF110301t2"), 100, 120, defaults),
            u("上次单据编号为：PF110301t2，上次应收账款为：100元，应收账款累计余额为：220元。"));
  // A return lowers the balance.
  EXPECT_EQ(balance_note(4, u("PF110301t2"), 100, 30, defaults),
            u("上次单据编号为：PF110301t2，上次应收账款为：100元，应收账款累计余额为：70元。"));
  EXPECT_EQ(balance_note(9, u("RK1"), 100, 30, defaults), u("上次单据编号为：RK1，上次应付账款为：100元，应付账款累计余额为：70元。"));
  EXPECT_EQ(balance_note(5, u("CG1"), 0, 50, {u("对账："), false, false, true}), u("对账：应付账款累计余额为：50元。"));
  for (int type : {1, 7, 8, 10, 11, 12}) EXPECT_EQ(balance_note(type, u("X"), 1, 1, defaults), QString()) << type;
}

// The balances are money: to the cent, never the leftover of the subtraction
// (100.3 - 100.2 is 0.0999999999999943 as doubles, 0.1 + 0.2 0.30000000000000004).
TEST(BalanceNote, BalancesShowToTheCent) {
  const BalanceNoteSettings balance_only{QString(), false, false, true};
  EXPECT_EQ(balance_note(4, u("X"), 100.3, 100.2, balance_only), u("应收账款累计余额为：0.1元。"));
  EXPECT_EQ(balance_note(2, u("X"), -30.3, 10.1 + 20.2, balance_only), u("应收账款累计余额为：0元。"));
  EXPECT_EQ(balance_note(5, u("X"), 1.125, 2.333, {QString(), false, true, true}),
            u("，上次应付账款为：1.13元，应付账款累计余额为：3.46元。"));
}

TEST_F(DocumentEditorTest, TheBalanceNoteFollowsTheDisplaySettings) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(platform::settings::ini_write(path("xsk/dycc.ini"), u("商品单据设置"), u("信息标题"), u("温馨提示：")));
  ASSERT_TRUE(platform::settings::ini_write(path("xsk/dycc.ini"), u("商品单据设置"), u("上次余额"), u("否")));
  s.form.panel.last_number = u("PF110301t2");
  s.form.panel.owed = u("100");
  s.form.lines = {documents_test::line("A", 2, 60, 1)};
  recalculate_document_totals(s);
  show_profit_and_balance_note(s);
  EXPECT_EQ(s.form.bottom[2][1], u("温馨提示：上次单据编号为：PF110301t2应收账款累计余额为：220元。"));
}

TEST_F(DocumentEditorTest, DiscountsAreTakenBetweenZeroAndOne) {
  for (const char* refused : {"0", "-0.5", "", "abc"}) EXPECT_FALSE(discount_refusal(u(refused)).isEmpty()) << refused;
  for (const char* taken : {"0.9", "1", "1.5"}) EXPECT_TRUE(discount_refusal(u(taken)).isEmpty()) << taken;
  EXPECT_EQ(accept_discount(u("1.5")), u("1"));
  EXPECT_EQ(accept_discount(u("0.85")), u("0.85"));
}

// A deposit is a plain number or nothing: "1,000" would be taken as 1, "１００" as 0
// and "100元" as 100 by the number conversion, none of them what was meant.
TEST(Deposits, OnlyPlainNumbersAreTaken) {
  for (const char* refused : {"1,000", "１００", "100元", "abc", "-5", "1e400"})
    EXPECT_EQ(deposit_refusal(u(refused)), kDepositRefusal) << refused;
  for (const char* taken : {"", " ", "0", "100", " 80.5 ", "1000.25"})
    EXPECT_TRUE(deposit_refusal(u(taken)).isEmpty()) << taken;
}

// A deposit is money to the fen: "0.005" would book a fraction of a cent on the
// cash side only; an exponent or a "+" is no amount the box shows.
TEST(Deposits, AnAmountToTheFenIsTaken) {
  const struct {
    const char* typed;
    QString refusal;
  } cases[] = {
      {"0.005", u("定金金额最多只能有两位小数")},
      {"100.001", u("定金金额最多只能有两位小数")},
      {"1000000000000", u("定金金额不能超过999999999999.99")},
      {"1e3", kDepositRefusal},
      {"+100", kDepositRefusal},
      {"100.05", QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(deposit_refusal(u(c.typed)), c.refusal) << c.typed;
  // More than the order is worth leaves a checkout below zero.
  EXPECT_EQ(deposit_above_amount_refusal(u("300"), u("200")), u("定金金额300元超过了单据金额200元，请修改定金"));
  for (const char* deposit : {"200", "199.99", "", "0"})
    EXPECT_TRUE(deposit_above_amount_refusal(u(deposit), u("200")).isEmpty()) << deposit;
}

// A date as people type it is taken in the one form the posting reads back; what
// is no date is refused.
TEST(DocumentDates, ADateIsTakenAsTypedInItsPlainForm) {
  for (const auto& [typed, plain] : {std::pair{"2011-03-05", "2011-03-05"},
                                     {"2011-3-5", "2011-03-05"},
                                     {"2011年3月5日", "2011-03-05"},
                                     {"２０２６-１２-１６", "2026-12-16"},
                                     {"\u3000２０２６／１２／１６ ", "2026-12-16"},
                                     {"2026.12.16", "2026-12-16"},
                                     {"20261216", "2026-12-16"},
                                     {"2026年12月16日14时5分9秒", "2026-12-16 14:05:09"}}) {
    const TypedDate date = read_typed_date(u(typed));
    EXPECT_EQ(date.plain, u(plain)) << typed;
    EXPECT_TRUE(date.refusal.isEmpty()) << typed;
    EXPECT_EQ(platform::text::to_date(date.plain), platform::text::to_date(u(plain))) << typed;
    EXPECT_FALSE(platform::text::is_empty_date(platform::text::to_date(date.plain))) << typed;
  }
  for (const char* other : {"", "明天", "2011-13-40", "2026-12-16x"}) {
    EXPECT_EQ(read_typed_date(u(other)).refusal, kDateRefusal) << other;
    EXPECT_TRUE(read_typed_date(u(other)).plain.isEmpty()) << other;
  }
}

TEST_F(DocumentEditorTest, EditableCellsFollowTheTypeAndSettings) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  EXPECT_FALSE(header_cell_editable(s, 0, 3));  // automatic numbers
  EXPECT_TRUE(header_cell_editable(s, 1, 1));
  EXPECT_TRUE(header_cell_editable(s, 0, 5));
  EXPECT_FALSE(header_cell_editable(s, 1, 5));
  EXPECT_FALSE(header_cell_editable(s, 2, 1));
  EXPECT_TRUE(bottom_cell_editable(s, 1, 3));  // the operator holds 修改折扣 under strategy 1
  EXPECT_FALSE(bottom_cell_editable(s, 1, 1));
  s.form.type_position = 2;
  apply_document_type(s);
  EXPECT_EQ(s.document_type, 3);
  EXPECT_TRUE(header_cell_editable(s, 1, 5));
  EXPECT_TRUE(bottom_cell_editable(s, 1, 1));
  EXPECT_TRUE(s.form.deposit_box_enabled);
  EXPECT_EQ(s.form.bottom[1][0], u("收到定金"));
  EXPECT_EQ(s.form.toolbar[kWorkflowButton], u("执行订货"));
}

TEST_F(DocumentEditorTest, PriceStrategyDecidesWhatMayBeChanged) {
  struct Case {
    const char* strategy;
    bool discount;
    bool price;
  };
  for (const Case& c : {Case{"1", true, false}, Case{"2", false, false}, Case{"3", true, true}, Case{"9", false, false}}) {
    set_setting("价格控制", "价格策略", c.strategy);
    documents::documents.reset();
    open(DocumentFamily::kSales);
    EXPECT_EQ(documents::documents.discount_editable, c.discount) << c.strategy;
    EXPECT_EQ(documents::documents.price_editable, c.price) << c.strategy;
  }
}

TEST_F(DocumentEditorTest, ShortcutSearchComparesTheFirstBytesExactly) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  EXPECT_EQ(shortcut_search_entries(s, u("W")), QStringList({u("王丽华")}));
  EXPECT_EQ(s.picker_rows, QList<int>({customer_row(u("王丽华"))}));
  EXPECT_TRUE(shortcut_search_entries(s, u("w")).isEmpty());
  EXPECT_EQ(shortcut_search_entries(s, u("L")), QStringList({u("零售散客"), u("刘雅婷"), u("李秀英")}));
  // Choosing the second entry shows that customer's own details.
  apply_unit_choice(s, 1, u("刘雅婷"));
  EXPECT_EQ(s.form.panel.partner_number, u("800004"));
  EXPECT_EQ(s.form.bottom[1][3], u("0.95"));
}

// Every shipped customer can be sold to at its level's ratio. A level table written
// before the level save checked its ratios may hold 0 (or a ratio the save refuses
// otherwise): choosing a customer of that level is refused, never priced at nothing.
TEST_F(DocumentEditorTest, ACustomerWhoseLevelHoldsARatioTheSaveRefusesIsNotChosen) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  ASSERT_FALSE(s.customer_rows.isEmpty());
  for (int i = 0; i < s.customer_rows.size(); ++i) {
    const QString name = s.customer_rows[i].value(0);
    EXPECT_FALSE(apply_unit_choice(s, i, name)) << name.toStdString();
    EXPECT_EQ(s.form.header[1][1], name);
    const double ratio = platform::text::to_number(s.form.bottom[1][3]);
    EXPECT_TRUE(ratio > 0 && ratio <= 1) << name.toStdString() << " " << s.form.bottom[1][3].toStdString();
  }
  const int row = customer_row(u("王丽华"));
  ASSERT_GT(row, 0);
  for (const QVariant& stored : {QVariant(0.0), QVariant(-0.5), QVariant(1.5)}) {
    {
      platform::db::Table levels(path("khk/khjb.edb"), platform::settings::table_password());
      ASSERT_TRUE(levels.replace(platform::db::eq("级别名称", u("金卡会员")), "折扣比例", stored));
    }
    documents::documents.reset();
    open(DocumentFamily::kSales);
    const std::optional<Notice> refused = apply_unit_choice(s, row - 1, u("王丽华"));
    ASSERT_TRUE(refused) << stored.toString().toStdString();
    EXPECT_TRUE(refused->text.contains(u("金卡会员"))) << refused->text.toStdString();
    EXPECT_TRUE(refused->text.contains(u("客户级别设置"))) << refused->text.toStdString();
    EXPECT_EQ(s.form.header[1][1], u("默认"));
    EXPECT_EQ(s.form.bottom[1][3], u("1"));
    // A customer of another level is still sold to.
    EXPECT_FALSE(apply_unit_choice(s, customer_row(u("刘雅婷")) - 1, u("刘雅婷")));
    EXPECT_EQ(s.form.bottom[1][3], u("0.95"));
  }
}

// The names chosen into the header go into the retained header text and the posted
// 综合, whose parts are joined by "$": a customer named 王$丽华 would come back as
// the customer 王 of number 丽华, and every part after it (the warehouse code the
// stock is posted to among them) one place on. Such a choice is refused, naming it.
TEST_F(DocumentEditorTest, ANameHoldingADocumentSeparatorIsNotChosen) {
  {
    platform::db::Table customers(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(customers.replace(platform::db::eq("单位名称", u("王丽华")), "单位名称", u("王$丽华")));
  }
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  const DocumentForm before = s.form;
  const QString warehouse_code = s.warehouse_code;
  const std::optional<Notice> partner = apply_unit_choice(s, customer_row(u("王$丽华")) - 1, u("王$丽华"));
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->text, u("客户名称“王$丽华”中不能含有“$”或“￥”，请修改"));

  ASSERT_FALSE(s.warehouse_rows.isEmpty());
  s.warehouse_rows[0][1] = u("主￥仓库");
  const std::optional<Notice> warehouse = apply_warehouse_choice(s, 0, u("主￥仓库"));
  ASSERT_TRUE(warehouse);
  EXPECT_TRUE(warehouse->text.contains(u("主￥仓库"))) << warehouse->text.toStdString();
  const std::optional<Notice> person = apply_person_choice(s, u("张$晓燕"));
  ASSERT_TRUE(person);
  EXPECT_EQ(person->text, u("提成人“张$晓燕”中不能含有“$”或“￥”，请修改"));
  s.form.header[1][3] = u("张晓燕");
  const std::optional<Notice> link = apply_link_choice(s, 0, 2, u("团购$客户"));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->text.contains(u("团购$客户"))) << link->text.toStdString();

  // Nothing of them went into the document.
  s.form.header[1][3] = before.header[1][3];
  EXPECT_EQ(s.form.header, before.header);
  EXPECT_EQ(s.form.panel.partner_number, before.panel.partner_number);
  EXPECT_EQ(s.warehouse_code, warehouse_code);
  // A name without them is chosen as ever.
  EXPECT_FALSE(apply_person_choice(s, u("张晓燕")));
  EXPECT_EQ(s.form.header[1][3], u("张晓燕"));
}

TEST_F(DocumentEditorTest, ThePersonPickerListsTheCommissionedStaffByTheirField) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  EXPECT_EQ(staff_names(s).mid(0, 3), QStringList({u("张晓燕"), u("王丽"), u("陈志强")}));
  EXPECT_TRUE(person_picker_refusal(s).text.isEmpty());
  ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("3")));
  EXPECT_EQ(person_picker_refusal(s).text, u("提成已关闭，请到提成设置中打开！"));
  ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("2")));
  EXPECT_EQ(person_picker_refusal(s).text, u("要确保提成准确，必须首先选择销售单位"));
}

TEST_F(DocumentEditorTest, PurchaseOpeningUsesTheRosterWithoutHandlers) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  EXPECT_EQ(s.document_type, 5);
  EXPECT_EQ(s.form.window_caption, u("商品采购单"));
  EXPECT_EQ(s.form.header[1][0], u("供应商"));
  EXPECT_EQ(s.form.header[1][1], u("默认"));
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("直接入库"));
  EXPECT_TRUE(s.fixed_warehouse);
  EXPECT_EQ(s.form.header[2][1], u("主仓库"));
  EXPECT_EQ(s.warehouse_code, u("401"));
  EXPECT_TRUE(s.statement_table_path.endsWith(u("dzk\\gjdzd.edb")));
  EXPECT_TRUE(s.header_table_path.startsWith(path("cgk")));
  // The shipped suppliers, in table order.
  ASSERT_EQ(s.supplier_rows.size(), 5);
  EXPECT_EQ(s.supplier_rows[0].value(0), u("广州白马男装有限公司"));
  // The shipped handlers of jsyg.edb.
  EXPECT_EQ(staff_names(s), QStringList({u("张晓燕"), u("李建国"), u("孙伟")}));
  EXPECT_TRUE(person_picker_refusal(s).text.isEmpty());
}

// The settings name the fixed warehouse by its code and the name it had then; a
// warehouse renamed since opens under its name of today, so its stock and books do
// not go under the old name.
TEST_F(DocumentEditorTest, FixedWarehouseOpensUnderItsCurrentName) {
  {
    platform::db::Table cksz(path("spk/cksz.edb"), platform::settings::table_password());
    cksz.first();
    ASSERT_TRUE(cksz.find(platform::db::eq(u("编号"), 401)));
    ASSERT_TRUE(cksz.set_values({{u("仓库名称"), u("总仓")}}));
  }
  for (DocumentFamily family : {DocumentFamily::kSales, DocumentFamily::kPurchase}) {
    documents::documents.reset();
    open(family);
    const DocumentsState& s = documents::documents;
    EXPECT_TRUE(s.fixed_warehouse);
    EXPECT_EQ(s.warehouse_code, u("401"));
    EXPECT_EQ(s.form.header[2][1], u("总仓"));
  }
}

TEST_F(DocumentEditorTest, StorageFamilyFixesTheWarehouseByTheTypeApplied) {
  open(DocumentFamily::kStorage);
  DocumentsState& s = documents::documents;
  // The first opening applies 商品入库 and honours the fixed warehouse at once.
  EXPECT_EQ(s.document_type, 8);
  EXPECT_TRUE(s.fixed_warehouse);
  EXPECT_EQ(s.form.header[2][1], u("主仓库"));
  EXPECT_FALSE(s.form.warehouse_button_enabled);
  EXPECT_TRUE(s.form.warehouse_button_tip.contains(u("采购时是否固定入货仓库"))) << s.form.warehouse_button_tip.toStdString();
  s.form.type_position = 2;
  apply_document_type(s);
  EXPECT_EQ(s.document_type, 10);
  EXPECT_FALSE(s.fixed_warehouse);
  EXPECT_TRUE(s.form.warehouse_button_tip.isEmpty());
  EXPECT_EQ(s.form.window_caption, u("商品调拨单"));
  EXPECT_EQ(s.form.header[1][0], u("调入仓库"));
  EXPECT_EQ(s.form.header[2][0], u("调出仓库"));
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("执行调拨"));
  EXPECT_TRUE(s.form.warehouse_button_enabled);
  // The unit picker of a transfer lists warehouses; its choice is the second warehouse.
  const QStringList entries = unit_picker_entries(s);
  EXPECT_EQ(entries.value(1), u("南门店仓库"));
  apply_unit_choice(s, 1, entries.value(1));
  EXPECT_EQ(s.partner_warehouse_code, u("402"));
  EXPECT_EQ(s.form.panel.partner_number, u("402"));
  EXPECT_EQ(s.form.bottom[1][3], u("1"));
  // 智能补货 of the purchase family is not entered here.
  documents::documents.reset();
  open(DocumentFamily::kPurchase);
  s.form.type_position = 2;
  apply_document_type(s);
  EXPECT_EQ(s.document_type, 7);
  EXPECT_TRUE(s.form.header[0][1].isEmpty());
}

TEST_F(DocumentEditorTest, ResettingKeepsTheDateAndTheOperator) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.bottom[3][1] = u("备注");
  reset_document_form(s, true);
  EXPECT_EQ(s.form.header[0][1], u("商品批发"));
  EXPECT_EQ(s.form.header[0][5], u("2026-03-10"));
  EXPECT_EQ(s.form.bottom[1][5], u("管理员"));
  EXPECT_TRUE(s.form.bottom[3][1].isEmpty());
  EXPECT_EQ(s.form.toolbar[kCheckoutButton], u("不可用"));
  reset_document_form(s, false);
  EXPECT_TRUE(s.form.header[0][1].isEmpty());
  EXPECT_EQ(s.form.header[0][5], u("2026-03-10"));
}

}  // namespace
