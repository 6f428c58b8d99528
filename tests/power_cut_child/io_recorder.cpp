// Loaded into a child process (LD_PRELOAD) by the power-cut test: while the
// variable POWER_CUT_RECORD is set, every change the process makes to files under
// the folder POWER_CUT_DIR is appended to the log POWER_CUT_LOG, in the order
// made, with the bytes written: writes (write, pwrite, writev, pwritev,
// copy_file_range, sendfile, a reflink, stdio streams), truncations, syncs of
// files and folders, renames (of folders too, and linkat of an unnamed file),
// unlinks, folders made and removed. The test replays prefixes of the log as a
// power cut would leave the disk (support/power_cut.h).
//
// The recorder keeps what each file it saw should hold by its record. stdio
// writes through the C library's own calls, unseen here: a stream's file is
// compared with that at every flush and close, and the difference recorded. At
// every other close and sync the file is compared too: a difference there is a
// write the recorder missed, recorded as such (Op::kUnseen) and failing the test;
// so is a file mapped shared and writable.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "support/power_cut_log.h"

namespace {

using power_cut::Op;

// Looks up the next definition of `name` in library search order, past this library. A plain call
// to open() or write() from here would enter the wrapper below again, so the recorder's own I/O
// goes through this too. F must match the function's true signature, since the cast checks
// nothing.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Guards the three tables below and the log's descriptor. It is recursive so that a thread already
// holding it can enter another locking function here without blocking on itself. Like the tables,
// it is a function-local static, built at first use: a wrapper may be called before this library's
// own globals would be initialised.
std::recursive_mutex& mutex() {
  static std::recursive_mutex m;
  return m;
}
// Maps an open descriptor to its absolute path. It is filled even while nothing is recorded,
// because openat() and its kin resolve relative names through it and recording may be switched on
// later.
std::map<int, std::string>& fds() {
  static std::map<int, std::string> m;
  return m;
}
// What each file seen while recording holds by its record.
std::map<std::string, std::string>& shadows() {
  static std::map<std::string, std::string> m;
  return m;
}
// Streams open for writing on recorded files.
std::set<FILE*>& streams() {
  static std::set<FILE*> s;
  return s;
}

// Read from the environment at each call, so the process can start or stop recording while it
// runs. Only the variable's presence counts, not its value.
bool recording() { return getenv("POWER_CUT_RECORD") != nullptr; }

// Builds the key used in all the tables. With the current folder /tmp/a, the name "b" becomes
// /tmp/a/b. The text is only joined: "..", "." and symbolic links stay as given. A null path gives
// an empty string, which watched() rejects.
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
    // The base folder is unknown, so the name stays relative.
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
  // The character after the prefix must be a slash or the end: with the folder /tmp/d, both /tmp/d
  // and /tmp/d/x match, but /tmp/dx does not.
  return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
}

