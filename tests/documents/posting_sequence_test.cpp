#include "documents/posting/posting_sequence.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <tuple>
#include <utility>

#include "platform/settings/ini_file.h"
#include "document_test_support.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/posting/checkout.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/printing/document_print_settings.h"
#include "goods/goods_table.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/logged_in_operator.h"
#include "partners/account_postings.h"
#include "partners/customer_records.h"
#include "partners/supplier_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "posting_fixture.h"
#include "support/dialog_script_check.h"
#include "support/text_literal.h"

namespace {

using namespace documents;
using documents_test::DocumentDataTest;
using platform::db::Table;

using documents_test::state;

// Every record of a table file as text, one line per record: what "unchanged" means.
QStringList table_dump(const QString& path, const QString& password) {
  QStringList rows;
  if (!platform::db::table_file_exists(path)) return rows;
  Table t(path, password);
  for (bool ok = t.first(); ok && !t.eof(); ok = t.next()) {
    QStringList cells;
    for (int i = 1; i <= t.field_count(); ++i) cells << t.text(i);
    rows << cells.join(u"|");
  }
  return rows;
}

class PostingSequence : public DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    // 20 pieces of A001 and 10 of B002 in warehouse 401.
    ASSERT_TRUE(documents_test::make_plain_goods_table(path("spk\\spkc.edb"), password(), {{"A001", 20}, {"B002", 10}}, 40));
  }
  QString password() const { return state().table_password; }
  double stock(const char* number, const char* field = "K401数量") {
    Table t(path("spk\\spkc.edb"), password());
    EXPECT_TRUE(t.find(platform::db::eq(goods::kFieldGoodsNumber, u(number))));
    return t.number(u(field));
  }
  static QStringList goods_line(const char* number, double quantity, double price, double cost) {
    return documents_test::plain_goods_line(u(number), quantity, price, cost);
  }
  // Starts the document as the window leaves it and numbers and checks it as 结账 does.
  void start(int type, const QList<QStringList>& lines) {
    ASSERT_TRUE(documents_test::start_document(state(), type, lines));
    const CheckoutEntry entry = check_and_open_checkout(state());
    ASSERT_NE(entry.route, CheckoutRoute::kNone) << (entry.notices.isEmpty() ? "" : entry.notices[0].text.toStdString());
  }
  void pay(double cash, double credit = 0) {
    PaymentSplit& p = state().payment;
    p.checkout_total = cash + credit;
    p.cash_amount = cash;
    p.credit_amount = credit;
    p.statement_hint = u("对账提示");
  }
  QString file(const char* folder, const char* name) const { return path(folder) + "\\" + u(name); }
  QString year_file(const char* folder, const char* suffix) const {
    return path(folder) + "\\" + state().year_letters + u(suffix);
  }
  QStringList notice_texts(const PostingOutcome& outcome) {
    QStringList texts;
    for (const Notice& n : outcome.notices) texts << n.text;
    return texts;
  }
};

// A sale whose stock step fails leaves every table as it was, keeps the document
// and the window's customer list; posted again without the unknown goods, it
// moves everything at once and the window shows the customer's new balance.
TEST_F(PostingSequence, AFailedStockStepLeavesEverythingAsItWasAndTheRetrySucceeds) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  ASSERT_FALSE(s.customer_rows.isEmpty());
  start(1, {goods_line("A001", 2, 100, 40), goods_line("Z999", 1, 50, 10)});
  pay(150, 100);
  const QString customer_number = s.form.panel.partner_number;
  const QString customers_path = s.customer_table_path;
  const QMap<QString, QStringList> before{{u("customers"), table_dump(customers_path, password())},
                                          {u("statement"), table_dump(s.statement_table_path, password())},
                                          {u("goods"), table_dump(s.goods_table_path, password())},
                                          {u("vouchers"), table_dump(s.voucher_table_path, password())}};
  const LookupRows rows_before = s.customer_rows;
  const QString number = s.form.header[0][3];

  const PostingOutcome failed = post_goods_document(s);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(s.step_ok);
  EXPECT_EQ(notice_texts(failed), QStringList({kGoodsNumberMissingMessage, kStockStepFailed}));
  EXPECT_FALSE(failed.notices[1].question);
  const QMap<QString, QStringList> after{{u("customers"), table_dump(customers_path, password())},
                                         {u("statement"), table_dump(s.statement_table_path, password())},
                                         {u("goods"), table_dump(s.goods_table_path, password())},
                                         {u("vouchers"), table_dump(s.voucher_table_path, password())}};
  EXPECT_EQ(after, before);
  EXPECT_TRUE(table_dump(year_file("xsk", "spltt.edb"), password()).filter(number).isEmpty());
  EXPECT_EQ(s.customer_rows, rows_before);
  EXPECT_EQ(s.form.header[0][3], number);
  EXPECT_EQ(s.form.lines.size(), 2);

  s.form.lines.removeLast();
  recalculate_document_totals(s);
  pay(100, 100);
  const PostingOutcome posted = post_goods_document(s);
  ASSERT_TRUE(posted.ok) << notice_texts(posted).join(u" / ").toStdString();
  EXPECT_TRUE(s.step_ok);
  EXPECT_EQ(stock("A001"), 18);
  EXPECT_EQ(stock("A001", "合计数量"), 18);
  EXPECT_EQ(table_dump(s.statement_table_path, password()).filter(number).size(), 1);
  EXPECT_FALSE(table_dump(s.voucher_table_path, password()).filter(number).isEmpty());
  EXPECT_EQ(table_dump(year_file("xsk", "spltt.edb"), password()).filter(number).size(), 1);
  EXPECT_EQ(table_dump(year_file("xsk", "spltw.edb"), password()).filter(number).size(), 1);
  // The window's list shows the balance with this document's credit.
  for (const QStringList& row : s.customer_rows) {
    if (row.value(customer_row::kNumber) != customer_number) continue;
    const QStringList old = rows_before.value(s.customer_rows.indexOf(row));
    EXPECT_EQ(platform::text::to_number(row.value(customer_row::kBalance)),
              platform::text::to_number(old.value(customer_row::kBalance)) + 100);
    EXPECT_EQ(row.value(customer_row::kLastDocument), number);
    break;
  }
  // Ready for the next customer: empty document, the default type (position 1).
  EXPECT_TRUE(s.form.lines.isEmpty());
  EXPECT_TRUE(s.form.header[0][3].isEmpty());
  EXPECT_EQ(s.form.type_position, 1);
  EXPECT_EQ(s.document_type, 2);
  EXPECT_EQ(s.form.header[0][1], u("商品批发"));
}

