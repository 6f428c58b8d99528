/*
 * Checks how the commission rates of a sales document's lines follow the customer's area and the
 * chosen commission link. Two plain functions come first: one picks a rate out of a list by area,
 * the other lowers it by a reduction. The fixture then saves one document, and its tests change
 * the area or the link through the editor's functions. They compare the lines held in the global
 * documents state with the text stored in the retained record, which must exist before a rerating
 * can be stored.
 */
#include "documents/editor/line_commission.h"

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/numbers.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::db::eq;
using platform::db::Table;

// The area's index in the area list picks the element between the & signs: 西区 is second, so
// 0.05&0.03 gives 0.03. An unknown or empty area, or a list too short, gives no rate, while a
// blank element is still returned as it stands.
TEST(LineCommission, TheRateOfAnAreaIsTheElementAtItsPosition) {
  const QStringList areas{u("东区"), u("西区")};
  struct Case {
    const char* list;
    const char* area;
    std::optional<QString> rate;
  };
  const Case cases[] = {{"0.05&0.03", "东区", u("0.05")},
                        {"0.05&0.03", "西区", u("0.03")},
                        {"0.05&0.03", "南区", std::nullopt},
                        {"0.05", "西区", std::nullopt},
                        {"0.05& ", "西区", u(" ")},
                        {"0.05&0.03", "", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(area_rate(u(c.list), areas, u(c.area)), c.rate) << c.list << c.area;
}

// The product is rounded, not cut: 0.0335 x 1 gives 0.034 and 0.0333 x 1 gives 0.033. An empty
// rate counts as 0.
TEST(LineCommission, ALinkShrinksTheRateToThreeDecimals) {
  for (const auto& [rate, reduction, expected] : {std::tuple{"0.05", "0.5", "0.025"},
                                                  {"0.0333", "1", "0.033"},
                                                  {"0.03", "0.8", "0.024"},
                                                  {"0.0335", "1", "0.034"},
                                                  {"", "0.5", "0"}})
    EXPECT_EQ(linked_rate(u(rate), u(reduction)), u(expected)) << rate << " x " << reduction;
}

// Sets up rates for 9001 and 9002 but none for 9999, so each test also shows what becomes of a
// line whose goods has no rate.
class LineCommissionTest : public documents_test::DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    open(DocumentFamily::kSales);
    DocumentsState& s = documents::documents;
    {
      Table rates(path("tck/tcb.edb"), s.table_password);
      ASSERT_TRUE(rates.append({u("测试"), u("9001"), u("甲"), u("0.05&0.03")}));
      ASSERT_TRUE(rates.append({u("测试"), u("9002"), u("乙"), u("0.0333&0.1")}));
      ASSERT_TRUE(rates.commit());
    }
    // With this value the lines are rated by area; a test below writes another one and the rates
    // then stay as they are.
    ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("2")));
    s.area_names = {u("东区"), u("西区")};
    s.commission_reduction = u("0.5");
    s.commission_link_names = {u("团购客户维护"), u("渠道")};
    // A wholesale document of a customer of the first area, saved with three lines.
    s.form.type_position = 1;
    apply_document_type(s);
    s.form.header[0][3] = u("PF260310t1");
    s.form.header[1][3] = u("张晓燕");
    s.form.panel.area = u("东区");
    ASSERT_TRUE(append_retained_document(s, u("PF260310t1")));
    s.form.editing_number = u("PF260310t1");
    s.retained_loaded = true;
    // These lines are set after the record was appended, so they reach it through a rerating that
    // stores them.
    s.form.lines = {documents_test::line("9001", 2, 100, 1), documents_test::line("9002", 1, 300, 1),
                    documents_test::line("9999", 1, 50, 1)};
    // Amounts become 200, 300 and 50. The starting rate 0.2 is in neither rate list, so a line
    // that still shows it was not rerated.
    for (QStringList& l : s.form.lines) {
      l[kAmount] = QString::number(platform::text::to_number(l[kQuantity]) * platform::text::to_number(l[kPrice]));
      l[kCommissionRate] = u("0.2");
    }
  }
  QStringList rates() const {
    QStringList r;
    for (const QStringList& l : documents::documents.form.lines) r.append(l[kCommissionRate]);
    return r;
  }
  QString stored_lines() const {
    Table t(documents::documents.retained_table_path, documents::documents.table_password);
    t.first();
    EXPECT_TRUE(t.find(eq(u("单据号"), u("PF260310t1"))));
    return t.text(u("内容"));
  }
};

TEST_F(LineCommissionTest, ACustomerChoiceRatesTheLinesByTheArea) {
  DocumentsState& s = documents::documents;
  rate_lines_by_area(s);
  // A goods without a rate keeps the one it had.
  EXPECT_EQ(rates(), (QStringList{u("0.05"), u("0.0333"), u("0.2")}));
  // The rates are looked up afresh from the table, so moving to the second area yields the second
  // elements rather than a change of the earlier rates.
  s.form.panel.area = u("西区");
  rate_lines_by_area(s);
  EXPECT_EQ(rates(), (QStringList{u("0.03"), u("0.1"), u("0.2")}));
  EXPECT_EQ(split_lines_text(stored_lines()), s.form.lines);
}

