#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <optional>

#include "partners/supplier_records.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"

namespace partners {

// "澜禾供应主窗口": the suppliers of gysz.edb in a grid fed from the work table,
// filtered by the class tree at the left; a tab in the middle, hidden until asked
// for, holds the quick search (page 0) or one supplier's record with its edit
// toolbar (page 1). Opens the supplier class window and prints the list.
class SupplierHubWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Buttons of 供应工具条 and 供应工具条1.
  static constexpr int kNewButton = 0;
  static constexpr int kOpenAllButton = 1;
  static constexpr int kPrintButton = 2;
  static constexpr int kPrintSetupButton = 3;
  static constexpr int kQueryButton = 4;
  static constexpr int kClassesButton = 5;
  static constexpr int kSaveButton = 0;
  static constexpr int kModifyButton = 1;
  static constexpr int kDeleteButton = 2;
  static constexpr int kPreviousButton = 5;
  static constexpr int kNextButton = 7;

  explicit SupplierHubWindow(QWidget* parent = nullptr);

  platform::ui::ToolBar* 供应工具条;
  platform::ui::Tree* 供应分类框;
  platform::ui::Grid* 供应高级表;
  QTabWidget* 供应选择夹;
  platform::ui::SuperButton* 超级按钮1;
  QLabel* 标签18;
  QLineEdit* 供应查询编辑框;
  platform::ui::Grid* 供应查询表;
  platform::ui::ToolBar* 供应工具条1;
  QLineEdit* 编号编辑框11;
  QLineEdit* 名称编辑框11;
  QLineEdit* 地址编辑框11;
  QLineEdit* 快捷编辑框11;
  QLineEdit* 人编辑框11;
  QLineEdit* 电话编辑框11;
  QLineEdit* 账款编辑框11;
  platform::ui::Tree* 显示分类框;
  QLabel* 标签1;
  QLineEdit* 编辑框1;

  // Refills the grid from the work table.
  void fill_supplier_grid();
  // The current grid row into the boxes, with the supplier's stored class.
  void show_supplier_row();
  void new_supplier();
  void add_supplier_from_boxes();
  void modify_selected_supplier();
  void delete_selected_supplier();
  void step_row(int step);
  // Lists every supplier again (全部打开).
  void open_all();
  // Lists the suppliers of the class chosen in 供应分类框.
  void filter_by_class(int index);
  // Both class trees from gyfl.edb; an empty table leaves them empty.
  void load_class_trees();
  void open_class_window();
  void print_list();
  void open_print_setup();
  // Page 0 (query) or 1 (record) of the tab, shown.
  void show_tab_page(int page);

  // The supplier row current in the grid (≥ 1), or -1.
  int selected_row() const;
  const QList<SupplierRow>& rows() const { return rows_; }
  // Typing in the record's boxes not stored yet: asked before another row, 新建, a
  // new list or closing.
  bool typing_pending() const { return row_leave_->pending(); }

 protected:
  void on_created() override;
  bool may_close() override { return row_leave_->settle(); }
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SupplierForm form() const;
  PartnerKey row_key(int row) const;
  void set_row(int row, const SupplierRow& supplier);
  // Writes the suppliers meeting `condition` into the work table and lists them.
  // False when the user stayed with typing not saved (nothing listed).
  bool list_suppliers(const platform::db::Condition& condition);
  // The boxes stored: a new supplier added (`row` < 1), else the supplier of `row`
  // modified. False when refused (said why).
  bool add_from_boxes();
  bool modify_supplier_at(int row);
  // 编辑框1 shows the class of `path`, its record noted.
  void show_class(const QString& path);

  QList<SupplierRow> rows_;  // row k of the grid is rows_[k - 1]
  // The class picked in 显示分类框 for the supplier shown; none keeps its stored class.
  std::optional<QString> picked_class_;
  // The record of the class 编辑框1 shows, read when it was shown (0: none there):
  // a save takes the class under its path of now, whoever renamed it since.
  qint64 shown_class_record_ = 0;
  bool proposing_ = false;      // a number is being proposed: the name box's focus asks for none
  bool syncing_trees_ = false;  // the picker follows the class filter: no pick of the user's
  // The item 供应分类框 was on before its current change: where a click with typing
  // not stored goes back to when the user stays.
  int tree_class_ = -1;
  platform::ui::RowLeave* row_leave_;
};

}  // namespace partners
