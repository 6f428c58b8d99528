#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Plain settings files ("dycc.ini", "tc.ini", "bbbj.ini" ...) with the behaviour of
// the classic profile functions: "[section]" lines and "key=value" lines, section
// and key names compared without regard to ASCII case, blanks around names and
// values removed, the value being everything after the first "=".
//
// Files are written as marked UTF-8 with CR LF line ends (settings_text.h), always
// as a whole through a temporary file; unmarked files are read as GBK (and become
// marked UTF-8 when next written).
namespace platform::settings {

// How keys are matched: without regard to ASCII case (the classic rule), or
// exactly (keys that are names the user tells apart by case, "S" and "s").
enum class KeyMatch { kIgnoreAsciiCase, kExact };

// The value, or `default_value` when the file, the section or the key is missing.
QString ini_read(const QString& file, const QString& section, const QString& key,
                 const QString& default_value = QString(), KeyMatch match = KeyMatch::kIgnoreAsciiCase);

// Stores key=value: creates the file and the section when missing, replaces the
// value of an existing key (first occurrence), and adds a missing key at the end
// of its section, before the next section. Refuses (false) an empty section or key,
// a key holding "=" or beginning with "[", a value with blanks at either end, and
// any name or value holding a line break, since none of them could be read back
// as written.
[[nodiscard]] bool ini_write(const QString& file, const QString& section, const QString& key, const QString& value,
               KeyMatch match = KeyMatch::kIgnoreAsciiCase);

// Stores several key=value entries of one section as ini_write does, in ONE
// replacement of the file: a reader finds all of them or none. Refuses the whole
// write (nothing written) when any entry would be refused alone.
[[nodiscard]] bool ini_write_entries(const QString& file, const QString& section,
                                     const QList<QPair<QString, QString>>& entries,
                                     KeyMatch match = KeyMatch::kIgnoreAsciiCase);

// One entry of ini_text_with.
struct IniEntry {
  QString section;
  QString key;
  QString value;
};
// The bytes ini_write_entries would write with the entries of any sections stored
// in their order, without writing them: for a file that is replaced together with
// something else. Refuses (false, ini_last_error) what ini_write_entries refuses.
[[nodiscard]] bool ini_text_with(const QString& file, const QList<IniEntry>& entries, QByteArray* bytes,
                                 KeyMatch match = KeyMatch::kIgnoreAsciiCase);

// Removes the entries of `keys` from `section` (every occurrence), in one
// replacement of the file; a key, a section or a file that is not there is
// nothing to remove. False (nothing written) when the file cannot be read or written.
[[nodiscard]] bool ini_remove_keys(const QString& file, const QString& section, const QStringList& keys,
                                   KeyMatch match = KeyMatch::kIgnoreAsciiCase);

// The text of the last failure of ini_write or ini_remove_keys (this thread).
QString ini_last_error();

}  // namespace platform::settings
