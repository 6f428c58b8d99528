// What names a customer, a supplier or a sales area: a rename reaches the kept
// documents that name it, a delete is refused while one does, and a freed number
// is neither proposed nor taken again while kept or posted documents name it (a
// kept sale would otherwise resume, and post, for the customer who got the number).

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QToolButton>
#include <tuple>

#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customer_queries.h"
#include "partners/customer_records.h"
#include "partners/customers_state.h"
#include "partners/other_receivables.h"
#include "partners/sales_areas.h"
#include "partners/stored_value_cards.h"
#include "partners/supplier_hub_window.h"
#include "partners/supplier_records.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "shop_windows_fixture.h"
#include "support/dialog_script_check.h"
#include "support/kept_document_fields.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"
#include "support/typing.h"
#include "support/write_fault.h"

namespace {

using namespace partners;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageAnswer;

class PartnerReferencesTest : public partners_test::ShopWindowsTest {
 protected:
  // A saved, not posted document of `folder` ("xsk" sales, "cgk" purchases): its
  // header parts joined by "$" (1 the partner's name, 2 its number, 9 the area).
  void keep_document(const char* folder, const char* number, const QString& header, const QString& partner) {
    const QString table = path(QString::fromUtf8(folder) + "/lszdt.edb");
    ASSERT_TRUE(platform::db::make_table_if_missing(table, tessaro_test::kept_document_fields(), password()));
    Table kept(table, password());
    ASSERT_TRUE(kept.append({QDateTime(QDate(2008, 8, 20), QTime()), u(number), header, QString(), partner}));
  }
  // A posted document of 2008 in `folder` whose 综合 names the partner number `number` (part 6).
  void post(const char* folder, const char* number, const QString& partner_number) {
    const QString table = path(QString::fromUtf8(folder) + "/bjaispltt.edb");
    const platform::db::FieldList fields = {{u("日期"), FieldType::kDateTime, 0},
                                            {u("单据号"), FieldType::kText, 20},
                                            {u("单位名"), FieldType::kText, 30},
                                            {u("综合"), FieldType::kMemo, 0}};
    ASSERT_TRUE(platform::db::make_table_if_missing(table, fields, password()));
    Table posted(table, password());
    ASSERT_TRUE(posted.append({QDateTime(QDate(2008, 8, 20), QTime()), u(number), u("已删除的单位"),
                               u("张晓燕$yyy$ $ $ $1$") + partner_number + u("$401")}));
  }
  // The partner information page's table (hsk\dwxx.edb) at `dwxx`, made when missing.
  bool make_partner_information(const QString& dwxx) const {
    const platform::db::FieldList fields = {{u("总账科目"), FieldType::kText, 30},
                                            {u("单位编码"), FieldType::kText, 20},
                                            {u("单位名称"), FieldType::kText, 40},
                                            {u("联系人"), FieldType::kText, 20}};
    return platform::db::make_table_if_missing(dwxx, fields, password());
  }
  // A voucher line of March 2026 in hsk\pz.edb booking `debit` and `credit` to the
  // detail `name` of `subject`.
  void book_line(const QString& subject, const QString& name, double debit, double credit) {
    Table lines(path("hsk/pz.edb"), password());
    core::VoucherLine line;
    line.year = u("2026");
    line.month = u("3");
    line.ledger_subject = line.account_subject = subject;
    line.detail_subject = name;
    line.debit = debit;
    line.credit = credit;
    ASSERT_TRUE(core::append_voucher_line(lines, line));
  }
  // The books' rows under the details named 周晓…: slkm's subjects and details in
  // record order, then the voucher lines and the balances, each as its SQL
  // expression gives them.
  QStringList books_of_zhou(const char* voucher_row, const char* balance_row) const {
    const auto rows = [this](const char* file, const QString& row) {
      return tessaro_test::sqlite_rows(path(file), "SELECT " + row + " FROM data WHERE 明细科目 LIKE '周晓%' ORDER BY rowid");
    };
    return rows("hsk/slkm.edb", u("总账科目 || '/' || 明细科目")) + rows("hsk/pz.edb", u(voucher_row)) +
           rows("hsk/mxbb.edb", u(balance_row));
  }
  // The customer list's editor opened on the customer numbered `number`; his row, or -1.
  int open_editor_on(CustomerListWindow* list, const char* number) {
    platform::ui::Grid* grid = list->客户高级表;
    for (int r = 1; r < grid->row_count(); ++r) {
      if (grid->text(r, 0) != u(number)) continue;
      grid->set_current_cell(r, 0);
      list->open_editor(false);
      return r;
    }
    return -1;
  }
  QStringList kept(const char* folder) const {
    return tessaro_test::sqlite_rows(path(QString::fromUtf8(folder) + "/lszdt.edb"),
                                     "SELECT 基本 || '|' || 单位名 FROM data ORDER BY rowid");
  }
  QStringList rows_of(const char* table) const {
    return tessaro_test::sqlite_rows(path(table), "SELECT * FROM data ORDER BY rowid");
  }
  // Why a new customer 赵敏 of the number is refused; empty when saved.
  static QString new_customer_refusal(const char* number) {
    CustomerForm form;
    form.number = u(number);
    form.name = u("赵敏");
    form.level = u("普通会员");
    const CustomerOutcome out = save_new_customer(customer_tables(), form);
    return out.ok ? QString() : out.messages.value(0).text;
  }
  CustomerForm stored_customer(const char* number) const {
    const std::optional<QStringList> row = read_customer_row(customers_table_path(), password(), u(number));
    EXPECT_TRUE(row.has_value());
    return customer_form_from_row(row.value_or(QStringList{}));
  }
};

// Each rename reaches the kept documents' partner name, number and area, in the
// change that renames the record.
TEST_F(PartnerReferencesTest, ARenameReachesTheKeptDocumentsThatNameTheRecord) {
  keep_document("xsk", "XS080820001", u("0$王丽华$800002$主仓库$张晓燕$yyy$ $1$401$城东片区$ "), u("王丽华"));
  keep_document("xsk", "XS080820002", u("0$陈志远$800003$主仓库$张晓燕$yyy$ $1$401$城西片区$ "), u("陈志远"));
  keep_document("cgk", "CG080820001", u("1$义乌帽饰商行$900004$主仓库$张晓燕$yyy$ $1$401$ $ "), u("义乌帽饰商行"));
  const struct {
    const char* what;
    std::function<QString()> rename;  // the refusal, empty when done
    const char* folder;
    QStringList expected;
  } cases[] = {
      {"a customer's name",
       [this] {
         CustomerForm form = stored_customer("800002");
         form.name = u("王丽花");
         const CustomerOutcome out = modify_customer(customer_tables(), {"800002", u("王丽华")}, form, std::nullopt);
         return out.ok ? QString() : out.messages.value(0).text;
       },
       "xsk",
       {u("0$王丽花$800002$主仓库$张晓燕$yyy$ $1$401$城东片区$ |王丽花"),
        u("0$陈志远$800003$主仓库$张晓燕$yyy$ $1$401$城西片区$ |陈志远")}},
      {"a sales area's name",
       [] {
         const SaveResult out = rename_area(sales_area_tables(), {"10001", u("城东片区")}, u("城东新区"));
         return out.ok ? QString() : out.error;
       },
       "xsk",
       {u("0$王丽花$800002$主仓库$张晓燕$yyy$ $1$401$城东新区$ |王丽花"),
        u("0$陈志远$800003$主仓库$张晓燕$yyy$ $1$401$城西片区$ |陈志远")}},
      {"a supplier's name and number",
       [] {
         const PartnerOutcome out = modify_partner(PartnerKind::kSupplier, supplier_tables(),
                                                   {"900004", u("义乌帽饰商行")}, "900009", u("义乌帽饰行"), {});
         return out.ok ? QString() : out.messages.value(0).text;
       },
       "cgk",
       {u("1$义乌帽饰行$900009$主仓库$张晓燕$yyy$ $1$401$ $ |义乌帽饰行")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.rename(), QString());
    EXPECT_EQ(kept(c.folder), c.expected);
  }
}

// The kept purchase and storage documents share their partner's place: a kept
// transfer holds its other warehouse where a purchase holds its supplier, code and
// name. A supplier may not take a warehouse's number or name, added or changed;
// one that bears it from before (an older version let it in) is neither
// renumbered nor renamed while kept documents name it, as the change would carry
// the transfers naming the warehouse along; once they are gone it may be.
TEST_F(PartnerReferencesTest, ASupplierIsNotToldFromAWarehouseByTheKeptTransfers) {
  const auto add = [](const char* number, const char* name) {
    SupplierForm form;
    form.number = u(number);
    form.name = u(name);
    const PartnerOutcome out = add_supplier(supplier_tables(), form);
    return out.ok ? QString() : out.messages.value(0).text;
  };
  const auto modify = [](const char* number, const char* name, const char* new_number, const char* new_name) {
    const PartnerOutcome out =
        modify_partner(PartnerKind::kSupplier, supplier_tables(), {u(number), u(name)}, u(new_number), u(new_name), {});
    return out.ok ? QString() : out.messages.value(0).text;
  };
  EXPECT_EQ(add("402", "南门店供货商"), u("编号402已是仓库“南门店仓库”的编号，请换一个编号"));
  EXPECT_EQ(add("900012", " 南门店仓库 "), u("名称“南门店仓库”已是仓库的名称，请换一个名称"));
  EXPECT_EQ(modify("900004", "义乌帽饰商行", "401", "义乌帽饰商行"), u("编号401已是仓库“主仓库”的编号，请换一个编号"));
  EXPECT_EQ(modify("900004", "义乌帽饰商行", "900004", "主仓库"), u("名称“主仓库”已是仓库的名称，请换一个名称"));

  {
    Table suppliers(path("gyk/gysz.edb"), password());
    ASSERT_TRUE(suppliers.append_blank());
    ASSERT_TRUE(suppliers.set_values({{u("单位编号"), 402.0}, {u("单位名称"), u("南门店仓库")}}));
    Table details(path("hsk/slkm.edb"), password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("应付账款"), u("南门店仓库"), QVariant(), u("假")}));
  }
  const QString transfer = u("10$南门店仓库$402$主仓库$张晓燕$yyy$ $1$401$ $ ");
  keep_document("cgk", "DB080820001", transfer, u("南门店仓库"));
  const QStringList kept_before = kept("cgk");
  const QStringList suppliers = rows_of("gyk/gysz.edb");
  const QString refusal =
      u("供应商“南门店仓库”与仓库“南门店仓库”的编号或名称相同，保留的采购和仓储单据分不出指的是哪一个，不能修改");
  EXPECT_EQ(modify("402", "南门店仓库", "900012", "南门店仓库"), refusal);
  EXPECT_EQ(modify("402", "南门店仓库", "402", "南门店供货商"), refusal);
  EXPECT_EQ(kept("cgk"), kept_before);
  EXPECT_EQ(rows_of("gyk/gysz.edb"), suppliers);

