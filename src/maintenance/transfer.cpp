#include "maintenance/transfer.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files/files.h"

namespace maintenance {

Outcome export_data_set(const QString& directory, const Progress& progress) {
  if (directory.isEmpty()) return refused(QStringLiteral("尚未选择目录文件路径"));
  // The sentinel every installation's first run writes last.
  if (!platform::files::exists(QStringLiteral("vmd\\vmd.edb"))) {
    return refused(QStringLiteral("数据不完整，不能导出"), Notice::kError);
  }
  const QString folder = archive_directory(directory);
  const QString refusal = archive_directory_refusal(folder, transfer_folders(), QStringLiteral("导出"));
  if (!refusal.isEmpty()) return refused(refusal);
  QString error;
  if (!platform::files::make_folder(folder)) {
    error = platform::files::last_error();
  } else if (pack_data_set(QDir(folder).filePath(kTransferArchive), transfer_members(), &error, progress)) {
    return done(QStringLiteral("数据导出到%1成功").arg(directory));
  }
  return failed(QStringLiteral("数据导出到%1失败").arg(directory), error, Notice::kInformation);
}

QString import_refusal(const QString& directory) {
  if (directory.isEmpty()) return QStringLiteral("尚未选择文件路径");
  if (!QFileInfo(QDir(archive_directory(directory)).filePath(kTransferArchive)).isFile()) return QStringLiteral("所选择的目录不正确，请更换");
  return QString();
}

Outcome import_data_set(const QString& directory, const Progress& progress) {
  const QString refusal = import_refusal(directory);
  if (!refusal.isEmpty()) return refused(refusal);
  QString error;
  if (!replace_from_archive(QDir(archive_directory(directory)).filePath(kTransferArchive), transfer_members(), &error, progress)) {
    return failed(QStringLiteral("导入失败"), error, Notice::kInformation);
  }
  return done(QStringLiteral("导入成功"));
}

}  // namespace maintenance
