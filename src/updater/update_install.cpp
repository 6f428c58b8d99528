#include "updater/update_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/archive/zip_archive.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/interrupted_install.h"
#include "platform/files/program_dir.h"
#include "platform/net/http.h"
#include "platform/process/process.h"
#include "platform/text/numbers.h"

namespace updater {
namespace {

using platform::files::resolve_path;

using platform::files::kUpdateBackupFolder;
using platform::files::kUpdateMoveList;
using platform::files::kUpdateStagingFolder;
// How long the main program has to end when asked.
constexpr int kEndMainProgramMs = 6000;

void say(UpdateControl& control, const char* status) {
  if (control.on_status) control.on_status(QString::fromUtf8(status));
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString errno_text() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Whether the file lies in the folder (directly, links resolved on both sides).
bool lies_in_folder(const QString& file, const QString& folder) {
  const QString real = QFileInfo(folder).canonicalFilePath();
  return !real.isEmpty() && QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() == real;
}

bool sync_folder_of(const QString& path) { return platform::files::sync_folder(QFileInfo(path).absolutePath()); }

// The shop's own records in the program directory: the data folders (tables, saved
// grids, backups, the operators) and the settings files beside the programs. An
// update brings programs and the pristine data of ys; a file of the shop's that it
// would replace is the shop's work lost, so such a package is refused whole.
bool is_shop_record(const QString& target) {
  static const QStringList kDataFolders = {"bak", "cgk", "cwk", "dzk", "ftk", "gyk", "gzk", "hsk",
                                           "jgk", "khk", "rsk", "spk", "tck", "vmd", "xsk"};
  const QString relative = QDir(platform::files::program_dir()).relativeFilePath(target);
  const qsizetype slash = relative.indexOf(QLatin1Char('/'));
  if (slash < 0) return relative.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
  return kDataFolders.contains(relative.left(slash), Qt::CaseInsensitive);
}

// One file of the staging folder on its way into the program directory.
struct Move {
  QString relative;
  QString staged;
  QString target;
  QString backup;  // empty when the target is new
};

// The list of a move into place (platform/files/interrupted_install.h). It is
// written, durable, before the first file moves and removed once every file is
// in place and durable: while it is there, the installation may be part old,
// part new, and only the list and the backups can turn it back.
QString move_list_path() { return resolve_path(kUpdateMoveList); }

QByteArray move_list(const std::vector<Move>& moves) {
  QByteArray text;
  for (const Move& move : moves) text += (move.backup.isEmpty() ? "N " : "R ") + move.relative.toUtf8() + '\n';
  return text;
}

bool remove_move_list() {
  const QString list = move_list_path();
  if (QFileInfo::exists(list) && !QFile::remove(list)) return false;
  sync_folder_of(list);
  return true;
}

// Links (or, where links are not possible, copies) the file to `backup`: the
// target is never missing while it is replaced.
bool keep_backup(const QString& target, const QString& backup) {
  if (!QDir().mkpath(QFileInfo(backup).absolutePath())) return false;
  std::remove(native(backup).constData());
  if (::link(native(target).constData(), native(backup).constData()) != 0 &&
      !platform::files::copy_file(target, backup)) {
    return false;
  }
  // The backup's name is durable before the file it keeps is replaced.
  return sync_folder_of(backup);
}

}  // namespace

bool move_staging_into_place(QString* error) {
  // Held through the move and its turning back: a program that starts meanwhile
  // must not take the list for one a stop left.
  const platform::process::InstanceClaimScope claim(QString::fromUtf8(platform::files::kUpdateLock));
  if (claim.claim() != platform::process::InstanceClaim::kClaimed) {
    *error = claim.claim() == platform::process::InstanceClaim::kRunning
                 ? QStringLiteral("另一个程序正在处理上次中断的更新，请稍后再试。")
                 : platform::process::last_error();
    return false;
  }
  const QString staging = resolve_path(kUpdateStagingFolder);
  const QString backups = resolve_path(kUpdateBackupFolder);
  std::vector<Move> moves;
  QDirIterator it(staging, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString staged = it.next();
    const QString relative = QDir(staging).relativeFilePath(staged);
    Move move{relative, staged, resolve_path(relative), QString()};
    const QFileInfo target(move.target);
    if (target.exists() && !target.isFile()) {
      *error = QStringLiteral("无法更新 %1：已有同名的文件夹").arg(move.target);
      return false;
    }
    if (target.exists() && is_shop_record(move.target)) {
      *error = QStringLiteral("更新包中的 %1 会替换本店的数据文件 %2，更新没有进行。").arg(relative, move.target);
      return false;
    }
    // The update's own folder holds the list and the backups that turn a stopped
    // move back: a package file there could take their place halfway.
    if (QDir(platform::files::program_dir()).relativeFilePath(move.target).startsWith(QLatin1String("updata/"),
                                                                                        Qt::CaseInsensitive)) {
      *error = QStringLiteral("更新包中的 %1 位于更新程序自己的文件夹 updata 中，更新没有进行。").arg(relative);
      return false;
    }
    for (QFileInfo parent(target.absolutePath()); parent.absoluteFilePath().size() > 1;
         parent = QFileInfo(parent.absolutePath())) {
      if (parent.exists() && !parent.isDir()) {
        *error = QStringLiteral("无法更新 %1：%2 不是文件夹").arg(move.target, parent.absoluteFilePath());
        return false;
      }
      if (parent.exists()) break;
    }
    if (target.exists()) move.backup = backups + QLatin1Char('/') + relative;
    moves.push_back(move);
  }
  // The staged files themselves were made durable as they were unpacked.
  if (!platform::files::write_file(move_list_path(), move_list(moves))) {
    *error = QStringLiteral("无法写入 %1：%2").arg(move_list_path(), platform::files::last_error());
    return false;
  }
  for (Move& move : moves) {
    const QString folder = QFileInfo(move.target).absolutePath();
    if (!QDir().mkpath(folder)) {
      *error = QStringLiteral("无法建立文件夹 %1").arg(folder);
    } else if (!move.backup.isEmpty() && !keep_backup(move.target, move.backup)) {
      *error = QStringLiteral("无法备份 %1").arg(move.target);
    } else if (std::rename(native(move.staged).constData(), native(move.target).constData()) != 0) {
      *error = QStringLiteral("无法替换 %1：%2").arg(move.target, errno_text());
    } else {
      continue;
    }
    if (!platform::files::finish_interrupted_install().done) *error += QStringLiteral("\n部分文件未能恢复，请检查文件夹 %1").arg(backups);
    return false;
  }
  // The new names are durable before the update says it is done.
  QSet<QString> folders;
  for (const Move& move : moves) folders.insert(QFileInfo(move.target).absolutePath());
  for (const QString& folder : folders) platform::files::sync_folder(folder);
  if (!remove_move_list()) {
    *error = QStringLiteral("无法删除 %1").arg(move_list_path());
    return false;
  }
  return true;
}

namespace {

// Downloads `url` into the program directory's `file`. The file is written whole
// or not at all.
bool download(const QString& url, const char* file, UpdateControl& control, QString* error) {
  platform::net::GetOptions options;
  options.cancel = &control.stop;
  QByteArray body;
  if (!platform::net::get(url, &body, options)) {
    *error = QStringLiteral("下载 %1 失败。\n%2").arg(QString::fromUtf8(file), platform::net::last_error());
    return false;
  }
  QMutexLocker lock(&control.files);
  if (control.stop) return false;
  if (!platform::files::write_file(resolve_path(file), body)) {
    *error = QStringLiteral("保存 %1 失败。\n%2").arg(QString::fromUtf8(file), platform::files::last_error());
    return false;
  }
  return true;
}

bool unpack(const char* file, UpdateControl& control, QString* error) {
  QMutexLocker lock(&control.files);
  if (control.stop) return false;
  platform::archive::ExtractOptions options;
  options.cancel = &control.stop;
  if (!platform::archive::extract_zip(resolve_path(file), resolve_path(kUpdateStagingFolder), options)) {
    *error = QStringLiteral("解压 %1 失败。\n%2").arg(QString::fromUtf8(file), platform::archive::last_error());
    return false;
  }
  return true;
}

}  // namespace

bool read_newest_version(const QString& table_path, const QString& software, QString* newest, QString* error) {
  newest->clear();
  platform::db::Table table;
  const QString name_field = QString::fromUtf8(kNameField);
  const QString version_field = QString::fromUtf8(kVersionField);
  if (!table.open(table_path, QString::fromUtf8(kVersionTablePassword)) || !table.has_field(name_field) ||
      !table.has_field(version_field)) {
    *error = table.error().isEmpty() ? QStringLiteral("版本表的字段不全") : table.error();
    table.close();
    platform::db::release_table_file(table_path);
    return false;
  }
  for (bool more = table.first(); more && !table.eof(); more = table.next()) {
    if (table.text(name_field) == software) {
      *newest = table.text(version_field).trimmed();
      break;
    }
  }
  table.close();
  platform::db::release_table_file(table_path);
  return true;
}

VersionCheck check_version(const UpdateSettings& settings, UpdateControl& control) {
  VersionCheck result;
  say(control, kStatusConnecting);
  const std::optional<QString> server = server_of(settings.package_address);
  if (!server) {
    result.error = QStringLiteral("更新地址无效：%1").arg(settings.package_address);
    return result;
  }
  const QString table_path = resolve_path(kVersionTableFile);
  if (!QFileInfo(QFileInfo(table_path).absolutePath()).isDir()) {
    result.error = QStringLiteral("文件夹 updata 不存在");
    return result;
  }
  platform::net::GetOptions options;
  options.cancel = &control.stop;
  QByteArray body;
  if (!platform::net::get(*server + QString::fromUtf8(kVersionTablePath), &body, options)) {
    result.error = platform::net::last_error();
    return result;
  }
  {
    QMutexLocker lock(&control.files);
    if (control.stop) return result;
    if (!platform::files::write_file(table_path, body)) {
      result.error = platform::files::last_error();
      return result;
    }
  }
  QString newest;
  if (!read_newest_version(table_path, settings.name, &newest, &result.error)) return result;
  say(control, kStatusSearching);
  result.newest = platform::text::to_number(newest);
  result.outcome = is_newer(result.newest, platform::text::to_number(settings.current_version))
                       ? VersionCheck::Outcome::kNewer
                       : VersionCheck::Outcome::kUpToDate;
  return result;
}

bool end_main_program(QString* error) {
  const QString lock = QString::fromUtf8(platform::process::kMainProgramLock);
  const QString failed = QStringLiteral("无法关闭正在运行的程序，更新没有进行。\n");
  // A main program of an earlier version holds the lock without saying its id.
  // (One that is claiming the lock right now writes its id at once, so the look
  // is repeated first.)
  if (platform::process::single_instance_holder(lock) == -1) {
    QThread::msleep(500);
    if (platform::process::single_instance_holder(lock) == -1) {
      // Only a program of this installation is ended: another installation's
      // program of the same name (another shop, a training copy) is not this
      // update's to end.
      const QString home = platform::files::program_dir();
      const qint64 holder = platform::process::lock_table_holder(lock);
      if (holder > 0) {
        const QString executable = platform::process::process_executable(holder);
        if (executable.isEmpty() || !lies_in_folder(executable, home)) {
          *error = failed + QStringLiteral("程序锁由不属于本安装目录的程序持有：进程 %1（%2）。")
                                .arg(holder)
                                .arg(executable.isEmpty() ? QStringLiteral("程序文件未知") : executable);
          return false;
        }
        platform::process::terminate_processes(QFileInfo(executable).fileName(), home);
      } else {
        platform::process::terminate_processes(QString::fromUtf8(kMainProgram), home);
      }
      if (platform::process::single_instance_holder(lock) == -1) {
        *error = failed + QStringLiteral("程序锁由一个无法确定的程序持有，本安装目录 %1 中没有运行的主程序。").arg(home);
        return false;
      }
    }
  }
  if (platform::process::end_single_instance_holder(lock, kEndMainProgramMs)) return true;
  *error = failed + platform::process::last_error();
  return false;
}

InstallOutcome install_packages(const UpdateSettings& settings, UpdateControl& control, QString* error) {
  error->clear();
  auto failed = [&] {
    QMutexLocker lock(&control.files);
    remove_update_leftovers();
    return control.stop ? InstallOutcome::kStopped : InstallOutcome::kFailed;
  };
  {
    // A run that was stopped may have left its downloads and folders.
    QMutexLocker lock(&control.files);
    if (control.stop) return InstallOutcome::kStopped;
    remove_update_leftovers();
  }
  const std::optional<QString> server = server_of(settings.package_address);
  if (!server) {
    *error = QStringLiteral("更新地址无效：%1").arg(settings.package_address);
    return failed();
  }
  say(control, kStatusDownloading);
  if (!download(settings.package_address.trimmed(), kFirstPackageFile, control, error) ||
      !download(*server + QString::fromUtf8(kSecondPackagePath), kSecondPackageFile, control, error)) {
    return failed();
  }
  if (control.on_bar2) control.on_bar2(80);
  say(control, kStatusUpdating);
  if (!unpack(kFirstPackageFile, control, error) || !unpack(kSecondPackageFile, control, error)) return failed();
  {
    QMutexLocker lock(&control.files);
    if (control.stop) {
      lock.unlock();
      return failed();
    }
    if (!move_staging_into_place(error)) {
      lock.unlock();
      return failed();
    }
    remove_update_leftovers();
  }
  return InstallOutcome::kInstalled;
}

void remove_update_leftovers() { platform::files::remove_update_leftovers(); }

bool remove_version_table() {
  const QString path = resolve_path(kVersionTableFile);
  return !platform::files::exists(path) || platform::files::delete_file(path);
}

}  // namespace updater
