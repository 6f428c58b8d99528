#include "platform/db/table_files.h"

#include <QFile>
#include <QFileInfo>

#include "platform/files/program_dir.h"

// Placeholder until the connection pool lands: plain file operations.
namespace platform::db {

bool is_table_file_path(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(".edb") || lower.endsWith(".edt") || lower.endsWith(".enx");
}

bool table_file_copy(const QString& from, const QString& to) {
  const QString src = files::resolve_path(from);
  const QString dst = files::resolve_path(to);
  if (!QFileInfo::exists(src)) return false;
  if (QFileInfo::exists(dst)) QFile::remove(dst);
  return QFile::copy(src, dst);
}

bool table_file_move(const QString& from, const QString& to) {
  const QString src = files::resolve_path(from);
  const QString dst = files::resolve_path(to);
  if (QFileInfo::exists(dst)) QFile::remove(dst);
  return QFile::rename(src, dst);
}

bool table_file_delete(const QString& path) { return QFile::remove(files::resolve_path(path)); }

bool table_file_exists(const QString& path) { return QFileInfo::exists(files::resolve_path(path)); }

void release_table_file(const QString&) {}

}  // namespace platform::db
