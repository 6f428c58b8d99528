/*
 * Checks the size class helpers from plain text up to the stored table: the conversion between a
 * detail text and its five values, the refusals when a name is added, and the edits of a size
 * table. The table tests share a fixture that builds the same four rows anew for each test, so one
 * test's edits never reach another. Results are compared as ordered lists, which makes row order
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

namespace goods {
namespace {

using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageIcon;

TEST(SizeClassDetails, DetailsTextRoundTrip) {
  struct Case {
    QStringList values;
    QString text;
  };
  // An empty fifth value brings one separator more: five empty values give five ampersands, while
  // a filled fifth value gives four. Parsing must drop the extra empty piece to return five values
  // again.
  const Case cases[] = {
      {{"24.5(cm)", "", "", "", ""}, "24.5(cm)&&&&&"},
      {{"", "165", "84", "75", "88"}, "&165&84&75&88"},
      {{"", "", "", "", ""}, "&&&&&"},
      {{"150-155", "", "", "55-61", "80-86"}, "150-155&&&55-61&80-86"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_details_text(c.values), c.text);
    EXPECT_EQ(parse_details_text(c.text), c.values) << c.text.toStdString();
  }
  // Fewer than five pieces leave the rest empty; more are dropped.
  EXPECT_EQ(parse_details_text("&&&1尺9"), (QStringList{"", "", "", "1尺9", ""}));
  // Even an empty text yields five values, so a caller can index each column.
  EXPECT_EQ(parse_details_text(""), (QStringList{"", "", "", "", ""}));
  EXPECT_EQ(parse_details_text("a&b&c&d&e&f"), (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(SizeClassChecks, AddRefusalsInOrder) {
  struct Case {
    bool has_class;
    bool has_sub_classes;
    QString name;
    bool top_level;
    QString message;
    MessageIcon icon;
  };
  // Each of the first four cases breaks the rule it names and the ones after it, which fixes the
  // order of the checks. The first has no class, has sub-classes, an empty name and a top-level
  // class, yet only the missing class is reported.
  const Case cases[] = {
      {false, true, "", true, "请选择分类", MessageIcon::kNone},
      {true, true, "", true, "请选择最小分类", MessageIcon::kQuestion},
      {true, false, "", true, "请填写型号名称", MessageIcon::kQuestion},
      {true, false, "XL", true, "请添加或选择二级分类才能操作", MessageIcon::kQuestion},
      {true, false, "XL", false, "", MessageIcon::kNone},
      // Names land inside matrix texts and class paths.
      {true, false, "XL/XXL", false, kInvalidNameMessage, MessageIcon::kQuestion},
      {true, false, "红!蓝", false, kInvalidNameMessage, MessageIcon::kQuestion},
  };
  for (const Case& c : cases) {
    const EntryRefusal refusal = check_add_entry(c.has_class, c.has_sub_classes, c.name, c.top_level);
    // The message tells a refusal from an acceptance; the icon cannot, as kNone goes with both the
    // missing class and the accepted name.
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.icon, c.icon);
  }
}

class SizeClassTableTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    password_ = platform::settings::table_password();
    sizes_ = path("spcm.edb");
    ASSERT_TRUE(platform::db::create_table(sizes_,
                                           {{"一", FieldType::kText, 120},
                                            {"二", FieldType::kText, 20},
                                            {"三", FieldType::kText, 20},
                                            {"四", FieldType::kText, 120}},
                                           password_));
    Table t(sizes_, password_);
    ASSERT_TRUE(t.append({"服装/男士服装", "小码", "", "&165&84&75&88"}));
    // Blanks around the path set this row apart: listing the class finds it, moving paths leaves
    // it alone.
    ASSERT_TRUE(t.append({" 服装/男士服装 ", "中码"}));
    // Begins with the characters 服装 but is no sub-class of it, which catches matching by bare
    // prefix.
    ASSERT_TRUE(t.append({"服装配件/围巾", "均码"}));
    ASSERT_TRUE(t.append({"服装/男士服装/衬衫", "38"}));
  }

  QStringList paths() {
    QStringList list;
    Table t(sizes_, password_);
    for (t.first(); !t.eof(); t.next()) list << t.text("一");
    return list;
  }

  QString password_;
  QString sizes_;
};

TEST_F(SizeClassTableTest, EntriesOfAClass) {
  // 中码 is listed although its stored path has blanks around it; 38 is not, as it belongs to the
  // sub-class 衬衫.
  EXPECT_EQ(list_class_entries(sizes_, password_, "服装/男士服装"), (QStringList{"小码", "中码"}));
  ASSERT_TRUE(append_entry(sizes_, password_, "服装/男士服装", "大码"));
  ASSERT_TRUE(rename_entry(sizes_, password_, "服装/男士服装", "大码", "加大码"));
  // Renaming a name the class lacks fails, and the list below shows that no XXL was added instead.
  EXPECT_FALSE(rename_entry(sizes_, password_, "服装/男士服装", "特大码", "XXL"));
  EXPECT_EQ(list_class_entries(sizes_, password_, "服装/男士服装"), (QStringList{"小码", "中码", "加大码"}));

  bool found = false;
  EXPECT_EQ(read_entry_details(sizes_, password_, "服装/男士服装", "小码", &found), "&165&84&75&88");
  EXPECT_TRUE(found);
  ASSERT_TRUE(write_entry_details(sizes_, password_, "服装/男士服装", "加大码", "24.5(cm)&&&&&"));
  EXPECT_EQ(parse_details_text(read_entry_details(sizes_, password_, "服装/男士服装", "加大码", &found)),
            (QStringList{"24.5(cm)", "", "", "", ""}));
  EXPECT_FALSE(write_entry_details(sizes_, password_, "服装/女士服装", "小码", "x"));
  // found was true after the first read, so this shows that a miss sets it to false.
  read_entry_details(sizes_, password_, "服装/女士服装", "小码", &found);
  EXPECT_FALSE(found);

  ASSERT_TRUE(delete_entries(sizes_, password_, "服装/男士服装", "小码"));
  EXPECT_EQ(list_class_entries(sizes_, password_, "服装/男士服装"), (QStringList{"中码", "加大码"}));
}

TEST_F(SizeClassTableTest, RenameCarriesPathsWithoutTouchingLongerSiblings) {
  // Only the leading part of a path changes: 服装/男士服装 becomes 服饰/男士服装, keeping the second 服装. In
  // 服装配件/围巾 no slash follows 服装, so it stays.
  ASSERT_TRUE(move_entry_paths(sizes_, password_, "服装", "服饰"));
  // The padded path is not the class's own path, so it stays as stored.
  EXPECT_EQ(paths(),
            (QStringList{"服饰/男士服装", " 服装/男士服装 ", "服装配件/围巾", "服饰/男士服装/衬衫"}));
  // A second rename before anything else goes from the first new name.
  ASSERT_TRUE(move_entry_paths(sizes_, password_, "服饰", "男女服饰"));
  EXPECT_EQ(paths().first(), "男女服饰/男士服装");
}

TEST_F(SizeClassTableTest, ClassOwnsSizesThroughItsDescendants) {
  EXPECT_TRUE(class_tree_owns_entries(sizes_, password_, "服装/男士服装/衬衫"));
  EXPECT_TRUE(class_tree_owns_entries(sizes_, password_, "服装/男士服装"));
  // The parent owns none itself, but its sub-classes do: deleting it would orphan them.
  EXPECT_TRUE(class_tree_owns_entries(sizes_, password_, "服装"));
  EXPECT_FALSE(class_tree_owns_entries(sizes_, password_, "服装/女士服装"));
  // 服 begins the stored paths as text but is no whole part of one, so it owns nothing.
  EXPECT_FALSE(class_tree_owns_entries(sizes_, password_, "服"));
}

}  // namespace
}  // namespace goods
