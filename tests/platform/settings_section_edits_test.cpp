#include "platform/settings/section_edits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "platform/settings/ini_file.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

using platform::settings::ini_read;
using platform::settings::KeyValues;
using platform::settings::LeftKeys;
using platform::settings::save_section_edits;
using platform::settings::save_settings_edits;
using platform::settings::SectionSave;
using platform::settings::SectionValue;
using platform::settings::SectionValues;
using platform::settings::SettingsStore;
using tessaro_test::ProgramDirTest;

namespace {

const QString kSection = QStringLiteral("打印");
const QString kRefusal = QStringLiteral("设置已在别处修改，请关闭本窗口后重新打开");
// No stored value holds a line break: this stands for a key the file lacks.
const QString kMissing = QStringLiteral("\n");

QString stored(const QString& file, const QString& key) { return ini_read(file, kSection, key, kMissing); }

// The section as a window's reader reads it: "D" where the file lacks a key.
KeyValues read_page(const QString& file, const QStringList& keys) {
  KeyValues values;
  for (const QString& key : keys) values.append({key, ini_read(file, kSection, key, QStringLiteral("D"))});
  return values;
}

}  // namespace

// One key, saved by a window that loaded and showed it, while the file may have
// moved since: what each way of treating a key the user left stores, and when a
// save is refused.
TEST_F(ProgramDirTest, ASectionSaveStoresWhatItsUserChangedOntoTheFileAsItIsNow) {
  struct Case {
    const char* what;
    std::optional<const char*> before;  // in the file at the save; none: the file lacks the key
    const char* loaded;
    const char* shown;
    const char* typed;
    LeftKeys left;
    bool refused;
    std::optional<const char*> after;
  };
  const Case cases[] = {
      {"changed here only", "A", "A", "A", "B", LeftKeys::kKeep, false, "B"},
      {"changed here, the typed blanks dropped", "A", "A", "A", " B ", LeftKeys::kKeep, false, "B"},
      {"changed here and elsewhere", "C", "A", "A", "B", LeftKeys::kStoreShown, true, "C"},
      {"changed here and elsewhere alike", "B", "A", "A", "B", LeftKeys::kKeep, false, "B"},
      {"changed here, the file lacking it", std::nullopt, "D", "D", "B", LeftKeys::kKeep, false, "B"},
      {"only blanks typed", "A", "A", "A", " A", LeftKeys::kKeep, false, "A"},
      {"left, changed elsewhere", "C", "A", "A", "A", LeftKeys::kStoreShown, false, "C"},
      {"left, changed elsewhere, missing kept", "C", "A", "A", "A", LeftKeys::kAddMissing, false, "C"},
      {"left, shown otherwise than stored: kept", "9", "9", "1086", "1086", LeftKeys::kKeep, false, "9"},
      {"left, shown otherwise than stored: present kept", "9", "9", "1086", "1086", LeftKeys::kAddMissing, false,
       "9"},
      {"left, shown otherwise than stored: shown stored", "9", "9", "1086", "1086", LeftKeys::kStoreShown, false,
       "1086"},
      {"left, missing: kept missing", std::nullopt, "D", "S", "S", LeftKeys::kKeep, false, std::nullopt},
      {"left, missing: added as shown", std::nullopt, "D", "S", "S", LeftKeys::kAddMissing, false, "S"},
      {"left, missing: stored as shown", std::nullopt, "D", "S", "S", LeftKeys::kStoreShown, false, "S"},
  };
  const QString file = path("dycc.ini");
  for (const Case& c : cases) {
    QFile::remove(file);
    // A key of the section no window shows stays whatever happens.
    ASSERT_TRUE(platform::settings::ini_write(file, kSection, "其他", "x"));
    if (c.before) {
      ASSERT_TRUE(platform::settings::ini_write(file, kSection, "k", QString::fromUtf8(*c.before)));
    }
    const SectionSave saved =
        save_section_edits(file, kSection, {{"k", QString::fromUtf8(c.loaded)}}, {{"k", QString::fromUtf8(c.shown)}},
                           {{"k", QString::fromUtf8(c.typed)}}, [&] { return read_page(file, {"k"}); }, c.left,
                           kRefusal);
    EXPECT_EQ(saved.ok, !c.refused) << c.what;
    EXPECT_EQ(saved.refused, c.refused) << c.what;
    EXPECT_EQ(saved.message, c.refused ? kRefusal : QString()) << c.what;
    EXPECT_EQ(stored(file, "k"), c.after ? QString::fromUtf8(*c.after) : kMissing) << c.what;
    EXPECT_EQ(stored(file, "其他"), "x") << c.what;
  }
}

