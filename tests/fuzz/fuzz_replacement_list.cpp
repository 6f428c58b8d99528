// The list of an interrupted replacement of the data folders (.replace/members),
// which every start reads before any table opens: whatever bytes it holds, the
// start rolls the members it names forward or refuses the list, never moves
// anything outside the program directory but where a data folder's link leads,
// and never crashes. A data folder, also one kept behind a link on another disk
// ("@DISK@" in the input stands for that disk's folder), then holds its old files
// or its new ones, never neither, and the link stays.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <tuple>

#include "fuzz_support.h"
#include "platform/files/folder_replacement.h"

namespace {

QString scratch_folder(const char* name) {
  return QDir::temp().filePath(QStringLiteral("tessaro-fuzz-%1-%2").arg(getpid()).arg(QLatin1String(name)));
}

void put(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

QByteArray get(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString root = scratch_folder("home");
  const QString outside = scratch_folder("outside");
  const QString disk = scratch_folder("disk");
  QDir(root).removeRecursively();
  QDir(outside).removeRecursively();
  QDir(disk).removeRecursively();
  put(root + QStringLiteral("/spk/a.txt"), "old");
  put(root + QStringLiteral("/.replace/new/spk/a.txt"), "new");
  QDir().mkpath(root + QStringLiteral("/.replace/old"));
  // xsk kept on the disk behind a link, its new form staged beside it there.
  put(disk + QStringLiteral("/xsk/a.txt"), "old");
  put(disk + QStringLiteral("/.xsk.replace-new/a.txt"), "new");
  QFile::link(disk + QStringLiteral("/xsk"), root + QStringLiteral("/xsk"));
  QByteArray listed = fuzz::bytes(data, size);
  listed.replace("@DISK@", QFile::encodeName(disk));
  put(root + QStringLiteral("/.replace/members"), listed);
  put(outside + QStringLiteral("/x.txt"), "kept");
  std::ignore = platform::files::finish_interrupted_replacement(root);
  FUZZ_CHECK(get(outside + QStringLiteral("/x.txt")) == "kept");
  const QByteArray now = get(root + QStringLiteral("/spk/a.txt"));
  FUZZ_CHECK(now == "old" || now == "new");
  FUZZ_CHECK(QFileInfo(root + QStringLiteral("/xsk")).isSymLink());
  const QByteArray linked = get(root + QStringLiteral("/xsk/a.txt"));
  FUZZ_CHECK(linked == "old" || linked == "new");
  return 0;
}
