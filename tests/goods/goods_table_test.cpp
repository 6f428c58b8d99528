/*
 * Pins down the texts in which goods data is stored, and then one full record. Matrices put "!"
 * between cells and "&" between rows, flags use "|", and units use "|" inside a pair and "/"
 * between pairs, which is why names holding these signs are refused. Most tests call plain
 * functions and compare exact strings, often in both directions. The last one takes a record
 * through a real table by finding, reading, appending and rewriting it, and depends on the table's
 * current row.
 */
#include "goods/goods_table.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "support/case_names.h"
#include "support/text_literal.h"

namespace {

using namespace goods;

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << u(s);
  return out;
}

// One pair of axes with both results expected from it. row_col counts the heading and the total on
// each axis, so 3 colours and 4 sizes give "5&6".
struct MatrixCase {
  const char* name;
  QStringList colours;
  QStringList sizes;
  const char* row_col;
  const char* amount;  // the empty matrix with the corner " 金额 "
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class EmptyMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

// A row has one cell for its name, one for each size and one for the total. With sizes S and M the
// row 红 has 4 cells and so 3 "!", and its empty last cell is followed by a blank.
TEST_P(EmptyMatrixTest, BuildsTheStoredTextAndItsShape) {
  const MatrixCase& c = GetParam();
  EXPECT_EQ(build_empty_matrix(c.colours, c.sizes), u(c.amount));
  EXPECT_EQ(build_row_col_text(static_cast<int>(c.colours.size()), static_cast<int>(c.sizes.size())),
            u(c.row_col));
}

// An axis without names still keeps its total, so colours alone give "3&2". With both axes empty
// the shape is "2&2" but the text is empty, not a lone corner and total. The case names become
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EmptyMatrixTest,
    ::testing::Values(MatrixCase{"ThreeColoursFourSizes", list({"黑色", "藏青", "灰色"}),
                                 list({"S", "M", "L", "XL"}), "5&6",
                                 " 金额 !S!M!L!XL!累计&黑色!!!!! &藏青!!!!! &灰色!!!!! &合计!!!!! "},
                      MatrixCase{"TwoColoursTwoSizes", list({"红", "蓝"}), list({"S", "M"}), "4&4",
                                 " 金额 !S!M!累计&红!!! &蓝!!! &合计!!! "},
                      MatrixCase{"ColoursOnly", list({"红"}), {}, "3&2", " 金额 !累计&红! &合计! "},
                      MatrixCase{"SizesOnly", {}, list({"39", "40"}), "2&4", " 金额 !39!40!累计&合计!!! "},
                      MatrixCase{"Nothing", {}, {}, "2&2", ""}),
    tessaro_test::CaseByName());

// The first flag gates all four matrices. The fourth builds none: the texts are all filled while
// it is off, and turning it on beside the first adds nothing.
TEST(GoodsMatrixFields, EachFieldGetsItsCornerOnlyWhenItsFlagIsOn) {
  const QStringList colours = list({"黑色", "藏青", "灰色"});
  const QStringList sizes = list({"S", "M", "L", "XL"});
  ExtensionFlags all{true, true, true, false, true};
  MatrixFields f = build_empty_matrix_fields(all, colours, sizes);
  EXPECT_EQ(f.quantity, u(" 数量 !S!M!L!XL!累计&黑色!!!!! &藏青!!!!! &灰色!!!!! &合计!!!!! "));
  EXPECT_EQ(f.amount, u(" 金额 !S!M!L!XL!累计&黑色!!!!! &藏青!!!!! &灰色!!!!! &合计!!!!! "));
  EXPECT_TRUE(f.price.startsWith(u(" 价格 !S!")));
  EXPECT_TRUE(f.barcode.startsWith(u(" 条码 !S!")));
  EXPECT_TRUE(f.quantity.endsWith(u("&合计!!!!! ")));

  MatrixFields quantity_only = build_empty_matrix_fields({true, false, false, true, false}, colours, sizes);
  EXPECT_FALSE(quantity_only.quantity.isEmpty());
  EXPECT_TRUE(quantity_only.amount.isEmpty());
  EXPECT_TRUE(quantity_only.price.isEmpty());
  EXPECT_TRUE(quantity_only.barcode.isEmpty());

  // Without 数量表格化 no field is a matrix, whatever the other flags say.
  MatrixFields none = build_empty_matrix_fields({false, true, true, false, true}, colours, sizes);
  EXPECT_TRUE(none.quantity.isEmpty() && none.amount.isEmpty() && none.price.isEmpty() &&
              none.barcode.isEmpty());
}

