#include "documents/editor/retained_documents.h"

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::eq;
using platform::db::Table;

class RetainedDocumentsTest : public documents_test::DocumentDataTest {
 protected:
  // A sales document of 王丽华 with two lines, numbered and saved as the detail
  // entry and the 修改 button would.
  void make_saved_document(const QString& number) {
    DocumentsState& s = documents::documents;
    s.form.type_position = 1;
    apply_document_type(s);
    const int row = customer_row(u("王丽华"));
    apply_unit_choice(s, row - 1, u("王丽华"));
    s.form.header[1][3] = u("张晓燕");
    s.form.header[2][3] = u("团购客户维护");
    s.form.bottom[3][1] = u("送货上门");
    s.form.header[0][3] = number;
    ASSERT_TRUE(append_retained_document(s, number));
    s.form.editing_number = number;
    s.retained_loaded = true;
    s.form.lines = {documents_test::line("A001", 2, 50, 1, 30), documents_test::line("B002", 1, 30, 1, 20)};
    const Notices notices = save_retained_document(s);
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_TRUE(s.step_ok);
  }
};

TEST_F(RetainedDocumentsTest, ASavedDocumentIsResumedWithEveryCell) {
  open(DocumentFamily::kSales);
  make_saved_document(u("PF260310t1"));
  const DocumentForm saved = documents::documents.form;
  // The discount of the level went into every line.
  EXPECT_EQ(saved.lines[0][kDiscount], u("0.88"));
  EXPECT_EQ(saved.lines[0][kAmount], u("88"));
  EXPECT_EQ(saved.lines[0][kProfit], u("28"));
  EXPECT_EQ(saved.bottom[0][3], u("114.4"));

  // Closing and opening the window again.
  documents::documents.form = DocumentForm{};
  open(DocumentFamily::kSales);
  const DocumentsState& s = documents::documents;
  const DocumentForm& f = s.form;
  EXPECT_TRUE(s.retained_loaded);
  EXPECT_EQ(f.editing_number, u("PF260310t1"));
  EXPECT_EQ(s.document_type, 2);
  EXPECT_EQ(f.header, saved.header);
  EXPECT_EQ(f.bottom[1][3], u("0.88"));
  EXPECT_EQ(f.bottom[3][1], u("送货上门"));
  EXPECT_EQ(f.bottom[0][3], u("114.4"));
  EXPECT_EQ(f.lines, saved.lines);
  EXPECT_EQ(f.panel.partner_number, u("800002"));
  EXPECT_EQ(f.panel.level, u("金卡会员"));
  EXPECT_EQ(f.panel.points_cash, u("236"));
  EXPECT_EQ(f.toolbar[kDeleteButton], u("删除"));
  EXPECT_EQ(s.warehouse_code, u("401"));
}

// A document kept while its warehouse was renamed resumes under the warehouse's
// name of today, found by its code, so its stock and books go to the renamed one.
TEST_F(RetainedDocumentsTest, AResumedDocumentNamesItsWarehouseAsTheListNamesItNow) {
  open(DocumentFamily::kSales);
  make_saved_document(u("PF260310t1"));
  ASSERT_EQ(documents::documents.form.header[2][1], u("主仓库"));
  {
    Table cksz(path("spk/cksz.edb"), documents::documents.table_password);
    cksz.first();
    ASSERT_TRUE(cksz.find(eq(u("编号"), 401)));
    ASSERT_TRUE(cksz.set_values({{u("仓库名称"), u("总仓")}}));
  }
  documents::documents.form = DocumentForm{};
  open(DocumentFamily::kSales);
  const DocumentsState& s = documents::documents;
  EXPECT_TRUE(s.retained_loaded);
  EXPECT_EQ(s.warehouse_code, u("401"));
  EXPECT_EQ(s.form.header[2][1], u("总仓"));
}

