/*
 * Answers the summary command with an information message box and reads or changes no document
 * state.
 */
#include "documents/editor/pending_routines.h"

#include <QString>

#include "platform/ui/dialogs.h"

namespace documents {

namespace {

// `what` must be UTF-8 text, because it is decoded as such to begin the message.
void not_available(const char* what) {
  platform::ui::message_box(QString::fromUtf8(what) + QStringLiteral("暂不可用，此功能尚未提供。"),
                            QStringLiteral("提示"), platform::ui::MessageIcon::kInformation);
}

}  // namespace

void open_summary_window() { not_available("批量汇总"); }

}  // namespace documents
