// The finance document window as the cashier uses it: panels by type and funds
// account, numbering mode, make-out, save (with print at once) and the print
// set-up window.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTest>
#include <functional>

#include "accounting/finance_docs/finance_document_window.h"
#include "accounting/finance_docs/finance_print_setup_window.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/three_column_details.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "partners/customer_records.h"
#include "partners/partner_records.h"
#include "finance_window_test_support.h"
#include "maintenance/cleanup.h"
#include "platform/db/connection.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/operator_rename.h"
#include "support/typing.h"
#include "support/user_click.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;

class FinanceWindowTest : public finance_test::FinanceWindowTest {
 protected:
  static QString pdf_text(const QString& pdf) {
    QProcess text;
    text.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    text.waitForFinished(120000);
    return QString::fromUtf8(text.readAllStandardOutput());
  }
};

TEST_F(FinanceWindowTest, TheBankPanelFollowsTheFundsAccountAndEveryTypeChoiceHidesIt) {
  FinanceDocumentWindow* w = open();
  EXPECT_EQ(w->标签40->text(), u("财务管理单据"));
  pick_type(w, kFinanceReceipt);
  EXPECT_EQ(w->标签40->text(), u("收款收据"));
  EXPECT_FALSE(w->图片框2->isHidden());
  pick(w->组合框6, u("现金"));
  EXPECT_TRUE(w->图片框3->isHidden());
  pick(w->组合框6, u("银行存款"));
  EXPECT_FALSE(w->图片框3->isHidden());
  EXPECT_EQ(w->资金科目框->text(), u("银行存款"));
  pick(w->组合框6, u("现金"));
  EXPECT_TRUE(w->图片框3->isHidden());
  pick(w->组合框6, u("银行存款"));
  // The funds account chosen is the user's: the new type asks before it lets it go.
  script_.press(MessageAnswer::kDiscard);
  pick_type(w, kFinancePayment);
  EXPECT_TRUE(w->图片框3->isHidden());
  EXPECT_EQ(w->标签2->text(), u("收款单位"));
  // The settlement, another type, the settlement again: each subject once.
  pick_type(w, kFinanceSettlement);
  pick_type(w, kFinanceExpense);
  pick_type(w, kFinanceSettlement);
  EXPECT_FALSE(w->图片框5->isHidden());
  EXPECT_FALSE(w->图片框1->isHidden());
  ASSERT_EQ(w->费用明细科目框->count(), 2);
  EXPECT_EQ(w->费用明细科目框->itemText(1), u("水电"));
  // A separator empties the document and names no type.
  script_.press(MessageAnswer::kOk);
  pick_type(w, 3);
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{u("当前单据有未保存的修改，是否保存？"), u("请选择类型名称")}));
  EXPECT_EQ(w->draft().type_index, -1);
}

TEST_F(FinanceWindowTest, ManualNumberingLeavesTheTypedNumber) {
  const core::general_settings::Key key = core::general_settings::kAutomaticDocumentNumbers;
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), book_.session.settings_password, QString::fromUtf8(key.section),
                                       QString::fromUtf8(key.key), u("假")));
  FinanceDocumentWindow* w = open();
  EXPECT_FALSE(w->编号方式选择框->isChecked());
  EXPECT_EQ(w->编号方式选择框->text(), u("手工编号"));
  EXPECT_FALSE(w->单据编号框->isReadOnly());
  pick_type(w, kFinanceExpense);
  pick(w->单位名称框, u("房租"));
  w->实际发生金额->setText(u("20"));
  w->单据编号框->setText(u("MY-1"));
  w->make_out();
  EXPECT_EQ(w->单据编号框->text(), u("MY-1"));
  EXPECT_EQ(w->单位编号框->text(), u("640"));
}

// A number typed by hand with the input method in full-width mode, or with a blank
// after it, is the number it shows: stored, booked and printed in its plain form,
// and refused beside the same number stored before.
TEST_F(FinanceWindowTest, ANumberTypedInFullWidthIsStoredAndPrintedInItsPlainForm) {
  const core::general_settings::Key key = core::general_settings::kAutomaticDocumentNumbers;
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), book_.session.settings_password, QString::fromUtf8(key.section),
                                       QString::fromUtf8(key.key), u("假")));
  ASSERT_TRUE(platform::settings::ini_write(path("dycc.ini"), kFinancePrintSection, kFinancePrintAtOnceKey, u("是")));
  platform::print::set_fallback_pdf_folder(path("pdf"));
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  const auto make_out_expense = [&](const QString& number) {
    pick_type(w, kFinanceExpense);
    pick(w->单位名称框, u("房租"));
    w->实际发生金额->setText(u("20"));
    w->单据编号框->clear();
    tessaro_test::type_text(w->单据编号框, number);
    w->make_out();
  };
  make_out_expense(u("ＭＹ－１"));
  script_.press_on(u("保存成功"), MessageAnswer::kOk);
  w->save();
  EXPECT_EQ(rows(year_table(), u("SELECT 单据号 FROM data")), QStringList{u("MY-1")});
  EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT DISTINCT 来源单号 FROM data WHERE 来源单号 LIKE '%1'")),
            QStringList{u("MY-1")});
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) == 0) {
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains(u("单据编号：MY-1"))) << text.toStdString();
  }
  platform::print::set_fallback_pdf_folder(QString());
  make_out_expense(u("MY-1 "));
  script_.press(MessageAnswer::kOk);
  w->save();
  EXPECT_EQ(script_.shown_texts().last(), u("编号重复，不能保存"));
  EXPECT_EQ(rows(year_table(), u("SELECT 单据号 FROM data")), QStringList{u("MY-1")});
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join(u("\n")).toStdString();
}

TEST_F(FinanceWindowTest, AMadeOutReceiptSavesPrintsAtOnceAndEmptiesTheWindow) {
  ASSERT_TRUE(platform::settings::ini_write(path("dycc.ini"), kFinancePrintSection, kFinancePrintAtOnceKey, u("是")));
  platform::print::set_fallback_pdf_folder(path("pdf"));
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  EXPECT_EQ(w->上次金额框->text(), u("3560"));
  pick(w->组合框6, u("银行存款"));
  emit w->银行账号框->aboutToDropDown();
  pick(w->银行账号框, u("工商银行"));
  w->实际发生金额->setText(u("560"));
  pick(w->经手框, u("张晓燕"));
  w->备注框->setText(u("月结"));
  w->make_out();
  EXPECT_EQ(w->单据编号框->text(), u("SH260305t1"));
  EXPECT_EQ(w->累计对账框->text(), u("3000"));
  EXPECT_TRUE(w->对账信息框->toPlainText().contains(u("伍佰陆拾元整")));
  screenshot(w, u("finance_receipt_made_out.png"));

  // A save the statement table's reader blocks fails and keeps the document.
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(path("spk/spdzd.edb"));
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    w->save();
    platform::db::detail::set_busy_wait(busy_wait);
  }
  EXPECT_EQ(script_.shown_texts().last(), u("保存失败"));
  EXPECT_EQ(w->单据编号框->text(), u("SH260305t1"));
  EXPECT_EQ(w->实际发生金额->text(), u("560"));

  script_.press(MessageAnswer::kOk);
  w->save();
  EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
  EXPECT_EQ(w->单据编号框->text(), QString());
  EXPECT_EQ(w->单位名称框->currentText(), QString());
  EXPECT_EQ(w->对账信息框->toPlainText(), QString());
  EXPECT_EQ(w->制单人框->text(), u("yyy"));
  // The list shows the posted balance.
  bool listed = false;
  for (const CounterpartRow& row : w->lists().customers) {
    if (row.name != u("杭州悦衣服饰有限公司")) continue;
    listed = true;
    EXPECT_EQ(row.last_balance, u("3000"));
    EXPECT_EQ(row.last_number, u("SH260305t1"));
  }
  EXPECT_TRUE(listed);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) == 0) {
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains(u("SH260305t1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("杭州悦衣服饰有限公司"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("澜禾服饰销售收款单"))) << text.toStdString();
  }
  platform::print::set_fallback_pdf_folder(QString());
}

// The logged-in operator renames himself in 操作员权限设置 while the finance
// document window he opened stays open: the receipt made out and saved after is
// stored, stated and booked under his new name as its 制单人, and the box shows it,
// never the name he gave up (it names nobody now).
TEST_F(FinanceWindowTest, AReceiptSavedAfterTheOperatorRenamedHimselfNamesTheNewMaker) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  FinanceDocumentWindow* w = open();
  ASSERT_EQ(w->制单人框->text(), u("yyy"));
  EXPECT_EQ(tessaro_test::rename_logged_in_operator(login.session, u("老板"), script_), u("老板"));
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  pick(w->组合框6, u("现金"));
  w->实际发生金额->setText(u("560"));
  w->make_out();
  EXPECT_EQ(w->制单人框->text(), u("老板"));
  script_.press_on(u("保存成功"), MessageAnswer::kOk);
  w->save();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join(u("\n")).toStdString();
  EXPECT_EQ(rows(year_table(), u("SELECT 综合 FROM data")), QStringList{u("$老板$$0")});
  EXPECT_EQ(rows(path("spk/spdzd.edb"), u("SELECT DISTINCT 收款人 FROM data WHERE 流水号 = 'SH260305t1'")),
            QStringList{u("老板")});
  EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT DISTINCT 制单 FROM data WHERE 来源单号 = 'SH260305t1'")),
            QStringList{u("老板")});
  EXPECT_EQ(w->制单人框->text(), u("老板"));
}

