// Child of the settings import kill test: run in a program directory
// (TESSARO_HOME) whose vmd\hsdw.edb lists two units, it imports the chart of
// subjects of the first, then of the second, by turns until it is killed, marking
// each import on its output.
#include <QApplication>
#include <cstdio>

#include "accounting/setup/settings_import.h"
#include "child_module.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  start_child_module();
  const QList<accounting::AccountingUnit> units = accounting::read_accounting_units();
  if (units.size() < 2) return 2;
  for (int round = 0;; ++round) {
    tessaro_test::mark_in();
    const accounting::ImportOutcome outcome =
        accounting::import_accounting_settings(accounting::kImportSubjects, units[round % 2].code);
    if (!outcome.done) {
      std::fprintf(stderr, "%s %s\n", qPrintable(outcome.notice.text), qPrintable(outcome.reason));
      return 1;
    }
    tessaro_test::mark_out();
  }
}
