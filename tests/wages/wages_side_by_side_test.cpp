// The staff roster side by side. 人事档案 opens once (the command raises the open
// window); two roster windows made beside each other (as the old command made them)
// name every record they write or delete by its row id with the number and name
// they show, so the one that still shows a staff member another deleted or renamed
// is refused, and never writes or deletes the next staff member instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/shared/session.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/windows.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "wages/payroll/auto_fill_window.h"
#include "wages/payroll/design_window.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_structures.h"
#include "wages/payroll/wage_window.h"
#include "wages/roster/roster_window.h"
#include "wages/roster/wages_module.h"
#include "wages_test_support.h"

namespace {

using namespace wages;
using platform::ui::MessageAnswer;

class WagesSideBySideTest : public wages_test::RosterTest {
 protected:
  void TearDown() override {
    for (auto& w : windows_)
      if (w) w->force_close();
    QApplication::processEvents();
    RosterTest::TearDown();
  }
  RosterWindow* roster() {
    auto* w = new RosterWindow(files_, u("澜禾服饰"));
    w->open_non_modal(nullptr);
    QApplication::processEvents();
    windows_ << w;
    return w;
  }
  static void choose(RosterWindow* w, int row) {
    w->导航表->set_current_cell(row, 0);
    w->show_selected_staff();
  }
  QStringList names() const { return rows(files_.roster, {kStaffNameField}); }

  QList<QPointer<RosterWindow>> windows_;
};

TEST_F(WagesSideBySideTest, TheRosterOpensOnceAndIsRaised) {
  core::Session session;
  session.staff_folder = path(u("rsk"));
  session.table_password = platform::settings::table_password();
  QWidget host;
  const auto shown = [&] {
    int n = 0;
    for (RosterWindow* w : host.findChildren<RosterWindow*>()) n += w->isVisible();
    return n;
  };
  RosterWindow* first = open_staff_roster(session, {&host, {}});
  RosterWindow* again = open_staff_roster(session, {&host, {}});
  EXPECT_EQ(first, again);
  EXPECT_EQ(shown(), 1);
  first->force_close();
  QApplication::processEvents();
  RosterWindow* reopened = open_staff_roster(session, {&host, {}});
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(shown(), 1);
  reopened->force_close();
  QApplication::processEvents();
}

// The first window deletes the staff member of row 1, then the second presses
// 删除 and the edit card's save on the row that still shows him.
TEST_F(WagesSideBySideTest, AStaleRosterWindowIsRefusedAndTheNextStaffMemberKept) {
  release_staff();
  RosterWindow* a = roster();
  RosterWindow* b = roster();
  const QStringList before = names();
  ASSERT_GE(before.size(), 2);
  choose(a, 1);
  script_.press(MessageAnswer::kOk);
  a->超级按钮5->click();
  ASSERT_EQ(names(), before.mid(1));

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"删除",
       [&] {
         script_.press(MessageAnswer::kOk);  // "确定要删除<first>吗?"
         script_.press(MessageAnswer::kOk);  // the refusal
         b->超级按钮5->click();
       }},
      {"长文字",
       [&] {
         b->编辑框34->setPlainText(u("新简历"));
         script_.press(MessageAnswer::kOk);
         b->超级按钮4->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose(b, 1);
    EXPECT_EQ(b->导航表->text(1, 1), before[0]);
    c.act();
    EXPECT_EQ(script_.shown_texts().last(), kStaffChangedMessage);
    EXPECT_EQ(names(), before.mid(1));
    EXPECT_FALSE(rows(files_.roster, {u("个人简历")}).contains(u("新简历")));
  }
  // The first window, which deleted him, deletes the next one by its own row.
  choose(a, 1);
  EXPECT_EQ(a->导航表->text(1, 1), before[1]);
}

// ---- wage structures -------------------------------------------------------

class StructureSideBySideTest : public WagesSideBySideTest {
 protected:
  void TearDown() override {
    for (auto& w : designs_)
      if (w) w->force_close();
    wage_window_.reset();
    WagesSideBySideTest::TearDown();
  }
  DesignWindow* design() {
    auto* w = new DesignWindow(wage_files_);
    w->open_non_modal(nullptr);
    QApplication::processEvents();
    designs_ << w;
    w->结构列表->setCurrentRow(0);
    w->show_structure_members();
    w->认识选择夹->setCurrentIndex(1);
    w->结构列表框->setCurrentRow(0);
    w->show_structure_items();
    w->认识选择夹->setCurrentIndex(0);
    return w;
  }
  QStringList members() const { return structure_members(wage_files_, u("管理人员")); }
  QStringList items() const {
    QStringList names;
    for (const WageItem& item : structure_items(wage_files_, u("管理人员"))) names << item.name;
    return names;
  }

