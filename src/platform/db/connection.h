#pragma once

// Internal to platform/db: the pool of open table files.

#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/db/field.h"

namespace platform::db::detail {

inline constexpr const char* kZeroDateIso = "1899-12-30 00:00:00";

struct Schema {
  FieldList fields;
  QHash<QString, int> by_name;     // 0-based
  QHash<QString, int> by_name_ci;  // ASCII lower case
  QString insert_sql;              // a record with every field
  int find(const QString& name) const;
  // The name of the field at `index` quoted for SQL, made once.
  const QString& quoted(int index) const;
  mutable std::vector<QString> quoted_names;

  // The names found last: a loop reads the same few fields of every record (a
  // ledger page a dozen), and comparing a short name costs a fraction of hashing it.
  static constexpr int kRecentNames = 16;
  mutable std::array<QString, kRecentNames> recent_names;
  mutable std::array<int, kRecentNames> recent_index{};
  mutable int recent_next = 0;
};

// Something that holds statements of a connection and must drop them before the
// connection closes (a Table's cursor).
class StatementHolder {
 public:
  virtual void drop_statements() = 0;

 protected:
  virtual ~StatementHolder() = default;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(QString path) : path_(std::move(path)) {}
  ~Connection();

  const QString& path() const { return path_; }
  // The handle statements of this file run on: its own, or that of the atomic
  // change it takes part in.
  sqlite3* db() const { return change_db_ ? change_db_ : db_; }
  // The file's own handle, whether or not it takes part in a change.
  sqlite3* own_db() const { return db_; }
  // One of the file's tables ("data", "fields", "meta", "indexes") named with its
  // schema on db(): "main.data", or the file's alias inside an atomic change.
  QString table(const char* name) const { return prefix_ + name; }
  const QString& schema_name() const { return schema_name_; }
  bool in_change() const { return change_db_ != nullptr; }
  // Neither a handle of its own nor a place in an atomic change.
  bool closed() const { return db_ == nullptr && change_db_ == nullptr; }
  bool read_only() const { return read_only_; }
  const Schema& schema() const { return schema_; }
  const QByteArray& salt() const { return salt_; }
  const QByteArray& verifier() const { return verifier_; }
  bool check_password(const QString& password) const;

  bool open(QString* error);
  // Finalizes every statement and closes the file; holders are told first. A file
  // taking part in an atomic change stays open until the change ends.
  void close();
  // Starts (or continues) the transaction writes go into: the file's own, or that
  // of the atomic change it takes part in. While a change is open, a file outside
  // it is refused.
  // `deferred`: the file is locked for writing at its first write, not at once, so
  // that files attached only to be read take no write lock and the commit needs
  // no super-journal.
  bool begin(QString* error, bool deferred = false);
  // The file's own transaction even while a change is open (a copy into a new file).
  bool begin_own(QString* error, bool deferred = false);
  // Commits pending changes; inside an atomic change nothing happens (the change
  // commits). A failed commit leaves the transaction as SQLite left it.
  bool commit(QString* error);
  // Commits pending changes or, when that fails, rolls them back: afterwards
  // nothing is pending and the result says which happened.
  bool finish(QString* error);
  // Ends a write that succeeded: outside an atomic change its transaction commits
  // here (or, failing, rolls back), so the write's result is final when its caller
  // reads it; inside a change the change commits.
  bool end_write(QString* error);
  bool in_transaction() const { return in_tx_ || (change_db_ && !sqlite3_get_autocommit(change_db_)); }
  // A write failed: nothing of it stays; inside an atomic change nothing of the
  // change.
  void write_failed(const QString& error);

  // Entering and leaving an atomic change (atomic_change.cpp). Statements of the
  // old handle are dropped; after a rollback the kept rowids and schema are read
  // again.
  void join_change(sqlite3* change_db, const QString& schema_name);
  void leave_change(bool rolled_back);
  // Opens the file as attached to the change's connection as `schema_name`,
  // without a handle of its own: it is read and written through the change only,
  // and is closed when the change ends (a Table of it opens it again on its next
  // use).
  bool open_in_change(sqlite3* change_db, const QString& schema_name, QString* error);
  // After a rollback: the kept rowids and the schema are read again.
  void forget_cached_data();

