/*
 * Runs the built ysgen program as a separate process and judges it by its exit code, its error
 * text and the files it leaves. One test converts the sample folder and reads the results back
 * through Table and EncryptedFile, each with its own password; the other feeds it small tables
 * with one bad value, written on the spot. The process must have finished before its output is
 * opened.
 */
#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/encrypted_file.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using tessaro_test::ProgramDirTest;

// ysgen turns a folder of table texts into a folder of table files.
TEST_F(ProgramDirTest, YsgenBuildsTableFilesFromTableTexts) {
  QProcess ysgen;
  ysgen.start(tessaro_test::built_program("ysgen"),
              {tessaro_test::source_dir() + "/tests/platform/ysgen_data", path("ys")});
  ASSERT_TRUE(ysgen.waitForFinished(120000));
  ASSERT_EQ(ysgen.exitCode(), 0) << ysgen.readAllStandardError().toStdString();
  // This local hides the fixture's path() from here on, which is why later calls are written
  // this->path().
  const QString path = this->path("ys/lsk/example.edb");
  EXPECT_FALSE(Table().open(path, "wrong"));
  Table t(path, platform::settings::table_password());
  ASSERT_TRUE(t.is_open()) << t.error().toStdString();
  const FieldList expected = {{"编号", FieldType::kInt},          {"名称", FieldType::kText, 10},
                              {"单价", FieldType::kDouble},       {"在售", FieldType::kLogical},
                              {"上架日期", FieldType::kDateTime}, {"备注", FieldType::kMemo},
                              {"图样", FieldType::kBinary}};
  EXPECT_EQ(t.fields(), expected);
  ASSERT_EQ(t.count(), 3);
  struct Row {
    const char* name;
    double price;
    bool on_sale;
    const char* date;
    const char* note;
    QByteArray picture;
  } rows[] = {
      {"纯棉衬衫", 89.5, true, "2026年3月1日", "第一行\n第二行", QByteArray("\x0a\x0b")},
      {"牛仔裤\t长", 129, false, "2026年3月2日9时30分0秒", "反斜杠\\", QByteArray()},  // 9 of 10 bytes
      {"遮阳帽", 0, false, "1899年12月30日", "", QByteArray()},
  };
  // Rows are compared in stored order, so first() must pick the starting record and next() must
  // close each round.
  t.first();
  for (const auto& r : rows) {
    EXPECT_EQ(t.text("名称"), QString::fromUtf8(r.name));
    EXPECT_EQ(t.number("单价"), r.price);
    EXPECT_EQ(t.logical("在售"), r.on_sale);
    EXPECT_EQ(t.text("上架日期"), QString::fromUtf8(r.date));
    EXPECT_EQ(t.text("备注"), QString::fromUtf8(r.note));
    EXPECT_EQ(t.bytes("图样"), r.picture);
    t.next();
  }

  // A sealed text becomes a settings file that only the settings password opens.
  using platform::settings::EncryptedFile;
  const QString sealed = this->path("ys/lsk/demo.ini");
  QFile raw(sealed);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_FALSE(raw.readAll().contains(QStringLiteral("美元").toUtf8()));
  EXPECT_FALSE(QFile::exists(sealed + ".sealed"));
  // The table password must fail here: tables and settings files do not share one.
  EXPECT_FALSE(EncryptedFile().open(sealed, platform::settings::table_password(), EncryptedFile::Mode::kRead));
  EncryptedFile settings;
  ASSERT_TRUE(settings.open(sealed, platform::settings::settings_password(), EncryptedFile::Mode::kRead));
  EXPECT_EQ(settings.lines(), QStringList({"[金额控制]", "货币名称=元|美元"}));
}

// A value its field cannot hold would be stored as 0 or the empty date: ysgen
// stops with the file, line and field instead.
TEST_F(ProgramDirTest, YsgenRefusesValuesTheirFieldsCannotHold) {
  // Each row stops at the value under test, with the fields before it valid or empty, so the
  // complaint can only concern that value. Width counts bytes, two to a Chinese character: six
  // take 12, over the limit of 10.
  const struct {
    const char* row;
    const char* complaint;
  } cases[] = {
      {"12x", "not a number"},
      {"1\t2026-13-01", "datetime"},
      {"1\t\t\t假的", "bool"},
      {"1\t\t\t\t0g", "hex"},
      {"1\t\t一二三四五六", "text longer than its width 10"},
  };
  for (const auto& c : cases) {
    const QString src = path("src");
    QDir(src).removeRecursively();
    QDir().mkpath(src);
    QFile f(src + "/t.tbl");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "field 数量 int\nfield 日期 datetime\nfield 名称 text 10\nfield 在售 bool\nfield 图 binary\n---\n"
        "1\t2026-01-02\t衬衫\t真\t0a\n");
    f.write(QByteArray(c.row) + "\n");
    f.close();
    QProcess ysgen;
    ysgen.start(tessaro_test::built_program("ysgen"), {src, path("out")});
    ASSERT_TRUE(ysgen.waitForFinished(120000));
    const QString err = QString::fromUtf8(ysgen.readAllStandardError());
    EXPECT_NE(ysgen.exitCode(), 0) << c.row;
    EXPECT_TRUE(err.contains("t.tbl:8") && err.contains(c.complaint)) << err.toStdString();
  }
}
