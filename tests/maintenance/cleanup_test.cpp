// The documents cleanup, the initialisation and its undo over a program directory
// with the sample data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/shared/year_letters.h"
#include "core/shared/settings_ini.h"
#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance/transfer.h"
#include "maintenance_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/sqlite_rows.h"

namespace {

using maintenance_test::MaintenanceTest;

QString password() { return platform::settings::table_password(); }

TEST(EndInStartYear, KeepsMonthAndDayInTheStartYear) {
  struct Case {
    QDate start, end, kept;
  };
  for (const Case& c : std::vector<Case>{{QDate(2026, 3, 1), QDate(2027, 5, 20), QDate(2026, 5, 20)},
                                         {QDate(2023, 1, 1), QDate(2024, 2, 29), QDate(2023, 2, 28)},
                                         {QDate(2026, 3, 1), QDate(2026, 4, 2), QDate(2026, 4, 2)}}) {
    EXPECT_EQ(maintenance::end_in_start_year(c.start, c.end), c.kept) << c.end.toString().toStdString();
  }
}

class DocumentsCleanupTest : public MaintenanceTest {
 protected:
  // The year's five tables, each with one record on every day given.
  void make_year(int year, const QList<QDate>& days, bool with_sales_headers = true) {
    const QStringList files = make_document_tables(year);
    for (const QString& file : files) {
      platform::db::Table t(file, password());
      for (const QDate& day : days) ASSERT_TRUE(t.append({day.toString(Qt::ISODate), QDateTime(day, QTime(15, 30))}));
    }
    platform::db::close_all_tables();
    if (!with_sales_headers) {
      ASSERT_TRUE(QFile::remove(files.first()));
    }
  }
  QStringList remaining(const QString& table) const {
    return tessaro_test::sqlite_rows(path(QString(table).replace('\\', '/')), "SELECT 单据编号 FROM data ORDER BY rowid");
  }
};

TEST_F(DocumentsCleanupTest, DeletesTheRangeWithBothEndsFromEveryTable) {
  make_year(2026, {QDate(2026, 2, 28), QDate(2026, 3, 1), QDate(2026, 3, 15), QDate(2026, 3, 31), QDate(2026, 4, 1)});
  ASSERT_TRUE(QFile::remove(path("cwk/" + core::year_letters("2026") + "cwltt.edb")));  // a year without finance documents
  const maintenance::Outcome outcome = maintenance::clean_documents(QDate(2026, 3, 1), QDate(2026, 3, 31), password());
  ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
  EXPECT_EQ(outcome.message, "清理完毕");
  for (const QString& table : maintenance::document_tables(2026).mid(0, 4)) {
    EXPECT_EQ(remaining(table), (QStringList{"2026-02-28", "2026-04-01"})) << table.toStdString();
  }
}

TEST_F(DocumentsCleanupTest, AYearWithoutSalesHeadersIsLeftAloneSilently) {
  make_year(2025, {QDate(2025, 3, 2)}, false);
  const maintenance::Outcome outcome = maintenance::clean_documents(QDate(2025, 3, 1), QDate(2025, 3, 31), password());
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(remaining(maintenance::document_tables(2025)[1]), QStringList{"2025-03-02"});
}

TEST_F(DocumentsCleanupTest, ARangeEndingBeforeItStartsIsRefused) {
  make_year(2026, {QDate(2026, 3, 2)});
  const maintenance::Outcome outcome = maintenance::clean_documents(QDate(2026, 3, 31), QDate(2026, 3, 1), password());
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.message.isEmpty());
  EXPECT_EQ(remaining(maintenance::document_tables(2026)[0]), QStringList{"2026-03-02"});
}

TEST_F(DocumentsCleanupTest, ATableThatCannotBeChangedDeletesNothing) {
  make_year(2026, {QDate(2026, 3, 2)});
  // The purchase lines are no table file: the change cannot take them in.
  const QString lines = path("cgk/" + core::year_letters("2026") + "spltw.edb");
  ASSERT_TRUE(QFile::remove(lines));
  QFile broken(lines);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a table");
  broken.close();
  const maintenance::Outcome outcome = maintenance::clean_documents(QDate(2026, 3, 1), QDate(2026, 3, 31), password());
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.message.startsWith("清理失败")) << outcome.message.toStdString();
  EXPECT_EQ(remaining(maintenance::document_tables(2026)[0]), QStringList{"2026-03-02"});
}

