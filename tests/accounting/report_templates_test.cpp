/*
 * Checks the statement templates kept in bbbj.ini, from the bytes of the default file to the lists
 * read back from it. The default is built in memory, written to the test's folder and read again
 * one statement at a time, each giving captions, line numbers and formulas whose positions must
 * agree. Other tests cover a write that fails and a file or key that is absent, where built-in
 * captions stand in. Each test starts without the file and writes what it needs.
 */
#include "accounting/reports/report_templates.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "support/program_dir_fixture.h"
#include "support/write_fault.h"
#include "support/text_literal.h"

namespace {

using accounting::read_statement_template;
using accounting::StatementKind;
using accounting::StatementTemplate;

class ReportTemplateTest : public tessaro_test::ProgramDirTest {
 protected:
  QString file() const { return path("bbbj.ini"); }
};

TEST_F(ReportTemplateTest, TheDefaultFileIsGbkWithCrLfOnEveryLine) {
  const QByteArray bytes = accounting::default_report_template();
  EXPECT_EQ(bytes.size(), 5835);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // Equal counts of LF, CR and the pair mean that neither character occurs alone anywhere in the
  // file.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n"));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // Text that GBK could not hold would be changed by the way there and back, so equal bytes show
  // that nothing is lost.
  EXPECT_EQ(platform::text::to_gbk(platform::text::from_gbk(bytes)), bytes);
  const QStringList lines = platform::text::from_gbk(bytes).split(u("\r\n"));
  // The line with a lone bracket belongs to the file and must stand directly before [lrb]. The
  // "线型= 1" lines likewise keep the space after the equals sign.
  EXPECT_EQ(lines.indexOf(u("[")), lines.indexOf(u("[lrb]")) - 1);
  EXPECT_EQ(lines.filter(u("线型= 1")).size(), 5);
  // The five print sections, each with the 17 keys in order.
  const QStringList keys = {u("预览"), u("标题"), u("打印字段"), u("字体"), u("纸型"), u("打印方向"),
                            u("行数"), u("线型"), u("字体大小"), u("是否序号"), u("保存配置"), u("全选"),
                            u("上"),   u("下"),   u("左"),       u("右"),   u("行高")};
  for (const char* section : {"[资产负债打印设置]", "[利润打印设置]", "[资产负债整体设置]", "[利润分配打印设置]",
                              "[现金流量打印设置]"}) {
    const int at = lines.indexOf(u(section));
    ASSERT_GE(at, 0) << section;
    // The keys are matched by position after the section line, so a key that is missing or moved
    // fails even if the section still reads well.
    for (int i = 0; i < keys.size(); ++i) EXPECT_TRUE(lines[at + 1 + i].startsWith(keys[i] + "=")) << section;
  }
}

TEST_F(ReportTemplateTest, TheDefaultFileReadsBackAsTheFourStatements) {
  QString error;
  ASSERT_TRUE(accounting::write_default_report_template(file(), &error)) << error.toStdString();
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), accounting::default_report_template());

  const StatementTemplate balance = read_statement_template(file(), StatementKind::kBalanceSheet);
  EXPECT_EQ(balance.row_count, 58);
  for (const QStringList* list : {&balance.left.captions, &balance.right.captions, &balance.left.line_numbers,
                                  &balance.right.line_numbers, &balance.left.formulas, &balance.right.formulas})
    EXPECT_EQ(list->size(), 58);
  EXPECT_EQ(balance.left.formulas[8], u("%+07应收账款，-08减：坏账准备"));
  EXPECT_EQ(balance.right.captions.last(), u("负债权益类总计"));

  const StatementTemplate income = read_statement_template(file(), StatementKind::kIncome);
  EXPECT_EQ(income.row_count, 16);
  // The indent is part of the caption and must survive reading, since ini values are often
  // trimmed.
  EXPECT_EQ(income.left.captions[1], u("    减：主营业务成本"));
  EXPECT_EQ(income.left.formulas[11], u("$+营业外收入d"));
  EXPECT_EQ(income.left.formulas[12], u("0"));

  const StatementTemplate distribution = read_statement_template(file(), StatementKind::kDistribution);
  EXPECT_EQ(distribution.row_count, 22);
  // One caption containing a comma: the items are not split at commas, or the list would have more
  // than its 22 rows.
  EXPECT_EQ(distribution.left.captions[2], u("        其他转入,二、可供分配利润"));
  EXPECT_EQ(distribution.left.formulas.size(), 22);
  // An empty formula keeps its place in the list. Were it dropped, the list would be shorter than
  // 22 and each later formula would move up to the wrong row.
  EXPECT_EQ(distribution.left.formulas.first(), QString());

  // The file has no cash flow: its built-in captions, without line numbers or formulas.
  const StatementTemplate cash = read_statement_template(file(), StatementKind::kCashFlow);
  EXPECT_EQ(cash.row_count, 36);
  EXPECT_EQ(cash.left.captions.size(), 36);
  EXPECT_EQ(cash.right.captions.size(), 36);
  EXPECT_TRUE(cash.left.formulas.isEmpty());
  EXPECT_TRUE(cash.right.line_numbers.isEmpty());
  EXPECT_EQ(cash.right.captions.first(), QString(12, ' ') + u("补充资料"));
  EXPECT_EQ(cash.left.captions[1], u("  销售商品、提供劳务收到的现金"));

  EXPECT_EQ(platform::settings::ini_read(file(), u("利润分配打印设置"), u("字体大小")), u("宋体,11"));
  EXPECT_EQ(platform::settings::ini_read(file(), u("资产负债打印设置"), u("打印字段")), u("1,1,1,1,1,1,1,1,1"));
}

