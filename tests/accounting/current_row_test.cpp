// The lists and the subject grid of 会计设置 as a keyboard user works them: the row
// is moved with the keys (or by the window itself after a save), then a button
// pressed. What the button writes belongs to the row now current, and the lists
// beside it show that row's details.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <utility>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/opening_balances.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/ui/grid.h"

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageAnswer;

class SettingsCurrentRowTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    // The sample's carried-forward figures lie in December 2007.
    platform::text::set_clock_for_tests(QDateTime(QDate(2008, 9, 15), QTime(10, 0)));
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    AccountingTest::TearDown();
  }
  AccountingSettingsWindow* open_window() {
    start_module({u("科目设置")});
    auto* window = new AccountingSettingsWindow(&host_);
    window->open_non_modal(&host_);
    return window;
  }
  static void key(QWidget* unit, Qt::Key k) {
    unit->setFocus();
    QTest::keyClick(unit, k);
  }
  static QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  static int row_of(AccountingSettingsWindow* w, const QString& name) {
    for (int row = 1; row < w->科目表->row_count(); ++row) {
      if (w->科目表->text(row, 0) == name) return row;
    }
    return -1;
  }
  int count(const char* table, const platform::db::Condition& c) {
    Table t(path("hsk/") + u(table), state.table_password);
    return t.count(c);
  }
};

// Down in 总账列表框 loads the details of the subject moved to: 添加修改 writes a
// detail that subject has, never the one the subject before had.
TEST_F(SettingsCurrentRowTest, DetailBalancesFollowTheSubjectTheKeysMovedTo) {
  AccountingSettingsWindow* w = open_window();
  w->会计设置选择夹->setCurrentIndex(2);
  w->上明单选框->click();
  w->按钮15->click();
  ASSERT_GE(w->总账列表框->count(), 2);
  key(w->总账列表框, Qt::Key_Home);
  const QString first = w->总账列表框->currentItem()->text();
  const QStringList firsts = items(w->明细列表框);
  ASSERT_FALSE(firsts.isEmpty());

  key(w->总账列表框, Qt::Key_Down);
  const QString second = w->总账列表框->currentItem()->text();
  ASSERT_NE(second, first);
  const QStringList seconds = items(w->明细列表框);
  ASSERT_FALSE(seconds.isEmpty());
  EXPECT_NE(seconds, firsts);
  key(w->明细列表框, Qt::Key_Home);
  w->编辑框51->setText(u("100"));
  w->编辑框52->setText(u("0"));
  script_.press(MessageAnswer::kOk);
  w->按钮19->click();
  if (!seconds.contains(firsts[0])) {
    EXPECT_EQ(count("mxbb.edb", eq(u("总账科目"), second) && eq(u("明细科目"), firsts[0])), 0);
  }
  Table mxbb(path("hsk/mxbb.edb"), state.table_password);
  ASSERT_TRUE(mxbb.find(eq(u("总账科目"), second) && eq(u("明细科目"), seconds[0])));
  EXPECT_EQ(mxbb.number(u("借方金额")), 100);

  // Back up: the first subject's rows again, not the second's.
  key(w->总账列表框, Qt::Key_Up);
  EXPECT_EQ(items(w->明细列表框), firsts);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("保存完成")});
}

