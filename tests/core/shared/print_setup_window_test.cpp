#include "core/shared/print_setup_window.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/shared/print_settings.h"
#include "matrix_test_print.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_text.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"
#include "support/typing.h"
#include "support/user_click.h"
#include "support/write_fault.h"

using namespace core;
using platform::settings::ini_read;
using platform::settings::ini_write;

namespace {

// Windows that close delete themselves once the event loop gets to it.
void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class PrintSetupTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    QDir().mkpath(path("khk"));
    file_ = path("khk/dycc.ini");
    grid_.set_column_count(4);
    grid_.set_row_count(3);
    const char* captions[] = {"单位编号", "单位名称", "所属区域", "联系电话"};
    for (int k = 0; k < 4; ++k) {
      grid_.set_text(0, k, QString::fromUtf8(captions[k]));
      grid_.set_text(1, k, QStringLiteral("x"));
      grid_.set_column_width(k, 80);
    }
  }

  PrintSetupJob job() {
    PrintSetupJob j;
    j.grid = &grid_;
    j.settings_file = file_;
    j.window_caption = QStringLiteral("客户打印设置");
    j.caller_caption = QStringLiteral("客户资料");
    j.section = QStringLiteral("客户高级表");
    j.defaults.title = QStringLiteral("客户资料一览表");
    j.defaults.paper = QStringLiteral("2");
    j.defaults.orientation = QStringLiteral("1");
    j.defaults.title_font = QStringLiteral("黑体,14");
    j.defaults.table_font = QStringLiteral("宋体,11");
    j.defaults.row_height = QStringLiteral("60");
    j.defaults.fields = QStringLiteral("1,1,0,1");
    return j;
  }

  QString key(const QString& name) {
    return ini_read(file_, QStringLiteral("客户高级表"), name, "<missing>");
  }

  // The key names of the section, in file order.
  QStringList section_keys() {
    QFile f(file_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList keys;
    bool inside = false;
    for (const QString& line :
         platform::settings::split_settings_lines(platform::settings::decode_settings_text(f.readAll()))) {
      if (line.startsWith('[')) {
        inside = line == QStringLiteral("[客户高级表]");
      } else if (inside && line.contains('=')) {
        keys.append(line.left(line.indexOf('=')).trimmed());
      }
    }
    return keys;
  }

  QString file_;
  platform::ui::Grid grid_;
  platform::ui::DialogScript script_;
  // The report window the set-ups are opened from (the grid need not lie in it).
  platform::ui::FormWindow opener_{QStringLiteral("客户资料"), QSize(400, 300)};
};

}  // namespace

