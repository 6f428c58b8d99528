/*
 * Checks that loading commission tiers mirrors the table in the tck folder. Each test starts from
 * an empty, password-protected zetc.edb built by the fixture. A successful load replaces the
 * caller's tiers, even with nothing, while a failed one returns false and leaves them alone.
 */
#include "core/shared/commission_tiers.h"

#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace {

class CommissionTiersTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(platform::files::make_folder(path("tck")));
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(path("tck/zetc.edb"),
                                           {{"起点", FieldType::kDouble},
                                            {"终点", FieldType::kDouble},
                                            {"比例", FieldType::kDouble},
                                            {"备注", FieldType::kText, 20}},
                                           platform::settings::table_password()));
  }
};

TEST_F(CommissionTiersTest, LoadsOneRowPerRecordAndEmptiesWithTheTable) {
  const QString password = platform::settings::table_password();
  {
    // The inner scope destroys this Table before the loader reads the same file.
    platform::db::Table t(path("tck/zetc.edb"), password);
    ASSERT_TRUE(t.append({0, 10000, 0.01, "一档"}));
    ASSERT_TRUE(t.append({10000, 50000, 0.015, "二档"}));
  }
  core::CommissionTiers tiers;
  ASSERT_TRUE(core::load_commission_tiers(path("tck"), password, tiers));
  ASSERT_EQ(tiers.size(), 2u);
  // Cells come back as text in field order, without padded decimals: the double 10000 reads
  // "10000".
  EXPECT_EQ(tiers[0][0], "0");
  EXPECT_EQ(tiers[0][1], "10000");
  EXPECT_EQ(tiers[1][2], "0.015");

  // Deleted tiers must stop counting.
  {
    platform::db::Table t(path("tck/zetc.edb"), password);
    ASSERT_TRUE(t.zap());
  }
  // tiers still holds two rows here, so an empty result shows that loading replaces instead of
  // appending.
  ASSERT_TRUE(core::load_commission_tiers(path("tck"), password, tiers));
  EXPECT_TRUE(tiers.empty());
}

TEST_F(CommissionTiersTest, AnUnreadableTableKeepsTheTiers) {
  core::CommissionTiers tiers{{"0", "100", "0.1"}};
  // The table exists but has no rows, so a load that got through would empty tiers.
  EXPECT_FALSE(core::load_commission_tiers(path("tck"), "错误的密码", tiers));
  EXPECT_FALSE(core::load_commission_tiers(path("无此目录"), platform::settings::table_password(), tiers));
  EXPECT_EQ(tiers.size(), 1u);
}

}  // namespace
