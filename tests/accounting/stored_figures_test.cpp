// The balance pages of 会计设置 judge only what the user typed: a figure shown as
// it was stored (three decimals written by an older program) passes as stored,
// whichever other box of its row the user changes, and a refusal names the box
// typed in.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/opening_balances.h"
#include "accounting_test_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"

namespace {

using namespace accounting;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageAnswer;

// The sample books' carried-forward figures lie in December 2007.
class StoredFiguresTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2008, 9, 15), QTime(10, 0)));
    start_module({u("科目设置")});
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    AccountingTest::TearDown();
  }
  QString book(const char* name) const { return path("hsk/") + u(name); }

  // Stores debit 1.005, credit 0 and balance 1.005 on the record `where` finds.
  void store_odd_figures(const char* table, const platform::db::Condition& where) {
    Table t(book(table), state.table_password);
    ASSERT_TRUE(t.find(where)) << table;
    ASSERT_TRUE(t.set_values({{u("借方金额"), 1.005}, {u("贷方金额"), 0.0}, {u("余额"), 1.005}})) << t.error().toStdString();
    ASSERT_TRUE(t.close());
  }
  QString stored(const char* table, const platform::db::Condition& where) {
    Table t(book(table), state.table_password);
    if (!t.find(where)) return QString();
    return QStringLiteral("%1/%2/%3").arg(t.number(u("借方金额"))).arg(t.number(u("贷方金额"))).arg(t.number(u("余额")));
  }
  AccountingSettingsWindow* open_window(int page) {
    start_module({u("科目设置")});
    auto* window = new AccountingSettingsWindow(&host_);
    window->open_non_modal(&host_);
    window->会计设置选择夹->setCurrentIndex(page);
    return window;
  }
  // What the user does in a box: the text chosen whole and typed over by keys.
  static void type_over(QLineEdit* box, const char* text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, u(text));
  }
};

// Which box the user types in (none: 添加 pressed on the row as filled), what,
// and what the row then holds as debit/credit/balance, or the refusal said.
struct Typing {
  int box;  // 0 debit, 1 credit, -1 none
  const char* text;
  const char* said;
  const char* figures;
};

const Typing kTypings[] = {
    {1, "300", "保存完成", "1.005/300/-298.995"},
    {-1, "", "保存完成", "1.005/0/1.005"},
    {0, "2.5", "保存完成", "2.5/0/2.5"},
    {1, "-", "贷方金额只能填写数字", "1.005/0/1.005"},
    {0, "-", "借方金额只能填写数字", "1.005/0/1.005"},
};

TEST_F(StoredFiguresTest, AFirstLevelFigureStoredWithThreeDecimalsPassesAsStored) {
  const auto cash = eq(u("年"), 2007) && eq(u("月"), 12) && eq(u("总账科目"), u("现金"));
  for (const Typing& t : kTypings) {
    SCOPED_TRACE(std::string(t.said) + " " + t.text);
    store_odd_figures("bb.edb", cash);
    AccountingSettingsWindow* w = open_window(1);
    QTest::mouseClick(w->上总单选框, Qt::LeftButton);
    QTest::mouseClick(w->按钮9, Qt::LeftButton);
    platform::ui::Grid* g = w->上年借方表;
    int row = -1;
    for (int r = 1; r < g->row_count(); ++r) {
      if (g->text(r, 0) == u("现金")) row = r;
    }
    ASSERT_GT(row, 0);
    g->set_current_cell(row, 0);
    ASSERT_EQ(w->编辑框31->text(), u("1.005"));
    if (t.box >= 0) type_over(t.box == 0 ? w->编辑框31 : w->编辑框32, t.text);
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮6, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().last(), u(t.said));
    EXPECT_EQ(stored("bb.edb", cash), u(t.figures));
    // Typing a refused save left would be asked about on closing.
    w->force_close();
  }
}

TEST_F(StoredFiguresTest, ADetailFigureStoredWithThreeDecimalsPassesAsStored) {
  const auto bank = eq(u("年"), 2007) && eq(u("月"), 12) && eq(u("总账科目"), u("银行存款")) &&
                    eq(u("明细科目"), u("工商银行"));
  for (const Typing& t : kTypings) {
    SCOPED_TRACE(std::string(t.said) + " " + t.text);
    store_odd_figures("mxbb.edb", bank);
    AccountingSettingsWindow* w = open_window(2);
    QTest::mouseClick(w->上明单选框, Qt::LeftButton);
    QTest::mouseClick(w->按钮15, Qt::LeftButton);
    const QList<QListWidgetItem*> subject = w->总账列表框->findItems(u("银行存款"), Qt::MatchExactly);
    ASSERT_EQ(subject.size(), 1);
    QTest::mouseClick(w->总账列表框->viewport(), Qt::LeftButton, {},
                      w->总账列表框->visualItemRect(subject[0]).center());
    const QList<QListWidgetItem*> detail = w->明细列表框->findItems(u("工商银行"), Qt::MatchExactly);
    ASSERT_EQ(detail.size(), 1);
    QTest::mouseClick(w->明细列表框->viewport(), Qt::LeftButton, {}, w->明细列表框->visualItemRect(detail[0]).center());
    ASSERT_EQ(w->编辑框51->text(), u("1.005"));
    if (t.box >= 0) type_over(t.box == 0 ? w->编辑框51 : w->编辑框52, t.text);
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮19, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().last(), u(t.said));
    EXPECT_EQ(stored("mxbb.edb", bank), u(t.figures));
    // Typing a refused save left would be asked about on closing.
    w->force_close();
  }
}

}  // namespace
