/*
 * Turns a place name into the save question and hands it, with the caller's save callback, to the
 * platform dialog.
 */
#include "partners/pending_typing.h"

#include "platform/ui/dialogs.h"

namespace partners {

QString save_typing_question(const QString& where) {
  return platform::ui::pending_typing_question(where);
}

bool settle_pending_typing(const QString& where, const std::function<bool()>& save) {
  return platform::ui::settle_pending_typing(save_typing_question(where), QString(), save);
}

}  // namespace partners
