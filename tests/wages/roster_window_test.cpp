// The staff roster window as a user works it: the two grids, new and delete, the
// card view's zoom, the edit card, the settings page and the printouts.
#include "wages/roster/roster_window.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/ui/grid.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/peak_memory.h"
#include "support/typing.h"
#include "wages/roster/card_view.h"
#include "wages/roster/roster_print.h"
#include "wages_test_support.h"

namespace {

using namespace wages;
using platform::ui::Grid;
using platform::ui::MessageAnswer;

class RosterWindowTest : public wages_test::RosterTest {
 protected:
  void TearDown() override {
    window_.reset();
    platform::print::set_preview_runner(nullptr);
    RosterTest::TearDown();
  }
  RosterWindow* open() {
    window_ = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
    window_->show();
    QApplication::processEvents();
    return window_.get();
  }
  // Closes the window as the user does (its zoom is kept).
  void close() {
    window_->close();
    window_.reset();
  }
  // Types `text` into a cell of the edit card as the user does.
  void type_into_card(int row, int column, const QString& text) {
    platform::ui::Grid* g = window_->编辑表;
    g->set_current_cell(row, column);
    ASSERT_TRUE(g->open_editor(row, column));
    if (auto* line = qobject_cast<QLineEdit*>(g->active_editor())) {
      line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(g->active_editor())) {
      combo->setCurrentIndex(combo->findText(text));
    }
    g->finish_edit(true);
  }
  // Another roster window, open beside the fixture's, showing navigation row `row`.
  static std::unique_ptr<RosterWindow> open_beside(const wages::RosterFiles& files, int row) {
    auto w = std::make_unique<RosterWindow>(files, u("澜禾服饰"));
    w->show();
    QApplication::processEvents();
    w->导航表->set_current_cell(row, 0);
    w->show_selected_staff();
    return w;
  }
  // Chooses the staff member of navigation row `row`.
  void choose(int row) {
    window_->导航表->set_current_cell(row, 0);
    window_->show_selected_staff();
  }
  // The window, active, on the edit card of 张晓燕 (row 1), her birthday stored as
  // `birthday`; null when it could not be stored.
  RosterWindow* open_card_of_first(const QDate& birthday) {
    if (!save_staff_date(files_, staff(1), u("出生年月"), birthday).done) return nullptr;
    RosterWindow* w = open();
    QApplication::setActiveWindow(w);
    choose(1);
    w->认识选择夹->setCurrentIndex(2);
    QApplication::processEvents();
    return w;
  }
  QStringList visible_list_columns() const {
    QStringList names;
    for (int c = 0; c < window_->人事表->column_count(); ++c) {
      if (window_->人事表->column_width(c) > 0) names << window_->人事表->text(0, c);
    }
    return names;
  }

