#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "core/shared/print_setup_window.h"
#include "core/shared/tree_table.h"
#include "goods/goods_classes.h"
#include "partners/customer_module.h"
#include "partners/customers_state.h"
#include "partners/hub_rights.h"
#include "partners/other_receivables.h"
#include "partners/other_receivables_window.h"
#include "partners/pending_typing.h"
#include "partners/supplier_class_window.h"
#include "partners/supplier_hub_window.h"
#include "partners/supplier_records.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/windows.h"
#include "shop_windows_fixture.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace partners;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// The shipped suppliers, classes, debtors and staff in a fresh program directory.
class SupplierWindowsTest : public partners_test::ShopWindowsTest {
 protected:
  static QStringList column(const platform::ui::Grid* grid, int c) {
    QStringList texts;
    for (int row = 1; row < grid->row_count(); ++row) texts << grid->text(row, c);
    return texts;
  }
  // 分类 of the supplier named `name` as stored.
  QString stored_class(const char* name) {
    Table gysz(path("gyk/gysz.edb"), password());
    gysz.first();
    return gysz.find(platform::db::eq("单位名称", u(name))) ? gysz.text("分类") : u("(none)");
  }
};

TEST_F(SupplierWindowsTest, HubOpensMaximisedWithTheClassTreeAndEverySupplier) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  EXPECT_EQ(hub->windowTitle(), u("澜禾供应主窗口"));
  EXPECT_TRUE(hub->isMaximized());
  EXPECT_FALSE(hub->供应选择夹->isVisible());
  QStringList classes;
  for (const auto& item : hub->供应分类框->items()) classes << QString(item.depth - 1, u' ') + item.text;
  EXPECT_EQ(classes, (QStringList{u("服装"), u(" 男装"), u(" 女装"), u("鞋帽"), u("其他")}));
  EXPECT_EQ(hub->显示分类框->count(), 5);
  EXPECT_EQ(column(hub->供应高级表, 1), (QStringList{u("广州白马男装有限公司"), u("杭州四季青女装批发行"),
                                                  u("温州鹿城鞋业有限公司"), u("义乌帽饰商行"), u("其他供应商")}));
  // The grid runs to 8 above the window's foot.
  EXPECT_EQ(hub->供应高级表->geometry().bottom() + 1, hub->height() - 8);
  EXPECT_TRUE(screenshot(hub, "supplier_hub.png"));
}

// A parent class lists its own suppliers and those below it; a supplier shown after
// filtering keeps its stored class when modified, and a new one goes into the class.
TEST_F(SupplierWindowsTest, ClassFilterListsTheSubTreeAndModifyKeepsTheStoredClass) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  hub->供应分类框->select(0);  // 服装
  EXPECT_EQ(customers.supplier_class_path, u("服装"));
  EXPECT_EQ(column(hub->供应高级表, 1), (QStringList{u("广州白马男装有限公司"), u("杭州四季青女装批发行")}));
  hub->供应高级表->set_current_cell(2, 0);
  hub->show_supplier_row();
  EXPECT_EQ(hub->编辑框1->text(), u("服装\\女装"));
  hub->电话编辑框11->setText("0571-1");
  hub->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(stored_class("杭州四季青女装批发行"), u("服装\\女装"));
  EXPECT_EQ(hub->供应高级表->text(2, 3), "0571-1");

  // Picking a class in the record's tree moves it there.
  hub->显示分类框->select(3);  // 鞋帽
  hub->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(stored_class("杭州四季青女装批发行"), u("鞋帽"));

  // A new supplier goes into the class last chosen.
  hub->供应分类框->select(1);  // 服装\男装
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  EXPECT_TRUE(hub->供应选择夹->isVisible());
  EXPECT_EQ(hub->编号编辑框11->text(), "900006");
  hub->名称编辑框11->setText(u("石狮男装厂"));
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  EXPECT_EQ(stored_class("石狮男装厂"), u("服装\\男装"));
  EXPECT_EQ(hub->编号编辑框11->text(), "900007");
  EXPECT_TRUE(Table(path("hsk/slkm.edb"), password()).find(platform::db::eq("明细科目", u("石狮男装厂")) &&
                                                          platform::db::eq("总账科目", u("应付账款"))));
}

TEST_F(SupplierWindowsTest, PreviousAndNextStopAtTheEndsAndKeepTheColumn) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  platform::ui::Grid* grid = hub->供应高级表;
  grid->set_current_cell(4, 2);
  hub->step_row(1);
  EXPECT_EQ(grid->current_row(), 5);
  EXPECT_EQ(grid->current_column(), 2);
  EXPECT_EQ(hub->名称编辑框11->text(), u("其他供应商"));
  hub->step_row(1);
  EXPECT_EQ(grid->current_row(), 5);
  grid->set_current_cell(1, 0);
  hub->step_row(-1);
  EXPECT_EQ(grid->current_row(), 1);
}

// A class with suppliers, or with suppliers in a class below it, stays; a rename and
// save carries the suppliers along and reloads the hub's trees.
TEST_F(SupplierWindowsTest, ClassWindowRefusesClassesWithSuppliersAndCarriesRenames) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  SupplierClassWindow* window =
      new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password(), hub);
  window->open_non_modal(hub);
  windows_ << window;
  QObject::connect(window, &SupplierClassWindow::saved, hub, [hub] { hub->load_class_trees(); });
  platform::ui::Tree* tree = window->供应分类树型框;
  ASSERT_EQ(tree->count(), 5);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  tree->select(0);  // 服装: its suppliers are all in 男装 and 女装
  window->按钮8->click();
  tree->select(1);  // 服装\男装
  window->按钮8->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("分类中有数据，请先删除型号数据"), u("分类中有数据，请先删除型号数据")}));
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_EQ(tree->count(), 5);

  // 服装 renamed to 成衣: still refused under its new name, as its suppliers follow it.
  script_.enter(u("成衣")).press(MessageAnswer::kOk);
  tree->select(0);
  window->按钮7->click();
  EXPECT_EQ(tree->text(0), u("成衣"));
  window->按钮8->click();
  EXPECT_EQ(tree->count(), 5);
  ASSERT_TRUE(window->save_classes());
  EXPECT_EQ(stored_class("广州白马男装有限公司"), u("成衣\\男装"));
  EXPECT_EQ(stored_class("杭州四季青女装批发行"), u("成衣\\女装"));
  EXPECT_EQ(hub->供应分类框->text(0), u("成衣"));
  EXPECT_EQ(hub->显示分类框->text(0), u("成衣"));

  // A class of its own, added and deleted: nothing refers to it.
  tree->select(4);
  window->按钮6->click();
  EXPECT_EQ(tree->count(), 6);
  window->按钮8->click();
  EXPECT_EQ(tree->count(), 5);
}

