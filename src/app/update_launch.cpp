#include "app/update_launch.h"

#include <QFileInfo>

#include "core/main_state.h"
#include "core/shared/settings_ini.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

// The caption is the 20-byte title followed by the version.
constexpr int kNameBytes = 20;

}  // namespace

QString update_package_address() {
  QString host = settings_ini_read(main_state.settings_file(), main_state.settings_password(),
                                   QString::fromUtf8(kUpdateSection), QString::fromUtf8(kUpdateServerKey),
                                   QString::fromUtf8(kDefaultUpdateServer))
                     .trimmed();
  if (host.isEmpty()) host = QString::fromUtf8(kDefaultUpdateServer);
  while (host.endsWith('/')) host.chop(1);
  return host + QString::fromUtf8(kUpdatePackagePath);
}

namespace {

// Clears the updater's stale version table and writes section "更新" of
// updata.ini; false after saying why. Done under the updater's lock: an updater
// running now reads its version table from updata, so nothing of it is touched,
// and one started meanwhile waits its turn. The lock is free again on return, for
// the updater this launch starts.
bool prepare_updater_files(const QString& caption) {
  using platform::files::resolve_path;
  const platform::process::InstanceClaimScope updater_lock(QString::fromUtf8(platform::process::kUpdaterLock));
  if (updater_lock.claim() == platform::process::InstanceClaim::kRunning) {
    platform::ui::message_box(QString::fromUtf8(kUpdaterRunningMessage), QStringLiteral("提示"),
                              platform::ui::MessageIcon::kWarning);
    return false;
  }
  if (updater_lock.claim() == platform::process::InstanceClaim::kFailed) {
    platform::ui::message_box(platform::process::last_error(), QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  const QString stale = resolve_path("updata\\update.edb");
  // The updater must not take an earlier run's package for this one.
  if (!platform::files::make_folder(resolve_path("updata")) ||
      (platform::files::exists(stale) && !platform::files::delete_file(stale))) {
    platform::ui::message_box(platform::files::last_error(), QString(), platform::ui::MessageIcon::kError);
    return false;
  }

  const QString file = resolve_path(kUpdateSettingsFile);
  const QString section = QString::fromUtf8(kUpdateSection);
  // Split at byte 20, never inside a character.
  const QString name = platform::text::gbk_cut(caption, kNameBytes);
  // One write: the updater is not to find this program's name beside another version.
  if (!platform::settings::ini_write_entries(file, section,
                                             {{QStringLiteral("名称"), name},
                                              {QStringLiteral("更新地址"), update_package_address()},
                                              {QStringLiteral("当前版本"), caption.mid(name.size())}})) {
    platform::ui::message_box(QStringLiteral("不能写入 ") + file, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  return true;
}

}  // namespace

bool launch_updater(const QString& caption) {
  if (!prepare_updater_files(caption)) return false;
  const QString updater = platform::process::program_path(kUpdaterProgram);
  if (!QFileInfo(updater).isExecutable() || !platform::process::start_program(kUpdaterProgram)) {
    platform::ui::message_box(QString::fromUtf8(kUpdaterMissingMessage), QStringLiteral("提示"),
                              platform::ui::MessageIcon::kWarning);
    return false;
  }
  return true;
}

}  // namespace app
