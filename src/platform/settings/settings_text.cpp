/*
 * Turns the bytes of a settings file into lines, by decoding and then splitting, and turns lines
 * back into bytes for writing.
 */
#include "platform/settings/settings_text.h"

#include <QStringDecoder>

#include "platform/text/gbk.h"

namespace platform::settings {

QString decode_settings_text(const QByteArray& bytes) {
  // Only the mark says UTF-8: GBK text can be valid UTF-8 by chance ("职位").
  if (bytes.startsWith(kUtf8Mark)) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  return platform::text::from_gbk(bytes);
}

QStringList split_settings_lines(const QString& text) {
  QStringList lines;
  QString current;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '\r' || c == '\n') {
      lines << current;
      current.clear();
      // Takes the LF along with its CR; otherwise "a\r\nb" would give an empty line between "a"
      // and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // Keeps a last line that has no line end: "a\nb" gives two lines, and so does "a\nb\n".
  if (!current.isEmpty()) lines << current;
  return lines;
}

QByteArray join_settings_lines(const QStringList& lines) {
  QByteArray out = kUtf8Mark;
  for (const QString& line : lines) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool has_line_break(const QString& text) { return text.contains('\r') || text.contains('\n'); }

}  // namespace platform::settings
