// ysgen <data/ys> <out/ys>: builds the shipped data folder. Files other than table
// texts (*.tbl) are copied as they are.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: ysgen <source folder> <target folder>\n");
    return 2;
  }
  const QString src = QString::fromLocal8Bit(argv[1]);
  const QString dst = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(dst);
  QDirIterator it(src, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(src).relativeFilePath(path);
    const QFileInfo info(path);
    if (info.isDir()) {
      QDir().mkpath(dst + "/" + rel);
      continue;
    }
    if (rel.endsWith(".tbl")) continue;
    QDir().mkpath(QFileInfo(dst + "/" + rel).path());
    QFile::remove(dst + "/" + rel);
    if (!QFile::copy(path, dst + "/" + rel)) {
      std::fprintf(stderr, "ysgen: cannot copy %s\n", qPrintable(rel));
      return 1;
    }
  }
  return 0;
}