  QList<QPointer<DesignWindow>> designs_;
  std::unique_ptr<WageWindow> wage_window_;
};

// Two design windows on 管理人员, and the wage window with its sheet drawn: the
// first design window drops a member and an item; the second's saves and the
// wage window's would put back or post what the structure no longer has. Each
// is refused, nothing written, and the first's change stays.
TEST_F(StructureSideBySideTest, ASaveFromAStructureChangedElsewhereIsRefused) {
  DesignWindow* a = design();
  DesignWindow* b = design();
  wage_window_ = std::make_unique<WageWindow>(wage_files_, u("澜禾服饰"), u("李会计"));
  wage_window_->show();
  QApplication::processEvents();
  wage_window_->结构列表框->setCurrentRow(0);
  wage_window_->open_month_sheet();
  const QStringList members_before = members();
  const QStringList items_before = items();
  ASSERT_GE(members_before.size(), 2);

  a->管辖员工列表->setCurrentRow(a->管辖员工列表->count() - 1);
  QTest::mouseClick(a->超级按钮10, Qt::LeftButton);
  script_.press(MessageAnswer::kOk);
  a->按钮5->click();
  ASSERT_EQ(members(), members_before.mid(0, members_before.size() - 1));
  a->应发表格->set_current_cell(a->应发表格->row_count() - 1, 0);
  QTest::mouseClick(a->按钮12, Qt::LeftButton);
  script_.press(MessageAnswer::kOk);
  a->按钮3->click();
  ASSERT_EQ(items().size(), items_before.size() - 1);
  const QStringList members_after = members();
  const QStringList items_after = items();
  const QStringList records = rows(wage_files_.records, {u("姓名")});

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"另一个设计窗口保存员工", [&] { script_.press(MessageAnswer::kOk); b->按钮5->click(); }},
      {"另一个设计窗口保存栏目", [&] { script_.press(MessageAnswer::kOk); b->按钮3->click(); }},
      {"工资窗口保存",
       [&] {
         script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);  // the question, the refusal
         wage_window_->save_month_sheet();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(script_.shown_texts().last(), kStructureChangedMessage);
    EXPECT_EQ(members(), members_after);
    EXPECT_EQ(items(), items_after);
    EXPECT_EQ(rows(wage_files_.records, {u("姓名")}), records);
  }
}

