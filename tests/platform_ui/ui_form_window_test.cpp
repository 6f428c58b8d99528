#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/process/process.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"
#include "support/dialog_script_check.h"
#include "support/program_dir_fixture.h"

namespace platform::ui {
namespace {

using tessaro_test::all_answers_used;
using tessaro_test::no_unexpected_dialog;

// A window that logs its events, asks before closing as the main window does, and
// hands back what was typed.
class LoggingWindow : public FormWindow {
 public:
  explicit LoggingWindow(QStringList* log, const QString& title = QStringLiteral("测试窗口"))
      : FormWindow(title, QSize(320, 200)), log_(log) {
    auto* layout = new QVBoxLayout(this);
    名称编辑框 = new QLineEdit(this);
    名称编辑框->setObjectName(QStringLiteral("名称编辑框"));
    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    layout->addWidget(名称编辑框);
    layout->addWidget(确定按钮);
    connect(确定按钮, &QPushButton::clicked, this, [this] {
      handed_back_ = 名称编辑框->text();
      accept();
    });
  }

  bool ask_before_closing = false;
  QString handed_back_;
  QLineEdit* 名称编辑框;
  QPushButton* 确定按钮;

 protected:
  void on_created() override { *log_ << (isVisible() ? "created while visible" : "created"); }
  bool may_close() override {
    *log_ << "may_close";
    if (!ask_before_closing) return true;
    return message_box(QStringLiteral("是否关闭程序，请确认。"), QStringLiteral("提示"), MessageIcon::kNone,
                       MessageButtons::kOkCancel) == MessageAnswer::kOk;
  }
  void on_about_to_destroy() override { *log_ << "about_to_destroy"; }
  void on_destroyed() override { *log_ << "destroyed"; }
  void on_size_changed() override { *log_ << QStringLiteral("size %1x%2").arg(width()).arg(height()); }

 private:
  QStringList* log_;
};

TEST(UiFormWindow, ModalWindowIsDrivenByTheTestAndHandsBackItsValue) {
  DialogScript script;
  QStringList log;
  LoggingWindow window(&log);
  bool driven = false;
  script.drive_modal_as<LoggingWindow>([&](LoggingWindow& w) {
    driven = true;
    EXPECT_EQ(&w, &window);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isModal());
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("名称编辑框"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "admin");
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("确定按钮")), Qt::LeftButton);
  });

  window.open_modal();

  EXPECT_TRUE(driven);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.handed_back_, "admin");
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(log, (QStringList{"created", "size 320x200", "may_close", "about_to_destroy", "destroyed"}));
  EXPECT_TRUE(no_unexpected_dialog(script));
  EXPECT_TRUE(all_answers_used(script));
}

TEST(UiFormWindow, ModalWindowLeftOpenByTheDriverIsClosedAfterIt) {
  DialogScript script;
  QStringList log;
  LoggingWindow window(&log);
  window.ask_before_closing = true;
  script.drive_modal([](QDialog&) {});
  // The driver left the window open: it is closed as the user would, the close is
  // refused, and it is closed anyway so that the test goes on.
  script.press(MessageAnswer::kCancel);
  window.open_modal();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Rejected);
  EXPECT_EQ(log.count("destroyed"), 1);
  EXPECT_TRUE(no_unexpected_dialog(script));
}

TEST(UiFormWindow, ModalWindowWithoutADriverIsAFailureButDoesNotBlock) {
  DialogScript script;
  QStringList log;
  LoggingWindow window(&log, QStringLiteral("登录"));
  window.open_modal();
  EXPECT_FALSE(window.isVisible());
  ASSERT_TRUE(script.failed());
  EXPECT_TRUE(script.failures()[0].contains(QStringLiteral("登录")));
  EXPECT_EQ(script.shown().back().kind, DialogKind::kModalWindow);

  // A driver written for another window class is not run on this one.
  bool ran = false;
  script.drive_modal_as<QInputDialog>([&](QInputDialog&) { ran = true; });
  window.open_modal();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(script.failures().size(), 2);
}

