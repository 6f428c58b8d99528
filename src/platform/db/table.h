#pragma once

// Table files: one record table per file, opened by path.
//
//   using namespace platform::db;
//   Table t;
//   if (!t.open("spk\\spkc.edb", password)) { show(t.error()); return; }
//   t.first();
//   while (!t.eof()) {
//     QString name = t.text("商品名称");
//     double q = t.number("合计数量");
//     if (q < 0) t.set("合计数量", 0);
//     t.next();
//   }
//   t.append({"A001", "衬衫", 12.5});               // values in field order, the rest empty
//   double total = t.sum("金额", eq("单据编号", no));  // current record stays where it is
//   t.first();
//   if (t.find(eq("商品编号", code))) t.set_values({{"单价", 10.0}, {"备注", "调价"}});
//   t.replace(eq("类别", "上衣"), "金额", [](const Record& r) { return r.number("单价") * r.number("数量");
//   }); t.close();
//
// Record numbers and field positions count from 1. Record order is append order;
// after a delete the numbers close up. Every operation returns success (or its
// value, empty/0 on failure) and leaves the reason in error(); none throws, and a
// closed or missing file only makes operations fail.
//
// Tables belong to one thread at a time: the main thread, or the start's worker
// while the main thread waits for it (it touches no table until it joined it).
//
// All Table objects of one file share one connection, so a change is seen at once
// by every reader. Every write outside an AtomicChange (atomic_change.h) is
// committed and on disk before it returns, and a failed commit is that write's
// failure, leaving nothing of it; the writes inside a change are committed
// together by the change, which reports its own failure.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/condition.h"
#include "platform/db/field.h"
#include "platform/db/record.h"

namespace platform::db {

namespace detail {
class Connection;
}

struct SortKey {
  QString field;
  bool descending = false;
};

// Records a copy takes after its own (Table::build_copy): the matching records of
// another table file, fields matched by name and converted as append_from
// converts them.
struct AddedRecords {
  QString path;
  QString password;
  Condition condition;
};

// How a copy takes its place.
enum class Placing {
  // Synced, renamed into place, the folder synced: the path holds the old file or
  // the whole copy at any stop, a power cut included.
  kDurable,
  // Renamed into place without a sync: the path holds the old file or the whole
  // copy whenever the program stops, but a power cut may leave a file cut off.
  // Only for a window's work tables, which every build makes anew before anything
  // reads them and which no later run reads.
  kWorkTable,
};

class Table;

// Several copies made together (each what Table::build_copy makes, in the order
// added): one connection reads every source, each attached once, and fills every
// new file in one transaction; only then does each take its place as `placing`
// says. Eight work tables out of one voucher table read its pages once, where
// eight copies would each attach it, begin, commit and read them again. An
// AddedRecords naming the path of an earlier copy of the batch reads that copy,
// as it would if the copies were made one after the other (its condition must
// then be all SQL: no `where` part).
//
//   CopyBatch batch(Placing::kWorkTable);
//   if (!batch.add(pz, "lsk/lsbyzz.edb", month, fields) ||
//       !batch.add(pz, "lsk/lszzlj.edb", to_month, fields, {{"lsk/lssnzz.edb", pw, {}}}) || !batch.run())
//     show(batch.error());
class CopyBatch {
 public:
  explicit CopyBatch(Placing placing = Placing::kDurable);
  ~CopyBatch();
  CopyBatch(const CopyBatch&) = delete;
  CopyBatch& operator=(const CopyBatch&) = delete;

  // Queues a copy of `source`'s matching records into `path`, as Table::build_copy
  // takes them. False (error()) for a copy that cannot be made: a field or table
  // that is not there, a path another copy of the batch writes, a source inside an
  // atomic change; the batch then makes nothing.
  [[nodiscard]] bool add(Table& source, const QString& path, const Condition& condition,
                         const QList<std::pair<QString, QString>>& fields, const QList<AddedRecords>& added = {});
  // Makes every queued copy. True: each path holds its whole copy. False (error()):
  // each path holds what it held before, unless a rename into place failed part
  // way (the copies placed by then stay), and no ".new" file is left. The sources
  // must stay open until it returns.
  [[nodiscard]] bool run();
  QString error() const { return error_; }

