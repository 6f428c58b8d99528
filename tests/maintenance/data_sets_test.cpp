// Backup, restore, export and import over a program directory with the sample data.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <functional>
#include <vector>

#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance/transfer.h"
#include "maintenance_test_support.h"
#include "platform/archive/zip_archive.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/folder_replacement.h"
#include "platform/settings/passwords.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/settings_ini.h"
#include "goods/size_details.h"
#include "support/sqlite_rows.h"
#include "support/write_fault.h"
#include "support/zip_writer.h"

namespace {

using maintenance::Notice;
using maintenance_test::MaintenanceTest;
using tessaro_test::DiskLimit;

class BackupTest : public MaintenanceTest {
 protected:
  QString backup_directory() {
    const QString directory = outside("backups");
    EXPECT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", directory));
    return directory;
  }

  static void write_mark(const QString& file, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  static QByteArray read_mark(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
  // What a replacement of xsk and of spk, linked to `real`, leaves when the first
  // round of moves is done: every old form aside, no new one in.
  void stop_a_replacement_through_a_link(const QString& real) {
    write_mark(real + "/mark.txt", "old");
    ASSERT_TRUE(QDir().rename(real, QFileInfo(real).path() + "/.spk.replace-old"));
    write_mark(QFileInfo(real).path() + "/.spk.replace-new/mark.txt", "new");
    write_mark(path("xsk/mark.txt"), "old");
    ASSERT_TRUE(QDir().mkpath(path(".replace/old")));
    ASSERT_TRUE(QDir().rename(path("xsk"), path(".replace/old/xsk")));
    write_mark(path(".replace/new/xsk/mark.txt"), "new");
    write_mark(path(".replace/members"), ("xsk\nspk\t" + real).toUtf8());
  }
};

TEST_F(BackupTest, ARestoreBringsBackTheBackedUpDataAndDeletesNothing) {
  const QString directory = backup_directory();
  const QString number = first_goods_number();
  const maintenance::Outcome made = maintenance::make_backup(files(), directory);
  ASSERT_TRUE(made.ok) << made.message.toStdString();
  EXPECT_EQ(made.message, "备份完成");
  EXPECT_EQ(QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"main.fg"});
  EXPECT_FALSE(maintenance::read_backup_settings(files()).last_date.isEmpty());

  set_first_goods_number("X-9");
  QFile later(path("xsk/later.txt"));
  ASSERT_TRUE(later.open(QIODevice::WriteOnly));
  later.close();
  EXPECT_TRUE(maintenance::restore_question(files()).startsWith("数据将要还原到"));
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  ASSERT_TRUE(restored.ok) << restored.message.toStdString();
  EXPECT_EQ(restored.message, "恢复成功");
  EXPECT_EQ(first_goods_number(), number);
  // The archive never held it: set aside, not deleted.
  EXPECT_FALSE(QFileInfo::exists(path("xsk/later.txt")));
  const QString aside = path(QString::fromUtf8(maintenance::kSetAsideFolder));
  const QStringList runs = QDir(aside).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(aside + "/" + runs.first() + "/xsk/later.txt"));
  EXPECT_FALSE(QFileInfo::exists(path(".replace")));
  // The settings file came back too, but for the settings of the backups: they
  // still name the backup just restored.
  EXPECT_FALSE(maintenance::read_backup_settings(files()).last_date.isEmpty());
}

// The goods table's layout follows the warehouse list, which a data set brings
// with it: a warehouse added since the backup does not stop the backup (or an
// export made then) from being put back, while a field of no warehouse the data
// set lacks still refuses it whole.
TEST_F(BackupTest, AWarehouseAddedSinceDoesNotStopTheDataSetComingBack) {
  const QString directory = backup_directory();
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  const QString goods = path("spk/spkc.edb");
  const QString password = platform::settings::table_password();
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
    QString failure;
  };
  struct Case {
    QString field;
    bool comes_back;
  };
  for (const Step& step : {Step{"restore", [this] { return maintenance::restore_backup(files()); }, "恢复失败"},
                           Step{"import", [transfer] { return maintenance::import_data_set(transfer); }, "导入失败"}}) {
    for (const Case& c : {Case{"K403数量", true}, Case{"K403金额", true}, Case{"另加字段", false}}) {
      SCOPED_TRACE(std::string(step.what) + ": " + c.field.toStdString());
      {
        platform::db::Table table;
        ASSERT_TRUE(table.open(goods, password));
        platform::db::FieldList fields = table.fields();
        platform::db::FieldDef added = fields.at(fields.size() - 1);
        added.name = c.field;
        fields.append(added);
        ASSERT_TRUE(table.change_fields(fields)) << table.error().toStdString();
      }
      const maintenance::Outcome outcome = step.run();
      EXPECT_EQ(outcome.ok, c.comes_back) << outcome.message.toStdString();
      bool read = false;
      const platform::db::FieldList now = platform::db::table_fields(goods, password, &read);
      ASSERT_TRUE(read);
      const bool field_stays = std::any_of(now.begin(), now.end(), [&](const auto& f) { return f.name == c.field; });
      // Put back, the table has the data set's layout; refused, nothing changed.
      EXPECT_EQ(field_stays, !c.comes_back);
      if (!c.comes_back) {
        EXPECT_TRUE(outcome.message.startsWith(step.failure)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(c.field)) << outcome.message.toStdString();
        platform::db::Table table;
        ASSERT_TRUE(table.open(goods, password));
        platform::db::FieldList fields = table.fields();
        fields.removeLast();
        ASSERT_TRUE(table.change_fields(fields)) << table.error().toStdString();
      }
    }
  }
}

// A month's wage sheet goes with the wage records beside it: a sheet saved since
// the data set put back was taken (its records not in the data put back) does not
// stay to show the month as saved and paid, while the sheets the data put back
// has, and other files made since, are there.
TEST_F(BackupTest, AMonthSheetSavedSinceGoesWithTheWageRecordsItWasSavedWith) {
  const QString directory = backup_directory();
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  const QString kept_sheet = path("gzk/管理人员2008年8月");
  ASSERT_TRUE(QFileInfo::exists(kept_sheet));
  const QString sheet = path("gzk/管理人员2026年5月");
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
  };
  for (const Step& step : {Step{"restore", [this] { return maintenance::restore_backup(files()); }},
                           Step{"import", [transfer] { return maintenance::import_data_set(transfer); }}}) {
    SCOPED_TRACE(step.what);
    for (const QString& made : {sheet, path("gzk/later.txt")}) {
      QFile file(made);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_GT(file.write("made since"), 0);
    }
    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sheet));
    EXPECT_TRUE(QFileInfo::exists(kept_sheet));
    EXPECT_FALSE(QFileInfo::exists(path("gzk/later.txt")));  // set aside as well
  }
}

// The backup settings speak of the backups, not of the data: a restore keeps the
// directory, mode and date of the last backup made, so a second restore takes the
// same archive again, not the one an earlier backup left in another directory.
TEST_F(BackupTest, ARestoreKeepsTheBackupSettingsOfTheLastBackup) {
  const QString earlier = outside("earlier");
  const QString directory = outside("backups");
  set_first_goods_number("A0-1");
  ASSERT_TRUE(maintenance::make_backup(files(), earlier).ok);
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "备份方式", "真"));
  set_first_goods_number("A1-1");
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  const maintenance::BackupSettings last = maintenance::read_backup_settings(files());
  ASSERT_EQ(last.directory, directory);
  for (const char* round : {"first restore", "second restore"}) {
    SCOPED_TRACE(round);
    set_first_goods_number("X-9");
    const maintenance::Outcome restored = maintenance::restore_backup(files());
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(first_goods_number(), "A1-1");
    const maintenance::BackupSettings now = maintenance::read_backup_settings(files());
    EXPECT_EQ(now.directory, last.directory);
    EXPECT_EQ(now.mode, "真");
    EXPECT_EQ(now.last_date, last.last_date);
  }
}

