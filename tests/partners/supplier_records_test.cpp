/*
 * Exercises adding, modifying and deleting suppliers and other debtors against real table files in
 * a test directory. A partner lives in two places, its own record and a sub-account row that
 * suppliers, debtors and customers share, so tests compare both tables before and after a call.
 * Refusals are checked by their message and by unchanged snapshots, successes by the stored field
 * texts. Modify tests pass a key naming the partner as a window knew it, the boxes as typed and,
 * in some, the form first shown, which is how stale windows are played out. Two further tests
 * cover the class filter and the staff picker.
 */
#include "partners/supplier_records.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "partners/account_postings.h"
#include "partners/customer_records.h"
#include "partners/customer_table.h"
#include "partners/other_receivables.h"
#include "partners/partner_accounts.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/text_literal.h"

namespace {

using partners::PartnerKey;
using partners::PartnerKind;
using partners::PartnerMessage;
using partners::PartnerOutcome;
using partners::PartnerTables;
using partners::ReceivableForm;
using partners::SupplierForm;
using partners_test::kPassword;
using platform::db::Table;

// One plain message box.
QList<PartnerMessage> said(const char* text) { return {PartnerMessage{u(text), false}}; }

// Two suppliers and two other debtors, each with its sub-account, beside a
// customer sharing a supplier's name.
class PartnerRecordsTest : public tessaro_test::ProgramDirTest {
 protected:
  // The order matters: the directories must exist before the tables are created in them, and the
  // tables before records are appended. A failed ASSERT here is fatal, so the test body does not
  // run on a half-filled fixture.
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("gyk")));
    ASSERT_TRUE(QDir().mkpath(path("hsk")));
    // Both kinds are given this one path, so a supplier and a debtor with the same name sit in the
    // same sub-account table and are told apart by 总账科目 alone.
    const QString subjects = core::detail_subject_table_path(path("hsk"));
    suppliers_ = {path("gyk/gysz.edb"), subjects, kPassword};
    debtors_ = {path("gyk/yssz.edb"), subjects, kPassword};
    ASSERT_TRUE(platform::db::create_table(suppliers_.partner_table, partners::supplier_table_fields(), kPassword));
    ASSERT_TRUE(platform::db::create_table(debtors_.partner_table, partners::receivable_table_fields(), kPassword));
    ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), kPassword));
    Table gysz(suppliers_.partner_table, kPassword);
    // Values follow the column order that records() prints: number, name, contact, phone, address,
    // shortcut, last document, balance, class. One supplier has a last document and a balance, the
    // other has neither, so tests can pick the state they need.
    ASSERT_TRUE(gysz.append({900001, u("白马男装"), u("黄志明"), "020", u("广州"), "BM", "CG0001", 120.0, u("服装\\男装")}));
    ASSERT_TRUE(gysz.append({900002, u("鹿城鞋业"), u("郑国平"), "0577", u("温州"), "LC", "", 0.0, u("鞋帽")}));
    Table yssz(debtors_.partner_table, kPassword);
    // Debtors have fewer columns: number, name, phone, shortcut, last document, balance. They have
    // no contact, address or class.
    ASSERT_TRUE(yssz.append({700001, u("备用金"), "", "BYJ", "FK0003", 1000.0}));
    ASSERT_TRUE(yssz.append({1003, u("王丽"), "139", "WL", "", 0.0}));
    Table slkm(subjects, kPassword);
    // These five rows take positions 0 to 4 in subjects(), which later checks rely on. 鹿城鞋业
    // appears twice, as a supplier under 应付账款 and as a customer under 应收账款, so code that matched a
    // sub-account by name alone would touch a row too many. The direction is 假 for the payable
    // rows and 真 for the receivable ones.
    for (const auto& [subject, name, direction] :
         {std::tuple{"应付账款", "白马男装", "假"}, std::tuple{"应付账款", "鹿城鞋业", "假"},
          std::tuple{"应收账款", "鹿城鞋业", "真"}, std::tuple{"其他应收款", "备用金", "真"},
          std::tuple{"其他应收款", "王丽", "真"}})
      ASSERT_TRUE(slkm.append({QVariant(), QVariant(), u(subject), u(name), QVariant(), u(direction)}));
  }

  // Every record as its field texts joined by "/", in record order.
  static QStringList records(const QString& table_path) {
    // The table is opened anew on each call, so a snapshot reflects what the operation under test
    // left stored, not a record held from before. An empty table gives an empty list.
    QStringList rows;
    Table table(table_path, kPassword);
    const int fields = table.field_count();
    for (table.first(); !table.eof(); table.next()) {
      QStringList cells;
      // Field positions count from 1, so the loop runs up to and including the field count. An
      // empty field still gives a cell, which is why a blank last document shows as "//" in the
      // expected texts.
      for (int i = 1; i <= fields; ++i) cells << table.text(i);
      rows << cells.join('/');
    }
    return rows;
  }
  // Every sub-account as "总账科目/明细科目/方向".
  QStringList subjects() const {
    // The path is taken from suppliers_, but the rows cover debtors and customers too, because
    // debtors_ points at the same table.
    QStringList rows;
    Table table(suppliers_.subject_table, kPassword);
    for (table.first(); !table.eof(); table.next())
      rows << table.text("总账科目") + "/" + table.text("明细科目") + "/" + table.text("方向");
    return rows;
  }

  // Gives a form that passes the checks on add, so a test changes just the box it is about. The
  // contact, phone, address and shortcut differ from the seeded records, which makes it visible in
  // the stored row when a modify wrote them. The balance "55" matches no seeded balance either.
  static SupplierForm supplier(const char* number, const char* name, const char* class_path = "") {
    SupplierForm form;
    form.number = number;
    form.name = u(name);
    form.contact = u("联系人");
    form.phone = "0571";
    form.address = u("地址");
    form.shortcut = "SC";
    form.balance = "55";
    form.class_path = u(class_path);
    return form;
  }
  // The aggregate is filled by position: number, name, phone, shortcut, balance. Reordering the
  // members of ReceivableForm would put texts into the wrong boxes without a compile error
  // wherever the types agree.
  static ReceivableForm debtor(const char* number, const char* name) {
    return {number, u(name), "0571", "SC", "55"};
  }

  PartnerTables suppliers_;
  PartnerTables debtors_;
};

