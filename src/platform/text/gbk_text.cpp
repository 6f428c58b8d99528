#include "platform/text/gbk_text.h"

#include "platform/text/gbk.h"

namespace platform::text {
namespace {

// One character as GBK counts it: its index and length in the QString (a
// surrogate pair is one character) and its byte width.
struct CharSpan {
  qsizetype index;
  qsizetype length;
  int width;
};

// Walks the characters of `text` with their GBK widths, the same measure as gbk_length.
template <typename Visit>
void for_each_char(const QString& text, Visit visit) {
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const CharSpan span{i, pair ? 2 : 1, c.unicode() < 0x80 ? 1 : 2};
    if (!visit(span)) return;
    i += span.length;
  }
}

// The characters whose bytes lie wholly within [first, last], both 0-based.
QString whole_chars_in(const QString& text, long long first, long long last) {
  qsizetype from = -1;
  qsizetype to = -1;
  long long pos = 0;
  for_each_char(text, [&](const CharSpan& s) {
    if (pos > last) return false;
    if (pos >= first && pos + s.width - 1 <= last) {
      if (from < 0) from = s.index;
      to = s.index + s.length;
    }
    pos += s.width;
    return true;
  });
  if (from < 0) return QString();
  return text.mid(from, to - from);
}

// GBK byte offset (0-based) of the character at QString index `index`.
int byte_offset_of(const QString& text, qsizetype index) { return gbk_length(text.left(index)); }

}  // namespace

QString gbk_right(const QString& text, int bytes) {
  if (bytes <= 0) return QString();
  const long long length = gbk_length(text);
  return whole_chars_in(text, length - bytes, length - 1);
}

QString gbk_middle(const QString& text, int start, int bytes) {
  if (bytes <= 0) return QString();
  const long long first = start < 1 ? 0 : start - 1;
  return whole_chars_in(text, first, first + bytes - 1);
}

bool begins_with(const QString& text, const QString& prefix) {
  // GBK gives every character its own whole byte sequence, so a byte prefix made
  // of whole characters is exactly a character prefix.
  return text.startsWith(prefix, Qt::CaseSensitive);
}

int find_text(const QString& text, const QString& sought, int start) {
  if (sought.isEmpty()) return -1;
  const long long first_byte = start < 1 ? 0 : start - 1;
  qsizetype from = text.size();
  long long pos = 0;
  for_each_char(text, [&](const CharSpan& s) {
    if (pos >= first_byte) {
      from = s.index;
      return false;
    }
    pos += s.width;
    return true;
  });
  const qsizetype at = text.indexOf(sought, from, Qt::CaseSensitive);
  if (at < 0) return -1;
  return byte_offset_of(text, at) + 1;
}

int find_last_text(const QString& text, const QString& sought) {
  if (sought.isEmpty()) return -1;
  const qsizetype at = text.lastIndexOf(sought, -1, Qt::CaseSensitive);
  if (at < 0) return -1;
  return byte_offset_of(text, at) + 1;
}

QString replace_first(const QString& text, const QString& from, const QString& to) {
  if (from.isEmpty()) return text;
  const qsizetype at = text.indexOf(from, 0, Qt::CaseSensitive);
  if (at < 0) return text;
  QString out = text;
  out.replace(at, from.size(), to);
  return out;
}

QString replace_all(const QString& text, const QString& from, const QString& to) {
  if (from.isEmpty()) return text;
  QString out = text;
  out.replace(from, to, Qt::CaseSensitive);
  return out;
}

QStringList split_text(const QString& text, const QString& separator) {
  if (text.isEmpty()) return {};
  if (separator.isEmpty()) return {text};
  QStringList parts = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
  if (text.endsWith(separator)) parts.removeLast();
  return parts;
}

QString join_texts(const QStringList& parts, const QString& separator) { return parts.join(separator); }

QString trim_blanks(const QString& text) {
  auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); };
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && blank(text.at(begin))) ++begin;
  while (end > begin && blank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

QString plain_ascii_forms(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // U+FF01 "！" … U+FF5E "～": the full-width forms of "!" … "~", signs included.
    if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(static_cast<char16_t>(u - 0xFEE0));
  }
  return out;
}

QString typed_key(const QString& typed) { return plain_ascii_forms(trim_blanks(typed)); }

QStringList typed_key_forms(const QString& typed) {
  const QString as_typed = trim_blanks(typed);
  const QString plain = plain_ascii_forms(as_typed);
  return plain == as_typed ? QStringList{as_typed} : QStringList{as_typed, plain};
}

bool key_begins(const QString& text, const QString& typed) {
  const QString key = typed_key(typed);
  return !key.isEmpty() && begins_with(plain_ascii_forms(text), key);
}

QString ascii_upper(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
  }
  return out;
}

}  // namespace platform::text
