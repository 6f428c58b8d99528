// The documents module's saves against another program reading a file they write:
// a sale posted (each of the files it writes held in turn) and a kept document.
#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "platform/db/table.h"
#include "posting_fixture.h"
#include "support/held_file.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using tessaro_test::HeldSave;

using documents_test::state;

// Gathers the notice texts one per line in *why and hands ok back unchanged, so a save can report
// its result and its reason in a single return.
bool noticed(const Notices& notices, bool ok, QString* why) {
  for (const Notice& n : notices) *why += n.text + '\n';
  return ok;
}

// A sale of two A001 at 100, paid 150 in cash and 50 on credit.
bool post_sale(QString* why) {
  // The sale takes the whole way to a posting: document, checkout, payment, post. A checkout route
  // of kNone ends it early with the notices as the reason. The payment must add up to the lines: 2
  // x 100 = 200, split into 150 and 50.
  DocumentsState& s = state();
  if (!documents_test::start_document(s, 1, {documents_test::plain_goods_line(u("A001"), 2, 100, 40)})) return false;
  const CheckoutEntry entry = check_and_open_checkout(s);
  if (entry.route == CheckoutRoute::kNone) return noticed(entry.notices, false, why);
  s.payment.checkout_total = 200;
  s.payment.cash_amount = 150;
  s.payment.credit_amount = 50;
  const PostingOutcome out = post_goods_document(s);
  return noticed(out.notices, out.ok, why);
}

// The open sales document kept under a new number, as 保留 does.
bool keep_document(QString* why) {
  DocumentsState& s = state();
  if (!documents_test::start_document(s, 1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)})) return false;
  // The record count makes the number differ from one call to the next once a record has been
  // kept: with three records it ends in h3.
  const QString number = u("PF260310h") + QString::number(platform::db::Table(s.retained_table_path, s.table_password).count());
  s.form.header[0][3] = number;
  // The record is appended before the save, and the form then takes its number as the one being
  // edited.
  if (!append_retained_document(s, number)) {
    *why = platform::db::last_error();
    return false;
  }
  s.form.editing_number = number;
  s.retained_loaded = true;
  return noticed(save_retained_document(s), s.step_ok, why);
}

class HeldFileTest : public documents_test::DocumentDataTest, public testing::WithParamInterface<HeldSave> {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), state().table_password,
                                                       {{u("A001"), 20}}, 40));
    open(core::DocumentFamily::kSales);
    // The year's files are made before any save, as opening the document does.
    QString why;
    ASSERT_TRUE(post_sale(&why)) << why.toStdString();
  }
};

TEST_P(HeldFileTest, TheSaveSaysItFailedAndTheFilesStayAsTheyWere) {
  // A copy, because the shared parameter is const and both held and also_unchanged are filled in
  // here. The parameters carry short words for the files, since the paths are known once SetUp has
  // opened the document.
  HeldSave c = GetParam();
  const DocumentsState& s = state();
  const QStringList written = {s.goods_table_path, s.customer_table_path, s.statement_table_path,
                               s.voucher_table_path, s.header_table_path, s.lines_table_path};
  const QString held = c.held == "goods" ? s.goods_table_path
                       : c.held == "customers" ? s.customer_table_path
                       : c.held == "statement" ? s.statement_table_path
                       : c.held == "vouchers" ? s.voucher_table_path
                       : c.held == "lines" ? s.lines_table_path
                                           : s.retained_table_path;
  c.held = held;
  // With a sale's file held, the other five must stay unchanged. The kept document holds the
  // retained table, which is none of the six, so all six are listed.
  for (const QString& file : written) {
    if (file != held) c.also_unchanged << file;
  }
  tessaro_test::expect_refused_while_held(c, s.table_password);
}

// The first member of each case becomes the test's name suffix, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryDocumentSave, HeldFileTest,
                         testing::Values(HeldSave{"sale_goods_held", "goods", post_sale},
                                         HeldSave{"sale_customers_held", "customers", post_sale},
                                         HeldSave{"sale_statement_held", "statement", post_sale},
                                         HeldSave{"sale_vouchers_held", "vouchers", post_sale},
                                         HeldSave{"sale_lines_held", "lines", post_sale},
                                         HeldSave{"kept_document", "retained", keep_document}),
                         [](const testing::TestParamInfo<HeldSave>& held) { return std::string(held.param.name); });

}  // namespace