TEST_F(BackupTest, ARestoreTakesMainZipWhenMainFgIsMissingAndNamesItBack) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(QFile::rename(directory + "/main.fg", directory + "/main.zip"));
  const QString number = first_goods_number();
  set_first_goods_number("X-9");
  EXPECT_TRUE(maintenance::restore_backup(files()).ok);
  EXPECT_EQ(first_goods_number(), number);
  EXPECT_TRUE(QFileInfo::exists(directory + "/main.fg"));
  EXPECT_FALSE(QFileInfo::exists(directory + "/main.zip"));
}

TEST_F(BackupTest, DirectoriesABackupReadsAreRefused) {
  // The updater's working folders are emptied at its every start.
  // Reached otherwise: by a link from outside (also to a folder not made yet
  // below it), typed with backslashes and capitals, a trailing separator, "..".
  ASSERT_TRUE(QDir().mkpath(path("updata/staging")) && QDir().mkpath(path("gzk")));
  const QString links = outside("links");
  ASSERT_TRUE(QFile::link(path("updata/staging"), links + "/staging"));
  ASSERT_TRUE(QFile::link(path("gzk"), links + "/gzk"));
  const QStringList refused = {dir_,           dir_ + "/", path("gzk"), path("gzk/sub"), path("vmd"), path("updata/staging"),
                               path("updata/backup/sub"), "updata/staging", "UPDATA\\Staging\\",
                               path("spk/../updata/staging/"), links + "/staging", links + "/staging/new",
                               links + "/staging/new/deeper", links + "/gzk/new"};
  for (const QString& directory : refused) {
    SCOPED_TRACE(directory.toStdString());
    const maintenance::Outcome saved = maintenance::save_backup_settings(files(), true, directory, "假");
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.message.startsWith("不能将备份数据放到")) << saved.message.toStdString();
    const maintenance::Outcome made = maintenance::make_backup(files(), directory);
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(made.message, saved.message);
    EXPECT_FALSE(QFileInfo::exists(maintenance::archive_directory(directory) + "/main.fg"));
  }
  EXPECT_TRUE(QDir(path("updata/staging")).isEmpty());
  // Folders an older installation named in capitals are the ones the program and
  // the updater use, whatever the case typed.
  ASSERT_TRUE(QDir(dir_).rename("updata", "UpData") && QDir(dir_).rename("gzk", "GZK"));
  for (const QString& directory : {QString("updata/staging/new"), path("UpData/staging"), QString("gzk/new"),
                                   path("GZK")}) {
    SCOPED_TRACE(directory.toStdString());
    const maintenance::Outcome made = maintenance::make_backup(files(), directory);
    EXPECT_FALSE(made.ok);
    EXPECT_TRUE(made.message.startsWith("不能将备份数据放到")) << made.message.toStdString();
  }
  EXPECT_TRUE(QDir(path("UpData/staging")).isEmpty());
  ASSERT_TRUE(QDir(dir_).rename("UpData", "updata") && QDir(dir_).rename("GZK", "gzk"));
  // A folder of the program directory that a backup does not read takes it.
  EXPECT_TRUE(maintenance::make_backup(files(), path("backups")).ok);
}

TEST_F(BackupTest, SaveSettingsChecksInOrder) {
  struct Case {
    bool shown;
    QString directory;
    QString mode;
    QString message;
  };
  const QString ok_directory = outside("b");
  const std::vector<Case> cases = {
      {false, ok_directory, "假", "请选择备份方式"},
      {true, "", "假", "请选择备份路径"},
      {true, ok_directory, "", "请选择一种备份方式"},
      {true, ok_directory, "真", "设置保存成功"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_EQ(maintenance::save_backup_settings(files(), c.shown, c.directory, c.mode).message, c.message);
  }
  const maintenance::BackupSettings stored = maintenance::read_backup_settings(files());
  EXPECT_EQ(stored.directory, ok_directory);
  EXPECT_EQ(stored.mode, "真");
}

TEST_F(BackupTest, AFailedBackupKeepsTheEarlierArchive) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  QFile archive(directory + "/main.fg");
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  const QByteArray before = archive.readAll();
  archive.close();
  set_first_goods_number("X-9");
  maintenance::Outcome made;
  {
    const DiskLimit full(before.size() / 2);
    made = maintenance::make_backup(files(), directory);
  }
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.notice, Notice::kError);
  EXPECT_TRUE(made.message.startsWith("备份失败")) << made.message.toStdString();
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  EXPECT_EQ(archive.readAll(), before);
  EXPECT_EQ(QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"main.fg"});
}

// A backup that made no archive changes no setting: the restore still finds the
// directory of the last archive made. One that made its archive but could not
// store where says so, the settings file as it was.
TEST_F(BackupTest, AFailedBackupChangesNoSetting) {
  const QString first = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), first).ok);
  const auto settings_bytes = [this] {
    QFile file(files().settings_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  const QByteArray before = settings_bytes();
  const QString other = outside("other");
  maintenance::Outcome made;
  {
    const DiskLimit full(4096);
    made = maintenance::make_backup(files(), other);
  }
  EXPECT_FALSE(made.ok);
  EXPECT_TRUE(made.message.startsWith("备份失败")) << made.message.toStdString();
  EXPECT_EQ(settings_bytes(), before);
  EXPECT_EQ(maintenance::read_backup_settings(files()).directory, first);

  {
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite);
    made = maintenance::make_backup(files(), other);
  }
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.notice, Notice::kWarning);
  EXPECT_TRUE(made.message.contains("未能保存")) << made.message.toStdString();
  EXPECT_TRUE(QFileInfo::exists(other + "/main.fg"));
  EXPECT_EQ(settings_bytes(), before);
  {
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kSyncFile);
    made = maintenance::save_backup_settings(files(), true, other, "假");
  }
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.message, "保存失败");
  EXPECT_EQ(settings_bytes(), before);
}

