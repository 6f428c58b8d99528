/*
 * Sets open_customer_module to a lambda that passes the session and host on to the customer hub.
 */
#include "partners/partners_routines.h"

#include "partners/customer_hub_window.h"

namespace partners {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_customer_module = [](const core::Session& session, const core::Host& host) {
    open_customer_module(session, host);
  };
}

}  // namespace partners
