/*
 * Plays program starts over tables in older layouts and checks what the upgrade functions leave
 * behind. The fixture puts a temporary data folder into an older state, a test calls one upgrade
 * function or all three in a fixed order, and the results are read back from the table files by
 * field list, column or row count. Three properties recur: rows survive a change of layout, a
 * further start changes nothing that is already converted, and a conversion that could not read
 * its table runs again later. Two tables show what is done: tck/fcbl.edb for the sales document
 * tables, gyk/gyfl.edb for suppliers and statements.
 */
#include "app/table_upgrades.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "core/commission_rates.h"
#include "core/commission_schemes.h"
#include "core/commission_test_fixture.h"
#include "core/shared/tree_table.h"
#include "documents/posting/document_files.h"
#include "maintenance/data_sets.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace {

using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;

// The helpers return void because ASSERT_ macros need it. A failed ASSERT_ ends only the helper it
// stands in, so the calling test runs on with a failure recorded.
class TableUpgradesTest : public tessaro_test::CommissionTest {
 protected:
  // A line table of an older version: the first `fields` fields of the line layout,
  // with three lines.
  void make_line_table(const QString& relative, int fields) {
    EXPECT_TRUE(platform::files::make_folder(QFileInfo(path(relative)).path()));
    // An older layout is a prefix of today's, so mid(0, fields) produces it: 17 drops the last
    // three of the 20 fields, 20 gives the current layout. The rows below fill the first eleven
    // fields, so a smaller count would not hold them.
    ASSERT_TRUE(
        platform::db::create_table(path(relative), documents::document_line_fields().mid(0, fields), password_));
    Table t(path(relative), password_);
    for (int i = 1; i <= 3; ++i) {
      // The rows differ in date, document number and quantity: i = 2 gives 2011-03-02, XS1103002
      // and 4. Tests compare these columns after a conversion to see that no line was lost,
      // repeated or moved.
      ASSERT_TRUE(t.append({QStringLiteral("2011-03-0%1").arg(i), 3, QStringLiteral("XS110300%1").arg(i),
                            "王丽华", "主仓库", "21101", "21101", "男士纯棉衬衫", "白色", "L", i * 2.0}));
    }
  }
  int field_count(const QString& relative) { return Table(path(relative), password_).field_count(); }
  // Installations older than the supplier classes and the statement tables of dzk
  // had no gyk\gyfl.edb, kept their statements in spk and their suppliers in an
  // older layout (made by the test where it needs one).
  void as_older_installation() {
    ASSERT_TRUE(platform::files::remove_folder(path("dzk")));
    // The fixture's data may or may not hold these two tables, and the delete is asserted, so each
    // is looked for first. With gyfl.edb gone, the next start takes the supplier conversion and
    // the statement split as still to do.
    for (const char* table : {"gyk/gyfl.edb", "gyk/gysz.edb"}) {
      if (platform::db::table_file_exists(path(table))) {
        ASSERT_TRUE(platform::db::table_file_delete(path(table)));
      }
    }
  }
  // The document lines come first, the commission tables second. A 17-field sales line table goes
  // to 19 fields in the first step and, if tck/fcbl.edb is missing, to 20 in the second; the one
  // in cgk stays at 19.
  void run_start() {
    app::upgrade_document_lines(password_, dir_);
    app::upgrade_commission_tables(password_);
    app::upgrade_supplier_tables(password_);
  }
};

// The parameter is the number of fields the old line tables start with.
class OldLineTable : public TableUpgradesTest, public ::testing::WithParamInterface<int> {};

TEST_P(OldLineTable, BecomesNineteenFieldsWithEveryLineAndTheRateTableIsMade) {
  // Without the rate table the upgrade has to build it, so the checks at the end see new rows and
  // not the fixture's own.
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/tcb.edb")));
  make_line_table("xsk/bjaaspltw.edb", GetParam());
  make_line_table("cgk/bjaaspltw.edb", GetParam());
  app::upgrade_document_lines(password_, dir_);
  for (const char* table : {"xsk/bjaaspltw.edb", "cgk/bjaaspltw.edb"}) {
    EXPECT_EQ(field_count(table), 19) << table;
    EXPECT_EQ(column(table, "单据号"), QStringList({"XS1103001", "XS1103002", "XS1103003"})) << table;
    EXPECT_EQ(column(table, "数量"), QStringList({"2", "4", "6"})) << table;
    EXPECT_EQ(column(table, "提成人"), QStringList({"", "", ""})) << table;
  }
  // One row per goods, one empty rate per sales area (three).
  EXPECT_EQ(column("tck/tcb.edb", "商品编号"), column("spk/spkc.edb", "商品编号"));
  EXPECT_EQ(platform::db::table_fields(path("tck/tcb.edb"), password_), core::commission_rate_fields());
  for (const QString& rates : column("tck/tcb.edb", "提成比例")) EXPECT_EQ(rates, "&& ");
}

