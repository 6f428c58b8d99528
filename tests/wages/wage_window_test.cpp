// The wage window and the design window as a user works them: a saved month, a
// new month typed, totalled and saved into the books, and a structure designed
// from nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <tuple>

#include "core/shared/commission_mode.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "documents/posting/document_files.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/text/dates.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/grid_rows.h"
#include "support/operator_rename.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"
#include "wages/payroll/auto_fill_window.h"
#include "wages/payroll/design_window.h"
#include "wages/payroll/strip_window.h"
#include "wages/payroll/wage_fill.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_window.h"
#include "wages_test_support.h"

namespace {

using namespace wages;
using platform::ui::Grid;
using platform::ui::MessageAnswer;

inline const QString kSaveQuestionTitle = QStringLiteral("请认真核对时间");

class WageWindowTest : public wages_test::RosterTest {
 protected:
  void TearDown() override {
    window_.reset();
    RosterTest::TearDown();
  }
  WageWindow* open() {
    window_ = std::make_unique<WageWindow>(wage_files_, u("澜禾服饰"), u("李会计"));
    window_->resize(1000, 700);
    window_->show();
    QApplication::processEvents();
    return window_.get();
  }
  void press(const QString& caption) {
    platform::ui::ToolBar* bar = window_->工具条1;
    for (int i = 0; i < bar->button_count(); ++i) {
      if (bar->button_text(i) == caption) {
        QTest::mouseClick(bar->button(i), Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no toolbar button " << caption.toStdString();
  }
  void choose_structure(const QString& name) {
    const QList<QListWidgetItem*> items = window_->结构列表框->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    window_->结构列表框->setCurrentItem(items[0]);
    window_->open_month_sheet();
  }
  // The month typed into the boxes, then the structure chosen.
  void open_month(const QString& year, const QString& month, const QString& structure) {
    window_->编辑框1->setText(year);
    window_->编辑框2->setText(month);
    choose_structure(structure);
  }
  void type(Grid* grid, int row, int column, const QString& text) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column)) << row << "," << column;
    auto* editor = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    grid->finish_edit(true);
  }