// The printed document states the counterpart and figures its statement was made
// out from: with a box changed since 开单, 打印 asks for a new 开单 as the save
// does, instead of printing a receipt that names one customer and states another.
TEST_F(FinanceWindowTest, APrintAfterABoxChangedSinceMakeOutAsksForANewOne) {
  add_partner("khk/khsz.edb", 900001, u("温州新客户"), u("WZ"));
  bool previewed = false;
  platform::print::set_preview_runner([&](QPrintPreviewDialog*) {
    previewed = true;
    return 0;
  });
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  pick(w->组合框6, u("现金"));
  w->实际发生金额->setText(u("560"));
  w->make_out();
  ASSERT_TRUE(w->对账信息框->toPlainText().contains(u("杭州悦衣服饰有限公司")));
  w->按钮5->click();
  EXPECT_TRUE(previewed);
  previewed = false;
  pick(w->单位名称框, u("温州新客户"));
  script_.press(MessageAnswer::kOk);
  w->按钮5->click();
  EXPECT_FALSE(previewed);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("单据内容在开单后有改动，请重新开单")});
  // Made out again, it prints.
  w->make_out();
  w->按钮5->click();
  EXPECT_TRUE(previewed);
  platform::print::set_preview_runner({});
}

TEST_F(FinanceWindowTest, TheSettlementWithCashReturnedShowsItsFigures) {
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 1000);
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceSettlement);
  EXPECT_EQ(w->标签10->text(), u("退回现金数"));
  pick(w->资金平衡框, u("有应退回款"));
  EXPECT_EQ(w->标签10->text(), u("收回现金数"));
  EXPECT_EQ(w->标签2->text(), u("原借款人"));
  EXPECT_EQ(w->标签5->text(), u("票据总额"));
  pick(w->单位名称框, u("王丽"));
  w->费用金额框->setText(u("600"));
  pick(w->费用明细科目框, u("房租"));
  w->实际发生金额->setText(u("400"));
  w->make_out();
  EXPECT_EQ(w->累计对账框->text(), u("0"));
  EXPECT_EQ(w->单据编号框->text(), u("TJ260305t1"));
  EXPECT_TRUE(w->对账信息框->toPlainText().endsWith(u("尚有往来余额：0。")));
  screenshot(w, u("finance_settlement_made_out.png"));
  // Changing the amount after 开单 asks for a new make-out; nothing is written.
  w->实际发生金额->setText(u("300"));
  script_.press(MessageAnswer::kOk);
  w->save();
  EXPECT_EQ(script_.shown_texts().last(), u("单据内容在开单后有改动，请重新开单"));
  EXPECT_EQ(rows(year_table(), "SELECT count(*) FROM data"), QStringList{u("0")});
}

TEST_F(FinanceWindowTest, ThePrintSetUpShowsTheStoredPaperAndRefusesWhatThePrintCannotTake) {
  struct Case {
    const char* paper;  // nullptr: key missing
    const char* item;
  };
  const Case cases[] = {{nullptr, "2   ：#A4纸(210x297毫米)"}, {"1086", "1086: 205x90"},
                        {"16", "16  ：#对开纸(216x330毫米)"},    {"", "2   ：#A4纸(210x297毫米)"},
                        {"0", "2   ：#A4纸(210x297毫米)"},      {"17", "2   ：#A4纸(210x297毫米)"},
                        {"abc", "2   ：#A4纸(210x297毫米)"},    {"3", "3   ：#A5纸(148x210毫米)"}};
  const QString ini = path("dycc.ini");
  for (const Case& c : cases) {
    QFile::remove(ini);
    // An empty value is written as the file's text: the plain writer refuses none.
    if (c.paper && *c.paper) {
      ASSERT_TRUE(platform::settings::ini_write(ini, kFinancePrintSection, u("纸张"), u(c.paper)));
    }
    if (c.paper && !*c.paper) {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("\xEF\xBB\xBF") + QString(u("[财务单据设置]\r\n纸张=\r\n")).toUtf8());
    }
    FinancePrintSetupWindow w(ini);
    w.show();
    EXPECT_EQ(w.纸张组合框->currentText(), u(c.item)) << (c.paper ? c.paper : "missing");
    w.force_close();
  }
  QFile::remove(ini);
  FinancePrintSetupWindow w(ini);
  w.show();
  screenshot(&w, u("finance_print_setup.png"));
  EXPECT_EQ(w.方向组合框->currentText(), u("0、纵向"));
  EXPECT_FALSE(w.立即打印单选框->isChecked());
  // A font box without a comma starts the dialog with the default; a size of
  // 10.5 comes back whole, confirmed or not.
  w.标题字体框->setText(u("黑体"));
  script_.cancel();
  w.标题字体按钮->click();
  EXPECT_EQ(w.标题字体框->text(), u("宋体,12"));
  w.表格字体框->setText(u("宋体,10.5"));
  script_.cancel();
  w.表格字体按钮->click();
  EXPECT_EQ(w.表格字体框->text(), u("宋体,10"));
  script_.pick_font(u("黑体"), 10);
  w.表格字体按钮->click();
  EXPECT_EQ(w.表格字体框->text(), u("黑体,10"));

  const std::pair<QLineEdit*, const char*> refused[] = {
      {w.行高框, "0"}, {w.行高框, "1.5"}, {w.份数框, ""}, {w.份数框, "0"}, {w.上框, "-1"}, {w.右框, "x"}};
  for (const auto& [box, value] : refused) {
    const QString before = box->text();
    box->setText(u(value));
    script_.press(MessageAnswer::kOk);
    w.save_settings();
    EXPECT_FALSE(QFile::exists(ini)) << value;
    box->setText(before);
  }
  EXPECT_EQ(script_.shown_texts().mid(script_.shown_texts().size() - 6),
            (QStringList{u("表格行高必须是不小于1的整数"), u("表格行高必须是不小于1的整数"),
                         u("打印份数必须是不小于1的整数"), u("打印份数必须是不小于1的整数"),
                         u("上边距必须是不小于0的整数"), u("右边距必须是不小于0的整数")}));
  w.纸张组合框->setCurrentIndex(16);
  w.立即打印单选框->setChecked(true);
  w.save_settings();
  const FinancePrintSettings stored = read_finance_print_settings(ini);
  EXPECT_EQ(stored.paper, u("1086"));
  EXPECT_EQ(stored.print_at_once, u("是"));
  EXPECT_EQ(stored.table_font, u("黑体,10"));
  EXPECT_EQ(stored.orientation, u("0"));
  FinancePrintSetupWindow again(ini);
  again.show();
  again.纸张组合框->setCurrentIndex(1);
  again.save_settings();
  EXPECT_EQ(read_finance_print_settings(ini).paper, u("2"));
}

