#pragma once

// The staff lists that the design window and the statistics window share: a
// list of chosen staff beside a list of pickable staff, the buttons that move
// names between and within them, and the department tree that fills the
// pickable list.

#include <QString>
#include <QStringList>

#include "wages/roster/roster_tables.h"

class QListWidget;

namespace platform::ui {
class Tree;
}

namespace wages {

// Whether the list has an entry chosen.
bool has_chosen_entry(const QListWidget* list);
// Moves the chosen name of `from` into `to`: the refusal is said when none is
// chosen; a name never stands twice in `to` (into the chosen list it is then
// left where it was).
void transfer_staff_name(QListWidget* from, QListWidget* to, const QString& refusal, bool into_chosen);
// Exchanges the chosen entry with its neighbour `step` away (-1 up, 1 down).
void move_list_entry(QListWidget* list, int step);
// The departments of the staff folder as a tree of up to three levels.
void fill_department_tree(platform::ui::Tree* tree, const RosterFiles& roster);
// The names of the chosen tree item and its parents, from the first level down.
QStringList chosen_department_path(const platform::ui::Tree* tree);

}  // namespace wages
