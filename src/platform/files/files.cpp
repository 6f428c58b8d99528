#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"

namespace platform::files {
namespace {

thread_local QString t_error;

bool fail(const QString& text) {
  t_error = text;
  return false;
}

// Wildcards as the system's file search reads them: "*" any run, "?" one character
// or nothing at the end of the name or before a ".", and a "." that meets the end
// of a name without an extension matches it (so "*.*" and "*.?" take "readme").
// Both texts come in with their ASCII letters upper-cased.
bool match_at(const QString& p, int pi, const QString& n, int ni) {
  while (pi < p.size()) {
    const QChar c = p[pi];
    if (c == '*') {
      for (int k = ni; k <= n.size(); ++k) {
        if (match_at(p, pi + 1, n, k)) return true;
      }
      return false;
    }
    if (c == '?') {
      if (ni < n.size() && match_at(p, pi + 1, n, ni + 1)) return true;
      if (ni == n.size() || n[ni] == '.') {
        ++pi;
        continue;
      }
      return false;
    }
    if (c == '.') {
      if (ni < n.size() && n[ni] == '.') {
        ++pi;
        ++ni;
        continue;
      }
      if (ni == n.size() && !n.contains('.')) {
        ++pi;
        continue;
      }
      return false;
    }
    if (ni >= n.size() || c != n[ni]) return false;
    ++pi;
    ++ni;
  }
  return ni == n.size();
}

bool is_table(const QString& path) { return platform::db::is_table_file_path(path); }

QString write_errno_text(int err) { return QString::fromLocal8Bit(strerror(err)); }

QMutex g_fault_mutex;
WriteFault g_write_fault;

// 0, or the errno a test wants the step to fail with.
int injected_fault(WriteStep step) {
  QMutexLocker lock(&g_fault_mutex);
  return g_write_fault ? g_write_fault(step) : 0;
}

// The temporary of a whole-file write: "." name ".writing-" and six characters.
const QString kWritingTag = QStringLiteral(".writing-");
constexpr int kWritingSuffix = 6;

// A whole-file write: everything goes to a temporary beside the target, which
// replaces the target only once every byte is written and synced. Dropped (the
// temporary removed) unless commit() succeeded.
class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile() { cancel(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  bool open(const QString& real_target) {
    target_ = real_target;
    const QFileInfo link(real_target);
    if (link.isSymLink()) {
      const QString canonical = link.canonicalFilePath();
      target_ = canonical.isEmpty() ? link.symLinkTarget() : canonical;
    }
    const QFileInfo info(target_);
    if (info.isDir()) return fail(QStringLiteral("无法写入 %1：目标是文件夹").arg(target_));
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(target_).constData(), &existing) == 0;
    const mode_t mode = replaces ? (existing.st_mode & 07777) : static_cast<mode_t>(new_file_mode());
    const QByteArray stem =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + kWritingTag);
    if (const int err = injected_fault(WriteStep::kCreate)) return failed(err);
    // A name no other file has, made with open(2) itself (as every write here is
    // made with the plain system calls).
    static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      QByteArray name = stem;
      for (int i = 0; i < kWritingSuffix; ++i) name += kLetters[QRandomGenerator::global()->bounded(62)];
      fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ >= 0) temp_ = name;
      if (fd_ < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd_ < 0) return failed(EEXIST);
    ::fchmod(fd_, mode);
    return true;
  }

  // The temporary's path while the write is open.
  QString temp_path() const { return QFile::decodeName(temp_); }

