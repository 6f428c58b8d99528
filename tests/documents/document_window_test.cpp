#include "documents/editor/document_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QLineEdit>
#include <QToolButton>

#include "document_test_support.h"
#include "documents/editor/document_routines.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "documents/printing/document_summary_window.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"

namespace {

using namespace documents;
using core::DocumentFamily;

QString u(const char* s) { return QString::fromUtf8(s); }

class DocumentWindowTest : public documents_test::DocumentWindowFixture<documents_test::DocumentDataTest> {
 protected:
  DocumentWindow* open_window(DocumentFamily family) {
    if (!window_ || !window_->isVisible() || documents::documents.family != family)
      open_goods_document_window(session(), {}, {family, true});
    window_ = documents_test::visible_document_window();
    return window_;
  }
  void pick(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items[0]);
    emit list->itemDoubleClicked(items[0]);
  }
  QPointer<DocumentWindow> window_;
};

TEST_F(DocumentWindowTest, ASalesWindowShowsACustomerAndTheMemberPanel) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), u("商品批发单"));
  EXPECT_EQ(w->基本表->text(0, 1), u("商品批发"));
  EXPECT_EQ(w->基本表->text(1, 1), u("默认"));
  EXPECT_EQ(w->窗底表->text(1, 3), u("1"));
  EXPECT_EQ(w->单据工具条->button_text(1), u("结账"));
  EXPECT_FALSE(w->综合选择夹->isTabVisible(5));
  EXPECT_FALSE(w->综合选择夹->isTabVisible(4));

  // The second hot key (F2) opens the customer list under its button.
  ASSERT_EQ(documents::documents.shortcut_key_codes.size(), 8);
  w->dispatch_shortcut_key(documents::documents.shortcut_key_codes[1]);
  ASSERT_TRUE(w->变动列表选择->isVisible());
  EXPECT_EQ(w->变动列表选择->count(), 8);
  pick(w->变动列表选择, u("王丽华"));
  EXPECT_FALSE(w->变动列表选择->isVisible());
  EXPECT_EQ(w->基本表->text(1, 1), u("王丽华"));
  EXPECT_EQ(w->窗底表->text(1, 3), u("0.88"));
  EXPECT_EQ(w->查询表->text(0, 3), u("金卡会员"));
  EXPECT_EQ(w->查询表->text(2, 9), u("236"));
  EXPECT_EQ(w->findChild<QLabel*>(u("可抵现金标签"))->text(), u("236"));
  // The person picker lists the commissioned staff.
  w->open_person_picker();
  pick(w->变动列表选择, u("张晓燕"));
  EXPECT_EQ(w->基本表->text(1, 3), u("张晓燕"));

  w->综合选择夹->setCurrentIndex(1);
  w->showNormal();
  w->resize(1024, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_sales_member_panel.png")));
  w->综合选择夹->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_sales_1024.png")));
  w->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_sales_maximised.png")));
}

TEST_F(DocumentWindowTest, TheTypeListStartsANewDocumentOfTheChosenType) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  w->toggle_type_list();
  ASSERT_TRUE(w->单据类型选择->isVisible());
  const auto item = w->单据类型选择->item(2);
  emit w->单据类型选择->itemClicked(item);
  EXPECT_EQ(documents::documents.document_type, 3);
  EXPECT_EQ(w->windowTitle(), u("客户订货单"));
  EXPECT_EQ(w->窗底表->text(1, 0), u("收到定金"));
  EXPECT_TRUE(w->定金金额框->isEnabled());
  EXPECT_FALSE(w->单据类型选择->isVisible());
  w->force_close();
  QApplication::processEvents();
  // The module state outlives the window.
  EXPECT_EQ(documents::documents.document_type, 3);
  EXPECT_TRUE(documents::documents.shortcut_key_codes.isEmpty());
}

