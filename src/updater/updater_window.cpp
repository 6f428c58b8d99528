/*
 * Runs the updater's window and ties it to the worker that does the update. start_updater claims
 * the lock and clears leftovers before the window is shown. The Next button then starts two
 * timers: one keeps the progress bars moving, the other fires once and creates the worker on
 * thread_. Work is sent to the worker as queued calls, and its signals come back to the window's
 * thread, where a handler shows the finished page, asks a question or ends the updater. The ways
 * out meet in stop_update, which sets ended_; the result handlers test that flag first, because a
 * signal queued earlier can still arrive after the end.
 */
#include "updater/updater_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "updater/update_install.h"
#include "updater/update_worker.h"

namespace updater {
namespace {

using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::SuperButton;
using platform::ui::unit;

// The system's texts break lines with CR LF; a label breaks them at LF.
QString shown(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString shown(const char* text) { return shown(QString::fromUtf8(text)); }

// The small pictures of the window, drawn here: the idle one (a globe at rest),
// the working one (arrows going round), the title's icon and the side panel.
QPixmap round_picture(QSize size, QColor colour, const QString& glyph) {
  QPixmap pixmap(size);
  // A new QPixmap holds undefined pixels, so without this fill the corners outside the circle
  // could show rubbish.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The circle is inset by one pixel on each side, a 44 by 44 picture getting a 42 by 42 circle,
  // so that its smoothed edge is not cut off.
  p.drawEllipse(QRect(QPoint(1, 1), size - QSize(2, 2)));
  p.setPen(Qt::white);
  QFont font = p.font();
  // The glyph takes three fifths of the height in whole pixels: 12 for the 20 pixel icon, 26 for
  // the 44 pixel picture.
  font.setPixelSize(size.height() * 3 / 5);
  font.setBold(true);
  p.setFont(font);
  p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
  return pixmap;
}

QPixmap side_picture(QSize size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  // The gradient runs straight down, dark at the top and light at the bottom. The fill below
  // covers the whole pixmap, so no transparent fill is needed first.
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, QColor(31, 78, 140));
  gradient.setColorAt(1, QColor(120, 170, 220));
  p.fillRect(pixmap.rect(), gradient);
  return pixmap;
}

// Tick intervals of 时钟2: the fast one from the Next click on, the slow one once the user has
// agreed to end the running main program. The last value is the pause between the Next click and
// the start of the worker.
constexpr int kFastProgressMs = 100;
constexpr int kSlowProgressMs = 500;
constexpr int kWorkerDelayMs = 1000;

}  // namespace

bool start_updater() {
  // Only a claimed lock goes on to the clean-up below. Removing leftovers without it could take
  // away files that another updater is still writing.
  switch (platform::process::claim_single_instance(QString::fromUtf8(kUpdaterLock))) {
    case platform::process::InstanceClaim::kClaimed:
      break;
    case platform::process::InstanceClaim::kRunning:
      platform::ui::message_box(QString::fromUtf8(kUpdaterRunningMessage));
      return false;
    case platform::process::InstanceClaim::kFailed:
      platform::ui::message_box(platform::process::last_error(), QString::fromUtf8(kErrorTitle), MessageIcon::kError);
      return false;
  }
  // An update stopped while its files moved into place is turned back first:
  // until then the installation may be part old, part new.
  remove_update_leftovers();
  return true;
}

UpdaterWindow::UpdaterWindow(QWidget* parent)
    : FormWindow(QString::fromUtf8(kWindowTitle), QSize(494, 318), parent) {
  // The units are placed at fixed coordinates for this size, so the window must not be resized.
  setFixedSize(494, 318);
  标签12 = unit<QLabel>(this, "标签12", QRect(0, 0, 494, 36), QString::fromUtf8(kHeading));
  标签12->setStyleSheet(QStringLiteral("background:#1f4e8c; color:white; font-weight:bold; font-size:15px;"));
  标签12->setIndent(12);  // the five leading blanks and this clear the icon
  图片框3 = unit<QLabel>(this, "图片框3", QRect(6, 8, 20, 20));
  图片框3->setPixmap(round_picture(QSize(20, 20), QColor(240, 160, 40), QStringLiteral("澜")));
  图形按钮1 = unit<QToolButton>(this, "图形按钮1", QRect(466, 8, 20, 20));
  图形按钮1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  图形按钮1->setAutoRaise(true);
  图片框2 = unit<QLabel>(this, "图片框2", QRect(0, 36, 130, 282));
  图片框2->setPixmap(side_picture(QSize(130, 282)));
  图片框1 = unit<QLabel>(this, "图片框1", QRect(42, 60, 45, 44));

  选择夹1 = unit<QTabWidget>(this, "选择夹1", QRect(134, 40, 356, 274));
  选择夹1->tabBar()->hide();  // the pages follow the work, never the user's choice
  // The pages are made without a parent: addTab hands them to the tab widget, which then owns them
  // together with their units and timers.
  auto* page0 = new QWidget;
  auto* page1 = new QWidget;
  auto* page2 = new QWidget;
  选择夹1->addTab(page0, QStringLiteral("1"));
  选择夹1->addTab(page1, QStringLiteral("2"));
  选择夹1->addTab(page2, QStringLiteral("3"));

  标签1 = unit<QLabel>(page0, "标签1", QRect(10, 8, 330, 24));
  标签1->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
  标签2 = unit<QLabel>(page0, "标签2", QRect(10, 36, 334, 150));
  标签2->setWordWrap(true);
  标签2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签3 = unit<QLabel>(page0, "标签3", QRect(10, 190, 334, 2));
  标签3->setFrameShape(QFrame::HLine);
  选择框1 = unit<QCheckBox>(page0, "选择框1", QRect(10, 198, 300, 22), QString::fromUtf8(kPowerOffCaption));
  按钮_下一步 = unit<SuperButton>(page0, "按钮_下一步", QRect(150, 232, 92, 28), QString::fromUtf8(kNextCaption));
  按钮_退出 = unit<SuperButton>(page0, "按钮_退出", QRect(252, 232, 92, 28), QString::fromUtf8(kQuitCaption));
  时钟2 = new QTimer(page0);
  时钟2->setObjectName(QStringLiteral("时钟2"));

  标签10 = unit<QLabel>(page1, "标签10", QRect(10, 8, 334, 24));
  标签8 = unit<QLabel>(page1, "标签8", QRect(10, 36, 334, 48));
  标签8->setWordWrap(true);
  进度条1 = unit<QProgressBar>(page1, "进度条1", QRect(10, 96, 334, 18));
  进度条2 = unit<QProgressBar>(page1, "进度条2", QRect(10, 124, 334, 18));
  for (QProgressBar* bar : {进度条1, 进度条2}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  标签5 = unit<QLabel>(page1, "标签5", QRect(10, 154, 334, 2));
  标签5->setFrameShape(QFrame::HLine);
  状态条1 = unit<QStatusBar>(page1, "状态条1", QRect(0, 244, 240, 24));
  状态条1->setSizeGripEnabled(false);
  时钟1 = new QTimer(page1);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  // Fires once per start, so one Next click asks for the worker once.
  时钟1->setSingleShot(true);
  按钮_下一步1 = unit<SuperButton>(page1, "按钮_下一步1", QRect(252, 232, 92, 28), QString::fromUtf8(kQuitCaption));

  标签7 = unit<QLabel>(page2, "标签7", QRect(10, 8, 334, 90));
  标签7->setWordWrap(true);
  标签7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签11 = unit<QLabel>(page2, "标签11", QRect(10, 110, 334, 24));
  标签6 = unit<QLabel>(page2, "标签6", QRect(10, 140, 334, 24), QString::fromUtf8(kDoneText));
  标签6->setStyleSheet(QStringLiteral("font-weight:bold; color:#1f4e8c;"));
  标签4 = unit<QLabel>(page2, "标签4", QRect(10, 220, 334, 2));
  标签4->setFrameShape(QFrame::HLine);
  按钮_完成 = unit<SuperButton>(page2, "按钮_完成", QRect(252, 232, 92, 28), QString::fromUtf8(kFinishCaption));

  // The flag passed to ask_exit is true just for the exit button of page 0. It decides whether
  // 进度条1 is filled before or after the exit question.
  connect(按钮_下一步, &QPushButton::clicked, this, [this] { next_clicked(); });
  connect(按钮_退出, &QPushButton::clicked, this, [this] { ask_exit(true); });
  connect(按钮_下一步1, &QPushButton::clicked, this, [this] { ask_exit(false); });
  connect(图形按钮1, &QToolButton::clicked, this, [this] { ask_exit(false); });
  connect(按钮_完成, &QPushButton::clicked, this, [this] { finish_clicked(); });
  connect(时钟1, &QTimer::timeout, this, [this] { timer1_tick(); });
  connect(时钟2, &QTimer::timeout, this, [this] { timer2_tick(); });
}

// The order matters: quit only takes effect when the running slot returns, so the stop flag is set
// first. The wait must end before the worker is deleted, since its code may still be running until
// then, and a QThread must not be destroyed while it runs.
UpdaterWindow::~UpdaterWindow() {
  if (worker_) {
    // A download or unpacking under way stops at its next look at the flag.
    worker_->control().stop = true;
    thread_.quit();
    thread_.wait();
    delete worker_;
  }
}

void UpdaterWindow::on_created() {
  show_picture(false);
  // Read once, here: the texts below and the worker created later go by the same settings.
  settings_ = read_update_settings();
  标签2->setText(shown(welcome_text(settings_)));
  标签1->setText(heading_text(settings_));
  标签10->setText(version_text(settings_));
}

bool UpdaterWindow::may_close() {
  // The title bar's close is the close picture's.
  if (!ended_ && confirm_exit(false)) stop_update();
  return ended_;
}

void UpdaterWindow::show_picture(bool working) {
  图片框1->setPixmap(working ? round_picture(QSize(44, 44), QColor(40, 120, 200), QStringLiteral("⟳"))
                             : round_picture(QSize(44, 44), QColor(60, 160, 90), QStringLiteral("✓")));
  // Keeps the state readable as a property, without comparing pictures.
  图片框1->setProperty("working", working);
}

void UpdaterWindow::next_clicked() {
  // The repeating timer starts at once so the bars move during the pause, while 时钟1 holds back the
  // worker until the working page has had time to appear.
  时钟2->start(kFastProgressMs);
  show_picture(true);
  标签8->setText(shown(kWorkingText));
  选择夹1->setCurrentIndex(1);
  时钟1->start(kWorkerDelayMs);
}

void UpdaterWindow::timer1_tick() {
  时钟1->stop();
  if (worker_ || ended_) return;  // the work starts once, however long it runs
  ++worker_starts_;
  // Created without a parent, because Qt does not move an object that has a parent to another
  // thread.
  worker_ = new UpdateWorker(settings_);
  worker_->moveToThread(&thread_);
  // With this window as the context object, the lambdas run on the window's thread although the
  // worker emits on its own. That is what lets them touch the units.
  connect(worker_, &UpdateWorker::status_changed, this, [this](const QString& s) { 状态条1->showMessage(s); });
  connect(worker_, &UpdateWorker::bar2_changed, this, [this](int value) {
    // The value is kept in progress_ as well as shown, because timer2_tick writes progress_.bar2
    // to the bar on each tick and would otherwise put the old value back.
    progress_.bar2 = value;
    进度条2->setValue(value);
  });
  connect(worker_, &UpdateWorker::check_failed, this, [this] { on_check_failed(); });
  connect(worker_, &UpdateWorker::up_to_date, this, [this](double n) { on_up_to_date(n); });
  connect(worker_, &UpdateWorker::newer_found, this, [this](double n) { on_newer_found(n); });
  connect(worker_, &UpdateWorker::installed, this, [this](double n) { on_installed(n); });
  connect(worker_, &UpdateWorker::install_failed, this, [this](const QString& m) { on_install_failed(m); });
  thread_.start();
  // Queued, so that check runs in the event loop of thread_. A direct call would run it on the
  // window's thread and freeze the window. The call may be posted before the loop is up; it waits
  // there.
  QMetaObject::invokeMethod(worker_, &UpdateWorker::check, Qt::QueuedConnection);
}

void UpdaterWindow::timer2_tick() {
  advance_progress(progress_);
  进度条1->setValue(progress_.bar1);
  进度条2->setValue(progress_.bar2);
}

void UpdaterWindow::on_check_failed() {
  if (ended_) return;
  show_picture(true);
  // Stopped before the message opens, so the bars stand still while the user reads it.
  时钟2->stop();
  platform::ui::message_box(QString::fromUtf8(kNoConnectionMessage), QString::fromUtf8(kErrorTitle),
                            MessageIcon::kError);
  end_updater();
}

void UpdaterWindow::on_up_to_date(double newest) {
  if (ended_) return;
  标签10->setText(newest_version_text(newest));
  show_picture(false);
  时钟2->stop();
  platform::ui::message_box(QString::fromUtf8(kUpToDateMessage), QString(), MessageIcon::kWarning);
  end_updater();
}

// Decides whether the install may start. With no main program running, install(false) is queued at
// once and the bars keep their fast pace. With one running the user is asked: any answer but Yes
// ends the updater, while Yes slows the ticks and queues install(true).
void UpdaterWindow::on_newer_found(double newest) {
  if (ended_) return;
  const bool running = platform::process::single_instance_holder(
                           QString::fromUtf8(platform::process::kMainProgramLock)) != 0;
  if (running) {
    时钟2->stop();
    if (platform::ui::message_box(running_question(newest), QString(), MessageIcon::kQuestion,
                                  MessageButtons::kYesNo) != MessageAnswer::kYes) {
      end_updater();
      return;
    }
    // The updater can be ended while the question is open. Then the timer must not start again and
    // no install may be queued.
    if (ended_) return;
    时钟2->start(kSlowProgressMs);
  }
  // The lambda runs on the worker's thread, so it captures the pointer and the flag by value
  // instead of reading members of the window from there.
  UpdateWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, running] { worker->install(running); }, Qt::QueuedConnection);
}

