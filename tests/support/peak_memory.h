#pragma once

// The process's peak resident memory (VmHWM), to show that a step never held a
// large file: reset it just before the step, read it after.
#include <QByteArray>
#include <QFile>

namespace tessaro_test {

// The peak resident memory in KiB, 0 when it cannot be read.
inline qint64 peak_memory_kib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return 0;
}

// Sets the peak to what the process holds now; returns it (0 when it cannot).
inline qint64 reset_peak_memory_kib() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) return 0;
  refs.close();
  return peak_memory_kib();
}

}  // namespace tessaro_test
