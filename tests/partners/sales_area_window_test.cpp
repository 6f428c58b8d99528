#include "partners/sales_area_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "platform/db/table.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/text_literal.h"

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

  platform::ui::DialogScript script_;
  QPointer<partners::SalesAreaWindow> window_;
};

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

}  // namespace
