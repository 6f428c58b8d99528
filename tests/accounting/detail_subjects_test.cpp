#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/partner_information.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "support/sqlite_rows.h"

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;

class DetailSubjectsTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
    rights_ = settings_rights_at_opening();
  }
  QString book(const QString& name) const { return path("hsk") + u("/") + name; }
  int count(const QString& table, const platform::db::Condition& c) {
    Table t(book(table), state.table_password);
    return t.count(c);
  }
  static platform::db::Condition pair(const char* subject, const char* detail) {
    return eq(u("总账科目"), u(subject)) && eq(u("明细科目"), u(detail));
  }
  void add_voucher_line(const char* ledger, const char* account, const char* detail, double debit) {
    Table pz(book("pz.edb"), state.table_password);
    ASSERT_TRUE(pz.append({}));
    ASSERT_TRUE(pz.set_values({{u("总账科目"), u(ledger)}, {u("核算科目"), u(account)}, {u("明细科目"), u(detail)},
                               {u("借方金额"), debit}}));
    ASSERT_TRUE(pz.close());
  }
  static QString text_of(const DetailOutcome& o) { return o.notice ? o.notice->text : QString(); }
  static QString text_of(const BookOutcome& o) { return o.notices.isEmpty() ? QString() : o.notices[0].text; }
  static QString text_of(const SubjectOutcome& o) { return o.notice ? o.notice->text : QString(); }

  SettingsRights rights_;
  QString direction_ = u("真");  // the fund type page 科目设置 shows
};

TEST_F(DetailSubjectsTest, ThreeColumnAddChecksInOrder) {
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {std::nullopt, std::nullopt, u("x"), direction_})), u("请选择总账科目名称"));
  // A subject with multi-column details in dlkm takes no three-column one, whatever
  // a window lists; the check comes before the entry's own.
  ASSERT_TRUE(add_multi_column_detail(rights_, u("营业外支出"), u("罚款")).done);
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("营业外支出"), std::nullopt, QString(), direction_})), u("存在多栏时不能添加三栏"));
  EXPECT_EQ(count(u("slkm.edb"), eq(u("总账科目"), u("营业外支出"))), 0);
  direction_.clear();
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), direction_})), u("请选择资金类型"));
  direction_ = u("真");
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, QString(), direction_})), u("请填写明细科目名称"));
  EXPECT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), direction_}).done);
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), direction_})), u("名称重复，请修改"));
  EXPECT_TRUE(add_three_column_detail(rights_, {u("现金"), std::nullopt, u("招商银行"), direction_}).done);
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "招商银行")), 1);
  // Under a partner subject: a new name is sent to the partner set-up, a
  // customer's name is a duplicate first.
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("应收账款"), std::nullopt, u("新客户"), direction_})), kPartnerSubjectMessage);
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("应收账款"), std::nullopt, u("王丽华"), direction_})), u("名称重复，请修改"));
  rights_.may_change_settings = 0;
  EXPECT_EQ(add_three_column_detail(rights_, {u("现金"), std::nullopt, u("y"), direction_}).notice,
            (Notice{u("你没有操作权限！"), NoticeIcon::kWarning}));
}

// A name a detail beside it holds with blanks around (or without them) is refused
// by the add and the rename, nothing written; a detail keeps its own name.
TEST_F(DetailSubjectsTest, ANameASiblingHoldsWithBlanksAroundIsRefused) {
  rights_.mode_flag = 1;  // the banks are built in otherwise
  ASSERT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), direction_}).done);
  const int details = count(u("slkm.edb"), eq(u("总账科目"), u("银行存款")));
  EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u(" 招商银行 "), direction_})),
            u("名称重复，请修改"));
  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("银行存款"), u("工商银行"), u(" 招商银行"), direction_})),
            u("名称重复，请修改"));
  EXPECT_EQ(count(u("slkm.edb"), eq(u("总账科目"), u("银行存款"))), details);
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "工商银行")), 1);
  EXPECT_TRUE(rename_three_column_detail(rights_, {u("银行存款"), u("招商银行"), u("招商银行"), direction_}).done);
}

