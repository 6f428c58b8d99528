#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "partners/other_receivables.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

namespace partners {

// "其他应收信息": the shop's other debtors of yssz.edb in a grid fed from the work
// table, one debtor's boxes at the right with the staff pickers (a staff member
// chosen becomes the debtor, their 档案编号 its number), the quick search below.
class OtherReceivablesWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit OtherReceivablesWindow(QWidget* parent = nullptr);

  platform::ui::Grid* 应收高级表;
  QWidget* 图片框1;
  QLineEdit* 编号编辑框11;
  QLineEdit* 名称编辑框11;
  QLineEdit* 快捷编辑框11;
  QLineEdit* 电话编辑框11;
  QLineEdit* 账款编辑框11;
  platform::ui::ComboBox* 编号框;
  platform::ui::ComboBox* 姓名框;
  QPushButton* 应收新增按钮;
  QPushButton* 应收保存按钮;
  QPushButton* 应收修改按钮;
  QPushButton* 应收删除按钮;
  QPushButton* 应收刷新按钮;
  QPushButton* 应收打印设置按钮;
  QPushButton* 应收打印按钮;
  QLineEdit* 应收查询编辑框;
  platform::ui::Grid* 应收查询表;

  void fill_receivable_grid();
  void show_receivable_row();
  void new_receivable();
  void add_receivable_from_boxes();
  void modify_selected_receivable();
  void delete_selected_receivable();
  // A staff member chosen in a picker: their number and name into the boxes.
  void choose_staff(int index);
  void print_list();
  void open_print_setup();

  // The debtor row current in the grid (≥ 1), or -1.
  int selected_row() const;
  const QList<StaffMember>& staff() const { return staff_; }
  // Typing in the boxes not stored yet: asked before another row, 新增, a new list
  // or closing.
  bool typing_pending() const { return row_leave_->pending(); }

 protected:
  void on_created() override;
  bool may_close() override { return row_leave_->settle(); }
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ReceivableForm form() const;
  void clear_boxes();
  void list_receivables(const platform::db::Condition& condition);
  // The boxes stored: a new debtor added (`row` < 1), else the debtor of `row`
  // modified. False when refused (said why).
  bool add_from_boxes();
  bool modify_receivable_at(int row);

  QList<StaffMember> staff_;
  int remembered_row_ = 0;
  bool proposing_ = false;
  platform::ui::RowLeave* row_leave_;
};

}  // namespace partners
