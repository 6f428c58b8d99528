/*
 * Converts text between Unicode and GBK through iconv, and measures, cuts and compares text by its
 * GBK form. Conversions skip iconv for plain ASCII, which has the same bytes in both encodings;
 * other text goes through a converter kept for each thread. Length and cut count places by rule
 * without converting, while comparison converts both sides.
 */
#include "platform/text/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::text {
namespace {

// One converter per thread and direction: iconv_t holds state and is not thread safe.
struct Converter {
  iconv_t cd;
  bool utf8_input;
  Converter(const char* to, const char* from)
      : cd(iconv_open(to, from)), utf8_input(std::strcmp(from, "UTF-8") == 0) {}
  ~Converter() {
    // iconv_open reports failure as -1, which is no descriptor and must not be closed.
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // Converts the whole input, going round again after a full buffer or a bad character. Empty
  // input, or a converter that could not be opened, gives an empty result.
  QByteArray run(const char* in, size_t in_len) {
    QByteArray out;
    if (cd == reinterpret_cast<iconv_t>(-1) || in_len == 0) return out;
    // Puts the converter back to its starting state, since it is reused and an earlier text may
    // have left it elsewhere.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buf(in_len * 2 + 16);
    char* src = const_cast<char*>(in);
    size_t src_left = in_len;
    while (src_left > 0) {
      char* dst = buf.data();
      size_t dst_left = buf.size();
      size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
      out.append(buf.data(), static_cast<qsizetype>(buf.size() - dst_left));
      if (r == static_cast<size_t>(-1)) {
        // Only the buffer was full: its content is already in out and src has moved on, so the
        // next round continues from there.
        if (errno == E2BIG) continue;
        // A character without a GBK form (or a broken byte): write "?" and go on.
        out.append('?');
        if (errno == EILSEQ || errno == EINVAL) {
          // Skip one whole UTF-8 sequence, or one byte of other input.
          unsigned char c = static_cast<unsigned char>(*src);
          size_t skip = 1;
          if (utf8_input) {
            // The lead byte tells the length of the sequence, so a three-byte character gives one
            // "?" and not three.
            if (c >= 0xF0) skip = 4;
            else if (c >= 0xE0) skip = 3;
            else if (c >= 0xC0) skip = 2;
          } else if (c >= 0x81 && src_left >= 2) {
            skip = 2;
          }
          // A sequence cut off at the end of the input may be shorter than its lead byte says;
          // without the cap src_left, being unsigned, would wrap round.
          if (skip > src_left) skip = src_left;
          src += skip;
          src_left -= skip;
        }
      }
    }
    return out;
  }
};

Converter& to_gbk_converter() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}
Converter& from_gbk_converter() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

bool is_ascii(const char* s, int len) {
  for (int i = 0; i < len; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace

QByteArray to_gbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (is_ascii(utf8.constData(), static_cast<int>(utf8.size()))) return utf8;
  return to_gbk_converter().run(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString from_gbk(const QByteArray& bytes) {
  if (is_ascii(bytes.constData(), static_cast<int>(bytes.size()))) return QString::fromLatin1(bytes);
  return QString::fromUtf8(from_gbk_converter().run(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Counts the way gbk_cut does, one for ASCII and two for any other character, so "a中" is 3.
int gbk_length(const QString& text) {
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() < 0x80) {
      n += 1;
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      n += 2;  // no GBK form; stands as one two-byte place
      ++i;
    } else {
      n += 2;
    }
  }
  return n;
}

QString gbk_cut(const QString& text, int bytes) {
  if (bytes <= 0) return QString();
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const int w = c.unicode() < 0x80 ? 1 : 2;
    // A character that does not fit is left out whole: "a中b" cut to 2 bytes gives "a", as 1 + 2 is
    // over 2.
    if (n + w > bytes) return text.left(i);
    n += w;
    if (pair) ++i;
  }
  return text;
}

// Orders by GBK bytes, not by code point: 文 (CE C4) comes before 中 (D6 D0), the reverse of their
// Unicode order. Where one text begins the other, the shorter comes first. The result is 0 only
// for identical bytes.
int gbk_compare_utf8(const char* a, int a_len, const char* b, int b_len) {
  if (is_ascii(a, a_len) && is_ascii(b, b_len)) {
    const int m = a_len < b_len ? a_len : b_len;
    const int r = std::memcmp(a, b, static_cast<size_t>(m));
    if (r != 0) return r;
    return a_len - b_len;
  }
  const QByteArray ga = to_gbk_converter().run(a, static_cast<size_t>(a_len));
  const QByteArray gb = to_gbk_converter().run(b, static_cast<size_t>(b_len));
  const int m = static_cast<int>(ga.size() < gb.size() ? ga.size() : gb.size());
  const int r = std::memcmp(ga.constData(), gb.constData(), static_cast<size_t>(m));
  if (r != 0) return r;
  if (ga.size() != gb.size()) return static_cast<int>(ga.size() - gb.size());
  // Characters without a GBK form all become "?": different texts must still
  // not compare equal, or sorting and range conditions would mix them up.
  const int u = std::memcmp(a, b, static_cast<size_t>(a_len < b_len ? a_len : b_len));
  if (u != 0) return u;
  return a_len - b_len;
}

int gbk_compare(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8();
  const QByteArray ub = b.toUtf8();
  return gbk_compare_utf8(ua.constData(), static_cast<int>(ua.size()), ub.constData(),
                          static_cast<int>(ub.size()));
}

}  // namespace platform::text
