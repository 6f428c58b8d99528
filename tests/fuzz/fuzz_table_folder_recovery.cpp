// What a stop leaves in a table folder and every start (and every backup or export,
// before it packs) reads: a file waiting on a change (".<name>.follows": the
// witness table, its token or digest, the digest of the file the change found, then
// the new bytes) and a super-journal naming its members' journals. Whatever bytes
// they hold ("@HOME@" in the input stands for the program directory), nothing
// outside the folder's own waiting file's target is written, the target holds its
// old bytes or exactly the bytes that waited, the witness keeps its records, what
// still waits is said, and nothing crashes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuzz_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"

namespace {

QString recovery_home;

const QString kWitnessPassword = QStringLiteral("fuzz");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  recovery_home = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-recovery-%1").arg(getpid()));
  QDir(recovery_home).removeRecursively();
  QDir().mkpath(recovery_home + QStringLiteral("/hsk"));
  QDir().mkpath(recovery_home + QStringLiteral("/outside"));
  platform::files::set_program_dir(recovery_home);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString hsk = recovery_home + QStringLiteral("/hsk");
  platform::db::close_all_tables();
  QDir(hsk).removeRecursively();
  QDir().mkpath(hsk);
  const QString witness = hsk + QStringLiteral("/w.edb");
  if (!platform::db::create_table(witness, {{QStringLiteral("号"), platform::db::FieldType::kInt}}, kWitnessPassword))
    __builtin_trap();
  {
    platform::db::Table table(witness, kWitnessPassword);
    FUZZ_CHECK(table.append({1}));
  }
  platform::db::close_all_tables();
  fuzz::put_file(hsk + QStringLiteral("/f.ini"), "old");
  fuzz::put_file(recovery_home + QStringLiteral("/outside/x.txt"), "kept");

  QByteArray input = fuzz::bytes(data, size);
  input.replace("@HOME@", QFile::encodeName(recovery_home));
  fuzz::put_file(hsk + QStringLiteral("/.f.ini.follows"), input);
  fuzz::put_file(hsk + QStringLiteral("/w.edb-mj0A1B2C3D"), input);

  platform::db::recover_table_folder(hsk);
  const QStringList left = platform::db::finish_files_following_changes_in(hsk);

  FUZZ_CHECK(fuzz::file_bytes(recovery_home + QStringLiteral("/outside/x.txt")) == "kept");
  const QByteArray now = fuzz::file_bytes(hsk + QStringLiteral("/f.ini"));
  const qsizetype line_end = input.indexOf('\n');
  FUZZ_CHECK(now == "old" || (line_end >= 0 && now == input.mid(line_end + 1)));
  const bool waits = QFileInfo::exists(hsk + QStringLiteral("/.f.ini.follows"));
  FUZZ_CHECK(waits ? left == QStringList{hsk + QStringLiteral("/f.ini")} : left.isEmpty());
  platform::db::Table table(witness, kWitnessPassword);
  FUZZ_CHECK(table.count() == 1);
  return 0;
}
