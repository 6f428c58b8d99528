#include "accounting/books/allocation_schemes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "accounting/books/scheme_window.h"
#include "platform/db/table.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"
#include "support/typing.h"
#include "voucher_test_support.h"

namespace {

using accounting::SchemeRow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

class SchemeTest : public voucher_test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    make_book("管理费用", {"房租", "水电", "办公费"});
    make_book("销售费用", {"运费"});
  }
  QStringList stored() {
    return tessaro_test::sqlite_rows(path("hsk/fpfa.edb"), "SELECT 总账科目 || '|' || 方案名称 || '|' || 明细科目 || '|' || "
                                                           "分配比例 FROM data ORDER BY rowid");
  }
  static QList<SchemeRow> rows(const QStringList& ratios) {
    const QStringList details = {"房租", "水电", "办公费"};
    QList<SchemeRow> r;
    for (int i = 0; i < ratios.size(); ++i) r.append({details.value(i), ratios[i]});
    return r;
  }
};

TEST_F(SchemeTest, RatiosMustAddUpToAHundred) {
  struct Case {
    QStringList ratios;
    const char* message;
  };
  const Case cases[] = {{{"50", "30", "20"}, "完成"},
                        {{"50", "30", "21"}, "分配比例相加要等于100"},
                        {{"33.4", "33.3", "33.3"}, "完成"},
                        {{"50.5", "49.5", ""}, "完成"},
                        {{"100.7"}, "分配比例相加要等于100"},
                        {{"110", "-10"}, "第2行的分配比例不是有效的数字"},
                        {{"五十", "50"}, "第1行的分配比例不是有效的数字"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratios.join(",").toStdString());
    const accounting::SchemeSave out = accounting::save_scheme(files_, "管理费用", "甲", rows(c.ratios));
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.saved, QString(c.message) == "完成");
  }
  EXPECT_EQ(accounting::save_scheme(files_, "管理费用", "", rows({"100"})).message, "请填写一个便于识别的方案名称");
  // The last scheme saved under the name is the one kept.
  EXPECT_EQ(stored(), (QStringList{"管理费用|甲|房租|50.5", "管理费用|甲|水电|49.5", "管理费用|甲|办公费|0.0"}));
}

TEST_F(SchemeTest, ANameIsOneSchemePerSubject) {
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"50", "30", "20"})).saved);
  ASSERT_TRUE(accounting::save_scheme(files_, "销售费用", "常用", {{"运费", "100"}}).saved);
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "另一个", rows({"100", "0", "0"})).saved);
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  // In GBK order.
  EXPECT_EQ(accounting::scheme_names(files_, "管理费用"), (QStringList{"常用", "另一个"}));
  QStringList shown;
  for (const SchemeRow& r : accounting::scheme_rows(files_, "管理费用", "常用")) shown << r.detail + "=" + r.ratio;
  EXPECT_EQ(shown, (QStringList{"房租=60", "水电=40"}));
  EXPECT_EQ(accounting::scheme_rows(files_, "销售费用", "常用").size(), 1);
  EXPECT_EQ(accounting::scheme_details(files_, "管理费用"), (QStringList{"房租", "水电", "办公费"}));
  EXPECT_FALSE(accounting::scheme_details(files_, "现金").has_value());
}

TEST_F(SchemeTest, TheWindowOpensSavesAndEmptiesTheNameOnFocus) {
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  DialogScript script;
  accounting::SchemeWindow w(files_, "管理费用");
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), "编辑分配方案");
  ASSERT_EQ(w.方案表->row_count(), 4);
  EXPECT_EQ(w.方案表->text(3, 0), "办公费");
  ASSERT_EQ(w.列表框1->count(), 1);
  // A chosen scheme shows only its own details.
  w.列表框1->setCurrentRow(0);
  EXPECT_EQ(w.编辑框1->text(), "常用");
  EXPECT_EQ(w.方案表->row_count(), 3);
  // Into the name box: emptied; a new name stores a copy.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(w.编辑框1, &focus);
  EXPECT_TRUE(w.编辑框1->text().isEmpty());
  w.编辑框1->setText("副本");
  script.press(MessageAnswer::kOk);
  w.方案编辑->click();
  EXPECT_EQ(script.shown_texts(), QStringList{"完成"});
  EXPECT_EQ(w.列表框1->count(), 2);
  EXPECT_EQ(accounting::scheme_rows(files_, "管理费用", "副本").size(), 2);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// A name of blanks only is no name, and the blanks typed around a name are no part
