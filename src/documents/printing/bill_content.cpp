/*
 * Turns a document snapshot and the approval and company settings into the plain texts of a bill,
 * without touching a file or a report. The header texts go into a 4 × 4 grid and the goods lines
 * into a table of strings whose row 0 holds the titles. bill_pages works on that finished table
 * and reads the amounts back out of it, so the order of the body columns and kBillAmountColumn
 * have to agree. The functions share no state; each result depends on its arguments alone.
 */
#include "documents/printing/bill_content.h"

#include "platform/text/numbers.h"

namespace documents {

QString bill_title(const DocumentPrintSnapshot& document) { return document.company_name + document.window_caption; }

QString bill_statement_note(const QString& statement_hint) { return QStringLiteral("\r\n") + statement_hint; }

// An empty kind counts as "-1", which gives the fixed caption and no value. Codes "0" to "5" each
// pick one snapshot field, and another code leaves the cell empty. With kind "2" and card number
// "88" the cell reads "卡号：88"; with the caption "会员" set it reads "会员：88".
QString bill_approval_cell(const DocumentPrintSnapshot& document, const ApprovalSettings& approval) {
  const QString kind = approval.kind.isEmpty() ? QStringLiteral("-1") : approval.kind;
  if (kind == QStringLiteral("-1")) return QStringLiteral("审核：");
  struct Kind {
    const char16_t* code;
    const char16_t* caption;
    const QString DocumentPrintSnapshot::*value;
  };
  static const Kind kKinds[] = {
      {u"0", u"附加：", &DocumentPrintSnapshot::business_extra},
      {u"1", u"定金：", &DocumentPrintSnapshot::deposit},
      {u"2", u"卡号：", &DocumentPrintSnapshot::card_number},
      {u"3", u"级别：", &DocumentPrintSnapshot::member_level},
      {u"4", u"区域：", &DocumentPrintSnapshot::sales_area},
      {u"5", u"积分：", &DocumentPrintSnapshot::accumulated_points},
  };
  for (const Kind& k : kKinds) {
    if (kind != QString::fromUtf16(k.code)) continue;
    // The built-in captions already end in a colon, while a caption from the settings gets one
    // added here.
    const QString caption =
        approval.caption.isEmpty() ? QString::fromUtf16(k.caption) : approval.caption + QStringLiteral("：");
    return caption + document.*k.value;
  }
  return QString();
}

std::array<QString, 3> bill_signature_labels(int document_type) {
  const QString car = QStringLiteral("送货车（牌）：");
  const QString deliverer = QStringLiteral("送货人：");
  const QString receiver = QStringLiteral("收货人(签字)：");
  switch (document_type) {
    case 1:
    case 6:
    case 7:
      return {QString(), deliverer, receiver};
    case 2:
    case 4:
    case 5:
    case 8:
    case 9:
      return {car, deliverer, receiver};
    case 3:
      return {car, QString(), QString()};
    case 11:
      return {QStringLiteral("报损原因："), QStringLiteral("报审人："), QStringLiteral("审批人(签字)：")};
    case 12:
      return {QStringLiteral("报溢原因："), QStringLiteral("报审人："), QStringLiteral("审批人(签字)：")};
    default:
      return {};
  }
}

// Flag 1 switches the whole block; flags 2 and up switch one piece each. The table starts at part
// 2 and has eight rows, so kCompanyParts may not go above 9 without a new row here.
QString bill_company_block(const CompanySettings& company) {
  if (!company.flag_on(1)) return QString();
  static const char16_t* const kPieces[][2] = {
      {u"供货单位：", u"        "}, {u"地址：", u"        "}, {u"网址：", u""},   {u"\r\n电话：", u"  "},
      {u"手机：", u"  "},          {u"传真：", u"  "},          {u"邮箱：", u"  "}, {u"MSN/QQ：", u""},
  };
  QString block;
  for (int part = 2; part <= kCompanyParts; ++part) {
    // A text the stored list does not reach was never entered: its piece stays out.
    if (!company.flag_on(part) || !company.text_stored[part - 1]) continue;
    block += QString::fromUtf16(kPieces[part - 2][0]) + company.text(part) + QString::fromUtf16(kPieces[part - 2][1]);
  }
  return block;
}

BillHeaderBlock make_bill_header_block(const DocumentPrintSnapshot& d, const ApprovalSettings& approval,
                                       const CompanySettings& company) {
  BillHeaderBlock h;
  // Without a partner the cell loses its caption as well; the other cells keep theirs even when
  // the value is empty.
  if (!d.partner.isEmpty()) h.at(1, 1) = d.partner_caption + QStringLiteral("：") + d.partner;
  h.at(1, 2) = d.warehouse_caption + QStringLiteral("：") + d.warehouse;
  h.at(1, 3) = QStringLiteral("  编号：") + d.document_number;
  h.at(1, 4) = QStringLiteral("制单：") + d.preparer;
  h.at(2, 1) = QStringLiteral("联系电话：") + d.customer_phone;
  h.at(2, 2) = QStringLiteral("经手人：") + d.handler;
  h.at(2, 3) = QStringLiteral("  日期：") + d.year + QStringLiteral("年") + d.month + QStringLiteral("月") + d.day +
               QStringLiteral("日");
  h.at(2, 4) = bill_approval_cell(d, approval);
  const std::array<QString, 3> labels = bill_signature_labels(d.document_type);
  for (int c = 1; c <= 3; ++c) h.at(3, c) = labels[c - 1];
  // lay_out_bill takes an empty cell [3][4] as "no company block" and then reserves no row for it.
  if (d.document_family == 1) h.at(3, 4) = bill_company_block(company);
  h.at(4, 1) = company.text(1);
  return h;
}

BillBody make_bill_body(const DocumentPrintSnapshot& d) {
  const int rows = static_cast<int>(d.lines.size()) + 1;
  // Every row gets its eleven empty strings up front, so the column loop below can assign by index
  // and unfilled columns stay valid.
  BillBody body(rows, QStringList(kBillColumns));
  body[0] = QStringList{QStringLiteral("序"),  QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                        d.matrix_row_caption,  d.matrix_column_caption,   QStringLiteral("数量"),
                        QStringLiteral("单位"), QStringLiteral("单价"),    QStringLiteral("折扣"),
                        QStringLiteral("金额"), QStringLiteral("备注")};
  // With grid columns shown, hidden, shown, the first and third go to body columns 2 and 3.
  // Subtotals read body column 10, so the ninth visible grid column has to hold the amount.
  int target = 2;
  for (size_t grid_col = 0; grid_col < d.line_columns.size() && target <= kBillColumns; ++grid_col) {
    if (!d.line_columns[grid_col].visible) continue;
    for (int k = 1; k < rows; ++k) body[k][target - 1] = d.lines[k - 1].value(static_cast<int>(grid_col));
    ++target;
  }
  return body;
}

std::vector<BillPage> bill_pages(const BillBody& body, int rows_per_page) {
  const int lines = body.empty() ? 0 : static_cast<int>(body.size()) - 1;
  const int count = bill_page_count(lines, rows_per_page);
  std::vector<BillPage> pages;
  double running = 0;
  for (int p = 1; p <= count; ++p) {
    BillPage page;
    page.number = p;
    page.first_line = (p - 1) * rows_per_page + 1;
    page.line_count = std::max(0, std::min(rows_per_page, lines - page.first_line + 1));
    for (int k = page.first_line; k < page.first_line + page.line_count; ++k)
      page.subtotal += platform::text::to_number(body[k].value(kBillAmountColumn - 1));
    running += page.subtotal;
    page.running_total = running;
    pages.push_back(page);
  }
  return pages;
}

QString bill_subtotal_text(double amount) {
  return QStringLiteral("本页金额小计：") + platform::text::to_capital_amount(amount);
}

QString bill_running_total_text(double amount) {
  return QStringLiteral("金额累计：") + platform::text::to_capital_amount(amount);
}

QString bill_page_text(int page, int pages) {
  return QStringLiteral("第%1页/共%2页").arg(page).arg(pages);
}

}  // namespace documents
