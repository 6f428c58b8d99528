#include "core/commission_schemes.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "core/commission_scheme_window.h"
#include "core/commission_test_fixture.h"
#include "core/shared/references.h"
#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/kept_document_fields.h"

namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

class CommissionSchemesTest : public tessaro_test::CommissionTest {};

TEST(CommissionSchemeCode, MapsBothTextsBothWays) {
  EXPECT_EQ(core::commission_scheme_code("执行总额提成标准"), 1);
  EXPECT_EQ(core::commission_scheme_code("执行分区分商品标准"), 2);
  for (const QString& other : {QString(), QStringLiteral("1"), QStringLiteral("执行")}) {
    EXPECT_EQ(core::commission_scheme_code(other), 0) << other.toStdString();
  }
  EXPECT_EQ(core::commission_scheme_text(1), "执行总额提成标准");
  EXPECT_EQ(core::commission_scheme_text(2), "执行分区分商品标准");
  EXPECT_EQ(core::commission_scheme_text(0), "");
  EXPECT_EQ(core::commission_scheme_text(7), "");
}

TEST_F(CommissionSchemesTest, StaffSchemesAreStoredAsCodesAndReadBackAsTexts) {
  ASSERT_TRUE(core::save_commission_staff_rows(
      password_, {{"张晓燕", "执行总额提成标准"}, {"王丽", "执行分区分商品标准"}, {"赵敏", ""}}));
  EXPECT_EQ(column("rsk/tcyg.edb", 1), QStringList({"张晓燕", "王丽", "赵敏"}));
  EXPECT_EQ(column("rsk/tcyg.edb", 2), QStringList({"1", "2", "0"}));
  QList<QStringList> rows;
  ASSERT_TRUE(core::read_commission_staff(password_, &rows));
  EXPECT_EQ(rows, QList<QStringList>(
                      {{"张晓燕", "执行总额提成标准"}, {"王丽", "执行分区分商品标准"}, {"赵敏", ""}}));
}

TEST_F(CommissionSchemesTest, StaffTableOfAnOlderLayoutShowsItsSchemeTexts) {
  ASSERT_TRUE(platform::db::create_table(
      path("rsk/tcyg.edb"),
      {{"姓名", platform::db::FieldType::kText, 10}, {"方案", platform::db::FieldType::kText, 20}},
      password_));
  ASSERT_TRUE(Table(path("rsk/tcyg.edb"), password_).append({"王丽", "执行分区分商品标准"}));
  QList<QStringList> rows;
  ASSERT_TRUE(core::read_commission_staff(password_, &rows));
  EXPECT_EQ(rows, QList<QStringList>({{"王丽", "执行分区分商品标准"}}));
  ASSERT_TRUE(core::save_commission_staff_rows(password_, {{"王丽", "执行总额提成标准"}}));
  ASSERT_TRUE(core::read_commission_staff(password_, &rows));
  EXPECT_EQ(rows, QList<QStringList>({{"王丽", "执行总额提成标准"}}));
}

TEST_F(CommissionSchemesTest, ReplacingRowsOfAMissingTableFailsAndCreatesNothing) {
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/glyg.edb")));
  EXPECT_FALSE(core::replace_table_rows(path("tck/glyg.edb"), password_, {{"a", "b", "c"}}));
  EXPECT_FALSE(platform::db::table_file_exists(path("tck/glyg.edb")));
}

TEST_F(CommissionSchemesTest, StaffNamesFallBackToTheRosterWhenTheStaffTableIsEmpty) {
  const QStringList roster = core::read_roster_names(password_);
  ASSERT_EQ(roster.size(), 8);
  EXPECT_EQ(roster.first(), "张晓燕");
  EXPECT_EQ(core::load_commission_staff_names(password_, roster),
            QStringList({"张晓燕", "王丽", "陈志强", "赵敏", "周婷婷"}));
  ASSERT_TRUE(Table(path("rsk/tcyg.edb"), password_).zap());
  EXPECT_EQ(core::load_commission_staff_names(password_, roster), roster);
}

TEST_F(CommissionSchemesTest, WindowShowsTheShippedTables) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "提成方案设置");
  EXPECT_TRUE(w.关闭单选框->isChecked());  // no tc.ini yet
  EXPECT_EQ(w.列表框1->count(), 8);
  ASSERT_EQ(w.关联表->row_count(), 4);
  EXPECT_EQ(w.关联表->text(0, 0), "附加对象名称");
  EXPECT_EQ(w.关联表->text(1, 0), "团购客户维护");
  EXPECT_EQ(w.关联表->text(1, 1), "张晓燕");
  ASSERT_EQ(w.比例表->row_count(), 6);
  EXPECT_EQ(w.比例表->text(1, 1), "起点（含）");
  EXPECT_EQ(w.比例表->text(2, 0), "固定比例");
  EXPECT_EQ(w.比例表->text(2, 4), "0.3");
  EXPECT_EQ(w.比例表->text(5, 0), "分段比例3");
  EXPECT_EQ(w.比例表->background(2, 1), platform::ui::colour_number(192, 192, 192));
  EXPECT_EQ(w.比例表->background(3, 0), platform::ui::colour_number(216, 216, 0));
  EXPECT_EQ(w.比例表->background(3, 3), platform::ui::colour_number(192, 192, 192));
  ASSERT_EQ(w.提成人表->row_count(), 6);
  EXPECT_EQ(w.提成人表->text(1, 0), "张晓燕");
  EXPECT_EQ(w.提成人表->text(1, 1), "执行总额提成标准");
  EXPECT_EQ(w.提成人表->text(2, 1), "执行分区分商品标准");

  EXPECT_TRUE(screenshot(&w, "commission_schemes.png"));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionSchemesTest, EachModeRadioWritesItsCode) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"总额单选框", "1"}, {"单位单选框", "2"}, {"单选框4", "4"}, {"关闭单选框", "3"}};
  core::CommissionSchemeWindow w;
  w.show();
  for (const auto& [radio, code] : cases) {
    auto* button = w.findChild<QRadioButton*>(QString::fromUtf8(radio));
    ASSERT_NE(button, nullptr) << radio;
    button->click();
    EXPECT_EQ(platform::settings::ini_read(path("tck/tc.ini"), "tcfa", "xzfa"), code) << radio;
  }
  // Read back when the window opens again.
  w.单选框4->click();
  core::CommissionSchemeWindow again;
  again.show();
  EXPECT_TRUE(again.单选框4->isChecked());
  EXPECT_FALSE(again.关闭单选框->isChecked());
}

