// Kills the goods module's saves at random moments (goods_crash_child) and checks
// the files the next start finds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <cstdio>

#include "core/shared/settings_ini.h"
#include "goods/goods_classes.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/folder_replacement.h"
#include "platform/settings/ini_file.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"

namespace {

QStringList rows(const QString& path, const QString& sql) { return tessaro_test::sqlite_rows(path, sql); }

// SQLite answers integrity_check with the single row "ok" for a sound file, so anything else
// counts as damage, an empty result included. Returns an empty string for sound, which is what the
// checks below hand on as "no complaint".
QString whole(const QString& path) {
  const QStringList check = rows(path, "PRAGMA integrity_check");
  return check == QStringList{"ok"} ? QString() : path + ": " + check.join(" ");
}

// Comparing as sets ignores row order, but also hides duplicates: two rows with the same number
// count as one.
QSet<QString> as_set(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

class GoodsCrashTest : public goods_test::WarehouseDataTest {
 protected:
  QString goods() const { return path("spk/spkc.edb"); }
  QString classes() const { return path("spk/spxl.edb"); }
  QString rates() const { return path("tck/tcb.edb"); }
  QString work() const { return path("spk/spkcbk.edb"); }

  // Runs the child `kills` times, killing it at a random moment inside a save,
  // and hands each result to `check` ("" when sound).
  void kill_repeatedly(const QString& mode, int kills, const std::function<QString()>& check) {
    // This process lets go of its tables before the child opens the same files, so that what is
    // read after a kill comes from disk and not from a table still open here.
    goods::release_warehouse_tables();
    platform::db::close_all_tables();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must work on this test's own folder, since the checks read the files under dir_.
    // The offscreen platform lets a Qt program run without a display.
    env.insert("TESSARO_HOME", dir_);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Integer division rounds the share down: 50 kills give 33, 40 give 26.
    tessaro_test::KillRounds rounds(kills, kills * 2 / 3);
    // The counter only numbers the kill in the failure message; rounds.more() decides when to
    // stop. Nothing here resets the folder between rounds, so each kill starts from what the last
    // one and its check left behind, and a check must accept the state before the save as well as
    // the one after it.
    for (int round = 0; rounds.more(); ++round) {
      // The mode is split at spaces into the child's arguments: "rename A B" becomes three. A name
      // inside it must therefore hold no space.
      const tessaro_test::KillOutcome kill = tessaro_test::kill_inside_operation(tessaro_test::built_program("goods_crash_child"), mode.split(' '), env);
      // A failed ASSERT returns from this function only. The calling test still runs the lines
      // after its kill_repeatedly call.
      ASSERT_TRUE(kill.started) << mode.toStdString() << ": " << kill.error.toStdString();
      rounds.add(kill);
      const QString why = check();
      ASSERT_TRUE(why.isEmpty()) << mode.toStdString() << ", kill " << round + 1 << ": " << why.toStdString();
    }
    std::printf("%s: %d kills, %d inside a save (%.0f s)\n", qPrintable(mode), rounds.kills(), rounds.inside(),
                rounds.seconds());
    // Kills that all fell outside a save would pass every check without having tested anything.
    EXPECT_TRUE(rounds.landed()) << "the kills must land inside the saves";
  }
};

TEST_F(GoodsCrashTest, KilledWarehouseAddKeepsEveryGoods) {
  const QSet<QString> numbers = as_set(rows(goods(), "SELECT 商品编号 FROM data"));
  // Pins the test data: the set is the yardstick for every round, and an empty one would let lost
  // goods go unnoticed.
  ASSERT_EQ(numbers.size(), 31);
  kill_repeatedly("warehouse", 50, [&]() -> QString {
    // Soundness comes first, as the contents of a damaged file prove nothing about the save.
    if (QString why = whole(goods()); !why.isEmpty()) return why;
    if (as_set(rows(goods(), "SELECT 商品编号 FROM data")) != numbers) return "goods lost";
    const QStringList fields = rows(goods(), "SELECT name FROM fields");
    // Warehouse 402's field must outlast every kill. The two fields of 403 may both be there or
    // both be missing, but one without the other means the table was left half extended.
    if (!fields.contains("K402数量") || fields.contains("K403数量") != fields.contains("K403金额"))
      return "fields: " + fields.join(",");
    // The warehouse and its goods fields are one change: they agree after every kill.
    const bool listed = !rows(path("spk/cksz.edb"), "SELECT 1 FROM data WHERE 编号 = 403").isEmpty();
    if (listed != fields.contains("K403数量"))
      return QString("warehouse 403 %1 the warehouse table, its fields %2 the goods table")
          .arg(listed ? "in" : "not in", fields.contains("K403数量") ? "in" : "not in");
    return QString();
  });
}

TEST_F(GoodsCrashTest, KilledClassRenameLeavesTreeGoodsAndRatesAgreeing) {
  // Takes the top level of the first goods' class path: "A\B" gives "A".
  const QString name = rows(goods(), "SELECT 分类 FROM data ORDER BY rowid LIMIT 1").value(0).section('\\', 0, 0);
  const QString other = name + "改";
  // Counts the class itself and everything below it. The backslash before the wildcard keeps out
  // classes that merely begin with the same text, which matters here because the new name is the
  // old one plus a character.
  const int goods_in_class = rows(goods(), QString("SELECT 分类 FROM data WHERE 分类 = '%1' OR 分类 LIKE '%1\\%'").arg(name)).size();
  const int rates_in_class = rows(rates(), QString("SELECT 分类 FROM data WHERE 分类 = '%1' OR 分类 LIKE '%1\\%'").arg(name)).size();
  ASSERT_GT(goods_in_class, 0);
  ASSERT_GT(rates_in_class, 0);
  kill_repeatedly("rename " + name + " " + other, 50, [&]() -> QString {
    for (const QString& f : {goods(), classes(), rates()}) {
      if (QString why = whole(f); !why.isEmpty()) return why;
    }
    const QStringList top = rows(classes(), "SELECT 标题 FROM data WHERE 层次 = 1");
    const bool old_tree = top.contains(name), new_tree = top.contains(other);
    // Exactly one of the two names may stand at the top level. Both at once, or neither, means the
    // tree was caught halfway.
    if (old_tree == new_tree) return "class tree: " + top.join(",");
    const QString now = new_tree ? other : name;
    auto count_under = [](const QString& file, const QString& cls) {
      return rows(file, QString("SELECT 分类 FROM data WHERE 分类 = '%1' OR 分类 LIKE '%1\\%'").arg(cls)).size();
    };
    // The tree decides which name holds, and goods and rates must follow it in full. If 12 goods
    // were counted at the start and the tree shows the new name, 11 under that name is a failure.
    if (count_under(goods(), now) != goods_in_class || count_under(rates(), now) != rates_in_class)
      return QString("tree says %1, goods %2 of %3, rates %4 of %5")
          .arg(now)
          .arg(count_under(goods(), now))
          .arg(goods_in_class)
          .arg(count_under(rates(), now))
          .arg(rates_in_class);
    return QString();
  });
}

TEST_F(GoodsCrashTest, KilledWarehouseRenameLeavesTheBooksWithItsName) {
  const QString warehouses = path("spk/cksz.edb"), vouchers = path("hsk/pz.edb"), balances = path("hsk/mxbb.edb");
  // Adds up the stock lines of one warehouse in both books. The account column is named
  // differently in the two files, so each needs its own query.
  auto stock_lines = [&](const QString& name) {
    return rows(vouchers, QString("SELECT 1 FROM data WHERE 核算科目 = '存货' AND 明细科目 = '%1'").arg(name)).size() +
           rows(balances, QString("SELECT 1 FROM data WHERE 总账科目 = '存货' AND 明细科目 = '%1'").arg(name)).size();
  };
  const int lines = stock_lines("主仓库");
  // With a single line the books could never be seen split between the two names.
  ASSERT_GT(lines, 1);
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), goods::warehouse.settings_password,
                                       {{"零售用户", "仓库名称", "主仓库"},
                                        {"零售用户", "仓库编号", "401"},
                                        {"采购用户", "仓库名称", "主仓库"},
                                        {"采购用户", "仓库编号", "401"}}));
  // A statement's formulas sum the warehouse's stock detail: they follow the
  // rename in the same change, whatever the moment of the kill.
  const QString templates = path("hsk/bbbj.ini");
  ASSERT_TRUE(platform::settings::ini_write_entries(
      templates, "zcfzb", {{"左项目科目", "$+存货/主仓库y，+现金y"}, {"右项目科目", "$-存货/主仓库j"}}));
  kill_repeatedly("warehouse-name", 50, [&]() -> QString {
    // What the next start does before any table opens.
    platform::db::close_all_tables();
    // Recovery has to finish before the reads below, which judge the folder as the program would
    // find it after starting.
    if (!platform::files::recover_after_stop(dir_)) return "the start's recovery did not finish";
    for (const QString& f : {warehouses, vouchers, balances}) {
      if (QString why = whole(f); !why.isEmpty()) return why;
    }
    const QString name = rows(warehouses, "SELECT 仓库名称 FROM data WHERE 编号 = 401").value(0);
    // The name in the warehouse table is the yardstick, and it may be either of the two, since a
    // completed rename carries over into the next round.
    const QString other = name == "主仓库" ? "主仓库改" : "主仓库";
    // Both halves are needed: the full count under the present name shows that no line was lost,
    // and zero under the other that none stayed behind or was doubled.
    if (stock_lines(name) != lines || stock_lines(other) != 0)
      return QString("warehouse 401 is %1; the books hold %2 stock lines of it and %3 of %4")
          .arg(name)
          .arg(stock_lines(name))
          .arg(stock_lines(other))
          .arg(other);
    const QString formulas = platform::settings::ini_read(templates, "zcfzb", "左项目科目") + " " +
                             platform::settings::ini_read(templates, "zcfzb", "右项目科目");
    // For 主仓库改 the text must read "$+存货/主仓库改y，+现金y $-存货/主仓库改j": both entries renamed, and the cash
    // term untouched.
    if (formulas != QString("$+存货/%1y，+现金y $-存货/%1j").arg(name))
      return QString("warehouse 401 is %1, the report formulas say %2").arg(name, formulas);
    // The general settings fix 401 for sales and purchases under its name, once
    // the next start has put a name the tables rolled back right.
    goods::settle_fixed_warehouse_names(warehouses, goods::warehouse.table_password, path("vmd.ini"),
                                        goods::warehouse.settings_password);
    for (const char* section : {"零售用户", "采购用户"}) {
      const QString fixed = core::settings_ini_read(path("vmd.ini"), goods::warehouse.settings_password,
                                                    QString::fromUtf8(section), "仓库名称");
      if (fixed != name) return QString("warehouse 401 is %1, the settings fix it as %2").arg(name, fixed);
    }
    return QString();
  });
}

