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

// The value as the file gives it back: without blanks at its ends unless the file
// keeps them.
QString as_read(const SettingsStore& store, const QString& value) { return store.exact ? value : value.trimmed(); }

// A line break cannot be stored at all, so it refuses the save before anything is
// written.
QString unstorable(const SettingsStore& store, const SectionValues& values) {
  for (const SectionValue& v : values) {
    if (has_line_break(as_read(store, v.value))) return QStringLiteral("%1不能含有换行").arg(v.key);
  }
  return QString();
}

SectionSave store_entries(const SettingsStore& store, const SectionValues& entries) {
  SectionSave s;
  if (!entries.isEmpty() && !store.write(entries, &s.message)) return s;
  s.ok = true;
  return s;
}

// The keys of one section as keys of a file of sections; the section's name is
// never looked at.
SectionValues in_section(const KeyValues& values) {
  SectionValues out;
  for (const auto& [key, value] : values) out.append({QString(), key, value});
  return out;
}

SettingsStore one_section(const SectionStore& store) {
  SettingsStore file;
  file.lacks = [lacks = store.lacks](const QString&, const QString& key) { return lacks(key); };
  file.write = [write = store.write](const SectionValues& entries, QString* error) {
    KeyValues values;
    for (const SectionValue& v : entries) values.append({v.key, v.value});
    return write(values, error);
  };
  return file;
}

}  // namespace

SectionStore plain_section(const QString& file, const QString& section) {
  SectionStore store;
  store.lacks = [file, section](const QString& key) {
    // No stored value holds a line break, so this default tells a missing key.
    const QString missing = QStringLiteral("\n");
    return ini_read(file, section, key, missing) == missing;
  };
  store.write = [file, section](const KeyValues& values, QString* error) {
    QList<QPair<QString, QString>> entries;
    for (const auto& [key, value] : values) entries.append({key, value.trimmed()});
    if (ini_write_entries(file, section, entries)) return true;
    *error = ini_last_error();
    return false;
  };
  return store;
}

SectionSave save_settings_edits(const SettingsStore& store, const SectionValues& loaded, const SectionValues& shown,
                                const SectionValues& typed, const std::function<SectionValues()>& read_now,
                                LeftKeys left, const QString& refusal) {
  if (const QString refused = unstorable(store, typed); !refused.isEmpty()) return section_failure(refused);
  const SectionValues now = read_now();
  // Every key is weighed before anything is written: a refusal in any section
  // leaves the whole file as it is.
  SectionValues entries;
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QString value = as_read(store, typed[i].value);
    const QString stored = as_read(store, now.value(i).value);
    const bool moved = stored != as_read(store, loaded.value(i).value);
    if (value != as_read(store, shown.value(i).value)) {
      if (!moved) {
        entries.append(typed[i]);
      } else if (stored != value) {
        return section_failure(refusal, true);
      }
      continue;
    }
    const bool store_shown = (left == LeftKeys::kStoreShown && !moved) ||
                             (left == LeftKeys::kAddMissing && store.lacks(typed[i].section, typed[i].key));
    if (store_shown) entries.append(typed[i]);
  }
  return store_entries(store, entries);
}

SectionSave save_section_edits(const SectionStore& store, const KeyValues& loaded, const KeyValues& shown,
                               const KeyValues& typed, const std::function<KeyValues()>& read_now, LeftKeys left,
                               const QString& refusal) {
  return save_settings_edits(one_section(store), in_section(loaded), in_section(shown), in_section(typed),
                             [&] { return in_section(read_now()); }, left, refusal);
}

SectionSave save_section_edits(const QString& file, const QString& section, const KeyValues& loaded,
                               const KeyValues& shown, const KeyValues& typed,
                               const std::function<KeyValues()>& read_now, LeftKeys left, const QString& refusal) {
  return save_section_edits(plain_section(file, section), loaded, shown, typed, read_now, left, refusal);
}

SectionSave write_section(const QString& file, const QString& section, const KeyValues& values) {
  const SettingsStore store = one_section(plain_section(file, section));
  const SectionValues entries = in_section(values);
  if (const QString refused = unstorable(store, entries); !refused.isEmpty()) return section_failure(refused);
  return store_entries(store, entries);
}

}  // namespace platform::settings
