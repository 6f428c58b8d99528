// The version table comes from the update server and may arrive damaged: it is
// read or refused, and either way the reading ends.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "support/build_paths.h"
#include "updater/update_install.h"

namespace {

// A file whose table tree leads back to a record already passed: a walk that
// follows it takes the same records again for ever. It stops the test process
// when the read has not ended after a minute, rather than leaving it to hang.
TEST(VersionTableTest, ATableWhoseTreeLeadsBackIsReadToItsEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("update.edb");
  ASSERT_TRUE(QFile::copy(tessaro_test::source_dir() + "/tests/fuzz/corpus/version_table/tree_leading_back", path));

  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
      std::fprintf(stderr, "the version table's read did not end\n");
      std::abort();
    }
  });
  QString newest, error;
  const bool read = updater::read_newest_version(path, QStringLiteral("澜禾服装鞋帽全面管理"), &newest, &error);
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  watchdog.join();
  if (read) {
    EXPECT_EQ(newest, newest.trimmed());
  } else {
    EXPECT_FALSE(error.isEmpty());
  }
  // Let go: the next download replaces it.
  EXPECT_TRUE(QFile::remove(path));
}

}  // namespace
