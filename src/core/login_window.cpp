/*
 * Shows the login window at start-up and turns its buttons and keys into calls on the login
 * module. open_login_window_at_start fills the shared `login` object from the main state, runs the
 * window modally and copies the name and rights back. In between, on_created lists the operator
 * names, and the handlers either show a refusal and keep the window open or close it after a
 * successful login.
 */
#include "core/login_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/login.h"
#include "core/main_state.h"
#include "core/operator_table.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace core {
namespace {

using platform::ui::unit;

void show_message(const LoginMessage& message) {
  platform::ui::message_box(message.text, QString(), message.icon);
}

}  // namespace

LoginWindow::LoginWindow() : FormWindow(QStringLiteral("操作员登录"), QSize(472, 291)) {
  setObjectName(QStringLiteral("操作员登录"));
  setFixedSize(design_size());

  标签4 = unit<QLabel>(this, "标签4", QRect(24, 20, 424, 40));
  标签4->setAlignment(Qt::AlignCenter);
  QFont welcome = 标签4->font();
  welcome.setPointSize(14);
  welcome.setBold(true);
  标签4->setFont(welcome);

  标签1 = unit<QLabel>(this, "标签1", QRect(96, 88, 72, 24));
  标签1->setText(QStringLiteral("用户名："));
  标签1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  组合框1 = unit<QComboBox>(this, "组合框1", QRect(172, 86, 200, 26));
  组合框1->setEditable(true);
  // A name typed and confirmed with Enter is not added to the list, which keeps to the names given
  // to it in on_created.
  组合框1->setInsertPolicy(QComboBox::NoInsert);

  标签2 = unit<QLabel>(this, "标签2", QRect(96, 128, 72, 24));
  标签2->setText(QStringLiteral("密  码："));
  标签2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  编辑框2 = unit<QLineEdit>(this, "编辑框2", QRect(172, 126, 200, 26));
  编辑框2->setEchoMode(QLineEdit::Password);

  密码选择 = unit<QCheckBox>(this, "密码选择", QRect(40, 170, 400, 24));
  密码选择->setText(QStringLiteral("修改密码时隐藏密码内容  默认用户名：yyy 密码：") + kDefaultPassword);

  登陆按钮 = unit<QPushButton>(this, "登陆按钮", QRect(60, 220, 100, 32));
  登陆按钮->setText(QStringLiteral("登录(&O)"));
  登录修改按钮 = unit<QPushButton>(this, "登录修改按钮", QRect(186, 220, 100, 32));
  登录修改按钮->setText(QStringLiteral("修改密码(&B)"));
  登录退出按钮 = unit<QPushButton>(this, "登录退出按钮", QRect(312, 220, 100, 32));
  登录退出按钮->setText(QStringLiteral("退出(&C)"));
  // An auto-default button in a dialog takes Enter as a click. With that off, Enter does what the
  // returnPressed connections below say: from the name to the password, and from the password to
  // the login.
  for (QPushButton* b : {登陆按钮, 登录修改按钮, 登录退出按钮}) b->setAutoDefault(false);

  connect(登陆按钮, &QPushButton::clicked, this, &LoginWindow::log_in_clicked);
  connect(登录修改按钮, &QPushButton::clicked, this, &LoginWindow::change_password_clicked);
  connect(登录退出按钮, &QPushButton::clicked, this, &LoginWindow::exit_clicked);
  // lineEdit() is null on a combo box that is not editable, so setEditable(true) has to come
  // before this.
  connect(组合框1->lineEdit(), &QLineEdit::returnPressed, this, [this] { 编辑框2->setFocus(); });
  connect(编辑框2, &QLineEdit::returnPressed, this, &LoginWindow::log_in_clicked);
}

OperatorNames read_login_operators(const QString& path, const QString& table_password) {
  OperatorNames operators;
  operators.names = read_operator_names(path, table_password, &operators.error);
  return operators;
}

// Has to be called before the window is created: on_created fills the combo box once, and names
// handed over later would not appear.
void LoginWindow::list_operators(OperatorNames operators) { operators_ = std::move(operators); }

