#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

#include "platform/db/field.h"

namespace platform::db {
class Table;
}

namespace core {

// Field names of the voucher table hsk\pz.edb, in field order.
inline constexpr std::array<const char*, 25> kVoucherFieldNames = {
    "年",        "月",       "日",       "号",       "行次",     "颜色", "摘要",
    "总账科目",  "核算科目", "明细科目", "借方金额", "贷方金额", "方向", "备用金额1",
    "备用金额2", "附件",     "会计主管", "出纳",     "审核",     "制单", "余额",
    "对账信息",  "来源单号", "备用文本", "系统生成"};

// The voucher table's fields in field order, as the shipped hsk\pz.edb has them.
platform::db::FieldList voucher_table_fields();

// One line of the voucher table, field by field in field order.
struct VoucherLine {
  QString year;              // 年, a number written as text
  QString month;             // 月
  QString day;               // 日
  int number = 0;            // 号: the voucher number, unique within year and month
  int line_no = 0;           // 行次: from 1 within the voucher
  QString kind;              // 颜色: the shared append always writes "假"
  QString summary;           // 摘要
  QString ledger_subject;    // 总账科目
  QString account_subject;   // 核算科目: posting repeats the first-level subject here
  QString detail_subject;    // 明细科目
  double debit = 0;          // 借方金额
  double credit = 0;         // 贷方金额
  QString direction;         // 方向: "真" debit side, "假" credit side
  double spare_amount1 = 0;  // 备用金额1
  double spare_amount2 = 0;  // 备用金额2
  int attachments = 0;       // 附件
  QString chief_accountant;  // 会计主管
  QString cashier;           // 出纳
  QString reviewer;          // 审核
  QString maker;             // 制单: the operator
  double balance = 0;        // 余额
  QString reconciliation;    // 对账信息
  QString source_number;     // 来源单号
  QString spare_text;        // 备用文本
  bool system_made = false;  // 系统生成: lines the voucher window must not let the user change
};

// One line of a voucher as a posting builds it: the summary, the first-level
// subject (written as 总账科目 and again as 核算科目), the detail subject, the
// amounts and the side ("真" debit, "假" credit).
struct VoucherEntry {
  QString summary;
  QString subject;
  QString detail;
  double debit = 0;
  double credit = 0;
  QString direction = QStringLiteral("真");
};

// What every line of a voucher the system makes shares: 年, 月 and 日 of `date`,
// 号, 制单, and 系统生成 set (the voucher window keeps such lines from being
// edited). The caller adds what else its lines share.
VoucherLine system_voucher_head(const QDate& date, int number, const QString& maker);

// The voucher's lines: `head` once for each entry, carrying the entry, 行次 from 1 on.
QList<VoucherLine> voucher_lines(const VoucherLine& head, const QList<VoucherEntry>& entries);

// The line's 25 values in field order, 颜色 as the line holds it.
QVariantList voucher_line_values(const VoucherLine& line);

// Cuts 摘要 and 对账信息 at a character boundary to the widths of those text fields
// in `fields` (the voucher table's): a summary joined from several texts, or a
// statement text, may be longer than its field, which would refuse the whole
// posting.
void fit_voucher_texts(const platform::db::FieldList& fields, VoucherLine& line);

// Appends `line` to `table` (the caller has opened the voucher table). Field 6 is
// written "假" whatever the line holds. False on failure, the table's error() (and
// platform::db::last_error()) saying why: the caller's one message tells it.
[[nodiscard]] bool append_voucher_line(platform::db::Table& table, const VoucherLine& line);

// The number a new voucher of `year`/`month` takes in the open voucher table: one
// past the largest 号 among the lines of that year and month, 1 in an empty month;
// the first number the month does not hold when its largest is kLargestVoucherNumber.
// Numbers restart every month, so lines of other months never count.
[[nodiscard]] int next_voucher_number(platform::db::Table& vouchers, int year, int month);

// The largest voucher number the books take (nine digits); years, months, days
// and line numbers of vouchers lie below it too.
inline constexpr int kLargestVoucherNumber = 999999999;

// A voucher's 年, 月, 日, 号 or 行次 as its text holds it, truncated toward zero;
// nullopt when it lies outside 0 .. kLargestVoucherNumber, so a damaged or
// mistyped number ("1e20") names no voucher and no line instead of another.
[[nodiscard]] std::optional<int> voucher_whole(const QString& text);

// The number after `largest` (a 号 read back, 0 for none), kept within the books'
// numbers when `largest` is damaged.
[[nodiscard]] int voucher_number_after(double largest);

}  // namespace core
