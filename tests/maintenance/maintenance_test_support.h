#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include "maintenance/backup.h"
#include "support/program_dir_fixture.h"

namespace maintenance_test {

// A program directory with the sample data, the settings file and the operators
// folder an installation has after its first run.
class MaintenanceTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;

  maintenance::BackupFiles files() const;
  // A folder outside the program directory, made fresh.
  QString outside(const QString& name) const;
  // Every file under `root` (the work folder of a replacement left out) with its bytes.
  static QMap<QString, QByteArray> snapshot(const QString& root);
  // The value of 商品编号 in the first goods record.
  QString first_goods_number() const;
  void set_first_goods_number(const QString& number) const;

  // Makes the year's five document tables with the fields 单据编号 and 日期; their real paths.
  QStringList make_document_tables(int year) const;

  QTemporaryDir other_;
  QString elsewhere_;
};

}  // namespace maintenance_test