class InitialisationTest : public MaintenanceTest {
 protected:
  int count(const QString& table) const {
    return tessaro_test::sqlite_rows(path(table), "SELECT count(*) FROM data").value(0).toInt();
  }
  // The operators' table holds just these names.
  void set_operators(const QStringList& names) const {
    const QString operators_file = path("vmd/pswd.edb");
    ASSERT_TRUE(QDir().mkpath(path("vmd")));
    QFile::remove(operators_file);
    ASSERT_TRUE(platform::db::create_table(operators_file, {{"姓名", platform::db::FieldType::kText, 20}},
                                           password()));
    platform::db::Table operators;
    ASSERT_TRUE(operators.open(operators_file, password()));
    for (const QString& name : names) ASSERT_TRUE(operators.append({name}));
  }
};

TEST_F(InitialisationTest, ResetsTheDataSetAndTheUndoSwitchesBackAndForth) {
  const int goods = count("spk/spkc.edb");
  const int customers = count("khk/khsz.edb");
  ASSERT_GT(goods, 0);
  ASSERT_GT(customers, 0);
  QFile sheet(path("gzk/202601"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.close();
  QFile settings(path("vmd.ini"));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const QByteArray own_settings = settings.readAll();
  settings.close();
  EXPECT_FALSE(maintenance::undo_refusal().isEmpty());
  EXPECT_EQ(maintenance::undo_initialisation().notice, maintenance::Notice::kWarning);

  const maintenance::Outcome reset = maintenance::initialise_data(password());
  ASSERT_TRUE(reset.ok) << reset.message.toStdString();
  EXPECT_EQ(reset.message, "清理完成");
  EXPECT_EQ(count("spk/spkc.edb"), 0);
  EXPECT_EQ(count("khk/khsz.edb"), 0);
  EXPECT_GT(count("hsk/slkm.edb"), 0);  // made again from the subject settings
  // The books' subjects are a fresh installation's: the multi-column books, whose
  // files stay, keep their columns for 日常报销 to offer.
  for (const char* subjects : {"hsk/zzkm.edb", "hsk/dlkm.edb"}) {
    const int fresh = tessaro_test::sqlite_rows(tessaro_test::ys_dir() + "/" + subjects, "SELECT count(*) FROM data")
                          .value(0)
                          .toInt();
    EXPECT_GT(fresh, 0) << subjects;
    EXPECT_EQ(count(subjects), fresh) << subjects;
  }
  EXPECT_FALSE(QFileInfo::exists(path("gzk/202601")));
  EXPECT_EQ(count("qlk/spk/spkc.edb"), goods);
  EXPECT_TRUE(QFileInfo::exists(path("qlk/gzk/202601")));
  EXPECT_TRUE(QFileInfo::exists(path("vmd/vmd.edb")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll(), own_settings);
  settings.close();
  EXPECT_FALSE(QFileInfo::exists(path(".replace")));

  QFile later(path("xsk/later.txt"));
  ASSERT_TRUE(later.open(QIODevice::WriteOnly));
  later.close();
  EXPECT_EQ(maintenance::undo_refusal(), "");
  const maintenance::Outcome undone = maintenance::undo_initialisation();
  ASSERT_TRUE(undone.ok) << undone.message.toStdString();
  EXPECT_EQ(undone.message, "恢复成功！");
  EXPECT_EQ(count("spk/spkc.edb"), goods);
  EXPECT_EQ(count("khk/khsz.edb"), customers);
  EXPECT_TRUE(QFileInfo::exists(path("gzk/202601")));
  EXPECT_FALSE(QFileInfo::exists(path("xsk/later.txt")));  // made since: kept with what it was made beside
  EXPECT_TRUE(QFileInfo::exists(path("qlk/xsk/later.txt")));
  EXPECT_EQ(count("qlk/spk/spkc.edb"), 0);  // what the undo replaced

  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  EXPECT_EQ(count("spk/spkc.edb"), 0);
  EXPECT_EQ(count("qlk/spk/spkc.edb"), goods);
}

// A month's wage sheet saved after the initialisation goes with the wage records
// it was saved with: the undo leaves it in the copy the undo keeps, not beside
// the records it puts back; a second undo brings both back.
TEST_F(InitialisationTest, TheUndoLeavesNoMonthSheetWhoseRecordsItTakesAway) {
  ASSERT_TRUE(maintenance::initialise_data(password()).ok);
  const QString sheet = path("gzk/管理人员2026年5月");
  {
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("saved after the initialisation"), 0);
  }
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  EXPECT_FALSE(QFileInfo::exists(sheet));
  EXPECT_TRUE(QFileInfo::exists(path("gzk/管理人员2008年8月")));
  EXPECT_TRUE(QFileInfo::exists(path("qlk/gzk/管理人员2026年5月")));
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  EXPECT_TRUE(QFileInfo::exists(sheet));
  EXPECT_FALSE(QFileInfo::exists(path("gzk/管理人员2008年8月")));
}

// A table made after the initialisation (a kept order, a new year's documents)
// names the goods and customers entered since: the undo keeps it in the copy with
// them, not beside the data it puts back, where its lines would name goods no one
// holds; a second undo brings both back.
TEST_F(InitialisationTest, TheUndoLeavesNoTableMadeSinceBesideTheDataItPutsBack) {
  ASSERT_TRUE(maintenance::initialise_data(password()).ok);
  const QStringList made_since = {path("xsk/lszdt.edb"), path("cgk/abspltw.edb"), path("spk/later.edb")};
  for (const QString& name : made_since) {
    ASSERT_FALSE(QFileInfo::exists(name)) << name.toStdString();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("made after the initialisation"), 0);
  }
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  for (const QString& name : made_since) {
    EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString(name).replace(path(""), path("qlk/")))) << name.toStdString();
  }
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  for (const QString& name : made_since) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(file.readAll(), "made after the initialisation");
  }
}

