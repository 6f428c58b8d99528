#include "documents/printing/receipt_content.h"

#include "core/shared/money_total.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using platform::text::to_number;
using platform::text::to_text;

// An amount prints as its box holds it; an empty box prints 0 and a text that is
// no number the number posting reads from it, so a receipt never shows a bare
// "元" or letters where an amount belongs.
QString receipt_amount(const QString& text) {
  if (platform::text::parse_number(text)) return text.trimmed();
  return to_text(to_number(text));
}

}  // namespace

ReceiptContent make_receipt_content(const DocumentPrintSnapshot& d, const PaymentBoxes& pay,
                                    const ReceiptSettings& s, ReceiptSource source) {
  const bool checkout = source == ReceiptSource::kCheckout;
  ReceiptContent c;
  c.title = s.title;

  if (s.date == kSettingTrue) {
    QString date = d.date_text;
    // The document window prints the day alone; a text that is no date prints as shown.
    QDateTime value;
    if (!checkout && platform::text::parse_date_text(d.date_text, &value))
      date = platform::text::date_text(value);
    c.info_lines << QStringLiteral("销售时间：") + date;
  }
  if (s.customer_name == kSettingTrue) c.info_lines << QStringLiteral("单位名称：") + d.partner;
  if (s.customer_level == kSettingTrue) c.info_lines << QStringLiteral("客户级别：") + d.customer_level;

  c.heading = {QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("单价"),
               checkout ? QStringLiteral("折后金额") : QStringLiteral("金额")};
  for (const QStringList& line : d.lines) {
    c.rows.push_back({line.value(kLineGoodsName), line.value(kLineQuantity), line.value(kLineUnit),
                      line.value(kLineUnitPrice), line.value(kLineAmount)});
  }
  c.total = receipt_amount(pay.amount_due);

  const QString yuan = QStringLiteral("元");
  if (s.discount_ratio == kSettingTrue) {
    double tenths = to_number(d.discount_ratio) * 10;
    if (checkout) tenths = platform::text::round_to(tenths, 1);
    c.payment_lines << QStringLiteral("折扣比例：") + to_text(tenths) + QStringLiteral("折");
  }
  if (s.discount_amount == kSettingTrue) {
    c.payment_lines << QStringLiteral("折扣金额：") +
                           core::money_total_text(to_number(d.original_total) -
                                                  to_number(d.total_after_discount)) +
                           yuan;
  }
  const std::pair<const QString*, const QString*> amounts[] = {
      {&s.amount_due, &pay.amount_due}, {&s.cash, &pay.cash}, {&s.credit, &pay.credit},
      {&s.gift, &pay.gift},             {&s.card, &pay.card}, {&s.points, &pay.points},
  };
  const QString captions[] = {QStringLiteral("应收金额："), QStringLiteral("现收金额："), QStringLiteral("挂账金额："),
                              QStringLiteral("赠送金额："), QStringLiteral("卡抵金额："), QStringLiteral("分抵金额：")};
  for (int i = 0; i < 6; ++i) {
    if (*amounts[i].first != kSettingTrue) continue;
    c.payment_lines << captions[i] + receipt_amount(*amounts[i].second) + yuan;
    // The cash the customer handed over and what he got back, beside the cash
    // part, when the checkout took them.
    if (amounts[i].second == &pay.cash && !pay.received.trimmed().isEmpty()) {
      // Cash handed over in another currency is that currency's money, not yuan.
      const QString received_in = pay.received_currency.isEmpty() ? yuan : pay.received_currency;
      c.payment_lines << QStringLiteral("实收金额：") + receipt_amount(pay.received) + received_in;
      if (!pay.change.trimmed().isEmpty()) c.payment_lines << QStringLiteral("找零：") + receipt_amount(pay.change) + yuan;
    }
  }
  if (s.comment == kSettingTrue) c.payment_lines << QStringLiteral("备注：") + d.comment;

  c.footer1 = s.footer1;
  c.footer2 = s.footer2;
  c.copies = receipt_copies(s.copies);
  return c;
}

ReceiptPaper receipt_paper(const ReceiptSettings& s) {
  ReceiptPaper p;
  if (s.paper == kReceiptPaperA4) {
    p = {2, 2100, 2970};
  } else if (s.paper == kReceiptPaperA5) {
    p = {3, 1480, 2100};
  } else if (s.paper == kReceiptPaperRoll) {
    p = {0, 1200, 2970};
  } else if (s.paper == kReceiptPaperCustom) {
    p.width = setting_whole_number(s.width, 1, 100000, 0);
    p.height = setting_whole_number(s.height, 1, 100000, 0);
    // A custom size without both sides is no size: the printer's paper applies.
    if (p.width == 0 || p.height == 0) p.width = p.height = 0;
  }
  p.landscape = s.orientation == QStringLiteral("0");
  p.top = setting_whole_number(s.top, 0, 10000, 0);
  p.bottom = setting_whole_number(s.bottom, 0, 10000, 0);
  p.left = setting_whole_number(s.left, 0, 10000, 0);
  p.right = setting_whole_number(s.right, 0, 10000, 0);
  return p;
}

}  // namespace documents
