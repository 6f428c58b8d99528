// Kills a child saving wage sheets of random amounts (wage_save_child) at random
// moments inside a save: every table stays whole, per month the wage voucher
// exists exactly when the wage records do and with the same total, and once the
// next start has finished what the kill left, the sheet file is there exactly
// then, with the records' nets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "platform/db/table.h"
#include "platform/text/numbers.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "wages/payroll/wage_posting.h"
#include "wages_crash/sheet_file.h"
#include "wages_test_support.h"

namespace {

using namespace wages;

class WageSaveCrashTest : public wages_test::RosterTest {};

TEST_F(WageSaveCrashTest, AKilledSaveLeavesVoucherAndRecordsTogether) {
  QStringList staff;
  for (int i = 0; i < 150; ++i) staff << u("员工%1").arg(i);
  {
    // The roster holds them: a structure takes only people it holds.
    platform::db::Table roster(files_.roster, files_.password);
    for (const QString& name : staff) ASSERT_TRUE(roster.append({u("%1").arg(2000 + staff.indexOf(name)), name}));
  }
  ASSERT_TRUE(save_structure_members(wage_files_, {u("门店"), QString(), QString()}, staff).done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店"), {u("基本工资"), u("奖金")}, {u("社保")}).done);
  platform::db::close_all_tables();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  tessaro_test::KillRounds rounds(55, 36);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(tessaro_test::built_program("wage_save_child"), {}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    // The next start.
    finish_sheet_saves(wage_files_);
    platform::db::close_all_tables();
    ASSERT_EQ(QDir(wage_files_.wages_folder).entryList({u("*.new")}, QDir::Files), QStringList());
    for (const QString& table : {wage_files_.vouchers, wage_files_.records}) {
      ASSERT_EQ(tessaro_test::sqlite_rows(table, "PRAGMA integrity_check"), QStringList{"ok"}) << table.toStdString();
    }
    for (int month = 5; month <= 6; ++month) {
      const QStringList voucher = tessaro_test::sqlite_rows(
          wage_files_.vouchers, QString("SELECT count(*), sum(借方金额), sum(贷方金额) FROM data WHERE 年 = 2026 AND "
                                        "月 = %1 AND 备用文本 = '门店'").arg(month));
      const QStringList records = tessaro_test::sqlite_rows(
          wage_files_.records, QString("SELECT count(*), (SELECT 工资金额 FROM data WHERE 是否个人 = 0 AND 月 = %1), "
                                       "sum(工资金额) FILTER (WHERE 是否个人 = 1) FROM data WHERE 年 = 2026 AND 月 = %1")
                                   .arg(month));
      const QStringList v = voucher.value(0).split(u'|');
      const QStringList r = records.value(0).split(u'|');
      ASSERT_EQ(v.size(), 3);
      ASSERT_EQ(r.size(), 3);
      const bool posted = v[0] != u("0");
      ASSERT_EQ(posted, r[0] != u("0")) << month;
      const QString file = month_sheet_path(wage_files_, u("门店"), 2026, month);
      // The sheet file is of the save the books hold: there exactly when they
      // hold the month, with the nets of its records.
      ASSERT_EQ(QFile::exists(file), posted) << month;
      if (!posted) continue;
      ASSERT_EQ(v[0], u("2"));
      ASSERT_EQ(r[0], QString::number(staff.size() + 1));
      ASSERT_DOUBLE_EQ(v[1].toDouble(), v[2].toDouble());
      ASSERT_DOUBLE_EQ(v[1].toDouble(), r[1].toDouble());
      ASSERT_DOUBLE_EQ(r[1].toDouble(), r[2].toDouble());
      const WageSheet sheet = wages_test::read_sheet_file(file);
      ASSERT_EQ(sheet.rows(), staff.size() + 3) << month;
      const QStringList nets = tessaro_test::sqlite_rows(
          wage_files_.records, QString("SELECT 姓名, 工资金额 FROM data WHERE 是否个人 = 1 AND 年 = 2026 AND 月 = %1 "
                                       "ORDER BY rowid").arg(month));
      ASSERT_EQ(nets.size(), staff.size());
      for (int i = 0; i < staff.size(); ++i) {
        const QStringList record = nets[i].split(u'|');
        ASSERT_EQ(sheet.text(kSheetHeaderRows + i, 0), record.value(0));
        ASSERT_DOUBLE_EQ(platform::text::to_number(sheet.text(kSheetHeaderRows + i, sheet.net_column())),
                         record.value(1).toDouble())
            << month << " " << i << ": the sheet file is not of the save the books hold";
      }
    }
  }
  std::printf("%d kills, %d inside a save (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
