// A power cut in the middle of a save, simulated: the save runs in a child with
// its file changes recorded, and every state a disk could be left in
// (support/power_cut.h), opened as the next start opens it, must hold each file
// whole and all of them as before the save or all as after it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/program.h"
#include "platform/db/table.h"
#include "platform/files/folder_replacement.h"
#include "platform/settings/encrypted_file.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/power_cut.h"
#include "support/program_dir_fixture.h"
#include "updater/update_install.h"

namespace {

// The libraries the child preloads: the recorder, and ahead of it the
// AddressSanitizer runtime when the test itself runs with it as a shared library
// (gcc's): that runtime refuses to start unless it comes first.
QString preloaded_libraries() {
  QString list = tessaro_test::built_program("io_recorder");
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return list;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const int path = line.indexOf('/');
    if (path >= 0 && line.mid(path).contains("/libasan.so"))
      return QString::fromLocal8Bit(line.mid(path).trimmed()) + u':' + list;
  }
  return list;
}

// One save: the child's operation, and the files every opening makes anew (work
// copies), judged alone.
struct Save {
  Save(const char* op, QStringList files = {}, size_t states = 200)
      : operation(op), independent(std::move(files)), max_states(states) {}
  const char* operation;
  QStringList independent;
  size_t max_states;  // fewer for the saves over every data folder: each state is the whole data set
  // Only the cuts while the data folders are swapped (from the first old folder
  // moved aside until the swap's list is removed) are judged.
  bool swap_only = false;
};

// How many of a save's distinct states are judged. The whole run judges every one
// where there are at most 2,000 and 1,000 chosen across every prefix beyond that
// (TESSARO_POWER_CUT_STATES=all); a number N judges every one up to N, else N.
// Without it each save judges its own bound, which keeps the suite's time.
struct StateCounts {
  size_t all;
  size_t sampled;
};
StateCounts state_counts(const Save& save) {
  const QByteArray asked = qgetenv("TESSARO_POWER_CUT_STATES").trimmed();
  if (asked == "all") return {2000, 1000};
  bool number = false;
  const qulonglong n = asked.toULongLong(&number);
  if (number && n > 0) return {static_cast<size_t>(n), static_cast<size_t>(n)};
  return {save.max_states, save.max_states};
}

class PowerCutTest : public tessaro_test::ProgramDirTest {
 protected:
  // Runs the child's operation with its file changes recorded and replays the
  // power cuts of the record.
  power_cut::Outcome record_and_replay(const Save& save) {
    power_cut::Outcome outcome;
    install_sample_data();
    const QString folder = QDir(dir_).canonicalPath();
    const QString log = folder + ".log";
    QFile::remove(log);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARO_HOME", folder);
    env.insert("LD_PRELOAD", preloaded_libraries());
    env.insert("POWER_CUT_DIR", folder);
    env.insert("POWER_CUT_LOG", log);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(tessaro_test::built_program("power_cut_child"), {save.operation});
    EXPECT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
    const auto before = power_cut::read_folder(folder);
    child.write("go\n");
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), "done") << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
    const auto after = power_cut::read_folder(folder);
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "no record";
      return outcome;
    }
    const std::vector<power_cut::Record> records = power_cut::decode(file.readAll().toStdString());
    file.close();
    QFile::remove(log);
    // The operation wrote.
    int writes = 0;
    for (const power_cut::Record& r : records) writes += r.op == power_cut::Op::kWrite;
    EXPECT_GT(writes, 0);
    power_cut::Options options;
    // The next start's recovery, as the program runs it before any table opens,
    // then the updater's start (which finds an interrupted update turned back).
    options.recover = [folder] {
      std::ignore = app::recover_at_start(folder, platform::settings::table_password());
      updater::remove_update_leftovers();
      platform::db::close_all_tables();
    };
    // Locks hold a process id while held, and nothing once released.
    options.scratch.append(QStringLiteral("/\\.tessaro-[^/]*\\.lock$"));
    // The enciphered settings files are compared by their lines.
    options.contents = [](const std::string& path) -> std::optional<std::string> {
      const QString name = QString::fromStdString(path);
      if (!name.endsWith(".ini", Qt::CaseInsensitive)) return std::nullopt;
      QFile bytes(name);
      if (!bytes.open(QIODevice::ReadOnly) || bytes.read(4) != "TSEF") return std::nullopt;
      platform::settings::EncryptedFile settings;
      if (!settings.open(name, platform::settings::settings_password(), platform::settings::EncryptedFile::Mode::kRead))
        return "<not deciphered>";
      return settings.lines().join('\n').toStdString();
    };
    options.independent = save.independent;
    const StateCounts counts = state_counts(save);
    options.max_states = counts.all;
    options.sampled_states = counts.sampled;
    options.seed = std::hash<std::string>()(save.operation);
    if (save.swap_only) {
      const QByteArray aside = QFile::encodeName(folder + "/.replace/old/");
      const std::string list = QFile::encodeName(folder + "/.replace/members").toStdString();
      options.first_cut = records.size();
      for (size_t i = 0; i < records.size(); ++i) {
        const power_cut::Record& r = records[i];
        if (options.first_cut == records.size() && r.op == power_cut::Op::kRename &&
            QByteArray::fromStdString(r.other).startsWith(aside))
          options.first_cut = i;
        if (options.first_cut < i && r.op == power_cut::Op::kUnlink && r.path == list) options.last_cut = i + 1;
      }
      EXPECT_LT(options.first_cut, records.size()) << "no data folder was moved aside";
      EXPECT_LE(options.last_cut, records.size()) << "the swap's list was never removed";
    }
    return power_cut::Replay(QFile::encodeName(folder).toStdString(), before, records, after, options).run();
  }
};