// Strictly inside: a folder is not under itself, so renamed() tests equality separately.
bool under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Appends one encoded record. The meaning of `offset` depends on the op: the position for a write,
// the new length for a truncation. `other` carries the new name of a rename or link, or the reason
// text of a kUnseen. Callers hold the mutex, which keeps records whole and in the order of the
// calls.
void log(Op op, const std::string& path, int64_t offset = 0, const void* data = nullptr, uint64_t size = 0,
         const std::string& other = std::string()) {
  // Opened at the first record and kept for the life of the process. Going through real() keeps
  // the log itself out of fds(), so it is never recorded.
  static int fd = -1;
  if (fd < 0) {
    const char* name = getenv("POWER_CUT_LOG");
    if (name == nullptr) return;
    fd = real<int (*)(const char*, int, ...)>("open")(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
  }
  const std::string record = power_cut::encode(op, path, other, offset,
                                               std::string(static_cast<const char*>(data), data ? size : 0));
  auto w = real<ssize_t (*)(int, const void*, size_t)>("write");
  size_t done = 0;
  // A write may take only part of the record, so the rest is sent until all of it is in the log.
  while (done < record.size()) {
    const ssize_t n = w(fd, record.data() + done, record.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The bytes of a file: of the file a descriptor is open on (opened again for
// reading: the descriptor itself may be write-only), or by its path when fd < 0.
std::string read_all(int fd, const std::string& path) {
  // Opening through /proc also reaches a file that has no name in any folder, and gives a separate
  // file position, so the caller's descriptor is not moved.
  const std::string name = fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : path;
  const int own = real<int (*)(const char*, int, ...)>("open")(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  // A file that cannot be opened reads the same as an empty one.
  if (own < 0) return {};
  fd = own;
  std::string text;
  char buffer[65536];
  auto pread_real = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  for (off_t at = 0;;) {
    const ssize_t n = pread_real(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  real<int (*)(int)>("close")(own);
  return text;
}

// Keeps folders out of shadows(). They are opened and synced through the same wrappers, and
// reconcile() skips a path that has no record.
bool is_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes what the file holds now as its record's starting point, once.
void shadow(const std::string& path, int fd = -1) {
  if (shadows().count(path)) return;
  if (fd >= 0 || is_file(path)) shadows()[path] = read_all(fd, path);
}

void apply_write(const std::string& path, int64_t at, const void* data, size_t n) {
  std::string& s = shadows()[path];
  const size_t end = static_cast<size_t>(at) + n;
  // A write past the end leaves a gap that reads as zeros, as in the file itself. With 3 bytes
  // held, writing 2 at offset 5 grows the record to 7, and bytes 3 and 4 are zero.
  if (s.size() < end) s.resize(end);
  s.replace(static_cast<size_t>(at), n, static_cast<const char*>(data), n);
}

// Log and record change together. If only the log did, the next reconcile() would find the same
// bytes again and report them as a fresh difference.
void record_write(const std::string& path, int64_t at, const void* data, size_t n) {
  log(Op::kWrite, path, at, data, n);
  apply_write(path, at, data, n);
}

// Also serves to lengthen a file: resize() fills the new part with zeros, which is what the system
// shows there. On a path with no record yet, it creates one.
void record_truncate(const std::string& path, int64_t length) {
  log(Op::kTruncate, path, length);
  shadows()[path].resize(static_cast<size_t>(length));
}

// Records how the file now differs from its record. `unseen`: the difference came
// from no recorded call.
void reconcile(int fd, const std::string& path, bool unseen) {
  auto it = shadows().find(path);
  if (it == shadows().end()) return;
  const std::string now = read_all(fd, path);
  const std::string& was = it->second;
  if (now == was) return;
  if (unseen) log(Op::kUnseen, path, 0, nullptr, 0, "written by a call the recorder does not see");
  // `first` and `shorter` are worked out before anything is recorded, because `was` refers to the
  // live record and record_truncate() changes it.
  size_t first = 0;
  while (first < now.size() && first < was.size() && now[first] == was[first]) ++first;
  const bool shorter = now.size() < was.size();
  if (shorter) record_truncate(path, static_cast<int64_t>(now.size()));
  // Runs from the first difference to the end of the file, even if some later bytes agree with the
  // record.
  if (first < now.size()) record_write(path, static_cast<int64_t>(first), now.data() + first, now.size() - first);
}

// Runs after the real open and ties the descriptor to its path. A failed open leaves no trace
// here. The order of the records matters for replay: creation first, then truncation.
void opened(int fd, const std::string& opened_path, int flags) {
  if (fd < 0) return;
  std::lock_guard lock(mutex());
  // A file without a name in the folder (O_TMPFILE), named later by linkat().
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  // The descriptor number makes up a name for the tables: descriptor 7 in /tmp/d becomes
  // /tmp/d/.unnamed-7. linkat() later replaces it with the real one.
  const std::string path = unnamed ? opened_path + "/.unnamed-" + std::to_string(fd) : opened_path;
  fds()[fd] = path;
  if (!recording() || !watched(path)) return;
  if ((flags & O_CREAT) || unnamed) log(Op::kCreate, path);
  // The made-up name does not exist on disk, so an unnamed file has to be read through its
  // descriptor.
  shadow(path, unnamed ? fd : -1);
  if (flags & O_TRUNC) log(Op::kTruncate, path, 0);
  // Needed for unnamed files too: a descriptor number comes round again, and shadow() would keep
  // the record left by an earlier file under the same made-up name.
  if ((flags & O_TRUNC) || unnamed) shadows()[path].clear();
}

// Before an open that may truncate: what the file held.
void before_open(const std::string& path, int flags) {
  if (!(flags & O_TRUNC)) return;
  std::lock_guard lock(mutex());
  if (recording() && watched(path)) shadow(path);
}

// The file of a descriptor when it is recorded, else empty.
std::string file_of(int fd) {
  std::lock_guard lock(mutex());
  auto it = fds().find(fd);
  if (it == fds().end() || !recording() || !watched(it->second)) return {};
  return it->second;
}

// The variadic argument exists only when the flags ask for a file to be created; reading it
// otherwise is undefined. O_TMPFILE shares a bit with O_DIRECTORY, hence the comparison with the
// whole mask.
mode_t mode_of(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// A name moved: every descriptor and record under it follows.
void renamed(const std::string& from, const std::string& to) {
  for (auto& [fd, path] : fds()) {
    if (path == from) path = to;
    else if (under(path, from)) path = to + path.substr(from.size());
  }
  // Moved records are gathered aside and put back after the loop, so the walk never meets an entry
  // it has just renamed.
  std::map<std::string, std::string> moved;
  for (auto it = shadows().begin(); it != shadows().end();) {
    if (it->first == from || under(it->first, from)) {
      moved[to + it->first.substr(from.size())] = std::move(it->second);
      it = shadows().erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [path, text] : moved) shadows()[path] = std::move(text);
}

// Called once the rename has succeeded. The record of a file replaced at `to` is dropped, as its
// content is no longer reachable by that name. The tables follow the move even when nothing is
// logged, so descriptors keep correct paths.
void record_rename(const std::string& from, const std::string& to) {
  if (recording() && (watched(from) || watched(to))) {
    shadow(from);
    shadows().erase(to);
    log(Op::kRename, from, 0, nullptr, 0, to);
  }
  renamed(from, to);
}

// A second name of a file.
void linked(const std::string& from, const std::string& to) {
  if (!recording() || !(watched(from) || watched(to))) return;
  shadow(from);
  log(Op::kLink, from, 0, nullptr, 0, to);
  auto it = shadows().find(from);
  if (it != shadows().end()) shadows()[to] = it->second;
}

// "r" alone is the mode that cannot change the file; "r+" can, through the plus.
bool stream_writes(const char* mode) { return strpbrk(mode, "wa+") != nullptr; }

// The library opens the file by an internal call that does not pass through open() above, so the
// descriptor is entered here. Only streams that can write join streams(), since the others have
// nothing to compare at a flush. A null stream is handed back untouched.
FILE* stream_opened(FILE* f, const std::string& path, const char* mode) {
  if (f == nullptr) return f;
  std::lock_guard lock(mutex());
  const int fd = fileno(f);
  fds()[fd] = path;
  if (!recording() || !watched(path) || !stream_writes(mode)) return f;
  streams().insert(f);
  shadow(path, fd);
  return f;
}

// Before a stream opens its file: what it held, and the truncation "w" makes.
void before_stream(const std::string& path, const char* mode) {
  std::lock_guard lock(mutex());
  if (!recording() || !watched(path) || !stream_writes(mode)) return;
  const bool exists = is_file(path);
  shadow(path);
  if (!exists) log(Op::kCreate, path);
  if (strchr(mode, 'w') != nullptr) record_truncate(path, 0);
}

// Expects the stream's buffer to have been flushed already, since reconcile() sees only what has
// reached the file. The difference is the stream's own output, so it is not marked as unseen.
void flushed(FILE* f) {
  if (!streams().count(f)) return;
  const int fd = fileno(f);
  auto it = fds().find(fd);
  if (it != fds().end() && recording()) reconcile(fd, it->second, false);
}

// A copy written into `fd` by the system (copy_file_range, sendfile, a reflink).
template <class Call>
auto copied_into(int fd, Call call) {
  const std::string path = file_of(fd);
  if (path.empty()) return call();
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const auto r = call();
  reconcile(fd, path, false);
  return r;
}

}  // namespace

extern "C" {

// The pattern shared by the open family: save what a truncation would destroy, make the real call,
// then enter the descriptor. Each variant looks up its own name, so the caller gets exactly the
// function it asked for.
int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  before_open(absolute(path), flags);
  const int fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
  opened(fd, absolute(path), flags);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  before_open(absolute(path), flags);
  const int fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
  opened(fd, absolute(path), flags);
  return fd;
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  before_open(absolute(path, dirfd), flags);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
  opened(fd, absolute(path, dirfd), flags);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  before_open(absolute(path, dirfd), flags);
  const int fd = real<int (*)(int, const char*, int, ...)>("openat64")(dirfd, path, flags, mode);
  opened(fd, absolute(path, dirfd), flags);
  return fd;
}

// Goes through open() so that creation and truncation are recorded there.
int creat(const char* path, mode_t mode) { return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

// The comparison needs the descriptor still open, and the entry is erased before the real close:
// once closed, the number may be given to another thread's open, whose new entry would then be the
// one erased.
int close(int fd) {
  {
    std::lock_guard lock(mutex());
    auto it = fds().find(fd);
    if (it != fds().end()) {
      if (recording() && watched(it->second)) reconcile(fd, it->second, true);
      fds().erase(it);
    }
  }
  return real<int (*)(int)>("close")(fd);
}

// The lock is held across the real call, so no other recorded change can slip between the write
// and its record.
ssize_t write(int fd, const void* data, size_t size) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  // Taken before the write, which moves the position.
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
  // Only the `n` bytes the system accepted are recorded; a short write leaves the rest to the
  // caller's next call.
  if (n > 0) record_write(path, at, data, static_cast<size_t>(n));
  return n;
}

// The position comes from the argument, so no lseek() is needed and the descriptor's own position
// plays no part.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, offset);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, offset);
  if (n > 0) record_write(path, offset, data, static_cast<size_t>(n));
  return n;
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, offset);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const ssize_t n = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, offset);
  if (n > 0) record_write(path, offset, data, static_cast<size_t>(n));
  return n;
}

// Scattered writes: recorded as the pieces that reached the file, in order.
static void record_pieces(const std::string& path, off_t at, const struct iovec* iov, int count, ssize_t n) {
  for (int i = 0; i < count && n > 0; ++i) {
    const size_t piece = std::min(static_cast<size_t>(n), iov[i].iov_len);
    record_write(path, at, iov[i].iov_base, piece);
    at += static_cast<off_t>(piece);
    n -= static_cast<ssize_t>(piece);
  }
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, iov, count);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const ssize_t n = real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, iov, count);
  record_pieces(path, at, iov, count, n);
  return n;
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev")(fd, iov, count, offset);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const ssize_t n = real<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev")(fd, iov, count, offset);
  record_pieces(path, offset, iov, count, n);
  return n;
}

ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t offset) {
  const std::string path = file_of(fd);
  if (path.empty())
    return real<ssize_t (*)(int, const struct iovec*, int, off64_t)>("pwritev64")(fd, iov, count, offset);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const ssize_t n = real<ssize_t (*)(int, const struct iovec*, int, off64_t)>("pwritev64")(fd, iov, count, offset);
  record_pieces(path, offset, iov, count, n);
  return n;
}

ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  const std::string path = file_of(fd);
  using F = ssize_t (*)(int, const struct iovec*, int, off_t, int);
  if (path.empty()) return real<F>("pwritev2")(fd, iov, count, offset, flags);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  // An offset of -1 means the current position, which has to be read before the call moves it.
  const off_t at = offset == -1 ? lseek(fd, 0, SEEK_CUR) : offset;
  const ssize_t n = real<F>("pwritev2")(fd, iov, count, offset, flags);
  record_pieces(path, at, iov, count, n);
  return n;
}

// Only the receiving file matters here. How much was copied and where is found by comparison, so
// the offsets and the result need no decoding.
ssize_t copy_file_range(int in, off64_t* in_at, int out, off64_t* out_at, size_t size, unsigned int flags) {
  using F = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
  return copied_into(out, [&] { return real<F>("copy_file_range")(in, in_at, out, out_at, size, flags); });
}

ssize_t sendfile(int out, int in, off_t* at, size_t size) {
  return copied_into(out, [&] { return real<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(out, in, at, size); });
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t size) {
  return copied_into(out,
                     [&] { return real<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64")(out, in, at, size); });
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  // Wrapped so that the same call can run either directly or between the two comparisons of
  // copied_into().
  auto call = [&] { return real<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, arg); };
  // A reflink gives the file another's bytes.
  if (request == FICLONE || request == FICLONERANGE) return copied_into(fd, call);
  return call();
}

void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  // Stores into such a mapping reach the file without any call to intercept. Private mappings
  // never change the file, and a negative descriptor has no file behind it, so both pass without a
  // record.
  const std::string path = fd >= 0 && (protection & PROT_WRITE) && (flags & MAP_SHARED) ? file_of(fd) : std::string();
  if (!path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kUnseen, path, 0, nullptr, 0, "mapped shared and writable");
  }
  return real<void* (*)(void*, size_t, int, int, int, off_t)>("mmap")(address, size, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t size, int protection, int flags, int fd, off64_t offset) {
  const std::string path = fd >= 0 && (protection & PROT_WRITE) && (flags & MAP_SHARED) ? file_of(fd) : std::string();
  if (!path.empty()) {
    std::lock_guard lock(mutex());
    log(Op::kUnseen, path, 0, nullptr, 0, "mapped shared and writable");
  }
  return real<void* (*)(void*, size_t, int, int, int, off64_t)>("mmap64")(address, size, protection, flags, fd, offset);
}

// Recorded only when the call succeeds, so a refused length leaves the record as it was.
int ftruncate(int fd, off_t length) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<int (*)(int, off_t)>("ftruncate")(fd, length);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const int r = real<int (*)(int, off_t)>("ftruncate")(fd, length);
  if (r == 0) record_truncate(path, length);
  return r;
}

