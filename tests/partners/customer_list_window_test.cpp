#include "partners/customer_list_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_module.h"
#include "partners/customer_query_window.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/pending_typing.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace partners;
using platform::db::Table;
using platform::ui::MessageAnswer;

// The shipped customers in a fresh program directory, with their sub-accounts.
class CustomerListWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    customers.reset();
    core::Session session;
    session.table_password = platform::settings::table_password();
    session.customer_folder = path("khk");
    session.books_folder = path("hsk");
    session.commission_folder = path("tck");
    session.rights = {{u("级别设置")}, {1}};
    set_customer_session(session);
    const QString subjects = core::detail_subject_table_path(path("hsk"));
    ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), session.table_password));
    Table slkm(subjects, session.table_password);
    Table khsz(path("khk/khsz.edb"), session.table_password);
    for (khsz.first(); !khsz.eof(); khsz.next())
      ASSERT_TRUE(slkm.append({QVariant(), QVariant(), u("应收账款"), khsz.text(u("单位名称")), QVariant(), u("真")}));
    list_ = new CustomerListWindow;
    list_->open_non_modal(nullptr);
  }
  void TearDown() override {
    if (list_) list_->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }

  // Every stored customer as one text (number, name, telephone), in number order.
  QStringList rows_of_customers() const {
    return tessaro_test::sqlite_rows(path("khk/khsz.edb"),
                                     "SELECT 单位编号 || '|' || 单位名称 || '|' || 联系电话 FROM data ORDER BY 单位编号");
  }
  QList<int> hidden_columns() const {
    QList<int> hidden;
    for (int column = 0; column < list_->客户高级表->column_count(); ++column)
      if (list_->客户高级表->column_width(column) == 0) hidden << column;
    return hidden;
  }

  // This list's editor on a new customer of level 普通会员 named `name`, not saved yet.
  CustomerEditorWindow* editor_on_new_customer(const char* name) {
    list_->open_editor(true);
    CustomerEditorWindow* editor = list_->editor();
    if (!editor) return nullptr;
    editor->名称编辑框->setText(u(name));
    editor->级别框->setText(u("普通会员"));
    editor->load_level_boxes();
    return editor;
  }

  // This list's editor on the customer of `row`, its window active for the keys.
  CustomerEditorWindow* active_editor_on_row(int row) {
    list_->客户高级表->set_current_cell(row, 0);
    list_->open_editor(false);
    CustomerEditorWindow* editor = list_->editor();
    if (!editor) return nullptr;
    QApplication::setActiveWindow(editor);
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    return editor;
  }

  platform::ui::DialogScript script_;
  QPointer<CustomerListWindow> list_;
};

TEST_F(CustomerListWindowTest, PrintFieldsStayHiddenUntilAllIsOpened) {
  platform::ui::Grid* grid = list_->客户高级表;
  EXPECT_EQ(grid->row_count(), 9);
  EXPECT_EQ(grid->text(0, 1), u("单位名称"));
  EXPECT_EQ(grid->text(2, 1), u("王丽华"));
  EXPECT_EQ(hidden_columns(), (QList<int>{9, 10, 11, 12, 15, 16, 17}));
  list_->客户工具条->button(CustomerListWindow::kOpenAllButton)->click();
  EXPECT_EQ(hidden_columns(), QList<int>{});
  list_->maximise();
  list_->resize(1280, 720);
  EXPECT_TRUE(screenshot(list_, "customer_list.png"));
}

TEST_F(CustomerListWindowTest, DeleteSelectsTheRowThatMovedUp) {
  platform::ui::Grid* grid = list_->客户高级表;
  script_.press(MessageAnswer::kOk);
  list_->delete_selected_customer();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请选择删除对象")});

  grid->set_current_cell(3, 0);
  list_->delete_selected_customer();
  EXPECT_EQ(grid->row_count(), 8);
  EXPECT_EQ(grid->current_row(), 3);
  EXPECT_EQ(grid->text(3, 1), u("刘雅婷"));
  grid->set_current_cell(7, 0);
  list_->delete_selected_customer();
  EXPECT_EQ(grid->current_row(), 6);
  Table slkm(core::detail_subject_table_path(path("hsk")), platform::settings::table_password());
  EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), u("陈志远"))), 0);
}

