// Loaded into a child process (LD_PRELOAD) by the power-cut test: while the
// variable POWER_CUT_RECORD is set, every change the process makes to files under
// the folder POWER_CUT_DIR (a write, a truncation, a sync, a rename, an unlink, a
// folder made) is appended to the log POWER_CUT_LOG, in the order made, with the
// bytes written. The test replays prefixes of the log as a power cut would leave
// the disk (support/power_cut.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "support/power_cut_log.h"

namespace {

using power_cut::Op;

// RTLD_NEXT finds the definition that comes after this library in the search order, normally the C
// library's. Calling the plain name instead would enter the wrapper again without end.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Built on first use, because other libraries may open files before this one's static objects
// would be constructed. It guards fds() and keeps the log records in order.
std::recursive_mutex& mutex() {
  static std::recursive_mutex m;
  return m;
}
// The path each open descriptor was opened under. It is filled even while recording is off, so a
// file opened beforehand is known once recording starts.
std::map<int, std::string>& fds() {
  static std::map<int, std::string> m;
  return m;
}

// Read anew at each call, so the process can switch recording on and off around a single
// operation.
bool recording() { return getenv("POWER_CUT_RECORD") != nullptr; }

// Joins text only: neither ".." nor symbolic links are resolved, so the watched folder must be
// given in the form the process uses. With the working directory /d, "a/b" becomes /d/a/b. A path
// relative to an unknown descriptor stays relative, and null gives an empty string.
std::string absolute(const char* path, int dirfd = AT_FDCWD) {
  if (path == nullptr) return {};
  std::string p = path;
  if (!p.empty() && p[0] == '/') return p;
  std::string base;
  if (dirfd == AT_FDCWD) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return p;
    base = cwd;
  } else {
    auto it = fds().find(dirfd);
    if (it == fds().end()) return p;
    base = it->second;
  }
  return base + "/" + p;
}

// Whether the path lies in the recorded folder.
bool watched(const std::string& path) {
  const char* dir = getenv("POWER_CUT_DIR");
  if (dir == nullptr || path.empty()) return false;
  const size_t n = strlen(dir);
  // The character after the prefix must be a slash: for /t/a, both /t/a and /t/a/x match but /t/ab
  // does not. POWER_CUT_DIR therefore has to come without a trailing slash.
  return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
}

// Callers hold mutex(), which protects the static descriptor and keeps records from mixing. If the
// log cannot be opened or written, the record is given up silently and the process carries on.
void log(Op op, const std::string& path, int64_t offset = 0, const void* data = nullptr, uint64_t size = 0,
         const std::string& other = std::string()) {
  static int fd = -1;
  if (fd < 0) {
    const char* name = getenv("POWER_CUT_LOG");
    if (name == nullptr) return;
    // Opened through the real function, so the log never enters fds() and is not recorded itself.
    fd = real<int (*)(const char*, int, ...)>("open")(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
  }
  const std::string record = power_cut::encode(op, path, other, offset,
                                               std::string(static_cast<const char*>(data), data ? size : 0));
  auto w = real<ssize_t (*)(int, const void*, size_t)>("write");
  size_t done = 0;
  // A write may take only part of the record, so the rest is sent until all of it is out.
  while (done < record.size()) {
    const ssize_t n = w(fd, record.data() + done, record.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void opened(int fd, const std::string& opened_path, int flags) {
  if (fd < 0) return;
  std::lock_guard lock(mutex());
  // A file without a name in the folder (O_TMPFILE), named later by linkat().
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  // A nameless file needs a key of its own until linkat() names it: descriptor 7 opened on /d is
  // logged as /d/.unnamed-7.
  const std::string path = unnamed ? opened_path + "/.unnamed-" + std::to_string(fd) : opened_path;
  fds()[fd] = path;
  if (!recording() || !watched(path)) return;
  // O_CREAT is logged whether or not the file existed before, and creation precedes truncation, so
  // a replay has the file before it is cut to 0.
  if ((flags & O_CREAT) || unnamed) log(Op::kCreate, path);
  if (flags & O_TRUNC) log(Op::kTruncate, path, 0);
}

// The file of a descriptor when it is recorded, else empty.
std::string file_of(int fd) {
  // Returns a copy, since the map entry may be changed or erased by another thread once the lock
  // is released.
  std::lock_guard lock(mutex());
  auto it = fds().find(fd);
  if (it == fds().end() || !recording() || !watched(it->second)) return {};
  return it->second;
}

// The third argument exists only with O_CREAT or O_TMPFILE; reading it in other cases would be
// undefined behaviour, so 0 is used.
mode_t mode_of(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

// Like the other wrappers, this makes the real call and records only its success, returning the
// real result.
int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
  opened(fd, absolute(path), flags);
  return fd;
}

// Code built for 64-bit file offsets may bind to the names ending in 64, so these need wrappers of
// their own.
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
  opened(fd, absolute(path), flags);
  return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
  opened(fd, absolute(path, dirfd), flags);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat64")(dirfd, path, flags, mode);
  opened(fd, absolute(path, dirfd), flags);
  return fd;
}

int close(int fd) {
  {
    std::lock_guard lock(mutex());
    // Erased before the real close: afterwards another thread could be given the same number by
    // open(), and its new entry would be the one removed.
    fds().erase(fd);
  }
  return real<int (*)(int)>("close")(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
  // Held from reading the position until the record is written, so no other recorded write slips
  // in between and the offset logged belongs to these bytes.
  std::lock_guard lock(mutex());
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
  // Only the n bytes accepted are logged, so a short write is replayed as short.
  if (n > 0) log(Op::kWrite, path, at, data, static_cast<uint64_t>(n));
  return n;
}

// The offset is passed in, so the file position need not be read and the lock covers only the log
// entry.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, offset);
  const std::string path = file_of(fd);
  if (n > 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kWrite, path, offset, data, static_cast<uint64_t>(n));
  }
  return n;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, offset);
  const std::string path = file_of(fd);
  if (n > 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kWrite, path, offset, data, static_cast<uint64_t>(n));
  }
  return n;
}

