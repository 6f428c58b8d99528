#include "platform/db/atomic_change.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sodium.h>

#include "platform/db/change_counts.h"
#include "platform/db/connection.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace platform::db {

namespace detail {

namespace {

// The open change: one SQLite connection with every file taking part attached
// (the first is its main database, so that SQLite commits them together with a
// super-journal beside it: an in-memory main would commit file by file). That
// connection is the first file's own, borrowed for the change: opening the file
// once more, and reading its schema again, would cost a small change more than
// its writes do. The other files are attached to it and detached at the end; one
// that no Table holds open is opened only so, without a handle of its own.
// A whole file replaced with the change (replace_with_change).
struct FollowingFile {
  QString path;  // real
  QByteArray bytes;
  QString witness;  // canonical, a member's
};

struct ChangeState {
  sqlite3* db = nullptr;
  std::vector<FollowingFile> following;
  std::vector<QString> aliases;  // attached for the change, detached at its end
  std::vector<std::shared_ptr<Connection>> members;
  // What the change's savers rely on, checked again at the commit.
  std::vector<std::pair<LoadedCounts, QString>> expected;
  int depth = 1;
  bool begun = false;
  bool failed = false;
  QString failure;
};

ChangeState*& current() {
  static ChangeState* state = nullptr;
  return state;
}

void rollback(ChangeState* c) {
  if (c->db != nullptr && !sqlite3_get_autocommit(c->db)) {
    for (const auto& m : c->members) m->drop_holder_statements();
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  for (const auto& m : c->members) m->forget_cached_data();
}

void fail(ChangeState* c, const QString& why) {
  if (c->failed) return;
  c->failed = true;
  c->failure = why;
  g_last_error = why;
  rollback(c);
}

void end(ChangeState* c, bool committed) {
  for (const auto& m : c->members) m->leave_change(!committed);
  if (c->db != nullptr) {
    bool detached = true;
    for (const QString& alias : c->aliases) {
      detached = sqlite3_exec(c->db, ("DETACH DATABASE " + alias).toUtf8().constData(), nullptr, nullptr, nullptr) ==
                     SQLITE_OK &&
                 detached;
    }
    // A file left attached would stand in the way of the next change's: the
    // first file is closed instead, and reopened on its next use.
    if (!detached) c->members.front()->close();
  }
  current() = nullptr;
  delete c;
}

bool add_file(ChangeState* c, const QString& path, QString* error) {
  const QString real = files::resolve_path(path);
  const QString key = canonical_path(real);
  for (const auto& m : c->members) {
    if (m->path() == key) return true;
  }
  auto refuse = [&](const QString& why) {
    *error = why;
    fail(c, why);
    return false;
  };
  if (c->failed) return refuse(c->failure);
  if (static_cast<int>(c->members.size()) >= AtomicChange::kMaxFiles)
    return refuse(QString("一次修改最多涉及%1个表格文件，不能再加入：%2").arg(AtomicChange::kMaxFiles).arg(path));
  if (c->begun) return refuse(QString("修改已经开始写入，不能再加入表格文件：%1").arg(path));
  QString why;
  if (c->db == nullptr) {
    auto conn = acquire_canonical(key, &why);
    if (!conn) return refuse(why);
    if (conn->read_only()) return refuse(QString("表格文件只读：%1").arg(path));
    // What the file's own connection holds pending is an earlier change of its own.
    if (!conn->finish(&why)) return refuse(why);
    c->db = conn->own_db();
    // The wait another program's reader may cost is the one set now.
    sqlite3_busy_timeout(c->db, busy_wait());
    conn->join_change(c->db, "main");
    c->members.push_back(conn);
    return true;
  }
  // A file nobody holds open is only attached: a handle of its own, with the
  // schema SQLite reads for it, would cost a small change more than its writes.
  auto open = find_open_canonical(key);
  if (open && open->read_only()) return refuse(QString("表格文件只读：%1").arg(path));
  if (open && !open->finish(&why)) return refuse(why);
  if (!open && !QFileInfo(key).isFile()) return refuse(QString("表格文件不存在：%1").arg(key));
  const QString alias = QString("f%1").arg(c->members.size() + 1);
  sqlite3_stmt* st = nullptr;
  const QString sql = QString("ATTACH DATABASE ? AS %1").arg(alias);
  bool attached = sqlite3_prepare_v2(c->db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
  if (attached) {
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT);
    attached = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  const QString pragmas = QString("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL; "
                                  "PRAGMA %1.cache_size=-8192;")
                              .arg(alias);
  if (attached) c->aliases.push_back(alias);
  if (!attached || sqlite3_exec(c->db, pragmas.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return refuse(QString("不能打开表格文件：%1（%2）").arg(path, sqlite_error(c->db)));
  if (open) {
    open->join_change(c->db, alias);
    c->members.push_back(open);
    return true;
  }
  auto conn = adopt_attached(key, c->db, alias, &why);
  if (!conn) return refuse(why);
  c->members.push_back(conn);
  if (conn->read_only()) return refuse(QString("表格文件只读：%1").arg(path));
  return true;
}

// A digest of a table's records in rowid order, each value with its type: what a
// change leaves in its witness, read through the change or from the file alone.
std::optional<QByteArray> records_digest(sqlite3* db, const QString& data_table) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT * FROM " + data_table + " ORDER BY rowid").toUtf8().constData(), -1,
                         &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return std::nullopt;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const int type = sqlite3_column_type(st, i);
      hash.addData(QByteArray::number(type));
      if (type == SQLITE_INTEGER) {
        hash.addData(QByteArray::number(sqlite3_column_int64(st, i)));
      } else if (type == SQLITE_FLOAT) {
        hash.addData(QByteArray::number(sqlite3_column_double(st, i), 'g', 17));
      } else if (type != SQLITE_NULL) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
        hash.addData(QByteArrayView(data, sqlite3_column_bytes(st, i)));
      }
      hash.addData(QByteArrayView("\x1f", 1));
    }
    hash.addData(QByteArrayView("\x1e", 1));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return std::nullopt;
  return hash.result().toHex().left(32);
}

// The same of a table file as committed, read on a connection of its own.
std::optional<QByteArray> committed_records_digest(const QString& real) {
  sqlite3* db = nullptr;
  std::optional<QByteArray> digest;
  if (sqlite3_open_v2(QFile::encodeName(real).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    digest = records_digest(db, QStringLiteral("main.data"));
  sqlite3_close(db);
  return digest;
}

QByteArray bytes_digest(const std::optional<QByteArray>& bytes) {
  if (!bytes) return QByteArrayLiteral("-");
  return QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex().left(32);
}

std::optional<QByteArray> file_bytes(const QString& real) {
  if (!QFileInfo::exists(real)) return std::nullopt;
  QByteArray bytes;
  if (!files::read_file(real, &bytes)) return QByteArray();
  return bytes;
}

QString waiting_path(const QString& real) {
  const QFileInfo info(real);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".follows");
}

// The file whose bytes wait in `waiting` (waiting_path turned back).
QString waited_path(const QString& waiting) {
  const QFileInfo info(waiting);
  return info.absolutePath() + u'/' + info.fileName().mid(1).chopped(QStringLiteral(".follows").size());
}

// The witness's meta row that says a change replacing the file `real` committed: the
// change writes a token of its own there, and the waiting file names the token.
// Unlike the witness's records, which any later change may write again (a file
// whose write failed after the commit waits while the shop works on), the token
// stays until the next change replacing the same file, which is refused while
// this one waits.
QString token_key(const QString& real) { return QStringLiteral("follows ") + QFileInfo(real).fileName(); }

// Whether the folder of `path` holds a table file: a data folder whose disk is not
// attached holds none, though its mount point may stay as an empty folder.
bool folder_holds_tables(const QString& path) {
  return !QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.edb")}, QDir::Files).isEmpty();
}

// The token a committed change left in a witness for `real`: empty when none;
// nothing when the file could not be read (it may yet be read at a later start).
std::optional<QByteArray> committed_token(const QString& witness, const QString& real) {
  sqlite3* db = nullptr;
  std::optional<QByteArray> token;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(witness).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM main.meta WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
    const QByteArray key = token_key(real).toUtf8();
    sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      token = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    } else if (rc == SQLITE_DONE) {
      token = QByteArray();
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return token;
}

// Before the commit: each file's new bytes waiting beside it, with the token the
// change leaves in the witness and a digest of the file as it is now. False fails
// the change.
bool stage_following(ChangeState* c, QString* why) {
  for (const FollowingFile& f : c->following) {
    std::shared_ptr<Connection> witness;
    for (const auto& m : c->members) {
      if (m->path() == f.witness) witness = m;
    }
    // A change that wrote no record of the witness is no change of what the
    // replaced file follows.
    if (!witness || !witness->written()) {
      *why = QStringLiteral("修改未能保存，已全部撤销（%1未随之修改）").arg(f.witness);
      return false;
    }
    QByteArray random(16, '\0');
    randombytes_buf(random.data(), static_cast<size_t>(random.size()));
    const QByteArray token = "t" + random.toHex();
    sqlite3_stmt* st = nullptr;
    const QString sql = "INSERT INTO " + witness->table("meta") +
                        "(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    bool noted = sqlite3_prepare_v2(c->db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
    if (noted) {
      const QByteArray key = token_key(f.path).toUtf8();
      sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, token.constData(), static_cast<int>(token.size()), SQLITE_TRANSIENT);
      noted = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    if (!noted) {
      *why = QStringLiteral("修改未能保存，已全部撤销（%1）").arg(sqlite_error(c->db));
      return false;
    }
    const QByteArray header = QFile::encodeName(f.witness) + '\t' + token + '\t' + bytes_digest(file_bytes(f.path));
    if (!files::write_real_file(waiting_path(f.path), header + '\n' + f.bytes)) {
      *why = QStringLiteral("修改未能保存，已全部撤销（%1）").arg(files::last_error());
      return false;
    }
  }
  return true;
}

thread_local QString t_left_waiting;

// After the commit: each file in place, its waiting bytes gone.
void place_following(const std::vector<FollowingFile>& following) {
  for (const FollowingFile& f : following) {
    if (!files::write_real_file(f.path, f.bytes)) {
      t_left_waiting = files::last_error();
      continue;
    }
    QFile::remove(waiting_path(f.path));
    files::sync_folder(QFileInfo(f.path).absolutePath());
  }
}

void drop_following(const std::vector<FollowingFile>& following) {
  for (const FollowingFile& f : following) QFile::remove(waiting_path(f.path));
}

}  // namespace

bool change_open() { return current() != nullptr; }

bool in_open_change(const QString& canonical) {
  const ChangeState* c = current();
  if (c == nullptr) return false;
  for (const auto& m : c->members) {
    if (m->path() == canonical) return true;
  }
  return false;
}

bool change_begin(QString* error) {
  ChangeState* c = current();
  if (c == nullptr) {
    if (error) *error = "没有进行中的修改";
    return false;
  }
  if (c->failed) {
    if (error) *error = c->failure;
    return false;
  }
  if (!c->begun) {
    if (sqlite3_exec(c->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      const QString why = QString("不能开始修改（%1）").arg(sqlite_error(c->db));
      if (error) *error = why;
      fail(c, why);
      return false;
    }
    c->begun = true;
    return true;
  }
  if (sqlite3_get_autocommit(c->db)) {
    // SQLite rolled the change back after a failed write (a full disk).
    const QString why = "修改中途失败，已全部撤销";
    if (error) *error = why;
    fail(c, why);
    return false;
  }
  return true;
}

void change_failed(const QString& error) {
  if (ChangeState* c = current()) fail(c, error.isEmpty() ? QString("修改中途失败，已全部撤销") : error);
}

}  // namespace detail

using detail::current;

AtomicChange::AtomicChange(const QStringList& paths) {
  if (current() != nullptr) {
    ++current()->depth;
  } else {
    outer_ = true;
    current() = new detail::ChangeState;
  }
  for (const QString& p : paths) {
    if (!add(p)) break;
  }
}

AtomicChange::~AtomicChange() {
  if (!done_) abort();
}

bool AtomicChange::add(const QString& path) {
  if (done_ || current() == nullptr) {
    error_ = "修改已经结束";
    return false;
  }
  QString why;
  if (!detail::add_file(current(), path, &why)) {
    error_ = why;
    return false;
  }
  return true;
}

bool AtomicChange::ok() const {
  if (!error_.isEmpty()) return false;
  return done_ || current() == nullptr || !current()->failed;
}

QString AtomicChange::error() const {
  if (!error_.isEmpty() || done_ || current() == nullptr) return error_;
  return current()->failure;
}

bool AtomicChange::expect_unchanged(const LoadedCounts& loaded, const QString& message) {
  detail::ChangeState* c = current();
  if (done_ || c == nullptr) {
    error_ = "修改已经结束";
    return false;
  }
  if (c->failed) return false;
  if (!loaded.unchanged()) {
    error_ = message;
    detail::fail(c, message);
    return false;
  }
  c->expected.emplace_back(loaded, message);
  return true;
}

bool AtomicChange::commit() {
  if (done_) return error_.isEmpty();
  done_ = true;
  detail::ChangeState* c = current();
  if (c == nullptr) {
    error_ = "修改已经结束";
    return false;
  }
  if (!outer_) {
    --c->depth;
    if (c->failed) error_ = c->failure;
    return !c->failed;
  }
  for (const auto& [loaded, message] : c->expected) {
    if (!c->failed && !loaded.unchanged()) detail::fail(c, message);
  }
  bool ok = !c->failed;
  QString why = c->failure;
  detail::t_left_waiting.clear();
  const std::vector<detail::FollowingFile> following = std::move(c->following);
  c->following.clear();
  if (ok && !following.empty()) {
    c->following = following;
    ok = detail::stage_following(c, &why);
    c->following.clear();
  }
  if (ok && c->begun) {
    if (sqlite3_get_autocommit(c->db)) {
      ok = false;
      why = "修改中途失败，已全部撤销";
    } else {
      for (const auto& m : c->members) m->drop_holder_statements();
      if (sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        why = QString("修改未能保存，已全部撤销（%1）").arg(detail::sqlite_error(c->db));
      }
    }
    if (!ok) detail::rollback(c);
  }
  if (!ok) {
    error_ = why;
    detail::g_last_error = why;
    detail::rollback(c);
    detail::drop_following(following);
  }
  detail::end(c, ok);
  if (ok) detail::place_following(following);
  return ok;
}

void AtomicChange::abort() {
  if (done_) return;
  done_ = true;
  detail::ChangeState* c = current();
  if (c == nullptr) return;
  if (!outer_) {
    --c->depth;
    detail::fail(c, error_.isEmpty() ? QString("修改已取消") : error_);
    return;
  }
  detail::rollback(c);
  detail::end(c, false);
}

bool AtomicChange::open() { return current() != nullptr; }

bool replace_with_change(const QString& path, const QByteArray& bytes, const QString& witness,
                         QString* error) {
  detail::ChangeState* c = current();
  const auto refuse = [&](const QString& why) {
    if (error) *error = why;
    if (c != nullptr) detail::fail(c, why);
    return false;
  };
  if (c == nullptr) return refuse(QStringLiteral("没有进行中的修改"));
  if (c->failed) return refuse(c->failure);
  const QString real = files::resolve_path(path);
  const QString key = detail::canonical_path(files::resolve_path(witness));
  if (std::none_of(c->members.begin(), c->members.end(), [&](const auto& m) { return m->path() == key; }))
    return refuse(QStringLiteral("表格文件没有加入修改：%1").arg(witness));
  for (detail::FollowingFile& f : c->following) {
    if (f.path != real) continue;
    f.bytes = bytes;
    f.witness = key;
    return true;
  }
  // What an earlier change left waiting would be written over unseen.
  if (QFileInfo::exists(detail::waiting_path(real)))
    return refuse(QStringLiteral("上次修改的文件还未写入：%1，请重新启动程序").arg(path));
  c->following.push_back({real, bytes, key});
  return true;
}

QString file_left_waiting() { return detail::t_left_waiting; }

bool is_following_file(const QString& name) {
  return name.startsWith(u'.') && name.endsWith(QStringLiteral(".follows")) && name.size() > 9;
}

void finish_files_following_changes(const QStringList& waiting) {
  for (const QString& path : waiting) {
    const std::optional<QByteArray> content = detail::file_bytes(path);
    if (!content) continue;
    const qsizetype line_end = content->indexOf('\n');
    const QList<QByteArray> header = content->left(line_end).split('\t');
    const QString target = detail::waited_path(path);
    bool drop = line_end < 0 || header.size() != 3;
    if (!drop) {
      const QString witness_path = QFile::decodeName(header[0]);
      // A token says the change committed whatever was written since; a waiting
      // file of an older version names the witness's records as the change left them.
      const bool by_token = header[1].startsWith('t');
      const std::optional<QByteArray> witness = by_token ? detail::committed_token(witness_path, target)
                                                         : detail::committed_records_digest(witness_path);
      // Unread, it may yet tell at a later start: so may a witness on a disk not
      // attached (its folder gone, or left empty as a mount point).
      if (!witness && (QFileInfo::exists(witness_path) || !detail::folder_holds_tables(witness_path))) continue;
      const QByteArray bytes = content->mid(line_end + 1);
      const QByteArray now = detail::bytes_digest(detail::file_bytes(target));
      // Put in place only over the file the change found: one written since (or
      // the bytes already placed) is left as it is.
      if (witness == header[1] && now == header[2] && now != detail::bytes_digest(bytes) &&
          !files::write_real_file(target, bytes))
        continue;
    }
    QFile::remove(path);
    files::sync_folder(QFileInfo(path).absolutePath());
  }
}

QStringList finish_files_following_changes_in(const QString& folder) {
  const QDir dir(folder);
  const auto waiting_in = [&dir] {
    QStringList found;
    for (const QString& name : dir.entryList({QStringLiteral(".*.follows")}, QDir::Files | QDir::Hidden | QDir::System))
      if (is_following_file(name)) found << dir.filePath(name);
    return found;
  };
  finish_files_following_changes(waiting_in());
  QStringList left;
  for (const QString& path : waiting_in()) left << detail::waited_path(path);
  return left;
}

}  // namespace platform::db
