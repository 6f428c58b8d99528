// A file's statements are kept from one read to the next (walks, sums, counts):
// each read must still see the file that is at the path now, with the fields it
// has now, through the handle it is read through now.
#include <rapidcheck.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "db_test_util.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/numbers.h"
#include "properties/property_run.h"
#include "support/program_dir_fixture.h"

using namespace platform::db;
using db_test::kPassword;
using tessaro_test::ProgramDirTest;

namespace {

class KeptStatementsTest : public ProgramDirTest {
 public:
  QString file(const QString& name) const { return path(name); }

 protected:
  // A table of (号, 名称) records.
  static void make(const QString& path, const QList<std::pair<int, QString>>& records) {
    ASSERT_TRUE(create_table(path, {{"号", FieldType::kInt}, {"名称", FieldType::kText, 10}}, kPassword));
    Table t(path, kPassword);
    for (const auto& [number, name] : records) ASSERT_TRUE(t.append({number, name}));
    ASSERT_TRUE(t.close());
  }

  // What every kind of kept statement reads of `t`: the walk's names, the sum
  // and the count of the records with 号 at least 2.
  static QString reads(Table& t) {
    QStringList names;
    EXPECT_TRUE(t.for_each(ge("号", 2), [&](const Record& r) {
      names << r.text("名称");
      return true;
    })) << t.error();
    return QString("%1;%2;%3").arg(names.join(',')).arg(t.sum("号", ge("号", 2))).arg(t.count(ge("号", 2)));
  }
};

TEST_F(KeptStatementsTest, DbAReadAfterTheFileWasReplacedReadsTheNewFile) {
  struct Case {
    const char* name;
    std::function<void(KeptStatementsTest*)> replace;
  };
  const QList<Case> cases = {
      {"建表覆盖",
       [](KeptStatementsTest*) {
         ASSERT_TRUE(create_table("a.edb", {{"号", FieldType::kInt}, {"名称", FieldType::kText, 10}}, kPassword));
         Table t("a.edb", kPassword);
         ASSERT_TRUE(t.append({5, "新甲"}));
         ASSERT_TRUE(t.append({6, "新乙"}));
       }},
      {"文件复制过来", [](KeptStatementsTest*) { ASSERT_TRUE(table_file_copy("b.edb", "a.edb")); }},
      {"文件移过来", [](KeptStatementsTest*) { ASSERT_TRUE(table_file_move("b.edb", "a.edb")); }},
      {"复制成它",
       [](KeptStatementsTest*) {
         Table b("b.edb", kPassword);
         ASSERT_TRUE(b.copy_to("a.edb"));
       }},
      {"批量复制成它",
       [](KeptStatementsTest*) {
         Table b("b.edb", kPassword);
         CopyBatch batch(Placing::kWorkTable);
         ASSERT_TRUE(batch.add(b, "a.edb", {}, {{"号", "号"}, {"名称", "名称"}}));
         ASSERT_TRUE(batch.run()) << batch.error();
       }},
      // As a folder restore does: every table released, the files renamed in.
      {"关闭后在表格层外换掉",
       [](KeptStatementsTest* test) {
         close_all_tables();
         ASSERT_EQ(std::rename(QFile::encodeName(test->file("b.edb")).constData(),
                               QFile::encodeName(test->file("a.edb")).constData()),
                   0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make("a.edb", {{1, "旧甲"}, {2, "旧乙"}, {3, "旧丙"}});
    make("b.edb", {{5, "新甲"}, {6, "新乙"}});
    Table held("a.edb", kPassword);
    // Twice: the second read runs on the statements the first one left.
    ASSERT_EQ(reads(held), "旧乙,旧丙;5;2");
    ASSERT_EQ(reads(held), "旧乙,旧丙;5;2");
    c.replace(this);
    EXPECT_EQ(reads(held), "新甲,新乙;11;2");
    Table fresh("a.edb", kPassword);
    EXPECT_EQ(reads(fresh), "新甲,新乙;11;2");
    close_all_tables();
  }
}

TEST_F(KeptStatementsTest, DbAReadAfterTheFieldsChangedReadsTheNewFields) {
  struct Case {
    const char* name;
    std::function<void(Table&)> change;
    QString field;  // where the names are now
  };
  const QList<Case> cases = {
      {"改字段名", [](Table& t) { ASSERT_TRUE(t.rename_field("名称", "品名")); }, "品名"},
      {"字段前面加一个",
       [](Table& t) {
         ASSERT_TRUE(t.change_fields({{"备注", FieldType::kText, 4}, {"号", FieldType::kInt}, {"名称", FieldType::kText, 10}}));
       },
       "名称"},
      {"另一个表对象改字段",
       [](Table&) {
         Table other("a.edb", kPassword);
         ASSERT_TRUE(other.change_fields({{"名称", FieldType::kText, 10}, {"号", FieldType::kDouble}}));
       },
       "名称"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make("a.edb", {{1, "甲"}, {2, "乙"}, {3, "丙"}});
    Table t("a.edb", kPassword);
    ASSERT_EQ(reads(t), "乙,丙;5;2");
    c.change(t);
    QStringList names;
    ASSERT_TRUE(t.for_each(ge("号", 2), [&](const Record& r) {
      names << r.text(c.field) + "/" + r.text("号");
      return true;
    })) << t.error();
    EXPECT_EQ(names, (QStringList{"乙/2", "丙/3"}));
    EXPECT_EQ(t.sum("号", ge("号", 2)), 5);
    close_all_tables();
  }
}

TEST_F(KeptStatementsTest, DbReadsBesideAndAfterACopyThatAttachedAnotherFile) {
  make("a.edb", {{1, "甲"}, {2, "乙"}});
  make("b.edb", {{3, "丙"}, {4, "丁"}});
  Table a("a.edb", kPassword);
  ASSERT_EQ(reads(a), "乙;2;1");
  ASSERT_TRUE(a.append_from("b.edb", kPassword)) << a.error();
  EXPECT_EQ(reads(a), "乙,丙,丁;9;3");
  ASSERT_TRUE(a.replace_from("b.edb", kPassword, eq("号", 4))) << a.error();
  EXPECT_EQ(reads(a), "丁;4;1");
  // The other file, read before and after it was attached, reads itself.
  Table b("b.edb", kPassword);
  EXPECT_EQ(reads(b), "丙,丁;7;2");
  ASSERT_TRUE(b.append_from("a.edb", kPassword)) << b.error();
  EXPECT_EQ(reads(b), "丙,丁,丁;11;3");
}

// A walk that stops at its first record gives its statement back on that record;
// kept so, it would hold the file's read lock, and the copies and changes that
// attach the file after it would wait for that lock and fail.
TEST_F(KeptStatementsTest, DbAWalkStoppedEarlyLeavesTheFileFreeForCopiesAndChanges) {
  make("a.edb", {{1, "甲"}, {2, "乙"}, {3, "丙"}});
  make("b.edb", {{4, "丁"}});
  Table a("a.edb", kPassword);
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE(copy);
    QStringList first;
    ASSERT_TRUE(a.for_each(ge("号", 1), [&](const Record& r) {
      first << r.text("名称");
      return false;
    }));
    EXPECT_EQ(first, QStringList{"甲"});
    ASSERT_TRUE(a.append_from("b.edb", kPassword)) << a.error();
    {
      Table other("a.edb", kPassword);
      ASSERT_TRUE(other.for_each(ge("号", 1), [](const Record&) { return false; }));
      AtomicChange change({"a.edb", "b.edb"});
      ASSERT_TRUE(change.ok()) << change.error();
      Table b("b.edb", kPassword);
      ASSERT_TRUE(b.append({5, "戊"}));
      ASSERT_TRUE(change.commit()) << change.error();
    }
  }
  EXPECT_EQ(reads(a), "乙,丙,丁,丁,戊,丁,戊,戊;32;8");
}

TEST_F(KeptStatementsTest, DbReadsInsideAndAfterAnAtomicChangeSeeWhatItHolds) {
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    make("a.edb", {{1, "甲"}, {2, "乙"}});
    make("b.edb", {});
    Table a("a.edb", kPassword);
    ASSERT_EQ(reads(a), "乙;2;1");
    {
      AtomicChange change({"a.edb", "b.edb"});
      ASSERT_TRUE(change.ok()) << change.error();
      ASSERT_TRUE(a.append({3, "丙"}));
      EXPECT_EQ(reads(a), "乙,丙;5;2");
      Table inside("a.edb", kPassword);
      EXPECT_EQ(reads(inside), "乙,丙;5;2");
      if (commit) {
        ASSERT_TRUE(change.commit()) << change.error();
      }
    }
    EXPECT_EQ(reads(a), commit ? "乙,丙;5;2" : "乙;2;1");
    close_all_tables();
  }
}

TEST_F(KeptStatementsTest, DbAWalkInsideAWalkOfTheSameRecordsReadsThemAll) {
  make("a.edb", {{1, "甲"}, {2, "乙"}, {3, "丙"}});
  Table t("a.edb", kPassword);
  Table other("a.edb", kPassword);
  QStringList seen;
  ASSERT_TRUE(t.for_each(ge("号", 1), [&](const Record& r) {
    QStringList inner;
    EXPECT_TRUE(other.for_each(ge("号", 1), [&](const Record& i) {
      inner << i.text("名称");
      return true;
    }));
    seen << r.text("名称") + ":" + inner.join(',');
    // A walk that started again at each inner walk would not end.
    return seen.size() < 10;
  }));
  EXPECT_EQ(seen, (QStringList{"甲:甲,乙,丙", "乙:甲,乙,丙", "丙:甲,乙,丙"}));
  // And the statements left behind read the same again.
  EXPECT_EQ(reads(t), "乙,丙;5;2");
}

TEST_F(KeptStatementsTest, DbAWalkWhoseCallbackReleasesTheFileEndsAndTheNextReadsAgain) {
  make("a.edb", {{1, "甲"}, {2, "乙"}, {3, "丙"}});
  make("b.edb", {{5, "新甲"}, {6, "新乙"}});
  Table t("a.edb", kPassword);
  ASSERT_EQ(reads(t), "乙,丙;5;2");
  int calls = 0;
  t.for_each(ge("号", 1), [&](const Record&) {
    // The table reopened on another file while its walk runs.
    if (++calls == 1) {
      EXPECT_TRUE(table_file_copy("b.edb", "a.edb"));
    }
    return true;
  });
  EXPECT_GE(calls, 1);
  EXPECT_EQ(reads(t), "新甲,新乙;11;2");
}

// A whole number's text is made without the decimal rounding every other number
// goes through: it must be the very text that rounding gives, and a float field's
// text that of its seven digits, whatever the number.
TEST(DbNumberTextTest, DbAWholeNumbersTextIsTheOneEveryNumberGets) {
  using platform::db::detail::number_text;
  const auto rounded = [](double v, FieldType type) {
    return platform::text::to_text(type == FieldType::kFloat ? QString::number(v, 'g', 7).toDouble() : v);
  };
  for (const double v : {0.0, -0.0, 1.0, -1.0, 12.0, 2026.0, 999999999999999.0, -999999999999999.0, 1e15, -1e15,
                         1e16, 123456789012345678.0, 4503599627370497.0, 0.5, 2.25, -7.5, 1e-8, 2025.00000004,
                         16777217.0, 123456789.0}) {
    for (const FieldType type : {FieldType::kDouble, FieldType::kFloat, FieldType::kInt}) {
      EXPECT_EQ(number_text(v, type), rounded(v, type)) << v;
    }
  }
  property_run::check("DbNumberTextTest/any number, whole or not", 100, 0, [&](int64_t whole, double any, bool as_float) {
    const FieldType type = as_float ? FieldType::kFloat : FieldType::kDouble;
    const double near_whole = static_cast<double>(whole % 2000000000000000LL);
    RC_ASSERT(number_text(near_whole, type) == rounded(near_whole, type));
    if (std::isfinite(any)) RC_ASSERT(number_text(any, type) == rounded(any, type));
  });
}

}  // namespace

// Random runs of what a shop's windows do to a few files (tables held open or
// not, appends, deletes, atomic changes over files held and not held, committed
// or given up, a walk inside a walk, a file copied over another, everything
// closed) against a model of each file's records: after every step each held
// table, and a table opened afresh, reads exactly the model's records.
TEST_F(KeptStatementsTest, DbRandomRunsReadWhatTheModelHolds) {
  const QStringList names{"a.edb", "b.edb", "c.edb"};
  property_run::check("KeptStatementsTest/tables held, changed, copied and closed in any order", 100, 0, [&] {
    close_all_tables();
    std::vector<std::vector<int>> model(names.size());
    for (const QString& n : names) {
      QFile::remove(file(n));
      make(file(n), {});
    }
    // Slots of held tables: the file each reads (-1: none).
    constexpr int kSlots = 4;
    std::vector<Table> held(kSlots);
    std::vector<int> held_file(kSlots, -1);
    const auto expected_of = [](const std::vector<int>& records) {
      QStringList numbers;
      int sum = 0, count = 0;
      for (int n : records) {
        if (n < 2) continue;
        numbers << QString::number(n);
        sum += n;
        ++count;
      }
      return QString("%1;%2;%3").arg(numbers.join(',')).arg(sum).arg(count);
    };
    const auto expected = [&](int f) { return expected_of(model[static_cast<size_t>(f)]); };
    const auto read_of = [](Table& t) {
      QStringList numbers;
      t.for_each(ge("号", 2), [&](const Record& r) {
        numbers << r.text("号");
        return true;
      });
      const QString read =
          QString("%1;%2;%3").arg(numbers.join(',')).arg(t.sum("号", ge("号", 2))).arg(t.count(ge("号", 2)));
      // Now and then a lookup after it: a walk that stops at its first record, so
      // that its statement is given back on a record.
      if (*rc::gen::inRange(0, 3) == 0) t.for_each(ge("号", 2), [](const Record&) { return false; });
      return read;
    };
    const auto table_of = [&](int f, Table* fresh) -> Table& {
      for (int s = 0; s < kSlots; ++s) {
        if (held_file[static_cast<size_t>(s)] == f) return held[static_cast<size_t>(s)];
      }
      RC_ASSERT(fresh->open(file(names[f]), kPassword));
      return *fresh;
    };
    // The counts a window takes when it loads each file: they must move when the
    // records moved, and stay when nothing wrote the file (a change given up, a
    // change only reading it, everything closed and opened again).
    std::vector<LoadedCounts> loaded;
    for (const QString& n : names) loaded.push_back(LoadedCounts({file(n)}));
    std::vector<std::vector<int>> loaded_model = model;
    std::vector<bool> written(names.size(), false);
    const int steps = *rc::gen::inRange(1, 30);
    for (int step = 0; step < steps; ++step) {
      const int f = *rc::gen::inRange(0, static_cast<int>(names.size()));
      const int n = *rc::gen::inRange(1, 9);
      switch (*rc::gen::inRange(0, 11)) {
        case 0: {  // hold a table of the file
          const int s = *rc::gen::inRange(0, kSlots);
          RC_ASSERT(held[static_cast<size_t>(s)].open(file(names[f]), kPassword));
          held_file[static_cast<size_t>(s)] = f;
          break;
        }
        case 1: {  // let a held table go
          const int s = *rc::gen::inRange(0, kSlots);
          held[static_cast<size_t>(s)] = Table();
          held_file[static_cast<size_t>(s)] = -1;
          break;
        }
        case 2:
          close_all_tables();
          break;
        case 3: {  // an append on its own
          Table fresh;
          RC_ASSERT(table_of(f, &fresh).append({n, "x"}));
          model[static_cast<size_t>(f)].push_back(n);
          written[static_cast<size_t>(f)] = true;
          break;
        }
        case 4: {  // an atomic change over some files, in any order
          std::vector<int> order{0, 1, 2};
          std::swap(order[0], order[static_cast<size_t>(*rc::gen::inRange(0, 3))]);
          if (*rc::gen::arbitrary<bool>()) std::swap(order[1], order[2]);
          const int members = *rc::gen::inRange(1, 4);
          order.resize(static_cast<size_t>(members));
          const bool commit = *rc::gen::arbitrary<bool>();
          QStringList paths;
          for (int m : order) paths << file(names[m]);
          std::vector<std::vector<int>> after = model;
          {
            AtomicChange change(paths);
            RC_ASSERT(change.ok());
            std::vector<Table> fresh(order.size());
            for (size_t k = 0; k < order.size(); ++k) {
              Table& t = table_of(order[k], &fresh[k]);
              // A member only read, or written.
              if (*rc::gen::arbitrary<bool>()) {
                RC_ASSERT(t.append({n + static_cast<int>(k), "c"}));
                after[static_cast<size_t>(order[k])].push_back(n + static_cast<int>(k));
                if (commit) written[static_cast<size_t>(order[k])] = true;
              }
              Table inside(file(names[order[k]]), kPassword);
              RC_ASSERT(read_of(inside) == expected_of(after[static_cast<size_t>(order[k])]));
            }
            if (commit) RC_ASSERT(change.commit());
          }
          if (commit) model = after;
          break;
        }
        case 5: {  // a file copied over another
          const int to = (f + 1 + *rc::gen::inRange(0, 2)) % static_cast<int>(names.size());
          RC_ASSERT(table_file_copy(file(names[f]), file(names[to])));
          model[static_cast<size_t>(to)] = model[static_cast<size_t>(f)];
          written[static_cast<size_t>(to)] = true;
          break;
        }
        case 6: {  // a walk inside a walk of the same records
          Table fresh, other(file(names[f]), kPassword);
          Table& t = table_of(f, &fresh);
          int outer = 0;
          t.for_each(ge("号", 2), [&](const Record&) {
            RC_ASSERT(read_of(other) == expected(f));
            return ++outer < 50;
          });
          RC_ASSERT(read_of(t) == expected(f));
          break;
        }
        case 7: {  // a delete
          Table fresh;
          RC_ASSERT(table_of(f, &fresh).remove(ge("号", n)));
          written[static_cast<size_t>(f)] = true;
          auto& records = model[static_cast<size_t>(f)];
          records.erase(std::remove_if(records.begin(), records.end(), [&](int r) { return r >= n; }), records.end());
          break;
        }
        case 9: {  // an atomic change over the file and another, made while a walk of the file runs
          // (the walked file first: its own handle carries the change)
          const int other = (f + 1 + *rc::gen::inRange(0, 2)) % static_cast<int>(names.size());
          Table fresh;
          RC_ASSERT(table_of(f, &fresh).append({n, "w"}));  // something to walk
          model[static_cast<size_t>(f)].push_back(n);
          written[static_cast<size_t>(f)] = true;
          Table walker(file(names[f]), kPassword);
          bool done = false;
          walker.for_each({}, [&](const Record&) {
            if (done) return true;
            done = true;
            AtomicChange change({file(names[f]), file(names[other])});
            Table a(file(names[f]), kPassword), b(file(names[other]), kPassword);
            RC_ASSERT(change.ok());
            RC_ASSERT(a.append({n + 1, "w"}) && b.append({n + 2, "w"}));
            RC_ASSERT(change.commit());
            return true;
          });
          model[static_cast<size_t>(f)].push_back(n + 1);
          model[static_cast<size_t>(other)].push_back(n + 2);
          written[static_cast<size_t>(other)] = true;
          RC_ASSERT(read_of(walker) == expected(f));
          break;
        }
        case 10: {  // the records of another file appended through the table (the file attached)
          const int from = (f + 1 + *rc::gen::inRange(0, 2)) % static_cast<int>(names.size());
          Table fresh;
          RC_ASSERT(table_of(f, &fresh).append_from(file(names[from]), kPassword));
          auto& records = model[static_cast<size_t>(f)];
          const std::vector<int> appended = model[static_cast<size_t>(from)];
          records.insert(records.end(), appended.begin(), appended.end());
          if (!appended.empty()) written[static_cast<size_t>(f)] = true;
          if (*rc::gen::arbitrary<bool>()) {  // and the file copied from written at once
            Table other;
            RC_ASSERT(table_of(from, &other).append({n, "a"}));
            model[static_cast<size_t>(from)].push_back(n);
            written[static_cast<size_t>(from)] = true;
          }
          break;
        }
        case 8: {  // a field added or taken away: the records keep their numbers
          Table fresh;
          Table& t = table_of(f, &fresh);
          FieldList fields{{"号", FieldType::kInt}, {"名称", FieldType::kText, 10}};
          if (t.field_count() == 2) fields.append({"备注", FieldType::kText, 8});
          RC_ASSERT(t.change_fields(fields));
          written[static_cast<size_t>(f)] = true;
          break;
        }
      }
      for (int s = 0; s < kSlots; ++s) {
        const int held_f = held_file[static_cast<size_t>(s)];
        if (held_f >= 0) RC_ASSERT(read_of(held[static_cast<size_t>(s)]) == expected(held_f));
      }
      for (int k = 0; k < static_cast<int>(names.size()); ++k) {
        Table t(file(names[k]), kPassword);
        RC_ASSERT(read_of(t) == expected(k));
        const size_t i = static_cast<size_t>(k);
        const bool moved = !loaded[i].unchanged();
        if (model[i] != loaded_model[i]) RC_ASSERT(moved);
        if (!written[i]) RC_ASSERT(!moved);
        if (*rc::gen::arbitrary<bool>()) {  // the window loads the file again
          loaded[i].take_again();
          loaded_model[i] = model[i];
          written[i] = false;
        }
      }
    }
    held.clear();
    close_all_tables();
  });
}
