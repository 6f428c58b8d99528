// Partner windows side by side: two of a kind, or one beside the hub's other window
// over the same table. What one saves is never lost by the other's save, and no
// window writes back a value it showed before the other's change; a save that would
// is refused and says so. And every partner save says it failed, with its table as
// it was, while another program holds the table file.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "core/shared/tree_table.h"
#include "partners/account_postings.h"
#include "partners/card_top_up_window.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_hub_window.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customers_state.h"
#include "partners/level_window.h"
#include "partners/member_levels.h"
#include "partners/other_receivables.h"
#include "partners/other_receivables_window.h"
#include "partners/points_rule.h"
#include "partners/points_rule_window.h"
#include "partners/sales_area_window.h"
#include "partners/stored_value_card_window.h"
#include "partners/supplier_class_window.h"
#include "partners/supplier_classes.h"
#include "partners/supplier_hub_window.h"
#include "partners/supplier_records.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "shop_windows_fixture.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/operator_rename.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace partners;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using tessaro_test::HeldSave;
using tessaro_test::told;

using tessaro_test::pick_with_keys;

class SideBySideTest : public partners_test::ShopWindowsTest {
 protected:
  // A field of the record whose 单位编号 is `number`, as text.
  QString stored(const char* table, int number, const char* field) {
    Table t(path(table), password());
    return t.find(eq(u("单位编号"), number)) ? t.text(u(field)) : u("(none)");
  }
  CustomerEditorWindow* editor_on(CustomerListWindow* list, int row) {
    list->客户高级表->set_current_cell(row, 0);
    return keep(new CustomerEditorWindow(list, false));
  }
};

// The windows that rewrite a whole table open once: the hub raises the open one.
TEST_F(SideBySideTest, TheHubOpensOneLevelAndOnePointsWindow) {
  QWidget host;
  host.setGeometry(100, 100, 820, 560);
  host.show();
  const core::Session session = customers;
  CustomerHubWindow* hub = open_customer_module(session, {&host, QRect(10, 60, 800, 480)});
  windows_ << hub;
  const auto shown = [hub]<class W>(W*) {
    int count = 0;
    for (W* w : hub->findChildren<W*>()) count += w->isVisible() ? 1 : 0;
    return count;
  };
  for (QLabel* spot : {hub->透明标签1, hub->透明标签7, hub->透明标签1, hub->透明标签7})
    QTest::mousePress(spot, Qt::LeftButton);
  EXPECT_EQ(shown(static_cast<LevelWindow*>(nullptr)), 1);
  EXPECT_EQ(shown(static_cast<PointsRuleWindow*>(nullptr)), 1);
  // Closed, it opens again.
  hub->findChildren<LevelWindow*>().first()->force_close();
  QTest::mousePress(hub->透明标签1, Qt::LeftButton);
  EXPECT_EQ(shown(static_cast<LevelWindow*>(nullptr)), 1);
  hub->force_close();
  QApplication::processEvents();
}

// Two level windows: the second save, from levels read before the first, would
// delete the level the first added. It is refused; the first save stays.
TEST_F(SideBySideTest, TwoLevelWindows) {
  LevelWindow* first = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  LevelWindow* second = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  first->add_level_row();
  const LevelRow diamond = {u("钻石会员"), u("可"), u("可"), "0.8", u("可"), "9000", u("否"), "", ""};
  for (int column = 0; column < kLevelColumnCount; ++column) first->级别高级表->set_text(4, column, diamond[column]);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  first->工具条1->button(LevelWindow::kSaveButton)->click();
  second->级别高级表->set_text(2, kDiscountColumn, "0.9");
  second->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存成功"), kLevelsChangedMessage}));
  EXPECT_EQ(script_.shown()[1].icon, MessageIcon::kError);
  const LevelsLoad levels = load_levels(levels_table_path(), password());
  ASSERT_EQ(levels.rows.size(), 4);
  EXPECT_EQ(levels.rows[3], diamond);
  EXPECT_EQ(levels.rows[1][kDiscountColumn], "0.95");
  EXPECT_EQ(stored("khk/khsz.edb", 800007, "折扣"), "0.95");
  // The first window saves again from what it saved: nothing came between.
  script_.press(MessageAnswer::kOk);
  first->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts().last(), u("保存成功"));
}

// A whole table saved again by another window as it was (保存 pressed without a
// change) is no change of what a window read: its own save goes through.
TEST_F(SideBySideTest, ASaveOverATableSavedUnchangedMeanwhileGoesThrough) {
  LevelWindow* first_levels = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  LevelWindow* second_levels = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  auto* first_rule = keep(new PointsRuleWindow(points_rule_table_path(), password()));
  auto* second_rule = keep(new PointsRuleWindow(points_rule_table_path(), password()));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  first_levels->工具条1->button(LevelWindow::kSaveButton)->click();
  second_levels->级别高级表->set_text(2, kDiscountColumn, "0.9");
  second_levels->工具条1->button(LevelWindow::kSaveButton)->click();
  first_rule->按钮1->click();
  second_rule->编辑框2->setText("2");
  second_rule->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存成功"), u("保存成功"), u("保存完成"), u("保存完成")}));
  EXPECT_EQ(load_levels(levels_table_path(), password()).rows[1][kDiscountColumn], "0.9");
  EXPECT_EQ(stored("khk/khsz.edb", 800007, "折扣"), "0.9");
  const PointsRuleLoad rule = load_points_rule(points_rule_table_path(), password());
  ASSERT_TRUE(rule.rule);
  EXPECT_EQ(rule.rule->sales_points, 2);
}

// A level without a ratio would sell at 0: refused in the window, naming the row.
TEST_F(SideBySideTest, ALevelRowWithoutARatioIsRefused) {
  LevelWindow* window = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  window->add_level_row();
  window->级别高级表->set_text(4, 0, u("新会员"));
  for (int column : kYesNoColumns) window->级别高级表->set_text(4, column, kNo);
  script_.press(MessageAnswer::kOk);
  window->工具条1->button(LevelWindow::kSaveButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("第4行（新会员）的折扣比例应大于0且不大于1，不折扣填1")});
  EXPECT_EQ(window->级别高级表->current_row(), 4);
  EXPECT_EQ(load_levels(levels_table_path(), password()).rows.size(), 3);
}

