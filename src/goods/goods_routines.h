#pragma once

#include "core/shared/module_routines.h"

namespace goods {

// Puts the goods module's open routines (the warehouse hub) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace goods