// A name of blanks only (half or full width, a tab) is no name: a list would show an
// empty row that vouchers, books and balances could be filed under, and a
// multi-column book would get a column no one can read.
TEST_F(DetailSubjectsTest, ANameOfBlanksOnlyIsRefusedLikeAnEmptyOne) {
  rights_.mode_flag = 1;  // the banks are built in otherwise
  const QString wide(QChar(0x3000));
  for (const QString& blank : {u("  "), wide, u("\t") + wide}) {
    SCOPED_TRACE(blank.toStdString());
    EXPECT_EQ(text_of(add_first_level_subject(rights_, {blank, u("kb"), true, false})), u("请填写科目名称"));
    EXPECT_EQ(count(u("zzkm.edb"), eq(u("总账科目"), blank)), 0);
    EXPECT_EQ(text_of(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, blank, direction_})),
              u("请填写明细科目名称"));
    EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("银行存款"), u("工商银行"), blank, direction_})),
              u("请填写明细科目名称"));
    EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "工商银行")), 1);
    EXPECT_EQ(text_of(add_multi_column_detail(rights_, u("营业外支出"), blank)), u("请填写明细科目名称"));
    EXPECT_EQ(count(u("slkm.edb"), eq(u("明细科目"), blank)) + count(u("dlkm.edb"), eq(u("明细科目"), blank)),
              0);
  }
}

// A subject or detail stored with blanks around its name by an older program is
// changed as stored: its name typed without them is no rename (nothing carried,
// no second record), and its other entries still change.
TEST_F(DetailSubjectsTest, ANameStoredWithBlanksPassesAsStored) {
  rights_.mode_flag = 1;
  {
    Table zzkm(book(u("zzkm.edb")), state.table_password);
    ASSERT_TRUE(zzkm.append({u(" 装修费 "), u("真"), u("zxf")}));
    Table slkm(book(u("slkm.edb")), state.table_password);
    ASSERT_TRUE(slkm.append({0, 0, u("银行存款"), u(" 民生银行"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  const SubjectEntry shown{u(" 装修费 "), u("zxf"), true, false};
  const SubjectOutcome changed =
      change_first_level_subject(rights_, u(" 装修费 "), {u("装修费"), u("zxf2"), true, false}, shown);
  ASSERT_TRUE(changed.done) << text_of(changed).toStdString();
  EXPECT_EQ(changed.name, u(" 装修费 "));
  EXPECT_EQ(count(u("zzkm.edb"), eq(u("总账科目"), u(" 装修费 ")) && eq(u("快捷方式"), u("zxf2"))), 1);
  EXPECT_EQ(count(u("zzkm.edb"), eq(u("总账科目"), u("装修费"))), 0);
  const DetailOutcome renamed = rename_three_column_detail(rights_, {u("银行存款"), u(" 民生银行"), u("民生银行 "), direction_});
  ASSERT_TRUE(renamed.done) << text_of(renamed).toStdString();
  EXPECT_EQ(renamed.name, u(" 民生银行"));
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", " 民生银行")), 1);
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "民生银行")), 0);
  // A new name typed with blanks is stored without them.
  const DetailOutcome added = add_three_column_detail(rights_, {u("现金"), std::nullopt, u("\t备用金　"), direction_});
  ASSERT_TRUE(added.done);
  EXPECT_EQ(added.name, u("备用金"));
  EXPECT_EQ(count(u("slkm.edb"), pair("现金", "备用金")), 1);
}

// A detail takes its own subject's fund type: under a subject without one it
// is refused, never given the direction left from the subject shown before.
TEST_F(DetailSubjectsTest, DetailsTakeTheirSubjectsFundTypeOrAreRefused) {
  {
    Table zzkm(book(u("zzkm.edb")), state.table_password);
    ASSERT_TRUE(zzkm.append({u("无类型科目"), QString(), u("wlx")}));
    ASSERT_TRUE(zzkm.append({u("怪类型科目"), u("是"), u("glx")}));
  }
  platform::db::close_all_tables();
  for (const char* subject : {"无类型科目", "怪类型科目"}) {
    SCOPED_TRACE(subject);
    direction_ = u("真");  // left from the subject shown before
    EXPECT_EQ(text_of(add_three_column_detail(rights_, {u(subject), std::nullopt, u("甲"), direction_})), kNoFundTypeDetailMessage);
    EXPECT_EQ(text_of(add_multi_column_detail(rights_, u(subject), u("乙"))), kNoFundTypeDetailMessage);
    EXPECT_EQ(count(u("slkm.edb"), eq(u("总账科目"), u(subject))), 0);
    EXPECT_EQ(count(u("dlkm.edb"), eq(u("总账科目"), u(subject))), 0);
  }
  // A liability subject shown after an asset one: its detail is "假".
  direction_ = u("真");
  ASSERT_TRUE(add_three_column_detail(rights_, {u("短期借款"), std::nullopt, u("工行贷款"), direction_}).done);
  Table slkm(book(u("slkm.edb")), state.table_password);
  ASSERT_TRUE(slkm.find(pair("短期借款", "工行贷款")));
  EXPECT_EQ(slkm.text(u("方向")), u("假"));
}

// A rename and a book save, like the adds, take the subject's own fund type, never
// the one another page (明细科目余额结转 showing 应付账款) left behind; under a
// subject without one they are refused and write nothing.
TEST_F(DetailSubjectsTest, ARenameAndABookSaveKeepTheSubjectsOwnFundType) {
  ASSERT_TRUE(add_three_column_detail(rights_, {u("固定资产"), std::nullopt, u("电脑"), direction_}).done);
  ASSERT_TRUE(add_multi_column_detail(rights_, u("待摊费用"), u("房租")).done);
  {
    Table zzkm(book(u("zzkm.edb")), state.table_password);
    ASSERT_TRUE(zzkm.append({u("无类型科目"), QString(), u("wlx")}));
    ASSERT_TRUE(zzkm.append({u("无类型二"), QString(), u("wle")}));
    Table slkm(book(u("slkm.edb")), state.table_password);
    ASSERT_TRUE(slkm.append({0, 0, u("无类型科目"), u("甲"), 0, u("真")}));
    Table dlkm(book(u("dlkm.edb")), state.table_password);
    ASSERT_TRUE(dlkm.append({0, 0, u("无类型二"), u("乙"), u("真")}));
  }
  platform::db::close_all_tables();
  direction_ = u("假");
  ASSERT_TRUE(rename_three_column_detail(rights_, {u("固定资产"), u("电脑"), u("笔记本电脑"), direction_}).done);
  ASSERT_TRUE(save_multi_column_book(rights_, u("待摊费用"), {u("房租")}).done);
  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("无类型科目"), u("甲"), u("丙"), direction_})), kNoFundTypeDetailMessage);
  EXPECT_EQ(text_of(save_multi_column_book(rights_, u("无类型二"), {u("乙")})), kNoFundTypeDetailMessage);
  platform::db::close_all_tables();
  EXPECT_EQ(tessaro_test::sqlite_rows(book(u("slkm.edb")),
                                      u("SELECT 总账科目 || '/' || 明细科目 || '/' || 方向 FROM data WHERE 总账科目 "
                                        "IN ('固定资产', '无类型科目') ORDER BY rowid")),
            (QStringList{u("固定资产/笔记本电脑/真"), u("无类型科目/甲/真")}));
  EXPECT_EQ(tessaro_test::sqlite_rows(book(u("dlkm.edb")),
                                      u("SELECT 总账科目 || '/' || 明细科目 || '/' || 方向 FROM data WHERE 总账科目 "
                                        "IN ('待摊费用', '无类型二') ORDER BY rowid")),
            (QStringList{u("无类型二/乙/真"), u("待摊费用/房租/真")}));  // the save writes its list anew
  EXPECT_FALSE(QFile::exists(multi_column_template_path(u("无类型二")).value_or(QString())));
}

