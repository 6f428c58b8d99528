#include "accounting/setup/accounting_settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/partner_information.h"
#include "core/shared/detail_subjects.h"
#include "accounting/setup/settings_frame.h"
#include "accounting_test_support.h"
#include "core/shared/busy_window.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/print/report.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "support/busy_closes.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class SettingsWindowTest : public accounting_test::AccountingTest {
 protected:
  AccountingSettingsWindow* open_window(const QStringList& rights, int mode_flag = 0) {
    start_module(rights, mode_flag);
    auto* window = new AccountingSettingsWindow(&host_);
    window->open_non_modal(&host_);
    return window;
  }
  static int row_of(AccountingSettingsWindow* w, const QString& name) {
    for (int row = 1; row < w->科目表->row_count(); ++row) {
      if (w->科目表->text(row, 0) == name) return row;
    }
    return -1;
  }
};

TEST_F(SettingsWindowTest, OpensOnTheChartWithASubjectShown) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  EXPECT_EQ(w->windowTitle(), u("会计设置"));
  EXPECT_EQ(w->会计设置选择夹->currentIndex(), 0);
  EXPECT_FALSE(w->按钮22->isEnabled());
  EXPECT_EQ(w->rights().may_edit_detail_balances, 1);
  EXPECT_EQ(w->科目表->text(0, 0), u("一级科目名称"));
  const int row = row_of(w, u("银行存款"));
  ASSERT_GT(row, 0);
  EXPECT_EQ(w->科目表->text(row, 1), u("yhck"));
  EXPECT_EQ(w->科目表->text(row, 2), u("资产类"));
  EXPECT_EQ(w->科目表->column_width(0), w->科目表->width() * 45 / 100);
  w->科目表->set_current_cell(row, 0);
  EXPECT_EQ(w->编辑框1->text(), u("银行存款"));
  EXPECT_TRUE(w->单选框1->isChecked());
  EXPECT_EQ(w->subject_direction(), u("真"));
  QStringList banks;
  for (int i = 0; i < w->列表框7->count(); ++i) banks << w->列表框7->item(i)->text();
  EXPECT_EQ(banks, (QStringList{u("工商银行"), u("建设银行"), u("农业银行")}));
  // The partner page lists each subject with three-column details once.
  ASSERT_GT(w->列表框12->count(), 0);
  EXPECT_EQ(w->列表框12->item(0)->text(), u("银行存款"));
  EXPECT_EQ(w->列表框12->count(), 11);
  EXPECT_TRUE(screenshot(w, "accounting_settings_subjects.png"));

  // Find by shortcut, then by name (the name wins when both are filled).
  w->编辑框38->setText(u("yfzk"));
  w->find_subject();
  EXPECT_EQ(w->编辑框1->text(), u("应付账款"));
  EXPECT_TRUE(w->单选框2->isChecked());
  w->编辑框37->setText(u("现金"));
  w->find_subject();
  EXPECT_EQ(w->科目表->text(w->科目表->current_row(), 0), u("现金"));
  w->编辑框37->clear();
  w->编辑框38->clear();
  script_.press(MessageAnswer::kOk);
  w->find_subject();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请填写查找科目的完整名称或快捷方式")});
}

TEST_F(SettingsWindowTest, AddAndChangeAndDeleteKeepTheGridInStep) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const int rows = w->科目表->row_count();
  w->编辑框1->setText(u("预付账款"));
  w->编辑框14->setText(u("yfzk2"));
  w->单选框1->click();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w->add_subject();
  ASSERT_EQ(w->科目表->row_count(), rows + 1);
  EXPECT_EQ(w->科目表->text(rows, 0), u("预付账款"));
  EXPECT_EQ(w->科目表->text(rows, 2), u("资产类"));
  EXPECT_EQ(w->科目表->current_row(), rows);
  EXPECT_TRUE(w->编辑框1->text().isEmpty());

  w->科目表->set_current_cell(1, 0);
  w->科目表->set_current_cell(rows, 0);
  EXPECT_EQ(w->编辑框14->text(), u("yfzk2"));
  w->编辑框1->setText(u("预付款"));
  w->change_subject();
  EXPECT_EQ(w->科目表->text(rows, 0), u("预付款"));
  w->科目表->set_current_cell(1, 0);
  w->科目表->set_current_cell(rows, 0);
  w->delete_subject();
  EXPECT_EQ(w->科目表->row_count(), rows);
  EXPECT_EQ(row_of(w, u("预付款")), -1);
  // Each save says it is done, as an information.
  ASSERT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("修改完成")}));
  for (const platform::ui::DialogRecord& shown : script_.shown()) EXPECT_EQ(shown.icon, MessageIcon::kInformation);
}

