/*
 * Tests the step that stores a posted document as one header record and a record per goods line in
 * tables chosen by year, and that removes the document's saved copy from lszdt.edb. The first
 * tests check plain functions: table names, the texts joined with $ and grid cell lookup. The rest
 * run on real tables in the folders xsk and cgk, and most of them pass a document from sale(),
 * changed where the case needs it, to write_document_files. They then open the tables again to
 * check what was stored, converted, refused or rolled back.
 */
#include "documents/posting/document_files.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::db::FieldType;
using platform::db::Table;

// The per-year tables are found by the year letters of the document date, so a
// document of early January goes into the new year's files.
TEST(DocumentFiles, TableNamesFollowTheYearOfTheDocumentDate) {
  // The two letters after bj match the last two digits of the year, with 1 as a, 2 as b, 7 as g
  // and 0 as j: 2011 gives aa, 2027 gives bg and 2010 gives aj.
  EXPECT_EQ(document_header_table_name(QDate(2011, 3, 5)), QStringLiteral("bjaaspltt.edb"));
  EXPECT_EQ(document_line_table_name(QDate(2011, 3, 5)), QStringLiteral("bjaaspltw.edb"));
  EXPECT_EQ(document_header_table_name(QDate(2027, 1, 2)), QStringLiteral("bjbgspltt.edb"));
  EXPECT_EQ(document_line_table_name(QDate(2010, 12, 31)), QStringLiteral("bjajspltw.edb"));
  const DocumentFilePaths paths = document_file_paths(u("cgk"), QDate(2027, 1, 2), u("pw"));
  // Header and line paths change with the year, while the table of saved copies has one fixed name
  // per folder.
  EXPECT_EQ(paths.header, u("cgk\\bjbgspltt.edb"));
  EXPECT_EQ(paths.lines, u("cgk\\bjbgspltw.edb"));
  EXPECT_EQ(paths.retained, u("cgk\\lszdt.edb"));
}

TEST(DocumentFiles, MemosKeepTheirPartsAndNeverEndInTheSeparator) {
  PaymentSplit paid;
  paid.checkout_total = 120.5;
  paid.cash_amount = 100;
  paid.credit_amount = 20.5;
  paid.gift_amount = -0.5;
  // The position of an amount in the text is its meaning: checkout total, cash and credit come
  // first and the gift amount last. Unused kinds are written as 0 and not left out, so splitting
  // finds each amount in its place.
  EXPECT_EQ(join_settlement(paid), u("120.5$100$20.5$0$0$-0.5"));
  const PaymentSplit back = split_settlement(join_settlement(paid));
  EXPECT_EQ(back.checkout_total, 120.5);
  EXPECT_EQ(back.cash_amount, 100);
  EXPECT_EQ(back.credit_amount, 20.5);
  EXPECT_EQ(back.card_amount, 0);
  EXPECT_EQ(back.points_amount, 0);
  EXPECT_EQ(back.gift_amount, -0.5);
  EXPECT_EQ(join_settlement({}), u("0$0$0$0$0$0"));

  // The braces fill the parts in the order of the joined text. In a posted header these are
  // person, preparer, comment, statement hint, phone, discount, partner number and warehouse
  // number.
  GeneralParts general{u("张敏"), u("管理员"), u("急件"), u("上次单据编号为：LS270101t1"),
                       u("13800000000"), u("0.9"), u("3"), u("401")};
  EXPECT_EQ(join_general(general), u("张敏$管理员$急件$上次单据编号为：LS270101t1$13800000000$0.9$3$401"));
  EXPECT_EQ(split_general(join_general(general)), general);
  // Without a warehouse number the text ends "$ " and the eighth part is one space.
  general.warehouse_number.clear();
  EXPECT_TRUE(join_general(general).endsWith(u("$3$ ")));
  // The round trip is not exact for a missing warehouse number: it goes in empty and comes back as
  // one space, so a caller testing the split part for emptiness must allow for that.
  EXPECT_EQ(split_general(join_general(general)).warehouse_number, u(" "));
}

