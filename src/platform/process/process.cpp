#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"

namespace platform::process {
namespace {

thread_local QString t_error;

bool fail(const QString& text) {
  t_error = text;
  return false;
}

QString upper(const QString& s) { return platform::text::ascii_upper(s); }

QString strip_exe(const QString& name) {
  return upper(name).endsWith(".EXE") ? name.left(name.size() - 4) : name;
}

QMutex g_mutex;
QMap<QString, int> g_locks;  // lock name -> descriptor holding the lock
std::vector<std::function<void()>> g_end_handlers;
std::function<void(const QString&)> g_help_handler;
std::function<bool()> g_power_off_handler;

// One lock file per program directory and name, in the program directory itself:
// every user of the shop starts the program from there, so every user meets the
// same lock whatever their own runtime folder.
QString lock_file_path(const QString& name) {
  return QDir(files::program_dir()).absoluteFilePath(QStringLiteral(".tessaro-%1.lock").arg(name));
}

QByteArray read_proc(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The state letter of /proc/<pid>/stat, or 0 when the process is gone.
char proc_state(pid_t pid) {
  const QByteArray stat = read_proc(QStringLiteral("/proc/%1/stat").arg(pid));
  const int close = stat.lastIndexOf(')');
  if (close < 0 || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

bool alive(pid_t pid) {
  const char s = proc_state(pid);
  return s != 0 && s != 'Z' && s != 'X';
}

// The executable file name of a process: the target of /proc/<pid>/exe, else
// its command name.
QString executable_name(const QString& pid_dir) {
  QString exe = QFile::symLinkTarget(pid_dir + "/exe");
  if (!exe.isEmpty()) {
    if (exe.endsWith(" (deleted)")) exe.chop(10);
    return QFileInfo(exe).fileName();
  }
  return QString::fromUtf8(read_proc(pid_dir + "/comm")).trimmed();
}

bool wait_gone(const std::vector<pid_t>& pids, int ms) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    bool any = false;
    for (pid_t p : pids) any = any || alive(p);
    if (!any) return true;
    if (timer.elapsed() > ms) return false;
    QThread::msleep(10);
  }
}

}  // namespace

QString last_error() { return t_error; }

QString program_path(const QString& program) {
  QString p = program.trimmed();
  p.replace('\\', '/');
  const bool exe = upper(p).endsWith(".EXE");
  if (exe) p = strip_exe(p);
  if (exe || p.contains('/')) return files::resolve_path(p);
  const QString own = files::resolve_path(p);
  if (QFileInfo(own).isFile()) return own;
  const QString found = QStandardPaths::findExecutable(p);
  return found.isEmpty() ? own : found;
}

bool start_program(const QString& program, const QStringList& arguments) {
  const QString path = program_path(program);
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable()) {
    return fail(QStringLiteral("找不到程序：%1").arg(path));
  }
  if (!QProcess::startDetached(path, arguments, files::program_dir())) {
    return fail(QStringLiteral("无法启动程序：%1").arg(path));
  }
  return true;
}

bool run_program(const QString& command_line) {
  const QStringList parts = QProcess::splitCommand(command_line);
  if (parts.isEmpty()) return fail(QStringLiteral("命令行为空"));
  QString program = parts[0];
  program.replace('\\', '/');
  if (upper(strip_exe(QFileInfo(program).fileName())) == "HH") {
    const QString arg = parts.mid(1).join(' ');
    const int sep = arg.indexOf("::");
    open_help(sep < 0 ? arg : arg.left(sep), sep < 0 ? QString() : arg.mid(sep + 2));
    return true;
  }
  return start_program(parts[0], parts.mid(1));
}

namespace {

// claim_single_instance with g_mutex held; `fresh` tells a claim made now from
// one this process held already.
InstanceClaim claim_lock(const QString& name, bool* fresh) {
  *fresh = false;
  if (g_locks.contains(name)) return InstanceClaim::kClaimed;
  const QByteArray path = QFile::encodeName(lock_file_path(name));
  // The file holds nothing. It is made as the shop's other files are (writable by
  // the group in a folder shared with it); a user who may not write it still
  // locks it through a read-only descriptor.
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, platform::files::new_file_mode());
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    fail(QStringLiteral("无法创建锁文件 %1：%2")
             .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno))));
    return InstanceClaim::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
      fail(QStringLiteral("程序已经运行！"));
      return InstanceClaim::kRunning;
    }
    fail(QStringLiteral("无法锁定锁文件 %1：%2")
             .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(why))));
    return InstanceClaim::kFailed;
  }
  // The holder's id, for whoever must end it (the updater). Written after the
  // lock is held, so a reader that finds the lock held reads an id or nothing. A
  // holder that ended normally left the file empty (see the release); emptying it
  // again would cost every start a journalled truncation.
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  struct stat held {};
  const bool empty = ::fstat(fd, &held) == 0 && held.st_size == 0;
  if (empty || ::ftruncate(fd, 0) == 0) std::ignore = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
  g_locks.insert(name, fd);
  *fresh = true;
  return InstanceClaim::kClaimed;
}