// Leaving the print set-up with boxes typed over and not saved (退出 or the title
// bar) asks once: 取消 stays with the typing, 保存 stores it and closes, 不保存 lets
// it go; a save refused from the question keeps the window and the typing; a
// window left as shown closes without a word.
TEST_F(FinanceWindowTest, LeavingThePrintSetUpWithTypingNotSavedAsks) {
  const QString ini = path("dycc.ini");
  const QString question = platform::ui::pending_typing_question(u("打印设置"));
  struct Case {
    MessageAnswer answer;
    const char* copies;  // typed into 份数 as well; "0" is refused
    bool stays;
    const char* stored_rows;
  };
  const Case cases[] = {{MessageAnswer::kCancel, nullptr, true, "9"},
                        {MessageAnswer::kDiscard, nullptr, false, "9"},
                        {MessageAnswer::kSave, nullptr, false, "12"},
                        {MessageAnswer::kSave, "0", true, "9"}};
  for (const Case& c : cases) {
    for (const bool by_button : {true, false}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.answer) << " " << (c.copies ? c.copies : "") << " "
                                      << by_button);
      QFile::remove(ini);
      platform::ui::DialogScript script;
      script.press_on(question, c.answer);
      if (c.copies) script.press(MessageAnswer::kOk);  // the refusal
      QPointer<FinancePrintSetupWindow> w = new FinancePrintSetupWindow(ini);
      w->open_non_modal(&host_);
      for (auto [box, text] : {std::pair{w->行数框, "12"}, std::pair{w->份数框, c.copies}}) {
        if (!text) continue;
        box->setFocus();
        box->selectAll();
        tessaro_test::type_text(box, u(text));
      }
      if (by_button) {
        QTest::mouseClick(w->按钮2, Qt::LeftButton);
      } else {
        w->close();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(tessaro_test::all_answers_used(script));
      ASSERT_FALSE(script.shown().empty());
      EXPECT_EQ(script.shown()[0].text, question);
      EXPECT_EQ(script.shown().size(), c.copies ? 2u : 1u);
      EXPECT_EQ(!w.isNull(), c.stays);
      EXPECT_EQ(read_finance_print_settings(ini).rows, u(c.stored_rows));
      if (w) {
        EXPECT_EQ(w->行数框->text(), u("12"));
        w->force_close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
  }
  platform::ui::DialogScript quiet;
  QPointer<FinancePrintSetupWindow> w = new FinancePrintSetupWindow(ini);
  w->open_non_modal(&host_);
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  EXPECT_TRUE(quiet.shown().empty());
}

// Values stored by another version of the program in forms the boxes would not
// take if typed (a row height of 7.5, no copies, a margin of -1) show as stored and
// pass as stored: a save of 行数 alone goes through and leaves them as they were.
// What the user types is still judged.
TEST_F(FinanceWindowTest, StoredOddValuesDoNotBlockASaveOfAnotherBox) {
  const QString ini = path("dycc.ini");
  struct Case {
    const char* key;
    const char* stored;
    QLineEdit* FinancePrintSetupWindow::*box;
  };
  const Case cases[] = {{"行高", "7.5", &FinancePrintSetupWindow::行高框},
                        {"份数", "0", &FinancePrintSetupWindow::份数框},
                        {"上", "-1", &FinancePrintSetupWindow::上框},
                        {"右", "", &FinancePrintSetupWindow::右框}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QFile::remove(ini);
    {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("\xEF\xBB\xBF") +
              (u("[财务单据设置]\r\n") + u(c.key) + u("=") + u(c.stored) + u("\r\n")).toUtf8());
    }
    platform::ui::DialogScript script;
    QPointer<FinancePrintSetupWindow> w = new FinancePrintSetupWindow(ini);
    w->open_non_modal(&host_);
    EXPECT_EQ(((*w).*c.box)->text(), u(c.stored));
    w->行数框->setFocus();
    w->行数框->selectAll();
    tessaro_test::type_text(w->行数框, u("12"));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(script.shown_texts().isEmpty());
    EXPECT_FALSE(w);
    EXPECT_EQ(read_finance_print_settings(ini).rows, u("12"));
    EXPECT_EQ(platform::settings::ini_read(ini, kFinancePrintSection, u(c.key), u("<none>")), u(c.stored));
    if (w) w->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Typed over, the same value is refused, naming its box.
  platform::ui::DialogScript script;
  script.press(MessageAnswer::kOk);
  QPointer<FinancePrintSetupWindow> w = new FinancePrintSetupWindow(ini);
  w->open_non_modal(&host_);
  w->右框->setFocus();
  tessaro_test::type_text(w->右框, u("x"));
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{u("右边距必须是不小于0的整数")});
  ASSERT_TRUE(w);
  w->force_close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// A bank account or an expense subject renamed or deleted by another window after
// the finance window offered it, or a customer or a staff payer deleted so: the
// document is not booked under a name the chart or the customer table no longer
// holds (the refusal names it and nothing is written), and the window's lists then
// offer the names of now, so that choosing again is enough.
TEST_F(FinanceWindowTest, ANameRenamedOrDeletedElsewhereSinceItWasOfferedIsChosenAgain) {
  struct Case {
    int type;
    const char* chosen;
    const char* table;      // what another window changes, and how
    const char* name_field;
    const char* now;        // the name of now; empty: deleted
    bool before_make_out;   // changed before 开单 (else between 开单 and 保存)
    const char* refusal;
  };
  const Case cases[] = {
      {kFinanceWithdrawal, "工商银行", "hsk/slkm.edb", "明细科目", "", false,
       "银行账号“工商银行”已不在银行存款的明细科目中，请重新选择"},
      {kFinanceDeposit, "建设银行", "hsk/slkm.edb", "明细科目", "", true,
       "银行账号“建设银行”已不在银行存款的明细科目中，请重新选择"},
      {kFinanceExpense, "房租", "hsk/dlkm.edb", "明细科目", "", false,
       "费用科目“房租”已不在管理费用的明细科目中，请重新选择"},
      {kFinanceReceipt, "杭州悦衣服饰有限公司", "khk/khsz.edb", "单位名称", "", true,
       "单位名称“杭州悦衣服饰有限公司”已不在往来单位中，请重新选择"},
      {kFinanceOtherIncome, "赵敏", "rsk/hmc.edb", "姓名", "", true,
       "付款人“赵敏”已不在人事档案中，请重新选择"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    FinanceDocumentWindow* w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, c.type);
    pick(w->单位名称框, u(c.chosen));
    if (c.type == kFinanceReceipt) pick(w->组合框6, u("现金"));
    w->实际发生金额->setText(u("100"));
    const auto change_elsewhere = [&] {
      platform::db::Table t(path(c.table), password_);
      ASSERT_TRUE(t.find(platform::db::eq(u(c.name_field), u(c.chosen))));
      if (QString(u(c.now)).isEmpty()) {
        ASSERT_TRUE(t.remove());
      } else {
        ASSERT_TRUE(t.set_values({{u(c.name_field), u(c.now)}}));
      }
      ASSERT_TRUE(t.close());
    };
    if (c.before_make_out) change_elsewhere();
    const QStringList vouchers_before = rows(path("hsk/pz.edb"), u("SELECT * FROM data"));
    const qsizetype shown = script_.shown_texts().size();
    script_.press(MessageAnswer::kOk);
    if (!c.before_make_out) {
      tessaro_test::user_click(w->按钮2);
      ASSERT_EQ(script_.shown_texts().size(), shown);
      change_elsewhere();
      tessaro_test::user_click(w->按钮4);
    } else {
      tessaro_test::user_click(w->按钮2);
    }
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    EXPECT_EQ(script_.shown_texts().last(), u(c.refusal));
    EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT * FROM data")), vouchers_before);
    EXPECT_EQ(w->单位名称框->findText(u(c.chosen)), -1);
    EXPECT_EQ(w->单位名称框->currentText(), QString());

    // Chosen again from the names of now, it is booked under them.
    if (!QString(u(c.now)).isEmpty()) {
      pick(w->单位名称框, u(c.now));
      tessaro_test::user_click(w->按钮2);
      ASSERT_EQ(script_.shown_texts().size(), shown + 1);
      script_.press(MessageAnswer::kOk);
      tessaro_test::user_click(w->按钮4);
      EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
      EXPECT_TRUE(rows(path("hsk/pz.edb"), u("SELECT * FROM data")).join(u("\n")).contains(u(c.now)));
    } else {
      script_.press(MessageAnswer::kDiscard);  // the amount typed is let go
    }
    w->close();
  }
}

// A customer, supplier, debtor or 其他收入 payer chosen in the finance window, then
// renamed in his own window or by another program (before 开单, or between 开单 and
// 保存): the document is made out and booked under his name of now, with a
// statement that names him so and nothing under the name he gave up. One deleted
// meanwhile, even with a newcomer under his number since, is refused, naming him,
// with nothing written and the amount typed kept.
TEST_F(FinanceWindowTest, ACounterpartRenamedSinceHeWasChosenIsBookedUnderHisNameOfNow) {
  enum How { kHere, kAnotherProgram, kDeleted, kNewcomerUnderHisNumber };
  struct Case {
    int type;
    partners::PartnerKind kind;
    const char* table;
    const char* number;
    const char* chosen;
    const char* now;  // the name of now, or the newcomer's
    bool before_make_out;
    How how;
    bool added = false;  // added to his table for this case alone
  };
  const Case cases[] = {
      {kFinanceReceipt, partners::PartnerKind::kCustomer, "khk/khsz.edb", "800005", "杭州悦衣服饰有限公司",
       "悦衣服饰", false, kHere},
      {kFinancePayment, partners::PartnerKind::kSupplier, "gyk/gysz.edb", "900001", "广州白马男装有限公司",
       "白马男装", true, kHere},
      {kFinanceStaffLoan, partners::PartnerKind::kOtherDebtor, "gyk/yssz.edb", "700001", "备用金", "周转金",
       false, kHere},
      {kFinancePayment, partners::PartnerKind::kSupplier, "gyk/gysz.edb", "900002", "杭州四季青女装批发行", "",
       false, kDeleted},
      {kFinanceReceipt, partners::PartnerKind::kCustomer, "khk/khsz.edb", "800101", "城东服饰", "东城衣坊",
       false, kAnotherProgram, true},
      {kFinancePayment, partners::PartnerKind::kSupplier, "gyk/gysz.edb", "900101", "城西鞋业", "西城鞋厂",
       true, kAnotherProgram, true},
      {kFinanceStaffLoan, partners::PartnerKind::kOtherDebtor, "gyk/yssz.edb", "700101", "门店备用金",
       "门店周转金", false, kAnotherProgram, true},
      {kFinanceOtherIncome, partners::PartnerKind::kCustomer, "rsk/hmc.edb", "9101", "付款甲", "付款乙", false,
       kAnotherProgram, true},
      {kFinanceOtherIncome, partners::PartnerKind::kCustomer, "rsk/hmc.edb", "9102", "付款丙", "付款丁", true,
       kAnotherProgram, true},
      {kFinanceReceipt, partners::PartnerKind::kCustomer, "khk/khsz.edb", "800102", "城南服饰", "城南新客",
       false, kNewcomerUnderHisNumber, true},
      {kFinancePayment, partners::PartnerKind::kSupplier, "gyk/gysz.edb", "900102", "城北鞋业", "城北新厂", true,
       kNewcomerUnderHisNumber, true},
      {kFinanceOtherIncome, partners::PartnerKind::kCustomer, "rsk/hmc.edb", "9103", "付款戊", "付款己", false,
       kNewcomerUnderHisNumber, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.how) + (c.before_make_out ? " before" : " after"));
    const QString chosen = u(c.chosen);
    const QString now = u(c.now);
    const bool payer = c.type == kFinanceOtherIncome;
    const QString name_field = payer ? u("姓名") : u("单位名称");
    if (c.added && payer) {
      platform::db::Table t(path(c.table), password_);
      ASSERT_TRUE(t.append({}));
      ASSERT_TRUE(t.set_values({{u("档案编号"), u(c.number)}, {u("姓名"), chosen}}));
      ASSERT_TRUE(t.close());
    } else if (c.added) {
      add_partner(u(c.table), QString::fromUtf8(c.number).toInt(), chosen, u("CS"));
    }
    FinanceDocumentWindow* w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, c.type);
    pick(w->单位名称框, chosen);
    if (c.type == kFinanceReceipt || c.type == kFinancePayment) pick(w->组合框6, u("现金"));
    w->实际发生金额->setText(u("120"));
    const auto change_elsewhere = [&] {
      if (c.how != kHere) {
        platform::db::Table t(path(c.table), password_);
        ASSERT_TRUE(t.find(platform::db::eq(name_field, chosen)));
        if (c.how == kAnotherProgram) {
          // Another program writes the record itself: this run notes no rename.
          ASSERT_TRUE(t.set_values({{name_field, now}}));
        } else {
          QVariantList newcomer;
          for (int i = 1; i <= t.field_count(); ++i)
            newcomer << (t.field_name(i) == name_field ? QVariant(now) : t.value(i));
          ASSERT_TRUE(t.remove());
          if (c.how == kNewcomerUnderHisNumber) {
            ASSERT_TRUE(t.append(newcomer));
          }
        }
        ASSERT_TRUE(t.close());
      } else if (c.kind == partners::PartnerKind::kCustomer) {
        const QStringList row =
            rows(path(c.table), u("SELECT * FROM data WHERE 单位编号 = ") + QString::fromUtf8(c.number));
        ASSERT_EQ(row.size(), 1);
        const partners::CustomerForm loaded = partners::customer_form_from_row(row[0].split(u'|'));
        partners::CustomerForm renamed = loaded;
        renamed.name = now;
        ASSERT_TRUE(partners::modify_customer({path(c.table), path("hsk/slkm.edb"), password_},
                                              {QString::fromUtf8(c.number), chosen}, renamed, loaded)
                        .ok);
      } else {
        ASSERT_TRUE(partners::modify_partner(c.kind, {path(c.table), path("hsk/slkm.edb"), password_},
                                             {QString::fromUtf8(c.number), chosen}, QString::fromUtf8(c.number), now,
                                             {})
                        .ok);
      }
    };
    const qsizetype shown = script_.shown_texts().size();
    if (c.before_make_out) change_elsewhere();
    const bool gone = c.how == kDeleted || c.how == kNewcomerUnderHisNumber;
    if (c.before_make_out && gone) script_.press(MessageAnswer::kOk);
    tessaro_test::user_click(w->按钮2);
    const QString refusal = payer ? u("付款人“") + chosen + u("”已不在人事档案中，请重新选择")
                                  : u("单位名称“") + chosen + u("”已不在往来单位中，请重新选择");
    if (c.before_make_out && gone) {
      ASSERT_EQ(script_.shown_texts().size(), shown + 1);
      EXPECT_EQ(script_.shown_texts().last(), refusal);
      EXPECT_EQ(w->实际发生金额->text(), u("120"));
      script_.press(MessageAnswer::kDiscard);
      w->close();
      continue;
    }
    ASSERT_EQ(script_.shown_texts().size(), shown);
    if (!c.before_make_out) change_elsewhere();
    const QStringList vouchers_before = rows(path("hsk/pz.edb"), u("SELECT * FROM data"));
    const QStringList documents_before = rows(year_table(), u("SELECT 单据号 FROM data"));
    script_.press(MessageAnswer::kOk);
    tessaro_test::user_click(w->按钮4);
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    if (gone) {
      EXPECT_EQ(script_.shown_texts().last(), refusal);
      EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT * FROM data")), vouchers_before);
      EXPECT_EQ(rows(year_table(), u("SELECT 单据号 FROM data")), documents_before);
      EXPECT_EQ(w->实际发生金额->text(), u("120"));
      script_.press(MessageAnswer::kDiscard);
      w->close();
      continue;
    }
    EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
    EXPECT_EQ(w->单位名称框->currentText(), QString());  // emptied for the next document
    const QStringList kept = rows(year_table(), u("SELECT 单位名, 内容 FROM data ORDER BY rowid DESC LIMIT 1"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith(now + u("|"))) << kept[0].toStdString();
    EXPECT_TRUE(kept[0].contains(u("今收到") + now) || kept[0].contains(u("向") + now)) << kept[0].toStdString();
    EXPECT_FALSE(kept[0].contains(chosen)) << kept[0].toStdString();
    const QString vouchers = rows(path("hsk/pz.edb"), u("SELECT * FROM data")).join(u("\n"));
    EXPECT_FALSE(vouchers.contains(chosen));
    if (payer) {
      w->close();
      continue;
    }
    EXPECT_TRUE(vouchers.contains(now));
    const QStringList account =
        rows(path(c.table), u("SELECT 单位名称, 上次单据号 FROM data WHERE 单位编号 = ") + QString::fromUtf8(c.number));
    ASSERT_EQ(account.size(), 1);
    EXPECT_TRUE(account[0].startsWith(now + u("|"))) << account[0].toStdString();
    w->close();
  }
}

