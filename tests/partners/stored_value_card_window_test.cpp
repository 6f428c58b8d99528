#include "partners/stored_value_card_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "partners/account_postings.h"
#include "partners/card_passwords.h"
#include "partners/card_top_up_window.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform_ui/grid_look.h"
#include "platform_ui/print_test_support.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace partners;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageAnswer;

// The card window over the shipped data, opened by an operator with the given rights.
class CardWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
  }
  void TearDown() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
    platform::text::set_clock_for_tests(QDateTime());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }
  CardTables tables() const {
    return {path("khk/khsz.edb"), path("spk"), path("hsk/pz.edb"), platform::settings::table_password()};
  }
  StoredValueCardWindow* open_window(const QStringList& granted = {u("级别设置")}) {
    CardWindowInputs inputs{tables(), path("khk/fqsz.edb"), path("khk/khjb.edb"), {u("yyy"), u("杭州澜禾服饰")},
                            {granted, QList<int>(granted.size(), 1)}};
    window_ = new StoredValueCardWindow(inputs);
    window_->open_non_modal(nullptr);
    return window_;
  }
  QStringList column(int c) {
    QStringList texts;
    for (int row = 1; row < window_->储值卡表->row_count(); ++row) texts << window_->储值卡表->text(row, c);
    return texts;
  }
  double stored_balance(int number) {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    return t.find(eq(u("单位编号"), number)) ? t.number(u("储值金额")) : -1;
  }
  int journal_records() {
    Table t(card_journal_path(path("spk"), 2026), platform::settings::table_password());
    return t.count();
  }

  // Closes the top-up window with the amount typed and not booked let go (不保存).
  void close_letting_the_amount_go(CardTopUpWindow& top_up) {
    script_.press_on(platform::ui::pending_typing_question(u("储值卡充值")), MessageAnswer::kDiscard);
    top_up.close();
    EXPECT_FALSE(top_up.isVisible());
  }
  // The message shown before the last one (the last: the question closing asked).
  const platform::ui::DialogRecord& before_last() const { return script_.shown()[script_.shown().size() - 2]; }

  platform::ui::DialogScript script_;
  QPointer<StoredValueCardWindow> window_;
};

TEST_F(CardWindowTest, OpensACardForAHolderChosenFromTheList) {
  StoredValueCardWindow* w = open_window();
  EXPECT_EQ(column(0), (QStringList{u("800002"), u("800004"), u("800007")}));
  EXPECT_FALSE(w->储值编号框->isEnabled());
  EXPECT_FALSE(w->组合框1->isEnabled());

  w->按钮1->click();
  EXPECT_TRUE(w->储值编号框->isEnabled());
  w->组合框1->setCurrentIndex(2);
  emit w->组合框1->activated(2);
  EXPECT_EQ(w->储值编号框->text(), u("800003"));
  EXPECT_EQ(w->储值卡人框->text(), u("陈志远"));
  w->储值卡号框->setText(u("A1"));
  w->密码框->setText(u("1234"));
  w->储值当前余额框->setText(u("100"));
  script_.press_on(u("是否打印收据"), MessageAnswer::kCancel);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("是否打印收据")});
  EXPECT_EQ(script_.shown().back().title, w->windowTitle());
  EXPECT_EQ(column(0), (QStringList{u("800002"), u("800004"), u("800007"), u("800003")}));
  EXPECT_EQ(column(4).last(), u("100"));
  EXPECT_EQ(stored_balance(800003), 100);

  // The same customer again: refused by what the customer table holds.
  script_.press(MessageAnswer::kOk);
  w->储值卡号框->setText(u("A2"));
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), u("用户信息存在，请使用充值按钮"));
  EXPECT_EQ(column(0).size(), 4);
  EXPECT_EQ(journal_records(), 1);
}