// Two points windows: the second would write its old numbers over the first's.
TEST_F(SideBySideTest, TwoPointsRuleWindows) {
  auto* first = keep(new PointsRuleWindow(points_rule_table_path(), password()));
  auto* second = keep(new PointsRuleWindow(points_rule_table_path(), password()));
  first->编辑框1->setText("50");
  second->编辑框2->setText("2");
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  first->按钮1->click();
  second->按钮1->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), kPointsRuleChangedMessage}));
  const PointsRuleLoad rule = load_points_rule(points_rule_table_path(), password());
  ASSERT_TRUE(rule.rule);
  EXPECT_EQ(*rule.rule, (PointsRule{50, 1, 10, 100}));
}

// The level window and an editor opened before its save: the editor's change of a
// telephone leaves the discount the levels gave the customer.
TEST_F(SideBySideTest, LevelWindowAndCustomerEditor) {
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = editor_on(list, 7);  // 孙建国, 银卡会员
  ASSERT_EQ(editor->折扣比例编辑框->text(), "0.95");
  LevelWindow* levels = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
  levels->级别高级表->set_text(2, kDiscountColumn, "0.9");
  script_.press(MessageAnswer::kOk);
  levels->工具条1->button(LevelWindow::kSaveButton)->click();
  editor->电话编辑框->setText("0571-5555");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800007, "折扣"), "0.9");
  EXPECT_EQ(stored("khk/khsz.edb", 800007, "联系电话"), "0571-5555");
}

// Two area windows and an editor opened before a rename: the stale window's rename
// and delete find no area of the old name and say what became of it (renamed to
// what, or deleted) and what to do, the name typed kept in its box; the editor's
// change keeps the customer in the renamed area.
TEST_F(SideBySideTest, TwoAreaWindowsAndCustomerEditor) {
  {
    Table fqsz(path("khk/fqsz.edb"), password());
    ASSERT_TRUE(fqsz.append({10004, u("城北片区")}));
  }
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = editor_on(list, 2);  // 王丽华, 城东片区
  auto* first = keep(new SalesAreaWindow(sales_area_tables()));
  auto* second = keep(new SalesAreaWindow(sales_area_tables()));
  auto* third = keep(new SalesAreaWindow(sales_area_tables()));
  first->区域设置高级表->set_current_cell(1, 0);
  first->名称框->setText(u("城东新区"));
  first->按钮6->click();
  first->区域设置高级表->set_current_cell(4, 0);
  first->按钮4->click();
  second->区域设置高级表->set_current_cell(1, 0);
  second->名称框->selectAll();
  tessaro_test::type_text(second->名称框, u("城东老区"));
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  second->按钮6->click();
  second->按钮4->click();
  EXPECT_EQ(second->名称框->text(), u("城东老区"));
  EXPECT_TRUE(second->typing_pending());
  third->区域设置高级表->set_current_cell(4, 0);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  third->名称框->setText(u("城北新区"));
  third->按钮6->click();
  third->按钮4->click();
  EXPECT_EQ(third->名称框->text(), u("城北新区"));
  first->名称框->setText(u("  "));
  script_.press(MessageAnswer::kOk);
  first->按钮6->click();
  const QString renamed = kAreaRenamedElsewhereMessage.arg(u("城东片区"), u("城东新区"));
  const QString deleted = kAreaDeletedElsewhereMessage.arg(u("城北片区"));
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{renamed, renamed, deleted, deleted, u("区域名称不能为空")}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(script_.shown()[i].icon, MessageIcon::kWarning);
  EXPECT_EQ(second->区域设置高级表->row_count(), 5);
  editor->电话编辑框->setText("0571-5555");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "所属区域"), u("城东新区"));
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "联系电话"), "0571-5555");
  Table areas(path("khk/fqsz.edb"), password());
  EXPECT_EQ(areas.count(), 3);
  ASSERT_TRUE(areas.go(1));
  EXPECT_EQ(areas.text(2), u("城东新区"));
}

// An area picked in the editor (its list dropped down, a row taken with the keys)
// and renamed in the area window before the editor saves: the customer is filed
// under the area's name of now, never under the name no area has any more; a
// new customer too. An area deleted meanwhile is refused, naming it.
TEST_F(SideBySideTest, AnAreaPickedBeforeItsRenameIsSavedUnderItsNameOfNow) {
  const auto pick_area = [](CustomerEditorWindow* editor, const QString& name) {
    pick_with_keys(editor->区域列表框, name);
    ASSERT_EQ(editor->区域编辑框->text(), name);
  };
  const auto rename = [](SalesAreaWindow* areas, int row, const QString& name) {
    areas->区域设置高级表->set_current_cell(row, 0);
    areas->名称框->setText(name);
    areas->按钮6->click();
  };
  {
    Table fqsz(path("khk/fqsz.edb"), password());
    ASSERT_TRUE(fqsz.append({10004, u("城北片区")}));
  }
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = editor_on(list, 2);  // 王丽华, 城东片区
  auto* areas = keep(new SalesAreaWindow(sales_area_tables()));
  pick_area(editor, u("城西片区"));
  rename(areas, 2, u("城西新区"));
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "所属区域"), u("城西新区"));

  CustomerEditorWindow* fresh = keep(new CustomerEditorWindow(list, true));
  fresh->编号编辑框->setText("800100");
  fresh->名称编辑框->setText(u("赵敏"));
  fresh->级别框->setText(u("普通会员"));
  fresh->load_level_boxes();
  pick_area(fresh, u("城南片区"));
  rename(areas, 3, u("城南新区"));
  const QString number = fresh->编号编辑框->text();
  script_.press(MessageAnswer::kOk);
  fresh->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
  ASSERT_EQ(script_.shown_texts().value(0), u("保存完成"));
  EXPECT_EQ(stored("khk/khsz.edb", number.toInt(), "所属区域"), u("城南新区"));

  // An area no customer names, picked, then deleted in the area window.
  CustomerEditorWindow* third = editor_on(list, 3);
  pick_area(third, u("城北片区"));
  areas->区域设置高级表->set_current_cell(4, 0);
  areas->按钮4->click();
  script_.press(MessageAnswer::kOk);
  third->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts().value(1), kAreaDeletedMessage.arg(u("城北片区")));
  EXPECT_NE(stored("khk/khsz.edb", third->编号编辑框->text().toInt(), "所属区域"), u("城北片区"));

  // Deleted, and a new area given its number and name since (a restore, another
  // program): not the area picked, refused all the same.
  {
    Table fqsz(path("khk/fqsz.edb"), password());
    ASSERT_TRUE(fqsz.append({10005, u("城郊片区")}));
  }
  CustomerEditorWindow* fourth = editor_on(keep(new CustomerListWindow), 3);
  pick_area(fourth, u("城郊片区"));
  {
    Table fqsz(path("khk/fqsz.edb"), password());
    ASSERT_TRUE(fqsz.find(eq(u("区域名称"), u("城郊片区"))));
    ASSERT_TRUE(fqsz.remove());
    ASSERT_TRUE(fqsz.append({10005, u("城郊片区")}));
  }
  script_.press(MessageAnswer::kOk);
  fourth->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts().value(2), kAreaDeletedMessage.arg(u("城郊片区")));
  EXPECT_NE(stored("khk/khsz.edb", fourth->编号编辑框->text().toInt(), "所属区域"), u("城郊片区"));
}

