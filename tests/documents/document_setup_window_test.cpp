/*
 * Drives the print set-up window through its widgets and checks what lands in the ini file, what
 * the window then shows and which messages appear. A DocumentSetupJob hands the window its file
 * and two callbacks, one for saved shortcut names and one for closing. Dialogs are answered by a
 * DialogScript, which has to exist before the click or close that raises them. One group of tests
 * builds the window directly; another opens it from a real document window to follow the shortcut
 * keys being released and registered again.
 */
#include "documents/printing/document_setup_window.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "document_test_support.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_routines.h"
#include "documents/editor/document_window.h"
#include "documents/printing/print_setup.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace documents;
using platform::settings::ini_read;
using platform::settings::ini_write;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

QByteArray file_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

class DocumentSetupWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("xsk"));
    file_ = document_print_settings_file(path("xsk"));
  }

  // Each job names the same settings file, so two windows made from two jobs compete for one file.
  // The callbacks count into this fixture, which therefore has to outlive the windows.
  DocumentSetupJob job(bool sales = true) {
    DocumentSetupJob j;
    j.settings_file = file_;
    j.sales_family = sales;
    j.staff_folder = path("rsk");
    j.shortcut_names_changed = [this] { ++names_refreshed_; };
    j.closed = [this] { ++closed_; };
    return j;
  }
  // The fallback "<missing>" tells a key that was never written from one stored with an empty
  // value.
  QString key(const QString& section, const char* name) { return ini_read(file_, section, u(name), u("<missing>")); }
  void write(const QString& section, const char* name, const char* value) {
    ASSERT_TRUE(ini_write(file_, section, u(name), u(value)));
  }

  QString file_;
  int names_refreshed_ = 0;
  int closed_ = 0;
};

// A new installation shows the set-up window's own defaults.
TEST_F(DocumentSetupWindowTest, ANewInstallationShowsTheWindowsDefaults) {
  DocumentSetupWindow w(job());
  w.show();
  EXPECT_EQ(w.纸张组合框->currentText(), u("2   ：#A4纸(210x297毫米)"));
  EXPECT_EQ(w.方向组合框->currentText(), u("0、纵向"));
  EXPECT_EQ(w.表格字体框->text(), u("宋体,11"));
  EXPECT_EQ(w.行数框->text(), u("6"));
  // The caption of the check box is itself the value, 是 or 否, and has to agree with the tick.
  EXPECT_EQ(w.上次编号选择框->text(), u("是"));
  EXPECT_TRUE(w.上次编号选择框->isChecked());
  // The default kind "-1" shows as no selection.
  EXPECT_EQ(w.组合框1->currentIndex(), -1);
  EXPECT_EQ(w.编辑框1->text(), u("审核"));
  EXPECT_EQ(w.小票纸张->currentIndex(), 0);
  EXPECT_EQ(w.小票方向->currentText(), u("纵向"));
  EXPECT_EQ(w.小票页脚1->text(), u("欢迎光临"));
  EXPECT_EQ(w.小票分数->text(), u("1"));
  EXPECT_TRUE(w.图片框2->isHidden());
  EXPECT_EQ(w.key_boxes[2]->text(), u("F3"));
  // Boxes 0 to 7 are the document keys and 8 to 15 the detail keys, so box 15 is the eighth detail
  // key.
  EXPECT_EQ(w.key_boxes[15]->text(), u("F8"));
  // Boxes 10 and 11, the third and fourth detail keys, are disabled, so those two cannot be
  // captured anew.
  EXPECT_FALSE(w.key_boxes[10]->isEnabled());
  EXPECT_FALSE(w.key_boxes[11]->isEnabled());
  EXPECT_TRUE(w.用户信息选择框->isChecked());
  EXPECT_EQ(w.用户字体框->text(), u("宋体,11"));
  EXPECT_FALSE(QFile::exists(file_)) << "opening writes nothing";
  // force_close is for tests that are not about the question asked on closing with unsaved typing.
  w.force_close();
}

