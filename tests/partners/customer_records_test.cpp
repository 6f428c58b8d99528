#include "partners/customer_records.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "partners/customer_table.h"
#include "partners/member_levels.h"
#include "partners/partner_accounts.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "support/text_literal.h"

namespace {

using partners::CustomerForm;
using partners::CustomerKey;
using partners::CustomerMessage;
using partners::PartnerKind;
using partners_test::kPassword;
using platform::db::Table;

class CustomerRecordsTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("hsk")));
    tables_ = {partners::customer_table_path(folder()), core::detail_subject_table_path(path("hsk")), kPassword};
    make_customers({customer(800001, "王丽华", 0), customer(800002, "陈志远", 350.5)});
    make_subjects(core::detail_subject_fields());
  }

  void make_subjects(const platform::db::FieldList& fields) {
    ASSERT_TRUE(platform::db::create_table(tables_.subject_table, fields, kPassword));
    Table subjects(tables_.subject_table, kPassword);
    ASSERT_TRUE(subjects.append({QVariant(), QVariant(), u("应收账款"), u("王丽华"), QVariant(), u("真")}));
    ASSERT_TRUE(subjects.append({2026, 3, u("应收账款"), u("陈志远"), 120.0, u("真")}));
    // A supplier named like a customer: its own row under 应付账款.
    ASSERT_TRUE(subjects.append({QVariant(), QVariant(), u("应付账款"), u("陈志远"), QVariant(), u("假")}));
    ASSERT_TRUE(subjects.append({QVariant(), QVariant(), u("银行存款"), u("工商银行"), QVariant(), u("真")}));
  }

  static QVariantList customer(int number, const char* name, double balance) {
    QVariantList values(19);
    values[0] = number;
    values[1] = u(name);
    values[8] = u("普通会员");
    values[14] = balance;
    values[18] = 1;
    return values;
  }

  static CustomerForm form(const char* number, const char* name) {
    CustomerForm f;
    f.number = number;
    f.name = u(name);
    f.level = u("普通会员");
    f.may_owe = u("否");
    f.discount = "1";
    return f;
  }

  // Every sub-account as "总账科目/明细科目/方向/余额", in record order.
  QStringList subjects() {
    QStringList rows;
    Table table(tables_.subject_table, kPassword);
    for (table.first(); !table.eof(); table.next())
      rows << table.text("总账科目") + "/" + table.text("明细科目") + "/" + table.text("方向") + "/" +
                  table.text("余额");
    return rows;
  }

  // Every customer as "编号/名称/上次金额", in record order.
  QStringList customers() {
    QStringList rows;
    Table table(tables_.customer_table, kPassword);
    for (table.first(); !table.eof(); table.next())
      rows << table.text("单位编号") + "/" + table.text("单位名称") + "/" + table.text("上次金额");
    return rows;
  }

  partners::CustomerTables tables_;
};

TEST_F(CustomerRecordsTest, AddRenameDeleteMoveTheReceivableRowOnly) {
  const QStringList before = subjects();
  ASSERT_EQ(before[2], u("应付账款/陈志远/假/0"));

  const partners::CustomerOutcome added = partners::save_new_customer(tables_, form("800003", "刘雅婷"));
  ASSERT_TRUE(added.ok) << added.messages.value(0).text.toStdString();
  EXPECT_EQ(customers().last(), u("800003/刘雅婷/0"));
  EXPECT_EQ(subjects(), before + QStringList{u("应收账款/刘雅婷/真/0")});

  // Renaming 陈志远 keeps the row's year, month and balance and leaves the supplier's row.
  CustomerForm renamed = form("800002", "陈志强");
  const partners::CustomerOutcome modified =
      partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, renamed);
  ASSERT_TRUE(modified.ok) << modified.messages.value(0).text.toStdString();
  EXPECT_EQ(subjects()[1], u("应收账款/陈志强/真/120"));
  EXPECT_EQ(subjects()[2], u("应付账款/陈志远/假/0"));

  ASSERT_TRUE(partners::delete_customer(tables_, CustomerKey{"800002", u("陈志强")}).ok);
  EXPECT_EQ(customers(), (QStringList{u("800001/王丽华/0"), u("800003/刘雅婷/0")}));
  EXPECT_EQ(subjects(), (QStringList{u("应收账款/王丽华/真/0"), u("应付账款/陈志远/假/0"), u("银行存款/工商银行/真/0"),
                                     u("应收账款/刘雅婷/真/0")}));
}