// Every shipped class can be renamed through the window: its suppliers, and those of
// the classes below it, follow it and nobody else's do; renamed back, all are as
// shipped.
TEST_F(SupplierWindowsTest, EveryShippedClassCanBeRenamedAndCarriesOnlyItsOwnSuppliers) {
  const auto suppliers = [this] {
    QList<std::pair<QString, QString>> rows;
    Table gysz(path("gyk/gysz.edb"), password());
    for (gysz.first(); !gysz.eof(); gysz.next()) rows.append({gysz.text("单位名称"), gysz.text("分类")});
    return rows;
  };
  const QList<std::pair<QString, QString>> shipped = suppliers();
  ASSERT_FALSE(shipped.isEmpty());
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  SupplierClassWindow* window =
      new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password(), hub);
  window->open_non_modal(hub);
  windows_ << window;
  platform::ui::Tree* tree = window->供应分类树型框;
  const int classes = tree->count();
  ASSERT_EQ(classes, 5);
  for (int i = 0; i < classes; ++i) {
    tree->select(i);
    const QString title = tree->text(i);
    const QString old_path = core::tree_item_path(tree);
    script_.enter(title + u("新"));
    window->按钮7->click();
    ASSERT_TRUE(window->save_classes()) << title.toStdString();
    tree->select(i);
    const QString new_path = core::tree_item_path(tree);
    for (const auto& [name, stored] : shipped) {
      const bool own = stored == old_path || stored.startsWith(old_path + u("\\"));
      const QString expected = own ? new_path + stored.mid(old_path.size()) : stored;
      EXPECT_TRUE(suppliers().contains(std::pair{name, expected})) << title.toStdString() << ": " << name.toStdString();
    }
    script_.enter(title);
    tree->select(i);
    window->按钮7->click();
    ASSERT_TRUE(window->save_classes()) << title.toStdString();
    EXPECT_EQ(suppliers(), shipped) << title.toStdString();
  }
}

// Keys into the balance boxes: "1,000" stands as 1000 and is stored so (it was
// stored as 1), "1e6" as 16; each refused key is said naming the box. Set past
// the keys, a text that is no amount is refused at saving with the warning icon.
// What another window of kind W stores: `text` typed into `box` on the row of
// `grid` naming `name` (shown in the boxes by `show_row`), then `modify` clicked.
template <class W>
std::function<void()> typed_in_another(const char* name, QLineEdit* W::*box, const char* text,
                                       platform::ui::Grid* W::*grid, void (W::*show_row)(),
                                       std::function<void(W&)> modify) {
  return [=] {
    QPointer<W> other = new W;
    other->open_non_modal(nullptr);
    platform::ui::Grid* list = other.data()->*grid;
    for (int row = 1; row < list->row_count(); ++row)
      if (list->text(row, 1) == u(name)) list->set_current_cell(row, 0);
    (other.data()->*show_row)();
    ASSERT_EQ(other->名称编辑框11->text(), u(name));
    (other.data()->*box)->setText(u(text));
    modify(*other);
    other->force_close();
  };
}

// A delete acts on the partner its row shows, the row reached with the keys and 删除
// clicked: a supplier or debtor changed elsewhere since the window was filled (a box
// of another window's 修改, its balance moved by a posting, its class changed) is
// refused with the changed message and kept with its sub-account and its row; one
// renamed elsewhere is no row's any more and is not deleted ("删除失败"); one
// unchanged goes with its sub-account.
TEST_F(SupplierWindowsTest, ADeleteActsOnlyOnThePartnerItsRowShows) {
  for (const ReceivableForm& debtor : {ReceivableForm{"700002", u("押金"), "", "YJ", "0"},
                                       ReceivableForm{"700003", u("借款"), "", "JK", "0"},
                                       ReceivableForm{"700004", u("代垫款"), "", "DD", "0"},
                                       ReceivableForm{"700005", u("预付款"), "", "YF", "0"}})
    ASSERT_TRUE(add_receivable(receivable_tables(), debtor).ok);
  tessaro_test::RealDialogs real;
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  const auto supplier_typed = [](const char* name, QLineEdit* SupplierHubWindow::*box, const char* text) {
    return typed_in_another<SupplierHubWindow>(
        name, box, text, &SupplierHubWindow::供应高级表, &SupplierHubWindow::show_supplier_row,
        [](SupplierHubWindow& w) { w.供应工具条1->button(SupplierHubWindow::kModifyButton)->click(); });
  };
  const auto debtor_typed = [](const char* name, QLineEdit* OtherReceivablesWindow::*box, const char* text) {
    return typed_in_another<OtherReceivablesWindow>(name, box, text, &OtherReceivablesWindow::应收高级表,
                                                    &OtherReceivablesWindow::show_receivable_row,
                                                    [](OtherReceivablesWindow& w) { w.应收修改按钮->click(); });
  };
  // A field of the partner named `name` set as a posting or another program would.
  const auto stored_elsewhere = [this](const char* table, const char* name, const char* field, const QVariant& value) {
    return [=, this] {
      Table t(path(table), password());
      ASSERT_TRUE(t.replace(platform::db::eq("单位名称", u(name)), u(field), value));
    };
  };
  enum Outcome { kDeleted, kChanged, kGone };
  struct Case {
    const char* table;
    const char* number;
    const char* name;
    std::function<void()> elsewhere;
    Outcome outcome;
  };
  const Case cases[] = {
      {"gyk/gysz.edb", "900003", "温州鹿城鞋业有限公司", [] {}, kDeleted},
      {"gyk/gysz.edb", "900004", "义乌帽饰商行", supplier_typed("义乌帽饰商行", &SupplierHubWindow::电话编辑框11, "0579-1"),
       kChanged},
      {"gyk/gysz.edb", "900005", "其他供应商", stored_elsewhere("gyk/gysz.edb", "其他供应商", "上次余额", 350.5), kChanged},
      {"gyk/gysz.edb", "900001", "广州白马男装有限公司",
       stored_elsewhere("gyk/gysz.edb", "广州白马男装有限公司", "分类", u("其他")), kChanged},
      {"gyk/gysz.edb", "900002", "杭州四季青女装批发行",
       supplier_typed("杭州四季青女装批发行", &SupplierHubWindow::名称编辑框11, "四季青女装"), kGone},
      {"gyk/yssz.edb", "700002", "押金", [] {}, kDeleted},
      {"gyk/yssz.edb", "700003", "借款", debtor_typed("借款", &OtherReceivablesWindow::快捷编辑框11, "JKK"), kChanged},
      {"gyk/yssz.edb", "700004", "代垫款", stored_elsewhere("gyk/yssz.edb", "代垫款", "上次余额", -20), kChanged},
      {"gyk/yssz.edb", "700005", "预付款", debtor_typed("预付款", &OtherReceivablesWindow::名称编辑框11, "预付货款"), kGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool supplier = QString(c.table).startsWith("gyk/gysz");
    platform::ui::Grid* grid = supplier ? hub->供应高级表 : debtors->应收高级表;
    c.elsewhere();
    grid->set_current_cell(1, 0);
    grid->setFocus();
    for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), 1) != u(c.name); ++guard)
      QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->text(grid->current_row(), 0), u(c.number));
    ASSERT_EQ(grid->text(grid->current_row(), 1), u(c.name));
    const int rows = grid->row_count();
    const auto shown = static_cast<qsizetype>(real.shown().size());
    if (c.outcome != kDeleted) real.press(MessageAnswer::kOk);
    if (supplier)
      hub->供应工具条1->button(SupplierHubWindow::kDeleteButton)->click();
    else
      debtors->应收删除按钮->click();
    Table partners(path(c.table), password());
    Table slkm(core::detail_subject_table_path(path("hsk")), password());
    const QString stored_name =
        partners.find(platform::db::eq("单位编号", u(c.number).toInt())) ? partners.text("单位名称") : QString();
    const QString subject = supplier ? u("应付账款") : u("其他应收款");
    const auto sub_accounts = [&](const QString& name) {
      return slkm.count(platform::db::eq("总账科目", subject) && platform::db::eq("明细科目", name));
    };
    if (c.outcome == kDeleted) {
      EXPECT_EQ(real.shown_texts().mid(shown), QStringList{});
      EXPECT_TRUE(stored_name.isEmpty());
      EXPECT_EQ(sub_accounts(u(c.name)), 0);
      EXPECT_EQ(grid->row_count(), rows - 1);
    } else {
      EXPECT_EQ(real.shown_texts().mid(shown),
                QStringList{c.outcome == kChanged ? kPartnerChangedMessage : kPartnerDeleteFailedMessage});
      EXPECT_FALSE(stored_name.isEmpty());
      EXPECT_EQ(sub_accounts(stored_name), 1);
      EXPECT_EQ(grid->row_count(), rows);
      EXPECT_EQ(grid->text(grid->current_row(), 1), u(c.name));
    }
  }
}

