#include "statistics/cashier_handover.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTest>
#include <optional>
#include <tuple>

#include "core/operator_rights.h"
#include "core/shared/operator_password.h"
#include "documents/posting/statement_records.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialog_script.h"
#include "statistics/cashier_windows.h"
#include "statistics/statistics_state.h"
#include "statistics_test_support.h"
#include "support/dialog_script_check.h"
#include "support/operator_rename.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using namespace statistics;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;
using statistics_test::at;

// A program directory with the statement table and the handover archive, and the
// operator table with 管理员 (password "a1") and 王五 (password "w5").
class CashierTest : public statistics_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* folder : {"dzk", "vmd"}) ASSERT_TRUE(QDir(dir_).mkpath(folder));
    for (const QString& table : {statement(), archive()})
      ASSERT_TRUE(platform::db::create_table(table, documents::statement_record_fields(), statistics_test::password()));
    using platform::db::FieldType;
    ASSERT_TRUE(platform::db::create_table(
        path("vmd/pswd.edb"),
        {{"姓名", FieldType::kText, 10}, {"密码", FieldType::kText, core::kOperatorPasswordWidth}, {"权限", FieldType::kText, 20}},
        statistics_test::password()));
    Table operators(path("vmd/pswd.edb"), statistics_test::password());
    for (auto [name, word] : {std::pair{"管理员", "a1"}, {"王五", "w5"}, {"王五", "w5"}})
      ASSERT_TRUE(operators.append({u(name), core::hash_operator_password(u(word)), u("收银交班")}));
    session_.table_password = statistics_test::password();
    session_.operator_table = path("vmd/pswd.edb");
    session_.operator_name = u("管理员");
  }
  QString statement() const { return path("dzk/spdzd.edb"); }
  QString archive() const { return path("dzk/cxdzd.edb"); }
  HandoverFiles files() const { return {statement(), archive(), statistics_test::password()}; }

  // A checked-out sale of `cashier`: due, cash and credit.
  void sale(const QString& number, const QString& cashier, double due, double cash, double credit = 0,
            const QDate& day = QDate(2026, 3, 31)) {
    documents::StatementRecord r;
    r.date = day;
    r.document_number = number;
    r.partner = u("零售客户");
    r.payee = cashier;
    r.amount_due = due;
    r.cash = cash;
    r.credit = credit;
    ASSERT_TRUE(documents::write_statement_record(statement(), statistics_test::password(), r).ok);
  }
  QList<CashierSums> summary() {
    QList<CashierSums> rows;
    QString error;
    EXPECT_TRUE(cashier_summary(statement(), statistics_test::password(), &rows, &error)) << error.toStdString();
    return rows;
  }
  // The cashier's sums as the summary has them, a zero balance included.
  CashierSums row_of(const QString& cashier) {
    QList<CashierSums> rows, all;
    QString error;
    EXPECT_TRUE(cashier_summary(statement(), statistics_test::password(), &rows, &error, &all));
    for (const CashierSums& s : all) {
      if (s.cashier == cashier) return s;
    }
    return {};
  }
  // "单据编号 收款人 现收金额" of every record.
  QStringList records(const QString& table) {
    QStringList out;
    Table t(table, statistics_test::password());
    for (t.first(); !t.eof(); t.next())
      out << t.text(2) + u' ' + t.text(4) + u' ' + platform::text::to_text(t.number(6));
    return out;
  }
  HandoverResult hand_over(const QString& from, const QString& to) {
    return hand_over_takings(files(), from, to, at(2026, 3, 31), row_of(from)).result;
  }

};

// Who gets a summary row: a cash balance beyond 1e-7, negative included; names
// compare as whole texts. The amounts show to the cent.
TEST_F(CashierTest, SummaryListsEveryCashBalance) {
  EXPECT_TRUE(summary().isEmpty());
  sale("LS1", u("张三"), 100, 80, 20);
  sale("LS2", u("李四"), 50, 0, 50);         // all on account
  sale("XT1", u("赵六"), 0, -30);            // a return alone: negative cash
  sale("LS3", u("钱七"), 1, 0.00000005);     // zero within 1e-7
  sale("LS4", u("孙八"), 1, 0.0000002);
  sale("LS5", u("张三 "), 10, 10);
  sale("LS6", u("张三"), 10, 10);
  QStringList rows;
  for (const CashierSums& s : summary()) rows << summary_row_texts(s).join(u'|');
  EXPECT_EQ(rows, (QStringList{u("张三|110|90|20|0|0|0|0"), u("赵六|0|-30|0|0|0|0|0"),
                               u("孙八|1|0|0|0|0|0|0"), u("张三 |10|10|0|0|0|0|0")}));
}