// A transfer whose voucher lines cannot be written: stock and vouchers stay as
// they were, and the customer and statement tables are not part of it at all.
TEST_F(PostingSequence, ATransferWhoseVoucherStepFailsMovesNoStock) {
  open(core::DocumentFamily::kStorage);
  DocumentsState& s = state();
  start(10, {goods_line("A001", 5, 40, 40)});
  // A voucher table that takes no voucher line.
  ASSERT_TRUE(platform::db::create_table(s.voucher_table_path,
                                         {{u("年"), platform::db::FieldType::kDouble, 0},
                                          {u("月"), platform::db::FieldType::kDouble, 0},
                                          {u("号"), platform::db::FieldType::kInt, 0}},
                                         password()));
  EXPECT_FALSE(posting_files(s).contains(s.customer_table_path));
  EXPECT_FALSE(posting_files(s).contains(s.statement_table_path));
  const QStringList goods_before = table_dump(s.goods_table_path, password());
  PostingOutcome outcome;
  {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);  // the voucher table's own error
    outcome = post_goods_document(s);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(notice_texts(outcome).value(notice_texts(outcome).size() - 1), kVoucherStepFailed);
  EXPECT_EQ(table_dump(s.goods_table_path, password()), goods_before);
  EXPECT_EQ(stock("A001", "K402数量"), 0);
  EXPECT_TRUE(table_dump(s.voucher_table_path, password()).isEmpty());
  EXPECT_EQ(s.form.lines.size(), 1);
}

// A purchase failing in its last step (a line the line table cannot hold): the
// supplier, the statement, the stock and the vouchers are back as they were too.
TEST_F(PostingSequence, APurchaseFailingInTheDocumentFilesStepUndoesTheEarlierSteps) {
  open(core::DocumentFamily::kPurchase);
  DocumentsState& s = state();
  ASSERT_FALSE(s.supplier_rows.isEmpty());
  QStringList broken = goods_line("B002", 4, 25, 25);
  broken[kColour] = QString(300, u'红');
  start(5, {broken});
  pay(60, 40);
  const QStringList watched = {s.supplier_table_path, s.statement_table_path, s.goods_table_path,
                               s.voucher_table_path, year_file("cgk", "spltt.edb"), year_file("cgk", "spltw.edb")};
  QList<QStringList> before;
  for (const QString& f : watched) before << table_dump(f, password());
  const LookupRows suppliers_before = s.supplier_rows;

  const PostingOutcome outcome = post_goods_document(s);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(notice_texts(outcome).size(), 2);
  EXPECT_EQ(notice_texts(outcome).value(1), kDocumentFilesStepFailed);
  QList<QStringList> after;
  for (const QString& f : watched) after << table_dump(f, password());
  EXPECT_EQ(after, before);
  EXPECT_EQ(s.supplier_rows, suppliers_before);
  EXPECT_EQ(stock("B002"), 10);
}

// A table file that cannot take part refuses the sale with the table's reason and
// the message of the step that writes it, and nothing is written; an empty year
// file (an older version stopped while making it) is made again and the sale posts.
TEST_F(PostingSequence, AnUnreadableFileNamesItsStepAndAnEmptyYearFileIsMadeAgain) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  struct Case {
    QString file;
    QString step;  // empty: the sale posts
    QByteArray bytes;
  };
  const QByteArray garbage(4096, 'x');
  const Case cases[] = {{s.customer_table_path, kPartnerStepFailed, garbage},
                        {s.statement_table_path, kStatementStepFailed, garbage},
                        {s.goods_table_path, kStockStepFailed, garbage},
                        {s.voucher_table_path, kVoucherStepFailed, garbage},
                        {year_file("xsk", "spltw.edb"), kDocumentFilesStepFailed, garbage},
                        {year_file("xsk", "spltw.edb"), QString(), QByteArray()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    platform::db::close_all_tables();
    const QString real = platform::files::resolve_path(c.file);
    QByteArray kept;
    {
      QFile f(real);
      if (f.open(QIODevice::ReadOnly)) kept = f.readAll();
    }
    {
      QFile f(real);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    const QStringList watched = {s.customer_table_path, s.statement_table_path, s.goods_table_path,
                                 s.voucher_table_path, year_file("xsk", "spltt.edb")};
    QList<QStringList> before;
    for (const QString& f : watched) before << table_dump(f, password());
    start(1, {goods_line("A001", 1, 100, 40)});
    pay(100);
    const PostingOutcome outcome = post_goods_document(s);
    if (c.step.isEmpty()) {
      EXPECT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
      EXPECT_EQ(table_dump(year_file("xsk", "spltw.edb"), password()).size(), 1);
      continue;
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(notice_texts(outcome).size(), 2);
    EXPECT_TRUE(notice_texts(outcome).value(0).contains(QFileInfo(real).fileName()))
        << notice_texts(outcome).join(u" / ").toStdString();
    EXPECT_EQ(notice_texts(outcome).value(1), c.step);
    QList<QStringList> after;
    for (const QString& f : watched) after << table_dump(f, password());
    EXPECT_EQ(after, before);
    s.form.lines.clear();
    platform::db::close_all_tables();
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kept);
  }
}

// 立即打印 "是" prints the bill while the posted document is still in the window;
// any other value prints nothing.
TEST_F(PostingSequence, ImmediatePrintingPrintsThePostedDocumentBeforeTheReset) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  const QString settings = document_print_settings_file(s.document_folder);
  for (const char* value : {"是", "否", "1"}) {
    ASSERT_TRUE(platform::settings::ini_write(settings, kBillSection, bill_keys::kPrintAtOnce, u(value)));
    start(1, {goods_line("A001", 1, 100, 40)});
    pay(100);
    const QString number = s.form.header[0][3];
    QStringList printed;
    ASSERT_TRUE(post_goods_document(s, [&] { printed << s.form.header[0][3]; }).ok);
    EXPECT_EQ(printed, u(value) == u("是") ? QStringList{number} : QStringList{}) << value;
  }
}