// The arrow keys only move among the modes: the mode stored stays, and so does its
// tick, until the user takes one (Space, a click).
TEST_F(CommissionSchemesTest, AnArrowKeyAmongTheModesStoresNothing) {
  core::CommissionSchemeWindow w;
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const auto stored = [this] { return platform::settings::ini_read(path("tck/tc.ini"), "tcfa", "xzfa"); };
  // A click on the radio's own circle.
  const auto click = [](QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
  };
  click(w.总额单选框);
  ASSERT_EQ(stored(), "1");
  ASSERT_TRUE(w.总额单选框->hasFocus());
  struct Step {
    Qt::Key key;
    QRadioButton* focused;
  };
  for (const Step& step : {Step{Qt::Key_Down, w.单位单选框}, Step{Qt::Key_Right, w.单选框4},
                           Step{Qt::Key_Down, w.关闭单选框}, Step{Qt::Key_Up, w.单选框4},
                           Step{Qt::Key_Left, w.单位单选框}}) {
    QTest::keyClick(QApplication::focusWidget(), step.key);
    EXPECT_EQ(QApplication::focusWidget(), step.focused) << step.focused->objectName().toStdString();
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(w.总额单选框->isChecked());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(stored(), "2");
  EXPECT_TRUE(w.单位单选框->isChecked());
  click(w.关闭单选框);
  EXPECT_EQ(stored(), "3");
  // An arrow with Shift, Control or Alt held, from the mode ticked and focused (the
  // last: the arrows wrap round): Qt would move on and click the next mode.
  struct HeldStep {
    Qt::Key key;
    Qt::KeyboardModifiers held;
    QRadioButton* focused;
  };
  for (const HeldStep& step : {HeldStep{Qt::Key_Up, Qt::ShiftModifier, w.单选框4},
                               HeldStep{Qt::Key_Down, Qt::ControlModifier, w.总额单选框},
                               HeldStep{Qt::Key_Left, Qt::AltModifier, w.单选框4},
                               HeldStep{Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, w.总额单选框}}) {
    click(w.关闭单选框);
    ASSERT_TRUE(w.关闭单选框->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), step.key, step.held);
    EXPECT_EQ(QApplication::focusWidget(), step.focused) << step.focused->objectName().toStdString();
    EXPECT_EQ(stored(), "3") << int(step.held);
    EXPECT_TRUE(w.关闭单选框->isChecked()) << int(step.held);
  }
}

