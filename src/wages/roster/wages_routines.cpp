/*
 * Hooks the staff roster's opener into the caller's routine table.
 */
#include "wages/roster/wages_routines.h"

#include "wages/roster/wages_module.h"

namespace wages {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_staff_roster = [](const core::Session& session, const core::Host& host) {
    // The returned window is dropped; open_staff_roster keeps its own pointer.
    open_staff_roster(session, host);
  };
}

}  // namespace wages