TEST(DocumentFiles, LineGridCellsCountRowsAsTheGridDoes) {
  // The second row is shorter than the first on purpose: asking for its name goes past its last
  // cell and must give an empty string.
  const LineRows rows = {{u("A001"), u("衬衫")}, {u("B002")}};
  EXPECT_EQ(line_grid_cell(rows, 1, kGoodsNumber), u("A001"));
  EXPECT_EQ(line_grid_cell(rows, 2, kGoodsNumber), u("B002"));
  EXPECT_EQ(line_grid_cell(rows, 2, kGoodsName), QString());
  // Goods rows count from 1, so row 0 has no goods, and row 3 lies past the two rows given. Both
  // give an empty string.
  EXPECT_EQ(line_grid_cell(rows, 0, 0), QString());
  EXPECT_EQ(line_grid_cell(rows, 3, 0), QString());
}

// A goods row of the line grid with the columns posting reads filled.
QStringList line_row(const char* goods, const char* name, const char* colour, const char* size, const char* amount,
                     const char* actual, const char* quantity, const char* price) {
  // The list starts with kLineColumns empty cells so that the assignments by index below stay in
  // range; columns not set here remain empty.
  QStringList cells(kLineColumns);
  cells[kGoodsNumber] = u(goods);
  cells[kGoodsName] = u(name);
  cells[kColour] = u(colour);
  cells[kSize] = u(size);
  // Quantity and unit go both here and into the base columns below, so a line built from this row
  // shows the same 数量 and 单位 whichever pair is read.
  cells[4] = u(quantity);
  cells[5] = u("件");
  cells[kAmount] = u(amount);
  cells[kProfit] = u("30");
  cells[kClassName] = u("服装\\男士服装");
  cells[kActualNumber] = u(actual);
  cells[kBaseQuantity] = u(quantity);
  cells[kBaseUnit] = u("件");
  cells[kBasePrice] = u(price);
  cells[kCommissionRate] = u("0.05");
  cells[kCommissionAmount] = u("6");
  return cells;
}

// Builds the sample document that the table tests start from. Its sums agree: the lines give 198 +
// 99 = 297, which is also cash 300 plus gift -3, and 198 is 2 x 110 at the discount 0.9. The
// caller's date should lie in the year for which the paths were made.
PostedDocument sale(const QString& date_text) {
  PostedDocument d;
  d.number = u("LS270102t1");
  d.date_text = date_text;
  d.partner = u("王丽华");
  d.person = u("张敏");
  d.end_date_text = QString();
  d.warehouse = u("主仓库");
  d.commission_link = u("门店");
  d.amount_text = u("297");
  d.discount_text = u("0.9");
  d.preparer = u("管理员");
  d.comment = u("老顾客");
  d.area = u("城东");
  d.phone = u("13800000000");
  d.partner_number = u("3");
  d.profit_text = u("87.5");
  d.commission_text = u("12");
  d.deposit_text = u("0");
  d.edited_number = u("LS270102t1");
  d.warehouse_number = u("401");
  d.lines_text = u("A001￥衬衫$A001￥衬衫");
  d.payment.checkout_total = 297;
  d.payment.cash_amount = 300;
  d.payment.gift_amount = -3;
  d.payment.statement_hint = u("本次余额为：0");
  // Both lines carry the goods number A001 but different actual numbers, so a test can tell the
  // two records apart by 实际编号, colour and size.
  d.lines = {line_row("A001", "衬衫", "红", "M", "198", "A00123", "2", "110"),
             line_row("A001", "衬衫", "蓝", "L", "99", "A00134", "1", "110")};
  return d;
}

// Gives each table test the two document folders and small helpers that open a table by its
// relative name, such as xsk\lszdt.edb, with the shared password.
class DocumentFilesTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    // This override replaces the base set-up, so it has to be called explicitly, and it comes
    // before path() is used.
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    QDir().mkpath(path("cgk"));
  }
  // lszdt.edb with the saved copies of these documents, 审核 as given.
  void make_retained(const QString& folder, const QList<std::pair<const char*, int>>& saved) {
    // A failed ASSERT in a helper leaves only the helper; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(platform::db::create_table(folder + u("\\lszdt.edb"),
                                           {{u("单据号"), FieldType::kText, 20},
                                            {u("审核"), FieldType::kInt, 0},
                                            {u("定金"), FieldType::kDouble, 0}},
                                           password_));
    Table t(folder + u("\\lszdt.edb"), password_);
    for (const auto& [number, review] : saved) ASSERT_TRUE(t.append({u(number), review, 0}));
  }
  // Lists the numbers in table order, so expected lists must follow the order in which
  // make_retained appended them.
  QStringList retained_numbers(const QString& folder) {
    QStringList numbers;
    Table t(folder + u("\\lszdt.edb"), password_);
    for (t.first(); !t.eof(); t.next()) numbers << t.text(u("单据号"));
    return numbers;
  }
  int count(const QString& file) {
    Table t(file, password_);
    return t.count();
  }
  const QString password_ = u("pw");
};