  std::unique_ptr<RosterWindow> window_;
};

TEST_F(RosterWindowTest, AnEmptyRosterNumbersItsFirstRecord1001AndDeletesItAgain) {
  empty_roster();
  RosterWindow* w = open();
  EXPECT_EQ(w->windowTitle(), u("职工花名册"));
  EXPECT_EQ(w->透明标签1->text(), u("澜禾服饰职工花名册"));
  EXPECT_EQ(w->透明标签2->text(), u("共0人"));
  EXPECT_EQ(w->人事表->row_count(), 1);
  EXPECT_EQ(w->人事表->text(0, 0), u("编号"));
  EXPECT_EQ(w->人事表->text(0, 1), u("姓名"));
  EXPECT_EQ(w->人事表->column_count(), kRosterFieldCount);
  EXPECT_EQ(w->导航表->text(0, 0), u("编号"));

  QTest::mouseClick(w->超级按钮1, Qt::LeftButton);
  EXPECT_EQ(w->导航表->text(1, 0), u("1001"));
  EXPECT_EQ(w->人事表->text(1, 0), u("1001"));
  EXPECT_EQ(w->编辑表->text(1, 1), u("1001"));
  EXPECT_EQ(w->透明标签2->text(), u("共1人"));
  close();

  w = open();
  ASSERT_EQ(w->导航表->row_count(), 2);
  EXPECT_EQ(w->导航表->text(1, 0), u("1001"));
  QTest::mouseClick(w->超级按钮1, Qt::LeftButton);
  EXPECT_EQ(w->导航表->text(2, 0), QString());
  EXPECT_EQ(w->导航表->current_row(), 2);
  script_.press_on(u("确定要删除吗?"), MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
  choose(1);
  script_.press_on(u("确定要删除吗?"), MessageAnswer::kCancel).press_on(u("确定要删除吗?"), MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
  EXPECT_EQ(w->导航表->row_count(), 2);
  QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
  EXPECT_EQ(w->导航表->row_count(), 1);
  EXPECT_EQ(w->人事表->row_count(), 1);
  EXPECT_EQ(w->编辑表->text(1, 1), QString());
  EXPECT_EQ(w->编辑表->text(1, 0), u("档案编号"));
  EXPECT_EQ(w->透明标签2->text(), u("共0人"));
  EXPECT_EQ(rows(files_.roster, {kStaffNumberField}), QStringList());
}

// The card's 姓名 is the name the commission tables know the person by: typed
// anew, they follow it, unless it would leave them naming two people; 删除 refuses
// a person they name, saying which, and the roster keeps them.
TEST_F(RosterWindowTest, ANameTypedOnTheCardIsCarriedAndDeleteRefusesAPersonTheCommissionTablesName) {
  RosterWindow* w = open();
  Grid* card = w->编辑表;
  // A click on the name cell, then keys as the user types them, then Return.
  const auto type_name = [card](const QString& name) {
    card->setFocus();
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {}, card->visualRect(card->model()->index(1, 3)).center());
    ASSERT_EQ(card->current_row(), 1);
    ASSERT_EQ(card->current_column(), 3);
    QTest::keyClick(card, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(card->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    tessaro_test::type_keys(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  const QString commission_staff = path(u("rsk/tcyg.edb"));
  const QString links = path(u("tck/glyg.edb"));
  choose(3);
  ASSERT_EQ(w->导航表->text(3, 1), u("王丽"));
  type_name(u("王莉"));
  EXPECT_EQ(w->导航表->text(3, 1), u("王莉"));
  EXPECT_EQ(rows(commission_staff, {u("提成人")}), (QStringList{u("张晓燕"), u("王莉"), u("陈志强"), u("赵敏"), u("周婷婷")}));
  EXPECT_EQ(rows(links, {u("提成人")}), (QStringList{u("张晓燕"), u("王莉"), u("陈志强")}));

  // 陈志强 may not become a second 王莉: the tables could not tell them apart.
  choose(4);
  const QString taken = kStaffNameTakenMessage.arg(u("王莉"), u("提成人员、附加提成"), u("陈志强"));
  script_.press_on(taken, MessageAnswer::kOk);
  type_name(u("王莉"));
  EXPECT_TRUE(script_.shown_texts().contains(taken));
  EXPECT_EQ(card->text(1, 3), u("陈志强"));
  EXPECT_EQ(w->导航表->text(4, 1), u("陈志强"));
  EXPECT_EQ(rows(files_.roster, {kStaffNameField})[3], u("陈志强"));

  choose(1);
  const QString refusal = u("职员“张晓燕”仍被提成人员、附加提成、经手人名单使用，不能删除");
  script_.press_on(u("确定要删除张晓燕吗?"), MessageAnswer::kOk).press_on(refusal, MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().contains(refusal));
  EXPECT_EQ(w->导航表->row_count(), 9);
  EXPECT_EQ(w->导航表->text(1, 1), u("张晓燕"));
  EXPECT_EQ(rows(files_.roster, {kStaffNameField}).first(), u("张晓燕"));
}

// After 删除 the card shows the row then current, so a name typed into it renames
// the person shown and nobody else; with nobody left the card takes nothing.
TEST_F(RosterWindowTest, AfterADeleteTheCardShowsTheCurrentPersonAndWritesOnlyThem) {
  struct Case {
    int deleted;  // navigation row deleted, from 1; 0 for the last row
    int shown;    // the row of the roster before the delete the card shows afterwards; 0 for the one before last
  };
  // Nobody is named by the commission tables here: any row may go.
  release_staff();
  for (const Case c : {Case{1, 2}, Case{3, 4}, Case{0, 0}}) {
    SCOPED_TRACE(c.deleted);
    const QList<RosterRow> before = load_roster(files_);
    ASSERT_GE(before.size(), 3);
    const int deleted = c.deleted == 0 ? static_cast<int>(before.size()) : c.deleted;
    const RosterRow shown = before[(c.shown == 0 ? static_cast<int>(before.size()) - 1 : c.shown) - 1];
    RosterWindow* w = open();
    choose(deleted);
    script_.press_on(u("确定要删除") + before[deleted - 1].texts.value(1) + u("吗?"), MessageAnswer::kOk);
    QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
    const int current = w->导航表->current_row();
    ASSERT_GE(current, 1);
    EXPECT_EQ(w->导航表->text(current, 1), shown.texts.value(1));
    EXPECT_EQ(w->编辑表->text(1, 1), shown.texts.value(0));
    EXPECT_EQ(w->编辑表->text(1, 3), shown.texts.value(1));

    const QString typed = u("新名") + QString::number(deleted);
    type_into_card(1, 3, typed);
    QStringList expected;
    for (const RosterRow& r : before) {
      if (r.id == before[deleted - 1].id) continue;
      expected << r.texts.value(0) + u'|' + (r.id == shown.id ? typed : r.texts.value(1));
    }
    EXPECT_EQ(rows(files_.roster, {kStaffNumberField, kStaffNameField}), expected);
    EXPECT_EQ(w->导航表->text(current, 1), typed);
    close();
  }

  // The last person deleted: the card is blank and takes nothing.
  empty_roster();
  RosterWindow* w = open();
  QTest::mouseClick(w->超级按钮1, Qt::LeftButton);
  script_.press_on(u("确定要删除吗?"), MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮5, Qt::LeftButton);
  EXPECT_EQ(w->编辑表->text(1, 3), QString());
  w->编辑表->set_current_cell(1, 3);
  EXPECT_FALSE(w->编辑表->open_editor(1, 3));
  EXPECT_EQ(rows(files_.roster, {kStaffNameField}), QStringList());
}

// Two roster windows on one person (two tills over one staff folder): a write
// from the card replaces only what the card showed, so a text the other window
// saved meanwhile stays, and one it changed too is refused with nothing written.
TEST_F(RosterWindowTest, TheCardWritesOnlyWhatItsUserChangedOverWhatItShowed) {
  auto type_cell = [](RosterWindow* w, int row, int column, const QString& text) {
    platform::ui::Grid* g = w->编辑表;
    g->set_current_cell(row, column);
    ASSERT_TRUE(g->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(line, nullptr);
    line->setText(text);
    g->finish_edit(true);
  };
  auto save_texts = [](RosterWindow* w, QPlainTextEdit* box, const QString& text) {
    box->setPlainText(text);
    QTest::mouseClick(w->超级按钮4, Qt::LeftButton);
  };
  const struct {
    const char* what;
    std::function<void(RosterWindow*)> first;   // while the second is open
    std::function<void(RosterWindow*)> second;  // then
    bool refused;
    QString resume, family, mobile;  // stored after both
  } cases[] = {
      {"two long texts", [&](RosterWindow* w) { save_texts(w, w->编辑框34, u("甲简历")); },
       [&](RosterWindow* w) { save_texts(w, w->编辑框35, u("乙家庭")); }, false, u("甲简历"), u("乙家庭"), QString()},
      {"one long text", [&](RosterWindow* w) { save_texts(w, w->编辑框34, u("甲简历")); },
       [&](RosterWindow* w) { save_texts(w, w->编辑框34, u("乙简历")); }, true, u("甲简历"), QString(), QString()},
      {"a card cell", [&](RosterWindow* w) { type_cell(w, 11, 1, u("13900000001")); },
       [&](RosterWindow* w) { type_cell(w, 11, 1, u("13900000002")); }, true, QString(), QString(), u("13900000001")},
      {"another card cell", [&](RosterWindow* w) { type_cell(w, 11, 1, u("13900000001")); },
       [&](RosterWindow* w) { save_texts(w, w->编辑框34, u("乙简历")); }, false, u("乙简历"), QString(),
       u("13900000001")},
  };
  const StaffKey person = staff(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      platform::db::Table t(files_.roster, files_.password);
      ASSERT_TRUE(t.go_bookmark(person.id));
      ASSERT_TRUE(t.set_values({{u("个人简历"), QString()}, {u("家庭成员"), QString()}, {u("手机号码"), QString()}}));
    }
    const auto first = open_beside(files_, 2);
    const auto second = open_beside(files_, 2);
    script_.press(MessageAnswer::kOk);
    c.first(first.get());
    const QStringList before = rows(files_.roster, {u("个人简历"), u("家庭成员"), u("手机号码")});
    platform::ui::DialogScript script;
    script.press(MessageAnswer::kOk);
    c.second(second.get());
    EXPECT_EQ(script.shown_texts().contains(kStaffChangedMessage), c.refused) << script.shown_texts().join(u("；")).toStdString();
    if (c.refused) {
      EXPECT_EQ(rows(files_.roster, {u("个人简历"), u("家庭成员"), u("手机号码")}), before);
    }
    const RosterRow stored = load_staff(files_, person.id);
    const QStringList& names = roster_field_names();
    EXPECT_EQ(stored.texts.value(names.indexOf(u("个人简历"))), c.resume);
    EXPECT_EQ(stored.texts.value(names.indexOf(u("家庭成员"))), c.family);
    EXPECT_EQ(stored.texts.value(names.indexOf(u("手机号码"))), c.mobile);
  }

  // A date picked in the card's date box, the same way.
  auto first = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
  auto second = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
  auto pick = [](RosterWindow* w, const QDate& date) {
    w->编辑表->set_current_cell(3, 3);
    w->edit_cell_entered(3, 3);
    ASSERT_TRUE(w->日期框1->isVisible());
    w->日期框1->setDate(date);
    QTest::keyClick(w->日期框1, Qt::Key_Return);
  };
  for (RosterWindow* w : {first.get(), second.get()}) {
    w->show();
    QApplication::processEvents();
    w->认识选择夹->setCurrentIndex(2);
    w->导航表->set_current_cell(2, 0);
    w->show_selected_staff();
  }
  pick(first.get(), QDate(2005, 5, 4));
  platform::ui::DialogScript script;
  script.press(MessageAnswer::kOk);
  pick(second.get(), QDate(2006, 6, 6));
  EXPECT_EQ(script.shown_texts(), QStringList{kStaffChangedMessage});
  EXPECT_EQ(load_staff(files_, person.id).texts.value(roster_field_names().indexOf(u("入党团时间"))),
            u("2005年5月4日"));
  // The refused card shows the date as stored, not the one picked nor the one it
  // showed before.
  EXPECT_EQ(second->编辑表->text(3, 3), u("2005年5月4日"));
}

// A long text stored with "\r\n" line breaks (as a file of an older version holds
// them) shows in its box with "\n": a box its user left is no change of theirs.
// Saving another box writes none of it, and is not refused when another roster
// window changed that text meanwhile.
TEST_F(RosterWindowTest, ALongTextLeftAsShownIsNoChangeWhateverItsLineBreaks) {
  const StaffKey person = staff(2);
  const QString old_resume = u("一九九九年入职\r\n二〇〇五年任店长");
  {
    platform::db::Table t(files_.roster, files_.password);
    ASSERT_TRUE(t.go_bookmark(person.id));
    ASSERT_TRUE(t.set_values({{u("个人简历"), old_resume}, {u("家庭成员"), QString()}}));
  }
  const QStringList& names = roster_field_names();
  const auto stored = [&](const QString& field) { return load_staff(files_, person.id).texts.value(names.indexOf(field)); };
  const auto first = open_beside(files_, 2);
  const auto second = open_beside(files_, 2);
  ASSERT_EQ(first->编辑框34->toPlainText(), u("一九九九年入职\n二〇〇五年任店长"));

  // One window alone: the text it left stays byte for byte.
  script_.press(MessageAnswer::kOk);
  first->编辑框35->setPlainText(u("妻 王丽"));
  QTest::mouseClick(first->超级按钮4, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), kSavedMessage);
  EXPECT_EQ(stored(u("个人简历")), old_resume);
  EXPECT_EQ(stored(u("家庭成员")), u("妻 王丽"));

  // Another window changes the text meanwhile: this one's save of another box
  // keeps it and is not refused.
  ASSERT_TRUE(save_long_texts(files_, person, {u("新简历"), u("妻 王丽"), QString(), QString()}).done);
  script_.press(MessageAnswer::kOk);
  second->编辑框36->setPlainText(u("二〇一〇年优秀员工"));
  QTest::mouseClick(second->超级按钮4, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), kSavedMessage);
  EXPECT_EQ(stored(u("个人简历")), u("新简历"));
  EXPECT_EQ(stored(u("奖惩记录")), u("二〇一〇年优秀员工"));
}

// A long text typed on the edit card and not saved by 保存下方内容, then another
// staff member chosen in the navigation by the arrow key or a click, or 新建: the one
// box asks. 保存 saves the texts of the staff member typed for, 不保存 lets them
// go, 取消 keeps the navigation on that staff member and the text; closing asks too.
TEST_F(RosterWindowTest, LeavingALongTextTypedOnTheCardAsksSaveDiscardOrStay) {
  RosterWindow* w = open();
  Grid* nav = w->导航表;
  ASSERT_GT(nav->row_count(), 3);
  w->认识选择夹->setCurrentIndex(2);
  const QString question = u("人事档案有未保存的修改，是否保存？");
  const QStringList& names = roster_field_names();
  const auto resume = [&](int record) {
    return load_staff(files_, staff(record).id).texts.value(names.indexOf(u("个人简历")));
  };
  const auto click_row = [nav](int row) {
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualRect(nav->model()->index(row, 1)).center());
    QApplication::processEvents();
  };
  enum class Move { kArrow, kClick, kNew };
  struct Case {
    MessageAnswer answer;
    Move move;
  };
  const Case cases[] = {{MessageAnswer::kSave, Move::kArrow},    {MessageAnswer::kDiscard, Move::kClick},
                        {MessageAnswer::kCancel, Move::kArrow},  {MessageAnswer::kCancel, Move::kClick},
                        {MessageAnswer::kCancel, Move::kNew}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(static_cast<int>(c.answer)).arg(static_cast<int>(c.move)).toStdString());
    click_row(2);
    ASSERT_EQ(w->编辑框34->toPlainText(), resume(2).replace(u("\r\n"), u("\n")));
    const QString before = resume(2);
    const QString next_before = resume(3);
    const int rows = nav->row_count();
    const QString typed = u("二〇二六年任店长") + QString::number(++n);
    QTest::mouseClick(w->编辑框34->viewport(), Qt::LeftButton);
    w->编辑框34->selectAll();
    tessaro_test::type_text(w->编辑框34, typed);
    script_.press_on(question, c.answer);
    if (c.answer == MessageAnswer::kSave) script_.press_on(kSavedMessage, MessageAnswer::kOk);
    switch (c.move) {
      case Move::kArrow:
        nav->setFocus();
        QTest::keyClick(nav, Qt::Key_Down);
        break;
      case Move::kClick:
        click_row(3);
        break;
      case Move::kNew:
        QTest::mouseClick(w->超级按钮1, Qt::LeftButton);
        break;
    }
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(resume(2), c.answer == MessageAnswer::kSave ? typed : before);
    EXPECT_EQ(resume(3), next_before);
    EXPECT_EQ(nav->row_count(), rows);
    if (c.answer == MessageAnswer::kCancel) {
      EXPECT_EQ(nav->current_row(), 2);
      EXPECT_EQ(w->人事表->current_row(), 2);
      EXPECT_EQ(w->编辑框34->toPlainText(), typed);
      script_.press_on(question, MessageAnswer::kCancel);
      ASSERT_FALSE(w->close());
      script_.press_on(question, MessageAnswer::kDiscard);
      click_row(3);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(resume(2), before);
    }
    EXPECT_EQ(nav->current_row(), 3);
    EXPECT_EQ(w->编辑框34->toPlainText(), resume(3).replace(u("\r\n"), u("\n")));
  }
}

// A long text typed on the card, then a department renamed on page 基本设置 (which
// reads the staff grids and the card anew): the one box asks first. 保存 stores
// the text for the staff member typed for, 不保存 lets it go, 取消 keeps the text
// and leaves the department as it is.
TEST_F(RosterWindowTest, ARenamedDepartmentAsksAboutALongTextTypedOnTheCard) {
  RosterWindow* w = open();
  Grid* nav = w->导航表;
  const QString question = u("人事档案有未保存的修改，是否保存？");
  const QStringList& names = roster_field_names();
  const auto resume = [&](int record) {
    return load_staff(files_, staff(record).id).texts.value(names.indexOf(u("个人简历")));
  };
  int n = 0;
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualRect(nav->model()->index(2, 1)).center());
    QApplication::processEvents();
    w->认识选择夹->setCurrentIndex(2);
    const QString before = resume(2);
    const QString typed = u("二〇二六年调任财务") + QString::number(++n);
    QTest::mouseClick(w->编辑框34->viewport(), Qt::LeftButton);
    w->编辑框34->selectAll();
    tessaro_test::type_text(w->编辑框34, typed);
    w->认识选择夹->setCurrentIndex(3);
    QListWidget* first = w->一级显示框;
    const QString department = first->item(1)->text();
    QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, first->visualItemRect(first->item(1)).center());
    const QString renamed = u("财务中心") + QString::number(n);
    w->部门编辑框->setFocus();
    w->部门编辑框->selectAll();
    tessaro_test::type_text(w->部门编辑框, renamed);
    script_.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script_.press_on(kSavedMessage, MessageAnswer::kOk);
    QTest::mouseClick(w->按钮10, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(resume(2), answer == MessageAnswer::kSave ? typed : before);
    EXPECT_EQ(first->item(1)->text(), answer == MessageAnswer::kCancel ? department : renamed);
    EXPECT_EQ(nav->current_row(), 2);
    if (answer == MessageAnswer::kCancel) {
      EXPECT_EQ(w->编辑框34->toPlainText(), typed);
      EXPECT_EQ(w->部门编辑框->text(), renamed);
      // 不保存 on the next move lets it go.
      script_.press_on(question, MessageAnswer::kDiscard);
      QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualRect(nav->model()->index(3, 1)).center());
      QApplication::processEvents();
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(resume(2), before);
    } else {
      EXPECT_EQ(w->编辑框34->toPlainText(), resume(2).replace(u("\r\n"), u("\n")));
    }
  }
}