int ftruncate64(int fd, off64_t length) {
  const std::string path = file_of(fd);
  if (path.empty()) return real<int (*)(int, off64_t)>("ftruncate64")(fd, length);
  std::lock_guard lock(mutex());
  shadow(path, fd);
  const int r = real<int (*)(int, off64_t)>("ftruncate64")(fd, length);
  if (r == 0) record_truncate(path, length);
  return r;
}

int truncate(const char* name, off_t length) {
  const std::string path = absolute(name);
  std::lock_guard lock(mutex());
  const bool recorded = recording() && watched(path);
  // There is no descriptor here, so the content is read by path, before the call cuts it.
  if (recorded) shadow(path);
  const int r = real<int (*)(const char*, off_t)>("truncate")(name, length);
  if (r == 0 && recorded) record_truncate(path, length);
  return r;
}

// Differences are logged before the sync, so a replay that includes the kSync also has the bytes
// it covers. A folder has no record to compare, and only its sync is logged. A failed sync is not
// logged, as it promises nothing about the disk.
static int synced(int fd, int (*call)(int)) {
  const std::string path = file_of(fd);
  if (path.empty()) return call(fd);
  std::lock_guard lock(mutex());
  bool stream = false;
  // A descriptor under a writing stream may show bytes that stdio has put there by itself. Those
  // are expected and are logged as plain writes; on any other descriptor a difference counts as
  // unseen.
  for (FILE* f : streams()) stream = stream || fileno(f) == fd;
  reconcile(fd, path, !stream);
  const int r = call(fd);
  if (r == 0) log(Op::kSync, path);
  return r;
}

