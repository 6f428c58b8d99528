#pragma once

// The goods detail window: the captionless line editor laid over the document
// window's lines. It draws documents.detail and hands every key, lookup and edit
// to detail_entry.h; it keeps nothing of the document itself.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <functional>

#include "documents/editor/detail_entry.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"

namespace documents {

// What the detail window needs of the document window it lies over.
struct DetailWindowHost {
  QWidget* window = nullptr;
  // Where the window goes (the document window's lines and footer, in screen
  // coordinates), and the row of the lines grid that was current.
  QRect area;
  int current_row = -1;
  // The document window redraws itself from documents.form after the hand-back.
  std::function<void()> redraw_document;
};

// Leaving the window with lines not saved: save them, let them go, or stay.
inline const QString kDetailUnsavedQuestion = QStringLiteral("商品明细有未保存的修改，是否保存？");

class DetailEntryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit DetailEntryWindow(DetailWindowHost host);

  // The routines behind the units, as the user starts them.
  void detail_toolbar_clicked(int index);
  void detail_hotkey(int id);
  void show_quick_box(int mode);
  void hide_quick_boxes();
  void toggle_detail_side_panel();
  void quick_box_key(int code);
  void quick_box_changed();
  void class_item_chosen();
  void find_goods_barcodes();
  void add_line_from_navigation();
  void remove_current_line();
  // False (after "保存失败") when the lines could not be written; the window stays.
  bool save_detail_lines();
  // The same without closing: the save that leaving the window with edits offers.
  bool store_detail_lines();
  // Redraws 单据编辑表 and the totals from documents.detail.
  void draw_lines();

  platform::ui::ToolBar* 工具条1;
  QMenuBar* 菜单条;
  QGroupBox* 单据编辑框;
  platform::ui::Grid* 单据编辑表;
  QFrame* 处理图片框;
  QLabel* 标签14;
  platform::ui::Tree* 明细分类框;
  platform::ui::Grid* 明细导航表;
  QPushButton* 明细收啦;
  QGroupBox* 快捷分组框;
  QLabel* 综合标;
  QLineEdit* 综合框;
  QPushButton* 按钮1;
  QPushButton* 超级按钮1;
  QGroupBox* 快捷条码框;
  QFrame* 图片框2;
  QComboBox* 组合框1;
  QLineEdit* 编辑框1;
  QPushButton* 条码钮;
  QPushButton* 条码钮1;
  platform::ui::Grid* 条码表;
  QFrame* 合计图片框;
  QLabel* 合计标题标签;
  QLabel* 合计标签;
  QLabel* 计量标签;
  QLabel* 明细快捷框;
  QTimer* 时钟1;
  QFrame* 图片框1;
  QLabel* 明细标签;
  QPushButton* 按钮2;
  QPushButton* 保存明细按钮;

 protected:
  void on_created() override;
  // Leaving with edits not saved (a cell still being typed in included) asks
  // whether to save them or let them go.
  bool may_close() override;
  void on_about_to_destroy() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_units();
  void layout_detail_window();
  void layout_line_area();
  bool side_panel_shown() const;
  void show_messages(const DetailMessages& messages);
  AskYesNo ask();
  void move_quick_box_down();
  int quick_row_height() const;
  void begin_line_edit(int row, int column, bool* allow);
  void end_line_edit(int row, int column, bool accepted);
  void current_line_cell_changed(int row, int column);
  void draw_navigation();

  DetailWindowHost host_;
  platform::ui::HotKeys* hot_keys_;
  QList<int> hot_key_ids_;
  bool drawing_ = false;
};

// The detail entry of the open document (toolbar 3, menu 明细, the detail hot key,
// a double click on the lines): the checks and the number, then the detail window
// for the document window to open over itself (it holds the document while it is
// open). Null after a refusal, which has been shown.
DetailEntryWindow* make_detail_entry(const DetailWindowHost& host);

// The layout of a line grid: 31 columns with row 0 the captions, columns 0 to 8
// shown by their shares of the width.
void setup_detail_line_grid(platform::ui::Grid* grid);
void layout_detail_line_columns(platform::ui::Grid* grid);

}  // namespace documents
