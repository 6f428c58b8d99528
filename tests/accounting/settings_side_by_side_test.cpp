// "会计设置" beside another window over the chart and the detail lists: it opens
// once, and a multi-column save from a list read before another window's change
// is refused and says so, with the other window's change kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/scheme_window.h"
#include "accounting/books/voucher_save.h"
#include "accounting/books/voucher_window.h"
#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/three_column_details.h"
#include "accounting_test_support.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"

namespace {

using namespace accounting;
using platform::ui::MessageAnswer;

class SettingsSideBySideTest : public accounting_test::AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    start_module({u("科目设置")});
  }
  AccountingSettingsWindow* keep(AccountingSettingsWindow* window) {
    window->open_non_modal(&host_);
    windows_ << window;
    return window;
  }
  static void choose(AccountingSettingsWindow* w, const QString& subject) {
    for (int row = 1; row < w->科目表->row_count(); ++row) {
      if (w->科目表->text(row, 0) == subject) w->科目表->set_current_cell(row, 0);
    }
  }
  static QStringList listed(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  QList<QPointer<AccountingSettingsWindow>> windows_;
};

TEST_F(SettingsSideBySideTest, TheWindowOpensOnceAndIsRaised) {
  open_accounting_settings_window(&host_);
  open_accounting_settings_window(&host_);
  int shown = 0;
  for (const AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) shown += w->isVisible();
  EXPECT_EQ(shown, 1);
  // Closed, it opens again.
  host_.findChild<AccountingSettingsWindow*>()->force_close();
  QApplication::processEvents();
  open_accounting_settings_window(&host_);
  shown = 0;
  for (const AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) shown += w->isVisible();
  EXPECT_EQ(shown, 1);
  for (AccountingSettingsWindow* w : host_.findChildren<AccountingSettingsWindow*>()) w->force_close();
}

// Two windows on one subject: the second's save, from the list it read before the
// first added a detail, would drop that detail. It is refused; the first's stays,
// and the first saves again from what it wrote.
TEST_F(SettingsSideBySideTest, AMultiColumnSaveFromAStaleListIsRefused) {
  const QString subject = u("待摊费用");
  AccountingSettingsWindow* first = keep(new AccountingSettingsWindow(&host_));
  AccountingSettingsWindow* second = keep(new AccountingSettingsWindow(&host_));
  choose(first, subject);
  choose(second, subject);
  first->编辑框2->setText(u("房租"));
  script_.press(MessageAnswer::kOk);
  first->按钮2->click();
  ASSERT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), QStringList{u("房租")});

  second->编辑框2->setText(u("水电费"));
  script_.press(MessageAnswer::kOk);
  second->按钮2->click();  // its own add goes in beside the first's
  script_.press(MessageAnswer::kOk);
  second->按钮3->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("保存完成"), kSubjectsChangedMessage}));
  EXPECT_EQ(read_detail_names(kMultiColumnDetailTableName, subject), (QStringList{u("房租"), u("水电费")}));
  EXPECT_FALSE(platform::db::table_file_exists(multi_column_lines_path(subject).value_or(QString())));

  // The first window lists what it read: it too was overtaken by the second's add.
  script_.press(MessageAnswer::kOk);
  first->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  // Read again, it saves.
  choose(first, u("银行存款"));
  choose(first, subject);
  EXPECT_EQ(listed(first->多栏列表框), (QStringList{u("房租"), u("水电费")}));
  script_.press(MessageAnswer::kOk);
  first->按钮3->click();
  EXPECT_EQ(script_.shown_texts().last(), subject + u("账户创建成功"));
  for (auto& w : windows_)
    if (w) w->force_close();
}

