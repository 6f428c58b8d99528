#include "documents/posting/goods_vouchers.h"

#include <gtest/gtest.h>

#include <QMap>
#include <ostream>

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/case_names.h"
#include "support/program_dir_fixture.h"
#include "support/voucher_records.h"

namespace {

using documents::PaymentSplit;
using documents::VoucherDocument;
using documents::VoucherPosting;
using platform::db::Table;

// One line as the voucher window shows it: which voucher (0 for N, 1 for N + 1),
// 行次, 摘要, 总账科目 (repeated as 核算科目), 明细科目, 借方金额, 贷方金额, 方向.
struct Line {
  int voucher;
  int line_no;
  QString summary;
  QString subject;
  QString sub_account;
  double debit;
  double credit;
  QString direction;
  friend bool operator==(const Line&, const Line&) = default;
  friend void PrintTo(const Line& l, std::ostream* out) {
    *out << "N+" << l.voucher << " #" << l.line_no << " " << l.summary.toStdString() << " | "
         << l.subject.toStdString() << " | " << l.sub_account.toStdString() << " | " << l.debit << " | " << l.credit
         << " | " << l.direction.toStdString();
  }
};

using Routine = VoucherPosting (*)(const QString&, const QString&, const VoucherDocument&);

struct VoucherCase {
  const char* name;
  Routine routine;
  VoucherDocument document;
  QList<Line> lines;
};

void PrintTo(const VoucherCase& c, std::ostream* out) { *out << c.name; }

VoucherDocument document(const QString& partner, double amount, const PaymentSplit& payment) {
  VoucherDocument d;
  d.date = QDate(2026, 12, 12);
  d.document_number = QStringLiteral("LS261212t3");
  d.partner = partner;
  d.warehouse = QStringLiteral("主仓库");
  d.comment = QStringLiteral("备注A");
  d.document_amount = amount;
  d.stock_cost = 120;
  d.payment = payment;
  d.payment.statement_hint = QStringLiteral("上次欠款50");
  d.operator_name = QStringLiteral("李会计");
  return d;
}

const QString kCustomer = QStringLiteral("王丽华");
const QString kSupplier = QStringLiteral("杭州四季青");
const QString kOtherWarehouse = QStringLiteral("南门店仓库");

// The cost voucher of a sale (N + 1); a return has it the other way round.
const QList<Line> kSaleCost = {{1, 1, "备注A", "营业成本", "原材料", 120, 0, "真"},
                               {1, 2, "备注A", "存货", "主仓库", 0, 120, "真"}};

const VoucherCase kCases[] = {
    // Every part of the checkout gets its line, the revenue takes the document amount.
    {"SaleWithEveryPart", documents::post_sale_vouchers, document(kCustomer, 200, {200, 100, 30, 20, 40, 10, {}, 0}),
     QList<Line>{{0, 1, "备注A", "现金", "", 100, 0, "真"},
                 {0, 2, "备注A", "应收账款", "王丽华", 40, 0, "真"},
                 {0, 3, "备注A", "储值金", "王丽华", 30, 0, "假"},
                 {0, 4, "备注A", "营业成本", "积分", 20, 0, "真"},
                 {0, 5, "备注A", "营业成本", "免单", 10, 0, "真"},
                 {0, 6, "备注A", "营业收入", "", 0, 200, "假"}} +
         kSaleCost},
    // Paid in cash: two lines numbered 1 and 2; 0.00000005 on the card counts as 0.
    {"SaleInCash", documents::post_sale_vouchers, document(kCustomer, 200, {200, 200, 0.00000005, 0, 0, 0, {}, 0}),
     QList<Line>{{0, 1, "备注A", "现金", "", 200, 0, "真"}, {0, 2, "备注A", "营业收入", "", 0, 200, "假"}} +
         kSaleCost},
    // An order's deposit came in when it was taken: the cash line holds it with
    // what is paid now, and the voucher balances the document amount.
    {"OrderWithDeposit", documents::post_sale_vouchers, document(kCustomer, 1000, {1000, 700, 0, 0, 0, 0, {}, 300}),
     QList<Line>{{0, 1, "备注A", "现金", "", 1000, 0, "真"}, {0, 2, "备注A", "营业收入", "", 0, 1000, "假"}} +
         kSaleCost},
    // Nothing to pay: the revenue line is still written, as line 1.
    {"SaleOfNothing", documents::post_sale_vouchers, document(kCustomer, 0, {}),
     QList<Line>{{0, 1, "备注A", "营业收入", "", 0, 0, "假"}} + kSaleCost},
    {"CustomerReturn", documents::post_customer_return_vouchers,
     document(kCustomer, 200, {200, 160, 0, 0, 40, 0, {}, 0}),
     {{0, 1, "备注A", "现金", "", 0, 160, "真"},
      {0, 2, "备注A", "应收账款", "王丽华", 0, 40, "真"},
      {0, 3, "备注A", "营业收入", "", 200, 0, "假"},
      {1, 1, "备注A", "营业成本", "原材料", 0, 120, "真"},
      {1, 2, "备注A", "存货", "主仓库", 120, 0, "真"}}},
    // The supplier's gift is a negative debit of 营业成本.
    {"PurchaseWithGift", documents::post_purchase_vouchers, document(kSupplier, 500, {500, 300, 0, 0, 190, 10, {}, 0}),
     {{0, 1, "主仓库-杭州四季青-备注A", "存货", "主仓库", 500, 0, "真"},
      {0, 2, "备注A", "现金", "", 0, 300, "真"},
      {0, 3, "备注A", "应付账款", "杭州四季青", 0, 190, "假"},
      {0, 4, "采购免单抵扣，备注A", "营业成本", "免单", -10, 0, "真"}}},
    {"StockInOnCredit", documents::post_purchase_vouchers, document(kSupplier, 500, {500, 0, 0, 0, 500, 0, {}, 0}),
     {{0, 1, "主仓库-杭州四季青-备注A", "存货", "主仓库", 500, 0, "真"},
      {0, 2, "备注A", "应付账款", "杭州四季青", 0, 500, "假"}}},
    {"PurchaseReturn", documents::post_purchase_return_vouchers,
     document(kSupplier, 500, {500, 300, 0, 0, 150, 50, {}, 0}),
     {{0, 1, "主仓库采购退货，杭州四季青,备注A", "存货", "主仓库", 0, 500, "真"},
      {0, 2, "退货退款，备注A", "现金", "", 300, 0, "真"},
      {0, 3, "备注A", "应付账款", "杭州四季青", 150, 0, "假"},
      {0, 4, "退货损失，备注A", "营业成本", "免单", 50, 0, "真"}}},
    {"Transfer", documents::post_transfer_vouchers, document(kOtherWarehouse, 300, {}),
     {{0, 1, "内部调拨备注A", "存货", "南门店仓库", 300, 0, "真"},
      {0, 2, "内部调拨备注A", "存货", "主仓库", 0, 300, "真"}}},
    {"Loss", documents::post_loss_vouchers, document(QString(), 80, {}),
     {{0, 1, "商品报损备注A", "营业成本", "原材料", 80, 0, "真"},
      {0, 2, "商品报损，备注A", "存货", "主仓库", 0, 80, "真"}}},
    {"Surplus", documents::post_surplus_vouchers, document(kOtherWarehouse, 60, {}),
     {{0, 1, "报溢商品，备注A", "存货", "南门店仓库", 60, 0, "真"},
      {0, 2, "报溢商品冲抵，备注A", "营业成本", "原材料", 0, 60, "真"}}},
};

class GoodsVouchersTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    password_ = platform::settings::table_password();
    vouchers_ = path("pz.edb");
    // The voucher table as the sample data ships it, emptied.
    ASSERT_TRUE(platform::db::create_table_like(vouchers_, platform::files::ys_dir() + "/hsk/pz.edb", password_));
  }
  // What another part of the system wrote: one line of voucher `number`.
  void other_line(int year, int month, int number) {
    Table t(vouchers_, password_);
    core::VoucherLine line;
    line.year = QString::number(year);
    line.month = QString::number(month);
    line.day = QStringLiteral("1");
    line.number = number;
    ASSERT_TRUE(core::append_voucher_line(t, line));
  }
  // The numbers of the vouchers in the table, line by line.
  QList<int> numbers() {
    QList<int> result;
    Table t(vouchers_, password_);
    for (t.first(); !t.eof(); t.next()) result << static_cast<int>(t.number("号"));
    return result;
  }
  QString password_;
  QString vouchers_;
};

