// Start to the login window: tessaro's start (this program run as a child, linked
// as tessaro is, entering the program's own entry `app::program_entry`) beside a
// trivial Qt program showing one login-like dialog (`login_like_dialog`, Qt
// Widgets alone), each a fresh process on the offscreen platform, ended at the
// first paint of its login window. Both are measured alike: the same warm-up
// rounds dropped, then rounds in turn, each round starting with the one that came
// second in the round before (a side never always follows the other); the figure
// is the ratio of the medians of their wall times (CPU times beside it). The
// installed goods are on the disk before the first round: the write-back of a
// fresh copy of a large shop would otherwise fall into the measured rounds and
// slow both sides unevenly.
//
//   startup_bench [--runs R] [--goods N]...  R rounds (default 121) over a new
//                                            installation (its first start
//                                            not measured), with the goods of a shop
//                                            of N goods made by `shop_bench --make`
//                                            found beside this program (default 0
//                                            and 100,000)
//   startup_bench --home DIR                 a program folder already installed
//
// Ends with "start_to_login_<N>: tessaro / trivial Qt dialog = <ratio>" per shop.
// Figures (shared 8-core virtual machine at a load of 8-14, ten runs of 121 rounds
// with the start's table work on a thread of its own beside the building of the
// login window): the ratio of medians 1.05-1.17 at 0 goods and 1.02-1.17 at 100,000
// (the start with that work on the main thread, interleaved with these runs:
// 1.05-1.22 and 1.12-1.23). Under callgrind the main thread's start to the login's
// first paint is 64.6M instructions against the dialog's 63.0M (1.026), the table
// work's thread 3.4M beside it. What is left on the main thread is the loading and
// relocation of the larger executable, its static initialisation, the thread's
// creation and some 100 more page faults than the dialog (the executable's code,
// its relocated vtables and data, its static data), 1 to 5 microseconds each on
// that machine.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/program.h"
#include "core/login_window.h"

namespace {

// In the child: the program ends when its login window is first painted. It lets
// its single-instance lock go first, as the program's own end does, so that the
// next start finds what a normal end leaves: an empty lock file. Ended without it,
// every start would empty the id the last one left, a truncation the file system
// journals and that waits for that id's write to reach the disk (0.5-6 ms each at a
// load of 20, longer while a build's writes are flushed), which no start after a
// normal end pays and the dialog never does.
class EndAtLoginPaint : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && dynamic_cast<core::LoginWindow*>(object)) {
      app::release_single_instance();
      std::_Exit(0);
    }
    return false;
  }
};

void watch_for_login() { QCoreApplication::instance()->installEventFilter(new EndAtLoginPaint); }

// The CPU time and page faults of the children that ended so far.
struct ChildUsage {
  double cpu_ms = 0;
  double minor_faults = 0;
  double major_faults = 0;
};
ChildUsage usage_of_children() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return {(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
          static_cast<double>(usage.ru_minflt), static_cast<double>(usage.ru_majflt)};
}

struct Start {
  double wall_ms = 0;
  double cpu_ms = 0;
  double minor_faults = 0;
  double major_faults = 0;  // pages read from the disk: what a cold page cache costs
};

Start start_once(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const ChildUsage before = usage_of_children();
  QElapsedTimer t;
  t.start();
  child.start(program, args);
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    // A child stopped at a message box waits for a click that never comes.
    child.kill();
    child.waitForFinished();
    std::fprintf(stderr, "%s did not reach its login window\n", qPrintable(program));
    std::exit(1);
  }
  const ChildUsage after = usage_of_children();
  return {t.nsecsElapsed() / 1e6, after.cpu_ms - before.cpu_ms, after.minor_faults - before.minor_faults,
          after.major_faults - before.major_faults};
}

// Waits until what was written into the folder's file system is on the disk.
void settle_writes(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || ::syncfs(fd) != 0) {
    std::fprintf(stderr, "%s not synced\n", qPrintable(folder));
    std::exit(1);
  }
  ::close(fd);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// `goods_shop`, when given, is a shop made by shop_bench whose goods replace the