  // 表格设计 opened from the window, `change` made while it is open, and closed.
  void design_while_open(const std::function<void()>& change) {
    press(u("表格设计"));
    QPointer<DesignWindow> design = window_->findChild<DesignWindow*>();
    ASSERT_TRUE(design);
    change();
    design->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(design.isNull());
  }
  // 保存 of the month `year_month` ("2026年5"), its question and its done message
  // answered.
  void save_month(const QString& year_month) {
    script_
        .press_on(u("将要保存") + year_month + u("月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                  MessageAnswer::kOk)
        .press_on(u("保持成功"), MessageAnswer::kOk);
    press(u("保存"));
  }

  // The design window shown, its one structure clicked.
  static void show_on_the_structure(DesignWindow& design) {
    design.show();
    QApplication::processEvents();
    ASSERT_EQ(design.结构列表->count(), 1);
    QTest::mouseClick(design.结构列表->viewport(), Qt::LeftButton, {},
                      design.结构列表->visualItemRect(design.结构列表->item(0)).center());
  }

  std::unique_ptr<WageWindow> window_;
};

TEST_F(WageWindowTest, ASavedMonthOpensReadOnlyAndCarriesOverToTheNewShape) {
  WageWindow* w = open();
  EXPECT_EQ(w->透明标签6->text(), u("注册单位：澜禾服饰"));
  const QDate today = platform::text::today();
  EXPECT_EQ(w->透明标签1->text(), u("%1年%2月份工资表").arg(today.year()).arg(today.month()));
  ASSERT_EQ(w->结构列表框->count(), 1);
  // The current month of 管理人员 has no sheet yet: an empty, editable layout.
  EXPECT_EQ(w->工资表->row_count(), 6);
  EXPECT_EQ(w->工资表->column_count(), 9);
  EXPECT_TRUE(w->editable());

  // The shipped sheet of 2008年8月 opens read-only; 整体累计 changes nothing there.
  w->编辑框1->setText(u("2008"));
  w->编辑框2->setText(u("8"));
  EXPECT_EQ(w->透明标签1->text(), u("2008年8月份工资表"));
  choose_structure(u("管理人员"));
  EXPECT_FALSE(w->editable());
  EXPECT_EQ(w->工资表->text(2, 0), u("张敏"));
  EXPECT_EQ(w->工资表->text(5, 8), u("15980"));
  EXPECT_FALSE(w->工资表->open_editor(2, 1));
  w->工资表->set_text(2, 1, u("1"));
  script_.press_on(kSavedMonthHint, MessageAnswer::kOk);
  press(u("整体累计"));
  EXPECT_EQ(script_.shown_texts().last(), kSavedMonthHint);
  EXPECT_EQ(w->工资表->text(2, 8), u("6980"));
  w->工资表->set_text(2, 1, u("5000"));

  // 管理人员 gains 餐补 and loses 李华; 工资编辑 keeps the others' amounts.
  ASSERT_TRUE(save_structure_members(wage_files_, {u("管理人员"), u("管理费用"), u("工资")}, {u("张敏"), u("王芳")}).done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("管理人员"),
                                   {u("基本工资"), u("岗位工资"), u("绩效奖金"), u("交通补贴"), u("餐补")},
                                   {u("养老保险"), u("医疗保险"), u("个人所得税")}).done);
  choose_structure(u("管理人员"));
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  ASSERT_EQ(sheet, w->隐藏表格);
  EXPECT_TRUE(w->editable());
  ASSERT_EQ(sheet->row_count(), 5);
  EXPECT_EQ(sheet->text(1, 5), u("餐补"));
  EXPECT_EQ(sheet->text(2, 0), u("张敏"));
  EXPECT_EQ(sheet->text(2, 1), u("5000"));
  EXPECT_EQ(sheet->text(2, 5), QString());
  EXPECT_EQ(sheet->text(3, 0), u("王芳"));
  EXPECT_EQ(sheet->text(3, 9), u("4080"));
  EXPECT_EQ(sheet->text(4, 9), u("11060"));
  type(sheet, 3, 5, u("200"));
  type(sheet, 2, 6, u("abc"));  // letters count nothing
  press(u("整体累计"));
  EXPECT_EQ(sheet->text(3, 9), u("4280"));
  EXPECT_EQ(sheet->text(2, 9), u("7380"));
  EXPECT_EQ(sheet->text(4, 9), u("11660"));
}

// The sheet as a user edits it, with the mouse and the keyboard. A saved month
// opens read-only: a click on a cell and typing there, or F2, says to press 工资编辑
// first (once for the typing, not per key), as 整体累计 and 自动填数 do, instead of
// doing nothing without a word; after 工资编辑 every way edits.
// 保存 with no structure chosen says so before anything is asked, and writes
// nothing: neither the books nor a sheet file of no structure.
// The caption names the month as the sheet is read for it: a month typed with a
// blank, a leading zero or a Chinese input method's full-width digits is that
// month; what holds no month stays as typed.
TEST_F(WageWindowTest, TheCaptionShowsTheMonthAsItIsRead) {
  WageWindow* w = open();
  const struct {
    const char* year;
    const char* month;
    const char* caption;
  } cases[] = {
      {"2026", " 3", "2026年3月份工资表"},        {"2026", "03", "2026年3月份工资表"},
      {"２０２６", "１２", "2026年12月份工资表"}, {" 2026 ", "5 ", "2026年5月份工资表"},
      {"2026", "13", "2026年13月份工资表"},       {"2026", "三", "2026年三月份工资表"},
  };
  for (const auto& c : cases) {
    for (QLineEdit* box : {w->编辑框1, w->编辑框2}) {
      QTest::mouseClick(box, Qt::LeftButton);
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Delete);
    }
    tessaro_test::type_text(w->编辑框1, u(c.year));
    tessaro_test::type_text(w->编辑框2, u(c.month));
    EXPECT_EQ(w->透明标签1->text(), u(c.caption)) << c.year << " " << c.month;
  }
}

TEST_F(WageWindowTest, SaveWithoutAStructureIsRefusedBeforeTheQuestion) {
  WageWindow* w = open();
  const QStringList records = rows(wage_files_.records, {u("姓名")});
  const QStringList vouchers = rows(wage_files_.vouchers, {u("号"), u("摘要"), u("借方金额")});
  const QStringList sheets = QDir(platform::files::resolve_path(wage_files_.wages_folder)).entryList(QDir::Files);
  w->结构列表框->setCurrentRow(-1);
  script_.press(MessageAnswer::kOk);
  press(u("保存"));
  EXPECT_EQ(script_.shown_texts(), QStringList{kNoStructureMessage});
  EXPECT_EQ(rows(wage_files_.records, {u("姓名")}), records);
  EXPECT_EQ(rows(wage_files_.vouchers, {u("号"), u("摘要"), u("借方金额")}), vouchers);
  EXPECT_EQ(QDir(platform::files::resolve_path(wage_files_.wages_folder)).entryList(QDir::Files), sheets);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(WageWindowTest, CellsAreEditedByClickTypingDoubleClickAndF2AfterWageEdit) {
  WageWindow* w = open();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  open_month(u("2008"), u("8"), u("管理人员"));
  int wang = -1;
  for (int r = 2; r < w->工资表->row_count(); ++r) {
    if (w->工资表->text(r, 0) == u("王芳")) wang = r;
  }
  ASSERT_GT(wang, 1);
  ASSERT_EQ(w->工资表->text(1, 3), u("绩效奖金"));
  const QString before = w->工资表->text(wang, 3);
  const auto cell_point = [](Grid* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
  };
  script_.press_on(kSavedMonthHint, MessageAnswer::kOk);
  QTest::mouseClick(w->工资表->viewport(), Qt::LeftButton, {}, cell_point(w->工资表, wang, 3));
  ASSERT_EQ(w->工资表->current_row(), wang);
  QTest::keyClicks(w->工资表, u("500"));
  EXPECT_EQ(w->工资表->text(wang, 3), before);
  EXPECT_EQ(script_.shown_texts().count(kSavedMonthHint), 1) << "said once for the typing, not per key";
  // A refusal of the edit, with the warning icon.
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kWarning);
  // F2 on another cell says it again.
  script_.press_on(kSavedMonthHint, MessageAnswer::kOk);
  QTest::mouseClick(w->工资表->viewport(), Qt::LeftButton, {}, cell_point(w->工资表, wang, 2));
  QTest::keyClick(w->工资表, Qt::Key_F2);
  EXPECT_EQ(script_.shown_texts().count(kSavedMonthHint), 2);
  EXPECT_EQ(w->工资表->active_editor(), nullptr);

  // After 工资编辑 each way edits: a click and typing, a double click, F2; and
  // 整体累计 counts what was typed.
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  ASSERT_EQ(sheet, w->隐藏表格);
  const int net = sheet->column_count() - 1;
  const QString net_before = sheet->text(wang, net);
  const int other = wang == 2 ? 3 : 2;
  sheet->setFocus();
  // Keys go where the focus is: the grid, then the editor the first key opened.
  const auto type_keys = [sheet](const QString& text) {
    for (const QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet;
      QTest::keyClick(target, c.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet;
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();  // the view commits on a queued call
  };
  QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, cell_point(sheet, wang, 3));
  type_keys(u("500"));
  EXPECT_EQ(sheet->text(wang, 3), u("500"));
  // A double click as the user's mouse delivers it: press, release, double click, release.
  const QPoint at = cell_point(sheet, wang, 4);
  QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(sheet->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(sheet->viewport(), Qt::LeftButton, {}, at);
  auto* editor = qobject_cast<QLineEdit*>(sheet->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  type_keys(u("300"));
  EXPECT_EQ(sheet->text(wang, 4), u("300"));
  QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, cell_point(sheet, other, 3));
  QTest::keyClick(sheet, Qt::Key_F2);
  editor = qobject_cast<QLineEdit*>(sheet->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  type_keys(u("1000"));
  EXPECT_EQ(sheet->text(other, 3), u("1000"));

  WageSheet expected = [&] {
    QVector<QStringList> cells;
    for (int r = 0; r < sheet->row_count(); ++r) {
      QStringList row;
      for (int c = 0; c < sheet->column_count(); ++c) row << sheet->text(r, c);
      cells << row;
    }
    return sheet_from_texts(cells);
  }();
  wages::total_sheet(expected);
  press(u("整体累计"));
  EXPECT_NE(sheet->text(wang, net), net_before);
  EXPECT_EQ(sheet->text(wang, net), expected.text(wang, net));
  EXPECT_EQ(sheet->text(other, net), expected.text(other, net));
  EXPECT_EQ(sheet->text(sheet->row_count() - 1, 3), expected.text(sheet->row_count() - 1, 3));
}

// 工资编辑 pressed again over the sheet being edited keeps what was typed there:
// the saved month, or the new month's first typing, is not carried over it again.
// The amounts typed are then the ones saved.
TEST_F(WageWindowTest, WageEditPressedAgainKeepsTheAmountsTypedSinceTheFirst) {
  WageWindow* w = open();
  const struct {
    const char* year;
    const char* month;
    const char* what;
  } cases[] = {{"2008", "8", "a saved month"}, {"2026", "5", "a new month"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_month(u(c.year), u(c.month), u("管理人员"));
    // The new month's own sheet takes the first typing, before 工资编辑.
    if (w->current_sheet() == w->工资表 && w->editable()) type(w->工资表, 2, 1, u("1111"));
    press(u("工资编辑"));
    Grid* sheet = w->current_sheet();
    ASSERT_EQ(sheet, w->隐藏表格);
    ASSERT_EQ(sheet->text(2, 0), u("张敏"));
    type(sheet, 2, 1, u("7777"));
    type(sheet, 3, 2, u("123"));
    press(u("工资编辑"));
    ASSERT_EQ(w->current_sheet(), w->隐藏表格);
    EXPECT_EQ(w->current_sheet()->text(2, 1), u("7777"));
    EXPECT_EQ(w->current_sheet()->text(3, 2), u("123"));
    save_month(u(c.year) + u("年") + u(c.month));
    EXPECT_EQ(script_.shown_texts().last(), u("保持成功"));
  }
  // The saved sheets hold the typing: opened again, they show it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_month(u(c.year), u(c.month), u("管理人员"));
    EXPECT_EQ(w->工资表->text(2, 1), u("7777"));
    EXPECT_EQ(w->工资表->text(3, 2), u("123"));
  }
}

// A month an older version saved with amounts as they were typed then ("5,000",
// full-width digits): carried into 工资编辑 and saved again, it pays and books the
// amounts the sheet shows, not the digits before a comma.
TEST_F(WageWindowTest, AMonthKeptWithAmountsInAnotherFormIsPaidAsItShows) {
  const QString sheet_file = month_sheet_path(wage_files_, u("管理人员"), 2008, 8);
  {
    Grid stored;
    ASSERT_TRUE(stored.load_from_file(sheet_file));
    ASSERT_EQ(stored.text(2, 0), u("张敏"));
    ASSERT_EQ(stored.text(2, 1), u("5000"));
    ASSERT_EQ(stored.text(2, 8), u("6980"));
    stored.set_text(2, 1, u("5,000"));
    stored.set_text(3, 1, u("３８００"));
    ASSERT_TRUE(stored.save_to_file(sheet_file));
  }
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  const QString net_zhang = w->工资表->text(2, 8);
  const QString net_li = w->工资表->text(3, 8);
  const QString total = w->工资表->text(5, 8);
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  ASSERT_EQ(sheet, w->隐藏表格);
  // Shown as kept.
  EXPECT_EQ(sheet->text(2, 1), u("5,000"));
  press(u("整体累计"));
  EXPECT_EQ(sheet->text(2, 8), net_zhang);
  EXPECT_EQ(sheet->text(3, 8), net_li);
  EXPECT_EQ(sheet->text(5, 8), total);
  save_month(u("2008年8"));
  EXPECT_EQ(script_.shown_texts().last(), u("保持成功"));
  const QStringList records = rows(wage_files_.records, {u("姓名"), u("工资金额")});
  EXPECT_TRUE(records.contains(u("张敏|") + net_zhang)) << records.join(u' ').toStdString();
  EXPECT_TRUE(records.contains(kMonthTotalName + u("|") + total)) << records.join(u' ').toStdString();
}

TEST_F(WageWindowTest, ANewUserDesignsAStructureTypesAMonthAndFindsTheVoucher) {
  WageWindow* w = open();
  w->编辑框1->setText(u("2026"));
  w->编辑框2->setText(u("5"));

  // 表格设计: a structure of three staff with one pay item and one deduction.
  press(u("表格设计"));
  DesignWindow* design = w->findChild<DesignWindow*>();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->标题标签->text(), u("工资表格设计"));
  script_.enter(u("门店导购"));
  QTest::mouseClick(design->按钮8, Qt::LeftButton);
  EXPECT_EQ(design->结构列表->currentItem()->text(), u("门店导购"));
  for (const char* name : {"王丽", "陈志强", "赵敏"}) {
    design->所有员工列表->setCurrentItem(design->所有员工列表->findItems(u(name), Qt::MatchExactly).value(0));
    QTest::mouseClick(design->超级按钮9, Qt::LeftButton);
  }
  // The same staff member twice stays once; no one chosen says so.
  EXPECT_EQ(design->管辖员工列表->count(), 3);
  design->所有员工列表->clearSelection();
  script_.press_on(u("请选择添加员工姓名"), MessageAnswer::kOk);
  QTest::mouseClick(design->超级按钮9, Qt::LeftButton);
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  QTest::mouseClick(design->按钮5, Qt::LeftButton);

  design->认识选择夹->setCurrentIndex(1);
  ASSERT_EQ(design->结构列表框->count(), 2);
  design->结构列表框->setCurrentRow(1);
  design->show_structure_items();
  QTest::mouseClick(design->按钮11, Qt::LeftButton);
  type(design->应发表格, 1, 0, u("底薪"));
  QTest::mouseClick(design->按钮9, Qt::LeftButton);
  type(design->应付表格, 1, 0, u("社保"));
  script_.press_on(u("添加完成"), MessageAnswer::kOk);
  QTest::mouseClick(design->按钮3, Qt::LeftButton);
  EXPECT_EQ(structure_items(wage_files_, u("门店导购")),
            (QList<WageItem>{{u("底薪"), true}, {u("社保"), false}}));
  design->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(w->结构列表框->count(), 2);

  // The month: typed, totalled, saved.
  choose_structure(u("门店导购"));
  Grid* sheet = w->工资表;
  ASSERT_EQ(sheet->row_count(), 6);
  type(sheet, 2, 1, u("3000"));
  type(sheet, 2, 2, u("300"));
  type(sheet, 3, 1, u("2800"));
  type(sheet, 4, 1, u("2600"));
  press(u("整体累计"));
  EXPECT_EQ(sheet->text(5, 3), u("8100"));
  {
    // The save's question and result in the real message boxes, over the wage window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    tessaro_test::RealDialogs real;
    real.press_on(u("将要保存2026年5月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                  MessageAnswer::kOk)
        .press_on(u("保持成功"), MessageAnswer::kOk);
    press(u("保存"));
    ASSERT_EQ(real.shown().size(), 2u);
    EXPECT_EQ(real.shown()[0].title, kSaveQuestionTitle);
    EXPECT_EQ(real.shown()[1].icon, platform::ui::MessageIcon::kInformation);  // a done save
    for (const platform::ui::DialogRecord& shown : real.shown()) EXPECT_EQ(shown.owner, w->windowTitle());
  }
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.vouchers,
                                      "SELECT 摘要, 总账科目, 明细科目, 借方金额, 贷方金额, 制单 FROM data WHERE "
                                      "备用文本 = '门店导购' ORDER BY 行次"),
            (QStringList{u("发放本月工资(门店导购)|管理费用|工资|8100.0|0.0|李会计"),
                         u("发放本月工资(门店导购)|现金||0.0|8100.0|李会计")}));
  // Reopened, the month is the saved sheet.
  choose_structure(u("门店导购"));
  EXPECT_FALSE(w->editable());
  EXPECT_EQ(w->工资表->text(5, 3), u("8100"));
}

// The logged-in operator renames himself in 操作员权限设置 while the wage window he
// opened stays open: the month saved after goes into the books under his new name,
// not the one he gave up, which names no operator any more.
TEST_F(WageWindowTest, AMonthSavedAfterTheOperatorRenamedHimselfNamesTheNewMaker) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")),
                                     {u("王丽")})
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  window_ = std::make_unique<WageWindow>(wage_files_, u("澜禾服饰"), u("yyy"));
  window_->show();
  QApplication::processEvents();

  EXPECT_EQ(tessaro_test::rename_logged_in_operator(login.session, u("老板"), script_), u("老板"));

  open_month(u("2026"), u("5"), u("门店导购"));
  type(window_->current_sheet(), 2, 1, u("3000"));
  save_month(u("2026年5"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.vouchers,
                                      "SELECT DISTINCT 制单 FROM data WHERE 备用文本 = '门店导购'"),
            QStringList{u("老板")});
}

// The wage window deleted while 表格设计 is open (a parent that goes, the program's
// end): the design window goes with it, and its going reaches no wage window that
// is half gone. Closed the usual way, the wage window still hears of it.
TEST_F(WageWindowTest, TheWageWindowGoesWhileTheDesignWindowIsOpen) {
  open();
  press(u("表格设计"));
  QPointer<DesignWindow> design = window_->findChild<DesignWindow*>();
  ASSERT_TRUE(design);
  window_.reset();
  EXPECT_TRUE(design.isNull());

  WageWindow* w = open();
  press(u("表格设计"));
  design = w->findChild<DesignWindow*>();
  ASSERT_TRUE(design);
  w->结构列表框->clear();
  design->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(design.isNull());
  EXPECT_GT(w->结构列表框->count(), 0);
}

// Amounts typed into a month and not saved yet stay when 表格设计 is opened and
// closed: its closing reloads the structure list, not the sheet the user is
// typing. A structure that is gone leaves the sheet typed on it on screen, saying so
// (TypingOnAStructureDeletedInTheDesignWindowIsKeptAndNamed goes on from there).
TEST_F(WageWindowTest, ClosingTheDesignWindowKeepsTheSheetBeingTyped) {
  WageWindow* w = open();
  open_month(u("2026"), u("5"), u("管理人员"));
  ASSERT_TRUE(w->editable());
  Grid* sheet = w->current_sheet();
  type(sheet, 2, 1, u("4321"));

  design_while_open([] {});
  ASSERT_NE(w->结构列表框->currentItem(), nullptr);
  EXPECT_EQ(w->结构列表框->currentItem()->text(), u("管理人员"));
  EXPECT_EQ(w->current_sheet()->text(2, 1), u("4321"));

  save_month(u("2026年5"));
  EXPECT_EQ(script_.shown_texts().last(), u("保持成功"));
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.records,
                                      "SELECT 工资金额 FROM data WHERE 年 = 2026 AND 月 = 5 AND 是否个人 = 1 "
                                      "AND 结构名 = '管理人员' ORDER BY rowid LIMIT 1"),
            QStringList{u("4321.0")});

  // The structure deleted in 表格设计: the list is on no structure, and what was
  // typed stays, with a word that it can no longer be saved.
  type(w->current_sheet(), 2, 1, u("1"));
  const QString gone = wages::kStructureDeletedMessage.arg(u("管理人员"));
  script_.press_on(gone, MessageAnswer::kOk);
  design_while_open([&] { ASSERT_TRUE(delete_structure(wage_files_, u("管理人员")).done); });
  EXPECT_EQ(w->结构列表框->currentItem(), nullptr);
  EXPECT_EQ(w->current_sheet()->text(2, 1), u("1"));
  EXPECT_EQ(script_.shown_texts().last(), gone);
  script_.press_on(u("工资表有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
}

// Amounts typed into a new month's sheet, then another structure chosen in the list
// by the arrow key or a click: the one box asks over the list still on the sheet's
// structure. 保存 saves the sheet as its own 保存 does (its question, its message),
// 不保存 shows the other structure's sheet, 取消 keeps the list on the structure and
// the amounts typed; closing asks too.
TEST_F(WageWindowTest, AnotherStructureChosenWithAmountsTypedAsksSaveDiscardOrStay) {
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")), {u("王丽")})
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  WageWindow* w = open();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  platform::ui::List* list = w->结构列表框;
  ASSERT_GT(list->count(), 1);
  const QString question = u("工资表有未保存的修改，是否保存？");
  const auto stored = [this] {
    return tessaro_test::sqlite_rows(wage_files_.records,
                                     "SELECT 工资金额 FROM data WHERE 年 = 2026 AND 月 = 5 AND 是否个人 = 1 "
                                     "AND 结构名 = '管理人员' ORDER BY rowid LIMIT 1");
  };
  const auto type_amount = [w](const QString& text) {
    Grid* sheet = w->current_sheet();
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(sheet->model()->index(2, 1)).center());
    for (const QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet;
      QTest::keyClick(target, c.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet;
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();
  };
  int n = 0;
  for (const bool by_click : {false, true}) {
    // The month is saved only in the last round: a saved month opens read-only.
    for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
      if (answer == MessageAnswer::kSave && !by_click) continue;
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(by_click ? "click" : "arrow").arg(static_cast<int>(answer)).toStdString());
      open_month(u("2026"), u("5"), u("管理人员"));
      ASSERT_TRUE(w->editable());
      const int row = list->currentRow();
      const int other = row + 1 < list->count() ? row + 1 : row - 1;
      const QString typed = QString::number(4000 + ++n);
      type_amount(typed);
      ASSERT_EQ(w->current_sheet()->text(2, 1), typed);
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave) {
        script_
            .press_on(u("将要保存2026年5月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                      MessageAnswer::kOk)
            .press_on(u("保持成功"), MessageAnswer::kOk);
      }
      if (by_click) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(other)).center());
      } else {
        list->setFocus();
        QTest::keyClick(list, other > row ? Qt::Key_Down : Qt::Key_Up);
      }
      QApplication::processEvents();
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(stored(), answer == MessageAnswer::kSave ? QStringList{typed + u(".0")} : QStringList{});
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(list->currentRow(), row);
        EXPECT_FALSE(list->item(other)->isSelected());
        EXPECT_EQ(w->current_sheet()->text(2, 1), typed);
        script_.press_on(question, MessageAnswer::kCancel);
        ASSERT_FALSE(w->close());
        script_.press_on(question, MessageAnswer::kDiscard);
        list->setCurrentRow(other);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
        EXPECT_EQ(stored(), QStringList{});
      }
      EXPECT_EQ(list->currentRow(), other);
    }
  }
}