// A hidden folder inside a data folder (a sync tool's, a thumbnail cache) is no
// data to empty or put back, but it is the user's: the initialisation and its
// undo, which replace the data folders, leave it where it was.
TEST_F(InitialisationTest, TheInitialisationAndItsUndoKeepAHiddenFolderInsideADataFolder) {
  ASSERT_TRUE(QDir().mkpath(path("spk/.cache/inner")));
  {
    QFile kept(path("spk/.cache/inner/note.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    ASSERT_GT(kept.write("kept"), 0);
  }
  const auto note = [this] {
    QFile kept(path("spk/.cache/inner/note.txt"));
    return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
  };
  ASSERT_TRUE(maintenance::initialise_data(password()).ok);
  EXPECT_EQ(note(), "kept");
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  EXPECT_EQ(note(), "kept");
}

// A link the user made inside a data folder (to a backup folder elsewhere, to a
// note) is his, not the shop's data: the initialisation and its undo keep it as a
// link and never follow it, so what it leads to is neither emptied nor removed.
TEST_F(InitialisationTest, TheInitialisationAndItsUndoKeepTheUsersLinksWithoutFollowingThem) {
  const UserLinks links = make_user_links({QStringLiteral("spk/备份")}, {"xsk/note.txt"});
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const maintenance::Outcome outcome =
        step == 0 ? maintenance::initialise_data(password()) : maintenance::undo_initialisation();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    expect_user_links(links);
  }
}

// A link inside a data folder whose target is gone holds nothing the
// initialisation needs: it runs, and the link stays as it was, still leading
// nowhere. A data folder that is itself a link (the shop's data on another disk)
// stays that link: the emptied data and, after the undo, the data put back sit
// where it leads.
TEST_F(InitialisationTest, BrokenLinksInsideAndALinkedDataFolderStayLinks) {
  const QString nowhere = outside("gone") + "/nothing";
  ASSERT_TRUE(QFile::link(nowhere, path("xsk/old-backups")));
  const QString disk = link_data_folder("spk");
  const int goods = count("spk/spkc.edb");
  ASSERT_GT(goods, 0);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const maintenance::Outcome outcome =
        step == 0 ? maintenance::initialise_data(password()) : maintenance::undo_initialisation();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(QFileInfo(path("xsk/old-backups")).symLinkTarget(), nowhere);
    expect_linked_data_folder("spk", disk);
    EXPECT_EQ(count("spk/spkc.edb"), step == 1 ? goods : 0);
    EXPECT_EQ(tessaro_test::sqlite_rows(disk + "/spkc.edb", "SELECT count(*) FROM data").value(0).toInt(),
              step == 1 ? goods : 0);
    EXPECT_FALSE(QFileInfo::exists(path(".replace")));
  }
}

