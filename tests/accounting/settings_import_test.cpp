// "会计设置导入": another accounting unit's chart of subjects or report templates
// copied into the current books, all or nothing, never from the books themselves.
#include "accounting/setup/settings_import.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>
#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

#include "accounting/reports/report_templates.h"
#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/partner_information.h"
#include "accounting/setup/settings_import_window.h"
#include "accounting_test_support.h"
#include "core/shared/detail_subjects.h"
#include "documents/posting/goods_vouchers.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/settings_text.h"
#include "support/build_paths.h"
#include "support/dialog_script_check.h"
#include "support/marked_child.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"

namespace {

using namespace accounting;
using platform::db::FieldType;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

QByteArray bytes_of(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsImportTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({}, 1);
    password_ = state.table_password;
  }

  void write_units(const QList<AccountingUnit>& units) {
    ASSERT_TRUE(QDir(dir_).mkpath("vmd"));
    const QString table = path("vmd/hsdw.edb");
    ASSERT_TRUE(platform::db::create_table(
        table, {{u("单位名称"), FieldType::kText, 40}, {u("单位代码"), FieldType::kText, 10}}, password_));
    Table units_table(table, password_);
    for (const AccountingUnit& unit : units) ASSERT_TRUE(units_table.append({unit.name, unit.code}));
    ASSERT_TRUE(units_table.close());
  }

  // The books of unit `code`: the shop's own chart (its books name those
  // subjects, and an import that dropped one would be refused), then `count`
  // first-level subjects and twice as many details, every name beginning with `tag`.
  void write_unit_books(const QString& code, const QString& tag, int count,
                        const platform::db::FieldList& detail_fields = core::detail_subject_fields()) {
    const QString folder = path("hsk/" + code);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(platform::db::create_table(folder + "/zzkm.edb", first_level_subject_fields(), password_));
    ASSERT_TRUE(platform::db::create_table(folder + "/slkm.edb", detail_fields, password_));
    Table first(folder + "/zzkm.edb", password_), details(folder + "/slkm.edb", password_);
    for (const auto& [from, to] : {std::pair{u("zzkm.edb"), &first}, std::pair{u("slkm.edb"), &details}}) {
      Table shop(path("hsk/") + from, password_);
      Table* target = to;
      ASSERT_TRUE(shop.for_each({}, [&](const platform::db::Record& r) {
        QVariantList values;
        for (const platform::db::FieldDef& field : shop.fields()) values << r.value(field.name);
        return target->append(values);
      }));
    }
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(first.append({tag + QString::number(i), u("真"), tag + QString::number(i)}));
      for (int d = 0; d < 2; ++d)
        ASSERT_TRUE(details.append({0, 0, tag + QString::number(i), tag + u("明细%1-%2").arg(i).arg(d), 0, u("真")}));
    }
    ASSERT_TRUE(first.close());
    ASSERT_TRUE(details.close());
  }

  QStringList subjects(const QString& folder) const {
    return tessaro_test::sqlite_rows(folder + "/zzkm.edb", "SELECT 总账科目, 方向, 快捷方式 FROM data ORDER BY rowid");
  }
  QStringList details(const QString& folder) const {
    return tessaro_test::sqlite_rows(folder + "/slkm.edb", "SELECT 总账科目, 明细科目 FROM data ORDER BY rowid");
  }

  // Opens the window for `purpose`, chooses the unit at `row` (none: -1), presses
  // "开始导入" and closes it; the notices shown.
  QStringList import_through_window(int purpose, int row, bool* refreshed = nullptr) {
    script_.drive_modal_as<SettingsImportWindow>([this, row](SettingsImportWindow& w) {
      if (row >= 0) w.核算单位列表->setCurrentRow(row);
      script_.press(MessageAnswer::kOk);
      w.按钮1->click();
    });
    const size_t before = script_.shown().size();
    bool ran = false;
    open_settings_import_window(purpose, &host_, [&ran] { ran = true; });
    if (refreshed) *refreshed = ran;
    return messages(before);
  }
  // The message boxes shown since the `from`th dialog.
  QStringList messages(size_t from = 0) const {
    QStringList notices;
    for (size_t i = from; i < script_.shown().size(); ++i) {
      if (script_.shown()[i].kind == platform::ui::DialogKind::kMessage) notices << script_.shown()[i].text;
    }
    return notices;
  }

  QString password_;
};

TEST_F(SettingsImportTest, SubjectsAreReplacedByTheChosenUnitsAndOtherBooksStay) {
  const qsizetype shop_details = details(path("hsk")).size();
  write_units({{u("总店"), u("01")}, {u("分店"), u("02")}});
  write_unit_books("02", u("乙"), 3);
  const QString books = path("hsk");
  const QByteArray multi_column = bytes_of(books + "/dlkm.edb");
  bool refreshed = false;
  EXPECT_EQ(import_through_window(kImportSubjects, 1, &refreshed), QStringList{kImportDoneMessage});
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(state.import_purpose, kImportSubjects);
  EXPECT_EQ(subjects(books), subjects(path("hsk/02")));
  EXPECT_EQ(details(books), details(path("hsk/02")));
  EXPECT_EQ(details(books).size(), shop_details + 6);
  EXPECT_EQ(bytes_of(books + "/dlkm.edb"), multi_column);
}

