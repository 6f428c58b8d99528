#pragma once

// The pages of the first-level ledger ("一级科目明细账") and the detail ledger
// ("二级科目明细账") without their windows: the subject lists they choose from and
// the page of one subject and month (the rows and cell texts of the grid, the
// panel "上月参考"), read from pz.edb through its year index and from the balance
// tables: each sum straight from one query, the month's lines into memory. Every
// page reads pz as it is, so a voucher saved beside an open ledger shows in its
// next page.
//
// Each ledger window keeps its work tables (the multi-column ledger's) in a folder
// of its own under lsk, so two ledger windows open at once never read each
// other's.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/db/held_tables.h"

namespace accounting {

// The monthly balance tables of the books folder (kBalanceTableName,
// kDetailBalanceTableName): one row per period a carry-forward has been run for,
// read by field name. The December rows of a year open the next one.

// Where a ledger reads and writes.
struct LedgerFiles {
  QString books_folder;  // hsk: pz.edb, zzkm.edb, slkm.edb, bb.edb, mxbb.edb
  QString work_folder;   // the window's own folder under lsk
  QString password;

  QString voucher_table() const { return books_folder + QStringLiteral("/pz.edb"); }
  QString print_settings() const { return books_folder + QStringLiteral("/dycc.ini"); }
};

// A report window's own work folder, lsk/<kind>-<n>, n a serial of this process
// (so a later run reuses the folders): two windows never read each other's work
// tables.
QString window_work_folder(const QString& kind);

// A ledger window's files, in window_work_folder(kind).
LedgerFiles ledger_files(const QString& books_folder, const QString& password, const QString& kind);

// zzkm.edb in table order.
struct LedgerSubject {
  QString name;       // 总账科目
  QString direction;  // 方向
  QString shortcut;   // 快捷方式
};
QList<LedgerSubject> read_first_level_subjects(const QString& books_folder, const QString& password);
// The indexes of the subjects whose shortcut begins with `typed` (GBK bytes,
// case-sensitive, as platform::text::key_begins reads a typed key); an empty text
// matches none.
QList<int> subjects_by_shortcut(const QList<LedgerSubject>& subjects, const QString& typed);

// The first-level subjects of slkm.edb, each once in the order of its first
// record, with the 方向 of that record; nullopt when slkm.edb does not exist.
std::optional<QList<LedgerSubject>> read_three_column_subjects(const QString& books_folder, const QString& password);
// The 明细科目 of `subject` in slkm.edb, in record order.
QStringList read_three_column_details(const QString& books_folder, const QString& password, const QString& subject);

// A subject a ledger window listed, as the chart holds it now: renamed or deleted by
// another window since, its page would show empty under the old name. The
// first-level subject of zzkm.edb with its direction of now, or nullopt; the
// direction of now of `subject` in slkm.edb (its first record's) when slkm.edb
// still holds it with `detail` (any detail when empty), or nullopt.
std::optional<LedgerSubject> first_level_subject_of_now(const QString& books_folder, const QString& password,
                                                        const QString& name);
std::optional<QString> three_column_direction_of_now(const QString& books_folder, const QString& password,
                                                     const QString& subject, const QString& detail);
// What the window says then, naming the subject ("银行存款" or "银行存款/工商银行"),
// before it reads its lists again.
QString gone_ledger_subject_message(const QString& name);

// A year and month of a ledger page; nullopt when the year is not a whole number
// or the month not a whole number from 1 to 12 (empty boxes included).
struct LedgerPeriod {
  int year = 0;
  int month = 0;
};
std::optional<LedgerPeriod> ledger_period(const QString& year, const QString& month);
// Whether the year box's text names the year loaded, as the boxes read a year
// ("２０２６" and " 2026" are 2026).
bool same_ledger_year(const QString& typed, const QString& loaded);

// When a window takes a year: its work folder and the indexes of pz.edb (made
// when missing: the year index, and the pages' indexes of voucher_table.h, through
// which a page reads its subject's lines of the month and the sums before it), and
// those of bb.edb and mxbb.edb through which it finds last December's row of its
// subject or detail. Nothing of the year is copied.
[[nodiscard]] bool prepare_ledger(const LedgerFiles& files, QString* error);

// The tables the pages read (pz.edb, bb.edb, mxbb.edb), held open while a ledger
// window lives, so that each page reads through warm connections.
platform::db::HeldTables hold_ledger_sources(const LedgerFiles& files);

// The grid of a page: 月, 日, 号, 摘要, 借方金额, 贷方金额, 余额.
inline constexpr int kLedgerColumns = 7;
inline constexpr int kLedgerSummaryColumn = 3;
inline const QStringList kLedgerCaptions = {QStringLiteral("月"),       QStringLiteral("日"),
                                            QStringLiteral("号"),       QStringLiteral("摘要"),
                                            QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                                            QStringLiteral("余额")};
inline const QString kCarriedOverText = QStringLiteral("上年结转");
inline const QString kMonthTotalText = QStringLiteral("本月合计");
inline const QString kYearTotalText = QStringLiteral("本年累计");

struct LedgerRow {
  enum class Kind { kCarriedOver, kLine, kMonthTotal, kYearTotal };
  Kind kind = Kind::kLine;
  std::array<QString, kLedgerColumns> cells;
};

struct LedgerPage {
  // The panel "上月参考": the earlier months' debit and credit and the balance at
  // the start of the month, as plain number texts (the balance empty for a
  // subject whose direction is neither "真" nor "假").
  QString earlier_debit;
  QString earlier_credit;
  QString start_balance;
  std::vector<LedgerRow> rows;
  double opening_balance = 0;
  double month_debit = 0;
  double month_credit = 0;
  double month_end_balance = 0;
};

// The amount texts of a page: two decimals and thousands separators, minus kept.
QString ledger_amount_text(double value);
// The same, or nothing for a zero amount (a debit or credit cell with nothing in it).
QString ledger_amount_or_blank(double value);

// The first-level page of `subject` (direction "真" debit side, "假" credit side)
// for `period`, built from pz.edb and bb.edb (read through the tables of `held`,
// the window's hold_ledger_sources, where it holds them: no file is opened for a
// page); nullopt (with the reason in *error) when a table could not be read.
std::optional<LedgerPage> build_first_level_page(const LedgerFiles& files, const QString& subject,
                                                 const QString& direction, const LedgerPeriod& period,
                                                 QString* error, platform::db::HeldTables* held = nullptr);

// The detail page of `detail` under `subject` for `period`, built from pz.edb and
// mxbb.edb (through `held` as above). Header lines (颜色 "真") carry the sums of
// their detail lines and count nowhere.
std::optional<LedgerPage> build_detail_page(const LedgerFiles& files, const QString& subject, const QString& detail,
                                            const QString& direction, const LedgerPeriod& period, QString* error,
                                            platform::db::HeldTables* held = nullptr);

}  // namespace accounting