// The operators are not put back with the data: an undo whose saved kept
// documents were made by an operator of the initialisation's day renamed or
// deleted since is refused, naming him, and changes nothing. A maker who was no
// operator on that day either (deleted before it) names no one already: the
// undo goes through, as it does for a maker who is an operator now. A copy made
// before the operators of its day were kept with it refuses every maker who is no
// operator now.
TEST_F(InitialisationTest, TheUndoIsRefusedWhileSavedKeptDocumentsNameAnOperatorGoneSince) {
  struct Case {
    const char* what;
    QStringList on_the_day;  // the operators when the initialisation ran
    QStringList now;         // and when its undo runs
    bool older_copy;         // the copy lacks the operators of its day
    bool goes;
  };
  const QString maker = QStringLiteral("张三");
  const QString other = QStringLiteral("操作员甲");
  const Case cases[] = {
      {"an operator then and now", {other, maker}, {other, maker}, false, true},
      {"renamed since", {other, maker}, {other, QStringLiteral("张三丰")}, false, false},
      {"deleted since", {other, maker}, {other}, false, false},
      {"deleted before the initialisation", {other}, {other}, false, true},
      {"an older copy, deleted before", {other}, {other}, true, false},
      {"an older copy, an operator now", {other}, {other, maker}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString kept = path("xsk/lszdt.edb");
    QFile::remove(kept);
    ASSERT_TRUE(platform::db::create_table(kept, {{"基本", platform::db::FieldType::kMemo, 0}}, password()));
    {
      platform::db::Table table;
      ASSERT_TRUE(table.open(kept, password()));
      ASSERT_TRUE(table.append({QStringLiteral("LS1$2026-12-15$客户$$$%1$").arg(maker)}));
    }
    const auto kept_documents = [&] {
      return QFileInfo::exists(kept) ? tessaro_test::sqlite_rows(kept, "SELECT count(*) FROM data").value(0).toInt() : 0;
    };
    set_operators(c.on_the_day);
    ASSERT_TRUE(maintenance::initialise_data(password()).ok);
    ASSERT_EQ(kept_documents(), 0);
    const QString day_list = path(QStringLiteral("qlk/") + QLatin1String(maintenance::kCopyOperatorsFile));
    ASSERT_TRUE(QFileInfo::exists(day_list));
    if (c.older_copy) {
      ASSERT_TRUE(QFile::remove(day_list));
    }
    set_operators(c.now);
    const maintenance::Outcome undone = maintenance::undo_initialisation();
    EXPECT_EQ(undone.ok, c.goes) << undone.message.toStdString();
    EXPECT_EQ(kept_documents(), c.goes ? 1 : 0);
    if (!c.goes) {
      EXPECT_TRUE(undone.message.contains(maker)) << undone.message.toStdString();
      EXPECT_TRUE(QFileInfo::exists(path("qlk/xsk/lszdt.edb")));
    }
  }
}

// The copy an undo leaves (the data it replaced) holds the operators of the undo's
// day: an undo of that undo judges its kept documents by them, not by those of the
// initialisation's day.
TEST_F(InitialisationTest, TheCopyAnUndoLeavesHoldsTheOperatorsOfItsDay) {
  const auto day_list = [this] {
    QFile list(path(QStringLiteral("qlk/") + QLatin1String(maintenance::kCopyOperatorsFile)));
    return list.open(QIODevice::ReadOnly) ? QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList{"(none)"};
  };
  set_operators({QStringLiteral("乙"), QStringLiteral("甲")});
  ASSERT_TRUE(maintenance::initialise_data(password()).ok);
  QStringList first = day_list();
  first.sort();
  QStringList expected{QStringLiteral("乙"), QStringLiteral("甲")};
  expected.sort();
  EXPECT_EQ(first, expected);
  set_operators({QStringLiteral("丙")});
  ASSERT_TRUE(maintenance::undo_initialisation().ok);
  EXPECT_EQ(day_list(), QStringList{QStringLiteral("丙")});
}

// qlk is a folder of the program directory like any other to its user: a backup
// or an export made into it, or anything else put there, outlives the copies an
// initialisation and its undo make there.
TEST_F(InitialisationTest, WhatElseLiesInTheCopyFolderStays) {
  ASSERT_TRUE(maintenance::initialise_data(password()).ok);
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password, "备份目录", "路径", path("qlk")));
  ASSERT_TRUE(maintenance::make_backup(files(), path("qlk")).ok);
  ASSERT_TRUE(maintenance::export_data_set(path("qlk/转移")).ok);
  ASSERT_TRUE(QDir().mkpath(path("qlk/notes")));
  QFile note(path("qlk/notes/read me.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("kept");
  note.close();
  const auto kept = [this] {
    QMap<QString, QByteArray> files;
    for (const char* name : {"main.fg", "转移/out.fg", "notes/read me.txt"}) {
      QFile f(path(QStringLiteral("qlk/") + QString::fromUtf8(name)));
      files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return files;
  };
  const auto before = kept();
  for (const QByteArray& bytes : before) ASSERT_FALSE(bytes.isEmpty());

  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
  };
  for (const Step& step : {Step{"undo", [] { return maintenance::undo_initialisation(); }},
                           Step{"initialisation", [] { return maintenance::initialise_data(password()); }}}) {
    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << step.what << ": " << outcome.message.toStdString();
    EXPECT_EQ(kept(), before) << step.what;
  }
  const maintenance::Outcome restored = maintenance::restore_backup(files());
  EXPECT_TRUE(restored.ok) << restored.message.toStdString();
}

// The fixed warehouses of sales and purchases in the settings name warehouses the
// list holds after an initialisation and after its undo: a warehouse the shop
// added is gone with the data, a renamed one comes back under its shipped name;
// the undo puts back the fixed warehouses the settings had with its data, and a
// second undo those of the data it switches back to.
TEST_F(InitialisationTest, TheFixedWarehousesNameWarehousesThatExist) {
  {
    platform::db::Table warehouses(path("spk/cksz.edb"), password());
    ASSERT_TRUE(warehouses.append({403, "东门店仓库", "王芳"}));
    ASSERT_TRUE(warehouses.first());
    ASSERT_TRUE(warehouses.set("仓库名称", "总仓"));  // 401 renamed by the shop
    ASSERT_TRUE(warehouses.close());
  }
  ASSERT_TRUE(core::settings_ini_write(files().settings_file, files().settings_password,
                                       {{"零售用户", "仓库编号", "403"}, {"零售用户", "仓库名称", "东门店仓库"},
                                        {"采购用户", "仓库编号", "401"}, {"采购用户", "仓库名称", "总仓"}}));
  const auto fixed = [this] {
    QStringList values;
    for (const char* section : {"零售用户", "采购用户"})
      for (const char* key : {"仓库编号", "仓库名称"})
        values << core::settings_ini_read(files().settings_file, files().settings_password, section, key);
    return values;
  };
  struct Step {
    const char* what;
    std::function<maintenance::Outcome()> run;
    QStringList settings;
  };
  for (const Step& step :
       {Step{"initialisation", [] { return maintenance::initialise_data(password()); },
             {"401", "主仓库", "401", "主仓库"}},
        Step{"undo", [] { return maintenance::undo_initialisation(); }, {"403", "东门店仓库", "401", "总仓"}},
        Step{"second undo", [] { return maintenance::undo_initialisation(); }, {"401", "主仓库", "401", "主仓库"}}}) {
    const maintenance::Outcome outcome = step.run();
    ASSERT_TRUE(outcome.ok) << step.what << ": " << outcome.message.toStdString();
    EXPECT_EQ(fixed(), step.settings) << step.what;
    EXPECT_EQ(core::settings_ini_read(files().settings_file, files().settings_password, "零售用户", "是否固定仓库", "是"),
              "是")
        << step.what;
  }
}

TEST_F(InitialisationTest, AFailureLeavesTheDataAsItWas) {
  // A table of another password cannot be emptied.
  ASSERT_TRUE(platform::db::create_table(path("tck/foreign.edb"), {{"名称", platform::db::FieldType::kText, 10}}, "other"));
  platform::db::close_all_tables();
  const auto before = snapshot(dir_);
  const maintenance::Outcome reset = maintenance::initialise_data(password());
  EXPECT_FALSE(reset.ok);
  EXPECT_TRUE(reset.message.startsWith("初始化失败")) << reset.message.toStdString();
  EXPECT_EQ(snapshot(dir_), before);
  EXPECT_FALSE(QFileInfo::exists(path("qlk")));
}

}  // namespace
