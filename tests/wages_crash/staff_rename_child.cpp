// A run of the program of its own: in a program directory (TESSARO_HOME) it
// renames the roster's staff member named by the first argument to the second,
// as the roster card stores a name, and ends. What a test's own process noted in
// memory of a rename never reaches the runs after it; this one's rename is then
// one of an earlier run.
// With a third argument "again" it renames him back and forth until it is killed,
// marking each rename "in" and "out" (the staff rename kill test).
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"
#include "wages/roster/roster_tables.h"

namespace {

// 0 done, 1 refused or failed, 2 nobody of that name.
int rename_once(const wages::RosterFiles& files, const QString& from, const QString& to) {
  for (const wages::RosterRow& row : wages::load_roster(files)) {
    if (row.key().name != from) continue;
    const wages::RosterOutcome outcome = wages::save_staff_text(files, row.key(), wages::kStaffNameField, to);
    if (!outcome.done) std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return outcome.done ? 0 : 1;
  }
  std::fprintf(stderr, "no staff member %s\n", qPrintable(from));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  const wages::RosterFiles files =
      wages::roster_files(platform::files::program_dir() + "/rsk", platform::settings::table_password());
  QString from = QString::fromUtf8(argv[1]);
  QString to = QString::fromUtf8(argv[2]);
  if (argc < 4 || std::strcmp(argv[3], "again") != 0) return rename_once(files, from, to);
  for (;;) {
    tessaro_test::mark_in();
    if (const int r = rename_once(files, from, to)) return r;
    tessaro_test::mark_out();
    std::swap(from, to);
  }
}
