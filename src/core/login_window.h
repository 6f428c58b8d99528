#pragma once

#include <QStringList>
#include <optional>

#include "platform/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

struct MainState;

// What the login lists: the operator table's names, or why the table could not be
// read.
struct OperatorNames {
  QStringList names;
  QString error;
};

// "操作员登录": picks the operator, checks the password, lets the operator change
// it. The results go to the login module (login.h).
class LoginWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  LoginWindow();

  QComboBox* 组合框1;
  QLineEdit* 编辑框2;
  QPushButton* 登陆按钮;
  QPushButton* 登录修改按钮;
  QPushButton* 登录退出按钮;
  QCheckBox* 密码选择;
  QLabel* 标签1;
  QLabel* 标签2;
  QLabel* 标签4;

  void log_in_clicked();
  void change_password_clicked();
  void exit_clicked();
  // Lists these names when the window is created, where it would read the operator
  // table itself.
  void list_operators(OperatorNames operators);

 protected:
  void on_created() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<OperatorNames> operators_;
};

// The operator names of the table at `path`, as the login lists them.
OperatorNames read_login_operators(const QString& path, const QString& table_password);

// open_login_at_start over a login window built beforehand.
void open_login_window_at_start(MainState& state, platform::ui::FormWindow* main_window,
                                const QString& industry_name, LoginWindow& window);

}  // namespace core
