#pragma once

#include "core/shared/module_routines.h"

namespace accounting {

// Puts the accounting module's open routines (the finance hub, mode 0, and the
// finance document window) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace accounting