TEST_F(BackupTest, ABadArchiveRestoresNothing) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  QFile good(directory + "/main.fg");
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray whole = good.readAll();
  good.close();
  set_first_goods_number("X-9");
  const QByteArray stranger = "gone";
  // The good backup with one file changed, packed again.
  const auto changed = [&](const QString& member, const std::function<bool(const QString&)>& change) {
    return [=, this](const QString& p) {
      const QString root = outside("repacked");
      return platform::archive::extract_zip(directory + "/good.fg", root) && change(root + "/" + member) &&
             platform::archive::pack_zip(p, root, maintenance::backup_members());
    };
  };
  const auto write_bytes = [](const QByteArray& bytes) {
    return [=](const QString& file) {
      QFile f(file);
      return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
  };
  const auto write_raw = [](const QByteArray& bytes) {
    return [=](const QString& p) {
      QFile f(p);
      return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
  };
  ASSERT_TRUE(QFile::copy(directory + "/main.fg", directory + "/good.fg"));
  std::vector<QByteArray> bomb_names;
  for (int i = 0; i < 80; ++i) bomb_names.push_back(QStringLiteral("spk/bomb%1.bin").arg(i, 2, 10, QChar('0')).toUtf8());
  constexpr quint64 k5GiB = quint64(5) << 30;
  struct Case {
    const char* what;
    std::function<bool(const QString&)> write;
  };
  const std::vector<Case> cases = {
      {"text as the goods table",
       changed("spk/spkc.edb", write_bytes("商品编号,商品名称\r\nA001,衬衫\r\n"))},
      {"a table of another layout as the goods table",
       changed("spk/spkc.edb",
               [](const QString& file) {
                 return QFile::remove(file) &&
                        platform::db::create_table(file, {{"编号", platform::db::FieldType::kText, 10}},
                                                   platform::settings::table_password());
               })},
      {"a table of another password",
       changed("khk/khsz.edb", [](const QString& file) {
         return QFile::remove(file) && platform::db::create_table(file, {{"编号", platform::db::FieldType::kText, 10}}, "x");
       })},
      {"garbage settings", changed("vmd.ini", write_bytes(QByteArray(300, 'z')))},
      {"a bomb: 80 entries of one stream, 64 MiB each",
       write_raw(tessaro_test::declared_size_zip(QByteArray(64 << 20, '\0'), bomb_names, quint64(64) << 20, false))},
      {"an entry of 5 GiB",
       write_raw(tessaro_test::declared_size_zip(QByteArray(1 << 20, '\0'), {"spk/big.bin"}, k5GiB, true))},
      {"an entry of 5 GiB cut to 32 bits",
       write_raw(tessaro_test::declared_size_zip(QByteArray(1 << 20, '\0'), {"spk/big.bin"}, k5GiB & 0xffffffffu,
                                                 false))},
      {"cut short",
       [&](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly) && f.write(whole.left(whole.size() * 2 / 3)) > 0;
       }},
      {"a name leaving the folder",
       [&](const QString& p) {
         return tessaro_test::write_zip(p, {{"spk/spkc.edb", "x"}, {"../escaped.txt", stranger}});
       }},
      {"an absolute name",
       [&](const QString& p) { return tessaro_test::write_zip(p, {{"spk/a.txt", "x"}, {"/tmp/escaped.txt", stranger}}); }},
      {"a link", [&](const QString& p) { return tessaro_test::write_zip(p, {{"spk/a.txt", "x"}, {"spk/l", "/etc", 0120777}}); }},
      {"no data of the shop", [&](const QString& p) { return tessaro_test::write_zip(p, {{"other/a.txt", "x"}}); }},
  };
  const auto before = snapshot(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.write(directory + "/main.fg"));
    const maintenance::Outcome restored = maintenance::restore_backup(files());
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.message.startsWith("恢复失败")) << restored.message.toStdString();
    EXPECT_EQ(restored.notice, Notice::kError);
    EXPECT_EQ(snapshot(dir_), before);
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir_).filePath("../escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped.txt"));
  }
  EXPECT_EQ(first_goods_number(), "X-9");
  // The refusal names the file the archive could not give back.
  ASSERT_TRUE(changed("spk/spkc.edb", write_bytes("A001,衬衫"))(directory + "/main.fg"));
  EXPECT_TRUE(maintenance::restore_backup(files()).message.contains("spk/spkc.edb"));
  ASSERT_TRUE(changed("vmd.ini", write_bytes(QByteArray(300, 'z')))(directory + "/main.fg"));
  EXPECT_TRUE(maintenance::restore_backup(files()).message.contains("vmd.ini"));
  // And the good archive still restores.
  ASSERT_TRUE(QFile::copy(directory + "/good.fg", directory + "/main.fg.good"));
  ASSERT_TRUE(QFile::remove(directory + "/main.fg"));
  ASSERT_TRUE(QFile::rename(directory + "/main.fg.good", directory + "/main.fg"));
  EXPECT_TRUE(maintenance::restore_backup(files()).ok);
  EXPECT_NE(first_goods_number(), "X-9");
}

// The members `members` of the tree `root` as one archive, written entry by entry
// (a table is taken as the bytes it holds, whole or not).
bool zip_tree(const QString& archive, const QString& root, const QStringList& members) {
  std::vector<tessaro_test::ZipEntry> entries;
  for (const QString& member : members) {
    const QString top = QDir(root).filePath(member);
    if (!member.endsWith('/')) {
      QFile f(top);
      if (!f.open(QIODevice::ReadOnly)) return false;
      entries.push_back({member.toUtf8(), f.readAll()});
      continue;
    }
    entries.push_back({member.toUtf8(), {}, 040755});
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo item(it.next());
      const QByteArray name = QDir(root).relativeFilePath(item.filePath()).toUtf8();
      QFile f(item.filePath());
      if (item.isDir()) {
        entries.push_back({name + "/", {}, 040755});
      } else if (f.open(QIODevice::ReadOnly)) {
        entries.push_back({name, f.readAll()});
      } else {
        return false;
      }
    }
  }
  return tessaro_test::write_zip(archive, entries);
}

// An archive that holds only part of the data set, or a table cut short inside
// it, is no backup or export of this shop: taking what it holds would leave the
// books of one day beside the stock and the customers of another, or a table that
// opens and breaks at its first read. Refused, naming what is wrong, with the
// program folder unchanged; the whole archive still goes in.
TEST_F(BackupTest, APartOfTheDataSetOrACutTableIsRefusedWhole) {
  const QString backups = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), backups).ok);
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  set_first_goods_number("X-9");
  struct Tool {
    const char* what;
    QString archive;
    QStringList members;
    std::function<maintenance::Outcome()> put_back;
    QString failure;
  };
  const std::vector<Tool> tools = {
      {"restore", backups + "/main.fg", maintenance::backup_members(), [this] { return maintenance::restore_backup(files()); },
       "恢复失败"},
      {"import", transfer + "/out.fg", maintenance::transfer_members(),
       [&] { return maintenance::import_data_set(transfer); }, "导入失败"},
  };
  // The biggest table of the sample data, cut to half its pages.
  const auto cut_half = [](const QString& file) {
    QFile f(file);
    return f.size() >= 4 * 4096 && f.resize(f.size() / 8192 * 4096);
  };
  struct Case {
    const char* what;
    std::function<QStringList(QStringList)> members;
    std::function<bool(const QString& root)> change;
    QString named;
  };
  const std::vector<Case> cases = {
      {"the books alone", [](const QStringList&) { return QStringList{"hsk/"}; }, {}, "不是本系统完整的数据"},
      {"all but the goods",
       [](QStringList m) {
         m.removeAll("spk/");
         return m;
       },
       {}, "没有spk"},
      {"the vouchers cut short", [](const QStringList& m) { return m; },
       [&](const QString& root) { return cut_half(root + "/hsk/pz.edb"); }, "hsk/pz.edb"},
  };
  const auto before = snapshot(dir_);
  for (const Tool& tool : tools) {
    const QString whole = outside("whole") + "/whole.fg";
    ASSERT_TRUE(QFile::copy(tool.archive, whole));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tool.what) + ": " + c.what);
      const QString root = outside("repacked");
      ASSERT_TRUE(platform::archive::extract_zip(whole, root));
      if (c.change) {
        ASSERT_TRUE(c.change(root));
      }
      ASSERT_TRUE(QFile::remove(tool.archive));
      ASSERT_TRUE(zip_tree(tool.archive, root, c.members(tool.members)));
      const maintenance::Outcome outcome = tool.put_back();
      EXPECT_FALSE(outcome.ok);
      EXPECT_TRUE(outcome.message.startsWith(tool.failure)) << outcome.message.toStdString();
      EXPECT_TRUE(outcome.message.contains(c.named)) << outcome.message.toStdString();
      EXPECT_TRUE(snapshot(dir_) == before);
      EXPECT_FALSE(QFileInfo::exists(path(".replace")));
    }
    ASSERT_TRUE(QFile::remove(tool.archive));
    ASSERT_TRUE(QFile::copy(whole, tool.archive));
  }
  EXPECT_EQ(first_goods_number(), "X-9");
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.what);
    set_first_goods_number("X-9");
    const maintenance::Outcome outcome = tool.put_back();
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_NE(first_goods_number(), "X-9");
  }
}

