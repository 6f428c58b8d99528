#pragma once

#include <QObject>
#include <QString>

#include "updater/update_install.h"
#include "updater/update_settings.h"

namespace updater {

// The updater's work on a thread of its own. It touches no window: what it has
// to say goes out through its signals, which reach the window on the window's
// thread.
class UpdateWorker : public QObject {
  Q_OBJECT

 public:
  explicit UpdateWorker(UpdateSettings settings);

  UpdateControl& control() { return control_; }

 public slots:
  // Reads the version table and says how the installed version stands (checked,
  // or failed with the reason).
  void check();
  // Ends the running main program first when asked, then installs the packages
  // (installed, or failed with the message to show).
  void install(bool end_main_program_first);

 signals:
  void status_changed(const QString& status);
  void bar2_changed(int value);
  void up_to_date(double newest);
  void newer_found(double newest);
  void check_failed(const QString& reason);
  void installed(double newest);
  void install_failed(const QString& message);

 private:
  UpdateSettings settings_;
  UpdateControl control_;
  double newest_ = 0;
};

}  // namespace updater