  ASSERT_TRUE(Table(path("cgk/lszdt.edb"), password()).zap());
  EXPECT_EQ(modify("402", "南门店仓库", "900012", "南门店供货商"), QString());
}

// A kept document that names the partner or the area (in its header, or only in
// its 单位名) refuses its delete, naming what holds it, and nothing is written;
// once the documents are gone, the same deletes go through.
TEST_F(PartnerReferencesTest, ADeleteIsRefusedWhileAKeptDocumentNamesTheRecord) {
  {
    // 城南片区's only customer moves, so only the kept sale holds the area.
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.replace(platform::db::eq(u("单位名称"), u("刘雅婷")), u("所属区域"), u("城东片区")));
  }
  keep_document("xsk", "XS080820001", u("0$周晓敏$800006$主仓库$张晓燕$yyy$ $1$401$城南片区$ "), u("周晓敏"));
  keep_document("xsk", "XS080820002", QString(), u("李秀英"));
  keep_document("cgk", "CG080820001", u("1$温州鹿城鞋业有限公司$900003$主仓库$张晓燕$yyy$ $1$401$ $ "),
       u("温州鹿城鞋业有限公司"));
  const struct {
    const char* what;
    std::function<QString()> remove;  // the refusal, empty when deleted
    const char* table;
    QString refusal;
  } cases[] = {
      {"a customer a kept sale names",
       [] {
         const CustomerOutcome out = delete_customer(customer_tables(), {"800006", u("周晓敏")}, std::nullopt);
         return out.ok ? QString() : out.messages.value(0).text;
       },
       "khk/khsz.edb", u("客户“周晓敏”仍被保留的销售单据使用，不能删除")},
      {"a customer only a kept sale's 单位名 names",
       [] {
         const CustomerOutcome out = delete_customer(customer_tables(), {"800008", u("李秀英")}, std::nullopt);
         return out.ok ? QString() : out.messages.value(0).text;
       },
       "khk/khsz.edb", u("客户“李秀英”仍被保留的销售单据使用，不能删除")},
      {"a supplier a kept purchase names",
       [] {
         const PartnerOutcome out =
             delete_partner(PartnerKind::kSupplier, supplier_tables(), {"900003", u("温州鹿城鞋业有限公司")});
         return out.ok ? QString() : out.messages.value(0).text;
       },
       "gyk/gysz.edb", u("供应商“温州鹿城鞋业有限公司”仍被保留的采购和仓储单据使用，不能删除")},
      {"an area a kept sale names",
       [] {
         const SaveResult out = delete_area(sales_area_tables(), {"10003", u("城南片区")});
         return out.ok ? QString() : out.error;
       },
       "khk/fqsz.edb", u("销售区域“城南片区”仍被保留的销售单据使用，不能删除")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList before = rows_of(c.table);
    const QStringList details = rows_of("hsk/slkm.edb");
    EXPECT_EQ(c.remove(), c.refusal);
    EXPECT_EQ(rows_of(c.table), before);
    EXPECT_EQ(rows_of("hsk/slkm.edb"), details);
  }
  for (const char* folder : {"xsk", "cgk"}) {
    Table documents(path(QString::fromUtf8(folder) + "/lszdt.edb"), password());
    ASSERT_TRUE(documents.zap());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.remove(), QString());
  }
}