void release_lock(int fd) {
  // Emptied while still held: a reader that finds the lock held still reads an
  // id or nothing, and the next holder need not empty it.
  std::ignore = ::ftruncate(fd, 0);
  ::close(fd);  // closing drops the lock
}

}  // namespace

InstanceClaim claim_single_instance(const QString& name) {
  QMutexLocker lock(&g_mutex);
  bool fresh = false;
  return claim_lock(name, &fresh);
}

void release_single_instance() {
  QMutexLocker lock(&g_mutex);
  for (int fd : g_locks) release_lock(fd);
  g_locks.clear();
}

void release_single_instance(const QString& name) {
  QMutexLocker lock(&g_mutex);
  const auto it = g_locks.find(name);
  if (it == g_locks.end()) return;
  release_lock(it.value());
  g_locks.erase(it);
}

InstanceClaimScope::InstanceClaimScope(const QString& name) : name_(name) {
  QMutexLocker lock(&g_mutex);
  claim_ = claim_lock(name, &release_);
}

InstanceClaimScope::~InstanceClaimScope() {
  if (release_) release_single_instance(name_);
}

namespace {

// Whether the lock file `path` is locked by some process; its content in `text`.
bool lock_held(const QString& name, QByteArray* text) {
  const QByteArray path = QFile::encodeName(lock_file_path(name));
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    held = errno == EWOULDBLOCK;
  } else {
    ::flock(fd, LOCK_UN);
  }
  if (held && text) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    *text = n > 0 ? QByteArray(buffer, static_cast<qsizetype>(n)) : QByteArray();
  }
  ::close(fd);
  return held;
}

}  // namespace

qint64 single_instance_holder(const QString& name) {
  {
    QMutexLocker lock(&g_mutex);
    if (g_locks.contains(name)) return ::getpid();
  }
  QByteArray text;
  if (!lock_held(name, &text)) return 0;
  bool numeric = false;
  const qint64 pid = text.trimmed().toLongLong(&numeric);
  return numeric && pid > 0 && alive(static_cast<pid_t>(pid)) ? pid : -1;
}

qint64 lock_table_holder(const QString& name) {
  if (!lock_held(name, nullptr)) return 0;
  struct stat file {};
  if (::stat(QFile::encodeName(lock_file_path(name)).constData(), &file) != 0) return 0;
  // Lines as "1: FLOCK  ADVISORY  WRITE 4711 08:01:131090 0 EOF"; a waiter's
  // line has "->" after its number.
  const QString device =
      QStringLiteral("%1:%2:%3").arg(major(file.st_dev), 2, 16, QLatin1Char('0')).arg(minor(file.st_dev), 2, 16, QLatin1Char('0')).arg(file.st_ino);
  for (const QByteArray& line : read_proc(QStringLiteral("/proc/locks")).split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 6 || parts[1] != "FLOCK") continue;
    if (QString::fromLatin1(parts[5]).compare(device, Qt::CaseInsensitive) != 0) continue;
    bool numeric = false;
    const qint64 pid = parts[4].toLongLong(&numeric);
    if (numeric && pid > 0 && alive(static_cast<pid_t>(pid))) return pid;
  }
  return 0;
}

QString process_executable(qint64 pid) {
  QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  if (exe.endsWith(QStringLiteral(" (deleted)"))) exe.chop(10);
  return exe;
}

bool end_single_instance_holder(const QString& name, int wait_ms) {
  QElapsedTimer timer;
  timer.start();
  pid_t signalled = 0;
  bool killed = false;
  for (;;) {
    // While the process asked to end lives, only it is watched: probing the lock
    // itself could, for a moment, keep a program starting now from claiming it.
    const qint64 pid = signalled > 0 && alive(signalled) ? signalled : single_instance_holder(name);
    if (pid == 0) return true;
    if (pid == ::getpid()) return fail(QStringLiteral("锁由本程序持有"));
    if (pid > 0) {
      // Asked first, so the program may finish what it writes; killed when it
      // does not go.
      const bool late = timer.elapsed() >= wait_ms / 2;
      if (pid != signalled || (late && !killed)) {
        if (::kill(static_cast<pid_t>(pid), late ? SIGKILL : SIGTERM) != 0 && errno == EPERM) {
          return fail(QStringLiteral("无权结束正在运行的程序（进程 %1）").arg(pid));
        }
        signalled = static_cast<pid_t>(pid);
        killed = late;
      }
    }
    if (timer.elapsed() > wait_ms) {
      return fail(QStringLiteral("正在运行的程序没有在 %1 秒内结束").arg(wait_ms / 1000.0));
    }
    QThread::msleep(20);
  }
}

