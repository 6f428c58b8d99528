/*
 * Gives record-at-a-time and whole-table access to a table file through an SQLite connection
 * shared by its users. A Table opens the file, keeps a position in rowid or index order, and
 * checks its connection and password at the start of its operations; generation counters on the
 * connection tell it when that position, its cursor or its index order went stale. Writes check
 * values first, then begin a transaction, run the statement, note the change and end the write.
 * Copies are queued as INSERT … SELECT statements in a CopyBatch, which fills new files and then
 * renames them over their targets.
 */
#include "platform/db/table.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "platform/db/compiled.h"
#include "platform/db/connection.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"

namespace platform::db {

using detail::CompiledCondition;
using detail::Connection;
using detail::quote;
using detail::Schema;

namespace {

using text::kTolerance;

// Sets both the caller's own error and the one last_error() gives; `error` may be null when there
// is no Table to hold it. The text is returned so that a macro can use the call in an expression.
QString set_error(QString* error, const QString& text) {
  if (error) *error = text;
  detail::g_last_error = text;
  return text;
}

// Index identifiers: "khk\\dwbh.enx", "dwbh.enx" and "DWBH" are all "dwbh".
QString index_id(const QString& name) {
  QString s = name;
  s.replace('\\', '/');
  s = s.mid(s.lastIndexOf('/') + 1);
  // The extension is cut before the name is lowered, so its letter case must be ignored here:
  // "DWBH.ENX" becomes "DWBH" and then "dwbh".
  if (s.endsWith(".enx", Qt::CaseInsensitive)) s.chop(4);
  return s.toLower();
}

// A statement that finalizes itself.
class Stmt {
 public:
  // A statement that cannot be prepared leaves `st_` null, which callers test through the bool
  // conversion. The reason goes to `error` when it is given.
  Stmt(sqlite3* db, const QString& sql, QString* error) {
    const QByteArray s = sql.toUtf8();
    // The byte length is passed because SQLite counts UTF-8 bytes, which for Chinese names are
    // more than the characters of the QString.
    if (sqlite3_prepare_v2(db, s.constData(), static_cast<int>(s.size()), &st_, nullptr) != SQLITE_OK) {
      if (error) *error = detail::sqlite_error(db);
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
  }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// One record in the index order. Either `number` or `text` is filled, depending on
// State::index_text, and the other keeps its default; the sort and seek() must therefore look at
// the same one.
struct IndexEntry {
  double number = 0;
  QByteArray text;
  qint64 rowid = 0;
};

}  // namespace

// The position, cursor and index order of one open Table. It is registered with its connection as
// a holder of statements, so the connection can make it give up its cursor; its address must stay
// the same while it is registered, which is why Table keeps it behind a unique_ptr.
struct Table::State : detail::StatementHolder {
  // kBof is before the first record and kEof after the last; `rowid` names the current record just
  // in kAt.
  enum Where { kBof, kAt, kEof };

  QString real_path;
  QString password;
  std::shared_ptr<Connection> conn;
  // Whether the password was accepted on the present connection. Set back to false when the
  // connection is replaced.
  bool unlocked = false;

  Where where = kBof;
  qint64 rowid = 0;
  // The place in the index order, counted from 0; -1 before the first record and in record order,
  // where it is not used.
  int pos = -1;
  // The value of gen() at which the position was last right. 0 marks the position as stale, so
  // that sync() looks it up again.
  quint64 pos_gen = 0;

  // One prepared walk in rowid order, kept between reads so that reading neighbouring records
  // needs no new search. The three fields below say which record it stands on and whether it may
  // still be trusted to show present data.
  sqlite3_stmt* cursor = nullptr;
  qint64 cursor_rowid = 0;
  quint64 cursor_gen = 0;
  bool cursor_on_row = false;

  QString index;  // identifier of the index in use
  // The field the index orders by; walk() sorts by this field in memory and does not read the
  // SQLite index.
  QString index_field;
  bool index_text = false;
  // The sorted entries with their keys, searched by seek(). `order_rowids` holds the same records
  // in the same order, and `order_pos` the way back from a rowid to its place, so the three must
  // be rebuilt together.
  std::vector<IndexEntry> order;
  std::vector<qint64> order_rowids;
  QHash<qint64, int> order_pos;
  // The data generation the order was built at; 0 has it built again at the next walk.
  quint64 order_gen = 0;

  ~State() { detach(); }

  void drop_statements() override {
    sqlite3_finalize(cursor);
    cursor = nullptr;
    cursor_on_row = false;
  }
  // The cursor is finalized before the connection is let go, as SQLite cannot close a database
  // that still has statements. The state is also taken off the holder list, which would otherwise
  // keep a pointer to a state that is gone.
  void detach() {
    drop_statements();
    if (conn) conn->remove_holder(this);
    conn.reset();
  }
  bool indexed() const { return !index.isEmpty(); }
  // An index order can change with any edit of a value, so it follows the data generation. Record
  // order depends on which rowids exist, so a changed value leaves the position valid there.
  quint64 gen() const { return indexed() ? conn->data_gen() : conn->rows_gen(); }

  // Gives the rowids in the order in use. The reference points into a list that a later change may
  // rebuild, so callers use it before writing or take a copy.
  const std::vector<qint64>& walk() {
    if (!indexed()) return conn->rowids();
    if (order_gen != conn->data_gen()) build_order();
    return order_rowids;
  }

  void build_order() {
    order.clear();
    order_rowids.clear();
    order_pos.clear();
    // Taken before the early returns below, so a field that is missing or cannot be read leaves an
    // empty order and is not tried again until the data changes.
    order_gen = conn->data_gen();
    const Schema& schema = conn->schema();
    const int f = schema.find(index_field);
    if (f < 0) return;
    const FieldType type = schema.fields[f].type;
    // Numbers and logicals are sorted by value, everything else by bytes. seek() reads this flag
    // to build a key of the same kind.
    index_text = !is_numeric(type) && type != FieldType::kLogical;
    Stmt st(conn->db(), "SELECT rowid, " + quote(schema.fields[f].name) + " FROM " + conn->table("data") + " ORDER BY rowid",
            nullptr);
    if (!st) return;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
      IndexEntry e;
      e.rowid = sqlite3_column_int64(st.get(), 0);
      if (index_text) {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)),
                                            sqlite3_column_bytes(st.get(), 1));
        // Texts are ordered by their GBK bytes, not by Unicode. Date-times keep their stored text,
        // which seek() compares with the ISO form of its key.
        e.text = type == FieldType::kDateTime ? s.toUtf8() : text::to_gbk(s);
      } else {
        e.number = sqlite3_column_double(st.get(), 1);
      }
      order.push_back(std::move(e));
    }
    // The entries arrive in rowid order and the sort is stable, so records with equal keys stay in
    // record order: keys B, A, B of rowids 1, 2, 3 come out as 2, 1, 3.
    std::stable_sort(order.begin(), order.end(), [this](const IndexEntry& a, const IndexEntry& b) {
      return index_text ? a.text < b.text : a.number < b.number;
    });
    order_rowids.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order_rowids.push_back(order[i].rowid);
      order_pos.insert(order[i].rowid, static_cast<int>(i));
    }
  }

  // In record order the current record is its rowid alone: walking asks SQLite
  // for the neighbouring rowid, so opening and walking a table never reads every
  // rowid. Positions (pos) are kept only for an index order.

  // The first rowid the statement gives for `r`, or none.
  std::optional<qint64> rowid_query(const QString& sql, qint64 r) {
    // The statement belongs to the connection and is kept for later calls, so it is reset here and
    // not finalized.
    sqlite3_stmt* st = conn->prepare(sql, nullptr);
    if (st == nullptr) return std::nullopt;
    sqlite3_bind_int64(st, 1, r);
    std::optional<qint64> out;
    // A NULL result counts as no rowid, like a query without a row.
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
      out = sqlite3_column_int64(st, 0);
    // A statement left on a row would keep its read open on the file.
    sqlite3_reset(st);
    return out;
  }
  // With rowids 1, 2 and 5, asking from 3 gives 5 and asking from 6 gives none. Opening, searching
  // by bookmark and recovering from a removed record all rest on this.
  std::optional<qint64> rowid_from(qint64 r) {
    return rowid_query("SELECT rowid FROM " + conn->table("data") + " WHERE rowid >= ? ORDER BY rowid LIMIT 1", r);
  }
  std::optional<qint64> rowid_before(qint64 r) {
    return rowid_query("SELECT rowid FROM " + conn->table("data") + " WHERE rowid < ? ORDER BY rowid DESC LIMIT 1",
                       r);
  }

  // Sets a position in record order from the result of a neighbour query: on the record found,
  // else at the end named by `otherwise`. The position counts as fresh from here on.
  void at_rowid(std::optional<qint64> r, Where otherwise) {
    pos_gen = gen();
    pos = -1;
    if (r) {
      where = kAt;
      rowid = *r;
    } else {
      where = otherwise;
    }
  }

  bool empty() {
    // The index order lists the table's records too, so its list answers; in record order one
    // query for the lowest rowid does, without reading the rest.
    if (indexed()) return walk().empty();
    return !rowid_from(std::numeric_limits<qint64>::min()).has_value();
  }

  // Brings the position up to date after changes by anyone sharing the file.
  void sync() {
    // Either end stays where it is whatever changes, and a position of the present generation
    // needs no work. Reading and moving both go through here first.
    if (where != kAt || pos_gen == gen()) return;
    if (!indexed()) {
      // A removed record leaves the one after it current.
      at_rowid(rowid_from(rowid), kEof);
      return;
    }
    const auto& w = walk();
    auto it = order_pos.constFind(rowid);
    // When the record is still in the table its place may have moved, for example after an edit of
    // the indexed field. When it is gone `pos` keeps its old number, which now holds the record
    // that followed it.
    if (it != order_pos.constEnd()) pos = it.value();
    pos_gen = gen();
    if (pos < 0) pos = 0;
    // With the order A, B, C and C removed at place 2, two records are left and the position goes
    // to the end; with B removed at place 1, C is now at 1 and becomes current.
    if (pos >= static_cast<int>(w.size())) {
      where = kEof;
      pos = static_cast<int>(w.size());
    } else {
      rowid = w[pos];
    }
  }

  // Moves to a place in the index order. A place below 0 or past the last is clamped to the
  // matching end, so callers can step by one without checking the size.
  void go_pos(int p) {
    const auto& w = walk();
    pos_gen = gen();
    if (p < 0) {
      where = kBof;
      pos = -1;
    } else if (p >= static_cast<int>(w.size())) {
      where = kEof;
      pos = static_cast<int>(w.size());
    } else {
      where = kAt;
      pos = p;
      rowid = w[p];
    }
  }

  void go_rowid(qint64 r) {
    rowid = r;
    where = kAt;
    // In an index order the 0 makes sync() look up the place of the record. In record order the
    // line below marks the position fresh, so no query is spent on it.
    pos_gen = 0;
    if (!indexed()) pos_gen = gen();  // the caller knows the record is there
    sync();
  }

  void go_first() {
    if (indexed()) return go_pos(0);
    // In an empty table the first record is the end, so first() reports false.
    at_rowid(rowid_from(std::numeric_limits<qint64>::min()), kEof);
  }
  void go_last() {
    // With no records this asks for place -1, which becomes the start.
    if (indexed()) return go_pos(static_cast<int>(walk().size()) - 1);
    at_rowid(rowid_before(std::numeric_limits<qint64>::max()), kBof);
  }
  void go_end() {
    if (indexed()) return go_pos(static_cast<int>(walk().size()));
    at_rowid(std::nullopt, kEof);
  }
  // From a synced position that is not at the end.
  void go_next() {
    // From before the first record the next one is the first, not the one after it.
    if (where == kBof) return go_first();
    if (indexed()) return go_pos(pos + 1);
    // Walking forward with the cursor already on this record: one step.
    if (cursor != nullptr && cursor_on_row && cursor_gen == conn->data_gen() && cursor_rowid == rowid) {
      // Stepping the cursor saves the search for the next rowid, and row() then finds the cursor
      // already on the record it wants. This holds just while the cursor's generation is the
      // present one.
      const int rc = sqlite3_step(cursor);
      if (rc == SQLITE_ROW) {
        cursor_rowid = sqlite3_column_int64(cursor, 0);
        // A damaged file's tree can lead back to a record already passed; taking it
        // would walk the table for ever.
        if (cursor_rowid <= rowid) return at_rowid(std::nullopt, kEof);
        return at_rowid(cursor_rowid, kEof);
      }
      // Without a row the cursor stands nowhere and is reset. At the end of the data the walk ends
      // too; on another result the query below finds the neighbour afresh.
      cursor_on_row = false;
      sqlite3_reset(cursor);
      if (rc == SQLITE_DONE) return at_rowid(std::nullopt, kEof);
    }
    // Adding 1 to the highest 64-bit rowid would overflow.
    if (rowid == std::numeric_limits<qint64>::max()) return at_rowid(std::nullopt, kEof);
    const std::optional<qint64> next = rowid_from(rowid + 1);
    // A rowid that does not lie past the present one is taken as the end, so the walk always moves
    // forward.
    at_rowid(next && *next > rowid ? next : std::nullopt, kEof);
  }
  // From a synced position that is not at the start.
  void go_prev() {
    // From past the last record the previous one is the last.
    if (where == kEof) return go_last();
    if (indexed()) return go_pos(pos - 1);
    at_rowid(rowid_before(rowid), kBof);
  }

  // The statement positioned on the current record, or null at either end.
  sqlite3_stmt* row() {
    sync();
    // At either end there is no row; the caller's Record then reads as empty.
    if (where != kAt) return nullptr;
    if (cursor == nullptr) {
      // The statement is prepared once without its start value; rowids are bound when the cursor
      // has to jump.
      const QByteArray sql = ("SELECT rowid, * FROM " + conn->table("data") + " WHERE rowid >= ? ORDER BY rowid").toUtf8();
      if (sqlite3_prepare_v3(conn->db(), sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &cursor, nullptr) !=
          SQLITE_OK) {
        sqlite3_finalize(cursor);
        cursor = nullptr;
        return nullptr;
      }
      cursor_on_row = false;
    }
    if (cursor_on_row && cursor_gen == conn->data_gen()) {
      // The cursor is already there: several fields of one record are read without touching the
      // file again.
      if (cursor_rowid == rowid) return cursor;
      // Walking forward in record order: one step.
      if (cursor_rowid < rowid && sqlite3_step(cursor) == SQLITE_ROW) {
        // With rowids 3, 4 and 9, a cursor on 4 reaches 9 in one step. If the wanted record is
        // further on, the step lands elsewhere and the cursor is placed by a search below.
        cursor_rowid = sqlite3_column_int64(cursor, 0);
        if (cursor_rowid == rowid) return cursor;
      }
    }
    // A statement must be reset before a new value can be bound to it.
    sqlite3_reset(cursor);
    sqlite3_bind_int64(cursor, 1, rowid);
    // The generation is noted with the new search, so a later write makes the cursor stale and the
    // record is read again.
    cursor_gen = conn->data_gen();
    cursor_on_row = sqlite3_step(cursor) == SQLITE_ROW;
    if (!cursor_on_row) {
      sqlite3_reset(cursor);
      return nullptr;
    }
    cursor_rowid = sqlite3_column_int64(cursor, 0);
    // The search gives the first rowid not below the wanted one. Another rowid means the record is
    // gone, and its neighbour's fields must not be given out as its own.
    if (cursor_rowid != rowid) return nullptr;
    return cursor;
  }
};

