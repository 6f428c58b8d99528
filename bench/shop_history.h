#pragma once

// Years of posted retail sales for the benchmarks' shops: each document's header
// and 20 lines in the document files of its year, its statement record and its
// voucher lines numbered per month, written with raw SQLite through the program's
// own record layouts (a year at a time, in one transaction).

#include <sqlite3.h>

#include <QDate>
#include <QMap>
#include <QVariant>
#include <functional>

#include "bench_support.h"
#include "book_fixture.h"
#include "core/shared/voucher_line.h"
#include "documents/posting/document_files.h"
#include "documents/posting/goods_vouchers.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "raw_sqlite.h"

namespace bench_history {

constexpr int kLinesPerDocument = 20;

using book_fixture::placeholders;
using book_fixture::RecordWriter;
using book_fixture::Statement;

// A posted line's record: the posting writes its lines as "假", system made.
inline QVariantList voucher_values(core::VoucherLine vl) {
  vl.kind = QStringLiteral("假");
  vl.system_made = true;
  return core::voucher_line_values(vl);
}

struct HistoryFiles {
  QString statement;        // the statement records (made when missing)
  QString vouchers;         // the voucher table (made when missing)
  QString document_folder;  // the year's header and line files go here
};

// `documents` sales spread evenly from `first` to the day before `today`, to the
// customers "客户1".."客户<customers>", their lines on the goods `goods_number(k)`.
// The voucher table ends with the index the program makes at its first posting,
// so that no measured posting holds its making.
inline void write_sales_history(const HistoryFiles& files, const QString& password, const QDate& first,
                                const QDate& today, int documents, int customers,
                                const std::function<QString(int)>& goods_number) {
  using platform::db::create_table;
  if (!platform::db::table_file_exists(files.statement))
    must(create_table(files.statement, documents::statement_record_fields(), password));
  if (!platform::db::table_file_exists(files.vouchers))
    must(create_table(files.vouchers, core::voucher_table_fields(), password));
  const qint64 span = first.daysTo(today) * 24 * 3600;
  auto when_of = [&](int d) { return QDateTime(first, QTime(9, 0)).addSecs(qint64(d) * span / qMax(documents, 1)); };
  QMap<int, bool> years;
  for (int d = 0; d < documents; ++d) years[when_of(d).date().year()] = true;
  years[today.year()] = true;
  for (int year : years.keys()) {
    const QDate in_year(year, 1, 1);
    for (const QString& path : {files.document_folder + "/" + documents::document_header_table_name(in_year),
                                files.document_folder + "/" + documents::document_line_table_name(in_year)}) {
      if (platform::db::table_file_exists(path)) continue;
      must(create_table(path,
                        path.contains(documents::document_header_table_name(in_year))
                            ? documents::document_header_fields()
                            : documents::document_line_fields(),
                        password));
    }
  }
  platform::db::close_all_tables();

  sqlite3* db = raw_open(files.statement);
  must(raw_exec(db, QString("ATTACH '%1' AS pz").arg(files.vouchers)));
  QMap<int, int> voucher_numbers;
  int d = 0;
  for (int year : years.keys()) {
    const QDate in_year(year, 1, 1);
    must(raw_exec(db, QString("ATTACH '%1' AS h").arg(files.document_folder + "/" +
                                                        documents::document_header_table_name(in_year))));
    must(raw_exec(db, QString("ATTACH '%1' AS l").arg(files.document_folder + "/" +
                                                        documents::document_line_table_name(in_year))));
    must(raw_exec(db, "BEGIN"));
    {
      RecordWriter statement(db, "main.data", book_fixture::kStatementFields);
      RecordWriter voucher(db, "pz.data", book_fixture::kVoucherFields);
      RecordWriter headers(db, "h.data", book_fixture::kHeaderFields);
      RecordWriter lines(db, "l.data", book_fixture::kLineFields);
      for (; d < documents; ++d) {
        const QDateTime when = when_of(d);
        if (when.date().year() != year) break;
        const QString number = "LS" + when.toString("yyMMdd") + "t" + QString::number(d % 50 + 1);
        const QString customer = QString("客户%1").arg(d % customers + 1);
        documents::DocumentHeader header;
        header.date = when;
        header.month = when.date().month();
        header.number = number;
        header.partner = customer;
        header.amount = 2000;
        header.settlement = "2000$2000$0$0$0$0";
        headers.add(header);
        for (int l = 0; l < kLinesPerDocument; ++l) {
          documents::DocumentLine line;
          line.date = when;
          line.month = header.month;
          line.number = number;
          line.partner = customer;
          line.goods_number = goods_number(d * 7 + l);
          line.quantity = 1;
          line.price = 100;
          line.amount = 100;
          lines.add(line);
        }
        documents::StatementRecord record;
        record.date = when.date();
        record.document_number = number;
        record.partner = customer;
        record.amount_due = 2000;
        record.cash = 2000;
        statement.add(record);
        documents::VoucherDocument v;
        v.date = when.date();
        v.document_number = number;
        v.partner = customer;
        v.document_amount = 2000;
        v.stock_cost = 800;
        v.payment.checkout_total = 2000;
        v.payment.cash_amount = 2000;
        const int key = when.date().year() * 100 + when.date().month();
        for (const core::VoucherLine& vl : documents::sale_voucher_lines(v, voucher_numbers[key] + 1))
          voucher.add(voucher_values(vl));
        voucher_numbers[key] += 2;
      }
    }
    must(raw_exec(db, "COMMIT"));
    must(raw_exec(db, "DETACH h"));
    must(raw_exec(db, "DETACH l"));
  }
  must(raw_exec(db, "CREATE INDEX IF NOT EXISTS pz.\"sx_年_月_号\" ON data(年, 月, 号)"));
  sqlite3_close(db);
}

}  // namespace bench_history
