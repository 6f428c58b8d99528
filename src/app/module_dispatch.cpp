#include "app/module_dispatch.h"

#include <QLabel>
#include <QWidget>

#include "core/commission_schemes.h"
#include "core/general_settings_window.h"
#include "core/main_state.h"
#include "app/main_window_units.h"
#include "app/module_placeholders.h"
#include "core/operator_rights_window.h"
#include "app/program.h"
#include "app/relogin.h"
#include "app/table_upgrades.h"
#include "app/update_launch.h"
#include "goods/goods_routines.h"
#include "partners/partners_routines.h"
#include "platform/files/program_dir.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_window.h"
#include "platform/ui/windows.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

// Whether the operator may change discounts, checked by the sales command before
// its own right.
int may_change_discount_checked = 0;

void open_goods_documents(MainWindowUnits& main, int document_mode) {
  // Only a sales document may change discounts, and only with the right.
  const int may_change_discount = document_mode == 1 ? may_change_discount_checked : 0;
  module_routines().open_goods_documents(
      context_for_goods_documents(main_module_context(main), document_mode, may_change_discount));
}

void copy_back_captions(const QString& column_caption, const QString& row_caption) {
  main_state.matrix_column_caption = column_caption;
  main_state.matrix_row_caption = row_caption;
}

