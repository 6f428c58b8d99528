#pragma once

// The sales areas of fqsz.edb: their order is the order of the elements of every
// commission rate list (提成比例 of tck\tcb.edb), and customers name their area in
// 所属区域. Renaming and deleting an area keep those in step, each as one atomic
// change. No widgets.

#include <QList>
#include <QString>

#include "partners/free_numbers.h"
#include "partners/partner_records.h"
#include "partners/save_result.h"

namespace partners {

inline const QString kAreaTableName = QStringLiteral("fqsz.edb");
inline const QString kAreaNumberField = QStringLiteral("区域编号");
inline const QString kAreaNameField = QStringLiteral("区域名称");
inline const QString kRateListField = QStringLiteral("提成比例");

inline const QString kAreaNameTakenMessage = QStringLiteral("名称不能相同");
inline const QString kAreaNameCaption = QStringLiteral("区域名称");
inline const QString kAreaNameEmptyMessage = QStringLiteral("区域名称不能为空");
// The area a row shows, renamed or deleted elsewhere since the window read it: the
// rename or delete is refused, nothing written, saying which; every such refusal
// ends with kReopenAreasAdvice.
inline const QString kReopenAreasAdvice = QStringLiteral("，请关闭本窗口后重新打开");
inline const QString kAreaRenamedElsewhereMessage = QStringLiteral("区域“%1”已在别处改名为“%2”") + kReopenAreasAdvice;
inline const QString kAreaDeletedElsewhereMessage = QStringLiteral("区域“%1”已在别处删除") + kReopenAreasAdvice;

struct SalesAreaTables {
  QString area_table;      // khk\fqsz.edb
  QString customer_table;  // khk\khsz.edb
  QString rate_table;      // tck\tcb.edb
  QString password;
};

struct SalesArea {
  QString number;  // as text
  QString name;
  // Its record in the area table when read (Table::bookmark); 0 when not read from it.
  qint64 record = 0;
};

// Every area in record order; false with the table's error when it cannot be read.
bool load_areas(const QString& area_table, const QString& password, QList<SalesArea>* areas, QString* error);

// The number proposed for a new area (10001 to 19999).
FreeNumber propose_area_number(const QString& area_table, const QString& password);

// Gives the area (number and name of the selected row) the name `new_name`
// without the blanks at its ends (core::name_to_store); its number stays. The customers of the area follow
// into 所属区域 in the same change. A name some area already has (the area itself too) is refused with
// kAreaNameTakenMessage, an empty or blank one (its customers would lose their
// area) with kAreaNameEmptyMessage, an area no longer stored under that number and
// name with kAreaRenamedElsewhereMessage or kAreaDeletedElsewhereMessage; nothing
// written then.
SaveResult rename_area(const SalesAreaTables& tables, const SalesArea& selected, const QString& new_name);

// Deletes the area (number and name of the selected row) and, in the same change,
// its element from every commission rate list (a missing rate table is skipped).
// Refused, nothing written, while customers name the area in 所属区域
// (area_held_message) or a kept sales document names it (area_delete_refusal), and
// as rename_area refuses an area renamed or deleted elsewhere.
SaveResult delete_area(const SalesAreaTables& tables, const SalesArea& selected);
QString area_held_message(const QString& name, int customers);
// How many customers name the area `name` (0 when the customer table cannot be
// read: the delete checks again).
int customers_in_area(const SalesAreaTables& tables, const QString& name);
// Why the area may not be deleted: customers still name it (area_held_message), or a
// kept sales document does (core::delete_refusal). Empty when it may go, and when the
// customer table cannot be read (its error in `error`). delete_area asks it inside
// its change; the window asks it first, to say a refusal as one.
QString area_delete_refusal(const SalesAreaTables& tables, const SalesArea& selected, QString* error);

}  // namespace partners
