#include "platform/archive/zip_archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QStringList>
#include <cerrno>
#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstring>
#include <QElapsedTimer>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/process/late_library.h"
#include "platform/text/gbk.h"

namespace platform::archive {
namespace {

thread_local QString t_error;

bool fail(const QString& text) {
  t_error = text;
  return false;
}

QString errno_text(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Why a write into an archive in `folder` failed. The compression library writes
// through buffered streams: the call that fails may be a later one than the write
// the disk refused, and errno may hold nothing. `err` is errno taken right after
// the failed call, cleared before it.
QString write_failure_reason(int err, const QString& folder) {
  if (err != 0 && err != EINTR) return errno_text(err);
  const QStorageInfo disk(folder);
  // Less room than one buffer of the stream: what stopped the write.
  if (disk.isValid() && disk.bytesAvailable() < (1 << 16)) return errno_text(ENOSPC);
  return QStringLiteral("写入未能完成，原因不明");
}

constexpr unsigned long kUtf8Flag = 0x800;
constexpr unsigned long kEncryptedFlag = 0x1;
constexpr int kMadeOnUnix = 3;

// Makes `relative` (folders only) under `root`, refusing a part that exists as
// anything but a real folder: a link there could lead the writes elsewhere.
bool make_folders(const QString& root, const QStringList& parts) {
  QString path = root;
  for (const QString& part : parts) {
    path += QLatin1Char('/') + part;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("路径 %1 不是文件夹").arg(path));
      continue;
    }
    if (errno != ENOENT || ::mkdir(native.constData(), 0777) != 0) {
      return fail(QStringLiteral("无法建立文件夹 %1：%2").arg(path, errno_text(errno)));
    }
  }
  return true;
}

// minizip comes in at the first archive read or written: the program's start and
// its login do without it. Its functions keep their own names here.
struct Minizip {
  decltype(&::unzOpen64) unzOpen64 = nullptr;
  decltype(&::unzClose) unzClose = nullptr;
  decltype(&::unzGoToFirstFile) unzGoToFirstFile = nullptr;
  decltype(&::unzGoToNextFile) unzGoToNextFile = nullptr;
  decltype(&::unzGetCurrentFileInfo64) unzGetCurrentFileInfo64 = nullptr;
  decltype(&::unzOpenCurrentFile) unzOpenCurrentFile = nullptr;
  decltype(&::unzReadCurrentFile) unzReadCurrentFile = nullptr;
  decltype(&::unzCloseCurrentFile) unzCloseCurrentFile = nullptr;
  decltype(&::zipOpen64) zipOpen64 = nullptr;
  decltype(&::zipOpenNewFileInZip4_64) zipOpenNewFileInZip4_64 = nullptr;
  decltype(&::zipWriteInFileInZip) zipWriteInFileInZip = nullptr;
  decltype(&::zipCloseFileInZip) zipCloseFileInZip = nullptr;
  decltype(&::zipClose) zipClose = nullptr;
  QString error;  // why it could not be loaded
};

const Minizip& minizip() {
  static const Minizip library = [] {
    Minizip m;
    process::LateLibrary late({QStringLiteral(TESSARO_MINIZIP_LIBRARY), QStringLiteral("libminizip.so.1")});
    late.resolve(m.unzOpen64, "unzOpen64");
    late.resolve(m.unzClose, "unzClose");
    late.resolve(m.unzGoToFirstFile, "unzGoToFirstFile");
    late.resolve(m.unzGoToNextFile, "unzGoToNextFile");
    late.resolve(m.unzGetCurrentFileInfo64, "unzGetCurrentFileInfo64");
    late.resolve(m.unzOpenCurrentFile, "unzOpenCurrentFile");
    late.resolve(m.unzReadCurrentFile, "unzReadCurrentFile");
    late.resolve(m.unzCloseCurrentFile, "unzCloseCurrentFile");
    late.resolve(m.zipOpen64, "zipOpen64");
    late.resolve(m.zipOpenNewFileInZip4_64, "zipOpenNewFileInZip4_64");
    late.resolve(m.zipWriteInFileInZip, "zipWriteInFileInZip");
    late.resolve(m.zipCloseFileInZip, "zipCloseFileInZip");
    late.resolve(m.zipClose, "zipClose");
    if (!late.ok()) {
      m = Minizip{};
      m.error = late.error();
    }
    return m;
  }();
  return library;
}

// Before the first call into minizip: false, with the reason, when it cannot be loaded.
bool minizip_loaded() {
  return minizip().error.isEmpty() || fail(QStringLiteral("无法载入压缩程序库：%1").arg(minizip().error));
}

struct Archive {
  unzFile zip = nullptr;
  ~Archive() {
    if (zip) minizip().unzClose(zip);
  }
};

}  // namespace

