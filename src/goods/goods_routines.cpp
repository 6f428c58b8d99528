#include "goods/goods_routines.h"

#include "goods/warehouse_module.h"

namespace goods {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_warehouse_module = [](const ModuleContext& context) { start_warehouse_module(context); };
}

}  // namespace goods