 private:
  friend class Table;
  struct State;
  std::unique_ptr<State> s_;
  QString error_;
};

using ValueFn = std::function<QVariant(const Record&)>;
using NumberFn = std::function<double(const Record&)>;

// Creates a table file from a field list, replacing any file at `path` (open Tables
// of that file are released first). The password protects the table's opening.
// The file is written beside, synced and renamed into place: `path` holds the old
// file or the whole new one at any stop.
[[nodiscard]] bool create_table(const QString& path, const FieldList& fields, const QString& password);
// Creates the table file when it is missing, or empty: no table file is ever
// empty, and an empty one is what an older version left when it was stopped while
// making the file. A table file already there is left as it is.
[[nodiscard]] bool make_table_if_missing(const QString& path, const FieldList& fields, const QString& password);
// Creates an empty table file with the fields of the table file `source`.
[[nodiscard]] bool create_table_like(const QString& path, const QString& source, const QString& password);
// The fields of a table file, without opening a Table (empty on failure).
FieldList table_fields(const QString& path, const QString& password, bool* ok = nullptr);
// Checks a text a window is about to write: the refusal naming `caption` when the
// field of the table file cannot hold it whole (too_long_message) or, for an
// integer field, when the text is no whole number in the field's range
// (whole_number_message; an empty text is the empty number), else empty (also when
// the table cannot be read: the write itself then fails and says why).
QString text_refusal(const QString& path, const QString& password, const QString& field, const QString& text,
                     const QString& caption);
// Lets the text fields of a table file hold what the same fields of `wanted` hold
// (same position and name): a narrower text takes the wider width, a text the
// memo form. Stored texts all fit the wider field, so only the recorded layout
// changes and no record is copied. Other differences are left alone. False, with
// last_error(), when the file could not be read or changed.
[[nodiscard]] bool widen_text_fields(const QString& path, const QString& password, const FieldList& wanted);

// Releases every table file but those of an open AtomicChange; Table objects stay
// valid and reopen their file by path on next use, keeping their current record.
void close_all_tables();

// The text of the last failure of any table operation in this thread.
QString last_error();

class Table {
 public:
  Table();
  // Opens at once; check is_open() / error().
  explicit Table(const QString& path, const QString& password = QString());
  ~Table();
  Table(Table&& other) noexcept;
  Table& operator=(Table&& other) noexcept;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Opens a table file (path as the system writes it, see files::resolve_path). A
  // wrong password fails. Without a password the table opens locked and every
  // record operation fails until set_password() gives the right one. Index names
  // ("dwbh", "khk\\dwbh.enx") are identifiers of indexes kept inside the file; a
  // missing one does not stop the open. Opening puts the current record at 1.
  bool open(const QString& path, const QString& password = QString(), const QStringList& indexes = {});
  // Shared use is safe, so exclusive use is an ordinary open.
  bool open_exclusive(const QString& path, const QString& password = QString());
  [[nodiscard]] bool set_password(const QString& password);
  // Commits the file's pending changes (see commit()) and closes the table.
  bool close();
  // Commits the file's pending changes: false (error()) when that failed, and
  // then they are rolled back. Inside an AtomicChange the file takes part in,
  // nothing happens: the change commits.
  [[nodiscard]] bool commit();
  bool is_open() const;
  // Changes whenever the file's records may have changed: a value kept with
  // something computed from the records says whether it still holds. Empty when
  // the table cannot be opened.
  QString data_stamp();
  // What figures computed from the file's records now are kept under: the file as
  // the table layer knows it and its change count (change_counts.h), which moves
  // with every committed change of the file. Nothing while the file has writes not
  // yet committed (inside an open atomic change), since a rollback would take them
  // back without moving the count, nor when the table cannot be opened.
  std::optional<std::pair<QString, quint64>> change_stamp();
  QString path() const { return path_; }
  QString error() const { return error_; }

  // Navigation. eof() is true past the last record (and on an empty table), bof()
  // before the first. go() takes a 1-based record number.
  bool first();
  bool last();
  bool next();
  bool prev();
  bool go(int record_number);
  bool eof();
  bool bof();
  int recno();  // 1-based; count() + 1 at the end
  int count();
  // The current record's identity, which stays while the record exists whatever
  // is appended or deleted around it; 0 at either end. Unlike recno() it never
  // needs the position of every record, so a lookup in a large table stays cheap.
  qint64 bookmark();
  // Makes the record of `bookmark` current; false when it is gone.
  bool go_bookmark(qint64 bookmark);

  int field_count();
  QString field_name(int position);  // 1-based
  bool has_field(const QString& name);
  FieldList fields();

  // Fields of the current record; see Record for the conversions. Reading at the
  // end of the table gives empty values.
  QVariant value(const QString& field);
  QVariant value(int position);
  QString text(const QString& field);
  QString text(int position);
  double number(const QString& field);
  double number(int position);
  bool logical(const QString& field);
  bool logical(int position);
  QDateTime date(const QString& field);
  QDateTime date(int position);
  QByteArray bytes(const QString& field);
  QByteArray bytes(int position);

