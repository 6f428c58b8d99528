/*
 * Finds, checks, saves and queries partner records, each a list of twelve texts whose indexes
 * follow the table's field order. A save takes two steps: check_partner_save tests the right, the
 * choices and the chart and tells whether the pair has a record, then save_partner_record tests
 * the values and the chart again before it writes. Lookups that only read go through first_match.
 * Nothing is kept here between calls; the table password comes from the module's shared `state`.
 */
#include "accounting/setup/partner_information.h"

#include "accounting/setup/first_level_subjects.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/record.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;


QString partner_table() { return book_file(kPartnerInformationTableName); }

// Table positions count from 1 and list indexes from 0: position 1 (总账科目) becomes value(0) and
// position 3 (单位名称) value(2), the two indexes the save and the refusals rely on.
PartnerRecord current_record(Table& table) {
  PartnerRecord values;
  for (int position = 1; position <= kPartnerFieldCount; ++position) values << table.text(position);
  return values;
}

// A missing table, one that does not open and one without a match all come back as nullopt, so a
// caller cannot tell an unreadable table from an absent record.
std::optional<PartnerRecord> first_match(const platform::db::Condition& condition) {
  if (!platform::db::table_file_exists(partner_table())) return std::nullopt;
  Table table;
  if (!table.open(partner_table(), state.table_password)) return std::nullopt;
  table.first();
  if (!table.find(condition)) return std::nullopt;
  return current_record(table);
}

// The pair is the record's key: the same unit name may stand under two subjects with a record for
// each, so neither field is enough alone.
platform::db::Condition pair_condition(const QString& subject, const QString& unit) {
  return eq(kPartnerSubjectField, subject) && eq(kPartnerNameField, unit);
}

// The page lists the units of the subject as the chart held them when it was
// chosen: a detail renamed (a customer's, by the customer window) or deleted since
// would get a record under a name the chart no longer has, beside the one the
// rename carried. The refusal, or nullopt while the chart holds the pair.
std::optional<Notice> unit_gone_refusal(const QString& subject, const QString& unit) {
  if (read_detail_names(core::kDetailSubjectTableName, subject).contains(unit)) return std::nullopt;
  return Notice{kPartnerUnitGoneMessage.arg(subject + u'\\' + unit), NoticeIcon::kNone};
}

}  // namespace

// Names and widths are matched by index: i = 2 gives 单位名称 with 40, i = 3 gives 单位地址 with 80. A
// field added or moved must change the names, the widths, kPartnerFieldCount and the box captions
// of partner_value_refusal together.
platform::db::FieldList partner_information_fields() {
  const QStringList names = QStringList{kPartnerSubjectField} + partner_query_fields();
  const int widths[kPartnerFieldCount] = {30, 20, 40, 80, 30, 20, 30, 20, 60, 40, 60, 40};
  platform::db::FieldList fields;
  for (int i = 0; i < kPartnerFieldCount; ++i) fields.append({names[i], FieldType::kText, widths[i]});
  return fields;
}

QStringList partner_query_fields() {
  return {QStringLiteral("单位编码"), kPartnerNameField,          QStringLiteral("单位地址"),
          QStringLiteral("单位电话"), QStringLiteral("联系人"),     QStringLiteral("联系人电话"),
          QStringLiteral("联系人手机号码"), QStringLiteral("开户银行1"), QStringLiteral("开户账号1"),
          QStringLiteral("开户银行2"), QStringLiteral("开户账号2")};
}

bool partner_page_refused(const SettingsRights& rights) {
  return rights.may_edit_partner_information == 0 && rights.mode_flag == 1;
}

QStringList read_partner_units(const QString& subject) {
  return read_detail_names(core::kDetailSubjectTableName, subject);
}

// A detail's rename counts when its scope is `subject`. Any other kind counts only if the map has
// a holder in the detail table fixed to `subject`: a customer renamed from A to B gives B under
// 应收账款 when the map names that subject for customers, and nullopt under a subject it does not
// name.
std::optional<QString> partner_unit_renamed(const QString& subject, const QString& unit,
                                            core::RecordKind kind, const core::RecordKey& before,
                                            const core::RecordKey& after) {
  if (before.name != unit || after.name == unit) return std::nullopt;
  if (kind == core::RecordKind::kDetailSubject) {
    if (before.scope != subject) return std::nullopt;
    return after.name;
  }
  // A partner's sub-accounts stand under the subjects the map fixes for his kind.
  const QString details = QStringLiteral("hsk\\") + core::kDetailSubjectTableName;
  for (const core::ReferenceHolder& h : core::holders_of(kind)) {
    // A holder with no fixed subject is passed over, even when `subject` is empty too.
    if (h.file == details && !h.scope_value.isEmpty() && h.scope_value == subject) return after.name;
  }
  return std::nullopt;
}

std::optional<PartnerRecord> find_partner_record(const QString& subject, const QString& unit) {
  return first_match(pair_condition(subject, unit));
}