TEST_F(PartnerRecordsTest, AddWritesThePartnerAndItsSubAccountWithTheKindsDirection) {
  // The two adds use the same name on purpose: a name taken by a supplier is still free for a
  // debtor, since each kind has its own partner table and its own 总账科目.
  ASSERT_TRUE(partners::add_supplier(suppliers_, supplier("900003", "义乌帽饰", "鞋帽")).ok);
  EXPECT_EQ(records(suppliers_.partner_table).last(), u("900003/义乌帽饰/联系人/0571/地址/SC//55/鞋帽"));
  ASSERT_TRUE(partners::add_receivable(debtors_, debtor("700002", "义乌帽饰")).ok);
  EXPECT_EQ(records(debtors_.partner_table).last(), u("700002/义乌帽饰/0571/SC//55"));
  // Skipping the five seeded rows leaves those the two adds appended. Their order follows the
  // calls, supplier first, and the direction follows the kind: 假 for the supplier, 真 for the
  // debtor.
  EXPECT_EQ(subjects().mid(5), (QStringList{u("应付账款/义乌帽饰/假"), u("其他应收款/义乌帽饰/真")}));
}

// Refusals write nothing: empty or zero numbers and names, numbers and names in use.
TEST_F(PartnerRecordsTest, AddRefusesMissingAndTakenNumbersAndNames) {
  struct Case {
    const char* number;
    const char* name;
    const char* message;
  };
  // Taken once before both loops, so one comparison at the end covers every refused add. A row
  // written by any case would still be there.
  const QStringList suppliers_before = records(suppliers_.partner_table);
  const QStringList debtors_before = records(debtors_.partner_table);
  const QStringList subjects_before = subjects();
  // A number the field cannot hold would be stored as another partner's number.
  const char* kNotHeld = "单位编号只能是-2147483648到2147483647之间的整数";
  // Each case has one bad box and a good value in the other, so the message shows which check
  // fired. Names are trimmed before they are judged: " 鹿城鞋业 " counts as taken and "  " as empty.
  // 4295867298 is 4294967296 + 900002, so cut to 32 bits it would become 鹿城鞋业's number; 900002.5
  // would reach the same number by losing its fraction.
  for (const Case& c :
       {Case{"", "新供应商", "*内容不能为空"}, Case{"0", "新供应商", "*内容不能为空"},
        Case{"900009", "", "*内容不能为空"}, Case{"900002", "新供应商", "编号重复，请修改"},
        Case{"900009", "鹿城鞋业", "名称重复，请修改"}, Case{"900009", " 鹿城鞋业 ", "名称重复，请修改"},
        Case{"900009", "  ", "*内容不能为空"}, Case{"900009", "鞋业$", "单位名称中不能含有“$”，请修改"},
        Case{"900002.5", "新供应商", kNotHeld}, Case{"4295867298", "新供应商", kNotHeld}}) {
    const PartnerOutcome added = partners::add_supplier(suppliers_, supplier(c.number, c.name));
    EXPECT_FALSE(added.ok) << c.number << c.name;
    // Comparing the whole list also proves that a refusal gives exactly one message, with neither
    // the error nor the warning icon.
    EXPECT_EQ(added.messages, said(c.message)) << c.number << c.name;
  }
  for (const Case& c : {Case{"", "新欠款人", "*内容不能为空"}, Case{"1003", "新欠款人", "编号重复，请修改"},
                        Case{"700009", "备用金", "名称重复，请修改"}, Case{"4295668299", "新欠款人", kNotHeld}}) {
    const PartnerOutcome added = partners::add_receivable(debtors_, debtor(c.number, c.name));
    EXPECT_EQ(added.messages, said(c.message)) << c.number << c.name;
  }
  EXPECT_EQ(records(suppliers_.partner_table), suppliers_before);
  EXPECT_EQ(records(debtors_.partner_table), debtors_before);
  EXPECT_EQ(subjects(), subjects_before);
}

