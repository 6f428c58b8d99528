#include "platform/db/connection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"

namespace platform::db::detail {

thread_local QString g_last_error;

namespace {

std::recursive_mutex& pool_mutex() {
  static std::recursive_mutex m;
  return m;
}

std::map<QString, std::weak_ptr<Connection>>& pool() {
  static std::map<QString, std::weak_ptr<Connection>> p;
  return p;
}

int gbk_collation(void*, int a_len, const void* a, int b_len, const void* b) {
  return text::gbk_compare_utf8(static_cast<const char*>(a), a_len, static_cast<const char*>(b), b_len);
}

void convert_field_function(sqlite3_context* context, int argc, sqlite3_value** argv);

std::vector<std::shared_ptr<Connection>> live_connections() {
  std::vector<std::shared_ptr<Connection>> out;
  for (auto& [path, weak] : pool()) {
    if (auto c = weak.lock()) out.push_back(c);
  }
  return out;
}

}  // namespace

int Schema::find(const QString& name) const {
  for (int i = 0; i < kRecentNames; ++i) {
    if (recent_names[i].size() == name.size() && !name.isEmpty() && recent_names[i] == name) return recent_index[i];
  }
  int index = -1;
  if (auto it = by_name.constFind(name); it != by_name.constEnd()) {
    index = it.value();
  } else if (auto ci = by_name_ci.constFind(name.toLower()); ci != by_name_ci.constEnd()) {
    index = ci.value();
  }
  if (index >= 0) {
    recent_names[recent_next] = name;
    recent_index[recent_next] = index;
    recent_next = (recent_next + 1) % kRecentNames;
  }
  return index;
}

const QString& Schema::quoted(int index) const {
  if (quoted_names.size() != static_cast<size_t>(fields.size())) {
    quoted_names.clear();
    for (const FieldDef& f : fields) quoted_names.push_back(quote(f.name));
  }
  return quoted_names[static_cast<size_t>(index)];
}

QString sqlite_error(sqlite3* db) {
  if (!db) return QString("表格未打开");
  // What the disk or the file refused, said in the program's words with the
  // system's own reason; SQLite's English is kept only for what it alone knows.
  const int system_error = sqlite3_system_errno(db);
  const QString reason = system_error != 0 ? QString::fromLocal8Bit(std::strerror(system_error)) : QString();
  const auto with_reason = [&reason](const QString& text) { return reason.isEmpty() ? text : text + "：" + reason; };
  switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_FULL:
      return with_reason("磁盘空间不足，表格未能写入");
    case SQLITE_IOERR:
      return with_reason("表格文件读写失败");
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return with_reason("表格文件不能写入");
    case SQLITE_CANTOPEN:
      return with_reason("表格文件不能打开");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return QString("表格文件已损坏");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QString("表格正被别处使用，请稍后再试");
    default:
      return QString::fromUtf8(sqlite3_errmsg(db));
  }
}

QString quote(const QString& identifier) {
  QString q = identifier;
  q.replace('"', "\"\"");
  return '"' + q + '"';
}

namespace {
int g_busy_wait = 5000;
}  // namespace

int set_busy_wait(int milliseconds) { return std::exchange(g_busy_wait, milliseconds); }
int busy_wait() { return g_busy_wait; }

bool configure(sqlite3* db, QString* error) {
  sqlite3_busy_timeout(db, g_busy_wait);
  sqlite3_create_collation_v2(db, "GBK", SQLITE_UTF8, nullptr, gbk_collation, nullptr);
  sqlite3_create_function_v2(db, "convert_field", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             convert_field_function, nullptr, nullptr, nullptr);
  char* msg = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-8192;",
                   nullptr, nullptr, &msg) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(msg ? msg : "PRAGMA");
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// ---- Connection ------------------------------------------------------------

Connection::~Connection() {
  std::lock_guard lock(pool_mutex());
  close();
  auto it = pool().find(path_);
  if (it != pool().end() && it->second.expired()) pool().erase(it);
}

bool Connection::check_password(const QString& password) const {
  if (verifier_.isEmpty()) return true;
  QByteArray salt, v;
  salt = salt_;
  const QByteArray pw = password.toUtf8();
  QByteArray out(crypto_generichash_BYTES, 0);
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                     reinterpret_cast<const unsigned char*>(pw.constData()), pw.size(),
                     reinterpret_cast<const unsigned char*>(salt.constData()), salt.size());
  return out.size() == verifier_.size() &&
         sodium_memcmp(out.constData(), verifier_.constData(), out.size()) == 0;
}

