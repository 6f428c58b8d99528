/*
 * Builds a throwaway program directory for each maintenance test, with a second temporary
 * directory beside it for backups, link targets and moved data. SetUp has to run first, because
 * the helpers that work outside the program directory build on the elsewhere_ path it sets. The
 * link helpers come in pairs: one makes the links and returns what it made, and the other takes
 * that result after the operation and checks that the links and what they lead to survived.
 */
#include "maintenance_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "maintenance/cleanup.h"
#include "platform/db/table.h"
#include "platform/settings/passwords.h"

namespace maintenance_test {

void MaintenanceTest::SetUp() {
  ProgramDirTest::SetUp();
  install_sample_data();
  ASSERT_TRUE(QFileInfo::exists(path("vmd.ini")));
  ASSERT_TRUE(QDir().mkpath(path("vmd")));
  ASSERT_TRUE(platform::db::create_table(path("vmd/vmd.edb"), {{"名称", platform::db::FieldType::kText, 20}},
                                         platform::settings::table_password()));
  ASSERT_TRUE(other_.isValid());
  elsewhere_ = other_.path();
}

maintenance::BackupFiles MaintenanceTest::files() const {
  return {path("vmd.ini"), platform::settings::settings_password()};
}

QString MaintenanceTest::outside(const QString& name) const {
  const QString folder = QDir::cleanPath(elsewhere_ + "/" + name);
  // Emptied on each call, so asking again for the same name deletes what the first call's user put
  // there.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

MaintenanceTest::UserLinks MaintenanceTest::make_user_links(const QStringList& to_folder,
                                                            const QStringList& to_file) const {
  UserLinks links{{}, outside("linked")};
  QFile kept(links.folder + "/kept.txt");
  EXPECT_TRUE(kept.open(QIODevice::WriteOnly));
  EXPECT_GT(kept.write("mine"), 0);
  kept.close();
  for (const QString& link : to_folder) links.targets[link] = links.folder;
  // A link named in both lists ends up pointing at the file, since the map keeps one target per
  // path.
  for (const QString& link : to_file) links.targets[link] = links.folder + "/kept.txt";
  for (auto it = links.targets.cbegin(); it != links.targets.cend(); ++it)
    EXPECT_TRUE(QFile::link(it.value(), path(it.key()))) << it.key().toStdString();
  return links;
}

QString MaintenanceTest::link_data_folder(const QString& folder) const {
  const QString target = outside("disk") + "/" + folder;
  // The folder must be moved before the link is made, as the link takes over its path. A second
  // call in one test would empty "disk" and lose the folder moved by the first.
  EXPECT_TRUE(QDir().rename(path(folder), target)) << folder.toStdString();
  EXPECT_TRUE(QFile::link(target, path(folder))) << folder.toStdString();
  return target;
}

void MaintenanceTest::expect_linked_data_folder(const QString& folder, const QString& target) const {
  const QFileInfo link(path(folder));
  EXPECT_TRUE(link.isSymLink()) << folder.toStdString();
  EXPECT_EQ(link.symLinkTarget(), target) << folder.toStdString();
  EXPECT_TRUE(QFileInfo(target).isDir()) << target.toStdString();
  EXPECT_FALSE(QFileInfo(target).isSymLink()) << target.toStdString();
}

void MaintenanceTest::expect_user_links(const UserLinks& links) const {
  for (auto it = links.targets.cbegin(); it != links.targets.cend(); ++it) {
    const QFileInfo link(path(it.key()));
    EXPECT_TRUE(link.isSymLink()) << it.key().toStdString();
    EXPECT_EQ(link.symLinkTarget(), it.value()) << it.key().toStdString();
  }
  // Compares the whole map, so an added, missing or altered file fails the check.
  EXPECT_EQ(snapshot(links.folder), (QMap<QString, QByteArray>{{"kept.txt", "mine"}}));
}

QMap<QString, QByteArray> MaintenanceTest::snapshot(const QString& root) {
  platform::db::close_all_tables();
  QMap<QString, QByteArray> files;
  // Without FollowSymlinks the walk does not enter linked folders, so their contents are absent
  // from the result.
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString relative = QDir(root).relativeFilePath(file);
    // Matches at the root only: ".replace/a" is skipped, "spk/.replace/a" is kept.
    if (relative.startsWith(".replace/")) continue;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) files.insert(relative, f.readAll());
  }
  return files;
}

QString MaintenanceTest::first_goods_number() const {
  platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
  return goods.first() ? goods.text(3) : QString();
}

void MaintenanceTest::set_first_goods_number(const QString& number) const {
  platform::db::Table goods(path("spk/spkc.edb"), platform::settings::table_password());
  ASSERT_TRUE(goods.first());
  ASSERT_TRUE(goods.set(3, number));
  ASSERT_TRUE(goods.close());
}

QStringList MaintenanceTest::make_document_tables(int year) const {
  QStringList files;
  for (const QString& table : maintenance::document_tables(year)) {
    // Works on a copy because replace changes the string in place; "a\b" becomes "a/b".
    const QString file = path(QString(table).replace('\\', '/'));
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_TRUE(platform::db::create_table(
        file, {{"单据编号", platform::db::FieldType::kText, 20}, {"日期", platform::db::FieldType::kDateTime, 0}},
        platform::settings::table_password()));
    // Keeps the order of document_tables, so callers can pair the two lists by index.
    files << file;
  }
  return files;
}

}  // namespace maintenance_test