// A partner's sub-account is a detail of the chart, and the contact and bank
// details the partner information page keeps for it (dwxx) are that unit's: a
// customer, supplier or debtor deleted takes his along in the same change, so a
// partner added later under the name starts without them. A namesake under another
// subject keeps his, and so does a partner whose delete is refused.
TEST_F(PartnerReferencesTest, ADeletedPartnerTakesHisPartnerInformationAlong) {
  const QString dwxx = path("hsk/dwxx.edb");
  {
    ASSERT_TRUE(make_partner_information(dwxx));
    Table information(dwxx, password());
    for (const auto& [subject, unit, contact] :
         {std::tuple{"应收账款", "周晓敏", "甲"}, std::tuple{"应付账款", "周晓敏", "乙"},
          std::tuple{"应付账款", "义乌帽饰商行", "丙"}, std::tuple{"其他应收款", "外借押金", "丁"},
          std::tuple{"应收账款", "李秀英", "戊"}})
      ASSERT_TRUE(information.append({u(subject), u("07"), u(unit), u(contact)}));
  }
  ReceivableForm deposit;
  deposit.number = u("700002");
  deposit.name = u("外借押金");
  ASSERT_TRUE(add_receivable(receivable_tables(), deposit).ok);
  keep_document("xsk", "XS080820002", QString(), u("李秀英"));
  EXPECT_TRUE(delete_customer(customer_tables(), {"800006", u("周晓敏")}, std::nullopt).ok);
  EXPECT_TRUE(delete_partner(PartnerKind::kSupplier, supplier_tables(), {"900004", u("义乌帽饰商行")}).ok);
  const PartnerOutcome debtor = delete_receivable(receivable_tables(), {"700002", u("外借押金")}, std::nullopt);
  EXPECT_TRUE(debtor.ok) << debtor.messages.value(0).text.toStdString();
  EXPECT_FALSE(delete_customer(customer_tables(), {"800008", u("李秀英")}, std::nullopt).ok);
  EXPECT_EQ(tessaro_test::sqlite_rows(dwxx, "SELECT 总账科目 || '/' || 单位名称 || '/' || 联系人 FROM data ORDER BY rowid"),
            (QStringList{u("应付账款/周晓敏/乙"), u("应收账款/李秀英/戊")}));

  // A supplier added again under the name has no partner information of the old one.
  SupplierForm form;
  form.number = u("900004");
  form.name = u("义乌帽饰商行");
  ASSERT_TRUE(add_supplier(supplier_tables(), form).ok);
  EXPECT_EQ(tessaro_test::sqlite_rows(dwxx, "SELECT 联系人 FROM data WHERE 单位名称 = '义乌帽饰商行'"), QStringList{});
}

