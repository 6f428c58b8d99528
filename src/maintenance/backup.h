#pragma once

// Backup and restore: the three keys of the general settings file and the archive
// `main.fg` in the backup directory.

#include <QString>
#include <QStringList>
#include <optional>

#include "maintenance/data_sets.h"
#include "maintenance/outcome.h"

namespace maintenance {

// Section "备份目录" of vmd.ini.
struct BackupSettings {
  QString directory;  // 路径
  QString mode;       // 备份方式: "真" automatic, "假" manual
  QString last_date;  // 备份时间
};

// Where the settings and the archives are.
struct BackupFiles {
  QString settings_file;  // the program directory's vmd.ini
  QString settings_password;
};

inline constexpr const char* kBackupArchive = "main.fg";
inline constexpr const char* kBackupArchiveAlias = "main.zip";

BackupSettings read_backup_settings(const BackupFiles& files);

inline const QString kBackupSettingsChangedMessage = QStringLiteral("备份设置已在别处修改，请关闭本窗口后重新打开");

// "保存设置": `shown_mode` is whether either radio button is checked, `mode` the
// mode a click on one of them chose ("" when none was clicked since the window
// opened). Writes 路径 and 备份方式 only when every check passes. Given the
// settings as the window loaded and showed them, it stores what its user changed
// onto the settings as stored now, in one save, and refuses
// (kBackupSettingsChangedMessage, nothing written) when a setting the user changed
// was changed elsewhere meanwhile.
Outcome save_backup_settings(const BackupFiles& files, bool shown_mode, const QString& directory, const QString& mode,
                             const BackupSettings* loaded = nullptr);

// `directory` is read as typed_directory reads a path box.
// "备份": packs the data set into main.fg in `directory` (made when missing), then
// stores 路径 and today's date as 备份时间. A failure keeps the earlier main.fg and
// changes no setting.
Outcome make_backup(const BackupFiles& files, const QString& directory, const Progress& progress = {});

// For the program's start: removes what a backup stopped by a kill left beside
// main.fg (its temporaries) in the stored backup directory and in the program
// directory's bfk. A backup removes them from its own directory before it packs.
void remove_stopped_backup_leftovers(const BackupFiles& files);
// The same with the settings file's lines as the start read them once for all its
// steps (nothing when the file could not be opened).
void remove_stopped_backup_leftovers(const std::optional<QStringList>& settings_lines);

// The question asked before a restore, with the date of the last backup.
QString restore_question(const BackupFiles& files);
// "恢复": puts the data set of main.fg (or, without it, main.zip, renamed to main.fg
// afterwards) of the stored backup directory in place of the running one.
Outcome restore_backup(const BackupFiles& files, const Progress& progress = {});

}  // namespace maintenance