TEST_F(PrintSetupTest, WindowShowsTheSectionAndSavesExactlyItsKeys) {
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "客户打印设置");
  // Nothing stored yet: the launcher's texts and the window's own defaults.
  ASSERT_EQ(w->选择列表框->count(), 4);
  EXPECT_EQ(w->选择列表框->item_text(1), "单位名称");
  EXPECT_TRUE(w->选择列表框->is_checked(0));
  EXPECT_FALSE(w->选择列表框->is_checked(2));
  EXPECT_EQ(w->标题编辑框->text(), "客户资料一览表");
  EXPECT_EQ(w->纸型组合框->currentIndex(), 1);
  EXPECT_EQ(w->打印方向组合框->currentText(), "#横向");
  EXPECT_EQ(w->上编辑框->text(), "100");
  EXPECT_EQ(w->右编辑框->text(), "30");
  EXPECT_TRUE(w->线型1->isChecked());
  EXPECT_TRUE(w->单选框1->isChecked());

  w->标题编辑框->setText("  客户名录  ");
  w->纸型组合框->setCurrentIndex(8);  // the ninth entry
  w->打印方向组合框->setCurrentIndex(0);
  w->序号->setChecked(true);
  w->单选框1->setChecked(false);
  w->行数编辑框->setText(" 30 ");
  w->行高->setText("70");
  w->左编辑框->setText("150");
  w->选择列表框->set_checked(3, false);
  // No line-style button selected at all.
  auto* group = w->线型1->group();
  group->setExclusive(false);
  w->线型1->setChecked(false);
  group->setExclusive(true);
  w->保存按钮->click();
  run_deferred_deletes();
  EXPECT_FALSE(w);

  EXPECT_EQ(section_keys(),
            QStringList({"预览", "标题", "打印字段", "字体", "纸型", "打印方向", "行数", "线型", "字体大小",
                         "是否序号", "保存配置", "全选", "上", "下", "左", "右", "行高"}));
  EXPECT_EQ(key("预览"), "假");
  EXPECT_EQ(key("标题"), "客户名录");
  EXPECT_EQ(key("打印字段"), "1,1,0,0");
  EXPECT_EQ(key("纸型"), "1086");
  EXPECT_EQ(key("打印方向"), "0");
  EXPECT_EQ(key("行数"), "30");
  EXPECT_EQ(key("线型"), "1");
  EXPECT_EQ(key("是否序号"), "真");
  EXPECT_EQ(key("保存配置"), "真");
  EXPECT_EQ(key("左"), "150");
  EXPECT_EQ(key("行高"), "70");

  // Opened again, the window shows what was saved; the ninth paper entry stays selected.
  QPointer<PrintSetupWindow> again = print_setup_launcher(job(), &opener_);
  EXPECT_EQ(again->纸型组合框->currentIndex(), 8);
  EXPECT_EQ(again->标题编辑框->text(), "客户名录");
  EXPECT_FALSE(again->选择列表框->is_checked(3));
  EXPECT_FALSE(again->单选框1->isChecked());
  EXPECT_TRUE(again->序号->isChecked());
  again->推出按钮->click();  // leaves the file untouched
  run_deferred_deletes();
  EXPECT_FALSE(again);
  EXPECT_EQ(key("标题"), "客户名录");
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(PrintSetupTest, SelectAllAndDefaultExcludeEachOtherOnlyWhenTicked) {
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  auto ticks = [&] {
    QString t;
    for (int i = 0; i < w->选择列表框->count(); ++i) t += w->选择列表框->is_checked(i) ? '1' : '0';
    return t;
  };
  w->全部选择框->click();
  EXPECT_EQ(ticks(), "1111");
  w->全部选择框1->click();  // 默认 ticked: 全选 cleared, the default list applied
  EXPECT_FALSE(w->全部选择框->isChecked());
  EXPECT_EQ(ticks(), "1101");
  w->全部选择框->click();
  EXPECT_FALSE(w->全部选择框1->isChecked());
  w->全部选择框->click();  // cleared: every item cleared
  EXPECT_EQ(ticks(), "0000");
  w->全部选择框1->click();
  w->全部选择框1->click();  // 默认 cleared: nothing changes
  EXPECT_EQ(ticks(), "1101");
  w->推出按钮->click();
}

TEST_F(PrintSetupTest, FieldListNeedsOnePartPerGridColumn) {
  // A stored list for another grid shape leaves the list empty; saving stores an empty list.
  ASSERT_TRUE(ini_write(file_, "客户高级表", kPrintKeyFields, "1,0,1"));
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  EXPECT_EQ(w->选择列表框->count(), 0);
  w->保存按钮->click();
  EXPECT_EQ(key("打印字段"), "");

  // No default list and nothing stored: empty as well.
  PrintSetupJob j = job();
  j.section = "供应高级表";
  j.defaults.fields.clear();
  w = print_setup_launcher(j, &opener_);
  EXPECT_EQ(w->选择列表框->count(), 0);
  w->推出按钮->click();
}

TEST_F(PrintSetupTest, CaptionRowTitleLockAndColumnHidingOnClose) {
  grid_.set_text(1, 2, "区域名");
  PrintSetupJob j = job();
  j.caption_row = 1;
  j.title_lock = 1;
  j.apply_flag = 1;
  QPointer<PrintSetupWindow> w = print_setup_launcher(j, &opener_);
  EXPECT_EQ(w->选择列表框->item_text(2), "区域名");
  EXPECT_FALSE(w->标题编辑框->isEnabled());
  // 退出 writes nothing, but the columns of the stored (here: default) list are hidden.
  w->推出按钮->click();
  EXPECT_EQ(grid_.column_width(2), 0);
  EXPECT_EQ(grid_.column_width(3), 80);
  EXPECT_FALSE(QFile::exists(file_));
}