// The templates written again on a full disk: the failure and its cause come
// back, and the file the shop edited stays as it was.
TEST_F(ReportTemplateTest, TemplatesTheDiskRefusesKeepTheFileAndSayWhy) {
  QFile edited(file());
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write("[lrb]\r\n");
  edited.close();
  QString error;
  {
    // The fault lasts as long as this object, so the inner block ends it before the file is opened
    // again below.
    const tessaro_test::WriteFailure full(platform::files::WriteStep::kWrite);
    EXPECT_FALSE(accounting::write_default_report_template(file(), &error));
  }
  EXPECT_TRUE(error.contains(file())) << error.toStdString();
  ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
  EXPECT_EQ(edited.readAll(), "[lrb]\r\n");
}

TEST_F(ReportTemplateTest, AMissingKeyTakesTheBuiltInCaptionsAndAnEmptyValueGivesNoRows) {
  // No file has been written yet, so every key is missing. The balance sheet then has its built-in
  // 61 rows, not the 58 of the default file.
  const StatementTemplate balance = read_statement_template(file(), StatementKind::kBalanceSheet);
  EXPECT_EQ(balance.row_count, 61);
  ASSERT_EQ(balance.left.captions.size(), 61);
  ASSERT_EQ(balance.right.captions.size(), 61);
  EXPECT_EQ(balance.left.captions[20], u("其他流动资产"));
  EXPECT_EQ(balance.left.captions[21], u("0"));
  // "0" fills a row without a caption, which keeps both sides at 61. The left ends with three of
  // them at 58 to 60, while the right has its three at 56 to 58 and real captions at 59 and 60.
  EXPECT_EQ(balance.left.captions.mid(58), (QStringList{u("0"), u("0"), u("0")}));
  EXPECT_EQ(balance.right.captions[21], u("0"));
  EXPECT_EQ(balance.right.captions.mid(59), (QStringList{u("所有者权益合计"), u("或有负债")}));
  EXPECT_EQ(balance.right.captions.mid(56, 3), (QStringList{u("0"), u("0"), u("0")}));
  EXPECT_TRUE(balance.left.formulas.isEmpty());
  EXPECT_EQ(read_statement_template(file(), StatementKind::kIncome).row_count, 16);
  EXPECT_EQ(read_statement_template(file(), StatementKind::kDistribution).row_count, 22);

  // Here the key is present with nothing after the equals sign. That counts as a template of no
  // rows, so income gives 0 and not the built-in 16 it gave just above.
  ASSERT_TRUE(platform::files::write_file(file(), platform::text::to_gbk(u("[lrb]\r\n左项目字段=\r\n"))));
  EXPECT_EQ(read_statement_template(file(), StatementKind::kIncome).row_count, 0);
}

}  // namespace
