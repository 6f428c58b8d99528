#pragma once

#include "core/shared/session.h"

namespace wages {

// The state of the staff roster and wages module, its one instance `state`: the
// session the module was last opened with (its own copy). Windows take what they
// need from it when they open and keep it as members, so opening the module
// again never changes what an open window works on.
struct WagesState : core::Session {
  void reset() { *this = WagesState{}; }
};

inline WagesState state;

}  // namespace wages
