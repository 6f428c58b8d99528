// Child of the updater's kill test: update_crash_child <mode>, run in a program
// directory (TESSARO_HOME) holding one version of the test installation and the
// folder updata. It serves the packages itself, on a server of its own.
//   repeat  installs version B, then A, then B ... until it is killed, marking each
//           update (support/marked_child.h);
//   once    installs version B once; exit code 0 when that succeeded.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "support/marked_child.h"
#include "update_server.h"
#include "updater/update_install.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* mode = argc > 1 ? argv[1] : "once";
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
