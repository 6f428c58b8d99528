#pragma once

#include "core/shared/module_routines.h"

namespace wages {

// Puts the module's open routines (the staff roster) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace wages