  bool write(const char* data, qint64 size) {
    if (fd_ < 0) return fail(QStringLiteral("无法写入 %1").arg(target_));
    if (const int err = injected_fault(WriteStep::kWrite)) return failed(err);
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return failed(n < 0 ? errno : ENOSPC);
      data += n;
      size -= n;
    }
    return true;
  }

  bool commit() {
    if (fd_ < 0) return fail(QStringLiteral("无法写入 %1").arg(target_));
    if (const int err = injected_fault(WriteStep::kSyncFile)) return failed(err);
    // A file system that cannot sync (EINVAL) has nothing more to make durable.
    if (::fsync(fd_) != 0 && errno != EINVAL) return failed(errno);
    if (const int err = injected_fault(WriteStep::kClose)) return failed(err);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && errno != EINTR) return failed(errno);
    if (const int err = injected_fault(WriteStep::kRename)) return failed(err);
    if (::rename(temp_.constData(), QFile::encodeName(target_).constData()) != 0) return failed(errno);
    temp_.clear();
    // The new name is durable once the folder is: until then a power cut may
    // bring the old file back, so a failure here is still a failure.
    const QString folder = QFileInfo(target_).absolutePath();
    if (const int err = injected_fault(WriteStep::kSyncFolder)) {
      return fail(QStringLiteral("无法写入文件夹 %1：%2").arg(folder, write_errno_text(err)));
    }
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(QStringLiteral("无法写入文件夹 %1：%2").arg(folder, write_errno_text(errno)));
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dir);
    return synced || fail(QStringLiteral("无法写入文件夹 %1：%2").arg(folder, write_errno_text(err)));
  }

  void cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
  }

 private:
  // Drops the temporary and fails with the error.
  bool failed(int err) {
    cancel();
    return fail(QStringLiteral("无法写入 %1：%2").arg(target_, write_errno_text(err)));
  }

  QString target_;
  QByteArray temp_;
  int fd_ = -1;
};

// Table files inside a folder that is about to be moved or removed must not stay
// open in the connection pool.
void release_tables_under(const QString& real_dir) {
  QDirIterator it(real_dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (is_table(f)) platform::db::release_table_file(f);
  }
}

// 0 or the errno of rename(2), which replaces an existing target file at once.
int rename_replacing(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return 0;
  const int err = errno;
  fail(QStringLiteral("无法移动 %1 到 %2：%3").arg(from, to, QString::fromLocal8Bit(strerror(err))));
  return err;
}

// Plain-file copy through a temporary file beside the target, so an interrupted
// copy never leaves a cut-off target behind.
bool copy_plain(const QString& src, const QString& dst) {
  QFileInfo info(src);
  if (!info.isFile()) return fail(QStringLiteral("源文件不存在：%1").arg(src));
  if (QFileInfo(dst).isDir()) return fail(QStringLiteral("目标是文件夹：%1").arg(dst));
  if (QFileInfo(dst).exists() && info.canonicalFilePath() == QFileInfo(dst).canonicalFilePath()) {
    return true;
  }
  QFile in(src);
  if (!in.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("无法读取 %1：%2").arg(src, in.errorString()));
  WholeFile out;
  if (!out.open(dst)) return false;
  // The copy is the shop's like every file the program makes.
  set_copied_file_mode(src, out.temp_path());
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      out.cancel();
      return fail(QStringLiteral("无法读取 %1：%2").arg(src, in.errorString()));
    }
    if (n == 0) break;
    if (!out.write(buffer, n)) return false;
  }
  return out.commit();
}

void (*g_event_pump)() = nullptr;

// Handles the waiting events when called on the program's thread: through the
// window layer's pump when it set one.
void pump_events() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  if (g_event_pump) {
    g_event_pump();
  } else {
    QCoreApplication::processEvents();
  }
}

class EventPump {
 public:
  EventPump() { timer_.start(); }
  void maybe_pump() {
    if (timer_.elapsed() < 50) return;
    timer_.restart();
    pump_events();
  }

 private:
  QElapsedTimer timer_;
};

// `target_root` is the canonical target of the whole copy: a target inside the
// source is not copied into itself again and again.
bool copy_tree(const QString& from_real, const QString& to, const QString& target_root, EventPump& pump) {
  bool ok = true;
  if (!make_folder(to)) return false;
  const QDir src(from_real);
  const QStringList files_here = src.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : files_here) {
    pump.maybe_pump();
    // A link leading nowhere holds nothing to copy: those who keep the user's
    // links keep it as a link.
    const QFileInfo file(src.filePath(name));
    if (file.isSymLink() && !file.exists()) continue;
    if (!copy_file(src.filePath(name), to + "/" + name)) ok = false;
  }
  const QStringList folders = list_folders(from_real);
  for (const QString& name : folders) {
    pump.maybe_pump();
    const QFileInfo folder(src.filePath(name));
    // A link to a folder may lead back up the tree, round and round.
    if (folder.isSymLink() || folder.canonicalFilePath() == target_root) continue;
    if (!copy_tree(src.filePath(name), to + "/" + name, target_root, pump)) ok = false;
  }
  if (!ok) fail(QStringLiteral("部分文件未能复制到 %1").arg(resolve_path(to)));
  return ok;
}

}  // namespace

