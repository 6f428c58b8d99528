#include "accounting/reports/statements_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "accounting_test_support.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using accounting::StatementsWindow;
using platform::ui::MessageAnswer;

// The window over the sample books: last December 2007's balances and vouchers
// of August 2008.
class StatementsWindowTest : public accounting_test::AccountingTest {
 protected:
  StatementsWindow* open_window() {
    auto* w = new StatementsWindow(
        accounting::statement_files(path("hsk"), platform::settings::table_password()), u("澜禾服饰"),
        QDate(2008, 8, 20), &host_);
    w->open_non_modal(&host_);
    return w;
  }
  static void click(StatementsWindow* w, int button) { w->工具条1->button(button)->click(); }
  // Types `text` (ASCII) into a cell as a user does: a click, then keys, which go to
  // the grid and then to the cell editor its first key opened; Enter when asked.
  static void type_into(platform::ui::Grid* grid, int row, int column, const QString& text, bool enter) {
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
    const auto target = [grid]() -> QWidget* { return grid->active_editor() ? grid->active_editor() : grid; };
    for (const QChar c : text) QTest::keyClick(target(), c.toLatin1());
    if (enter) QTest::keyClick(target(), Qt::Key_Return);
    QApplication::processEvents();  // the view commits on a queued call
  }