// A row of 科目表 read before another window renamed its subject and added a new
// one under the freed name (or deleted it): 删除 acts on the subject the row
// shows, so it is refused and says so, the other window's subject kept.
TEST_F(SettingsSideBySideTest, ADeleteFromAStaleRowIsRefusedAndKeepsTheSubjectOfNow) {
  AccountingSettingsWindow* first = keep(new AccountingSettingsWindow(&host_));
  const auto add = [&](const QString& name, const QString& shortcut, bool asset) {
    first->编辑框1->setText(name);
    first->编辑框14->setText(shortcut);
    (asset ? first->单选框1 : first->单选框2)->click();
    script_.press(MessageAnswer::kOk);
    first->按钮1->click();
  };
  add(u("装修费"), "zxf", true);
  AccountingSettingsWindow* second = keep(new AccountingSettingsWindow(&host_));
  choose(first, u("装修费"));
  first->编辑框1->setText(u("装修摊销"));
  first->编辑框14->setText("zxf");
  first->单选框1->click();
  script_.press(MessageAnswer::kOk);
  first->按钮14->click();
  add(u("装修费"), "zx2", false);
  ASSERT_EQ(script_.shown_texts(), (QStringList{u("保存完成"), u("修改完成"), u("保存完成")}));
  ASSERT_EQ(subject_fund_direction(u("装修费")), u("假"));

  choose(second, u("装修费"));
  ASSERT_EQ(second->科目表->text(second->科目表->current_row(), 1), "zxf");
  script_.press(MessageAnswer::kOk);
  second->按钮4->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  EXPECT_EQ(subject_fund_direction(u("装修费")), u("假"));
  EXPECT_EQ(subject_fund_direction(u("装修摊销")), u("真"));

  // Gone since: refused alike. A row as stored deletes.
  choose(first, u("装修费"));
  first->按钮4->click();
  ASSERT_EQ(subject_fund_direction(u("装修费")), std::nullopt);
  script_.press(MessageAnswer::kOk);
  choose(second, u("装修费"));
  second->按钮4->click();
  EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
  EXPECT_EQ(script_.shown_texts().size(), 5);
  choose(first, u("装修摊销"));
  first->按钮4->click();
  EXPECT_EQ(subject_fund_direction(u("装修摊销")), std::nullopt);
  EXPECT_EQ(script_.shown_texts().size(), 5);
  for (auto& w : windows_)
    if (w) w->force_close();
}

// 编辑分配方案 open on 管理费用 while 会计设置 renames a column of its book (the
// old name deleted, the new one added, the book built) or deletes one: a scheme
// saved from the columns the window read at its opening would name a column the
// book no longer has, and its share would be lost to every allocation. Refused,
// naming the column, nothing stored; opened again, the window lists the book's
// columns of now and saves.
TEST_F(SettingsSideBySideTest, ASchemeOverColumnsRenamedOrDeletedSinceIsRefusedNamingTheColumn) {
  const QString subject = u("管理费用");
  const struct {
    const char* what;
    QString column;
    QString renamed_to;  // empty: deleted
  } cases[] = {
      {"renamed", u("物业费"), u("保洁费")},
      {"deleted", u("差旅费"), {}},
  };
  const VoucherFiles files = voucher_files(path("hsk"), state.table_password);
  const auto type_scheme = [this](SchemeWindow* w, const QString& name) {
    w->编辑框1->setFocus();
    tessaro_test::type_text(w->编辑框1, name);
    const int rows = w->方案表->row_count() - 1;
    for (int r = 1; r <= rows; ++r)
      w->方案表->set_text(r, 1, QString::number(r == rows ? 100 - 10 * (rows - 1) : 10));
    script_.press(MessageAnswer::kOk);
    QTest::mouseClick(w->方案编辑, Qt::LeftButton);
    return script_.shown_texts().last();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The shipped columns hold balances carried forward: the column renamed or
    // deleted is one added to the book first.
    AccountingSettingsWindow* settings = keep(new AccountingSettingsWindow(&host_));
    choose(settings, subject);
    settings->编辑框2->setFocus();
    tessaro_test::type_text(settings->编辑框2, c.column);
    script_.press_on(u("保存完成"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮2, Qt::LeftButton);
    script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮3, Qt::LeftButton);
    QStringList columns = book_detail_columns(subject);
    ASSERT_TRUE(columns.contains(c.column));

    auto* scheme = new SchemeWindow(files, subject);
    scheme->show();
    QApplication::processEvents();
    QListWidget* list = settings->多栏列表框;
    const qsizetype at = listed(list).indexOf(c.column);
    ASSERT_GE(at, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(int(at))).center());
    script_.press_on(u("删除完成"), MessageAnswer::kOk);
    QTest::mouseClick(settings->超级按钮3, Qt::LeftButton);
    columns.removeAt(at);
    if (!c.renamed_to.isEmpty()) {
      settings->编辑框2->setFocus();
      tessaro_test::type_text(settings->编辑框2, c.renamed_to);
      script_.press_on(u("保存完成"), MessageAnswer::kOk);
      QTest::mouseClick(settings->按钮2, Qt::LeftButton);
      columns << c.renamed_to;
    }
    script_.press_on(subject + u("账户创建成功"), MessageAnswer::kOk);
    QTest::mouseClick(settings->按钮3, Qt::LeftButton);
    ASSERT_TRUE(tessaro_test::all_answers_used(script_));
    ASSERT_EQ(book_detail_columns(subject), columns);
    settings->force_close();

    EXPECT_EQ(type_scheme(scheme, u("按面积")), kSchemeColumnGoneMessage.arg(c.column, subject));
    EXPECT_FALSE(scheme_names(files, subject).contains(u("按面积")));
    scheme->force_close();
    QApplication::processEvents();

    auto* again = new SchemeWindow(files, subject);
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(type_scheme(again, u("按面积")), u("完成"));
    QStringList stored;
    for (const SchemeRow& row : scheme_rows(files, subject, u("按面积"))) stored << row.detail;
    EXPECT_EQ(stored, columns);
    again->force_close();
    QApplication::processEvents();
  }
}

