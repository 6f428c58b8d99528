#include "core/operator_rights_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "core/operator_rights.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "core/shared/references.h"
#include "core/shared/operator_password.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/typing.h"

namespace {

using core::OperatorRightsWindow;
using platform::ui::DialogKind;
using platform::ui::DialogRecord;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

struct Record {
  QString name;
  QString right;
  bool granted;
  QString password_hash;
  friend bool operator==(const Record&, const Record&) = default;
};

std::vector<std::pair<QString, MessageIcon>> message_icons(const DialogScript& script) {
  std::vector<std::pair<QString, MessageIcon>> out;
  for (const DialogRecord& d : script.shown()) {
    if (d.kind == DialogKind::kMessage) out.emplace_back(d.text, d.icon);
  }
  return out;
}

class OperatorRightsWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    const platform::settings::PasswordMaterial& material = platform::settings::password_material();
    context_.password_material = material;
    context_.operator_table = path("vmd/pswd.edb");
    context_.operator_name = "yyy";
    EXPECT_TRUE(platform::files::make_folder(path("vmd")));
    ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
    const core::Rights rights = core::read_operator_rights(context_.operator_table, table_password(), "yyy");
    context_.rights = rights;
  }

  static QString table_password() { return platform::settings::table_password(); }

  core::OperatorRightsResult open(DialogScript& script, std::function<void(OperatorRightsWindow&)> driver) {
    script.drive_modal_as<OperatorRightsWindow>(driver);
    return core::open_operator_rights(context_, {});
  }

  std::vector<Record> records() {
    std::vector<Record> out;
    platform::db::Table t(context_.operator_table, table_password());
    for (t.first(); !t.eof(); t.next()) {
      out.push_back({t.text("姓名"), t.text("对象"), t.logical("权限"), t.text("密码")});
    }
    return out;
  }

  std::vector<Record> records_of(const QString& name) {
    std::vector<Record> out;
    for (const Record& r : records()) {
      if (r.name == name) out.push_back(r);
    }
    return out;
  }

  static void select(OperatorRightsWindow& w, const QString& name) {
    const QList<QListWidgetItem*> items = w.权限表->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    w.权限表->setCurrentItem(items.first());
  }

  core::Session context_;
};

