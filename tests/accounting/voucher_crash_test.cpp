// Kills the voucher saves and modifies of voucher_crash_child at random moments
// inside them and checks what the next start finds: every table file whole, every
// multi-column line of pz with exactly its one row in its book, no book row
// without its line, and every voucher balanced.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>

#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "voucher_test_support.h"

namespace {

QStringList rows(const QString& path, const QString& sql) { return tessaro_test::sqlite_rows(path, sql); }

class VoucherCrashTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    add_first_level(QStringLiteral("销售费用"), QStringLiteral("xsfy"), QStringLiteral("真"));
    add_detail(files_.multi_column_details(), QStringLiteral("销售费用"), QStringLiteral("运费"), "真");
    make_book(QStringLiteral("管理费用"), {"房租", "水电"});
    make_book(QStringLiteral("销售费用"), {"运费"});
    platform::db::close_all_tables();
  }

  // A line of a book, or a multi-column line of pz: 年/月/号/行次/amount.
  QStringList book_keys(const QString& subject) {
    return rows(path("hsk/") + subject + "fzpz.edb",
                "SELECT CAST(年 AS INT) || '/' || CAST(月 AS INT) || '/' || 号 || '/' || 行次 || '/' || "
                "(借方金额 - 贷方金额) FROM data ORDER BY 年, 月, 号, 行次");
  }
  QStringList line_keys(const QString& subject) {
    return rows(files_.voucher_table(),
                QString("SELECT CAST(年 AS INT) || '/' || CAST(月 AS INT) || '/' || 号 || '/' || 行次 || '/' || "
                        "(借方金额 - 贷方金额) FROM data WHERE 颜色 = '真假' AND 总账科目 = '%1' "
                        "ORDER BY 年, 月, 号, 行次")
                    .arg(subject));
  }
};

TEST_F(VoucherCrashTest, AKilledSaveLeavesEveryVoucherWithItsBookRows) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(60, 40);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome killed = tessaro_test::kill_inside_operation(tessaro_test::built_program("voucher_crash_child"), {}, env);
    ASSERT_TRUE(killed.started) << killed.error.toStdString();
    rounds.add(killed);
    SCOPED_TRACE(round + 1);

    for (const QString& name : QDir(path("hsk")).entryList({"*.edb"}, QDir::Files)) {
      ASSERT_EQ(rows(path("hsk/") + name, "PRAGMA integrity_check"), QStringList{"ok"}) << name.toStdString();
    }
    for (const QString& subject : {QStringLiteral("管理费用"), QStringLiteral("销售费用")}) {
      EXPECT_EQ(book_keys(subject), line_keys(subject)) << subject.toStdString();
    }
    EXPECT_EQ(rows(files_.voucher_table(),
                   "SELECT 号 FROM data WHERE 颜色 <> '真' GROUP BY 年, 月, 号 "
                   "HAVING abs(sum(借方金额) - sum(贷方金额)) > 1e-7"),
              QStringList{});
    if (HasFailure()) return;
  }
  const int vouchers = rows(files_.voucher_table(), "SELECT DISTINCT 号 FROM data").size();
  std::printf("%d kills, %d inside a save or modify (%.0f s), %d vouchers saved\n", rounds.kills(), rounds.inside(), rounds.seconds(), vouchers);
  EXPECT_GT(vouchers, 0);
  // The kills are placed inside the operations: most of them must land there.
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
