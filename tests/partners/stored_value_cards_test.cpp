#include "partners/stored_value_cards.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "partners/card_passwords.h"
#include "partners/customer_records.h"
#include "partners/customer_table.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "platform_ui/print_test_support.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"
#include "support/voucher_records.h"

namespace {

using namespace partners;
using platform::db::eq;
using platform::db::Table;

const QDate kDay(2026, 3, 5);

// The shipped data (eight customers; 800002, 800004 and 800007 hold cards) in a
// fresh program directory.
class StoredValueCardsTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    tables_ = {path("khk/khsz.edb"), path("spk"), path("hsk/pz.edb"), platform::settings::table_password()};
  }
  void TearDown() override {
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }

  QString pw() const { return tables_.password; }
  QString journal(int year = 2026) const { return card_journal_path(tables_.goods_folder, year); }
  int records(const QString& table_path, const platform::db::Condition& c = {}) {
    if (!platform::db::table_file_exists(table_path)) return 0;
    Table t(table_path, pw());
    return t.count(c);
  }
  // The customer's card fields as text: 储值卡号|储值卡密码|储值金额, a password
  // kept as a hash shown as "#" and the password it takes.
  QString card_of(int number) {
    Table t(tables_.customer_table, pw());
    if (!t.find(eq(u("单位编号"), number)) || t.eof()) return u("missing");
    QString password = t.text(u("储值卡密码"));
    // A hash shows as the password it verifies: the sample's own, or the one opened with.
    for (const char* clear : {"1234", "8812"}) {
      if (verify_card_password(password, u(clear))) password = u("#") + u(clear);
    }
    return t.text(u("储值卡号")) + u("|") + password + u("|") +
           platform::text::to_text(t.number(u("储值金额")));
  }
  // What every booking writes, to tell that a refused or failed one wrote nothing.
  QString footprint() {
    Table customers(tables_.customer_table, pw());
    QString all;
    customers.for_each({}, [&](const platform::db::Record& r) {
      all += r.text(u("储值卡号")) + r.text(u("储值卡密码")) + r.text(u("储值金额")) + u(";");
      return true;
    });
    return all + QStringLiteral("|%1|%2|%3")
                     .arg(records(journal()))
                     .arg(records(card_statement_path(tables_.goods_folder)))
                     .arg(records(tables_.voucher_table));
  }
  CardOutcome open(const QString& number, const QString& card, const QString& amount,
                   const QString& holder = u("陈志远"), const QDate& day = kDay) {
    return open_card(tables_, {number, card, holder, u("1234"), amount}, clerk_, day);
  }

  // The card of customer `number` as a card list read now shows it (only the
  // number when there is no such customer).
  CardRow stored_card(const QString& number) {
    CardList list;
    QString error;
    EXPECT_TRUE(read_card_list(tables_.customer_table, pw(), CardFilter::kAll, QString(), &list, &error));
    for (const CardRow& row : list.cards) {
      if (row.number == number) return row;
    }
    return {number, {}, {}, {}, {}};
  }

  CardTables tables_;
  CardClerk clerk_{u("yyy"), u("杭州澜禾服饰")};
  platform::ui::DialogScript script_;
};