QString last_error() { return t_error; }

bool matches_pattern(const QString& name, const QString& pattern) {
  if (pattern == "*" || pattern == "*.*") return true;
  return match_at(platform::text::ascii_upper(pattern), 0, platform::text::ascii_upper(name), 0);
}

bool exists(const QString& path) {
  if (is_table(path)) return platform::db::table_file_exists(path);
  return QFileInfo::exists(resolve_path(path));
}

bool is_folder(const QString& path) { return QFileInfo(resolve_path(path)).isDir(); }

bool copy_file(const QString& from, const QString& to) {
  if (is_table(from) || is_table(to)) {
    if (platform::db::table_file_copy(from, to)) return true;
    return fail(QStringLiteral("无法复制 %1 到 %2").arg(resolve_path(from), resolve_path(to)));
  }
  return copy_plain(resolve_path(from), resolve_path(to));
}

bool move_file(const QString& from, const QString& to) {
  if (is_table(from) || is_table(to)) {
    if (platform::db::table_file_move(from, to)) return true;
    return fail(QStringLiteral("无法移动 %1 到 %2").arg(resolve_path(from), resolve_path(to)));
  }
  const QString src = resolve_path(from);
  const QString dst = resolve_path(to);
  const QFileInfo info(src);
  if (!info.exists()) return fail(QStringLiteral("源文件不存在：%1").arg(src));
  if (info.isDir()) release_tables_under(src);
  const int err = rename_replacing(src, dst);
  if (err == 0) return true;
  if (err != EXDEV) return false;
  // Another file system: copy, then remove the source.
  if (info.isDir()) return copy_folder_tree(src, dst) && remove_folder(src);
  return copy_plain(src, dst) && delete_file(src);
}

bool delete_file(const QString& path) {
  if (is_table(path)) {
    if (platform::db::table_file_delete(path)) return true;
    return fail(QStringLiteral("无法删除 %1").arg(resolve_path(path)));
  }
  QFile f(resolve_path(path));
  if (f.remove()) return true;
  return fail(QStringLiteral("无法删除 %1：%2").arg(f.fileName(), f.errorString()));
}

bool copy_link(const QString& link, const QString& to) {
  const QByteArray from = QFile::encodeName(resolve_path(link));
  const QByteArray at = QFile::encodeName(resolve_path(to));
  QByteArray target(4096, '\0');
  const ssize_t size = ::readlink(from.constData(), target.data(), static_cast<size_t>(target.size()));
  if (size < 0 || size >= target.size())
    return fail(QStringLiteral("无法读取链接 %1：%2")
                    .arg(resolve_path(link), write_errno_text(size < 0 ? errno : ENAMETOOLONG)));
  target.truncate(size);
  if (::symlink(target.constData(), at.constData()) == 0) return true;
  return fail(QStringLiteral("无法创建链接 %1：%2").arg(resolve_path(to), write_errno_text(errno)));
}

bool make_folder(const QString& path) {
  const QString real = resolve_path(path);
  if (QFileInfo(real).isDir()) return true;
  if (QDir().mkpath(real) && QFileInfo(real).isDir()) return true;
  return fail(QStringLiteral("无法创建文件夹 %1").arg(real));
}

bool remove_folder(const QString& path) {
  const QString real = resolve_path(path);
  const QFileInfo info(real);
  if (!info.exists()) return true;
  if (!info.isDir()) return fail(QStringLiteral("不是文件夹：%1").arg(real));
  release_tables_under(real);
  if (QDir(real).removeRecursively()) return true;
  return fail(QStringLiteral("无法删除文件夹 %1").arg(real));
}

