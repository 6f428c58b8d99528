// The two settings routines over the encrypted settings file.
#include "core/shared/settings_ini.h"
#include "platform/files/program_dir.h"
#include "platform/settings/encrypted_file.h"
#include "platform/settings/settings_text.h"

namespace core {

using platform::settings::EncryptedFile;

std::optional<QStringList> settings_ini_lines(const QString& path, const QString& password) {
  EncryptedFile file;
  if (!file.open(platform::files::resolve_path(path), password, EncryptedFile::Mode::kRead)) return std::nullopt;
  return file.lines();
}

// A file that opens but has no lines still gives the default; only a failed opening gives the
// empty text.
QString settings_ini_read(const QString& path, const QString& password, const QString& section,
                          const QString& key, const QString& default_value) {
  const auto lines = settings_ini_lines(path, password);
  return lines ? settings_lines_read(*lines, section, key, default_value) : QString();
}

QString settings_lines_read(const std::optional<QStringList>& lines, const general_settings::Key& key) {
  return lines ? settings_lines_read(*lines, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                                     QString::fromUtf8(key.default_value))
               : QString();
}

QString settings_ini_read(const QString& path, const QString& password, const general_settings::Key& key) {
  return settings_lines_read(settings_ini_lines(path, password), key);
}

bool settings_value_storable(const QString& value) {
  // Such a line could not be read back as the same value.
  return !value.trimmed().isEmpty() && !value.contains('=') && !platform::settings::has_line_break(value);
}

// Wrapped as a list of one, so a single entry passes the same checks and the same save as many.
bool settings_ini_write(const QString& path, const QString& password, const QString& section,
                        const QString& key, const QString& value) {
  return settings_ini_write(path, password, {{section, key, value}});
}

// Checks come first, then the edits on a copy of the lines, then the refilling of the file object,
// and save() last, so each earlier return leaves without saving.
bool settings_ini_write(const QString& path, const QString& password, const QList<SettingsEntry>& entries) {
  using platform::settings::has_line_break;
  if (path.trimmed().isEmpty() || entries.isEmpty()) return false;
  for (const SettingsEntry& entry : entries) {
    // One refused entry refuses the whole list, before the file is opened.
    if (entry.section.trimmed().isEmpty() || entry.key.trimmed().isEmpty() || !settings_value_storable(entry.value))
      return false;
    // Nor could such a line be read back as the same section and key.
    if (entry.key.contains('=') || has_line_break(entry.section) || has_line_break(entry.key)) return false;
  }
  EncryptedFile file;
  if (!file.open(platform::files::resolve_path(path), password, EncryptedFile::Mode::kReadWrite))
    return false;
  QStringList lines = file.lines();
  // Each entry sees the lines the earlier ones left: k=1 followed by k=2 in one section first
  // stores k=1, then replaces it, leaving one line.
  for (const SettingsEntry& entry : entries) settings_lines_write(lines, entry.section, entry.key, entry.value);
  // The old lines go before the new ones are appended, otherwise the file would hold both sets.
  // Taking the last line each time (2, 1, 0 for three lines) means no remaining index shifts.
  while (file.line_count() > 0) {
    if (!file.remove_line(file.line_count() - 1)) return false;
  }
  for (const QString& line : lines) {
    if (!file.append_line(line)) return false;
  }
  return file.save();
}

}  // namespace core
