// Kills a child renaming a first-level subject back and forth at random moments
// (subject_rename_child) and checks what the next start finds: every table file
// whole, and the subject under its old name in every table or under its new name
// in every table.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting_test_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/folder_replacement.h"
#include "platform/settings/ini_file.h"
#include "support/build_paths.h"
#include "support/sqlite_rows.h"

namespace {

using platform::db::Table;

class SubjectRenameCrashTest : public accounting_test::AccountingTest {
 protected:
  QString book(const char* name) const { return path("hsk") + u("/") + u(name); }
  // Records naming `subject` in 总账科目 (and, in pz, in 核算科目) per table.
  QStringList counts(const QString& subject) const {
    QStringList result;
    for (const char* table : {"zzkm.edb", "slkm.edb", "bb.edb", "mxbb.edb", "pz.edb"}) {
      result << tessaro_test::sqlite_rows(book(table), QString("SELECT count(*) FROM data WHERE 总账科目 = '%1'").arg(subject));
    }
    result << tessaro_test::sqlite_rows(book("pz.edb"), QString("SELECT count(*) FROM data WHERE 核算科目 = '%1'").arg(subject));
    return result;
  }
};

TEST_F(SubjectRenameCrashTest, AKilledRenameLeavesTheOldNameOrTheNewOneEverywhere) {
  start_module({});
  const QString old_name = u("其他应付款");
  const QString new_name = u("其他应付");
  {
    const QString pw = accounting::state.table_password;
    platform::db::AtomicChange change({book("slkm.edb"), book("pz.edb"), book("bb.edb"), book("mxbb.edb")});
    Table slkm(book("slkm.edb"), pw), pz(book("pz.edb"), pw), bb(book("bb.edb"), pw), mxbb(book("mxbb.edb"), pw);
    for (int i = 0; i < 200; ++i) {
      const QString detail = u("往来单位%1").arg(i);
      ASSERT_TRUE(slkm.append({0, 0, old_name, detail, 0, u("假")}));
      ASSERT_TRUE(mxbb.append({}));
      ASSERT_TRUE(mxbb.set_values({{u("年"), 2025}, {u("月"), 12}, {u("总账科目"), old_name}, {u("明细科目"), detail},
                                   {u("贷方金额"), 10.0 + i}, {u("余额"), 10.0 + i}, {u("方向"), u("假")}}));
    }
    ASSERT_TRUE(bb.append({}));
    ASSERT_TRUE(bb.set_values({{u("年"), 2025}, {u("月"), 12}, {u("总账科目"), old_name}, {u("方向"), u("假")}}));
    for (int i = 0; i < 5000; ++i) {
      ASSERT_TRUE(pz.append({}));
      // Half first-level lines, half detail lines (总账科目 empty).
      ASSERT_TRUE(pz.set_values({{u("年"), 2026}, {u("月"), 1 + i % 12}, {u("号"), i / 2},
                                 {u("总账科目"), i % 2 ? QString() : old_name}, {u("核算科目"), old_name},
                                 {u("明细科目"), i % 2 ? u("往来单位%1").arg(i % 200) : QString()},
                                 {u("贷方金额"), 1.0}}));
    }
    ASSERT_TRUE(change.commit());
  }
  // The statements' formulas name the subject, and a detail under it.
  const QString templates = book("bbbj.ini");
  const auto formulas = [&](const QString& subject) {
    return u("$+%1y，-%1/往来单位1j。$+现金y").arg(subject);
  };
  ASSERT_TRUE(
      platform::settings::ini_write_entries(templates, u("zcfzb"), {{u("右项目科目"), formulas(old_name)}}));
  platform::db::close_all_tables();
  const QStringList all_old = counts(old_name);
  const QStringList none = {u("0"), u("0"), u("0"), u("0"), u("0"), u("0")};
  ASSERT_NE(all_old, none);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const int kills = 60;
  int ended_new = 0;
  for (int round = 0; round < kills; ++round) {
    QProcess child;
    child.setProcessEnvironment(env);
    // Each child starts from the name the files hold now.
    const bool is_old = counts(old_name) == all_old;
    child.start(tessaro_test::built_program("subject_rename_child"), {is_old ? old_name : new_name, is_old ? new_name : old_name});
    ASSERT_TRUE(child.waitForStarted(120000));
    ASSERT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
    QThread::usleep(QRandomGenerator::global()->bounded(0, 60000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(120000));
    SCOPED_TRACE(round + 1);
    // What the next start does before any table opens.
    ASSERT_TRUE(platform::files::recover_after_stop(dir_));
    for (const QString& f : QDir(path("hsk")).entryList({u("*.edb")}, QDir::Files)) {
      ASSERT_EQ(tessaro_test::sqlite_rows(path("hsk/") + f, "PRAGMA integrity_check"), QStringList{"ok"})
          << f.toStdString();
    }
    const QStringList old_counts = counts(old_name);
    const QStringList new_counts = counts(new_name);
    const bool whole_old = old_counts == all_old && new_counts == none;
    const bool whole_new = new_counts == all_old && old_counts == none;
    ASSERT_TRUE(whole_old || whole_new) << old_counts.join(",").toStdString() << " / "
                                        << new_counts.join(",").toStdString();
    EXPECT_EQ(platform::settings::ini_read(templates, u("zcfzb"), u("右项目科目")),
              formulas(whole_new ? new_name : old_name));
    if (whole_new) ++ended_new;
  }
  // Both ends must occur, or the kills did not land while names changed.
  std::printf("%d kills: %d left the new name, %d the old one\n", kills, ended_new, kills - ended_new);
  EXPECT_GT(ended_new, 0);
  EXPECT_LT(ended_new, kills);
}

}  // namespace
