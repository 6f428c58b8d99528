#include "platform/settings/section_edits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <optional>

#include "platform/settings/ini_file.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"

using platform::settings::ini_read;
using platform::settings::KeyValues;
using platform::settings::LeftKeys;
using platform::settings::save_section_edits;
using platform::settings::SectionSave;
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
