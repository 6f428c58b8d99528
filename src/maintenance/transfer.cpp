/*
 * Packs the data folders into one archive under a chosen directory, and replaces the running data
 * from such an archive. Both directions derive the archive's place through typed_directory and
 * archive_directory and pass the same transfer_members(), so an import looks where an export wrote
 * and for the same content. Every result, refusals included, goes back as an Outcome for the
 * caller to show.
 */
#include "maintenance/transfer.h"

#include <QDir>
#include <QFileInfo>

#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "maintenance/cleanup.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"

namespace maintenance {

Outcome export_data_set(const QString& typed, const Progress& progress) {
  const QString directory = typed_directory(typed);
  if (directory.isEmpty()) return refused(QStringLiteral("尚未选择目录文件路径"));
  // The sentinel every installation's first run writes last.
  if (!platform::files::exists(QStringLiteral("vmd\\vmd.edb"))) {
    return refused(QStringLiteral("数据不完整，不能导出"), Notice::kError);
  }
  const QString folder = archive_directory(directory);
  // Asked before make_folder, so a refused export creates no folder.
  const QString refusal = archive_directory_refusal(folder, transfer_folders(), QStringLiteral("导出"));
  if (!refusal.isEmpty()) return refused(refusal);
  QString error;
  if (!platform::files::make_folder(folder)) {
    // Either step can fail into the shared message below: here the reason is last_error, while
    // pack_data_set fills error itself.
    error = platform::files::last_error();
  } else if (pack_data_set(QDir(folder).filePath(kTransferArchive), transfer_members(), &error, progress)) {
    return done(QStringLiteral("数据导出到%1成功").arg(directory));
  }
  return failed(QStringLiteral("数据导出到%1失败").arg(directory), error, Notice::kInformation);
}

QString import_refusal(const QString& typed) {
  const QString directory = typed_directory(typed);
  if (directory.isEmpty()) return QStringLiteral("尚未选择文件路径");
  if (!QFileInfo(QDir(archive_directory(directory)).filePath(kTransferArchive)).isFile()) return QStringLiteral("所选择的目录不正确，请更换");
  return QString();
}

Outcome import_data_set(const QString& typed, const Progress& progress) {
  const QString directory = typed_directory(typed);
  // Checked again although the window asks first, because the archive can disappear while the
  // question is open.
  const QString refusal = import_refusal(directory);
  if (!refusal.isEmpty()) return refused(refusal);
  // The settings stay behind, so their fixed warehouses of sales and purchases
  // must name warehouses of the list the import brings: staged with the data and
  // put in place in the same step.
  const StageAlso fixed_warehouses = [](const QString& staging, QStringList* placed, QString* error) {
    const QString name = QString::fromUtf8(core::general_settings::kFileName);
    const QString settings_file = QDir(platform::files::program_dir()).filePath(name);
    if (!QFileInfo(settings_file).isFile()) return true;
    // The warehouse table is read from the staging folder, so the entries are worked out against
    // the incoming list and not the running one.
    const QList<core::SettingsEntry> entries =
        fixed_warehouse_entries(settings_file, QDir(staging).filePath(QStringLiteral("spk/cksz.edb")),
                                platform::settings::table_password(), std::nullopt);
    // With no settings file or nothing to change, the step succeeds and adds nothing to placed.
    if (entries.isEmpty()) return true;
    const QString staged = QDir(staging).filePath(name);
    // The entries are written into a staged copy, which leaves the running settings file untouched
    // at this point. The name joins placed only after both the copy and the write succeed.
    if (!platform::files::copy_file(settings_file, staged) ||
        !core::settings_ini_write(staged, platform::settings::settings_password(), entries)) {
      *error = platform::files::last_error();
      return false;
    }
    *placed << name;
    return true;
  };
  QString error;
  if (!replace_from_archive(QDir(archive_directory(directory)).filePath(kTransferArchive), transfer_members(), &error,
                            progress, fixed_warehouses)) {
    return failed(QStringLiteral("导入失败"), error, Notice::kInformation);
  }
  return done(QStringLiteral("导入成功"));
}

}  // namespace maintenance