bool request_power_off() {
  std::function<bool()> handler;
  {
    QMutexLocker lock(&g_mutex);
    handler = g_power_off_handler;
  }
  if (handler) return handler();
  // systemctl hands the request to the login manager, which asks the user's
  // rights (polkit) as the desktop's own power-off does.
  const QString systemctl = QStandardPaths::findExecutable("systemctl");
  if (systemctl.isEmpty()) return fail(QStringLiteral("找不到 systemctl，无法关闭计算机"));
  QProcess p;
  p.start(systemctl, {QStringLiteral("poweroff")});
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    return fail(QStringLiteral("无法关闭计算机：%1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
  }
  return true;
}

void set_power_off_handler(std::function<bool()> handler) {
  QMutexLocker lock(&g_mutex);
  g_power_off_handler = std::move(handler);
}

void at_program_end(std::function<void()> handler) {
  QMutexLocker lock(&g_mutex);
  g_end_handlers.push_back(std::move(handler));
}

void end_program(int code) {
  std::vector<std::function<void()>> handlers;
  {
    QMutexLocker lock(&g_mutex);
    handlers.swap(g_end_handlers);
  }
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
  std::fflush(nullptr);
  // At once: no event loop or static destructor runs after this point.
  std::_Exit(code);
}

int terminate_processes(const QString& executable, const QString& folder) {
  const QString wanted = upper(strip_exe(QFileInfo(QString(executable).replace('\\', '/')).fileName()));
  if (wanted.isEmpty()) return 0;
  const QString real_folder = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
  if (!folder.isEmpty() && real_folder.isEmpty()) return 0;
  const uid_t me = ::getuid();
  const pid_t self = ::getpid();
  std::vector<pid_t> victims;
  const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    bool numeric = false;
    const pid_t pid = e.toInt(&numeric);
    if (!numeric || pid == self || !alive(pid)) continue;
    struct stat st;
    if (::stat(QFile::encodeName("/proc/" + e).constData(), &st) != 0 || st.st_uid != me) continue;
    if (upper(strip_exe(executable_name("/proc/" + e))) != wanted) continue;
    if (!real_folder.isEmpty() && QFileInfo(process_executable(pid)).absolutePath() != real_folder) continue;
    if (::kill(pid, SIGTERM) == 0) victims.push_back(pid);
  }
  if (!victims.empty() && !wait_gone(victims, 2000)) {
    for (pid_t p : victims) {
      if (alive(p)) ::kill(p, SIGKILL);
    }
    wait_gone(victims, 1000);
  }
  return static_cast<int>(victims.size());
}

QString help_page_path(const QString& help_file, const QString& topic) {
  QString name = QFileInfo(QString(help_file).replace('\\', '/')).fileName();
  const QString suffix = upper(name);
  if (suffix.endsWith(".CHM") || suffix.endsWith(".HLP")) name.chop(4);
  if (name.isEmpty()) return QString();
  QString page = topic.trimmed();
  while (page.startsWith('/')) page.remove(0, 1);
  const QString page_suffix = upper(page);
  if (page_suffix.endsWith(".HTML")) {
    page.chop(5);
  } else if (page_suffix.endsWith(".HTM")) {
    page.chop(4);
  }
  if (page.isEmpty()) page = QStringLiteral("index");
  const QString path = files::resolve_path(QStringLiteral("软件说明/") + name + "/" + page + ".html");
  return QFileInfo(path).isFile() ? path : QString();
}

void open_help(const QString& help_file, const QString& topic) {
  const QString page = help_page_path(help_file, topic);
  if (page.isEmpty()) return;
  std::function<void(const QString&)> handler;
  {
    QMutexLocker lock(&g_mutex);
    handler = g_help_handler;
  }
  if (handler) {
    handler(page);
    return;
  }
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty() || !QProcess::startDetached(opener, {page})) {
    fail(QStringLiteral("无法打开帮助：%1").arg(page));
  }
}

void open_help(const QString& help_file, int topic) { open_help(help_file, QString::number(topic)); }

void set_help_handler(std::function<void(const QString& page)> handler) {
  QMutexLocker lock(&g_mutex);
  g_help_handler = std::move(handler);
}

}  // namespace platform::process
