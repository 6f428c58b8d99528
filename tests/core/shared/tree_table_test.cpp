#include "core/shared/tree_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include "matrix_test_print.h"
#include "platform/db/table.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/tree.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

using namespace core;

namespace {

struct ImageRecord {
  QString title;
  int image, selected_image, value, flag, depth;
};

// Reads "spk/spfl.dat" by its documented layout, independently of the tree unit.
std::vector<ImageRecord> read_image(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  const QByteArray b = f.readAll();
  std::vector<ImageRecord> out;
  qsizetype at = 0;
  while (at < b.size()) {
    const qsizetype zero = b.indexOf('\0', at);
    if (zero < 0 || zero + 21 > b.size()) {
      ADD_FAILURE() << "damaged image at byte " << at;
      break;
    }
    const char* p = b.constData() + zero + 1;
    out.push_back({platform::text::from_gbk(b.mid(at, zero - at)), qFromLittleEndian<qint32>(p),
                   qFromLittleEndian<qint32>(p + 4), qFromLittleEndian<qint32>(p + 8),
                   qFromLittleEndian<qint32>(p + 12), qFromLittleEndian<qint32>(p + 16)});
    at = zero + 21;
  }
  return out;
}

class TreeTableTest : public tessaro_test::ProgramDirTest {
 protected:
  // A goods class table of three levels, stored in pre-order.
  void make_goods_classes(const QList<TreeTableRow>& rows) {
    ASSERT_TRUE(platform::db::create_table(path("spk/spxl.edb"), tree_table_fields(true), "pw"));
    ASSERT_TRUE(table_.open(path("spk/spxl.edb"), "pw"));
    for (const TreeTableRow& r : rows) {
      ASSERT_TRUE(table_.append({r.title, r.image, r.selected_image, r.value, r.flag, r.depth, r.number}));
    }
  }

  platform::db::Table table_;
  platform::ui::Tree tree_;
  platform::ui::DialogScript script_;
};

const QList<TreeTableRow> kClasses = {
    {"服装", 0, 1, 77, 3, 1, 11},    {"男士服装", 2, 3, 0, 2, 2, 21}, {"男士休闲", 4, 5, 0, 2, 3, 31},
    {"男士正装", 4, 5, 0, 2, 3, 32}, {"女士服装", 2, 3, 0, 2, 2, 22}, {"鞋帽", 0, 1, 9, 0, 1, 12},
};

}  // namespace

TEST_F(TreeTableTest, ThreeLevelTreeLoadsWithPathsAndImage) {
  make_goods_classes(kClasses);
  EXPECT_EQ(read_tree_table(table_), kClasses);

  load_category_tree(&tree_, table_);
  ASSERT_EQ(tree_.count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tree_.text(i), kClasses[i].title);
    EXPECT_EQ(tree_.depth(i), kClasses[i].depth);
    EXPECT_EQ(tree_.image(i), kClasses[i].image);
    EXPECT_EQ(tree_.selected_image(i), kClasses[i].selected_image);
    EXPECT_EQ(tree_.value(i), i + 1);  // whatever 项目数值 held
    EXPECT_FALSE(tree_.is_expanded(i));
  }
  EXPECT_EQ(tree_.parent_index(3), 1);
  EXPECT_EQ(tree_.parent_index(4), 0);

  struct Path {
    int item;
    const char* back;
    const char* slash;
  } paths[] = {{2, "服装\\男士服装\\男士休闲", "服装/男士服装/男士休闲"},
               {4, "服装\\女士服装", "服装/女士服装"},
               {5, "鞋帽", "鞋帽"}};
  for (const auto& p : paths) {
    tree_.select(p.item);
    EXPECT_EQ(tree_item_path(&tree_), QString::fromUtf8(p.back));
    EXPECT_EQ(tree_path_of_selection(&tree_), QString::fromUtf8(p.back));
    EXPECT_EQ(tree_item_path_slash(&tree_), QString::fromUtf8(p.slash));
  }
  tree_.select(-1);
  EXPECT_EQ(tree_item_path(&tree_), "");
  // Item i of the tree has the path tree_row_paths gives row i of its table.
  const QStringList row_paths = tree_row_paths(kClasses);
  ASSERT_EQ(row_paths.size(), 6);
  for (int i = 0; i < 6; ++i) {
    tree_.select(i);
    EXPECT_EQ(row_paths[i], tree_item_path(&tree_));
  }

  // The image holds the records as stored, with position flags 3, 2 … 2, 0.
  const auto image = read_image(path("spk/spfl.dat"));
  ASSERT_EQ(image.size(), 6u);
  const int flags[] = {3, 2, 2, 2, 2, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(image[i].title, kClasses[i].title);
    EXPECT_EQ(image[i].value, kClasses[i].value);
    EXPECT_EQ(image[i].depth, kClasses[i].depth);
    EXPECT_EQ(image[i].flag, flags[i]);
  }
}

