#pragma once

#include "core/shared/module_routines.h"

namespace statistics {

// Puts the statistics module's open routine (the statistics hub) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace statistics