// A shortcut typed over a subject, then the arrow key to the next row, a find, or
// closing: one box asks. 保存 changes the subject typed over (not the row moved
// to), 不保存 lets the typing go, 取消 keeps the grid on the subject with it.
TEST_F(SettingsWindowTest, LeavingASubjectWithTypingAsksSaveDiscardOrStay) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  platform::ui::Grid* grid = w->科目表;
  const QString question = u("一级科目有未保存的修改，是否保存？");
  // Two subjects of the user's own (the shipped ones are not changed).
  for (const char* name : {"门店装修", "门店押金"}) {
    w->编辑框1->setText(u(name));
    w->编辑框14->setText(u(name) == u("门店装修") ? u("mdzx") : u("mdyj"));
    w->单选框1->click();
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    w->add_subject();
  }
  const auto stored_shortcut = [](const QString& name) {
    for (const FirstLevelSubject& subject : read_first_level_subjects())
      if (subject.name == name) return subject.shortcut;
    return u("(none)");
  };
  int n = 0;
  for (const MessageAnswer answer : {MessageAnswer::kSave, MessageAnswer::kDiscard, MessageAnswer::kCancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    const int row = row_of(w, u("门店装修"));
    ASSERT_GT(row, 0);
    grid->set_current_cell(1, 0);
    grid->set_current_cell(row, 0);
    ASSERT_EQ(w->编辑框1->text(), u("门店装修"));
    const QString before = stored_shortcut(u("门店装修"));
    const QString next = grid->text(row + 1, 0);
    const QString next_before = stored_shortcut(next);
    const QString typed = u("yh") + QString::number(++n);
    QTest::mouseClick(w->编辑框14, Qt::LeftButton);
    w->编辑框14->selectAll();
    QTest::keyClicks(w->编辑框14, typed);
    script_.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script_.press_on(u("修改完成"), MessageAnswer::kOk);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(stored_shortcut(u("门店装修")), answer == MessageAnswer::kSave ? typed : before);
    EXPECT_EQ(stored_shortcut(next), next_before);
    if (answer == MessageAnswer::kCancel) {
      EXPECT_EQ(grid->current_row(), row);
      EXPECT_EQ(w->编辑框1->text(), u("门店装修"));
      EXPECT_EQ(w->编辑框14->text(), typed);
      // A find asks as well; closing too, and 不保存 closes.
      w->编辑框37->setText(u("现金"));
      script_.press_on(question, MessageAnswer::kCancel);
      w->find_subject();
      EXPECT_EQ(grid->current_row(), row);
      EXPECT_EQ(w->编辑框14->text(), typed);
      script_.press_on(question, MessageAnswer::kCancel);
      EXPECT_FALSE(w->close());
      EXPECT_TRUE(w->isVisible());
      script_.press_on(question, MessageAnswer::kDiscard);
      EXPECT_TRUE(w->close());
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(stored_shortcut(u("门店装修")), before);
    } else {
      EXPECT_EQ(grid->current_row(), row + 1);
      EXPECT_EQ(w->编辑框1->text(), next);
    }
  }
}

// Another 会计设置 stored the subject's shortcut and fund type after this window
// listed it: a rename typed over the row keeps what the other window stored; a
// shortcut typed over the one changed elsewhere is refused and writes nothing.
TEST_F(SettingsWindowTest, AChangeKeepsWhatAnotherWindowStoredSinceTheRowWasRead) {
  struct Case {
    bool rename;  // else the shortcut is typed
    bool done;
    const char* name;  // stored after the 修改
  };
  const auto stored = [this](const QString& name) {
    platform::db::Table zzkm(path("hsk") + u("\\zzkm.edb"), platform::settings::table_password());
    if (!zzkm.find(platform::db::eq(u("总账科目"), name))) return QStringList();
    return QStringList{zzkm.text(u("快捷方式")), zzkm.text(u("方向"))};
  };
  for (const Case& c : {Case{true, true, "门店装修费"}, Case{false, false, "门店装修"}}) {
    SCOPED_TRACE(c.rename ? "rename" : "shortcut");
    {
      platform::db::Table zzkm(path("hsk") + u("\\zzkm.edb"), platform::settings::table_password());
      for (const QString& name : {u("门店装修费"), u("门店装修")}) {
        if (zzkm.count(platform::db::eq(u("总账科目"), name)) > 0) {
          ASSERT_TRUE(zzkm.remove(platform::db::eq(u("总账科目"), name)));
        }
      }
      ASSERT_TRUE(zzkm.append({u("门店装修"), u("假"), u("mdzx")}));
    }
    AccountingSettingsWindow* w = open_window({u("科目设置")});
    const int row = row_of(w, u("门店装修"));
    ASSERT_GT(row, 0);
    w->科目表->set_current_cell(row, 0);
    {
      platform::db::Table zzkm(path("hsk") + u("\\zzkm.edb"), platform::settings::table_password());
      ASSERT_TRUE(zzkm.find(platform::db::eq(u("总账科目"), u("门店装修"))));
      ASSERT_TRUE(zzkm.set_values({{u("快捷方式"), u("mdzx2")}, {u("方向"), u("真")}}));
    }
    QLineEdit* box = c.rename ? w->编辑框1 : w->编辑框14;
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    tessaro_test::type_text(box, c.rename ? u("门店装修费") : u("mdzx9"));
    platform::ui::DialogScript script;
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮14, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts(), QStringList{c.done ? u("修改完成") : kSubjectsChangedMessage});
    EXPECT_EQ(stored(u(c.name)), (QStringList{u("mdzx2"), u("真")}));
    if (c.done) {
      EXPECT_EQ(w->科目表->text(row, 1), u("mdzx2"));
      EXPECT_EQ(w->科目表->text(row, 2), u("资产类"));
    }
    w->force_close();
    QApplication::processEvents();
  }
}

