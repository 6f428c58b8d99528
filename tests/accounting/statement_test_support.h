#pragma once

// A books folder for the statements: the voucher table and subject tables of the
// voucher tests, the balance tables bb.edb and mxbb.edb in the shipped layout,
// and the statements' own work folder.

#include "accounting/reports/period_figures.h"
#include "platform/text/numbers.h"
#include "voucher_test_support.h"
#include "support/build_paths.h"

namespace statement_test {

using platform::db::Table;

class StatementBooksTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    const QString ys = tessaro_test::ys_dir() + "/hsk/";
    ASSERT_TRUE(platform::db::create_table_like(books("bb.edb"), ys + "bb.edb", password_));
    ASSERT_TRUE(platform::db::create_table_like(books("mxbb.edb"), ys + "mxbb.edb", password_));
    statement_files_ = {path("hsk"), password_};
  }

  QString books(const QString& name) const { return path("hsk/") + name; }

  // A balance row of bb.edb, or of mxbb.edb with a detail.
  void carry(int year, int month, const QString& subject, double debit, double credit, const QString& direction,
             const QString& detail = QString()) {
    Table t(books(detail.isEmpty() ? "bb.edb" : "mxbb.edb"), password_);
    const double balance = direction == QStringLiteral("真") ? debit - credit : credit - debit;
    QVariantList values = {year, month, 31, subject};
    if (!detail.isEmpty()) values << detail;
    values << debit << credit << balance << direction;
    ASSERT_TRUE(t.append(values)) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }

  // A first-level line of year/month: subject, debit, credit, direction.
  voucher_test::StoredLine line(int year, int month, const QString& subject, double debit, double credit,
                                const QString& direction) {
    return {year, month, 1, 1, 1, QStringLiteral("假"), QStringLiteral("摘要"), subject, subject, QString(),
            debit, credit, direction};
  }
  // A detail line filed under `account` (its 总账科目 empty, as voucher entry leaves it).
  voucher_test::StoredLine detail_line(int year, int month, const QString& account, const QString& detail,
                                       double debit, double credit, const QString& direction) {
    return {year,  month,  1,    1,        1,      QStringLiteral("假"), QStringLiteral("摘要"), QString(), account,
            detail, debit, credit, direction};
  }

  accounting::StatementFiles statement_files_;
};

}  // namespace statement_test