// Two documents of one day and one month: serials 1 and 2, vouchers numbered 1
// and 2 (a sale also writes its cost voucher: 1, 2 and then 3, 4).
TEST_F(PostingSequence, NumbersAndVoucherNumbersRunOnWithinTheDayAndTheMonth) {
  struct Case {
    core::DocumentFamily family;
    int type;
    const char* first;
    const char* second;
    QList<int> vouchers;
  };
  for (const Case& c : {Case{core::DocumentFamily::kPurchase, 5, "CG260310t1", "CG260310t2", {1, 2}},
                        Case{core::DocumentFamily::kSales, 1, "LS260310t1", "LS260310t2", {1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.type);
    open(c.family);
    DocumentsState& s = state();
    ASSERT_TRUE(platform::db::create_table(s.voucher_table_path, platform::db::table_fields(s.voucher_table_path, password()), password()));
    QStringList numbers;
    for (int i = 0; i < 2; ++i) {
      start(c.type, {goods_line("A001", 1, 100, 40)});
      pay(100);
      numbers << s.form.header[0][3];
      ASSERT_TRUE(post_goods_document(s).ok);
    }
    EXPECT_EQ(numbers, QStringList({u(c.first), u(c.second)}));
    QList<int> voucher_numbers;
    Table vouchers(s.voucher_table_path, password());
    for (bool ok = vouchers.first(); ok && !vouchers.eof(); ok = vouchers.next()) {
      const int n = static_cast<int>(vouchers.number(u("号")));
      if (!voucher_numbers.contains(n)) voucher_numbers << n;
    }
    EXPECT_EQ(voucher_numbers, c.vouchers);
  }
}

// A partner with a long history has a statement hint longer than the voucher
// table's 对账信息: the vouchers carry as much of it as the field holds.
TEST_F(PostingSequence, ALongStatementHintIsCutToTheVoucherField) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  start(1, {goods_line("A001", 1, 100, 40)});
  pay(100);
  s.payment.statement_hint = u("\r\n上次单据号：PF261212t1，上次应收账：0元，应收账累计：376.5元，\r\n");
  const QString number = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
  Table vouchers(s.voucher_table_path, password());
  ASSERT_TRUE(vouchers.find(platform::db::eq(u("来源单号"), number)));
  const QString stored = vouchers.text(u("对账信息"));
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_TRUE(u("\r\n上次单据号：PF261212t1，上次应收账：0元，应收账累计：376.5元，\r\n").startsWith(stored));
  EXPECT_LE(platform::text::gbk_length(stored), 60);
}

// A goods name holding "￥" or a typed comment holding "$" would shift the stored
// columns of the posted document: the posting is refused before any step and
// changes nothing.
TEST_F(PostingSequence, TextsHoldingTheirSeparatorsAreRefusedBeforeAnyStep) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  const QStringList files{s.customer_table_path, s.statement_table_path, s.goods_table_path, s.voucher_table_path};
  QStringList before;
  for (const QString& f : files) before << table_dump(f, password());
  struct Case {
    const char* what;
    std::function<void()> put;
    QString refusal;
  };
  const QList<Case> cases = {
      {"goods name", [&] { s.form.lines[0][kGoodsName] = u("特价￥99衬衫"); },
       separator_refusal(u("特价￥99衬衫"), u("商品名称"))},
      {"hint", [&] { s.payment.statement_hint = u("对账$"); }, separator_refusal(u("对账$"), u("往来对账提示"))},
  };
  for (const Case& c : cases) {
    start(1, {goods_line("A001", 1, 100, 40)});
    pay(100);
    c.put();
    const PostingOutcome outcome = post_goods_document(s);
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_EQ(notice_texts(outcome).value(0), c.refusal) << c.what;
    QStringList after;
    for (const QString& f : files) after << table_dump(f, password());
    EXPECT_EQ(after, before) << c.what;
    EXPECT_FALSE(platform::db::table_file_exists(year_file("xsk", "spltt.edb")) &&
                 !table_dump(year_file("xsk", "spltt.edb"), password()).isEmpty())
        << c.what;
  }
}