// A level picked in the editor (its list dropped down, a row taken with the keys)
// and then renamed, deleted, or deleted with a new level given its name, in the
// level window or by another program, before the editor saves: the customer takes
// the level picked under its name of now (and its ratio), a new customer and a
// changed one alike. One deleted is refused naming it, whatever level bears its
// name now, and what was typed stays in the boxes.
TEST_F(SideBySideTest, ALevelPickedBeforeAChangeElsewhereIsTakenByItsRecord) {
  enum class Change { kRenamedInTheLevelWindow, kRenamedByAnotherProgram, kDeletedInTheLevelWindow,
                      kDeletedAndItsNameGivenToANewLevel, kAnotherDataSetPutInPlace };
  struct Case {
    const char* what;
    Change change;
    bool new_customer;
  };
  const Case cases[] = {
      {"renamed in the level window, new customer", Change::kRenamedInTheLevelWindow, true},
      {"renamed in the level window, modify", Change::kRenamedInTheLevelWindow, false},
      {"renamed by another program, new customer", Change::kRenamedByAnotherProgram, true},
      {"renamed by another program, modify", Change::kRenamedByAnotherProgram, false},
      {"deleted in the level window, new customer", Change::kDeletedInTheLevelWindow, true},
      {"deleted in the level window, modify", Change::kDeletedInTheLevelWindow, false},
      {"deleted, its name given to a new level, new customer", Change::kDeletedAndItsNameGivenToANewLevel, true},
      {"deleted, its name given to a new level, modify", Change::kDeletedAndItsNameGivenToANewLevel, false},
      // Restored or imported: the level's record there is another level's.
      {"another data set put in place, new customer", Change::kAnotherDataSetPutInPlace, true},
      {"another data set put in place, modify", Change::kAnotherDataSetPutInPlace, false},
  };
  const auto level_names = [this] {
    QStringList names;
    for (const LevelRow& row : load_levels(levels_table_path(), password()).rows) names << row.value(0);
    return names;
  };
  // Another program's level window: the rows as it read them, then saved.
  const auto save_elsewhere = [&](const std::function<void(QList<LevelRow>&, QStringList&)>& edit) {
    QList<LevelRow> rows = load_levels(levels_table_path(), password()).rows;
    QStringList loaded = level_names();
    edit(rows, loaded);
    ASSERT_TRUE(save_levels(levels_table_path(), customers_table_path(), password(), rows, nullptr, loaded).ok);
  };
  const auto level_row = [](const QString& name, const char* ratio) {
    return LevelRow{name, u("可"), u("可"), ratio, u("否"), "0", u("否"), "", ""};
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++serial;
    const QString level = u("钻石会员") + QString::number(serial);
    const QString renamed = level + u("新");
    save_elsewhere([&](QList<LevelRow>& rows, QStringList&) { rows << level_row(level, "0.7"); });
    CustomerListWindow* list = keep(new CustomerListWindow);
    CustomerEditorWindow* editor = c.new_customer ? keep(new CustomerEditorWindow(list, true)) : editor_on(list, 3);
    const QString number = c.new_customer ? QString::number(800200 + serial) : editor->编号编辑框->text();
    const QString level_before = stored("khk/khsz.edb", number.toInt(), "级别");
    if (c.new_customer) {
      editor->编号编辑框->setText(number);
      editor->名称编辑框->setText(u("新客户") + QString::number(serial));
    }
    const QString phone = "0571-70" + QString::number(serial);
    editor->电话编辑框->setText(phone);
    pick_with_keys(editor->级别列表框, level);
    ASSERT_EQ(editor->级别框->text(), level);

    QString refusal;
    switch (c.change) {
      case Change::kRenamedInTheLevelWindow: {
        auto* window = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
        window->级别高级表->set_text(level_names().indexOf(level) + 1, kLevelNameColumn, renamed);
        script_.press(MessageAnswer::kOk);
        window->工具条1->button(LevelWindow::kSaveButton)->click();
        break;
      }
      case Change::kRenamedByAnotherProgram:
        save_elsewhere([&](QList<LevelRow>& rows, QStringList&) { rows[level_names().indexOf(level)][0] = renamed; });
        break;
      case Change::kDeletedInTheLevelWindow: {
        auto* window = keep(new LevelWindow(levels_table_path(), customers_table_path(), password()));
        window->级别高级表->set_current_cell(level_names().indexOf(level) + 1, 0);
        script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
        window->工具条1->button(LevelWindow::kDeleteButton)->click();
        window->工具条1->button(LevelWindow::kSaveButton)->click();
        refusal = kLevelDeletedMessage.arg(level);
        break;
      }
      case Change::kDeletedAndItsNameGivenToANewLevel:
        save_elsewhere([&](QList<LevelRow>& rows, QStringList& loaded) {
          const int row = level_names().indexOf(level);
          rows.removeAt(row);
          loaded.removeAt(row);
          rows << level_row(level, "0.5");
        });
        refusal = kLevelDeletedMessage.arg(level);
        break;
      case Change::kAnotherDataSetPutInPlace: {
        // The picked level's record there holds another level, and its name none.
        const LevelsLoad before = load_levels(levels_table_path(), password());
        const qint64 record = before.records.value(before.rows.size() - 1);
        platform::db::close_all_tables();
        ASSERT_TRUE(QFile::remove(path("khk/khjb.edb")));
        ASSERT_TRUE(platform::db::make_table_if_missing(levels_table_path(), level_table_fields(), password()));
        Table khjb(levels_table_path(), password());
        for (qint64 k = 1; k <= record; ++k) {
          const LevelRow row = k <= before.rows.size() - 1 ? before.rows[k - 1] : level_row(u("别的级别"), "0.5");
          ASSERT_TRUE(khjb.append({row[0], row[1], row[2], row[3].toDouble(), row[4], row[5].toDouble(), row[6]}));
        }
        khjb.close();
        forget_all_partner_renames();
        refusal = kLevelGoneMessage.arg(level);
        break;
      }
    }
    const bool gone = !refusal.isEmpty();
    const qsizetype said_before = script_.shown_texts().size();
    if (c.new_customer) {
      script_.press(MessageAnswer::kOk);
      editor->工具条1->button(CustomerEditorWindow::kSaveButton)->click();
    } else {
      if (gone) script_.press(MessageAnswer::kOk);
      editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
    }
    if (gone) {
      EXPECT_EQ(script_.shown_texts().mid(said_before), QStringList{refusal});
      EXPECT_EQ(stored("khk/khsz.edb", number.toInt(), "级别"), level_before);
      EXPECT_EQ(editor->电话编辑框->text(), phone);
      EXPECT_TRUE(editor->has_unsaved_typing());
    } else {
      EXPECT_EQ(script_.shown_texts().mid(said_before),
                c.new_customer ? QStringList{kCustomerSavedMessage} : QStringList{});
      EXPECT_EQ(stored("khk/khsz.edb", number.toInt(), "级别"), renamed);
      EXPECT_EQ(stored("khk/khsz.edb", number.toInt(), "折扣"), "0.7");
      EXPECT_EQ(stored("khk/khsz.edb", number.toInt(), "联系电话"), phone);
      EXPECT_EQ(editor->级别框->text(), renamed);
      EXPECT_FALSE(editor->has_unsaved_typing());
    }
    editor->force_close();
    list->force_close();
  }
}

