#include "app/module_dispatch.h"

#include <QLabel>
#include <QWidget>

#include "core/commission_schemes.h"
#include "core/general_settings_window.h"
#include "core/main_state.h"
#include "app/main_window_units.h"
#include "core/operator_rights_window.h"
#include "app/program.h"
#include "app/relogin.h"
#include "app/table_upgrades.h"
#include "app/update_launch.h"
#include "accounting/setup/accounting_routines.h"
#include "documents/editor/document_routines.h"
#include "goods/goods_routines.h"
#include "maintenance/maintenance_routines.h"
#include "partners/partners_routines.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"
#include "statistics/statistics_routines.h"
#include "wages/roster/wages_routines.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

void open_goods_documents(MainWindowUnits& main, core::DocumentFamily family) {
  // Only a sales document may change discounts, and only with the right; the check
  // leaves main_state.right_check_result to the command's own right.
  const bool may_change_discount = family == core::DocumentFamily::kSales &&
                                   check_right(main_state.rights, QStringLiteral("修改折扣")) == 1;
  module_routines().open_goods_documents(main_session(), main_host(main), {family, may_change_discount});
}

// A command that opens the module of `slot` with the session and host as they are now.
template <core::OpenRoutine core::ModuleRoutines::*slot>
void open_module(MainWindowUnits& main) {
  (module_routines().*slot)(main_session(), main_host(main));
}

void copy_back_captions(const QString& column_caption, const QString& row_caption) {
  main_state.matrix_column_caption = column_caption;
  main_state.matrix_row_caption = row_caption;
}

const std::vector<MainCommand> kCommands = {
    {"商品销售", "商品销售", [](MainWindowUnits& m) { open_goods_documents(m, core::DocumentFamily::kSales); }},
    {"商品采购", "商品采购", [](MainWindowUnits& m) { open_goods_documents(m, core::DocumentFamily::kPurchase); }},
    {"商品仓储", "商品仓储", [](MainWindowUnits& m) { open_goods_documents(m, core::DocumentFamily::kStorage); }},
    {"营业结算", "营业结算",
     open_module<&core::ModuleRoutines::open_finance_documents>},
    {"统计查询", nullptr,
     open_module<&core::ModuleRoutines::open_statistics_module>},
    {"提成设置", "提成设置",
     [](MainWindowUnits& m) {
       open_commission_schemes(main_session(), main_host(m));
     }},
    {"综合设置", "综合设置",
     [](MainWindowUnits& m) {
       const auto result = open_general_settings(main_session(), main_host(m));
       copy_back_captions(result.matrix_column_caption, result.matrix_row_caption);
     },
     // The main state follows the settings file whatever happened above.
     [](MainWindowUnits&) { load_matrix_captions(); }},
    {"仓库设置集合", nullptr,
     open_module<&core::ModuleRoutines::open_warehouse_module>},
    {"财务管理综合", "会计凭证",
     open_module<&core::ModuleRoutines::open_finance_module>,
     // The finance books read the commission and supplier tables in their current
     // layout, so they are brought up to date after the hub and after a refusal alike.
     [](MainWindowUnits&) {
       const QString password = main_state.table_password();
       upgrade_commission_tables(password);
       upgrade_supplier_tables(password);
     }},
    {"单位管理集合", nullptr,
     open_module<&core::ModuleRoutines::open_customer_module>},
    {"数据备份", "数据备份",
     open_module<&core::ModuleRoutines::open_backup_window>},
    {"数据清理", "数据清理",
     open_module<&core::ModuleRoutines::open_cleanup_window>},
    {"数据转移", "数据转移",
     open_module<&core::ModuleRoutines::open_transfer_window>},
    {"数据修复", "数据修复",
     open_module<&core::ModuleRoutines::open_repair_window>},
    {"人事档案", "人事档案",
     open_module<&core::ModuleRoutines::open_staff_roster>},
    {"工资管理", "工资管理",
     open_module<&core::ModuleRoutines::open_wage_module>},
    {"操作权限", "管理员权",
     [](MainWindowUnits& m) {
       const auto result = open_operator_rights(main_session(), main_host(m));
       // The window may have changed the operator's own rights: the next command
       // uses them at once.
       main_state.operator_name = result.operator_name;
       main_state.rights = result.rights;
       // Renaming the logged-in operator there renames the login too.
       m.set_status_part(1, main_state.operator_name);
     }},
    {"帮助", nullptr, [](MainWindowUnits&) { open_help(); }},
    {"关于", nullptr, [](MainWindowUnits&) { show_about(); }},
    {"重新登陆", nullptr, [](MainWindowUnits& m) { relogin_command(m); }},
    {"检查并升级版本", nullptr, [](MainWindowUnits& m) { launch_updater(m.main_window()->windowTitle()); }},
};

