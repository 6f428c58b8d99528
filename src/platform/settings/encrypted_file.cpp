/*
 * Keeps a list of text lines in memory and stores it as one enciphered blob. open() derives the
 * key, checks and deciphers the file and splits it into lines_; the editing calls change only
 * lines_, and save() joins, seals and replaces the file. The key stays in key_ between open() and
 * close(), so save() needs no password. open_ guards editing and saving, and error_ holds the text
 * of the last failure.
 */
#include "platform/settings/encrypted_file.h"

#include <sodium.h>

#include <QFileInfo>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/settings_text.h"

namespace platform::settings {
namespace {

// File layout: magic, format version, nonce, secretbox(plain text).
constexpr char kMagic[] = "TSEF";
constexpr int kMagicSize = 4;
constexpr unsigned char kVersion = 1;
// 4 + 1 + 24 = 29 bytes; changing any part makes existing files unreadable.
constexpr int kHeaderSize = kMagicSize + 1 + crypto_secretbox_NONCEBYTES;
// Keeps keys of this file apart from any other use of the same password.
constexpr char kKeyContext[] = "tessaro settings file key v1";

// Hashes the UTF-8 password with kKeyContext as the hash key, without its closing NUL. The same
// password must give the same key on every open, so a change here locks out existing files.
QByteArray derive_key(const QString& password) {
  const QByteArray pw = password.toUtf8();
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                     reinterpret_cast<const unsigned char*>(pw.constData()), pw.size(),
                     reinterpret_cast<const unsigned char*>(kKeyContext), sizeof kKeyContext - 1);
  return key;
}

QByteArray seal(const QByteArray& plain, const QByteArray& key) {
  QByteArray out(kHeaderSize + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  memcpy(p, kMagic, kMagicSize);
  p[kMagicSize] = kVersion;
  unsigned char* nonce = p + kMagicSize + 1;
  // A nonce must not repeat under one key, so each save draws a new one; saving the same lines
  // twice gives different bytes.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(p + kHeaderSize, reinterpret_cast<const unsigned char*>(plain.constData()),
                        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
  return out;
}

bool unseal(const QByteArray& sealed, const QByteArray& key, QByteArray* plain) {
  // Sealed empty text is exactly 29 + 16 = 45 bytes. Anything shorter would make the size computed
  // for `plain` below wrong.
  if (sealed.size() < kHeaderSize + static_cast<int>(crypto_secretbox_MACBYTES)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(sealed.constData());
  if (memcmp(p, kMagic, kMagicSize) != 0 || p[kMagicSize] != kVersion) return false;
  const unsigned char* nonce = p + kMagicSize + 1;
  const qsizetype cipher_size = sealed.size() - kHeaderSize;
  plain->resize(cipher_size - crypto_secretbox_MACBYTES);
  // Fails when the authentication tag does not match, which covers a wrong key as well as altered
  // bytes; the two cannot be told apart.
  return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain->data()), p + kHeaderSize,
                                    cipher_size, nonce,
                                    reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

}  // namespace

bool EncryptedFile::fail(const QString& text) {
  error_ = text;
  return false;
}

bool EncryptedFile::open(const QString& path, const QString& password, Mode mode) {
  close();
  if (sodium_init() < 0) return fail(QStringLiteral("加密库无法初始化"));
  path_ = files::resolve_path(path);
  key_ = derive_key(password);
  mode_ = mode;
  if (!QFileInfo(path_).isFile()) {
    if (mode == Mode::kRead) return fail(QStringLiteral("无法打开文件：%1").arg(path_));
    // save() refuses a file that is not open, so the flag is set first and close() takes it back
    // on failure.
    open_ = true;
    if (!save()) {
      const QString why = error_;
      close();
      return fail(why);
    }
    return true;
  }
  QByteArray sealed;
  if (!files::read_file(path_, &sealed)) return fail(files::last_error());
  // A file left empty (made but never written, or cut to nothing) holds no
  // settings; it is written whole at the next save.
  if (sealed.isEmpty()) {
    open_ = true;
    return true;
  }
  QByteArray plain;
  if (!unseal(sealed, key_, &plain)) {
    sodium_memzero(plain.data(), plain.size());
    close();
    return fail(QStringLiteral("无法打开文件（密码错误或文件已损坏）：%1").arg(path_));
  }
  lines_ = split_settings_lines(decode_settings_text(plain));
  // The deciphered bytes are wiped once they are split; the text lives on in lines_ until close().
  sodium_memzero(plain.data(), plain.size());
  open_ = true;
  return true;
}

// The key bytes are overwritten before the array lets go of them. path_ and error_ keep their
// values.
void EncryptedFile::close() {
  if (!key_.isEmpty()) sodium_memzero(key_.data(), key_.size());
  key_.clear();
  lines_.clear();
  open_ = false;
}

QString EncryptedFile::line(int index) const {
  return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

qint64 EncryptedFile::position(int index) const {
  qint64 pos = 0;
  const int end = qBound(0, index, line_count());
  for (int i = 0; i < end; ++i) pos += lines_[i].toUtf8().size() + 2;
  return pos;
}

int EncryptedFile::line_at(qint64 pos) const {
  qint64 at = 0;
  for (int i = 0; i < line_count(); ++i) {
    if (at == pos) return i;
    // Past `pos` without a match means it lies inside a line. The end position also gives -1,
    // since no line starts there.
    if (at > pos) return -1;
    at += lines_[i].toUtf8().size() + 2;
  }
  return -1;
}

bool EncryptedFile::remove_line(int index) {
  if (!open_) return fail(QStringLiteral("文件未打开"));
  if (index < 0 || index >= line_count()) return fail(QStringLiteral("没有第 %1 行").arg(index));
  lines_.removeAt(index);
  return true;
}

bool EncryptedFile::insert_line(int index, const QString& text) {
  if (!open_) return fail(QStringLiteral("文件未打开"));
  if (index < 0 || index > line_count()) return fail(QStringLiteral("没有第 %1 行").arg(index));
  // A break inside the text would come back as two lines at the next open and shift every index
  // after it.
  if (has_line_break(text)) return fail(QStringLiteral("一行中不能含有换行"));
  lines_.insert(index, text);
  return true;
}

bool EncryptedFile::append_line(const QString& text) { return insert_line(line_count(), text); }

bool EncryptedFile::save() {
  if (!open_) return fail(QStringLiteral("文件未打开"));
  if (mode_ != Mode::kReadWrite) return fail(QStringLiteral("文件以只读方式打开"));
  QByteArray plain = join_settings_lines(lines_);
  const QByteArray sealed = seal(plain, key_);
  sodium_memzero(plain.data(), plain.size());
  if (!files::write_file(path_, sealed)) return fail(files::last_error());
  return true;
}

}  // namespace platform::settings