// The holder list is read when the window opens: a customer another window renamed
// since is still listed under the name he had. Chosen so, he opens his card under
// his name of now, as a top-up takes him; choosing him again could not help.
TEST_F(CardWindowTest, AHolderRenamedSinceTheListWasReadOpensHisCardUnderHisNameOfNow) {
  StoredValueCardWindow* w = open_window();
  // Renamed in the customer list, which tells the program so after its change.
  {
    Table customers(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(customers.find(eq(u("单位编号"), 800003)));
    ASSERT_TRUE(customers.set(u("单位名称"), u("陈志")));
  }
  note_partner_rename(PartnerKind::kCustomer, u("800003"), u("陈志远"), u("陈志"));

  w->按钮1->click();
  ASSERT_EQ(w->组合框1->itemText(2), u("陈志远"));
  w->组合框1->setCurrentIndex(2);
  emit w->组合框1->activated(2);
  w->储值卡号框->setText(u("A1"));
  w->密码框->setText(u("1234"));
  w->储值当前余额框->setText(u("100"));
  script_.press_on(u("是否打印收据"), MessageAnswer::kCancel);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("是否打印收据")});
  EXPECT_EQ(stored_balance(800003), 100);
  EXPECT_EQ(column(2).last(), u("陈志"));
  EXPECT_EQ(w->储值卡人框->text(), u("陈志"));
  forget_partner_renames(PartnerKind::kCustomer, u("800003"));
}

