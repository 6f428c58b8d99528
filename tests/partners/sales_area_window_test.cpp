#include "partners/sales_area_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/kept_document_fields.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"
#include "support/typing.h"

namespace {

using platform::db::Table;
using platform::ui::MessageAnswer;

class SalesAreaWindowTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    const QString password = platform::settings::table_password();
    window_ = new partners::SalesAreaWindow(partners::SalesAreaTables{
        path("khk/fqsz.edb"), path("khk/khsz.edb"), path("tck/tcb.edb"), password});
    window_->open_non_modal(nullptr);
  }
  void TearDown() override {
    // The window deletes itself once closed.
    if (window_) window_->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    ProgramDirTest::TearDown();
  }

  QStringList rate_lists() {
    QStringList lists;
    Table rates(path("tck/tcb.edb"), platform::settings::table_password());
    for (rates.first(); !rates.eof(); rates.next()) lists << rates.text(u("提成比例"));
    return lists;
  }

  QStringList area_names() {
    QStringList names;
    Table areas(path("khk/fqsz.edb"), platform::settings::table_password());
    for (areas.first(); !areas.eof(); areas.next()) names << areas.text(u("区域名称"));
    return names;
  }

  void click_row(int row) {
    platform::ui::Grid* grid = window_->区域设置高级表;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    QApplication::processEvents();
  }

  platform::ui::DialogScript script_;
  QPointer<partners::SalesAreaWindow> window_;
};

// A name typed over an area (the box clicked, as the user comes to it), then
// another row chosen with the arrow key or the mouse: one box asks. 保存 renames
// the area typed over, not the row chosen; 不保存 lets the name go; 取消 keeps the
// list on the row typed over, with the name. Closing asks the same.
TEST_F(SalesAreaWindowTest, LeavingANameTypedAsksSaveDiscardOrStay) {
  struct Case {
    const char* what;
    MessageAnswer answer;
    bool by_click;
  };
  const Case cases[] = {{"save by arrow", MessageAnswer::kSave, false},
                        {"discard by click", MessageAnswer::kDiscard, true},
                        {"stay by arrow", MessageAnswer::kCancel, false},
                        {"stay by click", MessageAnswer::kCancel, true}};
  platform::ui::Grid* grid = window_->区域设置高级表;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString typed = u("城北片区") + QString::number(++n);
    click_row(1);
    const QStringList before = area_names();
    const QString shown = grid->text(1, 1);
    ASSERT_EQ(window_->名称框->text(), shown);
    QTest::mouseClick(window_->名称框, Qt::LeftButton);
    window_->名称框->selectAll();
    tessaro_test::type_text(window_->名称框, typed);
    {
      tessaro_test::RealDialogs dialogs;
      dialogs.press(c.answer);
      if (c.by_click) {
        click_row(2);
      } else {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
      }
      QApplication::processEvents();
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, u("销售区域设置有未保存的修改，是否保存？"));
      EXPECT_EQ(dialogs.shown()[0].buttons, platform::ui::MessageButtons::kSaveDiscardCancel);
    }
    QStringList expected = before;
    if (c.answer == MessageAnswer::kSave) expected[0] = typed;
    EXPECT_EQ(area_names(), expected);
    EXPECT_EQ(grid->text(1, 1), expected[0]);
    if (c.answer == MessageAnswer::kCancel) {
      EXPECT_EQ(grid->current_row(), 1);
      EXPECT_FALSE(grid->selectionModel()->isSelected(grid->model()->index(2, 1)));
      EXPECT_EQ(window_->名称框->text(), typed);
      // Closing asks too: 取消 keeps the window and the name, 不保存 closes.
      {
        tessaro_test::RealDialogs dialogs;
        dialogs.press(MessageAnswer::kCancel);
        EXPECT_FALSE(window_->close());
      }
      EXPECT_TRUE(window_->isVisible());
      EXPECT_EQ(window_->名称框->text(), typed);
      EXPECT_EQ(area_names(), before);
      // The name box taken again keeps the name, no number proposed over it.
      QTest::mouseClick(window_->编号框, Qt::LeftButton);
      QTest::mouseClick(window_->名称框, Qt::LeftButton);
      EXPECT_EQ(window_->名称框->text(), typed);
      window_->名称框->setText(shown);  // typed back as stored: nothing to ask
      QTest::keyClick(window_->名称框, Qt::Key_End);
      QTest::keyClick(window_->名称框, Qt::Key_Backspace);
      tessaro_test::type_text(window_->名称框, shown.right(1));
    } else {
      EXPECT_EQ(grid->current_row(), 2);
      EXPECT_EQ(window_->名称框->text(), grid->text(2, 1));
    }
  }
  // Nothing typed: the window closes without a question.
  EXPECT_TRUE(window_->close());
}

