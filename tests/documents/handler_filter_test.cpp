#include "documents/printing/handler_filter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "documents/printing/handler_filter_window.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class HandlerFilterTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    password_ = platform::settings::table_password();
    roster_ = path("rsk/hmc.edb");
    list_ = path("rsk/jsyg.edb");
  }
  bool save(const QStringList& names, QString* error = nullptr) {
    QString reason;
    const bool saved = save_handler_names(list_, roster_, password_, names, &reason);
    if (error) *error = reason;
    return saved;
  }
  QStringList handlers() { return read_staff_names(list_, password_); }
  HandlerFilterJob job() { return {kHandlerFilterMode, roster_, list_, password_, 1}; }

  QString password_, roster_, list_;
};

TEST_F(HandlerFilterTest, TheListIsRewrittenInOrderUnderTheNameTheDocumentWindowReads) {
  const QStringList roster = read_staff_names(roster_, password_);
  ASSERT_GE(roster.size(), 3);
  ASSERT_FALSE(handlers().isEmpty()) << "the sample shop ships handlers";
  const QStringList chosen = {roster[2], roster[0], roster[2]};
  ASSERT_TRUE(save(chosen));
  EXPECT_EQ(handlers(), chosen) << "order kept, duplicates not refused";
  // An empty right list empties the table: the document window offers the roster again.
  ASSERT_TRUE(save({}));
  platform::db::Table list(list_, password_);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(HandlerFilterTest, AMissingListIsMadeAndAFailedSaveLeavesTheListAsItWas) {
  ASSERT_TRUE(QFile::remove(list_));
  EXPECT_TRUE(handlers().isEmpty());
  ASSERT_TRUE(save({u("张晓燕")}));
  EXPECT_EQ(handlers(), QStringList{u("张晓燕")});
  platform::db::Table made(list_, password_);
  EXPECT_EQ(made.fields(), platform::db::table_fields(roster_, password_)) << "made in the roster's layout";
  made.close();
  // The second name does not fit 姓名: nothing of the save stays, the old list included.
  QString error;
  EXPECT_FALSE(save({u("李四"), QString(30, u'名')}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(handlers(), QStringList{u("张晓燕")});
}

TEST(MoveListItemTest, MovesToTheEndOfTheOtherListAndSelectsTheNextAtTheSamePlace) {
  const struct {
    int index;
    int selected;
    const char* from;
    const char* to;
  } cases[] = {{0, 0, "B/C", "X/A"}, {1, 1, "A/C", "X/B"}, {2, -1, "A/B", "X/C"}, {-1, -2, "A/B/C", "X"},
               {3, -2, "A/B/C", "X"}};
  for (const auto& c : cases) {
    QStringList from = u("A/B/C").split(u'/');
    QStringList to = {u("X")};
    EXPECT_EQ(move_list_item(from, to, c.index), c.selected) << c.index;
    EXPECT_EQ(from.join(u'/'), u(c.from)) << c.index;
    EXPECT_EQ(to.join(u'/'), u(c.to)) << c.index;
  }
}

TEST_F(HandlerFilterTest, TheWindowMovesNamesAndSavesTheRightList) {
  HandlerFilterWindow w(job());
  w.show();
  EXPECT_EQ(w.windowTitle(), u("经手人过滤"));
  EXPECT_FALSE(w.编辑框1->isVisible());
  EXPECT_FALSE(w.按钮4->isVisible());
  const int roster = w.列表框1->count();
  ASSERT_GT(roster, 1);
  // Nothing selected: a message and no change.
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.列表框1->setCurrentRow(-1);
    w.按钮1->click();
    EXPECT_EQ(script.shown_texts(), QStringList{u("请选择对象")});
  }
  EXPECT_EQ(w.列表框1->count(), roster);
  // Empty the right list and save: jsyg.edb holds no records.
  while (w.列表框2->count() > 0) {
    w.列表框2->setCurrentRow(0);
    w.按钮2->click();
  }
  {
    DialogScript script;
    w.按钮3->click();
    EXPECT_TRUE(script.shown().empty()) << "a save says nothing";
  }
  EXPECT_TRUE(handlers().isEmpty());
  w.列表框1->setCurrentRow(1);
  const QString name = w.列表框1->item(1)->text();
  w.按钮1->click();
  EXPECT_EQ(w.列表框2->item(w.列表框2->count() - 1)->text(), name);
  EXPECT_EQ(w.列表框1->currentRow(), 1);
  {
    DialogScript script;
    w.按钮3->click();
  }
  EXPECT_EQ(handlers(), QStringList{name});
  w.force_close();
}

}  // namespace

// Two filter windows (two set-up windows each opened one): the later save would
// put back the list its window loaded, over what the other saved. It is refused,
// saying why, and the other's list stays; the window that saved saves again.
// Another filter window saving the list as it was (保存 without a change) is no
// change of what this one read: its own save goes through.
TEST_F(HandlerFilterTest, AListSavedUnchangedElsewhereDoesNotRefuseASave) {
  HandlerFilterWindow first(job());
  first.show();
  HandlerFilterWindow second(job());
  second.show();
  ASSERT_GT(first.列表框2->count(), 0);
  {
    DialogScript script;
    second.按钮3->click();
    EXPECT_TRUE(script.shown().empty());
  }
  const QStringList before = handlers();
  first.列表框2->setCurrentRow(0);
  first.按钮2->click();
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    first.按钮3->click();
    EXPECT_TRUE(script.shown_texts().isEmpty()) << script.shown_texts().join(u',').toStdString();
  }
  EXPECT_EQ(handlers(), before.mid(1));
  first.force_close();
  second.force_close();
}

