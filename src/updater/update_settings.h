#pragma once

#include "platform/files/interrupted_install.h"

#include <QString>
#include <optional>

// What the updater reads and says: the update settings the main program left in
// updata.ini, the server they point to, the window's texts, the version rule and
// the progress animation.
namespace updater {

inline constexpr const char* kSettingsFile = "updata.ini";
inline constexpr const char* kSettingsSection = "更新";
// The server's own paths, beside the package address the settings name.
inline constexpr const char* kVersionTablePath = "/other/updata.edb";
inline constexpr const char* kSecondPackagePath = "/other/updatg/gg.zip";
inline constexpr const char* kVersionTableFile = "updata\\update.edb";
inline constexpr const char* kVersionTablePassword = "%&*(QWZX1357[]:m";
inline constexpr const char* kNameField = "软件名称";
inline constexpr const char* kVersionField = "软件版本";
inline constexpr const char* kFirstPackageFile = platform::files::kUpdatePackageFiles[0];
inline constexpr const char* kSecondPackageFile = platform::files::kUpdatePackageFiles[1];
// The main program, as platform::process::program_path names it.
inline constexpr const char* kMainProgram = "tessaro.exe";

inline constexpr const char* kWindowTitle = "更新";
inline constexpr const char* kHeading = "     澜禾软件更新程序";
inline constexpr const char* kWorkingText = "连接更新服务器\r\n    程序正在下载需要更新的组件到您的计算机上";
inline constexpr const char* kFinishText =
    "    恭喜您！程序更新已经成功结束，感谢您对我们的支持！\r\n\r\n点击“完成”退出本更新程序。";
inline constexpr const char* kDoneText = "更新完毕!";
inline constexpr const char* kPowerOffCaption = "更新完毕后自动关闭计算机";
inline constexpr const char* kNextCaption = "下一步 (&N)";
inline constexpr const char* kQuitCaption = "退  出 (&Q)";
inline constexpr const char* kFinishCaption = "完  成";

inline constexpr const char* kStatusConnecting = "正在连接网络......";
inline constexpr const char* kStatusSearching = "正在查找更新文件......";
inline constexpr const char* kStatusDownloading = "正在下载  ......";
inline constexpr const char* kStatusUpdating = "正在更新文件 ";

inline constexpr const char* kNoConnectionMessage =
    "无法更新！\r\n\r\n                    \r\n可能是您没有连接到网络或者数据下载失败";
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kUpToDateMessage = "发现你使用的是最新版本，不需要升级!";
inline constexpr const char* kExitQuestion = "你确实要退出更新此更新程序吗？程序将无法进行更新！";
inline constexpr const char* kUpdateFailedMessage = "更新失败，程序文件没有改动。";
inline constexpr const char* kUpdaterRunningMessage = "更新程序已经运行！";

struct UpdateSettings {
  QString name;             // 名称
  QString package_address;  // 更新地址
  QString welcome_title;    // 欢迎标题
  QString current_version;  // 当前版本
};

// Section "更新" of updata.ini in the program directory; missing keys are empty.
UpdateSettings read_update_settings();

// The page texts.
QString heading_text(const UpdateSettings& settings);   // 名称 " 在线更新"
QString welcome_text(const UpdateSettings& settings);   // 欢迎标题, else the default text with 名称
QString version_text(const UpdateSettings& settings);   // "软件名称：…。当前版本：…"
QString newest_version_text(double newest);             // "发现最新版本为：" N
QString installed_version_text(double newest);          // "当前使用的版本为：" N
QString running_question(double newest);                // "有新版本" N "更新，但程序正在运行…"

// The newest version is newer when it exceeds the installed one by more than
// 1e-7. Versions are decimal texts, so the difference is judged on its decimal
// value: 3.8210001 is not newer than 3.821.
bool is_newer(double newest, double current);

// "scheme://host[:port]" of an http, https or file address, where the server's
// other files lie; nullopt for any other address.
std::optional<QString> server_of(const QString& address);

// The two bars of the working page, moved on one step of the progress timer: bar
// 1 goes up by one (it never passes 100) and wraps from 100 to 1; at each wrap bar
// 2 gains 10 while it is below 95.
struct Progress {
  int bar1 = 0;
  int bar2 = 0;
};
void advance_progress(Progress& progress);

}  // namespace updater
