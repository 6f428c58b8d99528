#pragma once

// Full-disk failures for tests of saves: the write routine's own fault hook, and
// the process's file size limit, under which the system itself refuses writes
// beyond a size (EFBIG), as a disk that fills up refuses them (ENOSPC).
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <memory>

#include "platform/files/files.h"

namespace tessaro_test {

// While it lives, every whole-file write of this process fails at `step` with
// `error`, from the `nth` time the step is reached on.
class WriteFailure {
 public:
  explicit WriteFailure(platform::files::WriteStep step, int error = ENOSPC, int nth = 1) {
    platform::files::set_write_fault([step, error, nth, reached = reached_](platform::files::WriteStep now) {
      if (now != step) return 0;
      return ++*reached >= nth ? error : 0;
    });
  }
  ~WriteFailure() { platform::files::set_write_fault({}); }
  WriteFailure(const WriteFailure&) = delete;
  WriteFailure& operator=(const WriteFailure&) = delete;
  // How often the step was reached so far.
  int reached() const { return *reached_; }

 private:
  std::shared_ptr<int> reached_ = std::make_shared<int>(0);
};

// Writes beyond `bytes` fail in this process as on a full disk, while it lives.
class DiskLimit {
 public:
  explicit DiskLimit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  DiskLimit(const DiskLimit&) = delete;
  DiskLimit& operator=(const DiskLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = nullptr;
};

}  // namespace tessaro_test
