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
#include <QProcess>
#include <QProcessEnvironment>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/shared/session.h"
#include "platform/db/table.h"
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
#include "support/build_paths.h"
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
  // The roster window beside renaming whoever is called `from` (nobody: nothing).
  void rename(const QString& from, const QString& to) {
    for (const RosterRow& row : load_roster(files_)) {
      if (row.key().name == from) {
        ASSERT_TRUE(save_staff_text(files_, row.key(), kStaffNameField, to).done);
      }
    }
  }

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
  QStringList members_of(const QString& structure) const { return structure_members(wage_files_, structure); }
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

// 门店导购 (王丽, 陈志强) shown in the design window; its user changes the members
// while the roster window beside renames 王丽 to 王丽娜 (which carries the
// structure's record in place). 保存编辑 takes him by his record under his name
// of now, never refused as a structure changed elsewhere (closing would then drop
// the members typed), and a person the user took out stays out. A member added
// elsewhere meanwhile is still a change elsewhere: refused, nothing written.
TEST_F(StructureSideBySideTest, AMemberRenamedOnTheRosterWhileTheMembersAreTypedIsSavedUnderHisNameOfNow) {
  const QString structure = u("门店导购");
  struct Case {
    const char* what;
    std::function<void(DesignWindow*)> typed;
    QString subject;  // typed into 组合框1 when not empty
    std::function<void()> beside;
    QStringList saved;  // empty: refused
  };
  const auto take_out = [](const QString& name) {
    return [name](DesignWindow* d) {
      d->管辖员工列表->setCurrentItem(d->管辖员工列表->findItems(name, Qt::MatchExactly).value(0));
      QTest::mouseClick(d->超级按钮10, Qt::LeftButton);
    };
  };
  const Case cases[] = {
      {"另一人移出", take_out(u("陈志强")), {}, [&] { rename(u("王丽"), u("王丽娜")); }, {u("王丽娜")}},
      {"改名者下移",
       [](DesignWindow* d) {
         d->管辖员工列表->setCurrentRow(0);
         QTest::mouseClick(d->超级按钮6, Qt::LeftButton);
       },
       {}, [&] { rename(u("王丽"), u("王丽娜")); }, {u("陈志强"), u("王丽娜")}},
      {"改名者已移出", take_out(u("王丽")), {}, [&] { rename(u("王丽"), u("王丽娜")); }, {u("陈志强")}},
      {"科目也改了", take_out(u("陈志强")), u("营业费用"), [&] { rename(u("王丽"), u("王丽娜")); }, {u("王丽娜")}},
      {"别处加了人", take_out(u("陈志强")), {},
       [&] {
         rename(u("王丽"), u("王丽娜"));
         ASSERT_TRUE(save_structure_members(wage_files_, {structure, u("管理费用"), u("工资")},
                                            {u("王丽娜"), u("陈志强"), u("张敏")})
                         .done);
       },
       {}},
  };
  release_staff();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rename(u("王丽娜"), u("王丽"));
    ASSERT_TRUE(
        save_structure_members(wage_files_, {structure, u("管理费用"), u("工资")}, {u("王丽"), u("陈志强")}).done);
    DesignWindow* d = design();
    const QList<QListWidgetItem*> own = d->结构列表->findItems(structure, Qt::MatchExactly);
    ASSERT_EQ(own.size(), 1);
    d->结构列表->setCurrentItem(own[0]);
    ASSERT_EQ(d->管辖员工列表->count(), 2);
    c.typed(d);
    if (!c.subject.isEmpty()) {
      d->组合框1->setEditText(c.subject);
      d->组合框2->setEditText(QString());
    }
    c.beside();
    const QStringList before = members_of(structure);
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(d->按钮5, Qt::LeftButton);
    if (c.saved.isEmpty()) {
      EXPECT_EQ(script_.shown_texts().last(), kStructureChangedMessage);
      EXPECT_EQ(members_of(structure), before);
    } else {
      EXPECT_EQ(script_.shown_texts().last(), kSavedDoneMessage);
      EXPECT_EQ(members_of(structure), c.saved);
      QStringList listed;
      for (int i = 0; i < d->管辖员工列表->count(); ++i) listed << d->管辖员工列表->item(i)->text();
      EXPECT_EQ(listed, c.saved);
      const std::optional<WageStructure> stored = stored_wage_structure(wage_files_, structure);
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->first_subject, c.subject.isEmpty() ? u("管理费用") : c.subject);
    }
    d->force_close();
    QApplication::processEvents();
  }
}