TEST_F(CustomerRecordsTest, FailedSubAccountStepLeavesBothTablesAsTheyWere) {
  // A customer whose sub-account row was removed in the books cannot be renamed.
  {
    Table subjects(tables_.subject_table, kPassword);
    ASSERT_TRUE(subjects.remove(partners::cond_partner_sub_account(PartnerKind::kCustomer, u("王丽华"))));
  }
  const QStringList customers_before = customers();
  const QStringList subjects_before = subjects();
  const partners::CustomerOutcome modified =
      partners::modify_customer(tables_, CustomerKey{"800001", u("王丽华")}, form("800001", "王丽"));
  EXPECT_FALSE(modified.ok);
  EXPECT_EQ(modified.messages.last(), (CustomerMessage{u("修改失败"), true}));
  EXPECT_EQ(customers(), customers_before);
  EXPECT_EQ(subjects(), subjects_before);

  // A sub-account the books cannot hold undoes the customer's append.
  ASSERT_TRUE(platform::db::table_file_delete(tables_.subject_table));
  platform::db::FieldList narrow = core::detail_subject_fields();
  narrow[3].width = 8;
  make_subjects(narrow);
  const QStringList narrow_before = subjects();
  const partners::CustomerOutcome added = partners::save_new_customer(tables_, form("800003", "欧阳晓明华"));
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(added.messages.last(), (CustomerMessage{u("保存失败"), true}));
  EXPECT_EQ(customers(), customers_before);
  EXPECT_EQ(subjects(), narrow_before);

  // A delete whose customer step fails leaves the sub-account too.
  EXPECT_FALSE(partners::delete_customer({tables_.customer_table + "x", tables_.subject_table, kPassword},
                                         CustomerKey{"800002", u("陈志远")})
                   .ok);
  EXPECT_EQ(subjects(), narrow_before);
}

TEST_F(CustomerRecordsTest, ModifyKeepsTheAccountFieldsAPostingChanged) {
  // The editor shows the row as the list read it, before a posting changed the balance.
  CustomerForm stale = form("800002", "陈志远");
  stale.balance = "350.5";
  stale.points = "10";
  stale.card_balance = "99";
  stale.last_document = "LS0001";
  stale.phone = "0571-1234";
  {
    Table table(tables_.customer_table, kPassword);
    ASSERT_TRUE(table.find(platform::db::eq("单位编号", 800002)));
    ASSERT_TRUE(table.set_values({{"上次金额", 800.25}, {"上次单据号", u("PF0007")}, {"储值金额", 50}}));
  }
  ASSERT_TRUE(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, stale).ok);
  Table table(tables_.customer_table, kPassword);
  ASSERT_TRUE(table.find(platform::db::eq("单位编号", 800002)));
  EXPECT_EQ(table.number("上次金额"), 800.25);
  EXPECT_EQ(table.text("上次单据号"), u("PF0007"));
  EXPECT_EQ(table.number("储值金额"), 50);
  EXPECT_EQ(table.number("累计积分"), 0);
  EXPECT_EQ(table.text("联系电话"), u("0571-1234"));
}