// A bank account or an expense subject chosen in the finance window (as the
// counterpart of 存款转现金, 现金转存款 or 日常报销, the bank account of a receipt
// or payment through the bank, the expense subject of 借款报销), then renamed in
// 会计设置 or by another program before 开单 or between 开单 and 保存: the document
// is booked under its name of now, found by the detail record it was offered as,
// even when a newcomer has taken the name it gave up. One deleted since is refused
// naming it, nothing written and the amount typed kept; one deleted with a newcomer
// of its name since is booked under that name, which the books know it by.
TEST_F(FinanceWindowTest, ABankAccountOrExpenseSubjectRenamedSinceItWasChosenIsBookedUnderItsNameOfNow) {
  enum How {
    kHere,
    kAnotherProgram,
    kRenamedAndANewcomerTakesTheName,
    kDeleted,
    kDeletedAndANewcomerOfItsName,
    kDeletedAndANewcomerAppendedAfter,  // the last record gone: its key is not the newcomer's
  };
  enum Box { kCounterpart, kBank, kExpense };
  struct Case {
    int type;
    Box box;
    const char* chosen;
    const char* now;
    How how;
    bool before_make_out;
  };
  const Case cases[] = {
      {kFinanceWithdrawal, kCounterpart, "甲银行", "甲银行城东支行", kHere, false},
      {kFinanceDeposit, kCounterpart, "乙银行", "乙银行新户", kAnotherProgram, true},
      {kFinanceDeposit, kCounterpart, "丙银行", "丙银行新户", kRenamedAndANewcomerTakesTheName, false},
      {kFinanceReceipt, kBank, "丁银行", "丁银行新户", kAnotherProgram, false},
      {kFinancePayment, kBank, "戊银行", "戊银行新户", kHere, true},
      {kFinanceReceipt, kBank, "己银行", "己银行新户", kRenamedAndANewcomerTakesTheName, true},
      {kFinanceExpense, kCounterpart, "办公费", "办公用品费", kAnotherProgram, false},
      {kFinanceExpense, kCounterpart, "通讯费", "电话费", kRenamedAndANewcomerTakesTheName, true},
      {kFinanceSettlement, kExpense, "差旅费", "出差费", kAnotherProgram, false},
      {kFinanceSettlement, kExpense, "招待费", "业务招待费", kAnotherProgram, true},
      {kFinanceWithdrawal, kCounterpart, "庚银行", "", kDeleted, false},
      {kFinancePayment, kBank, "辛银行", "", kDeleted, true},
      {kFinanceExpense, kCounterpart, "快递费", "", kDeleted, false},
      {kFinanceSettlement, kExpense, "培训费", "", kDeleted, true},
      {kFinanceDeposit, kCounterpart, "壬银行", "", kDeletedAndANewcomerOfItsName, false},
      {kFinanceExpense, kCounterpart, "维修费", "", kDeletedAndANewcomerOfItsName, true},
      {kFinanceWithdrawal, kCounterpart, "癸银行", "子银行", kDeletedAndANewcomerAppendedAfter, false},
      {kFinanceSettlement, kExpense, "会议费", "会务费", kDeletedAndANewcomerAppendedAfter, true},
  };
  start_module({u("科目设置")});
  const SettingsRights rights = settings_rights_at_opening();
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.how) + (c.before_make_out ? " before" : " after"));
    const QString chosen = u(c.chosen);
    const bool bank = c.box == kBank || c.type == kFinanceWithdrawal || c.type == kFinanceDeposit;
    const QString subject = bank ? u("银行存款") : u("管理费用");
    const QString table = path(bank ? "hsk/slkm.edb" : "hsk/dlkm.edb");
    const auto add_detail = [&](const QString& name) {
      platform::db::Table t(table, password_);
      if (bank) {
        ASSERT_TRUE(t.append({0, 0, subject, name, 0, u("真")}));
      } else {
        ASSERT_TRUE(t.append({0, 0, subject, name}));
      }
      ASSERT_TRUE(t.close());
    };
    add_detail(chosen);
    const bool deleted = c.how == kDeleted || c.how == kDeletedAndANewcomerAppendedAfter;
    const QString now = deleted || c.how == kDeletedAndANewcomerOfItsName ? chosen : u(c.now);
    FinanceDocumentWindow* w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, c.type);
    if (c.type == kFinanceReceipt) pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
    if (c.type == kFinancePayment) pick(w->单位名称框, u("广州白马男装有限公司"));
    if (c.box == kBank) {
      pick(w->组合框6, u("银行存款"));
      emit w->银行账号框->aboutToDropDown();
      pick(w->银行账号框, chosen);
    } else if (c.box == kExpense) {
      pick(w->资金平衡框, u("有应退回款"));
      pick(w->单位名称框, u("王丽"));
      w->费用金额框->setText(u("60"));
      pick(w->费用明细科目框, chosen);
    } else {
      pick(w->单位名称框, chosen);
    }
    w->实际发生金额->setText(u("40"));
    const auto change = [&] {
      if (c.how == kHere) {
        ASSERT_TRUE(rename_three_column_detail(rights, {subject, chosen, now, u("真")}).done);
        return;
      }
      // Another program writes the chart: this run notes nothing.
      platform::db::Table t(table, password_);
      ASSERT_TRUE(t.find(platform::db::eq(u("总账科目"), subject) && platform::db::eq(u("明细科目"), chosen)));
      if (c.how == kAnotherProgram || c.how == kRenamedAndANewcomerTakesTheName) {
        ASSERT_TRUE(t.set_values({{u("明细科目"), now}}));
      } else {
        ASSERT_TRUE(t.remove());
      }
      ASSERT_TRUE(t.close());
      if (c.how == kRenamedAndANewcomerTakesTheName || c.how == kDeletedAndANewcomerOfItsName) add_detail(chosen);
      if (c.how == kDeletedAndANewcomerAppendedAfter) add_detail(u(c.now));
    };
    const auto booked_under = [&](const QString& name) {
      return rows(path("hsk/pz.edb"), u("SELECT count(*) FROM data WHERE 核算科目 = '") + subject +
                                          u("' AND 明细科目 = '") + name + u("'"))
          .value(0);
    };
    const QString before_now = booked_under(now);
    const QString before_chosen = booked_under(chosen);
    const QStringList vouchers_before = rows(path("hsk/pz.edb"), u("SELECT * FROM data"));
    const qsizetype shown = script_.shown_texts().size();
    const QString refusal = (bank ? u("银行账号“") : u("费用科目“")) + chosen + u("”已不在") + subject +
                            u("的明细科目中，请重新选择");
    if (c.before_make_out) change();
    if (c.before_make_out && deleted) script_.press(MessageAnswer::kOk);
    tessaro_test::user_click(w->按钮2);
    if (!(c.before_make_out && deleted)) {
      ASSERT_EQ(script_.shown_texts().size(), shown);
      if (!c.before_make_out) change();
      script_.press(MessageAnswer::kOk);
      tessaro_test::user_click(w->按钮4);
    }
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    if (deleted) {
      EXPECT_EQ(script_.shown_texts().last(), refusal);
      EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT * FROM data")), vouchers_before);
      EXPECT_EQ(w->实际发生金额->text(), u("40"));
      script_.press(MessageAnswer::kDiscard);
      w->close();
      continue;
    }
    EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
    EXPECT_EQ(booked_under(now).toInt(), before_now.toInt() + 1);
    if (now != chosen) {
      EXPECT_EQ(booked_under(chosen), before_chosen);
    }
    const QString kept = rows(year_table(), u("SELECT 内容 FROM data ORDER BY rowid DESC LIMIT 1")).value(0);
    if (c.box == kCounterpart && bank) {
      EXPECT_TRUE(kept.contains(now)) << kept.toStdString();
      if (now != chosen) {
        EXPECT_FALSE(kept.contains(chosen + u("取出")) || kept.contains(chosen + u("存入")));
      }
    }
    w->close();
  }
}

