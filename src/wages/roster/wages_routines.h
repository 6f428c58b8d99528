#pragma once

#include "core/shared/module_routines.h"

namespace wages {

// Puts the module's open routines (the staff roster, the wage window) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace wages
