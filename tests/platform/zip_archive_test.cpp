/*
 * Tests unpacking and packing of zip archives against real folders. Archives are made by
 * write_zip, by declared_size_zip when the stated size must differ from the content, or by
 * pack_zip itself; extract_zip then unpacks them, and read and files_under show what reached the
 * disk. The refusal tests check the folder as well as the returned failure, since a false result
 * alone would not show that nothing was written outside. The pack tests cover work files, files
 * that vanish midway and temporaries of interrupted packs.
 */
#include "platform/archive/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <vector>

#include "platform/db/table.h"
#include "support/program_dir_fixture.h"
#include "support/zip_writer.h"

namespace archive = platform::archive;
using tessaro_test::ProgramDirTest;
using tessaro_test::ZipEntry;

namespace {

// The marker keeps a missing file from passing for an empty one in a comparison.
QByteArray read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under `folder`, relative, sorted.
QStringList files_under(const QString& folder) {
  QStringList out;
  // Hidden and System bring in dot-named files, broken links and fifos, so an unwanted entry of
  // those kinds shows up too. Linked folders are not entered.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

}  // namespace

TEST(ZipEntryPath, AcceptsRelativePathsAndRefusesTheRest) {
  // Single dots and a closing slash are dropped, so ./a/./b becomes a/b, but a name with nothing
  // left is refused. Any .. is refused, even in a/.., which would stay inside the folder, and so
  // are backslashes, drive letters, control characters and doubled slashes.
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"a.txt", "a.txt"},          {"ys/spk/spkc.edb", "ys/spk/spkc.edb"},
      {"./a/./b", "a/b"},          {"folder/", "folder"},
      {"中文/说明.txt", "中文/说明.txt"},
      {"", nullptr},               {"/etc/passwd", nullptr},
      {"../x", nullptr},           {"a/../../x", nullptr},
      {"a/..", nullptr},           {"a\\..\\x", nullptr},
      {"C:/x", nullptr},           {"c:x", nullptr},
      {"a//b", nullptr},           {".", nullptr},
      {"a/\x01b", nullptr},        {"./", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<QString> got = archive::safe_entry_path(QString::fromUtf8(c.name));
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, QString::fromUtf8(c.expected)) << c.name;
    } else {
      // The streamed text is evaluated only when the check fails, which is when got holds a value,
      // so the dereference does not meet an empty optional.
      EXPECT_FALSE(got.has_value()) << c.name << " -> " << got->toStdString();
    }
  }
}

TEST(ZipEntryName, UnflaggedNamesAreUtf8WhenValidElseGbk) {
  const QString name = QStringLiteral("说明.txt");
  EXPECT_EQ(archive::decode_entry_name(name.toUtf8(), false), name);
  // The first two bytes would pass as UTF-8, but c3 needs a following byte from 80 to bf and f7 is
  // not one, so the whole name falls back to GBK.
  EXPECT_EQ(archive::decode_entry_name(QByteArray("\xcb\xb5\xc3\xf7.txt"), false), name);  // GBK
}

TEST_F(ProgramDirTest, ExtractsFilesFoldersAndProgramsWithTheirBytes) {
  const QByteArray big(300000, 'x');
  // The third value is the Unix mode: 0100755 is an executable file, 040755 a folder, 0100644 a
  // plain file. The last entry has the UTF-8 flag off, so its GBK name must be recognised from its
  // bytes.
  ASSERT_TRUE(tessaro_test::write_zip(path("p.zip"), {{"tessaro", "#!/bin/sh\n", 0100755},
                                                      {"sub/", "", 040755},
                                                      {"sub/deep/中文.txt", "汉字", 0100644},
                                                      {"big.bin", big, 0100644},
                                                      {"\xcb\xb5\xc3\xf7.txt", "gbk", 0100644, false}}));
  ASSERT_TRUE(archive::extract_zip(path("p.zip"), path("out"))) << archive::last_error().toStdString();
  EXPECT_EQ(files_under(path("out")),
            QStringList({"big.bin", "sub/deep/中文.txt", "tessaro", "说明.txt"}));
  EXPECT_EQ(read(path("out/tessaro")), "#!/bin/sh\n");
  EXPECT_EQ(read(path("out/big.bin")), big);
  EXPECT_EQ(read(path("out/sub/deep/中文.txt")), "汉字");
  EXPECT_TRUE(QFileInfo(path("out/tessaro")).isExecutable());
  EXPECT_FALSE(QFileInfo(path("out/big.bin")).isExecutable());
  // Unpacking again replaces the files.
  ASSERT_TRUE(tessaro_test::write_zip(path("q.zip"), {{"big.bin", "small"}}));
  ASSERT_TRUE(archive::extract_zip(path("q.zip"), path("out")));
  // Comparing the full content also shows that no tail of the 300000 earlier bytes is left.
  EXPECT_EQ(read(path("out/big.bin")), "small");
}

