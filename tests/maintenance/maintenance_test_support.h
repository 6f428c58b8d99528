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

  // Links the user made inside the data folders: each of `to_folder` (paths below
  // the program directory) to a folder outside it, each of `to_file` to a file in
  // that folder. Their paths and the folder's.
  struct UserLinks {
    QMap<QString, QString> targets;  // link path below the program directory -> its target
    QString folder;
  };
  UserLinks make_user_links(const QStringList& to_folder, const QStringList& to_file) const;
  // Each still a link to its target, and the folder they lead to untouched.
  void expect_user_links(const UserLinks& links) const;

  // Moves the data folder `folder` of the program directory to a folder outside
  // it and leaves a link to it in its place (a shop keeping its data on another
  // disk); the folder's path.
  QString link_data_folder(const QString& folder) const;
  // `folder` is still that link, and the data sit where it leads.
  void expect_linked_data_folder(const QString& folder, const QString& target) const;

  // Makes the year's five document tables with the fields 单据编号 and 日期; their real paths.
  QStringList make_document_tables(int year) const;

  QTemporaryDir other_;
  QString elsewhere_;
};

}  // namespace maintenance_test