// A delete from the list acts on the customer its row shows, the row reached with
// the keys and 删除 clicked: a customer changed elsewhere since the list was filled
// (renamed or its phone changed in the editor of another list, its points moved by
// a sale) is refused with the changed message, kept with its sub-account and its
// row; one unchanged is deleted, and so is one this list's editor has just added.
TEST_F(CustomerListWindowTest, ADeleteActsOnlyOnTheCustomerItsRowShows) {
  tessaro_test::RealDialogs real;
  platform::ui::Grid* grid = list_->客户高级表;
  const QString password = platform::settings::table_password();
  // What another list's editor stores: `text` typed into a box of `number`, 修改.
  const auto typed_elsewhere = [](const char* number, QLineEdit* CustomerEditorWindow::*box, const QString& text) {
    QPointer<CustomerListWindow> other = new CustomerListWindow;
    other->open_non_modal(nullptr);
    for (int row = 1; row < other->客户高级表->row_count(); ++row)
      if (other->客户高级表->text(row, 0) == u(number)) other->客户高级表->set_current_cell(row, 0);
    other->open_editor(false);
    CustomerEditorWindow* editor = other->editor();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->编号编辑框->text(), u(number));
    (editor->*box)->setText(text);
    editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
    other->force_close();
  };
  // The customer this list's editor adds, its number and points boxes left as proposed.
  const auto added_here = [this, &real] {
    CustomerEditorWindow* editor = editor_on_new_customer("赵敏");
    ASSERT_TRUE(editor);
    real.press(MessageAnswer::kOk);
    editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
    ASSERT_EQ(real.shown_texts().last(), u("保存完成"));
    editor->force_close();
  };
  struct Case {
    const char* number;
    const char* name;
    std::function<void()> elsewhere;
    bool deleted;
  };
  const Case cases[] = {
      {"800009", "赵敏", added_here, true},  // before a number is freed for it
      {"800003", "陈志远", [] {}, true},
      {"800006", "周晓敏", [&] { typed_elsewhere("800006", &CustomerEditorWindow::电话编辑框, u("0571-7777")); }, false},
      {"800001", "零售散客",
       [&] {
         Table khsz(path("khk/khsz.edb"), password);
         ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), 800001)));
         ASSERT_TRUE(khsz.set(u("累计积分"), khsz.number(u("累计积分")) + 12));
       },
       false},
      {"800008", "李秀英", [&] { typed_elsewhere("800008", &CustomerEditorWindow::名称编辑框, u("李秀兰")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    c.elsewhere();
    grid->set_current_cell(1, 0);
    grid->setFocus();
    for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), 0) != u(c.number); ++guard)
      QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->text(grid->current_row(), 0), u(c.number));
    ASSERT_EQ(grid->text(grid->current_row(), 1), u(c.name));
    const int rows = grid->row_count();
    const std::size_t shown = real.shown().size();
    if (!c.deleted) real.press(MessageAnswer::kOk);
    list_->客户工具条->button(CustomerListWindow::kDeleteButton)->click();
    Table khsz(path("khk/khsz.edb"), password);
    Table slkm(core::detail_subject_table_path(path("hsk")), password);
    const QString stored_name = khsz.find(platform::db::eq(u("单位编号"), u(c.number).toInt()))
                                    ? khsz.text(u("单位名称")) : QString();
    if (c.deleted) {
      EXPECT_EQ(real.shown().size(), shown);
      EXPECT_TRUE(stored_name.isEmpty());
      EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), u(c.name))), 0);
      EXPECT_EQ(grid->row_count(), rows - 1);
    } else {
      EXPECT_EQ(real.shown_texts().mid(static_cast<qsizetype>(shown)), QStringList{kCustomerChangedMessage});
      EXPECT_FALSE(stored_name.isEmpty());
      EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), stored_name)), 1);
      EXPECT_EQ(grid->row_count(), rows);
      EXPECT_EQ(grid->text(grid->current_row(), 0), u(c.number));
    }
  }
}

// A save takes the customer's level as the level table holds it then: the list row
// and the level boxes show the ratio stored, not the one the boxes showed when the
// level was chosen before the level window changed it.
TEST_F(CustomerListWindowTest, ASavedCustomersRowShowsItsLevelAsStored) {
  platform::ui::Grid* grid = list_->客户高级表;
  CustomerEditorWindow* editor = editor_on_new_customer("赵敏");
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->折扣比例编辑框->text(), "1");
  {
    Table khjb(path("khk/khjb.edb"), platform::settings::table_password());
    ASSERT_TRUE(khjb.find(platform::db::eq(u("级别名称"), u("普通会员"))));
    ASSERT_TRUE(khjb.set(u("折扣比例"), 0.98));
  }
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts(), QStringList{u("保存完成")});
  const int row = grid->row_count() - 1;
  EXPECT_EQ(grid->text(row, 1), u("赵敏"));
  EXPECT_EQ(grid->text(row, 18), "0.98");
  EXPECT_EQ(editor->折扣比例编辑框->text(), "0.98");
  Table khsz(path("khk/khsz.edb"), platform::settings::table_password());
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), u("赵敏"))));
  EXPECT_EQ(khsz.number(u("折扣")), 0.98);
}

