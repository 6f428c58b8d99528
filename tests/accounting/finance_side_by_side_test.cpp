// Finance document windows beside each other and beside the other writers of
// their tables: two copies making out documents at once, a goods document posted
// for the same customer in between, and the print set-up windows sharing one
// settings file.
#include <gtest/gtest.h>

#include <QFile>

#include "accounting/finance_docs/finance_print_setup_window.h"
#include "documents/posting/partner_account.h"
#include "documents/printing/document_setup_window.h"
#include "finance_window_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/table_files.h"
#include "platform/settings/ini_file.h"
#include "support/held_file.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;

class FinanceSideBySideTest : public finance_test::FinanceWindowTest {
 protected:
  void SetUp() override {
    FinanceWindowTest::SetUp();
    add_partner("khk/khsz.edb", 800901, u("甲服饰"), u("JFS"), u("SH260301t1"), 1000);
    add_partner("khk/khsz.edb", 800902, u("丙帽业"), u("BMY"), QString(), 400);
    add_partner("gyk/gysz.edb", 900901, u("乙鞋业"), u("YXY"), u("FH260301t1"), 2000);
    add_partner("gyk/yssz.edb", 700901, u("丁员工"), u("DYG"), QString(), 0);
  }

  // Fills the window with a document of `type` for `name` on 5 March 2026 (cash
  // where the type asks for a funds account) and makes it out.
  void make_out(FinanceDocumentWindow* w, int type, const QString& name, const QString& amount) {
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, type);
    pick(w->单位名称框, name);
    if (type == kFinanceReceipt || type == kFinancePayment) pick(w->组合框6, kCashAccount);
    w->实际发生金额->setText(amount);
    w->make_out();
  }

  // Everything a save writes.
  QStringList written() const {
    QStringList all;
    for (const QString& file : {year_table(), path("hsk/pz.edb"), path("khk/khsz.edb"), path("gyk/gysz.edb"),
                                path("gyk/yssz.edb"), path("spk/spdzd.edb")}) {
      all << file << rows(file, "SELECT * FROM data");
    }
    return all;
  }

  QString account(const char* table, const QString& name) const {
    const QString field = QString::fromUtf8(table).contains(u("khsz")) ? u("上次金额") : u("上次余额");
    return rows(path(table), QStringLiteral("SELECT printf('%g', %1), 上次单据号 FROM data WHERE 单位名称 = '%2'")
                                 .arg(field, name))
        .value(0);
  }

  static QString file_text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QString save(FinanceDocumentWindow* w) {
    script_.press(MessageAnswer::kOk);
    w->save();
    return script_.shown_texts().last();
  }
};

struct TwoCopies {
  const char* what;
  int type;
  const char* table;
  const char* first;      // the counterpart of the copy that saves first
  const char* later;      // of the copy that saves later
  double later_balance;   // the later copy's counterpart's balance after the first save
  const char* refusal;
};

void PrintTo(const TwoCopies& c, std::ostream* os) { *os << c.what; }

class FinanceTwoCopiesTest : public FinanceSideBySideTest, public ::testing::WithParamInterface<TwoCopies> {};

TEST_P(FinanceTwoCopiesTest, TheLaterIsRefusedWithNothingWrittenAndSavesAfterANewMakeOut) {
  const TwoCopies& c = GetParam();
  const QString prefix = finance_number_prefix(c.type);
  FinanceDocumentWindow* first = open();
  FinanceDocumentWindow* later = open();
  make_out(first, c.type, u(c.first), u("100"));
  make_out(later, c.type, u(c.later), u("30"));
  // Each copy keeps its own document.
  EXPECT_EQ(first->实际发生金额->text(), u("100"));
  EXPECT_EQ(later->实际发生金额->text(), u("30"));
  EXPECT_EQ(first->单据编号框->text(), prefix + u("260305t1"));
  EXPECT_EQ(later->单据编号框->text(), prefix + u("260305t1"));

  EXPECT_EQ(save(first), u("保存成功"));
  const QStringList after_first = written();
  EXPECT_EQ(save(later), u(c.refusal));
  EXPECT_EQ(written(), after_first);
  // The refused copy still holds its document.
  EXPECT_EQ(later->实际发生金额->text(), u("30"));
  EXPECT_EQ(later->单位名称框->currentText(), u(c.later));

  later->make_out();
  EXPECT_EQ(later->单据编号框->text(), prefix + u("260305t2"));
  const QString balance = QString::number(c.later_balance + (c.type == kFinanceStaffLoan ? 30 : -30));
  EXPECT_EQ(later->累计对账框->text(), balance);
  if (QString::fromUtf8(c.first) == QString::fromUtf8(c.later)) {
    EXPECT_TRUE(later->对账信息框->toPlainText().contains(u("上次单据编号：") + prefix + u("260305t1")))
        << later->对账信息框->toPlainText().toStdString();
  }
  EXPECT_EQ(save(later), u("保存成功"));
  EXPECT_EQ(account(c.table, u(c.later)), balance + u("|") + prefix + u("260305t2"));
  EXPECT_EQ(rows(year_table(), "SELECT 单据号 FROM data ORDER BY 单据号"),
            (QStringList{prefix + u("260305t1"), prefix + u("260305t2")}));
}