QStringList list_files(const QString& folder, const QString& pattern) {
  const QStringList all =
      QDir(resolve_path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  QStringList out;
  for (const QString& name : all) {
    if (matches_pattern(name, pattern)) out << name;
  }
  return out;
}

QStringList list_folders(const QString& folder) {
  const QStringList all =
      QDir(resolve_path(folder)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  QStringList out;
  for (const QString& name : all) {
    if (!name.startsWith('.')) out << name;
  }
  return out;
}

bool read_file(const QString& path, QByteArray* bytes) {
  if (is_table(path)) platform::db::release_table_file(path);
  QFile f(resolve_path(path));
  if (!f.open(QIODevice::ReadOnly)) {
    return fail(QStringLiteral("无法读取 %1：%2").arg(f.fileName(), f.errorString()));
  }
  *bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    return fail(QStringLiteral("无法读取 %1：%2").arg(f.fileName(), f.errorString()));
  }
  return true;
}

bool write_file(const QString& path, const QByteArray& bytes) {
  if (is_table(path)) platform::db::release_table_file(path);
  return write_real_file(resolve_path(path), bytes);
}

bool write_real_file(const QString& real_path, const QByteArray& bytes) {
  WholeFile f;
  return f.open(real_path) && f.write(bytes.constData(), bytes.size()) && f.commit();
}

void set_write_fault(WriteFault fault) {
  QMutexLocker lock(&g_fault_mutex);
  g_write_fault = std::move(fault);
}

bool is_write_leftover(const QString& name) {
  const qsizetype tag = name.lastIndexOf(kWritingTag);
  if (!name.startsWith(QLatin1Char('.')) || tag <= 1 || name.size() != tag + kWritingTag.size() + kWritingSuffix)
    return false;
  for (qsizetype i = tag + kWritingTag.size(); i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool remove_write_leftovers(const QString& real_folder, QStringList* folders) {
  if (folders) folders->clear();
  const QByteArray encoded = QFile::encodeName(real_folder);
  DIR* listing = ::opendir(encoded.constData());
  if (!listing) return false;
  QStringList left;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.') {
      if (!folders || entry->d_type == DT_REG) continue;
      // A link or an entry of unknown type counts by what it leads to, as in a listing of folders.
      struct stat target {};
      if (entry->d_type == DT_DIR ||
          ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
           ::stat((encoded + '/' + entry->d_name).constData(), &target) == 0 && S_ISDIR(target.st_mode)))
        *folders << QFile::decodeName(entry->d_name);
      continue;
    }
    // Only hidden names can be a leftover: the rest are passed over undecoded.
    if (entry->d_type == DT_DIR) continue;
    const QString name = QFile::decodeName(entry->d_name);
    if (is_write_leftover(name)) left << name;
  }
  ::closedir(listing);
  if (folders) std::sort(folders->begin(), folders->end());
  bool removed = false;
  for (const QString& name : left) removed |= QFile::remove(real_folder + QLatin1Char('/') + name);
  if (removed) sync_folder(real_folder);
  return removed;
}

bool sync_file(const QString& real_path) {
  const int fd = ::open(QFile::encodeName(real_path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(QStringLiteral("无法打开 %1：%2").arg(real_path, QString::fromLocal8Bit(strerror(errno))));
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) return fail(QStringLiteral("无法写入 %1：%2").arg(real_path, QString::fromLocal8Bit(strerror(err))));
  return true;
}

bool sync_folder(const QString& real_folder) {
  const int fd = ::open(QFile::encodeName(real_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(QStringLiteral("无法打开文件夹 %1").arg(real_folder));
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok || fail(QStringLiteral("无法写入文件夹 %1").arg(real_folder));
}

void set_event_pump(void (*pump)()) { g_event_pump = pump; }

bool copy_folder_tree(const QString& from, const QString& to) {
  const QString src = resolve_path(from);
  if (!QFileInfo(src).isDir()) return fail(QStringLiteral("源文件夹不存在：%1").arg(src));
  EventPump pump;
  pump_events();
  if (!make_folder(to)) return false;
  return copy_tree(src, to, QFileInfo(resolve_path(to)).canonicalFilePath(), pump);
}

AppendFile::~AppendFile() { close(); }

bool AppendFile::open(const QString& path) {
  close();
  file_.setFileName(resolve_path(path));
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    error_ = QStringLiteral("无法打开 %1：%2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  return true;
}

bool AppendFile::append_line(const QString& line) {
  if (!file_.isOpen()) {
    error_ = QStringLiteral("文件未打开");
    return false;
  }
  const QByteArray bytes = line.toUtf8() + "\r\n";
  if (file_.write(bytes) != bytes.size() || !file_.flush()) {
    error_ = QStringLiteral("无法写入 %1：%2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  return true;
}

void AppendFile::close() {
  if (file_.isOpen()) file_.close();
}

}  // namespace platform::files