// An amount being typed into a cell of a new month, its cell still open, then the
// window closed (Alt+F4, the title bar's button): the amount is the sheet's typing and the
// one box asks. 保存 saves the sheet with it, 不保存 closes without it, 取消 keeps
// the window and the amount.
TEST_F(WageWindowTest, ClosingWithAnAmountStillBeingTypedAsksSaveDiscardOrStay) {
  const QString question = u("工资表有未保存的修改，是否保存？");
  const auto stored = [this] {
    return tessaro_test::sqlite_rows(wage_files_.records,
                                     "SELECT 工资金额 FROM data WHERE 年 = 2026 AND 月 = 5 AND 是否个人 = 1 "
                                     "AND 结构名 = '管理人员' ORDER BY rowid LIMIT 1");
  };
  int n = 0;
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    WageWindow* w = open();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    open_month(u("2026"), u("5"), u("管理人员"));
    ASSERT_TRUE(w->editable());
    Grid* sheet = w->current_sheet();
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(sheet->model()->index(2, 1)).center());
    const QString typed = QString::number(5000 + ++n);
    for (const QChar c : typed) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet;
      QTest::keyClick(target, c.toLatin1());
    }
    ASSERT_NE(sheet->active_editor(), nullptr);
    script_.press_on(question, answer);
    if (answer == MessageAnswer::kSave) {
      script_
          .press_on(u("将要保存2026年5月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                    MessageAnswer::kOk)
          .press_on(u("保持成功"), MessageAnswer::kOk);
    }
    // The close event the window manager sends for Alt+F4 and the title bar's button.
    const bool closed = w->close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(stored(), answer == MessageAnswer::kSave ? QStringList{typed + u(".0")} : QStringList{});
    if (answer == MessageAnswer::kCancel) {
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(w->current_sheet()->text(2, 1), typed);
      script_.press_on(question, MessageAnswer::kDiscard);
      EXPECT_TRUE(w->close());
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    } else {
      EXPECT_TRUE(closed);
    }
    EXPECT_EQ(stored(), answer == MessageAnswer::kSave ? QStringList{typed + u(".0")} : QStringList{});
    window_.reset();
  }
}