// A chart that lacks a subject or a detail the books still name is refused,
// naming what holds it, and both tables stay as they were: the vouchers, the wage
// structures and the multi-column book would stand under names no chart holds.
TEST_F(SettingsImportTest, AChartThatDropsWhatTheBooksNameIsRefused) {
  const struct {
    const char* what;
    QString subject;
    QString detail;  // empty: the first-level subject goes
    QString refusal;
  } cases[] = {
      {"a subject of balances, vouchers, wage structures and a multi-column book", u("管理费用"), {},
       u("科目“管理费用”仍被结转余额、明细余额、凭证、工资结构、多栏账、多栏明细科目使用，不能删除")},
      {"a detail of vouchers and balances", u("银行存款"), u("工商银行"),
       u("明细科目“银行存款\\工商银行”仍被凭证、明细余额使用，不能删除")},
  };
  write_units({{u("分店"), u("02")}});
  const QString books = path("hsk");
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(books + "/zzkm.edb");
  const QByteArray second = bytes_of(books + "/slkm.edb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_unit_books("02", u("乙"), 2);
    {
      Table dropped(path(c.detail.isEmpty() ? "hsk/02/zzkm.edb" : "hsk/02/slkm.edb"), password_);
      const platform::db::Condition named =
          c.detail.isEmpty() ? platform::db::eq(u("总账科目"), c.subject)
                             : platform::db::eq(u("总账科目"), c.subject) && platform::db::eq(u("明细科目"), c.detail);
      ASSERT_EQ(dropped.count(named), 1);
      ASSERT_TRUE(dropped.remove(named));
    }
    platform::db::close_all_tables();
    EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportStillNamedMessage.arg(c.refusal)});
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(books + "/zzkm.edb"), first);
    EXPECT_EQ(bytes_of(books + "/slkm.edb"), second);
  }
}