// Two windows show the same detail's figures of last year. The one saving later
// would write its figures over those the other stored since, unseen: a figure
// both changed refuses the save with nothing written; a figure only the other
// changed stays as stored, and the balance follows the two.
TEST_F(SettingsCurrentRowTest, DetailFiguresStoredElsewhereSinceAreNotOverwritten) {
  const auto show_first_detail = [](AccountingSettingsWindow* w) {
    w->会计设置选择夹->setCurrentIndex(2);
    w->上明单选框->click();
    w->按钮15->click();
    key(w->总账列表框, Qt::Key_Home);
    key(w->明细列表框, Qt::Key_Home);
  };
  const auto save = [this](AccountingSettingsWindow* w, const char* debit, const char* credit) {
    key(w->明细列表框, Qt::Key_Home);
    w->编辑框51->setText(u(debit));
    w->编辑框52->setText(u(credit));
    script_.press(MessageAnswer::kOk);
    w->按钮19->click();
    return script_.shown_texts().last();
  };
  AccountingSettingsWindow* first = open_window();
  show_first_detail(first);
  auto* later = new AccountingSettingsWindow(&host_);
  later->open_non_modal(&host_);
  show_first_detail(later);
  const QString subject = first->总账列表框->currentItem()->text();
  const QString detail = first->明细列表框->currentItem()->text();
  ASSERT_EQ(later->明细列表框->currentItem()->text(), detail);
  ASSERT_EQ(first->单选框3->isChecked(), true);  // an asset: the balance is debit − credit
  const auto stored = [&] {
    Table mxbb(path("hsk/mxbb.edb"), state.table_password);
    if (!mxbb.find(eq(u("总账科目"), subject) && eq(u("明细科目"), detail))) return QString();
    return QStringLiteral("%1/%2/%3").arg(mxbb.number(u("借方金额"))).arg(mxbb.number(u("贷方金额"))).arg(mxbb.number(u("余额")));
  };

  EXPECT_EQ(save(first, "100", "0"), u("保存完成"));
  EXPECT_EQ(save(later, "200", "0"), kBalancesChangedMessage);
  EXPECT_EQ(stored(), u("100/0/100"));
  // Shown the stored figures again (the subject loaded anew), it saves.
  key(later->总账列表框, Qt::Key_Down);
  key(later->总账列表框, Qt::Key_Up);
  ASSERT_EQ(later->明细列表框->item(0)->text(), detail);
  EXPECT_EQ(save(later, "200", "0"), u("保存完成"));
  EXPECT_EQ(stored(), u("200/0/200"));
  // The first window changes the credit only, the later one the debit only: both stay.
  key(first->总账列表框, Qt::Key_Down);
  key(first->总账列表框, Qt::Key_Up);
  EXPECT_EQ(save(first, "200", "30"), u("保存完成"));
  EXPECT_EQ(save(later, "250", "0"), u("保存完成"));
  EXPECT_EQ(stored(), u("250/30/220"));
  EXPECT_EQ(later->贷方列表框->item(0)->text().toDouble(), 30);
}

