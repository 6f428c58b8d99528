/*
 * Fills the caller's table of open routines with two lambdas, so that code holding the table can
 * open the finance windows without including this module's window headers.
 */
#include "accounting/setup/accounting_routines.h"

#include "accounting/finance_docs/finance_document_window.h"
#include "accounting/setup/accounting_module.h"

namespace accounting {

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_finance_module = [](const core::Session& session, const core::Host& host) {
    open_finance_module(session, host, {.mode_flag = 0});
  };
  routines.open_finance_documents = [](const core::Session& session, const core::Host& host) {
    open_finance_document_window(session, host.window);
  };
}

}  // namespace accounting