int fsync(int fd) { return synced(fd, real<int (*)(int)>("fsync")); }
int fdatasync(int fd) { return synced(fd, real<int (*)(int)>("fdatasync")); }

// A sync of everything (sync, syncfs) cannot be told apart per file: recorded as
// such, the test refuses it until the replay models it.
void sync() {
  {
    std::lock_guard lock(mutex());
    const char* dir = getenv("POWER_CUT_DIR");
    // No single file is concerned, so the recorded folder stands as the path.
    if (recording() && dir) log(Op::kUnseen, dir, 0, nullptr, 0, "sync of the whole system");
  }
  real<void (*)()>("sync")();
}

int syncfs(int fd) {
  {
    std::lock_guard lock(mutex());
    const char* dir = getenv("POWER_CUT_DIR");
    if (recording() && dir) log(Op::kUnseen, dir, 0, nullptr, 0, "sync of the whole file system");
  }
  return real<int (*)(int)>("syncfs")(fd);
}

int rename(const char* from, const char* to) {
  std::lock_guard lock(mutex());
  const std::string a = absolute(from), b = absolute(to);
  // Once the file has moved it cannot be read by its old name, so its content is taken now.
  // record_rename() then finds the entry in place.
  if (recording() && (watched(a) || watched(b))) shadow(a);
  const int r = real<int (*)(const char*, const char*)>("rename")(from, to);
  if (r == 0) record_rename(a, b);
  return r;
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
  std::lock_guard lock(mutex());
  const std::string a = absolute(from, fromfd), b = absolute(to, tofd);
  if (recording() && (watched(a) || watched(b))) shadow(a);
  const int r = real<int (*)(int, const char*, int, const char*)>("renameat")(fromfd, from, tofd, to);
  if (r == 0) record_rename(a, b);
  return r;
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
  std::lock_guard lock(mutex());
  const std::string a = absolute(from, fromfd), b = absolute(to, tofd);
  if (recording() && (watched(a) || watched(b))) {
    shadow(a);
    // A kRename record holds one move from one name to another and cannot express a swap.
    if (flags & RENAME_EXCHANGE) log(Op::kUnseen, a, 0, nullptr, 0, "names exchanged");
  }
  const int r = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromfd, from, tofd, to, flags);
  if (r == 0) record_rename(a, b);
  return r;
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  const int r = real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromfd, from, tofd, to, flags);
  std::lock_guard lock(mutex());
  if (r != 0) return r;
  // An unnamed file given its name: by its descriptor, or by /proc/self/fd/N.
  int fd = -1;
  const std::string source = from;
  const std::string proc = "/proc/self/fd/";
  // Two ways to name a file by descriptor: an empty path, where `fromfd` is the file itself, or
  // the /proc form, where the number follows the prefix, so "/proc/self/fd/7" gives 7. Otherwise
  // `fd` stays -1 and the call is treated as an ordinary second name.
  if ((flags & AT_EMPTY_PATH) && source.empty()) fd = fromfd;
  if (source.compare(0, proc.size(), proc) == 0) fd = atoi(source.c_str() + proc.size());
  const std::string target = absolute(to, tofd);
  auto it = fds().find(fd);
  if (fd >= 0 && it != fds().end()) {
    record_rename(it->second, target);
  } else {
    linked(absolute(from, fromfd), target);
  }
  return r;
}

