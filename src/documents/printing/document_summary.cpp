/*
 * Turns a list of document numbers into table rows by looking each one up in the header table,
 * adding up the amounts as it goes. Rows keep the order of the numbers, so a row's serial is its
 * number's position in the list.
 */
#include "documents/printing/document_summary.h"

#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

QStringList summary_headings() {
  // The split gives ten names, eleven with the serial; the count must stay equal to
  // kSummaryColumns, because the window indexes this list by column.
  return QStringList{QStringLiteral("序")} +
         QStringLiteral("日期/单据编号/单位名称（仓库）/对应仓库/应收金额/现收金额/挂账金额/储值抵扣/积分抵扣/赠送抹尾")
             .split(u'/');
}

DocumentSummary build_document_summary(const QString& header_table_path, const QString& password,
                                       const QStringList& numbers) {
  DocumentSummary summary;
  platform::db::Table headers;
  const bool opened = headers.open(header_table_path, password);
  for (int r = 1; r <= numbers.size(); ++r) {
    QStringList row(kSummaryColumns);
    row[0] = QString::number(r);
    // The numbers need not follow the table's order, so each search starts again from the first
    // record.
    headers.first();
    if (opened && headers.find(platform::db::eq(QStringLiteral("单据号"), numbers[r - 1]))) {
      const DocumentHeader header = read_document_header(headers);
      row[1] = platform::text::date_text(platform::text::date_part(header.date));
      row[2] = header.number;
      row[3] = header.partner;
      row[4] = header.warehouse;
      // The summary has room for six amounts; further parts are left out.
      const QStringList parts = header.settlement.split(u'$');
      // A settlement of "100$60" fills columns 5 and 6 and adds to sums[0] and sums[1]; columns 7
      // to 10 stay empty.
      for (int n = 0; n < kSummaryAmounts && n < parts.size(); ++n) {
        row[kSummaryFirstAmountColumn + n] = parts[n];
        summary.sums[static_cast<size_t>(n)] += platform::text::to_number(parts[n]);
      }
    }
    summary.rows.append(row);
  }
  headers.close();
  return summary;
}

// date_text is given a QDateTime, so the plain dates go in as midnight.
QString summary_caption(const QDate& from, const QDate& to) {
  return platform::text::date_text(QDateTime(from, QTime(0, 0))) + u'-' +
         platform::text::date_text(QDateTime(to, QTime(0, 0))) + QStringLiteral("单据汇总表");
}

QString summary_print_caption(const QDate& from, const QDate& to) {
  return QStringLiteral("查询时间：") + platform::text::date_text(QDateTime(from, QTime(0, 0))) + u'-' +
         platform::text::date_text(QDateTime(to, QTime(0, 0)));
}

}  // namespace documents