  // A cached prepared statement, reset and with bindings cleared.
  sqlite3_stmt* prepare(const QString& sql, QString* error);
  // A cached statement for a walk during which other statements run: it leaves
  // the cache while in use, so that a walk inside the walk with the same text (a
  // callback reading the same records) prepares its own rather than resetting it.
  // Given back reset, it returns to the cache, unless the cache was emptied in
  // the meantime (schema read again, file closed, atomic change joined or left):
  // then it is finalized, so that no statement outlives the handle or the schema
  // it was prepared for.
  class Lease {
   public:
    Lease(Connection* conn, const QString& sql, QString* error);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    sqlite3_stmt* get() const { return st_; }
    explicit operator bool() const { return st_ != nullptr; }

   private:
    std::shared_ptr<Connection> conn_;  // kept alive by the walk, whatever its callback closes
    QString sql_;
    quint64 generation_ = 0;
    sqlite3_stmt* st_ = nullptr;
  };
  bool exec(const QString& sql, QString* error);
  // What was learnt of a query's plan (whether it sorts whole records), kept
  // while the statements are, until an index is made through this connection.
  std::optional<bool> kept_plan(const QString& query) const {
    const auto it = plans_.constFind(query);
    return it == plans_.constEnd() ? std::nullopt : std::optional<bool>(it.value());
  }
  void keep_plan(const QString& query, bool sorts) {
    if (plans_.size() >= 256) plans_.clear();
    plans_.insert(query, sorts);
  }
  void forget_plans() { plans_.clear(); }
  bool load_schema(QString* error);
  // The schema as load_schema reads it, taken from the last read when the file is
  // as it was then; the file is seen (file_seen) in the state it was taken at.
  bool take_schema(QString* error);
  void clear_statement_cache();

  // Record order: every rowid ascending. Read on first need and then kept up to
  // date by the changes below, so that walking a table never needs it.
  const std::vector<qint64>& rowids();
  // The number of records (from the kept rowids when they are at hand).
  int row_count();
  // The highest rowid, 0 on an empty table: records appended later lie above it.
  qint64 last_rowid();
  void rowid_appended(qint64 rowid);
  void rowid_removed(qint64 rowid);
  void rowids_appended_after(qint64 last);  // after records were appended above `last`
  void rowids_removed(std::vector<qint64> removed);
  void rowids_changed();  // after any other bulk change
  // Record keys are given once. SQLite gives a new record the key after the
  // highest one held, so the key of the last record, removed, would pass to the
  // next record appended, and whoever kept the key (a list, an editor) would take
  // the newcomer for the record it meant. The highest key removed is kept in the
  // file's meta table ("removed_key"), in the transaction of the removal.
  // `removed`: the highest key just removed; noted when no record lies above it.
  bool note_removed_key(qint64 removed, QString* error);
  // The highest key ever removed as the last record (0: none): a record appended
  // takes a key above it. Read inside the write's transaction: it is kept with
  // SQLite's data version of the file, which any commit moves (this connection's,
  // another's, another program's, seen when a transaction begins), and read again
  // only when that moved by other than this connection's own commit. A value kept
  // too low would hand a key out twice.
  qint64 removed_key();
  // Bumped on every change of data (cursor validity) and of the rowid set.
  quint64 data_gen() const { return data_gen_; }
  quint64 rows_gen() const { return rows_gen_; }
  void data_changed() { ++data_gen_; }
  // Something of the pending transaction changed the file's records or fields:
  // its commit counts as a change of the file (change_counts.h). A rollback
  // forgets it.
  void note_written() { written_ = true; }
  // Whether the pending transaction changed records or fields (note_written).
  bool written() const { return written_; }
  // After an INSERT, UPDATE or DELETE just run on db(): notes a write when it
  // changed a record.
  void note_statement_changes() {
    if (sqlite3_changes64(db()) > 0) written_ = true;
  }
  // Different for every connection ever opened in this run: a file closed and
  // opened again (or copied over) counts as changed.
  quint64 serial() const { return serial_; }