TEST_F(CustomerListWindowTest, EditorShowsTheSelectedCustomerAndSavesChanges) {
  platform::ui::Grid* grid = list_->客户高级表;
  grid->set_current_cell(2, 0);
  list_->open_editor(false);
  CustomerEditorWindow* editor = list_->editor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->名称编辑框->text(), u("王丽华"));
  EXPECT_EQ(editor->级别框->text(), u("金卡会员"));
  EXPECT_EQ(editor->折扣比例编辑框->text(), "0.88");
  EXPECT_TRUE(editor->期末余额编辑框->isReadOnly());
  EXPECT_TRUE(screenshot(editor, "customer_editor.png"));

  // Through the toolbar, as the user clicks: 修改 renames the customer and its sub-account.
  editor->电话编辑框->setText("0571-1111");
  editor->名称编辑框->setText(u("王丽花"));
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(grid->text(2, 4), "0571-1111");
  EXPECT_EQ(grid->text(2, 1), u("王丽花"));
  {
    Table slkm(core::detail_subject_table_path(path("hsk")), platform::settings::table_password());
    EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), u("王丽花"))), 1);
  }
  // 前一个 on the first row says so and stays.
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kPreviousButton)->click();
  editor->工具条1->button(CustomerEditorWindow::kPreviousButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("到顶了")});
  EXPECT_EQ(grid->current_row(), 1);
  EXPECT_EQ(editor->名称编辑框->text(), u("零售散客"));

  // 新增 proposes the next number; a save adds a row and its sub-account.
  editor->prepare_new_customer();
  EXPECT_EQ(editor->编号编辑框->text(), "800009");
  editor->名称编辑框->setText(u("赵敏"));
  // Without a level the refusal names the level, under the warning icon of a refusal.
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts().last(), u("请选择客户级别"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(grid->row_count(), 9);
  // A level that may owe wants an area: refused as such.
  editor->级别框->setText(u("银卡会员"));
  editor->load_level_boxes();
  const QString area = editor->区域编辑框->text();
  editor->区域编辑框->clear();
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts().last(), u("请选择区域"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(grid->row_count(), 9);
  editor->级别框->setText(u("普通会员"));
  editor->load_level_boxes();
  editor->区域编辑框->setText(area);
  // The saved customer is said to be saved.
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kInformation);
  EXPECT_EQ(grid->row_count(), 10);
  EXPECT_EQ(grid->text(9, 1), u("赵敏"));
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("编号重复，请修改"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kWarning);
}

// The editor opened by the tool bar's 修改 gives the focus back to the list when it
// closes, not to the tool bar that took it with the click: the arrows, Home and
// Page Down move in the list at once.
TEST_F(CustomerListWindowTest, TheClosingEditorGivesTheFocusBackToTheList) {
  platform::ui::Grid* grid = list_->客户高级表;
  QApplication::setActiveWindow(list_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(list_));
  grid->set_current_cell(2, 1);
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid->hasFocus());
  QTest::mouseClick(list_->客户工具条->button(CustomerListWindow::kModifyButton), Qt::LeftButton);
  QPointer<CustomerEditorWindow> editor = list_->editor();
  ASSERT_TRUE(editor);
  QApplication::setActiveWindow(editor);
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  editor->名称编辑框->setFocus();
  QApplication::processEvents();
  editor->close();
  QApplication::processEvents();
  EXPECT_TRUE(grid->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(grid->current_row(), 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  EXPECT_EQ(grid->current_column(), 0);
}

// A new customer's 挂账金额 and 累计积分 keep what their keys allow: "1,000" stands
// and is stored as 1000 (it was 1), "12abc" points as 12; a text set past the keys
// is refused at saving naming its box, with the warning icon.
TEST_F(CustomerListWindowTest, ANewCustomersBalanceAndPointsAreStoredAsShown) {
  list_->客户高级表->set_current_cell(2, 0);
  list_->open_editor(false);
  CustomerEditorWindow* editor = list_->editor();
  ASSERT_TRUE(editor);
  editor->prepare_new_customer();
  editor->名称编辑框->setText(u("赵敏"));
  editor->级别框->setText(u("普通会员"));
  editor->load_level_boxes();
  editor->累计积分编辑框->setText(u("1e6"));
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts().last(), u("累计积分只能填写整数"));
  EXPECT_EQ(script_.shown().back().icon, platform::ui::MessageIcon::kWarning);

  editor->累计积分编辑框->clear();
  QTest::keyClicks(editor->累计积分编辑框, u("12abc"));
  EXPECT_EQ(editor->累计积分编辑框->text(), u("12"));
  EXPECT_EQ(QToolTip::text(), u("累计积分只能填写整数"));
  editor->期末余额编辑框->clear();
  QTest::keyClicks(editor->期末余额编辑框, u("1,000"));
  EXPECT_EQ(editor->期末余额编辑框->text(), u("1000"));
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存完成"));
  Table khsz(partners::customer_table_path(path("khk")), platform::settings::table_password());
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), u("赵敏"))));
  EXPECT_EQ(khsz.number(u("上次金额")), 1000);
  EXPECT_EQ(khsz.number(u("累计积分")), 12);
}

