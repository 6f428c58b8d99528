#include "documents/editor/document_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <tuple>

#include "document_test_support.h"
#include "core/operator_rights.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "core/shared/general_settings_keys.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/detail_entry_window.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_routines.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/checkout_window.h"
#include "documents/posting/document_files.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting/statement_records.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/document_summary_window.h"
#include "goods/warehouse_table.h"
#include "core/shared/detail_subjects.h"
#include "partners/partner_accounts.h"
#include "platform/files/program_dir.h"
#include "partners/customer_queries.h"
#include "partners/customer_records.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "support/sqlite_rows.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"
#include "posting_fixture.h"
#include "print_test_documents.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/operator_rename.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace documents;
using core::DocumentFamily;
using platform::ui::MessageAnswer;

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
  // Typed with the keys over what the cell holds, then the cell left.
  static void type_into_cell(platform::ui::Grid* g, int row, int column, const QString& typed) {
    ASSERT_TRUE(g->open_editor(row, column));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    g->finish_edit(true);
  }
  QPointer<DocumentWindow> window_;
};

// The customer's shortcut typed key by key into the box over the customer cell:
// blanks around it (the input method's full-width one too) are no part of it, and
// full-width letters (the input method left on) are the plain ones.
TEST_F(DocumentWindowTest, TheCustomerShortcutIsTakenWithoutTheBlanksAroundIt) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  const struct {
    const char* typed;
    QStringList listed;
  } cases[] = {
      {"W", {u("王丽华")}},
      {" W", {u("王丽华")}},
      {"W\u3000", {u("王丽华")}},
      {"\u3000W ", {u("王丽华")}},
      {" L ", {u("零售散客"), u("刘雅婷"), u("李秀英")}},
      {"L W", {}},
      {"Ｗ", {u("王丽华")}},
      {"\u3000Ｌ ", {u("零售散客"), u("刘雅婷"), u("李秀英")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    bool allow = true;
    emit w->基本表->begin_edit(1, 1, &allow);
    ASSERT_TRUE(w->单位名称框1->isVisible());
    tessaro_test::type_text(w->单位名称框1, u(c.typed));
    QStringList listed;
    for (int i = 0; i < w->变动列表选择->count(); ++i) listed << w->变动列表选择->item(i)->text();
    EXPECT_EQ(listed, c.listed);
  }
  // Enter goes to the list; Enter there takes the customer.
  bool allow = true;
  emit w->基本表->begin_edit(1, 1, &allow);
  tessaro_test::type_text(w->单位名称框1, u("\u3000W "));
  QTest::keyClick(w->单位名称框1, Qt::Key_Return);
  QTest::keyClick(w->变动列表选择, Qt::Key_Return);
  EXPECT_EQ(w->基本表->text(1, 1), u("王丽华"));
}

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

// 主要操作 › 结账 is offered exactly when the tool bar's 结账 is: a posted document's
// reads 不可用, and its menu entry is disabled instead of doing nothing silently.
TEST_F(DocumentWindowTest, TheMenusCheckoutFollowsTheToolBars) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  QAction* checkout = nullptr;
  for (QAction* a : w->主要操作->actions())
    if (a->text() == u("结账")) checkout = a;
  ASSERT_NE(checkout, nullptr);
  DocumentsState& s = documents::documents;
  for (const QString& caption : {kUnavailable, u("执行结账"), kUnavailable}) {
    s.form.toolbar[kCheckoutButton] = caption;
    w->draw_form();
    EXPECT_EQ(checkout->isEnabled(), caption != kUnavailable) << caption.toStdString();
    EXPECT_EQ(w->单据工具条->is_button_enabled(1), caption != kUnavailable);
  }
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

// The history list holds the numbers of the year it was read from. Moving the
// query dates to another year does not make the summary or the opened document
// look those numbers up in that year's table, and listing the other year starts
// a list of its own.
TEST_F(DocumentWindowTest, TheHistoryListsNumbersAreReadFromTheTableTheyCameFrom) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  for (const auto& [number, settlement, day] :
       {std::tuple{"PF251230t1", "50$50$0$0$0$0", QDate(2025, 12, 30)},
        std::tuple{"LS260310t1", "120$100$20$0$0$0", QDate(2026, 3, 10)}}) {
    const QString headers = path("xsk/") + document_header_table_name(day);
    ASSERT_TRUE(platform::db::create_table(headers, document_header_fields(), documents::documents.table_password));
    platform::db::Table t(headers, documents::documents.table_password);
    DocumentHeader h;
    h.date = QDateTime(day, QTime(9, 0));
    h.number = u(number);
    h.partner = u("王丽华");
    h.settlement = u(settlement);
    ASSERT_TRUE(t.append(document_header_values(h)));
    ASSERT_TRUE(t.close());
  }
  platform::ui::DialogScript script;
  for (int i = 0; i < 4; ++i) script.press_on(kSameYearMessage, platform::ui::MessageAnswer::kOk);
  w->日期框1->setDate(QDate(2025, 12, 1));
  w->日期框2->setDate(QDate(2025, 12, 31));
  w->草稿类别选择框->set_checked(1, true);  // 商品批发
  ASSERT_EQ(w->查询结果框->count(), 1);
  ASSERT_EQ(w->查询结果框->item_text(0), u("PF251230t1"));
  w->查询结果框->set_checked(0, true);
  // The dates move to the next year; the list still shows last year's number.
  w->日期框1->setDate(QDate(2026, 3, 1));
  w->日期框2->setDate(QDate(2026, 3, 31));
  QTest::mouseClick(w->批量按钮, Qt::LeftButton);
  DocumentSummaryWindow* summary = w->findChild<DocumentSummaryWindow*>();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->商品头表->text(1, 2), u("PF251230t1"));
  EXPECT_DOUBLE_EQ(summary->商品头表->number(2, 5), 50);
  summary->force_close();
  emit w->查询结果框->itemActivated(w->查询结果框->item(0));
  EXPECT_EQ(documents::documents.form.header[0][3], u("PF251230t1"));
  EXPECT_EQ(documents::documents.form.amount_due, u("50")) << "the document shown is last year's";
  // Listing this year's retail documents starts this year's list.
  w->草稿类别选择框->set_checked(0, true);  // 商品零售
  ASSERT_EQ(w->查询结果框->count(), 1);
  EXPECT_EQ(w->查询结果框->item_text(0), u("LS260310t1"));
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
    kept_table_ = s.retained_table_path;
    statement_table_ = s.statement_table_path;
    documents::documents.reset();
  }
  // The sales family's kept documents and statement, known before a window opens.
  QString kept_table_, statement_table_;
  // The sales window opens on the order, and says first that it brought it back.
  DocumentWindow* open_restored() {
    const QString restored = kRestoredDocumentMessage.arg(u("XD260310t1"));
    script_.press_on(restored, platform::ui::MessageAnswer::kOk);
    DocumentWindow* w = open_window(DocumentFamily::kSales);
    EXPECT_EQ(script_.shown_texts().value(0), restored);
    if (!script_.shown().empty()) {
      EXPECT_EQ(script_.shown().front().icon, platform::ui::MessageIcon::kInformation);
    }
    return w;
  }
  // The sales window opened by `operator_name`, on the order it brings back.
  DocumentWindow* open_as(const QString& operator_name) {
    core::Session as_logged_in = session();
    as_logged_in.operator_name = operator_name;
    script_.press_on(kRestoredDocumentMessage.arg(u("XD260310t1")), MessageAnswer::kOk);
    open_goods_document_window(as_logged_in, {}, {DocumentFamily::kSales, true});
    return documents_test::visible_document_window();
  }
  // The sales window opened by the template's operator, the order kept by `maker`
  // (an operator added to the template) and resumed from the history list.
  DocumentWindow* open_order_kept_by(const tessaro_test::TemplateOperatorLogin& login, const QString& maker) {
    core::Session as_logged_in = session();
    as_logged_in.operator_name = login.session.operator_name;
    const QString password = platform::settings::table_password();
    {
      platform::db::Table operators(login.session.operator_table, password);
      EXPECT_TRUE(operators.append() && operators.set(u("姓名"), maker));
    }
    script_.press_on(kRestoredDocumentMessage.arg(u("XD260310t1")), MessageAnswer::kOk);
    open_goods_document_window(as_logged_in, {}, {DocumentFamily::kSales, true});
    DocumentWindow* w = documents_test::visible_document_window();
    if (!w) return nullptr;
    {
      platform::db::Table t(documents::documents.retained_table_path, password);
      EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
      RetainedHeader h;
      EXPECT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
      h.maker = maker;
      EXPECT_TRUE(t.set(u("基本"), compose_retained_header_text(h)));
    }
    documents::documents.queries.retained_numbers = {u("XD260310t1")};
    w->draw_form();
    w->历史单据组合框->setCurrentRow(0);
    emit w->历史单据组合框->itemActivated(w->历史单据组合框->item(0));
    EXPECT_EQ(w->窗底表->text(1, 5), maker);
    return w->窗底表->text(1, 5) == maker ? w : nullptr;
  }
  // The order's header as kept.
  static RetainedHeader kept_header() {
    platform::db::Table t(documents::documents.retained_table_path, platform::settings::table_password());
    EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    RetainedHeader h;
    EXPECT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
    return h;
  }
  // The handler chosen as the user does: 经手 and Enter on the name in its list.
  static void choose_handler(DocumentWindow* w, const QString& person) {
    QTest::mouseClick(w->经手按钮, Qt::LeftButton);
    ASSERT_TRUE(w->变动列表选择->isVisible());
    const auto items = w->变动列表选择->findItems(person, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    w->变动列表选择->setCurrentItem(items[0]);
    QTest::keyClick(w->变动列表选择, Qt::Key_Return);
    ASSERT_EQ(w->基本表->text(1, 3), person);
  }
  // A note typed into the bottom grid and a deposit typed, both with keys, not saved.
  static void type_pending(DocumentWindow* w) {
    platform::ui::Grid* g = w->窗底表;
    ASSERT_TRUE(g->open_editor(3, 1));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u("VIP"));
    g->finish_edit(true);
    w->定金金额框->setFocus();
    w->定金金额框->selectAll();
    QTest::keyClicks(w->定金金额框, u("150"));
  }
  // The kept order's note and deposit as stored, "note/deposit"; the open family's
  // table by default.
  static QString stored(QString table = QString()) {
    if (table.isEmpty()) table = documents::documents.retained_table_path;
    platform::db::Table t(table, documents::documents.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    RetainedHeader h;
    EXPECT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
    return h.note + "/" + platform::text::to_text(t.number(u("定金")));
  }
  QStringList statement_partners() {
    QStringList partners;
    platform::db::Table t(documents::documents.statement_table_path, documents::documents.table_password);
    for (t.first(); !t.eof(); t.next()) partners << t.text(3) + " " + t.text(6);
    return partners;
  }
};

TEST_F(RetainedOrderWindowTest, DeletingTheOrderCarriesTheDepositBackAfterTheRecordIsGone) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  EXPECT_EQ(w->定金金额框->text(), u("100"));
  EXPECT_EQ(w->单据工具条->button_text(6), u("删除"));
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kOk);
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({u("即将删除单据，请确认"), u("处理成功")}));
  EXPECT_FALSE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100"), u("王丽华(删单) -100")}));
  // The window is empty for the next document.
  EXPECT_TRUE(w->基本表->text(0, 1).isEmpty());
  EXPECT_TRUE(w->正在编辑单据框->text().isEmpty());
}

// 删除 answered with Cancel deletes nothing, and the window is emptied as any
// leaving empties it: a note and deposit typed over the order and not saved yet
// are asked about first (stay keeps them on screen; save stores them), never
// dropped without a word.
TEST_F(RetainedOrderWindowTest, ADeleteCancelledAsksBeforeTheTypingOverTheOrderGoes) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  type_pending(w);
  const QString before = stored();
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kCancel);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kCancel);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({u("即将删除单据，请确认"), kDocumentUnsavedQuestion}));
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  EXPECT_EQ(w->窗底表->text(3, 1), u("VIP"));
  EXPECT_EQ(w->定金金额框->text(), u("150"));
  // Asked again, 保存 stores what was typed before the window is emptied.
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kCancel);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_EQ(stored(), u("VIP/150"));
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_TRUE(w->正在编辑单据框->text().isEmpty());
}

// Another program changes, deletes or replaces the kept order under its number
// while this window shows it (its own connection to the file, as a second program
// has): 删除 acts on the order as shown, so it refuses, naming it, writes nothing
// (no "(删单)" entry carrying back a deposit that is not the shown order's) and
// leaves the order on screen. A customer rename carried into the record meanwhile
// is no change of the order: the delete goes through.
struct OrderChangedElsewhere {
  const char* label;
  QStringList sql;  // the other program's statements on the kept table; empty: a rename of the customer
  bool refused;
};
class RetainedOrderDeleteTest : public RetainedOrderWindowTest,
                                public ::testing::WithParamInterface<OrderChangedElsewhere> {};