// ---- free functions --------------------------------------------------------

QString last_error() { return detail::g_last_error; }
void close_all_tables() { detail::close_all(); }

bool create_table(const QString& path, const FieldList& fields, const QString& password) {
  // The path is checked before it is resolved; the error goes to last_error(), as there is no
  // Table here to hold it.
  if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) {
    set_error(nullptr, refusal);
    return false;
  }
  QByteArray salt, verifier;
  // The file gets a salt and a verifier derived from the password, which check_password() uses at
  // opening.
  detail::make_verifier(password, &salt, &verifier);
  QString error;
  if (!detail::write_new_table_file(files::resolve_path(path), fields, salt, verifier, &error)) {
    set_error(nullptr, error);
    return false;
  }
  return true;
}

bool make_table_if_missing(const QString& path, const FieldList& fields, const QString& password) {
  const QFileInfo info(files::resolve_path(path));
  // A file of no bytes counts as missing and is made anew; one with content is left as it is,
  // whatever its fields are.
  if (info.isFile() && info.size() > 0) return true;
  return create_table(path, fields, password);
}

FieldList table_fields(const QString& path, const QString& password, bool* ok) {
  // Set first, so that each early return below reports a failure. A caller that passes null cannot
  // tell a failure from an empty list.
  if (ok) *ok = false;
  QString error = detail::path_refusal(path);
  if (!error.isEmpty()) {
    set_error(nullptr, error);
    return {};
  }
  auto conn = detail::acquire(files::resolve_path(path), &error);
  if (!conn) {
    set_error(nullptr, error);
    return {};
  }
  if (!conn->check_password(password)) {
    set_error(nullptr, QString("表格密码错误：%1").arg(path));
    return {};
  }
  if (ok) *ok = true;
  return conn->schema().fields;
}

// Gives the refusal a typed text would meet in the named field, or an empty string when there is
// none to give. That is also the answer when the field is not in the table or its layout cannot be
// read.
QString text_refusal(const QString& path, const QString& password, const QString& field, const QString& text,
                     const QString& caption) {
  for (const FieldDef& f : table_fields(path, password)) {
    if (f.name != field) continue;
    if (is_integer(f.type)) {
      const QString typed = text.trimmed();
      bool number = false;
      const double value = typed.toDouble(&number);
      // An empty entry in an integer field is accepted, though it does not parse as a number.
      if (typed.isEmpty()) return QString();
      // "12" passes in a byte field, while "300", "1.5" and "abc" get the message with the range 0
      // to 255.
      return number && number_fits(f, value) ? QString() : whole_number_message(caption, f.type);
    }
    return text_fits(f, text) ? QString() : too_long_message(caption, f.width);
  }
  return QString();
}

// Raises text widths, or turns texts into memos, by changing the stored field list alone; the
// records are not rewritten. Fields are paired by position and must have the same name there, so a
// wanted list in another order changes nothing.
bool widen_text_fields(const QString& path, const QString& password, const FieldList& wanted) {
  QString error;
  auto conn = detail::acquire(files::resolve_path(path), &error);
  if (!conn) {
    set_error(nullptr, error);
    return false;
  }
  if (!conn->check_password(password)) {
    set_error(nullptr, QString("表格密码错误：%1").arg(path));
    return false;
  }
  const FieldList present = conn->schema().fields;
  QStringList changes;
  for (qsizetype i = 0; i < std::min(present.size(), wanted.size()); ++i) {
    const FieldDef& have = present[i];
    const FieldDef& want = wanted[i];
    if (have.name != want.name || have.type != FieldType::kText || have.width <= 0) continue;
    const bool to_memo = want.type == FieldType::kMemo;
    // A width is never lowered: with 20 stored, a wanted 40 is taken and a wanted 10 is passed
    // over. A memo is taken whatever the stored width.
    if (!to_memo && (want.type != FieldType::kText || want.width <= have.width)) continue;
    // `pos` counts fields from 1 in the file, hence i + 1 below. A memo has no width and gets 0.
    changes << QString("UPDATE %1 SET type = '%2', width = %3 WHERE pos = %4")
                   .arg(conn->table("fields"), field_type_name(want.type))
                   .arg(to_memo ? 0 : want.width)
                   .arg(i + 1);
  }
  // With nothing to change no transaction is begun, so the call can be repeated at no cost in
  // writes.
  if (changes.isEmpty()) return true;
  if (!conn->begin(&error)) {
    set_error(nullptr, error);
    return false;
  }
  for (const QString& sql : changes) {
    if (!conn->exec(sql, &error)) {
      // The connection is told of the failure so that it can deal with the transaction that was
      // begun; one refused statement fails the whole set.
      conn->write_failed(error);
      set_error(nullptr, error);
      return false;
    }
  }
  // The schema kept in memory still has the old widths after the commit and would refuse longer
  // texts until it is loaded again.
  if (!conn->commit(&error) || !conn->load_schema(&error)) {
    set_error(nullptr, error);
    return false;
  }
  conn->data_changed();
  return true;
}

bool create_table_like(const QString& path, const QString& source, const QString& password) {
  bool ok = false;
  // Just the layout is taken from `source`, not its records. `ok` tells a failed read from a list,
  // so no file is made from an unreadable source.
  const FieldList fields = table_fields(source, password, &ok);
  return ok && create_table(path, fields, password);
}

// ---- Table -----------------------------------------------------------------

Table::Table() = default;
Table::Table(const QString& path, const QString& password) { open(path, password); }
Table::~Table() = default;
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept {
  if (this != &other) {
    // The state held so far is released before the other one is taken. The State object itself
    // stays at its address, so the pointer its connection holds to it remains valid after the
    // move.
    s_.reset();
    s_ = std::move(other.s_);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

namespace {
// Shorthand inside Table members.
#define FAIL(text) return (set_error(&error_, (text)), false)
// A write that failed after it began: inside an atomic change nothing of the
// change may stay.
#define WRITE_FAIL(text)                                   \
  do {                                                     \
    const QString why_ = (text);                           \
    if (s_ && s_->conn) s_->conn->write_failed(why_);      \
    return (set_error(&error_, why_), false);              \
  } while (false)
}  // namespace

namespace {
// Ends a write that succeeded (Connection::end_write): false, with the reason, when
// its commit failed and so nothing of it stayed.
bool written(Connection* conn, QString* error) {
  // Used as the last step of a write: a statement that ran well can still fail at its commit, and
  // the caller must then report failure. The reason goes to the Table's error and to last_error().
  QString why;
  if (conn->end_write(&why)) return true;
  set_error(error, why);
  return false;
}
}  // namespace

// Opens the file, checks the password, chooses an index and goes to the first record. On failure
// the state is dropped, so is_open() is false afterwards, and a table that was open on this object
// before is released in either case.
bool Table::open(const QString& path, const QString& password, const QStringList& indexes) {
  s_.reset();
  path_ = path;
  if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) FAIL(refusal);
  s_ = std::make_unique<State>();
  s_->real_path = files::resolve_path(path);
  QString error;
  s_->conn = detail::acquire(s_->real_path, &error);
  if (!s_->conn) {
    s_.reset();
    FAIL(error);
  }
  // Registering comes right after the connection is taken, before a statement can be made on it;
  // the state's destructor takes it off again.
  s_->conn->add_holder(s_.get());
  s_->unlocked = s_->conn->check_password(password);
  // A wrong password fails at once. With an empty one the table opens even if the file wants a
  // password, and set_password() can follow; until then ok_if_open() refuses the operations.
  if (!password.isEmpty() && !s_->unlocked) {
    s_.reset();
    FAIL(QString("表格密码错误：%1").arg(path));
  }
  s_->password = password;
  for (const QString& name : indexes) {
    const QString id = index_id(name);
    Stmt st(s_->conn->db(), "SELECT field FROM " + s_->conn->table("indexes") + " WHERE id = ?", nullptr);
    // An index list that cannot be read is no reason to refuse the table; it stays in record
    // order.
    if (!st) continue;
    const QByteArray u = id.toUtf8();
    sqlite3_bind_text(st.get(), 1, u.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) == SQLITE_ROW) {
      // The first listed index that exists is used and the rest are ignored. A locked table skips
      // this, since use_index() would refuse it.
      if (s_->unlocked) use_index(id);
      break;
    }
  }
  // Comes after the index is chosen, because the first record depends on the order.
  s_->go_first();
  error_.clear();
  return true;
}

bool Table::open_exclusive(const QString& path, const QString& password) { return open(path, password); }

// Unlocks a table opened without its password. It does not change the password stored in the file.
bool Table::set_password(const QString& password) {
  if (!s_) FAIL("表格未打开");
  // reconnect() accepts a locked file when the password kept so far is empty, which is the case
  // this method is for; ok_if_open() would refuse it.
  if (!reconnect()) return false;
  if (!s_->conn->check_password(password)) FAIL(QString("表格密码错误：%1").arg(path_));
  s_->password = password;
  s_->unlocked = true;
  return true;
}

bool Table::ok_if_open() {
  // Connects first and then insists on the unlocked state, so an operation gets the clearer of the
  // two errors.
  if (!reconnect()) return false;
  if (!s_->unlocked) FAIL(QString("表格需要密码：%1").arg(path_));
  return true;
}

bool Table::close() {
  // The result of the commit is kept, but the state is released even when it failed; afterwards
  // the table is closed either way.
  const bool ok = commit();
  s_.reset();
  return ok;
}

bool Table::commit() {
  // With no live connection there is nothing pending, which counts as success.
  if (!s_ || !s_->conn || s_->conn->closed()) return true;
  QString error;
  if (s_->conn->finish(&error)) return true;
  FAIL(error);
}

bool Table::is_open() const { return s_ != nullptr; }

QString Table::data_stamp() {
  if (!reconnect()) return QString();
  // The connection's serial is part of the stamp because a new connection has counters of its own,
  // so equal counts could otherwise mean different data. An empty stamp means the table could not
  // be reached.
  return QStringLiteral("%1:%2").arg(s_->conn->serial()).arg(s_->conn->data_gen());
}

std::optional<std::pair<QString, quint64>> Table::change_stamp() {
  // Inside a transaction the writes may still be undone, so no stamp is given that a caller could
  // keep.
  if (!reconnect() || s_->conn->in_transaction()) return std::nullopt;
  return std::make_pair(s_->conn->path(), detail::counted_changes(s_->conn->path()));
}

// Every operation starts here: reopens the file after close_all_tables() or a file
// operation released it, and checks the password.
bool Table::reconnect() {
  if (!s_) FAIL("表格未打开");
  if (!s_->conn || s_->conn->closed()) {
    // The old connection is let go completely, cursor included, before a new one is asked for.
    s_->detach();
    QString error;
    s_->conn = detail::acquire(s_->real_path, &error);
    if (!s_->conn) FAIL(error);
    s_->conn->add_holder(s_.get());
    // The new connection's generations have nothing to do with the old ones, so the position and
    // the index order are both marked stale. The current rowid is kept, and the next sync() looks
    // for it in the reopened file.
    s_->pos_gen = 0;
    s_->order_gen = 0;
    s_->unlocked = false;  // the file may have been replaced
  }
  if (!s_->unlocked) {
    s_->unlocked = s_->conn->check_password(s_->password);
    // A file without a matching password is an error here just when a password was kept; an empty
    // one leaves the table connected but locked.
    if (!s_->unlocked && !s_->password.isEmpty()) FAIL(QString("表格密码错误：%1").arg(path_));
  }
  return true;
}

// Leaves the calling method with `fallback` when the table cannot be used. The error is already
// set by then, so the caller of the method can ask for it.
#define REQUIRE_OPEN(fallback) \
  if (!ok_if_open()) return fallback

bool Table::first() {
  REQUIRE_OPEN(false);
  s_->go_first();
  return s_->where == State::kAt;
}

bool Table::last() {
  REQUIRE_OPEN(false);
  s_->go_last();
  return s_->where == State::kAt;
}

bool Table::next() {
  REQUIRE_OPEN(false);
  // The position is brought up to date before the step: if the current record was removed
  // meanwhile, its successor becomes current and the step goes on from there.
  s_->sync();
  // At the end the position stays, so a loop on next() ends and can be asked again.
  if (s_->where == State::kEof) return false;
  s_->go_next();
  return s_->where == State::kAt;
}

bool Table::prev() {
  REQUIRE_OPEN(false);
  s_->sync();
  if (s_->where == State::kBof) return false;
  s_->go_prev();
  return s_->where == State::kAt;
}

// Record numbers count in record order from 1, even while an index is in use. A number out of
// range still moves the position, to the end it overshot, and reports the error.
bool Table::go(int record_number) {
  REQUIRE_OPEN(false);
  const auto& rowids = s_->conn->rowids();
  if (record_number < 1) {
    s_->go_pos(-1);
    FAIL(QString("记录号超出范围：%1").arg(record_number));
  }
  if (record_number > static_cast<int>(rowids.size())) {
    s_->go_end();
    FAIL(QString("记录号超出范围：%1").arg(record_number));
  }
  // With rowids 1, 2 and 5, record 3 is rowid 5: the numbers are places in the list, not rowids.
  s_->go_rowid(rowids[record_number - 1]);
  return true;
}

bool Table::eof() {
  // A table that cannot be read says it is at its end, so a loop over it stops.
  REQUIRE_OPEN(true);
  s_->sync();
  if (s_->where == State::kEof) return true;
  // An empty table is at both ends at once, whichever of them the position names.
  return s_->where == State::kBof && s_->empty();
}

bool Table::bof() {
  REQUIRE_OPEN(true);
  s_->sync();
  if (s_->where == State::kBof) return true;
  return s_->where == State::kEof && s_->empty();
}

int Table::recno() {
  REQUIRE_OPEN(0);
  s_->sync();
  if (s_->where == State::kBof) return 0;
  // Past the last record the number is one more than the count: 4 in a table of 3 records.
  if (s_->where == State::kEof) return s_->conn->row_count() + 1;
  const auto& rowids = s_->conn->rowids();
  // The rowids are sorted, so the place is found by halving: 5 in 1, 2, 5 has offset 2 and record
  // number 3. Under an index this is still the number in record order.
  return static_cast<int>(std::lower_bound(rowids.begin(), rowids.end(), s_->rowid) - rowids.begin()) + 1;
}

qint64 Table::bookmark() {
  REQUIRE_OPEN(0);
  s_->sync();
  // 0 means no current record, which go_bookmark() refuses.
  return s_->where == State::kAt ? s_->rowid : 0;
}

bool Table::go_bookmark(qint64 bookmark) {
  REQUIRE_OPEN(false);
  // rowid_from() gives the next higher rowid when the one asked for is gone, so the comparison is
  // needed to avoid landing on another record. The position goes to the end then.
  if (bookmark <= 0 || s_->rowid_from(bookmark) != bookmark) {
    s_->go_end();
    FAIL("记录已不存在");
  }
  s_->go_rowid(bookmark);
  return true;
}

int Table::count() {
  REQUIRE_OPEN(0);
  return s_->conn->row_count();
}