// installation's after its first start.
void measure(const QString& name, const QString& home, const QString& goods_shop, int runs) {
  const QString here = QCoreApplication::applicationDirPath();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TESSARO_HOME", home);
  const QString self = QCoreApplication::applicationFilePath();
  const QString dialog = here + "/login_like_dialog";
  // The first start of a new folder installs the shop (the first run).
  start_once(self, {"--child"}, env);
  for (const char* file : {"spk/spkc.edb", "tck/tcb.edb"}) {
    if (goods_shop.isEmpty()) break;
    QFile::remove(home + "/" + file);
    if (!QFile::copy(goods_shop + "/" + file, home + "/" + file)) {
      std::fprintf(stderr, "%s not copied\n", file);
      std::exit(1);
    }
  }
  settle_writes(home);
  // The first rounds fill the file caches (the dialog's first starts take a
  // quarter longer than its later ones): dropped for both.
  constexpr int kWarmUpRounds = 3;
  std::vector<double> wall_a, wall_b, cpu_a, cpu_b, minor_a, minor_b, major_a, major_b;
  std::vector<Start> warm_up_a, warm_up_b;
  for (int i = 0; i < kWarmUpRounds + runs; ++i) {
    Start a, b;
    if (i % 2 == 0) {
      a = start_once(self, {"--child"}, env);
      b = start_once(dialog, {}, env);
    } else {
      b = start_once(dialog, {}, env);
      a = start_once(self, {"--child"}, env);
    }
    if (i < kWarmUpRounds) {
      warm_up_a.push_back(a);
      warm_up_b.push_back(b);
      continue;
    }
    minor_a.push_back(a.minor_faults);
    minor_b.push_back(b.minor_faults);
    major_a.push_back(a.major_faults);
    major_b.push_back(b.major_faults);
    wall_a.push_back(a.wall_ms);
    cpu_a.push_back(a.cpu_ms);
    wall_b.push_back(b.wall_ms);
    cpu_b.push_back(b.cpu_ms);
  }
  const double ta = median(wall_a), tb = median(wall_b);
  std::printf("%-28s tessaro %7.1f ms (CPU %7.1f ms)   trivial Qt dialog %7.1f ms (CPU %7.1f ms)\n",
              qPrintable(name), ta, median(cpu_a), tb, median(cpu_b));
  // On a shared machine the load drifts between rounds: the best round of each
  // (the nearest to an idle machine) and the median of the two starts of one round
  // side by side tell the figure from the drift.
  std::vector<double> paired;
  for (size_t i = 0; i < wall_a.size(); ++i) paired.push_back(wall_a[i] / wall_b[i]);
  std::printf("%-28s best rounds %.1f / %.1f ms = %.2f, median of the rounds' ratios %.2f, %d rounds\n", "",
              *std::min_element(wall_a.begin(), wall_a.end()), *std::min_element(wall_b.begin(), wall_b.end()),
              *std::min_element(wall_a.begin(), wall_a.end()) / *std::min_element(wall_b.begin(), wall_b.end()),
              median(paired), static_cast<int>(paired.size()));
  // What the first starts pay beside the later ones: the warm-up rounds (dropped
  // from the figure) with their page faults, and the faults of the median start.
  for (size_t i = 0; i < warm_up_a.size(); ++i) {
    std::printf("%-28s warm-up %zu: tessaro %.1f ms (CPU %.1f, faults %.0f minor / %.0f major), dialog %.1f ms "
                "(CPU %.1f, faults %.0f / %.0f)\n",
                "", i + 1, warm_up_a[i].wall_ms, warm_up_a[i].cpu_ms, warm_up_a[i].minor_faults,
                warm_up_a[i].major_faults, warm_up_b[i].wall_ms, warm_up_b[i].cpu_ms, warm_up_b[i].minor_faults,
                warm_up_b[i].major_faults);
  }
  std::printf("%-28s median faults: tessaro %.0f minor / %.0f major, dialog %.0f / %.0f\n", "", median(minor_a),
              median(major_a), median(minor_b), median(major_b));
  std::printf("%s: tessaro / trivial Qt dialog = %.2f\n", qPrintable(name), tb > 0 ? ta / tb : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--child") {
    qAddPreRoutine(watch_for_login);
    int child_argc = 1;
    return app::program_entry(child_argc, argv);
  }
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int runs = 121;
  QList<int> goods;
  QString installed;
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--runs") runs = args[i + 1].toInt();
    if (args[i] == "--goods") goods << args[i + 1].toInt();
    if (args[i] == "--home") installed = args[i + 1];
  }
  if (!installed.isEmpty()) {
    measure("start_to_login", QDir(installed).absolutePath(), QString(), runs);
    return 0;
  }
  if (goods.isEmpty()) goods = {0, 100000};
  QTemporaryDir dir;
  for (int n : goods) {
    const QString shop = dir.path() + "/shop" + QString::number(n);
    if (n > 0) {
      QProcess make;
      make.setProcessChannelMode(QProcess::ForwardedChannels);
      make.start(app.applicationDirPath() + "/shop_bench", {"--make", shop, "--goods", QString::number(n), "--years", "0"});
      if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "shop_bench --make failed\n");
        return 1;
      }
    }
    const QString home = dir.path() + "/home" + QString::number(n);
    QDir().mkpath(home);
    measure(QString("start_to_login_%1").arg(n), home, n > 0 ? shop : QString(), runs);
  }
  return 0;
}