  static QString pdf_text(const QString& pdf) {
    QProcess p;
    p.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    EXPECT_TRUE(p.waitForFinished(120000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

TEST_F(StatementsWindowTest, TheBalanceSheetIsLaidOutAndComputedOverTheSampleBooks) {
  StatementsWindow* w = open_window();
  QFile file(path("hsk/bbbj.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), accounting::default_report_template());
  EXPECT_EQ(w->标签1->text(), u("资产负债表"));
  EXPECT_EQ(w->编辑框1->text(), u("2008"));
  EXPECT_EQ(w->编辑框2->text(), u("8"));

  // "生成" on a statement never laid out.
  script_.press(MessageAnswer::kOk);
  click(w, 1);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请打开模板项目")});

  click(w, 0);
  EXPECT_EQ(w->资产表->row_count(), 59);
  EXPECT_EQ(w->资产表->text(0, 0), u("资          产"));
  EXPECT_EQ(w->资产表->text(2, 0), u("货币资金"));
  click(w, 1);
  EXPECT_EQ(w->资产表->text(58, 0), u("资产总计"));
  EXPECT_EQ(w->资产表->text(58, 5), u("负债及权益总计"));
  // 现金 8200 + 银行存款 56000 carried; the month moved cash into the bank.
  EXPECT_EQ(w->资产表->text(2, 2), u("64,200.00"));
  EXPECT_FALSE(w->资产表->text(2, 3).isEmpty());
  EXPECT_EQ(w->资产表->alignment(2, 3), platform::ui::kAlignRight);
  EXPECT_TRUE(screenshot(w, "statements_balance_sheet.png"));

  // Another page: the buttons act on its statement.
  w->主要报表选择夹->setCurrentIndex(1);
  EXPECT_EQ(w->标签1->text(), u("利润表"));
  click(w, 0);
  click(w, 1);
  EXPECT_EQ(w->利润表->row_count(), 17);
  EXPECT_EQ(w->利润表->text(1, 2), u("3,560.00"));
  EXPECT_TRUE(screenshot(w, "statements_income.png"));

  // A month that is none.
  script_.press(MessageAnswer::kOk);
  w->编辑框2->setText(u("13"));
  click(w, 1);
  EXPECT_EQ(script_.shown_texts().last(), u("月份只能是1到12之间的整数"));
  EXPECT_EQ(w->利润表->text(1, 2), u("3,560.00"));
}

TEST_F(StatementsWindowTest, PrintingPutsTheCompanyAndThePeriodOverTheStatement) {
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  StatementsWindow* w = open_window();
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/bbbj.ini"), u("资产负债打印设置"), u("预览"), u("假")));
  ASSERT_TRUE(platform::settings::ini_write(path("hsk/bbbj.ini"), u("资产负债打印设置"), u("是否序号"), u("真")));
  click(w, 0);
  click(w, 1);
  // The boxes changed after 生成: the figures shown are still August 2008's.
  w->编辑框1->setText(u("2011"));
  w->编辑框2->setText(u("3"));
  click(w, 2);
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  const QString text = pdf_text(pdf);
  EXPECT_TRUE(text.contains(u("资产负债表")));
  EXPECT_TRUE(text.contains(u("核算单位：澜禾服饰")));
  EXPECT_TRUE(text.contains(u("报告时间：2008年8月"))) << text.toStdString();
  EXPECT_FALSE(text.contains(u("2011年3月")));
  EXPECT_TRUE(text.contains(u("64,200.00")));
  // The totals row carries no serial number: 58 body rows, the last unnumbered.
  EXPECT_TRUE(text.contains(QRegularExpression(u("\\b57\\b"))));
  const QString totals = text.split('\n').filter(u("资产总计")).value(0);
  EXPECT_FALSE(totals.trimmed().startsWith(u("58"))) << totals.toStdString();
  if (!qEnvironmentVariable("TESSARO_SCREENSHOT_DIR").isEmpty())
    QFile::copy(pdf, qEnvironmentVariable("TESSARO_SCREENSHOT_DIR") + u("/statements_balance_sheet.pdf"));
}

// The statement grid is never stored: texts typed into it (a note beside a line,
// a figure put right for the printout) go with a new layout, so "打开模版" asks
// first, whether the typing is still in the cell's editor, was ended with Enter, or
// was kept through a "生成"; 否 keeps the statement as it is. A layout over a
// statement nobody typed into asks nothing.
TEST_F(StatementsWindowTest, OpeningTheTemplateAgainAsksBeforeTheTypedTextsGo) {
  StatementsWindow* w = open_window();
  platform::ui::Grid* grid = w->资产表;
  click(w, 0);
  ASSERT_TRUE(script_.shown().empty());
  const struct {
    const char* what;
    bool enter;
    bool computed;
  } cases[] = {{"typing still in the editor", false, false},
               {"typing ended with Enter", true, false},
               {"typing kept through 生成", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type_into(grid, 3, 0, u("abc"), c.enter);
    if (c.computed) click(w, 1);
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kNo);
      click(w, 0);
      ASSERT_EQ(real.shown_texts(), QStringList{u("表格中输入的内容将被清除，是否重新打开模版？")});
    }
    EXPECT_EQ(grid->text(3, 0), u("abc"));
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kYes);
      click(w, 0);
      EXPECT_EQ(real.shown_texts().size(), 1);
    }
    EXPECT_NE(grid->text(3, 0), u("abc"));
    EXPECT_EQ(grid->row_count(), 59);
    // Laid out afresh, nothing typed: no question.
    tessaro_test::RealDialogs none;
    click(w, 0);
    EXPECT_TRUE(none.shown_texts().isEmpty());
  }
}

// Figures typed into a value column (one the books lack, say) are the user's: 生成
// asks before it writes over them, whether the typing is still in the cell's
// editor or was ended with Enter; 否 keeps them and computes nothing, 是 computes.
// Texts typed where 生成 writes nothing are kept without a question.
TEST_F(StatementsWindowTest, GeneratingOverCellsTypedAsksBeforeTheyGo) {
  const QString question = u("表格中输入的内容将被生成的数据替换，是否生成？");
  StatementsWindow* w = open_window();
  platform::ui::Grid* grid = w->资产表;
  click(w, 0);
  const struct {
    const char* what;
    int row;
    int column;
    bool enter;
    bool asked;
  } cases[] = {{"a value cell, typing still in the editor", 2, 2, false, true},
               {"a value cell of the right side, ended with Enter", 3, 8, true, true},
               {"the caption of the totals row", 58, 0, true, true},
               {"an item's caption", 3, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type_into(grid, c.row, c.column, u("777"), c.enter);
    if (!c.asked) {
      tessaro_test::RealDialogs none;
      click(w, 1);
      EXPECT_TRUE(none.shown_texts().isEmpty());
      EXPECT_EQ(grid->text(c.row, c.column), u("777"));
      continue;
    }
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kNo);
      click(w, 1);
      ASSERT_EQ(real.shown_texts(), QStringList{question});
    }
    EXPECT_EQ(grid->text(c.row, c.column), u("777"));
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kYes);
      click(w, 1);
      EXPECT_EQ(real.shown_texts(), QStringList{question});
    }
    EXPECT_NE(grid->text(c.row, c.column), u("777"));
    // Figures written where the typing was: nothing typed is left to ask about.
    tessaro_test::RealDialogs none;
    click(w, 1);
    EXPECT_TRUE(none.shown_texts().isEmpty());
  }
  EXPECT_EQ(grid->text(2, 2), u("64,200.00"));
  EXPECT_EQ(grid->text(58, 0), u("资产总计"));
}

