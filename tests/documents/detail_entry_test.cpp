#include "documents/editor/detail_entry.h"

#include <gtest/gtest.h>

#include "detail_test_support.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "goods/goods_table.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/ini_file.h"
#include "support/typed_numbers.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::eq;
using platform::db::Table;

using namespace detail_test;
class DetailEntryTest : public DetailDataTest {
 protected:
  // A posted document's header, dated `day`, in the header table of its year.
  void post_header(QDate day, const QString& number) {
    const QString headers = s.document_folder + QStringLiteral("/") + document_header_table_name(day);
    if (!platform::db::table_file_exists(headers)) {
      ASSERT_TRUE(platform::db::create_table(headers, document_header_fields(), s.table_password));
    }
    Table posted(headers, s.table_password);
    DocumentHeader h;
    h.date = QDateTime(day, QTime(10, 0));
    h.number = number;
    ASSERT_TRUE(posted.append(document_header_values(h)));
    ASSERT_TRUE(posted.close());
  }
};

// ---- numbering -----------------------------------------------------------------------

TEST_F(DetailEntryTest, AutomaticNumbersTakeTheDaysNextSerialOfEveryType) {
  open_document(DocumentFamily::kSales, 1, QDate(2011, 5, 3));
  s.auto_numbering = true;
  for (const char* number : {"LS110503t1", "PF110503t4"}) ASSERT_TRUE(append_retained_document(s, u(number)));
  // A record of another day does not count.
  s.form.header[0][5] = u("2011-05-04");
  ASSERT_TRUE(append_retained_document(s, u("LS110504t9")));
  s.form.header[0][5] = u("2011-05-03");
  s.form.editing_number.clear();

  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("LS110503t5"));
  EXPECT_EQ(s.form.header[0][3], u("LS110503t5"));
  EXPECT_EQ(retained_count(u("LS110503t5")), 1);

  // A second entry with the number unchanged writes nothing; an edited automatic
  // number is set back and refused.
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(retained_count(u("LS110503t5")), 1);
  s.form.header[0][3] = u("LS999");
  EXPECT_FALSE(allocate_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("LS110503t5"));
}

// A posted document has left the retained table; its number is still taken.
TEST_F(DetailEntryTest, AutomaticNumbersFollowTheDaysPostedDocumentsToo) {
  open_document(DocumentFamily::kSales, 2, QDate(2011, 5, 3));
  s.auto_numbering = true;
  post_header(QDate(2011, 5, 3), u("PF110503t3"));
  ASSERT_TRUE(append_retained_document(s, u("LS110503t1")));
  s.form.editing_number.clear();

  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("PF110503t4"));
}

// The day's serial is counted by the records' dates; a document whose date was
// changed after it was numbered (then posted, or saved) keeps the number of its
// first day. That number is still taken: given again, the new document could never
// be posted ("没有单据编号或编号重复"), or two retained records would share one number.
TEST_F(DetailEntryTest, ANumberKeptUnderAnotherDateIsNeverGivenAgain) {
  open_document(DocumentFamily::kSales, 1, QDate(2011, 5, 3));
  s.auto_numbering = true;
  // Numbered on the 3rd, then dated the 2nd and posted: the header says the 2nd.
  post_header(QDate(2011, 5, 2), u("LS110503t1"));
  // A retained record renamed to the 3rd's next number while dated the 4th.
  s.form.header[0][5] = u("2011-05-04");
  ASSERT_TRUE(append_retained_document(s, u("LS110503t2")));
  s.form.header[0][5] = u("2011-05-03");

  s.form.editing_number.clear();
  s.form.header[0][3].clear();
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("LS110503t3"));
  EXPECT_EQ(retained_count(u("LS110503t2")), 1);
}

TEST_F(DetailEntryTest, TypedNumbersGetThePrefixAndAreNeverTakenTwice) {
  open_document(DocumentFamily::kPurchase, 5, QDate(2011, 5, 3));
  s.auto_numbering = false;
  s.form.header[0][3] = u("8812");
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("CG8812"));
  EXPECT_EQ(s.form.header[0][3], u("CG8812"));

  // A second new document typed CG8812 is refused.
  const DocumentForm first = s.form;
  s.form.editing_number.clear();
  s.form.header[0][3] = u("CG8812");
  Notices notices;
  EXPECT_FALSE(prepare_detail_entry(s, &notices));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("单据编号重复或保存错误"));
  EXPECT_EQ(retained_count(u("CG8812")), 1);

  // The open document renamed by typing 8813: one record, under CG8813.
  s.form = first;
  s.form.header[0][3] = u("8813");
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("CG8813"));
  EXPECT_EQ(retained_count(u("CG8812")), 0);
  EXPECT_EQ(retained_count(u("CG8813")), 1);

  // An emptied number cell gives a new number to the same record, not a second one.
  s.form.header[0][3].clear();
  ASSERT_TRUE(allocate_document_number(s));
  EXPECT_EQ(s.form.editing_number, u("CG110503t1"));
  EXPECT_EQ(retained_count(u("CG8813")), 0);
  EXPECT_EQ(retained_count(u("CG110503t1")), 1);
  Table table(s.retained_table_path, s.table_password);
  EXPECT_EQ(table.count(), 1);
}

