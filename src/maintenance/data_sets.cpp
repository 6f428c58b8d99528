#include "maintenance/data_sets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <tuple>
#include <utility>

#include "core/shared/logged_in_operator.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "partners/account_postings.h"
#include "platform/archive/zip_archive.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/folder_replacement.h"
#include "platform/files/interrupted_install.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"

namespace maintenance {
namespace {

// Room left on the disk after an archive is unpacked for a restore or an import.
constexpr qint64 kKeptFreeBytes = qint64(64) << 20;

QStringList as_folders(const QStringList& names) {
  QStringList out;
  for (const QString& name : names) out << name + QLatin1Char('/');
  return out;
}

// A link the user made inside a data folder (to a backup folder elsewhere, say)
// is his, not the shop's data: the data folder that replaces the one holding it
// keeps it, as a link, where it holds nothing of that name. It is never followed:
// what it leads to is neither copied nor emptied nor removed. False on a failure.
bool keep_link(const QFileInfo& link, const QString& target) {
  if (platform::files::exists(target) || QFileInfo(target).isSymLink()) return true;
  return platform::files::copy_link(link.filePath(), target);
}

// Where `path` leads, links followed. A folder not made yet lies where the
// nearest folder above it that is there leads: the archive goes there once the
// folders below are made.
QString canonical_or_clean(const QString& path) {
  QString there = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString below;
  while (true) {
    const QString canonical = QFileInfo(there).canonicalFilePath();
    if (!canonical.isEmpty()) return below.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + below);
    const QString parent = QFileInfo(there).path();
    if (parent == there) return QDir::cleanPath(there + u'/' + below);
    below = below.isEmpty() ? QFileInfo(there).fileName() : QFileInfo(there).fileName() + u'/' + below;
    there = parent;
  }
}

bool inside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// What the program reads of a field: numbers, dates, logicals and texts are told
// apart; a text's width and its memo form are not (a data set of an older version
// may hold narrower texts, which the program widens when it meets them).
int field_kind(platform::db::FieldType type) {
  using platform::db::FieldType;
  if (platform::db::is_numeric(type)) return 0;
  return static_cast<int>(type == FieldType::kMemo ? FieldType::kText : type) + 1;
}

// "K403数量", "K403金额": the stock fields of one warehouse of the data set's list.
bool is_warehouse_stock_field(const QString& name) {
  static const QRegularExpression pair(QStringLiteral("^K[0-9]+(数量|金额)$"));
  return pair.match(name).hasMatch();
}

// Why the unpacked table `staged` cannot stand in for the running `current`
// (which may not exist): it does not open with the table password, or it lacks
// a field the running table has, or holds it in another kind. Empty when it can.
QString table_refusal(const QString& staged, const QString& current, const QString& name) {
  const QString password = platform::settings::table_password();
  bool opened = false;
  const platform::db::FieldList fields = platform::db::table_fields(staged, password, &opened);
  if (!opened) return QStringLiteral("%1 不是本系统的表格：%2").arg(name, platform::db::last_error());
  // A table cut short still opens and names its fields: its records break at the
  // first read. Every value is read here, before anything is put in place.
  {
    platform::db::Table table;
    const bool whole = table.open(staged, password) && table.for_each({}, [&](const platform::db::Record& record) {
      for (const platform::db::FieldDef& field : fields) std::ignore = record.value(field.name);
      return true;
    });
    if (!whole) return QStringLiteral("%1 已损坏：%2").arg(name, table.error());
  }
  if (!QFileInfo(current).isFile()) return {};
  bool read = false;
  const platform::db::FieldList wanted = platform::db::table_fields(current, password, &read);
  if (!read) return {};  // the running table is damaged: the archive's may well be what mends it
  for (const platform::db::FieldDef& field : wanted) {
    // A warehouse's stock pair comes and goes with the warehouse list, which the
    // data set brings along: a backup made before a warehouse was added lacks it.
    if (is_warehouse_stock_field(field.name)) continue;
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const platform::db::FieldDef& f) { return f.name == field.name; });
    if (found == fields.end()) return QStringLiteral("%1 的字段与本系统的不同：缺少字段“%2”").arg(name, field.name);
    if (field_kind(found->type) != field_kind(field.type)) {
      return QStringLiteral("%1 的字段与本系统的不同：字段“%2”的类型不同").arg(name, field.name);
    }
  }
  return {};
}