// Page 明细科目余额结转 showed 应付账款 (a liability) while 固定资产 stayed current
// on page 科目设置: a detail renamed there and the book saved for 待摊费用 keep
// their own subject's fund type.
TEST_F(SettingsCurrentRowTest, TheDetailBalancePageLeavesNoFundTypeBehind) {
  AccountingSettingsWindow* w = open_window();
  const auto to_subject = [&](const char* subject) {
    w->会计设置选择夹->setCurrentIndex(0);
    w->科目表->set_current_cell(row_of(w, u(subject)), 0);
    ASSERT_EQ(w->编辑框1->text(), u(subject));
  };
  const auto show_payables_on_the_balance_page = [&] {
    w->会计设置选择夹->setCurrentIndex(2);
    w->上明单选框->click();
    w->按钮15->click();
    const QList<QListWidgetItem*> found = w->总账列表框->findItems(u("应付账款"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    key(w->总账列表框, Qt::Key_Home);
    while (w->总账列表框->currentItem() != found[0]) key(w->总账列表框, Qt::Key_Down);
    ASSERT_TRUE(w->单选框4->isChecked());
    w->会计设置选择夹->setCurrentIndex(0);
  };
  to_subject("固定资产");
  w->编辑框8->setText(u("电脑"));
  script_.press(MessageAnswer::kOk);
  w->按钮10->click();
  show_payables_on_the_balance_page();
  w->列表框7->setCurrentRow(static_cast<int>(items(w->列表框7).indexOf(u("电脑"))));
  w->编辑框8->setText(u("笔记本电脑"));
  script_.press(MessageAnswer::kOk);
  w->按钮27->click();

  to_subject("待摊费用");
  w->编辑框2->setText(u("房租"));
  script_.press(MessageAnswer::kOk);
  w->按钮2->click();
  show_payables_on_the_balance_page();
  script_.press(MessageAnswer::kOk);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts().mid(0, 3), (QStringList{u("保存完成"), u("修改完成"), u("保存完成")}));
  Table slkm(path("hsk/slkm.edb"), state.table_password);
  ASSERT_TRUE(slkm.find(eq(u("总账科目"), u("固定资产")) && eq(u("明细科目"), u("笔记本电脑"))));
  EXPECT_EQ(slkm.text(u("方向")), u("真"));
  Table dlkm(path("hsk/dlkm.edb"), state.table_password);
  ASSERT_TRUE(dlkm.find(eq(u("总账科目"), u("待摊费用")) && eq(u("明细科目"), u("房租"))));
  EXPECT_EQ(dlkm.text(u("方向")), u("真"));
}

// 修改 makes the last subject current without filling the boxes: the detail lists
// are that subject's, and 删除 removes the detail shown, of that subject.
TEST_F(SettingsCurrentRowTest, AfterAChangeTheDetailListsAreTheNewCurrentSubjects) {
  AccountingSettingsWindow* w = open_window();
  for (const auto& [name, shortcut] : {std::pair{"测试乙", "csy"}, std::pair{"测试科目", "cskm"}}) {
    w->编辑框1->setText(u(name));
    w->编辑框14->setText(u(shortcut));
    w->单选框1->click();
    script_.press(MessageAnswer::kOk);  // 保存完成
    w->按钮1->click();  // 添加: the new subject is the last row and current
    EXPECT_TRUE(items(w->列表框7).isEmpty());
  }
  const int last = w->科目表->row_count() - 1;
  ASSERT_EQ(w->科目表->text(last, 0), u("测试科目"));
  ASSERT_TRUE(add_three_column_detail(settings_rights_at_opening(), {u("测试乙"), std::nullopt, u("乙"), u("真")}).done);
  ASSERT_TRUE(add_three_column_detail(settings_rights_at_opening(), {u("测试科目"), std::nullopt, u("甲"), u("真")}).done);

  w->科目表->set_current_cell(row_of(w, u("测试乙")), 0);
  ASSERT_EQ(items(w->列表框7), QStringList{u("乙")});
  ASSERT_EQ(w->编辑框14->text(), u("csy"));
  script_.press(MessageAnswer::kOk);  // 修改完成
  w->按钮14->click();  // 修改, nothing changed: the last row becomes current
  ASSERT_EQ(w->科目表->current_row(), last);
  EXPECT_EQ(items(w->列表框7), QStringList{u("甲")});
  EXPECT_TRUE(items(w->多栏列表框).isEmpty());
  key(w->列表框7, Qt::Key_Home);
  script_.press(MessageAnswer::kOk);  // 删除完成
  w->按钮11->click();  // 删除
  EXPECT_EQ(count("slkm.edb", eq(u("总账科目"), u("测试科目"))), 0);
  EXPECT_EQ(read_detail_names(core::kDetailSubjectTableName, u("测试乙")), QStringList{u("乙")});
  for (const QString& text : script_.shown_texts())
    EXPECT_TRUE(text == u("保存完成") || text == u("修改完成") || text == u("删除完成")) << text.toStdString();
}

// The grid moved with the keys: a detail added goes to the subject moved to, and a
// subject with multi-column details refuses a three-column one whatever the
// lists show.
TEST_F(SettingsCurrentRowTest, TheSubjectGridMovedByKeysDecidesWhereADetailGoes) {
  AccountingSettingsWindow* w = open_window();
  ASSERT_TRUE(add_multi_column_detail(settings_rights_at_opening(), u("待摊费用"), u("房租")).done);
  w->科目表->set_current_cell(row_of(w, u("存货")), 0);
  key(w->科目表, Qt::Key_Down);
  ASSERT_EQ(w->科目表->text(w->科目表->current_row(), 0), u("待摊费用"));
  EXPECT_EQ(items(w->多栏列表框), read_detail_names(kMultiColumnDetailTableName, u("待摊费用")));
  EXPECT_TRUE(items(w->多栏列表框).contains(u("房租")));
  w->编辑框8->setText(u("乙"));
  script_.press(MessageAnswer::kOk);
  w->按钮10->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("存在多栏时不能添加三栏")});
  EXPECT_EQ(count("slkm.edb", eq(u("总账科目"), u("待摊费用"))), 0);

  key(w->科目表, Qt::Key_Down);
  const QString next = w->科目表->text(w->科目表->current_row(), 0);
  ASSERT_EQ(next, u("固定资产"));
  EXPECT_TRUE(items(w->多栏列表框).isEmpty());
  w->编辑框8->setText(u("乙"));
  script_.press(MessageAnswer::kOk);  // 保存完成
  w->按钮10->click();
  EXPECT_EQ(count("slkm.edb", eq(u("总账科目"), u("固定资产")) && eq(u("明细科目"), u("乙"))), 1);

  // Deleting a subject: the subject that becomes current shows its own details.
  w->编辑框1->setText(u("测试科目"));
  w->编辑框14->setText(u("cskm"));
  w->单选框1->click();
  script_.press(MessageAnswer::kOk);  // 保存完成
  w->按钮1->click();
  const int added = row_of(w, u("测试科目"));
  w->科目表->set_current_cell(added, 0);
  w->按钮4->click();  // 删除
  ASSERT_EQ(row_of(w, u("测试科目")), -1);
  const int current = w->科目表->current_row();
  ASSERT_GE(current, 1);
  const QString subject = w->科目表->text(current, 0);
  EXPECT_EQ(items(w->列表框7), read_detail_names(core::kDetailSubjectTableName, subject));
  EXPECT_EQ(items(w->多栏列表框), read_detail_names(kMultiColumnDetailTableName, subject));
}

}  // namespace
