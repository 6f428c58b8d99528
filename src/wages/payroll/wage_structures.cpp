/*
 * Keeps the wage structures: their members with posting subjects in one table, their pay and
 * deduction items in another, and a template table per structure built from the items. Reads
 * return plain lists; saves replace all of a structure's rows inside an AtomicChange, after
 * checking that the records the caller loaded are still the same. Names are checked against
 * existing structures and against months kept from deleted ones, because sheets and records are
 * found by structure name. Subject and staff lookups serve the choices offered and the checks made
 * before saving.
 */
#include "wages/payroll/wage_structures.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "wages/roster/roster_tables.h"

namespace wages {

using platform::db::AtomicChange;
using platform::db::eq;
using platform::db::Table;

namespace {

// The third value parts the two kinds: true for a table error or records changed elsewhere, false
// for a request turned down by a rule.
WageOutcome wage_failed(const QString& message) { return {false, message, true}; }
WageOutcome wage_refused(const QString& message) { return {false, message, false}; }

// The texts of `field` over the records meeting `condition`, in record order.
QStringList texts(const QString& path, const QString& password, const QString& field,
                  const platform::db::Condition& condition = {}) {
  QStringList result;
  Table t;
  // A table that cannot be opened gives the same empty list as one without matches; callers cannot
  // tell them apart from the result.
  if (!t.open(path, password)) return result;
  t.for_each(condition, [&](const platform::db::Record& r) {
    result.append(r.text(field));
    return true;
  });
  return result;
}

// Why an item list cannot become sheet columns, or empty.
QString item_names_refusal(const QStringList& pay, const QStringList& deductions) {
  // Returns at the first bad name, checking pay and deductions as one list, because both share the
  // columns of one table: an item may not stand on both sides.
  QStringList seen;
  for (const QString& raw : pay + deductions) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) return QStringLiteral("栏目名称不能为空");
    // Items become the columns of the sheet and of the template table, whose
    // field names are one name in capitals or small letters ("Bonus", "ＢＯＮＵＳ").
    const QString folded = name.toLower();
    // The member name and the sum column are fixed fields of every template, so no item may take
    // their names.
    if (seen.contains(folded) || name == kMemberNameField || name == QStringLiteral("应发合计")) {
      return QStringLiteral("栏目名称重复：") + name;
    }
    seen.append(folded);
  }
  return {};
}

}  // namespace

WageFiles wage_files(const QString& wages_folder, const QString& books_folder, const QString& staff_folder,
                     const QString& password, const QString& commission_folder, const QString& sales_folder) {
  WageFiles f;
  f.wages_folder = wages_folder;
  f.members = folder_file(wages_folder, kMemberTableName);
  f.items = folder_file(wages_folder, kItemTableName);
  f.records = folder_file(wages_folder, kWageRecordTableName);
  f.sheet_times = folder_file(wages_folder, kSheetTimeTableName);
  f.vouchers = folder_file(books_folder, QStringLiteral("pz.edb"));
  f.first_subjects = folder_file(books_folder, QStringLiteral("zzkm.edb"));
  f.detail_subjects = folder_file(books_folder, QStringLiteral("slkm.edb"));
  f.column_subjects = folder_file(books_folder, QStringLiteral("dlkm.edb"));
  f.staff_folder = staff_folder;
  f.roster = folder_file(staff_folder, kRosterTableName);
  f.departments = folder_file(staff_folder, kDepartmentTableName);
  f.print_settings = folder_file(wages_folder, QStringLiteral("dycc.ini"));
  f.commission_folder = commission_folder;
  f.sales_folder = sales_folder;
  f.commission_staff = folder_file(staff_folder, QStringLiteral("tcyg.edb"));
  f.password = password;
  return f;
}

