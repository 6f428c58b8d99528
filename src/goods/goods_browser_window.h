#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QList>
#include <QPointer>

#include "goods/goods_table.h"
#include "goods/stock_overview.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree.h"

namespace goods {

inline const QString kGoodsBrowserTitle = QStringLiteral("商品预览");
inline const QString kEditorTypingQuestion = QStringLiteral("商品编辑窗口中有未保存的修改，是否保存？");

class GoodsEditorWindow;

// "商品预览": the goods class tree on the left and, for the leaf class selected,
// its goods on the right, one grid row per record of the work copy spkcbk.edb
// (grid row r shows record r - 1). From here the goods editor opens, a goods is
// deleted and the list is printed.
class GoodsBrowserWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit GoodsBrowserWindow(QWidget* parent = nullptr);
  ~GoodsBrowserWindow() override;

  // The grid's two header rows come before the goods rows.
  static constexpr int kFirstGoodsRow = 2;

  void select_goods_class(int index, int cause);
  void fill_goods_browser();
  void open_goods_editor_from_browser();
  void delete_goods_from_browser();
  void print_goods_list();

  // What the goods editor changes in the list.
  int goods_row_count() const;
  // Appends the row of a goods saved as new and makes it current.
  void append_goods_row(const GoodsRecord& record);
  // The row showing the goods with this number, or -1.
  int row_of_goods(const QString& number) const;
  void show_goods_row(int row, const GoodsRecord& record);
  // Removes the row with its elements of the per-row lists.
  void remove_goods_row(int row);
  // The goods editor opened last from here, while it is open.
  GoodsEditorWindow* editor() const;
  // The "\" path and the code of the class this browser lists (empty before the
  // first): a goods entered from here belongs to it, whatever class another
  // browser chose since.
  const QString& class_path() const { return class_path_; }
  const QString& class_code() const { return class_code_; }
  quint64 class_chosen_at() const { return class_chosen_at_; }
  qint64 class_record() const { return class_record_; }

  QMenuBar* 菜单栏;
  QMenu* 文本编辑;
  QAction* 添加商品;
  QAction* 删除商品;
  QMenu* 打印;
  QAction* 表格打印;
  QFrame* 外形框3;
  QLabel* 分类编号标签;
  platform::ui::ToolBar* 工具条1;
  QLabel* 分类提示标签;
  platform::ui::Tree* 属性分类框;
  platform::ui::Grid* 导航表;

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void set_up_grid();
  void set_column_widths();

  QPointer<GoodsEditorWindow> editor_;
  // The goods each row listed (element k for row kFirstGoodsRow + k): its record
  // in the goods table, so that 删除商品 acts on that goods, never on another
  // given its number and name since.
  QList<ListedGoods> listed_;
  QString class_path_;
  QString class_code_;
  quint64 class_chosen_at_ = 0;
  qint64 class_record_ = 0;
  // The 编号 of the classes of 属性分类框, in its order, read with it: a class
  // clicked is the one its tree shows, whatever the class window changed since.
  QStringList tree_codes_;
  QList<qint64> tree_records_;
  quint64 tree_read_at_ = 0;
  void load_class_tree();
  QString print_title_;
};

}  // namespace goods
