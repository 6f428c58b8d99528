#include <QDateTime>
#include <cmath>
#include <functional>
#include <tuple>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

struct RoundTrip {
  const char* name;
  FieldDef field;
  QVariant written;
  QVariant value;  // value() afterwards
  QString text;
  double number;
};

}  // namespace

TEST_F(ProgramDirTest, DbEveryFieldTypeRoundTrips) {
  const QByteArray blob = [] {
    QByteArray b(150 * 1024, '\0');
    for (int i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
    return b;
  }();
  const QString memo = QString("长备注").repeated(20000);
  const QDateTime when(QDate(2026, 1, 5), QTime(9, 30, 0));
  const RoundTrip cases[] = {
      {"byte", {"b", FieldType::kByte}, 200, qlonglong(200), "200", 200},
      {"short", {"s", FieldType::kShort}, -5, qlonglong(-5), "-5", -5},
      {"int", {"i", FieldType::kInt}, 123456, qlonglong(123456), "123456", 123456},
      {"long", {"l", FieldType::kLong}, qlonglong(5000000000), qlonglong(5000000000), "5000000000", 5e9},
      {"int from a whole double", {"i2", FieldType::kInt}, 7.0, qlonglong(7), "7", 7},
      {"float", {"f", FieldType::kFloat}, 1.5, 1.5, "1.5", 1.5},
      {"double", {"d", FieldType::kDouble}, 1200.25, 1200.25, "1200.25", 1200.25},
      {"large double",
       {"d4", FieldType::kDouble},
       123456789012.0,
       123456789012.0,
       "123456789012",
       123456789012.0},
      {"sum of tenths", {"d5", FieldType::kDouble}, 0.1 + 0.2, 0.1 + 0.2, "0.3", 0.3},
      {"text into number", {"d2", FieldType::kDouble}, "12.5元", 12.5, "12.5", 12.5},
      {"non-number into number", {"d3", FieldType::kDouble}, "元", 0.0, "0", 0},
      {"logical", {"g", FieldType::kLogical}, true, true, "真", 1},
      {"logical from text", {"g2", FieldType::kLogical}, "假", false, "假", 0},
      {"datetime", {"t", FieldType::kDateTime}, when, when, "2026年1月5日9时30分0秒", 46027.395833333336},
      {"date text",
       {"t2", FieldType::kDateTime},
       "2026-01-05",
       QDateTime(QDate(2026, 1, 5), QTime(0, 0)),
       "2026年1月5日",
       46027},
      {"empty datetime",
       {"t3", FieldType::kDateTime},
       QVariant(),
       QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
       "1899年12月30日",
       0},
      {"text", {"x", FieldType::kText, 20}, "衬衫 A-1", "衬衫 A-1", "衬衫 A-1", 0},
      {"text into text of number", {"x2", FieldType::kText, 10}, 3.5, "3.5", "3.5", 3.5},
      {"binary", {"y", FieldType::kBinary}, blob, blob, QString(), 0},
      {"memo", {"m", FieldType::kMemo}, memo, memo, memo, 0},
  };
  FieldList fields;
  for (const auto& c : cases) fields << c.field;
  ASSERT_TRUE(create_table("t.edb", fields, kPassword)) << last_error();
  {
    Table t("t.edb", kPassword);
    ASSERT_TRUE(t.is_open()) << t.error();
    QVariantList values;
    for (const auto& c : cases) values << c.written;
    ASSERT_TRUE(t.append(values)) << t.error();
    ASSERT_TRUE(t.append_blank());
  }
  close_all_tables();
  Table t("t.edb", kPassword);
  ASSERT_EQ(t.count(), 2);
  ASSERT_EQ(t.field_count(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(t.field_name(i + 1), c.field.name) << c.name;
    EXPECT_EQ(t.value(c.field.name), c.value) << c.name;
    EXPECT_EQ(t.value(i + 1), c.value) << c.name;
    if (c.field.type != FieldType::kBinary) {
      EXPECT_EQ(t.text(c.field.name), c.text) << c.name;
    }
    EXPECT_NEAR(t.number(c.field.name), c.number, 1e-6) << c.name;
  }
  // The blank record holds every type's empty value.
  ASSERT_TRUE(t.go(2));
  EXPECT_EQ(t.text("x"), "");
  EXPECT_EQ(t.number("d"), 0);
  EXPECT_FALSE(t.logical("g"));
  EXPECT_EQ(t.text("t"), "1899年12月30日");
  EXPECT_TRUE(t.bytes("y").isEmpty());
}

// Dates are stored as "YYYY-MM-DD HH:MM:SS" and compared as texts: only years
// of four digits keep that order, and a day count must not leave the calendar.
TEST_F(ProgramDirTest, DbDatesStayWithinTheFourDigitYears) {
  ASSERT_TRUE(create_table("d.edb", {{"日期", FieldType::kDateTime}, {"天数", FieldType::kDouble}}, kPassword));
  Table t("d.edb", kPassword);
  const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
  struct Case {
    const char* name;
    QVariant written;
    QDateTime read;
  } cases[] = {
      {"year 12000", QDateTime(QDate(12000, 1, 1), QTime(0, 0)), zero},
      {"year -5", QDateTime(QDate(-5, 1, 1), QTime(0, 0)), zero},
      {"year 9999", QDateTime(QDate(9999, 12, 31), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
      {"huge day count", 1e300, zero},
      {"day count past 9999", 3e6, zero},
      {"negative day count", -1e12, zero},
      {"not a number", std::nan(""), zero},
      {"a day count", 46027.5, QDateTime(QDate(2026, 1, 5), QTime(12, 0))},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.append({c.written, c.written.typeId() == QMetaType::Double ? c.written : QVariant(0)}))
        << c.name;
    EXPECT_EQ(t.date("日期"), c.read) << c.name;
    EXPECT_EQ(t.date("天数"), c.written.typeId() == QMetaType::Double ? c.read : zero) << c.name;
  }
  EXPECT_EQ(t.count(gt("日期", QDateTime(QDate(9000, 1, 1), QTime(0, 0)))), 1);
}

// A record write never stores a text other than the one given: a text wider than
// its field is refused, naming the field and its width, and nothing changes. A
// copy into a narrower layout cuts at the last whole character instead.
TEST_F(ProgramDirTest, DbTextLongerThanItsFieldIsRefusedAndCopiesCutAtWholeCharacter) {
  struct Case {
    int width;
    const char* in;
    const char* copied;
  } cases[] = {
      {5, "ab衬衫x", "ab衬"}, {4, "ab衬衫", "ab衬"},     {3, "衬衫", "衬"},
      {1, "衬", ""},          {6, "abcdefgh", "abcdef"}, {10, "短", "短"},
      {4, "ab衬", "ab衬"},
  };
  for (const auto& c : cases) {
    const QString in = QString::fromUtf8(c.in);
    const bool fits = in == QString::fromUtf8(c.copied);
    const QString refusal = QString("名称太长，最多%1个字母或数字（%2个汉字）").arg(c.width).arg(c.width / 2);
    ASSERT_TRUE(create_table("w.edb", {{"名称", FieldType::kText, c.width}, {"号", FieldType::kInt}}, kPassword));
    Table t("w.edb", kPassword);
    ASSERT_TRUE(t.append({QString("x"), 1}));
    // Every record write, each from a record holding "x".
    const std::function<bool()> writes[] = {
        [&] { return t.set("名称", in); },
        [&] { return t.set(1, in); },
        [&] { return t.set_values({{"号", 2}, {"名称", in}}); },
        [&] { return t.rewrite({in, 2}); },
        [&] { return t.replace(eq("号", 1), "名称", in); },
        [&] { return t.replace(eq("号", 1), "名称", ValueFn([&](const Record&) { return QVariant(in); })); },
    };
    for (const auto& write : writes) {
      ASSERT_TRUE(t.go(1));
      ASSERT_TRUE(t.set_values({{"名称", "x"}, {"号", 1}}));
      EXPECT_EQ(write(), fits) << c.in << " in " << c.width;
      ASSERT_TRUE(t.go(1));
      EXPECT_EQ(t.text("名称"), fits ? in : QString("x")) << c.in << " in " << c.width;
      if (!fits) {
        EXPECT_EQ(t.number("号"), 1) << c.in << ": a refused write changes nothing";
        EXPECT_EQ(t.error(), refusal);
      }
    }
    EXPECT_EQ(t.append({in, 3}), fits) << c.in << " appended in " << c.width;
    EXPECT_EQ(t.count(), fits ? 2 : 1);
    if (!fits) {
      EXPECT_EQ(last_error(), refusal);
    }
    t.close();

    ASSERT_TRUE(create_table("wide.edb", {{"名称", FieldType::kText, 40}}, kPassword));
    Table wide("wide.edb", kPassword);
    ASSERT_TRUE(wide.append({in}));
    wide.close();
    ASSERT_TRUE(create_table("w.edb", {{"名称", FieldType::kText, c.width}}, kPassword));
    Table narrow("w.edb", kPassword);
    ASSERT_TRUE(narrow.append_from("wide.edb", kPassword)) << narrow.error().toStdString();
    ASSERT_TRUE(narrow.go(1));
    EXPECT_EQ(narrow.text("名称"), QString::fromUtf8(c.copied)) << c.in << " copied into " << c.width;
    narrow.close();
    close_all_tables();
  }
}

// A number field of whole numbers stores the number given or nothing: a value
// that is not whole, or lies outside the field's range, is refused naming the
// field and its range, rather than cut and wrapped into another record's number.
TEST_F(ProgramDirTest, DbIntegerFieldRefusesWhatItCannotHold) {
  struct Case {
    FieldType type;
    QVariant value;
    bool fits;
    double stored;
  } cases[] = {
      {FieldType::kInt, 800002, true, 800002},
      {FieldType::kInt, 800002.0, true, 800002},
      {FieldType::kInt, QString("800002"), true, 800002},
      {FieldType::kInt, 800001.99999999, true, 800002},
      {FieldType::kInt, QString(""), true, 0},
      {FieldType::kInt, 800001.5, false, 0},
      {FieldType::kInt, QString("800001.5"), false, 0},
      {FieldType::kInt, QString("4295767297"), false, 0},
      {FieldType::kInt, 4295767297.0, false, 0},
      {FieldType::kInt, qlonglong(4295767297), false, 0},
      {FieldType::kInt, -2147483648.0, true, -2147483648.0},
      {FieldType::kInt, std::nan(""), true, 0},
      {FieldType::kShort, 32767, true, 32767},
      {FieldType::kShort, 32768, false, 0},
      {FieldType::kByte, 255, true, 255},
      {FieldType::kByte, -1, false, 0},
      {FieldType::kLong, qlonglong(4295767297), true, 4295767297.0},
      {FieldType::kLong, 1e19, false, 0},
      {FieldType::kLong, 2.5, false, 0},
  };
  for (const Case& c : cases) {
    const std::string name = field_type_name(c.type).toStdString() + " " + c.value.toString().toStdString();
    ASSERT_TRUE(create_table("n.edb", {{"单位编号", c.type}, {"名", FieldType::kText, 4}}, kPassword));
    Table t("n.edb", kPassword);
    ASSERT_TRUE(t.append({1, "x"}));
    const std::function<bool()> writes[] = {
        [&] { return t.set("单位编号", c.value); },
        [&] { return t.set_values({{"名", "y"}, {"单位编号", c.value}}); },
        [&] { return t.rewrite({c.value, "y"}); },
        [&] { return t.replace(eq("名", "x"), "单位编号", c.value); },
        [&] { return t.replace({}, "单位编号", ValueFn([&](const Record&) { return c.value; })); },
    };
    for (const auto& write : writes) {
      ASSERT_TRUE(t.go(1));
      ASSERT_TRUE(t.set_values({{"单位编号", 1}, {"名", "x"}}));
      EXPECT_EQ(write(), c.fits) << name;
      ASSERT_TRUE(t.go(1));
      EXPECT_EQ(t.number("单位编号"), c.fits ? c.stored : 1) << name;
      if (!c.fits) {
        EXPECT_EQ(t.text("名"), "x") << name << ": a refused write changes nothing";
        EXPECT_TRUE(t.error().startsWith("单位编号只能是")) << t.error().toStdString();
      }
    }
    EXPECT_EQ(t.append({c.value, "z"}), c.fits) << name;
    EXPECT_EQ(t.count(), c.fits ? 2 : 1) << name;
    t.close();
    // A window's check of a typed number says the same, naming its own entry.
    if (c.value.typeId() == QMetaType::QString) {
      EXPECT_EQ(text_refusal("n.edb", kPassword, "单位编号", c.value.toString(), "客户编号").isEmpty(), c.fits)
          << name;
    }
    close_all_tables();
  }
  ASSERT_TRUE(create_table("n.edb", {{"单位编号", FieldType::kInt}}, kPassword));
  EXPECT_EQ(text_refusal("n.edb", kPassword, "单位编号", "abc", "客户编号"),
            "客户编号只能是-2147483648到2147483647之间的整数");
  EXPECT_EQ(text_refusal("n.edb", kPassword, "单位编号", " 12 ", "客户编号"), "");
}

TEST_F(ProgramDirTest, DbRecordNumbersCloseUpAfterDelete) {
  ASSERT_TRUE(create_table("n.edb", {{"号", FieldType::kInt}}, kPassword));
  Table t("n.edb", kPassword);
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.first());
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(t.append({i}));
  EXPECT_EQ(t.recno(), 5);
  ASSERT_TRUE(t.go(3));
  ASSERT_TRUE(t.remove());
  // The record after the deleted one is current and takes its number.
  EXPECT_EQ(t.recno(), 3);
  EXPECT_EQ(t.number("号"), 4);
  EXPECT_EQ(t.count(), 4);
  ASSERT_TRUE(t.go(4));
  EXPECT_EQ(t.number("号"), 5);
  EXPECT_FALSE(t.go(5));
  EXPECT_FALSE(t.go(0));

  QList<int> seen;
  for (t.first(); !t.eof(); t.next()) seen << static_cast<int>(t.number("号"));
  EXPECT_EQ(seen, QList<int>({1, 2, 4, 5}));
  EXPECT_EQ(t.recno(), 5);
  EXPECT_FALSE(t.next());
  ASSERT_TRUE(t.last());
  EXPECT_EQ(t.number(1), 5);
  ASSERT_TRUE(t.prev());
  EXPECT_EQ(t.number(1), 4);
  t.first();
  EXPECT_FALSE(t.prev());
  EXPECT_TRUE(t.bof());

  // Deleting the last record leaves the table at its end; another Table of the file
  // sees the delete at once.
  Table other("n.edb", kPassword);
  ASSERT_TRUE(other.go(4));
  ASSERT_TRUE(t.go(4));
  ASSERT_TRUE(t.remove());
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(other.eof());
  EXPECT_EQ(other.count(), 3);
}

// A bookmark finds its record again after records around it are deleted and
// appended, in record order and in an index's order; a deleted record's bookmark
// finds nothing and leaves the table at its end.
TEST_F(ProgramDirTest, DbBookmarksFollowTheirRecordThroughChanges) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index order" : "record order");
    const QString name = indexed ? "mi.edb" : "m.edb";
    ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}, {"名", FieldType::kText, 10}}, kPassword));
    Table t(name, kPassword);
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(t.append({i, QString("名%1").arg(6 - i)}));
    if (indexed) {
      ASSERT_TRUE(t.create_index("mc", "名") && t.use_index("mc"));
    }
    t.first();
    ASSERT_TRUE(t.find(eq("号", 4)));
    const qint64 four = t.bookmark();
    t.first();
    ASSERT_TRUE(t.find(eq("号", 2)));
    const qint64 two = t.bookmark();
    EXPECT_NE(four, 0);
    EXPECT_NE(four, two);
    ASSERT_TRUE(t.remove());
    ASSERT_TRUE(t.append({6, "名0"}));
    t.first();
    ASSERT_TRUE(t.go_bookmark(four));
    EXPECT_EQ(t.number("号"), 4);
    EXPECT_EQ(t.bookmark(), four);
    EXPECT_FALSE(t.go_bookmark(two));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.bookmark(), 0);
    EXPECT_FALSE(t.go_bookmark(0));
  }
}