// The other program's change, as the case makes it.
void change_order_elsewhere(const OrderChangedElsewhere& c) {
  if (c.sql.isEmpty()) {
    const DocumentsState& s = documents::documents;
    ASSERT_TRUE(platform::db::make_table_if_missing(s.subject_table_path, core::detail_subject_fields(),
                                                    s.table_password));
    ASSERT_TRUE(partners::add_partner_sub_account(s.subject_table_path, s.table_password,
                                                  partners::PartnerKind::kCustomer, u("王丽华"))
                    .ok);
    const QString customer = documents::documents.form.panel.partner_number;
    const partners::CustomerTables tables{documents::documents.customer_table_path,
                                          documents::documents.subject_table_path,
                                          documents::documents.table_password};
    const std::optional<QStringList> row = partners::read_customer_row(tables.customer_table, tables.password, customer);
    ASSERT_TRUE(row);
    const partners::CustomerForm loaded = partners::customer_form_from_row(*row);
    partners::CustomerForm renamed = loaded;
    renamed.name = u("王丽花");
    const partners::CustomerOutcome out = partners::modify_customer(tables, {customer, loaded.name}, renamed, loaded);
    ASSERT_TRUE(out.ok) << out.messages.value(0).text.toStdString();
  }
  for (const QString& sql : c.sql) {
    const QStringList out = tessaro_test::sqlite_rows(platform::files::resolve_path(documents::documents.retained_table_path), sql);
    ASSERT_TRUE(out.isEmpty()) << out.join(u("\n")).toStdString();
  }
}

TEST_P(RetainedOrderDeleteTest, DeletingAnOrderAnotherProgramChangedSinceItWasShownIsRefused) {
  const OrderChangedElsewhere& c = GetParam();
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  ASSERT_NO_FATAL_FAILURE(change_order_elsewhere(c));
  const QStringList kept_before =
      tessaro_test::sqlite_rows(platform::files::resolve_path(documents::documents.retained_table_path), u("SELECT rowid, * FROM data"));
  const QStringList statement_before = statement_partners();
  const QString refusal = u("单据“XD260310t1”已在别处修改或删除，不能删除；请重新打开该单据");
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kOk);
  script_.press_on(c.refused ? refusal : u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({u("即将删除单据，请确认"), c.refused ? refusal : u("处理成功")}));
  if (c.refused) {
    EXPECT_EQ(tessaro_test::sqlite_rows(platform::files::resolve_path(documents::documents.retained_table_path), u("SELECT rowid, * FROM data")),
              kept_before);
    EXPECT_EQ(statement_partners(), statement_before);
    EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  } else {
    EXPECT_FALSE(retained_number_exists(documents::documents, u("XD260310t1")));
    EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100"), u("王丽花(删单) -100")}));
  }
}

// 修改 likewise saves over the order as shown only: the note typed over an order
// whose deposit, state or record another program changed since is refused, naming
// it, and neither the kept record nor the deposit's entry is written (the deposit
// shown, 100, went over the other program's 150, and the entry with it). The
// typing stays on screen, and a second 修改 is refused as the first. A customer
// renamed meanwhile changes nothing of it.
TEST_P(RetainedOrderDeleteTest, ModifyingAnOrderAnotherProgramChangedSinceItWasShownIsRefused) {
  const OrderChangedElsewhere& c = GetParam();
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(change_order_elsewhere(c));
  const QString kept = platform::files::resolve_path(documents::documents.retained_table_path);
  const QStringList kept_before = tessaro_test::sqlite_rows(kept, u("SELECT rowid, * FROM data"));
  const QStringList statement_before = statement_partners();
  ASSERT_NO_FATAL_FAILURE(type_into_cell(w->窗底表, 3, 1, u("VIP")));
  const QString refusal = u("单据“XD260310t1”已在别处修改或删除，不能保存；请重新打开该单据");
  const qsizetype shown = script_.shown_texts().size();
  script_.press_on(c.refused ? refusal : u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(script_.shown_texts().mid(shown), QStringList{c.refused ? refusal : u("修改成功")});
  if (c.refused) {
    EXPECT_EQ(tessaro_test::sqlite_rows(kept, u("SELECT rowid, * FROM data")), kept_before);
    EXPECT_EQ(statement_partners(), statement_before);
    EXPECT_EQ(w->窗底表->text(3, 1), u("VIP"));
    EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
    // Asked again, it is refused again: the refusal did not take the order as
    // stored now for the one shown.
    script_.press_on(refusal, MessageAnswer::kOk);
    w->document_toolbar_clicked(kModifyButton);
    EXPECT_EQ(script_.shown_texts().mid(shown), QStringList({refusal, refusal}));
    EXPECT_EQ(tessaro_test::sqlite_rows(kept, u("SELECT rowid, * FROM data")), kept_before);
  } else {
    EXPECT_EQ(stored(), u("VIP/100"));
    EXPECT_EQ(kept_header().partner_name, u("王丽花"));
  }
}

const QString kOrderNumbered = QStringLiteral("单据号 = 'XD260310t1'");
INSTANTIATE_TEST_SUITE_P(
    Cases, RetainedOrderDeleteTest,
    ::testing::Values(
        OrderChangedElsewhere{"deposit", {u("UPDATE data SET 定金 = 150 WHERE ") + kOrderNumbered}, true},
        OrderChangedElsewhere{"executed", {u("UPDATE data SET 审核 = 1 WHERE ") + kOrderNumbered}, true},
        OrderChangedElsewhere{"deleted", {u("DELETE FROM data WHERE ") + kOrderNumbered}, true},
        OrderChangedElsewhere{"replaced",
                              {u("INSERT INTO data SELECT * FROM data WHERE ") + kOrderNumbered,
                               u("DELETE FROM data WHERE rowid = (SELECT MIN(rowid) FROM data WHERE ") +
                                   kOrderNumbered + u(")")},
                              true},
        // Another program's 修改 that chose another warehouse.
        OrderChangedElsewhere{"warehouse",
                              {u("UPDATE data SET 基本 = replace(基本, '$401$', '$402$') WHERE ") + kOrderNumbered},
                              true},
        OrderChangedElsewhere{"renamed", {}, false}));

// The order's record and the entry carrying its deposit back are one change: a
// statement that cannot take the entry leaves the order, and its deposit on the
// statement, as they were, and the deletion can be made again.
TEST_F(RetainedOrderWindowTest, ADeletionTheStatementCannotTakeLeavesTheOrder) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kOk);
  script_.press_on(u("单据处理失败"), platform::ui::MessageAnswer::kOk);
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(documents::documents.statement_table_path);
    w->document_toolbar_clicked(kDeleteButton);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({u("即将删除单据，请确认"), u("单据处理失败")}));
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
}

TEST_F(RetainedOrderWindowTest, CancellingTheDeletionKeepsTheOrderButEmptiesTheWindow) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  script_.press_on(u("即将删除单据，请确认"), platform::ui::MessageAnswer::kCancel);
  w->document_toolbar_clicked(kDeleteButton);
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
  EXPECT_TRUE(w->正在编辑单据框->text().isEmpty());
}

TEST_F(RetainedOrderWindowTest, TheWorkflowStandInWritesNoDeposit) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  script_.press(platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  // The step did not run, so no second deposit entry.
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
}

TEST_F(RetainedOrderWindowTest, ModifyingRewritesTheDepositEntry) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  documents::documents.form.deposit_box = u("150");
  script_.press_on(u("修改成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({u("修改成功")}));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 150")}));
}

// Leaving the kept order with a note and a deposit typed but not saved asks: 取消
// stays with them, 不保存 lets them go, 保存 stores them as 修改 would, the deposit
// entry along. Nothing typed, nothing asked.
TEST_F(RetainedOrderWindowTest, LeavingTheDocumentWithHeaderTypingAsks) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  type_pending(w);
  ASSERT_EQ(documents::documents.form.bottom[3][1], u("VIP"));
  // Another type chosen: 取消 stays with the order and what was typed.
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kCancel);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(0));
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  EXPECT_EQ(w->窗底表->text(3, 1), u("VIP"));
  EXPECT_EQ(w->定金金额框->text(), u("150"));
  // Closed: 不保存 lets the typing go.
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kDiscard);
  QPointer<QWidget> closing(w);  // a window closed for good is deleted
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_EQ(stored(), u("/100"));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));
  // Opened again and closed without typing: nothing asked.
  w = open_restored();
  ASSERT_NE(w, nullptr);
  const qsizetype asked = script_.shown_texts().count(kDocumentUnsavedQuestion);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(script_.shown_texts().count(kDocumentUnsavedQuestion), asked);
  // Typed again and closed: 保存 stores the note and the deposit, with its entry.
  w = open_restored();
  ASSERT_NE(w, nullptr);
  type_pending(w);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  closing = w;
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_EQ(stored(), u("VIP/150"));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 150")}));
}

// The type list closed by 取消 on that question stays closed: neither the next
// redraw (after a 修改) brings it back over the lines, nor does 类别 then close it
// instead of opening it.
TEST_F(RetainedOrderWindowTest, TheTypeListLeftWithCancelStaysClosed) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  type_pending(w);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kCancel);
  QTest::mouseClick(w->类别按钮, Qt::LeftButton);
  ASSERT_TRUE(w->单据类型选择->isVisible());
  QTest::keyClick(w->单据类型选择, Qt::Key_Down);
  QTest::keyClick(w->单据类型选择, Qt::Key_Return);
  EXPECT_FALSE(w->单据类型选择->isVisible());
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  script_.press_on(u("修改成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(stored(), u("VIP/150"));
  EXPECT_FALSE(w->单据类型选择->isVisible());
  QTest::mouseClick(w->类别按钮, Qt::LeftButton);
  EXPECT_TRUE(w->单据类型选择->isVisible());
}

// A purchase window opened (from a hub) while the sales window holds typing over
// the kept order: the sales window closes the normal way and asks. 取消 keeps it
// open, in front, with the typing, and opens no purchase window; 不保存 and 保存
// settle the typing, then the purchase window takes the module over.
TEST_F(RetainedOrderWindowTest, AnotherFamilyOpenedAsksAboutTheTypingFirst) {
  const auto open_document_windows = [] {
    QList<DocumentWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<DocumentWindow*>(widget); w && w->isVisible()) open << w;
    return open;
  };
  for (const auto answer : {platform::ui::MessageAnswer::kCancel, platform::ui::MessageAnswer::kDiscard,
                            platform::ui::MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    script_.press_on(kRestoredDocumentMessage.arg(u("XD260310t1")), platform::ui::MessageAnswer::kOk);
    QPointer<DocumentWindow> sales = open_window(DocumentFamily::kSales);
    ASSERT_NE(sales, nullptr);
    ASSERT_EQ(sales->正在编辑单据框->text(), u("XD260310t1"));
    const QString kept_table = documents::documents.retained_table_path;
    type_pending(sales);
    script_.press_on(kDocumentUnsavedQuestion, answer);
    open_goods_document_window(session(), {}, {DocumentFamily::kPurchase, true});
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    const QList<DocumentWindow*> open = open_document_windows();
    ASSERT_EQ(open.size(), 1);
    if (answer == platform::ui::MessageAnswer::kCancel) {
      EXPECT_EQ(open.front(), sales.data());
      EXPECT_EQ(documents::documents.family, DocumentFamily::kSales);
      EXPECT_EQ(sales->窗底表->text(3, 1), u("VIP"));
      EXPECT_EQ(sales->定金金额框->text(), u("150"));
      EXPECT_EQ(stored(), u("/100"));
      // Let the typing go for the next round.
      script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kDiscard);
      sales->close();
    } else {
      EXPECT_TRUE(sales.isNull() || !sales->isVisible());
      EXPECT_EQ(documents::documents.family, DocumentFamily::kPurchase);
      EXPECT_EQ(stored(kept_table), answer == platform::ui::MessageAnswer::kSave ? u("VIP/150") : u("/100"));
      open.front()->close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(open_document_windows().isEmpty());
  }
}

// The handler chosen in the window, renamed on the roster before the order is
// saved: the roster's rename carries the handler lists and the kept documents, and
// the window's save writes him under his name of now, never the old name that is
// nobody's.
TEST_F(RetainedOrderWindowTest, AHandlerRenamedWhileTheWindowIsOpenIsSavedUnderHisNameOfNow) {
  const QString password = platform::settings::table_password();
  const auto rename_on_roster = [&](const QString& from, const QString& to) {
    const QString roster = documents::documents.roster_table_path;
    QStringList files = {roster};
    for (const QString& file : core::reference_files(core::RecordKind::kStaff, false))
      if (!files.contains(file)) files << file;
    platform::db::AtomicChange change(files);
    platform::db::Table t(roster, password);
    t.first();
    ASSERT_TRUE(t.find(platform::db::eq(u("姓名"), from))) << t.count() << t.error().toStdString();
    const QString number = t.text(u("档案编号"));
    ASSERT_TRUE(t.set(u("姓名"), to));
    QString error;
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kStaff, {number, from, {}}, {number, to, {}}, password, &error))
        << error.toStdString();
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  };
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  choose_handler(w, u("张晓燕"));

  rename_on_roster(u("张晓燕"), u("张小燕"));
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(kept_header().person, u("张小燕"));
}

// The logged-in operator renames himself in 操作员权限设置 while the sales window he
// opened stays open on a kept order: the box shows his new name, and the order
// modified after is kept, and its deposit entry written, under it, never under the
// name he gave up.
TEST_F(RetainedOrderWindowTest, AnOrderSavedAfterTheOperatorRenamedHimselfNamesTheNewMaker) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  DocumentWindow* w = open_as(login.session.operator_name);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->窗底表->text(1, 5), u("yyy"));

  EXPECT_EQ(tessaro_test::rename_logged_in_operator(login.session, u("老板"), script_), u("老板"));
  documents::documents.form.deposit_box = u("150");
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  EXPECT_EQ(kept_header().maker, u("老板"));
  EXPECT_EQ(w->窗底表->text(1, 5), u("老板"));
  QStringList payees;
  platform::db::Table t(documents::documents.statement_table_path, documents::documents.table_password);
  for (t.first(); !t.eof(); t.next()) payees << t.text(u("收款人"));
  EXPECT_EQ(payees, QStringList({u("老板")}));
}

