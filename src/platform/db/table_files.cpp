#include "platform/db/table_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/db/atomic_change.h"
#include "platform/db/connection.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace platform::db {

namespace {

bool fail(const QString& text) {
  detail::g_last_error = text;
  return false;
}

// SQLite's rollback journal beside a table file: part of the table's state, never
// handled on its own (a copied or deleted hot journal would corrupt the table).
bool is_journal(const QString& path) { return path.endsWith(".edb-journal", Qt::CaseInsensitive); }

QString table_of_journal(const QString& real_path) { return real_path.chopped(8); }

bool is_companion(const QString& real_path) {
  const QString lower = real_path.toLower();
  return lower.endsWith(".edt") || lower.endsWith(".enx");
}

// For X.edt / X.enx: true when the table X.edb exists beside it.
bool table_of_companion_exists(const QString& real_path) {
  if (!is_companion(real_path)) return false;
  return QFileInfo::exists(files::resolve_path(real_path.left(real_path.size() - 4) + ".edb"));
}

// Whether the journal left at `journal` is hot and names the super-journal
// `super_name` (SQLite writes the name after the journal's pages); nothing when it
// cannot be read. Read in pieces: a journal a rollback could not play back can be
// as large as the change it was to undo, and the start must not stop on it.
std::optional<bool> hot_journal_names(const QString& journal, const QByteArray& super_name) {
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto not_named = [&file]() -> std::optional<bool> {
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return false;
  };
  static const QByteArray kHot("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  if (file.read(kHot.size()) != kHot || super_name.isEmpty()) return not_named();
  constexpr qint64 kPiece = 1 << 20;
  QByteArray carried;  // the end of the piece before: a name may lie across two
  for (;;) {
    const QByteArray piece = file.read(kPiece);
    if (piece.isEmpty()) return not_named();
    const QByteArray window = carried + piece;
    if (window.contains(super_name)) return true;
    carried = window.right(super_name.size() - 1);
  }
}

// A table left with a journal by a crash is rolled back by opening it, before its
// bytes are copied anywhere.
void recover(const QString& real_path) {
  if (!QFileInfo::exists(real_path + "-journal")) return;
  if (detail::find_open(real_path)) return;
  QString ignored;
  if (auto c = detail::acquire(real_path, &ignored)) {
    c->rowids();
    c->close();
  }
}

}  // namespace

namespace detail {

bool replace_table_file(const QString& fresh, const QString& dst, QString* error, bool sync_folder) {
  if (!release_path(dst, error)) return false;
  // A hot journal left beside the old file would be played into the new one.
  recover(dst);
  release_path(dst);
  const auto refuse = [&](const QString& what) {
    if (error) *error = QString("%1：%2（%3）").arg(what, dst, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  };
  if (QFileInfo::exists(dst + "-journal") && ::unlink(QFile::encodeName(dst + "-journal").constData()) != 0)
    return refuse("不能删除文件");
  if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(dst).constData()) != 0)
    return refuse("不能替换文件");
  count_change(canonical_path(dst));
  if (sync_folder) files::sync_folder(QFileInfo(dst).absolutePath());
  return true;
}

}  // namespace detail

bool is_table_file_path(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(".edb") || lower.endsWith(".edt") || lower.endsWith(".enx") || is_journal(lower);
}

bool is_table_work_file(const QString& name) {
  const auto ends = [&name](const char* ending) { return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive); };
  return ends(".edb-journal") || ends(".edb.new") || ends(".edb.part") || ends(".edb.new-journal") ||
         name.contains(QLatin1String(".edb-mj"), Qt::CaseInsensitive);
}

bool table_file_copy(const QString& from, const QString& to) {
  for (const QString& path : {from, to}) {
    if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) return fail(refusal);
  }
  const QString src = files::resolve_path(from);
  const QString dst = files::resolve_path(to);
  if (is_journal(src) || is_journal(dst)) {
    // Copying the table commits it, so its journal goes away.
    detail::commit_path(table_of_journal(is_journal(src) ? src : dst));
    return true;
  }
  if (!QFileInfo(src).isFile()) {
    if (table_of_companion_exists(src)) return true;
    return fail(QString("文件不存在：%1").arg(from));
  }
  if (detail::canonical_path(src) == detail::canonical_path(dst)) return true;
  if (detail::in_open_change(detail::canonical_path(src)))
    return fail(QString("表格文件正在修改中，不能复制：%1").arg(from));
  if (!detail::commit_path(src)) return false;
  recover(src);
  // The copy is made beside the target and put in place by one rename: the target
  // is the old file or the whole copy whenever the program or the machine stops.
  QDir().mkpath(QFileInfo(dst).absolutePath());
  const QString part = dst + ".part";
  QFile::remove(part);
  const bool copied = copy_committed_table(src, part) && files::sync_file(part);
  if (copied) files::set_copied_file_mode(src, part);
  if (!copied || !detail::replace_table_file(part, dst, nullptr)) {
    QFile::remove(part);
    return fail(QString("不能复制文件：%1 → %2").arg(from, to));
  }
  return true;
}

