#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/ui/form_window.h"
#include "platform/ui/tree.h"

namespace goods {

inline const QString kUnitsBrandsLabel = QStringLiteral("  基本参数设置");
inline const QString kUnitsGroupTitle = QStringLiteral("计量单位");
inline const QString kBrandsGroupTitle = QStringLiteral("品牌");

// The units of measure and the brands: two groups of flsz.edb with their entries
// beneath, named in place. The tree is written back when the window closes.
class UnitsBrandsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit UnitsBrandsWindow(QWidget* parent = nullptr);

  void add_entry();
  void remove_entry();
  void save_units_and_brands();

  QLabel* 标签1;
  platform::ui::Tree* 树型框1;
  QPushButton* 按钮1;
  QPushButton* 按钮3;

 protected:
  void on_created() override;
  void on_about_to_destroy() override;

 private:
  void entry_named(int index, const QString& name);

  bool closing_ = false;
};

}  // namespace goods