TEST(CashierRulesTest, RefusalsAndTheHandoverDate) {
  EXPECT_EQ(handover_refusal({}, {}, 0, 0), u("交接班人相同，不能交接"));
  EXPECT_EQ(handover_refusal(u("张三"), u("张三"), 5, 5), u("交接班人相同，不能交接"));
  EXPECT_EQ(handover_refusal(u("张三"), {}, 5, 5), u("交接班人不存在，不能交接"));
  EXPECT_EQ(handover_refusal({}, u("李四"), 5, 5), u("交接班人不存在，不能交接"));
  EXPECT_EQ(handover_refusal(u("张三"), u("李四"), 0.00000005, 0), u("交接数据为0，不能交接"));
  EXPECT_EQ(handover_refusal(u("张三"), u("李四"), 0, -30), QString());
  platform::text::set_clock_for_tests(at(2026, 3, 31, 9, 0));
  EXPECT_EQ(handover_date({}), QDateTime(QDate(2026, 3, 31), QTime()));
  EXPECT_EQ(handover_date(u("2026-03-30")), QDateTime(QDate(2026, 3, 30), QTime()));
  EXPECT_EQ(handover_date(u("昨天")), std::nullopt);
  platform::text::set_clock_for_tests({});
}

// A to B, then B to C: C's carry-over holds B's cash with A's; the archive holds
// A's records, then B's with A's carry-over; the statement table neither.
TEST_F(CashierTest, HandoversCarryTheCashOnAndArchiveTheRecords) {
  sale("LS1", u("A"), 100, 80, 20);
  sale("LS2", u("B"), 50, 50);
  sale("LS3", u("A"), 30, 30);
  sale("LS4", u("C"), 5, 5);
  ASSERT_EQ(hand_over(u("A"), u("B")), HandoverResult::kDone);
  EXPECT_EQ(row_of(u("B")).balance(), 160);
  EXPECT_EQ(row_of(u("B")).carried, 110);
  ASSERT_EQ(hand_over(u("B"), u("C")), HandoverResult::kDone);
  EXPECT_EQ(records(statement()), (QStringList{u("LS4 C 5"), u("交班移交 C 160")}));
  EXPECT_EQ(records(archive()),
            (QStringList{u("LS1 A 80"), u("LS3 A 30"), u("LS2 B 50"), u("交班移交 B 110")}));
  const CashierSums c = row_of(u("C"));
  EXPECT_EQ(c.balance(), 165);
  EXPECT_EQ(c.due, 5);  // the carried amounts enter no later sum but the cash
  Table t(statement(), statistics_test::password());
  ASSERT_TRUE(t.go(2));
  EXPECT_EQ(t.text(3), u("B"));
  EXPECT_EQ(t.number(5), 50);  // B's own amount due, A's carried in the cash alone
  EXPECT_TRUE(t.logical(11));
}

// A sale checked out after the summary was taken: the handover writes nothing and
// says so; with the new figures it carries that sale too.
TEST_F(CashierTest, ASaleCheckedOutMeanwhileIsCarriedNotLost) {
  sale("LS1", u("A"), 100, 100);
  const CashierSums shown = row_of(u("A"));
  sale("LS2", u("A"), 40, 40);
  const HandoverOutcome stale = hand_over_takings(files(), u("A"), u("B"), at(2026, 3, 31), shown);
  EXPECT_EQ(stale.result, HandoverResult::kChanged);
  EXPECT_EQ(records(archive()), QStringList{});
  EXPECT_EQ(records(statement()).size(), 2);
  ASSERT_EQ(hand_over(u("A"), u("B")), HandoverResult::kDone);
  EXPECT_EQ(records(statement()), QStringList{u("交班移交 B 140")});
}

// The receipt history: a day, a range, no entry chosen (the empty name), a cashier
// whose cash adds up to 0, and the carry-overs by successor.
TEST_F(CashierTest, HistorySumsTheArchiveOverTheRange) {
  sale("LS1", u("A"), 100, 100, 0, QDate(2026, 3, 1));
  sale("LS2", u("A"), 50, 50, 0, QDate(2026, 3, 2));
  sale("LS3", u("B"), 70, 70, 0, QDate(2026, 3, 2));
  sale("XT3", u("B"), 0, -70, 0, QDate(2026, 3, 2));
  sale("LS4", {}, 9, 9, 0, QDate(2026, 3, 3));
  // C takes over from each and hands over in turn: the carry-overs to C reach the archive.
  for (const char* cashier : {"A", "B", ""}) ASSERT_EQ(hand_over(u(cashier), u("C")), HandoverResult::kDone);
  ASSERT_EQ(hand_over(u("C"), u("D")), HandoverResult::kDone);
  const auto query = [&](QDate start, QDate end, bool received, std::optional<QString> cashier) {
    bool empty = true;
    QString error;
    EXPECT_TRUE(copy_history_records(archive(), path("lsk/lsglk.edb"), statistics_test::password(),
                                     {start, end, received, cashier}, &empty, &error));
    EXPECT_FALSE(empty);
    QList<CashierSums> rows;
    EXPECT_TRUE(history_summary(path("lsk/lsglk.edb"), statistics_test::password(), &rows, &error));
    QStringList out;
    for (const CashierSums& s : rows) out << history_row_texts(s).join(u'|');
    return out;
  };
  EXPECT_EQ(query(QDate(2026, 3, 2), QDate(2026, 3, 2), false, std::nullopt), QStringList{u("A||50|50|0|0|0|0")});
  EXPECT_EQ(query(QDate(2026, 3, 1), QDate(2026, 3, 3), false, std::nullopt),
            (QStringList{u("A||150|150|0|0|0|0"), u("||9|9|0|0|0|0")}));
  EXPECT_EQ(query(QDate(2026, 3, 1), QDate(2026, 3, 3), false, QString()), QStringList{u("||9|9|0|0|0|0")});
  EXPECT_EQ(query(QDate(2026, 3, 31), QDate(2026, 3, 31), true, std::nullopt), QStringList{u("C||229|159|0|0|0|0")});
}