// A mode that could not be stored does not stay ticked: the window shows the mode
// in force.
TEST_F(CommissionSchemesTest, AModeThatCannotBeStoredIsNotLeftTicked) {
  core::CommissionSchemeWindow w;
  w.show();
  w.单选框4->click();
  ASSERT_EQ(platform::settings::ini_read(path("tck/tc.ini"), "tcfa", "xzfa"), "4");
  // A folder where the file should be: nothing can be written (nor read: no mode).
  ASSERT_TRUE(QFile::remove(path("tck/tc.ini")));
  ASSERT_TRUE(QDir().mkpath(path("tck/tc.ini")));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  w.总额单选框->click();
  // The message says why, naming the file.
  ASSERT_EQ(messages(script).size(), 1);
  EXPECT_TRUE(messages(script)[0].startsWith(QStringLiteral("保存失败："))) << messages(script)[0].toStdString();
  EXPECT_TRUE(messages(script)[0].contains(QStringLiteral("tc.ini"))) << messages(script)[0].toStdString();
  EXPECT_FALSE(w.总额单选框->isChecked());
  EXPECT_TRUE(w.关闭单选框->isChecked());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionSchemesTest, RateWindowsOpenOnlyInTheModesThatUseThem) {
  struct Case {
    const char* mode;
    bool tiers;
    bool rates;
  };
  for (const Case& c : {Case{"1", true, false}, Case{"2", false, true}, Case{"4", true, true},
                        Case{"3", false, false}, Case{"", false, false}}) {
    ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), "tcfa", "xzfa", c.mode));
    DialogScript script;
    core::CommissionSchemeWindow w;
    w.show();
    w.工具条4->button(0)->click();
    w.工具条4->button(1)->click();
    QWidget* tiers = platform::ui::find_window("按销售总额设置提成标准");
    QWidget* rates = platform::ui::find_window("按商品与区域制定提成比例");
    EXPECT_EQ(tiers != nullptr, c.tiers) << "mode " << c.mode;
    EXPECT_EQ(rates != nullptr, c.rates) << "mode " << c.mode;
    for (QWidget* window : {tiers, rates}) {
      if (window) delete window;
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

TEST_F(CommissionSchemesTest, TierRowsAreNumberedOnAndTheFirstTierCannotBeDeleted) {
  ASSERT_TRUE(Table(path("tck/fcbl.edb"), password_).zap());
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_EQ(w.比例表->row_count(), 4);
  EXPECT_EQ(w.比例表->text(3, 0), "分段比例1");
  w.add_tier_row();
  w.add_tier_row();
  EXPECT_EQ(w.比例表->text(4, 0), "分段比例2");
  EXPECT_EQ(w.比例表->text(5, 0), "分段比例3");
  EXPECT_EQ(w.比例表->background(5, 0), platform::ui::colour_number(216, 216, 0));

  w.比例表->set_current_cell(3, 4);
  w.工具条2->button(1)->click();
  EXPECT_EQ(w.比例表->row_count(), 6);
  w.比例表->set_current_cell(4, 4);
  w.工具条2->button(1)->click();
  ASSERT_EQ(w.比例表->row_count(), 5);
  EXPECT_EQ(w.比例表->text(3, 0), "分段比例1");
  EXPECT_EQ(w.比例表->text(4, 0), "分段比例3");  // no renumbering
}

TEST_F(CommissionSchemesTest, RatioGridEditsOnlyTheValueCells) {
  core::CommissionSchemeWindow w;
  w.show();
  struct Case {
    int row, column;
    bool editable;
  };
  for (const Case& c :
       {Case{2, 0, false}, Case{2, 1, false}, Case{2, 2, false}, Case{2, 3, true}, Case{2, 4, true},
        Case{3, 0, false}, Case{3, 1, true}, Case{3, 2, true}, Case{3, 3, false}, Case{3, 4, true}}) {
    EXPECT_EQ(w.比例表->open_editor(c.row, c.column), c.editable) << c.row << "," << c.column;
    if (w.比例表->active_editor()) w.比例表->setFocus();
  }
}

TEST_F(CommissionSchemesTest, DropDownsOfferStaffNamesAndSchemes) {
  ASSERT_TRUE(Table(path("rsk/tcyg.edb"), password_).zap());
  core::CommissionSchemeWindow w;
  w.show();
  // An empty staff table offers the whole roster.
  ASSERT_TRUE(w.关联表->open_editor(1, 1));
  EXPECT_EQ(w.关联表->drop_down_items(1, 1), core::read_roster_names(password_));
  w.关联表->setFocus();
  ASSERT_TRUE(w.关联表->open_editor(1, 2));
  EXPECT_EQ(w.关联表->drop_down_items(1, 2), QStringList({"固定比例", "分段比例"}));
  w.关联表->setFocus();

  w.提成人表->append_row();
  w.提成人表->append_row();
  // The scheme column takes a choice only when both schemes are in use.
  EXPECT_FALSE(w.提成人表->open_editor(1, 1));
  EXPECT_TRUE(w.提成人表->drop_down_items(1, 1).isEmpty());
  w.提成人表->setFocus();
  w.单选框4->click();
  ASSERT_TRUE(w.提成人表->open_editor(2, 1));
  EXPECT_EQ(w.提成人表->drop_down_items(2, 1), QStringList({"执行总额提成标准", "执行分区分商品标准"}));
}

// A scheme text other than the two schemes would be stored as no scheme while
// the window says saved: it is refused and named.
TEST_F(CommissionSchemesTest, AStaffSchemeThatIsNoSchemeIsRefused) {
  DialogScript script;
  const QString refusal = core::kUnknownSchemeMessage.arg("按件提成");
  script.press_on(refusal, MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList schemes = column("rsk/tcyg.edb", 2);
  ASSERT_GE(w.提成人表->row_count(), 2);
  w.提成人表->set_text(1, 1, "按件提成");
  w.save_commission_staff();
  EXPECT_EQ(messages(script), QStringList({refusal}));
  EXPECT_EQ(column("rsk/tcyg.edb", 2), schemes);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionSchemesTest, AddingAPersonTakesTheRosterChoiceOnce) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  w.列表框1->clearSelection();
  w.列表框1->setCurrentRow(-1);
  w.add_commission_person();
  EXPECT_EQ(messages(script), QStringList({"请从花名册中选择人名。"}));
  const int rows = w.提成人表->row_count();

  w.列表框1->setCurrentRow(0);  // 张晓燕, listed already
  w.add_commission_person();
  EXPECT_EQ(w.提成人表->row_count(), rows);
  EXPECT_EQ(w.提成人表->current_row(), 1);

  w.列表框1->setCurrentRow(1);  // 李建国, new
  w.工具条3->button(0)->click();
  ASSERT_EQ(w.提成人表->row_count(), rows + 1);
  EXPECT_EQ(w.提成人表->text(rows, 0), "李建国");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The window reads the roster and the commissioned staff when it opens. A person
// renamed elsewhere since (the roster, and the commission tables where they name
// him, follow the new name) is not stored under the old name, picked from the
// window's lists or typed: the commission tables would name nobody.
// A person renamed on the roster while the window is open is found by his number:
// chosen from the window's roster list or drop-down before the rename, or shown as
// the tables held him, he is stored under his name of now, and the commissioned
// staff the rename carried are no change of another's that refuses the save. A
// person deleted from the roster since is refused, nothing written.
TEST_F(CommissionSchemesTest, APersonRenamedOnTheRosterSinceTheWindowOpenedIsStoredUnderHisNameOfNow) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_EQ(w.列表框1->item(1)->text(), "李建国");
  ASSERT_EQ(w.列表框1->item(6)->text(), "孙伟");
  const auto rename = [this](const QString& file, const QString& field, const QString& from, const QString& to) {
    Table t(path(file), password_);
    ASSERT_TRUE(t.replace(platform::db::eq(field, from), field, to));
    ASSERT_TRUE(t.close());
  };
  rename("rsk/hmc.edb", "姓名", "李建国", "李建华");
  rename("rsk/hmc.edb", "姓名", "赵敏", "赵敏敏");
  rename("rsk/tcyg.edb", "提成人", "赵敏", "赵敏敏");
  ASSERT_TRUE(Table(path("rsk/hmc.edb"), password_).remove(platform::db::eq("姓名", "孙伟")));
  platform::db::close_all_tables();
  const QStringList staff = column("rsk/tcyg.edb", "提成人");
  const auto double_click = [&w](int item) {
    w.列表框1->scrollToItem(w.列表框1->item(item));
    const QPoint at = w.列表框1->visualItemRect(w.列表框1->item(item)).center();
    QTest::mouseClick(w.列表框1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.列表框1->viewport(), Qt::LeftButton, {}, at);
  };

  // 孙伟, deleted since.
  script.press(MessageAnswer::kOk);
  double_click(6);
  ASSERT_EQ(w.提成人表->text(w.提成人表->row_count() - 1, 0), "孙伟");
  EXPECT_FALSE(w.save_commission_staff());
  EXPECT_EQ(messages(script), QStringList{core::kUnknownPersonMessage.arg("孙伟", "职工花名册")});
  EXPECT_EQ(script.shown().front().icon, MessageIcon::kWarning);
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff);
  w.提成人表->delete_row(w.提成人表->row_count() - 1);

  // 李建国 from the window's roster list; 赵敏 shown as the table held him.
  script.press_on("保存成功！", MessageAnswer::kOk);
  double_click(1);
  ASSERT_EQ(w.提成人表->text(w.提成人表->row_count() - 1, 0), "李建国");
  EXPECT_TRUE(w.save_commission_staff());
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff + QStringList{"李建华"});
  EXPECT_EQ(w.提成人表->text(w.提成人表->row_count() - 1, 0), "李建华");
  EXPECT_EQ(w.提成人表->text(staff.indexOf("赵敏敏") + 1, 0), "赵敏敏");

  // 赵敏 as the person of a new commission link, as the drop-down read before offers him.
  script.press_on("保存成功！", MessageAnswer::kOk);
  const int r = w.关联表->append_row();
  w.关联表->set_text(r, 0, "新品推广");
  w.关联表->set_text(r, 1, "赵敏");
  w.关联表->set_text(r, 2, "固定比例");
  EXPECT_TRUE(w.save_links());
  EXPECT_EQ(column("tck/glyg.edb", "提成人").last(), "赵敏敏");
  EXPECT_EQ(w.关联表->text(r, 1), "赵敏敏");
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // Nothing is left to ask about.
  EXPECT_TRUE(w.close());
}

