#pragma once

// The cashier handover and the receipt history over the statement table
// dzk\spdzd.edb and the handover archive dzk\cxdzd.edb (both of the statement
// layout: 日期, 单据编号, the counterpart, 收款人, 应收金额, 现收金额, 挂账金额,
// 卡抵金额, 分抵金额, 赠送金额, 收款).
//
// A cashier's cash balance is the 现收金额 of his open records (收款 false, 单据编号
// not "交班移交") plus that of the carry-over records addressed to him. A handover
// moves every record of the outgoing cashier into the archive and passes his
// balance on in one carry-over record, as one atomic change: not one yuan lost or
// counted twice, whatever stops the program.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "statistics/statistics_choices.h"

namespace statistics {

inline const QString kHandoverNumber = QStringLiteral("交班移交");
inline const QString kPayeeField = QStringLiteral("收款人");
inline const QString kReceivedField = QStringLiteral("收款");
inline const QString kSameCashiersMessage = QStringLiteral("交接班人相同，不能交接");
inline const QString kNoCashierMessage = QStringLiteral("交接班人不存在，不能交接");
inline const QString kNothingToHandOverMessage = QStringLiteral("交接数据为0，不能交接");
inline const QString kWrongPasswordMessage = QStringLiteral("密码错误，不能交接");
inline const QString kChooseNameMessage = QStringLiteral("请选择姓名");
inline const QString kHandoverChangedMessage =
    QStringLiteral("交班人的收款数据已经变化，收银表已经刷新，请核对后重新交班");
inline const QString kHandoverDateMessage = QStringLiteral("日期填写错误，不能交接");
// What a handover that went through says, once the summary shows the figures handed on.
inline const QString kHandoverDoneMessage = QStringLiteral("交班完成");
inline const QString kSuccessorPasswordPrompt = QStringLiteral("请输入接班人登陆密码");
inline const QString kSuccessorPasswordTitle = QStringLiteral("密码验证");
inline const QString kHandoverDetailSuffix = QStringLiteral("交班应交款明细表");
inline const QString kCashierSummaryTitle = QStringLiteral("收银未交款汇总表");
inline const QString kHandoverGridTitle = QStringLiteral("收银交接班表");
inline const QString kReceiptQueryTitle = QStringLiteral("收银查询统计表");
inline const QString kHandoverQueryTitle = QStringLiteral("交班查询统计表");
inline const QString kAllCashiers = QStringLiteral("所有");
inline const QString kChooseCashierMessage = QStringLiteral("请选择收银员（或“所有”）");
inline const QString kNoHistoryMessage = QStringLiteral("所选时间和收银员没有收款记录");

// One cashier's sums: the six amounts of his open records and the cash carried
// over to him (in the receipt history: the six sums of his archived records,
// nothing carried).
struct CashierSums {
  QString cashier;
  double due = 0;     // 应收金额
  double cash = 0;    // 现收金额
  double credit = 0;  // 挂账金额
  double card = 0;    // 卡抵金额
  double points = 0;  // 分抵金额
  double gift = 0;    // 赠送金额
  double carried = 0;  // 现收金额 of the carry-over records addressed to him
  double balance() const { return cash + carried; }
};

// The cashier summary of a statement table in one pass: a row per cashier in the
// order of his first record, only for a cash balance beyond 1e-7. `all` (when
// given) gets every cashier met, whatever his balance.
[[nodiscard]] bool cashier_summary(const QString& table_path, const QString& password, QList<CashierSums>* rows,
                                   QString* error, QList<CashierSums>* all = nullptr);
// The texts of a 收银表 row: name, 应收金额, 现金余额, 挂账金额 … 赠送金额, 接班移交.
QStringList summary_row_texts(const CashierSums& sums);
// The distinct values of a text field in the order of their first record (none
// when the table cannot be read).
QStringList distinct_field_texts(const QString& table_path, const QString& password, const QString& field);

// What the cashier detail lists: the names of fields 1 to 10 of the table, a row
// of ten texts per record of `cashier` whose 收款 is `received` (table order), and
// the sums of the six amounts.
struct CashierDetail {
  QStringList captions;
  QList<QStringList> rows;
  QList<double> totals;  // 应收金额 … 赠送金额
};
[[nodiscard]] bool read_cashier_detail(const QString& table_path, const QString& password, bool received,
                                       const QString& cashier, CashierDetail* out, QString* error);

// The date of the carry-over record from the 日期 cell: today for an empty cell,
// none for a text that is no date.
std::optional<QDateTime> handover_date(const QString& text);
// The refusals of 交班 before the successor is asked: the same names (two empty
// ones included), an empty name, nothing to hand over.
QString handover_refusal(const QString& outgoing, const QString& successor, double due, double cash);

struct HandoverFiles {
  QString statement;  // dzk\spdzd.edb
  QString archive;    // dzk\cxdzd.edb
  QString password;
};
enum class HandoverResult { kDone, kChanged, kFailed };
struct HandoverOutcome {
  HandoverResult result = HandoverResult::kFailed;
  QString message;  // kChanged: kHandoverChangedMessage; kFailed: the reason
};
// Moves every statement record of `outgoing` into the archive, in table order, and
// appends the carry-over record (日期 `date`, 单据编号 "交班移交", the outgoing
// cashier, 收款人 `successor`, the sums of exactly the records moved, 收款 true),
// all in one atomic change committed before it returns. When the outgoing
// cashier's sums are no longer `shown` (a sale checked out since the summary was
// made), nothing is written and the result is kChanged.
HandoverOutcome hand_over_takings(const HandoverFiles& files, const QString& outgoing, const QString& successor,
                                  const QDateTime& date, const CashierSums& shown);

// The receipt history: the archive records of `received` (false the receipts,
// true the carry-overs) dated from start to end, of one cashier or all, copied
// into the work table lsk\lsglk; false without touching it when the archive holds
// no record (`*empty` set).
struct HistoryQuery {
  QDate start;
  QDate end;
  bool received = false;
  std::optional<QString> cashier;  // none: every cashier
};
[[nodiscard]] bool copy_history_records(const QString& archive, const QString& work_table, const QString& password,
                                        const HistoryQuery& query, bool* empty, QString* error);
// The work table's sums per 收款人 in the order of first record, only for a cash
// sum beyond 1e-7.
[[nodiscard]] bool history_summary(const QString& work_table, const QString& password, QList<CashierSums>* rows,
                                   QString* error);
// The texts of a 历史表 row: name, "", the six sums.
QStringList history_row_texts(const CashierSums& sums);
// "(" start "-" end ")" behind the title, and the detail caption suffix
// "收款统计表（" start "-" end "）".
QString history_print_title(const QString& title, const QDate& start, const QDate& end);
QString history_detail_suffix(const QDate& start, const QDate& end);

}  // namespace statistics
