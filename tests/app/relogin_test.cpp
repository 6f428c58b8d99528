/*
 * Drives the re-login command over a main window and checks which windows close and which operator
 * and rights are left in core::main_state, including when the user keeps a window open, leaves the
 * login window or skips it. The fixture logs the default operator in without a window and puts a
 * second operator, 乙, in the operator table. Tests queue their answers in a DialogScript before
 * running the command, because the dialogs are modal, then read the global state and the status
 * part. Windows are followed through QPointer, and deferred deletes are flushed before a test asks
 * whether one is gone.
 */
#include "app/relogin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/module_dispatch.h"
#include "core/login.h"
#include "core/login_window.h"
#include "core/operator_table.h"
#include "main_window_fixture.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

// Holds the two operators the tests switch between, the default one with the template's rights and
// 乙 with one right granted and one refused.
class ReloginTest : public tessaro_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    EXPECT_TRUE(platform::files::make_folder(path("vmd")));
    const QString table_path = core::main_state.operator_table_path;
    const QString password = core::main_state.table_password();
    // The template must be written first: the rows for 乙 are appended to this table and reuse the
    // password hash of its first row.
    ASSERT_TRUE(core::write_operator_template(table_path, password));
    // A second operator, 乙, with the same password and two rights.
    platform::db::Table table(table_path, password);
    ASSERT_TRUE(table.is_open());
    table.first();
    // Copying the stored hash lets 乙 log in with core::kDefaultPassword, without this test
    // computing a hash itself.
    const QString hash = table.text("密码");
    // An operator's rights are spread over rows, one right with its flag per row, so the name and
    // hash are repeated in the next row.
    ASSERT_TRUE(table.append({"乙", hash, "商品销售", true}));
    ASSERT_TRUE(table.append({"乙", hash, "数据备份", false}));
    table.close();
    log_in_directly(core::kDefaultOperator);
  }

  // Sets the operator name, the rights and status part 1 together, the same three places the tests
  // check after a re-login.
  void log_in_directly(const QString& name) {
    core::main_state.operator_name = name;
    core::main_state.rights = core::read_operator_rights(core::main_state.operator_table_path,
                                                         core::main_state.table_password(), name);
    units_.set_status_part(1, name);
  }

  // The next login window logs `name` in with the shared password.
  void log_in_next(DialogScript& script, const QString& name) {
    // The handler runs later, while the login window is open, so it captures the name by value; it
    // must be registered before the command that opens the window.
    script.drive_modal_as<core::LoginWindow>([name](core::LoginWindow& w) {
      w.组合框1->setEditText(name);
      w.编辑框2->setText(core::kDefaultPassword);
      w.登陆按钮->click();
    });
  }
};

TEST_F(ReloginTest, ClosesTheFiveHubsAndTakesTheNewOperatorsRights) {
  {
    DialogScript script;
    for (const char* command : {"仓库设置集合", "统计查询", "单位管理集合", "财务管理综合", "商品销售"}) {
      app::run_main_command(units_, QString::fromUtf8(command));
    }
    // An empty list shows that no command was refused with a message, so the hubs were opened
    // under the first operator's rights.
    ASSERT_TRUE(script.shown().empty());
  }
  auto* supplier = new platform::ui::FormWindow(QStringLiteral("澜禾供应主窗口"));
  supplier->open_non_modal(window_.get());
  // Hidden windows are not "open" either, so follow the windows themselves.
  std::vector<QPointer<QWidget>> hubs;
  for (const char* title : app::kHubsClosedOnRelogin) {
    hubs.emplace_back(platform::ui::find_window(QString::fromUtf8(title)));
    // Without this check a hub that never opened would give a null pointer, and the later test for
    // closed hubs would pass for nothing.
    ASSERT_NE(hubs.back(), nullptr) << title;
  }
  QPointer<QWidget> document = open_window("商品单据");
  ASSERT_NE(document, nullptr);
  // A module window opened over the main window rather than its hub, as the
  // statistics windows are.
  QPointer<platform::ui::FormWindow> statistics =
      new platform::ui::FormWindow(QStringLiteral("  商品销售综合统计表"));
  statistics->open_non_modal(window_.get());

  DialogScript script;
  log_in_next(script, "乙");
  app::relogin_command(units_);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));

  // No event loop runs here, so windows scheduled with deleteLater stay alive until their
  // DeferredDelete events are sent by hand; the QPointers turn null after that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const auto& hub : hubs) EXPECT_EQ(hub, nullptr) << "a hub survived the re-login";
  // No window opened under the first operator's rights is left to the next one.
  EXPECT_TRUE(document.isNull()) << "the goods document window survived the re-login";
  EXPECT_TRUE(statistics.isNull()) << "a statistics window survived the re-login";

  EXPECT_EQ(core::main_state.operator_name, "乙");
  EXPECT_EQ(core::main_state.rights.names, (QStringList{"商品销售", "数据备份"}));
  // Flags run parallel to the names: 商品销售 was stored as true and gives 1, 数据备份 as false and gives
  // 0.
  EXPECT_EQ(core::main_state.rights.flags, (QList<int>{1, 0}));
  EXPECT_EQ(units_.status_part(1), "乙");
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->opacity(), 255);
  EXPECT_TRUE(core::main_state.login_fade_in);

  // The main window's commands now use 乙's rights.
  DialogScript after;
  // The answer is queued first because the refusal message is shown inside run_main_command. 乙
  // holds 数据备份 with flag 0, so the command must end in that message and open no window.
  after.press(MessageAnswer::kOk);
  app::run_main_command(units_, "数据备份");
  EXPECT_EQ(after.shown_texts(), QStringList{"你没有操作权限"});
  EXPECT_FALSE(is_open("数据备份"));
}