TEST_F(CardWindowTest, AfterAQueryTheHolderChoiceGivesThatHoldersOwnNumber) {
  StoredValueCardWindow* w = open_window();
  w->组合框2->setCurrentIndex(1);  // 区域
  emit w->组合框2->activated(1);
  ASSERT_GT(w->列表框2->count(), 1);
  const QList<QListWidgetItem*> west = w->列表框2->findItems(u("城西片区"), Qt::MatchExactly);
  ASSERT_EQ(west.size(), 1);
  w->列表框2->setCurrentItem(west[0]);
  EXPECT_EQ(column(0), QStringList{});  // no card holder in that area
  ASSERT_EQ(w->组合框1->count(), 3);
  w->按钮1->click();
  emit w->组合框1->activated(2);
  EXPECT_EQ(w->储值卡人框->text(), u("李秀英"));
  EXPECT_EQ(w->储值编号框->text(), u("800008"));

  w->组合框2->setCurrentIndex(0);  // 级别
  emit w->组合框2->activated(0);
  const QList<QListWidgetItem*> silver = w->列表框2->findItems(u("银卡会员"), Qt::MatchExactly);
  ASSERT_EQ(silver.size(), 1);
  // The card being opened is left for the query: asked, and let go.
  script_.press_on(w->windowTitle() + u("有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
  w->列表框2->setCurrentItem(silver[0]);
  EXPECT_EQ(column(0), (QStringList{u("800004"), u("800007")}));
}

// Keys move both lists of the window: the query list filters the cards at once,
// and the card the grid's keys moved to is the one whose password changes.
TEST_F(CardWindowTest, TheKeysChooseTheCardsListedAndTheCardChanged) {
  StoredValueCardWindow* w = open_window();
  w->组合框2->setCurrentIndex(0);  // 级别
  emit w->组合框2->activated(0);
  ASSERT_GT(w->列表框2->count(), 1);
  w->列表框2->setFocus();
  QTest::keyClick(w->列表框2, Qt::Key_Home);
  for (int i = 0; i < w->列表框2->count() && w->列表框2->currentItem()->text() != u("银卡会员"); ++i)
    QTest::keyClick(w->列表框2, Qt::Key_Down);
  ASSERT_EQ(w->列表框2->currentItem()->text(), u("银卡会员"));
  EXPECT_EQ(column(0), (QStringList{u("800004"), u("800007")}));

  w->储值卡表->set_current_cell(1, 0);
  w->储值卡表->setFocus();
  QTest::keyClick(w->储值卡表, Qt::Key_Down);
  EXPECT_EQ(w->储值编号框->text(), u("800007"));
  w->按钮4->click();
  w->密码框->setText(u("9999"));
  w->按钮4->click();
  const auto takes_9999 = [this](int number) {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    return t.find(eq(u("单位编号"), number)) && verify_card_password(t.text(u("储值卡密码")), u("9999"));
  };
  EXPECT_TRUE(takes_9999(800007));
  EXPECT_FALSE(takes_9999(800004));
}

// A new password is typed for the card 修改密码 was pressed on: a move of the grid
// (here by key) asks first. 取消 stays on the card with the typing; 不保存 shows the
// next card and ends the typing, so no card takes a password typed for another;
// 保存 stores it for the card it was typed for. The save names the card it loaded.
TEST_F(CardWindowTest, AMoveWhileANewPasswordIsTypedAsksAndNoOtherCardTakesIt) {
  const auto stored_hash = [this](int number) {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    return t.find(eq(u("单位编号"), number)) ? t.text(u("储值卡密码")) : QString();
  };
  const QString first_before = stored_hash(800002);
  const QString second_before = stored_hash(800004);
  StoredValueCardWindow* w = open_window();
  const QString question = w->windowTitle() + u("有未保存的修改，是否保存？");
  w->储值卡表->set_current_cell(1, 0);
  w->储值卡表->setFocus();
  w->按钮4->click();
  QTest::keyClicks(w->密码框, "1111");
  script_.press_on(question, MessageAnswer::kCancel);
  QTest::keyClick(w->储值卡表, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(w->储值卡表->current_row(), 1);
  EXPECT_EQ(w->储值编号框->text(), u("800002"));
  EXPECT_EQ(w->密码框->text(), u("1111"));
  EXPECT_EQ(w->按钮4->text(), u("保存密码"));
  script_.press_on(question, MessageAnswer::kDiscard);
  QTest::keyClick(w->储值卡表, Qt::Key_Down);
  EXPECT_EQ(w->储值编号框->text(), u("800004"));
  EXPECT_EQ(w->按钮4->text(), u("修改密码"));
  EXPECT_FALSE(w->密码框->isEnabled());
  EXPECT_EQ(stored_hash(800002), first_before);
  EXPECT_EQ(stored_hash(800004), second_before);
  // Back on 800002, a password typed and saved on leaving goes to 800002 alone.
  QTest::keyClick(w->储值卡表, Qt::Key_Up);
  w->按钮4->click();
  QTest::keyClicks(w->密码框, "5555");
  script_.press_on(question, MessageAnswer::kSave);
  QTest::keyClick(w->储值卡表, Qt::Key_Down);
  EXPECT_EQ(w->储值编号框->text(), u("800004"));
  EXPECT_TRUE(verify_card_password(stored_hash(800002), u("5555")));
  EXPECT_EQ(stored_hash(800004), second_before);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  w->按钮4->click();  // typing begins for 800004, nothing saved
  EXPECT_EQ(w->按钮4->text(), u("保存密码"));
  EXPECT_EQ(stored_hash(800004), second_before);
  w->密码框->setText(u("2222"));
  w->按钮4->click();
  EXPECT_TRUE(verify_card_password(stored_hash(800002), u("5555")));
  EXPECT_TRUE(verify_card_password(stored_hash(800004), u("2222")));

  // A card no longer the customer's is refused, nothing written.
  const QString now = stored_hash(800004);
  const SaveResult refused = change_card_password(path("khk/khsz.edb"), platform::settings::table_password(),
                                                  u("800004"), u("VIP9999"), u("3333"));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, kCardChangedMessage);
  EXPECT_EQ(stored_hash(800004), now);
}

// Another card window saved 王丽华's password after this one read the list: a new
// one typed here is refused, the other's kept, unless it is the one saved there
// (the one this window read, typed again, is refused too: the card would not take
// it); a card opened in this window takes a new password at once.
TEST_F(CardWindowTest, APasswordSavedElsewhereSinceTheListWasReadIsNotTypedOver) {
  const auto stored_takes = [this](int number, const QString& typed) {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    return t.find(eq(u("单位编号"), number)) && verify_card_password(t.text(u("储值卡密码")), typed);
  };
  struct Case {
    const char* typed;
    bool saved;
  };
  const auto set_elsewhere = [this](const QString& typed) {
    return change_card_password(path("khk/khsz.edb"), platform::settings::table_password(), u("800002"),
                                u("VIP0001"), typed)
        .ok;
  };
  for (const Case& c : {Case{"1111", false}, Case{"7777", false}, Case{"5555", true}}) {
    SCOPED_TRACE(c.typed);
    platform::ui::DialogScript script;
    // The password the window reads.
    ASSERT_TRUE(set_elsewhere(u("7777")));
    StoredValueCardWindow* w = open_window();
    w->储值卡表->set_current_cell(1, 0);
    ASSERT_EQ(w->储值编号框->text(), u("800002"));
    ASSERT_TRUE(set_elsewhere(u("5555")));
    w->按钮4->click();
    w->密码框->setText(QString::fromUtf8(c.typed));
    if (!c.saved) script.press_on(kCardChangedMessage, MessageAnswer::kOk);
    w->按钮4->click();
    EXPECT_EQ(script.shown_texts(), c.saved ? QStringList{} : QStringList{kCardChangedMessage});
    EXPECT_TRUE(stored_takes(800002, u("5555")));
    // Refused, the password typed stays to be seen.
    EXPECT_EQ(w->按钮4->text(), c.saved ? kChangePasswordCaption : kSavePasswordCaption);
    // Saved once, the window relies on what it saved.
    if (c.saved) {
      w->按钮4->click();
      w->密码框->setText(u("6666"));
      w->按钮4->click();
      EXPECT_TRUE(stored_takes(800002, u("6666")));
    }
    w->force_close();
    QApplication::processEvents();
  }

  StoredValueCardWindow* w = open_window();
  w->按钮1->click();
  w->组合框1->setCurrentIndex(2);
  emit w->组合框1->activated(2);
  w->储值卡号框->setText(u("A1"));
  w->密码框->setText(u("1234"));
  script_.press_on(u("是否打印收据"), MessageAnswer::kCancel);
  w->按钮3->click();
  w->储值卡表->set_current_cell(w->储值卡表->row_count() - 1, 0);
  ASSERT_EQ(w->储值编号框->text(), u("800003"));
  w->按钮4->click();
  w->密码框->setText(u("4321"));
  w->按钮4->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("是否打印收据")});
  EXPECT_TRUE(stored_takes(800003, u("4321")));
}