TEST_F(HandlerFilterTest, AListSavedInAnotherFilterWindowIsNeverOverwritten) {
  HandlerFilterWindow first(job());
  first.show();
  HandlerFilterWindow second(job());
  second.show();
  ASSERT_GT(second.列表框1->count(), 0);
  second.列表框1->setCurrentRow(0);
  second.按钮1->click();
  {
    DialogScript script;
    second.按钮3->click();
    EXPECT_TRUE(script.shown().empty());
  }
  const QStringList saved = handlers();
  first.列表框2->setCurrentRow(0);
  first.按钮2->click();
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    first.按钮3->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, kHandlersChangedMessage);
  }
  EXPECT_EQ(handlers(), saved);
  // The window that saved holds what it wrote and saves again.
  second.列表框2->setCurrentRow(0);
  second.按钮2->click();
  {
    DialogScript script;
    second.按钮3->click();
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_EQ(handlers().size(), saved.size() - 1);
  first.force_close();
  second.force_close();
}

namespace {

// A person the window took from the roster is stored as the roster holds him when
// 保存 is pressed: renamed in 人事档案 while the window stood open, under his name
// of now (the list names no one otherwise); deleted, the save is refused naming
// him and the list stays as it was.
TEST_F(HandlerFilterTest, APersonRenamedOrDeletedSinceTheRosterWasReadIsNeverStoredUnderTheOldName) {
  struct Case {
    const char* what;
    bool deleted;
    bool number_given = false;  // the deleted person's 档案编号 given to another since
  };
  for (const Case c : {Case{"renamed", false}, Case{"deleted", true}, Case{"deleted, number given", true, true}}) {
    SCOPED_TRACE(c.what);
    HandlerFilterWindow w(job());
    w.show();
    const QStringList before = handlers();
    int row = -1;
    for (int i = 0; i < w.列表框1->count() && row < 0; ++i)
      if (!before.contains(w.列表框1->item(i)->text())) row = i;
    ASSERT_GE(row, 0) << "a roster person who is no handler yet";
    const QString name = w.列表框1->item(row)->text();
    const QString renamed = name + u("新");
    {
      platform::db::Table roster(roster_, password_);
      ASSERT_TRUE(roster.find(platform::db::eq(u("姓名"), name)));
      const QString number = roster.text(u("档案编号"));
      ASSERT_FALSE(number.isEmpty());
      ASSERT_TRUE(c.deleted ? roster.remove() : roster.set(u("姓名"), renamed));
      if (c.number_given) {
        roster.first();
        ASSERT_FALSE(roster.eof());
        ASSERT_NE(roster.text(u("姓名")), name);
        ASSERT_TRUE(roster.set(u("档案编号"), number));
      }
      ASSERT_TRUE(roster.close());
    }
    QTest::mouseClick(w.列表框1->viewport(), Qt::LeftButton, {},
                      w.列表框1->visualItemRect(w.列表框1->item(row)).center());
    w.按钮1->click();
    ASSERT_EQ(w.列表框2->item(w.列表框2->count() - 1)->text(), name);
    DialogScript script;
    if (c.deleted) script.press(MessageAnswer::kOk);
    w.按钮3->click();
    if (c.deleted) {
      EXPECT_EQ(script.shown_texts(), QStringList{kHandlerGoneMessage.arg(name)});
      EXPECT_EQ(handlers(), before);
    } else {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_EQ(handlers(), before + QStringList{renamed});
      EXPECT_EQ(w.列表框2->item(w.列表框2->count() - 1)->text(), renamed);
    }
    EXPECT_FALSE(handlers().contains(name));
    w.force_close();
  }
}

}  // namespace