// A window holding typing not saved yet asks when the re-login closes it, as its own
// closing asks: 取消 keeps it, its hub, the other windows and the operator (no login
// window comes); 不保存 lets the re-login go on and close everything.
class TypingWindow : public platform::ui::FormWindow {
 public:
  using FormWindow::FormWindow;
  // Counts the calls of may_close, so the test can tell one question from a repeated one.
  int asked = 0;

 protected:
  bool may_close() override {
    ++asked;
    return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), windowTitle(),
                                               [] { return true; });
  }
};

TEST_F(ReloginTest, AWindowWhoseUserStaysWithHisTypingKeepsTheOperatorLoggedIn) {
  // Runs the whole sequence twice, with the typing window over the hub and then directly over the
  // main window. In both rounds the first attempt is cancelled and the second discards the typing.
  for (const bool under_hub : {true, false}) {
    SCOPED_TRACE(under_hub);
    auto* hub = new platform::ui::FormWindow(QStringLiteral("澜禾供应主窗口"));
    hub->open_non_modal(window_.get());
    QPointer<platform::ui::FormWindow> hub_alive(hub);
    QPointer<TypingWindow> typing = new TypingWindow(QStringLiteral("往来单位"));
    // The cast gives both branches of the conditional a common pointer type. The parent chosen
    // here decides whether the hub has to survive the cancelled attempt.
    typing->open_non_modal(under_hub ? static_cast<QWidget*>(hub) : window_.get());
    QPointer<platform::ui::FormWindow> other = new platform::ui::FormWindow(QStringLiteral("  商品销售综合统计表"));
    other->open_non_modal(window_.get());
    const QString question = platform::ui::pending_typing_question(QStringLiteral("往来单位"));
    {
      DialogScript script;
      script.press_on(question, MessageAnswer::kCancel);
      bool login_shown = false;
      // This handler is expected to stay unused, so the block does not ask for all_answers_used;
      // it records a login window that should not have come.
      script.drive_modal_as<core::LoginWindow>([&login_shown](core::LoginWindow&) { login_shown = true; });
      app::relogin_command(units_);
      EXPECT_EQ(script.shown_texts(), QStringList{question});
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
      EXPECT_FALSE(login_shown);
    }
    // Flushing here makes a window wrongly scheduled for deletion show up as null in the checks
    // below, instead of still looking alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(typing);
    // One attempt must ask once, also when the window hangs under a hub that is being closed too.
    EXPECT_EQ(typing->asked, 1);
    EXPECT_TRUE(typing->isVisible());
    // A hub with no window over it closes (it asks nothing); one under the window kept stays.
    EXPECT_EQ(hub_alive && hub_alive->isVisible(), under_hub);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->opacity(), 255);
    EXPECT_EQ(core::main_state.operator_name, core::kDefaultOperator);
    EXPECT_FALSE(core::main_state.rights.empty());

    DialogScript script;
    // The discard answer is needed before the login handler, since the typing question comes up
    // while windows are closing and the login window follows.
    script.press_on(question, MessageAnswer::kDiscard);
    log_in_next(script, "乙");
    app::relogin_command(units_);
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(typing.isNull() && hub_alive.isNull() && other.isNull());
    EXPECT_EQ(core::main_state.operator_name, "乙");
    // The re-login left 乙 in the global state; the second round expects to start with the default
    // operator again.
    log_in_directly(core::kDefaultOperator);
  }
}

TEST_F(ReloginTest, TheSameOperatorAgainGetsTheSameRights) {
  // A copy by value, because the re-login replaces the rights in core::main_state and a reference
  // would compare them with themselves.
  const core::Rights before = core::main_state.rights;
  ASSERT_FALSE(before.empty());
  DialogScript script;
  log_in_next(script, core::kDefaultOperator);
  app::relogin_command(units_);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_EQ(core::main_state.operator_name, core::kDefaultOperator);
  EXPECT_EQ(core::main_state.rights.names, before.names);
  EXPECT_EQ(core::main_state.rights.flags, before.flags);
  EXPECT_EQ(units_.status_part(1), core::kDefaultOperator);
}

TEST_F(ReloginTest, ALoginWindowClosedWithoutALoginLeavesNoRights) {
  DialogScript script;
  // The handler fills in nothing and presses nothing, so the login window ends without an
  // operator.
  script.drive_modal([](QDialog&) {});
  app::relogin_command(units_);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(core::main_state.rights.empty());
  // No operator is named, as at start-up.
  EXPECT_TRUE(core::main_state.operator_name.isEmpty());
  EXPECT_EQ(units_.status_part(1), QString());
  // The main window is not left hidden.
  EXPECT_TRUE(window_->isVisible());
  // The main window has to come back fully opaque even though no login succeeded.
  EXPECT_EQ(window_->opacity(), 255);
  DialogScript after;
  after.press(MessageAnswer::kOk);
  app::run_main_command(units_, "商品销售");
  EXPECT_EQ(after.shown_texts(), QStringList{"你没有操作权限"});
}

TEST_F(ReloginTest, SkippingTheWindowOnlyEmptiesTheRights) {
  QString name = "yyy";
  // Works on local copies, so the emptied rights can be checked without depending on
  // core::main_state.
  core::Rights rights = core::main_state.rights;
  DialogScript script;
  // With the last argument true no login window may appear: the rights are cleared, the name stays
  // "yyy" and the fade-in flag is still set.
  app::open_login_again(window_.get(), name, rights, true);
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(name, "yyy");
  EXPECT_TRUE(rights.empty());
  EXPECT_TRUE(core::login.login_fade_in);
}

}  // namespace
