#pragma once

#include "platform/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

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

 protected:
  void on_created() override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace core
