// Child of the record database's crash test: db_crash_child <table file> <password>.
// Writes steps to the table until it is killed. One step, run by a timer, reads the
// step counter in record 1, appends three records carrying the next step number
// and writes that number into record 1; the event loop commits between steps.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/db/table.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
    for (int i = 0; i < 3; ++i) t.append({step, 0, QString("第%1步").arg(step)});
    t.go(1);
    t.set("值", step);
    if (!told) {
      std::printf("ready\n");
      std::fflush(stdout);
      told = true;
    }
  });
  timer.start(1);
  return app.exec();
}
