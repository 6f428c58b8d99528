#include "goods/size_class_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

#include "core/shared/messages.h"
#include "goods/colour_class_window.h"
#include "goods/default_classes.h"
#include "goods/goods_class_window.h"
#include "goods/size_classes.h"
#include "goods/size_detail_list_window.h"
#include "goods/size_detail_titles_window.h"
#include "goods/size_details.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace goods {
namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class SizeClassWindowTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    warehouse.class_windows = {};
  }
  void TearDown() override {
    window_.reset();
    warehouse.default_templates = {};
    WarehouseDataTest::TearDown();
  }

  SizeClassWindow& open_window() {
    window_ = std::make_unique<SizeClassWindow>();
    window_->show();
    return *window_;
  }

  // Selects a class as a click does.
  void pick_class(const QString& title) {
    platform::ui::Tree* tree = window_->分类树型框;
    for (int i = 0; i < tree->count(); ++i) {
      if (tree->text(i) != title) continue;
      tree->make_visible(i);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                        tree->visualItemRect(tree->item_of(i)).center());
      ASSERT_EQ(tree->selected(), i) << title.toStdString();
      return;
    }
    FAIL() << "no class " << title.toStdString();
  }

  QStringList list_texts() {
    QStringList texts;
    for (int i = 0; i < window_->三级显示框->count(); ++i) texts << window_->三级显示框->item(i)->text();
    return texts;
  }

  QStringList grid_row(int row) {
    QStringList cells;
    for (int column = 0; column < 5; ++column) cells << window_->尺码明细->text(row, column);
    return cells;
  }

  QStringList size_paths() {
    QStringList paths;
    Table t(class_tables().sizes, class_tables().password);
    for (t.first(); !t.eof(); t.next()) paths << t.text("一");
    paths.removeDuplicates();
    return paths;
  }

  std::unique_ptr<SizeClassWindow> window_;
};