class EverySave : public PowerCutTest, public testing::WithParamInterface<Save> {};

void expect_every_state_whole(const power_cut::Outcome& outcome, const char* operation) {
  // More than the states before and after: the cut fell inside the save.
  EXPECT_GT(outcome.states, 2);
  for (const std::string& line : outcome.unseen) ADD_FAILURE() << "not recorded as made: " << line;
  for (const std::string& line : outcome.model) ADD_FAILURE() << "the record misses a change: " << line;
  for (size_t i = 0; i < outcome.faults.size() && i < 10; ++i) ADD_FAILURE() << outcome.faults[i];
  EXPECT_EQ(outcome.faults.size(), 0u) << "of " << outcome.states << " states judged";
  std::printf("%s: %d records, %d distinct states, %d judged\n", operation, outcome.prefixes - 1,
              outcome.candidates, outcome.states);
}

TEST_P(EverySave, EveryStateOpensWithItsFilesAllBeforeOrAllAfter) {
  expect_every_state_whole(record_and_replay(GetParam()), GetParam().operation);
}

// The swap of the data folders, where a disk that keeps some of the renames and
// loses others leaves the most states: the run over the whole save reaches only a
// few of them, these runs the ways one rename or a mixture of them is kept.
class DataFolderSwap : public PowerCutTest, public testing::WithParamInterface<const char*> {};

TEST_P(DataFolderSwap, EveryStateOpensWithAllDataFoldersOldOrAllNew) {
  Save save{GetParam(), {}, 120};
  save.swap_only = true;
  expect_every_state_whole(record_and_replay(save), GetParam());
}

INSTANTIATE_TEST_SUITE_P(PowerCut, DataFolderSwap, testing::Values("restore", "undo"),
                         [](const testing::TestParamInfo<const char*>& save) { return std::string(save.param); });

// Work copies, made anew at every opening of their window: the goods work copies
// (spkcbk, lssjk), the voucher list's copies of the year and the month.
const QStringList kGoodsWorkCopies = {"/spk/spkcbk\\.edb$"};
const QStringList kVoucherLists = {"/hsk/dnpzxsk\\.edb$", "/hsk/dypzxsk\\.edb$"};
// The backup's archive lies outside the data set and is put in place by a rename
// of its own before the settings name it: judged alone (whole, old or new). The
// settings file's directory and date must still change together.
const QStringList kBackupArchive = {"/bfk/main\\.fg$"};

INSTANTIATE_TEST_SUITE_P(PowerCut, EverySave,
                         testing::Values(Save{"sale"}, Save{"first_sale"}, Save{"top_up"},
                                         Save{"warehouse", kGoodsWorkCopies}, Save{"settings"},
                                         Save{"voucher", kVoucherLists}, Save{"finance"},
                                         Save{"carry_forward", kVoucherLists}, Save{"wage"}, Save{"handover"},
                                         Save{"backup", kBackupArchive}, Save{"restore", {}, 80}, Save{"initialise", {}, 80},
                                         Save{"undo", {}, 80}, Save{"update"}),
                         [](const testing::TestParamInfo<Save>& save) { return std::string(save.param.operation); });

// The replay itself: each kind of broken save is caught.
TEST_F(PowerCutTest, TwoCommitsWhereOneIsNeededAreCaught) {
  const power_cut::Outcome outcome = record_and_replay({"two_commits"});
  ASSERT_FALSE(outcome.faults.empty());
  EXPECT_NE(outcome.faults.front().find("after: spk/cksz.edb; before: vmd.ini"), std::string::npos)
      << outcome.faults.front();
}

TEST_F(PowerCutTest, ARenameBeforeItsDataWereSyncedIsCaught) {
  const power_cut::Outcome outcome = record_and_replay({"rename_unsynced"});
  ASSERT_FALSE(outcome.faults.empty());
  EXPECT_NE(outcome.faults.front().find("neither before nor after: vmd.ini"), std::string::npos)
      << outcome.faults.front();
}

TEST_F(PowerCutTest, AFileRewrittenInPlaceIsCaught) {
  const power_cut::Outcome outcome = record_and_replay({"in_place"});
  ASSERT_FALSE(outcome.faults.empty());
  EXPECT_NE(outcome.faults.front().find("vmd.ini"), std::string::npos) << outcome.faults.front();
}

TEST_F(PowerCutTest, AWriteTheRecorderCannotSeeIsReported) {
  const power_cut::Outcome outcome = record_and_replay({"mapped"});
  ASSERT_FALSE(outcome.unseen.empty());
  EXPECT_NE(outcome.unseen.front().find("vmd.ini: mapped shared and writable"), std::string::npos)
      << outcome.unseen.front();
}

}  // namespace
