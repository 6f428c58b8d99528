// A month's save that the disk refuses says so once: the verdict with its cause, in
// the program's words, whichever write it was that failed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <climits>
#include <functional>
#include <memory>

#include "platform/files/files.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "support/sqlite_rows.h"
#include "support/write_fault.h"
#include "wages/payroll/wage_window.h"
#include "wages_test_support.h"

namespace {

using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

struct FullDiskCase {
  // Becomes the last part of the test's name, as in
  // Disks/WageSaveFailureTest.AFullDiskIsOneMessageWithItsCause/SheetFile, so it may hold only
  // letters, digits and underscores.
  const char* name;
  // Makes the disk full while it lives.
  std::function<std::shared_ptr<void>()> fill;
};

class WageSaveFailureTest : public wages_test::RosterTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(WageSaveFailureTest, AFullDiskIsOneMessageWithItsCause) {
  const QString records_before = tessaro_test::sqlite_rows(wage_files_.records, "SELECT count(*) FROM data").join("");
  auto w = std::make_unique<wages::WageWindow>(wage_files_, QStringLiteral("澜禾服饰"), QStringLiteral("李会计"));
  w->resize(1000, 700);
  w->show();
  QApplication::processEvents();
  w->编辑框1->setText(QStringLiteral("2026"));
  w->编辑框2->setText(QStringLiteral("5"));
  const QList<QListWidgetItem*> items = w->结构列表框->findItems(QStringLiteral("管理人员"), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  w->结构列表框->setCurrentItem(items[0]);
  w->open_month_sheet();
  platform::ui::Grid* sheet = w->current_sheet();
  // Row 2 is the first member's row, below the two header rows, and column 1 is the first pay
  // item.
  sheet->set_text(2, 1, QStringLiteral("4321"));

  // Both answers are queued before the click: the first for the question whether to overwrite the
  // month, the second for the failure message that follows it.
  script_.press_on(QStringLiteral("将要保存2026年5月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                   MessageAnswer::kOk)
      .press(MessageAnswer::kOk);
  const qsizetype shown_before = script_.shown().size();
  {
    // Filled only now, so that opening the window and the sheet meets no fault; released at the
    // end of this block, before the records are read again.
    const std::shared_ptr<void> full = GetParam().fill();
    platform::ui::ToolBar* bar = w->工具条1;
    for (int i = 0; i < bar->button_count(); ++i) {
      if (bar->button_text(i) == QStringLiteral("保存")) QTest::mouseClick(bar->button(i), Qt::LeftButton);
    }
  }
  // The extra 1 skips the overwrite question: with 3 messages shown before the click, the question
  // is at index 3 and the copy starts at 4.
  const std::vector<platform::ui::DialogRecord> shown(script_.shown().begin() + shown_before + 1,
                                                     script_.shown().end());
  ASSERT_EQ(shown.size(), 1u) << script_.shown_texts().join("\n").toStdString();
  EXPECT_EQ(shown[0].icon, MessageIcon::kError);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("保存失败\n"))) << shown[0].text.toStdString();
  // Raw causes such as SQLite's "database or disk is full" must not reach the user untranslated.
  EXPECT_FALSE(shown[0].text.contains(QRegularExpression("disk|database|error", QRegularExpression::CaseInsensitiveOption)))
      << shown[0].text.toStdString();
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.records, "SELECT count(*) FROM data").join(""), records_before);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, WageSaveFailureTest,
    ::testing::Values(
        FullDiskCase{"SheetFile",
                     [] {
                       // The sheet file fails at the rename step alone, while the other case uses
                       // a limit of 0 instead of one chosen step.
                       return std::make_shared<tessaro_test::WriteFailure>(platform::files::WriteStep::kRename, ENOSPC);
                     }},
        FullDiskCase{"Tables", [] { return std::make_shared<tessaro_test::DiskLimit>(0); }}),
    [](const ::testing::TestParamInfo<FullDiskCase>& param) { return std::string(param.param.name); });

}  // namespace