  // Writes converted to the field's type: a text in a number field gives its
  // leading number (0 when none), an empty value the field's empty value
  // (date-time 1899-12-30). A text longer than its field is never cut: the write
  // (and every other write of set, rewrite, append and replace) fails and changes
  // nothing, error() naming the field and its width.
  [[nodiscard]] bool set(const QString& field, const QVariant& value);
  [[nodiscard]] bool set(int position, const QVariant& value);
  [[nodiscard]] bool set_values(const QList<std::pair<QString, QVariant>>& values);
  // Rewrites the current record with values in field order; fields after the last
  // value, and invalid QVariants, keep their stored value.
  [[nodiscard]] bool rewrite(const QVariantList& values);
  // Appends a record with values in field order (missing ones empty) and makes it
  // current.
  [[nodiscard]] bool append(const QVariantList& values = {});
  [[nodiscard]] bool append_blank() { return append({}); }
  // Deletes the current record; the record after it becomes current.
  [[nodiscard]] bool remove();

  // Per-condition operations. find() looks from the current record on (in the
  // current index's order when one is in use) and makes the first match current;
  // when none matches the table is at its end.
  bool find(const Condition& condition);
  int count(const Condition& condition);
  double sum(const QString& field, const Condition& condition = {});
  double sum(const NumberFn& expression, const Condition& condition = {});
  // The sums of the number fields `fields` over the matching records, in the
  // order given, from one read as sum() makes them (each 0 when none matches):
  // several figures of the same records cost one pass, not one each. Empty on
  // failure (error()).
  std::vector<double> sums(const QStringList& fields, const Condition& condition = {});
  // The same taken apart by `parts`: for each part in turn the sums of `fields`
  // over the matching records that also meet it, all from one read, as sums()
  // makes each (the months before one and the month itself out of one walk).
  std::vector<double> sums(const QStringList& fields, const Condition& condition, const QList<Condition>& parts);
  // The sums of the number fields `fields` over the matching records for each
  // distinct value of the number field `group_field`, ascending by that value, from
  // one grouped read: each row that value followed by its sums in the order given
  // (none when no record matches). A record whose group field holds nothing (which
  // no comparison picks) is left out. Empty with *ok false on failure (error()).
  std::vector<std::vector<double>> sums_by(const QString& group_field, const QStringList& fields,
                                           const Condition& condition, bool* ok);
  // Hands every matching record, in record order, to `fn` (false stops) with one
  // statement; the current record stays where it is. Record is valid only inside
  // the call; `fn` may use this table.
  bool for_each(const Condition& condition, const std::function<bool(const Record&)>& fn);
  double max(const QString& field, const Condition& condition = {});
  double min(const QString& field, const Condition& condition = {});
  [[nodiscard]] bool replace(const Condition& condition, const QString& field, const QVariant& value);
  [[nodiscard]] bool replace(const Condition& condition, const QString& field, const ValueFn& value);
  // The text field of the matching records that begins with `old_head` gets
  // `new_head` in its place, the rest kept (a class renamed or moved carries every
  // path under it), in one statement that reads no other field. A result too long
  // for the field refuses the whole replace. Not for a number field.
  [[nodiscard]] bool replace_head(const Condition& condition, const QString& field, const QString& old_head,
                                  const QString& new_head);
  [[nodiscard]] bool remove(const Condition& condition);
  // Turns the number field of the matching records into its negative, in one
  // statement; a value within 1e-7 of zero stays as stored (never -0).
  [[nodiscard]] bool negate(const QString& field, const Condition& condition = {});
  [[nodiscard]] bool zap();  // removes every record
  bool pack() { return ok_if_open(); }