// A kept document whose warehouse was renamed since it was chosen is saved again
// under the name of now; one whose warehouse was deleted and its code given to
// another is refused naming the warehouse chosen, and its record stays as it was.
TEST_F(RetainedDocumentsTest, AKeptDocumentIsSavedOnlyInTheWarehouseItChose) {
  const struct {
    const char* what;
    const char* number;
    bool renamed;
  } cases[] = {{"renamed", "PF260310t1", true}, {"deleted, its code given to another", "PF260310t2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    documents::documents.form = DocumentForm{};
    open(DocumentFamily::kSales);
    make_saved_document(u(c.number));
    DocumentsState& s = documents::documents;
    const QString chosen = s.form.header[2][1];
    ASSERT_EQ(s.warehouse_code, u("401"));
    {
      // As the warehouse list does it: the table, then the run's note.
      Table cksz(path("spk/cksz.edb"), s.table_password);
      ASSERT_TRUE(cksz.find(eq(u("编号"), 401)));
      if (c.renamed) {
        ASSERT_TRUE(cksz.set_values({{u("仓库名称"), chosen + u("东")}}));
        goods::warehouse_history().renamed(u("401"), chosen, chosen + u("东"));
      } else {
        ASSERT_TRUE(cksz.remove());
        ASSERT_TRUE(cksz.append_blank());
        ASSERT_TRUE(cksz.set_values({{u("编号"), 401}, {u("仓库名称"), u("北门仓库")}}));
        goods::warehouse_history().deleted(u("401"), chosen);
      }
    }
    auto record = [&] {
      Table t(s.retained_table_path, s.table_password);
      return t.find(eq(u("单据号"), u(c.number))) ? t.text(u("基本")) : QString();
    };
    const QString before = record();
    s.form.bottom[3][1] = u("改过的备注");
    const Notices notices = save_retained_document(s);
    RetainedHeader kept;
    ASSERT_TRUE(parse_retained_header_text(record(), &kept));
    if (c.renamed) {
      EXPECT_TRUE(notices.isEmpty()) << notices.value(0).text.toStdString();
      EXPECT_EQ(kept.warehouse_name, chosen + u("东"));
      EXPECT_EQ(kept.note, u("改过的备注"));
    } else {
      ASSERT_EQ(notices.size(), 1);
      EXPECT_EQ(notices[0].text, kChosenWarehouseGoneMessage.arg(chosen));
      EXPECT_FALSE(s.step_ok);
      EXPECT_EQ(record(), before);
    }
  }
}

TEST_F(RetainedDocumentsTest, TheNewestUnfinishedDocumentOfTheFamilyIsResumed) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(append_retained_document(s, u("CG260310t1")));
  ASSERT_TRUE(append_retained_document(s, u("RK260310t2")));
  ASSERT_TRUE(append_retained_document(s, u("CD260310t3")));
  {
    Table t(s.retained_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.find(eq(u("单据号"), u("CD260310t3"))));
    ASSERT_TRUE(t.set(u("审核"), 1));
    t.close();
  }
  s.form.editing_number.clear();
  find_open_retained_document(s);
  EXPECT_EQ(s.form.editing_number, u("CG260310t1"));
  EXPECT_EQ(s.form.header[0][3], u("CG260310t1"));
  // The storage window's own types: a purchase is not its to resume.
  s.family = DocumentFamily::kStorage;
  s.first_type = 8;
  s.last_type = 12;
  s.form.editing_number.clear();
  find_open_retained_document(s);
  EXPECT_EQ(s.form.editing_number, u("RK260310t2"));
}

TEST_F(RetainedDocumentsTest, ATypedNumberTakenByAnotherRecordIsRefused) {
  open(DocumentFamily::kSales);
  make_saved_document(u("PF260310t1"));
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(append_retained_document(s, u("PF260310t2")));
  // That is another record: the window still shows its own.
  note_retained_shown(s, s.form.editing_number);
  s.form.header[0][3] = u("PF260310t2");
  const Notices notices = save_retained_document(s);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("单据编号重复，请修改"));
  EXPECT_FALSE(s.step_ok);
  EXPECT_EQ(s.form.editing_number, u("PF260310t1"));
  // A free number renames the record; the old number finds nothing any more.
  s.form.header[0][3] = u("PF260310t9");
  EXPECT_TRUE(save_retained_document(s).isEmpty());
  EXPECT_TRUE(s.step_ok);
  EXPECT_TRUE(retained_number_exists(s, u("PF260310t9")));
  EXPECT_FALSE(retained_number_exists(s, u("PF260310t1")));
}

// With typed numbers: an emptied number cell is refused and the record keeps its
// number; a number typed without the type's prefix gets it, as in the detail
// entry, so the document reopens as its own type.
TEST_F(RetainedDocumentsTest, ATypedNumberKeepsItsTypeAndAnEmptyOneIsRefused) {
  open(DocumentFamily::kPurchase);
  DocumentsState& s = documents::documents;
  s.auto_numbering = false;
  s.form.type_position = 0;
  apply_document_type(s);
  ASSERT_EQ(s.document_type, 5);
  s.form.header[0][3] = u("CG8812");
  ASSERT_TRUE(append_retained_document(s, u("CG8812")));
  s.form.editing_number = u("CG8812");
  s.form.lines = {documents_test::line("A001", 2, 50, 1, 30)};
  ASSERT_TRUE(save_retained_document(s).isEmpty());

  s.form.header[0][3].clear();
  const Notices notices = save_retained_document(s);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, kEmptyNumberMessage);
  EXPECT_FALSE(s.step_ok);
  EXPECT_TRUE(retained_number_exists(s, u("CG8812")));
  EXPECT_FALSE(retained_number_exists(s, QString()));

  s.form.header[0][3] = u("8813");
  EXPECT_TRUE(save_retained_document(s).isEmpty());
  EXPECT_TRUE(s.step_ok);
  EXPECT_EQ(s.form.editing_number, u("CG8813"));
  EXPECT_EQ(s.form.header[0][3], u("CG8813"));
  EXPECT_TRUE(retained_number_exists(s, u("CG8813")));
  EXPECT_FALSE(retained_number_exists(s, u("8813")));
}