int link(const char* from, const char* to) {
  const int r = real<int (*)(const char*, const char*)>("link")(from, to);
  std::lock_guard lock(mutex());
  if (r == 0) linked(absolute(from), absolute(to));
  return r;
}

int unlink(const char* path) {
  const int r = real<int (*)(const char*)>("unlink")(path);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path))) log(Op::kUnlink, absolute(path));
  // Without this, a new file created under the same name would inherit the old record, because
  // shadow() keeps an entry that exists.
  if (r == 0) shadows().erase(absolute(path));
  return r;
}

int unlinkat(int dirfd, const char* path, int flags) {
  const int r = real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path, dirfd))) log(Op::kUnlink, absolute(path, dirfd));
  if (r == 0) shadows().erase(absolute(path, dirfd));
  return r;
}

int rmdir(const char* path) {
  const int r = real<int (*)(const char*)>("rmdir")(path);
  std::lock_guard lock(mutex());
  // A removed folder is logged with the same op as a removed file.
  if (r == 0 && recording() && watched(absolute(path))) log(Op::kUnlink, absolute(path));
  return r;
}

int mkdir(const char* path, mode_t mode) {
  const int r = real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path))) log(Op::kMkdir, absolute(path));
  return r;
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  const int r = real<int (*)(int, const char*, mode_t)>("mkdirat")(dirfd, path, mode);
  std::lock_guard lock(mutex());
  if (r == 0 && recording() && watched(absolute(path, dirfd))) log(Op::kMkdir, absolute(path, dirfd));
  return r;
}