// Why the unpacked settings file `staged` cannot stand in for the running
// `current`: an enciphered settings file (the running one opens with the
// settings password, or the archive's does not look like text) that does not
// open, or a plain one that is not text. Empty when it reads.
QString settings_refusal(const QString& staged, const QString& current, const QString& name) {
  const QString password = platform::settings::settings_password();
  if (core::settings_ini_lines(staged, password)) return {};
  QByteArray bytes;
  if (!platform::files::read_file(staged, &bytes)) return QStringLiteral("设置文件 %1 无法读取").arg(name);
  const bool enciphered_here = QFileInfo(current).isFile() && core::settings_ini_lines(current, password);
  bool text = true;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\r' && u != '\n' && u != 0x1a) text = false;
  }
  if (enciphered_here || !text) return QStringLiteral("设置文件 %1 无法读取").arg(name);
  return {};
}

// Checks every table and settings file under the unpacked member `unpacked`
// (a folder or one file) against the running `current`; `name` is its path in
// the archive. The refusal names the first file that cannot be read.
QString member_refusal(const QString& unpacked, const QString& current, const QString& name) {
  const QFileInfo info(unpacked);
  if (!info.isDir()) {
    const QString lower = name.toLower();
    // The folder vmd holds the first run's marks (vmd.edb says the data were set
    // up, vmd.ini what the first run did): neither a table nor the settings file.
    // The operators' table beside them is a table like any other.
    if (lower == QLatin1String("vmd/vmd.edb") || lower == QLatin1String("vmd/vmd.ini")) return {};
    if (lower.endsWith(QLatin1String(".edb"))) return table_refusal(unpacked, current, name);
    if (lower.endsWith(QLatin1String(".ini"))) return settings_refusal(unpacked, current, name);
    return {};
  }
  const QFileInfoList items = QDir(unpacked).entryInfoList(
      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& item : items) {
    const QString refusal = member_refusal(item.filePath(), QDir(current).filePath(item.fileName()),
                                           name + QLatin1Char('/') + item.fileName());
    if (!refusal.isEmpty()) return refusal;
  }
  return {};
}

// Whether an archive may lack the member `listed`: the partner statements and the
// settings of the size classes and stock print, which archives of earlier versions
// do not hold (those stay as they are). Any other
// member missing makes the archive part of a data set, which would put the books
// of one day beside the stock and the partners of another.
bool may_lack(const QString& listed) {
  return listed == QLatin1String("dzk/") || listed == QLatin1String(kClassSettingsFile);
}

// Where one run puts what the data folders hold and the data set put back lacks:
// a sub-folder of its own, named by its time, inside the set-aside folder staged
// with the members, which takes along what earlier runs set aside. Made at the
// first file, so a run that sets nothing aside stages nothing.
class SetAside {
 public:
  SetAside(QString home, QString staging) : home_(std::move(home)), staging_(std::move(staging)) {}

  // Copies `from` to `relative` (a data folder's name and the path below it) in
  // this run's folder.
  bool place(const QString& from, const QString& relative) {
    if (run_.isEmpty() && !start()) return false;
    const QString target = QDir(run_).filePath(relative);
    return platform::files::make_folder(QFileInfo(target).path()) && platform::files::copy_file(from, target);
  }
  bool used() const { return !run_.isEmpty(); }
  static QString name() { return QString::fromUtf8(kSetAsideFolder); }

 private:
  bool start() {
    const QString staged = QDir(staging_).filePath(name());
    const QString earlier = QDir(home_).filePath(name());
    if (QFileInfo(earlier).isDir() ? !platform::files::copy_folder_tree(earlier, staged)
                                   : !platform::files::make_folder(staged)) {
      return false;
    }
    const QString stamp = platform::text::now().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString run = stamp;
    for (int n = 2; QFileInfo::exists(QDir(staged).filePath(run)); ++n)
      run = stamp + QStringLiteral("-%1").arg(n);
    run = QDir(staged).filePath(run);
    if (!platform::files::make_folder(run)) return false;
    run_ = run;
    return true;
  }

