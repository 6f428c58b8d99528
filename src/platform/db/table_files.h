#pragma once

#include <QString>

// File-level operations on table files. Every other part of the program goes
// through these (directly or through platform::files) for table files, because a
// table may be open with uncommitted changes in the shared connection pool: each
// operation commits the file's pending changes, and an operation that replaces or
// removes the file first releases its connection (open Table objects reopen it
// lazily on next use).
//
// Memo and index companions (X.edt, X.enx) live inside X.edb: operations on such a
// path succeed without doing anything while X.edb exists. The journal X.edb-journal
// (present while changes are pending, or after a crash until the next open) is never
// copied, moved or deleted on its own: such operations commit X.edb and succeed, so
// a folder copy that meets it stays correct.
//
// A file taking part in an open AtomicChange is never copied, moved, deleted or
// released: those operations fail (its changes are not yet committed).
namespace platform::db {

[[nodiscard]] bool table_file_copy(const QString& from, const QString& to);
[[nodiscard]] bool table_file_move(const QString& from, const QString& to);
[[nodiscard]] bool table_file_delete(const QString& path);
bool table_file_exists(const QString& path);
// Copies the bytes of the table file `real_from` as one committed state into the
// plain file `real_to` (real paths; replaced, not synced): a read transaction on
// the file is held over the copy, so no commit, of this program or of another,
// lands in the middle of it, and a journal a stop left is rolled back first. A
// file that is no table file is copied as it is. False (last_error()) when the
// file could not be read or the copy not written.
[[nodiscard]] bool copy_committed_table(const QString& real_from, const QString& real_to);
// Commits pending changes of the file and closes its pooled connection.
void release_table_file(const QString& path);
// Commits pending changes of the file, leaving it open; false (last_error()) when
// that failed, and then they are rolled back.
[[nodiscard]] bool commit_table_file(const QString& path);
// Releases every open table file inside a folder (before copying or removing it).
void release_table_folder(const QString& folder);
// For the program's start, before any table of the folder is opened (and while no
// other copy of the program runs on it): rolls back each change a stop left
// half-done in the folder's table files, and removes what such a stop left beside
// them: a super-journal of an atomic change that no member names any more, a table
// file or copy not yet renamed into place, the temporary of a whole-file write.
// Given `following`, adds the files of the folder waiting on a change
// (replace_with_change), for finish_files_following_changes once every folder is
// recovered.
void recover_table_folder(const QString& folder, QStringList* following = nullptr);
// True for paths ending in .edb, .edt, .enx or .edb-journal (ASCII case ignored).
bool is_table_file_path(const QString& path);
// True for the name of what a change of a table leaves beside it while it runs
// (ASCII case ignored): a journal, a super-journal, a table file or copy not yet
// renamed into place (".edb.new", ".edb.part" and the journal of one). None of
// them is data of its own: a folder's archive leaves them out.
bool is_table_work_file(const QString& name);

}  // namespace platform::db
