#pragma once

#include <QString>
#include <QStringList>

// A settings file kept enciphered as a whole (libsodium secretbox, key from a
// generic hash of the password), read and edited as lines. The plain text follows
// the settings-file rules (UTF-8 lines ended by CR LF).
//
// A wrong password or a damaged file cannot be opened: the file never reads as
// garbage. save() writes a temporary file beside the file and renames it over the
// old one, so any reader finds either the old or the new whole file.
namespace platform::settings {

class EncryptedFile {
 public:
  enum class Mode { kRead, kReadWrite };

  EncryptedFile() = default;

  // Opens and deciphers the file. kReadWrite creates a missing file (empty). A
  // file of no bytes opens as a file without lines.
  bool open(const QString& path, const QString& password, Mode mode);
  // Forgets the lines; unsaved changes are dropped.
  void close();
  bool is_open() const { return open_; }

  int line_count() const { return static_cast<int>(lines_.size()); }
  // The line at index 0 .. line_count()-1, without its line end.
  QString line(int index) const;
  const QStringList& lines() const { return lines_; }
  // Byte position in the plain text at which the line starts; line_count() gives
  // the position of the end.
  qint64 position(int index) const;
  // The index of the line that starts at `position`, or -1.
  int line_at(qint64 position) const;

  [[nodiscard]] bool remove_line(int index);
  // Inserts before `index`; index == line_count() appends. A text holding a line
  // break is refused.
  [[nodiscard]] bool insert_line(int index, const QString& text);
  [[nodiscard]] bool append_line(const QString& text);

  // Enciphers and writes the lines (kReadWrite only).
  [[nodiscard]] bool save();

  QString path() const { return path_; }
  QString last_error() const { return error_; }

 private:
  bool fail(const QString& text);

  QString path_;
  QByteArray key_;
  QStringList lines_;
  Mode mode_ = Mode::kRead;
  bool open_ = false;
  QString error_;
};

}  // namespace platform::settings