// Another operator's kept order, opened from the history list, while the rights
// window renames him: the rename carried the kept record, and the window's 修改
// and its posting keep the order under his name of now, never the name he gave up.
TEST_F(RetainedOrderWindowTest, AnotherOperatorsOrderRenamedMeanwhileKeepsHisNameOfNow) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  DocumentWindow* w = open_order_kept_by(login, u("李四"));
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;

  EXPECT_EQ(tessaro_test::rename_operator(login.session, u("李四"), u("李四四"), script_), u("yyy"));
  ASSERT_EQ(kept_header().maker, u("李四四"));
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  EXPECT_EQ(kept_header().maker, u("李四四"));
  EXPECT_EQ(w->窗底表->text(1, 5), u("李四四"));
  EXPECT_EQ(posted_document(s).preparer, u("李四四"));
}

// Another operator's kept order opened from the history list, he renamed in the
// rights window, and the bill printed before any save: the bill (read back from
// its PDF) names him as a save would store him, and the window shows that name.
TEST_F(RetainedOrderWindowTest, TheBillPrintedBeforeASaveNamesAnotherMakerByHisNameOfNow) {
  if (!print_test::have_pdf_tools()) GTEST_SKIP() << "pdftotext/pdfinfo not installed";
  const tessaro_test::TemplateOperatorLogin login(dir_);
  DocumentWindow* w = open_order_kept_by(login, u("李四"));
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  EXPECT_EQ(tessaro_test::rename_operator(login.session, u("李四"), u("赵六"), script_), u("yyy"));
  ASSERT_EQ(kept_header().maker, u("赵六"));

  ASSERT_TRUE(platform::settings::ini_write(document_print_settings_file(s.document_folder), kBillSection,
                                            bill_keys::kPrintAtOnce, kSettingYes));
  ASSERT_TRUE(QDir().mkpath(path("lsk/bills")));
  platform::print::set_fallback_pdf_folder(path("lsk/bills"));
  w->document_toolbar_clicked(kBillButton);
  platform::print::set_fallback_pdf_folder(QString());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  const QString pdf = platform::print::last_output_pdf();
  ASSERT_FALSE(pdf.isEmpty());
  const QString text = print_test::pdf_text(pdf).simplified().remove(QLatin1Char(' '));
  EXPECT_TRUE(text.contains(u("制单：赵六"))) << text.toStdString();
  EXPECT_FALSE(text.contains(u("李四"))) << text.toStdString();
  EXPECT_EQ(w->窗底表->text(1, 5), u("赵六"));
}

// The order opened from the history list and saved by 修改 under a number typed
// anew: the list offers it under that number, and opens it so, never saying the
// old number's document was posted or deleted.
TEST_F(RetainedOrderWindowTest, TheHistoryListOffersADocumentSavedUnderANewNumberByIt) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  s.auto_numbering = false;
  s.queries.retained_numbers = {u("XD260310t1")};
  w->draw_form();
  emit w->历史单据组合框->itemActivated(w->历史单据组合框->item(0));
  ASSERT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  platform::ui::Grid* g = w->基本表;
  ASSERT_TRUE(g->open_editor(0, 3));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, u("XD260310t7"));
  g->finish_edit(true);
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  ASSERT_EQ(w->正在编辑单据框->text(), u("XD260310t7"));
  ASSERT_EQ(w->历史单据组合框->count(), 1);
  EXPECT_EQ(w->历史单据组合框->item(0)->text(), u("XD260310t7"));
  emit w->历史单据组合框->itemActivated(w->历史单据组合框->item(0));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  EXPECT_FALSE(script_.shown_texts().contains(kRetainedGoneMessage.arg(u("XD260310t1"))));
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t7"));
}

// The logged-in operator renames himself, and another operator is then given the
// name he gave up (the rename carries that operator's kept order to it): the order
// opened from the window's list of orders past their term is that operator's, and modified
// it stays his, never the logged-in operator's. A name read from a record is his
// only while nobody else has been given it since.
TEST_F(RetainedOrderWindowTest, AnOrderOfAnotherOperatorGivenTheOldNameStaysHis) {
  const tessaro_test::TemplateOperatorLogin login(dir_);
  DocumentWindow* w = open_as(login.session.operator_name);
  ASSERT_NE(w, nullptr);
  {
    // The order is 王五's.
    platform::db::Table t(documents::documents.retained_table_path, platform::settings::table_password());
    ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    RetainedHeader h;
    ASSERT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
    h.maker = u("王五");
    ASSERT_TRUE(t.set(u("基本"), compose_retained_header_text(h)));
    // Executed, so that it is listed among the orders.
    ASSERT_TRUE(t.set(u("审核"), kReviewExecuted));
  }
  EXPECT_EQ(tessaro_test::rename_logged_in_operator(login.session, u("老板"), script_), u("老板"));
  const QList<core::RightTick> ticks{{u("收银交班"), true}};
  ASSERT_TRUE(core::add_operator(u("王五"), u("w5"), ticks).done);
  ASSERT_TRUE(core::modify_operator(u("王五"), u("yyy"), QString(), ticks).done);
  ASSERT_EQ(kept_header().maker, u("yyy"));

  DocumentsState& s = documents::documents;
  fill_order_deadline_lists(s);
  s.lists.overdue.current = -1;
  for (int r = 0; r < s.lists.overdue.rows.size(); ++r)
    if (s.lists.overdue.rows[r].value(1) == u("XD260310t1")) s.lists.overdue.current = r;
  ASSERT_GE(s.lists.overdue.current, 0);
  Notices notices;
  ASSERT_TRUE(open_overdue_order(s, &notices));
  ASSERT_EQ(s.form.bottom[1][5], u("yyy"));
  s.form.deposit_box = u("150");
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  EXPECT_EQ(kept_header().maker, u("yyy"));
  EXPECT_EQ(w->窗底表->text(1, 5), u("yyy"));

  // He renames himself in turn while the order is shown: it follows him, although
  // the name he leaves was once the logged-in operator's.
  ASSERT_TRUE(core::modify_operator(u("yyy"), u("王六"), QString(), ticks).done);
  ASSERT_EQ(kept_header().maker, u("王六"));
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_)) << script_.shown_texts().join("\n").toStdString();
  EXPECT_EQ(kept_header().maker, u("王六"));
  EXPECT_EQ(w->窗底表->text(1, 5), u("王六"));
}

// The handler chosen in the window, then taken off the commission and handler
// lists and deleted from the roster (nothing else named her): the order is not
// kept under her name, nobody's now (a person given the name later would take her
// commission); the window stays with what was chosen, and a person of now saves.
TEST_F(RetainedOrderWindowTest, AHandlerDeletedWhileTheWindowIsOpenIsNotKeptUnderHerName) {
  const QString password = platform::settings::table_password();
  const QString person = u("张晓燕");
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  choose_handler(w, person);
  {
    // Off the lists that name her (the commission set-up, the handler filter),
    // then off the roster as its delete does once nothing names her.
    const DocumentsState& s = documents::documents;
    const QStringList lists = {documents::in_folder(s.staff_folder, u("tcyg.edb")),
                               documents::in_folder(s.commission_folder, u("glyg.edb")),
                               documents::in_folder(s.staff_folder, u("jsyg.edb"))};
    for (const QString& list : lists) {
      if (!platform::db::table_file_exists(list)) continue;
      platform::db::Table t(list, password);
      const QString field = t.has_field(u("提成人")) ? u("提成人") : u("姓名");
      // A link keeps its row without her; the staff lists drop hers.
      const bool ok = list.endsWith(u("glyg.edb"))
                          ? t.replace(platform::db::eq(field, person), field, QVariant(QString()))
                          : t.remove(platform::db::eq(field, person));
      ASSERT_TRUE(ok) << list.toStdString();
    }
    ASSERT_EQ(core::delete_refusal(core::RecordKind::kStaff, {{}, person, {}}, {password, {}}), QString());
    platform::db::Table roster(s.roster_table_path, password);
    ASSERT_EQ(roster.count(platform::db::eq(u("姓名"), person)), 1);
    roster.first();
    ASSERT_TRUE(roster.find(platform::db::eq(u("姓名"), person)));
    ASSERT_TRUE(roster.remove());
  }
  const QString gone = kGoneHandlerMessage.arg(u("提成人"), person);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  script_.press_on(gone, platform::ui::MessageAnswer::kOk);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->基本表->text(1, 3), person);
  EXPECT_NE(kept_header().person, person);
  {
    // Nor is the order posted under her name, once it has its lines.
    DocumentsState& s = documents::documents;
    const QVector<QStringList> lines = s.form.lines;
    s.form.lines = {documents_test::plain_goods_line(u("A001"), 1, 100, 40)};
    EXPECT_EQ(posting_refusal(s, s.header_table_path), gone);
    s.form.lines = lines;
  }

  QTest::mouseClick(w->经手按钮, Qt::LeftButton);
  ASSERT_TRUE(w->变动列表选择->isVisible());
  ASSERT_GT(w->变动列表选择->count(), 0);
  const QString other = w->变动列表选择->item(0)->text();
  ASSERT_NE(other, person);
  w->变动列表选择->setCurrentRow(0);
  QTest::keyClick(w->变动列表选择, Qt::Key_Return);
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  const QPointer<QWidget> closing(w);  // a window closed for good is deleted
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_EQ(kept_header().person, other);
}

// A link chosen in the window, then renamed in the commission set-up: the order
// is not kept under the old name, which no link holds (its shares would be
// lost); the window stays open with what was typed, and the link of now saves.
TEST_F(RetainedOrderWindowTest, ALinkRenamedWhileTheWindowIsOpenIsNotKeptUnderItsOldName) {
  const auto stored_link = [] {
    platform::db::Table t(documents::documents.retained_table_path, documents::documents.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    RetainedHeader h;
    EXPECT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
    return h.commission_link.trimmed();
  };
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  documents::documents.form.header[1][3] = u("张晓燕");
  w->draw_form();
  const auto choose_link = [&](const QString& name) {
    QTest::mouseClick(w->关联按钮, Qt::LeftButton);
    ASSERT_TRUE(w->变动列表选择->isVisible());
    // The link list takes a name on a double click.
    pick(w->变动列表选择, name);
    ASSERT_EQ(w->基本表->text(2, 3), name);
  };
  choose_link(u("团购客户维护"));
  {
    platform::db::Table links(documents::in_folder(documents::documents.commission_folder, u("glyg.edb")),
                              documents::documents.table_password);
    ASSERT_TRUE(links.find(platform::db::eq(u("名称"), u("团购客户维护"))));
    ASSERT_TRUE(links.set_values({{u("名称"), u("团购渠道")}}));
  }
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  script_.press_on(kGoneLinkMessage.arg(u("团购客户维护")), platform::ui::MessageAnswer::kOk);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->基本表->text(2, 3), u("团购客户维护"));
  EXPECT_EQ(stored_link(), QString());

  choose_link(u("团购渠道"));
  script_.press_on(kDocumentUnsavedQuestion, platform::ui::MessageAnswer::kSave);
  const QPointer<QWidget> closing(w);  // a window closed for good is deleted
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_EQ(stored_link(), u("团购渠道"));
}