// A voucher line as its user types it: a first-level subject by its quick code in
// the follow box, or (no code) a detail of the header above picked from its list
// by the arrow keys; then the amounts ("" none) typed into their cells.
struct VoucherLineKeys {
  QString code;
  QString detail;
  const char* debit;
  const char* credit;
};

void type_voucher_line(VoucherWindow* w, const VoucherLineKeys& line) {
  platform::ui::Grid* g = w->凭证表;
  w->press_tool(kToolInsert);
  const int row = g->row_count() - 1;
  if (!line.code.isEmpty()) {
    g->set_current_cell(row, kColLedger);
    QTest::keyClick(g, Qt::Key_Return);
    tessaro_test::type_text(w->跟随框, line.code);
    QTest::keyClick(w->跟随框, Qt::Key_Return);
    QTest::keyClick(w->科目列表框, Qt::Key_Return);
  } else {
    g->set_current_cell(row, kColDetail);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_TRUE(w->科目列表框->isVisible());
    QListWidget* list = w->科目列表框;
    while (list->currentItem() && list->currentItem()->text() != line.detail && list->currentRow() < list->count() - 1)
      QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
  }
  for (auto [column, amount] : {std::pair{kColDebit, line.debit}, std::pair{kColCredit, line.credit}}) {
    if (*amount == '\0') continue;
    ASSERT_TRUE(g->open_editor(row, column));
    QTest::keyClicks(g->active_editor(), amount);
    QTest::keyClick(g->active_editor(), Qt::Key_Return);
  }
}

// A voucher window opened afresh on a new voucher, its lines typed.
std::unique_ptr<VoucherWindow> voucher_typed(const VoucherFiles& files, const QList<VoucherLineKeys>& lines) {
  auto w = std::make_unique<VoucherWindow>(files, u("yyy"));
  w->show();
  QApplication::processEvents();
  w->press_tool(kToolNew);
  for (const VoucherLineKeys& line : lines) type_voucher_line(w.get(), line);
  return w;
}

