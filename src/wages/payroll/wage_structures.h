#pragma once

// Wage structures: the members of each structure with its posting subjects
// (gzk\jg.edb, one WageMemberRecord per structure and member), its pay and
// deduction items (gzk\gzlm.edb, one WageItemRecord per item, pay items first)
// and the structure's template table (<structure>mb.edb). The design window
// runs the writers; the wage window reads the structures to lay out its sheets.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform::db {
class LoadedCounts;
}

namespace wages {

inline const QString kMemberTableName = QStringLiteral("jg.edb");
inline const QString kItemTableName = QStringLiteral("gzlm.edb");
inline const QString kWageRecordTableName = QStringLiteral("gzjl.edb");
// When each month's sheet was saved: one record per structure and month (结构名,
// 年, 月, 时间 in UTC to the millisecond), written in the save's change. A copy or
// a restore that sets file times anew leaves it as saved.
inline const QString kSheetTimeTableName = QStringLiteral("gzsj.edb");
inline const QString kDefaultFirstSubject = QStringLiteral("管理费用");
inline const QString kDefaultDetailSubject = QStringLiteral("工资");

inline const QString kChooseTemplateMessage = QStringLiteral("请选择一个要保存的模板");
inline const QString kSavedDoneMessage = QStringLiteral("保存完成");
inline const QString kAddedDoneMessage = QStringLiteral("添加完成");

// WageMemberRecord, WageItemRecord and WageRecord field names.
inline const QString kStructureField = QStringLiteral("结构名");
inline const QString kFirstSubjectField = QStringLiteral("一级科目");
inline const QString kDetailSubjectField = QStringLiteral("明细科目");
inline const QString kMemberNameField = QStringLiteral("姓名");
inline const QString kItemField = QStringLiteral("栏目");
inline const QString kItemDirectionField = QStringLiteral("方向");
inline const QString kPersonalField = QStringLiteral("是否个人");
inline const QString kYearField = QStringLiteral("年");
inline const QString kMonthField = QStringLiteral("月");
inline const QString kWageAmountField = QStringLiteral("工资金额");
inline const QString kMonthTotalName = QStringLiteral("本月合计");
// The field of a wage voucher line (pz.edb) that holds its structure's name.
inline const QString kVoucherStructureField = QStringLiteral("备用文本");

// The tables of the wages module and where it reads the staff and the subjects.
struct WageFiles {
  QString wages_folder;  // gzk
  QString members;       // gzk\jg.edb
  QString items;         // gzk\gzlm.edb
  QString records;       // gzk\gzjl.edb
  QString sheet_times;   // gzk\gzsj.edb (wage_posting.h)
  QString vouchers;      // hsk\pz.edb
  QString first_subjects;   // hsk\zzkm.edb
  QString detail_subjects;  // hsk\slkm.edb
  QString column_subjects;  // hsk\dlkm.edb
  QString staff_folder;  // rsk
  QString roster;        // rsk\hmc.edb
  QString departments;   // rsk\rsbm.edb
  QString print_settings;  // gzk\dycc.ini
  QString commission_folder;  // tck
  QString sales_folder;       // xsk
  QString commission_staff;   // rsk\tcyg.edb
  QString password;
};
WageFiles wage_files(const QString& wages_folder, const QString& books_folder, const QString& staff_folder,
                     const QString& password, const QString& commission_folder = {},
                     const QString& sales_folder = {});

// What a writer did; `message` for the window (with the error icon when `error`).
struct WageOutcome {
  bool done = false;
  QString message;
  bool error = false;
};

struct WageStructure {
  QString name;
  QString first_subject;
  QString detail_subject;
  friend bool operator==(const WageStructure&, const WageStructure&) = default;
};

struct WageItem {
  QString name;
  bool pay = true;  // false: a deduction
  friend bool operator==(const WageItem&, const WageItem&) = default;
};

// Each structure of jg.edb once, names in ascending (GBK) order, with the
// subjects of its first member record.
QList<WageStructure> list_wage_structures(const WageFiles& files);
// The members of a structure in record order (a name twice gives two entries).
QStringList structure_members(const WageFiles& files, const QString& structure);
// The items of a structure: its pay items, then its deductions, each in record order.
QList<WageItem> structure_items(const WageFiles& files, const QString& structure);

// The subjects a structure posts to: an empty first-level subject gives
// 管理费用 / 工资 whatever the detail holds.
WageStructure posting_subjects(const QString& structure, const QString& first, const QString& detail);

// Why a typed structure name cannot be a structure (empty, taken, or unusable in a
// file name), or empty when it can.
QString structure_name_refusal(const QString& name, const QStringList& existing);

// A save from a window whose structure tables changed since it read them (another
// window saved): refused, nothing written.
inline const QString kStructureChangedMessage = QStringLiteral("工资结构已在别处修改，请关闭本窗口后重新打开");

// What a window drawn from the structure relies on in `tables` (jg.edb, gzlm.edb):
// the structure's own records (over `fields`, all when none), so that a save is
// refused when they changed, and not when another structure was saved.
platform::db::LoadedCounts structure_records_loaded(const WageFiles& files, const QString& structure,
                                                   const QStringList& tables, const QStringList& fields = {});

// What a month's sheet is drawn from: the structure's members (jg.edb) and items
// (gzlm.edb), without its posting subjects, which the wage save takes as stored at
// the save (a subject renamed in the books meanwhile is posted under its name of now).
platform::db::LoadedCounts sheet_records_loaded(const WageFiles& files, const QString& structure);
// The structure's member records in jg.edb now, in file order: each one's record
// key and name.
using MemberRecords = QList<std::pair<qint64, QString>>;
MemberRecords structure_member_records(const WageFiles& files, const QString& structure);
// The members renamed (old name → name of now) between `before` and `now`, when
// they are the same records in the same order and only names changed: a rename of
// a person in the roster carries his structures' records in place. nullopt when
// the members changed otherwise (added, removed, moved: the design window writes
// them afresh).
std::optional<QHash<QString, QString>> carried_member_renames(const MemberRecords& before, const MemberRecords& now);
// The structure `name` as jg.edb holds it now (its subjects those of its first
// member record); nullopt when it has no record.
std::optional<WageStructure> stored_wage_structure(const WageFiles& files, const QString& name);

// Replaces the structure's member records (one change): "保存完成". A new
// structure (jg.edb holds none of the name) whose name a deleted one's months
// still carry is refused (`structure_months_refusal`), nothing written. With `loaded`
// (jg.edb's change count from when the window listed the members), refused with
// kStructureChangedMessage when the table changed since.
// A member no structure holds yet whom the roster does not hold (now) is refused:
// kMemberGoneMessage. With `subjects_as_stored`, a structure jg.edb holds keeps the
// posting subjects it holds at the save (a window that left them as shown: a
// subject renamed in the books since is the structure's under its name of now).
inline const QString kMemberGoneMessage = QStringLiteral("员工“%1”已不在人事档案中，请重新选择");
WageOutcome save_structure_members(const WageFiles& files, const WageStructure& structure, const QStringList& members,
                                   const platform::db::LoadedCounts* loaded = nullptr, bool subjects_as_stored = false);
// Replaces the structure's item records (one change) and its template table: "添加完成".
// Refused without a structure, and for an empty or repeated item name; with `loaded`
// (gzlm.edb's change count from when the window listed the items), when the table
// changed since (kStructureChangedMessage).
WageOutcome save_structure_items(const WageFiles& files, const QString& structure, const QStringList& pay,
                                 const QStringList& deductions, const platform::db::LoadedCounts* loaded = nullptr);
// The template table: 姓名 (text 10), one text 20 per item, 应发合计 (text 12).
WageOutcome create_structure_template(const WageFiles& files, const QString& structure, const QStringList& pay,
                                      const QStringList& deductions);
QString structure_template_path(const WageFiles& files, const QString& structure);
// The file name of a structure's sheet of a month: <structure><year>年<month>月.
QString month_sheet_name(const QString& structure, int year, int month);
// A structure deleted in the design window leaves its months: the sheet files,
// the wage records and the wage voucher lines, which name it. A new structure of
// that name would open those months as its own and its save of one would replace
// them. `name` (compared without the blanks at its ends) cannot name a new
// structure while they do: the refusal (%1 the name, %2 what holds it), empty when free.
// A name whose items gzlm.edb still holds is free: saving an empty member list hides
// a structure and keeps its items (only 删除分类 removes them), and filling it again
// under its own name takes up its own months.
inline const QString kStructureNameHeldMessage = QStringLiteral("分类名称“%1”仍被%2使用，请换一个名称");
QString structure_months_refusal(const WageFiles& files, const QString& name);

// Removes the structure's records of gzlm.edb and jg.edb in one change. With
// `loaded` (the structure's jg.edb records as the window listed them) and
// `items_loaded` (its gzlm.edb records then), refused with kStructureChangedMessage,
// nothing removed, when they changed since: the window would delete members or
// items it never showed, or a structure made again in its likeness.
WageOutcome delete_structure(const WageFiles& files, const QString& structure,
                             const platform::db::LoadedCounts* loaded = nullptr,
                             const platform::db::LoadedCounts* items_loaded = nullptr);

// A structure's posting subjects typed in the design window's boxes that the
// chart does not hold: refused, naming the box (%1: the text typed; %2: the
// first-level subject).
inline const QString kFirstSubjectNotInChartMessage =
    QStringLiteral("自动核算时的一级科目“%1”不在会计科目中，请从列表中选择");
inline const QString kDetailSubjectNotInChartMessage =
    QStringLiteral("自动核算时的明细科目“%1”不是“%2”的明细科目，请从列表中选择");
// Why the subjects typed for a structure cannot be posted to (the message names
// the box), or empty. An empty first-level subject is the default one, whose
// detail the wage save checks.
QString posting_subjects_refusal(const WageFiles& files, const QString& first, const QString& detail);

// The choices of the design window's subject boxes and staff lists.
QStringList first_level_subject_names(const WageFiles& files);
// The detail subjects of `first` in slkm.edb, then in dlkm.edb.
QStringList detail_subject_names(const WageFiles& files, const QString& first);
QStringList staff_names(const WageFiles& files);
// The staff whose department path begins with `path` (one to three names).
QStringList staff_of_department(const WageFiles& files, const QStringList& path);

}  // namespace wages
