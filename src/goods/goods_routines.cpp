/*
 * Fills the shared routine table's warehouse entry with a callback that starts the warehouse
 * module.
 */
#include "goods/goods_routines.h"

#include "goods/warehouse_module.h"

namespace goods {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_warehouse_module = [](const core::Session& session, const core::Host& host) {
    start_warehouse_module(session, host);
  };
}

}  // namespace goods