TEST_F(SizeClassWindowTest, ClassSizesAndTheirDetails) {
  SizeClassWindow& w = open_window();
  EXPECT_EQ(w.windowTitle(), "横向表头分类设置");
  EXPECT_EQ(w.分类树型框->count(), 17);
  EXPECT_EQ(warehouse.class_windows.size_class_path, "服装");
  EXPECT_EQ(grid_row(0), (QStringList{"型号", "身高", "胸围", "腰围", "臀围"}));
  pick_class("男士服装");
  EXPECT_EQ(warehouse.class_windows.size_class_path, "服装/男士服装");
  EXPECT_EQ(list_texts(), (QStringList{"小码", "中码", "大码", "加大码"}));
  w.三级显示框->setCurrentRow(0);
  EXPECT_EQ(w.部门编辑框->text(), "小码");
  ASSERT_EQ(w.尺码明细->row_count(), 2);
  EXPECT_EQ(grid_row(1), (QStringList{"", "165", "84", "75", "88"}));

  ASSERT_TRUE(screenshot(&w, "size_class_window.png")) << platform::ui::last_screenshot_error().toStdString();

  // Details typed into row 1 and saved; read back into the same cells.
  DialogScript script;
  script.press(MessageAnswer::kOk);
  pick_class("男鞋");
  w.三级显示框->setCurrentRow(0);
  EXPECT_EQ(grid_row(1), (QStringList{"24.5(cm)", "", "", "", ""}));
  w.尺码明细->set_text(1, 0, "24(cm)");
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{"完成"});
  Table sizes(class_tables().sizes, class_tables().password);
  sizes.first();
  ASSERT_TRUE(sizes.find(platform::db::eq("一", "鞋子/男鞋") && platform::db::eq("二", "39")));
  EXPECT_EQ(sizes.text("四"), "24(cm)&&&&&");
  w.三级显示框->setCurrentRow(1);
  w.三级显示框->setCurrentRow(0);
  EXPECT_EQ(grid_row(1), (QStringList{"24(cm)", "", "", "", ""}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The class current when the window opens lists its names and shows its titles, as
// a class chosen later does: a name added then goes to the class on screen.
TEST_F(SizeClassWindowTest, TheClassCurrentAtOpeningListsItsSizes) {
  ASSERT_TRUE(append_entry(class_tables().sizes, class_tables().password, "服装", "均码"));
  SizeClassWindow& w = open_window();
  ASSERT_GE(w.分类树型框->selected(), 0);
  EXPECT_EQ(w.分类树型框->text(w.分类树型框->selected()), "服装");
  EXPECT_EQ(warehouse.class_windows.size_class_path, "服装");
  EXPECT_EQ(list_texts(), QStringList{"均码"});
  EXPECT_EQ(grid_row(0), (QStringList{"型号", "身高", "胸围", "腰围", "臀围"}));
}

TEST_F(SizeClassWindowTest, KeyboardSelectionShowsTheClassThatGetsTheSize) {
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  QTest::keyClick(w.分类树型框, Qt::Key_Down);
  EXPECT_EQ(w.分类树型框->text(w.分类树型框->selected()), "女士服装");
  EXPECT_EQ(warehouse.class_windows.size_class_path, "服装/女士服装");
  EXPECT_EQ(list_texts(), (QStringList{"小码", "中码", "大码", "加大码"}));
  w.部门编辑框->setText("特大码");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  EXPECT_EQ(list_texts().last(), "特大码");
  EXPECT_TRUE(w.部门编辑框->text().isEmpty());
  Table sizes(class_tables().sizes, class_tables().password);
  EXPECT_EQ(sizes.count(platform::db::eq("一", "服装/女士服装") && platform::db::eq("二", "特大码")), 1);
}

// A new name typed over a size, or a detail value typed into its row, then the
// arrow key in the size list or a click on another class: one box asks over the
// size and class typed for. 保存 stores the typing there (the name as a rename, the
// values as 保存明细 does), 不保存 lets it go, 取消 keeps the list and the tree where
// the typing was, the click's own selection too, and the typing with them.
TEST_F(SizeClassWindowTest, LeavingTypingForASizeByTheListOrTheTreeAsksSaveDiscardOrStay) {
  SizeClassWindow& w = open_window();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const QString question = "横向表头分类设置有未保存的修改，是否保存？";
  const QString path = "服装/男士服装";
  const ClassTables& tables = class_tables();
  pick_class("男士服装");
  for (const char* name : {"特大码", "超大码"}) {
    w.部门编辑框->setFocus();
    tessaro_test::type_text(w.部门编辑框, QString::fromUtf8(name));
    QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  }
  const int own = 4;
  ASSERT_EQ(list_texts().value(own), "特大码");
  platform::ui::Tree* tree = w.分类树型框;
  const auto class_index = [tree](const QString& title) {
    for (int i = 0; i < tree->count(); ++i)
      if (tree->text(i) == title) return i;
    return -1;
  };
  const int men = class_index("男士服装");
  const int women = class_index("女士服装");
  const auto details_of = [&](const QString& size) {
    bool found = false;
    return parse_details_text(read_entry_details(tables.sizes, tables.password, path, size, &found));
  };
  const auto move = [&](bool by_tree) {
    if (by_tree) {
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(women)).center());
    } else {
      w.三级显示框->setFocus();
      QTest::keyClick(w.三级显示框, Qt::Key_Down);
    }
    QApplication::processEvents();
  };
  int n = 0;
  for (const bool name : {true, false}) {
    for (const bool by_tree : {false, true}) {
      for (const MessageAnswer answer : {MessageAnswer::kSave, MessageAnswer::kDiscard, MessageAnswer::kCancel}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2, answer %3")
                         .arg(name ? "name" : "details", by_tree ? "tree" : "list")
                         .arg(static_cast<int>(answer))
                         .toStdString());
        DialogScript script;
        pick_class("男士服装");
        const QStringList names = list_texts();
        const QString size = names.value(own);
        QTest::mouseClick(w.三级显示框->viewport(), Qt::LeftButton, {},
                          w.三级显示框->visualItemRect(w.三级显示框->item(own)).center());
        ASSERT_EQ(w.部门编辑框->text(), size);
        const QStringList details = details_of(size);
        const QString typed = name ? QStringLiteral("特%1码").arg(++n) : QString::number(170 + ++n);
        if (name) {
          w.部门编辑框->setFocus();
          w.部门编辑框->selectAll();
          tessaro_test::type_text(w.部门编辑框, typed);
        } else {
          platform::ui::Grid* grid = w.尺码明细;
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                            grid->visualRect(grid->model()->index(1, 1)).center());
          // Keys go where the focus is: the grid, then the editor the first key opened.
          for (const QChar c : typed) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClick(target, c.toLatin1());
          }
          QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
          QTest::keyClick(target, Qt::Key_Return);
          QApplication::processEvents();
          ASSERT_EQ(grid->text(1, 1), typed);
        }
        script.press_on(question, answer);
        if (answer == MessageAnswer::kSave && !name) script.press_on("完成", MessageAnswer::kOk);
        move(by_tree);
        EXPECT_TRUE(tessaro_test::all_answers_used(script));
        EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
        QStringList expected_names = names;
        QStringList expected_details = details;
        if (answer == MessageAnswer::kSave) {
          if (name) {
            expected_names[own] = typed;
          } else {
            expected_details[1] = typed;
          }
        }
        EXPECT_EQ(list_class_entries(tables.sizes, tables.password, path), expected_names);
        EXPECT_EQ(details_of(expected_names[own]), expected_details);
        if (answer == MessageAnswer::kCancel) {
          EXPECT_EQ(tree->selected(), men);
          EXPECT_FALSE(tree->item_of(women)->isSelected());
          EXPECT_EQ(list_texts(), names);
          EXPECT_EQ(w.三级显示框->currentRow(), own);
          if (name) {
            EXPECT_EQ(w.部门编辑框->text(), typed);
          } else {
            EXPECT_EQ(w.尺码明细->text(1, 1), typed);
          }
          // Closing asks too; 不保存 lets the typing go for the next round.
          script.press_on(question, MessageAnswer::kCancel);
          ASSERT_FALSE(w.close());
          script.press_on(question, MessageAnswer::kDiscard);
          move(by_tree);
          EXPECT_TRUE(tessaro_test::all_answers_used(script));
        }
        if (by_tree) {
          EXPECT_EQ(tree->selected(), women);
          EXPECT_EQ(warehouse.class_windows.size_class_path, "服装/女士服装");
        } else {
          EXPECT_EQ(w.三级显示框->currentRow(), own + 1);
          EXPECT_EQ(w.部门编辑框->text(), w.三级显示框->item(own + 1)->text());
        }
      }
    }
  }
}

