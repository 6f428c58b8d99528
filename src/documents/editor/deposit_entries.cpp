#include "documents/editor/deposit_entries.h"

#include <optional>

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

// What the statement holds as received on the order so far: its "(定金)" entry as
// it was booked (and anything carried back since), whatever the window's box says now.
std::optional<double> booked_deposit(const DocumentsState& s, const QString& number) {
  Table table;
  if (!table.open(s.statement_table_path, s.table_password)) return std::nullopt;
  const auto numbered = eq(kDepositNumberField, number);
  std::optional<double> booked;
  if (table.count(numbered) > 0) booked = platform::text::round_to(table.sum(QStringLiteral("现收金额"), numbered), 2);
  table.close();
  return booked;
}

}  // namespace

DepositEntry capture_deposit_entry(const DocumentsState& s) {
  DepositEntry entry;
  if (s.document_type != 3 && s.document_type != 6) return entry;
  entry.date = platform::text::to_date(s.form.header[0][5]).date();
  entry.number = s.form.editing_number;
  entry.partner = s.form.header[1][1];
  entry.maker = s.form.bottom[1][5];
  const double deposit = platform::text::to_number(s.form.deposit_box);
  entry.amount = s.document_type == 6 ? -deposit : deposit;
  return entry;
}

bool has_deposit(const DepositEntry& entry) {
  return !entry.number.isEmpty() && !platform::text::is_zero(entry.amount);
}

bool append_deposit_entry(const DocumentsState& s, const DepositEntry& entry) {
  return ensure_statement_table(s) && write_statement_record(s.statement_table_path, s.table_password,
                                record_of(entry, QStringLiteral("(定金)"), entry.amount))
      .ok;
}

bool update_deposit_statement(DocumentsState& s, const QStringList& executed_numbers) {
  const DepositEntry entry = capture_deposit_entry(s);
  if (entry.number.isEmpty()) return true;
  Table table;
  if (table.open(s.statement_table_path, s.table_password)) {
    table.first();
    if (table.find(eq(kDepositNumberField, entry.number))) {
      s.step_ok = table.rewrite(statement_record_values(record_of(entry, QStringLiteral("(定金)"), entry.amount))) &&
                  table.commit();
      table.close();
      return s.step_ok;
    }
    table.close();
  }
  if (!has_deposit(entry) || !executed_numbers.contains(entry.number)) return true;
  s.step_ok = append_deposit_entry(s, entry);
  return s.step_ok;
}

bool write_deletion_statement(const DocumentsState& s, const DepositEntry& entry) {
  if (entry.number.isEmpty()) return true;
  const std::optional<double> booked = booked_deposit(s, entry.number);
  if (!booked) return true;
  return write_statement_record(s.statement_table_path, s.table_password,
                                record_of(entry, QStringLiteral("(删单)"), -*booked))
      .ok;
}

}  // namespace documents
