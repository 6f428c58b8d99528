/*
 * Finds the program directory, turns the program's paths into real ones under it, and sets the
 * permissions of new files. The directory is settled at the first call that asks for it and then
 * kept in a variable guarded by one mutex; path resolving, the search for the data folder and the
 * choice of mask all start from it. The file creation mask is remembered beside the process's own,
 * so that modes can be worked out without touching the latter.
 */
#include "platform/files/program_dir.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>

#include "platform/files/build_locations.h"

namespace platform::files {
namespace {

QMutex g_mutex;
QString g_program_dir;
QString g_fallback_ys;

QString lower_ascii(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    // Only A to Z change, one character for one, so other letters must match exactly and strings
    // of different length can never be equal.
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  }
  return out;
}

bool equal_ascii_ci(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  return lower_ascii(a) == lower_ascii(b);
}

// Finds `name` inside `dir` without regard to ASCII case; the exact name wins.
QString match_entry(const QString& dir, const QString& name) {
  if (QFileInfo::exists(dir + "/" + name)) return name;
  const QStringList entries =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    if (equal_ascii_ci(e, name)) return e;
  }
  return QString();
}

}  // namespace

namespace {

// The process's file creation mask as last set here, or as found at the first use.
std::atomic<unsigned>& file_mask() {
  static std::atomic<unsigned> mask = [] {
    // umask can only be read by setting it, so a value is put in for a moment and the found one
    // restored.
    const mode_t found = ::umask(022);
    ::umask(found);
    return static_cast<unsigned>(found);
  }();
  return mask;
}

}  // namespace

unsigned keep_shop_files_private() {
  struct stat folder {};
  const QByteArray dir = QFile::encodeName(program_dir());
  const bool shared = ::stat(dir.constData(), &folder) == 0 && (folder.st_mode & S_IWGRP) != 0;
  // 007 gives folders 0770 and files 0660; 077 gives 0700 and 0600. A directory that cannot be
  // examined counts as not shared.
  const mode_t mask = shared ? 007 : 077;
  file_mask();  // found before it is changed
  ::umask(mask);
  file_mask() = mask;
  return mask;
}

unsigned new_file_mode() { return 0666u & ~file_mask().load(); }

void set_copied_file_mode(const QString& source, const QString& copy) {
  struct stat st {};
  const bool runs = ::stat(QFile::encodeName(source).constData(), &st) == 0 && (st.st_mode & 0111) != 0;
  // A copy is a new file of the shop: in a folder shared with the group, a sample
  // file that was 0640 where it came from must be writable by the group here.
  ::chmod(QFile::encodeName(copy).constData(), (runs ? 0777u : 0666u) & ~file_mask().load());
}

// Without TESSARO_HOME, a first call made before the QCoreApplication exists settles on the
// current directory, and later calls keep it until set_program_dir().
QString program_dir() {
  QMutexLocker lock(&g_mutex);
  if (!g_program_dir.isEmpty()) return g_program_dir;
  const QByteArray home = qgetenv("TESSARO_HOME");
  if (!home.isEmpty()) {
    g_program_dir = QDir(QString::fromLocal8Bit(home)).absolutePath();
  } else if (QCoreApplication::instance()) {
    g_program_dir = QCoreApplication::applicationDirPath();
  } else {
    g_program_dir = QDir::currentPath();
  }
  return g_program_dir;
}

void set_program_dir(const QString& dir) {
  QMutexLocker lock(&g_mutex);
  g_program_dir = QDir(dir).absolutePath();
}

void set_fallback_ys_dir(const QString& dir) {
  QMutexLocker lock(&g_mutex);
  g_fallback_ys = dir;
}

QString ys_dir() {
  // Resolved before the mutex is taken: resolve_path() locks it through program_dir(), and a
  // QMutex does not lock twice in one thread.
  const QString own = resolve_path("ys");
  if (QFileInfo(own).isDir()) return own;
  {
    QMutexLocker lock(&g_mutex);
    if (!g_fallback_ys.isEmpty()) return g_fallback_ys;
  }
  if (QCoreApplication::instance()) {
    const QString beside = QCoreApplication::applicationDirPath() + "/ys";
    if (QFileInfo(beside).isDir()) return beside;
  }
  const QString built = build_ys_dir();
  // With no folder found anywhere, the answer is still the path inside the program directory,
  // which then does not exist.
  return QFileInfo(built).isDir() ? built : own;
}

QString resolve_path(const QString& path) {
  QString p = path;
  p.replace('\\', '/');
  const QString base = program_dir();
  QString rel;
  if (QDir::isAbsolutePath(p)) {
    const QString clean = QDir::cleanPath(p);
    if (clean == base) return base;
    // The slash keeps a sibling out: with base /srv/app, /srv/app2/x is outside.
    if (!clean.startsWith(base + "/")) return clean;
    rel = clean.mid(base.size() + 1);
  } else {
    rel = QDir::cleanPath(p);
    if (rel == ".") return base;
  }
  QString current = base;
  bool exists = true;
  const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    // cleanPath leaves ".." only at the front, where it climbs above the program directory.
    if (part == "..") {
      current = QFileInfo(current).path();
      continue;
    }
    QString name;
    if (exists) name = match_entry(current, part);
    if (name.isEmpty()) {
      // Nothing can exist below a missing name, so the remaining parts are lowered without a
      // lookup. With only "data" present, "Data\New.DB" becomes data/new.db.
      exists = false;
      name = lower_ascii(part);
    }
    current += "/" + name;
  }
  return current;
}

QString new_window_suffix(const QString& tag) {
  static std::atomic<unsigned> taken{0};
  return tag + QString::number(++taken);
}

}  // namespace platform::files
