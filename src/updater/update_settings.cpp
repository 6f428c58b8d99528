/*
 * Reads the update settings, builds the window's texts from them, derives the server address,
 * decides whether a version is newer and steps the progress bars. The functions keep no state
 * between calls: settings, versions and bar positions come in as arguments.
 */
#include "updater/update_settings.h"

#include <QUrl>
#include <algorithm>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/numbers.h"

namespace updater {

UpdateSettings read_update_settings() {
  const QString file = platform::files::resolve_path(kSettingsFile);
  const QString section = QString::fromUtf8(kSettingsSection);
  auto read = [&](const char* key) { return platform::settings::ini_read(file, section, QString::fromUtf8(key)); };
  // The values fill UpdateSettings by position, so their order must match the order of its fields.
  return {read("名称"), read("更新地址"), read("欢迎标题"), read("当前版本")};
}

QString heading_text(const UpdateSettings& settings) { return settings.name + QStringLiteral(" 在线更新"); }

QString welcome_text(const UpdateSettings& settings) {
  if (!settings.welcome_title.isEmpty()) return settings.welcome_title;
  return QStringLiteral("此程序将安装 ") + settings.name +
         QStringLiteral("的最新版本到您的计算机。\r\n\r\n如果您想退出更新，请点击“退出”\r\n点击“下一步”开始更新！"
                        "\r\n\r\n注意：在更新之前更新程序将自动被关闭，请保存好当前所做的工作，否则当前的工作将会丢失。");
}

QString version_text(const UpdateSettings& settings) {
  return QStringLiteral("软件名称：") + settings.name + QStringLiteral("。当前版本：") + settings.current_version;
}

QString newest_version_text(double newest) {
  return QStringLiteral("发现最新版本为：") + platform::text::to_text(newest);
}

QString installed_version_text(double newest) {
  return QStringLiteral("当前使用的版本为：") + platform::text::to_text(newest);
}

QString running_question(double newest) {
  return QStringLiteral("有新版本") + platform::text::to_text(newest) +
         QStringLiteral("更新，但程序正在运行,您想关闭程序来完成更新吗？如果不关闭该程序，更新将无法进行！");
}

bool is_newer(double newest, double current) {
  // Binary subtraction can leave 3.8210001 - 3.821 a hair above 0.0000001; rounding to 12 places
  // removes that noise before the tolerant comparison.
  return platform::text::num_greater(platform::text::round_to(newest - current, 12), 0);
}

std::optional<QString> server_of(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("file")) {
    if (!url.host().isEmpty()) return std::nullopt;  // a folder of this machine only
    return QStringLiteral("file://");
  }
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    return std::nullopt;
  }
  QUrl server;
  server.setScheme(scheme);
  server.setHost(url.host());
  server.setPort(url.port());
  return server.toString(QUrl::FullyEncoded);
}

void advance_progress(Progress& progress) {
  progress.bar1 = std::min(progress.bar1 + 1, 100);
  // Callers never see 100 here: 99 steps to 100 and becomes 1 in the same call. Bar 2 can pass 95
  // once, going from 90 to 100, and then stays.
  if (progress.bar1 == 100) {
    progress.bar1 = 1;
    if (progress.bar2 < 95) progress.bar2 += 10;
  }
}

}  // namespace updater
