#pragma once

// What the benchmarks' shops and books are made of: the run's scratch folder,
// table files with the shipped layouts, and records written with raw SQLite in the
// program's own record layouts (voucher lines, goods documents' headers and lines,
// statement records), a transaction at a time, so that a data set of half a
// million records is made in seconds and every case measures the same files.

#include <sqlite3.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>

#include "core/shared/voucher_line.h"
#include "documents/posting/document_files.h"
#include "documents/posting/statement_records.h"

namespace book_fixture {

// The run's scratch folder, removed when the run ends, and a path in it.
QTemporaryDir& scratch();
QString scratch_path(const QString& name);

// The table password the shipped tables open with.
QString shipped_password();

// An empty table file at `target` with the layout of the shipped ys/<shipped>
// (e.g. "hsk/pz.edb"), and the folders `names` under `root`.
void make_like_shipped(const QString& target, const QString& shipped, const QString& password);
void make_folders(const QString& root, const QList<const char*>& names);

void bind_text(sqlite3_stmt* st, int column, const QString& value);

// A prepared statement bound by position from QVariants; a statement that does not
// prepare or run stops the run, since its case would measure nothing.
struct Statement {
  Statement(sqlite3* connection, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(const QVariantList& values);
  void run();
  double number();  // the first column of the first row

  sqlite3* db;
  sqlite3_stmt* st = nullptr;
};

QString placeholders(int n);

// Appends whole records to `table` of a connection ("data", or "<alias>.data" of
// an attached file), one a call, in the layout's field order.
class RecordWriter {
 public:
  RecordWriter(sqlite3* db, const QString& table, int fields);
  void add(const QVariantList& values) { insert_.bind(values).run(); }
  void add(const core::VoucherLine& line);
  void add(const documents::DocumentHeader& header);
  void add(const documents::DocumentLine& line);
  void add(const documents::StatementRecord& record);

 private:
  Statement insert_;
};

// The field counts of the layouts the writers take.
inline constexpr int kVoucherFields = 25;
inline constexpr int kHeaderFields = 17;
inline constexpr int kLineFields = 20;
inline constexpr int kStatementFields = 11;

// A line of the benchmarks' books as the posting writes it ("假", system made,
// made by 李会计): on `subject` both as 总账科目 and 核算科目.
core::VoucherLine voucher_line(int year, int month, int day, int number, int line_no, const QString& summary,
                               const QString& subject, double debit, double credit, const QString& direction);

// An empty year line table `lines` (and header table `headers` when given) with
// the document layouts, filled in one transaction with `count` records from
// `line_of(i)` (and `header_of(i)`, `header_count` of them).
void write_document_lines(const QString& lines, const QString& password, int count,
                          const std::function<documents::DocumentLine(int)>& line_of);
void write_document_headers(const QString& headers, const QString& password, int count,
                            const std::function<documents::DocumentHeader(int)>& header_of);

}  // namespace book_fixture
