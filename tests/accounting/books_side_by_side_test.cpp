// The voucher window side by side: twice over one voucher, and beside 会计设置's
// changes of the subjects (a rename writes the chart and the stored lines), and
// the ledger windows beside a voucher saved meanwhile. A 修改 from what another
// window changed since is refused and says so, with the other's change kept; a
// ledger page built after a voucher was saved shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <memory>

#include "accounting/books/first_level_ledger_window.h"
#include "accounting/books/voucher_save.h"
#include "accounting/books/voucher_window.h"
#include "ledger_test_support.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"

namespace {

using accounting::VoucherWindow;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class BooksSideBySideTest : public ledger_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    store_balance(2025, 12, "现金", "", 3000, 0, "真");
    store({{2026, 3, 4, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真"},
           {2026, 3, 4, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假"}});
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    LedgerTest::TearDown();
  }
  std::unique_ptr<VoucherWindow> voucher_window() {
    auto w = std::make_unique<VoucherWindow>(files_, QStringLiteral("李会计"));
    w->show();
    QApplication::processEvents();
    w->电子号列表框->setCurrentRow(0);  // voucher 1
    QApplication::processEvents();
    return w;
  }
  QStringList attachments() {
    return tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT DISTINCT 附件 FROM data WHERE 号 = 1");
  }

  DialogScript script_;
};

TEST_F(BooksSideBySideTest, AModifyFromWhatChangedSinceIsRefused) {
  struct Case {
    const char* what;
    std::function<void()> elsewhere;
    QString message;
  };
  std::unique_ptr<VoucherWindow> other;
  const Case cases[] = {
      {"同一凭证在另一个凭证窗口修改",
       [&] {
         other = voucher_window();
         other->附件框->setText("3");
         script_.press(MessageAnswer::kOk);
         other->press_tool(accounting::kToolModify);
         ASSERT_EQ(script_.shown_texts().last(), "保存成功");
       },
       accounting::kVoucherChangedMessage},
      {"会计设置把科目改名",
       [&] {
         Table chart(files_.first_level_subjects(), password_);
         ASSERT_TRUE(chart.replace(platform::db::eq("总账科目", "现金"), "总账科目", "库存现金"));
         Table pz(files_.voucher_table(), password_);
         ASSERT_TRUE(pz.replace(platform::db::eq("总账科目", "现金"), "总账科目", "库存现金"));
       },
       accounting::kVoucherSubjectsChangedMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = voucher_window();
    c.elsewhere();
    const QStringList stored = tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 总账科目, 附件 FROM data");
    w->附件框->setText("7");
    script_.press(MessageAnswer::kOk);  // the refusal, said once
    const qsizetype shown_before = script_.shown_texts().size();
    w->press_tool(accounting::kToolModify);
    EXPECT_EQ(script_.shown_texts().mid(shown_before), QStringList{c.message});
    EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 总账科目, 附件 FROM data"), stored);
    // Opened again, it saves.
    w = voucher_window();
    w->附件框->setText("7");
    script_.press(MessageAnswer::kOk);
    w->press_tool(accounting::kToolModify);
    EXPECT_EQ(script_.shown_texts().last(), "保存成功");
    EXPECT_EQ(attachments(), QStringList{"7"});
    other.reset();
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Saves beside that touch the same table files but not what the voucher relies
// on (its subjects and details, its own stored lines) refuse nothing: a customer's
// sub-account added under another subject, a subject added, another voucher saved.
TEST_F(BooksSideBySideTest, ChangesBesideOfWhatTheVoucherDoesNotUseRefuseNothing) {
  struct Case {
    const char* what;
    std::function<void()> elsewhere;
  };
  const Case cases[] = {
      {"另一科目下新增明细（新客户）", [&] { add_detail(files_.three_column_details(), "银行存款", "招商银行", "真"); }},
      {"新增一级科目", [&] { add_first_level("应收账款", "yszk", "真"); }},
      {"多栏科目新增明细", [&] { add_detail(files_.multi_column_details(), "管理费用", "杂费", "真"); }},
      {"别处保存了另一张凭证",
       [&] {
         store({{2026, 3, 9, 2, 1, "假", "零售收款", "现金", "现金", "", 80, 0, "真"},
                {2026, 3, 9, 2, 2, "假", "零售收款", "应付账款", "应付账款", "", 0, 80, "假"}});
       }},
  };
  int attachments_typed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = voucher_window();
    c.elsewhere();
    const QString typed = QString::number(++attachments_typed);
    w->附件框->setText(typed);
    script_.press(MessageAnswer::kOk);
    w->press_tool(accounting::kToolModify);
    EXPECT_EQ(script_.shown_texts().last(), "保存成功") << script_.shown_texts().join("\n").toStdString();
    EXPECT_EQ(attachments(), QStringList{typed});
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// With 现金's ledger open, a voucher of 777 is saved beside it: the page built
// next shows it, as a ledger opened afterwards does.
TEST_F(BooksSideBySideTest, ALedgerPageBuiltAfterAVoucherWasSavedBesideShowsIt) {
  auto ledger = std::make_unique<accounting::FirstLevelLedgerWindow>(
      accounting::ledger_files(path("hsk"), password_, "一级科目账"), QStringLiteral("澜禾服饰"));
  ledger->show();
  QApplication::processEvents();
  const auto build = [&] {
    for (int i = 0; i < ledger->名称列表->count(); ++i) {
      if (ledger->名称列表->item(i)->text() != "现金") continue;
      ledger->名称列表->setCurrentRow(-1);
      ledger->名称列表->setCurrentRow(i);
    }
    QApplication::processEvents();
    return ledger->总账高级表->text(ledger->总账高级表->row_count() - 1, 6);
  };
  EXPECT_EQ(build(), "3,005.00");
  store({{2026, 3, 6, 2, 1, "假", "现金转存款", "现金", "现金", "", 0, 777, "真"},
         {2026, 3, 6, 2, 2, "假", "现金转存款", "银行存款", "银行存款", "", 777, 0, "真"}});
  EXPECT_EQ(build(), "2,228.00");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

}  // namespace