// Another unit's chart lacks the sub-accounts of this shop's partners: they stay
// (a credit sale, a purchase on account post to them whatever the chart says),
// beside the other unit's own partner details; a chart without a partner subject
// at all is refused, both tables as they were.
TEST_F(SettingsImportTest, ThePartnersKeepTheirSubAccounts) {
  write_units({{u("分店"), u("02")}, {u("三店"), u("03")}});
  const QString books = path("hsk");
  const auto pair = [](const char* subject, const char* detail) {
    return platform::db::eq(u("总账科目"), u(subject)) && platform::db::eq(u("明细科目"), u(detail));
  };
  write_unit_books("02", u("乙"), 1);
  {
    Table source(path("hsk/02/slkm.edb"), password_);
    for (const auto& [subject, detail] : {std::pair{"应收账款", "周晓敏"}, std::pair{"应收账款", "陈志远"},
                                          std::pair{"应付账款", "义乌帽饰商行"}})
      ASSERT_TRUE(source.remove(pair(subject, detail)));
    ASSERT_TRUE(source.append({0, 0, u("应收账款"), u("乙方客户"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportDoneMessage});
  const QStringList chart = details(books);
  for (const char* kept : {"应收账款|周晓敏", "应收账款|陈志远", "应付账款|义乌帽饰商行", "应收账款|乙方客户"})
    EXPECT_TRUE(chart.contains(u(kept))) << kept;
  EXPECT_EQ(chart.size(), details(path("hsk/02")).size() + 3);

  // A credit sale to 周晓敏 posts to details the chart holds.
  documents::VoucherDocument sale;
  sale.date = QDate(2008, 8, 20);
  sale.document_number = u("XS080820001");
  sale.partner = u("周晓敏");
  sale.warehouse = u("主仓库");
  sale.document_amount = 300;
  sale.stock_cost = 120;
  sale.payment.checkout_total = 300;
  sale.payment.cash_amount = 100;
  sale.payment.credit_amount = 200;
  for (const core::VoucherLine& line : documents::sale_voucher_lines(sale, 1)) {
    if (line.detail_subject.isEmpty()) continue;
    const QString booked = line.account_subject + u'|' + line.detail_subject;
    EXPECT_TRUE(chart.contains(booked)) << booked.toStdString();
  }

  // Without 应付账款 the suppliers would post under a subject the chart lacks.
  write_unit_books("03", u("丙"), 1);
  {
    Table source(path("hsk/03/zzkm.edb"), password_);
    ASSERT_TRUE(source.remove(platform::db::eq(u("总账科目"), u("应付账款"))));
    Table source_details(path("hsk/03/slkm.edb"), password_);
    ASSERT_TRUE(source_details.remove(platform::db::eq(u("总账科目"), u("应付账款"))));
  }
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(books + "/zzkm.edb");
  const QByteArray second = bytes_of(books + "/slkm.edb");
  EXPECT_EQ(import_through_window(kImportSubjects, 1),
            QStringList{kImportStillNamedMessage.arg(u("科目“应付账款”仍被供应商使用，不能删除"))});
  platform::db::close_all_tables();
  EXPECT_EQ(bytes_of(books + "/zzkm.edb"), first);
  EXPECT_EQ(bytes_of(books + "/slkm.edb"), second);
}

// A detail the source chart lacks goes with its unit's partner information, in
// the import's one change: a detail of that name added later, or brought by
// another import, starts with empty boxes. The details the import keeps keep theirs.
TEST_F(SettingsImportTest, ADroppedDetailTakesItsPartnerInformationAlong) {
  write_units({{u("分店"), u("02")}});
  {
    Table chart(path("hsk/slkm.edb"), password_);
    for (const char* detail : {"城东支行", "城西支行"})
      ASSERT_TRUE(chart.append({0, 0, u("财务费用"), u(detail), 0, u("真")}));
  }
  platform::db::close_all_tables();
  for (const char* unit : {"城东支行", "城西支行"})
    ASSERT_EQ(save_partner_record({u("财务费用"), u("07"), u(unit), u("中山路1号"), QString(), u("赵一"),
                                   QString(), QString(), u("工行"), u("6222"), QString(), QString()})
                  .text,
              u("保存完成"));
  write_unit_books("02", u("乙"), 1);
  {
    Table source(path("hsk/02/slkm.edb"), password_);
    ASSERT_TRUE(source.remove(platform::db::eq(u("总账科目"), u("财务费用")) &&
                              platform::db::eq(u("明细科目"), u("城东支行"))));
  }
  platform::db::close_all_tables();
  const ImportOutcome out = import_accounting_settings(kImportSubjects, u("02"));
  ASSERT_TRUE(out.done) << out.notice.text.toStdString() << out.reason.toStdString();
  EXPECT_FALSE(details(path("hsk")).contains(u("财务费用|城东支行")));
  EXPECT_FALSE(find_partner_record(u("财务费用"), u("城东支行")).has_value());
  EXPECT_EQ(find_partner_record(u("财务费用"), u("城西支行")).value_or(PartnerRecord{}).value(5), u("赵一"));

  // The detail back by another import shows nothing of the old unit.
  write_unit_books("02", u("丙"), 1);
  {
    Table source(path("hsk/02/slkm.edb"), password_);
    ASSERT_TRUE(source.append({0, 0, u("财务费用"), u("城东支行"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(import_accounting_settings(kImportSubjects, u("02")).done);
  EXPECT_TRUE(details(path("hsk")).contains(u("财务费用|城东支行")));
  EXPECT_FALSE(find_partner_record(u("财务费用"), u("城东支行")).has_value());
}

// A source name that differs from one of ours only by blanks at its ends (half or
// full width) is ours: the import keeps it as the chart holds it, which the
// vouchers, the balances and the wage structures name, and never puts the blank
// form in its place; a name with a blank inside is another name, and dropping
// ours is refused while the books name it.
TEST_F(SettingsImportTest, ASourceNameWithBlanksAroundOneOfOursKeepsOurs) {
  const QChar wide(0x3000);
  const struct {
    const char* what;
    QString subject;      // ours, as stored
    QString detail;       // ours; empty: the first-level subject is the case
    QString source_name;  // the source's form of the detail (or of the subject)
    QString refusal;      // empty: imported, ours kept
  } cases[] = {
      {"a customer's sub-account with a blank after", u("应收账款"), u("周晓敏"), u("周晓敏 "), {}},
      {"a customer's sub-account with a full-width blank before",
       u("应收账款"),
       u("周晓敏"),
       wide + u("周晓敏"),
       {}},
      {"a bank detail with a full-width blank after", u("银行存款"), u("工商银行"), u("工商银行") + wide, {}},
      {"a bank detail with a tab and blanks around", u("银行存款"), u("工商银行"), u("\t工商银行 "), {}},
      {"a subject with a blank after", u("管理费用"), {}, u("管理费用 "), {}},
      {"a subject with full-width blanks around", u("管理费用"), {}, wide + u("管理费用") + wide, {}},
      {"a detail with a blank inside is another", u("银行存款"), u("工商银行"), u("工商 银行"),
       u("明细科目“银行存款\\工商银行”仍被凭证、明细余额使用，不能删除")},
  };
  write_units({{u("分店"), u("02")}});
  const QString books = path("hsk");
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(books + "/zzkm.edb");
  const QByteArray second = bytes_of(books + "/slkm.edb");
  const QStringList subjects_before = subjects(books);
  const QStringList details_before = details(books);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the shop's own chart.
    platform::db::close_all_tables();
    ASSERT_TRUE(QFile::remove(books + "/zzkm.edb") && QFile::remove(books + "/slkm.edb"));
    {
      QFile a(books + "/zzkm.edb"), b(books + "/slkm.edb");
      ASSERT_TRUE(a.open(QIODevice::WriteOnly) && a.write(first) == first.size());
      ASSERT_TRUE(b.open(QIODevice::WriteOnly) && b.write(second) == second.size());
    }
    write_unit_books("02", u("乙"), 1);
    {
      Table source_subjects(path("hsk/02/zzkm.edb"), password_);
      Table source_details(path("hsk/02/slkm.edb"), password_);
      const platform::db::Condition of_subject = platform::db::eq(u("总账科目"), c.subject);
      if (c.detail.isEmpty()) {
        ASSERT_EQ(source_subjects.count(of_subject), 1);
        ASSERT_TRUE(source_subjects.replace(of_subject, u("总账科目"), c.source_name));
        ASSERT_TRUE(source_details.replace(of_subject, u("总账科目"), c.source_name));
      } else {
        const platform::db::Condition pair = of_subject && platform::db::eq(u("明细科目"), c.detail);
        ASSERT_EQ(source_details.count(pair), 1);
        ASSERT_TRUE(source_details.replace(pair, u("明细科目"), c.source_name));
      }
    }
    platform::db::close_all_tables();
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(import_through_window(kImportSubjects, 0),
                QStringList{kImportStillNamedMessage.arg(c.refusal)});
      platform::db::close_all_tables();
      EXPECT_EQ(bytes_of(books + "/zzkm.edb"), first);
      EXPECT_EQ(bytes_of(books + "/slkm.edb"), second);
      continue;
    }
    EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportDoneMessage});
    // Ours as stored, the source's own rows beside: the shop's chart and the one
    // first-level subject 乙0 with its two details.
    const QStringList chart = subjects(books);
    for (const QString& row : subjects_before) EXPECT_TRUE(chart.contains(row)) << row.toStdString();
    EXPECT_EQ(chart.size(), subjects_before.size() + 1);
    const QStringList detail_rows = details(books);
    for (const QString& row : details_before) EXPECT_TRUE(detail_rows.contains(row)) << row.toStdString();
    EXPECT_EQ(detail_rows.size(), details_before.size() + 2);
  }
}

// Partners of every kind keep their sub-accounts through an import of a chart
// that lacks them: a customer's under 应收账款 and 储值金, a supplier's under
// 应付账款, a debtor's under 其他应收款, one whose name holds "/" (the formulas'
// separator of subject and detail) too.
TEST_F(SettingsImportTest, PartnersOfEveryKindKeepTheirSubAccounts) {
  write_units({{u("分店"), u("02")}});
  // A debtor and a card customer no book names yet, their names holding "/".
  for (const auto& [table, name, subject] : {std::tuple{"gyk/yssz.edb", "甲/乙", "其他应收款"},
                                             std::tuple{"khk/khsz.edb", "丙/丁", "储值金"}}) {
    Table partners(path(table), password_);
    QVariantList row;
    for (const platform::db::FieldDef& field : partners.fields())
      row << (field.name == u("单位名称") ? QVariant(u(name)) : QVariant());
    ASSERT_TRUE(partners.append(row));
    Table chart(path("hsk/slkm.edb"), password_);
    ASSERT_TRUE(chart.append({0, 0, u(subject), u(name), 0, u("真")}));
  }
  platform::db::close_all_tables();
  const char* const dropped[][2] = {{"应收账款", "李秀英"},
                                    {"储值金", "丙/丁"},
                                    {"应付账款", "温州鹿城鞋业有限公司"},
                                    {"其他应收款", "甲/乙"}};
  write_unit_books("02", u("乙"), 1);
  {
    Table source(path("hsk/02/slkm.edb"), password_);
    for (const auto& d : dropped)
      ASSERT_TRUE(source.remove(platform::db::eq(u("总账科目"), u(d[0])) && platform::db::eq(u("明细科目"), u(d[1]))));
  }
  platform::db::close_all_tables();
  EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportDoneMessage});
  const QStringList chart = details(path("hsk"));
  for (const auto& d : dropped) {
    const QString kept = u(d[0]) + u'|' + u(d[1]);
    EXPECT_EQ(chart.count(kept), 1) << kept.toStdString();
  }
}

TEST_F(SettingsImportTest, ReportTemplatesAreCopiedWhole) {
  write_units({{u("分店"), u("02")}});
  ASSERT_TRUE(QDir().mkpath(path("hsk/02")));
  const QByteArray templates = QByteArray("[lrb]\r\n") + u("左项目字段=主营业务收入\r\n").toUtf8();
  {
    QFile f(path("hsk/02/bbbj.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(templates);
  }
  EXPECT_EQ(import_through_window(kImportReportTemplates, 0), QStringList{kImportDoneMessage});
  EXPECT_EQ(bytes_of(path("hsk/bbbj.ini")), templates);
}

// Every import that must not touch the books: the unit is the current books
// folder itself, its code is no plain folder name, its books are missing.
TEST_F(SettingsImportTest, RefusedSourcesLeaveBothFilesByteIdentical) {
  const QString own = path("hsk/01");
  ASSERT_TRUE(QDir().mkpath(own));
  ASSERT_TRUE(QFile::copy(path("hsk/zzkm.edb"), own + "/zzkm.edb"));
  ASSERT_TRUE(QFile::copy(path("hsk/slkm.edb"), own + "/slkm.edb"));
  state.books_folder = own;
  // hsk/../hsk/01 reaches the same books by a detour.
  write_unit_books("x", u("丙"), 2);
  const QList<AccountingUnit> units = {{u("本单位"), u("01")},  {u("上级"), u("..")},    {u("绕行"), u("../hsk/01")},
                                       {u("反斜"), u("x\\..")}, {u("盘符"), u("C:")},     {u("斜杠"), u("x/")},
                                       {u("无账"), u("09")},    {u("当前"), u(".")}};
  write_units(units);
  const QByteArray first = bytes_of(own + "/zzkm.edb");
  const QByteArray second = bytes_of(own + "/slkm.edb");
  for (int row = 0; row < units.size(); ++row) {
    SCOPED_TRACE(units[row].code.toStdString());
    for (int purpose : {kImportSubjects, kImportReportTemplates}) {
      EXPECT_EQ(import_through_window(purpose, row), QStringList{kImportFailedMessage});
      EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    }
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(own + "/zzkm.edb"), first);
    EXPECT_EQ(bytes_of(own + "/slkm.edb"), second);
    EXPECT_FALSE(QFile::exists(own + "/bbbj.ini"));
  }
}

// A chart holding a name the add refuses is not taken: its book files would be
// made outside the books folder, in the program folder.
TEST_F(SettingsImportTest, AChartWithANameTheAddRefusesIsNotImported) {
  write_units({{u("分店"), u("02")}, {u("三店"), u("03")}});
  write_unit_books("02", u("乙"), 2);
  write_unit_books("03", u("丙"), 2);
  {
    Table first(path("hsk/02/zzkm.edb"), password_);
    ASSERT_TRUE(first.append({u("..\\越界"), u("真"), u("yj")}));
    Table details(path("hsk/03/slkm.edb"), password_);
    ASSERT_TRUE(details.append({0, 0, u("a/b"), u("明细"), 0, u("真")}));
  }
  platform::db::close_all_tables();
  const QString books = path("hsk");
  const QByteArray first = bytes_of(books + "/zzkm.edb");
  const QByteArray second = bytes_of(books + "/slkm.edb");
  for (const auto& [row, name] : {std::pair{0, u("..\\越界")}, std::pair{1, u("a/b")}}) {
    SCOPED_TRACE(row);
    const QStringList shown = import_through_window(kImportSubjects, row);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(kImportRefusedMessage.arg(name, QString()))) << shown[0].toStdString();
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(books + "/zzkm.edb"), first);
    EXPECT_EQ(bytes_of(books + "/slkm.edb"), second);
  }
}

// A chart the chart's own add could never have made is not taken: two subjects
// of one name (blanks at the ends aside), a detail twice under one subject, a
// detail under a subject the chart lacks, or a three-column detail under a subject
// these books keep in columns (管理费用's multi-column book stays). Each would
// leave two rows no list or voucher can tell apart, or a detail no subject holds.
TEST_F(SettingsImportTest, AChartTheAddWouldRefuseIsNotImported) {
  const struct {
    const char* what;
    const char* table;
    QVariantList row;
    QString name;
    QString why;
  } cases[] = {
      {"a subject twice", "zzkm.edb", {u("乙0"), u("真"), u("y0b")}, u("乙0"), u("名称重复")},
      {"a subject twice with blanks", "zzkm.edb", {u(" 乙1 "), u("真"), u("y1b")}, u(" 乙1 "), u("名称重复")},
      {"a detail twice", "slkm.edb", {0, 0, u("乙0"), u("乙明细0-1"), 0, u("真")}, u("乙0\\乙明细0-1"), u("名称重复")},
      {"a detail without its subject", "slkm.edb", {0, 0, u("无此科目"), u("明细"), 0, u("真")},
       u("无此科目\\明细"), u("总账科目中没有“无此科目”")},
      {"a three-column detail of a subject kept in columns", "slkm.edb", {0, 0, u("管理费用"), u("差旅费"), 0, u("真")},
       u("管理费用\\差旅费"), u("存在多栏时不能添加三栏")},
  };
  write_units({{u("分店"), u("02")}});
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(path("hsk/zzkm.edb"));
  const QByteArray second = bytes_of(path("hsk/slkm.edb"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ignore = platform::db::table_file_delete(path("hsk/02/zzkm.edb"));
    std::ignore = platform::db::table_file_delete(path("hsk/02/slkm.edb"));
    write_unit_books("02", u("乙"), 2);
    {
      Table table(path("hsk/02/") + c.table, password_);
      ASSERT_TRUE(table.append(c.row));
    }
    platform::db::close_all_tables();
    EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportRefusedMessage.arg(c.name, c.why)});
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(path("hsk/zzkm.edb")), first);
    EXPECT_EQ(bytes_of(path("hsk/slkm.edb")), second);
  }
  // The same unit's chart without the row goes in.
  std::ignore = platform::db::table_file_delete(path("hsk/02/zzkm.edb"));
  std::ignore = platform::db::table_file_delete(path("hsk/02/slkm.edb"));
  write_unit_books("02", u("乙"), 2);
  platform::db::close_all_tables();
  EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{kImportDoneMessage});
}

