#pragma once

// Books for the accounting report tests: the ledger test books, lines written in
// a line or two, and a table file that exists but cannot be read.

#include <QFile>

#include "ledger_test_support.h"
#include "platform/db/atomic_change.h"

namespace report_test {

using voucher_test::StoredLine;

class ReportTest : public ledger_test::LedgerTest {
 protected:
  // A voucher line of a first-level subject (总账科目 and 核算科目 alike).
  static StoredLine line(int year, int month, int number, const QString& subject, double debit, double credit,
                         const QString& direction = QStringLiteral("真")) {
    return {year, month, 1, number, 1, QStringLiteral("假"), QStringLiteral("摘要"), subject, subject, QString(),
            debit, credit, direction};
  }
  // A detail line: 核算科目 and 明细科目, no 总账科目.
  static StoredLine detail_line(int year, int month, int number, const QString& subject, const QString& detail,
                                double debit, double credit, const QString& direction = QStringLiteral("真")) {
    return {year, month, 1, number, 2, QStringLiteral("假"), QStringLiteral("摘要"), QString(), subject, detail,
            debit, credit, direction, true};
  }

  // Many lines in one commit.
  void store_many(const QList<StoredLine>& lines) {
    platform::db::AtomicChange change({files_.voucher_table()});
    store(lines);
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }

  // Overwrites a table file with bytes no table reads.
  static void spoil(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a table file at all, only text");
    f.close();
  }
};

}  // namespace report_test