// One expected field. Numbers and dates are compared as text too: the date 2027-01-02 reads back
// as 2027年1月2日.
struct FieldCase {
  const char* field;
  const char* text;  // as the table reads it back
};

TEST_F(DocumentFilesTest, HeaderAndLinesReadBackFieldByField) {
  // The saved copy carries 审核 2, a value that sale() does not set, so the 2 expected in the header
  // below can only have come from this copy.
  make_retained(u("xsk"), {{"LS270102t1", 2}});
  const DocumentFilePaths paths = document_file_paths(u("xsk"), QDate(2027, 1, 2), password_);
  const WriteResult result = write_document_files(sale(u("2027-01-02")), paths);
  ASSERT_TRUE(result.ok) << result.message.toStdString();

  // The rows stand in the table's field order, because the loop below checks names by position. 综合
  // and 结算 hold the joined texts, and the end date that sale() leaves unset reads back as
  // 1899年12月30日.
  const FieldCase header[] = {
      {"日期", "2027年1月2日"},
      {"月", "1"},
      {"单据号", "LS270102t1"},
      {"单位名", "王丽华"},
      {"仓库名", "主仓库"},
      {"区域", "城东"},
      {"金额", "297"},
      {"利润", "87.5"},
      {"提成人", "张敏"},
      {"提成额", "12"},
      {"内容", "A001￥衬衫$A001￥衬衫"},
      {"综合", "张敏$管理员$老顾客$本次余额为：0$13800000000$0.9$3$401"},
      {"结算", "297$300$0$0$0$-3"},
      {"结束日期", "1899年12月30日"},
      {"定金", "0"},
      {"审核", "2"},
      {"提成关联", "门店"},
  };
  Table headers(paths.header, password_);
  ASSERT_EQ(headers.count(), 1);
  ASSERT_EQ(headers.field_count(), 17);
  for (int i = 0; i < 17; ++i) {
    // Field numbers start at 1 while the array starts at 0, hence i + 1.
    EXPECT_EQ(headers.field_name(i + 1), u(header[i].field));
    EXPECT_EQ(headers.text(u(header[i].field)), u(header[i].text)) << header[i].field;
  }

  // Both lines repeat the header's date, month, number, partner, warehouse, person and link.
  const FieldCase lines[2][20] = {
      {{"日期", "2027年1月2日"}, {"月", "1"}, {"单据号", "LS270102t1"}, {"单位名", "王丽华"},
       {"仓库名", "主仓库"}, {"编号", "A001"}, {"实际编号", "A00123"}, {"名称", "衬衫"},
       {"颜色", "红"}, {"尺码", "M"}, {"数量", "2"}, {"单位", "件"}, {"单价", "110"}, {"金额", "198"},
       {"利润", "30"}, {"分类", "服装\\男士服装"}, {"提成人", "张敏"}, {"提成比例", "0.05"},
       {"提成金额", "6"}, {"提成关联", "门店"}},
      {{"日期", "2027年1月2日"}, {"月", "1"}, {"单据号", "LS270102t1"}, {"单位名", "王丽华"},
       {"仓库名", "主仓库"}, {"编号", "A001"}, {"实际编号", "A00134"}, {"名称", "衬衫"},
       {"颜色", "蓝"}, {"尺码", "L"}, {"数量", "1"}, {"单位", "件"}, {"单价", "110"}, {"金额", "99"},
       {"利润", "30"}, {"分类", "服装\\男士服装"}, {"提成人", "张敏"}, {"提成比例", "0.05"},
       {"提成金额", "6"}, {"提成关联", "门店"}},
  };
  Table line_table(paths.lines, password_);
  ASSERT_EQ(line_table.count(), 2);
  ASSERT_EQ(line_table.field_count(), 20);
  // Records are expected in the order of the document's lines, so the table moves on one record
  // for each row of the array.
  line_table.first();
  for (const auto& row : lines) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(line_table.field_name(i + 1), u(row[i].field));
      EXPECT_EQ(line_table.text(u(row[i].field)), u(row[i].text)) << row[i].field;
    }
    line_table.next();
  }

  // The records read back as the posting built them.
  line_table.first();
  // document_line counts lines from 1, so 1 is the line with A00123, the first record. The 2 given
  // to document_header below is the 审核 value taken from the saved copy.
  EXPECT_EQ(read_document_line(line_table), document_line(sale(u("2027-01-02")), 1));
  headers.first();
  EXPECT_EQ(read_document_header(headers), document_header(sale(u("2027-01-02")), 2));
  // The saved copy is gone.
  EXPECT_EQ(retained_numbers(u("xsk")), QStringList());
}

