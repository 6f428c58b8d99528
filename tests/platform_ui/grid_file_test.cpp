// Grid files: a saved grid loads back equal in every saved property; damaged
// files are refused and leave the grid as it was.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <functional>

#include "platform/print/grid_print.h"
#include "platform/ui/grid.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

namespace {

using platform::ui::CellKind;
using platform::ui::Grid;

// Builds grids, saves them, loads them back and compares them through their getters, byte by byte
// and, for stored rows, also as print reports and pictures. fill_sheet gives a sheet that uses
// many properties at once, and expect_equal walks two grids cell by cell. The refusal tests
// instead write bytes by hand in the order the loader reads them, with one thing wrong, and check
// that the target grid is unchanged. Those hand-written streams must be kept in step with the file
// format.
class GridFileTest : public tessaro_test::ProgramDirTest {
 protected:
  // A small wage sheet with one of every property.
  static void fill_sheet(Grid& g) {
    g.set_row_count(6);
    g.set_column_count(5);
    g.set_fixed_rows(2);
    g.set_fixed_columns(1);
    g.set_text(0, 0, QStringLiteral("2024年5月工资表"));
    g.merge(0, 0, 0, 4);
    const QStringList heads{QStringLiteral("姓名"), QStringLiteral("基本工资"), QStringLiteral("奖金"),
                            QStringLiteral("合计"), QStringLiteral("签名")};
    for (int c = 0; c < 5; ++c) g.set_text(1, c, heads[c]);
    g.set_text(2, 0, QStringLiteral("张三"));
    g.set_number(2, 1, 3200.5);
    g.set_text(3, 0, QStringLiteral("李四"));
    g.set_number(3, 1, 2800);
    g.set_text(5, 0, QStringLiteral("累计"));
    // Cell (5, 1) adds column 1 over rows 2 to 4: 3200.5 and 2800 give 6000.5, with row 4 blank.
    g.set_sum_cell(5, 1, 1, 2, 4);
    // Ranges are given as first row, first column, last row, last column, so this joins a block of
    // two rows by two columns.
    g.merge(4, 2, 5, 3);
    g.set_range_alignment(0, 0, 1, 4, platform::ui::kAlignCentre);
    g.set_alignment(2, 1, platform::ui::kAlignRight);
    g.set_range_background(5, 0, 5, 4, 15527148);
    g.set_text_colour(3, 1, 255);
    g.set_range_bold(1, 0, 1, 4, true);
    g.set_cell_font(0, 0, QStringLiteral("宋体"), 16);
    g.set_range_read_only(5, 0, 5, 4, true);
    g.set_range_caption(1, 0, 1, 4, true);
    g.set_column_kind(1, CellKind::kNumber);
    g.set_column_kind(4, CellKind::kDropDown);
    g.set_column_items(4, {QStringLiteral("已领"), QStringLiteral("未领")});
    // Column 2 has no kind of its own here, so this kind must be saved with the cell.
    g.set_cell_kind(3, 2, CellKind::kDate);
    // Overrides the column's two entries for one cell. Saving has to keep the column list and the
    // cell list apart.
    g.set_cell_items(2, 4, {QStringLiteral("代领")});
    g.set_check_cell(3, 4, true);
    // One box ticked and one not: a cell without a box, an empty box and a ticked box are three
    // different states to bring back.
    g.set_check_cell(2, 3, false);
    g.set_column_width(0, 90);
    // A width of zero, like the zero row height below, must come back as zero and not as a default
    // size.
    g.set_column_width(3, 0);
    g.set_row_height(0, 44);
    g.set_row_height(4, 0);
    // A new grid is editable, so false shows that the flag really travels through the file.
    g.set_editable(false);
  }

