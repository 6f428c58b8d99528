/*
 * Checks that DistinctTextSet compares texts exactly, keeps them in the order they first came, and
 * can be filled again after clear or release.
 */
#include <gtest/gtest.h>

#include "platform/text/distinct_set.h"

namespace {

using platform::text::DistinctTextSet;

TEST(DistinctTextSet, AddsEachTextOnceInFirstAppearanceOrder) {
  DistinctTextSet set;
  EXPECT_TRUE(set.add("张三"));
  EXPECT_TRUE(set.add("李四"));
  EXPECT_FALSE(set.add("张三"));
  EXPECT_TRUE(set.add("张三 "));  // blanks count
  EXPECT_TRUE(set.add("abc"));
  EXPECT_TRUE(set.add("ABC"));  // so does case
  EXPECT_TRUE(set.add(""));
  EXPECT_FALSE(set.add(""));
  EXPECT_EQ(set.size(), 6);
  EXPECT_EQ(set.items(), QStringList({"张三", "李四", "张三 ", "abc", "ABC", ""}));
  EXPECT_TRUE(set.contains("李四"));
  EXPECT_FALSE(set.contains("王五"));
}

TEST(DistinctTextSet, ClearAndReleaseEmptyTheSet) {
  DistinctTextSet set;
  set.add("a");
  set.add("b");
  set.clear();
  EXPECT_EQ(set.size(), 0);
  EXPECT_FALSE(set.contains("a"));
  // Accepting b again shows that clear drops the record of seen texts along with the list;
  // otherwise b would be taken for a duplicate.
  EXPECT_TRUE(set.add("b"));
  EXPECT_EQ(set.items(), QStringList({"b"}));
  set.release();
  EXPECT_EQ(set.size(), 0);
  EXPECT_TRUE(set.items().isEmpty());
  EXPECT_TRUE(set.add("b"));
}

}  // namespace