TEST_F(CustomerListWindowTest, QuickSearchAndChosenMatchNarrowTheList) {
  list_->open_query();
  auto* query = list_->findChild<CustomerQueryWindow*>();
  ASSERT_TRUE(query);
  query->客户查询编辑框->setText("L");
  EXPECT_EQ(query->客户查询表->row_count(), 4);  // LSSK, LYT, LXY
  query->客户查询编辑框->setText("l");
  EXPECT_EQ(query->客户查询表->row_count(), 1);
  query->客户查询编辑框->setText("LY");
  ASSERT_EQ(query->客户查询表->row_count(), 2);
  query->客户查询表->set_current_cell(1, 0);
  query->show_queried_customer();
  EXPECT_EQ(list_->客户高级表->row_count(), 2);
  EXPECT_EQ(list_->客户高级表->text(1, 1), u("刘雅婷"));
  EXPECT_TRUE(screenshot(query, "customer_query.png"));
}

// A shortcut is typed into the editor as into the quick search: in full-width
// letters from an input method or with blanks around it. It is stored in the one
// plain form the quick search reads, so the customer is found whichever way the
// code is typed there.
TEST_F(CustomerListWindowTest, AShortcutTypedInFullWidthOrWithBlanksIsFoundByTheQuickSearch) {
  const struct {
    const char* name;
    const char* typed;   // into 快捷编辑框
    const char* search;  // into the quick search
  } cases[] = {{"吴丽华", "ｗｌｈ", "wlh"}, {"郑明", " zm", "zm"}, {"孙悦", "\u3000SY", "SY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CustomerEditorWindow* editor = editor_on_new_customer(c.name);
    ASSERT_TRUE(editor);
    editor->快捷编辑框->setFocus();
    tessaro_test::type_text(editor->快捷编辑框, u(c.typed));
    script_.press_on(kCustomerSavedMessage, MessageAnswer::kOk);
    editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
    ASSERT_EQ(script_.shown_texts().last(), kCustomerSavedMessage);
    list_->open_query();
    auto* query = list_->findChild<CustomerQueryWindow*>();
    ASSERT_TRUE(query);
    query->客户查询编辑框->clear();
    query->客户查询编辑框->setFocus();
    tessaro_test::type_text(query->客户查询编辑框, u(c.search));
    ASSERT_EQ(query->客户查询表->row_count(), 2);
    EXPECT_EQ(query->客户查询表->text(1, 1), u(c.name));
    query->force_close();
  }
}

// The quick search typed key by key: blanks around the code (the input method's
// full-width one too) are no part of it, full-width letters are the plain ones;
// blanks alone list nothing.
TEST_F(CustomerListWindowTest, QuickSearchTakesTheTypedCodeWithoutTheBlanksAroundIt) {
  list_->open_query();
  auto* query = list_->findChild<CustomerQueryWindow*>();
  ASSERT_TRUE(query);
  const struct {
    const char* typed;
    int rows;  // of the query grid, its caption row included
  } cases[] = {{"LY", 2},  {" LY", 2}, {"LY ", 2},  {"\u3000LY\u3000", 2},
               {"   ", 1}, {"L Y", 1}, {"ＬＹ", 2}, {"\u3000ＬY ", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    query->客户查询编辑框->clear();
    query->客户查询编辑框->setFocus();
    tessaro_test::type_text(query->客户查询编辑框, u(c.typed));
    EXPECT_EQ(query->客户查询表->row_count(), c.rows);
  }
  query->客户查询编辑框->clear();
  tessaro_test::type_text(query->客户查询编辑框, u(" LY\u3000"));
  QTest::keyClick(query->客户查询编辑框, Qt::Key_Return);
  EXPECT_EQ(query->客户查询表->current_row(), 1);
}

}  // namespace

namespace {

TEST_F(CustomerListWindowTest, AnEmptyListIsNeitherPreviewedNorPrinted) {
  // A query that finds nobody leaves the header row only.
  script_.press(MessageAnswer::kOk);
  ASSERT_TRUE(platform::db::create_table(path("khk/none.edb"), partners::customer_table_fields(),
                                         platform::settings::table_password()));
  list_->fill_customer_grid(path("khk/none.edb"), false);
  ASSERT_EQ(list_->客户高级表->row_count(), 1);
  list_->print_customer_list();
  // Only the message: no preview window is met.
  EXPECT_EQ(script_.shown_texts(), QStringList{u("当前没有可打印的内容。")});

  // With 预览 "假" the list goes straight to the printer under its title.
  ASSERT_TRUE(platform::settings::ini_write(path("khk/dycc.ini"), u("客户高级表"), u("预览"), u("假")));
  list_->fill_customer_grid(path("khk/khsz.edb"), true);
  list_->print_customer_list();
  EXPECT_TRUE(platform::print::last_output_pdf().contains(u("公司客户信息"))) << platform::print::last_output_pdf().toStdString();
}

}  // namespace

namespace {

// The editor and the query window work on the list's grid: closing the list, with
// the real dialogs, takes both along, and nothing is left pointing at the grid.
TEST_F(CustomerListWindowTest, TheEditorAndTheQueryCloseWithTheList) {
  tessaro_test::RealDialogs real;
  list_->客户高级表->set_current_cell(2, 1);
  list_->open_editor(false);
  list_->open_query();
  QPointer<CustomerEditorWindow> editor = list_->findChild<CustomerEditorWindow*>();
  QPointer<CustomerQueryWindow> query = list_->findChild<CustomerQueryWindow*>();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(query);
  EXPECT_TRUE(editor->isVisible());
  list_->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(list_.isNull());
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(query.isNull());
}

}  // namespace

namespace {

// A new customer typed in the editor, then the list's 新建, 修改 or a double click
// on a row: the typing is not closed away. The user stays (the editor keeps it),
// saves it (the customer is stored and the chosen row opens) or lets it go.
TEST_F(CustomerListWindowTest, TypingInTheEditorIsNotClosedAwayByAnotherOpening) {
  platform::ui::Grid* grid = list_->客户高级表;
  const auto double_click_row = [grid](int row) {
    grid->scrollTo(grid->model()->index(row, 1));
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
  };
  const auto stored = [this](const char* name) {
    Table khsz(path("khk/khsz.edb"), platform::settings::table_password());
    return khsz.count(platform::db::eq(u("单位名称"), u(name)));
  };
  struct Way {
    const char* what;
    std::function<void()> leave;
    QString shown_after_save;  // the name the new editor shows once the typing was saved
  };
  const QList<Way> ways = {
      {"新建", [this] { list_->客户工具条->button(CustomerListWindow::kNewButton)->click(); }, QString()},
      {"修改",
       [this] {
         list_->客户高级表->set_current_cell(2, 0);
         list_->客户工具条->button(CustomerListWindow::kModifyButton)->click();
       },
       u("王丽华")},
      {"a double click", [&] { double_click_row(2); }, u("王丽华")},
  };
  int n = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    const QByteArray name = QStringLiteral("新客户%1").arg(++n).toUtf8();
    CustomerEditorWindow* editor = editor_on_new_customer(name.constData());
    ASSERT_TRUE(editor);
    // Stay: nothing is stored, the editor keeps the typing.
    script_.press_on(save_typing_question(kCustomerEditorTyping), MessageAnswer::kCancel);
    way.leave();
    EXPECT_EQ(list_->editor(), editor);
    EXPECT_EQ(editor->名称编辑框->text(), u(name.constData()));
    EXPECT_EQ(stored(name.constData()), 0);
    // Save: the customer is stored, and the row chosen opens.
    script_.press_on(save_typing_question(kCustomerEditorTyping), MessageAnswer::kSave)
        .press_on(kCustomerSavedMessage, MessageAnswer::kOk);
    way.leave();
    EXPECT_EQ(stored(name.constData()), 1);
    ASSERT_TRUE(list_->editor());
    EXPECT_NE(list_->editor(), editor);
    EXPECT_EQ(list_->editor()->名称编辑框->text(), way.shown_after_save);
  }
  // Let go: the typing is dropped and nothing stored.
  CustomerEditorWindow* editor = editor_on_new_customer("不要的客户");
  ASSERT_TRUE(editor);
  script_.press_on(save_typing_question(kCustomerEditorTyping), MessageAnswer::kDiscard);
  double_click_row(3);
  EXPECT_EQ(stored("不要的客户"), 0);
  ASSERT_TRUE(list_->editor());
  EXPECT_EQ(list_->editor()->名称编辑框->text(), grid->text(3, 1));
  // An editor with nothing typed gives way without a question.
  double_click_row(2);
  EXPECT_EQ(list_->editor()->名称编辑框->text(), u("王丽华"));
}

// Changes to a shown customer, then a double click on another row and 保存: the
// changes go to the customer the editor showed, not to the row clicked.
TEST_F(CustomerListWindowTest, ChangesSavedOnLeavingGoToTheCustomerShown) {
  platform::ui::Grid* grid = list_->客户高级表;
  grid->set_current_cell(2, 0);
  list_->open_editor(false);
  CustomerEditorWindow* editor = list_->editor();
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->名称编辑框->text(), u("王丽华"));
  const QString other = grid->text(3, 1);
  editor->电话编辑框->setText("0571-2222");
  grid->set_current_cell(3, 0);
  script_.press_on(save_typing_question(kCustomerEditorTyping), MessageAnswer::kSave);
  list_->客户工具条->button(CustomerListWindow::kModifyButton)->click();
  Table khsz(path("khk/khsz.edb"), platform::settings::table_password());
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), u("王丽华"))));
  EXPECT_EQ(khsz.text(u("联系电话")), "0571-2222");
  ASSERT_TRUE(list_->editor());
  EXPECT_EQ(list_->editor()->名称编辑框->text(), other);
  EXPECT_EQ(grid->current_row(), 3);
}