// Each text a posting stores, at the full width its source holds, posts and reads
// back whole; the voucher summary, composed from the comment, is cut at a
// character boundary. The year's files exist from before, in the narrower layout
// they were once made in, holding a document: they are widened and keep it.
TEST_F(PostingSequence, TextsAtTheirSourcesFullWidthPostAndReadBackWhole) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  const DocumentFilePaths paths = document_file_paths(s.document_folder, documents_test::kPostingDate, password());
  platform::db::FieldList old_header = document_header_fields(), old_lines = document_line_fields();
  for (platform::db::FieldList* fields : {&old_header, &old_lines}) {
    for (platform::db::FieldDef& f : *fields) {
      if (f.name == u("区域")) f.width = 12;
      if (f.name == u("颜色") || f.name == u("尺码") || f.name == u("提成关联")) f.width = 20;
      if (f.name == u("分类")) f = {f.name, platform::db::FieldType::kText, 30};
    }
  }
  ASSERT_TRUE(platform::db::create_table(paths.header, old_header, password()));
  ASSERT_TRUE(platform::db::create_table(paths.lines, old_lines, password()));
  {
    Table old(paths.lines, password());
    ASSERT_TRUE(old.append({}) && old.set_values({{u("单据号"), u("LS000000t1")}, {u("分类"), u("男装/衬衫")}}) &&
                old.commit());
  }

  const QString area = u("东南西北中区域十个区");                    // 20 bytes
  const QString link = u("团购客户维护一二三四五");                  // 22 bytes
  const QString colour = u("一二三四五六七八九十一二三四五六七八九十");  // 40 bytes
  const QString size = u("特大特大特大特大特大特大特大特大特大特大");    // 40 bytes
  const QString class_path = u("男装/上装/衬衫/长袖衬衫/商务正装长袖衬衫/纯棉免烫");
  const QString comment = u("这一批货要在周五之前送到城东分店并且请店长当面签收后回电话确认数量和金额");
  struct Case {
    const char* field;
    QString stored;
    QString expected;
  };
  start(1, {goods_line("A001", 1, 100, 40)});
  // The area is the customer's: the posting takes it as he holds it.
  {
    Table khsz(s.customer_table_path, password());
    ASSERT_TRUE(khsz.find(platform::db::eq(u("单位编号"), s.form.panel.partner_number.toInt())));
    ASSERT_TRUE(khsz.set(u("所属区域"), area));
  }
  s.form.panel.area = area;
  s.form.header[1][3] = u("张晓燕");
  // The link is one of the set-up's (a link it no longer holds is not posted).
  {
    Table glyg(documents::in_folder(s.commission_folder, u("glyg.edb")), password());
    ASSERT_TRUE(glyg.append({link, u("张晓燕"), u("固定比例")})) << glyg.error().toStdString();
  }
  s.form.header[2][3] = link;
  s.form.lines[0][kColour] = colour;
  s.form.lines[0][kSize] = size;
  s.form.lines[0][kClassName] = class_path;
  s.form.bottom[3][1] = comment;
  pay(100);
  const QString number = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();

  Table headers(paths.header, password()), lines(paths.lines, password()), vouchers(s.voucher_table_path, password());
  ASSERT_TRUE(headers.find(platform::db::eq(u("单据号"), number)));
  ASSERT_TRUE(lines.find(platform::db::eq(u("单据号"), number)));
  ASSERT_TRUE(vouchers.find(platform::db::eq(u("来源单号"), number)));
  const QString summary = platform::text::gbk_cut(comment, 60);
  ASSERT_LT(summary.size(), comment.size());
  const QList<Case> cases = {{"区域", headers.text(u("区域")), area},
                             {"提成关联", headers.text(u("提成关联")), link},
                             {"颜色", lines.text(u("颜色")), colour},
                             {"尺码", lines.text(u("尺码")), size},
                             {"分类", lines.text(u("分类")), class_path},
                             {"提成关联", lines.text(u("提成关联")), link},
                             {"摘要", vouchers.text(u("摘要")), summary}};
  for (const Case& c : cases) EXPECT_EQ(c.stored, c.expected) << c.field;
  EXPECT_EQ(split_general(headers.text(u("综合"))).comment, comment);

  Table old(paths.lines, password());
  ASSERT_TRUE(old.find(platform::db::eq(u("单据号"), u("LS000000t1"))));
  EXPECT_EQ(old.text(u("分类")), u("男装/衬衫"));
  EXPECT_EQ(platform::db::table_fields(paths.lines, password()), document_line_fields());
  EXPECT_EQ(platform::db::table_fields(paths.header, password()), document_header_fields());
}

// Warehouses renamed while a transfer between them was open: the rename carried
// their books to the new names, so the posting books each side of the stock under
// the name the warehouse list gives it now, never under an old name the chart no
// longer holds (the books' stock would be split between two names).
TEST_F(PostingSequence, WarehousesRenamedWhileTheDocumentWasOpenAreBookedUnderTheirNamesOfNow) {
  open(core::DocumentFamily::kStorage);
  DocumentsState& s = state();
  start(10, {goods_line("A001", 5, 40, 40)});
  ASSERT_EQ(s.form.header[2][1], u("主仓库"));
  ASSERT_EQ(s.form.header[1][1], u("南门店仓库"));
  {
    // As the warehouse list renames: the table, then the run's note of the rename.
    Table cksz(s.warehouse_table_path, password());
    for (const auto& [code, from, to] :
         {std::tuple{401, "主仓库", "北仓"}, std::tuple{402, "南门店仓库", "南仓"}}) {
      cksz.first();
      ASSERT_TRUE(cksz.find(platform::db::eq(u("编号"), code)));
      ASSERT_TRUE(cksz.set_values({{u("仓库名称"), u(to)}}));
      goods::warehouse_history().renamed(QString::number(code), u(from), u(to));
    }
  }
  // The stock details of the voucher lines, in table order.
  auto stock_details = [&] {
    QStringList details;
    Table pz(s.voucher_table_path, password());
    for (pz.first(); !pz.eof(); pz.next()) {
      if (pz.text(u("核算科目")) == u("存货")) details << pz.text(u("明细科目"));
    }
    return details;
  };
  const qsizetype before = stock_details().size();
  const QString number = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
  QStringList posted = stock_details().mid(before);
  posted.sort();
  EXPECT_EQ(posted, QStringList({u("北仓"), u("南仓")}));
  Table header(year_file("cgk", "spltt.edb"), password());
  ASSERT_TRUE(header.find(platform::db::eq(u("单据号"), number)));
  EXPECT_EQ(header.text(u("仓库名")), u("北仓"));
}

