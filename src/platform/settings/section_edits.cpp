#include "platform/settings/section_edits.h"

#include <QPair>

#include "platform/settings/ini_file.h"
#include "platform/settings/settings_text.h"

namespace platform::settings {
namespace {

SectionSave section_failure(const QString& message, bool refused = false) {
  SectionSave s;
  s.refused = refused;
  s.message = message;
  return s;
}

// A value is read back without line breaks or blanks at its ends; a line break
// cannot be stored at all, so it refuses the save before anything is written.
QString unstorable(const KeyValues& values) {
  for (const auto& [key, value] : values) {
    if (has_line_break(value.trimmed())) return QStringLiteral("%1不能含有换行").arg(key);
  }
  return QString();
}

SectionSave store_entries(const QString& file, const QString& section, const QList<QPair<QString, QString>>& entries) {
  if (!entries.isEmpty() && !ini_write_entries(file, section, entries)) return section_failure(ini_last_error());
  SectionSave s;
  s.ok = true;
  return s;
}

bool file_lacks(const QString& file, const QString& section, const QString& key) {
  // No stored value holds a line break, so this default tells a missing key.
  const QString missing = QStringLiteral("\n");
  return ini_read(file, section, key, missing) == missing;
}

}  // namespace

SectionSave save_section_edits(const QString& file, const QString& section, const KeyValues& loaded,
                               const KeyValues& shown, const KeyValues& typed,
                               const std::function<KeyValues()>& read_now, LeftKeys left, const QString& refusal) {
  if (const QString refused = unstorable(typed); !refused.isEmpty()) return section_failure(refused);
  const KeyValues now = read_now();
  QList<QPair<QString, QString>> entries;
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QString& key = typed[i].first;
    const QString value = typed[i].second.trimmed();
    const QString stored = now.value(i).second.trimmed();
    const bool moved = stored != loaded.value(i).second.trimmed();
    if (value != shown.value(i).second.trimmed()) {
      if (!moved) {
        entries.append({key, value});
      } else if (stored != value) {
        return section_failure(refusal, true);
      }
      continue;
    }
    const bool store_shown = (left == LeftKeys::kStoreShown && !moved) ||
                             (left == LeftKeys::kAddMissing && file_lacks(file, section, key));
    if (store_shown) entries.append({key, value});
  }
  return store_entries(file, section, entries);
}

SectionSave write_section(const QString& file, const QString& section, const KeyValues& values) {
  if (const QString refused = unstorable(values); !refused.isEmpty()) return section_failure(refused);
  QList<QPair<QString, QString>> entries;
  for (const auto& [key, value] : values) entries.append({key, value.trimmed()});
  return store_entries(file, section, entries);
}

}  // namespace platform::settings