TEST(UiFormWindow, PlainDialogsGoThroughTheDriverToo) {
  DialogScript script;
  QInputDialog dialog;
  script.drive_modal([](QDialog& d) {
    auto& input = dynamic_cast<QInputDialog&>(d);
    input.setTextValue("42");
    input.accept();
  });
  EXPECT_EQ(exec_modal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.textValue(), "42");
  EXPECT_TRUE(no_unexpected_dialog(script));
}

TEST(UiFormWindow, CloseByTitleRunsMayCloseAndCanBeRefused) {
  DialogScript script;
  QStringList log;
  QWidget host;
  host.show();
  QPointer<LoggingWindow> window = new LoggingWindow(&log, QStringLiteral("澜禾客户主窗口"));
  window->ask_before_closing = true;
  window->open_non_modal(&host);
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &host);
  EXPECT_EQ(find_window(QStringLiteral("澜禾客户主窗口")), window.data());
  EXPECT_EQ(find_window(QStringLiteral("澜禾客户主")), nullptr);  // exact title only
  bool listed = false;
  for (const WindowEntry& e : top_level_windows()) listed |= e.title == QStringLiteral("澜禾客户主窗口");
  EXPECT_TRUE(listed);

  script.press(MessageAnswer::kCancel).press(MessageAnswer::kOk);
  EXPECT_FALSE(close_window_by_title(QStringLiteral("澜禾客户主窗口")));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(log.contains("destroyed"));

  EXPECT_TRUE(close_window_by_title(QStringLiteral("澜禾客户主窗口")));
  EXPECT_EQ(log.mid(log.indexOf("about_to_destroy")), (QStringList{"about_to_destroy", "destroyed"}));
  EXPECT_EQ(log.count("may_close"), 2);
  EXPECT_EQ(find_window(QStringLiteral("澜禾客户主窗口")), nullptr);
  EXPECT_FALSE(close_window_by_title(QStringLiteral("澜禾客户主窗口")));
  // A non-modal window deletes itself once the event loop runs.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(script.shown_texts(), (QStringList{QStringLiteral("是否关闭程序，请确认。"),
                                               QStringLiteral("是否关闭程序，请确认。")}));
  EXPECT_TRUE(no_unexpected_dialog(script));
}