// A wage structure books into a bank account and a subject of the chart: the
// account's rename reaches it, and neither the account nor the subject is deleted
// while it names them (the wages would be booked under names the chart lost).
TEST_F(DetailSubjectsTest, TheWageStructuresFollowARenameAndHoldTheirSubjectsAndDetails) {
  rights_.mode_flag = 1;
  ASSERT_TRUE(add_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("招商银行"), direction_}).done);
  ASSERT_TRUE(add_first_level_subject(rights_, {u("福利费用"), u("flfy"), true, false}).done);
  {
    Table structures(path("gzk/jg.edb"), state.table_password);
    ASSERT_TRUE(structures.append({u("管理人员"), u("银行存款"), u("招商银行"), u("张晓燕")}));
    ASSERT_TRUE(structures.append({u("管理人员"), u("福利费用"), QString(), u("张晓燕")}));
    ASSERT_TRUE(structures.close());
  }
  const auto structures_naming = [this](const char* subject, const char* detail) {
    Table structures(path("gzk/jg.edb"), state.table_password);
    return structures.count(eq(u("一级科目"), u(subject)) && eq(u("明细科目"), u(detail)));
  };
  const int named = structures_naming("银行存款", "招商银行");
  ASSERT_GE(named, 1);
  const DetailOutcome renamed = rename_three_column_detail(rights_, {u("银行存款"), u("招商银行"), u("招商银行城东"), direction_});
  ASSERT_TRUE(renamed.done) << text_of(renamed).toStdString();
  EXPECT_EQ(structures_naming("银行存款", "招商银行城东"), named);
  EXPECT_EQ(structures_naming("银行存款", "招商银行"), 0);

  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("银行存款"), u("招商银行城东"), QString(), direction_})),
            u("明细科目“招商银行城东”仍被工资结构使用，不能删除"));
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "招商银行城东")), 1);
  const SubjectOutcome deleted = delete_first_level_subject(rights_, u("福利费用"));
  EXPECT_FALSE(deleted.done);
  EXPECT_EQ(deleted.notice.value_or(Notice{}).text, u("科目“福利费用”仍被工资结构使用，不能删除"));
  EXPECT_EQ(count(u("zzkm.edb"), eq(u("总账科目"), u("福利费用"))), 1);
}

