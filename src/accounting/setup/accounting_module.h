#pragma once

// The accounting module's open routine and the session copy it starts from.

#include "accounting/setup/accounting_state.h"
#include "core/shared/session.h"

namespace accounting {

class FinanceHubWindow;

// Copies the session into `state` and derives the module's paths.
void set_accounting_session(const core::Session& session, const core::Host& host = {},
                            const FinanceOpening& opening = {});

// The open routine: the session's copy, the work folder lsk, and the hub
// "澜禾财务主窗口" non-modal over the host area. Returns the hub.
FinanceHubWindow* open_finance_module(const core::Session& session, const core::Host& host,
                                      const FinanceOpening& opening);

}  // namespace accounting
