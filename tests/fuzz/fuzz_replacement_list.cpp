// The list of an interrupted replacement of the data folders (.replace/members),
// which every start reads before any table opens: whatever bytes it holds, the
// start rolls the members it names forward or refuses the list, never moves
// anything outside the program directory, and never crashes. A data folder then
// holds its old files or its new ones, never neither.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
  QDir(root).removeRecursively();
  QDir(outside).removeRecursively();
  put(root + QStringLiteral("/spk/a.txt"), "old");
  put(root + QStringLiteral("/.replace/new/spk/a.txt"), "new");
  QDir().mkpath(root + QStringLiteral("/.replace/old"));
  put(root + QStringLiteral("/.replace/members"), fuzz::bytes(data, size));
  put(outside + QStringLiteral("/x.txt"), "kept");
  std::ignore = platform::files::finish_interrupted_replacement(root);
  FUZZ_CHECK(get(outside + QStringLiteral("/x.txt")) == "kept");
  const QByteArray now = get(root + QStringLiteral("/spk/a.txt"));
  FUZZ_CHECK(now == "old" || now == "new");
  return 0;
}
