#include "core/shared/matrix_text.h"

#include <gtest/gtest.h>

#include "matrix_test_print.h"

using core::find_matrix_flag_row;
using core::matrix_shape;
using core::MatrixText;
using core::parse_composite_barcode;
using core::split_row_col;

namespace {

// Three colours in five sizes, with stock and totals as the stock editor keeps them.
const QString kTextQuantities = QStringLiteral(
    " 数量 !S!M!L!XL!XXL!累计&"
    "黑色!3!5!8!2!!18&"
    "白色!!4!6!1!1!12&"
    "藏青!1!!2!!!3&"
    "合计!4!9!16!3!1!33");

// The empty matrix of a new goods: two colours, sizes 36 to 44 in steps of two.
const QString kEmptyShoes = QStringLiteral(
    " 金额 !36!38!40!42!44!累计&"
    "黑色!!!!!! &"
    "白色!!!!!! &"
    "合计!!!!!! ");

}  // namespace

TEST(MatrixText, WellFormedTextsComeBackByteForByte) {
  const QString texts[] = {
      kTextQuantities,
      kEmptyShoes,
      QStringLiteral(" !累计&黑色! &合计! "),  // first colour, padded
      QStringLiteral(" !S!累计&合计!! "),      // first size
      QStringLiteral(" 条码 !M!L!累计&黑色!6901234567892!6901234567908! &合计!!! "),
      QStringLiteral("件|1/箱|12"),
  };
  for (const QString& t : texts) {
    EXPECT_EQ(MatrixText::parse(t).text(), t) << t.toStdString();
  }
}

TEST(MatrixText, LastCellIsTheParsedMatrixsLastCell) {
  const QString texts[] = {
      kTextQuantities, kEmptyShoes, QStringLiteral(" !累计&黑色! &合计! "), QStringLiteral(" !S!累计&合计!! "),
      QStringLiteral("合计!4!9"), QStringLiteral("a&b"), QStringLiteral("a!b&"), QStringLiteral("12.5"),
      QStringLiteral("a&b!c&"), QString(),
  };
  for (const QString& t : texts) {
    const MatrixText m = MatrixText::parse(t);
    const QString parsed = m.empty() ? QString() : m.row(m.row_count() - 1).last();
    EXPECT_EQ(MatrixText::last_cell(t), parsed) << t.toStdString();
  }
  EXPECT_EQ(MatrixText::last_cell(kTextQuantities), "33");
}

TEST(MatrixText, ReadsTheStructureOfTheGrammar) {
  const MatrixText m = MatrixText::parse(kTextQuantities);
  EXPECT_EQ(m.row_count(), 5);
  EXPECT_EQ(m.column_count(), 7);
  EXPECT_EQ(m.corner(), " 数量 ");
  EXPECT_EQ(m.size_names(), QStringList({"S", "M", "L", "XL", "XXL"}));
  EXPECT_EQ(m.colour_names(), QStringList({"黑色", "白色", "藏青"}));
  EXPECT_EQ(m.colour_row("白色"), 2);
  EXPECT_EQ(m.colour_row("合计"), -1);  // the total row is no colour
  EXPECT_EQ(m.size_column("XL"), 4);
  EXPECT_EQ(m.size_column("累计"), -1);
  EXPECT_EQ(m.cell(1, 3), "8");
  EXPECT_DOUBLE_EQ(m.number(4, 6), 33.0);
  EXPECT_DOUBLE_EQ(m.number(1, 5), 0.0);  // empty cell means zero
  EXPECT_EQ(m.cell(9, 9), "");

  // The padding blank is stored as a cell but reads as empty.
  const MatrixText shoes = MatrixText::parse(kEmptyShoes);
  EXPECT_EQ(shoes.cell(1, 6), " ");
  EXPECT_EQ(shoes.value(1, 6), "");
  EXPECT_EQ(shoes.colour_names(), QStringList({"黑色", "白色"}));
}