void LoginWindow::on_created() {
  标签4->setText("欢迎使用澜禾" + login.industry_name + "管理软件");
  // The test is for whether a result was handed over, not whether it holds names. A list that came
  // with an error is kept, and its error is shown below without a second read.
  if (!operators_) operators_ = read_login_operators(login.operator_table_path, login.table_password());
  组合框1->addItems(operators_->names);
  // Adding items to an empty combo box selects the first one. Clearing the index and the text
  // makes the operator pick or type a name.
  组合框1->setCurrentIndex(-1);
  组合框1->setEditText(QString());
  set_help(platform::files::program_dir() + "/软件说明/澜禾工资管理系统.hlp", QStringLiteral("6"));
  // No names listed because the table cannot be read: say why, not later
  // "用户不存在" for every name typed.
  if (!operators_->error.isEmpty())
    platform::ui::message_box(kOperatorTableUnreadable + operators_->error, QString(),
                              platform::ui::MessageIcon::kError);
}

void LoginWindow::log_in_clicked() {
  if (const auto refusal = log_in(组合框1->currentText(), 编辑框2->text())) {
    show_message(*refusal);
    return;
  }
  // The main window may be null, in which case the login just closes. The fade is skipped at
  // start-up, where open_login_window_at_start sets login_fade_in to false.
  if (login.main_window) {
    login.main_window->maximise();
    if (login.login_fade_in) {
      login.main_window->show();
      // Opacity climbs in 25 steps of 10: i = 1 sets 10, i = 25 sets 250.
      for (int i = 1; i <= 25; ++i) login.main_window->set_opacity(10 * i);
    }
  }
  force_close();
}

// The name is read once, so the operator whose current password was checked is the one whose
// password is changed.
void LoginWindow::change_password_clicked() {
  const QString name = 组合框1->currentText();
  if (const auto refusal = check_before_password_change(name, 编辑框2->text())) {
    show_message(*refusal);
    return;
  }
  const auto new_password = platform::ui::input_box(
      QStringLiteral("请输入修改密码"), QStringLiteral("修改密码"), QString(), 密码选择->isChecked());
  // No value ends the change with nothing stored. An empty text is still a value: it goes on to
  // change_password, which refuses it with a message.
  if (!new_password) return;
  bool changed = false;
  show_message(change_password(name, *new_password, &changed));
  // The box still holds the old password, which no longer matches. After a failed change it stays,
  // so the operator can try again without retyping it.
  if (changed) 编辑框2->clear();
}

void LoginWindow::exit_clicked() { platform::process::end_program(0); }

// key() is the same for "o" and "O", so the text decides: only the capital letter triggers the
// action, and a small one goes on to FormWindow. Letters typed into the name or password box are
// taken by that box and do not arrive here.
void LoginWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_O:
      if (event->text() == "O") return log_in_clicked();
      break;
    case Qt::Key_C:
      if (event->text() == "C") return exit_clicked();
      break;
    case Qt::Key_B:
      if (event->text() == "B") return change_password_clicked();
      break;
    default:
      break;
  }
  FormWindow::keyPressEvent(event);
}

void open_login_at_start(MainState& state, platform::ui::FormWindow* main_window,
                         const QString& industry_name) {
  LoginWindow window;
  open_login_window_at_start(state, main_window, industry_name, window);
}

void open_login_window_at_start(MainState& state, platform::ui::FormWindow* main_window,
                                const QString& industry_name, LoginWindow& window) {
  // Has to come before open_modal, since on_created may read the operator table with this path and
  // password material.
  store_login_context(state);
  login.main_window = main_window;
  login.industry_name = industry_name;
  login.login_fade_in = false;
  // Starting from the state's own name and rights makes the copy back below harmless when the
  // window closes without a login: the same values return.
  login.operator_name = state.operator_name;
  login.rights = state.rights;
  window.open_modal();
  state.operator_name = login.operator_name;
  state.rights = login.rights;
}

}  // namespace core
