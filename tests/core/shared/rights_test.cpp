#include "core/shared/rights.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckRight, FirstExactMatchDecides) {
  core::Rights r;
  r.names = {"商品销售", "会计报表", "数据备份", "会计报表"};
  r.flags = {1, 0, 1, 1};
  EXPECT_EQ(core::check_right(r, "商品销售"), 1);
  // A name held twice yields the flag of its first record.
  EXPECT_EQ(core::check_right(r, "会计报表"), 0);
  // No trimming, no partial match.
  EXPECT_EQ(core::check_right(r, "商品销售 "), 0);
  EXPECT_EQ(core::check_right(r, "商品"), 0);
  EXPECT_EQ(core::check_right(r, "工资管理"), 0);
  EXPECT_EQ(core::check_right(core::Rights{}, "商品销售"), 0);
}

}  // namespace
