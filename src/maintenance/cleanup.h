#pragma once

// Data cleanup: the documents of a date range within one year deleted, the whole
// data set reset to a new installation's (keeping a copy in `qlk`), and that reset
// undone from the copy.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/settings_ini.h"
#include "maintenance/data_sets.h"
#include "maintenance/outcome.h"

namespace maintenance {

// The folders the initialisation empties and copies to `qlk`, in order.
const QStringList& initialisation_folders();

// The end of a documents cleanup's range kept in the start's year: the end's month
// and day in the start's year (29 February becomes the 28th in a common year).
QDate end_in_start_year(const QDate& start, const QDate& end);
inline constexpr const char* kSingleYearRefusal = "选择错误，只能选择单年的时间范围。";

// The year's document tables the documents cleanup deletes from, in order: sales
// headers and lines, purchase and storage headers and lines, finance documents.
QStringList document_tables(int year);

inline constexpr const char* kDocumentsQuestion = "即将清理单据，确定吗";
// "执行清理" of the documents page: every record of the start year's five tables
// whose 日期 lies between `from` and `to` (both days) is deleted, all tables in one
// atomic change; a table the year lacks is passed over. Without the year's sales
// header table nothing is done and nothing said.
Outcome clean_documents(const QDate& from, const QDate& to, const QString& password);

inline constexpr const char* kInitialisationQuestion =
    "数据初始化是专为输入过演习数据的清理工具；运行初始化清理之后，相当于重新安装了一次本软件，所有的设置、"
    "在软件运行中纪录的数据将全部被清空。一定要初始化吗？";
// "执行清理" of the initialisation page: `qlk` receives a copy of the folders (and
// the operators of today, kCopyOperatorsFile); in
// them every table directly in a folder is emptied, the first-level subjects and
// the multi-column books' columns come from `ys`, the detail subjects are made again from the subject
// settings and the month wage sheets of `gzk` go. Built aside and put in place as one step: any failure
// leaves the data as it was. What else lies in `qlk` stays there.
Outcome initialise_data(const QString& password, const Progress& progress = {});

inline constexpr const char* kUndoQuestion = "本次操作可以将数据库恢复到上次清理时的状态，请慎重操作！";
// The operators of the day the copy in `qlk` was made, one name a line (UTF-8),
// written with the copy in the same step. Copies made before it was written lack it.
inline constexpr const char* kCopyOperatorsFile = "czymd.txt";
// Why the undo cannot run (empty when it can): `qlk` lacks a folder of the copy,
// or a kept document of the copy was made by an operator of the copy's day who is
// no operator now (renamed or deleted since: the operators stay outside what the
// undo puts back). A maker who was no operator on the copy's day either passes;
// a copy without kCopyOperatorsFile refuses every maker who is no operator now.
QString undo_refusal();
// "清理恢复": the copy in `qlk` goes over the folders (files made since stay) and
// `qlk` receives the data it replaced (with the operators of today), as one step. Refused when `qlk` holds no
// complete copy.
Outcome undo_initialisation(const Progress& progress = {});

// The settings entries that make the general settings' fixed warehouses of sales
// and purchases (`settings_file`) name a warehouse of the warehouse table
// `warehouses`, which has just replaced the shop's: the code of `preferred` (the
// settings kept with data put back) when the table has it, else the code stored,
// else the default warehouse, else the table's first; the name of that code. None
// when they already agree or either file cannot be read.
QList<core::SettingsEntry> fixed_warehouse_entries(const QString& settings_file, const QString& warehouses,
                                                   const QString& password,
                                                   const std::optional<QStringList>& preferred);

}  // namespace maintenance
