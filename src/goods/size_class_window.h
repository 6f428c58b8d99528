#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <optional>

#include "core/shared/references.h"
#include "goods/goods_classes.h"
#include "goods/size_details.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tree.h"

namespace goods {

inline const QString kSizeClassWindowTitle = QStringLiteral("横向表头分类设置");
inline const QString kSizeClassesChangedMessage =
    QStringLiteral("尺码分类已在别处修改，本窗口的修改未保存，现显示保存的分类");

// A classification tree with a list of names under each leaf class of level 2 or
// deeper: the sizes (this file) and the colours (colour_class_window.h) of the
// goods' matrices. Names are written to their table at once. The tree is written
// whole with each class edit, a renamed class's names moving along in the same
// change, and only over the tree table as the window read or last wrote it: when
// another window, an import or a restore changed the classes since, the edit is
// refused (Setup::changed_message) and the window shows the tree as stored.
class AxisClassWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Where the window keeps its tables and remembered state.
  struct Setup {
    QString title;
    QString class_table;  // cmfl.edb, ysfl.edb
    QString entry_table;  // spcm.edb, spys.edb
    QString tree_label;
    QStringList menu_captions;  // add sibling, add child, rename, delete
    bool rename_after_add = false;
    QString* class_path = nullptr;
    QString changed_message;  // a class edit refused over classes changed elsewhere
    // The kind of the classes in the map of references: the tables that name them
    // take part in every class edit, a rename carries them, a delete asks them.
    core::RecordKind kind = core::RecordKind::kSizeClass;
  };
  AxisClassWindow(const Setup& setup, QSize design_size, QWidget* parent);

  // False when nothing was added (a path that would be too long is refused).
  bool add_sibling_class();
  bool add_child_class();
  void rename_class();
  void delete_class();
  // True when the name was stored.
  bool add_entry();
  bool rename_entry_name();
  void delete_entry_name();
  // Whether this window wrote a class edit of the tree.
  bool tree_changed() const { return tree_edited_; }

  QLabel* 分类标签;
  platform::ui::Tree* 分类树型框;
  QMenu* 分类修改;
  QPushButton* 加同级按钮;
  QPushButton* 加下级按钮;
  QPushButton* 修改按钮;
  QPushButton* 删除按钮;
  QLabel* 名称标签;
  QListWidget* 三级显示框;
  QLabel* 填写标签;
  QLineEdit* 部门编辑框;
  QPushButton* 添加表头按钮;
  QPushButton* 修改表头按钮;
  QPushButton* 删除表头按钮;

 signals:
  // The window is closing: windows showing the classes read them again when
  // `tree_changed`.
  void closing(bool tree_changed);

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  bool may_close() override { return entry_leave_->settle(); }
  // The class tree and its buttons beside the list of the chosen class's names.
  QHBoxLayout* tree_and_names_layout();

  // The path of the current class ("服装/男士服装"); empty with none.
  QString current_path() const;
  // The title whose detail titles apply to the current class: its parent's, or its
  // own for a top-level class.
  QString current_class_name() const;
  // Reads the tree from its table: what the next class edit is written over.
  void reload_tree();
  // The tree as stored, with the class this window was on chosen again (or the
  // first), its names listed.
  void show_stored_tree();
  void class_selected();
  // The path of the class this window's tree shows; its name operations act on
  // it, whatever class another window of the same kind selected since.
  const QString& class_path() const { return class_path_; }
  virtual void after_class_selected() {}
  virtual void after_entry_selected() {}
  // A refusal text for a class name, empty when the name may be used: class names
  // end up in the class paths of the names, so they may not be empty nor hold a
  // separator.
  virtual QString refuse_class_name(const QString& name) const;
  // What else names a class: why the class renamed from `old_title` to
  // `new_title` cannot carry it (empty: it can), the carry itself inside the
  // class edit's change (false fails the edit), and putting back what the carry
  // wrote outside the tables when the edit failed.
  virtual QString rename_holders_refusal(int /*index*/, const QString& /*old_title*/,
                                         const QString& /*new_title*/) const {
    return QString();
  }
  virtual bool carry_class_holders(const QString& /*old_path*/, const QString& /*new_path*/,
                                   const QString& /*old_title*/, const QString& /*new_title*/) {
    return true;
  }
  virtual void put_back_class_holders() {}
  // Forgets what an earlier class edit carried or dropped: a put-back belongs to
  // the edit being written, never to one written before it.
  virtual void forget_class_holders() {}
  // What goes with deleted classes (`titles`: the deleted class's and those
  // inside it), inside the delete's change (false fails the delete); put back as
  // above when the delete failed.
  virtual bool drop_class_holders(const QStringList& /*titles*/) { return true; }
  // Why the class at the path cannot be deleted while something names it; empty
  // when it can.
  QString delete_holders_refusal(const QString& path) const;