int Table::field_count() {
  REQUIRE_OPEN(0);
  return static_cast<int>(s_->conn->schema().fields.size());
}

QString Table::field_name(int position) {
  REQUIRE_OPEN(QString());
  const FieldList& f = s_->conn->schema().fields;
  if (position < 1 || position > f.size()) {
    // Sets the error directly because FAIL returns a bool and this method returns a text.
    set_error(&error_, QString("字段位置超出范围：%1").arg(position));
    return QString();
  }
  return f[position - 1].name;
}

bool Table::has_field(const QString& name) {
  REQUIRE_OPEN(false);
  return s_->conn->schema().find(name) >= 0;
}

FieldList Table::fields() {
  REQUIRE_OPEN(FieldList());
  return s_->conn->schema().fields;
}

// ---- reading -----------------------------------------------------------------

#define READ_BY_NAME(method, fallback)                        \
  REQUIRE_OPEN(fallback);                                     \
  const int index = s_->conn->schema().find(field);           \
  if (index < 0) {                                            \
    set_error(&error_, QString("字段不存在：%1").arg(field)); \
    return fallback;                                          \
  }                                                           \
  return Record(&s_->conn->schema(), s_->row(), 1).method(index + 1)

// Reads through a Record made for this one call. The cursor selects the rowid before the fields,
// so the first field is column 1. An unknown position sets an error, while a table standing at
// either end gives an empty value without one.
#define READ_BY_POSITION(method, fallback)                             \
  REQUIRE_OPEN(fallback);                                              \
  if (position < 1 || position > s_->conn->schema().fields.size()) {   \
    set_error(&error_, QString("字段位置超出范围：%1").arg(position)); \
    return fallback;                                                   \
  }                                                                    \
  return Record(&s_->conn->schema(), s_->row(), 1).method(position)

QVariant Table::value(const QString& field) { READ_BY_NAME(value, QVariant()); }
QVariant Table::value(int position) { READ_BY_POSITION(value, QVariant()); }
QString Table::text(const QString& field) { READ_BY_NAME(text, QString()); }
QString Table::text(int position) { READ_BY_POSITION(text, QString()); }
double Table::number(const QString& field) { READ_BY_NAME(number, 0.0); }
double Table::number(int position) { READ_BY_POSITION(number, 0.0); }
bool Table::logical(const QString& field) { READ_BY_NAME(logical, false); }
bool Table::logical(int position) { READ_BY_POSITION(logical, false); }
QDateTime Table::date(const QString& field) { READ_BY_NAME(date, detail::zero_date()); }
QDateTime Table::date(int position) { READ_BY_POSITION(date, detail::zero_date()); }
QByteArray Table::bytes(const QString& field) { READ_BY_NAME(bytes, QByteArray()); }
QByteArray Table::bytes(int position) { READ_BY_POSITION(bytes, QByteArray()); }

// ---- writing -----------------------------------------------------------------

bool Table::set(const QString& field, const QVariant& value) { return set_values({{field, value}}); }

bool Table::set(int position, const QVariant& value) {
  REQUIRE_OPEN(false);
  const FieldList& f = s_->conn->schema().fields;
  if (position < 1 || position > f.size()) FAIL(QString("字段位置超出范围：%1").arg(position));
  // Goes by the name found at the position, so the checks and the write are those of set_values().
  return set_values({{f[position - 1].name, value}});
}

// Writes several fields of the current record in one UPDATE, so they are stored together or not at
// all. Names and values are checked before the transaction begins; a refused value leaves the
// record and the connection as they were.
bool Table::set_values(const QList<std::pair<QString, QVariant>>& values) {
  REQUIRE_OPEN(false);
  s_->sync();
  if (s_->where != State::kAt) FAIL("没有当前记录");
  const Schema& schema = s_->conn->schema();
  QStringList sets;
  QList<int> indexes;
  for (const auto& [name, value] : values) {
    const int i = schema.find(name);
    if (i < 0) FAIL(QString("字段不存在：%1").arg(name));
    const QString refusal = detail::write_refusal(schema.fields[i], value);
    if (!refusal.isEmpty()) FAIL(refusal);
    sets << quote(schema.fields[i].name) + " = ?";
    // Keeps the field's place in the schema, in the order of the SET terms, for binding the values
    // below.
    indexes << i;
  }
  // An empty list succeeds without a transaction, but just when there is a current record.
  if (sets.isEmpty()) return true;
  QString error;
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st =
      s_->conn->prepare("UPDATE " + s_->conn->table("data") + " SET " + sets.join(", ") + " WHERE rowid = ?", &error);
  // From begin() on failures go through WRITE_FAIL, so that the connection learns of them.
  if (!st) WRITE_FAIL(error);
  for (int k = 0; k < indexes.size(); ++k)
    detail::bind_field(st, k + 1, schema.fields[indexes[k]], values[k].second);
  // The rowid is the last placeholder: with two fields set they take 1 and 2, and the rowid takes
  // 3.
  sqlite3_bind_int64(st, static_cast<int>(indexes.size()) + 1, s_->rowid);
  return run_write(st);
}

bool Table::rewrite(const QVariantList& values) {
  REQUIRE_OPEN(false);
  const FieldList& f = s_->conn->schema().fields;
  QList<std::pair<QString, QVariant>> list;
  for (int i = 0; i < values.size() && i < f.size(); ++i) {
    // An invalid QVariant leaves its field as stored, so a list can skip fields; values beyond the
    // last field are ignored.
    if (values[i].isValid()) list.append({f[i].name, values[i]});
  }
  s_->sync();
  if (s_->where != State::kAt) FAIL("没有当前记录");
  return set_values(list);
}

// Adds a record at the end and makes it current. Values go by position; a shorter list leaves the
// remaining fields to their empty values, and a longer one is refused before anything is written.
bool Table::append(const QVariantList& values) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int n = static_cast<int>(schema.fields.size());
  if (values.size() > n) FAIL(QString("值的个数多于字段数：%1").arg(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    const QString refusal = detail::write_refusal(schema.fields[i], values[i]);
    if (!refusal.isEmpty()) FAIL(refusal);
  }
  QString error;
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st = s_->conn->prepare(schema.insert_sql, &error);
  if (!st) WRITE_FAIL(error);
  static const QVariant kEmpty;
  // The insert statement has a placeholder for each field, so the missing values are bound too;
  // the statement is reused and would otherwise keep those of the call before.
  for (int i = 0; i < n; ++i)
    detail::bind_field(st, i + 1, schema.fields[i], i < values.size() ? values[i] : kEmpty);
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  qint64 rowid = sqlite3_last_insert_rowid(s_->conn->db());
  // Never the key of a record removed: whoever kept that key means that record.
  if (const qint64 removed = s_->conn->removed_key(); rowid <= removed) {
    sqlite3_stmt* move =
        s_->conn->prepare("UPDATE " + s_->conn->table("data") + " SET rowid = ? WHERE rowid = ?", &error);
    if (!move) WRITE_FAIL(error);
    // With record 7 removed and 6 now the highest, SQLite gives the new record 7 again; it is
    // moved to 8, so an old bookmark 7 does not find it.
    sqlite3_bind_int64(move, 1, removed + 1);
    sqlite3_bind_int64(move, 2, rowid);
    const int moved = sqlite3_step(move);
    sqlite3_reset(move);
    if (moved != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
    rowid = removed + 1;
  }
  // The connection is told of the final rowid, after a possible move, before go_rowid() relies on
  // its list and counters.
  s_->conn->rowid_appended(rowid);
  s_->conn->note_written();
  // In an index order this finds the record at its sorted place, which need not be the last.
  s_->go_rowid(rowid);
  return written(s_->conn.get(), &error_);
}

bool Table::remove() {
  REQUIRE_OPEN(false);
  s_->sync();
  if (s_->where != State::kAt) FAIL("没有当前记录");
  QString error;
  // Nothing has been written up to here; the checks above therefore use FAIL without telling the
  // connection.
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st = s_->conn->prepare("DELETE FROM " + s_->conn->table("data") + " WHERE rowid = ?", &error);
  if (!st) WRITE_FAIL(error);
  sqlite3_bind_int64(st, 1, s_->rowid);
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  s_->conn->note_statement_changes();
  s_->conn->rowid_removed(s_->rowid);
  // The key is remembered in the file's own transaction, for append() to steer clear of it later.
  // If that fails the removal must not stand either.
  if (!s_->conn->note_removed_key(s_->rowid, &error)) WRITE_FAIL(error);
  // The next record (in the walk order) becomes current.
  if (!written(s_->conn.get(), &error_)) return false;
  // The position still names the removed rowid, and the generation has moved on, so this finds the
  // successor or the end.
  s_->sync();
  return true;
}

// ---- per-condition operations ---------------------------------------------------

namespace {

// Whether SQLite would give the records of `data` (a table name) meeting `where`
// in rowid order by sorting whole records (an index finds them in its own order).
// Finding their rowids first and reading the records by them sorts only the
// rowids: a year out of a voucher table takes less than half the time, and
// records too large for the sorter's memory are not written out to temporary
// files and read back. The answer is kept with the connection's statements, so a
// walk repeated (a page of another month) asks for it once; an index made
// through this connection, or its statements dropped, makes it ask again. Either
// answer reads the same records.
bool sorts_whole_records(Connection* conn, const QString& data, const QString& columns, const QString& where) {
  const QString query = QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + data +
                        QLatin1String(" WHERE ") + where + QLatin1String(" ORDER BY rowid");
  // The key of the kept answer is the whole query text, so another condition or column list is
  // asked for separately.
  if (const std::optional<bool> known = conn->kept_plan(query)) return *known;
  sqlite3_stmt* plan = conn->prepare("EXPLAIN QUERY PLAN " + query, nullptr);
  // Without a plan the caller uses its plain statement, which gives the same records.
  if (plan == nullptr) return false;
  bool sorts = false;
  while (!sorts && sqlite3_step(plan) == SQLITE_ROW) {
    // Column 3 of a plan row is its description; SQLite names a sorting step there as a use of a
    // temporary B-tree.
    const char* step = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
    sorts = step && std::strstr(step, "TEMP B-TREE");
  }
  sqlite3_reset(plan);
  conn->keep_plan(query, sorts);
  return sorts;
}

// Calls `fn` for every record that meets the condition, in record order, from
// rowid `from` on; `fn` returns false to stop. The statement is the call's own
// while it runs (Connection::Lease), so `fn` may use the table, and kept for the
// next walk of the same condition.
bool scan(Connection* conn, const Condition& condition, qint64 from, QString* error,
          const std::function<bool(qint64, const Record&)>& fn) {
  CompiledCondition c;
  // The condition is translated to SQL as far as it goes; `needs_check` says that a part is left
  // for matches() to decide on each row.
  if (!detail::compile(condition, conn->schema(), &c, error)) return false;
  const QString data = conn->table("data");
  // A bound on rowid only where the walk starts past the first record: the
  // planner takes any rowid range for the cheapest path and would walk every
  // record where an index of the condition finds a few.
  QString where = from > 0 ? c.where + " AND rowid >= ?" : c.where;
  if (sorts_whole_records(conn, data, "rowid, *", where))
    where = QString("rowid IN (SELECT rowid FROM %1 WHERE %2)").arg(data, where);
  // The fields follow the rowid, which is why the Record below starts at column 1.
  const Connection::Lease st(conn, "SELECT rowid, * FROM " + data + " WHERE " + where + " ORDER BY rowid", error);
  if (!st) return false;
  const int next = detail::bind_values(st.get(), c.binds, 1);
  // The start value is bound after the condition's own values, as its placeholder stands last in
  // the text.
  if (from > 0) sqlite3_bind_int64(st.get(), next, from);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const Record r(&conn->schema(), st.get(), 1);
    // The SQL part may let through records that do not meet the whole condition; they are dropped
    // here before `fn` sees them.
    if (c.needs_check && !detail::matches(condition, r)) continue;
    // Stopping early is a success: a false result from scan() means an error and nothing else.
    if (!fn(sqlite3_column_int64(st.get(), 0), r)) return true;
  }
  // The loop also ends when a step fails, and the records seen up to then are not the full answer.
  if (rc != SQLITE_DONE) {
    if (error) *error = detail::sqlite_error(conn->db());
    return false;
  }
  return true;
}

// One value of an aggregate over the matching records, straight from SQL.
bool aggregate(Connection* conn, const QString& expression, const CompiledCondition& c, double* out,
               QString* error) {
  sqlite3_stmt* st = conn->prepare("SELECT " + expression + " FROM " + conn->table("data") + " WHERE " + c.where, error);
  if (!st) return false;
  detail::bind_values(st, c.binds, 1);
  // An aggregate without GROUP BY gives one row even when no record matches, so the lack of a row
  // is an error.
  const int rc = sqlite3_step(st);
  *out = rc == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  // The value is read before the reset, which ends the row it came from.
  sqlite3_reset(st);
  if (rc != SQLITE_ROW) {
    if (error) *error = detail::sqlite_error(conn->db());
    return false;
  }
  return true;
}

// The rowids of records of `conn` meeting the condition go into temp._pick of
// `into` (by default `conn`), for statements that cannot run the C++ part of a
// condition.
bool fill_picks(Connection* conn, const Condition& condition, QString* error, Connection* into = nullptr) {
  // `into` differs from `conn` when the condition is read on a source's connection and the copy
  // runs on another, since a temporary table is visible just to the connection that made it.
  if (into == nullptr) into = conn;
  // The table is made once per connection and emptied at each use, so picks of an earlier
  // statement cannot slip in.
  if (!into->exec("CREATE TEMP TABLE IF NOT EXISTS _pick(r INTEGER PRIMARY KEY); DELETE FROM temp._pick",
                  error))
    return false;
  // The rowids are collected first and inserted after the scan, so the two statements do not run
  // through each other.
  std::vector<qint64> rows;
  if (!scan(conn, condition, 0, error, [&](qint64 r, const Record&) {
        rows.push_back(r);
        return true;
      }))
    return false;
  sqlite3_stmt* st = into->prepare("INSERT INTO temp._pick VALUES (?)", error);
  if (!st) return false;
  for (qint64 r : rows) {
    // The same statement is used for each rowid and must be reset before a new one is bound.
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, r);
    sqlite3_step(st);
  }
  sqlite3_reset(st);
  return true;
}

}  // namespace