// of it: the list would show two schemes alike, or an empty row. A scheme an older
// program stored with blanks around its name is saved over as it is listed.
TEST_F(SchemeTest, ANameTypedWithBlanksIsTheSchemeItShows) {
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  {
    platform::db::Table fpfa(path("hsk/fpfa.edb"), files_.password);
    ASSERT_TRUE(fpfa.append({"管理费用", " 旧方案", "房租", 100.0}));
  }
  platform::db::close_all_tables();
  DialogScript script;
  accounting::SchemeWindow w(files_, "管理费用");
  w.show();
  QApplication::processEvents();
  const auto save_as = [&](const QString& keys, const char* said) {
    w.编辑框1->clear();
    tessaro_test::type_text(w.编辑框1, keys);
    script.press(MessageAnswer::kOk);
    QTest::mouseClick(w.方案编辑, Qt::LeftButton);
    EXPECT_EQ(script.shown_texts().last(), said);
  };
  const auto listed = [&] {
    QStringList names;
    for (int i = 0; i < w.列表框1->count(); ++i) names << w.列表框1->item(i)->text();
    return names;
  };
  const QStringList before = stored();
  save_as(QString(" ") + QChar(0x3000), "请填写一个便于识别的方案名称");
  EXPECT_EQ(stored(), before);
  // Ratios typed for every row: 常用 typed with blanks is 常用.
  for (int r = 1; r <= 3; ++r) w.方案表->set_text(r, 1, r == 1 ? "100" : "0");
  save_as(" 常用 ", "完成");
  EXPECT_EQ(w.编辑框1->text(), "常用");
  EXPECT_EQ(accounting::scheme_names(files_, "管理费用"), (QStringList{" 旧方案", "常用"}));
  EXPECT_EQ(accounting::scheme_rows(files_, "管理费用", "常用").size(), 3);
  for (int r = 1; r <= 3; ++r) w.方案表->set_text(r, 1, r == 2 ? "100" : "0");
  save_as("旧方案", "完成");
  EXPECT_EQ(accounting::scheme_names(files_, "管理费用"), (QStringList{" 旧方案", "常用"}));
  EXPECT_EQ(accounting::scheme_rows(files_, "管理费用", " 旧方案").size(), 3);
  EXPECT_EQ(listed(), (QStringList{" 旧方案", "常用"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// The scheme shown follows the list however its row moved: 保存 after a key move
// stores the scheme moved to, and leaves the one before as it was.
TEST_F(SchemeTest, TheKeysChooseTheSchemeThatIsSaved) {
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "另一个", rows({"100", "0", "0"})).saved);
  DialogScript script;
  accounting::SchemeWindow w(files_, "管理费用");
  w.show();
  QApplication::processEvents();
  ASSERT_EQ(w.列表框1->count(), 2);
  w.列表框1->setFocus();
  QTest::keyClick(w.列表框1, Qt::Key_Home);
  EXPECT_EQ(w.编辑框1->text(), "常用");
  QTest::keyClick(w.列表框1, Qt::Key_Down);
  ASSERT_EQ(w.编辑框1->text(), "另一个");
  ASSERT_EQ(w.方案表->row_count(), 4);
  w.方案表->set_text(1, 1, "90");
  w.方案表->set_text(2, 1, "10");
  script.press(MessageAnswer::kOk);
  w.方案编辑->click();
  EXPECT_EQ(script.shown_texts(), QStringList{"完成"});
  EXPECT_EQ(stored(), (QStringList{"管理费用|常用|房租|60.0", "管理费用|常用|水电|40.0", "管理费用|另一个|房租|90.0",
                                   "管理费用|另一个|水电|10.0", "管理费用|另一个|办公费|0.0"}));
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

// Ratios typed into the cells as people type them, by keys or pasted: full-width
// digits from a Chinese input method, blanks, many decimals, a sign. Each is the
// number it shows, never "不是有效的数字".
TEST_F(SchemeTest, RatiosTypedAsPeopleTypeThemAreSaved) {
  struct Case {
    QStringList typed;
    bool pasted;
    QStringList stored;
  };
  const Case cases[] = {{{"４０", "６０"}, false, {"40.0", "60.0"}},
                        {{"４０", "６０"}, true, {"40.0", "60.0"}},
                        {{"１２．５", " 87.5 "}, true, {"12.5", "87.5"}},
                        {{"30.000", "+70"}, false, {"30.0", "70.0"}},
                        {{" ５０", "５０ "}, true, {"50.0", "50.0"}}};
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.typed.join("/") + (c.pasted ? " pasted" : "")).toStdString());
    DialogScript script;
    accounting::SchemeWindow w(files_, "管理费用");
    w.show();
    QApplication::processEvents();
    w.列表框1->setFocus();
    QTest::keyClick(w.列表框1, Qt::Key_Home);
    ASSERT_EQ(w.编辑框1->text(), "常用");
    platform::ui::Grid* grid = w.方案表;
    for (int row = 1; row <= c.typed.size(); ++row) {
      grid->set_current_cell(row, 1);
      ASSERT_TRUE(grid->open_editor(row, 1));
      auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
      ASSERT_NE(line, nullptr);
      line->selectAll();
      if (c.pasted) {
        line->insert(c.typed[row - 1]);
      } else {
        QTest::keyClick(line, Qt::Key_Delete);
        tessaro_test::type_keys(line, c.typed[row - 1]);
      }
      QTest::keyClick(line, Qt::Key_Return);
    }
    script.press(MessageAnswer::kOk);
    w.方案编辑->click();
    EXPECT_EQ(script.shown_texts(), QStringList{"完成"});
    EXPECT_EQ(stored(), (QStringList{"管理费用|常用|房租|" + c.stored[0], "管理费用|常用|水电|" + c.stored[1]}));
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
  }
}

