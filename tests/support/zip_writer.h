#pragma once

// Writes ZIP archives for the tests exactly as told, unsafe names and links
// included, so extraction can be shown to refuse them.
#include <zip.h>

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

}  // namespace tessaro_test