// The logged-in operator renamed himself in the rights window while the sale he
// made stayed open: the posted document, its statement record and its vouchers
// name him as he is called now, never the name he gave up (nobody's now). A
// maker that is another operator's stays his.
TEST_F(PostingSequence, ADocumentPostedAfterTheOperatorRenamedHimselfNamesHisNewName) {
  struct Case {
    const char* maker;
    const char* posted_maker;
  };
  for (const Case& c : {Case{"管理员", "老板"}, Case{"李会计", "李会计"}}) {
    SCOPED_TRACE(c.maker);
    open(core::DocumentFamily::kSales);
    DocumentsState& s = state();
    core::note_login(u("管理员"));
    start(2, {goods_line("A001", 1, 100, 40)});
    s.form.bottom[1][5] = u(c.maker);
    pay(100);
    core::note_logged_in_rename(u("管理员"), u("老板"));
    const QString number = s.form.header[0][3];
    const PostingOutcome outcome = post_goods_document(s);
    core::note_login(QString());
    ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
    Table header(year_file("xsk", "spltt.edb"), password());
    ASSERT_TRUE(header.find(platform::db::eq(u("单据号"), number)));
    EXPECT_EQ(split_general(header.text(u("综合"))).preparer, u(c.posted_maker));
    Table statement(s.statement_table_path, password());
    ASSERT_TRUE(statement.find(platform::db::eq(u("单据编号"), number)));
    EXPECT_EQ(statement.text(u("收款人")), u(c.posted_maker));
    Table vouchers(s.voucher_table_path, password());
    ASSERT_TRUE(vouchers.find(platform::db::eq(u("来源单号"), number)));
    EXPECT_EQ(vouchers.text(u("制单")), u("老板"));
  }
}

// A goods renamed, and moved to another class, while a sale naming it was open (or
// kept): the posted line carries the goods' name and class of now, which the class
// statistics file it under, never a class the goods left.
TEST_F(PostingSequence, AGoodsRenamedOrMovedSinceItsLineWasEnteredPostsUnderItsNameAndClassOfNow) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  QStringList line = goods_line("A001", 1, 100, 40);
  line[kGoodsName] = u("男士衬衫");
  line[kClassName] = u("服装\\男士服装");
  start(1, {line, goods_line("B002", 1, 100, 40)});
  {
    // As the goods editor saves A001 under another name and class.
    Table spkc(path("spk\\spkc.edb"), password());
    ASSERT_TRUE(spkc.find(platform::db::eq(goods::kFieldGoodsNumber, u("A001"))));
    ASSERT_TRUE(spkc.set_values(
        {{goods::kFieldGoodsName, u("商务衬衫")}, {goods::kFieldClassPath, u("服装\\男装")}}));
  }
  pay(200);
  const QString number = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
  QStringList posted;
  Table lines(year_file("xsk", "spltw.edb"), password());
  for (lines.first(); !lines.eof(); lines.next()) {
    if (lines.text(u("单据号")) == number)
      posted << lines.text(u("编号")) + " " + lines.text(u("名称")) + " " + lines.text(u("分类"));
  }
  // B002's table record holds no name or class: its line keeps its own.
  EXPECT_EQ(posted, QStringList({u("A001 商务衬衫 服装\\男装"), u("B002 衬衫 ")}));
}

// A warehouse deleted while the document was open, and its code given to another
// warehouse (as the warehouse list does it, or by a table put back from elsewhere
// that the run's notes know nothing of): the posting is refused naming the
// warehouse chosen, and nothing is written; chosen again from the list of now,
// the document posts into the newcomer.
TEST_F(PostingSequence, AWarehouseWhoseCodeNamesAnotherNowIsRefusedUntilChosenAgain) {
  const struct {
    const char* what;
    bool noted;  // the run's notes hold the delete
    int type;    // a transfer's other side, or a purchase's own warehouse
    int code;
    const char* newcomer;  // the warehouse given the code
  } cases[] = {{"the transfer's other side, deleted in the warehouse list", true, 10, 402, "东门店仓库"},
               {"a purchase's warehouse, deleted in the warehouse list", true, 5, 401, "西门店仓库"},
               {"a purchase's warehouse in a table put back from elsewhere", false, 5, 401, "北门店仓库"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.type == 10 ? core::DocumentFamily::kStorage : core::DocumentFamily::kPurchase);
    DocumentsState& s = state();
    start(c.type, {goods_line("A001", 5, 40, 40)});
    if (c.type != 10) pay(200);
    const QString chosen = c.type == 10 ? s.form.header[1][1] : s.form.header[2][1];
    {
      Table cksz(s.warehouse_table_path, password());
      ASSERT_TRUE(cksz.find(platform::db::eq(u("编号"), c.code)));
      ASSERT_EQ(cksz.text(u("仓库名称")), chosen);
      ASSERT_TRUE(cksz.remove());
      ASSERT_TRUE(cksz.append_blank());
      ASSERT_TRUE(cksz.set_values({{u("编号"), c.code}, {u("仓库名称"), u(c.newcomer)}}));
    }
    if (c.noted) goods::warehouse_history().deleted(QString::number(c.code), chosen);
    const QStringList watched{s.goods_table_path, s.voucher_table_path, s.supplier_table_path,
                              s.statement_table_path, year_file("cgk", "spltt.edb")};
    QList<QStringList> before;
    for (const QString& f : watched) before << table_dump(f, password());

    const PostingOutcome refused = post_goods_document(s);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(notice_texts(refused), QStringList{kChosenWarehouseGoneMessage.arg(chosen)});
    for (int i = 0; i < watched.size(); ++i)
      EXPECT_TRUE(table_dump(watched[i], password()) == before[i]) << watched[i].toStdString();
    EXPECT_EQ(c.type == 10 ? s.form.header[1][1] : s.form.header[2][1], chosen);

    // Chosen again from the list, as the window's lists offer it now.
    const QStringList offered = c.type == 10 ? unit_picker_entries(s) : warehouse_picker_entries(s);
    const int index = static_cast<int>(offered.indexOf(u(c.newcomer)));
    ASSERT_GE(index, 0);
    if (c.type == 10) {
      ASSERT_FALSE(apply_unit_choice(s, index, offered[index]));
    } else {
      ASSERT_FALSE(apply_warehouse_choice(s, index, offered[index]));
    }
    const QString number = s.form.header[0][3];
    const PostingOutcome posted = post_goods_document(s);
    ASSERT_TRUE(posted.ok) << notice_texts(posted).join(u" / ").toStdString();
    Table header(year_file("cgk", "spltt.edb"), password());
    ASSERT_TRUE(header.find(platform::db::eq(u("单据号"), number)));
    if (c.type != 10) {
      EXPECT_EQ(header.text(u("仓库名")), u(c.newcomer));
    }
  }
}

