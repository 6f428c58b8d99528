#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "goods/goods_editor.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"

namespace goods {

inline const QString kGoodsEditorTitle = QStringLiteral("商品基本属性");

class GoodsBrowserWindow;

// "商品基本属性": one goods at a time, opened by the goods browser on the row it
// hands over (`browser_row`; 0 for a new goods). The table work is in
// goods_editor.h; this window reads its boxes into a GoodsForm, shows what those
// routines answer and keeps the browser's list in step.
class GoodsEditorWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  GoodsEditorWindow(GoodsBrowserWindow* browser, int browser_row);

  // The browser row of the goods shown; 0 while the form waits for a new goods.
  int browser_row() const { return browser_row_; }

  // Toolbar buttons, in order.
  enum ToolButton {
    kNewButton = 0,
    kSaveButton,
    kModifyButton,
    kDeleteButton,
    kFindButton,
    kImportButton,
    kExitButton
  };

  void load_goods();
  // Fills the form and the editor state with a goods record.
  void show_goods_record(const GoodsRecord& record);
  void clear_goods_form();
  void new_goods();
  void save_goods();
  void modify_goods_clicked();
  void delete_goods_clicked();
  // The goods shown was deleted and its browser row (or -1) removed: shows the
  // goods now in that row, or an empty form when the list is empty.
  void show_after_delete(int removed_row);
  void previous_goods();
  void next_goods();
  void add_colour();
  void add_size();
  void remove_colour();
  void remove_size();
  void add_unit_row();
  void delete_unit_row();
  void open_picture();

  GoodsForm read_form() const;
  const GoodsEditorState& state() const { return state_; }
  // Whether the boxes or the chosen colours and sizes differ from what the window
  // showed after its last load, new goods or save.
  bool has_unsaved_typing() const;
  // Typing not saved, before another goods is shown or the window closes: asked
  // (kEditorTypingQuestion); 保存 stores a new goods or modifies the one loaded.
  // True when the editor may go on.
  bool settle_goods_typing();

  platform::ui::ToolBar* 工具条1;
  QPushButton* 按钮1;
  QPushButton* 按钮2;
  QFrame* 外形框1;
  QLineEdit* 编号框;
  QCheckBox* 选择框1;
  QLineEdit* 名称框;
  QCheckBox* 停售框;
  QLineEdit* 快捷框;
  QLineEdit* 条码框;
  QLineEdit* 上限框;
  QLineEdit* 报警下限;
  platform::ui::Grid* 计量明细表;
  QPushButton* 扩展添加;
  QPushButton* 扩展删除;
  QLabel* 图片框1;
  QPushButton* 打开图片按钮;
  QFrame* 外形框3;
  platform::ui::CheckList* 表格化选择;
  QListWidget* 已选颜色列表;
  QPushButton* 删除颜色按钮;
  QListWidget* 已选型号列表;
  QPushButton* 删除尺码按钮;
  QTabWidget* 色码选择夹;
  platform::ui::Tree* 颜色选择表;
  QListWidget* 颜色列表;
  QPushButton* 添加颜色按钮;
  QPushButton* 设置颜色按钮;
  platform::ui::Tree* 型号选择表;
  QListWidget* 型号列表;
  QPushButton* 添加尺码按钮;
  QPushButton* 设置尺码按钮;
  // Held state without a place on screen.
  QLineEdit* 分类框;
  QLineEdit* 小分类框;
  QLineEdit* 图片路径;
  QListWidget* 颜色位置框;
  QListWidget* 尺码位置框;

 protected:
  void on_created() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool may_close() override { return settle_goods_typing(); }

 private:
  // 保存 and 修改 (its confirmation included); false when refused or not confirmed.
  bool store_new_goods();
  bool store_goods_changes();
  void build_basic_area();
  void build_advanced_area();
  void set_up_unit_grid();
  void load_unit_names();
  void load_class_trees();
  void show_units_grid(const QString& units_text);
  QList<UnitRow> unit_rows() const;
  void set_unit_rows(const QList<UnitRow>& rows);
  void show_picture(const QString& path);
  void show_stopped_colour();
  void set_number_box_mode();
  // Brings the check list, the chosen lists and the buttons in line with state_.
  void show_state();
  void show_ticks(const ExtensionFlags& ticks);
  ExtensionFlags ticks() const;
  void extension_item_clicked(int index);
  void fill_offer_list(platform::ui::Tree* tree, QListWidget* list, const QString& names_table);
  void add_from_offer_list(QListWidget* offer, MatrixAxis axis);
  void remove_chosen(QListWidget* chosen, MatrixAxis axis);
  void open_class_window(MatrixAxis axis);
  bool show_messages(const EditorOutcome& outcome);
  int browser_current_row() const;
  // The class the browser that opened this editor lists; the module's when it is gone.
  QString browser_class_path() const;
  // Takes what the window shows now as its unchanged content.
  void remember_shown();

  QPointer<GoodsBrowserWindow> browser_;
  int browser_row_ = 0;
  GoodsEditorState state_;
  GoodsForm shown_form_;
  QStringList shown_colours_;
  QStringList shown_sizes_;
  bool syncing_ = false;
  // What 条码框 held when barcodes per colour and size were switched on.
  QString barcode_set_aside_;
};

}  // namespace goods
