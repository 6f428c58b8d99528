#pragma once

#include "platform/ui/form_window.h"
#include "statistics/hub_actions.h"

namespace statistics {

// A report window of the hub that is not built yet (commission, business extra,
// reconciliation, cashier and funds reports): a bare window with the report's
// exact title, so the hub's rights, modality and closing by title work end to end.
// Each is replaced by its real window as that is built.
class PendingReportWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit PendingReportWindow(HubTarget target, QWidget* parent = nullptr);

  // The report the window stands for (the two commission windows share a title).
  HubTarget target() const { return target_; }

 private:
  HubTarget target_;
};

}  // namespace statistics
