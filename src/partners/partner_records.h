#pragma once

// What the partner windows (customers, suppliers, other debtors) share when they
// add, change and delete a partner: the fields every partner table has, the
// refusals of numbers and names in use, and the messages they return. Each change
// of a partner and its sub-account is one atomic change (partner_accounts.h). No
// widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>

#include "partners/partner_accounts.h"
#include "platform/db/condition.h"

namespace platform::db {
class Table;
}

namespace partners {

// Fields every partner table (khsz, gysz, yssz) has under the same names.
namespace partner_field {
inline const QString kNumber = QStringLiteral("单位编号");
inline const QString kName = QStringLiteral("单位名称");
inline const QString kShortcut = QStringLiteral("快捷方式");
inline const QString kPhone = QStringLiteral("联系电话");
}  // namespace partner_field

struct PartnerMessage {
  QString text;
  bool error_icon = false;
  bool warning = false;  // a typed entry refused: shown with the warning icon
  friend bool operator==(const PartnerMessage&, const PartnerMessage&) = default;
};

struct PartnerOutcome {
  bool ok = false;
  QList<PartnerMessage> messages;  // shown in this order
  // The name the partner is stored under after an add or modify of a supplier or
  // debtor that went through: the name typed, without blanks at its ends.
  QString stored_name = {};
};

// The tables a supplier or debtor change writes.
struct PartnerTables {
  QString partner_table;  // gysz.edb or yssz.edb
  QString subject_table;  // slkm.edb of the books
  QString password;
};

// The partner a list row shows: its number and name identify it.
struct PartnerKey {
  QString number;
  QString name;
};

inline const QString kRequiredEmptyMessage = QStringLiteral("*内容不能为空");
inline const QString kPartnerNumberTakenMessage = QStringLiteral("编号重复，请修改");
inline const QString kPartnerNameTakenMessage = QStringLiteral("名称重复，请修改");
// A kept transfer holds its other warehouse where a kept purchase holds its
// supplier: a supplier may not bear a warehouse's number or name.
inline const QString kNumberOfAWarehouseMessage = QStringLiteral("编号%1已是仓库“%2”的编号，请换一个编号");
inline const QString kNameOfAWarehouseMessage = QStringLiteral("名称“%1”已是仓库的名称，请换一个名称");
// One that bears it from before is not renumbered or renamed while kept documents
// name it: they may be transfers meaning the warehouse.
inline const QString kSupplierLikeAWarehouseKeptMessage =
    QStringLiteral("供应商“%1”与仓库“%2”的编号或名称相同，保留的采购和仓储单据分不出指的是哪一个，不能修改");
inline const QString kPartnerAddFailedMessage = QStringLiteral("添加失败");
inline const QString kPartnerChangedMessage = QStringLiteral("往来单位资料已在别处修改，请关闭本窗口后重新打开");
inline const QString kChooseModifyMessage = QStringLiteral("请选择修改对象");
inline const QString kChoosePartnerDeleteMessage = QStringLiteral("请选择删除对象");
inline const QString kPartnerDeleteFailedMessage = QStringLiteral("删除失败");

PartnerOutcome partner_refused(const QString& text, bool error_icon = false);
inline const QString kPartnerBalanceCaption = QStringLiteral("挂账金额");
// A balance box's text (挂账金额) that is no amount of money
// (platform::text::read_money): the refusal naming the box, else nullopt.
std::optional<PartnerOutcome> balance_refused(const QString& text, const QString& caption);

// A modify whose balance box (挂账金额) holds another amount than the window showed:
// the balance is kept by the documents and is never written by a modify, so the
// typed amount would be dropped without a word. Refused with
// kBalanceKeptByDocumentsMessage (or the box's own refusal for no amount of money);
// nullopt when the box still shows the amount shown.
inline const QString kBalanceKeptByDocumentsMessage =
    QStringLiteral("挂账金额由单据记账，修改时不能更改，请改回原金额");
std::optional<PartnerOutcome> balance_change_refused(const QString& typed, const QString& shown);

// An empty number box, or one that reads as 0: no partner number.
bool partner_number_missing(const QString& number);

// The refusal of a typed number the table's 单位编号 cannot hold (not a whole
// number, outside the field's range), naming `caption`; empty when it can.
QString number_refusal(const QString& partner_table, const QString& password, const QString& number,
                       const QString& caption = partner_field::kNumber);

using FieldValues = QList<std::pair<QString, QVariant>>;

// The fields of `now` whose value differs from the same field in `before` (both
// listing the same fields in one order); all of `now` without `before`. A window
// that shows a partner writes only what its user changed since it showed it, so a
// value another window stored meanwhile stays.
FieldValues changed_fields(const FieldValues& now, const std::optional<FieldValues>& before);

// A record whose 单位名称 is `name` with blanks at the ends not counted, on either
// side: lists and documents show and pick partners by name, so "王丽华 " is 王丽华's.
platform::db::Condition partner_name_is(const QString& name);

// Whether a record other than the one of bookmark `own` (0: none) meets
// `condition`. *error holds the table's error, empty when the search went through.
bool taken_by_other(platform::db::Table& table, const platform::db::Condition& condition, qint64 own,
                    QString* error);

// The record of the partner a row shows: its number (within 1e-7) and its name.
platform::db::Condition cond_partner_key(const PartnerKey& key);

// The existing table files beyond the partner table and the books that name a
// partner of the kind (the map of references), for a rename's change to name.
QStringList partner_reference_files(PartnerKind kind);
// Carries a partner's new name (and number) into every holder the map of
// references names for its kind, inside the caller's open change that wrote him
// into `partner_table`: the statements' line formulas naming his sub-account
// ("+应收账款/华联商厦y") too, replaced with the change.
SaveResult carry_partner_rename(PartnerKind kind, const PartnerKey& before, const PartnerKey& after,
                                const QString& partner_table, const QString& password);
// Partners of the kind in `partners` named `name` byte for byte under another number
// than `number` (namesakes: an older version or an import let them in); -1 when
// the table failed (its error). The books name a partner's sub-account by name
// alone, so namesakes share it and everything booked under it.
int namesakes_beside(platform::db::Table& partners, const QString& name, const QString& number);
// Beside a namesake a rename cannot tell whose a kept document naming the name is:
// "客户“周晓敏”仍被保留的销售单据使用，不能修改"; empty when nothing live names it.
QString namesake_rename_refusal(PartnerKind kind, const QString& name, const QString& password);
// A customer renamed beside a namesake who holds a stored-value card too: the
// card money detail (储值金) of the name holds both their money, and the books
// cannot tell whose is whose, so the rename is refused rather than leave his money
// under a name that then means the namesake alone.
inline const QString kCardNamesakesRenameMessage =
    QStringLiteral("客户“%1”和同名客户都持有储值卡，储值金明细“%1”分不出各是谁的，不能改名；其他资料可以照常修改");
// kCardNamesakesRenameMessage when the customer numbered `number`, named
// `before.name` until now, holds a card and a namesake does too.
SaveResult card_namesake_rename_refusal(const PartnerTables& tables, const PartnerKey& before, const QString& number);
// The modify's second step: the new name (and number) in the books
// (rename_partner_books over `history`) and in every holder of the map
// (carry_partner_rename). Beside a namesake (`namesake`) the sub-account, what was
// booked under it and the formulas naming it stay for him, and the new name starts
// a sub-account of its own; only a new number is carried.
SaveResult carry_partner_change(PartnerKind kind, const PartnerTables& tables, const PartnerKey& before,
                                const PartnerKey& after, const QList<core::DetailHistoryFile>& history,
                                bool namesake);
// After a rename committed: the windows holding formulas not yet saved hear of it;
// formulas left waiting for the next start are said (core::kFormulasNotCarriedMessage).
std::optional<PartnerMessage> carry_partner_formulas(PartnerKind kind, const QString& old_name,
                                                     const QString& new_name);
// Whether kept or posted documents still name the number: a freed number is
// neither proposed nor taken again while they do, or they would name the new partner.
bool partner_number_still_named(PartnerKind kind, const QString& number, const QString& password);
// "编号900003仍被保留的采购和仓储单据使用，请换一个编号"; empty when nothing names it.
QString partner_number_named_refusal(PartnerKind kind, const QString& number, const QString& password);
// A kept document (or another live holder) that names the partner refuses its
// delete: "客户“王丽华”仍被保留的销售单据使用，不能删除"; empty when none does.
QString partner_delete_refusal(PartnerKind kind, const PartnerKey& key, const QString& password);

// A new partner record (values in field order) and its sub-account. Refused with
// "*内容不能为空" (nothing written) for an empty name or an empty or zero number,
// number_refusal's message for a number the table cannot hold, "编号重复，请修改"/"名称重复，请修改" for a number or a name in use; "添加失败"
// when a write failed (neither table changed).
PartnerOutcome add_partner(PartnerKind kind, const PartnerTables& tables, const QString& number, const QString& name,
                           const QVariantList& values);

// Rewrites the named fields of the partner `selected` and renames its sub-account,
// as one change. Refused: no partner selected ("请选择修改对象"), an empty name or
// an empty or zero new number, a number or a name another partner has. The partner
// or its sub-account missing, or a failed write: "添加失败" with the error icon,
// neither table changed. With `shown` (the fields as the window showed them), a
// field of `fields` that was changed elsewhere since refuses the save
// (kPartnerChangedMessage, nothing written): the window writes only its user's
// changes onto what is stored.
PartnerOutcome modify_partner(PartnerKind kind, const PartnerTables& tables, const PartnerKey& selected,
                              const QString& number, const QString& name,
                              const QList<std::pair<QString, QVariant>>& fields,
                              const std::optional<QList<std::pair<QString, QVariant>>>& shown = std::nullopt);

// Deletes the partner `selected` (the records with its number and name) and its
// sub-account, as one change: "请选择删除对象" without a partner, "删除失败" with
// the error icon when a write failed (neither table changed). A partner the books
// hold money for is refused (kPartnerHasBooksMessage, nothing written): voucher
// lines or a carried-forward balance under its sub-account (for a customer also
// under its card money detail 储值金) would be left under a detail no partner has,
// and a partner added later under the name would take them over as its own.
//
// With `shown` (the row as the window shows it), a partner whose stored row no
// longer reads so (edited, renamed, its balance moved by a posting since the row
// was filled) is refused with shown->changed_message and nothing is written: the
// user chose to delete what the row showed. A partner gone since is left to the
// delete, which finds no record ("删除失败").
inline const QString kPartnerHasBooksMessage = QStringLiteral("“%1”已有凭证或期初余额，不能删除");
struct ShownRow {
  QStringList texts;  // the row's cells as shown; cells past the stored row's are not compared
  std::function<std::optional<QStringList>()> stored;  // the same row as stored now; nothing when gone
  QString changed_message = kPartnerChangedMessage;
};
PartnerOutcome delete_partner(PartnerKind kind, const PartnerTables& tables, const PartnerKey& selected,
                              const std::optional<ShownRow>& shown = std::nullopt);

}  // namespace partners
