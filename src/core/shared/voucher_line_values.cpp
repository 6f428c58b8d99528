#include <QSet>
#include <tuple>

#include "core/shared/voucher_line.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"

// The widget-free part of the voucher line: the table's fields, the lines of a
// voucher, a line's values, the fitting of its texts and the next voucher number.
namespace core {

platform::db::FieldList voucher_table_fields() {
  using platform::db::FieldType;
  platform::db::FieldList fields;
  for (const char* name : kVoucherFieldNames) {
    const QString n = QString::fromUtf8(name);
    FieldType type = FieldType::kText;
    int width = 12;
    if (n == "年" || n == "月" || n == "日" || n.endsWith("金额") || n.startsWith("备用金额") || n == "余额")
      type = FieldType::kDouble;
    if (n == "号" || n == "行次" || n == "附件") type = FieldType::kInt;
    if (n == "系统生成") type = FieldType::kLogical;
    if (n == "颜色" || n == "方向") width = 4;
    if (n == "摘要" || n == "对账信息") width = 60;
    if (n == "总账科目" || n == "核算科目") width = 30;
    if (n == "明细科目") width = 40;
    if (n == "来源单号" || n == "备用文本") width = 20;
    fields.append({n, type, type == FieldType::kText ? width : 0});
  }
  return fields;
}

QVariantList voucher_line_values(const VoucherLine& line) {
  using platform::text::to_number;
  return {to_number(line.year),  to_number(line.month), to_number(line.day), line.number,
          line.line_no,          line.kind,             line.summary,        line.ledger_subject,
          line.account_subject,  line.detail_subject,   line.debit,          line.credit,
          line.direction,        line.spare_amount1,    line.spare_amount2,  line.attachments,
          line.chief_accountant, line.cashier,          line.reviewer,       line.maker,
          line.balance,          line.reconciliation,   line.source_number,  line.spare_text,
          line.system_made};
}

VoucherLine system_voucher_head(const QDate& date, int number, const QString& maker) {
  VoucherLine head;
  head.year = QString::number(date.year());
  head.month = QString::number(date.month());
  head.day = QString::number(date.day());
  head.number = number;
  head.maker = maker;
  head.system_made = true;
  return head;
}

QList<VoucherLine> voucher_lines(const VoucherLine& head, const QList<VoucherEntry>& entries) {
  QList<VoucherLine> lines;
  for (const VoucherEntry& e : entries) {
    VoucherLine line = head;
    line.line_no = static_cast<int>(lines.size()) + 1;
    line.summary = e.summary;
    line.ledger_subject = e.subject;
    line.account_subject = e.subject;
    line.detail_subject = e.detail;
    line.debit = e.debit;
    line.credit = e.credit;
    line.direction = e.direction;
    lines.append(line);
  }
  return lines;
}

void fit_voucher_texts(const platform::db::FieldList& fields, VoucherLine& line) {
  for (const platform::db::FieldDef& field : fields) {
    if (field.type != platform::db::FieldType::kText || field.width <= 0) continue;
    if (field.name == QStringLiteral("摘要")) line.summary = platform::text::gbk_cut(line.summary, field.width);
    if (field.name == QStringLiteral("对账信息"))
      line.reconciliation = platform::text::gbk_cut(line.reconciliation, field.width);
  }
}

int next_voucher_number(platform::db::Table& vouchers, int year, int month) {
  using platform::db::eq;
  // One read of the month's part of the (年, 月, 号) index, so that a posting costs
  // the same with years of vouchers behind it; without the index (a file that
  // cannot be written) the same read scans the table. An empty month gives max 0.
  std::ignore = vouchers.ensure_search_index({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("号")});
  const platform::db::Condition of_month = eq(QStringLiteral("年"), year) && eq(QStringLiteral("月"), month);
  const double largest = vouchers.max(QStringLiteral("号"), of_month);
  if (largest < kLargestVoucherNumber) return voucher_number_after(largest);
  // A voucher typed with the largest number leaves none past it: the first number
  // the month does not hold, never that voucher's, whose lines these would join.
  QSet<int> taken;
  vouchers.for_each(of_month, [&taken](const platform::db::Record& r) {
    taken.insert(platform::text::clamped_whole(r.number(QStringLiteral("号")), 0, kLargestVoucherNumber));
    return true;
  });
  int number = 1;
  while (taken.contains(number) && number < kLargestVoucherNumber) ++number;
  return number;
}

std::optional<int> voucher_whole(const QString& text) {
  return platform::text::whole_within(platform::text::to_number(text), 0, kLargestVoucherNumber);
}

int voucher_number_after(double largest) {
  return platform::text::clamped_whole(largest, 0, kLargestVoucherNumber - 1) + 1;
}

}  // namespace core