// The member table has a row per member, each repeating the structure's subjects, so structures
// are the distinct names found there. The first row of a name supplies the subjects, and a
// structure without members does not appear.
QList<WageStructure> list_wage_structures(const WageFiles& files) {
  QList<WageStructure> structures;
  Table t;
  if (!t.open(files.members, files.password)) return structures;
  t.for_each({}, [&](const platform::db::Record& r) {
    const QString name = r.text(kStructureField);
    const bool known = std::any_of(structures.begin(), structures.end(),
                                   [&](const WageStructure& s) { return s.name == name; });
    if (!known) structures.append({name, r.text(kFirstSubjectField), r.text(kDetailSubjectField)});
    return true;
  });
  std::stable_sort(structures.begin(), structures.end(), [](const WageStructure& a, const WageStructure& b) {
    return platform::text::gbk_compare(a.name, b.name) < 0;
  });
  return structures;
}

QStringList structure_members(const WageFiles& files, const QString& structure) {
  return texts(files.members, files.password, kMemberNameField, eq(kStructureField, structure));
}

// Pay items come first whatever order the records stand in; within each group the record order is
// kept.
QList<WageItem> structure_items(const WageFiles& files, const QString& structure) {
  QList<WageItem> pay;
  QList<WageItem> deductions;
  Table t;
  if (!t.open(files.items, files.password)) return pay;
  t.for_each(eq(kStructureField, structure), [&](const platform::db::Record& r) {
    const bool is_pay = r.logical(kItemDirectionField);
    (is_pay ? pay : deductions).append({r.text(kItemField), is_pay});
    return true;
  });
  return pay + deductions;
}

// An empty first subject brings in both defaults, and a given detail is then ignored, since a
// detail belongs to its own first subject. An empty detail under a given first subject is kept.
WageStructure posting_subjects(const QString& structure, const QString& first, const QString& detail) {
  if (first.isEmpty()) return {structure, kDefaultFirstSubject, kDefaultDetailSubject};
  return {structure, first, detail};
}

QString structure_name_refusal(const QString& name, const QStringList& existing) {
  if (name.trimmed().isEmpty()) return QStringLiteral("请填写分类名称");
  // Blanks at the ends would make a second structure that looks like the first.
  const QString wanted = platform::text::trim_blanks(name);
  for (const QString& other : existing)
    if (platform::text::trim_blanks(other) == wanted) return QStringLiteral("分类名称重复，请修改");
  // The name becomes part of file names (the template table, the month sheets).
  static const QString kUnusable = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : name) {
    // Control characters, those below 0x20, are refused along with the listed ones.
    if (kUnusable.contains(c) || c < QChar(0x20)) return QStringLiteral("分类名称不能含有\\ / : * ? \" < > |");
  }
  if (name.startsWith(u'.')) return QStringLiteral("分类名称不能以.开头");
  return {};
}

// Notes the structure's rows in each given table; the result is what the save and delete functions
// take as `loaded` to notice changes made in between.
platform::db::LoadedCounts structure_records_loaded(const WageFiles& files, const QString& structure,
                                                   const QStringList& tables, const QStringList& fields) {
  platform::db::LoadedCounts loaded(tables);
  for (const QString& table : tables) loaded.rely_on_rows(table, files.password, eq(kStructureField, structure), {}, fields);
  return loaded;
}

// Relies on just the fields that shape a sheet, the members and the items with their direction;
// the posting subjects are not among them.
platform::db::LoadedCounts sheet_records_loaded(const WageFiles& files, const QString& structure) {
  platform::db::LoadedCounts loaded({files.members, files.items});
  loaded.rely_on_rows(files.members, files.password, eq(kStructureField, structure), {},
                      {kStructureField, kMemberNameField});
  loaded.rely_on_rows(files.items, files.password, eq(kStructureField, structure), {},
                      {kStructureField, kItemField, kItemDirectionField});
  return loaded;
}

// The bookmark is kept beside the name so that carried_member_renames can tell a renamed record
// from a replaced one.
MemberRecords structure_member_records(const WageFiles& files, const QString& structure) {
  MemberRecords records;
  Table t;
  if (!t.open(files.members, files.password)) return records;
  for (t.first(); !t.eof(); t.next()) {
    if (t.text(kStructureField) == structure) records.append({t.bookmark(), t.text(kMemberNameField)});
  }
  return records;
}