TEST_F(StoredValueCardsTest, OpeningACardSetsItsFieldsAndBooksJournalStatementAndTwoVoucherLines) {
  const int vouchers_before = records(tables_.voucher_table);
  const CardOutcome outcome = open(u("800003"), u("A1"), u("100"));
  ASSERT_TRUE(outcome.ok) << outcome.messages.value(0).text.toStdString();
  EXPECT_TRUE(outcome.messages.isEmpty());
  EXPECT_EQ(outcome.serial, u("CZ800003260305t1"));
  EXPECT_EQ(outcome.holder, u("陈志远"));
  EXPECT_EQ(card_of(800003), u("A1|#1234|100"));

  Table j(journal(), pw());
  ASSERT_EQ(j.count(), 1);
  ASSERT_EQ(j.field_count(), 28);
  j.first();
  EXPECT_EQ(j.date(1), QDateTime(kDay, QTime(0, 0)));
  EXPECT_EQ(j.text(2), u("充值"));
  EXPECT_EQ(j.text(3), u("CZ800003260305t1"));
  EXPECT_EQ(j.text(4), u("陈志远"));
  EXPECT_EQ(j.number(5), 800003);
  EXPECT_EQ(j.number(u("总流水号")), 1);
  EXPECT_EQ(j.text(13), u("yyy"));
  EXPECT_EQ(j.number(24), 100);
  EXPECT_EQ(j.number(25), 100);

  Table s(card_statement_path(tables_.goods_folder), pw());
  ASSERT_EQ(s.count(), 1);
  ASSERT_EQ(s.field_count(), 14);
  s.first();
  EXPECT_EQ(s.date(1), QDateTime(kDay, QTime(0, 0)));
  EXPECT_EQ(s.text(2), u("充值"));
  EXPECT_EQ(s.number(3), 0);
  EXPECT_EQ(s.text(4), u("CZ800003260305t1"));
  EXPECT_EQ(s.text(5), u("陈志远"));
  EXPECT_EQ(s.number(7), 100);
  EXPECT_EQ(s.number(8), 100);
  EXPECT_EQ(s.text(13), u("yyy"));

  Table pz(tables_.voucher_table, pw());
  ASSERT_EQ(pz.count(), vouchers_before + 2);
  const auto line = eq(u("来源单号"), u("CZ800003260305t1"));
  ASSERT_EQ(pz.count(line), 2);
  pz.first();
  ASSERT_TRUE(pz.find(line));
  struct Expected {
    int line_no;
    const char* ledger;
    const char* detail;
    double debit, credit;
    const char* direction;
  } expected[] = {{1, "现金", "", 100, 0, "真"}, {2, "储值金", "陈志远", 0, 100, "假"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.line_no);
    EXPECT_EQ(pz.number(u("年")), 2026);
    EXPECT_EQ(pz.number(u("月")), 3);
    EXPECT_EQ(pz.number(u("日")), 5);
    EXPECT_EQ(pz.number(u("号")), 1);  // the sample vouchers are of another month
    EXPECT_EQ(pz.number(u("行次")), e.line_no);
    EXPECT_EQ(pz.text(u("颜色")), u("假"));
    EXPECT_EQ(pz.text(u("摘要")), u("储值卡开户"));
    EXPECT_EQ(pz.text(u("总账科目")), u(e.ledger));
    EXPECT_EQ(pz.text(u("核算科目")), u(e.ledger));
    EXPECT_EQ(pz.text(u("明细科目")), u(e.detail));
    EXPECT_EQ(pz.number(u("借方金额")), e.debit);
    EXPECT_EQ(pz.number(u("贷方金额")), e.credit);
    EXPECT_EQ(pz.text(u("方向")), u(e.direction));
    EXPECT_EQ(pz.text(u("制单")), u("yyy"));
    EXPECT_TRUE(pz.logical(u("系统生成")));
    pz.next();
  }
}

// A top-up's two voucher lines as the table stores them, every field with its
// stored type.
// A card opened with nothing on it is in the journal and the statement like any
// opening, but money moved none: the books get no voucher of zeros.
// A card number is known by what it shows: blanks typed around it make no other
// card, and the card is kept as it shows.
TEST_F(StoredValueCardsTest, ACardNumberHeldAlreadyIsRefusedWhateverBlanksSurroundIt) {
  const QString before = footprint();
  for (const char* card : {"VIP0001 ", " VIP0001", "\tVIP0001"}) {
    SCOPED_TRACE(card);
    EXPECT_EQ(open(u("800003"), u(card), u("100")).messages.value(0).text, kCardExistsMessage);
  }
  EXPECT_EQ(footprint(), before);
  ASSERT_TRUE(open(u("800003"), u(" A1 "), u("100")).ok);
  EXPECT_EQ(card_of(800003), u("A1|#1234|100"));
  EXPECT_EQ(open(u("800006"), u("A1"), u("100"), u("周晓敏")).messages.value(0).text, kCardExistsMessage);
}

