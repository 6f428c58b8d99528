#pragma once

#include "core/shared/module_routines.h"

namespace accounting {

// Puts the accounting module's open routine (the finance hub, mode 0) into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace accounting
