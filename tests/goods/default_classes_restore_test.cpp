/*
 * Runs the restore of the default class tables against sample data on disk, then checks the
 * built-in sets that feed it. The restore tests load a set into the shared `warehouse` state,
 * damage the tables, call restore_default_classes and read the files back through rows_of, so they
 * judge what was stored. A scripted dialog answers the message and counters record which callback
 * ran. The last two tests need no files and look at the sets themselves: their row counts, their
 * top classes and whether every text fits its field.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>

#include "goods/default_classes.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/size_classes.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace goods {
namespace {

using platform::db::Table;
using platform::ui::DialogScript;

// Every record of a table file as one tab-joined line.
QStringList rows_of(const QString& path, const QString& password) {
  QStringList rows;
  Table t;
  // A table that does not open gives one line with its path, so it cannot pass for an empty table,
  // which gives an empty list.
  if (!t.open(path, password)) return {"cannot open " + path};
  const int fields = t.field_count();
  for (t.first(); !t.eof(); t.next()) {
    QStringList values;
    // Fields are counted from 1, so the loop runs up to and including field_count().
    for (int i = 1; i <= fields; ++i) values << t.text(i);
    rows << values.join(u'\t');
  }
  return rows;
}

// Works on a fresh copy of the sample data for each test. `warehouse` is global and outlives a
// test, so the templates are cleared on both sides: a restore can then use only the set its own
// test loaded.
class DefaultClassesRestoreTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    password_ = platform::settings::table_password();
    tables_ = {path("spk/spxl.edb"), path("spk/cmfl.edb"), path("spk/spcm.edb"), password_};
    warehouse.default_templates = {};
  }
  void TearDown() override {
    warehouse.default_templates = {};
    warehouse.reset();
    ProgramDirTest::TearDown();
  }

  QString password_;
  DefaultClassTables tables_;
};

TEST_F(DefaultClassesRestoreTest, RestoreGivesTheShippedRows) {
  // The expected rows are read before anything is spoiled, so the restore is compared with the
  // sample files and not with the set it writes from.
  QMap<QString, QStringList> shipped;
  for (const QString& name : {QString("spxl.edb"), QString("cmfl.edb"), QString("spcm.edb")})
    shipped[name] = rows_of(path("spk/" + name), password_);
  // Spoil all three tables first.
  for (const QString& table : {tables_.class_table, tables_.size_class_table, tables_.size_table}) {
    Table t(table, password_);
    ASSERT_TRUE(t.zap());
    // A junk row, not just an empty table: a restore that appended without clearing first would
    // leave it behind and fail the comparison below.
    ASSERT_TRUE(t.append({"乱码"}));
  }
  load_default_templates(1);
  warehouse.class_table_path = tables_.class_table;
  warehouse.table_password = password_;
  warehouse.class_codes = {"11", "21", "22"};  // of a tree replaced by the restore
  DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  int reloads = 0;
  EXPECT_TRUE(restore_default_classes(tables_, [&] { ++reloads; }));
  EXPECT_EQ(reloads, 1);
  // The three old codes must give way to one code for each of the 17 class rows; the last, 214, is
  // the last field of the 童鞋 row checked below.
  ASSERT_EQ(warehouse.class_codes.size(), 17);
  EXPECT_EQ(warehouse.class_codes.last(), "214");
  EXPECT_EQ(script.shown_texts(), QStringList{"恢复完成"});
  EXPECT_EQ(script.shown().front().icon, platform::ui::MessageIcon::kInformation);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));

  for (const QString& name : {QString("spxl.edb"), QString("cmfl.edb"), QString("spcm.edb")})
    EXPECT_EQ(rows_of(path("spk/" + name), password_), shipped[name]) << name.toStdString();
  const QStringList classes = rows_of(tables_.class_table, password_);
  ASSERT_EQ(classes.size(), 17);
  EXPECT_EQ(classes.first(), "服装\t0\t0\t1\t3\t1\t11");
  EXPECT_EQ(classes.last(), "童鞋\t0\t0\t17\t0\t2\t214");
  EXPECT_EQ(rows_of(tables_.size_table, password_).size(), 84);
  // The two tabs after 39 are an empty field between the size and its measure.
  EXPECT_TRUE(rows_of(tables_.size_table, password_).contains("鞋子/男鞋\t39\t\t24.5(cm)&&&&&"));
  // The tables open with the table password, and only with it.
  Table locked;
  EXPECT_FALSE(locked.open(tables_.class_table, "wrong"));
}

// Makes the class and size class tables differ from the set first, so that a write to either
// before the failure would show.
TEST_F(DefaultClassesRestoreTest, FailedWriteStopsAndReports) {
  load_default_templates(1);
  {
    Table t(tables_.size_class_table, password_);
    ASSERT_TRUE(t.zap());
  }
  // An 18th class, which the set of 17 does not have: had the class table been restored, this row
  // would be gone.
  ASSERT_TRUE(Table(tables_.class_table, password_).append({"围巾", 0, 0, 18, 0, 1, 14}));
  const QStringList classes_before = rows_of(tables_.class_table, password_);
  // A folder where the size table should be: it cannot be written.
  tables_.size_table = path("spk/blocked.edb");
  ASSERT_TRUE(QDir().mkpath(tables_.size_table));
  DialogScript script;
  script.press(platform::ui::MessageAnswer::kOk);
  int reloads = 0, reopens = 0;
  // The second callback belongs to the failed restore: it runs once here, while the reload
  // callback, which ran once after the success above, does not run.
  EXPECT_FALSE(restore_default_classes(
      tables_, [&] { ++reloads; }, [&] { ++reopens; }));
  EXPECT_EQ(script.shown_texts(), QStringList{"恢复失败"});
  EXPECT_EQ(script.shown().front().icon, platform::ui::MessageIcon::kError);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(reopens, 1);
  // Nothing is written, the classes before the failing table neither.
  EXPECT_EQ(rows_of(tables_.class_table, password_), classes_before);
  EXPECT_TRUE(rows_of(tables_.size_class_table, password_).isEmpty());
}

TEST(DefaultClasses, IndustrySets) {
  const DefaultTemplates building = default_templates_of(2);
  EXPECT_EQ(building.classes.rows.size(), 149);
  EXPECT_EQ(building.size_classes.rows.size(), 117);
  EXPECT_EQ(building.sizes.rows.size(), 255);
  QStringList tops;
  for (const QVariantList& row : building.classes.rows) {
    // The sixth field is the level: 1 for a top class such as 服装, 2 for one below it such as 童鞋.
    // The names are compared in row order, so moving a top class in the set fails the test too.
    if (row[5].toInt() == 1) tops << row[0].toString();
  }
  EXPECT_EQ(tops, (QStringList{"洁具", "浴室设置", "龙头及管材管件", "地板", "木材", "门窗", "瓷砖",
                               "防水、粘接材料", "地暖系统", "油漆涂料", "电工电料", "厨房设备", "五金"}));
  EXPECT_FALSE(has_default_classes(3));
  EXPECT_TRUE(default_templates_of(3).classes.rows.isEmpty());
  // An industry without a set leaves the loaded images alone.
  load_default_templates(1);
  load_default_templates(3);
  // Still the 17 classes of industry 1, although industry 3 was asked for last.
  EXPECT_EQ(warehouse.default_templates.classes.rows.size(), 17);
  // This test has no fixture to clear the shared state, so it does so itself.
  warehouse.default_templates = {};
}

// The table layer refuses a text longer than its field, so a default set that did
// not fit would fail its restore; and a goods keeps the path of its size class in
// 小分类, so every path that owns sizes must fit there too.
TEST(DefaultClasses, EverySetFitsItsFields) {
  platform::db::FieldDef size_class_path;
  for (const platform::db::FieldDef& f : build_goods_field_list()) {
    if (f.name == kFieldSizeClassPath) size_class_path = f;
  }
  ASSERT_EQ(size_class_path.width, 30);
  for (int industry : {1, 2}) {
    const DefaultTemplates set = default_templates_of(industry);
    const struct {
      const char* name;
      // A reference into `set`, which therefore has to be declared before `images` and live as
      // long.
      const TableImage& image;
    } images[] = {{"sizes", set.sizes}, {"classes", set.classes}, {"size classes", set.size_classes}};
    for (const auto& image : images) {
      // An empty image would pass the loops below without a single check.
      ASSERT_FALSE(image.image.rows.isEmpty()) << industry << " " << image.name;
      for (const QVariantList& row : image.image.rows) {
        // Stops at the shorter of the row and the field list, since a row may give fewer values
        // than the table has fields.
        for (int f = 0; f < row.size() && f < image.image.fields.size(); ++f) {
          EXPECT_TRUE(platform::db::text_fits(image.image.fields[f], row[f].toString()))
              << industry << " " << image.name << ": " << row[f].toString().toStdString();
        }
      }
    }
    for (const QVariantList& row : set.sizes.rows) {
      // The first value of a size row is the path of its size class, such as 鞋子/男鞋. EXPECT lets
      // the loop go on, so one run names every path that is too long.
      EXPECT_TRUE(platform::db::text_fits(size_class_path, row[0].toString()))
          << industry << ": " << row[0].toString().toStdString();
    }
  }
}

}  // namespace
}  // namespace goods