// 表格设计 opened from the wage window changes the structure of the sheet being
// typed (李华 leaves it). Closing it, the sheet takes the structure as saved, the
// amounts typed carried over as 工资编辑 carries them, and the month saves: the
// window never refuses because of a change its user made in its own design window.
TEST_F(WageWindowTest, ASheetBeingTypedFollowsTheStructureItsDesignWindowSaved) {
  WageWindow* w = open();
  open_month(u("2026"), u("5"), u("管理人员"));
  ASSERT_TRUE(w->editable());
  Grid* sheet = w->current_sheet();
  ASSERT_EQ(sheet->text(2, 0), u("张敏"));
  ASSERT_EQ(sheet->text(3, 0), u("李华"));
  type(sheet, 2, 1, u("4321"));

  design_while_open([&] {
    ASSERT_TRUE(
        save_structure_members(wage_files_, {u("管理人员"), u("管理费用"), u("工资")}, {u("张敏"), u("王芳")}).done);
  });
  sheet = w->current_sheet();
  EXPECT_EQ(sheet->text(2, 0), u("张敏"));
  EXPECT_EQ(sheet->text(2, 1), u("4321"));
  EXPECT_EQ(sheet->text(3, 0), u("王芳"));

  save_month(u("2026年5"));
  EXPECT_EQ(script_.shown_texts().last(), u("保持成功"));
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.records,
                                      "SELECT 姓名 || '=' || 工资金额 FROM data WHERE 年 = 2026 AND 月 = 5 AND 是否个人 = 1 "
                                      "AND 结构名 = '管理人员' ORDER BY rowid LIMIT 1"),
            QStringList{u("张敏=4321.0")});
}

// A saved month shown read-only stays the month as saved while 表格设计 changes its
// structure (李华 leaves it): what is on screen is the month's file, and 保存 writes
// that month again, 李华's pay included. 工资编辑 is what carries it into the new
// structure.
TEST_F(WageWindowTest, ASavedMonthShownReadOnlyStaysAsSavedWhenItsStructureChanges) {
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  ASSERT_FALSE(w->editable());
  const QStringList saved = tessaro_test::grid_rows(w->current_sheet());
  const auto names = [](const Grid* grid) {
    QStringList out;
    for (int r = 2; r < grid->row_count() - 1; ++r) out << grid->text(r, 0);
    return out;
  };
  ASSERT_TRUE(names(w->current_sheet()).contains(u("李华")));

  design_while_open([&] {
    ASSERT_TRUE(
        save_structure_members(wage_files_, {u("管理人员"), u("管理费用"), u("工资")}, {u("张敏"), u("王芳")}).done);
  });
  EXPECT_FALSE(w->editable());
  EXPECT_EQ(tessaro_test::grid_rows(w->current_sheet()), saved);

  save_month(u("2008年8"));
  EXPECT_EQ(script_.shown_texts().last(), u("保持成功"));
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.records,
                                      "SELECT count(*) FROM data WHERE 年 = 2008 AND 月 = 8 AND 是否个人 = 1 "
                                      "AND 结构名 = '管理人员' AND 姓名 = '李华'"),
            QStringList{u("1")});

  press(u("工资编辑"));
  EXPECT_TRUE(w->editable());
  EXPECT_EQ(names(w->current_sheet()), QStringList({u("张敏"), u("王芳")}));
}

TEST_F(WageWindowTest, TheDesignWindowMovesMembersAndItemsAndRefusesWhatItCannotDo) {
  {
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(wage_files_.detail_subjects,
                                           {{u("总账科目"), FieldType::kText, 30}, {u("明细科目"), FieldType::kText, 40}},
                                           wage_files_.password));
    platform::db::Table details(wage_files_.detail_subjects, wage_files_.password);
    for (const char* row : {"管理费用|工资", "现金|库存现金", "管理费用|房租"}) {
      const QStringList parts = u(row).split(u'|');
      ASSERT_TRUE(details.append({parts[0], parts[1]}));
    }
    ASSERT_TRUE(details.close());
    // Three-column details of the test's own in place of the shipped columns of 管理费用.
    platform::db::Table columns(wage_files_.column_subjects, wage_files_.password);
    ASSERT_TRUE(columns.remove(platform::db::eq(u("总账科目"), u("管理费用"))));
    ASSERT_TRUE(columns.close());
  }
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  ASSERT_EQ(design.结构列表->count(), 1);
  design.结构列表->setCurrentRow(0);
  design.show_structure_members();
  EXPECT_EQ(design.组合框1->currentText(), u("管理费用"));
  EXPECT_EQ(design.组合框2->currentText(), u("工资"));
  // Choosing another first level empties the detail; the detail list offers its own.
  design.组合框1->setCurrentIndex(design.组合框1->findText(u("管理费用")));
  emit design.组合框1->activated(design.组合框1->currentIndex());
  EXPECT_EQ(design.组合框2->currentText(), QString());
  design.fill_detail_subjects();
  ASSERT_EQ(design.组合框2->count(), 2);
  EXPECT_EQ(design.组合框2->itemText(0), u("工资"));
  EXPECT_EQ(design.组合框2->itemText(1), u("房租"));

  ASSERT_EQ(design.管辖员工列表->count(), 3);
  design.管辖员工列表->setCurrentRow(0);
  QTest::mouseClick(design.超级按钮5, Qt::LeftButton);  // the first up: nothing
  QTest::mouseClick(design.超级按钮6, Qt::LeftButton);
  EXPECT_EQ(design.管辖员工列表->item(1)->text(), u("张敏"));
  design.管辖员工列表->setCurrentRow(2);
  QTest::mouseClick(design.超级按钮6, Qt::LeftButton);  // the last down: nothing
  EXPECT_EQ(design.管辖员工列表->item(2)->text(), u("王芳"));
  const int pickable = design.所有员工列表->count();
  QTest::mouseClick(design.超级按钮10, Qt::LeftButton);
  EXPECT_EQ(design.所有员工列表->count(), pickable + 1);
  design.管辖员工列表->clearSelection();
  script_.press_on(u("请选择减除员工姓名"), MessageAnswer::kOk);
  QTest::mouseClick(design.超级按钮10, Qt::LeftButton);

  // The department tree lists the staff of a department.
  ASSERT_GT(design.部门树型框->count(), 0);
  design.部门树型框->select(1);  // 门店 / 南门店
  design.show_department_staff();
  EXPECT_EQ(design.所有员工列表->count(), 4);

  // Refused names, and a delete row without a row.
  for (const char* name : {"", "管理人员", "a/b"}) {
    script_.enter(u(name)).press(MessageAnswer::kOk);
    QTest::mouseClick(design.按钮8, Qt::LeftButton);
  }
  EXPECT_EQ(design.结构列表->count(), 1);
  design.认识选择夹->setCurrentIndex(1);
  design.结构列表框->setCurrentRow(0);
  design.show_structure_items();
  ASSERT_EQ(design.应发表格->row_count(), 5);
  design.应发表格->set_current_cell(4, 0);
  QTest::mouseClick(design.按钮12, Qt::LeftButton);
  EXPECT_EQ(design.应发表格->current_row(), 3);
  design.应付表格->set_current_cell(1, 0);
  QTest::mouseClick(design.超级按钮3, Qt::LeftButton);  // the first row up: nothing
  QTest::mouseClick(design.超级按钮4, Qt::LeftButton);
  EXPECT_EQ(design.应付表格->text(2, 0), u("养老保险"));
  design.应付表格->setCurrentCell(-1, -1);
  script_.press_on(u("请选择要删除行"), MessageAnswer::kOk);
  QTest::mouseClick(design.按钮10, Qt::LeftButton);
  EXPECT_EQ(script_.shown().size(), 8u);

  // 删除分类 removes the structure from both lists and the tables.
  design.认识选择夹->setCurrentIndex(0);
  design.结构列表->setCurrentRow(0);
  QTest::mouseClick(design.按钮6, Qt::LeftButton);
  EXPECT_EQ(design.结构列表->count(), 0);
  EXPECT_EQ(design.结构列表框->count(), 0);
  EXPECT_EQ(list_wage_structures(wage_files_), QList<WageStructure>());
}

// 新建分类 makes a new structure: a name another window saved since this one
// listed the structures, or one of the list's names with blanks at its ends, is
// refused, or the first save would replace that structure's members.
TEST_F(WageWindowTest, ANewStructureTakesNoNameAStructureHoldsNow) {
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  ASSERT_EQ(design.结构列表->count(), 1);
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")), {u("王丽")})
                  .done);
  for (const char* name : {"门店导购", "管理人员 ", "\u3000门店导购"}) {
    SCOPED_TRACE(name);
    platform::ui::DialogScript script;
    script.enter(u(name)).press_on(u("分类名称重复，请修改"), MessageAnswer::kOk);
    QTest::mouseClick(design.按钮8, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    EXPECT_EQ(design.结构列表->count(), 1);
  }
  // A new name is taken without the blanks typed at its ends.
  platform::ui::DialogScript script;
  script.enter(u(" 收银员 "));
  QTest::mouseClick(design.按钮8, Qt::LeftButton);
  ASSERT_EQ(design.结构列表->count(), 2);
  EXPECT_EQ(design.结构列表->item(1)->text(), u("收银员"));
  EXPECT_EQ(structure_members(wage_files_, u("门店导购")), QStringList{u("王丽")});
}