// A phone typed over a supplier or a debtor, then the arrow key or a click on
// another row, 新建/新增, or closing: one box asks. 保存 writes the phone to the
// partner typed over (not to the row chosen), 不保存 lets it go, 取消 keeps the list
// on the row typed over with the typing.
TEST_F(SupplierWindowsTest, LeavingAPartnerWithTypingAsksSaveDiscardOrStay) {
  for (const ReceivableForm& debtor : {ReceivableForm{"700002", u("押金"), "", "YJ", "0"},
                                       ReceivableForm{"700003", u("借款"), "", "JK", "0"}})
    ASSERT_TRUE(add_receivable(receivable_tables(), debtor).ok);
  struct Window {
    const char* what;
    const char* table;
    std::function<platform::ui::FormWindow*()> open;
    std::function<platform::ui::Grid*(platform::ui::FormWindow*)> grid;
    std::function<QLineEdit*(platform::ui::FormWindow*)> phone;
    std::function<void(platform::ui::FormWindow*)> new_record;
  };
  const Window windows[] = {
      {"suppliers", "gyk/gysz.edb",
       [this]() -> platform::ui::FormWindow* {
         auto* hub = open<SupplierHubWindow>();
         hub->show_tab_page(1);
         return hub;
       },
       [](platform::ui::FormWindow* w) { return static_cast<SupplierHubWindow*>(w)->供应高级表; },
       [](platform::ui::FormWindow* w) { return static_cast<SupplierHubWindow*>(w)->电话编辑框11; },
       [](platform::ui::FormWindow* w) {
         static_cast<SupplierHubWindow*>(w)->供应工具条->button(SupplierHubWindow::kNewButton)->click();
       }},
      {"debtors", "gyk/yssz.edb", [this]() -> platform::ui::FormWindow* { return open<OtherReceivablesWindow>(); },
       [](platform::ui::FormWindow* w) { return static_cast<OtherReceivablesWindow*>(w)->应收高级表; },
       [](platform::ui::FormWindow* w) { return static_cast<OtherReceivablesWindow*>(w)->电话编辑框11; },
       [](platform::ui::FormWindow* w) { static_cast<OtherReceivablesWindow*>(w)->应收新增按钮->click(); }},
  };
  const auto stored_phone = [this](const char* table, const QString& name) {
    Table t(path(table), password());
    return t.find(platform::db::eq("单位名称", name)) ? t.text("联系电话") : u("(none)");
  };
  enum class Move { kArrow, kClick, kNew };
  struct Case {
    const char* what;
    MessageAnswer answer;
    Move move;
  };
  const Case cases[] = {{"save by arrow", MessageAnswer::kSave, Move::kArrow},
                        {"discard by click", MessageAnswer::kDiscard, Move::kClick},
                        {"stay by arrow", MessageAnswer::kCancel, Move::kArrow},
                        {"stay by click", MessageAnswer::kCancel, Move::kClick},
                        {"stay on new", MessageAnswer::kCancel, Move::kNew}};
  for (const Window& window : windows) {
    platform::ui::FormWindow* w = window.open();
    platform::ui::Grid* grid = window.grid(w);
    QLineEdit* phone = window.phone(w);
    const auto click_row = [grid](int row) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                        grid->visualRect(grid->model()->index(row, 1)).center());
      QApplication::processEvents();
    };
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(window.what) + " " + c.what);
      click_row(1);
      const QString name = grid->text(1, 1);
      const QString before = stored_phone(window.table, name);
      const QString other_phone = stored_phone(window.table, grid->text(2, 1));
      const QString typed = QStringLiteral("0571-88%1").arg(++n);
      QTest::mouseClick(phone, Qt::LeftButton);
      phone->selectAll();
      QTest::keyClicks(phone, typed);
      {
        tessaro_test::RealDialogs dialogs;
        dialogs.press(c.answer);
        switch (c.move) {
          case Move::kArrow:
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            break;
          case Move::kClick:
            click_row(2);
            break;
          case Move::kNew:
            window.new_record(w);
            break;
        }
        QApplication::processEvents();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, w->windowTitle() + u("有未保存的修改，是否保存？"));
        EXPECT_EQ(dialogs.shown()[0].buttons, platform::ui::MessageButtons::kSaveDiscardCancel);
      }
      EXPECT_EQ(stored_phone(window.table, name), c.answer == MessageAnswer::kSave ? typed : before);
      EXPECT_EQ(stored_phone(window.table, grid->text(2, 1)), other_phone);
      if (c.answer == MessageAnswer::kCancel) {
        EXPECT_EQ(grid->current_row(), 1);
        EXPECT_FALSE(grid->selectionModel()->isSelected(grid->model()->index(2, 1)));
        EXPECT_EQ(phone->text(), typed);
        // Typed back as shown, the next case starts from nothing typed.
        {
          tessaro_test::RealDialogs dialogs;
          dialogs.press(MessageAnswer::kDiscard);
          grid->setFocus();
          QTest::keyClick(grid, Qt::Key_Down);
          QApplication::processEvents();
        }
        EXPECT_EQ(grid->current_row(), 2);
      } else {
        EXPECT_EQ(grid->current_row(), 2);
        EXPECT_EQ(phone->text(), stored_phone(window.table, grid->text(2, 1)));
      }
    }
    // Closing with typing asks too: 取消 keeps the window, 不保存 closes it.
    click_row(1);
    QTest::mouseClick(phone, Qt::LeftButton);
    QTest::keyClicks(phone, "9");
    {
      tessaro_test::RealDialogs dialogs;
      dialogs.press(MessageAnswer::kCancel).press(MessageAnswer::kDiscard);
      EXPECT_FALSE(w->close());
      EXPECT_TRUE(w->isVisible());
      EXPECT_TRUE(w->close());
    }
  }
}

