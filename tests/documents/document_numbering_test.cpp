#include "documents/posting/document_numbering.h"

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbers.h"
#include "documents/posting/statement_records.h"
#include "documents/editor/retained_documents.h"
#include "platform/db/table_files.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using documents_test::DocumentDataTest;

class DocumentNumbering : public DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(core::DocumentFamily::kSales);
  }
  // Puts header records with these numbers and dates into the sales folder's table
  // of 2011.
  void store_headers(const QList<std::pair<const char*, QDate>>& stored) {
    const QString table_path = path("xsk") + "\\" + document_header_table_name(QDate(2011, 1, 1));
    ASSERT_TRUE(platform::db::create_table(table_path, document_header_fields(), password()));
    platform::db::Table table(table_path, password());
    for (const auto& [number, date] : stored) {
      DocumentHeader header;
      header.number = u(number);
      header.date = QDateTime(date, QTime(10, 30));
      ASSERT_TRUE(table.append(document_header_values(header))) << table.error().toStdString();
    }
  }
  QString password() const { return documents::documents.table_password; }
  // The open document dated `date`, of `type`, with one complete line.
  void start(int type, const char* date) {
    DocumentsState& s = documents::documents;
    s.document_type = type;
    s.form.header[0][1] = s.document_types[type - 1].name;
    s.form.header[0][5] = u(date);
    set_year_table_paths(s);
    s.form.toolbar[kCheckoutButton] = u("结账");
    QStringList cells = documents_test::line("A001", 1, 100, 1);
    cells[kColour] = u("红");
    cells[kSize] = u("M");
    cells[kUnit] = u("件");
    cells[kMatrixRow] = u("2");
    cells[kMatrixColumn] = u("3");
    s.form.lines = {cells};
  }
};

// One sequence per folder and day, whatever the type: foreign numbers and other
// days do not count.
TEST_F(DocumentNumbering, TheSerialRunsOnFromTheLargestOfTheDay) {
  const QString table = path("xsk") + "\\" + document_header_table_name(QDate(2011, 1, 1));
  EXPECT_EQ(next_document_serial(table, password(), u("单据号"), QDate(2011, 3, 25)), u("1")) << "no table yet";
  EXPECT_FALSE(platform::db::table_file_exists(table));
  store_headers({{"LS110325t1", QDate(2011, 3, 25)},
                 {"PF110325t2", QDate(2011, 3, 25)},
                 {"XT110325t9", QDate(2011, 3, 25)},
                 {"ABC", QDate(2011, 3, 25)},
                 {"LS110325tX", QDate(2011, 3, 25)},
                 {"LS110324t50", QDate(2011, 3, 24)}});
  EXPECT_EQ(next_document_serial(table, password(), u("单据号"), QDate(2011, 3, 25)), u("10"));
  EXPECT_EQ(next_document_serial(table, password(), u("单据号"), QDate(2011, 3, 24)), u("51"));
  EXPECT_EQ(next_document_serial(table, password(), u("单据号"), QDate(2011, 4, 1)), u("1"));

  start(1, "2011-03-25");
  ASSERT_TRUE(make_document_number(documents::documents));
  EXPECT_EQ(documents::documents.form.header[0][3], u("LS110325t10"));
}

// A cleanup removes a day's documents but the customers' statement keeps their
// entries: a new document must not take a cleaned one's number, or it takes over
// that document's deposit and statement entries.
TEST_F(DocumentNumbering, ANumberTheStatementStillHoldsIsNotGivenAgain) {
  DocumentsState& s = documents::documents;
  ASSERT_FALSE(s.statement_table_path.isEmpty());
  ASSERT_TRUE(platform::db::create_table(s.statement_table_path, statement_record_fields(), password()));
  {
    platform::db::Table table(s.statement_table_path, password());
    StatementRecord cleaned;
    cleaned.date = QDate(2011, 3, 25);
    cleaned.document_number = u("LS110325t1");
    cleaned.partner = u("散户");
    cleaned.cash = 50;
    ASSERT_TRUE(table.append(statement_record_values(cleaned))) << table.error().toStdString();
  }
  start(1, "2011-03-25");
  ASSERT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("LS110325t2"));
}