// The level and area lists store their choice into the customer's boxes the
// moment one is taken: a key that only moves over the closed list (an arrow, Page
// Down, End) or the wheel takes nothing. The arrows open the list instead, where
// only Enter takes the item under the cursor.
TEST_F(CustomerListWindowTest, AKeyThatOnlyMovesOverTheLevelOrAreaListTakesNoChoice) {
  CustomerEditorWindow* editor = active_editor_on_row(2);
  ASSERT_TRUE(editor);
  const QString level = editor->级别框->text();
  const QString area = editor->区域编辑框->text();
  ASSERT_EQ(level, u("金卡会员"));
  for (platform::ui::ComboBox* list : {editor->级别列表框, editor->区域列表框}) {
    SCOPED_TRACE(list->objectName().toStdString());
    // Dropped once and closed with Escape: the list is filled, nothing taken.
    list->setFocus();
    list->showPopup();
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_GT(list->count(), 1);
    const auto nothing_taken = [&](const char* what) {
      EXPECT_EQ(editor->级别框->text(), level) << what;
      EXPECT_EQ(editor->区域编辑框->text(), area) << what;
      EXPECT_FALSE(editor->has_unsaved_typing()) << what;
    };
    for (const auto& [key, what] : {std::pair{Qt::Key_Down, "Down"}, std::pair{Qt::Key_End, "End"},
                                    std::pair{Qt::Key_PageDown, "Page Down"}, std::pair{Qt::Key_Up, "Up"}}) {
      QTest::keyClick(list, key);
      QApplication::processEvents();
      if (list->view()->isVisible()) {
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QApplication::processEvents();
      }
      nothing_taken(what);
    }
    QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    nothing_taken("the wheel");
  }
  // In the open list the arrows move and Enter takes the item.
  editor->级别列表框->setFocus();
  QTest::keyClick(editor->级别列表框, Qt::Key_Down);
  ASSERT_TRUE(editor->级别列表框->view()->isVisible());
  const int at = editor->级别列表框->view()->currentIndex().row();
  const int to = at + 1 < editor->级别列表框->count() ? at + 1 : at - 1;
  QTest::keyClick(editor->级别列表框->view(), to > at ? Qt::Key_Down : Qt::Key_Up);
  QTest::keyClick(editor->级别列表框->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(editor->级别框->text(), editor->级别列表框->itemText(to));
}

// A customer's name stored before names were held to the documents' separators
// ("$" and "￥" split a document's line texts) is his name as stored: a change of
// his telephone is stored, the name left as it is; a new name typed with one is
// refused naming the box.
TEST_F(CustomerListWindowTest, ANameStoredWithASeparatorDoesNotRefuseAChangeOfAnotherBox) {
  const QString password = platform::settings::table_password();
  const QString old_name = u("华联$商厦");
  {
    Table khsz(path("khk/khsz.edb"), password);
    ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), u("王丽华"))));
    ASSERT_TRUE(khsz.set(u("单位名称"), old_name));
    Table slkm(core::detail_subject_table_path(path("hsk")), password);
    ASSERT_TRUE(slkm.find(platform::db::eq(u("明细科目"), u("王丽华"))));
    ASSERT_TRUE(slkm.set(u("明细科目"), old_name));
  }
  list_->fill_customer_grid(customers_table_path(), true);
  platform::ui::Grid* grid = list_->客户高级表;
  ASSERT_EQ(grid->text(2, 1), old_name);
  CustomerEditorWindow* editor = active_editor_on_row(2);
  ASSERT_TRUE(editor);
  editor->电话编辑框->selectAll();
  tessaro_test::type_text(editor->电话编辑框, "0571-3333");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_TRUE(script_.shown_texts().isEmpty());
  {
    Table khsz(path("khk/khsz.edb"), password);
    ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), old_name)));
    EXPECT_EQ(khsz.text(u("联系电话")), "0571-3333");
  }
  EXPECT_EQ(grid->text(2, 4), "0571-3333");
  // Another name with a separator is refused, naming the box.
  editor->名称编辑框->selectAll();
  tessaro_test::type_text(editor->名称编辑框, u("华联￥商厦"));
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  ASSERT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(script_.shown_texts().last(), u("客户名称中不能含有“￥”，请修改"));
  Table khsz(path("khk/khsz.edb"), password);
  EXPECT_EQ(khsz.count(platform::db::eq(u("单位名称"), old_name)), 1);
}