// The handler chosen, then renamed in the roster (and so in the handlers' list)
// by another window or program before the save: the document is kept under his
// name of now, his record being the one he was offered as. One taken off the
// handlers' list meanwhile is refused, naming him, nothing written, and the list
// offers the names of now, from which he is chosen again.
TEST_F(FinanceWindowTest, AHandlerRenamedSinceHeWasChosenIsKeptUnderHisNameOfNow) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "renamed" : "taken off the list");
    FinanceDocumentWindow* w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, kFinanceReceipt);
    pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
    pick(w->组合框6, u("现金"));
    w->实际发生金额->setText(u("100"));
    const QString chosen = renamed ? u("李建国") : u("李建军");
    pick(w->经手框, chosen);
    const qsizetype shown = script_.shown_texts().size();
    tessaro_test::user_click(w->按钮2);
    ASSERT_EQ(script_.shown_texts().size(), shown);
    if (renamed) {
      // Another program writes the roster and the handlers' list: this run notes nothing.
      for (const char* table : {"rsk/hmc.edb", "rsk/jsyg.edb"}) {
        platform::db::Table t(path(table), password_);
        ASSERT_TRUE(t.replace(platform::db::eq(u("姓名"), chosen), u("姓名"), u("李建军")));
        ASSERT_TRUE(t.close());
      }
    } else {
      platform::db::Table t(path("rsk/jsyg.edb"), password_);
      ASSERT_TRUE(t.remove(platform::db::eq(u("姓名"), chosen)));
      ASSERT_TRUE(t.close());
    }
    const QStringList vouchers_before = rows(path("hsk/pz.edb"), u("SELECT * FROM data"));
    const QStringList kept_before = rows(year_table(), u("SELECT 综合 FROM data"));
    script_.press(MessageAnswer::kOk);
    tessaro_test::user_click(w->按钮4);
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    QString booked = u("李建军");
    if (!renamed) {
      EXPECT_EQ(script_.shown_texts().last(), u("经手员工“") + chosen + u("”已不在名单中，请重新选择"));
      EXPECT_EQ(rows(path("hsk/pz.edb"), u("SELECT * FROM data")), vouchers_before);
      EXPECT_EQ(rows(year_table(), u("SELECT 综合 FROM data")), kept_before);
      EXPECT_EQ(w->经手框->findText(chosen), -1);
      ASSERT_GT(w->经手框->count(), 0);
      booked = w->经手框->itemText(0);
      pick(w->经手框, booked);
      script_.press(MessageAnswer::kOk);
      tessaro_test::user_click(w->按钮4);
    }
    EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
    const QStringList kept = rows(year_table(), u("SELECT 综合 FROM data ORDER BY rowid DESC LIMIT 1"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith(booked + u("$"))) << kept[0].toStdString();
    w->close();
  }
}