// A removed record's key is never given to a record appended later, however the
// table's last records were removed, also with the file closed in between: a
// bookmark kept for the removed record (a list's row, an editor's goods) finds
// nothing rather than the newcomer.
TEST_F(ProgramDirTest, DbARemovedRecordsKeyIsNeverGivenAgain) {
  struct Case {
    const char* name;
    std::function<bool(Table&)> remove;  // removes the records 3 and 2 (or all)
  };
  const Case cases[] = {
      {"the last record, then the last again",
       [](Table& t) { return t.last() && t.remove() && t.last() && t.remove(); }},
      {"by a condition", [](Table& t) { return t.remove(ge("号", 2)); }},
      {"all", [](Table& t) { return t.zap(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString("k%1.edb").arg(++n);
    ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}}, kPassword));
    qint64 keys[3] = {};
    {
      Table t(name, kPassword);
      for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(t.append({i}));
        keys[i - 1] = t.bookmark();
      }
      ASSERT_TRUE(c.remove(t));
    }
    for (const bool reopened : {false, true}) {
      if (reopened) close_all_tables();
      Table t(name, kPassword);
      ASSERT_TRUE(t.append({reopened ? 5 : 4}));
      const qint64 fresh = t.bookmark();
      for (const qint64 key : keys) EXPECT_NE(fresh, key);
      EXPECT_GT(fresh, keys[2]);
      EXPECT_FALSE(t.go_bookmark(keys[2]));
      EXPECT_FALSE(t.go_bookmark(keys[1]));
      ASSERT_TRUE(t.go_bookmark(fresh));
      EXPECT_EQ(t.number("号"), reopened ? 5 : 4);
    }
  }
}

