#pragma once

// The reconciliation-note summary: the sales document headers of a date range, of
// a customer or of both, each with the reconciliation note entered with it (the
// fourth "$"-part of 综合), copied into a window's own work table and read back as
// the rows of 对账查询表 with their total. Widget-free.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace statistics {

inline const QString kReconciliationPrintTitle = QStringLiteral("对账提示内容汇总表");
inline const QString kReconciliationNoDataMessage = QStringLiteral("尚未建立数据");
inline const QString kReconciliationNoFilterMessage = QStringLiteral("请选择是否指定时间或是否指定客户名称。");
inline const QString kReconciliationTotalCaption = QStringLiteral("合计");

// "日期", "单据编号", "客户名称", "金额", "对账提示内容".
QStringList reconciliation_captions();

// What 统计 asks for: the period when 是否指定时间 is ticked, the customer name when
// 是否指定客户 is.
struct ReconciliationFilter {
  std::optional<QDate> start;
  std::optional<QDate> end;
  std::optional<QString> customer;
};

// The refusal of a filter: none chosen, or a start after the end.
std::optional<QString> reconciliation_refusal(const ReconciliationFilter& filter);
// The title row: "统计时间：S-E", "时间：S-E/客户：C" or "客户：C".
QString reconciliation_title(const ReconciliationFilter& filter);

// Replaces the work table (日期, 单据号, 单位名, 金额, 综合) with the headers that
// pass: with a period, from the header table of every year it covers; without
// one, from the header table of `year` (the year the window opened with). A year
// table that is missing adds nothing. False with the reason when a table could
// not be read or written; the work table then holds no record.
[[nodiscard]] bool copy_reconciliation_records(const QString& sales_folder, const QString& password, int year,
                                               const ReconciliationFilter& filter, const QString& work_table,
                                               QString* error);

// The note column: the fourth "$"-part of 综合 when it has five parts or more (even
// an empty one), else 综合 whole.
QString reconciliation_note(const QString& composite);

struct ReconciliationRows {
  QList<QStringList> rows;  // 日期 (date text), 单据号, 单位名, 金额, the note
  double total = 0;         // the sum of the amounts as shown
};
ReconciliationRows read_reconciliation_rows(const QString& work_table, const QString& password);

}  // namespace statistics
