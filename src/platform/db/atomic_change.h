#pragma once

// One change of the record database over several table files: everything written
// to the files taking part is committed at once, or nothing of it stays, even when
// the program is killed or the power fails half-way.
//
//   AtomicChange change({"spk\\spkc.edb", "spk\\tcb.edb"});
//   Table goods("spk\\spkc.edb", password), rates("spk\\tcb.edb", password);
//   if (!change.ok()) return fail(change.error());
//   if (!goods.append({code, name}) || !rates.append({code, rate}))
//     return fail(goods.error() + rates.error());  // leaving without commit rolls back
//   if (!change.commit()) return fail(change.error());
//   return true;  // only now is the save done
//
// The files are named when the change opens (or with add() before its first write):
// SQLite cannot take in a file once the change has started writing. Every Table of
// a file taking part, opened before or inside the change, reads and writes through
// the change's one SQLite connection (the files attached to it, committed with a
// super-journal), so reads inside the change see its writes. At most kMaxFiles
// files take part.
//
// While a change is open:
// - writes to a table file not taking part are refused (name it in the change);
// - creating, copying, moving or deleting a file taking part is refused; create
//   new table files (a year's document files) before the change opens;
// - a failed write rolls the whole change back at once: later writes are refused
//   and commit() fails with the reason.
// A change opened while another is open joins it: its files are added to the outer
// change (before its first write), its commit() leaves the commit to the outer one,
// and its abort (or leaving it without commit) rolls back the whole outer change.
//
// A save that relies on what its window loaded tells the change so
// (expect_unchanged, change_counts.h): when a file the window read had a change
// committed since, the change is refused with the window's message and nothing of
// it is written.
//
// For one thread at a time, as Table.

#include <QString>
#include <QStringList>

namespace platform::db {

class LoadedCounts;

class AtomicChange {
 public:
  static constexpr int kMaxFiles = 10;

  explicit AtomicChange(const QStringList& paths = {});
  // Without commit(): every file is rolled back.
  ~AtomicChange();
  AtomicChange(const AtomicChange&) = delete;
  AtomicChange& operator=(const AtomicChange&) = delete;

  // Takes in one more table file (path as the system writes it); refused once the
  // change has written, for an eleventh file, and for a file that cannot be opened
  // for writing. A refused file fails the change.
  bool add(const QString& path);
  // False once anything of the change failed; error() says what.
  bool ok() const;
  QString error() const;
  // Fails the change with `message` (nothing of it stays) when a file of `loaded`
  // had a change committed since its count was taken: now, and again when the
  // change commits. False when it failed so.
  bool expect_unchanged(const LoadedCounts& loaded, const QString& message);
  // Makes all of the change durable at once. False: nothing of it stays.
  [[nodiscard]] bool commit();
  // Rolls every file back.
  void abort();

  // True while a change is open.
  static bool open();

 private:
  bool outer_ = false;
  bool done_ = false;
  QString error_;
};

// A whole file that is no table (a settings text) replaced together with the open
// change. Its new bytes wait beside it (".<name>.follows"), written durable before
// the change commits, with a token the change leaves in `witness` (a table file
// taking part whose records the change writes; the token goes in its meta table,
// in the change); once the change commits they take the file's place. A stop
// between the commit and that write is finished by the next start
// (finish_files_following_changes): the bytes go in place when the witness holds
// the token, whatever later changes wrote to its records meanwhile, and are
// dropped when it does not (the change rolled back). Refused (false, `error`; the
// change is failed) outside a change, for a witness not taking part, and for a
// file already waiting; the commit is refused when the change wrote no record of
// the witness.
[[nodiscard]] bool replace_with_change(const QString& path, const QByteArray& bytes, const QString& witness,
                                       QString* error);
// Why a file replaced with the last change committed still waits (its place could
// not be written after the commit: the next start puts it there), or empty.
QString file_left_waiting();
// True for the name of a file waiting on a change (".<name>.follows").
bool is_following_file(const QString& name);
// For the start, once every table folder is recovered: each waiting file (real
// paths) put in place or dropped as its change committed or not. One whose witness
// cannot be read (a folder on a disk not attached, or left empty as a mount point)
// waits for a later start.
void finish_files_following_changes(const QStringList& waiting);
// The same for the files waiting in `folder` (a real path), at any time no table
// of the folder is open: each put in place or dropped as above. Returns the
// target files (real paths) whose bytes still wait.
QStringList finish_files_following_changes_in(const QString& folder);

}  // namespace platform::db
