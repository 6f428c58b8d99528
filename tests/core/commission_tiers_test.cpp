#include "core/commission_test_fixture.h"
#include "core/commission_tier_table.h"
#include "core/commission_tiers_window.h"
#include "support/dialog_script_check.h"
#include "support/typed_numbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"

namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

TEST(CommissionTier, CoversTotalsAboveItsStartUpToItsEnd) {
  struct Case {
    double total;
    bool covered;
  };
  for (const Case& c : {Case{5000, true}, Case{1000, false}, Case{1000.01, true}, Case{5000.01, false},
                        Case{5000 + 1e-9, true}, Case{1000 + 1e-9, false}, Case{999, false}}) {
    EXPECT_EQ(core::tier_covers(c.total, 1000, 5000), c.covered) << c.total;
  }
}

TEST(CommissionTier, FirstMatchingTierInTableOrderCounts) {
  const core::CommissionTiers tiers = {
      {"5000", "9000", "0.03"}, {"1000", "5000", "0.01"}, {"0", "6000", "0.02"}};
  EXPECT_EQ(core::find_commission_tier(tiers, 5000), 1);
  EXPECT_EQ(core::find_commission_tier(tiers, 5500), 0);
  EXPECT_EQ(core::find_commission_tier(tiers, 500), 2);
  EXPECT_EQ(core::find_commission_tier(tiers, 9500), -1);
}

class CommissionTiersTest : public tessaro_test::CommissionTest {};

// A cell of a commission table keeps a typed number in its plain form and
// anything else, an exponent included, as typed for the check to name.
TEST(CommissionTier, TypedNumbersKeepTheirPlainForm) {
  for (const TypedNumber& n : typed_numbers())
    EXPECT_EQ(core::commission_cell_plain(n.typed), n.plain) << n.typed.toStdString();
}

TEST_F(CommissionTiersTest, WindowShowsAndSavesTiersInGridOrder) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionTiersWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "按销售总额设置提成标准");
  ASSERT_EQ(w.总额提成高级表->row_count(), 5);
  EXPECT_EQ(w.总额提成高级表->text(0, 0), "最低销售金额>（元）");
  EXPECT_EQ(w.总额提成高级表->text(2, 1), "50000");
  EXPECT_EQ(w.总额提成高级表->text(2, 2), "0.015");

  // A blank row between two tiers, and a tier out of order, stay as entered.
  w.总额提成高级表->set_row_count(1);
  for (const QStringList& row :
       {QStringList{"1000", "5000", "0.02"}, QStringList{"", "", ""}, QStringList{"0", "1000", ""}}) {
    w.按钮2->click();
    for (int c = 0; c < 3; ++c) w.总额提成高级表->set_text(w.总额提成高级表->row_count() - 1, c, row[c]);
  }
  w.按钮1->click();
  EXPECT_EQ(messages(script), QStringList({"完成"}));
  EXPECT_EQ(column("tck/zetc.edb", 1), QStringList({"1000", "0", "0"}));
  EXPECT_EQ(column("tck/zetc.edb", 2), QStringList({"5000", "0", "1000"}));
  EXPECT_EQ(column("tck/zetc.edb", 3), QStringList({"0.02", "0", "0"}));
  ASSERT_EQ(w.总额提成高级表->row_count(), 4);
  EXPECT_EQ(w.总额提成高级表->text(2, 0), "0");  // shows what was stored

  core::CommissionTiers tiers;
  ASSERT_TRUE(core::load_commission_tiers(path("tck"), password_, tiers));
  EXPECT_EQ(core::find_commission_tier(tiers, 5000), 0);
  EXPECT_EQ(core::find_commission_tier(tiers, 1000), 2);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A cell that is not wholly a number is refused and named; nothing is written.
