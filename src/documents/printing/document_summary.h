#pragma once

// The document summary 单据汇总表: the header records of the documents ticked in
// the document window's query list, one row each, with the six amounts of their
// 结算 memo and the column sums.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace documents {

inline constexpr int kSummaryColumns = 11;
inline constexpr int kSummaryFirstAmountColumn = 5;
inline constexpr int kSummaryAmounts = 6;

// "序" and the ten column headings.
QStringList summary_headings();

struct DocumentSummary {
  // One row per number asked for, kSummaryColumns texts each: the serial, and when
  // the header table holds the number its date, number, partner, warehouse and the
  // first six parts of 结算.
  QVector<QStringList> rows;
  // The sums of columns 5 to 10 over the rows.
  std::array<double, kSummaryAmounts> sums{};
};

// Looks each number up in the header table (the first record with that 单据号);
// a number the table lacks gives a row with only its serial. A table that cannot
// be opened gives such rows for every number.
DocumentSummary build_document_summary(const QString& header_table_path, const QString& password,
                                       const QStringList& numbers);

// "<from>-<to>单据汇总表" and the first caption line of the printed summary.
QString summary_caption(const QDate& from, const QDate& to);
QString summary_print_caption(const QDate& from, const QDate& to);

inline const QString kSummaryPrintSection = QStringLiteral("单据查询");
inline const QString kSummaryTotalCaption = QStringLiteral("合计");

}  // namespace documents
