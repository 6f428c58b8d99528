#include "partners/supplier_classes.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/shared/tree_table.h"
#include "partners/supplier_records.h"
#include "partners_test_support.h"
#include "platform/db/change_counts.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using goods::ClassItem;
using partners::ClassMove;
using partners_test::kPassword;
using platform::db::Table;

ClassItem item(const char* text, int depth, int value = 0) { return {u(text), 0, 0, value, depth}; }

class SupplierClassesTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    classes_ = path("gyk/gyfl.edb");
    suppliers_ = path("gyk/gysz.edb");
    ASSERT_TRUE(QDir().mkpath(path("gyk")));
    ASSERT_TRUE(platform::db::create_table(classes_, core::tree_table_fields(), kPassword));
    ASSERT_TRUE(platform::db::create_table(suppliers_, partners::supplier_table_fields(), kPassword));
    Table gysz(suppliers_, kPassword);
    int number = 900001;
    for (const char* class_path : {"A", "A\\B", "AB", "C"})
      ASSERT_TRUE(gysz.append({number++, u("供应商") + u(class_path), "", "", "", "", "", 0.0, u(class_path)}));
  }

  QStringList supplier_classes() const {
    QStringList paths;
    Table gysz(suppliers_, kPassword);
    for (gysz.first(); !gysz.eof(); gysz.next()) paths << gysz.text("分类");
    return paths;
  }
  bool has_suppliers(const QStringList& paths) const {
    QString error;
    const bool found = partners::suppliers_under_classes(suppliers_, kPassword, paths, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return found;
  }

  QString classes_;
  QString suppliers_;
};

TEST_F(SupplierClassesTest, SavingWritesDepthsAndTheFirstRecordsFlag) {
  QString error;
  ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword,
                                              {item("A", 1), item("B", 2), item("C", 1)}, {}, &error))
      << error.toStdString();
  QStringList rows;
  Table table(classes_, kPassword);
  for (table.first(); !table.eof(); table.next())
    rows << table.text("标题") + "/" + table.text("层次") + "/" + table.text("标志");
  EXPECT_EQ(rows, (QStringList{"A/1/3", "B/2/0", "C/1/0"}));
  // The suppliers stay where they were.
  EXPECT_EQ(supplier_classes(), (QStringList{"A", "A\\B", "AB", "C"}));
}

// A class with suppliers, or with suppliers in a class below it, cannot go; a class
// whose name merely begins the same can.
TEST_F(SupplierClassesTest, ClassesWithSuppliersBelowThemAreFound) {
  EXPECT_TRUE(has_suppliers({"A"}));
  EXPECT_TRUE(has_suppliers({"A\\B"}));
  EXPECT_TRUE(has_suppliers({"", "C"}));
  EXPECT_FALSE(has_suppliers({"A\\X", "B", ""}));
  Table gysz(suppliers_, kPassword);
  ASSERT_TRUE(gysz.remove(platform::db::eq("分类", "AB")));
  EXPECT_FALSE(has_suppliers({"A\\B\\C"}));
}

TEST_F(SupplierClassesTest, ClassPathsFollowTheirClassesOnTheSeparatorBoundary) {
  const QList<ClassMove> moves{{"A", "Z"}, {"A\\B", "Z\\Y"}, {"C", "A"}};
  struct Case {
    const char* stored;
    const char* carried;
  };
  for (const Case& c : {Case{"A", "Z"}, Case{"A\\B", "Z\\Y"}, Case{"A\\B\\Q", "Z\\Y\\Q"}, Case{"A\\Q", "Z\\Q"},
                        Case{"AB", "AB"}, Case{"C", "A"}, Case{"C\\D", "A\\D"}, Case{"", ""}})
    EXPECT_EQ(partners::carried_class_path(moves, u(c.stored)), u(c.carried)) << c.stored;
}

