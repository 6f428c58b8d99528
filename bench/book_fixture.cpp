/*
 * Builds the benchmarks' data files by going round the table layer for the bulk of the work. An
 * empty file is first created through platform::db, so it has the program's own layout, and then a
 * raw SQLite connection fills its data table through one prepared INSERT. Each record struct is
 * turned into a list of values in field order, bound by position and stepped once. Failed
 * preparing, stepping or table creation aborts the run.
 */
#include "book_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "raw_sqlite.h"

namespace book_fixture {

// Created on the first call and shared by all later ones, so every path handed out lies in the
// same folder until the process exits normally.
QTemporaryDir& scratch() {
  static QTemporaryDir d;
  return d;
}

QString scratch_path(const QString& name) { return scratch().path() + "/" + name; }

QString shipped_password() { return platform::settings::table_password(); }

void make_like_shipped(const QString& target, const QString& shipped, const QString& password) {
  must(platform::db::create_table_like(target, platform::files::ys_dir() + "/" + shipped, password));
}

void make_folders(const QString& root, const QList<const char*>& names) {
  for (const char* name : names) must(QDir().mkpath(root + "/" + name));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone once this returns. A null QString
// is bound as empty text, not as NULL.
void bind_text(sqlite3_stmt* st, int column, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  sqlite3_bind_text(st, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

Statement::Statement(sqlite3* connection, const QString& sql) : db(connection) {
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), sqlite3_errmsg(db));
    std::abort();
  }
}

Statement::~Statement() { sqlite3_finalize(st); }

Statement& Statement::bind(const QVariantList& values) {
  // SQLite refuses to bind to a statement that has been stepped and not reset. The reset keeps old
  // bindings, so a shorter list would leave the previous record's values in the remaining places.
  sqlite3_reset(st);
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values[i];
    switch (v.typeId()) {
      case QMetaType::Double:
      case QMetaType::Float:
        sqlite3_bind_double(st, i + 1, v.toDouble());
        break;
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Bool:
        // Bool is stored as 0 or 1, sharing the integer path.
        sqlite3_bind_int64(st, i + 1, v.toLongLong());
        break;
      case QMetaType::QDateTime:
        bind_text(st, i + 1, v.toDateTime().toString("yyyy-MM-dd HH:mm:ss"));
        break;
      default:
        bind_text(st, i + 1, v.toString());
    }
  }
  return *this;
}

void Statement::run() {
  int step = SQLITE_ROW;
  // Rows are stepped over unread; only SQLITE_DONE counts as success.
  while ((step = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (step != SQLITE_DONE) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

// Gives 0 when there is no row. The reset afterwards ends the read and lets the same bindings be
// queried again.
double Statement::number() {
  const double x = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  sqlite3_reset(st);
  return x;
}

QString placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << "?";
  return marks.join(',');
}

// With table "data" and 3 fields the text is "INSERT INTO data VALUES (?,?,?)"; `fields` must
// equal the table's column count or preparing it aborts.
RecordWriter::RecordWriter(sqlite3* db, const QString& table, int fields)
    : insert_(db, "INSERT INTO " + table + " VALUES (" + placeholders(fields) + ")") {}

void RecordWriter::add(const core::VoucherLine& line) { add(core::voucher_line_values(line)); }
void RecordWriter::add(const documents::DocumentHeader& header) {
  add(documents::document_header_values(header));
}
void RecordWriter::add(const documents::DocumentLine& line) { add(documents::document_line_values(line)); }
void RecordWriter::add(const documents::StatementRecord& record) {
  add(documents::statement_record_values(record));
}

core::VoucherLine voucher_line(int year, int month, int day, int number, int line_no, const QString& summary,
                               const QString& subject, double debit, double credit,
                               const QString& direction) {
  core::VoucherLine l;
  // Dates are kept as unpadded text, so month 6 becomes "6", while number and line_no stay
  // integers.
  l.year = QString::number(year);
  l.month = QString::number(month);
  l.day = QString::number(day);
  l.number = number;
  l.line_no = line_no;
  l.kind = QStringLiteral("假");
  l.summary = summary;
  l.ledger_subject = subject;
  l.account_subject = subject;
  l.debit = debit;
  l.credit = credit;
  l.direction = direction;
  l.maker = QStringLiteral("李会计");
  l.system_made = true;
  return l;
}

namespace {

template <typename Record>
void write_records(const QString& path, const platform::db::FieldList& fields, int field_count,
                   const QString& password, int count, const std::function<Record(int)>& record_of) {
  must(platform::db::create_table(path, fields, password));
  // Releases the table layer's hold on the file before the raw connection opens it.
  platform::db::close_all_tables();
  sqlite3* db = raw_open(path);
  must(raw_exec(db, "BEGIN"));
  {
    // The inner scope finalizes the INSERT before sqlite3_close, which would otherwise refuse to
    // close the connection.
    RecordWriter writer(db, "data", field_count);
    for (int i = 0; i < count; ++i) writer.add(record_of(i));
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
}

}  // namespace

void write_document_lines(const QString& lines, const QString& password, int count,
                          const std::function<documents::DocumentLine(int)>& line_of) {
  write_records(lines, documents::document_line_fields(), kLineFields, password, count, line_of);
}

void write_document_headers(const QString& headers, const QString& password, int count,
                            const std::function<documents::DocumentHeader(int)>& header_of) {
  write_records(headers, documents::document_header_fields(), kHeaderFields, password, count, header_of);
}

}  // namespace book_fixture
