// 数据初始化 brings the chart and the multi-column lists (dlkm) back to a fresh
// installation's: every multi-column book must then have exactly the columns its
// subject's list names, or a ledger shows a column the chart does not have.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting_test_support.h"
#include "maintenance/cleanup.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "support/sqlite_rows.h"

namespace {

using namespace accounting;

// The columns of a book file: its fields after the ten fixed ones.
QStringList book_columns_after(const QString& path) {
  return tessaro_test::sqlite_rows(path, "SELECT name FROM fields WHERE pos > 10 ORDER BY pos");
}

QStringList dlkm_columns_after(const QString& books, const QString& subject) {
  return tessaro_test::sqlite_rows(books + u("/dlkm.edb"),
                                   QStringLiteral("SELECT 明细科目 FROM data WHERE 总账科目 = '%1' ORDER BY rowid").arg(subject));
}

class BookColumnsInitialisationTest : public accounting_test::AccountingTest {};

TEST_F(BookColumnsInitialisationTest, EveryBookHasTheColumnsItsSubjectListsAfterwards) {
  start_module({}, 1);
  SettingsRights rights;
  rights.mode_flag = 1;
  rights.may_change_settings = 1;
  const QStringList shipped = {u("房租"), u("水电费"), u("工资"), u("办公费"), u("折旧费")};
  // 管理费用 gains 差旅费; 营业外支出, which the shipped books keep in no columns, gets a book.
  ASSERT_TRUE(add_multi_column_detail(rights, u("管理费用"), u("差旅费")).done);
  ASSERT_TRUE(save_multi_column_book(rights, u("管理费用"), QStringList(shipped) << u("差旅费")).done);
  ASSERT_TRUE(add_multi_column_detail(rights, u("营业外支出"), u("罚款")).done);
  ASSERT_TRUE(save_multi_column_book(rights, u("营业外支出"), {u("罚款")}).done);
  const QString books = path("hsk");
  ASSERT_EQ(book_columns_after(books + u("/管理费用fzpz.edb")).size(), 6);
  platform::db::close_all_tables();

  const maintenance::Outcome reset = maintenance::initialise_data(state.table_password);
  ASSERT_TRUE(reset.ok) << reset.message.toStdString();

  EXPECT_EQ(dlkm_columns_after(books, u("管理费用")), shipped);
  for (const char* file : {"/管理费用fzpz.edb", "/管理费用fzpzmb.edb"}) {
    EXPECT_EQ(book_columns_after(books + u(file)), shipped) << file;
    EXPECT_EQ(tessaro_test::sqlite_rows(books + u(file), "SELECT count(*) FROM data"), QStringList{u("0")}) << file;
  }
  EXPECT_TRUE(dlkm_columns_after(books, u("营业外支出")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(books + u("/营业外支出fzpz.edb")));
  EXPECT_FALSE(QFileInfo::exists(books + u("/营业外支出fzpzmb.edb")));
}

}  // namespace