// Two structures: the design windows and the wage window over 管理人员 save after
// another design window saved 门店导购 into the same table files.
TEST_F(StructureSideBySideTest, ASaveOfAnotherStructureRefusesNothing) {
  const QStringList staff = members();
  ASSERT_GE(staff.size(), 1);
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), QString()), staff.mid(0, 1))
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  DesignWindow* a = design();
  ASSERT_EQ(a->结构列表->currentItem()->text(), u("管理人员"));
  DesignWindow* b = design();
  b->结构列表->setCurrentRow(1);
  b->认识选择夹->setCurrentIndex(1);
  b->结构列表框->setCurrentRow(1);
  b->认识选择夹->setCurrentIndex(0);
  ASSERT_EQ(b->结构列表框->currentItem()->text(), u("门店导购"));
  wage_window_ = std::make_unique<WageWindow>(wage_files_, u("澜禾服饰"), u("李会计"));
  wage_window_->show();
  QApplication::processEvents();
  const QList<QListWidgetItem*> own = wage_window_->结构列表框->findItems(u("管理人员"), Qt::MatchExactly);
  ASSERT_EQ(own.size(), 1);
  wage_window_->结构列表框->setCurrentItem(own[0]);
  wage_window_->open_month_sheet();

  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  b->按钮5->click();  // 门店导购's members and items saved
  b->应发表格->set_text(b->应发表格->append_row(), 0, u("补贴"));
  b->按钮3->click();
  ASSERT_EQ(script_.shown_texts(), (QStringList{kSavedDoneMessage, kAddedDoneMessage}));

  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  a->按钮5->click();
  a->按钮3->click();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);  // the question, the outcome
  wage_window_->save_month_sheet();
  EXPECT_EQ(script_.shown_texts().mid(2, 2), (QStringList{kSavedDoneMessage, kAddedDoneMessage}));
  EXPECT_EQ(script_.shown_texts().last(), kWageSavedMessage);
  EXPECT_EQ(members(), staff);
}

// ---- wage windows over one month ---------------------------------------------