// The corner must be set by itself. Swapping 金额 for 数量 across a finished amount matrix would also
// turn the colour 金额红 into 数量红.
TEST(GoodsMatrixFields, ANameHoldingTheCornerWordIsNotRenamed) {
  MatrixFields f =
      build_empty_matrix_fields({true, true, false, false, false}, list({"金额红"}), list({"M"}));
  EXPECT_EQ(f.quantity, u(" 数量 !M!累计&金额红!! &合计!! "));
}

// These templates have a single blank as their corner, and the named colour's row ends in a bare
// "!", unlike the colour rows of the empty matrix. Only the end of the text gets the blank.
TEST(GoodsMatrixFields, FirstColourAndFirstSizeTemplates) {
  EXPECT_EQ(first_colour_matrix(u("红")), u(" !累计&红!&合计! "));
  EXPECT_EQ(first_size_matrix(u("XL")), u(" !XL!累计&合计!! "));
}

// The cells c and "" join to "c!", which ends in a separator and so gets a blank. A last row of
// one empty cell leaves "a&", which becomes "a& ". No rows give an empty text without a blank.
TEST(GoodsMatrixFields, JoinAppendsABlankAfterATrailingSeparator) {
  EXPECT_EQ(join_matrix_rows({list({"a", "b"}), list({"c", ""})}), u("a!b&c! "));
  EXPECT_EQ(join_matrix_rows({list({"a"}), list({""})}), u("a& "));
  EXPECT_EQ(join_matrix_rows({}), QString());
}

struct FlagsCase {
  const char* text;
  ExtensionFlags flags;
};

// The quotes make a leading blank visible in the failure output.
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ExtensionFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

// Each text is both written and parsed, so the two functions cannot drift apart for these cases.
TEST_P(ExtensionFlagsTest, WritesAndReadsBack) {
  const FlagsCase& c = GetParam();
  EXPECT_EQ(build_extension_flags_text(c.flags), u(c.text));
  EXPECT_EQ(parse_extension_flags(u(c.text)), c.flags);
}

// A text whose first flag is off begins with a blank, while one whose first flag is on does not.
INSTANTIATE_TEST_SUITE_P(Texts, ExtensionFlagsTest,
                         ::testing::Values(FlagsCase{" 0|0|0|1|0", {false, false, false, true, false}},
                                           FlagsCase{"1|1|1|1|1", {true, true, true, true, true}},
                                           FlagsCase{" 0|0|0|0|0", {}},
                                           FlagsCase{"1|1|0|0|1", {true, true, false, false, true}}));

// Five digits and four bars make 9 characters, and the leading blank makes 10.
TEST(ExtensionFlags, FlagFourAloneIsTenCharacters) {
  ExtensionFlags flags;
  flags.several_units = true;
  EXPECT_EQ(build_extension_flags_text(flags).size(), 10);
}

// Parts are compared untrimmed: "1 " and " 1" both count as off, while the second part of "
// 1|1|0|0|0" is on. Parts absent from a short text are off too, so "1" sets just the first flag.
TEST(ExtensionFlags, OnlyAnExactOneIsOn) {
  EXPECT_EQ(parse_extension_flags(QString()), ExtensionFlags{});
  EXPECT_EQ(parse_extension_flags(u("1 |0|0|0|0")), ExtensionFlags{});
  EXPECT_EQ(parse_extension_flags(u(" 1|1|0|0|0")), (ExtensionFlags{false, true, false, false, false}));
  EXPECT_EQ(parse_extension_flags(u("1")), (ExtensionFlags{true, false, false, false, false}));
}

struct UnitsCase {
  const char* name;
  QList<UnitRow> rows;
  bool several;
  const char* text;
  QString refusal;  // empty when the units are taken
};

void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class UnitsTextTest : public ::testing::TestWithParam<UnitsCase> {};

