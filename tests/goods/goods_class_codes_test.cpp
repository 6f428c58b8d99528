#include <gtest/gtest.h>

#include "goods/goods_classes.h"

#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"

namespace goods {
namespace {

TEST(GoodsClassCodes, SmallestMissingOrdinal) {
  struct Case {
    QList<int> ordinals;
    int expected;
  };
  const Case cases[] = {
      {{}, 1},
      {{1, 2, 4}, 3},
      {{4, 2, 1}, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
      {{2, 3}, 1},
      // A repeated ordinal is still used once only; it must not be handed out.
      {{1, 1, 2}, 3},
      {{0, 1, 2}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(smallest_missing_ordinal(c.ordinals), c.expected) << c.ordinals.size();
}

TEST(GoodsClassCodes, NewClassTakesSmallestFreeOrdinalOfItsDepth) {
  // 21, 22 and 24 stand anywhere in the tree at depth 2; 11 is depth 1.
  QStringList texts{"11", "21", "新项目", "22", "12", "24"};
  number_classes({1, 2, 2, 2, 1, 2}, &texts);
  EXPECT_EQ(texts, (QStringList{"11", "21", "23", "22", "12", "24"}));
}

TEST(GoodsClassCodes, AfterOrdinalNineComesTen) {
  QList<int> depths{1};
  QStringList texts{"11"};
  for (int ordinal = 1; ordinal <= 9; ++ordinal) {
    depths << 2;
    texts << QString("2%1").arg(ordinal);
  }
  depths << 2 << 2 << 1;
  texts << "新项目"
        << "新子项目"
        << "裤子";
  number_classes(depths, &texts);
  // Several new classes of one depth get successive codes; a class name that is
  // not a code never counts as one.
  EXPECT_EQ(texts.mid(10), (QStringList{"210", "211", "12"}));
}

TEST(GoodsClassCodes, CodeOfAClassMovedToAnotherDepthStaysTaken) {
  // 215 was given at depth 2; its class now stands at the top level.
  QStringList texts{"11", "21", "215", "新项目", "新项目"};
  number_classes({1, 2, 1, 2, 1}, &texts);
  EXPECT_EQ(texts, (QStringList{"11", "21", "215", "22", "12"}));
  texts = {"11", "212", "213", "214", "215", "新项目"};
  for (int ordinal = 1; ordinal <= 11; ++ordinal) texts << QString("2%1").arg(ordinal);
  QList<int> depths{1, 2, 2, 2, 1, 2};
  for (int ordinal = 1; ordinal <= 11; ++ordinal) depths << 2;
  number_classes(depths, &texts);
  EXPECT_EQ(texts[5], "216");
}

TEST(GoodsClassCodes, NameStartingWithDigitsIsNoCode) {
  QStringList texts{"2024新款", "11"};
  number_classes({1, 1}, &texts);
  EXPECT_EQ(texts, (QStringList{"12", "11"}));
}

QList<ClassItem> tree(const QList<std::pair<QString, int>>& items) {
  QList<ClassItem> list;
  for (const auto& [text, depth] : items) list << ClassItem{text, 0, 0, 0, depth};
  return list;
}

QStringList outline(const QList<ClassItem>& items) {
  QStringList lines;
  for (const ClassItem& item : items) lines << QString(item.depth - 1, u'.') + item.text;
  return lines;
}

TEST(GoodsClassMoves, UpAndDownExchangeWholeSubtrees) {
  const QList<ClassItem> start = tree({{"服装", 1},
                                       {"男士服装", 2},
                                       {"衬衫", 3},
                                       {"西装", 3},
                                       {"女士服装", 2},
                                       {"裙子", 3},
                                       {"裤子", 1},
                                       {"女裤", 2}});
  QList<ClassItem> items = start;
  // 女士服装 (index 4) up past 男士服装 with its two sub-classes.
  EXPECT_EQ(move_class(&items, 4, MoveDirection::kUp), 1);
  EXPECT_EQ(outline(items),
            (QStringList{"服装", ".女士服装", "..裙子", ".男士服装", "..衬衫", "..西装", "裤子", ".女裤"}));
  // And down again: back to where it was.
  EXPECT_EQ(move_class(&items, 1, MoveDirection::kDown), 4);
  EXPECT_EQ(items, start);
  // Top-level 服装 down past 裤子: the two whole trees change places.
  EXPECT_EQ(move_class(&items, 0, MoveDirection::kDown), 2);
  EXPECT_EQ(outline(items),
            (QStringList{"裤子", ".女裤", "服装", ".男士服装", "..衬衫", "..西装", ".女士服装", "..裙子"}));
}

TEST(GoodsClassMoves, LeftAndRightChangeTheParent) {
  QList<ClassItem> items = tree({{"服装", 1}, {"男士服装", 2}, {"衬衫", 3}, {"女士服装", 2}, {"裤子", 1}});
  // Left: 男士服装 becomes a top-level class after the last one, with its child.
  EXPECT_EQ(move_class(&items, 1, MoveDirection::kLeft), 3);
  EXPECT_EQ(outline(items), (QStringList{"服装", ".女士服装", "裤子", "男士服装", ".衬衫"}));
  // Right: it becomes the last sub-class of its previous sibling 裤子.
  EXPECT_EQ(move_class(&items, 3, MoveDirection::kRight), 3);
  EXPECT_EQ(outline(items), (QStringList{"服装", ".女士服装", "裤子", ".男士服装", "..衬衫"}));
  EXPECT_EQ(class_path_at(items, 4, kGoodsPathSeparator), "裤子\\男士服装\\衬衫");
  // Left from depth 3 lands under the grandparent, after its last child.
  items = tree({{"服装", 1}, {"男士服装", 2}, {"衬衫", 3}, {"女士服装", 2}, {"裤子", 1}});
  EXPECT_EQ(move_class(&items, 2, MoveDirection::kLeft), 3);
  EXPECT_EQ(outline(items), (QStringList{"服装", ".男士服装", ".女士服装", ".衬衫", "裤子"}));
}

TEST(GoodsClassMoves, RefusedMovesChangeNothing) {
  const QList<ClassItem> start = tree({{"服装", 1}, {"男士服装", 2}, {"女士服装", 2}, {"裤子", 1}});
  struct Case {
    int index;
    MoveDirection direction;
    QString message;
  };
  const Case cases[] = {
      {0, MoveDirection::kUp, "已到本级最顶层，无法移动..."},
      {1, MoveDirection::kUp, "已到本级最顶层，无法移动..."},
      {2, MoveDirection::kDown, "已到本级最底层，无法移动..."},
      {3, MoveDirection::kDown, "已到本级最底层，无法移动..."},
      {0, MoveDirection::kLeft, "已到本级最左边，无法移动..."},
      {1, MoveDirection::kRight, "已到本级最右边，无法移动..."},
      {0, MoveDirection::kRight, "已到本级最右边，无法移动..."},
  };
  for (const Case& c : cases) {
    QList<ClassItem> items = start;
    EXPECT_FALSE(move_class(&items, c.index, c.direction).has_value()) << c.index;
    EXPECT_EQ(items, start);
    EXPECT_EQ(move_refusal_message(c.direction), c.message);
  }
}

QList<ClassItem> codes(const QStringList& texts) {
  QList<ClassItem> list;
  for (const QString& text : texts) list << ClassItem{text, 0, 0, 0, 1};
  return list;
}

TEST(GoodsClassMoves, EveryClassTakesItsOwnCodeAlong) {
  const QList<ClassItem> start =
      tree({{"服装", 1}, {"男士服装", 2}, {"衬衫", 3}, {"女士服装", 2}, {"裤子", 1}});
  const QStringList start_codes{"11", "21", "31", "22", "12"};
  struct Case {
    int index;
    MoveDirection direction;
    QStringList expected;
  };
  const Case cases[] = {
      {1, MoveDirection::kDown, {"11", "22", "21", "31", "12"}},  // with its sub-class
      {4, MoveDirection::kUp, {"12", "11", "21", "31", "22"}},
      {2, MoveDirection::kLeft, {"11", "21", "22", "31", "12"}},
      {3, MoveDirection::kRight, start_codes},
      {0, MoveDirection::kUp, start_codes},  // refused: nothing moves
  };
  for (const Case& c : cases) {
    QList<ClassItem> items = start;
    move_class(&items, c.index, c.direction);
    const QList<ClassItem> moved = move_class_codes(start, codes(start_codes), c.index, c.direction);
    EXPECT_EQ(moved, codes(c.expected)) << c.index << " " << int(c.direction);
    // The class names travel the same way as the codes.
    QStringList names, expected_names;
    for (const ClassItem& item : items) names << item.text;
    for (const QString& code : c.expected) expected_names << start[start_codes.indexOf(code)].text;
    EXPECT_EQ(names, expected_names) << c.index << " " << int(c.direction);
  }
  // A list out of step with the tree is left as it is rather than mixed up.
  const QList<ClassItem> short_list = codes({"11", "21"});
  EXPECT_EQ(move_class_codes(start, short_list, 4, MoveDirection::kUp), short_list);
}

TEST(GoodsClassCodes, AClassAddedAndMovedIsNumberedAtItsNewDepth) {
  const QList<ClassItem> start =
      tree({{"服装", 1}, {"男士服装", 2}, {"衬衫", 3}, {"女士服装", 2}, {"裤子", 1}});
  const QList<ClassItem> comparison = codes({"11", "21", "新项目", "22", "12"});
  QList<ClassItem> items = start;
  ASSERT_EQ(move_class(&items, 2, MoveDirection::kLeft), 3);
  const QList<ClassItem> moved = move_class_codes(start, comparison, 2, MoveDirection::kLeft);
  EXPECT_EQ(class_codes_to_save(items, moved), (QStringList{"11", "21", "22", "23", "12"}));
  // Unmoved, it is numbered at depth 3.
  EXPECT_EQ(class_codes_to_save(start, comparison), (QStringList{"11", "21", "31", "22", "12"}));
}

class GoodsClassCodeListTest : public goods_test::WarehouseDataTest {};

TEST_F(GoodsClassCodeListTest, OnlyClassesWithoutSubClassesShowTheirCodes) {
  QList<ClassItem> items;
  {
    platform::db::Table table(warehouse.class_table_path, warehouse.table_password);
    for (const core::TreeTableRow& row : core::read_tree_table(table))
      items << ClassItem{row.title, 0, 0, 0, row.depth};
  }
  const QList<QStringList> list = class_code_list(warehouse.class_table_path, warehouse.table_password, items);
  ASSERT_EQ(list.size(), items.size());
  ASSERT_EQ(list.size(), 17);
  EXPECT_EQ(list[0], (QStringList{"服装", ""}));
  EXPECT_EQ(list[1][1], "21");
  EXPECT_EQ(list[16][1], "214");
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(list[i][1].isEmpty(), has_children(items, i)) << i;
  // Records beyond the tree shown are named without a code.
  const QList<QStringList> shorter =
      class_code_list(warehouse.class_table_path, warehouse.table_password, items.mid(0, 2));
  ASSERT_EQ(shorter.size(), 17);
  EXPECT_EQ(shorter[16], (QStringList{list[16][0], ""}));
  EXPECT_TRUE(class_code_list(path("无此表.edb"), warehouse.table_password, items).isEmpty());
}

}  // namespace
}  // namespace goods