// A customer's card money (储值金) detail is his too. A card opened without money
// books no voucher, and one spent to nothing in a closed year carries a balance of
// nothing: his delete then goes through and takes the detail along, with its
// partner information, in the same change. A card holder whose money the books
// still carry is refused and keeps it. Left behind, the chart showed a card holder
// no list holds, and the next customer of the name took it over.
TEST_F(PartnerReferencesTest, ADeletedCustomerTakesHisCardMoneyDetailAlong) {
  const QString slkm = path("hsk/slkm.edb");
  const QString dwxx = path("hsk/dwxx.edb");
  const CardTables cards{customers_table_path(), path("spk"), path("hsk/pz.edb"), password(),
                         core::detail_subject_table_path(path("hsk"))};
  const CardOutcome opened =
      open_card(cards, {"800003", "C9", u("陈志远"), "1234", ""}, {"yyy", u("澜禾")}, QDate(2026, 3, 5));
  ASSERT_TRUE(opened.ok) << opened.messages.value(0).text.toStdString();
  {
    Table details(slkm, password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("储值金"), u("周晓敏"), QVariant(), u("假")}));
    Table balances(path("hsk/mxbb.edb"), password());
    ASSERT_TRUE(balances.append({2007, 12, 31, u("储值金"), u("周晓敏"), 300.0, 300.0, 0.0, u("假")}));
    ASSERT_TRUE(make_partner_information(dwxx));
    Table information(dwxx, password());
    for (const char* unit : {"陈志远", "周晓敏", "王丽华"})
      ASSERT_TRUE(information.append({u("储值金"), u("07"), u(unit), u("甲")}));
  }
  const auto card_money = [&] {
    return tessaro_test::sqlite_rows(slkm, "SELECT 明细科目 FROM data WHERE 总账科目 = '储值金' ORDER BY rowid");
  };
  const auto informed = [&] {
    return tessaro_test::sqlite_rows(dwxx, "SELECT 单位名称 FROM data WHERE 总账科目 = '储值金' ORDER BY rowid");
  };
  ASSERT_EQ(card_money(), (QStringList{u("王丽华"), u("刘雅婷"), u("孙建国"), u("陈志远"), u("周晓敏")}));

  for (const auto& [number, name] : {std::pair{"800003", "陈志远"}, std::pair{"800006", "周晓敏"}}) {
    const CustomerOutcome deleted = delete_customer(customer_tables(), {number, u(name)}, std::nullopt);
    EXPECT_TRUE(deleted.ok) << name << ": " << deleted.messages.value(0).text.toStdString();
  }
  EXPECT_EQ(card_money(), (QStringList{u("王丽华"), u("刘雅婷"), u("孙建国")}));
  EXPECT_EQ(informed(), QStringList{u("王丽华")});

  // 王丽华's card money is carried in the books: refused, nothing of hers goes.
  const QStringList details = rows_of("hsk/slkm.edb");
  EXPECT_FALSE(delete_customer(customer_tables(), {"800002", u("王丽华")}, std::nullopt).ok);
  EXPECT_EQ(rows_of("hsk/slkm.edb"), details);
  EXPECT_EQ(informed(), QStringList{u("王丽华")});
}

// Two customers of one name (an older version, or an import, let the second in)
// share the name's sub-account, its card money (储值金) detail and the partner
// information under them: deleting one leaves them to the other, who still
// names them; the last of the name takes them along.
TEST_F(PartnerReferencesTest, ACustomerDeletedBesideANamesakeLeavesHimTheNamesDetails) {
  const QString slkm = path("hsk/slkm.edb");
  const QString dwxx = path("hsk/dwxx.edb");
  {
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.append_blank());
    ASSERT_TRUE(customers.set_values({{u("单位编号"), 800009.0}, {u("单位名称"), u("周晓敏")}}));
    Table details(slkm, password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("储值金"), u("周晓敏"), QVariant(), u("假")}));
    ASSERT_TRUE(make_partner_information(dwxx));
    Table information(dwxx, password());
    for (const char* subject : {"应收账款", "储值金"})
      ASSERT_TRUE(information.append({u(subject), u("07"), u("周晓敏"), u("甲")}));
  }
  const auto named = [&] {
    return tessaro_test::sqlite_rows(slkm, "SELECT 总账科目 FROM data WHERE 明细科目 = '周晓敏' ORDER BY rowid") +
           tessaro_test::sqlite_rows(dwxx, "SELECT 总账科目 FROM data WHERE 单位名称 = '周晓敏' ORDER BY rowid");
  };
  const QStringList both = {u("应收账款"), u("储值金"), u("应收账款"), u("储值金")};
  ASSERT_EQ(named(), both);
  for (const char* number : {"800009", "800006"}) {
    SCOPED_TRACE(number);
    const CustomerOutcome deleted = delete_customer(customer_tables(), {number, u("周晓敏")}, std::nullopt);
    ASSERT_TRUE(deleted.ok) << deleted.messages.value(0).text.toStdString();
    EXPECT_EQ(named(), std::string(number) == "800009" ? both : QStringList{});
  }
}

