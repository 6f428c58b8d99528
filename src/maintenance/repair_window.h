#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "maintenance/repair.h"
#include "platform/ui/form_window.h"

namespace maintenance {

inline constexpr const char* kRepairTitle = "数据修复";

// "数据修复": rebuilds the customer indexes and checks every goods record's matrices,
// listing each repair.
class RepairWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit RepairWindow(const RepairFiles& files, QWidget* parent = nullptr);

  QLabel* 标签3;
  QLabel* 标签5;
  QPlainTextEdit* 错误汇总框;
  QPushButton* 按钮2;

 private:
  void repair();

  RepairFiles files_;
};

}  // namespace maintenance
