#include "partners/pending_typing.h"

#include "platform/ui/dialogs.h"

namespace partners {

QString save_typing_question(const QString& where) {
  return where + QStringLiteral("有未保存的修改，是否保存？");
}

QString drop_typing_question(const QString& where) {
  return QStringLiteral("放弃") + where + QStringLiteral("中未保存的修改？");
}

bool settle_pending_typing(const QString& where, const std::function<bool()>& save) {
  return platform::ui::settle_pending_typing(save_typing_question(where), drop_typing_question(where), QString(), save);
}

}  // namespace partners