// The partner statements and the orders' deposits in dzk are written with the
// books and the stock: a backup or an export without them would bring back the
// books of the day it was made beside statements of today, or, on a new
// installation, none at all.
TEST_F(BackupTest, BackupsAndExportsHoldThePartnerStatements) {
  const auto statements = [this] {
    return tessaro_test::sqlite_rows(path("dzk/spdzd.edb"), "SELECT count(*) FROM data").value(0).toInt();
  };
  const auto add_statement = [this] {
    platform::db::Table table(path("dzk/spdzd.edb"), platform::settings::table_password());
    return table.append({}) && table.close();
  };
  const QString transfer = outside("transfer");
  struct Case {
    const char* what;
    std::function<maintenance::Outcome()> make;
    std::function<maintenance::Outcome()> put_back;
  };
  const std::vector<Case> cases = {
      {"backup", [this] { return maintenance::make_backup(files(), backup_directory()); },
       [this] { return maintenance::restore_backup(files()); }},
      {"export", [&] { return maintenance::export_data_set(transfer); },
       [&] { return maintenance::import_data_set(transfer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(add_statement());
    const int archived = statements();
    const maintenance::Outcome made = c.make();
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    ASSERT_TRUE(add_statement());
    platform::db::close_all_tables();
    ASSERT_TRUE(QFile::remove(path("dzk/cxdzd.edb")));
    const maintenance::Outcome back = c.put_back();
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(statements(), archived);
    EXPECT_TRUE(QFileInfo::exists(path("dzk/cxdzd.edb")));
  }
}

// The goods numbers the tables under the data folders name (the field 商品编号)
// that the goods table does not hold, each as "file: number".
QStringList goods_named_but_not_held(const QString& home) {
  const QString password = platform::settings::table_password();
  QStringList held;
  {
    platform::db::Table goods(home + "/spk/spkc.edb", password);
    for (bool more = goods.first(); more; more = goods.next()) held << goods.text("商品编号");
  }
  QStringList dangling;
  for (const QString& folder : maintenance::backup_folders()) {
    QDirIterator it(home + "/" + folder, {"*.edb"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      platform::db::Table table(file, password);
      bool names_goods = false;
      for (int i = 1; i <= table.field_count(); ++i) names_goods |= table.field_name(i) == "商品编号";
      if (!names_goods) continue;
      for (bool more = table.first(); more; more = table.next()) {
        const QString number = table.text("商品编号");
        if (!number.isEmpty() && !held.contains(number)) dangling << QDir(home).relativeFilePath(file) + ": " + number;
      }
    }
  }
  platform::db::close_all_tables();
  return dangling;
}

// A table made after the archive (a later year's documents, a kept order) names
// the goods entered since: the data set put back is the archive's alone, so no
// such table stays among it naming goods it does not hold. Nothing is lost: what
// the archive lacks goes into the set-aside folder, a run's own sub-folder in it,
// folder by folder as it stood; what an earlier run set aside stays there.
TEST_F(BackupTest, ATableMadeSinceTheArchiveIsSetAsideNotLeftBesideTheDataPutBack) {
  const QString directory = backup_directory();
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  const QString password = platform::settings::table_password();
  const QString lines = maintenance::document_tables(2031).first().replace('\\', '/');
  const QString sheet = "gzk/管理人员2026年5月";
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
  };
  const std::vector<Step> steps = {{"restore", [this] { return maintenance::restore_backup(files()); }},
                                   {"import", [transfer] { return maintenance::import_data_set(transfer); }}};
  for (std::size_t round = 0; round < steps.size(); ++round) {
    const Step& step = steps[round];
    SCOPED_TRACE(step.what);
    const QString number = QStringLiteral("NEW-%1").arg(round);
    set_first_goods_number(number);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path(lines)).path()));
    ASSERT_TRUE(platform::db::create_table(
        path(lines),
        {{"单据编号", platform::db::FieldType::kText, 20}, {"商品编号", platform::db::FieldType::kText, 20}}, password));
    {
      platform::db::Table table(path(lines), password);
      ASSERT_TRUE(table.append({"XS-1", number}));
      ASSERT_TRUE(table.close());
    }
    QFile made(path(sheet));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    ASSERT_GT(made.write(number.toUtf8()), 0);
    made.close();
    platform::db::close_all_tables();
    const QByteArray table_bytes = snapshot(path("")).value(lines);
    ASSERT_FALSE(table_bytes.isEmpty());

    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message == "恢复成功" || outcome.message == "导入成功")
        << outcome.message.toStdString();
    EXPECT_EQ(goods_named_but_not_held(path("")), QStringList());
    EXPECT_FALSE(QFileInfo::exists(path(lines)));
    EXPECT_FALSE(QFileInfo::exists(path(sheet)));
    // Set aside, one sub-folder for each run, none lost.
    const QString aside_folder = path(QString::fromUtf8(maintenance::kSetAsideFolder));
    const QStringList runs = QDir(aside_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), int(round) + 1);
    const QMap<QString, QByteArray> aside = snapshot(aside_folder);
    for (const QString& run : runs) {
      EXPECT_TRUE(aside.contains(run + "/" + lines)) << run.toStdString();
      EXPECT_TRUE(aside.contains(run + "/" + sheet)) << run.toStdString();
    }
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const QString& run) {
      return aside.value(run + "/" + sheet) == number.toUtf8();
    });
    ASSERT_NE(found, runs.end());
    EXPECT_EQ(aside.value(*found + "/" + lines), table_bytes);
  }
}

// An archive of an older version may lack a table the installation ships and the
// program needs: the running one stays in use rather than going aside.
TEST_F(BackupTest, AShippedTableTheArchiveLacksStaysInUse) {
  const QString directory = backup_directory();
  const QString shipped = path("gyk/yssz.edb");
  ASSERT_TRUE(QFileInfo::exists(shipped));
  platform::db::close_all_tables();
  const QByteArray bytes = snapshot(path("")).value("gyk/yssz.edb");
  const QString held = outside("held") + "/yssz.edb";
  ASSERT_TRUE(QFile::copy(shipped, held));
  ASSERT_TRUE(QFile::remove(shipped));
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(QFile::copy(held, shipped));
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  ASSERT_TRUE(restored.ok) << restored.message.toStdString();
  EXPECT_EQ(snapshot(path("")).value("gyk/yssz.edb"), bytes);
  EXPECT_FALSE(QFileInfo::exists(path(QString::fromUtf8(maintenance::kSetAsideFolder))));
}

