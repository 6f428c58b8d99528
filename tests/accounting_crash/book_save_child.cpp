// Child of the multi-column book kill test: run in a program directory
// (TESSARO_HOME) whose books hold the multi-column subject named by the first
// argument with the details A, B and C, it saves the subject's structure in the
// orders A, B, C and C, A, B by turns until it is killed, saying "ready" after the
// first save.
#include <QApplication>
#include <cstdio>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/multi_column_books.h"
#include "child_module.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const accounting::SettingsRights rights = start_child_module();
  accounting::state.current_direction = QStringLiteral("真");
  const QString subject = QString::fromUtf8(argv[1]);
  const QStringList orders[] = {{"A", "B", "C"}, {"C", "A", "B"}};
  bool told = false;
  for (int round = 0;; ++round) {
    const accounting::BookOutcome outcome = accounting::save_multi_column_book(rights, subject, orders[round % 2]);
    if (!outcome.done) {
      for (const accounting::Notice& n : outcome.notices) std::fprintf(stderr, "%s\n", qPrintable(n.text));
      return 1;
    }
    if (!told) {
      std::printf("ready\n");
      std::fflush(stdout);
      told = true;
    }
  }
}