// Stayed with (取消) a long text typed, then saved with 保存下方内容 or typed back
// to what the card showed: nothing is left unsaved, so the next move asks nothing.
TEST_F(RosterWindowTest, AfterStayingTypingSavedOrTypedBackLeavesWithoutAQuestion) {
  RosterWindow* w = open();
  Grid* nav = w->导航表;
  ASSERT_GT(nav->row_count(), 3);
  w->认识选择夹->setCurrentIndex(2);
  const QString question = u("人事档案有未保存的修改，是否保存？");
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "typed back");
    choose(2);
    nav->setFocus();
    ASSERT_EQ(nav->current_row(), 2);
    const QString shown = w->编辑框34->toPlainText();
    w->编辑框34->selectAll();
    tessaro_test::type_text(w->编辑框34, saved ? u("二〇二六年任店长") : u("二〇二七年任经理"));
    script_.press_on(question, MessageAnswer::kCancel);
    QTest::keyClick(nav, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_TRUE(tessaro_test::all_answers_used(script_));
    ASSERT_EQ(nav->current_row(), 2);
    if (saved) {
      script_.press_on(kSavedMessage, MessageAnswer::kOk);
      QTest::mouseClick(w->超级按钮4, Qt::LeftButton);
    } else {
      w->编辑框34->selectAll();
      w->编辑框34->insertPlainText(shown);
    }
    const int asked = script_.shown_texts().count(question);
    nav->setFocus();
    QTest::keyClick(nav, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().count(question), asked);
    EXPECT_EQ(nav->current_row(), 3);
  }
}

// Another roster window renames the person the card shows; here the name cell is
// opened and left as it was (Enter). That writes nothing, and the window then shows
// the person as stored everywhere, the list's name too, so the next cell typed is
// written to them instead of refused for a name this window put back on screen.
TEST_F(RosterWindowTest, ACellLeftAsShownShowsTheRecordAsStoredEverywhere) {
  RosterWindow* w = open();
  choose(2);
  const StaffKey person = staff(2);
  const QString old_name = w->编辑表->text(1, 3);
  ASSERT_EQ(old_name, person.name);
  ASSERT_TRUE(save_staff_text(files_, person, kStaffNameField, u("李建新")).done);

  type_into_card(1, 3, old_name);
  EXPECT_EQ(load_staff(files_, person.id).texts.value(1), u("李建新"));
  EXPECT_EQ(w->编辑表->text(1, 3), u("李建新"));
  EXPECT_EQ(w->导航表->text(2, 1), u("李建新"));

  type_into_card(11, 1, u("13900000009"));
  EXPECT_TRUE(script_.shown_texts().isEmpty()) << script_.shown_texts().join(u("；")).toStdString();
  EXPECT_EQ(load_staff(files_, person.id).texts.value(roster_field_names().indexOf(u("手机号码"))), u("13900000009"));
  EXPECT_EQ(w->导航表->text(2, 1), u("李建新"));
}