// A customer or supplier renamed in one window while another shows him under
// his old name: the other's modify takes him by his number under his name of now
// (the old name never comes back); one whose user typed another name over the old
// one is refused as changed elsewhere, nothing written.
TEST_F(SideBySideTest, AModifyFromAWindowOpenedBeforeARenameTakesThePartnerUnderHisNameOfNow) {
  CustomerEditorWindow* renaming = editor_on(keep(new CustomerListWindow), 2);  // 王丽华
  CustomerEditorWindow* stale = editor_on(keep(new CustomerListWindow), 2);
  CustomerEditorWindow* retyping = editor_on(keep(new CustomerListWindow), 2);
  renaming->名称编辑框->setText(u("王丽花"));
  renaming->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  stale->电话编辑框->setText("0571-3333");
  stale->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "单位名称"), u("王丽花"));
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "联系电话"), "0571-3333");
  EXPECT_EQ(stale->名称编辑框->text(), u("王丽花"));
  retyping->名称编辑框->setText(u("王丽娜"));
  script_.press(MessageAnswer::kOk);
  retyping->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{kCustomerChangedMessage});
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "单位名称"), u("王丽花"));

  QList<SupplierHubWindow*> hubs;
  for (int i = 0; i < 3; ++i) {
    hubs << keep(new SupplierHubWindow);
    hubs[i]->供应高级表->set_current_cell(3, 0);  // 温州鹿城鞋业有限公司
    hubs[i]->show_supplier_row();
  }
  hubs[0]->名称编辑框11->setText(u("温州鹿城鞋业集团"));
  hubs[0]->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  ASSERT_EQ(stored("gyk/gysz.edb", 900003, "单位名称"), u("温州鹿城鞋业集团"));
  hubs[1]->电话编辑框11->setText("0577-2");
  hubs[1]->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "单位名称"), u("温州鹿城鞋业集团"));
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "联系电话"), "0577-2");
  hubs[2]->名称编辑框11->setText(u("鹿城鞋业"));
  script_.press(MessageAnswer::kOk);
  hubs[2]->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts().value(1), kPartnerChangedMessage);
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "单位名称"), u("温州鹿城鞋业集团"));
}

// Two customer lists with an editor each: the editors' changes of one customer both
// stay; a delete from the list that still shows a deleted customer says it failed
// and keeps the row, and its editor's modify finds no customer.
TEST_F(SideBySideTest, TwoCustomerListsWithTheirEditors) {
  CustomerListWindow* first = keep(new CustomerListWindow);
  CustomerListWindow* second = keep(new CustomerListWindow);
  CustomerEditorWindow* first_editor = editor_on(first, 2);    // 王丽华
  CustomerEditorWindow* second_editor = editor_on(second, 2);  // 王丽华
  first_editor->电话编辑框->setText("0571-1111");
  first_editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  second_editor->地址编辑框->setText(u("东新路1号"));
  second_editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "联系电话"), "0571-1111");
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "联系地址"), u("东新路1号"));
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "储值卡号"), "VIP0001");

  first->客户高级表->set_current_cell(8, 0);  // 李秀英
  first->客户工具条->button(CustomerListWindow::kDeleteButton)->click();
  EXPECT_EQ(stored("khk/khsz.edb", 800008, "单位名称"), u("(none)"));
  CustomerEditorWindow* stale_editor = editor_on(second, 8);
  second->客户高级表->set_current_cell(8, 0);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  second->客户工具条->button(CustomerListWindow::kDeleteButton)->click();
  EXPECT_EQ(second->客户高级表->row_count(), 9);
  stale_editor->电话编辑框->setText("0571-2222");
  stale_editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("删除失败"), u("修改的编号不存在"), u("修改失败")}));
  EXPECT_EQ(Table(path("khk/khsz.edb"), password()).count(), 7);
}

// A customer without an opening date keeps none when an editor that showed another
// customer's date before changes it.
TEST_F(SideBySideTest, AnEmptyOpeningDateStaysEmpty) {
  {
    Table khsz(path("khk/khsz.edb"), password());
    ASSERT_TRUE(khsz.find(eq(u("单位编号"), 800003)));
    ASSERT_TRUE(khsz.set(u("开户日期"), QVariant()));
  }
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = editor_on(list, 2);  // 王丽华, 2025-03-08
  editor->step(1);                                    // 陈志远, no date
  editor->电话编辑框->setText("0571-3333");
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  Table khsz(path("khk/khsz.edb"), password());
  ASSERT_TRUE(khsz.find(eq(u("单位编号"), 800003)));
  EXPECT_TRUE(platform::text::is_empty_date(khsz.date(u("开户日期"))));
  EXPECT_EQ(list->客户高级表->text(3, 15), QString());
}

