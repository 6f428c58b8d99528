#include "maintenance/cleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>
#include <tuple>

#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "core/shared/warehouse_list.h"
#include "core/shared/year_letters.h"
#include "partners/account_postings.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/folder_replacement.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"

namespace maintenance {
namespace {

const QString kCopyFolder = QStringLiteral("qlk");

// Copies `folder` of `from` into `to`; a folder the installation never made gives
// an empty one.
bool copy_data_folder(const QString& from, const QString& to, const QString& folder) {
  const QString source = QDir(from).filePath(folder);
  const QString target = QDir(to).filePath(folder);
  if (!QFileInfo(source).isDir()) return platform::files::make_folder(target);
  return platform::files::copy_folder_tree(source, target);
}

// The month wage sheets of `dir` when it is the wages folder `folder`.
bool drop_wage_sheets(const QString& dir, const QString& folder) {
  if (folder != QLatin1String(kWagesFolder)) return true;
  for (const QString& name : wage_sheet_files(dir)) {
    if (!platform::files::delete_file(QDir(dir).filePath(name))) return false;
  }
  return true;
}

// The folder copy reads through a link to a file and copies what it leads to: in
// `staged`, made from `current` so, each such copy of a file that is no table goes
// back to being the link (keep_hidden_entries then keeps it, with the links to
// folders the copy left out). A link to a table keeps its copy, emptied with the
// data: the shop's table is the data folder's own, and what the link led to stays
// as it was. False on a failure.
bool unfollow_file_links(const QString& current, const QString& staged) {
  for (const QFileInfo& item : QDir(current).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QDir(staged).filePath(item.fileName());
    if (!item.isSymLink()) {
      if (item.isDir() && QFileInfo(target).isDir() && !unfollow_file_links(item.filePath(), target))
        return false;
      continue;
    }
    const QFileInfo copied(target);
    if (item.isDir() || platform::db::is_table_file_path(target) || !copied.isFile() || copied.isSymLink())
      continue;
    if (!platform::files::delete_file(target)) return false;
  }
  return true;
}

QStringList with_copy_folder() { return QStringList(initialisation_folders()) << kCopyFolder; }

// Only the copy's folders of `qlk` are made anew: what else its user keeps there
// (a backup or an export made into it) goes into the new `qlk` as it is.
bool keep_beside_copy(const QString& old_copy, const QString& new_copy) {
  for (const QFileInfo& item :
       QDir(old_copy).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (item.isDir() && initialisation_folders().contains(item.fileName(), Qt::CaseInsensitive)) continue;
    if (item.isDir() && item.fileName().startsWith(QLatin1Char('.'))) continue;
    // The operators of the old copy's day are not those of the new copy's.
    if (item.fileName() == QLatin1String(kCopyOperatorsFile)) continue;
    // A link the user keeps there stays a link, never followed.
    if (item.isSymLink()) {
      if (!platform::files::copy_link(item.filePath(), QDir(new_copy).filePath(item.fileName())))
        return false;
      continue;
    }
    const QString target = QDir(new_copy).filePath(item.fileName());
    if (item.isDir() ? !platform::files::make_folder(target) || !copy_missing_files(item.filePath(), target)
                     : !platform::files::copy_file(item.filePath(), target)) {
      return false;
    }
  }
  return true;
}

const QString kSettingsFile = QString::fromUtf8(core::general_settings::kFileName);

// The names of the operators of now, blanks at the ends aside; nullopt when the
// operator table cannot be read (the login reports that on its own).
std::optional<QSet<QString>> operator_names_now() {
  const std::optional<QStringList> stored = stored_operator_names();
  if (!stored) return std::nullopt;
  QSet<QString> names;
  for (const QString& name : *stored) names.insert(name.trimmed());
  return names;
}

// The copy's kept documents name the operators of its day: they go into the copy
// with it, so that its undo tells an operator renamed or deleted since from a maker
// who was already gone on that day. False on a write failure; an operator table
// that cannot be read writes no list (the undo then judges as for an older copy).
bool write_copy_operators(const QString& copy) {
  const std::optional<QSet<QString>> names = operator_names_now();
  if (!names) return true;
  QStringList lines(names->cbegin(), names->cend());
  lines.sort();
  return platform::files::write_file(QDir(copy).filePath(QLatin1String(kCopyOperatorsFile)),
                                     (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The operators of the copy's day; nullopt for a copy made before they were kept.
std::optional<QSet<QString>> copy_operators(const QString& copy) {
  const QString file = QDir(copy).filePath(QLatin1String(kCopyOperatorsFile));
  QByteArray bytes;
  if (!QFileInfo(file).isFile() || !platform::files::read_file(file, &bytes)) return std::nullopt;
  QSet<QString> names;
  for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    names.insert(line.trimmed());
  return names;
}

}  // namespace

// The fixed warehouses of sales and of purchases in the settings, made to name a
// warehouse of `warehouses` (a list that has just replaced the shop's): the code
// `preferred` holds (the settings kept with the data put back) when the list has
// it, else the code stored when the list has it, else the default warehouse (the
// first one when the list has no 401); the name is the list's name of the code.
// Nothing when the settings already agree, cannot be read, or the list cannot be read.
QList<core::SettingsEntry> fixed_warehouse_entries(const QString& settings_file, const QString& warehouses,
                                                   const QString& password,
                                                   const std::optional<QStringList>& preferred) {
  namespace keys = core::general_settings;
  platform::db::Table table;
  if (!QFileInfo(warehouses).isFile() || !table.open(warehouses, password)) return {};
  bool empty = false;
  const QList<core::WarehouseEntry> list = core::read_warehouse_list(table, &empty);
  table.close();
  if (empty) return {};
  const std::optional<QStringList> lines =
      core::settings_ini_lines(settings_file, platform::settings::settings_password());
  if (!lines) return {};
  const auto name_of = [&list](const QString& code) -> std::optional<QString> {
    for (const core::WarehouseEntry& w : list)
      if (w.code == code) return w.name;
    return std::nullopt;
  };
  QList<core::SettingsEntry> entries;
  for (const auto& [code_key, name_key] :
       {std::pair{keys::kRetailWarehouseCode, keys::kRetailWarehouseName},
        std::pair{keys::kPurchaseWarehouseCode, keys::kPurchaseWarehouseName}}) {
    const QString stored_code = core::settings_lines_read(lines, code_key);
    const QString stored_name = core::settings_lines_read(lines, name_key);
    QStringList candidates;
    if (preferred) candidates << core::settings_lines_read(preferred, code_key).trimmed();
    candidates << stored_code.trimmed() << QString::fromUtf8(code_key.default_value) << list.first().code;
    const auto chosen = std::find_if(candidates.cbegin(), candidates.cend(),
                                     [&](const QString& code) { return name_of(code).has_value(); });
    const QString code = *chosen;
    const QString name = *name_of(code);
    const QString section = QString::fromUtf8(code_key.section);
    if (code != stored_code) entries << core::SettingsEntry{section, QString::fromUtf8(code_key.key), code};
    // An empty name cannot be stored; the code alone then says which warehouse.
    if (name != stored_name && core::settings_value_storable(name))
      entries << core::SettingsEntry{section, QString::fromUtf8(name_key.key), name};
  }
  return entries;
}

namespace {

// The settings file beside the data: a copy of it goes into the staged copy folder
// with the data it was set for, and it is staged with its fixed warehouses naming
// warehouses of the staged list (preferring those of `kept`, the settings kept
// with the data put back), joining `members` when it changes. False on a failure.
bool stage_settings(const QString& home, const QString& staging, const QString& password,
                    const std::optional<QStringList>& kept, QStringList* members) {
  const QString settings_file = QDir(home).filePath(kSettingsFile);
  if (!QFileInfo(settings_file).isFile()) return true;
  if (!platform::files::copy_file(settings_file, QDir(staging).filePath(kCopyFolder + "/" + kSettingsFile)))
    return false;
  const QList<core::SettingsEntry> entries = fixed_warehouse_entries(
      settings_file, QDir(staging).filePath(QStringLiteral("spk/cksz.edb")), password, kept);
  if (entries.isEmpty()) return true;
  const QString staged = QDir(staging).filePath(kSettingsFile);
  if (!platform::files::copy_file(settings_file, staged)) return false;
  if (!core::settings_ini_write(staged, platform::settings::settings_password(), entries)) return false;
  *members << kSettingsFile;
  return true;
}

}  // namespace

const QStringList& initialisation_folders() {
  static const QStringList folders = {"cgk", "cwk", "gyk", "gzk", "hsk", "khk", "rsk", "spk", "tck", "xsk", "dzk"};
  return folders;
}

QDate end_in_start_year(const QDate& start, const QDate& end) {
  if (start.year() == end.year()) return end;
  const QDate first_of_month(start.year(), end.month(), 1);
  return QDate(start.year(), end.month(), std::min(end.day(), first_of_month.daysInMonth()));
}

QStringList document_tables(int year) {
  const QString letters = core::year_letters(QString::number(year));
  return {"xsk\\" + letters + "spltt.edb", "xsk\\" + letters + "spltw.edb", "cgk\\" + letters + "spltt.edb",
          "cgk\\" + letters + "spltw.edb", "cwk\\" + letters + "cwltt.edb"};
}

Outcome clean_documents(const QDate& from, const QDate& to, const QString& password) {
  const QStringList tables = document_tables(from.year());
  if (!platform::files::exists(tables.first())) return done(QString());
  if (from > to) return refused(QStringLiteral("开始日期不能晚于结束日期"));
  QStringList present;
  for (const QString& table : tables) {
    if (platform::files::exists(table)) present << table;
  }
  platform::db::AtomicChange change(present);
  if (!change.ok()) return failed(QStringLiteral("清理失败，单据未被删除"), change.error());
  for (const QString& path : present) {
    platform::db::Table table;
    if (!table.open(path, password) || !table.remove(platform::db::date_between(QStringLiteral("日期"), from, to))) {
      return failed(QStringLiteral("清理失败，单据未被删除"), platform::files::resolve_path(path) + "：" + table.error());
    }
  }
  if (!change.commit()) return failed(QStringLiteral("清理失败，单据未被删除"), change.error());
  return done(QStringLiteral("清理完毕"));
}

Outcome initialise_data(const QString& password, const Progress& progress) {
  const QString home = platform::files::program_dir();
  platform::db::close_all_tables();
  platform::files::FolderReplacement replacement(home);
  if (!replacement.begin()) return failed(QStringLiteral("备份失败，请重新操作"), replacement.error(), Notice::kWarning);
  const QString staging = replacement.staging();
  const QString copy = QDir(staging).filePath(kCopyFolder);
  for (const QString& folder : initialisation_folders()) {
    // A hidden folder of the data folder stays in use: the folder replaced goes.
    if (!copy_data_folder(home, copy, folder) || !copy_data_folder(home, staging, folder) ||
        !unfollow_file_links(QDir(home).filePath(folder), QDir(staging).filePath(folder)) ||
        !keep_hidden_entries(QDir(home).filePath(folder), QDir(staging).filePath(folder))) {
      return failed(QStringLiteral("备份失败，请重新操作"), platform::files::last_error(), Notice::kWarning);
    }
    if (progress) progress();
  }
  if (!keep_beside_copy(QDir(home).filePath(kCopyFolder), copy) || !write_copy_operators(copy)) {
    return failed(QStringLiteral("备份失败，请重新操作"), platform::files::last_error(), Notice::kWarning);
  }
  const QString refusal = QStringLiteral("初始化失败，数据未被改动");
  for (const QString& folder : initialisation_folders()) {
    const QString dir = QDir(staging).filePath(folder);
    for (const QString& name : platform::files::list_files(dir, QStringLiteral("*.edb"))) {
      platform::db::Table table;
      if (!table.open(QDir(dir).filePath(name), password) || !table.zap()) {
        return failed(refusal, folder + "\\" + name + "：" + table.error());
      }
    }
    if (progress) progress();
  }
  // The subjects of a fresh installation: the first-level ones and the columns of
  // the multi-column books, whose book files stay (emptied) beside them.
  for (const QString& subjects : {QStringLiteral("hsk/zzkm.edb"), QStringLiteral("hsk/dlkm.edb")}) {
    const QString pristine = QDir(platform::files::ys_dir()).filePath(subjects);
    if (QFileInfo(pristine).isFile() && !platform::files::copy_file(pristine, QDir(staging).filePath(subjects))) {
      return failed(refusal, platform::files::last_error());
    }
  }
  // The warehouses of a fresh installation, the default one among them: the goods
  // table's fixed stock fields and the general settings name it, so an emptied
  // list would keep its code from ever being given again and leave the shop
  // without a warehouse. The goods table comes back as shipped, emptied, with the
  // stock fields of just these warehouses; the detail subjects made below name them.
  {
    const QString shipped = QDir(platform::files::ys_dir()).filePath(QStringLiteral("spk/cksz.edb"));
    const QString goods = QDir(platform::files::ys_dir()).filePath(QStringLiteral("spk/spkc.edb"));
    if (QFileInfo(shipped).isFile() && QFileInfo(goods).isFile()) {
      const QString target = QDir(staging).filePath(QStringLiteral("spk/spkc.edb"));
      platform::db::Table table;
      if (!platform::db::table_file_copy(shipped, QDir(staging).filePath(QStringLiteral("spk/cksz.edb"))) ||
          !platform::db::table_file_copy(goods, target))
        return failed(refusal, platform::db::last_error());
      if (!table.open(target, password) || !table.zap()) return failed(refusal, "spk\\spkc.edb：" + table.error());
    }
  }
  // A multi-column book's fields are its columns, which dlkm lists: each book takes
  // the columns of the subjects just restored. A book shipped comes back as shipped
  // (emptied like the rest); a book of a subject the shipped chart keeps in no
  // columns goes, its columns with it.
  const QString books = QDir(staging).filePath(QStringLiteral("hsk"));
  for (const QString& name : platform::files::list_files(books, QStringLiteral("*.edb"))) {
    if (!name.endsWith(QStringLiteral("fzpz.edb"), Qt::CaseInsensitive) &&
        !name.endsWith(QStringLiteral("fzpzmb.edb"), Qt::CaseInsensitive))
      continue;
    const QString target = QDir(books).filePath(name);
    const QString pristine = QDir(platform::files::ys_dir()).filePath(QStringLiteral("hsk/") + name);
    if (!QFileInfo(pristine).isFile()) {
      if (!platform::db::table_file_delete(target)) return failed(refusal, name + "：" + platform::db::last_error());
      continue;
    }
    platform::db::Table book;
    if (!platform::db::table_file_copy(pristine, target)) return failed(refusal, platform::db::last_error());
    if (!book.open(target, password) || !book.zap()) return failed(refusal, name + "：" + book.error());
  }
  QStringList refused_subjects;
  QString error;
  if (!core::build_detail_subjects_from_ini(core::detail_subject_table_path(QDir(staging).filePath("hsk")),
                                            QDir(home).filePath(QStringLiteral("cspz.ini")), password,
                                            &refused_subjects, &error)) {
    return failed(refusal, error);
  }
  // The month wage sheets go with the wage records just emptied.
  const QString wages = QString::fromUtf8(kWagesFolder);
  if (!drop_wage_sheets(QDir(staging).filePath(wages), wages)) return failed(refusal, platform::files::last_error());
  // The settings' fixed warehouses name warehouses of the list just restored; the
  // settings as they were go into the copy, for the undo.
  QStringList members = with_copy_folder();
  if (!stage_settings(home, staging, password, std::nullopt, &members))
    return failed(refusal, kSettingsFile + "：" + platform::files::last_error());
  if (!platform::db::stamp_data_set(staging, &members)) return failed(refusal, platform::files::last_error());
  platform::db::close_all_tables();
  if (!replacement.commit(members)) return failed(refusal, replacement.error());
  partners::forget_all_partner_renames();
  if (!refused_subjects.isEmpty()) {
    return failed(QStringLiteral("清理完成"), QStringLiteral("以下科目未能写入明细科目表：\n") + refused_subjects.join('\n'),
                  Notice::kWarning);
  }
  return done(QStringLiteral("清理完成"));
}

namespace {

// The operators stay outside the data an undo puts back: a kept document of the
// saved data whose maker was an operator on the copy's day and was renamed or
// deleted since would name no one. A maker who was no operator on that day either
// (deleted before the copy was made) names no one already, and the undo changes
// nothing about that. The first such maker; empty when there is none (or the
// operator table cannot be read, which the login reports on its own).
QString gone_maker(const QString& copy) {
  using core::RecordKind;
  const QString password = platform::settings::table_password();
  const std::optional<QSet<QString>> now = operator_names_now();
  if (!now) return {};
  const QSet<QString>& names = *now;
  // A copy made before the operators were kept with it: every maker is judged.
  const std::optional<QSet<QString>> on_copy_day = copy_operators(copy);
  QString gone;
  for (const core::ReferenceHolder& h : core::holders_of(RecordKind::kOperator)) {
    if (h.hold != core::Hold::kBooks || h.by != core::NamedBy::kPart || h.file.contains(QLatin1Char('*'))) continue;
    const QString file = QDir(copy).filePath(QString(h.file).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!QFileInfo(file).isFile()) continue;
    platform::db::Table table;
    if (!table.open(file, password)) continue;
    std::ignore = table.for_each({}, [&](const platform::db::Record& r) {
      const QString maker = r.text(h.field).split(h.separator).value(h.part).trimmed();
      if (!maker.isEmpty() && !names.contains(maker) && (!on_copy_day || on_copy_day->contains(maker)))
        gone = maker;
      return gone.isEmpty();
    });
    if (!gone.isEmpty()) return gone;
  }
  return {};
}

}  // namespace

QString undo_refusal() {
  const QString copy = QDir(platform::files::program_dir()).filePath(kCopyFolder);
  for (const QString& folder : initialisation_folders()) {
    if (!QFileInfo(QDir(copy).filePath(folder)).isDir()) return QStringLiteral("没有找到上次清理时保存的数据，不能恢复");
  }
  if (const QString maker = gone_maker(copy); !maker.isEmpty()) {
    return QStringLiteral("上次清理时保存的保留单据由操作员“%1”开单，该操作员已改名或删除，不能恢复").arg(maker);
  }
  return QString();
}

Outcome undo_initialisation(const Progress& progress) {
  const QString refusal = undo_refusal();
  if (!refusal.isEmpty()) return refused(refusal, Notice::kWarning);
  const QString home = platform::files::program_dir();
  const QString copy = QDir(home).filePath(kCopyFolder);
  platform::db::close_all_tables();
  platform::files::FolderReplacement replacement(home);
  if (!replacement.begin()) return failed(QStringLiteral("备份失败，请重新操作"), replacement.error(), Notice::kWarning);
  const QString staging = replacement.staging();
  const QString new_copy = QDir(staging).filePath(kCopyFolder);
  for (const QString& folder : initialisation_folders()) {
    // The data replaced now is kept, so a second undo brings it back.
    if (!copy_data_folder(home, new_copy, folder)) {
      return failed(QStringLiteral("备份失败，请重新操作"), platform::files::last_error(), Notice::kWarning);
    }
    // Each folder is the copy's alone. What was made since the initialisation (a
    // kept order, a new year's documents, a month's wage sheet) names the records
    // entered since: it goes with them into the new copy above, never beside the
    // data put back, where it would name goods and customers no one holds.
    // Hidden files and folders are no data of the copy's: those of the running
    // folder stay in use.
    if (!copy_data_folder(copy, staging, folder) ||
        !unfollow_file_links(QDir(home).filePath(folder), QDir(staging).filePath(folder)) ||
        !keep_hidden_entries(QDir(home).filePath(folder), QDir(staging).filePath(folder)))
      return failed(QStringLiteral("恢复失败！"), platform::files::last_error());
    if (progress) progress();
  }
  if (!keep_beside_copy(copy, new_copy) || !write_copy_operators(new_copy)) {
    return failed(QStringLiteral("备份失败，请重新操作"), platform::files::last_error(), Notice::kWarning);
  }
  // The warehouses come back with the data, and the fixed ones the settings had
  // with that data, when they are among them.
  QStringList members = with_copy_folder();
  const std::optional<QStringList> kept =
      core::settings_ini_lines(QDir(copy).filePath(kSettingsFile), platform::settings::settings_password());
  if (!stage_settings(home, staging, platform::settings::table_password(), kept, &members))
    return failed(QStringLiteral("恢复失败！"), kSettingsFile + "：" + platform::files::last_error());
  if (!platform::db::stamp_data_set(staging, &members))
    return failed(QStringLiteral("恢复失败！"), platform::files::last_error());
  platform::db::close_all_tables();
  if (!replacement.commit(members)) return failed(QStringLiteral("恢复失败！"), replacement.error());
  partners::forget_all_partner_renames();
  return done(QStringLiteral("恢复成功！"));
}

}  // namespace maintenance