TEST(MatrixText, WriterPadsTextsThatWouldEndWithASeparator) {
  struct Case {
    QList<QStringList> rows;
    QString text;
  } cases[] = {
      {{{" 金额 ", "S", "M", "累计"}, {"红", "", "", ""}, {"合计", "", "", ""}},
       QStringLiteral(" 金额 !S!M!累计&红!!! &合计!!! ")},
      {{{"a"}, {""}}, QStringLiteral("a& ")},
      {{{"黑色", "2"}, {"白色", ""}}, QStringLiteral("黑色!2&白色! ")},
      {{}, QString()},
  };
  for (const auto& c : cases) {
    const QString written = MatrixText(c.rows).text();
    EXPECT_EQ(written, c.text);
    EXPECT_FALSE(written.endsWith('!') || written.endsWith('&'));
  }
  // An empty text is no matrix at all.
  EXPECT_TRUE(MatrixText::parse("").empty());
}

TEST(MatrixText, EditingCellsKeepsTheGrammar) {
  MatrixText m = MatrixText::parse(kEmptyShoes);
  m.set_cell(2, 3, "5");
  m.set_cell(3, 3, "5");
  m.set_cell(3, 6, "5");
  EXPECT_EQ(m.text(), QStringLiteral(" 金额 !36!38!40!42!44!累计&黑色!!!!!! &白色!!!5!!! &合计!!!5!!!5"));
}

TEST(MatrixText, ReadersSizeTheMatrixFromRowCol) {
  // A colour row shorter than the header and a missing total row: read as if padded.
  const QString short_text = QStringLiteral(" 数量 !S!M!L!累计&黑色!1&白色!2!3!4!5!6!7");
  const MatrixText m = MatrixText::parse_sized(short_text, 4, 5);
  ASSERT_EQ(m.row_count(), 4);
  for (const QStringList& row : m.rows()) EXPECT_EQ(row.size(), 5);
  EXPECT_EQ(m.cell(1, 0), "黑色");
  EXPECT_EQ(m.cell(1, 2), "");
  EXPECT_EQ(m.cell(2, 4), "5");  // extra cells ignored
  EXPECT_EQ(m.row(3), QStringList({"", "", "", "", ""}));

  // Extra rows are ignored.
  EXPECT_EQ(MatrixText::parse_sized(kTextQuantities, 2, 7).text(),
            QStringLiteral(" 数量 !S!M!L!XL!XXL!累计&黑色!3!5!8!2!!18"));
  EXPECT_TRUE(MatrixText::parse_sized(kTextQuantities, 0, 7).empty());
}

