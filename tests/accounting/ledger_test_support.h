#pragma once

// The voucher books folder with the monthly balance tables in their shipped
// layout, for the ledger tests.

#include <cmath>
#include <string>

#include "accounting/books/ledger_pages.h"
#include "platform/text/numbers.h"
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

// A page's figures computed straight from the records, every record read and
// picked here: last December's debit and credit, those of the months before and
// of the month, and the number of the month's lines. A detail page when `detail`
// is not empty (header lines left out).
struct PageFigures {
  double opening_debit = 0, opening_credit = 0;
  double earlier_debit = 0, earlier_credit = 0;
  double month_debit = 0, month_credit = 0;
  int lines = 0;
};

inline PageFigures figures_from_records(const accounting::LedgerFiles& ledger, const QString& subject,
                                        const QString& detail, int year, int month) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-7; };
  PageFigures f;
  const QString balances = ledger.books_folder + (detail.isEmpty() ? "/bb.edb" : "/mxbb.edb");
  if (platform::db::table_file_exists(balances)) {
    Table bb(balances, ledger.password);
    EXPECT_TRUE(bb.for_each({}, [&](const platform::db::Record& r) {
      if (near(r.number("年"), year - 1) && near(r.number("月"), 12) && r.text("总账科目") == subject &&
          (detail.isEmpty() || r.text("明细科目") == detail)) {
        f.opening_debit += r.number("借方金额");
        f.opening_credit += r.number("贷方金额");
      }
      return true;
    })) << bb.error().toStdString();
  }
  Table pz(ledger.voucher_table(), ledger.password);
  EXPECT_TRUE(pz.for_each({}, [&](const platform::db::Record& r) {
    const bool of_page = detail.isEmpty() ? r.text("总账科目") == subject
                                          : r.text("核算科目") == subject && r.text("明细科目") == detail &&
                                                r.text("颜色") != "真";
    if (!of_page || !near(r.number("年"), year)) return true;
    const double m = r.number("月");
    if (m < month - 1e-7) {
      f.earlier_debit += r.number("借方金额");
      f.earlier_credit += r.number("贷方金额");
    } else if (near(m, month)) {
      f.month_debit += r.number("借方金额");
      f.month_credit += r.number("贷方金额");
      ++f.lines;
    }
    return true;
  })) << pz.error().toStdString();
  return f;
}

// Whether the page (of a subject on the debit side, "真") shows the figures;
// else why not.
inline std::string page_differs(const accounting::LedgerPage& page, const PageFigures& f) {
  const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
  std::string why;
  const auto check = [&](const char* what, double shown, double wanted) {
    if (!same(shown, wanted))
      why += std::string(what) + " " + std::to_string(shown) + " where the records give " + std::to_string(wanted) + "; ";
  };
  check("opening", page.opening_balance, f.opening_debit - f.opening_credit);
  check("earlier debit", platform::text::to_number(page.earlier_debit), f.earlier_debit);
  check("earlier credit", platform::text::to_number(page.earlier_credit), f.earlier_credit);
  check("month debit", page.month_debit, f.month_debit);
  check("month credit", page.month_credit, f.month_credit);
  check("lines", static_cast<double>(page.rows.size()), f.lines + 3.0);
  check("month end", page.month_end_balance,
        f.opening_debit - f.opening_credit + f.earlier_debit - f.earlier_credit + f.month_debit - f.month_credit);
  return why;
}

}  // namespace ledger_test
