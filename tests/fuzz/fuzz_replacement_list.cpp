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
  fuzz::put_file(root + QStringLiteral("/spk/a.txt"), "old");
  fuzz::put_file(root + QStringLiteral("/.replace/new/spk/a.txt"), "new");
  QDir().mkpath(root + QStringLiteral("/.replace/old"));
  // xsk kept on the disk behind a link, its new form staged beside it there.
  fuzz::put_file(disk + QStringLiteral("/xsk/a.txt"), "old");
  fuzz::put_file(disk + QStringLiteral("/.xsk.replace-new/a.txt"), "new");
  QFile::link(disk + QStringLiteral("/xsk"), root + QStringLiteral("/xsk"));
  QByteArray listed = fuzz::bytes(data, size);
  listed.replace("@DISK@", QFile::encodeName(disk));
  fuzz::put_file(root + QStringLiteral("/.replace/members"), listed);
  fuzz::put_file(outside + QStringLiteral("/x.txt"), "kept");
  std::ignore = platform::files::finish_interrupted_replacement(root);
  FUZZ_CHECK(fuzz::file_bytes(outside + QStringLiteral("/x.txt")) == "kept");
  const QByteArray now = fuzz::file_bytes(root + QStringLiteral("/spk/a.txt"));
  FUZZ_CHECK(now == "old" || now == "new");
  FUZZ_CHECK(QFileInfo(root + QStringLiteral("/xsk")).isSymLink());
  const QByteArray linked = fuzz::file_bytes(root + QStringLiteral("/xsk/a.txt"));
  FUZZ_CHECK(linked == "old" || linked == "new");
  return 0;
}
