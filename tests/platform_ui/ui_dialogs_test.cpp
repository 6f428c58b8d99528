#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>
#include <tuple>

#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"

namespace platform::ui {
namespace {

using tessaro_test::all_answers_used;
using tessaro_test::no_unexpected_dialog;

TEST(UiDialogScript, AnswersMessagesInOrderAndRecordsThem) {
  DialogScript script;
  script.press(MessageAnswer::kCancel).press(MessageAnswer::kYes).press(MessageAnswer::kOk);

  EXPECT_EQ(message_box(QStringLiteral("是否关闭程序，请确认。"), QStringLiteral("提示"), MessageIcon::kNone,
                        MessageButtons::kOkCancel),
            MessageAnswer::kCancel);
  EXPECT_EQ(message_box(QStringLiteral("确定删除吗？"), QStringLiteral("询问"), MessageIcon::kQuestion,
                        MessageButtons::kYesNo, MessageAnswer::kNo),
            MessageAnswer::kYes);
  EXPECT_EQ(message_box(QStringLiteral("保存成功"), QStringLiteral("提示"), MessageIcon::kInformation),
            MessageAnswer::kOk);

  ASSERT_EQ(script.shown().size(), 3u);
  const DialogRecord& first = script.shown()[0];
  EXPECT_EQ(first.kind, DialogKind::kMessage);
  EXPECT_EQ(first.text, QStringLiteral("是否关闭程序，请确认。"));
  EXPECT_EQ(first.title, QStringLiteral("提示"));
  EXPECT_EQ(first.icon, MessageIcon::kNone);
  EXPECT_EQ(first.buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(script.shown()[1].icon, MessageIcon::kQuestion);
  EXPECT_EQ(script.shown()[1].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(script.shown()[2].icon, MessageIcon::kInformation);
  EXPECT_TRUE(no_unexpected_dialog(script));
  EXPECT_TRUE(all_answers_used(script));
}

TEST(UiDialogScript, KeyedAnswersGoFirstWhateverTheOrder) {
  DialogScript script;
  script.press(MessageAnswer::kOk).press_on(QStringLiteral("删除？"), MessageAnswer::kNo);
  // The keyed answer is found although an unkeyed one is ahead of it in the queue.
  EXPECT_EQ(message_box(QStringLiteral("删除？"), {}, MessageIcon::kQuestion, MessageButtons::kYesNo),
            MessageAnswer::kNo);
  EXPECT_EQ(message_box(QStringLiteral("完成")), MessageAnswer::kOk);
  EXPECT_TRUE(no_unexpected_dialog(script));
  EXPECT_TRUE(all_answers_used(script));
}

TEST(UiDialogScript, InputBoxTextEmptyTextAndCancelAreDistinct) {
  DialogScript script;
  script.enter(QStringLiteral("张三")).enter(QString()).cancel().enter_on(QStringLiteral("密码"), "123");

  EXPECT_EQ(input_box(QStringLiteral("请输入姓名"), QStringLiteral("输入")), QStringLiteral("张三"));
  std::optional<QString> empty = input_box(QStringLiteral("备注"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_EQ(input_box(QStringLiteral("数量")), std::nullopt);
  EXPECT_EQ(input_box(QStringLiteral("密码"), {}, QStringLiteral("初始"), true), QStringLiteral("123"));
  EXPECT_EQ(script.shown().back().detail, QStringLiteral("初始"));
  EXPECT_EQ(script.shown()[0].kind, DialogKind::kInput);
  EXPECT_EQ(script.shown()[0].text, QStringLiteral("请输入姓名"));
  EXPECT_TRUE(no_unexpected_dialog(script));
}

TEST(UiDialogScript, UnexpectedDialogsAreRecordedAsFailuresAndAnsweredAsCancelled) {
  DialogScript script;
  EXPECT_EQ(message_box(QStringLiteral("意外"), {}, MessageIcon::kWarning, MessageButtons::kOkCancel),
            MessageAnswer::kCancel);
  EXPECT_EQ(message_box(QStringLiteral("意外2"), {}, MessageIcon::kWarning, MessageButtons::kYesNo),
            MessageAnswer::kNo);
  EXPECT_TRUE(script.failed());
  EXPECT_FALSE(no_unexpected_dialog(script));
  EXPECT_EQ(script.failures().size(), 2);
  EXPECT_TRUE(script.failures()[0].contains(QStringLiteral("意外")));
  EXPECT_EQ(script.shown().size(), 2u);  // still recorded
}

TEST(UiDialogScript, AnswerOfTheWrongKindOrButtonIsAFailure) {
  DialogScript script;
  script.enter(QStringLiteral("文本"));
  // A text answer cannot answer a message box; it stays queued for the input box.
  EXPECT_EQ(message_box(QStringLiteral("提示"), {}, MessageIcon::kNone, MessageButtons::kOkCancel),
            MessageAnswer::kCancel);
  EXPECT_EQ(script.failures().size(), 1);
  EXPECT_EQ(input_box(QStringLiteral("输入")), QStringLiteral("文本"));

  script.press(MessageAnswer::kYes);
  EXPECT_EQ(message_box(QStringLiteral("确认"), {}, MessageIcon::kNone, MessageButtons::kOkCancel),
            MessageAnswer::kCancel);
  EXPECT_EQ(script.failures().size(), 2);
}

TEST(UiDialogScript, FileFolderAndFontChoosers) {
  DialogScript script;
  script.enter("/tmp/a.jpg")
      .enter("/tmp/export")
      .enter("/tmp/export.xlsx")
      .cancel()
      .enter("/data/backup")
      .cancel()
      .pick_font(QStringLiteral("宋体"), 12)
      .cancel();

  EXPECT_EQ(open_file(QStringLiteral("选择图片"), QStringLiteral("图片|*.jpg;*.bmp")), "/tmp/a.jpg");
  // The default extension is added only to a name without one.
  EXPECT_EQ(save_file(QStringLiteral("导出"), QStringLiteral("表格|*.xlsx"), "xlsx"), "/tmp/export.xlsx");
  EXPECT_EQ(save_file(QStringLiteral("导出"), QStringLiteral("表格|*.xlsx"), ".xlsx"), "/tmp/export.xlsx");
  EXPECT_EQ(save_file(QStringLiteral("导出"), {}, "xlsx"), QString());
  EXPECT_EQ(choose_folder(QStringLiteral("请选择备份目录")), "/data/backup");
  EXPECT_EQ(choose_folder(QStringLiteral("请选择备份目录")), QString());
  std::optional<FontChoice> font = choose_font(QStringLiteral("黑体"), 9);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->name, QStringLiteral("宋体"));
  EXPECT_EQ(font->size, 12);
  EXPECT_EQ(choose_font(QStringLiteral("黑体"), 9), std::nullopt);

  EXPECT_EQ(script.shown()[0].kind, DialogKind::kOpenFile);
  EXPECT_EQ(script.shown()[0].detail, QStringLiteral("图片|*.jpg;*.bmp"));
  EXPECT_EQ(script.shown()[4].kind, DialogKind::kFolder);
  EXPECT_EQ(script.shown()[4].text, QStringLiteral("请选择备份目录"));
  EXPECT_EQ(script.shown()[6].text, QStringLiteral("黑体"));
  EXPECT_EQ(script.shown()[6].detail, "9");
  EXPECT_TRUE(no_unexpected_dialog(script));
  EXPECT_TRUE(all_answers_used(script));
}

TEST(UiDialogScript, NestedScriptsRestoreTheOuterOne) {
  EXPECT_EQ(DialogScript::current(), nullptr);
  DialogScript outer;
  {
    DialogScript inner;
    EXPECT_EQ(DialogScript::current(), &inner);
  }
  EXPECT_EQ(DialogScript::current(), &outer);
}

// With no script, the test main's handler hears of each dialog; none is shown, so
// nothing waits for a user who is not there.
TEST(UiDialogs, DialogsWithNoScriptAreReportedAndAnsweredAsCancelled) {
  ASSERT_EQ(DialogScript::current(), nullptr);
  QStringList reported;
  const UnscriptedDialogHandler previous =
      set_unscripted_dialog_handler([&](const QString& what) { reported << what; });

  EXPECT_EQ(message_box(QStringLiteral("确定删除吗？"), QStringLiteral("询问"), MessageIcon::kQuestion,
                        MessageButtons::kYesNo),
            MessageAnswer::kNo);
  EXPECT_EQ(input_box(QStringLiteral("请输入密码")), std::nullopt);
  EXPECT_EQ(save_file(QStringLiteral("导出"), {}, "xlsx"), QString());
  QDialog window;
  window.setWindowTitle(QStringLiteral("登录"));
  EXPECT_EQ(exec_modal(window), QDialog::Rejected);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(DialogScript::current(), nullptr);

  set_unscripted_dialog_handler(previous);
  ASSERT_EQ(reported.size(), 4);
  EXPECT_TRUE(reported[0].contains(QStringLiteral("确定删除吗？")));
  EXPECT_TRUE(reported[3].contains(QStringLiteral("登录")));
}

TEST(UiDialogs, FileFilterAndDefaultExtension) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  const Case cases[] = {
      {"", ""},
      {"图片文件|*.jpg;*.bmp", "图片文件 (*.jpg *.bmp)"},
      {"表格|*.xlsx|全部文件|*.*", "表格 (*.xlsx);;全部文件 (*.*)"},
      {"*.edb", "*.edb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt_file_filter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
  }
  EXPECT_EQ(with_default_extension("/a/b", "edb"), "/a/b.edb");
  EXPECT_EQ(with_default_extension("/a/b.zip", "edb"), "/a/b.zip");
  EXPECT_EQ(with_default_extension("/a.d/b", ".edb"), "/a.d/b.edb");
  EXPECT_EQ(with_default_extension("", "edb"), "");
  EXPECT_EQ(with_default_extension("/a/b", ""), "/a/b");
}

// Real message boxes as a user sees them: the icon is what the caller says the box
// is, whatever its words. An OK-only box never shows the question mark (a done save
// the information icon, a refusal the warning icon, an error the critical one; one
// given as nothing is a refusal), a box with a choice asks with it; and every box is
// wide enough for its title beside the frame's buttons, however short its text.
TEST(UiDialogs, AMessageBoxShowsTheIconOfWhatItSaysAndItsWholeTitle) {
  struct Case {
    const char* text;
    const char* title;
    MessageIcon icon;
    MessageButtons buttons;
    QMessageBox::Icon shown;
  };
  const Case cases[] = {
      {"保存完成", "会计设置", MessageIcon::kInformation, MessageButtons::kOk, QMessageBox::Information},
      {"到底了", "商品资料", MessageIcon::kInformation, MessageButtons::kOk, QMessageBox::Information},
      // A refusal whose words read like news of something done is still a refusal.
      {"请等待备份完成", "备份", MessageIcon::kWarning, MessageButtons::kOk, QMessageBox::Warning},
      {"请选择区域", "客户资料编辑", MessageIcon::kWarning, MessageButtons::kOk, QMessageBox::Warning},
      // And a done message that names something missing is still done.
      {"没有需要清理的数据，清理结束", "数据清理", MessageIcon::kInformation, MessageButtons::kOk,
       QMessageBox::Information},
      {"充值成功", "储值卡充值", MessageIcon::kNone, MessageButtons::kOk, QMessageBox::Warning},
      {"可否挂账不能为空", "客户资料编辑", MessageIcon::kNone, MessageButtons::kOk, QMessageBox::Warning},
      {"请选择被修改名称", "横向表头分类设置", MessageIcon::kQuestion, MessageButtons::kOk, QMessageBox::Warning},
      {"数据操作失败", "凭证", MessageIcon::kError, MessageButtons::kOk, QMessageBox::Critical},
      {"是否打印收据", "储值卡管理", MessageIcon::kNone, MessageButtons::kOkCancel, QMessageBox::Question},
      {"真的要删除吗？", "会计设置", MessageIcon::kNone, MessageButtons::kYesNo, QMessageBox::Question},
      {"导入分类会替换当前的型号设置", "危险操作，请慎重", MessageIcon::kWarning, MessageButtons::kOkCancel,
       QMessageBox::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DialogScript script(DialogMode::kReal);
    script.answer_after(200);
    script.press(c.buttons == MessageButtons::kYesNo ? MessageAnswer::kNo
                 : c.buttons == MessageButtons::kOk  ? MessageAnswer::kOk
                                                     : MessageAnswer::kCancel);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
    const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    QTimer::singleShot(50, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        icon = box->icon();
        width = box->width();
        // To be looked at, as the window tests keep theirs.
        if (!keep.isEmpty()) std::ignore = save_screenshot(box, keep + "/message_box_" + QString::fromUtf8(c.text) + ".png");
      }
    });
    message_box(QString::fromUtf8(c.text), QString::fromUtf8(c.title), c.icon, c.buttons);
    EXPECT_EQ(icon, c.shown);
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(c.title)) + 120);
    EXPECT_TRUE(no_unexpected_dialog(script));
  }
}

// Typing about to be left: one box asks, with 保存, 不保存 and 取消. Only 保存 saves,
// and a refused save stays; 不保存 lets the typing go; 取消, Escape and the box's
// close button stay.
TEST(UiDialogs, PendingTypingIsSettledByOneBoxOfThreeButtons) {
  struct Case {
    const char* what;
    std::optional<MessageAnswer> button;  // else a key on the box
    Qt::Key key;
    bool save_succeeds;
    bool go_on;
    int saves;
  };
  const Case cases[] = {
      {"保存", MessageAnswer::kSave, Qt::Key_unknown, true, true, 1},
      {"保存, refused", MessageAnswer::kSave, Qt::Key_unknown, false, false, 1},
      {"不保存", MessageAnswer::kDiscard, Qt::Key_unknown, true, true, 0},
      {"取消", MessageAnswer::kCancel, Qt::Key_unknown, true, false, 0},
      {"Escape", std::nullopt, Qt::Key_Escape, true, false, 0},
      {"Enter", std::nullopt, Qt::Key_Return, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogScript script(DialogMode::kReal);
    if (c.button) {
      script.answer_after(200).press(*c.button);
    } else {
      // The key comes first; the script would only answer a box still open.
      script.answer_after(5000);
    }
    QStringList captions;
    int boxes = 0;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      ++boxes;
      for (QAbstractButton* button : box->buttons()) captions << button->text();
      if (!c.button) QTest::keyClick(box, c.key);
    });
    int saves = 0;
    EXPECT_EQ(settle_pending_typing(QStringLiteral("当前凭证的修改尚未保存，是否保存？"), QStringLiteral("询问?"),
                                    [&] {
                                      ++saves;
                                      return c.save_succeeds;
                                    }),
              c.go_on);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(boxes, 1);
    QStringList expected{QStringLiteral("不保存"), QStringLiteral("保存"), QStringLiteral("取消")};
    expected.sort();
    captions.sort();
    EXPECT_EQ(captions, expected);
    ASSERT_EQ(script.shown().size(), c.button ? 1u : 0u);
    if (c.button) {
      EXPECT_EQ(script.shown()[0].buttons, MessageButtons::kSaveDiscardCancel);
    }
    EXPECT_TRUE(no_unexpected_dialog(script));
    EXPECT_TRUE(all_answers_used(script));
  }
  // Scripted: the button a test presses is one of the box's; Yes is not.
  DialogScript script;
  script.press(MessageAnswer::kYes);
  EXPECT_FALSE(settle_pending_typing(QStringLiteral("有未保存的修改"), QString(), [] { return true; }));
  EXPECT_TRUE(script.failed());
}

}  // namespace
}  // namespace platform::ui
