/*
 * Builds a temporary set of voucher tables and lets a test put rows straight into them, bypassing
 * the window under test. The fixture's set-up creates the folder first, then the tables inside it,
 * then fills the subjects; the row helpers rely on that order and on the password and paths it
 * leaves in the shared members. Each row helper opens its own table and closes it before
 * returning. Values are matched to fields by position, so field lists and appended rows must
 * change together.
 */
#pragma once

// A books folder for the voucher tests: pz.edb in the shipped layout, the three
// subject tables, multi-column books, and lines written straight into pz.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "accounting/books/voucher_table.h"
#include "core/shared/voucher_line.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "support/build_paths.h"
#include "support/program_dir_fixture.h"

// These two overloads stay in the global namespace, where QString lives, because GoogleTest finds
// PrintTo by argument-dependent lookup. Inside voucher_test they would not be found, and failed
// comparisons would not print as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << s.join(" | ").toStdString(); }

namespace voucher_test {

using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;

// One stored line: 年 月 日 号 行次 颜色 摘要 总账科目 核算科目 明细科目 借方 贷方 方向, 系统生成.
struct StoredLine {
  int year;
  int month;
  int day;
  int number;
  int line_no;
  // "真" marks a three-column header, "真假" a multi-column line, and "假" a plain line or a detail
  // under a header.
  QString kind;
  QString summary;
  // Left empty on a detail line under a three-column header, which names its subject in account
  // only.
  QString ledger;
  QString account;
  QString detail;
  // A three-column header is stored with 0 on both sides; its details carry the money, so details
  // of 500 and 300 show as 800 on the header.
  double debit;
  double credit;
  QString direction;
  // The last two members have defaults, so a braced line may stop after direction.
  bool system_made = false;
  QString maker = QStringLiteral("李会计");
};

inline FieldList subject_fields() {
  return {{QStringLiteral("总账科目"), FieldType::kText, 30},
          {QStringLiteral("明细科目"), FieldType::kText, 40},
          {QStringLiteral("方向"), FieldType::kText, 4}};
}

inline FieldList first_level_fields() {
  return {{QStringLiteral("总账科目"), FieldType::kText, 30},
          {QStringLiteral("快捷方式"), FieldType::kText, 20},
          {QStringLiteral("方向"), FieldType::kText, 4}};
}

// The fields of a multi-column book with the given detail columns.
inline FieldList book_fields(const QStringList& details) {
  FieldList f = {{QStringLiteral("年"), FieldType::kInt, 0},     {QStringLiteral("月"), FieldType::kInt, 0},
                 {QStringLiteral("日"), FieldType::kInt, 0},     {QStringLiteral("号"), FieldType::kInt, 0},
                 {QStringLiteral("摘要"), FieldType::kText, 20}, {QStringLiteral("借方金额"), FieldType::kDouble, 0},
                 {QStringLiteral("贷方金额"), FieldType::kDouble, 0}, {QStringLiteral("余额"), FieldType::kDouble, 0},
                 {QStringLiteral("行次"), FieldType::kInt, 0},   {QStringLiteral("方向"), FieldType::kText, 4}};
  // Detail columns follow the ten fixed ones in the given order: 房租 and 水电 become the 11th and
  // 12th fields.
  for (const QString& d : details) f.append({d, FieldType::kDouble, 0});
  return f;
}

class BooksTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    password_ = platform::settings::table_password();
    ASSERT_TRUE(platform::files::make_folder(path("hsk")));
    files_ = accounting::voucher_files(path("hsk"), password_);
    // Taking the layout from the shipped table makes store() depend on that file's field order.
    ASSERT_TRUE(platform::db::create_table_like(files_.voucher_table(),
                                                tessaro_test::ys_dir() + "/hsk/pz.edb", password_));
    ASSERT_TRUE(platform::db::create_table(files_.first_level_subjects(), first_level_fields(), password_));
    // The codes matter to the follow-box test: typing "y" must match yhck and yfzk, in this order,
    // and neither xj nor glfy.
    add_first_level(QStringLiteral("现金"), QStringLiteral("xj"), QStringLiteral("真"));
    add_first_level(QStringLiteral("银行存款"), QStringLiteral("yhck"), QStringLiteral("真"));
    add_first_level(QStringLiteral("管理费用"), QStringLiteral("glfy"), QStringLiteral("真"));
    add_first_level(QStringLiteral("应付账款"), QStringLiteral("yfzk"), QStringLiteral("假"));
    // 现金 gets no details in either table, which leaves it as the subject for plain lines.
    add_detail(files_.three_column_details(), QStringLiteral("银行存款"), QStringLiteral("工商银行"), "真");
    add_detail(files_.three_column_details(), QStringLiteral("银行存款"), QStringLiteral("建设银行"), "真");
    add_detail(files_.three_column_details(), QStringLiteral("应付账款"), QStringLiteral("其他供应商"), "假");
    add_detail(files_.multi_column_details(), QStringLiteral("管理费用"), QStringLiteral("房租"), "真");
    add_detail(files_.multi_column_details(), QStringLiteral("管理费用"), QStringLiteral("水电"), "真");
  }

  void add_first_level(const QString& subject, const QString& code, const QString& direction) {
    Table t(files_.first_level_subjects(), password_);
    // A failed ASSERT returns from this helper only, so the caller runs on to its next statement.
    ASSERT_TRUE(t.append({subject, code, direction})) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }

  void add_detail(const QString& table, const QString& subject, const QString& detail, const char* direction) {
    // The first detail for a table creates it; later calls just add rows.
    if (!platform::db::table_file_exists(table)) {
      ASSERT_TRUE(platform::db::create_table(table, subject_fields(), password_));
    }
    Table t(table, password_);
    ASSERT_TRUE(t.append({subject, detail, QString::fromUtf8(direction)})) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }

  // Adds to whatever is stored and checks neither balance nor duplicate numbers, so tests can
  // store one-sided vouchers or post more while a window is open.
  void store(const QList<StoredLine>& lines) {
    Table pz(files_.voucher_table(), password_);
    for (const StoredLine& l : lines) {
      const QVariantList values = {l.year,      l.month,   l.day,   l.number,      l.line_no, l.kind, l.summary,
                                   l.ledger,    l.account, l.detail, l.debit,      l.credit,  l.direction, 0,
                                   0,           1,         QString(), QString(),   QString(), l.maker, 0,
                                   QString(),   QString(), QString(), l.system_made};
      ASSERT_TRUE(pz.append(values)) << pz.error().toStdString();
    }
    ASSERT_TRUE(pz.close());
  }

  // A multi-column book of `subject` (template and rows) with the given details.
  void make_book(const QString& subject, const QStringList& details) {
    ASSERT_TRUE(platform::db::create_table(path("hsk/") + subject + "fzpzmb.edb", book_fields(details), password_));
    ASSERT_TRUE(platform::db::create_table(path("hsk/") + subject + "fzpz.edb", book_fields(details), password_));
  }

  QString password_;
  accounting::VoucherFiles files_;
};

}  // namespace voucher_test
