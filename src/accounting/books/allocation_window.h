#pragma once

// "多栏账簿费用分摊": the modal window over the voucher window in which one
// multi-column line is spread over its subject's detail columns, by hand or by a
// scheme; 保存 checks the parts and writes them into the line's work record.

#include <QList>

#include "accounting/books/allocation.h"
#include "platform/ui/form_window.h"
#include "platform/ui/units.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace accounting {

inline const QString kAllocationWindowTitle = QStringLiteral("多栏账簿费用分摊");

class AllocationWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  AllocationWindow(const VoucherFiles& files, const AllocationLine& line, QWidget* parent = nullptr);

  platform::ui::Grid* 高级表格1;
  QLabel* 标签1;
  QLineEdit* 编辑框1;
  QLabel* 标签2;
  platform::ui::ComboBox* 组合框1;
  QLabel* 标签3;
  QPushButton* 按钮3;
  QPushButton* 按钮1;
  QPushButton* 按钮2;

  // The detail parts as the grid shows them.
  // The typed parts; nullopt (the refusal shown) when one is no amount of money.
  std::optional<QList<double>> parts() const;

 protected:
  void on_created() override;
  // Parts typed or spread and not saved: 保存, 不保存 or 取消 first.
  bool may_close() override;

 private:
  void allocate();
  // The hand-made parts checked: "金额不相等,系统将为你修改" and corrected.
  // False when a typed part was refused.
  bool check_allocation_sum();
  void save_allocation();
  // The parts checked and written into the line's record; false (said) when not.
  bool store_parts();
  // The part cells' texts as the grid shows them.
  QStringList part_texts() const;
  void show_parts(const QList<double>& parts);
  // The subject's schemes as fpfa.edb holds them now (a scheme saved in another
  // window included), the chosen one kept.
  void list_schemes();
  void edit_schemes();
  QStringList details() const;

  const VoucherFiles files_;
  const AllocationLine line_;
  // The part cells as opened or last saved: closing asks only when they changed.
  QStringList stored_texts_;
};

}  // namespace accounting