  Setup setup_;

  // What was typed for the name shown (the list's current row, -1 with none) or for
  // a new one is settled before the list or the tree moves on or the window closes:
  // 保存 is the window's own button for it.
  platform::ui::RowLeave* entry_leave_ = nullptr;
  // The save of what is typed for the list's row the boxes show; true when stored.
  virtual bool save_entry_typing(int row);
  // Whether typing is still to be stored after one part of it was.
  virtual bool entry_typing_left() const { return name_typed_; }
  // The typing left once a part of it was stored (none: settled).
  void entry_part_stored();
  bool name_typed_ = false;
  // The name box holds a name for a new entry (emptied by a class change, an add or
  // a rename), not the name of the entry shown.
  bool name_for_add_ = true;

 private:
  // Writes the tree as the window shows it, with `carry` (the names following a
  // renamed class) in the same change. Refused when the tree moved elsewhere since
  // it was read or written here, failed (saying `failed_message`, or why the
  // write failed when empty): nothing is written and the window shows the stored
  // tree. False then.
  bool write_class_change(const std::function<bool()>& carry = {}, const QString& failed_message = QString());
  // Says the tree moved elsewhere and shows it as stored; false.
  bool refuse_moved_tree();
  bool tree_edited_ = false;
  // The class table as this window read or last wrote it.
  platform::db::LoadedCounts loaded_;
  // Remembers the class path here and in the module's state (Setup::class_path).
  void set_class_path(const QString& path);
  QString class_path_;
  // The tree index of the class whose names the list shows.
  int listed_class_ = -1;
  void entry_selected();
  void carry_rename(int index, const QString& old_title, const QString& typed_title);
  // The "/" path of the class at a tree index; empty for -1.
  QString path_of(int index) const;
  // Refusals of a class path or a name the name table cannot hold whole (a cut
  // path would part the names from their class).
  QString path_refusal(const QString& path) const;
  QString name_refusal(const QString& name) const;
  // Why the entry `name` of the current class may not be deleted (or renamed): a
  // kept document names it and no other class lists it. Empty when it may.
  QString entry_still_named_refusal(const QString& name, bool rename) const;
  // Says why and returns false when a class titled `title` under `parent` (-1:
  // the top level) would have a path too long; true when it fits.
  bool new_class_fits_under(int parent, const QString& title);
  // The refusal for the first class in the sub-tree at `index` whose path is too long.
  QString subtree_path_refusal(int index) const;
};

// The size or colour class window titled `title` that is open, brought to the
// front; nullptr when none is. Each kind opens in one window only: a second one
// over the same tree would write its tree back at its close over classes the
// first renamed, whose names had already moved to the new paths.
AxisClassWindow* bring_forward_class_window(const QString& title);

// "横向表头分类设置": the size classes and their sizes with five detail values.
class SizeClassWindow : public AxisClassWindow {
  Q_OBJECT

 public:
  explicit SizeClassWindow(QWidget* parent = nullptr);

  // True when the details were stored.
  bool save_size_details();
  void import_goods_classes();
  void restore_defaults();
  void change_titles();
  void show_all_details();
  void show_detail_titles();

  QLabel* 明细标签;
  platform::ui::Grid* 尺码明细;
  QPushButton* 保存明细按钮;
  QPushButton* 导入按钮;
  QPushButton* 恢复按钮;
  QPushButton* 标题更改按钮;
  QPushButton* 显示明细按钮;

 protected:
  void on_created() override;
  void on_size_changed() override;
  void after_class_selected() override;
  void after_entry_selected() override;
  QString refuse_class_name(const QString& name) const override;
  QString rename_holders_refusal(int index, const QString& old_title,
                                 const QString& new_title) const override;
  bool carry_class_holders(const QString& old_path, const QString& new_path, const QString& old_title,
                           const QString& new_title) override;
  void put_back_class_holders() override;
  void forget_class_holders() override;
  bool drop_class_holders(const QStringList& titles) override;
  bool save_entry_typing(int row) override;
  bool entry_typing_left() const override { return name_typed_ || details_typed_; }
  // A detail value still being typed in its cell is the size's typing too: it goes
  // into the cell, as leaving the cell would put it, before the window asks.
  bool may_close() override {
    尺码明细->finish_edit(true);
    return AxisClassWindow::may_close();
  }

 private:
  bool details_typed_ = false;
  void keep_title_row_only();
  // The detail titles the new title had before a rename carried the old one's over
  // them (nothing: it had none), for putting back when the rename failed.
  std::optional<std::optional<QString>> titles_before_rename_;
  QString renamed_to_;
  // The detail titles a class delete took out, for putting back when it failed.
  StoredDetailTitles titles_dropped_;
  // The detail values of the current size as read when it was shown: a save
  // writes only those the user changed onto what is stored then.
  QStringList loaded_details_;
};

}  // namespace goods