// The class window knows each loaded class by its item value (its table position).
TEST_F(SupplierClassesTest, MovesPairStoredAndNewPathsByItemValue) {
  const QList<ClassItem> stored{item("A", 1, 1), item("B", 2, 2), item("C", 1, 3)};
  const QStringList stored_paths = partners::stored_class_paths(stored);
  EXPECT_EQ(stored_paths, (QStringList{"A", "A\\B", "C"}));
  // A renamed to D, a new class under it, C deleted.
  const QList<ClassItem> edited{item("D", 1, 1), item("B", 2, 2), item("新子项目", 2, 0)};
  EXPECT_EQ(partners::class_moves(edited, stored_paths),
            (QList<ClassMove>{{"A", "D"}, {"A\\B", "D\\B"}}));
}

// A renamed class takes its suppliers and those of the classes below it along, in
// the same change as the tree.
TEST_F(SupplierClassesTest, ARenameReachesTheSuppliers) {
  const QList<ClassItem> stored{item("A", 1, 1), item("B", 2, 2), item("AB", 1, 3), item("C", 1, 4)};
  const QList<ClassItem> renamed{item("甲", 1, 1), item("B", 2, 2), item("AB", 1, 3), item("C", 1, 4)};
  QString error;
  ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword, renamed,
                                              partners::class_moves(renamed, partners::stored_class_paths(stored)),
                                              &error))
      << error.toStdString();
  EXPECT_EQ(supplier_classes(), (QStringList{u("甲"), u("甲\\B"), "AB", "C"}));

  // A tree the table cannot hold leaves the suppliers as they were.
  QList<ClassItem> too_long = renamed;
  too_long[3].text = QString(41, u'x');
  EXPECT_FALSE(partners::save_supplier_classes(classes_, suppliers_, kPassword, too_long,
                                               {{"C", QString(41, u'x')}}, &error));
  EXPECT_EQ(supplier_classes(), (QStringList{u("甲"), u("甲\\B"), "AB", "C"}));
  Table table(classes_, kPassword);
  table.first();
  EXPECT_EQ(table.text("标题"), u("甲"));
}

// A title holding "\" names another class's path ("A\B" at the top is child B of
// A), and an empty one names none: a rename to either would carry suppliers to the
// wrong class or to none. Refused by the title check and by the save alike.
TEST_F(SupplierClassesTest, TitlesWithTheSeparatorOrNoTextAreRefused) {
  for (const char* title : {"", "   ", "A\\B", "\\"}) {
    EXPECT_FALSE(core::tree_title_refusal(u(title)).isEmpty()) << title;
    const QList<ClassItem> stored{item("A", 1, 1), item("B", 2, 2), item("AB", 1, 3), item("C", 1, 4)};
    QList<ClassItem> renamed = stored;
    renamed[2].text = u(title);
    QString error;
    EXPECT_FALSE(partners::save_supplier_classes(classes_, suppliers_, kPassword, renamed,
                                                 partners::class_moves(renamed, partners::stored_class_paths(stored)),
                                                 &error))
        << title;
    EXPECT_EQ(error, core::tree_title_refusal(u(title)));
  }
  EXPECT_EQ(core::tree_title_refusal(u("A\\B")), u("分类名称不能含有“\\”"));
  EXPECT_EQ(core::tree_title_refusal(u(" ")), u("分类名称不能为空"));
  EXPECT_TRUE(core::tree_title_refusal(u("男装 夏季")).isEmpty());
  EXPECT_EQ(supplier_classes(), (QStringList{"A", "A\\B", "AB", "C"}));
  EXPECT_EQ(Table(classes_, kPassword).count(), 0);
}

