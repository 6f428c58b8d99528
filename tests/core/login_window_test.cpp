/*
 * Opens the operator login window under a script that answers its dialogs, then checks the
 * messages shown, the operator name and rights left in the main state, and the password stored in
 * the operator table. The fixture clears the shared login state and writes a new template table
 * before a test body runs. A test queues its dialog answers first, then opens the window, which
 * runs a callback that types and clicks. Checks on the outcome follow once the modal call has
 * returned. One test calls the password change directly, to make the save itself fail.
 */
#include "core/login_window.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <ostream>

#include "core/login.h"
#include "core/main_state.h"
#include "core/operator_table.h"
#include "core/shared/operator_password.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialog_script.h"
#include "support/case_names.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::FormWindow;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

// The message boxes a script answered, without the modal windows it drove.
std::vector<platform::ui::DialogRecord> messages(const DialogScript& script) {
  std::vector<platform::ui::DialogRecord> out;
  for (const auto& d : script.shown()) {
    // Records are copied, so the result does not depend on the script's own list.
    if (d.kind == platform::ui::DialogKind::kMessage) out.push_back(d);
  }
  return out;
}

class LoginWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    // core::login is global and outlives a test; without the reset, a name or window pointer from
    // an earlier test would carry over.
    core::login.reset();
    state_.password_material = platform::settings::password_material();
    state_.set_data_paths();
    EXPECT_TRUE(platform::files::make_folder(path("vmd")));
    // The path and password come from state_, so the state is filled in first. A fatal failure in
    // SetUp keeps the test body from running against a missing table.
    ASSERT_TRUE(core::write_operator_template(state_.operator_table_path, state_.table_password()));
  }

  // Opens the login window the way the start-up does and hands it to `driver`.
  void open_login(DialogScript& script, std::function<void(core::LoginWindow&)> driver) {
    // The driver is captured by value because the script outlives this function's parameter. The
    // cast is unchecked, so the next modal window opened under the script must be a login window.
    script.drive_modal([driver](auto& w) { driver(static_cast<core::LoginWindow&>(w)); });
    core::open_login_at_start(state_, nullptr, "服装行业");
  }

  // No record is sought: a password change puts one hash in all 46 records, as PasswordChange
  // checks, so whichever record a newly opened table stands on shows whether anything changed.
  QString stored_password() {
    platform::db::Table t(state_.operator_table_path, state_.table_password());
    return t.text("密码");
  }

  core::MainState state_;
};

