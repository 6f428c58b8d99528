// Bulk paths of the record database that run as SQL: appending another table's
// records, record numbers after bulk deletes and appends, path conditions.
#include <cmath>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/compiled.h"
#include "platform/db/table.h"
#include "platform/text/gbk.h"
#include "platform/files/program_dir.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

// A source with a field of every kind, and values that need converting when the
// target's field has another type or a narrower width.
const FieldList kSourceFields = {
    {"整数", FieldType::kInt},      {"小数", FieldType::kDouble},  {"文字", FieldType::kText, 12},
    {"备注", FieldType::kMemo},     {"逻辑", FieldType::kLogical}, {"日期", FieldType::kDateTime},
    {"字节", FieldType::kBinary},   {"单精", FieldType::kFloat},   {"数字文字", FieldType::kText, 12},
    {"日期文字", FieldType::kText, 20},
};

const QList<QVariantList> kSourceRows = {
    {300, 12.75, "衬衫衬衫衬衫", "长长的备注文字", true, QDateTime(QDate(2026, 3, 10), QTime(9, 30)),
     QByteArray("ab\0c", 4), 1.5f, "12.5件", "2026-03-10"},
    {-7, -0.5, "A", "", false, QDateTime(), QByteArray(), 0.0f, "abc", ""},
    {70000, 1e9, "帽", "真", true, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QByteArray("x"), 3.25f, "0",
     "2000年1月2日"},
};

// Target fields in another order, with other types and widths, and one field the
// source does not have.
const FieldList kTargetFields = {
    {"日期文字", FieldType::kDateTime}, {"文字", FieldType::kText, 5},   {"整数", FieldType::kShort},
    {"小数", FieldType::kInt},          {"新字段", FieldType::kDateTime}, {"备注", FieldType::kText, 4},
    {"逻辑", FieldType::kText, 4},      {"日期", FieldType::kText, 30},  {"字节", FieldType::kBinary},
    {"单精", FieldType::kDouble},       {"数字文字", FieldType::kDouble}, {"整数2", FieldType::kLogical},
    {"备注2", FieldType::kMemo},
};

QStringList all_texts(const QString& path) {
  Table t(path, kPassword);
  QStringList out;
  for (t.first(); !t.eof(); t.next()) {
    QStringList row;
    for (int i = 1; i <= t.field_count(); ++i) row << t.text(i) + "|" + t.value(i).toString();
    out << row.join(" ; ");
  }
  return out;
}

}  // namespace