// An archive from outside never writes beside its target folder.
TEST_F(ProgramDirTest, RefusesEntriesThatWouldLeaveTheTargetFolder) {
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  // In the link case the first entry is a symbolic link to the parent folder, and the second would
  // be written through it. Apart from the absolute one, each escape aims at an x beside target,
  // which is checked below.
  const std::vector<Case> cases = {
      {"parent", {{"ok.txt", "1"}, {"../x", "escaped"}}},
      {"deep parent", {{"a/../../x", "escaped"}}},
      {"absolute", {{QFile::encodeName(QDir::tempPath()) + "/x", "escaped"}}},
      {"backslash", {{"..\\x", "escaped"}}},
      {"link", {{"link", "..", 0120777}, {"link/x", "escaped"}}},
      {"fifo", {{"pipe", "", 010644}}},
  };
  for (const Case& c : cases) {
    const QString zip = path(QStringLiteral("bad.zip"));
    QFile::remove(zip);
    ASSERT_TRUE(tessaro_test::write_zip(zip, c.entries)) << c.what;
    QDir(path("target")).removeRecursively();
    EXPECT_FALSE(archive::extract_zip(zip, path("target"))) << c.what;
    EXPECT_FALSE(archive::last_error().isEmpty()) << c.what;
    EXPECT_FALSE(QFileInfo::exists(path("x"))) << c.what;
    // The content is compared because an unrelated file named x may already exist in the shared
    // temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/x") && read(QDir::tempPath() + "/x") == "escaped") << c.what;
    for (const QString& f : files_under(path("target"))) EXPECT_EQ(f, "ok.txt") << c.what;
  }
}

// A link already in the target folder does not lead the writes out of it.
TEST_F(ProgramDirTest, DoesNotWriteThroughALinkInTheTargetFolder) {
  ASSERT_TRUE(QDir().mkpath(path("target")));
  ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
  ASSERT_TRUE(QFile::link(path("elsewhere"), path("target/sub")));
  // The target of this link does not exist, so a write that followed it would create elsewhere/f.
  ASSERT_TRUE(QFile::link(path("elsewhere/f"), path("target/f")));
  ASSERT_TRUE(tessaro_test::write_zip(path("p.zip"), {{"sub/x", "escaped"}}));
  EXPECT_FALSE(archive::extract_zip(path("p.zip"), path("target")));
  ASSERT_TRUE(tessaro_test::write_zip(path("q.zip"), {{"f", "escaped"}}));
  EXPECT_FALSE(archive::extract_zip(path("q.zip"), path("target")));
  EXPECT_TRUE(files_under(path("elsewhere")).isEmpty());
}

