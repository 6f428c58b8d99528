// The base currency is the one whose ratio is 1 as a number: a file written by an
// older version, or by hand, may hold it as "1.0", " 1" or "1e0".

#include <gtest/gtest.h>

#include "core/shared/general_settings_keys.h"
#include "documents/editor/document_editor.h"
#include "goods/warehouse_module.h"
#include "support/text_literal.h"

namespace {

TEST(BaseCurrency, TheRatioOfOneIsFoundWhateverItsForm) {
  struct Case {
    const char* ratio;
    bool base;
  };
  const Case cases[] = {{"1", true},   {"1.0", true}, {" 1", true},  {"1e0", true},  {"1.00", true},
                        {"7.1", false}, {"", false},   {"一", false}, {"10", false}, {"0.1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(core::general_settings::is_base_currency_ratio(u(c.ratio)), c.base);
    // The document window's default currency and the warehouse's.
    const documents::LookupRows rows{{u("美元"), u("7.1")}, {u("元"), u(c.ratio)}};
    EXPECT_EQ(documents::default_currency(rows), c.base ? u("元") : QString());
    EXPECT_EQ(goods::pick_base_currency(u("美元|元"), u("7.1|") + u(c.ratio), u("前")), c.base ? u("元") : u("前"));
  }
}

}  // namespace
