#include "platform/settings/settings_text.h"

#include <QStringDecoder>

#include "platform/text/gbk.h"

namespace platform::settings {

QString decode_settings_text(const QByteArray& bytes) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(body);
  if (!utf8.hasError()) return text;
  return platform::text::from_gbk(body);
}

QStringList split_settings_lines(const QString& text) {
  QStringList lines;
  QString current;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '\r' || c == '\n') {
      lines << current;
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines;
}

QByteArray join_settings_lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool has_line_break(const QString& text) { return text.contains('\r') || text.contains('\n'); }

}  // namespace platform::settings