// ("10,00" would be stored as 10 and "20%" as 20: a total of 30 earning 2000 %.)
TEST_F(CommissionTiersTest, CellsThatAreNotWhollyNumbersAreRefused) {
  const QStringList before = column("tck/zetc.edb", 1);
  const struct {
    QStringList row;
    const char* refusal;
  } cases[] = {
      {{"10,00", "50000", "0.2"}, "第1行起点不是数字：10,00"},
      {{"10000", "5,0000", "0.2"}, "第1行终点不是数字：5,0000"},
      {{"10000", "50000", "20%"}, "第1行提成比例不是数字：20%"},
      {{"10000", "50000", "元"}, "第1行提成比例不是数字：元"},
      // The bounds are sales amounts: "1e4" was read as 10000, "0.005" stored as typed.
      {{"1e4", "50000", "0.2"}, "第1行起点不是数字：1e4"},
      {{"10000", "50000.005", "0.2"}, "第1行终点最多只能有两位小数"},
      // A rate below zero would take commission back from the person.
      {{"10000", "50000", "-0.2"}, "第1行提成比例不能为负数"},
  };
  core::CommissionTiersWindow w;
  w.show();
  for (const auto& c : cases) {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.总额提成高级表->set_row_count(1);
    w.按钮2->click();
    for (int col = 0; col < 3; ++col) w.总额提成高级表->set_text(1, col, c.row[col]);
    w.按钮1->click();
    EXPECT_EQ(messages(script), QStringList({c.refusal}));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().icon, platform::ui::MessageIcon::kWarning);
    EXPECT_EQ(column("tck/zetc.edb", 1), before);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

// Numbers typed key by key as people type them (separators, a Chinese input
// method's full-width digits, a blank, a sign, trailing zeros) are stored as the
// numbers they are, and the grid shows what was stored.
TEST_F(CommissionTiersTest, NumbersTypedAsPeopleTypeThemAreStored) {
  core::CommissionTiersWindow w;
  w.show();
  QApplication::processEvents();
  platform::ui::Grid* g = w.总额提成高级表;
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  const int row = g->row_count() - 1;
  const QStringList typed = {u8"1,000", u8" ５０００", u8"+０．０２５0"};
  for (int column = 0; column < 3; ++column) {
    g->setFocus();
    g->set_current_cell(row, column);
    ASSERT_TRUE(g->open_editor(row, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : typed[column]) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(editor, c.toLatin1());
      } else {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
      }
    }
    QTest::keyClick(editor, Qt::Key_Return);
  }
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.按钮1, Qt::LeftButton);
  EXPECT_EQ(messages(script), QStringList({"完成"}));
  EXPECT_EQ(column("tck/zetc.edb", 1).last(), "1000");
  EXPECT_EQ(column("tck/zetc.edb", 2).last(), "5000");
  EXPECT_EQ(column("tck/zetc.edb", 3).last(), "0.025");
  EXPECT_EQ(g->text(g->row_count() - 1, 2), "0.025");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionTiersTest, SavingOnlyTheTitleRowEmptiesTheTable) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionTiersWindow w;
  w.show();
  w.总额提成高级表->set_row_count(1);
  w.save_commission_tiers();
  EXPECT_EQ(record_count("tck/zetc.edb"), 0);
  EXPECT_EQ(messages(script), QStringList({"完成"}));
}