// A transfer never saved (no table of saved copies at all) posts at once.
TEST_F(PostingSequence, ANeverSavedTransferPosts) {
  open(core::DocumentFamily::kStorage);
  DocumentsState& s = state();
  if (platform::db::table_file_exists(s.retained_table_path)) {
    ASSERT_TRUE(platform::db::table_file_delete(s.retained_table_path)) << platform::db::last_error().toStdString();
  }
  start(10, {goods_line("A001", 5, 40, 40)});
  EXPECT_EQ(s.payment.cash_amount, 0);
  const QString number = s.form.header[0][3];
  const PostingOutcome outcome = post_goods_document(s);
  ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" / ").toStdString();
  EXPECT_EQ(stock("A001"), 15);
  EXPECT_EQ(stock("A001", "K402数量"), 5);
  EXPECT_EQ(stock("A001", "合计数量"), 20);
  EXPECT_EQ(table_dump(year_file("cgk", "spltt.edb"), password()).filter(number).size(), 1);
  EXPECT_FALSE(platform::db::table_file_exists(s.retained_table_path));
}

// A document without lines or number, or one whose number the year's documents
// already hold, is not posted: nothing of any table changes.
TEST_F(PostingSequence, NothingIsPostedWithoutLinesNumberOrWithAPostedNumber) {
  open(core::DocumentFamily::kSales);
  start(1, {goods_line("A001", 1, 100, 40)});
  pay(100);
  ASSERT_TRUE(post_goods_document(state()).ok);
  const QString posted_number = documents_test::kPostingDate.toString(u("'LS'yyMMdd't1'"));
  const QStringList files{year_file("xsk", "spltt.edb"), year_file("xsk", "spltw.edb"), file("hsk", "pz.edb"),
                          file("spk", "spkc.edb"), file("khk", "khsz.edb"), file("dzk", "spdzd.edb")};
  auto dump = [&] {
    QStringList all;
    for (const QString& f : files) all << table_dump(f, password());
    return all;
  };
  const QStringList before = dump();
  struct Case {
    const char* what;
    std::function<void(DocumentsState&)> apply;
    QString refusal;
  };
  const Case cases[] = {
      {"no lines", [](DocumentsState& s) { s.form.lines.clear(); }, kIncompleteRowMessage},
      {"no number", [](DocumentsState& s) { s.form.header[0][3].clear(); }, kNoNumberMessage},
      {"posted number", [&](DocumentsState& s) { s.form.header[0][3] = posted_number; }, kNoNumberMessage},
      // The posted number as a document numbered before typed numbers were read
      // plain holds it: the same number in another form.
      {"posted number with a blank at its end",
       [&](DocumentsState& s) { s.form.header[0][3] = posted_number + u' '; }, kNoNumberMessage},
      {"posted number in full-width digits",
       [&](DocumentsState& s) {
         QString wide = posted_number;
         for (QChar& c : wide)
           if (c.isDigit()) c = QChar(c.unicode() - u'0' + 0xFF10);
         s.form.header[0][3] = wide;
       },
       kNoNumberMessage},
      // Past what the posted and statement tables hold of a number.
      {"a number longer than the tables hold",
       [](DocumentsState& s) { s.form.header[0][3] = u("LS12345678901234567890"); },
       u("单据编号太长，最多20个字母或数字（10个汉字）")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(1, {goods_line("A001", 1, 100, 40)});
    pay(100);
    c.apply(state());
    const PostingOutcome outcome = post_goods_document(state());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(notice_texts(outcome), QStringList{c.refusal});
    EXPECT_EQ(dump(), before);
  }
}

// A partner deleted while a document for it is open, and its number given to a
// new partner: posting the document is refused and the newcomer's account, the
// books and the statements stay as they were, instead of the newcomer taking the
// old partner's credit.
TEST_F(PostingSequence, ANumberFreedAndGivenAgainTakesNothingOfTheOldPartnersDocument) {
  for (const int type : {1, 5}) {
    SCOPED_TRACE(type);
    open(type == 1 ? core::DocumentFamily::kSales : core::DocumentFamily::kPurchase);
    DocumentsState& s = state();
    // 陈志远 (800003), or the first supplier.
    ASSERT_TRUE(documents_test::start_document(s, type, {goods_line("A001", 2, 100, 40)}, type == 1 ? 3 : 1));
    ASSERT_NE(check_and_open_checkout(s).route, CheckoutRoute::kNone);
    pay(100, 100);
    const QString number = s.form.panel.partner_number;
    const QString name = s.form.header[1][1];
    ASSERT_FALSE(number.isEmpty());
    const QString partner_table = type == 1 ? s.customer_table_path : s.supplier_table_path;
    // The partners' sub-accounts, as the first run makes them.
    ASSERT_TRUE(platform::db::make_table_if_missing(s.subject_table_path, core::detail_subject_fields(), password()));
    if (type == 1) {
      const partners::CustomerTables tables{s.customer_table_path, s.subject_table_path, password()};
      const partners::CustomerOutcome deleted = partners::delete_customer(tables, {number, name});
      ASSERT_TRUE(deleted.ok) << deleted.messages.value(0).text.toStdString() << " " << number.toStdString() << " "
                              << name.toStdString();
      partners::CustomerForm newcomer;
      newcomer.number = number;
      newcomer.name = u("新来的客户");
      newcomer.level = u("普通会员");
      newcomer.may_owe = u("否");
      ASSERT_TRUE(partners::save_new_customer(tables, newcomer).ok);
    } else {
      const partners::PartnerTables tables{s.supplier_table_path, s.subject_table_path, password()};
      ASSERT_TRUE(partners::delete_supplier(tables, {number, name}).ok);
      partners::SupplierForm newcomer;
      newcomer.number = number;
      newcomer.name = u("新来的供应商");
      ASSERT_TRUE(partners::add_supplier(tables, newcomer).ok);
    }
    const QStringList partners_before = table_dump(partner_table, password());
    const QStringList vouchers_before = table_dump(s.voucher_table_path, password());
    const QStringList statement_before = table_dump(s.statement_table_path, password());

    const PostingOutcome outcome = post_goods_document(s);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(table_dump(partner_table, password()), partners_before);
    EXPECT_EQ(table_dump(s.voucher_table_path, password()), vouchers_before);
    EXPECT_EQ(table_dump(s.statement_table_path, password()), statement_before);
  }
}

}  // namespace