// Both older widths, 17 and 18 fields, must end at 19.
INSTANTIATE_TEST_SUITE_P(FieldCounts, OldLineTable, ::testing::Values(17, 18));

TEST_F(TableUpgradesTest, LineTablesInTheCurrentLayoutKeepTheirLinkField) {
  make_line_table("xsk/bjaaspltw.edb", 17);
  make_line_table("cgk/bjaaspltw.edb", 20);
  // The empty filter matches every row, so all three lines carry a link value. Rebuilding this
  // 20-field table to 19 fields would lose that last column, which is why a table wider than 19
  // has to be left as it is.
  ASSERT_TRUE(Table(path("cgk/bjaaspltw.edb"), password_).replace({}, "提成关联", "团购客户维护"));
  app::upgrade_document_lines(password_, dir_);
  EXPECT_EQ(field_count("xsk/bjaaspltw.edb"), 19);
  EXPECT_EQ(field_count("cgk/bjaaspltw.edb"), 20);
  EXPECT_EQ(column("cgk/bjaaspltw.edb", "提成关联"),
            QStringList({"团购客户维护", "团购客户维护", "团购客户维护"}));
}

TEST_F(TableUpgradesTest, WithOneSalesAreaTheNewRatesAreEmpty) {
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/tcb.edb")));
  {
    // Removing every area whose name differs from 城东片区 leaves one of the three. The inner scope
    // ends the use of this Table before the upgrade looks at the areas.
    Table areas(path("khk/fqsz.edb"), password_);
    ASSERT_TRUE(areas.remove(platform::db::ne("区域名称", "城东片区")));
  }
  make_line_table("xsk/bjaaspltw.edb", 18);
  app::upgrade_document_lines(password_, dir_);
  const QStringList rates = column("tck/tcb.edb", "提成比例");
  // An empty list would let the loop below pass without checking a single rate.
  ASSERT_FALSE(rates.isEmpty());
  for (const QString& r : rates) EXPECT_EQ(r, "");
}