TEST_F(DetailEntryTest, TheEntryNeedsItsWarehousesBeforeAnyNumber) {
  struct Case {
    int type;
    const char* warehouse;
    const char* partner_number;
    const char* partner_code;
    const char* refusal;
  };
  const Case cases[] = {
      {5, "", "", "", "请选择仓库"},
      {12, "主仓库", "", "", "请选择仓库"},
      {10, "主仓库", "", "", "请选择仓库"},
      {10, "主仓库", "401", "401", "调入调出仓库不能相同"},
  };
  for (const Case& c : cases) {
    open_document(DocumentFamily::kStorage, c.type);
    s.form.header[2][1] = u(c.warehouse);
    s.form.panel.partner_number = u(c.partner_number);
    s.partner_warehouse_code = u(c.partner_code);
    s.form.editing_number.clear();
    Notices notices;
    EXPECT_FALSE(prepare_detail_entry(s, &notices)) << c.type;
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, u(c.refusal));
    EXPECT_TRUE(notices[0].question);
    EXPECT_TRUE(s.form.editing_number.isEmpty());
  }
  Table table(s.retained_table_path, s.table_password);
  EXPECT_EQ(table.count(), 0);

  // Two different warehouses: numbered, retained, the statement hint cleared.
  s.partner_warehouse_code = u("402");
  s.form.panel.partner_number = u("402");
  s.form.header[1][1] = u("南门店仓库");
  s.form.bottom[2][1] = u("往来对账提示");
  s.auto_numbering = true;
  Notices notices;
  ASSERT_TRUE(prepare_detail_entry(s, &notices));
  EXPECT_EQ(s.form.editing_number, u("DB260310t1"));
  EXPECT_TRUE(s.retained_loaded);
  EXPECT_TRUE(s.form.bottom[2][1].isEmpty());
}

// ---- goods lookup ----------------------------------------------------------------------

TEST_F(DetailEntryTest, ABarcodeFindsItsColourAndSizeAndNeverAHeaderOrTotalCell) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord g = matrix_goods(u("9001"));
  g.barcode = u(kBarcodes);
  g.row_col = u("3&4");
  g.total_quantity = u(" 数量 !S!M!累计&红!2!4!6&合计!2!4!6");
  g.total_amount = u(" 金额 !S!M!累计&红!100!240!340&合计!100!240!340");
  g.price = u(" 价格 !S!M!累计&红!90!95! &合计!!! ");
  g.stock = {};
  add_goods(g);
  start_detail_entry(s);

  DetailMessages messages;
  ASSERT_TRUE(add_line_by_barcode(s, u("A02"), answer(false), &messages));
  ASSERT_EQ(s.detail.lines.size(), 1);
  const QStringList& l = line(0);
  EXPECT_EQ(l[kColour], u("红"));
  EXPECT_EQ(l[kSize], u("M"));
  EXPECT_EQ(l[kMatrixRow], u("2"));
  EXPECT_EQ(l[kMatrixColumn], u("3"));
  EXPECT_EQ(l[kActualNumber], u("900123"));
  EXPECT_EQ(l[kBaseCost], u("60"));  // 240 / 4 at 红, M
  EXPECT_EQ(l[kPrice], u("95"));
  EXPECT_EQ(l[kBasePrice], u("95"));
  EXPECT_EQ(l[kFactor], u("1"));
  EXPECT_EQ(l[kUnit], u("件"));
  // No stock in warehouse 401: the total matrix's shape with its values emptied.
  EXPECT_EQ(l[kStockQuantity], u(" 数量 !S!M!累计&红!!! &合计!!! "));
  EXPECT_EQ(s.detail.current_line, 0);
  EXPECT_EQ(s.detail.current_column, kQuantity);
  EXPECT_TRUE(messages.isEmpty());

  for (const char* never : {"H01", "T01", "S", "红", ""}) {
    messages.clear();
    EXPECT_FALSE(add_line_by_barcode(s, u(never), answer(false), &messages)) << never;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u("指定的查询对象不存在"));
  }
  EXPECT_EQ(s.detail.lines.size(), 1);
}

