#pragma once

// The commission statistics under the scheme by sales area and goods: the period's
// documents or goods lines of each commission person with their sales and the
// commission that posting stored on them (the detail way), or their sums per goods
// name, per customer or per person (the summary way), laid out as the report grid
// 提成统计表 shows them: person rows, record rows and a 累计 row per block.
//
// The period's records are copied into the window's work table (every year table
// the period covers, in year order), customer returns ("XT") negated there, and the
// database groups them by person and key in one pass; nothing scans the year
// tables once per person. The tier and business-extra windows take the person
// list, the period copy and the grouping from here.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/commission_sales.h"
#include "statistics/statistics_choices.h"

namespace statistics {

inline const QString kAllCommissionPersons = QStringLiteral("所有提成人");
inline const QString kCommissionPeriodRefusal = QStringLiteral("时间填列错误，请修改");
inline const QString kChooseWayMessage = QStringLiteral("请选择一个统计方式！");
inline const QString kChooseMethodMessage = QStringLiteral("请选择一种统计方法！");
inline const QString kChoosePersonMessage = QStringLiteral("请选择提成人！");
inline const QString kCommissionPromptTitle = QStringLiteral("提示");
inline const QString kCommissionDetailTitle = QStringLiteral("提成统计表");
inline const QString kCommissionSummaryTitle = QStringLiteral("提成汇总表");
inline const QString kTotalRowCaption = QStringLiteral("累计");
// RGB(236, 237, 236), the background of every 累计 row.
inline constexpr int kTotalRowColour = 0xECEDEC;

// The fields of the document tables the commission reports read.
inline const QString kCommissionPersonField = QStringLiteral("提成人");
inline const QString kCommissionLinkField = QStringLiteral("提成关联");
inline const QString kGoodsNameField = QStringLiteral("名称");
inline const QString kHeaderCommissionField = QStringLiteral("提成额");
inline const QString kLineCommissionField = QStringLiteral("提成金额");
inline const QString kCommissionRateField = QStringLiteral("提成比例");
inline const QString kSettlementField = QStringLiteral("结算");

// The two ways and their methods, in the order of 方法框.
enum class CommissionWay { kNone, kDetail, kSummary };
QStringList commission_method_items(CommissionWay way);
enum class CommissionMethod { kNone, kByDocument, kByGoodsLine, kByGoods, kByCustomer, kByPerson };
CommissionMethod commission_method(CommissionWay way, int position);

// The summaries' grouping: the key field (empty for the person method, which
// groups by the person alone) and the caption of the key column.
QString summary_key_field(CommissionMethod method);
QString summary_key_caption(CommissionMethod method);

// The persons of the person box after "所有提成人": the names of the staff folder's
// tcyg.edb in record order, or the roster's (hmc.edb) when it holds none; nothing
// sorted, duplicates kept. Empty when neither table can be read.
QStringList commission_person_names(const QString& staff_folder, const QString& password);

// The person a run reports: position 0 of the person box is every person; any
// other position, no item chosen included, the person named by the box's text.
std::optional<QString> chosen_person(int position, const QString& text);

// What the window holds when 统计 is pressed.
struct CommissionChoice {
  QDate start;
  QDate end;
  CommissionWay way = CommissionWay::kNone;
  int method_position = -1;
  QString method_text;
  int person_position = -1;
  QString person_text;
};
// The refusal of a choice, checked in the window's order; empty message when it runs.
struct CommissionRefusal {
  QString message;
  QString title;
  NoticeIcon icon = NoticeIcon::kNone;
};
CommissionRefusal check_commission_choice(const CommissionChoice& choice);
// The print title after a run: "提成统计表" / "提成汇总表", the person's name in front
// when one person was reported.
QString commission_report_title(CommissionWay way, int person_position, const QString& person_text);

// The period a report reads and the window's two work tables.
struct CommissionPeriod {
  QString folder;  // the sales folder with the per-year document tables
  QString password;
  QDate start;
  QDate end;
  QString all_table;  // lsk\lssjk: the period's records
  QString one_table;  // lsk\lszsjk: their grouped sums
};

// Replaces `target` with the period's records of the header tables (`headers`) or
// line tables, with `fields` in that order and 单据号 after them when they lack it,
// of every person or of `person` alone (`owner_field` equal to it), from every year
// table of the period; the amounts in `negated` of customer returns turn negative.
// A year table that does not exist adds nothing.
[[nodiscard]] bool copy_commission_records(const CommissionPeriod& period, bool headers, const QStringList& fields,
                                           const QString& owner_field, const std::optional<QString>& person,
                                           const QStringList& negated, const QString& target, QString* error);

// The sums of one key of a block.
struct KeySums {
  QString key;
  double amount = 0;
  double commission = 0;
};
// One person's (or one linked person's) keys, in the order of each key's first line.
struct OwnerSums {
  QString owner;
  QList<KeySums> keys;
};
// The period's lines grouped by `owner_field` and `key_field` (an empty key field:
// by owner alone, one key "" per owner), summing 金额 and 提成金额 with returns
// negated; owners in the order of their first line. `owner` limits the copy to one
// (the result then holds at most that one).
[[nodiscard]] bool sum_period_lines(const CommissionPeriod& period, const QString& owner_field,
                                    const QString& key_field, const std::optional<QString>& owner,
                                    QList<OwnerSums>* out, QString* error);

// The report grid's layouts: 1 documents, 2 goods lines, 3 summaries.
struct GridMerge {
  int top = 0, left = 0, bottom = 0, right = 0;
};
struct GridCaption {
  int row = 0, column = 0;
  QString text;
};
struct CommissionGridLayout {
  int fixed_rows = 1;
  int columns = 0;
  QList<GridCaption> captions;
  QList<GridMerge> merges;
  QList<double> width_shares;  // of the grid's width, a column's width cut to whole pixels
  int amount_column = 0;       // where a 累计 row puts the sales total
};
// Layout 3 takes its first and last caption from the caller.
CommissionGridLayout commission_grid_layout(int layout, const QString& first_caption = {},
                                            const QString& last_caption = QStringLiteral("提成总额"));

// The rows below the header.
enum class ReportRowKind { kPerson, kRecord, kTotal };
struct ReportRow {
  ReportRowKind kind = ReportRowKind::kRecord;
  QStringList cells;  // one per column; a person row holds the name in cell 0
};
struct CommissionReport {
  CommissionGridLayout layout;
  QList<ReportRow> rows;
};

// A 累计 row of `layout` with the two totals as plain number texts.
ReportRow total_row(const CommissionGridLayout& layout, double amount, double commission);
ReportRow person_row(const CommissionGridLayout& layout, const QString& name);

// Runs a method of either way for every person (no `person`) or one. False with
// the reason when a work table could not be written; the report is then empty.
[[nodiscard]] bool run_commission_report(const CommissionPeriod& period, CommissionMethod method,
                                         const std::optional<QString>& person, CommissionReport* out,
                                         QString* error);

}  // namespace statistics