class VoucherLinesTest : public GoodsVouchersTest, public ::testing::WithParamInterface<VoucherCase> {};

// The lines written, the fields every line shares, and each voucher balanced.
TEST_P(VoucherLinesTest, WritesTheLinesOfTheDocumentAndBalancesEachVoucher) {
  const VoucherCase& c = GetParam();
  const VoucherPosting posted = c.routine(vouchers_, password_, c.document);
  ASSERT_TRUE(posted.ok) << posted.error.toStdString();
  EXPECT_EQ(posted.number, 1);  // an empty month

  QList<Line> lines;
  QMap<int, double> debits;
  QMap<int, double> credits;
  Table t(vouchers_, password_);
  for (t.first(); !t.eof(); t.next()) {
    const int number = static_cast<int>(t.number("号"));
    lines.append({number - posted.number, static_cast<int>(t.number("行次")), t.text("摘要"), t.text("总账科目"),
                  t.text("明细科目"), t.number("借方金额"), t.number("贷方金额"), t.text("方向")});
    debits[number] += t.number("借方金额");
    credits[number] += t.number("贷方金额");
    SCOPED_TRACE(lines.size());
    EXPECT_EQ(t.text("核算科目"), t.text("总账科目"));
    EXPECT_EQ(t.number("年"), 2026);
    EXPECT_EQ(t.number("月"), 12);
    EXPECT_EQ(t.number("日"), 12);
    EXPECT_EQ(t.text("颜色"), "假");
    for (const char* zero : {"备用金额1", "备用金额2", "附件", "余额"}) EXPECT_EQ(t.number(zero), 0) << zero;
    for (const char* empty : {"会计主管", "出纳", "审核", "备用文本"}) EXPECT_EQ(t.text(empty), "") << empty;
    EXPECT_EQ(t.text("制单"), "李会计");
    EXPECT_EQ(t.text("对账信息"), "上次欠款50");
    EXPECT_EQ(t.text("来源单号"), "LS261212t3");
    EXPECT_TRUE(t.logical("系统生成"));
  }
  EXPECT_EQ(lines, c.lines);
  for (int number : debits.keys())
    EXPECT_NEAR(debits[number], credits[number], 1e-7) << "voucher " << number;
}