namespace {

// The points of customer 800002 as stored.
double stored_points(const QString& customers, const QString& password) {
  Table t(customers, password);
  EXPECT_TRUE(t.find(platform::db::eq(QStringLiteral("单位编号"), 800002)));
  return t.number(QStringLiteral("累计积分"));
}

}  // namespace

// The checkout offers the points the window showed when the customer was chosen.
// Lowered meanwhile in another window (points exchanged at the counter), they no
// longer pay the part: the settle is refused, nothing is written, and once the
// customer holds the points again the same sale posts and spends them.
// The customer's level let it owe up to 1000 when it was chosen; the level window
// has lowered the limit to 100 since. The sale's credit part is held to the limit
// as stored at the posting, as it is to the balance stored then.
TEST_F(PostingSequence, ACreditPartIsHeldToTheLevelsLimitAsStoredWhenItPosts) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  ASSERT_TRUE(documents_test::start_document(s, 1, {goods_line("A001", 2, 100, 40)}, 2));
  const QString level = s.form.panel.level;
  ASSERT_FALSE(level.isEmpty());
  const auto set_level = [&](const char* may_credit, double limit) {
    Table levels(s.level_table_path, password());
    ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), level), u("可否挂账"), u(may_credit)));
    ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), level), u("挂账限额"), limit));
  };
  set_level("可", 1000);
  {
    Table customers(s.customer_table_path, password());
    ASSERT_TRUE(customers.replace(platform::db::eq(u("单位编号"), 800002), u("上次金额"), 0.0));
  }
  // The customer chosen now: the panel reads the level as it is.
  load_customer_rows(s);
  load_level_rows(s);
  show_partner_details(s, 2);
  ASSERT_EQ(s.form.panel.credit_limit, u("1000"));
  ASSERT_NE(check_and_open_checkout(s).route, CheckoutRoute::kNone);
  pay(0, 200);
  set_level("可", 100);
  const QStringList customers_before = table_dump(s.customer_table_path, password());
  const PostingOutcome refused = post_goods_document(s);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(notice_texts(refused).value(0), partners::kCreditLimitShortMessage.arg(u("100")));
  EXPECT_EQ(table_dump(s.customer_table_path, password()), customers_before);
  // The right to owe taken from the level: no credit part at all.
  set_level("否", 1000);
  const PostingOutcome again = post_goods_document(s);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(notice_texts(again).value(0), partners::kCreditLimitShortMessage.arg(u("0")));
  EXPECT_EQ(table_dump(s.customer_table_path, password()), customers_before);
  // The level renamed in the same save that lowered its limit (the level window
  // carries the new name to its customers): the customer's level as stored holds.
  set_level("可", 100);
  {
    Table levels(s.level_table_path, password());
    ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), level), u("级别名称"), u("改名级别")));
    Table customers(s.customer_table_path, password());
    ASSERT_TRUE(customers.replace(platform::db::eq(u("级别"), level), u("级别"), u("改名级别")));
  }
  const QStringList renamed_before = table_dump(s.customer_table_path, password());
  const PostingOutcome renamed = post_goods_document(s);
  EXPECT_FALSE(renamed.ok);
  EXPECT_EQ(notice_texts(renamed).value(0), partners::kCreditLimitShortMessage.arg(u("100")));
  EXPECT_EQ(table_dump(s.customer_table_path, password()), renamed_before);
}

