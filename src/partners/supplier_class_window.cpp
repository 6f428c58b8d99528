#include "partners/supplier_class_window.h"

#include <QLineEdit>
#include <tuple>

#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "partners/hub_rights.h"
#include "platform/db/table.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {
const QString kRenamePrompt = QStringLiteral("被修改的名称是：");
const QString kRenameTitle = QStringLiteral("修改尺码型号分类名称");
}  // namespace

SupplierClassWindow::SupplierClassWindow(const QString& class_table, const QString& supplier_table,
                                         const QString& password, QWidget* parent)
    : FormWindow(kSupplierClassesTitle, QSize(330, 420), parent),
      class_table_(class_table),
      supplier_table_(supplier_table),
      password_(password) {
  resize(design_size());
  供应分类树型框 = unit<platform::ui::Tree>(this, "供应分类树型框", QRect(8, 8, 314, 360));
  int left = 8;
  for (auto [button, name, caption] : {std::tuple{&按钮5, "按钮5", "加同级"}, std::tuple{&按钮6, "按钮6", "加下级"},
                                       std::tuple{&按钮7, "按钮7", "修改"}, std::tuple{&按钮8, "按钮8", "删除"},
                                       std::tuple{&按钮1, "按钮1", "保存"}}) {
    *button = unit<QPushButton>(this, name, QRect(left, 380, 58, 28));
    (*button)->setText(QString::fromUtf8(caption));
    left += 63;
  }
  分类修改 = new QMenu(QStringLiteral("分类修改"), this);
  platform::ui::add_action(分类修改, QStringLiteral("添加分类同级"), this, [this] { add_sibling(); });
  platform::ui::add_action(分类修改, QStringLiteral("添加分类下级"), this, [this] { add_child(); });
  platform::ui::add_action(分类修改, QStringLiteral("修改分类"), this, [this] { rename_selected(); });
  platform::ui::add_action(分类修改, QStringLiteral("删除分类"), this, [this] { delete_selected(); });

  connect(按钮5, &QPushButton::clicked, this, [this] { add_sibling(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { add_child(); });
  connect(按钮7, &QPushButton::clicked, this, [this] { rename_selected(); });
  connect(按钮8, &QPushButton::clicked, this, [this] { delete_selected(); });
  connect(按钮1, &QPushButton::clicked, this, [this] { std::ignore = save_classes(); });
  connect(供应分类树型框, &platform::ui::Tree::renamed, this, &SupplierClassWindow::item_renamed);
  connect(供应分类树型框, &platform::ui::Tree::double_clicked, this, [this] { rename_selected(); });
  connect(供应分类树型框, &platform::ui::Tree::right_clicked, this,
          [this](int, const QPoint& at) { 分类修改->popup(at); });
}

void SupplierClassWindow::on_created() { load_classes(); }

void SupplierClassWindow::load_classes() {
  loaded_ = platform::db::LoadedCounts({class_table_});
  // A save elsewhere that left the classes' titles and depths as they were, in
  // their order, is no change (a whole-tree save numbers the rest afresh), and
  // neither is a damaged depth stored put right as this window shows it.
  loaded_.rely_on_rows_in_order(class_table_, password_, {core::kTreeFieldTitle, core::kTreeFieldDepth},
                                core::tree_texts_as_loaded);
  platform::db::Table table;
  if (!table.open(class_table_, password_)) {
    platform::ui::message_box(table.error(), QString(), MessageIcon::kError);
    return;
  }
  供应分类树型框->clear_items();
  core::load_category_tree(供应分类树型框, table);
  shown_items_ = tree_items();
  stored_paths_ = stored_class_paths(shown_items_);
}

bool SupplierClassWindow::finish_title_typing() {
  platform::ui::Tree* tree = 供应分类树型框;
  const QModelIndex index = tree->currentIndex();
  auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(index));
  const QTreeWidgetItem* item = tree->currentItem();
  if (!editor || !item) return true;
  // Taken as item_renamed takes it: without the blanks at its ends.
  const QString typed = core::name_to_store(editor->text(), tree->renamed_from());
  // Ended as Enter ends it: the tree hears the title (and item_renamed judges it).
  QAbstractItemDelegate* delegate = tree->itemDelegateForIndex(index);
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  return item->text(0) == typed;
}

bool SupplierClassWindow::may_close() {
  // A title still being typed in the tree box is typing too; one refused keeps the
  // window, with the message that said why.
  if (!finish_title_typing()) return false;
  QList<goods::ClassItem> now = tree_items();
  QList<goods::ClassItem> shown = shown_items_;
  // Icons follow the selection; they are no edit.
  for (QList<goods::ClassItem>* items : {&now, &shown}) {
    for (goods::ClassItem& item : *items) item.image = item.selected_image = 0;
  }
  if (now == shown) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), windowTitle(),
                                             [this] { return save_classes(); });
}

