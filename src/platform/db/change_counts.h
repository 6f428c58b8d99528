#pragma once

// Change counts: how a window tells that what it loaded is still what is stored.
//
// One program owns a program folder, so the table layer sees every change of its
// table files and counts them per file: a commit that changed a record or a field
// (a write of its own, an AtomicChange it took part in, a copy into it), a file put
// in place by a copy or a rebuild, a file moved or deleted. A file found different
// from when the program last had it closed (a folder restored from a backup, a copy
// behind the table layer) counts as changed too. A commit that changed nothing, and
// closing and opening a file again (close_all_tables), leave the count alone.
//
// A window takes the counts of the files it reads when it loads them, and its save
// refuses when one moved since:
//
//   loaded_ = LoadedCounts({subjects_path, details_path});  // before reading them
//   ...
//   AtomicChange change({subjects_path, details_path});
//   change.expect_unchanged(loaded_, kSubjectsChangedMessage);  // refused: nothing written
//   ...
//   if (!change.commit()) return fail(change.error());
//   loaded_.take_again();  // the window now holds what it wrote
//
// A save of one table alone checks `loaded_.refusal(message)` right before it writes.
// Counts start at 0 when the program starts; they say nothing across runs.
//
// A count moves with every change of its file, also with changes of records the
// window never relied on (a customer added to the detail subjects while a voucher
// of other subjects is open). A window that relies on some records of a file names
// them (rely_on_rows): the records a condition picks, each under the keys it gives
// (a subject, a subject and its detail, a structure), over the fields that matter.
// When the file's count moved, those records are read again, and only a difference
// among them (a record added, removed or changed; among the keys a save names with
// narrow_to) counts as moved:
//
//   loaded_ = LoadedCounts({details_path});
//   loaded_.rely_on_rows(details_path, password, {}, [](const Record& r) {
//     return QStringList{r.text("总账科目")};
//   });
//   ...  // the save relies on the subjects its lines name
//   LoadedCounts relied = loaded_;
//   relied.narrow_to(details_path, subjects_of_lines);
//   change.expect_unchanged(relied, kSubjectsChangedMessage);
//
// For one thread at a time, as Table.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/db/condition.h"
#include "platform/db/record.h"

namespace platform::db {

// The keys a record counts under (no function: every record under one key).
using RowKey = std::function<QStringList(const Record&)>;

// The file's count of committed changes in this run (path as the system writes it).
quint64 change_count(const QString& path);

// The data set as a whole. A change that puts another data set in place of the
// program directory's (a restore, an import, an initialisation or its undo) writes
// a fresh stamp with it, as a member of its one FolderReplacement: whatever program
// made it, the stamp and the data set it came with stand or go together. A record
// key taken from one data set names nothing in another (the new set's records
// under those keys are other records), so a window that keeps one notes
// data_sets_placed() with it and uses it only while the number is the same.
inline constexpr char kDataSetStampFile[] = "sjjbj.dat";
// Writes a fresh stamp into `staging` (the replacement's folder of new members)
// and lists it among `members`; false with files::last_error() on a failure.
[[nodiscard]] bool stamp_data_set(const QString& staging, QStringList* members);
// How many data sets were found put in place this run: the number moves each time
// the program directory's stamp is read and differs from the one read before
// (a stamp gone or come counts too). Counts start when the program starts.
quint64 data_sets_placed();

class LoadedCounts {
 public:
  LoadedCounts() = default;
  LoadedCounts(std::initializer_list<QString> paths);
  explicit LoadedCounts(const QStringList& paths);

  // Takes the file's count now: what the window reads next is what it holds.
  // A file already held takes its count again.
  void take(const QString& path);
  void take(const QStringList& paths);
  // Every held file takes its count again (after the window's own save, or after
  // it read everything again), with the records it relies on as they are now (as
  // take does for a file already held).
  void take_again();
  void clear() { counts_.clear(); }
  bool empty() const { return counts_.isEmpty(); }
  bool holds(const QString& path) const;

  // The window relies only on the records `rows` picks in `path` (taken first when
  // not held), as they are now, each under the keys `key` gives, over `fields`
  // (every field when empty). With `shown`, the records as that file holds them
  // instead: a copy of `path` the window shows them from (the count of `path`
  // stays as it was taken). When the records cannot be read the whole file counts.
  // Taking the file again (take, take_again) reads its records again.
  void rely_on_rows(const QString& path, const QString& password, const Condition& rows = {},
                    const RowKey& key = {}, const QStringList& fields = {}, const QString& shown = QString());
  // As rely_on_rows over every record under one key, over `fields`, with the
  // records' order counting too: a table that holds a tree as rows in order, where
  // a class moved among its siblings is a change but the same rows written again
  // in the same order (under new record keys, with what the window never shows
  // numbered afresh) are not.
  // With `shown`, each field as the window shows it (a fresh reader for every read
  // of the file, given the records in file order): a damaged depth the window
  // shows put right is the same row once another window stored it put right.
  using TextBefore = std::function<QString(const Record& record, const QString& field)>;
  void rely_on_rows_in_order(const QString& path, const QString& password, const QStringList& fields,
                             const std::function<TextBefore()>& shown = {});
  // Of the records relied on in `path`, only those under these keys count (until
  // the file is taken again).
  void narrow_to(const QString& path, const QStringList& keys);

  // A rename the window heard and follows (what it shows names the record by its
  // new name now): the records relied on in `path` under each of `keys` are
  // compared with the records now under `renamed_key(key)`, each field read back
  // as it stood before the rename (`as_before`: a record's text of a field). When
  // they are all as they were, the file is taken again (its count and records of
  // now) and true is returned; else it stays held as it was, and moved() tells the
  // difference (a change beside the rename, say a fund type turned). A file whose
  // count did not move is left as it is (true).
  bool follow_rename(const QString& path, const QStringList& keys,
                     const std::function<QString(const QString&)>& renamed_key, const TextBefore& as_before);

  // The first held file (as it was given) whose count moved since it was taken,
  // with a difference among the records relied on when they were named; empty
  // when none did. A file whose count moved with its relied-on records as they
  // were takes the count of now.
  QString moved() const;
  bool unchanged() const { return moved().isEmpty(); }
  // `message` when a held file moved (as moved() tells), else empty.
  QString refusal(const QString& message) const { return unchanged() ? QString() : message; }

 private:
  // The records relied on: the digest of each key's records.
  struct Rows {
    QString password;
    Condition condition;
    RowKey key;
    QStringList fields;
    QHash<QString, QByteArray> digests;
    bool narrowed = false;
    QStringList keys;  // with narrowed
    bool ordered = false;  // a key's digest over its records in file order
    std::function<TextBefore()> shown;  // the reader of the fields as shown, if any
  };
  struct Held {
    QString path;       // as given
    QString canonical;  // the pool's key
    quint64 count = 0;
    std::optional<Rows> rows;
  };
  // The counts of files whose relied-on records stayed are taken again by moved().
  mutable QList<Held> counts_;
  // `text_of` reads a field's text (the record's own when none).
  static bool read_rows(const QString& path, Rows* rows, const TextBefore& text_of = {});
  // Whether the records relied on in `h` are as they were read.
  static bool rows_unchanged(const Held& h);
  void rely_on(const QString& path, Rows rows, const QString& shown);
};

}  // namespace platform::db