// A save is stored whole or not at all: a refusal for one key, a value the file
// cannot hold, or a disk that fails leaves every key as it was.
TEST_F(ProgramDirTest, ASectionSaveWritesEveryKeyOrNone) {
  const QString file = path("dycc.ini");
  const QStringList keys = {"标题", "上", "下"};
  const KeyValues loaded = {{"标题", "月报"}, {"上", "100"}, {"下", "120"}};
  auto fresh = [&] {
    QFile::remove(file);
    ASSERT_TRUE(platform::settings::ini_write_entries(file, kSection, {{"标题", "月报"}, {"上", "100"}, {"下", "120"}}));
  };
  auto save = [&](const KeyValues& typed) {
    return save_section_edits(file, kSection, loaded, loaded, typed, [&] { return read_page(file, keys); },
                              LeftKeys::kStoreShown, kRefusal);
  };
  auto untouched = [&] { return read_page(file, keys) == loaded; };

  fresh();
  ASSERT_TRUE(platform::settings::ini_write(file, kSection, "下", "90"));  // another window's save
  SectionSave saved = save({{"标题", "周报"}, {"上", "150"}, {"下", "130"}});
  EXPECT_TRUE(saved.refused);
  EXPECT_EQ(read_page(file, keys), (KeyValues{{"标题", "月报"}, {"上", "100"}, {"下", "90"}}));

  fresh();
  saved = save({{"标题", "周报"}, {"上", "150"}, {"下", "1\n30"}});
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.refused);
  EXPECT_EQ(saved.message, "下不能含有换行");
  EXPECT_TRUE(untouched());

  fresh();
  {
    const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite);
    saved = save({{"标题", "周报"}, {"上", "150"}, {"下", "130"}});
  }
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.message.isEmpty());
  EXPECT_TRUE(untouched());

  fresh();
  saved = save({{"标题", "周报"}, {"上", "150"}, {"下", "130"}});
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(read_page(file, keys), (KeyValues{{"标题", "周报"}, {"上", "150"}, {"下", "130"}}));
}

namespace {

// A file of several sections kept in memory: a write lands whole, or (a full disk)
// not at all, and every write is counted.
struct SectionsFile {
  QMap<std::pair<QString, QString>, QString> values;
  int writes = 0;
  bool full = false;

  SettingsStore store(bool exact) {
    SettingsStore s;
    s.exact = exact;
    s.lacks = [this](const QString& section, const QString& key) { return !values.contains({section, key}); };
    s.write = [this](const SectionValues& entries, QString* error) {
      if (full) {
        *error = QStringLiteral("磁盘已满");
        return false;
      }
      ++writes;
      for (const SectionValue& e : entries) values.insert({e.section, e.key}, e.value);
      return true;
    };
    return s;
  }
  // The keys as a window's reader reads them: "D" where the file lacks one.
  SectionValues read(const SectionValues& keys) const {
    SectionValues out;
    for (const SectionValue& k : keys) out.append({k.section, k.key, values.value({k.section, k.key}, "D")});
    return out;
  }
  QString at(const char* section, const char* key) const {
    return values.value({QString::fromUtf8(section), QString::fromUtf8(key)}, "<none>");
  }
};

}  // namespace

