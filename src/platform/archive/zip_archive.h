#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

// ZIP archives. What an archive holds comes from outside (a download, a backup
// brought from elsewhere): extraction checks every entry and writes nothing
// outside its target folder.
namespace platform::archive {

// The relative path ("a/b.txt") an entry name stands for, or nullopt when the name
// is not one extraction may follow: empty, absolute ("/x", "C:x"), with a
// backslash, a ".." part, an empty part or a control character. "." parts are
// dropped. A name ending in "/" is a folder; its path comes without the "/".
std::optional<QString> safe_entry_path(const QString& name);

// The name of an entry as stored: UTF-8 when the entry says so (flag 0x800) or
// when the bytes are valid UTF-8, else GBK, as Chinese archivers write it.
QString decode_entry_name(const QByteArray& raw, bool utf8_flag);

struct ExtractOptions {
  // All entries together may not unpack to more than this.
  qint64 max_total_bytes = qint64(4) << 30;
  // Nor to more than the free space of the folder's disk less this.
  qint64 keep_free_bytes = 0;
  // Each file is made durable (fsync) before the next one is written.
  bool sync = true;
  // When set and it turns true, extraction stops as a failure.
  const std::atomic<bool>* cancel = nullptr;
};

// Unpacks every entry of the archive into `folder` (made when missing), entry
// paths relative to it, replacing files. Refused, as a failure naming the entry:
// a name safe_entry_path() refuses, a link or other special file, an encrypted
// entry, an entry whose data do not match its size or checksum, a path that
// would pass through a link or a file, and more than max_total_bytes or the
// free space less keep_free_bytes: by the sizes the entries declare before
// anything is written, and by the bytes unpacked while it goes on (an entry
// that unpacks to more than it declares is refused at once). The
// executable bit of an entry is kept; files get the mode the program gives new
// files. On failure what was unpacked so far stays in `folder`: unpack into a
// folder of its own and move the files on only after success.
[[nodiscard]] bool extract_zip(const QString& archive, const QString& folder, const ExtractOptions& options = {});

struct PackOptions {
  // Called now and then while packing (a window shows its progress, pending
  // window events are handled).
  std::function<void()> progress;
};

// Packs `members` (names of files and of folders, a folder's written with a
// trailing "/", directly in `root`) into `archive`, entry paths relative to `root`
// ("spk/spkc.edb", "vmd.ini"), names UTF-8 and flagged so. Folders go in whole with
// every sub-folder (names beginning with "." and links are left out, as a folder
// copy leaves them); a member folder that does not exist goes in as an empty
// folder, a member file that does not exist fails. A table file goes in as one
// committed state (platform::db::copy_committed_table into a copy beside the
// archive, which is packed; no progress call while it is copied), its journal
// not at all: a save made while the archive is packed lands wholly before or
// wholly after that table's copy.
// What a change of a table leaves beside it while it runs (a journal, a
// super-journal, a copy not yet in place) stays out, and a file removed by
// another writer while its folder is packed is passed over.
// The archive is written under a temporary name beside it, made durable, read
// through once with every checksum checked, and only then renamed over `archive`:
// a failure (a full disk, an unreadable file) leaves an earlier archive of that
// name as it was. What an earlier pack into `archive` stopped by a kill left
// beside it is removed first (remove_pack_leftovers).
[[nodiscard]] bool pack_zip(const QString& archive, const QString& root, const QStringList& members,
                            const PackOptions& options = {});

// Removes the temporaries a pack_zip() into `archive` stopped by a kill left in
// the archive's folder (named after the archive; also those of earlier versions,
// ".pack-" and six characters): plain files of this user only. True when one went.
bool remove_pack_leftovers(const QString& archive);

// Reads every entry of the archive through and checks its size and checksum, and
// that extract_zip() would take its name; writes nothing.
[[nodiscard]] bool verify_zip(const QString& archive);

// The text of the last failure (this thread).
QString last_error();

}  // namespace platform::archive
