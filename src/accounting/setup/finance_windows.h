#pragma once

// The window each finance hub target opens. The hub checks the right; these open
// the window, non-modal over `parent` (the main window).

#include "accounting/setup/finance_targets.h"

class QWidget;

namespace accounting {

using FinanceWindowOpener = void (*)(QWidget* parent);

// The opener of a target; nullptr for a number outside the table.
FinanceWindowOpener finance_window_opener(FinanceTarget target);

void open_finance_window(FinanceTarget target, QWidget* parent);

}  // namespace accounting
