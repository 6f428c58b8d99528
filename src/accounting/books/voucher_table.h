#pragma once

// The voucher table hsk\pz.edb (25 fields, core::kVoucherFieldNames) and the work
// copies the voucher window keeps beside it: hsk\dnpzxsk.edb (the accounting
// year), hsk\dypzxsk.edb (the selected month, by 号) and lsk\tcpz.edb (the voucher
// on screen, by 行次). Fields are read and written by name.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "core/shared/voucher_line.h"

namespace accounting {

inline constexpr int kVoucherFields = 25;

// The voucher fields the routines match on; the multi-column books and the
// allocation work tables name theirs alike.
inline const QString kFieldYear = QStringLiteral("年");
inline const QString kFieldMonth = QStringLiteral("月");
inline const QString kFieldDay = QStringLiteral("日");
inline const QString kFieldNumber = QStringLiteral("号");
inline const QString kFieldLineNo = QStringLiteral("行次");
inline const QString kFieldKind = QStringLiteral("颜色");
inline const QString kFieldSubject = QStringLiteral("总账科目");

// Where the voucher window's tables lie and how they open.
struct VoucherFiles {
  QString books_folder;       // hsk
  QString work_folder;        // lsk
  QString allocation_folder;  // ftk: the allocation work tables of the voucher being entered
  QString password;

  QString voucher_table() const { return books_folder + QStringLiteral("/pz.edb"); }
  QString year_copy() const { return books_folder + QStringLiteral("/dnpzxsk.edb"); }
  QString month_copy() const { return books_folder + QStringLiteral("/dypzxsk.edb"); }
  QString voucher_copy() const { return work_folder + QStringLiteral("/tcpz.edb"); }
  QString first_level_subjects() const { return books_folder + QStringLiteral("/zzkm.edb"); }
  QString three_column_details() const { return books_folder + QStringLiteral("/slkm.edb"); }
  QString multi_column_details() const { return books_folder + QStringLiteral("/dlkm.edb"); }
  QString print_settings() const { return books_folder + QStringLiteral("/dycc.ini"); }
};

// The voucher files of a program directory with the books folder `books_folder`:
// lsk and ftk under the program directory.
VoucherFiles voucher_files(const QString& books_folder, const QString& password);

// One voucher line as texts, field n at index n - 1: numbers as to_text writes
// them, 系统生成 "真"/"假".
using VoucherCells = std::array<QString, kVoucherFields>;

// 年, 月, 号 of a voucher.
struct VoucherKey {
  int year = 0;
  int month = 0;
  int number = 0;
  friend bool operator==(const VoucherKey&, const VoucherKey&) = default;
};

// The index that lets the year and month copies and the number checks find a
// year's lines without walking every year (made inside pz.edb when missing).
inline const QString kVoucherYearIndex = QStringLiteral("pzyear");
// The ledger pages' indexes: a subject's lines of a year by month, with what the
// page sums, so a month's page reads that subject's part of the index and the
// month's lines, however many lines the year holds (made beside the year index).
inline const QStringList kFirstLevelPageIndex = {QStringLiteral("总账科目"), QStringLiteral("年"), QStringLiteral("月"),
                                                 QStringLiteral("借方金额"), QStringLiteral("贷方金额")};
inline const QStringList kDetailPageIndex = {QStringLiteral("核算科目"), QStringLiteral("明细科目"), QStringLiteral("年"),
                                             QStringLiteral("月"),       QStringLiteral("颜色"),     QStringLiteral("借方金额"),
                                             QStringLiteral("贷方金额")};
[[nodiscard]] bool ensure_voucher_index(const VoucherFiles& files, QString* error);

// `target` := the lines of the voucher table `voucher_table` whose 年 is `year`
// (within 1e-7), found through the year index (made when missing).
[[nodiscard]] bool copy_voucher_year(const QString& voucher_table, const QString& password, double year,
                                     const QString& target, QString* error);
// dnpzxsk.edb := the lines of pz.edb whose 年 is `year`.
[[nodiscard]] bool make_year_copy(const VoucherFiles& files, int year, QString* error);
// dypzxsk.edb := the lines of dnpzxsk.edb whose 月 is `month`, by 号.
[[nodiscard]] bool make_month_copy(const VoucherFiles& files, int month, QString* error);
// The distinct 号 of the month copy, ascending, as texts.
QStringList month_voucher_numbers(const VoucherFiles& files, QString* error);
// tcpz.edb := the lines of the month copy whose 号 is `number`, by 行次; returns
// them in that order.
std::vector<VoucherCells> load_voucher_lines(const VoucherFiles& files, int number, QString* error);

// Empties the allocation work folder (ftk): the work tables belong to one voucher.
[[nodiscard]] bool clear_allocation_folder(const VoucherFiles& files, QString* error);
// The allocation work tables in ftk (full paths).
QStringList allocation_work_tables(const VoucherFiles& files);

}  // namespace accounting