TEST_F(TableUpgradesTest, RatesSurviveStartsWhateverTheLineTables) {
  const QStringList before = column("tck/tcb.edb", "提成比例");
  // The first start must run with no sales line table, so that its absence alone is shown not to
  // reset the rates. The two later starts use the same snapshot, taken before any of them.
  ASSERT_FALSE(platform::db::table_file_exists(path("xsk/bjaaspltw.edb")));
  run_start();
  EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
  // Nor does a line table that cannot be read.
  EXPECT_TRUE(platform::files::make_folder(path("xsk")));
  {
    // The scope closes the file, so its bytes are on disk before the start tries to read it as a
    // table.
    QFile broken(path("xsk/bjaaspltw.edb"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a table");
  }
  run_start();
  EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
  ASSERT_TRUE(QFile::remove(path("xsk/bjaaspltw.edb")));
  // An old line table is converted without touching rates already set.
  make_line_table("xsk/bjaaspltw.edb", 17);
  // With the commission tables in place this start stops at 19 fields; the step to 20 belongs to
  // the case where tck/fcbl.edb is missing.
  run_start();
  EXPECT_EQ(field_count("xsk/bjaaspltw.edb"), 19);
  EXPECT_EQ(column("tck/tcb.edb", "提成比例"), before);
}

TEST_F(TableUpgradesTest, MissingCommissionTablesBringTheCurrentDocumentLayouts) {
  for (const char* t : {"tck/fcbl.edb", "tck/glyg.edb", "rsk/tcyg.edb"}) {
    ASSERT_TRUE(platform::db::table_file_delete(path(t)));
  }
  make_line_table("xsk/bjaaspltw.edb", 17);
  make_line_table("cgk/bjaaspltw.edb", 17);
  // A 2011 header table of 16 fields, without 提成关联.
  ASSERT_TRUE(platform::db::create_table(path("xsk/bjaaspltt.edb"), documents::document_header_fields().mid(0, 16),
                                         password_));
  ASSERT_TRUE(Table(path("xsk/bjaaspltt.edb"), password_).append({"2011-03-01", 3, "XS1103001", "王丽华"}));

  run_start();
  EXPECT_EQ(platform::db::table_fields(path("tck/fcbl.edb"), password_), core::split_ratio_fields());
  EXPECT_EQ(platform::db::table_fields(path("tck/glyg.edb"), password_), core::commission_links_fields());
  EXPECT_EQ(platform::db::table_fields(path("rsk/tcyg.edb"), password_), core::commission_staff_fields());
  EXPECT_EQ(record_count("tck/fcbl.edb"), 0);
  EXPECT_EQ(platform::db::table_fields(path("xsk/bjaaspltw.edb"), password_), documents::document_line_fields());
  EXPECT_EQ(platform::db::table_fields(path("xsk/bjaaspltt.edb"), password_), documents::document_header_fields());
  EXPECT_EQ(column("xsk/bjaaspltw.edb", "单据号").size(), 3);
  EXPECT_EQ(column("xsk/bjaaspltt.edb", "单位名"), QStringList({"王丽华"}));
  EXPECT_EQ(field_count("cgk/bjaaspltw.edb"), 19);  // only the sales folder goes to 20

  // The next start rebuilds nothing: the work copies are not written again.
  ASSERT_TRUE(platform::db::table_file_delete(path("lsk/bjaaspltw.edb")));
  ASSERT_TRUE(platform::db::table_file_delete(path("lsk/bjaaspltt.edb")));
  // This fourth line and the deleted work copies make a second conversion visible. A rebuild would
  // write the files in lsk again, and the count of 3 + 1 = 4 shows that the line added after the
  // first start is still there.
  ASSERT_TRUE(Table(path("xsk/bjaaspltw.edb"), password_).append({"2011-03-09"}));
  run_start();
  EXPECT_FALSE(platform::db::table_file_exists(path("lsk/bjaaspltw.edb")));
  EXPECT_FALSE(platform::db::table_file_exists(path("lsk/bjaaspltt.edb")));
  EXPECT_EQ(record_count("xsk/bjaaspltw.edb"), 4);
}

TEST_F(TableUpgradesTest, AConversionThatFailedIsTriedAgainAtTheNextStart) {
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/fcbl.edb")));
  EXPECT_TRUE(platform::files::make_folder(path("xsk")));
  // A header table that cannot be read at this start.
  ASSERT_TRUE(platform::files::write_file(path("xsk/bjaaspltt.edb"), QByteArray(4096, 'x')));
  app::upgrade_commission_tables(password_);
  // The split ratio table has to stay missing while the header table is unconverted. Its presence
  // tells later starts that the work is done, so creating it here would leave the old header
  // layout in place for good.
  EXPECT_FALSE(platform::db::table_file_exists(path("tck/fcbl.edb")));

  // Readable again, in its older layout: the next start converts it.
  ASSERT_TRUE(QFile::remove(path("xsk/bjaaspltt.edb")));
  ASSERT_TRUE(platform::db::create_table(path("xsk/bjaaspltt.edb"), documents::document_header_fields().mid(0, 16),
                                         password_));
  ASSERT_TRUE(Table(path("xsk/bjaaspltt.edb"), password_).append({"2011-03-01", 3, "XS1103001", "王丽华"}));
  app::upgrade_commission_tables(password_);
  EXPECT_EQ(platform::db::table_fields(path("xsk/bjaaspltt.edb"), password_), documents::document_header_fields());
  EXPECT_EQ(column("xsk/bjaaspltt.edb", "单位名"), QStringList({"王丽华"}));
  EXPECT_TRUE(platform::db::table_file_exists(path("tck/fcbl.edb")));
}

TEST_F(TableUpgradesTest, MissingSalesTablesAreCreatedInTheCurrentLayout) {
  // The missing split ratio table alone sets the conversion going. Here the xsk folder holds
  // neither sales table, so there is nothing to convert and both are made empty in today's layout.
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/fcbl.edb")));
  EXPECT_TRUE(platform::files::make_folder(path("xsk")));
  app::upgrade_commission_tables(password_);
  EXPECT_EQ(platform::db::table_fields(path("xsk/bjaaspltw.edb"), password_), documents::document_line_fields());
  EXPECT_EQ(platform::db::table_fields(path("xsk/bjaaspltt.edb"), password_), documents::document_header_fields());
  EXPECT_EQ(record_count("xsk/bjaaspltw.edb"), 0);
}

TEST_F(TableUpgradesTest, StatementSplitPutsEachRecordInExactlyOneTable) {
  as_older_installation();
  const FieldList fields = {
      {"单据编号", FieldType::kText, 20}, {"收款", FieldType::kLogical, 0}, {"金额", FieldType::kDouble, 0}};
  ASSERT_TRUE(platform::db::create_table(path("spk/spdzd.edb"), fields, password_));
  // The last member is the dzk table the record is expected in.
  struct Row {
    const char* number;
    bool paid;
    const char* table;
  };
  // Numbers beginning with CG or CD go to gjdzd when unpaid and to cjdzd when paid; the others go
  // to spdzd when unpaid and to cxdzd when paid. The last two rows are the edge cases: an empty
  // number and a lone C are too short for either prefix and count among the others.
  const std::vector<Row> rows = {{"CG0001", false, "gjdzd"}, {"CD0002", true, "cjdzd"},
                                 {"XS0003", true, "cxdzd"},  {"XS0004", false, "spdzd"},
                                 {"CG0005", true, "cjdzd"},  {"CD0006", false, "gjdzd"},
                                 {"", false, "spdzd"},       {"C", true, "cxdzd"}};
  {
    Table t(path("spk/spdzd.edb"), password_);
    double amount = 1;
    for (const Row& r : rows) ASSERT_TRUE(t.append({r.number, r.paid, amount++}));
  }
  run_start();
  for (const char* table : {"gjdzd", "cjdzd", "cxdzd", "spdzd"}) {
    QStringList expected;
    // Expected numbers are gathered in row order, so the comparison also fixes the order within
    // each table: gjdzd must hold CG0001 and then CD0006.
    for (const Row& r : rows) {
      if (QString(r.table) == table) expected << r.number;
    }
    EXPECT_EQ(column(QStringLiteral("dzk/%1.edb").arg(table), "单据编号"), expected) << table;
  }
  // No record belongs in these two, yet the split makes them, with the field list of the old
  // statement table.
  for (const char* empty : {"dzk/kcdzd.edb", "dzk/kxdzd.edb"}) {
    EXPECT_EQ(platform::db::table_fields(path(empty), password_), fields) << empty;
    EXPECT_EQ(record_count(empty), 0) << empty;
  }
  // The old table keeps just the records that belong to spdzd, the same two that dzk/spdzd.edb
  // holds.
  EXPECT_EQ(column("spk/spdzd.edb", "单据编号"), QStringList({"XS0004", ""}));
  EXPECT_EQ(platform::db::table_fields(path("gyk/gyfl.edb"), password_), core::tree_table_fields());

  // A second start changes nothing.
  ASSERT_TRUE(Table(path("spk/spdzd.edb"), password_).append({"CG0009", false, 9}));
  run_start();
  EXPECT_EQ(column("dzk/gjdzd.edb", "单据编号"), QStringList({"CG0001", "CD0006"}));
  EXPECT_EQ(record_count("spk/spdzd.edb"), 3);
}

TEST_F(TableUpgradesTest, OldSupplierTableKeepsEverySupplier) {
  as_older_installation();
  EXPECT_TRUE(platform::files::make_folder(path("gyk")));
  // This layout has a field of its own, 旧字段, and lacks 分类. After the conversion the field list
  // must equal supplier_fields() exactly, with names and contacts kept and 分类 blank.
  ASSERT_TRUE(platform::db::create_table(path("gyk/gysz.edb"),
                                         {{"单位编号", FieldType::kInt, 0},
                                          {"单位名称", FieldType::kText, 30},
                                          {"联系人", FieldType::kText, 10},
                                          {"旧字段", FieldType::kText, 10}},
                                         password_));
  {
    Table t(path("gyk/gysz.edb"), password_);
    ASSERT_TRUE(t.append({501, "杭州四季青服装批发", "陈经理", "x"}));
    ASSERT_TRUE(t.append({502, "温州鞋业有限公司", "林总", "y"}));
  }
  app::upgrade_supplier_tables(password_);
  EXPECT_EQ(platform::db::table_fields(path("gyk/gysz.edb"), password_), app::supplier_fields());
  EXPECT_EQ(column("gyk/gysz.edb", "单位名称"), QStringList({"杭州四季青服装批发", "温州鞋业有限公司"}));
  EXPECT_EQ(column("gyk/gysz.edb", "联系人"), QStringList({"陈经理", "林总"}));
  EXPECT_EQ(column("gyk/gysz.edb", "分类"), QStringList({"", ""}));
}

TEST_F(TableUpgradesTest, MissingOldTablesStayMissing) {
  as_older_installation();
  // With no line table to rebuild from, the call reports false and must not leave an empty table
  // behind that would pass for a converted one.
  ASSERT_FALSE(app::rebuild_line_table(path("lsk/bjaaspltw.edb"), path("lsk/bjaaspltw.EDT"),
                                        path("xsk/bjaaspltw.edb"), path("xsk/bjaaspltw.EDT"), password_));
  EXPECT_FALSE(platform::db::table_file_exists(path("xsk/bjaaspltw.edb")));
  app::upgrade_supplier_tables(password_);
  EXPECT_FALSE(platform::db::table_file_exists(path("gyk/gysz.edb")));
  EXPECT_FALSE(platform::db::table_file_exists(path("dzk/cxdzd.edb")));
}

}  // namespace

namespace {

// The supplier classes mark the supplier conversion and the statement split done:
// a start at which either could not read its table tries again at the next one.
TEST_F(TableUpgradesTest, ASupplierOrStatementTableUnreadableAtOneStartIsConvertedAtTheNext) {
  // make_old writes a readable table in an older layout, and check tests the result once the
  // second start has converted it.
  struct Case {
    const char* table;
    std::function<void()> make_old;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"gyk/gysz.edb",
       [this] {
         ASSERT_TRUE(platform::db::create_table(
             path("gyk/gysz.edb"), {{"单位编号", FieldType::kInt, 0}, {"单位名称", FieldType::kText, 30}}, password_));
         ASSERT_TRUE(Table(path("gyk/gysz.edb"), password_).append({501, "杭州四季青服装批发"}));
       },
       [this] {
         EXPECT_EQ(platform::db::table_fields(path("gyk/gysz.edb"), password_), app::supplier_fields());
         EXPECT_EQ(column("gyk/gysz.edb", "单位名称"), QStringList({"杭州四季青服装批发"}));
       }},
      {"spk/spdzd.edb",
       [this] {
         ASSERT_TRUE(platform::db::create_table(
             path("spk/spdzd.edb"), {{"单据编号", FieldType::kText, 20}, {"收款", FieldType::kLogical, 0}},
             password_));
         ASSERT_TRUE(Table(path("spk/spdzd.edb"), password_).append({"CG0001", false}));
       },
       [this] { EXPECT_EQ(column("dzk/gjdzd.edb", "单据编号"), QStringList({"CG0001"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Every round needs this reset: the first case ends with gyk/gyfl.edb in place, and with it
    // the second case would find its statement split already marked done.
    as_older_installation();
    // The file is about to be replaced directly on disk, so no table may still be open on it. The
    // same holds before the removal further down.
    platform::db::close_all_tables();
    if (platform::db::table_file_exists(path(c.table))) {
      ASSERT_TRUE(platform::db::table_file_delete(path(c.table)));
    }
    EXPECT_TRUE(platform::files::make_folder(QFileInfo(path(c.table)).path()));
    ASSERT_TRUE(platform::files::write_file(path(c.table), QByteArray(4096, 'x')));
    // This start must not create gyk/gyfl.edb. The test shows it indirectly: if the class table
    // were made now, the next call would skip the conversion and check would fail.
    app::upgrade_supplier_tables(password_);

    // Readable again, in its older layout.
    platform::db::close_all_tables();
    ASSERT_TRUE(QFile::remove(path(c.table)));
    c.make_old();
    app::upgrade_supplier_tables(password_);
    c.check();
    EXPECT_TRUE(platform::db::table_file_exists(path("gyk/gyfl.edb")));
  }
}

// A backup or an export made by an older version holds its tables in the field
// lists the start converts: its suppliers without 分类, its 2011 sales lines without
// 提成关联 and no commission or supplier class tables. Put back into a program of
// today, it is converted as that start converts it and taken whole, nothing lost,
// where the check against today's tables would have refused it for those fields.
TEST_F(TableUpgradesTest, AnArchiveOfAnOlderVersionIsConvertedAndTakenWhole) {
  app::upgrade_archived_data_sets();
  // Run anew for each member list, since the round before leaves the data converted. Deleting
  // tck/fcbl.edb matters as much as the old layouts: without it missing, the sales lines would
  // stop at 19 fields.
  const auto as_older_version = [this] {
    as_older_installation();
    ASSERT_TRUE(platform::db::create_table(path("gyk/gysz.edb"),
                                           {{"单位编号", FieldType::kInt, 0},
                                            {"单位名称", FieldType::kText, 30},
                                            {"联系人", FieldType::kText, 10}},
                                           password_));
    {
      Table t(path("gyk/gysz.edb"), password_);
      ASSERT_TRUE(t.append({501, "杭州四季青服装批发", "陈经理"}));
      ASSERT_TRUE(t.append({502, "温州鞋业有限公司", "林总"}));
    }
    for (const char* table : {"tck/fcbl.edb", "xsk/bjaaspltw.edb"}) {
      if (platform::db::table_file_exists(path(table))) {
        ASSERT_TRUE(platform::db::table_file_delete(path(table)));
      }
    }
    // 19 fields is today's layout without its last one, 提成关联.
    make_line_table("xsk/bjaaspltw.edb", 19);
    platform::db::close_all_tables();
  };
  QTemporaryDir archives;
  ASSERT_TRUE(archives.isValid());
  const QString archive = archives.filePath("older.fg");
  QString error;
  // Backup and transfer pack different member lists, and both must bring the older tables back
  // whole.
  for (const QStringList& members : {maintenance::backup_members(), maintenance::transfer_members()}) {
    SCOPED_TRACE(members.join(",").toStdString());
    as_older_version();
    ASSERT_TRUE(maintenance::pack_data_set(archive, members, &error)) << error.toStdString();
    // Today's program, started once over that data, and some later work.
    run_start();
    {
      Table t(path("gyk/gysz.edb"), password_);
      // Supplier 503 is added after packing, so it is not in the archive. Its absence after the
      // replacement shows that the archive's table took the place of today's and was not merged
      // into it.
      ASSERT_TRUE(t.append({503, "后来的供应商", "王"}));
    }
    platform::db::close_all_tables();
    // Confirms that the data being replaced is in the current layout, so the archive's 19-field
    // table really meets a 20-field one.
    ASSERT_EQ(field_count("xsk/bjaaspltw.edb"), 20);

    ASSERT_TRUE(maintenance::replace_from_archive(archive, members, &error)) << error.toStdString();
    EXPECT_EQ(platform::db::table_fields(path("gyk/gysz.edb"), password_), app::supplier_fields());
    EXPECT_EQ(column("gyk/gysz.edb", "单位名称"), QStringList({"杭州四季青服装批发", "温州鞋业有限公司"}));
    EXPECT_EQ(column("gyk/gysz.edb", "联系人"), QStringList({"陈经理", "林总"}));
    EXPECT_EQ(field_count("xsk/bjaaspltw.edb"), 20);
    // Index 2 is the third field of the line layout, where make_line_table puts the document
    // number.
    EXPECT_EQ(column("xsk/bjaaspltw.edb", documents::document_line_fields()[2].name), QStringList({"XS1103001", "XS1103002", "XS1103003"}));
    for (const char* made : {"tck/fcbl.edb", "gyk/gyfl.edb"}) {
      EXPECT_TRUE(platform::db::table_file_exists(path(made))) << made;
    }
    // A start after it finds nothing more to convert.
    run_start();
    EXPECT_EQ(column("gyk/gysz.edb", "单位名称"), QStringList({"杭州四季青服装批发", "温州鞋业有限公司"}));
    EXPECT_EQ(column("xsk/bjaaspltw.edb", documents::document_line_fields()[2].name), QStringList({"XS1103001", "XS1103002", "XS1103003"}));
  }
}

}  // namespace