// A subject an older program stored with a name no new subject may take ("/" in
// it) and no shortcut: turned to the other fund type with
// the keys and a click, it is saved as shown; only the boxes the user typed in
// are judged, and a name typed so is still refused.
TEST_F(SettingsWindowTest, ASubjectChangedAsShownIsNotJudgedForItsStoredNameAndShortcut) {
  const QString name = u("工程/物资");
  const QString shortcut;
  {
    platform::db::Table zzkm(path("hsk") + u("\\zzkm.edb"), platform::settings::table_password());
    ASSERT_TRUE(zzkm.append({name, u("真"), shortcut}));
  }
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const int row = row_of(w, name);
  ASSERT_GT(row, 0);
  w->科目表->set_current_cell(1, 0);
  w->科目表->setFocus();
  for (int r = 1; r < row; ++r) QTest::keyClick(w->科目表, Qt::Key_Down);
  ASSERT_EQ(w->编辑框1->text(), name);
  ASSERT_EQ(w->编辑框14->text(), shortcut);
  QTest::mouseClick(w->单选框2, Qt::LeftButton);
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮14, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("修改完成")});
  {
    platform::db::Table zzkm(path("hsk") + u("\\zzkm.edb"), state.table_password);
    ASSERT_TRUE(zzkm.find(platform::db::eq(u("总账科目"), name)));
    EXPECT_EQ(zzkm.text(u("方向")), u("假"));
    EXPECT_EQ(zzkm.text(u("快捷方式")), shortcut);
  }

  // Typed, the same form is judged: a new name with "/" in it.
  w->科目表->setFocus();
  QTest::keyClick(w->科目表, Qt::Key_Up);
  QTest::keyClick(w->科目表, Qt::Key_Down);
  ASSERT_EQ(w->编辑框1->text(), name);
  w->编辑框1->setFocus();
  w->编辑框1->selectAll();
  tessaro_test::type_keys(w->编辑框1, u("工程/材料"));
  ASSERT_EQ(w->编辑框1->text(), u("工程/材料"));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮14, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().last().startsWith(u("科目名称")))
      << script_.shown_texts().last().toStdString();
  EXPECT_EQ(row_of(w, name), row);
}

// In mode 1 each page needs the right named by its caption: a page without it
// returns to page 0 with "你没有操作权限！".
TEST_F(SettingsWindowTest, PagesWithoutTheirRightReturnToTheChart) {
  AccountingSettingsWindow* w = open_window({u("科目设置"), u("一级科目余额结转")}, 1);
  EXPECT_TRUE(w->按钮22->isEnabled());
  EXPECT_EQ(w->rights().may_edit_first_level_balances, 1);
  EXPECT_EQ(w->rights().may_edit_detail_balances, 0);
  w->会计设置选择夹->setCurrentIndex(1);
  EXPECT_EQ(w->会计设置选择夹->currentIndex(), 1);
  EXPECT_EQ(w->help_topic(), u("712"));
  for (int page : {2, 3}) {
    script_.press(MessageAnswer::kOk);
    w->会计设置选择夹->setCurrentIndex(page);
    EXPECT_EQ(w->会计设置选择夹->currentIndex(), 0);
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, u("你没有操作权限！"));
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kWarning);
  }
  EXPECT_EQ(script_.shown().size(), 2u);
  EXPECT_EQ(w->按钮13->text(), u("合计"));
}

TEST_F(SettingsWindowTest, UpAndDownSwapTheChosenDetailWithItsNeighbour) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const auto items = [w] {
    QStringList texts;
    for (int i = 0; i < w->多栏列表框->count(); ++i) texts << w->多栏列表框->item(i)->text();
    return texts;
  };
  w->多栏列表框->addItems({u("1"), u("2"), u("3")});
  w->多栏列表框->setCurrentRow(1);
  w->超级按钮1->click();
  EXPECT_EQ(items(), (QStringList{u("2"), u("1"), u("3")}));
  EXPECT_EQ(w->多栏列表框->currentRow(), 0);
  w->超级按钮1->click();  // the first item goes no higher
  EXPECT_EQ(items(), (QStringList{u("2"), u("1"), u("3")}));
  w->多栏列表框->setCurrentRow(2);
  w->超级按钮2->click();  // nor the last lower
  EXPECT_EQ(items(), (QStringList{u("2"), u("1"), u("3")}));
  w->多栏列表框->setCurrentRow(0);
  w->超级按钮2->click();
  EXPECT_EQ(items(), (QStringList{u("1"), u("2"), u("3")}));
  EXPECT_EQ(w->多栏列表框->currentRow(), 1);
  w->多栏列表框->setCurrentRow(-1);
  w->超级按钮2->click();
  w->超级按钮1->click();
  EXPECT_EQ(items(), (QStringList{u("1"), u("2"), u("3")}));
}

