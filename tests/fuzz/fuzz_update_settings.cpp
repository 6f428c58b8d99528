// updata.ini as 在线升级 finds it: whatever the file held (an older version's, one
// the updater wrote, a damaged one), the launch's one write of section "更新"
// either is refused whole, the file as it was, or the updater then reads exactly
// the name, address and version written, beside the welcome title that was there;
// and the updater's page texts are made from whatever it reads, without a crash.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <tuple>

#include "fuzz_support.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "updater/update_settings.h"

namespace {

QString update_settings_home;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  update_settings_home = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-updata-%1").arg(getpid()));
  QDir().mkpath(update_settings_home);
  platform::files::set_program_dir(update_settings_home);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = update_settings_home + QStringLiteral("/updata.ini");
  const QByteArray before = fuzz::bytes(data, size);
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(before);
  }
  const updater::UpdateSettings found = updater::read_update_settings();
  std::ignore = updater::heading_text(found);
  std::ignore = updater::welcome_text(found);
  std::ignore = updater::version_text(found);
  std::ignore = updater::server_of(found.package_address);

  const QString section = QString::fromUtf8(updater::kSettingsSection);
  const QString name = QStringLiteral("澜禾服装鞋帽全面管理");
  const QString address = QStringLiteral("http://127.0.0.1/other/updata/tvbk.zip");
  const QString version = QStringLiteral("3.821");
  if (!platform::settings::ini_write_entries(
          file, section, {{QStringLiteral("名称"), name}, {QStringLiteral("更新地址"), address},
                          {QStringLiteral("当前版本"), version}})) {
    FUZZ_CHECK(fuzz::file_bytes(file) == before);
    return 0;
  }
  const updater::UpdateSettings written = updater::read_update_settings();
  FUZZ_CHECK(written.name == name);
  FUZZ_CHECK(written.package_address == address);
  FUZZ_CHECK(written.current_version == version);
  FUZZ_CHECK(written.welcome_title == found.welcome_title);
  return 0;
}