// A folder's hidden ".keep" stays through a restore, though no archive holds it.
TEST_F(BackupTest, ARestoreKeepsTheFoldersHiddenFiles) {
  const QString directory = backup_directory();
  for (const QString& folder : maintenance::backup_folders()) {
    ASSERT_TRUE(QDir().mkpath(path(folder)));
    QFile keep(path(folder + "/.keep"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  ASSERT_TRUE(restored.ok) << restored.message.toStdString();
  for (const QString& folder : maintenance::backup_folders()) {
    EXPECT_TRUE(QFileInfo::exists(path(folder + "/.keep"))) << folder.toStdString();
  }
}

// A folder kept hidden inside a data folder (a sync tool's, a thumbnail cache) is
// no data of the archive's, but it is the user's: it stays where it was.
TEST_F(BackupTest, ARestoreKeepsAHiddenFolderInsideADataFolder) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(QDir().mkpath(path("spk/.cache/inner")));
  QFile kept(path("spk/.cache/inner/note.txt"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  ASSERT_GT(kept.write("kept"), 0);
  kept.close();
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  ASSERT_TRUE(restored.ok) << restored.message.toStdString();
  EXPECT_EQ(snapshot(path("")).value("spk/.cache/inner/note.txt"), QByteArray("kept"));
}

// A link the user made inside a data folder (to a backup folder elsewhere, to a
// note) is his, not the shop's data: a restore and an import keep it as a link,
// and never follow it, so what it leads to stays as it was.
TEST_F(BackupTest, ARestoreAndAnImportKeepTheUsersLinksWithoutFollowingThem) {
  const QString directory = backup_directory();
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  const UserLinks links =
      make_user_links({QStringLiteral("spk/备份"), QStringLiteral("vmd/外部")}, {"xsk/note.txt"});
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
  };
  for (const Step& step : {Step{"restore", [this] { return maintenance::restore_backup(files()); }},
                           Step{"import", [transfer] { return maintenance::import_data_set(transfer); }}}) {
    SCOPED_TRACE(step.what);
    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    expect_user_links(links);
  }
}

// A data folder that is itself a link (the shop's data on another disk) is
// packed by a backup and an export as the folder it leads to, and stays that
// link through a restore and an import: the data put back sit where it leads.
// A broken link inside a data folder is kept as it is.
TEST_F(BackupTest, ABackupExportRestoreAndImportWorkThroughALinkedDataFolder) {
  const QString directory = backup_directory();
  const QString transfer = outside("transfer");
  const QString nowhere = outside("gone") + "/nothing";
  ASSERT_TRUE(QFile::link(nowhere, path("xsk/old-backups")));
  const QString disk = link_data_folder("spk");
  set_first_goods_number("A");
  platform::db::close_all_tables();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
  };
  for (const Step& step : {Step{"restore", [this] { return maintenance::restore_backup(files()); }},
                           Step{"import", [transfer] { return maintenance::import_data_set(transfer); }}}) {
    SCOPED_TRACE(step.what);
    set_first_goods_number("B");
    platform::db::close_all_tables();
    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    expect_linked_data_folder("spk", disk);
    EXPECT_EQ(first_goods_number(), "A");
    EXPECT_EQ(
        tessaro_test::sqlite_rows(disk + "/spkc.edb", "SELECT 商品编号 FROM data ORDER BY rowid LIMIT 1"),
        QStringList{"A"});
    EXPECT_EQ(QFileInfo(path("xsk/old-backups")).symLinkTarget(), nowhere);
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
  }
}

// Names in the program directory are matched without ASCII case, so a table the
// archive holds as "SPKC.EDB" is the one the program opens as spk\spkc.edb: the
// running table of that name is the one replaced, never copied over the
// archive's (a shipped table of a data folder, and the operators' table alike).
TEST_F(BackupTest, AnArchivesTableNamedInOtherCaseIsTheOnePutBack) {
  const QString directory = backup_directory();
  const QString password = platform::settings::table_password();
  ASSERT_TRUE(platform::db::create_table(path("vmd/pswd.edb"), {{"姓名", platform::db::FieldType::kText, 20}},
                                         password));
  {
    platform::db::Table operators(path("vmd/pswd.edb"), password);
    ASSERT_TRUE(operators.append({"张三"}));
    ASSERT_TRUE(operators.close());
  }
  platform::db::close_all_tables();
  const QStringList tables = {"spk/spkc.edb", "vmd/pswd.edb"};
  auto upper_name = [](const QString& file) {
    return QFileInfo(file).path() + "/" + QFileInfo(file).fileName().toUpper();
  };
  for (const QString& table : tables) ASSERT_TRUE(QFile::rename(path(table), path(upper_name(table))));
  const QString number = first_goods_number();
  ASSERT_FALSE(number.isEmpty());
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  platform::db::close_all_tables();
  for (const QString& table : tables) ASSERT_TRUE(QFile::rename(path(upper_name(table)), path(table)));
  set_first_goods_number("X-9");
  {
    platform::db::Table operators(path("vmd/pswd.edb"), password);
    ASSERT_TRUE(operators.first());
    ASSERT_TRUE(operators.set(1, QStringLiteral("李四")));
    ASSERT_TRUE(operators.close());
  }

  const maintenance::Outcome restored = maintenance::restore_backup(files());
  ASSERT_TRUE(restored.ok) << restored.message.toStdString();
  EXPECT_EQ(first_goods_number(), number);
  platform::db::Table operators(path("vmd/pswd.edb"), password);
  ASSERT_TRUE(operators.first());
  EXPECT_EQ(operators.text(1), "张三");
  operators.close();
  // One table of each name stands in its folder.
  for (const QString& table : tables) {
    const QStringList names = QDir(path(QFileInfo(table).path())).entryList(QDir::Files);
    EXPECT_EQ(names
                  .filter(QRegularExpression("^" + QFileInfo(table).fileName() + "$",
                                             QRegularExpression::CaseInsensitiveOption))
                  .size(),
              1)
        << names.join(",").toStdString();
  }
}

// The list that makes the swap of the data folders final is a whole-file write:
// a restore whose list the disk refuses says so and changes nothing.
TEST_F(BackupTest, ARestoreWhoseSwapListIsRefusedChangesNothing) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  set_first_goods_number("X-9");
  const auto before = snapshot(dir_);
  using platform::files::WriteStep;
  for (const WriteStep step : {WriteStep::kWrite, WriteStep::kSyncFile, WriteStep::kRename}) {
    maintenance::Outcome restored;
    {
      const tessaro_test::WriteFailure full(step);
      restored = maintenance::restore_backup(files());
    }
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.message.startsWith("恢复失败")) << restored.message.toStdString();
    EXPECT_EQ(snapshot(dir_), before);
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
  }
  EXPECT_EQ(first_goods_number(), "X-9");
}

// A data folder the system will not move (made immutable, or, where this user
// may not do that, read-only: a folder is moved to another parent only with the
// right to write in it). Put back as it was when the test ends.
class ImmovableFolder {
 public:
  explicit ImmovableFolder(const QString& folder) : folder_(folder) {
    const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      const int fixed = flags | FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &fixed) == 0;
    }
    if (fd >= 0) ::close(fd);
    if (!immutable_ && ::geteuid() != 0) read_only_ = ::chmod(QFile::encodeName(folder_).constData(), 0555) == 0;
  }
  ~ImmovableFolder() {
    if (immutable_) {
      const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    if (read_only_) ::chmod(QFile::encodeName(folder_).constData(), 0755);
  }
  bool made() const { return immutable_ || read_only_; }

 private:
  QString folder_;
  bool immutable_ = false;
  bool read_only_ = false;
};

// The swap of the data folders moves every old folder aside before the first new
// one goes in: a folder that will not move, found when others have moved already,
// leaves every folder where it was, the failure said, rather than a program
// directory without its data until a start that may never finish the swap.
TEST_F(BackupTest, AFolderThatWillNotMoveLeavesEveryFolderInPlace) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  const QString transfer = outside("transfer");
  ASSERT_TRUE(maintenance::export_data_set(transfer).ok);
  set_first_goods_number("X-9");
  struct Case {
    const char* what;
    const char* stuck;  // moved aside after every other member
    std::function<maintenance::Outcome()> run;
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"restore", "vmd", [&] { return maintenance::restore_backup(files()); }, "恢复失败"},
      {"import", "cwk", [&] { return maintenance::import_data_set(transfer); }, "导入失败"},
      {"initialisation", "xsk",
       [] { return maintenance::initialise_data(platform::settings::table_password()); }, "初始化失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = snapshot(dir_);
    maintenance::Outcome outcome;
    {
      const ImmovableFolder stuck(path(c.stuck));
      if (!stuck.made()) GTEST_SKIP() << "this file system keeps no folder from moving";
      outcome = c.run();
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith(c.failure)) << outcome.message.toStdString();
    EXPECT_EQ(snapshot(dir_).keys(), before.keys());
    EXPECT_TRUE(snapshot(dir_) == before);
    EXPECT_FALSE(QFileInfo::exists(path(".replace"))) << "nothing is left for the next start to finish";
    EXPECT_EQ(first_goods_number(), "X-9");
    EXPECT_TRUE(platform::files::finish_interrupted_replacement(dir_));
    EXPECT_TRUE(snapshot(dir_) == before);
  }
}