TEST_F(DocumentNumbering, TypedNumbersAreReplacedOrCheckedForUniqueness) {
  store_headers({{"LS110325t1", QDate(2011, 3, 25)}, {"PF8813", QDate(2011, 3, 20)}});
  DocumentsState& s = documents::documents;
  start(2, "2011-03-25");
  s.auto_numbering = true;
  s.form.header[0][3] = u("MINE1");
  EXPECT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PF110325t2"));

  s.auto_numbering = false;
  s.form.header[0][3].clear();
  EXPECT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PF110325t2"));
  // Typed without its prefix, a number is read with it.
  s.form.header[0][3] = u("8813");
  EXPECT_FALSE(make_document_number(s));
  s.form.header[0][3] = u("8813");
  EXPECT_EQ(check_and_open_checkout(s).notices.value(0).text, kNoNumberMessage);
  s.form.header[0][3] = u("MINE1");
  EXPECT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PFMINE1"));
}

// A typed number holds anything after its "t": only the digits there are a serial.
// An exponent or a run of digits no serial has never makes the next automatic
// number: one past "t1e20" or "t99999999999" is longer than a number field holds,
// so every new document of the day was refused.
TEST_F(DocumentNumbering, OnlyTheDigitsAfterTheTAreASerial) {
  store_headers({{"LS110325t1e20", QDate(2011, 3, 25)},
                 {"PF110325t99999999999", QDate(2011, 3, 25)},
                 {"PF110325t3abc", QDate(2011, 3, 25)},
                 {"PF110325t-7", QDate(2011, 3, 25)}});
  const QString table = path("xsk") + "\\" + document_header_table_name(QDate(2011, 1, 1));
  EXPECT_EQ(next_document_serial(table, password(), u("单据号"), QDate(2011, 3, 25)), u("4"));
  const std::pair<const char*, double> serials[] = {{"PF110325t12", 12}, {"t12t5", 12}, {"t1e20", 1},
                                                    {"t99999999999", 0}, {"t-7", 0},    {"t", 0},
                                                    {"t１２", 0},        {"PF8813", 0}};
  for (const auto& [number, serial] : serials) EXPECT_EQ(document_serial_of(u(number)), serial) << number;
  start(1, "2011-03-25");
  ASSERT_TRUE(make_document_number(documents::documents));
  EXPECT_EQ(documents::documents.form.header[0][3], u("LS110325t4"));
}

// A typed number is the number it shows: blanks around it and full-width digits
// and letters (an input method left on) are read as the plain number, so a number
// taken is refused however it was typed; a cell of blanks is an empty one.
TEST_F(DocumentNumbering, ATypedNumberIsReadAsItShows) {
  store_headers({{"PF8813", QDate(2011, 3, 20)}});
  DocumentsState& s = documents::documents;
  start(2, "2011-03-25");
  s.auto_numbering = false;
  for (const char* taken : {" 8813", "8813 ", "８８１３", "ＰＦ8813", "\t8813\u3000"}) {
    s.form.header[0][3] = u(taken);
    EXPECT_FALSE(make_document_number(s)) << taken;
    EXPECT_EQ(prefixed_document_number(s, u(taken)), u("PF8813")) << taken;
  }
  s.form.header[0][3] = u("  ");
  EXPECT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PF110325t1"));
  s.form.header[0][3] = u(" ＭＩＮＥ２ ");
  EXPECT_TRUE(make_document_number(s));
  EXPECT_EQ(s.form.header[0][3], u("PFMINE2"));
}

TEST_F(DocumentNumbering, IncompleteRowsStopTheEntryAtTheirRow) {
  DocumentsState& s = documents::documents;
  start(1, "2011-03-25");
  s.form.lines.append(s.form.lines[0]);
  int row = 0;
  EXPECT_TRUE(check_line_rows(s, &row));
  struct Case {
    int column;
    const char* value;
  };
  for (const Case& c : {Case{kMatrixRow, "0"}, Case{kMatrixColumn, ""}, Case{kColour, ""}, Case{kSize, ""},
                        Case{kUnit, ""}}) {
    start(1, "2011-03-25");
    s.form.lines.append(s.form.lines[0]);
    s.form.lines[1][c.column] = u(c.value);
    const CheckoutEntry entry = check_and_open_checkout(s);
    EXPECT_EQ(entry.route, CheckoutRoute::kNone) << c.column;
    EXPECT_EQ(entry.incomplete_row, 2) << c.column;
    ASSERT_EQ(entry.notices.size(), 1);
    EXPECT_EQ(entry.notices[0].text, kIncompleteRowMessage);
    EXPECT_TRUE(entry.notices[0].question);
  }
  s.form.lines.clear();
  EXPECT_FALSE(check_line_rows(s, &row));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(check_and_open_checkout(s).notices.value(0).text, kIncompleteRowMessage);

  start(1, "2011-03-25");
  s.form.header[0][1].clear();
  EXPECT_EQ(check_and_open_checkout(s).notices.value(0).text, kNoTypeMessage);
}