// The handover window: three cashiers, the panel open; the successor's password
// is asked unless he is the operator; a refused or cancelled handover changes
// nothing.
TEST_F(CashierTest, HandoverWindowAsksTheSuccessor) {
  sale("LS1", u("张三"), 100, 80, 20);
  sale("LS2", u("李四"), 50, 50);
  sale("LS3", u("王五"), 30, 30);
  auto* w = new CashierHandoverWindow(session_, false);
  w->open_non_modal(&host_);
  w->resize(1000, 640);
  ASSERT_EQ(w->收银表->row_count(), 4);
  EXPECT_EQ(w->收银表->text(0, 0), u("收款人"));
  EXPECT_EQ(w->收银表->text(0, 3), u("挂账金额"));
  EXPECT_EQ(w->operator_names(), (QStringList{u("管理员"), u("王五")}));
  w->按钮2->click();
  w->交班表->set_text(1, 1, u("张三"));
  w->fill_handover_amounts(1);
  EXPECT_EQ(w->handover_row(), 1);
  EXPECT_EQ(w->交班表->text(1, 3), u("80"));
  w->交班表->set_text(1, 8, u("王五"));
  EXPECT_TRUE(screenshot(w, "cashier_handover.png"));

  script_.cancel();
  w->hand_over_takings();
  script_.enter(u("w6")).press(MessageAnswer::kOk);
  w->hand_over_takings();
  const QString prompt = u("请输入接班人登陆密码");
  EXPECT_EQ(script_.shown_texts(), (QStringList{prompt, prompt, u("密码错误，不能交接")}));
  EXPECT_EQ(script_.shown()[0].title, u("密码验证"));
  EXPECT_EQ(records(archive()), QStringList{});
  w->交班表->set_text(1, 0, u("星期一"));
  script_.press(MessageAnswer::kOk);
  w->hand_over_takings();
  EXPECT_EQ(script_.shown_texts().last(), u("日期填写错误，不能交接"));
  w->交班表->set_text(1, 0, u("2026-03-31"));
  script_.enter(u("w5")).press(MessageAnswer::kOk);
  w->hand_over_takings();
  EXPECT_EQ(records(archive()), QStringList{u("LS1 张三 80")});
  // A handover that went through says so.
  EXPECT_EQ(script_.shown_texts().last(), kHandoverDoneMessage);
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);
  EXPECT_FALSE(w->图片框1->isVisible());
  ASSERT_EQ(w->收银表->row_count(), 3);
  EXPECT_EQ(w->收银表->text(2, 0), u("王五"));
  EXPECT_EQ(w->收银表->text(2, 2), u("110"));

  // To the operator himself: no password.
  w->交班表->set_text(1, 1, u("李四"));
  w->fill_handover_amounts(1);
  w->交班表->set_text(1, 8, u("管理员"));
  script_.press(MessageAnswer::kOk);
  w->hand_over_takings();
  EXPECT_EQ(records(statement()).last(), u("交班移交 管理员 50"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// The handover date typed into its cell as people type it: full-width digits and
// signs from the input method, "." between the parts, or none, are the date the
// half-width form is, and the carry-over record is dated with it.
TEST_F(CashierTest, AHandoverDateTypedInFullWidthDigitsIsTheDateItShows) {
  const QString wide = QString::fromUtf8("\uFF12\uFF10\uFF12\uFF16");
  const QString month = QString::fromUtf8("\uFF11\uFF12");
  const QString day = QString::fromUtf8("\uFF11\uFF16");
  const QString minus = QString::fromUtf8("\uFF0D");
  const QStringList forms = {u("2026-12-16"), wide + u("-") + month + u("-") + day,
                             wide + minus + month + minus + day, u("2026.12.16"), wide + month + day};
  int handed = 0;
  for (const QString& typed : forms) {
    SCOPED_TRACE(typed.toStdString());
    sale(u("LS") + QString::number(++handed), u("张三"), 10, 10);
    auto* w = new CashierHandoverWindow(session_, false);
    w->open_non_modal(&host_);
    w->按钮2->click();
    w->交班表->set_text(1, 1, u("张三"));
    w->fill_handover_amounts(1);
    w->交班表->set_text(1, 8, u("管理员"));
    platform::ui::Grid* grid = w->交班表;
    grid->setFocus();
    grid->set_current_cell(1, 0);
    ASSERT_TRUE(grid->open_editor(1, 0));
    auto* box = qobject_cast<QDateEdit*>(grid->active_editor());
    ASSERT_NE(box, nullptr);
    box->setSelectedSection(QDateTimeEdit::YearSection);
    tessaro_test::type_text(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->text(1, 0), u("2026年12月16日"));
    script_.press(MessageAnswer::kOk);
    w->hand_over_takings();
    EXPECT_EQ(script_.shown_texts().last(), kHandoverDoneMessage);
    Table t(statement(), statistics_test::password());
    QDateTime carried;
    for (t.first(); !t.eof(); t.next()) {
      if (t.text(2) == u("交班移交")) carried = t.date(1);
    }
    EXPECT_EQ(carried.date(), QDate(2026, 12, 16));
    w->force_close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A non-administrator opens his own detail and not another's; the detail of a
// cashier without records shows the captions and 合计.
TEST_F(CashierTest, DetailIsTheOperatorsOwnWithoutTheRight) {
  sale("LS1", u("管理员"), 100, 80, 20);
  sale("LS2", u("李四"), 50, 50);
  auto* w = new CashierHandoverWindow(session_, false);
  w->open_non_modal(&host_);
  script_.press(MessageAnswer::kOk);
  w->show_cashier_detail();
  w->收银表->set_current_cell(2, 0);
  script_.press(MessageAnswer::kOk);
  w->show_cashier_detail();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("请选择姓名"), u("你没有操作权限")}));
  EXPECT_EQ(script_.shown()[1].icon, MessageIcon::kError);
  w->收银表->set_current_cell(1, 0);
  w->show_cashier_detail();
  CashierDetailWindow* detail = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<CashierDetailWindow*>(top)) detail = d;
  }
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->windowTitle(), u("管理员交班应交款明细表"));
  platform::ui::Grid* g = detail->收银明细统计表;
  ASSERT_EQ(g->row_count(), 3);
  EXPECT_EQ(g->text(0, 1), u("单据编号"));
  EXPECT_EQ(g->column_width(3), 0);
  EXPECT_EQ(g->text(1, 5), u("80"));
  EXPECT_EQ(g->text(2, 0), u("合计"));
  EXPECT_EQ(g->text(2, 6), u("20"));
  EXPECT_TRUE(screenshot(detail, "cashier_detail.png"));

  CashierDetailWindow none(statement(), false, u("无人"), u("交班应交款明细表"), statistics_test::password());
  EXPECT_EQ(none.收银明细统计表->row_count(), 2);
  EXPECT_EQ(none.收银明细统计表->text(1, 0), u("合计"));
}