// Moves to the first matching record from the current one on, the current one included; a caller
// looking for the next match must step past it first. Without a match the position goes to the
// end, so another find fails until it is moved back, for example with first().
bool Table::find(const Condition& condition) {
  REQUIRE_OPEN(false);
  s_->sync();
  if (s_->where == State::kEof) return false;
  QString error;
  if (!s_->indexed()) {
    // At the start the search covers the whole table; 0 makes scan() leave out its bound on the
    // rowid.
    const qint64 from = s_->where == State::kBof ? 0 : s_->rowid;
    qint64 found = -1;
    CompiledCondition c;
    if (!detail::compile(condition, s_->conn->schema(), &c, &error)) FAIL(error);
    if (!c.needs_check) {
      // Only the rowid of the first match: an index on the condition's field
      // answers it alone, and the statement is kept for the next find.
      sqlite3_stmt* st = s_->conn->prepare(
          "SELECT rowid FROM " + s_->conn->table("data") + " WHERE " + c.where + " AND rowid >= ? ORDER BY rowid LIMIT 1",
          &error);
      if (!st) FAIL(error);
      // The start value's place depends on how many values the condition binds; bind_values()
      // returns the next free one.
      sqlite3_bind_int64(st, detail::bind_values(st, c.binds, 1), from);
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
      sqlite3_reset(st);
      // Finding nothing ends in SQLITE_DONE and is handled below; other results are real errors.
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) FAIL(detail::sqlite_error(s_->conn->db()));
    } else if (!scan(s_->conn.get(), condition, from, &error, [&](qint64 r, const Record&) {
                 found = r;
                 return false;
               })) {
      FAIL(error);
    }
    // -1 stands for no match.
    if (found < 0) {
      s_->go_end();
      return false;
    }
    s_->go_rowid(found);
    return true;
  }
  // Under an index the first match in that order is wanted, which need not have the lowest rowid,
  // so the records are fetched one by one in walk order and tested in C++.
  CompiledCondition c;
  if (!detail::compile(condition, s_->conn->schema(), &c, &error)) FAIL(error);
  Stmt st(s_->conn->db(), "SELECT rowid, * FROM " + s_->conn->table("data") + " WHERE rowid = ?", &error);
  if (!st) FAIL(error);
  // A copy, because testing or moving may rebuild the list the reference would point into.
  const std::vector<qint64> w = s_->walk();
  for (size_t p = s_->where == State::kBof ? 0 : s_->pos; p < w.size(); ++p) {
    sqlite3_reset(st.get());
    sqlite3_bind_int64(st.get(), 1, w[p]);
    // A listed record that no longer gives a row is passed over.
    if (sqlite3_step(st.get()) != SQLITE_ROW) continue;
    if (detail::matches(condition, Record(&s_->conn->schema(), st.get(), 1))) {
      s_->go_pos(static_cast<int>(p));
      return true;
    }
  }
  s_->go_pos(static_cast<int>(w.size()));
  return false;
}

int Table::count(const Condition& condition) {
  REQUIRE_OPEN(0);
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, s_->conn->schema(), &c, &error)) return (set_error(&error_, error), 0);
  // With the whole condition in SQL the count comes from SQLite and no record is handed to C++.
  if (!c.needs_check) {
    double n = 0;
    if (!aggregate(s_->conn.get(), "count(*)", c, &n, &error)) return (set_error(&error_, error), 0);
    return static_cast<int>(n);
  }
  int n = 0;
  // Otherwise the scan counts the records that pass the C++ test. The current position is not
  // moved in either case.
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64, const Record&) {
        ++n;
        return true;
      }))
    return (set_error(&error_, error), 0);
  return n;
}

double Table::sum(const QString& field, const Condition& condition) {
  REQUIRE_OPEN(0);
  const int f = s_->conn->schema().find(field);
  if (f < 0) return (set_error(&error_, QString("字段不存在：%1").arg(field)), 0);
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, s_->conn->schema(), &c, &error)) return (set_error(&error_, error), 0);
  const FieldType type = s_->conn->schema().fields[f].type;
  // SQL can add up numeric and logical columns. Texts and dates go the other way, because
  // Record::number() reads them by rules of its own, such as the leading number of a text.
  if (!c.needs_check && (is_numeric(type) || type == FieldType::kLogical)) {
    double v = 0;
    // total() gives 0.0 when no record matches, where sum() would give NULL.
    if (!aggregate(s_->conn.get(), "total(" + quote(s_->conn->schema().fields[f].name) + ")", c, &v, &error))
      return (set_error(&error_, error), 0);
    return v;
  }
  // Field indexes count from 0 here and record positions from 1.
  return sum([f](const Record& r) { return r.number(f + 1); }, condition);
}

// Adds up a value computed for each matching record. An error gives 0 and not the part summed so
// far.
double Table::sum(const NumberFn& expression, const Condition& condition) {
  REQUIRE_OPEN(0);
  double total = 0;
  QString error;
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64, const Record& r) {
        total += expression(r);
        return true;
      }))
    return (set_error(&error_, error), 0);
  return total;
}

// Sums several fields in one pass over the records. The result has one total per field in the
// order asked; an empty result for a non-empty list means an error.
std::vector<double> Table::sums(const QStringList& fields, const Condition& condition) {
  REQUIRE_OPEN({});
  const Schema& schema = s_->conn->schema();
  QList<int> positions;
  QStringList totals;
  bool all_sql = true;
  for (const QString& field : fields) {
    const int f = schema.find(field);
    if (f < 0) return (set_error(&error_, QString("字段不存在：%1").arg(field)), std::vector<double>());
    positions << f;
    totals << QLatin1String("total(") + schema.quoted(f) + u')';
    // One field SQL cannot add up sends the whole list through the scan, so that the table is
    // still read once.
    all_sql = all_sql && (is_numeric(schema.fields[f].type) || schema.fields[f].type == FieldType::kLogical);
  }
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) return (set_error(&error_, error), std::vector<double>());
  std::vector<double> out(fields.size(), 0.0);
  // No fields need no query; a SELECT without columns would not even be valid SQL.
  if (fields.isEmpty()) return out;
  if (!c.needs_check && all_sql) {
    sqlite3_stmt* st = s_->conn->prepare(
        "SELECT " + totals.join(", ") + " FROM " + s_->conn->table("data") + " WHERE " + c.where, &error);
    if (!st) return (set_error(&error_, error), std::vector<double>());
    detail::bind_values(st, c.binds, 1);
    const int rc = sqlite3_step(st);
    for (int i = 0; rc == SQLITE_ROW && i < fields.size(); ++i) out[i] = sqlite3_column_double(st, i);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) return (set_error(&error_, detail::sqlite_error(s_->conn->db())), std::vector<double>());
    return out;
  }
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64, const Record& r) {
        // Each record adds to every total in turn, through the same reading as Table::number().
        for (int i = 0; i < positions.size(); ++i) out[i] += r.number(positions[i] + 1);
        return true;
      }))
    return (set_error(&error_, error), std::vector<double>());
  return out;
}

// Sums the fields over the records meeting `condition`, separately for each further condition in
// `parts`. The totals come part after part: with 2 parts and 3 fields there are 6, and field 1 of
// part 2, both counted from 1, is the fourth.
std::vector<double> Table::sums(const QStringList& fields, const Condition& condition, const QList<Condition>& parts) {
  REQUIRE_OPEN({});
  const Schema& schema = s_->conn->schema();
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) return (set_error(&error_, error), std::vector<double>());
  QStringList totals;
  QVariantList binds;
  bool all_sql = !c.needs_check;
  for (const Condition& part : parts) {
    CompiledCondition p;
    if (!detail::compile(part, schema, &p, &error)) return (set_error(&error_, error), std::vector<double>());
    all_sql = all_sql && !p.needs_check;
    for (const QString& field : fields) {
      const int f = schema.find(field);
      if (f < 0) return (set_error(&error_, QString("字段不存在：%1").arg(field)), std::vector<double>());
      all_sql = all_sql && (is_numeric(schema.fields[f].type) || schema.fields[f].type == FieldType::kLogical);
      // A record outside the part gives NULL, which total() leaves out. So one pass serves parts
      // that overlap or that leave records uncovered.
      totals << QLatin1String("total(CASE WHEN ") + p.where + QLatin1String(" THEN ") + schema.quoted(f) +
                    QLatin1String(" END)");
      // The part's condition stands in the text once per field, so its values are bound as often:
      // 3 fields need them 3 times.
      binds << p.binds;
    }
  }
  if (!all_sql || totals.isEmpty()) {
    // A part SQL cannot say: each part summed alone.
    std::vector<double> out;
    for (const Condition& part : parts) {
      const std::vector<double> one = sums(fields, condition && part);
      // The single call returns an empty list on failure and has set the error already.
      if (one.size() != static_cast<size_t>(fields.size())) return {};
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
  sqlite3_stmt* st = s_->conn->prepare(
      "SELECT " + totals.join(", ") + " FROM " + s_->conn->table("data") + " WHERE " + c.where, &error);
  if (!st) return (set_error(&error_, error), std::vector<double>());
  // Placeholders are numbered by their place in the text: those of the parts in the SELECT list
  // come before those of the WHERE.
  detail::bind_values(st, binds + c.binds, 1);
  std::vector<double> out(totals.size(), 0.0);
  const int rc = sqlite3_step(st);
  for (int i = 0; rc == SQLITE_ROW && i < totals.size(); ++i) out[i] = sqlite3_column_double(st, i);
  sqlite3_reset(st);
  if (rc != SQLITE_ROW) return (set_error(&error_, detail::sqlite_error(s_->conn->db())), std::vector<double>());
  return out;
}

// Sums the fields per value of the group field. Each row holds the group value followed by its
// totals, and the rows come in rising order of that value. `ok` tells an error from a table
// without groups, both of which may give an empty list.
std::vector<std::vector<double>> Table::sums_by(const QString& group_field, const QStringList& fields,
                                                const Condition& condition, bool* ok) {
  *ok = false;
  REQUIRE_OPEN({});
  const Schema& schema = s_->conn->schema();
  QList<int> positions;
  bool all_sql = true;
  // The group field is handled as the first of the list, so position 0 is the group and the sums
  // begin at 1.
  for (const QString& field : QStringList{group_field} + fields) {
    const int f = schema.find(field);
    if (f < 0) return (set_error(&error_, QString("字段不存在：%1").arg(field)), std::vector<std::vector<double>>());
    positions << f;
    all_sql = all_sql && (is_numeric(schema.fields[f].type) || schema.fields[f].type == FieldType::kLogical);
  }
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error))
    return (set_error(&error_, error), std::vector<std::vector<double>>());
  std::vector<std::vector<double>> out;
  if (!c.needs_check && all_sql) {
    const QString& group = schema.quoted(positions[0]);
    QString sql = QLatin1String("SELECT ") + group;
    for (int i = 1; i < positions.size(); ++i) sql += QLatin1String(", total(") + schema.quoted(positions[i]) + u')';
    // The condition is put in brackets so that an OR in it does not take in the test for NULL.
    sql += QLatin1String(" FROM ") + s_->conn->table("data") + QLatin1String(" WHERE (") + c.where +
           QLatin1String(") AND ") + group + QLatin1String(" IS NOT NULL GROUP BY ") + group +
           QLatin1String(" ORDER BY ") + group;
    sqlite3_stmt* st = s_->conn->prepare(sql, &error);
    if (!st) return (set_error(&error_, error), std::vector<std::vector<double>>());
    detail::bind_values(st, c.binds, 1);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<double>& row = out.emplace_back(positions.size());
      for (int i = 0; i < positions.size(); ++i) row[i] = sqlite3_column_double(st, i);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
      return (set_error(&error_, detail::sqlite_error(s_->conn->db())), std::vector<std::vector<double>>());
    *ok = true;
    return out;
  }
  // The map keeps its keys sorted, so this way gives the same order as the ORDER BY above.
  std::map<double, std::vector<double>> groups;
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64, const Record& r) {
        // NULL would read as 0 and be mixed into the group of zeros; the SQL way leaves it out
        // too.
        if (r.value(positions[0] + 1).isNull()) return true;
        std::vector<double>& row = groups[r.number(positions[0] + 1)];
        // A new group starts with a slot for its value, filled in after the scan, and a 0 for each
        // sum.
        if (row.empty()) row.assign(positions.size(), 0.0);
        for (int i = 1; i < positions.size(); ++i) row[i] += r.number(positions[i] + 1);
        return true;
      }))
    return (set_error(&error_, error), std::vector<std::vector<double>>());
  for (auto& [value, row] : groups) {
    row[0] = value;
    out.push_back(std::move(row));
  }
  *ok = true;
  return out;
}

// Hands the matching records to `fn` in record order without moving the table's position. A false
// from `fn` ends the walk and still counts as success.
bool Table::for_each(const Condition& condition, const std::function<bool(const Record&)>& fn) {
  REQUIRE_OPEN(false);
  QString error;
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64, const Record& r) { return fn(r); })) FAIL(error);
  return true;
}

namespace {
double extreme(Table* t, Connection* conn, const QString& field, const Condition& condition, bool want_max,
               QString* error) {
  // Shared by max() and min(). Texts, dates and conditions with a C++ part are compared by
  // Record::number(); no matching record gives 0.
  const int f = conn->schema().find(field);
  if (f < 0) {
    set_error(error, QString("字段不存在：%1").arg(field));
    return 0;
  }
  CompiledCondition c;
  if (!detail::compile(condition, conn->schema(), &c, error)) {
    // compile() has written the reason to the Table's error; passing it on makes it known to
    // last_error() as well.
    set_error(error, *error);
    return 0;
  }
  const FieldType type = conn->schema().fields[f].type;
  if (!c.needs_check && is_numeric(type)) {
    double v = 0;
    const QString col = quote(conn->schema().fields[f].name);
    // max() over no records is NULL; coalesce turns that into the 0 the scan below would give.
    if (!aggregate(conn, QString("coalesce(%1(%2), 0)").arg(want_max ? "max" : "min", col), c, &v, error))
      set_error(error, *error);
    return v;
  }
  bool any = false;
  double best = 0;
  if (!scan(conn, condition, 0, error, [&](qint64, const Record& r) {
        const double v = r.number(f + 1);
        // The first record sets the value whatever it is. Starting from 0 would hide a largest
        // value of -5.
        if (!any || (want_max ? v > best : v < best)) best = v;
        any = true;
        return true;
      }))
    set_error(error, *error);
  return best;
}
}  // namespace

double Table::max(const QString& field, const Condition& condition) {
  REQUIRE_OPEN(0);
  return extreme(this, s_->conn.get(), field, condition, true, &error_);
}

double Table::min(const QString& field, const Condition& condition) {
  REQUIRE_OPEN(0);
  return extreme(this, s_->conn.get(), field, condition, false, &error_);
}

bool Table::run_write(sqlite3_stmt* st) {
  // Common end of the single-statement writes: runs the statement, resets it, tells the connection
  // and ends the write. The caller has begun the transaction and bound the values.
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  // Told before the result is looked at, so cursors and index orders are refreshed after a failed
  // write too.
  s_->conn->data_changed();
  if (rc != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  s_->conn->note_statement_changes();
  return written(s_->conn.get(), &error_);
}

// Sets one field to the same value in the matching records. The value is checked once before the
// transaction, since it does not depend on the record.
bool Table::replace(const Condition& condition, const QString& field, const QVariant& value) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int f = schema.find(field);
  if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) FAIL(error);
  const QString refusal = detail::write_refusal(schema.fields[f], value);
  if (!refusal.isEmpty()) FAIL(refusal);
  // An UPDATE cannot run the C++ part of a condition, so the rowids are found by a scan in the
  // overload below.
  if (c.needs_check) {
    return replace(condition, field, ValueFn([value](const Record&) { return value; }));
  }
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st =
      s_->conn->prepare("UPDATE " + s_->conn->table("data") + " SET " + quote(schema.fields[f].name) + " = ? WHERE " + c.where, &error);
  if (!st) WRITE_FAIL(error);
  detail::bind_field(st, 1, schema.fields[f], value);
  // Placeholder 1 is the new value, so the condition's values start at 2.
  detail::bind_values(st, c.binds, 2);
  return run_write(st);
}