TEST_F(DocumentSetupWindowTest, KeysPressedInTheBoxesAreCapturedByTheirCodes) {
  DocumentSetupWindow w(job());
  w.show();
  QLineEdit* box3 = w.key_boxes[2];
  QTest::keyClick(box3, Qt::Key_F5);
  EXPECT_EQ(box3->text(), u("F5"));
  // The cursor stands behind the two characters of "F5".
  EXPECT_EQ(box3->cursorPosition(), 2);
  EXPECT_EQ(w.captured_keys().document_names[2], u("F5"));
  // Codes are virtual-key numbers: F1 is 112, so F5 is 112 + 4 = 116.
  EXPECT_EQ(w.captured_keys().document_codes[2], u("116"));
  QTest::keyClick(w.key_boxes[0], Qt::Key_A);
  EXPECT_EQ(w.key_boxes[0]->text(), u("A"));
  EXPECT_EQ(w.captured_keys().document_codes[0], u("65"));
  QTest::keyClick(w.key_boxes[12], Qt::Key_Right);
  EXPECT_EQ(w.key_boxes[12]->text(), u("->"));
  // Box 12 is the detail key at index 12 - 8 = 4. The right arrow is shown as "->" and kept as
  // code 39.
  EXPECT_EQ(w.captured_keys().detail_codes[4], u("39"));
  // Tab would normally move the focus on; here it has to be captured like other keys, and is
  // stored below as code 9.
  QTest::keyClick(w.key_boxes[13], Qt::Key_Tab);
  EXPECT_EQ(w.key_boxes[13]->text(), u("Tab"));
  // Saving the page stores the captured lists and refreshes the window's captions.
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.快捷设置按钮->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, u("完成"));
    EXPECT_EQ(script.shown()[0].title, u("提示"));
    EXPECT_EQ(script.shown()[0].icon, MessageIcon::kInformation);
  }
  // F5 now stands in places 3 and 5: a key used twice is saved as it is, in the names and in the
  // codes alike. Boxes not touched keep their defaults.
  EXPECT_EQ(key(kShortcutSection, "物流名"), u("A/F2/F5/F4/F5/F6/F7/F8"));
  EXPECT_EQ(key(kShortcutSection, "物流数"), u("65/113/116/115/116/117/118/119"));
  EXPECT_EQ(key(kShortcutSection, "明细名"), u("F1/F2/F3/F4/->/Tab/F7/F8"));
  EXPECT_EQ(key(kShortcutSection, "明细数"), u("112/113/114/115/39/9/118/119"));
  EXPECT_EQ(names_refreshed_, 1);
  // 恢复默认 writes the defaults at once and shows nothing.
  {
    DialogScript script;
    w.按钮6->click();
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_EQ(key(kShortcutSection, "物流数"), kDefaultShortcutCodes);
  EXPECT_EQ(key(kShortcutSection, "明细名"), kDefaultShortcutNames);
  EXPECT_EQ(w.key_boxes[0]->text(), u("F1"));
  // The defaults refresh the captions too, so the count goes from 1 to 2.
  EXPECT_EQ(names_refreshed_, 2);
  w.force_close();
}

// The document window's keys are released while the set-up window is open and
// registered from the file when it closes: captures let go (不保存) are lost.
TEST_F(DocumentSetupWindowTest, ClosingWithoutSavingKeepsTheFileAndRegistersTheOldKeysAgain) {
  // The stored third key is F9 (code 120) and not the default F3, so the keys registered later can
  // be told to come from the file and not from the defaults.
  write(kShortcutSection, "物流名", "F1/F2/F9/F4/F5/F6/F7/F8");
  write(kShortcutSection, "物流数", "112/113/120/115/116/117/118/119");
  const QByteArray before = file_bytes(file_);

  QWidget document_window;
  platform::ui::HotKeys hot_keys(&document_window);
  QList<int> ids;
  // The file is read again at each call, so what gets registered on closing is what the file holds
  // at that moment. The ids of the former registration are dropped first.
  auto register_keys = [&] {
    ids.clear();
    for (const QString& code : read_shortcut_settings(file_).document_codes)
      ids << hot_keys.register_key(platform::ui::qt_key_from_virtual_key(code.toInt()));
  };
  register_keys();
  hot_keys.release_all();  // the opener releases them

  DocumentSetupJob j = job();
  // This replaces the callback job() set, so it has to do the counting as well as the registering.
  j.closed = [&] {
    ++closed_;
    register_keys();
  };
  auto* w = new DocumentSetupWindow(j);
  w->show();
  QTest::keyClick(w->key_boxes[2], Qt::Key_F5);
  EXPECT_EQ(w->key_boxes[2]->text(), u("F5"));
  DialogScript script;
  // The captured F5 counts as unsaved typing, so closing asks; the answer here discards it.
  script.press_on(platform::ui::pending_typing_question(u("打印设置")), MessageAnswer::kDiscard);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete w;

  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(file_bytes(file_), before);
  ASSERT_EQ(ids.size(), 8);
  for (int id : ids) EXPECT_TRUE(hot_keys.is_registered(id));
  // F9 (the stored third key) is registered again, so F5 is free only as the fifth.
  EXPECT_EQ(hot_keys.register_key(Qt::Key_F9), 0);
  // register_key gives 0 for a key already taken and another value for a free one. F3 is the
  // default third key, so its being free shows that the stored list was used.
  EXPECT_NE(hot_keys.register_key(Qt::Key_F3), 0) << "F3 was not the document window's key";
}

TEST_F(DocumentSetupWindowTest, OtherSettingsAreForTheSalesFamilyOnly) {
  DocumentSetupWindow purchase(job(false));
  purchase.show();
  // Only the last page depends on the family; the loop below makes sure the other five stay open
  // to purchase documents.
  EXPECT_FALSE(purchase.高级选择夹1->isTabEnabled(5));
  for (int page = 0; page < 5; ++page) EXPECT_TRUE(purchase.高级选择夹1->isTabEnabled(page)) << page;
  purchase.force_close();
  DocumentSetupWindow sales(job(true));
  sales.show();
  EXPECT_TRUE(sales.高级选择夹1->isTabEnabled(5));
  sales.force_close();
}