TEST_F(StoredValueCardsTest, ACardOpenedEmptyBooksNoVoucher) {
  for (const QString& amount : {u(""), u("0")}) {
    SCOPED_TRACE(amount.toStdString());
    const int vouchers_before = records(tables_.voucher_table);
    const QString number = amount.isEmpty() ? u("800003") : u("800006");
    const CardOutcome outcome = open(number, u("E") + number, amount, amount.isEmpty() ? u("陈志远") : u("周晓敏"));
    ASSERT_TRUE(outcome.ok) << outcome.messages.value(0).text.toStdString();
    EXPECT_EQ(card_of(number.toInt()), u("E") + number + u("|#1234|0"));
    EXPECT_EQ(records(card_statement_path(tables_.goods_folder), eq(u("流水号"), outcome.serial)), 1);
    EXPECT_EQ(records(tables_.voucher_table), vouchers_before);
  }
}

TEST_F(StoredValueCardsTest, TheVoucherLinesAreStoredFieldForField) {
  ASSERT_TRUE(open(u("800003"), u("A1"), u("100")).ok);
  const CardOutcome top_up = top_up_card(tables_, stored_card(u("800003")), u("50"), clerk_, kDay);
  ASSERT_TRUE(top_up.ok);
  const QStringList records =
      tessaro_test::voucher_records(tables_.voucher_table, u("来源单号 = '%1'").arg(top_up.serial));
  EXPECT_EQ(records, QStringList({u("2026.0|3.0|5.0|2|1|'假'|'储值卡充值'|'现金'|'现金'|''|50.0|0.0|'真'|0.0|0.0|0|''|''|''|'yyy'|"
                                     "0.0|''|'CZ800003260305t2'|''|1"),
                                   u("2026.0|3.0|5.0|2|2|'假'|'储值卡充值'|'储值金'|'储值金'|'陈志远'|0.0|50.0|'假'|0.0|0.0|0|''|''|''|"
                                     "'yyy'|0.0|''|'CZ800003260305t2'|''|1")}));
}

// Cash has no detail subject in the books, the card money one per holder: each
// booking keeps the holder's 储值金 detail in slkm.edb (once), so the detail
// ledgers list what the vouchers book and the detail level adds up.
TEST_F(StoredValueCardsTest, TheHoldersCardMoneyDetailIsKeptInTheChart) {
  const QString slkm = path("hsk/slkm.edb");
  ASSERT_TRUE(platform::db::create_table(slkm, core::detail_subject_fields(), pw()));
  {
    Table t(slkm, pw());
    ASSERT_TRUE(t.append({0, 0, u("储值金"), u("王丽华"), 0, u("假")}));
  }
  tables_.subject_table = slkm;
  const auto details = [&] {
    return tessaro_test::sqlite_rows(slkm, "SELECT 总账科目, 明细科目, 方向 FROM data ORDER BY rowid");
  };
  ASSERT_TRUE(open(u("800003"), u("A1"), u("100")).ok);
  EXPECT_EQ(details(), (QStringList{u("储值金|王丽华|假"), u("储值金|陈志远|假")}));
  ASSERT_TRUE(top_up_card(tables_, stored_card(u("800003")), u("50"), clerk_, kDay).ok);
  ASSERT_TRUE(top_up_card(tables_, stored_card(u("800002")), u("20"), clerk_, kDay).ok);
  EXPECT_EQ(details(), (QStringList{u("储值金|王丽华|假"), u("储值金|陈志远|假")}));
  // A refused booking adds none.
  EXPECT_FALSE(top_up_card(tables_, stored_card(u("800004")), u("-5"), clerk_, kDay).ok);
  EXPECT_EQ(details().size(), 2);
}