// A receipt or payment of 100 moves the balance by -100, a staff loan by +100.
INSTANTIATE_TEST_SUITE_P(
    SideBySide, FinanceTwoCopiesTest,
    ::testing::Values(
        TwoCopies{"OneCustomer", kFinanceReceipt, "khk/khsz.edb", "甲服饰", "甲服饰", 900,
                  "单据内容在开单后有改动，请重新开单"},
        TwoCopies{"OneSupplier", kFinancePayment, "gyk/gysz.edb", "乙鞋业", "乙鞋业", 1900,
                  "单据内容在开单后有改动，请重新开单"},
        TwoCopies{"OneBorrower", kFinanceStaffLoan, "gyk/yssz.edb", "丁员工", "丁员工", 100,
                  "单据内容在开单后有改动，请重新开单"},
        // Another customer: its balance stands, but the number the later copy was
        // given is the first one's now.
        TwoCopies{"TwoCustomers", kFinanceReceipt, "khk/khsz.edb", "甲服饰", "丙帽业", 400, "编号重复，不能保存"}),
    [](const ::testing::TestParamInfo<TwoCopies>& param) { return std::string(param.param.what); });

TEST_F(FinanceSideBySideTest, AGoodsDocumentPostedForTheCustomerMeanwhileIsNotBookedOver) {
  FinanceDocumentWindow* w = open();
  make_out(w, kFinanceReceipt, u("甲服饰"), u("100"));
  EXPECT_EQ(w->累计对账框->text(), u("900"));
  // The checkout of a sales document puts 200 on the customer's credit.
  documents::PartnerAccountPosting sale;
  sale.document_type = 1;
  sale.document_number = u("LS260305t1");
  sale.document_date = QDate(2026, 3, 5);
  sale.partner_number = u("800901");
  sale.document_amount = 200;
  sale.payment.checkout_total = 200;
  sale.payment.credit_amount = 200;
  sale.customer_table = path("khk/khsz.edb");
  sale.supplier_table = path("gyk/gysz.edb");
  sale.password = password_;
  QList<QStringList> customer_rows, supplier_rows;
  ASSERT_TRUE(documents::update_partner_account(sale, customer_rows, supplier_rows).ok);
  ASSERT_EQ(account("khk/khsz.edb", u("甲服饰")), u("1200|LS260305t1"));

  const QStringList before = written();
  EXPECT_EQ(save(w), u("单据内容在开单后有改动，请重新开单"));
  EXPECT_EQ(written(), before);
  w->make_out();
  EXPECT_EQ(w->累计对账框->text(), u("1100"));
  EXPECT_TRUE(w->对账信息框->toPlainText().contains(u("上次单据编号：LS260305t1。上次往来余额：1200元")))
      << w->对账信息框->toPlainText().toStdString();
  EXPECT_EQ(save(w), u("保存成功"));
  EXPECT_EQ(account("khk/khsz.edb", u("甲服饰")), u("1100|SH260305t1"));
  // The next checkout builds on the receipt.
  sale.document_number = u("LS260305t2");
  ASSERT_TRUE(documents::update_partner_account(sale, customer_rows, supplier_rows).ok);
  EXPECT_EQ(account("khk/khsz.edb", u("甲服饰")), u("1300|LS260305t2"));
}

