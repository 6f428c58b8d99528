#pragma once

#include <QRect>
#include <QString>
#include <initializer_list>
#include <vector>

#include "core/shared/messages.h"
#include "core/shared/module_routines.h"
#include "core/shared/session.h"

class QWidget;

namespace app {

class MainWindowUnits;

using core::kNoRightMessage;

// The module main windows (hubs) that the main window finds by their exact titles.
inline constexpr const char* kWarehouseHubTitle = "澜禾仓库主窗口";
inline constexpr const char* kStatisticsHubTitle = "澜禾统计主窗口";
inline constexpr const char* kFinanceHubTitle = "澜禾财务主窗口";
inline constexpr const char* kCustomerHubTitle = "澜禾客户主窗口";
inline constexpr const char* kSupplierHubTitle = "澜禾供应主窗口";

// Hubs left in the wrong place by a size change; the finance hub keeps its place.
inline constexpr std::initializer_list<const char*> kHubsClosedOnResize = {
    kWarehouseHubTitle, kStatisticsHubTitle, kCustomerHubTitle};
// Hubs that give way to a roll-up section.
inline constexpr std::initializer_list<const char*> kHubsClosedOnRollUp = {
    kWarehouseHubTitle, kStatisticsHubTitle, kFinanceHubTitle, kCustomerHubTitle};
// Hubs that hold the previous operator's rights.
inline constexpr std::initializer_list<const char*> kHubsClosedOnRelogin = {
    kWarehouseHubTitle, kStatisticsHubTitle, kFinanceHubTitle, kCustomerHubTitle, kSupplierHubTitle};

// Asks every window titled exactly so to close, title by title in the order given;
// titles without a window are skipped.
void close_windows_by_title(std::initializer_list<const char*> titles);

// The flag of the operator's first right called exactly `right_name` (0 when there
// is none), kept in main_state.right_check_result and returned.
int check_main_right(const QString& right_name);

// A command of the main window: a menu item, and the buttons and click areas that
// run the same item.
struct MainCommand {
  const char* command;  // the menu item's caption
  const char* right;    // the right it needs; nullptr: every operator may run it
  void (*run)(MainWindowUnits& main);
  // Runs after the command, and also after a refusal.
  void (*afterwards)(MainWindowUnits& main) = nullptr;
};
const std::vector<MainCommand>& main_commands();
const MainCommand* find_main_command(const QString& command);

// Checks the command's right ("你没有操作权限" when it is not exactly 1), then runs it.
void run_main_command(MainWindowUnits& main, const QString& command);

// The centre area 分类选择夹 in the main window's coordinates, as it is now.
QRect host_area_of(const MainWindowUnits& main);

// The session every module is opened with, from the main state as it is now.
core::Session main_session();
// The main window and its centre area as they are now.
core::Host main_host(const MainWindowUnits& main);

// The modules' open routines, as each module offers them.
const core::ModuleRoutines& module_routines();

// The help file at page 1, and the about box.
void open_help();
void show_about();

}  // namespace app