// The balance box holds money: "1,000" was stored as 1, "1e6" as 1000000 and a
// fraction of a cent as typed. Each is refused naming the box, with the warning
// icon, and nothing is written; an amount is stored as typed.
TEST_F(PartnerRecordsTest, ABalanceThatIsNoAmountOfMoneyIsRefusedNamingTheBox) {
  const QStringList suppliers_before = records(suppliers_.partner_table);
  const QStringList debtors_before = records(debtors_.partner_table);
  const QStringList subjects_before = subjects();
  // The cases cover form, precision and range. 0.001 has three decimals where two are the most,
  // and 1000000000000 lies just above the limit of 999999999999.99. "+5" is refused although it is
  // a number, while the end of the test shows that a leading minus is accepted.
  for (const auto& [typed, refusal] :
       {std::pair{"1,000", "挂账金额只能填写数字"}, std::pair{"1e6", "挂账金额只能填写数字"},
        std::pair{"12abc", "挂账金额只能填写数字"}, std::pair{"+5", "挂账金额只能填写数字"},
        std::pair{"0.001", "挂账金额最多只能有两位小数"},
        std::pair{"1000000000000", "挂账金额不能超过999999999999.99"}}) {
    SCOPED_TRACE(typed);
    // The second member stands for the error icon and the third for the warning icon, so this
    // expects a warning and not an error.
    const QList<PartnerMessage> said_refused = {PartnerMessage{u(refusal), false, true}};
    // Number and name are both free, so the balance is the one thing that can be refused. The same
    // pair is reused in each round and again in the successful add below, which would fail as a
    // duplicate if a refused round had stored it.
    SupplierForm form = supplier("900003", "义乌帽饰");
    form.balance = typed;
    EXPECT_EQ(partners::add_supplier(suppliers_, form).messages, said_refused);
    ReceivableForm debtor_form = debtor("700002", "义乌帽饰");
    debtor_form.balance = typed;
    EXPECT_EQ(partners::add_receivable(debtors_, debtor_form).messages, said_refused);
  }
  EXPECT_EQ(records(suppliers_.partner_table), suppliers_before);
  EXPECT_EQ(records(debtors_.partner_table), debtors_before);
  EXPECT_EQ(subjects(), subjects_before);

  SupplierForm form = supplier("900003", "义乌帽饰", "鞋帽");
  form.balance = "1000.5";
  ASSERT_TRUE(partners::add_supplier(suppliers_, form).ok);
  EXPECT_EQ(records(suppliers_.partner_table).last(), u("900003/义乌帽饰/联系人/0571/地址/SC//1000.5/鞋帽"));
  ReceivableForm debtor_form = debtor("700002", "义乌帽饰");
  // A negative balance is valid and is stored with its sign.
  debtor_form.balance = "-20";
  ASSERT_TRUE(partners::add_receivable(debtors_, debtor_form).ok);
  EXPECT_EQ(records(debtors_.partner_table).last(), u("700002/义乌帽饰/0571/SC//-20"));
}

// 上次单据号 and 上次余额 belong to the postings: a change made meanwhile survives a
// modify from boxes that still show the old balance.
TEST_F(PartnerRecordsTest, ModifyKeepsTheBalanceAndLastDocumentWrittenMeanwhile) {
  {
    // Plays the part of a posting that happens after the window was filled: the supplier's balance
    // goes from 120 to 8720.5 and its last document from CG0001 to CG0009. The block closes both
    // tables before the modify opens them itself.
    Table gysz(suppliers_.partner_table, kPassword);
    ASSERT_TRUE(gysz.replace(platform::db::eq("单位编号", 900001), "上次余额", 8720.5));
    ASSERT_TRUE(gysz.replace(platform::db::eq("单位编号", 900001), "上次单据号", "CG0009"));
    Table yssz(debtors_.partner_table, kPassword);
    ASSERT_TRUE(yssz.replace(platform::db::eq("单位编号", 700001), "上次余额", 1500));
  }
  SupplierForm changed = supplier("900001", "白马男装城");
  changed.balance = "120";  // what the grid showed before the posting
  // No class is picked and no shown form is passed. Contact, phone, address and shortcut are then
  // written from the boxes, while the class, the last document and the balance stay as stored.
  ASSERT_TRUE(partners::modify_supplier(suppliers_, PartnerKey{"900001", u("白马男装")}, changed, std::nullopt).ok);
  EXPECT_EQ(records(suppliers_.partner_table).first(), u("900001/白马男装城/联系人/0571/地址/SC/CG0009/8720.5/服装\\男装"));
  ReceivableForm renamed = debtor("700001", "备用金账户");
  renamed.balance = "1000";
  ASSERT_TRUE(partners::modify_receivable(debtors_, PartnerKey{"700001", u("备用金")}, renamed).ok);
  EXPECT_EQ(records(debtors_.partner_table).first(), u("700001/备用金账户/0571/SC/FK0003/1500"));
  // The renamed sub-accounts keep their positions, so the rename changes the rows in place rather
  // than deleting and appending them. The customer's 鹿城鞋业 row is untouched.
  EXPECT_EQ(subjects(), (QStringList{u("应付账款/白马男装城/假"), u("应付账款/鹿城鞋业/假"),
                                     u("应收账款/鹿城鞋业/真"), u("其他应收款/备用金账户/真"),
                                     u("其他应收款/王丽/真")}));
}

