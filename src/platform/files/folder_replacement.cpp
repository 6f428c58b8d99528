#include "platform/files/folder_replacement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "platform/db/atomic_change.h"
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

// Where one member is replaced: `current` is what stands in the root's place,
// `fresh` its new form, `old` where the old form goes. A member that is a link
// (the shop keeps a data folder on another disk) stays that link: what it leads
// to is replaced, and the new and old forms wait beside that, on its disk, so
// that every move is a rename there too.
struct Place {
  QString member;
  QString current;
  QString fresh;
  QString old;
  bool linked = false;
};

QString beside(const QString& target, const char* what) {
  const QFileInfo info(target);
  return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + QLatin1String(what));
}

Place place_of(const QString& root, const QString& member, const QString& target) {
  const QString work = work_folder(root);
  if (target.isEmpty())
    return {member, QDir(root).filePath(member), work + QStringLiteral("/new/") + member,
            work + QStringLiteral("/old/") + member, false};
  return {member, target, beside(target, ".replace-new"), beside(target, ".replace-old"), true};
}

// A name the list may hold: one entry directly in the root, none of the work.
bool valid_member(const QString& member) {
  return !member.isEmpty() && !member.contains(QLatin1Char('/')) && !member.contains(QLatin1Char('\t')) &&
         !member.contains(QLatin1Char('\n')) && !member.startsWith(QLatin1Char('.'));
}

// Whether any form of a linked member is where the list says: none is when the
// disk it lies on is not attached (its mount point may stay, as an empty folder).
// A link's target existed when the replacement began, and every move keeps one
// of its forms there.
bool reachable(const Place& place) { return present(place.current) || present(place.fresh) || present(place.old); }

// A linked member the shop has given up: its forms cannot be reached, and its
// link was since removed or made to lead to another folder that is there, while
// nothing of it waits in the work folder. Its new form went with its disk; the
// other members go on. A link that still leads nowhere waits for its disk.
bool given_up(const QString& root, const Place& place) {
  if (!place.linked || reachable(place)) return false;
  const QString work = work_folder(root);
  if (present(work + QStringLiteral("/new/") + place.member) || present(work + QStringLiteral("/old/") + place.member))
    return false;
  const QFileInfo link(QDir(root).filePath(place.member));
  if (!link.isSymLink()) return true;
  const QString leads_to = link.canonicalFilePath();
  return !leads_to.isEmpty() && leads_to != place.current;
}

// The list of members as written: a linked member's line also holds the path it
// leads to, after a tab, as it led there when the replacement began. A list that
// names anything else (a damaged file) moves nothing: false. A linked member the
// shop has given up (given_up) is left out.
bool read_places(const QString& root, const QByteArray& listed, QList<Place>* places) {
  for (const QString& line : QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString member = line.section(QLatin1Char('\t'), 0, 0);
    const QString target = line.section(QLatin1Char('\t'), 1);
    if (!valid_member(member)) return false;
    if (!target.isEmpty() && !QFileInfo(target).isAbsolute()) return false;
    const Place place = place_of(root, member, target);
    if (given_up(root, place)) continue;
    if (!target.isEmpty() && !QFileInfo(QDir(root).filePath(member)).isSymLink()) return false;
    *places << place;
  }
  return true;
}

// The folders holding every place's current, fresh and old forms, made durable.
bool sync_places(const QList<Place>& places, QString* error) {
  QSet<QString> folders;
  for (const Place& place : places)
    for (const QString& path : {place.current, place.fresh, place.old})
      folders.insert(QFileInfo(path).path());
  for (const QString& folder : folders)
    if (QFileInfo(folder).isDir() && !sync_folder(folder)) return set_error(error, last_error());
  return true;
}