TEST_F(CardWindowTest, PasswordsChangeOnlyWithTheLevelRight) {
  StoredValueCardWindow* w = open_window({u("储值卡充值")});
  w->储值卡表->set_current_cell(1, 0);
  script_.press(MessageAnswer::kOk);
  w->按钮4->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("你没有操作权限")});
  EXPECT_EQ(w->按钮4->text(), u("修改密码"));
  EXPECT_FALSE(w->密码框->isEnabled());
  w->force_close();
  QApplication::processEvents();

  w = open_window();
  w->储值卡表->set_current_cell(2, 0);
  EXPECT_EQ(w->储值编号框->text(), u("800004"));
  w->按钮4->click();
  EXPECT_EQ(w->按钮4->text(), u("保存密码"));
  EXPECT_TRUE(w->密码框->isEnabled());
  EXPECT_EQ(w->密码框->text(), QString());  // the new one is typed afresh
  w->密码框->setText(u("9999"));
  w->按钮4->click();
  EXPECT_EQ(w->按钮4->text(), u("修改密码"));
  EXPECT_FALSE(w->密码框->isEnabled());
  // Shown masked, stored as a hash that takes the new password only.
  EXPECT_EQ(column(3), (QStringList{u("******"), u("******"), u("******")}));
  EXPECT_EQ(w->密码框->echoMode(), QLineEdit::Password);
  Table t(path("khk/khsz.edb"), platform::settings::table_password());
  ASSERT_TRUE(t.find(eq(u("单位编号"), 800004)));
  EXPECT_TRUE(verify_card_password(t.text(u("储值卡密码")), u("9999")));
  EXPECT_FALSE(verify_card_password(t.text(u("储值卡密码")), u("6620")));
  EXPECT_NE(t.text(u("储值卡密码")), u("9999"));
}