INSTANTIATE_TEST_SUITE_P(Documents, VoucherLinesTest, ::testing::ValuesIn(kCases), tessaro_test::CaseByName());

// A sale's two vouchers as the table stores them, every field with its stored type.
TEST_F(GoodsVouchersTest, ASalesVoucherRecordsAreStoredFieldForField) {
  const VoucherDocument sale = document(kCustomer, 200, {200, 100, 30, 20, 40, 10, {}, 0});
  ASSERT_TRUE(documents::post_sale_vouchers(vouchers_, password_, sale).ok);
  const QString head = "2026.0|12.0|12.0|";
  const QString tail = "|0.0|0.0|0|''|''|''|'李会计'|0.0|'上次欠款50'|'LS261212t3'|''|1";
  EXPECT_EQ(tessaro_test::voucher_records(vouchers_, "1"),
            QStringList({
                head + "1|1|'假'|'备注A'|'现金'|'现金'|''|100.0|0.0|'真'" + tail,
                head + "1|2|'假'|'备注A'|'应收账款'|'应收账款'|'王丽华'|40.0|0.0|'真'" + tail,
                head + "1|3|'假'|'备注A'|'储值金'|'储值金'|'王丽华'|30.0|0.0|'假'" + tail,
                head + "1|4|'假'|'备注A'|'营业成本'|'营业成本'|'积分'|20.0|0.0|'真'" + tail,
                head + "1|5|'假'|'备注A'|'营业成本'|'营业成本'|'免单'|10.0|0.0|'真'" + tail,
                head + "1|6|'假'|'备注A'|'营业收入'|'营业收入'|''|0.0|200.0|'假'" + tail,
                head + "2|1|'假'|'备注A'|'营业成本'|'营业成本'|'原材料'|120.0|0.0|'真'" + tail,
                head + "2|2|'假'|'备注A'|'存货'|'存货'|'主仓库'|0.0|120.0|'真'" + tail,
            }));
}

