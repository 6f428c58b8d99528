/*
 * Prepares sample data and table paths before a roster test, then lets the test read or empty the
 * table files directly through `Table`, opened with the password that SetUp stores in `files_`.
 */
#include "wages_test_support.h"

#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "support/dialog_script_check.h"

namespace wages_test {

void RosterTest::SetUp() {
  ProgramDirTest::SetUp();
  install_sample_data();
  files_ = wages::roster_files(path(u("rsk")), platform::settings::table_password());
  wage_files_ = wages::wage_files(path(u("gzk")), path(u("hsk")), path(u("rsk")), platform::settings::table_password());
}

void RosterTest::TearDown() {
  platform::db::close_all_tables();
  // EXPECT rather than ASSERT: a failure here must not return early and skip the base TearDown.
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  ProgramDirTest::TearDown();
}

QStringList RosterTest::rows(const QString& table, const QStringList& fields) const {
  QStringList result;
  platform::db::Table t(table, files_.password);
  t.for_each({}, [&](const platform::db::Record& r) {
    QStringList values;
    for (const QString& f : fields) values << r.text(f);
    // An empty value keeps its place: 7, empty, 9 gives "7||9".
    result << values.join(u'|');
    return true;
  });
  return result;
}

void RosterTest::empty_roster() {
  platform::db::Table t(files_.roster, files_.password);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(t.zap());
  ASSERT_TRUE(t.close());
}

void RosterTest::release_staff() {
  for (const QString& file : {path(u("rsk/tcyg.edb")), path(u("tck/glyg.edb")), path(u("rsk/jsyg.edb"))}) {
    platform::db::Table t(file, files_.password);
    // A failure here also ends the loop, leaving the later tables unemptied.
    ASSERT_TRUE(t.zap());
    ASSERT_TRUE(t.close());
  }
}

}  // namespace wages_test