// The opening date is the customer's on the user's pick (Enter or a click on a
// day): arrows in the calendar only move, and Escape puts back the date shown as
// stored, so a later 修改 of another box never stores a day walked past.
TEST_F(CustomerListWindowTest, ArrowsInTheOpeningDatesCalendarTakeNoDay) {
  platform::ui::Grid* grid = list_->客户高级表;
  CustomerEditorWindow* editor = active_editor_on_row(2);
  ASSERT_TRUE(editor);
  QDateEdit* opened = editor->日期框1;
  const QDate shown = opened->date();
  ASSERT_NE(shown, opened->minimumDate());
  opened->setFocus();
  const auto open_calendar = [opened] {
    QTest::mouseClick(opened, Qt::LeftButton, {}, QPoint(opened->width() - 6, opened->height() / 2));
    QApplication::processEvents();
    return opened->calendarWidget()->findChild<QTableView*>();
  };
  const auto in_calendar = [](QWidget* view, Qt::Key key) {
    QTest::keyClick(view, key);
    QApplication::processEvents();
  };
  QWidget* view = open_calendar();
  ASSERT_TRUE(view && opened->calendarWidget()->isVisible());
  in_calendar(view, Qt::Key_Right);
  in_calendar(view, Qt::Key_Down);
  in_calendar(view, Qt::Key_Escape);
  EXPECT_EQ(opened->date(), shown);
  EXPECT_FALSE(editor->has_unsaved_typing());
  // A change of another box stores the day as it was.
  editor->电话编辑框->selectAll();
  tessaro_test::type_text(editor->电话编辑框, "0571-4444");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(grid->text(2, 4), "0571-4444");
  EXPECT_EQ(platform::text::to_date(grid->text(2, 15)).date(), shown);
  // A day picked with Enter is the customer's.
  view = open_calendar();
  ASSERT_TRUE(view);
  in_calendar(view, Qt::Key_Right);
  in_calendar(view, Qt::Key_Return);
  EXPECT_EQ(opened->date(), shown.addDays(1));
  EXPECT_TRUE(editor->has_unsaved_typing());
}