// A new customer brings no card money: the card boxes stay read-only.
TEST_F(SideBySideTest, ANewCustomersCardBoxesAreReadOnly) {
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = keep(new CustomerEditorWindow(list, true));
  for (QLineEdit* card : {editor->卡号编辑框, editor->密码编辑框, editor->储值金额编辑框})
    EXPECT_TRUE(card->isReadOnly());
  // 新增 after a card holder was shown.
  CustomerEditorWindow* other = editor_on(list, 2);
  ASSERT_EQ(other->卡号编辑框->text(), "VIP0001");
  other->prepare_new_customer();
  for (QLineEdit* card : {other->卡号编辑框, other->密码编辑框, other->储值金额编辑框})
    EXPECT_TRUE(card->isReadOnly());
}

// Two card windows: the second, whose list does not show the card the first opened,
// cannot open another card for that customer or hand out that card number again.
// A card's holder renamed in the customer editor while the card window lists him
// under his old name: the top-up of his card goes onto it and is booked under his
// name of now, never the one the list showed.
TEST_F(SideBySideTest, ATopUpAfterTheHoldersRenameIsBookedUnderHisNameOfNow) {
  const CardWindowInputs inputs{card_tables(), path("khk/fqsz.edb"), path("khk/khjb.edb"), card_clerk(),
                                customers.rights};
  auto* cards = keep(new StoredValueCardWindow(inputs));
  ASSERT_EQ(cards->储值卡表->text(1, 2), u("王丽华"));
  CustomerListWindow* list = keep(new CustomerListWindow);
  CustomerEditorWindow* editor = editor_on(list, 2);  // 王丽华
  editor->名称编辑框->setText(u("王丽花"));
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  ASSERT_EQ(stored("khk/khsz.edb", 800002, "单位名称"), u("王丽花"));

  cards->储值卡表->set_current_cell(1, 0);
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    EXPECT_EQ(top_up.充值卡人->text(), u("王丽华"));
    QTest::keyClicks(top_up.编辑框5, u("50"));
    top_up.按钮1->click();
  });
  script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
  cards->按钮2->click();
  EXPECT_TRUE(script_.shown_texts().contains(u("充值成功"))) << script_.shown_texts().join("|").toStdString();
  EXPECT_EQ(stored("khk/khsz.edb", 800002, "储值金额"), "550");
  Table vouchers(card_tables().voucher_table, password());
  QStringList card_details;
  for (vouchers.first(); !vouchers.eof(); vouchers.next())
    if (vouchers.text(u("总账科目")) == kCardMoneySubject) card_details << vouchers.text(u("明细科目"));
  EXPECT_TRUE(card_details.contains(u("王丽花")));
  EXPECT_FALSE(card_details.contains(u("王丽华")));
  EXPECT_EQ(cards->储值卡表->text(1, 2), u("王丽花"));
}

// The logged-in operator renames himself in the rights window while the card
// window stays open: a top-up then books under his name of now, in the card
// journal's 制单人, the statement's 收款人 and the voucher's 制单 alike, never
// under the name he gave up, which names no operator.
TEST_F(SideBySideTest, ATopUpAfterTheOperatorRenamedHimselfIsBookedUnderHisNameOfNow) {
  tessaro_test::TemplateOperatorLogin login(dir_);
  customers.operator_name = login.session.operator_name;
  const CardWindowInputs inputs{card_tables(), path("khk/fqsz.edb"), path("khk/khjb.edb"), card_clerk(),
                                customers.rights};
  auto* cards = keep(new StoredValueCardWindow(inputs));
  ASSERT_EQ(tessaro_test::rename_logged_in_operator(login.session, u("张三"), script_), u("张三"));
  const int vouchers_before = Table(card_tables().voucher_table, password()).count();

  cards->储值卡表->set_current_cell(1, 0);
  script_.drive_modal_as<CardTopUpWindow>([&](CardTopUpWindow& top_up) {
    QTest::keyClicks(top_up.编辑框5, u("50"));
    top_up.按钮1->click();
  });
  script_.press_on(u("充值成功"), MessageAnswer::kOk).press_on(u("是否打印收据"), MessageAnswer::kNo);
  cards->按钮2->click();
  ASSERT_TRUE(script_.shown_texts().contains(u("充值成功"))) << script_.shown_texts().join("|").toStdString();
  const QDate today = platform::text::today();
  const auto last = [this](const QString& table, const char* field) {
    Table t(table, password());
    t.last();
    return t.text(u(field));
  };
  EXPECT_EQ(last(card_journal_path(card_tables().goods_folder, today.year()), "制单人"), u("张三"));
  EXPECT_EQ(last(card_statement_path(card_tables().goods_folder), "收款人"), u("张三"));
  QStringList makers;
  {
    Table vouchers(card_tables().voucher_table, password());
    for (vouchers.first(); !vouchers.eof(); vouchers.next()) makers << vouchers.text(u("制单"));
  }
  ASSERT_GT(makers.size(), vouchers_before);
  EXPECT_EQ(QSet<QString>(makers.begin() + vouchers_before, makers.end()), QSet<QString>{u("张三")})
      << makers.join(",").toStdString();
}

TEST_F(SideBySideTest, TwoCardWindows) {
  const CardWindowInputs inputs{card_tables(), path("khk/fqsz.edb"), path("khk/khjb.edb"), card_clerk(),
                                customers.rights};
  auto* first = keep(new StoredValueCardWindow(inputs));
  auto* second = keep(new StoredValueCardWindow(inputs));
  const auto open = [](StoredValueCardWindow* w, const char* number, const char* card, const char* holder) {
    w->按钮1->click();
    w->储值编号框->setText(number);
    w->储值卡号框->setText(card);
    w->储值卡人框->setText(u(holder));
    w->密码框->setText("1234");
    w->储值当前余额框->setText("100");
    w->按钮3->click();
  };
  script_.press_on(u("是否打印收据"), MessageAnswer::kCancel)
      .press(MessageAnswer::kOk)
      .press(MessageAnswer::kOk);
  open(first, "800003", "A1", "陈志远");
  open(second, "800003", "A9", "陈志远");
  open(second, "800006", "A1", "周晓敏");
  EXPECT_EQ(script_.shown_texts(),
            (QStringList{u("是否打印收据"), u("用户信息存在，请使用充值按钮"), u("用户信息存在，请使用充值按钮")}));
  EXPECT_EQ(stored("khk/khsz.edb", 800003, "储值卡号"), "A1");
  EXPECT_EQ(stored("khk/khsz.edb", 800003, "储值金额"), "100");
  EXPECT_EQ(stored("khk/khsz.edb", 800006, "储值卡号"), QString());
}