TEST_F(DetailEntryTest, APlainBarcodeIsFoundWhatEverItsFlagsAndNewGoodsAreFoundAtOnce) {
  open_document(DocumentFamily::kStorage, 10);
  add_goods(plain_goods(u("9101"), QString(), u("P9101")));       // no flags at all
  add_goods(plain_goods(u("9102"), u(" 0|0|0|0|0"), u("P9102")));  // the goods editor's form
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_barcode(s, u("P9101"), answer(false), &messages));
  ASSERT_TRUE(add_line_by_barcode(s, u("P9102"), answer(false), &messages));
  ASSERT_EQ(s.detail.lines.size(), 2);
  EXPECT_EQ(line(0)[kColour], u("综合"));
  EXPECT_EQ(line(0)[kActualNumber], u("910111"));
  // A transfer line is priced at its cost: 45 / 10.
  EXPECT_EQ(line(1)[kBaseCost], u("4.5"));
  EXPECT_EQ(line(1)[kPrice], u("4.5"));

  // A goods added after the first lookup is found, and one changed no longer by
  // its old barcode.
  add_goods(plain_goods(u("9103"), u("0|0|0|0|0"), u("P9103")));
  EXPECT_TRUE(add_line_by_barcode(s, u("P9103"), answer(false), &messages));
  {
    Table table(path("spk/spkc.edb"), s.table_password);
    table.first();
    ASSERT_TRUE(table.find(eq(goods::kFieldGoodsNumber, u("9101"))));
    ASSERT_TRUE(table.set(goods::kFieldBarcode, u("P9101-NEW")));
    ASSERT_TRUE(table.commit());
  }
  messages.clear();
  EXPECT_FALSE(add_line_by_barcode(s, u("P9101"), answer(false), &messages));
  EXPECT_TRUE(add_line_by_barcode(s, u("P9101-NEW"), answer(true), &messages));

  // A goods kept per colour × size but scanned by its one barcode would land on the
  // matrix's corner, which no stock posting can move: refused.
  add_goods(plain_goods(u("9104"), u("1|1|1|0|0"), u("P9104")));
  messages.clear();
  EXPECT_FALSE(add_line_by_barcode(s, u("P9104"), answer(false), &messages));
  EXPECT_EQ(messages, (DetailMessages{{u("没有设置扩展尺码信息，请修改"), MessageKind::kWarning}}));
}

TEST_F(DetailEntryTest, TheSameBarcodeTwiceAsksBeforeASecondLine) {
  open_document(DocumentFamily::kSales, 1);
  add_goods(matrix_goods(u("9001")));
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_barcode(s, u("Y2"), answer(false), &messages));
  ASSERT_TRUE(add_line_by_barcode(s, u("R1"), answer(false), &messages));
  EXPECT_TRUE(asked.isEmpty());

  // No: the new line goes, the cursor stands on the quantity of the first.
  EXPECT_FALSE(add_line_by_barcode(s, u("Y2"), answer(false), &messages));
  EXPECT_EQ(asked, QStringList{u("单据存在，需要重复添加吗|询问")});
  EXPECT_EQ(s.detail.lines.size(), 2);
  EXPECT_EQ(s.detail.current_line, 0);
  EXPECT_EQ(s.detail.current_column, kQuantity);
  EXPECT_EQ(s.detail.detail_loaded_line, -1);

  // Yes: both lines stay.
  EXPECT_TRUE(add_line_by_barcode(s, u("Y2"), answer(true), &messages));
  EXPECT_EQ(s.detail.lines.size(), 3);
}

TEST_F(DetailEntryTest, ClassesHoldTheirOwnPathAndThePathsBelowOnly) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord a = matrix_goods(u("9001"));
  a.class_path = u("测试\\上衣");
  goods::GoodsRecord b = matrix_goods(u("9002"));
  b.class_path = u("测试\\上衣\\衬衫");
  goods::GoodsRecord c = matrix_goods(u("9003"));
  c.class_path = u("测试\\上衣类");
  goods::GoodsRecord stopped = matrix_goods(u("9004"));
  stopped.class_path = u("测试\\上衣");
  stopped.stopped = goods::kSaleStopped;
  for (const auto& g : {a, b, c, stopped}) add_goods(g);
  start_detail_entry(s);

  DetailMessages messages;
  filter_goods_by_class(s, u("测试\\上衣"), &messages);
  EXPECT_TRUE(messages.isEmpty());
  QStringList numbers;
  for (const QStringList& row : s.detail.navigation) numbers << row[kNavNumber];
  EXPECT_EQ(numbers, (QStringList{u("9001"), u("9002")}));
  EXPECT_EQ(s.detail.navigation[0][kNavStockQuantity], a.total_quantity);
  EXPECT_EQ(s.detail.navigation[0].size(), kNavigationColumns);
  // The work table holds the twelve fields of a navigation row.
  Table work(s.detail.class_filter_table_path, s.table_password);
  EXPECT_EQ(work.count(), 2);
  EXPECT_EQ(work.field_count(), kNavigationColumns);
  EXPECT_EQ(work.field_name(11), u("K401数量"));

  // The quick code lists by its beginning, case kept, stopped goods left out.
  list_goods_by_prefix(s, goods::kFieldQuickCode, u("JZ900"));
  EXPECT_EQ(s.detail.navigation.size(), 3);
  list_goods_by_prefix(s, goods::kFieldQuickCode, u("jz900"));
  EXPECT_TRUE(s.detail.navigation.isEmpty());

  // A warehouse the goods table has no stock fields for.
  s.warehouse_code = u("499");
  filter_goods_by_class(s, u("测试"), &messages);
  EXPECT_EQ(messages, (DetailMessages{{u("仓库数据不存在"), MessageKind::kError}}));
}

