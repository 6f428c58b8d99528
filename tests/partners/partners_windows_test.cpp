#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "partners/customer_hub_window.h"
#include "partners/customer_module.h"
#include "partners/customers_state.h"
#include "partners/hub_rights.h"
#include "partners/level_window.h"
#include "partners/pending_typing.h"
#include "partners/points_rule.h"
#include "partners/points_rule_window.h"
#include "platform/db/table.h"
#include "platform/print/printing.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/windows.h"
#include "platform_ui/grid_look.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace partners;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

void press(QWidget* w) { QTest::mousePress(w, Qt::LeftButton); }

// The shipped data in a fresh program directory, the module opened over a host
// window like the main window's centre area.
class CustomerWindowsTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    customers.reset();
  }
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_) {
      if (w) w->force_close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }

  CustomerHubWindow* open_hub(const QStringList& granted) {
    core::Session c;
    c.table_password = platform::settings::table_password();
    c.customer_folder = path("khk");
    c.goods_folder = path("spk");
    c.books_folder = path("hsk");
    c.supplier_folder = path("gyk");
    c.rights = {granted, QList<int>(granted.size(), 1)};
    host_.setGeometry(100, 100, 820, 560);
    host_.show();
    CustomerHubWindow* hub = open_customer_module(c, {&host_, QRect(10, 60, 800, 480)});
    windows_ << hub;
    return hub;
  }
  // The windows of the hub now open, by title.
  QStringList open_titles(CustomerHubWindow* hub) {
    QStringList titles;
    for (auto* w : hub->findChildren<platform::ui::FormWindow*>()) {
      if (w->isVisible()) titles << w->windowTitle();
    }
    titles.sort();
    return titles;
  }
  template <class W>
  W* only_child(CustomerHubWindow* hub) {
    const auto found = hub->findChildren<W*>();
    EXPECT_EQ(found.size(), 1);
    return found.isEmpty() ? nullptr : found.first();
  }
  QString password() const { return platform::settings::table_password(); }

  QWidget host_;
  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

TEST_F(CustomerWindowsTest, HubCoversTheHostAreaAndBuildsTheIndexes) {
  CustomerHubWindow* hub = open_hub({});
  EXPECT_EQ(hub->windowTitle(), u("澜禾客户主窗口"));
  EXPECT_EQ(hub->parentWidget(), &host_);
  EXPECT_EQ(hub->geometry(), QRect(host_.mapToGlobal(QPoint(10, 60)), QSize(800, 480)));
  EXPECT_EQ(hub->画板1->geometry(), QRect(108, 127, 584, 225));
  EXPECT_EQ(hub->标签1->geometry(), QRect(0, 0, 800, 480));
  EXPECT_EQ(hub->拉升图片框->geometry(), QRect(0, 480 - 88, 800 - 456, 88));
  EXPECT_EQ(hub->定式图片框->geometry(), QRect(800 - 456, 480 - 88, 456, 88));
  EXPECT_TRUE(hub->index_error().isEmpty()) << hub->index_error().toStdString();
  EXPECT_TRUE(Table(path("khk/khsz.edb"), password()).use_index(u("dwbh")));
  EXPECT_TRUE(customers.year_document_table.endsWith(u("spltt.edb")));
  EXPECT_TRUE(screenshot(&host_, "customer_hub_host.png"));
  EXPECT_TRUE(screenshot(hub, "customer_hub.png"));
}

// The card right alone opens the customer list, the card and the area windows;
// the level window stays closed behind "你没有操作权限".
TEST_F(CustomerWindowsTest, TheCardRightAloneOpensListCardAndAreasButNotLevels) {
  CustomerHubWindow* hub = open_hub({u("储值卡充值")});
  hub->超级按钮111->click();
  press(hub->透明标签8);
  press(hub->透明标签6);
  script_.press(MessageAnswer::kOk);
  press(hub->透明标签1);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("你没有操作权限")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kNone);
  EXPECT_EQ(open_titles(hub), (QStringList{u("储值卡管理"), u("公司客户信息"), u("销售区域设置")}));
}