// The highest removed key a connection keeps between appends is read again
// whenever another hand wrote the file meanwhile: a change the file took part in
// (through the change's own handle), a rolled-back change, another program. A
// table held open the whole time never hands out the key removed behind it.
TEST_F(ProgramDirTest, DbAKeptRemovedKeyFollowsWhoeverRemovedBehindTheHolder) {
  struct Case {
    const char* name;
    std::function<bool(const QString& name)> remove_last;  // removes the last record, key 4
  };
  const Case cases[] = {
      {"in a change of two files",
       [](const QString& name) {
         AtomicChange change({name, "other.edb"});
         Table t(name, kPassword);
         return t.last() && t.remove() && Table("other.edb", kPassword).append({1}) && change.commit();
       }},
      {"in a change, after one rolled back",
       [](const QString& name) {
         {
           AtomicChange change({name});
           Table t(name, kPassword);
           if (!t.last() || !t.remove()) return false;
         }
         AtomicChange change({name});
         Table t(name, kPassword);
         return t.last() && t.remove() && change.commit();
       }},
      {"by another program",
       [](const QString& name) {
         sqlite3* db = nullptr;
         const QByteArray real = platform::files::resolve_path(name).toUtf8();
         bool ok = sqlite3_open_v2(real.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                   sqlite3_exec(db,
                                "BEGIN; DELETE FROM data WHERE rowid = 4; INSERT INTO meta(key, value) "
                                "VALUES ('removed_key', 4) ON CONFLICT(key) DO UPDATE SET value = 4; COMMIT",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
         sqlite3_close(db);
         return ok;
       }},
      {"by a copy put in its place, as a restore puts the archive's",
       [](const QString& name) {
         const QString copy = "copy-" + name;
         if (!create_table(copy, {{"号", FieldType::kInt}}, kPassword)) return false;
         {
           Table t(copy, kPassword);
           for (int i = 1; i <= 4; ++i)
             if (!t.append({i})) return false;
           if (!t.last() || !t.remove()) return false;
         }
         close_all_tables();
         return table_file_copy(copy, name);
       }},
  };
  ASSERT_TRUE(create_table("other.edb", {{"号", FieldType::kInt}}, kPassword));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString("h%1.edb").arg(++n);
    ASSERT_TRUE(create_table(name, {{"号", FieldType::kInt}}, kPassword));
    Table held(name, kPassword);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(held.append({i}));
    // Removed and appended once through the holder, which keeps the removed key
    // now, across a write of its own.
    ASSERT_TRUE(held.last() && held.remove() && held.append({4}));
    ASSERT_EQ(held.bookmark(), 4);
    ASSERT_TRUE(held.go_bookmark(1) && held.set_values({{"号", 1}}));
    ASSERT_TRUE(c.remove_last(name));
    ASSERT_TRUE(held.append({5}));
    EXPECT_GT(held.bookmark(), 4);
    EXPECT_EQ(db_test::raw_query(platform::files::resolve_path(name), "SELECT max(rowid) FROM data"),
              QString::number(held.bookmark()));
    EXPECT_EQ(db_test::raw_query(platform::files::resolve_path(name), "SELECT count(*) FROM data WHERE rowid = 4"),
              "0");
  }
}

TEST_F(ProgramDirTest, DbWritesReplaceAndRewriteTheCurrentRecord) {
  ASSERT_TRUE(create_table(
      "r.edb", {{"编号", FieldType::kText, 10}, {"数量", FieldType::kInt}, {"单价", FieldType::kDouble}},
      kPassword));
  Table t("r.edb", kPassword);
  ASSERT_TRUE(t.append({"A1", 2, 3.5}));
  ASSERT_TRUE(t.append({"A2", 4, 1.0}));
  ASSERT_TRUE(t.first());
  ASSERT_TRUE(t.set_values({{"数量", 7}, {"单价", "8.25"}}));
  EXPECT_EQ(t.number("数量"), 7);
  EXPECT_EQ(t.number("单价"), 8.25);
  // Values in field order; invalid and missing ones keep what is stored.
  ASSERT_TRUE(t.rewrite({"B1", QVariant()}));
  EXPECT_EQ(t.text("编号"), "B1");
  EXPECT_EQ(t.number("数量"), 7);
  EXPECT_EQ(t.number("单价"), 8.25);
  EXPECT_FALSE(t.set("没有", 1));
  EXPECT_TRUE(t.error().contains("没有")) << t.error();
  EXPECT_FALSE(t.append({1, 2, 3, 4}));
  EXPECT_EQ(t.count(), 2);
  EXPECT_TRUE(t.has_field("单价"));
  EXPECT_FALSE(t.has_field("金额"));
  ASSERT_TRUE(t.rename_field("单价", "金额"));
  EXPECT_EQ(t.field_name(3), "金额");
  EXPECT_EQ(t.number("金额"), 8.25);
  // A name read just before the rename is gone with it.
  EXPECT_EQ(t.number("单价"), 0);
  EXPECT_TRUE(t.error().contains("单价")) << t.error();
  close_all_tables();
  Table again("r.edb", kPassword);
  EXPECT_TRUE(again.has_field("金额"));
  EXPECT_EQ(again.sum("金额"), 9.25);
}

TEST_F(ProgramDirTest, DbPasswordIsChecked) {
  ASSERT_TRUE(create_table("p.edb", {{"a", FieldType::kInt}}, kPassword));
  {
    Table t("p.edb", kPassword);
    ASSERT_TRUE(t.append({1}));
  }
  Table wrong;
  EXPECT_FALSE(wrong.open("p.edb", "wrong"));
  EXPECT_FALSE(wrong.is_open());
  EXPECT_TRUE(wrong.error().contains("密码")) << wrong.error();
  EXPECT_TRUE(last_error().contains("密码"));

  // Without a password the table opens locked until it is given the right one.
  Table later;
  ASSERT_TRUE(later.open("p.edb"));
  EXPECT_FALSE(later.first());
  EXPECT_EQ(later.count(), 0);
  EXPECT_FALSE(later.set_password("wrong"));
  ASSERT_TRUE(later.set_password(kPassword));
  EXPECT_EQ(later.count(), 1);
  EXPECT_EQ(later.number("a"), 1);
  EXPECT_TRUE(Table("p.edb", kPassword).is_open());
  EXPECT_TRUE(Table().open_exclusive("p.edb", kPassword));
  EXPECT_FALSE(table_fields("p.edb", "wrong").size());
  EXPECT_EQ(table_fields("p.edb", kPassword).size(), 1);
}

TEST_F(ProgramDirTest, DbMissingOrClosedTablesOnlyFail) {
  Table t;
  EXPECT_FALSE(t.first());
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.text("x"), "");
  EXPECT_FALSE(t.append({1}));
  EXPECT_EQ(t.sum("x"), 0);
  EXPECT_FALSE(t.open("nothing\\here.edb", kPassword));
  EXPECT_TRUE(t.error().contains("不存在")) << t.error();
  // A file that is not a table file.
  QFile f(path("junk.edb"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a database at all, just text");
  f.close();
  EXPECT_FALSE(t.open("junk.edb", kPassword));
  EXPECT_FALSE(t.error().isEmpty());
  // A table whose file vanished under it.
  ASSERT_TRUE(create_table("gone.edb", {{"a", FieldType::kInt}}, kPassword));
  ASSERT_TRUE(t.open("gone.edb", kPassword));
  ASSERT_TRUE(table_file_delete("gone.edb"));
  EXPECT_FALSE(t.append({1}));
  EXPECT_EQ(t.count(), 0);
}

TEST_F(ProgramDirTest, DbIndexWalksInKeyOrderAndSeeks) {
  ASSERT_TRUE(create_table(
      "khk\\khsz.edb",
      {{"单位编号", FieldType::kInt}, {"单位名称", FieldType::kText, 20}, {"所属区域", FieldType::kText, 10}},
      kPassword));
  Table t("khk\\khsz.edb", kPassword);
  ASSERT_TRUE(t.append({30, "张三", "东区"}));
  ASSERT_TRUE(t.append({10, "李四", "西区"}));
  ASSERT_TRUE(t.append({20, "王五", "东区"}));
  ASSERT_TRUE(t.append({40, "阿六", "西区"}));
  ASSERT_TRUE(t.create_index("khk\\dwbh.enx", "单位编号"));
  ASSERT_TRUE(t.create_index("dwmc", "单位名称"));
  ASSERT_TRUE(t.create_index("qy", "所属区域"));
  t.close();

  Table k;
  ASSERT_TRUE(k.open("khk\\khsz.edb", kPassword, {"khk\\missing.enx", "khk\\dwmc.enx"}));
  QStringList names;
  for (k.first(); !k.eof(); k.next()) names << k.text("单位名称");
  // GBK order: 阿 李 王 张.
  EXPECT_EQ(names, QStringList({"阿六", "李四", "王五", "张三"}));

  ASSERT_TRUE(k.use_index("KHK\\DWBH"));
  k.first();
  EXPECT_TRUE(k.seek(20));
  EXPECT_EQ(k.text("单位名称"), "王五");
  EXPECT_EQ(k.recno(), 3);  // record numbers stay append positions
  EXPECT_TRUE(k.seek(20.00000005));
  EXPECT_FALSE(k.seek(25));
  EXPECT_TRUE(k.eof());

  // Repeated seeks from the current record on list every record of one key.
  ASSERT_TRUE(k.use_index("qy"));
  k.first();
  QStringList east;
  while (k.seek("东区")) {
    east << k.text("单位名称");
    k.next();
  }
  EXPECT_EQ(east, QStringList({"张三", "王五"}));
  EXPECT_FALSE(k.use_index("nope"));
  // The index follows changes.
  ASSERT_TRUE(k.append({5, "新客", "东区"}));
  k.first();
  EXPECT_TRUE(k.seek("东区"));
  k.next();
  k.next();
  EXPECT_EQ(k.text("单位名称"), "新客");
  EXPECT_TRUE(k.pack());
  EXPECT_TRUE(k.reindex());
}

TEST_F(ProgramDirTest, DbSearchIndexAnswersConditionsWithoutChangingTheOrder) {
  ASSERT_TRUE(create_table("pz.edb", {{"年", FieldType::kDouble}, {"月", FieldType::kDouble}, {"号", FieldType::kInt}},
                           kPassword));
  Table t("pz.edb", kPassword);
  for (const auto& [year, month, number] : {std::tuple{2026, 3, 9}, {2025, 3, 50}, {2026, 3, 4}, {2026, 4, 70}})
    ASSERT_TRUE(t.append({year, month, number}));
  ASSERT_TRUE(t.ensure_search_index({"年", "月", "号"}));
  ASSERT_TRUE(t.ensure_search_index({"年", "月", "号"}));  // already there: nothing to do
  EXPECT_FALSE(t.ensure_search_index({"年", "日"}));
  EXPECT_FALSE(t.error().isEmpty());
  EXPECT_EQ(t.max("号", eq("年", 2026) && eq("月", 3)), 9);
  ASSERT_TRUE(t.append({2026, 3, 12}));
  EXPECT_EQ(t.max("号", eq("年", 2026) && eq("月", 3)), 12);
  QList<int> order;
  for (t.first(); !t.eof(); t.next()) order << static_cast<int>(t.number("号"));
  EXPECT_EQ(order, QList<int>({9, 50, 4, 70, 12}));
  EXPECT_FALSE(t.use_index("sx_年_月_号"));  // not an order to walk in
  ASSERT_TRUE(t.close());
  // SQLite refuses INDEXED BY an index that cannot answer the query.
  EXPECT_EQ(db_test::raw_query(platform::files::resolve_path("pz.edb"),
                               "SELECT max(\"号\") FROM data INDEXED BY \"sx_年_月_号\" WHERE \"年\" BETWEEN "
                               "2025.9 AND 2026.1 AND \"月\" BETWEEN 2.9 AND 3.1"),
            "12");
}

TEST_F(ProgramDirTest, DbRecordsAnIndexFindsComeInRecordOrder) {
  ASSERT_TRUE(create_table("spkc.edb", {{"商品编号", FieldType::kText, 10}, {"停售", FieldType::kInt}}, kPassword));
  Table t("spkc.edb", kPassword);
  // Appended out of the order of their numbers, so that the index's order is not
  // the record order.
  for (const auto& [number, stopped] :
       {std::pair{"300", 0}, {"100", 1}, {"200", 0}, {"100", 0}, {"050", 0}, {"300", 1}, {"200", 1}})
    ASSERT_TRUE(t.append({QString(number), stopped}));
  const auto stopped = [](const Record& r) { return r.number("停售") != 0; };
  const struct {
    Condition condition;
    QList<int> records;
  } cases[] = {
      {one_of("商品编号", {"300", "100", "200"}), {1, 2, 3, 4, 6, 7}},
      {eq("商品编号", "200"), {3, 7}},
      {one_of("商品编号", {"100", "300"}) && where(stopped), {2, 6}},
      {one_of("商品编号", {}), {}},
  };
  // Without the index, with it made after the first walks, and with a table
  // opened again on the indexed file.
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      ASSERT_TRUE(t.ensure_search_index({"商品编号"}));
    }
    if (round == 2) {
      ASSERT_TRUE(t.close());
      ASSERT_TRUE(t.open("spkc.edb", kPassword));
    }
    for (const auto& c : cases) {
      QList<int> walked;
      ASSERT_TRUE(t.for_each(c.condition, [&](const Record& r) {
        // The record numbers of the walk, told by the record's own fields.
        for (t.first(); !t.eof(); t.next()) {
          if (t.text("商品编号") == r.text("商品编号") && t.number("停售") == r.number("停售")) {
            walked << t.recno();
            break;
          }
        }
        return true;
      })) << t.error();
      EXPECT_EQ(walked, c.records) << "round " << round;
      QList<int> found;
      for (t.first(); t.find(c.condition); t.next()) found << t.recno();
      EXPECT_EQ(found, c.records) << "round " << round;
    }
  }
}