// The voucher window open while 会计设置 renames a subject that the lines typed in
// it name: a three-column detail, a first-level subject. The lines follow (shown,
// printed and saved under the name of now) and the save goes through, pz holding
// the new name; a 修改 after another rename too, and another voucher of the month
// shows the name of now. A detail deleted meanwhile still refuses the save, the
// typing kept in the window.
TEST_F(SettingsSideBySideTest, AVoucherBeingTypedFollowsASubjectRenamedInTheSettings) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  const SettingsRights rights = settings_rights_at_opening();
  ASSERT_TRUE(add_first_level_subject(rights, {u("广告宣传费"), u("ggxc"), true, false}).done);
  ASSERT_TRUE(add_three_column_detail(rights, {u("银行存款"), std::nullopt, u("招商银行"), u("真")}).done);
  const VoucherFiles files = voucher_files(path("hsk"), platform::settings::table_password());
  const auto number_lines = [&](const QString& number, const char* fields) {
    return tessaro_test::sqlite_rows(files.voucher_table(),
                                     QStringLiteral("SELECT %1 FROM data WHERE 年 = 2026 AND 月 = 3 AND 号 = %2 "
                                                    "ORDER BY 行次")
                                         .arg(QString::fromUtf8(fields), number));
  };
  const auto rename_detail = [&](const QString& from, const QString& to) {
    ASSERT_TRUE(rename_three_column_detail(rights, {u("银行存款"), from, to, u("真")}).done);
  };
  struct Case {
    const char* what;
    QList<VoucherLineKeys> lines;
    std::function<void()> meanwhile;
    QStringList shown_after;  // 总账科目/明细科目 of each line in the grid
    QString saved;            // pz's 总账科目|核算科目|明细科目 of the voucher, "," between lines; empty: refused
  };
  const Case cases[] = {
      {"三栏明细改名",
       {{u("yhck"), {}, "", ""}, {{}, u("招商银行"), "100", ""}, {u("xj"), {}, "", "100"}},
       [&] { rename_detail(u("招商银行"), u("招行")); },
       {u("银行存款/"), u("/招行"), u("现金/")},
       u("银行存款|银行存款|,|银行存款|招行,现金|现金|")},
      {"一级科目改名",
       {{u("ggxc"), {}, "50", ""}, {u("xj"), {}, "", "50"}},
       [&] {
         ASSERT_TRUE(change_first_level_subject(rights, u("广告宣传费"), {u("广告费用"), u("ggfy"), true, false}).done);
       },
       {u("广告费用/"), u("现金/")},
       u("广告费用|广告费用|,现金|现金|")},
      {"明细科目已删除",
       {{u("yhck"), {}, "", ""}, {{}, u("工行"), "10", ""}, {u("xj"), {}, "", "10"}},
       [&] { ASSERT_TRUE(delete_three_column_detail(rights, {u("银行存款"), u("工行"), u("工行")}).done); },
       {u("银行存款/"), u("/工行"), u("现金/")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (QString(c.what) == u("明细科目已删除")) {
      ASSERT_TRUE(add_three_column_detail(rights, {u("银行存款"), std::nullopt, u("工行"), u("真")}).done);
    }
    tessaro_test::RealDialogs dialogs;
    auto w = voucher_typed(files, c.lines);
    const QString number = w->电子号框->text();
    platform::ui::Grid* g = w->凭证表;
    const auto shown = [&] {
      QStringList names;
      for (int row = kVoucherHeaderRows; row < g->row_count(); ++row)
        names << g->text(row, kColLedger) + u'/' + g->text(row, kColDetail);
      return names;
    };
    ASSERT_EQ(shown().size(), c.shown_after.size());
    c.meanwhile();
    EXPECT_EQ(shown(), c.shown_after);
    dialogs.press(MessageAnswer::kOk);
    w->press_tool(kToolSave);
    if (c.saved.isEmpty()) {
      EXPECT_EQ(dialogs.shown_texts(), QStringList{kVoucherSubjectsChangedMessage});
      EXPECT_EQ(number_lines(number, "明细科目"), QStringList{});
      // The typing stays on screen.
      EXPECT_EQ(shown(), c.shown_after);
      EXPECT_EQ(g->text(g->row_count() - 1, kColCredit), u("10"));
      dialogs.press(MessageAnswer::kDiscard);
      w->close();
      QApplication::processEvents();
      continue;
    }
    EXPECT_EQ(dialogs.shown_texts(), QStringList{u("保存成功")});
    EXPECT_EQ(number_lines(number, "总账科目, 核算科目, 明细科目").join(u(",")), c.saved);
    if (QString(c.what) == u("三栏明细改名")) {
      // Renamed again while the saved voucher is shown: 修改 goes through too, and
      // the voucher chosen again from the list shows the name of now.
      rename_detail(u("招行"), u("招商"));
      EXPECT_EQ(g->text(3, kColDetail), u("招商"));
      w->附件框->setFocus();
      tessaro_test::type_text(w->附件框, u("2"));
      dialogs.press(MessageAnswer::kOk);
      w->press_tool(kToolModify);
      EXPECT_EQ(dialogs.shown_texts().last(), u("保存成功"));
      EXPECT_EQ(number_lines(number, "明细科目, 附件"),
                (QStringList{u("|2"), u("招商|2"), u("|2")}));
      rename_detail(u("招商"), u("招银"));
      w->查询编辑框->setText(number);
      w->查询按钮->click();
      QApplication::processEvents();
      EXPECT_EQ(g->text(3, kColDetail), u("招银"));
    }
    w->close();
    QApplication::processEvents();
  }
  platform::text::set_clock_for_tests(QDateTime());
}

// A rename followed hides no change beside it: the subject's fund type turned in
// the same 修改 of 会计设置 refuses the save of the lines typed under it, and the
// voucher shown, saved by another voucher window before the rename, refuses this
// window's 修改. Nothing is written; the rename still shows.
TEST_F(SettingsSideBySideTest, ARenameFollowedByTheVoucherWindowHidesNoChangeBesideIt) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  const SettingsRights rights = settings_rights_at_opening();
  ASSERT_TRUE(add_first_level_subject(rights, {u("广告宣传费"), u("ggxc"), true, false}).done);
  const VoucherFiles files = voucher_files(path("hsk"), platform::settings::table_password());
  const auto voucher_lines = [&] {
    return tessaro_test::sqlite_rows(files.voucher_table(), "SELECT * FROM data ORDER BY 年, 月, 号, 行次");
  };
  tessaro_test::RealDialogs dialogs;
  auto w = std::make_unique<VoucherWindow>(files, u("yyy"));
  w->show();
  QApplication::processEvents();
  w->press_tool(kToolNew);
  for (const VoucherLineKeys& line : {VoucherLineKeys{u("ggxc"), {}, "30", ""}, VoucherLineKeys{u("xj"), {}, "", "30"}})
    type_voucher_line(w.get(), line);
  QStringList stored = voucher_lines();
  ASSERT_TRUE(change_first_level_subject(rights, u("广告宣传费"), {u("广告费用"), u("ggfy"), false, true}).done);
  EXPECT_EQ(w->凭证表->text(2, kColLedger), u("广告费用"));
  dialogs.press(MessageAnswer::kOk);
  w->press_tool(kToolSave);
  EXPECT_EQ(dialogs.shown_texts(), QStringList{kVoucherSubjectsChangedMessage});
  EXPECT_EQ(voucher_lines(), stored);

  // Stored from a window opened afresh, then saved by a second window too.
  w = std::make_unique<VoucherWindow>(files, u("yyy"));
  w->show();
  QApplication::processEvents();
  w->press_tool(kToolNew);
  for (const VoucherLineKeys& line : {VoucherLineKeys{u("ggfy"), {}, "30", ""}, VoucherLineKeys{u("xj"), {}, "", "30"}})
    type_voucher_line(w.get(), line);
  dialogs.press(MessageAnswer::kOk);
  w->press_tool(kToolSave);
  ASSERT_EQ(dialogs.shown_texts().last(), u("保存成功"));
  const QString number = w->电子号框->text();
  auto other = std::make_unique<VoucherWindow>(files, u("yyy"));
  other->show();
  QApplication::processEvents();
  other->查询编辑框->setText(number);
  other->查询按钮->click();
  other->附件框->setText(u("4"));
  dialogs.press(MessageAnswer::kOk);
  other->press_tool(kToolModify);
  ASSERT_EQ(dialogs.shown_texts().last(), u("保存成功"));
  ASSERT_TRUE(change_first_level_subject(rights, u("广告费用"), {u("广告费"), u("ggf"), false, true}).done);
  EXPECT_EQ(w->凭证表->text(2, kColLedger), u("广告费"));
  stored = voucher_lines();
  w->附件框->setFocus();
  tessaro_test::type_text(w->附件框, u("7"));
  dialogs.press(MessageAnswer::kOk);
  w->press_tool(kToolModify);
  EXPECT_EQ(dialogs.shown_texts().last(), kVoucherChangedMessage);
  EXPECT_EQ(voucher_lines(), stored);
  dialogs.press(MessageAnswer::kDiscard);
  w->close();
  other->close();
  QApplication::processEvents();
  platform::text::set_clock_for_tests(QDateTime());
}