// A person a business link names renamed on the roster, its link and staff rows
// carried there: the window's links and staff, shown before, save without a refusal
// under the names of now.
TEST_F(CommissionSchemesTest, ALinkedPersonRenamedOnTheRosterMeanwhileRefusesNoSave) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList links_before = column("tck/glyg.edb", "提成人");
  ASSERT_TRUE(links_before.contains("王丽"));
  {
    Table roster(path("rsk/hmc.edb"), password_);
    ASSERT_TRUE(roster.find(platform::db::eq("姓名", "王丽")));
    ASSERT_TRUE(roster.set("姓名", "王莉"));
  }
  QString error;
  ASSERT_TRUE(core::carry_rename(core::RecordKind::kStaff, {{}, "王丽", {}}, {{}, "王莉", {}}, password_, &error))
      << error.toStdString();
  platform::db::close_all_tables();
  ASSERT_TRUE(column("tck/glyg.edb", "提成人").contains("王莉"));
  // A link's method changed, a person added to the staff.
  const int link = static_cast<int>(links_before.indexOf("王丽")) + 1;
  w.关联表->set_text(link, 2, "固定比例");
  w.列表框1->setCurrentRow(1);
  w.工具条3->button(0)->click();
  script.press_on("保存成功！", MessageAnswer::kOk).press_on("保存成功！", MessageAnswer::kOk);
  EXPECT_TRUE(w.save_links());
  EXPECT_TRUE(w.save_commission_staff());
  QStringList links_now = links_before;
  links_now.replace(link - 1, "王莉");
  EXPECT_EQ(column("tck/glyg.edb", "提成人"), links_now);
  EXPECT_EQ(column("tck/glyg.edb", "比例").value(link - 1), "固定比例");
  EXPECT_TRUE(column("rsk/tcyg.edb", "提成人").contains("王莉"));
  EXPECT_FALSE(column("rsk/tcyg.edb", "提成人").contains("王丽"));
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人").last(), "李建国");
  EXPECT_EQ(w.关联表->text(link, 1), "王莉");
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A person renamed on the roster twice, the window saving between the renames:
// each save follows him from whatever name the window shows, the one it read at
// its opening or the one it took at the last save, and a person picked from the
// roster list read at the opening still stands for his record.
TEST_F(CommissionSchemesTest, APersonRenamedTwiceWithASaveBetweenIsFollowedBothTimes) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList links_before = column("tck/glyg.edb", "提成人");
  const int link = static_cast<int>(links_before.indexOf("王丽")) + 1;
  ASSERT_GE(link, 1);
  const auto rename = [this](const QString& from, const QString& to) {
    {
      Table roster(path("rsk/hmc.edb"), password_);
      ASSERT_TRUE(roster.find(platform::db::eq("姓名", from)));
      ASSERT_TRUE(roster.set("姓名", to));
    }
    QString error;
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kStaff, {{}, from, {}}, {{}, to, {}}, password_, &error))
        << error.toStdString();
    platform::db::close_all_tables();
  };
  script.press_on("保存成功！", MessageAnswer::kOk)
      .press_on("保存成功！", MessageAnswer::kOk)
      .press_on("保存成功！", MessageAnswer::kOk);
  rename("王丽", "王莉");
  w.关联表->set_text(link, 2, "固定比例");
  EXPECT_TRUE(w.save_links());
  EXPECT_EQ(w.关联表->text(link, 1), "王莉");
  rename("王莉", "王丽丽");
  rename("李建国", "李建华");
  w.关联表->set_text(link, 2, "分段比例");
  // 李建国 from the roster list as the window read it.
  w.列表框1->setCurrentRow(1);
  ASSERT_EQ(w.列表框1->currentItem()->text(), "李建国");
  w.工具条3->button(0)->click();
  EXPECT_TRUE(w.save_links());
  EXPECT_TRUE(w.save_commission_staff());
  QStringList links_now = links_before;
  links_now.replace(link - 1, "王丽丽");
  EXPECT_EQ(column("tck/glyg.edb", "提成人"), links_now);
  EXPECT_EQ(column("tck/glyg.edb", "比例").value(link - 1), "分段比例");
  EXPECT_EQ(w.关联表->text(link, 1), "王丽丽");
  EXPECT_TRUE(column("rsk/tcyg.edb", "提成人").contains("王丽丽"));
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人").last(), "李建华");
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(w.close());
}

// A person taken off the commissioned staff (删除 on his row, then 保存) while a
// business link still names him would leave the link's share with nobody of the
// staff: refused with what holds him, nothing written. Once the link names another
// person of the staff, he may go.
TEST_F(CommissionSchemesTest, APersonABusinessLinkNamesIsNotTakenOffTheStaff) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList staff = column("rsk/tcyg.edb", "提成人");
  const QStringList links = column("tck/glyg.edb", "提成人");
  ASSERT_FALSE(links.isEmpty());
  const QString person = links.first();
  const int row = static_cast<int>(staff.indexOf(person)) + 1;
  ASSERT_GE(row, 1) << person.toStdString();
  ASSERT_EQ(w.提成人表->text(row, 0), person);
  w.提成人表->set_current_cell(row, 0);
  w.工具条3->button(1)->click();
  ASSERT_NE(w.提成人表->text(row, 0), person);
  script.press(MessageAnswer::kOk);
  w.工具条3->button(2)->click();
  EXPECT_EQ(messages(script), QStringList{QStringLiteral("职员“%1”仍被附加提成使用，不能删除").arg(person)});
  EXPECT_EQ(script.shown().back().icon, MessageIcon::kWarning);
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff);

  // The links moved to another person of the staff first: the removal saves.
  QStringList others = staff;
  others.removeAll(person);
  ASSERT_FALSE(others.isEmpty());
  for (int r = 1; r < w.关联表->row_count(); ++r) {
    if (w.关联表->text(r, 1) == person) w.关联表->set_text(r, 1, others.first());
  }
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  w.工具条1->button(2)->click();
  w.工具条3->button(2)->click();
  EXPECT_FALSE(column("rsk/tcyg.edb", "提成人").contains(person));
  EXPECT_FALSE(column("tck/glyg.edb", "提成人").contains(person));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A person typed into a second row of the commissioned staff would follow