// Typing over a supplier of one class, then a click on another class of the tree:
// the one box asks over the tree still on the class typed under. 保存 stores the
// typing and lists the class clicked; 不保存 lists it without storing; 取消 keeps
// the tree on the class typed under (the click's own selection too), its list and
// the typing.
TEST_F(SupplierWindowsTest, AnotherClassClickedWithTypingAsksOverTheClassTypedUnder) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  platform::ui::Tree* tree = hub->供应分类框;
  const auto click_class = [tree](int index) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(index)).center());
    QApplication::processEvents();
  };
  const auto stored_phone = [this](const QString& name) {
    Table t(path("gyk/gysz.edb"), password());
    return t.find(platform::db::eq("单位名称", name)) ? t.text("联系电话") : u("(none)");
  };
  const QStringList clothing{u("广州白马男装有限公司"), u("杭州四季青女装批发行")};
  const QStringList shoes{u("温州鹿城鞋业有限公司"), u("义乌帽饰商行")};
  int n = 0;
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    click_class(0);  // 服装
    ASSERT_EQ(column(hub->供应高级表, 1), clothing);
    hub->供应高级表->set_current_cell(2, 1);
    hub->show_tab_page(1);
    const QString name = hub->供应高级表->text(2, 1);
    const QString before = stored_phone(name);
    const QString typed = QStringLiteral("0571-66%1").arg(++n);
    QTest::mouseClick(hub->电话编辑框11, Qt::LeftButton);
    hub->电话编辑框11->selectAll();
    QTest::keyClicks(hub->电话编辑框11, typed);
    {
      tessaro_test::RealDialogs dialogs;
      dialogs.press(answer);
      click_class(3);  // 鞋帽
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, hub->windowTitle() + u("有未保存的修改，是否保存？"));
    }
    EXPECT_EQ(stored_phone(name), answer == MessageAnswer::kSave ? typed : before);
    if (answer == MessageAnswer::kCancel) {
      EXPECT_EQ(tree->selected(), 0);
      EXPECT_TRUE(tree->item_of(0)->isSelected());
      EXPECT_FALSE(tree->item_of(3)->isSelected());
      EXPECT_EQ(column(hub->供应高级表, 1), clothing);
      EXPECT_EQ(hub->供应高级表->current_row(), 2);
      EXPECT_EQ(hub->电话编辑框11->text(), typed);
      // Let go for the next round.
      tessaro_test::RealDialogs dialogs;
      dialogs.press(MessageAnswer::kDiscard);
      click_class(3);
    }
    EXPECT_EQ(tree->selected(), 3);
    EXPECT_EQ(column(hub->供应高级表, 1), shoes);
  }
}

// The list follows the class the tree is on however it got there: arrow keys and
// Home/End list the class reached as a click does, and with typing pending the key
// asks the same one question; 取消 puts the tree back on the class whose suppliers
// are listed, so a later 取消 never leaves the tree on a class not listed.
TEST_F(SupplierWindowsTest, AKeyMoveInTheClassTreeListsTheClassReached) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  platform::ui::Tree* tree = hub->供应分类框;
  tree->expandAll();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item_of(0)).center());
  ASSERT_EQ(column(hub->供应高级表, 1), (QStringList{u("广州白马男装有限公司"), u("杭州四季青女装批发行")}));
  tree->setFocus();
  struct Step {
    Qt::Key key;
    int reached;
    QStringList listed;
  };
  for (const Step& step : {Step{Qt::Key_Down, 1, {u("广州白马男装有限公司")}},
                           Step{Qt::Key_Down, 2, {u("杭州四季青女装批发行")}},
                           Step{Qt::Key_End, 4, {u("其他供应商")}},
                           Step{Qt::Key_Up, 3, {u("温州鹿城鞋业有限公司"), u("义乌帽饰商行")}}}) {
    QTest::keyClick(tree, step.key);
    EXPECT_EQ(tree->selected(), step.reached);
    EXPECT_EQ(customers.supplier_class_path, core::tree_item_path(tree));
    EXPECT_EQ(column(hub->供应高级表, 1), step.listed) << step.reached;
  }
  // Typing pending: the key asks; 取消 keeps the class listed, its list and the typing.
  hub->供应高级表->set_current_cell(1, 1);
  hub->show_tab_page(1);
  QTest::mouseClick(hub->电话编辑框11, Qt::LeftButton);
  QTest::keyClicks(hub->电话编辑框11, "9");
  const QString typed = hub->电话编辑框11->text();
  tree->setFocus();
  {
    tessaro_test::RealDialogs dialogs;
    dialogs.press(MessageAnswer::kCancel);
    QTest::keyClick(tree, Qt::Key_Home);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, hub->windowTitle() + u("有未保存的修改，是否保存？"));
  }
  EXPECT_EQ(tree->selected(), 3);
  EXPECT_EQ(column(hub->供应高级表, 1), (QStringList{u("温州鹿城鞋业有限公司"), u("义乌帽饰商行")}));
  EXPECT_EQ(hub->电话编辑框11->text(), typed);
  {
    tessaro_test::RealDialogs dialogs;
    dialogs.press(MessageAnswer::kDiscard);
    QTest::keyClick(tree, Qt::Key_Home);
  }
  EXPECT_EQ(tree->selected(), 0);
  EXPECT_EQ(column(hub->供应高级表, 1), (QStringList{u("广州白马男装有限公司"), u("杭州四季青女装批发行")}));
}