// Both buttons of pages 0 and 1 run one save; 行数 must be a whole number of at least 1.
TEST_F(DocumentSetupWindowTest, TheBillPagesSaveTogetherAndRefuseRowsThatAreNoWholeNumber) {
  DocumentSetupWindow w(job());
  w.show();
  // "1e1" could be read as 10 and "1,0" as a grouped number, yet neither is accepted as a whole
  // number; "0" and "-3" are whole but below 1.
  for (const char* rows : {"0", "2.5", "abc", "", "-3", "1e1", "1,0"}) {
    w.行数框->setText(u(rows));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.对账信息按钮->click();
    ASSERT_EQ(script.shown().size(), 1u) << rows;
    EXPECT_EQ(script.shown()[0].text, kBillRowsRefusal) << rows;
    EXPECT_FALSE(QFile::exists(file_)) << rows << ": nothing of the page is written";
  }
  w.行数框->setText(u("8"));
  w.对账字体框->setText(u("宋体,9"));
  // The stored paper is the code of the chosen entry, not its index: entry 16 is stored as 1086,
  // and entry 15, chosen further down, as 16.
  w.纸张组合框->setCurrentIndex(16);
  w.方向组合框->setCurrentIndex(1);
  // The blanks in front are dropped on saving, as the stored "对账：" shows.
  w.对账标题框->setText(u("  对账："));
  // The box starts ticked, so one click turns it off and its caption to 否.
  w.往来余额选择框->click();
  EXPECT_EQ(w.往来余额选择框->text(), u("否"));
  w.立即打印单选框->setChecked(true);
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.对账信息按钮->click();
    EXPECT_EQ(script.shown_texts(), QStringList{u("完成")});
  }
  EXPECT_EQ(key(kBillSection, "行数"), u("8"));
  EXPECT_EQ(key(kBillSection, "对账字体"), u("宋体,9"));
  EXPECT_EQ(key(kBillSection, "纸张"), u("1086"));
  EXPECT_EQ(key(kBillSection, "方向"), u("1"));
  EXPECT_EQ(key(kBillSection, "信息标题"), u("对账："));
  EXPECT_EQ(key(kBillSection, "上次余额"), u("否"));
  EXPECT_EQ(key(kBillSection, "上次单号"), u("是"));
  EXPECT_EQ(key(kBillSection, "立即打印"), u("是"));
  EXPECT_EQ(key(kBillSection, "信息结尾"), u("<missing>"));
  // The saved text is passed through the conversion as well, to show that a value the window
  // accepts also gives that many rows.
  EXPECT_EQ(bill_rows_per_page(read_bill_settings(file_).rows), 8);
  // Page 0's button writes the same keys.
  w.纸张组合框->setCurrentIndex(15);
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.打印设置按钮->click();
  }
  EXPECT_EQ(key(kBillSection, "纸张"), u("16"));
  w.force_close();
}

