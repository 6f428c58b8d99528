#include "platform/text/number_entry.h"

#include <QRegularExpression>

namespace platform::text {

bool is_number_entry(const QString& text) {
  static const QRegularExpression kEntry(QRegularExpression::anchoredPattern(
      QStringLiteral("\\s*") + QLatin1String(kNumberEntryPattern) + QStringLiteral("\\s*")));
  return kEntry.match(text).hasMatch();
}

QString number_entry_refusal(const QString& name) { return name + QStringLiteral("只能填写数字"); }

}  // namespace platform::text
