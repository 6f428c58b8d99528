// ZIP archives from outside: any bytes either unpack or are refused, and nothing
// is ever written outside the target folder. Entry names that pass the check are
// plain relative paths.
#include <QDir>
#include <tuple>
#include <QDirIterator>
#include <QFileInfo>

#include "fuzz_support.h"
#include "platform/archive/zip_archive.h"

namespace {

// The scratch folder's entries outside "target" after a run.
QStringList outside_target(const QString& folder) {
  QStringList out;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (name != QLatin1String("target") && name != QLatin1String("in.zip")) out << name;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The name check alone, on the input as a name.
  const std::optional<QString> path = platform::archive::safe_entry_path(fuzz::text(data, size));
  if (path) {
    FUZZ_CHECK(!path->isEmpty() && !path->startsWith(QLatin1Char('/')) && !path->contains(QLatin1Char('\\')));
    for (const QString& part : path->split(QLatin1Char('/'))) {
      FUZZ_CHECK(!part.isEmpty() && part != QLatin1String("..") && part != QLatin1String("."));
    }
  }
  // The input as an archive.
  const QString zip = fuzz::scratch_file(fuzz::bytes(data, size), "in.zip");
  const QString folder = QFileInfo(zip).absolutePath();
  const QString target = folder + QStringLiteral("/target");
  QDir(target).removeRecursively();
  platform::archive::ExtractOptions options;
  options.sync = false;
  options.max_total_bytes = 1 << 24;
  std::ignore = platform::archive::extract_zip(zip, target, options);
  FUZZ_CHECK(outside_target(folder).isEmpty());
  QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    FUZZ_CHECK(!entry.isSymLink() && (entry.isFile() || entry.isDir()));
  }
  return 0;
}