TEST_F(SettingsImportTest, WithoutTheUnitTableNoUnitCanBeChosen) {
  ASSERT_FALSE(QFile::exists(path("vmd/hsdw.edb")));
  script_.drive_modal_as<SettingsImportWindow>([this](SettingsImportWindow& w) {
    EXPECT_EQ(w.核算单位列表->count(), 0);
    script_.press(MessageAnswer::kOk);
    w.按钮1->click();
  });
  open_settings_import_window(kImportSubjects, &host_);
  EXPECT_EQ(messages(), QStringList{kImportNoUnitMessage});
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kNone);
}

TEST_F(SettingsImportTest, AnUnknownPurposeSaysSoAndClosesTheWindow) {
  write_units({{u("分店"), u("02")}});
  write_unit_books("02", u("乙"), 1);
  const QStringList before = subjects(path("hsk"));
  bool open_after = true;
  script_.drive_modal_as<SettingsImportWindow>([&](SettingsImportWindow& w) {
    w.核算单位列表->setCurrentRow(0);
    script_.press(MessageAnswer::kOk);
    w.按钮1->click();
    open_after = w.isVisible();
  });
  open_settings_import_window(3, &host_);
  EXPECT_EQ(messages(), QStringList{kImportPurposeMessage});
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  EXPECT_FALSE(open_after);
  EXPECT_EQ(subjects(path("hsk")), before);
}

