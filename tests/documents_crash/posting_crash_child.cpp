// Child of the posting kill test: run in a program directory (TESSARO_HOME) holding
// the sample data and the plain goods A001 and B002, it saves and settles retail
// sales to the first customer until it is killed, marking each settle
// (support/marked_child.h). Each sale: one A001 at 100 and two B002 at 25, saved as a
// retained document first, then settled as the checkout does, 100 in cash and 50 on
// credit.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting_fixture.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A message nobody answers would stop the postings: tell the test and end.
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  const core::Session c = documents_test::shop_session(platform::files::program_dir());
  documents::DocumentsState& s = documents::documents;
  documents::set_document_context(s, c, {core::DocumentFamily::kSales, true});
  documents::Notices notices;
  if (!documents::open_document_state(s, documents_test::kPostingDate, &notices)) return 4;
  for (;;) {
    documents_test::start_document(s, 1, {documents_test::plain_goods_line("A001", 1, 100, 40),
                                          documents_test::plain_goods_line("B002", 2, 25, 10)});
    // Saved first, as the detail entry does: the settle then deletes the saved copy.
    const QString number = documents::new_document_number(s);
    s.form.header[0][3] = number;
    if (!documents::append_retained_document(s, number)) return 6;
    s.form.editing_number = number;
    if (documents::check_and_open_checkout(s).route != documents::CheckoutRoute::kCheckout) return 5;
    const documents::CheckoutDocument opened = documents::checkout_document(s);
    documents::PaymentSplit split;
    split.checkout_total = 150;
    split.cash_amount = 100;
    split.credit_amount = 50;
    tessaro_test::mark_in();
    const documents::PostingOutcome out = documents::settle_goods_document(s, opened, split);
    if (!out.ok) {
      for (const documents::Notice& n : out.notices) std::fprintf(stderr, "%s\n", qPrintable(n.text));
      return 1;
    }
    tessaro_test::mark_out();
  }
}
