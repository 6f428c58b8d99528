/*
 * Tests the single-instance lock, program start and end, and help pages with real processes. A
 * helper program is started in a mode such as "hold" or "claim", with TESSARO_HOME pointing at the
 * fixture's folder, so that it and the test process compete for the same lock file there. The
 * helper answers through lines on its output, files and its exit code, and a test waits for such a
 * sign before it acts. The lock and the help handler belong to the whole process, so tests that
 * set them give them back.
 */
#include "platform/process/process.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/files/program_dir.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"

namespace process = platform::process;
using tessaro_test::ProgramDirTest;

namespace {

const QString kChild = tessaro_test::built_program("platform_lock_child");

// Starts the child program in `mode` with `home` as its program directory.
void start_child(QProcess& p, const QString& home, const QString& mode, const QString& program = kChild,
                 const QString& runtime_dir = QString()) {
  // Starts from the full system environment, since setting one replaces what the child would
  // inherit.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", home);
  if (!runtime_dir.isEmpty()) env.insert("XDG_RUNTIME_DIR", runtime_dir);
  p.setProcessEnvironment(env);
  p.start(program, {mode});
}

int run_child(const QString& home, const QString& mode, const QString& runtime_dir = QString()) {
  QProcess p;
  start_child(p, home, mode, kChild, runtime_dir);
  // Also false when the child could not start. The result -1 differs from the codes expected here:
  // 0 claimed, 3 refused, 4 lock not made, 7 from "end".
  if (!p.waitForFinished(120000)) return -1;
  return p.exitCode();
}

// Collects output across reads, because a line may arrive in pieces, such as "cla" and then
// "imed". What was read is dropped on return, so a second wait on the same process sees only newer
// output.
bool wait_for_line(QProcess& p, const QByteArray& line) {
  QElapsedTimer t;
  t.start();
  QByteArray out;
  while (t.elapsed() < 120000) {
    out += p.readAllStandardOutput();
    if (out.contains(line)) return true;
    p.waitForReadyRead(200);
  }
  return false;
}

bool wait_for_file(const QString& path) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 120000) {
    // The size counts too: a shell creates the target of a redirection before the command writes
    // to it.
    if (QFile::exists(path) && QFileInfo(path).size() > 0) return true;
    QThread::msleep(20);
  }
  return false;
}

}  // namespace

TEST_F(ProgramDirTest, SingleInstanceAcrossProcessesSurvivesAKilledHolder) {
  QProcess first;
  start_child(first, dir_, "hold");
  ASSERT_TRUE(wait_for_line(first, "claimed"));

  EXPECT_EQ(run_child(dir_, "claim"), 3);  // a second process is refused
  // The test process is refused just like the second child, and gets the message meant for the
  // user.
  EXPECT_EQ(process::claim_single_instance("myappname"), process::InstanceClaim::kRunning);
  EXPECT_EQ(process::last_error(), "程序已经运行！");
  QTemporaryDir other;
  EXPECT_EQ(run_child(other.path(), "claim"), 0);  // another program directory is free

  ::kill(first.processId(), SIGKILL);  // a crash: nothing is cleaned up
  // Waits until the killed process is gone; until then its lock could still be held and the next
  // claim refused.
  ASSERT_TRUE(first.waitForFinished(120000));
  EXPECT_EQ(run_child(dir_, "claim"), 0);

  ASSERT_EQ(process::claim_single_instance("myappname"), process::InstanceClaim::kClaimed);
  EXPECT_EQ(process::claim_single_instance("myappname"), process::InstanceClaim::kClaimed);  // already ours
  // The repeated claim above must not have dropped the lock, and the single release below must
  // free it even after two claims.
  EXPECT_EQ(run_child(dir_, "claim"), 3);
  process::release_single_instance();
  EXPECT_EQ(run_child(dir_, "claim"), 0);
}