// 打印字段 "1,0,1" hides 快捷方式 on screen and leaves it out of the print.
TEST_F(SettingsWindowTest, UnprintedColumnsAreHiddenOnScreenAndInThePrint) {
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/dycc.ini"), u("科目表"), u("打印字段"), u("1,0,1")));
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  EXPECT_EQ(w->科目表->column_width(1), 0);
  EXPECT_GT(w->科目表->column_width(2), 0);
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  platform::print::Report report;
  platform::print::PageSetup page;
  ASSERT_TRUE(w->lay_out_subject_report(&report, &page));
  const QString pdf = path("subjects.pdf");
  ASSERT_TRUE(platform::print::print_to_pdf(report, page, pdf, u("一级科目设置汇总表")));
  QProcess p;
  p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(u("一级科目设置表")));
  EXPECT_TRUE(text.contains(u("核算单位：澜禾服饰")));
  EXPECT_TRUE(text.contains(u("银行存款")));
  EXPECT_TRUE(text.contains(u("负债权益类")));
  EXPECT_FALSE(text.contains(u("快捷方式")));
  EXPECT_FALSE(text.contains(u("yhck")));
}

}  // namespace

namespace {

// Page 科目设置 builds a multi-column subject through its units: the details
// added, ordered and saved as the book; the three-column list of another subject
// renamed in place.
TEST_F(SettingsWindowTest, DetailSubjectsThroughTheirUnits) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const auto items = [](QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  };
  w->科目表->set_current_cell(row_of(w, u("待摊费用")), 0);
  for (const char* d : {"房租", "工资", "水电费"}) {
    w->编辑框2->setText(u(d));
    script_.press(MessageAnswer::kOk);
    w->按钮2->click();
    EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  }
  w->多栏列表框->setCurrentRow(1);
  w->超级按钮1->click();
  EXPECT_EQ(items(w->多栏列表框), (QStringList{u("工资"), u("房租"), u("水电费")}));
  script_.press(MessageAnswer::kOk);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), u("待摊费用账户创建成功"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
  EXPECT_EQ(book_detail_columns(u("待摊费用")), (QStringList{u("工资"), u("房租"), u("水电费")}));
  EXPECT_EQ(w->多栏列表框->currentRow(), 2);
  // A column deleted says so, as every change of the settings does.
  w->多栏列表框->setCurrentRow(2);
  script_.press(MessageAnswer::kOk);
  w->超级按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), u("删除完成"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
  EXPECT_EQ(items(w->多栏列表框), (QStringList{u("工资"), u("房租")}));
  // The three-column add is refused while the subject has multi-column details.
  script_.press(MessageAnswer::kOk);
  w->编辑框8->setText(u("x"));
  w->按钮10->click();
  EXPECT_EQ(script_.shown_texts().last(), u("存在多栏时不能添加三栏"));
  EXPECT_TRUE(screenshot(w, "accounting_settings_multi_column.png"));

  w->科目表->set_current_cell(row_of(w, u("银行存款")), 0);
  w->编辑框8->setText(u("交通银行"));
  script_.press(MessageAnswer::kOk);
  w->按钮10->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
  EXPECT_EQ(items(w->列表框7).last(), u("交通银行"));
  w->列表框7->setCurrentRow(3);
  EXPECT_EQ(w->编辑框8->text(), u("交通银行"));
  w->编辑框8->setText(u("招商银行"));
  script_.press(MessageAnswer::kOk);
  w->按钮27->click();
  EXPECT_EQ(script_.shown_texts().last(), u("修改完成"));
  EXPECT_EQ(items(w->列表框7), (QStringList{u("工商银行"), u("建设银行"), u("农业银行"), u("招商银行")}));
  w->列表框7->setCurrentRow(3);
  script_.press(MessageAnswer::kOk);
  w->按钮11->click();
  EXPECT_EQ(script_.shown_texts().last(), u("删除完成"));
  EXPECT_EQ(items(w->列表框7), (QStringList{u("工商银行"), u("建设银行"), u("农业银行")}));
  // A built-in bank stays.
  script_.press(MessageAnswer::kOk);
  w->列表框7->setCurrentRow(0);
  w->按钮11->click();
  EXPECT_EQ(script_.shown_texts().last(), u("软件内置项目，不能删除"));
  EXPECT_TRUE(screenshot(w, "accounting_settings_three_column.png"));
  EXPECT_EQ(script_.shown().size(), 10u);
}