// Titles stored before they were checked: "A\\B" at the top spells the path of B
// under A, and "" that of an unfiled supplier. Mending such a title carries no other
// class's suppliers; a rename of A still carries its own.
TEST_F(SupplierClassesTest, MendingATitleStoredWithTheSeparatorOrEmptyCarriesNoOtherSuppliers) {
  {
    Table gysz(suppliers_, kPassword);
    ASSERT_TRUE(gysz.append({900009, u("未分类供应商"), "", "", "", "", "", 0.0, QString()}));
  }
  struct Case {
    QList<ClassItem> stored;
    QList<ClassItem> saved;
    QStringList classes;
  };
  const QList<ClassItem> odd{item("A", 1, 1), item("B", 2, 2), item("A\\B", 1, 3), item("C", 1, 4)};
  const QList<ClassItem> untitled{item("", 1, 1), item("C", 1, 2)};
  const QList<Case> cases{
      {odd, {item("A", 1, 1), item("B", 2, 2), item("甲", 1, 3), item("C", 1, 4)}, {"A", "A\\B", "AB", "C", ""}},
      {odd, {item("乙", 1, 1), item("B", 2, 2), item("甲", 1, 3), item("C", 1, 4)}, {u("乙"), u("乙\\B"), "AB", "C", ""}},
      {untitled, {item("杂项", 1, 1), item("C", 1, 2)}, {"A", "A\\B", "AB", "C", ""}},
  };
  for (const Case& c : cases) {
    QString error;
    ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword, c.saved,
                                                partners::class_moves(c.saved, partners::stored_class_paths(c.stored)),
                                                &error))
        << error.toStdString();
    EXPECT_EQ(supplier_classes(), c.classes) << c.saved[0].text.toStdString();
    // Back to the suppliers as set up, for the next case.
    Table gysz(suppliers_, kPassword);
    ASSERT_TRUE(gysz.replace(platform::db::eq("分类", u("乙")), "分类", u("A")));
    ASSERT_TRUE(gysz.replace(platform::db::eq("分类", u("乙\\B")), "分类", u("A\\B")));
  }
}

// A class gone from the tree saved, or another class renamed onto its path, while a
// supplier stands under it (filed since the window let it go) is refused: the
// supplier would stand under no class, or under the renamed one. Nothing is written.
TEST_F(SupplierClassesTest, AClassGoneWhileASupplierStandsUnderItIsRefused) {
  const QList<ClassItem> stored{item("A", 1, 1), item("B", 2, 2), item("AB", 1, 3), item("C", 1, 4)};
  QString error;
  ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword, stored, {}, &error));
  const QStringList paths = partners::stored_class_paths(stored);
  const QList<QList<ClassItem>> cases{
      {item("A", 1, 1), item("B", 2, 2), item("AB", 1, 3)},
      {item("A", 1, 1), item("B", 2, 2), item("C", 1, 3)},
  };
  for (const QList<ClassItem>& saved : cases) {
    EXPECT_FALSE(partners::save_supplier_classes(classes_, suppliers_, kPassword, saved,
                                                 partners::class_moves(saved, paths), &error));
    EXPECT_EQ(error, partners::kClassHasSuppliersMessage);
    EXPECT_EQ(Table(classes_, kPassword).count(), 4);
    EXPECT_EQ(supplier_classes(), (QStringList{"A", "A\\B", "AB", "C"}));
  }
  // Once nobody stands under it, it goes.
  Table gysz(suppliers_, kPassword);
  ASSERT_TRUE(gysz.remove(platform::db::eq("分类", "C")));
  EXPECT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword, cases[0],
                                              partners::class_moves(cases[0], paths), &error))
      << error.toStdString();
}

// Two class windows: the later save, from a tree read before the earlier one, would
// undo it. It is refused and the earlier save stays.
TEST_F(SupplierClassesTest, ASaveOverATreeChangedSinceItWasReadIsRefused) {
  QString error;
  ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword,
                                              {item("A", 1), item("B", 2), item("C", 1)}, {}, &error));
  const platform::db::LoadedCounts loaded({classes_});
  ASSERT_TRUE(partners::save_supplier_classes(classes_, suppliers_, kPassword,
                                              {item("A", 1), item("B", 2), item("C", 1), item("D", 1)}, {}, &error,
                                              &loaded));
  EXPECT_FALSE(partners::save_supplier_classes(classes_, suppliers_, kPassword,
                                               {item("A", 1), item("C", 1)}, {}, &error, &loaded));
  EXPECT_EQ(error, partners::kClassesChangedMessage);
  EXPECT_EQ(Table(classes_, kPassword).count(), 4);
}

}  // namespace
