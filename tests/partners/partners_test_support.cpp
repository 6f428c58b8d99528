/*
 * Prepares the data that the customer tests run on, either as small tables built on demand or as
 * the full sample shop. The first fixture starts with an empty customer folder, and its helpers
 * create the customer table, strip an index from a table file and probe for one. The second
 * installs the sample data, publishes a session to the customer module, and only then has the
 * module prepare its tables.
 */
#include "partners_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "core/shared/detail_subjects.h"
#include "partners/customer_module.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"

namespace partners_test {

using platform::db::Table;

void CustomerTablesTest::SetUp() {
  ProgramDirTest::SetUp();
  ASSERT_TRUE(QDir().mkpath(folder()));
}

// A failed ASSERT leaves only this helper, so the calling test runs on with a partly filled table.
void CustomerTablesTest::make_customers(const QList<QVariantList>& records) {
  const QString table_path = partners::customer_table_path(folder());
  ASSERT_TRUE(platform::db::create_table(table_path, partners::customer_table_fields(), kPassword));
  Table table(table_path, kPassword);
  for (const QVariantList& record : records) ASSERT_TRUE(table.append(record)) << table.error().toStdString();
}

// The name is pasted into the SQL unescaped, so pass plain index names. For dwbh it deletes the
// indexes row dwbh and drops ix_dwbh; repeating the call still succeeds, since neither statement
// needs a match.
void CustomerTablesTest::drop_index(const QString& table_path, const QString& index) {
  platform::db::release_table_file(table_path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(platform::files::resolve_path(table_path)).constData(), &db),
            SQLITE_OK);
  const QByteArray sql =
      QStringLiteral("DELETE FROM indexes WHERE id = '%1'; DROP INDEX IF EXISTS \"ix_%1\";")
          .arg(index)
          .toUtf8();
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases the text; the check waits until after the close because a
  // failing ASSERT returns at once.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

bool CustomerTablesTest::has_index(const QString& table_path, const QString& index) {
  Table table(table_path, kPassword);
  return table.use_index(index);
}

void SampleShopTest::SetUp() {
  ProgramDirTest::SetUp();
  install_sample_data();
  // The customer state is global to the process, so values left by an earlier test are cleared
  // first.
  partners::customers.reset();
  core::Session session;
  session.table_password = password();
  session.customer_folder = path("khk");
  session.goods_folder = path("spk");
  session.books_folder = path("hsk");
  session.supplier_folder = path("gyk");
  session.staff_folder = path("rsk");
  session.commission_folder = path("tck");
  const QStringList rights = {QStringLiteral("级别设置"), QStringLiteral("储值卡充值"), QStringLiteral("积分设置"),
                              QStringLiteral("供应商管理"), QStringLiteral("其他应收管理")};
  // Pairs each right with a 1; both lists must stay the same length.
  session.rights = {rights, QList<int>(rights.size(), 1)};
  partners::set_customer_session(session);
  ASSERT_TRUE(partners::prepare_customer_hub().ok);
  ASSERT_TRUE(platform::db::create_table(path("hsk/slkm.edb"), core::detail_subject_fields(), password()));
  Table slkm(path("hsk/slkm.edb"), password());
  const QString list = platform::settings::ini_read(path("cspz.ini"), QStringLiteral("配置"), QStringLiteral("明细"));
  for (const QString& entry : list.split('/')) {
    const QStringList parts = entry.split(',');
    // An entry "a,b,c" fills the third, fourth and sixth fields; any other shape is skipped,
    // including the single empty entry that splitting an empty list gives.
    if (parts.size() == 3) {
      ASSERT_TRUE(slkm.append({QVariant(), QVariant(), parts[0], parts[1], QVariant(), parts[2]}));
    }
  }
}

QString SampleShopTest::password() const { return platform::settings::table_password(); }

}  // namespace partners_test