// whichever row a reader takes (the documents the first, the wages the last):
// refused, naming him, with blanks at the ends not counted. A name typed is
// stored without those blanks; a list stored with a person twice still saves.
TEST_F(CommissionSchemesTest, APersonTypedIntoASecondStaffRowIsRefused) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_GE(w.提成人表->row_count(), 3);
  const QString first = w.提成人表->text(1, 0);
  const QStringList staff = column("rsk/tcyg.edb", "提成人");
  for (const QString& typed : {first, first + " ", " " + first}) {
    SCOPED_TRACE(typed.toStdString());
    script.press(MessageAnswer::kOk);
    const QString second = w.提成人表->text(2, 0);
    type_cell(w.提成人表, 2, 0, typed);
    EXPECT_FALSE(w.save_commission_staff());
    EXPECT_EQ(messages(script).last(), core::kStaffListedTwiceMessage.arg(first));
    EXPECT_EQ(script.shown().back().icon, MessageIcon::kWarning);
    EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff);
    w.提成人表->set_text(2, 0, second);
  }

  // Typed with blanks around a roster name not listed yet: stored as the name.
  script.press(MessageAnswer::kOk);
  ASSERT_FALSE(staff.contains("李建国"));
  const int row = w.提成人表->append_row();
  type_cell(w.提成人表, row, 0, "  李建国 ");
  EXPECT_TRUE(w.save_commission_staff());
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人").last(), "李建国");
  EXPECT_EQ(w.提成人表->text(row, 0), "李建国");

  // Stored twice before: the window shows it so, and another save goes through.
  QList<QStringList> twice;
  ASSERT_TRUE(core::read_commission_staff(password_, &twice));
  twice << twice.first();
  ASSERT_TRUE(core::save_commission_staff_rows(password_, twice));
  core::CommissionSchemeWindow again;
  again.show();
  script.press(MessageAnswer::kOk);
  again.提成人表->delete_row(again.提成人表->row_count() - 2);
  EXPECT_TRUE(again.save_commission_staff());
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人").count(first), 2);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

TEST_F(CommissionSchemesTest, SavesReportSuccessOnlyAfterTheWrites) {
  DialogScript script;
  script.press(MessageAnswer::kOk)
      .press(MessageAnswer::kOk)
      .press(MessageAnswer::kOk)
      .press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  // An empty grid empties the table.
  w.关联表->set_row_count(1);
  w.save_links();
  EXPECT_EQ(record_count("tck/glyg.edb"), 0);

  w.比例表->set_text(3, 1, "100");
  w.比例表->set_text(3, 4, "0.25");
  w.save_split_ratios();
  EXPECT_EQ(column("tck/fcbl.edb", "类别"), QStringList({"固定比例", "分段比例1", "分段比例2", "分段比例3"}));
  EXPECT_EQ(column("tck/fcbl.edb", "起点").value(1), "100");
  EXPECT_EQ(column("tck/fcbl.edb", "比例").value(1), "0.25");

  w.单选框4->click();
  w.提成人表->set_text(3, 1, "执行总额提成标准");
  w.save_commission_staff();
  EXPECT_EQ(column("rsk/tcyg.edb", 2).value(2), "1");

  // A table that is gone cannot take the grid: no success is claimed.
  ASSERT_TRUE(platform::db::table_file_delete(path("tck/fcbl.edb")));
  w.save_split_ratios();
  const QStringList shown = messages(script);
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown.mid(0, 3), QStringList({"保存成功！", "保存成功！", "保存成功！"}));
  // The failure says why, naming the table.
  EXPECT_TRUE(shown[3].startsWith(QStringLiteral("保存失败："))) << shown[3].toStdString();
  EXPECT_TRUE(shown[3].contains(QStringLiteral("fcbl.edb"))) << shown[3].toStdString();
  EXPECT_EQ(script.shown().back().icon, MessageIcon::kError);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The split ratios are read back as numbers by the documents, the commission
// reports and the wages: "20%" would be read as 20, "1e5" as 100000.
TEST_F(CommissionSchemesTest, SplitRatioCellsThatAreNoAmountOrRateAreRefused) {
  const struct {
    int row;
    int column;
    const char* text;
    const char* refusal;
  } cases[] = {
      {3, 1, "10,00", "分段比例1的起点（含）不是数字：10,00"},
      {3, 2, "1e5", "分段比例1的最高（不含）不是数字：1e5"},
      {3, 2, "500.005", "分段比例1的最高（不含）最多只能有两位小数"},
      {3, 4, "20%", "分段比例1的分成比例不是数字：20%"},
      {2, 4, "-0.3", "固定比例的分成比例不能为负数"},
      {2, 3, "一半", "固定比例的降低主体不是数字：一半"},
  };
  core::CommissionSchemeWindow w;
  w.show();
  const QList<QStringList> before = {column("tck/fcbl.edb", "起点"), column("tck/fcbl.edb", "最高"),
                                     column("tck/fcbl.edb", "降低"), column("tck/fcbl.edb", "比例")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DialogScript script;
    script.press(MessageAnswer::kOk);
    const QString was = w.比例表->text(c.row, c.column);
    w.比例表->set_text(c.row, c.column, QString::fromUtf8(c.text));
    w.save_split_ratios();
    EXPECT_EQ(messages(script), QStringList({QString::fromUtf8(c.refusal)}));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().icon, MessageIcon::kWarning);
    EXPECT_EQ((QList<QStringList>{column("tck/fcbl.edb", "起点"), column("tck/fcbl.edb", "最高"),
                                  column("tck/fcbl.edb", "降低"), column("tck/fcbl.edb", "比例")}),
              before);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    w.比例表->set_text(c.row, c.column, was);
  }
}