// Names typed with blanks around them (half or full width) are stored and listed
// without them, as every list of the chart compares names; a detail's own name
// typed so is no rename, and a name an older program stored with blanks passes as
// stored, 修改 of it keeping it as it is.
TEST_F(SettingsWindowTest, NamesTypedWithBlanksAroundThemAreStoredWithout) {
  const QString wide(QChar(0x3000));
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  {
    platform::db::Table slkm(path("hsk") + u("/slkm.edb"), state.table_password);
    ASSERT_TRUE(slkm.append({0, 0, u("银行存款"), u(" 民生银行 "), 0, u("真")}));
  }
  platform::db::close_all_tables();
  const auto count = [&](const QString& table, const char* subject, const QString& detail) {
    platform::db::Table t(path("hsk") + u("/") + table, state.table_password);
    return t.count(platform::db::eq(u("总账科目"), u(subject)) && platform::db::eq(u("明细科目"), detail));
  };
  const auto type_into = [](QLineEdit* box, const QString& keys) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_text(box, keys);
  };
  const auto press = [&](QPushButton* button, const char* said) {
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().last(), u(said));
  };

  // A first-level subject.
  type_into(w->编辑框1, u(" 装修费") + wide);
  type_into(w->编辑框14, u("zxf"));
  w->单选框1->click();
  press(w->按钮1, "保存完成");
  const int subject_row = row_of(w, u("装修费"));
  ASSERT_GE(subject_row, 1);
  {
    platform::db::Table zzkm(path("hsk") + u("/zzkm.edb"), state.table_password);
    EXPECT_EQ(zzkm.count(platform::db::eq(u("总账科目"), u("装修费"))), 1);
  }

  // A three-column detail, added and renamed.
  w->科目表->set_current_cell(row_of(w, u("银行存款")), 0);
  type_into(w->编辑框8, u("  招商银行 "));
  press(w->按钮10, "保存完成");
  EXPECT_EQ(w->列表框7->item(w->列表框7->count() - 1)->text(), u("招商银行"));
  EXPECT_EQ(count(u("slkm.edb"), "银行存款", u("招商银行")), 1);
  w->列表框7->setCurrentRow(w->列表框7->count() - 1);
  type_into(w->编辑框8, wide + u("招行 "));
  press(w->按钮27, "修改完成");
  EXPECT_EQ(w->列表框7->item(w->列表框7->count() - 1)->text(), u("招行"));
  EXPECT_EQ(count(u("slkm.edb"), "银行存款", u("招行")), 1);
  EXPECT_EQ(count(u("slkm.edb"), "银行存款", u("招商银行")), 0);

  // The name stored with blanks: shown as stored, 修改 as shown or typed without
  // its blanks keeps it.
  int stored_row = -1;
  for (int i = 0; i < w->列表框7->count(); ++i) {
    if (w->列表框7->item(i)->text() == u(" 民生银行 ")) stored_row = i;
  }
  ASSERT_GE(stored_row, 0);
  for (const QString& typed : {u(" 民生银行 "), u("民生银行")}) {
    SCOPED_TRACE(typed.toStdString());
    w->列表框7->setCurrentRow(0);
    w->列表框7->setCurrentRow(stored_row);
    ASSERT_EQ(w->编辑框8->text(), u(" 民生银行 "));
    if (typed != w->编辑框8->text()) type_into(w->编辑框8, typed);
    press(w->按钮27, "修改完成");
    EXPECT_EQ(w->列表框7->item(stored_row)->text(), u(" 民生银行 "));
    EXPECT_EQ(count(u("slkm.edb"), "银行存款", u(" 民生银行 ")), 1);
    EXPECT_EQ(count(u("slkm.edb"), "银行存款", u("民生银行")), 0);
  }

  // A multi-column detail.
  w->科目表->set_current_cell(row_of(w, u("待摊费用")), 0);
  type_into(w->编辑框2, u(" 保险费 "));
  press(w->按钮2, "保存完成");
  ASSERT_GE(w->多栏列表框->count(), 1);
  EXPECT_EQ(w->多栏列表框->item(w->多栏列表框->count() - 1)->text(), u("保险费"));
  EXPECT_EQ(count(u("dlkm.edb"), "待摊费用", u("保险费")), 1);
  w->force_close();
}