bool Connection::open(QString* error) {
  if (!QFileInfo(path_).isFile()) {
    if (error) *error = QString("表格文件不存在：%1").arg(path_);
    return false;
  }
  const QByteArray p = path_.toUtf8();
  // A connection is used by one thread at a time (its Tables, its kept statements
  // and rowids are no safer than that), so SQLite's own lock around every call,
  // taken again for each column of each record read, buys nothing.
  int rc = sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  read_only_ = false;
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    read_only_ = true;
  }
  if (rc != SQLITE_OK) {
    if (error) *error = QString("不能打开表格文件：%1（%2）").arg(path_, sqlite_error(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  QString why;
  // Configured first: its pragmas read the file, rolling back a hot journal, so
  // that the file is seen as it will be read.
  if (!configure(db_, &why) || !take_schema(&why)) {
    if (error) *error = QString("不是有效的表格文件：%1（%2）").arg(path_, why);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool Connection::load_schema(QString* error) {
  clear_statement_cache();
  schema_ = Schema();
  sqlite3_stmt* st = nullptr;
  sqlite3* db = this->db();
  if (sqlite3_prepare_v2(db, ("SELECT name, type, width FROM " + table("fields") + " ORDER BY pos").toUtf8(), -1,
                         &st, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite_error(db);
    sqlite3_finalize(st);
    return false;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    FieldDef f;
    f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    parse_field_type(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), &f.type);
    f.width = sqlite3_column_int(st, 2);
    const int i = static_cast<int>(schema_.fields.size());
    schema_.fields.append(f);
    schema_.by_name.insert(f.name, i);
    schema_.by_name_ci.insert(f.name.toLower(), i);
  }
  sqlite3_finalize(st);
  rebuild_insert_sql();
  salt_.clear();
  verifier_.clear();
  if (sqlite3_prepare_v2(db, ("SELECT key, value FROM " + table("meta")).toUtf8(), -1, &st, nullptr) !=
      SQLITE_OK) {
    if (error) *error = sqlite_error(db);
    sqlite3_finalize(st);
    return false;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QByteArray key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const QByteArray value(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
    if (key == "salt") salt_ = value;
    if (key == "verifier") verifier_ = value;
  }
  sqlite3_finalize(st);
  return true;
}

void Connection::rebuild_insert_sql() {
  schema_.insert_sql =
      "INSERT INTO " + table("data") + " VALUES (" + QStringList(schema_.fields.size(), "?").join(", ") + ")";
}

void Connection::clear_statement_cache() {
  for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
  statements_.clear();
  plans_.clear();
  ++statements_gen_;
}

Connection::Lease::Lease(Connection* conn, const QString& sql, QString* error)
    : conn_(conn->shared_from_this()), sql_(sql), generation_(conn->statements_gen_) {
  if (auto it = conn->statements_.find(sql); it != conn->statements_.end()) {
    st_ = it.value();
    conn->statements_.erase(it);
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    return;
  }
  if (conn->db() == nullptr) {
    if (error) *error = "表格未打开";
    return;
  }
  const QByteArray s = sql.toUtf8();
  if (sqlite3_prepare_v3(conn->db(), s.constData(), static_cast<int>(s.size()), SQLITE_PREPARE_PERSISTENT, &st_,
                         nullptr) != SQLITE_OK) {
    if (error) *error = sqlite_error(conn->db());
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
}

Connection::Lease::~Lease() {
  if (st_ == nullptr) return;
  // Reset at once: a statement left on a row would keep the file's read lock.
  sqlite3_reset(st_);
  // Conditions compile to texts with bound values, so a file sees a few texts
  // again and again; a held file that somehow met a great many keeps no more.
  constexpr qsizetype kKeptStatements = 256;
  if (conn_->closed() || conn_->statements_gen_ != generation_ || conn_->statements_.contains(sql_) ||
      conn_->statements_.size() >= kKeptStatements) {
    sqlite3_finalize(st_);
    return;
  }
  sqlite3_clear_bindings(st_);
  conn_->statements_.insert(sql_, st_);
}

void Connection::drop_holder_statements() {
  // Copy: a holder may unregister itself while being told.
  const std::set<StatementHolder*> holders = holders_;
  for (StatementHolder* h : holders) h->drop_statements();
}

void Connection::close() {
  if (db_ == nullptr || in_change()) return;
  // Every write outside an atomic change has committed or rolled back before it
  // returned: nothing is pending here, and nothing is committed behind anyone's back.
  drop_holder_statements();
  clear_statement_cache();
  // What a rollback takes back may have been a change of the fields.
  const bool rolled_back = !sqlite3_get_autocommit(db_);
  if (rolled_back) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // A statement still running further up the stack (a scan whose callback released
  // the file) keeps the handle until it finishes; it is never finalized under it.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  in_tx_ = false;
  written_ = false;
  removed_key_.reset();
  seen_closing(!rolled_back);
}

bool Connection::begin(QString* error, bool deferred) {
  if (in_change()) return change_begin(error);
  if (change_open()) {
    // Written beside the change, it would stay when the change is rolled back.
    const QString why = QString("表格文件不在进行中的修改里：%1").arg(path_);
    if (error) *error = why;
    change_failed(why);
    return false;
  }
  return begin_own(error, deferred);
}

bool Connection::begin_own(QString* error, bool deferred) {
  if (db_ == nullptr) {
    if (error) *error = "表格未打开";
    return false;
  }
  if (read_only_) {
    if (error) *error = QString("表格文件只读：%1").arg(path_);
    return false;
  }
  if (in_tx_ && sqlite3_get_autocommit(db_)) {
    // SQLite rolled back what was pending after a failed write: say so rather
    // than start again and commit the rest alone.
    in_tx_ = false;
    forget_cached_data();
    if (error) *error = QString("表格修改未能保存，已撤销：%1").arg(path_);
    return false;
  }
  if (in_tx_) return true;
  if (sqlite3_exec(db_, deferred ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite_error(db_);
    return false;
  }
  in_tx_ = true;
  return true;
}

bool Connection::commit(QString* error) {
  if (db_ == nullptr || !in_tx_ || in_change()) return true;
  if (sqlite3_get_autocommit(db_)) {
    // SQLite rolled the transaction back itself (a full disk, an I/O error): what
    // was written since it began is gone.
    in_tx_ = false;
    forget_cached_data();
    if (error) *error = QString("表格修改未能保存，已撤销：%1").arg(path_);
    return false;
  }
  // The removed key kept stays true across this commit: no other can come
  // between (the transaction holds the file), and the commit moves the version.
  const bool removed_key_current = removed_key_ && removed_key_version_ == data_version();
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = QString("表格修改未能保存：%1（%2）").arg(path_, sqlite_error(db_));
    if (sqlite3_get_autocommit(db_)) {
      in_tx_ = false;
      forget_cached_data();
    }
    return false;
  }
  in_tx_ = false;
  if (removed_key_current) removed_key_version_ = data_version();
  if (std::exchange(written_, false)) {
    ++own_commits_;
    count_change(path_);
  }
  return true;
}

bool Connection::finish(QString* error) {
  if (commit(error)) return true;
  rollback();
  return false;
}

bool Connection::end_write(QString* error) {
  if (in_change()) return true;
  return finish(error);
}

void Connection::rollback() {
  if (db_ != nullptr && !sqlite3_get_autocommit(db_)) {
    drop_holder_statements();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forget_cached_data();
  } else if (in_tx_) {
    forget_cached_data();
  }
  in_tx_ = false;
}

void Connection::forget_cached_data() {
  // What was written is rolled back.
  written_ = false;
  removed_key_.reset();
  rowids_changed();
  QString ignored;
  if (db() != nullptr) load_schema(&ignored);
}

void Connection::write_failed(const QString& error) {
  if (in_change()) {
    change_failed(error);
  } else if (in_tx_) {
    // The write is its own transaction: nothing of it stays.
    rollback();
  }
}

void Connection::join_change(sqlite3* change_db, const QString& schema_name) {
  drop_holder_statements();
  clear_statement_cache();
  // The change's handle keeps a data version of its own.
  removed_key_.reset();
  change_db_ = change_db;
  schema_name_ = schema_name;
  prefix_ = schema_name + ".";
  rebuild_insert_sql();
}

void Connection::leave_change(bool rolled_back) {
  drop_holder_statements();
  clear_statement_cache();
  removed_key_.reset();
  change_db_ = nullptr;
  schema_name_ = "main";
  prefix_ = "main.";
  rebuild_insert_sql();
  if (rolled_back) {
    forget_cached_data();
  } else if (std::exchange(written_, false)) {
    ++own_commits_;
    count_change(path_, db_ == nullptr);
  }
  // Without a handle of its own the file is closed now: its state is the one
  // seen last.
  if (db_ == nullptr) seen_closing(!rolled_back);
}

bool Connection::open_in_change(sqlite3* change_db, const QString& schema_name, QString* error) {
  if (!QFileInfo(path_).isFile()) {
    if (error) *error = QString("表格文件不存在：%1").arg(path_);
    return false;
  }
  join_change(change_db, schema_name);
  read_only_ = sqlite3_db_readonly(change_db, schema_name.toUtf8().constData()) == 1;
  QString why;
  // ATTACH has read the file (rolling back a hot journal) before this.
  if (!take_schema(&why)) {
    if (error) *error = QString("不是有效的表格文件：%1（%2）").arg(path_, why);
    clear_statement_cache();
    change_db_ = nullptr;
    return false;
  }
  return true;
}

sqlite3_stmt* Connection::prepare(const QString& sql, QString* error) {
  if (db() == nullptr) {
    if (error) *error = "表格未打开";
    return nullptr;
  }
  auto it = statements_.constFind(sql);
  if (it != statements_.constEnd()) {
    sqlite3_reset(it.value());
    sqlite3_clear_bindings(it.value());
    return it.value();
  }
  sqlite3_stmt* st = nullptr;
  const QByteArray s = sql.toUtf8();
  if (sqlite3_prepare_v3(db(), s.constData(), static_cast<int>(s.size()), SQLITE_PREPARE_PERSISTENT, &st,
                         nullptr) != SQLITE_OK) {
    if (error) *error = sqlite_error(db());
    sqlite3_finalize(st);
    return nullptr;
  }
  statements_.insert(sql, st);
  return st;
}

bool Connection::exec(const QString& sql, QString* error) {
  if (db() == nullptr) {
    if (error) *error = "表格未打开";
    return false;
  }
  char* msg = nullptr;
  if (sqlite3_exec(db(), sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(msg ? msg : "SQL");
    sqlite3_free(msg);
    return false;
  }
  return true;
}

const std::vector<qint64>& Connection::rowids() {
  if (!rowids_valid_ && db() != nullptr) {
    rowids_.clear();
    // Without an order the smallest index holding every rowid may be read instead
    // of the records themselves.
    sqlite3_stmt* st = prepare("SELECT rowid FROM " + table("data"), nullptr);
    if (st) {
      while (sqlite3_step(st) == SQLITE_ROW) rowids_.push_back(sqlite3_column_int64(st, 0));
      sqlite3_reset(st);
    }
    if (!std::is_sorted(rowids_.begin(), rowids_.end())) std::sort(rowids_.begin(), rowids_.end());
    rowids_valid_ = true;
  }
  return rowids_;
}

int Connection::row_count() {
  if (rowids_valid_ || db() == nullptr) return static_cast<int>(rowids_.size());
  sqlite3_stmt* st = prepare("SELECT count(*) FROM " + table("data"), nullptr);
  if (st == nullptr) return 0;
  const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_reset(st);
  return n;
}

qint64 Connection::last_rowid() {
  if (rowids_valid_) return rowids_.empty() ? 0 : rowids_.back();
  sqlite3_stmt* st = db() ? prepare("SELECT coalesce(max(rowid), 0) FROM " + table("data"), nullptr) : nullptr;
  if (st == nullptr) return 0;
  const qint64 r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_reset(st);
  return r;
}

void Connection::rowids_appended_after(qint64 last) {
  if (rowids_valid_ && (!rowids_.empty() && rowids_.back() > last)) rowids_valid_ = false;
  if (rowids_valid_) {
    sqlite3_stmt* st = prepare("SELECT rowid FROM " + table("data") + " WHERE rowid > ? ORDER BY rowid", nullptr);
    if (st == nullptr) {
      rowids_valid_ = false;
    } else {
      sqlite3_bind_int64(st, 1, last);
      while (sqlite3_step(st) == SQLITE_ROW) rowids_.push_back(sqlite3_column_int64(st, 0));
      sqlite3_reset(st);
    }
  }
  ++rows_gen_;
  ++data_gen_;
}

void Connection::rowids_removed(std::vector<qint64> removed) {
  if (rowids_valid_) {
    std::sort(removed.begin(), removed.end());
    std::vector<qint64> kept;
    kept.reserve(rowids_.size() - std::min(rowids_.size(), removed.size()));
    std::set_difference(rowids_.begin(), rowids_.end(), removed.begin(), removed.end(),
                        std::back_inserter(kept));
    rowids_.swap(kept);
  }
  ++rows_gen_;
  ++data_gen_;
}

void Connection::rowid_appended(qint64 rowid) {
  if (rowids_valid_) {
    if (rowids_.empty() || rowids_.back() < rowid) {
      rowids_.push_back(rowid);
    } else {
      rowids_valid_ = false;
    }
  }
  ++rows_gen_;
  ++data_gen_;
}

void Connection::rowid_removed(qint64 rowid) {
  if (rowids_valid_) {
    auto it = std::lower_bound(rowids_.begin(), rowids_.end(), rowid);
    if (it != rowids_.end() && *it == rowid) rowids_.erase(it);
  }
  ++rows_gen_;
  ++data_gen_;
}

void Connection::rowids_changed() {
  rowids_valid_ = false;
  ++rows_gen_;
  ++data_gen_;
}

bool Connection::note_removed_key(qint64 removed, QString* error) {
  if (removed <= 0 || removed < last_rowid() || removed <= removed_key()) return true;
  sqlite3_stmt* st = prepare("INSERT INTO " + table("meta") +
                                 "(key, value) VALUES ('removed_key', ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                             error);
  if (st == nullptr) return false;
  sqlite3_bind_int64(st, 1, removed);
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) {
    removed_key_ = removed;
    removed_key_version_ = data_version();
    return true;
  }
  removed_key_.reset();
  if (error) *error = sqlite_error(db());
  return false;
}

qint64 Connection::removed_key() {
  if (db() == nullptr) return 0;
  const unsigned version = data_version();
  if (removed_key_ && removed_key_version_ == version) return *removed_key_;
  sqlite3_stmt* st = prepare("SELECT value FROM " + table("meta") + " WHERE key = 'removed_key'", nullptr);
  if (st == nullptr) return 0;
  const int rc = sqlite3_step(st);
  const qint64 key = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_reset(st);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    removed_key_ = key;
    removed_key_version_ = version;
  }
  return key;
}

unsigned Connection::data_version() const {
  unsigned version = 0;
  const QByteArray schema = schema_name_.toUtf8();
  sqlite3_file_control(db(), schema.constData(), SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

QString path_refusal(const QString& path) {
  if (path.trimmed().isEmpty()) return QStringLiteral("没有指定表格文件");
  return {};
}

// ---- pool ------------------------------------------------------------------

QString canonical_path(const QString& real_path) {
  const QFileInfo info(real_path);
  const QString canonical = info.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  const QString dir = info.absoluteDir().canonicalPath();
  if (!dir.isEmpty()) return dir + "/" + info.fileName();
  return QDir::cleanPath(info.absoluteFilePath());
}

std::shared_ptr<Connection> acquire(const QString& real_path, QString* error) {
  return acquire_canonical(canonical_path(real_path), error);
}

std::shared_ptr<Connection> acquire_canonical(const QString& key, QString* error) {
  std::lock_guard lock(pool_mutex());
  auto it = pool().find(key);
  if (it != pool().end()) {
    if (auto c = it->second.lock()) {
      if (!c->closed()) return c;
    }
  }
  auto c = std::make_shared<Connection>(key);
  if (!c->open(error)) return nullptr;
  pool()[key] = c;
  return c;
}

std::shared_ptr<Connection> adopt_attached(const QString& canonical, sqlite3* change_db, const QString& schema_name,
                                           QString* error) {
  std::lock_guard lock(pool_mutex());
  auto c = std::make_shared<Connection>(canonical);
  if (!c->open_in_change(change_db, schema_name, error)) return nullptr;
  pool()[canonical] = c;
  return c;
}

std::shared_ptr<Connection> find_open(const QString& real_path) { return find_open_canonical(canonical_path(real_path)); }

std::shared_ptr<Connection> find_open_canonical(const QString& canonical) {
  std::lock_guard lock(pool_mutex());
  auto it = pool().find(canonical);
  if (it == pool().end()) return nullptr;
  auto c = it->second.lock();
  return c && !c->closed() ? c : nullptr;
}

bool commit_path(const QString& real_path, QString* error) {
  std::lock_guard lock(pool_mutex());
  auto c = find_open(real_path);
  if (!c) return true;
  QString why;
  if (c->finish(&why)) return true;
  g_last_error = why;
  if (error) *error = why;
  return false;
}

bool release_path(const QString& real_path, QString* error) {
  std::lock_guard lock(pool_mutex());
  const QString key = canonical_path(real_path);
  if (in_open_change(key)) {
    const QString why = QString("表格文件正在修改中，不能处理文件：%1").arg(key);
    g_last_error = why;
    if (error) *error = why;
    return false;
  }
  auto it = pool().find(key);
  if (it == pool().end()) return true;
  auto c = it->second.lock();
  pool().erase(it);
  if (c) c->close();
  return true;
}

void release_under(const QString& real_folder) {
  std::lock_guard lock(pool_mutex());
  const QString prefix = canonical_path(real_folder) + "/";
  for (const auto& c : live_connections()) {
    if (c->path().startsWith(prefix) && !c->in_change()) release_path(c->path());
  }
}

void close_all() {
  std::lock_guard lock(pool_mutex());
  const auto live = live_connections();
  for (const auto& c : live) {
    if (c->in_change()) continue;
    pool().erase(c->path());
    c->close();
  }
}

// ---- change counts -----------------------------------------------------------

namespace {

// What a file was when last seen: it tells a file replaced or changed behind the
// table layer (by a folder restore, say) from the one the program left. SQLite's
// own change counter in the file's header tells a file rewritten in place within
// the same tick of the clock.
struct FileSignature {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  qint64 modified_ns = 0;
  quint32 header_changes = 0;
  friend bool operator==(const FileSignature&, const FileSignature&) = default;
};

FileSignature signature_of(const QString& canonical) {
  FileSignature s;
  const int fd = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return s;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified_ns = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    unsigned char counter[4] = {};
    if (::pread(fd, counter, sizeof counter, 24) == static_cast<ssize_t>(sizeof counter))
      s.header_changes = (quint32(counter[0]) << 24) | (quint32(counter[1]) << 16) | (quint32(counter[2]) << 8) |
                         quint32(counter[3]);
  }
  ::close(fd);
  return s;
}

struct FileCount {
  quint64 count = 0;
  FileSignature seen;
};

std::map<QString, FileCount>& file_counts() {
  static std::map<QString, FileCount> counts;
  return counts;
}

// The fields and the password check of a file as read at one state of it: a
// file opened again unchanged (each customer change opens the same four) takes
// them from here instead of reading its tables of fields and keys again. Any
// commit changes the state (SQLite's change counter in the header).
struct KnownSchema {
  FileSignature at;
  Schema schema;
  QByteArray salt;
  QByteArray verifier;
};

std::map<QString, KnownSchema>& known_schemas() {
  static std::map<QString, KnownSchema> known;
  return known;
}

void seen_as(const QString& canonical, const FileSignature& now, bool closing) {
  auto [it, added] = file_counts().try_emplace(canonical);
  // While it was open every change went through its connection and was counted.
  if (!added && !closing && !(it->second.seen == now)) ++it->second.count;
  it->second.seen = now;
}

}  // namespace

bool Connection::take_schema(QString* error) {
  std::lock_guard lock(pool_mutex());
  const FileSignature now = signature_of(path_);
  const auto known = known_schemas().find(path_);
  if (now.exists && known != known_schemas().end() && known->second.at == now) {
    clear_statement_cache();
    schema_ = known->second.schema;
    salt_ = known->second.salt;
    verifier_ = known->second.verifier;
    rebuild_insert_sql();
  } else {
    if (!load_schema(error)) return false;
    if (now.exists) known_schemas()[path_] = KnownSchema{now, schema_, salt_, verifier_};
  }
  schema_state_known_ = now.exists;
  schema_device_ = now.device;
  schema_inode_ = now.inode;
  schema_changes_ = now.header_changes;
  own_commits_ = 0;
  seen_as(path_, now, false);
  return true;
}

void Connection::seen_closing(bool schema_current) {
  std::lock_guard lock(pool_mutex());
  const FileSignature now = signature_of(path_);
  seen_as(path_, now, true);
  // Every commit moves SQLite's change counter by one: moved by more than this
  // connection's commits, another program wrote the file, perhaps its fields.
  // The program reads its schema again after changing its fields itself.
  if (schema_current && schema_state_known_ && now.exists && now.device == schema_device_ &&
      now.inode == schema_inode_ && now.header_changes == schema_changes_ + own_commits_)
    known_schemas()[path_] = KnownSchema{now, schema_, salt_, verifier_};
  schema_state_known_ = false;
}

void count_change(const QString& canonical, bool closing) {
  std::lock_guard lock(pool_mutex());
  FileCount& f = file_counts()[canonical];
  ++f.count;
  // An open file is looked at when it closes, one closing now by its closer.
  if (!closing && !find_open_canonical(canonical)) f.seen = signature_of(canonical);
}

void file_seen(const QString& canonical, bool closing) {
  std::lock_guard lock(pool_mutex());
  seen_as(canonical, signature_of(canonical), closing);
}

quint64 counted_changes(const QString& canonical) {
  std::lock_guard lock(pool_mutex());
  // An open file changes only through its connection; a closed one may have
  // been replaced since.
  if (!find_open_canonical(canonical)) file_seen(canonical, false);
  return file_counts()[canonical].count;
}

// ---- table files -------------------------------------------------------------

void make_verifier(const QString& password, QByteArray* salt, QByteArray* verifier) {
  salt->clear();
  verifier->clear();
  if (password.isEmpty()) return;
  if (sodium_init() < 0) return;
  salt->resize(crypto_generichash_KEYBYTES);
  randombytes_buf(salt->data(), salt->size());
  const QByteArray pw = password.toUtf8();
  verifier->resize(crypto_generichash_BYTES);
  crypto_generichash(reinterpret_cast<unsigned char*>(verifier->data()), verifier->size(),
                     reinterpret_cast<const unsigned char*>(pw.constData()), pw.size(),
                     reinterpret_cast<const unsigned char*>(salt->constData()), salt->size());
}

QString column_type(FieldType type) {
  switch (type) {
    case FieldType::kByte:
    case FieldType::kShort:
    case FieldType::kInt:
    case FieldType::kLong:
      return "INTEGER NOT NULL DEFAULT 0";
    case FieldType::kLogical:
      return "INTEGER NOT NULL DEFAULT 0";
    case FieldType::kFloat:
    case FieldType::kDouble:
      return "REAL NOT NULL DEFAULT 0";
    case FieldType::kDateTime:
      return QString("TEXT NOT NULL DEFAULT '%1'").arg(kZeroDateIso);
    case FieldType::kText:
    case FieldType::kMemo:
      return "TEXT NOT NULL DEFAULT ''";
    case FieldType::kBinary:
      return "BLOB NOT NULL DEFAULT x''";
  }
  return "TEXT";
}

bool remove_table_file(const QString& real_path, QString* error) {
  if (!release_path(real_path, error)) return false;
  QFile::remove(real_path + "-journal");
  if (QFileInfo::exists(real_path) && !QFile::remove(real_path)) {
    if (error) *error = QString("不能删除文件：%1").arg(real_path);
    return false;
  }
  count_change(canonical_path(real_path));
  return true;
}

bool write_new_table_file(const QString& real_path, const FieldList& fields, const QByteArray& salt,
                          const QByteArray& verifier, QString* error) {
  const QString fresh = write_table_file_beside(real_path, fields, salt, verifier, error);
  return !fresh.isEmpty() && place_table_file(fresh, real_path, error);
}

bool place_table_file(const QString& fresh, const QString& real_path, QString* error, bool synced) {
  bool ok = true;
  if (synced && !platform::files::sync_file(fresh)) {
    if (error) *error = platform::files::last_error();
    ok = false;
  }
  if (ok && !replace_table_file(fresh, real_path, error, synced)) ok = false;
  if (!ok) QFile::remove(fresh);
  return ok;
}

QString empty_file_beside(const QString& real_path, QString* error) {
  QDir().mkpath(QFileInfo(real_path).absolutePath());
  const QString fresh = real_path + ".new";
  QFile::remove(fresh + "-journal");
  const QByteArray p = QFile::encodeName(fresh);
  // Made here rather than by SQLite, which makes a file 0644 whatever the
  // program's mask; its journals follow the file's mode.
  const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::fchmod(fd, platform::files::new_file_mode()) != 0) {
    if (error) *error = QString("不能建立表格文件：%1（%2）").arg(real_path, QString::fromLocal8Bit(std::strerror(errno)));
    if (fd >= 0) ::close(fd);
    QFile::remove(fresh);
    return QString();
  }
  ::close(fd);
  return fresh;
}

bool write_table_schema(sqlite3* db, const QString& schema, const FieldList& fields, const QByteArray& salt,
                        const QByteArray& verifier, QString* error) {
  QStringList seen;
  QStringList columns;
  for (const FieldDef& f : fields) {
    if (f.name.isEmpty() || seen.contains(f.name.toLower())) {
      if (error) *error = QString("字段名为空或重复：%1").arg(f.name);
      return false;
    }
    seen << f.name.toLower();
    columns << quote(f.name) + " " + column_type(f.type);
  }
  if (fields.isEmpty()) {
    if (error) *error = "没有字段";
    return false;
  }
  const QString in = schema + ".";
  bool ok = true;
  auto run = [&](const QString& sql) {
    if (!ok) return;
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      if (error) *error = QString::fromUtf8(msg ? msg : "SQL");
      ok = false;
    }
    sqlite3_free(msg);
  };
  run("CREATE TABLE " + in + "meta(key TEXT PRIMARY KEY, value)");
  run("CREATE TABLE " + in + "fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
      "width INTEGER NOT NULL)");
  run("CREATE TABLE " + in + "indexes(id TEXT PRIMARY KEY, field TEXT NOT NULL)");
  run("CREATE TABLE " + in + "data(" + columns.join(", ") + ")");
  if (!ok) return false;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("INSERT INTO " + in + "meta VALUES (?, ?)").toUtf8().constData(), -1, &st, nullptr);
  auto put = [&](const char* key, const QByteArray& value, bool blob) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (blob) {
      sqlite3_bind_blob(st, 2, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text(st, 2, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE) ok = false;
  };
  put("format", "1", false);
  if (!verifier.isEmpty()) {
    put("salt", salt, true);
    put("verifier", verifier, true);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, ("INSERT INTO " + in + "fields VALUES (?, ?, ?, ?)").toUtf8().constData(), -1, &st,
                     nullptr);
  for (int i = 0; i < fields.size(); ++i) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, i + 1);
    const QByteArray name = fields[i].name.toUtf8();
    const QByteArray type = field_type_name(fields[i].type).toUtf8();
    sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, type.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, fields[i].type == FieldType::kText ? fields[i].width : 0);
    if (sqlite3_step(st) != SQLITE_DONE) ok = false;
  }
  sqlite3_finalize(st);
  if (!ok && error) *error = sqlite_error(db);
  return ok;
}

QString write_table_file_beside(const QString& real_path, const FieldList& fields, const QByteArray& salt,
                                const QByteArray& verifier, QString* error) {
  // Written beside and renamed into place: a kill or a power cut while the file is
  // being made leaves no cut-off file that every later open would refuse.
  const QString fresh = empty_file_beside(real_path, error);
  if (fresh.isEmpty()) return QString();
  sqlite3* db = nullptr;
  const QByteArray p = fresh.toUtf8();
  if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    if (error) *error = QString("不能建立表格文件：%1（%2）").arg(real_path, sqlite_error(db));
    sqlite3_close(db);
    QFile::remove(fresh);
    return QString();
  }
  // Nobody reads the file before it is renamed into place, and it is synced
  // once, whole, before that.
  bool ok = configure(db, error) &&
            sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr) ==
                SQLITE_OK &&
            write_table_schema(db, "main", fields, salt, verifier, error);
  if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite_error(db);
    ok = false;
  }
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  if (!ok) {
    QFile::remove(fresh);
    return QString();
  }
  return fresh;
}

