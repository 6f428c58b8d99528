/*
 * Runs the two stages of an update, the version check and the installation, and turns their
 * outcomes into signals. Both stages share one control object, whose stop flag silences results,
 * and the check stores the version that the installation later reports.
 */
#include "updater/update_worker.h"

#include <tuple>

namespace updater {

UpdateWorker::UpdateWorker(UpdateSettings settings) : settings_(std::move(settings)) {
  control_.on_status = [this](const QString& status) { emit status_changed(status); };
  control_.on_bar2 = [this](int value) { emit bar2_changed(value); };
}

void UpdateWorker::check() {
  const VersionCheck result = check_version(settings_, control_);
  // A stopped check comes back as kFailed, which would otherwise be reported as an error.
  if (control_.stop) return;
  newest_ = result.newest;
  switch (result.outcome) {
    case VersionCheck::Outcome::kFailed:
      emit check_failed(result.error);
      break;
    case VersionCheck::Outcome::kUpToDate:
      emit up_to_date(result.newest);
      break;
    case VersionCheck::Outcome::kNewer:
      emit newer_found(result.newest);
      break;
  }
}

void UpdateWorker::install(bool end_main_program_first) {
  QString error;
  if (end_main_program_first && !end_main_program(&error)) {
    // Ending the main program can take seconds without looking at the stop flag, so it is read
    // afterwards.
    if (!control_.stop) emit install_failed(error);
    return;
  }
  switch (install_packages(settings_, control_, &error)) {
    case InstallOutcome::kInstalled:
      // The table is of no use once the update is in; a copy left behind is
      // removed by the next update's start as well.
      std::ignore = remove_version_table();
      emit installed(newest_);
      break;
    case InstallOutcome::kFailed:
      emit install_failed(QString::fromUtf8(kUpdateFailedMessage) + QStringLiteral("\n\n") + error);
      break;
    case InstallOutcome::kStopped:
      break;
  }
}

}  // namespace updater
