/*
 * Spells a year as letters, one per character.
 */
#include "core/shared/year_letters.h"

namespace core {

QString year_letters(const QString& year_text) {
  QString letters;
  letters.reserve(year_text.size());
  for (const QChar c : year_text) {
    const char16_t u = c.unicode();
    // For '2' the offset from '1' is 1, giving 'b'.
    letters += (u >= u'1' && u <= u'9') ? QChar(u'a' + (u - u'1')) : QChar(u'j');
  }
  return letters.trimmed();
}

}  // namespace core
