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
// For the main thread only, as Table.

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace platform::db {

// The file's count of committed changes in this run (path as the system writes it).
quint64 change_count(const QString& path);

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
  // it read everything again).
  void take_again();
  void clear() { counts_.clear(); }
  bool empty() const { return counts_.isEmpty(); }
  bool holds(const QString& path) const;

  // The first held file (as it was given) whose count moved since it was taken;
  // empty when none did.
  QString moved() const;
  bool unchanged() const { return moved().isEmpty(); }
  // `message` when a held file's count moved, else empty.
  QString refusal(const QString& message) const { return unchanged() ? QString() : message; }

 private:
  struct Held {
    QString path;       // as given
    QString canonical;  // the pool's key
    quint64 count = 0;
  };
  QList<Held> counts_;
};

}  // namespace platform::db
