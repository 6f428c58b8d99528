#pragma once

#include "core/shared/module_routines.h"

namespace documents {

// Copies the session and the opening's parameters into the module state and opens
// the document window "商品单据" over the main window, not modal.
void open_goods_document_window(const core::Session& session, const core::Host& host,
                                const core::DocumentOpening& opening);

// Puts the goods document module's open routine into `routines`.
void offer_open_routines(core::ModuleRoutines& routines);

}  // namespace documents