TEST_F(CustomerRecordsTest, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::function<partners::CustomerOutcome()> run;
    CustomerMessage message;
  };
  const CustomerKey wang{"800001", u("王丽华")};
  CustomerForm owing = form("800003", "刘雅婷");
  owing.may_owe = u("可");
  CustomerForm no_level = form("800001", "王丽华");
  no_level.level.clear();
  no_level.may_owe.clear();
  CustomerForm level_without_answer = form("800003", "刘雅婷");
  level_without_answer.may_owe.clear();
  const QList<Case> cases = {
      {"new: number taken",
       [&] { return partners::save_new_customer(tables_, form("800002", "刘雅婷")); },
       {u("编号重复，请修改"), false}},
      {"new: name taken",
       [&] { return partners::save_new_customer(tables_, form("800003", "陈志远")); },
       {u("名称重复，请修改"), false}},
      {"new: name taken, blanks around",
       [&] { return partners::save_new_customer(tables_, form("800003", " 陈志远 ")); },
       {u("名称重复，请修改"), false}},
      {"new: blank name",
       [&] { return partners::save_new_customer(tables_, form("800003", "  ")); },
       {u("客户名称不能为空"), false}},
      {"new: a separator of the documents' texts",
       [&] { return partners::save_new_customer(tables_, form("800003", "刘￥雅婷")); },
       {u("客户名称中不能含有“￥”，请修改"), false}},
      {"new: empty number",
       [&] { return partners::save_new_customer(tables_, form("", "刘雅婷")); },
       {u("客户编号不能为空"), false}},
      {"new: zero number",
       [&] { return partners::save_new_customer(tables_, form("0", "刘雅婷")); },
       {u("客户编号不能为空"), false}},
      {"new: empty name",
       [&] { return partners::save_new_customer(tables_, form("800003", "")); },
       {u("客户名称不能为空"), false}},
      {"new: owing without area",
       [&] { return partners::save_new_customer(tables_, owing); },
       {u("请选择区域"), false}},
      // Cut and wrapped, these would be stored as 800001, the number of 王丽华.
      {"new: number not whole",
       [&] { return partners::save_new_customer(tables_, form("800001.5", "刘雅婷")); },
       {u("客户编号只能是-2147483648到2147483647之间的整数"), false}},
      {"new: number past the field",
       [&] { return partners::save_new_customer(tables_, form("4295767297", "刘雅婷")); },
       {u("客户编号只能是-2147483648到2147483647之间的整数"), false}},
      {"modify: another's name",
       [&] { return partners::modify_customer(tables_, wang, form("800001", "陈志远")); },
       {u("名称重复，请修改"), false}},
      {"modify: another's name, blanks around",
       [&] { return partners::modify_customer(tables_, wang, form("800001", "陈志远 ")); },
       {u("名称重复，请修改"), false}},
      {"modify: number changed",
       [&] { return partners::modify_customer(tables_, wang, form("800009", "王丽华")); },
       {u("编号不一致，请用保存方式"), false}},
      {"modify: no level",
       [&] { return partners::modify_customer(tables_, wang, no_level); },
       {u("请选择客户级别"), true}},
      // The missing thing is named: the level, or the level's answer.
      {"new: no level",
       [&] {
         return partners::save_new_customer(tables_, [&] {
           CustomerForm f = no_level;
           f.number = "800003";
           f.name = u("刘雅婷");
           return f;
         }());
       },
       {u("请选择客户级别"), false}},
      {"new: level without its answer",
       [&] { return partners::save_new_customer(tables_, level_without_answer); },
       {u("客户级别“普通会员”的可否挂账为空，请先在客户级别设置中填写"), false}},
  };
  const QStringList customers_before = customers();
  const QStringList subjects_before = subjects();
  for (const Case& c : cases) {
    const partners::CustomerOutcome outcome = c.run();
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_EQ(outcome.messages, QList<CustomerMessage>{c.message}) << c.what;
  }
  EXPECT_EQ(customers(), customers_before);
  EXPECT_EQ(subjects(), subjects_before);

  // Two records with one number (left by an old save): a modify refuses to pick one.
  {
    Table table(tables_.customer_table, kPassword);
    ASSERT_TRUE(table.append(customer(800001, "李强", 0)));
  }
  const QList<CustomerMessage> taken{{u("编号重复，请修改"), false}};
  EXPECT_EQ(partners::modify_customer(tables_, wang, form("800001", "王丽华")).messages, taken);
  // Keeping its own name is no duplicate.
  CustomerForm same = form("800002", "陈志远");
  EXPECT_TRUE(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, same).ok);
}

