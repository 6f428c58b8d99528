// Settings files as lines: the decoding of a file's bytes, the line split, and
// reading and writing a key among the lines.
#include <QRegularExpression>

#include "core/shared/settings_ini.h"
#include "fuzz_support.h"
#include "platform/settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Three bytes choose a section, a key and a value among the file's own words.
  const QByteArray file = fuzz::bytes(data + 3, size - 3);
  QStringList lines = platform::settings::split_settings_lines(platform::settings::decode_settings_text(file));
  const QStringList words = QString::fromUtf8(file).split(QRegularExpression(QStringLiteral("[\\s=\\[\\]]+")),
                                                          Qt::SkipEmptyParts);
  auto word = [&](uint8_t pick, const char* fallback) {
    return words.isEmpty() ? QString::fromLatin1(fallback) : words[pick % words.size()];
  };
  const QString section = word(data[0], "s");
  const QString key = word(data[1], "k");
  const QString value = word(data[2], "v");
  bool found = false;
  core::settings_lines_read(lines, section, key, QStringLiteral("<none>"), &found);

  // A key written with a value the writer takes reads back as that value.
  const QString s = section.trimmed(), k = key.trimmed();
  if (!s.isEmpty() && !k.isEmpty() && !k.contains(QLatin1Char('=')) && core::settings_value_storable(value)) {
    core::settings_lines_write(lines, s, k, value);
    FUZZ_CHECK(core::settings_lines_read(lines, s, k, QStringLiteral("<none>"), &found) == value);
    // And the lines survive being written to and read from a file.
    const QByteArray again = platform::settings::join_settings_lines(lines);
    const QStringList back =
        platform::settings::split_settings_lines(platform::settings::decode_settings_text(again));
    FUZZ_CHECK(core::settings_lines_read(back, s, k, QStringLiteral("<none>")) == value);
  }
  return 0;
}