// Closing the window drops the texts typed into any statement: it asks first,
// whether the typing is still in the cell's editor or was ended with Enter, on
// the page shown or another; 否 stays with the statements as they are. A window
// nobody typed into closes without a question, laid out and computed or not.
TEST_F(StatementsWindowTest, ClosingWithTypedTextsAsksBeforeTheyGo) {
  const QString question = u("表格中输入的内容将被清除，是否关闭窗口？");
  {
    SCOPED_TRACE("nothing typed");
    QPointer<StatementsWindow> w = open_window();
    click(w, 0);
    click(w, 1);
    tessaro_test::RealDialogs none;
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(none.shown_texts().isEmpty());
  }
  const struct {
    const char* what;
    int page;
    bool enter;
    bool computed;
  } cases[] = {{"typing still in the editor", 0, false, false},
               {"typing ended with Enter, on another page than the one shown", 1, true, false},
               {"typing kept through 生成", 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<StatementsWindow> w = open_window();
    w->主要报表选择夹->setCurrentIndex(c.page);
    click(w, 0);
    platform::ui::Grid* grid = c.page == 0 ? w->资产表 : w->利润表;
    type_into(grid, 3, 0, u("abc"), c.enter);
    if (c.computed) click(w, 1);
    if (c.page != 0) w->主要报表选择夹->setCurrentIndex(0);
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kNo);
      w->close();
      QApplication::processEvents();
      ASSERT_EQ(real.shown_texts(), QStringList{question});
    }
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(grid->text(3, 0), u("abc"));
    {
      tessaro_test::RealDialogs real;
      real.press(MessageAnswer::kYes);
      w->close();
      QApplication::processEvents();
      EXPECT_EQ(real.shown_texts(), QStringList{question});
    }
    EXPECT_TRUE(w.isNull() || !w->isVisible());
  }
}

// A cell typed and then typed back to the text it held (its figure after 生成, or
// an item's caption after 打开模版) holds nothing of the user's: 生成, 打开模版 and
// closing go without a question, while another cell still typed keeps asking.
TEST_F(StatementsWindowTest, ACellTypedBackToItsFirstTextIsNoTyping) {
  const QString generate = u("表格中输入的内容将被生成的数据替换，是否生成？");
  const QString close = u("表格中输入的内容将被清除，是否关闭窗口？");
  QPointer<StatementsWindow> w = open_window();
  platform::ui::Grid* grid = w->资产表;
  click(w, 0);
  click(w, 1);
  const QString figure = grid->text(2, 2);
  ASSERT_EQ(figure, u("64,200.00"));
  const QString caption = grid->text(3, 0);
  ASSERT_FALSE(caption.isEmpty());
  // 生成 clicked, `answer` given to a question: the texts shown.
  const auto generate_answering = [&](MessageAnswer answer) {
    tessaro_test::RealDialogs real;
    real.press(answer);
    click(w, 1);
    return real.shown_texts();
  };
  // Typed, kept through a 生成 answered 否, then typed back.
  type_into(grid, 2, 2, u("777"), true);
  ASSERT_EQ(generate_answering(MessageAnswer::kNo), QStringList{generate});
  type_into(grid, 2, 2, figure, true);
  {
    tessaro_test::RealDialogs none;
    click(w, 1);
    EXPECT_TRUE(none.shown_texts().isEmpty());
  }
  EXPECT_EQ(grid->text(2, 2), figure);
  // Two cells typed, one typed back: the other is still asked about.
  type_into(grid, 2, 2, u("5"), true);
  type_into(grid, 3, 2, u("6"), true);
  ASSERT_EQ(generate_answering(MessageAnswer::kNo), QStringList{generate});
  type_into(grid, 2, 2, figure, true);
  EXPECT_EQ(generate_answering(MessageAnswer::kNo), QStringList{generate});
  EXPECT_EQ(generate_answering(MessageAnswer::kYes), QStringList{generate});
  // A caption (nothing 生成 writes) typed and typed back: closing asks nothing.
  type_into(grid, 3, 0, u("abc"), true);
  {
    tessaro_test::RealDialogs real;
    real.press(MessageAnswer::kNo);
    w->close();
    QApplication::processEvents();
    ASSERT_EQ(real.shown_texts(), QStringList{close});
  }
  grid->setFocus();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 0)).center());
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* editor = grid->active_editor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  tessaro_test::type_text(editor, caption);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(grid->text(3, 0), caption);
  {
    tessaro_test::RealDialogs none;
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(none.shown_texts().isEmpty());
  }
  EXPECT_TRUE(w.isNull() || !w->isVisible());
}

}  // namespace