// The kept order's warehouse and link lists as people use them: arrow keys only
// move, Escape closes the list and keeps what the header showed, Enter takes the
// row reached.
TEST_F(RetainedOrderWindowTest, TheWarehouseAndLinkListsTakeTheRowReachedOnEnterOnly) {
  // Sales not fixed to one warehouse: the warehouse is chosen in the document.
  ASSERT_TRUE(core::settings_ini_write(path("vmd.ini"), platform::settings::settings_password(),
                                       QString::fromUtf8(core::general_settings::kRetailFixedWarehouse.section),
                                       QString::fromUtf8(core::general_settings::kRetailFixedWarehouse.key), u("否")));
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  documents::documents.form.header[1][3] = u("张三");
  w->draw_form();
  struct Picker {
    QPushButton* button;
    int column;  // of the header's third row
  };
  for (const Picker p : {Picker{w->仓库按钮, 1}, Picker{w->关联按钮, 3}}) {
    SCOPED_TRACE(p.column);
    ASSERT_TRUE(p.button->isEnabled());
    const QString before = w->基本表->text(2, p.column);
    QListWidget* list = w->变动列表选择;
    QTest::mouseClick(p.button, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    ASSERT_GE(list->count(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w->基本表->text(2, p.column), before);
    QTest::mouseClick(p.button, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    const QString reached = list->currentItem()->text();
    EXPECT_EQ(w->基本表->text(2, p.column), before);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w->基本表->text(2, p.column), reached);
  }
}

// A save refused (here: the number cell emptied) says why, once: not followed by
// "数据库操作失败", when nothing was written and nothing failed.
TEST_F(RetainedOrderWindowTest, ARefusedSaveIsSaidOnce) {
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  documents::documents.form.header[0][3].clear();
  script_.press_on(kEmptyNumberMessage, platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(script_.shown_texts().mid(1), QStringList({kEmptyNumberMessage}));
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
}

// A kept order whose deposit an older version stored in a form the box would not
// take from the keys (three decimals, past the largest amount) shows it as stored,
// and a 修改 of the note alone, the deposit box entered and left untouched on the
// way, stores the note and leaves the deposit and its statement entry as they were.
TEST_F(RetainedOrderWindowTest, ADepositShownAsStoredPassesAsStoredWhenOnlyTheNoteIsChanged) {
  for (const double legacy : {12.345, 0.125, 1e13}) {
    const QString deposit = platform::text::to_text(legacy);
    {
      const QString password = platform::settings::table_password();
      platform::db::Table t(kept_table_, password);
      ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
      ASSERT_TRUE(t.set(u("定金"), legacy) && t.commit());
      platform::db::Table entries(statement_table_, password);
      ASSERT_TRUE(entries.find(platform::db::eq(u("单据编号"), u("XD260310t1"))));
      ASSERT_TRUE(entries.set(u("现收金额"), legacy) && entries.commit());
    }
    const qsizetype shown_before = script_.shown_texts().size();
    DocumentWindow* w = open_restored();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->定金金额框->text(), deposit);
    const QString entry_before = statement_partners().join(u',');
    w->定金金额框->setFocus();
    QTest::keyClick(w->定金金额框, Qt::Key_End);
    QTest::keyClick(w->定金金额框, Qt::Key_Tab);
    // As the box tells its leaving where the validator or Qt would not.
    emit w->定金金额框->editingFinished();
    ASSERT_NO_FATAL_FAILURE(type_into_cell(w->窗底表, 3, 1, u("VIP")));
    script_.press_on(u("修改成功"), platform::ui::MessageAnswer::kOk);
    w->document_toolbar_clicked(kModifyButton);
    EXPECT_EQ(script_.shown_texts().mid(shown_before + 1), QStringList({u("修改成功")})) << deposit.toStdString();
    EXPECT_EQ(stored(), u("VIP/") + deposit);
    EXPECT_EQ(statement_partners().join(u','), entry_before) << deposit.toStdString();
    EXPECT_EQ(w->定金金额框->text(), deposit);
    w->close();
    QApplication::processEvents();
  }
}

// A document number typed longer than the kept, posted and statement tables hold
// (20 letters or digits) is refused naming 单据编号, and stays in its cell as typed
// for the user to shorten: by 修改 of a kept order (which said only "数据保存失败"
// and put the old number back over the typing), and by 商品明细 of a new document
// (which said "单据编号重复或保存错误"). Shortened, it is taken.
TEST_F(RetainedOrderWindowTest, ANumberLongerThanTheTablesHoldIsRefusedNamingItsCell) {
  set_setting("单据编号", "商品单据", "假");
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  auto type_number = [&](const char* typed) { type_into_cell(w->基本表, 0, 3, u(typed)); };
  const QString refusal = u("单据编号太长，最多20个字母或数字（10个汉字）");
  const QString before = stored();
  ASSERT_NO_FATAL_FAILURE(type_number("1234567890123456789012345"));
  qsizetype shown = script_.shown_texts().size();
  script_.press_on(refusal, MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_EQ(script_.shown_texts().mid(shown), QStringList{refusal});
  EXPECT_EQ(w->基本表->text(0, 3), u("1234567890123456789012345"));
  EXPECT_EQ(w->正在编辑单据框->text(), u("XD260310t1"));
  EXPECT_EQ(stored(), before);
  ASSERT_NO_FATAL_FAILURE(type_number("XD2603109"));
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  w->document_toolbar_clicked(kModifyButton);
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD2603109")));
  EXPECT_EQ(statement_partners(), QStringList({u("王丽华(定金) 100")}));

  // A new document, its number typed too long before anything is kept.
  script_.press_on(kDocumentUnsavedQuestion, MessageAnswer::kDiscard);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(1));
  ASSERT_TRUE(w->正在编辑单据框->text().isEmpty());
  ASSERT_NO_FATAL_FAILURE(type_number("98765432109876543210"));
  const int kept = platform::db::Table(kept_table_, platform::settings::table_password()).count();
  shown = script_.shown_texts().size();
  script_.press_on(refusal, MessageAnswer::kOk);
  w->document_toolbar_clicked(kDetailButton);
  EXPECT_EQ(script_.shown_texts().mid(shown), QStringList{refusal});
  EXPECT_EQ(w->findChild<DetailEntryWindow*>(), nullptr);
  EXPECT_EQ(w->基本表->text(0, 3), u("98765432109876543210"));
  EXPECT_EQ(platform::db::Table(kept_table_, platform::settings::table_password()).count(), kept);
}

// A kept order whose discount an older version stored as "0" or empty: 修改 of
// the note alone goes through (it was refused, "折扣必须是大于0的数字"), the discount
// is written back as it was and its lines keep their amounts: the stored 0 is not
// given to them. A discount typed as 0 is still refused.
TEST_F(RetainedOrderWindowTest, ADiscountStoredAsZeroOrEmptyPassesAsStoredWhenOnlyTheNoteIsChanged) {
  const QString password = platform::settings::table_password();
  QStringList line(kLineColumns, QString());
  line[kGoodsNumber] = u("21101");
  line[kQuantity] = u("2");
  line[kPrice] = u("128");
  line[kDiscount] = u("1");
  line[kAmount] = u("256");
  for (const char* legacy : {"0", "", " "}) {
    SCOPED_TRACE(legacy);
    {
      platform::db::Table t(kept_table_, password);
      ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
      RetainedHeader h;
      ASSERT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
      h.discount = u(legacy);
      h.note.clear();
      ASSERT_TRUE(t.set(u("基本"), compose_retained_header_text(h)));
      ASSERT_TRUE(t.set(u("内容"), join_lines_text({line})) && t.commit());
    }
    const qsizetype shown = script_.shown_texts().size();
    DocumentWindow* w = open_restored();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(type_into_cell(w->窗底表, 3, 1, u("VIP")));
    script_.press_on(u("修改成功"), MessageAnswer::kOk);
    w->document_toolbar_clicked(kModifyButton);
    EXPECT_EQ(script_.shown_texts().mid(shown + 1), QStringList{u("修改成功")});
    EXPECT_EQ(stored(), u("VIP/100"));
    EXPECT_EQ(kept_header().discount, u(legacy));
    platform::db::Table t(kept_table_, password);
    ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    const QStringList kept_line = split_lines_text(t.text(u("内容"))).value(0);
    EXPECT_EQ(kept_line.value(kDiscount), u("1"));
    EXPECT_EQ(kept_line.value(kAmount), u("256"));
    w->force_close();
    QApplication::processEvents();
  }
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  const QString refusal = u("折扣必须是大于0的数字，请重新输入");
  script_.press_on(refusal, MessageAnswer::kOk);
  ASSERT_NO_FATAL_FAILURE(type_into_cell(w->窗底表, 1, 3, u("0.00")));
  EXPECT_EQ(script_.shown_texts().last(), refusal);
}

// A unit and a goods class renamed by another program while the kept order is
// open are carried into its stored lines; the window still shows the names it
// read. Its save, 修改 of the note or the detail entry's 保存 after a quantity
// typed, keeps the names of now: it never writes the old ones back over the carry,
// leaving the order naming a unit and a class that no longer exist.
TEST_F(RetainedOrderWindowTest, ASaveKeepsTheLineNamesARenameElsewhereCarriedIntoTheOrder) {
  const QString password = platform::settings::table_password();
  QStringList line(kLineColumns, QString());
  line[kGoodsNumber] = u("21101");
  line[kGoodsName] = u("男士纯棉衬衫");
  line[kColour] = u("白色");
  line[kSize] = u("中码");
  line[kQuantity] = u("2");
  line[kUnit] = u("件");
  line[kPrice] = u("128");
  line[kDiscount] = u("1");
  line[kAmount] = u("256");
  line[kClassName] = u("服装\\男士服装");
  line[kDocumentNumber] = u("XD260310t1");
  line[kRowCol] = u("4&6");
  line[kWarehouseCode] = u("401");
  line[kExtensionFlags] = u("1|1|1|0|0");
  line[kGoodsUnits] = u("件");
  line[kMatrixRow] = u("2");
  line[kMatrixColumn] = u("3");
  line[kBaseQuantity] = u("2");
  line[kBaseUnit] = u("件");
  line[kBasePrice] = u("128");
  line[kBaseCost] = u("68");
  line[kFactor] = u("1");
  {
    // The goods' own matrices, as the line took them when it was added.
    platform::db::Table goods_file(path("spk/spkc.edb"), password);
    ASSERT_TRUE(goods_file.find(platform::db::eq(u("商品编号"), u("21101"))));
    line[kStockQuantity] = goods_file.text(u("K401数量"));
    line[kStockAmount] = goods_file.text(u("K401金额"));
    line[kGoodsPrice] = goods_file.text(u("价格"));
    line[kTotalQuantity] = goods_file.text(u("合计数量"));
    line[kTotalAmount] = goods_file.text(u("合计金额"));
  }
  const auto stored_line = [&] {
    platform::db::Table t(kept_table_, password);
    EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
    return split_lines_text(t.text(u("内容"))).value(0);
  };
  for (const bool in_detail_entry : {false, true}) {
    SCOPED_TRACE(in_detail_entry ? "商品明细 保存" : "修改");
    {
      platform::db::Table t(kept_table_, password);
      ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), u("XD260310t1"))));
      ASSERT_TRUE(t.set(u("内容"), join_lines_text({line})) && t.commit());
    }
    DocumentWindow* w = open_restored();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->物流高级表->text(1, kUnit), u("件"));
    {
      // Another program renames the unit and the goods' class, as their windows do.
      QStringList files = core::reference_files(core::RecordKind::kUnit, false);
      files << core::reference_files(core::RecordKind::kGoodsClass, false);
      files.removeDuplicates();
      platform::db::AtomicChange change(files);
      ASSERT_TRUE(change.ok()) << qPrintable(change.error());
      QString why;
      ASSERT_TRUE(core::carry_names(
          core::RecordKind::kUnit, [](const QString& unit) { return unit == u("件") ? u("件子") : unit; }, password,
          &why))
          << qPrintable(why);
      ASSERT_TRUE(core::carry_rename(core::RecordKind::kGoodsClass, {.name = u("服装\\男士服装")},
                                     {.name = u("服装\\男装")}, password, &why))
          << qPrintable(why);
      ASSERT_TRUE(change.commit());
    }
    ASSERT_EQ(stored_line().value(kUnit), u("件子"));
    ASSERT_EQ(w->物流高级表->text(1, kUnit), u("件"));
    if (in_detail_entry) {
      w->open_detail();
      auto* detail = w->findChild<DetailEntryWindow*>();
      ASSERT_NE(detail, nullptr);
      platform::ui::Grid* g = detail->单据编辑表;
      g->setFocus();
      g->set_current_cell(1, kQuantity);
      ASSERT_NO_FATAL_FAILURE(type_into_cell(g, 1, kQuantity, u("3")));
      detail->工具条1->button(2)->click();  // 保存
      QApplication::processEvents();
      EXPECT_EQ(w->findChild<DetailEntryWindow*>(), nullptr);
      EXPECT_EQ(stored_line().value(kQuantity), u("3"));
    } else {
      ASSERT_NO_FATAL_FAILURE(type_into_cell(w->窗底表, 3, 1, u("VIP")));
      script_.press_on(u("修改成功"), MessageAnswer::kOk);
      w->document_toolbar_clicked(kModifyButton);
      EXPECT_EQ(stored(), u("VIP/100"));
    }
    EXPECT_EQ(stored_line().value(kUnit), u("件子"));
    EXPECT_EQ(stored_line().value(kClassName), u("服装\\男装"));
    EXPECT_EQ(w->物流高级表->text(1, kUnit), u("件子"));
    w->force_close();
    QApplication::processEvents();
    // The next case starts from the names the sample has.
    platform::db::AtomicChange back(core::reference_files(core::RecordKind::kGoodsClass, false));
    QString why;
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kGoodsClass, {.name = u("服装\\男装")},
                                   {.name = u("服装\\男士服装")}, password, &why));
    ASSERT_TRUE(back.commit());
  }
}

// A new number typed over the kept order's is typing like any other: leaving
// asks, 取消 stays with it, 保存 renumbers the order as 修改 would.
TEST_F(RetainedOrderWindowTest, LeavingWithANewNumberTypedAsks) {
  set_setting("单据编号", "商品单据", "假");
  DocumentWindow* w = open_restored();
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(type_into_cell(w->基本表, 0, 3, u("XD2603109")));
  script_.press_on(kDocumentUnsavedQuestion, MessageAnswer::kCancel);
  QPointer<QWidget> closing(w);
  w->close();
  QApplication::processEvents();
  ASSERT_FALSE(closing.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->基本表->text(0, 3), u("XD2603109"));
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD260310t1")));
  script_.press_on(kDocumentUnsavedQuestion, MessageAnswer::kSave);
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_TRUE(retained_number_exists(documents::documents, u("XD2603109")));
  EXPECT_FALSE(retained_number_exists(documents::documents, u("XD260310t1")));
}

