#include "goods/size_class_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

#include "core/shared/document_separators.h"
#include "core/shared/messages.h"
#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "goods/default_classes.h"
#include "goods/goods_class_window.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/size_detail_list_window.h"
#include "goods/size_detail_titles_window.h"
#include "goods/size_details.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace goods {

using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::Tree;

namespace {

void show_message(const EntryRefusal& refusal) {
  platform::ui::message_box(refusal.message, QString(), refusal.icon);
}

}  // namespace

// --- AxisClassWindow ------------------------------------------------------------

AxisClassWindow::AxisClassWindow(const Setup& setup, QSize design_size, QWidget* parent)
    : FormWindow(setup.title, design_size, parent), setup_(setup) {
  分类标签 = platform::ui::unit<QLabel>(this, "分类标签", QRect(), setup.tree_label);
  分类树型框 = new Tree(this);
  分类树型框->setObjectName("分类树型框");
  分类修改 = new QMenu(this);
  分类修改->setObjectName("分类修改");
  const QList<std::function<void()>> menu_operations{[this] { add_sibling_class(); },
                                                     [this] { add_child_class(); },
                                                     [this] { rename_class(); }, [this] { delete_class(); }};
  for (int i = 0; i < menu_operations.size() && i < setup.menu_captions.size(); ++i)
    platform::ui::add_action(分类修改, setup.menu_captions[i], this, menu_operations[i]);
  加同级按钮 = platform::ui::unit<QPushButton>(this, "加同级按钮", QRect(), "加同级");
  加下级按钮 = platform::ui::unit<QPushButton>(this, "加下级按钮", QRect(), "加下级");
  修改按钮 = platform::ui::unit<QPushButton>(this, "修改按钮", QRect(), "修改");
  删除按钮 = platform::ui::unit<QPushButton>(this, "删除按钮", QRect(), "删除");
  名称标签 = platform::ui::unit<QLabel>(this, "名称标签", QRect(), "表头名称");
  三级显示框 = new QListWidget(this);
  三级显示框->setObjectName("三级显示框");
  填写标签 = platform::ui::unit<QLabel>(this, "填写标签", QRect(), "填写表头名称");
  部门编辑框 = new QLineEdit(this);
  部门编辑框->setObjectName("部门编辑框");
  添加表头按钮 = platform::ui::unit<QPushButton>(this, "添加表头按钮", QRect(), "添加表头(&S)");
  修改表头按钮 = platform::ui::unit<QPushButton>(this, "修改表头按钮", QRect(), "修改表头(&A)");
  删除表头按钮 = platform::ui::unit<QPushButton>(this, "删除表头按钮", QRect(), "删除表头(&D)");

  entry_leave_ = new platform::ui::RowLeave(
      三级显示框, platform::ui::pending_typing_question(setup.title),
      [this](int row) { return save_entry_typing(row); }, this);
  entry_leave_->hold_on_record();
  connect(部门编辑框, &QLineEdit::textEdited, this, [this] {
    if (分类树型框->selected() < 0) return;
    name_typed_ = true;
    entry_leave_->typed();
  });
  // The tree is back on the class typed under while the question asks and the
  // save runs: the names' routines act on the class on screen.
  connect(分类树型框, &Tree::selection_changed, this, [this](int index, int) {
    const auto tree_on = [this](int on) {
      const QSignalBlocker quiet(分类树型框);
      分类树型框->select(on);
    };
    const int listed = listed_class_;
    if (!entry_leave_->may_leave_over([tree_on, listed] { tree_on(listed); }, [tree_on, index] { tree_on(index); })) return;
    class_selected();
  });
  connect(分类树型框, &Tree::double_clicked, this, [this](int) { rename_class(); });
  connect(分类树型框, &Tree::right_clicked, this,
          [this](int, const QPoint& position) { 分类修改->popup(position); });
  connect(分类树型框, &Tree::renamed, this,
          [this](int index, const QString& text) { carry_rename(index, 分类树型框->renamed_from(), text); });
  connect(加同级按钮, &QPushButton::clicked, this, [this] {
    if (add_sibling_class() && setup_.rename_after_add) rename_class();
  });
  connect(加下级按钮, &QPushButton::clicked, this, [this] {
    if (add_child_class() && setup_.rename_after_add) rename_class();
  });
  connect(修改按钮, &QPushButton::clicked, this, &AxisClassWindow::rename_class);
  connect(删除按钮, &QPushButton::clicked, this, &AxisClassWindow::delete_class);
  connect(三级显示框, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!entry_leave_->may_move(row, entry_leave_->shown_row())) return;
    if (row >= 0) entry_selected();
  });
  connect(添加表头按钮, &QPushButton::clicked, this, &AxisClassWindow::add_entry);
  connect(修改表头按钮, &QPushButton::clicked, this, &AxisClassWindow::rename_entry_name);
  connect(删除表头按钮, &QPushButton::clicked, this, &AxisClassWindow::delete_entry_name);
}

