#pragma once

// Shared by the fuzz targets: the input as text, and a scratch file for the
// targets whose parsers read files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input read as UTF-8 (invalid sequences become replacement characters).
inline QString text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// Writes the bytes to one scratch file per process and returns its path.
inline QString scratch_file(const QByteArray& content, const char* name) {
  static const QString folder = [] {
    const QString dir = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-%1").arg(getpid()));
    QDir().mkpath(dir);
    return dir;
  }();
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
  return path;
}

// Writes `content` to `path`, its folder made first (a scratch tree's file).
inline void put_file(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

// The bytes of `path`, "(none)" when it cannot be read.
inline QByteArray file_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// A broken property of the code under test: the fuzzer keeps the input.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) __builtin_trap(); \
  } while (0)

}  // namespace fuzz
