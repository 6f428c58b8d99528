#pragma once

#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include "partners/supplier_classes.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/tree.h"

namespace partners {

// "供应商分类": the supplier class tree, edited in the tree box and written with
// 保存 (save_supplier_classes), which also carries renamed classes into the
// suppliers' 分类. Closing with edits not saved asks: save them, let them go, or
// stay. Says `saved`
// after a save; last_moves() then holds the class paths that moved.
class SupplierClassWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  SupplierClassWindow(const QString& class_table, const QString& supplier_table, const QString& password,
                      QWidget* parent = nullptr);

  platform::ui::Tree* 供应分类树型框;
  QPushButton* 按钮5;
  QPushButton* 按钮6;
  QPushButton* 按钮7;
  QPushButton* 按钮8;
  QPushButton* 按钮1;
  QMenu* 分类修改;

  void add_sibling();
  void add_child();
  void rename_selected();
  void delete_selected();
  // save_supplier_classes on the tree as shown; false (said) when a write failed.
  bool save_classes();

  const QList<ClassMove>& last_moves() const { return last_moves_; }

 signals:
  void saved();

 protected:
  void on_created() override;
  bool may_close() override;

 private:
  QList<goods::ClassItem> tree_items() const;
  // Ends a title being typed in the tree box as Enter would; false when the
  // title typed was refused (the tree keeps the one before).
  bool finish_title_typing();
  // A title typed in the tree box itself is checked like one typed in the input box.
  void item_renamed(int index, const QString& title);
  // The tree from gyfl.edb, and the stored path of every class in it.
  void load_classes();

  QString class_table_;
  QString supplier_table_;
  QString password_;
  QStringList stored_paths_;
  // The tree as filled from the table (titles, places and records): what closing
  // compares the tree with.
  QList<goods::ClassItem> shown_items_;
  // The table's records when the tree was filled: a save over a table another
  // window changed since is refused.
  // The class table's change count when the tree was filled from it.
  platform::db::LoadedCounts loaded_;
  QList<ClassMove> last_moves_;
};

}  // namespace partners
