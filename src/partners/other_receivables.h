#pragma once

// The shop's other debtors in yssz.edb (staff advances and the like): the rows the
// window lists, the staff it offers as debtors, and adding, changing and deleting a
// debtor together with its 其他应收款 sub-account in slkm.edb (one atomic change
// each). No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "partners/partner_records.h"
#include "platform/db/field.h"

namespace partners {

inline const QString kReceivableTableName = QStringLiteral("yssz.edb");

namespace receivable_field {
inline const QString& kNumber = partner_field::kNumber;
inline const QString& kName = partner_field::kName;
inline const QString& kPhone = partner_field::kPhone;
inline const QString& kShortcut = partner_field::kShortcut;
inline const QString kLastDocument = QStringLiteral("上次单据号");
inline const QString kBalance = QStringLiteral("上次余额");
}  // namespace receivable_field

// The six fields of a debtor, in order, as the shipped table has them.
platform::db::FieldList receivable_table_fields();

// The window's boxes as texts (numbers as typed).
struct ReceivableForm {
  QString number;
  QString name;
  QString phone;
  QString shortcut;
  QString balance;
};

// The six cells of a debtor's grid row (编号, 姓名, 联系电话, 快捷方式, 上次单据号,
// 累计金额) per record of the table, in record order.
struct ReceivableRows {
  bool ok = false;
  QString error;
  QList<QStringList> rows;
};
ReceivableRows read_receivable_rows(const QString& table_path, const QString& password);
// The row of the debtor `key` as stored now; nothing when it is gone.
std::optional<QStringList> read_receivable(const QString& table_path, const QString& password, const PartnerKey& key);

// A new debtor with its sub-account: 上次单据号 empty, 上次余额 the balance box.
// Refusals as add_partner.
PartnerOutcome add_receivable(const PartnerTables& tables, const ReceivableForm& form);

inline const QString kUseSaveForNewNumberMessage = QStringLiteral("编号不一致，请用保存方式");

// Changes the debtor of the selected row and renames its sub-account: name,
// telephone and shortcut. The number never changes ("编号不一致，请用保存方式"
// when the box holds another); 上次单据号 and 上次余额 belong to the finance
// documents and keep their stored values. A name another debtor has is refused.
// With `shown` (the debtor as the window showed it), telephone and shortcut are
// written only where the boxes differ from it, and a balance box that differs from
// it is refused (balance_change_refused), nothing written.
PartnerOutcome modify_receivable(const PartnerTables& tables, const PartnerKey& selected,
                                 const ReceivableForm& form, const std::optional<ReceivableForm>& shown = std::nullopt);

// Deletes the debtor `selected` with its sub-account (delete_partner). With `shown`
// (its row's cells as the window shows them), a debtor changed since is refused
// with kPartnerChangedMessage, nothing written.
PartnerOutcome delete_receivable(const PartnerTables& tables, const PartnerKey& selected,
                                 const std::optional<QStringList>& shown = std::nullopt);

// A member of the staff roster as the pickers offer them.
struct StaffMember {
  QString name;         // 姓名
  QString file_number;  // 档案编号, as text
  friend bool operator==(const StaffMember&, const StaffMember&) = default;
};

// The staff roster (rsk\hmc.edb) copied ordered by 姓名 into `staff_copy` and read
// back; a roster with nobody, or none to read, gives two empty entries.
QList<StaffMember> load_staff_rows(const QString& roster_table, const QString& staff_copy, const QString& password);

// From the customer module's session: yssz.edb, slkm.edb and the password; the
// staff roster and its sorted copy (lsk\lsrsk.edb of the program directory).
PartnerTables receivable_tables();
QString staff_roster_path();
QString staff_copy_path();

}  // namespace partners