// Numbers typed as people type them (a Chinese input method's full-width digits, a
// blank, a sign, separators, trailing zeros) are taken and stored in their plain
// form, and the grid shows what was stored; the ratios are texts, so a "+0.6"
// stored as typed would be one more form for every reader to know.
TEST_F(CommissionSchemesTest, SplitRatiosTypedAsPeopleTypeThemAreStoredPlain) {
  core::CommissionSchemeWindow w;
  w.show();
  QApplication::processEvents();
  platform::ui::Grid* g = w.比例表;
  const auto type = [g](int row, int column, const QString& text) {
    g->setFocus();
    g->set_current_cell(row, column);
    ASSERT_TRUE(g->open_editor(row, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(editor, c.toLatin1());
      } else {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
      }
    }
    QTest::keyClick(editor, Qt::Key_Return);
  };
  const struct {
    int row;
    int column;
    const char* typed;
    const char* stored;
  } cases[] = {
      {2, 4, "０．６", "0.6"}, {2, 3, " 0.1 ", "0.1"}, {3, 4, "+0.25", "0.25"},
      {3, 1, "1,000", "1000"},  {3, 2, "5000.00", "5000"},
  };
  for (const auto& c : cases) type(c.row, c.column, QString::fromUtf8(c.typed));
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QTest::mouseClick(w.工具条2->button(2), Qt::LeftButton);
  EXPECT_EQ(messages(script), QStringList({"保存成功！"}));
  const QList<QStringList> stored = {column("tck/fcbl.edb", "起点"), column("tck/fcbl.edb", "最高"),
                                     column("tck/fcbl.edb", "降低"), column("tck/fcbl.edb", "比例")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(stored[c.column - 1].value(c.row - 2), QString::fromUtf8(c.stored));
    EXPECT_EQ(g->text(c.row, c.column), QString::fromUtf8(c.stored));
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// fcbl holds ten bytes a value and glyg twenty-two a name: longer values would be
// cut on saving, so the save is refused with the field named and nothing is written.
TEST_F(CommissionSchemesTest, ValuesLongerThanTheirFieldsAreRefusedAndNothingIsWritten) {
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList ratios = column("tck/fcbl.edb", "比例");
  w.比例表->set_text(3, 4, "0.123456789");  // 11 bytes
  w.save_split_ratios();
  EXPECT_EQ(column("tck/fcbl.edb", "比例"), ratios);

  const QStringList names = column("tck/glyg.edb", "名称");
  ASSERT_GE(w.关联表->row_count(), 2);
  w.关联表->set_text(1, 0, "春季新品促销活动加成奖励金");  // 13 characters, 26 bytes
  w.save_links();
  EXPECT_EQ(column("tck/glyg.edb", "名称"), names);

  w.关联表->set_text(1, 0, "春季新品促销活动加成奖");  // 22 bytes fit
  w.save_links();
  EXPECT_EQ(column("tck/glyg.edb", "名称").value(0), "春季新品促销活动加成奖");

  // A commissioned person's name: tcyg holds ten bytes.
  const QStringList staff = column("rsk/tcyg.edb", "提成人");
  const int r = w.提成人表->append_row();
  w.提成人表->set_text(r, 0, "欧阳娜娜娜娜");  // 12 bytes
  w.save_commission_staff();
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff);

  EXPECT_EQ(messages(script),
            QStringList({"比例太长，最多10个字母或数字（5个汉字）", "名称太长，最多22个字母或数字（11个汉字）",
                         "保存成功！", "提成人太长，最多10个字母或数字（5个汉字）"}));
  EXPECT_EQ(script.shown().front().icon, MessageIcon::kWarning);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Each grid is saved as its whole table: a window opened before another one saved
// the table would write back the rows it once read. Its save is refused, with
// nothing written, for every grid; a save after its own goes on from what it wrote.
TEST_F(CommissionSchemesTest, AGridSavedElsewhereSinceItWasReadIsNotWrittenOver) {
  struct Case {
    const char* table;
    int bar;      // the grid's tool bar: 1 links, 2 ratios, 3 staff
    int row;      // the row changed in each window (the staff's: a person no business link names)
    int column;
    const char* mine;
    const char* theirs;
  };
  for (const Case& c :
       {Case{"tck/glyg.edb", 1, 1, 0, "团购甲", "团购乙"}, Case{"tck/fcbl.edb", 2, 2, 4, "0.25", "0.35"},
        Case{"rsk/tcyg.edb", 3, 4, 0, "孙伟", "李建国"}}) {
    SCOPED_TRACE(c.table);
    core::CommissionSchemeWindow early;
    early.show();
    core::CommissionSchemeWindow other;
    other.show();
    const auto grid_of = [&c](core::CommissionSchemeWindow& w) {
      return c.bar == 1 ? w.关联表 : c.bar == 2 ? w.比例表 : w.提成人表;
    };
    const auto bar_of = [&c](core::CommissionSchemeWindow& w) {
      return c.bar == 1 ? w.工具条1 : c.bar == 2 ? w.工具条2 : w.工具条3;
    };
    DialogScript script;
    script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    grid_of(other)->set_text(c.row, c.column, QString::fromUtf8(c.theirs));
    bar_of(other)->button(2)->click();
    const QStringList saved = column(c.table, 1) + column(c.table, c.column + 1);
    grid_of(early)->set_text(c.row, c.column, QString::fromUtf8(c.mine));
    bar_of(early)->button(2)->click();
    EXPECT_EQ(messages(script), QStringList({"保存成功！", core::kCommissionTableMovedMessage}));
    EXPECT_EQ(column(c.table, 1) + column(c.table, c.column + 1), saved);
    // The window that saved goes on from its own save.
    grid_of(other)->set_text(c.row, c.column, QString::fromUtf8(c.mine));
    bar_of(other)->button(2)->click();
    EXPECT_EQ(messages(script).last(), "保存成功！");
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

// A kept sales document names the link it chose (part 11 of its header): a link
// renamed in the grid is carried into it with the save, and a link deleted from
// the grid while a kept document names it is refused with nothing written.
TEST_F(CommissionSchemesTest, AKeptDocumentFollowsARenamedLinkAndKeepsTheLinkItNames) {
  const auto header = [](const QString& link) {
    QStringList parts(11, QStringLiteral(" "));
    parts[0] = QStringLiteral("0");
    parts[1] = QStringLiteral("散客");
    parts[10] = link;
    return parts.join(QStringLiteral("$"));
  };
  {
    const QString kept = path("xsk/lszdt.edb");
    ASSERT_TRUE(platform::db::make_table_if_missing(kept, tessaro_test::kept_document_fields(), password_));
    Table t(kept, password_);
    for (const char* link : {"会员卡推广", "团购客户维护"})
      ASSERT_TRUE(t.append({QDateTime(QDate(2008, 8, 20), QTime()), QStringLiteral("K1"), header(QString::fromUtf8(link))}));
  }
  platform::db::close_all_tables();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_EQ(w.关联表->text(2, 0), "会员卡推广");
  // A name holding the documents' separator, or another link's, is refused and nothing written.
  for (const auto& [typed, message] :
       {std::pair{QStringLiteral("会员$推广"), QStringLiteral("业务附加中不能含有“$”，请修改")},
        std::pair{QStringLiteral(" 店外展销"), QStringLiteral("业务附加“店外展销”已经存在，请换一个名称")}}) {
    type_cell(w.关联表, 2, 0, typed);
    w.工具条1->button(2)->click();
    EXPECT_EQ(messages(script).last(), message);
    EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"团购客户维护", "会员卡推广", "店外展销"}));
  }
  script.press(MessageAnswer::kOk);
  type_cell(w.关联表, 2, 0, QStringLiteral("会员推广"));
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "保存成功！");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"团购客户维护", "会员推广", "店外展销"}));
  EXPECT_EQ(column("xsk/lszdt.edb", "基本"), QStringList({header("会员推广"), header("团购客户维护")}));

  // Deleting a link a kept document names is refused; one nothing names goes.
  w.关联表->set_current_cell(1, 0);
  w.工具条1->button(1)->click();
  ASSERT_EQ(w.关联表->text(1, 0), "会员推广");
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "业务附加“团购客户维护”仍被保留的销售单据使用，不能删除");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"团购客户维护", "会员推广", "店外展销"}));
  EXPECT_EQ(column("xsk/lszdt.edb", "基本"), QStringList({header("会员推广"), header("团购客户维护")}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A link deleted from the grid and typed again in a new row before the save is
// still the link the kept documents name: the save goes through (nothing names a
// link that is gone), the row as typed.
TEST_F(CommissionSchemesTest, ALinkDeletedAndTypedAgainBeforeTheSaveIsNoDelete) {
  QStringList parts(11, QStringLiteral(" "));
  parts[0] = QStringLiteral("0");
  parts[1] = QStringLiteral("散客");
  parts[10] = QStringLiteral("团购客户维护");
  const QString header = parts.join(QStringLiteral("$"));
  {
    const QString kept = path("xsk/lszdt.edb");
    ASSERT_TRUE(platform::db::make_table_if_missing(kept, tessaro_test::kept_document_fields(), password_));
    Table t(kept, password_);
    ASSERT_TRUE(t.append({QDateTime(QDate(2008, 8, 20), QTime()), QStringLiteral("K1"), header}));
  }
  platform::db::close_all_tables();
  DialogScript script;
  script.press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_EQ(w.关联表->text(1, 0), "团购客户维护");
  w.关联表->set_current_cell(1, 0);
  w.工具条1->button(1)->click();
  w.工具条1->button(0)->click();
  const int added = w.关联表->row_count() - 1;
  type_cell(w.关联表, added, 0, QStringLiteral("团购客户维护"));
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "保存成功！");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"会员卡推广", "店外展销", "团购客户维护"}));
  EXPECT_EQ(column("xsk/lszdt.edb", "基本"), QStringList({header}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A posted year that cannot be read takes part only in a save that renames a
// link (which must carry it, and says why it cannot): a save that renames nothing
// goes through beside it.
TEST_F(CommissionSchemesTest, AnUnreadablePostedYearBlocksOnlyARename) {
  ASSERT_TRUE(QDir().mkpath(path("xsk")));
  {
    QFile damaged(path("xsk/2024spltt.edb"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
  }
  const QString links = path("tck/glyg.edb");
  QList<QStringList> loaded;
  ASSERT_TRUE(core::read_table_rows(links, password_, &loaded));
  ASSERT_FALSE(loaded.isEmpty());
  QStringList keys;
  for (const QStringList& row : loaded) keys << row.value(0);
  QList<QStringList> rows = loaded;
  rows[0][1].clear();
  bool moved = false;
  QString refusal;
  EXPECT_TRUE(core::save_commission_links(links, password_, rows, keys, loaded, &moved, &refusal))
      << refusal.toStdString() << core::last_save_error().toStdString();
  EXPECT_TRUE(refusal.isEmpty());
  QList<QStringList> stored;
  ASSERT_TRUE(core::read_table_rows(links, password_, &stored));
  EXPECT_EQ(stored, rows);
  rows[0][0] = QStringLiteral("改名");
  EXPECT_FALSE(core::save_commission_links(links, password_, rows, keys, stored, &moved, &refusal));
  ASSERT_TRUE(core::read_table_rows(links, password_, &stored));
  EXPECT_EQ(stored.value(0).value(0), keys[0]);
}

// Each link row is saved under the name it was loaded with: links that swap
// names, or rename in a chain, take the kept documents that chose them along
// (typed with blanks at the ends, stored without); a row that keeps a person
// but loses its name is refused with nothing written.
TEST_F(CommissionSchemesTest, LinksThatSwapOrChainTheirNamesTakeTheirKeptDocumentsAlong) {
  const auto header = [](const QString& link) {
    QStringList parts(11, QStringLiteral(" "));
    parts[0] = QStringLiteral("0");
    parts[1] = QStringLiteral("散客");
    parts[10] = link;
    return parts.join(QStringLiteral("$"));
  };
  const QString kept = path("xsk/lszdt.edb");
  {
    ASSERT_TRUE(platform::db::make_table_if_missing(kept, tessaro_test::kept_document_fields(), password_));
    Table t(kept, password_);
    for (const char* link : {"团购客户维护", "会员卡推广", "店外展销"})
      ASSERT_TRUE(t.append({QDateTime(QDate(2008, 8, 20), QTime()), QStringLiteral("K1"), header(QString::fromUtf8(link))}));
  }
  platform::db::close_all_tables();
  DialogScript script;
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  core::CommissionSchemeWindow w;
  w.show();
  ASSERT_EQ(w.关联表->text(1, 0), "团购客户维护");
  const QStringList persons = column("tck/glyg.edb", 2);

  type_cell(w.关联表, 1, 0, QStringLiteral("会员卡推广"));
  type_cell(w.关联表, 2, 0, QStringLiteral("团购客户维护"));
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "保存成功！");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"会员卡推广", "团购客户维护", "店外展销"}));
  EXPECT_EQ(column("tck/glyg.edb", 2), persons);
  EXPECT_EQ(column(QStringLiteral("xsk/lszdt.edb"), "基本"),
            QStringList({header("会员卡推广"), header("团购客户维护"), header("店外展销")}));

  type_cell(w.关联表, 2, 0, QStringLiteral("店外展销"));
  type_cell(w.关联表, 3, 0, QStringLiteral(" 店外推广 "));
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "保存成功！");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"会员卡推广", "店外展销", "店外推广"}));
  EXPECT_EQ(w.关联表->text(3, 0), "店外推广");
  EXPECT_EQ(column(QStringLiteral("xsk/lszdt.edb"), "基本"),
            QStringList({header("会员卡推广"), header("店外展销"), header("店外推广")}));

  script.press(MessageAnswer::kOk);
  type_cell(w.关联表, 3, 0, QStringLiteral(" "));
  w.工具条1->button(2)->click();
  EXPECT_EQ(messages(script).last(), "业务附加不能为空");
  EXPECT_EQ(column("tck/glyg.edb", 1), QStringList({"会员卡推广", "店外展销", "店外推广"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  type_cell(w.关联表, 3, 0, QStringLiteral("店外推广"));
}

// A bound stored before the bounds were checked ("500.005") stands as stored: a
// ratio typed in another row saves and the odd bound stays; the same form typed
// over another bound is refused.
TEST_F(CommissionSchemesTest, ARatioRowStoredInAnOddFormSavesWhenAnotherCellIsTyped) {
  {
    Table t(path("tck/fcbl.edb"), password_);
    t.first();
    ASSERT_TRUE(t.find(platform::db::eq(QStringLiteral("类别"), QStringLiteral("分段比例1"))));
    ASSERT_TRUE(t.set_values({{QStringLiteral("最高"), QStringLiteral("500.005")}}) && t.commit());
  }
  DialogScript script;
  script.press(MessageAnswer::kOk);
  QPointer<core::CommissionSchemeWindow> window = new core::CommissionSchemeWindow;
  window->open_non_modal(nullptr);
  core::CommissionSchemeWindow& w = *window;
  ASSERT_EQ(w.比例表->text(3, 2), "500.005");
  type_cell(w.比例表, 4, 4, "0.45");
  ASSERT_EQ(w.比例表->text(4, 4), "0.45");
  w.工具条2->button(2)->click();
  EXPECT_EQ(messages(script), QStringList({"保存成功！"}));
  EXPECT_EQ(column("tck/fcbl.edb", "最高").value(1), "500.005");
  EXPECT_EQ(column("tck/fcbl.edb", "比例").value(2), "0.45");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));

  DialogScript typed;
  typed.press(MessageAnswer::kOk);
  type_cell(w.比例表, 4, 2, "900.005");
  w.工具条2->button(2)->click();
  EXPECT_EQ(messages(typed), QStringList({"分段比例2的最高（不含）最多只能有两位小数"}));
  w.force_close();
}