// A structure deleted with 删除分类 leaves its months: the sheet files, the wage
// records and the wage voucher lines. A new structure of its name would open
// those months as its own, and its first save of one would replace what was paid
// then. 新建分类 refuses the name (blanks at its ends aside), saying what holds it,
// and so does a member save of it from a window that listed it before; a name
// that only begins like it is free. The old months stay as they were.
TEST_F(WageWindowTest, ANewStructureTakesNoNameADeletedStructuresMonthsStillCarry) {
  // 门店导购 paid May 2026 (its records and voucher line), then deleted; the
  // shipped 管理人员 has a sheet of August 2008 and is deleted too.
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")),
                                     {u("王丽")})
                  .done);
  {
    platform::db::Table records(wage_files_.records, wage_files_.password);
    ASSERT_TRUE(records.append({true, u("门店导购"), 2026, 5, u("王丽"), 3000}));
    ASSERT_TRUE(records.append({false, u("门店导购"), 2026, 5, kMonthTotalName, 3000}));
    platform::db::Table vouchers(wage_files_.vouchers, wage_files_.password);
    ASSERT_TRUE(vouchers.append());
    ASSERT_TRUE(vouchers.set_values({{u("年"), 2026},
                                     {u("月"), 5},
                                     {u("总账科目"), u("管理费用")},
                                     {u("借方金额"), 3000},
                                     {kVoucherStructureField, u("门店导购")}}));
  }
  platform::db::close_all_tables();
  // 店长, deleted before, left a sheet of year 24 (the wage window takes years 1 to
  // 9999 as typed) and one of year 7.
  const QString sheet_2008 = platform::files::resolve_path(month_sheet_path(wage_files_, u("管理人员"), 2008, 8));
  ASSERT_TRUE(QFile::copy(sheet_2008, platform::files::resolve_path(month_sheet_path(wage_files_, u("店长"), 24, 3))));
  ASSERT_TRUE(QFile::copy(sheet_2008, platform::files::resolve_path(month_sheet_path(wage_files_, u("收银"), 7, 12))));
  const QStringList paid =
      tessaro_test::sqlite_rows(wage_files_.records, "SELECT * FROM data ORDER BY rowid");
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  ASSERT_EQ(design.结构列表->count(), 2);
  for (const char* name : {"门店导购", "管理人员"}) {
    design.结构列表->setCurrentItem(design.结构列表->findItems(u(name), Qt::MatchExactly).value(0));
    ASSERT_EQ(design.结构列表->currentItem()->text(), u(name));
    QTest::mouseClick(design.按钮6, Qt::LeftButton);
  }
  ASSERT_EQ(design.结构列表->count(), 0);

  const struct {
    const char* typed;
    QString refusal;  // empty: a new structure
  } cases[] = {
      {"门店导购", kStructureNameHeldMessage.arg(u("门店导购"), u("工资记录、工资凭证"))},
      {" 门店导购\u3000", kStructureNameHeldMessage.arg(u("门店导购"), u("工资记录、工资凭证"))},
      {"管理人员", kStructureNameHeldMessage.arg(u("管理人员"), u("以前的工资表"))},
      {"\u3000管理人员", kStructureNameHeldMessage.arg(u("管理人员"), u("以前的工资表"))},
      {"管理人员2", {}},
      {"管理", {}},
      {"店长", kStructureNameHeldMessage.arg(u("店长"), u("以前的工资表"))},
      {"收银", kStructureNameHeldMessage.arg(u("收银"), u("以前的工资表"))},
      {"店", {}},
  };
  int listed = design.结构列表->count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    script_.enter(u(c.typed));
    if (!c.refusal.isEmpty()) script_.press_on(c.refusal, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮8, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    if (c.refusal.isEmpty()) ++listed;
    EXPECT_EQ(design.结构列表->count(), listed);
  }
  // A window that listed 门店导购 before the delete saves its members: refused as a new structure.
  const WageOutcome saved = save_structure_members(
      wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")), {u("赵敏")});
  EXPECT_FALSE(saved.done);
  EXPECT_EQ(saved.message, kStructureNameHeldMessage.arg(u("门店导购"), u("工资记录、工资凭证")));
  EXPECT_TRUE(structure_members(wage_files_, u("门店导购")).isEmpty());
  platform::db::close_all_tables();
  EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.records, "SELECT * FROM data ORDER BY rowid"), paid);
  EXPECT_TRUE(QFileInfo::exists(
      platform::files::resolve_path(month_sheet_path(wage_files_, u("管理人员"), 2008, 8))));
}

// Saving a structure with no members hides it and keeps its items and months
// (only 删除分类 takes the items): filled again under its own name, in the same
// window or as 新建分类 of a later one, it is taken with its months, not refused
// like a deleted structure's name.
TEST_F(WageWindowTest, AStructureEmptiedAndFilledAgainKeepsItsName) {
  const auto click_entry = [](QListWidget* list, const QString& name) {
    QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  };
  const auto empty_and_save = [&](DesignWindow& design) {
    while (design.管辖员工列表->count() > 0) {
      click_entry(design.管辖员工列表, design.管辖员工列表->item(0)->text());
      QTest::mouseClick(design.超级按钮10, Qt::LeftButton);
    }
    script_.press_on(kSavedDoneMessage, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
  };
  // One of the staff added and 保存编辑 pressed: "保存完成", nothing else said.
  const auto add_and_save = [&](DesignWindow& design, const QString& name) {
    click_entry(design.所有员工列表, name);
    QTest::mouseClick(design.超级按钮9, Qt::LeftButton);
    script_.press_on(kSavedDoneMessage, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(structure_members(wage_files_, u("管理人员")), QStringList{name});
  };
  const QList<WageItem> items = structure_items(wage_files_, u("管理人员"));
  ASSERT_FALSE(items.isEmpty());
  {
    DesignWindow design(wage_files_);
    design.show();
    QApplication::processEvents();
    design.结构列表->setFocus();
    QTest::keyClick(design.结构列表, Qt::Key_Home);
    ASSERT_EQ(design.结构列表->currentItem()->text(), u("管理人员"));
    empty_and_save(design);
    EXPECT_TRUE(structure_members(wage_files_, u("管理人员")).isEmpty());
    // Filled again in the same window.
    add_and_save(design, u("王丽"));
    empty_and_save(design);
  }
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  const int listed = design.结构列表->count();
  ASSERT_TRUE(design.结构列表->findItems(u("管理人员"), Qt::MatchExactly).isEmpty());
  script_.enter(u("管理人员"));
  QTest::mouseClick(design.按钮8, Qt::LeftButton);
  ASSERT_EQ(design.结构列表->count(), listed + 1);
  ASSERT_EQ(design.结构列表->currentItem()->text(), u("管理人员"));
  add_and_save(design, u("赵敏"));
  EXPECT_EQ(structure_items(wage_files_, u("管理人员")), items);
  EXPECT_TRUE(QFileInfo::exists(
      platform::files::resolve_path(month_sheet_path(wage_files_, u("管理人员"), 2008, 8))));
}

// A member taken out of a structure (page 编辑工资分类) or an item row deleted (page
// 编辑工资栏目), then another structure clicked: the one box asks over the list still
// on the structure changed. 保存 is the page's save, 不保存 lets the change go, 取消
// keeps the list on the structure and the change.
TEST_F(WageWindowTest, TheDesignWindowAsksBeforeAnotherStructureDropsItsChanges) {
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")), {u("王丽")})
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  DesignWindow design(wage_files_);
  design.show();
  QApplication::processEvents();
  const auto click = [](QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QApplication::processEvents();
  };
  for (const bool items : {false, true}) {
    design.认识选择夹->setCurrentIndex(items ? 1 : 0);
    QListWidget* list = items ? static_cast<QListWidget*>(design.结构列表框) : design.结构列表;
    ASSERT_EQ(list->count(), 2);
    const int managers = list->item(0)->text() == u("管理人员") ? 0 : 1;
    const QString question = items ? u("工资栏目有未保存的修改，是否保存？") : u("工资分类有未保存的修改，是否保存？");
    const auto stored = [&] {
      if (!items) return structure_members(wage_files_, u("管理人员"));
      QStringList names;
      for (const WageItem& item : structure_items(wage_files_, u("管理人员"))) names << item.name;
      return names;
    };
    for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(items ? "items" : "members").arg(static_cast<int>(answer)).toStdString());
      click(list, managers);
      const QStringList before = stored();
      ASSERT_GT(before.size(), 1);
      if (items) {
        design.应发表格->set_current_cell(1, 0);
        QTest::mouseClick(design.按钮12, Qt::LeftButton);
      } else {
        click(design.管辖员工列表, 0);
        QTest::mouseClick(design.超级按钮10, Qt::LeftButton);
      }
      const int left = items ? design.应发表格->row_count() : design.管辖员工列表->count();
      script_.press_on(question, answer);
      if (answer == MessageAnswer::kSave) script_.press_on(items ? u("添加完成") : u("保存完成"), MessageAnswer::kOk);
      click(list, 1 - managers);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(stored().size(), answer == MessageAnswer::kSave ? before.size() - 1 : before.size());
      if (answer == MessageAnswer::kCancel) {
        EXPECT_EQ(list->currentRow(), managers);
        EXPECT_FALSE(list->item(1 - managers)->isSelected());
        EXPECT_EQ(items ? design.应发表格->row_count() : design.管辖员工列表->count(), left);
        script_.press_on(question, MessageAnswer::kDiscard);
        click(list, 1 - managers);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      }
      EXPECT_EQ(list->currentRow(), 1 - managers);
    }
  }
}

