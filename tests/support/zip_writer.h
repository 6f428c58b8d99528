#pragma once

// Writes ZIP archives for the tests exactly as told, unsafe names and links
// included, so extraction can be shown to refuse them.
#include <zip.h>
#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace tessaro_test {

struct ZipEntry {
  QByteArray name;  // as stored
  QByteArray data;
  unsigned mode = 0100644;  // unix mode: 0100755 a program, 0120777 a link, 040755 a folder
  bool utf8 = true;
};

inline bool write_zip(const QString& path, const std::vector<ZipEntry>& entries) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(e.mode) << 16;
    const uLong made_on_unix = (3u << 8) | 20u;
    ok = ok && zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                       nullptr, 0, made_on_unix, e.utf8 ? 0x800 : 0, 0) == ZIP_OK;
    ok = ok && (e.data.isEmpty() ||
                zipWriteInFileInZip(zip, e.data.constData(), static_cast<unsigned>(e.data.size())) == ZIP_OK);
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// An archive that declares sizes of its own choosing, as zip bombs do: one
// deflated stream (`data` packed), under `names` central entries that all point
// at it, each declaring `declared` unpacked bytes (in the zip64 field when
// `zip64`, else cut to 32 bits as a writer that overflows stores it). Checksum
// and compressed size are the stream's own.
inline QByteArray declared_size_zip(const QByteArray& data, const std::vector<QByteArray>& names, quint64 declared,
                                    bool zip64) {
  uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
  QByteArray packed(static_cast<qsizetype>(packed_size), '\0');
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  const quint32 crc = static_cast<quint32>(
      ::crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
  QByteArray out;
  const auto u16 = [&out](quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  const auto u32 = [&](quint32 v) { u16(v & 0xffff); u16(v >> 16); };
  const auto u64 = [&](quint64 v) { u32(quint32(v)); u32(quint32(v >> 32)); };
  const quint32 small_size = zip64 ? 0xffffffffu : quint32(declared);
  const quint32 small_packed = zip64 ? 0xffffffffu : quint32(packed.size());
  const QByteArray first = names.front();
  // The one local entry.
  u32(0x04034b50); u16(zip64 ? 45 : 20); u16(0x800); u16(8); u16(0); u16(0);
  u32(crc); u32(small_packed); u32(small_size); u16(quint32(first.size())); u16(zip64 ? 20 : 0);
  out += first;
  if (zip64) { u16(0x0001); u16(16); u64(declared); u64(quint64(packed.size())); }
  out += packed;
  const quint32 central = quint32(out.size());
  for (const QByteArray& name : names) {
    u32(0x02014b50); u16((3 << 8) | 45); u16(zip64 ? 45 : 20); u16(0x800); u16(8); u16(0); u16(0);
    u32(crc); u32(small_packed); u32(small_size); u16(quint32(name.size())); u16(zip64 ? 20 : 0); u16(0);
    u16(0); u16(0); u32(0100644u << 16); u32(0);
    out += name;
    if (zip64) { u16(0x0001); u16(16); u64(declared); u64(quint64(packed.size())); }
  }
  const quint32 central_size = quint32(out.size()) - central;
  u32(0x06054b50); u16(0); u16(0); u16(quint32(names.size())); u16(quint32(names.size()));
  u32(central_size); u32(central); u16(0);
  return out;
}

}  // namespace tessaro_test
