// The maintenance operations beside the other windows: a window that read a table
// before a restore, an initialisation, its undo or a cleanup changed that table is
// refused its save (the table's change count moved, even where the whole folder was
// put in place behind the table layer), so it never writes its old rows back over
// what the operation made; a backup, which only reads, leaves every window free to
// save.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <functional>

#include "core/shared/settings_ini.h"
#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance_test_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"

namespace {

using maintenance_test::MaintenanceTest;
using platform::db::LoadedCounts;

const QString kChanged = QStringLiteral("测试表已在别处修改，请关闭本窗口后重新打开");

class MaintenanceSideBySideTest : public MaintenanceTest {
 public:
  using MaintenanceTest::files;
  using MaintenanceTest::make_document_tables;
  using MaintenanceTest::set_first_goods_number;
  QString backup_directory() {
    const QString directory = outside("backups");
    EXPECT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", directory));
    return directory;
  }

 protected:
  // A window's save of one record into `table`, relying on what it loaded.
  bool window_save(const QString& table, const LoadedCounts& loaded, QString* error) {
    platform::db::AtomicChange change({table});
    platform::db::Table t(table, platform::settings::table_password());
    if (!change.expect_unchanged(loaded, kChanged) || !t.append({}) || !change.commit()) {
      *error = change.error();
      return false;
    }
    return true;
  }
};

struct OperationCase {
  const char* what;
  std::function<void(MaintenanceSideBySideTest*)> before;  // run before the windows read
  std::function<void(MaintenanceSideBySideTest*)> operation;
  QStringList moved;  // the tables whose windows are refused
  QStringList kept;   // the tables whose windows still save
};

const std::vector<OperationCase>& cases() {
  static const std::vector<OperationCase> list = {
      {"备份", nullptr,
       [](MaintenanceSideBySideTest* t) { ASSERT_TRUE(maintenance::make_backup(t->files(), t->backup_directory()).ok); },
       {},
       {"spk/spkc.edb", "hsk/pz.edb", "khk/khsz.edb"}},
      {"还原备份",
       [](MaintenanceSideBySideTest* t) {
         ASSERT_TRUE(maintenance::make_backup(t->files(), t->backup_directory()).ok);
         t->set_first_goods_number("X-9");
       },
       [](MaintenanceSideBySideTest* t) { ASSERT_TRUE(maintenance::restore_backup(t->files()).ok); },
       {"spk/spkc.edb", "hsk/pz.edb", "khk/khsz.edb"},
       {}},
      {"初始化", nullptr,
       [](MaintenanceSideBySideTest*) { ASSERT_TRUE(maintenance::initialise_data(platform::settings::table_password()).ok); },
       {"spk/spkc.edb", "hsk/pz.edb", "khk/khsz.edb", "hsk/slkm.edb"},
       {}},
      {"撤销初始化",
       [](MaintenanceSideBySideTest*) { ASSERT_TRUE(maintenance::initialise_data(platform::settings::table_password()).ok); },
       [](MaintenanceSideBySideTest*) { ASSERT_TRUE(maintenance::undo_initialisation().ok); },
       {"spk/spkc.edb", "khk/khsz.edb"},
       {}},
      {"清理单据",
       [](MaintenanceSideBySideTest* t) {
         const QStringList tables = t->make_document_tables(2026);
         platform::db::Table sales(tables[0], platform::settings::table_password());
         ASSERT_TRUE(sales.append({"X1", QDateTime(QDate(2026, 3, 2), QTime())}));
       },
       [](MaintenanceSideBySideTest*) {
         ASSERT_TRUE(maintenance::clean_documents(QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                  platform::settings::table_password())
                         .ok);
       },
       {QString(maintenance::document_tables(2026)[0]).replace('\\', '/')},
       {"hsk/pz.edb", "khk/khsz.edb"}},
  };
  return list;
}

class MaintenanceCaseTest : public MaintenanceSideBySideTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(MaintenanceCaseTest, AWindowThatReadATableTheOperationChangedIsRefusedItsSave) {
  const OperationCase& c = cases()[GetParam()];
  SCOPED_TRACE(c.what);
  if (c.before) c.before(this);
  QList<std::pair<QString, LoadedCounts>> windows;
  for (const QString& table : c.moved + c.kept) windows.append({table, LoadedCounts({path(table)})});
  c.operation(this);
  for (const auto& [table, loaded] : windows) {
    SCOPED_TRACE(table.toStdString());
    const bool moved = c.moved.contains(table);
    const int rows_before = platform::db::Table(path(table), platform::settings::table_password()).count();
    QString error;
    EXPECT_EQ(window_save(path(table), loaded, &error), !moved);
    EXPECT_EQ(error, moved ? kChanged : QString());
    EXPECT_EQ(platform::db::Table(path(table), platform::settings::table_password()).count(),
              rows_before + (moved ? 0 : 1));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, MaintenanceCaseTest, ::testing::Range(size_t{0}, cases().size()));

}  // namespace
