#pragma once

#include <QList>

#include "core/operator_rights.h"
#include "core/shared/session.h"
#include "platform/ui/form_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class CheckList;
class RowLeave;
}  // namespace platform::ui

namespace core {

// "操作员权限设置": the operators on the left, the 42 rights of the selected one as
// ticks in seven check lists, and the buttons that add, change and delete
// operators (operator_rights.h does the table work).
class OperatorRightsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit OperatorRightsWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  QLabel* 标签8;
  QLabel* 标签9;
  QListWidget* 权限表;
  platform::ui::CheckList* 选择列表框1;
  platform::ui::CheckList* 选择列表框2;
  platform::ui::CheckList* 选择列表框3;
  platform::ui::CheckList* 选择列表框4;
  platform::ui::CheckList* 选择列表框5;
  platform::ui::CheckList* 选择列表框6;
  platform::ui::CheckList* 选择列表框7;
  QPushButton* 按钮4;
  QPushButton* 按钮5;
  QLabel* 标签10;
  QLineEdit* 编辑框1;
  QLabel* 标签11;
  QLineEdit* 编辑框2;
  QPushButton* 按钮7;
  QPushButton* 按钮1;
  QPushButton* 按钮2;
  QPushButton* 按钮3;

  // The check lists in the order the window reads and writes them.
  QList<platform::ui::CheckList*> check_lists() const;
  // Every item of the check lists with its tick, in that order.
  QList<RightTick> ticks() const;
  // The text of the selected operator, empty when none is selected.
  QString selected_operator() const;

  void operator_selected(int row);
  // True when the operator was stored.
  bool save_clicked();
  bool modify_clicked();
  void delete_clicked();
  void new_clicked();
  void set_all_ticks(bool granted);

 protected:
  void on_created() override;
  bool may_close() override;

 private:
  // The boxes and ticks as they stand are what the user is entering (the ticks
  // and the name of the operator shown, or of a new one).
  void take_as_shown();
  // Whether the user changed the ticks, the name or the password since;
  // then told to operator_leave_ (before it decides).
  void note_typing();
  // Shows the operator `name` as stored, and keeps it as shown.
  void show_operator(const QString& name);
  ShownOperator shown_;
  // Ticks and boxes changed and not stored: asked before another operator is shown,
  // 新建 or closing; 保存 changes the operator shown, or adds a new one.
  platform::ui::RowLeave* operator_leave_ = nullptr;
  QString shown_name_;
  QString shown_password_;
  QList<bool> shown_ticks_;
};

// Opens the rights window modally over the host window with the session's operator
// table, password material, logged-in operator and rights. The
// result is what the main window copies back when the window has closed: the rights
// reloaded after the last change, and the logged-in operator's name (which changes
// when the operator renamed itself).
struct OperatorRightsResult {
  QString operator_name;
  Rights rights;
};
OperatorRightsResult open_operator_rights(const Session& session, const Host& host);

}  // namespace core