// The detail copy fails after the first-level subjects went in (a detail name too
// long for the current books, or no details at all): neither file changes.
TEST_F(SettingsImportTest, AFailedDetailCopyLeavesBothOldFiles) {
  platform::db::FieldList wide = core::detail_subject_fields();
  wide[3].width = 80;
  write_unit_books("02", u("乙"), 3, wide);
  {
    Table details(path("hsk/02/slkm.edb"), password_);
    ASSERT_TRUE(details.append({0, 0, u("乙2"), QString(30, QChar(0x957F)), 0, u("真")}));
    ASSERT_TRUE(details.close());
  }
  write_unit_books("03", u("丙"), 2);
  ASSERT_TRUE(QFile::remove(path("hsk/03/slkm.edb")));
  write_units({{u("分店"), u("02")}, {u("仓库"), u("03")}});
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(path("hsk/zzkm.edb"));
  const QByteArray second = bytes_of(path("hsk/slkm.edb"));
  for (int row : {0, 1}) {
    EXPECT_EQ(import_through_window(kImportSubjects, row), QStringList{kImportFailedMessage});
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(path("hsk/zzkm.edb")), first);
    EXPECT_EQ(bytes_of(path("hsk/slkm.edb")), second);
  }
}

// From the settings window: closing the import window without importing still
// refills the grid, so a subject another window added since shows.
TEST_F(SettingsImportTest, ClosingWithoutImportingRefreshesTheSubjectGrid) {
  auto* window = new AccountingSettingsWindow(&host_);
  window->open_non_modal(&host_);
  ASSERT_TRUE(window->按钮22->isEnabled());
  const int rows = window->科目表->row_count();
  {
    Table first(path("hsk/zzkm.edb"), password_);
    ASSERT_TRUE(first.append({u("新加科目"), u("真"), u("xjkm")}));
    ASSERT_TRUE(first.close());
  }
  script_.drive_modal_as<SettingsImportWindow>([](SettingsImportWindow&) {});
  window->按钮22->click();
  ASSERT_EQ(window->科目表->row_count(), rows + 1);
  EXPECT_EQ(window->科目表->text(rows, 0), u("新加科目"));
}

