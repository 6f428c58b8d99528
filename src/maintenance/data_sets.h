#pragma once

// The shop's data set as the maintenance tools move it: which folders and files of
// the program directory a backup and an export hold, packing them into one archive,
// and putting an archive's data set in place of the running one.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace maintenance {

// Called now and then during a long step (the busy window keeps moving).
using Progress = std::function<void()>;

// The data folders a backup holds, in the order they are copied.
const QStringList& backup_folders();
// The folders an export holds: the operators folder `vmd`, then the data folders.
const QStringList& transfer_folders();

// The settings file of the program directory that keeps what belongs to the data
// set's records by their names: the size classes' detail titles under each class
// title, the stock print's ticked warehouses by place in the warehouse list. The
// data set's classes and warehouses come with it: so does this file, or the
// titles of a class renamed or deleted since would be lost to the class put
// back, and a class of a title made since would take over another's titles.
inline constexpr const char* kClassSettingsFile = "cspz.ini";

// The members of an archive, folders written with a trailing "/": a backup holds
// the data folders, the general settings file, the operators folder and
// kClassSettingsFile; an export the operators folder, the data folders and
// kClassSettingsFile, never the general settings file. An archive of an earlier
// version that lacks kClassSettingsFile leaves the running one as it is.
QStringList backup_members();
QStringList transfer_members();

// The directory a path box holds as its user means it: the blanks around the
// text (a space pasted with a path, the full-width blank of the input method)
// are no part of it. Every tool that takes a typed directory reads it so, and
// stores it so.
QString typed_directory(const QString& typed);

// Where the archive directory the user typed or chose lies: one typed without its
// full path lies in the program directory, as every path the program names, not
// in whatever folder the program was started from. Empty for an empty text.
QString archive_directory(const QString& typed);

// Why `directory` cannot receive an archive of `folders` (empty when it can): the
// program directory itself, or a directory inside one of the folders packed (the
// archive would be packed into itself). `what` names the tool in the message.
QString archive_directory_refusal(const QString& directory, const QStringList& folders, const QString& what);

// Packs `members` of the program directory into `archive` after closing every
// table; a failure leaves an earlier archive of that name as it was. `error` gets
// the cause.
[[nodiscard]] bool pack_data_set(const QString& archive, const QStringList& members, QString* error,
                                 const Progress& progress = {});

// Puts the data set of `archive` in place of the program directory's, member by
// member of `members` (what the archive holds beyond them is not taken): the whole
// archive is unpacked and checked in a staging folder first, each data folder is
// made the archive's (what the running one holds beyond it goes into the
// set-aside folder, but for hidden files and files the installation ships, which
// stay; the operators folder keeps what it holds), and the members and the
// set-aside folder are swapped in as one step, nothing deleted. An unreadable, damaged or unsafe
// archive changes nothing. `error` gets the cause. `also`, when given, stages more
// of the program directory beside the members (in the replacement's staging
// folder, where the members then stand, adding what it staged to `placed`) to
// go in with them in the same step; false, with `error` set, changes nothing.
using StageAlso = std::function<bool(const QString& staging, QStringList* placed, QString* error)>;
[[nodiscard]] bool replace_from_archive(const QString& archive, const QStringList& members, QString* error,
                                        const Progress& progress = {}, const StageAlso& also = {});

// The folder of the program directory that a restore or an import moves into
// what the data folders held and the data set put back lacks (a table made since,
// a month's wage sheet saved since): one sub-folder per run, named by its time,
// holding those files under their folders as they stood. What it names belongs to
// the data replaced, so it is neither left beside the data put back nor lost.
inline constexpr const char* kSetAsideFolder = "恢复导入时移出的文件";

// The month wage sheets directly in the wages folder `folder` (gzk): files
// without an extension, as "*.?" finds them. A sheet says its month was saved and
// paid, so it goes with the wage records it was saved with: a data set put back
// sets aside every sheet of the running one that it lacks.
QStringList wage_sheet_files(const QString& folder);
inline constexpr const char* kWagesFolder = "gzk";

// The conversions the program runs at its start over tables of older versions,
// run by replace_from_archive over the unpacked data set (its folder given as the
// program directory) before the data set is checked: an archive of an older
// version is then taken as a start would have taken its tables, not refused for
// the fields the start adds. Installed by the program at its start (it lives above
// this module); without it an older archive is refused for those fields.
using DataSetUpgrade = std::function<void(const QString& directory)>;
void set_data_set_upgrade(DataSetUpgrade upgrade);

// The operators' names as the program directory's operator table stores them;
// nothing when it cannot be read.
std::optional<QStringList> stored_operator_names();

// Copies every file under `from` that `to` lacks (sub-folders too, hidden files
// included, hidden folders and links left out), keeping the files `to` has; a
// file `to` holds under its name in another ASCII case is the same file, as the
// program opens it.
[[nodiscard]] bool copy_missing_files(const QString& from, const QString& to);

// Copies into `staged`, the new form of the data folder `current`, the hidden
// files and folders of `current` (and of its sub-folders `staged` has too) that it
// lacks: no data of the shop's, but the user's, and the folder replaced is removed
// with them. Its symbolic links that `staged` lacks go there as links (never
// followed: what they lead to stays where it is, untouched).
[[nodiscard]] bool keep_hidden_entries(const QString& current, const QString& staged);

}  // namespace maintenance