QString last_error() { return t_error; }

QString decode_entry_name(const QByteArray& raw, bool utf8_flag) {
  const QString utf8 = QString::fromUtf8(raw);
  if (utf8_flag || utf8.toUtf8() == raw) return utf8;
  return platform::text::from_gbk(raw);
}

std::optional<QString> safe_entry_path(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return std::nullopt;
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
  }
  QStringList parts = name.split(QLatin1Char('/'));
  if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();  // a folder entry
  // "C:" names a drive where archives are made: an absolute path there.
  if (parts.first().size() >= 2 && parts.first()[1] == QLatin1Char(':')) return std::nullopt;
  QStringList kept;
  for (const QString& part : parts) {
    if (part.isEmpty() || part == QLatin1String("..")) return std::nullopt;
    if (part != QLatin1String(".")) kept << part;
  }
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(QLatin1Char('/'));
}

namespace {

// The bytes that may still be written under `folder` (or, while it does not
// exist, the nearest folder above it), less `keep`; the most a qint64 holds when
// the disk cannot be asked.
qint64 free_bytes_under(const QString& folder, qint64 keep) {
  QString existing = QFileInfo(folder).absoluteFilePath();
  while (!QFileInfo(existing).isDir() && existing.size() > 1) existing = QFileInfo(existing).absolutePath();
  struct statvfs st;
  if (::statvfs(QFile::encodeName(existing).constData(), &st) != 0) return std::numeric_limits<qint64>::max();
  const qint64 free = static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
  return std::max<qint64>(free - keep, 0);
}

// Walks the central directory and refuses, before anything is written, an entry
// extraction may not follow: an unsafe name, a link or special file, an encrypted
// entry, or more than `max_total_bytes` in all (the caller's bound, or what the
// disk can take).
bool check_entries(unzFile zip, const QString& archive, qint64 max_total_bytes) {
  qint64 total = 0;
  int step = minizip().unzGoToFirstFile(zip);
  if (step == UNZ_END_OF_LIST_OF_FILE) return true;
  for (; step == UNZ_OK; step = minizip().unzGoToNextFile(zip)) {
    unz_file_info64 info;
    char raw_name[1024];
    if (minizip().unzGetCurrentFileInfo64(zip, &info, raw_name, sizeof raw_name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
    }
    const QByteArray raw(raw_name, static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof raw_name - 1)));
    const QString name = decode_entry_name(raw, info.flag & kUtf8Flag);
    if (info.size_filename >= sizeof raw_name || raw.contains('\0')) {
      return fail(QStringLiteral("压缩文件 %1 中的名称无效：%2").arg(archive, name));
    }
    if (!safe_entry_path(name)) return fail(QStringLiteral("压缩文件 %1 中的路径不安全：%2").arg(archive, name));
    const bool from_unix = static_cast<int>(info.version >> 8) == kMadeOnUnix;
    const unsigned kind = (from_unix ? static_cast<unsigned>(info.external_fa >> 16) : 0) & S_IFMT;
    if (kind != 0 && kind != S_IFREG && kind != S_IFDIR) {
      return fail(QStringLiteral("压缩文件 %1 中含有链接或特殊文件：%2").arg(archive, name));
    }
    if (info.flag & kEncryptedFlag) return fail(QStringLiteral("压缩文件 %1 中的文件已加密：%2").arg(archive, name));
    // A size of 0xFFFFFFFF says the real one is in a zip64 field that minizip
    // did not read (an archive without the zip64 end record): no size at all,
    // and unpacking would run to 4 GiB before anything could tell.
    if (info.uncompressed_size == 0xFFFFFFFFu || info.compressed_size == 0xFFFFFFFFu) {
      return fail(QStringLiteral("压缩文件 %1 解压后过大：%2").arg(archive, name));
    }
    // Deflate packs at most 1032 bytes into one (a run of zeros); stored bytes
    // are as long packed as unpacked. A size past that is a lie.
    const ZPOS64_T most = info.compression_method == 0 ? info.compressed_size
                                                        : info.compressed_size * 1032 + (ZPOS64_T(1) << 16);
    if (info.uncompressed_size > most) return fail(QStringLiteral("压缩文件 %1 中的 %2 已损坏").arg(archive, name));
    // Sizes past what a qint64 holds are refused as too large, never wrapped.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(max_total_bytes - total)) {
      return fail(QStringLiteral("压缩文件 %1 解压后过大：%2").arg(archive, name));
    }
    total += static_cast<qint64>(info.uncompressed_size);
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
  return true;
}

}  // namespace