// A member taken out of a structure in 表格设计 and not saved, then the wage window
// that opened it closed: the design window closes with it, so it asks first.
// 保存 stores the members, 不保存 closes both without them, 取消 keeps both windows
// open and the change.
TEST_F(WageWindowTest, TheWageWindowClosingAsksAboutItsDesignWindowsChanges) {
  const QString question = u("工资分类有未保存的修改，是否保存？");
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    WageWindow* w = open();
    press(u("表格设计"));
    QPointer<DesignWindow> design = w->findChild<DesignWindow*>();
    ASSERT_TRUE(design);
    const auto click = [](QListWidget* list, int row) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
      QApplication::processEvents();
    };
    const QList<QListWidgetItem*> managers = design->结构列表->findItems(u("管理人员"), Qt::MatchExactly);
    ASSERT_EQ(managers.size(), 1);
    click(design->结构列表, design->结构列表->row(managers.first()));
    const QStringList before = structure_members(wage_files_, u("管理人员"));
    ASSERT_GT(before.size(), 1);
    click(design->管辖员工列表, 0);
    QTest::mouseClick(design->超级按钮10, Qt::LeftButton);
    const int left = design->管辖员工列表->count();
    ASSERT_EQ(left, before.size() - 1);
    script_.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script_.press_on(u("保存完成"), MessageAnswer::kOk);
    const bool closed = w->close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(closed, answer != MessageAnswer::kCancel);
    EXPECT_EQ(structure_members(wage_files_, u("管理人员")).size(),
              answer == MessageAnswer::kSave ? before.size() - 1 : before.size());
    if (answer == MessageAnswer::kCancel) {
      ASSERT_TRUE(design);
      EXPECT_TRUE(design->isVisible());
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(design->管辖员工列表->count(), left);
      script_.press_on(question, MessageAnswer::kDiscard);
      EXPECT_TRUE(w->close());
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      EXPECT_EQ(structure_members(wage_files_, u("管理人员")), before);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(design.isNull());
    window_.reset();
  }
}

TEST_F(WageWindowTest, Screenshots) {
  WageWindow* w = open();
  w->resize(1200, 760);
  open_month(u("2008"), u("8"), u("管理人员"));
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("wage_window.png")));
  DesignWindow design(wage_files_);
  design.show();
  design.结构列表->setCurrentRow(0);
  design.show_structure_members();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(&design, u("design_members.png")));
  design.认识选择夹->setCurrentIndex(1);
  design.结构列表框->setCurrentRow(0);
  design.show_structure_items();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(&design, u("design_items.png")));
}


TEST_F(WageWindowTest, AutoFillWalksTheItemColumnsAndTotalsOnClosing) {
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  // A saved month: nothing until 工资编辑, and the window says so.
  script_.press_on(kSavedMonthHint, MessageAnswer::kOk);
  press(u("自动填数"));
  EXPECT_EQ(script_.shown_texts().last(), kSavedMonthHint);
  EXPECT_EQ(platform::ui::find_window(u("自动填列数据")), nullptr);
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  sheet->set_current_cell(2, 0);
  script_.press_on(u("请将光标置于当前操作表对应列中"), MessageAnswer::kOk);
  press(u("自动填数"));
  sheet->set_current_cell(2, 4);  // 交通补贴
  press(u("自动填数"));
  AutoFillWindow* fill = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<AutoFillWindow*>(top)) fill = f;
  }
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->编辑框1->text(), u("交通补贴"));
  script_.press_on(u("请选择增减类型，是增加还是减少"), MessageAnswer::kOk);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  fill->组合框1->setCurrentIndex(1);
  // Typed with an input method's full-width digits: taken as their number.
  tessaro_test::type_keys(fill->编辑框2, u("５０"));
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  EXPECT_EQ(sheet->text(2, 4), u("350"));
  EXPECT_EQ(sheet->text(5, 4), u("700"));  // the total row waits for the closing
  EXPECT_EQ(fill->编辑框1->text(), u("养老保险"));
  EXPECT_EQ(sheet->current_column(), 5);
  // The cursor moved to the names meanwhile: the fill stays on its own column.
  sheet->set_current_cell(3, 0);
  fill->组合框1->setCurrentIndex(0);
  QTest::keyClicks(fill->编辑框2, u(" 300 "));
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  EXPECT_EQ(sheet->text(3, 0), u("李华"));
  EXPECT_EQ(sheet->text(3, 5), u("300"));
  fill->组合框1->setCurrentIndex(2);
  fill->编辑框2->setText(u("abc"));
  script_.press_on(u("金额只能填写数字"), MessageAnswer::kOk);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  fill->编辑框2->setText(u("10"));
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);  // 医疗保险
  fill->编辑框2->setText(u("20"));
  QPointer<AutoFillWindow> watched(fill);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);  // 个人所得税, the last: the window closes
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(sheet->text(2, 6), u("90"));
  EXPECT_EQ(sheet->text(2, 7), u("100"));
  EXPECT_EQ(sheet->text(5, 4), u("850"));
  // 张敏: 5000 + 1500 + 800 + 350 − 300 − 90 − 100.
  EXPECT_EQ(sheet->text(2, 8), u("7160"));
}

// The wage window opened as the module opens it (deleted after closing) and closed
// while 自动填列数据 works on its sheet: the auto-fill window goes with it, and a
// press of 输入 on it could reach no sheet that is gone.
TEST_F(WageWindowTest, TheAutoFillWindowClosesWithTheWageWindow) {
  auto* w = new WageWindow(wage_files_, u("澜禾服饰"), u("李会计"));
  w->resize(1000, 700);
  w->open_non_modal(nullptr);
  QPointer<WageWindow> opener(w);
  w->编辑框1->setText(u("2008"));
  w->编辑框2->setText(u("8"));
  const QList<QListWidgetItem*> items = w->结构列表框->findItems(u("管理人员"), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  w->结构列表框->setCurrentItem(items[0]);
  w->open_month_sheet();
  tessaro_test::RealDialogs real;
  const auto press_button = [w](const QString& caption) {
    for (int i = 0; i < w->工具条1->button_count(); ++i) {
      if (w->工具条1->button_text(i) == caption) QTest::mouseClick(w->工具条1->button(i), Qt::LeftButton);
    }
  };
  press_button(u("工资编辑"));
  w->current_sheet()->set_current_cell(2, 4);
  press_button(u("自动填数"));
  QPointer<AutoFillWindow> fill = qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
  ASSERT_TRUE(fill);
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(opener.isNull());
  EXPECT_TRUE(fill.isNull() || !fill->isVisible());
  if (fill) {
    fill->组合框1->setCurrentIndex(1);
    fill->编辑框2->setText(u("50"));
    QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fill.isNull());
}

// 自动填列数据 writes a column into the sheet and stays open; the wage window is
// then closed: what the fill wrote is the sheet's typing, so the one box asks.
// 取消 keeps both windows and the amounts, 不保存 closes both.
TEST_F(WageWindowTest, ClosingWithAColumnFilledAndTheFillStillOpenAsks) {
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  sheet->set_current_cell(2, 4);  // 交通补贴
  press(u("自动填数"));
  QPointer<AutoFillWindow> fill = qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
  ASSERT_TRUE(fill);
  fill->组合框1->setCurrentIndex(1);
  tessaro_test::type_text(fill->编辑框2, u("50"));
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  ASSERT_EQ(sheet->text(2, 4), u("350"));
  ASSERT_TRUE(fill && fill->isVisible());
  const QString question = u("工资表有未保存的修改，是否保存？");
  script_.press_on(question, MessageAnswer::kCancel);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_TRUE(fill && fill->isVisible());
  EXPECT_EQ(w->current_sheet()->text(2, 4), u("350"));
  script_.press_on(question, MessageAnswer::kDiscard);
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fill.isNull() || !fill->isVisible());
}

TEST_F(WageWindowTest, StripsAndThePrintedSheet) {
  WageWindow* w = open();
  w->resize(1200, 760);
  open_month(u("2008"), u("8"), u("管理人员"));
  press(u("打印工资条"));
  StripWindow* strips = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* s = qobject_cast<StripWindow*>(top)) strips = s;
  }
  ASSERT_NE(strips, nullptr);
  EXPECT_EQ(strips->打单表->row_count(), 12);
  EXPECT_EQ(strips->打单表->text(6, 0), u("李华"));
  EXPECT_TRUE(strips->打单表->text(11, 0).startsWith(u("----裁剪线")));
  strips->resize(1200, 500);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(strips, u("wage_strips.png")));
  strips->close();
  platform::print::set_fallback_pdf_folder(path(u("lsk")));
  // The month box changed since the sheet opened (it only retitles the window):
  // the printout still names the month whose amounts it prints.
  w->编辑框2->setText(u("9"));
  press(u("打印"));
  EXPECT_TRUE(QFile::exists(platform::print::last_output_pdf()));
  platform::print::set_fallback_pdf_folder(QString());
  if (QProcess::execute(u("sh"), {u("-c"), u("command -v pdftotext >/dev/null")}) != 0) {
    GTEST_SKIP() << "pdftotext is not installed";
  }
  QProcess text;
  text.start(u("pdftotext"), {u("-layout"), u("-enc"), u("UTF-8"), platform::print::last_output_pdf(), u("-")});
  ASSERT_TRUE(text.waitForFinished(120000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
  EXPECT_TRUE(printed.contains(u("编制月份：2008年8月"))) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u("2008年9月")));
}

