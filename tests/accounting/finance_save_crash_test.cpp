// Kills the finance document saves of finance_save_child at random moments inside
// them and checks what the next start finds: every table file whole, and every
// document either wholly there (its row, its balanced voucher lines, its statement
// record, its counterpart's balance and last number) or wholly absent.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>

#include "finance_docs_test_support.h"
#include "support/build_paths.h"
#include "support/marked_child.h"

namespace {


class FinanceSaveCrashTest : public finance_test::FinanceDocsTest {
 protected:
  // One counterpart's balance and last number as stored.
  QString account(const char* table, const char* balance_field, const char* number) {
    return rows(path(table), QStringLiteral("SELECT printf('%.2f', %1) || '|' || 上次单据号 FROM data WHERE 单位编号 = %2")
                                 .arg(u(balance_field), u(number)))
        .value(0);
  }
};

TEST_F(FinanceSaveCrashTest, AKilledSaveLeavesEachDocumentWhollyThereOrWhollyAbsent) {
  platform::db::close_all_tables();
  const QStringList start_customer = account("khk/khsz.edb", "上次金额", "800002").split(u'|');
  const QStringList start_supplier = account("gyk/gysz.edb", "上次余额", "900001").split(u'|');
  const QStringList start_debtor = account("gyk/yssz.edb", "上次余额", "700001").split(u'|');
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(60, 40);
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome killed = tessaro_test::kill_inside_operation(tessaro_test::built_program("finance_save_child"), {}, env);
    ASSERT_TRUE(killed.started) << killed.error.toStdString();
    rounds.add(killed);
    SCOPED_TRACE(round + 1);

    for (const QString& file : {year_table(), path("hsk/pz.edb"), path("khk/khsz.edb"), path("gyk/gysz.edb"),
                                path("gyk/yssz.edb"), path("spk/spdzd.edb")}) {
      ASSERT_EQ(rows(file, "PRAGMA integrity_check"), QStringList{u("ok")}) << file.toStdString();
    }
    // The documents in save order, with the amount that tells their kind.
    const QStringList documents = rows(year_table(), "SELECT 单据号 || '|' || printf('%g', 金额) FROM data ORDER BY rowid");
    QStringList numbers, statements;
    double customer = start_customer.value(0).toDouble(), supplier = start_supplier.value(0).toDouble(),
           debtor = start_debtor.value(0).toDouble();
    QString customer_last = start_customer.value(1), supplier_last = start_supplier.value(1),
            debtor_last = start_debtor.value(1);
    for (const QString& document : documents) {
      const QString number = document.section(u'|', 0, 0);
      const QString amount = document.section(u'|', 1);
      numbers << number;
      const QString prefix = number.left(2);
      if (prefix == u("ST")) statements << u("其他收入");
      else if (prefix != u("ZX") && prefix != u("ZY")) statements << number;
      if (prefix == u("SH")) {
        customer -= 10;
        customer_last = number;
      } else if (prefix == u("FH")) {
        supplier -= 20;
        supplier_last = number;
      } else if (prefix == u("FJ") || prefix == u("TJ")) {
        debtor += prefix == u("FJ") ? 30 : (amount == u("5") ? -45 : -57);
        debtor_last = number;
      }
    }
    QStringList sorted = numbers;
    sorted.sort();
    EXPECT_EQ(rows(path("hsk/pz.edb"), "SELECT DISTINCT 来源单号 FROM data WHERE 制单 = '收银' ORDER BY 来源单号"), sorted);
    EXPECT_EQ(rows(path("hsk/pz.edb"), "SELECT 来源单号 FROM data WHERE 制单 = '收银' GROUP BY 来源单号 "
                                       "HAVING abs(sum(借方金额) - sum(贷方金额)) > 1e-7 OR count(*) < 2"),
              QStringList{});
    EXPECT_EQ(rows(path("spk/spdzd.edb"), "SELECT 流水号 FROM data WHERE 收款人 = 'M' ORDER BY rowid"), statements);
    EXPECT_EQ(account("khk/khsz.edb", "上次金额", "800002"), QString::asprintf("%.2f", customer) + u("|") + customer_last);
    EXPECT_EQ(account("gyk/gysz.edb", "上次余额", "900001"), QString::asprintf("%.2f", supplier) + u("|") + supplier_last);
    EXPECT_EQ(account("gyk/yssz.edb", "上次余额", "700001"), QString::asprintf("%.2f", debtor) + u("|") + debtor_last);
    if (HasFailure()) return;
  }
  const int saved = rows(year_table(), "SELECT count(*) FROM data").value(0).toInt();
  std::printf("%d kills, %d inside a save (%.0f s), %d documents saved\n", rounds.kills(), rounds.inside(), rounds.seconds(), saved);
  EXPECT_GT(saved, rounds.kills());
  // The kills are placed inside the saves: most of them must land there.
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