// The history window: a reversed range is refused; 交班汇总 heads column 0 接班人
// and 明细 after it does nothing.
TEST_F(CashierTest, HistoryWindowQueriesAndRefusesAReversedRange) {
  sale("LS1", u("A"), 100, 100);
  ASSERT_EQ(hand_over(u("A"), u("B")), HandoverResult::kDone);
  ASSERT_EQ(hand_over(u("B"), u("C")), HandoverResult::kDone);
  state.history_title.clear();
  auto* w = new ReceiptHistoryWindow(session_);
  w->open_non_modal(&host_);
  EXPECT_EQ(w->组合框1->count(), 3);
  // 管理员 took no money: the window opens on every cashier, ready to query.
  EXPECT_EQ(w->组合框1->currentText(), u("所有"));
  w->日期框1->setDate(QDate(2026, 4, 1));
  script_.press(MessageAnswer::kOk);
  w->run_history_query(false);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("时间填列错误，请修改")});
  w->日期框1->setDate(QDate(2026, 3, 31));
  w->run_history_query(false);
  EXPECT_EQ(state.history_title, u("收银查询统计表"));
  ASSERT_EQ(w->历史表->row_count(), 2);
  EXPECT_EQ(w->历史表->text(1, 3), u("100"));
  w->run_history_query(true);
  EXPECT_EQ(w->历史表->text(0, 0), u("接班人"));
  EXPECT_EQ(w->历史表->text(1, 0), u("B"));
  w->历史表->set_current_cell(1, 0);
  w->show_history_detail();
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<CashierDetailWindow*>(top), nullptr);

  // A query that finds nothing says so and leaves no rows of the one before.
  w->日期框1->setDate(QDate(2026, 3, 1));
  w->日期框2->setDate(QDate(2026, 3, 30));
  script_.press(MessageAnswer::kOk);
  w->run_history_query(false);
  EXPECT_EQ(script_.shown_texts().last(), u("所选时间和收银员没有收款记录"));
  EXPECT_EQ(w->历史表->row_count(), 1);

  // A cashier who took money finds their own name chosen.
  session_.operator_name = u("A");
  auto* own = new ReceiptHistoryWindow(session_);
  own->open_non_modal(&host_);
  EXPECT_EQ(own->组合框1->currentText(), u("A"));
  own->日期框1->setDate(QDate(2026, 3, 31));
  own->run_history_query(false);
  ASSERT_EQ(own->历史表->row_count(), 2);
  EXPECT_EQ(own->历史表->text(1, 0), u("A"));
}

}  // namespace