// Two supplier hubs: each writes only what its user changed. A delete from the hub
// whose row was read before the other's change is refused and keeps the supplier;
// the other's goes, after which the first's says it failed and keeps the row.
TEST_F(SideBySideTest, TwoSupplierHubs) {
  auto* first = keep(new SupplierHubWindow);
  auto* second = keep(new SupplierHubWindow);
  for (SupplierHubWindow* hub : {first, second}) {
    hub->供应高级表->set_current_cell(3, 0);  // 温州鹿城鞋业有限公司
    hub->show_supplier_row();
  }
  first->电话编辑框11->setText("0577-1");
  first->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  second->地址编辑框11->setText(u("温州市鞋都二路"));
  second->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "联系电话"), "0577-1");
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "单位地址"), u("温州市鞋都二路"));

  script_.press(MessageAnswer::kOk);
  first->供应工具条1->button(SupplierHubWindow::kDeleteButton)->click();
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "单位名称"), u("温州鹿城鞋业有限公司"));
  second->供应工具条1->button(SupplierHubWindow::kDeleteButton)->click();
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "单位名称"), u("(none)"));
  script_.press(MessageAnswer::kOk);
  first->供应工具条1->button(SupplierHubWindow::kDeleteButton)->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{kPartnerChangedMessage, u("删除失败")}));
  EXPECT_EQ(first->供应高级表->row_count(), 6);
}

