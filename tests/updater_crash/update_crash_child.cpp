// Child of the updater's kill test: update_crash_child <mode>, run in a program
// directory (TESSARO_HOME) holding one version of the test installation and the
// folder updata. It serves the packages itself, on a server of its own.
//   repeat  installs version B, then A, then B ... until it is killed, marking each
//           update (support/marked_child.h);
//   once    installs version B once; exit code 0 when that succeeded;
//   move    puts the large installation A in place and B into updata/staging,
//           then moves B into place, marking only the move, again and again
//           until it is killed;
//   hold    holds the lock of a move into place, says "claimed" and waits until
//           it is killed (a move under way, as another program sees it);
//   hold <lock>  the same with the lock named (the updater's own, for one).
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "platform/files/interrupted_install.h"
#include "platform/process/process.h"
#include "support/marked_child.h"
#include "update_server.h"
#include "updater/update_install.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* mode = argc > 1 ? argv[1] : "once";
  if (std::strcmp(mode, "hold") == 0) {
    const QString lock = argc > 2 ? QString::fromUtf8(argv[2]) : QString::fromUtf8(platform::files::kUpdateLock);
    if (platform::process::claim_single_instance(lock) != platform::process::InstanceClaim::kClaimed) return 3;
    tessaro_test::mark("claimed");
    for (;;) ::pause();
  }
  if (std::strcmp(mode, "move") == 0) {
    const QString home = platform::files::program_dir();
    for (;;) {
      // Each time from version A, so that every move replaces files and adds one.
      QFile::remove(home + "/lib/only_b.bin");
      if (!tessaro_test::write_files(home, tessaro_test::large_installation('A')) ||
          !tessaro_test::write_files(home + "/updata/staging", tessaro_test::large_installation('B'))) {
        return 2;
      }
      QString error;
      tessaro_test::mark_in();
      if (!updater::move_staging_into_place(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
      }
      tessaro_test::mark_out();
      updater::remove_update_leftovers();
    }
  }
  tessaro_test::LocalHttpServer server;
  if (!server.ok()) return 2;
  const updater::UpdateSettings settings{QString::fromUtf8(tessaro_test::kSoftware),
                                         server.url() + tessaro_test::kPackagePath, QString(), QStringLiteral("1")};
  const bool repeat = std::strcmp(mode, "repeat") == 0;
  for (int i = 0;; ++i) {
    const char version = i % 2 == 0 ? 'B' : 'A';
    tessaro_test::serve_version(server, version, QStringLiteral("2"));
    updater::UpdateControl control;
    QString error;
    if (repeat) tessaro_test::mark_in();
    if (updater::install_packages(settings, control, &error) != updater::InstallOutcome::kInstalled) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    if (!repeat) return 0;
    tessaro_test::mark_out();
  }
}