// Renames in a row while a voucher is typed, each followed: a subject renamed
// twice (A→B→C) or renamed and back (A→B→A) saves under its name of now, and a
// rename of a subject the voucher does not name changes nothing of it. Beside a
// followed rename, a change of a subject the lines name, made before it (a fund
// type turned) or after it (the subject deleted), still refuses the save, the
// typing kept.
TEST_F(SettingsSideBySideTest, RenamesInARowAreFollowedAndHideNoChangeBesideThem) {
  platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  const SettingsRights rights = settings_rights_at_opening();
  const VoucherFiles files = voucher_files(path("hsk"), platform::settings::table_password());
  const auto number_lines = [&](const QString& number) {
    return tessaro_test::sqlite_rows(files.voucher_table(),
                                     QStringLiteral("SELECT 总账科目, 核算科目 FROM data WHERE 年 = 2026 AND 月 = 3 AND "
                                                    "号 = %1 ORDER BY 行次")
                                         .arg(number));
  };
  const auto rename = [&](const QString& from, const QString& to, const QString& shortcut) {
    ASSERT_TRUE(change_first_level_subject(rights, from, {to, shortcut, true, false}).done) << to.toStdString();
  };
  struct Case {
    const char* what;
    QString subject;   // added, typed on the first line by `shortcut`
    QString shortcut;
    std::function<void()> meanwhile;
    QString shown;     // 总账科目 of the first line after
    QString saved;     // pz's 总账科目|核算科目 of the voucher, "," between lines; empty: refused
  };
  const Case cases[] = {
      {"A→B→C", u("差旅费甲"), u("clfj"),
       [&] {
         rename(u("差旅费甲"), u("差旅费乙"), u("clfy"));
         rename(u("差旅费乙"), u("差旅费丙"), u("clfb"));
       },
       u("差旅费丙"), u("差旅费丙|差旅费丙,现金|现金")},
      {"A→B→A", u("会议费"), u("hyf"),
       [&] {
         rename(u("会议费"), u("会务费"), u("hwf"));
         rename(u("会务费"), u("会议费"), u("hyf"));
       },
       u("会议费"), u("会议费|会议费,现金|现金")},
      {"another subject renamed", u("办公费"), u("bgf"),
       [&] {
         ASSERT_TRUE(add_first_level_subject(rights, {u("邮电费"), u("ydf"), true, false}).done);
         rename(u("邮电费"), u("通讯费"), u("txf"));
       },
       u("办公费"), u("办公费|办公费,现金|现金")},
      {"its fund type turned, then another subject renamed", u("水电费"), u("sdf"),
       [&] {
         ASSERT_TRUE(change_first_level_subject(rights, u("水电费"), {u("水电费"), u("sdf"), false, true}).done);
         ASSERT_TRUE(add_first_level_subject(rights, {u("修理费"), u("xlf"), true, false}).done);
         rename(u("修理费"), u("维修费"), u("wxf"));
       },
       u("水电费"), {}},
      {"renamed, then deleted", u("运输费"), u("ysf"),
       [&] {
         rename(u("运输费"), u("运杂费"), u("yzf"));
         ASSERT_TRUE(delete_first_level_subject(rights, u("运杂费")).done);
       },
       u("运杂费"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(add_first_level_subject(rights, {c.subject, c.shortcut, true, false}).done);
    tessaro_test::RealDialogs dialogs;
    auto w = voucher_typed(files, {{c.shortcut, {}, "25", ""}, {u("xj"), {}, "", "25"}});
    const QString number = w->电子号框->text();
    platform::ui::Grid* g = w->凭证表;
    ASSERT_EQ(g->text(2, kColLedger), c.subject);
    c.meanwhile();
    EXPECT_EQ(g->text(2, kColLedger), c.shown);
    dialogs.press(MessageAnswer::kOk);
    w->press_tool(kToolSave);
    if (c.saved.isEmpty()) {
      EXPECT_EQ(dialogs.shown_texts(), QStringList{kVoucherSubjectsChangedMessage});
      EXPECT_EQ(number_lines(number), QStringList{});
      EXPECT_EQ(g->text(2, kColLedger), c.shown);
      EXPECT_EQ(g->text(2, kColDebit), u("25"));
      dialogs.press(MessageAnswer::kDiscard);
    } else {
      EXPECT_EQ(dialogs.shown_texts(), QStringList{u("保存成功")});
      EXPECT_EQ(number_lines(number).join(u(",")), c.saved);
    }
    w->close();
    QApplication::processEvents();
  }
  platform::text::set_clock_for_tests(QDateTime());
}

}  // namespace

// 会计设置 lists the three-column details of 银行存款 (列表框7) or the multi-column
// ones of 管理费用 (多栏列表框); another program renames or deletes one of them
// before its delete is pressed on its row (删除, "-删除"). The row no longer names
// a detail of the chart: the delete is refused as the first-level delete from a
// stale row is, nothing is removed (the renamed detail stays), the row stays
// listed, and no "删除完成" tells of a delete that did not happen. A row as
// stored deletes.
TEST_F(SettingsSideBySideTest, ADetailDeleteFromARowChangedElsewhereIsRefused) {
  struct Case {
    bool multi_column;
    bool renamed;  // else deleted
    const char* name;
    const char* now;
  };
  const Case cases[] = {
      {false, true, "城西信用社", "城西农商行"},
      {false, false, "城东信用社", ""},
      {true, true, "印刷费", "印刷装订费"},
      {true, false, "绿化费", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = u(c.name);
    const QString subject = c.multi_column ? u("管理费用") : u("银行存款");
    const QString details = path(c.multi_column ? "hsk/dlkm.edb" : "hsk/slkm.edb");
    {
      platform::db::Table t(details, state.table_password);
      if (c.multi_column) {
        ASSERT_TRUE(t.append({0, 0, subject, name, u("真")}));
      } else {
        ASSERT_TRUE(t.append({0, 0, subject, name, 0, u("真")}));
      }
      ASSERT_TRUE(t.close());
    }
    AccountingSettingsWindow* w = keep(new AccountingSettingsWindow(&host_));
    QListWidget* list = c.multi_column ? static_cast<QListWidget*>(w->多栏列表框) : w->列表框7;
    QPushButton* remove = c.multi_column ? static_cast<QPushButton*>(w->超级按钮3) : w->按钮11;
    const auto select = [&](const QString& text) {
      choose(w, subject);
      const int row = static_cast<int>(listed(list).indexOf(text));
      ASSERT_GE(row, 0);
      list->setCurrentRow(row);
    };
    select(name);
    {
      platform::db::Table t(details, state.table_password);
      ASSERT_TRUE(t.find(platform::db::eq(u("明细科目"), name)));
      ASSERT_TRUE(c.renamed ? t.set_values({{u("明细科目"), u(c.now)}}) : t.remove());
      ASSERT_TRUE(t.close());
    }
    const QStringList before = tessaro_test::sqlite_rows(details, u("SELECT * FROM data ORDER BY rowid"));
    const qsizetype shown = script_.shown_texts().size();
    script_.press(MessageAnswer::kOk);
    remove->click();
    ASSERT_EQ(script_.shown_texts().size(), shown + 1);
    EXPECT_EQ(script_.shown_texts().last(), kSubjectsChangedMessage);
    EXPECT_EQ(tessaro_test::sqlite_rows(details, u("SELECT * FROM data ORDER BY rowid")), before);
    EXPECT_TRUE(listed(list).contains(name));
    w->force_close();
    if (!c.renamed) continue;
    // Listed anew, the row as stored deletes.
    w = keep(new AccountingSettingsWindow(&host_));
    list = c.multi_column ? static_cast<QListWidget*>(w->多栏列表框) : w->列表框7;
    remove = c.multi_column ? static_cast<QPushButton*>(w->超级按钮3) : w->按钮11;
    select(u(c.now));
    script_.press(MessageAnswer::kOk);
    remove->click();
    EXPECT_EQ(script_.shown_texts().last(), u("删除完成"));
    EXPECT_EQ(tessaro_test::sqlite_rows(details, u("SELECT count(*) FROM data WHERE 明细科目 = '") + u(c.now) + u("'")),
              QStringList{u("0")});
    w->force_close();
  }
  for (auto& window : windows_)
    if (window) window->force_close();
}