class WageMonthSideBySideTest : public WagesSideBySideTest {
 protected:
  void TearDown() override {
    wages_.clear();
    WagesSideBySideTest::TearDown();
  }
  // A wage window on `structure`'s sheet of 2026年5月, moved there with the keys.
  WageWindow* wage_window(const QString& structure = u("管理人员")) {
    wages_.push_back(std::make_unique<WageWindow>(wage_files_, u("澜禾服饰"), u("李会计")));
    WageWindow* w = wages_.back().get();
    w->resize(1000, 700);
    w->show();
    QApplication::processEvents();
    w->编辑框1->setText(u("2026"));
    w->编辑框2->setText(u("5"));
    w->结构列表框->setFocus();
    QTest::keyClick(w->结构列表框, Qt::Key_Home);
    while (w->结构列表框->currentItem() && w->结构列表框->currentItem()->text() != structure) {
      const int row = w->结构列表框->currentRow();
      QTest::keyClick(w->结构列表框, Qt::Key_Down);
      if (w->结构列表框->currentRow() == row) break;
    }
    if (w->结构列表框->currentItem()) {
      EXPECT_EQ(w->结构列表框->currentItem()->text(), structure);
    }
    w->open_month_sheet();
    return w;
  }
  static int row_of(WageWindow* w, const QString& name) {
    for (int r = 0; r < w->current_sheet()->row_count(); ++r) {
      if (w->current_sheet()->text(r, 0) == name) return r;
    }
    ADD_FAILURE() << "no row " << name.toStdString();
    return -1;
  }
  static void type(WageWindow* w, const QString& name, const QString& text) {
    platform::ui::Grid* grid = w->current_sheet();
    const int row = row_of(w, name);
    grid->set_current_cell(row, 1);
    ASSERT_TRUE(grid->open_editor(row, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    grid->finish_edit(true);
  }
  // The question and the outcome answered; the outcome's text.
  QString save(WageWindow* w) {
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    w->save_month_sheet();
    return script_.shown_texts().last();
  }
  // 姓名|工资金额 of the month's wage records of a structure.
  QStringList month_records(const QString& structure) const {
    QStringList out;
    for (const QString& row : rows(wage_files_.records, {kStructureField, kYearField, kMonthField, kMemberNameField,
                                                        kWageAmountField})) {
      const QStringList parts = row.split(u'|');
      if (parts[0] == structure && parts[1] == u("2026") && parts[2] == u("5")) out << parts[3] + u'|' + parts[4];
    }
    return out;
  }
  static QString sheet_cell(const QString& file, const QString& name) {
    platform::ui::Grid grid;
    if (!grid.load_from_file(file)) return u("<none>");
    for (int r = 0; r < grid.row_count(); ++r) {
      if (grid.text(r, 0) == name) return grid.text(r, 1);
    }
    return u("<no row>");
  }
  QString sheet_file(const QString& structure) const {
    return platform::files::resolve_path(month_sheet_path(wage_files_, structure, 2026, 5));
  }

  std::vector<std::unique_ptr<WageWindow>> wages_;
};

// Two wage windows over 管理人员's 2026年5月: A saves 张敏 1000, then B, opened
// before, saves 王芳 2000. B's save keeps A's row in the records, the sheet file
// and on B's screen. An amount both change is refused, nothing written.
TEST_F(WageMonthSideBySideTest, TwoWindowsOverOneMonthEachSaveWhatTheirUserTyped) {
  WageWindow* a = wage_window();
  WageWindow* b = wage_window();
  type(a, u("张敏"), u("1000"));
  ASSERT_EQ(save(a), kWageSavedMessage);
  type(b, u("王芳"), u("2000"));
  ASSERT_EQ(save(b), kWageSavedMessage);
  const QStringList records = month_records(u("管理人员"));
  EXPECT_TRUE(records.contains(u("张敏|1000"))) << records.join(u' ').toStdString();
  EXPECT_TRUE(records.contains(u("王芳|2000"))) << records.join(u' ').toStdString();
  EXPECT_TRUE(records.contains(u("本月合计|3000"))) << records.join(u' ').toStdString();
  EXPECT_EQ(sheet_cell(sheet_file(u("管理人员")), u("张敏")), u("1000"));
  EXPECT_EQ(sheet_cell(sheet_file(u("管理人员")), u("王芳")), u("2000"));
  EXPECT_EQ(b->current_sheet()->text(row_of(b, u("张敏")), 1), u("1000"));

  // A changes 张敏 again (it last saw 1000): lands, B's 王芳 stays. Then B, which
  // also saw 1000, changes 张敏 too: refused.
  type(a, u("张敏"), u("1500"));
  ASSERT_EQ(save(a), kWageSavedMessage);
  EXPECT_EQ(sheet_cell(sheet_file(u("管理人员")), u("王芳")), u("2000"));
  const QStringList saved = month_records(u("管理人员"));
  type(b, u("张敏"), u("1200"));
  EXPECT_EQ(save(b), kWageSheetChangedMessage);
  EXPECT_EQ(month_records(u("管理人员")), saved);
  EXPECT_EQ(sheet_cell(sheet_file(u("管理人员")), u("张敏")), u("1500"));
}

// 门店导购's month typed (王丽 800) while the roster window beside renames 王丽: the
// rename carried the structure's member. The save takes the typed row under his
// name of now, never refused as a structure changed elsewhere (the window could
// then only be closed, dropping the typing).
TEST_F(WageMonthSideBySideTest, AMemberRenamedInTheRosterWhileHisMonthIsTypedIsPaidUnderHisNameOfNow) {
  ASSERT_TRUE(save_structure_members(wage_files_, {u("门店导购"), u("营业费用"), QString()}, {u("王丽"), u("陈志强")}).done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("底薪")}, {u("社保")}).done);
  WageWindow* w = wage_window(u("门店导购"));
  type(w, u("王丽"), u("800"));
  StaffKey key;
  for (const RosterRow& row : load_roster(files_))
    if (row.key().name == u("王丽")) key = row.key();
  ASSERT_NE(key.id, 0);
  ASSERT_TRUE(save_staff_text(files_, key, kStaffNameField, u("王丽娜")).done);
  EXPECT_EQ(save(w), kWageSavedMessage);
  EXPECT_EQ(month_records(u("门店导购")), (QStringList{u("王丽娜|800"), u("陈志强|0"), u("本月合计|800")}));
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽娜")), 1), u("800"));
}

