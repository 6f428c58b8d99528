#include "goods/units_brands_window.h"

#include <QHBoxLayout>
#include <QMap>
#include <QVBoxLayout>
#include <tuple>

#include "core/shared/document_separators.h"
#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/warehouse_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"

namespace goods {

using platform::db::Table;

UnitsBrandsWindow::UnitsBrandsWindow(QWidget* parent)
    : FormWindow(kUnitsBrandsLabel.trimmed(), QSize(300, 420), parent) {
  标签1 = new QLabel(kUnitsBrandsLabel, this);
  标签1->setObjectName("标签1");
  树型框1 = new platform::ui::Tree(this);
  树型框1->setObjectName("树型框1");
  按钮1 = new QPushButton(QStringLiteral("+(&S)"), this);
  按钮1->setObjectName("按钮1");
  按钮3 = new QPushButton(QStringLiteral("-(&D)"), this);
  按钮3->setObjectName("按钮3");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(按钮1);
  buttons->addWidget(按钮3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签1);
  layout->addWidget(树型框1, 1);
  layout->addLayout(buttons);
  resize(design_size());
  connect(按钮1, &QPushButton::clicked, this, &UnitsBrandsWindow::add_entry);
  connect(按钮3, &QPushButton::clicked, this, &UnitsBrandsWindow::remove_entry);
  connect(树型框1, &platform::ui::Tree::renamed, this, &UnitsBrandsWindow::entry_named);
  // An entry (never a group) is renamed in place, with the checks of a new one.
  connect(树型框1, &platform::ui::Tree::double_clicked, this, [this](int index) {
    if (index >= 0 && 树型框1->parent_index(index) >= 0) 树型框1->rename(index);
  });
}

// A unit name is stored inside the goods' units text ("件|1/箱|12"), so a name
// that is empty or holds a separator would break it; no name may be longer than
// the table's title. Units and brands both go into the documents' line texts, so
// neither may hold their separators ("$", "￥"), and a name an entry beside it
// holds (blanks at the ends aside) could not be told apart from it. A refused
// name leaves the entry its title from before the edit. Closing the window puts
// it back without a word. Brands may hold the units text's separators ("H&M").
void UnitsBrandsWindow::entry_named(int index, const QString& typed) {
  int group = index;
  while (树型框1->parent_index(group) >= 0) group = 树型框1->parent_index(group);
  if (group == index) return;
  // Stored without the blanks at its ends; the entry's own name with blanks
  // around it is no rename.
  const QString name = core::name_to_store(typed, 树型框1->renamed_from());
  if (!name.isEmpty() && name != typed) 树型框1->set_text(index, name);
  const bool unit = 树型框1->text(group) == kUnitsGroupTitle;
  QString refusal = core::tree_title_refusal(name);
  if (refusal.isEmpty() && unit && !is_valid_axis_name(name)) refusal = kInvalidNameMessage;
  if (refusal.isEmpty())
    refusal = core::document_separator_refusal(name, unit ? kUnitNameCaption : kBrandNameCaption);
  if (refusal.isEmpty() &&
      sibling_named(tree_class_items(树型框1), 树型框1->parent_index(index), name, index))
    refusal = duplicate_class_name_message(name);
  if (refusal.isEmpty()) {
    const QString from = 树型框1->renamed_from();
    if (!unit || from == name) return;
    for (auto& [stored, now] : unit_renames_) {
      if (now == from) {
        now = name;
        return;
      }
    }
    unit_renames_.append({from, name});
    return;
  }
  树型框1->set_text(index, 树型框1->renamed_from());
  if (!closing_) platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kQuestion);
}

void UnitsBrandsWindow::on_created() {
  const ClassTables& tables = class_tables();
  Table table(tables.units, tables.password);
  if (table.count() == 0 &&
      !(table.append({kUnitsGroupTitle, 0, 0, 2, 0, 1}) && table.append({kBrandsGroupTitle, 0, 0, 7, 0, 1}))) {
    platform::ui::message_box(table.error(), QString(), platform::ui::MessageIcon::kError);
  }
  loaded_ = platform::db::LoadedCounts({tables.units});
  // The titles and depths in order, as every tree window written whole relies on them.
  loaded_.rely_on_rows_in_order(tables.units, tables.password, {core::kTreeFieldTitle, core::kTreeFieldDepth},
                                core::tree_texts_as_loaded);
  core::load_category_tree(树型框1, table);
  loaded_items_ = tree_class_items(树型框1);
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QStringLiteral("66"));
}

void UnitsBrandsWindow::on_about_to_destroy() {
  closing_ = true;
  if (!edits_let_go_) std::ignore = save_units_and_brands();
}