TEST_F(PrintSetupTest, FontButtonsPresetTheDialogAndWriteNameAndSize) {
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  script_.pick_font("楷体", 16).pick_font("仿宋", 10).cancel();
  w->按钮3->click();
  EXPECT_EQ(w->字体编辑框->text(), "楷体,16");
  w->字体大小->setText("宋体");  // no size part: the dialog gets the name alone
  w->按钮1->click();
  EXPECT_EQ(w->字体大小->text(), "仿宋,10");
  w->按钮1->click();  // cancelled: unchanged
  EXPECT_EQ(w->字体大小->text(), "仿宋,10");
  ASSERT_GE(script_.shown().size(), 2u);
  EXPECT_EQ(script_.shown()[0].text, "黑体");
  EXPECT_EQ(script_.shown()[1].text, "宋体");
  // The fonts chosen are typing not saved: leaving asks, and they go.
  script_.press_on(platform::ui::pending_typing_question(QStringLiteral("客户打印设置")),
                   platform::ui::MessageAnswer::kDiscard);
  w->推出按钮->click();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Numbers stored or typed beyond any orientation or font size name none: the list
// shows no orientation and the font dialog starts from its own size.
TEST_F(PrintSetupTest, NumbersBeyondAnyOrientationOrFontSizeNameNone) {
  struct Case {
    const char* number;
    int orientation_index;
    const char* dialog_size;
  };
  for (const Case& c : {Case{"1e20", -1, "0"}, Case{"-1e300", -1, "0"}, Case{"3000000000", -1, "0"},
                        Case{"1.9", 1, "1"}}) {
    ASSERT_TRUE(platform::settings::ini_write(file_, QStringLiteral("客户高级表"), "打印方向", c.number));
    QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->打印方向组合框->currentIndex(), c.orientation_index) << c.number;
    script_.cancel();
    w->字体大小->setText(QStringLiteral("宋体,") + c.number);
    w->按钮1->click();
    ASSERT_FALSE(script_.shown().empty());
    EXPECT_EQ(script_.shown().back().text, "宋体") << c.number;
    EXPECT_EQ(script_.shown().back().detail, c.dialog_size) << c.number;
    EXPECT_EQ(w->字体大小->text(), QStringLiteral("宋体,") + c.number);  // cancelled: unchanged
    script_.press_on(platform::ui::pending_typing_question(QStringLiteral("客户打印设置")),
                     platform::ui::MessageAnswer::kDiscard);
    w->推出按钮->click();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

TEST_F(PrintSetupTest, ASaveThatCannotBeWrittenIsReportedAndKeepsTheWindow) {
  PrintSetupJob j = job();
  j.settings_file = path("no_such_folder/dycc.ini");
  QPointer<PrintSetupWindow> w = print_setup_launcher(j, &opener_);
  script_.press(platform::ui::MessageAnswer::kOk);
  w->保存按钮->click();
  run_deferred_deletes();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(script_.shown().size(), 1u);
  EXPECT_EQ(script_.shown()[0].icon, platform::ui::MessageIcon::kError);
  w->推出按钮->click();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Two print-settings windows open at once, for two grids and sections: each saves
// into its own section and hides the columns of its own grid.
TEST_F(PrintSetupTest, TwoWindowsOpenAtOnceKeepTheirOwnJobs) {
  platform::ui::Grid other;
  other.set_column_count(3);
  other.set_row_count(2);
  for (int k = 0; k < 3; ++k) {
    other.set_text(0, k, QStringLiteral("栏%1").arg(k));
    other.set_column_width(k, 80);
  }
  PrintSetupJob first = job();
  first.apply_flag = 1;
  PrintSetupJob second = job();
  second.grid = &other;
  second.section = QStringLiteral("供应高级表");
  second.defaults.fields = QStringLiteral("1,1,1");
  second.apply_flag = 1;
  QPointer<PrintSetupWindow> a = print_setup_launcher(first, &opener_);
  QPointer<PrintSetupWindow> b = print_setup_launcher(second, &opener_);
  ASSERT_EQ(a->选择列表框->count(), 4);
  ASSERT_EQ(b->选择列表框->count(), 3);
  a->标题编辑框->setText("客户名录");
  a->保存按钮->click();
  run_deferred_deletes();
  EXPECT_EQ(key("标题"), "客户名录");
  EXPECT_EQ(key("打印字段"), "1,1,0,1");
  EXPECT_EQ(ini_read(file_, QStringLiteral("供应高级表"), QStringLiteral("标题"), "<missing>"), "<missing>");
  // The first window hid its own grid's column; the second grid is untouched.
  EXPECT_EQ(grid_.column_width(2), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(other.column_width(k), 80) << k;
  b->推出按钮->click();
  run_deferred_deletes();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(other.column_width(k), 80) << k;
  EXPECT_EQ(grid_.column_width(3), 80);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// The set-up works on its opener's grid: the opener takes no input while it is open,
// and an opener that goes first takes it along.
TEST_F(PrintSetupTest, TheOpenerWaitsForItAndTakesItAlongWhenItGoesFirst) {
  int clicks = 0;
  auto* button =
      platform::ui::unit<QPushButton>(&opener_, "打印按钮", QRect(8, 8, 80, 30), QStringLiteral("打印"));
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  opener_.show();
  PrintSetupJob j = job();
  j.apply_flag = 1;
  QPointer<PrintSetupWindow> w = print_setup_launcher(j, &opener_);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->parentWidget(), &opener_);
  EXPECT_TRUE(w->isWindow());
  tessaro_test::user_click(button);
  EXPECT_EQ(clicks, 0);
  w->推出按钮->click();
  run_deferred_deletes();
  EXPECT_FALSE(w);
  tessaro_test::user_click(button);
  EXPECT_EQ(clicks, 1);

  // The opener closed first: the set-up closes as by 退出 (the grid's columns follow
  // the stored list) and is gone with nothing written.
  grid_.set_column_width(2, 80);
  w = print_setup_launcher(j, &opener_);
  opener_.close();
  run_deferred_deletes();
  EXPECT_FALSE(w);
  EXPECT_EQ(grid_.column_width(2), 0);
  EXPECT_FALSE(QFile::exists(file_));

  // An opener deleted outright takes its set-up with it.
  auto* report = new platform::ui::FormWindow(QStringLiteral("报表"), QSize(400, 300));
  report->show();
  w = print_setup_launcher(job(), report);
  delete report;
  EXPECT_FALSE(w);
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// Two set-ups of one section, from two report windows: a save writes only what its
// user changed onto the section as stored, so the other's title stays; a key both
// changed is refused for the later save, which keeps its window and writes nothing.
TEST_F(PrintSetupTest, ASaveWritesOnlyWhatItsUserChangedOntoTheStoredSection) {
  platform::ui::FormWindow second_opener{QStringLiteral("客户资料"), QSize(400, 300)};
  QPointer<PrintSetupWindow> a = print_setup_launcher(job(), &opener_);
  QPointer<PrintSetupWindow> b = print_setup_launcher(job(), &second_opener);
  ASSERT_TRUE(a && b);
  b->标题编辑框->setText("客户名录");
  b->保存按钮->click();
  run_deferred_deletes();
  a->行数编辑框->setText("30");
  a->保存按钮->click();
  run_deferred_deletes();
  EXPECT_EQ(key("标题"), "客户名录");
  EXPECT_EQ(key("行数"), "30");

  QPointer<PrintSetupWindow> c = print_setup_launcher(job(), &opener_);
  QPointer<PrintSetupWindow> d = print_setup_launcher(job(), &second_opener);
  c->行数编辑框->setText("25");
  c->保存按钮->click();
  run_deferred_deletes();
  d->行数编辑框->setText("20");
  d->标题编辑框->setText("客户一览");
  script_.press(platform::ui::MessageAnswer::kOk);
  d->保存按钮->click();
  run_deferred_deletes();
  EXPECT_EQ(script_.shown_texts(), QStringList{kPrintSetupChangedMessage});
  EXPECT_FALSE(d.isNull());
  EXPECT_EQ(key("行数"), "25");
  EXPECT_EQ(key("标题"), "客户名录");
  if (d) d->推出按钮->click();
  run_deferred_deletes();
}

// The boxes of a set-up are saved together: a blank typed at an end of a number
// box is no reason to store the title typed beside it while the margins stay as
// they were.
TEST_F(PrintSetupTest, ASaveStoresEveryBoxOrNone) {
  struct Case {
    QLineEdit* PrintSetupWindow::*box;
    const char* key;
  };
  const Case cases[] = {{&PrintSetupWindow::上编辑框, "上"}, {&PrintSetupWindow::下编辑框, "下"},
                        {&PrintSetupWindow::左编辑框, "左"}, {&PrintSetupWindow::右编辑框, "右"},
                        {&PrintSetupWindow::行高, "行高"}};
  int n = 0;
  for (const Case& c : cases) {
    const QString title = QStringLiteral("客户名录%1").arg(++n);
    QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(w);
    w->标题编辑框->setText(title);
    (w->*c.box)->setText(n % 2 ? QStringLiteral(" 15%1").arg(n) : QStringLiteral("15%1 ").arg(n));
    w->保存按钮->click();
    run_deferred_deletes();
    EXPECT_FALSE(w) << c.key;
    if (w) w->推出按钮->click();
    run_deferred_deletes();
    EXPECT_EQ(key("标题"), title) << c.key;
    EXPECT_EQ(key(QString::fromUtf8(c.key)), QStringLiteral("15%1").arg(n)) << c.key;
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}

// A disk that fails after one write: the section holds the whole save or none of
// it, never the first keys of a save without the rest.
TEST_F(PrintSetupTest, ADiskFailingMidwayLeavesNoHalfSavedSection) {
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  ASSERT_TRUE(w);
  w->单选框1->setChecked(false);
  w->标题编辑框->setText("客户名录");
  w->右编辑框->setText("45");
  {
    const tessaro_test::WriteFailure full_disk(platform::files::WriteStep::kWrite, ENOSPC, 2);
    script_.press(platform::ui::MessageAnswer::kOk);
    w->保存按钮->click();
  }
  run_deferred_deletes();
  const QStringList stored = {key("预览"), key("标题"), key("右")};
  if (w) {
    EXPECT_EQ(stored, QStringList({"<missing>", "<missing>", "<missing>"}));
    w->推出按钮->click();
  } else {
    EXPECT_EQ(stored, QStringList({"假", "客户名录", "45"}));
  }
  run_deferred_deletes();
}

// The number boxes as people type them: a number in any form people use is stored in
// its plain form, which the printing reads; a text that is no number is refused
// naming its box, and nothing is written. A value an older set-up stored in another
// form passes as stored when its box is left alone.
TEST_F(PrintSetupTest, NumbersTypedAsPeopleTypeThemAreStoredPlain) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  for (const Case c : {Case{"２５", "25"}, Case{" 25 ", "25"}, Case{"+25", "25"}, Case{"25.000", "25"},
                       Case{"1,000", "1000"}, Case{"25e0", nullptr}, Case{"25行", nullptr}}) {
    SCOPED_TRACE(c.typed);
    QFile::remove(file_);
    ASSERT_TRUE(ini_write(file_, QStringLiteral("客户高级表"), QStringLiteral("上"), QStringLiteral("10.00")));
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->上编辑框->text(), QStringLiteral("10.00"));
    for (QLineEdit* box : {w->行数编辑框, w->左编辑框}) {
      box->setFocus();
      box->selectAll();
      box->insert(QString::fromUtf8(c.typed));
    }
    w->保存按钮->click();
    run_deferred_deletes();
    if (c.stored) {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_FALSE(w);
      EXPECT_EQ(key("行数"), QString::fromUtf8(c.stored));
      EXPECT_EQ(key("左"), QString::fromUtf8(c.stored));
      EXPECT_EQ(key("上"), QStringLiteral("10.00"));
    } else {
      EXPECT_EQ(script.shown_texts(), QStringList{QStringLiteral("每页行数只能填写数字")});
      ASSERT_TRUE(w);
      EXPECT_EQ(key("行数"), QStringLiteral("<missing>"));
      EXPECT_EQ(key("左"), QStringLiteral("<missing>"));
      w->force_close();
      run_deferred_deletes();
    }
  }
}

// Leaving with boxes typed over and not saved (退出, the title bar) asks once:
// 取消 stays with the typing, 保存 stores it and closes, 不保存 lets it go; a
// window left as shown closes without a word.
TEST_F(PrintSetupTest, LeavingWithTypingNotSavedAsks) {
  const QString question = platform::ui::pending_typing_question(QStringLiteral("客户打印设置"));
  using platform::ui::MessageAnswer;
  for (const MessageAnswer answer : {MessageAnswer::kCancel, MessageAnswer::kDiscard, MessageAnswer::kSave}) {
    for (const bool by_button : {true, false}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(answer) << " " << by_button);
      QFile::remove(file_);
      platform::ui::DialogScript script;
      script.press_on(question, answer);
      QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
      ASSERT_TRUE(w);
      w->行数编辑框->setFocus();
      w->行数编辑框->selectAll();
      tessaro_test::type_text(w->行数编辑框, QStringLiteral("33"));
      QApplication::processEvents();
      QTest::mouseClick(w->序号, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->序号->height() / 2));
      if (by_button) {
        QTest::mouseClick(w->推出按钮, Qt::LeftButton);
      } else {
        w->close();
      }
      run_deferred_deletes();
      EXPECT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(!w.isNull(), answer == MessageAnswer::kCancel);
      EXPECT_EQ(key("行数"), answer == MessageAnswer::kSave ? QStringLiteral("33") : QStringLiteral("<missing>"));
      EXPECT_EQ(key("是否序号"), answer == MessageAnswer::kSave ? QStringLiteral("真") : QStringLiteral("<missing>"));
      if (w) {
        EXPECT_EQ(w->行数编辑框->text(), "33");
        w->force_close();
        run_deferred_deletes();
      }
      EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script));
    }
  }
  platform::ui::DialogScript quiet;
  QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
  QTest::mouseClick(w->推出按钮, Qt::LeftButton);
  run_deferred_deletes();
  EXPECT_FALSE(w);
  EXPECT_TRUE(quiet.shown().empty());
}

