#include "platform/ui/form_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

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

}  // namespace

void FormWindow::close_open_windows() {
  const QList<QPointer<FormWindow>> windows = all_windows();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    if (*it && (*it)->isVisible()) (*it)->force_close();
  }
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
  ensure_created();
  pending_result_ = QDialog::Rejected;
  exec_modal(*this);
}

void FormWindow::open_non_modal(QWidget* parent) {
  if (parent != parentWidget()) setParent(parent, windowFlags());
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  ensure_created();
  show();
}

void FormWindow::open_window_modal(QWidget* parent) {
  if (parent != parentWidget()) setParent(parent, windowFlags());
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose, true);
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

void FormWindow::closeEvent(QCloseEvent* event) {
  if (is_held() || (!forcing_close_ && !may_close())) {
    event->ignore();
    pending_result_ = QDialog::Rejected;
    return;
  }
  event->accept();
  close_child_windows();
  on_about_to_destroy();
  QPointer<FormWindow> self(this);
  QDialog::done(pending_result_);  // hides and ends exec()
  if (self) on_destroyed();
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && is_held()) {
    // Deleted now, the window would be gone under the work that holds it.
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
    if (!form || --form->holds_ > 0 || !form->delete_waiting_) continue;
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
