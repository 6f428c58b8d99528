#include "partners/pending_typing.h"

#include "platform/ui/dialogs.h"

namespace partners {

using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

QString save_typing_question(const QString& where) {
  return where + QStringLiteral("有未保存的修改，是否保存？");
}

QString drop_typing_question(const QString& where) {
  return QStringLiteral("放弃") + where + QStringLiteral("中未保存的修改？");
}

bool settle_pending_typing(const QString& where, const std::function<bool()>& save) {
  if (platform::ui::message_box(save_typing_question(where), QString(), MessageIcon::kQuestion,
                                MessageButtons::kYesNo) == MessageAnswer::kYes)
    return save();
  return platform::ui::message_box(drop_typing_question(where), QString(), MessageIcon::kQuestion,
                                   MessageButtons::kOkCancel) == MessageAnswer::kOk;
}

}  // namespace partners