TEST_F(DetailEntryTest, TheBarcodeBoxShowsTheMatrixOfTheGoodsFound) {
  open_document(DocumentFamily::kSales, 1);
  add_goods(matrix_goods(u("9001")));
  GoodsBarcodes found;
  DetailMessages messages;
  ASSERT_TRUE(find_goods_barcodes(s, goods::kFieldQuickCode, u("JZ9001"), &found, &messages));
  EXPECT_EQ(found.row_col, u("5&6"));
  EXPECT_TRUE(found.matrix_text.startsWith(u(" 条码 !S!M")));
  EXPECT_FALSE(find_goods_barcodes(s, goods::kFieldGoodsNumber, QString(), &found, &messages));
  EXPECT_FALSE(find_goods_barcodes(s, goods::kFieldGoodsNumber, u("nothing"), &found, &messages));
  EXPECT_EQ(messages, (DetailMessages{{u("请填写查询字符"), MessageKind::kInformation},
                                      {u("对象不存在"), MessageKind::kInformation}}));
}

TEST(DetailMatrixTexts, BlankMatricesKeepTheirNamesAndCellsAreReadFromOne) {
  EXPECT_EQ(blank_matrix_values(u("尺码!S!M!累计&红!2!0!2&合计!2!0!2")), u("尺码!S!M!累计&红!!0! &合计!!0! "));
  // Sizes named by numbers stay: only the values go.
  EXPECT_EQ(blank_matrix_values(u(" 数量 !36!37!累计&黑!3!3!6&合计!3!3!6")), u(" 数量 !36!37!累计&黑!!! &合计!!! "));
  EXPECT_EQ(matrix_cell_text(2, 3, u("a!b!c&d!e!f"), u("&"), u("!")), u("f"));
  EXPECT_EQ(matrix_cell_text(3, 1, u("a!b!c&d!e!f"), u("&"), u("!")), QString());
  EXPECT_EQ(matrix_cell_text(1, 9, u("a!b!c&d!e!f"), u("&"), u("!")), QString());
}

// ---- filling lines ----------------------------------------------------------------------

TEST_F(DetailEntryTest, ALineIsCompletedFromItsGoodsWhenItsFirstCellIsEdited) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord units = plain_goods(u("9201"), u("0|0|0|1|0"), u("U1"));
  units.units = u("件|1/箱|12");
  add_goods(units);
  goods::GoodsRecord bare = plain_goods(u("9202"), QString(), u("U2"));
  bare.name = u("不完整");
  add_goods(bare);
  add_goods(matrix_goods(u("9001")));
  start_detail_entry(s);
  DetailMessages messages;

  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9201"), &messages));
  EXPECT_EQ(s.detail.current_column, kColour);
  lock_cell_by_column(s, 0, kUnit);
  const CellChoices choices = load_line_working_set(s, &messages);
  EXPECT_EQ(choices.mode, CellChoices::kDropDown);
  EXPECT_EQ(choices.items, (QStringList{u("件"), u("箱")}));
  EXPECT_EQ(s.detail.unit_table, (QVector<QStringList>{{u("件"), u("1")}, {u("箱"), u("12")}}));
  EXPECT_EQ(line(0)[kBaseUnit], u("件"));
  // The goods' first unit is the line's until another is picked: its price shows.
  EXPECT_EQ(line(0)[kUnit], u("件"));
  EXPECT_EQ(line(0)[kFactor], u("1"));
  EXPECT_EQ(line(0)[kPrice], line(0)[kGoodsPrice]);
  EXPECT_EQ(line(0)[kColour], u("综合"));
  EXPECT_EQ(line(0)[kMatrixRow], u("1"));
  EXPECT_EQ(s.detail.detail_loaded_line, 0);
  EXPECT_EQ(lock_cell_by_column(s, 0, kUnit), CellLock::kEditable);

  // A goods whose 扩展方式 is empty cannot be entered.
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsName, u("不完整"), &messages));
  lock_cell_by_column(s, 1, kQuantity);
  load_line_working_set(s, &messages);
  EXPECT_EQ(s.detail.lines.size(), 1);
  EXPECT_EQ(messages.last(), (DetailMessage{u("本商品设置不完整，不能填表"), MessageKind::kInformation}));
  EXPECT_EQ(s.detail.detail_loaded_line, -1);

  // Colour and size chosen from the lists: row, column, price and cost of the cell.
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9001"), &messages));
  lock_cell_by_column(s, 1, kColour);
  EXPECT_EQ(load_line_working_set(s, &messages).items, (QStringList{u("红"), u("黄"), u("蓝")}));
  line(1)[kColour] = u("黄");
  line_cell_edited(s, answer(false), &messages);
  lock_cell_by_column(s, 1, kSize);
  EXPECT_EQ(load_line_working_set(s, &messages).items, (QStringList{u("S"), u("M"), u("L"), u("XL")}));
  line(1)[kSize] = u("XL");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(1)[kMatrixRow], u("3"));
  EXPECT_EQ(line(1)[kMatrixColumn], u("5"));
  EXPECT_EQ(line(1)[kBasePrice], u("110"));
  EXPECT_EQ(line(1)[kBaseCost], u("65"));  // 130 / 2
  EXPECT_EQ(line(1)[kActualNumber], u("900135"));
  line(1)[kQuantity] = u("2");
  lock_cell_by_column(s, 1, kQuantity);
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(1)[kPrice], u("110"));
  EXPECT_EQ(line(1)[kAmount], u("220"));
  EXPECT_EQ(s.form.bottom[0][3], u("220"));
}