// A number typed in full-width digits (an input method in full-width mode) or
// with blanks around it is the number the box shows: it was refused as empty.
TEST_F(CustomerRecordsTest, ANumberTypedInFullWidthDigitsIsTheNumberItShows) {
  const partners::CustomerOutcome added =
      partners::save_new_customer(tables_, form(" ８０００１２ ", "刘雅婷"));
  ASSERT_TRUE(added.ok) << added.messages.value(0).text.toStdString();
  EXPECT_EQ(customers().last(), u("800012/刘雅婷/0"));
  const partners::CustomerOutcome taken = partners::save_new_customer(tables_, form("８００００２", "李强"));
  EXPECT_EQ(taken.messages, (QList<CustomerMessage>{{u("编号重复，请修改"), false}}));
  // The number a modify shows, typed again in full width, is the customer's own.
  const partners::CustomerOutcome modified =
      partners::modify_customer(tables_, CustomerKey{"800001", u("王丽华")}, form("８０００01", "王丽"));
  ASSERT_TRUE(modified.ok) << modified.messages.value(0).text.toStdString();
  EXPECT_EQ(customers().first(), u("800001/王丽/0"));
}

// A new customer's balance is money and its points a whole number: "1,000" was
// stored as 1, "1e6" as 1000000 and "12abc" points as 12. Each is refused naming
// its box, with the warning icon, and nothing is written.
TEST_F(CustomerRecordsTest, ANewCustomersBalanceAndPointsAreWhatTheBoxesShow) {
  const struct {
    const char* balance;
    const char* points;
    const char* refusal;
  } cases[] = {
      {"1,000", "", "挂账金额只能填写数字"},
      {"1e6", "", "挂账金额只能填写数字"},
      {"10.005", "", "挂账金额最多只能有两位小数"},
      {"", "12abc", "累计积分只能填写整数"},
      {"", "1e6", "累计积分只能填写整数"},
      {"", "1.5", "累计积分只能填写整数"},
      {"", "-3", "累计积分不能小于0"},
  };
  const QStringList customers_before = customers();
  const QStringList subjects_before = subjects();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.balance) + "|" + c.points);
    CustomerForm f = form("800003", "刘雅婷");
    f.balance = c.balance;
    f.points = c.points;
    const partners::CustomerOutcome outcome = partners::save_new_customer(tables_, f);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (QList<CustomerMessage>{{u(c.refusal), false, true}}));
  }
  EXPECT_EQ(customers(), customers_before);
  EXPECT_EQ(subjects(), subjects_before);

  CustomerForm f = form("800003", "刘雅婷");
  f.balance = "1000.5";
  f.points = "1200";
  ASSERT_TRUE(partners::save_new_customer(tables_, f).ok);
  EXPECT_EQ(customers().last(), u("800003/刘雅婷/1000.5"));
  Table table(tables_.customer_table, kPassword);
  ASSERT_TRUE(table.find(platform::db::eq(u("单位编号"), 800003)));
  EXPECT_EQ(table.number("累计积分"), 1200);
}

// An editor opened before another window's change writes only what its user
// changed: the area renamed meanwhile and the empty opening date stay.
TEST_F(CustomerRecordsTest, ModifyFromAStaleEditorWritesOnlyWhatItsUserChanged) {
  CustomerForm shown = form("800002", "陈志远");
  shown.area = u("城东");
  {
    Table table(tables_.customer_table, kPassword);
    ASSERT_TRUE(table.find(platform::db::eq("单位编号", 800002)));
    ASSERT_TRUE(table.set_values({{"所属区域", u("城东新区")}, {"联系人", u("老陈")}}));
  }
  CustomerForm edited = shown;
  edited.phone = "0571-1234";
  ASSERT_TRUE(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, edited, shown).ok);
  Table table(tables_.customer_table, kPassword);
  ASSERT_TRUE(table.find(platform::db::eq("单位编号", 800002)));
  EXPECT_EQ(table.text("联系电话"), u("0571-1234"));
  EXPECT_EQ(table.text("所属区域"), u("城东新区"));
  EXPECT_EQ(table.text("联系人"), u("老陈"));
  EXPECT_TRUE(platform::text::is_empty_date(table.date("开户日期")));

  // The area typed over the one shown, which the other window changed: refused,
  // nothing written.
  CustomerForm late = shown;
  late.area = u("城西");
  late.note = u("迟到的修改");
  const partners::CustomerOutcome refused =
      partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, late, shown);
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(refused.messages.isEmpty());
  EXPECT_EQ(refused.messages.first().text, partners::kCustomerChangedMessage);
  Table again(tables_.customer_table, kPassword);
  ASSERT_TRUE(again.find(platform::db::eq("单位编号", 800002)));
  EXPECT_EQ(again.text("所属区域"), u("城东新区"));
  EXPECT_NE(again.text("备注"), u("迟到的修改"));
}

