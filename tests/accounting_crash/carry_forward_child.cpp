// Child of the carry-forward kill test: run in a program directory (TESSARO_HOME)
// whose books folder holds pz, bb and mxbb, it stores one more voucher (银行存款 /
// 工商银行 debit 1, 现金 credit 1) and then carries March 2026 forward, again and
// again until it is killed. It marks each carry-forward as it enters and leaves
// it (support/marked_child.h).
#include <QCoreApplication>
#include <cstdio>

#include "accounting/books/carry_forward.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"

namespace {

// 25 values in field order.
QVariantList line(int number, int line_no, const QString& subject, const QString& detail, double debit,
                  double credit) {
  return {
      2026,      3,         20,        number,    line_no,   QStringLiteral("假"),     QStringLiteral("补记"),
      subject,   subject,   detail,    debit,     credit,    QStringLiteral("真"),     0,
      0,         0,         QString(), QString(), QString(), QStringLiteral("李会计"), 0,
      QString(), QString(), QString(), true};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const accounting::VoucherFiles files = accounting::voucher_files(platform::files::program_dir() + "/hsk",
                                                                   platform::settings::table_password());
  for (;;) {
    {
      // The voucher's two lines are stored together.
      platform::db::AtomicChange change({files.voucher_table()});
      platform::db::Table pz(files.voucher_table(), files.password);
      const int number = static_cast<int>(pz.max(QStringLiteral("号"))) + 1;
      if (!pz.append(line(number, 1, QStringLiteral("银行存款"), QStringLiteral("工商银行"), 1, 0)) ||
          !pz.append(line(number, 2, QStringLiteral("现金"), QString(), 0, 1)) || !change.commit()) {
        std::fprintf(stderr, "%s %s\n", qPrintable(pz.error()), qPrintable(change.error()));
        return 1;
      }
    }
    tessaro_test::mark_in();
    const accounting::CarryForwardOutcome outcome = accounting::carry_forward_balances(files, {2026, 3});
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      return 2;
    }
    tessaro_test::mark_out();
  }
}