// The list of a replacement the start finishes is read from the disk: one that
// names anything but a member directly in the program directory (a damaged
// file), or a link's target for a member that is no link, moves nothing and says
// the replacement could not be finished.
TEST_F(BackupTest, ADamagedReplacementListMovesNothing) {
  const auto before = snapshot(dir_);
  for (const QByteArray& listed : {QByteArray("spk\n../outside\n"), QByteArray("spk\t/tmp/elsewhere\n"),
                                   QByteArray(".replace\n"), QByteArray("xsk\t\xff\xfe\n")}) {
    SCOPED_TRACE(listed.toStdString());
    ASSERT_TRUE(QDir().mkpath(path(".replace/new/spk")));
    ASSERT_TRUE(QDir().mkpath(path(".replace/old")));
    QFile list(path(".replace/members"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    ASSERT_EQ(list.write(listed), listed.size());
    list.close();
    EXPECT_FALSE(platform::files::finish_interrupted_replacement(dir_));
    EXPECT_TRUE(snapshot(dir_) == before);
    EXPECT_TRUE(QFileInfo(path(".replace/new/spk")).isDir());
    ASSERT_TRUE(QDir(path(".replace")).removeRecursively());
  }
}

// A restore stopped between its moves through a linked data folder: the old and
// new forms wait beside the folder the link leads to. A start while that disk is
// not attached (its mount point gone, or left as an empty folder) cannot finish
// it, and says which link and what to do, keeping the list and moving nothing;
// once the disk is back the next start puts the new data in place. Declared done
// without the disk, the data would stay hidden beside a folder that is gone.
TEST_F(BackupTest, AStoppedReplacementThroughALinkedDataFolderWaitsForItsDisk) {
  for (const bool mount_point_stays : {false, true}) {
    SCOPED_TRACE(mount_point_stays ? "an empty mount point stays" : "the mount point goes");
    ASSERT_TRUE(QDir().mkpath(path("spk")));
    const QString disk = link_data_folder("spk");
    const QString real = QFileInfo(disk).canonicalFilePath();
    const QString drive = QFileInfo(real).path();
    stop_a_replacement_through_a_link(real);

    // The disk detached.
    const QString detached = outside(mount_point_stays ? "detached-empty" : "detached");
    ASSERT_TRUE(QDir().rmdir(detached));
    ASSERT_TRUE(QDir().rename(drive, detached));
    if (mount_point_stays) {
      ASSERT_TRUE(QDir().mkdir(drive));
    }
    QString error;
    EXPECT_FALSE(platform::files::finish_interrupted_replacement(dir_, &error));
    EXPECT_TRUE(error.contains(path("spk")) && error.contains(real) && error.contains("接上这个磁盘"))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(".replace/members")));
    EXPECT_EQ(read_mark(path(".replace/new/xsk/mark.txt")), "new");
    EXPECT_EQ(read_mark(detached + "/.spk.replace-old/mark.txt"), "old");
    EXPECT_EQ(read_mark(detached + "/.spk.replace-new/mark.txt"), "new");
    EXPECT_FALSE(QFileInfo::exists(real));

    // Attached again.
    if (mount_point_stays) {
      ASSERT_TRUE(QDir().rmdir(drive));
    }
    ASSERT_TRUE(QDir().rename(detached, drive));
    EXPECT_TRUE(platform::files::finish_interrupted_replacement(dir_));
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
    expect_linked_data_folder("spk", disk);
    EXPECT_EQ(read_mark(path("spk/mark.txt")), "new");
    EXPECT_EQ(read_mark(path("xsk/mark.txt")), "new");
    EXPECT_EQ(QDir(drive).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"spk"});
    ASSERT_TRUE(QFile::remove(path("spk")));
    ASSERT_TRUE(QDir(drive).removeRecursively());
  }
}