// A customer chosen while a link stands rates the lines by the new area lowered
// by the link, as a line added in the detail entry is.
TEST_F(LineCommissionTest, ACustomerChoiceUnderALinkKeepsTheLinksReduction) {
  DocumentsState& s = documents::documents;
  apply_link_choice(s, 0, 3, u("团购客户维护"));
  s.form.panel.area = u("西区");
  rate_lines_by_area(s);
  // 0.03 x 0.5 = 0.015 and 0.1 x 0.5 = 0.05. On 200 and 300 that makes commissions of 3 and 15,
  // together 18.
  EXPECT_EQ(rates(), (QStringList{u("0.015"), u("0.05"), QString()}));
  EXPECT_EQ(s.form.lines[0][kCommissionAmount], u("3"));
  EXPECT_EQ(s.form.lines[1][kCommissionAmount], u("15"));
  EXPECT_EQ(s.form.commission_total, u("18"));
  EXPECT_EQ(split_lines_text(stored_lines()), s.form.lines);
}

TEST_F(LineCommissionTest, ChoosingAndClearingALinkRerateTheLinesAndTheirCommission) {
  DocumentsState& s = documents::documents;
  QStringList entries;
  // No notice means the picker may open; the entry that clears the cell comes after the link
  // names.
  ASSERT_FALSE(link_picker_entries(s, &entries));
  EXPECT_EQ(entries, (QStringList{u("团购客户维护"), u("渠道"), u("清空本栏")}));

  apply_link_choice(s, 0, 3, u("团购客户维护"));
  EXPECT_TRUE(s.step_ok);
  EXPECT_EQ(s.form.header[2][3], u("团购客户维护"));
  // A goods without a rate loses the one it had.
  EXPECT_EQ(rates(), (QStringList{u("0.025"), u("0.017"), QString()}));
  // The commission amounts and their total follow the rates.
  EXPECT_EQ(s.form.lines[0][kCommissionAmount], u("5"));
  // The commission uses the rounded rate: 0.0333 x 0.5 = 0.01665 becomes 0.017, and 300 x 0.017 =
  // 5.1.
  EXPECT_EQ(s.form.lines[1][kCommissionAmount], u("5.1"));
  EXPECT_EQ(s.form.lines[2][kCommissionAmount], u("0"));
  EXPECT_EQ(s.form.commission_total, u("10.1"));
  // The retained record holds the new lines and the link.
  EXPECT_EQ(split_lines_text(stored_lines()), s.form.lines);
  RetainedHeader header;
  {
    Table t(s.retained_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.find(eq(u("单据号"), u("PF260310t1"))));
    ASSERT_TRUE(parse_retained_header_text(t.text(u("基本")), &header));
  }
  EXPECT_EQ(header.commission_link, u("团购客户维护"));

  // Clearing goes back to the full area rates, 200 x 0.05 + 300 x 0.0333 = 19.99. The third line
  // lost its 0.2 when the link was chosen and does not get it back.
  apply_link_choice(s, 2, 3, u("清空本栏"));
  EXPECT_TRUE(s.form.header[2][3].isEmpty());
  EXPECT_EQ(rates(), (QStringList{u("0.05"), u("0.0333"), QString()}));
  EXPECT_EQ(s.form.commission_total, u("19.99"));
}

TEST_F(LineCommissionTest, OutsideCommissionByAreaALinkOnlyNamesItself) {
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("4")));
  const QString before = stored_lines();
  apply_link_choice(s, 1, 3, u("渠道"));
  EXPECT_EQ(s.form.header[2][3], u("渠道"));
  EXPECT_EQ(rates(), (QStringList{u("0.2"), u("0.2"), u("0.2")}));
  EXPECT_EQ(stored_lines(), before);

  // Without lines nothing but the cell changes either.
  ASSERT_TRUE(platform::settings::ini_write(path("tck/tc.ini"), u("tcfa"), u("xzfa"), u("2")));
  // The setting is back to rating by area, so the missing lines alone account for the false
  // result.
  s.form.lines.clear();
  EXPECT_FALSE(rerate_lines_with_link(s));
}

// The re-rated lines go into the retained record; a write that fails is said, not
// left to show rates the record never took.
TEST_F(LineCommissionTest, ARerateTheRecordDoesNotTakeIsSaid) {
  DocumentsState& s = documents::documents;
  // Without its record the document has nowhere to store the lines, so choosing a link, clearing
  // it and rating by area must each report the failure.
  ASSERT_TRUE(remove_retained_document(s, u("PF260310t1")));
  const std::optional<Notice> chosen = apply_link_choice(s, 0, 3, u("团购客户维护"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->text, kSaveFailedMessage);
  EXPECT_FALSE(s.step_ok);
  const std::optional<Notice> cleared = apply_link_choice(s, 2, 3, u("清空本栏"));
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->text, kSaveFailedMessage);
  EXPECT_FALSE(rate_lines_by_area(s));
}

TEST_F(LineCommissionTest, TheLinkPickerWantsACommissionPersonAndLinks) {
  DocumentsState& s = documents::documents;
  // The old entry shows that the list is emptied even when the picker is refused.
  QStringList entries{u("旧")};
  s.form.header[1][3].clear();
  const std::optional<Notice> refusal = link_picker_entries(s, &entries);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, u("请先选择提成人"));
  EXPECT_TRUE(entries.isEmpty());
  // The commission person is still empty here, yet there is no refusal: without link names the
  // picker ends quietly with no entries.
  s.commission_link_names.clear();
  EXPECT_FALSE(link_picker_entries(s, &entries));
  EXPECT_TRUE(entries.isEmpty());
}

}  // namespace
