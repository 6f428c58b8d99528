#pragma once

// The staff roster's three table files in the staff folder: the roster hmc.edb
// (one RosterRecord per staff member), the departments rsbm.edb (one
// DepartmentRow per department path) and the option lists rssz.edb (one
// OptionRow per choice of a card field). The roster window is their only writer;
// every routine here opens what it needs, closes it before it returns and says
// what happened in an outcome the window shows.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class LoadedCounts;
}

namespace wages {

inline const QString kRosterTableName = QStringLiteral("hmc.edb");
inline const QString kDepartmentTableName = QStringLiteral("rsbm.edb");
inline const QString kOptionTableName = QStringLiteral("rssz.edb");
// The roster's note of its renames (made by the first rename): per rename, the
// person's record key, his 档案编号, the name he had and took, and when (UTC, to
// the millisecond). The month wage
// sheets and gzjl keep the names they were saved under, and only this tells, in a
// later run, a renamed member from one who left.
inline const QString kStaffRenameTableName = QStringLiteral("gmjl.edb");

// The fields of RosterRecord in field order: the list grid shows field n in
// column n - 1, the print flags work by position and the edit card names fields
// by number.
inline constexpr int kRosterFieldCount = 37;
const QStringList& roster_field_names();
inline const QString kStaffNumberField = QStringLiteral("档案编号");
inline const QString kStaffNameField = QStringLiteral("姓名");
inline const QString kPhotoField = QStringLiteral("照片");
inline const QStringList kDepartmentFields = {QStringLiteral("一级部门"), QStringLiteral("二级部门"),
                                              QStringLiteral("三级部门")};
// The four long texts, in the order of the card's four text pages.
inline const QStringList kLongTextFields = {QStringLiteral("个人简历"), QStringLiteral("家庭成员"),
                                            QStringLiteral("奖惩记录"), QStringLiteral("培训记录")};
inline constexpr int kPhotoLimit = 72000;  // bytes
inline const QString kFirstStaffNumber = QStringLiteral("1001");

// DepartmentRow and OptionRow field names.
inline const QStringList kDepartmentLevelFields = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
inline const QString kOptionListField = QStringLiteral("大类");
inline const QString kOptionChoiceField = QStringLiteral("小类");

inline const QString kDuplicateNumberMessage = QStringLiteral("编号不能重复,请修改");
inline const QString kPhotoTooLargeMessage = QStringLiteral("图片太大，请修改为700*840尺寸");
inline const QString kSavedMessage = QStringLiteral("保存成功");
inline const QString kSaveFailedMessage = QStringLiteral("保存失败");
inline const QString kDepartmentNameMissing = QStringLiteral("请填写部门名称");
inline const QString kDepartmentNameRepeated = QStringLiteral("名称重复。请修改");
inline const QString kNoDepartmentChosen = QStringLiteral("请选择删除对象");
inline const QString kDeleteDepartmentQuestion = QStringLiteral("确定要删除部门%1及其下级部门吗?");
// A department button of a window whose lists show a department (or parent) that
// another window renamed or deleted since: nothing is written.
inline const QString kDepartmentsChangedMessage = QStringLiteral("部门已在别处修改，请关闭本窗口后重新打开");

// A file of a data folder (the folder empty: the name alone).
QString folder_file(const QString& folder, const QString& name);

// Where the tables are and how they open.
struct RosterFiles {
  QString roster;       // hmc.edb
  QString departments;  // rsbm.edb
  QString options;      // rssz.edb
  QString print_settings;  // dycc.ini
  QString renames;         // gmjl.edb
  QString password;
};
RosterFiles roster_files(const QString& staff_folder, const QString& password);

// What a writing routine did: `done` only after its commit; `message` for the
// window to show (with the error icon when `error`), empty when nothing is said.
struct RosterOutcome {
  bool done = false;
  QString message;
  bool error = false;
};

// A field's text as the roster shows it: a date never set ("1899年12月30日",
// "100年1月1日") is empty.
QString shown_field_text(const QString& stored_text);

// A staff record as a window knows it: the record's stable row id (its bookmark,
// which no other record ever takes, whatever is appended or deleted) and the
// 档案编号 and 姓名 the window shows for it. Every write and delete names its record
// so, and is refused with kStaffChangedMessage, nothing written, when the record is
// gone or no longer holds that number and name (another window changed it).
struct StaffKey {
  qint64 id = 0;
  QString number;
  QString name;
  friend bool operator==(const StaffKey&, const StaffKey&) = default;
};
inline const QString kStaffChangedMessage = QStringLiteral("人事档案已在别处修改，请关闭本窗口后重新打开");

// One record's row id, its texts, field 1 … 37 (the photo's as the table gives
// it), and its photo bytes.
struct RosterRow {
  qint64 id = 0;
  QStringList texts;
  QByteArray photo;
  StaffKey key() const { return {id, texts.value(0), texts.value(1)}; }
};
// Every record in record order; `ok` false when the roster could not be read.
QList<RosterRow> load_roster(const RosterFiles& files, bool* ok = nullptr);
// The record of row id `id`; an empty row (id 0) when there is none.
RosterRow load_staff(const RosterFiles& files, qint64 id);

// Appends a blank record; the first record of an empty roster gets "1001".
// `count_after` is the number of records after the append, `id` the new record's.
RosterOutcome append_staff_record(const RosterFiles& files, int* count_after = nullptr, qint64* id = nullptr);
// Refused (core::delete_refusal, nothing written) while a table that must name a
// roster person (the commissioned staff, the commission links, the handler list) still names the
// person by name, unless another person of the roster has that name too.
RosterOutcome delete_staff(const RosterFiles& files, const StaffKey& staff);
// A new 姓名, taken without the blanks at its ends, is carried into every table
// that names staff by name (the map of references: the commissioned staff, the
// commission links, the handler list, the wage structures' members) in one change
// with the roster; a record's first name is carried nowhere. It is refused, nothing written, when
// those tables name the old name and cannot tell whom they mean: another person
// has the old name too (kStaffNamesakeMessage), or has the new one or they name
// it already (kStaffNameTakenMessage). A name is stored without the blanks at its
// ends, and compared so.
inline const QString kStaffNamesakeMessage =
    QStringLiteral("另有职员也叫“%1”，%2中的“%1”分不清是哪一位，不能修改姓名");
inline const QString kStaffNameTakenMessage =
    QStringLiteral("“%1”已被其他职员或%2使用，%2中的“%3”改名后将分不清是哪一位，不能修改姓名");
// A name those tables hold is not emptied: they would name nobody.
inline const QString kStaffNameNeededMessage = QStringLiteral("职员“%1”仍被%2使用，姓名不能为空");
// Writes a typed text into the field of the record. A number is taken as
// typed_key reads it (blanks around and full-width digits aside), and one another
// record holds, read so too, is refused with kDuplicateNumberMessage; a text its
// field cannot hold, naming the field. Only non-empty numbers take part in the
// uniqueness rule.
//
// `shown` is the field's text as the window showed it (null: as stored now): the
// text typed replaces only that one, so a field another window changed since is
// refused with kStaffChangedMessage, nothing written; typed back to it, nothing
// is written.
RosterOutcome save_staff_text(const RosterFiles& files, const StaffKey& staff, const QString& field,
                              const QString& text, const QString* shown = nullptr);
// The people the roster renamed since `since` (save_staff_text notes each rename
// in gmjl.edb with its time, in this run or an earlier one; a null `since` takes
// every rename) whom it holds still: the name each had at `since`, found by his
// record, with his name of now. A month's wage sheet keeps the names it was saved
// under (the rename carries no history), so 工资编辑 carries a month saved at
// `since` to the rows of now by this, a swap of two names and a newcomer under a
// name someone gave up included. A name two people had then is left out: it may
// mean either. So is a record whose name of now is not the last the note gave it
// (the record is another's: the roster was put back without the note, or the key
// was given again).
QHash<QString, QString> staff_renamed(const RosterFiles& files, const QDateTime& since = {});
// Puts the department `name` at `level` (1 to 3) of the staff member's
// department path (一级部门, 二级部门, 三级部门), in one write: a lower level
// is kept while the path down to it is one rsbm.edb holds under the new name,
// and emptied with every level below it otherwise, so that the record never
// names a department under a parent it does not belong to. A name rsbm.edb does
// not hold under the record's upper levels (the window's choices are older than
// a change of the departments elsewhere) is refused with
// kDepartmentsChangedMessage, nothing written. `shown` is the three levels as
// the window showed them: a path changed elsewhere since is refused with
// kStaffChangedMessage.
RosterOutcome save_staff_department(const RosterFiles& files, const StaffKey& staff, int level,
                                    const QString& name, const QStringList* shown = nullptr);
// `shown` as for save_staff_text: the date the window showed, as its text.
RosterOutcome save_staff_date(const RosterFiles& files, const StaffKey& staff, const QString& field,
                              const QDate& date, const QString* shown = nullptr);
// A picture of more than kPhotoLimit bytes is refused with kPhotoTooLargeMessage.
// `shown` as for save_staff_text: the photo the window showed, which the picture
// replaces; one saved elsewhere since is refused with kStaffChangedMessage.
RosterOutcome save_staff_photo(const RosterFiles& files, const StaffKey& staff, const QByteArray& bytes,
                               const QByteArray* shown = nullptr);
// The four long texts of kLongTextFields in one write: "保存成功" or "保存失败". Only
// the texts that differ from those `shown` (null: as stored now) are written, onto
// the record as it is now; one of them changed elsewhere since it was shown
// refuses the write with kStaffChangedMessage.
RosterOutcome save_long_texts(const RosterFiles& files, const StaffKey& staff, const QStringList& texts,
                              const QStringList* shown = nullptr);

// Departments. Lists keep the order of first appearance in rsbm.edb; empty
// names are left out.
QStringList departments_at_level(const RosterFiles& files, int level);  // every name of level 1, 2 or 3
QStringList second_level_departments(const RosterFiles& files, const QString& first);
QStringList third_level_departments(const RosterFiles& files, const QString& first, const QString& second);
// The path the department buttons act on: level 1 (first), 2 (first, second)
// or 3 (all three); names beyond the level are ignored.
struct DepartmentPath {
  int level = 0;
  QString first = {};
  QString second = {};
  QString third = {};
};
// A typed department name as it is stored and compared: without the blanks at
// its ends, which would make it look like its sibling or match no staff record.
QString department_name(const QString& typed);
// Adds `name` at the path's level under its parents (level 1: a new first level;
// 2: under `first`; 3: under first/second), filling the parent's row when it
// ends there. An empty name and a name already under the same parent are refused,
// and so is a parent rsbm.edb no longer holds (kDepartmentsChangedMessage).
RosterOutcome add_department(const RosterFiles& files, const DepartmentPath& parent, const QString& name);
// Renames the department the path ends at, in rsbm.edb and in every record of the
// tables the map of references says name a department (the staff roster, the
// handler list) under that path, in one atomic change; refused for an empty name,
// a name already under the same parent, or a path rsbm.edb no longer holds
// (kDepartmentsChangedMessage).
RosterOutcome rename_department(const RosterFiles& files, const DepartmentPath& path, const QString& name);
// Why the department of the path cannot be deleted: a record of a table that names
// departments still stands under it ("部门“门店”仍被人员花名册使用，不能删除"), or
// rsbm.edb no longer holds the path (kDepartmentsChangedMessage); empty when it can.
QString department_delete_refusal(const RosterFiles& files, const DepartmentPath& path);
// Removes every row of the path, unless department_delete_refusal refuses it;
// the parent keeps a row of its own so that it stays in the lists.
RosterOutcome delete_department(const RosterFiles& files, const DepartmentPath& path);

// Option lists.
struct OptionList {
  QString name;
  QStringList choices;  // an empty list is stored as one empty choice
  friend bool operator==(const OptionList&, const OptionList&) = default;
};
// The twelve lists written into an empty rssz.edb, each with the choice "请修改名称".
const QStringList& default_option_lists();
inline const QString kDefaultOptionChoice = QStringLiteral("请修改名称");
// Writes the default rows when rssz.edb holds no record.
RosterOutcome ensure_default_options(const RosterFiles& files);
// The lists sorted by name, each with its choices sorted (the tree's content).
QList<OptionList> load_option_lists(const RosterFiles& files);
// The choices of the list `name` in table order; `found` false when no row
// carries that name (the card cell then takes plain text).
QStringList option_choices(const RosterFiles& files, const QString& name, bool* found);
// Replaces every row of rssz.edb by the lists, in one change: a failure keeps the old rows.
// Names are stored without the blanks at their ends (a card label names its list
// as it is). Refused, nothing written: a list named as another is, or a choice as
// another of its list is (blanks at the ends aside): read back, the two would be
// one.
// With `loaded` (rssz.edb as the window read the lists), refused with
// kOptionsChangedMessage, nothing written, when the lists moved since: the tree
// on screen would put back what another window saved meanwhile.
inline const QString kOptionsChangedMessage = QStringLiteral("基本情况已在别处修改，请关闭本窗口后重新打开");
inline const QString kOptionListNameTaken = QStringLiteral("基本情况中有两个“%1”，请修改其中一个的名称");
inline const QString kOptionChoiceTaken = QStringLiteral("基本情况“%1”中有两个“%2”，请修改其中一个");
RosterOutcome save_option_lists(const RosterFiles& files, const QList<OptionList>& lists,
                                const platform::db::LoadedCounts* loaded = nullptr);

}  // namespace wages
