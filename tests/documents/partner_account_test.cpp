#include "documents/posting/partner_account.h"

#include <gtest/gtest.h>

#include <QDir>

#include "documents/posting/statement_records.h"
#include "partners/account_postings.h"
#include "partners/customer_table.h"
#include "partners/supplier_records.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "support/program_dir_fixture.h"

namespace {

using documents::PartnerAccountPosting;
using platform::db::Table;

const QString kPassword = QStringLiteral("khmm");

// A customer's account as khsz.edb holds it.
struct Account {
  double balance;
  double card;
  double points;
  QString last_document;
  friend bool operator==(const Account&, const Account&) = default;
  friend void PrintTo(const Account& a, std::ostream* out) {
    *out << a.balance << " / " << a.card << " / " << a.points << " / " << a.last_document.toStdString();
  }
};

class PartnerAccountTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    customers_ = path("khk/khsz.edb");
    suppliers_ = path("gyk/gysz.edb");
    ASSERT_TRUE(QDir().mkpath(path("khk")));
    ASSERT_TRUE(QDir().mkpath(path("gyk")));
    ASSERT_TRUE(platform::db::create_table(customers_, partners::customer_table_fields(), kPassword));
    ASSERT_TRUE(platform::db::create_table(suppliers_, partners::supplier_table_fields(), kPassword));
    Table c(customers_, kPassword);
    // 800002 holds 10 on credit, 100 on the card and 5000 points.
    for (const auto& [number, name] : {std::pair{800001, "零售散客"}, std::pair{800002, "王丽华"}}) {
      ASSERT_TRUE(c.append({number, name}));
      ASSERT_TRUE(c.set_values({{"上次金额", 10}, {"储值金额", 100}, {"累计积分", 5000}, {"上次单据号", "LS261201t1"}}));
    }
    Table s(suppliers_, kPassword);
    ASSERT_TRUE(s.append({900001, "杭州四季青服装批发"}));
    ASSERT_TRUE(s.set_values({{"上次余额", 1000}, {"上次单据号", "CG261101t1"}}));
    customer_rows_ = {row(12, "零售散客", "800001"), row(12, "王丽华", "800002")};
    supplier_rows_ = {row(6, "杭州四季青服装批发", "900001")};
  }
  static QStringList row(int width, const QString& name, const QString& number) {
    QStringList r(width);
    r[0] = name;
    r[1] = number;
    return r;
  }
  // A retail sale of 200 to 800002: 50 on credit, 30 by card, 20 in points, 100 in
  // cash; the level collects points until next month, 1 yuan earns 1 point and
  // 100 points are worth 1 yuan.
  PartnerAccountPosting retail_sale() const {
    PartnerAccountPosting p;
    p.document_type = 1;
    p.document_number = QStringLiteral("LS261212t3");
    p.document_date = QDate(2026, 12, 12);
    p.partner_number = QStringLiteral("800002");
    p.document_amount = 200;
    p.payment = {200, 100, 30, 20, 50, 0, QString(), 0};
    p.points_allowed = true;
    p.points_end = QDate(2027, 1, 12);
    p.points_rule = {1, 1, 1, 100};
    p.customer_table = customers_;
    p.supplier_table = suppliers_;
    p.password = kPassword;
    return p;
  }
  Account customer(int number) {
    Table t(customers_, kPassword);
    EXPECT_TRUE(t.find(platform::db::eq("单位编号", number)));
    return {t.number("上次金额"), t.number("储值金额"), t.number("累计积分"), t.text("上次单据号")};
  }
  std::pair<double, QString> supplier() {
    Table t(suppliers_, kPassword);
    return {t.number("上次余额"), t.text("上次单据号")};
  }
  partners::SaveResult post(const PartnerAccountPosting& p) {
    return documents::update_partner_account(p, customer_rows_, supplier_rows_);
  }

  QString customers_;
  QString suppliers_;
  QList<QStringList> customer_rows_;
  QList<QStringList> supplier_rows_;
};

TEST_F(PartnerAccountTest, ARetailSaleMovesEachBalanceByItsPartAndEarnsPoints) {
  const partners::SaveResult result = post(retail_sale());
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  // Credit +50, card −30, points −2000 used + 200 earned; the cash part moves none.
  EXPECT_EQ(customer(800002), (Account{60, 70, 3200, "LS261212t3"}));
  EXPECT_EQ(customer(800001), (Account{10, 100, 5000, "LS261201t1"}));
  // The working copy shows what was stored; the other customer's row is untouched.
  const QStringList& row = customer_rows_[1];
  EXPECT_EQ(row[6], "3200");
  EXPECT_EQ(row[9], "70");
  EXPECT_EQ(row[10], "LS261212t3");
  EXPECT_EQ(row[11], "60");
  EXPECT_EQ(customer_rows_[0], this->row(12, "零售散客", "800001"));
}