TEST_F(CustomerWindowsTest, SupplierHubOpensModal) {
  CustomerHubWindow* hub = open_hub({u("供应商管理")});
  QString modal_title;
  script_.drive_modal([&](QDialog& w) { modal_title = w.windowTitle(); });
  hub->超级按钮412->click();
  EXPECT_EQ(modal_title, u("澜禾供应主窗口"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

TEST_F(CustomerWindowsTest, LevelWindowSavesThroughTheToolBar) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->级别高级表->row_count(), 4);  // header and the three shipped levels
  EXPECT_EQ(w->级别高级表->text(2, 0), u("银卡会员"));
  EXPECT_TRUE(w->级别高级表->read_only(3, 8));
  EXPECT_TRUE(screenshot(w, "level_window.png"));

  w->级别高级表->set_text(2, kDiscountColumn, u("0.85"));
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts(), QStringList{u("保存成功")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kInformation);
  Table customers_table(path("khk/khsz.edb"), password());
  customers_table.first();
  ASSERT_TRUE(customers_table.find(platform::db::eq(u("单位名称"), u("孙建国"))));
  EXPECT_DOUBLE_EQ(customers_table.number(u("折扣")), 0.85);
}

// 普通会员 renamed in the level window: its customers carry the new name, so the
// till still gives them their level's terms.
TEST_F(CustomerWindowsTest, ALevelRenamedInTheWindowTakesItsCustomersAlong) {
  auto customers_of = [&](const QString& level) {
    Table t(path("khk/khsz.edb"), password());
    return t.count(platform::db::eq(u("级别"), level));
  };
  // Nobody holds the other levels, so one of them may be deleted.
  ASSERT_TRUE(Table(path("khk/khsz.edb"), password())
                  .replace(platform::db::one_of(u("级别"), {u("银卡会员"), u("金卡会员")}), u("级别"), u("普通会员")));
  const int plain = customers_of(u("普通会员"));
  ASSERT_GT(plain, 0);
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  int row = 0;
  for (int r = 1; r < w->级别高级表->row_count(); ++r) {
    if (w->级别高级表->text(r, 0) == u("普通会员")) row = r;
  }
  ASSERT_GT(row, 0);
  // A level above it deleted first: the rename still names the right level.
  if (row > 1) {
    w->级别高级表->set_current_cell(row - 1, 0);
    script_.press_on(kDeleteLevelQuestion, MessageAnswer::kOk);
    w->工具条1->button(LevelWindow::kDeleteButton)->click();
    --row;
  } else {
    w->级别高级表->set_current_cell(row + 1, 0);
    script_.press_on(kDeleteLevelQuestion, MessageAnswer::kOk);
    w->工具条1->button(LevelWindow::kDeleteButton)->click();
  }
  w->级别高级表->set_current_cell(row, 0);
  ASSERT_TRUE(w->级别高级表->open_editor(row, 0));
  auto* line = qobject_cast<QLineEdit*>(w->级别高级表->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  line->insert(u("大众会员"));
  w->级别高级表->finish_edit(true);
  ASSERT_EQ(w->级别高级表->text(row, 0), u("大众会员"));
  script_.press_on(u("保存成功"), MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
  EXPECT_EQ(customers_of(u("普通会员")), 0);
  EXPECT_EQ(customers_of(u("大众会员")), plain);

  // Renamed back after the save: the window knows the name it last wrote.
  ASSERT_TRUE(w->级别高级表->open_editor(row, 0));
  line = qobject_cast<QLineEdit*>(w->级别高级表->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  line->insert(u("普通会员"));
  w->级别高级表->finish_edit(true);
  script_.press_on(u("保存成功"), MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(customers_of(u("普通会员")), plain);
}

// Printing the levels leaves the window's grid as it shows it, during the print too.
TEST_F(CustomerWindowsTest, PrintingTheLevelsKeepsTheirGridsLook) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  platform::print::set_fallback_pdf_folder(path("lsk"));
  w->级别高级表->set_cell_font(2, 0, QString(), 11);
  const print_test::GridLook before = print_test::grid_look(*w->级别高级表);
  const QList<print_test::GridLook> seen = print_test::look_while_printing(
      *w->级别高级表, [w] { w->工具条1->button(LevelWindow::kPrintButton)->click(); });
  platform::print::set_fallback_pdf_folder(QString());
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(seen[0] == before) << "the grid changed while printing";
  EXPECT_TRUE(print_test::grid_look(*w->级别高级表) == before) << "the grid changed after printing";
  EXPECT_EQ(w->级别高级表->cell_font_size(2, 0), 11);
  EXPECT_EQ(w->级别高级表->cell_font_size(1, 0), 0);
}

TEST_F(CustomerWindowsTest, AFailedLevelSaveSaysSoAndKeepsTheLevels) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  // A customer table without 折扣: the discounts cannot be carried over.
  ASSERT_TRUE(platform::db::Table(path("khk/khsz.edb"), password()).rename_field(u("折扣"), u("旧折扣")));
  // The first level's customers moved on: the save goes as far as the discounts.
  ASSERT_TRUE(Table(path("khk/khsz.edb"), password())
                  .replace(platform::db::eq(u("级别"), w->级别高级表->text(1, 0)), u("级别"), w->级别高级表->text(2, 0)));
  w->级别高级表->delete_row(1);
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts(), QStringList{u("保存失败")});
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_EQ(Table(path("khk/khjb.edb"), password()).count(), 3);
}

TEST_F(CustomerWindowsTest, DeletingARowWritesNothingUntilSaved) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  // Held by customers: refused at once, naming how many.
  const QString held = w->级别高级表->text(3, 0);
  const int holders = Table(path("khk/khsz.edb"), password()).count(platform::db::eq(u("级别"), held));
  ASSERT_GT(holders, 0);
  w->级别高级表->set_current_cell(3, 0);
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kDeleteButton)->click();
  EXPECT_EQ(script_.shown_texts(),
            QStringList{QStringLiteral("客户级别“%1”尚有%2位客户，不能删除；请先为这些客户另选级别").arg(held).arg(holders)});
  EXPECT_EQ(w->级别高级表->row_count(), 4);
  // Nobody holds it any more: the row goes, and nothing is written until saved.
  ASSERT_TRUE(Table(path("khk/khsz.edb"), password())
                  .replace(platform::db::eq(u("级别"), held), u("级别"), w->级别高级表->text(1, 0)));
  script_.press_on(kDeleteLevelQuestion, MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kDeleteButton)->click();
  EXPECT_EQ(w->级别高级表->row_count(), 3);
  w->force_close();
  EXPECT_EQ(Table(path("khk/khjb.edb"), password()).count(), 3);
}