void click_item(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void press_down(QWidget* list) {
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  QApplication::processEvents();
}

// A detail name typed over a detail of 列表框7 (a rename) or into the emptied box
// (an add), then the arrow key in the detail list or in the chart above it: one
// box asks. 保存 stores it under the subject and for the detail typed for, 不保存
// lets it go, 取消 keeps both lists where the typing was and the typing with them.
TEST_F(SettingsWindowTest, LeavingATypedDetailNameByEitherListAsksSaveDiscardOrStay) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const QString question = u("明细科目有未保存的修改，是否保存？");
  const QString bank = u("银行存款");
  const int bank_row = row_of(w, bank);
  ASSERT_GT(bank_row, 0);
  w->科目表->set_current_cell(bank_row, 0);
  for (const char* name : {"交通银行", "招商银行"}) {
    w->编辑框8->setFocus();
    tessaro_test::type_text(w->编辑框8, u(name));
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(w->按钮10, Qt::LeftButton);
  }
  ASSERT_TRUE(tessaro_test::all_answers_used(script_));
  const QString next_subject = w->科目表->text(bank_row + 1, 0);
  const QStringList next_details = read_detail_names(core::kDetailSubjectTableName, next_subject);
  int n = 0;
  for (const bool by_chart : {false, true}) {
    for (const MessageAnswer answer : {MessageAnswer::kSave, MessageAnswer::kDiscard, MessageAnswer::kCancel}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(by_chart ? "chart" : "details").arg(static_cast<int>(answer)).toStdString());
      w->科目表->set_current_cell(1, 0);
      w->科目表->set_current_cell(bank_row, 0);
      const QStringList before = read_detail_names(core::kDetailSubjectTableName, bank);
      // 交通银行 (renamed in the rounds before), the built-in banks above it.
      const int own = 3;
      QString typed = u("光大银行") + QString::number(++n);
      if (by_chart) {
        // Typed into the emptied box: an add under the subject.
        w->编辑框8->clear();
      } else {
        click_item(w->列表框7, own);
        ASSERT_EQ(w->编辑框8->text(), before[own]);
        typed = before[own] + QString::number(n);
        w->编辑框8->setFocus();
        w->编辑框8->selectAll();
      }
      tessaro_test::type_text(w->编辑框8, typed);
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave) script_.press_on(by_chart ? u("保存完成") : u("修改完成"), MessageAnswer::kOk);
      press_down(by_chart ? static_cast<QWidget*>(w->科目表) : w->列表框7);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      const QStringList after = read_detail_names(core::kDetailSubjectTableName, bank);
      EXPECT_EQ(read_detail_names(core::kDetailSubjectTableName, next_subject), next_details);
      QStringList expected = before;
      if (answer == MessageAnswer::kSave) {
        if (by_chart) {
          expected << typed;
        } else {
          expected[own] = typed;
        }
      }
      EXPECT_EQ(after, expected);
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(w->科目表->current_row(), bank_row);
        EXPECT_EQ(w->列表框7->count(), before.size());
        EXPECT_EQ(w->列表框7->currentRow(), by_chart ? -1 : own);
        EXPECT_EQ(w->编辑框8->text(), typed);
        // Closing asks too; 不保存 lets it go for the next round.
        script_.press_on(question, MessageAnswer::kCancel);
        ASSERT_FALSE(w->close());
        script_.press_on(question, MessageAnswer::kDiscard);
        press_down(by_chart ? static_cast<QWidget*>(w->科目表) : w->列表框7);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
        EXPECT_EQ(read_detail_names(core::kDetailSubjectTableName, bank), before);
      } else if (by_chart) {
        EXPECT_EQ(w->科目表->current_row(), bank_row + 1);
        EXPECT_EQ(w->编辑框8->text(), QString());
      } else {
        EXPECT_EQ(w->列表框7->currentRow(), own + 1);
        EXPECT_EQ(w->编辑框8->text(), w->列表框7->item(own + 1)->text());
      }
    }
  }
}

// A unit's information typed on page 往来单位信息设置, then the arrow key in the
// unit list or in the subject list above it: 保存 stores it for the unit typed
// for, 不保存 lets it go, 取消 keeps both lists on that unit and the typing.
TEST_F(SettingsWindowTest, LeavingTypedPartnerInformationByEitherListAsksSaveDiscardOrStay) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  w->会计设置选择夹->setCurrentIndex(3);
  const QString question = u("往来单位信息有未保存的修改，是否保存？");
  ASSERT_GT(w->列表框12->count(), 1);
  int n = 0;
  for (const bool by_subject : {false, true}) {
    for (const MessageAnswer answer : {MessageAnswer::kSave, MessageAnswer::kDiscard, MessageAnswer::kCancel}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(by_subject ? "subject" : "unit").arg(static_cast<int>(answer)).toStdString());
      click_item(w->列表框12, 1);
      click_item(w->列表框12, 0);
      const QString subject = w->列表框12->item(0)->text();
      ASSERT_GT(w->列表框13->count(), 1);
      click_item(w->列表框13, 0);
      const QString unit = w->列表框13->item(0)->text();
      const QString next_unit = w->列表框13->item(1)->text();
      const std::optional<PartnerRecord> before = find_partner_record(subject, unit);
      const std::optional<PartnerRecord> next_before = find_partner_record(subject, next_unit);
      const QString typed = u("人民路") + QString::number(++n) + u("号");
      w->编辑框17->setFocus();
      w->编辑框17->selectAll();
      tessaro_test::type_text(w->编辑框17, typed);
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave) {
        if (before) script_.press_on(kPartnerExistsQuestion, MessageAnswer::kOk);
        script_.press_on(before ? u("修改完成") : u("保存完成"), MessageAnswer::kOk);
      }
      press_down(by_subject ? w->列表框12 : w->列表框13);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      const std::optional<PartnerRecord> after = find_partner_record(subject, unit);
      if (answer == MessageAnswer::kSave) {
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->value(3), typed);
      } else {
        EXPECT_EQ(after, before);
      }
      EXPECT_EQ(find_partner_record(subject, next_unit), next_before);
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(w->列表框12->currentRow(), 0);
        EXPECT_EQ(w->列表框13->currentRow(), 0);
        EXPECT_EQ(w->编辑框17->text(), typed);
        script_.press_on(question, MessageAnswer::kDiscard);
        press_down(by_subject ? w->列表框12 : w->列表框13);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      } else if (by_subject) {
        EXPECT_EQ(w->列表框12->currentRow(), 1);
        EXPECT_EQ(w->编辑框17->text(), QString());
      } else {
        EXPECT_EQ(w->列表框13->currentRow(), 1);
      }
    }
  }
}