// Compares two readings of structure_member_records position by position. [(1,A),(2,B)] against
// [(1,A),(2,C)] gives B to C; a different count or bookmark means members were added, removed or
// rewritten, and nullopt says the names cannot be paired. An empty result means nothing was
// renamed.
std::optional<QHash<QString, QString>> carried_member_renames(const MemberRecords& before, const MemberRecords& now) {
  if (before.size() != now.size()) return std::nullopt;
  QHash<QString, QString> renames;
  for (qsizetype i = 0; i < before.size(); ++i) {
    if (before[i].first != now[i].first) return std::nullopt;
    if (before[i].second != now[i].second) renames.insert(before[i].second, now[i].second);
  }
  return renames;
}

// Any one member row will do, as save_structure_members writes the same subjects into all of them.
// nullopt covers both an unknown structure and a table that cannot be opened.
std::optional<WageStructure> stored_wage_structure(const WageFiles& files, const QString& name) {
  Table t;
  if (!t.open(files.members, files.password)) return std::nullopt;
  t.first();
  if (!t.find(eq(kStructureField, name))) return std::nullopt;
  return WageStructure{name, t.text(kFirstSubjectField), t.text(kDetailSubjectField)};
}

// Replaces the structure's member rows as a whole. Every check comes before the removal, and each
// early return leaves the change uncommitted.
WageOutcome save_structure_members(const WageFiles& files, const WageStructure& structure, const QStringList& members,
                                   const platform::db::LoadedCounts* loaded, bool subjects_as_stored) {
  if (structure.name.isEmpty()) return wage_refused(kChooseTemplateMessage);
  WageStructure s = posting_subjects(structure.name, structure.first_subject, structure.detail_subject);
  AtomicChange change({files.members});
  Table t(files.members, files.password);
  if (!change.ok()) return wage_failed(change.error());
  // Checked once the change is open and before anything is read from the table, so the decisions
  // below rest on the records the caller saw.
  if (loaded && !change.expect_unchanged(*loaded, kStructureChangedMessage)) return wage_failed(kStructureChangedMessage);
  if (!t.is_open()) return wage_failed(t.error());
  t.first();
  // The stored subjects win over those passed in; a structure with no rows yet keeps the ones
  // given, or the defaults.
  if (subjects_as_stored && t.find(eq(kStructureField, s.name))) {
    s.first_subject = t.text(kFirstSubjectField);
    s.detail_subject = t.text(kDetailSubjectField);
  }
  // A structure jg.edb does not hold yet is a new one: it cannot take the name of
  // a deleted structure whose months are still kept.
  if (!members.isEmpty() && t.count(eq(kStructureField, s.name)) == 0) {
    if (const QString refusal = structure_months_refusal(files, s.name); !refusal.isEmpty())
      return wage_refused(refusal);
  }
  // A name picked from a list read before the roster changed (a person renamed or
  // deleted since) would have the structure pay nobody: refused. Members the
  // structures hold already pass as stored, whoever the roster holds now.
  QStringList stored;
  // Names are taken from all structures, not only this one, and before the removal below, which
  // would take this structure's own names out of the table.
  t.for_each({}, [&](const platform::db::Record& r) {
    stored.append(r.text(kMemberNameField));
    return true;
  });
  const QStringList roster = staff_names(files);
  for (const QString& member : members) {
    if (!stored.contains(member) && !roster.contains(member)) return wage_refused(kMemberGoneMessage.arg(member));
  }
  if (!t.remove(eq(kStructureField, s.name))) return wage_failed(t.error());
  // Rows are appended in the order of `members`, which structure_members later reads back. An
  // empty list leaves no rows, and the structure drops out of list_wage_structures.
  for (const QString& member : members) {
    if (!t.append({s.name, s.first_subject, s.detail_subject, member})) return wage_failed(t.error());
  }
  if (!change.commit()) return wage_failed(change.error());
  return {true, kSavedDoneMessage, false};
}

QString structure_template_path(const WageFiles& files, const QString& structure) {
  return folder_file(files.wages_folder, structure + QStringLiteral("mb.edb"));
}

