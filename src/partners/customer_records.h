#pragma once

// Adding, changing and deleting customers, each one atomic change over khsz.edb and
// the customers' sub-accounts in slkm.edb. The editor and the list window hand in
// what their boxes and the selected row show; nothing here touches a widget.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/messages.h"
#include "partners/partner_records.h"

namespace partners {

// The tables a customer change writes.
struct CustomerTables {
  QString customer_table;  // khsz.edb
  QString subject_table;   // slkm.edb of the books
  QString password;
};

// The editor's boxes as texts (numbers as typed; an empty box is 0).
struct CustomerForm {
  QString number;
  QString name;
  QString shortcut;
  QString contact;
  QString phone;
  QString mobile;
  QString address;
  QString area;
  QString level;
  QString points;
  QString card_number;
  QString card_password;
  QString card_balance;
  QString last_document;
  QString balance;
  QDateTime opened;
  QString id_number;
  QString note;
  QString discount;
  // 可否挂账 of the chosen level, as the level box shows it ("可", "否", empty).
  QString may_owe;
  // 区域编号 of the area picked in the editor; empty for an area as loaded or typed.
  QString area_number;
  // The records (Table::bookmark) of the area and the level picked in the editor,
  // 0 for one as loaded: the save takes each by its record under its name of now,
  // and refuses one whose record is gone, whatever bears its name or number now.
  qint64 area_record = 0;
  qint64 level_record = 0;

  friend bool operator==(const CustomerForm&, const CustomerForm&) = default;
};

// The customer a list row shows: the number and the name identify it.
struct CustomerKey {
  QString number;
  QString name;
};

using CustomerMessage = PartnerMessage;
using CustomerOutcome = PartnerOutcome;

// The caption of the editor's number box, named when the number is refused.
inline const QString kNumberCaption = QStringLiteral("客户编号");
// The editor's points box, and the most points a customer is given by hand.
inline const QString kPointsCaption = QStringLiteral("累计积分");
inline constexpr qint64 kLargestTypedPoints = 999999999999;
inline const QString kCustomerNameCaption = QStringLiteral("客户名称");
inline const QString kCustomerNameEmptyMessage = QStringLiteral("客户名称不能为空");
inline const QString kCustomerNumberEmptyMessage = QStringLiteral("客户编号不能为空");
// A customer's 可否挂账 is its level's: what is missing is the level, or the
// level's own answer (kMayOweEmptyMessage with the level's name).
inline const QString kMayOweEmptyMessage = QStringLiteral("客户级别“%1”的可否挂账为空，请先在客户级别设置中填写");
inline const QString kCustomerSavedMessage = QStringLiteral("保存完成");
inline const QString kChooseAreaMessage = QStringLiteral("请选择区域");
inline const QString& kNumberTakenMessage = kPartnerNumberTakenMessage;
inline const QString& kNameTakenMessage = kPartnerNameTakenMessage;
inline const QString kSaveFailedMessage = QStringLiteral("保存失败");
inline const QString kLevelEmptyMessage = QStringLiteral("请选择客户级别");
// The level chosen in the editor, renamed or deleted in the level window since.
inline const QString kLevelGoneMessage = QStringLiteral("客户级别“%1”已不存在，请重新选择客户级别");
inline const QString kAreaGoneMessage = QStringLiteral("销售区域“%1”已不存在，请重新选择所属区域");
// The level or area picked in the editor, deleted elsewhere since (another of the
// name or number may have come since: it is not the one chosen).
inline const QString kLevelDeletedMessage =
    QStringLiteral("客户级别“%1”已在别处删除，请重新选择客户级别");
inline const QString kAreaDeletedMessage = QStringLiteral("销售区域“%1”已在别处删除，请重新选择所属区域");
inline const QString kNumberDiffersMessage = QStringLiteral("编号不一致，请用保存方式");
using core::kModifyFailed;
inline const QString kNumberMissingMessage = QStringLiteral("修改的编号不存在");
inline const QString kCustomerChangedMessage = QStringLiteral("客户资料已在别处修改，请关闭本窗口后重新打开");
inline const QString& kChooseDeleteMessage = kChoosePartnerDeleteMessage;
inline const QString& kDeleteFailedMessage = kPartnerDeleteFailedMessage;

// The 19 field values of a new customer, in field order.
QVariantList customer_values(const CustomerForm& form);
// The 19 cell texts of a list row for the form (the zero date an empty cell).
QStringList customer_row_texts(const CustomerForm& form);
// The form a list row shows (19 cell texts in field order; the level flag stays empty).
CustomerForm customer_form_from_row(const QStringList& row);

// A new customer and its 应收账款 sub-account. Its 可否挂账 and 折扣 are those of its
// level as the level table (khjb.edb beside khsz.edb) holds it now, not as the
// editor's level boxes showed it; a level or area picked by its record
// (`level_record`, `area_record`) is taken under its name of now. Refused (nothing
// written): an empty name, an empty or zero number, a level the level table no
// longer holds (kLevelGoneMessage; kLevelDeletedMessage for a picked record gone,
// kAreaDeletedMessage likewise), no level flag, a level that may owe without an
// area, a number the number field cannot hold (number_refusal, naming 客户编号), a
// number or a name another customer has. A new customer holds no card: cards are
// opened, and their money booked, in the card window, so the card fields of the
// form are not stored.
CustomerOutcome save_new_customer(const CustomerTables& tables, const CustomerForm& form);

// Changes the customer of the selected row and renames its sub-account. Only the
// fields the editor offers for change are written, and with `loaded` (the form as
// the editor showed the customer) only those the user changed since, so an editor
// opened before another window's change writes none of its old values back. The
// account fields that postings and the card windows keep (累计积分, 储值卡号,
// 储值卡密码, 储值金额, 上次单据号, 上次金额) keep their stored values whatever the
// boxes show. A field the user changed that was changed elsewhere since it was
// loaded refuses the save (kCustomerChangedMessage, nothing written). The number
// cannot change; a name or a number another customer has is refused. A level other
// than the one `loaded` showed is taken as for a new customer: refused when the
// level table no longer holds it, its 折扣 the level's.
CustomerOutcome modify_customer(const CustomerTables& tables, const CustomerKey& selected, const CustomerForm& form,
                                const std::optional<CustomerForm>& loaded = std::nullopt);

// Deletes the customer of the selected row (the record with that number and name)
// with its sub-account. With `shown` (the row's cell texts as the list shows them),
// a customer whose stored row no longer reads so (renamed, edited, its points or
// card moved since the list was filled) is refused with kCustomerChangedMessage and
// nothing is written: the user chose to delete what the row showed.
CustomerOutcome delete_customer(const CustomerTables& tables, const CustomerKey& selected,
                                const std::optional<QStringList>& shown = std::nullopt);

// The row to select after deleting row `deleted` of a list whose last row is now
// `last_row` (header row 0): the row that moved into its place, else the new last
// row; 0 when no customer row is left.
int row_after_delete(int deleted, int last_row);

}  // namespace partners