// Moves every listed member of the staging folder into place, the old one aside
// first. Safe to run again after a stop at any point of it.
//
// Every old member goes aside, and that is made durable, before the first new one
// moves in. A disk that keeps renames out of order could otherwise keep a new
// member's move in without the move aside of the old one it takes the place of:
// the old member would stay where it was with the new one gone from staging, and
// the next start would count that member as in place, old beside new ones.
bool roll_forward(const QString& root, const QList<Place>& places, QString* error) {
  const QString work = work_folder(root);
  const QString aside = work + QStringLiteral("/old");
  if (!QFileInfo(aside).isDir()) {
    if (!QDir().mkpath(aside)) return set_error(error, QStringLiteral("无法创建文件夹 %1").arg(aside));
    if (!sync_folder(work)) return set_error(error, last_error());
  }
  platform::db::close_all_tables();
  for (const Place& place : places) {
    if (!present(place.fresh) || !present(place.current)) continue;  // in place, or nothing to replace
    if (present(place.old))
      return set_error(error, QStringLiteral("无法替换 %1：旧的副本已存在").arg(place.current));
    if (!rename_path(place.current, place.old, error)) return false;
  }
  if (!sync_folder(root) || !sync_places(places, error)) return set_error(error, last_error());
  for (const Place& place : places) {
    if (!present(place.fresh)) continue;  // already in place
    if (present(place.current))
      return set_error(error, QStringLiteral("无法替换 %1：它没有移开").arg(place.current));
    if (!rename_path(place.fresh, place.current, error)) return false;
  }
  if (!sync_folder(root) || !sync_places(places, error)) return set_error(error, last_error());
  // Done: the list goes first, so a stop from here on only leaves leftovers to remove.
  if (!QFile::remove(members_file(root)) || !sync_folder(work)) {
    return set_error(error, QStringLiteral("无法删除 %1").arg(members_file(root)));
  }
  for (const Place& place : places)
    if (place.linked && !remove_folder(place.old)) return set_error(error, last_error());
  return remove_folder(work) || set_error(error, last_error());
}

// Turns back a roll_forward() that failed in this run (a member the system would
// not move, say): every new member that went in returns to staging, every old one
// comes back from aside, and the list goes last. A stop in the middle of it leaves
// the list, and the next start rolls forward from whatever mix it finds. Without
// the list the replacement was done, and the old members may be partly removed:
// nothing is turned back then.
bool roll_back(const QString& root, const QList<Place>& places) {
  if (!QFileInfo(members_file(root)).isFile()) return false;
  const QString work = work_folder(root);
  bool ok = true;
  for (auto place = places.crbegin(); place != places.crend(); ++place) {
    // In place and no longer staged: the new member went in.
    if (present(place->current) && !present(place->fresh) &&
        !rename_path(place->current, place->fresh, nullptr))
      ok = false;
    if (present(place->old) && (present(place->current) || !rename_path(place->old, place->current, nullptr)))
      ok = false;
  }
  if (!ok || !sync_folder(root) || !sync_places(places, nullptr)) return false;
  return QFile::remove(members_file(root)) && sync_folder(work);
}

// Copies `from` to `to` as it stands: the user's links in it stay links, never
// followed (a folder copy would leave out those to folders and read through those
// to files).
bool copy_keeping_links(const QString& from, const QString& to) {
  const QFileInfo info(from);
  if (info.isSymLink()) return copy_link(from, to);
  if (!info.isDir()) return copy_file(from, to);
  if (!make_folder(to)) return false;
  for (const QFileInfo& item : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot)) {
    if (!copy_keeping_links(item.filePath(), QDir(to).filePath(item.fileName()))) return false;
  }
  return true;
}

// Moves a staged member to `to` beside a link's target, on another disk by a copy.
bool move_keeping_links(const QString& from, const QString& to, QString* error) {
  platform::db::close_all_tables();
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  if (errno != EXDEV) return rename_path(from, to, error);
  if (!copy_keeping_links(from, to)) return set_error(error, last_error());
  return (QFileInfo(from).isDir() ? remove_folder(from) : QFile::remove(from)) ||
         set_error(error, last_error());
}

// The new and old forms beside linked members' targets, listed before the new
// ones move there, so that a run stopped before its point of no return (or after
// the list went, before the old forms did) leaves none. Only names of that form
// are removed: a damaged list removes nothing else.
QString beside_file(const QString& root) { return work_folder(root) + QStringLiteral("/beside"); }

bool drop_staged_beside(const QString& root) {
  QByteArray listed;
  if (!QFileInfo(beside_file(root)).isFile() || !read_file(beside_file(root), &listed)) return true;
  bool ok = true;
  for (const QString& path : QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isAbsolute() || !name.startsWith(QLatin1Char('.')) ||
        !(name.endsWith(QLatin1String(".replace-new")) || name.endsWith(QLatin1String(".replace-old"))))
      continue;
    if (!remove_folder(path) && !QFile::remove(path)) ok = false;
  }
  return ok;
}