void UpdaterWindow::on_installed(double newest) {
  if (ended_) return;
  // The timer stops before the bar is set to 100, so that no later tick moves it.
  时钟2->stop();
  progress_.bar2 = 100;
  进度条2->setValue(100);
  选择夹1->setCurrentIndex(2);
  show_picture(false);
  标签7->setText(shown(kFinishText));
  标签11->setText(installed_version_text(newest));
  // Asked for only after a successful install. If the request is refused, the flag stays false and
  // finish_clicked starts the main program as usual.
  if (选择框1->isChecked()) {
    power_off_requested_ = platform::process::request_power_off();
    if (!power_off_requested_) {
      platform::ui::message_box(platform::process::last_error(), QString::fromUtf8(kErrorTitle), MessageIcon::kError);
    }
  }
}

void UpdaterWindow::on_install_failed(const QString& message) {
  if (ended_) return;
  时钟2->stop();
  show_picture(false);
  platform::ui::message_box(message, QString::fromUtf8(kErrorTitle), MessageIcon::kError);
  end_updater();
}

bool UpdaterWindow::confirm_exit(bool from_exit_button) {
  // For the exit button the bar is filled only after Yes; for the other ways out it is filled
  // before the question. Any answer but Yes counts as No.
  if (!from_exit_button) {
    progress_.bar1 = 100;
    进度条1->setValue(100);
  }
  if (platform::ui::message_box(QString::fromUtf8(kExitQuestion), QString::fromUtf8(kWindowTitle),
                                MessageIcon::kQuestion, MessageButtons::kYesNo,
                                MessageAnswer::kNo) != MessageAnswer::kYes) {
    return false;
  }
  if (from_exit_button) {
    progress_.bar1 = 100;
    进度条1->setValue(100);
  }
  return true;
}