TEST_F(SchemeTest, ASubjectWithoutABookClosesTheWindow) {
  DialogScript script;
  script.press(MessageAnswer::kOk);
  accounting::SchemeWindow w(files_, "现金");
  w.show();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(script.shown_texts(), QStringList{"尚未创建多栏账户明细科目或该科目不是多栏科目"});
  EXPECT_FALSE(w.isVisible());
}

}  // namespace

namespace {

// Types a ratio into a row of the scheme grid with the keys: F2, the digits, Return.
void type_ratio(accounting::SchemeWindow& w, int row, const QString& ratio) {
  platform::ui::Grid* grid = w.方案表;
  grid->setFocus();
  grid->set_current_cell(row, 1);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  tessaro_test::type_keys(line, ratio);
  QTest::keyClick(line, Qt::Key_Return);
}

// Entering the name box empties the name of the scheme shown, for a new one to be
// typed; a name the user typed stays, however the box is entered again (a click
// back after typing ratios, the window activated again): it is the name the
// scheme is saved under.
TEST_F(SchemeTest, ANameTypedStaysWhenTheBoxIsEnteredAgain) {
  ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "常用", rows({"60", "40"})).saved);
  DialogScript script;
  accounting::SchemeWindow w(files_, "管理费用");
  w.show();
  QApplication::processEvents();
  w.列表框1->setCurrentRow(0);
  ASSERT_EQ(w.编辑框1->text(), "常用");
  const auto enter_name_box = [&](Qt::FocusReason reason) {
    QFocusEvent focus(QEvent::FocusIn, reason);
    QApplication::sendEvent(w.编辑框1, &focus);
  };
  enter_name_box(Qt::MouseFocusReason);
  ASSERT_TRUE(w.编辑框1->text().isEmpty());
  tessaro_test::type_keys(w.编辑框1, "fuben");
  type_ratio(w, 1, "30");
  type_ratio(w, 2, "70");
  for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason, Qt::ActiveWindowFocusReason}) {
    enter_name_box(reason);
    EXPECT_EQ(w.编辑框1->text(), "fuben") << reason;
  }
  script.press(MessageAnswer::kOk);
  w.方案编辑->click();
  EXPECT_EQ(script.shown_texts(), QStringList{"完成"});
  EXPECT_EQ(stored(), (QStringList{"管理费用|常用|房租|60.0", "管理费用|常用|水电|40.0", "管理费用|fuben|房租|30.0",
                                   "管理费用|fuben|水电|70.0"}));
  // The name saved is the scheme shown now: entering the box empties it again.
  enter_name_box(Qt::MouseFocusReason);
  EXPECT_TRUE(w.编辑框1->text().isEmpty());
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
}

}  // namespace