  QString home_;
  QString staging_;
  QString run_;
};

// The files the installation ships in its data folder `folder`, as paths below it
// in lower case (names in the program directory are matched without ASCII case).
QSet<QString> shipped_files(const QString& folder) {
  QSet<QString> shipped;
  const QDir root(QDir(platform::files::ys_dir()).filePath(folder));
  QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) shipped << root.relativeFilePath(it.next()).toLower();
  return shipped;
}

// What the running data folder `current` (`relative`: the folder's name and the
// path below it) holds and the archive's `staged` lacks. It names the records of
// the data replaced (a table made since names the goods and customers entered
// since; a month's wage sheet says a month was saved whose wage records are not
// put back), so it goes to `aside`. Two kinds stay in use instead: a folder's
// hidden files and folders (no data of the shop's, but the user's: the folder
// replaced is removed), and a file the installation ships that is no wage sheet,
// which an archive of an older version may lack while the program needs it (the
// start would not make it again). Links stay in use as links (keep_link). A name is the archive's in
// whatever ASCII case it holds it, as the program opens it.
bool keep_or_set_aside(const QString& current, const QString& staged, const QString& relative,
                       const QSet<QString>& shipped, const QStringList& sheets, SetAside& aside) {
  for (const QFileInfo& item : QDir(current).entryInfoList(
           QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = QDir(staged).filePath(item.fileName());
    if (item.isSymLink()) {
      if (!keep_link(item, target)) return false;
      continue;
    }
    const QString below = relative + QLatin1Char('/') + item.fileName();
    if (item.isDir() && item.fileName().startsWith(QLatin1Char('.'))) {
      if (!platform::files::is_folder(target) && !platform::files::copy_folder_tree(item.filePath(), target))
        return false;
      continue;
    }
    if (item.isDir()) {
      if (!platform::files::make_folder(target) ||
          !keep_or_set_aside(item.filePath(), target, below, shipped, {}, aside))
        return false;
      continue;
    }
    if (platform::files::exists(target)) continue;
    const QString inside_folder = below.section(QLatin1Char('/'), 1).toLower();
    const bool kept = item.fileName().startsWith(QLatin1Char('.')) ||
                      (shipped.contains(inside_folder) && !sheets.contains(item.fileName()));
    if (kept ? !platform::files::copy_file(item.filePath(), target) : !aside.place(item.filePath(), below))
      return false;
  }
  return true;
}

DataSetUpgrade& data_set_upgrade() {
  static DataSetUpgrade upgrade;
  return upgrade;
}

}  // namespace

void set_data_set_upgrade(DataSetUpgrade upgrade) { data_set_upgrade() = std::move(upgrade); }

// dzk, the partner statements and the orders' deposits, is written with the books
// and the stock: a data set without it would not be the shop's data of one day.
const QStringList& backup_folders() {
  static const QStringList folders = {"gzk", "rsk", "hsk", "tck", "spk", "jgk", "khk", "gyk", "xsk", "cgk", "cwk", "dzk"};
  return folders;
}

const QStringList& transfer_folders() {
  static const QStringList folders = {"vmd", "rsk", "gzk", "hsk", "tck", "spk", "jgk",
                                      "khk", "gyk", "xsk", "cgk", "cwk", "dzk"};
  return folders;
}

QStringList backup_members() {
  return as_folders(backup_folders()) << QStringLiteral("vmd.ini") << QStringLiteral("vmd/")
                                      << QString::fromUtf8(kClassSettingsFile);
}

QStringList transfer_members() { return as_folders(transfer_folders()) << QString::fromUtf8(kClassSettingsFile); }

QString typed_directory(const QString& typed) { return platform::text::trim_blanks(typed); }

QString archive_directory(const QString& typed) {
  return typed.isEmpty() ? QString() : platform::files::resolve_path(typed);
}

