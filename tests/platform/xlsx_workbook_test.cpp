/*
 * Checks the spreadsheet writer from cell addresses up to the finished file. Workbooks are filled
 * by address or by row and column, then saved, and the unzip program reads the members back, so
 * the verdict does not rest on the writer itself. The remaining tests provoke failed saves or drop
 * a workbook unsaved, then search the fixture's folder for stray or altered files.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/xlsx/workbook.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

using platform::xlsx::Workbook;
using tessaro_test::ProgramDirTest;

// Column letters count like base 26 without a zero, shifted to start at 0: az is 1*26+26-1 = 51
// and ba is 2*26+1-1 = 52. Rows are the written number less one.
TEST(XlsxAddress, LettersAndRowNumbers) {
  struct Case {
    const char* address;
    int row;
    int column;
  } cases[] = {
      {"a1", 0, 0}, {"z9", 8, 25}, {"AA1", 0, 26}, {"az12", 11, 51}, {"ba3", 2, 52}, {"l100", 99, 11},
  };
  for (const Case& c : cases) {
    int row = -1, column = -1;
    ASSERT_TRUE(platform::xlsx::parse_cell_address(c.address, &row, &column)) << c.address;
    EXPECT_EQ(row, c.row) << c.address;
    EXPECT_EQ(column, c.column) << c.address;
    EXPECT_EQ(platform::xlsx::cell_address(c.row, c.column), QString(c.address).toLower());
  }
  // xfe is the 16385th column and 1048577 a row number, each one past the xlsx limits of 16384
  // columns and 1048576 rows.
  for (const char* bad : {"", "a", "1", "a0", "1a", "a1b", "a-1", "中1", "xfe1", "a1048577"}) {
    int row = 0, column = 0;
    EXPECT_FALSE(platform::xlsx::parse_cell_address(bad, &row, &column)) << bad;
  }
}

namespace {

// With -p the member's bytes go to standard output without any file names. If unzip yields
// nothing, the result is empty and the callers' contains checks fail.
QByteArray unzip_member(const QString& zip, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", zip, member});
  p.waitForFinished(120000);
  return p.readAllStandardOutput();
}

}  // namespace

TEST_F(ProgramDirTest, XlsxWorkbookOpensWithAnIndependentTool) {
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  Workbook book("库存总表");
  ASSERT_TRUE(book.write_text("a1", "商品编号"));
  ASSERT_TRUE(book.write_text("B1", "商品名称"));
  ASSERT_TRUE(book.write_number("c2", 12.5));
  ASSERT_TRUE(book.write_text(1, 0, "A&B <男装>"));
  ASSERT_TRUE(book.write_text("aa3", "最后一列"));
  EXPECT_FALSE(book.write_text("3a", "x"));
  EXPECT_FALSE(book.last_error().isEmpty());
  EXPECT_FALSE(book.write_number(-1, 0, 1));

  // Asked for .xls, the writer saves as .xlsx instead, so the real name comes from saved_path().
  ASSERT_TRUE(book.save(dir_ + "/导出.xls")) << book.last_error().toStdString();
  const QString file = dir_ + "/导出.xlsx";
  EXPECT_EQ(book.saved_path(), file);
  EXPECT_FALSE(QFile::exists(dir_ + "/导出.xls"));

  QProcess test;
  test.start("unzip", {"-t", file});
  ASSERT_TRUE(test.waitForFinished(120000));
  EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

  EXPECT_TRUE(unzip_member(file, "xl/workbook.xml").contains("name=\"库存总表\""));
  const QByteArray strings = unzip_member(file, "xl/sharedStrings.xml");
  for (const char* text : {"商品编号", "商品名称", "A&amp;B &lt;男装&gt;", "最后一列"}) {
    EXPECT_TRUE(strings.contains(text)) << text;
  }
  const QByteArray sheet = unzip_member(file, "xl/worksheets/sheet1.xml");
  // The whole element is matched: c2 is stored as C2, and a number carries no type attribute,
  // unlike a shared string.
  EXPECT_TRUE(sheet.contains("<c r=\"C2\"><v>12.5</v></c>")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("r=\"AA3\""));
  EXPECT_TRUE(sheet.contains("r=\"A2\""));

  // A workbook is saved once: what comes after is refused and the file stays.
  EXPECT_FALSE(book.write_number("a5", 7));
  EXPECT_FALSE(book.save(file));
  EXPECT_FALSE(book.last_error().isEmpty());
  EXPECT_EQ(unzip_member(file, "xl/worksheets/sheet1.xml"), sheet);
}

TEST_F(ProgramDirTest, XlsxWorkbookReportsFailures) {
  // A sheet name may not hold a slash. The constructor returns nothing, so the refusal shows at
  // save().
  Workbook bad_name("a/b");
  EXPECT_FALSE(bad_name.save(dir_ + "/x.xlsx"));
  EXPECT_FALSE(bad_name.last_error().isEmpty());
  EXPECT_FALSE(QFile::exists(dir_ + "/x.xlsx"));
  EXPECT_FALSE(QFile::exists(dir_ + "/x.xlsx.part"));

  // A save refused for a missing folder may go elsewhere, every cell kept.
  Workbook book;
  ASSERT_TRUE(book.write_text("a1", "x"));
  EXPECT_FALSE(book.save(dir_ + "/no/such/folder/x.xlsx"));
  EXPECT_FALSE(book.last_error().isEmpty());
  ASSERT_TRUE(book.save(dir_ + "/y.xlsx")) << book.last_error().toStdString();
  EXPECT_TRUE(QFile::exists(dir_ + "/y.xlsx"));
  EXPECT_FALSE(QFile::exists(dir_ + "/y.xlsx.part"));
}

// The writer keeps its file under a scratch name until the save: neither a saved
// workbook nor one dropped unsaved leaves anything there.
TEST_F(ProgramDirTest, XlsxWorkbookLeavesNoScratchFiles) {
  const QString scratch = dir_ + "/scratch";
  ASSERT_TRUE(QDir().mkpath(scratch));
  const QByteArray old_tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(scratch));
  {
    // The inner block destroys both workbooks before the folder is checked; the unsaved one gives
    // up its file only then.
    Workbook saved;
    ASSERT_TRUE(saved.write_text("a1", "x"));
    ASSERT_TRUE(saved.save(dir_ + "/saved.xlsx")) << saved.last_error().toStdString();
    Workbook dropped;
    ASSERT_TRUE(dropped.write_number("b2", 1));
    // Shows that scratch files do land here; otherwise the check after the block would pass even
    // if TMPDIR were ignored.
    EXPECT_FALSE(QDir(scratch).isEmpty());
  }
  EXPECT_TRUE(QDir(scratch).isEmpty()) << QDir(scratch).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
  EXPECT_TRUE(QFile::exists(dir_ + "/saved.xlsx"));
  // Null means TMPDIR was unset, which differs from set but empty, so it is removed again.
  if (old_tmpdir.isNull()) {
    qunsetenv("TMPDIR");
  } else {
    qputenv("TMPDIR", old_tmpdir);
  }
}

// An export the disk refuses says so with the cause, and an earlier file of that
// name stays as it was, nothing left beside it.
TEST_F(ProgramDirTest, XlsxWorkbookOnAFullDiskKeepsTheEarlierFile) {
  const QString target = dir_ + "/out/export.xlsx";
  ASSERT_TRUE(QDir().mkpath(dir_ + "/out"));
  QFile earlier(target);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  Workbook book;
  ASSERT_TRUE(book.write_text("a1", "x"));
  {
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite);
    EXPECT_FALSE(book.save(target));
  }
  EXPECT_TRUE(book.last_error().contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << book.last_error().toStdString();
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
  EXPECT_EQ(QDir(dir_ + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"export.xlsx"});
}
