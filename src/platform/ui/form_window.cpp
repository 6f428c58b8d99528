#include "platform/ui/form_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/process/process.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"

namespace platform::ui {

namespace {

// Every window made, oldest first; a deleted one reads as null.
QList<QPointer<FormWindow>>& all_windows() {
  static QList<QPointer<FormWindow>> windows;
  return windows;
}

void remember_window(FormWindow* window) {
  static const bool hooked = [] {
    if (QCoreApplication::instance()) {
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                       [] { FormWindow::close_open_windows(); });
    }
    return true;
  }();
  (void)hooked;
  QList<QPointer<FormWindow>>& windows = all_windows();
  windows.removeAll(QPointer<FormWindow>());
  windows.append(window);
}

int& freeing_deferrals() {
  static int count = 0;
  return count;
}

constexpr const char* kDisablingChildren = "tessaro_disabling_children";

// Gives the units back when its child goes; it lives as the child's own object, so
// the child's destruction is the last way it can go.
class OpenerLock : public QObject {
 public:
  OpenerLock(const QList<QWidget*>& units, QWidget* child) : QObject(child) {
    for (QWidget* unit : units) {
      if (!unit) continue;
      units_ << QPointer<QWidget>(unit);
      unit->setProperty(kDisablingChildren, unit->property(kDisablingChildren).toInt() + 1);
      unit->setEnabled(false);
    }
    child->installEventFilter(this);
    if (auto* dialog = qobject_cast<QDialog*>(child)) connect(dialog, &QDialog::finished, this, &OpenerLock::release);
  }
  ~OpenerLock() override { release(); }
  OpenerLock(const OpenerLock&) = delete;
  OpenerLock& operator=(const OpenerLock&) = delete;

  void release() {
    const QList<QPointer<QWidget>> units = std::exchange(units_, {});
    for (const QPointer<QWidget>& unit : units) {
      if (!unit) continue;
      const int left = unit->property(kDisablingChildren).toInt() - 1;
      unit->setProperty(kDisablingChildren, left > 0 ? QVariant(left) : QVariant());
      if (left <= 0) unit->setEnabled(true);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Shown once and hidden again: gone from the user, whether it closed or not.
    if (event->type() == QEvent::Show) shown_ = true;
    if (event->type() == QEvent::Hide && shown_ && !event->spontaneous()) release();
    return QObject::eventFilter(watched, event);
  }

 private:
  QList<QPointer<QWidget>> units_;
  bool shown_ = false;
};

}  // namespace

void disable_while_open(const QList<QWidget*>& units, QWidget* child) {
  if (!child) return;
  new OpenerLock(units, child);
}

FreeingDeferred::FreeingDeferred() { ++freeing_deferrals(); }

FreeingDeferred::~FreeingDeferred() {
  if (--freeing_deferrals() > 0) return;
  // Posted from here, each delete runs once the slot that waited has returned to
  // the event loop below it, never inside a later box or pump of the same slot.
  const QList<QPointer<FormWindow>> windows = all_windows();
  for (const QPointer<FormWindow>& window : windows) {
    if (!window || !window->delete_waiting_ || window->is_held()) continue;
    window->delete_waiting_ = false;
    window->deleteLater();
  }
}

bool FreeingDeferred::active() { return freeing_deferrals() > 0; }

void FormWindow::close_open_windows() {
  const QList<QPointer<FormWindow>> windows = all_windows();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    if (*it && (*it)->isVisible()) (*it)->force_close();
  }
}

QList<QPointer<FormWindow>> FormWindow::open_windows_newest_first() {
  QList<QPointer<FormWindow>> open;
  const QList<QPointer<FormWindow>>& windows = all_windows();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    if (*it && (*it)->isVisible()) open << *it;
  }
  return open;
}

void FormWindow::note_focus_unit(QWidget* now) {
  if (!now || qobject_cast<QAbstractButton*>(now)) return;
  // A cell's editor goes when its edit ends: the unit is its grid or list.
  QWidget* unit = now;
  for (QWidget* up = now->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
    if (qobject_cast<QAbstractItemView*>(up)) unit = up;
  }
  if (auto* window = qobject_cast<FormWindow*>(unit->window())) window->working_unit_ = unit;
}

void FormWindow::remember_opener(QWidget* parent) {
  opener_unit_ = nullptr;
  if (!parent) return;
  QWidget* window = parent->window();
  auto* form = qobject_cast<FormWindow*>(window);
  QWidget* unit = form && form->working_unit_ && form->working_unit_->window() == window ? form->working_unit_.data()
                                                                                          : window->focusWidget();
  opener_unit_ = unit && unit != this && !isAncestorOf(unit) ? unit : nullptr;
}

void FormWindow::stand_beside_opener(QWidget* parent) {
  const auto* opener = parent ? qobject_cast<FormWindow*>(parent->window()) : nullptr;
  if (!opener || !opener->children_beside_) return;
  // A dialog without a transient parent is kept above every window of the program
  // by the window system: a plain window is not.
  if (windowType() == Qt::Dialog) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
  create();
  if (QWindow* handle = windowHandle()) handle->setTransientParent(nullptr);
}

void FormWindow::give_focus_back() {
  QWidget* unit = opener_unit_.data();
  if (!unit || !unit->isVisible() || !unit->isEnabled()) return;
  QWidget* window = unit->window();
  if (!window->isVisible() || window == this) return;
  window->activateWindow();
  unit->setFocus(Qt::OtherFocusReason);
}

