// The balance note under a document (and on its bill) names the chosen partner's
// last document and balance: choosing another partner rewrites it.

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/document_editor.h"
#include "support/text_literal.h"

namespace {

using namespace documents;

class BalanceNoteFollowsPartner : public documents_test::DocumentDataTest {};

TEST_F(BalanceNoteFollowsPartner, AnotherPartnerChosenRewritesTheNote) {
  struct Case {
    const char* what;
    core::DocumentFamily family;
    int type;
  };
  const Case cases[] = {{"wholesale", core::DocumentFamily::kSales, 2},
                        {"purchase", core::DocumentFamily::kPurchase, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.family);
    DocumentsState& s = documents::documents;
    s.form.type_position = family_types(s).indexOf(c.type);
    apply_document_type(s);
    ASSERT_EQ(s.document_type, c.type);
    LookupRows& rows = c.family == core::DocumentFamily::kSales ? s.customer_rows : s.supplier_rows;
    ASSERT_GE(rows.size(), 2);
    // Last numbers and balances at the columns each family's list keeps them in.
    const int number_column = c.family == core::DocumentFamily::kSales ? 10 : 4;
    const int owed_column = c.family == core::DocumentFamily::kSales ? 11 : 5;
    for (int i = 0; i < 2; ++i) {
      while (rows[i].size() <= owed_column) rows[i].append(QString());
      rows[i][number_column] = u("NO%1").arg(i + 1);
      rows[i][owed_column] = QString::number(100 * (i + 1));
    }
    show_partner_details(s, 1);
    EXPECT_TRUE(s.form.bottom[2][1].contains(u("NO1"))) << s.form.bottom[2][1].toStdString();
    show_partner_details(s, 2);
    EXPECT_TRUE(s.form.bottom[2][1].contains(u("NO2"))) << s.form.bottom[2][1].toStdString();
    EXPECT_TRUE(s.form.bottom[2][1].contains(u("200元"))) << s.form.bottom[2][1].toStdString();
    EXPECT_FALSE(s.form.bottom[2][1].contains(u("NO1")));
    documents::documents.reset();
  }
}

}  // namespace
