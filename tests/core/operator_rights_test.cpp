#include <QStringList>

#include "core/login.h"
#include "core/main_state.h"
#include "core/operator_rights.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "core/shared/logged_in_operator.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace {

class OperatorRightsTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    core::MainState state;
    state.password_material = platform::settings::password_material();
    state.set_data_paths();
    core::store_login_context(state);
    EXPECT_TRUE(platform::files::make_folder(path("vmd")));
    ASSERT_TRUE(core::write_operator_template(core::login.operator_table_path, core::login.table_password()));
  }
};

TEST_F(OperatorRightsTest, TheDefaultOperatorHoldsEveryRight) {
  core::login.operator_name = "yyy";
  core::load_operator_rights();
  const core::Rights& r = core::login.rights;
  ASSERT_EQ(r.names.size(), 46);
  ASSERT_EQ(r.flags.size(), 46);
  EXPECT_EQ(r.flags, QList<int>(46, 1));
  // The 42 names once each, four of them a second time at the end.
  QStringList all_names;
  for (const core::RightGroup& g : core::kRightGroups) all_names << g.names();
  EXPECT_EQ(all_names.size(), 42);
  for (const QString& name : all_names) {
    const int expected = QStringList{"会计报表", "辅助报表", "报表设计", "营业结算"}.contains(name) ? 2 : 1;
    EXPECT_EQ(r.names.count(name), expected) << name.toStdString();
  }
  EXPECT_EQ(r.names.mid(42), (QStringList{"会计报表", "辅助报表", "报表设计", "营业结算"}));
  EXPECT_EQ(core::check_right(r, "管理员权"), 1);
  EXPECT_EQ(core::check_right(r, "不存在的权限"), 0);
}

TEST_F(OperatorRightsTest, AnotherNameHasNoRights) {
  for (const char* name : {"张三", "yyy ", "YYY", ""}) {
    core::login.operator_name = name;
    core::load_operator_rights();
    EXPECT_TRUE(core::login.rights.names.isEmpty()) << name;
    EXPECT_TRUE(core::login.rights.flags.isEmpty()) << name;
    EXPECT_EQ(core::check_right(core::login.rights, "商品销售"), 0);
  }
}

TEST_F(OperatorRightsTest, RightsFollowTheRecordsFlags) {
  {
    platform::db::Table t(core::login.operator_table_path, core::login.table_password());
    EXPECT_TRUE(t.replace(platform::db::eq("对象", "会计报表"), "权限", false));
    EXPECT_TRUE(t.append({"张三", "x", "商品销售", true}));
  }
  core::login.operator_name = "yyy";
  core::load_operator_rights();
  EXPECT_EQ(core::check_right(core::login.rights, "会计报表"), 0);
  EXPECT_EQ(core::check_right(core::login.rights, "商品销售"), 1);
  EXPECT_EQ(core::read_operator_names(core::login.operator_table_path, core::login.table_password()),
            (QStringList{"yyy", "张三"}));
}

// The names the logged-in operator bore since his login are his for a window opened
// under one of them. Read from a record, a name he gave up is his only until
// another operator is given it (by 添加 or by 修改), and stays that one's after he
// leaves it again; a new login forgets them all.
TEST_F(OperatorRightsTest, ANameGivenUpIsAnotherOperatorsOnceHeIsGivenIt) {
  core::operator_rights.reset();
  core::operator_rights.operator_table_path = core::login.operator_table_path;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  core::note_login("yyy");
  const QList<core::RightTick> ticks{{"管理员权", true}};
  // "opened as / read from a record" for the name "yyy".
  const auto yyy = [] { return core::operator_name_now("yyy") + "/" + core::recorded_operator_name_now("yyy"); };
  EXPECT_EQ(yyy(), "yyy/yyy");
  ASSERT_TRUE(core::modify_operator("yyy", "老板", {}, ticks).done);
  EXPECT_EQ(yyy(), "老板/老板");
  ASSERT_TRUE(core::add_operator("王五", "w5", ticks).done);
  EXPECT_EQ(core::recorded_operator_name_now("王五"), "王五");
  ASSERT_TRUE(core::modify_operator("王五", "yyy", {}, ticks).done);
  EXPECT_EQ(yyy(), "老板/yyy");
  ASSERT_TRUE(core::modify_operator("yyy", "赵六", {}, ticks).done);
  EXPECT_EQ(yyy(), "老板/yyy");
  EXPECT_EQ(core::recorded_operator_name_now("老板"), "老板");
  core::note_login("老板");
  EXPECT_EQ(yyy(), "yyy/yyy");
  core::note_login(QString());
}

TEST(RightNames, OneTextHoldsTheSevenGroups) {
  const QStringList groups = core::right_names_text().split('*');
  ASSERT_EQ(groups.size(), 7);
  EXPECT_EQ(groups[0].split('|').first(), "商品销售");
  EXPECT_EQ(groups[6].split('|').last(), "报表设计");
  EXPECT_EQ(core::rights_in_window_order().mid(6, 2), (QStringList{"商品分类", "仓库增减"}));
}

}  // namespace
