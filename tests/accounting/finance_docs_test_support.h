#pragma once

// The shipped data set with what the finance documents need beside it: the bank
// accounts of cspz.ini in slkm.edb, two expense subjects under 管理费用 in
// dlkm.edb (in place of the shipped ones), and a book (FinanceBook) over the test's program directory.

#include <QDir>

#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/sqlite_rows.h"
#include "voucher_test_support.h"

namespace finance_test {

using platform::db::Table;

class FinanceDocsTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    book_.session = session({});
    book_.session.finance_documents_folder = path("cwk");
    book_.session.goods_folder = path("spk");
    book_.session.staff_folder = path("rsk");
    book_.session.settings_name = u("vmd");
    book_.session.settings_password = platform::settings::settings_password();
    book_.run_dir = dir_;
    password_ = book_.session.table_password;
    // Expense subjects of the tests' own in place of the shipped ones.
    Table subjects(path("hsk/dlkm.edb"), password_);
    ASSERT_TRUE(subjects.remove(platform::db::eq(u("总账科目"), u("管理费用"))));
    ASSERT_TRUE(subjects.append({0, 0, u("管理费用"), u("房租")}));
    ASSERT_TRUE(subjects.append({0, 0, u("销售费用"), u("运费")}));
    ASSERT_TRUE(subjects.append({0, 0, u("管理费用"), u("水电")}));
    ASSERT_TRUE(subjects.close());
  }

  // Appends a partner to khsz (customer), gysz or yssz with its account.
  void add_partner(const QString& table, int number, const QString& name, const QString& shortcut,
                   const QString& last = QString(), double balance = 0) {
    Table t(path(table), password_);
    const QString balance_field = table.contains(u("khsz")) ? u("上次金额") : u("上次余额");
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{u("单位编号"), number},
                              {u("单位名称"), name},
                              {u("快捷方式"), shortcut},
                              {u("上次单据号"), last},
                              {balance_field, balance}}));
    ASSERT_TRUE(t.close());
  }

  // A draft of `type` on 5 March 2026 with the row of `name` chosen in its list (or
  // the name itself for bank accounts and expense subjects), made out.
  accounting::FinanceDraft made_out(int type, const QString& name, const QString& amount,
                                    const std::function<void(accounting::FinanceDraft&)>& fill = {}) {
    accounting::FinanceDraft d;
    d.date = QDateTime(QDate(2026, 3, 5), QTime(10, 30));
    d.maker = u("M");
    EXPECT_TRUE(accounting::choose_finance_type(d, type).isEmpty());
    const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book_);
    const int row = accounting::counterpart_names(book_, lists, type).indexOf(name);
    EXPECT_GE(row, 0) << name.toStdString();
    accounting::choose_counterpart(d, lists, row);
    d.counterpart_name = name;
    d.amount = amount;
    if (fill) fill(d);
    const accounting::FinanceMessages messages = accounting::make_out_finance_document(d, book_, true);
    EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? "" : messages[0].text.toStdString());
    return d;
  }

  QString year_table() const { return book_.document_table(2026); }
  QStringList rows(const QString& table, const QString& sql) const { return tessaro_test::sqlite_rows(table, sql); }

  accounting::FinanceBook book_;
  QString password_;
};

}  // namespace finance_test
