#pragma once

// What the document window's lists hold, as data: the four order and review lists
// of the 综合选择夹 panel and the number lists of the side panel 处理面板. The
// window draws them; the workflow, the posting and the panel's routines change
// them (document_lists.h, workflow.h).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace documents {

inline constexpr int kListColumns = 6;

// One list grid: its data rows of six cells (row 0, the captions, belongs to the
// window) and its current row, an index into `rows` (-1 none).
struct ListRows {
  QVector<QStringList> rows;
  int current = -1;
};

// 期内表格, 过期表格, 待验表格, 退回表格.
struct DocumentLists {
  ListRows in_term;
  ListRows overdue;
  ListRows pending;
  ListRows returned;
};

// One number of 查询结果框 and whether it is ticked.
struct CheckedNumber {
  QString number;
  bool ticked = false;
  friend bool operator==(const CheckedNumber&, const CheckedNumber&) = default;
};

// The payment boxes a posted document fills besides 应收金额 and 现收金额.
struct PostedPaymentBoxes {
  QString credit;  // 挂账金额
  QString card;    // 储卡金额
  QString points;  // 积分金额
  QString gift;    // 赠送金额
};

// The side panel 处理面板.
struct QueryPanelState {
  QStringList retained_numbers;  // 历史单据组合框
  int retained_current = -1;
  QList<CheckedNumber> posted_numbers;  // 查询结果框
  int posted_current = -1;
  QDate from;  // 日期框1
  QDate to;    // 日期框2
  bool all_ticked = false;  // 选择框1
  PostedPaymentBoxes posted_payment;
  // The header table posted_numbers were read from: the numbers of one year.
  QString listed_header_table;
};

}  // namespace documents
