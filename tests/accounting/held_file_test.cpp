// The accounting set-up's saves against another program reading a file they write.
#include <gtest/gtest.h>

#include <optional>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "support/held_file.h"

namespace {

using namespace accounting;
using tessaro_test::HeldSave;

// Turns the outcome of any of the set-up's saves into the plain yes or no that HeldSave expects.
// The text of a notice goes to why, which stays untouched when there is none.
template <class Outcome>
bool said(const Outcome& outcome, QString* why) {
  if (outcome.notice) *why = outcome.notice->text;
  return outcome.done;
}

// Called while the tests are being registered, before any fixture exists. So the paths are still
// relative, and the rights are taken inside each save, when it runs.
QList<HeldSave> held_saves() {
  return {
      {"subject_add", "hsk/zzkm.edb",
       [](QString* why) { return said(add_first_level_subject(settings_rights_at_opening(), {u("预付账款"), u("yf"), true, false}), why); }},
      {"subject_change", "hsk/zzkm.edb",
       [](QString* why) {
         return said(change_first_level_subject(settings_rights_at_opening(), u("其他应付款"), {u("其他应付"), u("qt"), false, true}), why);
       },
       {"hsk/slkm.edb"}},
      {"detail_add", "hsk/slkm.edb",
       [](QString* why) {
         return said(add_three_column_detail(settings_rights_at_opening(), {u("银行存款"), std::nullopt, u("民生银行城西")}), why);
       }},
      {"detail_rename", "hsk/slkm.edb",
       [](QString* why) {
         // Relies on the detail 招商银行 that SetUp adds; without it the rename would fail for a
         // reason other than the held file.
         return said(rename_three_column_detail(settings_rights_at_opening(), {u("银行存款"), u("招商银行"), u("招商银行城东")}), why);
       }},
  };
}

class HeldFileTest : public accounting_test::AccountingTest, public testing::WithParamInterface<HeldSave> {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
    state.current_direction = u("真");
    ASSERT_TRUE(add_three_column_detail(settings_rights_at_opening(), {u("银行存款"), std::nullopt, u("招商银行")}).done);
  }
};

TEST_P(HeldFileTest, TheSaveSaysItFailedAndTheTableStaysAsItWas) {
  HeldSave c = GetParam();
  // The parameter is shared and constant, so a copy gets the full paths within this test's folder,
  // for the held file and for the others that must stay unchanged.
  c.held = path(c.held);
  for (QString& other : c.also_unchanged) other = path(other);
  tessaro_test::expect_refused_while_held(c, state.table_password);
}

// The name of each save becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryAccountingSave, HeldFileTest, testing::ValuesIn(held_saves()),
                         [](const testing::TestParamInfo<HeldSave>& held) { return std::string(held.param.name); });

}  // namespace