// ---- values ------------------------------------------------------------------

double leading_number(const QString& text) { return text::to_number(text); }

QString number_text(double value, FieldType type) {
  // A float holds about 7 significant digits: show those, not the binary tail.
  if (type == FieldType::kFloat) value = QString::number(value, 'g', 7).toDouble();
  // Most stored numbers are whole (months, days, numbers, quantities): below 1e15
  // their digits are exact, the text to_text gives, made without its decimal
  // rounding.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(static_cast<qint64>(value));
  return text::to_text(value);
}

QDateTime zero_date() { return text::zero_date(); }

// A date beyond the four-digit years would not compare as text with the others.
QString date_iso(const QDateTime& value) {
  return text::is_storable_date(value) ? text::iso_text(value) : kZeroDateIso;
}

QDateTime parse_date(const QString& text) { return text::to_date(text); }

QString date_text(const QDateTime& value) {
  return text::date_time_text(value.isValid() ? value : zero_date());
}

double variant_number(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return 0;
    case QMetaType::Bool:
      return value.toBool() ? 1 : 0;
    case QMetaType::QString:
      return leading_number(value.toString());
    case QMetaType::QByteArray:
      return leading_number(QString::fromUtf8(value.toByteArray()));
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      const QDateTime d =
          value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
      return zero_date().secsTo(d) / 86400.0;
    }
    default: {
      bool ok = false;
      const double v = value.toDouble(&ok);
      return ok && std::isfinite(v) ? v : 0;
    }
  }
}