TEST_F(SalesAreaWindowTest, DeletingTheSecondAreaShortensEveryRateList) {
  platform::ui::Grid* grid = window_->区域设置高级表;
  ASSERT_EQ(grid->row_count(), 4);
  const QStringList before = rate_lists();
  ASSERT_FALSE(before.isEmpty());

  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  window_->按钮6->click();
  window_->按钮4->click();
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("请选择修改对象"), u("请选择删除对象")}));

  grid->set_current_cell(2, 0);
  window_->show_area_row();
  EXPECT_EQ(window_->名称框->text(), u("城西片区"));
  // Its three customers still name it: refused, the area and every rate list stay.
  script_.press(MessageAnswer::kOk);
  window_->按钮4->click();
  EXPECT_EQ(script_.shown_texts().value(2), u("区域“城西片区”尚有3位客户，不能删除；请先为这些客户另选区域"));
  EXPECT_EQ(grid->row_count(), 4);
  EXPECT_EQ(rate_lists(), before);
  // Moved to 城东片区, they let it go.
  ASSERT_TRUE(Table(path("khk/khsz.edb"), platform::settings::table_password())
                  .replace(platform::db::eq(u("所属区域"), u("城西片区")), u("所属区域"), u("城东片区")));
  window_->按钮4->click();
  EXPECT_EQ(grid->row_count(), 3);
  EXPECT_EQ(grid->text(2, 1), u("城南片区"));
  const QStringList after = rate_lists();
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < before.size(); ++i) {
    const QStringList parts = before[i].split('&');
    EXPECT_EQ(after[i], parts.value(0) + "&" + (parts.value(2).isEmpty() ? u(" ") : parts.value(2))) << i;
  }
}

// An area a kept sale still names is refused as its customers refuse it: saying what
// holds it, with the warning icon, not as a delete that failed.
TEST_F(SalesAreaWindowTest, AnAreaAKeptSaleNamesIsRefusedSayingWhy) {
  const QString password = platform::settings::table_password();
  ASSERT_TRUE(Table(path("khk/khsz.edb"), password)
                  .replace(platform::db::eq(u("所属区域"), u("城西片区")), u("所属区域"), u("城东片区")));
  const QString kept = path("xsk/lszdt.edb");
  ASSERT_TRUE(platform::db::make_table_if_missing(kept, tessaro_test::kept_document_fields(), password));
  ASSERT_TRUE(
      Table(kept, password)
          .append({QDateTime(QDate(2008, 8, 20), QTime()), u("XS080820001"),
                   u("0$周晓敏$800006$主仓库$张晓燕$yyy$ $1$401$城西片区$ "), QString(), u("周晓敏")}));
  platform::ui::Grid* grid = window_->区域设置高级表;
  grid->set_current_cell(2, 0);
  ASSERT_EQ(grid->text(2, 1), u("城西片区"));
  script_.press(MessageAnswer::kOk);
  window_->按钮4->click();
  ASSERT_EQ(script_.shown().size(), 1);
  EXPECT_EQ(script_.shown()[0].text, u("销售区域“城西片区”仍被保留的销售单据使用，不能删除"));
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kWarning);
  EXPECT_EQ(grid->row_count(), 4);
  EXPECT_TRUE(area_names().contains(u("城西片区")));
}

}  // namespace
