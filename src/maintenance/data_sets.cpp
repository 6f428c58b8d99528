#include "maintenance/data_sets.h"

#include <QDir>
#include <QFileInfo>

#include "platform/archive/zip_archive.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/folder_replacement.h"
#include "platform/files/program_dir.h"

namespace maintenance {
namespace {

QStringList as_folders(const QStringList& names) {
  QStringList out;
  for (const QString& name : names) out << name + QLatin1Char('/');
  return out;
}

QString canonical_or_clean(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool inside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

const QStringList& backup_folders() {
  static const QStringList folders = {"gzk", "rsk", "hsk", "tck", "spk", "jgk", "khk", "gyk", "xsk", "cgk", "cwk"};
  return folders;
}

const QStringList& transfer_folders() {
  static const QStringList folders = {"vmd", "rsk", "gzk", "hsk", "tck", "spk", "jgk", "khk", "gyk", "xsk", "cgk", "cwk"};
  return folders;
}

QStringList backup_members() {
  return as_folders(backup_folders()) << QStringLiteral("vmd.ini") << QStringLiteral("vmd/");
}

QStringList transfer_members() { return as_folders(transfer_folders()); }

QString archive_directory_refusal(const QString& directory, const QStringList& folders, const QString& what) {
  const QString target = canonical_or_clean(directory);
  const QString home = canonical_or_clean(platform::files::program_dir());
  if (target == home) {
    return QStringLiteral("不能将%1数据放到安装目录，只能放到其他路径或安装目录的其他文件夹中").arg(what);
  }
  for (const QString& folder : folders) {
    if (inside(target, canonical_or_clean(QDir(home).filePath(folder)))) {
      return QStringLiteral("不能将%1数据放到要%1的文件夹“%2”中，请选择其他路径").arg(what, folder);
    }
  }
  return QString();
}

bool pack_data_set(const QString& archive, const QStringList& members, QString* error, const Progress& progress) {
  // Every change is on disk and no file is held while it is read.
  platform::db::close_all_tables();
  platform::archive::PackOptions options;
  options.progress = progress;
  if (platform::archive::pack_zip(archive, platform::files::program_dir(), members, options)) return true;
  *error = platform::archive::last_error();
  return false;
}

bool copy_missing_files(const QString& from, const QString& to) {
  const QDir source(from);
  for (const QFileInfo& item :
       source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (item.fileName().startsWith(QLatin1Char('.')) || item.isSymLink()) continue;
    const QString target = QDir(to).filePath(item.fileName());
    if (item.isDir()) {
      if (!platform::files::make_folder(target) || !copy_missing_files(item.filePath(), target)) return false;
    } else if (!QFileInfo::exists(target) && !platform::files::copy_file(item.filePath(), target)) {
      return false;
    }
  }
  return true;
}

bool replace_from_archive(const QString& archive, const QStringList& members, QString* error, const Progress& progress) {
  platform::db::close_all_tables();
  const QString home = platform::files::program_dir();
  platform::files::FolderReplacement replacement(home);
  if (!replacement.begin()) return (*error = replacement.error(), false);
  if (!platform::archive::extract_zip(archive, replacement.scratch())) {
    *error = platform::archive::last_error();
    return false;
  }
  if (progress) progress();
  QStringList placed;
  for (const QString& listed : members) {
    const bool folder = listed.endsWith(QLatin1Char('/'));
    const QString name = folder ? listed.chopped(1) : listed;
    const QString unpacked = QDir(replacement.scratch()).filePath(name);
    const QFileInfo info(unpacked);
    if (!info.exists() || info.isDir() != folder) continue;
    const QString staged = QDir(replacement.staging()).filePath(name);
    if (!platform::files::move_file(unpacked, staged)) return (*error = platform::files::last_error(), false);
    const QString current = QDir(home).filePath(name);
    if (folder && QFileInfo(current).isDir() && !copy_missing_files(current, staged)) {
      *error = platform::files::last_error();
      return false;
    }
    placed << name;
    if (progress) progress();
  }
  if (placed.isEmpty()) {
    *error = QStringLiteral("压缩文件 %1 中没有本系统的数据").arg(archive);
    return false;
  }
  if (!replacement.commit(placed)) return (*error = replacement.error(), false);
  return true;
}

}  // namespace maintenance