namespace {

// The detail windows open now, as "单据编号|现收金额" of their rows before 合计.
QStringList open_details() {
  QStringList out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<CashierDetailWindow*>(top);
    if (!d || !d->isVisible()) continue;
    for (int r = 1; r + 1 < d->收银明细统计表->row_count(); ++r)
      out << d->收银明细统计表->text(r, 1) + u'|' + d->收银明细统计表->text(r, 5);
    d->force_close();
  }
  return out;
}

}  // namespace

// A handover beside two history windows: each history window keeps the records
// and the query title of its own last query, whatever the handover archived and
// the other window queried since.
TEST_F(CashierTest, HandoverBesideTwoHistoryWindows) {
  sale("LS1", u("A"), 100, 100);
  ASSERT_EQ(hand_over(u("A"), u("管理员")), HandoverResult::kDone);
  const auto open_history = [&] {
    auto* h = new ReceiptHistoryWindow(session_);
    h->open_non_modal(&host_);
    h->日期框1->setDate(QDate(2026, 3, 31));
    h->组合框1->setCurrentIndex(0);
    return h;
  };
  ReceiptHistoryWindow* first = open_history();
  first->run_history_query(false);
  ASSERT_EQ(first->历史表->row_count(), 2);
  EXPECT_EQ(first->历史表->text(1, 3), u("100"));

  // Meanwhile A sells again and hands over in the handover window.
  sale("LS2", u("A"), 40, 40);
  auto* handover = new CashierHandoverWindow(session_, true);
  handover->open_non_modal(&host_);
  handover->按钮2->click();
  handover->交班表->set_text(1, 1, u("A"));
  handover->fill_handover_amounts(1);
  handover->交班表->set_text(1, 8, u("管理员"));
  script_.press_on(kHandoverDoneMessage, MessageAnswer::kOk);
  handover->hand_over_takings();
  EXPECT_EQ(records(archive()), (QStringList{u("LS1 A 100"), u("LS2 A 40")}));
  // Its own summary: the carried cash of both handovers, waiting for 管理员.
  ASSERT_EQ(handover->收银表->row_count(), 2);
  EXPECT_EQ(handover->收银表->text(1, 0), u("管理员"));
  EXPECT_EQ(handover->收银表->text(1, 7), u("140"));
  ASSERT_EQ(hand_over(u("管理员"), u("王五")), HandoverResult::kDone);

  // A second history window sees both sales; then sums the successors.
  ReceiptHistoryWindow* second = open_history();
  EXPECT_NE(second->work_table(), first->work_table());
  second->run_history_query(false);
  EXPECT_EQ(second->历史表->text(1, 3), u("140"));
  second->run_history_query(true);
  EXPECT_EQ(second->history_title(), u("交班查询统计表"));
  EXPECT_EQ(second->历史表->text(1, 0), u("管理员"));

  // The first still shows, details and prints its own 收银查询.
  EXPECT_EQ(first->历史表->text(1, 3), u("100"));
  EXPECT_EQ(first->history_title(), u("收银查询统计表"));
  first->历史表->set_current_cell(1, 0);
  first->show_history_detail();
  EXPECT_EQ(open_details(), QStringList{u("LS1|100")});
  second->历史表->set_current_cell(1, 0);
  second->show_history_detail();
  EXPECT_EQ(open_details(), QStringList{});
}

// The rows of a query keep the period they were queried for: the date boxes moved
// afterwards change neither the print's title nor the detail's caption until the
// next query.
TEST_F(CashierTest, HistoryPrintAndDetailNameThePeriodOfTheRowsShown) {
  sale("LS1", u("A"), 100, 100);
  ASSERT_EQ(hand_over(u("A"), u("管理员")), HandoverResult::kDone);
  auto* w = new ReceiptHistoryWindow(session_);
  w->open_non_modal(&host_);
  w->组合框1->setCurrentIndex(0);
  w->日期框1->setDate(QDate(2026, 3, 31));
  w->日期框2->setDate(QDate(2026, 3, 31));
  w->run_history_query(false);
  ASSERT_EQ(w->历史表->row_count(), 2);
  const QDate day(2026, 3, 31);

  w->日期框1->setDate(QDate(2026, 1, 1));
  w->日期框2->setDate(QDate(2026, 12, 31));
  EXPECT_EQ(w->print_title(), history_print_title(u("收银查询统计表"), day, day));
  w->历史表->set_current_cell(1, 0);
  w->show_history_detail();
  QStringList captions;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<CashierDetailWindow*>(top); d && d->isVisible()) {
      captions << d->windowTitle();
      d->force_close();
    }
  }
  EXPECT_EQ(captions, QStringList{u("A") + history_detail_suffix(day, day)});

  // The next query is over the boxes' new period.
  w->run_history_query(false);
  EXPECT_EQ(w->print_title(), history_print_title(u("收银查询统计表"), QDate(2026, 1, 1), QDate(2026, 12, 31)));
}

