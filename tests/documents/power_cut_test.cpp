// A power cut in the middle of an operation, simulated: the operation runs in a
// child with its file changes recorded, and every state a disk could be left in
// (support/power_cut.h) must open with each file wholly as before or as after.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "support/build_paths.h"
#include "support/power_cut.h"
#include "support/program_dir_fixture.h"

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

class PowerCutTest : public tessaro_test::ProgramDirTest {
 protected:
  // Runs the child's operation with its file changes recorded and replays every
  // power cut of the record.
  power_cut::Outcome record_and_replay(const char* operation) {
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
    child.start(tessaro_test::built_program("power_cut_child"), {operation});
    EXPECT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
    const auto before = power_cut::read_folder(folder);
    child.write("go\n");
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), "done") << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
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
    return power_cut::Replay(before, records).run();
  }
};

class EveryOperation : public PowerCutTest, public testing::WithParamInterface<const char*> {};

TEST_P(EveryOperation, EveryStateOpensWithEachFileBeforeOrAfter) {
  const power_cut::Outcome outcome = record_and_replay(GetParam());
  // More than the states before and after: the cut fell inside the operation.
  EXPECT_GT(outcome.states, 2);
  for (const std::string& fault : outcome.faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(PowerCut, EveryOperation, testing::Values("sale", "top_up", "warehouse", "settings"),
                         [](const testing::TestParamInfo<const char*>& operation) { return std::string(operation.param); });

// The simulation itself: a file rewritten in place without a sync is caught.
TEST_F(PowerCutTest, AFileRewrittenInPlaceIsCaught) {
  const power_cut::Outcome outcome = record_and_replay("in_place");
  ASSERT_FALSE(outcome.faults.empty());
  EXPECT_NE(outcome.faults.front().find("vmd.ini"), std::string::npos) << outcome.faults.front();
}

}  // namespace