TEST_F(DetailSubjectsTest, ThreeColumnRenameCarriesTheNameIntoVouchersBalancesAndPartners) {
  rights_.mode_flag = 1;  // the banks are built in otherwise
  ASSERT_TRUE(platform::db::create_table(book(u("dwxx.edb")),
                                         {{u("总账科目"), FieldType::kText, 30}, {u("单位编码"), FieldType::kText, 20},
                                          {u("单位名称"), FieldType::kText, 40}},
                                         state.table_password));
  {
    Table dwxx(book(u("dwxx.edb")), state.table_password);
    ASSERT_TRUE(dwxx.append({u("银行存款"), u("01"), u("工商银行")}));
    ASSERT_TRUE(dwxx.append({u("其他"), u("02"), u("工商银行")}));
    ASSERT_TRUE(dwxx.close());
  }
  add_voucher_line("", "银行存款", "工商银行", 5);
  add_voucher_line("", "其他应收款", "工商银行", 6);
  const int lines = count(u("pz.edb"), eq(u("核算科目"), u("银行存款")) && eq(u("明细科目"), u("工商银行")));
  ASSERT_GE(lines, 2);
  const DetailOutcome outcome = rename_three_column_detail(rights_, {u("银行存款"), u("工商银行"), u("工商银行城东"), direction_});
  ASSERT_TRUE(outcome.done) << text_of(outcome).toStdString();
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "工商银行城东")), 1);
  EXPECT_EQ(count(u("slkm.edb"), pair("银行存款", "工商银行")), 0);
  EXPECT_EQ(count(u("pz.edb"), eq(u("核算科目"), u("银行存款")) && eq(u("明细科目"), u("工商银行城东"))), lines);
  EXPECT_EQ(count(u("pz.edb"), eq(u("核算科目"), u("其他应收款")) && eq(u("明细科目"), u("工商银行"))), 1);
  EXPECT_EQ(count(u("mxbb.edb"), pair("银行存款", "工商银行城东")), 1);
  EXPECT_EQ(count(u("mxbb.edb"), pair("银行存款", "工商银行")), 0);
  EXPECT_EQ(count(u("dwxx.edb"), eq(u("总账科目"), u("银行存款")) && eq(u("单位名称"), u("工商银行城东"))), 1);
  EXPECT_EQ(count(u("dwxx.edb"), eq(u("总账科目"), u("其他")) && eq(u("单位名称"), u("工商银行"))), 1);

  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("银行存款"), u("工商银行城东"), u("建设银行"), direction_})), u("名称重复，请修改"));
  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("银行存款"), u("工商银行城东"), QString(), direction_})), u("请填写明细科目名称"));
  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("应收账款"), u("王丽华"), u("王丽"), direction_})), kPartnerSubjectMessage);
  EXPECT_FALSE(rename_three_column_detail(rights_, {u("银行存款"), std::nullopt, u("x"), direction_}).notice);
}