// A number box typed in is stored as the whole number it shows ("３", " 1,000 ") or
// refused naming the box, and nothing of the page is written; a box still showing
// what was stored, in whatever form, is not judged again when another box is saved.
TEST_F(DocumentSetupWindowTest, ANumberBoxIsStoredAsTheNumberItShowsAndAStoredOneIsNotJudgedAgain) {
  // These values are stored with a decimal part that the save would not write itself. If they
  // survive a save unchanged, boxes nobody touched were left alone.
  write(kBillSection, "行数", "6.0");
  write(kBillSection, "行高", "60.0");
  write(kReceiptSection, "小票分数", "2.0");
  DocumentSetupWindow w(job());
  w.show();
  // Key events make QLineEdit report an edit by the user, which setText does not. The old text is
  // selected and deleted first, so the typed text replaces it.
  auto type = [](QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Each character as a key that carries it, full-width ones from an input method too.
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  };
  // Presses one save button and returns the first message shown, or an empty string if there was
  // none.
  auto save = [&](QPushButton* button) {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    button->click();
    return script.shown_texts().value(0);
  };
  type(w.标题字体框, u("黑体,20"));
  EXPECT_EQ(save(w.打印设置按钮), u("完成"));
  EXPECT_EQ(key(kBillSection, "标题字体"), u("黑体,20"));
  EXPECT_EQ(key(kBillSection, "行数"), u("6.0"));
  type(w.小票标题, u("小票"));
  EXPECT_EQ(save(w.小票设置按钮), u("完成"));
  EXPECT_EQ(key(kReceiptSection, "小票分数"), u("2.0"));

  w.force_close();

  struct Case {
    const char* box;
    const char* typed;
    const char* key;     // where the page stores it
    const char* stored;  // or the refusal said
    bool refused;
  };
  // The cases share one file and build on each other's accepted values. " 1,000 " is stored
  // without blanks and comma, "+50" without its sign, and an emptied margin as empty. "1e3" is
  // refused although it could be read as 1000, and 100 copies exceed the limit of 99.
  const Case cases[] = {
      {"份数框", "３", "份数", "3", false},
      {"行高框", " 1,000 ", "行高", "1000", false},
      {"上框", "+50", "上", "50", false},
      {"左框", "", "左", "", false},
      {"份数框", "2.5", "", "份数只能填写整数", true},
      {"份数框", "100", "", "份数不能超过99", true},
      {"行高框", "1e3", "", "行高只能填写整数", true},
      {"右框", "-5", "", "右边距不能小于0", true},
      {"小票分数", "３", "小票分数", "3", false},
      {"小票分数", "0", "", "份数不能小于1", true},
      {"小票宽", "8,000", "宽度", "8000", false},
      {"小票上", "12abc", "", "上边只能填写整数", true},
  };
  for (const Case& c : cases) {
    // A fresh window for each case starts from what the file holds, so refused text from the case
    // before is not still in a box.
    DocumentSetupWindow again(job());
    again.show();
    auto* box = again.findChild<QLineEdit*>(u(c.box));
    ASSERT_NE(box, nullptr) << c.box;
    // The start of the box's name tells which page it is on, and with it the button to press and
    // the section to read.
    const bool receipt_page = QByteArray(c.box).startsWith("小票");
    if (box->parentWidget() == again.图片框2) {
      // The size boxes show for a paper of the user's own size.
      again.小票纸张->setCurrentIndex(3);
      // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
      // the signal is sent by hand to show the size boxes.
      emit again.小票纸张->activated(3);
    }
    const QByteArray before = file_bytes(file_);
    type(box, u(c.typed));
    const QString said = save(receipt_page ? again.小票设置按钮 : again.打印设置按钮);
    if (c.refused) {
      EXPECT_EQ(said, u(c.stored)) << c.box << " " << c.typed;
      EXPECT_EQ(file_bytes(file_), before) << c.typed << ": nothing of the page is written";
    } else {
      EXPECT_EQ(said, u("完成")) << c.box << " " << c.typed;
      EXPECT_EQ(key(receipt_page ? kReceiptSection : kBillSection, c.key), u(c.stored)) << c.box << " " << c.typed;
    }
    again.force_close();
  }
  // The accepted "３" was stored as 3, and the "0" refused after it has not replaced it.
  EXPECT_EQ(receipt_copies(read_receipt_settings(file_).copies), 3);
}

// The copies box is stored under the key the receipts read.
TEST_F(DocumentSetupWindowTest, TheReceiptPageSavesItsCopiesAndLineSwitches) {
  DocumentSetupWindow w(job());
  w.show();
  w.小票纸张->setCurrentIndex(3);
  emit w.小票纸张->activated(3);
  EXPECT_FALSE(w.图片框2->isHidden());
  w.小票宽->setText(u("800"));
  // Only the signal is sent here: it hides the size boxes again while the list still stands at 3.
  // The index that gets saved is set on the next step.
  emit w.小票纸张->activated(2);
  EXPECT_TRUE(w.图片框2->isHidden());
  w.小票纸张->setCurrentIndex(2);
  w.小票分数->setText(u("3"));
  // Item 10 is the 备注 line and item 1 the customer name, as the fields read back below show; item
  // 0, the date, stays on.
  w.小票项目->set_checked(10, false);
  w.小票项目->set_checked(1, false);
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.小票设置按钮->click();
    EXPECT_EQ(script.shown_texts(), QStringList{u("完成")});
  }
  const ReceiptSettings receipt = read_receipt_settings(file_);
  EXPECT_EQ(receipt_copies(receipt.copies), 3);
  EXPECT_EQ(key(kReceiptSection, "小票分数"), u("3"));
  EXPECT_EQ(receipt.paper, u("2"));
  EXPECT_EQ(receipt.width, u("800")) << "the hidden boxes are saved too";
  EXPECT_EQ(receipt.comment, u("假"));
  EXPECT_EQ(receipt.customer_name, u("假"));
  EXPECT_EQ(receipt.date, u("真"));
  // The save does not write 应收金额, so the receipt reader goes on taking its own default for it.
  EXPECT_EQ(key(kReceiptSection, "应收金额"), u("<missing>"));
  w.force_close();
  // Opened again, the window shows what was saved.
  DocumentSetupWindow again(job());
  again.show();
  EXPECT_EQ(again.小票分数->text(), u("3"));
  EXPECT_FALSE(again.小票项目->is_checked(10));
  EXPECT_TRUE(again.小票项目->is_checked(0));
  again.force_close();
}