// A renamed customer keeps its books: its receivable and card money details, the
// lines booked to them and their carried-forward balances all take the new name,
// so the detail under the new name holds what the customer's record holds, and a
// later booking adds to it instead of starting a second detail beside the old one.
TEST_F(StoredValueCardsTest, ARenamedCustomerKeepsItsDetailsAndTheirBalances) {
  const QString slkm = path("hsk/slkm.edb");
  QStringList refused;
  QString error;
  ASSERT_TRUE(core::build_detail_subjects_from_ini(slkm, path("cspz.ini"), pw(), &refused, &error)) << error.toStdString();
  tables_.subject_table = slkm;
  const QString mxbb = path("hsk/mxbb.edb");
  // A detail's balance in the books: the carried-forward one plus its voucher lines.
  const auto booked = [&](const QString& subject, const QString& name) {
    const QString carried = tessaro_test::sqlite_rows(
        mxbb, u("SELECT TOTAL(余额) FROM data WHERE 总账科目 = '%1' AND 明细科目 = '%2'").arg(subject, name))[0];
    const QString lines = tessaro_test::sqlite_rows(
        tables_.voucher_table,
        u("SELECT TOTAL(借方金额 - 贷方金额) FROM data WHERE 核算科目 = '%1' AND 明细科目 = '%2'").arg(subject, name))[0];
    const double on_side = subject == u("储值金") ? -lines.toDouble() : lines.toDouble();
    return carried.toDouble() + on_side;
  };
  const auto rows_named = [&](const QString& name) {
    return tessaro_test::sqlite_rows(slkm, u("SELECT 总账科目 FROM data WHERE 明细科目 = '%1'").arg(name)) +
           tessaro_test::sqlite_rows(mxbb, u("SELECT 总账科目 FROM data WHERE 明细科目 = '%1'").arg(name)) +
           tessaro_test::sqlite_rows(tables_.voucher_table,
                                     u("SELECT 核算科目 FROM data WHERE 明细科目 = '%1'").arg(name));
  };
  const struct {
    int number;
    const char* old_name;
    const char* new_name;
    const char* subject;
    const char* record_field;  // what the customer's record says the detail holds
  } cases[] = {{800002, "王丽华", "王丽", "储值金", "储值金额"},
               {800005, "杭州悦衣服饰有限公司", "杭州悦衣服饰", "应收账款", "上次金额"}};
  // Money booked before the rename; a top-up window shows the card as it was then.
  ASSERT_TRUE(top_up_card(tables_, stored_card(u("800002")), u("50"), clerk_, kDay).ok);
  const CardRow shown_before = stored_card(u("800002"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_name);
    CustomerForm loaded;
    loaded.number = QString::number(c.number);
    loaded.name = u(c.old_name);
    loaded.level = u("金卡会员");
    CustomerForm renamed = loaded;
    renamed.name = u(c.new_name);
    const CustomerOutcome modified = modify_customer({tables_.customer_table, slkm, pw()},
                                                     CustomerKey{loaded.number, loaded.name}, renamed, loaded);
    ASSERT_TRUE(modified.ok) << modified.messages.value(0).text.toStdString();
    EXPECT_EQ(rows_named(u(c.old_name)), QStringList());
    EXPECT_EQ(tessaro_test::sqlite_rows(
                  slkm, u("SELECT 方向 FROM data WHERE 总账科目 = '%1' AND 明细科目 = '%2'").arg(u(c.subject), u(c.new_name))),
              QStringList{c.subject == u("储值金") ? u("假") : u("真")});
    Table customer(tables_.customer_table, pw());
    ASSERT_TRUE(customer.find(eq(u("单位编号"), c.number)));
    EXPECT_EQ(booked(u(c.subject), u(c.new_name)), customer.number(u(c.record_field)));
  }
  // Booked after the rename: to the same detail, which stays the only one.
  ASSERT_TRUE(top_up_card(tables_, stored_card(u("800002")), u("30"), clerk_, kDay).ok);
  EXPECT_EQ(tessaro_test::sqlite_rows(slkm, u("SELECT COUNT(*) FROM data WHERE 总账科目 = '储值金' AND 明细科目 = '王丽'")),
            QStringList{u("1")});
  Table customer(tables_.customer_table, pw());
  ASSERT_TRUE(customer.find(eq(u("单位编号"), 800002)));
  EXPECT_EQ(booked(u("储值金"), u("王丽")), customer.number(u("储值金额")));
  EXPECT_EQ(booked(u("储值金"), u("王丽")), 580);
  // The window opened before the rename books under his name of now, nothing under the old.
  const CardOutcome late = top_up_card(tables_, shown_before, u("20"), clerk_, kDay);
  ASSERT_TRUE(late.ok) << late.messages.value(0).text.toStdString();
  EXPECT_EQ(late.holder, u("王丽"));
  EXPECT_EQ(rows_named(u("王丽华")), QStringList());
  EXPECT_EQ(records(journal(), eq(u("单位名"), u("王丽"))), 2);
  EXPECT_EQ(booked(u("储值金"), u("王丽")), 600);
}

