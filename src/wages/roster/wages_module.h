#pragma once

// The staff roster and wages module's open routines.

#include "core/shared/session.h"

namespace wages {

class RosterWindow;

// Copies the session into `state`.
void set_wages_session(const core::Session& session);

// The staff roster window "职工花名册", non-modal with the main window as parent,
// maximised. Returns the window.
RosterWindow* open_staff_roster(const core::Session& session, const core::Host& host);

}  // namespace wages