// A font typed as people type it (the comma and digits of a Chinese input method,
// blanks) is stored in the form the printing reads, at the size typed; a size that
// is no number is refused naming the box, nothing written. A font an older set-up
// stored in another form passes as stored when its box is left alone.
TEST_F(PrintSetupTest, FontsTypedAsPeopleTypeThemPrintAtTheSizeTyped) {
  struct Case {
    const char* typed;
    const char* stored;   // nullptr: refused
    const char* refusal = "";  // when refused
  };
  // A size no font has, or a fraction, would print at another size without a
  // word (the default's, or the whole part): refused naming the box.
  for (const Case c : {Case{"黑体,２０", "黑体,20"}, Case{"黑体，20", "黑体,20"}, Case{" 黑体 , 20 ", "黑体,20"},
                       Case{"黑体，＋２０", "黑体,20"}, Case{"黑体,20.0", "黑体,20"}, Case{"黑体", "黑体"},
                       Case{"黑体,二十", nullptr, "标题字体的字号只能填写整数"},
                       Case{"黑体,0", nullptr, "标题字体的字号不能小于1"},
                       Case{"黑体,-20", nullptr, "标题字体的字号不能小于1"},
                       Case{"黑体,600", nullptr, "标题字体的字号不能超过500"},
                       Case{"黑体,20.5", nullptr, "标题字体的字号只能填写整数"},
                       Case{"黑体,1e2", nullptr, "标题字体的字号只能填写整数"}}) {
    SCOPED_TRACE(c.typed);
    QFile::remove(file_);
    ASSERT_TRUE(ini_write(file_, QStringLiteral("客户高级表"), QStringLiteral("字体大小"), QStringLiteral("宋体，12")));
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(w);
    w->字体编辑框->setFocus();
    w->字体编辑框->selectAll();
    tessaro_test::type_text(w->字体编辑框, QString::fromUtf8(c.typed));
    w->保存按钮->click();
    run_deferred_deletes();
    EXPECT_EQ(key("字体大小"), QStringLiteral("宋体，12"));
    if (c.stored) {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_FALSE(w);
      EXPECT_EQ(key("字体"), QString::fromUtf8(c.stored));
      if (QString::fromUtf8(c.stored).contains(u',')) {
        EXPECT_EQ(parse_print_font(key("字体"), "宋体", 14).size, 20);
      }
    } else {
      EXPECT_EQ(script.shown_texts(), QStringList{QString::fromUtf8(c.refusal)});
      ASSERT_TRUE(w);
      EXPECT_EQ(key("字体"), QStringLiteral("<missing>"));
      w->force_close();
      run_deferred_deletes();
    }
  }
}