// A whole-document discount typed into the bottom grid recomputes every line from
// its quantity and price: a line or a document that would then be worth more than
// an amount holds is refused as the detail entry refuses it, naming the line, and
// nothing of the kept document changes; the typed discount stays in its cell.
TEST_F(DocumentWindowTest, ADiscountThatWouldPushAnAmountPastTheBoundIsRefused) {
  const struct {
    double quantities[2];
    const char* refusal;
  } cases[] = {
      {{1000000, 1}, "第1行的金额不能超过999999999999.99"},
      {{600000, 600000}, "单据的金额合计不能超过999999999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    DocumentWindow* w = open_window(DocumentFamily::kSales);
    ASSERT_NE(w, nullptr);
    DocumentsState& s = documents::documents;
    s.form.type_position = 0;
    apply_document_type(s);
    s.form.header[2][1] = u("主仓库");
    s.warehouse_code = u("401");
    s.form.lines = {documents_test::line("A001", c.quantities[0], 1000000, 0.5, 30),
                    documents_test::line("B002", c.quantities[1], 1000000, 0.5, 20)};
    s.form.bottom[1][3] = u("0.5");
    Notices notices;
    ASSERT_TRUE(prepare_detail_entry(s, &notices));
    ASSERT_TRUE(save_retained_document(s).isEmpty());
    w->draw_form();
    const QVector<QStringList> lines = s.form.lines;
    const QString kept = s.lines_text;

    const qsizetype said = script_.shown_texts().size();
    script_.press_on(u(c.refusal), MessageAnswer::kOk);
    platform::ui::Grid* g = w->窗底表;
    ASSERT_TRUE(g->open_editor(1, 3));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u("1"));
    g->finish_edit(true);
    EXPECT_EQ(script_.shown_texts().mid(said), QStringList{u(c.refusal)});
    if (std::ssize(script_.shown()) > said) {
      EXPECT_EQ(script_.shown()[said].icon, platform::ui::MessageIcon::kWarning);
    }
    EXPECT_EQ(s.form.lines, lines);
    EXPECT_EQ(w->窗底表->text(1, 3), u("1"));
    platform::db::Table t(s.retained_table_path, s.table_password);
    ASSERT_TRUE(t.find(platform::db::eq(u("单据号"), s.form.editing_number)));
    EXPECT_EQ(t.text(u("内容")), kept);
    t.close();

    // 修改 refuses the same way while the discount stands.
    script_.press_on(u(c.refusal), MessageAnswer::kOk);
    w->document_toolbar_clicked(kModifyButton);
    EXPECT_EQ(script_.shown_texts().mid(said), QStringList({u(c.refusal), u(c.refusal)}));
    EXPECT_EQ(s.form.lines, lines);
    ASSERT_TRUE(remove_retained_document(s, s.form.editing_number));
    w->force_close();
  }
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

// The person list takes a name on a character typed or Enter, as the list is
// meant to be used; Escape closes it choosing nothing, and the keys that only move
// or edit (the arrows, Tab, Backspace, Delete) never put a name in the cell.
TEST_F(DocumentWindowTest, ThePersonListTakesANameOnlyWhenOneIsChosen) {
  DocumentWindow* w = open_window(DocumentFamily::kPurchase);
  ASSERT_NE(w, nullptr);
  const QString before = w->基本表->text(1, 3);
  auto open_list = [&] {
    if (!w->变动列表选择->isVisible()) QTest::mouseClick(w->经手按钮, Qt::LeftButton);
    ASSERT_TRUE(w->变动列表选择->isVisible());
    ASSERT_GE(w->变动列表选择->count(), 2);
  };
  open_list();
  const QString second = w->变动列表选择->item(1)->text();
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape}) {
    open_list();
    QTest::keyClick(w->变动列表选择, Qt::Key_Down);
    QTest::keyClick(w->变动列表选择, key);
    EXPECT_EQ(w->基本表->text(1, 3), before) << "key " << key;
    EXPECT_EQ(documents::documents.form.header[1][3], before) << "key " << key;
  }
  EXPECT_FALSE(w->变动列表选择->isVisible()) << "Escape closes the list";
  open_list();
  QTest::keyClick(w->变动列表选择, Qt::Key_Down);
  QTest::keyClick(w->变动列表选择, Qt::Key_A);
  EXPECT_EQ(w->基本表->text(1, 3), second);
  EXPECT_FALSE(w->变动列表选择->isVisible());
  // Escape in the partner list chooses nothing either.
  QTest::mouseClick(w->单位按钮, Qt::LeftButton);
  ASSERT_TRUE(w->变动列表选择->isVisible());
  const QString partner = w->基本表->text(1, 1);
  QTest::keyClick(w->变动列表选择, Qt::Key_Down);
  QTest::keyClick(w->变动列表选择, Qt::Key_Escape);
  EXPECT_FALSE(w->变动列表选择->isVisible());
  EXPECT_EQ(w->基本表->text(1, 1), partner);
}

// A warehouse deleted while the document window is open, and its code given to a
// new warehouse: the lists offer the warehouses of now, never the gone one, whose
// code would carry the document's stock into the newcomer.
TEST_F(DocumentWindowTest, TheWarehouseListsOfferTheWarehousesOfNow) {
  DocumentWindow* w = open_window(DocumentFamily::kStorage);
  ASSERT_NE(w, nullptr);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(2));
  ASSERT_EQ(w->windowTitle(), u("商品调拨单"));
  // The warehouse window, meanwhile: 402 goes and 东门店仓库 takes its code.
  {
    platform::db::Table warehouses(documents::documents.warehouse_table_path, documents::documents.table_password);
    ASSERT_TRUE(warehouses.find(platform::db::eq(u("仓库名称"), u("南门店仓库"))));
    const QVariant code = warehouses.value(u("编号"));
    ASSERT_TRUE(warehouses.remove());
    ASSERT_TRUE(warehouses.append_blank());
    ASSERT_TRUE(warehouses.set_values({{u("编号"), code}, {u("仓库名称"), u("东门店仓库")}}));
  }
  for (QPushButton* button : {w->单位按钮, w->仓库按钮}) {
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(w->变动列表选择->isVisible()) << button->objectName().toStdString();
    EXPECT_TRUE(w->变动列表选择->findItems(u("南门店仓库"), Qt::MatchExactly).isEmpty())
        << button->objectName().toStdString();
    EXPECT_EQ(w->变动列表选择->findItems(u("东门店仓库"), Qt::MatchExactly).size(), 1)
        << button->objectName().toStdString();
    QTest::keyClick(w->变动列表选择, Qt::Key_Escape);
  }
  QTest::mouseClick(w->单位按钮, Qt::LeftButton);
  pick(w->变动列表选择, u("东门店仓库"));
  EXPECT_EQ(w->基本表->text(1, 1), u("东门店仓库"));
  EXPECT_EQ(documents::documents.partner_warehouse_code, u("402"));
}

// A purchase's warehouse chosen with the keys before anything is kept, then deleted
// in the warehouse list and its code given to 东门店仓库: 商品明细, which keeps the
// document, is refused naming 南门店仓库 and keeps nothing, instead of keeping the
// document in the newcomer. Chosen again, the entry opens and keeps it in 东门店仓库.
TEST_F(DocumentWindowTest, TheDetailEntryKeepsTheDocumentOnlyInTheWarehouseItChose) {
  set_setting("采购用户", "是否固定仓库", "否");
  DocumentWindow* w = open_window(DocumentFamily::kPurchase);
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  auto choose = [&](const QString& name) {
    QTest::mouseClick(w->仓库按钮, Qt::LeftButton);
    QListWidget* list = w->变动列表选择;
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count() && list->currentItem()->text() != name; ++i)
      QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentItem()->text(), name);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(w->基本表->text(2, 1), name);
  };
  auto kept_count = [&] {
    if (!platform::db::table_file_exists(s.retained_table_path)) return 0;
    return platform::db::Table(s.retained_table_path, s.table_password).count();
  };
  ASSERT_NO_FATAL_FAILURE(choose(u("南门店仓库")));
  const int kept_before = kept_count();
  // The warehouse list, meanwhile: 402 goes, and 东门店仓库 takes its code.
  {
    platform::db::Table cksz(s.warehouse_table_path, s.table_password);
    ASSERT_TRUE(cksz.find(platform::db::eq(u("编号"), 402)));
    ASSERT_TRUE(cksz.remove());
    ASSERT_TRUE(cksz.append_blank());
    ASSERT_TRUE(cksz.set_values({{u("编号"), 402}, {u("仓库名称"), u("东门店仓库")}}));
    goods::warehouse_history().deleted(u("402"), u("南门店仓库"));
  }
  const QString refusal = kChosenWarehouseGoneMessage.arg(u("南门店仓库"));
  script_.press_on(refusal, MessageAnswer::kOk);
  w->document_toolbar_clicked(kDetailButton);
  ASSERT_FALSE(script_.shown().empty());
  EXPECT_EQ(script_.shown().back().text, refusal);
  EXPECT_EQ(w->findChild<DetailEntryWindow*>(), nullptr);
  EXPECT_TRUE(s.form.editing_number.isEmpty());
  EXPECT_EQ(kept_count(), kept_before);

  ASSERT_NO_FATAL_FAILURE(choose(u("东门店仓库")));
  w->document_toolbar_clicked(kDetailButton);
  EXPECT_NE(w->findChild<DetailEntryWindow*>(), nullptr);
  ASSERT_FALSE(s.form.editing_number.isEmpty());
  platform::db::Table kept(s.retained_table_path, s.table_password);
  ASSERT_TRUE(kept.find(platform::db::eq(u("单据号"), s.form.editing_number)));
  RetainedHeader h;
  ASSERT_TRUE(parse_retained_header_text(kept.text(u("基本")), &h));
  EXPECT_EQ(h.warehouse_code, u("402"));
  EXPECT_EQ(h.warehouse_name, u("东门店仓库"));
}

// A link renamed in the commission set-up while the sales window is open: the link
// list offers its name of now, never the old one, which no link holds any more.
TEST_F(DocumentWindowTest, TheLinkListOffersTheLinksOfNow) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(documents::documents.commission_link_names.value(0), u("团购客户维护"));
  documents::documents.form.header[1][3] = u("张三");
  w->draw_form();
  {
    platform::db::Table links(documents::in_folder(documents::documents.commission_folder, u("glyg.edb")),
                              documents::documents.table_password);
    ASSERT_TRUE(links.find(platform::db::eq(u("名称"), u("团购客户维护"))));
    ASSERT_TRUE(links.set_values({{u("名称"), u("团购渠道")}}));
  }
  QTest::mouseClick(w->关联按钮, Qt::LeftButton);
  ASSERT_TRUE(w->变动列表选择->isVisible());
  EXPECT_TRUE(w->变动列表选择->findItems(u("团购客户维护"), Qt::MatchExactly).isEmpty());
  ASSERT_EQ(w->变动列表选择->findItems(u("团购渠道"), Qt::MatchExactly).size(), 1);
  pick(w->变动列表选择, u("团购渠道"));
  EXPECT_EQ(w->基本表->text(2, 3), u("团购渠道"));
}

// The customer found by his shortcut is the customer as the table holds him when
// the shortcut is typed, not as the window read him at its opening: his last
// number and balance written since (by a posting, by another window) show in the
// panel and the balance note, and a customer added since is found at all.
TEST_F(DocumentWindowTest, AShortcutFindsTheCustomerAsTheTableHoldsHimNow) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  {
    const DocumentsState& s = documents::documents;
    platform::db::Table customers(s.customer_table_path, s.table_password);
    ASSERT_TRUE(customers.find(platform::db::eq(u("单位名称"), u("王丽华"))));
    ASSERT_TRUE(customers.set_values({{u("上次单据号"), u("LS260309t9")}, {u("上次金额"), 88}}));
    const QString level = customers.text(u("级别"));
    const QString area = customers.text(u("所属区域"));
    ASSERT_TRUE(customers.append_blank());
    ASSERT_TRUE(customers.set_values({{u("单位名称"), u("郑新客")}, {u("单位编号"), 9901}, {u("快捷方式"), u("ZXK")},
                                      {u("级别"), level}, {u("所属区域"), area}}));
    ASSERT_TRUE(customers.commit());
  }
  auto choose = [&](const char* shortcut, const QString& name) {
    bool allow = true;
    emit w->基本表->begin_edit(1, 1, &allow);
    ASSERT_TRUE(w->单位名称框1->isVisible());
    tessaro_test::type_text(w->单位名称框1, u(shortcut));
    ASSERT_EQ(w->变动列表选择->count(), 1) << shortcut;
    QTest::keyClick(w->单位名称框1, Qt::Key_Return);
    QTest::keyClick(w->变动列表选择, Qt::Key_Return);
    ASSERT_EQ(w->基本表->text(1, 1), name);
  };
  choose("W", u("王丽华"));
  EXPECT_EQ(w->查询表->text(2, 1), u("LS260309t9"));
  EXPECT_EQ(w->查询表->text(2, 7), u("88"));
  EXPECT_TRUE(w->窗底表->text(2, 1).contains(u("LS260309t9"))) << w->窗底表->text(2, 1).toStdString();
  choose("ZXK", u("郑新客"));
  EXPECT_EQ(w->查询表->text(0, 1), u("9901"));
}