TEST_F(WageWindowTest, CommissionFillsTheAutoFillColumnWhereverTheCursorWent) {
  ASSERT_TRUE(QDir().mkpath(path(u("xsk"))));
  const QString lines = sales_lines_table(path(u("xsk")), u("2008"));
  ASSERT_TRUE(platform::db::create_table(lines, documents::document_line_fields(), wage_files_.password));
  {
    platform::db::Table t(lines, wage_files_.password);
    for (const auto& [month, person, commission] : {std::tuple{8, "张敏", 120.5}, std::tuple{8, "张敏", 30.0},
                                                     std::tuple{7, "张敏", 99.0}, std::tuple{8, "王芳", 12.0}}) {
      ASSERT_TRUE(t.append({}));
      ASSERT_TRUE(t.set_values({{u("月"), month}, {u("提成人"), u(person)}, {u("金额"), 1000.0},
                                {u("提成金额"), commission}}));
    }
    ASSERT_TRUE(t.close());
  }
  wage_files_.commission_folder = path(u("tck"));
  wage_files_.sales_folder = path(u("xsk"));
  ASSERT_TRUE(core::write_commission_mode(wage_files_.commission_folder, u("3")));
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  auto fill_window = [&] {
    sheet->set_current_cell(2, 3);  // 绩效奖金
    press(u("自动填数"));
    return qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
  };
  AutoFillWindow* fill = fill_window();
  ASSERT_NE(fill, nullptr);
  fill->组合框1->setCurrentIndex(3);
  EXPECT_FALSE(fill->编辑框2->isEnabled());
  script_.press_on(kCommissionQuestion, MessageAnswer::kOk).press_on(kCommissionOffMessage, MessageAnswer::kOk);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  EXPECT_EQ(script_.shown().back().title, u("提示"));
  EXPECT_EQ(sheet->text(2, 3), u("800"));
  fill->close();

  ASSERT_TRUE(core::write_commission_mode(wage_files_.commission_folder, u("2")));
  fill = fill_window();
  ASSERT_NE(fill, nullptr);
  sheet->set_current_cell(3, 0);
  fill->组合框1->setCurrentIndex(3);
  script_.press_on(kCommissionQuestion, MessageAnswer::kOk);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(sheet->text(3, 0), u("李华"));
  EXPECT_EQ((QStringList{sheet->text(2, 3), sheet->text(3, 3), sheet->text(4, 3)}),
            (QStringList{u("150.5"), u("0"), u("12")}));
  EXPECT_EQ(sheet->text(5, 3), u("162.5"));
  EXPECT_EQ(sheet->text(2, 8), u("6330.5"));
}

}  // namespace

