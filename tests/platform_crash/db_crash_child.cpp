// Child of the record database's crash tests, killed while it writes.
//
// db_crash_child <table file> <password>: writes steps to the table until it is
// killed. One step, run by a timer, reads the step counter in record 1, appends
// three records carrying the next step number and writes that number into record 1;
// the event loop commits between steps.
//
// db_crash_child --change <a> <b> <c> <d> <password>: atomic changes over four
// files until killed. Each change moves an amount between the accounts in record 1
// of a and b and appends the same (step, amount) record to c and d.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"

namespace {

void say_ready(bool* told) {
  if (*told) return;
  std::printf("ready\n");
  std::fflush(stdout);
  *told = true;
}

int run_changes(const QStringList& files, const QString& password) {
  using platform::db::AtomicChange;
  using platform::db::Table;
  bool told = false;
  for (;;) {
    AtomicChange change(files);
    Table a(files[0], password), b(files[1], password), c(files[2], password), d(files[3], password);
    if (!change.ok() || !a.is_open() || !b.is_open() || !c.is_open() || !d.is_open()) {
      std::fprintf(stderr, "%s\n", qPrintable(change.error() + a.error() + b.error() + c.error() + d.error()));
      return 1;
    }
    const int step = c.count() + 1;
    const int amount = static_cast<int>(QRandomGenerator::global()->bounded(1, 1000)) * (step % 2 ? 1 : -1);
    a.go(1);
    b.go(1);
    const bool written = a.set("金额", a.number("金额") - amount) && b.set("金额", b.number("金额") + amount) &&
                         c.append({step, amount}) && d.append({step, amount});
    if (!written || !change.commit()) {
      std::fprintf(stderr, "%s\n", qPrintable(change.error()));
      return 1;
    }
    say_ready(&told);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 7 && QString(argv[1]) == "--change") {
    QStringList files;
    for (int i = 2; i < 6; ++i) files << QString::fromLocal8Bit(argv[i]);
    return run_changes(files, QString::fromLocal8Bit(argv[6]));
  }
  if (argc != 3) return 2;
  platform::db::Table t(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  if (!t.is_open()) {
    std::fprintf(stderr, "%s\n", qPrintable(t.error()));
    return 1;
  }
  bool told = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    t.go(1);
    const int step = static_cast<int>(t.number("值")) + 1;
    for (int i = 0; i < 3; ++i) {
      if (!t.append({step, 0, QString("第%1步").arg(step)})) std::abort();
    }
    t.go(1);
    if (!t.set("值", step)) std::abort();
    say_ready(&told);
  });
  timer.start(1);
  return app.exec();
}