TEST_F(DocumentSetupWindowTest, TheCompanyAndApprovalPagesSaveTheirLists) {
  DocumentSetupWindow w(job());
  w.show();
  w.company_boxes[2]->setChecked(false);
  w.company_texts[0]->setText(u("南门店"));
  w.company_texts[7]->clear();
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.对账信息按钮1->click();
  }
  // Part 1 of both lists belongs to the font, so box 2 is the fourth flag and text 0 the second
  // part.
  EXPECT_EQ(key(kCompanySection, "用户有"), u("a|a|a|b|a|a|a|a|a"));
  const QString texts = key(kCompanySection, "用户名");
  EXPECT_EQ(texts.split(u'|').size(), kCompanyParts);
  EXPECT_TRUE(texts.startsWith(u("宋体,11|南门店|")));
  // The last text was cleared but is still written as an empty ninth part. It therefore counts as
  // stored, unlike a part the list is too short to hold.
  EXPECT_TRUE(read_company_settings(file_).text_stored[8]);

  w.编辑框1->setText(u("库管"));
  w.组合框1->setCurrentIndex(3);
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    w.对账信息按钮2->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, u("完成"));
    // The message of the approval page has no title, while the one of the keys page has 提示.
    EXPECT_EQ(script.shown()[0].title, QString());
  }
  EXPECT_EQ(key(kApprovalSection, "名称"), u("库管"));
  EXPECT_EQ(key(kApprovalSection, "编号"), u("3"));
  w.force_close();
}

TEST_F(DocumentSetupWindowTest, AFontBoxTakesTheDialogsChoiceOrKeepsWhatItStartedWith) {
  DocumentSetupWindow w(job());
  w.show();
  // A font name without a size is not a complete font text. The dialog starts from 宋体 instead, and
  // cancelling leaves that starting font, "宋体,14", in the box in place of the incomplete text.
  w.标题字体框->setText(u("黑体"));
  {
    DialogScript script;
    script.cancel();
    w.标题字体按钮->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, u("宋体"));
  }
  EXPECT_EQ(w.标题字体框->text(), u("宋体,14"));
  {
    DialogScript script;
    script.pick_font(u("黑体"), 20);
    w.按钮8->click();
  }
  EXPECT_EQ(w.对账字体框->text(), u("黑体,20"));
  w.force_close();
}

TEST_F(DocumentSetupWindowTest, EveryPageShowsWhole) {
  DocumentSetupWindow w(job());
  w.show();
  // The size boxes are made visible first, because the loop skips hidden children and would
  // otherwise pass over them.
  w.小票纸张->setCurrentIndex(3);
  emit w.小票纸张->activated(3);
  for (int page = 0; page < 6; ++page) {
    w.高级选择夹1->setCurrentIndex(page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screenshot(&w, QStringLiteral("document_setup_page%1.png").arg(page))) << page;
    // Every unit of the page lies inside it.
    QWidget* shown = w.高级选择夹1->currentWidget();
    // Direct children only: geometry() is relative to the parent, so the rectangle of a nested
    // child could not be compared with that of the page.
    for (QWidget* child : shown->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!child->isVisible()) continue;
      EXPECT_TRUE(shown->rect().contains(child->geometry())) << page << " " << child->objectName().toStdString();
    }
  }
  w.force_close();
}

}  // namespace

// Opened from the goods document window: its keys are released while the set-up
// window is open and registered from the file when it closes.
namespace {

// Runs the set-up window behind a real document window, on the shared state in
// documents::documents. The script is a member so that it is still in place when TearDown closes
// the windows, where an unexpected dialog is reported too.
class DocumentSetupFromWindowTest : public documents_test::DocumentDataTest {
 protected:
  // Windows go before the base class clears up what they work on. Deferred deletions are sent
  // explicitly, because processEvents outside a running event loop does not carry them out.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<platform::ui::FormWindow*>(w); form && form->isVisible()) form->force_close();
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    DocumentDataTest::TearDown();
  }
  // Finds the first visible top-level window of the type, or null. With two of a type open the
  // choice would depend on Qt's order, so the tests here open one of each.
  template <class Window>
  Window* shown_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<Window*>(w); found && found->isVisible()) return found;
    }
    return nullptr;
  }
  // The window is looked up among the top-level widgets after opening; the result is null if none
  // became visible.
  DocumentWindow* open_window(core::DocumentFamily family) {
    open_goods_document_window(session(), {}, {family, true});
    return shown_window<DocumentWindow>();
  }
  // The document window of the family and the set-up window its 综合设置 button opened.
  std::pair<DocumentWindow*, DocumentSetupWindow*> open_setup(core::DocumentFamily family) {
    DocumentWindow* doc = open_window(family);
    if (!doc) return {nullptr, nullptr};
    doc->document_toolbar_clicked(kSettingsButton);
    return {doc, shown_window<DocumentSetupWindow>()};
  }
  // The deferred deletion is carried out at once, so that a QPointer to a window that really
  // closed is null straight afterwards.
  void close_and_settle(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  DialogScript script_;
};