// A successor typed who is no operator cannot confirm with a password: 交班 says
// so and moves nothing.
TEST_F(CashierTest, AHandoverToSomeoneWhoIsNoOperatorIsRefusedAndSaid) {
  sale("LS1", u("张三"), 100, 80, 20);
  auto* w = new CashierHandoverWindow(session_, true);
  w->open_non_modal(&host_);
  w->按钮2->click();
  w->交班表->set_text(1, 1, u("张三"));
  w->fill_handover_amounts(1);
  w->交班表->set_text(1, 8, u("赵六"));
  script_.press(MessageAnswer::kOk);
  w->hand_over_takings();
  EXPECT_EQ(script_.shown_texts(), QStringList{u("交接班人不存在，不能交接")});
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  EXPECT_EQ(records(archive()), QStringList{});
  EXPECT_EQ(records(statement()), QStringList{u("LS1 张三 80")});
  EXPECT_TRUE(w->图片框1->isVisible());
}

// Takings that cancel leave a residue of the double sum near 1e-15: the summary,
// the detail's 合计 and the history show the amount it is.
TEST_F(CashierTest, TakingsThatCancelShowAsZero) {
  sale("LS1", u("A"), 10.1, 0, 10.1, QDate(2026, 3, 2));
  sale("LS2", u("A"), 20.2, 0, 20.2, QDate(2026, 3, 2));
  sale("XT1", u("A"), -30.3, 0, -30.3, QDate(2026, 3, 2));
  sale("LS3", u("A"), 10.1, 10.1, 0, QDate(2026, 3, 2));
  sale("LS4", u("A"), 20.2, 20.2, 0, QDate(2026, 3, 2));
  sale("XT2", u("A"), -30.3, -30.3, 0, QDate(2026, 3, 2));
  sale("LS5", u("A"), 5, 5, 0, QDate(2026, 3, 2));
  EXPECT_EQ(summary_row_texts(row_of(u("A"))).join(u'|'), u("A|5|5|0|0|0|0|0"));

  CashierDetailWindow detail(statement(), false, u("A"), u("交班应交款明细表"), statistics_test::password());
  platform::ui::Grid* g = detail.收银明细统计表;
  ASSERT_EQ(g->text(g->row_count() - 1, 0), u("合计"));
  QStringList totals;
  for (int c = 4; c < g->column_count(); ++c) totals << g->text(g->row_count() - 1, c);
  for (const QString& total : totals) {
    EXPECT_TRUE(total == u("0") || total == u("5") || total.isEmpty()) << total.toStdString();
  }

  ASSERT_EQ(hand_over(u("A"), u("C")), HandoverResult::kDone);
  bool empty = true;
  QString error;
  ASSERT_TRUE(copy_history_records(archive(), path("lsk/lsglk.edb"), statistics_test::password(),
                                   {QDate(2026, 3, 2), QDate(2026, 3, 2), false, std::nullopt}, &empty, &error))
      << error.toStdString();
  QList<CashierSums> rows;
  ASSERT_TRUE(history_summary(path("lsk/lsglk.edb"), statistics_test::password(), &rows, &error));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(history_row_texts(rows[0]).join(u'|'), u("A||5|5|0|0|0|0"));
}