TEST_F(SupplierWindowsTest, TheBalanceBoxesStoreTheAmountTheyShow) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  hub->名称编辑框11->setText(u("石狮男装厂"));
  hub->账款编辑框11->clear();
  QTest::keyClicks(hub->账款编辑框11, u("1,000"));
  EXPECT_EQ(hub->账款编辑框11->text(), u("1000"));
  EXPECT_EQ(QToolTip::text(), u("挂账金额只能填写数字"));
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  {
    Table gysz(path("gyk/gysz.edb"), password());
    ASSERT_TRUE(gysz.find(platform::db::eq("单位名称", u("石狮男装厂"))));
    EXPECT_EQ(gysz.number("上次余额"), 1000);
  }
  hub->名称编辑框11->setText(u("晋江鞋厂"));
  hub->账款编辑框11->setText(u("1e6"));
  script_.press_on(u("挂账金额只能填写数字"), MessageAnswer::kOk);
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kWarning);
  EXPECT_EQ(stored_class("晋江鞋厂"), u("(none)"));

  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  debtors->应收新增按钮->click();
  debtors->名称编辑框11->setText(u("外借押金"));
  debtors->账款编辑框11->clear();
  QTest::keyClicks(debtors->账款编辑框11, u("1e6"));
  EXPECT_EQ(debtors->账款编辑框11->text(), u("16"));
  QTest::keyClicks(debtors->账款编辑框11, u(".255"));
  EXPECT_EQ(debtors->账款编辑框11->text(), u("16.25"));
  EXPECT_EQ(QToolTip::text(), u("挂账金额最多只能有两位小数"));
  debtors->应收保存按钮->click();
  Table yssz(path("gyk/yssz.edb"), password());
  ASSERT_TRUE(yssz.find(platform::db::eq("单位名称", u("外借押金"))));
  EXPECT_EQ(yssz.number("上次余额"), 16.25);
}

// A name typed with blanks around it is the name it shows: a new supplier or debtor
// and his sub-account are stored without them, so that what finds partners by name
// finds him; his own name typed so renames nothing.
TEST_F(SupplierWindowsTest, ANameTypedWithBlanksAroundItIsStoredWithoutThem) {
  const auto stored_names = [this](const char* table, const QString& name) {
    Table partners(path(table), password());
    Table subjects(path("hsk/slkm.edb"), password());
    return std::pair{partners.count(platform::db::eq("单位名称", name)),
                     subjects.count(platform::db::eq("明细科目", name))};
  };
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  platform::ui::Grid* grid = hub->供应高级表;
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  tessaro_test::type_text(hub->名称编辑框11, u(" 石狮男装厂\u3000"));
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  EXPECT_EQ(stored_names("gyk/gysz.edb", u("石狮男装厂")), std::pair(1, 1));
  EXPECT_EQ(grid->text(grid->row_count() - 1, 1), u("石狮男装厂"));

  // 义乌帽饰商行 with a blank typed after his name: his phone changes, his name stays.
  grid->set_current_cell(4, 0);
  hub->show_supplier_row();
  ASSERT_EQ(hub->名称编辑框11->text(), u("义乌帽饰商行"));
  hub->名称编辑框11->setFocus();
  hub->名称编辑框11->end(false);
  tessaro_test::type_text(hub->名称编辑框11, " ");
  hub->电话编辑框11->selectAll();
  tessaro_test::type_text(hub->电话编辑框11, "0579-6666");
  hub->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_EQ(stored_names("gyk/gysz.edb", u("义乌帽饰商行")), std::pair(1, 1));
  EXPECT_EQ(grid->text(4, 1), u("义乌帽饰商行"));
  EXPECT_EQ(grid->text(4, 3), "0579-6666");
  EXPECT_EQ(hub->名称编辑框11->text(), u("义乌帽饰商行"));

  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  platform::ui::Grid* rows = debtors->应收高级表;
  debtors->应收新增按钮->click();
  tessaro_test::type_text(debtors->名称编辑框11, u("外借押金  "));
  debtors->应收保存按钮->click();
  EXPECT_EQ(stored_names("gyk/yssz.edb", u("外借押金")), std::pair(1, 1));
  const int row = rows->row_count() - 1;
  EXPECT_EQ(rows->text(row, 1), u("外借押金"));
  rows->set_current_cell(row, 0);
  debtors->show_receivable_row();
  debtors->名称编辑框11->setFocus();
  debtors->名称编辑框11->home(false);
  tessaro_test::type_text(debtors->名称编辑框11, u("\u3000"));
  debtors->电话编辑框11->selectAll();
  tessaro_test::type_text(debtors->电话编辑框11, "0579-7777");
  debtors->应收修改按钮->click();
  EXPECT_EQ(stored_names("gyk/yssz.edb", u("外借押金")), std::pair(1, 1));
  EXPECT_EQ(rows->text(row, 1), u("外借押金"));
  EXPECT_EQ(rows->text(row, 2), "0579-7777");
}

// A supplier's or debtor's name stored before names were held to the documents'
// separators ("$" and "￥" split a document's line texts) is his name as stored: a
// change of his telephone is stored, the name left as it is; a new name typed with
// one is still refused.
TEST_F(SupplierWindowsTest, ANameStoredWithASeparatorDoesNotRefuseAChangeOfAnotherBox) {
  const auto store_name = [this](const char* table, const char* subject, const QString& from, const QString& to) {
    Table partners(path(table), password());
    ASSERT_TRUE(partners.find(platform::db::eq(u("单位名称"), from)));
    ASSERT_TRUE(partners.set(u("单位名称"), to));
    Table slkm(path("hsk/slkm.edb"), password());
    ASSERT_TRUE(slkm.find(platform::db::eq(u("明细科目"), from) && platform::db::eq(u("总账科目"), u(subject))));
    ASSERT_TRUE(slkm.set(u("明细科目"), to));
  };
  const auto phone_of = [this](const char* table, const QString& name) {
    Table partners(path(table), password());
    return partners.find(platform::db::eq(u("单位名称"), name)) ? partners.text(u("联系电话")) : u("(none)");
  };
  const QString supplier = u("义乌帽饰$商行");
  store_name("gyk/gysz.edb", "应付账款", u("义乌帽饰商行"), supplier);
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  platform::ui::Grid* grid = hub->供应高级表;
  grid->set_current_cell(4, 0);
  hub->show_supplier_row();
  ASSERT_EQ(hub->名称编辑框11->text(), supplier);
  hub->电话编辑框11->selectAll();
  tessaro_test::type_text(hub->电话编辑框11, "0579-6666");
  hub->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  EXPECT_TRUE(script_.shown_texts().isEmpty());
  EXPECT_EQ(phone_of("gyk/gysz.edb", supplier), "0579-6666");
  EXPECT_EQ(grid->text(4, 3), "0579-6666");
  // Another name with a separator is refused, nothing written.
  hub->名称编辑框11->selectAll();
  tessaro_test::type_text(hub->名称编辑框11, u("义乌帽饰￥商行"));
  script_.press(MessageAnswer::kOk);
  hub->供应工具条1->button(SupplierHubWindow::kModifyButton)->click();
  ASSERT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(script_.shown_texts().last(), u("单位名称中不能含有“￥”，请修改"));
  EXPECT_EQ(phone_of("gyk/gysz.edb", supplier), "0579-6666");

  const QString debtor = u("备用$金");
  store_name("gyk/yssz.edb", "其他应收款", u("备用金"), debtor);
  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  platform::ui::Grid* rows = debtors->应收高级表;
  rows->set_current_cell(1, 0);
  debtors->show_receivable_row();
  ASSERT_EQ(debtors->名称编辑框11->text(), debtor);
  debtors->电话编辑框11->selectAll();
  tessaro_test::type_text(debtors->电话编辑框11, "0579-7777");
  debtors->应收修改按钮->click();
  EXPECT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(phone_of("gyk/yssz.edb", debtor), "0579-7777");
  EXPECT_EQ(rows->text(1, 2), "0579-7777");
}

