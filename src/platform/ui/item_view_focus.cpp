/*
 * Runs the view's own focus-in handling, then takes back a current item it has set.
 */
#include "platform/ui/item_view_focus.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

namespace platform::ui {

void focus_in_keeping_no_current(QAbstractItemView* view, const std::function<void()>& base_focus_in) {
  QItemSelectionModel* selection = view->selectionModel();
  if (!selection || selection->currentIndex().isValid()) {
    base_focus_in();
    return;
  }
  {
    // Blocks the selection model's signals across both changes, so its listeners hear of neither
    // the item set nor its removal.
    const QSignalBlocker quiet(selection);
    base_focus_in();
    if (selection->currentIndex().isValid())
      selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // No current item: typing has nowhere to go.
  view->setAttribute(Qt::WA_InputMethodEnabled, false);
}

}  // namespace platform::ui
