#pragma once

// The staff roster and wages module's open routines.

#include "core/shared/session.h"

namespace wages {

class RosterWindow;
class WageWindow;

// Copies the session into `state`.
void set_wages_session(const core::Session& session);

// The staff roster window "职工花名册", non-modal with the main window as parent,
// maximised. Returns the window.
RosterWindow* open_staff_roster(const core::Session& session, const core::Host& host);

// The wage window "澜禾工资管理", non-modal as a child of the main window, maximised.
WageWindow* open_wage_module(const core::Session& session, const core::Host& host);

}  // namespace wages