// A customer refused for his level's ratio of 0 (a table an older version wrote)
// is taken once the ratio was put right in 客户级别设置 while the window stayed
// open, as the refusal tells the user to do: the level is judged as it is stored
// when the customer is chosen, not as the window read it at its opening.
TEST_F(DocumentWindowTest, ACustomerRefusedForHisLevelIsTakenOnceTheLevelWasPutRight) {
  const DocumentsState& s = documents::documents;
  auto set_ratio = [&](const QString& level, double ratio) {
    platform::db::Table levels(s.level_table_path, s.table_password);
    ASSERT_TRUE(levels.find(platform::db::eq(u("级别名称"), level)));
    ASSERT_TRUE(levels.set(u("折扣比例"), ratio));
    ASSERT_TRUE(levels.commit());
  };
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  const QString level = [&] {
    platform::db::Table customers(s.customer_table_path, s.table_password);
    return customers.find(platform::db::eq(u("单位名称"), u("王丽华"))) ? customers.text(u("级别")) : QString();
  }();
  ASSERT_FALSE(level.isEmpty());
  auto choose = [&] {
    bool allow = true;
    emit w->基本表->begin_edit(1, 1, &allow);
    tessaro_test::type_text(w->单位名称框1, u("W"));
    QTest::keyClick(w->单位名称框1, Qt::Key_Return);
    QTest::keyClick(w->变动列表选择, Qt::Key_Return);
  };
  // Read at the opening with a ratio of 0 as an older version stored it.
  set_ratio(level, 0);
  w->close();
  w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  const QString refusal = u("客户“王丽华”的级别“") + level +
                          u("”折扣比例为0，不能按此级别销售：请先在客户级别设置中改正（应大于0且不大于1，不折扣填1）");
  script_.press_on(refusal, platform::ui::MessageAnswer::kOk);
  choose();
  EXPECT_EQ(script_.shown_texts().value(0), refusal);
  EXPECT_NE(w->基本表->text(1, 1), u("王丽华"));
  // Put right while the window stays open.
  set_ratio(level, 0.9);
  choose();
  EXPECT_EQ(w->基本表->text(1, 1), u("王丽华"));
  EXPECT_EQ(documents::documents.form.panel.discount_ratio, u("0.9"));
  EXPECT_EQ(script_.shown_texts().size(), 1) << script_.shown_texts().join(u' ').toStdString();
}

// The deposit box shows the footer cell's deposit in the currency chosen; a
// deposit typed into the box itself is the user's, and choosing a currency
// afterwards leaves it (a fill never writes over what was typed). The box follows
// the cell again once the cell is typed.
TEST_F(DocumentWindowTest, ACurrencyChosenLeavesADepositTypedIntoTheBox) {
  set_setting("金额控制", "货币名称", "元|美元");
  set_setting("金额控制", "货币比例", "1|6.5");
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->货币单位框->count(), 2);
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(2));
  ASSERT_EQ(documents::documents.document_type, 3);
  auto type_cell = [&](const char* typed) { type_into_cell(w->窗底表, 1, 1, u(typed)); };
  auto choose = [&](int key, const char* currency) {
    w->货币单位框->setFocus();
    QTest::keyClick(w->货币单位框, static_cast<Qt::Key>(key));
    ASSERT_EQ(w->货币单位框->currentText(), u(currency));
  };
  type_cell("100");
  ASSERT_EQ(w->定金金额框->text(), u("100"));
  // Untouched, the box shows the cell's deposit in the currency chosen.
  choose(Qt::Key_Down, "美元");
  EXPECT_EQ(w->定金金额框->text(), u("650"));
  // Typed into the box: another currency leaves it.
  w->定金金额框->setFocus();
  w->定金金额框->selectAll();
  QTest::keyClicks(w->定金金额框, u("500"));
  QTest::keyClick(w->定金金额框, Qt::Key_Tab);
  choose(Qt::Key_Up, "元");
  EXPECT_EQ(w->定金金额框->text(), u("500"));
  EXPECT_EQ(documents::documents.form.deposit_box, u("500"));
  choose(Qt::Key_Down, "美元");
  EXPECT_EQ(documents::documents.form.deposit_box, u("500"));
  // The cell typed again: the box follows it, and the currency once more.
  type_cell("200");
  EXPECT_EQ(w->定金金额框->text(), u("1300"));
  choose(Qt::Key_Up, "元");
  EXPECT_EQ(w->定金金额框->text(), u("200"));
  EXPECT_TRUE(script_.shown().empty()) << script_.shown_texts().join(u' ').toStdString();
}

// A base currency an older version stored at "1.0" is the base currency: the
// window starts in it, and a deposit typed in the footer is not converted.
TEST_F(DocumentWindowTest, ABaseCurrencyStoredInAnOlderFormIsTheOneTheWindowStartsIn) {
  set_setting("金额控制", "货币名称", "美元|元");
  set_setting("金额控制", "货币比例", "6.5|1.0");
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->货币单位框->currentText(), u("元"));
  w->toggle_type_list();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(2));
  ASSERT_EQ(documents::documents.document_type, 3);
  platform::ui::Grid* g = w->窗底表;
  ASSERT_TRUE(g->open_editor(1, 1));
  auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, u("100"));
  g->finish_edit(true);
  EXPECT_EQ(w->定金金额框->text(), u("100"));
  EXPECT_TRUE(script_.shown().empty()) << script_.shown_texts().join(u' ').toStdString();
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
  for (const char* typed : {"100元", "1e3"}) {
    script_.press_on(kDepositRefusal, platform::ui::MessageAnswer::kOk);
    ASSERT_TRUE(g->open_editor(1, 1)) << typed;
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(u(typed));
    g->finish_edit(true);
    EXPECT_TRUE(documents::documents.form.deposit_box.isEmpty()) << typed;
    EXPECT_TRUE(documents::documents.form.bottom[1][1].isEmpty()) << typed;
  }
  for (const char* typed : {"1,000", "１００", "100元"}) {
    script_.press_on(kDepositRefusal, platform::ui::MessageAnswer::kOk);
    w->定金金额框->setText(u(typed));
    emit w->定金金额框->textEdited(u(typed));
    emit w->定金金额框->editingFinished();
    EXPECT_TRUE(documents::documents.form.deposit_box.isEmpty()) << typed;
    EXPECT_TRUE(w->定金金额框->text().isEmpty()) << typed;
  }
  EXPECT_EQ(script_.shown_texts().size(), 5);
  // A number as people type it into the cell is taken in its plain form.
  for (const auto& [typed, taken] : {std::pair{"１００", "100"}, {"1,000", "1000"}, {" 250 ", "250"}}) {
    ASSERT_TRUE(g->open_editor(1, 1)) << typed;
    qobject_cast<QLineEdit*>(g->active_editor())->setText(u(typed));
    g->finish_edit(true);
    EXPECT_EQ(documents::documents.form.bottom[1][1], u(taken)) << typed;
    EXPECT_EQ(documents::documents.form.deposit_box, u(taken)) << typed;
  }
  ASSERT_TRUE(g->open_editor(1, 1));
  qobject_cast<QLineEdit*>(g->active_editor())->clear();
  g->finish_edit(true);
  ASSERT_TRUE(documents::documents.form.deposit_box.isEmpty());
  // Keys of a fraction of a cent do not stand in the box; its tip names it.
  w->定金金额框->setFocus();
  QTest::keyClicks(w->定金金额框, u("0.005"));
  EXPECT_EQ(w->定金金额框->text(), u("0.00"));
  EXPECT_EQ(QToolTip::text(), u("定金金额最多只能有两位小数"));
  // A plain number is taken.
  ASSERT_TRUE(g->open_editor(1, 1));
  qobject_cast<QLineEdit*>(g->active_editor())->setText(u("300"));
  g->finish_edit(true);
  EXPECT_EQ(documents::documents.form.deposit_box, u("300"));
}

// The whole-document discount as people type it: full-width from the input method,
// blanks around it, an exponent, in the plain form the lines and the record take.
// A discount shown as stored, whatever its form, passes as it is when the cell is
// left without typing.
TEST_F(DocumentWindowTest, TheDiscountCellTakesANumberAsPeopleTypeIt) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  platform::ui::Grid* g = w->窗底表;
  const auto type = [g](const QString& text) {
    ASSERT_TRUE(g->open_editor(1, 3));
    auto* editor = qobject_cast<QLineEdit*>(g->active_editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    g->finish_edit(true);
  };
  for (const auto& [typed, taken] :
       {std::pair{"０.８", "0.8"}, {" 0.9 ", "0.9"}, {"\u30000.75", "0.75"}, {"8e-1", "0.8"}, {"1.5", "1"}}) {
    type(u(typed));
    EXPECT_EQ(documents::documents.form.bottom[1][3], u(taken)) << typed;
    EXPECT_EQ(w->窗底表->text(1, 3), u(taken)) << typed;
  }
  script_.press_on(u("折扣必须是大于0的数字，请重新输入"), MessageAnswer::kOk);
  type(u("0.8折"));
  EXPECT_EQ(documents::documents.form.bottom[1][3], u("1"));
  // An odd form stored by another version is not judged again.
  documents::documents.form.bottom[1][3] = u("0.880");
  w->draw_form();
  type(u("0.880"));
  EXPECT_EQ(documents::documents.form.bottom[1][3], u("0.880"));
  EXPECT_EQ(script_.shown_texts().size(), 1);
}

// An executed order reopened from 历史单据组合框 shows the buttons of its state, and a
// step offered by a stale caption is refused: one deposit entry, one 期内 row.
TEST_F(DocumentWindowTest, AnExecutedOrderReopenedIsNotExecutedAgain) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  s.form.type_position = 2;
  apply_document_type(s);
  s.form.header[2][1] = u("主仓库");
  s.warehouse_code = u("401");
  s.form.header[1][5] = platform::text::today().addDays(30).toString(u("yyyy-MM-dd"));
  s.form.deposit_box = u("100");
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 2, 100, 40)};
  Notices notices;
  ASSERT_TRUE(prepare_detail_entry(s, &notices));
  ASSERT_TRUE(save_retained_document(s).isEmpty());
  const QString number = s.form.editing_number;
  w->draw_form();
  ASSERT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  auto deposit_entries = [&] {
    platform::db::Table t(s.statement_table_path, s.table_password);
    return t.count(platform::db::eq(u("单据编号"), number));
  };
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(deposit_entries(), 1);
  ASSERT_EQ(w->期内表格->row_count(), 2);

  s.queries.retained_numbers = {number};
  w->draw_form();
  w->历史单据组合框->setCurrentRow(0);
  emit w->历史单据组合框->itemActivated(w->历史单据组合框->item(0));
  EXPECT_EQ(w->正在编辑单据框->text(), number);
  EXPECT_EQ(w->单据工具条->button_text(0), u("不可用"));
  w->document_toolbar_clicked(kWorkflowButton);
  s.form.toolbar[kWorkflowButton] = u("执行订货");
  w->draw_form();
  script_.press_on(kStateChangedMessage, platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("处理成功"), kStateChangedMessage}));
  EXPECT_EQ(deposit_entries(), 1);
  EXPECT_EQ(w->期内表格->row_count(), 2);
}

// An order of the open window's family with a deposit of 100, saved through the
// detail entry and not executed yet; its number.
QString save_order(DocumentWindow* w, int type_position) {
  DocumentsState& s = documents::documents;
  s.form.type_position = type_position;
  apply_document_type(s);
  s.form.header[2][1] = u("主仓库");
  s.warehouse_code = u("401");
  s.form.header[1][5] = platform::text::today().addDays(30).toString(u("yyyy-MM-dd"));
  s.form.deposit_box = u("100");
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 2, 100, 40)};
  Notices notices;
  EXPECT_TRUE(prepare_detail_entry(s, &notices));
  EXPECT_TRUE(save_retained_document(s).isEmpty());
  w->draw_form();
  return s.form.editing_number;
}

double booked_on(const QString& number) {
  const DocumentsState& s = documents::documents;
  platform::db::Table t(s.statement_table_path, s.table_password);
  return t.sum(u("现收金额"), platform::db::eq(u("单据编号"), number));
}
int entries_of(const QString& number) {
  const DocumentsState& s = documents::documents;
  platform::db::Table t(s.statement_table_path, s.table_password);
  return t.count(platform::db::eq(u("单据编号"), number));
}

// A purchase order's deposit is paid out once, when it is executed: handing the
// order to the warehouse, opened from the order list with the keys' double click,
// books nothing more.
TEST_F(DocumentWindowTest, APurchaseOrderHandedToTheWarehousePaysItsDepositOnce) {
  DocumentWindow* w = open_window(DocumentFamily::kPurchase);
  ASSERT_NE(w, nullptr);
  const QString number = save_order(w, 1);
  ASSERT_EQ(documents::documents.document_type, 6);
  ASSERT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(entries_of(number), 1);
  ASSERT_DOUBLE_EQ(booked_on(number), -100);

  ASSERT_EQ(w->期内表格->row_count(), 2);
  emit w->期内表格->double_clicked(1, 1);
  ASSERT_EQ(w->正在编辑单据框->text(), number);
  ASSERT_EQ(w->单据工具条->button_text(0), u("交库验收"));
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  EXPECT_EQ(retained_review_state(documents::documents, number), std::optional<int>(kReviewPending));
  EXPECT_EQ(entries_of(number), 1);
  EXPECT_DOUBLE_EQ(booked_on(number), -100);
  EXPECT_EQ(script_.shown_texts(), QStringList({u("处理成功"), u("处理成功")}));
}

double stored_deposit(const QString& number) {
  const DocumentsState& s = documents::documents;
  platform::db::Table t(s.retained_table_path, s.table_password);
  t.first();
  return t.find(platform::db::eq(u("单据号"), number)) ? t.number(u("定金")) : -1;
}