// Two customers of one name share what the books keep under it: the name's
// sub-account and card money detail, the voucher lines and balances booked to
// them, the partner information and the report formulas naming them. Renaming one
// of the two in the editor leaves all of it under the name his namesake keeps and
// gives the new name a sub-account of its own; a kept sale under the name, which
// may be either's, refuses the rename, the name box keeping what was typed.
TEST_F(PartnerReferencesTest, APartnerRenamedBesideANamesakeLeavesHimTheNamesBooks) {
  const QString slkm = path("hsk/slkm.edb");
  const QString dwxx = path("hsk/dwxx.edb");
  const QString formulas = path("hsk/bbbj.ini");
  const QString formula = u("$+应收账款/周晓敏y，+储值金/周晓敏d。");
  {
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.append_blank());
    ASSERT_TRUE(customers.set_values(
        {{u("单位编号"), 800009.0}, {u("单位名称"), u("周晓敏")}, {u("级别"), u("普通会员")}}));
    Table details(slkm, password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("储值金"), u("周晓敏"), QVariant(), u("假")}));
    ASSERT_TRUE(make_partner_information(dwxx));
    Table information(dwxx, password());
    ASSERT_TRUE(information.append({u("应收账款"), u("07"), u("周晓敏"), u("甲")}));
    book_line(u("应收账款"), u("周晓敏"), 500, 0);
    Table balances(path("hsk/mxbb.edb"), password());
    ASSERT_TRUE(balances.append({2025, 12, 31, u("储值金"), u("周晓敏"), 300.0, 300.0, 0.0, u("假")}));
  }
  ASSERT_TRUE(platform::settings::ini_write(formulas, u("lrb"), u("左项目科目"), formula));
  const auto books = [&] {
    return books_of_zhou("'凭证/' || 明细科目 || '/' || CAST(借方金额 AS INTEGER)", "'余额/' || 明细科目") +
           tessaro_test::sqlite_rows(dwxx, "SELECT '信息/' || 单位名称 FROM data WHERE 单位名称 LIKE '周晓%'");
  };
  const QStringList shared = books();
  ASSERT_EQ(shared, QStringList({u("应收账款/周晓敏"), u("储值金/周晓敏"), u("凭证/周晓敏/500"), u("余额/周晓敏"),
                                 u("信息/周晓敏")}));
  const auto names = [&] {
    return tessaro_test::sqlite_rows(path("khk/khsz.edb"), "SELECT 单位编号 || ' ' || 单位名称 FROM data "
                                                             "WHERE 单位编号 IN (800006, 800009) ORDER BY 单位编号");
  };

  auto* list = open<CustomerListWindow>();
  platform::ui::Grid* grid = list->客户高级表;
  const int row = open_editor_on(list, "800006");
  CustomerEditorWindow* editor = list->editor();
  ASSERT_TRUE(row > 0 && editor);
  ASSERT_EQ(editor->名称编辑框->text(), u("周晓敏"));
  const auto rename = [&] {
    editor->名称编辑框->setFocus();
    editor->名称编辑框->selectAll();
    tessaro_test::type_text(editor->名称编辑框, u("周晓明"));
    editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  };

  keep_document("xsk", "XS080820001", u("0$周晓敏$800009$主仓库$张晓燕$yyy$ $1$401$ $ "), u("周晓敏"));
  script_.press(MessageAnswer::kOk);
  rename();
  EXPECT_EQ(script_.shown_texts().value(0), u("客户“周晓敏”仍被保留的销售单据使用，不能修改"));
  EXPECT_EQ(editor->名称编辑框->text(), u("周晓明"));
  EXPECT_EQ(names(), QStringList({u("800006 周晓敏"), u("800009 周晓敏")}));
  EXPECT_EQ(books(), shared);
  EXPECT_EQ(kept("xsk"), QStringList{u("0$周晓敏$800009$主仓库$张晓燕$yyy$ $1$401$ $ |周晓敏")});

  ASSERT_TRUE(Table(path("xsk/lszdt.edb"), password()).zap());
  rename();
  EXPECT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(names(), QStringList({u("800006 周晓明"), u("800009 周晓敏")}));
  EXPECT_EQ(grid->text(row, 1), u("周晓明"));
  QStringList split = shared;
  split.insert(2, u("应收账款/周晓明"));
  EXPECT_EQ(books(), split);
  EXPECT_EQ(platform::settings::ini_read(formulas, u("lrb"), u("左项目科目")), formula);

  // A supplier beside his namesake the same way, through the routine the supplier hub saves by.
  {
    Table suppliers(path("gyk/gysz.edb"), password());
    ASSERT_TRUE(suppliers.append_blank());
    ASSERT_TRUE(suppliers.set_values({{u("单位编号"), 900010.0}, {u("单位名称"), u("义乌帽饰商行")}}));
  }
  const auto payable = [&] {
    return tessaro_test::sqlite_rows(slkm, "SELECT 明细科目 FROM data WHERE 总账科目 = '应付账款' AND 明细科目 LIKE '义乌%'");
  };
  ASSERT_EQ(payable(), QStringList{u("义乌帽饰商行")});
  keep_document("cgk", "CG080820001", u("1$义乌帽饰商行$900010$主仓库$张晓燕$yyy$ $1$401$ $ "), u("义乌帽饰商行"));
  const auto rename_supplier = [] {
    return modify_partner(PartnerKind::kSupplier, supplier_tables(), {"900004", u("义乌帽饰商行")}, "900004",
                          u("义乌帽饰行"), {});
  };
  const PartnerOutcome refused = rename_supplier();
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.messages.value(0).text, u("供应商“义乌帽饰商行”仍被保留的采购和仓储单据使用，不能修改"));
  ASSERT_TRUE(Table(path("cgk/lszdt.edb"), password()).zap());
  const PartnerOutcome renamed = rename_supplier();
  ASSERT_TRUE(renamed.ok) << renamed.messages.value(0).text.toStdString();
  EXPECT_EQ(payable(), QStringList({u("义乌帽饰商行"), u("义乌帽饰行")}));
}

