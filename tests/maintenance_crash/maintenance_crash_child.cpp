// Child of the maintenance kill tests (TESSARO_HOME is the program directory).
//   maintenance_crash_child restore <archive A> <archive B>
//     puts A's data set in place, then B's, then A's ... each one marked;
//   maintenance_crash_child backup <directory>
//     packs the data set into <directory>/main.fg again and again, each one marked,
//     changing a table between them.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "maintenance/backup.h"
#include "maintenance/data_sets.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == "restore") {
    for (int round = 0;; ++round) {
      QString error;
      tessaro_test::mark_in();
      if (!maintenance::replace_from_archive(args[2 + round % 2], maintenance::backup_members(), &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  if (args.size() >= 3 && args[1] == "backup") {
    for (int round = 0;; ++round) {
      {
        platform::db::Table goods(QStringLiteral("spk\\spkc.edb"), platform::settings::table_password());
        if (!goods.is_open() || !goods.first() || !goods.set(3, QString::number(round))) return 2;
      }
      QString error;
      tessaro_test::mark_in();
      if (!maintenance::pack_data_set(QDir(args[2]).filePath("main.fg"), maintenance::backup_members(), &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  return 3;
}