bool extract_zip(const QString& archive, const QString& folder, const ExtractOptions& options) {
  if (!minizip_loaded()) return false;
  Archive a;
  a.zip = minizip().unzOpen64(QFile::encodeName(archive).constData());
  if (!a.zip) return fail(QStringLiteral("无法打开压缩文件 %1：文件不存在或不是 ZIP 文件").arg(archive));
  // Bounded by the caller and by the disk, before and while unpacking.
  const qint64 limit = std::min(options.max_total_bytes, free_bytes_under(folder, options.keep_free_bytes));
  if (!check_entries(a.zip, archive, limit)) return false;
  if (!platform::files::make_folder(folder)) return fail(platform::files::last_error());
  const QString root = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const unsigned file_mode = platform::files::new_file_mode();
  qint64 total = 0;
  std::vector<char> buffer(1 << 16);

  int step = minizip().unzGoToFirstFile(a.zip);
  if (step == UNZ_END_OF_LIST_OF_FILE) return true;  // an empty archive holds nothing to unpack
  for (; step == UNZ_OK; step = minizip().unzGoToNextFile(a.zip)) {
    if (options.cancel && options.cancel->load()) return fail(QStringLiteral("解压已取消"));
    unz_file_info64 info;
    char raw_name[1024];
    if (minizip().unzGetCurrentFileInfo64(a.zip, &info, raw_name, sizeof raw_name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
    }
    const QByteArray raw(raw_name, static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof raw_name - 1)));
    const QString name = decode_entry_name(raw, info.flag & kUtf8Flag);
    if (info.size_filename >= sizeof raw_name || raw.contains('\0')) {
      return fail(QStringLiteral("压缩文件 %1 中的名称无效：%2").arg(archive, name));
    }
    const std::optional<QString> relative = safe_entry_path(name);
    if (!relative) return fail(QStringLiteral("压缩文件 %1 中的路径不安全：%2").arg(archive, name));
    const bool from_unix = static_cast<int>(info.version >> 8) == kMadeOnUnix;
    const unsigned unix_mode = from_unix ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    const unsigned kind = unix_mode & S_IFMT;
    const bool is_folder = name.endsWith(QLatin1Char('/')) || kind == S_IFDIR;
    if (kind != 0 && kind != S_IFREG && kind != S_IFDIR) {
      return fail(QStringLiteral("压缩文件 %1 中含有链接或特殊文件：%2").arg(archive, name));
    }
    if (info.flag & kEncryptedFlag) return fail(QStringLiteral("压缩文件 %1 中的文件已加密：%2").arg(archive, name));

    QStringList parts = relative->split(QLatin1Char('/'));
    if (is_folder) {
      if (!make_folders(root, parts)) return false;
      continue;
    }
    parts.removeLast();
    if (!make_folders(root, parts)) return false;
    const QString target = root + QLatin1Char('/') + *relative;
    const QByteArray native = QFile::encodeName(target);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return fail(QStringLiteral("无法写入 %1：已有同名的文件夹或链接").arg(target));
    }
    if (info.uncompressed_size > static_cast<ZPOS64_T>(limit - total)) {
      return fail(QStringLiteral("压缩文件 %1 解压后过大：%2").arg(archive, name));
    }
    unsigned mode = file_mode;
    if (unix_mode & 0111) mode |= (mode & 0444) >> 2;  // a program stays a program
    if (minizip().unzOpenCurrentFile(a.zip) != UNZ_OK) {
      return fail(QStringLiteral("压缩文件 %1 中的 %2 无法读取").arg(archive, name));
    }
    // Written under a name of its own and renamed: a file of the target is never
    // seen cut short.
    const QByteArray temp = QFile::encodeName(QFileInfo(target).path() + QStringLiteral("/.") +
                                              QFileInfo(target).fileName() + QStringLiteral(".part"));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      const int err = errno;
      minizip().unzCloseCurrentFile(a.zip);
      return fail(QStringLiteral("无法写入 %1：%2").arg(target, errno_text(err)));
    }
    ::fchmod(fd, mode);  // an earlier file of that name keeps its mode otherwise
    qint64 written = 0;
    QString error;
    for (;;) {
      const int n = minizip().unzReadCurrentFile(a.zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (n < 0) {
        error = QStringLiteral("压缩文件 %1 中的 %2 已损坏").arg(archive, name);
        break;
      }
      if (n == 0) break;
      written += n;
      if (written > static_cast<qint64>(info.uncompressed_size) || total + written > limit) {
        error = QStringLiteral("压缩文件 %1 中的 %2 长度不符").arg(archive, name);
        break;
      }
      if (options.cancel && options.cancel->load()) {
        error = QStringLiteral("解压已取消");
        break;
      }
      for (int done = 0; done < n;) {
        const ssize_t w = ::write(fd, buffer.data() + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          error = QStringLiteral("无法写入 %1：%2").arg(target, errno_text(errno));
          break;
        }
        done += static_cast<int>(w);
      }
      if (!error.isEmpty()) break;
    }
    if (error.isEmpty() && written != static_cast<qint64>(info.uncompressed_size)) {
      error = QStringLiteral("压缩文件 %1 中的 %2 长度不符").arg(archive, name);
    }
    // Closing checks the checksum of a wholly read entry.
    const int closed = minizip().unzCloseCurrentFile(a.zip);
    if (error.isEmpty() && closed != UNZ_OK) error = QStringLiteral("压缩文件 %1 中的 %2 校验失败").arg(archive, name);
    if (error.isEmpty() && options.sync && ::fsync(fd) != 0) {
      error = QStringLiteral("无法写入 %1：%2").arg(target, errno_text(errno));
    }
    if (::close(fd) != 0 && error.isEmpty()) error = QStringLiteral("无法写入 %1：%2").arg(target, errno_text(errno));
    if (error.isEmpty() && ::rename(temp.constData(), native.constData()) != 0) {
      error = QStringLiteral("无法写入 %1：%2").arg(target, errno_text(errno));
    }
    if (!error.isEmpty()) {
      ::unlink(temp.constData());
      return fail(error);
    }
    total += written;
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
  return true;
}