// Damaged or cut-off archives are failures, never half a file taken for whole.
// Archives that unpack far beyond their size are refused by the sizes they
// declare, before anything is written (not even the target folder): more than
// the caller's bound, more than the disk can take, more than their packed bytes
// can hold (a 5 GiB entry whose size a writer cut to 32 bits).
TEST_F(ProgramDirTest, RefusesArchivesTooLargeForTheBoundOrTheDiskBeforeWritingAnything) {
  const QByteArray zeros(8 << 20, '\0');
  // Bytes that do not pack: 4 MiB of them may well unpack to 3 GiB for all the
  // sizes can tell.
  QByteArray noise(4 << 20, '\0');
  // The fixed seed gives the same bytes on each run. Since they hardly shrink, 3 GiB is some 768
  // times the packed size, within the roughly 1032 to 1 that deflate can reach, so the bound or
  // the disk has to refuse it.
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  const QByteArray three_gib = tessaro_test::declared_size_zip(noise, {"a.bin"}, quint64(3) << 30, false);
  const qint64 free = QStorageInfo(dir_).bytesAvailable();
  ASSERT_GT(free, qint64(16) << 20);
  std::vector<QByteArray> many;
  for (int i = 0; i < 80; ++i) many.push_back(QStringLiteral("d/f%1.bin").arg(i, 2, 10, QChar('0')).toUtf8());
  struct Case {
    const char* what;
    QByteArray bytes;
    archive::ExtractOptions options;
  };
  archive::ExtractOptions bound;
  bound.max_total_bytes = qint64(1) << 30;
  archive::ExtractOptions disk;
  // With 100 GiB free, for example, 99 GiB must stay free, and 3 GiB does not fit into the rest.
  disk.keep_free_bytes = free - (qint64(1) << 30);  // about 1 GiB left to unpack into
  // The cases with {} must be refused under default options. The 80 entries add up to 80 * 64 MiB
  // = 5 GiB, though each is modest alone. Cutting 5 GiB to 32 bits leaves 1 GiB, a believable size
  // that 8 MiB of packed zeros still cannot yield.
  const std::vector<Case> cases = {
      {"3 GiB against a bound of 1 GiB", three_gib, bound},
      {"3 GiB with about 1 GiB free", three_gib, disk},
      {"80 entries of one stream, 64 MiB each",
       tessaro_test::declared_size_zip(QByteArray(64 << 20, '\0'), many, quint64(64) << 20, false), {}},
      {"an entry of 5 GiB", tessaro_test::declared_size_zip(zeros, {"a.bin"}, quint64(5) << 30, true), {}},
      {"an entry of 5 GiB cut to 32 bits",
       tessaro_test::declared_size_zip(zeros, {"a.bin"}, (quint64(5) << 30) & 0xffffffffu, false), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile f(path("bomb.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    EXPECT_FALSE(archive::extract_zip(path("bomb.zip"), path("t"), c.options));
    EXPECT_FALSE(archive::last_error().isEmpty()) << archive::last_error().toStdString();
    // The folder is not cleared between cases, so it must not have been made by this one or an
    // earlier one.
    EXPECT_FALSE(QFileInfo::exists(path("t")));
  }
  // Within the bound and the disk, the same stream unpacks.
  ASSERT_TRUE(tessaro_test::write_zip(path("fits.zip"), {{"a.bin", zeros}}));
  EXPECT_TRUE(archive::extract_zip(path("fits.zip"), path("t")));
  EXPECT_EQ(read(path("t/a.bin")), zeros);
}

TEST_F(ProgramDirTest, RefusesDamagedArchives) {
  QByteArray data;
  for (int i = 0; i < 20000; ++i) data += QByteArray::number(i * 7919);
  ASSERT_TRUE(tessaro_test::write_zip(path("p.zip"), {{"a.bin", data}, {"b.bin", data}}));
  const QByteArray whole = read(path("p.zip"));
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QByteArray flipped = whole;
  // The two entries hold the same data, so a quarter of the way in lies well inside the packed
  // bytes of a.bin, not in a header. XOR with a nonzero value is sure to change the byte.
  flipped[whole.size() / 4] = static_cast<char>(flipped[whole.size() / 4] ^ 0x55);
  const std::vector<Case> cases = {
      {"cut in half", whole.left(whole.size() / 2)},
      {"one byte changed", flipped},
      {"not a zip", QByteArray("<html>404</html>")},
      {"empty file", QByteArray()},
  };
  for (const Case& c : cases) {
    QFile f(path("bad.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    EXPECT_FALSE(archive::extract_zip(path("bad.zip"), path("t"))) << c.what;
  }
  EXPECT_FALSE(archive::extract_zip(path("missing.zip"), path("t")));
}

namespace {

// Returns void because ASSERT macros leave the function with a plain return. A failure here ends
// this helper only; the calling test goes on, already marked as failed.
void put_bytes(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// What a change leaves beside its table while it runs is no data: an archive of
// the folder holds the tables and the other files, not the work files.
TEST_F(ProgramDirTest, APackLeavesOutTheWorkFilesOfChanges) {
  ASSERT_TRUE(platform::db::create_table(path("data/spk/spkc.edb"), {{"号", platform::db::FieldType::kInt}}, "pw"));
  platform::db::close_all_tables();
  put_bytes(path("data/spk/spfl.dat"), "tree");
  // An upper-case name and files whose table is absent are included, so leaving them out may
  // depend neither on letter case nor on finding the table beside them.
  for (const char* work : {"lsmx.edb.new", "lsmx.edb.part", "lsmx.edb.new-journal", "SPKC.EDB-MJ0A1B2C3D",
                           "spkc.edb-mj12", "gone.edb-journal"}) {
    put_bytes(path(QString("data/spk/") + work), "work");
  }
  ASSERT_TRUE(QDir().mkpath(path("out")));
  ASSERT_TRUE(archive::pack_zip(path("out/a.fg"), path("data"), {"spk/"})) << archive::last_error().toStdString();
  ASSERT_TRUE(archive::extract_zip(path("out/a.fg"), path("unpacked")));
  EXPECT_EQ(files_under(path("unpacked")), (QStringList{"spk/spfl.dat", "spk/spkc.edb"}));
}

// A file another writer removes while its folder is packed is passed over, not a
// failure of the whole pack.
TEST_F(ProgramDirTest, AFileRemovedWhileItsFolderIsPackedIsPassedOver) {
  QByteArray noise(32 << 20, Qt::Uninitialized);
  QRandomGenerator generator(7);
  generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  // The names put the big file first, so the two zz files are still waiting when progress is first
  // called. One is plain and one a table, to cover both.
  put_bytes(path("data/xsk/a_big.bin"), noise);
  put_bytes(path("data/xsk/zz.txt"), "later");
  ASSERT_TRUE(platform::db::create_table(path("data/xsk/zz.edb"), {{"号", platform::db::FieldType::kInt}}, "pw"));
  platform::db::close_all_tables();
  bool removed = false;
  archive::PackOptions options;
  options.progress = [&] {
    if (removed) return;
    // Becomes true only when both files are gone, so the later check on it also proves that the
    // callback ran during the pack.
    removed = QFile::remove(path("data/xsk/zz.txt")) && QFile::remove(path("data/xsk/zz.edb"));
  };
  ASSERT_TRUE(QDir().mkpath(path("out")));
  ASSERT_TRUE(archive::pack_zip(path("out/a.fg"), path("data"), {"xsk/"}, options)) << archive::last_error().toStdString();
  ASSERT_TRUE(removed) << "the pack made no progress call while it packed the first file";
  ASSERT_TRUE(archive::extract_zip(path("out/a.fg"), path("unpacked")));
  EXPECT_EQ(files_under(path("unpacked")), QStringList{"xsk/a_big.bin"});
}

// The temporaries a killed pack left beside its archive go, by the clean-up and
// by the next pack into that archive; what is not one of ours stays: another
// archive's, a name only like it, a link, and one a running pack holds locked.
TEST_F(ProgramDirTest, PackLeftoversGoAndNothingElse) {
  ASSERT_TRUE(QDir().mkpath(path("data/spk")));
  put_bytes(path("data/spk/one.txt"), "1");
  // A leftover has a leading dot, a known prefix and exactly six letters or digits at the end. The
  // entries that stay each break one part of this: another archive's name, five or seven
  // characters, no dot, or a dash among the six.
  const struct {
    const char* name;
    bool goes;
  } names[] = {
      {".main.fg.packing-a1B2c3", true},  {".pack-Ab12Cd", true},           {".pack-table-Ab12Cd", true},
      {".other.fg.packing-a1B2c3", false}, {".main.fg.packing-a1B2c", false}, {".pack-Ab12Cd3", false},
      {"main.fg.packing-a1B2c3", false},  {".pack-Ab1-Cd", false},          {"notes.txt", false},
  };
  const QString folder = path("backups");
  const auto lay_out = [&] {
    for (const auto& n : names) put_bytes(folder + "/" + n.name, "cut off");
  };
  const auto expect_left = [&](const char* when) {
    for (const auto& n : names) EXPECT_EQ(QFileInfo::exists(folder + "/" + n.name), !n.goes) << when << " " << n.name;
    // LOCKED and Linked are six letters long and fit the pattern, so it is the lock and the link
    // that must save these two, not their names.
    EXPECT_TRUE(QFileInfo::exists(folder + "/.main.fg.packing-LOCKED")) << when;
    EXPECT_TRUE(QFileInfo(folder + "/.main.fg.packing-Linked").isSymLink()) << when;
    EXPECT_EQ(read(path("elsewhere.txt")), "keep") << when;
  };
  lay_out();
  put_bytes(path("elsewhere.txt"), "keep");
  ASSERT_TRUE(QFile::link(path("elsewhere.txt"), folder + "/.main.fg.packing-Linked"));
  put_bytes(folder + "/.main.fg.packing-LOCKED", "being written");
  QFile running(folder + "/.main.fg.packing-LOCKED");
  ASSERT_TRUE(running.open(QIODevice::ReadOnly));
  // A flock belongs to the open file, not to the process, so the clean-up meets it even though it
  // runs in this same process. It lasts until running is closed at the end of the test.
  ASSERT_EQ(::flock(running.handle(), LOCK_EX), 0);

  EXPECT_TRUE(archive::remove_pack_leftovers(folder + "/main.fg"));
  expect_left("clean-up");
  // The result tells whether anything was removed: a second call finds only files that stay and
  // returns false.
  EXPECT_FALSE(archive::remove_pack_leftovers(folder + "/main.fg"));
  // The leftovers are laid out again because the first clean-up took them; this time the pack has
  // to clear them itself.
  lay_out();
  ASSERT_TRUE(archive::pack_zip(folder + "/main.fg", path("data"), {"spk/"}));
  expect_left("pack");
  EXPECT_TRUE(QFileInfo::exists(folder + "/main.fg"));
}
