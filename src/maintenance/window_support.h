#pragma once

// What the four maintenance windows share on the window side.

#include <QString>
#include <QTimer>
#include <functional>

#include "maintenance/outcome.h"

class QLabel;
class QWidget;

namespace maintenance {

// The help file of the maintenance windows.
inline constexpr const char* kHelpFile = "软件说明\\综合说明.hlp";

// The header label across the top of a maintenance window.
QLabel* make_header_label(QWidget* window, const char* name, const QString& text);

// Shows the outcome's message (nothing when it has none) with its icon.
void show_outcome(const Outcome& outcome);

// Runs `work` under the busy window of `flag_timer` over `window`; the progress it
// hands the work lets window messages be handled. Returns the work's outcome, or
// nothing done when the work already runs.
Outcome run_busy(QTimer* flag_timer, QWidget* window, const std::function<Outcome(const std::function<void()>&)>& work);

}  // namespace maintenance