// Another window stores a value while the card shows the one it loaded; a value
// typed or picked here is refused, and the cell shows what is stored. From then
// on the card works over that stored value: the value it had loaded, typed or
// picked again, is a change like any other and is stored (not taken as "nothing
// changed" and dropped for the stored one, nor refused again); a value stored
// elsewhere once more is refused again. Each box of the card, by keys.
TEST_F(RosterWindowTest, AfterARefusalTheCardWorksOverTheValueStoredAndStoresTheOneItHadLoaded) {
  RosterWindow* w = open();
  Grid* card = w->编辑表;
  QList<OptionList> lists = load_option_lists(files_);
  for (OptionList& list : lists) {
    if (list.name == u("婚况")) list.choices = {u("未婚"), u("已婚"), u("离异")};
  }
  ASSERT_TRUE(save_option_lists(files_, lists).done);
  const auto click_cell = [card](int row, int column) {
    card->setFocus();
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {},
                      card->visualRect(card->model()->index(row, column)).center());
    QApplication::processEvents();
    ASSERT_EQ(card->current_row(), row);
    ASSERT_EQ(card->current_column(), column);
  };
  // A click on the cell, F2, the text over what the cell shows, Return.
  const auto type_text = [&](int row, int column, const QString& text) {
    click_cell(row, column);
    QTest::keyClick(card, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(card->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    tessaro_test::type_keys(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  // A click on the cell, F2, the arrow keys down to `choice` in its list, Return.
  const auto pick = [&](int row, int column, const QString& choice) {
    click_cell(row, column);
    QTest::keyClick(card, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(card->active_editor());
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
  };
  // A click on the label beside the cell and on the cell (the box shows over the
  // cell as the cursor comes to it), the date put into the box, Return.
  const auto pick_date = [&](int row, int column, const QString& text) {
    click_cell(row, column - 1);
    click_cell(row, column);
    ASSERT_TRUE(w->日期框1->isVisible());
    QDateTime date;
    ASSERT_TRUE(platform::text::parse_date_text(text, &date));
    w->日期框1->setFocus();
    w->日期框1->setDate(date.date());
    QTest::keyClick(w->日期框1, Qt::Key_Return);
    QApplication::processEvents();
  };
  const auto store_date = [this](const QString& field) {
    return [this, field](const StaffKey& k, const QString& text) {
      QDateTime date;
      ASSERT_TRUE(platform::text::parse_date_text(text, &date));
      ASSERT_TRUE(save_staff_date(files_, k, field, date.date()).done);
    };
  };
  const auto store_text = [this](const QString& field) {
    return [this, field](const StaffKey& k, const QString& text) {
      ASSERT_TRUE(save_staff_text(files_, k, field, text).done);
    };
  };
  struct Case {
    const char* what;
    int row, column;
    QString field;
    std::function<void(int, int, const QString&)> enter;         // by keys in the card
    std::function<void(const StaffKey&, const QString&)> store;  // by another window
    QString loaded, elsewhere, refused_value, again;
  };
  const Case cases[] = {
      {"a typed cell", 11, 1, u("手机号码"), type_text, store_text(u("手机号码")), u("13900000000"),
       u("13900000001"), u("13900000002"), u("13900000003")},
      {"the number, which names the record", 1, 1, kStaffNumberField, type_text,
       store_text(kStaffNumberField), u("1002"), u("2002"), u("3002"), u("4002")},
      {"an option list", 2, 5, u("婚况"), pick, store_text(u("婚况")), u("未婚"), u("已婚"), u("离异"),
       u("离异")},
      {"a department list", 7, 1, u("一级部门"), pick,
       [this](const StaffKey& k, const QString& name) {
         ASSERT_TRUE(save_staff_department(files_, k, 1, name).done);
       },
       u("门店"), u("财务部"), u("仓储部"), u("仓储部")},
      {"the date box", 3, 3, u("入党团时间"), pick_date, store_date(u("入党团时间")), u("2001年1月1日"),
       u("2002年2月2日"), u("2003年3月3日"), u("2004年4月4日")},
  };
  const int number_field = roster_field_names().indexOf(kStaffNumberField);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int field = roster_field_names().indexOf(c.field);
    const auto stored = [&] { return load_staff(files_, staff(2).id).texts.value(field); };
    if (stored() != c.loaded) c.store(staff(2), c.loaded);
    ASSERT_EQ(stored(), c.loaded);
    choose(2);
    w->认识选择夹->setCurrentIndex(2);
    ASSERT_EQ(card->text(c.row, c.column), c.loaded);

    c.store(staff(2), c.elsewhere);
    platform::ui::DialogScript script;
    script.press_on(kStaffChangedMessage, MessageAnswer::kOk);
    c.enter(c.row, c.column, c.refused_value);
    EXPECT_EQ(script.shown_texts(), QStringList{kStaffChangedMessage});
    EXPECT_EQ(stored(), c.elsewhere);
    EXPECT_EQ(card->text(c.row, c.column), c.elsewhere);
    EXPECT_EQ(w->人事表->text(2, field), c.elsewhere);

    // The value the card had loaded is now a change of the stored one.
    c.enter(c.row, c.column, c.loaded);
    EXPECT_EQ(script.shown_texts(), QStringList{kStaffChangedMessage});
    EXPECT_EQ(stored(), c.loaded);
    EXPECT_EQ(card->text(c.row, c.column), c.loaded);
    EXPECT_EQ(w->人事表->text(2, field), c.loaded);
    EXPECT_EQ(w->导航表->text(2, 0), load_staff(files_, staff(2).id).texts.value(number_field));

    // Changed elsewhere again: refused again.
    c.store(staff(2), c.elsewhere);
    script.press_on(kStaffChangedMessage, MessageAnswer::kOk);
    c.enter(c.row, c.column, c.again);
    EXPECT_EQ(script.shown_texts(), (QStringList{kStaffChangedMessage, kStaffChangedMessage}));
    EXPECT_EQ(stored(), c.elsewhere);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

TEST_F(RosterWindowTest, TheZoomStepsByTenWithinItsBoundsAndIsKept) {
  ASSERT_TRUE(platform::settings::ini_write(files_.print_settings, kZoomSection, kZoomKey, u("130")));
  RosterWindow* w = open();
  EXPECT_EQ(w->卡片表格->scale(), 130);
  QTest::mouseClick(w->超级按钮7, Qt::LeftButton);
  EXPECT_EQ(w->卡片表格->scale(), 140);
  QTest::mouseClick(w->超级按钮6, Qt::LeftButton);
  QTest::mouseClick(w->超级按钮6, Qt::LeftButton);
  EXPECT_EQ(w->卡片表格->scale(), 120);
  for (const auto& [delta, expected] : {std::pair{120, 130}, std::pair{-120, 120}, std::pair{-240, 110}}) {
    QWheelEvent wheel(QPointF(10, 10), w->卡片表格->mapToGlobal(QPointF(10, 10)), {}, {0, delta}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->卡片表格, &wheel);
    EXPECT_EQ(w->卡片表格->scale(), expected) << delta;
  }
  for (int i = 0; i < 50; ++i) w->zoom_card_view(-kZoomStep);
  EXPECT_EQ(w->卡片表格->scale(), 10);
  for (int i = 0; i < 50; ++i) w->zoom_card_view(kZoomStep);
  EXPECT_EQ(w->卡片表格->scale(), 400);
  w->zoom_card_view(-kZoomStep);
  close();
  EXPECT_EQ(platform::settings::ini_read(files_.print_settings, kZoomSection, kZoomKey), u("390"));
}

// Two roster windows (two tills over the staff folder): the zoom is written when a
// window closes only when its user changed it there, so a window closed untouched
// keeps the zoom the other chose; the zoom chosen last is kept.
TEST_F(RosterWindowTest, AWindowClosedWithTheZoomUntouchedKeepsTheZoomChosenInAnother) {
  struct Case {
    const char* what;
    int steps_in_later;  // zoom steps in the window that closes last
    const char* kept;
  };
  for (const Case& c : {Case{"untouched", 0, "110"}, Case{"zoomed out", -2, "80"}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform::settings::ini_write(files_.print_settings, kZoomSection, kZoomKey, u("100")));
    auto later = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
    later->show();
    RosterWindow* w = open();
    QTest::mouseClick(w->超级按钮7, Qt::LeftButton);
    close();
    ASSERT_EQ(platform::settings::ini_read(files_.print_settings, kZoomSection, kZoomKey), u("110"));
    for (int i = 0; i > c.steps_in_later; --i) QTest::mouseClick(later->超级按钮6, Qt::LeftButton);
    later->close();
    later.reset();
    EXPECT_EQ(platform::settings::ini_read(files_.print_settings, kZoomSection, kZoomKey), u(c.kept));
  }
}

// The card's date box stores a date on the user's act only: keys that move in
// its calendar or step the date, then Escape, leave 张晓燕's birthday as stored;
// Enter, a day clicked, or leaving the box for another cell store what it shows.
TEST_F(RosterWindowTest, TheCardsDateBoxStoresOnlyWhatTheUserTakes) {
  const auto calendar_key = [](RosterWindow* w, Qt::Key key) {
    QTest::keyClick(w->日期框1->calendarWidget()->findChild<QTableView*>(), key);
    QApplication::processEvents();
  };
  const auto open_calendar = [](RosterWindow* w) {
    QDateEdit* box = w->日期框1;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(w->日期框1->calendarWidget()->window()->isVisible());
  };
  const struct {
    const char* what;
    std::function<void(RosterWindow*)> act;
    const char* stored;
  } cases[] = {
      {"Right in the calendar, then Escape",
       [&](RosterWindow* w) {
         open_calendar(w);
         calendar_key(w, Qt::Key_Right);
         calendar_key(w, Qt::Key_Escape);
       },
       "1986年4月12日"},
      {"Up after the calendar closed, then Escape",
       [&](RosterWindow* w) {
         open_calendar(w);
         calendar_key(w, Qt::Key_Escape);
         QTest::keyClick(w->日期框1, Qt::Key_Up);
         QTest::keyClick(w->日期框1, Qt::Key_Escape);
       },
       "1986年4月12日"},
      {"Right in the calendar, then Enter",
       [&](RosterWindow* w) {
         open_calendar(w);
         calendar_key(w, Qt::Key_Right);
         calendar_key(w, Qt::Key_Return);
       },
       "1986年4月13日"},
      {"Up, then another cell clicked",
       [&](RosterWindow* w) {
         QTest::keyClick(w->日期框1, Qt::Key_Up);
         Grid* g = w->编辑表;
         int x = 0;
         for (int c = 0; c < 1; ++c) x += g->column_width(c);
         int y = g->row_height(0);
         for (int r = 1; r < 4; ++r) y += g->row_height(r);
         QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(x + 4, y + 4));
         QApplication::processEvents();
       },
       "1986年4月13日"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(save_staff_date(files_, staff(1), u("出生年月"), QDate(1986, 4, 12)).done);
    RosterWindow* w = open();
    QApplication::setActiveWindow(w);
    choose(1);
    w->认识选择夹->setCurrentIndex(2);
    w->编辑表->set_current_cell(2, 3);
    w->edit_cell_entered(2, 3);
    ASSERT_TRUE(w->日期框1->isVisible());
    w->日期框1->setFocus();
    QApplication::processEvents();
    c.act(w);
    EXPECT_EQ(load_staff(files_, staff(1).id).texts[9], u(c.stored));
    EXPECT_EQ(w->人事表->text(1, 9), u(c.stored));
    close();
  }
}

TEST_F(RosterWindowTest, DatesNeverSetShowEmptyInTheListTheCardAndThePrintedCard) {
  RosterWindow* w = open();
  EXPECT_EQ(w->透明标签2->text(), u("共8人"));
  // 张晓燕 (1001) never joined the party or league; her birthday is set.
  const int joined = roster_field_names().indexOf(u("入党团时间"));
  EXPECT_EQ(w->人事表->text(1, joined), QString());
  EXPECT_EQ(w->人事表->text(1, 9), u("1986年4月12日"));
  choose(1);
  EXPECT_EQ(w->编辑表->text(3, 3), QString());
  EXPECT_EQ(w->编辑表->text(2, 3), u("1986年4月12日"));
  const platform::print::Report& card = w->卡片表格->report();
  EXPECT_EQ(card.text(4, 4), QString());
  EXPECT_EQ(card.text(3, 4), u("1986年4月12日"));
  EXPECT_EQ(card.text(2, 2), u("1001"));
  EXPECT_TRUE(card.cell(2, 7).picture.isEmpty());

  // A date picked in the date box reaches the record, the list and the card.
  w->认识选择夹->setCurrentIndex(2);
  w->编辑表->set_current_cell(3, 3);
  w->edit_cell_entered(3, 3);
  EXPECT_TRUE(w->日期框1->isVisible());
  w->日期框1->setDate(QDate(2005, 5, 4));
  QTest::keyClick(w->日期框1, Qt::Key_Return);
  EXPECT_FALSE(w->日期框1->isVisible());
  EXPECT_EQ(w->编辑表->text(3, 3), u("2005年5月4日"));
  EXPECT_EQ(w->人事表->text(1, joined), u("2005年5月4日"));
  EXPECT_EQ(load_staff(files_, staff(1).id).texts[joined], u("2005年5月4日"));
  EXPECT_EQ(w->卡片表格->report().text(4, 4), u("2005年5月4日"));
  // A date cell takes no typing.
  EXPECT_FALSE(w->编辑表->open_editor(3, 3));
  EXPECT_FALSE(w->编辑表->open_editor(3, 2));
}

TEST_F(RosterWindowTest, TheEditCardRefusesADuplicateNumberAndOffersTheLists) {
  RosterWindow* w = open();
  choose(2);
  script_.press_on(kDuplicateNumberMessage, MessageAnswer::kOk);
  type_into_card(1, 1, u("1001"));
  EXPECT_EQ(script_.shown_texts(), QStringList{kDuplicateNumberMessage});
  EXPECT_EQ(w->编辑表->text(1, 1), u("1002"));
  EXPECT_EQ(w->导航表->text(2, 0), u("1002"));
  type_into_card(1, 1, u("2002"));
  EXPECT_EQ(w->导航表->text(2, 0), u("2002"));
  EXPECT_EQ(w->人事表->text(2, 0), u("2002"));
  type_into_card(1, 3, u("李建"));
  EXPECT_EQ(w->导航表->text(2, 1), u("李建"));
  EXPECT_EQ(rows(files_.roster, {kStaffNumberField, kStaffNameField})[1], u("2002|李建"));

  // 岗位 offers its default list; the second-level department cell the second levels of its first level.
  w->编辑表->set_current_cell(6, 4);
  ASSERT_TRUE(w->编辑表->open_editor(6, 4));
  EXPECT_EQ(w->编辑表->drop_down_items(6, 4), QStringList{kDefaultOptionChoice});
  w->编辑表->finish_edit(false);
  ASSERT_TRUE(w->编辑表->open_editor(7, 3));
  EXPECT_EQ(w->编辑表->drop_down_items(7, 3), (QStringList{u("南门店"), u("主店")}));
  w->编辑表->finish_edit(false);
  type_into_card(7, 3, u("主店"));
  EXPECT_EQ(rows(files_.roster, {u("二级部门")})[1], u("主店"));

  // The long texts are kept by their button.
  w->编辑框35->setPlainText(u("父亲 李强\n母亲 王芳"));
  script_.press_on(kSavedMessage, MessageAnswer::kOk);
  QTest::mouseClick(w->超级按钮4, Qt::LeftButton);
  EXPECT_EQ(rows(files_.roster, {u("家庭成员")})[1], u("父亲 李强\n母亲 王芳"));
}

// Each department cell of the card offers only the departments under the levels
// above it that the record holds, and a new upper level empties a lower one that
// is not under it: what the card stores is always a path the departments hold.
TEST_F(RosterWindowTest, TheCardsDepartmentCellsOfferAndStoreOnlyPathsTheDepartmentsHold) {
  RosterWindow* w = open();
  Grid* card = w->编辑表;
  const int first = roster_field_names().indexOf(u("一级部门"));
  // A click on the department cell of `column` in row 7, then F2: its list.
  const auto open_list = [card](int column) {
    card->setFocus();
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {},
                      card->visualRect(card->model()->index(7, column)).center());
    EXPECT_EQ(card->current_column(), column);
    QTest::keyClick(card, Qt::Key_F2);
    return qobject_cast<QComboBox*>(card->active_editor());
  };
  const auto offered = [](QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  };
  // The arrow keys down to `choice`, then Return.
  const auto pick = [](QComboBox* combo, const QString& choice) {
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), choice);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
  };
  const auto stored_path = [this](int record) {
    return rows(files_.roster, {u("一级部门"), u("二级部门"), u("三级部门")}).value(record - 1);
  };
  const auto shown_path = [&](int record) {
    return QStringList{card->text(7, 1), card->text(7, 3), card->text(7, 5)}.join(u'|') + u(" / ") +
           QStringList{w->人事表->text(record, first), w->人事表->text(record, first + 1),
                       w->人事表->text(record, first + 2)}
               .join(u'|');
  };
  struct Case {
    int record;  // 1 张晓燕 门店|南门店|, 3 王丽 门店|南门店|女装组, 4 陈志强 门店|南门店|男装组,
                 // 5 刘芳 财务部||, 6 赵敏 门店|主店|鞋帽组, 8 周婷婷 门店|主店|女装组
    int column;  // 1 一级部门, 3 二级部门, 5 三级部门
    QStringList offered;
    QString choice;  // empty: nothing to choose, Escape
    QString stored;
  };
  const Case cases[] = {
      {3, 3, {u("南门店"), u("主店")}, u("主店"), u("门店|主店|女装组")},  // 主店 has a 女装组 too
      {4, 3, {u("南门店"), u("主店")}, u("主店"), u("门店|主店|")},        // but no 男装组
      {6, 5, {u("女装组"), u("鞋帽组")}, u("女装组"), u("门店|主店|女装组")},
      {1, 5, {u("女装组"), u("男装组")}, u("男装组"), u("门店|南门店|男装组")},
      {5, 3, {}, {}, u("财务部||")},
      {8, 1, {u("门店"), u("财务部"), u("仓储部")}, u("仓储部"), u("仓储部||")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("record %1 column %2").arg(c.record).arg(c.column).toStdString());
    choose(c.record);
    QComboBox* combo = open_list(c.column);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(offered(combo), c.offered);
    if (c.choice.isEmpty()) {
      QTest::keyClick(combo, Qt::Key_Escape);
    } else {
      pick(combo, c.choice);
    }
    EXPECT_EQ(stored_path(c.record), c.stored);
    EXPECT_EQ(shown_path(c.record), c.stored + u(" / ") + c.stored);
  }

  // A choice the departments no longer hold (renamed elsewhere while the list was
  // open) is refused and nothing is written.
  choose(2);  // 李建国 门店|南门店|
  QComboBox* combo = open_list(3);
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(rename_department(files_, {2, u("门店"), u("主店")}, u("旗舰店")).done);
  script_.press_on(kDepartmentsChangedMessage, MessageAnswer::kOk);
  pick(combo, u("主店"));
  EXPECT_EQ(script_.shown_texts(), QStringList{kDepartmentsChangedMessage});
  EXPECT_EQ(stored_path(2), u("门店|南门店|"));
  EXPECT_EQ(card->text(7, 3), u("南门店"));

  // So is a new level over a path another window changed since the card showed it.
  ASSERT_TRUE(save_staff_department(files_, staff(2), 3, u("男装组")).done);
  combo = open_list(1);
  ASSERT_NE(combo, nullptr);
  script_.press_on(kStaffChangedMessage, MessageAnswer::kOk);
  pick(combo, u("财务部"));
  EXPECT_EQ(script_.shown_texts().last(), kStaffChangedMessage);
  EXPECT_EQ(stored_path(2), u("门店|南门店|男装组"));
}

// The keys that only move in a department cell's list store nothing: arrows,
// Home/End and a letter no department begins with, in the closed list or in its
// popup, then Escape (or Return after the popup was left with Escape). A
// department renamed on page 基本设置 while the card is open: the card shows the
// new name, offers the departments under it, and a pick under it is stored.
TEST_F(RosterWindowTest, KeysThatOnlyMoveInADepartmentListStoreNothing) {
  RosterWindow* w = open();
  Grid* card = w->编辑表;
  const auto stored_path = [this](int record) {
    return rows(files_.roster, {u("一级部门"), u("二级部门"), u("三级部门")}).value(record - 1);
  };
  const auto open_list = [card](int column) {
    card->setFocus();
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {},
                      card->visualRect(card->model()->index(7, column)).center());
    QTest::keyClick(card, Qt::Key_F2);
    return qobject_cast<QComboBox*>(card->active_editor());
  };
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool to_popup = false;
  };
  const std::vector<std::pair<const char*, std::vector<Key>>> cases = {
      {"down, escape", {{Qt::Key_Down}, {Qt::Key_Escape}}},
      {"end, escape", {{Qt::Key_End}, {Qt::Key_Escape}}},
      {"home, down, up, down, escape", {{Qt::Key_Home}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Down}, {Qt::Key_Escape}}},
      {"a letter no department has, return", {{Qt::Key_X}, {Qt::Key_Return}}},
      {"popup: down, escape, escape",
       {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Down, {}, true}, {Qt::Key_Escape, {}, true}, {Qt::Key_Escape}}},
      {"popup: end, escape, return",
       {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_End, {}, true}, {Qt::Key_Escape, {}, true}, {Qt::Key_Return}}},
  };
  choose(3);  // 王丽 门店|南门店|女装组
  const QString before = stored_path(3);
  ASSERT_EQ(before, u("门店|南门店|女装组"));
  for (const auto& [name, keys] : cases) {
    SCOPED_TRACE(name);
    for (const int column : {1, 3, 5}) {
      SCOPED_TRACE(column);
      const QString shown = card->text(7, column);
      QComboBox* combo = open_list(column);
      ASSERT_NE(combo, nullptr);
      for (const Key& k : keys) {
        QWidget* target = k.to_popup ? static_cast<QWidget*>(combo->view()) : combo;
        if (k.to_popup) {
          ASSERT_TRUE(combo->view()->isVisible());
        }
        QTest::keyClick(target, k.key, k.modifiers);
        QApplication::processEvents();
        if (!card->active_editor()) break;
      }
      if (card->active_editor()) QTest::keyClick(card->active_editor(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(stored_path(3), before);
      EXPECT_EQ(card->text(7, column), shown);
    }
  }
  EXPECT_TRUE(script_.shown().empty());

  // 南门店 renamed 南区店 on page 基本设置, the card open over 王丽.
  w->认识选择夹->setCurrentIndex(3);
  const auto click_item = [](QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    QApplication::processEvents();
  };
  click_item(w->一级显示框, u("门店"));
  click_item(w->二级显示框, u("南门店"));
  w->部门编辑框->setFocus();
  w->部门编辑框->selectAll();
  tessaro_test::type_text(w->部门编辑框, u("南区店"));
  QTest::mouseClick(w->按钮10, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(stored_path(3), u("门店|南区店|女装组"));
  w->认识选择夹->setCurrentIndex(2);
  EXPECT_EQ(card->text(7, 3), u("南区店"));
  QComboBox* combo = open_list(5);
  ASSERT_NE(combo, nullptr);
  QStringList offered;
  for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  EXPECT_EQ(offered, (QStringList{u("女装组"), u("男装组")}));
  QTest::keyClick(combo, Qt::Key_Home);
  while (combo->currentText() != u("男装组") && combo->currentIndex() + 1 < combo->count())
    QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(stored_path(3), u("门店|南区店|男装组"));
  EXPECT_EQ(card->text(7, 5), u("男装组"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(RosterWindowTest, ThePhotoBoxKeepsAPictureOfAtMost72000Bytes) {
  RosterWindow* w = open();
  choose(3);
  QImage image(60, 72, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString small = path(u("small.png"));
  ASSERT_TRUE(image.save(small));
  const QString large = path(u("large.jpg"));
  ASSERT_TRUE(platform::files::write_file(large, QByteArray(72001, 'x')));
  script_.enter(small);
  QTest::mouseDClick(w->相片框, Qt::LeftButton);
  EXPECT_FALSE(w->相片框->pixmap().isNull());
  script_.enter(large).press_on(kPhotoTooLargeMessage, MessageAnswer::kOk);
  QTest::mouseDClick(w->相片框, Qt::LeftButton);
  EXPECT_TRUE(w->相片框->pixmap().isNull());
  QFile stored(small);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  const QByteArray small_bytes = stored.readAll();
  EXPECT_EQ(load_staff(files_, staff(3).id).photo, small_bytes);

  // A picture of 300 MiB is refused by its size: the program never holds it.
  const QString huge = path(u("huge.jpg"));
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(300) << 20));  // sparse: no disk is used
  }
  const qint64 peak_before = tessaro_test::reset_peak_memory_kib();
  ASSERT_GT(peak_before, 0);
  script_.enter(huge).press_on(kPhotoTooLargeMessage, MessageAnswer::kOk);
  QTest::mouseDClick(w->相片框, Qt::LeftButton);
  EXPECT_LT(tessaro_test::peak_memory_kib() - peak_before, 64 * 1024);
  EXPECT_TRUE(w->相片框->pixmap().isNull());
  EXPECT_EQ(load_staff(files_, staff(3).id).photo, small_bytes);
}

// A picture loaded into the card replaces the photo the card showed. Each case
// opens the window on a person, then another window (another till over the staff
// folder) writes that person's record, then the user loads a picture: a photo saved
// elsewhere meanwhile, or the person renamed or deleted, refuses it with the record
// as stored shown; a change of another field, or the same picture saved, does not.
TEST_F(RosterWindowTest, APhotoSavedOrAPersonChangedElsewhereIsNotOverwrittenByAPicture) {
  release_staff();  // the person may be deleted
  const auto picture = [&](const char* name, Qt::GlobalColor colour) {
    QImage image(30, 36, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = path(u(name));
    EXPECT_TRUE(image.save(file));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return std::make_pair(file, f.readAll());
  };
  const auto red = picture("red.png", Qt::red);
  const auto blue = picture("blue.png", Qt::blue);
  const auto green = picture("green.png", Qt::green);
  const auto shown_colour = [&]() -> QColor {
    const QPixmap shown = window_->相片框->pixmap();
    return shown.isNull() ? QColor() : shown.toImage().pixelColor(0, 0);
  };
  struct Case {
    const char* what;
    std::function<void(const StaffKey&)> elsewhere;
    std::pair<QString, QByteArray> picked;
    bool saved;
    QColor shown;  // what the photo box shows after the pick
  };
  const Case cases[] = {
      {"nothing elsewhere", [](const StaffKey&) {}, red, true, Qt::red},
      {"another photo saved elsewhere",
       [&](const StaffKey& k) { ASSERT_TRUE(save_staff_photo(files_, k, green.second).done); }, blue, false,
       Qt::green},
      {"the same photo saved elsewhere",
       [&](const StaffKey& k) { ASSERT_TRUE(save_staff_photo(files_, k, blue.second).done); }, blue, true, Qt::blue},
      {"another field changed elsewhere",
       [&](const StaffKey& k) { ASSERT_TRUE(save_staff_text(files_, k, u("婚况"), u("已婚")).done); }, red, true,
       Qt::red},
      {"renamed elsewhere",
       [&](const StaffKey& k) { ASSERT_TRUE(save_staff_text(files_, k, kStaffNameField, u("新名字")).done); }, blue,
       false, Qt::red},
      {"deleted elsewhere", [&](const StaffKey& k) { ASSERT_TRUE(delete_staff(files_, k).done); }, green, false,
       QColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RosterWindow* w = open();
    choose(3);
    const StaffKey person = staff(3);
    c.elsewhere(person);
    const QByteArray before = load_staff(files_, person.id).photo;
    platform::ui::DialogScript script;
    script.enter(c.picked.first);
    if (!c.saved) script.press(MessageAnswer::kOk);
    QTest::mouseDClick(w->相片框, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts().mid(1), c.saved ? QStringList() : QStringList{kStaffChangedMessage});
    EXPECT_EQ(load_staff(files_, person.id).photo, c.saved ? c.picked.second : before);
    EXPECT_EQ(shown_colour(), c.shown);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    close();
  }
}

TEST_F(RosterWindowTest, DepartmentButtonsKeepTheListsAndTheStaffInStep) {
  RosterWindow* w = open();
  w->认识选择夹->setCurrentIndex(3);
  EXPECT_EQ(w->一级显示框->count(), 3);
  // No department chosen: 修改 and 删除 say so.
  script_.press_on(kNoDepartmentChosen, MessageAnswer::kOk).press_on(kNoDepartmentChosen, MessageAnswer::kOk);
  QTest::mouseClick(w->按钮10, Qt::LeftButton);
  QTest::mouseClick(w->按钮14, Qt::LeftButton);

  // A second level under 财务部 fills its row; a repeated name is refused and stays typed.
  w->一级显示框->setCurrentRow(1);
  w->show_second_level_departments();
  EXPECT_EQ(w->二级显示框->count(), 0);
  w->部门编辑框->setText(u("出纳组"));
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_EQ(w->二级显示框->count(), 1);
  w->部门编辑框->setText(u("出纳组"));
  script_.press_on(kDepartmentNameRepeated, MessageAnswer::kOk);
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_EQ(w->部门编辑框->text(), u("出纳组"));
  EXPECT_TRUE(rows(files_.departments, kDepartmentLevelFields).contains(u("财务部|出纳组|")));

  // Renaming the first level reaches the staff of that department, on screen too.
  w->二级显示框->clearSelection();
  w->二级显示框->setCurrentItem(nullptr);
  w->部门编辑框->setText(u("财务中心"));
  QTest::mouseClick(w->按钮10, Qt::LeftButton);
  EXPECT_EQ(w->一级显示框->item(1)->text(), u("财务中心"));
  EXPECT_EQ(w->人事表->text(5, 20), u("财务中心"));
  EXPECT_EQ(rows(files_.roster, {u("一级部门")})[4], u("财务中心"));

  // Deleting the only second level keeps its first level in the list.
  w->show_second_level_departments();
  w->二级显示框->setCurrentRow(0);
  script_.press_on(kDeleteDepartmentQuestion.arg(u("出纳组")), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮14, Qt::LeftButton);
  EXPECT_EQ(w->二级显示框->count(), 0);
  EXPECT_TRUE(rows(files_.departments, kDepartmentLevelFields).contains(u("财务中心||")));
  w->start_first_level_department();
  w->部门编辑框->setText(u("行政部"));
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  EXPECT_EQ(w->一级显示框->item(3)->text(), u("行政部"));

  // A department the staff stand under is not deleted: said at once, without the
  // question, and nothing is written.
  const QStringList before = rows(files_.departments, kDepartmentLevelFields);
  const QList<QListWidgetItem*> items = w->一级显示框->findItems(u("财务中心"), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  QTest::mouseClick(w->一级显示框->viewport(), Qt::LeftButton, {}, w->一级显示框->visualItemRect(items[0]).center());
  platform::ui::DialogScript refusal;
  refusal.press_on(u("部门“财务中心”仍被人员花名册使用，不能删除"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮14, Qt::LeftButton);
  EXPECT_EQ(refusal.shown_texts(), QStringList{u("部门“财务中心”仍被人员花名册使用，不能删除")});
  EXPECT_EQ(rows(files_.departments, kDepartmentLevelFields), before);
  EXPECT_EQ(w->一级显示框->count(), 4);

  // Blanks typed at the ends are not part of the name, in the list as in the table.
  QTest::mouseClick(w->按钮9, Qt::LeftButton);
  w->部门编辑框->setText(u(" 后勤部\u3000"));
  QTest::mouseClick(w->按钮16, Qt::LeftButton);
  ASSERT_EQ(w->一级显示框->count(), 5);
  EXPECT_EQ(w->一级显示框->item(4)->text(), u("后勤部"));
  EXPECT_TRUE(rows(files_.departments, kDepartmentLevelFields).contains(u("后勤部||")));
}

// The department buttons act on the level shown selected. The user clicks
// 总部, 门店, Ctrl+clicks 门店 (unselected, still current: the third list keeps
// 收银组), clicks 收银组 and types 前台; each button then acts on 收银组, and a
// delete asks first.
TEST_F(RosterWindowTest, DepartmentButtonsActOnTheLevelShownSelected) {
  const auto click = [](QListWidget* list, const QString& text, Qt::KeyboardModifiers keys = {}) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(items[0]).center());
  };
  struct Case {
    const char* what;
    QPushButton* RosterWindow::*button;
    MessageAnswer answer;  // to the delete's question
    QStringList gone;
    QStringList added;
  };
  const Case cases[] = {
      {"修改", &RosterWindow::按钮10, MessageAnswer::kOk, {u("总部|门店|收银组")}, {u("总部|门店|前台")}},
      {"删除, answered 取消", &RosterWindow::按钮14, MessageAnswer::kCancel, {}, {}},
      {"删除", &RosterWindow::按钮14, MessageAnswer::kOk, {u("总部|门店|收银组")}, {}},
      {"保存", &RosterWindow::按钮16, MessageAnswer::kOk, {}, {u("总部|门店|前台")}},
  };
  const StaffKey person = staff(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      platform::db::Table t(files_.departments, files_.password);
      ASSERT_TRUE(t.remove({}));
      for (const char* row : {"总部|门店|收银组", "总部|门店|导购组", "总部|仓库|", "财务部||"}) {
        const QStringList f = u(row).split(u'|');
        ASSERT_TRUE(t.append({f[0], f[1], f[2]}));
      }
      ASSERT_TRUE(t.close());
    }
    ASSERT_TRUE(save_staff_text(files_, staff(1), u("一级部门"), u("总部")).done);
    const QStringList before = rows(files_.departments, kDepartmentLevelFields);
    RosterWindow* w = open();
    w->认识选择夹->setCurrentIndex(3);
    click(w->一级显示框, u("总部"));
    click(w->二级显示框, u("门店"));
    click(w->二级显示框, u("门店"), Qt::ControlModifier);
    ASSERT_FALSE(w->二级显示框->currentItem()->isSelected());
    click(w->三级显示框, u("收银组"));
    w->部门编辑框->setFocus();
    w->部门编辑框->insert(u("前台"));  // as an input method puts Chinese text in
    platform::ui::DialogScript script;
    if (c.button == &RosterWindow::按钮14) script.press_on(kDeleteDepartmentQuestion.arg(u("收银组")), c.answer);
    QTest::mouseClick(w->*c.button, Qt::LeftButton);
    QStringList expected = before;
    for (const QString& row : c.gone) expected.removeAll(row);
    QStringList stored = rows(files_.departments, kDepartmentLevelFields);
    stored.sort();
    expected += c.added;
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(load_staff(files_, person.id).texts.value(roster_field_names().indexOf(u("一级部门"))), u("总部"));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    close();
  }
}

TEST_F(RosterWindowTest, TheOptionTreeStartsWithTheDefaultsAndSavesWhatItShows) {
  RosterWindow* w = open();
  platform::ui::Tree* tree = w->基本情况表;
  ASSERT_EQ(tree->children(-1).size(), 12);
  // "+" with nothing selected starts a new list "尚未设置".
  tree->setCurrentItem(nullptr);
  tree->clearSelection();
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  const int added = tree->selected();
  ASSERT_GE(added, 0);
  EXPECT_EQ(tree->depth(added), 1);
  EXPECT_EQ(tree->text(added), u("尚未设置"));
  tree->set_text(added, u("血型"));
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  tree->set_text(tree->selected(), u("A"));
  QTest::mouseClick(w->按钮5, Qt::LeftButton);  // a choice selected: a sibling choice
  tree->set_text(tree->selected(), u("B"));
  // Every choice of 民族 removed.
  int nation = -1;
  for (int top : tree->children(-1)) {
    if (tree->text(top) == u("民族")) nation = top;
  }
  ASSERT_GE(nation, 0);
  tree->select(tree->children(nation).first());
  QTest::mouseClick(w->按钮6, Qt::LeftButton);
  tree->select(nation);
  QTest::mouseClick(w->按钮6, Qt::LeftButton);  // a list itself stays
  QTest::mouseClick(w->按钮7, Qt::LeftButton);
  close();

  bool found = false;
  EXPECT_EQ(option_choices(files_, u("血型"), &found), (QStringList{u("A"), u("B")}));
  EXPECT_EQ(option_choices(files_, u("民族"), &found), QStringList{QString()});
  EXPECT_TRUE(found);
  w = open();
  for (int top : w->基本情况表->children(-1)) {
    if (w->基本情况表->text(top) != u("民族")) continue;
    ASSERT_EQ(w->基本情况表->children(top).size(), 1);
    EXPECT_EQ(w->基本情况表->text(w->基本情况表->children(top).first()), QString());
  }
}

// A choice added with "+" and typed in place on page 基本设置, then the window
// closed, the text confirmed with Enter or still being typed: the one box asks.
// 保存 stores the tree with the choice as typed, 不保存 lets it go, 取消 keeps the
// window open with the tree as the user left it.
TEST_F(RosterWindowTest, ClosingWithTheOptionTreeChangedAsksSaveDiscardOrStay) {
  const QString question = u("基本情况有未保存的修改，是否保存？");
  struct Case {
    MessageAnswer answer;
    bool entered;  // Enter pressed in the in-place editor before closing
  };
  const Case cases[] = {{MessageAnswer::kSave, true},
                        {MessageAnswer::kSave, false},
                        {MessageAnswer::kDiscard, true},
                        {MessageAnswer::kCancel, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(static_cast<int>(c.answer)).arg(c.entered).toStdString());
    RosterWindow* w = open();
    w->认识选择夹->setCurrentIndex(3);
    platform::ui::Tree* tree = w->基本情况表;
    int nation = -1;
    for (int top : tree->children(-1)) {
      if (tree->text(top) == u("民族")) nation = top;
    }
    ASSERT_GE(nation, 0);
    // The choices as stored, in any order (the tree lists them sorted).
    const auto stored = [this] {
      bool found = false;
      QStringList choices = option_choices(files_, u("民族"), &found);
      choices.sort();
      return choices;
    };
    const QStringList before = stored();
    tree->select(tree->children(nation).first());
    QTest::mouseClick(w->按钮5, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* editor = tree->indexWidget(tree->currentIndex());
    ASSERT_NE(editor, nullptr);
    const QString typed = u("傣族") + QString::number(++n);
    tessaro_test::type_text(editor, typed);
    if (c.entered) {
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();
    }
    script_.press_on(question, c.answer);
    const bool closed = w->close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(closed, c.answer != MessageAnswer::kCancel);
    QStringList expected = before;
    if (c.answer == MessageAnswer::kSave) {
      expected << typed;
      expected.sort();
    }
    EXPECT_EQ(stored(), expected);
    if (c.answer == MessageAnswer::kCancel) {
      const QList<int> choices = tree->children(nation);
      ASSERT_FALSE(choices.isEmpty());
      EXPECT_EQ(tree->text(choices.last()), typed);
      script_.press_on(question, MessageAnswer::kDiscard);
      EXPECT_TRUE(w->close());
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(stored(), before);
    }
    window_.reset();
  }
}

// The option tree is saved whole: a tree read before another roster window saved
// its lists would put back what that window saved, so its save is refused and
// writes nothing; saved as it was read (nothing saved elsewhere), it is kept.
TEST_F(RosterWindowTest, AnOptionTreeSavedElsewhereSinceItWasReadIsNotOverwritten) {
  auto add_list = [](RosterWindow* w, const QString& name) {
    platform::ui::Tree* tree = w->基本情况表;
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    QTest::mouseClick(w->按钮5, Qt::LeftButton);
    tree->set_text(tree->selected(), name);
    QTest::mouseClick(w->按钮7, Qt::LeftButton);
  };
  auto first = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
  auto second = std::make_unique<RosterWindow>(files_, u("澜禾服饰"));
  first->show();
  second->show();
  QApplication::processEvents();
  add_list(first.get(), u("血型"));
  bool found = false;
  ASSERT_EQ(option_choices(files_, u("血型"), &found), QStringList{QString()});
  const QStringList before = rows(files_.options, {kOptionListField, kOptionChoiceField});
  platform::ui::DialogScript script;
  script.press(MessageAnswer::kOk);
  add_list(second.get(), u("星座"));
  EXPECT_EQ(script.shown_texts(), QStringList{kOptionsChangedMessage});
  EXPECT_EQ(rows(files_.options, {kOptionListField, kOptionChoiceField}), before);

  // The window that saved goes on from what it saved.
  add_list(first.get(), u("特长"));
  option_choices(files_, u("特长"), &found);
  EXPECT_TRUE(found);
  option_choices(files_, u("血型"), &found);
  EXPECT_TRUE(found);
}

TEST_F(RosterWindowTest, TheListShowsAndPrintsTheDefaultColumns) {
  RosterWindow* w = open();
  EXPECT_EQ(visible_list_columns(), (QStringList{u("编号"), u("姓名"), u("性别"), u("出生年月"), u("民族"), u("婚况"),
                                                 u("籍贯"), u("身份证号码"), u("手机号码"), u("住宅电话")}));
  // 预览 "假" prints at once (offscreen: a PDF).
  ASSERT_TRUE(platform::settings::ini_write(files_.print_settings, kRosterPrintSection, u("预览"), u("假")));
  platform::print::set_fallback_pdf_folder(path(u("lsk")));
  QTest::mouseClick(w->超级按钮3, Qt::LeftButton);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(QFile::exists(pdf));
  platform::print::set_fallback_pdf_folder(QString());

  // The default, "真", previews; so do the card and the application form.
  QStringList previews;
  platform::print::set_preview_runner([&](QPrintPreviewDialog* dialog) {
    previews << dialog->windowTitle();
    dialog->resize(900, 1000);
    dialog->show();
    if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
      widget->updatePreview();
      widget->fitToWidth();
    }
    QApplication::processEvents();
    screenshot(dialog, QString("roster_preview_%1.png").arg(previews.size()));
    return 0;
  });
  ASSERT_TRUE(platform::settings::ini_write(files_.print_settings, kRosterPrintSection, u("预览"), u("真")));
  QTest::mouseClick(w->超级按钮3, Qt::LeftButton);
  choose(3);
  QTest::mouseClick(w->超级按钮8, Qt::LeftButton);  // first only brings the card page forward
  EXPECT_EQ(w->认识选择夹->currentIndex(), 1);
  QTest::mouseClick(w->超级按钮8, Qt::LeftButton);
  QTest::mouseClick(w->超级按钮14, Qt::LeftButton);
  EXPECT_EQ(previews.size(), 3);
}

TEST_F(RosterWindowTest, Screenshots) {
  RosterWindow* w = open();
  w->resize(1200, 800);
  choose(3);
  for (int page = 0; page < 4; ++page) {
    w->认识选择夹->setCurrentIndex(page);
    QApplication::processEvents();
    EXPECT_TRUE(screenshot(w, QString("roster_page_%1.png").arg(page)));
  }
}

}  // namespace

// A click on the card's date cell opens its calendar, also on the cell already
// current after a date was taken there (the box then gone): a day picked with
// Enter is stored, arrows then Escape leave the date stored.
TEST_F(RosterWindowTest, AClickOnTheDateCellOpensItsCalendarAgainAfterADateWasTaken) {
  const auto calendar_key = [](RosterWindow* w, Qt::Key key) {
    QTest::keyClick(w->日期框1->calendarWidget()->findChild<QTableView*>(), key);
    QApplication::processEvents();
  };
  const auto calendar_open = [](RosterWindow* w) {
    return w->日期框1->calendarWidget()->window()->isVisible();
  };
  RosterWindow* w = open_card_of_first(QDate(1986, 4, 12));
  ASSERT_NE(w, nullptr);
  Grid* g = w->编辑表;
  const QPoint cell = g->visualRect(g->model()->index(2, 3)).center();
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    const char* stored;
  } rounds[] = {
      {"Right, Enter", {Qt::Key_Right, Qt::Key_Return}, "1986年4月13日"},
      {"Right, Escape", {Qt::Key_Right, Qt::Key_Escape}, "1986年4月13日"},
      {"Left, Left, Enter", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, "1986年4月11日"},
      {"Enter", {Qt::Key_Return}, "1986年4月11日"},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.what);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    ASSERT_EQ(g->current_row(), 2);
    ASSERT_TRUE(w->日期框1->isVisible());
    ASSERT_TRUE(calendar_open(w));
    for (Qt::Key key : round.keys) calendar_key(w, key);
    EXPECT_FALSE(calendar_open(w));
    EXPECT_EQ(load_staff(files_, staff(1).id).texts[9], u(round.stored));
    EXPECT_EQ(g->text(2, 3), u(round.stored));
    EXPECT_EQ(w->人事表->text(1, 9), u(round.stored));
  }
  close();
}

// A keyboard user on the card's date cell: F2, Enter or a digit typed there brings
// its date box back with the calendar open (also after a date was taken there,
// the box then gone), as those keys start editing any other cell. A day taken
// with Enter is stored and the keys are the grid's again; arrows in the calendar
// or the box, then Escape, leave the date stored.
TEST_F(RosterWindowTest, KeysOnTheDateCellBringItsBoxBackAsOnAnyOtherCell) {
  RosterWindow* w = open_card_of_first(QDate(1986, 4, 12));
  ASSERT_NE(w, nullptr);
  Grid* g = w->编辑表;
  QDateEdit* box = w->日期框1;
  const auto calendar_open = [box] { return box->calendarWidget()->window()->isVisible(); };
  // A key as the keyboard sends it: to the calendar while it is open, else to the
  // widget holding the focus.
  const auto press = [&](Qt::Key key) {
    QWidget* to =
        calendar_open() ? box->calendarWidget()->findChild<QTableView*>() : QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key);
    QApplication::processEvents();
  };
  g->setFocus();
  g->set_current_cell(2, 1);
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  ASSERT_EQ(g->current_column(), 3);
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    const char* stored;
  } rounds[] = {
      {"F2, Right, Enter", {Qt::Key_F2, Qt::Key_Right, Qt::Key_Return}, "1986年4月13日"},
      {"Enter, Right, Escape, Escape",
       {Qt::Key_Return, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape},
       "1986年4月13日"},
      {"F2, Escape, Up, Escape, Escape",
       {Qt::Key_F2, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Escape, Qt::Key_Escape},
       "1986年4月13日"},
      {"Enter, Left, Left, Enter",
       {Qt::Key_Return, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return},
       "1986年4月11日"},
      // A digit typed opens the calendar too; Escape then leaves the date stored.
      {"1, Escape, Escape, Escape",
       {Qt::Key_1, Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape},
       "1986年4月11日"},
      {"F2, Enter", {Qt::Key_F2, Qt::Key_Return}, "1986年4月11日"},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.what);
    ASSERT_TRUE(g->hasFocus());
    ASSERT_EQ(g->current_row(), 2);
    ASSERT_EQ(g->current_column(), 3);
    // The first key, as on any other cell, starts editing: the calendar opens.
    press(round.keys.front());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(calendar_open());
    for (size_t k = 1; k < round.keys.size(); ++k) press(round.keys[k]);
    EXPECT_FALSE(calendar_open());
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(load_staff(files_, staff(1).id).texts[9], u(round.stored));
    EXPECT_EQ(g->text(2, 3), u(round.stored));
    EXPECT_EQ(w->人事表->text(1, 9), u(round.stored));
  }
  // The grid's keys move again: Down leaves the date cell.
  press(Qt::Key_Down);
  EXPECT_EQ(g->current_row(), 3);
  close();
}