// Of three customers of one name, the one holding a stored-value card is the one
// the name's card money detail (储值金) is kept for. Renamed, he takes it along
// with its balances and voucher lines, so his card and its detail still agree and
// his namesakes, who hold no card, keep none; the name's 应收账款 stays with them.
// Renaming a namesake without a card leaves the detail where it is.
TEST_F(PartnerReferencesTest, TheNamesakeHoldingTheCardTakesItsMoneyDetailAlong) {
  const QString slkm = path("hsk/slkm.edb");
  {
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.find(platform::db::eq(u("单位编号"), 800006)));
    ASSERT_TRUE(customers.set_values({{u("储值卡号"), u("C800006")}, {u("储值金额"), 300.0}}));
    for (const double number : {800009.0, 800010.0}) {
      ASSERT_TRUE(customers.append_blank());
      ASSERT_TRUE(customers.set_values(
          {{u("单位编号"), number}, {u("单位名称"), u("周晓敏")}, {u("级别"), u("普通会员")}}));
    }
    Table details(slkm, password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("储值金"), u("周晓敏"), QVariant(), u("假")}));
    book_line(u("储值金"), u("周晓敏"), 0, 300);
    Table balances(path("hsk/mxbb.edb"), password());
    ASSERT_TRUE(balances.append({2025, 12, 31, u("储值金"), u("周晓敏"), 300.0, 0.0, 300.0, u("假")}));
  }
  const auto books = [&] {
    return books_of_zhou("'凭证/' || 核算科目 || '/' || 明细科目", "'余额/' || 总账科目 || '/' || 明细科目");
  };
  const auto rename = [&](const char* number, const char* name) {
    CustomerForm form =
        customer_form_from_row(read_customer_row(customers_table_path(), password(), u(number)).value());
    const QString old_name = form.name;
    form.name = u(name);
    const CustomerOutcome renamed = modify_customer(customer_tables(), {u(number), old_name}, form, std::nullopt);
    ASSERT_TRUE(renamed.ok) << renamed.messages.value(0).text.toStdString();
  };
  rename("800009", "周晓红");
  EXPECT_EQ(books(), QStringList({u("应收账款/周晓敏"), u("储值金/周晓敏"), u("应收账款/周晓红"), u("凭证/储值金/周晓敏"),
                                  u("余额/储值金/周晓敏")}));
  rename("800006", "周晓明");
  EXPECT_EQ(books(), QStringList({u("应收账款/周晓敏"), u("储值金/周晓明"), u("应收账款/周晓红"), u("应收账款/周晓明"),
                                  u("凭证/储值金/周晓明"), u("余额/储值金/周晓明")}));
}