// The editor's level boxes were filled when the level was chosen: a level renamed
// or deleted since, or its credit right and ratio changed, must not be stored from
// them. The level is taken as the level table holds it at the save.
TEST_F(CustomerRecordsTest, ACustomerTakesItsLevelAsStoredNotAsTheBoxesShowedIt) {
  const QString levels = partners::level_table_path(folder());
  ASSERT_TRUE(platform::db::create_table(levels, partners::level_table_fields(), kPassword));
  {
    Table table(levels, kPassword);
    ASSERT_TRUE(table.append({u("普通会员"), u("否"), u("否"), 1, u("否"), 0, u("否"), QVariant(), QVariant()}));
    // 银卡会员 was "否" and 1 when the editor showed it; the level window made it 可 and 0.9 since.
    ASSERT_TRUE(table.append({u("银卡会员"), u("否"), u("可"), 0.9, u("可"), 1000, u("否"), QVariant(), QVariant()}));
  }
  const QStringList before = customers();
  CustomerForm gone = form("800003", "刘雅婷");
  gone.level = u("金卡会员");  // renamed to 钻石会员 in the level window meanwhile
  EXPECT_EQ(partners::save_new_customer(tables_, gone).messages,
            (QList<CustomerMessage>{{u("客户级别“金卡会员”已不存在，请重新选择客户级别")}}));
  CustomerForm stale = form("800003", "刘雅婷");
  stale.level = u("银卡会员");
  // The level may owe now: a customer of it needs an area.
  EXPECT_EQ(partners::save_new_customer(tables_, stale).messages, (QList<CustomerMessage>{{u("请选择区域")}}));
  EXPECT_EQ(customers(), before);
  EXPECT_EQ(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, gone,
                                      form("800002", "陈志远"))
                .messages.value(0)
                .text,
            u("编号不一致，请用保存方式"));
  CustomerForm moved = form("800002", "陈志远");
  moved.level = u("金卡会员");
  EXPECT_FALSE(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, moved, form("800002", "陈志远")).ok);

  stale.area = u("城东片区");
  ASSERT_TRUE(partners::save_new_customer(tables_, stale).ok);
  CustomerForm silver = form("800002", "陈志远");
  silver.level = u("银卡会员");
  ASSERT_TRUE(partners::modify_customer(tables_, CustomerKey{"800002", u("陈志远")}, silver, form("800002", "陈志远")).ok);
  Table table(tables_.customer_table, kPassword);
  for (const int number : {800002, 800003}) {
    ASSERT_TRUE(table.find(platform::db::eq("单位编号", number)));
    EXPECT_EQ(table.text("级别"), u("银卡会员"));
    EXPECT_EQ(table.number("折扣"), 0.9);
  }
}

// A customer's card is opened, and its money booked, in the card window: a new
// customer holds none, whatever the form says.
TEST_F(CustomerRecordsTest, ANewCustomerHoldsNoCard) {
  CustomerForm with_card = form("800003", "刘雅婷");
  with_card.card_number = "A1";
  with_card.card_password = "1234";
  with_card.card_balance = "1000";
  ASSERT_TRUE(partners::save_new_customer(tables_, with_card).ok);
  Table table(tables_.customer_table, kPassword);
  ASSERT_TRUE(table.find(platform::db::eq("单位编号", 800003)));
  EXPECT_EQ(table.text("储值卡号"), QString());
  EXPECT_EQ(table.text("储值卡密码"), QString());
  EXPECT_EQ(table.number("储值金额"), 0);
}

TEST(CustomerRowAfterDelete, TheRowThatMovedUpIsSelected) {
  struct Case {
    int deleted, last_row, expected;
  };
  for (const Case& c : {Case{2, 4, 2}, Case{4, 4, 4}, Case{5, 4, 4}, Case{1, 0, 0}, Case{1, 1, 1}})
    EXPECT_EQ(partners::row_after_delete(c.deleted, c.last_row), c.expected) << c.deleted << " " << c.last_row;
}

}  // namespace