  // Compares what the getters report, so it works for loaded grids and for stored rows as well as
  // for items. The sizes are asserted first because the loops use the size of a to index both
  // grids.
  static void expect_equal(const Grid& a, const Grid& b) {
    ASSERT_EQ(a.row_count(), b.row_count());
    ASSERT_EQ(a.column_count(), b.column_count());
    EXPECT_EQ(a.fixed_rows(), b.fixed_rows());
    EXPECT_EQ(a.fixed_columns(), b.fixed_columns());
    EXPECT_EQ(a.editable(), b.editable());
    EXPECT_EQ(a.merged_ranges(), b.merged_ranges());
    EXPECT_EQ(a.sum_cells(), b.sum_cells());
    for (int c = 0; c < a.column_count(); ++c) {
      EXPECT_EQ(a.column_width(c), b.column_width(c)) << c;
      EXPECT_EQ(a.column_kind(c), b.column_kind(c)) << c;
    }
    for (int r = 0; r < a.row_count(); ++r) EXPECT_EQ(a.row_height(r), b.row_height(r)) << r;
    for (int r = 0; r < a.row_count(); ++r) {
      for (int c = 0; c < a.column_count(); ++c) {
        // Names the cell in any failure below, since the checks themselves do not print it.
        SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
        EXPECT_EQ(a.text(r, c), b.text(r, c));
        EXPECT_EQ(a.alignment(r, c), b.alignment(r, c));
        EXPECT_EQ(a.text_colour(r, c), b.text_colour(r, c));
        EXPECT_EQ(a.background(r, c), b.background(r, c));
        EXPECT_EQ(a.bold(r, c), b.bold(r, c));
        EXPECT_EQ(a.cell_font_name(r, c), b.cell_font_name(r, c));
        EXPECT_EQ(a.cell_font_size(r, c), b.cell_font_size(r, c));
        EXPECT_EQ(a.read_only(r, c), b.read_only(r, c));
        EXPECT_EQ(a.caption(r, c), b.caption(r, c));
        EXPECT_EQ(a.cell_kind(r, c), b.cell_kind(r, c));
        EXPECT_EQ(a.drop_down_items(r, c), b.drop_down_items(r, c));
        EXPECT_EQ(a.is_check_cell(r, c), b.is_check_cell(r, c));
        EXPECT_EQ(a.is_checked(r, c), b.is_checked(r, c));
      }
    }
  }
};

TEST_F(GridFileTest, SavedGridLoadsBackEqualAndKeepsItsSumLive) {
  Grid saved;
  fill_sheet(saved);
  ASSERT_EQ(saved.text(5, 1), QStringLiteral("6000.5"));
  const QString file = path(QStringLiteral("gzk/S2024年5月"));
  // The folder has to exist first; save_to_file does not make it, as the last check on damaged
  // files shows.
  QDir().mkpath(path(QStringLiteral("gzk")));
  ASSERT_TRUE(saved.save_to_file(file)) << saved.last_error().toStdString();

  Grid loaded;
  loaded.set_row_count(2);  // whatever it held before goes
  loaded.set_column_count(9);
  loaded.merge(0, 0, 1, 1);
  // The old merge and the old sum cell must vanish on loading; either one left over would show up
  // in expect_equal.
  loaded.set_sum_cell(1, 5, 4, 0, 0);
  ASSERT_TRUE(loaded.load_from_file(file)) << loaded.last_error().toStdString();
  expect_equal(saved, loaded);

  // Saving the loaded grid gives the same bytes.
  const QString again = path(QStringLiteral("gzk/again"));
  ASSERT_TRUE(loaded.save_to_file(again));
  QFile first(file), second(again);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  // Equal bytes catch what the getters might miss, such as a different order of entries or a
  // default written out on the second save.
  EXPECT_EQ(first.readAll(), second.readAll());

  loaded.set_number(3, 1, 1000);
  // 3200.5 plus the new 1000. The sum is stored as a rule and not just as its text, and the
  // program may write although the grid is not editable.
  EXPECT_EQ(loaded.text(5, 1), QStringLiteral("4200.5"));
}

// A save the disk refuses says so and leaves the sheet saved before as it was.
TEST_F(GridFileTest, ASaveOnAFullDiskKeepsTheSheetSavedBefore) {
  Grid sheet;
  fill_sheet(sheet);
  const QString file = path(QStringLiteral("gzk/S2024年5月"));
  QDir().mkpath(path(QStringLiteral("gzk")));
  ASSERT_TRUE(sheet.save_to_file(file)) << sheet.last_error().toStdString();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();
  // Makes the sheet differ from the file, so that a save which wrongly went through would change
  // the bytes compared below.
  sheet.set_number(3, 1, 1000);
  // The save is made to fail once while writing and once while syncing. The failure object lives
  // for one pass, so it is gone before the file is read again.
  for (const auto step : {platform::files::WriteStep::kWrite, platform::files::WriteStep::kSyncFile}) {
    const tessaro_test::WriteFailure full(step);
    EXPECT_FALSE(sheet.save_to_file(file));
    EXPECT_TRUE(sheet.last_error().contains(file)) << sheet.last_error().toStdString();
  }
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before);
  // Hidden files are listed too, so a temporary file left behind by a failed save would be found.
  EXPECT_EQ(QDir(path("gzk")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("S2024年5月")});
}