bool Table::replace(const Condition& condition, const QString& field, const ValueFn& value) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int f = schema.find(field);
  if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
  QString error;
  // The values are all computed and checked before the first write. `value` thus sees the table as
  // it was, and a value refused for the last record leaves the first ones unchanged.
  std::vector<std::pair<qint64, QVariant>> changes;
  if (!scan(s_->conn.get(), condition, 0, &error, [&](qint64 r, const Record& rec) {
        changes.emplace_back(r, value(rec));
        error = detail::write_refusal(schema.fields[f], changes.back().second);
        // A refusal stops the scan, which then reports success; the second test after the call is
        // what catches it.
        return error.isEmpty();
      }) ||
      !error.isEmpty())
    FAIL(error);
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st =
      s_->conn->prepare("UPDATE " + s_->conn->table("data") + " SET " + quote(schema.fields[f].name) + " = ? WHERE rowid = ?", &error);
  if (!st) WRITE_FAIL(error);
  for (const auto& [r, v] : changes) {
    sqlite3_reset(st);
    detail::bind_field(st, 1, schema.fields[f], v);
    sqlite3_bind_int64(st, 2, r);
    if (sqlite3_step(st) != SQLITE_DONE) {
      sqlite3_reset(st);
      // Some records may have been written before the failing one, so what was read earlier is no
      // longer valid.
      s_->conn->data_changed();
      WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
    }
  }
  sqlite3_reset(st);
  s_->conn->data_changed();
  // With no matching record the file is not noted as written, though the transaction is still
  // ended below.
  if (!changes.empty()) s_->conn->note_written();
  return written(s_->conn.get(), &error_);
}

// Replaces the beginning of a text in the matching records: with "101" turned into "1001", a
// stored "10102" becomes "100102". Records that begin otherwise are left alone.
bool Table::replace_head(const Condition& condition, const QString& field, const QString& old_head,
                         const QString& new_head) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int f = schema.find(field);
  if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
  const FieldDef& def = schema.fields[f];
  if (def.type != FieldType::kText && def.type != FieldType::kMemo) FAIL(QString("不是文字字段：%1").arg(field));
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) FAIL(error);
  if (c.needs_check) {
    // The lambda refers to the arguments of this call, which is fine because the overload runs it
    // before it returns.
    return replace(condition, field, ValueFn([&](const Record& r) -> QVariant {
                     const QString text = r.text(f + 1);
                     return text.startsWith(old_head) ? new_head + text.mid(old_head.size()) : text;
                   }));
  }
  // SQLite counts characters, as the condition's prefix does: the head's first
  // characters are the head.
  const QString col = "coalesce(" + quote(def.name) + ", '')";
  // A character outside the basic plane is two units in a QString but one for SQLite's substr, so
  // the length is counted in code points.
  const qlonglong head_chars = old_head.toUcs4().size();
  const QString begins = QString("(%1) AND substr(%2, 1, ?) = ?").arg(c.where, col);
  // A longer head can push a text past its width. Each result is checked before the UPDATE, which
  // would store it without asking; memos and texts without a width need no check.
  if (def.type == FieldType::kText && def.width > 0) {
    sqlite3_stmt* st = s_->conn->prepare("SELECT " + col + " FROM " + s_->conn->table("data") + " WHERE " + begins, &error);
    if (!st) FAIL(error);
    const int next = detail::bind_values(st, c.binds, 1);
    sqlite3_bind_int64(st, next, head_chars);
    detail::bind_field(st, next + 1, def, old_head);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                               sqlite3_column_bytes(st, 0));
      // Here the cut is made on a QString, so its own length in units is the right one, unlike the
      // count given to SQLite.
      error = detail::write_refusal(def, QString(new_head + stored.mid(old_head.size())));
      if (!error.isEmpty()) break;
    }
    sqlite3_reset(st);
    // `rc` tells a finished walk from a failed one; a refusal found above takes precedence.
    if (error.isEmpty() && rc != SQLITE_DONE) error = detail::sqlite_error(s_->conn->db());
    if (!error.isEmpty()) FAIL(error);
  }
  if (!s_->conn->begin(&error)) FAIL(error);
  sqlite3_stmt* st = s_->conn->prepare(
      "UPDATE " + s_->conn->table("data") + " SET " + quote(def.name) + " = ? || substr(" + col + ", ?) WHERE " + begins,
      &error);
  if (!st) WRITE_FAIL(error);
  detail::bind_field(st, 1, def, new_head);
  // substr counts from 1: a head of 3 characters is followed by the rest from the 4th.
  sqlite3_bind_int64(st, 2, head_chars + 1);
  const int next = detail::bind_values(st, c.binds, 3);
  sqlite3_bind_int64(st, next, head_chars);
  detail::bind_field(st, next + 1, def, old_head);
  return run_write(st);
}

bool Table::remove(const Condition& condition) {
  REQUIRE_OPEN(false);
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, s_->conn->schema(), &c, &error)) FAIL(error);
  if (!s_->conn->begin(&error)) FAIL(error);
  if (c.needs_check) {
    // The picks are made after begin(), so they and the removal see the same state of the table.
    if (!fill_picks(s_->conn.get(), condition, &error)) WRITE_FAIL(error);
    // From here the picked rowids stand for the whole condition, and no values are left to bind.
    c = CompiledCondition();
    c.where = "rowid IN (SELECT r FROM temp._pick)";
  }
  // The statement returns the rowids it removes, which the connection needs to bring its own list
  // up to date without reading the table again.
  sqlite3_stmt* st =
      s_->conn->prepare("DELETE FROM " + s_->conn->table("data") + " WHERE " + c.where + " RETURNING rowid", &error);
  if (!st) WRITE_FAIL(error);
  detail::bind_values(st, c.binds, 1);
  std::vector<qint64> removed;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) removed.push_back(sqlite3_column_int64(st, 0));
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) {
    // How many rowids were removed before the failure is not known, so the whole list is marked as
    // changed.
    s_->conn->rowids_changed();
    WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  }
  if (!removed.empty()) s_->conn->note_written();
  // Keeping the highest is enough: append() places a new record above it, and so above the others
  // too. With nothing removed it is 0.
  const qint64 highest = removed.empty() ? 0 : *std::max_element(removed.begin(), removed.end());
  s_->conn->rowids_removed(std::move(removed));
  if (!s_->conn->note_removed_key(highest, &error)) WRITE_FAIL(error);
  return written(s_->conn.get(), &error_);
}

// Turns the sign of a numeric field in the matching records, in one UPDATE.
bool Table::negate(const QString& field, const Condition& condition) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int f = schema.find(field);
  if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
  if (!is_numeric(schema.fields[f].type)) FAIL(QString("不是数字字段：%1").arg(field));
  QString error;
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) FAIL(error);
  if (!s_->conn->begin(&error)) FAIL(error);
  if (c.needs_check) {
    if (!fill_picks(s_->conn.get(), condition, &error)) WRITE_FAIL(error);
    c = CompiledCondition();
    c.where = "rowid IN (SELECT r FROM temp._pick)";
  }
  const QString col = quote(schema.fields[f].name);
  // Values within the tolerance of zero are left as they are, so a stored 0 is not rewritten. The
  // column comes in three times, the tolerance and the condition once each.
  sqlite3_stmt* st = s_->conn->prepare(QString("UPDATE %1 SET %2 = -%2 WHERE abs(%2) > %3 AND %4")
                                           .arg(s_->conn->table("data"), col)
                                           .arg(text::kTolerance)
                                           .arg(c.where),
                                       &error);
  if (!st) WRITE_FAIL(error);
  detail::bind_values(st, c.binds, 1);
  return run_write(st);
}

// An empty condition matches every record; the layout and the indexes stay.
bool Table::zap() { return remove(Condition()); }

// ---- copies ------------------------------------------------------------------

namespace {

// 8 MiB in bytes, to be compared with a file's size.
constexpr qint64 kLargeSourceBytes = 8 << 20;
// SQLite reads a negative cache size as KiB, so this is about 2 MB and the full cache below is 8
// MiB, the same as the size limit above.
constexpr int kLargeSourceCache = -2000;
constexpr int kPageCache = -8192;

// A file larger than the page cache is read mostly once by a single copy: growing
// the cache to its full size for pages nobody reads again costs more than it
// saves. Copies reading the same file again keep the full cache.
int source_cache(const QString& path, int reads) {
  return reads == 1 && QFileInfo(path).size() > kLargeSourceBytes ? kLargeSourceCache : kPageCache;
}

// Stands in for a condition SQL cannot express, after fill_picks() has stored the matching rowids.
const QString kPicked = QStringLiteral("rowid IN (SELECT r FROM temp._pick)");

// The INSERT … SELECT appending the records of the data table `from` (fields
// `theirs`) meeting `where` to the data table `into` (fields `mine`), in record
// order: fields matched by name, a pair whose stored form differs converted as a
// change of layout, a field the source lacks left to its empty value.
QString append_by_name_sql(const QString& into, const FieldList& mine, const QString& from, const Schema& theirs,
                           const QString& where) {
  QStringList columns, values;
  for (const FieldDef& f : mine) {
    const int i = theirs.find(f.name);
    // A field missing from the source is left out of the INSERT; source fields without a partner
    // here are not read.
    if (i < 0) continue;
    columns << quote(f.name);
    values << detail::convert_sql(from + "." + quote(theirs.fields[i].name), theirs.fields[i], f);
  }
  // With no field in common there would be no column list. A NULL rowid makes SQLite choose one,
  // so each source record still adds an empty record.
  if (columns.isEmpty()) {
    columns << "rowid";
    values << "NULL";
  }
  return QString("INSERT INTO %1(%2) SELECT %3 FROM %4 WHERE %5 ORDER BY %4.rowid")
      .arg(into, columns.join(", "), values.join(", "), from, where);
}

// Runs one INSERT … SELECT of a copy on `conn`; with `picks_from`, the rowids of
// its records meeting `condition` go into temp._pick first.
bool run_copy_statement(Connection* conn, const QString& sql, const QVariantList& binds, Connection* picks_from,
                        const Condition& condition, QString* error) {
  // The condition is tested on the source's own connection, and the rowids go into the temporary
  // table of the one that copies.
  if (picks_from && !fill_picks(picks_from, condition, error, conn)) return false;
  // A statement of its own and not a kept one: it is finalized on return, before the attached
  // files it names are detached.
  Stmt st(conn->db(), sql, error);
  if (!st) return false;
  detail::bind_values(st.get(), binds, 1);
  if (sqlite3_step(st.get()) == SQLITE_DONE) return true;
  if (error) *error = detail::sqlite_error(conn->db());
  return false;
}

// Ends a copy's transaction: committed when the copy went well, else rolled back;
// the connection's page cache back to its full size.
bool end_copy(Connection* conn, bool ok, int cache, QString* error) {
  if (ok) {
    // The commit can fail as well, and its result becomes that of the copy.
    ok = conn->finish(error);
  } else {
    conn->exec("ROLLBACK", nullptr);
    conn->commit(nullptr);
  }
  // Comes after the transaction on both ways, so a small cache set for one copy does not slow the
  // later use of the connection.
  if (cache != kPageCache) conn->exec(QString("PRAGMA main.cache_size=%1").arg(kPageCache), nullptr);
  return ok;
}

// Runs `sql` over the connection's file with the file `other` attached as `alias`,
// in the connection's own transaction (append_from, replace_from). ATTACH cannot
// run inside a transaction, so pending changes are committed first. With
// `picks_from`, the records of that connection meeting `condition` go into
// temp._pick first.
bool with_attached(Connection* conn, const QString& other, const char* alias, const QString& sql,
                   const CompiledCondition& c, Connection* picks_from, const Condition& condition, QString* error,
                   const QString& first_sql) {
  if (conn->in_change()) {
    // The change's connection cannot attach a file in the middle of its transaction.
    if (error) *error = QString("修改进行中不能复制表格：%1").arg(conn->path());
    return false;
  }
  // Commits what is pending, which also means that a copy failing later does not undo those
  // earlier writes.
  if (!conn->finish(error)) return false;
  // Cursors of Tables reading this file would make the DETACH below fail and leave
  // the alias attached, so that every later copy failed; they re-open on next read.
  conn->drop_holder_statements();
  const QString detach = QString("DETACH DATABASE %1").arg(alias);
  conn->exec(detach, nullptr);  // left over when a DETACH failed
  Stmt attach(conn->db(), QString("ATTACH DATABASE ? AS %1").arg(alias), error);
  if (!attach) return false;
  const QByteArray t = other.toUtf8();
  sqlite3_bind_text(attach.get(), 1, t.constData(), -1, SQLITE_TRANSIENT);
  // A missing or unreadable file shows up here or at the first statement that reads it; nothing of
  // the copy has begun yet.
  if (sqlite3_step(attach.get()) != SQLITE_DONE) {
    if (error) *error = detail::sqlite_error(conn->db());
    return false;
  }
  // Deferred: the side that is only read takes no write lock, so the commit is
  // the written file's alone (an IMMEDIATE begin would lock every attached file
  // and commit them all through a super-journal).
  bool ok = conn->begin(error, true);
  // The removal runs in the same transaction as the insertion, so a copy that fails brings the old
  // records back.
  if (ok && !first_sql.isEmpty()) ok = conn->exec(first_sql, error);
  const int cache = source_cache(conn->path(), 1);
  if (ok && cache != kPageCache) conn->exec(QString("PRAGMA main.cache_size=%1").arg(cache), nullptr);
  // Compared after the copy to see whether it changed anything; a copy that took no record need
  // not count as a write.
  const sqlite3_int64 changes_before = sqlite3_total_changes64(conn->db());
  // The chain of `ok` skips the statement after an earlier failure but still reaches end_copy(),
  // which must close the transaction.
  ok = ok && run_copy_statement(conn, sql, c.binds, picks_from, condition, error);
  // The removal ran before, in first_sql.
  if (ok && (!first_sql.isEmpty() || sqlite3_total_changes64(conn->db()) != changes_before)) conn->note_written();
  ok = end_copy(conn, ok, cache, error);
  // Must come after the transaction has ended, for SQLite cannot detach a file inside one.
  conn->exec(detach, nullptr);
  return ok;
}

// Runs `sql` over the connection's own file, inside its pending changes.
bool run_in_place(Connection* conn, const QString& sql, const CompiledCondition& c, Connection* picks_from,
                  const Condition& condition, QString* error) {
  // Leaves the transaction open for the caller to end, unlike with_attached(), which commits on
  // its own.
  return conn->begin(error) && run_copy_statement(conn, sql, c.binds, picks_from, condition, error);
}

// Builds a schema from a bare field list, for a file not yet written or for the rows of a grouped
// query. It has the fields and the two name lookups, which is what compiling conditions and
// reading by name use here.
Schema schema_of(const FieldList& fields) {
  Schema schema;
  for (int i = 0; i < fields.size(); ++i) {
    schema.fields.append(fields[i]);
    schema.by_name.insert(fields[i].name, i);
    schema.by_name_ci.insert(fields[i].name.toLower(), i);
  }
  return schema;
}

}  // namespace

