#include "documents/editor/document_lists_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "documents/editor/document_routines.h"
#include "documents/editor/document_window.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "platform/db/table.h"
#include "platform/ui/dialog_script.h"
#include "posting_fixture.h"
#include "support/dialog_script_check.h"
#include "today_fixture.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using documents_test::kToday;
using platform::ui::MessageAnswer;

class DocumentListsViewTest : public documents_test::DocumentWindowFixture<documents_test::TodayDocumentTest> {
 protected:
  DocumentWindow* open_window(DocumentFamily family) {
    open_goods_document_window(session(), {}, {family, true});
    return documents_test::visible_document_window();
  }
  // A customer order of 王丽华 with one line, saved; executed when `state` is 1.
  void make_order(const QString& number, const QDate& end, int state) {
    DocumentsState& s = documents::documents;
    s.form.type_position = 2;
    apply_document_type(s);
    apply_unit_choice(s, 1, u("王丽华"));
    s.form.header[0][3] = number;
    s.form.header[0][5] = u("2026-03-08");
    s.form.header[1][5] = end.toString(u("yyyy-MM-dd"));
    s.form.deposit_box = u("300");
    ASSERT_TRUE(append_retained_document(s, number));
    s.form.editing_number = number;
    s.retained_loaded = true;
    s.form.lines = {documents_test::line("A001", 2, 150, 1, 80)};
    ASSERT_TRUE(save_retained_document(s).isEmpty());
    platform::db::Table t(s.retained_table_path, s.table_password);
    t.first();
    ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), number)));
    ASSERT_TRUE(t.set(u("审核"), state));
    ASSERT_TRUE(t.commit());
  }
};

TEST_F(DocumentListsViewTest, TheSalesWindowListsOrdersByTheirTermAndOpensThemForTheNextStep) {
  open(DocumentFamily::kSales);
  make_order(u("XD260308t1"), kToday.addDays(6), 1);
  make_order(u("XD260308t2"), kToday.addDays(-2), 1);
  make_order(u("XD260308t3"), kToday.addDays(3), 0);
  documents::documents.form = DocumentForm{};
  script_.press_on(kRestoredDocumentMessage.arg(u("XD260308t3")), MessageAnswer::kOk);
  QPointer<DocumentWindow> w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  // The opening resumed the unfinished order, and said so; the executed ones are listed.
  EXPECT_EQ(script_.shown_texts(), QStringList{kRestoredDocumentMessage.arg(u("XD260308t3"))});
  ASSERT_EQ(w->期内表格->row_count(), 2);
  EXPECT_EQ(w->期内表格->text(1, 1), u("XD260308t1"));
  EXPECT_EQ(w->期内表格->text(1, 5), u("6"));
  ASSERT_EQ(w->过期表格->row_count(), 2);
  EXPECT_EQ(w->过期表格->text(1, 1), u("XD260308t2"));
  EXPECT_EQ(w->过期表格->text(1, 5), u("2"));

  // 执行订货 on the resumed order moves it into 期内表格.
  EXPECT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  script_.press_on(u("处理成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(w->期内表格->row_count(), 3);
  EXPECT_EQ(w->期内表格->text(2, 1), u("XD260308t3"));
  EXPECT_EQ(w->期内表格->text(2, 5), u("3"));
  EXPECT_TRUE(w->物流高级表->row_count() <= 1);

  // A double click on an in-term order opens it for checkout, with its stamps.
  emit w->期内表格->double_clicked(1, 1);
  EXPECT_EQ(w->基本表->text(0, 3), u("XD260308t1"));
  EXPECT_EQ(w->基本表->text(1, 1), u("王丽华"));
  EXPECT_EQ(w->单据工具条->button_text(0), u("不可用"));
  EXPECT_EQ(w->单据工具条->button_text(1), u("结账"));
  EXPECT_EQ(documents::documents.form.execution_stamp, Stamp::kExecuting);
  EXPECT_FALSE(w->执行图章->pixmap().isNull());

  w->showNormal();
  w->resize(1024, 768);
  w->综合选择夹->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_order_stamps.png")));
  for (int i = 0; i < w->综合选择夹->count(); ++i)
    if (w->综合选择夹->tabText(i) == u("预定查询")) w->综合选择夹->setCurrentIndex(i);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_order_lists.png")));
}

// The side panel's pages say what they list: the retained documents are the
// drafts, the posted ones are found by type between the two dates on their own
// page. A double click on a posted number shows it, whether or not it was ticked.
TEST_F(DocumentListsViewTest, ThePagesAreNamedForWhatTheyListAndADoubleClickShowsAPostedDocument) {
  open(DocumentFamily::kSales);
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), s.table_password, {{"A001", 20}}, 40));
  ASSERT_TRUE(documents_test::start_document(s, 2, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)}));
  ASSERT_NE(check_and_open_checkout(s).route, CheckoutRoute::kNone);
  s.payment.checkout_total = 100;
  s.payment.cash_amount = 100;
  const QString number = s.form.header[0][3];
  const PostingOutcome posted = post_goods_document(s, {});
  ASSERT_TRUE(posted.ok) << (posted.notices.isEmpty() ? "" : posted.notices[0].text.toStdString());
  documents::documents.form = DocumentForm{};
  QPointer<DocumentWindow> w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->处理面板->count(), 2);
  EXPECT_EQ(w->处理面板->tabText(0), u("草稿单据"));
  EXPECT_EQ(w->处理面板->tabText(1), u("历史单据查询"));
  EXPECT_EQ(w->历史单据组合框->parentWidget(), w->处理面板->widget(0));
  EXPECT_EQ(w->日期框1->parentWidget(), w->处理面板->widget(1));
  EXPECT_EQ(w->查询结果框->parentWidget(), w->处理面板->widget(1));

  w->处理面板->setCurrentIndex(1);
  QApplication::processEvents();
  w->草稿类别选择框->set_checked(1, true);
  ASSERT_EQ(w->查询结果框->count(), 1);
  ASSERT_EQ(w->查询结果框->item_text(0), number);
  EXPECT_FALSE(w->查询结果框->is_checked(0));
  // Activated as a double click or Enter activates it.
  w->查询结果框->setCurrentRow(0);
  emit w->查询结果框->itemActivated(w->查询结果框->item(0));
  QApplication::processEvents();
  EXPECT_EQ(w->基本表->text(0, 3), number);
  EXPECT_TRUE(documents::documents.form.posted_view);
  EXPECT_TRUE(w->查询结果框->is_checked(0));
  // The panel at the window's size, as the user sees it.
  EXPECT_TRUE(screenshot(w, u("document_window_posted_page.png")));
}

