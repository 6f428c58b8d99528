#pragma once

#include <QString>

#include "accounting/setup/finance_targets.h"
#include "platform/ui/form_window.h"

namespace accounting {

// A window of the module that is not built yet: a bare window under its exact
// caption, so the hub's rights and the closing by title work end to end.
class PendingWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit PendingWindow(const QString& title, QWidget* parent = nullptr);
};

// Opens a PendingWindow non-modal over `parent`.
void open_pending_window(const QString& title, QWidget* parent);
// The same under the caption of a hub target's window.
void open_pending_window(FinanceTarget target, QWidget* parent);

}  // namespace accounting