// A document filled in, then a stray Down on the type box (or a click on another
// type): the new type would empty everything typed. It asks first: 取消 keeps the
// document and its type, 不保存 starts the new type; closing asks the same.
TEST_F(FinanceWindowTest, AnotherTypeOrClosingOverATypedDocumentAsksFirst) {
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  pick(w->组合框6, u("现金"));
  w->实际发生金额->setFocus();
  tessaro_test::type_text(w->实际发生金额, u("560"));
  w->备注框->setText(u("月结"));
  const QString question = u("当前单据有未保存的修改，是否保存？");

  w->单据类型选择框->setFocus();
  script_.press(MessageAnswer::kCancel);
  QTest::keyClick(w->单据类型选择框, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts(), QStringList{question});
  EXPECT_EQ(w->单据类型选择框->currentIndex(), kFinanceReceipt);
  EXPECT_EQ(w->单位名称框->currentText(), u("杭州悦衣服饰有限公司"));
  EXPECT_EQ(w->实际发生金额->text(), u("560"));
  EXPECT_EQ(w->备注框->text(), u("月结"));

  script_.press(MessageAnswer::kDiscard);
  QTest::keyClick(w->单据类型选择框, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 2);
  EXPECT_EQ(w->单据类型选择框->currentIndex(), kFinanceOtherIncome);
  EXPECT_EQ(w->实际发生金额->text(), QString());

  // Nothing typed: another type and closing ask nothing.
  QTest::keyClick(w->单据类型选择框, Qt::Key_Up);
  EXPECT_EQ(script_.shown_texts().size(), 2);
  w->实际发生金额->setFocus();
  tessaro_test::type_text(w->实际发生金额, u("80"));
  script_.press(MessageAnswer::kCancel);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 3);
  EXPECT_TRUE(w->isVisible());
  script_.press(MessageAnswer::kDiscard);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().size(), 4);
}

// Under manual numbering the number is typed like the amount: another type, which
// empties it, and closing ask first, even when nothing else was typed yet.
TEST_F(FinanceWindowTest, AManualNumberTypedAloneIsAskedAboutBeforeItGoes) {
  const core::general_settings::Key key = core::general_settings::kAutomaticDocumentNumbers;
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), book_.session.settings_password, QString::fromUtf8(key.section),
                                       QString::fromUtf8(key.key), u("假")));
  QPointer<FinanceDocumentWindow> w = open();
  pick_type(w, kFinanceExpense);
  w->单据编号框->setFocus();
  tessaro_test::type_text(w->单据编号框, u("MY-3"));
  const QString question = u("当前单据有未保存的修改，是否保存？");
  script_.press(MessageAnswer::kCancel);
  pick_type(w, kFinanceReceipt);
  EXPECT_EQ(script_.shown_texts(), QStringList{question});
  EXPECT_EQ(w->单据类型选择框->currentIndex(), kFinanceExpense);
  EXPECT_EQ(w->单据编号框->text(), u("MY-3"));
  script_.press(MessageAnswer::kCancel);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts(), (QStringList{question, question}));
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->单据编号框->text(), u("MY-3"));
  script_.press(MessageAnswer::kDiscard);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// After a save the funds type goes with the funds account it chose: no type shown
// over an empty account, and the bank panel hidden. Closing then asks nothing, and
// a type chosen for the next document asks nothing either; a funds type chosen for
// it is the user's, and closing asks before it goes.
TEST_F(FinanceWindowTest, AfterASaveTheFundsTypeIsEmptiedWithItsAccount) {
  QPointer<FinanceDocumentWindow> w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  pick(w->组合框6, u("银行存款"));
  emit w->银行账号框->aboutToDropDown();
  pick(w->银行账号框, u("工商银行"));
  w->实际发生金额->setFocus();
  tessaro_test::type_text(w->实际发生金额, u("560"));
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮4, Qt::LeftButton);
  ASSERT_EQ(script_.shown_texts(), QStringList{u("保存成功")});
  EXPECT_EQ(w->资金科目框->text(), QString());
  EXPECT_EQ(w->组合框6->currentIndex(), -1);
  EXPECT_EQ(w->组合框6->currentText(), QString());
  EXPECT_TRUE(w->图片框3->isHidden());

  pick_type(w, kFinanceReceipt);
  EXPECT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(w->组合框6->currentIndex(), -1);
  pick(w->组合框6, u("现金"));
  EXPECT_EQ(w->资金科目框->text(), u("现金"));
  script_.press(MessageAnswer::kCancel);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList{u("当前单据有未保存的修改，是否保存？")});
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->资金科目框->text(), u("现金"));
  script_.press(MessageAnswer::kDiscard);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A document typed but never made out: 保存, of the window or of the question on
// closing, says that 开单 comes first (not that the document changed since, nor,
// under automatic numbering, that a number the user cannot type is missing), and
// the window keeps it. Once made out, the question's 保存 saves it and closes.
TEST_F(FinanceWindowTest, SavingADocumentNeverMadeOutSaysToMakeItOutFirst) {
  const core::general_settings::Key key = core::general_settings::kAutomaticDocumentNumbers;
  const QString made_out_first = u("单据尚未开单，请先开单再保存");
  const QString question = u("当前单据有未保存的修改，是否保存？");
  int saved = 0;
  for (const char* automatic : {"真", "假"}) {
    SCOPED_TRACE(automatic);
    ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), book_.session.settings_password,
                                         QString::fromUtf8(key.section), QString::fromUtf8(key.key), u(automatic)));
    QPointer<FinanceDocumentWindow> w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, kFinanceReceipt);
    pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
    pick(w->组合框6, u("现金"));
    w->实际发生金额->setFocus();
    tessaro_test::type_text(w->实际发生金额, u("560"));
    if (!w->单据编号框->isReadOnly()) {
      w->单据编号框->setFocus();
      tessaro_test::type_text(w->单据编号框, u("SK-7"));
    }
    const qsizetype before = script_.shown_texts().size();
    script_.press(MessageAnswer::kSave).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    w->close();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->按钮4, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().mid(before), (QStringList{question, made_out_first, made_out_first}));
    EXPECT_EQ(script_.shown()[static_cast<size_t>(before) + 1].icon, platform::ui::MessageIcon::kQuestion);
    EXPECT_EQ(w->实际发生金额->text(), u("560"));
    EXPECT_EQ(rows(year_table(), "SELECT count(*) FROM data"), QStringList{QString::number(saved)});

    QTest::mouseClick(w->按钮2, Qt::LeftButton);
    script_.press(MessageAnswer::kSave).press(MessageAnswer::kOk);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(rows(year_table(), "SELECT count(*) FROM data"), QStringList{QString::number(++saved)});
  }
}

