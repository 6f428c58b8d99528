#pragma once

// The subject summary of vouchers ("科目汇总"): the voucher lines of a run of
// vouchers of one month added up by first-level subject, one row per subject in
// the order of its first line and a closing "合计" row. Reads hsk\pz.edb with one
// grouped statement and writes nothing: the sums go straight to the rows (no other
// routine or later run reads them).

#include <QString>
#include <vector>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"

namespace accounting {

inline const QString kNoVouchersYetMessage = QStringLiteral("尚未创建本年凭证，因此也不能汇总");
inline const QString kChooseVoucherRangeMessage = QStringLiteral("请选择凭证起始号码");
inline const QString kVoucherRangeOrderMessage = QStringLiteral("凭证号序列错误");
inline const QString kVoucherRangeEndMessage = QStringLiteral("凭证尾号超出范围，请修改");
inline const QString kVoucherNumberRefusal = QStringLiteral("凭证号只能是整数");
inline const QString kSummaryTotalText = QStringLiteral("合计");
inline const QString kSummaryTitle = QStringLiteral("科目汇总表");
inline const QString kSummaryPrintSection = QStringLiteral("科目汇总");

// The largest 号 of the lines of `period`: the upper bound of a summary's range.
// A missing voucher table gives 0 with kNoVouchersYetMessage; one that cannot be
// read gives 0 with the reason.
struct MonthVoucherCount {
  int count = 0;
  ReportNotice notice = ReportNotice::kNone;
  QString message;
};
MonthVoucherCount show_month_voucher_count(const VoucherFiles& files, const LedgerPeriod& period);
// "2011年3月共有凭证25张", from the boxes' texts.
QString month_count_text(const QString& year_text, const QString& month_text, int count);

// One result row: amounts with two decimals and separators, empty when zero.
struct SummaryRow {
  QString subject;
  QString debit;
  QString credit;
};
struct VoucherSummary {
  ReportNotice notice = ReportNotice::kNone;
  QString message;
  std::vector<SummaryRow> rows;  // the subjects, then "合计"; empty after a refusal
};

// The summary of vouchers `from_text` to `to_text` of `period`, checked against
// `month_voucher_count` (show_month_voucher_count). A missing voucher table
// gives no rows and no message.
VoucherSummary summarise_vouchers(const VoucherFiles& files, const LedgerPeriod& period, const QString& from_text,
                                  const QString& to_text, int month_voucher_count);

}  // namespace accounting