bool UnitsBrandsWindow::may_close() {
  // A name still being typed is put back without a word, as at any closing.
  closing_ = true;
  const bool written = save_units_and_brands();
  closing_ = false;
  // Written, or refused for good as changed elsewhere (said so): nothing is left
  // for the closing to write.
  if (written) return edits_let_go_ = true;
  // Closing would drop every edit of the sitting with the one refused.
  edits_let_go_ = platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()),
                                                      windowTitle(), [this] { return save_units_and_brands(); });
  return edits_let_go_;
}

void UnitsBrandsWindow::add_entry() {
  const int selected = 树型框1->selected();
  int added = -1;
  if (selected < 0) {
    added = 树型框1->add_beside(-1, core::kNewSiblingItemText);
  } else if (树型框1->parent_index(selected) < 0) {
    树型框1->expand(selected);
    added = 树型框1->add_under(selected, core::kNewSiblingItemText);
  } else {
    added = 树型框1->add_beside(selected, core::kNewSiblingItemText);
  }
  if (added < 0) return;
  树型框1->make_visible(added);
  树型框1->select(added);
  树型框1->rename(added);
}

bool UnitsBrandsWindow::is_unit_entry(int index) const {
  int group = index;
  while (树型框1->parent_index(group) >= 0) group = 树型框1->parent_index(group);
  return group != index && 树型框1->text(group) == kUnitsGroupTitle;
}

QString UnitsBrandsWindow::stored_unit_name(const QString& name) const {
  for (const auto& [stored, now] : unit_renames_) {
    if (now == name) return stored;
  }
  return name;
}

void UnitsBrandsWindow::remove_entry() {
  const int selected = 树型框1->selected();
  if (selected < 0 || 树型框1->parent_index(selected) < 0) return;
  // A unit a kept document still names stays in the list.
  if (is_unit_entry(selected)) {
    const QString stored = stored_unit_name(树型框1->text(selected));
    const QString refusal =
        core::delete_refusal(core::RecordKind::kUnit, {.name = stored},
                             {class_tables().password, warehouse.settings_password});
    if (!refusal.isEmpty()) {
      platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kError);
      return;
    }
  }
  树型框1->remove(selected);
}

QString UnitsBrandsWindow::held_unit_dropped_refusal(const QList<ClassItem>& items) const {
  // The units as this window read them: one added elsewhere since is not dropped
  // here (the save is refused as changed elsewhere).
  const QStringList loaded = unit_titles(loaded_items_);
  // Each unit of the tree stands for the unit it was renamed from; a new one
  // (renamed from its placeholder title) for its own name.
  QStringList kept;
  for (const QString& title : unit_titles(items)) {
    const QString from = stored_unit_name(title);
    kept << (loaded.contains(from) ? from : title);
  }
  const ClassTables& tables = class_tables();
  for (const QString& name : loaded) {
    if (kept.contains(name)) continue;
    const QString refusal = core::delete_refusal(core::RecordKind::kUnit, {.name = name},
                                                 {tables.password, warehouse.settings_password});
    if (!refusal.isEmpty()) return refusal;
  }
  return {};
}

bool UnitsBrandsWindow::save_units_and_brands() {
  end_tree_edit(树型框1, true);
  const QList<ClassItem> items = tree_class_items(树型框1);
  // An untouched tree would put back what it read over what another window saved.
  if (items == loaded_items_) return true;
  if (const QString refusal = held_unit_dropped_refusal(items); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  // The renamed units are carried to everything the map says names them (the
  // goods' units texts, the kept documents' lines) in the change that writes the tree.
  const ClassTables& tables = class_tables();
  QStringList files{tables.units};
  if (!unit_renames_.isEmpty()) {
    for (const QString& file : core::reference_files(core::RecordKind::kUnit, false)) {
      if (!files.contains(file)) files << file;
    }
  }
  QString why;
  const TreeChangeOutcome outcome = write_tree_change(
      files, &loaded_, kUnitsBrandsChangedMessage,
      [&](QString* failure) {
        // In one pass: two units that swapped names (箱 → 临时, 件 → 箱, 临时 → 件)
        // carried one after the other would both end as one name.
        QMap<QString, QString> renamed;
        for (const auto& [stored, now] : unit_renames_) {
          if (stored != now) renamed.insert(stored, now);
        }
        if (!renamed.isEmpty() &&
            !core::carry_names(
                core::RecordKind::kUnit,
                [&renamed](const QString& name) { return renamed.value(name, name); }, tables.password, failure))
          return false;
        return write_tree_table(tables.units, tables.password, items, nullptr, failure);
      },
      &why);
  if (outcome == TreeChangeOutcome::kMovedElsewhere) {
    platform::ui::message_box(kUnitsBrandsChangedMessage, QString(), platform::ui::MessageIcon::kError);
    return true;
  }
  if (outcome == TreeChangeOutcome::kFailed) {
    platform::ui::message_box(tree_save_failed_message(why), QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  unit_renames_.clear();
  loaded_items_ = items;
  return true;
}

}  // namespace goods
