/*
 * Checks the text forms in which documents are stored: the table of document types, the line grid,
 * the header of a kept document, and the refusal of text holding a separator. Grid rows are joined
 * by $ and their cells by ￥, header parts by $ alone, so either sign inside a value would shift
 * what is read back. Composed text is parsed again to show that nothing is lost.
 */
#include "documents/editor/document_texts.h"

#include <gtest/gtest.h>
#include "support/text_literal.h"

namespace {

using namespace documents;

TEST(DocumentTypes, FoundByNameOrPrefixExactly) {
  const DocumentTypeTable types = build_document_types();
  ASSERT_EQ(types.size(), 12);
  EXPECT_EQ(types[9].name, u("商品调拨"));
  EXPECT_EQ(types[9].prefix, u("DB"));
  EXPECT_EQ(types[9].number, u("10"));
  // The result counts from 1, so types[9] is found as 10 and 0 means no match. The second argument
  // picks what is compared: 1 the name, 2 the prefix, 3 the number.
  EXPECT_EQ(find_document_type(types, 1, u("商品调拨")), 10);
  EXPECT_EQ(find_document_type(types, 2, u("CD")), 6);
  EXPECT_EQ(find_document_type(types, 2, u("cd")), 0);
  EXPECT_EQ(find_document_type(types, 1, QString()), 0);
  EXPECT_EQ(find_document_type(types, 3, u("12")), 12);
  EXPECT_EQ(find_document_type(types, 4, u("LS")), 0);
}

TEST(LinesText, RoundTripsRowsWithEmptyLastCells) {
  QStringList first(kLineColumns, QString());
  first[0] = u("A001");
  first[1] = u("衬衫");
  first[4] = u("2");
  QStringList second(kLineColumns, QString());
  second[0] = u("B002");
  second[30] = u("1.5");
  const QString text = join_lines_text({first, second});
  // A row ending in its separator keeps its empty last cell by a blank.
  EXPECT_TRUE(text.startsWith(u("A001￥衬衫￥￥￥2￥")));
  EXPECT_TRUE(text.contains(u("￥ $B002￥")));
  const QVector<QStringList> back = split_lines_text(text);
  ASSERT_EQ(back.size(), 2);
  // The blank written for the empty last cell must be gone again, or the rows would differ from
  // those joined.
  EXPECT_EQ(back[0], first);
  EXPECT_EQ(back[1], second);
  EXPECT_EQ(join_lines_text({}), QString());
  EXPECT_TRUE(split_lines_text(QString()).isEmpty());
}

TEST(LinesText, AReadLineNeverHasMoreCellsThanTheGrid) {
  // At a width of 3 the fourth cell is dropped, and a shorter row is filled up with empty cells.
  const QVector<QStringList> lines = split_lines_text(u("a￥b￥c￥d"), 3);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0], QStringList({u("a"), u("b"), u("c")}));
  EXPECT_EQ(split_lines_text(u("a"), 3)[0], QStringList({u("a"), QString(), QString()}));
}

TEST(RetainedHeaderText, ElevenPartsWithABlankLinkAndTenPartsWithout) {
  RetainedHeader h;
  h.type_position = 1;
  h.partner_name = u("王丽华");
  h.partner_number = u("800002");
  h.warehouse_name = u("主仓库");
  h.maker = u("管理员");
  h.discount = u("0.88");
  h.warehouse_code = u("401");
  h.area = u("城东片区");
  const QString text = compose_retained_header_text(h);
  EXPECT_EQ(text, u("1$王丽华$800002$主仓库$$管理员$$0.88$401$城东片区$ "));
  RetainedHeader back;
  ASSERT_TRUE(parse_retained_header_text(text, &back));
  EXPECT_TRUE(back.has_link);
  EXPECT_EQ(back.commission_link, u(" "));
  EXPECT_EQ(back.partner_name, h.partner_name);
  EXPECT_EQ(back.area, h.area);
  // Nine $ signs make ten parts, the tenth an empty area, so has_link must fall back to false in
  // the reused struct.
  ASSERT_TRUE(parse_retained_header_text(u("2$默认$$主仓库$$$$1$401$"), &back));
  EXPECT_FALSE(back.has_link);
  EXPECT_EQ(back.type_position, 2);
  EXPECT_FALSE(parse_retained_header_text(QString(), &back));
}

TEST(SeparatorRefusal, DollarAndYenAreRefused) {
  // An empty result means the text is accepted.
  EXPECT_TRUE(separator_refusal(u("送货上门"), u("备注")).isEmpty());
  EXPECT_FALSE(separator_refusal(u("50$"), u("备注")).isEmpty());
  EXPECT_FALSE(separator_refusal(u("价￥"), u("备注")).isEmpty());
  EXPECT_TRUE(separator_refusal(u("价¥"), u("备注")).isEmpty());  // the half-width sign is no separator
}

}  // namespace