// Commands whose window is one of a kind: the window holds its module's one state (a
// hub and what it opened, a maintenance or wage window over its module's session),
// so running the command again brings the open one to the front instead of a second.
struct SingleWindow {
  const char* command;
  const char* window_class;
};
constexpr SingleWindow kSingleWindows[] = {
    {"统计查询", "statistics::StatisticsHubWindow"},
    {"提成设置", "core::CommissionSchemeWindow"},
    {"仓库设置集合", "goods::WarehouseHubWindow"},
    {"财务管理综合", "accounting::FinanceHubWindow"},
    {"单位管理集合", "partners::CustomerHubWindow"},
    {"数据备份", "maintenance::BackupWindow"},
    {"数据清理", "maintenance::CleanupWindow"},
    {"数据转移", "maintenance::TransferWindow"},
    {"数据修复", "maintenance::RepairWindow"},
    {"工资管理", "wages::WageWindow"},
    {"人事档案", "wages::RosterWindow"},
};

// The open window of the command's kind, or nullptr.
QWidget* open_window_of(const MainCommand& command) {
  for (const SingleWindow& single : kSingleWindows) {
    if (qstrcmp(single.command, command.command) == 0)
      return platform::ui::find_window_of_class(single.window_class);
  }
  return nullptr;
}

}  // namespace

const core::ModuleRoutines& module_routines() {
  static const core::ModuleRoutines routines = [] {
    core::ModuleRoutines r;
    goods::offer_open_routines(r);
    partners::offer_open_routines(r);
    documents::offer_open_routines(r);
    accounting::offer_open_routines(r);
    statistics::offer_open_routines(r);
    wages::offer_open_routines(r);
    maintenance::offer_open_routines(r);
    return r;
  }();
  return routines;
}

void close_windows_by_title(std::initializer_list<const char*> titles) {
  // A hub opened twice from the menu has two windows of one title; neither may stay.
  for (const char* title : titles) {
    while (platform::ui::close_window_by_title(QString::fromUtf8(title))) {
    }
  }
}

int check_main_right(const QString& right_name) {
  main_state.right_check_result = check_right(main_state.rights, right_name);
  return main_state.right_check_result;
}

const std::vector<MainCommand>& main_commands() { return kCommands; }

const MainCommand* find_main_command(const QString& command) {
  for (const MainCommand& c : kCommands) {
    if (command == QString::fromUtf8(c.command)) return &c;
  }
  return nullptr;
}

void run_main_command(MainWindowUnits& main, const QString& command) {
  const MainCommand* c = find_main_command(command);
  if (!c) return;
  if (c->right && check_main_right(QString::fromUtf8(c->right)) != 1) {
    platform::ui::message_box(kNoRightMessage, QString(),
                              platform::ui::MessageIcon::kError);
  } else if (QWidget* open = open_window_of(*c)) {
    platform::ui::bring_to_front(open);
  } else {
    c->run(main);
  }
  if (c->afterwards) c->afterwards(main);
}

QRect host_area_of(const MainWindowUnits& main) {
  if (!main.分类选择夹 || !main.main_window()) return {};
  const QPoint top_left = main.分类选择夹->mapTo(main.main_window(), QPoint(0, 0));
  return QRect(top_left, main.分类选择夹->size());
}

core::Session main_session() {
  const MainState& s = main_state;
  using platform::files::resolve_path;
  core::Session session;
  session.goods_folder = s.goods_folder;
  session.sales_folder = s.sales_folder;
  session.purchase_folder = s.purchase_folder;
  session.books_folder = s.books_folder;
  session.customer_folder = s.customer_folder;
  session.supplier_folder = resolve_path("gyk");
  session.finance_documents_folder = resolve_path("cwk");
  session.jgk_folder = resolve_path("jgk");
  session.staff_folder = s.staff_folder;
  session.commission_folder = s.commission_folder;
  session.wages_folder = s.wages_folder;
  session.operator_table = s.operator_table_path;
  session.settings_name = s.settings_base_name;
  session.table_password = s.table_password();
  session.settings_password = s.settings_password();
  session.password_material = s.password_material;
  session.operator_name = s.operator_name;
  session.rights = s.rights;
  session.company_name = s.company_name;
  session.industry = 1;
  session.matrix_row_caption = s.matrix_row_caption;
  session.matrix_column_caption = s.matrix_column_caption;
  return session;
}

core::Host main_host(const MainWindowUnits& main) { return {main.main_window(), host_area_of(main)}; }

void open_help() {
  platform::process::run_program(QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/1.htm"));
}

void show_about() {
  platform::ui::about_box(QString::fromUtf8(kProductTitle),
                          QStringLiteral("服装鞋帽店的商品、单据、库存、会员、账务与工资管理。"));
}

}  // namespace app