// The right comes first, so a user without it learns nothing about the chart or the records.
// save_partner_record takes no rights, so this check has to run before it.
PartnerSaveCheck check_partner_save(const SettingsRights& rights, const std::optional<QString>& subject,
                                    const std::optional<QString>& unit) {
  if (partner_page_refused(rights)) return {Notice{kNoPartnerRightMessage}, false};
  if (!subject || !unit) return {plain_notice("请选择单位名称和科目名称"), false};
  if (std::optional<Notice> gone = unit_gone_refusal(*subject, *unit)) return {gone, false};
  return {std::nullopt, find_partner_record(*subject, *unit).has_value()};
}

// The record's own subject and name are compared, not the boxes, which may have been edited since.
// An empty `unit_names` is refused, with the unit part of the chosen pair left blank.
std::optional<Notice> partner_shown_refusal(const PartnerRecord& found, const QString& subject,
                                            const QStringList& unit_names) {
  if (found.value(0) == subject && unit_names.contains(found.value(2))) return std::nullopt;
  return Notice{kPartnerShownOtherMessage.arg(found.value(0) + u'\\' + found.value(2),
                                              subject + u'\\' + unit_names.value(0))};
}

std::optional<Notice> partner_value_refusal(const PartnerRecord& values) {
  // The captions of the boxes by field position; the two list choices name no box.
  static const char* const kBoxCaptions[kPartnerFieldCount] = {
      "", "单位编码", "", "单位地址", "单位电话", "联系人", "联系人电话", "联系人手机", "开户银行1", "开户账号1",
      "开户银行2", "开户账号2"};
  const QString path = partner_table();
  const platform::db::FieldList fields = partner_information_fields();
  // The first value that does not fit ends the loop, so one box is reported at a time. Index 3,
  // for example, tests 单位地址, against 80 when the table is still to be made.
  for (int i = 0; i < kPartnerFieldCount; ++i) {
    const QString caption = QString::fromUtf8(kBoxCaptions[i]);
    if (caption.isEmpty()) continue;
    // A table not made yet is made with these fields: their widths decide.
    const QString refusal =
        platform::db::table_file_exists(path)
            ? platform::db::text_refusal(path, state.table_password, fields[i].name, values.value(i), caption)
            : (platform::db::text_fits(fields[i], values.value(i)) ? QString()
                                                                   : platform::db::too_long_message(caption, fields[i].width));
    if (!refusal.isEmpty()) return Notice{refusal};
  }
  return std::nullopt;
}

// Both refusals come before the table is made, so a refused save does not even leave an empty
// table behind. The chart is read again because it may have changed while the user was answering
// the question.
Notice save_partner_record(const PartnerRecord& values) {
  if (std::optional<Notice> refusal = partner_value_refusal(values)) return *refusal;
  if (std::optional<Notice> gone = unit_gone_refusal(values.value(0), values.value(2))) return *gone;
  const QString path = partner_table();
  Table table;
  bool exists = false;
  bool done = platform::db::make_table_if_missing(path, partner_information_fields(), state.table_password) &&
              table.open(path, state.table_password);
  if (done) {
    table.first();
    // The pair is looked up afresh instead of relying on the earlier check, so a record added in
    // between is rewritten and not doubled.
    exists = table.find(pair_condition(values.value(0), values.value(2)));
    done = (exists ? table.rewrite(QVariantList(values.begin(), values.end()))
                   : table.append(QVariantList(values.begin(), values.end()))) &&
           table.commit();
  }
  // `exists` is set before the write, so a failed rewrite still says 修改失败. When the table cannot
  // be made or opened it stays false and the message is 保存失败.
  if (exists) return done ? done_notice(kModifiedText) : plain_notice("修改失败");
  return done ? done_notice(kSavedText) : plain_notice("保存失败");
}

// The conditions are tested in the order the user fills them in. A second value typed without a
// second field is ignored.
PartnerQueryOutcome query_partner_record(const SettingsRights& rights, const QString& first_field,
                                         const QString& typed_first_value, const QString& second_field,
                                         const QString& typed_second_value) {
  // Blanks around what was typed (or around what a box stored) are no part of it.
  const QString first_value = platform::text::trim_blanks(typed_first_value);
  const QString second_value = platform::text::trim_blanks(typed_second_value);
  if (partner_page_refused(rights)) return {Notice{kNoPartnerRightMessage}, std::nullopt};
  if (first_field.isEmpty()) return {plain_notice("请选择查询条件"), std::nullopt};
  if (first_value.isEmpty()) return {plain_notice("请填写查询内容"), std::nullopt};
  if (!second_field.isEmpty() && second_value.isEmpty()) return {plain_notice("请填写第二个查询内容"), std::nullopt};
  const QStringList known = partner_query_fields();
  std::optional<PartnerRecord> found;
  // Only listed names reach the search. 总账科目 is not among them, so a query by it ends in 信息不存在
  // like an unknown name.
  if (known.contains(first_field) && (second_field.isEmpty() || known.contains(second_field))) {
    found = first_match(platform::db::where([&](const platform::db::Record& r) {
      // The whole value has to match, not a part of it: a stored " 华联 " is found by "华联" but not
      // by "华".
      return platform::text::trim_blanks(r.text(first_field)) == first_value &&
             (second_field.isEmpty() || platform::text::trim_blanks(r.text(second_field)) == second_value);
    }));
  }
  if (!found) return {plain_notice("信息不存在"), std::nullopt};
  return {std::nullopt, found};
}

}  // namespace accounting