namespace {

// The roster's last person deleted and another added under his 档案编号 (the
// record database gives the newcomer a row id of his own, never the deleted
// one's): another person, never stored for the one the window showed, who is
// said gone.
TEST_F(HandlerFilterTest, APersonAddedWhereTheLastOneWasDeletedIsNeverStoredForHim) {
  HandlerFilterWindow w(job());
  w.show();
  const QStringList before = handlers();
  const int row = w.列表框1->count() - 1;
  ASSERT_GE(row, 0);
  const QString name = w.列表框1->item(row)->text();
  const QString other = u("新来的人");
  {
    platform::db::Table roster(roster_, password_);
    ASSERT_TRUE(roster.last());
    ASSERT_EQ(roster.text(u("姓名")), name);
    const QString number = roster.text(u("档案编号"));
    const qint64 id = roster.bookmark();
    ASSERT_TRUE(roster.remove());
    ASSERT_TRUE(roster.append_blank());
    ASSERT_TRUE(roster.set(u("姓名"), other));
    ASSERT_TRUE(roster.set(u("档案编号"), number));
    EXPECT_NE(roster.bookmark(), id) << "a row id is given once";
    ASSERT_TRUE(roster.close());
  }
  QTest::mouseClick(w.列表框1->viewport(), Qt::LeftButton, {},
                    w.列表框1->visualItemRect(w.列表框1->item(row)).center());
  w.按钮1->click();
  DialogScript script;
  script.press(MessageAnswer::kOk);
  w.按钮3->click();
  EXPECT_EQ(script.shown_texts(), QStringList{kHandlerGoneMessage.arg(name)});
  EXPECT_EQ(handlers(), before);
  EXPECT_FALSE(handlers().contains(other));
  w.force_close();
}

// A person's other details changed in 人事档案 while the window stood open (a new
// phone number, renamed as well or not) leave him the person the window showed: he
// is stored under his name of now, the save never refused as if he were gone. Only
// the roster's last person, whose row id the next one appended may take, is told
// by his details.
TEST_F(HandlerFilterTest, APersonWhoseDetailsChangedSinceTheRosterWasReadIsStillStored) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed" : "phone only");
    HandlerFilterWindow w(job());
    w.show();
    const QStringList before = handlers();
    int row = -1;
    for (int i = 0; i + 1 < w.列表框1->count() && row < 0; ++i)
      if (!before.contains(w.列表框1->item(i)->text())) row = i;
    ASSERT_GE(row, 0) << "a roster person who is no handler yet and not the last";
    const QString name = w.列表框1->item(row)->text();
    const QString now = renamed ? name + u("新") : name;
    {
      platform::db::Table roster(roster_, password_);
      ASSERT_TRUE(roster.find(platform::db::eq(u("姓名"), name)));
      ASSERT_TRUE(roster.set(u("手机号码"), roster.text(u("手机号码")) + u("9")));
      if (renamed) {
        ASSERT_TRUE(roster.set(u("姓名"), now));
      }
      ASSERT_TRUE(roster.close());
    }
    QTest::mouseClick(w.列表框1->viewport(), Qt::LeftButton, {},
                      w.列表框1->visualItemRect(w.列表框1->item(row)).center());
    w.按钮1->click();
    DialogScript script;
    w.按钮3->click();
    EXPECT_TRUE(script.shown().empty()) << script.shown_texts().join(u'/').toStdString();
    EXPECT_EQ(handlers(), before + QStringList{now});
    w.force_close();
  }
}

// Closing the window with moves not saved asks: 取消 keeps it open with the moves,
// 不保存 lets them go, 保存 stores them. A window without moves closes unasked.
TEST_F(HandlerFilterTest, ClosingWithMovesNotSavedAsks) {
  ASSERT_FALSE(handlers().isEmpty());
  {
    HandlerFilterWindow w(job());
    w.show();
    DialogScript script;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(script.shown().empty());
  }
  const QString question = platform::ui::pending_typing_question(kHandlerFilterMode);
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    HandlerFilterWindow w(job());
    w.show();
    const QStringList shown = handlers();
    w.列表框2->setCurrentRow(0);
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    DialogScript script;
    script.press(answer);
    const bool closed = w.close();
    EXPECT_EQ(script.shown_texts(), QStringList{question});
    EXPECT_EQ(closed, answer != MessageAnswer::kCancel);
    EXPECT_EQ(handlers(), answer == MessageAnswer::kSave ? shown.mid(1) : shown);
    if (!closed) {
      EXPECT_EQ(w.列表框2->count(), shown.size() - 1) << "the moves stay";
    }
    w.force_close();
  }
}

}  // namespace