// A window that showed a supplier before he was renamed takes him by his number
// under his name of now. Once he moved to another number, his old one names him no
// more: a newcomer given it, even under a name he once had, is not taken for him,
// and the stale window's change is refused instead of written over the newcomer.
TEST_F(PartnerRecordsTest, ARenumberedSuppliersOldNumberTakesNoNewcomerForHim) {
  // Renames are looked up by kind, number and names, with no table named, so one noted for 900001
  // by another test could be taken for this supplier's. Clearing them makes the result independent
  // of test order.
  partners::forget_partner_renames(PartnerKind::kSupplier, "900001");
  SupplierForm form = supplier("900001", "白马服饰");
  form.balance = "120";
  ASSERT_TRUE(partners::modify_supplier(suppliers_, {"900001", u("白马男装")}, form, std::nullopt).ok);
  form.number = "900005";
  ASSERT_TRUE(partners::modify_supplier(suppliers_, {"900001", u("白马服饰")}, form, std::nullopt).ok);
  // This second rename frees the name 白马服饰, which the newcomer takes below; otherwise that add
  // would be refused as a duplicate name. By now 900001 has gone 白马男装, 白马服饰, then to 900005 and on
  // to 白马集团.
  form.name = u("白马集团");
  ASSERT_TRUE(partners::modify_supplier(suppliers_, {"900005", u("白马服饰")}, form, std::nullopt).ok);
  SupplierForm newcomer = supplier("900001", "白马服饰");
  // The same balance as in the stale form, so a difference in amount cannot be what causes the
  // refusal.
  newcomer.balance = "120";
  ASSERT_TRUE(partners::add_supplier(suppliers_, newcomer).ok);
  const QStringList stored = records(suppliers_.partner_table);

  SupplierForm stale = supplier("900001", "白马男装");
  stale.balance = "120";
  // A phone found nowhere else, so it would show up in the snapshot if the stale form were written
  // over the newcomer.
  stale.phone = "0999";
  const PartnerOutcome out = partners::modify_supplier(suppliers_, {"900001", u("白马男装")}, stale, std::nullopt);
  EXPECT_FALSE(out.ok);
  // value(0) gives a default message when the list is empty, so the check then fails instead of
  // reading past the end.
  EXPECT_EQ(out.messages.value(0).text, partners::kPartnerChangedMessage);
  EXPECT_EQ(records(suppliers_.partner_table), stored);
  // The rename from 白马男装 to 白马服饰 was made under 900001 and no longer counts there once the
  // supplier moved on. The later rename, made under 900005, still does.
  EXPECT_FALSE(partners::partner_renamed(PartnerKind::kSupplier, "900001", u("白马男装"), u("白马服饰")));
  EXPECT_TRUE(partners::partner_renamed(PartnerKind::kSupplier, "900005", u("白马服饰"), u("白马集团")));
}

// The stored class stays unless another was picked for the supplier.
TEST_F(PartnerRecordsTest, ModifyWritesTheClassOnlyWhenOneWasPicked) {
  const PartnerKey key{"900002", u("鹿城鞋业")};
  // The form carries the class 服装, but the separate class argument is what decides: nullopt keeps
  // the stored 鞋帽. The second call is the reverse, with an empty class in the form and a picked
  // one in the argument, and the picked one is stored.
  ASSERT_TRUE(partners::modify_supplier(suppliers_, key, supplier("900002", "鹿城鞋业", "服装"), std::nullopt).ok);
  EXPECT_TRUE(records(suppliers_.partner_table)[1].endsWith(u("/鞋帽")));
  ASSERT_TRUE(partners::modify_supplier(suppliers_, key, supplier("900002", "鹿城鞋业"), u("服装\\女装")).ok);
  EXPECT_TRUE(records(suppliers_.partner_table)[1].endsWith(u("/服装\\女装")));
}

TEST_F(PartnerRecordsTest, ModifyRefusesNumbersAndNamesOfOthersAndNewDebtorNumbers) {
  struct Case {
    const char* number;
    const char* name;
    const char* message;
  };
  const PartnerKey selected{"900001", u("白马男装")};
  const QStringList before = records(suppliers_.partner_table);
  // The supplier's own number or name, left unchanged in a case, does not count as a duplicate;
  // just the box that clashes with 鹿城鞋业 is reported. The trailing blank in the third case shows
  // that modify trims names as add does.
  for (const Case& c :
       {Case{"900002", "白马男装", "编号重复，请修改"}, Case{"900001", "鹿城鞋业", "名称重复，请修改"},
        Case{"900001", "鹿城鞋业 ", "名称重复，请修改"}, Case{"0", "白马男装", "*内容不能为空"}}) {
    const PartnerOutcome modified = partners::modify_supplier(suppliers_, selected, supplier(c.number, c.name), {});
    EXPECT_EQ(modified.messages, said(c.message)) << c.number << c.name;
  }
  EXPECT_EQ(records(suppliers_.partner_table), before);
  // A supplier may take a free number; a debtor keeps its own.
  EXPECT_TRUE(partners::modify_supplier(suppliers_, selected, supplier("900007", "白马男装"), {}).ok);
  EXPECT_EQ(partners::modify_receivable(debtors_, PartnerKey{"700001", u("备用金")}, debtor("700005", "备用金"))
                .messages,
            said("编号不一致，请用保存方式"));
  // An empty key means that no row was selected. It is answered with a request to select one,
  // although the form itself names an existing debtor.
  EXPECT_EQ(partners::modify_receivable(debtors_, PartnerKey{}, debtor("700001", "备用金")).messages,
            said("请选择修改对象"));
}

