// The updater's version table (updata\update.edb, downloaded from the server): any
// bytes are read as a version table or refused with a reason, never a crash; the
// version found is trimmed text that the comparison takes apart, and the file is
// let go either way (the next download replaces it).
#include <QCoreApplication>
#include <QFile>
#include <tuple>

#include "fuzz_support.h"
#include "platform/text/numbers.h"
#include "updater/update_install.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::scratch_file(fuzz::bytes(data, size), "update.edb");
  QString newest, error;
  const bool read = updater::read_newest_version(path, QStringLiteral("澜禾服装鞋帽全面管理"), &newest, &error);
  if (read) {
    FUZZ_CHECK(newest == newest.trimmed());
    std::ignore = platform::text::to_number(newest);
  } else {
    FUZZ_CHECK(!error.isEmpty());
  }
  // Let go: the next download can replace the file.
  FUZZ_CHECK(QFile::remove(path));
  return 0;
}