// The plan of a batch: which files are read under which alias, which files are made, and the
// statements that fill them. Statements are written when a copy is queued and run in make(), so
// aliases must be settled at queuing and must not change later.
struct CopyBatch::State {
  // A file the copies read, attached once under its alias ("main" for the
  // connection the batch runs on, the first copy's source).
  struct Source {
    std::shared_ptr<Connection> conn;
    QString alias;
    // How many statements read this file. source_cache() keeps the full cache for a file read more
    // than once.
    int reads = 0;
  };
  // One statement filling a copy; with `picks_from`, the rowids of its records
  // meeting `picks` go into temp._pick first (a condition with a C++ part).
  struct Fill {
    QString sql;
    QVariantList binds;
    // Holds the connection open until the batch runs, even if the Table it came from is closed by
    // then.
    std::shared_ptr<Connection> picks_from;
    Condition picks;
  };
  struct Copy {
    QString target;     // the real path
    QString canonical;  // for finding it among the batch's copies
    QString alias;      // of the new file while it is filled
    FieldList fields;
    QByteArray salt, verifier;
    QList<Fill> fills;
    // Empty before the file is made and again once it is in place; a name here means a file that
    // still has to be removed.
    QString fresh;  // the new file beside the target, once made
  };

  Placing placing = Placing::kDurable;
  std::vector<Source> sources;
  std::vector<Copy> copies;
  // Set after a refused add() and after run(); in both cases the batch takes no more work.
  bool refused = false;

  // Covers a batch given up half-way: new files not renamed into place do not stay in the folder.
  ~State() {
    for (const Copy& c : copies) {
      if (!c.fresh.isEmpty()) QFile::remove(c.fresh);
    }
  }

  // The data table of `conn` as the batch's statements name it.
  QString source_table(const std::shared_ptr<Connection>& conn) {
    // A connection already in the list keeps its alias and counts one more read, so a file is
    // attached once however many copies use it.
    for (Source& s : sources) {
      if (s.conn == conn) {
        ++s.reads;
        return s.alias + ".data";
      }
    }
    // The first source becomes "main" and must be the one whose connection runs the batch; the
    // following ones are "s1", "s2" and so on.
    sources.push_back({conn, sources.empty() ? QString("main") : QString("s%1").arg(sources.size()), 1});
    return sources.back().alias + ".data";
  }

  // The copy of the batch before copy `before` that writes `canonical`, or null.
  const Copy* earlier_copy(const QString& canonical, size_t before) const {
    // Only copies queued earlier are searched, because they are filled first; a later one would
    // still be empty when it is read.
    for (size_t k = 0; k < before && k < copies.size(); ++k) {
      if (copies[k].canonical == canonical) return &copies[k];
    }
    return nullptr;
  }

  // Queues an empty copy, whose statements the caller adds. The target may be neither the source
  // itself nor a target already in the batch; both are compared by canonical path, so two
  // spellings of one file count as the same.
  bool new_copy(const QString& path, const std::shared_ptr<Connection>& source, const FieldList& fields,
                QString* error) {
    if (const QString refusal = detail::path_refusal(path); !refusal.isEmpty()) return (*error = refusal, false);
    Copy copy;
    copy.target = files::resolve_path(path);
    copy.canonical = detail::canonical_path(copy.target);
    if (copy.canonical == source->path()) return (*error = "不能复制到表格自身", false);
    if (earlier_copy(copy.canonical, copies.size()))
      return (*error = QString("同一表格不能复制两次：%1").arg(path), false);
    // Taken from the count before the copy is added: "d0", "d1" and so on, apart from the "s"
    // names of the sources.
    copy.alias = QString("d%1").arg(copies.size());
    copy.fields = fields;
    // The copy opens with the source's password, because its salt and verifier are carried over
    // unchanged.
    copy.salt = source->salt();
    copy.verifier = source->verifier();
    copies.push_back(std::move(copy));
    return true;
  }

  // The records of `added` after those of the last copy.
  bool add_records(const AddedRecords& added, QString* error) {
    Copy& copy = copies.back();
    if (const QString refusal = detail::path_refusal(added.path); !refusal.isEmpty()) return (*error = refusal, false);
    const QString real = files::resolve_path(added.path);
    CompiledCondition c;
    // The records may come from a file this batch is still to make. It cannot be opened yet, so
    // its field list stands in for its schema and its alias for its path.
    if (const Copy* earlier = earlier_copy(detail::canonical_path(real), copies.size() - 1)) {
      const Schema theirs = schema_of(earlier->fields);
      if (!detail::compile(added.condition, theirs, &c, error)) return false;
      // A C++ condition needs a scan on the file's own connection, which a file still being filled
      // does not have.
      if (c.needs_check) return (*error = QString("新复制的表格只能按SQL条件追加：%1").arg(added.path), false);
      const QString from = earlier->alias + ".data";
      const QString sql = append_by_name_sql(copy.alias + ".data", copy.fields, from, theirs, c.where);
      copy.fills.append({sql, c.binds, nullptr, {}});
      return true;
    }
    auto source = detail::acquire(real, error);
    if (!source) return false;
    if (!source->check_password(added.password)) return (*error = QString("表格密码错误：%1").arg(added.path), false);
    if (source->in_change()) return (*error = QString("修改进行中不能复制表格：%1").arg(added.path), false);
    if (!detail::compile(added.condition, source->schema(), &c, error)) return false;
    const bool picks = c.needs_check;
    // The picked rowids replace the condition in the text, so its values have no placeholders
    // left.
    if (picks) c.binds.clear();
    // Registers the source as read in the same step, which gives the alias to be used in the
    // statement.
    const QString sql = append_by_name_sql(copy.alias + ".data", copy.fields, source_table(source), source->schema(),
                                           picks ? kPicked : c.where);
    copy.fills.append({sql, c.binds, picks ? source : nullptr, added.condition});
    return true;
  }

  bool attach(Connection* conn, const QString& path, const QString& alias, QString* error) {
    conn->exec("DETACH DATABASE " + alias, nullptr);  // left over when a DETACH failed
    Stmt st(conn->db(), "ATTACH DATABASE ? AS " + alias, error);
    if (!st) return false;
    const QByteArray p = path.toUtf8();
    // The path is bound and not pasted into the text, so quotes in a file name do no harm.
    sqlite3_bind_text(st.get(), 1, p.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) == SQLITE_DONE) return true;
    if (error) *error = detail::sqlite_error(conn->db());
    return false;
  }

  // The tables are made first, then the statements run in the order queued: the copy's own records
  // and after them the added ones.
  bool fill(Connection* conn, const Copy& copy, QString* error) {
    if (!detail::write_table_schema(conn->db(), copy.alias, copy.fields, copy.salt, copy.verifier, error))
      return false;
    for (const Fill& f : copy.fills) {
      if (!run_copy_statement(conn, f.sql, f.binds, f.picks_from.get(), f.picks, error)) return false;
    }
    return true;
  }

  // Every copy filled beside its target in one transaction of the first source's
  // connection, then put in place.
  bool make(QString* error) {
    // The first source is attached to nothing: its own connection is "main", as source_table()
    // named it.
    Connection* conn = sources.front().conn.get();
    for (const Source& s : sources) {
      // The sources were taken at queuing and may have been closed or drawn into an atomic change
      // since, so both are asked again.
      if (s.conn->closed()) return (*error = QString("表格未打开：%1").arg(s.conn->path()), false);
      if (s.conn->in_change()) return (*error = QString("修改进行中不能复制表格：%1").arg(s.conn->path()), false);
      // A source's own pending changes are part of what it holds; ATTACH cannot
      // run inside a transaction.
      if (!s.conn->finish(error)) return false;
    }
    // Cursors of Tables reading this file would make the DETACHes below fail and
    // leave aliases attached; they re-open on next read.
    conn->drop_holder_statements();
    QStringList attached;
    bool ok = true;
    const int main_cache = source_cache(conn->path(), sources.front().reads);
    // Starts at 1, as source 0 is the connection itself.
    for (size_t k = 1; ok && k < sources.size(); ++k) {
      const Source& s = sources[k];
      ok = attach(conn, s.conn->path(), s.alias, error);
      // The aliases are noted as they are attached, so that a failure half-way detaches those and
      // no others.
      if (ok) attached << s.alias;
      ok = ok && conn->exec(
                     QString("PRAGMA %1.cache_size=%2").arg(s.alias).arg(source_cache(s.conn->path(), s.reads)), error);
    }
    // The new files need no journal and no sync of their own: nobody reads them
    // before they are renamed into place (synced first, for a durable copy).
    for (size_t k = 0; ok && k < copies.size(); ++k) {
      Copy& c = copies[k];
      // The new file lies beside its target so that the rename stays within one folder.
      c.fresh = detail::empty_file_beside(c.target, error);
      ok = !c.fresh.isEmpty() && attach(conn, c.fresh, c.alias, error);
      if (ok) attached << c.alias;
      ok = ok && conn->exec(QString("PRAGMA %1.journal_mode=OFF; PRAGMA %1.synchronous=OFF").arg(c.alias), error);
    }
    if (ok && main_cache != kPageCache) conn->exec(QString("PRAGMA main.cache_size=%1").arg(main_cache), nullptr);
    // Deferred: the sources, only read, take no write lock, and the new files have
    // no journal, so the commit needs no super-journal.
    ok = ok && conn->begin_own(error, true);
    // The copies are filled in the order queued, which lets a later one read an earlier one.
    for (size_t k = 0; ok && k < copies.size(); ++k) ok = fill(conn, copies[k], error);
    ok = end_copy(conn, ok, main_cache, error);
    // The new files must be detached before they are renamed; until then this connection has them
    // open.
    for (const QString& alias : attached) conn->exec("DETACH DATABASE " + alias, nullptr);
    return ok && place(error);
  }

  bool place(QString* error) {
    const bool durable = placing == Placing::kDurable;
    for (const Copy& c : copies) {
      // All new files are synced before the first is renamed, so a disk that fails here leaves
      // every target as it was.
      if (durable && !files::sync_file(c.fresh)) return (*error = files::last_error(), false);
    }
    QStringList folders;
    for (Copy& c : copies) {
      // Targets are replaced one after another. If one fails, those before it are already in place
      // and the rest keep their old files.
      if (!detail::replace_table_file(c.fresh, c.target, error, false)) return false;
      // The name now belongs to the target; clearing it keeps the clean-up from removing it.
      c.fresh.clear();
      const QString folder = QFileInfo(c.target).absolutePath();
      if (!folders.contains(folder)) folders << folder;
    }
    if (durable) {
      // Syncing the folder makes the renames themselves lasting. Several targets in one folder
      // need it once.
      for (const QString& folder : folders) files::sync_folder(folder);
    }
    return true;
  }
};

CopyBatch::CopyBatch(Placing placing) : s_(std::make_unique<State>()) { s_->placing = placing; }
CopyBatch::~CopyBatch() = default;

bool CopyBatch::add(Table& source, const QString& path, const Condition& condition,
                    const QList<std::pair<QString, QString>>& fields, const QList<AddedRecords>& added) {
  QString error;
  if (!s_->refused && source.queue_copy(this, path, condition, fields, {}, added, &error)) return true;
  // The first refusal is kept, and later calls repeat it instead of adding to the batch. run()
  // will then do nothing, so the copies are made together or not at all.
  if (!s_->refused) {
    s_->refused = true;
    error_ = error;
  }
  detail::g_last_error = error_;
  return false;
}

bool CopyBatch::run() {
  if (s_->refused) {
    // An empty error with the flag set means that the batch ran well before; it cannot run twice.
    if (error_.isEmpty()) error_ = "这批复制已经做过";
    detail::g_last_error = error_;
    return false;
  }
  // Nothing queued is a success, and make() needs at least one source.
  if (s_->copies.empty()) return true;
  QString error;
  const bool ok = s_->make(&error);
  // Files left over from a failure are removed at once and do not wait for the batch to be
  // destroyed.
  for (State::Copy& c : s_->copies) {
    if (!c.fresh.isEmpty()) QFile::remove(c.fresh);
    c.fresh.clear();
  }
  // Whatever happened, the batch is spent: its new files are placed or removed.
  s_->refused = true;
  error_ = ok ? QString() : error;
  if (ok) return true;
  detail::g_last_error = error;
  return false;
}

namespace {

// The positions of the named fields in the order named.
bool named_fields(const Schema& schema, const QStringList& names, QList<int>* out, QString* error) {
  out->clear();
  for (const QString& name : names) {
    const int i = schema.find(name);
    // The first unknown name ends the search; `out` then holds the fields before it and must not
    // be used.
    if (i < 0) return (*error = QString("字段不存在：%1").arg(name), false);
    *out << i;
  }
  return true;
}

// The definitions of the listed fields in the listed order (all fields when none
// is listed).
bool listed_fields(const Schema& schema, const QStringList& names, QList<int>* out, QString* error) {
  if (!names.isEmpty()) return named_fields(schema, names, out, error);
  out->clear();
  for (int i = 0; i < schema.fields.size(); ++i) *out << i;
  return true;
}

// The ORDER BY terms of the sort keys, texts in GBK order; `keys` gets their fields.
bool sort_terms(const Schema& schema, const QList<SortKey>& order, QStringList* terms, QList<int>* keys,
                QString* error) {
  for (const SortKey& k : order) {
    const int i = schema.find(k.field);
    if (i < 0) return (*error = QString("字段不存在：%1").arg(k.field), false);
    const FieldType type = schema.fields[i].type;
    // Texts use the collation registered as GBK, so that SQL sorts them by the same rule as an
    // index order; other fields are compared as stored.
    const bool text = type == FieldType::kText || type == FieldType::kMemo;
    *terms << quote(schema.fields[i].name) + (text ? " COLLATE GBK" : "") + (k.descending ? " DESC" : "");
    *keys << i;
  }
  return true;
}

}  // namespace

bool Table::copy_to(const QString& path, const Condition& condition, const QStringList& fields,
                    const QList<SortKey>& order) {
  QList<std::pair<QString, QString>> kept;
  // An empty second name means that the field keeps its own.
  for (const QString& name : fields) kept.append({name, QString()});
  CopyBatch batch;
  QString error;
  // The one-copy case of a batch, with an order but without records added from other tables.
  if (!queue_copy(&batch, path, condition, kept, order, {}, &error)) FAIL(error);
  return run_alone(&batch);
}

bool Table::build_copy(const QString& path, const Condition& condition,
                       const QList<std::pair<QString, QString>>& fields, const QList<AddedRecords>& added,
                       Placing placing) {
  CopyBatch batch(placing);
  QString error;
  if (!queue_copy(&batch, path, condition, fields, {}, added, &error)) FAIL(error);
  return run_alone(&batch);
}

// Runs a batch made for a single call and takes its error over into the table's own.
bool Table::run_alone(CopyBatch* batch) {
  if (!batch->run()) FAIL(batch->error());
  return true;
}

