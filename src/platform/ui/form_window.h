#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

namespace platform::ui {

// Base of every window of the system. A derived window builds its units in its
// constructor and overrides the event functions it handles.
//
// Opening:
//   LoginWindow w(main);          // modal: a local object
//   w.open_modal();               // returns when the window has closed
//   use(w.operator_name_);        // what the window hands back stays readable
//
//   auto* w = new StockWindow;    // non-modal: made with new, deleted after it closes
//   w->open_non_modal(main);
//
//   MainWindow w; w.show();       // the main window: shown, never deleted on close
//
// Closing always goes through may_close(): close(), the title bar, accept(), reject()
// and close_window_by_title(); the open child windows' may_close() is asked next,
// since they close with it. force_close() skips both. Esc and Enter are left to the
// units: unlike QDialog, a form neither closes on Esc nor clicks a button on Enter.
// A window under a WindowHold closes by no way at all.
class FormWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FormWindow(const QString& title = QString(), QSize design_size = QSize(),
                      QWidget* parent = nullptr);
  ~FormWindow() override;

  QSize design_size() const { return design_size_; }

  // Shows the window modally and returns when it has closed (see exec_modal: under a
  // DialogScript the window goes to the script's driver instead of a nested event loop).
  void open_modal(QWidget* parent = nullptr);
  // Shows the window non-modally over `parent`; the object deletes itself after closing.
  void open_non_modal(QWidget* parent);
  // Shows the window over `parent` without a nested event loop, but `parent` (and the
  // windows above it) take no input until this one has closed: for a child that works
  // on its opener's data. The object deletes itself after closing.
  void open_window_modal(QWidget* parent);
  bool was_created() const { return created_; }

  // Closes without asking may_close(); the destroy handlers still run.
  void force_close();

  // A WindowHold is on this window (see there).
  bool is_held() const { return holds_ > 0; }

  // A window that closes takes its open child windows with it, the newest first,
  // each through its destroy handlers, as the window's destruction would. When the
  // program ends, this runs for every window still open (newest first): what a
  // window writes at its closing is not lost because the program ended first.
  static void close_open_windows();
  // The windows on screen now, the newest first: what a closing of them all (not
  // forced) asks in turn.
  static QList<QPointer<FormWindow>> open_windows_newest_first();

  // The windows opened non-modally over this one stand beside it, not above it: the
  // window system lets this one come to the front over them (a click on it, the task
  // bar), so the main window's menus stay reachable beside a maximised module window.
  // Window-modal and modal children still stand above their opener.
  void let_children_stand_beside() { children_beside_ = true; }

  void maximise();
  // 0 fully transparent .. 255 opaque.
  void set_opacity(int opacity);
  int opacity() const { return opacity_; }
  void set_always_on_top(bool on_top);

  // F1 opens this help file at this topic (platform::process::open_help).
  void set_help(const QString& file, const QString& topic);
  QString help_file() const { return help_file_; }
  QString help_topic() const { return help_topic_; }
  void show_help();

  void done(int result) override;
  void reject() override;
  // Runs on_created() before the window first appears, however it is shown.
  void setVisible(bool visible) override;

 protected:
  // Once, before the window is first shown; the units exist already.
  virtual void on_created() {}
  // Asked before the window closes; false keeps it open.
  virtual bool may_close() { return true; }
  // The window has agreed to close and is still on screen.
  virtual void on_about_to_destroy() {}
  // The window is gone from the screen; its members are still readable.
  virtual void on_destroyed() {}
  // The window's size changed, and once when it is first shown.
  virtual void on_size_changed() {}

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class WindowHold;
  friend class FreeingDeferred;

  void ensure_created();
  // True when every open child window agrees to close (its may_close, then its own
  // children's); a closing not forced asks it after its own may_close.
  bool children_may_close();
  void close_child_windows();
  // The unit of `parent`'s window this window gives the focus back to when it closes.
  void remember_opener(QWidget* parent);
  void stand_beside_opener(QWidget* parent);
  void give_focus_back();
  static void note_focus_unit(QWidget* now);

  QSize design_size_;
  bool created_ = false;
  bool shown_once_ = false;
  bool forcing_close_ = false;
  int pending_result_ = QDialog::Rejected;
  int opacity_ = 255;
  QString help_file_;
  QString help_topic_;
  int holds_ = 0;
  bool children_beside_ = false;
  bool delete_waiting_ = false;
  // The unit of this window that last held the focus, buttons left out: a button
  // only starts what a child window does, the user goes on in the unit before it.
  QPointer<QWidget> working_unit_;
  QPointer<QWidget> opener_unit_;
};

// Work that handles window messages while it runs on a window's members (the busy
// work) holds that window: while a hold lives, the window and every window it stands
// over (its parents up to the top) neither close nor go. Every close is refused,
// forced ones too, whether from the title bar, Alt+F4, code or a parent that closes;
// a delete posted for one (deleteLater) waits until its last hold has gone. The work
// returns to a window that is still there, and what it shows has that window to
// stand over.
class WindowHold {
 public:
  explicit WindowHold(QWidget* window);
  ~WindowHold();
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;

 private:
  QList<QPointer<FormWindow>> held_;
};

// Disables `units` of an opener (its tool bar, its menus, the whole window) for the
// life of `child`, a window working on the opener's data. They take input again
// when the child goes, whatever way it goes: closed, hidden, destroyed, its opening
// failed (closed in its creation); never before the last child that disabled a unit
// has gone, so two children over one opener do not free it early.
void disable_while_open(const QList<QWidget*>& units, QWidget* child);

// A slot that shows a box or handles window messages (a pump, a nested event loop)
// may be the slot of any window: a close that comes meanwhile (a size change of the
// main window, a timer, the window system) would free that window under the slot.
// While one of these lives, no window is freed: a window that closes hides and runs
// its destroy handlers as ever, and its delete waits until the last one has gone and
// control is back below the slot that waited. Every box and pump of the platform
// takes one (dialogs.h, windows.h); a slot's code after it still runs on its window.
class FreeingDeferred {
 public:
  FreeingDeferred();
  ~FreeingDeferred();
  FreeingDeferred(const FreeingDeferred&) = delete;
  FreeingDeferred& operator=(const FreeingDeferred&) = delete;

  // A box or pump is running now.
  static bool active();
};

}  // namespace platform::ui