TEST(MatrixText, GridsTakeTheColumnsOfTheHeaderRow) {
  const MatrixText m = MatrixText::parse_to_header(QStringLiteral("!S!M!累计&红!1!2!3&合计!1!2!3"));
  ASSERT_EQ(m.row_count(), 3);
  EXPECT_EQ(m.row(1), QStringList({QStringLiteral("红"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  // A short row is padded, a long one cut: nothing lands outside the matrix.
  const MatrixText uneven = MatrixText::parse_to_header(QStringLiteral("!S!累计&红!1&蓝!1!2!3!4"));
  ASSERT_EQ(uneven.row_count(), 3);
  EXPECT_EQ(uneven.row(1), QStringList({QStringLiteral("红"), QStringLiteral("1"), QString()}));
  EXPECT_EQ(uneven.row(2), QStringList({QStringLiteral("蓝"), QStringLiteral("1"), QStringLiteral("2")}));
  // An empty last cell is a cell: the header's padding decides the width.
  EXPECT_EQ(MatrixText::parse_to_header(QStringLiteral("!S!&红!1")).row(1),
            QStringList({QStringLiteral("红"), QStringLiteral("1"), QString()}));
  EXPECT_TRUE(MatrixText::parse_to_header(QString()).empty());
}

TEST(MatrixText, SplitRowCol) {
  struct Case {
    const char* text;
    const char* rows;
    const char* columns;
  } cases[] = {
      {"5&6", "5", "6"}, {"12&7", "12", "7"}, {"7", "", "7"},
      {"", "", ""},      {"&", "", ""},       {"2&3&4", "2", "3&4"},  // only the first "&" splits
  };
  for (const auto& c : cases) {
    QString rows = "stale", columns = "stale";
    split_row_col(QString::fromUtf8(c.text), &rows, &columns);
    EXPECT_EQ(rows, QString::fromUtf8(c.rows)) << c.text;
    EXPECT_EQ(columns, QString::fromUtf8(c.columns)) << c.text;
  }
  EXPECT_EQ(matrix_shape("5&6").rows, 5);
  EXPECT_EQ(matrix_shape("5&6").columns, 6);
  EXPECT_EQ(matrix_shape("7").rows, 0);
  EXPECT_EQ(matrix_shape("x&y").columns, 0);
  // Counts beyond what a window can show, beyond int and beyond double.
  EXPECT_EQ(matrix_shape("3000000000&5").rows, core::kMaxMatrixExtent);
  EXPECT_EQ(matrix_shape("5&1e300").columns, core::kMaxMatrixExtent);
  EXPECT_EQ(matrix_shape("-3000000000&201").rows, 0);
  EXPECT_EQ(matrix_shape("-3000000000&201").columns, core::kMaxMatrixExtent);
}

// A line's stored row or column: a damaged one lies outside every matrix.
TEST(MatrixText, StoredCoordinatesOutsideAnyMatrixAreMinusOne) {
  const int last = core::kMaxMatrixExtent + 2;  // the 合计 row below the most colours
  const struct {
    const char* text;
    int coordinate;
  } cases[] = {{"", 0},   {"0", 0},      {"2", 2},       {"3.9", 3},   {"-0.5", 0},
               {"nan", 0}, {"-1", -1},   {"-1e20", -1},  {"1e20", -1}, {"1e400", 0}};
  for (const auto& c : cases) EXPECT_EQ(core::matrix_coordinate(QString::fromUtf8(c.text)), c.coordinate) << c.text;
  EXPECT_EQ(core::matrix_coordinate(QString::number(last)), last);
  EXPECT_EQ(core::matrix_coordinate(QString::number(last + 1)), -1);
}

TEST(MatrixText, CompositeBarcodeIsFoundOnlyInBodyCells) {
  const QString barcodes = QStringLiteral(
      " 条码 !S!M!L!累计&"
      "黑色!6901000000011!6901000000028!6901000000035!6901000000999&"
      "白色!6901000000042!!6901000000059! &"
      "合计!6901000000777!!!6901000000888");
  struct Case {
    const char* barcode;
    const char* row;
    const char* column;
    const char* size;
    const char* colour;
  } cases[] = {
      {"6901000000011", "2", "2", "S", "黑色"},
      {"6901000000035", "2", "4", "L", "黑色"},
      {"6901000000059", "3", "4", "L", "白色"},
      {"6901000000999", "0", "0", "", ""},  // row total
      {"6901000000777", "0", "0", "", ""},  // total row
      {"6901000000888", "0", "0", "", ""},  // grand total
      {"S", "0", "0", "", ""},              // header row
      {"黑色", "0", "0", "", ""},           // colour name
      {"", "0", "0", "", ""},               // a blank scan never matches an empty cell
      {" ", "0", "0", "", ""},
      {"690100000001", "0", "0", "", ""},  // exact text only
  };
  for (const auto& c : cases) {
    QString row, column, size = "old", colour = "old";
    parse_composite_barcode(barcodes, QString::fromUtf8(c.barcode), &row, &column, &size, &colour);
    EXPECT_EQ(row, QString::fromUtf8(c.row)) << c.barcode;
    EXPECT_EQ(column, QString::fromUtf8(c.column)) << c.barcode;
    EXPECT_EQ(size, QString::fromUtf8(c.size)) << c.barcode;
    EXPECT_EQ(colour, QString::fromUtf8(c.colour)) << c.barcode;
  }
}

TEST(MatrixText, CompositeBarcodeEdgeShapes) {
  QString row = "x", column = "x", size = "keep", colour = "keep";
  parse_composite_barcode("", "6901000000011", &row, &column, &size, &colour);
  EXPECT_EQ(row, "");
  EXPECT_EQ(column, "");
  EXPECT_EQ(size, "keep");
  EXPECT_EQ(colour, "keep");

  // A header shorter than the matching row has no size name there.
  parse_composite_barcode(QStringLiteral(" !S&黑色!111!222!333!累&合计"), "222", &row, &column, &size,
                          &colour);
  EXPECT_EQ(row, "2");
  EXPECT_EQ(column, "3");
  EXPECT_EQ(size, "");
  EXPECT_EQ(colour, "黑色");
}

TEST(MatrixText, FlagRowGivesTheBaseUnit) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"件|1/箱|12", "件"},
      {"箱|12/件|1", "件"},  // the unit whose value is 1, wherever it stands
      {"打|12/盒|6/双|1.0000000001", "双"},
      {"箱|12/包|6", ""},  // no base unit
      {"件", ""},          // a single unit name is no entry with a value
      {"件| ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_matrix_flag_row(QString::fromUtf8(c.text), '/', '|'), QString::fromUtf8(c.want)) << c.text;
  }
  // With the matrix separators: the first row holding a 1.
  EXPECT_EQ(find_matrix_flag_row(kTextQuantities, '&', '!'), "白色");
}

namespace {

struct ChangesCase {
  const char* what;
  const char* stored;
  const char* loaded;
  const char* typed;
  bool counts;
  const char* result;  // nullptr: refused
};

// The cells a user changed land on the matrix stored now; the cells others
// changed meanwhile stay.
TEST(MatrixChangesTest, TheUsersCellsLandOnTheStoredMatrix) {
  const ChangesCase cases[] = {
      {"a count moves by the difference", "q!S!M!累计&红!3!2!5&合计!3!2!5", "单库!S!M!累计&红!4!2!6&合计!4!2!6",
       "单库!S!M!累计&红!4!5!9&合计!4!5!9", true, "单库!S!M!累计&红!3!5!8&合计!3!5!8"},
      {"nothing stored yet", "", "单库!S!M!累计&红!!! &合计!!! ", "单库!S!M!累计&红!!2! &合计!!! ", true,
       "单库!S!M!累计&红!!2! &合计!!! "},
      {"a value where the stored cell is still the loaded one", "价!S!M! &红!10!20! &合计!!! ",
       "价!S!M!&红!10!20! &合计!!! ", "价!S!M!&红!10!25! &合计!!! ", false, "价!S!M! &红!10!25! &合计!!! "},
      {"a value changed elsewhere too", "价!S!M! &红!10!22! &合计!!! ", "价!S!M!&红!10!20! &合计!!! ",
       "价!S!M!&红!10!25! &合计!!! ", false, nullptr},
      {"another size", "q!S!L!累计&红!3!2!5&合计!3!2!5", "单库!S!M!累计&红!4!2!6&合计!4!2!6",
       "单库!S!M!累计&红!4!5!9&合计!4!5!9", true, nullptr},
      {"another shape", "q!S!累计&红!3!3&合计!3!3", "单库!S!M!累计&红!4!2!6&合计!4!2!6",
       "单库!S!M!累计&红!4!5!9&合计!4!5!9", true, nullptr},
  };
  for (const ChangesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<MatrixText> got = core::apply_matrix_changes(
        QString::fromUtf8(c.stored), MatrixText::parse(QString::fromUtf8(c.loaded)),
        MatrixText::parse(QString::fromUtf8(c.typed)), c.counts);
    ASSERT_EQ(got.has_value(), c.result != nullptr);
    if (got) {
      EXPECT_EQ(got->text(), QString::fromUtf8(c.result));
    }
  }
}

}  // namespace