TEST(UiFormWindow, SizeChangedOnFirstShowAndOnResizeMaximiseAndOpacity) {
  QStringList log;
  QWidget host;
  host.show();
  auto* window = new LoggingWindow(&log);
  log.clear();
  window->resize(400, 300);  // before showing: no event yet
  EXPECT_TRUE(log.isEmpty());
  window->open_non_modal(&host);
  EXPECT_EQ(log, (QStringList{"created", "size 400x300"}));
  window->resize(500, 350);
  EXPECT_EQ(log.last(), "size 500x350");
  window->maximise();
  process_events();
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  window->set_opacity(128);
  EXPECT_EQ(window->opacity(), 128);
  EXPECT_NEAR(window->windowOpacity(), 128 / 255.0, 0.01);
  window->set_opacity(999);
  EXPECT_EQ(window->opacity(), 255);
  window->force_close();
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class UiFormWindowHelp : public tessaro_test::ProgramDirTest {};

TEST_F(UiFormWindowHelp, EscapeDoesNotCloseAndF1OpensTheHelpTopic) {
  QDir().mkpath(path(QStringLiteral("软件说明/澜禾软件说明书")));
  const QString page = path(QStringLiteral("软件说明/澜禾软件说明书/12.html"));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QStringList opened;
  process::set_help_handler([&](const QString& p) { opened << p; });
  QStringList log;
  LoggingWindow window(&log);
  window.show();
  QApplication::setActiveWindow(&window);
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_TRUE(opened.isEmpty());  // no help set
  window.set_help(QStringLiteral("软件说明\\澜禾软件说明书.chm"), QStringLiteral("/12.htm"));
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_EQ(opened, QStringList{page});
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(log.contains("may_close"));
  process::set_help_handler(nullptr);
  window.force_close();
}

TEST(UiFormWindow, ShownDirectlyLikeTheMainWindowItIsCreatedFirstAndNotDeleted) {
  QStringList log;
  {
    LoggingWindow window(&log, QStringLiteral("主窗口"));
    window.show();
    EXPECT_EQ(log, (QStringList{"created", "size 320x200"}));
    window.close();
    window.show();  // created once only
    EXPECT_EQ(log.count("created"), 1);
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }  // a stack object: destroyed here, not by closing
  EXPECT_EQ(log.count("destroyed"), 2);
}

// What a window writes when it closes must not be lost when its parent closes first
// or the program ends with the window still open. A parent closing asks its open
// child first, as the child's own closing would (its typing not saved yet): the
// child that stays keeps the parent open; the program's end asks nothing.
TEST(UiFormWindow, OpenWindowsCloseWithTheirParentAndAtTheProgramsEnd) {
  QStringList parent_log;
  QStringList child_log;
  QStringList loose_log;
  auto* parent = new LoggingWindow(&parent_log, QStringLiteral("仓库"));
  parent->setAttribute(Qt::WA_DeleteOnClose);
  parent->show();
  QPointer<LoggingWindow> child = new LoggingWindow(&child_log, QStringLiteral("分类"));
  child->open_non_modal(parent);
  child->ask_before_closing = true;
  {
    DialogScript script;
    script.press(MessageAnswer::kCancel);
    EXPECT_FALSE(parent->close());
    EXPECT_TRUE(child && child->isVisible());
    EXPECT_EQ(parent_log.count("destroyed"), 0);
    script.press(MessageAnswer::kOk);
    EXPECT_TRUE(parent->close());
    EXPECT_TRUE(all_answers_used(script));
    EXPECT_EQ(script.shown_texts(), (QStringList{QStringLiteral("是否关闭程序，请确认。"), QStringLiteral("是否关闭程序，请确认。")}));
  }
  // Asked once: the closing that follows its answer is not asked again.
  EXPECT_EQ(child_log.mid(child_log.indexOf("about_to_destroy")), (QStringList{"about_to_destroy", "destroyed"}));
  EXPECT_EQ(parent_log.count("destroyed"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(child.isNull());

  QStringList closed_log;
  LoggingWindow closed(&closed_log, QStringLiteral("已关"));
  closed.show();
  closed.close();
  auto* loose = new LoggingWindow(&loose_log, QStringLiteral("颜色"));  // no parent
  loose->open_non_modal(nullptr);
  FormWindow::close_open_windows();
  EXPECT_EQ(loose_log.count("destroyed"), 1);
  EXPECT_EQ(loose_log.count("may_close"), 0);
  EXPECT_EQ(closed_log.count("destroyed"), 1);  // closed once, not again
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A closing not forced asks every window that would close with it: the children,
// newest first, and theirs (a grandchild), a window-modal child included; one that
// stays keeps all of them and the opener, and none of them is closed for an answer
// given before. A child that closes while another is asking is not asked; the
// program's end asks nothing.
// A window that does something else while it is asked, as a box's nested loop lets
// other windows act.
class AskingWindow : public LoggingWindow {
 public:
  using LoggingWindow::LoggingWindow;
  std::function<void()> while_asked;

 protected:
  bool may_close() override {
    if (while_asked) while_asked();
    return LoggingWindow::may_close();
  }
};

TEST(UiFormWindow, EveryWindowUnderAClosingOneIsAskedAndOneThatStaysKeepsThemAll) {
  QStringList parent_log, child_log, grandchild_log, modal_log;
  auto* parent = new LoggingWindow(&parent_log, QStringLiteral("仓库"));
  parent->setAttribute(Qt::WA_DeleteOnClose);
  parent->show();
  QPointer<LoggingWindow> child = new LoggingWindow(&child_log, QStringLiteral("分类"));
  child->open_non_modal(parent);
  QPointer<LoggingWindow> grandchild = new LoggingWindow(&grandchild_log, QStringLiteral("颜色"));
  grandchild->open_non_modal(child);
  grandchild->ask_before_closing = true;
  QPointer<AskingWindow> modal = new AskingWindow(&modal_log, QStringLiteral("明细"));
  modal->open_window_modal(parent);
  modal->ask_before_closing = true;
  {
    DialogScript script;
    // The window-modal child (newest) agrees, the grandchild stays.
    script.press(MessageAnswer::kOk).press(MessageAnswer::kCancel);
    EXPECT_FALSE(parent->close());
    EXPECT_TRUE(all_answers_used(script));
    EXPECT_TRUE(no_unexpected_dialog(script));
  }
  EXPECT_EQ(modal_log.count("may_close"), 1);
  EXPECT_EQ(child_log.count("may_close"), 1);
  EXPECT_EQ(grandchild_log.count("may_close"), 1);
  for (const QPointer<LoggingWindow>& w : {child, grandchild, QPointer<LoggingWindow>(modal)}) {
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
  }
  for (const QStringList* log : {&parent_log, &child_log, &grandchild_log, &modal_log})
    EXPECT_FALSE(log->contains("about_to_destroy"));

  // The child (with the grandchild) closes while the window-modal child asks: the
  // windows gone meanwhile are not asked, the parent closes.
  modal->while_asked = [child] { child->force_close(); };
  child->ask_before_closing = true;
  child_log.clear();
  grandchild_log.clear();
  {
    DialogScript script;
    script.press(MessageAnswer::kOk);
    EXPECT_TRUE(parent->close());
    EXPECT_TRUE(all_answers_used(script));
    EXPECT_TRUE(no_unexpected_dialog(script));
  }
  EXPECT_FALSE(child_log.contains("may_close"));
  EXPECT_FALSE(grandchild_log.contains("may_close"));
  EXPECT_EQ(grandchild_log.count("destroyed"), 1);
  EXPECT_EQ(parent_log.count("destroyed"), 1);
  for (const QStringList* log : {&child_log, &modal_log}) EXPECT_EQ(log->count("destroyed"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(child.isNull() && grandchild.isNull() && modal.isNull());
}

// A child window that closes gives the focus back to the unit the user worked in
// when he opened it, not to the button he pressed to open it: whether the child was
// non-modal, window-modal or modal, and whether it closed by a button or its frame.
TEST(UiFormWindow, AClosingChildGivesTheFocusBackToTheUnitThatOpenedIt) {
  QStringList log;
  LoggingWindow opener(&log, QStringLiteral("列表"));
  opener.show();
  QApplication::setActiveWindow(&opener);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  enum class Way { kNonModal, kWindowModal, kModal };
  for (Way way : {Way::kNonModal, Way::kWindowModal, Way::kModal}) {
    SCOPED_TRACE(static_cast<int>(way));
    opener.名称编辑框->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(opener.名称编辑框->hasFocus());
    // The button takes the focus with the click, as a tool bar button does.
    opener.确定按钮->setFocusPolicy(Qt::StrongFocus);
    opener.确定按钮->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(opener.确定按钮->hasFocus());
    QStringList child_log;
    if (way == Way::kModal) {
      DialogScript script;
      script.drive_modal_as<LoggingWindow>([](LoggingWindow& child) {
        QApplication::setActiveWindow(&child);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&child));
        child.名称编辑框->setFocus();
        QApplication::processEvents();
        child.close();
      });
      LoggingWindow child(&child_log, QStringLiteral("编辑"));
      child.open_modal(&opener);
      EXPECT_TRUE(no_unexpected_dialog(script));
    } else {
      auto* child = new LoggingWindow(&child_log, QStringLiteral("编辑"));
      if (way == Way::kNonModal) {
        child->open_non_modal(&opener);
      } else {
        child->open_window_modal(&opener);
      }
      QApplication::setActiveWindow(child);
      ASSERT_TRUE(QTest::qWaitForWindowActive(child));
      child->名称编辑框->setFocus();
      QApplication::processEvents();
      child->close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(opener.名称编辑框->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  }
  // A child closed while the user works in another window leaves the focus there.
  auto* child = new LoggingWindow(&log, QStringLiteral("编辑"));
  child->open_non_modal(&opener);
  LoggingWindow other(&log, QStringLiteral("其他"));
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  other.名称编辑框->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(other.名称编辑框->hasFocus());
  child->close();
  QApplication::processEvents();
  EXPECT_TRUE(other.名称编辑框->hasFocus());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UiWindows, WaitCursorAndPause) {
  // Two operations running: the first to end leaves the other's wait pointer.
  set_wait_cursor();
  set_wait_cursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  set_normal_cursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  set_normal_cursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  set_normal_cursor();  // one too many does no harm
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  bool fired = false;
  QTimer::singleShot(5, [&] { fired = true; });
  pause_ms(40);
  EXPECT_TRUE(fired);  // events are handled while pausing
}

}  // namespace
}  // namespace platform::ui