// A deposit typed over an executed purchase order and not saved is booked by no
// later step of its way: 交库验收 and, after the purchaser took it back, 重新提交
// keep the deposit stored and booked with the execution: the order never holds a
// deposit the statement did not receive, which its stock-in would refuse.
TEST_F(DocumentWindowTest, ALaterStepKeepsTheDepositBookedWithTheExecution) {
  DocumentWindow* w = open_window(DocumentFamily::kPurchase);
  ASSERT_NE(w, nullptr);
  const QString number = save_order(w, 1);
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_DOUBLE_EQ(booked_on(number), -100);

  auto type_deposit = [&](const char* typed) {
    ASSERT_TRUE(w->定金金额框->isEnabled());
    w->定金金额框->setFocus();
    w->定金金额框->selectAll();
    QTest::keyClicks(w->定金金额框, u(typed));
    QTest::keyClick(w->定金金额框, Qt::Key_Tab);
    ASSERT_EQ(documents::documents.form.deposit_box, u(typed));
  };
  emit w->期内表格->double_clicked(1, 1);
  ASSERT_EQ(w->单据工具条->button_text(0), u("交库验收"));
  type_deposit("150");
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(retained_review_state(documents::documents, number), std::optional<int>(kReviewPending));
  EXPECT_DOUBLE_EQ(stored_deposit(number), 100);
  EXPECT_DOUBLE_EQ(booked_on(number), -100);

  // The purchaser takes it back and hands it in again with another deposit typed.
  ASSERT_EQ(w->待验表格->row_count(), 2);
  emit w->待验表格->double_clicked(1, 1);
  ASSERT_EQ(w->单据工具条->button_text(0), u("申请退回"));
  script_.enter_on(u("请简要填写申请原因"), u("数量有误")).press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(retained_review_state(documents::documents, number), std::optional<int>(kReviewReturnAsked));
  EXPECT_DOUBLE_EQ(stored_deposit(number), 100);
  ASSERT_EQ(w->退回表格->row_count(), 2);
  emit w->退回表格->double_clicked(1, 1);
  ASSERT_EQ(w->单据工具条->button_text(0), u("重新提交"));
  type_deposit("80");
  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  ASSERT_EQ(retained_review_state(documents::documents, number), std::optional<int>(kReviewPending));
  EXPECT_DOUBLE_EQ(stored_deposit(number), 100);
  EXPECT_DOUBLE_EQ(booked_on(number), -100);
  EXPECT_EQ(entries_of(number), 1);

  // Opened again from the list, the order shows the deposit it holds, the one booked:
  // nothing asks for a save before it can be taken into stock.
  ASSERT_EQ(w->待验表格->row_count(), 2);
  emit w->待验表格->double_clicked(1, 1);
  ASSERT_EQ(w->正在编辑单据框->text(), number);
  EXPECT_EQ(w->定金金额框->text(), u("100"));
  EXPECT_TRUE(deposit_not_booked_refusal(documents::documents).isEmpty());
}

// The purchase and the storage windows keep their documents in one table. A
// document of each of the twelve types, kept unfinished in its own family's window,
// is resumed by no other family's window (a 智能补货 would show in the warehouse
// as 商品调拨) and comes back in its own with the type, the deposit, the warehouse
// and the lines it was kept with.
TEST_F(DocumentWindowTest, AKeptDocumentIsResumedOnlyByItsOwnFamilyAsItWasKept) {
  const DocumentFamily families[] = {DocumentFamily::kSales, DocumentFamily::kPurchase, DocumentFamily::kStorage};
  const auto family_of = [](int type) {
    return type <= 4 ? DocumentFamily::kSales : type <= 7 ? DocumentFamily::kPurchase : DocumentFamily::kStorage;
  };
  for (int type = 1; type <= 12; ++type) {
    SCOPED_TRACE(type);
    // 调拨 and 报溢 name a second warehouse as their partner, which this set-up lacks;
    // they are of the family of 11, which is tried.
    if (type == 10 || type == 12) continue;
    DocumentsState& s = documents::documents;
    const DocumentFamily own = family_of(type);
    DocumentWindow* w = open_window(own);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(documents_test::make_plain_goods_table(s.goods_table_path, s.table_password, {{u("A001"), 20}}, 40));
    s.form.type_position = type - s.first_type;
    apply_document_type(s);
    ASSERT_EQ(s.document_type, type);
    const QString name = document_type_name(s.document_types, type);
    const bool order = type == 3 || type == 6;
    s.form.header[2][1] = u("主仓库");
    s.warehouse_code = u("401");
    if (order) {
      s.form.header[1][5] = platform::text::today().addDays(30).toString(u("yyyy-MM-dd"));
      s.form.deposit_box = u("100");
    }
    s.form.lines = {documents_test::plain_goods_line(u("A001"), 2, 100, 40)};
    if (s.form.bottom[1][3].isEmpty()) s.form.bottom[1][3] = u("1");
    Notices notices;
    ASSERT_TRUE(prepare_detail_entry(s, &notices));
    const Notices saved = save_retained_document(s);
    ASSERT_TRUE(saved.isEmpty()) << saved.value(0).text.toStdString();
    const QString number = s.form.editing_number;
    ASSERT_FALSE(number.isEmpty());
    const QString warehouse = s.form.header[2][1];
    const QString lines = join_lines_text(s.form.lines);
    w->force_close();
    QApplication::processEvents();

    for (const DocumentFamily other : families) {
      if (other == own) continue;
      w = open_window(other);
      ASSERT_NE(w, nullptr);
      EXPECT_NE(w->正在编辑单据框->text(), number) << "resumed by family " << static_cast<int>(other);
      EXPECT_FALSE(script_.shown_texts().contains(kRestoredDocumentMessage.arg(number)));
      w->force_close();
      QApplication::processEvents();
    }

    script_.press_on(kRestoredDocumentMessage.arg(number), platform::ui::MessageAnswer::kOk);
    w = open_window(own);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_EQ(w->正在编辑单据框->text(), number);
    EXPECT_EQ(w->基本表->text(0, 1), name);
    EXPECT_EQ(s.document_type, type);
    EXPECT_EQ(w->定金金额框->text(), order ? u("100") : QString());
    EXPECT_EQ(s.form.header[2][1], warehouse);
    EXPECT_EQ(join_lines_text(s.form.lines), lines);
    EXPECT_TRUE(remove_retained_document(s, number));
    w->force_close();
    QApplication::processEvents();
  }
}

// The warehouse receives a purchase, or a purchase order, handed over to it as a
// stock-in, whatever position its type holds in the purchase list: opened from
// 待验表格 and taken in with 开始入库, the goods go into stock, and the order's
// deposit, booked when it was executed, counts once toward the payment, as the
// purchaser's own 直接入库 would count it.
TEST_F(DocumentWindowTest, TheWarehouseTakesAHandedOverPurchaseIntoStock) {
  struct Case {
    int purchase_position;
    const char* deposit;     // stored with the document, paid out at execution
    double paid_at_stock_in; // the storage statement's cash for the number
  };
  // The order's 200 is paid 100 with the deposit (in the purchase statement) and
  // the rest at the stock-in.
  for (const Case& c : {Case{0, "", -200}, Case{1, "100", -100}}) {
    SCOPED_TRACE(c.purchase_position);
    DocumentsState& s = documents::documents;
    DocumentWindow* w = open_window(DocumentFamily::kPurchase);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(documents_test::make_plain_goods_table(s.goods_table_path, s.table_password, {{u("A001"), 20}}, 40));
    const QString number = save_order(w, c.purchase_position);
    const QString purchase_statement = s.statement_table_path;
    if (c.purchase_position == 1) {
      script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
      w->document_toolbar_clicked(kWorkflowButton);
      ASSERT_EQ(w->期内表格->row_count(), 2);
      emit w->期内表格->double_clicked(1, 1);
      ASSERT_EQ(w->正在编辑单据框->text(), number);
    }
    ASSERT_EQ(w->单据工具条->button_text(0), u("交库验收"));
    script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
    w->document_toolbar_clicked(kWorkflowButton);
    ASSERT_EQ(retained_review_state(s, number), std::optional<int>(kReviewPending));
    w->force_close();
    QApplication::processEvents();

    w = open_window(DocumentFamily::kStorage);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->待验表格->row_count(), 2);
    emit w->待验表格->double_clicked(1, 1);
    ASSERT_EQ(w->正在编辑单据框->text(), number);
    EXPECT_EQ(w->基本表->text(0, 1), u("商品入库"));
    EXPECT_EQ(s.document_type, 8);
    EXPECT_EQ(w->定金金额框->text(), u(c.deposit));
    ASSERT_EQ(w->单据工具条->button_text(1), u("开始入库"));

    w->document_toolbar_clicked(kCheckoutButton);
    CheckoutWindow* checkout = w->findChild<CheckoutWindow*>();
    ASSERT_NE(checkout, nullptr);
    {
      platform::ui::DialogScript script;
      for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
      checkout->结帐按钮->click();
    }
    QApplication::processEvents();
    {
      platform::db::Table goods(s.goods_table_path, s.table_password);
      ASSERT_TRUE(goods.find(platform::db::eq(goods::kFieldGoodsNumber, u("A001"))));
      EXPECT_DOUBLE_EQ(goods.number(u("K401数量")), 22);
    }
    EXPECT_DOUBLE_EQ(booked_on(number), c.paid_at_stock_in);
    {
      platform::db::Table purchases(purchase_statement, s.table_password);
      EXPECT_DOUBLE_EQ(purchases.sum(u("现收金额"), platform::db::eq(u("单据编号"), number)),
                       c.purchase_position == 1 ? -100 : 0);
    }
    EXPECT_EQ(retained_number_exists(s, number), false);
    w->force_close();
    QApplication::processEvents();
  }
}

// 执行订货 writes the order's state and its deposit entry together: a statement
// that cannot take the entry leaves the order saved, not executed, with one
// message; executed again with the statement free, it books its deposit once.
TEST_F(DocumentWindowTest, AnOrderIsNotExecutedWithoutItsDepositBooked) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  const QString number = save_order(w, 2);
  ASSERT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(platform::db::make_table_if_missing(s.statement_table_path, statement_record_fields(),
                                                  s.table_password));
  script_.press_on(u("单据处理失败"), platform::ui::MessageAnswer::kOk);
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(s.statement_table_path);
    w->document_toolbar_clicked(kWorkflowButton);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  EXPECT_EQ(script_.shown_texts(), QStringList({u("单据处理失败")}));
  EXPECT_EQ(retained_review_state(s, number), std::optional<int>(kReviewSaved));
  EXPECT_EQ(entries_of(number), 0);
  EXPECT_EQ(w->期内表格->row_count(), 1);
  EXPECT_EQ(w->正在编辑单据框->text(), number);

  script_.press_on(u("处理成功"), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  EXPECT_EQ(retained_review_state(s, number), std::optional<int>(kReviewExecuted));
  EXPECT_EQ(entries_of(number), 1);
  EXPECT_DOUBLE_EQ(booked_on(number), 100);
  EXPECT_EQ(w->期内表格->row_count(), 2);
}

// A commission link chosen and kept with an order, then renamed in the commission
// set-up (which carries the kept order): 执行订货 from the window still showing
// the old name writes the header again, and would leave the kept order naming a
// link that is gone. It is refused naming the link; the order stays as kept.
TEST_F(DocumentWindowTest, AnOrderIsNotExecutedUnderALinkRenamedSinceItWasChosen) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  s.form.type_position = 2;
  apply_document_type(s);
  s.form.header[2][1] = u("主仓库");
  s.warehouse_code = u("401");
  s.form.header[1][5] = platform::text::today().addDays(30).toString(u("yyyy-MM-dd"));
  s.form.header[2][3] = u("团购客户维护");
  s.form.deposit_box = u("100");
  s.form.lines = {documents_test::plain_goods_line(u("A001"), 2, 100, 40)};
  Notices notices;
  ASSERT_TRUE(prepare_detail_entry(s, &notices));
  ASSERT_TRUE(save_retained_document(s).isEmpty());
  w->draw_form();
  const QString number = s.form.editing_number;
  ASSERT_EQ(w->单据工具条->button_text(0), u("执行订货"));
  const auto stored_link = [&] {
    platform::db::Table t(s.retained_table_path, s.table_password);
    EXPECT_TRUE(t.find(platform::db::eq(u("单据号"), number)));
    RetainedHeader h;
    EXPECT_TRUE(parse_retained_header_text(t.text(u("基本")), &h));
    return h.commission_link.trimmed();
  };
  ASSERT_EQ(stored_link(), u("团购客户维护"));
  {
    // The set-up's rename: the link and every table naming it, in one change.
    const QString links_path = documents::in_folder(s.commission_folder, u("glyg.edb"));
    QStringList files = {links_path};
    for (const QString& file : core::reference_files(core::RecordKind::kCommissionLink, false))
      if (!files.contains(file)) files << file;
    platform::db::AtomicChange change(files);
    {
      platform::db::Table links(links_path, s.table_password);
      ASSERT_TRUE(links.find(platform::db::eq(u("名称"), u("团购客户维护"))));
      ASSERT_TRUE(links.set_values({{u("名称"), u("团购渠道")}}));
    }
    QString error;
    ASSERT_TRUE(core::carry_rename(core::RecordKind::kCommissionLink, {{}, u("团购客户维护"), {}},
                                   {{}, u("团购渠道"), {}}, s.table_password, &error))
        << error.toStdString();
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }
  ASSERT_EQ(stored_link(), u("团购渠道"));

  script_.press_on(kGoneLinkMessage.arg(u("团购客户维护")), platform::ui::MessageAnswer::kOk);
  w->document_toolbar_clicked(kWorkflowButton);
  EXPECT_EQ(script_.shown_texts(), QStringList({kGoneLinkMessage.arg(u("团购客户维护"))}));
  EXPECT_EQ(retained_review_state(s, number), std::optional<int>(kReviewSaved));
  EXPECT_EQ(stored_link(), u("团购渠道"));
  EXPECT_EQ(entries_of(number), 0);
  EXPECT_EQ(w->正在编辑单据框->text(), number);
}