TEST_F(CardWindowTest, TopUpNeedsAChosenRowAndBooksOneAmountOnce) {
  StoredValueCardWindow* w = open_window();
  script_.press(MessageAnswer::kOk);
  w->按钮2->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请选择充值对象")});

  // The list says 500 for 800002; a checkout has spent 100 of it since.
  {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(t.find(eq(u("单位编号"), 800002)));
    ASSERT_TRUE(t.set(u("储值金额"), 400));
  }
  w->储值卡表->set_current_cell(1, 0);
  QString after_first, after_typing;
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    EXPECT_EQ(top_up.windowTitle(), u("储值卡充值"));
    EXPECT_EQ(top_up.充值编号->text(), u("800002"));
    EXPECT_EQ(top_up.充值卡号->text(), u("VIP0001"));
    EXPECT_EQ(top_up.充值卡人->text(), u("王丽华"));
    // The balance stored now, not the one the list read before the checkout: the
    // balance after the top-up the clerk reads out is the one booked.
    EXPECT_EQ(top_up.充值当前余额->text(), u("400"));
    EXPECT_FALSE(top_up.充值当前余额->isEnabled());
    QTest::keyClicks(top_up.编辑框5, u("50"));
    top_up.show_balance_after();
    EXPECT_EQ(top_up.充值后金额->text(), u("450"));
    top_up.按钮1->click();
    after_first = top_up.充值后金额->text();
    top_up.按钮1->click();  // the same amount again: nothing happens
    EXPECT_FALSE(top_up.按钮1->isEnabled());
    QTest::keyClicks(top_up.编辑框5, u("0"));  // a new amount: 500
    EXPECT_TRUE(top_up.按钮1->isEnabled());
    top_up.show_balance_after();
    after_typing = top_up.充值后金额->text();
    close_letting_the_amount_go(top_up);
  });
  script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
  w->按钮2->click();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  // The question bears the top-up window's caption.
  ASSERT_EQ(before_last().text, u("是否打印收据"));
  EXPECT_EQ(before_last().title, u("储值卡充值"));
  EXPECT_EQ(after_first, u("450"));
  EXPECT_EQ(after_typing, u("950"));
  EXPECT_EQ(stored_balance(800002), 450);
  EXPECT_EQ(journal_records(), 1);
  EXPECT_EQ(column(4).first(), u("450"));  // the list is read again when the window closes
  // and so are the card's boxes.
  EXPECT_EQ(w->储值编号框->text(), u("800002"));
  EXPECT_EQ(w->储值当前余额框->text(), u("450"));
}

// An amount typed and not booked is typing like any other: closing asks. 取消 keeps
// the window with the amount, 不保存 closes booking nothing, 保存 books it as 确定
// does; an amount already booked, or none typed, closes without a word.
TEST_F(CardWindowTest, ClosingWithAnAmountTypedAndNotBookedAsks) {
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  const QString question = platform::ui::pending_typing_question(u("储值卡充值"));
  double balance = stored_balance(800002);
  int journal = journal_records();
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    bool stayed = false;
    QString kept;
    script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
      QTest::keyClicks(top_up.编辑框5, u("30"));
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave)
        script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
      top_up.close();
      stayed = top_up.isVisible();
      kept = top_up.编辑框5->text();
      if (stayed) {
        script_.press_on(question, MessageAnswer::kDiscard);
        top_up.close();
      }
    });
    w->按钮2->click();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(stayed, answer == MessageAnswer::kCancel);
    if (stayed) {
      EXPECT_EQ(kept, u("30"));
    }
    if (answer == MessageAnswer::kSave) {
      balance += 30;
      ++journal;
    }
    EXPECT_EQ(stored_balance(800002), balance);
    EXPECT_EQ(journal_records(), journal);
  }
  // Booked, then closed; nothing typed, closed: no question.
  const size_t shown = script_.shown().size();
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QTest::keyClicks(top_up.编辑框5, u("5"));
    script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
    top_up.按钮1->click();
    top_up.close();
    EXPECT_FALSE(top_up.isVisible());
  });
  w->按钮2->click();
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    top_up.close();
    EXPECT_FALSE(top_up.isVisible());
  });
  w->按钮2->click();
  // The two windows, and the booking's own messages: no question.
  EXPECT_EQ(script_.shown_texts().mid(static_cast<qsizetype>(shown)),
            (QStringList{u("储值卡充值"), u("充值成功"), u("是否打印收据"), u("储值卡充值")}))
      << script_.shown_texts().mid(static_cast<qsizetype>(shown)).join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(stored_balance(800002), balance + 5);
}

