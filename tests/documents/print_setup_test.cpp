/*
 * Checks the conversions between the texts print setup stores and what its boxes show: key codes
 * to names, paper and orientation codes to list positions, font texts to a name and size. Each
 * test builds its own input, so none depends on another. A text that fits no item gives -1, an
 * empty text or a default, and the cases sit on both sides of those limits.
 */
#include "documents/printing/print_setup.h"

#include <gtest/gtest.h>

#include "core/shared/print_settings.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::font_box_text;
using core::font_of_box_text;
using core::FontText;

TEST(KeyNameTableTest, HoldsTheNamedKeysAndNamesOthersByTheirCharacter) {
  const QList<KeyName>& table = key_name_table();
  ASSERT_EQ(table.size(), 46);
  // Joining name and code checks both in one comparison: F1 with code 112 reads F1112.
  EXPECT_EQ(table.first().name + QString::number(table.first().code), u("F1112"));
  EXPECT_EQ(table.last().name + QString::number(table.last().code), u("\\192"));
  const struct {
    int code;
    const char* name;
  } cases[] = {{116, "F5"}, {127, "F16"}, {3, "Break"}, {8, "退格"}, {32, "空格"}, {37, "<-"},
               {39, "->"},  {38, "上光标"}, {186, ";"}, {188, "，"}, {190, "。"},   {65, "A"}, {55, "7"}};
  for (const auto& c : cases) EXPECT_EQ(key_name(c.code), u(c.name)) << c.code;
}

TEST(KeyCaptureTest, AKeyPressedInABoxChangesOnlyThatEntryOfItsWindowsLists) {
  ShortcutSettings keys = default_shortcut_settings();
  EXPECT_EQ(capture_key(keys, 3, 116 + 4), u("F9"));
  // Box numbers start at 1 and list entries at 0, so box 3 is entry 2 of the document lists. This
  // second key replaces the F9 captured just before.
  EXPECT_EQ(capture_key(keys, 3, 116), u("F5"));
  EXPECT_EQ(keys.document_names[2], u("F5"));
  EXPECT_EQ(keys.document_codes[2], u("116"));
  // The detail lists start at box 9: box 9 is entry 0 and box 16 is entry 7. Name and code must
  // change together.
  EXPECT_EQ(capture_key(keys, 9, 65), u("A"));
  EXPECT_EQ(keys.detail_names.join(u'/'), u("A/F2/F3/F4/F5/F6/F7/F8"));
  EXPECT_EQ(keys.detail_codes.join(u'/'), u("65/113/114/115/116/117/118/119"));
  EXPECT_EQ(capture_key(keys, 16, 39), u("->"));
  EXPECT_EQ(keys.detail_codes[7], u("39"));
  // 名框11 and 名框12 only show their keys; a box outside 1 to 16 is no box.
  const ShortcutSettings before = keys;
  for (int box : {0, 11, 12, 17}) EXPECT_EQ(capture_key(keys, box, 116), QString()) << box;
  EXPECT_EQ(capture_key(keys, 4, 0), QString()) << "a key without a code";
  EXPECT_EQ(keys, before);
  EXPECT_EQ(key_box_names(keys).size(), kKeyBoxes);
}

TEST(BillPaperItemsTest, StoredPaperSelectsItsItemAndTheItemStoresItsCode) {
  const QStringList items = bill_paper_items();
  ASSERT_EQ(items.size(), 17);
  EXPECT_EQ(items[1], u("2   ：#A4纸(210x297毫米)"));
  EXPECT_EQ(items[15], u("16  ：#对开纸(216x330毫米)"));
  EXPECT_EQ(items[16], u("1086: 将A4三开(205x90毫米）"));
  const struct {
    const char* stored;
    int index;
  } cases[] = {{"", 1}, {"1", 0}, {"2", 1}, {"16", 15}, {"1086", 16}, {"1086: 将A4三开(205x90毫米）", 16},
               {"17", -1}, {"0", -1}, {"x", -1}};
  // An empty setting selects item 1, as a stored 2 does. The whole item text is accepted as well
  // as its code, while 17, one past the plain codes, selects nothing.
  for (const auto& c : cases) EXPECT_EQ(bill_paper_item_index(u(c.stored)), c.index) << c.stored;
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(bill_paper_item_index(bill_paper_of_item(items[i])), i) << "item " << i << " stores its own code";
  }
  EXPECT_EQ(bill_paper_of_item(items[1]), u("2"));
  EXPECT_EQ(bill_paper_of_item(items[16]), u("1086"));
  EXPECT_EQ(bill_orientation_item_index(u("0")), 0);
  EXPECT_EQ(bill_orientation_item_index(u("1")), 1);
  // An empty orientation selects the same item as a stored 1.
  EXPECT_EQ(bill_orientation_item_index(u("")), 1);
  EXPECT_EQ(bill_orientation_of_item(bill_orientation_items()[1]), u("1"));
}

TEST(SetupListsTest, StoredIndexesSelectTheirItemsOrNone) {
  EXPECT_EQ(approval_kind_index(u("-1")), -1);
  EXPECT_EQ(approval_kind_index(u("")), -1);
  EXPECT_EQ(approval_kind_index(u("0")), 0);
  EXPECT_EQ(approval_kind_index(u("5")), 5);
  EXPECT_EQ(approval_kind_index(u("6")), -1);
  // The second argument is the number of items: of 4, index 3 is the last and 4 selects none.
  EXPECT_EQ(receipt_item_index(u("3"), 4), kReceiptCustomPaperItem);
  EXPECT_EQ(receipt_item_index(u("4"), 4), -1);
  EXPECT_EQ(receipt_paper_items()[kReceiptCustomPaperItem], u("自定义"));
}

TEST(FontBoxTest, ATextWithoutASizeStartsTheDialogFromTheDefault) {
  FontText f = font_of_box_text(u("黑体,18"), u("宋体,14"));
  EXPECT_EQ(f.name + QString::number(f.size), u("黑体18"));
  // Without a comma the whole default is taken, its name included, so 黑体 is dropped for 宋体.
  f = font_of_box_text(u("黑体"), u("宋体,14"));
  EXPECT_EQ(f.name + QString::number(f.size), u("宋体14"));
  f = font_of_box_text(QString(), u("宋体,12"));
  EXPECT_EQ(f.name + QString::number(f.size), u("宋体12"));
  EXPECT_EQ(font_box_text(u("宋体"), 9), u("宋体,9"));
}

TEST(FontBoxTest, ASizeNoFontHasStartsTheDialogAtTheDefaultSize) {
  // Stored sizes beyond an int once reached the int conversion unchecked.
  for (const char* stored : {"黑体,99999999999", "黑体,1e300", "黑体,-3", "黑体,0", "黑体,abc", "黑体,"}) {
    // With a comma the name is kept and only the unusable size is replaced, here by 14.
    const FontText f = font_of_box_text(QString::fromUtf8(stored), u("宋体,14"));
    EXPECT_EQ(f.name + QString::number(f.size), u("黑体14")) << stored;
  }
  // The default has no size to lend either, so the size ends as 0.
  const FontText none = font_of_box_text(u("黑体,1e12"), u("宋体"));
  EXPECT_EQ(none.name + QString::number(none.size), u("黑体0"));
  const FontText largest = font_of_box_text(u("黑体,500"), u("宋体,14"));
  // A readable size that is too large is cut to the limit, not replaced by the default 14.
  EXPECT_EQ(largest.size, core::kLargestFontSize);
}

}  // namespace