bool verify_zip(const QString& archive) {
  if (!minizip_loaded()) return false;
  Archive a;
  a.zip = minizip().unzOpen64(QFile::encodeName(archive).constData());
  if (!a.zip) return fail(QStringLiteral("无法打开压缩文件 %1：文件不存在或不是 ZIP 文件").arg(archive));
  if (!check_entries(a.zip, archive, ExtractOptions{}.max_total_bytes)) return false;
  std::vector<char> buffer(1 << 16);
  for (int step = minizip().unzGoToFirstFile(a.zip); step == UNZ_OK; step = minizip().unzGoToNextFile(a.zip)) {
    unz_file_info64 info;
    if (minizip().unzGetCurrentFileInfo64(a.zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        minizip().unzOpenCurrentFile(a.zip) != UNZ_OK) {
      return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
    }
    qint64 read = 0;
    int n = 0;
    while ((n = minizip().unzReadCurrentFile(a.zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) read += n;
    const int closed = minizip().unzCloseCurrentFile(a.zip);
    if (n < 0 || closed != UNZ_OK || read != static_cast<qint64>(info.uncompressed_size)) {
      return fail(QStringLiteral("压缩文件 %1 已损坏").arg(archive));
    }
  }
  return true;
}

namespace {

// The temporaries of a pack are named after their archive: "." + its name +
// ".packing-" and six characters. Those of earlier versions were ".pack-" or
// ".pack-table-" and six characters.
const QString kPackingTag = QStringLiteral(".packing-");
constexpr int kPackingSuffix = 6;

QString pack_temporary_pattern(const QString& archive) {
  const QFileInfo info(archive);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kPackingTag + QString(kPackingSuffix, QLatin1Char('X'));
}

bool ends_in_suffix(const QString& name, qsizetype from) {
  if (name.size() != from + kPackingSuffix) return false;
  for (qsizetype i = from; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool is_pack_leftover(const QString& name, const QString& archive_name) {
  const QString own = QLatin1Char('.') + archive_name + kPackingTag;
  if (name.startsWith(own)) return ends_in_suffix(name, own.size());
  for (const QString& earlier : {QStringLiteral(".pack-"), QStringLiteral(".pack-table-")}) {
    if (name.startsWith(earlier) && ends_in_suffix(name, earlier.size())) return true;
  }
  return false;
}

class Packer {
 public:
  // `temporary`: the name pattern of the copies of table files, beside the archive.
  Packer(zipFile zip, const PackOptions& options, const QString& temporary)
      : zip_(zip), options_(options), temporary_(temporary) {
    ticked_.start();
  }

  bool add_folder(const QString& real, const QString& entry) {
    if (!add_entry(entry + QLatin1Char('/'), S_IFDIR | 0755, QFileInfo(real).lastModified())) return false;
    const QDir dir(real);
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
      // What a folder copy leaves out stays out of the archive too.
      if (item.fileName().startsWith(QLatin1Char('.')) || item.isSymLink()) continue;
      // A table's journal is part of its table's state, which the table's copy
      // holds committed; a copy not yet in place and a super-journal are work of
      // a change, gone once it ends.
      if (!item.isDir() && platform::db::is_table_work_file(item.fileName())) continue;
      const QString child = entry + QLatin1Char('/') + item.fileName();
      if (item.isDir() ? add_folder(item.filePath(), child) : add_file(item.filePath(), child)) continue;
      // A file another writer removed while the folder was packed is no longer
      // part of it.
      if (!item.isDir() && !QFileInfo::exists(item.filePath()) && !item.isSymLink()) continue;
      return false;
    }
    return true;
  }

  bool add_empty_folder(const QString& entry) {
    return add_entry(entry + QLatin1Char('/'), S_IFDIR | 0755, QDateTime::currentDateTime());
  }

  bool add_file(const QString& real, const QString& entry) {
    if (!platform::db::is_table_file_path(real)) return add_bytes(real, real, entry);
    // A table goes in as one committed state: its bytes are copied under a read
    // transaction, with no window events handled meanwhile (a save there would
    // wait on the copy), and the copy is packed. Packed straight from the file,
    // a save made while the busy window moves lands in the middle of it, and
    // the archive holds pages of several commits.
    QTemporaryFile reserved(temporary_);
    if (!reserved.open()) {
      return fail(QStringLiteral("无法在 %1 中写入：%2").arg(QFileInfo(temporary_).path(), reserved.errorString()));
    }
    const QString copy = reserved.fileName();
    reserved.close();
    const bool copied = platform::db::copy_committed_table(real, copy);
    // The copy is a file of its own: locked as the archive's temporary is.
    QFile held(copy);
    if (copied && held.open(QIODevice::ReadOnly)) ::flock(held.handle(), LOCK_EX);
    const bool ok = copied ? add_bytes(copy, real, entry) : fail(platform::db::last_error());
    QFile::remove(copy);
    return ok;
  }

 private:
  // Packs the bytes of `source` as the entry of `real` (its mode and time).
  bool add_bytes(const QString& source, const QString& real, const QString& entry) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("无法读取 %1：%2").arg(real, in.errorString()));
    const unsigned mode = S_IFREG | ((QFileInfo(real).permissions() & QFileDevice::ExeOwner) ? 0755 : 0644);
    if (!add_entry(entry, mode, QFileInfo(real).lastModified())) return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const qint64 n = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
      if (n < 0) {
        minizip().zipCloseFileInZip(zip_);
        return fail(QStringLiteral("无法读取 %1：%2").arg(real, in.errorString()));
      }
      if (n == 0) break;
      errno = 0;
      if (minizip().zipWriteInFileInZip(zip_, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
        const int err = errno;
        minizip().zipCloseFileInZip(zip_);
        return fail(QStringLiteral("无法写入压缩文件：%1").arg(write_failure_reason(err, folder())));
      }
      tick();
    }
    errno = 0;
    if (minizip().zipCloseFileInZip(zip_) != ZIP_OK)
      return fail(QStringLiteral("无法写入压缩文件：%1").arg(write_failure_reason(errno, folder())));
    return true;
  }

  // Opens an entry; a folder's entry is closed at once.
  bool add_entry(const QString& name, unsigned mode, const QDateTime& modified) {
    zip_fileinfo info{};
    const QDateTime t = modified.isValid() ? modified : QDateTime::currentDateTime();
    info.tmz_date.tm_sec = static_cast<uInt>(t.time().second());
    info.tmz_date.tm_min = static_cast<uInt>(t.time().minute());
    info.tmz_date.tm_hour = static_cast<uInt>(t.time().hour());
    info.tmz_date.tm_mday = static_cast<uInt>(t.date().day());
    info.tmz_date.tm_mon = static_cast<uInt>(t.date().month() - 1);
    info.tmz_date.tm_year = static_cast<uInt>(t.date().year());
    info.external_fa = static_cast<uLong>(mode) << 16;
    const uLong made_on_unix = (static_cast<uLong>(kMadeOnUnix) << 8) | 20u;
    const QByteArray raw = name.toUtf8();
    errno = 0;
    if (minizip().zipOpenNewFileInZip4_64(zip_, raw.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                made_on_unix, kUtf8Flag, 1) != ZIP_OK) {
      return fail(QStringLiteral("无法写入压缩文件（%1）：%2").arg(name, write_failure_reason(errno, folder())));
    }
    errno = 0;
    if ((mode & S_IFMT) == S_IFDIR && minizip().zipCloseFileInZip(zip_) != ZIP_OK) {
      return fail(QStringLiteral("无法写入压缩文件（%1）：%2").arg(name, write_failure_reason(errno, folder())));
    }
    tick();
    return true;
  }

  // The folder the archive is written in.
  QString folder() const { return QFileInfo(temporary_).path(); }

  void tick() {
    if (!options_.progress || ticked_.elapsed() < 50) return;
    ticked_.restart();
    options_.progress();
  }

  zipFile zip_;
  const PackOptions& options_;
  QString temporary_;
  QElapsedTimer ticked_;
};

}  // namespace

bool remove_pack_leftovers(const QString& archive) {
  const QFileInfo info(QFileInfo(archive).absoluteFilePath());
  const QDir folder(info.absolutePath());
  bool removed = false;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!is_pack_leftover(name, info.fileName())) continue;
    // Only a plain file of this user (never one a link leads elsewhere from)
    // that no pack holds locked: a pack of another program into the same
    // folder may be running.
    const QByteArray path = QFile::encodeName(folder.filePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removed |= ::unlink(path.constData()) == 0;
    }
    ::close(fd);
  }
  if (removed) platform::files::sync_folder(folder.path());
  return removed;
}

