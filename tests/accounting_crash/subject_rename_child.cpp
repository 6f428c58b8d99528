// Child of the subject rename kill test: run in a program directory (TESSARO_HOME)
// whose books hold the subject named by the first argument, it renames that
// subject to the second argument and back until it is killed, saying "ready" after
// the first rename.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  core::Session session;
  session.table_password = platform::settings::table_password();
  session.books_folder = platform::files::program_dir() + "/hsk";
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
  accounting::state.may_change_settings = 1;
  QString from = QString::fromUtf8(argv[1]);
  QString to = QString::fromUtf8(argv[2]);
  bool told = false;
  for (;;) {
    const accounting::SubjectOutcome outcome =
        accounting::change_first_level_subject(from, {to, QStringLiteral("x"), false, true});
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
