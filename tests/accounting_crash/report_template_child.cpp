// Child of the report template kill test: run in a program directory
// (TESSARO_HOME) whose books folder holds bbbj.ini, it saves the balance sheet's
// template again and again, each time with another row count, until it is
// killed. Every caption names the save's row count. It marks each save as it
// enters and leaves it (support/marked_child.h).
#include <QCoreApplication>
#include <cstdio>

#include "accounting/reports/report_items.h"
#include "platform/files/program_dir.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString file = accounting::report_template_file(platform::files::program_dir() + "/hsk");
  for (int round = 0;; ++round) {
    const int rows = 5 + round % 40;
    QList<QStringList> grid;
    for (int k = 1; k <= rows; ++k) {
      grid << QStringList{QStringLiteral("左%1_%2").arg(rows).arg(k), QString::number(k), QStringLiteral("$+现金y"),
                          QString(), QStringLiteral("右%1_%2").arg(rows).arg(k), QString(),
                          k % 2 ? QStringLiteral("%+01，+02") : QString()};
    }
    tessaro_test::mark_in();
    const accounting::TemplateSave save =
        accounting::save_report_template(file, accounting::StatementKind::kBalanceSheet, grid);
    if (!save.saved) {
      std::fprintf(stderr, "%s\n", qPrintable(save.message));
      return 1;
    }
    tessaro_test::mark_out();
  }
}