WageOutcome create_structure_template(const WageFiles& files, const QString& structure, const QStringList& pay,
                                      const QStringList& deductions) {
  using platform::db::FieldType;
  platform::db::FieldList fields = {{kMemberNameField, FieldType::kText, 10}};
  // Names are trimmed as save_structure_items trims them, so template fields and stored items
  // agree. The order is member name, pay, deductions, sum.
  for (const QString& item : pay + deductions) fields.append({item.trimmed(), FieldType::kText, 20});
  fields.append({QStringLiteral("应发合计"), FieldType::kText, 12});
  // create_table replaces a template an earlier save made.
  if (!platform::db::create_table(structure_template_path(files, structure), fields, files.password)) {
    return wage_failed(platform::db::last_error());
  }
  return {true, kAddedDoneMessage, false};
}

WageOutcome save_structure_items(const WageFiles& files, const QString& structure, const QStringList& pay,
                                 const QStringList& deductions, const platform::db::LoadedCounts* loaded) {
  if (structure.isEmpty()) return wage_refused(kChooseTemplateMessage);
  // Refused before any table is opened, since these names must also serve as field names when the
  // template is created.
  const QString refusal = item_names_refusal(pay, deductions);
  if (!refusal.isEmpty()) return wage_refused(refusal);
  {
    // The inner scope ends the change and closes the table before the template is made. The
    // template is not part of the change: if creating it fails, the items are already committed.
    AtomicChange change({files.items});
    Table t(files.items, files.password);
    if (!change.ok()) return wage_failed(change.error());
    if (loaded && !change.expect_unchanged(*loaded, kStructureChangedMessage))
      return wage_failed(kStructureChangedMessage);
    if (!t.is_open()) return wage_failed(t.error());
    if (!t.remove(eq(kStructureField, structure))) return wage_failed(t.error());
    for (const QString& item : pay) {
      // The last value is the direction, true for pay and false for deductions; structure_items
      // splits the items by it.
      if (!t.append({structure, item.trimmed(), true})) return wage_failed(t.error());
    }
    for (const QString& item : deductions) {
      if (!t.append({structure, item.trimmed(), false})) return wage_failed(t.error());
    }
    if (!change.commit()) return wage_failed(change.error());
  }
  return create_structure_template(files, structure, pay, deductions);
}

// Neither number is padded: structure "A", 2024 and 3 give "A2024年3月". The pattern in
// structure_months_refusal matches this form, so the two must change together.
QString month_sheet_name(const QString& structure, int year, int month) {
  return structure + QString::number(year) + QStringLiteral("年") + QString::number(month) +
         QStringLiteral("月");
}

namespace {

// Whether the table holds `wanted` in `field`, blanks at the ends aside; nullopt
// when the table is there and cannot be read.
std::optional<bool> table_holds_name(const QString& table, const QString& field, const QString& wanted,
                                     const QString& password) {
  // A missing table or field cannot hold the name and counts as a plain no; only a table that
  // exists but fails to open gives nullopt, and the caller chooses what that means.
  if (!platform::db::table_file_exists(table)) return false;
  Table t;
  if (!t.open(table, password)) return std::nullopt;
  if (!t.has_field(field)) return false;
  return t.count(platform::db::where([&](const platform::db::Record& r) {
    return platform::text::trim_blanks(r.text(field)) == wanted;
  })) > 0;
}

}  // namespace

// Gathers what still carries the name, in sheet files, wage records and vouchers, and lists all of
// it in one message. An empty result means the name may be used.
QString structure_months_refusal(const WageFiles& files, const QString& name) {
  const QString wanted = platform::text::trim_blanks(name);
  if (wanted.isEmpty()) return {};
  // A table that cannot be read may hold it.
  const auto names_it = [&](const QString& table, const QString& field) {
    return table_holds_name(table, field, wanted, files.password).value_or(true);
  };
  // Its items still kept: a structure emptied of its members, not deleted (a delete
  // takes both). Its months are its own, and filling it again goes on with them.
  if (table_holds_name(files.items, kStructureField, wanted, files.password).value_or(false)) return {};
  QStringList holders;
  // The sheet files as month_sheet_name names them: the name, the year as the wage
  // window takes it (1 to 9999, no leading zero: "24" is a year too), the month.
  // A name ending in digits may so find another name's sheets ("A1" of 24 reads as
  // "A" of 124): the name then stays held, never freed over months it may carry.
  const QRegularExpression sheet(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(wanted) + QStringLiteral("[1-9][0-9]{0,3}年(?:[1-9]|1[0-2])月")));
  const QDir folder(platform::files::resolve_path(files.wages_folder));
  for (const QString& entry : folder.entryList(QDir::Files)) {
    // One sheet is enough to hold the name, so the search stops there.
    if (sheet.match(entry).hasMatch()) {
      holders << QStringLiteral("以前的工资表");
      break;
    }
  }
  if (names_it(files.records, kStructureField)) holders << QStringLiteral("工资记录");
  if (names_it(files.vouchers, kVoucherStructureField)) holders << QStringLiteral("工资凭证");
  return holders.isEmpty() ? QString()
                           : kStructureNameHeldMessage.arg(wanted, holders.join(QStringLiteral("、")));
}

