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

}  // namespace partners_test