  // Tells every holder to drop its statements (a cursor left on a row keeps the
  // database busy, and DETACH refuses a busy database).
  void drop_holder_statements();
  void add_holder(StatementHolder* h) { holders_.insert(h); }
  void remove_holder(StatementHolder* h) { holders_.erase(h); }

 private:
  QString path_;
  void rebuild_insert_sql();
  void rollback();

  sqlite3* db_ = nullptr;
  sqlite3* change_db_ = nullptr;
  QString schema_name_ = "main";
  QString prefix_ = "main.";
  bool read_only_ = false;
  bool in_tx_ = false;
  Schema schema_;
  QByteArray salt_, verifier_;
  QHash<QString, sqlite3_stmt*> statements_;
  QHash<QString, bool> plans_;
  // Counts the emptyings of statements_: a leased statement prepared before one
  // is not taken back.
  quint64 statements_gen_ = 0;
  std::vector<qint64> rowids_;
  bool rowids_valid_ = false;
  // removed_key() as read or written last, at the file's data version then.
  std::optional<qint64> removed_key_;
  unsigned removed_key_version_ = 0;
  // SQLite's data version of the file on db() (SQLITE_FCNTL_DATA_VERSION).
  unsigned data_version() const;
  bool written_ = false;
  // The file as take_schema found it (device, inode, SQLite's change counter) and
  // the commits counted since: closing, the schema is still the file's when the
  // counter moved by these commits only.
  bool schema_state_known_ = false;
  quint64 schema_device_ = 0;
  quint64 schema_inode_ = 0;
  quint32 schema_changes_ = 0;
  quint32 own_commits_ = 0;
  // Closing: the file is seen (file_seen), and its schema is kept for its next
  // opening when nothing but this connection changed the file since it was read.
  void seen_closing(bool schema_current);
  quint64 data_gen_ = 1;
  quint64 rows_gen_ = 1;
  quint64 serial_ = next_serial();
  static quint64 next_serial() {
    static quint64 serial = 0;
    return ++serial;
  }
  std::set<StatementHolder*> holders_;
};

// Why a path as a caller gave it names no table file, or empty. An empty path
// resolves to the program folder itself: no table operation may start from it, least
// of all one that replaces or removes the file it names.
QString path_refusal(const QString& path);

// The pool. Paths are real paths (already resolved); they are made canonical here.
QString canonical_path(const QString& real_path);
std::shared_ptr<Connection> acquire(const QString& real_path, QString* error);
// The open connection of a path, if any.
std::shared_ptr<Connection> find_open(const QString& real_path);
// The same for a path already made canonical: making it canonical again costs a
// look-up of each folder on the way.
std::shared_ptr<Connection> acquire_canonical(const QString& canonical, QString* error);
std::shared_ptr<Connection> find_open_canonical(const QString& canonical);
// The connection of a file (canonical path) just attached to the atomic change's
// connection as `schema_name`, put in the pool for the change's length
// (Connection::open_in_change); nullptr with `error` when it is no table file.
std::shared_ptr<Connection> adopt_attached(const QString& canonical, sqlite3* change_db, const QString& schema_name,
                                           QString* error);
bool commit_path(const QString& real_path, QString* error = nullptr);
// Refused (false, error) for a file taking part in the open atomic change.
bool release_path(const QString& real_path, QString* error = nullptr);
void release_under(const QString& real_folder);
void close_all();

// Change counts (change_counts.h), by canonical path. A commit that changed the
// file, a file put in place or removed counts one more; so does a file found
// different (device, inode, size, modification time) from what it was when the
// program last had it closed: replaced or changed behind the table layer.
void count_change(const QString& canonical, bool closing = false);
// The file's count, the file looked at first when no connection has it open.
quint64 counted_changes(const QString& canonical);
// The file is looked at: opened (or asked for its count while closed), a file found
// different from when it was last seen counts one more; closing, its state is
// only kept. Its state now is kept.
void file_seen(const QString& canonical, bool closing);

// The atomic change (atomic_change.cpp).
bool change_open();
// Starts or continues the open change's transaction.
bool change_begin(QString* error);
// Something written inside the change failed: it is rolled back, and so refused
// from here on.
void change_failed(const QString& error);
// True when the file (canonical path) takes part in the open change.
bool in_open_change(const QString& canonical);

// How long a write waits for another program's reader to let go of the file
// before it fails, in milliseconds (5000); for connections opened afterwards. Tests
// that hold a file on purpose shorten it. Returns the wait it replaces.
int set_busy_wait(int milliseconds);
int busy_wait();
// Sets up an open sqlite connection: pragmas, collation.
bool configure(sqlite3* db, QString* error);
QString sqlite_error(sqlite3* db);
QString quote(const QString& identifier);

// Writes a new table file in place of any file at the path: schema, meta, no
// records. The file is written beside, synced and renamed into place, so the path
// holds a whole table file or none at every moment.
[[nodiscard]] bool write_new_table_file(const QString& real_path, const FieldList& fields, const QByteArray& salt,
                          const QByteArray& verifier, QString* error);
// The two halves of write_new_table_file, for a copy that fills the new file before
// it takes its place: the file made beside `real_path` (its path, empty on
// failure; nobody opens it), and that file synced and renamed into place (removed
// when that fails); a work table (`synced` false) is renamed without the syncs.
QString write_table_file_beside(const QString& real_path, const FieldList& fields, const QByteArray& salt,
                                const QByteArray& verifier, QString* error);
// An empty file "<real_path>.new" (SQLite takes it for an empty database) with the
// program's file mode, any file and journal of that name gone first; its path, or
// empty on failure.
QString empty_file_beside(const QString& real_path, QString* error);
// The tables of a table file with `fields` (meta with the password's salt and
// verifier, fields, indexes, no records), made in the empty database `schema` of
// `db` inside the caller's transaction. Refuses an empty or repeated field name.
[[nodiscard]] bool write_table_schema(sqlite3* db, const QString& schema, const FieldList& fields,
                                      const QByteArray& salt, const QByteArray& verifier, QString* error);
[[nodiscard]] bool place_table_file(const QString& fresh, const QString& real_path, QString* error,
                                    bool synced = true);
void make_verifier(const QString& password, QByteArray* salt, QByteArray* verifier);
// Puts the whole table file `fresh` (synced) in place of `dst` by one rename and
// syncs the folder (unless `sync_folder` is false), so that `dst` holds the old
// file or the new one at any stop. False, nothing changed, for a target taking
// part in an open atomic change.
[[nodiscard]] bool replace_table_file(const QString& fresh, const QString& dst, QString* error,
                                      bool sync_folder = true);
// Removes a table file and a journal beside it.
[[nodiscard]] bool remove_table_file(const QString& real_path, QString* error);

// Field value conversions shared by Table, Record and Condition.
double leading_number(const QString& text);
QString number_text(double value, FieldType type);
QString date_iso(const QDateTime& value);
QDateTime parse_date(const QString& text);
QDateTime zero_date();
QString date_text(const QDateTime& value);
double variant_number(const QVariant& value);
bool variant_logical(const QVariant& value);
QString variant_text(const QVariant& value);
QDateTime variant_date(const QVariant& value);
// Binds `value` converted to the field's type (numeric conversion, empty value).
// A text is bound whole: writers refuse one too long first (write_refusal).
void bind_field(sqlite3_stmt* stmt, int index, const FieldDef& field, const QVariant& value);
// Why a record write must not store `value` in the field ("" when it may): a text
// longer than its field is refused rather than cut, naming the field and its width;
// a number an integer field cannot hold (not whole, outside its range) rather than
// cut or wrapped, naming the field and its range.
QString write_refusal(const FieldDef& field, const QVariant& value);
QString column_type(FieldType type);
// A stored value read as its field gives it (Record::value).
QVariant field_value(const FieldDef& field, sqlite3_value* value);
// A stored date-time text ("YYYY-MM-DD HH:MM:SS", other forms parsed).
QDateTime stored_date(const char* text, int bytes);
// date_text(stored_date(text, bytes)), quicker.
QString stored_date_text(const char* text, int bytes);
// SQL giving the stored value of `column` (a field `from`) as the field `to`
// stores it: the column itself when the form is kept, else the registered
// convert_field() doing what reading and writing through Table would.
QString convert_sql(const QString& column, const FieldDef& from, const FieldDef& to);

extern thread_local QString g_last_error;

}  // namespace platform::db::detail
