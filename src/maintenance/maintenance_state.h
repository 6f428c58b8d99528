#pragma once

// The maintenance module's state: the session it was opened with.

#include "core/shared/session.h"

namespace maintenance {

struct MaintenanceState : core::Session {
  void reset() { static_cast<core::Session&>(*this) = core::Session(); }
};

inline MaintenanceState state;

}  // namespace maintenance