// A disk that never comes back: the shop gives its data folder up by removing the
// link, or by pointing it at another folder. The start then finishes the other
// members and leaves that folder as the shop made it; while the link still leads
// nowhere, it waits.
TEST_F(BackupTest, ALinkedDataFolderWhoseDiskIsGoneForGoodIsGivenUpByItsLink) {
  for (const bool pointed_elsewhere : {false, true}) {
    SCOPED_TRACE(pointed_elsewhere ? "the link points elsewhere" : "the link is removed");
    ASSERT_TRUE(QDir().mkpath(path("spk")));
    const QString disk = link_data_folder("spk");
    const QString real = QFileInfo(disk).canonicalFilePath();
    const QString drive = QFileInfo(real).path();
    stop_a_replacement_through_a_link(real);
    const QString gone = outside(pointed_elsewhere ? "gone-b" : "gone-a");
    ASSERT_TRUE(QDir().rmdir(gone));
    ASSERT_TRUE(QDir().rename(drive, gone));
    EXPECT_FALSE(platform::files::finish_interrupted_replacement(dir_));

    ASSERT_TRUE(QFile::remove(path("spk")));
    const QString other = outside(pointed_elsewhere ? "other-b" : "other-a");
    if (pointed_elsewhere) {
      ASSERT_TRUE(QFile::link(other, path("spk")));
      ASSERT_TRUE(QFile(other + "/mark.txt").open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_TRUE(platform::files::finish_interrupted_replacement(dir_, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
    EXPECT_EQ(read_mark(path("xsk/mark.txt")), "new");
    EXPECT_EQ(QFileInfo(path("spk")).isSymLink(), pointed_elsewhere);
    if (pointed_elsewhere) {
      EXPECT_EQ(read_mark(path("spk/mark.txt")), "");
    }
    ASSERT_TRUE(QDir(gone).removeRecursively());
    ASSERT_TRUE(QFile::remove(path("spk")) || !pointed_elsewhere);
  }
}

TEST_F(BackupTest, ARestoreThatRunsOutOfDiskChangesNothing) {
  const QString directory = backup_directory();
  ASSERT_TRUE(maintenance::make_backup(files(), directory).ok);
  set_first_goods_number("X-9");
  const auto before = snapshot(dir_);
  maintenance::Outcome restored;
  {
    const DiskLimit full(4096);
    restored = maintenance::restore_backup(files());
  }
  EXPECT_FALSE(restored.ok);
  EXPECT_EQ(snapshot(dir_), before);
}

// A directory typed without its full path lies in the program directory, as every
// other path the program names: the backup, the restore, the export and the import
// all find it there, whatever folder the program was started from, and a data
// folder named so is refused as it is by its full path.
TEST_F(BackupTest, ATypedRelativeDirectoryLiesInTheProgramDirectory) {
  const QString started_in = outside("started_in");
  struct WorkingFolder {
    QString was = QDir::currentPath();
    ~WorkingFolder() { QDir::setCurrent(was); }
  } working_folder;
  ASSERT_TRUE(QDir::setCurrent(started_in));
  const QString number = first_goods_number();
  const maintenance::Outcome made = maintenance::make_backup(files(), "备份");
  ASSERT_TRUE(made.ok) << made.message.toStdString();
  EXPECT_TRUE(QFileInfo::exists(path("备份/main.fg")));
  EXPECT_FALSE(QFileInfo::exists(started_in + "/备份"));
  set_first_goods_number("X-9");
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  EXPECT_TRUE(restored.ok) << restored.message.toStdString();
  EXPECT_EQ(first_goods_number(), number);
  EXPECT_EQ(maintenance::make_backup(files(), "spk").message, "不能将备份数据放到要备份的文件夹“spk”中，请选择其他路径");
  EXPECT_EQ(maintenance::save_backup_settings(files(), true, "spk/x", "真").message,
            "不能将备份数据放到要备份的文件夹“spk”中，请选择其他路径");

  const maintenance::Outcome exported = maintenance::export_data_set("转移");
  ASSERT_TRUE(exported.ok) << exported.message.toStdString();
  EXPECT_TRUE(QFileInfo::exists(path("转移/out.fg")));
  EXPECT_EQ(maintenance::export_data_set("khk").message, "不能将导出数据放到要导出的文件夹“khk”中，请选择其他路径");
  set_first_goods_number("X-10");
  EXPECT_EQ(maintenance::import_refusal("转移"), "");
  const maintenance::Outcome imported = maintenance::import_data_set("转移");
  EXPECT_TRUE(imported.ok) << imported.message.toStdString();
  EXPECT_EQ(first_goods_number(), number);
}

class TransferTest : public MaintenanceTest {};

TEST_F(TransferTest, AnImportBringsTheExportersDataButNotItsSettings) {
  const QString directory = outside("transfer");
  QDir().mkpath(directory + "/zc");
  QFile mine(directory + "/zc/mine.txt");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.close();
  set_first_goods_number("EXP-1");
  QFile operators(path("vmd/exporter.txt"));
  ASSERT_TRUE(operators.open(QIODevice::WriteOnly));
  operators.close();
  const maintenance::Outcome exported = maintenance::export_data_set(directory);
  ASSERT_TRUE(exported.ok) << exported.message.toStdString();
  EXPECT_EQ(exported.message, "数据导出到" + directory + "成功");
  EXPECT_TRUE(QFileInfo::exists(directory + "/zc/mine.txt"));  // the user's own folder stays
  EXPECT_TRUE(platform::archive::verify_zip(directory + "/out.fg"));

  // Another installation receives it.
  set_first_goods_number("OWN-1");
  ASSERT_TRUE(QFile::remove(path("vmd/exporter.txt")));
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", "/own"));
  QFile settings(path("vmd.ini"));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray own_settings = settings.readAll();
  settings.close();
  EXPECT_EQ(maintenance::import_refusal(directory), "");
  const maintenance::Outcome imported = maintenance::import_data_set(directory);
  ASSERT_TRUE(imported.ok) << imported.message.toStdString();
  EXPECT_EQ(imported.message, "导入成功");
  EXPECT_EQ(first_goods_number(), "EXP-1");
  EXPECT_TRUE(QFileInfo::exists(path("vmd/exporter.txt")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll(), own_settings);
  EXPECT_TRUE(QFileInfo::exists(directory + "/out.fg"));
}

// The settings stay behind with an import, but their fixed warehouses of sales
// and purchases must name warehouses of the list the import puts in place: a
// warehouse only the receiving shop had is gone, and the name follows the code.
TEST_F(TransferTest, AnImportLeavesTheFixedWarehousesNamingWarehousesItBrings) {
  const QString directory = outside("transfer");
  ASSERT_TRUE(maintenance::export_data_set(directory).ok);
  {
    platform::db::Table warehouses(path("spk/cksz.edb"), platform::settings::table_password());
    ASSERT_TRUE(warehouses.append({403, "东门店仓库", "王芳"}));
    ASSERT_TRUE(warehouses.first());
    ASSERT_TRUE(warehouses.set("仓库名称", "总仓"));
    ASSERT_TRUE(warehouses.close());
  }
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password,
                                       {{"零售用户", "仓库编号", "403"}, {"零售用户", "仓库名称", "东门店仓库"},
                                        {"采购用户", "仓库编号", "401"}, {"采购用户", "仓库名称", "总仓"},
                                        {"备份目录", "路径", "/own"}}));
  const maintenance::Outcome imported = maintenance::import_data_set(directory);
  ASSERT_TRUE(imported.ok) << imported.message.toStdString();
  QStringList fixed;
  for (const char* section : {"零售用户", "采购用户"})
    for (const char* key : {"仓库编号", "仓库名称"})
      fixed << core::settings_ini_read(files().settings_file, files().settings_password, section, key);
  EXPECT_EQ(fixed, QStringList({"401", "主仓库", "401", "主仓库"}));
  EXPECT_EQ(core::settings_ini_read(files().settings_file, files().settings_password, "备份目录", "路径"), "/own");
}

// An import puts back only tables the program reads: text or a table of another
// layout in place of the goods table refuses the whole archive.
TEST_F(TransferTest, AnImportOfFilesThatAreNotTheShopsTablesChangesNothing) {
  ASSERT_TRUE(platform::db::create_table(path("vmd/pswd.edb"),
                                         {{"操作员", platform::db::FieldType::kText, 20},
                                          {"权限", platform::db::FieldType::kText, 20}},
                                         platform::settings::table_password()));
  const QString directory = outside("transfer");
  ASSERT_TRUE(maintenance::export_data_set(directory).ok);
  const QString root = outside("exported");
  // The goods table, and the operators' table beside the first run's marks in vmd.
  const auto as_text = [](const QString& table) {
    QFile f(table);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("商品编号,商品名称\r\nA001,衬衫\r\n") > 0;
  };
  const auto other_layout = [](const QString& table) {
    return QFile::remove(table) && platform::db::create_table(table, {{"编号", platform::db::FieldType::kText, 10}},
                                                              platform::settings::table_password());
  };
  const auto other_password = [](const QString& table) {
    const platform::db::FieldList fields = platform::db::table_fields(table, platform::settings::table_password());
    return !fields.isEmpty() && QFile::remove(table) && platform::db::create_table(table, fields, "another shop");
  };
  struct Case {
    const char* what;
    const char* table;
    std::function<bool(const QString&)> change;
  };
  const std::vector<Case> cases = {{"CSV text", "spk/spkc.edb", as_text},
                                   {"another layout", "spk/spkc.edb", other_layout},
                                   {"CSV text", "vmd/pswd.edb", as_text},
                                   {"another layout", "vmd/pswd.edb", other_layout},
                                   {"another password", "vmd/pswd.edb", other_password}};
  set_first_goods_number("OWN-1");
  const auto before = snapshot(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + ": " + c.what);
    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(platform::archive::extract_zip(directory + "/out.fg", root));
    ASSERT_TRUE(c.change(root + "/" + c.table));
    platform::db::close_all_tables();
    ASSERT_TRUE(platform::archive::pack_zip(directory + "/broken.fg", root, maintenance::transfer_members()));
    const QString broken = outside("broken");
    ASSERT_TRUE(QFile::rename(directory + "/broken.fg", broken + "/out.fg"));
    const maintenance::Outcome imported = maintenance::import_data_set(broken);
    EXPECT_FALSE(imported.ok);
    EXPECT_TRUE(imported.message.startsWith("导入失败")) << imported.message.toStdString();
    EXPECT_TRUE(imported.message.contains(c.table)) << imported.message.toStdString();
    EXPECT_EQ(snapshot(dir_), before);
  }
  EXPECT_EQ(first_goods_number(), "OWN-1");
  // The first run's marks in vmd are no tables and pass.
  EXPECT_TRUE(maintenance::import_data_set(directory).ok);
}

TEST_F(TransferTest, RefusalsComeBeforeAnythingIsWritten) {
  const QString directory = outside("transfer");
  EXPECT_EQ(maintenance::export_data_set("").message, "尚未选择目录文件路径");
  EXPECT_EQ(maintenance::import_refusal(""), "尚未选择文件路径");
  EXPECT_EQ(maintenance::import_refusal(directory), "所选择的目录不正确，请更换");
  ASSERT_TRUE(tessaro_test::write_zip(directory + "/out.zip", {{"spk/a.txt", "x"}}));
  EXPECT_EQ(maintenance::import_refusal(directory), "所选择的目录不正确，请更换");
  EXPECT_FALSE(maintenance::import_data_set(directory).ok);
  EXPECT_FALSE(maintenance::export_data_set(path("xsk")).ok);
  EXPECT_FALSE(maintenance::export_data_set(path("updata/staging")).ok);
  EXPECT_FALSE(QFileInfo::exists(path("updata/staging/out.fg")));
  EXPECT_FALSE(QFileInfo::exists(path("xsk/out.fg")));

  ASSERT_TRUE(QFile::remove(path("vmd/vmd.edb")));
  const maintenance::Outcome incomplete = maintenance::export_data_set(directory);
  EXPECT_EQ(incomplete.message, "数据不完整，不能导出");
  EXPECT_EQ(incomplete.notice, Notice::kError);
  EXPECT_FALSE(QFileInfo::exists(directory + "/out.fg"));
}

// What a data set put back brings beside its tables, for a restore and an import
// alike: the operators it holds are its own from then on, and the settings that
// belong to its size classes and warehouses by their names come with them.
class DataSetBroughtInTest : public MaintenanceTest {
 protected:
  struct Tool {
    const char* what;
    std::function<bool()> make;
    std::function<maintenance::Outcome()> put_back;
    QString archive;
    QStringList members;
  };
  std::vector<Tool> tools() {
    const QString backups = outside("backups");
    EXPECT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", backups));
    const QString transfer = outside("transfer");
    return {{"restore", [this, backups] { return maintenance::make_backup(files(), backups).ok; },
             [this] { return maintenance::restore_backup(files()); }, backups + "/main.fg",
             maintenance::backup_members()},
            {"import", [transfer] { return maintenance::export_data_set(transfer).ok; },
             [transfer] { return maintenance::import_data_set(transfer); }, transfer + "/out.fg",
             maintenance::transfer_members()}};
  }
  void TearDown() override {
    core::note_login(QString());
    MaintenanceTest::TearDown();
  }
};

// The logged-in yyy renamed himself 老板 after the data set was made, which holds
// operators yyy and 老板. Once it is put back, a record naming yyy (a kept
// document's maker, a statement's cashier) is that operator's, not 老板's by a name
// he gave up; the name he bears now stays his (he goes on under it), so a rename
// of his afterwards still carries it.
TEST_F(DataSetBroughtInTest, TheOperatorsItBringsAreTheirsNotTheLoggedInOnesOldNames) {
  for (const Tool& tool : tools()) {
    SCOPED_TRACE(tool.what);
    // The data set's operators: yyy, and one of the name the logged-in one takes.
    ASSERT_TRUE(platform::db::create_table(path("vmd/pswd.edb"), {{"姓名", platform::db::FieldType::kText, 20}},
                                           platform::settings::table_password()));
    {
      platform::db::Table operators(path("vmd/pswd.edb"), platform::settings::table_password());
      ASSERT_TRUE(operators.append({"yyy"}));
      ASSERT_TRUE(operators.append({"老板"}));
      ASSERT_TRUE(operators.close());
    }
    ASSERT_TRUE(tool.make());
    core::note_login("yyy");
    core::note_logged_in_rename("yyy", "老板");
    ASSERT_EQ(core::recorded_operator_name_now("yyy"), "老板");
    const maintenance::Outcome outcome = tool.put_back();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(core::recorded_operator_name_now("yyy"), "yyy");
    EXPECT_EQ(core::operator_name_now("yyy"), "老板");
    EXPECT_EQ(core::recorded_operator_name_now("老板"), "老板");
    core::note_logged_in_rename("老板", "店长");
    EXPECT_EQ(core::recorded_operator_name_now("老板"), "店长");
  }
}

// A size class's detail titles are kept under its title in cspz.ini. The data set
// put back holds the classes of its day: their titles come back with them, and no
// title of a class made or renamed since stays behind for a later class of that
// title to take over. An archive of an earlier version without the file leaves it.
TEST_F(DataSetBroughtInTest, TheSizeClassesDetailTitlesComeBackWithTheirClasses) {
  const QString title = tessaro_test::sqlite_rows(path("spk/cmfl.edb"), "SELECT 标题 FROM data LIMIT 1").value(0);
  ASSERT_FALSE(title.isEmpty());
  const QStringList titles{"肩宽", "胸围", "腰围", "臀围", "袖长"};
  for (const Tool& tool : tools()) {
    SCOPED_TRACE(tool.what);
    ASSERT_TRUE(goods::save_detail_titles(title, titles));
    ASSERT_TRUE(tool.make());
    // The class renamed since: its titles went to the new title's key.
    const std::optional<QString> stored = goods::stored_detail_titles(title);
    ASSERT_TRUE(stored.has_value());
    goods::StoredDetailTitles removed;
    ASSERT_TRUE(goods::write_stored_detail_titles("后来的分类", *stored));
    ASSERT_TRUE(goods::drop_detail_titles({title}, {}, &removed));
    const maintenance::Outcome outcome = tool.put_back();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(goods::stored_detail_titles(title), stored);
    EXPECT_EQ(goods::stored_detail_titles("后来的分类"), std::nullopt);
  }
}

// The report formulas carried with a rename follow the tables after the change
// committed; when their write failed there, they wait for the next start. A data
// set made meanwhile holds them as the change left them, so putting it back later
// never leaves the tables' new names beside the formulas' old ones.
TEST_F(DataSetBroughtInTest, AFormulaFileWaitingOnItsChangeGoesWithTheTablesOfThatChange) {
  const QString formulas = path("hsk/bbbj.ini");
  const QString waiting = path("hsk/.bbbj.ini.follows");
  const auto read_mark = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  for (const Tool& tool : tools()) {
    SCOPED_TRACE(tool.what);
    ASSERT_TRUE(platform::files::write_file(formulas, "[资产负债表]\n1=营业费用\n"));
    {
      platform::db::AtomicChange change({"hsk\\zzkm.edb"});
      ASSERT_TRUE(platform::db::Table("hsk\\zzkm.edb", platform::settings::table_password()).append({}));
      QString error;
      ASSERT_TRUE(platform::db::replace_with_change(formulas, "[资产负债表]\n1=营业费用X\n", "hsk\\zzkm.edb", &error))
          << error.toStdString();
      // The write after the commit fails, as on a disk that was full then.
      tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite, EIO, 2);
      ASSERT_TRUE(change.commit());
    }
    ASSERT_TRUE(QFile::exists(waiting));
    const qsizetype subjects = tessaro_test::sqlite_rows(path("hsk/zzkm.edb"), "SELECT count(*) FROM data").value(0).toInt();
    {
      // Still no room for the file: no archive is made without it.
      tessaro_test::WriteFailure still_full(platform::files::WriteStep::kWrite, EIO, 1);
      EXPECT_FALSE(tool.make());
    }
    EXPECT_TRUE(QFile::exists(waiting));
    EXPECT_FALSE(QFile::exists(tool.archive));
    ASSERT_TRUE(tool.make());
    EXPECT_FALSE(QFile::exists(waiting));
    // The next start finds nothing left to do; later the data set is put back.
    platform::db::close_all_tables();
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    ASSERT_EQ(read_mark(formulas), "[资产负债表]\n1=营业费用X\n");
    const maintenance::Outcome outcome = tool.put_back();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(tessaro_test::sqlite_rows(path("hsk/zzkm.edb"), "SELECT count(*) FROM data").value(0).toInt(), subjects);
    EXPECT_EQ(read_mark(formulas), "[资产负债表]\n1=营业费用X\n");
  }
}

TEST_F(DataSetBroughtInTest, AnArchiveWithoutTheClassSettingsLeavesThem) {
  const QString title = tessaro_test::sqlite_rows(path("spk/cmfl.edb"), "SELECT 标题 FROM data LIMIT 1").value(0);
  for (const Tool& tool : tools()) {
    SCOPED_TRACE(tool.what);
    ASSERT_TRUE(tool.make());
    const QString& archive = tool.archive;
    const QString root = outside("repacked");
    ASSERT_TRUE(platform::archive::extract_zip(archive, root));
    ASSERT_TRUE(QFile::remove(root + "/cspz.ini"));
    ASSERT_TRUE(QFile::remove(archive));
    QStringList members = tool.members;
    members.removeAll("cspz.ini");
    ASSERT_TRUE(zip_tree(archive, root, members));
    ASSERT_TRUE(goods::save_detail_titles(title, {"甲", "乙", "丙", "丁", "戊"}));
    const maintenance::Outcome outcome = tool.put_back();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(goods::read_detail_titles(title, 0), QStringList({"甲", "乙", "丙", "丁", "戊"}));
  }
}

}  // namespace
