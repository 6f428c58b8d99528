#pragma once

#include <functional>

class QAbstractItemView;

namespace platform::ui {

// Runs a view's own focus-in handling without Qt's habit of making the first item
// current when a view that has no current item gets the focus by keyboard or program:
// that would raise a selection or current-cell event that nobody caused.
void focus_in_keeping_no_current(QAbstractItemView* view, const std::function<void()>& base_focus_in);

}  // namespace platform::ui