// The counterpart search typed key by key after Enter on the name box: blanks
// around the shortcut (the input method's full-width one too) are no part of it,
// and full-width letters are the plain ones.
TEST_F(FinanceWindowTest, TheCounterpartSearchTakesTheShortcutWithoutTheBlanksAroundIt) {
  add_partner("khk/khsz.edb", 11, u("甲客户"), u("zqa"));
  add_partner("khk/khsz.edb", 12, u("乙客户"), u("zqb"));
  FinanceDocumentWindow* w = open();
  pick_type(w, kFinanceReceipt);
  const struct {
    const char* typed;
    QStringList listed;
  } cases[] = {
      {"zq", {u("甲客户"), u("乙客户")}},
      {" zq", {u("甲客户"), u("乙客户")}},
      {"zqb\u3000", {u("乙客户")}},
      {"\u3000zqa ", {u("甲客户")}},
      {"   ", {}},
      {"z qa", {}},
      {"ｚｑ", {u("甲客户"), u("乙客户")}},
      {"\u3000ｚｑb ", {u("乙客户")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->单位名称框->setFocus();
    QTest::keyClick(w->单位名称框, Qt::Key_Return);
    ASSERT_FALSE(w->编辑框1->isHidden());
    tessaro_test::type_text(w->编辑框1, u(c.typed));
    QStringList listed;
    for (int i = 0; i < w->列表框1->count(); ++i) listed << w->列表框1->item(i)->text();
    EXPECT_EQ(listed, c.listed);
    QTest::mouseDClick(w->编辑框1, Qt::LeftButton);
    ASSERT_TRUE(w->编辑框1->isHidden());
  }
  // Enter takes the first one found.
  w->单位名称框->setFocus();
  QTest::keyClick(w->单位名称框, Qt::Key_Return);
  tessaro_test::type_text(w->编辑框1, u("\u3000zqb "));
  QTest::keyClick(w->编辑框1, Qt::Key_Return);
  QTest::keyClick(w->列表框1, Qt::Key_Return);
  EXPECT_EQ(w->单位名称框->currentText(), u("乙客户"));
}

// A search started over the counterpart chosen and left without a result (nothing
// found, a double click back): the name box shows him still, and 开单 makes out
// for him, not refuses him as one no longer among the partners.
TEST_F(FinanceWindowTest, ASearchLeftWithoutAResultKeepsTheCounterpartShown) {
  FinanceDocumentWindow* w = open();
  w->日期框->setDate(QDate(2026, 3, 5));
  pick_type(w, kFinanceReceipt);
  pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
  const QString number = w->单位编号框->text();
  ASSERT_FALSE(number.isEmpty());
  pick(w->组合框6, u("现金"));
  w->实际发生金额->setFocus();
  tessaro_test::type_text(w->实际发生金额, u("560"));
  w->单位名称框->setFocus();
  QTest::keyClick(w->单位名称框, Qt::Key_Return);
  ASSERT_FALSE(w->编辑框1->isHidden());
  tessaro_test::type_text(w->编辑框1, u("qqqq"));
  EXPECT_EQ(w->列表框1->count(), 0);
  QTest::mouseDClick(w->编辑框1, Qt::LeftButton);
  ASSERT_FALSE(w->单位名称框->isHidden());
  EXPECT_EQ(w->单位名称框->currentText(), u("杭州悦衣服饰有限公司"));
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  EXPECT_TRUE(script_.shown_texts().isEmpty()) << script_.shown_texts().join(u("\n")).toStdString();
  EXPECT_EQ(w->单位编号框->text(), number);
  EXPECT_EQ(w->累计对账框->text(), u("3000"));
  EXPECT_TRUE(w->对账信息框->toPlainText().contains(u("杭州悦衣服饰有限公司")));
}

namespace {

// An arrow on a closed list is a choice of the list's next item, by the convention of
// every closed list of the program (Qt's and the platform's: the list's keyboard
// choice), as Down on the closed type list chooses another type: a counterpart so
// chosen is the user's, shown in the draft and asked about when the window closes;
// Escape on the closed list chooses nothing.
TEST_F(FinanceWindowTest, AnArrowOnAClosedListChoosesItsNextItemAndClosingAsksForIt) {
  FinanceDocumentWindow* w = open();
  pick_type(w, kFinanceReceipt);
  QComboBox* names = w->单位名称框;
  ASSERT_GE(names->count(), 2);
  names->setFocus();
  QTest::keyClick(names, Qt::Key_Escape);
  EXPECT_EQ(names->currentIndex(), -1);
  QTest::keyClick(names, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(names->currentIndex(), 0);
  const QString chosen = names->currentText();
  EXPECT_FALSE(chosen.isEmpty());
  QTest::keyClick(names, Qt::Key_Down);
  EXPECT_EQ(names->currentIndex(), 1);
  QTest::keyClick(names, Qt::Key_Up);
  EXPECT_EQ(names->currentText(), chosen);
  const QString question = u("当前单据有未保存的修改，是否保存？");
  script_.press(MessageAnswer::kCancel);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts(), QStringList{question});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(names->currentText(), chosen);
  script_.press(MessageAnswer::kDiscard);
  const QPointer<QWidget> closing(w);  // a window closed for good is deleted
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// Takes `text` from the box's list the way the keyboard does: the list opened, the
// arrows to the item, Enter.
void choose_by_keys(QComboBox* box, const QString& text) {
  const int target = box->findText(text, Qt::MatchExactly);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  ASSERT_TRUE(view->isVisible());
  for (int guard = 0; guard <= box->count() && view->currentIndex().row() != target; ++guard)
    QTest::keyClick(view, view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(box->currentIndex(), target);
}

// The list opened, its items gone through with the arrows, and left with Escape.
void browse_and_leave(QComboBox* box) {
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QTest::keyClick(box->view(), Qt::Key_Down);
  QTest::keyClick(box->view(), Qt::Key_Down);
  QTest::keyClick(box->view(), Qt::Key_Escape);
  QApplication::processEvents();
}

// A choice made only in a closed list (the handler, cash or bank and the bank
// account, the balance kind, the expense subject) is the user's document as much as
// an amount typed: closing or another type asks first, 取消 keeps the choice, 不保存
// lets it go. A list only looked through and left with Escape, or left as the
// window showed it, asks nothing.
TEST_F(FinanceWindowTest, AChoiceMadeOnlyInAClosedListIsAskedAboutBeforeItIsDropped) {
  const QString question = u("当前单据有未保存的修改，是否保存？");
  struct Case {
    const char* what;
    int type;
    std::function<QComboBox*(FinanceDocumentWindow*)> box;
    std::function<void(FinanceDocumentWindow*)> choose;
  };
  const std::vector<Case> cases = {
      {"handler", kFinanceReceipt, [](FinanceDocumentWindow* w) { return w->经手框; },
       [](FinanceDocumentWindow* w) {
         ASSERT_GT(w->经手框->count(), 0);
         choose_by_keys(w->经手框, w->经手框->itemText(w->经手框->count() - 1));
       }},
      {"cash", kFinanceReceipt, [](FinanceDocumentWindow* w) { return w->组合框6; },
       [](FinanceDocumentWindow* w) { choose_by_keys(w->组合框6, u("现金")); }},
      {"bank", kFinancePayment, [](FinanceDocumentWindow* w) { return w->组合框6; },
       [](FinanceDocumentWindow* w) {
         choose_by_keys(w->组合框6, u("银行存款"));
         ASSERT_FALSE(w->图片框3->isHidden());
         w->银行账号框->setFocus();
         w->银行账号框->showPopup();  // the list is read as it drops down
         w->银行账号框->hidePopup();
         ASSERT_GT(w->银行账号框->count(), 0);
         choose_by_keys(w->银行账号框, w->银行账号框->itemText(0));
       }},
      {"balance kind", kFinanceSettlement, [](FinanceDocumentWindow* w) { return w->资金平衡框; },
       [](FinanceDocumentWindow* w) { choose_by_keys(w->资金平衡框, u("还应付给")); }},
      {"expense subject", kFinanceSettlement, [](FinanceDocumentWindow* w) { return w->费用明细科目框; },
       [](FinanceDocumentWindow* w) { choose_by_keys(w->费用明细科目框, u("水电")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<FinanceDocumentWindow> w = open();
    pick_type(w, c.type);
    QComboBox* box = c.box(w);
    browse_and_leave(box);
    EXPECT_EQ(box->currentIndex(), -1);
    c.choose(w);
    const QString chosen = box->currentText();
    ASSERT_FALSE(chosen.isEmpty());
    const qsizetype before = script_.shown_texts().size();
    const int other = c.type == kFinanceReceipt ? kFinancePayment : kFinanceReceipt;

    script_.press(MessageAnswer::kCancel);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().mid(before), QStringList{question});
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(box->currentText(), chosen);

    script_.press(MessageAnswer::kCancel);
    pick_type(w, other);
    EXPECT_EQ(script_.shown_texts().mid(before), (QStringList{question, question}));
    EXPECT_EQ(w->单据类型选择框->currentIndex(), c.type);
    EXPECT_EQ(box->currentText(), chosen);

    script_.press(MessageAnswer::kDiscard);
    pick_type(w, other);
    EXPECT_EQ(script_.shown_texts().size(), before + 3);
    EXPECT_EQ(w->单据类型选择框->currentIndex(), other);

    // The lists as the new type shows them: nothing to ask.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().size(), before + 3);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A bank account chosen for a receipt through the bank, then renamed by 会计设置
// or another program: dropping its list down again (F4, as the user does) shows
// the account chosen under its name of now, found by its record, not an empty
// box; the save books it there without asking for a new 开单. A newcomer that took
// the old name is not the account chosen.
TEST_F(FinanceWindowTest, TheBankListOpenedAfterARenameElsewhereShowsTheAccountChosenUnderItsNameOfNow) {
  enum How { kHere, kAnotherProgram, kRenamedAndANewcomerTakesTheName };
  const struct {
    const char* chosen;
    const char* now;
    How how;
    bool made_out;
  } cases[] = {
      {"丑银行", "丑银行新户", kHere, false},
      {"寅银行", "寅银行新户", kAnotherProgram, true},
      {"卯银行", "卯银行新户", kRenamedAndANewcomerTakesTheName, false},
      {"辰银行", "辰银行新户", kRenamedAndANewcomerTakesTheName, true},
  };
  start_module({u("科目设置")});
  const SettingsRights rights = settings_rights_at_opening();
  const QString subject = u("银行存款");
  const QString table = path("hsk/slkm.edb");
  const auto add_detail = [&](const QString& name) {
    platform::db::Table t(table, password_);
    ASSERT_TRUE(t.append({0, 0, subject, name, 0, u("真")}));
    ASSERT_TRUE(t.close());
  };
  const auto booked_under = [&](const QString& name) {
    return rows(path("hsk/pz.edb"), u("SELECT count(*) FROM data WHERE 核算科目 = '银行存款' AND 明细科目 = '") +
                                        name + u("'"))
        .value(0)
        .toInt();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    const QString chosen = u(c.chosen);
    const QString now = u(c.now);
    add_detail(chosen);
    FinanceDocumentWindow* w = open();
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, kFinanceReceipt);
    pick(w->单位名称框, u("杭州悦衣服饰有限公司"));
    choose_by_keys(w->组合框6, u("银行存款"));
    w->银行账号框->showPopup();  // the list is read as it drops down
    w->银行账号框->hidePopup();
    choose_by_keys(w->银行账号框, chosen);
    w->实际发生金额->setText(u("40"));
    if (c.made_out) tessaro_test::user_click(w->按钮2);
    const qsizetype shown = script_.shown_texts().size();
    if (c.how == kHere) {
      ASSERT_TRUE(rename_three_column_detail(rights, {subject, chosen, now, u("真")}).done);
    } else {
      platform::db::Table t(table, password_);
      ASSERT_TRUE(t.find(platform::db::eq(u("总账科目"), subject) && platform::db::eq(u("明细科目"), chosen)));
      ASSERT_TRUE(t.set_values({{u("明细科目"), now}}));
      ASSERT_TRUE(t.close());
      if (c.how == kRenamedAndANewcomerTakesTheName) add_detail(chosen);
    }
    w->银行账号框->setFocus();
    QTest::keyClick(w->银行账号框, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(w->银行账号框->view()->isVisible());
    QTest::keyClick(w->银行账号框->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(w->银行账号框->currentText(), now);
    EXPECT_EQ(script_.shown_texts().size(), shown);
    const int before_now = booked_under(now);
    const int before_chosen = booked_under(chosen);
    if (!c.made_out) tessaro_test::user_click(w->按钮2);
    script_.press(MessageAnswer::kOk);
    tessaro_test::user_click(w->按钮4);
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
    EXPECT_EQ(booked_under(now), before_now + 1);
    EXPECT_EQ(booked_under(chosen), before_chosen);
    w->close();
  }
}

// 数据初始化 and its undo put tables in place while windows stay open with a bank
// account or an expense subject chosen: the records they were read as belong to
// another data set now, whatever those records hold there. Each document goes by
// the name chosen: booked under a detail of that name in the chart now, or
// refused, naming it, with the typing kept; never under the detail that holds
// the old record key now.
TEST_F(FinanceWindowTest, DetailsChosenBeforeAnotherDataSetWasPutInPlaceGoByTheirNames) {
  enum Box { kCounterpart, kBank, kExpense };
  struct Case {
    const char* what;
    int type;
    Box box;
    bool name_in_chart_now;
    const char* chosen;
    const char* holder_now;  // what the data set put in place holds under its key
    bool bank() const { return box == kBank || type == kFinanceDeposit; }
    QString subject() const { return bank() ? u("银行存款") : u("管理费用"); }
    QString table() const { return bank() ? u("hsk/slkm.edb") : u("hsk/dlkm.edb"); }
  };
  const Case cases[] = {
      {"deposit's bank, gone", kFinanceDeposit, kCounterpart, false, "巳银行", "未银行"},
      {"deposit's bank, there by name", kFinanceDeposit, kCounterpart, true, "午银行", "申银行"},
      {"payment's bank, gone", kFinancePayment, kBank, false, "酉银行", "戌银行"},
      {"payment's bank, there by name", kFinancePayment, kBank, true, "亥银行", "甲子银行"},
      {"expense, gone", kFinanceExpense, kCounterpart, false, "午会费", "申杂费"},
      {"settlement's expense subject, there by name", kFinanceSettlement, kExpense, true, "酉会费", "戌杂费"},
  };
  const auto append = [&](const Case& c, const QString& name) -> qint64 {
    platform::db::Table t(path(c.table()), password_);
    const bool appended = c.bank() ? t.append({0, 0, c.subject(), name, 0, u("真")}) : t.append({0, 0, c.subject(), name});
    EXPECT_TRUE(appended);
    const qint64 key = t.bookmark();
    EXPECT_TRUE(t.close());
    return key;
  };
  // The data set put back by the undo holds another detail under each key.
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 100000);
  std::vector<qint64> keys;
  for (const Case& c : cases) keys.push_back(append(c, u(c.holder_now)));
  platform::db::close_all_tables();
  const maintenance::Outcome reset = maintenance::initialise_data(password_);
  ASSERT_TRUE(reset.ok) << reset.message.toStdString();
  // In the fresh data set the details chosen stand under those keys.
  add_partner("gyk/gysz.edb", 900001, u("广州白马男装有限公司"), u("GZBM"));
  add_partner("gyk/yssz.edb", 700002, u("王丽"), u("WL"), u("FJ260301t1"), 100000);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    platform::db::Table t(path(c.table()), password_);
    if (t.go_bookmark(keys[i])) {
      ASSERT_TRUE(t.set_values({{u("总账科目"), c.subject()}, {u("明细科目"), u(c.chosen)}}));
      ASSERT_TRUE(t.close());
      continue;
    }
    ASSERT_TRUE(t.close());
    for (qint64 at = 0; at < keys[i];) {
      at = append(c, u(c.chosen));
      ASSERT_LE(at, keys[i]);
      if (at == keys[i]) break;
      platform::db::Table filler(path(c.table()), password_);
      ASSERT_TRUE(filler.go_bookmark(at));
      ASSERT_TRUE(filler.set_values({{u("总账科目"), u("其他应收款")}, {u("明细科目"), u("填充%1").arg(at)}}));
      ASSERT_TRUE(filler.close());
    }
  }
  std::vector<FinanceDocumentWindow*> windows;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinanceDocumentWindow* w = open();
    windows.push_back(w);
    w->日期框->setDate(QDate(2026, 3, 5));
    pick_type(w, c.type);
    if (c.box == kBank) {
      pick(w->单位名称框, u("广州白马男装有限公司"));
      choose_by_keys(w->组合框6, u("银行存款"));
      w->银行账号框->showPopup();  // the list is read as it drops down
      w->银行账号框->hidePopup();
      choose_by_keys(w->银行账号框, u(c.chosen));
    } else if (c.box == kExpense) {
      pick(w->资金平衡框, u("有应退回款"));
      pick(w->单位名称框, u("王丽"));
      w->费用金额框->setText(u("60"));
      choose_by_keys(w->费用明细科目框, u(c.chosen));
    } else {
      choose_by_keys(w->单位名称框, u(c.chosen));
    }
    w->实际发生金额->setText(u("40"));
  }
  ASSERT_EQ(script_.shown_texts(), QStringList());

  platform::db::close_all_tables();
  const maintenance::Outcome undone = maintenance::undo_initialisation();
  ASSERT_TRUE(undone.ok) << undone.message.toStdString();
  for (const Case& c : cases) {
    if (c.name_in_chart_now) append(c, u(c.chosen));
  }
  const auto booked_under = [&](const Case& c, const QString& name) {
    return rows(path("hsk/pz.edb"), u("SELECT count(*) FROM data WHERE 核算科目 = '") + c.subject() +
                                        u("' AND 明细科目 = '") + name + u("'"))
        .value(0)
        .toInt();
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    FinanceDocumentWindow* w = windows[i];
    const QString chosen = u(c.chosen);
    const int before_holder = booked_under(c, u(c.holder_now));
    const int before_chosen = booked_under(c, chosen);
    const qsizetype shown = script_.shown_texts().size();
    if (c.name_in_chart_now) {
      tessaro_test::user_click(w->按钮2);
      script_.press(MessageAnswer::kOk);
      tessaro_test::user_click(w->按钮4);
      ASSERT_EQ(script_.shown_texts().size(), shown + 1) << script_.shown_texts().join(u("|")).toStdString();
      EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
      EXPECT_EQ(booked_under(c, chosen), before_chosen + 1);
    } else {
      script_.press(MessageAnswer::kOk);
      tessaro_test::user_click(w->按钮2);
      ASSERT_EQ(script_.shown_texts().size(), shown + 1) << script_.shown_texts().join(u("|")).toStdString();
      EXPECT_EQ(script_.shown_texts().last(), (c.bank() ? u("银行账号“") : u("费用科目“")) + chosen + u("”已不在") +
                                                  c.subject() + u("的明细科目中，请重新选择"));
      EXPECT_EQ(w->实际发生金额->text(), u("40"));
      script_.press(MessageAnswer::kDiscard);
    }
    EXPECT_EQ(booked_under(c, u(c.holder_now)), before_holder);
    w->close();
    QApplication::processEvents();
  }
}

}  // namespace