// A size's name typed over it with its hub closing the window, or a detail value
// still being typed in its cell (the cell open) when the window itself is closed:
// the one box asks. 保存 stores the typing for that size, 不保存 closes without it,
// 取消 keeps the window (and the hub) open with the typing.
TEST_F(SizeClassWindowTest, ClosingWithTypingByTheHubOrWithACellOpenAsksSaveDiscardOrStay) {
  const QString question = "横向表头分类设置有未保存的修改，是否保存？";
  const QString path = "服装/男士服装";
  const ClassTables& tables = class_tables();
  const auto details_of = [&](const QString& size) {
    bool found = false;
    return parse_details_text(read_entry_details(tables.sizes, tables.password, path, size, &found));
  };
  struct Case {
    bool by_hub;  // a name typed, the hub closed; else a detail typed, its cell open, the window closed
    MessageAnswer answer;
  };
  const Case cases[] = {{true, MessageAnswer::kSave},     {true, MessageAnswer::kDiscard},
                        {true, MessageAnswer::kCancel},   {false, MessageAnswer::kSave},
                        {false, MessageAnswer::kDiscard}, {false, MessageAnswer::kCancel}};
  int n = 0;
  const int own = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.by_hub ? "hub" : "cell").arg(static_cast<int>(c.answer)).toStdString());
    platform::ui::FormWindow hub(QStringLiteral("仓库管理"), QSize(300, 200));
    hub.show();
    auto* opened = new SizeClassWindow;
    opened->open_non_modal(&hub);
    QPointer<SizeClassWindow> w(opened);
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    platform::ui::Tree* tree = w->分类树型框;
    for (int i = 0; i < tree->count(); ++i) {
      if (tree->text(i) != "男士服装") continue;
      tree->make_visible(i);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(i)).center());
    }
    ASSERT_EQ(w->分类树型框->text(w->分类树型框->selected()), "男士服装");
    if (w->三级显示框->count() <= own) {
      w->部门编辑框->setFocus();
      tessaro_test::type_text(w->部门编辑框, "特大码");
      QTest::mouseClick(w->添加表头按钮, Qt::LeftButton);
    }
    ASSERT_GT(w->三级显示框->count(), own);
    QTest::mouseClick(w->三级显示框->viewport(), Qt::LeftButton, {},
                      w->三级显示框->visualItemRect(w->三级显示框->item(own)).center());
    const QStringList names = list_class_entries(tables.sizes, tables.password, path);
    const QString size = names.value(own);
    ASSERT_EQ(w->部门编辑框->text(), size);
    const QStringList details = details_of(size);
    const QString typed = c.by_hub ? QStringLiteral("特%1码").arg(++n) : QString::number(180 + ++n);
    platform::ui::Grid* grid = w->尺码明细;
    if (c.by_hub) {
      w->部门编辑框->setFocus();
      w->部门编辑框->selectAll();
      tessaro_test::type_text(w->部门编辑框, typed);
    } else {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
      for (const QChar ch : typed) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, ch.toLatin1());
      }
      ASSERT_NE(grid->active_editor(), nullptr);
    }
    DialogScript script;
    script.press_on(question, c.answer);
    if (c.answer == MessageAnswer::kSave && !c.by_hub) script.press_on("完成", MessageAnswer::kOk);
    const bool closed = c.by_hub ? hub.close() : w->close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    QStringList expected_names = names;
    QStringList expected_details = details;
    if (c.answer == MessageAnswer::kSave) {
      if (c.by_hub) {
        expected_names[own] = typed;
      } else {
        expected_details[1] = typed;
      }
    }
    EXPECT_EQ(list_class_entries(tables.sizes, tables.password, path), expected_names);
    EXPECT_EQ(details_of(expected_names[own]), expected_details);
    EXPECT_EQ(closed, c.answer != MessageAnswer::kCancel);
    if (c.answer == MessageAnswer::kCancel) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(w->isVisible());
      EXPECT_TRUE(hub.isVisible());
      if (c.by_hub) {
        EXPECT_EQ(w->部门编辑框->text(), typed);
      } else {
        EXPECT_EQ(grid->text(1, 1), typed);
      }
      script.press_on(question, MessageAnswer::kDiscard);
      EXPECT_TRUE(hub.close());
      EXPECT_TRUE(tessaro_test::all_answers_used(script));
      EXPECT_EQ(list_class_entries(tables.sizes, tables.password, path), names);
    }
    EXPECT_FALSE(w && w->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Two size windows open at once (one from the hub, one from the goods editor):
// each acts on the class its own tree shows, whatever the other selected last.
TEST_F(SizeClassWindowTest, TwoWindowsEachActOnTheClassTheyShow) {
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  auto other = std::make_unique<SizeClassWindow>();
  other->show();
  platform::ui::Tree* other_tree = other->分类树型框;
  for (int i = 0; i < other_tree->count(); ++i) {
    if (other_tree->text(i) != "女士服装") continue;
    other_tree->make_visible(i);
    QTest::mouseClick(other_tree->viewport(), Qt::LeftButton, {},
                      other_tree->visualItemRect(other_tree->item_of(i)).center());
  }
  ASSERT_EQ(other_tree->text(other_tree->selected()), "女士服装");

  DialogScript script;
  script.press(MessageAnswer::kOk);
  // Details saved in the first window go to its class's 小码.
  w.三级显示框->setCurrentRow(0);
  ASSERT_EQ(grid_row(1), (QStringList{"", "165", "84", "75", "88"}));
  w.尺码明细->set_text(1, 1, "170");
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  // A size renamed and one deleted there leave the other class's sizes alone.
  w.三级显示框->setCurrentRow(1);
  w.部门编辑框->setText("M");
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  w.三级显示框->setCurrentRow(2);
  QTest::mouseClick(w.删除表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{"完成"});

  EXPECT_EQ(list_class_entries(class_tables().sizes, class_tables().password, "服装/男士服装"),
            (QStringList{"小码", "M", "加大码"}));
  EXPECT_EQ(list_class_entries(class_tables().sizes, class_tables().password, "服装/女士服装"),
            (QStringList{"小码", "中码", "大码", "加大码"}));
  bool found = false;
  EXPECT_EQ(read_entry_details(class_tables().sizes, class_tables().password, "服装/男士服装", "小码", &found),
            "&170&84&75&88");
  EXPECT_EQ(read_entry_details(class_tables().sizes, class_tables().password, "服装/女士服装", "小码", &found),
            "&155&80&60&84");
  other->close();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, AddSizeRefusals) {
  SizeClassWindow& w = open_window();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  pick_class("服装");
  w.部门编辑框->setText("XL");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  pick_class("男士服装");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);  // the edit box was emptied by the selection
  // A top-level class without sub-classes.
  pick_class("鞋子");
  w.add_sibling_class();
  end_tree_edit(w.分类树型框);
  w.部门编辑框->setText("XL");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(),
            (QStringList{"请选择最小分类", "请填写型号名称", "请添加或选择二级分类才能操作"}));
  for (const auto& shown : script.shown()) EXPECT_EQ(shown.icon, MessageIcon::kQuestion);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, RenameCarriesSizesButNotLongerSiblingsAndRefusesReservedNames) {
  {
    Table sizes(class_tables().sizes, class_tables().password);
    ASSERT_TRUE(sizes.append({"服装配件/围巾", "均码"}));
  }
  SizeClassWindow& w = open_window();
  DialogScript script;
  script.enter("明细").press(MessageAnswer::kOk).enter("服饰");
  pick_class("服装");
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类树型框->text(0), "服装");
  EXPECT_TRUE(size_paths().contains("服装/男士服装"));
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown()[0].title, "修改尺码型号分类名称");
  EXPECT_EQ(script.shown()[0].text, "被修改的名称是：服装");
  EXPECT_EQ(script.shown()[1].text, "该名称已被系统使用，请换一个名称");
  EXPECT_EQ(w.分类树型框->text(0), "服饰");
  const QStringList paths = size_paths();
  EXPECT_TRUE(paths.contains("服饰/男士服装"));
  EXPECT_FALSE(paths.contains("服装/男士服装"));
  EXPECT_TRUE(paths.contains("服装配件/围巾"));
  EXPECT_EQ(warehouse.class_windows.size_class_path, "服饰");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // The tree went to the table with the rename; closing keeps it.
  w.close();
  Table classes(class_tables().size_classes, class_tables().password);
  classes.first();
  EXPECT_EQ(classes.text("标题"), "服饰");
}

// A class renamed to the title of a class beside it would take that class's path:
// the sizes of both would become one list, and no rename could part them again.
// The rename is refused whichever way it is made, and each class keeps its sizes.
TEST_F(SizeClassWindowTest, ARenameToATitleBesideItIsRefusedAndKeepsEachClassItsSizes) {
  const auto by_button = [](SizeClassWindow& w, int, const QString&) {
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  };
  const auto in_place = [](SizeClassWindow& w, int index, const QString& title) {
    w.分类树型框->rename(index);
    w.分类树型框->set_text(index, title);
    emit w.分类树型框->renamed(index, title);
  };
  struct Case {
    const char* how;
    bool asks;  // the title is typed into an input box
    QString title;
    std::function<void(SizeClassWindow&, int index, const QString& title)> rename;
  };
  const QList<Case> cases{
      {"修改 button", true, "男士服装", by_button},
      {"edit in place", false, "男士服装", in_place},
      // The tables keep no blanks at the end of a path: this one would be 男士服装's.
      {"修改 button, a blank after the title", true, "男士服装 ", by_button},
      {"edit in place, a blank before the title", false, " 男士服装", in_place},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SizeClassWindow& w = open_window();
    Table sizes(class_tables().sizes, class_tables().password);
    const auto names_under = [&](const QString& path) {
      QStringList names;
      for (sizes.first(); !sizes.eof(); sizes.next())
        if (sizes.text("一").trimmed() == path) names << sizes.text("二");
      return names;
    };
    const QStringList men = names_under("服装/男士服装");
    const QStringList women = names_under("服装/女士服装");
    ASSERT_FALSE(women.isEmpty());
    pick_class("女士服装");
    const int index = w.分类树型框->selected();
    DialogScript script;
    if (c.asks) script.enter(c.title);
    script.press(MessageAnswer::kOk);
    c.rename(w, index, c.title);
    EXPECT_EQ(w.分类树型框->text(index), "女士服装");
    EXPECT_EQ(names_under("服装/男士服装"), men);
    EXPECT_EQ(names_under("服装/女士服装"), women);
    const QStringList shown = script.shown_texts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), duplicate_class_name_message(c.title));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    w.close();
    Table classes(class_tables().size_classes, class_tables().password);
    EXPECT_EQ(classes.count(platform::db::eq("标题", "女士服装")), 1);
    window_.reset();
  }
}

// A title typed with blanks at its ends is the title it shows: the sizes' paths are
// read without blanks at their ends, so a class whose path kept them would list
// none of its sizes. Its own title with a blank is no rename.
TEST_F(SizeClassWindowTest, ATitleTypedWithBlanksAroundItKeepsTheClassItsSizes) {
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  const QStringList men = list_texts();
  ASSERT_FALSE(men.isEmpty());
  struct Case {
    const char* typed;
    const char* title;
  };
  for (const Case& c : {Case{"男士服装 ", "男士服装"}, Case{" 男装　", "男装"}}) {
    SCOPED_TRACE(c.typed);
    DialogScript script;
    script.enter(QString::fromUtf8(c.typed));
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
    const int index = w.分类树型框->selected();
    EXPECT_EQ(w.分类树型框->text(index), QString::fromUtf8(c.title));
    EXPECT_EQ(list_texts(), men);
    EXPECT_TRUE(size_paths().contains(QStringLiteral("服装/") + QString::fromUtf8(c.title)));
    EXPECT_EQ(warehouse.class_windows.size_class_path, QStringLiteral("服装/") + QString::fromUtf8(c.title));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  // Shown anew from the tables, the class lists its sizes still.
  window_.reset();
  SizeClassWindow& again = open_window();
  pick_class("男装");
  EXPECT_EQ(list_texts(), men);
  Table classes(class_tables().size_classes, class_tables().password);
  EXPECT_EQ(classes.count(platform::db::eq("标题", "男装")), 1);
  again.close();
}

// A class renamed while its sizes cannot follow would part them from it: the old
// title comes back and the failure is said.
TEST_F(SizeClassWindowTest, ARenameWhoseSizesCannotFollowKeepsTheOldTitle) {
  SizeClassWindow& w = open_window();
  pick_class("服装");
  const QStringList before = size_paths();
  ASSERT_TRUE(before.contains("服装/男士服装"));
  DialogScript script;
  script.enter("服饰").press(MessageAnswer::kOk);
  {
    // Another program reading the size table lets no commit of it through.
    platform::db::close_all_tables();
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(class_tables().sizes);
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  ASSERT_EQ(script.shown_texts().size(), 2);
  EXPECT_EQ(script.shown_texts()[1], core::kModifyFailed);
  EXPECT_EQ(w.分类树型框->text(0), "服装");
  EXPECT_EQ(size_paths(), before);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // Nothing was changed: closing writes no tree back.
  w.close();
  Table classes(class_tables().size_classes, class_tables().password);
  classes.first();
  EXPECT_EQ(classes.text("标题"), "服装");
}

// The size table keeps a class path in 一 (120 bytes), a name in 二 (20) and the
// details in 四 (120): what would not fit whole is refused with the entry named,
// so no size is parted from its class and no detail is lost.
TEST_F(SizeClassWindowTest, TextsTheSizeTableCannotHoldAreRefused) {
  SizeClassWindow& w = open_window();
  const QString a = QString("甲").repeated(10), b = QString("乙").repeated(20), c = QString("丙").repeated(20);
  const QString deep = "服装/男士服装/" + a + "/" + b + "/" + c;  // 116 bytes
  DialogScript script;
  script.enter(a).enter(b).enter(c);
  pick_class("男士服装");
  for (int level = 0; level < 3; ++level) {
    w.add_child_class();
    end_tree_edit(w.分类树型框);
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  }
  ASSERT_EQ(warehouse.class_windows.size_class_path, deep);
  const int count = w.分类树型框->count();
  const QString path_refusal = "分类路径太长，最多120个字母或数字（60个汉字）";

  // A name too long for 二, then one that fits under the deep class.
  script.press(MessageAnswer::kOk);
  w.部门编辑框->setText("一二三四五六七八九十一");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  w.部门编辑框->setText("XL");
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  EXPECT_EQ(list_texts(), QStringList{"XL"});
  EXPECT_TRUE(size_paths().contains(deep));

  // Five details of thirty letters: 154 bytes.
  script.press(MessageAnswer::kOk);
  w.三级显示框->setCurrentRow(0);
  for (int column = 0; column < 5; ++column) w.尺码明细->set_text(1, column, QString(30, QChar('a' + column)));
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);

  // A class under the deep one would have a path of 125 bytes: nothing is added,
  // and no rename is asked for.
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.加下级按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类树型框->count(), count);

  // Renaming an ancestor so that the deep path grows past 120 keeps the old title
  // and the sizes where they are.
  script.enter(b).press(MessageAnswer::kOk);
  pick_class(a);
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类树型框->text(w.分类树型框->selected()), a);
  EXPECT_TRUE(size_paths().contains(deep));

  EXPECT_EQ(script.shown_texts().mid(3), (QStringList{"名称太长，最多20个字母或数字（10个汉字）",
                                                      "明细参数太长，最多120个字母或数字（60个汉字）",
                                                      path_refusal, "被修改的名称是：" + a, path_refusal}));
  Table sizes(class_tables().sizes, class_tables().password);
  sizes.first();
  ASSERT_TRUE(sizes.find(platform::db::eq("一", deep)));
  EXPECT_EQ(sizes.text("四"), "");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Two size windows open at once: closing the untouched one after the edited one