// Sales lines that cannot be read whole (not a table, or a table of another layout
// whose months cannot be asked for) fill no commission, not even zeros, and say so.
TEST_F(WageWindowTest, CommissionOverUnreadableSalesLinesSaysSoAndFillsNothing) {
  ASSERT_TRUE(QDir().mkpath(path(u("xsk"))));
  const QString lines = sales_lines_table(path(u("xsk")), u("2008"));
  wage_files_.commission_folder = path(u("tck"));
  wage_files_.sales_folder = path(u("xsk"));
  ASSERT_TRUE(core::write_commission_mode(wage_files_.commission_folder, u("2")));
  WageWindow* w = open();
  open_month(u("2008"), u("8"), u("管理人员"));
  press(u("工资编辑"));
  Grid* sheet = w->current_sheet();
  const QStringList before = {sheet->text(2, 3), sheet->text(3, 3), sheet->text(4, 3)};
  const std::function<bool()> damaged[] = {
      [&] {
        QFile file(lines);
        return file.open(QIODevice::WriteOnly) && file.write("这不是表格文件，只是一段文字。") > 0;
      },
      [&] {
        return platform::db::create_table(lines, {{u("提成人"), platform::db::FieldType::kText, 10},
                                                  {u("提成金额"), platform::db::FieldType::kDouble, 0}},
                                          wage_files_.password);
      },
      [&] {
        QFile::remove(lines);
        return true;
      },
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    platform::db::release_table_file(lines);
    QFile::remove(lines);
    ASSERT_TRUE(damaged[i]());
    sheet->set_current_cell(2, 3);
    press(u("自动填数"));
    auto* fill = qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
    ASSERT_NE(fill, nullptr);
    fill->组合框1->setCurrentIndex(3);
    script_.press_on(kCommissionQuestion, MessageAnswer::kOk);
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(fill->按钮1, Qt::LeftButton);
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_TRUE(script_.shown().back().text.startsWith(u("销售记录") + QFileInfo(lines).fileName() +
                                                       u("无法读取，提成没有计算")))
        << script_.shown().back().text.toStdString();
    EXPECT_EQ((QStringList{sheet->text(2, 3), sheet->text(3, 3), sheet->text(4, 3)}), before);
    fill->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The design window's subject boxes take a subject the chart holds: a name typed
// that it does not hold is refused naming the box, the members and subjects as
// stored; blanks typed at the ends are no part of the name.
TEST_F(WageWindowTest, TheDesignWindowTakesOnlySubjectsTheChartHolds) {
  const auto stored = [this] {
    const QList<WageStructure> all = list_wage_structures(wage_files_);
    return all.isEmpty() ? WageStructure() : all.first();
  };
  const struct {
    const char* first;
    const char* detail;
    QString message;
    const char* stored_first;
  } cases[] = {
      {"管理费", "", kFirstSubjectNotInChartMessage.arg(u("管理费")), "管理费用"},
      {"管理费用", "差旅补助", kDetailSubjectNotInChartMessage.arg(u("差旅补助"), u("管理费用")), "管理费用"},
      {" 现金 ", "", kSavedDoneMessage, "现金"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    DesignWindow design(wage_files_);
    design.show();
    QApplication::processEvents();
    ASSERT_EQ(design.结构列表->count(), 1);
    const QPoint at = design.结构列表->visualItemRect(design.结构列表->item(0)).center();
    QTest::mouseClick(design.结构列表->viewport(), Qt::LeftButton, {}, at);
    for (auto [box, text] : {std::pair{design.组合框1, c.first}, std::pair{design.组合框2, c.detail}}) {
      box->setFocus();
      box->lineEdit()->selectAll();
      QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
      box->lineEdit()->insert(u(text));  // as an input method puts Chinese text in
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    // Enter made no choice of what was typed.
    EXPECT_EQ(design.组合框1->findText(u("管理费")), -1);
    const WageStructure before = stored();
    script_.press_on(c.message, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
    EXPECT_EQ(script_.shown().back().text, c.message);
    EXPECT_EQ(stored().first_subject, u(c.stored_first));
    if (c.message != kSavedDoneMessage) {
      EXPECT_EQ(stored(), before);
    }
  }
}

// A subject typed on one structure and let go with 不保存 when 新建分类 moved the
// list is what the new structure shows, but it is no structure's subject as
// stored: the new structure's first 保存编辑 judges it against the chart and
// refuses it, nothing written.
TEST_F(WageWindowTest, ANewStructureJudgesTheSubjectsItWasGivenFromTheBoxes) {
  DesignWindow design(wage_files_);
  ASSERT_NO_FATAL_FAILURE(show_on_the_structure(design));
  design.组合框1->setFocus();
  design.组合框1->lineEdit()->selectAll();
  QTest::keyClick(design.组合框1->lineEdit(), Qt::Key_Delete);
  design.组合框1->lineEdit()->insert(u("不在表中"));
  script_.enter(u("新结构"));
  script_.press_on(platform::ui::pending_typing_question(u("工资分类")), MessageAnswer::kDiscard);
  QTest::mouseClick(design.按钮8, Qt::LeftButton);
  ASSERT_EQ(design.结构列表->currentItem()->text(), u("新结构"));
  design.所有员工列表->setCurrentRow(0);
  ASSERT_NE(design.所有员工列表->currentItem(), nullptr);
  QTest::mouseClick(design.超级按钮9, Qt::LeftButton);
  ASSERT_EQ(design.管辖员工列表->count(), 1);
  const QString refusal = kFirstSubjectNotInChartMessage.arg(design.组合框1->currentText().trimmed());
  script_.press_on(refusal, MessageAnswer::kOk);
  script_.press_on(kSavedDoneMessage, MessageAnswer::kOk);
  QTest::mouseClick(design.按钮5, Qt::LeftButton);
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().text, refusal);
  EXPECT_TRUE(structure_members(wage_files_, u("新结构")).isEmpty());
  EXPECT_FALSE(stored_wage_structure(wage_files_, u("新结构")));
  design.force_close();
}

// A first-level subject renamed in 会计设置 while the design window shows a
// structure posted under it (the rename carried the structure): 保存编辑 of the
// members changed meanwhile keeps the structure under the subject of now, never
// refused as a name the user typed that the chart lacks, nor as a change made
// elsewhere; the subject list offers the name of now. A subject the structure
// holds from an older version, which the chart does not hold, passes as stored
// while the user leaves the boxes alone.
TEST_F(WageWindowTest, TheDesignWindowSavesMembersUnderTheStructuresSubjectOfNow) {
  const auto rename_subject = [this](const QString& from, const QString& to) {
    platform::db::AtomicChange change(QStringList{wage_files_.first_subjects} +
                                      core::reference_files(core::RecordKind::kFirstLevelSubject, false));
    ASSERT_TRUE(change.ok());
    platform::db::Table chart(wage_files_.first_subjects, wage_files_.password);
    ASSERT_TRUE(chart.replace(platform::db::eq(u("总账科目"), from), u("总账科目"), to));
    QString error;
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kFirstLevelSubject, {{}, from, {}}, {{}, to, {}},
                                   wage_files_.password, &error))
        << error.toStdString();
    ASSERT_TRUE(change.commit());
  };
  const struct {
    const char* what;
    const char* first;
    const char* detail;
    std::function<void()> meanwhile;
    const char* typed_first;  // then chosen in the boxes, the detail emptied; nullptr: left alone
    const char* first_now;
    const char* detail_now;
  } cases[] = {
      {"renamed", "营业费用", "广告费", [&] { rename_subject(u("营业费用"), u("营业费用X")); }, nullptr, "营业费用X",
       "广告费"},
      {"stored by an older version", "营业费", "", [] {}, nullptr, "营业费", ""},
      // The rename carried the records in place: no other window saved the
      // structure, so the subjects chosen after it are stored, never refused as
      // changed elsewhere (closing would then drop the members typed).
      // (Each case renames the chart as the one before left it.)
      {"renamed, then another chosen", "营业费用X", "广告费", [&] { rename_subject(u("营业费用X"), u("营业费用")); },
       "管理费用", "管理费用", ""},
      {"renamed, then chosen under its name of now", "营业费用", "广告费",
       [&] { rename_subject(u("营业费用"), u("营业费用X")); }, "营业费用X", "营业费用X", ""},
  };
  const QString structure = u("管理人员");
  const QStringList members = structure_members(wage_files_, structure);
  ASSERT_GE(members.size(), 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(save_structure_members(wage_files_, {structure, u(c.first), u(c.detail)}, members).done);
    DesignWindow design(wage_files_);
    ASSERT_NO_FATAL_FAILURE(show_on_the_structure(design));
    ASSERT_EQ(design.组合框1->currentText(), u(c.first));
    c.meanwhile();
    // The members typed: the first moved down.
    design.管辖员工列表->setCurrentRow(0);
    QTest::mouseClick(design.超级按钮6, Qt::LeftButton);
    QStringList moved = members;
    moved.swapItemsAt(0, 1);
    if (c.typed_first) {
      design.组合框1->showPopup();
      design.组合框1->hidePopup();
      const int at = design.组合框1->findText(u(c.typed_first));
      ASSERT_GE(at, 0);
      design.组合框1->setCurrentIndex(at);
      design.组合框2->setEditText(QString());
    }
    script_.press_on(kSavedDoneMessage, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, kSavedDoneMessage);
    EXPECT_EQ(structure_members(wage_files_, structure), moved);
    const WageStructure stored = list_wage_structures(wage_files_).value(0);
    EXPECT_EQ(stored.first_subject, u(c.first_now));
    EXPECT_EQ(stored.detail_subject, u(c.detail_now));
    EXPECT_EQ(design.组合框1->currentText(), u(c.first_now));
    if (u(c.first_now) == u("营业费用X")) {
      // The list of first levels is the chart's of now.
      design.组合框1->showPopup();
      design.组合框1->hidePopup();
      EXPECT_GE(design.组合框1->findText(u("营业费用X")), 0);
      EXPECT_EQ(design.组合框1->findText(u("营业费用")), -1);
    }
  }
}

// A person picked from the design window's staff list after the roster renamed
// or deleted him (the roster window open beside it) is refused at 保存编辑: the
// structure would pay, and post wages for, a name the roster no longer holds.
// Nothing is written; the list is read again and offers the name of now. A
// member the structures hold already passes as stored (the sample's 管理人员 are
// none of the roster's).
TEST_F(WageWindowTest, TheDesignWindowTakesNoPersonTheRosterNoLongerHolds) {
  const RosterFiles roster = roster_files(wage_files_.staff_folder, wage_files_.password);
  const struct {
    const char* what;
    const char* taken;
    std::function<RosterOutcome(const StaffKey&)> change;
    const char* offered;
  } cases[] = {
      {"renamed", "新来的甲",
       [&](const StaffKey& who) { return save_staff_text(roster, who, kStaffNameField, u("新名字")); }, "新名字"},
      {"deleted", "新来的乙", [&](const StaffKey& who) { return delete_staff(roster, who); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString picked = u(c.taken);
    qint64 id = 0;
    ASSERT_TRUE(append_staff_record(roster, nullptr, &id).done);
    StaffKey key = load_staff(roster, id).key();
    ASSERT_TRUE(save_staff_text(roster, key, kStaffNameField, picked, &key.name).done);
    key = load_staff(roster, id).key();
    DesignWindow design(wage_files_);
    ASSERT_NO_FATAL_FAILURE(show_on_the_structure(design));
    const QStringList members = structure_members(wage_files_, design.结构列表->item(0)->text());
    // The roster window beside it changes the person.
    ASSERT_TRUE(c.change(key).done);
    const QList<QListWidgetItem*> item = design.所有员工列表->findItems(picked, Qt::MatchExactly);
    ASSERT_EQ(item.size(), 1);
    design.所有员工列表->setCurrentItem(item[0]);
    QTest::mouseClick(design.超级按钮9, Qt::LeftButton);
    ASSERT_EQ(design.管辖员工列表->findItems(picked, Qt::MatchExactly).size(), 1);
    const QStringList before = tessaro_test::sqlite_rows(wage_files_.members, "SELECT * FROM data ORDER BY rowid");
    const QString message = kMemberGoneMessage.arg(picked);
    script_.press_on(message, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
    EXPECT_EQ(script_.shown().back().text, message);
    EXPECT_EQ(tessaro_test::sqlite_rows(wage_files_.members, "SELECT * FROM data ORDER BY rowid"), before);
    EXPECT_TRUE(design.所有员工列表->findItems(picked, Qt::MatchExactly).isEmpty());
    if (c.offered) {
      EXPECT_EQ(design.所有员工列表->findItems(u(c.offered), Qt::MatchExactly).size(), 1);
    }
    // Without the stale name the members save as they stand.
    design.管辖员工列表->setCurrentItem(design.管辖员工列表->findItems(picked, Qt::MatchExactly)[0]);
    QTest::mouseClick(design.超级按钮10, Qt::LeftButton);
    script_.press_on(kSavedDoneMessage, MessageAnswer::kOk);
    QTest::mouseClick(design.按钮5, Qt::LeftButton);
    EXPECT_EQ(script_.shown().back().text, kSavedDoneMessage);
    EXPECT_EQ(structure_members(wage_files_, design.结构列表->item(0)->text()), members);
  }
}

// The year and month boxes take the month as people type it: full-width digits
// from a Chinese input method, blanks at the ends, a leading zero. The month
// opens, the commission is counted from that year's sales lines, and the save
// asks about the month in its plain form.
TEST_F(WageWindowTest, TheMonthBoxesTakeTheMonthAsPeopleTypeIt) {
  ASSERT_TRUE(QDir().mkpath(path(u("xsk"))));
  const QString lines = sales_lines_table(path(u("xsk")), u("2008"));
  ASSERT_TRUE(platform::db::create_table(lines, documents::document_line_fields(), wage_files_.password));
  {
    platform::db::Table t(lines, wage_files_.password);
    ASSERT_TRUE(t.append({}));
    ASSERT_TRUE(t.set_values({{u("月"), 8}, {u("提成人"), u("张敏")}, {u("金额"), 1000.0}, {u("提成金额"), 120.5}}));
    ASSERT_TRUE(t.close());
  }
  wage_files_.commission_folder = path(u("tck"));
  wage_files_.sales_folder = path(u("xsk"));
  ASSERT_TRUE(core::write_commission_mode(wage_files_.commission_folder, u("2")));
  for (const auto& [year, month] : {std::pair{"２００８", "８"}, std::pair{" 2008", "08 "}, std::pair{"2008 ", " ８"}}) {
    SCOPED_TRACE(year);
    WageWindow* w = open();
    const qsizetype seen = script_.shown_texts().size();
    w->编辑框1->clear();
    tessaro_test::type_text(w->编辑框1, u(year));
    w->编辑框2->clear();
    tessaro_test::type_text(w->编辑框2, u(month));
    choose_structure(u("管理人员"));
    EXPECT_EQ(script_.shown_texts().size(), seen) << script_.shown_texts().value(seen).toStdString();
    EXPECT_FALSE(w->editable());  // the saved month of 2008年8月
    EXPECT_EQ(w->工资表->text(2, 0), u("张敏"));
    press(u("工资编辑"));
    Grid* sheet = w->current_sheet();
    sheet->set_current_cell(2, 3);
    press(u("自动填数"));
    auto* fill = qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
    ASSERT_NE(fill, nullptr);
    fill->组合框1->setCurrentIndex(3);
    script_.press_on(kCommissionQuestion, MessageAnswer::kOk);
    QTest::mouseClick(fill->按钮1, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->text(2, 3), u("120.5"));
    script_.press_on(u("将要保存2008年8月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。"),
                     MessageAnswer::kCancel);
    press(u("保存"));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    EXPECT_EQ(script_.shown_texts().size(), seen + 2);
  }
}