TEST_F(TreeTableTest, SingleRecordEmptyTableAndDamagedDepths) {
  make_goods_classes({{"服装", 0, 0, 5, 0, 1, 11}});
  load_category_tree(&tree_, table_);
  ASSERT_EQ(tree_.count(), 1);
  EXPECT_EQ(tree_.value(0), 1);
  const auto image = read_image(path("spk/spfl.dat"));
  ASSERT_EQ(image.size(), 1u);
  EXPECT_EQ(image[0].flag, 3);

  // An empty table leaves the box as it was.
  ASSERT_TRUE(table_.zap());
  load_category_tree(&tree_, table_);
  EXPECT_EQ(tree_.count(), 1);

  // A first record below the top and a jump of two levels still load whole.
  for (const auto& r : QList<TreeTableRow>{{"童装", 0, 0, 0, 3, 2}, {"婴儿", 0, 0, 0, 2, 4}}) {
    ASSERT_TRUE(table_.append({r.title, r.image, r.selected_image, r.value, r.flag, r.depth}));
  }
  load_category_tree(&tree_, table_);
  ASSERT_EQ(tree_.count(), 2);
  EXPECT_EQ(tree_.depth(0), 1);
  EXPECT_EQ(tree_.depth(1), 2);
  // Their paths are those of the items as loaded.
  EXPECT_EQ(tree_row_paths(read_tree_table(table_)), (QStringList{"童装", "童装\\婴儿"}));
}

TEST_F(TreeTableTest, AddingChildAndSiblingItems) {
  make_goods_classes(kClasses);
  load_category_tree(&tree_, table_);

  tree_.select(1);  // 男士服装
  const int child = tree_add_child_item(&tree_);
  ASSERT_GE(child, 0);
  EXPECT_EQ(tree_.text(child), "新子项目");
  EXPECT_EQ(tree_.parent_index(child), 1);
  EXPECT_EQ(tree_.selected(), child);
  EXPECT_EQ(child, 4);  // after the last existing child 男士正装
  EXPECT_EQ(tree_item_path(&tree_), "服装\\男士服装\\新子项目");

  tree_.select(2);  // 男士休闲: a sibling goes to the end of 男士服装's children
  const int sibling = tree_add_sibling_item(&tree_);
  EXPECT_EQ(tree_.text(sibling), "新项目");
  EXPECT_EQ(tree_.parent_index(sibling), 1);
  EXPECT_EQ(tree_item_path_slash(&tree_), "服装/男士服装/新项目");

  // A sibling of a top-level item is a top-level item.
  tree_.select(0);
  const int top = tree_add_sibling_item(&tree_);
  EXPECT_EQ(tree_.depth(top), 1);
  EXPECT_EQ(top, tree_.count() - 1);

  // Nothing selected: both add at the top level.
  tree_.select(-1);
  EXPECT_EQ(tree_.depth(tree_add_child_item(&tree_)), 1);
  tree_.select(-1);
  EXPECT_EQ(tree_.depth(tree_add_sibling_item(&tree_)), 1);
  EXPECT_TRUE(script_.shown().empty());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}