// The multi-column details of 待摊费用 put in another order with ↑上移, or a detail
// name typed for 添加, then the arrow key in the chart: one box asks. 保存 stores
// the order as the subject's book (or adds the name) for 待摊费用, 不保存 lets it
// go, 取消 keeps the chart on 待摊费用 with the list and the box as the user left
// them.
TEST_F(SettingsWindowTest, LeavingAMultiColumnOrderOrNameByTheChartAsksSaveDiscardOrStay) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const QString question = u("多栏明细科目有未保存的修改，是否保存？");
  const QString subject = u("待摊费用");
  const int subject_row = row_of(w, subject);
  ASSERT_GT(subject_row, 0);
  const QString next_subject = w->科目表->text(subject_row + 1, 0);
  const auto listed = [w] {
    QStringList texts;
    for (int i = 0; i < w->多栏列表框->count(); ++i) texts << w->多栏列表框->item(i)->text();
    return texts;
  };
  w->科目表->set_current_cell(subject_row, 0);
  for (const char* name : {"房租", "工资", "水电费"}) {
    w->编辑框2->setFocus();
    tessaro_test::type_text(w->编辑框2, u(name));
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(w->按钮2, Qt::LeftButton);
  }
  script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  ASSERT_TRUE(tessaro_test::all_answers_used(script_));
  const QStringList next_details = read_detail_names(kMultiColumnDetailTableName, next_subject);
  const auto move = [w, subject_row](bool by_click) {
    if (!by_click) return press_down(w->科目表);
    platform::ui::Grid* grid = w->科目表;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(subject_row + 1, 0)).center());
    QApplication::processEvents();
  };
  struct Case {
    bool by_order;  // ↑上移; else a name typed in 编辑框2
    MessageAnswer answer;
    bool by_click;  // a click on the next subject; else the arrow key
  };
  const Case cases[] = {{true, MessageAnswer::kSave, false},    {true, MessageAnswer::kDiscard, true},
                        {true, MessageAnswer::kCancel, false},  {true, MessageAnswer::kCancel, true},
                        {false, MessageAnswer::kSave, true},    {false, MessageAnswer::kDiscard, false},
                        {false, MessageAnswer::kCancel, true}};
  int n = 0;
  for (const Case& c : cases) {
    const bool by_order = c.by_order;
    const MessageAnswer answer = c.answer;
    {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                       .arg(by_order ? "order" : "name")
                       .arg(static_cast<int>(answer))
                       .arg(c.by_click ? "click" : "key")
                       .toStdString());
      w->科目表->set_current_cell(1, 0);
      w->科目表->set_current_cell(subject_row, 0);
      const QStringList before = read_detail_names(kMultiColumnDetailTableName, subject);
      ASSERT_EQ(listed(), before);
      const QStringList book_before = book_detail_columns(subject);
      QStringList shown = before;
      const QString typed = u("物业费") + QString::number(++n);
      if (by_order) {
        // The last detail one place up.
        const int last = static_cast<int>(before.size()) - 1;
        click_item(w->多栏列表框, last);
        QTest::mouseClick(w->超级按钮1, Qt::LeftButton);
        shown.swapItemsAt(last - 1, last);
        ASSERT_EQ(listed(), shown);
      } else {
        w->编辑框2->setFocus();
        tessaro_test::type_text(w->编辑框2, typed);
      }
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave)
        script_.press_on(by_order ? subject + u("账户创建成功") : u("保存完成"), MessageAnswer::kOk);
      move(c.by_click);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      QStringList stored = before;
      if (answer == MessageAnswer::kSave) stored = by_order ? shown : before + QStringList{typed};
      EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), stored);
      // The book follows the list only through its 保存.
      EXPECT_EQ(book_detail_columns(subject), answer == MessageAnswer::kSave && by_order ? shown : book_before);
      EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, next_subject), next_details);
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(w->科目表->current_row(), subject_row);
        EXPECT_EQ(listed(), shown);
        EXPECT_EQ(w->编辑框2->text(), by_order ? QString() : typed);
        // Closing asks too; 不保存 lets it go for the next round.
        script_.press_on(question, MessageAnswer::kCancel);
        ASSERT_FALSE(w->close());
        script_.press_on(question, MessageAnswer::kDiscard);
        move(c.by_click);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
        EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), before);
      }
      EXPECT_EQ(w->科目表->current_row(), subject_row + 1);
      EXPECT_EQ(w->编辑框2->text(), QString());
      EXPECT_EQ(listed(), next_details);
    }
  }
}