bool variant_logical(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return false;
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QString: {
      const QString s = value.toString().trimmed();
      if (s == "真" || s.compare("true", Qt::CaseInsensitive) == 0) return true;
      return leading_number(s) != 0;
    }
    default:
      return variant_number(value) != 0;
  }
}

QString variant_text(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return QString();
    case QMetaType::Bool:
      return value.toBool() ? "真" : "假";
    case QMetaType::Double:
      return number_text(value.toDouble(), FieldType::kDouble);
    case QMetaType::Float:
      return number_text(value.toFloat(), FieldType::kFloat);
    case QMetaType::QDate:
      return date_text(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
      return date_text(value.toDateTime());
    default:
      return value.toString();
  }
}

QDateTime variant_date(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return value.toDateTime().isValid() ? value.toDateTime() : zero_date();
    case QMetaType::QDate:
      return value.toDate().isValid() ? QDateTime(value.toDate(), QTime(0, 0)) : zero_date();
    case QMetaType::QString:
      return parse_date(value.toString());
    case QMetaType::UnknownType:
      return zero_date();
    default:
      return text::from_day_count(variant_number(value));
  }
}

namespace {

// Writes a value converted to a field's type into `sink` (a statement's parameter
// or an SQL function's result): the one conversion every write goes through.
template <class Sink>
void put_field(Sink& sink, const FieldDef& field, const QVariant& value, bool cut_texts) {
  switch (field.type) {
    case FieldType::kByte:
    case FieldType::kShort:
    case FieldType::kInt:
    case FieldType::kLong: {
      qint64 v;
      if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
          value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong) {
        v = value.toLongLong();
      } else {
        // A value within 1e-7 of a whole number is that number (a record write
        // refuses any other; a bulk copy cuts it toward zero).
        double d = variant_number(value);
        const double whole = std::nearbyint(d);
        d = std::fabs(d - whole) <= 1e-7 ? whole : std::trunc(d);
        v = d >= 9.2e18 || d <= -9.2e18 ? 0 : static_cast<qint64>(d);
      }
      if (field.type == FieldType::kByte) v = static_cast<quint8>(v);
      if (field.type == FieldType::kShort) v = static_cast<qint16>(v);
      if (field.type == FieldType::kInt) v = static_cast<qint32>(v);
      sink.integer(v);
      return;
    }
    case FieldType::kFloat:
      sink.real(static_cast<float>(variant_number(value)));
      return;
    case FieldType::kDouble:
      sink.real(variant_number(value));
      return;
    case FieldType::kLogical:
      sink.integer(variant_logical(value) ? 1 : 0);
      return;
    case FieldType::kDateTime:
      sink.text(date_iso(variant_date(value)).toUtf8());
      return;
    case FieldType::kText:
    case FieldType::kMemo: {
      QString s = variant_text(value);
      QByteArray u = s.toUtf8();
      // A character takes no more bytes in GBK than in UTF-8: most texts need no cut.
      if (cut_texts && field.type == FieldType::kText && field.width > 0 && u.size() > field.width) {
        u = text::gbk_cut(s, field.width).toUtf8();
      }
      sink.text(u);
      return;
    }
    case FieldType::kBinary:
      sink.blob(value.typeId() == QMetaType::QString ? text::to_gbk(value.toString()) : value.toByteArray());
      return;
  }
}