// Gives an empty array when the file cannot be opened, which would make two missing files look
// equal. The saves are therefore asserted before their bytes are compared.
QByteArray file_bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows kept in the row store read, change, draw, print and save exactly as rows
// of items, through every kind of write the program makes and rows coming and
// going around them.
TEST_F(GridFileTest, StoredRowsBehaveAsItemRows) {
  // These become grid rows 2 to 7. They differ in shape on purpose: blank texts in the middle, a
  // row of four texts for five columns and one with no texts at all.
  const QList<QStringList> body = {
      {QStringLiteral("10001"), QStringLiteral("女式外套"), QString(), QStringLiteral("12.5"),
       QStringLiteral("件")},
      {QStringLiteral("10002"), QStringLiteral("衬衫"), QStringLiteral("1|1|1|0|1"), QStringLiteral("3")},
      {QStringLiteral("10003"), QString(), QString(), QStringLiteral("-2"), QStringLiteral("双")},
      {QStringLiteral("10004"), QStringLiteral("帽子"), QString(), QStringLiteral("0.25"),
       QStringLiteral("顶")},
      {},
      {QStringLiteral("10006"), QStringLiteral("长裤"), QString(), QStringLiteral("7"), QStringLiteral("条")},
  };
  // Builds the same listing twice by different means. Size, headings and merges are the same code
  // for both, so any difference found later comes from how the body rows are kept.
  auto make = [&](Grid& g, bool stored) {
    g.resize(640, 360);
    g.set_column_count(5);
    g.set_row_count(2);
    g.set_fixed_rows(2);
    g.set_text(0, 0, QStringLiteral("库存"));
    g.merge(0, 0, 0, 4);
    for (int c = 0; c < 5; ++c) g.set_text(1, c, QStringLiteral("列%1").arg(c));
    for (const QStringList& texts : body) {
      if (stored) {
        g.append_stored_row(texts);
        continue;
      }
      const int row = g.append_row();
      for (int c = 0; c < texts.size(); ++c) {
        // Item rows skip blank texts, while stored rows are handed them in the list; both must
        // read back as empty.
        if (!texts[c].isEmpty()) g.set_text(row, c, texts[c]);
      }
    }
  };
  // What the windows and the print routine do to listed rows.
  const std::function<void(Grid&)> steps[] = {
      [](Grid& g) { g.set_range_text_colour(3, 0, 3, 4, 128); },
      [](Grid& g) {
        // Gives boxes to single cells of listed rows, one in each state, as a window does after
        // listing.
        g.set_check_cell(4, 2, true);
        g.set_check_cell(5, 2, false);
      },
      [](Grid& g) {
        g.set_bold(2, 1, true);
        // Row 6 was appended without any texts, so here a property is set on a cell that has
        // nothing else.
        g.set_cell_font(6, 0, QStringLiteral("宋体"), 14);
      },
      [](Grid& g) { g.set_range_alignment(2, 3, 7, 3, platform::ui::kAlignRight); },
      [](Grid& g) {
        g.set_background(7, 4, 15527148);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        g.set_picture(7, 1, picture);
      },
      [](Grid& g) {
        g.set_text(2, 3, QStringLiteral("99"));
        // An empty text must clear the cell, and 帽子 must not come back from the store.
        g.set_text(5, 1, QString());
      },
      [](Grid& g) { g.set_text(6, 1, QStringLiteral("很长的名称，比原来的长得多")); },
      [](Grid& g) { g.clear_range(3, 0, 3, 1); },
      [](Grid& g) {
        g.set_read_only(3, 3, true);
        g.set_range_caption(4, 0, 4, 0, true);
      },
      [](Grid& g) {
        g.set_cell_kind(5, 3, CellKind::kDate);
        g.set_cell_items(5, 4, {QStringLiteral("甲")});
      },
      [](Grid& g) {
        // Pushes row 4 and those after it down by one, so texts, ticks and marks set in earlier
        // steps have to move with their rows.
        g.insert_row(4);
        g.set_text(4, 0, QStringLiteral("插入"));
      },
      [](Grid& g) { g.delete_row(6); },
      [](Grid& g) { g.set_range_text_colour(3, 0, 3, 4, platform::ui::kNoColour); },
      [](Grid& g) {
        const int total = g.append_row();
        g.set_text(total, 0, QStringLiteral("合计"));
        // After the insert and the delete there are eight rows, so total is 8 and the sum covers
        // rows 2 to 7. Column 3 then holds 99, 3, blank, -2, blank and 7.
        g.set_sum_cell(total, 3, 3, 2, total - 1);
      },
      [](Grid& g) { g.merge(2, 4, 3, 4); },
      [](Grid& g) {
        // Widens the grid beyond the five texts the rows were made with, then writes into the new
        // column and into the merged cell beside it.
        g.set_column_count(6);
        g.set_text(2, 5, QStringLiteral("新列"));
        g.set_text(2, 4, QStringLiteral("x"));
      },
      [](Grid& g) { g.set_range_font(0, 0, g.row_count() - 1, 5, QString(), 18); },
      [](Grid& g) { g.set_column_count(4); },
  };
  Grid items, stored;
  make(items, false);
  make(stored, true);
  // Makes sure the two grids really differ inside. If both held items, the whole comparison would
  // prove nothing.
  ASSERT_TRUE(stored.stored_row(2));
  ASSERT_FALSE(items.stored_row(2));
  int step = 0;
  // Takes step by reference, so the trace shows the number of the change just made; 0 means the
  // freshly built grids.
  auto expect_alike = [&] {
    SCOPED_TRACE(testing::Message() << "after step " << step);
    expect_equal(items, stored);
    ASSERT_TRUE(items.save_to_file(path(QStringLiteral("items"))));
    ASSERT_TRUE(stored.save_to_file(path(QStringLiteral("stored"))));
    EXPECT_EQ(file_bytes(path(QStringLiteral("items"))), file_bytes(path(QStringLiteral("stored"))));
    const auto a = platform::print::grid_report(items, {});
    const auto b = platform::print::grid_report(stored, {});
    // The report counts rows and columns from 1, the grid from 0, so these loops run up to and
    // including the counts.
    for (int r = 1; r <= items.row_count(); ++r) {
      for (int c = 1; c <= items.column_count(); ++c) {
        EXPECT_EQ(a.text(r, c), b.text(r, c)) << r << "," << c;
        EXPECT_EQ(a.cell(r, c).alignment, b.cell(r, c).alignment) << r << "," << c;
        EXPECT_EQ(a.cell(r, c).font_size, b.cell(r, c).font_size) << r << "," << c;
        EXPECT_EQ(a.cell(r, c).bold, b.cell(r, c).bold) << r << "," << c;
      }
    }
    // Compares the drawn pixels. Both grids were given the same size in make, without which the
    // pictures could not match.
    EXPECT_EQ(items.grab().toImage(), stored.grab().toImage());
  };
  expect_alike();
  // The changes add up, so each one also meets the state left by those before it. Their order
  // matters: later row numbers count on the insert and the delete.
  for (const auto& change : steps) {
    ++step;
    change(items);
    change(stored);
    expect_alike();
  }
  // A new listing over the same grid starts from empty stored rows.
  for (Grid* g : {&items, &stored}) g->set_row_count(2);
  // The row lands at index 2 in both grids, where the first listed row stood before the cut.
  items.set_text(items.append_row(), 0, QStringLiteral("20001"));
  stored.append_stored_row({QStringLiteral("20001")});
  ++step;
  expect_alike();
  // The new row was given one text, so nothing of the old row's 女式外套 may show through in its other
  // columns.
  EXPECT_EQ(stored.text(2, 1), QString());
  EXPECT_FALSE(stored.is_check_cell(2, 2));
}