// Adds one copy of this table to the batch: new_copy() checks the target, the statement built here
// takes the table's own records, and add_records() those of other tables. Errors go to `error`,
// not to the table, as the batch reports them. Nothing is read or written before the batch runs.
bool Table::queue_copy(CopyBatch* batch, const QString& path, const Condition& condition,
                       const QList<std::pair<QString, QString>>& fields, const QList<SortKey>& order,
                       const QList<AddedRecords>& added, QString* error) {
  if (!ok_if_open()) return (*error = error_, false);
  const Schema& schema = s_->conn->schema();
  QStringList names, sort;
  for (const auto& field : fields) names << field.first;
  QList<int> picked, keys;
  if (!listed_fields(schema, names, &picked, error) || !sort_terms(schema, order, &sort, &keys, error)) return false;
  FieldList out;
  QStringList from, to;
  for (int k = 0; k < picked.size(); ++k) {
    FieldDef field = schema.fields[picked[k]];
    from << quote(field.name);
    // The source name was taken above; just the name in the new file changes, while type and width
    // stay.
    if (k < fields.size() && !fields[k].second.isEmpty()) field.name = fields[k].second;
    to << quote(field.name);
    out << field;
  }
  // The last sort term settles ties by record order; without sort keys it is the whole order.
  sort << "rowid";
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, error)) return false;
  if (s_->conn->in_change()) return (*error = QString("修改进行中不能复制表格：%1").arg(path_), false);
  // The batch's state is reached directly, which takes friendship between the two classes.
  CopyBatch::State& b = *batch->s_;
  if (!b.new_copy(path, s_->conn, out, error)) return false;
  const QString source = b.source_table(s_->conn);
  const bool picks = c.needs_check;
  QString where = picks ? kPicked : c.where;
  if (picks) c.binds.clear();
  // Asked on this connection, where the file is "main" whatever alias it gets in the batch. With
  // sort keys the records must be sorted whole anyway, so the question is skipped.
  if (!picks && order.isEmpty() && sorts_whole_records(s_->conn.get(), "main.data", from.join(", "), where))
    where = QString("rowid IN (SELECT rowid FROM %1 WHERE %2)").arg(source, where);
  // The two column lists run in step, old names in the SELECT and new ones in the INSERT.
  b.copies.back().fills.append({QString("INSERT INTO %1.data(%2) SELECT %3 FROM %4 WHERE %5 ORDER BY %6")
                                    .arg(b.copies.back().alias, to.join(", "), from.join(", "), source, where,
                                         sort.join(", ")),
                                c.binds, picks ? s_->conn : nullptr, condition});
  for (const AddedRecords& a : added) {
    if (!b.add_records(a, error)) return false;
  }
  return true;
}

bool Table::group_copy_to(const QString& path, const QString& group_field, const QStringList& sum_fields,
                          const Condition& condition, const QStringList& fields, const QList<SortKey>& order) {
  // One group field is the list of one.
  return group_copy_to(path, QStringList{group_field}, sum_fields, condition, fields, order);
}

bool Table::group_copy_to(const QString& path, const QStringList& group_fields, const QStringList& sum_fields,
                          const Condition& condition, const QStringList& fields, const QList<SortKey>& order) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  // Without a group field the GROUP BY would have no terms and the statement would be invalid.
  if (group_fields.isEmpty()) FAIL("没有指定分组字段");
  QString error;
  QList<int> grouped, sums;
  if (!named_fields(schema, group_fields, &grouped, &error) || !named_fields(schema, sum_fields, &sums, &error))
    FAIL(error);
  QStringList groups;
  for (int g : grouped) groups << quote(schema.fields[g].name);
  QList<int> picked, keys;
  QStringList sort;
  if (!listed_fields(schema, fields, &picked, &error) || !sort_terms(schema, order, &sort, &keys, &error))
    FAIL(error);
  // Groups that tie on the sort keys come in the order of their first records.
  sort << "_first";
  // The grouping reads only the fields it writes or sorts by.
  QList<int> read = picked;
  // A sort key that is not copied must still leave the inner query, or the outer ORDER BY could
  // not name it; the outer SELECT then leaves it out.
  for (int k : keys) {
    if (!read.contains(k)) read << k;
  }
  FieldList out;
  QStringList columns, selected;
  for (int i : picked) {
    out << schema.fields[i];
    columns << quote(schema.fields[i].name);
  }
  for (int i : read) {
    const FieldDef& f = schema.fields[i];
    const QString col = quote(f.name);
    if (sums.contains(i)) {
      // sum() keeps integers as integers, while total() always gives a floating number, which
      // suits the two floating types.
      const bool whole = f.type != FieldType::kFloat && f.type != FieldType::kDouble;
      selected << QString("%1(%2) AS %2").arg(whole ? "sum" : "total", col);
    } else {
      selected << col;
    }
  }
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) FAIL(error);
  if (s_->conn->in_change()) FAIL(QString("修改进行中不能复制表格：%1").arg(path_));
  CopyBatch batch;
  CopyBatch::State& b = *batch.s_;
  if (!b.new_copy(path, s_->conn, out, &error)) FAIL(error);
  const QString source = b.source_table(s_->conn);
  const bool picks = c.needs_check;
  const QString where = picks ? kPicked : c.where;
  if (picks) c.binds.clear();
  // With one min() in a grouped query, the plain columns come from that record.
  const QString sql =
      QString(
          "INSERT INTO %6.data(%1) SELECT %1 FROM (SELECT min(rowid) AS _first, %2 FROM %7 "
          "WHERE %3 GROUP BY %4) ORDER BY %5")
          .arg(columns.join(", "), selected.join(", "), where, groups.join(", "), sort.join(", "),
               b.copies.back().alias, source);
  // The grouping is an ordinary fill of a copy, so it is made beside the target and put in place
  // like the others.
  b.copies.back().fills.append({sql, c.binds, picks ? s_->conn : nullptr, condition});
  return run_alone(&batch);
}

// Without leading records: the empty condition is recognised below and adds nothing to the order.
bool Table::for_each_group(const Condition& condition, const QList<std::pair<QString, QString>>& fields,
                           const QStringList& group_fields, const QStringList& sum_fields,
                           const QList<AddedRecords>& added, const std::function<bool(const Record&)>& fn) {
  return for_each_group(condition, Condition(), fields, group_fields, sum_fields, added, fn);
}