TEST_F(PostingSequence, APointsPartTheCustomerNoLongerHoldsIsRefused) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  // 王丽华 (800002): 2360 points, 100 points are worth 10 yuan.
  ASSERT_TRUE(documents_test::start_document(s, 1, {goods_line("A001", 2, 100, 40)}, 2));
  ASSERT_EQ(s.form.panel.partner_number, u("800002"));
  ASSERT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  const Checkout checkout = open_checkout(s);
  ASSERT_EQ(checkout.boxes[kPointsBox], u("200"));
  ASSERT_TRUE(settle_refusal(checkout).isEmpty());
  const CheckoutDocument opened = checkout_document(s);
  {
    Table customers(s.customer_table_path, password());
    ASSERT_TRUE(customers.replace(platform::db::eq(QStringLiteral("单位编号"), 800002), QStringLiteral("累计积分"), 1000));
  }
  const QMap<QString, QStringList> before{{u("customers"), table_dump(s.customer_table_path, password())},
                                          {u("statement"), table_dump(s.statement_table_path, password())},
                                          {u("goods"), table_dump(s.goods_table_path, password())},
                                          {u("vouchers"), table_dump(s.voucher_table_path, password())}};

  const PostingOutcome refused = settle_goods_document(s, opened, checkout_split(checkout));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(notice_texts(refused), QStringList({partners::kPointsShortMessage, kPartnerStepFailed}));
  const QMap<QString, QStringList> after{{u("customers"), table_dump(s.customer_table_path, password())},
                                         {u("statement"), table_dump(s.statement_table_path, password())},
                                         {u("goods"), table_dump(s.goods_table_path, password())},
                                         {u("vouchers"), table_dump(s.voucher_table_path, password())}};
  EXPECT_EQ(after, before);

  {
    Table customers(s.customer_table_path, password());
    ASSERT_TRUE(customers.replace(platform::db::eq(QStringLiteral("单位编号"), 800002), QStringLiteral("累计积分"), 2360));
  }
  ASSERT_TRUE(settle_goods_document(s, opened, checkout_split(checkout)).ok);
  // 200 yuan in points cost 2000 points; the 200 yuan sale earns 2.
  EXPECT_EQ(stored_points(s.customer_table_path, password()), 362);
}

// The customer's level collected points when the customer was chosen; the level
// window has since taken the right away or ended the period. The sale earns the
// points the level gives as stored when it posts, as its credit part is held to
// the level's limit as stored then.
TEST_F(PostingSequence, PointsAreEarnedByTheLevelAsStoredWhenItPosts) {
  struct Case {
    const char* name;
    const char* may_earn;  // 可否积分 stored after the customer was chosen
    QDate end;             // 积分结束日期 stored then
    double points_after;   // 2360 held; the 200 yuan sale earns 2 where it may
  };
  const Case cases[] = {
      {"unchanged", "可", QDate(2026, 12, 31), 2362},
      {"right taken away", "否", QDate(2026, 12, 31), 2360},
      {"period ended", "可", QDate(2026, 3, 1), 2360},
      {"period ends the day of the sale", "可", documents_test::kPostingDate, 2360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(core::DocumentFamily::kSales);
    DocumentsState& s = state();
    {
      Table customers(s.customer_table_path, password());
      ASSERT_TRUE(customers.replace(platform::db::eq(u("单位编号"), 800002), u("累计积分"), 2360));
    }
    const auto set_level = [&](const QString& level, const char* may_earn, const QDate& end) {
      Table levels(s.level_table_path, password());
      ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), level), u("可否积分"), u(may_earn)));
      ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), level), u("积分结束日期"), QDateTime(end, QTime(0, 0))));
    };
    {
      Table customers(s.customer_table_path, password());
      ASSERT_TRUE(customers.find(platform::db::eq(u("单位编号"), 800002)));
      set_level(customers.text(u("级别")), "可", QDate(2026, 12, 31));
    }
    load_level_rows(s);
    ASSERT_TRUE(documents_test::start_document(s, 1, {goods_line("A001", 2, 100, 40)}, 2));
    ASSERT_EQ(s.form.panel.may_points, u("可"));
    ASSERT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
    set_level(s.form.panel.level, c.may_earn, c.end);
    pay(200);
    const PostingOutcome outcome = post_goods_document(s);
    ASSERT_TRUE(outcome.ok) << notice_texts(outcome).join(u" ").toStdString();
    EXPECT_EQ(stored_points(s.customer_table_path, password()), c.points_after);
  }
}

// The checkout offered the points because the level let the customer use them when
// the customer was chosen; the level window has taken that right away since. The
// points part is refused as a credit part is when the right to owe was taken away,
// nothing is written, and the customer keeps the points.
TEST_F(PostingSequence, APointsPartIsRefusedOnceTheLevelNoLongerTakesPoints) {
  open(core::DocumentFamily::kSales);
  DocumentsState& s = state();
  ASSERT_TRUE(documents_test::start_document(s, 1, {goods_line("A001", 2, 100, 40)}, 2));
  ASSERT_EQ(s.form.panel.may_points, u("可"));
  ASSERT_EQ(check_and_open_checkout(s).route, CheckoutRoute::kCheckout);
  const Checkout checkout = open_checkout(s);
  ASSERT_EQ(checkout.boxes[kPointsBox], u("200"));
  const CheckoutDocument opened = checkout_document(s);
  {
    Table levels(s.level_table_path, password());
    ASSERT_TRUE(levels.replace(platform::db::eq(u("级别名称"), s.form.panel.level), u("可否积分"), u("否")));
  }
  const QStringList customers_before = table_dump(s.customer_table_path, password());
  const PostingOutcome refused = settle_goods_document(s, opened, checkout_split(checkout));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(notice_texts(refused), QStringList({partners::kPointsRightGoneMessage, kPartnerStepFailed}));
  EXPECT_EQ(table_dump(s.customer_table_path, password()), customers_before);
}
