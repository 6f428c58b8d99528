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

// Shows the outcome's message (nothing when it has none) with its icon, over
// `owner` when one is given (else over the active window).
void show_outcome(const Outcome& outcome, QWidget* owner = nullptr);

// Runs `work` under the busy window of `flag_timer` over `window`; the progress it
// hands the work lets window messages be handled. Returns the work's outcome, or
// nothing done when the work already runs. `window` cannot close while the work
// runs (core::BusyWindow), but the work takes what it needs of the window by value:
// what it captures must not be the window's members. The outcome is then shown
// over `window` with show_outcome(outcome, window).
Outcome run_busy(QTimer* flag_timer, QWidget* window, const std::function<Outcome(const std::function<void()>&)>& work);

}  // namespace maintenance
