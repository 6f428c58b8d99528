#pragma once

#include <QString>
#include <QVariantList>

#include "support/program_dir_fixture.h"

namespace partners_test {

inline const QString kPassword = QStringLiteral("khmm");

// A program directory with an empty customer folder and tables made on demand.
class CustomerTablesTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;

  QString folder() const { return path("khk"); }
  // Creates khsz.edb with the given records (values in field order).
  void make_customers(const QList<QVariantList>& records);
  // Removes an index from a table file, as if its companion file had been deleted.
  void drop_index(const QString& table_path, const QString& index);
  bool has_index(const QString& table_path, const QString& index);
};

// The shipped shop in a fresh program directory: the customer module's session set
// (every folder, every partner right), the customer indexes built and the
// sub-accounts in slkm.edb as the first run makes them from cspz.ini.
class SampleShopTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;
  QString password() const;
};

}  // namespace partners_test