QHBoxLayout* AxisClassWindow::tree_and_names_layout() {
  auto* class_buttons = new QHBoxLayout;
  for (QPushButton* b : {加同级按钮, 加下级按钮, 修改按钮, 删除按钮}) class_buttons->addWidget(b);
  auto* tree_side = new QVBoxLayout;
  tree_side->addWidget(分类标签);
  tree_side->addWidget(分类树型框, 1);
  tree_side->addLayout(class_buttons);
  auto* name_buttons = new QVBoxLayout;
  for (QPushButton* b : {添加表头按钮, 修改表头按钮, 删除表头按钮}) name_buttons->addWidget(b);
  name_buttons->addStretch();
  auto* list_side = new QGridLayout;
  list_side->addWidget(名称标签, 0, 0);
  list_side->addWidget(三级显示框, 1, 0, 3, 1);
  list_side->addWidget(填写标签, 0, 1);
  list_side->addWidget(部门编辑框, 1, 1);
  list_side->addLayout(name_buttons, 2, 1);
  auto* layout = new QHBoxLayout;
  layout->addLayout(tree_side, 1);
  layout->addLayout(list_side, 1);
  return layout;
}

void AxisClassWindow::on_created() {
  reload_tree();
  set_class_path(分类树型框->count() > 0 ? 分类树型框->text(0) : QString());
}

void AxisClassWindow::on_about_to_destroy() {
  // Every class edit was written when it was made (or refused, the stored tree
  // shown): closing writes nothing, so no tree goes back over what was saved since.
  emit closing(tree_edited_);
}

bool AxisClassWindow::write_class_change(const std::function<bool()>& carry, const QString& failed_message) {
  const QString password = class_tables().password;
  const QList<ClassItem> items = tree_class_items(分类树型框);
  QString why;
  // Every table the map says names these classes takes part, so a holder the map
  // gains is carried by every rename.
  forget_class_holders();
  QStringList files{setup_.class_table, setup_.entry_table};
  for (const QString& table : core::reference_files(setup_.kind, false)) {
    if (!files.contains(table)) files << table;
  }
  switch (write_tree_change(
      files, &loaded_, setup_.changed_message,
      [&](QString* failure) {
        return (!carry || carry()) && write_tree_table(setup_.class_table, password, items, nullptr, failure);
      },
      &why)) {
    case TreeChangeOutcome::kWritten:
      tree_edited_ = true;
      return true;
    case TreeChangeOutcome::kMovedElsewhere:
      return refuse_moved_tree();
    case TreeChangeOutcome::kFailed:
      break;
  }
  platform::ui::message_box(failed_message.isEmpty() ? tree_save_failed_message(why) : failed_message, QString(),
                            MessageIcon::kError);
  show_stored_tree();
  return false;
}

bool AxisClassWindow::refuse_moved_tree() {
  platform::ui::message_box(setup_.changed_message, QString(), MessageIcon::kError);
  show_stored_tree();
  return false;
}

void AxisClassWindow::reload_tree() {
  const QSignalBlocker quiet(分类树型框);
  分类树型框->clear_items();
  loaded_ = platform::db::LoadedCounts({setup_.class_table});
  // The window holds the classes' titles and depths in order; what it never shows
  // (项目数值 numbered by position, the first-record flag, the record keys) is
  // written afresh by every whole-tree save, so a tree put back as it was is no change.
  loaded_.rely_on_rows_in_order(setup_.class_table, class_tables().password,
                                {core::kTreeFieldTitle, core::kTreeFieldDepth}, core::tree_texts_as_loaded);
  Table table(setup_.class_table, class_tables().password);
  core::load_category_tree(分类树型框, table);
}

void AxisClassWindow::show_stored_tree() {
  end_tree_edit(分类树型框);
  const QString path = class_path_;
  reload_tree();
  int chosen = 分类树型框->count() > 0 ? 0 : -1;
  for (int i = 0; i < 分类树型框->count(); ++i) {
    if (path_of(i) == path) chosen = i;
  }
  {
    const QSignalBlocker quiet(分类树型框);
    分类树型框->select(chosen);
    if (chosen >= 0) 分类树型框->make_visible(chosen);
  }
  class_selected();
}

void AxisClassWindow::set_class_path(const QString& path) {
  class_path_ = path;
  *setup_.class_path = path;
}