TEST_F(CustomerWindowsTest, TheDateBoxLiesOverADateCellAndFillsIt) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  platform::ui::Grid* grid = w->级别高级表;
  w->add_level_row();
  EXPECT_TRUE(grid->read_only(4, 7));
  grid->set_current_cell(3, kDiscountColumn);
  EXPECT_FALSE(w->日期框1->isVisible());
  grid->set_current_cell(3, kPointsEndColumn);
  ASSERT_TRUE(w->日期框1->isVisible());
  EXPECT_EQ(w->日期框1->pos(), QPoint(grid->x() + grid->width() * 82 / 100, grid->y() + 3 * 22));
  EXPECT_EQ(w->日期框1->date(), QDate(2030, 12, 31));  // the cell's date
  w->日期框1->setDate(QDate(2031, 6, 30));
  QTest::keyClick(w->日期框1, Qt::Key_Return);  // the user's act takes the date
  EXPECT_EQ(grid->text(3, kPointsEndColumn), u("2031年6月30日"));
  EXPECT_FALSE(w->日期框1->isVisible());
  // Each cell opens the box on its own date: another row's, then the new row's
  // empty cell on today's, not on the date of the cell before.
  grid->set_current_cell(1, kPointsStartColumn);
  EXPECT_EQ(w->日期框1->date(), QDate(2025, 1, 1));
  grid->set_current_cell(3, kPointsEndColumn);
  EXPECT_EQ(w->日期框1->date(), QDate(2031, 6, 30));
  grid->set_current_cell(4, kPointsEndColumn);
  ASSERT_TRUE(w->日期框1->isVisible());
  EXPECT_EQ(w->日期框1->date(), platform::text::now().date());
  // Enter takes the date shown, even unchanged.
  w->日期框1->setFocus();
  QTest::keyClick(w->日期框1, Qt::Key_Return);
  EXPECT_EQ(grid->text(4, kPointsEndColumn), platform::text::date_text(QDateTime(platform::text::now().date(), QTime())));
  EXPECT_FALSE(w->日期框1->isVisible());
}