QString archive_directory_refusal(const QString& directory, const QStringList& folders, const QString& what) {
  const QString target = canonical_or_clean(directory);
  const QString home = canonical_or_clean(platform::files::program_dir());
  if (target == home) {
    return QStringLiteral("不能将%1数据放到安装目录，只能放到其他路径或安装目录的其他文件夹中").arg(what);
  }
  // Each folder as the program finds it: an older installation's may be named in
  // capitals.
  for (const QString& folder : folders) {
    if (inside(target, canonical_or_clean(platform::files::resolve_path(folder)))) {
      return QStringLiteral("不能将%1数据放到要%1的文件夹“%2”中，请选择其他路径").arg(what, folder);
    }
  }
  // The updater empties its working folders whenever it starts, and moves what
  // its staging folder holds into the installation: an archive there is lost.
  for (const char* working : {platform::files::kUpdateStagingFolder, platform::files::kUpdateBackupFolder}) {
    const QString folder = QString::fromUtf8(working);
    if (inside(target, canonical_or_clean(platform::files::resolve_path(folder)))) {
      return QStringLiteral("不能将%1数据放到在线升级使用的文件夹“%2”中，请选择其他路径").arg(what, folder);
    }
  }
  return QString();
}

bool pack_data_set(const QString& archive, const QStringList& members, QString* error, const Progress& progress) {
  // Every change is on disk and no file is held while it is read.
  platform::db::close_all_tables();
  // A settings text whose write failed after its change committed waits beside it
  // for the next start, and the archive never holds waiting files: it is put in
  // place first, or the archive would hold the change's tables beside the file as
  // it was before, for good once put back.
  for (const QString& member : members) {
    if (!member.endsWith(QLatin1Char('/'))) continue;
    const QStringList left =
        platform::db::finish_files_following_changes_in(platform::files::resolve_path(member.chopped(1)));
    if (!left.isEmpty()) {
      *error = QStringLiteral("%1 未能随上次的修改写入，请检查磁盘后再试").arg(left.first());
      return false;
    }
  }
  // The busy window paints and takes its closes before the first file, also when
  // the whole packing is over sooner than the archive's first tick.
  if (progress) progress();
  platform::archive::PackOptions options;
  options.progress = progress;
  if (platform::archive::pack_zip(archive, platform::files::program_dir(), members, options)) return true;
  *error = platform::archive::last_error();
  return false;
}

std::optional<QStringList> stored_operator_names() {
  const core::RecordHome& operators = core::record_home(core::RecordKind::kOperator);
  const QString file = QString(operators.file).replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList names;
  platform::db::Table table;
  if (!table.open(QDir(platform::files::program_dir()).filePath(file), platform::settings::table_password()) ||
      !table.for_each({}, [&](const platform::db::Record& r) {
        names << r.text(operators.name_field);
        return true;
      }))
    return std::nullopt;
  return names;
}

QStringList wage_sheet_files(const QString& folder) { return platform::files::list_files(folder, QStringLiteral("*.?")); }

bool copy_missing_files(const QString& from, const QString& to) {
  const QDir source(from);
  for (const QFileInfo& item :
       source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    // A hidden file (a folder's ".keep") stays with its folder; hidden folders
    // are no data.
    if ((item.isDir() && item.fileName().startsWith(QLatin1Char('.'))) || item.isSymLink()) continue;
    const QString target = QDir(to).filePath(item.fileName());
    if (item.isDir()) {
      if (!platform::files::make_folder(target) || !copy_missing_files(item.filePath(), target)) return false;
    } else if (!platform::files::exists(target) && !platform::files::copy_file(item.filePath(), target)) {
      return false;
    }
  }
  return true;
}

