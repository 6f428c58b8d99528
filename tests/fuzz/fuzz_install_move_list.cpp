// The list of an update's move into the installation (updata/backup.list), which
// every start of either program reads when a stop left it: whatever bytes it
// holds, a file changes only when a line of the list names it (a replaced one
// takes back the bytes kept in updata/backup, a new one no longer staged goes),
// nothing outside the program directory changes but through a path the list
// names, and nothing crashes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "fuzz_support.h"
#include "platform/files/interrupted_install.h"
#include "platform/files/program_dir.h"

namespace {

QString move_list_home;
QString move_list_outside;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  const QString root = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-move-%1").arg(getpid()));
  move_list_home = root + QStringLiteral("/home");
  move_list_outside = root + QStringLiteral("/outside");
  platform::files::set_program_dir(move_list_home);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString& home = move_list_home;
  QDir(home).removeRecursively();
  QDir(move_list_outside).removeRecursively();
  // tessup moved in over an older one, gx.dll new, the shop's data beside them,
  // and a link of the user's to a folder on another disk.
  fuzz::put_file(home + QStringLiteral("/tessup"), "new");
  fuzz::put_file(home + QStringLiteral("/updata/backup/tessup"), "old");
  fuzz::put_file(home + QStringLiteral("/gx.dll"), "new");
  fuzz::put_file(home + QStringLiteral("/spk/spkc.edb"), "data");
  fuzz::put_file(move_list_outside + QStringLiteral("/x.txt"), "kept");
  QFile::link(move_list_outside, home + QStringLiteral("/bf"));
  const QByteArray list = fuzz::bytes(data, size);
  fuzz::put_file(home + QStringLiteral("/updata/backup.list"), list);

  const platform::files::InstallRollback rollback = platform::files::finish_interrupted_install();

  QStringList named;
  for (const QByteArray& line : list.split('\n'))
    if (line.size() >= 3) named << QString::fromUtf8(line.mid(2));
  const auto names = [&named](const QString& relative) {
    return std::any_of(named.begin(), named.end(), [&](const QString& n) {
      return QDir::cleanPath(n).compare(relative, Qt::CaseInsensitive) == 0;
    });
  };
  if (!names(QStringLiteral("spk/spkc.edb"))) FUZZ_CHECK(fuzz::file_bytes(home + QStringLiteral("/spk/spkc.edb")) == "data");
  if (!names(QStringLiteral("bf/x.txt"))) FUZZ_CHECK(fuzz::file_bytes(move_list_outside + QStringLiteral("/x.txt")) == "kept");
  if (!names(QStringLiteral("gx.dll"))) FUZZ_CHECK(fuzz::file_bytes(home + QStringLiteral("/gx.dll")) == "new");
  const QByteArray tessup = fuzz::file_bytes(home + QStringLiteral("/tessup"));
  FUZZ_CHECK(tessup == "new" || names(QStringLiteral("tessup")));
  for (const QString& back : rollback.turned_back) FUZZ_CHECK(names(back));
  // A list turned back whole is gone; one that could not be is kept for the next start.
  FUZZ_CHECK(rollback.done != QFileInfo::exists(home + QStringLiteral("/updata/backup.list")));
  return 0;
}