// Closing with a grid typed over and not saved asks once: 取消 stays with the
// typing, 保存 stores every grid typed over, 不保存 lets it go; nothing typed, no
// question.
TEST_F(CommissionSchemesTest, ClosingWithAGridTypedAndNotSavedAsks) {
  const QString question = platform::ui::pending_typing_question(QStringLiteral("提成方案设置"));
  const QStringList links_before = column("tck/glyg.edb", 1);
  const QStringList ratios_before = column("tck/fcbl.edb", "比例");
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    DialogScript script;
    script.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    QPointer<core::CommissionSchemeWindow> w = new core::CommissionSchemeWindow;
    w->open_non_modal(nullptr);
    type_cell(w->关联表, 1, 0, QStringLiteral("团购甲"));
    type_cell(w->比例表, 3, 4, QStringLiteral("0.55"));
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(w && w->isVisible(), answer == MessageAnswer::kCancel);
    const bool saved = answer == MessageAnswer::kSave;
    EXPECT_EQ(column("tck/glyg.edb", 1).value(0), saved ? QStringLiteral("团购甲") : links_before.value(0));
    EXPECT_EQ(column("tck/fcbl.edb", "比例").value(1), saved ? QStringLiteral("0.55") : ratios_before.value(1));
    if (answer == MessageAnswer::kCancel && w) {
      EXPECT_EQ(w->关联表->text(1, 0), "团购甲");
      w->force_close();
    }
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  DialogScript quiet;
  QPointer<core::CommissionSchemeWindow> w = new core::CommissionSchemeWindow;
  w->open_non_modal(nullptr);
  w->close();
  QApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_TRUE(quiet.shown().empty());
}

}  // namespace