TEST_F(DocumentWindowTest, OneDocumentWindowAtATime) {
  DocumentWindow* sales = open_window(DocumentFamily::kSales);
  ASSERT_NE(sales, nullptr);
  QPointer<DocumentWindow> first = sales;
  // The same family brings the open window forward.
  open_goods_document_window(session(), {}, {DocumentFamily::kSales, true});
  EXPECT_EQ(open_window(DocumentFamily::kSales), first.data());
  // Another family takes the module over: the first window closes.
  open_goods_document_window(session(), {}, {DocumentFamily::kPurchase, true});
  QApplication::processEvents();
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<DocumentWindow*>(w) && w->isVisible()) ++open;
  EXPECT_EQ(open, 1);
  EXPECT_EQ(documents::documents.family, DocumentFamily::kPurchase);
  EXPECT_TRUE(first.isNull() || !first->isVisible());
}

TEST_F(DocumentWindowTest, CheckoutOfAnEmptyDocumentAsksForLines) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  script_.press(platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kCheckoutButton);
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].text, u("单据表中光标行填列不完整，请修改或删除"));
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kQuestion);
  // A button reading 不可用 does nothing.
  w->document_toolbar_clicked(kWorkflowButton);
  EXPECT_EQ(script_.shown().size(), 1u);
}

// 批量按钮 sums the documents ticked in the history list, read from the header table
// of the query dates' year, in a window over the line grid.
TEST_F(DocumentWindowTest, TheBatchButtonSumsTheTickedDocuments) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  const QDate day(2026, 3, 10);
  const QString headers = path("xsk/") + document_header_table_name(day);
  ASSERT_TRUE(platform::db::create_table(headers, document_header_fields(), documents::documents.table_password));
  platform::db::Table t(headers, documents::documents.table_password);
  for (const auto& [number, settlement] : {std::pair{"PF260310t1", "120$100$20$0$0$0"}, std::pair{"PF260310t2", "80$80$0$0$0$0"},
                                          std::pair{"PF260310t3", "5$5$0$0$0$0"}}) {
    DocumentHeader h;
    h.date = QDateTime(day, QTime(9, 0));
    h.number = u(number);
    h.settlement = u(settlement);
    ASSERT_TRUE(t.append(document_header_values(h)));
  }
  ASSERT_TRUE(t.close());
  w->日期框1->setDate(day);
  w->日期框2->setDate(day);
  w->查询结果框->clear();
  w->查询结果框->add_item(u("PF260310t1"), true);
  w->查询结果框->add_item(u("PF260310t2"), false);
  w->查询结果框->add_item(u("PF260310t3"), true);
  QTest::mouseClick(w->批量按钮, Qt::LeftButton);
  DocumentSummaryWindow* summary = w->findChild<DocumentSummaryWindow*>();
  ASSERT_NE(summary, nullptr);
  const platform::ui::Grid& g = *summary->商品头表;
  ASSERT_EQ(g.row_count(), 4);
  EXPECT_EQ(g.text(1, 2), u("PF260310t1"));
  EXPECT_EQ(g.text(2, 2), u("PF260310t3"));
  EXPECT_DOUBLE_EQ(g.number(3, 5), 125);
  EXPECT_DOUBLE_EQ(g.number(3, 6), 105);
  summary->force_close();
}

// A customer order of 王丽华 with a deposit of 100, retained and executed (its deposit
// entry written), that the sales window resumes when it opens.
class RetainedOrderWindowTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    open(DocumentFamily::kSales);
    DocumentsState& s = documents::documents;
    s.form.type_position = 2;
    apply_document_type(s);
    s.form.header[1][1] = u("王丽华");
    s.form.header[1][5] = u("2026-04-01");
    s.form.deposit_box = u("100");
    s.form.header[0][3] = u("XD260310t1");
    ASSERT_TRUE(append_retained_document(s, u("XD260310t1")));
    s.form.editing_number = u("XD260310t1");
    ASSERT_TRUE(append_deposit_entry(s, capture_deposit_entry(s)));
    documents::documents.reset();
  }
  QStringList statement_partners() {
    QStringList partners;
    platform::db::Table t(documents::documents.statement_table_path, documents::documents.table_password);
    for (t.first(); !t.eof(); t.next()) partners << t.text(3) + " " + t.text(6);
    return partners;
  }
};

