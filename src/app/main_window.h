#pragma once

#include "app/main_window_units.h"
#include "platform/ui/form_window.h"

namespace app {

// The main window "澜禾服装鞋帽全面管理": the first window loaded and the last one
// destroyed. Its start-up, closing and shutdown are the routines of program.h; its
// units, commands and layout those of main_window_units.h.
class MainWindow : public platform::ui::FormWindow, public MainWindowUnits {
  Q_OBJECT

 public:
  MainWindow();

 protected:
  void on_created() override;
  bool may_close() override;
  void on_destroyed() override;
  void on_size_changed() override;
};

}  // namespace app