int ftruncate(int fd, off_t length) {
  const int r = real<int (*)(int, off_t)>("ftruncate")(fd, length);
  const std::string path = file_of(fd);
  if (r == 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    // The new length travels in the record's offset field.
    log(Op::kTruncate, path, length);
  }
  return r;
}

int ftruncate64(int fd, off64_t length) {
  const int r = real<int (*)(int, off64_t)>("ftruncate64")(fd, length);
  const std::string path = file_of(fd);
  if (r == 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kTruncate, path, length);
  }
  return r;
}

int fsync(int fd) {
  const int r = real<int (*)(int)>("fsync")(fd);
  const std::string path = file_of(fd);
  // A failed sync guarantees nothing about the disk, so it leaves no record.
  if (r == 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kSync, path);
  }
  return r;
}

int fdatasync(int fd) {
  const int r = real<int (*)(int)>("fdatasync")(fd);
  const std::string path = file_of(fd);
  if (r == 0 && !path.empty()) {
    std::lock_guard lock(mutex());
    // Logged as the same operation as fsync(), so a replay cannot tell the two apart.
    log(Op::kSync, path);
  }
  return r;
}

int rename(const char* from, const char* to) {
  const int r = real<int (*)(const char*, const char*)>("rename")(from, to);
  std::lock_guard lock(mutex());
  // One end inside the folder is enough, so files moved in or out are recorded as well.
  if (r == 0 && recording() && (watched(absolute(from)) || watched(absolute(to))))
    log(Op::kRename, absolute(from), 0, nullptr, 0, absolute(to));
  return r;
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
  const int r = real<int (*)(int, const char*, int, const char*)>("renameat")(fromfd, from, tofd, to);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && (watched(absolute(from, fromfd)) || watched(absolute(to, tofd))))
    log(Op::kRename, absolute(from, fromfd), 0, nullptr, 0, absolute(to, tofd));
  return r;
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
  const int r = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromfd, from, tofd, to, flags);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && (watched(absolute(from, fromfd)) || watched(absolute(to, tofd))))
    log(Op::kRename, absolute(from, fromfd), 0, nullptr, 0, absolute(to, tofd));
  return r;
}

// Giving an unnamed file its name is logged as a rename from its placeholder path to the target.
int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  const int r = real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromfd, from, tofd, to, flags);
  std::lock_guard lock(mutex());
  if (r != 0) return r;
  // An unnamed file given its name: by its descriptor, or by /proc/self/fd/N.
  int fd = -1;
  const std::string source = from;
  const std::string proc = "/proc/self/fd/";
  if ((flags & AT_EMPTY_PATH) && source.empty()) fd = fromfd;
  // For /proc/self/fd/7 the text after the prefix gives descriptor 7.
  if (source.compare(0, proc.size(), proc) == 0) fd = atoi(source.c_str() + proc.size());
  const std::string target = absolute(to, tofd);
  auto it = fds().find(fd);
  if (fd >= 0 && it != fds().end()) {
    if (recording() && (watched(it->second) || watched(target))) log(Op::kRename, it->second, 0, nullptr, 0, target);
    // Later writes through this descriptor are then logged under the real name, even if recording
    // was off at this moment.
    it->second = target;
  }
  return r;
}

int unlink(const char* path) {
  const int r = real<int (*)(const char*)>("unlink")(path);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path))) log(Op::kUnlink, absolute(path));
  return r;
}

int unlinkat(int dirfd, const char* path, int flags) {
  const int r = real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
  std::lock_guard lock(mutex());
  // A folder removed with AT_REMOVEDIR is logged as the same operation as a file.
  if (r == 0 && recording() && watched(absolute(path, dirfd))) log(Op::kUnlink, absolute(path, dirfd));
  return r;
}

int mkdir(const char* path, mode_t mode) {
  const int r = real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path))) log(Op::kMkdir, absolute(path));
  return r;
}

}  // extern "C"
