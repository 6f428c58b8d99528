#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/general_settings_keys.h"

// Reading and writing keys of an encrypted settings file (the general settings
// file vmd.ini and the first-run flag file). Each call opens the file, does its
// work and closes it; nothing is cached.
namespace core {

// The value of `key` in `section`; `default_value` when the section or the key is
// missing; the empty text when the file cannot be opened (missing, or a wrong
// password), whatever the default.
QString settings_ini_read(const QString& path, const QString& password, const QString& section,
                          const QString& key, const QString& default_value = QString());
QString settings_ini_read(const QString& path, const QString& password, const general_settings::Key& key);
// The file's lines, for reading several keys with one decryption; nothing when the
// file cannot be opened.
std::optional<QStringList> settings_ini_lines(const QString& path, const QString& password);
// `key` from lines settings_ini_lines gave, as settings_ini_read gives it from the
// file: its default when missing, the empty text when the file could not be opened.
QString settings_lines_read(const std::optional<QStringList>& lines, const general_settings::Key& key);

// Stores key=value in section, creating the file, the section and the entry as
// needed. False, with the file untouched, when the path, section, key or value is
// blank, when the value holds "=" or a line break (it could not be read back), and
// when the file cannot be opened or saved.
[[nodiscard]] bool settings_ini_write(const QString& path, const QString& password, const QString& section,
                        const QString& key, const QString& value);
// One key of a settings file with the value to store.
struct SettingsEntry {
  QString section;
  QString key;
  QString value;
};
// Stores every entry in one save of the file, in order (a later entry of the same
// key wins): a power cut leaves the file with all of them or none. False, with
// the file untouched, when any entry is refused as settings_ini_write refuses it or
// the file cannot be opened or saved.
[[nodiscard]] bool settings_ini_write(const QString& path, const QString& password,
                                      const QList<SettingsEntry>& entries);
// Whether settings_ini_write takes `value`: not blank, no "=" and no line break.
// Windows check their values with it before writing, so that a page is stored
// whole or not at all.
bool settings_value_storable(const QString& value);

// The line rules of the two routines over the file's lines (without line ends).
// A section header matches when the whole untrimmed line equals "[section]"
// regardless of ASCII case; a trimmed line "[...]" ends the section; an entry's key
// is the part before "=" trimmed and compared exactly. Reading takes only entries
// with exactly one "=" and returns the value untrimmed; the first match wins.
QString settings_lines_read(const QStringList& lines, const QString& section, const QString& key,
                            const QString& default_value, bool* found = nullptr);
// Replaces the first matching entry (keeping the key part as written), or puts a
// new entry at the end of the section (just above the next header), or appends the
// section and the entry. Does not check its arguments.
void settings_lines_write(QStringList& lines, const QString& section, const QString& key,
                          const QString& value);

}  // namespace core