void FormWindow::close_child_windows() {
  const QList<FormWindow*> children = findChildren<FormWindow*>(Qt::FindDirectChildrenOnly);
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    QPointer<FormWindow> child(*it);
    if (child && child->isVisible()) child->force_close();
  }
}

FormWindow::FormWindow(const QString& title, QSize design_size, QWidget* parent)
    : QDialog(parent), design_size_(design_size) {
  remember_window(this);
  static const bool focus_heard = [] {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QObject::connect(app, &QApplication::focusChanged, [](QWidget*, QWidget* now) { note_focus_unit(now); });
    }
    return true;
  }();
  (void)focus_heard;
  // A dialog's "?" button means nothing here; minimise and maximise do.
  setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  if (!title.isEmpty()) setWindowTitle(title);
  if (design_size.isValid()) resize(design_size);
}

FormWindow::~FormWindow() {
  // What this window owns goes after the window's own part is gone (QWidget deletes
  // its children last): a child window's `destroyed`, or a signal a unit sends as it
  // goes, would reach a handler of a window that is no more.
  for (QObject* owned : findChildren<QObject*>()) QObject::disconnect(owned, nullptr, this, nullptr);
}

void FormWindow::ensure_created() {
  if (created_) return;
  created_ = true;
  on_created();
}

void FormWindow::open_modal(QWidget* parent) {
  if (parent && parent != parentWidget()) setParent(parent, windowFlags());
  remember_opener(parentWidget());
  ensure_created();
  pending_result_ = QDialog::Rejected;
  exec_modal(*this);
}

void FormWindow::open_non_modal(QWidget* parent) {
  if (parent != parentWidget()) setParent(parent, windowFlags());
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  remember_opener(parent);
  ensure_created();
  stand_beside_opener(parent);
  show();
}

void FormWindow::open_window_modal(QWidget* parent) {
  if (parent != parentWidget()) setParent(parent, windowFlags());
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose, true);
  remember_opener(parent);
  ensure_created();
  show();
}

void FormWindow::force_close() {
  forcing_close_ = true;
  QPointer<FormWindow> self(this);
  close();
  if (self) forcing_close_ = false;
}

void FormWindow::maximise() { setWindowState(windowState() | Qt::WindowMaximized); }

void FormWindow::set_opacity(int opacity) {
  opacity_ = std::clamp(opacity, 0, 255);
  setWindowOpacity(opacity_ / 255.0);
}

void FormWindow::set_always_on_top(bool on_top) {
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  if (visible) show();  // changing window flags hides a window
}

void FormWindow::set_help(const QString& file, const QString& topic) {
  help_file_ = file;
  help_topic_ = topic;
}

void FormWindow::show_help() {
  if (!help_file_.isEmpty()) process::open_help(help_file_, help_topic_);
}

void FormWindow::done(int result) {
  // accept() and reject() close like any other way, through may_close().
  pending_result_ = result;
  close();
}

void FormWindow::reject() { done(QDialog::Rejected); }

void FormWindow::setVisible(bool visible) {
  if (visible && !created_) {
    QPointer<FormWindow> self(this);
    ensure_created();
    if (!self) return;
  }
  QDialog::setVisible(visible);
}

void FormWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && !shown_once_) {
    shown_once_ = true;
    give_tool_bar_mnemonics(this);
    check_window_actions(this);
    on_size_changed();
  }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (shown_once_ && isVisible()) on_size_changed();
}

bool FormWindow::children_may_close() {
  // The child windows close with this one: each is asked as its own closing would
  // ask (typing not saved yet), the newest first, once this window agreed.
  const QList<FormWindow*> children = findChildren<FormWindow*>(Qt::FindDirectChildrenOnly);
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    QPointer<FormWindow> child(*it);
    if (!child || !child->isVisible() || child->is_held()) continue;
    if (!child->may_close()) return false;
    if (child && !child->children_may_close()) return false;
  }
  return true;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (is_held() || (!forcing_close_ && (!may_close() || !children_may_close()))) {
    event->ignore();
    pending_result_ = QDialog::Rejected;
    return;
  }
  event->accept();
  close_child_windows();
  on_about_to_destroy();
  QPointer<FormWindow> self(this);
  // Only a window the user was working in hands the focus on: one closed from
  // elsewhere leaves the focus where the user has it.
  const bool had_focus = isActiveWindow() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()));
  QDialog::done(pending_result_);  // hides and ends exec()
  if (self) on_destroyed();
  // The unit that opened the window takes the focus back, so the keys go on
  // working where the user left them (arrows in the list, not on its tool bar).
  if (self && had_focus) give_focus_back();
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && (is_held() || FreeingDeferred::active())) {
    // Deleted now, the window would be gone under the work that holds it, or under
    // a slot whose box or pump this delete came through.
    delete_waiting_ = true;
    return true;
  }
  return QDialog::event(event);
}

WindowHold::WindowHold(QWidget* window) {
  for (QWidget* w = window; w; w = w->parentWidget()) {
    if (auto* form = qobject_cast<FormWindow*>(w)) {
      ++form->holds_;
      held_ << QPointer<FormWindow>(form);
    }
  }
}

WindowHold::~WindowHold() {
  for (const QPointer<FormWindow>& form : held_) {
    if (!form || --form->holds_ > 0 || !form->delete_waiting_ || FreeingDeferred::active()) continue;
    form->delete_waiting_ = false;
    form->deleteLater();
  }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F1:
      if (!help_file_.isEmpty() && event->modifiers() == Qt::NoModifier) {
        show_help();
        return;
      }
      break;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Not window keys here; see the class comment.
      event->ignore();
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace platform::ui