// Two customers of one name who both hold a card: the name's card money detail
// (储值金) holds the money of both, and nothing booked tells whose is whose. A
// rename of either, in the editor, is refused naming why, the typed name kept and
// nothing written; anything but the name still saves.
TEST_F(PartnerReferencesTest, TwoNamesakesHoldingCardsKeepTheNameTheirCardMoneyIsBookedUnder) {
  const QString slkm = path("hsk/slkm.edb");
  {
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.find(platform::db::eq(u("单位编号"), 800006)));
    ASSERT_TRUE(customers.set_values({{u("储值卡号"), u("C800006")}, {u("储值金额"), 300.0}}));
    ASSERT_TRUE(customers.append_blank());
    ASSERT_TRUE(customers.set_values({{u("单位编号"), 800009.0},
                                      {u("单位名称"), u("周晓敏")},
                                      {u("级别"), u("普通会员")},
                                      {u("储值卡号"), u("C800009")},
                                      {u("储值金额"), 200.0}}));
    Table details(slkm, password());
    ASSERT_TRUE(details.append({QVariant(), QVariant(), u("储值金"), u("周晓敏"), QVariant(), u("假")}));
    book_line(u("储值金"), u("周晓敏"), 0, 500);
  }
  const auto books = [&] {
    return books_of_zhou("'凭证/' || 核算科目 || '/' || 明细科目", "'余额/' || 总账科目 || '/' || 明细科目");
  };
  const QStringList shared = books();
  ASSERT_EQ(shared, QStringList({u("应收账款/周晓敏"), u("储值金/周晓敏"), u("凭证/储值金/周晓敏")}));
  const QStringList customers = rows_of("khk/khsz.edb");
  const QString refusal =
      u("客户“周晓敏”和同名客户都持有储值卡，储值金明细“周晓敏”分不出各是谁的，不能改名；其他资料可以照常修改");

  auto* list = open<CustomerListWindow>();
  const int row = open_editor_on(list, "800009");
  CustomerEditorWindow* editor = list->editor();
  ASSERT_TRUE(row > 0 && editor);
  ASSERT_EQ(editor->名称编辑框->text(), u("周晓敏"));
  editor->名称编辑框->setFocus();
  editor->名称编辑框->selectAll();
  tessaro_test::type_text(editor->名称编辑框, u("周晓明"));
  script_.press(MessageAnswer::kOk);
  editor->工具条1->button(CustomerEditorWindow::kModifyButton)->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{refusal});
  EXPECT_EQ(editor->名称编辑框->text(), u("周晓明"));
  EXPECT_EQ(rows_of("khk/khsz.edb"), customers);
  EXPECT_EQ(books(), shared);

  // The other holder the same way, through the routine the editor saves by.
  CustomerForm other =
      customer_form_from_row(read_customer_row(customers_table_path(), password(), "800006").value());
  other.name = u("周晓红");
  const CustomerOutcome refused = modify_customer(customer_tables(), {"800006", u("周晓敏")}, other, std::nullopt);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.messages.value(0).text, refusal);
  EXPECT_EQ(rows_of("khk/khsz.edb"), customers);
  EXPECT_EQ(books(), shared);

  // Whatever else is changed saves as before: only the name is held.
  CustomerForm form = customer_form_from_row(read_customer_row(customers_table_path(), password(), "800009").value());
  form.shortcut = u("ZXM");
  const CustomerOutcome saved = modify_customer(customer_tables(), {"800009", u("周晓敏")}, form, std::nullopt);
  EXPECT_TRUE(saved.ok) << saved.messages.value(0).text.toStdString();
  EXPECT_EQ(books(), shared);
}

// A supplier deleted while a posted purchase names its number: 新增 proposes the
// next number, and the freed one typed again is refused; so for a customer whose
// number a kept sale still holds.
TEST_F(PartnerReferencesTest, AFreedNumberDocumentsStillNameIsNeitherProposedNorTaken) {
  post("cgk", "CG080820001", u("900004"));
  ASSERT_TRUE(delete_partner(PartnerKind::kSupplier, supplier_tables(), {"900004", u("义乌帽饰商行")}).ok);
  auto* hub = open<SupplierHubWindow>();
  hub->供应工具条->button(SupplierHubWindow::kNewButton)->click();
  EXPECT_EQ(hub->编号编辑框11->text(), "900006");
  const QStringList suppliers = rows_of("gyk/gysz.edb");
  hub->编号编辑框11->setText("900004");
  hub->名称编辑框11->setText(u("石狮男装厂"));
  script_.press(MessageAnswer::kOk);
  hub->供应工具条1->button(SupplierHubWindow::kSaveButton)->click();
  ASSERT_FALSE(script_.shown_texts().isEmpty());
  EXPECT_EQ(script_.shown_texts().last(), u("编号900004仍被采购和仓储单据使用，请换一个编号"));
  EXPECT_EQ(rows_of("gyk/gysz.edb"), suppliers);

  // 李秀英 gone from the list (another program removed her) while a kept sale holds her number.
  keep_document("xsk", "XS080820001", u("0$李秀英$800008$主仓库$张晓燕$yyy$ $1$401$城西片区$ "), u("李秀英"));
  {
    Table customers(customers_table_path(), password());
    ASSERT_TRUE(customers.remove(platform::db::eq(u("单位编号"), 800008.0)));
  }
  EXPECT_TRUE(partner_number_still_named(PartnerKind::kCustomer, "800008", password()));
  EXPECT_EQ(new_customer_refusal("800008"), u("编号800008仍被保留的销售单据使用，请换一个编号"));
}

