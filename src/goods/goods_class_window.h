#pragma once

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "goods/goods_classes.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"

class QGroupBox;

namespace goods {

// Ends an in-place rename of the tree. Without `keep_text` the edited text is
// dropped, so that a text set by the program is not overwritten when the editor
// closes; with it the text typed so far becomes the item's.
void end_tree_edit(platform::ui::Tree* tree, bool keep_text = false);
// The tree's items as class items and back.
QList<ClassItem> tree_class_items(const platform::ui::Tree* tree);

inline const QString kClassWindowLabel = QStringLiteral("  商品分类");
inline const QString kClassCodeListTitle = QStringLiteral("商品分类编号表");
inline const QString kRenameGoodsClassTitle = QStringLiteral("修改商品分类名称");
inline const QString kGoodsClassesChangedMessage =
    QStringLiteral("商品分类已在别处修改，本窗口的修改未保存，现显示保存的分类");

// The class tree of the goods. The tree is edited in the window and written to
// spxl.edb (every class numbered) on 保存 and when the window closes; the goods
// follow their class at once.
//
// Beside the tree the window keeps, position by position, the code each class had
// when the tree was loaded (a placeholder for classes added since): additions,
// deletions and moves change both alike, renames only the tree, so every class
// keeps its own code when saved. Renames and moves carry into the goods' class
// paths and the commission rates at once.
//
// The tree is written whole, so a window writes it only over the table as it read
// or last wrote it: when another window (the hub opens one per click) changed the
// classes since, the change is refused (kGoodsClassesChangedMessage) and the
// window shows the tree as stored.
class GoodsClassWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit GoodsClassWindow(QWidget* parent = nullptr);

  enum class NameMode { kSibling = 1, kChild = 2, kRename = 3 };
  // Asks for a name and adds or renames the class.
  void prompt_class_name(NameMode mode, const QString& current_name);
  void add_sibling();
  void add_child();
  void rename_selected();
  void delete_class();
  void move_selected(MoveDirection direction);
  // Writes the class tree as the window shows it; false when a write failed
  // (*why says why), the tree then stays as stored.
  bool save_class_tree(QString* why = nullptr);
  // save_class_tree, saying a failure.
  bool save_class_tree_saying();
  // One class change: `carry` (the goods and their rates following the class) and
  // the class tree written together as one atomic change. On failure says so and
  // shows the tree as stored again.
  bool save_class_change(const std::function<bool(const ClassTables&)>& carry);
  void clear_class_tree();
  void restore_defaults();
  // Fills 高级表格1 with the class names and the codes of the leaf classes.
  void fill_class_code_grid();
  void print_class_codes();

  bool modified() const;
  QStringList comparison_codes() const;

  QLabel* 标签1;
  platform::ui::Tree* 分类设置框;
  platform::ui::Grid* 高级表格1;
  QTimer* 时钟1;
  QPushButton* 同级按钮;
  QPushButton* 下级按钮;
  QPushButton* 删除按钮;
  QPushButton* 恢复分类按钮;
  QPushButton* 清空按钮;
  QPushButton* 按钮1;
  QPushButton* 按钮2;
  QGroupBox* 排序框;
  QPushButton* 上钮;
  QPushButton* 下钮;
  QPushButton* 左钮;
  QPushButton* 右钮;

 protected:
  void on_created() override;
  void on_about_to_destroy() override;

 private:
  void load_trees();
  void load_comparison_codes();
  // Says the tree moved elsewhere and shows it as stored; false.
  bool refuse_moved_tree();
  // The goods of the class (all for an empty path) may go with it: no kept document
  // names one. Otherwise says what names it; false.
  bool refuse_named_goods(const QString& class_path);
  QList<ClassItem> class_items() const;
  QString selected_path() const;

  // The comparison list: per position the depth and the code (or placeholder).
  QList<ClassItem> comparison_;
  // The class table as this window read or last wrote it.
  platform::db::LoadedCounts loaded_;
  // The tree was changed in this window since it was opened or saved by 保存.
  bool tree_modified_ = false;
  // The last write of the tree as this window shows it failed.
  bool write_failed_ = false;
};

}  // namespace goods