TEST_F(DocumentFilesTest, FirstPostingOfANewYearMakesItsFiles) {
  const DocumentFilePaths paths = document_file_paths(u("cgk"), QDate(2027, 1, 2), password_);
  // Makes sure that the files are really missing beforehand; otherwise the field checks below
  // would not show that posting created them.
  ASSERT_FALSE(platform::db::table_file_exists(paths.header));
  PostedDocument purchase = sale(u("2027-01-02"));
  purchase.number = u("CG270102t1");
  const WriteResult result = write_document_files(purchase, paths);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(platform::db::table_fields(u("cgk\\bjbgspltt.edb"), password_), document_header_fields());
  EXPECT_EQ(platform::db::table_fields(u("cgk\\bjbgspltw.edb"), password_), document_line_fields());
  EXPECT_EQ(count(paths.header), 1);
  EXPECT_EQ(count(paths.lines), 2);
}

// A document that was never saved has no copy in lszdt.edb (or there is no such
// table yet): it posts with 审核 0 and leaves the other saved documents alone.
TEST_F(DocumentFilesTest, NeverSavedDocumentPosts) {
  const DocumentFilePaths paths = document_file_paths(u("xsk"), QDate(2027, 1, 2), password_);
  WriteResult result = write_document_files(sale(u("2027-01-02")), paths);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  // A missing table of saved copies is not an error, and posting does not create one.
  EXPECT_FALSE(platform::db::table_file_exists(paths.retained));

  make_retained(u("xsk"), {{"LS270102t7", 1}, {"PF270102t2", 3}});
  PostedDocument second = sale(u("2027-01-02"));
  // Both numbers change, so neither matches a saved copy in the table made above.
  second.number = second.edited_number = u("LS270102t8");
  result = write_document_files(second, paths);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  Table headers(paths.header, password_);
  // The header of the first posting is already in this table, so the second one is the last
  // record.
  headers.last();
  EXPECT_EQ(headers.text(u("单据号")), u("LS270102t8"));
  EXPECT_EQ(headers.number(u("审核")), 0);
  EXPECT_EQ(retained_numbers(u("xsk")), QStringList({u("LS270102t7"), u("PF270102t2")}));
}

TEST_F(DocumentFilesTest, ADocumentWithoutLinesWritesItsHeaderOnly) {
  const DocumentFilePaths paths = document_file_paths(u("cgk"), QDate(2026, 6, 30), password_);
  // Only the grid lines are removed. The lines table is still created, which lets its count be
  // read as 0.
  PostedDocument empty = sale(u("2026-06-30"));
  empty.lines.clear();
  ASSERT_TRUE(write_document_files(empty, paths).ok);
  EXPECT_EQ(count(paths.header), 1);
  EXPECT_EQ(count(paths.lines), 0);
}

// A line that cannot be written leaves nothing of the document: no header, and the
// saved copy still there.
TEST_F(DocumentFilesTest, AFailedLineLeavesNothingWritten) {
  make_retained(u("xsk"), {{"LS270102t1", 0}});
  const DocumentFilePaths paths = document_file_paths(u("xsk"), QDate(2027, 1, 2), password_);
  PostedDocument broken = sale(u("2027-01-02"));
  // The name has 17 Chinese characters, at least 34 bytes at two bytes each, which is too long for
  // the field. It sits in the second line, so a valid header and a valid first line must also
  // leave no record.
  broken.lines[1][kGoodsName] = u("一个名称长得放不进二十个字节的商品");
  const WriteResult result = write_document_files(broken, paths);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.isEmpty());
  EXPECT_EQ(count(paths.header), 0);
  EXPECT_EQ(count(paths.lines), 0);
  EXPECT_EQ(retained_numbers(u("xsk")), QStringList({u("LS270102t1")}));
}

