#pragma once

#include "core/shared/module_routines.h"

namespace maintenance {

// Puts the module's open routines (backup, transfer, repair, cleanup) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace maintenance
