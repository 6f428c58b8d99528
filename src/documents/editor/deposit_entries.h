#pragma once

// The deposit entries of orders (types 3 and 6): a statement record in the family's
// statement table carrying the deposit when the order is executed or saved again,
// and a second one carrying it back when the order is deleted.

#include <QDate>
#include <QString>
#include <QStringList>

#include "documents/editor/documents_state.h"

namespace documents {

// What an entry records, taken from the window before the action that leads to it
// runs (the action may empty the window).
struct DepositEntry {
  QDate date;
  QString number;
  QString partner;
  QString maker;
  double amount = 0;  // positive for a customer order, negated for a purchase order
};

// The entry of the open order; none (number empty) for other types.
DepositEntry capture_deposit_entry(const DocumentsState& s);
// Whether the entry has a deposit worth recording.
bool has_deposit(const DepositEntry& entry);

// Appends "(定金)" for an executed order; false when the write failed.
[[nodiscard]] bool append_deposit_entry(const DocumentsState& s, const DepositEntry& entry);
// After 修改: rewrites the order's entry, or appends one when the order is among the
// executed orders listed (`executed_numbers`) and has a deposit. Entries a cashier
// handover moved into its archive count as booked: the statement then carries only
// the rest of the deposit. Sets step_ok when it wrote; true when nothing needed
// writing or the write succeeded.
[[nodiscard]] bool update_deposit_statement(DocumentsState& s, const QStringList& executed_numbers);
// The order saved under a new number (`from` to `to`): its entries, in the
// statement and in the handover archive, follow the number. False when a table
// could not be changed.
[[nodiscard]] bool rename_deposit_entries(const DocumentsState& s, const QString& from, const QString& to);
// The tables an order's deposit entries live in, those that exist: the statement
// and, for the sales statement, the handover archive beside it.
QStringList deposit_entry_tables(const DocumentsState& s);

// An order whose deposit entry is booked is checked out with that deposit: one
// changed in the box and not saved since would be taken as received without ever
// reaching the statement. The refusal of the open order's box: empty when it holds
// the deposit booked, or when none was booked.
// A deposit in the box of an order whose statement carries none (executed without
// one, the box filled afterwards) is refused as well: the checkout would take money
// never received off what is paid now.
QString deposit_not_booked_message(double booked);
QString deposit_not_booked_refusal(const DocumentsState& s);

// After the order's retained record was deleted: "(删单)" carrying back the deposit
// booked for the order, in the statement and in the handover archive (not the
// window's box, which may have been changed since), when the order has an entry.
// True when nothing needed writing or it was written.
[[nodiscard]] bool write_deletion_statement(const DocumentsState& s, const DepositEntry& entry);

}  // namespace documents