// Removes items and members in one change, so neither stays behind without the other. Month
// sheets, records and vouchers are not touched; structure_months_refusal finds them if the name is
// asked for again.
WageOutcome delete_structure(const WageFiles& files, const QString& structure,
                             const platform::db::LoadedCounts* loaded,
                             const platform::db::LoadedCounts* items_loaded) {
  if (structure.isEmpty()) return wage_refused(kChooseTemplateMessage);
  AtomicChange change({files.items, files.members});
  Table items(files.items, files.password);
  Table members(files.members, files.password);
  if (!change.ok()) return wage_failed(change.error());
  if (loaded && !change.expect_unchanged(*loaded, kStructureChangedMessage)) return wage_failed(kStructureChangedMessage);
  // The two snapshots are independent: a caller may pass either, both or none, and a null one is
  // skipped.
  if (items_loaded && !change.expect_unchanged(*items_loaded, kStructureChangedMessage))
    return wage_failed(kStructureChangedMessage);
  if (!items.remove(eq(kStructureField, structure))) return wage_failed(items.error());
  if (!members.remove(eq(kStructureField, structure))) return wage_failed(members.error());
  if (!change.commit()) return wage_failed(change.error());
  return {true, {}, false};
}

QStringList first_level_subject_names(const WageFiles& files) {
  QStringList names = texts(files.first_subjects, files.password, QStringLiteral("总账科目"));
  // Records with an empty subject would otherwise show up as blank choices.
  names.removeAll(QString());
  return names;
}

// An empty first subject passes because posting_subjects replaces it with the defaults; an empty
// detail passes as none chosen. A detail must belong to the given first subject, not merely exist
// under another.
QString posting_subjects_refusal(const WageFiles& files, const QString& first, const QString& detail) {
  if (first.isEmpty()) return {};
  if (!first_level_subject_names(files).contains(first)) return kFirstSubjectNotInChartMessage.arg(first);
  if (!detail.isEmpty() && !detail_subject_names(files, first).contains(detail))
    return kDetailSubjectNotInChartMessage.arg(detail, first);
  return {};
}

// Details are kept in two tables; those of the first come ahead of those of the second, and a name
// in both appears twice.
QStringList detail_subject_names(const WageFiles& files, const QString& first) {
  const QString ledger = QStringLiteral("总账科目");
  const QString detail = QStringLiteral("明细科目");
  return texts(files.detail_subjects, files.password, detail, eq(ledger, first)) +
         texts(files.column_subjects, files.password, detail, eq(ledger, first));
}

QStringList staff_names(const WageFiles& files) { return texts(files.roster, files.password, kStaffNameField); }

// Each path element narrows the choice by one department field, so a path of two matches the first
// two fields and takes in everyone below. An empty path sets no condition and lists the whole
// roster; elements beyond the known fields are ignored.
QStringList staff_of_department(const WageFiles& files, const QStringList& path) {
  platform::db::Condition condition;
  for (int level = 0; level < path.size() && level < kDepartmentFields.size(); ++level) {
    condition = level == 0 ? eq(kDepartmentFields[0], path[0]) : condition && eq(kDepartmentFields[level], path[level]);
  }
  return texts(files.roster, files.password, kStaffNameField, condition);
}

}  // namespace wages
