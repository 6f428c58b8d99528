// "会计设置" beside another window over the chart and the detail lists: it opens
// once, and a multi-column save from a list read before another window's change
// is refused and says so, with the other window's change kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/scheme_window.h"
#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting_test_support.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/table_files.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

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

// A row of 科目表 read before another window renamed its subject and added a new
// one under the freed name (or deleted it): 删除 acts on the subject the row
// shows, so it is refused and says so, the other window's subject kept.
TEST_F(SettingsSideBySideTest, ADeleteFromAStaleRowIsRefusedAndKeepsTheSubjectOfNow) {
  AccountingSettingsWindow* first = keep(new AccountingSettingsWindow(&host_));
  const auto add = [&](const QString& name, const QString& shortcut, bool asset) {
    first->编辑框1->setText(name);
    first->编辑框14->setText(shortcut);
    (asset ? first->单选框1 : first->单选框2)->click();
    script_.press(MessageAnswer::kOk);
    first->按钮1->click();
  };
  add(u("装修费"), "zxf", true);
  AccountingSettingsWindow* second = keep(new AccountingSettingsWindow(&host_));
  choose(first, u("装修费"));
  first->编辑框1->setText(u("装修摊销"));
  first->编辑框14->setText("zxf");
  first->单选框1->click();
  script_.press(MessageAnswer::kOk);
  first->按钮14->click();
  add(u("装修费"), "zx2", false);
  ASSERT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("修改完成"), u("保存完成")}));
  ASSERT_EQ(subject_fund_direction(u("装修费")), u("假"));

  choose(second, u("装修费"));
  ASSERT_EQ(second->科目表->text(second->科目表->current_row(), 1), "zxf");
  script_.press(MessageAnswer::kOk);
  second->按钮4->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  EXPECT_EQ(subject_fund_direction(u("装修费")), u("假"));
  EXPECT_EQ(subject_fund_direction(u("装修摊销")), u("真"));

  // Gone since: refused alike. A row as stored deletes.
  choose(first, u("装修费"));
  first->按钮4->click();
  ASSERT_EQ(subject_fund_direction(u("装修费")), std::nullopt);
  script_.press(MessageAnswer::kOk);
  choose(second, u("装修费"));
  second->按钮4->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  EXPECT_EQ(script_.shown_texts().size(), 5);
  choose(first, u("装修摊销"));
  first->按钮4->click();
  EXPECT_EQ(subject_fund_direction(u("装修摊销")), std::nullopt);
  EXPECT_EQ(script_.shown_texts().size(), 5);
  for (auto& w : windows_)
    if (w) w->force_close();
}

// 编辑分配方案 open on 管理费用 while 会计设置 renames a column of its book (the
// old name deleted, the new one added, the book built) or deletes one: a scheme
// saved from the columns the window read at its opening would name a column the
// book no longer has, and its share would be lost to every allocation. Refused,
// naming the column, nothing stored; opened again, the window lists the book's
// columns of now and saves.
TEST_F(SettingsSideBySideTest, ASchemeOverColumnsRenamedOrDeletedSinceIsRefusedNamingTheColumn) {
  const QString subject = u("管理费用");
  const struct {
    const char* what;
    QString column;
    QString renamed_to;  // empty: deleted
  } cases[] = {
      {"renamed", u("物业费"), u("保洁费")},
      {"deleted", u("差旅费"), {}},
  };
  const VoucherFiles files = voucher_files(path("hsk"), state.table_password);
  const auto type_scheme = [this](SchemeWindow* w, const QString& name) {
    w->编辑框1->setFocus();
    tessaro_test::type_text(w->编辑框1, name);
    const int rows = w->方案表->row_count() - 1;
    for (int r = 1; r <= rows; ++r)
      w->方案表->set_text(r, 1, QString::number(r == rows ? 100 - 10 * (rows - 1) : 10));
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->方案编辑, Qt::LeftButton);
    return script_.shown_texts().last();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The shipped columns hold balances carried forward: the column renamed or
    // deleted is one added to the book first.
    AccountingSettingsWindow* settings = keep(new AccountingSettingsWindow(&host_));
    choose(settings, subject);
    settings->编辑框2->setFocus();
    tessaro_test::type_text(settings->编辑框2, c.column);
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮2, Qt::LeftButton);
    script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮3, Qt::LeftButton);
    QStringList columns = book_detail_columns(subject);
    ASSERT_TRUE(columns.contains(c.column));

    auto* scheme = new SchemeWindow(files, subject);
    scheme->show();
    QApplication::processEvents();
    QListWidget* list = settings->多栏列表框;
    const qsizetype at = listed(list).indexOf(c.column);
    ASSERT_GE(at, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(int(at))).center());
    script_.press_on(u("删除完成"), MessageAnswer::kOk);
    QTest::mouseClick(settings->超级按钮3, Qt::LeftButton);
    columns.removeAt(at);
    if (!c.renamed_to.isEmpty()) {
      settings->编辑框2->setFocus();
      tessaro_test::type_text(settings->编辑框2, c.renamed_to);
      script_.press_on(u("保存完成"), MessageAnswer::kOk);
      QTest::mouseClick(settings->按钮2, Qt::LeftButton);
      columns << c.renamed_to;
    }
    script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮3, Qt::LeftButton);
    ASSERT_TRUE(tessaro_test::all_answers_used(script_));
    ASSERT_EQ(book_detail_columns(subject), columns);
    settings->force_close();

    EXPECT_EQ(type_scheme(scheme, u("按面积")), kSchemeColumnGoneMessage.arg(c.column, subject));
    EXPECT_FALSE(scheme_names(files, subject).contains(u("按面积")));
    scheme->force_close();
    QApplication::processEvents();

    auto* again = new SchemeWindow(files, subject);
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(type_scheme(again, u("按面积")), u("完成"));
    QStringList stored;
    for (const SchemeRow& row : scheme_rows(files, subject, u("按面积"))) stored << row.detail;
    EXPECT_EQ(stored, columns);
    again->force_close();
    QApplication::processEvents();
  }
}

}  // namespace