// The refusal starts out filled, so a successful build has to clear it as well as return the text.
TEST_P(UnitsTextTest, BuildsOrRefuses) {
  const UnitsCase& c = GetParam();
  QString refusal = u("earlier");
  EXPECT_EQ(build_units_text(c.rows, c.several, &refusal), u(c.text));
  EXPECT_EQ(refusal, c.refusal);
}

// With several off, only the first row's name is taken and its value is ignored. With it on, some
// named row must have the value 1: 12 and 6 alone are refused, and so is a 1 that has no name. A
// nameless 6 is simply left out when 件 already serves as the base.
INSTANTIATE_TEST_SUITE_P(
    Grids, UnitsTextTest,
    ::testing::Values(
        UnitsCase{"SingleUnitTakesTheFirstName", {{u("件"), u("")}, {u("箱"), u("12")}}, false, "件", {}},
        UnitsCase{"SingleUnitOfAnEmptyGrid", {}, false, "", {}},
        UnitsCase{"PieceAndCaseOfTwelve", {{u("件"), u("1")}, {u("箱"), u("12")}}, true, "件|1/箱|12", {}},
        // A value typed "1.0" is stored as the plain "1" every converter reads.
        UnitsCase{"BaseUnitNeedNotBeFirst", {{u("箱"), u("12")}, {u("件"), u("1.0")}}, true, "箱|12/件|1", {}},
        UnitsCase{"AValueWithoutUnitLeftOut",
                  {{u("件"), u("1")}, {u(""), u("6")}, {u("打"), u("12")}},
                  true,
                  "件|1/打|12",
                  {}},
        // A unit chosen is never dropped unasked: without its value it is refused.
        UnitsCase{"AUnitWithoutValueRefused",
                  {{u("件"), u("1")}, {u("包"), u("")}, {u("打"), u("12")}},
                  true,
                  "",
                  unit_factor_refusal(u("包"))},
        UnitsCase{
            "TwelveAndSixRefused", {{u("箱"), u("12")}, {u("包"), u("6")}}, true, "", kUnitsNeedBaseMessage},
        UnitsCase{"ABaseValueWithoutNameRefused",
                  {{u(""), u("1")}, {u("箱"), u("12")}},
                  true,
                  "",
                  kUnitsNeedBaseMessage},
        // A document line turns the unit into base units by this value: a case of
        // -12 would put stock back on a sale, one of 0 would move none.
        UnitsCase{"ANegativeConversionRefused",
                  {{u("件"), u("1")}, {u("箱"), u("-12")}},
                  true,
                  "",
                  unit_factor_refusal(u("箱"))},
        UnitsCase{"AZeroConversionRefused",
                  {{u("件"), u("1")}, {u("箱"), u("0")}},
                  true,
                  "",
                  unit_factor_refusal(u("箱"))},
        UnitsCase{"APointAloneRefused",
                  {{u("件"), u("1")}, {u("包"), u(".")}},
                  true,
                  "",
                  unit_factor_refusal(u("包"))}),
    tessaro_test::CaseByName());

// A name without a bar reads back as one row with an empty value, which is the form a single unit
// is stored in. unit_names drops the values but keeps the "/" between names.
TEST(UnitsText, ReadsBackIntoRows) {
  EXPECT_EQ(parse_units_text(u("件")), (QList<UnitRow>{{u("件"), u("")}}));
  EXPECT_EQ(parse_units_text(u("件|1/箱|12")), (QList<UnitRow>{{u("件"), u("1")}, {u("箱"), u("12")}}));
  EXPECT_TRUE(parse_units_text(QString()).isEmpty());
  EXPECT_EQ(unit_names(u("件|1/箱|12")), u("件/箱"));
  EXPECT_EQ(unit_names(u("双")), u("双"));
  EXPECT_EQ(unit_names(QString()), QString());
}

// A separator inside a name would be read as a cut when the stored text is split: a size "M!"
// would add a cell to its row. Parentheses separate nothing, so "S(90)" passes.
TEST(AxisNames, SeparatorsAndEmptyNamesAreRefused) {
  EXPECT_TRUE(is_valid_axis_name(u("藏青")));
  EXPECT_TRUE(is_valid_axis_name(u("S(90)")));
  for (const char* bad : {"", "红&蓝", "M!", "L|XL", "150/76", "服装\\男装"}) {
    EXPECT_FALSE(is_valid_axis_name(u(bad))) << bad;
  }
}