// Ctrl+A then the digits of a date, as a user retypes a whole date, then Enter.
TEST_F(CustomerWindowsTest, ADateRetypedWholeOverASelectionIsTaken) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  platform::ui::Grid* grid = w->级别高级表;
  grid->set_current_cell(2, kPointsStartColumn);
  ASSERT_TRUE(w->日期框1->isVisible());
  ASSERT_EQ(w->日期框1->date(), QDate(2025, 1, 1));
  w->日期框1->setFocus();
  QTest::keyClick(w->日期框1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w->日期框1, u("20270315"));
  QTest::keyClick(w->日期框1, Qt::Key_Return);
  EXPECT_EQ(grid->text(2, kPointsStartColumn), u("2027年3月15日"));
  EXPECT_FALSE(w->日期框1->isVisible());
}

// An empty 可/否 cell is refused like a ratio, and the cell is shown.
TEST_F(CustomerWindowsTest, AnEmptyYesNoCellIsRefusedAndShown) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  const QList<LevelRow> before = load_levels(path("khk/khjb.edb"), password()).rows;
  w->级别高级表->set_text(2, 2, QString());
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts(), QStringList{u("第2行（银卡会员）的可否折扣应选“可”或“否”")});
  EXPECT_EQ(w->级别高级表->current_row(), 2);
  EXPECT_EQ(w->级别高级表->current_column(), 2);
  EXPECT_EQ(load_levels(path("khk/khjb.edb"), password()).rows, before);
}

// A date typed into the date box is taken whole when it is complete, not at the
// first key.
TEST_F(CustomerWindowsTest, ADateTypedIntoTheDateBoxIsTakenWhenComplete) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  platform::ui::Grid* grid = w->级别高级表;
  grid->set_current_cell(3, kPointsEndColumn);
  ASSERT_TRUE(w->日期框1->isVisible());
  ASSERT_EQ(w->日期框1->date(), QDate(2030, 12, 31));
  w->日期框1->setFocus();
  w->日期框1->setSelectedSection(QDateTimeEdit::MonthSection);
  QTest::keyClicks(w->日期框1, u("11"));
  EXPECT_TRUE(w->日期框1->isVisible()) << "the box closed while the date was being typed";
  w->日期框1->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(w->日期框1, u("05"));
  QTest::keyClick(w->日期框1, Qt::Key_Return);
  EXPECT_EQ(grid->text(3, kPointsEndColumn), u("2030年11月5日"));
  EXPECT_FALSE(w->日期框1->isVisible());
}

TEST_F(CustomerWindowsTest, PointsRuleWindowShowsSavesAndRefusesZeroDivisors) {
  CustomerHubWindow* hub = open_hub({u("积分设置")});
  press(hub->透明标签7);
  PointsRuleWindow* w = only_child<PointsRuleWindow>(hub);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->编辑框1->text(), u("100"));  // the shipped rule
  EXPECT_EQ(w->编辑框4->text(), u("100"));

  w->编辑框1->setText(u("50"));
  script_.press(MessageAnswer::kOk);
  w->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("保存完成")});
  w->编辑框4->setText(u("0"));
  script_.press(MessageAnswer::kOk);
  w->按钮1->click();
  EXPECT_EQ(script_.shown_texts().last(), kCashPointsZeroMessage);

  const PointsRuleLoad stored = load_points_rule(path("khk/jfsz.edb"), password());
  ASSERT_TRUE(stored.rule.has_value());
  EXPECT_EQ(stored.rule->sales_amount, 50);
  EXPECT_EQ(stored.rule->cash_points, 100);
  EXPECT_EQ(Table(path("khk/jfsz.edb"), password()).count(), 1);
}

}  // namespace

