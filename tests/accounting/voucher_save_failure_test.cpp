// A voucher save that the disk refuses says so once: the verdict and its cause, in
// the program's words, and nothing is written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <memory>

#include "accounting/books/voucher_save.h"
#include "accounting/books/voucher_window.h"
#include "ledger_test_support.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"
#include "support/write_fault.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// Keeps one balanced voucher, 5 against 5, in the books and the clock in its month, so that it is
// the first entry in the list of the window the test opens.
class VoucherSaveFailureTest : public ledger_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    store({{2026, 3, 4, 1, 1, "假", "一", "现金", "现金", "", 5, 0, "真"},
           {2026, 3, 4, 1, 2, "假", "一", "应付账款", "应付账款", "", 0, 5, "假"}});
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    LedgerTest::TearDown();
  }
};

TEST_F(VoucherSaveFailureTest, AFullDiskIsOneMessageWithItsCause) {
  const QStringList stored = tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 附件 FROM data");
  auto w = std::make_unique<accounting::VoucherWindow>(files_, QStringLiteral("李会计"));
  w->show();
  QApplication::processEvents();
  w->电子号列表框->setCurrentRow(0);
  // The handlers of the selection have to finish first, or loading the voucher could overwrite the
  // 7 typed next.
  QApplication::processEvents();
  w->附件框->setText("7");

  DialogScript script;
  // The answer is queued before the tool is pressed, because the message comes up within that call
  // and would otherwise wait for a user.
  script.press(MessageAnswer::kOk);
  {
    // The limit ends with this block, so that reading the table afterwards and the teardown are
    // not held by it.
    const tessaro_test::DiskLimit full(0);
    w->press_tool(accounting::kToolModify);
  }
  // An assertion, because the record at index 0 is read next.
  ASSERT_EQ(script.shown().size(), 1u) << script.shown_texts().join("\n").toStdString();
  const platform::ui::DialogRecord& told = script.shown()[0];
  EXPECT_EQ(told.icon, MessageIcon::kError);
  EXPECT_TRUE(told.text.startsWith(QStringLiteral("保存失败\n"))) << told.text.toStdString();
  // The cause is the program's, never SQLite's own English.
  EXPECT_FALSE(told.text.contains(QRegularExpression("disk|database|error", QRegularExpression::CaseInsensitiveOption)))
      << told.text.toStdString();
  EXPECT_EQ(tessaro_test::sqlite_rows(files_.voucher_table(), "SELECT 附件 FROM data"), stored);
}

}  // namespace
