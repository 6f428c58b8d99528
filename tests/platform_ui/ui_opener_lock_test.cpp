#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/form_window.h"

namespace platform::ui {
namespace {

// A child that may close itself while it is being created, as a window whose
// opening fails does.
class ChildWindow : public FormWindow {
 public:
  explicit ChildWindow(bool fails_to_open) : FormWindow(QStringLiteral("商品明细"), QSize(300, 200)), fails_(fails_to_open) {}

 protected:
  void on_created() override {
    if (fails_) close();
  }

 private:
  bool fails_;
};

// An opener like a document window: a tool bar and a button its child disables.
struct Opener {
  Opener() : window(QStringLiteral("零售散客"), QSize(400, 300)) {
    auto* layout = new QVBoxLayout(&window);
    tools = new QToolBar(&window);
    button = new QPushButton(QStringLiteral("商品明细"), &window);
    layout->addWidget(tools);
    layout->addWidget(button);
    window.show();
  }
  FormWindow window;
  QToolBar* tools;
  QPushButton* button;
};

ChildWindow* open_child(Opener& opener, bool fails_to_open = false) {
  auto* child = new ChildWindow(fails_to_open);
  disable_while_open({opener.tools, opener.button}, child);
  child->open_window_modal(&opener.window);
  return child;
}

struct EndCase {
  const char* name;
  bool fails_to_open;
  std::function<void(ChildWindow*)> end;
};

class OpenerLock : public ::testing::TestWithParam<EndCase> {};

// However the child goes, the opener takes input again; the program waits for
// nothing to happen first.
TEST_P(OpenerLock, TheOpenerTakesInputAgainHoweverTheChildGoes) {
  Opener opener;
  QPointer<ChildWindow> child = open_child(opener, GetParam().fails_to_open);
  if (!GetParam().fails_to_open) {
    EXPECT_FALSE(opener.tools->isEnabled());
    EXPECT_FALSE(opener.button->isEnabled());
    ASSERT_TRUE(child);
    GetParam().end(child);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opener.tools->isEnabled());
  EXPECT_TRUE(opener.button->isEnabled());
  if (child) child->force_close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OpenerLock,
    ::testing::Values(EndCase{"ClosedByItself", false, [](ChildWindow* c) { c->close(); }},
                      EndCase{"AltF4",
                              false,
                              [](ChildWindow* c) {
                                QCloseEvent close;
                                QCoreApplication::sendEvent(c->windowHandle(), &close);
                              }},
                      EndCase{"ForcedByItsOpenersClosing", false, [](ChildWindow* c) { c->force_close(); }},
                      EndCase{"HiddenWithoutClosing", false, [](ChildWindow* c) { c->hide(); }},
                      EndCase{"DeletedOutright", false, [](ChildWindow* c) { delete c; }},
                      EndCase{"ClosedInItsCreation", true, [](ChildWindow*) {}}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// Two children over one opener: the units stay disabled until the last has gone,
// whichever goes first.
TEST(OpenerLock, TwoChildrenFreeTheOpenerOnlyWhenBothHaveGone) {
  for (const bool first_goes_first : {true, false}) {
    SCOPED_TRACE(first_goes_first);
    Opener opener;
    QPointer<ChildWindow> first = open_child(opener);
    QPointer<ChildWindow> second = open_child(opener);
    (first_goes_first ? first : second)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(opener.button->isEnabled());
    (first_goes_first ? second : first)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opener.button->isEnabled());
    EXPECT_TRUE(opener.tools->isEnabled());
  }
}

}  // namespace
}  // namespace platform::ui
