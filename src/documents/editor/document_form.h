#pragma once

// What the goods document window shows, as data: the header, bottom and member
// grids, the member panel's labels, the working boxes and the lines. The window
// draws itself from it and writes the user's edits back into it; the posting,
// the checkout and the printing read the open document from it, never from the
// window's units.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace documents {

inline constexpr int kLineColumns = 31;

// Column numbers of a document line (物流高级表, 单据编辑表).
enum LineColumn {
  kGoodsNumber = 0,
  kGoodsName = 1,
  kColour = 2,
  kSize = 3,
  kQuantity = 4,
  kUnit = 5,
  kPrice = 6,
  kDiscount = 7,
  kAmount = 8,
  kProfit = 9,
  kClassName = 10,        // 大类名称
  kDocumentNumber = 11,   // 单据编号
  kRowCol = 12,           // 行列
  kWarehouseCode = 13,    // 对应仓库
  kExtensionFlags = 14,   // 扩展方式
  kStockQuantity = 15,    // 数量 of the document's warehouse
  kStockAmount = 16,      // 金额 of the document's warehouse
  kGoodsPrice = 17,       // 价格
  kGoodsUnits = 18,       // 单位: the goods' unit list
  kTotalQuantity = 19,    // 合计数量
  kTotalAmount = 20,      // 合计金额
  kActualNumber = 21,     // 实际编号
  kMatrixRow = 22,        // 行: matrix row of the colour, the first colour at 2
  kMatrixColumn = 23,     // 列: matrix column of the size, the first size at 2
  kBaseQuantity = 24,
  kBaseUnit = 25,
  kBasePrice = 26,
  kBaseCost = 27,
  kFactor = 28,           // 换算
  kCommissionRate = 29,   // 提成比例
  kCommissionAmount = 30, // 提成金额
};

// The 31 captions of a line grid's row 0.
QStringList line_column_captions();

// The member panel: the labels that record the chosen partner (customer, supplier
// or second warehouse) and the points rule.
struct MemberPanel {
  QString partner_number;  // 单位编号标签
  QString area;            // 区域标签
  QString phone;           // 电话标签
  QString level;           // 客户级别标签
  QString points;          // 累计积分标签
  QString card_number;     // 卡号标签
  QString card_balance;    // 储值卡余额标签
  QString last_number;     // 上次单据框
  QString owed;            // 已挂金额标签
  QString may_points;      // 可否积分标签
  QString may_credit;      // 可否挂帐标签
  QString may_waive;       // 可否免单标签
  QString may_discount;    // 可否折扣标签
  QString discount_ratio;  // 折扣比例标签
  QString credit_limit;    // 最高限额标签
  QString points_start;    // 积分开始标签
  QString points_end;      // 积分结束标签
  QString points_cash;     // 可抵现金标签
  // The points rule: 元 money earns 分 points; 到分 points are worth 到元 money.
  QString rule_amount;     // 元
  QString rule_points;     // 分
  QString rule_to_amount;  // 到元
  QString rule_to_points;  // 到分
};

// Toolbar button indexes of 单据工具条 whose texts change.
enum ToolbarButton {
  kWorkflowButton = 0,
  kCheckoutButton = 1,
  kDetailButton = 3,
  kBillButton = 4,
  kReceiptButton = 5,
  kModifyButton = 7,
  kDeleteButton = 8,
  kSettingsButton = 10,
  kHelpButton = 11,
};
inline constexpr int kToolbarButtons = 12;

// The stamp a stamp unit shows (none, or one of the five pictures).
enum class Stamp { kNone, kFinancePending, kWarehousePending, kWarehouseChecked, kExecuting, kExecuted };

struct DocumentForm {
  std::array<std::array<QString, 6>, 3> header;        // 基本表
  std::array<std::array<QString, 6>, 4> bottom;        // 窗底表
  std::array<std::array<QString, 12>, 3> member_grid;  // 查询表
  MemberPanel panel;

  QString editing_number;   // 正在编辑单据框: the number of the retained record open
  // The roster record of the handler (header (1,3)) when it was chosen or the
  // document loaded: its bookmark, 档案编号 and the name it had then (0 when the
  // name was not one person's).
  qint64 handler_record = 0;
  QString handler_number;
  QString handler_name;
  QString deposit_box;      // 定金金额框
  QString currency_text;    // 货币单位框's edit text
  QString original_amount;  // 原始金额: before the discounts
  QString stock_cost;       // 库存成本框
  QString gross_profit;     // 毛利润框
  QString commission_total; // 提成总数: the lines' commission amounts summed
  QString amount_due;       // 应收金额
  QString amount_received;  // 现收金额
  QString year_box, month_box, day_box;  // 年编辑框, 月编辑框, 日编辑框

  // The type list 单据类型选择: its current position (-1 none) and whether it shows.
  int type_position = -1;
  bool type_list_visible = false;
  QString window_caption;
  std::array<QString, kToolbarButtons> toolbar;

  bool unit_button_enabled = true;       // 单位按钮
  bool warehouse_button_enabled = true;  // 仓库按钮
  // The button's tip: where a warehouse the settings fix is changed (empty otherwise).
  QString warehouse_button_tip;
  bool link_button_enabled = true;       // 关联按钮
  bool deposit_box_enabled = false;      // 定金金额框
  Stamp finance_stamp = Stamp::kNone;    // 财务图章
  Stamp warehouse_stamp = Stamp::kNone;  // 仓库图章
  Stamp execution_stamp = Stamp::kNone;  // 执行图章
  // A posted document shown from the side panel: only viewed and printed, so its
  // header takes no input (a partner chosen would re-price what was posted).
  bool posted_view = false;
  // Whether 窗底表's 制单人 is the logged-in operator (a new document, or a kept one
  // he made), not the maker of another operator's kept document: only his name
  // follows his renames, whoever is given a name he gave up.
  bool maker_is_operator = true;

  // Data rows of the line grid, 31 cells each (row 0, the captions, is not kept).
  QVector<QStringList> lines;
};

}  // namespace documents