TEST_F(CommissionTiersTest, DeleteNeedsACurrentRow) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionTiersWindow w;
  w.show();
  w.总额提成高级表->set_current_cell(-1, -1);
  w.按钮3->click();
  EXPECT_EQ(messages(script), QStringList({"请选择删除行"}));
  w.总额提成高级表->set_current_cell(2, 0);
  w.按钮3->click();
  EXPECT_EQ(w.总额提成高级表->row_count(), 4);
  EXPECT_EQ(w.总额提成高级表->text(2, 0), "50000");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionTiersTest, ASaveThatCannotWriteIsNotReportedAsDone) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionTiersWindow w;
  w.show();
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/zetc.edb")));
  w.save_commission_tiers();
  EXPECT_EQ(messages(script), QStringList({"保存失败"}));
  EXPECT_EQ(w.总额提成高级表->row_count(), 5);  // the user's rows stay
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Two tiers windows open at once: the second save would write back the tiers it
// once loaded over those the first saved.
TEST_F(CommissionTiersTest, ASaveOverTiersSavedElsewhereMeanwhileIsRefused) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  script.press(MessageAnswer::kOk);
  core::CommissionTiersWindow first;
  first.show();
  core::CommissionTiersWindow second;
  second.show();
  first.按钮2->click();
  const int r = first.总额提成高级表->row_count() - 1;
  for (int c = 0; c < 3; ++c) first.总额提成高级表->set_text(r, c, QStringList{"200000", "500000", "0.03"}[c]);
  first.按钮1->click();
  const QStringList saved = column("tck/zetc.edb", 1);
  ASSERT_TRUE(saved.contains("200000"));

  second.总额提成高级表->set_text(1, 2, "0.011");
  second.按钮1->click();
  EXPECT_EQ(messages(script), QStringList({"完成", core::kCommissionTableMovedMessage}));
  EXPECT_EQ(script.shown().back().icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(column("tck/zetc.edb", 1), saved);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Tiers stored before the bounds were checked (a start of three decimals) stand
// as stored: a rate typed in another row saves, and the odd start stays as it was;
// the same form typed is refused.
TEST_F(CommissionTiersTest, ATierStoredInAnOddFormSavesWhenAnotherCellIsTyped) {
  {
    Table t(path("tck/zetc.edb"), password_);
    t.first();
    ASSERT_TRUE(t.set_values({{QStringLiteral("起点"), 1000.005}}) && t.commit());
  }
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QPointer<core::CommissionTiersWindow> window = new core::CommissionTiersWindow;
  window->open_non_modal(nullptr);
  core::CommissionTiersWindow& w = *window;
  ASSERT_EQ(w.总额提成高级表->text(1, 0), "1000.005");
  type_cell(w.总额提成高级表, 2, 2, "0.016");
  ASSERT_EQ(w.总额提成高级表->text(2, 2), "0.016");
  w.按钮1->click();
  EXPECT_EQ(messages(script), QStringList({"完成"}));
  EXPECT_EQ(column("tck/zetc.edb", 1).value(0), "1000.005");
  EXPECT_EQ(column("tck/zetc.edb", 3).value(1), "0.016");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));

  DialogScript typed;
  typed.press(MessageAnswer::kOk);
  type_cell(w.总额提成高级表, 2, 1, "60000.005");
  w.按钮1->click();
  EXPECT_EQ(messages(typed), QStringList({"第2行终点最多只能有两位小数"}));
  w.force_close();
}

// Closing with tiers typed and not saved asks: 取消 stays with the typing, 保存
// stores it, 不保存 lets it go; closing with nothing typed asks nothing.
TEST_F(CommissionTiersTest, ClosingWithTiersTypedAndNotSavedAsks) {
  const QStringList before = column("tck/zetc.edb", 3);
  const QString question = platform::ui::pending_typing_question(QStringLiteral("按销售总额设置提成标准"));
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    DialogScript script;
    script.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script.press_on(QStringLiteral("完成"), MessageAnswer::kOk);
    QPointer<core::CommissionTiersWindow> w = new core::CommissionTiersWindow;
    w->open_non_modal(nullptr);
    type_cell(w->总额提成高级表, 1, 2, "0.25");
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(w && w->isVisible(), answer == MessageAnswer::kCancel);
    EXPECT_EQ(column("tck/zetc.edb", 3).value(0), answer == MessageAnswer::kSave ? "0.25" : before.value(0));
    if (answer == MessageAnswer::kCancel && w) {
      EXPECT_EQ(w->总额提成高级表->text(1, 2), "0.25");
      w->force_close();
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  DialogScript quiet;
  QPointer<core::CommissionTiersWindow> w = new core::CommissionTiersWindow;
  w->open_non_modal(nullptr);
  w->close();
  QApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_TRUE(quiet.shown().empty());
}

}  // namespace