// A partner whose sub-account was removed in the books cannot be modified: both
// tables stay as they were and "添加失败" is said with the error icon.
TEST_F(PartnerRecordsTest, MissingSubAccountMakesModifyFailWithBothTablesUnchanged) {
  {
    Table slkm(suppliers_.subject_table, kPassword);
    // The condition is built from kind and name, so the second removal takes 鹿城鞋业 under 应付账款 and
    // leaves the customer's 应收账款 row. The partner records themselves remain, which makes the two
    // tables disagree.
    ASSERT_TRUE(slkm.remove(partners::cond_partner_sub_account(PartnerKind::kOtherDebtor, u("王丽"))));
    ASSERT_TRUE(slkm.remove(partners::cond_partner_sub_account(PartnerKind::kSupplier, u("鹿城鞋业"))));
  }
  const QStringList suppliers_before = records(suppliers_.partner_table);
  const QStringList debtors_before = records(debtors_.partner_table);
  const QStringList subjects_before = subjects();
  const PartnerOutcome debtor_modified =
      partners::modify_receivable(debtors_, PartnerKey{"1003", u("王丽")}, debtor("1003", "王丽娟"));
  EXPECT_FALSE(debtor_modified.ok);
  EXPECT_EQ(debtor_modified.messages.last(), (PartnerMessage{u("添加失败"), true}));
  // A new name and a new class are both asked for. Neither may reach the supplier record when the
  // sub-account cannot be renamed, or the record would carry a name that the books do not know.
  const PartnerOutcome supplier_modified = partners::modify_supplier(
      suppliers_, PartnerKey{"900002", u("鹿城鞋业")}, supplier("900002", "鹿城鞋业公司"), u("其他"));
  EXPECT_FALSE(supplier_modified.ok);
  EXPECT_EQ(supplier_modified.messages.last(), (PartnerMessage{u("添加失败"), true}));
  EXPECT_EQ(records(suppliers_.partner_table), suppliers_before);
  EXPECT_EQ(records(debtors_.partner_table), debtors_before);
  EXPECT_EQ(subjects(), subjects_before);
}

// A supplier's or a debtor's new name takes its booked lines and carried balances
// along, and only its own: the customer of the supplier's name and the card money
// of a customer named like the debtor keep theirs.
TEST_F(PartnerRecordsTest, ModifyCarriesOnlyTheKindsOwnHistoryToTheNewName) {
  const QString pz = path("hsk/pz.edb");
  const QString mxbb = path("hsk/mxbb.edb");
  ASSERT_TRUE(platform::db::create_table(pz, core::voucher_table_fields(), kPassword));
  ASSERT_TRUE(platform::db::create_table(mxbb,
                                         {{u("年"), platform::db::FieldType::kInt, 0},
                                          {u("月"), platform::db::FieldType::kInt, 0},
                                          {u("总账科目"), platform::db::FieldType::kText, 30},
                                          {u("明细科目"), platform::db::FieldType::kText, 40},
                                          {u("余额"), platform::db::FieldType::kDouble, 0}},
                                         kPassword));
  // Each name is booked under two subjects, one belonging to the partner being renamed and one
  // not. Matching on the name alone would move all four rows, while the right result moves the
  // first and the third.
  const std::tuple<const char*, const char*> booked[] = {
      {"应付账款", "鹿城鞋业"}, {"应收账款", "鹿城鞋业"}, {"其他应收款", "王丽"}, {"储值金", "王丽"}};
  {
    Table lines(pz, kPassword);
    Table balances(mxbb, kPassword);
    for (const auto& [subject, name] : booked) {
      core::VoucherLine line;
      line.year = "2026";
      line.month = "3";
      line.ledger_subject = u(subject);
      line.account_subject = u(subject);
      line.detail_subject = u(name);
      line.debit = 10;
      ASSERT_TRUE(core::append_voucher_line(lines, line));
      ASSERT_TRUE(balances.append({2025, 12, u(subject), u(name), 100.0}));
    }
  }
  ASSERT_TRUE(partners::modify_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")},
                                        supplier("900002", "鹿城鞋业公司"), std::nullopt)
                  .ok);
  ASSERT_TRUE(partners::modify_receivable(debtors_, PartnerKey{"1003", u("王丽")}, debtor("1003", "王丽娟")).ok);
  const QStringList expected = {u("应付账款/鹿城鞋业公司"), u("应收账款/鹿城鞋业"), u("其他应收款/王丽娟"),
                                u("储值金/王丽")};
  // The same expectation serves both tables because the rows were appended in the same order; only
  // the column holding the subject differs, 核算科目 for voucher lines and 总账科目 for balances.
  for (const auto& [table, subject_field] : {std::pair{pz, "核算科目"}, std::pair{mxbb, "总账科目"}}) {
    SCOPED_TRACE(table.toStdString());
    QStringList rows;
    Table t(table, kPassword);
    for (t.first(); !t.eof(); t.next()) rows << t.text(u(subject_field)) + "/" + t.text(u("明细科目"));
    EXPECT_EQ(rows, expected);
  }
}