TEST_F(DocumentNumbering, OrdersGoThroughTheCheckoutAsWhatTheyBecomeAndComeBackWhenLeft) {
  DocumentsState& s = documents::documents;
  start(3, "2011-03-25");
  s.payment.cash_amount = 50;
  const CheckoutEntry entry = check_and_open_checkout(s);
  EXPECT_EQ(entry.route, CheckoutRoute::kCheckout);
  EXPECT_TRUE(entry.notices.isEmpty());
  EXPECT_EQ(s.document_type, 2);
  EXPECT_TRUE(s.form.header[0][3].startsWith(u("XD110325t"))) << s.form.header[0][3].toStdString();
  EXPECT_EQ(s.payment.cash_amount, 0);
  undo_checkout_type_mapping(s);
  EXPECT_EQ(s.document_type, 3);
}

TEST_F(DocumentNumbering, TypesWithoutPaymentPostAtOnceWithNothingPaid) {
  ASSERT_TRUE(open(core::DocumentFamily::kStorage).isEmpty());
  DocumentsState& s = documents::documents;
  start(10, "2011-03-25");
  s.form.toolbar[kCheckoutButton] = u("执行调拨");
  s.form.bottom[2][1] = u("调拨提示");
  s.payment.checkout_total = 120;
  s.payment.cash_amount = 100;
  s.payment.credit_amount = 20;
  const CheckoutEntry entry = check_and_open_checkout(s);
  EXPECT_EQ(entry.route, CheckoutRoute::kPostAtOnce);
  EXPECT_EQ(s.payment.checkout_total, 0);
  EXPECT_EQ(s.payment.cash_amount, 0);
  EXPECT_EQ(s.payment.credit_amount, 0);
  EXPECT_EQ(s.payment.statement_hint, u("调拨提示"));
  EXPECT_TRUE(s.form.header[0][3].startsWith(u("DB110325t"))) << s.form.header[0][3].toStdString();

  start(10, "2011-03-25");
  s.form.toolbar[kCheckoutButton] = kUnavailable;
  const CheckoutEntry refused = check_and_open_checkout(s);
  EXPECT_EQ(refused.route, CheckoutRoute::kNone);
  EXPECT_TRUE(refused.notices.isEmpty());
}

// A saved document is found by its number (deposits, statements, the lists): the
// posting keeps it. A document never saved counts the retained numbers of the day
// as well as the posted ones, as the save does; and a document that may not be
// posted (a posted one on view) is not renumbered by 结账.
TEST_F(DocumentNumbering, ASavedDocumentIsPostedUnderTheNumberItWasSavedUnder) {
  DocumentsState& s = documents::documents;
  store_headers({{"LS110325t1", QDate(2011, 3, 25)}});
  start(1, "2011-03-25");
  s.auto_numbering = true;
  // Retained PF110325t2 and LS110325t3 are open; the second is the window's.
  for (const char* number : {"PF110325t2", "LS110325t3"}) {
    s.form.header[0][3] = u(number);
    ASSERT_TRUE(append_retained_document(s, u(number)));
  }
  s.form.editing_number = u("LS110325t3");
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  EXPECT_EQ(s.form.header[0][3], u("LS110325t3"));

  // Never saved: above every number of the day, retained or posted.
  start(1, "2011-03-25");
  s.form.editing_number.clear();
  s.form.header[0][3].clear();
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  EXPECT_EQ(s.form.header[0][3], u("LS110325t4"));

  // Not postable in its state: the number stays, whatever the numbering.
  start(1, "2011-03-25");
  s.form.header[0][3] = u("PF110310t3");
  s.form.editing_number.clear();
  s.form.toolbar[kCheckoutButton] = kUnavailable;
  EXPECT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kNone);
  EXPECT_EQ(s.form.header[0][3], u("PF110310t3"));
}

}  // namespace
