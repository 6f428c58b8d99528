/*
 * Gives the carry-forward tests a book with known figures and reads balance rows back as plain
 * text, so a test can compare whole lines. The fixture creates both balance tables, fills in
 * December 2025 and then stores the 2026 lines. The figures the tests expect are those openings
 * plus the lines up to the month carried. The row helpers open the table anew on each call.
 */
#pragma once

// A small book for the carry-forward: the balance tables in the shipped layout
// with last December's rows, and the vouchers of the new year.

#include <QStringList>

#include "accounting/books/carry_forward.h"
#include "platform/text/numbers.h"
#include "voucher_test_support.h"
#include "support/build_paths.h"

namespace carry_forward_test {

using platform::db::Table;

inline QString balances_path(const accounting::VoucherFiles& files) { return files.books_folder + "/bb.edb"; }
inline QString detail_balances_path(const accounting::VoucherFiles& files) {
  return files.books_folder + "/mxbb.edb";
}

// The rows of a balance table for (year, month), in record order: subject (and
// detail), debit, credit, balance, direction, joined by blanks.
inline QStringList period_rows(const QString& table, const QString& password, int year, int month) {
  platform::db::Table t(table, password);
  QStringList rows;
  // One reader serves both tables: only the detail table has this field, so its rows get one cell
  // more, as in "银行存款 工商银行 22000 12000 10000 真".
  const bool detail = t.has_field(QStringLiteral("明细科目"));
  t.for_each(platform::db::eq(QStringLiteral("年"), year) && platform::db::eq(QStringLiteral("月"), month),
             [&](const platform::db::Record& r) {
               QStringList cells = {r.text("总账科目")};
               if (detail) cells << r.text("明细科目");
               cells << platform::text::to_text(r.number("借方金额"))
                     << platform::text::to_text(r.number("贷方金额"))
                     << platform::text::to_text(r.number("余额")) << r.text("方向");
               // A name ending in a blank shows as two blanks in the joined row, which keeps it
               // distinct from the same name without one.
               rows << cells.join(' ');
               return true;
             });
  return rows;
}

class CarryForwardBookTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    const QString ys = tessaro_test::ys_dir() + "/hsk/";
    ASSERT_TRUE(platform::db::create_table_like(balances_path(files_), ys + "bb.edb", password_));
    ASSERT_TRUE(platform::db::create_table_like(detail_balances_path(files_), ys + "mxbb.edb", password_));
    {
      Table bb(balances_path(files_), password_);
      // The balance is taken on the subject's own side: 现金 (真) is 8000 - 5000 = 3000, 应付账款 (假) is
      // 4000 - 1000 = 3000.
      for (const auto& [subject, debit, credit, direction] :
           {std::tuple{"现金", 8000, 5000, "真"}, std::tuple{"应付账款", 1000, 4000, "假"},
            std::tuple{"银行存款", 20000, 12000, "真"}}) {
        ASSERT_TRUE(bb.append({2025, 12, 31, QString::fromUtf8(subject), debit, credit,
                               QString::fromUtf8(direction) == "真" ? debit - credit : credit - debit,
                               QString::fromUtf8(direction)}))
            << bb.error().toStdString();
      }
      ASSERT_TRUE(bb.close());
      Table mxbb(detail_balances_path(files_), password_);
      // Same figures as the 银行存款 row in bb, its only detail, so the two tables agree from the
      // start.
      ASSERT_TRUE(mxbb.append({2025, 12, 31, QStringLiteral("银行存款"), QStringLiteral("工商银行"), 20000,
                               12000, 8000, QStringLiteral("真")}));
      ASSERT_TRUE(mxbb.close());
    }
    // By March 现金 has debits 8000 + 500 = 8500 and credits 5000 + 1200 + 2000 = 8200. The 2000
    // paid into 银行存款 is stored as a line without a detail and again as its detail line, yet counts
    // once: 22000, not 24000.
    store({{2026, 1, 5, 1, 1, "假", "零售收款", "现金", "现金", "", 500, 0, "真", true},
           {2026, 1, 5, 1, 2, "假", "零售收款", "主营业务收入", "主营业务收入", "", 0, 500, "假", true},
           {2026, 3, 2, 1, 1, "假", "支付货款", "应付账款", "应付账款", "", 1200, 0, "假"},
           {2026, 3, 2, 1, 2, "假", "支付货款", "现金", "现金", "", 0, 1200, "真"},
           {2026, 3, 9, 2, 1, "真", "存入现金", "银行存款", "银行存款", "", 2000, 0, "真"},
           {2026, 3, 9, 2, 2, "假", "存入现金", "", "银行存款", "工商银行", 2000, 0, "真", true},
           {2026, 3, 9, 2, 3, "假", "存入现金", "现金", "现金", "", 0, 2000, "真"},
           {2026, 5, 6, 1, 1, "假", "零售收款", "现金", "现金", "", 300, 0, "真", true},
           {2026, 5, 6, 1, 2, "假", "零售收款", "主营业务收入", "主营业务收入", "", 0, 300, "假", true}});
    // Tests go on to remove or overwrite these files directly, so no table stays open.
    platform::db::close_all_tables();
  }

  QStringList first_level_rows(int year, int month) {
    return period_rows(balances_path(files_), password_, year, month);
  }
  QStringList detail_rows(int year, int month) {
    return period_rows(detail_balances_path(files_), password_, year, month);
  }
};

}  // namespace carry_forward_test
