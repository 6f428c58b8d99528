#pragma once

// The voucher books folder with the monthly balance tables in their shipped
// layout, for the ledger tests.

#include "accounting/books/ledger_pages.h"
#include "voucher_test_support.h"
#include "support/build_paths.h"

namespace ledger_test {

using platform::db::Table;

class LedgerTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    ledger_ = accounting::LedgerFiles{path("hsk"), path("lsk/ledger"), password_};
  }

  // A row of bb.edb (detail empty) or mxbb.edb.
  void store_balance(int year, int month, const QString& subject, const QString& detail, double debit, double credit,
                     const QString& direction) {
    const QString name = detail.isEmpty() ? QStringLiteral("bb.edb") : QStringLiteral("mxbb.edb");
    const QString table = path("hsk/") + name;
    if (!platform::db::table_file_exists(table)) {
      ASSERT_TRUE(platform::db::create_table_like(table, tessaro_test::ys_dir() + "/hsk/" + name,
                                                  password_));
    }
    Table t(table, password_);
    ASSERT_TRUE(t.append());
    QList<std::pair<QString, QVariant>> values = {{"年", year},           {"月", month},
                                                  {"总账科目", subject},  {"借方金额", debit},
                                                  {"贷方金额", credit},   {"方向", direction}};
    if (!detail.isEmpty()) values.append({"明细科目", detail});
    ASSERT_TRUE(t.set_values(values)) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }

  // The 余额 of stored lines (store() leaves it 0).
  void set_line_balance(int number, double balance) {
    Table pz(files_.voucher_table(), password_);
    ASSERT_TRUE(pz.replace(platform::db::eq("号", number), "余额", balance));
    ASSERT_TRUE(pz.close());
  }

  accounting::LedgerFiles ledger_;
};

}  // namespace ledger_test
