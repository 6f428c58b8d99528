#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// Files and folders as the system names them: every path goes through
// resolve_path(), and table files go through the record database's own file
// operations so that pending changes are committed and open handles released
// before the file is copied, moved, replaced or removed.
namespace platform::files {

// True when a file or folder exists at the path.
bool exists(const QString& path);
bool is_folder(const QString& path);

// Copies a file, replacing the target. A missing source is a failure.
[[nodiscard]] bool copy_file(const QString& from, const QString& to);
// Moves or renames a file or folder, replacing a target file.
[[nodiscard]] bool move_file(const QString& from, const QString& to);
[[nodiscard]] bool delete_file(const QString& path);
// Makes `to` a symbolic link to what the link `link` leads to, its target text as
// it stands (a relative link stays relative), never reading through it; an entry
// at `to` is a failure.
[[nodiscard]] bool copy_link(const QString& link, const QString& to);

// Makes the folder and its missing parents; an existing folder is fine.
[[nodiscard]] bool make_folder(const QString& path);
// Removes the folder with everything in it. A missing folder is fine.
[[nodiscard]] bool remove_folder(const QString& path);

// Names (not paths) of the files directly in `folder` that match `pattern` with
// the meaning the system's file search gives it: "*.*" every file, "*.edb" the
// table files, "*.?" files with no extension or a one-character extension.
// Letters match without regard to ASCII case. Sorted by name.
QStringList list_files(const QString& folder, const QString& pattern = QStringLiteral("*.*"));
// Names of the sub-folders of `folder`, leaving out names that begin with ".".
QStringList list_folders(const QString& folder);
// The pattern test list_files() applies to one name.
bool matches_pattern(const QString& name, const QString& pattern);

bool read_file(const QString& path, QByteArray* bytes);
// Writes the whole file or nothing: the bytes go to a temporary file in the same
// folder, which is checked written, synced to the disk and then renamed over the
// file, and the folder is synced. On a failure at any step (a full disk shows as
// a failed write or sync) the temporary is removed, a file of that name keeps its
// old bytes and false comes back with last_error(). Only a failure to sync the
// folder after the rename leaves the new bytes in place, reported all the same,
// since a power cut may still undo them. A file replaced keeps its mode; a new
// one gets new_file_mode(). A link is followed: the file it leads to is written.
[[nodiscard]] bool write_file(const QString& path, const QByteArray& bytes);
// The same for a real path, taken as it is (no resolve_path: the letters of a
// new name keep their case).
[[nodiscard]] bool write_real_file(const QString& real_path, const QByteArray& bytes);

// True for the name of a temporary a whole-file write (write_file, copy_file)
// makes beside its file: one a stop in the middle of the write leaves behind and
// the next start removes.
bool is_write_leftover(const QString& name);
// Removes such leftovers directly in `real_folder`; true when one went. Given
// `folders`, the same listing fills it with what list_folders() gives for that folder.
bool remove_write_leftovers(const QString& real_folder, QStringList* folders = nullptr);

// The steps of a whole-file write, in order.
enum class WriteStep { kCreate, kWrite, kSyncFile, kClose, kRename, kSyncFolder };
// For tests: asked before each step of every whole-file write of this process;
// 0 lets the step run, an errno makes the step fail with it, as a full or failing
// disk would. An empty function (the default) lets every step run.
using WriteFault = std::function<int(WriteStep step)>;
void set_write_fault(WriteFault fault);

// What the program's thread runs now and then during long file work so that
// windows stay responsive. The window layer sets its pump, which keeps every
// window from being freed while it runs (a window closed meanwhile goes after the
// slot that started the work has returned); without one, events are handled plainly.
void set_event_pump(void (*pump)());

// Copies every file and, recursively, every sub-folder whose name does not begin
// with "." from `from` into `to`, creating folders and replacing files. Pending
// window events are handled now and then (through the pump above) so windows stay
// responsive. False when
// any file or folder could not be copied (the rest is still copied). Folders that
// are symbolic links are left out.
[[nodiscard]] bool copy_folder_tree(const QString& from, const QString& to);

// Makes what was written to the file durable (fsync). A name made, renamed or
// removed in a folder is durable only once the folder is synced too.
bool sync_file(const QString& real_path);
bool sync_folder(const QString& real_folder);

// The text of the last failure of any function above (this thread).
QString last_error();

// A text file opened for appending lines: UTF-8, each line ended by CR LF. The
// file is created when missing.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  bool open(const QString& path);
  [[nodiscard]] bool append_line(const QString& line);
  void close();
  bool is_open() const { return file_.isOpen(); }
  QString last_error() const { return error_; }

 private:
  QFile file_;
  QString error_;
};

}  // namespace platform::files
