/*
 * Checks the enciphered line file against real files in the test's program folder. Lines are
 * edited in an open object and reach the disk with save(); a second object then opens the file
 * with the same password and must find the same lines. Damaged bytes or a wrong password must
 * leave the object closed and empty and the file untouched. A thread that reads during repeated
 * saves checks that no half-written state is visible, and the last test covers how passwords are
 * built from material and key.
 */
#include "platform/settings/encrypted_file.h"

#include <QFile>
#include <atomic>
#include <thread>

#include "platform/settings/passwords.h"
#include "support/program_dir_fixture.h"

using platform::settings::EncryptedFile;
using tessaro_test::ProgramDirTest;
using Mode = platform::settings::EncryptedFile::Mode;

TEST_F(ProgramDirTest, EncryptedFileRoundTripsLinesAndIsNeverPlainText) {
  {
    EncryptedFile f;
    ASSERT_TRUE(f.open("vmd.ini", "口令1", Mode::kReadWrite)) << f.last_error().toStdString();
    EXPECT_TRUE(QFile::exists(path("vmd.ini")));  // created when missing
    EXPECT_EQ(f.line_count(), 0);
    ASSERT_TRUE(f.append_line("[金额控制]"));
    ASSERT_TRUE(f.append_line("货币名称=元|美元"));
    ASSERT_TRUE(f.insert_line(0, "[标题控制]"));
    ASSERT_TRUE(f.insert_line(1, "纵向=颜色"));
    ASSERT_TRUE(f.append_line(""));
    // A line holding a line break would come back as two lines, so it is refused. Index 9 below is
    // refused because the list has only five lines by then.
    EXPECT_FALSE(f.insert_line(1, "a\r\nb"));
    EXPECT_FALSE(f.insert_line(9, "x"));
    ASSERT_TRUE(f.save()) << f.last_error().toStdString();
  }
  QFile raw(path("vmd.ini"));
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  EXPECT_FALSE(bytes.contains(QByteArray("货币")));

  EncryptedFile r;
  // The name differs from the saved one in case only and must still find the same file.
  ASSERT_TRUE(r.open("VMD.ini", "口令1", Mode::kRead));
  EXPECT_EQ(r.lines(), QStringList({"[标题控制]", "纵向=颜色", "[金额控制]", "货币名称=元|美元", ""}));
  // Positions are byte offsets of the line starts in the plain text (UTF-8, CR LF).
  EXPECT_EQ(r.position(0), 0);
  // Four Chinese characters of three bytes each, two brackets and CR LF make 16, so the second
  // line starts at byte 16. Counting QString characters would give 8.
  EXPECT_EQ(r.position(1), QByteArray("[标题控制]\r\n").size());
  EXPECT_EQ(r.line_at(r.position(3)), 3);
  // Only the exact start of a line maps to an index; an offset inside a line gives -1.
  EXPECT_EQ(r.line_at(r.position(3) + 1), -1);
  ASSERT_TRUE(r.remove_line(1));
  EXPECT_FALSE(r.save());  // opened for reading only

  EncryptedFile e;
  ASSERT_TRUE(e.open("empty.ini", "", Mode::kReadWrite));  // the empty password is a password too
  ASSERT_TRUE(e.append_line("[开始]"));
  ASSERT_TRUE(e.save());
  EncryptedFile e2;
  ASSERT_TRUE(e2.open("empty.ini", "", Mode::kRead));
  EXPECT_EQ(e2.lines(), QStringList({"[开始]"}));
}

TEST_F(ProgramDirTest, EncryptedFileRefusesWrongPasswordDamageAndMissingFile) {
  {
    EncryptedFile f;
    ASSERT_TRUE(f.open("s.ini", "right", Mode::kReadWrite));
    ASSERT_TRUE(f.append_line("[a]"));
    ASSERT_TRUE(f.append_line("k=v"));
    ASSERT_TRUE(f.save());
  }
  QFile raw(path("s.ini"));
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // These intact bytes are the base from which the damaged variants are cut or altered.
  const QByteArray good = raw.readAll();
  raw.close();

  auto write_raw = [&](const QByteArray& b) {
    QFile w(path("s.ini"));
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write(b);
  };
  // Each case changes one thing: the password, a single bit, the length, or the whole content. The
  // flips keep the length, so only a check of the content can notice them, and the last case is a
  // readable file that was never enciphered.
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* password;
  } cases[] = {
      {"wrong password", good, "wrong"},
      {"empty password", good, ""},
      {"flipped last byte", good.left(good.size() - 1) + char(good.back() ^ 1), "right"},
      {"flipped nonce byte", good.left(10) + char(good[10] ^ 0x40) + good.mid(11), "right"},
      {"cut short", good.left(good.size() - 3), "right"},
      {"header only", good.left(8), "right"},
      {"plain text", QByteArray("[a]\r\nk=v\r\n"), "right"},
  };
  for (const Case& c : cases) {
    write_raw(c.bytes);
    // Read-write mode matters here because it creates a missing file; it must not treat an
    // unreadable one as missing and start afresh.
    for (Mode mode : {Mode::kRead, Mode::kReadWrite}) {
      EncryptedFile f;
      EXPECT_FALSE(f.open("s.ini", c.password, mode)) << c.what;
      EXPECT_FALSE(f.is_open());
      EXPECT_EQ(f.line_count(), 0);
      EXPECT_FALSE(f.last_error().isEmpty());
    }
    QFile check(path("s.ini"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), c.bytes) << c.what << ": a failed open must not touch the file";
  }
  // Unlike read-write mode, opening for reading must not create the file.
  EncryptedFile missing;
  EXPECT_FALSE(missing.open("none.ini", "right", Mode::kRead));
  EXPECT_FALSE(QFile::exists(path("none.ini")));
}