const std::vector<MainCommand> kCommands = {
    {"商品销售", "商品销售", [](MainWindowUnits& m) { open_goods_documents(m, 1); }},
    {"商品采购", "商品采购", [](MainWindowUnits& m) { open_goods_documents(m, 2); }},
    {"商品仓储", "商品仓储", [](MainWindowUnits& m) { open_goods_documents(m, 3); }},
    {"营业结算", "营业结算",
     [](MainWindowUnits& m) {
       module_routines().open_finance_documents(context_for_finance_documents(main_module_context(m)));
     }},
    {"统计查询", nullptr,
     [](MainWindowUnits& m) {
       module_routines().open_statistics_module(context_for_statistics_module(main_module_context(m)));
     }},
    {"提成设置", "提成设置",
     [](MainWindowUnits& m) {
       open_commission_schemes(context_for_commission_schemes(main_module_context(m)));
     }},
    {"综合设置", "综合设置",
     [](MainWindowUnits& m) {
       const auto result = open_general_settings(context_for_general_settings(main_module_context(m)));
       copy_back_captions(result.matrix_column_caption, result.matrix_row_caption);
     },
     // The main state follows the settings file whatever happened above.
     [](MainWindowUnits&) { load_matrix_captions(); }},
    {"仓库设置集合", nullptr,
     [](MainWindowUnits& m) {
       module_routines().open_warehouse_module(context_for_warehouse_module(main_module_context(m)));
     }},
    {"财务管理综合", "会计凭证",
     [](MainWindowUnits& m) {
       module_routines().open_finance_module(context_for_finance_module(main_module_context(m)));
     },
     // The finance books read the commission and supplier tables in their current
     // layout, so they are brought up to date after the hub and after a refusal alike.
     [](MainWindowUnits&) {
       const QString password = main_state.table_password();
       upgrade_commission_tables(password);
       upgrade_supplier_tables(password);
     }},
    {"单位管理集合", nullptr,
     [](MainWindowUnits& m) {
       module_routines().open_customer_module(context_for_customer_module(main_module_context(m)));
     }},
    {"数据备份", "数据备份",
     [](MainWindowUnits& m) {
       module_routines().open_backup_window(context_for_maintenance_window(main_module_context(m)));
     }},
    {"数据清理", "数据清理",
     [](MainWindowUnits& m) {
       module_routines().open_cleanup_window(context_for_cleanup_window(main_module_context(m)));
     }},
    {"数据转移", "数据转移",
     [](MainWindowUnits& m) {
       module_routines().open_transfer_window(context_for_maintenance_window(main_module_context(m)));
     }},
    {"数据修复", "数据修复",
     [](MainWindowUnits& m) {
       module_routines().open_repair_window(context_for_maintenance_window(main_module_context(m)));
     }},
    {"人事档案", "人事档案",
     [](MainWindowUnits& m) {
       module_routines().open_staff_roster(context_for_staff_roster(main_module_context(m)));
     }},
    {"工资管理", "工资管理",
     [](MainWindowUnits& m) { module_routines().open_wage_module(context_for_wage_module(main_module_context(m))); }},
    {"操作权限", "管理员权",
     [](MainWindowUnits& m) {
       const auto result = open_operator_rights(context_for_operator_rights(main_module_context(m)));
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

}  // namespace

const core::ModuleRoutines& module_routines() {
  static const core::ModuleRoutines routines = [] {
    core::ModuleRoutines r;
    placeholders::offer_stand_ins(r);
    goods::offer_open_routines(r);
    partners::offer_open_routines(r);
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
  if (command == QStringLiteral("商品销售")) {
    may_change_discount_checked = check_main_right(QStringLiteral("修改折扣")) == 1 ? 1 : 0;
  }
  if (c->right && check_main_right(QString::fromUtf8(c->right)) != 1) {
    platform::ui::message_box(QString::fromUtf8(kNoRightMessage), QString(),
                              platform::ui::MessageIcon::kError);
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

ModuleContext main_module_context(const MainWindowUnits& main) {
  const MainState& s = main_state;
  using platform::files::resolve_path;
  ModuleContext c;
  c.goods_folder = s.goods_folder;
  c.sales_folder = s.sales_folder;
  c.purchase_folder = s.purchase_folder;
  c.books_folder = s.books_folder;
  c.customer_folder = s.customer_folder;
  c.supplier_folder = resolve_path("gyk");
  c.finance_documents_folder = resolve_path("cwk");
  c.jgk_folder = resolve_path("jgk");
  c.staff_folder = s.staff_folder;
  c.commission_folder = s.commission_folder;
  c.wages_folder = s.wages_folder;
  c.operator_table = s.operator_table_path;
  c.settings_name = s.settings_base_name;
  c.table_password = s.table_password();
  c.settings_password = s.settings_password();
  c.password_material = s.password_material.material;
  c.password_key = s.password_material.key;
  c.operator_name = s.operator_name;
  c.right_names = s.rights.names;
  c.right_flags = s.rights.flags;
  c.company_name = s.company_name;
  c.host_window = main.main_window();
  c.host_area = host_area_of(main);
  c.industry_type = 1;
  c.matrix_row_caption = s.matrix_row_caption;
  c.matrix_column_caption = s.matrix_column_caption;
  return c;
}

ModuleContext context_for_customer_module(const ModuleContext& all) {
  ModuleContext c;
  c.table_password = all.table_password;
  c.customer_folder = all.customer_folder;
  c.goods_folder = all.goods_folder;
  c.books_folder = all.books_folder;
  c.host_window = all.host_window;
  c.operator_name = all.operator_name;
  c.right_names = all.right_names;
  c.right_flags = all.right_flags;
  c.company_name = all.company_name;
  c.host_area = all.host_area;
  c.supplier_folder = all.supplier_folder;
  c.mode_flag = 0;
  return c;
}

ModuleContext context_for_finance_documents(const ModuleContext& all) {
  ModuleContext c;
  c.goods_folder = all.goods_folder;
  c.finance_documents_folder = all.finance_documents_folder;
  c.books_folder = all.books_folder;
  c.customer_folder = all.customer_folder;
  c.supplier_folder = all.supplier_folder;
  c.staff_folder = all.staff_folder;
  c.table_password = all.table_password;
  c.settings_password = all.settings_password;
  c.operator_name = all.operator_name;
  c.company_name = all.company_name;
  c.settings_name = all.settings_name;
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_commission_schemes(const ModuleContext& all) {
  ModuleContext c;
  c.goods_folder = all.goods_folder;
  c.customer_folder = all.customer_folder;
  c.commission_folder = all.commission_folder;
  c.table_password = all.table_password;
  c.settings_password = all.settings_password;
  c.host_window = all.host_window;
  c.mode_flag = 0;
  return c;
}

ModuleContext context_for_general_settings(const ModuleContext& all) {
  ModuleContext c;
  c.table_password = all.table_password;
  c.host_window = all.host_window;
  c.settings_name = all.settings_name;
  c.settings_password = all.settings_password;
  c.matrix_column_caption = all.matrix_column_caption;
  c.matrix_row_caption = all.matrix_row_caption;
  return c;
}

ModuleContext context_for_warehouse_module(const ModuleContext& all) {
  ModuleContext c;
  c.goods_folder = all.goods_folder;
  c.books_folder = all.books_folder;
  c.supplier_folder = all.supplier_folder;
  c.settings_name = all.settings_name;
  c.table_password = all.table_password;
  c.settings_password = all.settings_password;
  c.operator_name = all.operator_name;
  c.company_name = all.company_name;
  c.right_names = all.right_names;
  c.right_flags = all.right_flags;
  c.host_window = all.host_window;
  c.industry_type = 1;
  c.matrix_row_caption = all.matrix_row_caption;
  c.matrix_column_caption = all.matrix_column_caption;
  c.password_key = all.password_key;
  c.host_area = all.host_area;
  c.mode_flag = 0;
  return c;
}

ModuleContext context_for_finance_module(const ModuleContext& all) {
  ModuleContext c;
  c.password_key = all.password_key;
  c.password_material = all.password_material;
  c.books_folder = all.books_folder;
  c.operator_name = all.operator_name;
  c.company_name = all.company_name;
  c.settings_name = all.settings_name;
  c.right_names = all.right_names;
  c.right_flags = all.right_flags;
  c.host_window = all.host_window;
  c.host_area = all.host_area;
  c.mode_flag = 0;
  return c;
}

ModuleContext context_for_staff_roster(const ModuleContext& all) {
  ModuleContext c;
  c.staff_folder = all.staff_folder;
  c.password_key = all.password_key;
  c.password_material = all.password_material;
  c.company_name = all.company_name;
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_statistics_module(const ModuleContext& all) {
  ModuleContext c;
  c.goods_folder = all.goods_folder;
  c.sales_folder = all.sales_folder;
  c.purchase_folder = all.purchase_folder;
  c.finance_documents_folder = all.finance_documents_folder;
  c.books_folder = all.books_folder;
  c.commission_folder = all.commission_folder;
  c.staff_folder = all.staff_folder;
  c.supplier_folder = all.supplier_folder;
  c.customer_folder = all.customer_folder;
  c.settings_name = all.settings_name;
  c.table_password = all.table_password;
  c.password_key = all.password_key;
  c.settings_password = all.settings_password;
  c.operator_name = all.operator_name;
  c.company_name = all.company_name;
  c.right_names = all.right_names;
  c.right_flags = all.right_flags;
  c.host_window = all.host_window;
  c.matrix_row_caption = all.matrix_row_caption;
  c.matrix_column_caption = all.matrix_column_caption;
  c.host_area = all.host_area;
  c.mode_flag = 0;
  return c;
}

ModuleContext context_for_wage_module(const ModuleContext& all) {
  ModuleContext c;
  c.staff_folder = all.staff_folder;
  c.wages_folder = all.wages_folder;
  c.books_folder = all.books_folder;
  c.commission_folder = all.commission_folder;
  c.goods_folder = all.goods_folder;
  c.table_password = all.table_password;
  c.company_name = all.company_name;
  c.operator_name = all.operator_name;
  c.mode_flag = 1;
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_maintenance_window(const ModuleContext& all) {
  ModuleContext c;
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_cleanup_window(const ModuleContext& all) {
  ModuleContext c;
  c.open_mode = 1;
  c.cleanup_variant = 0;
  // The window opens over the host window that the login and the backup, transfer
  // and repair opens remember, which is always the main window.
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_operator_rights(const ModuleContext& all) {
  ModuleContext c;
  c.password_key = all.password_key;
  c.operator_table = all.operator_table;
  c.password_material = all.password_material;
  c.open_mode = 11;
  c.right_names = all.right_names;
  c.right_flags = all.right_flags;
  c.operator_name = all.operator_name;
  // Opened over the remembered host window, as the cleanup window is.
  c.host_window = all.host_window;
  return c;
}

ModuleContext context_for_goods_documents(const ModuleContext& all, int document_mode,
                                          int may_change_discount) {
  ModuleContext c;
  c.goods_folder = all.goods_folder;
  c.sales_folder = all.sales_folder;
  c.purchase_folder = all.purchase_folder;
  c.books_folder = all.books_folder;
  c.customer_folder = all.customer_folder;
  c.supplier_folder = all.supplier_folder;
  c.staff_folder = all.staff_folder;
  c.jgk_folder = all.jgk_folder;
  c.settings_name = all.settings_name;
  c.commission_folder = all.commission_folder;
  c.table_password = all.table_password;
  c.settings_password = all.settings_password;
  c.operator_name = all.operator_name;
  c.company_name = all.company_name;
  c.host_window = all.host_window;
  c.sales_entry_flag = 1;
  c.document_mode = document_mode;
  c.may_change_discount = document_mode == 1 ? may_change_discount : 0;
  switch (document_mode) {
    case 1:
      c.document_type_list = QStringLiteral("1/2/3/4");
      break;
    case 2:
      c.document_type_list = QStringLiteral("5/6/7");
      break;
    default:
      c.document_type_list = QStringLiteral("8/9/10/11/12");
      break;
  }
  c.matrix_row_caption = all.matrix_row_caption;
  c.matrix_column_caption = all.matrix_column_caption;
  c.password_key = all.password_key;
  c.mode_flag = 0;
  return c;
}

void open_help() {
  platform::process::run_program(QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/1.htm"));
}

void show_about() {
  platform::ui::about_box(QString::fromUtf8(kProductTitle),
                          QStringLiteral("服装鞋帽店的商品、单据、库存、会员、账务与工资管理。"));
}

}  // namespace app