namespace {

// The bytes of `from` into a new file `to`, with the system's reason for a failure
// (QFile's copy loses it: "Unknown error" where the disk was full).
bool copy_bytes(const QString& from, const QString& to, QString* reason) {
  const auto failed = [reason](int err) {
    *reason = QString::fromLocal8Bit(std::strerror(err));
    return false;
  };
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failed(errno);
  const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return failed(err);
  }
  char buffer[1 << 16];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && err == 0;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) err = errno;
      if (w == 0) err = ENOSPC;
      if (w > 0) done += w;
    }
    if (err != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && err == 0) err = errno;
  return err == 0 || failed(err);
}

}  // namespace

bool copy_committed_table(const QString& real_from, const QString& real_to) {
  sqlite3* db = nullptr;
  const QByteArray p = QFile::encodeName(real_from);
  // Read and write, so that a hot journal can be rolled back; a file this user
  // may only read is read as it is.
  if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    db = nullptr;
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
      sqlite3_close(db);
      return fail(QString("无法读取 %1：%2").arg(real_from, reason));
    }
  }
  sqlite3_busy_timeout(db, detail::busy_wait());
  // The first read of the transaction takes the shared lock (rolling a hot
  // journal back before it): from then until the end no writer can commit.
  int rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
  const bool table = rc == SQLITE_OK;
  if (!table && rc != SQLITE_NOTADB) {
    const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return fail(QString("无法读取 %1：%2").arg(real_from, reason));
  }
  if (!table) {
    sqlite3_close(db);
    db = nullptr;
  }
  QFile::remove(real_to);
  QString reason;
  const bool copied = copy_bytes(real_from, real_to, &reason);
  if (db) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  if (!copied) {
    QFile::remove(real_to);
    return fail(QString("不能复制文件：%1 → %2（%3）").arg(real_from, real_to, reason));
  }
  return true;
}

bool table_file_move(const QString& from, const QString& to) {
  for (const QString& path : {from, to}) {
    if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) return fail(refusal);
  }
  const QString src = files::resolve_path(from);
  const QString dst = files::resolve_path(to);
  if (is_journal(src) || is_journal(dst)) {
    detail::commit_path(table_of_journal(is_journal(src) ? src : dst));
    return true;
  }
  if (!QFileInfo(src).isFile()) {
    // Moved together with its table, which may already be at the target.
    if (table_of_companion_exists(src) || table_of_companion_exists(dst)) return true;
    return fail(QString("文件不存在：%1").arg(from));
  }
  if (detail::canonical_path(src) == detail::canonical_path(dst)) return true;
  if (!detail::release_path(src)) return false;
  recover(src);
  detail::release_path(src);
  QDir().mkpath(QFileInfo(dst).absolutePath());
  if (!detail::replace_table_file(src, dst, nullptr)) return fail(QString("不能移动文件：%1 → %2").arg(from, to));
  detail::count_change(detail::canonical_path(src));
  return true;
}

bool table_file_delete(const QString& path) {
  if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) return fail(refusal);
  const QString real = files::resolve_path(path);
  if (is_journal(real)) {
    detail::commit_path(table_of_journal(real));
    return true;
  }
  if (!QFileInfo(real).isFile()) {
    // A companion is gone with its table (or was never a file of its own).
    if (is_companion(real)) return true;
    return fail(QString("文件不存在：%1").arg(path));
  }
  QString error;
  if (!detail::remove_table_file(real, &error)) return fail(error);
  return true;
}

bool table_file_exists(const QString& path) {
  const QString real = files::resolve_path(path);
  if (is_journal(real)) {
    detail::commit_path(table_of_journal(real));
    return QFileInfo(real).isFile();
  }
  return QFileInfo(real).isFile() || table_of_companion_exists(real);
}

