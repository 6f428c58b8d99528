#pragma once

// The goods document window "商品单据": the counter's main screen for the twelve
// goods document types of one family. It draws the module's DocumentForm and hands
// every choice and edit to the widget-free routines of document_editor.h,
// retained_documents.h and deposit_entries.h; it keeps nothing of the document
// itself.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "core/shared/session.h"
#include "documents/editor/document_editor.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"

namespace documents {

// The side panel's pages: the retained documents (drafts), the posted ones.
inline const QString kRetainedPageCaption = QStringLiteral("草稿单据");
inline const QString kPostedPageCaption = QStringLiteral("历史单据查询");

// The splitter between the header tab and the lines: dragged up and down.
class SplitterBar : public QFrame {
  Q_OBJECT

 public:
  explicit SplitterBar(QWidget* parent = nullptr);

 signals:
  void moved(int top);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int grab_offset_ = -1;
};

class DocumentWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit DocumentWindow(const core::Host& host);

  // Redraws every unit from documents.form.
  void draw_form();

  // The actions of the toolbar (by the system's button index), the hot keys (the
  // identifier a press carries) and the pickers, as the user starts them.
  void document_toolbar_clicked(int index);
  void dispatch_shortcut_key(int id);
  void toggle_type_list();
  void open_unit_picker();
  void open_warehouse_picker();
  void open_person_picker();
  void open_link_picker();
  void apply_picker_choice();
  void toggle_side_panel();
  // The bill and the receipt of the open document.
  void print_bill();
  void print_document_receipt();
  // The goods detail entry over the lines (toolbar 3, menu 明细, hot key 5, a double click).
  void open_detail();

  // A child window that works on the open document (the detail entry, the checkout)
  // holds it from its opening until it closes: it is window-modal over this window,
  // and every entry point of this window (toolbar, menus, hot keys, pickers, grids,
  // lists, side panel) refuses while it is open. Only the holder's closing frees the
  // window, so no child frees what another holds. The child is shown here.
  void hold_document(platform::ui::FormWindow* child);
  bool document_held() const;

  QLabel* 欢迎图片框;
  platform::ui::ToolBar* 单据工具条;
  QMenuBar* 菜单条;
  QMenu* 打印操作;
  QMenu* 主要操作;
  QTabWidget* 综合选择夹;
  QWidget* 单据项目页;
  platform::ui::Grid* 基本表;
  QFrame* 外形框1;
  QFrame* 外形框2;
  QPushButton* 类别按钮;
  QPushButton* 单位按钮;
  QPushButton* 仓库按钮;
  QPushButton* 经手按钮;
  QPushButton* 关联按钮;
  QListWidget* 单据类型选择;
  QListWidget* 变动列表选择;
  QLineEdit* 单位名称框1;
  QLabel* 定金标签;
  QLineEdit* 定金金额框;
  QLabel* 编辑单据标签;
  QLineEdit* 正在编辑单据框;
  QLabel* 财务图章;
  QLabel* 仓库图章;
  QLabel* 执行图章;
  platform::ui::Grid* 查询表;
  platform::ui::Grid* 期内表格;
  QLabel* 过期标签;
  platform::ui::Grid* 过期表格;
  platform::ui::Grid* 待验表格;
  QLabel* 退回标签;
  platform::ui::Grid* 退回表格;
  QLineEdit* 应收金额;
  QLineEdit* 现收金额;
  QLineEdit* 挂账金额;
  QLineEdit* 储卡金额;
  QLineEdit* 积分金额;
  QLineEdit* 赠送金额;
  SplitterBar* 分隔条1;
  platform::ui::Grid* 物流高级表;
  platform::ui::Grid* 窗底表;
  platform::ui::ComboBox* 货币单位框;
  QTabWidget* 处理面板;
  QPushButton* 收啦按钮;
  QDateEdit* 日期框1;
  QDateEdit* 日期框2;
  platform::ui::CheckList* 查询条件框;
  QListWidget* 历史单据组合框;
  platform::ui::CheckList* 草稿类别选择框;
  QLabel* 导入图片;
  platform::ui::CheckList* 查询结果框;
  QPushButton* 批量按钮;
  QCheckBox* 选择框1;
  QLabel* 热键标签;
  QLineEdit* 原始金额;
  QLineEdit* 库存成本框;
  QLineEdit* 毛利润框;
  QLineEdit* 提成总数;
  QLineEdit* 年编辑框;
  QLineEdit* 月编辑框;
  QLineEdit* 日编辑框;

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  // Closing or opening another document over a kept one whose header choices are
  // not saved yet asks: save (as 修改), let them go, or stay.
  bool may_close() override;
  bool may_leave_document();
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* member_label(QWidget* page, const char* name);
  void build_header_page();
  void build_member_page();
  void build_lists_pages();
  void build_side_panel();
  void build_menus();
  void show_notices(const Notices& notices);
  void open_picker(QPushButton* button, int value_column, const QStringList& entries);
  void search_units_by_shortcut(const QString& text);
  void header_begin_edit(int row, int column, bool* allow);
  void header_end_edit(int row, int column);
  void bottom_begin_edit(int row, int column, bool* allow);
  void bottom_end_edit(int row, int column);
  void choose_currency(int index);
  void workflow_button();
  void modify_button();
  void delete_button();
  void open_settings();
  void open_summary_window();
  void splitter_moved(int position);
  void layout_header_grid_columns();
  void place_header_buttons();
  void layout_list_grids();
  QStringList executed_order_numbers() const;

  // Held, or a posted document on view: the header, the pickers, the currency and
  // the deposit take no input.
  bool header_input_refused() const;

  core::Host host_;
  // A QWidget pointer: a child going is still a QWidget when it says so, no longer a FormWindow.
  QPointer<QWidget> holder_;
  class DocumentListsView* lists_view_ = nullptr;
  QList<QLabel*> labels_;
  // 主要操作 › 结账: offered while the tool bar's 结账 is, never where it reads 不可用.
  QAction* checkout_action_ = nullptr;
  bool drawing_ = false;
};

// The column layout of a lines grid: columns 0 to 8 by their shares of the width,
// the others hidden; the axis captions over the colour and size columns.
void layout_line_grid_columns(platform::ui::Grid* grid);
// The 31-column line layout: one fixed row with the captions.
void setup_line_grid(platform::ui::Grid* grid);

}  // namespace documents