TEST_F(DetailSubjectsTest, ThreeColumnDeleteIsRefusedWhileAVoucherUsesTheDetail) {
  {
    Table slkm(book(u("slkm.edb")), state.table_password);
    ASSERT_TRUE(slkm.append({0, 0, u("财务费用"), u("汇兑损益"), 0, u("真")}));
    ASSERT_TRUE(slkm.append({0, 0, u("财务费用"), u("汇兑损益"), 0, u("真")}));
    ASSERT_TRUE(slkm.close());
  }
  add_voucher_line("", "财务费用", "汇兑损益", 0);
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("汇兑损益"), QString()})), u("发现该科目已制作凭证，不能删除"));
  {
    Table pz(book(u("pz.edb")), state.table_password);
    ASSERT_TRUE(pz.remove(eq(u("明细科目"), u("汇兑损益"))));
    ASSERT_TRUE(pz.close());
  }
  EXPECT_TRUE(delete_three_column_detail(rights_, {u("财务费用"), u("汇兑损益"), QString()}).done);
  EXPECT_EQ(count(u("slkm.edb"), pair("财务费用", "汇兑损益")), 0);
  // Built-in and partner details stay.
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("利息"), QString()})), u("软件内置项目，不能删除"));
  // A rename of one is refused as what it is.
  EXPECT_EQ(text_of(rename_three_column_detail(rights_, {u("财务费用"), u("利息"), u("存款利息")})),
            u("软件内置项目，不能修改"));
  EXPECT_EQ(count(u("slkm.edb"), pair("财务费用", "利息")), 1);
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("应付账款"), u("新供应商"), QString()})), kPartnerSubjectMessage);
  // A voucher table that cannot be read might hold the detail.
  QFile::remove(book(u("pz.edb")));
  ASSERT_TRUE(QFile(book(u("pz.edb"))).open(QIODevice::WriteOnly));
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("手续费"), QString()})), u("软件内置项目，不能删除"));
  rights_.mode_flag = 1;
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("手续费"), QString()})), u("删除失败"));
  QFile::remove(book(u("pz.edb")));
  EXPECT_TRUE(delete_three_column_detail(rights_, {u("财务费用"), u("手续费"), QString()}).done);
}

// A unit's partner information is the detail's own: deleted, the detail takes it
// along, and a detail added later under the name starts with empty boxes. The
// same name under another subject, and the subject's other units, keep theirs.
TEST_F(DetailSubjectsTest, ADeletedDetailTakesItsPartnerInformationAlong) {
  rights_.mode_flag = 1;
  for (const auto& [subject, detail] : {std::pair{"财务费用", "城东支行"}, std::pair{"财务费用", "城西支行"},
                                        std::pair{"营业外支出", "城东支行"}})
    ASSERT_TRUE(add_three_column_detail(rights_, {u(subject), std::nullopt, u(detail), direction_}).done);
  const auto record = [](const char* subject, const char* unit, const char* contact) {
    return PartnerRecord{u(subject), u("07"),   u(unit),   u("中山路1号"), u("8812"), u(contact),
                         QString(),  QString(), u("工行"), u("6222"),      QString(), QString()};
  };
  for (const PartnerRecord& r :
       {record("财务费用", "城东支行", "赵一"), record("财务费用", "城西支行", "钱二"),
        record("营业外支出", "城东支行", "孙三")})
    ASSERT_EQ(save_partner_record(r).text, u("保存完成"));

  const DetailOutcome deleted =
      delete_three_column_detail(rights_, {u("财务费用"), u("城东支行"), QString()});
  ASSERT_TRUE(deleted.done) << text_of(deleted).toStdString();
  EXPECT_FALSE(find_partner_record(u("财务费用"), u("城东支行")).has_value());
  EXPECT_EQ(find_partner_record(u("财务费用"), u("城西支行")).value_or(PartnerRecord{}).value(5), u("钱二"));
  EXPECT_EQ(find_partner_record(u("营业外支出"), u("城东支行")).value_or(PartnerRecord{}).value(5),
            u("孙三"));
  ASSERT_TRUE(
      add_three_column_detail(rights_, {u("财务费用"), std::nullopt, u("城东支行"), direction_}).done);
  EXPECT_FALSE(find_partner_record(u("财务费用"), u("城东支行")).has_value());

  // A delete refused keeps the record.
  add_voucher_line("", "财务费用", "城西支行", 3);
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("城西支行"), QString()})),
            u("发现该科目已制作凭证，不能删除"));
  EXPECT_TRUE(find_partner_record(u("财务费用"), u("城西支行")).has_value());
}