TEST_F(LoginWindowTest, ListsTheOperatorsAndLogsTheDefaultOneIn) {
  DialogScript script;
  open_login(script, [](core::LoginWindow& w) {
    EXPECT_EQ(w.windowTitle(), "操作员登录");
    EXPECT_EQ(w.标签4->text(), "欢迎使用澜禾服装行业管理软件");
    // The operator's password is held in 46 records, yet his name is listed once.
    ASSERT_EQ(w.组合框1->count(), 1);
    EXPECT_EQ(w.组合框1->itemText(0), "yyy");
    // The hint must agree with the template table: the same name and password are typed below and
    // have to log in.
    EXPECT_TRUE(w.密码选择->text().endsWith("默认用户名：yyy 密码：529"));
    EXPECT_EQ(w.编辑框2->echoMode(), QLineEdit::Password);
    w.组合框1->setEditText("yyy");
    QTest::keyClicks(w.编辑框2, "529");
    QTest::keyClick(w.编辑框2, Qt::Key_Return);  // Enter in the password box logs in
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(messages(script).empty());
  EXPECT_EQ(state_.operator_name, "yyy");
  EXPECT_EQ(state_.rights.names.size(), 46);
}

TEST_F(LoginWindowTest, ClosingWithoutLoginLeavesNoRights) {
  DialogScript script;
  open_login(script, [](core::LoginWindow&) {});
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(state_.operator_name.isEmpty());
  EXPECT_TRUE(state_.rights.empty());
  // Asking an empty set for a right answers 0, so nobody logged in means no right.
  EXPECT_EQ(core::check_right(state_.rights, "商品销售"), 0);
}

// One refused attempt: what is typed, which button is clicked, and the text and icon of the box
// expected. The strings are UTF-8 and go through fromUtf8 before they reach the window.
struct MessageCase {
  const char* name;
  const char* password;
  bool change;  // the change-password button instead of the login button
  const char* message;
  MessageIcon icon;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase. A failing row then prints as, for example, login "yyy" / "528" -> 密码错误.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << (c.change ? "change " : "login ") << '"' << c.name << "\" / \"" << c.password << "\" -> "
      << c.message;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class LoginMessageTest : public LoginWindowTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LoginMessageTest, RefusesWithTheRightMessage) {
  const MessageCase& c = GetParam();
  DialogScript script;
  // Queued before the window opens, because the message box is modal and has to be answered while
  // click() is still running.
  script.press(MessageAnswer::kOk);
  open_login(script, [&](core::LoginWindow& w) {
    w.组合框1->setEditText(QString::fromUtf8(c.name));
    w.编辑框2->setText(QString::fromUtf8(c.password));
    (c.change ? w.登录修改按钮 : w.登陆按钮)->click();
    EXPECT_TRUE(w.isVisible()) << "the window stays open for another try";
  });
  ASSERT_EQ(messages(script).size(), 1u);
  // Taken by value: messages() returns a temporary vector, and a reference to its element would
  // dangle after this statement.
  const platform::ui::DialogRecord shown = messages(script)[0];
  EXPECT_EQ(shown.text.toStdString(), c.message);
  EXPECT_EQ(shown.icon, c.icon);
  EXPECT_TRUE(state_.operator_name.isEmpty());
}

// The two buttons differ in detail, so both are covered. For "yyy" with "528" the login button
// warns while the change button shows an error icon, and an empty password has its own text for
// each. "YYY" is refused as unknown, which pins down that names are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginMessageTest,
    ::testing::Values(MessageCase{"", "529", false, "请填写用户名称", MessageIcon::kWarning},
                      MessageCase{"yyy", "", false, "请填写密码", MessageIcon::kWarning},
                      MessageCase{"张三", "529", false, "用户不存在", MessageIcon::kError},
                      MessageCase{"YYY", "529", false, "用户不存在", MessageIcon::kError},
                      MessageCase{"yyy", "528", false, "密码错误", MessageIcon::kWarning},
                      MessageCase{"", "529", true, "请填写用户名称", MessageIcon::kWarning},
                      MessageCase{"yyy", "", true, "请填写现有密码", MessageIcon::kWarning},
                      MessageCase{"张三", "529", true, "用户不存在", MessageIcon::kError},
                      MessageCase{"yyy", "528", true, "密码错误", MessageIcon::kError}),
    tessaro_test::CaseByIndex());

// A name typed or pasted with blanks around it, or with the input method's
// full-width letters, is the operator it shows: the login and the password
// change find him, and he is logged in under his name as stored (the rights and
// every document he makes name that one). Another letter case is another name.
TEST_F(LoginWindowTest, ANameTypedWithBlanksOrFullWidthLettersIsTheOperatorItShows) {
  const char* typed_names[] = {"yyy ", " yyy", "\xe3\x80\x80yyy", "\xef\xbd\x99\xef\xbd\x99\xef\xbd\x99"};
  for (const char* typed : typed_names) {
    SCOPED_TRACE(typed);
    // The rounds share one state_, so a failed login would otherwise pass on the name and rights
    // left by the round before.
    state_.operator_name.clear();
    state_.rights.clear();
    DialogScript script;
    // The first answer fills the prompt for the new password, the second closes the success
    // message.
    script.enter("530").press(MessageAnswer::kOk);
    open_login(script, [typed](core::LoginWindow& w) {
      w.组合框1->lineEdit()->insert(QString::fromUtf8(typed));  // pasted, or an input method's commit
      // Return in the name box must not try to log in: the password is still empty, so an attempt
      // would add a 请填写密码 box and break the count of one below.
      QTest::keyClick(w.组合框1->lineEdit(), Qt::Key_Return);
      QTest::keyClicks(w.编辑框2, "529");
      w.登录修改按钮->click();  // the password change finds him too
      w.编辑框2->setText("530");
      QTest::keyClick(w.编辑框2, Qt::Key_Return);
    });
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    ASSERT_EQ(messages(script).size(), 1u);
    EXPECT_EQ(messages(script)[0].text.toStdString(), "修改成功,请用新密码登陆");
    EXPECT_EQ(state_.operator_name, "yyy");
    EXPECT_EQ(state_.rights.names.size(), 46);
    // Puts the first password back, since the next round types 529 as the current one.
    ASSERT_TRUE(
        core::set_operator_password(state_.operator_table_path, state_.table_password(), "yyy", "529"));
  }
}

// An operator table that is missing or damaged is said as such, with its error:
// not as "用户不存在" for every name typed.
TEST_F(LoginWindowTest, AnUnreadableOperatorTableIsSaidWithItsError) {
  const struct {
    const char* what;
    QByteArray content;  // empty: no file
  } cases[] = {{"missing", QByteArray()}, {"damaged", QByteArray("not a table file at all")}};
  for (const auto& c : cases) {
    // A table still held open could go on reading the removed file, so handles are closed before
    // the file goes.
    platform::db::close_all_tables();
    QFile::remove(state_.operator_table_path);
    ASSERT_FALSE(QFile::exists(state_.operator_table_path)) << c.what;
    if (!c.content.isEmpty()) {
      EXPECT_TRUE(platform::files::write_file(state_.operator_table_path, c.content));
    }
    DialogScript script;
    // Three boxes are expected: one while the window opens and fails to list the operators, one
    // for the login click and one for the change click.
    script.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    open_login(script, [](core::LoginWindow& w) {
      EXPECT_EQ(w.组合框1->count(), 0);
      w.组合框1->setEditText("yyy");
      w.编辑框2->setText("529");
      w.登陆按钮->click();
      w.登录修改按钮->click();
    });
    const auto shown = messages(script);
    ASSERT_EQ(shown.size(), 3u) << c.what;
    for (const auto& m : shown) {
      EXPECT_TRUE(m.text.startsWith(core::kOperatorTableUnreadable)) << c.what << ": " << m.text.toStdString();
      EXPECT_GT(m.text.size(), core::kOperatorTableUnreadable.size()) << c.what << ": the table's error follows";
      EXPECT_EQ(m.icon, MessageIcon::kError);
    }
    EXPECT_TRUE(state_.operator_name.isEmpty());
  }
}

TEST_F(LoginWindowTest, CapitalLetterKeysActLikeTheButtons) {
  DialogScript script;
  // The second answer is a spare; one message is expected, and this test does not require every
  // answer to be used.
  script.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  open_login(script, [](core::LoginWindow& w) {
    // The char overload of keyClick sends the letter as the key's text with its case kept, which
    // is what tells 'O' from 'o' below.
    QTest::keyClick(&w, 'B');  // change password with no name
    w.组合框1->setEditText("yyy");
    w.编辑框2->setText("529");
    QTest::keyClick(&w, 'o');  // a small letter does nothing
    QTest::keyClick(&w, 'O');  // logs in
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  ASSERT_EQ(messages(script).size(), 1u);
  EXPECT_EQ(messages(script)[0].text.toStdString(), "请填写用户名称");
  EXPECT_EQ(state_.operator_name, "yyy");
}

TEST_F(LoginWindowTest, AReLoginFadesTheMainWindowIn) {
  platform::ui::FormWindow main_window(QStringLiteral("澜禾服装鞋帽全面管理3.821"), QSize(800, 600));
  main_window.set_opacity(0);
  // The window is built here directly, not through open_login_at_start, so the state is put into
  // core::login by hand, and the name is read back from there too.
  core::store_login_context(state_);
  core::login.main_window = &main_window;
  core::login.login_fade_in = true;
  DialogScript script;
  script.drive_modal([](auto& d) {
    auto& w = static_cast<core::LoginWindow&>(d);
    w.组合框1->setEditText("yyy");
    w.编辑框2->setText("529");
    w.登陆按钮->click();
  });
  core::LoginWindow window;
  window.open_modal();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(main_window.isVisible());
  // The fade runs from 0 up to 250 and has ended by the time open_modal returns.
  EXPECT_EQ(main_window.opacity(), 250);
  EXPECT_EQ(core::login.operator_name, "yyy");
  main_window.force_close();
  // main_window is a local, so the global pointer must be cleared before it goes out of scope.
  core::login.main_window = nullptr;
}

TEST_F(LoginWindowTest, PasswordChange) {
  DialogScript script;
  script.enter_on("请输入修改密码", "新密码1").press_on("修改成功,请用新密码登陆", MessageAnswer::kOk);
  script.press_on("密码错误", MessageAnswer::kOk);
  open_login(script, [](core::LoginWindow& w) {
    w.密码选择->setChecked(true);
    w.组合框1->setEditText("yyy");
    w.编辑框2->setText("529");
    w.登录修改按钮->click();
    EXPECT_TRUE(w.编辑框2->text().isEmpty());
    EXPECT_TRUE(w.isVisible());  // a change does not log in
    // A successful change empties the password box, so the old password is typed again.
    w.编辑框2->setText("529");
    w.登陆按钮->click();  // the old password is refused
    w.编辑框2->setText("新密码1");
    w.登陆按钮->click();
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  // Shows that both the success box and the 密码错误 box really appeared, as their answers were
  // consumed.
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  const auto& shown = script.shown();
  const auto input = std::find_if(shown.begin(), shown.end(),
                                  [](const auto& d) { return d.kind == platform::ui::DialogKind::kInput; });
  ASSERT_NE(input, shown.end());
  EXPECT_EQ(input->title.toStdString(), "修改密码");
  EXPECT_EQ(state_.operator_name, "yyy");

  // Every record holds the same salted hash; no password is stored as text.
  platform::db::Table t(state_.operator_table_path, state_.table_password());
  const QString hash = t.text("密码");
  EXPECT_FALSE(hash.contains("新密码1"));
  EXPECT_TRUE(core::verify_operator_password(hash, "新密码1"));
  EXPECT_EQ(t.count(platform::db::eq("密码", hash)), 46);
}

// A password change the table cannot take: another program holds a read
// transaction on the operator table past the busy wait, or no file can grow (a
// full disk). The change says "修改失败" with the cause and the old password stays,
// or it says success and the new password works.
TEST_F(LoginWindowTest, PasswordChangeThatCannotBeSavedSaysSo) {
  enum class Obstacle { kReader, kCannotGrow };
  for (Obstacle obstacle : {Obstacle::kReader, Obstacle::kCannotGrow}) {
    SCOPED_TRACE(static_cast<int>(obstacle));
    platform::db::close_all_tables();
    // Both rounds start from the template password 529, whatever the round before managed to save.
    ASSERT_TRUE(core::write_operator_template(state_.operator_table_path, state_.table_password()));
    // change_password is given no table path or state, so the context has to be stored first.
    core::store_login_context(state_);
    const QString file = platform::files::resolve_path(state_.operator_table_path);
    platform::db::close_all_tables();
    core::LoginMessage said;
    // Starts as true so that a failed change has to clear it.
    bool changed = true;
    {
      sqlite3* reader = nullptr;
      rlimit old_limit{};
      if (obstacle == Obstacle::kReader) {
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &reader), SQLITE_OK);
        // A plain BEGIN takes no lock in SQLite; the SELECT takes the read lock, which then lasts
        // until COMMIT.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM data;", nullptr, nullptr, nullptr), SQLITE_OK);
      } else {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        // Just the soft limit is lowered, so the process may raise it again afterwards. With
        // SIGXFSZ ignored, a write past 1024 bytes fails with an error instead of killing the
        // process.
        rlimit tiny = old_limit;
        tiny.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
      }
      said = core::change_password("yyy", "新密码1", &changed);
      // The obstacle is lifted before the checks, so they see what was stored and are not hindered
      // themselves.
      if (reader) {
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
      } else {
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
      }
    }
    platform::db::close_all_tables();
    const auto check = [&](const QString& password) {
      return core::check_operator_password(state_.operator_table_path, state_.table_password(), "yyy", password);
    };
    // Either outcome is accepted here, but message and table must agree: success means the new
    // password matches, failure means the old one still does.
    if (changed) {
      EXPECT_EQ(said.text.toStdString(), "修改成功,请用新密码登陆");
      EXPECT_EQ(check("新密码1"), core::PasswordCheck::kMatches);
    } else {
      EXPECT_TRUE(said.text.startsWith("修改失败\n")) << said.text.toStdString();
      // 修改失败 and the line break make 5 characters, so a longer text has a cause after them.
      EXPECT_GT(said.text.size(), 5) << "the cause is named";
      EXPECT_EQ(check("529"), core::PasswordCheck::kMatches);
      EXPECT_EQ(check("新密码1"), core::PasswordCheck::kWrongPassword);
    }
    // The reader keeps the file past the busy wait: this change cannot be saved.
    if (obstacle == Obstacle::kReader) {
      EXPECT_FALSE(changed);
    }
  }
}

TEST_F(LoginWindowTest, EmptyOrCancelledNewPasswordChangesNothing) {
  const QString before = stored_password();
  DialogScript script;
  script.enter_on("请输入修改密码", "").press_on("密码不能为空", MessageAnswer::kOk);
  script.cancel_on("请输入修改密码");
  open_login(script, [](core::LoginWindow& w) {
    w.组合框1->setEditText("yyy");
    w.编辑框2->setText("529");
    w.登录修改按钮->click();
    // A refused change leaves the typed password in place, so the second click needs no retyping.
    EXPECT_EQ(w.编辑框2->text(), "529");
    w.登录修改按钮->click();  // cancelled: nothing shown
  });
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  const auto shown = messages(script);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), "密码不能为空");
  EXPECT_EQ(shown[0].icon, MessageIcon::kWarning);
  // Comparing the stored text is stricter than verifying the password: it would also notice the
  // same password saved again under another salt.
  EXPECT_EQ(stored_password(), before);
  EXPECT_TRUE(core::verify_operator_password(before, "529"));
}

}  // namespace