// A file of no bytes (made but never written) holds no settings: it reads as
// empty, so every key takes its default, and it can be written again.
TEST_F(ProgramDirTest, EncryptedFileOfNoBytesOpensEmptyAndCanBeWritten) {
  {
    // Opening for writing and closing at the end of the scope leaves a file of zero bytes.
    QFile w(path("vmd.ini"));
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
  }
  for (Mode mode : {Mode::kRead, Mode::kReadWrite}) {
    EncryptedFile f;
    ASSERT_TRUE(f.open("vmd.ini", "right", mode)) << f.last_error().toStdString();
    EXPECT_EQ(f.line_count(), 0);
  }
  {
    EncryptedFile f;
    ASSERT_TRUE(f.open("vmd.ini", "right", Mode::kReadWrite));
    ASSERT_TRUE(f.append_line("[a]"));
    ASSERT_TRUE(f.append_line("k=v"));
    ASSERT_TRUE(f.save()) << f.last_error().toStdString();
  }
  EncryptedFile r;
  ASSERT_TRUE(r.open("vmd.ini", "right", Mode::kRead));
  EXPECT_EQ(r.lines(), QStringList({"[a]", "k=v"}));
}

// A reader running beside a writer must always find one whole version of the file.
TEST_F(ProgramDirTest, EncryptedFileSaveIsAtomicForReaders) {
  // The versions differ in line count (3 and 4) and in size (about 6000 and 9000 bytes of filler),
  // so a mixed or cut-off file equals neither.
  const QStringList a = {"[版本]", "内容=A", QString(2000, QChar(u'甲'))};
  const QStringList b = {"[版本]", "内容=B", QString(3000, QChar(u'乙')), "尾=1"};
  {
    EncryptedFile f;
    ASSERT_TRUE(f.open("race.ini", "pw", Mode::kReadWrite));
    for (const QString& l : a) ASSERT_TRUE(f.append_line(l));
    ASSERT_TRUE(f.save());
  }
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!stop.load()) {
      EncryptedFile r;
      // A failed open counts as bad as well, so a moment in which the file is absent or incomplete
      // is caught.
      if (!r.open("race.ini", "pw", Mode::kRead) || (r.lines() != a && r.lines() != b)) ++bad;
      ++reads;
    }
  });
  EncryptedFile w;
  ASSERT_TRUE(w.open("race.ini", "pw", Mode::kReadWrite));
  for (int i = 0; i < 200; ++i) {
    while (w.line_count() > 0) ASSERT_TRUE(w.remove_line(0));
    // Even rounds write b and odd ones a. The file starts as a, so every save, from the first on,
    // changes the content.
    for (const QString& l : (i % 2 ? a : b)) ASSERT_TRUE(w.append_line(l));
    ASSERT_TRUE(w.save());
  }
  // The flag must be set before join(), or the reader would loop forever.
  stop = true;
  reader.join();
  // Without at least one read, a count of zero bad reads would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0);
}

TEST(Passwords, BuiltFromMaterialAndKeyAndDifferentPerUse) {
  namespace ps = platform::settings;
  const auto& m = ps::password_material();
  // The builders are called with the program's own material and key, so their results must equal
  // table_password() and settings_password(). Changing either input must change the table
  // password.
  const QString table = ps::build_table_password(m.material, m.key);
  const QString settings = ps::build_settings_password(m.material, m.key);
  EXPECT_FALSE(table.isEmpty());
  EXPECT_NE(table, settings);
  EXPECT_EQ(table, ps::table_password());
  EXPECT_EQ(settings, ps::settings_password());
  EXPECT_NE(ps::build_table_password(m.material, m.key + "x"), table);
  EXPECT_NE(ps::build_table_password(m.material + "x", m.key), table);
}
