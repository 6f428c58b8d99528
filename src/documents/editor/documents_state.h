#pragma once

// The state of the goods document module, its one instance `documents`: the session
// it was opened with (its own copy), the family, the table paths derived from them,
// the document type table, the lookups read at the opening, the settings flags, the
// open document (its form and lines text) and the hot-key state. It outlives the
// document window: a second opening in the same run starts with what the first one
// left, the document type above all. Tests start from reset().

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "core/shared/module_routines.h"
#include "core/shared/session.h"
#include "documents/editor/detail_state.h"
#include "documents/editor/document_form.h"
#include "documents/editor/list_state.h"
#include "documents/posting/payment_split.h"

namespace documents {

// One row of the document type table: name, number prefix, number.
struct DocumentTypeRow {
  QString name;
  QString prefix;
  QString number;
};
// Row n - 1 holds type n (1 to 12).
using DocumentTypeTable = QVector<DocumentTypeRow>;

// A lookup array: rows of texts, in the order of the table's records.
using LookupRows = QVector<QStringList>;

struct DocumentsState : core::Session {
  core::DocumentFamily family = core::DocumentFamily::kSales;  // document_family
  bool may_change_discount = false;  // the right 修改折扣, kept for the sales family only
  QString document_type_list;        // "1/2/3/4", "5/6/7" or "8/9/10/11/12"
  int sales_entry_flag = 1;
  int mode_flag = 0;

  // Table paths set by the opening.
  QString goods_table_path;          // spkc.edb in the goods folder
  QString warehouse_table_path;      // cksz.edb
  QString class_table_path;          // spxl.edb
  QString subject_table_path;        // slkm.edb in the books folder
  QString voucher_table_path;        // pz.edb
  QString customer_table_path;       // khsz.edb in the customer folder
  QString supplier_table_path;       // gysz.edb in the supplier folder
  QString customer_kind_table_path;  // khlx.edb
  QString level_table_path;          // khjb.edb
  QString points_table_path;         // jfsz.edb
  QString roster_table_path;         // hmc.edb in the staff folder
  QString area_table_path;           // fqsz.edb in the customer folder
  QString statement_table_name;      // spdzd.edb, gjdzd.edb or kcdzd.edb
  QString statement_table_path;      // that name in dzk under the program directory
  QString settings_file;             // the general settings file (vmd.ini)

  // The current type (0 before any type is chosen in the run) and the type table.
  int document_type = 0;
  DocumentTypeTable document_types;
  int first_type = 0;
  int last_type = 0;

  // The document folder of the family and the per-year tables named from the date.
  QString document_folder;
  QString year_letters;
  QString header_table_path;
  QString lines_table_path;
  QString retained_table_path;
  QString staff_table_path;  // tcyg.edb (types 1 to 4) or jsyg.edb in the staff folder

  // Settings flags read at the opening.
  bool discount_editable = false;
  bool price_editable = false;
  bool direct_stock_in = true;
  bool auto_numbering = true;
  bool fixed_warehouse = false;

  // Lookups read once at the opening.
  QStringList area_names;
  LookupRows warehouse_rows;  // 编号, 仓库名称
  // The point of the warehouse history (goods::warehouse_history) the rows were read at.
  quint64 warehouse_rows_read_at = 0;
  LookupRows customer_rows;   // 12 columns
  LookupRows level_rows;      // 9 columns
  LookupRows supplier_rows;   // 6 columns
  LookupRows currency_list;   // name, ratio
  QString commission_reduction;
  QStringList commission_link_names;

  // The open document.
  DocumentForm form;
  bool retained_loaded = false;
  // The kept record as this window last read or wrote it (retained_record_as_stored):
  // 删除 acts on it only while it is so.
  QStringList retained_shown;
  QString lines_text;
  // What the user typed in those lines, as the detail window saved them.
  KeptLineMarks line_marks;
  QString warehouse_code;
  QString partner_warehouse_code;
  // Where the warehouse history stood when the header took the warehouse's name
  // (and a transfer's other side's): take_warehouses_of_now follows them from there.
  quint64 warehouse_read_at = 0;
  quint64 partner_warehouse_read_at = 0;
  double discount_before_edit = 1;
  bool step_ok = false;
  // Posting: the checkout's split (all 0 for a document posted without it), and
  // the type an order was entered as while it is checked out as what it becomes.
  PaymentSplit payment;
  int entered_type = 0;
  // The shared drop-down list: 1 unit, 2 warehouse, 3 person, 4 commission link.
  int picker_mode = 0;
  // The lookup row each entry of the shared list stands for (1-based).
  QList<int> picker_rows;

  // The order and review lists and the side panel's number lists.
  DocumentLists lists;
  QueryPanelState queries;

  // The goods detail window's lines, navigation list and working set.
  DetailState detail;

  // Packed goods texts split by the helpers of the line filling and the stock posting.
  QList<int> expansion_flags;

  // The identifiers of the eight hot keys registered, in key order (the window that
  // owns them is the window side's: document_hot_keys.h).
  QList<int> shortcut_key_codes;

  void reset() { *this = DocumentsState{}; }
};

inline DocumentsState documents;

// A file in a folder, written as the system writes paths ("xsk\\lszdt.edb").
inline QString in_folder(const QString& folder, const QString& name) {
  if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + "\\" + name;
}

}  // namespace documents