void UpdaterWindow::ask_exit(bool from_exit_button) {
  // If the updater ended while the question was open, end_updater finds ended_ set and returns at
  // once.
  if (!ended_ && confirm_exit(from_exit_button)) end_updater();
}

void UpdaterWindow::finish_clicked() {
  // With the power-off on its way the program is not started again.
  if (!power_off_requested_ && !platform::process::start_program(QString::fromUtf8(kMainProgram))) {
    platform::ui::message_box(platform::process::last_error(), QString::fromUtf8(kErrorTitle), MessageIcon::kError);
  }
  // Reached also when the main program could not be started: the error is shown, and the updater
  // ends all the same.
  end_updater();
}

void UpdaterWindow::end_updater() {
  if (ended_) return;
  // Must come before force_close: it sets ended_, with which may_close agrees without asking.
  stop_update();
  force_close();
}

void UpdaterWindow::stop_update() {
  // Set first, so that a worker signal handled from here on finds the updater ended and does
  // nothing.
  ended_ = true;
  时钟1->stop();
  时钟2->stop();
  if (worker_) {
    // The flag is raised before the lock is taken. The window's thread then waits until the worker
    // lets go of the files, and the leftovers are removed under the lock, so nothing is deleted
    // while it is being written.
    worker_->control().stop = true;
    // A step that writes files (the move into place above all) is waited out;
    // none begins after it.
    QMutexLocker lock(&worker_->control().files);
    remove_update_leftovers();
  } else {
    remove_update_leftovers();
  }
  // Sent last, with the files cleaned up and the lock released, since a listener may leave the
  // event loop on it.
  emit ended();
}

}  // namespace updater
