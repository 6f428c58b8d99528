// A backup the disk refuses says why: whatever write of the archive it was that
// failed, the message names the cause, never an entry name or a folder alone.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/shared/settings_ini.h"
#include "maintenance/backup.h"
#include "maintenance_test_support.h"
#include "support/write_fault.h"

namespace {

class BackupFailureMessageTest : public maintenance_test::MaintenanceTest {};

TEST_F(BackupFailureMessageTest, AFullDiskSaysItsCauseAtEveryPoint) {
  const QString directory = outside("backups");
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", directory));
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  const qint64 whole = QFileInfo(directory + "/main.fg").size();
  ASSERT_GT(whole, 0);
  const QString disk_full = QString::fromLocal8Bit(std::strerror(EFBIG));
  // The disk fills at points along the archive: in an entry's data, at an entry's
  // head, at the archive's end.
  for (qint64 limit = 0; limit < whole; limit += std::max<qint64>(whole / 23, 1)) {
    SCOPED_TRACE(limit);
    maintenance::Outcome made;
    {
      const tessaro_test::DiskLimit full(static_cast<rlim_t>(limit));
      made = maintenance::make_backup(files(), directory);
    }
    ASSERT_FALSE(made.ok);
    const QStringList lines = made.message.split('\n');
    ASSERT_EQ(lines.size(), 2) << made.message.toStdString();
    EXPECT_EQ(lines[0], "备份失败");
    EXPECT_TRUE(lines[1].contains(disk_full)) << made.message.toStdString();
    EXPECT_FALSE(lines[1].contains("Unknown error")) << made.message.toStdString();
  }
}

}  // namespace
