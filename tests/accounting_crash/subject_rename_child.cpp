// Child of the subject rename kill test: run in a program directory (TESSARO_HOME)
// whose books hold the subject named by the first argument, it renames that
// subject to the second argument and back until it is killed, saying "ready" after
// the first rename.
#include <QApplication>
#include <cstdio>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "child_module.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const accounting::SettingsRights rights = start_child_module();
  QString from = QString::fromUtf8(argv[1]);
  QString to = QString::fromUtf8(argv[2]);
  bool told = false;
  for (;;) {
    const accounting::SubjectOutcome outcome =
        accounting::change_first_level_subject(rights, from, {to, QStringLiteral("x"), false, true});
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", outcome.notice ? qPrintable(outcome.notice->text) : "not done");
      return 1;
    }
    if (!told) {
      std::printf("ready\n");
      std::fflush(stdout);
      told = true;
    }
    std::swap(from, to);
  }
}