// A line style an older set-up stored in a form the printers draw no style for
// ("2.0", "5", "0") ticks no style, and a save of another box stores it back as
// stored; a style the user picks is stored as the printers read it.
TEST_F(PrintSetupTest, ALineStyleOfAnUnknownFormIsKeptUntilAStyleIsPicked) {
  for (const char* stored : {"2.0", "5", "0"}) {
    SCOPED_TRACE(stored);
    QFile::remove(file_);
    ASSERT_TRUE(ini_write(file_, QStringLiteral("客户高级表"), QStringLiteral("线型"), QString::fromUtf8(stored)));
    QPointer<PrintSetupWindow> w = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(w);
    for (QRadioButton* style : {w->线型1, w->线型2, w->线型3, w->线型4}) EXPECT_FALSE(style->isChecked());
    w->标题编辑框->setText(QStringLiteral("客户名录"));
    w->保存按钮->click();
    run_deferred_deletes();
    EXPECT_FALSE(w);
    EXPECT_EQ(key("标题"), "客户名录");
    EXPECT_EQ(key("线型"), QString::fromUtf8(stored));

    QPointer<PrintSetupWindow> again = print_setup_launcher(job(), &opener_);
    ASSERT_TRUE(again);
    tessaro_test::user_click(again->线型3);
    again->保存按钮->click();
    run_deferred_deletes();
    EXPECT_FALSE(again);
    EXPECT_EQ(key("线型"), "3");
  }
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
}
