// Child of the department rename kill test: in a program directory (TESSARO_HOME)
// whose staff tables hold the first-level department named by the first argument,
// it renames that department to the second argument and back until it is killed,
// marking each rename "in" and "out".
#include <QCoreApplication>
#include <cstdio>

#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"
#include "wages/roster/roster_tables.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  const wages::RosterFiles files =
      wages::roster_files(platform::files::program_dir() + "/rsk", platform::settings::table_password());
  QString from = QString::fromUtf8(argv[1]);
  QString to = QString::fromUtf8(argv[2]);
  for (;;) {
    tessaro_test::mark_in();
    const wages::RosterOutcome outcome = wages::rename_department(files, {1, from, {}, {}}, to);
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      return 1;
    }
    tessaro_test::mark_out();
    std::swap(from, to);
  }
}