// On 门店导购 (王丽), the month box says "13" and Up moves to 管理人员: the opening
// fails ("请填写时间"), and nothing stays on screen to be saved under 管理人员 once
// the box is put right. A sheet open is saved under the structure it was opened
// for, whatever the list shows by then.
TEST_F(WageMonthSideBySideTest, AFailedOpeningLeavesNothingToSaveUnderAnotherStructure) {
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), u("工资")), {u("王丽")})
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  WageWindow* w = wage_window(u("门店导购"));
  ASSERT_EQ(w->结构列表框->currentItem()->text(), u("门店导购"));
  type(w, u("王丽"), u("3000"));
  w->编辑框2->setText(u("13"));
  // The amount typed is let go when the list moves.
  script_.press_on(u("工资表有未保存的修改，是否保存？"), MessageAnswer::kDiscard);
  script_.press_on(kFillInDateMessage, MessageAnswer::kOk);
  QTest::keyClick(w->结构列表框, Qt::Key_Up);
  ASSERT_EQ(w->结构列表框->currentItem()->text(), u("管理人员"));
  EXPECT_EQ(script_.shown_texts().last(), kFillInDateMessage);
  EXPECT_LT(w->current_sheet()->row_count(), kSheetHeaderRows + 1);
  w->编辑框2->setText(u("5"));
  script_.press_on(kFillInDateMessage, MessageAnswer::kOk);
  w->save_month_sheet();
  EXPECT_EQ(script_.shown_texts().last(), kFillInDateMessage);
  EXPECT_TRUE(month_records(u("管理人员")).isEmpty());
  EXPECT_FALSE(QFile::exists(sheet_file(u("管理人员"))));

  // Opened on 门店导购 and saved after the list moved without opening (a list
  // refilled with its signals held): the sheet goes under 门店导购.
  WageWindow* v = wage_window(u("门店导购"));
  type(v, u("王丽"), u("3000"));
  {
    const QSignalBlocker quiet(v->结构列表框);
    v->结构列表框->setCurrentRow(0);
  }
  ASSERT_EQ(save(v), kWageSavedMessage);
  EXPECT_TRUE(month_records(u("门店导购")).contains(u("王丽|3000")));
  EXPECT_TRUE(month_records(u("管理人员")).isEmpty());
  EXPECT_FALSE(QFile::exists(sheet_file(u("管理人员"))));
}

// 自动填列数据 opened on 管理人员's sheet after 工资编辑; the list then moves to
// 门店导购. 输入 fills nothing hidden: it says the sheet is gone.
TEST_F(WageMonthSideBySideTest, TheAutoFillWindowRefusesASheetNoLongerShown) {
  ASSERT_TRUE(save_structure_members(wage_files_, posting_subjects(u("门店导购"), u("管理费用"), QString()), {u("王丽")})
                  .done);
  ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("基本工资")}, {}).done);
  WageWindow* w = wage_window();
  w->restructure_sheet();
  platform::ui::Grid* hidden = w->current_sheet();
  ASSERT_EQ(hidden, w->隐藏表格);
  hidden->set_current_cell(kSheetHeaderRows, 1);
  w->open_auto_fill_window();
  auto* fill = qobject_cast<AutoFillWindow*>(platform::ui::find_window(u("自动填列数据")));
  ASSERT_NE(fill, nullptr);
  const QString before = hidden->text(kSheetHeaderRows, 1);
  QTest::keyClick(w->结构列表框, Qt::Key_Down);
  ASSERT_EQ(w->结构列表框->currentItem()->text(), u("门店导购"));
  fill->组合框1->setCurrentIndex(0);
  fill->编辑框2->setText(u("50"));
  script_.press_on(kAutoFillSheetGoneMessage, MessageAnswer::kOk);
  QTest::mouseClick(fill->按钮1, Qt::LeftButton);
  ASSERT_FALSE(script_.shown_texts().isEmpty());
  EXPECT_EQ(script_.shown_texts().last(), kAutoFillSheetGoneMessage);
  EXPECT_EQ(hidden->text(kSheetHeaderRows, 1), before);
  fill->close();
  QApplication::processEvents();
}

}  // namespace