// stdio: the C library writes a stream's buffer with calls of its own, so the
// stream's file is compared with its record when the stream is flushed or closed.
FILE* fopen(const char* name, const char* mode) {
  const std::string path = absolute(name);
  before_stream(path, mode);
  return stream_opened(real<FILE* (*)(const char*, const char*)>("fopen")(name, mode), path, mode);
}

FILE* fopen64(const char* name, const char* mode) {
  const std::string path = absolute(name);
  before_stream(path, mode);
  return stream_opened(real<FILE* (*)(const char*, const char*)>("fopen64")(name, mode), path, mode);
}

// The descriptor is already open, and fdopen() neither creates nor truncates, even with "w", so
// before_stream() is not needed. The path comes from the descriptor's entry.
FILE* fdopen(int fd, const char* mode) {
  FILE* f = real<FILE* (*)(int, const char*)>("fdopen")(fd, mode);
  const std::string path = file_of(fd);
  return path.empty() ? f : stream_opened(f, path, mode);
}

FILE* freopen(const char* name, const char* mode, FILE* stream) {
  {
    std::lock_guard lock(mutex());
    // freopen() closes the old file inside the library, where its last buffered bytes would go
    // unseen. They are flushed and compared first, while the stream still refers to that file.
    if (streams().count(stream)) {
      real<int (*)(FILE*)>("fflush")(stream);
      flushed(stream);
      streams().erase(stream);
    }
  }
  if (name == nullptr) return real<FILE* (*)(const char*, const char*, FILE*)>("freopen")(name, mode, stream);
  const std::string path = absolute(name);
  before_stream(path, mode);
  return stream_opened(real<FILE* (*)(const char*, const char*, FILE*)>("freopen")(name, mode, stream), path, mode);
}

// The real flush comes first, as the comparison reads the file and not the buffer. A null stream
// flushes every stream, so each tracked one is compared.
int fflush(FILE* stream) {
  const int r = real<int (*)(FILE*)>("fflush")(stream);
  std::lock_guard lock(mutex());
  if (stream == nullptr) {
    for (FILE* f : streams()) flushed(f);
  } else {
    flushed(stream);
  }
  return r;
}

int fclose(FILE* stream) {
  {
    std::lock_guard lock(mutex());
    // Asked for now, because the stream may not be used once it is closed.
    const int fd = fileno(stream);
    if (streams().count(stream)) {
      // The last buffered bytes must be in the file while the descriptor can still be read; the
      // real fclose() below would write them too late for the comparison.
      real<int (*)(FILE*)>("fflush")(stream);
      flushed(stream);
      streams().erase(stream);
    }
    // The library closes the descriptor by an internal call that does not reach close() above, so
    // its entry is dropped here, again before the number can be reused.
    fds().erase(fd);
  }
  return real<int (*)(FILE*)>("fclose")(stream);
}

}  // extern "C"