TEST_F(StoredValueCardsTest, AnOpeningTheCustomerTableDoesNotAllowBooksNothing) {
  const QString before = footprint();
  const struct {
    const char* number;
    const char* card;
    const char* holder;
    const char* amount;
    const char* message;
    bool warning = false;  // a typed amount refused
  } cases[] = {
      {"800002", "NEW1", "王丽华", "100", "用户信息存在，请使用充值按钮"},   // already holds a card
      {"800003", "VIP0002", "陈志远", "100", "用户信息存在，请使用充值按钮"},  // 800004's card number
      {"812345", "NEW2", "无名氏", "100", "编号不存在"},
      // The number names another customer than the holder shown (a holder list read
      // before 陈志远 was deleted and 800003 given to 王强, or a mistyped number).
      {"800003", "NEW10", "随便写的名字", "100", "编号800003的客户是“陈志远”，不是“随便写的名字”，请重新选择持卡人"},
      {"800004", "NEW11", "陈志远", "100", "编号800004的客户是“刘雅婷”，不是“陈志远”，请重新选择持卡人"},
      {"800003", "", "陈志远", "100", "*号内容不能空"},
      {"800003", "NEW3", " ", "100", "*号内容不能空"},
      {"800003", "NEW4", "陈志远", "-5", "当前余额必须是不小于0的数字", true},
      {"800003", "NEW5", "陈志远", "一百", "当前余额必须是不小于0的数字", true},
      // The money rule: no fraction of a fen, no exponent, nothing past the largest amount.
      {"800003", "NEW6", "陈志远", "0.001", "当前余额最多只能有两位小数", true},
      {"800003", "NEW7", "陈志远", "1e3", "当前余额必须是不小于0的数字", true},
      {"800003", "NEW9", "陈志远", "1e15", "当前余额不能超过999999999999.99", true},
      {"800003", "NEW8", "陈志远", "124456789012345678", "当前余额不能超过999999999999.99", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " " + c.card + " " + c.amount);
    const CardOutcome outcome = open(u(c.number), u(c.card), u(c.amount), u(c.holder));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (QList<CardMessage>{{u(c.message), false, c.warning}}));
    EXPECT_EQ(footprint(), before);
  }
  // Once 800003 holds a card, a second opening for it is refused too.
  ASSERT_TRUE(open(u("800003"), u("A1"), u("")).ok);
  EXPECT_EQ(card_of(800003), u("A1|#1234|0"));  // an empty balance books 0
  const QString opened = footprint();
  EXPECT_EQ(open(u("800003"), u("A2"), u("10")).messages.value(0).text, u("用户信息存在，请使用充值按钮"));
  EXPECT_EQ(open(u("800006"), u("A1"), u("10"), u("周晓敏")).messages.value(0).text,
            u("用户信息存在，请使用充值按钮"));
  EXPECT_EQ(footprint(), opened);
}

