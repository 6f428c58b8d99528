#include "platform/files/folder_replacement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"

namespace platform::files {
namespace {

// The work folder: its name begins with "." so that folder copies, archives and
// the start's table recovery pass it over.
QString work_folder(const QString& root) { return QDir(root).filePath(QStringLiteral(".replace")); }
QString members_file(const QString& root) { return work_folder(root) + QStringLiteral("/members"); }

bool set_error(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

bool rename_path(const QString& from, const QString& to, QString* error) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  return set_error(error, QStringLiteral("无法移动 %1 到 %2：%3")
                              .arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
}

bool present(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

// Every file and folder under `folder`, and the folder itself, made durable.
bool sync_tree(const QString& folder, QString* error) {
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    if (info.isSymLink()) continue;
    if (!(info.isDir() ? sync_folder(path) : sync_file(path))) return set_error(error, last_error());
  }
  return sync_folder(folder) || set_error(error, last_error());
}

// Moves every listed member of the staging folder into place, the old one aside
// first. Safe to run again after a stop at any point of it.
bool roll_forward(const QString& root, const QStringList& members, QString* error) {
  const QString work = work_folder(root);
  if (!QDir().mkpath(work + QStringLiteral("/old"))) return set_error(error, QStringLiteral("无法创建文件夹 %1/old").arg(work));
  platform::db::close_all_tables();
  for (const QString& member : members) {
    const QString fresh = work + QStringLiteral("/new/") + member;
    const QString old = work + QStringLiteral("/old/") + member;
    const QString current = QDir(root).filePath(member);
    if (!present(fresh)) continue;  // already in place
    if (present(current)) {
      if (present(old)) return set_error(error, QStringLiteral("无法替换 %1：旧的副本已存在").arg(current));
      if (!rename_path(current, old, error)) return false;
    }
    if (!rename_path(fresh, current, error)) return false;
  }
  if (!sync_folder(root) || !sync_folder(work + QStringLiteral("/old")) || !sync_folder(work + QStringLiteral("/new"))) {
    return set_error(error, last_error());
  }
  // Done: the list goes first, so a stop from here on only leaves leftovers to remove.
  if (!QFile::remove(members_file(root)) || !sync_folder(work)) {
    return set_error(error, QStringLiteral("无法删除 %1").arg(members_file(root)));
  }
  return remove_folder(work) || set_error(error, last_error());
}

bool finish(const QString& root, QString* error) {
  const QString work = work_folder(root);
  if (!present(work)) return true;
  QByteArray listed;
  if (!QFileInfo(members_file(root)).isFile()) {
    // Stopped before the point of no return: the root was never touched.
    return remove_folder(work) || set_error(error, last_error());
  }
  if (!read_file(members_file(root), &listed)) return set_error(error, last_error());
  const QStringList members = QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return roll_forward(root, members, error);
}

}  // namespace

FolderReplacement::FolderReplacement(const QString& root) : root_(QFileInfo(root).absoluteFilePath()) {}

FolderReplacement::~FolderReplacement() {
  if (committed_) return;
  // Nothing of the root was touched before the list was written; a staging folder
  // that cannot be removed now goes at the next start.
  if (!QFileInfo(members_file(root_)).isFile()) std::ignore = remove_folder(work_folder(root_));
}

bool FolderReplacement::begin() {
  committed_ = false;
  if (!finish(root_, &error_)) return false;
  if (!QDir().mkpath(staging()) || !QDir().mkpath(scratch())) {
    return set_error(&error_, QStringLiteral("无法创建文件夹 %1").arg(work_folder(root_)));
  }
  return true;
}

QString FolderReplacement::staging() const { return work_folder(root_) + QStringLiteral("/new"); }
QString FolderReplacement::scratch() const { return work_folder(root_) + QStringLiteral("/scratch"); }

bool FolderReplacement::commit(const QStringList& members) {
  for (const QString& member : members) {
    if (member.isEmpty() || member.contains(QLatin1Char('/')) || member.startsWith(QLatin1Char('.'))) {
      return set_error(&error_, QStringLiteral("无效的名称：%1").arg(member));
    }
    if (!present(staging() + QLatin1Char('/') + member)) {
      return set_error(&error_, QStringLiteral("缺少 %1").arg(member));
    }
  }
  platform::db::close_all_tables();
  if (!sync_tree(staging(), &error_)) return false;
  if (!write_file(members_file(root_), members.join(QLatin1Char('\n')).toUtf8())) {
    return set_error(&error_, last_error());
  }
  committed_ = true;  // from here on the next start finishes what this leaves
  return roll_forward(root_, members, &error_);
}

bool finish_interrupted_replacement(const QString& root) { return finish(QFileInfo(root).absoluteFilePath(), nullptr); }

bool recover_after_stop(const QString& home) {
  const bool finished = finish_interrupted_replacement(home);
  remove_write_leftovers(home);
  for (const QString& folder : list_folders(home)) platform::db::recover_table_folder(home + "/" + folder);
  return finished;
}

}  // namespace platform::files
