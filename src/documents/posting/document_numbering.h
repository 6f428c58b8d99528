#pragma once

// The checks a goods document passes before it is posted, and its number: the
// type's two-letter prefix, the date as yymmdd, "t" and the day's serial in the
// family's header table (LS110325t3). Retail sales, wholesale, orders and returns
// of one day share one sequence in the sales folder; purchase and storage
// documents share one in the purchase folder.

#include <QSet>
#include <QString>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace documents {

inline const QString kNoNumberMessage = QStringLiteral("没有单据编号或编号重复。");
inline const QString kNoTypeMessage = QStringLiteral("请选择单据类型");
inline const QString kIncompleteRowMessage = QStringLiteral("单据表中光标行填列不完整，请修改或删除");

// The next automatic number: type prefix, two-digit year, month, day, "t" and one
// above the day's largest serial among the family's retained documents and the
// year's posted headers, so neither a saved nor a posted number is handed out again;
// past any number of the day already taken (document_number_taken), such as one
// a document dated otherwise or a cleaned-away document's statement or vouchers hold.
QString new_document_number(const DocumentsState& s);

// Numbers the open document. A document saved under a number (its retained record
// carries the number in the cell) keeps it. Otherwise, with automatic numbering or
// an empty cell, a new number goes into the cell (a typed number is replaced); a
// typed number takes the type's prefix and is kept when no document holds it
// (document_number_taken). A saved executed order is not posted under another
// number. False when the cell holds no usable number afterwards.
bool make_document_number(DocumentsState& s);

// Whether `number` belongs to a document already, for good: a retained document,
// the statement, the posted headers of the document's year or the vouchers' source
// numbers hold it. Typed and automatic numbers alike are refused when taken.
bool document_number_taken(const DocumentsState& s, const QString& number);

// Adds to `held` every number the text field `field` of the table at `path`
// holds, as typed_key reads a typed one ("PF８８１３" and "PF8813 " stored are
// PF8813), but `own` as stored; one read of the distinct values. True when the
// table is missing, lacks the field, or was read; false, with the reason in
// `error`, when it cannot be opened or read.
bool read_held_numbers(const QString& path, const QString& password, const QString& field, const QString& own,
                       QSet<QString>* held, QString* error = nullptr);

// Every line row complete: colour row and size column chosen, colour, size and
// unit named. False for the first incomplete row (its grid row, from 1, in
// `*incomplete_row`) and for a document without lines (row 1).
bool check_line_rows(const DocumentsState& s, int* incomplete_row = nullptr);

enum class CheckoutRoute {
  kNone,        // a check failed, or the document may not be posted in its state
  kCheckout,    // open the checkout window
  kPostAtOnce,  // types that take no payment: post without the checkout
};

struct CheckoutEntry {
  CheckoutRoute route = CheckoutRoute::kNone;
  Notices notices;         // the refusal, with the question icon
  int incomplete_row = 0;  // the line row the cursor goes to (from 1), 0 for none
};

// The entry of posting (结账): checks the type and whether the document may be
// posted in its state (button 1 not 不可用) before it numbers anything, then
// numbers and checks the lines; posts a customer
// order as wholesale (3 → 2) and a purchase order as a purchase (6 → 5) keeping
// the number it got as an order, sets the payment split to nothing, and says where
// the document goes. For the post-at-once route the split carries the window's
// statement hint. The caller opens the checkout or posts; a checkout closed
// without posting calls undo_checkout_type_mapping.
CheckoutEntry check_and_open_checkout(DocumentsState& s);

// Back to the type the document was entered as (an order stays an order when its
// checkout is left without posting).
void undo_checkout_type_mapping(DocumentsState& s);

// What a checkout was opened over. A settle posts only the document the checkout
// was opened for, as it was then: the split was taken from its amounts and partner.
struct CheckoutDocument {
  int document_type = 0;
  QString number;
  QString partner;
  QString partner_number;
  QString total;
  QString deposit;
  QVector<QStringList> lines;

  bool operator==(const CheckoutDocument&) const = default;
};
CheckoutDocument checkout_document(const DocumentsState& s);

inline const QString kDocumentChangedMessage = QStringLiteral("单据已改变，请重新结账");

// kDocumentChangedMessage when the open document is no longer the one `opened`
// describes (another number, partner, amount, deposit or lines); empty otherwise.
QString changed_document_refusal(const CheckoutDocument& opened, const DocumentsState& s);

}  // namespace documents
