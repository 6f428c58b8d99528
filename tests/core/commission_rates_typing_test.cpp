// The rates window over typing: an area renamed meanwhile is still its column, and
// rates typed are not lost when the window closes or shows other goods.

#include <QLineEdit>
#include <QTest>
#include <functional>

#include "core/commission_rates.h"
#include "core/commission_rates_window.h"
#include "core/commission_test_fixture.h"
#include "support/dialog_script_check.h"

namespace {

using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class CommissionRatesTypingTest : public tessaro_test::CommissionTest {
 protected:
  QString rate_of(const QString& goods_number) {
    Table t(path("tck/tcb.edb"), password_);
    return t.find(platform::db::eq("商品编号", goods_number)) ? t.text("提成比例") : QStringLiteral("<none>");
  }
  static int row_of(core::CommissionRatesWindow& w, const QString& goods_number) {
    for (int r = 2; r < w.商品表->row_count(); ++r) {
      if (w.商品表->text(r, 1) == goods_number) return r;
    }
    return -1;
  }
  // Types a rate into a cell as the user does: the cell's editor, keys, Enter.
  static void type_rate(core::CommissionRatesWindow& w, int row, int column, const QString& rate) {
    w.商品表->set_current_cell(row, column);
    ASSERT_TRUE(w.商品表->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(w.商品表->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, rate);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  void rename_area(int record, const QString& name) {
    Table areas(path("khk/fqsz.edb"), password_);
    ASSERT_TRUE(areas.go(record));
    const QString old_name = areas.text(2);
    ASSERT_TRUE(areas.set(2, name));
    Table customers(path("khk/khsz.edb"), password_);
    ASSERT_TRUE(customers.replace(platform::db::eq("所属区域", old_name), "所属区域", name));
  }
};

// What a row and a column stand for, renamed while the window was open, is still
// theirs: a sales area keeps its record and its entry in every list; a goods
// renumbered and renamed keeps its rate record (rewritten in place, as the goods
// editor does). The rate typed is saved into its goods' entry for its area, under
// the names of now, with no refusal.
TEST_F(CommissionRatesTypingTest, WhatARateWasTypedForRenamedMeanwhileStillTakesIt) {
  const struct {
    const char* what;
    int area;                 // the column typed in, from 0
    const char* goods_after;  // the goods' number once the rename is done
  } cases[] = {{"the area renamed", 1, "21102"}, {"the goods renumbered and renamed", 2, "29902"}};
  const QString shipped = rate_of("21102");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::db::close_all_tables();
    ASSERT_TRUE(Table(path("tck/tcb.edb"), password_)
                    .replace(platform::db::eq("商品编号", c.goods_after), "商品编号", "21102"));
    ASSERT_TRUE(Table(path("tck/tcb.edb"), password_)
                    .replace(platform::db::eq("商品编号", "21102"), "提成比例", shipped));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    core::CommissionRatesWindow w;
    w.show();
    const int r = row_of(w, "21102");
    ASSERT_GE(r, 2);
    QStringList expected = shipped.split('&');
    ASSERT_EQ(expected.size(), 3);
    for (QString& rate : expected) rate = rate.trimmed();
    type_rate(w, r, 3 + c.area, "0.07");
    expected[c.area] = "0.07";
    if (c.area == 1) {
      rename_area(2, "城西新区");
    } else {
      Table rates(path("tck/tcb.edb"), password_);
      ASSERT_TRUE(rates.find(platform::db::eq("商品编号", "21102")));
      ASSERT_TRUE(rates.set_values({{"商品编号", c.goods_after}, {"商品名称", "新名称"}}));
    }
    w.save_area_rates();
    EXPECT_EQ(messages(script), QStringList{"保存成功！"});
    EXPECT_EQ(rate_of(c.goods_after), core::build_rate_list(expected));
    // The grid shows the goods as stored now.
    EXPECT_EQ(w.商品表->text(r, 1), c.goods_after);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    w.force_close();
  }
}

// A typed rate is stored as the number it writes or refused naming its goods, area
// and why: a twentieth digit or an exponent would be read back as another rate. A
// rate another goods holds in an odd stored form is not the user's to mend and
// stops no save.
TEST_F(CommissionRatesTypingTest, ATypedRateIsStoredAsTypedOrRefusedNamingItsCell) {
  const struct {
    const char* keys;
    const char* refusal;  // the reason after "无效：", empty: saved
    const char* stored;   // the entry saved
  } cases[] = {
      {"12345678901234567890", "提成比例不能超过999999999999.99", ""},
      {"0.12345678901234567", "提成比例最多只能有15位有效数字", ""},
      {"1e3", "提成比例只能填不小于0的数字（5%填0.05）", ""},
      {"-0.05", "提成比例只能填不小于0的数字（5%填0.05）", ""},
      {"0.050", "", "0.05"},
      {" 0.07 ", "", "0.07"},
  };
  const QString odd_list = core::build_rate_list({"12345678901234567890", "1e-2", ""});
  ASSERT_TRUE(Table(path("tck/tcb.edb"), password_).replace(platform::db::eq("商品编号", "21101"), "提成比例", odd_list));
  const QString shipped = rate_of("21102");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(Table(path("tck/tcb.edb"), password_)
                    .replace(platform::db::eq("商品编号", "21102"), "提成比例", shipped));
    DialogScript script;
    script.press(MessageAnswer::kOk);
    core::CommissionRatesWindow w;
    w.show();
    const int r = row_of(w, "21102");
    ASSERT_GE(r, 2);
    type_rate(w, r, 4, c.keys);
    w.save_area_rates();
    if (*c.refusal) {
      ASSERT_EQ(messages(script).size(), 1);
      EXPECT_EQ(messages(script).front(), QStringLiteral("商品“21102 %1”在“城西片区”的提成比例“%2”无效：%3")
                                              .arg(w.商品表->text(r, 2), w.商品表->text(r, 4),
                                                   QString::fromUtf8(c.refusal)));
      EXPECT_EQ(w.商品表->current_row(), r);
      EXPECT_EQ(w.商品表->current_column(), 4);
      EXPECT_EQ(rate_of("21102"), shipped);
    } else {
      EXPECT_EQ(messages(script), QStringList{"保存成功！"});
      EXPECT_EQ(rate_of("21102").split('&').value(1), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(rate_of("21101"), odd_list);
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    w.force_close();
  }
}

// Rates typed and not saved, then the window is closed or shows other goods: the
// user saves them, lets them go, or stays with them.
TEST_F(CommissionRatesTypingTest, LeavingTypedRatesAsksSaveLeaveOrStay) {
  struct Case {
    const char* what;
    MessageAnswer answer;  // to the one question: 保存, 不保存 or 取消
    bool left;                     // the window closed (or shows the other goods)
    bool saved;
  };
  const Case cases[] = {{"stay", MessageAnswer::kCancel, false, false},
                        {"save", MessageAnswer::kSave, true, true},
                        {"leave", MessageAnswer::kDiscard, true, false}};
  const QString shipped = rate_of("21102");
  for (const bool by_class : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (by_class ? " (a class chosen)" : " (closed)"));
      ASSERT_TRUE(Table(path("tck/tcb.edb"), password_)
                      .replace(platform::db::eq("商品编号", "21102"), "提成比例", shipped));
      DialogScript script;
      core::CommissionRatesWindow w;
      w.show();
      const int r = row_of(w, "21102");
      ASSERT_GE(r, 2);
      type_rate(w, r, 3, "0.09");
      script.press_on(core::kRatesUnsavedQuestion, c.answer);
      if (c.saved) script.press_on("保存成功！", MessageAnswer::kOk);
      if (by_class) {
        w.show_all_goods();
        EXPECT_EQ(w.商品表->text(r, 3),
                  c.left ? (c.saved ? "0.09" : shipped.split('&')[0].trimmed()) : "0.09");
      } else {
        EXPECT_EQ(w.close(), c.left);
        EXPECT_EQ(w.isVisible(), !c.left);
      }
      EXPECT_EQ(rate_of("21102").split('&')[0].trimmed(), c.saved ? "0.09" : shipped.split('&')[0].trimmed());
      EXPECT_TRUE(tessaro_test::all_answers_used(script));
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
      w.force_close();
    }
  }
  // Nothing typed: the window closes without a question.
  DialogScript script;
  core::CommissionRatesWindow w;
  w.show();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A class clicked with rates typed, and "stay" answered: the tree goes back to
// what the grid shows, and a save then refills the rows shown, not the class clicked.
TEST_F(CommissionRatesTypingTest, StayingAfterAClassClickKeepsTheTreeOnTheRowsShown) {
  DialogScript script;
  core::CommissionRatesWindow w;
  w.show();
  QCoreApplication::processEvents();
  ASSERT_GT(w.分类框->count(), 0);
  const int r = row_of(w, "21102");
  ASSERT_GE(r, 2);
  const int all_rows = w.商品表->row_count();
  type_rate(w, r, 3, "0.09");
  script.press_on(core::kRatesUnsavedQuestion, MessageAnswer::kCancel);
  w.分类框->scrollToItem(w.分类框->item_of(0));
  QTest::mouseClick(w.分类框->viewport(), Qt::LeftButton, {},
                    w.分类框->visualItemRect(w.分类框->item_of(0)).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.分类框->selected(), -1);
  EXPECT_EQ(w.商品表->row_count(), all_rows);
  EXPECT_EQ(w.商品表->text(r, 3), "0.09");

  script.press_on("保存成功！", MessageAnswer::kOk);
  w.save_area_rates();
  EXPECT_EQ(w.商品表->row_count(), all_rows);
  EXPECT_EQ(rate_of("21102").split('&')[0].trimmed(), "0.09");
  EXPECT_TRUE(tessaro_test::all_answers_used(script));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A goods class renamed elsewhere while the window is open: the rows of the class
// clicked, before the rename or after it (the tree still shows the old title),
// are those of the class under its name of now, and a save writes the rate typed
// and shows that class's rows again, not the rows of a path no goods holds any more.
TEST_F(CommissionRatesTypingTest, AClassRenamedElsewhereIsFollowedByItsCode) {
  const auto rename_class = [this] {
    Table classes(path("spk/spxl.edb"), password_);
    ASSERT_TRUE(classes.find(platform::db::eq("标题", "男士服装")));
    ASSERT_TRUE(classes.set("标题", "男装"));
    Table rates(path("tck/tcb.edb"), password_);
    ASSERT_TRUE(rates.replace(platform::db::eq("分类", "服装\\男士服装"), "分类", "服装\\男装"));
  };
  for (const bool renamed_before_the_click : {false, true}) {
    SCOPED_TRACE(renamed_before_the_click ? "renamed, then clicked" : "clicked, then renamed");
    platform::db::close_all_tables();
    ASSERT_TRUE(Table(path("spk/spxl.edb"), password_).replace(platform::db::eq("标题", "男装"), "标题", "男士服装"));
    ASSERT_TRUE(Table(path("tck/tcb.edb"), password_)
                    .replace(platform::db::eq("分类", "服装\\男装"), "分类", "服装\\男士服装"));
    DialogScript script;
    core::CommissionRatesWindow w;
    w.show();
    QCoreApplication::processEvents();
    int item = -1;
    for (int i = 0; i < w.分类框->count(); ++i) {
      if (w.分类框->text(i) == "男士服装") item = i;
    }
    ASSERT_GE(item, 0);
    if (renamed_before_the_click) rename_class();
    ASSERT_TRUE(w.分类框->make_visible(item));
    QTest::mouseClick(w.分类框->viewport(), Qt::LeftButton, {},
                      w.分类框->visualItemRect(w.分类框->item_of(item)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.分类框->selected(), item);
    if (!renamed_before_the_click) rename_class();
    const QStringList goods = {"21101", "21102", "21103"};
    ASSERT_EQ(w.商品表->row_count(), 2 + goods.size());
    type_rate(w, row_of(w, "21102"), 4, "0.06");
    script.press_on("保存成功！", MessageAnswer::kOk);
    w.save_area_rates();
    EXPECT_EQ(rate_of("21102").split('&').value(1).trimmed(), "0.06");
    QStringList shown;
    for (int r = 2; r < w.商品表->row_count(); ++r) shown << w.商品表->text(r, 1);
    EXPECT_EQ(shown, goods);
    EXPECT_EQ(w.商品表->text(2, 0), "服装\\男装");
    EXPECT_EQ(w.商品表->text(row_of(w, "21102"), 4), "0.06");
    EXPECT_TRUE(tessaro_test::all_answers_used(script));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

}  // namespace