QString AxisClassWindow::current_path() const { return core::tree_item_path_slash(分类树型框); }

QString AxisClassWindow::current_class_name() const {
  const int current = 分类树型框->selected();
  if (current < 0) return QString();
  const int parent = 分类树型框->parent_index(current);
  return 分类树型框->text(parent < 0 ? current : parent);
}

// Every change of the current class, by mouse, keyboard or program, shows that
// class's names, so an added name always goes to the class on screen.
void AxisClassWindow::class_selected() {
  {
    const QSignalBlocker quiet(三级显示框);
    三级显示框->clear();
  }
  部门编辑框->clear();
  listed_class_ = 分类树型框->selected();
  name_typed_ = false;
  name_for_add_ = true;
  entry_leave_->shown(-1);
  set_class_path(current_path());
  if (分类树型框->selected() >= 0) {
    const QStringList names =
        list_class_entries(setup_.entry_table, class_tables().password, class_path_);
    const QSignalBlocker quiet(三级显示框);
    三级显示框->addItems(names);
    三级显示框->setCurrentRow(-1);
  }
  after_class_selected();
}

void AxisClassWindow::entry_selected() {
  QListWidgetItem* item = 三级显示框->currentItem();
  if (item == nullptr) return;
  部门编辑框->setText(item->text());
  name_typed_ = false;
  name_for_add_ = false;
  after_entry_selected();
  entry_leave_->shown(三级显示框->row(item));
}

bool AxisClassWindow::save_entry_typing(int /*row*/) {
  if (!name_typed_) return true;
  return name_for_add_ ? add_entry() : rename_entry_name();
}

void AxisClassWindow::entry_part_stored() {
  if (!entry_typing_left()) entry_leave_->settled();
}

bool AxisClassWindow::add_sibling_class() {
  if (!entry_leave_->settle()) return false;
  if (分类树型框->selected() < 0) {
    if (!new_class_fits_under(-1, core::kNewSiblingItemText)) return false;
    分类树型框->add_beside(-1, core::kNewSiblingItemText);
  } else {
    const int parent = 分类树型框->parent_index(分类树型框->selected());
    if (!new_class_fits_under(parent, core::kNewSiblingItemText)) return false;
    三级显示框->clear();
    部门编辑框->clear();
    core::tree_add_sibling_item(分类树型框);
  }
  if (!write_class_change()) return false;
  if (分类树型框->selected() >= 0) set_class_path(current_path());
  return true;
}

bool AxisClassWindow::add_child_class() {
  const int current = 分类树型框->selected();
  if (current < 0) return false;
  if (!entry_leave_->settle()) return false;
  if (!new_class_fits_under(current, core::kNewChildItemText)) return false;
  三级显示框->clear();
  部门编辑框->clear();
  core::tree_add_child_item(分类树型框);
  if (!write_class_change()) return false;
  set_class_path(current_path());
  return true;
}

QString AxisClassWindow::path_of(int index) const {
  return index < 0 ? QString() : class_path_at(tree_class_items(分类树型框), index, kAxisPathSeparator);
}

QString AxisClassWindow::path_refusal(const QString& path) const {
  return platform::db::text_refusal(setup_.entry_table, class_tables().password, kFieldOwnerPath, path,
                                    kClassPathCaption);
}

bool AxisClassWindow::new_class_fits_under(int parent, const QString& title) {
  // A new class not yet renamed beside another one would share its path and names.
  if (sibling_named(tree_class_items(分类树型框), parent, title)) {
    platform::ui::message_box(duplicate_class_name_message(title), QString(), MessageIcon::kError);
    return false;
  }
  const QString parent_path = path_of(parent);
  const QString refusal =
      path_refusal(parent_path.isEmpty() ? title : parent_path + kAxisPathSeparator + title);
  if (refusal.isEmpty()) return true;
  platform::ui::message_box(refusal, QString(), MessageIcon::kError);
  return false;
}

QString AxisClassWindow::subtree_path_refusal(int index) const {
  const QList<ClassItem> items = tree_class_items(分类树型框);
  const int end = subtree_end(items, index);
  for (int i = index; i < end; ++i) {
    const QString refusal = path_refusal(class_path_at(items, i, kAxisPathSeparator));
    if (!refusal.isEmpty()) return refusal;
  }
  return QString();
}

void AxisClassWindow::rename_class() {
  const int current = 分类树型框->selected();
  if (current < 0) return;
  end_tree_edit(分类树型框);
  const QString title = 分类树型框->text(current);
  const std::optional<QString> answer =
      platform::ui::input_box(kRenameClassPrompt + title, kRenameAxisClassTitle, title);
  // The title as shown, stored by whatever version, passes as stored: nothing to rename.
  if (!answer || *answer == title) return;
  const QString refusal = refuse_class_name(*answer);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  分类树型框->set_text(current, *answer);
  carry_rename(current, title, *answer);
}

