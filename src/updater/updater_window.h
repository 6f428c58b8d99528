#pragma once

#include <QThread>

#include "platform/ui/form_window.h"
#include "updater/update_settings.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace platform::ui {
class SuperButton;
}

namespace updater {

class UpdateWorker;

// What the updater does before its window shows: claims its lock, then turns back
// and clears what a stopped run left. False, said to the user, when another
// updater runs in this program directory (or the lock cannot be taken): this one
// then ends and touches nothing.
bool start_updater();

// Window "更新": welcome, working and finished pages. The work runs on the
// worker's thread; this window alone touches its units, and asks every question
// on its own thread.
class UpdaterWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit UpdaterWindow(QWidget* parent = nullptr);
  ~UpdaterWindow() override;

  // True once the updater has ended (the program then leaves its event loop).
  bool has_ended() const { return ended_; }
  // Whether the worker was started (timer 1 starts it once).
  int worker_starts() const { return worker_starts_; }

  QLabel* 标签12 = nullptr;
  QLabel* 图片框3 = nullptr;
  QToolButton* 图形按钮1 = nullptr;
  QLabel* 图片框2 = nullptr;
  QLabel* 图片框1 = nullptr;
  QTabWidget* 选择夹1 = nullptr;
  // Page 0.
  QLabel* 标签1 = nullptr;
  QLabel* 标签2 = nullptr;
  QLabel* 标签3 = nullptr;
  QCheckBox* 选择框1 = nullptr;
  platform::ui::SuperButton* 按钮_下一步 = nullptr;
  platform::ui::SuperButton* 按钮_退出 = nullptr;
  QTimer* 时钟2 = nullptr;
  // Page 1.
  QLabel* 标签10 = nullptr;
  QLabel* 标签8 = nullptr;
  QProgressBar* 进度条1 = nullptr;
  QProgressBar* 进度条2 = nullptr;
  QStatusBar* 状态条1 = nullptr;
  QLabel* 标签5 = nullptr;
  QTimer* 时钟1 = nullptr;
  platform::ui::SuperButton* 按钮_下一步1 = nullptr;
  // Page 2.
  QLabel* 标签7 = nullptr;
  QLabel* 标签11 = nullptr;
  QLabel* 标签6 = nullptr;
  QLabel* 标签4 = nullptr;
  platform::ui::SuperButton* 按钮_完成 = nullptr;

 signals:
  void ended();

 protected:
  void on_created() override;
  bool may_close() override;

 private:
  void next_clicked();
  void timer1_tick();
  void timer2_tick();
  // The exit question; true on Yes.
  bool confirm_exit(bool from_exit_button);
  void ask_exit(bool from_exit_button);
  void finish_clicked();
  void show_picture(bool working);
  void on_up_to_date(double newest);
  void on_newer_found(double newest);
  void on_check_failed();
  void on_installed(double newest);
  void on_install_failed(const QString& message);
  // Ends the updater: stops the work between two steps, removes what the update
  // left (stop_update), and closes the window.
  void end_updater();
  void stop_update();

  UpdateSettings settings_;
  UpdateWorker* worker_ = nullptr;
  QThread thread_;
  Progress progress_;
  int worker_starts_ = 0;
  bool ended_ = false;
  bool power_off_requested_ = false;
};

}  // namespace updater