// 删除分类 acts on the structure as the design window lists it: one another window
// saved since (a member taken out, or the structure deleted and made again under
// another subject, or its items saved anew) is refused, nothing deleted; one a
// roster rename only carried in place, or the window's own item save, is deleted.
TEST_F(StructureSideBySideTest, ADeleteFromAStaleStructureRowIsRefused) {
  const QString structure = u("门店导购");
  const QStringList start{u("王丽"), u("陈志强")};
  const struct {
    const char* what;
    std::function<void(DesignWindow*)> beside;
    bool deleted;
  } cases[] = {
      {"别处减了人", [&](DesignWindow*) {
         ASSERT_TRUE(save_structure_members(wage_files_, {structure, u("管理费用"), u("工资")}, {u("王丽")}).done);
       },
       false},
      {"别处删除后另建",
       [&](DesignWindow*) {
         ASSERT_TRUE(delete_structure(wage_files_, structure).done);
         ASSERT_TRUE(save_structure_members(wage_files_, {structure, u("营业费用"), QString()}, start).done);
         ASSERT_TRUE(save_structure_items(wage_files_, structure, {u("底薪")}, {u("社保")}).done);
       },
       false},
      // Its items are deleted with it: items saved elsewhere since are a change too.
      {"别处改了栏目",
       [&](DesignWindow*) {
         ASSERT_TRUE(save_structure_items(wage_files_, structure, {u("底薪"), u("奖金")}, {u("社保")}).done);
       },
       false},
      // The window's own save of them is no change elsewhere.
      {"本窗口保存栏目",
       [&](DesignWindow* d) {
         d->认识选择夹->setCurrentIndex(1);
         d->结构列表框->setCurrentItem(d->结构列表框->findItems(structure, Qt::MatchExactly).value(0));
         d->应发表格->set_text(d->应发表格->append_row(), 0, u("奖金"));
         script_.press(MessageAnswer::kOk);
         d->按钮3->click();
         ASSERT_EQ(script_.shown_texts().last(), kAddedDoneMessage);
         d->认识选择夹->setCurrentIndex(0);
       },
       true},
      // Last: the roster no longer holds 陈志强 to make the structure again.
      {"人事档案改名",
       [&](DesignWindow*) { rename(u("陈志强"), u("陈志刚")); }, true},
  };
  release_staff();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(save_structure_members(wage_files_, {structure, u("管理费用"), u("工资")}, start).done);
    ASSERT_TRUE(save_structure_items(wage_files_, structure, {u("底薪")}, {u("社保")}).done);
    DesignWindow* d = design();
    const QList<QListWidgetItem*> own = d->结构列表->findItems(structure, Qt::MatchExactly);
    ASSERT_EQ(own.size(), 1);
    d->结构列表->setCurrentItem(own[0]);
    c.beside(d);
    const QStringList before = members_of(structure);
    const qsizetype said = script_.shown_texts().size();
    if (!c.deleted) script_.press_on(kStructureChangedMessage, MessageAnswer::kOk);
    QTest::mouseClick(d->按钮6, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().size(), said + (c.deleted ? 0 : 1));
    if (c.deleted) {
      EXPECT_TRUE(members_of(structure).isEmpty());
      EXPECT_TRUE(structure_items(wage_files_, structure).isEmpty());
      EXPECT_TRUE(d->结构列表->findItems(structure, Qt::MatchExactly).isEmpty());
    } else {
      EXPECT_EQ(script_.shown_texts().value(script_.shown_texts().size() - 1), kStructureChangedMessage);
      EXPECT_EQ(members_of(structure), before);
      EXPECT_FALSE(structure_items(wage_files_, structure).isEmpty());
      EXPECT_EQ(d->结构列表->findItems(structure, Qt::MatchExactly).size(), 1);
    }
    d->force_close();
    QApplication::processEvents();
  }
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
  // 门店导购: 王丽 and 陈志强 of the roster, 底薪 less 社保.
  void shop_assistants() {
    ASSERT_TRUE(
        save_structure_members(wage_files_, {u("门店导购"), u("营业费用"), QString()}, {u("王丽"), u("陈志强")}).done);
    ASSERT_TRUE(save_structure_items(wage_files_, u("门店导购"), {u("底薪")}, {u("社保")}).done);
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

// 门店导购's new month typed (王丽 800, 陈志强 500) while the roster swaps the two
// names through a third. The structure's records hold the same names as before,
// only on each other's record: the save still pays each person what was typed on
// his row, under his name of now, not the other's pay under his old name.
TEST_F(WageMonthSideBySideTest, TwoMembersSwappingNamesWhileTheMonthIsTypedAreEachPaidTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(shop_assistants());
  release_staff();
  WageWindow* w = wage_window(u("门店导购"));
  ASSERT_TRUE(w->editable());
  type(w, u("王丽"), u("800"));
  type(w, u("陈志强"), u("500"));
  rename(u("王丽"), u("王临时"));
  rename(u("陈志强"), u("王丽"));
  rename(u("王临时"), u("陈志强"));
  EXPECT_EQ(save(w), kWageSavedMessage);
  EXPECT_EQ(month_records(u("门店导购")), (QStringList{u("陈志强|800"), u("王丽|500"), u("本月合计|1300")}));
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("陈志强")), 1), u("800"));
}