// A detail whose carried-forward figure (mxbb.edb) holds an amount still carries
// money: deleted, the figure would stand under no detail of the chart and pass
// to one added later under the name. Both kinds of detail refuse and stay; a
// figure of 0 refuses nothing.
TEST_F(DetailSubjectsTest, ADetailWithACarriedForwardAmountCannotBeDeleted) {
  rights_.mode_flag = 1;
  for (const char* detail : {"汇兑损益", "现金折扣"})
    ASSERT_TRUE(add_three_column_detail(rights_, {u("财务费用"), std::nullopt, u(detail), direction_}).done);
  ASSERT_TRUE(add_multi_column_detail(rights_, u("营业外支出"), u("罚款")).done);
  {
    Table mxbb(book(u("mxbb.edb")), state.table_password);
    const struct {
      const char* subject;
      const char* detail;
      double balance;
    } figures[] = {{"财务费用", "汇兑损益", 120}, {"财务费用", "现金折扣", 0}, {"营业外支出", "罚款", -5}};
    for (const auto& f : figures) {
      ASSERT_TRUE(mxbb.append({}));
      ASSERT_TRUE(mxbb.set_values({{u("年"), 2007}, {u("月"), 12}, {u("总账科目"), u(f.subject)},
                                   {u("明细科目"), u(f.detail)}, {u("余额"), f.balance}}));
    }
    ASSERT_TRUE(mxbb.close());
  }
  const QString refused = u("发现该科目有结转余额且金额不为0，不能删除");
  EXPECT_EQ(text_of(delete_three_column_detail(rights_, {u("财务费用"), u("汇兑损益"), QString()})), refused);
  EXPECT_EQ(count(u("slkm.edb"), pair("财务费用", "汇兑损益")), 1);
  EXPECT_TRUE(delete_three_column_detail(rights_, {u("财务费用"), u("现金折扣"), QString()}).done);
  EXPECT_EQ(count(u("slkm.edb"), pair("财务费用", "现金折扣")), 0);
  EXPECT_EQ(text_of(delete_multi_column_detail(rights_, u("营业外支出"), u("罚款"))), refused);
  EXPECT_EQ(count(u("dlkm.edb"), pair("营业外支出", "罚款")), 1);
}

// 管理费用 as a multi-column subject with a book of two lines.
class MultiColumnBookTest : public DetailSubjectsTest {
 protected:
  void SetUp() override {
    DetailSubjectsTest::SetUp();
    rights_.mode_flag = 1;  // 工资 is an ordinary detail here
    ASSERT_TRUE(add_multi_column_detail(rights_, u("营业费用x"), u("工资")).done);
    for (const char* d : {"工资", "房租", "水电费"}) ASSERT_TRUE(add_multi_column_detail(rights_, kSubject, u(d)).done);
    ASSERT_TRUE(save_multi_column_book(rights_, kSubject, {u("工资"), u("房租"), u("水电费")}).done);
    Table lines(multi_column_lines_path(kSubject).value_or(QString()), state.table_password);
    ASSERT_TRUE(lines.append({2026, 1, 5, 1, u("一"), 120.0, 0.0, 0.0, 1, u("真"), 100.0, 0.0, 20.0}));
    ASSERT_TRUE(lines.append({2026, 1, 6, 2, u("二"), 305.0, 0.0, 0.0, 1, u("真"), 0.0, 300.0, 5.0}));
    ASSERT_TRUE(lines.close());
    ASSERT_TRUE(platform::db::create_table(book(u("fpfa.edb")),
                                           {{u("方案名称"), FieldType::kText, 20}, {u("总账科目"), FieldType::kText, 30},
                                            {u("明细科目"), FieldType::kText, 40}, {u("分配比例"), FieldType::kDouble, 0}},
                                           state.table_password));
    Table fpfa(book(u("fpfa.edb")), state.table_password);
    ASSERT_TRUE(fpfa.append({u("一"), kSubject, u("工资"), 0.5}));
    ASSERT_TRUE(fpfa.append({u("二"), u("营业费用"), u("广告费"), 1.0}));
    ASSERT_TRUE(fpfa.close());
  }
  QStringList line_rows(const QString& columns) {
    platform::db::close_all_tables();
    return tessaro_test::sqlite_rows(path("hsk/") + kSubject + u("fzpz.edb"),
                                     u("SELECT %1 FROM data ORDER BY rowid").arg(columns));
  }
  const QString kSubject = u("营业外支出");
};