// A shared beginning is not enough: 服装配件 starts with 服装 but is a class beside it, so the separator
// must follow the prefix. The caller passes the separator because the two kinds of path differ,
// "\" in class_path and "/" in size_class_path.
TEST(ClassPaths, AClassHoldsItselfAndWhatLiesBelowIt) {
  EXPECT_TRUE(lies_under_class(u("服装"), u("服装"), u'\\'));
  EXPECT_TRUE(lies_under_class(u("服装\\男士服装"), u("服装"), u'\\'));
  EXPECT_FALSE(lies_under_class(u("服装配件"), u("服装"), u'\\'));
  EXPECT_FALSE(lies_under_class(u("服装/男士服装"), u("服装"), u'\\'));
  EXPECT_FALSE(lies_under_class(u("服"), u("服装"), u'\\'));
  EXPECT_TRUE(lies_under_class(u("鞋子/男鞋"), u("鞋子"), u'/'));
  EXPECT_FALSE(lies_under_class(u("鞋子\\男鞋"), u("鞋子"), u'/'));
}

// The code stands between "K" and the suffix, which gives the pair of goods table fields belonging
// to that warehouse.
TEST(GoodsFields, WarehouseFieldNames) {
  EXPECT_EQ(warehouse_quantity_field(u("402")), u("K402数量"));
  EXPECT_EQ(warehouse_amount_field(u("401")), u("K401金额"));
}

}  // namespace

namespace {

using goods::GoodsRecord;
using platform::db::Table;

class GoodsRecordTest : public goods_test::WarehouseDataTest {};

TEST_F(GoodsRecordTest, ReadsTheShippedGoodsAndWritesItBack) {
  Table t(goods::warehouse.goods_table_path, goods::warehouse.table_password);
  // Moves the table to the row that the next read takes; without a match the checks below would
  // concern some other goods.
  ASSERT_TRUE(t.find(platform::db::eq(goods::kFieldGoodsNumber, u("22103"))));
  GoodsRecord r = goods::read_goods_record(t);
  EXPECT_EQ(r.class_path, u("服装\\女士服装"));
  EXPECT_EQ(r.size_class_path, u("服装/女士服装"));
  EXPECT_EQ(r.name, u("女士羊绒大衣"));
  // "5&6" means 3 colours and 4 sizes once the heading and total are taken off, and the four size
  // names in the quantity heading below agree.
  EXPECT_EQ(r.row_col, u("5&6"));
  EXPECT_EQ(goods::parse_extension_flags(r.extension_flags),
            (goods::ExtensionFlags{true, true, true, false, true}));
  EXPECT_TRUE(r.total_quantity.startsWith(u(" 数量 !小码!中码!大码!加大码!累计&驼色!")));
  // Guards the two indexed reads that follow.
  ASSERT_EQ(r.stock.size(), 2);
  EXPECT_EQ(r.stock[0].code, u("401"));
  EXPECT_EQ(r.stock[1].code, u("402"));
  EXPECT_TRUE(r.stock[1].amount.startsWith(u(" 金额 ")));

  // A copy under a new number, one warehouse left out: its pair is written empty.
  GoodsRecord copy = r;
  copy.number = u("22199");
  copy.stock.removeLast();
  ASSERT_TRUE(goods::append_goods_record(t, copy));
  // Reads without a new find, so the append must leave the table on the row it has just added.
  GoodsRecord back = goods::read_goods_record(t);
  // The stock read back still has an entry for 402, although the copy was written without one. It
  // has to be removed again before the whole records can be compared.
  EXPECT_EQ(back.stock[1], (goods::WarehouseStock{u("402"), QString(), QString()}));
  back.stock.removeLast();
  EXPECT_EQ(back, copy);

  // The rewrite must change the current row in place: 31 goods and the one appended copy make 32,
  // and a rewrite that added a row would give 33.
  copy.stopped = goods::kSaleStopped;
  ASSERT_TRUE(goods::rewrite_goods_record(t, copy));
  EXPECT_EQ(goods::read_goods_record(t).stopped, goods::kSaleStopped);
  EXPECT_EQ(t.count(), 32);
}

}  // namespace