// A shortcut typed with keys over a subject, then 导入: the import refills the chart,
// so the typing is settled first. 保存 stores it and opens the import, 不保存 lets
// it go and opens the import, 取消 keeps the typing and opens nothing.
TEST_F(SettingsImportTest, ImportSettlesTheSubjectTypedFirst) {
  start_module({u("科目设置")}, 1);
  auto* w = new AccountingSettingsWindow(&host_);
  w->open_non_modal(&host_);
  platform::ui::Grid* grid = w->科目表;
  w->编辑框1->setText(u("门店装修"));
  w->编辑框14->setText(u("mdzx"));
  w->单选框1->click();
  script_.press_on(u("保存完成"), MessageAnswer::kOk);
  w->add_subject();
  const auto stored_shortcut = [] {
    for (const FirstLevelSubject& subject : read_first_level_subjects())
      if (subject.name == u("门店装修")) return subject.shortcut;
    return u("(none)");
  };
  const QString question = u("一级科目有未保存的修改，是否保存？");
  int n = 0;
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    SCOPED_TRACE(static_cast<int>(answer));
    int row = -1;
    for (int r = 1; r < grid->row_count(); ++r)
      if (grid->text(r, 0) == u("门店装修")) row = r;
    ASSERT_GT(row, 0);
    grid->set_current_cell(1, 0);
    grid->set_current_cell(row, 0);
    ASSERT_EQ(w->编辑框1->text(), u("门店装修"));
    const QString before = stored_shortcut();
    const QString typed = u("zx") + QString::number(++n);
    QTest::mouseClick(w->编辑框14, Qt::LeftButton);
    w->编辑框14->selectAll();
    QTest::keyClicks(w->编辑框14, typed);
    script_.press_on(question, answer);
    if (answer == MessageAnswer::kSave) script_.press_on(u("修改完成"), MessageAnswer::kOk);
    // What the import window found stored when it opened.
    QString stored_at_import = u("(not opened)");
    if (answer != MessageAnswer::kCancel)
      script_.drive_modal_as<SettingsImportWindow>([&](SettingsImportWindow&) { stored_at_import = stored_shortcut(); });
    QTest::mouseClick(w->按钮22, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::all_answers_used(script_));
    EXPECT_FALSE(w->subject_typing_pending() && answer != MessageAnswer::kCancel);
    switch (answer) {
      case MessageAnswer::kCancel:
        EXPECT_EQ(stored_at_import, u("(not opened)"));
        EXPECT_EQ(stored_shortcut(), before);
        EXPECT_EQ(grid->current_row(), row);
        EXPECT_EQ(w->编辑框14->text(), typed);
        EXPECT_TRUE(w->subject_typing_pending());
        // Let the typing go so that the next round starts clean.
        script_.press_on(question, MessageAnswer::kDiscard);
        grid->set_current_cell(1, 0);
        EXPECT_TRUE(tessaro_test::all_answers_used(script_));
        break;
      case MessageAnswer::kDiscard:
        EXPECT_EQ(stored_at_import, before);
        EXPECT_EQ(stored_shortcut(), before);
        // What was let go is not shown as if it stood.
        EXPECT_NE(w->编辑框14->text(), typed);
        break;
      default:
        EXPECT_EQ(stored_at_import, typed);
        EXPECT_EQ(stored_shortcut(), typed);
        break;
    }
  }
  // 保存 refused by the save's own check (another subject's name): the window
  // stays on the typing, no import opens, nothing is stored.
  int row = -1;
  for (int r = 1; r < grid->row_count(); ++r)
    if (grid->text(r, 0) == u("门店装修")) row = r;
  ASSERT_GT(row, 0);
  grid->set_current_cell(1, 0);
  grid->set_current_cell(row, 0);
  const auto subject_names = [] {
    QStringList names;
    for (const FirstLevelSubject& subject : read_first_level_subjects()) names << subject.name;
    return names;
  };
  const QStringList names_before = subject_names();
  QTest::mouseClick(w->编辑框1, Qt::LeftButton);
  w->编辑框1->selectAll();
  tessaro_test::type_text(w->编辑框1, u("现金"));
  script_.press_on(question, MessageAnswer::kSave);
  script_.press_on(u("名称重复"), MessageAnswer::kOk);
  QTest::mouseClick(w->按钮22, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
  EXPECT_EQ(w->编辑框1->text(), u("现金"));
  EXPECT_EQ(grid->current_row(), row);
  EXPECT_TRUE(w->subject_typing_pending());
  EXPECT_EQ(subject_names(), names_before);
  script_.press_on(question, MessageAnswer::kDiscard);
  grid->set_current_cell(1, 0);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A child imports the charts of two units by turns and is killed inside an
// import: the books then hold both tables of one unit, never one of each.
TEST_F(SettingsImportTest, AKilledImportLeavesBothTablesOfOneUnit) {
  write_unit_books("a", u("甲"), 150);
  write_unit_books("b", u("乙"), 220);
  write_units({{u("甲店"), u("a")}, {u("乙店"), u("b")}});
  platform::db::close_all_tables();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARO_HOME", dir_);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  tessaro_test::KillRounds rounds(50, 33);
  for (int round = 0; rounds.more(); ++round) {
    SCOPED_TRACE(round + 1);
    const tessaro_test::KillOutcome outcome = tessaro_test::kill_inside_operation(tessaro_test::built_program("settings_import_child"), {}, env);
    ASSERT_TRUE(outcome.started) << outcome.error.toStdString();
    rounds.add(outcome);
    for (const char* file : {"zzkm.edb", "slkm.edb"}) {
      ASSERT_EQ(tessaro_test::sqlite_rows(path("hsk/") + file, "PRAGMA integrity_check"), QStringList{"ok"}) << file;
    }
    const QStringList now_subjects = subjects(path("hsk"));
    const QStringList now_details = details(path("hsk"));
    const bool from_a = now_subjects == subjects(path("hsk/a")) && now_details == details(path("hsk/a"));
    const bool from_b = now_subjects == subjects(path("hsk/b")) && now_details == details(path("hsk/b"));
    ASSERT_TRUE(from_a || from_b) << now_subjects.size() << " subjects, " << now_details.size() << " details";
  }
  std::printf("%d kills, %d inside an import (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  EXPECT_TRUE(rounds.landed());
}


// A source that is no chart of ours is refused, naming the file, before anything
// is written: a table of another layout (a customer table copied as zzkm.edb) would
// leave the chart without names, and "导入成功" would say otherwise.
TEST_F(SettingsImportTest, ASourceOfAnotherLayoutOrNoTableOfOursChangesNothing) {
  const QString folder = path("hsk/02");
  const QString first_path = folder + "/zzkm.edb";
  const QString details_path = folder + "/slkm.edb";
  const struct {
    const char* what;
    std::function<void()> make;
    QString message;
  } cases[] = {
      {"a customer table as the chart",
       [&] {
         ASSERT_TRUE(platform::db::table_file_delete(first_path));
         ASSERT_TRUE(platform::db::create_table(
             first_path, {{u("单位编号"), FieldType::kText, 10}, {u("单位名称"), FieldType::kText, 40}}, password_));
         Table customers(first_path, password_);
         ASSERT_TRUE(customers.append({u("800002"), u("王丽华")}));
       },
       kImportMissingFieldsMessage.arg(first_path, u("总账科目、方向、快捷方式"))},
      {"details without 明细科目",
       [&] {
         ASSERT_TRUE(platform::db::table_file_delete(details_path));
         ASSERT_TRUE(platform::db::create_table(
             details_path, {{u("年"), FieldType::kInt, 0}, {u("总账科目"), FieldType::kText, 30}}, password_));
       },
       kImportMissingFieldsMessage.arg(details_path, u("月、明细科目、余额、方向"))},
      {"another program's file",
       [&] {
         ASSERT_TRUE(platform::db::table_file_delete(first_path));
         QFile f(first_path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("总账科目,方向\n现金,真\n");
       },
       kImportNotOurTableMessage.arg(first_path)},
      {"a table of another password",
       [&] {
         ASSERT_TRUE(platform::db::table_file_delete(first_path));
         ASSERT_TRUE(platform::db::create_table(first_path, first_level_subject_fields(), u("另一个密码")));
       },
       kImportNotOurTableMessage.arg(first_path)},
  };
  write_units({{u("分店"), u("02")}});
  const QString books = path("hsk");
  platform::db::close_all_tables();
  const QByteArray first = bytes_of(books + "/zzkm.edb");
  const QByteArray second = bytes_of(books + "/slkm.edb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_unit_books("02", u("乙"), 2);
    c.make();
    platform::db::close_all_tables();
    EXPECT_EQ(import_through_window(kImportSubjects, 0), QStringList{c.message});
    EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
    platform::db::close_all_tables();
    EXPECT_EQ(bytes_of(books + "/zzkm.edb"), first);
    EXPECT_EQ(bytes_of(books + "/slkm.edb"), second);
    std::ignore = platform::db::table_file_delete(first_path);
    std::ignore = platform::db::table_file_delete(details_path);
  }
}

// Only a settings text of report templates replaces the templates the user saved.
TEST_F(SettingsImportTest, ATemplateFileThatIsNoTemplateTextIsRefused) {
  write_units({{u("分店"), u("02")}});
  ASSERT_TRUE(QDir().mkpath(path("hsk/02")));
  const QByteArray own = QByteArray("[zcfzb]\r\n") + u("左项目字段=货币资金，存货\r\n").toUtf8();
  {
    QFile f(path("hsk/bbbj.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(own);
  }
  const QString source = path("hsk/02/bbbj.ini");
  const std::pair<const char*, QByteArray> cases[] = {
      {"a table file", bytes_of(path("hsk/zzkm.edb"))},
      {"text of no section", u("资产负债表\r\n货币资金 存货\r\n").toUtf8()},
      {"a settings file of another kind", u("[打印设置]\r\n字体=黑体,14\r\n").toUtf8()},
      {"bytes with a zero", QByteArray("[lrb]\r\n", 7) + QByteArray(1, '\0') + u("左项目字段=收入\r\n").toUtf8()},
      {"empty", QByteArray()},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    {
      QFile f(source);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    EXPECT_EQ(import_through_window(kImportReportTemplates, 0),
              QStringList{kImportNotTemplatesMessage.arg(platform::files::resolve_path(source))});
    EXPECT_EQ(bytes_of(path("hsk/bbbj.ini")), own);
  }
}

// A template whose formulas name what our chart does not hold would show those
// rows as 0 in every statement: refused, naming the first terms and the file,
// and our templates stay. Terms our templates hold already count as they do
// today; a unit that kept the default template hands it over.
TEST_F(SettingsImportTest, ATemplateNamingSubjectsTheChartLacksIsRefused) {
  write_units({{u("分店"), u("02")}});
  ASSERT_TRUE(QDir().mkpath(path("hsk/02")));
  // Both files as the program writes its settings texts: marked UTF-8.
  const QByteArray own = QByteArray(platform::settings::kUtf8Mark) + "[lrb]\r\n" +
                         u("左项目字段=收入\r\n左项目科目=$+营业收入d，+生产成本j\r\n").toUtf8();
  {
    QFile f(path("hsk/bbbj.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(own);
  }
  const QString source = path("hsk/02/bbbj.ini");
  const QString shown = platform::files::resolve_path(source);
  struct Case {
    const char* what;
    QString formulas;  // 左项目科目 of the source's lrb
    QString refused;   // the terms the refusal names; empty: imported
  };
  const Case cases[] = {
      {"all known, details of both detail tables too",
       u("$+营业收入d，-营业成本/原材料j。$+管理费用/房租y，+银行存款/工商银行y。%+01收入。0"), {}},
      {"a term our template holds", u("$+生产成本j"), {}},
      {"one unknown subject", u("$+营业收入d。$+现金y，+主营业务收入d"), u("+主营业务收入d")},
      {"an unknown detail", u("$+应收账款/华联商厦y"), u("+应收账款/华联商厦y")},
      {"a malformed term", u("$+现金x，现金y，+现金y"), u("+现金x，现金y")},
      {"an empty subject", u("$+y"), u("+y")},
      {"many unknown terms", u("$+甲y，+乙y，+丙y。$+丁y，+戊y，+己y，+甲y"), u("+甲y，+乙y，+丙y，+丁y，+戊y等6项")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes =
        QByteArray(platform::settings::kUtf8Mark) + "[lrb]\r\n" +
        (u("左项目字段=甲，乙，丙\r\n左项目科目=") + c.formulas + u("\r\n")).toUtf8();
    {
      QFile f(source);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    {
      QFile f(path("hsk/bbbj.ini"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(own);
    }
    if (c.refused.isEmpty()) {
      EXPECT_EQ(import_through_window(kImportReportTemplates, 0), QStringList{kImportDoneMessage});
      EXPECT_EQ(bytes_of(path("hsk/bbbj.ini")), bytes);
    } else {
      EXPECT_EQ(import_through_window(kImportReportTemplates, 0),
                QStringList{kImportUnknownTermsMessage.arg(shown, c.refused)});
      EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
      EXPECT_EQ(bytes_of(path("hsk/bbbj.ini")), own);
    }
  }
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(default_report_template());
  }
  EXPECT_EQ(import_through_window(kImportReportTemplates, 0), QStringList{kImportDoneMessage});
  EXPECT_EQ(bytes_of(path("hsk/bbbj.ini")), default_report_template());
}

}  // namespace