TEST_F(FinanceSideBySideTest, EachCopyReadsItsListsThroughAWorkTableOfItsOwn) {
  FinanceDocumentWindow* first = open();
  FinanceDocumentWindow* later = open();
  ASSERT_NE(first->work_table(), later->work_table());
  EXPECT_TRUE(platform::db::table_file_exists(first->work_table()));
  EXPECT_TRUE(platform::db::table_file_exists(later->work_table()));
  // The later copy's table is busy (read elsewhere): the first copy's save reads
  // its lists anew through its own and shows the posted balance.
  make_out(first, kFinanceReceipt, u("甲服饰"), u("100"));
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(later->work_table());
    EXPECT_EQ(save(first), u("保存成功"));
    platform::db::detail::set_busy_wait(busy_wait);
  }
  bool listed = false;
  for (const CounterpartRow& row : first->lists().customers) {
    if (row.name != u("甲服饰")) continue;
    listed = true;
    EXPECT_EQ(row.last_balance + u("|") + row.last_number, u("900|SH260305t1"));
  }
  EXPECT_TRUE(listed);
  // A closed copy takes its table with it and leaves the other's.
  const QString first_table = first->work_table();
  first->force_close();
  EXPECT_FALSE(platform::db::table_file_exists(first_table));
  EXPECT_TRUE(platform::db::table_file_exists(later->work_table()));
}

TEST_F(FinanceSideBySideTest, PrintSetUpsOnOneFileKeepWhatTheOthersStored) {
  const QString ini = path("dycc.ini");
  ASSERT_TRUE(platform::settings::ini_write(ini, u("客户编号设置"), u("是否自动"), u("是")));
  ASSERT_TRUE(platform::settings::ini_write(ini, kFinancePrintSection, u("行高"), u("60")));
  FinancePrintSetupWindow paper(ini);
  paper.show();
  FinancePrintSetupWindow font(ini);
  font.show();
  documents::DocumentSetupJob job;
  job.settings_file = ini;
  job.staff_folder = path("rsk");
  documents::DocumentSetupWindow goods(job);
  goods.show();

  paper.纸张组合框->setCurrentIndex(16);
  paper.save_settings();
  script_.pick_font(u("黑体"), 10);
  font.表格字体按钮->click();
  font.立即打印单选框->setChecked(true);
  font.save_settings();
  goods.行数框->setText(u("12"));
  script_.press(MessageAnswer::kOk);
  goods.打印设置按钮->click();

  const FinancePrintSettings stored = read_finance_print_settings(ini);
  EXPECT_EQ(stored.paper, u("1086"));
  EXPECT_EQ(stored.table_font, u("黑体,10"));
  EXPECT_EQ(stored.print_at_once, u("是"));
  EXPECT_EQ(stored.row_height, u("60"));
  EXPECT_EQ(platform::settings::ini_read(ini, u("客户编号设置"), u("是否自动")), u("是"));
  EXPECT_EQ(platform::settings::ini_read(ini, u("商品单据设置"), u("行数")), u("12"));

  // A copy that changed nothing writes nothing: the file stays as the others left it.
  FinancePrintSetupWindow idle(ini);
  idle.show();
  ASSERT_TRUE(platform::settings::ini_write(ini, kFinancePrintSection, u("份数"), u("3")));
  const QString before = file_text(ini);
  idle.save_settings();
  EXPECT_EQ(file_text(ini), before);
}

// Two set-up windows change the same key: the later one, showing the value both
// read, would write its own over the other's without anyone choosing. Refused
// with nothing written; a key it changed that nobody else did is stored, and a
// value stored elsewhere that equals its own is no conflict.
TEST_F(FinanceSideBySideTest, APrintSetUpChangingAKeyStoredElsewhereSinceIsRefused) {
  const QString ini = path("dycc.ini");
  ASSERT_TRUE(platform::settings::ini_write(ini, kFinancePrintSection, u("份数"), u("1")));
  FinancePrintSetupWindow first(ini), later(ini);
  first.show();
  later.show();
  first.份数框->setText(u("2"));
  first.save_settings();
  ASSERT_EQ(read_finance_print_settings(ini).copies, u("2"));

  later.份数框->setText(u("3"));
  later.行数框->setText(u("12"));
  script_.press(MessageAnswer::kOk);
  later.save_settings();
  EXPECT_EQ(script_.shown_texts().last(), kFinancePrintChangedMessage);
  EXPECT_EQ(read_finance_print_settings(ini).copies, u("2"));
  EXPECT_EQ(read_finance_print_settings(ini).rows, u("9"));

  FinancePrintSetupWindow same(ini);
  same.show();
  ASSERT_TRUE(platform::settings::ini_write(ini, kFinancePrintSection, u("行数"), u("15")));
  same.行数框->setText(u("15"));
  same.份数框->setText(u("4"));
  same.save_settings();
  EXPECT_EQ(read_finance_print_settings(ini).rows, u("15"));
  EXPECT_EQ(read_finance_print_settings(ini).copies, u("4"));
}

}  // namespace