TEST_F(StoredValueCardsTest, ATopUpAddsToTheStoredBalanceAndBooksTheAmount) {
  ASSERT_TRUE(open(u("800003"), u("A1"), u("120")).ok);
  CardOutcome outcome = top_up_card(tables_, stored_card(u("800003")), u("50"), clerk_, kDay);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.balance, 170);
  EXPECT_EQ(card_of(800003), u("A1|#1234|170"));
  EXPECT_EQ(outcome.serial, u("CZ800003260305t2"));
  Table pz(tables_.voucher_table, pw());
  const auto top_up_lines = eq(u("来源单号"), outcome.serial);
  ASSERT_EQ(pz.count(top_up_lines), 2);
  EXPECT_EQ(pz.sum(u("借方金额"), top_up_lines), 50);
  EXPECT_EQ(pz.sum(u("贷方金额"), top_up_lines), 50);
  EXPECT_EQ(pz.max(u("号"), top_up_lines), 2);  // the opening took 1
  EXPECT_EQ(pz.count(top_up_lines && eq(u("摘要"), u("储值卡充值"))), 2);

  // A checkout spent 40 of the card meanwhile: the next top-up adds to what is stored.
  {
    Table customers(tables_.customer_table, pw());
    ASSERT_TRUE(customers.find(eq(u("单位编号"), 800003)));
    ASSERT_TRUE(customers.set(u("储值金额"), 130));
  }
  outcome = top_up_card(tables_, stored_card(u("800003")), u("50"), clerk_, kDay);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.balance, 180);
  EXPECT_EQ(card_of(800003), u("A1|#1234|180"));
}

// A top-up names the card chosen, not only the customer number: once that number
// names another customer, or the customer no longer holds that card under that
// name, nothing is booked.
TEST_F(StoredValueCardsTest, ATopUpGoesOnlyOntoTheCardChosen) {
  ASSERT_TRUE(open(u("800003"), u("A1"), u("100")).ok);
  ASSERT_TRUE(open(u("800006"), u("A2"), u("100"), u("周晓敏")).ok);
  struct Case {
    const char* number;
    const char* what;
    std::function<bool(Table&)> change;  // on the customer's record, found
  };
  const QList<Case> cases = {
      {"800002", "deleted, its number given to a new customer",
       [](Table& t) {
         return t.remove(eq(u("单位编号"), 800002)) && t.append_blank() &&
                t.set_values({{u("单位编号"), 800002}, {u("单位名称"), u("新客户")}});
       }},
      {"800004", "card taken away", [](Table& t) { return t.set(u("储值卡号"), QString()); }},
      {"800007", "another card", [](Table& t) { return t.set(u("储值卡号"), u("VIP0099")); }},
      {"800003", "holder renamed", [](Table& t) { return t.set(u("单位名称"), u("陈志")); }},
  };
  QList<CardRow> chosen;
  for (const Case& c : cases) chosen << stored_card(u(c.number));
  const CardRow untouched = stored_card(u("800006"));
  for (int i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_FALSE(chosen[i].card.isEmpty());
    {
      Table t(tables_.customer_table, pw());
      ASSERT_TRUE(t.find(eq(u("单位编号"), u(cases[i].number).toInt())));
      ASSERT_TRUE(cases[i].change(t));
    }
    const QString before = footprint();
    const CardOutcome outcome = top_up_card(tables_, chosen[i], u("50"), clerk_, kDay);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (QList<CardMessage>{{u("储值卡已在别处修改，请关闭本窗口后重新打开"), false}}));
    EXPECT_EQ(footprint(), before);
  }
  // A card nobody changed is still topped up.
  const CardOutcome outcome = top_up_card(tables_, untouched, u("50"), clerk_, kDay);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(card_of(800006), u("A2|#1234|150"));
}