// The editor does not follow a click on another row of the list: its 修改 stores
// the changes on the customer its boxes show, and the list's selection comes back
// to his row. A customer typed anew (新增) is still told to use 保存.
TEST_F(CustomerListWindowTest, ModifyActsOnTheCustomerShownWhereverTheListsSelectionWent) {
  platform::ui::Grid* grid = list_->客户高级表;
  CustomerEditorWindow* editor = active_editor_on_row(2);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->名称编辑框->text(), u("王丽华"));
  const QString other_phone = grid->text(3, 4);
  editor->电话编辑框->selectAll();
  tessaro_test::type_text(editor->电话编辑框, "0571-5555");
  const QPoint at = grid->visualRect(grid->model()->index(3, 1)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(grid->current_row(), 3);
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_TRUE(script_.shown_texts().isEmpty());
  EXPECT_EQ(grid->current_row(), 2);
  EXPECT_EQ(grid->text(2, 4), "0571-5555");
  EXPECT_EQ(grid->text(3, 4), other_phone);
  Table khsz(path("khk/khsz.edb"), platform::settings::table_password());
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位名称"), u("王丽华"))));
  EXPECT_EQ(khsz.text(u("联系电话")), "0571-5555");

  // A list a query narrowed since no longer lists her: her typing is still hers,
  // stored under her number and name, and no other customer is touched.
  grid->set_row_count(2);
  grid->set_current_cell(1, 0);
  const QStringList before = rows_of_customers();
  editor->电话编辑框->selectAll();
  tessaro_test::type_text(editor->电话编辑框, "0571-6666");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_TRUE(script_.shown_texts().isEmpty());
  {
    Table again(path("khk/khsz.edb"), platform::settings::table_password());
    ASSERT_TRUE(again.find(platform::db::eq(u("单位名称"), u("王丽华"))));
    EXPECT_EQ(again.text(u("联系电话")), "0571-6666");
  }
  const QStringList others = rows_of_customers();
  ASSERT_EQ(others.size(), before.size());
  for (int i = 0; i < others.size(); ++i) {
    if (!others[i].contains(u("王丽华"))) {
      EXPECT_EQ(others[i], before[i]);
    }
  }
  EXPECT_EQ(editor->电话编辑框->text(), "0571-6666");
  EXPECT_EQ(editor->名称编辑框->text(), u("王丽华"));
  EXPECT_EQ(grid->row_count(), 2);

  CustomerEditorWindow* fresh = editor_on_new_customer("钱芳");
  ASSERT_TRUE(fresh);
  script_.press(MessageAnswer::kOk);
  fresh->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{kNumberDiffersMessage});
}