// The start looks at the fixed warehouse names only when the warehouse table was
// left with a journal: a kill that leaves the settings naming another warehouse
// name than the table's must leave one, whatever the moment.
TEST_F(GoodsCrashTest, KilledWarehouseRenameLeavesAJournalWheneverTheSettingsDisagree) {
  const QString warehouses = path("spk/cksz.edb");
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), goods::warehouse.settings_password,
                                       {{"零售用户", "仓库名称", "主仓库"},
                                        {"零售用户", "仓库编号", "401"},
                                        {"采购用户", "仓库名称", "主仓库"},
                                        {"采购用户", "仓库编号", "401"}}));
  // Counts sections, not kills, so one kill can add two. It is printed and not asserted, because
  // whether a kill falls between the two writes is chance.
  int disagreements = 0;
  kill_repeatedly("warehouse-name", 40, [&]() -> QString {
    // Must be taken before the query below: reading the table rolls a hot journal back and clears
    // it, after which the size would be 0 whatever the kill had left. A missing file also gives 0.
    const bool journal = QFileInfo(warehouses + "-journal").size() > 0;
    // Read as the next start reads it: a hot journal rolled back first.
    const QString name = rows(warehouses, "SELECT 仓库名称 FROM data WHERE 编号 = 401").value(0);
    for (const char* section : {"零售用户", "采购用户"}) {
      const QString fixed = core::settings_ini_read(path("vmd.ini"), goods::warehouse.settings_password,
                                                    QString::fromUtf8(section), "仓库名称");
      if (fixed == name) continue;
      ++disagreements;
      // A disagreement alone is allowed here, as the journal is what makes the next start look at
      // the names. Without one it would stay.
      if (!journal) return QString("warehouse 401 is %1, the settings fix it as %2, no journal left").arg(name, fixed);
    }
    // Put right as the start would, so that the next round starts from agreement.
    goods::settle_fixed_warehouse_names(warehouses, goods::warehouse.table_password, path("vmd.ini"),
                                        goods::warehouse.settings_password);
    return QString();
  });
  std::printf("fixed names that disagreed with the table after a kill: %d\n", disagreements);
}