void recover_table_folder(const QString& folder, QStringList* following) {
  const QDir dir(files::resolve_path(folder));
  // Every start walks every data folder before the login shows: one unsorted
  // listing straight from the system (a directory iterator's set-up and the
  // details it gathers for each entry were most of the walk's cost), the names
  // told apart by their endings, case ignored. Table files, most of a folder,
  // are passed over before their names are decoded; hidden files and folders,
  // which name filters would not list either, are left alone but for what a
  // whole-file write stopped in the middle left.
  QStringList left_new, super_journals, journals;
  DIR* listing = ::opendir(QFile::encodeName(dir.path()).constData());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const char* raw = entry->d_name;
    const size_t length = std::strlen(raw);
    if (entry->d_type == DT_DIR || (length >= 4 && ::strcasecmp(raw + length - 4, ".edb") == 0)) continue;
    // Of the hidden names, only the temporary of a whole-file write a stop left.
    if (raw[0] == '.') {
      const QString name = QFile::decodeName(raw);
      if (files::is_write_leftover(name)) left_new << name;
      if (following && is_following_file(name)) *following << dir.filePath(name);
      continue;
    }
    // Upper case as well: a table may have been named "KHSZ.EDB".
    const QString name = QFile::decodeName(raw);
    const auto ends = [&name](const char* ending) { return name.endsWith(ending, Qt::CaseInsensitive); };
    if (ends(".edb.new") || ends(".edb.part") || ends(".edb.new-journal")) {
      left_new << name;
    } else if (name.contains(".edb-mj", Qt::CaseInsensitive)) {
      super_journals << name;
    } else if (ends(".edb-journal")) {
      journals << name;
    }
  }
  ::closedir(listing);
  // The folder is synced only when something in it went: a start over a folder
  // left whole writes nothing.
  bool changed = false;
  for (const QString& name : left_new) changed |= QFile::remove(dir.filePath(name));
  // A super-journal lists its members' journals. Opening a member whose journal is
  // hot rolls it back. A kill before the members' journals were made hot (their
  // header is written last) leaves the super-journal behind for good: once no hot
  // member journal names it, it tells nothing.
  for (const QString& name : super_journals) {
    const QString super = dir.filePath(name);
    QFile file(super);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> members = file.readAll().split('\0');
    file.close();
    bool named = false;
    for (const QByteArray& member : members) {
      const QString journal = QFile::decodeName(member);
      if (!journal.endsWith("-journal") || !QFileInfo::exists(journal)) continue;
      recover(table_of_journal(journal));
      changed = true;
      // A member rolled back just now has no journal left to name it: SQLite
      // keeps the super-journal while another member's journal (not yet made hot
      // by the kill, so never played back) still names it, and that one tells
      // nothing either.
      if (!QFileInfo::exists(journal)) continue;
      // Unknown (unreadable): kept.
      named = named || hot_journal_names(journal, QFile::encodeName(name)).value_or(true);
    }
    if (!named && QFileInfo::exists(super)) changed |= QFile::remove(super);
  }
  for (const QString& name : journals) {
    // One a super-journal's member rolled back above is gone.
    const QString journal = dir.filePath(name);
    if (!QFileInfo::exists(journal)) continue;
    const QString table = table_of_journal(journal);
    recover(table);
    changed = true;
    // What is left once its table was opened is not hot (SQLite zeroes a
    // journal's first bytes when it commits; a stop before the unlink leaves it
    // behind): it tells nothing, and goes. One SQLite would still play back (its
    // first byte not zero: a rollback that failed) stays for the next start.
    if (QFileInfo::exists(journal) && QFileInfo::exists(table) && !detail::find_open(table)) {
      QFile file(journal);
      const bool readable = file.open(QIODevice::ReadOnly);
      const QByteArray first = readable ? file.read(1) : QByteArray();
      const bool hot = !readable || (!first.isEmpty() && first[0] != '\0');
      file.close();
      if (!hot) QFile::remove(journal);
    }
  }
  if (changed) files::sync_folder(dir.path());
}

void release_table_file(const QString& path) { detail::release_path(files::resolve_path(path)); }
bool commit_table_file(const QString& path) { return detail::commit_path(files::resolve_path(path)); }
void release_table_folder(const QString& folder) { detail::release_under(files::resolve_path(folder)); }

}  // namespace platform::db