// The updater finds the running main program through its lock, and ends it.
TEST_F(ProgramDirTest, TheLockTellsItsHolderWhichCanBeEnded) {
  const QString lock = QString::fromUtf8(process::kMainProgramLock);
  // Zero stands for no holder, here before anyone has claimed the lock.
  EXPECT_EQ(process::single_instance_holder(lock), 0);
  // Both modes must end within the call, but only "hold" is expected to exit normally, with code
  // 15.
  for (const char* mode : {"hold", "stubborn"}) {
    QProcess child;
    start_child(child, dir_, mode);
    ASSERT_TRUE(wait_for_line(child, "claimed")) << mode;
    EXPECT_EQ(process::single_instance_holder(lock), child.processId()) << mode;
    ASSERT_TRUE(process::end_single_instance_holder(lock, 4000)) << mode << process::last_error().toStdString();
    EXPECT_TRUE(child.waitForFinished(120000)) << mode;
    EXPECT_EQ(process::single_instance_holder(lock), 0) << mode;
    if (QByteArray(mode) == "hold") {
      // Asked, not killed: the holder ended through its answer to the request.
      EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(child.exitCode(), 15);
    }
  }
  // A lock this process holds is never "ended".
  ASSERT_EQ(process::claim_single_instance(lock), process::InstanceClaim::kClaimed);
  EXPECT_EQ(process::single_instance_holder(lock), QCoreApplication::applicationPid());
  // Were the holder's id not compared with the caller's own, this call would end the test program
  // itself.
  EXPECT_FALSE(process::end_single_instance_holder(lock, 100));
  process::release_single_instance();
  EXPECT_EQ(process::single_instance_holder(lock), 0);
}

// A holder that crashed left its id behind; one that ended left nothing. Either
// way the lock then names only its new holder, never a mix or a dead process.
TEST_F(ProgramDirTest, TheLockNamesOnlyItsCurrentHolder) {
  const QString lock = QString::fromUtf8(process::kMainProgramLock);
  const QString file = path(".tessaro-" + lock + ".lock");
  const QByteArray own = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
  // The first leftover is longer than a usual process id, the second lacks its line break, the
  // third is empty. Writing "1234\n" over the first without truncating would leave
  // "1234\n03999999\n", which the comparison with the whole file catches.
  for (const QByteArray& left : {QByteArray("4194303999999\n"), QByteArray("7"), QByteArray()}) {
    {
      // The inner block closes the file, and so flushes it, before the claim opens it.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(left), left.size());
    }
    ASSERT_EQ(process::claim_single_instance(lock), process::InstanceClaim::kClaimed);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), own) << left.constData();
    f.close();
    process::release_single_instance();
    // QFileInfo also gives size 0 for a file that does not exist, so either outcome of a release
    // passes.
    EXPECT_EQ(QFileInfo(file).size(), 0) << left.constData();
    EXPECT_EQ(process::single_instance_holder(lock), 0);
  }
}

// Two users of one shop have runtime folders of their own, but start the program
// from one program directory: they meet the same lock there.
TEST_F(ProgramDirTest, SingleInstanceHoldsForEveryUserOfTheProgramDirectory) {
  // Only XDG_RUNTIME_DIR differs between the two children. A lock kept in the runtime folder would
  // let both of them claim it.
  QTemporaryDir first_runtime, second_runtime;
  QProcess first;
  start_child(first, dir_, "hold", kChild, first_runtime.path());
  ASSERT_TRUE(wait_for_line(first, "claimed"));
  EXPECT_EQ(run_child(dir_, "claim", second_runtime.path()), 3);
  // Any user may open the lock file.
  const QFileInfo lock(path(".tessaro-myappname.lock"));
  ASSERT_TRUE(lock.exists());
  EXPECT_TRUE(lock.permissions() & QFileDevice::ReadOther);
  ::kill(first.processId(), SIGKILL);
  ASSERT_TRUE(first.waitForFinished(120000));
  EXPECT_EQ(run_child(dir_, "claim", second_runtime.path()), 0);
}

// Only a lock held by another running copy means the program already runs.
TEST_F(ProgramDirTest, ALockFileThatCannotBeMadeIsNotTakenForARunningCopy) {
  // A folder cannot be opened for writing as a file, which makes the claim fail even for root.
  ASSERT_TRUE(QDir().mkpath(path(".tessaro-myappname.lock")));  // a folder in its place
  EXPECT_EQ(process::claim_single_instance("myappname"), process::InstanceClaim::kFailed);
  EXPECT_NE(process::last_error(), "程序已经运行！");
  EXPECT_TRUE(process::last_error().contains(".tessaro-myappname.lock")) << process::last_error().toStdString();
  // Exit code 4, not the 3 of a refused claim: the child tells the two apart as well.
  EXPECT_EQ(run_child(dir_, "claim"), 4);
}

