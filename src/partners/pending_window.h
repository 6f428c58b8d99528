#pragma once

#include <QString>

#include "platform/ui/form_window.h"

namespace partners {

// A window of the module that is not built yet: a bare window with the exact
// title, so the hub's rights, modality and closing by title work end to end. Each
// is replaced by its real window as that is built.
class PendingWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit PendingWindow(const QString& title, QWidget* parent = nullptr);
};

}  // namespace partners
