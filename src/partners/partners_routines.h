#pragma once

#include "core/shared/module_routines.h"

namespace partners {

// Puts the partners module's open routines (the customer hub) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace partners