TEST_F(ProgramDirTest, DbAppendFromConvertsLikeRecordByRecordCopying) {
  ASSERT_TRUE(create_table("src.edb", kSourceFields, kPassword));
  {
    Table src("src.edb", kPassword);
    for (const QVariantList& row : kSourceRows) ASSERT_TRUE(src.append(row));
  }
  struct Case {
    const char* name;
    Condition condition;
  } cases[] = {
      {"every record", Condition()},
      {"an SQL condition", gt("整数", 0)},
      {"a C++ condition", where([](const Record& r) { return r.number("整数") != 300; })},
  };
  for (const Case& c : cases) {
    // The reference: each record read field by field and written through Table,
    // a text cut to its new field and a number made whole and wrapped into its new
    // field's range first (a record write refuses either).
    ASSERT_TRUE(create_table("lsk\\expected.edb", kTargetFields, kPassword));
    {
      Table src("src.edb", kPassword);
      Table expected("lsk\\expected.edb", kPassword);
      ASSERT_TRUE(expected.append({QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "已有"}));
      for (src.first(); !src.eof(); src.next()) {
        if (c.name == std::string("an SQL condition") && src.number("整数") <= 0) continue;
        if (c.name == std::string("a C++ condition") && src.number("整数") == 300) continue;
        ASSERT_TRUE(expected.append());
        for (const FieldDef& f : kTargetFields) {
          if (!src.has_field(f.name)) continue;
          QVariant value = src.value(f.name);
          if (f.type == FieldType::kText && f.width > 0)
            value = platform::text::gbk_cut(src.text(f.name), f.width);
          if (f.type == FieldType::kShort) value = qint16(qint64(std::trunc(src.number(f.name))));
          if (f.type == FieldType::kInt) value = qint32(qint64(std::trunc(src.number(f.name))));
          ASSERT_TRUE(expected.set(f.name, value)) << expected.error().toStdString();
        }
      }
    }
    ASSERT_TRUE(create_table("lsk\\got.edb", kTargetFields, kPassword));
    Table got("lsk\\got.edb", kPassword);
    ASSERT_TRUE(got.append({QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "已有"}));
    ASSERT_TRUE(got.append_from("src.edb", kPassword, c.condition)) << got.error().toStdString();
    EXPECT_EQ(all_texts("lsk\\got.edb"), all_texts("lsk\\expected.edb")) << c.name;
    // The appended records are walked and numbered at once, by this Table and others.
    Table other("lsk\\got.edb", kPassword);
    EXPECT_EQ(got.count(), other.count()) << c.name;
    ASSERT_TRUE(got.last());
    EXPECT_EQ(got.recno(), got.count()) << c.name;
    got.close();
    other.close();
    close_all_tables();
  }
  // A few conversions spelt out: cut at a whole character, integer wrap, a
  // number read from a text, a missing field empty.
  ASSERT_TRUE(create_table("lsk\\all.edb", kTargetFields, kPassword));
  Table got("lsk\\all.edb", kPassword);
  ASSERT_TRUE(got.append_from("src.edb", kPassword));
  ASSERT_TRUE(got.go(1));
  EXPECT_EQ(got.text("文字"), "衬衫");
  EXPECT_EQ(got.text("整数"), "300");
  EXPECT_EQ(got.text("小数"), "12");
  EXPECT_EQ(got.text("数字文字"), "12.5");
  EXPECT_EQ(got.text("逻辑"), "真");
  EXPECT_EQ(got.text("日期文字"), "2026年3月10日");
  EXPECT_EQ(got.date("新字段"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  EXPECT_EQ(got.bytes("字节"), QByteArray("ab\0c", 4));
}

TEST_F(ProgramDirTest, DbAppendFromLargeSourceKeepsRecordOrder) {
  ASSERT_TRUE(create_table("big.edb", {{"号", FieldType::kInt}, {"名", FieldType::kText, 10}}, kPassword));
  {
    // One change for the 3000 records: each write alone would commit.
    AtomicChange change({"big.edb"});
    Table big("big.edb", kPassword);
    for (int i = 1; i <= 3000; ++i) ASSERT_TRUE(big.append({i, QString("名%1").arg(i)}));
    ASSERT_TRUE(change.commit());
    // Holes in the rowids: order is record order, not numbering.
    ASSERT_TRUE(big.remove(lt("号", 1000) && gt("号", 10)));
  }
  ASSERT_TRUE(create_table("to.edb", {{"名", FieldType::kText, 10}, {"号", FieldType::kLong}}, kPassword));
  Table to("to.edb", kPassword);
  ASSERT_TRUE(to.append_from("big.edb", kPassword));
  // Appending to itself copies what was there before.
  ASSERT_TRUE(to.append_from("to.edb", kPassword, ge("号", 2999)));
  ASSERT_EQ(to.count(), 3000 - 989 + 2);
  int previous = 0, n = 0;
  for (to.first(); !to.eof(); to.next(), ++n) {
    const int number = static_cast<int>(to.number("号"));
    if (n < 3000 - 989) {
      EXPECT_GT(number, previous);
      previous = number;
    }
  }
  EXPECT_EQ(n, to.count());
  ASSERT_TRUE(to.go(11));
  EXPECT_EQ(to.text("名"), "名1000");
  ASSERT_TRUE(to.go(to.count()));
  EXPECT_EQ(to.number("号"), 3000);
}

// Refilling a work copy: the matching records of the source take the place of
// every record, numbered from 1, seen at once by another Table of the file; when
// the source cannot be read the old records stay (emptying first would lose them).
TEST_F(ProgramDirTest, DbReplaceFromTakesThePlaceOfEveryRecordOrOfNone) {
  ASSERT_TRUE(create_table("src.edb", {{"名", FieldType::kText, 10}, {"号", FieldType::kInt}}, kPassword));
  {
    Table src("src.edb", kPassword);
    for (int i = 1; i <= 6; ++i) ASSERT_TRUE(src.append({QString("名%1").arg(i), i}));
  }
  // Fields in another order.
  ASSERT_TRUE(create_table("work.edb", {{"号", FieldType::kInt}, {"名", FieldType::kText, 10}}, kPassword));
  Table work("work.edb", kPassword);
  for (int i = 100; i < 104; ++i) ASSERT_TRUE(work.append({i, "旧"}));
  Table other("work.edb", kPassword);
  ASSERT_TRUE(other.go(3));
  auto numbers = [](Table& t) {
    QList<int> out;
    for (t.first(); !t.eof(); t.next()) out << static_cast<int>(t.number("号"));
    return out;
  };

  ASSERT_TRUE(work.replace_from("src.edb", kPassword, ge("号", 4))) << work.error().toStdString();
  EXPECT_EQ(numbers(work), QList<int>({4, 5, 6}));
  EXPECT_EQ(other.count(), 3);
  ASSERT_TRUE(other.go(2));
  EXPECT_EQ(other.text("名"), "名5");
  EXPECT_EQ(other.recno(), 2);

  const struct {
    const char* name;
    const char* source;
    QString password;
  } failures[] = {{"missing source", "none.edb", kPassword},
                  {"wrong password", "src.edb", "wrong"},
                  {"the file itself", "work.edb", kPassword}};
  for (const auto& f : failures) {
    EXPECT_FALSE(work.replace_from(f.source, f.password)) << f.name;
    EXPECT_FALSE(work.error().isEmpty()) << f.name;
    EXPECT_EQ(numbers(work), QList<int>({4, 5, 6})) << f.name;
  }
  close_all_tables();
  EXPECT_EQ(numbers(work), QList<int>({4, 5, 6}));  // and so on disk

  // Inside a change over both files it belongs to the change.
  {
    AtomicChange change({"work.edb", "src.edb"});
    ASSERT_TRUE(work.replace_from("src.edb", kPassword, le("号", 2)));
    EXPECT_EQ(numbers(work), QList<int>({1, 2}));
  }  // left without commit
  EXPECT_EQ(numbers(work), QList<int>({4, 5, 6}));
}

TEST_F(ProgramDirTest, DbRecordNumbersFollowBulkDeletesAndAppends) {
  ASSERT_TRUE(create_table("n.edb", {{"号", FieldType::kInt}}, kPassword));
  Table t("n.edb", kPassword);
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(t.append({i}));
  Table other("n.edb", kPassword);
  ASSERT_TRUE(other.go(7));  // 号 7
  ASSERT_EQ(t.recno(), 10);

  // Even numbers go, by an SQL condition and then by a C++ one.
  ASSERT_TRUE(t.remove(le("号", 4) && where([](const Record& r) { return static_cast<int>(r.number(1)) % 2 == 0; })));
  ASSERT_TRUE(t.remove(ge("号", 6) && where([](const Record& r) { return static_cast<int>(r.number(1)) % 2 == 0; })));
  EXPECT_EQ(t.count(), 5);
  EXPECT_EQ(other.count(), 5);
  EXPECT_EQ(other.number(1), 7);
  EXPECT_EQ(other.recno(), 4);  // 1 3 5 7 9
  const struct {
    int record;
    int number;
  } expected[] = {{1, 1}, {2, 3}, {3, 5}, {4, 7}, {5, 9}};
  for (const auto& e : expected) {
    ASSERT_TRUE(t.go(e.record));
    EXPECT_EQ(t.number(1), e.number);
    EXPECT_EQ(t.recno(), e.record);
  }
  EXPECT_FALSE(t.go(6));
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.recno(), 6);

  // The record a Table stood on goes: the next one becomes current.
  ASSERT_TRUE(other.remove(eq("号", 7)));
  EXPECT_EQ(other.number(1), 9);
  EXPECT_EQ(other.recno(), 4);

  // Appending from another table numbers the new records after the old ones.
  ASSERT_TRUE(create_table("more.edb", {{"号", FieldType::kInt}}, kPassword));
  {
    Table more("more.edb", kPassword);
    for (int i = 20; i < 23; ++i) ASSERT_TRUE(more.append({i}));
  }
  ASSERT_TRUE(t.append_from("more.edb", kPassword));
  EXPECT_EQ(t.count(), 7);
  EXPECT_EQ(other.count(), 7);
  ASSERT_TRUE(other.go(5));
  EXPECT_EQ(other.number(1), 20);
  QList<int> walked;
  for (t.last(); !t.bof(); t.prev()) walked << static_cast<int>(t.number(1));
  EXPECT_EQ(walked, QList<int>({22, 21, 20, 9, 5, 3, 1}));

  ASSERT_TRUE(t.zap());
  EXPECT_EQ(other.count(), 0);
  EXPECT_TRUE(other.eof());
  EXPECT_TRUE(other.bof());
  EXPECT_FALSE(t.first());
  ASSERT_TRUE(t.append({42}));
  EXPECT_EQ(other.count(), 1);
  EXPECT_TRUE(other.first());
  EXPECT_EQ(other.recno(), 1);
  EXPECT_EQ(other.number(1), 42);
}

TEST_F(ProgramDirTest, DbPathConditionStopsAtTheSeparatorAndRunsAsSql) {
  ASSERT_TRUE(create_table("p.edb", {{"分类", FieldType::kMemo}, {"号", FieldType::kInt}}, kPassword));
  Table t("p.edb", kPassword);
  const QStringList paths = {"服装", "服装\\男士", "服装\\男士\\衬衫", "服装\\男士休闲", "服装\\男",
                             "鞋\\服装\\男士", "服装\\男士\\",  "服装/男士"};
  for (int i = 0; i < paths.size(); ++i) ASSERT_TRUE(t.append({paths[i], i}));
  QString error;
  const auto conn = detail::acquire(platform::files::resolve_path("p.edb"), &error);
  ASSERT_TRUE(conn);
  const detail::Schema& schema = conn->schema();
  struct Case {
    QString path;
    QChar separator;
    QList<int> selected;
  } cases[] = {
      {"服装\\男士", u'\\', {1, 2, 6}},
      {"服装", u'\\', {0, 1, 2, 3, 4, 6}},
      {"服装", u'/', {0, 7}},
      {"服装\\男士\\衬衫", u'\\', {2}},
      {"帽", u'\\', {}},
  };
  for (const Case& c : cases) {
    const Condition under = path_under("分类", c.path, c.separator);
    detail::CompiledCondition compiled;
    QString compile_error;
    ASSERT_TRUE(detail::compile(under, schema, &compiled, &compile_error));
    EXPECT_FALSE(compiled.needs_check) << c.path;
    QList<int> selected;
    t.first();
    while (t.find(under)) {
      selected << static_cast<int>(t.number("号"));
      t.next();
    }
    EXPECT_EQ(selected, c.selected) << c.path;
    EXPECT_EQ(t.count(under), c.selected.size()) << c.path;
  }
  // A rename of the class moves the paths below it and nothing else.
  ASSERT_TRUE(t.replace(path_under("分类", "服装\\男士", u'\\'), "分类", ValueFn([](const Record& r) {
                          return QVariant("男装" + r.text("分类").mid(5));
                        })));
  QStringList now;
  for (t.first(); !t.eof(); t.next()) now << t.text("分类");
  EXPECT_EQ(now, QStringList({"服装", "男装", "男装\\衬衫", "服装\\男士休闲", "服装\\男", "鞋\\服装\\男士",
                              "男装\\", "服装/男士"}));
}

// A class renamed in one statement: the head of every path under it, in a memo
// and in a text field of a width, by a condition all SQL or with a C++ part; the
// other fields and the paths that only look alike stay; a path that would grow
// past the width refuses the whole rename, inside an atomic change too.
TEST_F(ProgramDirTest, DbReplaceHeadRenamesThePathsUnderAClass) {
  const QStringList paths = {"服装", "服装\\男士", "服装\\男士\\衬衫", "服装\\男士休闲", "鞋\\服装\\男士",
                             "服装\\男士\\",  "服装/男士", ""};
  const QStringList renamed = {"服装", "男装", "男装\\衬衫", "服装\\男士休闲", "鞋\\服装\\男士",
                               "男装\\", "服装/男士", ""};
  struct Case {
    const char* name;
    FieldDef field;
    bool with_check;  // the condition has a part SQL cannot run
  } cases[] = {
      {"memo", {"分类", FieldType::kMemo}, false},
      {"text", {"分类", FieldType::kText, 20}, false},
      {"memo, C++ condition", {"分类", FieldType::kMemo}, true},
      {"text, C++ condition", {"分类", FieldType::kText, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = QString("h%1.edb").arg(&c - cases);
    ASSERT_TRUE(create_table(file, {c.field, {"号", FieldType::kInt}, {"矩阵", FieldType::kMemo}}, kPassword));
    Table t(file, kPassword);
    for (int i = 0; i < paths.size(); ++i) ASSERT_TRUE(t.append({paths[i], i, QString("矩阵%1").arg(i)}));
    Condition under = path_under("分类", "服装\\男士", u'\\');
    if (c.with_check) under = under && where([](const Record& r) { return r.number("号") >= 0; });
    auto texts = [&t](const QString& field) {
      QStringList out;
      for (t.first(); !t.eof(); t.next()) out << t.text(field);
      return out;
    };
    const quint64 before = change_count(file);
    ASSERT_TRUE(t.replace_head(under, "分类", "服装\\男士", "男装")) << t.error().toStdString();
    EXPECT_EQ(texts("分类"), renamed);
    EXPECT_EQ(texts("号"), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(texts("矩阵").value(2), "矩阵2");
    EXPECT_GT(change_count(file), before);

    // Nothing under the class: nothing written, the count stays.
    const quint64 unchanged = change_count(file);
    ASSERT_TRUE(t.replace_head(path_under("分类", "帽", u'\\'), "分类", "帽", "帽子"));
    EXPECT_EQ(change_count(file), unchanged);

    // Back, and then a head that would not fit the text field: refused whole.
    ASSERT_TRUE(t.replace_head(path_under("分类", "男装", u'\\'), "分类", "男装", "服装\\男士"));
    EXPECT_EQ(texts("分类"), paths);
    const bool fits = c.field.type == FieldType::kMemo;
    {
      AtomicChange change({file});
      EXPECT_EQ(t.replace_head(path_under("分类", "服装", u'\\'), "分类", "服装", "男女服装服饰"), fits);
      ASSERT_TRUE(change.commit()) << change.error().toStdString();
    }
    if (!fits) {
      EXPECT_FALSE(t.error().isEmpty());
      EXPECT_EQ(texts("分类"), paths);
    } else {
      EXPECT_EQ(texts("分类").value(2), "男女服装服饰\\男士\\衬衫");
    }
    // Only text fields have a head.
    EXPECT_FALSE(t.replace_head({}, "号", "1", "2"));
  }
}

TEST_F(ProgramDirTest, DbOneOfSelectsTheListedValuesAsSql) {
  ASSERT_TRUE(create_table("o.edb", {{"编号", FieldType::kText, 10}, {"数", FieldType::kInt}, {"价", FieldType::kDouble}},
                           kPassword));
  Table t("o.edb", kPassword);
  const QStringList numbers = {"A1", "A2", "B1", "a1", "A1 ", "C\"1", ""};
  for (int i = 0; i < numbers.size(); ++i) ASSERT_TRUE(t.append({numbers[i], i, i + 0.5}));
  ASSERT_TRUE(t.create_index("bh", "编号"));
  QString error;
  const auto conn = detail::acquire(platform::files::resolve_path("o.edb"), &error);
  ASSERT_TRUE(conn);
  struct Case {
    const char* name;
    Condition condition;
    QList<int> selected;
  } cases[] = {
      {"texts, exact bytes", one_of("编号", {"A1", "C\"1", "Z9"}), {0, 5}},
      {"texts, none", one_of("编号", {}), {}},
      {"whole numbers", one_of("数", {"1", "3", "3", "7"}), {1, 3}},
      {"fractions within the tolerance", one_of("价", {"2.50000001", "4.4"}), {2}},
      {"with another condition", one_of("编号", {"A1", "A2", "B1"}) && gt("数", 0), {1, 2}},
      {"one text", one_of("编号", {"B1"}), {2}},
      {"duplicated texts", one_of("编号", {"a1", "a1", "A2", "a1"}), {1, 3}},
      {"the empty text, and a null text as the empty text", one_of("编号", {"", QString()}), {6}},
      {"a null text alone", one_of("编号", {QString()}), {6}},
      {"numbers as texts in a text field", one_of("编号", {"1", "2"}), {}},
      {"texts in a number field", one_of("数", {"A1", "4"}), {0, 4}},
      {"one whole number", one_of("数", {"5"}), {5}},
      {"a fraction in a whole number field", one_of("数", {"2.5", "2"}), {2}},
      {"duplicated fractions", one_of("价", {"0.5", "0.5", "6.5"}), {0, 6}},
      {"fractions outside the tolerance", one_of("价", {"1.501", "3.49"}), {}},
      {"negated, texts", !one_of("编号", {"A1", "", "B1"}), {1, 3, 4, 5}},
      {"negated, fractions", !one_of("价", {"0.5", "1.5", "2.5", "3.5"}), {4, 5, 6}},
      {"either of two lists", one_of("数", {"0"}) || one_of("编号", {"C\"1"}), {0, 5}},
  };
  // Short lists bind their values one by one, long ones as one JSON list: both
  // select the same records. The padding matches no record in any field.
  const auto padded = [](const QStringList& values) {
    QStringList out = values;
    for (int i = 0; i < 40; ++i) out << QString::number(9000 + i);
    return out;
  };
  for (const QString& field : {QStringLiteral("编号"), QStringLiteral("数"), QStringLiteral("价")}) {
    for (const QStringList& values : {QStringList{"A1", "5", "1.5", ""}, QStringList{QString()}, QStringList{}}) {
      for (const bool negated : {false, true}) {
        const Condition shorter = negated ? !one_of(field, values) : one_of(field, values);
        const Condition longer = negated ? !one_of(field, padded(values)) : one_of(field, padded(values));
        detail::CompiledCondition short_sql, long_sql;
        ASSERT_TRUE(detail::compile(shorter, conn->schema(), &short_sql, &error));
        ASSERT_TRUE(detail::compile(longer, conn->schema(), &long_sql, &error));
        EXPECT_FALSE(short_sql.where.contains("json_each")) << short_sql.where.toStdString();
        EXPECT_TRUE(long_sql.where.contains("json_each")) << long_sql.where.toStdString();
        QList<int> by_short, by_long;
        ASSERT_TRUE(t.for_each(shorter, [&](const Record& r) {
          by_short << static_cast<int>(r.number("数"));
          return true;
        }));
        ASSERT_TRUE(t.for_each(longer, [&](const Record& r) {
          by_long << static_cast<int>(r.number("数"));
          return true;
        }));
        EXPECT_EQ(by_short, by_long) << field.toStdString() << " " << values.join('|').toStdString() << " " << negated;
      }
    }
  }
  for (const Case& c : cases) {
    detail::CompiledCondition compiled;
    ASSERT_TRUE(detail::compile(c.condition, conn->schema(), &compiled, &error));
    EXPECT_FALSE(compiled.needs_check) << c.name;
    QList<int> selected;
    ASSERT_TRUE(t.for_each(c.condition, [&](const Record& r) {
      selected << static_cast<int>(r.number("数"));
      return true;
    }));
    EXPECT_EQ(selected, c.selected) << c.name;
    // Evaluated in C++ too (a C++ part makes the whole condition checked per record).
    QList<int> checked;
    ASSERT_TRUE(t.for_each(c.condition || where([](const Record&) { return false; }), [&](const Record& r) {
      checked << static_cast<int>(r.number("数"));
      return true;
    }));
    EXPECT_EQ(checked, c.selected) << c.name;
  }
  // for_each stops when told and leaves the current record alone.
  ASSERT_TRUE(t.go(4));
  int seen = 0;
  ASSERT_TRUE(t.for_each(Condition(), [&](const Record&) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(t.recno(), 4);
}

// Negation runs as one statement over the matching records; values within 1e-7 of
// zero stay as stored, so no record turns into -0, and a C++ test still narrows it.
TEST_F(ProgramDirTest, DbNegateTurnsMatchingNumbersAndLeavesZeroAlone) {
  const FieldList fields = {{"号", FieldType::kText, 8}, {"数", FieldType::kDouble}, {"整", FieldType::kInt},
                            {"名", FieldType::kText, 8}};
  ASSERT_TRUE(create_table("n.edb", fields, kPassword));
  Table t("n.edb", kPassword);
  ASSERT_TRUE(t.append({"RT1", 2.5, 3, "a"}));
  ASSERT_TRUE(t.append({"RT2", 0.0, -4, "b"}));
  ASSERT_TRUE(t.append({"RT3", 5e-8, 0, "c"}));
  ASSERT_TRUE(t.append({"CG1", 7.0, 1, "d"}));
  ASSERT_TRUE(t.negate("数", starts_with("号", "RT")));
  ASSERT_TRUE(t.negate("整", starts_with("号", "RT") && where([](const Record& r) { return r.text("名") != "b"; })));
  QStringList seen;
  for (t.first(); !t.eof(); t.next()) seen << QString("%1 %2 %3").arg(t.text("号")).arg(t.number("数")).arg(t.number("整"));
  EXPECT_EQ(seen, (QStringList{"RT1 -2.5 -3", "RT2 0 -4", "RT3 5e-08 0", "CG1 7 1"}));
  EXPECT_EQ(db_test::raw_query(path("n.edb"), "SELECT count(*) FROM data WHERE CAST(数 AS TEXT) LIKE '-0%'"), "0");
  EXPECT_FALSE(t.negate("名"));
  EXPECT_FALSE(t.negate("无此字段"));
}
