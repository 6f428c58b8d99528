// Child of the cashier handover kill test: run in a program directory (TESSARO_HOME)
// holding dzk\spdzd.edb and dzk\cxdzd.edb, it checks out one sale for each of four
// cashiers and hands the next cashier over to the one after him, round after round
// until it is killed, marking each handover (support/marked_child.h). Sale n is
// "LSt<n>" with n × 10 in cash and 5 on credit; the numbering goes on from the sales
// already in either table.
#include <QCoreApplication>
#include <cstdio>

#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "statistics/cashier_handover.h"
#include "support/marked_child.h"

namespace {

const char* kCashiers[] = {"收银甲", "收银乙", "收银丙", "收银丁"};

int sales_so_far(const QString& path, const QString& password) {
  platform::db::Table t(path, password);
  return t.count(platform::db::starts_with("单据编号", "LSt"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString dir = platform::files::program_dir();
  const statistics::HandoverFiles files{dir + "/dzk/spdzd.edb", dir + "/dzk/cxdzd.edb",
                                        platform::settings::table_password()};
  int n = sales_so_far(files.statement, files.password) + sales_so_far(files.archive, files.password);
  platform::db::close_all_tables();
  for (int round = 0;; ++round) {
    for (const char* cashier : kCashiers) {
      ++n;
      documents::StatementRecord r;
      r.date = QDate(2026, 3, 31);
      r.document_number = QString("LSt%1").arg(n);
      r.payee = QString::fromUtf8(cashier);
      r.amount_due = n * 10 + 5;
      r.cash = n * 10;
      r.credit = 5;
      if (!documents::write_statement_record(files.statement, files.password, r).ok) return 2;
    }
    const QString outgoing = QString::fromUtf8(kCashiers[round % 4]);
    const QString successor = QString::fromUtf8(kCashiers[(round + 1) % 4]);
    QList<statistics::CashierSums> rows, all;
    QString error;
    if (!statistics::cashier_summary(files.statement, files.password, &rows, &error, &all)) return 3;
    statistics::CashierSums shown;
    for (const statistics::CashierSums& s : all) {
      if (s.cashier == outgoing) shown = s;
    }
    platform::db::close_all_tables();
    tessaro_test::mark_in();
    const statistics::HandoverOutcome out =
        statistics::hand_over_takings(files, outgoing, successor, QDateTime(QDate(2026, 3, 31), QTime()), shown);
    if (out.result != statistics::HandoverResult::kDone) {
      std::fprintf(stderr, "%s\n", qPrintable(out.message));
      return 1;
    }
    platform::db::close_all_tables();
    tessaro_test::mark_out();
  }
}
