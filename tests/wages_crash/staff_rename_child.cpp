// A run of the program of its own: in a program directory (TESSARO_HOME) it
// renames the roster's staff member named by the first argument to the second,
// as the roster card stores a name, and ends. What a test's own process noted in
// memory of a rename never reaches the runs after it; this one's rename is then
// one of an earlier run.
#include <QCoreApplication>
#include <cstdio>

#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "wages/roster/roster_tables.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  const wages::RosterFiles files =
      wages::roster_files(platform::files::program_dir() + "/rsk", platform::settings::table_password());
  const QString from = QString::fromUtf8(argv[1]);
  const QString to = QString::fromUtf8(argv[2]);
  for (const wages::RosterRow& row : wages::load_roster(files)) {
    if (row.key().name != from) continue;
    const wages::RosterOutcome outcome = wages::save_staff_text(files, row.key(), wages::kStaffNameField, to);
    if (!outcome.done) std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return outcome.done ? 0 : 1;
  }
  std::fprintf(stderr, "no staff member %s\n", argv[1]);
  return 1;
}