// The years of the query dates are judged when the user is done with them: the
// arrow keys stepping a year, and the way from the first date to the second, say
// nothing; leaving the pair in two years says so once.
TEST_F(DocumentListsViewTest, TheQueryYearsAreJudgedWhenTheUserIsDoneWithTheDates) {
  open(DocumentFamily::kSales);
  QPointer<DocumentWindow> w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  w->处理面板->setCurrentIndex(1);
  w->show();
  w->activateWindow();
  QApplication::processEvents();
  const qsizetype before = script_.shown().size();
  const int year = w->日期框1->date().year();
  w->日期框1->setFocus();
  w->日期框1->setCurrentSection(QDateTimeEdit::YearSection);
  QTest::keyClick(w->日期框1, Qt::Key_Down);
  QTest::keyClick(w->日期框1, Qt::Key_Down);
  ASSERT_EQ(w->日期框1->date().year(), year - 2);
  EXPECT_EQ(script_.shown().size(), before) << "nothing said while the year is stepped";
  // On to the second date: the pair is not done yet.
  w->日期框2->setFocus();
  emit w->日期框1->editingFinished();
  EXPECT_EQ(script_.shown().size(), before);
  w->日期框2->setCurrentSection(QDateTimeEdit::YearSection);
  QTest::keyClick(w->日期框2, Qt::Key_Down);
  EXPECT_EQ(script_.shown().size(), before);
  // Left in two years: said once.
  script_.press_on(u("必须选择同一年"), MessageAnswer::kOk);
  w->草稿类别选择框->setFocus();
  emit w->日期框2->editingFinished();
  ASSERT_EQ(script_.shown().size(), before + 1);
  EXPECT_EQ(script_.shown().back().text, u("必须选择同一年"));
  // Both in one year: nothing said.
  w->日期框2->setFocus();
  QTest::keyClick(w->日期框2, Qt::Key_Down);
  w->草稿类别选择框->setFocus();
  emit w->日期框2->editingFinished();
  EXPECT_EQ(script_.shown().size(), before + 1);
  EXPECT_EQ(documents::documents.queries.to.year(), year - 2);
}

TEST_F(DocumentListsViewTest, TheSidePanelListsNumbersByTypeAndRefusesTwoYears) {
  open(DocumentFamily::kSales);
  make_order(u("XD260308t1"), kToday, 0);
  script_.press_on(kRestoredDocumentMessage.arg(u("XD260308t1")), MessageAnswer::kOk);
  QPointer<DocumentWindow> w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  w->查询条件框->set_checked(2, true);
  ASSERT_EQ(w->历史单据组合框->count(), 1);
  EXPECT_EQ(w->历史单据组合框->item(0)->text(), u("XD260308t1"));
  w->查询条件框->set_checked(2, false);
  EXPECT_EQ(w->历史单据组合框->count(), 0);

  script_.press_on(u("必须选择同一年"), MessageAnswer::kOk).press_on(u("必须选择同一年"), MessageAnswer::kOk);
  w->日期框1->setDate(QDate(2025, 12, 20));
  emit w->日期框1->editingFinished();
  w->草稿类别选择框->set_checked(1, true);
  // The type goes back unticked: nothing was listed.
  EXPECT_FALSE(w->草稿类别选择框->is_checked(1));
  EXPECT_EQ(w->查询结果框->count(), 0);
  ASSERT_EQ(script_.shown().size(), 3u);
  EXPECT_EQ(script_.shown()[2].text, u("必须选择同一年"));
}

}  // namespace