// Keys of a fraction of a fen or an exponent into the top-up amount do not stand
// ("0.001" booked 500.001); a text set past the keys is refused at 存入 naming the
// box, with the warning icon, and nothing is booked.
TEST_F(CardWindowTest, ATopUpAmountIsMoneyToTheFen) {
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  QString tip, shown_after;
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QTest::keyClicks(top_up.编辑框5, u("0.001"));
    EXPECT_EQ(top_up.编辑框5->text(), u("0.00"));
    tip = QToolTip::text();
    top_up.编辑框5->clear();
    QTest::keyClicks(top_up.编辑框5, u("1e15"));
    EXPECT_EQ(top_up.编辑框5->text(), u("115"));
    top_up.编辑框5->setText(u("10.005"));
    emit top_up.编辑框5->textEdited(top_up.编辑框5->text());
    top_up.show_balance_after();
    shown_after = top_up.充值后金额->text();
    top_up.按钮1->click();
    close_letting_the_amount_go(top_up);
  });
  script_.press_on(u("充值金额最多只能有两位小数"), MessageAnswer::kOk);
  w->按钮2->click();
  EXPECT_EQ(tip, u("充值金额最多只能有两位小数"));
  EXPECT_EQ(shown_after, QString());
  ASSERT_EQ(before_last().text, u("充值金额最多只能有两位小数"));
  EXPECT_EQ(before_last().icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(stored_balance(800002), 500);
  EXPECT_EQ(journal_records(), 0);
}

// While the top-up window is open the holder of the card it shows is deleted and
// the number given to a new customer without a card: 确定 books nothing on them.
TEST_F(CardWindowTest, TopUpRefusesWhenTheShownCardsHolderIsGone) {
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    ASSERT_EQ(top_up.充值卡号->text(), u("VIP0001"));
    {
      Table t(path("khk/khsz.edb"), platform::settings::table_password());
      ASSERT_TRUE(t.remove(eq(u("单位编号"), 800002)));
      ASSERT_TRUE(t.append_blank());
      ASSERT_TRUE(t.set_values({{u("单位编号"), 800002}, {u("单位名称"), u("新客户")}}));
    }
    QTest::keyClicks(top_up.编辑框5, u("50"));
    top_up.按钮1->click();
    EXPECT_TRUE(top_up.按钮1->isEnabled());
    close_letting_the_amount_go(top_up);
  });
  script_.press_on(u("储值卡已在别处修改，请关闭本窗口后重新打开"), MessageAnswer::kOk);
  w->按钮2->click();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  ASSERT_FALSE(script_.shown_texts().isEmpty());
  EXPECT_EQ(before_last().text, u("储值卡已在别处修改，请关闭本窗口后重新打开"));
  EXPECT_FALSE(script_.shown_texts().contains(u("充值成功")));
  EXPECT_EQ(stored_balance(800002), 0);
  EXPECT_FALSE(platform::db::table_file_exists(card_journal_path(path("spk"), 2026)) && journal_records() > 0);
}

// The top-up window, opened from the list by its button, gives the focus back to the
// list when it closes: the arrow keys move in the cards again at once.
TEST_F(CardWindowTest, TheTopUpGivesTheFocusBackToTheCardList) {
  StoredValueCardWindow* w = open_window();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->储值卡表->set_current_cell(1, 0);
  w->储值卡表->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w->储值卡表->hasFocus());
  script_.drive_modal_as<CardTopUpWindow>([](CardTopUpWindow& top_up) {
    QApplication::setActiveWindow(&top_up);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&top_up));
    top_up.编辑框5->setFocus();
    QApplication::processEvents();
    top_up.close();
  });
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_TRUE(w->储值卡表->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(w->储值卡表->current_row(), 2);
}

