#pragma once

#include <QString>


#include "core/shared/module_routines.h"
#include "core/shared/session.h"
#include "platform/ui/form_window.h"

// Stand-ins for module windows that are not built yet. Each open routine opens a bare
// window with the module's exact title, so the main window's commands, rights, closing
// by title and re-login work end to end. A module's own open routine replaces its
// stand-in here and in the dispatch table.
namespace app::placeholders {

class PlaceholderWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // A hub (`over_host_area`) covers the main window's centre area; other windows
  // open centred over their parent.
  PlaceholderWindow(const QString& title, const core::Session& session, const core::Host& host,
                    bool over_host_area);

  // The values the window was opened with.
  const core::Session& session() const { return session_; }

 protected:
  void on_created() override;

 private:
  core::Session session_;
  core::Host host_;
  bool over_host_area_;
};

inline constexpr const char* kCommissionSchemesTitle = "提成方案设置";

// Puts the stand-ins into every slot of `routines` whose module is not built yet.
void offer_stand_ins(core::ModuleRoutines& routines);

}  // namespace app::placeholders
