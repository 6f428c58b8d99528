#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

#include "core/shared/session.h"
#include "goods/default_classes.h"
#include "goods/goods_browser.h"
#include "goods/goods_classes.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"

namespace goods {

// The state of the warehouse module, its one instance `warehouse`: the session it
// was opened with (its own copy), the table paths derived from it, what the hub's
// start prepares for the module's other windows, and the browser's and class
// windows' parts. Every window of the module reads it; the windows that change it
// refresh it. Tests start from reset(). It holds no widget (the hub keeps the host
// it lies over), so the widget-free files of the module read it too.
struct WarehouseState : core::Session {
  // Table paths (as the system writes them; the record database resolves them).
  QString goods_table_path;         // spkc.edb in the goods folder
  QString warehouse_table_path;     // cksz.edb
  QString class_table_path;         // spxl.edb
  QString units_table_path;         // flsz.edb
  QString size_class_table_path;    // cmfl.edb
  QString colour_class_table_path;  // ysfl.edb
  QString size_table_path;          // spcm.edb
  QString colour_table_path;        // spys.edb
  QString goods_safety_copy_path;   // spkcbak.edb in the goods folder
  QString goods_work_table_path;    // spk\spkcbk.edb: goods work table and rebuild backup
  QString class_work_table_path;    // lsk\lsflk.edb
  QString size_work_table_path;     // lsk\lscmk.edb
  QString size_detail_work_path;    // lsk\lsszk.edb
  QString number_work_table_path;   // lsk\lsbhk.edb
  QString stock_work_table_path;    // lsk\lssjk.edb
  QString size_order_work_path;     // lsk\cmsxk.edb
  QString warehouse_work_path;      // lsk\lscksz.edb
  QString supplier_table_path;      // gysz.edb in the supplier folder

  // Prepared by the hub's start.
  QString commission_rates_path;  // tck\tcb.edb under the program directory
  QString blank_area_rates;       // the rate list of a new goods: one blank entry per sales area
  QString base_currency;
  QList<WarehouseEntry> warehouse_list;
  QStringList class_codes;
  int right_check_result = 0;

  // The images of the module's industry, loaded at the hub's start.
  DefaultTemplates default_templates;
  // The goods browser's selection and its per-row lists.
  GoodsBrowserState browser;
  // The class windows' flags and remembered paths.
  ClassWindowsState class_windows;

  // The module's tables, held open while the hub exists.
  std::vector<std::unique_ptr<platform::db::Table>> open_tables;

  void reset() { *this = WarehouseState{}; }
};

inline WarehouseState warehouse;

}  // namespace goods
