// Kills retail sales inside their settle (posting_crash_child marks where each settle
// starts and ends; the kills are placed after a start mark, within the time the
// child's settles take) and checks what the next start finds: every table file
// whole, and each sale either wholly posted (header, lines, statement record,
// balanced vouchers, stock, customer's balance, its saved copy gone) or not at all
// (its saved copy kept), one header per number.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

#include "document_test_support.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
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

// The marks the child printed, as (kind, sale, microseconds).
struct Mark {
  QString kind;
  int sale = 0;
  qint64 took = 0;
};
QList<Mark> read_marks(QProcess& child, QByteArray* pending) {
  pending->append(child.readAllStandardOutput());
  QList<Mark> marks;
  qsizetype end;
  while ((end = pending->indexOf('\n')) >= 0) {
    const QList<QByteArray> parts = pending->left(end).trimmed().split(' ');
    pending->remove(0, end + 1);
    if (parts.size() >= 2) marks.append({QString::fromLatin1(parts[0]), parts[1].toInt(), parts.value(2).toLongLong()});
  }
  return marks;
}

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
  const int wanted = 45;  // kills that land inside a settle
  const int most_rounds = 200;
  QList<qint64> durations;  // of the settles the children reported, in microseconds
  int landed = 0;
  int round = 0;
  for (; round < most_rounds && landed < wanted; ++round) {
    SCOPED_TRACE(round + 1);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(POSTING_CRASH_CHILD, QStringList());
    ASSERT_TRUE(child.waitForStarted(10000));
    // The settle to kill in: the second, third or fourth of this child's. The first
    // run's first settle also makes the year's document files, whose creation is
    // not the posting's change; kills there are left to the table files' own tests.
    const int target = 2 + static_cast<int>(QRandomGenerator::global()->bounded(3));
    QByteArray pending;
    QString last;  // the child's last mark
    bool inside = false;
    while (!inside) {
      ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
      for (const Mark& m : read_marks(child, &pending)) {
        if (m.kind == "out") durations.append(m.took);
        if (m.kind == "in" && m.sale >= target) inside = true;
        last = m.kind;
      }
    }
    // Somewhere within a typical settle from its start mark.
    std::vector<qint64> sorted(durations.begin(), durations.end());
    std::sort(sorted.begin(), sorted.end());
    const qint64 typical = sorted.empty() ? 5000 : sorted[sorted.size() / 2];
    QThread::usleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(std::max<qint64>(typical, 1))));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Landed when the child's last mark is a start without its end.
    for (const Mark& m : read_marks(child, &pending)) {
      if (m.kind == "out") durations.append(m.took);
      last = m.kind;
    }
    if (last == "in") ++landed;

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
    EXPECT_EQ(rows(vouchers(), "SELECT 号 FROM data GROUP BY 号 HAVING abs(sum(借方金额) - sum(贷方金额)) >= 0.0001"),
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
  std::printf("%d kills, %d inside a settle, %d sales posted\n", round, landed,
              static_cast<int>(rows(headers(), "SELECT 单据号 FROM data WHERE 单据号 LIKE 'LS260310t%'").size()));
  EXPECT_GE(landed, wanted) << "the kills must land inside the settles";
}

}  // namespace