TEST_F(GridFileTest, DamagedOrForeignFilesAreRefusedAndTheGridStaysAsItWas) {
  Grid saved;
  fill_sheet(saved);
  const QString file = path(QStringLiteral("sheet"));
  ASSERT_TRUE(saved.save_to_file(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();

  // A copy that differs from the good file in one byte, so the version is the one reason to refuse
  // it. Writing to the copy leaves good untouched.
  QByteArray newer = good;
  newer[5] = 9;  // version 9
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty file", QByteArray()},
      {"foreign bytes", QByteArray("PK\x03\x04 not a grid at all")},
      {"cut short", good.left(good.size() / 2)},
      {"unknown version", newer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString bad = path(QStringLiteral("bad"));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.bytes);
    out.close();
    // A small grid with some content of its own, since an empty one could not show that a failed
    // load left things alone.
    Grid g;
    g.set_row_count(3);
    g.set_column_count(2);
    g.set_text(1, 1, QStringLiteral("留下"));
    EXPECT_FALSE(g.load_from_file(bad));
    // A refusal must come with a message and not just with false.
    EXPECT_FALSE(g.last_error().isEmpty());
    EXPECT_EQ(g.row_count(), 3);
    EXPECT_EQ(g.text(1, 1), QStringLiteral("留下"));
  }

  Grid g;
  EXPECT_FALSE(g.load_from_file(path(QStringLiteral("missing"))));
  // The folders in this path do not exist, and saving reports that instead of making them.
  EXPECT_FALSE(saved.save_to_file(path(QStringLiteral("no/such/folder/sheet"))));
}

TEST_F(GridFileTest, CellsOutsideTheSavedShapeAreRefused) {
  // A hand-made file: a 1 x 1 grid whose only cell claims to be (5, 5).
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The stream version settles how Qt types are laid out, so hand-made files must name the same
  // one throughout.
  out.setVersion(QDataStream::Qt_6_0);
  out << Grid::kFileMagic << Grid::kFileVersion << qint32(1) << qint32(1) << qint32(0) << qint32(0) << true;
  out << qint32(50) << qint32(20) << qint8(0) << QStringList();
  // No merges, no sums and one cell, whose record follows.
  out << qint32(0) << qint32(0) << qint32(1);
  // Starts with row 5 and column 5 while the header promised one row and one column. The rest of
  // the record is well formed, so the position is what the loader must reject.
  out << qint32(5) << qint32(5) << QStringLiteral("x") << qint32(-1) << qint32(-1) << qint8(0) << false
      << QString() << 0.0 << false << false << qint8(0) << QStringList() << qint8(-1);
  const QString file = path(QStringLiteral("outside"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  Grid g;
  EXPECT_FALSE(g.load_from_file(file));
  // The new grid had no rows, and the 1 x 1 shape read from the header must not have been applied.
  EXPECT_EQ(g.row_count(), 0);
}

// A hand-made grid file at `file` of the bytes, with some padding after them.
QString damaged_file(const QString& file, QByteArray bytes) {
  // Gives the reader something to read after the last count, so it does not simply meet the end of
  // the file there. 64 bytes are far too few for the claims made in these tests.
  bytes.append(QByteArray(64, '\0'));
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  return file;
}

// A damaged file claiming millions of rows, columns or cells is refused from its
// size alone, before anything that large is made.
TEST_F(GridFileTest, CountsTheFileCannotHoldAreRefusedAtOnce) {
  struct Case {
    const char* what;
    qint32 rows, columns, merges, sums, cells;
  };
  // One count is absurd in each case and the others are small, so each of the five is checked by
  // itself.
  const Case cases[] = {
      {"rows", 20'000'000, 1, 0, 0, 0},
      {"columns", 1, 2'000'000, 0, 0, 0},
      {"merges", 1, 1, 10'000'000, 0, 0},
      {"sums", 1, 1, 0, 10'000'000, 0},
      {"cells", 1, 1, 0, 0, 10'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Grid::kFileMagic << Grid::kFileVersion << c.rows << c.columns << qint32(0) << qint32(0) << true;
    // For the first two cases the header already holds the bad count, so nothing more is written.
    // The others need the one column and one row described before their count can be reached.
    if (c.rows == 1 && c.columns == 1) {
      out << qint32(50) << qint32(20) << qint8(0) << QStringList();
      out << c.merges;
      // Stops after the first count that is not zero, because the loader would expect that many
      // entries next. For "sums" the stream ends with 0 and then 10'000'000.
      if (c.merges == 0) out << c.sums;
      if (c.merges == 0 && c.sums == 0) out << c.cells;
    }
    Grid g;
    EXPECT_FALSE(g.load_from_file(damaged_file(path(QStringLiteral("damaged")), bytes)));
    // The exact message shows that the size check refused the file, and not some later read that
    // failed.
    EXPECT_EQ(g.last_error(), QStringLiteral("grid file claims more than it holds"));
    EXPECT_EQ(g.row_count(), 0);
  }
}

// A drop-down list claiming four thousand million items (found by fuzzing): read
// with a count checked against the file, never reserved up front.
TEST_F(GridFileTest, ATextListClaimingMoreThanTheFileHoldsIsRefused) {
  // The same kind of list occurs in two places, with a column and with a cell, and both readers
  // need the check.
  for (const bool in_column : {true, false}) {
    SCOPED_TRACE(in_column ? "column items" : "cell items");
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Grid::kFileMagic << Grid::kFileVersion << qint32(1) << qint32(1) << qint32(0) << qint32(0) << true;
    out << qint32(50) << qint32(20) << qint8(0);
    if (in_column) {
      // A QStringList in a stream is a 32-bit count followed by its texts. Here the count stands
      // alone, claiming 4,294,967,280 texts with just the padding behind it.
      out << quint32(0xFFFFFFF0);
    } else {
      // A sound, empty column list, then no merges, no sums and one cell, so that reading gets as
      // far as the cell's own list.
      out << QStringList() << qint32(0) << qint32(0) << qint32(1);
      // The cell is at (0, 0), inside the 1 x 1 shape, so its position gives no reason to refuse
      // the file.
      out << qint32(0) << qint32(0) << QStringLiteral("x") << qint32(-1) << qint32(-1) << qint8(0) << false
          << QString() << 0.0 << false << false << qint8(0) << quint32(0xFFFFFFF0);
    }
    Grid g;
    EXPECT_FALSE(g.load_from_file(damaged_file(path(QStringLiteral("damaged")), bytes)));
    // The failure comes late, after the shape has been read, and the grid must still have no rows.
    EXPECT_EQ(g.row_count(), 0);
  }
}

}  // namespace