TEST_F(PartnerAccountTest, AReturnGivesTheCreditBackAndTakesBackThePointsItsAmountEarned) {
  PartnerAccountPosting p = retail_sale();
  p.document_type = 4;
  p.document_number = QStringLiteral("XT261212t1");
  p.document_amount = 300;
  p.payment = {300, 260, 0, 0, 40, 0, QString(), 0};
  ASSERT_TRUE(post(p).ok);
  EXPECT_EQ(customer(800002), (Account{-30, 100, 4700, "XT261212t1"}));
  EXPECT_EQ(customer_rows_[1][6], "4700");
}

// The card part above the stored balance is refused before anything is written:
// the account, its last document and the working copy stay as they were.
TEST_F(PartnerAccountTest, ACardPartAboveTheBalanceIsRefusedWithNothingWritten) {
  PartnerAccountPosting p = retail_sale();
  p.payment.card_amount = 100.5;
  const partners::SaveResult refused = post(p);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, partners::kCardBalanceShortMessage);
  EXPECT_EQ(customer(800002), (Account{10, 100, 5000, "LS261201t1"}));
  EXPECT_EQ(customer_rows_[1], row(12, "王丽华", "800002"));
}

// Only a walk-in's cash sale or cash purchase posts to no account: a partner number
// the table does not have, or a credit, card or points part without a partner, is
// refused, and nothing is written.
TEST_F(PartnerAccountTest, APartnerStepWithoutItsAccountIsRefused) {
  struct Case {
    int type;
    const char* number;
    double credit, card, points;
    QString error;  // empty: posted
  };
  const QString missing = partners::kPartnerMissingMessage;
  const std::pair<double, QString> supplier_before = supplier();
  const Case cases[] = {
      {1, "800099", 0, 0, 0, missing},  {1, "", 0, 0, 0, QString()},
      {1, "", 50, 0, 0, missing},       {1, "", 0, 0, 20, missing},
      {1, "", 0, 5, 0, partners::kCardBalanceShortMessage},
      {5, "900099", 0, 0, 0, missing},  {5, "", 0, 0, 0, QString()},
      {5, "", 50, 0, 0, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.number + " " + std::to_string(c.credit));
    PartnerAccountPosting p = retail_sale();
    p.document_type = c.type;
    p.partner_number = QString::fromUtf8(c.number);
    p.payment = {200, 200 - c.credit - c.card - c.points, c.card, c.points, c.credit, 0, QString()};
    const partners::SaveResult result = post(p);
    EXPECT_EQ(result.ok, c.error.isEmpty());
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_EQ(customer(800002), (Account{10, 100, 5000, "LS261201t1"}));
  EXPECT_EQ(supplier(), supplier_before);
}

TEST_F(PartnerAccountTest, PurchasesAndStockInsOweTheSupplierTheirCreditPartAndReturnsTakeItOff) {
  PartnerAccountPosting p = retail_sale();
  p.partner_number = QStringLiteral("900001");
  struct Step {
    int type;
    const char* number;
    double credit;
    double balance;
  };
  for (const Step& s : {Step{5, "CG261212t1", 300, 1300}, Step{8, "RK261212t1", 200, 1500},
                        Step{9, "RT261212t1", 50, 1450}}) {
    p.document_type = s.type;
    p.document_number = QString::fromUtf8(s.number);
    p.payment = {500, 500 - s.credit, 0, 0, s.credit, 0, QString(), 0};
    ASSERT_TRUE(post(p).ok) << s.type;
    EXPECT_EQ(supplier(), std::make_pair(s.balance, QString::fromUtf8(s.number))) << s.type;
    EXPECT_EQ(supplier_rows_[0][4], QString::fromUtf8(s.number));
    EXPECT_EQ(supplier_rows_[0][5], platform::text::to_text(s.balance));
  }
  // Customers are not touched by the purchase family, nor is anyone by a transfer.
  p.document_type = 10;
  EXPECT_TRUE(post(p).ok);
  EXPECT_EQ(supplier().first, 1450);
  EXPECT_EQ(customer(800002), (Account{10, 100, 5000, "LS261201t1"}));
}

// Purchase after purchase the supplier's balance is stored to the cent, as the
// customer's is, never a sum of doubles drifted off it (1000 + 0.1 + 0.2 is
// 1000.3000000000001).
TEST_F(PartnerAccountTest, TheSuppliersBalanceStaysOnTheCent) {
  PartnerAccountPosting p = retail_sale();
  p.document_type = 5;
  p.partner_number = QStringLiteral("900001");
  for (const double credit : {0.1, 0.2}) {
    p.payment = {credit, 0, 0, 0, credit, 0, QString(), 0};
    ASSERT_TRUE(post(p).ok);
  }
  EXPECT_EQ(supplier().first, 1000.3);
  EXPECT_EQ(supplier_rows_[0][5], QStringLiteral("1000.3"));
}

// A posting that would take a figure of an account past what an amount holds is
// refused naming it, and nothing is written; one stored past it already is not
// judged again by a posting that brings it no further out.
TEST_F(PartnerAccountTest, APostingThatWouldTakeAnAccountPastTheMoneyBoundIsRefused) {
  const struct Case {
    int type;
    const char* partner;
    const char* field;
    double stored;
    double credit;
    const char* refusal;  // empty: posted
  } cases[] = {
      {5, "900001", "上次余额", 999999999000, 2000, "过账后供应商往来余额不能超过999999999999.99"},
      {9, "900001", "上次余额", -999999999000, 2000, "过账后供应商往来余额不能小于-999999999999.99"},
      {5, "900001", "上次余额", 999999999000, 999.99, ""},
      {9, "900001", "上次余额", 2000000000000, 2000, ""},
      {1, "800002", "上次金额", 999999999990, 50, "过账后客户往来余额不能超过999999999999.99"},
      {4, "800002", "上次金额", -999999999990, 40, "过账后客户往来余额不能小于-999999999999.99"},
      {1, "800002", "累计积分", 999999999999, 0, "过账后客户积分不能超过999999999999.99"},
      {4, "800002", "储值金额", 999999999990, 0, "过账后储值卡余额不能超过999999999999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const bool supplier_side = c.type >= 5;
    {
      // The fixture's accounts, but for the figure of the case.
      Table customers(customers_, kPassword);
      ASSERT_TRUE(customers.find(platform::db::eq("单位编号", 800002)));
      ASSERT_TRUE(customers.set_values({{"上次金额", 10}, {"储值金额", 100}, {"累计积分", 5000}}));
      Table suppliers(suppliers_, kPassword);
      ASSERT_TRUE(suppliers.set_values({{"上次余额", 1000}, {"上次单据号", "CG261101t1"}}));
      Table& t = supplier_side ? suppliers : customers;
      ASSERT_TRUE(t.set(QString::fromUtf8(c.field), c.stored));
    }
    PartnerAccountPosting p = retail_sale();
    p.document_type = c.type;
    p.partner_number = QString::fromUtf8(c.partner);
    p.payment = {200, 200 - c.credit, 0, 0, c.credit, 0, QString(), 0};
    if (c.type == 4) p.payment.card_amount = 30;
    const partners::SaveResult result = post(p);
    const QString refusal = QString::fromUtf8(c.refusal);
    EXPECT_EQ(result.ok, refusal.isEmpty());
    EXPECT_EQ(result.error, refusal);
    Table t(supplier_side ? suppliers_ : customers_, kPassword);
    ASSERT_TRUE(t.find(platform::db::eq("单位编号", QString::fromUtf8(c.partner).toInt())));
    if (!refusal.isEmpty()) {
      EXPECT_EQ(t.number(QString::fromUtf8(c.field)), c.stored);
      EXPECT_EQ(t.text("上次单据号"), supplier_side ? "CG261101t1" : "LS261201t1");
    }
  }
}

// Inside the posting's atomic change the account change commits with the rest or
// not at all: a later step that fails takes it back.
TEST_F(PartnerAccountTest, TheAccountChangeBelongsToTheCallersAtomicChange) {
  ASSERT_TRUE(QDir().mkpath(path("dzk")));
  const QString statements = path("dzk/spdzd.edb");
  ASSERT_TRUE(platform::db::create_table(statements, documents::statement_record_fields(), kPassword));
  for (const bool later_step_fails : {true, false}) {
    platform::db::AtomicChange change({customers_, statements});
    ASSERT_TRUE(post(retail_sale()).ok);
    EXPECT_EQ(customer(800002).balance, 60);  // seen inside the change
    documents::StatementRecord record;
    if (later_step_fails) record.partner = QString(41, u'x');  // wider than its field
    if (!documents::write_statement_record(statements, kPassword, record).ok) {
      EXPECT_TRUE(later_step_fails);
      continue;  // the posting gives up: the change is left without commit
    }
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }
  // Only the second posting stayed: one statement record, one sale on the account.
  EXPECT_EQ(customer(800002), (Account{60, 70, 3200, "LS261212t3"}));
  EXPECT_EQ(Table(statements, kPassword).count(), 1);
}

}  // namespace
