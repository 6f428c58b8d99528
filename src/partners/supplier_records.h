#pragma once

// The suppliers in gysz.edb: their record layout, the rows the supplier hub lists,
// and adding, changing and deleting a supplier together with its 应付账款
// sub-account in slkm.edb (one atomic change each). A supplier's class is the path
// of its class in the class tree (gyfl.edb), titles joined by "\". No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "partners/partner_records.h"
#include "platform/db/condition.h"
#include "platform/db/field.h"

namespace partners {

inline const QString kSupplierTableName = QStringLiteral("gysz.edb");
inline const QString kSupplierClassTableName = QStringLiteral("gyfl.edb");

namespace supplier_field {
inline const QString& kNumber = partner_field::kNumber;
inline const QString& kName = partner_field::kName;
inline const QString kContact = QStringLiteral("联系人");
inline const QString& kPhone = partner_field::kPhone;
inline const QString kAddress = QStringLiteral("单位地址");
inline const QString& kShortcut = partner_field::kShortcut;
inline const QString kLastDocument = QStringLiteral("上次单据号");
inline const QString kBalance = QStringLiteral("上次余额");
inline const QString kClass = QStringLiteral("分类");
}  // namespace supplier_field

// The nine fields of a supplier, in order.
platform::db::FieldList supplier_table_fields();

// The supplier hub's boxes as texts (numbers as typed).
struct SupplierForm {
  QString number;
  QString name;
  QString contact;
  QString phone;
  QString address;
  QString shortcut;
  QString balance;
  QString class_path;
  // The record of the class chosen at class_path (0: not known): a class renamed
  // since, anywhere, is followed to its path of now.
  qint64 class_record = 0;
};

// A supplier as the hub lists it: the eight cells of its grid row (编号, 单位名称,
// 联系人, 联系电话, 单位地址, 快捷方式, 上次单据号, 挂账金额) and its stored class,
// which the grid does not show.
struct SupplierRow {
  QStringList cells;
  QString class_path;
  friend bool operator==(const SupplierRow&, const SupplierRow&) = default;
};

struct SupplierRows {
  bool ok = false;
  QString error;
  QList<SupplierRow> rows;
};

// Every supplier of a table with the supplier fields (gysz.edb or its work copy),
// in record order.
SupplierRows read_supplier_rows(const QString& table_path, const QString& password);
// The supplier a row shows, as stored now; nothing when it is gone.
std::optional<SupplierRow> read_supplier(const QString& table_path, const QString& password, const PartnerKey& key);

// The suppliers of a class and of every class below it: 分类 equal to the path or
// beginning with it and "\" ("A" holds "A\B", not "AB").
platform::db::Condition suppliers_of_class(const QString& class_path);

// The nine values of a new supplier: 上次单据号 empty, 分类 the form's class.
QVariantList supplier_values(const SupplierForm& form);

// A new supplier with its sub-account; refusals as add_partner.
PartnerOutcome add_supplier(const PartnerTables& tables, const SupplierForm& form);

// Changes the supplier of the selected row and renames its sub-account. Written:
// number, name, contact, telephone, address and shortcut; 分类 only when a class
// was picked for it (`picked_class`), so the supplier keeps its stored class
// otherwise. 上次单据号 and 上次余额 belong to the postings and finance documents
// and keep their stored values. A number or a name another supplier has, and an
// empty or zero number, are refused. With `shown` (the supplier as the window
// showed it), contact, telephone, address and shortcut are written only where the
// boxes differ from it: what another window stored meanwhile stays; a balance box
// that differs from it is refused (balance_change_refused), nothing written.
// A class chosen before another window renamed or deleted it (a picked class, or
// a new supplier's) names no class of gyfl beside gysz now: the add and the modify
// refuse it with this message, nothing written.
inline const QString kSupplierClassGoneMessage = QStringLiteral("供应商分类“%1”已不存在，请重新选择分类");
PartnerOutcome modify_supplier(const PartnerTables& tables, const PartnerKey& selected, const SupplierForm& form,
                               const std::optional<QString>& picked_class,
                               const std::optional<SupplierForm>& shown = std::nullopt);

// Deletes the supplier `selected` with its sub-account (delete_partner). With
// `shown` (its row as the hub shows it, class included), a supplier changed since
// is refused with kPartnerChangedMessage, nothing written.
PartnerOutcome delete_supplier(const PartnerTables& tables, const PartnerKey& selected,
                               const std::optional<SupplierRow>& shown = std::nullopt);

// From the customer module's session: gysz.edb, slkm.edb and the password; the
// supplier class table; the work table the hub lists (lsk\lsbyk.edb of the
// program directory, shared with the other receivables window).
PartnerTables supplier_tables();
QString supplier_class_table_path();
QString partner_work_table_path();

}  // namespace partners