bool Table::for_each_group(const Condition& condition, const Condition& leading,
                           const QList<std::pair<QString, QString>>& fields, const QStringList& group_fields,
                           const QStringList& sum_fields, const QList<AddedRecords>& added,
                           const std::function<bool(const Record&)>& fn) {
  // Groups the records of this table and of the added ones and hands each group to `fn` as a
  // record with the names given in `fields`. The work is one SELECT over a UNION ALL, so no file
  // is written; other tables are attached for its duration. Conditions must be fully in SQL, since
  // the tables are not scanned in C++.
  REQUIRE_OPEN(false);
  Connection* conn = s_->conn.get();
  const Schema& schema = conn->schema();
  if (fields.isEmpty()) FAIL("没有指定字段");
  if (group_fields.isEmpty()) FAIL("没有指定分组字段");
  QString error;
  QStringList names;
  for (const auto& field : fields) names << field.first;
  QList<int> picked;
  if (!listed_fields(schema, names, &picked, &error)) FAIL(error);
  FieldList out;
  QStringList own;
  for (int k = 0; k < picked.size(); ++k) {
    FieldDef field = schema.fields[picked[k]];
    const QString from = quote(field.name);
    // `fields` is not empty here and is listed in full, so its places match those of `picked`.
    if (!fields[k].second.isEmpty()) field.name = fields[k].second;
    own << from + " AS " + quote(field.name);
    out << field;
  }
  // The grouped row has a layout of its own. Group and sum fields are looked up in it, by their
  // new names.
  const Schema row = schema_of(out);
  QList<int> grouped, sums;
  if (!named_fields(row, group_fields, &grouped, &error) || !named_fields(row, sum_fields, &sums, &error))
    FAIL(error);
  QStringList groups;
  for (int g : grouped) groups << quote(row.fields[g].name);
  QStringList selected, columns;
  for (int i = 0; i < out.size(); ++i) {
    const QString col = quote(out[i].name);
    columns << col;
    const bool whole = out[i].type != FieldType::kFloat && out[i].type != FieldType::kDouble;
    // Fields that are not summed are taken from the group's first record.
    selected << (sums.contains(i) ? QString("%1(%2) AS %2").arg(whole ? "sum" : "total", col) : col);
  }

  // Each table read is one arm of a UNION ALL; a group's first record is the one
  // with the least (arm, rowid).
  CompiledCondition c;
  if (!detail::compile(condition, schema, &c, &error)) FAIL(error);
  if (c.needs_check) FAIL(QString("分组汇总只能按SQL条件：%1").arg(path_));
  // Each table gets a range of order numbers 2^48 wide. Rowid 1 of the first added table becomes
  // 2^48 + 1 and so follows this table's own records, as long as their rowids stay below the step.
  const qint64 kArmStep = qint64(1) << 48;
  QString first = "rowid";
  QVariantList binds;
  if (!leading.is_all()) {
    // The leading records keep their rowids; the others come after every one of them.
    CompiledCondition lc;
    if (!detail::compile(leading, schema, &lc, &error)) FAIL(error);
    if (lc.needs_check) FAIL(QString("分组汇总只能按SQL条件：%1").arg(path_));
    // Half a step parts the leading records from the others: leading rowid 5 stays 5, while
    // another record with rowid 3 becomes 2^47 + 3 and comes after it.
    first = QString("CASE WHEN %1 THEN rowid ELSE rowid + %2 END").arg(lc.where, QString::number(kArmStep / 2));
    binds << lc.binds;
  }
  QStringList arms = {QString("SELECT %1 AS _first, %2 FROM %3 WHERE %4")
                          .arg(first, own.join(", "), conn->table("data"), c.where)};
  // The values go in as their placeholders appear: those of the leading condition in the SELECT
  // list, then the WHERE of this arm, then the added tables in turn.
  binds << c.binds;
  struct Attached {
    QString path;
    QString alias;
  };
  QList<Attached> attach;
  for (int k = 0; k < added.size(); ++k) {
    const AddedRecords& a = added[k];
    if (const QString refusal = detail::path_refusal(a.path); !refusal.isEmpty()) FAIL(refusal);
    const QString real = files::resolve_path(a.path);
    QString from;
    std::shared_ptr<Connection> source;
    // A file cannot usefully be attached to itself; the table is read a second time under its own
    // name.
    if (detail::canonical_path(real) == conn->path()) {
      source = s_->conn;
      from = conn->table("data");
    } else {
      source = detail::acquire(real, &error);
      if (!source) FAIL(error);
      if (!source->check_password(a.password)) FAIL(QString("表格密码错误：%1").arg(a.path));
      // Attaching needs both connections free of a change. Reading this table again has no such
      // need and is not refused.
      if (source->in_change() || conn->in_change()) FAIL(QString("修改进行中不能读取表格：%1").arg(a.path));
      attach.append({source->path(), QString("g%1").arg(attach.size() + 1)});
      from = attach.back().alias + ".data";
    }
    CompiledCondition ac;
    if (!detail::compile(a.condition, source->schema(), &ac, &error)) FAIL(error);
    if (ac.needs_check) FAIL(QString("分组汇总只能按SQL条件：%1").arg(a.path));
    // This table again is read with the same fields; another by the row's names.
    QStringList theirs = source == s_->conn ? own : QStringList();
    // The loop is empty for this table, whose list is already complete.
    for (const FieldDef& f : source == s_->conn ? FieldList() : out) {
      // A field the other table lacks is NULL there, since the arms of a UNION ALL must have the
      // same number of columns.
      const int i = source->schema().find(f.name);
      theirs << (i < 0 ? QString("NULL") : detail::convert_sql(from + "." + quote(source->schema().fields[i].name),
                                                                source->schema().fields[i], f)) +
                    " AS " + quote(f.name);
    }
    // The arm of added table k is lifted by k + 1 steps, so the tables follow one another in the
    // order given.
    arms << QString("SELECT %1 + %2.rowid AS _first, %3 FROM %2 WHERE %4")
                .arg(QString::number(kArmStep * (k + 1)), from, theirs.join(", "), ac.where);
    binds << ac.binds;
  }

  if (!attach.isEmpty()) {
    // ATTACH cannot run inside a transaction, and a cursor left on a row would
    // make the DETACH fail.
    if (!conn->finish(&error)) FAIL(error);
    conn->drop_holder_statements();
  }
  QStringList attached;
  bool ok = true;
  for (const Attached& a : attach) {
    // The result is ignored, as there is normally nothing to detach.
    conn->exec("DETACH DATABASE " + a.alias, nullptr);  // left over when a DETACH failed
    Stmt st(conn->db(), "ATTACH DATABASE ? AS " + a.alias, &error);
    ok = bool(st);
    if (!ok) break;
    const QByteArray p = a.path.toUtf8();
    sqlite3_bind_text(st.get(), 1, p.constData(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(st.get()) == SQLITE_DONE;
    if (!ok) {
      error = detail::sqlite_error(conn->db());
      break;
    }
    // Noted only after it has worked, so the clean-up detaches what was attached.
    attached << a.alias;
  }
  if (ok) {
    // With one min() in a grouped query, the plain columns come from that record.
    Stmt st(conn->db(),
            QString("SELECT %1 FROM (SELECT min(_first) AS _first, %2 FROM (%3) GROUP BY %4) ORDER BY _first")
                .arg(columns.join(", "), selected.join(", "), arms.join(" UNION ALL "), groups.join(", ")),
            &error);
    ok = bool(st);
    if (ok) {
      detail::bind_values(st.get(), binds, 1);
      int rc;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // The grouped row has no rowid in front, so its fields begin at column 0. A false from
        // `fn` leaves the loop with `rc` still on a row, which the test below takes as success.
        if (!fn(Record(&row, st.get(), 0))) break;
      }
      ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
      if (!ok) error = detail::sqlite_error(conn->db());
    }
  }
  // The statement went out of scope above and is finalized, which the DETACH needs.
  for (const QString& alias : attached) conn->exec("DETACH DATABASE " + alias, nullptr);
  if (!ok) FAIL(error);
  return true;
}

bool Table::append_from(const QString& path, const QString& password, const Condition& condition) {
  // Appending keeps the records that are there; replace_from() differs just in the last argument.
  return copy_in(path, password, condition, false);
}

bool Table::replace_from(const QString& path, const QString& password, const Condition& condition) {
  return copy_in(path, password, condition, true);
}

bool Table::copy_in(const QString& path, const QString& password, const Condition& condition, bool replace) {
  REQUIRE_OPEN(false);
  QString error = detail::path_refusal(path);
  if (!error.isEmpty()) FAIL(error);
  const QString source_path = files::resolve_path(path);
  auto source = detail::acquire(source_path, &error);
  if (!source) FAIL(error);
  if (!source->check_password(password)) FAIL(QString("表格密码错误：%1").arg(path));
  const Schema& mine = s_->conn->schema();
  const Schema& theirs = source->schema();
  CompiledCondition c;
  // The condition is about the source's records, so it is compiled against the source's fields.
  if (!detail::compile(condition, theirs, &c, &error)) FAIL(error);
  // One INSERT ... SELECT, fields matched by name and converted column by column
  // inside SQLite: the source is never held in memory.
  // Inside an atomic change both files are on the change's connection.
  const bool self = source.get() == s_->conn.get();
  // The removal would take away the records that are to be copied.
  if (replace && self) FAIL(QString("不能用表格自己的记录替换它：%1").arg(path));
  // In place means that this table's connection can already reach the source: it is the same file,
  // or both take part in the running change. Otherwise the file is attached for the copy.
  const bool in_place = self || (s_->conn->in_change() && source->in_change());
  if (s_->conn->in_change() && !in_place)
    FAIL(QString("修改进行中不能从不在修改里的表格追加：%1（把它加入这次修改）").arg(path));
  const QString from = in_place ? source->table("data") : QString("src.data");
  const bool picks = c.needs_check;
  if (picks) c.binds.clear();
  // The target is named through table(), which gives the right schema name both inside a change
  // and outside.
  const QString sql = append_by_name_sql(s_->conn->table("data"), mine.fields, from, theirs, picks ? kPicked : c.where);
  // The source's own pending changes are part of what it holds.
  if (!in_place && !source->finish(&error)) FAIL(error);
  // Inside a change the removal is part of the change's one commit anyway.
  if (replace && in_place && !remove(Condition())) return false;
  // Rowids above this one are the new records, which saves reading the whole list again
  // afterwards.
  const qint64 last = s_->conn->last_rowid();
  // Counted over the whole copy: a removal and an append that takes nothing change
  // the file as much as an append (the rows of a C++ condition's picks count too).
  const sqlite3_int64 changes_before = sqlite3_total_changes64(s_->conn->db());
  // Handed on as the first statement of the copy's transaction and not run here, so that it is
  // undone with a copy that fails.
  const QString removal = replace && !in_place ? "DELETE FROM " + s_->conn->table("data") : QString();
  const bool ok = in_place ? run_in_place(s_->conn.get(), sql, c, picks ? source.get() : nullptr, condition, &error)
                           : with_attached(s_->conn.get(), source_path, "src", sql, c,
                                           picks ? source.get() : nullptr, condition, &error, removal);
  // A plain append leaves the known rowids as they are. After a removal they are all different,
  // and the position has to be looked up again.
  if (removal.isEmpty()) {
    s_->conn->rowids_appended_after(last);
  } else {
    s_->conn->rowids_changed();
    s_->conn->data_changed();
  }
  if (!ok) {
    // Told after the row counters are up to date, so later reads on this connection do not rest on
    // the state before the copy.
    s_->conn->write_failed(error);
    FAIL(error);
  }
  // A copy from another file committed inside with_attached, where it was noted.
  if (in_place && sqlite3_total_changes64(s_->conn->db()) != changes_before) s_->conn->note_written();
  return written(s_->conn.get(), &error_);
}

bool Table::rename_field(const QString& from, const QString& to) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int i = schema.find(from);
  if (i < 0) FAIL(QString("字段不存在：%1").arg(from));
  // A copy of the name, since loading the schema again below replaces the list it comes from.
  const QString old_name = schema.fields[i].name;
  // A new name that finds the very field being renamed is let through; one that finds another
  // field is refused.
  if (to.isEmpty() || (schema.find(to) >= 0 && schema.find(to) != i))
    FAIL(QString("字段名为空或重复：%1").arg(to));
  QString error;
  if (!s_->conn->begin(&error)) FAIL(error);
  // Prepared statements and the cursor still refer to the old column and would hold the table
  // while it is altered, so they go before the ALTER.
  s_->conn->clear_statement_cache();
  s_->drop_statements();
  if (!s_->conn->exec(
          QString("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(s_->conn->table("data"), quote(old_name), quote(to)),
                      &error))
    WRITE_FAIL(error);
  // The field list and the index list name fields by text and must follow the column; otherwise
  // the next opening would look for a field that is gone.
  for (const QString& sql : {"UPDATE " + s_->conn->table("fields") + " SET name = ?1 WHERE name = ?2",
                             "UPDATE " + s_->conn->table("indexes") + " SET field = ?1 WHERE field = ?2"}) {
    Stmt st(s_->conn->db(), sql, &error);
    if (!st) WRITE_FAIL(error);
    const QByteArray a = to.toUtf8(), b = old_name.toUtf8();
    sqlite3_bind_text(st.get(), 1, a.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, b.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  }
  // An index in use goes on ordering by the same field under its new name.
  if (s_->index_field == old_name) s_->index_field = to;
  if (!s_->conn->load_schema(&error)) WRITE_FAIL(error);
  s_->conn->data_changed();
  s_->conn->note_written();
  return written(s_->conn.get(), &error_);
}

// Gives the table a new field list by building a second data table and putting it in place of the
// first. Fields are matched by name: kept ones are converted, new ones start empty and the others
// are dropped with their values. Everything happens in one transaction.
bool Table::change_fields(const FieldList& fields) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  QStringList seen, columns;
  for (const FieldDef& f : fields) {
    // SQLite column names do not differ by letter case, so "A" and "a" count as a repetition.
    if (f.name.isEmpty() || seen.contains(f.name.toLower())) FAIL(QString("字段名为空或重复：%1").arg(f.name));
    seen << f.name.toLower();
    columns << quote(f.name) + " " + detail::column_type(f.type);
  }
  if (fields.isEmpty()) FAIL("没有字段");
  QString error;
  if (!s_->conn->begin(&error)) FAIL(error);
  s_->conn->clear_statement_cache();
  s_->drop_statements();
  const QString data = s_->conn->table("data");
  // A working name, dropped first in case it is already there, and renamed to "data" once it is
  // filled.
  const QString fresh = s_->conn->table("data_fields_changed");
  QStringList kept, values;
  for (const FieldDef& f : fields) {
    const int i = schema.find(f.name);
    if (i < 0) continue;  // a new field starts empty
    kept << quote(f.name);
    values << detail::convert_sql(data + "." + quote(schema.fields[i].name), schema.fields[i], f);
  }
  // Statements run in this order: the new table must be filled before the old one is dropped, and
  // the old name must be free before the rename.
  QStringList statements = {"DROP TABLE IF EXISTS " + fresh, "CREATE TABLE " + fresh + "(" + columns.join(", ") + ")"};
  // The records keep their rowids, and so their order.
  statements << QString("INSERT INTO %1(rowid%2) SELECT rowid%3 FROM %4 ORDER BY rowid")
                    .arg(fresh, kept.isEmpty() ? QString() : ", " + kept.join(", "),
                         values.isEmpty() ? QString() : ", " + values.join(", "), data);
  // Dropping the table takes its SQLite indexes along, so the list of indexes is emptied with the
  // field list, which is written anew below.
  statements << "DROP TABLE " + data << "ALTER TABLE " + fresh + " RENAME TO data"
             << "DELETE FROM " + s_->conn->table("fields")
             << "DELETE FROM " + s_->conn->table("indexes");
  for (const QString& sql : statements) {
    if (!s_->conn->exec(sql, &error)) WRITE_FAIL(error);
  }
  Stmt st(s_->conn->db(), "INSERT INTO " + s_->conn->table("fields") + " VALUES (?1, ?2, ?3, ?4)", &error);
  if (!st) WRITE_FAIL(error);
  // One statement serves each field; it is reset before the next values are bound, and positions
  // count from 1.
  for (int i = 0; i < fields.size(); ++i) {
    sqlite3_reset(st.get());
    const QByteArray name = fields[i].name.toUtf8();
    const QByteArray type = field_type_name(fields[i].type).toUtf8();
    sqlite3_bind_int(st.get(), 1, i + 1);
    sqlite3_bind_text(st.get(), 2, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 3, type.constData(), -1, SQLITE_TRANSIENT);
    // Widths given for other types are not stored.
    sqlite3_bind_int(st.get(), 4, fields[i].type == FieldType::kText ? fields[i].width : 0);
    if (sqlite3_step(st.get()) != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  }
  s_->index_field.clear();
  // Loading after the new list is written lets the connection check and convert by the new fields
  // from here on.
  if (!s_->conn->load_schema(&error)) WRITE_FAIL(error);
  s_->conn->rowids_changed();
  s_->conn->data_changed();
  s_->conn->note_written();
  return written(s_->conn.get(), &error_);
}

// ---- indexes -----------------------------------------------------------------

bool Table::create_index(const QString& id, const QString& field) {
  REQUIRE_OPEN(false);
  const Schema& schema = s_->conn->schema();
  const int f = schema.find(field);
  if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
  // The name is reduced to its plain form, as use_index() does, so a path with ".enx" and the bare
  // name lead to the same index.
  const QString name = index_id(id);
  if (name.isEmpty()) FAIL("索引名为空");
  QString error;
  if (!s_->conn->begin(&error)) FAIL(error);
  const QString ix = s_->conn->schema_name() + "." + quote("ix_" + name);
  // An index of that name is replaced, so its field can be changed by making it again.
  if (!s_->conn->exec(QString("DROP INDEX IF EXISTS %1; CREATE INDEX %1 ON data(%2)")
                          .arg(ix, quote(schema.fields[f].name)),
                      &error))
    WRITE_FAIL(error);
  // The list in the file links the name to its field; it is what use_index() and has_index() read,
  // not the SQLite index itself.
  Stmt st(s_->conn->db(), "INSERT OR REPLACE INTO " + s_->conn->table("indexes") + " VALUES (?, ?)", &error);
  if (!st) WRITE_FAIL(error);
  const QByteArray a = name.toUtf8(), b = schema.fields[f].name.toUtf8();
  sqlite3_bind_text(st.get(), 1, a.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.get(), 2, b.constData(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.get()) != SQLITE_DONE) WRITE_FAIL(detail::sqlite_error(s_->conn->db()));
  // Kept query plans were chosen without the new index and are asked for again.
  s_->conn->forget_plans();
  return written(s_->conn.get(), &error_);
}

// Makes an SQLite index that speeds up conditions on these fields. It is not entered in the
// table's index list, so it cannot be chosen as an order.
bool Table::ensure_search_index(const QStringList& fields) {
  REQUIRE_OPEN(false);
  if (fields.isEmpty()) FAIL("索引名为空");
  const Schema& schema = s_->conn->schema();
  QStringList columns;
  for (const QString& field : fields) {
    const int f = schema.find(field);
    if (f < 0) FAIL(QString("字段不存在：%1").arg(field));
    columns << quote(schema.fields[f].name);
  }
  // The name is built from the fields in their order: A and B give "sx_A_B". The same list
  // therefore finds its index again, while B and A would make another.
  const QString name = "sx_" + fields.join('_');
  QString error;
  {
    Stmt st(s_->conn->db(),
            "SELECT 1 FROM " + s_->conn->schema_name() + ".sqlite_master WHERE type = 'index' AND name = ?", &error);
    if (!st) FAIL(error);
    const QByteArray a = name.toUtf8();
    sqlite3_bind_text(st.get(), 1, a.constData(), -1, SQLITE_TRANSIENT);
    // An index already there ends the call without a write. The braces finalize the query before a
    // transaction is begun.
    if (sqlite3_step(st.get()) == SQLITE_ROW) return true;
  }
  if (!s_->conn->begin(&error)) FAIL(error);
  if (!s_->conn->exec(QString("CREATE INDEX IF NOT EXISTS %1.%2 ON data(%3)")
                          .arg(s_->conn->schema_name(), quote(name), columns.join(", ")),
                      &error))
    WRITE_FAIL(error);
  s_->conn->forget_plans();
  return true;
}

bool Table::has_index(const QString& id) {
  REQUIRE_OPEN(false);
  QString error;
  Stmt st(s_->conn->db(), "SELECT field FROM " + s_->conn->table("indexes") + " WHERE id = ?", &error);
  if (!st) FAIL(error);
  // Asks by the reduced name, so the spelling of the path or the letter case does not matter.
  const QByteArray a = index_id(id).toUtf8();
  sqlite3_bind_text(st.get(), 1, a.constData(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(st.get()) == SQLITE_ROW;
}

bool Table::use_index(const QString& id) {
  REQUIRE_OPEN(false);
  // The position is settled in the old order first, because only then does `rowid` name the record
  // to be kept in the new one.
  s_->sync();
  const QString name = index_id(id);
  // An empty name goes back to record order. The current record stays; its place is looked up
  // again because of the 0 below.
  if (name.isEmpty()) {
    s_->index.clear();
    s_->index_field.clear();
    s_->pos_gen = 0;
    return true;
  }
  QString error;
  Stmt st(s_->conn->db(), "SELECT field FROM " + s_->conn->table("indexes") + " WHERE id = ?", &error);
  if (!st) FAIL(error);
  const QByteArray a = name.toUtf8();
  sqlite3_bind_text(st.get(), 1, a.constData(), -1, SQLITE_TRANSIENT);
  // An unknown index leaves the order in use as it is, as nothing has been changed yet.
  if (sqlite3_step(st.get()) != SQLITE_ROW) FAIL(QString("索引不存在：%1").arg(id));
  s_->index = name;
  s_->index_field = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  // Both counters go to 0: the order is sorted anew for this field, and the place of the current
  // record in it is found at the next use.
  s_->order_gen = 0;
  s_->pos_gen = 0;
  return true;
}

// Finds a key in the index order from the current record on, the current one included, and moves
// to the first record that has it. A key that lies before the position is not found; go to the
// first record beforehand to search the whole table.
bool Table::seek(const QVariant& key) {
  REQUIRE_OPEN(false);
  if (!s_->indexed()) FAIL("没有当前索引");
  s_->sync();
  // Builds the order if it is stale; `order`, which is searched below, is then in step with `w`.
  const auto& w = s_->walk();
  const int start = s_->where == State::kBof ? 0 : s_->pos;
  if (start >= static_cast<int>(w.size())) {
    s_->go_pos(static_cast<int>(w.size()));
    return false;
  }
  const auto begin = s_->order.begin() + start;
  const auto end = s_->order.end();
  const int f = s_->conn->schema().find(s_->index_field);
  const FieldType type = f >= 0 ? s_->conn->schema().fields[f].type : FieldType::kText;
  std::vector<IndexEntry>::const_iterator it;
  bool found = false;
  if (s_->index_text) {
    // The key must take the same form as the entries built in build_order(): ISO text for a
    // date-time, GBK bytes for the rest.
    const QByteArray k = type == FieldType::kDateTime ? detail::date_iso(detail::variant_date(key)).toUtf8()
                                                      : text::to_gbk(detail::variant_text(key));
    it = std::lower_bound(begin, end, k, [](const IndexEntry& e, const QByteArray& v) { return e.text < v; });
    // lower_bound gives the first entry not below the key, which may be a greater one, so equality
    // is checked.
    found = it != end && it->text == k;
  } else {
    const double k =
        type == FieldType::kLogical ? (detail::variant_logical(key) ? 1 : 0) : detail::variant_number(key);
    // The search starts one tolerance below the key, so an entry that came out slightly smaller
    // than the number meant is not stepped over; the test below then bounds the other side.
    it = std::lower_bound(begin, end, k - kTolerance,
                          [](const IndexEntry& e, double v) { return e.number < v; });
    found = it != end && std::fabs(it->number - k) <= kTolerance;
  }
  if (!found) {
    // Without a match the position goes to the end, as with find().
    s_->go_pos(static_cast<int>(w.size()));
    return false;
  }
  // Counted from the beginning of the order and not from the start of the search, since go_pos()
  // takes a place in the whole order.
  s_->go_pos(static_cast<int>(it - s_->order.begin()));
  return true;
}

}  // namespace platform::db

// These macros end here: a unity build compiles the next files of the library in the same unit.
#undef FAIL
#undef WRITE_FAIL
#undef REQUIRE_OPEN
#undef READ_BY_NAME
#undef READ_BY_POSITION