TEST_F(RetainedOrderWindowTest, DeletingTheOrderCarriesTheDepositBackAfterTheRecordIsGone) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  EXPECT_EQ(w->定金金额框->text(), u("100"));
  EXPECT_EQ(w->单据工具条->button_text(6), u("删除"));
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kOk);
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("即将删除单据，请确认"), u("处理成功")}));
  EXPECT_FALSE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100"), u("王丽华(删单) -100")}));
  // The window is empty for the next document.
  EXPECT_TRUE(w->基本表->text(0, 1).isEmpty());
  EXPECT_TRUE(w->正在编辑单据框->text().isEmpty());
}

TEST_F(RetainedOrderWindowTest, CancellingTheDeletionKeepsTheOrderButEmptiesTheWindow) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kCancel);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
  EXPECT_TRUE(w->正在编辑单据框->text().isEmpty());
}

TEST_F(RetainedOrderWindowTest, TheWorkflowStandInWritesNoDeposit) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  script_.press(platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  // The step did not run, so no second deposit entry.
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
}

TEST_F(RetainedOrderWindowTest, ModifyingRewritesTheDepositEntry) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  documents::documents.form.deposit_box = u("150");
  script_.press_on(u("修改成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("修改成功")}));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 150")}));
}

TEST_F(DocumentWindowTest, ThePurchaseAndStorageWindows) {
  DocumentWindow* w = open_window(DocumentFamily::kPurchase);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), u("商品采购单"));
  EXPECT_TRUE(w->综合选择夹->isTabVisible(2));
  EXPECT_FALSE(w->综合选择夹->isTabVisible(1));
  w->open_unit_picker();
  ASSERT_TRUE(w->变动列表选择->isVisible());
  ASSERT_GT(w->变动列表选择->count(), 0);
  pick(w->变动列表选择, w->变动列表选择->item(0)->text());
  w->综合选择夹->setCurrentIndex(2);
  w->showNormal();
  w->resize(1024, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_purchase_1024.png")));
  w->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_purchase_maximised.png")));
  w->force_close();
  QApplication::processEvents();

  w = open_window(DocumentFamily::kStorage);
  ASSERT_NE(w, nullptr);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(2));
  EXPECT_EQ(w->windowTitle(), u("商品调拨单"));
  EXPECT_EQ(w->基本表->text(1, 0), u("调入仓库"));
  w->open_unit_picker();
  pick(w->变动列表选择, u("南门店仓库"));
  EXPECT_EQ(documents::documents.partner_warehouse_code, u("402"));
  w->open_warehouse_picker();
  pick(w->变动列表选择, u("主仓库"));
  EXPECT_EQ(documents::documents.warehouse_code, u("401"));
  w->showNormal();
  w->resize(1024, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_storage_transfer_1024.png")));
  w->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(screenshot(w, u("document_window_storage_transfer_maximised.png")));
}

// A deposit that is not a plain number is refused where it is typed, in the
// footer cell and in the deposit box alike, and the deposit stays what it was.
TEST_F(DocumentWindowTest, ADepositThatIsNoPlainNumberIsRefusedWhereItIsTyped) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(2));
  ASSERT_EQ(documents::documents.document_type, 3);
  platform::ui::Grid* g = w->窗底表;
  for (const char* typed : {"1,000", "１００", "100元"}) {
    script_.press_on(kDepositRefusal, platform::ui::MessageAnswer::kOk);
    ASSERT_TRUE(g->open_editor(1, 1)) << typed;
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(u(typed));
    g->finish_edit(true);
    EXPECT_TRUE(documents::documents.form.deposit_box.isEmpty()) << typed;
    EXPECT_TRUE(documents::documents.form.bottom[1][1].isEmpty()) << typed;

    script_.press_on(kDepositRefusal, platform::ui::MessageAnswer::kOk);
    w->定金金额框->setText(u(typed));
    emit w->定金金额框->textEdited(u(typed));
    emit w->定金金额框->editingFinished();
    EXPECT_TRUE(documents::documents.form.deposit_box.isEmpty()) << typed;
    EXPECT_TRUE(w->定金金额框->text().isEmpty()) << typed;
  }
  EXPECT_EQ(script_.shown_texts().size(), 6);
  // A plain number is taken.
  ASSERT_TRUE(g->open_editor(1, 1));
  qobject_cast<QLineEdit*>(g->active_editor())->setText(u("300"));
  g->finish_edit(true);
  EXPECT_EQ(documents::documents.form.deposit_box, u("300"));
}

}  // namespace
