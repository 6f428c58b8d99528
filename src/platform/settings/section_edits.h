#pragma once

// A set-up window's save: the keys its user changed written onto one or several
// sections of a settings file as the file holds it now, never over it.
//
// The window keeps the keys' values as its reader gave them when it filled its
// boxes (`loaded`, a reader's default standing for a key the file lacks) and as its
// boxes showed them then (`shown`). Its save reads the keys again with the same
// reader and, in ONE replacement of the file, stores each key its user changed (box
// against shown) whose stored value is still the loaded one, or already the typed
// one. When a key the user changed was changed elsewhere meanwhile, the whole save
// is refused with the window's "…已在别处修改，请关闭本窗口后重新打开" and nothing is
// written, whichever section the key is in; keys only others changed stay as
// stored. A save is stored whole or not at all: a value the file cannot hold
// refuses it before anything is written.
//
//   const SectionSave saved = save_section_edits(file, section, loaded_, shown_, boxes(),
//       page_values, [&] { return read_page(file); }, LeftKeys::kAddMissing, kChangedMessage);
//   if (!saved.ok) { message_box(saved.message); return; }   // nothing written
//   loaded_ = read_page(file); shown_ = ...;                  // the window shows what is stored
//
// A page whose keys lie in several sections names each key's section
// (SectionValues) and saves through save_settings_edits over its file's
// SettingsStore, the same way.
//
// Values compare without the blanks at their ends; a plain settings file stores
// them so, as it gives them back. A file that gives them back as written says so
// (SettingsStore::exact) and its values compare as they stand.

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace platform::settings {

// Keys of a section with their values, in the order a window writes them.
using KeyValues = QList<std::pair<QString, QString>>;

// What a save stores for a key its user left as the box showed it.
enum class LeftKeys {
  // Nothing: every reader of the key takes the same default where the file lacks it.
  kKeep,
  // The shown value where the file lacks the key: the window's default differs from
  // the printers', and the file is to say what the user saw.
  kAddMissing,
  // The shown value unless the key was changed elsewhere: after a save the section
  // says what the window showed (a stored value the boxes cannot show becomes the one
  // they showed instead).
  kStoreShown,
};

// A key of a section with its value, where a save spans several sections.
struct SectionValue {
  QString section;
  QString key;
  QString value;
  friend bool operator==(const SectionValue&, const SectionValue&) = default;
};
using SectionValues = QList<SectionValue>;

struct SectionSave {
  bool ok = false;
  bool refused = false;  // a key changed here was changed elsewhere too
  QString message;       // the refusal, or why the values could not be stored
};

// Where a section is kept: whether the file lacks a key, and a write of several
// keys in one replacement of the file (false with the reason: nothing written).
// plain_section() is a section of a plain settings file (ini_file.h); an encrypted
// settings file gives its own.
struct SectionStore {
  std::function<bool(const QString& key)> lacks;
  std::function<bool(const KeyValues& entries, QString* error)> write;
};
SectionStore plain_section(const QString& file, const QString& section);

// Where the sections of one file are kept: whether the file lacks a key of a
// section, and a write of keys of any of its sections in one replacement of the
// file (false with the reason: nothing written).
struct SettingsStore {
  std::function<bool(const QString& section, const QString& key)> lacks;
  std::function<bool(const SectionValues& entries, QString* error)> write;
  // The file gives values back with the blanks at their ends: a value typed with
  // blanks is another value, and is written as typed.
  bool exact = false;
};

// `loaded`, `shown` and `typed` hold the same keys in the same order; `read_now`
// gives them again as the window's reader reads the file now. What a single
// section's save below does, over keys of any sections of the store's file.
[[nodiscard]] SectionSave save_settings_edits(const SettingsStore& store, const SectionValues& loaded,
                                              const SectionValues& shown, const SectionValues& typed,
                                              const std::function<SectionValues()>& read_now, LeftKeys left,
                                              const QString& refusal);

// The same over the keys of one section.
[[nodiscard]] SectionSave save_section_edits(const SectionStore& store, const KeyValues& loaded,
                                             const KeyValues& shown, const KeyValues& typed,
                                             const std::function<KeyValues()>& read_now, LeftKeys left,
                                             const QString& refusal);
[[nodiscard]] SectionSave save_section_edits(const QString& file, const QString& section, const KeyValues& loaded,
                                             const KeyValues& shown, const KeyValues& typed,
                                             const std::function<KeyValues()>& read_now, LeftKeys left,
                                             const QString& refusal);

// The same for a window whose section is a struct: `values` gives its keys and
// texts, `read_now` the struct as the window's reader reads the file now.
template <class Settings, class Values>
[[nodiscard]] SectionSave save_section_edits(const QString& file, const QString& section, const Settings& loaded,
                                             const Settings& shown, const Settings& typed, Values values,
                                             const std::function<Settings()>& read_now, LeftKeys left,
                                             const QString& refusal) {
  return save_section_edits(file, section, values(loaded), values(shown), values(typed),
                            [&] { return values(read_now()); }, left, refusal);
}

// Every key of `values` in one replacement of the file, values without the blanks
// at their ends, or (a value the file cannot hold) nothing: what a window stores
// that writes the whole section (a reset to defaults).
[[nodiscard]] SectionSave write_section(const QString& file, const QString& section, const KeyValues& values);

}  // namespace platform::settings
