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
                                         int timeout_ms = 240000) {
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

// The rounds of a kill test, bounded by count and by time: kills go on until
// `enough` of them landed inside the operation, `most` were made, or the time
// budget is spent (by default 100 s, well under the test's time-out of 600 s: a
// busy machine makes fewer kills rather than time out, each still placed inside
// the operation by the marks). Past the budget they go on only until the kills
// prove something (`landed`), so a loaded machine never fails a test for lack of
// time. The marks are waited for without a short limit for the same reason: an
// operation may take minutes beside a build.
//   for (KillRounds rounds(60, 40); rounds.more();) { ...; rounds.add(kill); ... }
class KillRounds {
 public:
  KillRounds(int most, int enough, int budget_ms = 100000) : most_(most), enough_(enough), budget_ms_(budget_ms) {
    timer_.start();
  }
  bool more() const {
    return kills_ < most_ && inside_ < enough_ && (!timer_.hasExpired(budget_ms_) || !landed());
  }
  void add(const KillOutcome& kill) {
    ++kills_;
    if (kill.inside) ++inside_;
  }
  int kills() const { return kills_; }
  int inside() const { return inside_; }
  // Whether the kills prove something: most of them landed inside the operation,
  // and at least a few (ten, or `enough` when that is fewer).
  bool landed() const { return inside_ * 2 > kills_ && inside_ >= std::min(enough_, 10); }
  double seconds() const { return static_cast<double>(timer_.elapsed()) / 1000.0; }

 private:
  int most_, enough_, budget_ms_;
  int kills_ = 0, inside_ = 0;
  QElapsedTimer timer_;
};

}  // namespace tessaro_test