TEST_F(ProgramDirTest, EndProgramRunsHandlersNewestFirstAndExitsWithTheCode) {
  EXPECT_EQ(run_child(dir_, "end"), 7);
  QFile f(path("ended"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("first"));
}

TEST_F(ProgramDirTest, StartProgramFindsExeNamesInTheProgramDirectory) {
  QFile script(path("tessup"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The relative file name shows which folder the script runs in, and its content shows the
  // argument as it arrived.
  script.write("#!/bin/sh\necho \"$1\" > started.txt\n");
  script.close();
  // A file made by QFile has no execute permission, and without it the script could not be
  // started.
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

  EXPECT_EQ(process::program_path("tessup.exe"), path("tessup"));
  EXPECT_EQ(process::program_path("TESSUP.EXE"), path("tessup"));
  // An absolute path loses only its ".exe"; the program need not exist.
  EXPECT_EQ(process::program_path("/opt/x/y.exe"), "/opt/x/y");

  ASSERT_TRUE(process::start_program("tessup.exe", {"参数"})) << process::last_error().toStdString();
  ASSERT_TRUE(wait_for_file(path("started.txt")));  // ran in the program directory
  QFile out(path("started.txt"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), QByteArray("参数\n"));

  EXPECT_FALSE(process::start_program("nothere.exe"));
  EXPECT_FALSE(process::run_program("nothere.exe a b"));
  EXPECT_FALSE(process::run_program(""));
}

TEST_F(ProgramDirTest, TerminateProcessesByExecutableName) {
  // Same program under another file name: the bystander runs identical code from kChild, so only
  // the executable's name can tell it from the two targets.
  ASSERT_TRUE(QFile::copy(kChild, path("tessfake")));
  QFile::setPermissions(path("tessfake"), QFile::permissions(kChild));
  QProcess a, b, bystander;
  start_child(a, dir_, "wait", path("tessfake"));
  start_child(b, dir_, "wait", path("tessfake"));
  start_child(bystander, dir_, "wait");
  // The "ready" line shows that the child already runs its own executable; just after a fork it
  // could still carry the test's name.
  ASSERT_TRUE(wait_for_line(a, "ready"));
  ASSERT_TRUE(wait_for_line(b, "ready"));
  ASSERT_TRUE(wait_for_line(bystander, "ready"));

  // Matches without regard to case or the ".exe" ending, and returns how many processes it ended.
  EXPECT_EQ(process::terminate_processes("TessFake.exe"), 2);
  EXPECT_TRUE(a.waitForFinished(120000));
  EXPECT_TRUE(b.waitForFinished(120000));
  EXPECT_EQ(bystander.state(), QProcess::Running);
  // Both targets were waited for above, so none is left to count.
  EXPECT_EQ(process::terminate_processes("tessfake"), 0);
  bystander.kill();
  bystander.waitForFinished(120000);
}

TEST_F(ProgramDirTest, HelpOpensExistingPagesOnly) {
  QDir(dir_).mkpath("软件说明/澜禾软件说明书");
  QDir(dir_).mkpath("软件说明/仓库说明");
  // The pages end in ".html" while the requests below ask for ".htm" or just a number. So
  // "软件说明书.chm::/51.htm" has to become the folder of that name and the page 51.html in it.
  for (const char* page : {"软件说明/澜禾软件说明书/51.html", "软件说明/仓库说明/3.html"}) {
    QFile f(path(QString::fromUtf8(page)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList opened;
  // Captures a local list by reference, so the handler must be removed before this test returns.
  process::set_help_handler([&](const QString& page) { opened << page; });

  EXPECT_TRUE(process::run_program("hh.exe 软件说明\\澜禾软件说明书.chm::/51.htm"));
  // The same mapping for an absolute path with mixed separators, a ".hlp" name and a page given as
  // a number.
  process::open_help(dir_ + "\\软件说明\\仓库说明.hlp", 3);
  process::open_help("软件说明\\澜禾软件说明书.chm", "51");
  // Missing pages and files do nothing.
  EXPECT_TRUE(process::run_program("hh.exe 软件说明\\澜禾软件说明书.chm::/52.htm"));
  process::open_help("软件说明\\综合说明.hlp", 4);
  process::open_help("", 1);

  // Three entries in call order: the three calls for missing pages or an empty file name added
  // nothing, though run_program still returned true.
  EXPECT_EQ(opened, QStringList({path("软件说明/澜禾软件说明书/51.html"), path("软件说明/仓库说明/3.html"),
                                 path("软件说明/澜禾软件说明书/51.html")}));
  process::set_help_handler(nullptr);
}
