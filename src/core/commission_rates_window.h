#pragma once

#include <QFrame>
#include <QLabel>
#include <QStringList>

#include "core/commission_rates.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"

namespace core {

inline const QString kRatesUnsavedQuestion = QStringLiteral("提成比例有未保存的修改，是否保存？");

// "按商品与区域制定提成比例": the rates of tcb.edb as a grid of goods by sales
// areas, for all goods or one goods class. Works on core::commission_settings.
class CommissionRatesWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit CommissionRatesWindow(QWidget* parent = nullptr);

  QFrame* 外形框2;
  QLabel* 标题标签;
  QLabel* 标签1;
  platform::ui::Tree* 区域树型框;
  platform::ui::Grid* 商品表;
  QLabel* 商品大类标签;
  platform::ui::Tree* 分类框;
  QFrame* 外形框1;
  platform::ui::SuperButton* 超级按钮3;
  platform::ui::SuperButton* 超级按钮1;
  platform::ui::SuperButton* 超级按钮2;
  platform::ui::SuperButton* 超级按钮4;
  QLabel* 说明栏;

  // Handlers, also for tests.
  void show_area_rates();
  void show_all_goods();
  void show_class_rates();
  void save_area_rates();
  void print_rates();
  void export_rates();

  QStringList area_names() const { return area_names_; }
  QString selected_class_path() const { return selected_class_path_; }

 protected:
  void on_created() override;
  void on_size_changed() override;
  // Rates typed and not saved: save, leave them, or stay.
  bool may_close() override;

 private:
  void build_area_tree();
  void lay_out_titles();
  // The rows of the goods of `class_path` and below, of all goods when it is empty.
  void fill_rate_grid(const QString& class_path);
  void layout_area_rates();
  QList<RateRow> grid_rows() const;
  // Before the grid's rows give way: true when nothing typed is pending, or the
  // user saved it or let it go; false to stay.
  bool settle_typed_rates();
  // The save; true when the rates are stored (or nothing was to be).
  bool save_typed_rates();

  QStringList area_names_;
  QStringList area_keys_;  // the areas of the rate columns, as the save compares them
  QString selected_class_path_;
  QString shown_class_path_;  // the class whose rows the grid shows, empty for all goods
  // The 编号 of each item of the class tree, and of the class the grid shows (0: all
  // goods, or a class without one): a class renamed or moved elsewhere since the
  // tree was loaded is found by it.
  QList<int> class_codes_;
  int shown_class_code_ = 0;
  // The path class `code` stands at now; `as_shown` when no class (or several) has it.
  QString class_path_now(int code, const QString& as_shown) const;
  // The class tree's item whose rows the grid shows, -1 for all goods.
  int shown_class_ = -1;
  QList<RateRow> shown_rows_;  // the grid's rows as loaded, what a save compares with
};

}  // namespace core