TEST_F(MultiColumnBookTest, ASaveRebuildsTheBookKeepingEveryAmountUnderItsName) {
  EXPECT_EQ(book_detail_columns(kSubject), (QStringList{u("工资"), u("房租"), u("水电费")}));
  EXPECT_EQ(platform::db::table_fields(multi_column_template_path(kSubject).value_or(QString()), state.table_password).size(), 13);
  ASSERT_TRUE(add_multi_column_detail(rights_, kSubject, u("办公费")).done);
  const BookOutcome saved = save_multi_column_book(rights_, kSubject, {u("水电费"), u("工资"), u("房租"), u("办公费")});
  ASSERT_TRUE(saved.done) << text_of(saved).toStdString();
  EXPECT_EQ(saved.notices[0].text, kSubject + u("账户创建成功"));
  EXPECT_EQ(book_detail_columns(kSubject), (QStringList{u("水电费"), u("工资"), u("房租"), u("办公费")}));
  EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, kSubject),
            (QStringList{u("水电费"), u("工资"), u("房租"), u("办公费")}));
  EXPECT_EQ(line_rows(u("摘要, 水电费, 工资, 房租, 办公费")),
            (QStringList{u("一|20.0|100.0|0.0|0.0"), u("二|5.0|0.0|300.0|0.0")}));
  platform::db::close_all_tables();
  EXPECT_EQ(tessaro_test::sqlite_rows(path("hsk/") + kSubject + u("fzpzmb.edb"), u("SELECT count(*) FROM data")),
            QStringList{u("0")});
  // The subject's schemes went, the other subject's stayed.
  EXPECT_EQ(count(u("fpfa.edb"), eq(u("总账科目"), kSubject)), 0);
  EXPECT_EQ(count(u("fpfa.edb"), eq(u("总账科目"), u("营业费用"))), 1);
  EXPECT_EQ(count(u("dlkm.edb"), eq(u("总账科目"), u("营业费用x"))), 1);
}

TEST_F(MultiColumnBookTest, ADetailWithAmountsOrBuiltInCannotBeDeleted) {
  EXPECT_EQ(text_of(delete_multi_column_detail(rights_, kSubject, u("房租"))), u("在凭证中存在数据，不能删除"));
  add_voucher_line("营业外支出", "营业外支出", "水电费", 0);
  EXPECT_EQ(text_of(delete_multi_column_detail(rights_, kSubject, u("水电费"))), u("在凭证中存在数据，不能删除"));
  rights_.mode_flag = 0;
  for (const char* builtin : {"工资", "商品消耗"})
    EXPECT_EQ(text_of(delete_multi_column_detail(rights_, kSubject, u(builtin))), u("软件内置项目，不能删除"));
  rights_.mode_flag = 1;
  {
    Table lines(multi_column_lines_path(kSubject).value_or(QString()), state.table_password);
    ASSERT_TRUE(lines.replace({}, u("工资"), 0.0));
    ASSERT_TRUE(lines.close());
  }
  // A column a wage structure books into is not deleted: the wages would be
  // booked under a column the book no longer lists.
  {
    Table structures(path("gzk/jg.edb"), state.table_password);
    ASSERT_TRUE(structures.append({u("管理人员"), kSubject, u("工资"), u("张晓燕")}));
    ASSERT_TRUE(structures.close());
  }
  const QStringList listed = read_detail_names(kMultiColumnDetailTableName, kSubject);
  EXPECT_EQ(text_of(delete_multi_column_detail(rights_, kSubject, u("工资"))),
            u("多栏明细科目“工资”仍被工资结构使用，不能删除"));
  EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, kSubject), listed);
  {
    Table structures(path("gzk/jg.edb"), state.table_password);
    ASSERT_TRUE(structures.remove(eq(u("一级科目"), kSubject)));
    ASSERT_TRUE(structures.close());
  }
  // "-删除" alone changes the list, not the book.
  EXPECT_TRUE(delete_multi_column_detail(rights_, kSubject, u("工资")).done);
  EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, kSubject), (QStringList{u("房租"), u("水电费")}));
  EXPECT_EQ(book_detail_columns(kSubject), (QStringList{u("工资"), u("房租"), u("水电费")}));
  EXPECT_TRUE(delete_multi_column_detail(rights_, kSubject, std::nullopt).notices.isEmpty());
}

