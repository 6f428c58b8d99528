/*
 * Looks up and edits key=value entries in a settings file's lines held in memory; opening and
 * saving happen elsewhere. Reader and writer both start at the first header find_section matches
 * and walk down until the key turns up or the next header ends the section.
 */
#include "core/shared/settings_ini.h"


namespace core {
namespace {


char16_t ascii_upper_char(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// Whether the line is "[section]" regardless of ASCII case, compared in place:
// every reading of a key runs it over the file's lines up to the section.
bool opens_section(const QString& line, const QString& section) {
  // The size test also guards the loop: with it, line[i + 1] stays inside the line for every i
  // below.
  if (line.size() != section.size() + 2 || !line.startsWith(u'[') || !line.endsWith(u']')) return false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    if (ascii_upper_char(line[i + 1].unicode()) != ascii_upper_char(section[i].unicode())) return false;
  }
  return true;
}

bool ends_section(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith('[') && t.endsWith(']');
}

qsizetype find_section(const QStringList& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (opens_section(lines[i], section)) return i;
  }
  return -1;
}

}  // namespace

QString settings_lines_read(const QStringList& lines, const QString& section, const QString& key,
                            const QString& default_value, bool* found) {
  if (found) *found = false;
  const qsizetype header = find_section(lines, section);
  if (header < 0) return default_value;
  for (qsizetype i = header + 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (ends_section(line)) break;
    if (!line.contains('=')) continue;
    const QStringList parts = line.split('=');
    // "k=a=b" splits into three parts and is passed over; the search goes on to a later entry of
    // the key.
    if (parts.size() == 2 && parts[0].trimmed() == key) {
      if (found) *found = true;
      return parts[1];
    }
  }
  return default_value;
}

void settings_lines_write(QStringList& lines, const QString& section, const QString& key,
                          const QString& value) {
  const qsizetype header = find_section(lines, section);
  if (header < 0) {
    lines.append("[" + section + "]");
    lines.append(key + "=" + value);
    return;
  }
  for (qsizetype i = header + 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.contains('=')) {
      const QStringList parts = line.split('=');
      // Unlike the reader, this takes a line with more than one "=": "k=a=b" becomes "k=v", which
      // can be read again.
      if (parts[0].trimmed() == key) {
        lines[i] = parts[0] + "=" + value;
        return;
      }
    }
    if (ends_section(line)) {
      lines.insert(i, key + "=" + value);
      return;
    }
  }
  // Reached when the section is the last one in the file, so its end is the end of the lines.
  lines.append(key + "=" + value);
}

}  // namespace core
