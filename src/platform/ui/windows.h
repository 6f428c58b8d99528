#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

// The program's top-level windows as a whole, and small services of the event loop.
namespace platform::ui {

struct WindowEntry {
  QWidget* window = nullptr;
  QString title;
};

// The visible top-level windows of the program (menus, tips and pop-ups left out),
// in the order Qt keeps them.
std::vector<WindowEntry> top_level_windows();

// The visible top-level window whose title is exactly `title`, or nullptr.
QWidget* find_window(const QString& title);

// The visible top-level window of the class named `class_name` (as QObject::inherits
// takes it, namespace included: "accounting::FinanceHubWindow"), or nullptr.
QWidget* find_window_of_class(const char* class_name);

// Shows `window` in front of the others and gives it the input, restored first when
// it was minimised: what a command that opens a window of which one is open does.
void bring_to_front(QWidget* window);

// Asks the window titled exactly `title` to close, as its close button would: a
// FormWindow's may-close handler can refuse, its destroy handlers run. True when a
// window was found and has closed; false when none was found or it refused.
bool close_window_by_title(const QString& title);

// A transient window covers an operation for a moment and closes (and deletes)
// itself on its own time: the busy window. No dialog stands over one: a dialog
// meant for it goes to the window it covers, which outlives the dialog.
void mark_transient_window(QWidget* window);
bool is_transient_window(const QWidget* window);
// The window a dialog asked for now stands over: the active window, or the window
// the active transient window covers. While no window is active because a dialog
// or a transient window over `covered` has just gone (the system activates the next
// window later), `covered` as told by covering_window_gone(); nullptr when none.
QWidget* dialog_owner();
void covering_window_gone(QWidget* covered);

// While one lives, a dialog asked for stands over `window` (while that is visible),
// whichever window is active: for the result of work that has just ended, when the
// system may not yet have made the window the work returns to the active one again.
class DialogOwnerScope {
 public:
  explicit DialogOwnerScope(QWidget* window);
  ~DialogOwnerScope();
  DialogOwnerScope(const DialogOwnerScope&) = delete;
  DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;

 private:
  QPointer<QWidget> previous_;
};

// The caption a message or input box shows: its own title, else the caption of the
// window it stands over (the active window), never the program's file name that
// the system puts on a window without one.
QString dialog_caption(const QString& title);

// Handles the events waiting now (input, timers, repaints). No window is freed
// while it runs (FreeingDeferred): a window closed meanwhile goes once the slot
// that pumps has returned. Every pump of the program goes through these two or
// pause_ms, never QCoreApplication::processEvents itself.
void process_events();
// The same without the user's input: a repaint or a progress text during long
// work, while typing and clicks wait until the work is done.
void process_events_except_input();

// Waits `ms` milliseconds while handling events.
void pause_ms(int ms);

// The wait (busy) and the normal mouse pointer, application-wide. Each
// set_normal_cursor undoes one set_wait_cursor: the pointer turns normal when the
// last running operation has ended.
void set_wait_cursor();
void set_normal_cursor();

}  // namespace platform::ui
