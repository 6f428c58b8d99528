#include "documents/posting/document_numbering.h"

#include <QDate>

#include "documents/editor/document_editor.h"
#include "documents/posting/document_numbers.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

const QString kNumberField = QStringLiteral("单据号");

Notice question(const QString& text) { return Notice{text, QString(), true}; }

}  // namespace

bool make_document_number(DocumentsState& s) {
  QString& cell = s.form.header[0][3];
  if (s.auto_numbering || cell.isEmpty()) {
    const int type = s.document_type;
    const QString prefix = type >= 1 && type <= s.document_types.size() ? s.document_types[type - 1].prefix : QString();
    // The day's numbers are read straight from the year's table: without the
    // table (a new year) the day has none, whatever an earlier run left.
    const QDate day = platform::text::to_date(s.form.header[0][5]).date();
    const QString serial = platform::db::table_file_exists(s.header_table_path)
                               ? next_document_serial(s.header_table_path, s.table_password, kNumberField, day)
                               : QStringLiteral("1");
    cell = prefix + s.form.year_box.right(2) + s.form.month_box + s.form.day_box + "t" + serial;
    return true;
  }
  // A typed number: refused when a document of the year already has it.
  if (!platform::db::table_file_exists(s.header_table_path)) return true;
  platform::db::Table header(s.header_table_path, s.table_password);
  if (!header.is_open()) return false;
  header.first();
  return !header.find(platform::db::eq(kNumberField, cell));
}

bool check_line_rows(const DocumentsState& s, int* incomplete_row) {
  const auto& lines = s.form.lines;
  if (lines.isEmpty()) {
    if (incomplete_row) *incomplete_row = 1;
    return false;
  }
  using platform::text::is_zero;
  using platform::text::to_number;
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList& row = lines[i];
    const bool complete = !is_zero(to_number(row.value(kMatrixRow))) && !is_zero(to_number(row.value(kMatrixColumn))) &&
                          !row.value(kColour).isEmpty() && !row.value(kSize).isEmpty() && !row.value(kUnit).isEmpty();
    if (!complete) {
      if (incomplete_row) *incomplete_row = i + 1;
      return false;
    }
  }
  return true;
}

CheckoutEntry check_and_open_checkout(DocumentsState& s) {
  CheckoutEntry entry;
  if (!make_document_number(s)) {
    entry.notices.append(question(kNoNumberMessage));
    return entry;
  }
  if (s.form.header[0][1].isEmpty()) {
    entry.notices.append(question(kNoTypeMessage));
    return entry;
  }
  if (s.form.toolbar[kCheckoutButton] == kUnavailable) return entry;
  if (const QString refused = deposit_refusal(s.form.deposit_box); !refused.isEmpty()) {
    entry.notices.append(Notice{refused, QString(), false});
    return entry;
  }
  if (!check_line_rows(s, &entry.incomplete_row)) {
    entry.notices.append(question(kIncompleteRowMessage));
    return entry;
  }
  entry.incomplete_row = 0;
  s.entered_type = s.document_type;
  if (s.document_type == 3) s.document_type = 2;
  if (s.document_type == 6) s.document_type = 5;
  // A document posted without the checkout carries no payment, whatever the last
  // checkout left.
  s.payment = PaymentSplit{};
  switch (s.document_type) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
    case 9:
      entry.route = CheckoutRoute::kCheckout;
      break;
    case 7:
    case 10:
    case 11:
    case 12:
      s.payment.statement_hint = s.form.bottom[2][1];
      entry.route = CheckoutRoute::kPostAtOnce;
      break;
    default:
      break;
  }
  return entry;
}

void undo_checkout_type_mapping(DocumentsState& s) {
  if (s.entered_type != 0) s.document_type = s.entered_type;
  s.entered_type = 0;
}

}  // namespace documents