// The statements' line formulas name a partner's sub-account as a detail term
// under his subjects ("+应收账款/王丽华y"): a rename carries every such term (the
// statement would otherwise count the sub-account 0 without a word), leaving
// terms of another subject or another detail as written; and a delete is refused
// while a formula names him.
TEST_F(PartnerReferencesTest, ARenameCarriesTheReportFormulasThatNameHisSubAccount) {
  const QString file = path("hsk/bbbj.ini");
  const QString income = u("$+应收账款/王丽华y，+储值金/王丽华d，+银行存款/王丽华y，+应收账款/王丽华2y。"
                           "$-应付账款/义乌帽饰商行y，+应收账款/义乌帽饰商行y。$+其他应收款/备用金y。%+01一");
  const QString balance = u("0。$+应收账款/王丽华j，+应付账款/义乌帽饰商行d，+其他应收款/备用金y");
  ASSERT_TRUE(platform::settings::ini_write(file, u("lrb"), u("左项目科目"), income));
  ASSERT_TRUE(platform::settings::ini_write(file, u("zcfzb"), u("右项目科目"), balance));
  const struct {
    const char* what;
    const char* table;
    std::function<PartnerOutcome()> rename;
    QString income;
    QString balance;
  } cases[] = {
      {"a customer: his receivable and his card money", "khk/khsz.edb",
       [this] {
         CustomerForm form = stored_customer("800002");
         form.name = u("王丽花");
         return modify_customer(customer_tables(), {"800002", u("王丽华")}, form, std::nullopt);
       },
       u("$+应收账款/王丽花y，+储值金/王丽花d，+银行存款/王丽华y，+应收账款/王丽华2y。"
         "$-应付账款/义乌帽饰商行y，+应收账款/义乌帽饰商行y。$+其他应收款/备用金y。%+01一"),
       u("0。$+应收账款/王丽花j，+应付账款/义乌帽饰商行d，+其他应收款/备用金y")},
      {"a supplier: his payable, not a receivable of the same name", "gyk/gysz.edb",
       [] {
         return modify_partner(PartnerKind::kSupplier, supplier_tables(), {"900004", u("义乌帽饰商行")}, "900004",
                               u("义乌帽饰行"), {});
       },
       u("$+应收账款/王丽花y，+储值金/王丽花d，+银行存款/王丽华y，+应收账款/王丽华2y。"
         "$-应付账款/义乌帽饰行y，+应收账款/义乌帽饰商行y。$+其他应收款/备用金y。%+01一"),
       u("0。$+应收账款/王丽花j，+应付账款/义乌帽饰行d，+其他应收款/备用金y")},
      {"a debtor: his other receivable", "gyk/yssz.edb",
       [] {
         return modify_receivable(receivable_tables(), {"700001", u("备用金")},
                                  {"700001", u("零用金"), QString(), u("BYJ"), u("1000")});
       },
       u("$+应收账款/王丽花y，+储值金/王丽花d，+银行存款/王丽华y，+应收账款/王丽华2y。"
         "$-应付账款/义乌帽饰行y，+应收账款/义乌帽饰商行y。$+其他应收款/零用金y。%+01一"),
       u("0。$+应收账款/王丽花j，+应付账款/义乌帽饰行d，+其他应收款/零用金y")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The formulas are carried in the rename's own change: a template file that
    // cannot be written (a full disk) refuses the whole rename, and nothing of it
    // is left behind.
    const QStringList partners_before = rows_of(c.table);
    const QString income_before = platform::settings::ini_read(file, u("lrb"), u("左项目科目"));
    const QString balance_before = platform::settings::ini_read(file, u("zcfzb"), u("右项目科目"));
    {
      const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite);
      EXPECT_FALSE(c.rename().ok);
    }
    EXPECT_EQ(rows_of(c.table), partners_before);
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), u("左项目科目")), income_before);
    EXPECT_EQ(platform::settings::ini_read(file, u("zcfzb"), u("右项目科目")), balance_before);
    const PartnerOutcome out = c.rename();
    ASSERT_TRUE(out.ok) << out.messages.value(0).text.toStdString();
    EXPECT_TRUE(out.messages.isEmpty()) << out.messages.value(0).text.toStdString();
    EXPECT_EQ(platform::settings::ini_read(file, u("lrb"), u("左项目科目")), c.income);
    EXPECT_EQ(platform::settings::ini_read(file, u("zcfzb"), u("右项目科目")), c.balance);
  }

  // A formula naming the supplier holds back his delete; the list keeps him.
  const QStringList suppliers = rows_of("gyk/gysz.edb");
  const PartnerOutcome refused =
      delete_partner(PartnerKind::kSupplier, supplier_tables(), {"900004", u("义乌帽饰行")});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.messages.value(0).text, u("供应商“义乌帽饰行”仍被报表模板使用，不能删除"));
  EXPECT_EQ(rows_of("gyk/gysz.edb"), suppliers);
}

}  // namespace

namespace {

// A card opened without money books no voucher, so its holder may be deleted; the
// card journal still names his number, and a number freed so is neither proposed
// nor taken again: the next customer given it would take over his card bookings.
TEST_F(PartnerReferencesTest, AFreedNumberTheCardJournalNamesIsNotGivenAgain) {
  ASSERT_FALSE(partner_number_still_named(PartnerKind::kCustomer, "800003", password()));
  const CardTables cards{customers_table_path(), path("spk"), path("hsk/pz.edb"), password(),
                         core::detail_subject_table_path(path("hsk"))};
  const CardOutcome opened =
      open_card(cards, {"800003", "C9", u("陈志远"), "1234", "0"}, {"yyy", u("澜禾")}, QDate(2026, 3, 5));
  ASSERT_TRUE(opened.ok) << opened.messages.value(0).text.toStdString();
  ASSERT_TRUE(delete_customer(customer_tables(), {"800003", u("陈志远")}).ok);

  EXPECT_TRUE(partner_number_still_named(PartnerKind::kCustomer, "800003", password()));
  EXPECT_EQ(new_customer_refusal("800003"), u("编号800003仍被储值卡流水使用，请换一个编号"));
}

}  // namespace