struct BindSink {
  sqlite3_stmt* stmt;
  int index;
  void integer(qint64 v) { sqlite3_bind_int64(stmt, index, v); }
  void real(double v) { sqlite3_bind_double(stmt, index, v); }
  void text(const QByteArray& u) {
    sqlite3_bind_text(stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  }
  void blob(const QByteArray& b) {
    sqlite3_bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  }
};

struct ResultSink {
  sqlite3_context* context;
  void integer(qint64 v) { sqlite3_result_int64(context, v); }
  void real(double v) { sqlite3_result_double(context, v); }
  void text(const QByteArray& u) {
    sqlite3_result_text(context, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  }
  void blob(const QByteArray& b) {
    sqlite3_result_blob(context, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  }
};

// convert_field(value, from type, to type, to width): a stored value of one
// field type as another field stores it, read and written as Table does.
void convert_field_function(sqlite3_context* context, int, sqlite3_value** argv) {
  FieldDef from, to;
  from.type = static_cast<FieldType>(sqlite3_value_int(argv[1]));
  to.type = static_cast<FieldType>(sqlite3_value_int(argv[2]));
  to.width = sqlite3_value_int(argv[3]);
  ResultSink sink{context};
  put_field(sink, to, field_value(from, argv[0]), true);
}

}  // namespace

void bind_field(sqlite3_stmt* stmt, int index, const FieldDef& field, const QVariant& value) {
  BindSink sink{stmt, index};
  put_field(sink, field, value, false);
}

QString write_refusal(const FieldDef& field, const QVariant& value) {
  if (is_integer(field.type)) {
    // A whole number is checked as one: a double cannot tell 64-bit values apart.
    if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
      return whole_number_message(field.name, field.type);
    const bool integral = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
                          value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
    if (integral && field.type == FieldType::kLong) return QString();
    const double number = integral ? double(value.toLongLong()) : variant_number(value);
    return number_fits(field, number) ? QString() : whole_number_message(field.name, field.type);
  }
  if (field.type != FieldType::kText || field.width <= 0) return QString();
  return text_fits(field, variant_text(value)) ? QString() : too_long_message(field.name, field.width);
}

QString convert_sql(const QString& column, const FieldDef& from, const FieldDef& to) {
  const bool same_text = (from.type == FieldType::kText || from.type == FieldType::kMemo) &&
                         (to.type == FieldType::kMemo ||
                          (to.type == FieldType::kText &&
                           (to.width <= 0 || (from.type == FieldType::kText && from.width > 0 &&
                                              from.width <= to.width))));
  const bool same = from.type == to.type && to.type != FieldType::kText && to.type != FieldType::kMemo;
  // Stored values already have their field's form: a copy needs no conversion
  // when the target field keeps that form.
  if (same || same_text) return column;
  return QString("convert_field(%1, %2, %3, %4)")
      .arg(column)
      .arg(static_cast<int>(from.type))
      .arg(static_cast<int>(to.type))
      .arg(to.width);
}

namespace {

// The day and time of a date in the stored form, "YYYY-MM-DD HH:MM:SS"; false
// for any other text.
bool stored_date_parts(const char* s, int n, QDate* day, QTime* time) {
  if (n != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ') return false;
  auto num = [s](int at, int len) {
    int v = 0;
    for (int i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  *day = QDate(num(0, 4), num(5, 2), num(8, 2));
  *time = QTime(num(11, 2), num(14, 2), num(17, 2));
  return day->isValid() && time->isValid();
}

}  // namespace

QDateTime stored_date(const char* s, int n) {
  QDate day;
  QTime time;
  if (stored_date_parts(s, n, &day, &time)) return QDateTime(day, time);
  return parse_date(QString::fromUtf8(s, n));
}

QString stored_date_text(const char* s, int n) {
  // Without a QDateTime: making one asks the C library for the local time zone,
  // which reads the zone file's status every time.
  QDate day;
  QTime time;
  if (stored_date_parts(s, n, &day, &time)) return text::date_time_text(day, time);
  return date_text(stored_date(s, n));
}

QVariant field_value(const FieldDef& f, sqlite3_value* v) {
  switch (f.type) {
    case FieldType::kByte:
    case FieldType::kShort:
    case FieldType::kInt:
    case FieldType::kLong:
      if (sqlite3_value_type(v) == SQLITE_FLOAT) return sqlite3_value_double(v);
      return static_cast<qlonglong>(sqlite3_value_int64(v));
    case FieldType::kFloat:
    case FieldType::kDouble:
      return sqlite3_value_double(v);
    case FieldType::kLogical:
      return sqlite3_value_int64(v) != 0;
    case FieldType::kDateTime: {
      const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return stored_date(s ? s : "", sqlite3_value_bytes(v));
    }
    case FieldType::kText:
    case FieldType::kMemo:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case FieldType::kBinary:
      return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
  }
  return {};
}

}  // namespace platform::db::detail