// 门店导购's month saved with 王丽 800; the roster then renames 王丽 to 王丽娜. The
// month reopened (or still shown) and carried by 工资编辑 shows his 800 on his row
// of now, and a save, typed on that row or not, pays him under his name of now:
// never his pay dropped as a member who left, nor his typing refused. The same
// when the renames were made in runs of their own, and the window is a later
// run's: the month and gzjl keep the old name only, and the roster's note of its
// renames tells that the row of now is his.
TEST_F(WageMonthSideBySideTest, ASavedMonthCarriedAfterAMembersRenameKeepsHisPay) {
  ASSERT_NO_FATAL_FAILURE(shop_assistants());
  // A run of its own (staff_rename_child), every table of this one closed before
  // and opened again after: what this run keeps in memory knows nothing of it.
  const auto rename_in_a_run_of_its_own = [&](const QString& from, const QString& to) {
    platform::db::close_all_tables();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u("TESSARO_HOME"), dir_);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(tessaro_test::built_program("staff_rename_child"), {from, to});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    platform::db::close_all_tables();
  };
  const struct {
    const char* what;
    bool opened_before;  // the month shown when the roster renamed him
    const char* typed;   // on his row after 工资编辑; nullptr: nothing
    const char* paid;
    QStringList runs;    // his names in later runs, one run each; none: renamed in this run
    bool touched = false;  // the sheet file's time set anew after the renames (a copy, a restore)
  } cases[] = {
      {"重新打开，未输入", false, nullptr, "800", {}},
      {"重新打开，输入", false, "900", "900", {}},
      {"打开时改名，输入", true, "950", "950", {}},
      {"另一次运行改名", false, nullptr, "800", {u("王丽娜")}},
      {"另一次运行改名，输入", false, "900", "900", {u("王丽娜")}},
      {"两次运行各改一次", false, nullptr, "800", {u("王小丽"), u("王丽娜")}},
      {"改名后表文件时间重置", false, nullptr, "800", {}, true},
      {"两次运行改名后复制", false, "900", "900", {u("王小丽"), u("王丽娜")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rename(u("王丽娜"), u("王丽"));
    QFile::remove(sheet_file(u("门店导购")));
    WageWindow* first = wage_window(u("门店导购"));
    type(first, u("王丽"), u("800"));
    ASSERT_EQ(save(first), kWageSavedMessage);
    ASSERT_EQ(month_records(u("门店导购")), (QStringList{u("王丽|800"), u("陈志强|0"), u("本月合计|800")}));
    WageWindow* w = c.opened_before ? wage_window(u("门店导购")) : nullptr;
    if (c.runs.isEmpty()) rename(u("王丽"), u("王丽娜"));
    QString name = u("王丽");
    for (const QString& to : c.runs) {
      wages_.clear();
      ASSERT_NO_FATAL_FAILURE(rename_in_a_run_of_its_own(name, to));
      name = to;
    }
    if (c.touched) {
      QFile sheet(sheet_file(u("门店导购")));
      ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
      ASSERT_TRUE(sheet.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    if (!w) w = wage_window(u("门店导购"));
    w->restructure_sheet();
    ASSERT_EQ(w->current_sheet(), w->隐藏表格);
    EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽娜")), 1), u("800"));
    if (c.typed) type(w, u("王丽娜"), u(c.typed));
    EXPECT_EQ(save(w), kWageSavedMessage);
    EXPECT_EQ(month_records(u("门店导购")),
              (QStringList{u("王丽娜|") + u(c.paid), u("陈志强|0"), u("本月合计|") + u(c.paid)}));
    EXPECT_EQ(sheet_cell(sheet_file(u("门店导购")), u("王丽娜")), u(c.paid));
    wages_.clear();
  }
}

// A month saved (王丽 800, 陈志强 500), then a name someone had is borne by
// another person: the two swap their names (through a third), or 王丽 becomes
// 王丽娜 and a newcomer 王丽 joins the structure. 工资编辑 gives each his own pay:
// the renames noted since the sheet file was written lead each row of the month
// to its person's name of now. Carried by name, 800 went to the other person, or
// to the newcomer. Renames before the save lead nowhere: the last case's month
// was saved after all of them, under the names of then.
TEST_F(WageMonthSideBySideTest, AMonthCarriedAfterNamesChangedHandsGoesToItsOwnPeople) {
  ASSERT_NO_FATAL_FAILURE(shop_assistants());
  release_staff();
  const struct {
    const char* what;
    std::function<void()> since;
    QStringList carried;  // 姓名|底薪 of the member rows after 工资编辑
    bool opened_before = false;  // the month shown while the names changed
  } cases[] = {
      {"两人互换姓名",
       [&] {
         rename(u("王丽"), u("王临时"));
         rename(u("陈志强"), u("王丽"));
         rename(u("王临时"), u("陈志强"));
       },
       {u("陈志强|800"), u("王丽|500")}},
      {"打开时互换",
       [&] {
         rename(u("王丽"), u("王临时"));
         rename(u("陈志强"), u("王丽"));
         rename(u("王临时"), u("陈志强"));
       },
       {u("王丽|500"), u("陈志强|800")}, true},
      {"改名后新人用了旧名",
       [&] {
         rename(u("王丽"), u("王丽娜"));
         qint64 id = 0;
         ASSERT_TRUE(append_staff_record(files_, nullptr, &id).done);
         StaffKey newcomer;
         for (const RosterRow& row : load_roster(files_))
           if (row.key().id == id) newcomer = row.key();
         ASSERT_TRUE(save_staff_text(files_, newcomer, kStaffNameField, u("王丽")).done);
         ASSERT_TRUE(save_structure_members(wage_files_, {u("门店导购"), u("营业费用"), QString()},
                                            {u("王丽娜"), u("陈志强"), u("王丽")})
                         .done);
       },
       {u("王丽娜|800"), u("陈志强|500"), u("王丽|")}},
      {"保存前的改名", [] {}, {u("王丽娜|"), u("陈志强|500"), u("王丽|800")}},
      // The month saved again under the names of now, then its file's time set anew:
      // the renames before the save still lead nowhere.
      {"保存前的改名，表文件时间重置",
       [&] {
         QFile sheet(sheet_file(u("门店导购")));
         ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
         ASSERT_TRUE(sheet.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
       },
       {u("王丽娜|"), u("陈志强|500"), u("王丽|800")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(sheet_file(u("门店导购")));
    WageWindow* first = wage_window(u("门店导购"));
    type(first, u("王丽"), u("800"));
    type(first, u("陈志强"), u("500"));
    ASSERT_EQ(save(first), kWageSavedMessage);
    wages_.clear();
    WageWindow* w = c.opened_before ? wage_window(u("门店导购")) : nullptr;
    ASSERT_NO_FATAL_FAILURE(c.since());
    if (!w) w = wage_window(u("门店导购"));
    w->restructure_sheet();
    ASSERT_EQ(w->current_sheet(), w->隐藏表格);
    QStringList carried;
    for (int r = kSheetHeaderRows; r < w->current_sheet()->row_count() - 1; ++r)
      carried << w->current_sheet()->text(r, 0) + u'|' + w->current_sheet()->text(r, 1);
    EXPECT_EQ(carried, c.carried);
    wages_.clear();
  }
}

// 门店导购's new month typed (王丽 800), then 门店导购 deleted in 工资表格设计 opened from
// the wage window. Closing the design window reloads the list: the sheet stays with
// its 800, said once naming the structure; 保存 is refused with the same words,
// nothing written; another structure chosen, or the window closed, asks first, and
// 取消 keeps the typing on screen.
TEST_F(WageMonthSideBySideTest, TypingOnAStructureDeletedInTheDesignWindowIsKeptAndNamed) {
  ASSERT_NO_FATAL_FAILURE(shop_assistants());
  const QString gone = kStructureDeletedMessage.arg(u("门店导购"));
  const QString question = platform::ui::pending_typing_question(u("工资表"));
  WageWindow* w = wage_window(u("门店导购"));
  ASSERT_TRUE(w->editable());
  type(w, u("王丽"), u("800"));
  w->open_design_window();
  auto* design = qobject_cast<DesignWindow*>(platform::ui::find_window(u("工资表格设计")));
  ASSERT_NE(design, nullptr);
  const QList<QListWidgetItem*> own = design->结构列表->findItems(u("门店导购"), Qt::MatchExactly);
  ASSERT_EQ(own.size(), 1);
  design->结构列表->setCurrentItem(own[0]);
  QTest::mouseClick(design->按钮6, Qt::LeftButton);
  ASSERT_TRUE(design->结构列表->findItems(u("门店导购"), Qt::MatchExactly).isEmpty());
  script_.press_on(gone, MessageAnswer::kOk);
  design->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(script_.shown_texts().count(gone), 1);
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽")), 1), u("800"));
  EXPECT_EQ(w->结构列表框->currentItem(), nullptr);

  // 保存 and 工资编辑 name the structure and keep the sheet.
  script_.press_on(gone, MessageAnswer::kOk);
  EXPECT_FALSE(w->save_month_sheet());
  script_.press_on(gone, MessageAnswer::kOk);
  w->restructure_sheet();
  EXPECT_EQ(script_.shown_texts().count(gone), 3);
  EXPECT_FALSE(script_.shown_texts().contains(kWageSavedMessage));
  EXPECT_TRUE(month_records(u("门店导购")).isEmpty());
  EXPECT_FALSE(QFile::exists(sheet_file(u("门店导购"))));
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽")), 1), u("800"));

  // Another structure chosen with the keys: asked, and 取消 stays.
  ASSERT_GT(w->结构列表框->count(), 0);
  script_.press_on(question, MessageAnswer::kCancel);
  w->结构列表框->setFocus();
  QTest::keyClick(w->结构列表框, Qt::Key_Home);
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().count(question), 1);
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽")), 1), u("800"));

  // Closing asks too; 保存 there is refused and the window stays; 不保存 lets it go.
  script_.press_on(question, MessageAnswer::kSave).press_on(gone, MessageAnswer::kOk);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(script_.shown_texts().count(question), 2);
  EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽")), 1), u("800"));
  script_.press_on(question, MessageAnswer::kDiscard);
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(month_records(u("门店导购")).isEmpty());
}

// 门店导购's new month typed (王丽 800) while the roster renames 王丽 to 王丽娜; then
// the sheet is drawn anew from the structure: by 工资编辑, or by the design window
// closing (which reloads the list). His row keeps his 800 under his name of now,
// and the save pays it: the layout of now has no row of his old name, and carried
// by name the typing would be dropped without a word.
TEST_F(WageMonthSideBySideTest, TypingOnARenamedMembersRowSurvivesTheSheetDrawnAnew) {
  ASSERT_NO_FATAL_FAILURE(shop_assistants());
  const struct {
    const char* what;
    std::function<void(WageWindow*)> redraw;
  } cases[] = {
      {"工资编辑", [](WageWindow* w) { w->restructure_sheet(); }},
      {"工资编辑两次",
       [](WageWindow* w) {
         w->restructure_sheet();
         w->restructure_sheet();
       }},
      {"表格设计关闭",
       [](WageWindow* w) {
         w->open_design_window();
         auto* design = qobject_cast<DesignWindow*>(platform::ui::find_window(u("工资表格设计")));
         ASSERT_NE(design, nullptr);
         design->close();
         QApplication::processEvents();
         QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rename(u("王丽娜"), u("王丽"));
    WageWindow* w = wage_window(u("门店导购"));
    ASSERT_TRUE(w->editable());
    type(w, u("王丽"), u("800"));
    rename(u("王丽"), u("王丽娜"));
    c.redraw(w);
    EXPECT_EQ(w->current_sheet()->text(row_of(w, u("王丽娜")), 1), u("800"));
    EXPECT_EQ(save(w), kWageSavedMessage);
    EXPECT_EQ(month_records(u("门店导购")), (QStringList{u("王丽娜|800"), u("陈志强|0"), u("本月合计|800")}));
    wages_.clear();
    QFile::remove(sheet_file(u("门店导购")));
  }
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

