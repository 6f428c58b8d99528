// Child of the maintenance kill tests (TESSARO_HOME is the program directory).
//   maintenance_crash_child restore <archive A> <archive B>
//     puts A's data set in place, then B's, then A's ... each one marked;
//   maintenance_crash_child repair
//     breaks every goods record's prices, then repairs them, again and again;
//   maintenance_crash_child documents
//     puts a month of documents into the year 2026's five tables and deletes them;
//   maintenance_crash_child backup <directory>
//     packs the data set into <directory>/main.fg again and again, each one marked,
//     changing a table between them;
//   maintenance_crash_child backup-saving <directory>
//     packs the data set into <directory>/main.fg again and again, each one marked,
//     while every call of the pack's progress saves xsk\big.edb (值 of every
//     record negated in one commit), as a window's save would run there;
//   maintenance_crash_child initialise
//     initialises the data, then undoes it, again and again, each one marked.
//   maintenance_crash_child once restore <archive> | once import <directory> | once initialise
//     puts that data set in place once, as a second program beside a running one
//     would, and ends.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance/repair.h"
#include "maintenance/transfer.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "maintenance/data_sets.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 3 && args[1] == "once") {
    QString error;
    bool ok = false;
    if (args[2] == "restore" && args.size() >= 4) {
      ok = maintenance::replace_from_archive(args[3], maintenance::backup_members(), &error);
    } else if (args[2] == "import" && args.size() >= 4) {
      const maintenance::Outcome outcome = maintenance::import_data_set(args[3]);
      ok = outcome.ok;
      error = outcome.message;
    } else if (args[2] == "initialise") {
      const maintenance::Outcome outcome = maintenance::initialise_data(platform::settings::table_password());
      ok = outcome.ok;
      error = outcome.message;
    }
    if (!ok) std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
  }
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
  if (args.size() >= 3 && args[1] == "backup-saving") {
    platform::db::Table big(QStringLiteral("xsk\\big.edb"), platform::settings::table_password());
    if (!big.is_open()) {
      std::fprintf(stderr, "%s\n", big.error().toUtf8().constData());
      return 2;
    }
    const maintenance::Progress save = [&big] {
      if (!big.negate(QStringLiteral("值"))) {
        std::fprintf(stderr, "%s\n", big.error().toUtf8().constData());
        std::exit(3);
      }
    };
    for (;;) {
      QString error;
      tessaro_test::mark_in();
      if (!maintenance::pack_data_set(QDir(args[2]).filePath("main.fg"), maintenance::backup_members(), &error, save)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  if (args.size() >= 2 && args[1] == "initialise") {
    for (int round = 0;; ++round) {
      tessaro_test::mark_in();
      const maintenance::Outcome outcome = round % 2 == 0
                                               ? maintenance::initialise_data(platform::settings::table_password())
                                               : maintenance::undo_initialisation();
      if (!outcome.ok) {
        std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  if (args.size() >= 2 && args[1] == "repair") {
    const QString password = platform::settings::table_password();
    const maintenance::RepairFiles files{"spk\\spkc.edb", "spk\\cksz.edb", "khk\\khsz.edb", "数据修复错误记录.txt", password};
    for (;;) {
      {
        // Every record's prices lose their last row, in one change of their own.
        platform::db::AtomicChange change({files.goods_table});
        platform::db::Table goods(files.goods_table, password);
        for (bool more = goods.first(); more && !goods.eof(); more = goods.next()) {
          if (!goods.set(13, QStringLiteral("1!2&3!4&5!6&7!8"))) return 2;
        }
        if (!change.commit()) return 2;
      }
      tessaro_test::mark_in();
      const maintenance::RepairRun run = maintenance::run_repair(files);
      if (!run.ok) {
        std::fprintf(stderr, "%s\n", run.error.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  if (args.size() >= 2 && args[1] == "documents") {
    const QString password = platform::settings::table_password();
    const QStringList tables = maintenance::document_tables(2026);
    for (;;) {
      {
        // The month's documents come back, in one change of their own.
        platform::db::AtomicChange change(tables);
        for (const QString& path : tables) {
          platform::db::Table table(path, password);
          const int per_document = path.endsWith(QStringLiteral("spltw.edb")) ? 5 : 1;
          if (!table.remove(platform::db::date_between(QStringLiteral("日期"), QDate(2026, 3, 1), QDate(2026, 3, 31)))) return 2;
          for (int d = 0; d < 400; ++d) {
            for (int line = 0; line < per_document; ++line) {
              if (!table.append({QString::number(d), QDateTime(QDate(2026, 3, 1 + d % 31), QTime(10, 0))})) return 2;
            }
          }
        }
        if (!change.commit()) return 2;
      }
      tessaro_test::mark_in();
      const maintenance::Outcome outcome = maintenance::clean_documents(QDate(2026, 3, 1), QDate(2026, 3, 31), password);
      if (!outcome.ok) {
        std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
        return 1;
      }
      tessaro_test::mark_out();
    }
  }
  return 3;
}