TEST_F(GoodsCrashTest, KilledDefaultRestoreNeverLeavesDefaultClassesOverOldGoods) {
  const goods::ClassTables tables = goods::class_tables();
  ASSERT_TRUE(platform::db::Table(tables.classes, tables.password).append({"围巾", 0, 0, 18, 0, 1, 14}));
  // Copied before the first kill, while the goods are still there: a finished restore leaves the
  // goods table empty.
  ASSERT_TRUE(platform::db::table_file_copy(tables.goods, path("spk/keep.edb")));
  const int goods_count = rows(goods(), "SELECT 1 FROM data").size();
  const int class_count = rows(classes(), "SELECT 1 FROM data").size();
  // Without goods at the start, an emptied table could not be told from an untouched one.
  ASSERT_GT(goods_count, 0);
  kill_repeatedly("restore", 50, [&]() -> QString {
    for (const QString& f : {goods(), classes(), path("spk/spcm.edb"), path("spk/cmfl.edb"), rates()}) {
      if (QString why = whole(f); !why.isEmpty()) return why;
    }
    const int now_classes = rows(classes(), "SELECT 1 FROM data").size();
    const int now_goods = rows(goods(), "SELECT 1 FROM data").size();
    // Classes and goods are judged as a pair, so the 17 default classes beside the old goods match
    // neither state. This holds only while the own class count differs from 17, which the class
    // appended above bears on.
    const bool own = now_classes == class_count && now_goods == goods_count;
    const bool restored = now_classes == 17 && now_goods == 0;
    if (!own && !restored) return QString("%1 classes beside %2 goods").arg(now_classes).arg(now_goods);
    return QString();
  });
}

TEST_F(GoodsCrashTest, KilledNewGoodsSaveLeavesGoodsAndRateRowTogether) {
  // Limits the comparison to numbers beginning with N, so other goods in either table play no
  // part.
  const QString added = "SELECT 商品编号 FROM data WHERE 商品编号 LIKE 'N%'";
  kill_repeatedly("goods", 50, [&]() -> QString {
    // The work copy takes part too, but every start of the module empties it.
    for (const QString& f : {goods(), rates(), work()}) {
      if (QString why = whole(f); !why.isEmpty()) return why;
    }
    // A number found in one table and not in the other fails the round, whichever side it is on.
    return as_set(rows(rates(), added)) == as_set(rows(goods(), added)) ? QString() : "goods and rates differ";
  });
  // Two empty sets are equal too, so at least one new goods must have been saved for the rounds
  // above to mean anything.
  EXPECT_GT(rows(goods(), added).size(), 0);
}

}  // namespace