// A name typed with blanks around it is the name it shows: a new customer and
// his sub-account are stored without them, so that what finds customers by name
// finds him; his own name typed so is no rename.
TEST_F(CustomerListWindowTest, ANameTypedWithBlanksAroundItIsStoredWithoutThem) {
  const QString password = platform::settings::table_password();
  CustomerEditorWindow* editor = editor_on_new_customer("");
  ASSERT_TRUE(editor);
  editor->名称编辑框->setFocus();
  tessaro_test::type_text(editor->名称编辑框, u(" 赵敏\u3000"));
  script_.press_on(kCustomerSavedMessage, MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts().last(), kCustomerSavedMessage);
  {
    Table khsz(path("khk/khsz.edb"), password);
    EXPECT_EQ(khsz.count(platform::db::eq(u("单位名称"), u("赵敏"))), 1);
    Table slkm(core::detail_subject_table_path(path("hsk")), password);
    EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), u("赵敏"))), 1);
  }
  // 王丽华 with a blank typed after her name: her phone changes, her name stays.
  platform::ui::Grid* grid = list_->客户高级表;
  editor = active_editor_on_row(2);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->名称编辑框->text(), u("王丽华"));
  editor->名称编辑框->end(false);
  tessaro_test::type_text(editor->名称编辑框, " ");
  editor->电话编辑框->selectAll();
  tessaro_test::type_text(editor->电话编辑框, "0571-6666");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  Table khsz(path("khk/khsz.edb"), password);
  ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), grid->text(2, 0).toInt())));
  EXPECT_EQ(khsz.text(u("单位名称")), u("王丽华"));
  EXPECT_EQ(khsz.text(u("联系电话")), "0571-6666");
  EXPECT_EQ(grid->text(2, 1), u("王丽华"));
  Table slkm(core::detail_subject_table_path(path("hsk")), password);
  EXPECT_EQ(slkm.count(platform::db::eq(u("明细科目"), u("王丽华"))), 1);
}

// The query's results are its own table: the stock windows' work copy in lsk
// (lssjk.edb) is left as it was.
TEST_F(CustomerListWindowTest, TheQueryWritesItsOwnResultTable) {
  const QString stock_copy = path("lsk/lssjk.edb");
  ASSERT_TRUE(platform::files::make_folder(path("lsk")));
  ASSERT_TRUE(platform::db::create_table(stock_copy, {{u("商品编号"), platform::db::FieldType::kText, 20}},
                                         platform::settings::table_password()));
  {
    Table copy(stock_copy, platform::settings::table_password());
    ASSERT_TRUE(copy.append({"21101"}));
  }
  list_->open_query();
  auto* query = list_->findChild<CustomerQueryWindow*>();
  ASSERT_TRUE(query);
  query->客户查询编辑框->setText("LY");
  ASSERT_EQ(query->客户查询表->row_count(), 2);
  query->客户查询表->set_current_cell(1, 0);
  query->show_queried_customer();
  ASSERT_EQ(list_->客户高级表->row_count(), 2);
  const platform::db::FieldList fields =
      platform::db::table_fields(stock_copy, platform::settings::table_password());
  ASSERT_EQ(fields.size(), 1);
  Table copy(stock_copy, platform::settings::table_password());
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(copy.text(u("商品编号")), "21101");
}

}  // namespace