// A class chosen in a supplier hub's tree for a new supplier, then renamed in a
// class window here or by another program (whose class window keeps each class
// in its record as this one does), is followed by its record: the supplier is
// filed under its path of now. Deleted there, the save is refused naming it, the
// typing kept, and no supplier stands under a path the tree lacks.
TEST_F(SideBySideTest, ASupplierClassRenamedAfterTheHubChoseItIsFollowedToItsPathOfNow) {
  const QString class_table = supplier_class_table_path();
  const auto title_at = [](const QList<goods::ClassItem>& items, const QString& title) {
    return std::find_if(items.begin(), items.end(),
                        [&title](const goods::ClassItem& i) { return i.text == title; }) -
           items.begin();
  };
  // Another program's class window: the tree as it read it, each class numbered by
  // its place as a load numbers them, changed and saved with its suppliers.
  const auto save_elsewhere = [&](const std::function<void(QList<goods::ClassItem>*)>& change) {
    platform::db::close_all_tables();
    QList<goods::ClassItem> items = goods::read_class_items(class_table, password());
    for (int i = 0; i < items.size(); ++i) items[i].value = i + 1;
    const QStringList stored = stored_class_paths(items);
    change(&items);
    QString error;
    ASSERT_TRUE(save_supplier_classes(class_table, supplier_tables().partner_table, password(), items,
                                      class_moves(items, stored), &error))
        << error.toStdString();
    platform::db::close_all_tables();
  };
  const struct {
    const char* name;
    std::function<void()> elsewhere;
    const char* path_now;  // nullptr: gone
  } cases[] = {
      {"renamed in a class window here",
       [&] {
         auto* classes = keep(new SupplierClassWindow(class_table, supplier_tables().partner_table, password()));
         script_.enter(u("鞋类"));
         classes->供应分类树型框->select(title_at(goods::read_class_items(class_table, password()), u("鞋帽")));
         classes->rename_selected();
         ASSERT_TRUE(classes->save_classes());
       },
       "鞋类"},
      {"renamed by another program",
       [&] { save_elsewhere([&](QList<goods::ClassItem>* items) { (*items)[title_at(*items, u("鞋帽"))].text = u("鞋类"); }); },
       "鞋类"},
      {"renamed by another program with a class added after it",
       [&] {
         save_elsewhere([&](QList<goods::ClassItem>* items) {
           (*items)[title_at(*items, u("鞋帽"))].text = u("鞋类");
           items->append(goods::ClassItem{u("配件"), 0, 0, 0, 1});
         });
       },
       "鞋类"},
      {"deleted by another program",
       [&] {
         // Written as a version that does not look at the suppliers would: the
         // class goes, its suppliers stay as filed.
         platform::db::close_all_tables();
         QList<goods::ClassItem> items = goods::read_class_items(class_table, password());
         for (int i = 0; i < items.size(); ++i) items[i].value = i + 1;
         items.removeAt(title_at(items, u("鞋帽")));
         ASSERT_TRUE(goods::write_tree_table(class_table, password(), items, nullptr, nullptr,
                                             goods::TreeRecords::kKept));
         platform::db::close_all_tables();
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hub = keep(new SupplierHubWindow);
    platform::ui::Tree* tree = hub->供应分类框;
    const auto click_class = [tree](const QString& title) {
      for (int i = 0; i < tree->count(); ++i) {
        if (tree->text(i) != title) continue;
        tree->make_visible(i);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->item_of(i)).center());
        return;
      }
      FAIL() << title.toStdString();
    };
    click_class(u("鞋帽"));
    hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
    ASSERT_EQ(hub->编辑框1->text(), u("鞋帽"));
    const QString number = hub->编号编辑框11->text();
    hub->名称编辑框11->setText(u("温州新鞋厂"));

    c.elsewhere();
    if (!c.path_now) script_.press(MessageAnswer::kOk);
    hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
    if (c.path_now) {
      EXPECT_EQ(stored("gyk/gysz.edb", number.toInt(), "分类"), QString::fromUtf8(c.path_now));
      // Back as it was, for the next case.
      Table gysz(supplier_tables().partner_table, password());
      ASSERT_TRUE(gysz.remove(platform::db::eq(u("单位编号"), number.toInt())));
      gysz.close();
      save_elsewhere([&](QList<goods::ClassItem>* items) {
        (*items)[title_at(*items, u("鞋类"))].text = u("鞋帽");
        if (const qsizetype at = title_at(*items, u("配件")); at < items->size()) items->removeAt(at);
      });
    } else {
      EXPECT_EQ(script_.shown_texts().last(), kSupplierClassGoneMessage.arg(u("鞋帽")));
      EXPECT_EQ(stored("gyk/gysz.edb", number.toInt(), "单位名称"), u("(none)"));
      EXPECT_EQ(hub->名称编辑框11->text(), u("温州新鞋厂"));
    }
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A class deleted in the class window while no supplier stood under it, and taken
// by a new supplier in a hub before the class window saved, stays: the save is
// refused as the delete would have been, and the supplier keeps its class.
TEST_F(SideBySideTest, ASupplierClassDeletedHereThatAHubFiledASupplierUnderSinceIsNotSaved) {
  {
    Table gysz(supplier_tables().partner_table, password());
    ASSERT_TRUE(gysz.replace(platform::db::eq(u("分类"), u("其他")), u("分类"), u("鞋帽")));
  }
  auto* classes =
      keep(new SupplierClassWindow(supplier_class_table_path(), supplier_tables().partner_table, password()));
  classes->供应分类树型框->select(4);  // 其他
  classes->delete_selected();
  ASSERT_EQ(classes->供应分类树型框->count(), 4);

  auto* hub = keep(new SupplierHubWindow);
  platform::ui::Tree* tree = hub->供应分类框;
  int other = -1;
  for (int i = 0; i < tree->count(); ++i)
    if (tree->text(i) == u("其他")) other = i;
  ASSERT_GE(other, 0);
  tree->make_visible(other);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualItemRect(tree->item_of(other)).center());
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  ASSERT_EQ(hub->编辑框1->text(), u("其他"));
  const QString number = hub->编号编辑框11->text();
  hub->名称编辑框11->setText(u("义乌新商行"));
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  ASSERT_EQ(stored("gyk/gysz.edb", number.toInt(), "分类"), u("其他"));

  script_.press(MessageAnswer::kOk);
  EXPECT_FALSE(classes->save_classes());
  EXPECT_EQ(script_.shown_texts().last(), goods::tree_save_failed_message(kClassHasSuppliersMessage));
  Table gyfl(supplier_class_table_path(), password());
  EXPECT_EQ(gyfl.count(platform::db::eq(core::kTreeFieldTitle, u("其他"))), 1);
  EXPECT_EQ(stored("gyk/gysz.edb", number.toInt(), "分类"), u("其他"));
}

TEST_F(SideBySideTest, TwoSupplierClassWindows) {
  auto* first = keep(new SupplierClassWindow(supplier_class_table_path(), supplier_tables().partner_table, password()));
  auto* second = keep(new SupplierClassWindow(supplier_class_table_path(), supplier_tables().partner_table, password()));
  script_.enter(u("鞋类"));
  first->供应分类树型框->select(3);  // 鞋帽
  first->rename_selected();
  ASSERT_TRUE(first->save_classes());
  script_.press(MessageAnswer::kOk);
  EXPECT_FALSE(second->save_classes());
  EXPECT_EQ(script_.shown_texts().last(), goods::tree_save_failed_message(kClassesChangedMessage));
  EXPECT_EQ(stored("gyk/gysz.edb", 900003, "分类"), u("鞋类"));
  Table gyfl(supplier_class_table_path(), password());
  EXPECT_EQ(gyfl.count(), 5);
  ASSERT_TRUE(gyfl.go(4));
  EXPECT_EQ(gyfl.text(core::kTreeFieldTitle), u("鞋类"));
}

// A class named in the tree box itself ("\" or nothing) keeps the title it had.
TEST_F(SideBySideTest, AClassTitleTypedInTheTreeIsChecked) {
  auto* window = keep(new SupplierClassWindow(supplier_class_table_path(), supplier_tables().partner_table, password()));
  platform::ui::Tree* tree = window->供应分类树型框;
  tree->select(4);
  window->add_sibling();
  const int added = tree->selected();
  ASSERT_EQ(tree->text(added), core::kNewSiblingItemText);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  for (const char* title : {"服装\\男装", " "}) {
    tree->select(added);
    tree->rename(added);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr) << title;
    editor->setText(u(title));
    tree->select(0);  // the edit ends
    EXPECT_EQ(tree->text(added), core::kNewSiblingItemText) << title;
  }
  EXPECT_EQ(script_.shown_texts(), (QStringList{core::kTreeTitleSeparatorMessage, core::kTreeTitleEmptyMessage}));
}

// Two debtor windows: each writes only what its user changed; the stale delete fails.
TEST_F(SideBySideTest, TwoReceivablesWindows) {
  // A debtor the books hold nothing for: 备用金 carries a balance and is not deleted.
  ASSERT_TRUE(add_receivable(receivable_tables(), {"700002", u("押金"), "", "YJ", "0"}).ok);
  auto* first = keep(new OtherReceivablesWindow);
  auto* second = keep(new OtherReceivablesWindow);
  for (OtherReceivablesWindow* w : {first, second}) {
    w->应收高级表->set_current_cell(1, 0);  // 备用金
    w->show_receivable_row();
  }
  first->电话编辑框11->setText("0571-9");
  first->应收修改按钮->click();
  second->快捷编辑框11->setText("BYJJ");
  second->应收修改按钮->click();
  EXPECT_EQ(stored("gyk/yssz.edb", 700001, "联系电话"), "0571-9");
  EXPECT_EQ(stored("gyk/yssz.edb", 700001, "快捷方式"), "BYJJ");
  for (OtherReceivablesWindow* w : {first, second}) w->应收高级表->set_current_cell(2, 0);  // 押金
  first->应收删除按钮->click();
  EXPECT_EQ(stored("gyk/yssz.edb", 700002, "单位名称"), u("(none)"));
  script_.press(MessageAnswer::kOk);
  second->应收删除按钮->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("删除失败")});
  EXPECT_EQ(second->应收高级表->row_count(), 3);
}