bool finish(const QString& root, QString* error) {
  const QString work = work_folder(root);
  if (!present(work)) return true;
  QByteArray listed;
  if (!QFileInfo(members_file(root)).isFile()) {
    // Stopped before the point of no return: the root was never touched.
    if (!drop_staged_beside(root)) return set_error(error, last_error());
    return remove_folder(work) || set_error(error, last_error());
  }
  if (!read_file(members_file(root), &listed)) return set_error(error, last_error());
  QList<Place> places;
  if (!read_places(root, listed, &places))
    return set_error(error, QStringLiteral("%1 已损坏，无法完成上次的数据替换").arg(members_file(root)));
  // A linked member's forms wait on its disk: without that disk attached, the
  // moves there would be passed over as done and the list dropped, leaving the data
  // hidden beside a folder that is gone. Nothing moves until the disk is back, or
  // until the shop gives the member up by removing its link.
  for (const Place& place : places) {
    if (place.linked && !reachable(place))
      return set_error(error, QStringLiteral("数据文件夹 %1 是链接，它指向的 %2 现在无法访问，它所在的磁盘可能没有接上。"
                                             "请接上这个磁盘；如果它再也不能接上，请删除链接 %1 或让它指向另一个文件夹"
                                             "（%1 原来的数据随那个磁盘一起丢失），其余数据文件夹的替换随后完成。")
                                  .arg(QDir(root).filePath(place.member), place.current));
  }
  return roll_forward(root, places, error);
}

}  // namespace

FolderReplacement::FolderReplacement(const QString& root) : root_(QFileInfo(root).absoluteFilePath()) {}

FolderReplacement::~FolderReplacement() {
  if (committed_) return;
  // Nothing of the root was touched before the list was written; a staging folder
  // that cannot be removed now goes at the next start.
  if (!QFileInfo(members_file(root_)).isFile() && drop_staged_beside(root_))
    std::ignore = remove_folder(work_folder(root_));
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
    if (!valid_member(member)) {
      return set_error(&error_, QStringLiteral("无效的名称：%1").arg(member));
    }
    if (!present(staging() + QLatin1Char('/') + member)) {
      return set_error(&error_, QStringLiteral("缺少 %1").arg(member));
    }
  }
  platform::db::close_all_tables();
  // A member that is a link is replaced where it leads: its new form moves beside
  // that first (across disks, by a copy), listed so that a stop drops it.
  QStringList lines;
  QStringList staged_beside;
  QList<Place> places;
  for (const QString& member : members) {
    const QFileInfo link(QDir(root_).filePath(member));
    QString target;
    if (link.isSymLink()) {
      target = link.canonicalFilePath();
      if (target.isEmpty())
        return set_error(&error_, QStringLiteral("%1 是链接，它指向的 %2 不存在，请先接上它所在的磁盘")
                                      .arg(link.filePath(), link.symLinkTarget()));
    }
    places << place_of(root_, member, target);
    lines << (target.isEmpty() ? member : member + QLatin1Char('\t') + target);
    if (!target.isEmpty()) staged_beside << places.last().fresh << places.last().old;
  }
  if (!staged_beside.isEmpty() &&
      !write_file(beside_file(root_), staged_beside.join(QLatin1Char('\n')).toUtf8()))
    return set_error(&error_, last_error());
  for (const Place& place : places) {
    if (!place.linked) continue;
    // What a run stopped after its point of no return left beside the target.
    for (const QString& left : {place.fresh, place.old})
      if (present(left) && !remove_folder(left) && !QFile::remove(left))
        return set_error(&error_, last_error());
    if (!move_keeping_links(staging() + QLatin1Char('/') + place.member, place.fresh, &error_)) return false;
    const bool synced = QFileInfo(place.fresh).isDir()
                            ? sync_tree(place.fresh, &error_)
                            : sync_file(place.fresh) || set_error(&error_, last_error());
    if (!synced || !sync_folder(QFileInfo(place.fresh).path())) return set_error(&error_, last_error());
  }
  if (!sync_tree(staging(), &error_)) return false;
  if (!write_file(members_file(root_), lines.join(QLatin1Char('\n')).toUtf8())) {
    return set_error(&error_, last_error());
  }
  committed_ = true;  // from here on the next start finishes what this leaves
  if (roll_forward(root_, places, &error_)) return true;
  // The root is part old, part new now: the program runs on until the next start,
  // and that start may fail the same way. Everything goes back instead.
  if (roll_back(root_, places)) committed_ = false;
  return false;
}

bool finish_interrupted_replacement(const QString& root, QString* error) {
  return finish(QFileInfo(root).absoluteFilePath(), error);
}

bool recover_after_stop(const QString& home, QString* error) {
  const bool finished = finish_interrupted_replacement(home, error);
  // One listing of the program directory for both: every start walks it.
  QStringList folders;
  remove_write_leftovers(home, &folders);
  QStringList following;
  for (const QString& folder : folders) platform::db::recover_table_folder(home + "/" + folder, &following);
  // A text file replaced with a change follows what the recovery left of it.
  platform::db::finish_files_following_changes(following);
  return finished;
}

}  // namespace platform::files