// A detail deleted with "-删除" after ↑上移 leaves the list in the order the user
// gave it, still to be stored by 保存.
TEST_F(SettingsWindowTest, DeletingAMultiColumnDetailKeepsTheOrderNotStoredYet) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  const QString subject = u("待摊费用");
  w->科目表->set_current_cell(row_of(w, subject), 0);
  for (const char* name : {"房租", "工资", "水电费"}) {
    w->编辑框2->setFocus();
    tessaro_test::type_text(w->编辑框2, u(name));
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(w->按钮2, Qt::LeftButton);
  }
  click_item(w->多栏列表框, 2);
  QTest::mouseClick(w->超级按钮1, Qt::LeftButton);  // 房租 水电费 工资
  click_item(w->多栏列表框, 0);
  script_.press_on(u("删除完成"), MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮3, Qt::LeftButton);
  QStringList texts;
  for (int i = 0; i < w->多栏列表框->count(); ++i) texts << w->多栏列表框->item(i)->text();
  EXPECT_EQ(texts, (QStringList{u("水电费"), u("工资")}));
  script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(book_detail_columns(subject), (QStringList{u("水电费"), u("工资")}));
}

}  // namespace

namespace {

bool busy_window_shown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<core::BusyWindow*>(window) && window->isVisible()) return true;
  }
  return false;
}

// 待摊费用 chosen, with two details of its multi-column book set.
class BusySettingsWindowTest : public SettingsWindowTest {
 protected:
  void add_two_details(AccountingSettingsWindow* w) {
    w->科目表->set_current_cell(row_of(w, u("待摊费用")), 0);
    for (const char* d : {"房租", "工资"}) {
      w->编辑框2->setText(u(d));
      script_.press(MessageAnswer::kOk);  // 保存完成
      w->按钮2->click();
    }
  }
};

// The real message box of a busy step stands over the settings window, which is
// still open when the box is answered: never over the busy window, which goes by
// itself half a second after the step and would take the box along.
TEST_F(BusySettingsWindowTest, BusyStepsShowTheirResultInTheRealMessageBoxOverTheWindow) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  QPointer<AccountingSettingsWindow> alive(w);
  add_two_details(w);
  {
    tessaro_test::RealDialogs real;
    real.press(MessageAnswer::kOk);
    w->按钮3->click();  // the multi-column book save
    ASSERT_EQ(real.shown().size(), 1u);
    EXPECT_EQ(real.shown()[0].text, u("待摊费用账户创建成功"));
    EXPECT_EQ(real.shown()[0].owner, u("会计设置"));
    EXPECT_FALSE(busy_window_shown());
  }
  ASSERT_TRUE(alive);
  EXPECT_EQ(book_detail_columns(u("待摊费用")), (QStringList{u("房租"), u("工资")}));
  {
    // A change refused after its busy step.
    tessaro_test::RealDialogs real;
    real.press(MessageAnswer::kOk);
    w->科目表->set_current_cell(row_of(w, u("待摊费用")), 0);
    w->编辑框1->setText(u("银行存款"));
    w->change_subject();
    ASSERT_EQ(real.shown().size(), 1u);
    EXPECT_EQ(real.shown()[0].owner, u("会计设置"));
    EXPECT_FALSE(busy_window_shown());
  }
  ASSERT_TRUE(alive);
  EXPECT_GT(row_of(w, u("待摊费用")), 0);
}

// Alt+F4 twice on the busy window and on the settings window while the
// multi-column book is built: both stay, the book is built whole and its result
// stands over the window.
TEST_F(BusySettingsWindowTest, NeitherWindowGoesWhileTheMultiColumnBookIsBuilt) {
  AccountingSettingsWindow* w = open_window({u("科目设置")});
  QPointer<AccountingSettingsWindow> alive(w);
  add_two_details(w);
  script_.press(MessageAnswer::kOk);
  const size_t before = script_.shown().size();
  ASSERT_TRUE(tessaro_test::survives_busy_closes(w, [&] { w->按钮3->click(); }));
  ASSERT_TRUE(alive);
  ASSERT_EQ(script_.shown().size(), before + 1);
  EXPECT_EQ(script_.shown().back().text, u("待摊费用账户创建成功"));
  EXPECT_EQ(script_.shown().back().owner, u("会计设置"));
  EXPECT_EQ(book_detail_columns(u("待摊费用")), (QStringList{u("房租"), u("工资")}));
}

}  // namespace