// The debtor window's roster pickers list the roster as it is when they drop down:
// a person renamed on the roster since the window opened is offered, and taken,
// under his name of now, never under the name he no longer bears.
TEST_F(SideBySideTest, TheStaffPickersListTheRosterAsItIsNow) {
  auto* window = keep(new OtherReceivablesWindow);
  QString renamed;
  QString number;
  {
    Table roster(path("rsk/hmc.edb"), password());
    ASSERT_TRUE(roster.go(1));
    renamed = roster.text(u("姓名")) + u("新");
    number = roster.text(u("档案编号"));
    ASSERT_TRUE(roster.set(u("姓名"), renamed));
  }
  pick_with_keys(window->姓名框, renamed);
  EXPECT_EQ(window->名称编辑框11->text(), renamed);
  EXPECT_EQ(window->编号编辑框11->text(), number);
}

// ---- a reader holding the file ------------------------------------------------

QList<HeldSave> held_saves() {
  const auto customer = [](const char* number, const char* name) {
    CustomerForm form;
    form.number = number;
    form.name = u(name);
    form.level = u("普通会员");
    form.may_owe = u("否");
    form.discount = "1";
    return form;
  };
  const auto supplier = [](const char* number, const char* name) {
    return SupplierForm{number, u(name), u("黄"), "020", u("广州"), "XX", "0", u("鞋帽")};
  };
  const CardClerk clerk{u("yyy"), u("杭州澜禾服饰")};
  const QDate today(2026, 3, 5);
  return {
      {"customer_new", "khk/khsz.edb", [=](QString* why) { return told(save_new_customer(customer_tables(), customer("800009", "新客户")), why); }},
      {"customer_modify", "khk/khsz.edb",
       [=](QString* why) { return told(modify_customer(customer_tables(), {"800003", u("陈志远")}, customer("800003", "陈志强")), why); }},
      {"customer_delete", "khk/khsz.edb",
       [](QString* why) { return told(delete_customer(customer_tables(), {"800008", u("李秀英")}), why); }},
      {"levels", "khk/khjb.edb",
       [](QString* why) { return told(save_levels(levels_table_path(), customers_table_path(), customers.table_password,
                            {{u("普通会员"), u("否"), u("否"), "0.9", u("否"), "0", u("否"), "", ""},
                             {u("银卡会员"), u("否"), u("否"), "0.9", u("否"), "0", u("否"), "", ""},
                             {u("金卡会员"), u("否"), u("否"), "0.9", u("否"), "0", u("否"), "", ""}})
             , why); }},
      {"area_rename", "khk/fqsz.edb",
       [](QString* why) { return told(rename_area(sales_area_tables(), {"10001", u("城东片区")}, u("城东新区")), why); }},
      {"area_delete", "khk/fqsz.edb",
       [](QString* why) {
         // Its customer moved first: an area customers name is not deleted.
         if (!Table(customers_table_path(), customers.table_password)
                  .replace(platform::db::eq(u("所属区域"), u("城南片区")), u("所属区域"), u("城东片区")))
           return false;
         return told(delete_area(sales_area_tables(), {"10003", u("城南片区")}), why);
       }},
      {"points_rule", "khk/jfsz.edb",
       [](QString* why) { return told(save_points_rule(points_rule_table_path(), customers.table_password, {50, 1, 10, 100}), why); }},
      {"card_open", "khk/khsz.edb",
       [=](QString* why) { return told(open_card(card_tables(), {"800003", "A1", u("陈志远"), "1234", "100"}, clerk, today), why); }},
      {"card_top_up", "khk/khsz.edb", [=](QString* why) { return told(top_up_card(card_tables(), {"800002", "VIP0001", u("王丽华"), {}, {}}, "50", clerk, today), why); }},
      {"card_password", "khk/khsz.edb",
       [](QString* why) { return told(change_card_password(customers_table_path(), customers.table_password, "800002", "VIP0001", "9999"), why); }},
      {"supplier_add", "gyk/gysz.edb", [=](QString* why) { return told(add_supplier(supplier_tables(), supplier("900009", "新供应商")), why); }},
      {"supplier_modify", "gyk/gysz.edb",
       [=](QString* why) { return told(modify_supplier(supplier_tables(), {"900003", u("温州鹿城鞋业有限公司")},
                                supplier("900003", "温州鹿城鞋业"), std::nullopt)
             , why); }},
      {"supplier_delete", "gyk/gysz.edb",
       [](QString* why) { return told(delete_supplier(supplier_tables(), {"900003", u("温州鹿城鞋业有限公司")}), why); }},
      {"supplier_classes", "gyk/gyfl.edb",
       [](QString* why) {
         return save_supplier_classes(supplier_class_table_path(), supplier_tables().partner_table,
                                      customers.table_password,
                                      {{u("服装"), 0, 0, 1, 1}, {u("男装"), 0, 0, 2, 2}, {u("女装"), 0, 0, 3, 2},
                                       {u("鞋帽"), 0, 0, 4, 1}, {u("其他"), 0, 0, 5, 1}},
                                      {}, why);
       }},
      {"receivable_add", "gyk/yssz.edb",
       [](QString* why) { return told(add_receivable(receivable_tables(), {"700002", u("押金"), "", "YJ", "0"}), why); }},
      {"receivable_modify", "gyk/yssz.edb",
       [](QString* why) { return told(modify_receivable(receivable_tables(), {"700001", u("备用金")}, {"700001", u("备用金"), "1", "B", "0"})
             , why); }},
      {"receivable_delete", "gyk/yssz.edb",
       [](QString* why) { return told(delete_receivable(receivable_tables(), {"700002", u("押金")}), why); }},
  };
}

class HeldFileTest : public SideBySideTest, public testing::WithParamInterface<HeldSave> {};

TEST_P(HeldFileTest, TheSaveSaysItFailedAndTheTableStaysAsItWas) {
  HeldSave c = GetParam();
  c.held = path(c.held);
  c.also_unchanged = {path("hsk/slkm.edb")};
  // A debtor the books hold nothing for (备用金 carries a balance and is not deleted).
  if (std::string(c.name) == "receivable_delete") {
    ASSERT_TRUE(add_receivable(receivable_tables(), {"700002", u("押金"), "", "YJ", "0"}).ok);
  }
  tessaro_test::expect_refused_while_held(c, platform::settings::table_password());
}

INSTANTIATE_TEST_SUITE_P(EveryPartnerSave, HeldFileTest, testing::ValuesIn(held_saves()),
                         [](const testing::TestParamInfo<HeldSave>& held) { return std::string(held.param.name); });

}  // namespace
