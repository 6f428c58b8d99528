#pragma once

// The partner information of page 往来单位信息设置: contact and bank details of the
// unit behind a three-column detail subject, one record of dwxx.edb (books folder)
// per pair (总账科目, 单位名称). Widget-free: the page hands in what its lists and
// boxes hold and shows the notice returned.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/setup/settings_frame.h"
#include "core/shared/references.h"
#include "platform/db/field.h"

namespace accounting {

inline constexpr int kPartnerFieldCount = 12;
inline const QString kPartnerSubjectField = QStringLiteral("总账科目");
inline const QString kPartnerNameField = QStringLiteral("单位名称");
inline const QString kNoPartnerRightMessage = QStringLiteral("你没有操作权限");
inline const QString kPartnerExistsQuestion = QStringLiteral("单位名称存在，要修改吗？");

// The twelve text fields in their order: 总账科目 (30 bytes, a first-level subject),
// 单位编码, 单位名称 (40 bytes, a detail subject), address, telephones, contact,
// banks and accounts.
platform::db::FieldList partner_information_fields();
// The names of fields 2 to 12: the items of both query conditions.
QStringList partner_query_fields();

// A record's twelve values in field order; the page shows fields 2 and 4 to 12.
using PartnerRecord = QStringList;

// Whether the page refuses a change or a query: its right is 0 in mode 1.
bool partner_page_refused(const SettingsRights& rights);

// The record of (subject, unit), none when there is none (or no table).
std::optional<PartnerRecord> find_partner_record(const QString& subject, const QString& unit);

// A unit the chart no longer holds under the subject (renamed or deleted since the
// page listed it): %1 "subject\unit". Refused by the check and the save, nothing written.
inline const QString kPartnerUnitGoneMessage =
    QStringLiteral("明细科目“%1”已不在科目设置中，请重新选择单位名称");

// The units the chart holds under `subject`, in the chart's order.
QStringList read_partner_units(const QString& subject);
// The page judges the unit it lists by its name, which follows the renames the
// run carries (core::listen_to_formula_renames hears every rename of a detail and
// of a partner's sub-accounts): the name a rename gives the unit listed as `unit`
// under `subject`, none when the rename is not of that unit. A unit the page did
// not hear renamed and the chart no longer holds by its name (deleted, renamed by
// another program, dropped by an import rebuilding the chart) is gone: a record
// of the chart that holds another name in its place is never taken for it.
std::optional<QString> partner_unit_renamed(const QString& subject, const QString& unit,
                                            core::RecordKind kind, const core::RecordKey& before,
                                            const core::RecordKey& after);

// The boxes show the record a query found (`found`: its 总账科目 and 单位名称) while
// the lists choose another unit, the query leaving them as they were: a save would
// file the one unit's details under the other. %1 the pair shown, %2 the pair
// chosen, each "subject\unit".
inline const QString kPartnerShownOtherMessage =
    QStringLiteral("框中是查到的“%1”的信息，列表中选中的是“%2”，未保存：请在列表中选中“%1”再保存");
// The refusal of a save under (subject, unit) while the boxes show `found`; none
// when they show that pair's own record. `unit_names` are the names the unit went
// by (as listed and as the chart holds it now).
std::optional<Notice> partner_shown_refusal(const PartnerRecord& found, const QString& subject,
                                            const QStringList& unit_names);

// Save of the twelve values: `exists` says whether the pair has a record, which
// `save_partner_record` rewrites (after the user agreed) or else appends.
struct PartnerSaveCheck {
  std::optional<Notice> refusal;
  bool exists = false;
};
PartnerSaveCheck check_partner_save(const SettingsRights& rights, const std::optional<QString>& subject,
                                    const std::optional<QString>& unit);
// The refusal of the first box value the table's field cannot hold whole, naming
// the box ("单位地址太长，..."); nullopt when every value fits.
std::optional<Notice> partner_value_refusal(const PartnerRecord& values);
// "修改完成"/"修改失败" for a pair that has a record, "保存完成"/"保存失败" for a new
// one; a value that does not fit is refused as partner_value_refusal says.
Notice save_partner_record(const PartnerRecord& values);

// A query by one condition (second field empty) or two. The refusal when a
// condition is incomplete; otherwise the first matching record, or none with
// "信息不存在". A field name that is no field of the table matches nothing. Values
// are compared with the blanks at their ends (full-width ones too) left aside, on
// both sides: a value of blanks only is no query content.
struct PartnerQueryOutcome {
  std::optional<Notice> notice;
  std::optional<PartnerRecord> record;
};
PartnerQueryOutcome query_partner_record(const SettingsRights& rights, const QString& first_field,
                                         const QString& first_value, const QString& second_field,
                                         const QString& second_value);

}  // namespace accounting
