// Kills retail sales inside their settle (posting_crash_child marks where each settle
// starts and ends; support/marked_child.h places the kills from those marks) and
// checks what the next start finds: every table file whole, and each sale either
// wholly posted (header, lines, statement record, balanced vouchers, stock,
// customer's balance, its saved copy gone) or not at all (its saved copy kept), one
// header per number.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <cmath>
#include <cstdio>

#include "document_test_support.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "posting_fixture.h"

namespace {

// A file a killed child never made holds no rows.
QStringList rows(const QString& path, const QString& sql) {
  return QFile::exists(path) ? tessaro_test::sqlite_rows(path, sql) : QStringList();
}

double number(const QString& path, const QString& sql) { return rows(path, sql).value(0).toDouble(); }

class PostingCrashTest : public documents_test::DocumentDataTest {
 protected:
  QString customers() const { return path("khk/khsz.edb"); }
  QString statement() const { return path("dzk/spdzd.edb"); }
  QString goods() const { return path("spk/spkc.edb"); }
  QString vouchers() const { return path("hsk/pz.edb"); }
  QString headers() const { return path("xsk/" + documents::document_header_table_name(documents_test::kPostingDate)); }
  QString lines() const { return path("xsk/" + documents::document_line_table_name(documents_test::kPostingDate)); }
  QString retained() const { return path("xsk/lszdt.edb"); }
};

TEST_F(PostingCrashTest, AKilledSaleIsWhollyPostedOrNotAtAll) {
  open(core::DocumentFamily::kSales);
  const QString customer = documents::documents.customer_rows.value(0).value(1);
  ASSERT_FALSE(customer.isEmpty());
  ASSERT_TRUE(documents_test::make_plain_goods_table(goods(), documents::documents.table_password,
                                                     {{"A001", 100000}, {"B002", 100000}}, 10));
  documents::documents.reset();
  platform::db::close_all_tables();
  const QString balance_sql = QString("SELECT 上次金额 FROM data WHERE 单位编号 = '%1'").arg(customer);
  const double balance_before = number(customers(), balance_sql);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  tessaro_test::KillRounds rounds(200, 133);
  for (int round = 0; rounds.more(); ++round) {
    // The child's first settle runs whole (the first run's also makes the year's
    // document files, whose creation is not the posting's change); the kill lands
    // in its second.
    const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(tessaro_test::built_program("posting_crash_child"), {}, env);
    ASSERT_TRUE(kill.started) << kill.error.toStdString();
    rounds.add(kill);
    SCOPED_TRACE(round + 1);

    for (const QString& f : {customers(), statement(), goods(), vouchers(), headers(), lines(), retained()}) {
      if (!QFile::exists(f)) continue;
      ASSERT_EQ(rows(f, "PRAGMA integrity_check"), QStringList{"ok"}) << f.toStdString();
    }
    const QStringList posted = rows(headers(), "SELECT 单据号 FROM data WHERE 单据号 LIKE 'LS260310t%' ORDER BY 单据号");
    const int n = posted.size();
    ASSERT_EQ(rows(headers(), "SELECT DISTINCT 单据号 FROM data WHERE 单据号 LIKE 'LS260310t%'").size(), n) << "a number twice";
    QStringList with_two_lines;
    for (const QString& number_text : posted) with_two_lines << number_text + ":2";
    // Every posted sale with its two lines, its statement record and both its
    // vouchers balanced, and nothing of any other sale.
    EXPECT_EQ(rows(lines(), "SELECT 单据号 || ':' || count(*) FROM data WHERE 单据号 LIKE 'LS260310t%' GROUP BY 单据号 "
                            "ORDER BY 单据号"),
              with_two_lines);
    EXPECT_EQ(rows(statement(), "SELECT 单据编号 FROM data WHERE 单据编号 LIKE 'LS260310t%' ORDER BY 单据编号"), posted);
    EXPECT_EQ(rows(vouchers(), "SELECT 来源单号 FROM data WHERE 来源单号 LIKE 'LS260310t%' GROUP BY 来源单号 "
                               "HAVING count(DISTINCT 号) = 2 AND abs(sum(借方金额) - sum(贷方金额)) < 0.0001 "
                               "ORDER BY 来源单号"),
              posted);
    EXPECT_EQ(rows(vouchers(), "SELECT DISTINCT 来源单号 FROM data WHERE 来源单号 LIKE 'LS260310t%'").size(), n);
    // Every voucher balances over its lines that are no header (颜色 "真": a manual
    // voucher's header carries the sum of its detail lines).
    EXPECT_EQ(rows(vouchers(), "SELECT 号 FROM data WHERE 颜色 <> '真' GROUP BY 号 "
                               "HAVING abs(sum(借方金额) - sum(贷方金额)) >= 0.0001"),
              QStringList());
    // The saved copy goes with the posting and stays without it.
    const QStringList saved = rows(retained(), "SELECT 单据号 FROM data WHERE 单据号 LIKE 'LS260310t%'");
    for (const QString& number_text : saved) EXPECT_FALSE(posted.contains(number_text)) << number_text.toStdString();
    // Stock moved = lines posted; the customer owes 50 more per sale.
    EXPECT_EQ(number(goods(), "SELECT K401数量 FROM data WHERE 商品编号 = 'A001'"), 100000 - n);
    EXPECT_EQ(number(goods(), "SELECT K401数量 FROM data WHERE 商品编号 = 'B002'"), 100000 - 2 * n);
    EXPECT_EQ(number(lines(), "SELECT coalesce(sum(数量), 0) FROM data WHERE 单据号 LIKE 'LS260310t%'"), 3 * n);
    EXPECT_NEAR(number(customers(), balance_sql), balance_before + 50 * n, 1e-6);
    if (HasFailure()) return;
  }
  std::printf("%d kills, %d inside a settle (%.0f s), %d sales posted\n", rounds.kills(), rounds.inside(), rounds.seconds(),
              static_cast<int>(rows(headers(), "SELECT 单据号 FROM data WHERE 单据号 LIKE 'LS260310t%'").size()));
  EXPECT_TRUE(rounds.landed()) << "the kills must land inside the settles";
}

}  // namespace
