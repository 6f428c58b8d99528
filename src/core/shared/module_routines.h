#pragma once

// The open routines of the modules, as the program calls them from its commands.
// The program fills one ModuleRoutines at start by calling each module's
// offer_open_routines() in turn (an explicit call: a static library keeps no object
// nobody refers to, so modules cannot register themselves). A slot no module has
// filled holds the stand-in of a module not built yet.

#include <functional>

#include "core/shared/module_context.h"

namespace core {

using OpenRoutine = std::function<void(const ModuleContext&)>;

struct ModuleRoutines {
  OpenRoutine open_warehouse_module;
  OpenRoutine open_customer_module;
  OpenRoutine open_statistics_module;
  OpenRoutine open_finance_documents;
  OpenRoutine open_finance_module;
  OpenRoutine open_staff_roster;
  OpenRoutine open_wage_module;
  OpenRoutine open_backup_window;
  OpenRoutine open_transfer_window;
  OpenRoutine open_repair_window;
  OpenRoutine open_cleanup_window;
  OpenRoutine open_goods_documents;
};

}  // namespace core
