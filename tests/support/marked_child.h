#pragma once

// Kill tests: a child process repeats one operation and marks it on its standard
// output, a line "in" as it enters the operation and "out" once the operation is
// done (flushed at once: mark_in() / mark_out()). The parent kills it at a random
// point inside an operation, placed from those marks and from how long the child's
// previous operation took in this run, so the kills land inside the operation
// however loaded or slow the machine is.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace tessaro_test {

inline void mark(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}
inline void mark_in() { mark("in"); }
inline void mark_out() { mark("out"); }

struct KillOutcome {
  bool started = false;  // false: the child ended or never marked (see `error`)
  bool inside = false;   // killed between an "in" and its "out"
  QString error;
};

namespace detail {

// The next mark line, or "" when the child ended or stayed silent past the deadline.
inline QString next_mark(QProcess& child, int timeout_ms) {
  QElapsedTimer waited;
  waited.start();
  while (!child.canReadLine()) {
    const int left = timeout_ms - static_cast<int>(waited.elapsed());
    if (left <= 0 || child.state() != QProcess::Running || !child.waitForReadyRead(left)) {
      if (!child.canReadLine()) return QString();
    }
  }
  return QString::fromUtf8(child.readLine()).trimmed();
}

}  // namespace detail

// Starts `program` (arguments, environment), lets one operation run whole to learn
// its length, then kills the child at a random point of the next operation and
// waits for it to end.
inline KillOutcome kill_inside_operation(const QString& program, const QStringList& arguments,
                                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                         int timeout_ms = 60000) {
  KillOutcome outcome;
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(program, arguments);
  if (!child.waitForStarted(timeout_ms)) {
    outcome.error = "not started: " + child.errorString();
    return outcome;
  }
  auto fail = [&](const QString& why) {
    child.kill();
    child.waitForFinished(timeout_ms);
    outcome.error = why + " " + QString::fromUtf8(child.readAllStandardError());
    return outcome;
  };
  if (detail::next_mark(child, timeout_ms) != "in") return fail("no first mark");
  QElapsedTimer length;
  length.start();
  if (detail::next_mark(child, timeout_ms) != "out") return fail("the first operation did not end");
  const qint64 took_us = std::max<qint64>(length.nsecsElapsed() / 1000, 1);
  if (detail::next_mark(child, timeout_ms) != "in") return fail("no second operation");
  QThread::usleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(took_us)));
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  if (!child.waitForFinished(timeout_ms)) return fail("not ended");
  outcome.started = true;
  // What the child marked before it died says where the kill landed.
  QString last = "in";
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (!line.trimmed().isEmpty()) last = QString::fromUtf8(line.trimmed());
  }
  outcome.inside = last == "in";
  return outcome;
}

}  // namespace tessaro_test