TEST_F(MultiColumnBookTest, AddRefusesNamesThatCannotBeColumns) {
  // A subject with three-column details in slkm takes no multi-column one.
  ASSERT_TRUE(add_three_column_detail(rights_, {u("待摊费用"), std::nullopt, u("房租"), direction_}).done);
  EXPECT_EQ(text_of(add_multi_column_detail(rights_, u("待摊费用"), u("水费"))), u("存在三栏时不能添加多栏"));
  EXPECT_TRUE(read_detail_names(kMultiColumnDetailTableName, u("待摊费用")).isEmpty());
  EXPECT_EQ(text_of(add_multi_column_detail(rights_, std::nullopt, u("x"))), u("请选择总账科目名称"));
  EXPECT_EQ(text_of(add_multi_column_detail(rights_, kSubject, u("房租"))), u("名称重复，请修改"));
  EXPECT_EQ(text_of(add_multi_column_detail(rights_, kSubject, QString())), u("请填写明细科目名称"));
  for (const char* fixed : {"年", "摘要", "借方金额", "方向", "行次"})
    EXPECT_TRUE(text_of(add_multi_column_detail(rights_, kSubject, u(fixed))).startsWith(u("明细科目名称"))) << fixed;
  ASSERT_TRUE(add_multi_column_detail(rights_, kSubject, u("Fee")).done);
  EXPECT_EQ(text_of(add_multi_column_detail(rights_, kSubject, u("fee"))), u("名称重复，请修改"));
  EXPECT_TRUE(text_of(add_multi_column_detail(rights_, kSubject, QString(41, u'x'))).startsWith(u("明细科目名称")));
}

// A column's name with blanks at its ends (half or full width, a tab) is the
// column's: the list and the book would show two alike, and a voucher line or a
// scheme could name either. A fixed field's name is one too; a blank inside makes
// another name.
TEST_F(MultiColumnBookTest, ANameAColumnHoldsWithBlanksAroundIsRefused) {
  const QChar wide(0x3000);
  const struct {
    QString name;
    QString refusal;  // empty: added
  } cases[] = {
      {u("房租 "), u("名称重复，请修改")},
      {wide + u("房租"), u("名称重复，请修改")},
      {u("\t水电费") + wide, u("名称重复，请修改")},
      {u(" 摘要 "), u("明细科目名称不能是多栏账的固定栏目：摘要")},
      {u("房 租"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QStringList before = read_detail_names(kMultiColumnDetailTableName, kSubject);
    const BookOutcome out = add_multi_column_detail(rights_, kSubject, c.name);
    EXPECT_EQ(out.done, c.refusal.isEmpty());
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(text_of(out), c.refusal);
      EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, kSubject), before);
    }
  }
}

TEST_F(MultiColumnBookTest, SaveChecksFirst) {
  EXPECT_EQ(text_of(save_multi_column_book(rights_, std::nullopt, {u("a")})), u("请选择总账科目名称"));
  EXPECT_EQ(text_of(save_multi_column_book(rights_, u("银行存款"), {u("a")})), u("存在三栏时不能添加多栏"));
  EXPECT_EQ(text_of(save_multi_column_book(rights_, u("待摊费用"), {})), u("请填写明细科目名称"));
  EXPECT_FALSE(QFile::exists(multi_column_template_path(u("待摊费用")).value_or(QString())));
}

// The last step of the save fails: dlkm, fpfa and both book tables stay byte for byte.
TEST_F(MultiColumnBookTest, AFailedSaveLeavesEveryTableAsItWas) {
  platform::db::close_all_tables();
  const QStringList files = {book(u("dlkm.edb")), book(u("fpfa.edb")), book(kSubject + u("fzpzmb.edb")),
                             book(kSubject + u("fzpz.edb"))};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(book(u("fpfa.edb")).toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE DELETE ON data BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const auto digests = [&] {
    platform::db::close_all_tables();
    QStringList sums;
    for (const QString& f : files) {
      QFile file(f);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
      sums << QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return sums;
  };
  const QStringList before = digests();
  const BookOutcome outcome = save_multi_column_book(rights_, kSubject, {u("水电费"), u("房租")});
  EXPECT_FALSE(outcome.done);
  ASSERT_EQ(outcome.notices.size(), 2);
  EXPECT_EQ(outcome.notices[0].text, kSubject + u("创建失败"));
  EXPECT_TRUE(outcome.notices[1].text.contains(u("disk full"))) << outcome.notices[1].text.toStdString();
  EXPECT_EQ(digests(), before);
}

}  // namespace