TEST_F(StoredValueCardsTest, AnAmountThatIsNoPositiveNumberIsRefused) {
  const QString before = footprint();
  for (const char* amount : {"", " ", "abc", "50元", "0", "-20", "1,000", "1e3", "+50"}) {
    SCOPED_TRACE(amount);
    const CardOutcome outcome = top_up_card(tables_, stored_card(u("800002")), u(amount), clerk_, kDay);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (QList<CardMessage>{{u("充值金额必须是大于0的数字"), false, true}}));
  }
  // A fraction of a fen was booked as typed ("0.001" made a balance of 500.001);
  // an amount past the largest was booked as a number the books cannot spell.
  for (const auto& [amount, refusal] :
       {std::pair{"0.001", "充值金额最多只能有两位小数"}, std::pair{"10.005", "充值金额最多只能有两位小数"},
        std::pair{"1000000000000000", "充值金额不能超过999999999999.99"}}) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(top_up_card(tables_, stored_card(u("800002")), u(amount), clerk_, kDay).messages,
              (QList<CardMessage>{{u(refusal), false, true}}));
  }
  EXPECT_EQ(top_up_card(tables_, stored_card(u("812345")), u("50"), clerk_, kDay).messages.value(0).text, u("编号不存在"));
  EXPECT_EQ(footprint(), before);
  // Nor may the balance grow past it.
  {
    Table customers(tables_.customer_table, pw());
    ASSERT_TRUE(customers.find(eq(u("单位编号"), 800002)));
    ASSERT_TRUE(customers.set(u("储值金额"), 999999999999.99));
  }
  const QString full = footprint();
  EXPECT_EQ(top_up_card(tables_, stored_card(u("800002")), u("0.01"), clerk_, kDay).messages.value(0).text,
            u("充值后余额不能超过999999999999.99"));
  EXPECT_EQ(footprint(), full);
}

TEST_F(StoredValueCardsTest, AFailingVoucherWriteKeepsNothingOfTheBooking) {
  const QString before = footprint();
  // 制单 of the voucher table holds 12 bytes; this operator's name takes 14.
  const CardClerk long_name{u("欧阳长名字收银"), u("杭州澜禾服饰")};
  const CardOutcome outcome = top_up_card(tables_, stored_card(u("800002")), u("50"), long_name, kDay);
  EXPECT_FALSE(outcome.ok);
  // The table's reason, then what was not done; no box of its own on the way.
  ASSERT_EQ(outcome.messages.size(), 2);
  EXPECT_TRUE(outcome.messages[0].text.contains(u("制单"))) << outcome.messages[0].text.toStdString();
  EXPECT_EQ(outcome.messages[1], (CardMessage{u("充值失败"), true}));
  EXPECT_TRUE(script_.shown().empty());
  EXPECT_EQ(card_of(800002), u("VIP0001|#8812|500"));
  EXPECT_EQ(footprint(), before);

  EXPECT_FALSE(open_card(tables_, {u("800003"), u("A1"), u("陈志远"), u("1"), u("100")}, long_name, kDay).ok);
  EXPECT_EQ(footprint(), before);
}

TEST_F(StoredValueCardsTest, SerialsCountTheBookingsOfADayOverAllCards) {
  const struct {
    const char* number;
    QDate day;
    const char* serial;
  } bookings[] = {
      {"800002", kDay, "CZ800002260305t1"},
      {"800002", kDay, "CZ800002260305t2"},
      {"800004", kDay, "CZ800004260305t3"},
      {"800004", QDate(2026, 3, 6), "CZ800004260306t1"},
      // Month and day in two digits: 11 January and 1 November stay apart.
      {"800007", QDate(2026, 1, 11), "CZ800007260111t1"},
      {"800007", QDate(2026, 11, 1), "CZ800007261101t1"},
      // Another year's bookings go into that year's journal and count there.
      {"800002", QDate(2011, 3, 5), "CZ800002110305t1"},
  };
  for (const auto& b : bookings) {
    const CardOutcome outcome = top_up_card(tables_, stored_card(u(b.number)), u("10"), clerk_, b.day);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.serial, u(b.serial));
  }
  EXPECT_EQ(records(journal(2026)), 6);
  EXPECT_EQ(records(journal(2011)), 1);
  EXPECT_TRUE(journal(2011).endsWith(u("bjaaspltt.edb")));
  EXPECT_EQ(card_of(800002), u("VIP0001|#8812|530"));
}

