#pragma once

// The record of one operation's file changes, written by the recorder loaded into
// a child process (power_cut/io_recorder.cpp) and read by the power-cut replay
// (power_cut.h). One record: op, path, second path (a rename's target), offset,
// bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace power_cut {

// kLink: a second name (`other`) of the file at `path`. kUnseen: a change the
// recorder could not record as it was (a write by a call it does not see, found
// when the file was closed or synced; a file mapped writable); its `other` says
// what.
enum class Op : uint8_t { kCreate = 1, kWrite, kTruncate, kSync, kRename, kUnlink, kMkdir, kUnseen, kLink };

struct Record {
  Op op = Op::kWrite;
  std::string path, other;
  int64_t offset = 0;  // a write's position, a truncation's length
  std::string data;
};

inline void put(std::string* out, const void* p, size_t n) { out->append(static_cast<const char*>(p), n); }

inline std::string encode(Op op, const std::string& path, const std::string& other, int64_t offset,
                          const std::string& data) {
  std::string out;
  const uint8_t o = static_cast<uint8_t>(op);
  const uint32_t a = static_cast<uint32_t>(path.size()), b = static_cast<uint32_t>(other.size());
  const uint64_t d = data.size();
  put(&out, &o, 1);
  put(&out, &a, 4);
  out += path;
  put(&out, &b, 4);
  out += other;
  put(&out, &offset, 8);
  put(&out, &d, 8);
  out += data;
  return out;
}

// The records of a log; a record cut off at the end (the child killed) is left out.
inline std::vector<Record> decode(const std::string& log) {
  std::vector<Record> out;
  size_t at = 0;
  auto take = [&](void* p, size_t n) {
    if (at + n > log.size()) return false;
    std::memcpy(p, log.data() + at, n);
    at += n;
    return true;
  };
  auto take_string = [&](std::string* s, uint64_t n) {
    if (at + n > log.size()) return false;
    s->assign(log.data() + at, n);
    at += n;
    return true;
  };
  for (;;) {
    Record r;
    uint8_t o = 0;
    uint32_t a = 0, b = 0;
    uint64_t d = 0;
    if (!take(&o, 1) || !take(&a, 4) || !take_string(&r.path, a) || !take(&b, 4) || !take_string(&r.other, b) ||
        !take(&r.offset, 8) || !take(&d, 8) || !take_string(&r.data, d))
      break;
    r.op = static_cast<Op>(o);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace power_cut