// A goods sold in two units (双, 打 of 12): the line takes the first unit until
// another is picked, so its price and amount show at once and a typed price stays
// through the next edits.
// A goods kept as one number with no stock in the document's warehouse is still
// sold at its price: the warning says the stock goes below zero, the price is the
// goods' all the same. Left without one, the sales line's price followed an empty
// base price and the goods went for nothing.
TEST_F(DetailEntryTest, AGoodsWithoutStockIsStillSoldAtItsPrice) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord none = plain_goods(u("9301"), u("0|0|0|0|0"), u("Z1"));
  none.stock = {{u("401"), u("0"), u("0")}};
  add_goods(none);
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9301"), &messages));
  lock_cell_by_column(s, 0, kQuantity);
  load_line_working_set(s, &messages);
  ASSERT_EQ(s.detail.lines.size(), 1);
  EXPECT_EQ(messages, (DetailMessages{{u("发现没有库存数量，仓库将出现负库存，毛利润会虚增"), MessageKind::kWarning}}));
  EXPECT_EQ(line(0)[kColour], u("综合"));
  EXPECT_TRUE(line(0)[kBaseCost].isEmpty());
  line(0)[kQuantity] = u("2");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(0)[kBasePrice], u("8"));
  EXPECT_EQ(line(0)[kPrice], u("8"));
  EXPECT_EQ(line(0)[kAmount], u("16"));
}

TEST_F(DetailEntryTest, ALineOfAGoodsWithTwoUnitsStartsInTheFirstUnit) {
  open_document(DocumentFamily::kSales, 1);
  goods::GoodsRecord socks = plain_goods(u("9301"), u("0|0|0|1|0"), u("U3"));
  socks.units = u("双|1/打|12");
  add_goods(socks);
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_field(s, goods::kFieldGoodsNumber, u("9301"), &messages));
  lock_cell_by_column(s, 0, kQuantity);
  load_line_working_set(s, &messages);
  EXPECT_EQ(line(0)[kUnit], u("双"));
  EXPECT_EQ(line(0)[kFactor], u("1"));
  EXPECT_EQ(line(0)[kPrice], u("8"));
  line(0)[kQuantity] = u("2");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(0)[kAmount], u("16"));
  lock_cell_by_column(s, 0, kPrice);
  line(0)[kPrice] = u("10");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(0)[kAmount], u("20"));
  lock_cell_by_column(s, 0, kQuantity);
  line(0)[kQuantity] = u("3");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(0)[kPrice], u("10"));
  EXPECT_EQ(line(0)[kAmount], u("30"));
  EXPECT_EQ(s.form.bottom[0][3], u("30"));
  // 打 picked: twelve pairs to the unit, priced from the pair's price.
  lock_cell_by_column(s, 0, kUnit);
  line(0)[kUnit] = u("打");
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(line(0)[kFactor], u("12"));
  EXPECT_EQ(line(0)[kPrice], u("120"));
  EXPECT_TRUE(messages.isEmpty() || messages.last().kind != MessageKind::kError);
}

TEST_F(DetailEntryTest, ALineOutsideItsGoodsMatrixOrWithoutStockCellsIsRefused) {
  open_document(DocumentFamily::kSales, 1);
  add_goods(matrix_goods(u("9001")));
  start_detail_entry(s);
  DetailMessages messages;
  // A barcode matrix larger than the goods' quantities.
  {
    Table table(path("spk/spkc.edb"), s.table_password);
    table.first();
    ASSERT_TRUE(table.find(eq(goods::kFieldGoodsNumber, u("9001"))));
    ASSERT_TRUE(table.set(goods::kFieldBarcode,
                          u(" 条码 !S!M!L!XL!XXL!XXXL!累计&红!R1!R2!R3!R4!R5!R6! &合计!!!!!!! ")));
    ASSERT_TRUE(table.commit());
  }
  EXPECT_FALSE(add_line_by_barcode(s, u("R6"), answer(false), &messages));
  EXPECT_EQ(messages, (DetailMessages{{u("没有设置扩展尺码信息，请修改"), MessageKind::kWarning}}));
  EXPECT_TRUE(s.detail.lines.isEmpty());
  EXPECT_FALSE(s.detail.busy);

  // A stored line whose row lies below the matrix.
  ASSERT_TRUE(add_line_by_barcode(s, u("R2"), answer(false), &messages));
  line(0)[kMatrixRow] = u("7");
  lock_cell_by_column(s, 0, kQuantity);
  messages.clear();
  load_line_working_set(s, &messages);
  EXPECT_TRUE(s.detail.lines.isEmpty());
  EXPECT_EQ(messages, (DetailMessages{{u("没有设置扩展尺码信息，请修改"), MessageKind::kWarning}}));

  // A line without its warehouse cells: its goods has none in the warehouse (a
  // line read again takes its goods' cells as they stand then).
  {
    Table table(path("spk/spkc.edb"), s.table_password);
    table.first();
    ASSERT_TRUE(table.find(eq(goods::kFieldGoodsNumber, u("9001"))));
    ASSERT_TRUE(table.set(u("K401金额"), QString()));
    ASSERT_TRUE(table.commit());
  }
  ASSERT_TRUE(add_line_by_barcode(s, u("R2"), answer(false), &messages));
  line(0)[kStockAmount].clear();
  lock_cell_by_column(s, 0, kQuantity);
  messages.clear();
  load_line_working_set(s, &messages);
  EXPECT_TRUE(s.detail.lines.isEmpty());
  EXPECT_EQ(messages.value(0).text, u("本条商品仓库内容不完整,仓库没有数量金额或价格"));
}

// ---- recalculation ----------------------------------------------------------------------

TEST_F(DetailEntryTest, ALineIsRecalculatedByItsDocumentType) {
  struct Case {
    DocumentFamily family;
    int type;
    int column;  // the cell edited
    const char* quantity;
    const char* price;
    const char* base_price;
    const char* discount;
    const char* cost;
    const char* factor;
    const char* rate;
    // expected
    const char* base_quantity;
    const char* new_price;
    const char* new_base_price;
    const char* amount;
    const char* profit;
    const char* commission;
    const char* new_discount;
  };
  const Case cases[] = {
      // A sale: 100 × 3 at 0.9 with cost 60.
      {DocumentFamily::kSales, 1, kQuantity, "3", "", "100", "0.9", "60", "1", "0.05", "3", "100", "100", "270", "90",
       "13.5", "0.9"},
      // A sale whose unit price was typed (the price strategy lets it): the base
      // price follows it, the amount is to the cent (89.991 is 89.99).
      {DocumentFamily::kSales, 1, kPrice, "3", "33.33", "", "0.9", "10", "1", "0.1", "3", "33.33", "33.33", "89.99",
       "59.99", "9", "0.9"},
      // A return whose unit price was typed: the base price follows it.
      {DocumentFamily::kSales, 4, kPrice, "1", "120", "", "1", "5", "12", "0.05", "12", "120", "10", "120", "60", "",
       "1"},
      // A purchase of 2 cartons of 12 at 240.
      {DocumentFamily::kPurchase, 5, kPrice, "2", "240", "", "1", "", "12", "", "24", "240", "20", "480", "", "",
       "1"},
      // A purchase whose unit factor is still empty: no base price.
      {DocumentFamily::kPurchase, 5, kPrice, "2", "240", "", "1", "", "", "", "0", "240", "", "480", "", "", "1"},
      // A transfer at its cost.
      {DocumentFamily::kStorage, 10, kQuantity, "3", "", "", "1", "8.5", "2", "", "6", "17", "8.5", "51", "", "",
       "1"},
      // A discount above 1 is taken as 1.
      {DocumentFamily::kSales, 2, kDiscount, "2", "", "50", "1.2", "30", "1", "", "2", "50", "50", "100", "40", "0",
       "1"},
      // Part quantities move the stock whole in base units (1.234 metres leave as
      // 1.234, 0.004 as 0.004, not as nothing while the bill charges for them); the
      // money stays to the cent.
      {DocumentFamily::kSales, 1, kQuantity, "1.234", "", "10", "1", "8.5", "1", "", "1.234", "10", "10", "12.34",
       "1.85", "0", "1"},
      {DocumentFamily::kSales, 4, kQuantity, "0.004", "", "10", "1", "8.5", "1", "", "0.004", "10", "10", "0.04",
       "0.01", "", "1"},
      {DocumentFamily::kSales, 2, kQuantity, "0.1", "", "10", "1", "8.5", "3", "", "0.3", "30", "10", "3", "0.45",
       "0", "1"},
      {DocumentFamily::kPurchase, 5, kQuantity, "0.125", "240", "", "1", "", "12", "", "1.5", "240", "20", "30", "",
       "", "1"},
      {DocumentFamily::kStorage, 10, kQuantity, "0.005", "", "", "1", "8.5", "1", "", "0.005", "8.5", "8.5", "0.04",
       "", "", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    s.family = c.family;
    s.document_type = c.type;
    s.detail = DetailState{};
    QStringList l(kLineColumns, QString());
    l[kQuantity] = u(c.quantity);
    l[kPrice] = u(c.price);
    l[kBasePrice] = u(c.base_price);
    l[kDiscount] = u(c.discount);
    l[kBaseCost] = u(c.cost);
    l[kFactor] = u(c.factor);
    l[kCommissionRate] = u(c.rate);
    s.detail.lines = {l};
    lock_cell_by_column(s, 0, c.column);
    DetailMessages messages;
    line_cell_edited(s, answer(false), &messages);
    EXPECT_TRUE(messages.isEmpty());
    const QStringList& r = line(0);
    EXPECT_EQ(r[kBaseQuantity], u(c.base_quantity));
    EXPECT_EQ(r[kPrice], u(c.new_price));
    EXPECT_EQ(r[kBasePrice], u(c.new_base_price));
    EXPECT_EQ(r[kAmount], u(c.amount));
    EXPECT_EQ(r[kProfit], u(c.profit));
    EXPECT_EQ(r[kCommissionAmount], u(c.commission));
    EXPECT_EQ(r[kDiscount], u(c.new_discount));
  }
  s.document_type = 7;
  DetailMessages messages;
  line_cell_edited(s, answer(false), &messages);
  EXPECT_EQ(messages, (DetailMessages{{u("没有此单据"), MessageKind::kQuestion}}));
}

TEST_F(DetailEntryTest, CellsAreLockedByColumnAndDocumentType) {
  open_document(DocumentFamily::kSales, 1);
  s.detail.lines = {QStringList(kLineColumns, QString())};
  s.discount_editable = false;
  s.price_editable = false;
  EXPECT_EQ(lock_cell_by_column(s, 0, kAmount), CellLock::kReadOnly);
  EXPECT_EQ(lock_cell_by_column(s, 0, kDiscount), CellLock::kReadOnly);
  EXPECT_EQ(lock_cell_by_column(s, 0, kPrice), CellLock::kReadOnly);
  EXPECT_EQ(lock_cell_by_column(s, 0, kUnit), CellLock::kUnchanged);  // no line loaded
  EXPECT_EQ(lock_cell_by_column(s, 0, kQuantity), CellLock::kUnchanged);
  s.document_type = 4;
  EXPECT_EQ(lock_cell_by_column(s, 0, kDiscount), CellLock::kEditable);
  EXPECT_EQ(lock_cell_by_column(s, 0, kPrice), CellLock::kEditable);
  s.family = DocumentFamily::kStorage;
  s.document_type = 11;
  EXPECT_EQ(lock_cell_by_column(s, 0, kPrice), CellLock::kReadOnly);
  EXPECT_EQ(lock_cell_by_column(s, 0, kDiscount), CellLock::kReadOnly);
  s.document_type = 8;
  EXPECT_EQ(lock_cell_by_column(s, 0, kPrice), CellLock::kEditable);
}

TEST_F(DetailEntryTest, TheNavigationListAddsALineOrMovesToTheGoodsPendingLine) {
  open_document(DocumentFamily::kSales, 1);
  s.form.bottom[1][3] = u("0.88");
  goods::GoodsRecord g = matrix_goods(u("9001"));
  g.stock = {};
  add_goods(g);
  start_detail_entry(s);
  DetailMessages messages;
  filter_goods_by_class(s, u("测试"), &messages);
  ASSERT_EQ(s.detail.navigation.size(), 1);
  add_line_from_navigation(s, 0);
  ASSERT_EQ(s.detail.lines.size(), 1);
  EXPECT_EQ(line(0)[kDiscount], u("0.88"));
  EXPECT_EQ(line(0)[kStockQuantity], blank_matrix_values(g.total_quantity));
  EXPECT_EQ(line(0)[kStockAmount], line(0)[kStockQuantity]);
  // Its colour is still open: the cursor goes back to it.
  s.detail.current_line = -1;
  add_line_from_navigation(s, 0);
  EXPECT_EQ(s.detail.lines.size(), 1);
  EXPECT_EQ(s.detail.current_line, 0);
  EXPECT_EQ(s.detail.current_column, kColour);
  line(0)[kColour] = u("红");
  line(0)[kSize] = u("S");
  add_line_from_navigation(s, 0);
  EXPECT_EQ(s.detail.lines.size(), 2);
}

TEST_F(DetailEntryTest, TheSalesAreaGivesANewLineItsCommissionRate) {
  open_document(DocumentFamily::kSales, 1);
  add_goods(matrix_goods(u("9001")));
  {
    Table rates(path("tck/tcb.edb"), s.table_password);
    ASSERT_TRUE(rates.append({u("测试\\矩阵"), u("9001"), u("矩阵商品"), u("0.02&0.05")}));
    ASSERT_TRUE(rates.commit());
  }
  ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("2")));
  s.area_names = {u("东区"), u("西区"), u("南区")};
  start_detail_entry(s);
  DetailMessages messages;
  for (const auto& [area, link, expected] : {std::tuple{"西区", "", "0.05"}, {"西区", "张三", "0.04"},
                                              {"南区", "", ""}, {"", "", ""}}) {
    s.form.panel.area = u(area);
    s.form.header[2][3] = u(link);
    s.commission_reduction = u("0.8");
    s.detail.lines.clear();
    ASSERT_TRUE(add_line_by_barcode(s, u("R1"), answer(true), &messages));
    EXPECT_EQ(line(0)[kCommissionRate], u(expected)) << area << link;
  }
}