// A page whose keys lie in three sections, "采购" under two of them: one save
// weighs every key before writing and stores the user's changes of all sections
// in one write of the file, or nothing. A conflict in any one section refuses the
// whole save; keys only others changed, in whichever section, stay as stored.
TEST(SettingsEditsTest, ASaveOverSeveralSectionsStoresAllOfItsChangesInOneWriteOrNone) {
  struct Case {
    const char* what;
    SectionValues elsewhere;  // written by another window after the page was shown
    SectionValues typed;      // the page's boxes where they differ from what was shown
    LeftKeys left = LeftKeys::kKeep;
    bool exact = false;
    bool full = false;
    const char* message = nullptr;  // nullptr: saved
    bool refused = false;
    // 标题/名称, 金额/上限, 金额/采购, 默认/采购 after the save
    std::vector<const char*> after;
    int writes = 1;
  };
  const Case cases[] = {
      {"keys of two sections changed", {}, {{"标题", "名称", "周报"}, {"金额", "上限", "150"}}, LeftKeys::kKeep,
       false, false, nullptr, false, {"周报", "150", "9", "<none>"}},
      {"a key of another section changed elsewhere stays", {{"金额", "采购", "7"}}, {{"标题", "名称", "周报"}},
       LeftKeys::kStoreShown, false, false, nullptr, false, {"周报", "100", "7", "D"}},
      {"a conflict in one section refuses the others too", {{"金额", "上限", "90"}},
       {{"标题", "名称", "周报"}, {"金额", "上限", "150"}}, LeftKeys::kKeep, false, false, "已在别处修改", true,
       {"月报", "90", "9", "<none>"}, 0},
      {"changed here and elsewhere alike", {{"金额", "上限", "150"}},
       {{"标题", "名称", "周报"}, {"金额", "上限", "150"}}, LeftKeys::kKeep, false, false, nullptr, false,
       {"周报", "150", "9", "<none>"}},
      {"a full disk keeps every section", {}, {{"标题", "名称", "周报"}, {"金额", "上限", "150"}}, LeftKeys::kKeep,
       false, true, "磁盘已满", false, {"月报", "100", "9", "<none>"}, 0},
      {"a line break in one section writes nothing", {}, {{"标题", "名称", "周报"}, {"默认", "采购", "1\n2"}},
       LeftKeys::kKeep, false, false, "采购不能含有换行", false, {"月报", "100", "9", "<none>"}, 0},
      {"a key missing in its section is added, its namesake elsewhere kept", {}, {}, LeftKeys::kAddMissing, false,
       false, nullptr, false, {"月报", "100", "9", "D"}},
      {"blanks typed: no change where the file drops them", {}, {{"标题", "名称", " 月报"}}, LeftKeys::kKeep, false,
       false, nullptr, false, {"月报", "100", "9", "<none>"}, 0},
      {"blanks typed: a change where the file keeps them", {}, {{"标题", "名称", " 月报"}}, LeftKeys::kKeep, true,
       false, nullptr, false, {" 月报", "100", "9", "<none>"}},
      {"blanks stored elsewhere: a conflict where the file keeps them", {{"标题", "名称", "月报 "}},
       {{"标题", "名称", "周报"}}, LeftKeys::kKeep, true, false, "已在别处修改", true, {"月报 ", "100", "9", "<none>"},
       0},
  };
  const QString refusal = QStringLiteral("已在别处修改");
  const SectionValues shown = {
      {"标题", "名称", "月报"}, {"金额", "上限", "100"}, {"金额", "采购", "9"}, {"默认", "采购", "D"}};
  for (const Case& c : cases) {
    SectionsFile file;
    for (const SectionValue& v : shown) {
      if (v.value != "D") file.values.insert({v.section, v.key}, v.value);
    }
    for (const SectionValue& v : c.elsewhere) file.values.insert({v.section, v.key}, v.value);
    SectionValues typed = shown;
    for (const SectionValue& t : c.typed) {
      for (SectionValue& v : typed) {
        if (v.section == t.section && v.key == t.key) v.value = t.value;
      }
    }
    file.full = c.full;
    const SectionSave saved = save_settings_edits(file.store(c.exact), shown, shown, typed,
                                                  [&] { return file.read(shown); }, c.left, refusal);
    EXPECT_EQ(saved.ok, c.message == nullptr) << c.what;
    EXPECT_EQ(saved.refused, c.refused) << c.what;
    EXPECT_EQ(saved.message, c.message ? QString::fromUtf8(c.message) : QString()) << c.what;
    EXPECT_EQ(file.writes, c.writes) << c.what;
    EXPECT_EQ(file.at("标题", "名称"), QString::fromUtf8(c.after[0])) << c.what;
    EXPECT_EQ(file.at("金额", "上限"), QString::fromUtf8(c.after[1])) << c.what;
    EXPECT_EQ(file.at("金额", "采购"), QString::fromUtf8(c.after[2])) << c.what;
    EXPECT_EQ(file.at("默认", "采购"), QString::fromUtf8(c.after[3])) << c.what;
  }
}