// A person deleted from the roster while the window shows him, and a newcomer given
// his number: the newcomer is another person, never his new name. The person picked
// from the roster list read at the opening is refused as gone, and the newcomer is
// not put on the staff in his place.
TEST_F(CommissionSchemesTest, ANewcomerGivenTheNumberOfSomeoneDeletedIsNotTakenForHim) {
  DialogScript script;
  core::CommissionSchemeWindow w;
  w.show();
  const QStringList staff_before = column("rsk/tcyg.edb", "提成人");
  {
    Table roster(path("rsk/hmc.edb"), password_);
    ASSERT_TRUE(roster.find(platform::db::eq("姓名", QStringLiteral("李建国"))));
    const QString number = roster.text("档案编号");
    ASSERT_TRUE(roster.remove());
    ASSERT_TRUE(roster.append_blank());
    ASSERT_TRUE(roster.set("档案编号", number));
    ASSERT_TRUE(roster.set("姓名", QStringLiteral("赵强")));
  }
  platform::db::close_all_tables();
  w.列表框1->setCurrentRow(1);
  ASSERT_EQ(w.列表框1->currentItem()->text(), "李建国");
  w.工具条3->button(0)->click();
  script.press_on(core::kUnknownPersonMessage.arg(QStringLiteral("李建国"), QStringLiteral("职工花名册")),
                  MessageAnswer::kOk);
  EXPECT_FALSE(w.save_commission_staff());
  EXPECT_EQ(column("rsk/tcyg.edb", "提成人"), staff_before);
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  script.press_on(platform::ui::pending_typing_question(w.windowTitle()), MessageAnswer::kDiscard);
  EXPECT_TRUE(w.close());
}
