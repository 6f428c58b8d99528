// The updater ends the main program of its own installation only: a shop with
// two installations (two shops, a training copy) keeps the other one running
// while one of them is updated.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/process/process.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"
#include "updater/update_install.h"

namespace {

using tessaro_test::ProgramDirTest;

// A main program of an earlier version: the lock child under the main
// program's name, holding the lock of the program directory `home` with no id
// in the lock file (as such a program leaves it).
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  bool start(const QString& executable, const QString& home) {
    const QString child = tessaro_test::built_program("platform_lock_child");
    if (!QFileInfo::exists(executable) && !QFile::copy(child, executable)) return false;
    QFile::setPermissions(executable, QFile::permissions(child));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARO_HOME", home);
    process->setProcessEnvironment(env);
    process->start(executable, {"hold"});
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    while (!out.contains("claimed") && waited.elapsed() < 120000) {
      process->waitForReadyRead(200);
      out += process->readAllStandardOutput();
    }
    return out.contains("claimed") && QFile(home + "/.tessaro-myappname.lock").resize(0);
  }
  // Still running a second on (an end the system already made shows only then).
  bool running() const { return process->state() == QProcess::Running && !process->waitForFinished(1000); }
  ~Holder() {
    process->kill();
    process->waitForFinished(120000);
  }
};

struct EndCase {
  const char* what;
  // Where the lock holder of this installation's folder was started from
  // (true: this installation's folder; false: the other's).
  bool holder_is_ours;
  bool ended;  // end_main_program succeeds and the holder is gone
};

class MainProgramEnd : public ProgramDirTest, public testing::WithParamInterface<EndCase> {};

TEST_P(MainProgramEnd, OnlyThisInstallationsProgramIsEnded) {
  const EndCase& c = GetParam();
  QTemporaryDir other_dir;
  ASSERT_TRUE(other_dir.isValid());
  const QString other = QDir(other_dir.path()).canonicalPath();
  const QString ours = QDir(dir_).canonicalPath();
  // The other installation runs its own program on its own lock.
  Holder other_program;
  ASSERT_TRUE(other_program.start(other + "/tessaro", other));
  // This installation's lock, held by a program of this folder or of the other.
  Holder holder;
  ASSERT_TRUE(holder.start((c.holder_is_ours ? ours : other) + "/tessaro", ours));

  QString error;
  EXPECT_EQ(updater::end_main_program(&error), c.ended) << error.toStdString();
  if (c.ended) {
    EXPECT_TRUE(holder.process->waitForFinished(120000));
    EXPECT_EQ(platform::process::single_instance_holder(platform::process::kMainProgramLock), 0);
  } else {
    // Nothing ended, and the message says which program holds the lock.
    EXPECT_TRUE(holder.running());
    EXPECT_TRUE(error.startsWith("无法关闭正在运行的程序")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::number(holder.process->processId()))) << error.toStdString();
    EXPECT_TRUE(error.contains(other + "/tessaro")) << error.toStdString();
  }
  EXPECT_TRUE(other_program.running()) << "the other installation's program was ended";
}

INSTANTIATE_TEST_SUITE_P(
    Installations, MainProgramEnd,
    testing::Values(EndCase{"HeldByThisInstallationsProgram", true, true},
                    EndCase{"HeldByTheOtherInstallationsProgram", false, false}),
    [](const testing::TestParamInfo<EndCase>& end_case) { return std::string(end_case.param.what); });

}  // namespace