// Deleting a supplier takes its 应付账款 row only, not the customer's of the same name.
TEST_F(PartnerRecordsTest, DeleteRemovesThePartnerAndOnlyItsKindsSubAccount) {
  ASSERT_TRUE(partners::delete_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")}).ok);
  ASSERT_TRUE(partners::delete_receivable(debtors_, PartnerKey{"700001", u("备用金")}).ok);
  EXPECT_EQ(records(suppliers_.partner_table).size(), 1);
  EXPECT_EQ(records(debtors_.partner_table), QStringList{u("1003/王丽/139/WL//0")});
  EXPECT_EQ(subjects(), (QStringList{u("应付账款/白马男装/假"), u("应收账款/鹿城鞋业/真"),
                                     u("其他应收款/王丽/真")}));
  // With an empty key the delete stops at asking for a selection, which is a different answer from
  // the failure given when a key matches no partner.
  EXPECT_EQ(partners::delete_supplier(suppliers_, PartnerKey{}).messages,
            said("请选择删除对象"));
}

// A row another window renamed or deleted since names no partner: the delete finds
// nothing and says it failed, and the partner renamed meanwhile stays.
TEST_F(PartnerRecordsTest, ADeleteThatFindsNoPartnerFails) {
  ASSERT_TRUE(partners::modify_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")},
                                        supplier("900002", "鹿城鞋业公司"), std::nullopt)
                  .ok);
  const QStringList suppliers_before = records(suppliers_.partner_table);
  const QStringList subjects_before = subjects();
  // The number still exists, but the name in the key is the old one. A modify follows a remembered
  // rename, whereas a delete needs the current name, so a stale window cannot remove a partner it
  // no longer shows correctly.
  const PartnerOutcome deleted = partners::delete_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")});
  EXPECT_FALSE(deleted.ok);
  EXPECT_EQ(deleted.messages, (QList<PartnerMessage>{{u("删除失败"), true}}));
  // The opposite mismatch: the name 备用金 exists but the number does not, so a matching name alone
  // is not enough either.
  EXPECT_EQ(partners::delete_receivable(debtors_, PartnerKey{"700009", u("备用金")}).messages,
            (QList<PartnerMessage>{{u("删除失败"), true}}));
  EXPECT_EQ(records(suppliers_.partner_table), suppliers_before);
  EXPECT_EQ(subjects(), subjects_before);
}