bool pack_zip(const QString& archive, const QString& root, const QStringList& members, const PackOptions& options) {
  if (!minizip_loaded()) return false;
  const QString target = QFileInfo(archive).absoluteFilePath();
  const QString folder = QFileInfo(target).absolutePath();
  if (!QFileInfo(folder).isDir()) return fail(QStringLiteral("文件夹不存在：%1").arg(folder));
  // What a pack into this archive stopped by a kill left goes before it is
  // packed again.
  remove_pack_leftovers(target);
  // The name is reserved by the temporary file; minizip writes it anew.
  const QString temporary = pack_temporary_pattern(target);
  QTemporaryFile reserved(temporary);
  if (!reserved.open()) return fail(QStringLiteral("无法在 %1 中写入：%2").arg(folder, reserved.errorString()));
  const QString temp = reserved.fileName();
  // Held open and locked until the pack ends, so that no clean-up of another
  // program takes it for a leftover.
  ::flock(reserved.handle(), LOCK_EX);
  zipFile zip = minizip().zipOpen64(QFile::encodeName(temp).constData(), APPEND_STATUS_CREATE);
  if (!zip) return fail(QStringLiteral("无法写入压缩文件 %1").arg(temp));
  bool ok = true;
  {
    Packer packer(zip, options, temporary);
    for (const QString& listed : members) {
      const bool as_folder = listed.endsWith(QLatin1Char('/'));
      const QString member = as_folder ? listed.chopped(1) : listed;
      const QString real = QDir(root).filePath(member);
      const QFileInfo info(real);
      if (as_folder && info.isDir()) {
        ok = packer.add_folder(real, member);
      } else if (as_folder && !info.exists()) {
        // A data folder the installation never made comes back as an empty one.
        ok = packer.add_empty_folder(member);
      } else if (!as_folder && info.isFile()) {
        ok = packer.add_file(real, member);
      } else {
        ok = fail(QStringLiteral("文件不存在：%1").arg(real));
      }
      if (!ok) break;
    }
  }
  errno = 0;
  if (minizip().zipClose(zip, nullptr) != ZIP_OK && ok)
    ok = fail(QStringLiteral("无法写入压缩文件 %1：%2").arg(temp, write_failure_reason(errno, folder)));
  if (ok) {
    const QString saved = t_error;
    ok = platform::files::sync_file(temp) || fail(platform::files::last_error());
    if (ok) t_error = saved;
  }
  ok = ok && verify_zip(temp);
  if (ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    ok = fail(QStringLiteral("无法写入 %1：%2").arg(target, errno_text(errno)));
  }
  if (!ok) {
    QFile::remove(temp);
    return false;
  }
  ::chmod(QFile::encodeName(target).constData(), platform::files::new_file_mode());
  platform::files::sync_folder(folder);
  return true;
}

}  // namespace platform::archive
