/*
 * Runs an operator add and an operator change against a table that refuses one insert, and checks
 * that each reports failure and leaves the rows as they were. The fixture writes a new operator
 * table from the template, then a SQLite trigger planted in that file aborts inserts for one
 * right. The test body runs once per FailingChange and compares the rows read before the trigger
 * was planted with those read after the change.
 */
#include <sqlite3.h>

#include <QStringList>
#include <functional>
#include <ostream>

#include "core/operator_rights.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace {

using platform::ui::MessageIcon;

// Every record of the operator table as one text, to compare whole tables.
QStringList table_rows(const QString& path) {
  QStringList rows;
  platform::db::Table t(path, platform::settings::table_password());
  for (t.first(); !t.eof(); t.next()) {
    rows << t.text("姓名") + "|" + t.text("对象") + "|" + (t.logical("权限") ? "1" : "0") + "|" +
                t.text("密码");
  }
  return rows;
}

struct FailingChange {
  const char* label;
  std::function<core::RightsChange(const QList<core::RightTick>&)> run;
  const char* failure;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failure then shows the label.
void PrintTo(const FailingChange& change, std::ostream* os) { *os << change.label; }

class OperatorRightsRestoreTest : public tessaro_test::ProgramDirTest,
                                  public ::testing::WithParamInterface<FailingChange> {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    table_ = path("vmd/pswd.edb");
    EXPECT_TRUE(platform::files::make_folder(path("vmd")));
    ASSERT_TRUE(core::write_operator_template(table_, platform::settings::table_password()));
    // This object outlives a single test, so it is reset before this test's values go in.
    core::operator_rights.reset();
    core::operator_rights.operator_table_path = table_;
    core::operator_rights.password_material = platform::settings::password_material();
    core::operator_rights.operator_name = "yyy";
  }

  // Makes the table refuse every record of one right, as a full disk would refuse a
  // write halfway through an operator.
  void refuse_records_of(const QString& right) {
    platform::db::release_table_file(table_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(table_.toUtf8().constData(), &db), SQLITE_OK);
    // A trigger is stored in the database file, so it still fires after this connection closes.
    // ABORT undoes only the refused statement: rows inserted earlier in the same transaction stay
    // until a rollback, which the change itself has to bring about.
    const QString sql = QString(
                            "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.\"对象\" = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                            .arg(right);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  QString table_;
};

TEST_P(OperatorRightsRestoreTest, AFailedWriteLeavesTheTableAsItWas) {
  const QStringList before = table_rows(table_);
  // Guards the later comparison, which two empty tables would also pass.
  ASSERT_EQ(before.size(), 46);
  refuse_records_of("数据备份");
  QList<core::RightTick> ticks;
  // Ticking every right includes 管理员权; without it, changing the sole administrator would be
  // refused before any write.
  for (const QString& right : core::rights_in_window_order()) ticks << core::RightTick{right, true};

  const core::RightsChange change = GetParam().run(ticks);

  EXPECT_FALSE(change.done);
  ASSERT_EQ(change.messages.size(), 2);
  EXPECT_FALSE(change.messages[0].text.isEmpty());  // the table's own error text
  EXPECT_EQ(change.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(change.messages[1], (core::RightsMessage{GetParam().failure, MessageIcon::kError}));
  // Nothing needed a copy to be put back: the failed change left nothing.
  EXPECT_FALSE(platform::files::exists(path("lsk/lsqx.edb")));
  // Order, flags and password hashes must match too, so rewritten rows cannot pass for the old
  // ones.
  EXPECT_EQ(table_rows(table_), before);
  // The rights of the logged-in operator were not reloaded from a half-written table.
  EXPECT_EQ(core::operator_rights.operator_name, "yyy");
}

// Labels become test name suffixes (".../Add"), so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, OperatorRightsRestoreTest,
    ::testing::Values(FailingChange{"Add",
                                    [](const QList<core::RightTick>& ticks) {
                                      return core::add_operator("张三", "1", ticks);
                                    },
                                    "添加失败"},
                      // A change deletes the operator's records before writing them again.
                      FailingChange{"Modify",
                                    [](const QList<core::RightTick>& ticks) {
                                      // Same name and an empty password, which keeps the old one.
                                      return core::modify_operator("yyy", "yyy", "", ticks);
                                    },
                                    "修改失败"}),
    [](const ::testing::TestParamInfo<FailingChange>& case_info) { return std::string(case_info.param.label); });

}  // namespace