QString AxisClassWindow::refuse_class_name(const QString& name) const {
  return axis_class_title_refusal(name);
}

// The class at `index` has its new title: its names, and those of the classes
// inside it, move to the new path at once. An in-place edit may end with another
// class selected, so the paths are the edited class's own, never the selection's.
void AxisClassWindow::carry_rename(int index, const QString& old_title, const QString& typed_title) {
  if (index < 0) return;
  // The tables read a path without the blanks at its ends: a title keeping them
  // would give its class a path its names are never found under. Typed back to
  // the stored title with blanks around it, nothing is renamed.
  const QString new_title = platform::text::trim_blanks(typed_title);
  if (new_title != typed_title) 分类树型框->set_text(index, new_title);
  QString refusal = refuse_class_name(new_title);
  // A title a class beside it holds would give both one path, and their names
  // would become one list that no rename could part again. The paths are read
  // without the blanks at their ends, so the titles are compared so too.
  if (refusal.isEmpty()) {
    QList<ClassItem> items = tree_class_items(分类树型框);
    for (ClassItem& item : items) item.text = item.text.trimmed();
    if (sibling_named(items, 分类树型框->parent_index(index), new_title.trimmed(), index))
      refusal = duplicate_class_name_message(typed_title);
  }
  // The names keep their class only while every path inside it still fits.
  if (refusal.isEmpty()) refusal = subtree_path_refusal(index);
  if (refusal.isEmpty()) refusal = rename_holders_refusal(index, old_title, new_title);
  if (!refusal.isEmpty()) {
    分类树型框->set_text(index, old_title);
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (new_title == old_title) return;
  const QString parent_path = path_of(分类树型框->parent_index(index));
  const QString old_path = parent_path.isEmpty() ? old_title : parent_path + kAxisPathSeparator + old_title;
  const QString new_path = path_of(index);
  // The names move with the title in one change: when they cannot follow, the
  // title stays as stored.
  if (!write_class_change(
          [&] {
            QString why;
            return core::carry_rename(setup_.kind, {.name = old_path}, {.name = new_path}, class_tables().password,
                                      &why) &&
                   carry_class_holders(old_path, new_path, old_title, new_title);
          },
          core::kModifyFailed)) {
    put_back_class_holders();
    return;
  }
  set_class_path(current_path());
}

void AxisClassWindow::delete_class() {
  const int current = 分类树型框->selected();
  if (current < 0) return;
  if (!entry_leave_->settle()) return;
  // Sizes under a class inside this one would be left without a class, too.
  if (class_tree_owns_entries(setup_.entry_table, class_tables().password, current_path())) {
    platform::ui::message_box(kClassOwnsEntriesMessage, QString(), MessageIcon::kError);
    return;
  }
  if (const QString refusal = delete_holders_refusal(current_path()); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  const QList<ClassItem> items = tree_class_items(分类树型框);
  QStringList titles;
  for (int i = current; i < subtree_end(items, current); ++i) titles << items[i].text;
  分类树型框->remove(current);
  if (!write_class_change([&] { return drop_class_holders(titles); })) put_back_class_holders();
}

QString AxisClassWindow::delete_holders_refusal(const QString& path) const {
  return core::delete_refusal(setup_.kind, {.name = path}, {class_tables().password, warehouse.settings_password});
}

bool AxisClassWindow::add_entry() {
  const int current = 分类树型框->selected();
  // Stored without the blanks at its ends: the documents and the matrices read a
  // name so, and " XL" would stand beside "XL" as a second name no one can tell apart.
  const QString name = core::name_to_store(部门编辑框->text());
  const EntryRefusal refusal =
      check_add_entry(current >= 0, current >= 0 && !分类树型框->children(current).isEmpty(), name,
                      current >= 0 && 分类树型框->parent_index(current) < 0);
  if (refusal.refused()) {
    show_message(refusal);
    return false;
  }
  const QString path = current_path();
  QString too_long = path_refusal(path);
  if (too_long.isEmpty()) too_long = name_refusal(name);
  if (!too_long.isEmpty()) {
    platform::ui::message_box(too_long, QString(), MessageIcon::kQuestion);
    return false;
  }
  // A name goes under a class of the tree as stored: the class on screen may have
  // been renamed or deleted elsewhere.
  if (!loaded_.unchanged()) {
    refuse_moved_tree();
    return false;
  }
  if (entry_named(list_class_entries(setup_.entry_table, class_tables().password, path), name)) {
    platform::ui::message_box(duplicate_entry_message(name), QString(), MessageIcon::kQuestion);
    return false;
  }
  if (!append_entry(setup_.entry_table, class_tables().password, path, name)) {
    platform::ui::message_box(QStringLiteral("添加失败"), QString(), MessageIcon::kError);
    return false;
  }
  {
    const QSignalBlocker quiet(三级显示框);
    三级显示框->addItem(name);
  }
  部门编辑框->clear();
  name_typed_ = false;
  name_for_add_ = true;
  entry_part_stored();
  部门编辑框->setFocus();
  return true;
}

bool AxisClassWindow::rename_entry_name() {
  QListWidgetItem* item = 三级显示框->currentItem();
  if (item == nullptr) {
    platform::ui::message_box(QStringLiteral("请选择被修改名称"), QString(), MessageIcon::kQuestion);
    return false;
  }
  // The name typed with blanks around it is the name stored: no rename.
  const QString name = core::name_to_store(部门编辑框->text(), item->text());
  if (name.isEmpty()) {
    platform::ui::message_box(QStringLiteral("请填写修改名称"), QString(), MessageIcon::kQuestion);
    return false;
  }
  const QStringList stored = list_class_entries(setup_.entry_table, class_tables().password, class_path_);
  // A name is its own key: one renamed or deleted elsewhere is not this window's to rename.
  if (!stored.contains(item->text())) {
    platform::ui::message_box(kEntryChangedMessage, QString(), MessageIcon::kError);
    return false;
  }
  // The name as stored passes as stored: nothing to rename, nothing to judge.
  if (name == item->text()) {
    部门编辑框->clear();
    name_typed_ = false;
    name_for_add_ = true;
    entry_part_stored();
    return true;
  }
  if (!is_valid_axis_name(name)) {
    platform::ui::message_box(kInvalidNameMessage, QString(), MessageIcon::kQuestion);
    return false;
  }
  if (const QString refusal = core::document_separator_refusal(name, kEntryBoxCaption); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kQuestion);
    return false;
  }
  if (const QString too_long = name_refusal(name); !too_long.isEmpty()) {
    platform::ui::message_box(too_long, QString(), MessageIcon::kQuestion);
    return false;
  }
  if (entry_named(stored, name, item->text())) {
    platform::ui::message_box(duplicate_entry_message(name), QString(), MessageIcon::kQuestion);
    return false;
  }
  if (const QString refusal = entry_still_named_refusal(item->text(), true); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return false;
  }
  if (!rename_entry(setup_.entry_table, class_tables().password, class_path_, item->text(), name)) {
    platform::ui::message_box(core::kModifyFailed, QString(), MessageIcon::kError);
    return false;
  }
  item->setText(name);
  部门编辑框->clear();
  name_typed_ = false;
  name_for_add_ = true;
  entry_part_stored();
  return true;
}

QString AxisClassWindow::name_refusal(const QString& name) const {
  return platform::db::text_refusal(setup_.entry_table, class_tables().password, kFieldEntryName, name,
                                    kEntryNameCaption);
}

QString AxisClassWindow::entry_still_named_refusal(const QString& name, bool rename) const {
  const core::RecordKind kind =
      setup_.kind == core::RecordKind::kColourClass ? core::RecordKind::kColour : core::RecordKind::kSize;
  return goods::entry_still_named_refusal(kind, name, class_path_,
                                          {class_tables().password, warehouse.settings_password}, rename);
}

void AxisClassWindow::delete_entry_name() {
  QListWidgetItem* item = 三级显示框->currentItem();
  if (item == nullptr) {
    platform::ui::message_box(QStringLiteral("请选择删除名称"), QString(), MessageIcon::kQuestion);
    return;
  }
  // Deleting a name renamed elsewhere would delete nothing and only take it off the list.
  if (!list_class_entries(setup_.entry_table, class_tables().password, class_path_).contains(item->text())) {
    platform::ui::message_box(kEntryChangedMessage, QString(), MessageIcon::kError);
    return;
  }
  if (const QString refusal = entry_still_named_refusal(item->text(), false); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  if (!delete_entries(setup_.entry_table, class_tables().password, class_path_, item->text())) {
    platform::ui::message_box(core::kDeleteFailed, QString(), MessageIcon::kError);
    return;
  }
  {
    const QSignalBlocker quiet(三级显示框);
    delete 三级显示框->takeItem(三级显示框->row(item));
    三级显示框->setCurrentRow(-1);
  }
  部门编辑框->clear();
  // What was typed for the name went with it.
  name_typed_ = false;
  name_for_add_ = true;
  entry_leave_->shown(-1);
}

AxisClassWindow* bring_forward_class_window(const QString& title) {
  auto* window = qobject_cast<AxisClassWindow*>(platform::ui::find_window(title));
  if (window == nullptr) return nullptr;
  window->showNormal();
  window->raise();
  window->activateWindow();
  return window;
}

// --- SizeClassWindow ------------------------------------------------------------

SizeClassWindow::SizeClassWindow(QWidget* parent)
    : AxisClassWindow({kSizeClassWindowTitle,
                       class_tables().size_classes,
                       class_tables().sizes,
                       QStringLiteral("表格横向表头分类"),
                       {QStringLiteral("添加同级"), QStringLiteral("添加下级"), QStringLiteral("修改"),
                        QStringLiteral("删除")},
                       true,
                       &warehouse.class_windows.size_class_path,
                       kSizeClassesChangedMessage,
                       core::RecordKind::kSizeClass},
                      QSize(640, 480), parent) {
  明细标签 = platform::ui::unit<QLabel>(this, "明细标签", QRect(), "横向表头明细参数");
  尺码明细 = new platform::ui::Grid(this);
  尺码明细->setObjectName("尺码明细");
  保存明细按钮 = platform::ui::unit<QPushButton>(this, "保存明细按钮", QRect(), "保存明细");
  导入按钮 = platform::ui::unit<QPushButton>(this, "导入按钮", QRect(), "导入商品分类");
  恢复按钮 = platform::ui::unit<QPushButton>(this, "恢复按钮", QRect(), "恢复默认参数");
  标题更改按钮 = platform::ui::unit<QPushButton>(this, "标题更改按钮", QRect(), "标题更改");
  显示明细按钮 = platform::ui::unit<QPushButton>(this, "显示明细按钮", QRect(), "显示所有明细");

  QHBoxLayout* top = tree_and_names_layout();
  auto* detail_buttons = new QHBoxLayout;
  for (QPushButton* b : {保存明细按钮, 导入按钮, 恢复按钮, 标题更改按钮, 显示明细按钮})
    detail_buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(明细标签);
  layout->addWidget(尺码明细);
  layout->addLayout(detail_buttons);
  尺码明细->setFixedHeight(80);
  resize(design_size());

  // A value typed over the size's details is typing for the size shown.
  connect(尺码明细, &platform::ui::Grid::end_edit, this, [this](int row, int column, bool accepted) {
    if (!accepted || row != 1 || 尺码明细->text(row, column) == loaded_details_.value(column)) return;
    details_typed_ = true;
    entry_leave_->typed();
  });
  connect(保存明细按钮, &QPushButton::clicked, this, &SizeClassWindow::save_size_details);
  connect(导入按钮, &QPushButton::clicked, this, &SizeClassWindow::import_goods_classes);
  connect(恢复按钮, &QPushButton::clicked, this, &SizeClassWindow::restore_defaults);
  connect(标题更改按钮, &QPushButton::clicked, this, &SizeClassWindow::change_titles);
  connect(显示明细按钮, &QPushButton::clicked, this, &SizeClassWindow::show_all_details);
}

void SizeClassWindow::on_created() {
  reload_tree();
  const int industry = class_tables().industry;
  if (industry == 3) {
    恢复按钮->hide();
  } else if (!has_default_classes(industry)) {
    恢复按钮->setEnabled(false);
  }
  尺码明细->set_column_count(kDetailCount);
  尺码明细->set_row_count(2);
  尺码明细->set_fixed_rows(1);
  尺码明细->set_range_alignment(0, 0, 0, kDetailCount - 1, platform::ui::kAlignCentre);
  on_size_changed();
  if (分类树型框->selected() < 0 && 分类树型框->count() > 0) {
    const QSignalBlocker quiet(分类树型框);
    分类树型框->select(0);
  }
  // The class current at opening shows its names and titles, as any class made
  // current later does.
  class_selected();
}

void SizeClassWindow::on_size_changed() {
  const int width = 尺码明细->viewport()->width();
  尺码明细->set_column_width(0, width * 25 / 100);
  for (int column = 1; column < kDetailCount; ++column) 尺码明细->set_column_width(column, width * 18 / 100);
}

void SizeClassWindow::show_detail_titles() {
  const QStringList titles = read_detail_titles(current_class_name(), class_tables().industry);
  warehouse.class_windows.size_detail_titles = titles;
  for (int column = 0; column < kDetailCount; ++column) 尺码明细->set_text(0, column, titles[column]);
}

void SizeClassWindow::keep_title_row_only() { 尺码明细->set_row_count(1); }

void SizeClassWindow::after_class_selected() {
  details_typed_ = false;
  keep_title_row_only();
  show_detail_titles();
}

void SizeClassWindow::after_entry_selected() {
  details_typed_ = false;
  keep_title_row_only();
  const int row = 尺码明细->append_row();
  bool found = false;
  const QString details =
      read_entry_details(class_tables().sizes, class_tables().password,
                         class_path(), 三级显示框->currentItem()->text(), &found);
  const QStringList values = parse_details_text(details);
  loaded_details_ = values;
  if (!found || details.isEmpty()) return;
  for (int column = 0; column < kDetailCount; ++column) 尺码明细->set_text(row, column, values[column]);
}

QString SizeClassWindow::refuse_class_name(const QString& name) const {
  return size_class_title_refusal(name);
}

QString SizeClassWindow::rename_holders_refusal(int index, const QString& old_title,
                                                const QString& new_title) const {
  const std::optional<QString> own = stored_detail_titles(old_title);
  const std::optional<QString> taken = stored_detail_titles(new_title);
  if (!own || !taken || *own == *taken) return QString();
  // The titles are kept per class title: a class elsewhere in the tree with the
  // new title would share one list with this one.
  for (int i = 0; i < 分类树型框->count(); ++i) {
    if (i != index && 分类树型框->text(i).trimmed() == new_title.trimmed())
      return kDetailTitlesTakenMessage.arg(new_title.trimmed());
  }
  return QString();
}

bool SizeClassWindow::carry_class_holders(const QString& /*old_path*/, const QString& /*new_path*/,
                                          const QString& old_title, const QString& new_title) {
  forget_class_holders();
  const std::optional<QString> own = stored_detail_titles(old_title);
  if (!own) return true;
  // The settings file is no table: written last inside the change, put back
  // should the change fail. The old key stays only for another class of that
  // title: else a class given the old title later would take these titles.
  titles_before_rename_ = stored_detail_titles(new_title);
  renamed_to_ = new_title;
  if (!write_stored_detail_titles(new_title, *own)) return false;
  QStringList remaining;
  for (int i = 0; i < 分类树型框->count(); ++i) remaining << 分类树型框->text(i);
  return drop_detail_titles({old_title}, remaining, &titles_dropped_);
}

void SizeClassWindow::put_back_class_holders() {
  put_back_detail_titles(titles_dropped_);
  if (titles_before_rename_) {
    if (*titles_before_rename_) {
      std::ignore = write_stored_detail_titles(renamed_to_, **titles_before_rename_);
    } else {
      // The new title had none: what the rename wrote under it goes.
      StoredDetailTitles written;
      std::ignore = drop_detail_titles({renamed_to_}, {}, &written);
    }
  }
  forget_class_holders();
}

void SizeClassWindow::forget_class_holders() {
  titles_before_rename_.reset();
  titles_dropped_.clear();
}

bool SizeClassWindow::drop_class_holders(const QStringList& titles) {
  forget_class_holders();
  // The detail titles are kept per class title: those of a class deleted would
  // pass to the next class given its title, unless another class still has it.
  QStringList remaining;
  for (int i = 0; i < 分类树型框->count(); ++i) remaining << 分类树型框->text(i);
  return drop_detail_titles(titles, remaining, &titles_dropped_);
}

bool SizeClassWindow::save_entry_typing(int row) {
  // The details first: the size is found by the name it is stored under.
  if (details_typed_ && row >= 0 && !save_size_details()) return false;
  return AxisClassWindow::save_entry_typing(row);
}

bool SizeClassWindow::save_size_details() {
  QListWidgetItem* item = 三级显示框->currentItem();
  if (item == nullptr) {
    platform::ui::message_box(QStringLiteral("请选择对应的尺码名称"), QString(), MessageIcon::kQuestion);
    return false;
  }
  const ClassTables& tables = class_tables();
  bool found = false;
  const QString stored = read_entry_details(tables.sizes, tables.password, class_path(), item->text(), &found);
  if (!found) {
    platform::ui::message_box(QStringLiteral("尺码名称尚未保存，失败"), QString(), MessageIcon::kError);
    return false;
  }
  if (尺码明细->row_count() < 2) 尺码明细->append_row();
  QStringList values;
  for (int column = 0; column < kDetailCount; ++column) values << 尺码明细->text(1, column);
  // "&" parts the details: one inside a value would shift the values after it.
  for (const QString& value : values) {
    if (value.contains(u'&')) {
      platform::ui::message_box(kDetailSeparatorMessage, QString(), MessageIcon::kQuestion);
      return false;
    }
  }
  // Values only another window changed since the size was shown stay as stored.
  const std::optional<QString> merged = merge_entry_details(stored, loaded_details_, values);
  if (!merged) {
    platform::ui::message_box(kDetailsChangedMessage, QString(), MessageIcon::kError);
    return false;
  }
  const QString details = *merged;
  if (const QString too_long =
          platform::db::text_refusal(tables.sizes, tables.password, kFieldDetails, details, kDetailsCaption);
      !too_long.isEmpty()) {
    platform::ui::message_box(too_long, QString(), MessageIcon::kQuestion);
    return false;
  }
  if (write_entry_details(tables.sizes, tables.password, class_path(),
                          item->text(), details)) {
    // The grid shows the size as stored now, the values saved from elsewhere too.
    after_entry_selected();
    entry_part_stored();
    platform::ui::message_box(QStringLiteral("完成"), QString(), MessageIcon::kInformation);
    return true;
  }
  platform::ui::message_box(QStringLiteral("失败"), QString(), MessageIcon::kError);
  return false;
}

void SizeClassWindow::import_goods_classes() {
  // The classes and their names are shown anew.
  if (!entry_leave_->settle()) return;
  if (platform::ui::message_box(QStringLiteral("导入分类会替换当前的型号设置，请确认是否操作"),
                                QStringLiteral("危险操作，请慎重"), MessageIcon::kWarning,
                                MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  const ClassTables& tables = class_tables();
  // The sizes and the goods name their size class by path: none may be left
  // under a class the imported tree lacks.
  const QList<ClassItem> items = read_class_items(tables.classes, tables.password);
  const QStringList imported = class_paths(items, kAxisPathSeparator);
  // Every class brought in must be a size class the window could have made: its
  // title a path step and the key of its own detail titles.
  QString refusal = imported_size_classes_refusal(items);
  // (Goods classes that cannot be read leave the import to fail and say why.)
  if (refusal.isEmpty() && platform::db::table_file_exists(tables.classes))
    refusal = size_classes_in_use_refusal(imported, tables.sizes, tables.goods, tables.password);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  QString error;
  if (!import_goods_classes_as_size_classes(tables.size_classes, tables.classes, tables.password, &error)) {
    platform::ui::message_box(QStringLiteral("导入失败：") + error, QString(), MessageIcon::kError);
    return;
  }
  三级显示框->clear();
  keep_title_row_only();
  reload_tree();
}

void SizeClassWindow::restore_defaults() {
  if (!entry_leave_->settle()) return;
  if (platform::ui::message_box(
          QStringLiteral("将要清空你对商品分类及型号的设置，替换为系统默认设置，是否继续操作"),
          QStringLiteral("危险操作，请慎重！"), MessageIcon::kNone,
          MessageButtons::kYesNo) != MessageAnswer::kYes) {
    return;
  }
  // The hub can close this window while the question shows.
  const QPointer<SizeClassWindow> alive(this);
  if (!alive) return;
  const ClassTables tables = class_tables();
  load_default_templates(tables.industry);
  // The goods classes are replaced too: goods filed under a class the default set
  // lacks would stand under a path no class has.
  QString refusal = classes_in_use_refusal(warehouse.default_templates.classes, tables.goods, tables.rates,
                                           tables.password);
  if (refusal.isEmpty()) {
    // The sizes are replaced with their classes; the goods' 小分类 must stay a class.
    QList<ClassItem> size_classes;
    for (const QVariantList& row : warehouse.default_templates.size_classes.rows)
      size_classes << ClassItem{row.value(0).toString(), 0, 0, 0, row.value(5).toInt()};
    refusal = size_classes_in_use_refusal(class_paths(size_classes, kAxisPathSeparator), QString(),
                                          tables.goods, tables.password);
  }
  // The sizes are replaced too: none a kept document names may go.
  if (refusal.isEmpty()) refusal = sizes_in_use_refusal(warehouse.default_templates.sizes, tables.password);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kError);
    return;
  }
  keep_title_row_only();
  三级显示框->clear();
  // It says "恢复完成" or "恢复失败" itself, and pumps events after: the window
  // is touched only while it is still there.
  std::ignore = restore_default_classes(
      {tables.classes, tables.size_classes, tables.sizes, tables.password},
      [alive] {
        if (alive) alive->reload_tree();
      },
      open_warehouse_tables);
}

void SizeClassWindow::change_titles() {
  if (分类树型框->selected() < 0 && 分类树型框->count() > 0) 分类树型框->select(0);
  SizeDetailTitlesWindow titles(current_class_name(), this);
  titles.open_modal(this);
  show_detail_titles();
}

void SizeClassWindow::show_all_details() {
  auto* list = new SizeDetailListWindow(this);
  list->open_non_modal(this);
}

}  // namespace goods
