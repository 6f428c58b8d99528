#include "documents/editor/document_routines.h"

#include <QApplication>
#include <tuple>

#include "documents/editor/document_editor.h"
#include "documents/editor/document_window.h"
#include "documents/editor/documents_state.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace documents {

void open_goods_document_window(const core::Session& session, const core::Host& host,
                                const core::DocumentOpening& opening) {
  // One document window at a time: the module state is one. The same family comes to
  // the front; another family closes it first the normal way, so that typing in it or
  // in its detail window is asked about. A user who stays keeps that window, in front.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* open = qobject_cast<DocumentWindow*>(widget);
    if (!open || !open->isVisible()) continue;
    if (documents.family == opening.family || !open->close()) {
      open->raise();
      open->activateWindow();
      return;
    }
  }
  set_document_context(documents, session, opening);
  // Work tables live in lsk; a folder that cannot be made fails their own writes, which say so.
  std::ignore = platform::files::make_folder(in_folder(platform::files::program_dir(), QStringLiteral("lsk")));
  auto* window = new DocumentWindow(host);
  window->open_non_modal(host.window);
}

void offer_open_routines(core::ModuleRoutines& routines) { routines.open_goods_documents = open_goods_document_window; }

}  // namespace documents
