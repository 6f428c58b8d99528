/*
 * Installs a lambda that forwards to open_statistics_module and drops the hub pointer it returns.
 */
#include "statistics/statistics_routines.h"

#include "statistics/statistics_module.h"

namespace statistics {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_statistics_module = [](const core::Session& session, const core::Host& host) {
    open_statistics_module(session, host);
  };
}

}  // namespace statistics
