/*
 * Checks how main-window commands are looked up by name, matched against operator rights and
 * turned into open windows. The tests set rights in the shared core::main_state, script the dialog
 * answers, then call run_main_command or click a control, and finally read the open windows, the
 * recorded dialogs and each module's state. Answers have to be queued before the command runs,
 * because a message or modal window is answered while the call is still in progress. A
 * parameterised suite covers the guarded commands row by row, and the remaining tests cover hubs,
 * session copies, captions, help and changes of rights.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "maintenance/maintenance_state.h"
#include "core/main_state.h"
#include "app/module_dispatch.h"
#include "core/operator_rights.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/documents_state.h"
#include "main_window_fixture.h"
#include "platform/process/process.h"
#include "platform/ui/units.h"
#include "statistics/statistics_state.h"
#include "wages/roster/wages_state.h"

namespace {

using app::run_main_command;
using platform::ui::DialogKind;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// The guarded commands, the right each needs and the window it opens.
struct GuardedCommand {
  const char* command;
  // Not always the command's own name: 财务管理综合 needs 会计凭证, and 操作权限 needs 管理员权.
  const char* right;
  const char* window_title;
  // True when the window runs inside the command call, so it has to be observed by a handler and
  // not looked up afterwards.
  bool modal;
};

// A command that gains a right in the main table needs a row here too, since
// EveryGuardedCommandIsInTheTable compares the counts. The row order also gives the test names
// their numbers.
const GuardedCommand kGuarded[] = {
    {"商品销售", "商品销售", "商品单据", false},           {"商品采购", "商品采购", "商品单据", false},
    {"商品仓储", "商品仓储", "商品单据", false},           {"营业结算", "营业结算", "财务单据", false},
    {"提成设置", "提成设置", "提成方案设置", false},       {"综合设置", "综合设置", "综合设置", true},
    {"财务管理综合", "会计凭证", "澜禾财务主窗口", false}, {"数据备份", "数据备份", "数据备份", false},
    {"数据清理", "数据清理", "数据清理", false},           {"数据转移", "数据转移", "数据转移", false},
    {"数据修复", "数据修复", "数据修复", false},           {"人事档案", "人事档案", "职工花名册", false},
    {"工资管理", "工资管理", "澜禾工资管理", false},       {"操作权限", "管理员权", "操作员权限设置", true},
};

class GuardedCommandTest : public tessaro_test::MainWindowTest,
                           public ::testing::WithParamInterface<GuardedCommand> {
 protected:
  // Runs the command; true when its window opened.
  bool run_and_see_window() {
    const GuardedCommand& c = GetParam();
    bool modal_seen = false;
    // The handler is queued before the command, as a modal window comes and goes within
    // run_main_command. It notes only whether the title matched, so a wrong window counts as not
    // opened.
    if (c.modal) {
      script_.drive_modal(
          [&](QDialog& w) { modal_seen = w.windowTitle() == QString::fromUtf8(c.window_title); });
    }
    run_main_command(units_, QString::fromUtf8(c.command));
    return c.modal ? modal_seen : is_open(QString::fromUtf8(c.window_title));
  }
  // A member, so that a test can queue answers before run_and_see_window adds its own, and can
  // read the recorded dialogs afterwards.
  DialogScript script_;
};

TEST_P(GuardedCommandTest, TheCommandNeedsItsRight) {
  const GuardedCommand& c = GetParam();
  const app::MainCommand* entry = app::find_main_command(QString::fromUtf8(c.command));
  ASSERT_NE(entry, nullptr);
  // A null right marks an unguarded command. Stopping here also keeps the string comparison below
  // from reading a null pointer.
  ASSERT_NE(entry->right, nullptr);
  EXPECT_STREQ(entry->right, c.right);
}

TEST_P(GuardedCommandTest, RefusedWithoutTheRight) {
  // Every other right, and this one present but not granted.
  for (const GuardedCommand& other : kGuarded) {
    // The tested right must be left out of this loop: a right counts by its first occurrence, so a
    // granted entry here would win over the 0 flag added below. Comparing as QString compares the
    // text and not the pointers.
    if (QString::fromUtf8(other.right) != QString::fromUtf8(GetParam().right)) grant({other.right});
  }
  grant({GetParam().right}, 0);
  script_.press(MessageAnswer::kOk);
  EXPECT_FALSE(run_and_see_window());
  // Unused answers are not checked here, because for a modal row the handler queued by
  // run_and_see_window remains unused once the command is refused.
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].kind, DialogKind::kMessage);
  EXPECT_EQ(script_.shown()[0].text, "你没有操作权限");
  EXPECT_EQ(script_.shown()[0].icon, MessageIcon::kError);
  EXPECT_EQ(script_.shown()[0].title, "");
}

TEST_P(GuardedCommandTest, AllowedWithTheRight) {
  grant({GetParam().right});
  EXPECT_TRUE(run_and_see_window());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  // Other dialogs are tolerated, since a modal row may record its own window; only the refusal
  // text is ruled out.
  for (const auto& shown : script_.shown()) EXPECT_NE(shown.text, "你没有操作权限");
}

// GoogleTest finds this overload through the parameter's namespace and prints the command in
// failure messages instead of the struct's raw bytes.
void PrintTo(const GuardedCommand& c, std::ostream* os) { *os << c.command; }

// Tests are named by row index because GoogleTest accepts only ASCII letters, digits and
// underscores in parameter names, which the Chinese commands are not. The 商品销售 row is 0.
INSTANTIATE_TEST_SUITE_P(Commands, GuardedCommandTest, ::testing::ValuesIn(kGuarded),
                         [](const auto& case_info) { return std::to_string(case_info.index); });

using DispatchTest = tessaro_test::MainWindowTest;

TEST_F(DispatchTest, EveryGuardedCommandIsInTheTable) {
  int guarded = 0;
  // The comparison adds 1 for an entry with a right and 0 for one without.
  for (const app::MainCommand& c : app::main_commands()) guarded += c.right != nullptr;
  EXPECT_EQ(guarded, static_cast<int>(std::size(kGuarded)));
}

// No right is granted and no answer is queued, so a refusal would show up in the script's records.
TEST_F(DispatchTest, HubsOpenForEveryOperator) {
  DialogScript script;
  const std::pair<const char*, const char*> hubs[] = {
      {"统计查询", "澜禾统计主窗口"}, {"仓库设置集合", "澜禾仓库主窗口"}, {"单位管理集合", "澜禾客户主窗口"}};
  for (const auto& [command, title] : hubs) {
    run_main_command(units_, QString::fromUtf8(command));
    QWidget* hub = platform::ui::find_window(QString::fromUtf8(title));
    ASSERT_NE(hub, nullptr) << command;
    // Placed over the centre area, which it was handed at open time.
    EXPECT_EQ(hub->geometry(), QRect(window_->mapToGlobal(app::host_area_of(units_).topLeft()),
                                     app::host_area_of(units_).size()))
        << command;
    EXPECT_EQ(hub->parentWidget(), window_.get()) << command;
  }
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(app::host_area_of(units_).size(), units_.分类选择夹->size());
}

TEST_F(DispatchTest, ARightCountsByItsFirstOccurrenceAndOnlyFlagOneGrants) {
  struct Case {
    QStringList names;
    QList<int> flags;
    int expected;
  };
  // With the name listed twice, flags 0 then 1 give 0, and flags 1 then 0 give 1: later entries
  // are not consulted. The name with a trailing space gives 0, so names are matched without
  // trimming.
  const Case cases[] = {
      {{}, {}, 0},
      {{"商品销售"}, {1}, 1},
      {{"商品销售"}, {0}, 0},
      {{"商品销售", "商品销售"}, {0, 1}, 0},
      {{"商品销售", "商品销售"}, {1, 0}, 1},
      {{"商品销售 "}, {1}, 0},
      {{"数据备份", "商品销售"}, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    core::main_state.rights = {c.names, c.flags};
    EXPECT_EQ(app::check_main_right("商品销售"), c.expected) << c.names.join(",").toStdString();
    // The check both returns its result and leaves it in the main state, and the two must agree.
    EXPECT_EQ(core::main_state.right_check_result, c.expected);
  }
  // A flag other than 1 does not open the window.
  core::main_state.rights = {{"营业结算"}, {2}};
  DialogScript script;
  script.press(MessageAnswer::kOk);
  run_main_command(units_, "营业结算");
  EXPECT_EQ(script.shown_texts(), QStringList{"你没有操作权限"});
  EXPECT_FALSE(is_open("财务单据"));
}

TEST_F(DispatchTest, GoodsDocumentsCarryModeTypesAndTheDiscountRight) {
  using core::DocumentFamily;
  struct Case {
    const char* command;
    bool discount_right;
    DocumentFamily family;
    const char* types;
    bool may_change_discount;
  };
  // The discount flag needs both the sales family and the right 修改折扣: purchase and storage stay
  // false although the right is granted.
  const Case cases[] = {
      {"商品销售", true, DocumentFamily::kSales, "1/2/3/4", true},
      {"商品销售", false, DocumentFamily::kSales, "1/2/3/4", false},
      {"商品采购", true, DocumentFamily::kPurchase, "5/6/7", false},
      {"商品仓储", true, DocumentFamily::kStorage, "8/9/10/11/12", false},
  };
  for (const Case& c : cases) {
    // Rights are cleared on each round because grant adds to those present; otherwise 修改折扣 from
    // the first case would still count in the second, which expects false.
    core::main_state.rights = {};
    grant({"商品销售", "商品采购", "商品仓储"});
    if (c.discount_right) grant({"修改折扣"});
    DialogScript script;
    run_main_command(units_, QString::fromUtf8(c.command));
    auto* w = qobject_cast<platform::ui::FormWindow*>(open_window("商品单据"));
    ASSERT_NE(w, nullptr) << c.command;
    const documents::DocumentsState& opening = documents::documents;
    EXPECT_EQ(opening.family, c.family) << c.command;
    EXPECT_EQ(opening.document_type_list, c.types) << c.command;
    EXPECT_EQ(opening.may_change_discount, c.may_change_discount) << c.command << c.discount_right;
    // The sales check of 修改折扣 must not leave its result as the command's own.
    EXPECT_EQ(core::main_state.right_check_result, 1);
    // The three commands share one window title, so the window is closed and pending events are
    // run before the next round looks for it by that title.
    w->force_close();
    platform::ui::process_events();
  }
}

TEST_F(DispatchTest, EachModuleKeepsTheSessionItWasOpenedWith) {
  grant({"工资管理", "数据清理"});
  core::main_state.operator_name = "甲";
  core::main_state.company_name = "澜禾服饰";
  core::main_state.matrix_row_caption = "颜色";
  DialogScript script;
  run_main_command(units_, "工资管理");
  run_main_command(units_, "数据清理");
  run_main_command(units_, "统计查询");
  // A later change of the main state reaches none of the open modules.
  core::main_state.operator_name = "乙";
  core::main_state.rights = {};
  core::main_state.matrix_row_caption = "款式";

  EXPECT_TRUE(is_open("澜禾工资管理"));
  // Each module's state is read through core::Session, the part that carries what the main window
  // handed over.
  const core::Session& w = wages::state;
  EXPECT_EQ(w.operator_name, "甲");
  EXPECT_EQ(w.wages_folder, core::main_state.wages_folder);
  EXPECT_TRUE(QFileInfo(path("lsk")).isDir());

  EXPECT_TRUE(is_open("数据清理"));
  const core::Session& cleanup = maintenance::state;
  EXPECT_EQ(cleanup.operator_name, "甲");
  EXPECT_EQ(cleanup.rights.names, (QStringList{"工资管理", "数据清理"}));

  EXPECT_TRUE(is_open("澜禾统计主窗口"));
  const core::Session& c = statistics::state;
  EXPECT_EQ(c.goods_folder, path("spk"));
  EXPECT_EQ(c.finance_documents_folder, path("cwk"));
  EXPECT_EQ(c.operator_name, "甲");
  EXPECT_EQ(c.supplier_folder, path("gyk"));
  EXPECT_EQ(c.settings_name, "vmd");
  EXPECT_EQ(c.company_name, "澜禾服饰");
  EXPECT_EQ(c.table_password, core::main_state.table_password());
  EXPECT_EQ(c.settings_password, core::main_state.settings_password());
  EXPECT_EQ(c.password_material.key, core::main_state.password_material.key);
  EXPECT_EQ(c.password_material.material, core::main_state.password_material.material);
  EXPECT_EQ(c.rights.names, (QStringList{"工资管理", "数据清理"}));
  EXPECT_EQ(c.matrix_row_caption, "颜色");
  EXPECT_EQ(c.industry, 1);
}

TEST_F(DispatchTest, GeneralSettingsRereadsTheCaptionsAlsoAfterARefusal) {
  ASSERT_TRUE(core::settings_ini_write(core::main_state.settings_file(), core::main_state.settings_password(),
                                       "标题控制", "纵向", "款式"));
  ASSERT_TRUE(core::settings_ini_write(core::main_state.settings_file(), core::main_state.settings_password(),
                                       "标题控制", "横向", "规格"));
  // Placeholder captions that differ from the file's values, so the checks below pass only if the
  // command really read the file again. 纵向 supplies the row caption and 横向 the column caption.
  core::main_state.matrix_row_caption = "旧行";
  core::main_state.matrix_column_caption = "旧列";
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    run_main_command(units_, "综合设置");
    EXPECT_EQ(script.shown_texts(), QStringList{"你没有操作权限"});
  }
  EXPECT_EQ(core::main_state.matrix_row_caption, "款式");
  EXPECT_EQ(core::main_state.matrix_column_caption, "规格");

  grant({"综合设置"});
  core::main_state.matrix_row_caption = "旧行";
  DialogScript script;
  QString handed;
  script.drive_modal([&](QDialog& w) { handed = w.windowTitle(); });
  run_main_command(units_, "综合设置");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(handed, "综合设置");
  EXPECT_EQ(core::main_state.matrix_row_caption, "款式");
}

TEST_F(DispatchTest, EveryMenuItemAndControlRunsACommand) {
  for (QAction* item : units_.menu_items()) {
    // The item's text is itself the lookup key, so rewording a menu item without the table breaks
    // the command.
    EXPECT_NE(app::find_main_command(item->text()), nullptr) << item->text().toStdString();
  }
  EXPECT_EQ(units_.menu_items().size(), static_cast<int>(app::main_commands().size()));

  // Without rights, each guarded control shows the refusal of its command.
  const std::pair<platform::ui::SuperButton*, const char*> refused[] = {
      {units_.超级按钮115, "销售"}, {units_.超级按钮111, "采购"},     {units_.超级按钮112, "仓储"},
      {units_.超级按钮2, "结算"},   {units_.超级按钮511, "备份"},     {units_.超级按钮512, "修复"},
      {units_.超级按钮513, "清理"}, {units_.超级按钮514, "转移"},     {units_.超级按钮611, "人事"},
      {units_.超级按钮612, "工资"}, {units_.超级按钮713, "操作权限"},
  };
  for (const auto& [button, caption] : refused) {
    // A new script for each button keeps the recorded texts to that one click.
    DialogScript script;
    script.press(MessageAnswer::kOk);
    EXPECT_EQ(button->text(), caption);
    button->click();
    EXPECT_EQ(script.shown_texts(), QStringList{"你没有操作权限"}) << caption;
  }
  {
    DialogScript script;
    script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    QTest::mouseClick(units_.透明标签6, Qt::LeftButton);
    QTest::mouseClick(units_.透明标签8, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts(), (QStringList{"你没有操作权限", "你没有操作权限"}));
  }
  // The unguarded ones open for everybody; 供应 and 其他 do nothing.
  DialogScript script;
  QTest::mouseClick(units_.透明标签7, Qt::LeftButton);
  units_.超级按钮411->click();
  units_.超级按钮412->click();
  units_.超级按钮413->click();
  EXPECT_TRUE(is_open("澜禾统计主窗口"));
  EXPECT_TRUE(is_open("澜禾客户主窗口"));
  EXPECT_TRUE(script.shown().empty());
  // The about box, through its menu item.
  script.press(MessageAnswer::kOk);
  units_.menu_item("关于")->trigger();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].kind, DialogKind::kAbout);
  EXPECT_EQ(script.shown()[0].title, "澜禾服装鞋帽全面管理");
}

TEST_F(DispatchTest, HelpOpensPageOneOfTheHelpFile) {
  // The page has to exist on disk, because canonicalFilePath returns an empty string for a missing
  // file.
  QDir().mkpath(path("软件说明/澜禾软件说明书"));
  QFile page(path("软件说明/澜禾软件说明书/1.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  QString opened;
  platform::process::set_help_handler([&](const QString& p) { opened = p; });
  units_.锁定按钮1->click();
  // The handler holds a reference to the local variable opened, so it is removed before the test
  // ends.
  platform::process::set_help_handler({});
  EXPECT_EQ(QFileInfo(opened).canonicalFilePath(), QFileInfo(page.fileName()).canonicalFilePath());
}

}  // namespace

namespace {

TEST_F(DispatchTest, RightsChangedInTheRightsWindowCountAtOnce) {
  grant({"管理员权"});
  core::main_state.operator_name = "yyy";
  DialogScript script;
  // The window leaves the logged-in operator with the backup right only.
  script.drive_modal([](QDialog&) { core::operator_rights.rights = {{"数据备份"}, {1}}; });
  run_main_command(units_, "操作权限");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // The rights written to core::operator_rights while the window was up have replaced those in the
  // main state, so 管理员权 is gone and must be granted again before the next opening.
  EXPECT_EQ(core::main_state.rights.names, QStringList{"数据备份"});
  EXPECT_EQ(core::main_state.operator_name, "yyy");

  // Renaming the logged-in operator there shows the new name in the status bar.
  grant({"管理员权"});
  script.drive_modal([](QDialog&) {
    core::operator_rights.operator_name = "老板";
    core::operator_rights.rights = {{"数据备份"}, {1}};
  });
  run_main_command(units_, "操作权限");
  EXPECT_EQ(core::main_state.operator_name, "老板");
  EXPECT_EQ(units_.status_part(1), "老板");

  run_main_command(units_, "数据备份");
  EXPECT_TRUE(is_open("数据备份"));
  script.press(MessageAnswer::kOk);
  run_main_command(units_, "操作权限");
  // The script still holds the records of the earlier windows, so the refusal is the last entry.
  // It comes because the second visit again left only 数据备份.
  EXPECT_EQ(script.shown().back().text, "你没有操作权限");
}

}  // namespace