bool keep_hidden_entries(const QString& current, const QString& staged) {
  for (const QFileInfo& item : QDir(current).entryInfoList(
           QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = QDir(staged).filePath(item.fileName());
    if (item.isSymLink()) {
      if (!keep_link(item, target)) return false;
      continue;
    }
    if (!item.fileName().startsWith(QLatin1Char('.'))) {
      if (item.isDir() && platform::files::is_folder(target) && !keep_hidden_entries(item.filePath(), target))
        return false;
      continue;
    }
    if (item.isDir() ? platform::files::is_folder(target) : platform::files::exists(target)) continue;
    if (item.isDir() ? !platform::files::copy_folder_tree(item.filePath(), target)
                     : !platform::files::copy_file(item.filePath(), target))
      return false;
  }
  return true;
}

bool replace_from_archive(const QString& archive, const QStringList& members, QString* error, const Progress& progress,
                          const StageAlso& also) {
  platform::db::close_all_tables();
  const QString home = platform::files::program_dir();
  platform::files::FolderReplacement replacement(home);
  if (!replacement.begin()) return (*error = replacement.error(), false);
  platform::archive::ExtractOptions options;
  // What the archive unpacks to must fit beside the data it replaces.
  options.keep_free_bytes = kKeptFreeBytes;
  if (!platform::archive::extract_zip(archive, replacement.scratch(), options)) {
    *error = platform::archive::last_error();
    return false;
  }
  if (progress) progress();
  // Tables of an older version are brought to the running layouts first, as the
  // start brings them; what then still differs is refused below.
  if (const DataSetUpgrade& upgrade = data_set_upgrade()) {
    upgrade(replacement.scratch());
    platform::db::close_all_tables();
    if (progress) progress();
  }
  // Every table and settings file the archive puts back must read as the program
  // reads it, before anything is put in place: one that does not refuses the
  // whole archive.
  QStringList taken;
  for (const QString& listed : members) {
    const bool folder = listed.endsWith(QLatin1Char('/'));
    const QString name = folder ? listed.chopped(1) : listed;
    const QString unpacked = QDir(replacement.scratch()).filePath(name);
    const QFileInfo info(unpacked);
    if (!info.exists() || info.isDir() != folder) {
      if (may_lack(listed)) continue;
      platform::db::close_all_tables();
      *error = QStringLiteral("压缩文件 %1 中没有%2，不是本系统完整的数据").arg(archive, name);
      return false;
    }
    const QString refusal = member_refusal(unpacked, QDir(home).filePath(name), name);
    if (!refusal.isEmpty()) {
      platform::db::close_all_tables();
      *error = QStringLiteral("压缩文件中的%1").arg(refusal);
      return false;
    }
    taken << listed;
    if (progress) progress();
  }
  platform::db::close_all_tables();
  QStringList placed;
  // Each data folder is the archive's: what the running one holds beyond it goes
  // into the set-aside folder, staged here and put in place in the same step as
  // the data, so a stop leaves either the data replaced with nothing moved or the
  // data put back with everything it lacked set aside. The operators folder
  // keeps its files as before: the first run's marks are no data and name nothing.
  SetAside aside(home, replacement.staging());
  for (const QString& listed : taken) {
    const bool folder = listed.endsWith(QLatin1Char('/'));
    const QString name = folder ? listed.chopped(1) : listed;
    const QString unpacked = QDir(replacement.scratch()).filePath(name);
    const QString staged = QDir(replacement.staging()).filePath(name);
    if (!platform::files::move_file(unpacked, staged)) return (*error = platform::files::last_error(), false);
    const QString current = QDir(home).filePath(name);
    if (folder && QFileInfo(current).isDir()) {
      const bool data = backup_folders().contains(name);
      const QStringList sheets = name == QLatin1String(kWagesFolder) ? wage_sheet_files(current) : QStringList();
      if (data ? !keep_or_set_aside(current, staged, name, shipped_files(name), sheets, aside)
               : !copy_missing_files(current, staged) || !keep_hidden_entries(current, staged)) {
        *error = platform::files::last_error();
        return false;
      }
    }
    placed << name;
    if (progress) progress();
  }
  if (placed.isEmpty()) {
    *error = QStringLiteral("压缩文件 %1 中没有本系统的数据").arg(archive);
    return false;
  }
  if (aside.used()) placed << SetAside::name();
  if (also && !also(replacement.staging(), &placed, error)) return false;
  // Another program holding keys of the data set replaced tells by the stamp.
  if (!platform::db::stamp_data_set(replacement.staging(), &placed))
    return (*error = platform::files::last_error(), false);
  if (!replacement.commit(placed)) return (*error = replacement.error(), false);
  partners::forget_all_partner_renames();
  // The operators put in place are the data set's: a record naming one of them is
  // his, also where the logged-in operator bore that name before a rename of his.
  if (placed.contains(QStringLiteral("vmd"))) {
    if (const std::optional<QStringList> names = stored_operator_names()) core::note_operator_table_replaced(*names);
  }
  return true;
}

}  // namespace maintenance
