#include "documents/editor/deposit_entries.h"

#include <cmath>
#include <optional>

#include "documents/editor/document_editor.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::Table;

namespace {

const QString kDepositNumberField = QStringLiteral("单据编号");

StatementRecord record_of(const DepositEntry& entry, const QString& mark, double amount) {
  StatementRecord record;
  record.date = entry.date;
  record.document_number = entry.number;
  record.partner = entry.partner + mark;
  record.payee = entry.maker;
  record.cash = amount;
  return record;
}

// The statement table of a fresh program directory is made by the first entry.
bool ensure_statement_table(const DocumentsState& s) {
  return platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(), s.table_password);
}

// The cashier handover moves the records of the sales statement into its archive
// beside it; the other statements are not handed over.
QString handover_archive_path(const DocumentsState& s) {
  if (!s.statement_table_path.endsWith(kSalesStatementTable)) return QString();
  return s.statement_table_path.left(s.statement_table_path.size() - kSalesStatementTable.size()) +
         kHandoverArchiveTable;
}

// What a table holds as received on the order: the sum of its records of that
// number, none when it holds none (or is not there); false when it cannot be read.
bool booked_in(const QString& path, const QString& password, const QString& number, std::optional<double>* booked) {
  booked->reset();
  if (path.isEmpty() || !platform::db::table_file_exists(path)) return true;
  Table table;
  if (!table.open(path, password)) return false;
  const auto numbered = eq(kDepositNumberField, number);
  const int records = table.count(numbered);
  if (records > 0) *booked = table.sum(QStringLiteral("现收金额"), numbered);
  const bool read = table.error().isEmpty();
  table.close();
  return read;
}

// What was booked as received on the order so far, in the statement and, once a
// cashier handed it over, in the handover archive: its "(定金)" entries as they
// were booked (and anything carried back since), whatever the window's box says now.
struct Booked {
  bool read = false;
  std::optional<double> open;         // in the statement
  std::optional<double> handed_over;  // in the handover archive
  bool any() const { return open || handed_over; }
  double total() const { return platform::text::round_to(open.value_or(0) + handed_over.value_or(0), 2); }
};
Booked booked_deposit(const DocumentsState& s, const QString& number) {
  Booked b;
  b.read = booked_in(s.statement_table_path, s.table_password, number, &b.open) &&
           booked_in(handover_archive_path(s), s.table_password, number, &b.handed_over);
  return b;
}

bool append_statement_entry(const DocumentsState& s, const StatementRecord& record) {
  return ensure_statement_table(s) && write_statement_record(s.statement_table_path, s.table_password, record).ok;
}

}  // namespace

DepositEntry capture_deposit_entry(const DocumentsState& s) {
  DepositEntry entry;
  if (s.document_type != 3 && s.document_type != 6) return entry;
  entry.date = platform::text::to_date(s.form.header[0][5]).date();
  entry.number = s.form.editing_number;
  entry.partner = s.form.header[1][1];
  entry.maker = document_maker(s.form);
  const double deposit = platform::text::to_number(s.form.deposit_box);
  entry.amount = s.document_type == 6 ? -deposit : deposit;
  return entry;
}

bool has_deposit(const DepositEntry& entry) {
  return !entry.number.isEmpty() && !platform::text::is_zero(entry.amount);
}

bool append_deposit_entry(const DocumentsState& s, const DepositEntry& entry) {
  return append_statement_entry(s, record_of(entry, QStringLiteral("(定金)"), entry.amount));
}

bool update_deposit_statement(DocumentsState& s, const QStringList& executed_numbers) {
  const DepositEntry entry = capture_deposit_entry(s);
  if (entry.number.isEmpty()) return true;
  // Entries a cashier handed over were counted in his takings: the statement
  // carries only the rest of the deposit, so that the order's cash counts once.
  const Booked booked = booked_deposit(s, entry.number);
  if (!booked.read) {
    s.step_ok = false;
    return false;
  }
  Table table;
  if (table.open(s.statement_table_path, s.table_password)) {
    table.first();
    if (table.find(eq(kDepositNumberField, entry.number))) {
      const double own = table.number(QStringLiteral("现收金额"));
      const double elsewhere = booked.open.value_or(0) + booked.handed_over.value_or(0) - own;
      double carried = platform::text::round_to(entry.amount - elsewhere, 2);
      // An entry that carries the deposit to the fen already stays as booked: one an
      // older version wrote with a fraction of a fen is not cut by a save that
      // changed no deposit.
      if (platform::text::num_equal(carried, platform::text::round_to(own, 2))) carried = own;
      s.step_ok =
          table.rewrite(statement_record_values(record_of(entry, QStringLiteral("(定金)"), carried))) && table.commit();
      table.close();
      return s.step_ok;
    }
    table.close();
  }
  if (booked.handed_over) {
    const double rest = platform::text::round_to(entry.amount - booked.total(), 2);
    if (platform::text::is_zero(rest)) return true;
    s.step_ok = append_statement_entry(s, record_of(entry, QStringLiteral("(定金)"), rest));
    return s.step_ok;
  }
  if (!has_deposit(entry) || !executed_numbers.contains(entry.number)) return true;
  s.step_ok = append_deposit_entry(s, entry);
  return s.step_ok;
}

QStringList deposit_entry_tables(const DocumentsState& s) {
  QStringList tables;
  for (const QString& path : {s.statement_table_path, handover_archive_path(s)}) {
    if (!path.isEmpty() && platform::db::table_file_exists(path)) tables << path;
  }
  return tables;
}

bool rename_deposit_entries(const DocumentsState& s, const QString& from, const QString& to) {
  if (from.isEmpty() || from == to) return true;
  for (const QString& path : deposit_entry_tables(s)) {
    Table table;
    if (!table.open(path, s.table_password) || !table.replace(eq(kDepositNumberField, from), kDepositNumberField, to) ||
        !table.commit())
      return false;
  }
  return true;
}

QString deposit_not_booked_message(double booked) {
  return QStringLiteral("已收定金%1元，与定金金额框不符：请先修改保存单据，再结账")
      .arg(platform::text::to_text(std::abs(booked)));
}

QString deposit_not_booked_refusal(const DocumentsState& s) {
  if (s.document_type != 3 && s.document_type != 6) return QString();
  const DepositEntry entry = capture_deposit_entry(s);
  const Booked booked = entry.number.isEmpty() ? Booked{true, {}, {}} : booked_deposit(s, entry.number);
  if (!booked.read) return QStringLiteral("对账数据不能读取，不能结账");
  if (platform::text::num_equal(booked.total(), platform::text::round_to(entry.amount, 2))) return QString();
  return deposit_not_booked_message(booked.total());
}

bool write_deletion_statement(const DocumentsState& s, const DepositEntry& entry) {
  if (entry.number.isEmpty()) return true;
  const Booked booked = booked_deposit(s, entry.number);
  if (!booked.read) return false;
  if (!booked.any()) return true;
  return write_statement_record(s.statement_table_path, s.table_password,
                                record_of(entry, QStringLiteral("(删单)"), -booked.total()))
      .ok;
}

}  // namespace documents