  // Copies the matching records into a new table file (replacing it), with all
  // fields or the listed ones in the listed order (keeping their definitions),
  // sorted by up to two keys (empty: record order). The copy has this table's
  // password.
  [[nodiscard]] bool copy_to(const QString& path, const Condition& condition = {}, const QStringList& fields = {},
               const QList<SortKey>& order = {});
  // copy_to in record order, each field given as (its name here, its name in the
  // copy), followed by the records of `added` in turn. All of it is written into
  // the new file before it takes its place as `placing` says: the copy costs the
  // syncs of one new file (none for a work table) where a copy, a renamed field
  // and appends would each commit on their own.
  [[nodiscard]] bool build_copy(const QString& path, const Condition& condition,
                                const QList<std::pair<QString, QString>>& fields, const QList<AddedRecords>& added,
                                Placing placing = Placing::kDurable);
  // Appends the matching records of another table file, fields matched by name.
  // Values are converted as a change of layout: a text wider than its new field
  // is cut at the last whole character.
  [[nodiscard]] bool append_from(const QString& path, const QString& password, const Condition& condition = {});
  // Replaces every record with the matching records of another table file (not
  // this one), as append_from does, in one commit: a work copy refilled costs one
  // write to disk, and a failure leaves the records as they were.
  [[nodiscard]] bool replace_from(const QString& path, const QString& password, const Condition& condition = {});
  // One record per distinct value of `group_field` (byte-exact), `sum_fields`
  // summed over the group, other fields from the group's first record; with all
  // fields or the listed ones in the listed order. The groups follow the sort keys
  // (texts in GBK order), then their first appearance.
  [[nodiscard]] bool group_copy_to(const QString& path, const QString& group_field, const QStringList& sum_fields,
                                   const Condition& condition = {}, const QStringList& fields = {},
                                   const QList<SortKey>& order = {});
  // The same with one record per distinct combination of the group fields.
  [[nodiscard]] bool group_copy_to(const QString& path, const QStringList& group_fields, const QStringList& sum_fields,
                                   const Condition& condition = {}, const QStringList& fields = {},
                                   const QList<SortKey>& order = {});
  // The grouped sums of group_copy_to handed to `fn` instead of written to a file:
  // one row per distinct combination of `group_fields` (byte-exact) over the
  // matching records followed by those of `added` (each table in record order), in
  // order of each group's first record. A row holds `fields`, each given as its name
  // here and its name in the row (empty: the same), as build_copy takes them; an
  // added table's fields are matched by the row's names, one it lacks is empty
  // (this table added again is read with the same fields).
  // `group_fields` and `sum_fields` name fields of the row; the sums are taken by
  // SQL, every other field comes from the group's first record. Conditions of SQL
  // alone. An added table is read as it is on disk (the same file as this one
  // included); nothing is written. Record is valid only inside the call, and `fn`
  // must not write to the tables read.
  [[nodiscard]] bool for_each_group(const Condition& condition, const QList<std::pair<QString, QString>>& fields,
                                    const QStringList& group_fields, const QStringList& sum_fields,
                                    const QList<AddedRecords>& added, const std::function<bool(const Record&)>& fn);
  // The same with the matching records of this table that also meet `leading`
  // (of SQL alone) ahead of its others in that order: two parts of one table read
  // in one walk where an added copy of the table would walk it twice.
  [[nodiscard]] bool for_each_group(const Condition& condition, const Condition& leading,
                                    const QList<std::pair<QString, QString>>& fields, const QStringList& group_fields,
                                    const QStringList& sum_fields, const QList<AddedRecords>& added,
                                    const std::function<bool(const Record&)>& fn);
  [[nodiscard]] bool rename_field(const QString& from, const QString& to);
  // Gives the table the field list `fields`: a field of the same name keeps its
  // values (converted as append_from converts), a new one starts empty, one left
  // out goes; the records keep their order. One transaction (inside an atomic
  // change, part of it); the table's indexes are dropped.
  [[nodiscard]] bool change_fields(const FieldList& fields);

  // Indexes live inside the table file under an identifier (a bare name; a path or
  // ".enx" ending is reduced to its base name). With an index in use, first/next/
  // prev/last/find walk in key order (texts in GBK order); record numbers stay
  // append positions.
  [[nodiscard]] bool create_index(const QString& id, const QString& field);
  bool use_index(const QString& id);  // empty id: back to record order
  bool has_index(const QString& id);
  bool reindex() { return ok_if_open(); }
  // Makes current the first record from the current one on, in index order, whose
  // key equals `key`; false (at the end) when there is none.
  bool seek(const QVariant& key);
  // An index of SQL alone over `fields` in that order, made when the file lacks
  // it: conditions and max/min on its leading fields read it instead of every
  // record. Record order and use_index are untouched; a copy of the file or a
  // change of its fields may leave it behind, so callers ask for it where they
  // rely on it.
  [[nodiscard]] bool ensure_search_index(const QStringList& fields);

 private:
  struct State;
  bool ok_if_open();
  bool reconnect();
  bool copy_in(const QString& path, const QString& password, const Condition& condition, bool replace);
  // Runs a prepared write of records (bound, inside the write's transaction) and
  // ends the write as every one-statement write does.
  bool run_write(sqlite3_stmt* statement);
  // Queues copy_to/build_copy's copy into `batch`; false with *error.
  bool queue_copy(CopyBatch* batch, const QString& path, const Condition& condition,
                  const QList<std::pair<QString, QString>>& fields, const QList<SortKey>& order,
                  const QList<AddedRecords>& added, QString* error);
  bool run_alone(CopyBatch* batch);
  friend class CopyBatch;
  std::unique_ptr<State> s_;
  QString path_;
  QString error_;
};

}  // namespace platform::db
