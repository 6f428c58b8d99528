#include "partners_test_support.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "partners/customer_table.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"

namespace partners_test {

using platform::db::Table;

void CustomerTablesTest::SetUp() {
  ProgramDirTest::SetUp();
  ASSERT_TRUE(QDir().mkpath(folder()));
}

void CustomerTablesTest::make_customers(const QList<QVariantList>& records) {
  const QString table_path = partners::customer_table_path(folder());
  ASSERT_TRUE(platform::db::create_table(table_path, partners::customer_table_fields(), kPassword));
  Table table(table_path, kPassword);
  for (const QVariantList& record : records) ASSERT_TRUE(table.append(record)) << table.error().toStdString();
}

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
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

bool CustomerTablesTest::has_index(const QString& table_path, const QString& index) {
  Table table(table_path, kPassword);
  return table.use_index(index);
}

}  // namespace partners_test