// A voucher takes the next number of its month, counting the vouchers of every
// writer of the books; a sale's cost voucher takes the number after it.
TEST_F(GoodsVouchersTest, NumbersRunOnFromTheLargestOfTheMonth) {
  other_line(2026, 12, 7);  // e.g. a card top-up
  other_line(2026, 12, 3);
  other_line(2026, 11, 30);
  other_line(2025, 12, 50);
  const VoucherDocument sale = document(kCustomer, 200, {200, 200, 0, 0, 0, 0, {}, 0});
  const VoucherPosting posted = documents::post_sale_vouchers(vouchers_, password_, sale);
  ASSERT_TRUE(posted.ok);
  EXPECT_EQ(posted.number, 8);
  VoucherDocument loss = document(QString(), 80, {});
  const VoucherPosting next = documents::post_loss_vouchers(vouchers_, password_, loss);
  EXPECT_EQ(next.number, 10);
  loss.date = QDate(2027, 1, 2);
  EXPECT_EQ(documents::post_loss_vouchers(vouchers_, password_, loss).number, 1);
  EXPECT_EQ(numbers(), (QList<int>{7, 3, 30, 50, 8, 8, 9, 9, 10, 10, 1, 1}));
}

// Inside the posting's change the lines stay only when the whole posting commits.
TEST_F(GoodsVouchersTest, TheLinesBelongToTheCallersAtomicChange) {
  const VoucherDocument loss = document(QString(), 80, {});
  {
    platform::db::AtomicChange posting({vouchers_});
    ASSERT_TRUE(documents::post_loss_vouchers(vouchers_, password_, loss).ok);
    EXPECT_EQ(numbers().size(), 2);  // seen inside the change
  }  // a later step failed: left without commit
  EXPECT_TRUE(numbers().isEmpty());
  {
    platform::db::AtomicChange posting({vouchers_});
    ASSERT_TRUE(documents::post_loss_vouchers(vouchers_, password_, loss).ok);
    ASSERT_TRUE(posting.commit());
  }
  EXPECT_EQ(numbers(), (QList<int>{1, 1}));
}

// Only what the books can carry is written: every amount a whole number of fen
// (a fraction of a cent typed into one part reached one side of the voucher only)
// and every voucher balanced. A sum of parts in fen is written as that sum.
TEST_F(GoodsVouchersTest, AVoucherIsWrittenInWholeFenAndBalancedOrNotAtAll) {
  const struct {
    const char* name;
    Routine routine;
    VoucherDocument document;
    const char* refusal;  // empty: posted
  } cases[] = {
      {"gift of a fraction of a cent", documents::post_sale_vouchers,
       document(kCustomer, 100, {100, 99.996, 0, 0, 0, 0.004, {}, 0}), "单据LS261212t3的金额99.996不是到分的金额，未过账"},
      {"deposit of a fraction of a cent", documents::post_sale_vouchers,
       document(kCustomer, 100, {100, 100, 0, 0, 0, 0, {}, 0.005}), "单据LS261212t3的金额100.005不是到分的金额，未过账"},
      {"purchase deposit of a fraction of a cent", documents::post_purchase_vouchers,
       document(kSupplier, 100, {100, 100, 0, 0, 0, 0, {}, 0.005}), "单据LS261212t3的金额100.005不是到分的金额，未过账"},
      {"parts short of the amount", documents::post_sale_vouchers,
       document(kCustomer, 100, {100, 90, 0, 0, 0, 0, {}, 0}), "第1号凭证借贷不平衡，单据LS261212t3未过账"},
      {"cash and deposit in fen", documents::post_sale_vouchers,
       document(kCustomer, 0.3, {0.3, 0.1, 0, 0, 0, 0, {}, 0.2}), ""},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vouchers_ = path(QStringLiteral("pz%1.edb").arg(++made));
    ASSERT_TRUE(platform::db::create_table_like(vouchers_, platform::files::ys_dir() + "/hsk/pz.edb", password_));
    const VoucherPosting posted = c.routine(vouchers_, password_, c.document);
    EXPECT_EQ(posted.ok, QString::fromUtf8(c.refusal).isEmpty());
    EXPECT_EQ(posted.error, QString::fromUtf8(c.refusal));
    if (!posted.ok) {
      EXPECT_TRUE(numbers().isEmpty());
      continue;
    }
    Table t(vouchers_, password_);
    ASSERT_TRUE(t.find(platform::db::eq(QStringLiteral("总账科目"), QStringLiteral("现金"))));
    EXPECT_EQ(t.number("借方金额"), 0.3);
  }
}

TEST_F(GoodsVouchersTest, AMissingVoucherTableFailsWithItsReason) {
  const VoucherPosting posted =
      documents::post_transfer_vouchers(path("none.edb"), password_, document(kOtherWarehouse, 300, {}));
  EXPECT_FALSE(posted.ok);
  EXPECT_FALSE(posted.error.isEmpty());
  EXPECT_FALSE(platform::db::table_file_exists(path("none.edb")));
}

}  // namespace