// The list prints larger than the screen shows it; the window's own list keeps its
// font and rows, also while the print runs and its notice stands over the window.
TEST_F(CardWindowTest, PrintsTheCardListUnderItsTitle) {
  if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  platform::print::set_fallback_pdf_folder(path("lsk"));
  StoredValueCardWindow* w = open_window();
  const print_test::GridLook before = print_test::grid_look(*w->储值卡表);
  const QList<print_test::GridLook> seen = print_test::look_while_printing(*w->储值卡表, [w] { w->按钮5->click(); });
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0] == before) << "the list changed while printing";
  EXPECT_TRUE(print_test::grid_look(*w->储值卡表) == before) << "the list changed after printing";
  const QString pdf = platform::print::last_output_pdf();
  platform::print::set_fallback_pdf_folder(QString());
  ASSERT_FALSE(pdf.isEmpty()) << platform::print::last_error().toStdString();
  const QString text = print_test::pdf_text(pdf);
  EXPECT_TRUE(text.contains(QRegularExpression(u("客户储值一览表[\\s\\S]*VIP0001[\\s\\S]*孙建国"))))
      << text.toStdString();
}

// The card window of two card holders, as the user sees it.
TEST_F(CardWindowTest, Screenshot) {
  {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(t.find(eq(u("单位编号"), 800007)));
    ASSERT_TRUE(t.set_values({{u("储值卡号"), QString()}, {u("储值卡密码"), QString()}, {u("储值金额"), 0}}));
  }
  StoredValueCardWindow* w = open_window();
  EXPECT_EQ(column(1), (QStringList{u("VIP0001"), u("VIP0002")}));
  w->储值卡表->set_current_cell(2, 0);
  EXPECT_TRUE(screenshot(w, "stored_value_cards.png"));
}

}  // namespace

namespace {

// The card list behind the top-up window shows the balance of now as soon as a
// top-up is booked, not only once the window closes (the clerk reads it while
// the receipt question is still open).
TEST_F(CardWindowTest, TheListShowsTheBalanceOfNowRightAfterATopUp) {
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  ASSERT_EQ(w->储值卡表->text(1, 0), u("800002"));
  ASSERT_EQ(w->储值卡表->text(1, 4), u("500"));
  QString listed_while_open, box_while_open;
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QTest::keyClicks(top_up.编辑框5, u("50"));
    top_up.按钮1->click();
    for (int r = 1; r < w->储值卡表->row_count(); ++r)
      if (w->储值卡表->text(r, 0) == u("800002")) listed_while_open = w->储值卡表->text(r, 4);
    box_while_open = w->储值当前余额框->text();
  });
  script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
  w->按钮2->click();
  EXPECT_EQ(listed_while_open, u("550"));
  EXPECT_EQ(box_while_open, u("550"));
  EXPECT_EQ(stored_balance(800002), 550);
}

}  // namespace

namespace {

// The receipt names the amount booked as money is written, whatever form of it
// the box took ("050." booked 50 and printed "050.").
TEST_F(CardWindowTest, TheTopUpReceiptPrintsTheAmountBooked) {
  if (QStandardPaths::findExecutable(u("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  platform::print::set_fallback_pdf_folder(path("lsk"));
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  ASSERT_EQ(w->储值卡表->text(1, 0), u("800002"));
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QTest::keyClicks(top_up.编辑框5, u("050."));
    top_up.按钮1->click();
  });
  script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kYes);
  w->按钮2->click();
  const QString pdf = platform::print::last_output_pdf();
  platform::print::set_fallback_pdf_folder(QString());
  ASSERT_FALSE(pdf.isEmpty()) << platform::print::last_error().toStdString();
  const QString text = print_test::pdf_text(pdf);
  EXPECT_TRUE(text.contains(u("充值金额：50元"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("当前余额：550元"))) << text.toStdString();
  EXPECT_EQ(stored_balance(800002), 550);
}

}  // namespace

namespace {

// The holder choice stores the holder the moment one is taken: a key over the
// closed list that only moves (an arrow, Home/End, a letter) takes nobody, so the
// number and the name the clerk typed stay.
TEST_F(CardWindowTest, AKeyThatOnlyMovesOverTheHolderChoiceTakesNoHolder) {
  StoredValueCardWindow* w = open_window();
  w->按钮1->click();
  tessaro_test::type_text(w->储值编号框, u("800003"));
  tessaro_test::type_text(w->储值卡人框, u("陈志远"));
  ASSERT_GT(w->组合框1->count(), 0);
  w->组合框1->setFocus();
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up}) {
    QTest::keyClick(w->组合框1, key);
    w->组合框1->hidePopup();
    EXPECT_EQ(w->储值编号框->text(), u("800003")) << key;
    EXPECT_EQ(w->储值卡人框->text(), u("陈志远")) << key;
  }
  QTest::keyClick(w->组合框1, 'w');
  EXPECT_EQ(w->储值卡人框->text(), u("陈志远"));
}