TEST_F(DocumentSetupFromWindowTest, UnsavedCapturesAreLostAndTheOldKeysComeBack) {
  const auto [doc, setup] = open_setup(core::DocumentFamily::kSales);
  ASSERT_NE(setup, nullptr);
  const QString file = document_print_settings_file(documents::documents.document_folder);
  // The file may not exist yet; the marker from file_bytes then stands for that state, and the
  // later comparison also shows that none was created.
  const QByteArray before = file_bytes(file);
  EXPECT_TRUE(documents::documents.shortcut_key_codes.isEmpty()) << "released while the set-up window is open";
  EXPECT_TRUE(setup->高级选择夹1->isTabEnabled(5));
  QTest::keyClick(setup->key_boxes[2], Qt::Key_F5);
  EXPECT_EQ(setup->key_boxes[2]->text(), u("F5"));
  EXPECT_EQ(setup->captured_keys().document_codes[2], u("116"));
  // The captures are typing: closing asks; 取消 stays with them, the keys still
  // released; 不保存 lets them go.
  const QString question = platform::ui::pending_typing_question(u("打印设置"));
  // Tells a window that stayed from one that was deleted: it is still set after 取消 and null after
  // 不保存.
  QPointer<DocumentSetupWindow> kept = setup;
  script_.press_on(question, MessageAnswer::kCancel);
  close_and_settle(setup);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(documents::documents.shortcut_key_codes.isEmpty());
  EXPECT_EQ(setup->key_boxes[2]->text(), u("F5"));
  script_.press_on(question, MessageAnswer::kDiscard);
  close_and_settle(setup);
  EXPECT_FALSE(kept);
  EXPECT_EQ(file_bytes(file), before);
  ASSERT_EQ(documents::documents.shortcut_key_codes.size(), 8);
  // An id of 0 would mean that the key could not be registered.
  for (int id : documents::documents.shortcut_key_codes) EXPECT_GT(id, 0);
  EXPECT_EQ(shortcut_key_codes(documents::documents, 1)[2], 114) << "F3 is the third key again";
}

TEST_F(DocumentSetupFromWindowTest, SavedKeysShowInTheDocumentWindowAndAreRegisteredOnClose) {
  const auto [doc, setup] = open_setup(core::DocumentFamily::kSales);
  ASSERT_NE(setup, nullptr);
  QTest::keyClick(setup->key_boxes[2], Qt::Key_F9);
  script_.press(MessageAnswer::kOk);
  setup->快捷设置按钮->click();
  // Checked before closing: saving alone already updates the caption, in the shared form and in
  // the table that shows it. The registered keys follow only when the window closes.
  EXPECT_EQ(doc->窗底表->text(3, 3), documents::documents.form.bottom[3][3]);
  EXPECT_TRUE(doc->窗底表->text(3, 3).contains(u("F9"))) << doc->窗底表->text(3, 3).toStdString();
  close_and_settle(setup);
  ASSERT_EQ(documents::documents.shortcut_key_codes.size(), 8);
  // F9 is 112 + 8 = 120, so the new key came from the saved file.
  EXPECT_EQ(shortcut_key_codes(documents::documents, 1)[2], 120);
}

TEST_F(DocumentSetupFromWindowTest, APurchaseWindowOpensItWithoutOtherSettings) {
  const auto [doc, setup] = open_setup(core::DocumentFamily::kPurchase);
  ASSERT_NE(setup, nullptr);
  EXPECT_FALSE(setup->高级选择夹1->isTabEnabled(5));
  close_and_settle(setup);
}

}  // namespace

