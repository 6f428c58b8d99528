// "会计设置" beside another window over the chart and the detail lists: it opens
// once, and a multi-column save from a list read before another window's change
// is refused and says so, with the other window's change kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting_test_support.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/table_files.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;

class SettingsSideBySideTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
  }
  AccountingSettingsWindow* keep(AccountingSettingsWindow* window) {
    window->open_non_modal(&host_);
    windows_ << window;
    return window;
  }
  static void choose(AccountingSettingsWindow* w, const QString& subject) {
    for (int row = 1; row < w->科目表->row_count(); ++row) {
      if (w->科目表->text(row, 0) == subject) w->科目表->set_current_cell(row, 0);
    }
  }
  static QStringList listed(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  QList<QPointer<AccountingSettingsWindow>> windows_;
};

TEST_F(SettingsSideBySideTest, TheWindowOpensOnceAndIsRaised) {
  open_accounting_settings_window(&host_);
  open_accounting_settings_window(&host_);
  int shown = 0;
  for (const AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) shown += w->isVisible();
  EXPECT_EQ(shown, 1);
  // Closed, it opens again.
  host_.findChild<AccountingSettingsWindow*>()->force_close();
  QApplication::processEvents();
  open_accounting_settings_window(&host_);
  shown = 0;
  for (const AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) shown += w->isVisible();
  EXPECT_EQ(shown, 1);
  for (AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) w->force_close();
}

// Two windows on one subject: the second's save, from the list it read before the
// first added a detail, would drop that detail. It is refused; the first's stays,
// and the first saves again from what it wrote.
TEST_F(SettingsSideBySideTest, AMultiColumnSaveFromAStaleListIsRefused) {
  const QString subject = u("待摊费用");
  AccountingSettingsWindow* first = keep(new AccountingSettingsWindow(&host_));
  AccountingSettingsWindow* second = keep(new AccountingSettingsWindow(&host_));
  choose(first, subject);
  choose(second, subject);
  first->编辑框2->setText(u("房租"));
  script_.press(MessageAnswer::kOk);
  first->按钮2->click();
  ASSERT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), QStringList{u("房租")});

  second->编辑框2->setText(u("水电费"));
  script_.press(MessageAnswer::kOk);
  second->按钮2->click();  // its own add goes in beside the first's
  script_.press(MessageAnswer::kOk);
  second->按钮3->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("保存完成"), kSubjectsChangedMessage}));
  EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), (QStringList{u("房租"), u("水电费")}));
  EXPECT_FALSE(platform::db::table_file_exists(multi_column_lines_path(subject).value_or(QString())));

  // The first window lists what it read: it too was overtaken by the second's add.
  script_.press(MessageAnswer::kOk);
  first->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  // Read again, it saves.
  choose(first, u("银行存款"));
  choose(first, subject);
  EXPECT_EQ(listed(first->多栏列表框), (QStringList{u("房租"), u("水电费")}));
  script_.press(MessageAnswer::kOk);
  first->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), subject + u("账户创建成功"));
  for (auto& w : windows_)
    if (w) w->force_close();
}

}  // namespace
