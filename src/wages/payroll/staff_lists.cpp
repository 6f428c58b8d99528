/*
 * Moves staff names between and within list widgets, and builds the department tree and reads the
 * chosen path back from it. The functions keep no state of their own: the widgets hold the names,
 * and their current row and selection decide what is moved.
 */
#include "wages/payroll/staff_lists.h"

#include <QListWidget>
#include <algorithm>

#include "platform/ui/dialogs.h"
#include "platform/ui/tree.h"

namespace wages {

// Both tests are needed: clearSelection leaves Qt's current item in place, so an entry can be
// current without being chosen.
bool has_chosen_entry(const QListWidget* list) {
  return list->currentItem() != nullptr && list->currentItem()->isSelected();
}

void transfer_staff_name(QListWidget* from, QListWidget* to, const QString& refusal, bool into_chosen) {
  if (!has_chosen_entry(from)) {
    platform::ui::message_box(refusal);
    return;
  }
  const int row = from->currentRow();
  const QString name = from->currentItem()->text();
  const bool present = !to->findItems(name, Qt::MatchExactly).isEmpty();
  if (present && into_chosen) return;
  if (!present) to->addItem(name);
  delete from->takeItem(row);
  // Keeps an entry current for repeated clicks: taking row 2 of three entries leaves two, and
  // min(2, 1) picks row 1.
  if (from->count() > 0) from->setCurrentRow(std::min(row, from->count() - 1));
}

void move_list_entry(QListWidget* list, int step) {
  const int row = list->currentRow();
  const int other = row + step;
  // Row -1 means no current entry; with step 1 it would give other = 0, so the row needs its own
  // test.
  if (row < 0 || other < 0 || other >= list->count()) return;
  const QString text = list->item(row)->text();
  list->item(row)->setText(list->item(other)->text());
  list->item(other)->setText(text);
  list->setCurrentRow(other);
}

void fill_department_tree(platform::ui::Tree* tree, const RosterFiles& roster) {
  tree->clear_items();
  for (const QString& first : departments_at_level(roster, 1)) {
    const int a = tree->add_beside(-1, first);
    for (const QString& second : second_level_departments(roster, first)) {
      const int b = tree->add_under(a, second);
      for (const QString& third : third_level_departments(roster, first, second)) tree->add_under(b, third);
    }
  }
}

QStringList chosen_department_path(const platform::ui::Tree* tree) {
  QStringList path;
  // Walks from the chosen item up to its first level, hence prepend; a negative index ends the
  // walk.
  for (int i = tree->selected(); i >= 0; i = tree->parent_index(i)) path.prepend(tree->text(i));
  return path;
}

}  // namespace wages