// A number typed on the card as people type it, with blanks around or in
// full-width digits, is the number it reads as: beside 1001, or a number an older
// version stored so, it is refused as the same number; a free one is stored plain.
TEST_F(RosterWindowTest, ANumberTypedWithBlanksOrFullWidthDigitsIsTheNumberItReads) {
  {
    platform::db::Table t(files_.roster, files_.password);
    ASSERT_TRUE(t.go_bookmark(staff(3).id));
    ASSERT_TRUE(t.set_values({{kStaffNumberField, u("１００３ ")}}));
  }
  RosterWindow* w = open();
  choose(2);
  Grid* card = w->编辑表;
  const auto type_number = [card](const QString& number) {
    card->setFocus();
    card->set_current_cell(1, 1);
    QTest::keyClick(card, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(card->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    tessaro_test::type_keys(editor, number);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  for (const char* taken : {"1001 ", " 1001", "１００１", "1001\u3000", "1003"}) {
    SCOPED_TRACE(taken);
    platform::ui::DialogScript script;
    script.press(MessageAnswer::kOk);
    type_number(u(taken));
    EXPECT_EQ(script.shown_texts(), QStringList{kDuplicateNumberMessage});
    EXPECT_EQ(load_staff(files_, staff(2).id).texts[0], u("1002"));
    EXPECT_EQ(card->text(1, 1), u("1002"));
  }
  type_number(u(" ２００２ "));
  EXPECT_EQ(load_staff(files_, staff(2).id).texts[0], u("2002"));
  EXPECT_EQ(card->text(1, 1), u("2002"));
  EXPECT_EQ(w->导航表->text(2, 0), u("2002"));
  close();
}

// The option lists of page 基本设置 are siblings, and so are the choices of one
// list: read back, two of one name (blanks at the ends aside) would be one. 保存
// refuses such a tree, naming the name, and writes nothing; names are stored
// without the blanks at their ends, so that the card cell labelled so offers them.
TEST_F(RosterWindowTest, TheOptionTreeRefusesASiblingsNameAndStoresNamesTrimmed) {
  RosterWindow* w = open();
  platform::ui::Tree* tree = w->基本情况表;
  const auto list_named = [tree](const QString& name) {
    for (int top : tree->children(-1)) {
      if (tree->text(top) == name) return top;
    }
    return -1;
  };
  ASSERT_GE(list_named(u("民族")), 0);
  ASSERT_GE(list_named(u("婚况")), 0);
  const QStringList stored = rows(files_.options, {kOptionListField, kOptionChoiceField});
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void()> back;
    QString message;
  } cases[] = {
      {"婚况 renamed \"民族 \"", [&] { tree->set_text(list_named(u("婚况")), u("民族 ")); },
       [&] { tree->set_text(list_named(u("民族 ")), u("婚况")); }, kOptionListNameTaken.arg(u("民族"))},
      {"a second choice \" 请修改名称\" in 民族",
       [&] {
         tree->select(tree->children(list_named(u("民族"))).first());
         QTest::mouseClick(w->按钮5, Qt::LeftButton);
         tree->set_text(tree->selected(), u(" 请修改名称"));
       },
       [&] { QTest::mouseClick(w->按钮6, Qt::LeftButton); },
       kOptionChoiceTaken.arg(u("民族"), kDefaultOptionChoice)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    platform::ui::DialogScript script;
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮7, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts(), QStringList{c.message});
    EXPECT_EQ(rows(files_.options, {kOptionListField, kOptionChoiceField}), stored);
    c.back();
  }
  // A new list " 血型 " with the choice "A 　": stored trimmed, offered by its label.
  tree->setCurrentItem(nullptr);
  tree->clearSelection();
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  tree->set_text(tree->selected(), u(" 血型 "));
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  tree->set_text(tree->selected(), u("A \u3000"));
  QTest::mouseClick(w->按钮7, Qt::LeftButton);
  bool found = false;
  EXPECT_EQ(option_choices(files_, u("血型"), &found), QStringList{u("A")});
  EXPECT_EQ(rows(files_.options, {kOptionListField, kOptionChoiceField}).size(), stored.size() + 1);
  close();
}