// Two saved retail sales, B listed in 历史单据组合框 and A open in the window, each
// with complete lines so both the detail entry and the checkout can open over A.
class HeldDocumentTest : public DocumentWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void save_sale(const char* goods, double quantity) {
    DocumentsState& s = documents::documents;
    s.form.type_position = 0;
    apply_document_type(s);
    s.form.header[2][1] = u("主仓库");
    s.warehouse_code = u("401");
    s.form.lines = {documents_test::plain_goods_line(u(goods), quantity, 100, 40)};
    Notices notices;
    ASSERT_TRUE(prepare_detail_entry(s, &notices));
    ASSERT_TRUE(save_retained_document(s).isEmpty());
    ASSERT_TRUE(s.step_ok);
  }
  QString record_of(const QString& number) {
    platform::db::Table t(documents::documents.retained_table_path, documents::documents.table_password);
    t.first();
    if (!t.find(platform::db::eq(u("单据号"), number))) return QString();
    return t.text(u("基本")) + "|" + t.text(u("内容")) + "|" + t.text(u("单位名"));
  }
  // What the window shows of the open document.
  QStringList document_shown(DocumentWindow* w) {
    const DocumentForm& f = documents::documents.form;
    QStringList shown{f.editing_number, f.deposit_box, f.panel.partner_number, f.currency_text,
                      QString::number(documents::documents.document_type)};
    for (const auto& row : f.header) shown << QStringList(row.begin(), row.end()).join(u'|');
    for (const auto& row : f.bottom) shown << QStringList(row.begin(), row.end()).join(u'|');
    for (const QStringList& line : f.lines) shown << line.join(u'|');
    for (int r = 0; r < w->基本表->row_count(); ++r)
      for (int c = 0; c < 6; ++c) shown << w->基本表->text(r, c);
    shown << w->定金金额框->text() << QString::number(w->物流高级表->row_count());
    return shown;
  }
};

// While the detail entry (false) or the checkout (true) works on A, no entry point of
// the document window changes the document, opens another one into it or starts a
// second child: side panel, lists, pickers, grids, menus, toolbar, hot keys.
TEST_P(HeldDocumentTest, NoEntryPointOfTheWindowChangesTheHeldDocument) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  save_sale("B002", 3);
  const QString b = s.form.editing_number;
  save_sale("A001", 2);
  const QString a = s.form.editing_number;
  ASSERT_NE(a, b);
  s.queries.retained_numbers = {b};
  s.lists.in_term.rows = {{u("1"), b, u("2026-03-10"), u("2026-03-10"), u("0"), u("0")}};
  w->draw_form();
  const QList<int> keys = s.shortcut_key_codes;
  ASSERT_EQ(keys.size(), 8);
  const QString b_record = record_of(b);

  platform::ui::FormWindow* child = nullptr;
  if (GetParam()) {
    w->document_toolbar_clicked(kCheckoutButton);
    child = w->findChild<CheckoutWindow*>();
  } else {
    w->open_detail();
    child = w->findChild<DetailEntryWindow*>();
  }
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->isVisible());
  EXPECT_EQ(child->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(w->document_held());
  EXPECT_FALSE(w->单据工具条->isEnabled());
  EXPECT_FALSE(w->处理面板->isEnabled());
  EXPECT_FALSE(w->综合选择夹->isEnabled());
  const QStringList before = document_shown(w);

  // Toolbar (by the system's index and as clicked), every menu item, every hot key.
  for (int index = 0; index < kToolbarButtons; ++index) w->document_toolbar_clicked(index);
  for (int button = 0; button < 9; ++button) emit w->单据工具条->buttonClicked(button);
  for (QMenu* menu : {w->打印操作, w->主要操作})
    for (QAction* action : menu->actions()) action->trigger();
  for (int key : keys) w->dispatch_shortcut_key(key);
  // Pickers and the type list.
  w->toggle_type_list();
  w->open_unit_picker();
  w->open_warehouse_picker();
  w->open_person_picker();
  w->open_link_picker();
  emit w->单据类型选择->itemClicked(w->单据类型选择->item(1));
  w->变动列表选择->addItem(u("王丽华"));
  s.picker_mode = 1;
  emit w->变动列表选择->itemDoubleClicked(w->变动列表选择->item(0));
  w->单位名称框1->setText(u("w"));
  // Header and bottom grids, deposit and currency.
  for (auto [r, c] : {std::pair{0, 3}, {0, 5}, {1, 1}, {1, 5}}) {
    bool allow = true;
    emit w->基本表->begin_edit(r, c, &allow);
    EXPECT_FALSE(allow) << r << "," << c;
    w->基本表->set_text(r, c, u("2020-01-01"));
    emit w->基本表->end_edit(r, c, true);
  }
  for (auto [r, c] : {std::pair{1, 1}, {1, 3}, {3, 1}}) {
    bool allow = true;
    emit w->窗底表->begin_edit(r, c, &allow);
    EXPECT_FALSE(allow) << r << "," << c;
    w->窗底表->set_text(r, c, u("0.5"));
    emit w->窗底表->end_edit(r, c, true);
  }
  emit w->定金金额框->textEdited(u("999"));
  emit w->货币单位框->activated(0);
  // The lines, the order list and the side panel's lists.
  emit w->物流高级表->double_clicked(1, 0);
  emit w->期内表格->double_clicked(1, 1);
  w->历史单据组合框->setCurrentRow(0);
  emit w->历史单据组合框->itemActivated(w->历史单据组合框->item(0));
  w->查询结果框->add_item(b, true);
  emit w->查询结果框->itemActivated(w->查询结果框->item(0));
  QApplication::processEvents();

  EXPECT_EQ(document_shown(w), before);
  EXPECT_EQ(w->findChildren<CheckoutWindow*>().size(), GetParam() ? 1 : 0);
  EXPECT_EQ(w->findChildren<DetailEntryWindow*>().size(), GetParam() ? 0 : 1);
  EXPECT_EQ(w->findChildren<DocumentSummaryWindow*>().size(), 0);
  EXPECT_TRUE(script_.shown().empty()) << script_.shown_texts().join(u' ').toStdString();
  EXPECT_EQ(record_of(b), b_record);

  // Closed, the child frees the window: the document is still A.
  child->force_close();
  EXPECT_FALSE(w->document_held());
  EXPECT_TRUE(w->单据工具条->isEnabled());
  EXPECT_EQ(documents::documents.form.editing_number, a);
  EXPECT_EQ(record_of(b), b_record);
  QApplication::processEvents();
}

// However the child goes — hidden without being closed, or deleted outright — the
// document window takes input again and is no longer held: a window left grey
// could not even be closed.
TEST_P(HeldDocumentTest, TheWindowTakesInputAgainHoweverItsChildGoes) {
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "deleted");
    // Opened again, the window takes back the sale the first one left unfinished.
    if (!hidden) script_.press(platform::ui::MessageAnswer::kOk);
    DocumentWindow* w = open_window(DocumentFamily::kSales);
    ASSERT_NE(w, nullptr);
    save_sale("A001", 2);
    w->draw_form();
    platform::ui::FormWindow* child = nullptr;
    if (GetParam()) {
      w->document_toolbar_clicked(kCheckoutButton);
      child = w->findChild<CheckoutWindow*>();
    } else {
      w->open_detail();
      child = w->findChild<DetailEntryWindow*>();
    }
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(w->document_held());
    ASSERT_FALSE(w->单据工具条->isEnabled());
    if (hidden) {
      child->hide();
    } else {
      delete child;
    }
    QApplication::processEvents();
    EXPECT_FALSE(w->document_held());
    for (QWidget* unit : std::initializer_list<QWidget*>{w->综合选择夹, w->单据工具条, w->菜单条, w->处理面板, w->窗底表})
      EXPECT_TRUE(unit->isEnabled()) << unit->objectName().toStdString();
    w->force_close();
    QApplication::processEvents();
  }
}

INSTANTIATE_TEST_SUITE_P(DetailOrCheckout, HeldDocumentTest, ::testing::Bool());

}  // namespace

// The document date typed into its cell as people type it (full-width digits from
// the input method, a dotted or run-together day) is kept in the plain form the
// posting reads, and the sale is posted on that day; the date shown as stored is
// left as it is, and what is no date is refused with the cell unchanged.
TEST_F(DocumentWindowTest, TheDocumentDateIsTakenAsPeopleTypeItAndPostedOnThatDay) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  DocumentsState& s = documents::documents;
  ASSERT_TRUE(
      documents_test::make_plain_goods_table(s.goods_table_path, s.table_password, {{u("A001"), 20}}, 40));
  ASSERT_TRUE(
      documents_test::start_document(s, 1, {documents_test::plain_goods_line(u("A001"), 1, 100, 40)}));
  w->draw_form();
  platform::ui::Grid* g = w->基本表;
  const auto type_date = [g](const QString& typed) {
    ASSERT_TRUE(g->open_editor(0, 5));
    QWidget* editor = g->active_editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    tessaro_test::type_keys(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  for (const auto& [typed, plain] : {std::pair{"2026.11.02", "2026-11-02"},
                                     {"20261103", "2026-11-03"},
                                     {"２０２６-１２-１６", "2026-12-16"}}) {
    type_date(u(typed));
    EXPECT_EQ(s.form.header[0][5], u(plain)) << typed;
    EXPECT_EQ(g->text(0, 5), u(plain)) << typed;
  }
  EXPECT_EQ(s.form.day_box, u("16"));
  // Not a date: refused, the cell as it was.
  script_.press_on(kDateRefusal, MessageAnswer::kOk);
  type_date(u("２０２６-１３-０１"));
  EXPECT_EQ(s.form.header[0][5], u("2026-12-16"));
  EXPECT_EQ(script_.shown_texts(), QStringList{kDateRefusal});
  // A form stored by another version stands until the user types over it.
  s.form.header[0][5] = u("2026年12月16日");
  w->draw_form();
  ASSERT_TRUE(g->open_editor(0, 5));
  g->finish_edit(true);
  EXPECT_EQ(s.form.header[0][5], u("2026年12月16日"));
  type_date(u("２０２６-１２-１６"));
  ASSERT_EQ(s.form.header[0][5], u("2026-12-16"));

  w->document_toolbar_clicked(kCheckoutButton);
  const QString number = s.form.header[0][3];
  ASSERT_FALSE(number.isEmpty());
  CheckoutWindow* checkout = w->findChild<CheckoutWindow*>();
  ASSERT_NE(checkout, nullptr);
  {
    platform::ui::DialogScript script;
    for (int i = 0; i < 4; ++i) script.press(MessageAnswer::kOk);
    checkout->结帐按钮->click();
  }
  QApplication::processEvents();
  const DocumentFilePaths files =
      document_file_paths(s.document_folder, QDate(2026, 12, 16), s.table_password);
  platform::db::Table headers(files.header, s.table_password);
  ASSERT_TRUE(headers.find(platform::db::eq(u("单据号"), number)));
  EXPECT_EQ(headers.date(u("日期")).date(), QDate(2026, 12, 16));
}

// A receipt or bill that cannot be printed says so, with the reason; it never
// leaves the user waiting for a printout that does not come.
TEST_F(DocumentWindowTest, AReceiptOrBillThatCannotBePrintedSaysWhy) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  // The bill goes straight to the printer, as after a posting.
  ASSERT_TRUE(platform::settings::ini_write(document_print_settings_file(documents::documents.document_folder),
                                            kBillSection, bill_keys::kPrintAtOnce, kSettingYes));
  // No printer here: printouts go into a folder that cannot be written.
  QFile blocker(path("lsk/blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  platform::print::set_fallback_pdf_folder(path("lsk/blocker/pdf"));
  for (const char* what : {"receipt", "bill"}) {
    SCOPED_TRACE(what);
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    if (QString::fromUtf8(what) == u("receipt")) {
      w->print_document_receipt();
    } else {
      w->print_bill();
    }
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
    EXPECT_FALSE(script.shown()[0].text.isEmpty());
  }
  platform::print::set_fallback_pdf_folder(QString());
}

// The checkout's bill button, and the bill printed right after a posting, go
// through the same routine: a bill that cannot be printed says why.
TEST_F(DocumentWindowTest, TheCheckoutsBillThatCannotBePrintedSaysWhy) {
  DocumentWindow* w = open_window(DocumentFamily::kSales);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(documents_test::start_document(documents::documents, 1,
                                             {documents_test::plain_goods_line(u("A001"), 1, 100, 40)}));
  w->draw_form();
  ASSERT_TRUE(platform::settings::ini_write(document_print_settings_file(documents::documents.document_folder),
                                            kBillSection, bill_keys::kPrintAtOnce, kSettingYes));
  QFile blocker(path("lsk/blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  platform::print::set_fallback_pdf_folder(path("lsk/blocker/pdf"));
  w->document_toolbar_clicked(kCheckoutButton);
  CheckoutWindow* checkout = w->findChild<CheckoutWindow*>();
  ASSERT_NE(checkout, nullptr);
  {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    checkout->打印按钮1->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].icon, platform::ui::MessageIcon::kError);
  }
  platform::print::set_fallback_pdf_folder(QString());
  checkout->force_close();
}
