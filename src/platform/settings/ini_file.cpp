/*
 * Reads and edits "[section]" and "key=value" text by loading the whole file as lines, finding the
 * header and then the entry, and working on those lines. Writers go through ini_text_with(), which
 * checks the entries, applies them in memory and returns the new bytes; the file is replaced only
 * after that succeeds. Lines that are not touched keep their text and order. Failures leave their
 * text in a variable of the calling thread.
 */
#include "platform/settings/ini_file.h"

#include <QStringList>

#include "platform/files/files.h"
#include "platform/settings/settings_text.h"
#include "platform/text/gbk_text.h"

namespace platform::settings {
namespace {

// Set on failure and not cleared by a later success, so it means something only right after a call
// returned false.
thread_local QString t_error;

bool fail(const QString& text) {
  t_error = text;
  return false;
}

bool same_ascii_ci(const QString& a, const QString& b) {
  return platform::text::ascii_upper(a) == platform::text::ascii_upper(b);
}

// True for a "[name]" line, giving the name with its blanks removed.
bool header_name(const QString& line, QString* name) {
  const QString t = line.trimmed();
  // Blanks around and inside the brackets are dropped: " [ a ] " names "a". "[]" counts as a
  // header with an empty name and so ends the section before it.
  if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return false;
  *name = t.mid(1, t.size() - 2).trimmed();
  return true;
}

bool is_header(const QString& line) {
  QString unused;
  return header_name(line, &unused);
}

// Index of the header line of `section`, or -1.
int find_section(const QStringList& lines, const QString& section) {
  // The first header that matches wins; entries under a repeated header further down are not seen.
  for (int i = 0; i < lines.size(); ++i) {
    QString name;
    if (header_name(lines[i], &name) && same_ascii_ci(name, section)) return i;
  }
  return -1;
}

// Index of the entry line of `key` in the section whose header is at `header`,
// or -1; `*section_end` gets the index of the next header (or the line count).
int find_key(const QStringList& lines, int header, const QString& key, KeyMatch match, int* section_end) {
  int i = header + 1;
  int found = -1;
  // The loop runs on after a match because `*section_end` must still reach the next header. Lines
  // without "=" are passed over, and the first match is kept.
  for (; i < lines.size() && !is_header(lines[i]); ++i) {
    const int eq = lines[i].indexOf('=');
    if (found < 0 && eq >= 0) {
      const QString name = lines[i].left(eq).trimmed();
      if (match == KeyMatch::kExact ? name == key : same_ascii_ci(name, key)) found = i;
    }
  }
  *section_end = i;
  return found;
}

bool load(const QString& file, QStringList* lines) {
  // A missing file counts as an empty one, which lets the writers create it.
  if (!files::exists(file)) return true;
  QByteArray bytes;
  if (!files::read_file(file, &bytes)) return fail(files::last_error());
  *lines = split_settings_lines(decode_settings_text(bytes));
  return true;
}

}  // namespace

QString ini_last_error() { return t_error; }

QString ini_read(const QString& file, const QString& section, const QString& key, const QString& default_value,
                 KeyMatch match) {
  QStringList lines;
  if (!files::exists(file) || !load(file, &lines)) return default_value;
  const int header = find_section(lines, section.trimmed());
  if (header < 0) return default_value;
  int end = 0;
  const int at = find_key(lines, header, key.trimmed(), match, &end);
  if (at < 0) return default_value;
  // find_key() returns only lines that hold "=", so the index is valid. "a = b=c" gives "b=c".
  return lines[at].mid(lines[at].indexOf('=') + 1).trimmed();
}

bool ini_write(const QString& file, const QString& section, const QString& key, const QString& value,
               KeyMatch match) {
  return ini_write_entries(file, section, {{key, value}}, match);
}

bool ini_write_entries(const QString& file, const QString& section, const QList<QPair<QString, QString>>& entries,
                       KeyMatch match) {
  // Checked here as well because an empty entry list would give ini_text_with() nothing to check.
  if (section.trimmed().isEmpty()) return fail(QStringLiteral("节名和键名不能为空"));
  QList<IniEntry> all;
  for (const auto& [key, value] : entries) all << IniEntry{section, key, value};
  QByteArray bytes;
  if (!ini_text_with(file, all, &bytes, match)) return false;
  if (!files::write_file(file, bytes)) return fail(files::last_error());
  return true;
}

bool ini_text_with(const QString& file, const QList<IniEntry>& entries, QByteArray* bytes, KeyMatch match) {
  for (const IniEntry& e : entries) {
    const QString s = e.section.trimmed();
    const QString k = e.key.trimmed();
    if (s.isEmpty() || k.isEmpty()) return fail(QStringLiteral("节名和键名不能为空"));
    // Reading cuts at the first "=": key "a=b" with value "c" would come back as key "a" with
    // value "b=c".
    if (k.contains('=')) return fail(QStringLiteral("键名不能含有“=”"));
    // "[特价]=…" would be read as the header of another section.
    if (k.startsWith('[')) return fail(QStringLiteral("键名不能以“[”开头"));
    // Values are read without the blanks at their ends (the full-width one too).
    if (e.value != e.value.trimmed()) return fail(QStringLiteral("值的首尾不能有空格"));
    if (has_line_break(s) || has_line_break(k) || has_line_break(e.value)) {
      return fail(QStringLiteral("节名、键名和值不能含有换行"));
    }
  }
  QStringList lines;
  if (!load(file, &lines)) return false;
  // Each entry sees the changes of those before it: two entries for a new section share one
  // header, and a key given twice ends with the last value.
  for (const IniEntry& e : entries) {
    const QString s = e.section.trimmed();
    const QString k = e.key.trimmed();
    const QString entry = k + "=" + e.value;
    const int header = find_section(lines, s);
    if (header < 0) {
      lines << "[" + s + "]" << entry;
      continue;
    }
    int end = 0;
    const int at = find_key(lines, header, k, match, &end);
    if (at >= 0) {
      // The key keeps its spelling and blanks from the file: "Name =1" set to 2 becomes "Name =2".
      lines[at] = lines[at].left(lines[at].indexOf('=')) + "=" + e.value;
    } else {
      // After the section's last non-blank line, so blank lines that set the
      // next section apart stay in front of it.
      int insert_at = end;
      while (insert_at > header + 1 && lines[insert_at - 1].trimmed().isEmpty()) --insert_at;
      // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, the new
      // entry goes in at 2.
      lines.insert(insert_at, entry);
    }
  }
  *bytes = join_settings_lines(lines);
  return true;
}

bool ini_remove_keys(const QString& file, const QString& section, const QStringList& keys, KeyMatch match) {
  QStringList lines;
  if (!load(file, &lines)) return false;
  const int header = find_section(lines, section.trimmed());
  if (header < 0) return true;
  bool removed = false;
  for (const QString& key : keys) {
    // An empty name would otherwise match lines that begin with "=".
    if (key.trimmed().isEmpty()) continue;
    int end = 0;
    // Removing a line shifts those after it, so the search starts again from the header, whose own
    // index stays valid because removals happen below it.
    for (int at = find_key(lines, header, key.trimmed(), match, &end); at >= 0;
         at = find_key(lines, header, key.trimmed(), match, &end)) {
      lines.removeAt(at);
      removed = true;
    }
  }
  // With nothing removed the file is not rewritten and keeps its bytes and encoding.
  if (!removed) return true;
  if (!files::write_file(file, join_settings_lines(lines))) return fail(files::last_error());
  return true;
}

}  // namespace platform::settings