TEST_F(OperatorRightsWindowTest, NewOperatorGetsEveryRightInListOrderWithTheTicks) {
  DialogScript script;
  script.press_on("添加成功", MessageAnswer::kOk);
  open(script, [&](OperatorRightsWindow& w) {
    EXPECT_EQ(w.windowTitle(), "操作员权限设置");
    ASSERT_EQ(w.权限表->count(), 1);
    // The template operator shows every right ticked, and no stored password.
    select(w, "yyy");
    for (const core::RightTick& t : w.ticks()) EXPECT_TRUE(t.granted) << t.name.toStdString();
    EXPECT_EQ(w.编辑框1->text(), "yyy");
    EXPECT_TRUE(w.编辑框2->text().isEmpty());

    QTest::mouseClick(w.按钮7, Qt::LeftButton);
    for (const core::RightTick& t : w.ticks()) EXPECT_FALSE(t.granted);
    w.编辑框1->setText("张三");
    QTest::keyClicks(w.编辑框2, "abc123");
    w.选择列表框1->set_checked(0, true);  // 商品销售
    w.选择列表框5->set_checked(1, true);  // 数据清理
    w.选择列表框7->set_checked(9, true);  // 报表设计
    QTest::mouseClick(w.按钮1, Qt::LeftButton);
    EXPECT_EQ(w.权限表->count(), 2);
    EXPECT_EQ(w.权限表->item(1)->text(), "张三");

    // Shown again from the table: the same three ticks.
    select(w, "张三");
    QStringList granted;
    for (const core::RightTick& t : w.ticks()) {
      if (t.granted) granted << t.name;
    }
    EXPECT_EQ(granted, (QStringList{"商品销售", "数据清理", "报表设计"}));
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(message_icons(script),
            (std::vector<std::pair<QString, MessageIcon>>{{"添加成功", MessageIcon::kInformation}}));

  const std::vector<Record> added = records_of("张三");
  const QStringList order = core::rights_in_window_order();
  ASSERT_EQ(added.size(), 42u);
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(added[i].right, order[i]);
    EXPECT_EQ(added[i].granted, order[i] == "商品销售" || order[i] == "数据清理" || order[i] == "报表设计")
        << order[i].toStdString();
    EXPECT_EQ(added[i].password_hash, added[0].password_hash);
  }
  EXPECT_TRUE(core::verify_operator_password(added[0].password_hash, "abc123"));
  EXPECT_EQ(records_of("yyy").size(), 46u);
}

// A right ticked off for an operator, then another operator clicked, 新建 or
// closing: the one box asks over the list still on the operator typed for. 保存
// changes that operator as 修改 does, 不保存 lets the tick go, 取消 keeps the list
// on the operator (the click's own selection too) and the tick.
TEST_F(OperatorRightsWindowTest, LeavingChangedTicksAsksSaveDiscardOrStay) {
  const QString question = "操作员权限有未保存的修改，是否保存？";
  const QString right = core::rights_in_window_order().value(0);
  const auto stored_tick = [this, &right](const QString& name) {
    for (const Record& r : records_of(name))
      if (r.right == right) return r.granted;
    return false;
  };
  enum class Move { kClick, kNew, kClose };
  struct Case {
    MessageAnswer answer;
    Move move;
  };
  const Case cases[] = {{MessageAnswer::kCancel, Move::kClick}, {MessageAnswer::kCancel, Move::kNew},
                        {MessageAnswer::kCancel, Move::kClose}, {MessageAnswer::kDiscard, Move::kClick},
                        {MessageAnswer::kSave, Move::kClick}};
  DialogScript script;
  script.press_on("添加成功", MessageAnswer::kOk);
  open(script, [&](OperatorRightsWindow& w) {
    const auto click_operator = [&w](int row) {
      QTest::mouseClick(w.权限表->viewport(), Qt::LeftButton, {}, w.权限表->visualItemRect(w.权限表->item(row)).center());
      QApplication::processEvents();
    };
    // 张三 with every right but the first.
    click_operator(0);
    QTest::mouseClick(w.按钮7, Qt::LeftButton);
    QTest::mouseClick(w.按钮4, Qt::LeftButton);
    w.选择列表框1->set_checked(0, false);
    QTest::keyClicks(w.编辑框1, "zhang");
    QTest::keyClicks(w.编辑框2, "abc123");
    QTest::mouseClick(w.按钮1, Qt::LeftButton);
    ASSERT_EQ(w.权限表->count(), 2);
    ASSERT_FALSE(stored_tick("zhang"));
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(static_cast<int>(c.answer)).arg(static_cast<int>(c.move)).toStdString());
      click_operator(1);
      ASSERT_EQ(w.编辑框1->text(), "zhang");
      ASSERT_FALSE(w.选择列表框1->is_checked(0));
      // The first right ticked with the keys.
      w.选择列表框1->setFocus();
      w.选择列表框1->setCurrentRow(0);
      QTest::keyClick(w.选择列表框1, Qt::Key_Space);
      ASSERT_TRUE(w.选择列表框1->is_checked(0));
      script.press_on(question, c.answer);
      if (c.answer == MessageAnswer::kSave) script.press_on("修改成功", MessageAnswer::kOk);
      switch (c.move) {
        case Move::kClick:
          click_operator(0);
          break;
        case Move::kNew:
          QTest::mouseClick(w.按钮7, Qt::LeftButton);
          break;
        case Move::kClose:
          EXPECT_FALSE(w.close());
          break;
      }
      EXPECT_TRUE(tessaro_test::all_answers_used(script));
      EXPECT_EQ(stored_tick("zhang"), c.answer == MessageAnswer::kSave);
      if (c.answer == MessageAnswer::kCancel) {
        EXPECT_EQ(w.selected_operator(), "zhang");
        EXPECT_FALSE(w.权限表->item(0)->isSelected());
        EXPECT_EQ(w.编辑框1->text(), "zhang");
        EXPECT_TRUE(w.选择列表框1->is_checked(0));
        // Let go for the next round.
        script.press_on(question, MessageAnswer::kDiscard);
        click_operator(0);
        EXPECT_TRUE(tessaro_test::all_answers_used(script));
        EXPECT_FALSE(stored_tick("zhang"));
      }
      EXPECT_EQ(w.selected_operator(), "yyy");
      EXPECT_EQ(w.编辑框1->text(), "yyy");
    }
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Moved off with a key, the question on changed ticks comes once: 取消 keeps the
// operator and the ticks, 不保存 then lets the list move; ticks put back as shown
// leave nothing to ask about.
TEST_F(OperatorRightsWindowTest, AKeyMoveAsksOnceAndOnlyWhileTicksDiffer) {
  const QString question = "操作员权限有未保存的修改，是否保存？";
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", false}}).done);
  const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Home, Qt::Key_PageUp};
  DialogScript script;
  int asked = 0;
  open(script, [&](OperatorRightsWindow& w) {
    QListWidget* list = w.权限表;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(w.selected_operator(), "张三");
    for (const Qt::Key key : keys) {
      SCOPED_TRACE(static_cast<int>(key));
      ASSERT_EQ(w.编辑框1->text(), "张三");
      w.选择列表框1->setFocus();
      w.选择列表框1->setCurrentRow(0);
      QTest::keyClick(w.选择列表框1, Qt::Key_Space);
      ASSERT_TRUE(w.选择列表框1->is_checked(0));
      list->setFocus();
      script.press_on(question, MessageAnswer::kCancel);
      QTest::keyClick(list, key);
      QApplication::processEvents();
      EXPECT_EQ(script.shown_texts().count(question), ++asked);
      EXPECT_TRUE(tessaro_test::all_answers_used(script));
      EXPECT_EQ(w.selected_operator(), "张三");
      EXPECT_EQ(list->currentRow(), 1);
      EXPECT_TRUE(w.选择列表框1->is_checked(0));
      script.press_on(question, MessageAnswer::kDiscard);
      QTest::keyClick(list, key);
      QApplication::processEvents();
      EXPECT_EQ(script.shown_texts().count(question), ++asked);
      EXPECT_EQ(w.selected_operator(), "yyy");
      QTest::keyClick(list, Qt::Key_Down);
      ASSERT_EQ(w.selected_operator(), "张三");
      EXPECT_FALSE(w.选择列表框1->is_checked(0));
    }
    // Ticked, stayed with, and unticked again: nothing differs, the move asks nothing.
    ASSERT_EQ(w.selected_operator(), "张三");
    const auto tick_first = [&w] {
      w.选择列表框1->setFocus();
      w.选择列表框1->setCurrentRow(0);
      QTest::keyClick(w.选择列表框1, Qt::Key_Space);
    };
    tick_first();
    list->setFocus();
    script.press_on(question, MessageAnswer::kCancel);
    QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(script.shown_texts().count(question), ++asked);
    tick_first();
    EXPECT_FALSE(w.选择列表框1->is_checked(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(script.shown_texts().count(question), asked);
    EXPECT_EQ(w.selected_operator(), "yyy");
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(OperatorRightsWindowTest, TheListTakingTheFocusShowsNoOperatorUntilOneIsChosen) {
  DialogScript script;
  open(script, [](OperatorRightsWindow& w) {
    w.activateWindow();
    w.权限表->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.权限表->hasFocus());
    // Nothing is chosen, so nothing may look chosen: 修改 and 删除 would refuse it.
    EXPECT_TRUE(w.selected_operator().isEmpty());
    EXPECT_TRUE(w.编辑框1->text().isEmpty());
    for (const core::RightTick& t : w.ticks()) EXPECT_FALSE(t.granted) << t.name.toStdString();

    QTest::mouseClick(w.权限表->viewport(), Qt::LeftButton, {},
                      w.权限表->visualItemRect(w.权限表->item(0)).center());
    EXPECT_EQ(w.selected_operator(), "yyy");
    EXPECT_EQ(w.编辑框1->text(), "yyy");
    for (const core::RightTick& t : w.ticks()) EXPECT_TRUE(t.granted) << t.name.toStdString();
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(OperatorRightsWindowTest, DeleteWithNothingSelectedAsksThenSaysSo) {
  DialogScript script;
  script.press_on("即将删除登陆权限，确定吗?", MessageAnswer::kOk);
  script.press_on("请选择删除对象", MessageAnswer::kOk);
  open(script, [](OperatorRightsWindow& w) {
    ASSERT_TRUE(w.selected_operator().isEmpty());
    QTest::mouseClick(w.按钮3, Qt::LeftButton);
    EXPECT_EQ(w.权限表->count(), 1);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  const auto shown = message_icons(script);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].second, MessageIcon::kWarning);
  EXPECT_EQ(shown[1], std::make_pair(QString("请选择删除对象"), MessageIcon::kInformation));
  EXPECT_EQ(script.shown()[1].buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(records().size(), 46u);
}

TEST_F(OperatorRightsWindowTest, RenamingTheLoggedInOperatorKeepsItsRights) {
  DialogScript script;
  script.press_on("修改成功", MessageAnswer::kOk);
  const core::OperatorRightsResult result = open(script, [&](OperatorRightsWindow& w) {
    select(w, "yyy");
    w.编辑框1->setText("老板");
    // The password box stays empty: the operator keeps the old password.
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    EXPECT_EQ(w.权限表->item(0)->text(), "老板");
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(message_icons(script),
            (std::vector<std::pair<QString, MessageIcon>>{{"修改成功", MessageIcon::kInformation}}));

  EXPECT_EQ(result.operator_name, "老板");
  EXPECT_EQ(result.rights.names, core::rights_in_window_order());
  EXPECT_EQ(result.rights.flags, QList<int>(42, 1));
  EXPECT_EQ(core::check_right(result.rights, "管理员权"), 1);
  EXPECT_TRUE(records_of("yyy").empty());
  const std::vector<Record> renamed = records_of("老板");
  ASSERT_EQ(renamed.size(), 42u);
  EXPECT_TRUE(core::verify_operator_password(renamed[0].password_hash, core::kDefaultPassword));
}

// A kept document is posted with the maker its header holds: renamed in the
// rights window, the operator takes his kept documents with him, in the same
// change; the handler part of the header, a staff name, stays as it was.
TEST_F(OperatorRightsWindowTest, ARenameCarriesTheMakerOfTheKeptDocuments) {
  using platform::db::FieldType;
  const QString kept[] = {path("xsk/lszdt.edb"), path("cgk/lszdt.edb")};
  for (const QString& file : kept) {
    EXPECT_TRUE(platform::files::make_folder(QFileInfo(file).path()));
    ASSERT_TRUE(platform::db::create_table(file, {{"单据号", FieldType::kText, 20}, {"基本", FieldType::kMemo, 0}},
                                           table_password()));
    platform::db::Table t(file, table_password());
    ASSERT_TRUE(t.append({"X1", "0$华联商厦$1$主仓库$yyy$yyy$$1$401$ $ "}));
    ASSERT_TRUE(t.append({"X2", "0$华联商厦$1$主仓库$yyy$张三$$1$401$ $ "}));
  }
  platform::db::close_all_tables();
  DialogScript script;
  script.press_on("修改成功", MessageAnswer::kOk);
  open(script, [&](OperatorRightsWindow& w) {
    select(w, "yyy");
    w.编辑框1->setText("老板");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  for (const QString& file : kept) {
    platform::db::Table t(file, table_password());
    QStringList headers;
    for (t.first(); !t.eof(); t.next()) headers << t.text("基本");
    EXPECT_EQ(headers, (QStringList{"0$华联商厦$1$主仓库$yyy$老板$$1$401$ $ ", "0$华联商厦$1$主仓库$yyy$张三$$1$401$ $ "}))
        << file.toStdString();
  }
}

// Every place the map of references says names an operator, as the rights window
// renames and deletes him: a rename carries what holds him as books (a kept
// document's maker) and leaves his history (posted documents, vouchers, statements,
// the card journal, the cashier handover) as written; a delete is refused only
// while a live holder names him, and writes none of them.
TEST_F(OperatorRightsWindowTest, ARenameAndADeleteTreatEveryHolderOfAnOperatorAsTheMapSays) {
  using platform::db::FieldType;
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
  // One record naming 张三 in each holder, in a year file for the holders kept by year.
  struct Placed {
    core::ReferenceHolder holder;
    QString path;
    qint64 record = 0;
  };
  std::vector<Placed> placed;
  const auto text_naming = [](const core::ReferenceHolder& h, const QString& name) {
    if (h.by != core::NamedBy::kPart) return name;
    QStringList parts(std::max(h.part + 2, 11));
    parts[h.part] = name;
    return parts.join(h.separator);
  };
  const auto held = [](const Placed& p) {
    platform::db::Table t(p.path, table_password());
    if (!t.go_bookmark(p.record)) return QStringLiteral("<gone>");
    const QString text = t.text(p.holder.field);
    return p.holder.by == core::NamedBy::kPart ? text.split(p.holder.separator).value(p.holder.part) : text;
  };
  for (const core::ReferenceHolder& h : core::holders_of(core::RecordKind::kOperator)) {
    SCOPED_TRACE((h.file + u' ' + h.field).toStdString());
    ASSERT_TRUE(h.by == core::NamedBy::kName || h.by == core::NamedBy::kPart);
    const QString file = path(QString(h.file).replace(u'\\', u'/').replace(u'*', QStringLiteral("2026")));
    EXPECT_TRUE(platform::files::make_folder(QFileInfo(file).path()));
    if (!platform::db::table_file_exists(file)) {
      ASSERT_TRUE(platform::db::create_table(file, {{h.field, FieldType::kMemo, 0}}, table_password()));
    }
    platform::db::Table t(file, table_password());
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.set(h.field, text_naming(h, "张三")));
    placed.push_back({h, file, t.bookmark()});
  }
  platform::db::close_all_tables();
  ASSERT_FALSE(placed.empty());
  for (const Placed& p : placed) ASSERT_EQ(held(p), "张三") << p.path.toStdString() << ' ' << p.holder.field.toStdString();
  // Nothing must name a stored operator: the delete asks the map nothing.
  EXPECT_FALSE(std::any_of(placed.begin(), placed.end(),
                           [](const Placed& p) { return p.holder.hold == core::Hold::kLive; }))
      << "a live holder of an operator: the rights window's delete must refuse while it names him";

  DialogScript script;
  script.press_on("修改成功", MessageAnswer::kOk);
  script.press_on("即将删除李四登陆权限，确定吗?", MessageAnswer::kOk);
  script.press_on("删除成功", MessageAnswer::kOk);
  std::vector<QString> after_rename;
  open(script, [&](OperatorRightsWindow& w) {
    select(w, "张三");
    w.编辑框1->setFocus();
    w.编辑框1->selectAll();
    QTest::keyClick(w.编辑框1, Qt::Key_Delete);
    tessaro_test::type_text(w.编辑框1, "李四");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    for (const Placed& p : placed) {
      const bool carried = p.holder.hold == core::Hold::kBooks || p.holder.hold == core::Hold::kLive;
      EXPECT_EQ(held(p), carried ? "李四" : "张三") << p.path.toStdString() << ' ' << p.holder.field.toStdString();
      after_rename.push_back(held(p));
    }
    select(w, "李四");
    QTest::mouseClick(w.按钮3, Qt::LeftButton);
  });
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(records_of("李四").empty());
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(held(placed[i]), after_rename[i]) << placed[i].path.toStdString() << ' ' << placed[i].holder.field.toStdString();
}

TEST_F(OperatorRightsWindowTest, RenamingOntoAnotherOperatorsNameIsRefused) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);

  DialogScript script;
  script.press_on("姓名不能重复，请修改", MessageAnswer::kOk);
  const core::OperatorRightsResult result = open(script, [&](OperatorRightsWindow& w) {
    select(w, "张三");
    w.编辑框1->setText("yyy");
    QTest::keyClicks(w.编辑框2, "2");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    EXPECT_EQ(w.权限表->item(1)->text(), "张三");
    // Typed back as shown: closing has nothing to ask.
    w.编辑框1->setText("张三");
    w.编辑框2->clear();
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(
      message_icons(script),
      (std::vector<std::pair<QString, MessageIcon>>{{"姓名不能重复，请修改", MessageIcon::kWarning}}));
  EXPECT_EQ(records_of("yyy").size(), 46u);
  ASSERT_EQ(records_of("张三").size(), 1u);
  EXPECT_TRUE(core::verify_operator_password(records_of("张三")[0].password_hash, "1"));
  EXPECT_EQ(result.operator_name, "yyy");
  EXPECT_EQ(result.rights.names.size(), 46);
}

// A window's 删除 acts on the operator it showed: one renamed in another window
// since, or deleted there and another made under his name, is refused with
// nothing deleted (a delete of a name no record bears would report a login
// removed that still works; one of the newcomer would remove the wrong login).
TEST_F(OperatorRightsWindowTest, ADeleteOfAnOperatorChangedInAnotherWindowIsRefused) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  const struct {
    const char* what;
    std::function<void()> elsewhere;
  } cases[] = {
      {"renamed",
       [] {
         ASSERT_TRUE(core::modify_operator("张三", "李四", "", {{"商品销售", true}}).done);
       }},
      {"deleted and his name given again",
       [] {
         ASSERT_TRUE(core::delete_operator("张三", [](const QString&) { return true; }).done);
         ASSERT_TRUE(core::add_operator("张三", "2", {{"商品采购", true}}).done);
       }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
    ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
    OperatorRightsWindow w;
    w.show();
    select(w, "张三");
    c.elsewhere();
    const std::vector<Record> before = records();
    DialogScript script;
    script.press_on("即将删除张三登陆权限，确定吗?", MessageAnswer::kOk);
    script.press_on(core::kOperatorChangedMessage, MessageAnswer::kOk);
    QTest::mouseClick(w.按钮3, Qt::LeftButton);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << c.what;
    EXPECT_TRUE(tessaro_test::all_answers_used(script)) << c.what;
    EXPECT_TRUE(records() == before) << c.what;
    EXPECT_EQ(w.权限表->count(), 2) << c.what;
  }
  // The operator as shown goes.
  ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
  OperatorRightsWindow w;
  w.show();
  select(w, "张三");
  DialogScript script;
  script.press_on("即将删除张三登陆权限，确定吗?", MessageAnswer::kOk);
  script.press_on("删除成功", MessageAnswer::kOk);
  QTest::mouseClick(w.按钮3, Qt::LeftButton);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(records_of("张三").empty());
  EXPECT_EQ(records_of("yyy").size(), 46u);
}

// A name another operator holds with blanks around it is refused by an add and a
// rename alike (no one could tell the two logins apart); nothing is written. The
// operator's own name with blanks around is no other's.
TEST_F(OperatorRightsWindowTest, ANameAnotherHoldsWithBlanksAroundIsRefused) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
  const struct {
    const char* what;
    bool add;
    const char* name;
    const char* refusal;  // empty: done
  } cases[] = {
      {"add, blanks around another's", true, " yyy ", "姓名不能重复，请修改"},
      {"rename, blanks around another's", false, "yyy ", "姓名不能重复，请修改"},
      {"rename, its own with blanks", false, " 张三", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the last case renames 张三 for good.
    const core::RightsChange out = c.add ? core::add_operator(c.name, "1", {{"商品销售", true}})
                                         : core::modify_operator("张三", c.name, QString(), {{"商品销售", true}});
    EXPECT_EQ(out.done, *c.refusal == 0);
    if (*c.refusal != 0) {
      ASSERT_EQ(out.messages.size(), 1);
      EXPECT_EQ(out.messages[0].text, QString::fromUtf8(c.refusal));
      EXPECT_TRUE(records_of(c.name).empty());
    }
  }
  EXPECT_EQ(records_of("yyy").size(), 46u);
  // Typed back with blanks, his own name is no rename.
  EXPECT_EQ(records_of("张三").size(), 1u);
  EXPECT_TRUE(records_of(" 张三").empty());
}

// A name typed with blanks around it (a stray space, a full-width one) is stored
// without them, by 保存 and by 修改 alike: stored with them, the operator's kept
// documents, takings and vouchers would name him apart from what the others
// write. His own name typed back with blanks is no rename, and a name of blanks
// alone is no name.
TEST_F(OperatorRightsWindowTest, ANameTypedWithBlanksAroundItIsStoredWithout) {
  const QString kept = path("xsk/lszdt.edb");
  EXPECT_TRUE(platform::files::make_folder(QFileInfo(kept).path()));
  ASSERT_TRUE(platform::db::create_table(
      kept, {{"单据号", platform::db::FieldType::kText, 20}, {"基本", platform::db::FieldType::kMemo, 0}},
      table_password()));
  ASSERT_TRUE(platform::db::Table(kept, table_password()).append({"X1", "0$华联商厦$1$主仓库$yyy$张三$$1$401$ $ "}));
  platform::db::close_all_tables();
  const auto type_name = [](OperatorRightsWindow& w, const QString& text) {
    w.编辑框1->setFocus();
    w.编辑框1->selectAll();
    QTest::keyClick(w.编辑框1, Qt::Key_Delete);
    tessaro_test::type_text(w.编辑框1, text);
  };
  DialogScript script;
  script.press_on("添加成功", MessageAnswer::kOk);
  script.press_on("修改成功", MessageAnswer::kOk);
  script.press_on("姓名密码内容不能为空", MessageAnswer::kOk);
  script.press_on("修改成功", MessageAnswer::kOk);
  open(script, [&](OperatorRightsWindow& w) {
    // 保存: a new operator typed " 张三　".
    QTest::mouseClick(w.按钮7, Qt::LeftButton);
    type_name(w, QStringLiteral(" 张三\u3000"));
    QTest::keyClicks(w.编辑框2, "1");
    QTest::mouseClick(w.按钮1, Qt::LeftButton);
    ASSERT_EQ(w.权限表->count(), 2);
    EXPECT_EQ(w.权限表->item(1)->text(), "张三");
    // 修改: his own name typed back with a blank after it.
    select(w, "张三");
    type_name(w, "张三 ");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    EXPECT_EQ(w.权限表->item(1)->text(), "张三");
    // Blanks alone.
    type_name(w, "   ");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    // A rename typed with blanks around it.
    type_name(w, " 王五 ");
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    EXPECT_EQ(w.权限表->item(1)->text(), "王五");
    EXPECT_EQ(w.编辑框1->text(), "王五");
  });
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(records_of("王五").size(), 42u);
  for (const Record& r : records()) EXPECT_EQ(r.name, r.name.trimmed()) << r.name.toStdString();
  platform::db::Table t(kept, table_password());
  EXPECT_EQ(t.text("基本"), "0$华联商厦$1$主仓库$yyy$王五$$1$401$ $ ");
}

// Only an operator holding 管理员权 can open this window: a change that leaves no
// one holding it would shut every operator out of the operator table for good.
TEST_F(OperatorRightsWindowTest, TheLastAdministratorKeepsTheAdministratorRight) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  auto all_but_admin = [] {
    QList<core::RightTick> ticks;
    for (const QString& name : core::rights_in_window_order()) ticks << core::RightTick{name, name != "管理员权"};
    return ticks;
  };
  const std::vector<Record> before = records();
  const core::RightsChange refused = core::modify_operator("yyy", "yyy", QString(), all_but_admin());
  EXPECT_FALSE(refused.done);
  ASSERT_EQ(refused.messages.size(), 1);
  EXPECT_TRUE(refused.messages[0].text.contains("管理员权")) << refused.messages[0].text.toStdString();
  EXPECT_EQ(refused.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(records().size(), before.size());

  // With another administrator the right may go.
  QList<core::RightTick> admin{{"管理员权", true}};
  ASSERT_TRUE(core::add_operator("张三", "1", admin).done);
  EXPECT_TRUE(core::modify_operator("yyy", "yyy", QString(), all_but_admin()).done);
  EXPECT_EQ(core::check_right(core::operator_rights.rights, "管理员权"), 0);
  // And then 张三 is the last one.
  EXPECT_FALSE(core::modify_operator("张三", "张三", QString(), {{"管理员权", false}}).done);
}

// After a restore, the logged-in operator's name of now may be missing from the
// table put back, so "不能删除自身" no longer guards him: a delete must still leave
// an administrator, or no one could ever log in and change the operators again.
TEST_F(OperatorRightsWindowTest, ADeleteNeverTakesTheLastAdministrator) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "老板";  // renamed after the backup put back
  auto confirm = [](const QString&) { return true; };
  const std::vector<Record> before = records();
  const core::RightsChange last = core::delete_operator("yyy", confirm);
  EXPECT_FALSE(last.done);
  ASSERT_EQ(last.messages.size(), 1);
  EXPECT_TRUE(last.messages[0].text.contains("管理员权")) << last.messages[0].text.toStdString();
  EXPECT_EQ(last.messages[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(records(), before);

  // One who is no administrator does not keep the last one.
  ASSERT_TRUE(core::add_operator("李四", "1", {{"管理员权", false}}).done);
  EXPECT_FALSE(core::delete_operator("yyy", confirm).done);
  EXPECT_EQ(records_of("yyy").size(), before.size());
  // Another administrator lets him go; then that one is the last.
  ASSERT_TRUE(core::add_operator("张三", "1", {{"管理员权", true}}).done);
  EXPECT_TRUE(core::delete_operator("yyy", confirm).done);
  EXPECT_TRUE(records_of("yyy").empty());
  EXPECT_FALSE(core::delete_operator("张三", confirm).done);
  EXPECT_TRUE(core::delete_operator("李四", confirm).done);
  EXPECT_FALSE(records_of("张三").empty());
}

// A name longer than 姓名 holds would be stored cut, and the typed name could then
// never log in: adding and renaming refuse it and write nothing.
TEST_F(OperatorRightsWindowTest, NamesLongerThanTheTableHoldsAreRefused) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
  const std::vector<Record> before = records();
  const QString refusal = "姓名太长，最多12个字母或数字（6个汉字）";
  const struct {
    const char* what;
    std::function<core::RightsChange()> change;
  } cases[] = {
      {"add", [] { return core::add_operator("一二三四五六七八", "1", {{"商品销售", true}}); }},
      {"add letters", [] { return core::add_operator("abcdefghijklm", "1", {{"商品销售", true}}); }},
      {"rename", [] { return core::modify_operator("张三", "一二三四五六七", "1", {{"商品销售", true}}); }},
  };
  for (const auto& c : cases) {
    const core::RightsChange change = c.change();
    EXPECT_FALSE(change.done) << c.what;
    EXPECT_EQ(change.messages, (QList<core::RightsMessage>{{refusal, MessageIcon::kInformation}})) << c.what;
    EXPECT_EQ(records().size(), before.size()) << c.what;
  }
  EXPECT_EQ(records_of("张三").size(), 1u);
  // Six characters fill the field and are kept whole.
  const core::RightsChange added = core::add_operator("一二三四五六", "1", {{"商品销售", true}});
  EXPECT_TRUE(added.done);
  EXPECT_EQ(added.stored_name, "一二三四五六");
  EXPECT_EQ(records_of("一二三四五六").size(), 1u);
}

// The maker of a kept document is a part of its "$"-separated header, in which
// the warehouse and the area follow: a name holding "$" or "￥" would move them
// and the document would resume in another warehouse. Adding and renaming refuse
// it, naming the separator, and write nothing.
TEST_F(OperatorRightsWindowTest, NamesHoldingTheDocumentsSeparatorsAreRefused) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
  const std::vector<Record> before = records();
  const struct {
    const char* what;
    std::function<core::RightsChange()> change;
    QString separator;
  } cases[] = {
      {"add", [] { return core::add_operator("张$四", "1", {{"商品销售", true}}); }, "$"},
      {"add yuan", [] { return core::add_operator("李￥", "1", {{"商品销售", true}}); }, "￥"},
      {"rename", [] { return core::modify_operator("张三", "$张三", "1", {{"商品销售", true}}); }, "$"},
  };
  for (const auto& c : cases) {
    const core::RightsChange change = c.change();
    EXPECT_FALSE(change.done) << c.what;
    EXPECT_EQ(change.messages,
              (QList<core::RightsMessage>{{"姓名中不能含有“" + c.separator + "”，请修改", MessageIcon::kInformation}}))
        << c.what;
    EXPECT_EQ(records().size(), before.size()) << c.what;
  }
  EXPECT_EQ(records_of("张三").size(), 1u);
}

// Two rights windows over one operator: each 修改 writes the ticks its user
// changed onto the operator as stored, so a right changed in the other window
// meanwhile stays; an operator renamed, or a password changed, elsewhere since it
// was shown is refused with nothing written.
TEST_F(OperatorRightsWindowTest, AModifyKeepsWhatAnotherRightsWindowChangedMeanwhile) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  const QString changed = core::kOperatorChangedMessage;
  const struct {
    const char* what;
    std::function<void(OperatorRightsWindow&)> first;  // saved while the second is open
    bool second_password;                               // the second types a password
    QString refusal;                                     // of the second's 修改; empty: saved
    QStringList granted;                                 // the operator's rights after both
    QString owner = "张三";                              // the operator's name after both
  } cases[] = {
      {"another right ticked", [](OperatorRightsWindow& w) { w.选择列表框5->set_checked(1, true); }, false, QString(),
       {"商品销售", "数据清理", "报表设计"}},
      {"a right unticked", [](OperatorRightsWindow& w) { w.选择列表框1->set_checked(0, false); }, false, QString(),
       {"报表设计"}},
      // Renamed, he keeps his password hash and is followed by it (see
      // AModifyFollowsAnOperatorRenamedElsewhere).
      {"renamed", [](OperatorRightsWindow& w) { w.编辑框1->setText("李四"); }, false, QString(),
       {"商品销售", "报表设计"}, "李四"},
      {"password changed", [](OperatorRightsWindow& w) { QTest::keyClicks(w.编辑框2, "9"); }, true, changed,
       {"商品销售"}},
      {"password changed, none typed", [](OperatorRightsWindow& w) { QTest::keyClicks(w.编辑框2, "9"); }, false,
       QString(), {"商品销售", "报表设计"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
    ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}}).done);
    OperatorRightsWindow first;
    OperatorRightsWindow second;
    first.show();
    second.show();
    select(second, "张三");
    select(first, "张三");
    c.first(first);
    {
      DialogScript script;
      script.press_on("修改成功", MessageAnswer::kOk);
      QTest::mouseClick(first.按钮2, Qt::LeftButton);
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script)) << c.what;
    }
    const std::vector<Record> before = records();
    second.选择列表框7->set_checked(9, true);  // 报表设计
    if (c.second_password) QTest::keyClicks(second.编辑框2, "2");
    DialogScript script;
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(second.按钮2, Qt::LeftButton);
    ASSERT_EQ(message_icons(script).size(), 1u) << c.what;
    EXPECT_EQ(message_icons(script)[0].first, c.refusal.isEmpty() ? QString("修改成功") : c.refusal) << c.what;
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(records().size(), before.size()) << c.what;
    }
    QStringList granted;
    for (const Record& r : records_of(c.owner)) {
      if (r.granted) granted << r.right;
    }
    EXPECT_EQ(granted, c.granted) << c.what;
    // The window shows what is stored after its own 修改.
    if (c.refusal.isEmpty()) {
      QStringList shown;
      for (const core::RightTick& t : second.ticks()) {
        if (t.granted) shown << t.name;
      }
      EXPECT_EQ(shown, c.granted) << c.what;
      EXPECT_EQ(second.selected_operator(), c.owner) << c.what;
    }
  }
}

// Another program renames the operator this window shows (the window is modal, so
// only another program can): 修改 finds him by the password hash it showed and
// writes the ticks under his name of now, his kept documents left under it.
// Renamed and then deleted, or his password changed too, he is no longer the
// operator shown; a name typed here over the one given there is a conflict:
// refused, nothing written.
TEST_F(OperatorRightsWindowTest, AModifyFollowsAnOperatorRenamedElsewhere) {
  using platform::db::FieldType;
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  const QString kept = path("xsk/lszdt.edb");
  const auto maker = [&] {
    platform::db::Table t(kept, table_password());
    t.first();
    return t.text("基本").split('$').value(5);
  };
  // Another program's 修改 writes every right of its window.
  static const QList<core::RightTick> kTicks = {{"商品销售", true}, {"报表设计", false}};
  const struct {
    const char* what;
    std::function<void()> elsewhere;
    const char* typed;    // the name box's text at 修改, empty: left as shown
    const char* refusal;  // empty: saved
    const char* owner;    // who bears his rights after it, and the kept document's maker
  } cases[] = {
      {"renamed, the name box left", [] { ASSERT_TRUE(core::modify_operator("张三", "李四", "", kTicks).done); }, "",
       "", "李四"},
      // Renamed both there and here: which name is his is not this window's to say.
      {"renamed, another name typed", [] { ASSERT_TRUE(core::modify_operator("张三", "李四", "", kTicks).done); },
       "王五", "changed", "李四"},
      {"renamed, the name he bears now typed", [] { ASSERT_TRUE(core::modify_operator("张三", "李四", "", kTicks).done); },
       " 李四 ", "", "李四"},
      {"renamed and his password changed",
       [] { ASSERT_TRUE(core::modify_operator("张三", "李四", "7", kTicks).done); }, "", "changed", "李四"},
      {"renamed and deleted",
       [] {
         ASSERT_TRUE(core::modify_operator("张三", "李四", "", kTicks).done);
         ASSERT_TRUE(core::delete_operator("李四", [](const QString&) { return true; }).done);
       },
       "", "changed", ""},
  };
  EXPECT_TRUE(platform::files::make_folder(QFileInfo(kept).path()));
  ASSERT_TRUE(platform::db::create_table(kept, {{"单据号", FieldType::kText, 20}, {"基本", FieldType::kMemo, 0}},
                                         table_password()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::db::close_all_tables();
    ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
    ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}, {"报表设计", false}}).done);
    {
      platform::db::Table t(kept, table_password());
      ASSERT_TRUE(t.zap());
      ASSERT_TRUE(t.append({"X1", "0$华联商厦$1$主仓库$yyy$张三$$1$401$ $ "}));
    }
    platform::db::close_all_tables();
    OperatorRightsWindow w;
    w.show();
    select(w, "张三");
    c.elsewhere();
    const std::vector<Record> before = records();
    w.选择列表框7->set_checked(9, true);  // 报表设计
    if (*c.typed) w.编辑框1->setText(QString::fromUtf8(c.typed));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(w.按钮2, Qt::LeftButton);
    ASSERT_EQ(message_icons(script).size(), 1u);
    if (*c.refusal) {
      EXPECT_EQ(message_icons(script)[0].first, core::kOperatorChangedMessage);
      EXPECT_TRUE(records() == before);
      EXPECT_EQ(w.selected_operator(), "张三");
      continue;
    }
    EXPECT_EQ(message_icons(script)[0].first, "修改成功");
    QStringList granted;
    for (const Record& r : records_of(c.owner)) {
      if (r.granted) granted << r.right;
    }
    EXPECT_EQ(granted, (QStringList{"商品销售", "报表设计"}));
    EXPECT_EQ(records().size(), 46u + records_of(c.owner).size());
    if (records_of(c.owner).empty()) {
      ADD_FAILURE() << "no records of " << c.owner;
      continue;
    }
    EXPECT_TRUE(core::verify_operator_password(records_of(c.owner).front().password_hash, "1"));
    EXPECT_EQ(maker(), c.owner);
    EXPECT_EQ(w.selected_operator(), c.owner);
  }
}

}  // namespace

// Another program renames the operator this window shows and gives his old name to
// a newcomer: 修改 goes on with the operator shown, found by his password hash
// under his name of now, and writes nothing of the newcomer's, who bears the name
// in the list but never had the rights shown.
TEST_F(OperatorRightsWindowTest, AModifyNeverTakesANewcomerGivenTheNameOfTheOperatorShown) {
  core::operator_rights.operator_table_path = context_.operator_table;
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = "yyy";
  ASSERT_TRUE(core::write_operator_template(context_.operator_table, table_password()));
  ASSERT_TRUE(core::add_operator("张三", "1", {{"商品销售", true}, {"报表设计", false}}).done);
  OperatorRightsWindow w;
  w.show();
  select(w, "张三");
  ASSERT_TRUE(core::modify_operator("张三", "李四", "", {{"商品销售", true}, {"报表设计", false}}).done);
  ASSERT_TRUE(core::add_operator("张三", "2", {{"商品销售", false}, {"报表设计", false}}).done);
  const std::vector<Record> newcomer = records_of("张三");
  w.选择列表框7->set_checked(9, true);  // 报表设计
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.按钮2, Qt::LeftButton);
  ASSERT_EQ(message_icons(script).size(), 1u);
  EXPECT_EQ(message_icons(script)[0].first, "修改成功");
  EXPECT_TRUE(records_of("张三") == newcomer);
  QStringList granted;
  for (const Record& r : records_of("李四")) {
    if (r.granted) granted << r.right;
  }
  EXPECT_EQ(granted, (QStringList{"商品销售", "报表设计"}));
  ASSERT_FALSE(records_of("李四").empty());
  EXPECT_TRUE(core::verify_operator_password(records_of("李四").front().password_hash, "1"));
  EXPECT_EQ(w.selected_operator(), "李四");
}
