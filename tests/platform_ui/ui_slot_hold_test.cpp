#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/files/files.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"

namespace platform::ui {
namespace {

// What the slot of the window below saw when its wait was over.
struct SlotOutcome {
  bool ran = false;
  bool window_alive_after_wait = false;
  MessageAnswer answer = MessageAnswer::kOk;
};

// A window opened over a hub, like a class window over the warehouse hub, whose button
// runs a slot that waits (a box, a pump) and then writes into the window.
class WaitingWindow : public FormWindow {
 public:
  WaitingWindow(std::function<MessageAnswer()> wait, SlotOutcome* outcome)
      : FormWindow(QStringLiteral("商品分类"), QSize(300, 200)), wait_(std::move(wait)), outcome_(outcome) {
    auto* layout = new QVBoxLayout(this);
    恢复分类按钮 = new QPushButton(QStringLiteral("恢复默认"), this);
    恢复分类按钮->setObjectName(QStringLiteral("恢复分类按钮"));
    layout->addWidget(恢复分类按钮);
    connect(恢复分类按钮, &QPushButton::clicked, this, [this] {
      // What the slot finds after its wait is kept outside the window: the window
      // may be gone by then.
      SlotOutcome* seen = outcome_;
      QPointer<WaitingWindow> self(this);
      const MessageAnswer answer = wait_();
      seen->ran = true;
      seen->answer = answer;
      seen->window_alive_after_wait = !self.isNull();
      if (self) written_after_wait = true;
    });
  }

  QPushButton* 恢复分类按钮;
  bool written_after_wait = false;

 private:
  std::function<MessageAnswer()> wait_;
  SlotOutcome* outcome_;
};

struct WaitCase {
  const char* name;
  std::function<void(DialogScript&)> answers;
  std::function<MessageAnswer()> wait;
  // A box holds the window it stands over, and the windows under it: the hub's close
  // is refused. A pump lets the hub close, but frees nothing until the slot is done.
  bool hub_refuses_close;
  MessageAnswer expected_answer;
};

class SlotHold : public ::testing::TestWithParam<WaitCase> {};

// The hub closes while the child window's slot waits (a size change of the main
// window closes the hubs): the slot goes on over its own window, never a freed one.
TEST_P(SlotHold, AWindowIsNotFreedUnderASlotThatWaits) {
  const WaitCase& c = GetParam();
  tessaro_test::RealDialogs script;
  c.answers(script);
  auto* hub = new FormWindow(QStringLiteral("仓库设置集合"), QSize(400, 300));
  hub->setAttribute(Qt::WA_DeleteOnClose);
  hub->show();
  QPointer<FormWindow> hub_alive(hub);
  SlotOutcome outcome;
  QPointer<WaitingWindow> child = new WaitingWindow(c.wait, &outcome);
  child->open_non_modal(hub);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(child));
  QTimer::singleShot(0, hub, [hub] { hub->close(); });
  QTest::mouseClick(child->恢复分类按钮, Qt::LeftButton);

  EXPECT_TRUE(outcome.ran);
  EXPECT_TRUE(outcome.window_alive_after_wait);
  EXPECT_EQ(outcome.answer, c.expected_answer);
  if (c.hub_refuses_close) {
    ASSERT_TRUE(hub_alive);
    EXPECT_TRUE(hub->isVisible());
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->written_after_wait);
    // The hub closes once the slot is over.
    EXPECT_TRUE(hub->close());
  } else {
    ASSERT_TRUE(hub_alive);
    EXPECT_FALSE(hub->isVisible());
  }
  // Back in the event loop, the closed windows go.
  QTest::qWait(20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(hub_alive.isNull());
  EXPECT_TRUE(child.isNull());
}

MessageAnswer after_box(MessageAnswer answer) {
  process_events();
  return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SlotHold,
    ::testing::Values(
        WaitCase{"DoneBoxThenPump", [](DialogScript& script) { script.press(MessageAnswer::kOk); },
                 [] {
                   return after_box(message_box(QStringLiteral("恢复完成"), QString(), MessageIcon::kInformation));
                 },
                 true, MessageAnswer::kOk},
        WaitCase{"InputBox", [](DialogScript& script) { script.enter(QStringLiteral("8813")); },
                 [] {
                   return input_box(QStringLiteral("单号"), QString()).value_or(QString()) == QStringLiteral("8813")
                              ? MessageAnswer::kOk
                              : MessageAnswer::kCancel;
                 },
                 true, MessageAnswer::kOk},
        WaitCase{"Pumps", [](DialogScript&) {},
                 [] {
                   // Work that handles window messages now and then: the close
                   // comes in one round, the delete it posts in the next.
                   for (int round = 0; round < 3; ++round) process_events();
                   return MessageAnswer::kOk;
                 },
                 false, MessageAnswer::kOk},
        WaitCase{"PumpsWithoutInput", [](DialogScript&) {},
                 [] {
                   // A progress text repainted during long work.
                   for (int round = 0; round < 3; ++round) process_events_except_input();
                   return MessageAnswer::kOk;
                 },
                 false, MessageAnswer::kOk},
        WaitCase{"Pause", [](DialogScript&) {},
                 [] {
                   pause_ms(30);
                   return MessageAnswer::kOk;
                 },
                 false, MessageAnswer::kOk}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

// A folder copy handles window messages as it goes: through the pump that frees no
// window, so a window closed meanwhile goes only after the slot that copies.
TEST(SlotHold, AFolderCopyPumpsWithoutFreeingWindows) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString from = dir.filePath(QStringLiteral("from"));
  ASSERT_TRUE(QDir().mkpath(from + QStringLiteral("/sub")));
  QFile file(from + QStringLiteral("/sub/a.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a");
  file.close();
  bool pumped = false;
  bool held = false;
  QTimer::singleShot(0, [&] {
    pumped = true;
    held = FreeingDeferred::active();
  });
  ASSERT_TRUE(platform::files::copy_folder_tree(from, dir.filePath(QStringLiteral("to"))));
  EXPECT_TRUE(pumped);
  EXPECT_TRUE(held);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("to/sub/a.txt"))));
}

// A box that goes without being answered (its window deleted outright under it)
// answers as the user who declined: never OK or yes.
TEST(SlotHold, ABoxThatIsGoneAnswersNo) {
  struct GoneCase {
    MessageButtons buttons;
    MessageAnswer expected;
  };
  for (const GoneCase& c : {GoneCase{MessageButtons::kOk, MessageAnswer::kCancel},
                            GoneCase{MessageButtons::kOkCancel, MessageAnswer::kCancel},
                            GoneCase{MessageButtons::kYesNo, MessageAnswer::kNo},
                            // Typing about to be left stays: neither saved nor dropped.
                            GoneCase{MessageButtons::kSaveDiscardCancel, MessageAnswer::kCancel}}) {
    DialogScript script(DialogMode::kReal);
    script.press(c.buttons == MessageButtons::kYesNo              ? MessageAnswer::kYes
                 : c.buttons == MessageButtons::kSaveDiscardCancel ? MessageAnswer::kSave
                                                                   : MessageAnswer::kOk);
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("零售散客"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTimer::singleShot(0, [window] { delete window; });
    EXPECT_EQ(message_box(QStringLiteral("是否恢复？"), QString(), MessageIcon::kNone, c.buttons), c.expected);
  }
}

}  // namespace
}  // namespace platform::ui