TEST_F(StoredValueCardsTest, CardVouchersTakeTheNextNumberOfTheirMonth) {
  {
    Table pz(tables_.voucher_table, pw());
    ASSERT_TRUE(pz.zap());
    core::VoucherLine line;
    line.year = u("2026");
    line.month = u("3");
    line.day = u("1");
    line.number = 7;
    ASSERT_TRUE(core::append_voucher_line(pz, line));
    line.month = u("4");
    line.number = 30;
    ASSERT_TRUE(core::append_voucher_line(pz, line));
  }
  EXPECT_TRUE(top_up_card(tables_, stored_card(u("800002")), u("10"), clerk_, kDay).ok);
  EXPECT_TRUE(top_up_card(tables_, stored_card(u("800002")), u("10"), clerk_, QDate(2026, 5, 2)).ok);
  Table pz(tables_.voucher_table, pw());
  EXPECT_EQ(pz.count(eq(u("月"), 3) && eq(u("号"), 8)), 2);
  EXPECT_EQ(pz.count(eq(u("月"), 5) && eq(u("号"), 1)), 2);
}

TEST_F(StoredValueCardsTest, ListsCardsOfAllOrOfOneLevelOrArea) {
  CardList list;
  QString error;
  ASSERT_TRUE(read_card_list(tables_.customer_table, pw(), CardFilter::kAll, {}, &list, &error));
  EXPECT_EQ(list.cards, (QList<CardRow>{{u("800002"), u("VIP0001"), u("王丽华"), u("******"), u("500")},
                                        {u("800004"), u("VIP0002"), u("刘雅婷"), u("******"), u("200")},
                                        {u("800007"), u("VIP0003"), u("孙建国"), u("******"), u("150")}}));
  EXPECT_EQ(list.holders.size(), 8);
  ASSERT_TRUE(read_card_list(tables_.customer_table, pw(), CardFilter::kArea, u("城西片区"), &list, &error));
  EXPECT_EQ(list.cards, QList<CardRow>{});
  EXPECT_EQ(list.holders, (QList<CardHolder>{{u("800003"), u("陈志远")},
                                             {u("800005"), u("杭州悦衣服饰有限公司")},
                                             {u("800008"), u("李秀英")}}));
  ASSERT_TRUE(read_card_list(tables_.customer_table, pw(), CardFilter::kLevel, u("银卡会员"), &list, &error));
  EXPECT_EQ(list.cards.size(), 2);
  EXPECT_EQ(list.holders.size(), 2);
}

TEST_F(StoredValueCardsTest, TheShippedStatementTableHasTheStatementFields) {
  EXPECT_EQ(platform::db::table_fields(path("spk/spdzd.edb"), pw()), card_statement_fields());
  EXPECT_EQ(card_journal_fields().size(), 28);
  EXPECT_EQ(card_journal_fields()[0].name, u("日期"));
  EXPECT_EQ(card_journal_fields()[7].name, u("总流水号"));
}

TEST_F(StoredValueCardsTest, TheReceiptPrintsOnRollPaperInOrder) {
  if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  const QString pdf = path("receipt.pdf");
  const QStringList lines =
      top_up_receipt_lines(kDay, u("陈志远"), u("A1"), u("50"), u("170"), clerk_);
  ASSERT_TRUE(print_card_receipt(lines, pdf));
  EXPECT_EQ(print_test::pdf_pages(pdf), 1);
  EXPECT_TRUE(print_test::pdf_info(pdf).contains(u("227 x 340"))) << print_test::pdf_info(pdf).toStdString();
  const QString text = print_test::pdf_text(pdf);
  const QRegularExpression order(
      u("储值卡充值收据\\s+充值日期：2026年3月5日\\s+持卡人：陈志远\\s+卡号：A1\\s+充值金额：50元\\s+"
        "当前余额：170元\\s+收款人：yyy\\s+收款单位：杭州澜禾服饰"));
  EXPECT_TRUE(text.contains(order)) << text.toStdString();

  const QStringList opening = opening_receipt_lines({u("800003"), u("A1"), u("x"), u("1"), u("100")}, u("陈志远"),
                                                    clerk_, QDateTime(kDay, QTime(9, 30)));
  EXPECT_EQ(opening, (QStringList{u("储值卡开户收据"), u("开户日期：2026年3月5日9时30分0秒"), u("开户人：陈志远"),
                                  u("卡号：A1"), u("当前余额：100"), u("收款人：yyy"),
                                  u("收款单位：杭州澜禾服饰")}));
}

}  // namespace