// keeps what the edited one saved.
TEST_F(SizeClassWindowTest, AnUntouchedWindowDoesNotWriteItsTreeBack) {
  auto untouched = std::make_unique<SizeClassWindow>();
  untouched->show();
  SizeClassWindow& w = open_window();
  DialogScript script;
  script.enter("服饰");
  pick_class("服装");
  QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  w.close();
  window_.reset();
  untouched->close();
  untouched.reset();
  Table classes(class_tables().size_classes, class_tables().password);
  classes.first();
  EXPECT_EQ(classes.text("标题"), "服饰");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The class tree as its table holds it and as a window shows it: one title per
// class, behind a dot per level below the top.
QStringList stored_class_tree(const QString& table_path) {
  QStringList rows;
  Table t(table_path, class_tables().password);
  for (t.first(); !t.eof(); t.next())
    rows << QString(static_cast<int>(t.number("层次")) - 1, u'.') + t.text("标题");
  return rows;
}

QStringList shown_class_tree(const AxisClassWindow& w) {
  QStringList rows;
  for (int i = 0; i < w.分类树型框->count(); ++i)
    rows << QString(w.分类树型框->depth(i) - 1, u'.') + w.分类树型框->text(i);
  return rows;
}

void choose_class(AxisClassWindow& w, const QString& title) {
  for (int i = 0; i < w.分类树型框->count(); ++i) {
    if (w.分类树型框->text(i) != title) continue;
    w.分类树型框->make_visible(i);
    w.分类树型框->select(i);
    return;
  }
  FAIL() << "no class " << title.toStdString();
}

// A class window writes its tree whole. Opened, it adds a class (written at
// once); then another size or colour window renames a class, the goods class
// window restores the default classes, or another size window imports the goods
// classes. The window's next edit of the classes or their names would put its tree
// back over that: it is refused, the window shows the tree as stored, and closing
// it writes nothing.
TEST_F(SizeClassWindowTest, AClassWindowWritesNoTreeOverClassesChangedElsewhere) {
  warehouse.industry = 1;
  DialogScript script;
  // The size class each case adds: a title of its own, as a class beside another
  // of the same title is refused.
  QString added;
  const auto rename_in = [&](AxisClassWindow& other, const QString& title, const QString& name) {
    other.show();
    choose_class(other, title);
    script.enter(name);
    QTest::mouseClick(other.修改按钮, Qt::LeftButton);
    other.close();
  };
  struct Case {
    const char* what;
    bool colours;
    std::function<void()> elsewhere;
    std::function<void(AxisClassWindow&)> edit;
  };
  const Case cases[] = {
      {"another size window renames a class", false,
       [&] {
         SizeClassWindow other;
         rename_in(other, "裤子", "裤装");
       },
       [&](AxisClassWindow& w) {
         choose_class(w, "鞋子");
         script.enter("鞋类").press(MessageAnswer::kOk);
         QTest::mouseClick(w.修改按钮, Qt::LeftButton);
       }},
      {"the goods classes restored", false,
       [&] {
         GoodsClassWindow goods_classes;
         goods_classes.show();
         script.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
         goods_classes.restore_defaults();
         goods_classes.close();
       },
       [&](AxisClassWindow& w) {
         choose_class(w, "服装");
         script.press(MessageAnswer::kOk);
         QTest::mouseClick(w.加下级按钮, Qt::LeftButton);
       }},
      {"another size window imports the goods classes", false,
       [&] {
         SizeClassWindow other;
         other.show();
         script.press(MessageAnswer::kOk);
         QTest::mouseClick(other.导入按钮, Qt::LeftButton);
         other.close();
       },
       [&](AxisClassWindow& w) {
         choose_class(w, added);
         script.press(MessageAnswer::kOk);
         QTest::mouseClick(w.删除按钮, Qt::LeftButton);
       }},
      {"another colour window renames a class", true,
       [&] {
         ColourClassWindow other;
         rename_in(other, "基本色", "黑白灰");
       },
       [&](AxisClassWindow& w) {
         choose_class(w, "蓝色系");
         w.部门编辑框->setText("金色");
         script.press(MessageAnswer::kOk);
         QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
       }},
      // (Last: the class stays renamed.)
      {"another size window renames the class this one deletes", false,
       [&] {
         SizeClassWindow other;
         rename_in(other, "鞋子", "鞋类");
       },
       [&](AxisClassWindow& w) {
         choose_class(w, "鞋子");
         script.press(MessageAnswer::kOk);
         QTest::mouseClick(w.删除按钮, Qt::LeftButton);
       }},
  };
  int case_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    added = QStringLiteral("休闲鞋%1").arg(++case_number);
    const QString table = c.colours ? class_tables().colour_classes : class_tables().size_classes;
    std::unique_ptr<AxisClassWindow> w;
    if (c.colours) {
      w = std::make_unique<ColourClassWindow>();
    } else {
      w = std::make_unique<SizeClassWindow>();
    }
    w->show();
    // A class of its own, written at once (the size window asks its name).
    choose_class(*w, c.colours ? "常用颜色" : "鞋子");
    if (!c.colours) script.enter(added);
    QTest::mouseClick(w->加下级按钮, Qt::LeftButton);
    EXPECT_TRUE(stored_class_tree(table).contains(c.colours ? ".新子项目" : "." + added));
    c.elsewhere();
    const QStringList stored = stored_class_tree(table);
    const int shown_before = static_cast<int>(script.shown().size());
    c.edit(*w);
    QStringList shown = script.shown_texts().mid(shown_before);
    shown.removeIf([](const QString& text) { return text.startsWith(kRenameClassPrompt); });
    EXPECT_EQ(shown, QStringList{c.colours ? kColourClassesChangedMessage : kSizeClassesChangedMessage});
    EXPECT_EQ(shown_class_tree(*w), stored);
    w->close();
    w.reset();
    EXPECT_EQ(stored_class_tree(table), stored);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

TEST_F(SizeClassWindowTest, ClassOwningSizesIsNotDeleted) {
  SizeClassWindow& w = open_window();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  // 裤子 owns no size itself, but its sub-classes do.
  pick_class("裤子");
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  pick_class("女裤");
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(),
            (QStringList{"分类中有数据，请先删除型号数据", "分类中有数据，请先删除型号数据"}));
  EXPECT_EQ(w.分类树型框->count(), 17);
  // An empty class goes without a question.
  w.add_child_class();
  end_tree_edit(w.分类树型框);
  EXPECT_EQ(w.分类树型框->count(), 18);
  QTest::mouseClick(w.删除按钮, Qt::LeftButton);
  EXPECT_EQ(w.分类树型框->count(), 17);
  EXPECT_TRUE(w.tree_changed());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, TitlesWindowStoresAnEmptyFifthTitle) {
  SizeClassWindow& w = open_window();
  pick_class("男鞋");
  DialogScript script;
  script.drive_modal_as<SizeDetailTitlesWindow>([](SizeDetailTitlesWindow& titles) {
    EXPECT_EQ(titles.class_name(), "鞋子");
    EXPECT_EQ(titles.标题表->text(0, 0), "型号");
    // All five titles in view, none behind a scroll bar.
    const int last = titles.标题表->columnViewportPosition(4) + titles.标题表->column_width(4);
    EXPECT_LE(last, titles.标题表->viewport()->width());
    EXPECT_GE(titles.标题表->column_width(4), titles.标题表->viewport()->width() / 6);
    const QStringList values{"型号", "脚长", "鞋宽", "跟高", ""};
    for (int column = 0; column < 5; ++column) titles.标题表->set_text(0, column, values[column]);
    QTest::mouseClick(titles.保存按钮, Qt::LeftButton);
  });
  QTest::mouseClick(w.标题更改按钮, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(grid_row(0), (QStringList{"型号", "脚长", "鞋宽", "跟高", ""}));
  QFile file(path("cspz.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("鞋子=型号/脚长/鞋宽/跟高/\r\n"));
}

// Two titles windows over one class: each stores the titles its user changed onto
// those stored, so a title the other saved since stays; a title changed in both is
// refused and the window stays open.
TEST_F(SizeClassWindowTest, TitlesWindowsKeepTheTitlesSavedInAnother) {
  DialogScript script;
  QStringList expected = read_detail_titles("鞋子", class_tables().industry);
  expected[1] = "脚长";
  expected[2] = "鞋宽";
  SizeDetailTitlesWindow first("鞋子");
  first.show();
  SizeDetailTitlesWindow second("鞋子");
  second.show();
  second.标题表->set_text(0, 1, "脚长");
  ASSERT_TRUE(second.save_detail_titles());
  first.标题表->set_text(0, 2, "鞋宽");
  ASSERT_TRUE(first.save_detail_titles());
  EXPECT_EQ(read_detail_titles("鞋子", class_tables().industry), expected);
  SizeDetailTitlesWindow third("鞋子");
  third.show();
  SizeDetailTitlesWindow fourth("鞋子");
  fourth.show();
  third.标题表->set_text(0, 1, "脚宽");
  ASSERT_TRUE(third.save_detail_titles());
  fourth.标题表->set_text(0, 1, "足长");
  script.press(MessageAnswer::kOk);
  EXPECT_FALSE(fourth.save_detail_titles());
  EXPECT_EQ(script.shown_texts(), QStringList{kDetailTitlesChangedMessage});
  EXPECT_EQ(read_detail_titles("鞋子", class_tables().industry)[1], "脚宽");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Titles typed and not saved are asked about when the titles window closes, a
// title still in its cell's box too: 取消 stays with them, 不保存 lets them go,
// 保存 stores them. A window closed with nothing typed asks nothing.
TEST_F(SizeClassWindowTest, TitlesTypedAreAskedAboutWhenTheWindowCloses) {
  const QString question = platform::ui::pending_typing_question(u("标题更改"));
  const QStringList before = read_detail_titles("鞋子", class_tables().industry);
  DialogScript script;
  const auto typed_over = [](const QString& title) {
    auto titles = std::make_unique<SizeDetailTitlesWindow>("鞋子");
    titles->show();
    EXPECT_TRUE(titles->标题表->open_editor(0, 1));
    auto* box = qobject_cast<QLineEdit*>(titles->标题表->active_editor());
    if (box == nullptr) return titles;
    box->selectAll();
    tessaro_test::type_text(box, title);
    return titles;
  };
  {
    auto titles = typed_over(u("脚长"));
    script.press_on(question, MessageAnswer::kCancel);
    EXPECT_FALSE(titles->close());
    EXPECT_TRUE(titles->isVisible());
    EXPECT_EQ(titles->标题表->text(0, 1), u("脚长"));
    script.press_on(question, MessageAnswer::kDiscard);
    EXPECT_TRUE(titles->close());
    EXPECT_EQ(read_detail_titles("鞋子", class_tables().industry), before);
  }
  {
    auto titles = typed_over(u("脚长"));
    script.press_on(question, MessageAnswer::kSave);
    EXPECT_TRUE(titles->close());
    EXPECT_EQ(read_detail_titles("鞋子", class_tables().industry).value(1), u("脚长"));
  }
  {
    SizeDetailTitlesWindow untouched("鞋子");
    untouched.show();
    EXPECT_TRUE(untouched.close());
  }
  EXPECT_EQ(script.shown_texts(), QStringList({question, question, question}));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Titles an older version stored with blanks around them (" 脚长 " in the middle of
// the line reads back so) are shown as stored: closing the window untouched asks
// nothing, and a title typed beside them is saved with them left as they were.
TEST_F(SizeClassWindowTest, TitlesStoredWithBlanksAroundThemPassAsStored) {
  ASSERT_TRUE(platform::settings::ini_write(path("cspz.ini"), "配置", "鞋子", u("型号/ 脚长 /鞋宽/跟高/")));
  DialogScript script;
  {
    SizeDetailTitlesWindow untouched("鞋子");
    untouched.show();
    EXPECT_EQ(untouched.标题表->text(0, 1), u(" 脚长 "));
    EXPECT_TRUE(untouched.close());
  }
  {
    SizeDetailTitlesWindow titles("鞋子");
    titles.show();
    ASSERT_TRUE(titles.标题表->open_editor(0, 3));
    auto* box = qobject_cast<QLineEdit*>(titles.标题表->active_editor());
    ASSERT_NE(box, nullptr);
    box->selectAll();
    tessaro_test::type_text(box, u(" 跟高cm "));
    QTest::mouseClick(titles.保存按钮, Qt::LeftButton);
    EXPECT_FALSE(titles.isVisible());
  }
  EXPECT_EQ(platform::settings::ini_read(path("cspz.ini"), "配置", "鞋子"), u("型号/ 脚长 /鞋宽/跟高cm/"));
  EXPECT_EQ(script.shown_texts(), QStringList());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A class title is the key of its detail titles in the settings file: a title
// that cannot be such a key ("S=M", "[特价]") is refused when the class is named.
TEST_F(SizeClassWindowTest, ClassTitlesThatCannotBeSettingsKeysAreRefused) {
  SizeClassWindow& w = open_window();
  DialogScript script;
  for (const char* title : {"S=M", "[特价]"}) {
    script.enter(title).press(MessageAnswer::kOk);
    pick_class("鞋子");
    QTest::mouseClick(w.修改按钮, Qt::LeftButton);
  }
  EXPECT_EQ(script.shown_texts().count("名称不能含有“=”，也不能以“[”开头，请修改"), 2);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  pick_class("鞋子");
  EXPECT_EQ(w.分类树型框->text(w.分类树型框->selected()), "鞋子");
}

// A detail value holding the separator of the details would shift the others.
TEST_F(SizeClassWindowTest, DetailValuesHoldingTheSeparatorAreRefused) {
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  w.三级显示框->setCurrentRow(0);
  const QStringList before = grid_row(1);
  DialogScript script;
  script.press(MessageAnswer::kOk);
  w.尺码明细->set_text(1, 0, "M&L");
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{kDetailSeparatorMessage});
  w.三级显示框->setCurrentRow(1);
  w.三级显示框->setCurrentRow(0);
  EXPECT_EQ(grid_row(1), before);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A size's name is its key: once renamed elsewhere, the name the window shows is
// neither renamed nor deleted there (deleting it would delete nothing and only take
// it off the list); the window says so and the name stored stays.
// A size is stored without the blanks typed around it: the documents name a size
// so, and " 特大码" beside "特大码" would be a second name no line tells apart. Its
// own name typed with blanks around it is no rename, also for a name stored with
// blanks by an older program (it stays as stored).
TEST_F(SizeClassWindowTest, ASizeIsStoredWithoutTheBlanksTypedAroundIt) {
  const QString path = QStringLiteral("服装/男士服装");
  ASSERT_TRUE(append_entry(class_tables().sizes, class_tables().password, path, QStringLiteral(" 宽码")));
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  DialogScript script;
  script.press(MessageAnswer::kOk);
  const auto entries = [&] {
    return list_class_entries(class_tables().sizes, class_tables().password, path);
  };
  w.部门编辑框->setText(QStringLiteral(" 特大码\t"));
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  w.部门编辑框->setText(QStringLiteral("　中码 "));
  QTest::mouseClick(w.添加表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), QStringList{duplicate_entry_message(QStringLiteral("中码"))});
  const struct {
    int row;
    const char* typed;
    const char* stored;
  } renames[] = {{0, " 小码 ", "小码"}, {4, "宽码", " 宽码"}, {1, " 均码 ", "均码"}};
  for (const auto& r : renames) {
    SCOPED_TRACE(r.typed);
    w.三级显示框->setCurrentRow(r.row);
    w.部门编辑框->setText(QString::fromUtf8(r.typed));
    QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
    EXPECT_EQ(w.三级显示框->item(r.row)->text(), QString::fromUtf8(r.stored));
  }
  EXPECT_EQ(entries(), (QStringList{"小码", "均码", "大码", "加大码", " 宽码", "特大码"}));
  EXPECT_EQ(list_texts(), entries());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, ANameRenamedElsewhereIsNeitherRenamedNorDeletedHere) {
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  w.三级显示框->setCurrentRow(0);
  ASSERT_EQ(w.部门编辑框->text(), "小码");
  ASSERT_TRUE(rename_entry(class_tables().sizes, class_tables().password, "服装/男士服装", "小码", "S"));
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w.部门编辑框->setText("XS");
  QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  QTest::mouseClick(w.删除表头按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts(), (QStringList{kEntryChangedMessage, kEntryChangedMessage}));
  EXPECT_EQ(list_texts().first(), "小码");
  EXPECT_EQ(list_class_entries(class_tables().sizes, class_tables().password, "服装/男士服装"),
            (QStringList{"S", "中码", "大码", "加大码"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A size's details saved from a window are the values its user changed, put onto
// the details stored now: a value another window saved since the size was shown
// stays, and a value both changed is refused with nothing written.
TEST_F(SizeClassWindowTest, ASaveKeepsTheDetailsSavedElsewhereSinceTheSizeWasShown) {
  const auto save_elsewhere = [](int column, const QString& value) {
    bool found = false;
    QStringList values = parse_details_text(
        read_entry_details(class_tables().sizes, class_tables().password, "服装/男士服装", "小码", &found));
    ASSERT_TRUE(found);
    values[column] = value;
    ASSERT_TRUE(write_entry_details(class_tables().sizes, class_tables().password, "服装/男士服装", "小码",
                                    build_details_text(values)));
  };
  const auto stored = [] {
    bool found = false;
    return read_entry_details(class_tables().sizes, class_tables().password, "服装/男士服装", "小码", &found);
  };
  SizeClassWindow& w = open_window();
  pick_class("男士服装");
  w.三级显示框->setCurrentRow(0);
  ASSERT_EQ(grid_row(1), (QStringList{"", "165", "84", "75", "88"}));
  DialogScript script;
  // Nothing typed: the chest saved elsewhere stays.
  save_elsewhere(2, "90");
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  EXPECT_EQ(stored(), "&165&90&75&88");
  // The height typed goes onto it; the window then shows what is stored.
  save_elsewhere(3, "78");
  w.尺码明细->set_text(1, 1, "170");
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  EXPECT_EQ(stored(), "&170&90&78&88");
  EXPECT_EQ(grid_row(1), (QStringList{"", "170", "90", "78", "88"}));
  // A height changed both here and elsewhere is refused.
  save_elsewhere(1, "172");
  w.尺码明细->set_text(1, 1, "175");
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.保存明细按钮, Qt::LeftButton);
  EXPECT_EQ(stored(), "&172&90&78&88");
  EXPECT_EQ(script.shown_texts(), (QStringList{"完成", "完成", kDetailsChangedMessage}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, DetailListGroupsSizesWithDetails) {
  SizeDetailListWindow list;
  list.show();
  platform::ui::Grid* grid = list.尺码明细统计;
  EXPECT_EQ(list.标签1->text(), "尺码明细表");
  ASSERT_GT(grid->row_count(), 3);
  QStringList first;
  for (int column = 0; column < 6; ++column) first << grid->text(0, column);
  EXPECT_EQ(first, (QStringList{"服装", "型号", "身高", "胸围", "腰围", "臀围"}));
  EXPECT_EQ(grid->text(1, 0), "儿童服装");
  EXPECT_EQ(grid->text(2, 0), "小码");
  EXPECT_EQ(grid->text(2, 1), "0-2岁");
  // 男士针织内衣 L(100) has only empty details: it is listed, with empty cells.
  int titles_rows = 0;
  for (int row = 0; row < grid->row_count(); ++row) {
    if (grid->text(row, 1) == "型号") ++titles_rows;
  }
  EXPECT_EQ(titles_rows, 3);

  QTest::mouseClick(list.打印按钮, Qt::LeftButton);
  QProcess text;
  text.start("pdftotext", {"-layout", platform::print::last_output_pdf(), "-"});
  ASSERT_TRUE(text.waitForFinished(120000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains("型号尺寸明细参数表")) << printed.left(400).toStdString();
  EXPECT_TRUE(printed.contains("儿童服装"));
}

// An import whose copy from the goods classes fails keeps the size classes and
// says why.
TEST_F(SizeClassWindowTest, AFailedImportKeepsTheSizeClasses) {
  SizeClassWindow& w = open_window();
  const int classes = Table(class_tables().size_classes, class_tables().password).count();
  ASSERT_GT(classes, 0);
  ASSERT_TRUE(platform::db::table_file_delete(class_tables().classes));
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  QTest::mouseClick(w.导入按钮, Qt::LeftButton);
  ASSERT_EQ(script.shown_texts().size(), 2);
  EXPECT_TRUE(script.shown_texts()[1].startsWith("导入失败：")) << script.shown_texts()[1].toStdString();
  EXPECT_GT(script.shown_texts()[1].size(), QString("导入失败：").size());
  EXPECT_EQ(Table(class_tables().size_classes, class_tables().password).count(), classes);
  EXPECT_EQ(w.分类树型框->count(), classes);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(SizeClassWindowTest, ImportAndRestore) {
  {
    Table goods_classes(class_tables().classes, class_tables().password);
    goods_classes.last();
    ASSERT_TRUE(goods_classes.append({"帽子", 0, 0, 18, 0, 1, 14}));
  }
  SizeClassWindow& w = open_window();
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.导入按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown()[0].text, "导入分类会替换当前的型号设置，请确认是否操作");
  EXPECT_EQ(w.分类树型框->count(), 18);
  EXPECT_EQ(w.分类树型框->text(17), "帽子");

  script.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
  QTest::mouseClick(w.恢复按钮, Qt::LeftButton);
  EXPECT_EQ(script.shown_texts().last(), "恢复完成");
  EXPECT_EQ(w.分类树型框->count(), 17);
  EXPECT_EQ(Table(class_tables().classes, class_tables().password).count(), 17);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

}  // namespace
}  // namespace goods