// A customer number and a card number typed with the input method in full-width
// mode are the ones they show: the customer is found, and the card number is the
// plain one, the same card as one stored so.
TEST_F(CardWindowTest, NumbersTypedInFullWidthOpenTheCardTheyShow) {
  StoredValueCardWindow* w = open_window();
  w->按钮1->click();
  tessaro_test::type_text(w->储值编号框, u("８００００３"));
  tessaro_test::type_text(w->储值卡人框, u("陈志远"));
  tessaro_test::type_text(w->储值卡号框, u("ＶＩＰ０００１"));  // 800002's card
  tessaro_test::type_text(w->密码框, u("1234"));
  tessaro_test::type_text(w->储值当前余额框, u("100"));
  script_.press_on(u("用户信息存在，请使用充值按钮"), MessageAnswer::kOk);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("用户信息存在，请使用充值按钮")});
  EXPECT_EQ(journal_records(), 0);

  w->储值卡号框->clear();
  tessaro_test::type_text(w->储值卡号框, u("Ａ１"));
  script_.press_on(u("是否打印收据"), MessageAnswer::kCancel);
  w->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), u("是否打印收据"));
  EXPECT_EQ(stored_balance(800003), 100);
  Table t(path("khk/khsz.edb"), platform::settings::table_password());
  ASSERT_TRUE(t.find(eq(u("单位编号"), 800003)));
  EXPECT_EQ(t.text(u("储值卡号")), u("A1"));
  EXPECT_EQ(column(0).last(), u("800003"));
  EXPECT_EQ(column(1).last(), u("A1"));
}

// The balance shown is the stored one, whatever its form (a fraction of a fen an
// older program left): it is not judged as if typed, and the balance after the
// amount typed is shown as the top-up books it.
TEST_F(CardWindowTest, ABalanceStoredInAnOddFormShowsTheBalanceAfterTheAmountTyped) {
  {
    Table t(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(t.find(eq(u("单位编号"), 800002)));
    ASSERT_TRUE(t.set(u("储值金额"), 120.001));
  }
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  QString after;
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    ASSERT_EQ(top_up.充值当前余额->text(), u("120.001"));
    tessaro_test::type_text(top_up.编辑框5, u("50"));
    top_up.show_balance_after();
    after = top_up.充值后金额->text();
    close_letting_the_amount_go(top_up);
  });
  w->按钮2->click();
  EXPECT_EQ(after, u("170"));
}

// The top-up's date is the user's pick: arrow keys in its calendar only move over
// the days, and the calendar closed with Escape leaves the date it showed, the day
// the top-up is booked on.
TEST_F(CardWindowTest, TheTopUpDateIsNotMovedByArrowsInItsCalendar) {
  StoredValueCardWindow* w = open_window();
  w->储值卡表->set_current_cell(1, 0);
  QDate escaped;
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QDateEdit* box = top_up.日期框1;
    ASSERT_EQ(box->date(), QDate(2026, 3, 5));
    QApplication::setActiveWindow(&top_up);
    box->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QApplication::processEvents();
    QWidget* view = box->calendarWidget()->findChild<QTableView*>();
    ASSERT_TRUE(view && box->calendarWidget()->isVisible());
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape}) {
      QTest::keyClick(view, key);
      QApplication::processEvents();
    }
    escaped = box->date();
    top_up.close();
  });
  w->按钮2->click();
  EXPECT_EQ(escaped, QDate(2026, 3, 5));
}

}  // namespace
