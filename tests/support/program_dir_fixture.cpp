/*
 * Points the program at a new temporary folder before a test and deletes it afterwards, so files
 * don't pass between tests. The helpers resolve relative names against that same folder, which
 * starts empty until a test asks for the sample data.
 */
#include "support/program_dir_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/screenshot.h"
#include "support/build_paths.h"

namespace tessaro_test {

void ProgramDirTest::SetUp() {
  tmp_ = std::make_unique<QTemporaryDir>();
  // A failed assertion leaves SetUp here, before the program is given an unusable folder.
  ASSERT_TRUE(tmp_->isValid());
  dir_ = tmp_->path();
  platform::files::set_program_dir(dir_);
}

void ProgramDirTest::TearDown() {
  // Release pooled connections before the folder goes away.
  QDirIterator it(dir_, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (platform::db::is_table_file_path(f)) platform::db::release_table_file(f);
  }
  tmp_.reset();
}

QString ProgramDirTest::path(const QString& relative) const { return dir_ + "/" + relative; }

void ProgramDirTest::install_sample_data() {
  const QString ys = tessaro_test::ys_dir();
  QDirIterator it(ys, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    // The layout is kept: `<ys>/spk/a.edb` lands in `<dir_>/spk/a.edb`.
    const QString rel = QDir(ys).relativeFilePath(p);
    if (QFileInfo(p).isDir()) {
      QDir().mkpath(dir_ + "/" + rel);
    } else {
      // The iterator promises no order, so a file may come before its folder.
      QDir().mkpath(QFileInfo(dir_ + "/" + rel).path());
      QFile::copy(p, dir_ + "/" + rel);
    }
  }
}

bool ProgramDirTest::screenshot(QWidget* widget, const QString& name) const {
  if (!platform::ui::save_screenshot(widget, path(name))) return false;
  const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
  if (!keep.isEmpty()) {
    QDir().mkpath(keep);
    // QFile::copy refuses to overwrite, so an earlier run's picture would otherwise stay.
    QFile::remove(keep + "/" + name);
    QFile::copy(path(name), keep + "/" + name);
  }
  return true;
}

}  // namespace tessaro_test