TEST_F(SupplierWindowsTest, FirstDebtorGets700001AndAChosenStaffMembersNumber) {
  {
    Table yssz(path("gyk/yssz.edb"), password());
    ASSERT_TRUE(yssz.zap());
  }
  OtherReceivablesWindow* window = open<OtherReceivablesWindow>();
  EXPECT_EQ(window->应收高级表->row_count(), 1);
  window->应收新增按钮->click();
  EXPECT_EQ(window->编号编辑框11->text(), "700001");
  window->名称编辑框11->setText(u("外借押金"));
  window->应收保存按钮->click();
  EXPECT_EQ(column(window->应收高级表, 0), QStringList{"700001"});
  EXPECT_EQ(window->编号编辑框11->text(), "700002");

  // The staff roster ordered by name; choosing 李建国 by name gives his file number.
  ASSERT_GE(window->staff().size(), 8);
  int li = -1;
  for (int i = 0; i < window->staff().size(); ++i)
    if (window->staff()[i].name == u("李建国")) li = i;
  ASSERT_GE(li, 0);
  emit window->姓名框->aboutToDropDown();
  EXPECT_EQ(window->姓名框->count(), window->staff().size());
  window->姓名框->setCurrentIndex(li);
  emit window->姓名框->activated(li);
  EXPECT_EQ(window->编号编辑框11->text(), "1002");
  EXPECT_EQ(window->名称编辑框11->text(), u("李建国"));
  window->应收保存按钮->click();
  EXPECT_EQ(column(window->应收高级表, 0), (QStringList{"700001", "1002"}));
  Table yssz(path("gyk/yssz.edb"), password());
  yssz.last();
  EXPECT_EQ(yssz.number("单位编号"), 1002);
  EXPECT_EQ(yssz.text("单位名称"), u("李建国"));
}

// An empty list says so and prints nothing.
TEST_F(SupplierWindowsTest, PrintingAnEmptyListOnlySaysSo) {
  {
    Table yssz(path("gyk/yssz.edb"), password());
    ASSERT_TRUE(yssz.zap());
  }
  OtherReceivablesWindow* window = open<OtherReceivablesWindow>();
  script_.press(MessageAnswer::kOk);
  window->应收打印按钮->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("当前没有可打印的内容。")});
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace

namespace {

// Typing a shortcut lists its suppliers; Enter leaves only the first match in the
// list, with its boxes filled.
TEST_F(SupplierWindowsTest, QuickSearchNarrowsTheListToTheChosenSupplier) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  hub->供应工具条->button(SupplierHubWindow::kQueryButton)->click();
  EXPECT_TRUE(hub->供应选择夹->isVisible());
  hub->供应查询编辑框->setText("W");
  EXPECT_EQ(column(hub->供应查询表, 1), QStringList{u("温州鹿城鞋业有限公司")});
  hub->供应查询编辑框->setText("Y");
  EXPECT_EQ(column(hub->供应查询表, 0), QStringList{"900004"});
  emit hub->供应查询编辑框->returnPressed();
  EXPECT_EQ(column(hub->供应高级表, 1), QStringList{u("义乌帽饰商行")});
  EXPECT_EQ(hub->名称编辑框11->text(), u("义乌帽饰商行"));
  hub->供应查询编辑框->clear();
  EXPECT_EQ(hub->供应查询表->row_count(), 1);
}

}  // namespace

namespace {

// Each list's print set-up has its own caption and offers the font its print uses.
TEST_F(SupplierWindowsTest, PrintSetUpsCarryTheirOwnCaptionAndThePrintsFont) {
  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  debtors->应收打印设置按钮->click();
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  hub->供应工具条->button(SupplierHubWindow::kPrintSetupButton)->click();
  struct Case {
    const char* caption;
    const char* title;
  };
  for (const Case& c : {Case{"其他应收打印设置", "其他应收信息"}, Case{"供应商打印设置", "供应商信息表"}}) {
    auto* setup = qobject_cast<core::PrintSetupWindow*>(platform::ui::find_window(u(c.caption)));
    ASSERT_TRUE(setup) << c.caption;
    windows_ << setup;
    EXPECT_EQ(setup->字体编辑框->text(), u("黑体,14")) << c.caption;
    EXPECT_EQ(setup->标题编辑框->text(), u(c.title)) << c.caption;
  }
}

}  // namespace

