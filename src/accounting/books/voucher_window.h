#pragma once

// The voucher window "会计凭证": one voucher at a time in a grid laid out like a
// paper voucher, the months of the accounting year and the month's voucher numbers
// beside it. Everything it computes lives in VoucherEditorState
// (voucher_editor.h); the window draws that state and hands it the user's actions.

#include <QImage>
#include <QSpinBox>
#include <QString>
#include <functional>

#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "platform/ui/form_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTimer;

namespace platform::ui {
class Grid;
class List;
class ToolBar;
}  // namespace platform::ui

namespace accounting {

inline const QString kVoucherWindowTitle = QStringLiteral("会计凭证");
// Asked before a voucher with typing not yet saved is left.
inline const QString kTypingQuestionTitle = QStringLiteral("询问?");
inline const QString kKeepTypingQuestion = QStringLiteral("当前凭证的修改尚未保存，是否保存？");

// A year box whose spin buttons say that they were pressed (typing does not).
class YearSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;
  void stepBy(int steps) override;

 signals:
  void spun();
};

// The toolbar entries by their place on the bar (separators included).
enum VoucherToolEntry : int {
  kToolNew = 0,
  kToolInsert = 2,
  kToolDelete = 3,
  kToolSave = 5,
  kToolModify = 6,
  kToolTotals = 8,
  kToolPrint = 10,
  kToolPrintSetup = 11,
  kToolHelp = 13,
};

class VoucherWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  VoucherWindow(const VoucherFiles& files, const QString& operator_name, QWidget* parent = nullptr);
  ~VoucherWindow() override;

  const VoucherEditorState& state() const { return state_; }
  // Presses a toolbar entry (its place on the bar, separators counted) as a click would.
  void press_tool(int entry);
  bool tool_enabled(int entry) const;
  // The grid row of a line and back.
  static int row_of_line(int line) { return line + kVoucherHeaderRows; }

  QLabel* 欢迎图片框;
  QFrame* 顶框底板;
  QFrame* 顶框;
  QLabel* 标签3;
  YearSpinBox* 电子年框;
  QLineEdit* 电子月框;
  QComboBox* 月组合框;
  QLineEdit* 电子日框;
  QComboBox* 日组合框;
  QSpinBox* 电子号框;
  platform::ui::Grid* 凭证表;
  platform::ui::Grid* 合计表;
  QFrame* 附件底板框;
  QLabel* 附件标签;
  QLineEdit* 附件框;
  QFrame* 表尾底板框;
  QFrame* 表尾框;
  QLineEdit* 电子主管框;
  QLineEdit* 电子出纳框;
  QLineEdit* 电子审核框;
  QLineEdit* 电子制单框;
  QFrame* 导航底框;
  QListWidget* 电子月列表框;
  platform::ui::List* 电子号列表框;
  QLineEdit* 查询编辑框;
  QPushButton* 查询按钮;
  QLabel* 平衡编辑框;
  QFrame* 工具条底框;
  platform::ui::ToolBar* 工具条1;
  QMenuBar* 菜单条;
  QTimer* 电子时钟;
  QLineEdit* 跟随框;
  QListWidget* 科目列表框;
  QListWidget* 方向列表框;

 protected:
  void on_created() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_up_voucher_grid();
  void lay_out_voucher_window();

  // Drawing the state.
  void show_voucher();  // the header, numbers, lines, totals and buttons
  void show_header();
  void show_numbers();
  void show_lines();
  void show_line(int line);
  void show_totals();
  void show_buttons();
  void show_subject_list();
  void show_messages(const VoucherMessages& messages);
  void read_header();

  // User actions.
  void month_list_selected(int row);
  void month_combo_selected(int index);
  void year_spun();
  void number_list_selected(int row);
  void find_number();
  void tool_clicked(int button_index);
  void run_new_voucher();
  void run_insert_line();
  void run_delete_line();
  void run_balance_check();
  void run_save();
  void run_modify();
  // Saves (or modifies) the voucher on screen; true when it was stored.
  bool store_voucher(SaveOutcome (*how)(VoucherEditorState&));
  // Before the voucher on screen is left (another voucher or month, a new one, the
  // window closed): without typing pending true; else the user saves it (true once
  // stored), drops it (true) or stays (false).
  bool may_leave_voucher();
  // The lists and boxes show the voucher that stays on screen again.
  void stay_on_voucher();
  bool may_close() override;
  void run_print();
  void run_print_setup();
  void run_allocation(int line);
  void cell_action(int row, int column);
  void cell_edited(int row, int column, bool accepted);
  void cursor_moved(int row, int column);
  void follow_box_changed(const QString& text);
  void follow_box_entered();
  void subject_picked();
  // A rename the run carried while the window is open: the lines and the list
  // shown name the record by its name of now (follow_rename). Only the subject
  // cells are drawn again: an amount or summary being typed stays in its editor.
  void follow_rename_heard(core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after);
  // The busy window over a long step of the window's own.
  void run_busy(const std::function<void()>& work);

  VoucherEditorState state_;
  const VoucherFiles files_;
  const QString operator_name_;
  QImage allocation_picture_;
  bool drawing_ = false;  // the window's own writes raise no actions
  bool month_row_changed_ = false;
  int rename_listener_ = 0;
};

}  // namespace accounting
