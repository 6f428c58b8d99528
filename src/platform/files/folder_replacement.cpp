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
//
// Every old member goes aside, and that is made durable, before the first new one
// moves in. A disk that keeps renames out of order could otherwise keep a new
// member's move in without the move aside of the old one it takes the place of:
// the old member would stay where it was with the new one gone from staging, and
// the next start would count that member as in place, old beside new ones.
bool roll_forward(const QString& root, const QStringList& members, QString* error) {
  const QString work = work_folder(root);
  const QString aside = work + QStringLiteral("/old");
  const QString staged = work + QStringLiteral("/new");
  if (!QFileInfo(aside).isDir()) {
    if (!QDir().mkpath(aside)) return set_error(error, QStringLiteral("无法创建文件夹 %1").arg(aside));
    if (!sync_folder(work)) return set_error(error, last_error());
  }
  platform::db::close_all_tables();
  for (const QString& member : members) {
    const QString current = QDir(root).filePath(member);
    const QString old = aside + QLatin1Char('/') + member;
    if (!present(staged + QLatin1Char('/') + member) || !present(current)) continue;  // in place, or nothing to replace
    if (present(old)) return set_error(error, QStringLiteral("无法替换 %1：旧的副本已存在").arg(current));
    if (!rename_path(current, old, error)) return false;
  }
  if (!sync_folder(root) || !sync_folder(aside)) return set_error(error, last_error());
  for (const QString& member : members) {
    const QString fresh = staged + QLatin1Char('/') + member;
    const QString current = QDir(root).filePath(member);
    if (!present(fresh)) continue;  // already in place
    if (present(current)) return set_error(error, QStringLiteral("无法替换 %1：它没有移开").arg(current));
    if (!rename_path(fresh, current, error)) return false;
  }
  if (!sync_folder(root) || !sync_folder(staged)) return set_error(error, last_error());
  // Done: the list goes first, so a stop from here on only leaves leftovers to remove.
  if (!QFile::remove(members_file(root)) || !sync_folder(work)) {
    return set_error(error, QStringLiteral("无法删除 %1").arg(members_file(root)));
  }
  return remove_folder(work) || set_error(error, last_error());
}

// Turns back a roll_forward() that failed in this run (a member the system would
// not move, say): every new member that went in returns to staging, every old one
// comes back from aside, and the list goes last. A stop in the middle of it leaves
// the list, and the next start rolls forward from whatever mix it finds. Without
// the list the replacement was done, and the old members may be partly removed:
// nothing is turned back then.
bool roll_back(const QString& root, const QStringList& members) {
  if (!QFileInfo(members_file(root)).isFile()) return false;
  const QString work = work_folder(root);
  const QString aside = work + QStringLiteral("/old");
  const QString staged = work + QStringLiteral("/new");
  bool ok = true;
  for (auto member = members.crbegin(); member != members.crend(); ++member) {
    const QString current = QDir(root).filePath(*member);
    const QString fresh = staged + QLatin1Char('/') + *member;
    const QString old = aside + QLatin1Char('/') + *member;
    // In place and no longer staged: the new member went in.
    if (present(current) && !present(fresh) && !rename_path(current, fresh, nullptr)) ok = false;
    if (present(old) && (present(current) || !rename_path(old, current, nullptr))) ok = false;
  }
  if (!ok || !sync_folder(root) || !sync_folder(staged) || (QFileInfo(aside).isDir() && !sync_folder(aside))) return false;
  return QFile::remove(members_file(root)) && sync_folder(work);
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
  if (roll_forward(root_, members, &error_)) return true;
  // The root is part old, part new now: the program runs on until the next start,
  // and that start may fail the same way. Everything goes back instead.
  if (roll_back(root_, members)) committed_ = false;
  return false;
}

bool finish_interrupted_replacement(const QString& root) { return finish(QFileInfo(root).absoluteFilePath(), nullptr); }

bool recover_after_stop(const QString& home) {
  const bool finished = finish_interrupted_replacement(home);
  // One listing of the program directory for both: every start walks it.
  QStringList folders;
  remove_write_leftovers(home, &folders);
  for (const QString& folder : folders) platform::db::recover_table_folder(home + "/" + folder);
  return finished;
}

}  // namespace platform::files