// Inside the posting's own change the step writes nothing for good until that
// change commits, and the change's rollback takes everything back.
TEST_F(DocumentFilesTest, WritesWithinThePostingsChange) {
  make_retained(u("xsk"), {{"LS270102t1", 0}});
  const DocumentFilePaths paths = document_file_paths(u("xsk"), QDate(2027, 1, 2), password_);
  // Creates or checks the year's tables before the change below is opened on them. An empty result
  // means success; otherwise it holds the message.
  ASSERT_TRUE(prepare_document_files(paths).isEmpty());
  {
    // The change has to cover all three tables, since the step adds to two of them and deletes
    // from the table of saved copies.
    platform::db::AtomicChange posting({paths.header, paths.lines, paths.retained});
    ASSERT_TRUE(write_document_files(sale(u("2027-01-02")), paths).ok);
    // The write reported success just before, yet inside an outer change that result is
    // provisional: aborting removes the header and brings the saved copy back.
    posting.abort();
  }
  EXPECT_EQ(count(paths.header), 0);
  EXPECT_EQ(retained_numbers(u("xsk")), QStringList({u("LS270102t1")}));
  {
    // The same document is posted again after the rollback. The counts of 1 and 2 below show that
    // nothing of the first attempt was left to add up.
    platform::db::AtomicChange posting({paths.header, paths.lines, paths.retained});
    ASSERT_TRUE(write_document_files(sale(u("2027-01-02")), paths).ok);
    ASSERT_TRUE(posting.commit());
  }
  EXPECT_EQ(count(paths.header), 1);
  EXPECT_EQ(count(paths.lines), 2);
  EXPECT_EQ(retained_numbers(u("xsk")), QStringList());
}

// The upgrades at start bring only the sales folder's header table up to date: a
// purchase folder's table of the older layout (without 提成关联) is converted before
// the first header of 17 values goes into it; a table of some other layout is refused.
TEST_F(DocumentFilesTest, OlderHeaderLayoutIsConvertedFirst) {
  const DocumentFilePaths paths = document_file_paths(u("cgk"), QDate(2011, 3, 1), password_);
  // Taking 16 of the 17 fields drops the last one, 提成关联, which gives the older layout.
  ASSERT_TRUE(platform::db::create_table(paths.header, document_header_fields().mid(0, 16), password_));
  // An existing record with only its first four fields filled must survive the conversion.
  ASSERT_TRUE(Table(paths.header, password_).append({u("2011-03-01"), 3, u("CG110301t1"), u("华美服饰")}));
  // The day differs from the one used for the paths, but the year is the same, so the document
  // belongs in the same files.
  PostedDocument purchase = sale(u("2011-03-02"));
  purchase.number = u("CG110302t1");
  const WriteResult result = write_document_files(purchase, paths);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(platform::db::table_fields(paths.header, password_), document_header_fields());
  Table headers(paths.header, password_);
  ASSERT_EQ(headers.count(), 2);
  // A newly opened table stands on its first record, here the one from before the conversion; the
  // new header follows it.
  EXPECT_EQ(headers.text(u("单位名")), u("华美服饰"));
  headers.last();
  EXPECT_EQ(headers.text(u("提成关联")), u("门店"));
  // No table with the _new name may stay in the folder once the conversion is done.
  EXPECT_FALSE(platform::db::table_file_exists(u("cgk\\bjaaspltt_new.edb")));
}

TEST_F(DocumentFilesTest, ForeignLayoutIsRefused) {
  const DocumentFilePaths paths = document_file_paths(u("cgk"), QDate(2011, 3, 1), password_);
  // A single date field is neither the current layout nor an older one that can be converted.
  ASSERT_TRUE(platform::db::create_table(paths.lines, {{u("日期"), FieldType::kText, 10}}, password_));
  const WriteResult result = write_document_files(sale(u("2011-03-02")), paths);
  EXPECT_FALSE(result.ok);
  // The message ends with the path of the refused table, so the user can see which file is meant.
  EXPECT_EQ(result.message, kDocumentFileLayoutMessage + paths.lines);
  // The refused lines table also keeps the header from being written, so no header stands without
  // its lines.
  EXPECT_EQ(count(paths.header), 0);
}

}  // namespace