void SupplierClassWindow::item_renamed(int index, const QString& typed) {
  // A supplier's class is found by its path without the blanks at its ends; the
  // class's own title with blanks around it is no rename.
  const QString title = core::name_to_store(typed, 供应分类树型框->renamed_from());
  if (!title.isEmpty() && title != typed) 供应分类树型框->set_text(index, title);
  QString refusal = core::tree_title_refusal(title);
  if (refusal.isEmpty()) refusal = sibling_title_refusal(tree_items(), index, title);
  if (refusal.isEmpty()) return;
  供应分类树型框->set_text(index, 供应分类树型框->renamed_from());
  platform::ui::message_box(refusal);
}

QList<goods::ClassItem> SupplierClassWindow::tree_items() const {
  QList<goods::ClassItem> items;
  for (const platform::ui::TreeItemData& item : 供应分类树型框->items())
    items.append({item.text, item.image, item.selected_image, item.value, item.depth});
  return items;
}

void SupplierClassWindow::add_sibling() { std::ignore = core::tree_add_sibling_item(供应分类树型框); }

void SupplierClassWindow::add_child() {
  if (供应分类树型框->selected() < 0) return;
  std::ignore = core::tree_add_child_item(供应分类树型框);
}

void SupplierClassWindow::rename_selected() {
  const int index = 供应分类树型框->selected();
  if (index < 0) return;
  const QString title = 供应分类树型框->text(index);
  const std::optional<QString> typed = platform::ui::input_box(kRenamePrompt + title, kRenameTitle, title);
  if (!typed) return;
  const QString entered = core::name_to_store(*typed, title);
  // A title the table cannot hold would fail the save; a cut one would lose its suppliers.
  if (const QString refusal = core::tree_title_refusal(entered); !refusal.isEmpty()) {
    platform::ui::message_box(refusal);
    return;
  }
  // A sibling's title would merge both classes' suppliers at the save.
  if (const QString refusal = sibling_title_refusal(tree_items(), index, entered); !refusal.isEmpty()) {
    platform::ui::message_box(refusal);
    return;
  }
  供应分类树型框->set_text(index, entered);
}

void SupplierClassWindow::delete_selected() {
  const int index = 供应分类树型框->selected();
  if (index < 0) return;
  // The class as the tree names it now and as the suppliers know it, each with the
  // classes below it.
  QStringList paths{core::tree_item_path(供应分类树型框)};
  const int value = 供应分类树型框->value(index);
  if (value >= 1 && value <= stored_paths_.size()) paths << stored_paths_[value - 1];
  QString error;
  const bool has_suppliers = suppliers_under_classes(supplier_table_, password_, paths, &error);
  if (!error.isEmpty()) {
    platform::ui::message_box(error, QString(), MessageIcon::kError);
    return;
  }
  if (has_suppliers) {
    platform::ui::message_box(kClassHasSuppliersMessage, QString(), MessageIcon::kError);
    return;
  }
  供应分类树型框->remove(index);
}

bool SupplierClassWindow::save_classes() {
  const QList<goods::ClassItem> items = tree_items();
  const QList<ClassMove> moves = class_moves(items, stored_paths_);
  QString error;
  if (!save_supplier_classes(class_table_, supplier_table_, password_, items, moves, &error, &loaded_)) {
    platform::ui::message_box(goods::tree_save_failed_message(error), QString(), MessageIcon::kError);
    return false;
  }
  last_moves_ = moves;
  load_classes();
  emit saved();
  return true;
}

}  // namespace partners
