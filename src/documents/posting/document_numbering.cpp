#include "documents/posting/document_numbering.h"

#include <QDate>
#include <QSet>
#include <tuple>

#include "documents/editor/deposit_entries.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbers.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

const QString kNumberField = QStringLiteral("单据号");

Notice question(const QString& text) { return Notice{text, QString(), true}; }

using platform::text::to_number;

// The tables a number lives on in after its document: the family's retained
// documents, its statement and the statement's handover archive (a cleanup removes
// documents but keeps both, and a new document under a cleaned or deleted one's
// number would take over its deposit and statement entries), the posted headers of
// the document's year and the vouchers' source numbers (kept after a cleanup too).
// Numbers are compared as a typed one is read (typed_key): one stored with
// full-width digits or blanks at its ends ("PF８８１３", "PF8813 ", kept or posted
// before typed numbers were read plain) is the number it shows, and takes it. Each
// table is read once, its distinct numbers only, for all the numbers tried; the
// open document's own number as stored is its own, not another's.
class NumberHolders {
 public:
  explicit NumberHolders(const DocumentsState& s) : password_(s.table_password), own_(s.form.editing_number) {
    read(s.retained_table_path, kNumberField);
    // The statement and, once a cashier handed its records over, the archive beside it.
    for (const QString& statement : deposit_entry_tables(s)) read(statement, QStringLiteral("单据编号"));
    const QDate day = platform::text::to_date(s.form.header[0][5]).date();
    const QString day_headers = in_folder(s.document_folder, document_header_table_name(day));
    read(day_headers, kNumberField);
    if (s.header_table_path != day_headers) read(s.header_table_path, kNumberField);
    read(s.voucher_table_path, QStringLiteral("来源单号"));
  }

  bool holds(const QString& number) const { return taken_.contains(platform::text::typed_key(number)); }

 private:
  // A table that cannot be read holds nothing here: the posting's own check of
  // the year's headers refuses then.
  void read(const QString& path, const QString& field) {
    std::ignore = read_held_numbers(path, password_, field, own_, &taken_);
  }
  const QString password_;
  const QString own_;
  QSet<QString> taken_;
};

}  // namespace

bool read_held_numbers(const QString& path, const QString& password, const QString& field, const QString& own,
                       QSet<QString>* held, QString* error) {
  if (path.isEmpty() || !platform::db::table_file_exists(path)) return true;
  platform::db::Table table(path, password);
  if (!table.is_open()) {
    if (error) *error = table.error();
    return false;
  }
  if (!table.has_field(field)) return true;
  const bool read =
      table.for_each_group({}, {{field, QString()}}, {field}, {}, {}, [&](const platform::db::Record& r) {
        const QString stored = r.text(field);
        if (stored != own) held->insert(platform::text::typed_key(stored));
        return true;
      });
  if (!read && error) *error = table.error();
  return read;
}

QString new_document_number(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  const QDate day = platform::text::to_date(f.header[0][5]).date();
  // The day's numbers are read straight from the tables: without the year's header
  // table (a new year) the day has no posted number, whatever an earlier run left.
  const QString posted_headers = in_folder(s.document_folder, document_header_table_name(day));
  double serial = to_number(next_document_serial(s.retained_table_path, s.table_password, kNumberField, day));
  if (platform::db::table_file_exists(posted_headers))
    serial = std::max(serial, to_number(next_document_serial(posted_headers, s.table_password, kNumberField, day)));
  const int type = s.document_type;
  const QString prefix = type >= 1 && type <= s.document_types.size() ? s.document_types[type - 1].prefix : QString();
  const QString stem = prefix + f.year_box.right(2) + f.month_box + f.day_box + QStringLiteral("t");
  // The serial counts the records dated that day; a document dated anew after it was
  // numbered keeps its number under another date, and that number is still taken.
  NumberHolders holders(s);
  while (holders.holds(stem + platform::text::to_text(serial))) ++serial;
  return stem + platform::text::to_text(serial);
}

bool make_document_number(DocumentsState& s) {
  QString& cell = s.form.header[0][3];
  // A cell of blanks is an empty one: no document is numbered by its prefix alone.
  if (platform::text::trim_blanks(cell).isEmpty()) cell.clear();
  // Deposits, statements and the order lists find a saved document by its number.
  const bool saved = !cell.isEmpty() && cell == s.form.editing_number;
  if (!saved && (s.auto_numbering || cell.isEmpty())) {
    cell = new_document_number(s);
    return true;
  }
  // A typed number is read as the detail entry reads it: with the type's prefix,
  // by which the lists and statistics tell the type.
  if (!saved) cell = prefixed_document_number(s, cell);
  if (cell == s.form.editing_number) return true;
  // A saved document posted under another number leaves its record's number behind:
  // an executed order's deposit and state stay with that record, so it keeps it.
  if (!s.form.editing_number.isEmpty() && retained_review_state(s, s.form.editing_number).value_or(0) != 0)
    return false;
  return !document_number_taken(s, cell);
}

bool document_number_taken(const DocumentsState& s, const QString& number) {
  return NumberHolders(s).holds(number);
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
  // A document that may not be posted (a posted one on view, one in the workflow)
  // keeps its number: nothing is numbered before these two checks.
  if (s.form.header[0][1].isEmpty()) {
    entry.notices.append(question(kNoTypeMessage));
    return entry;
  }
  if (s.form.toolbar[kCheckoutButton] == kUnavailable) return entry;
  if (const QString refused = deposit_refusal(s.form.deposit_box); !refused.isEmpty()) {
    entry.notices.append(Notice{refused, QString(), false});
    return entry;
  }
  // The checkout asks for the amount less the deposit; below zero it could never
  // be settled, and paying back out of an order's deposit is no posting of ours.
  if (const QString refused = deposit_above_amount_refusal(s.form.deposit_box, s.form.bottom[0][3]);
      !refused.isEmpty()) {
    entry.notices.append(Notice{refused, QString(), false});
    return entry;
  }
  if (const QString refused = deposit_not_booked_refusal(s); !refused.isEmpty()) {
    entry.notices.append(Notice{refused, QString(), false});
    return entry;
  }
  if (!make_document_number(s)) {
    entry.notices.append(question(kNoNumberMessage));
    return entry;
  }
  if (const QString refused = document_number_refusal(s.form.header[0][3]); !refused.isEmpty()) {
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

CheckoutDocument checkout_document(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  return CheckoutDocument{s.document_type, f.header[0][3], f.header[1][1], f.panel.partner_number, f.bottom[0][3],
                          f.deposit_box, f.lines};
}

QString changed_document_refusal(const CheckoutDocument& opened, const DocumentsState& s) {
  return checkout_document(s) == opened ? QString() : kDocumentChangedMessage;
}

}  // namespace documents