namespace {

// 银卡会员 renamed to 金卡会员 in the level window: two 金卡会员 rows with different
// rights, 银卡会员's customers merged into one of them. The save is refused naming the
// row, its name cell made current, and neither table changes.
TEST_F(CustomerWindowsTest, ALevelRenamedToAnotherLevelsNameIsRefused) {
  CustomerHubWindow* hub = open_hub({u("级别设置")});
  press(hub->透明标签1);
  LevelWindow* w = only_child<LevelWindow>(hub);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->级别高级表->text(2, 0), u("银卡会员"));
  ASSERT_EQ(w->级别高级表->text(3, 0), u("金卡会员"));
  const auto snapshot = [this] {
    QStringList rows;
    for (const char* file : {"khk/khjb.edb", "khk/khsz.edb"}) {
      Table t(path(file), password());
      for (t.first(); !t.eof(); t.next()) rows << t.text(1) + "|" + t.text(u("级别")) + "|" + t.text(4);
    }
    return rows;
  };
  const QStringList before = snapshot();
  for (const char* typed : {"金卡会员", "金卡会员 "}) {
    SCOPED_TRACE(typed);
    w->级别高级表->set_current_cell(2, 0);
    ASSERT_TRUE(w->级别高级表->open_editor(2, 0));
    auto* line = qobject_cast<QLineEdit*>(w->级别高级表->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    line->insert(u(typed));  // typed through the input method: no key events for Chinese
    w->级别高级表->set_current_cell(1, 1);
    script_.press(MessageAnswer::kOk);
    w->工具条1->button(LevelWindow::kSaveButton)->click();
    EXPECT_EQ(script_.shown_texts().last(), u("第2行的级别名称“金卡会员”已经存在，请换一个名称"));
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kWarning);
    EXPECT_EQ(w->级别高级表->current_row(), 2);
    EXPECT_EQ(w->级别高级表->current_column(), 0);
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace

namespace {

// The level and the points windows rewrite their whole table on 保存: closed with
// typing not saved, they ask. The user stays (the window and the typing stay),
// saves (the table holds it and the window closes) or lets it go.
TEST_F(CustomerWindowsTest, ClosingTheLevelOrPointsWindowWithTypingAsks) {
  struct Window {
    const char* what;
    std::function<platform::ui::FormWindow*()> open_and_type;
    QString saved_message;
    std::function<QString()> stored;  // the value typed, as stored
  };
  const auto level_discount = [this] {
    Table khjb(path("khk/khjb.edb"), password());
    return khjb.go(2) ? khjb.text(u("折扣比例")) : QString();
  };
  const auto cash_value = [this] {
    Table jfsz(path("khk/jfsz.edb"), password());
    return jfsz.go(1) ? jfsz.text(3) : QString();
  };
  const QList<Window> windows = {
      {"levels",
       [this] {
         auto* w = new LevelWindow(path("khk/khjb.edb"), path("khk/khsz.edb"), password());
         w->open_non_modal(nullptr);
         w->级别高级表->set_current_cell(2, kDiscountColumn);
         EXPECT_TRUE(w->级别高级表->open_editor(2, kDiscountColumn));
         auto* line = qobject_cast<QLineEdit*>(w->级别高级表->active_editor());
         if (line) {
           line->selectAll();
           QTest::keyClicks(line, "0.77");
         }
         return w;
       },
       u("保存成功"), level_discount},
      {"points rule",
       [this] {
         auto* w = new PointsRuleWindow(path("khk/jfsz.edb"), password());
         w->open_non_modal(nullptr);
         w->编辑框3->selectAll();
         QTest::keyClicks(w->编辑框3, "0.77");
         return w;
       },
       u("保存完成"), cash_value},
  };
  for (const Window& window : windows) {
    const QString before = window.stored();
    for (const char* choice : {"stay", "leave", "save"}) {
      SCOPED_TRACE(std::string(window.what) + " " + choice);
      QPointer<platform::ui::FormWindow> w = window.open_and_type();
      const QString where = w->windowTitle();
      const bool save = std::string(choice) == "save";
      script_.press_on(save_typing_question(where), save ? MessageAnswer::kYes : MessageAnswer::kNo);
      if (save)
        script_.press_on(window.saved_message, MessageAnswer::kOk);
      else
        script_.press_on(drop_typing_question(where),
                         std::string(choice) == "stay" ? MessageAnswer::kCancel : MessageAnswer::kOk);
      const bool closed = w->close();
      EXPECT_EQ(closed, std::string(choice) != "stay");
      EXPECT_EQ(window.stored(), save ? u("0.77") : before);
      EXPECT_TRUE(tessaro_test::all_answers_used(script_));
      if (w) w->force_close();
      QApplication::processEvents();
    }
  }
}

}  // namespace

namespace {

// Keys as a Chinese input method sends them: a character with no key of its own
// arrives as a key event carrying the character.
void type_as_input_method(QWidget* box, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
  }
}

// Full-width digits are the user's number: the points boxes and the level grid's
// number cells take them as their digits, and the save stores that number.
TEST_F(CustomerWindowsTest, FullWidthDigitsTypedIntoPointsAndLevelBoxesAreStoredAsTheirNumber) {
  auto* rule_window = new PointsRuleWindow(path("khk/jfsz.edb"), password());
  windows_ << rule_window;
  rule_window->open_non_modal(nullptr);
  const std::pair<QLineEdit*, const char*> typed[] = {{rule_window->编辑框1, "５０"},
                                                      {rule_window->编辑框2, "２"},
                                                      {rule_window->编辑框3, "１２．５"},
                                                      {rule_window->编辑框4, "２００"}};
  for (const auto& [box, text] : typed) {
    box->setFocus();
    box->selectAll();
    type_as_input_method(box, u(text));
  }
  EXPECT_EQ(rule_window->编辑框1->text(), u("50"));
  script_.press(MessageAnswer::kOk);
  rule_window->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{kPointsSavedMessage});
  const PointsRuleLoad stored = load_points_rule(path("khk/jfsz.edb"), password());
  ASSERT_TRUE(stored.rule.has_value());
  EXPECT_EQ(stored.rule->sales_amount, 50);
  EXPECT_EQ(stored.rule->sales_points, 2);
  EXPECT_EQ(stored.rule->cash_value, 12.5);
  EXPECT_EQ(stored.rule->cash_points, 200);

  auto* level_window = new LevelWindow(path("khk/khjb.edb"), path("khk/khsz.edb"), password());
  windows_ << level_window;
  level_window->open_non_modal(nullptr);
  platform::ui::Grid* grid = level_window->级别高级表;
  grid->set_current_cell(2, kCreditLimitColumn);
  ASSERT_TRUE(grid->open_editor(2, kCreditLimitColumn));
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  type_as_input_method(line, u("３０００"));
  QTest::keyClick(line, Qt::Key_Return);
  script_.press(MessageAnswer::kOk);
  level_window->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
  Table khjb(path("khk/khjb.edb"), password());
  ASSERT_TRUE(khjb.go(2));
  EXPECT_EQ(khjb.number(u("挂账限额")), 3000);
}

// A limit an older program stored with three decimals is shown as stored and
// passes as stored: a change of another cell saves, and keeps the limit. Typed,
// the same form is refused, naming its cell.
TEST_F(CustomerWindowsTest, ALimitStoredWithThreeDecimalsDoesNotBlockTheSave) {
  {
    Table khjb(path("khk/khjb.edb"), password());
    ASSERT_TRUE(khjb.go(2));
    ASSERT_TRUE(khjb.set(u("挂账限额"), 1000.125));
  }
  auto* w = new LevelWindow(path("khk/khjb.edb"), path("khk/khsz.edb"), password());
  windows_ << w;
  w->open_non_modal(nullptr);
  platform::ui::Grid* grid = w->级别高级表;
  ASSERT_EQ(grid->text(2, kCreditLimitColumn), u("1000.125"));
  const auto type_cell = [grid](int row, int column, const char* text) {
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, u(text));
    QTest::keyClick(line, Qt::Key_Return);
  };
  type_cell(3, kDiscountColumn, "0.75");
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("保存成功")});
  {
    Table khjb(path("khk/khjb.edb"), password());
    ASSERT_TRUE(khjb.go(2));
    EXPECT_EQ(khjb.number(u("挂账限额")), 1000.125);
    ASSERT_TRUE(khjb.go(3));
    EXPECT_EQ(khjb.number(u("折扣比例")), 0.75);
  }

  type_cell(2, kCreditLimitColumn, "2000.125");
  script_.press(MessageAnswer::kOk);
  w->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("第2行（银卡会员）的挂账限额最多只能有两位小数"));
  Table khjb(path("khk/khjb.edb"), password());
  ASSERT_TRUE(khjb.go(2));
  EXPECT_EQ(khjb.number(u("挂账限额")), 1000.125);
}

}  // namespace