namespace {

// A class renamed to a sibling's title would share its path, and the save would
// merge both classes' suppliers for good: the rename is refused, by 修改 and in the
// tree box alike, also with blanks around the title, as is a separator of the
// documents' texts; the same title under another parent is no sibling's.
// Closing the class window with a rename not saved asks: 取消 stays with the tree as
// typed, 不保存 lets the rename go, 保存 stores it and carries it into the suppliers'
// 分类. A window closed with nothing changed, or only the selection moved, asks nothing.
TEST_F(SupplierWindowsTest, ClosingTheClassWindowWithARenameNotSavedAsks) {
  const QString question = platform::ui::pending_typing_question(kSupplierClassesTitle);
  const auto open_classes = [this] {
    auto* window = new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
    window->open_non_modal(nullptr);
    windows_ << window;
    return QPointer<SupplierClassWindow>(window);
  };
  {
    QPointer<SupplierClassWindow> window = open_classes();
    window->供应分类树型框->setFocus();
    window->供应分类树型框->select(0);
    QTest::keyClick(window->供应分类树型框, Qt::Key_Down);
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_FALSE(script_.shown_texts().contains(question));
  }
  struct Case {
    MessageAnswer answer;
    bool closed;
    const char* stored;  // 义乌帽饰商行's class (under 鞋帽) afterwards
  };
  const Case cases[] = {{MessageAnswer::kCancel, false, "鞋帽"},
                        {MessageAnswer::kDiscard, true, "鞋帽"},
                        {MessageAnswer::kSave, true, "帽饰"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    QPointer<SupplierClassWindow> window = open_classes();
    platform::ui::Tree* tree = window->供应分类树型框;
    ASSERT_EQ(tree->text(3), u("鞋帽"));
    script_.enter(u("帽饰"));
    tree->select(3);
    QTest::mouseClick(window->按钮7, Qt::LeftButton);
    ASSERT_EQ(tree->text(3), u("帽饰"));
    const qsizetype asked = script_.shown_texts().count(question);
    script_.press_on(question, c.answer);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(script_.shown_texts().count(question), asked + 1);
    EXPECT_EQ(!window.isNull() && window->isVisible(), !c.closed);
    if (!c.closed) {
      EXPECT_EQ(tree->text(3), u("帽饰"));
    }
    EXPECT_EQ(stored_class("义乌帽饰商行"), u(c.stored));
    if (!c.closed) window->force_close();
    QApplication::processEvents();
  }
}

// A depth an older version stored out of step (5 under a class of depth 1) is shown
// put right; once another window's save stored it put right, this window's own
// rename is no change beside it and goes through.
TEST_F(SupplierWindowsTest, ADepthPutRightByAnotherWindowsSaveIsNoChange) {
  ASSERT_EQ(tessaro_test::sqlite_rows(path("gyk/gyfl.edb"), u("UPDATE data SET 层次 = 5 WHERE 标题 = '男装'")),
            QStringList());
  const auto open_classes = [this] {
    auto* window = new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
    window->open_non_modal(nullptr);
    windows_ << window;
    return window;
  };
  SupplierClassWindow* here = open_classes();
  ASSERT_EQ(here->供应分类树型框->text(1), u("男装"));
  ASSERT_EQ(here->供应分类树型框->depth(1), 2);
  SupplierClassWindow* there = open_classes();
  for (const char* title : {"成衣", "服装"}) {
    script_.enter(u(title));
    there->供应分类树型框->select(0);
    there->按钮7->click();
    ASSERT_TRUE(there->save_classes()) << title;
  }
  ASSERT_EQ(tessaro_test::sqlite_rows(path("gyk/gyfl.edb"), u("SELECT 层次 FROM data WHERE 标题 = '男装'")),
            QStringList{u("2")});
  script_.enter(u("帽饰"));
  here->供应分类树型框->select(3);
  here->按钮7->click();
  EXPECT_TRUE(here->save_classes());
  EXPECT_EQ(stored_class("义乌帽饰商行"), u("帽饰"));
}

// A class added with 加同级 opens its title for typing in the tree box. Closing the
// window while the title is still being typed asks over the title as typed: 保存
// stores it (never the placeholder), 取消 stays with it in the tree, 不保存 stores nothing.
TEST_F(SupplierWindowsTest, ClosingTheClassWindowWhileANewTitleIsTypedKeepsTheTyping) {
  const QString question = platform::ui::pending_typing_question(kSupplierClassesTitle);
  const auto stored_titles = [this] {
    QStringList titles;
    Table gyfl(path("gyk/gyfl.edb"), password());
    for (gyfl.first(); !gyfl.eof(); gyfl.next()) titles << gyfl.text(core::kTreeFieldTitle);
    return titles;
  };
  const QStringList before = stored_titles();
  struct Case {
    MessageAnswer answer;
    bool closed;
    bool stored;
  };
  const Case cases[] = {{MessageAnswer::kCancel, false, false},
                        {MessageAnswer::kDiscard, true, false},
                        {MessageAnswer::kSave, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    auto* opened = new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
    opened->open_non_modal(nullptr);
    windows_ << opened;
    QPointer<SupplierClassWindow> window(opened);
    platform::ui::Tree* tree = window->供应分类树型框;
    tree->select(3);
    QTest::mouseClick(window->按钮5, Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    tessaro_test::type_text(editor, u("饰品"));
    script_.press_on(question, c.answer);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(!window.isNull() && window->isVisible(), !c.closed);
    const QStringList titles = stored_titles();
    EXPECT_EQ(titles.contains(u("饰品")), c.stored);
    EXPECT_FALSE(titles.contains(core::kNewSiblingItemText));
    if (!c.stored) {
      EXPECT_EQ(titles, before);
    }
    if (!c.closed) {
      const QStringList shown = [tree] {
        QStringList texts;
        for (const auto& item : tree->items()) texts << item.text;
        return texts;
      }();
      EXPECT_TRUE(shown.contains(u("饰品")));
      window->force_close();
    }
    QApplication::processEvents();
  }
  // A title typed that a sibling bears is refused as the tree refuses it, and the
  // window stays without asking.
  const QStringList saved_titles = stored_titles();
  auto* opened = new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
  opened->open_non_modal(nullptr);
  windows_ << opened;
  QPointer<SupplierClassWindow> window(opened);
  platform::ui::Tree* tree = window->供应分类树型框;
  tree->select(3);
  QTest::mouseClick(window->按钮5, Qt::LeftButton);
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  tessaro_test::type_text(editor, u("鞋帽"));
  const qsizetype asked = script_.shown_texts().count(question);
  script_.press(MessageAnswer::kOk);
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(!window.isNull() && window->isVisible());
  EXPECT_EQ(script_.shown_texts().last(), u("分类名称“鞋帽”已经存在，请换一个名称"));
  EXPECT_EQ(script_.shown_texts().count(question), asked);
  EXPECT_EQ(stored_titles(), saved_titles);
  if (window) window->force_close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// A title is stored without the blanks typed around it, and the suppliers of the
// class follow it so; the class's own title with blanks around it is no rename.
TEST_F(SupplierWindowsTest, AClassTitleIsStoredWithoutTheBlanksTypedAroundIt) {
  SupplierClassWindow* window =
      new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
  window->open_non_modal(nullptr);
  windows_ << window;
  platform::ui::Tree* tree = window->供应分类树型框;
  // 服装 (男装, 女装), 鞋帽, 其他.
  ASSERT_EQ(tree->text(3), u("鞋帽"));
  script_.enter(u(" 鞋帽 "));
  tree->select(3);
  window->按钮7->click();
  EXPECT_EQ(tree->text(3), u("鞋帽"));
  script_.enter(u("　箱包 "));
  window->按钮7->click();
  EXPECT_EQ(tree->text(3), u("箱包"));
  // Typed in the tree box itself.
  tree->select(4);
  tree->rename(4);
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText(u(" 配饰\t"));
  tree->select(0);
  EXPECT_EQ(tree->text(4), u("配饰"));
  ASSERT_TRUE(window->save_classes());
  QStringList titles;
  {
    Table gyfl(path("gyk/gyfl.edb"), password());
    for (gyfl.first(); !gyfl.eof(); gyfl.next()) titles << gyfl.text(core::kTreeFieldTitle);
  }
  EXPECT_EQ(titles, (QStringList{u("服装"), u("男装"), u("女装"), u("箱包"), u("配饰")}));
  EXPECT_EQ(stored_class("义乌帽饰商行"), u("箱包"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(SupplierWindowsTest, AClassCannotTakeASiblingsTitle) {
  SupplierClassWindow* window =
      new SupplierClassWindow(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password());
  window->open_non_modal(nullptr);
  windows_ << window;
  platform::ui::Tree* tree = window->供应分类树型框;
  const auto taken = [](const QString& title) {
    return u("分类名称“") + title + u("”已经存在，请换一个名称");
  };
  struct Case {
    int item;
    const char* title;
    QString refusal;
  };
  // 服装 (男装, 女装), 鞋帽, 其他.
  const Case cases[] = {{3, "服装", taken(u("服装"))},
                        {3, " 其他 ", taken(u("其他"))},
                        {2, "男装", taken(u("男装"))},
                        {2, "男装 ", taken(u("男装"))},
                        {3, "鞋$帽", u("分类名称中不能含有“$”，请修改")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QString before = tree->text(c.item);
    script_.enter(u(c.title)).press(MessageAnswer::kOk);
    tree->select(c.item);
    window->按钮7->click();
    EXPECT_EQ(tree->text(c.item), before);
    EXPECT_EQ(script_.shown_texts().last(), c.refusal);
  }
  // Typed in the tree box itself.
  tree->select(4);
  tree->rename(4);
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText(u("鞋帽"));
  script_.press(MessageAnswer::kOk);
  tree->select(0);
  EXPECT_EQ(tree->text(4), u("其他"));
  // The save refuses such a tree too, writing nothing; a title only a class under
  // another parent bears is taken.
  QList<goods::ClassItem> items;
  for (const auto& item : tree->items())
    items.append({item.text, item.image, item.selected_image, item.value, item.depth});
  const QStringList stored = stored_class_paths(items);
  items[4].text = u("鞋帽");
  QString error;
  EXPECT_FALSE(save_supplier_classes(path("gyk/gyfl.edb"), path("gyk/gysz.edb"), password(), items,
                                     class_moves(items, stored), &error));
  EXPECT_EQ(error, taken(u("鞋帽")));
  EXPECT_EQ(stored_class("义乌帽饰商行"), u("鞋帽"));
  script_.enter(u("男装"));
  tree->select(4);
  window->按钮7->click();
  EXPECT_EQ(tree->text(4), u("男装"));
  EXPECT_TRUE(window->save_classes());
}

}  // namespace

namespace {

// The staff pickers store the member taken (his file number and name into the
// boxes) the moment one is taken: a key over the closed picker that only moves
// takes nobody, so the name the user typed stays.
TEST_F(SupplierWindowsTest, AKeyThatOnlyMovesOverAStaffPickerTakesNobody) {
  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  for (platform::ui::ComboBox* picker : {debtors->编号框, debtors->姓名框}) {
    // Its list once dropped down holds the staff.
    picker->showPopup();
    picker->hidePopup();
    ASSERT_GT(picker->count(), 0);
  }
  debtors->应收新增按钮->click();
  const QString number = debtors->编号编辑框11->text();
  ASSERT_FALSE(number.isEmpty());
  tessaro_test::type_text(debtors->名称编辑框11, u("押金王"));
  for (platform::ui::ComboBox* picker : {debtors->编号框, debtors->姓名框}) {
    picker->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp}) {
      QTest::keyClick(picker, key);
      picker->hidePopup();
      EXPECT_EQ(debtors->编号编辑框11->text(), number) << picker->objectName().toStdString() << " " << key;
      EXPECT_EQ(debtors->名称编辑框11->text(), u("押金王"))
          << picker->objectName().toStdString() << " " << key;
    }
  }
}

// A class picked for a supplier being typed, renamed in the class window before the
// supplier is saved: the record page and the save follow it under its new title,
// and the supplier goes into it, neither under the old title nor refused.
TEST_F(SupplierWindowsTest, AClassPickedAndRenamedBeforeTheSaveTakesTheSupplierUnderItsNewTitle) {
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  hub->显示分类框->select(3);  // 鞋帽
  ASSERT_EQ(hub->编辑框1->text(), u("鞋帽"));
  tessaro_test::type_text(hub->名称编辑框11, u("石狮鞋厂"));
  script_.drive_modal_as<SupplierClassWindow>([](SupplierClassWindow& classes) {
    classes.供应分类树型框->select(3);
    ASSERT_EQ(classes.供应分类树型框->text(3), u("鞋帽"));
    classes.供应分类树型框->set_text(3, u("鞋帽配饰"));
    classes.按钮1->click();
    classes.close();
  });
  // The list is read again after the save: the supplier typed is asked for, and saved.
  script_.press_on(save_typing_question(hub->windowTitle()), MessageAnswer::kSave);
  hub->供应工具条->button(SupplierHubWindow::kClassesButton)->click();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(stored_class("石狮鞋厂"), u("鞋帽配饰"));
  EXPECT_EQ(customers.supplier_class_path, u("鞋帽配饰"));
}

// 删除 acts on the grid's current row. A new partner begun with 新建 or 新增 and
// typed, not saved, is asked about first, as any move off it is: 取消 keeps it and
// deletes nothing; 不保存 lets it go, and the row is deleted.
TEST_F(SupplierWindowsTest, ADeleteWhileANewPartnerIsTypedAsksAboutItFirst) {
  ASSERT_TRUE(add_receivable(receivable_tables(), ReceivableForm{"700002", u("押金"), "", "YJ", "0"}).ok);
  SupplierHubWindow* hub = open<SupplierHubWindow>();
  OtherReceivablesWindow* debtors = open<OtherReceivablesWindow>();
  struct Case {
    const char* table;
    const char* name;
    platform::ui::Grid* grid;
    QWidget* window;
    std::function<void()> begin_new;
    QLineEdit* name_box;
    std::function<void()> remove;
  };
  const Case cases[] = {
      {"gyk/gysz.edb", "温州鹿城鞋业有限公司", hub->供应高级表, hub,
       [hub] { hub->供应工具条->button(SupplierHubWindow::kNewButton)->click(); }, hub->名称编辑框11,
       [hub] { hub->供应工具条1->button(SupplierHubWindow::kDeleteButton)->click(); }},
      {"gyk/yssz.edb", "押金", debtors->应收高级表, debtors, [debtors] { debtors->应收新增按钮->click(); },
       debtors->名称编辑框11, [debtors] { debtors->应收删除按钮->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stored = [&] {
      Table t(path(c.table), password());
      return t.find(platform::db::eq("单位名称", u(c.name)));
    };
    const int row = static_cast<int>(column(c.grid, 1).indexOf(u(c.name))) + 1;
    ASSERT_GE(row, 1);
    c.grid->set_current_cell(row, 0);
    c.begin_new();
    tessaro_test::type_text(c.name_box, u("新来的单位"));
    script_.press_on(save_typing_question(c.window->windowTitle()), MessageAnswer::kCancel);
    c.remove();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_TRUE(stored());
    EXPECT_EQ(c.name_box->text(), u("新来的单位"));

    script_.press_on(save_typing_question(c.window->windowTitle()), MessageAnswer::kDiscard);
    c.remove();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(column(c.grid, 1).contains(u(c.name)));
  }
}

}  // namespace
