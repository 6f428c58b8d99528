#pragma once

#include <QString>

// Hands the online update to the separate updater program tessup.
namespace app {

inline constexpr const char* kUpdateSettingsFile = "updata.ini";
inline constexpr const char* kUpdateSection = "更新";
// The update server's host: key "更新服务器" of section "更新" of the general
// settings file. Without it the address stays on this machine, so nothing leaves it
// unasked.
inline constexpr const char* kUpdateServerKey = "更新服务器";
inline constexpr const char* kDefaultUpdateServer = "http://127.0.0.1";
inline constexpr const char* kUpdatePackagePath = "/other/updata/tvbk.zip";
inline constexpr const char* kUpdaterProgram = "tessup.exe";
inline constexpr const char* kUpdaterMissingMessage = "没有找到升级程序 tessup，无法检查新版本。";
inline constexpr const char* kUpdaterRunningMessage = "升级程序正在运行，请等它结束后再按“在线升级”。";

// The package address written for the updater.
QString update_package_address();

// Writes section "更新" of updata.ini in the program directory (名称 = the first 20
// GBK bytes of `caption`, 更新地址, 当前版本 = the rest), removes the updater's stale
// version table updata\update.edb and starts tessup without waiting. True when the
// updater was started; a missing updater is said in a message box. While an
// updater runs nothing is touched and kUpdaterRunningMessage says so.
bool launch_updater(const QString& caption);

}  // namespace app
