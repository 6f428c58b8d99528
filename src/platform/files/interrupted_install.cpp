#include "platform/files/interrupted_install.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <tuple>

#include "platform/archive/zip_archive.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"

namespace platform::files {

InstallRollback finish_interrupted_install() {
  InstallRollback result;
  const QString list = resolve_path(kUpdateMoveList);
  if (!QFileInfo::exists(list)) return result;
  // The mover holds the lock through its whole move: a list while it is held is
  // a move under way, not one a stop left.
  const process::InstanceClaimScope claim(QString::fromUtf8(kUpdateLock));
  if (claim.claim() != process::InstanceClaim::kClaimed) {
    result.done = false;
    result.busy = claim.claim() == process::InstanceClaim::kRunning;
    return result;
  }
  QByteArray text;
  if (!QFileInfo::exists(list)) return result;
  if (!read_file(list, &text)) {
    result.done = false;
    return result;
  }
  const QString staging = resolve_path(kUpdateStagingFolder);
  const QString backups = resolve_path(kUpdateBackupFolder);
  // Each file back to the old installation, the last moved first. A stop in the
  // middle of this is finished the same way next time: a backup moved back is
  // gone from updata/backup, a new file removed stays removed.
  const QList<QByteArray> lines = text.split('\n');
  bool ok = true;
  QSet<QString> folders;
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    if (line->size() < 3 || line->at(1) != ' ' || (line->at(0) != 'R' && line->at(0) != 'N')) continue;
    const QString relative = QString::fromUtf8(line->mid(2));
    // Only paths the move itself wrote: nothing above the program directory.
    const std::optional<QString> safe = archive::safe_entry_path(relative);
    if (!safe || *safe != relative) {
      ok = false;
      continue;
    }
    const QString target = resolve_path(relative);
    if (line->at(0) == 'R') {
      // The backup is the old file whether or not the new one had replaced it.
      const QString backup = backups + QLatin1Char('/') + relative;
      if (QFileInfo::exists(backup)) {
        if (std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData()) != 0) {
          ok = false;
        } else {
          result.turned_back.push_back(relative);
        }
      }
    } else if (!QFileInfo::exists(staging + QLatin1Char('/') + relative) && QFileInfo::exists(target)) {
      // Moved in (no longer staged): the new file goes.
      if (std::remove(QFile::encodeName(target).constData()) != 0) {
        ok = false;
      } else {
        result.turned_back.push_back(relative);
      }
    }
    folders.insert(QFileInfo(target).absolutePath());
  }
  for (const QString& folder : folders) sync_folder(folder);
  // The list goes last, once every name it turned back is durable.
  if (ok && QFileInfo::exists(list) && !QFile::remove(list)) ok = false;
  if (ok) sync_folder(QFileInfo(list).absolutePath());
  result.done = ok;
  return result;
}

void remove_update_leftovers() {
  if (!finish_interrupted_install().done) return;
  // The packages, and what a stop left of writing them ("gx.zip.XXXXXX").
  const QString home = resolve_path(".");
  for (const char* file : kUpdatePackageFiles) {
    const QString name = QString::fromUtf8(file);
    for (const QString& found : list_files(home, name + QStringLiteral("*"))) {
      if (found.compare(name, Qt::CaseInsensitive) == 0 || found.startsWith(name + QLatin1Char('.'), Qt::CaseInsensitive)) {
        std::ignore = delete_file(home + QLatin1Char('/') + found);
      }
    }
  }
  for (const char* folder : {kUpdateStagingFolder, kUpdateBackupFolder}) std::ignore = remove_folder(resolve_path(folder));
}

}  // namespace platform::files