TEST_F(RetainedDocumentsTest, SavingRefusesWhatWouldBreakTheTexts) {
  open(DocumentFamily::kSales);
  make_saved_document(u("PF260310t1"));
  DocumentsState& s = documents::documents;
  struct Case {
    int row, column;
    const char* text;
    bool bottom;
  };
  for (const Case& c : {Case{3, 1, "付50$", true}, Case{1, 3, "张￥", false}, Case{1, 3, "0", true}, Case{1, 3, "-1", true}}) {
    const DocumentForm before = s.form;
    (c.bottom ? s.form.bottom[c.row][c.column] : s.form.header[c.row][c.column]) = u(c.text);
    EXPECT_EQ(save_retained_document(s).size(), 1) << c.text;
    EXPECT_FALSE(s.step_ok) << c.text;
    s.form = before;
  }
  // A line cell holding a separator: a goods named with "￥", a typed "2$".
  for (const auto& [column, text] : {std::pair{kGoodsName, "特价￥99衬衫"}, {kQuantity, "2$"}, {kPrice, "￥120"}}) {
    const DocumentForm before = s.form;
    s.form.lines[0][column] = u(text);
    const Notices notices = save_retained_document(s);
    ASSERT_EQ(notices.size(), 1) << text;
    EXPECT_EQ(notices[0].text, separator_refusal(u(text), line_column_captions()[column])) << text;
    EXPECT_FALSE(s.step_ok) << text;
    s.form = before;
  }
  // A discount above 1 saves the lines undiscounted but keeps the typed figure.
  s.form.bottom[1][3] = u("1.2");
  EXPECT_TRUE(save_retained_document(s).isEmpty());
  EXPECT_EQ(s.form.lines[0][kDiscount], u("1"));
  EXPECT_EQ(s.form.lines[0][kAmount], u("100"));
  EXPECT_DOUBLE_EQ(s.discount_before_edit, 1.2);
}

// A new whole-document discount recomputes every amount to the cent and the
// commission earned on it.
TEST_F(RetainedDocumentsTest, ADiscountChangeCarriesTheAmountsAndTheCommission) {
  open(DocumentFamily::kSales);
  make_saved_document(u("PF260310t1"));
  DocumentsState& s = documents::documents;
  s.form.lines = {documents_test::line("A001", 3, 100, 0.9, 30), documents_test::line("B002", 3, 33.33, 0.9, 20)};
  s.form.lines[0][kCommissionRate] = u("0.05");
  s.form.lines[1][kCommissionRate] = u("0.1");
  s.form.bottom[1][3] = u("0.85");
  ASSERT_TRUE(save_retained_document(s).isEmpty());
  const QVector<QStringList>& lines = s.form.lines;
  EXPECT_EQ(lines[0][kAmount], u("255"));
  EXPECT_EQ(lines[0][kCommissionAmount], u("12.75"));
  EXPECT_EQ(lines[1][kAmount], u("84.99"));
  EXPECT_EQ(lines[1][kProfit], u("24.99"));
  EXPECT_EQ(lines[1][kCommissionAmount], u("8.5"));
  EXPECT_EQ(s.form.commission_total, u("21.25"));
  EXPECT_EQ(s.form.bottom[0][3], u("339.99"));
  // And so it is stored.
  EXPECT_EQ(split_lines_text(s.lines_text), lines);
}

TEST_F(RetainedDocumentsTest, AnOrderKeepsItsDeadlineAndDeposit) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  s.form.type_position = 2;
  apply_document_type(s);
  s.form.header[1][5] = u("2026-04-01");
  s.form.deposit_box = u("100");
  ASSERT_TRUE(append_retained_document(s, u("XD260310t1")));
  s.form = DocumentForm{};
  open(DocumentFamily::kSales);
  EXPECT_EQ(s.document_type, 3);
  EXPECT_EQ(s.form.header[1][5], u("2026-04-01"));
  EXPECT_EQ(s.form.bottom[1][1], u("100"));
  EXPECT_EQ(s.form.deposit_box, u("100"));
  ASSERT_TRUE(remove_retained_document(s, u("XD260310t1")));
  EXPECT_FALSE(retained_number_exists(s, u("XD260310t1")));
}

}  // namespace
