#include "maintenance/backup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <utility>

#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/section_edits.h"
#include "platform/text/dates.h"

namespace maintenance {
namespace {

namespace keys = core::general_settings;

QString read_key(const BackupFiles& files, const keys::Key& key) {
  return core::settings_ini_read(files.settings_file, files.settings_password, key);
}

// The keys in one save of the settings file: all of them stored, or none.
bool write_keys(const BackupFiles& files, const QList<std::pair<const keys::Key*, QString>>& values) {
  QList<core::SettingsEntry> entries;
  for (const auto& [key, value] : values)
    entries.append({QString::fromUtf8(key->section), QString::fromUtf8(key->key), value});
  return core::settings_ini_write(files.settings_file, files.settings_password, entries);
}

// 路径 and 备份方式, as the window shows and saves them.
platform::settings::KeyValues backup_values(const BackupSettings& s) {
  return {{QString::fromUtf8(keys::kBackupFolder.key), s.directory},
          {QString::fromUtf8(keys::kBackupAutomatic.key), s.mode}};
}

// The two keys' section of the encrypted settings file, written in one save.
platform::settings::SectionStore settings_store(const BackupFiles& files) {
  platform::settings::SectionStore store;
  // Every key a save stores is in the file or not as the window shows it.
  store.lacks = [](const QString&) { return false; };
  store.write = [files](const platform::settings::KeyValues& values, QString*) {
    QList<core::SettingsEntry> entries;
    for (const auto& [key, value] : values) entries.append({QString::fromUtf8(keys::kBackupFolder.section), key, value});
    return core::settings_ini_write(files.settings_file, files.settings_password, entries);
  };
  return store;
}

const QString kWhat = QStringLiteral("备份");

// Every folder a backup reads.
QStringList backup_sources() { return QStringList(backup_folders()) << QStringLiteral("vmd"); }

// A backup that made no archive changes no setting: the restore reads the
// directory of the last archive made, which stays where it was.
Outcome backup_failed(const QString& reason) { return failed(QStringLiteral("备份失败"), reason); }

}  // namespace

BackupSettings read_backup_settings(const BackupFiles& files) {
  return {read_key(files, keys::kBackupFolder), read_key(files, keys::kBackupAutomatic),
          read_key(files, keys::kBackupDate)};
}

Outcome save_backup_settings(const BackupFiles& files, bool shown_mode, const QString& typed,
                             const QString& mode, const BackupSettings* loaded) {
  const QString directory = typed_directory(typed);
  if (!shown_mode) return refused(QStringLiteral("请选择备份方式"));
  if (directory.isEmpty()) return refused(QStringLiteral("请选择备份路径"));
  if (mode.isEmpty()) return refused(QStringLiteral("请选择一种备份方式"));
  // Only a directory typed or chosen here is judged: one left as the window showed
  // it stored (an older version stored the program directory itself) passes as
  // stored, so the mode can be changed beside it; the backup judges it when it packs.
  if (!loaded || typed != loaded->directory) {
    const QString refusal = archive_directory_refusal(archive_directory(directory), backup_sources(), kWhat);
    if (!refusal.isEmpty()) return refused(refusal);
    if (!core::settings_value_storable(directory)) return refused(QStringLiteral("备份路径不能含有“=”或换行"));
  }
  if (!loaded) {
    if (!write_keys(files, {{&keys::kBackupFolder, directory}, {&keys::kBackupAutomatic, mode}})) {
      return refused(QStringLiteral("保存失败"), Notice::kError);
    }
    return done(QStringLiteral("设置保存成功"));
  }
  const platform::settings::SectionSave saved = platform::settings::save_section_edits(
      settings_store(files), backup_values(*loaded), backup_values(*loaded),
      backup_values({directory, mode, QString()}), [&] { return backup_values(read_backup_settings(files)); },
      platform::settings::LeftKeys::kStoreShown, kBackupSettingsChangedMessage);
  if (saved.refused) return refused(saved.message, Notice::kWarning);
  if (!saved.ok) return refused(QStringLiteral("保存失败"), Notice::kError);
  return done(QStringLiteral("设置保存成功"));
}

Outcome make_backup(const BackupFiles& files, const QString& typed, const Progress& progress) {
  const QString directory = typed_directory(typed);
  if (directory.isEmpty() || !QFileInfo::exists(files.settings_file)) {
    return refused(QStringLiteral("没有发现备份路径，请选择路径"));
  }
  const QString folder = archive_directory(directory);
  const QString refusal = archive_directory_refusal(folder, backup_sources(), kWhat);
  if (!refusal.isEmpty()) return refused(refusal);
  // A directory the settings file could not hold is refused before anything is
  // written: the restore reads it from there.
  if (!core::settings_value_storable(directory)) return refused(QStringLiteral("备份路径不能含有“=”或换行"));
  if (!platform::files::make_folder(folder)) return backup_failed(platform::files::last_error());
  QString error;
  if (!pack_data_set(QDir(folder).filePath(kBackupArchive), backup_members(), &error, progress)) {
    return backup_failed(error);
  }
  // The directory and the date of the archive just made, in one save of the
  // settings file: a cut leaves both of the earlier backup or both of this one.
  // Written after packing: the settings file inside the archive holds the backup
  // before it.
  const QString today = platform::text::date_text(QDateTime(platform::text::today(), QTime()));
  if (!write_keys(files, {{&keys::kBackupFolder, directory}, {&keys::kBackupDate, today}})) {
    return failed(QStringLiteral("备份完成"), QStringLiteral("但备份路径和备份时间未能保存"), Notice::kWarning);
  }
  return done(QStringLiteral("备份完成"));
}

void remove_stopped_backup_leftovers(const BackupFiles& files) {
  remove_stopped_backup_leftovers(core::settings_ini_lines(files.settings_file, files.settings_password));
}

void remove_stopped_backup_leftovers(const std::optional<QStringList>& settings_lines) {
  QStringList directories{platform::files::resolve_path(QStringLiteral("bfk"))};
  const QString stored = core::settings_lines_read(settings_lines, keys::kBackupFolder);
  if (!stored.isEmpty()) directories << archive_directory(stored);
  for (const QString& directory : directories)
    platform::archive::remove_pack_leftovers(QDir(directory).filePath(kBackupArchive));
}

QString restore_question(const BackupFiles& files) {
  return QStringLiteral("数据将要还原到%1，恢复后将不可还原，确定吗").arg(read_key(files, keys::kBackupDate));
}

Outcome restore_backup(const BackupFiles& files, const Progress& progress) {
  const QString stored = read_key(files, keys::kBackupFolder);
  const QDir directory(archive_directory(stored));
  const QString archive = directory.filePath(kBackupArchive);
  const QString alias = directory.filePath(kBackupArchiveAlias);
  const bool from_alias = !QFileInfo(archive).isFile() && QFileInfo(alias).isFile();
  if (stored.isEmpty() || (!from_alias && !QFileInfo(archive).isFile())) {
    return failed(QStringLiteral("恢复失败"), QStringLiteral("没有找到备份文件 %1").arg(archive));
  }
  // The settings of the backups speak of the archives, not of the data put back:
  // the settings file in the archive holds those of the backup before it, and a
  // second restore would take that earlier archive. They stay as they are now.
  const BackupSettings backups = read_backup_settings(files);
  const StageAlso keep_backup_settings = [&files, &backups](const QString& staging, QStringList* placed,
                                                            QString* error) {
    const QString name = QString::fromUtf8(keys::kFileName);
    if (!placed->contains(name)) return true;
    QList<core::SettingsEntry> entries;
    for (const auto& [key, value] : {std::pair{&keys::kBackupFolder, backups.directory},
                                     std::pair{&keys::kBackupAutomatic, backups.mode},
                                     std::pair{&keys::kBackupDate, backups.last_date}}) {
      if (!value.isEmpty()) entries.append({QString::fromUtf8(key->section), QString::fromUtf8(key->key), value});
    }
    if (entries.isEmpty() || core::settings_ini_write(QDir(staging).filePath(name), files.settings_password, entries))
      return true;
    *error = name + QStringLiteral("：") + platform::files::last_error();
    return false;
  };
  QString error;
  const bool ok =
      replace_from_archive(from_alias ? alias : archive, backup_members(), &error, progress, keep_backup_settings);
  // The archive keeps its own name whatever the restore gave.
  if (from_alias && !platform::files::move_file(alias, archive) && ok) {
    return failed(QStringLiteral("恢复成功"), QStringLiteral("备份文件未能改名为 %1").arg(kBackupArchive), Notice::kWarning);
  }
  if (!ok) return failed(QStringLiteral("恢复失败"), error);
  return done(QStringLiteral("恢复成功"));
}

}  // namespace maintenance