namespace {

// Takings stored with more than two decimals show to the cent in 收银表; handing
// over the figures shown goes through (nothing changed), and the carry-over holds
// the stored sums exactly, not the cents shown.
TEST_F(CashierTest, TakingsBeyondTheCentAreHandedOverAsShown) {
  sale("LS1", u("张三"), 33.333, 29.995, 3.338);
  sale("LS2", u("张三"), 10.101, 10.101);
  auto* w = new CashierHandoverWindow(session_, false);
  w->open_non_modal(&host_);
  ASSERT_EQ(w->收银表->row_count(), 2);
  EXPECT_EQ(w->收银表->text(1, 2), u("40.1"));
  w->按钮2->click();
  w->交班表->set_text(1, 1, u("张三"));
  w->fill_handover_amounts(1);
  w->交班表->set_text(1, 8, u("管理员"));
  script_.press(MessageAnswer::kOk);
  w->按钮5->click();
  EXPECT_EQ(script_.shown_texts(), QStringList{kHandoverDoneMessage});
  EXPECT_EQ(records(archive()), (QStringList{u("LS1 张三 29.995"), u("LS2 张三 10.101")}));
  EXPECT_EQ(records(statement()), QStringList{u("交班移交 管理员 40.096")});
  const CashierSums carried = row_of(u("管理员"));
  EXPECT_TRUE(platform::text::num_equal(carried.carried, 40.096));
  Table t(statement(), statistics_test::password());
  ASSERT_TRUE(t.go(1));
  EXPECT_TRUE(platform::text::num_equal(t.number(5), 43.434));
  EXPECT_TRUE(platform::text::num_equal(t.number(7), 3.338));
}

// Opens the 交班表 cell's list with the keys and takes `item` with Home, Down
// and Enter; false when the list does not offer it.
bool choose_handover_cell_item(CashierHandoverWindow* w, int column, const QString& item) {
  platform::ui::Grid* grid = w->交班表;
  grid->setFocus();
  grid->set_current_cell(1, column);
  if (!grid->open_editor(1, column)) return false;
  auto* box = qobject_cast<QComboBox*>(grid->active_editor());
  if (!box) return false;
  const int index = box->findText(item);
  if (index < 0) {
    QTest::keyClick(box, Qt::Key_Escape);
    return false;
  }
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
  return grid->text(1, column) == item;
}

// The window is judged by the takings of now: a cashier handed over who has sold
// since, and one whose first sale came after the window opened, are offered as
// 交班人 and handed over by what they took, never refused as having nothing. The
// first press of 交班 shows the figures of now; the second hands them over.
TEST_F(CashierTest, ACashierWhoSoldSinceTheSummaryWasReadIsHandedOverByHisTakingsOfNow) {
  sale("LS1", u("张三"), 100, 80, 20);
  sale("LS2", u("李四"), 50, 50);
  auto* w = new CashierHandoverWindow(session_, false);
  w->open_non_modal(&host_);
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  ASSERT_TRUE(choose_handover_cell_item(w, 1, u("张三")));
  ASSERT_TRUE(choose_handover_cell_item(w, 8, u("管理员")));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  ASSERT_EQ(script_.shown_texts(), QStringList{kHandoverDoneMessage});

  // Each sells after the summary was last read (at the handover before).
  for (const auto& [cashier, cash, number] : {std::tuple{u("张三"), u("30"), u("LS3")}, {u("赵七"), u("20"), u("LS4")}}) {
    SCOPED_TRACE(cashier.toStdString());
    sale(number, cashier, platform::text::to_number(cash), platform::text::to_number(cash));
    QTest::mouseClick(w->按钮2, Qt::LeftButton);
    ASSERT_TRUE(choose_handover_cell_item(w, 1, cashier));
    ASSERT_TRUE(choose_handover_cell_item(w, 8, u("管理员")));
    script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
    QTest::mouseClick(w->按钮5, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().last(), kHandoverChangedMessage);
    EXPECT_EQ(w->交班表->text(1, 3), cash);
    EXPECT_EQ(records(archive()).size(), number == u("LS3") ? 1 : 2);
    QTest::mouseClick(w->按钮5, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().last(), kHandoverDoneMessage);
    EXPECT_EQ(records(archive()).last(), number + u(" ") + cashier + u(" ") + cash);
    EXPECT_EQ(records(statement()).last(), u("交班移交 管理员 ") + cash);
  }
  // Takings all on account give no row, read anew or not: still nothing to hand over,
  // nothing written.
  sale("LS5", u("钱八"), 10, 0, 10);
  const QStringList before = records(statement());
  QTest::mouseClick(w->按钮2, Qt::LeftButton);
  ASSERT_TRUE(choose_handover_cell_item(w, 1, u("钱八")));
  ASSERT_TRUE(choose_handover_cell_item(w, 8, u("管理员")));
  script_.press(MessageAnswer::kOk);
  QTest::mouseClick(w->按钮5, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().last(), kNothingToHandOverMessage);
  EXPECT_EQ(records(statement()), before);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace

namespace {

// Arrows in a period box's calendar only move; Escape leaves the date shown.
TEST_F(CashierTest, ArrowsInAHistoryCalendarThenEscapeKeepTheDate) {
  auto* w = new ReceiptHistoryWindow(session_);
  w->open_non_modal(&host_);
  for (QDateEdit* box : {w->日期框1, w->日期框2}) {
    const QDate shown = box->date();
    EXPECT_EQ(statistics_test::arrows_then_escape(box), shown);
  }
}

}  // namespace

namespace {

// The logged-in operator "yyy" of the shipped operator table, whose handover window
// stays open while he renames himself in the real rights window.
class CashierRenameTest : public CashierTest {
 protected:
  void SetUp() override {
    CashierTest::SetUp();
    login_.emplace(dir_);
    session_.operator_table = login_->session.operator_table;
    session_.operator_name = login_->session.operator_name;
  }
  void TearDown() override {
    login_.reset();
    CashierTest::TearDown();
  }
  CashierHandoverWindow* open_handover(const QString& outgoing) {
    auto* w = new CashierHandoverWindow(session_, false);
    w->open_non_modal(&host_);
    w->按钮2->click();
    w->交班表->set_text(1, 1, outgoing);
    w->fill_handover_amounts(1);
    return w;
  }
  void rename_logged_in(const QString& name) {
    EXPECT_EQ(tessaro_test::rename_logged_in_operator(login_->session, name, script_), name);
  }
  std::optional<tessaro_test::TemplateOperatorLogin> login_;
};

// Renamed to 老板 after the window opened: the 接班人 list offers him under his
// name of now, and a successor chosen as "yyy" before the rename is he, handed the
// cash as 老板 with no password asked, never a name no operator bears.
TEST_F(CashierRenameTest, TheSuccessorIsTheOperatorOfNowAfterHeRenamedHimself) {
  sale("LS1", u("张三"), 100, 80, 20);
  sale("LS2", u("张三"), 10, 10);
  for (const QString& chosen : {u("yyy"), u("老板")}) {
    SCOPED_TRACE(chosen.toStdString());
    CashierHandoverWindow* w = open_handover(u("张三"));
    w->交班表->set_text(1, 8, chosen);
    if (chosen == u("yyy")) rename_logged_in(u("老板"));
    w->prepare_handover_cell_edit(8);
    EXPECT_EQ(w->operator_names(), QStringList{u("老板")});
    script_.press(MessageAnswer::kOk);
    w->hand_over_takings();
    EXPECT_EQ(script_.shown_texts().last(), kHandoverDoneMessage);
    EXPECT_EQ(records(statement()).last(), u("交班移交 老板 90"));
    w->force_close();
    QApplication::processEvents();
    sale("LS3", u("张三"), 5, 5);
    sale("LS4", u("张三"), 85, 85);
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// The name he gave up, once another operator is given it, is that operator's: a
// successor "yyy" confirms with that operator's password, and the takings recorded
// under "yyy" are no longer the logged-in operator's own to see without the right.
// Until then they are, and so are those under his name of now.
TEST_F(CashierRenameTest, ANameGivenUpAndGivenToAnotherIsThatOperators) {
  sale("LS1", u("张三"), 100, 80, 20);
  sale("LS2", u("yyy"), 30, 30);
  CashierHandoverWindow* w = open_handover(u("张三"));
  rename_logged_in(u("老板"));
  sale("LS3", u("老板"), 40, 40);
  w->fill_cashier_summary();
  ASSERT_EQ(w->收银表->row_count(), 4);
  const auto detail_of = [&](int row) {
    w->收银表->set_current_cell(row, 0);
    const std::size_t before = script_.shown().size();
    w->show_cashier_detail();
    const QStringList shown = open_details();
    return script_.shown().size() > before ? script_.shown_texts().last() : shown.join(u',');
  };
  EXPECT_EQ(detail_of(3), u("LS3|40"));
  EXPECT_EQ(detail_of(2), u("LS2|30"));

  const QList<core::RightTick> ticks{{u("收银交班"), true}};
  ASSERT_TRUE(core::add_operator(u("王五"), u("w5"), ticks).done);
  ASSERT_TRUE(core::modify_operator(u("王五"), u("yyy"), QString(), ticks).done);
  EXPECT_EQ(detail_of(3), u("LS3|40"));
  script_.press(MessageAnswer::kOk);
  EXPECT_EQ(detail_of(2), u("你没有操作权限"));

  w->交班表->set_text(1, 8, u("yyy"));
  script_.enter(u("w5")).press(MessageAnswer::kOk);
  w->hand_over_takings();
  EXPECT_EQ(script_.shown_texts().mid(script_.shown_texts().size() - 2),
            (QStringList{u("请输入接班人登陆密码"), kHandoverDoneMessage}));
  EXPECT_EQ(records(statement()).last(), u("交班移交 yyy 80"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace

namespace {

// The history opens on the logged-in cashier by his name of now: after he renamed
// himself, the takings under the name he gave up (another operator's once he is
// given it) are not the ones chosen for him, but his own under the new name.
TEST_F(CashierRenameTest, TheHistoryOpensOnTheCashierByHisNameOfNow) {
  sale("LS1", u("yyy"), 100, 100);
  ASSERT_EQ(hand_over(u("yyy"), u("管理员")), HandoverResult::kDone);
  rename_logged_in(u("老板"));
  sale("LS2", u("老板"), 40, 40);
  ASSERT_EQ(hand_over(u("老板"), u("管理员")), HandoverResult::kDone);
  const QList<core::RightTick> ticks{{u("收银交班"), true}};
  for (const bool given_to_another : {false, true}) {
    SCOPED_TRACE(given_to_another ? "yyy given to another" : "yyy given up");
    if (given_to_another) {
      ASSERT_TRUE(core::add_operator(u("王五五"), u("w5"), ticks).done);
      ASSERT_TRUE(core::modify_operator(u("王五五"), u("yyy"), QString(), ticks).done);
    }
    // The window opened with the session as it was at the login.
    auto* w = new ReceiptHistoryWindow(session_);
    w->open_non_modal(&host_);
    ASSERT_EQ(w->组合框1->count(), 3);
    EXPECT_EQ(w->组合框1->currentText(), u("老板"));
    w->force_close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace
