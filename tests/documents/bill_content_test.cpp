/*
 * Checks the texts and figures a document's snapshot puts on its printed bill, without laying out
 * a report. The tests start from a sample wholesale document with a chosen number of lines, and
 * some then change its fields to reach a special case. Lines pass through two steps: the snapshot
 * becomes a body of text rows, and the body is cut into pages that carry their own subtotal and a
 * running total. Those totals are then turned into the amounts in words. No state is shared
 * between tests.
 */
#include "documents/printing/bill_content.h"

#include <gtest/gtest.h>

#include "print_test_documents.h"

namespace {

using namespace documents;

TEST(BillContent, TheApprovalCellShowsTheChosenValueUnderItsCaption) {
  const DocumentPrintSnapshot d = print_test::wholesale_document(1);
  struct Case {
    const char* kind;
    const char* caption;
    const char* cell;
  };
  // An empty caption takes the kind's built-in one, and a given caption replaces it: kind "3"
  // prints "级别：金卡会员", or "会员：金卡会员" with the caption 会员. An empty kind and "-1" leave a bare "审核："
  // to sign after, while "6" and "x" give an empty cell.
  const Case cases[] = {
      {"", "", "审核："},           {"-1", "审核", "审核："},     {"0", "", "附加：团购"},
      {"1", "", "定金：100"},       {"2", "", "卡号：8001"},      {"3", "", "级别：金卡会员"},
      {"3", "会员", "会员：金卡会员"}, {"4", "", "区域：城东区"}, {"5", "积分余额", "积分余额：320"},
      {"6", "审核", ""},            {"x", "", ""},
  };
  for (const Case& c : cases) {
    // The caption comes before the kind in this argument, the reverse of their order in the table.
    EXPECT_EQ(bill_approval_cell(d, {u(c.caption), u(c.kind)}), u(c.cell)) << c.kind << " " << c.caption;
  }
}

TEST(BillContent, SignatureLabelsFollowTheDocumentType) {
  const char* car = "送货车（牌）：";
  const char* man = "送货人：";
  const char* receiver = "收货人(签字)：";
  struct Case {
    int type;
    const char* labels[3];
  };
  // Type 10 has no labels and type 3 only the vehicle; types 11 and 12 replace the delivery labels
  // with a reason and two approvers.
  const Case cases[] = {
      {1, {"", man, receiver}},  {2, {car, man, receiver}}, {3, {car, "", ""}},        {4, {car, man, receiver}},
      {5, {car, man, receiver}}, {6, {"", man, receiver}},  {7, {"", man, receiver}},  {8, {car, man, receiver}},
      {9, {car, man, receiver}}, {10, {"", "", ""}},        {11, {"报损原因：", "报审人：", "审批人(签字)："}},
      {12, {"报溢原因：", "报审人：", "审批人(签字)："}},
  };
  for (const Case& c : cases) {
    const auto labels = bill_signature_labels(c.type);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i], u(c.labels[i])) << "type " << c.type << " label " << i + 1;
  }
}

TEST(BillContent, TheCompanyBlockTakesTheSwitchedOnPartsInOrder) {
  // The first part is the font, not a printed text. The switch at the same place governs the whole
  // block, and each later switch governs the text at its own place.
  const QString texts = u("宋体,11|澜禾服饰|中山路1号|www.lanhe.cn|0571-1234|13900000000|0571-5678|shop@lanhe.cn|10001");
  EXPECT_EQ(bill_company_block(company_settings_from_lists(u("a|a|a|a|a|a|a|a|a"), texts)),
            u("供货单位：澜禾服饰        地址：中山路1号        网址：www.lanhe.cn\r\n电话：0571-1234  "
              "手机：13900000000  传真：0571-5678  邮箱：shop@lanhe.cn  MSN/QQ：10001"));
  // Only address and phone are on: the address keeps its padding, and the line break comes before
  // the phone.
  EXPECT_EQ(bill_company_block(company_settings_from_lists(u("a|b|a|b|a|b|b|b|b"), texts)),
            u("地址：中山路1号        \r\n电话：0571-1234  "));
  EXPECT_EQ(bill_company_block(company_settings_from_lists(u("b|a|a|a|a|a|a|a|a"), texts)), QString());
  EXPECT_EQ(bill_company_block(company_settings_from_lists(u("a|b|b|b|b|b|b|b|b"), texts)), QString())
      << "the block on with every part off is empty";
  // A 用户名 of three parts: name and address print; the parts it never had stay out.
  EXPECT_EQ(bill_company_block(company_settings_from_lists(u("a|a|a|a|a|a|a|a|a"), u("宋体,12|澜禾服饰|中山路1号"))),
            u("供货单位：澜禾服饰        地址：中山路1号        "));
}

TEST(BillContent, TheHeaderBlockHoldsTheWindowsValues) {
  DocumentPrintSnapshot d = print_test::wholesale_document(2);
  const CompanySettings company = company_settings_from_lists(u("a|a|b|b|b|b|b|b|b"), u("楷体,10|澜禾服饰"));
  // Kind "1" fills cell (2, 4) with the deposit. Rows and columns of the block count from 1.
  BillHeaderBlock h = make_bill_header_block(d, {QString(), u("1")}, company);
  EXPECT_EQ(h.at(1, 1), u("客户名称：张三服装店"));
  EXPECT_EQ(h.at(1, 2), u("出货仓库：主仓库"));
  EXPECT_EQ(h.at(1, 3), u("  编号：PF260310t1"));
  EXPECT_EQ(h.at(1, 4), u("制单：系统管理员"));
  EXPECT_EQ(h.at(2, 1), u("联系电话：13800000000"));
  EXPECT_EQ(h.at(2, 2), u("经手人：李四"));
  EXPECT_EQ(h.at(2, 3), u("  日期：2026年03月10日"));
  EXPECT_EQ(h.at(2, 4), u("定金：100"));
  EXPECT_EQ(h.at(3, 1), u("送货车（牌）："));
  EXPECT_EQ(h.at(3, 4), u("供货单位：澜禾服饰        "));
  EXPECT_EQ(h.at(4, 1), u("楷体,10"));

  // No partner: no partner cell. Outside the sales family: no company block,
  // but the font part stays.
  d.partner.clear();
  d.document_family = 2;
  d.document_type = 5;
  h = make_bill_header_block(d, {}, company);
  EXPECT_EQ(h.at(1, 1), QString());
  EXPECT_EQ(h.at(3, 4), QString());
  EXPECT_EQ(h.at(4, 1), u("楷体,10"));
}

TEST(BillContent, TheBodyTakesTheVisibleColumnsFromTheLeftAndAtMostTen) {
  DocumentPrintSnapshot d = print_test::wholesale_document(2);
  BillBody body = make_bill_body(d);
  ASSERT_EQ(body.size(), 3u);
  // Row 0 holds the titles and row k the document's k-th line. The serial cell of a line stays
  // empty in the body.
  EXPECT_EQ(body[0].join(u'|'), u("序|商品编号|商品名称|颜色|尺码|数量|单位|单价|折扣|金额|备注"));
  EXPECT_EQ(body[1].join(u'|'), u("|SP1001|女士羊绒大衣|浅蓝|M|2|件|25|1|50|"));

  // A hidden column drops out and the columns after it move one title left.
  d.line_columns[2].visible = false;
  // The size now stands under the title 颜色. The row keeps its eleven cells by gaining an empty one
  // at the end.
  body = make_bill_body(d);
  EXPECT_EQ(body[1].join(u'|'), u("|SP1001|女士羊绒大衣|M|2|件|25|1|50||"));

  // Twelve visible columns: the first ten fit, the rest stay off the bill.
  d = print_test::wholesale_document(1);
  for (auto& column : d.line_columns) column.visible = true;
  d.line_columns.push_back({u("单据编号"), true});
  d.lines[0] << u("PF1");
  body = make_bill_body(d);
  // kBillColumns counts the serial cell too, so a row is that cell plus ten document columns.
  ASSERT_EQ(body[1].size(), kBillColumns);
  EXPECT_EQ(body[1].join(u'|'), u("|SP1001|女士羊绒大衣|浅蓝|M|2|件|25|1|50|9.9"));

  // Rows shorter than the grid leave their missing cells empty.
  d.lines[0] = QStringList{u("SP9")};
  body = make_bill_body(d);
  EXPECT_EQ(body[1].join(u'|'), u("|SP9|||||||||"));
}

TEST(BillContent, PagesHoldEveryLineWithSubtotalsAndRunningTotals) {
  // 13 lines of six rows: 6, 6 and 1, the last page's total the whole document's.
  BillBody body = make_bill_body(print_test::wholesale_document(13));
  std::vector<BillPage> pages = bill_pages(body, 6);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].line_count, 6);
  EXPECT_EQ(pages[2].first_line, 13);
  EXPECT_EQ(pages[2].line_count, 1);
  double sum = 0;
  // kBillAmountColumn counts from 1, hence the minus one; k starts at 1 to skip the titles.
  for (size_t k = 1; k < body.size(); ++k) sum += body[k][kBillAmountColumn - 1].toDouble();
  EXPECT_DOUBLE_EQ(pages[2].running_total, sum);
  EXPECT_DOUBLE_EQ(pages[0].subtotal + pages[1].subtotal + pages[2].subtotal, sum);

  // Twelve lines fill two pages of six exactly, and no empty third page follows.
  EXPECT_EQ(bill_pages(make_bill_body(print_test::wholesale_document(12)), 6).size(), 2u);

  // 301 lines of 300 rows: the last line gets a page of its own.
  pages = bill_pages(make_bill_body(print_test::wholesale_document(301)), 300);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].first_line, 301);
  EXPECT_EQ(pages[1].line_count, 1);

  // No lines: one page, totals 0.
  pages = bill_pages(make_bill_body(print_test::wholesale_document(0)), 6);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].line_count, 0);
  EXPECT_EQ(pages[0].running_total, 0);

  // 25 lines in pages of ten.
  pages = bill_pages(make_bill_body(print_test::wholesale_document(25)), 10);
  // The pages hold 450, 450 and 334.5, so the last running total is 1234.5.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_DOUBLE_EQ(pages[2].subtotal, 334.5);
  EXPECT_EQ(bill_running_total_text(pages[2].running_total), u("金额累计：壹仟贰佰叁拾肆元伍角整"));
  EXPECT_EQ(bill_subtotal_text(pages[0].subtotal), u("本页金额小计：肆佰伍拾元整"));
  EXPECT_EQ(bill_page_text(2, 3), u("第2页/共3页"));
}

}  // namespace
