#pragma once

// What the bill and the receipts print: the goods document as its window shows
// it, copied out of the window's units and the module state at the moment of
// printing. The printers read nothing else (no table), so a document prints the
// same before and after posting. Every value is the text the unit holds, as
// typed or computed; the printers convert what they sum.

#include <QString>
#include <QStringList>
#include <vector>

namespace documents {

// A column of the line grid `物流高级表`: its caption (row 0) and whether it is
// shown (width not 0).
struct LineGridColumn {
  QString caption;
  bool visible = true;
};

// Columns of a goods line that the receipts read (grid columns, from 0).
inline constexpr int kLineGoodsName = 1;
inline constexpr int kLineQuantity = 4;
inline constexpr int kLineUnit = 5;
inline constexpr int kLineUnitPrice = 6;
inline constexpr int kLineAmount = 8;

// The parts of a payment: the document window's boxes 应收金额, 现收金额,
// 挂账金额, 赠送金额, 储卡金额, 积分金额, or the checkout window's 结账… boxes.
struct PaymentBoxes {
  QString amount_due;
  QString cash;
  QString credit;
  QString gift;
  QString card;
  QString points;
  // The checkout's cash received and change (实收框, 找零框); empty elsewhere.
  QString received;
  QString change;
  // The name of the currency the cash was received in when it is not the first
  // one, in which every other amount and the change are counted; empty otherwise.
  QString received_currency;
};

struct DocumentPrintSnapshot {
  // Module state.
  int document_type = 1;    // 1 to 12
  int document_family = 1;  // 1 sales, 2 purchase, 3 storage
  QString company_name;     // the user's company, in front of the bill title
  QString window_caption;   // the document type's name followed by "单"
  QString matrix_row_caption = QStringLiteral("颜色");
  QString matrix_column_caption = QStringLiteral("尺码");

  // Header grid `基本表` (row, column).
  QString document_number;    // (0,3)
  QString date_text;          // (0,5), the document date as shown
  QString partner_caption;    // (1,0)
  QString partner;            // (1,1)
  QString handler;            // (1,3), handler or commission person
  QString warehouse_caption;  // (2,0)
  QString warehouse;          // (2,1)
  QString business_extra;     // (2,3)
  // The date boxes 年编辑框, 月编辑框, 日编辑框.
  QString year, month, day;

  // Footer grid `窗底表`.
  QString total_after_discount;  // (0,3)
  QString deposit;               // (1,1)
  QString preparer;              // (1,5)
  QString statement_hint;        // (2,1)
  QString comment;               // (3,1), 备注

  // Member panel `查询表` and the labels beside it.
  QString card_number;         // 查询表 (1,1)
  QString member_level;        // 查询表 (0,3)
  QString sales_area;          // 查询表 (0,5)
  QString accumulated_points;  // 查询表 (1,9)
  QString customer_phone;      // 电话标签
  QString customer_level;      // 客户级别标签
  QString discount_ratio;      // 折扣比例标签, 1 = no discount
  QString original_total;      // 原始金额, the total before the discount

  // The document window's payment boxes.
  PaymentBoxes payment;

  // The line grid: its columns and one row of texts per goods line (a row may
  // be shorter than the columns; missing cells are empty).
  std::vector<LineGridColumn> line_columns;
  std::vector<QStringList> lines;

  // A long operation of the window is running (its timer 时钟1 has a period).
  bool busy = false;
};

}  // namespace documents