// A window writes only what its user changed since it showed the partner: what
// another window stored meanwhile is not written back.
TEST_F(PartnerRecordsTest, ModifyWritesOnlyWhatDiffersFromWhatTheWindowShowed) {
  // The boxes match the stored record except for the balance, "55" against a stored 0. This does
  // no harm because the typed balance is compared with the one shown, and these two agree.
  SupplierForm shown = supplier("900002", "鹿城鞋业");
  shown.contact = u("郑国平");
  shown.phone = "0577";
  shown.address = u("温州");
  shown.shortcut = "LC";
  SupplierForm other = shown;
  other.phone = "0577-1";
  ASSERT_TRUE(partners::modify_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")}, other, std::nullopt, shown).ok);
  // Built from the old view, so its phone is still 0577 while 0577-1 is stored. As the phone
  // equals the one shown, it counts as untouched and is left alone; just the address is written.
  SupplierForm mine = shown;
  mine.address = u("新地址");
  ASSERT_TRUE(partners::modify_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")}, mine, std::nullopt, shown).ok);
  Table gysz(suppliers_.partner_table, kPassword);
  ASSERT_TRUE(gysz.find(platform::db::eq("单位编号", 900002)));
  EXPECT_EQ(gysz.text("联系电话"), "0577-1");
  EXPECT_EQ(gysz.text("单位地址"), u("新地址"));
  // A phone typed over the one shown, which the other window changed meanwhile:
  // refused, nothing written.
  SupplierForm late = shown;
  late.phone = "0577-9";
  late.address = u("又一地址");
  const partners::PartnerOutcome refused =
      partners::modify_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")}, late, std::nullopt, shown);
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(refused.messages.isEmpty());
  EXPECT_EQ(refused.messages.first().text, partners::kPartnerChangedMessage);
  // The record is looked up again so that the checks read it as it stands after the refused call.
  // The address typed along with the phone must be absent too: a conflict stops the whole modify,
  // not one box.
  ASSERT_TRUE(gysz.find(platform::db::eq("单位编号", 900002)));
  EXPECT_EQ(gysz.text("联系电话"), "0577-1");
  EXPECT_EQ(gysz.text("单位地址"), u("新地址"));

  // Three modifies start from this one view. The first stores phone 138. The second sends 139,
  // equal to the view, so 138 stays and the shortcut becomes WLL. The third types 137 over a shown
  // 139 while 138 is stored, and is refused.
  const ReceivableForm debtor_shown{"1003", u("王丽"), "139", "WL", "0"};
  ASSERT_TRUE(partners::modify_receivable(debtors_, PartnerKey{"1003", u("王丽")},
                                          {"1003", u("王丽"), "138", "WL", "0"}, debtor_shown)
                  .ok);
  ASSERT_TRUE(partners::modify_receivable(debtors_, PartnerKey{"1003", u("王丽")},
                                          {"1003", u("王丽"), "139", "WLL", "0"}, debtor_shown)
                  .ok);
  EXPECT_EQ(records(debtors_.partner_table).last(), u("1003/王丽/138/WLL//0"));
  EXPECT_FALSE(partners::modify_receivable(debtors_, PartnerKey{"1003", u("王丽")},
                                           {"1003", u("王丽"), "137", "WLL", "0"}, debtor_shown)
                   .ok);
  EXPECT_EQ(records(debtors_.partner_table).last(), u("1003/王丽/138/WLL//0"));
}

TEST_F(PartnerRecordsTest, ClassConditionTakesTheClassAndItsSubClassesOnly) {
  {
    Table gysz(suppliers_.partner_table, kPassword);
    // The four classes are chosen to tell a path from a plain prefix. "AB" and "AB\C" both begin
    // with "A" but are not below it; "A\B" is, because a backslash follows.
    ASSERT_TRUE(gysz.append({900003, u("甲"), "", "", "", "", "", 0.0, u("A")}));
    ASSERT_TRUE(gysz.append({900004, u("乙"), "", "", "", "", "", 0.0, u("A\\B")}));
    ASSERT_TRUE(gysz.append({900005, u("丙"), "", "", "", "", "", 0.0, u("AB\\C")}));
    ASSERT_TRUE(gysz.append({900006, u("丁"), "", "", "", "", "", 0.0, u("AB")}));
  }
  // Gathers the names in table order. The callback returns true so that the walk goes on to the
  // next matching record.
  auto names_of = [&](const char* class_path) {
    QStringList names;
    Table gysz(suppliers_.partner_table, kPassword);
    (void)gysz.for_each(partners::suppliers_of_class(u(class_path)), [&](const platform::db::Record& r) {
      names << r.text("单位名称");
      return true;
    });
    return names;
  };
  EXPECT_EQ(names_of("A"), (QStringList{u("甲"), u("乙")}));
  EXPECT_EQ(names_of("A\\B"), QStringList{u("乙")});
  EXPECT_EQ(names_of("AB"), (QStringList{u("丙"), u("丁")}));
  // A parent class that no supplier has directly still finds those below it, here the one stored
  // as 服装\男装.
  EXPECT_EQ(names_of("服装"), QStringList{u("白马男装")});
}

TEST_F(PartnerRecordsTest, StaffPickersTakeTheRosterOrderedByName) {
  ASSERT_TRUE(QDir().mkpath(path("rsk")));
  ASSERT_TRUE(QDir().mkpath(path("lsk")));
  const QString roster = path("rsk/hmc.edb");
  ASSERT_TRUE(platform::db::create_table(
      roster, {{u("档案编号"), platform::db::FieldType::kText, 10}, {u("姓名"), platform::db::FieldType::kText, 10}},
      kPassword));
  // Nobody on the roster: two empty entries.
  EXPECT_EQ(partners::load_staff_rows(roster, path("lsk/lsrsk.edb"), kPassword),
            (QList<partners::StaffMember>{{}, {}}));
  {
    // Rows are stored as number and name, while StaffMember holds the name first. The expected
    // order Li, Wang, Zhang is that of the pronunciation; sorting by Unicode code points would put
    // 张 first.
    Table staff(roster, kPassword);
    ASSERT_TRUE(staff.append({"1002", u("王丽")}));
    ASSERT_TRUE(staff.append({"1001", u("张晓燕")}));
    ASSERT_TRUE(staff.append({"1003", u("李建国")}));
  }
  EXPECT_EQ(partners::load_staff_rows(roster, path("lsk/lsrsk.edb"), kPassword),
            (QList<partners::StaffMember>{{u("李建国"), "1003"}, {u("王丽"), "1002"}, {u("张晓燕"), "1001"}}));
}

// The balance belongs to the documents and a modify never writes it: an amount
// typed into the balance box was dropped while the modify said nothing. It is
// refused naming the box, nothing is written; the amount shown, typed otherwise
// ("120.00" for "120"), changes nothing and the modify goes through.
TEST_F(PartnerRecordsTest, AModifyRefusesABalanceTypedOtherThanShown) {
  const QStringList suppliers_before = records(suppliers_.partner_table);
  const QStringList debtors_before = records(debtors_.partner_table);
  const QStringList subjects_before = subjects();
  // The contact, address and shortcut here differ from the stored ones, yet the final check
  // expects 黄志明, 广州 and BM. Boxes that equal the form shown are not written, even where the record
  // holds something else.
  SupplierForm shown = supplier("900001", "白马男装");
  shown.balance = "120";
  shown.phone = "020";  // as stored: the phone typed below goes over it
  ReceivableForm shown_debtor = debtor("700001", "备用金");
  shown_debtor.balance = "1000";
  // A valid other amount, zero, an empty box and text that is no number are all refused, since
  // none equals the amount shown. Clearing the box does not pass as leaving it alone.
  for (const char* typed : {"500", "0", "", "12abc"}) {
    SCOPED_TRACE(typed);
    SupplierForm boxes = shown;
    // The new name goes along with the bad balance, so the snapshots also prove that neither the
    // record nor the sub-account was renamed before the refusal.
    boxes.name = u("白马男装公司");
    boxes.balance = typed;
    const PartnerOutcome modified =
        partners::modify_supplier(suppliers_, PartnerKey{"900001", u("白马男装")}, boxes, std::nullopt, shown);
    EXPECT_FALSE(modified.ok);
    ASSERT_EQ(modified.messages.size(), 1);
    EXPECT_TRUE(modified.messages[0].warning);
    ReceivableForm debtor_boxes = shown_debtor;
    debtor_boxes.phone = "0571";
    debtor_boxes.balance = typed;
    EXPECT_FALSE(
        partners::modify_receivable(debtors_, PartnerKey{"700001", u("备用金")}, debtor_boxes, shown_debtor).ok);
  }
  EXPECT_EQ(records(suppliers_.partner_table), suppliers_before);
  EXPECT_EQ(records(debtors_.partner_table), debtors_before);
  EXPECT_EQ(subjects(), subjects_before);

  SupplierForm boxes = shown;
  // Balances are compared as amounts, not as text, so 120.00 equals 120. The phone changes from
  // 020 to 020-1, and the stored balance still reads 120 afterwards.
  boxes.balance = "120.00";
  boxes.phone = "020-1";
  ASSERT_TRUE(
      partners::modify_supplier(suppliers_, PartnerKey{"900001", u("白马男装")}, boxes, std::nullopt, shown).ok);
  EXPECT_EQ(records(suppliers_.partner_table).first(), u("900001/白马男装/黄志明/020-1/广州/BM/CG0001/120/服装\\男装"));
}

// A partner the books hold money for: its voucher lines and carried-forward balance
// would be left under a detail no partner has, and a partner added later under the
// name would take them over. Its delete is refused, nothing written; a balance
// carried forward as 0 holds nothing, and such a partner goes.
TEST_F(PartnerRecordsTest, APartnerTheBooksHoldMoneyForIsNotDeleted) {
  const QString customers = path("khk/khsz.edb");
  ASSERT_TRUE(QDir().mkpath(path("khk")));
  ASSERT_TRUE(platform::db::create_table(customers, partners::customer_table_fields(), kPassword));
  {
    Table khsz(customers, kPassword);
    ASSERT_TRUE(khsz.append({800002, u("陈志远")}));
    ASSERT_TRUE(khsz.append({800003, u("刘雅婷")}));
    Table slkm(suppliers_.subject_table, kPassword);
    ASSERT_TRUE(slkm.append({QVariant(), QVariant(), u("应收账款"), u("陈志远"), QVariant(), u("真")}));
    ASSERT_TRUE(slkm.append({QVariant(), QVariant(), u("应收账款"), u("刘雅婷"), QVariant(), u("真")}));
    ASSERT_TRUE(platform::db::create_table(path("hsk/pz.edb"), core::voucher_table_fields(), kPassword));
    Table pz(path("hsk/pz.edb"), kPassword);
    // A purchase on credit from 白马男装, and 陈志远's card money.
    for (const auto& [subject, detail] : {std::pair{"应付账款", "白马男装"}, std::pair{"储值金", "陈志远"}}) {
      ASSERT_TRUE(pz.append_blank());
      ASSERT_TRUE(pz.set_values({{u("核算科目"), u(subject)}, {u("明细科目"), u(detail)}}));
    }
    const platform::db::FieldList balances = {
        {u("年"), platform::db::FieldType::kInt},       {u("月"), platform::db::FieldType::kInt},
        {u("日"), platform::db::FieldType::kInt},       {u("总账科目"), platform::db::FieldType::kText, 30},
        {u("明细科目"), platform::db::FieldType::kText, 40}, {u("借方金额"), platform::db::FieldType::kDouble},
        {u("贷方金额"), platform::db::FieldType::kDouble}, {u("余额"), platform::db::FieldType::kDouble},
        {u("方向"), platform::db::FieldType::kText, 4}};
    ASSERT_TRUE(platform::db::create_table(path("hsk/mxbb.edb"), balances, kPassword));
    Table mxbb(path("hsk/mxbb.edb"), kPassword);
    // The two rows differ in what is left: 3000 - 2000 = 1000 blocks the delete of 备用金, while 500
    // - 500 = 0 lets 王丽 go.
    ASSERT_TRUE(mxbb.append({2025, 12, 31, u("其他应收款"), u("备用金"), 3000, 2000, 1000, u("真")}));
    ASSERT_TRUE(mxbb.append({2025, 12, 31, u("其他应收款"), u("王丽"), 500, 500, 0, u("真")}));
  }
  const partners::CustomerTables customer_tables{customers, suppliers_.subject_table, kPassword};
  // Joins the three partner tables and the shared sub-accounts into one list, so a single
  // comparison covers all three refused deletes.
  const auto all = [&] {
    return records(suppliers_.partner_table) + records(debtors_.partner_table) + records(customers) + subjects();
  };
  const QStringList before = all();
  EXPECT_EQ(partners::delete_supplier(suppliers_, PartnerKey{"900001", u("白马男装")}).messages,
            (QList<PartnerMessage>{{u("“白马男装”已有凭证或期初余额，不能删除")}}));
  EXPECT_EQ(partners::delete_receivable(debtors_, PartnerKey{"700001", u("备用金")}).messages,
            (QList<PartnerMessage>{{u("“备用金”已有凭证或期初余额，不能删除")}}));
  EXPECT_EQ(partners::delete_customer(customer_tables, {"800002", u("陈志远")}).messages,
            (QList<PartnerMessage>{{u("“陈志远”已有凭证或期初余额，不能删除")}}));
  EXPECT_EQ(all(), before);

  // These three show that the refusal is not too broad: 鹿城鞋业 and 刘雅婷 have no lines or balances,
  // and 王丽 has a balance row of 0. One customer, 陈志远, is left.
  EXPECT_TRUE(partners::delete_supplier(suppliers_, PartnerKey{"900002", u("鹿城鞋业")}).ok);
  EXPECT_TRUE(partners::delete_receivable(debtors_, PartnerKey{"1003", u("王丽")}).ok);
  EXPECT_TRUE(partners::delete_customer(customer_tables, {"800003", u("刘雅婷")}).ok);
  EXPECT_EQ(records(customers).size(), 1);
}

}  // namespace