// ---- writing back ----------------------------------------------------------------------

TEST_F(DetailEntryTest, SavedLinesComeBackCellForCellAndTheTotalsFollowThem) {
  open_document(DocumentFamily::kSales, 1);
  add_goods(matrix_goods(u("9001")));
  s.auto_numbering = true;
  Notices notices;
  ASSERT_TRUE(prepare_detail_entry(s, &notices));
  start_detail_entry(s);
  DetailMessages messages;
  ASSERT_TRUE(add_line_by_barcode(s, u("R1"), answer(true), &messages));
  ASSERT_TRUE(add_line_by_barcode(s, u("B4"), answer(true), &messages));
  line(0)[kCommissionRate] = u("0.1");
  lock_cell_by_column(s, 0, kQuantity);
  line(0)[kQuantity] = u("3");
  line_cell_edited(s, answer(true), &messages);
  lock_cell_by_column(s, 1, kQuantity);
  line(1)[kQuantity] = u("1");
  line_cell_edited(s, answer(true), &messages);
  EXPECT_EQ(s.form.bottom[0][3], u("410"));
  EXPECT_EQ(s.form.commission_total, u("30"));
  // A line without commission: its last cell is empty.
  line(1)[kCommissionAmount].clear();

  // A cell holding a separator of the lines text is refused, nothing written.
  {
    const QVector<QStringList> kept = s.detail.lines;
    line(1)[kPrice] = u("￥120");
    QString refusal;
    EXPECT_FALSE(save_detail_lines(s, &refusal));
    EXPECT_EQ(refusal, separator_refusal(u("￥120"), u("单价")));
    s.detail.lines = kept;
  }
  const QVector<QStringList> entered = s.detail.lines;
  ASSERT_TRUE(save_detail_lines(s));
  EXPECT_EQ(s.lines_text.count(u'$'), 1);
  EXPECT_TRUE(s.lines_text.endsWith(u("￥ ")));
  {
    Table table(s.retained_table_path, s.table_password);
    table.first();
    ASSERT_TRUE(table.find(eq(u("单据号"), s.form.editing_number)));
    EXPECT_EQ(table.text(u("内容")), s.lines_text);
  }
  EXPECT_EQ(split_lines_text(s.lines_text), entered);

  // The document window takes the lines, its totals and the commission total.
  s.form.commission_total = u("999");
  hand_back_detail_lines(s);
  EXPECT_EQ(s.form.lines, entered);
  EXPECT_EQ(s.form.bottom[0][3], u("410"));
  EXPECT_EQ(s.form.commission_total, u("30"));

  // Removing every line leaves the totals at 0; a save without a record fails.
  s.detail.current_line = 0;
  remove_current_line(s);
  s.detail.current_line = 0;
  remove_current_line(s);
  EXPECT_EQ(s.form.bottom[0][3], u("0"));
  EXPECT_EQ(s.form.commission_total, u("0"));
  s.form.editing_number = u("LS000000t404");
  EXPECT_FALSE(save_detail_lines(s));
  EXPECT_FALSE(s.step_ok);
}

// The quantity, the price and the discount of a line keep a typed number in its
// plain form and anything else, an exponent included, as typed for the check to
// refuse; the other cells keep what was typed.
TEST(LineCellPlain, TypedNumbersKeepTheirPlainFormInTheNumberCells) {
  for (const TypedNumber& n : typed_numbers()) {
    for (int column : {kQuantity, kPrice, kDiscount}) {
      // A discount emptied is no discount.
      const bool no_discount = column == kDiscount && n.typed.trimmed().isEmpty();
      EXPECT_EQ(line_cell_plain(column, n.typed), no_discount ? QStringLiteral("1") : n.plain) << n.typed.toStdString();
    }
    EXPECT_EQ(line_cell_plain(kColour, n.typed), n.typed);
  }
}

}  // namespace