// Two set-up windows over one file (the menu pressed twice, or two document
// windows of one family): each page's save writes what its user changed onto
// what the file holds now, and refuses a setting it changed that the other
// window changed meanwhile.
TEST_F(DocumentSetupWindowTest, TwoSetupWindowsKeepEachOthersSavedChanges) {
  // One case for each page. The two changes in a case concern different settings, so neither save
  // has a reason to be refused.
  struct Case {
    const char* page;
    std::function<void(DocumentSetupWindow&)> first_changes;  // saved first, by the window opened second
    std::function<void(DocumentSetupWindow&)> then_changes;   // saved next, by the window opened first
    std::function<void(DocumentSetupWindow&)> save;
    std::function<void(DocumentSetupWindow&)> check;  // the file, and the page of the window that saved last
  };
  const QList<Case> cases = {
      {"bill",
       [](DocumentSetupWindow& w) { w.纸张组合框->setCurrentIndex(15); },
       [](DocumentSetupWindow& w) { w.表格字体框->setText(u("黑体,12")); },
       [](DocumentSetupWindow& w) { w.打印设置按钮->click(); },
       [&](DocumentSetupWindow& w) {
         EXPECT_EQ(key(kBillSection, "纸张"), u("16"));
         EXPECT_EQ(w.纸张组合框->currentIndex(), 15) << "the page shows what the file holds after the save";
         EXPECT_EQ(key(kBillSection, "表格字体"), u("黑体,12"));
         EXPECT_EQ(key(kBillSection, "行数"), u("6")) << "a key the file lacked takes what the window showed";
       }},
      {"receipt",
       [](DocumentSetupWindow& w) { w.小票标题->setText(u("南门店")); },
       [](DocumentSetupWindow& w) { w.小票页脚2->setText(u("再见")); },
       [](DocumentSetupWindow& w) { w.小票设置按钮->click(); },
       [&](DocumentSetupWindow& w) {
         EXPECT_EQ(w.小票标题->text(), u("南门店"));
         EXPECT_EQ(key(kReceiptSection, "标题"), u("南门店"));
         EXPECT_EQ(key(kReceiptSection, "页脚2"), u("再见"));
       }},
      {"company",
       [](DocumentSetupWindow& w) { w.company_boxes[1]->setChecked(false); },
       [](DocumentSetupWindow& w) { w.用户字体框->setText(u("黑体,12")); },
       [](DocumentSetupWindow& w) { w.对账信息按钮1->click(); },
       [&](DocumentSetupWindow& w) {
         EXPECT_FALSE(w.company_boxes[1]->isChecked());
         // Flags and texts are two separate values in the file: the second window changed only the
         // flags, the first only the font in the texts. Box 1 is the third flag, as part 1 is the
         // font.
         EXPECT_EQ(key(kCompanySection, "用户有"), u("a|a|b|a|a|a|a|a|a"));
         EXPECT_TRUE(key(kCompanySection, "用户名").startsWith(u("黑体,12|")));
       }},
      {"keys",
       [](DocumentSetupWindow& w) { QTest::keyClick(w.key_boxes[12], Qt::Key_F9); },
       [](DocumentSetupWindow& w) { QTest::keyClick(w.key_boxes[2], Qt::Key_F10); },
       [](DocumentSetupWindow& w) { w.快捷设置按钮->click(); },
       [&](DocumentSetupWindow& w) {
         EXPECT_EQ(w.key_boxes[12]->text(), u("F9"));
         // Box 12 changed the fifth detail code to 120 and box 2 the third document code to 121.
         // Each list is one stored value, so the later save must not write back the detail list as
         // its own window first showed it.
         EXPECT_EQ(key(kShortcutSection, "明细数"), u("112/113/114/115/120/117/118/119"));
         EXPECT_EQ(key(kShortcutSection, "物流数"), u("112/113/121/115/116/117/118/119"));
       }},
      {"approval",
       [](DocumentSetupWindow& w) { w.组合框1->setCurrentIndex(2); },
       [](DocumentSetupWindow& w) { w.编辑框1->setText(u("库管")); },
       [](DocumentSetupWindow& w) { w.对账信息按钮2->click(); },
       [&](DocumentSetupWindow& w) {
         EXPECT_EQ(w.组合框1->currentIndex(), 2);
         EXPECT_EQ(key(kApprovalSection, "编号"), u("2"));
         EXPECT_EQ(key(kApprovalSection, "名称"), u("库管"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Without the file both windows start from the same defaults, whatever the case before had
    // saved.
    QFile::remove(file_);
    DocumentSetupWindow first(job());
    first.show();
    // Both windows have to be open before either saves; otherwise the later one would simply read
    // the earlier one's values.
    DocumentSetupWindow second(job());
    second.show();
    c.first_changes(second);
    {
      DialogScript script;
      script.press(MessageAnswer::kOk);
      c.save(second);
      EXPECT_EQ(script.shown_texts(), QStringList{u("完成")});
    }
    c.then_changes(first);
    {
      DialogScript script;
      script.press(MessageAnswer::kOk);
      c.save(first);
      EXPECT_EQ(script.shown_texts(), QStringList{u("完成")});
    }
    // Looks at the window that saved last: besides its own change it has to show the value the
    // other window stored.
    c.check(first);
    first.force_close();
    second.force_close();
  }
}

// A setting both windows changed: the later save is refused whole, naming why,
// and the earlier one's value stays.
TEST_F(DocumentSetupWindowTest, ASettingChangedInAnotherSetupWindowRefusesTheSave) {
  DocumentSetupWindow first(job());
  first.show();
  DocumentSetupWindow second(job());
  second.show();
  second.纸张组合框->setCurrentIndex(15);
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    second.打印设置按钮->click();
  }
  const QByteArray saved = file_bytes(file_);
  first.纸张组合框->setCurrentIndex(2);
  // 行数 was changed in this window only and would be acceptable by itself. It is there to show that
  // the conflict over the paper keeps the whole page from being written.
  first.行数框->setText(u("9"));
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    first.打印设置按钮->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, kPrintSettingsChangedMessage);
    EXPECT_EQ(script.shown()[0].icon, MessageIcon::kWarning);
  }
  EXPECT_EQ(file_bytes(file_), saved) << "nothing of the refused page is written";
  first.force_close();
  second.force_close();
}

namespace {

// Closing the set-up window with a page typed over and not saved (keys captured
// included) asks once: 取消 stays with the typing, 保存 stores every page typed
// over and closes, 不保存 lets the typing go; a save refused from the question
// keeps the window; a window left as shown closes without a word.
TEST_F(DocumentSetupWindowTest, ClosingWithTypingNotSavedAsks) {
  // A null "saved" marks a page whose value is a whole list; stored() then looks for the typed
  // text inside it instead of comparing the full value.
  struct Page {
    const char* name;
    std::function<void(DocumentSetupWindow&)> type;
    QString section;
    const char* key;
    const char* saved;
  };
  // Selecting everything first makes the typed text replace the default instead of being added to
  // it.
  const auto type_into = [](QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    tessaro_test::type_text(box, u(text));
  };
  const QList<Page> pages = {
      {"bill", [&](DocumentSetupWindow& w) { type_into(w.行数框, "12"); }, kBillSection, "行数", "12"},
      {"company", [&](DocumentSetupWindow& w) { type_into(w.company_texts[0], "南门店"); }, kCompanySection, "用户名",
       nullptr},
      {"receipt", [&](DocumentSetupWindow& w) { type_into(w.小票标题, "南门店"); }, kReceiptSection, "标题",
       "南门店"},
      {"keys", [](DocumentSetupWindow& w) { QTest::keyClick(w.key_boxes[2], Qt::Key_F9); }, kShortcutSection,
       "物流数", "112/113/120/115/116/117/118/119"},
      {"approval", [&](DocumentSetupWindow& w) { type_into(w.编辑框1, "库管"); }, kApprovalSection, "名称", "库管"},
  };
  const QString question = platform::ui::pending_typing_question(u("打印设置"));
  const auto stored = [&](const Page& p) {
    const QString value = key(p.section, p.key);
    return p.saved ? value == u(p.saved) : value.contains(u("南门店"));
  };
  for (const Page& page : pages) {
    for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
      SCOPED_TRACE(testing::Message() << page.name << " " << static_cast<int>(answer));
      QFile::remove(file_);
      closed_ = 0;
      DialogScript script;
      script.press_on(question, answer);
      // Saving from the question shows the usual 完成 message as a second dialog, which needs an
      // answer of its own.
      if (answer == MessageAnswer::kSave) script.press_on(u("完成"), MessageAnswer::kOk);
      // A window opened with open_non_modal is deleted after it closes, so it is made with new and
      // watched through a QPointer.
      QPointer<DocumentSetupWindow> w = new DocumentSetupWindow(job());
      w->open_non_modal(nullptr);
      page.type(*w);
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
      ASSERT_FALSE(script.shown().empty());
      EXPECT_EQ(script.shown()[0].text, question);
      EXPECT_EQ(!w.isNull(), answer == MessageAnswer::kCancel);
      EXPECT_EQ(closed_, answer == MessageAnswer::kCancel ? 0 : 1);
      // All five pages are checked each time: 保存 must store the page typed over and none of the
      // others, and the other two answers must store nothing.
      for (const Page& other : pages)
        EXPECT_EQ(stored(other), answer == MessageAnswer::kSave && other.name == page.name) << other.name;
      // After 取消 the window is still open with its typing, so it is removed here before the next
      // pass starts.
      if (w) {
        w->force_close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
  }
  // Two pages typed over: one question, both saved. Then 行数 refused: the window
  // stays with its typing.
  {
    QFile::remove(file_);
    DialogScript script;
    // One question but two 完成 messages, because each of the two pages typed over is saved with a
    // message of its own.
    script.press_on(question, MessageAnswer::kSave).press_on(u("完成"), MessageAnswer::kOk);
    script.press_on(u("完成"), MessageAnswer::kOk);
    QPointer<DocumentSetupWindow> w = new DocumentSetupWindow(job());
    w->open_non_modal(nullptr);
    pages[0].type(*w);
    pages[4].type(*w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_FALSE(w);
    EXPECT_TRUE(stored(pages[0]));
    EXPECT_TRUE(stored(pages[4]));
  }
  {
    QFile::remove(file_);
    DialogScript script;
    // The refusal takes the place of 完成. The window must then stay open, or the rejected "0" would
    // be lost without a chance to correct it.
    script.press_on(question, MessageAnswer::kSave).press_on(kBillRowsRefusal, MessageAnswer::kOk);
    QPointer<DocumentSetupWindow> w = new DocumentSetupWindow(job());
    w->open_non_modal(nullptr);
    type_into(w->行数框, "0");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->行数框->text(), u("0"));
    EXPECT_EQ(key(kBillSection, "行数"), u("<missing>"));
    w->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // This script has no answers prepared, and the empty list at the end shows that closing an
  // untouched window raised no dialog.
  DialogScript quiet;
  QPointer<DocumentSetupWindow> w = new DocumentSetupWindow(job());
  w->open_non_modal(nullptr);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  EXPECT_TRUE(quiet.shown().empty());
}

}  // namespace
