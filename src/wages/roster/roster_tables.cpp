#include "wages/roster/roster_tables.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "core/shared/document_separators.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/record_edits.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace wages {

using platform::db::AtomicChange;
using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;

namespace {

RosterOutcome done() { return {true, {}, false}; }

const QString kRenamedRecordField = QStringLiteral("记录号");
const QString kRenamedFromField = QStringLiteral("原姓名");
const QString kRenamedToField = QStringLiteral("新姓名");
const QString kRenamedAtField = QStringLiteral("时间");

// A moment as the note holds it: texts in this form compare as the moments do.
QString rename_time_text(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// gmjl.edb's layout: the number and names as wide as the roster holds them.
bool make_staff_rename_table(const RosterFiles& files, QString* error) {
  bool ok = false;
  const platform::db::FieldList roster = platform::db::table_fields(files.roster, files.password, &ok);
  if (!ok) {
    *error = platform::db::last_error();
    return false;
  }
  const auto width = [&](const QString& name) {
    for (const platform::db::FieldDef& f : roster)
      if (f.name == name) return f.width;
    return 0;
  };
  const platform::db::FieldList fields = {{kRenamedRecordField, FieldType::kLong, 0},
                                          {kStaffNumberField, FieldType::kText, width(kStaffNumberField)},
                                          {kRenamedFromField, FieldType::kText, width(kStaffNameField)},
                                          {kRenamedToField, FieldType::kText, width(kStaffNameField)},
                                          {kRenamedAtField, FieldType::kText, 23}};
  if (platform::db::make_table_if_missing(files.renames, fields, files.password)) return true;
  *error = platform::db::last_error();
  return false;
}
RosterOutcome refused(const QString& message) { return {false, message, false}; }
RosterOutcome failed(const QString& message) { return {false, message, true}; }

// The record's number and name as the roster shows them.
StaffKey shown_key(Table& t) {
  return {t.bookmark(), shown_field_text(t.text(kStaffNumberField)), shown_field_text(t.text(kStaffNameField))};
}

// The table open at the record of `id`, or the failure to say.
bool open_id(Table& t, const RosterFiles& files, qint64 id, RosterOutcome* outcome) {
  if (!t.open(files.roster, files.password)) {
    *outcome = failed(t.error());
    return false;
  }
  if (id <= 0 || !t.go_bookmark(id)) {
    *outcome = failed(kStaffChangedMessage);
    return false;
  }
  return true;
}

// The table open at the staff member's record, refused when it is gone or holds
// another number or name than the window shows.
bool open_at(Table& t, const RosterFiles& files, const StaffKey& staff, RosterOutcome* outcome) {
  if (!open_id(t, files, staff.id, outcome)) return false;
  if (!(shown_key(t) == staff)) {
    *outcome = failed(kStaffChangedMessage);
    return false;
  }
  return true;
}

RosterOutcome committed(Table& t) {
  if (!t.commit()) return failed(t.error());
  t.close();
  return done();
}

const QString& level_field(int level) { return kDepartmentLevelFields[std::clamp(level, 1, 3) - 1]; }

// Rows of the path's parents and, from `depth` on, nothing more: the condition
// of every row under (first … up to `depth` levels).
platform::db::Condition under(const DepartmentPath& p, int depth) {
  platform::db::Condition c = eq(kDepartmentLevelFields[0], p.first);
  if (depth >= 2) c = c && eq(kDepartmentLevelFields[1], p.second);
  if (depth >= 3) c = c && eq(kDepartmentLevelFields[2], p.third);
  return c;
}

QStringList distinct_level(Table& t, int level, const platform::db::Condition& condition) {
  QStringList names;
  t.for_each(condition, [&](const platform::db::Record& r) {
    const QString name = r.text(level_field(level));
    if (!name.isEmpty() && !names.contains(name)) names.append(name);
    return true;
  });
  return names;
}

// Whether `name` already stands under the parents of `path`'s own level.
bool sibling_exists(Table& t, const DepartmentPath& path, int level, const QString& name) {
  DepartmentPath probe = path;
  if (level == 1) probe.first = name;
  if (level == 2) probe.second = name;
  if (level == 3) probe.third = name;
  return t.count(under(probe, level)) > 0;
}

// Whether rsbm.edb still holds the path (a window's lists may be older).
bool path_stored(Table& departments, const DepartmentPath& path) {
  return departments.count(under(path, std::clamp(path.level, 1, 3))) > 0;
}

QString path_name(const DepartmentPath& path) {
  return path.level <= 1 ? path.first : path.level == 2 ? path.second : path.third;
}

// A table of the staff folder that names departments, as the map of references
// lists it: the file, what a refusal calls it, and its field of each level.
struct DepartmentHolder {
  QString file;
  QString caption;
  QStringList level_fields;  // of levels 1 to 3; empty where the table has none
  bool owned = false;        // its departments go with the department: cut back on a delete
};

QList<DepartmentHolder> department_holders(const RosterFiles& files) {
  QList<DepartmentHolder> holders;
  const QString folder = QFileInfo(files.roster).path();
  for (const core::ReferenceHolder& h : core::holders_of(core::RecordKind::kDepartment)) {
    const QString name = h.file.section(u'\\', -1);
    const QString file = name.compare(kRosterTableName, Qt::CaseInsensitive) == 0 ? files.roster : folder_file(folder, name);
    auto it = std::find_if(holders.begin(), holders.end(), [&](const DepartmentHolder& d) { return d.file == file; });
    if (it == holders.end()) {
      holders.append({file, h.caption, QStringList(3, QString()), h.hold == core::Hold::kOwned});
      it = holders.end() - 1;
    }
    const qsizetype level = kDepartmentLevelFields.indexOf(h.home_field);
    if (level >= 0) it->level_fields[level] = h.field;
  }
  return holders;
}

// The records of a holder under the path down to its level.
platform::db::Condition holder_under(const DepartmentHolder& holder, const DepartmentPath& path) {
  const QString names[3] = {path.first, path.second, path.third};
  platform::db::Condition c = eq(holder.level_fields[0], names[0]);
  for (int level = 2; level <= std::clamp(path.level, 1, 3); ++level) c = c && eq(holder.level_fields[level - 1], names[level - 1]);
  return c;
}

bool holds_levels(Table& t, const DepartmentHolder& holder, int level) {
  for (int l = 0; l < level; ++l)
    if (holder.level_fields[l].isEmpty() || !t.has_field(holder.level_fields[l])) return false;
  return true;
}

}  // namespace

QString folder_file(const QString& folder, const QString& name) {
  return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

const QStringList& roster_field_names() {
  static const QStringList names = {
      "档案编号", "姓名",     "在职职位", "政治面貌",   "存在状态",     "文化程度",     "所学专业",     "岗位",
      "性别",     "出生年月", "职称",     "民族",       "婚况",         "籍贯",         "身高体重",     "入党团时间",
      "入本单位时间", "参加工作时间", "原工作单位", "毕业学校", "一级部门", "二级部门", "三级部门", "银行帐号",
      "养老保险帐号", "医疗保险帐号", "身份证号码", "手机号码", "电子邮件", "住宅电话", "家庭住址", "户口所在地",
      "个人简历", "家庭成员", "奖惩记录", "培训记录", "照片"};
  return names;
}

RosterFiles roster_files(const QString& staff_folder, const QString& password) {
  return {folder_file(staff_folder, kRosterTableName),      folder_file(staff_folder, kDepartmentTableName),
          folder_file(staff_folder, kOptionTableName),      folder_file(staff_folder, QStringLiteral("dycc.ini")),
          folder_file(staff_folder, kStaffRenameTableName), password};
}

QString shown_field_text(const QString& stored_text) {
  return platform::text::is_empty_date_text(stored_text) ? QString() : stored_text;
}

QList<RosterRow> load_roster(const RosterFiles& files, bool* ok) {
  QList<RosterRow> rows;
  Table t;
  const bool opened = t.open(files.roster, files.password);
  if (ok) *ok = opened;
  if (!opened) return rows;
  const int fields = t.field_count();
  QList<int> binary;
  const platform::db::FieldList defs = t.fields();
  for (int i = 0; i < defs.size(); ++i) {
    if (defs[i].type == FieldType::kBinary) binary.append(i + 1);
  }
  for (t.first(); !t.eof(); t.next()) {
    RosterRow row;
    row.id = t.bookmark();
    for (int j = 1; j <= fields; ++j) {
      // A picture is no text: its cell stays empty and the bytes travel beside.
      if (binary.contains(j)) {
        row.texts.append(QString());
        if (row.photo.isEmpty()) row.photo = t.bytes(j);
      } else {
        row.texts.append(shown_field_text(t.text(j)));
      }
    }
    rows.append(row);
  }
  return rows;
}

RosterRow load_staff(const RosterFiles& files, qint64 id) {
  Table t;
  RosterOutcome outcome;
  if (!open_id(t, files, id, &outcome)) return {};
  RosterRow row;
  row.id = id;
  const platform::db::FieldList defs = t.fields();
  for (int j = 1; j <= defs.size(); ++j) {
    if (defs[j - 1].type == FieldType::kBinary) {
      row.texts.append(QString());
      if (row.photo.isEmpty()) row.photo = t.bytes(j);
    } else {
      row.texts.append(shown_field_text(t.text(j)));
    }
  }
  return row;
}

RosterOutcome append_staff_record(const RosterFiles& files, int* count_after, qint64* id) {
  Table t;
  if (!t.open(files.roster, files.password)) return failed(t.error());
  const int before = t.count();
  // The very first staff member is numbered; later ones get their number typed.
  const bool ok = before == 0 ? t.append({kFirstStaffNumber}) : t.append_blank();
  if (!ok) return failed(t.error());
  if (count_after) *count_after = before + 1;
  if (id) *id = t.bookmark();
  return committed(t);
}

namespace {

constexpr core::RecordKind kStaffKind = core::RecordKind::kStaff;

// The roster and the tables that name its staff, in one change: nothing can come
// to name a person between the check and the write.
QStringList staff_change_files(const RosterFiles& files) {
  QStringList paths = {files.roster};
  for (const QString& path : core::reference_files(kStaffKind, false))
    if (!paths.contains(path)) paths << path;
  return paths;
}

RosterOutcome committed(AtomicChange& change) {
  if (!change.commit()) return failed(change.error());
  return done();
}

// The new name of the person at `t`'s record, with every table that names staff
// following it, or why it cannot: they name people by name only, so they follow
// only while the old name is that one person's and the new one nobody's.
RosterOutcome rename_staff(Table& t, const RosterFiles& files, const StaffKey& staff, const QString& name,
                           AtomicChange& change) {
  const QString before = t.text(kStaffNameField);
  if (before == name) return done();
  const core::ReferencePasswords passwords{files.password, {}};
  const QStringList holders =
      before.isEmpty() ? QStringList() : core::carried_holders_naming(kStaffKind, {{}, before, {}}, passwords);
  if (!holders.isEmpty()) {
    const QString held_in = holders.join(QStringLiteral("、"));
    // The tables would name nobody.
    if (name.isEmpty()) return refused(kStaffNameNeededMessage.arg(before, held_in));
    if (t.count(eq(kStaffNameField, before)) > 1)
      return refused(kStaffNamesakeMessage.arg(before, held_in));
    if (t.count(eq(kStaffNameField, name)) > 0 ||
        !core::carried_holders_naming(kStaffKind, {{}, name, {}}, passwords).isEmpty())
      return refused(kStaffNameTakenMessage.arg(name, held_in, before));
  }
  // The note of renames joins the change before its first write, made (outside it)
  // only now that the rename goes ahead: a refusal leaves the folder as it was.
  QString error;
  if (!before.isEmpty() && (!make_staff_rename_table(files, &error) || !change.add(files.renames)))
    return failed(error.isEmpty() ? change.error() : error);
  if (!t.set(kStaffNameField, name)) return failed(t.error());
  if (!core::carry_rename(kStaffKind, {staff.number, before, {}}, {staff.number, name, {}}, files.password, &error))
    return failed(error);
  // The note goes with the rename: a later run tells by it a renamed member of a
  // month saved before from one who left.
  if (!before.isEmpty()) {
    Table note;
    if (!note.open(files.renames, files.password) ||
        !note.append({staff.id, t.text(kStaffNumberField), before, name,
                      rename_time_text(QDateTime::currentDateTimeUtc())}))
      return failed(note.error());
  }
  return committed(change);
}

}  // namespace

QHash<QString, QString> staff_renamed(const RosterFiles& files, const QDateTime& since) {
  QHash<QString, QString> renamed;
  if (!platform::db::table_file_exists(files.renames)) return renamed;
  Table note;
  Table t;
  if (!note.open(files.renames, files.password) || !t.open(files.roster, files.password)) return renamed;
  // A rename noted in the very millisecond of `since` counts as after it: a month
  // is saved before the rename that follows it commits.
  const QString from_time = since.isValid() ? rename_time_text(since) : QString();
  // Per record, the name it had at `since` (the first rename since) and the last
  // name the note gave it.
  QHash<qint64, QString> then;
  QHash<qint64, QString> last;
  QList<qint64> records;
  for (note.first(); !note.eof(); note.next()) {
    const auto id = static_cast<qint64>(note.number(kRenamedRecordField));
    last[id] = note.text(kRenamedToField);
    if (note.text(kRenamedAtField) < from_time || then.contains(id)) continue;
    then.insert(id, note.text(kRenamedFromField));
    records << id;
  }
  QHash<QString, int> had;
  for (const qint64 id : records) {
    if (!t.go_bookmark(id)) continue;
    const QString now = t.text(kStaffNameField);
    if (now != last.value(id)) continue;
    const QString old_name = then.value(id);
    ++had[old_name];
    if (old_name != now) renamed.insert(old_name, now);
  }
  for (auto it = had.constBegin(); it != had.constEnd(); ++it)
    if (it.value() > 1) renamed.remove(it.key());
  return renamed;
}

RosterOutcome delete_staff(const RosterFiles& files, const StaffKey& staff) {
  AtomicChange change(staff_change_files(files));
  if (!change.ok()) return failed(change.error());
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome;
  // While another person has the name, what names it may mean them.
  const QString name = t.text(kStaffNameField);
  if (!name.isEmpty() && t.count(eq(kStaffNameField, name)) == 1) {
    const QString refusal = core::delete_refusal(kStaffKind, {{}, name, {}}, {files.password, {}});
    if (!refusal.isEmpty()) return refused(refusal);
  }
  if (!t.remove()) return failed(t.error());
  return committed(change);
}

RosterOutcome save_staff_text(const RosterFiles& files, const StaffKey& staff, const QString& field,
                              const QString& typed, const QString* shown) {
  // A name with blanks at its ends would look like another person's and match
  // none of the tables that name people.
  // A number typed with blanks around or in full-width digits is the number it
  // reads as: stored so, it can pass for no free number beside another's.
  const QString text = field == kStaffNameField     ? platform::text::trim_blanks(typed)
                       : field == kStaffNumberField ? platform::text::typed_key(typed)
                                                    : typed;
  if (shown && *shown == text) return done();
  const bool name = field == kStaffNameField;
  // A name becomes the handler inside the documents' packed header texts: a
  // separator in it would shift every part after it.
  if (const QString refusal = name ? core::document_separator_refusal(text, field) : QString(); !refusal.isEmpty())
    return refused(refusal);
  const QString refusal = platform::db::text_refusal(files.roster, files.password, field, text, field);
  if (!refusal.isEmpty()) return refused(refusal);
  // A new name is carried into the tables that name the person, in one change.
  std::optional<AtomicChange> change;
  if (name) {
    change.emplace(staff_change_files(files));
    if (!change->ok()) return failed(change->error());
  }
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome;
  if (shown) {
    const QString stored = shown_field_text(t.text(field));
    if (stored != *shown && stored != text) return failed(kStaffChangedMessage);
  }
  if (name) return rename_staff(t, files, staff, text, *change);
  if (field == kStaffNumberField && !text.isEmpty()) {
    // Numbers an older version stored as typed count by what they read as.
    const auto holds = [&](const QString& stored) { return platform::text::typed_key(stored) == text; };
    const int own = holds(t.text(field)) ? 1 : 0;
    if (t.count(platform::db::where([&](const platform::db::Record& r) { return holds(r.text(field)); })) >
        own)
      return refused(kDuplicateNumberMessage);
  }
  if (!t.set(field, text)) return failed(t.error());
  return committed(t);
}

RosterOutcome save_staff_department(const RosterFiles& files, const StaffKey& staff, int level,
                                    const QString& name, const QStringList* shown) {
  if (level < 1 || level > 3) return failed(kDepartmentsChangedMessage);
  const QString& field = kDepartmentFields[level - 1];
  const QString refusal = platform::db::text_refusal(files.roster, files.password, field, name, field);
  if (!refusal.isEmpty()) return refused(refusal);
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome;
  QStringList path, stored;
  for (const QString& f : kDepartmentFields) {
    path << t.text(f);
    stored << shown_field_text(path.last());
  }
  if (shown && stored != *shown) return failed(kStaffChangedMessage);
  if (path[level - 1] == name) return done();
  path[level - 1] = name;
  Table departments;
  if (!departments.open(files.departments, files.password)) return failed(departments.error());
  DepartmentPath held{level, path[0], path[1], path[2]};
  if (name.isEmpty() || !path_stored(departments, held)) return failed(kDepartmentsChangedMessage);
  for (int below = level + 1; below <= 3; ++below) {
    held.level = below;
    if (path[below - 1].isEmpty() || !path_stored(departments, held)) {
      for (int l = below; l <= 3; ++l) path[l - 1].clear();
      break;
    }
  }
  departments.close();
  QList<std::pair<QString, QVariant>> values;
  for (int l = level; l <= 3; ++l) values.append({kDepartmentFields[l - 1], path[l - 1]});
  if (!t.set_values(values)) return failed(t.error());
  return committed(t);
}

RosterOutcome save_staff_date(const RosterFiles& files, const StaffKey& staff, const QString& field,
                              const QDate& date, const QString* shown) {
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome;
  if (shown) {
    const QString stored = shown_field_text(t.text(field));
    QDateTime stored_date;
    const bool same_as_typed = platform::text::parse_date_text(stored, &stored_date) && stored_date.date() == date;
    if (stored != *shown && !same_as_typed) return failed(kStaffChangedMessage);
  }
  if (!t.set(field, QDateTime(date, QTime(0, 0)))) return failed(t.error());
  return committed(t);
}

RosterOutcome save_staff_photo(const RosterFiles& files, const StaffKey& staff, const QByteArray& bytes,
                               const QByteArray* shown) {
  if (bytes.size() > kPhotoLimit) return refused(kPhotoTooLargeMessage);
  if (shown && *shown == bytes) return done();
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome;
  if (shown) {
    const QByteArray stored = t.bytes(kPhotoField);
    if (stored != *shown && stored != bytes) return failed(kStaffChangedMessage);
  }
  if (!t.set(kPhotoField, bytes)) return failed(t.error());
  return committed(t);
}

RosterOutcome save_long_texts(const RosterFiles& files, const StaffKey& staff, const QStringList& texts,
                              const QStringList* shown) {
  Table t;
  RosterOutcome outcome;
  if (!open_at(t, files, staff, &outcome)) return outcome.message == kStaffChangedMessage ? outcome : failed(kSaveFailedMessage);
  const QString key = QString::number(staff.id);
  platform::db::RecordEdits edits;
  if (shown) {
    QHash<QString, QVariant> loaded;
    for (int i = 0; i < kLongTextFields.size(); ++i) loaded.insert(kLongTextFields[i], shown->value(i));
    edits.load(key, loaded);
  } else {
    edits.load(key, t, kLongTextFields);
  }
  for (int i = 0; i < kLongTextFields.size(); ++i) edits.edit(key, kLongTextFields[i], texts.value(i));
  const auto values = edits.merged(key, [&t](const QString& field) { return t.value(field); });
  if (!values) return failed(kStaffChangedMessage);
  if (values->isEmpty()) return {true, kSavedMessage, false};
  if (!t.set_values(*values) || !t.commit()) return failed(kSaveFailedMessage);
  t.close();
  return {true, kSavedMessage, false};
}

QString department_name(const QString& typed) { return platform::text::trim_blanks(typed); }

QStringList departments_at_level(const RosterFiles& files, int level) {
  Table t;
  if (!t.open(files.departments, files.password)) return {};
  return distinct_level(t, level, {});
}

QStringList second_level_departments(const RosterFiles& files, const QString& first) {
  Table t;
  if (!t.open(files.departments, files.password)) return {};
  return distinct_level(t, 2, eq(kDepartmentLevelFields[0], first));
}

QStringList third_level_departments(const RosterFiles& files, const QString& first, const QString& second) {
  Table t;
  if (!t.open(files.departments, files.password)) return {};
  return distinct_level(t, 3, eq(kDepartmentLevelFields[0], first) && eq(kDepartmentLevelFields[1], second));
}

RosterOutcome add_department(const RosterFiles& files, const DepartmentPath& parent, const QString& typed) {
  const QString name = department_name(typed);
  if (name.isEmpty()) return refused(kDepartmentNameMissing);
  const int level = std::clamp(parent.level, 1, 3);
  const QString refusal =
      platform::db::text_refusal(files.departments, files.password, level_field(level), name, level_field(level));
  if (!refusal.isEmpty()) return refused(refusal);
  Table t;
  if (!t.open(files.departments, files.password)) return failed(t.error());
  // A parent renamed or deleted elsewhere would come back under its old name.
  if (level >= 2) {
    DepartmentPath above = parent;
    above.level = level - 1;
    if (!path_stored(t, above)) return failed(kDepartmentsChangedMessage);
  }
  if (sibling_exists(t, parent, level, name)) return refused(kDepartmentNameRepeated);
  bool ok = true;
  if (level == 1) {
    ok = t.append({name, QString(), QString()});
  } else {
    // A parent without lower levels yet holds a row ending at it: that row
    // takes the new name instead of a second row.
    const platform::db::Condition parent_leaf = under(parent, level - 1) && eq(level_field(level), QString());
    t.first();
    if (t.find(parent_leaf)) {
      ok = t.set(level_field(level), name);
    } else {
      ok = level == 2 ? t.append({parent.first, name, QString()}) : t.append({parent.first, parent.second, name});
    }
  }
  if (!ok) return failed(t.error());
  return committed(t);
}

RosterOutcome rename_department(const RosterFiles& files, const DepartmentPath& path, const QString& typed) {
  if (path.level < 1 || path.level > 3) return refused(kNoDepartmentChosen);
  const QString name = department_name(typed);
  if (name.isEmpty()) return refused(kDepartmentNameMissing);
  const int level = path.level;
  if (name == path_name(path)) return done();
  const QList<DepartmentHolder> holders = department_holders(files);
  QStringList change_files = {files.departments};
  for (const DepartmentHolder& holder : holders) {
    if (!QFileInfo::exists(holder.file)) continue;
    change_files << holder.file;
    const QString& field = holder.level_fields[level - 1];
    if (field.isEmpty()) continue;
    const QString refusal = platform::db::text_refusal(holder.file, files.password, field, name, field);
    if (!refusal.isEmpty()) return refused(refusal);
  }
  const QString refusal =
      platform::db::text_refusal(files.departments, files.password, level_field(level), name, level_field(level));
  if (!refusal.isEmpty()) return refused(refusal);
  AtomicChange change(change_files);
  Table departments(files.departments, files.password);
  if (!change.ok()) return failed(change.error());
  if (!departments.is_open()) return failed(departments.error());
  if (!path_stored(departments, path)) return failed(kDepartmentsChangedMessage);
  // Two departments of one name under one parent could never be told apart again.
  if (sibling_exists(departments, path, level, name)) return refused(kDepartmentNameRepeated);
  if (!departments.replace(under(path, level), level_field(level), name)) return failed(departments.error());
  for (const DepartmentHolder& holder : holders) {
    if (!change_files.contains(holder.file)) continue;
    Table t(holder.file, files.password);
    if (!t.is_open()) return failed(t.error());
    if (!holds_levels(t, holder, level)) continue;
    if (!t.replace(holder_under(holder, path), holder.level_fields[level - 1], name)) return failed(t.error());
  }
  if (!change.commit()) return failed(change.error());
  return done();
}

QString department_delete_refusal(const RosterFiles& files, const DepartmentPath& path) {
  if (path.level < 1 || path.level > 3) return kNoDepartmentChosen;
  {
    Table departments;
    if (!departments.open(files.departments, files.password)) return departments.error();
    if (!path_stored(departments, path)) return kDepartmentsChangedMessage;
  }
  // A staff record under a department no list offers any more could never be
  // chosen by it again, nor moved by a rename.
  QStringList naming;
  for (const DepartmentHolder& holder : department_holders(files)) {
    if (holder.owned || !QFileInfo::exists(holder.file)) continue;
    Table t;
    const bool read = t.open(holder.file, files.password);
    const bool names = !read || (holds_levels(t, holder, path.level) && t.count(holder_under(holder, path)) > 0);
    const QString caption = read ? holder.caption : holder.caption + QStringLiteral("（无法读取）");
    if (names && !naming.contains(caption)) naming << caption;
  }
  return core::still_named_message(core::RecordKind::kDepartment, path_name(path), naming);
}

RosterOutcome delete_department(const RosterFiles& files, const DepartmentPath& path) {
  if (path.level < 1 || path.level > 3) return refused(kNoDepartmentChosen);
  QStringList change_files = {files.departments};
  for (const DepartmentHolder& holder : department_holders(files))
    if (QFileInfo::exists(holder.file) && !change_files.contains(holder.file)) change_files << holder.file;
  // The holders are in the change too: nothing can name the path between the
  // check and the delete.
  AtomicChange change(change_files);
  if (!change.ok()) return failed(change.error());
  if (const QString refusal = department_delete_refusal(files, path); !refusal.isEmpty())
    return refusal == kDepartmentsChangedMessage ? failed(refusal) : refused(refusal);
  Table t(files.departments, files.password);
  if (!t.is_open()) return failed(t.error());
  if (!t.remove(under(path, path.level))) return failed(t.error());
  // The parent's last child gone, the parent keeps a row of its own: without
  // one it would drop out of the lists.
  if (path.level >= 2 && t.count(under(path, path.level - 1)) == 0) {
    if (!t.append({path.first, path.level == 3 ? path.second : QString(), QString()})) return failed(t.error());
  }
  // What goes with the department stands under its parent now (nowhere for a first level).
  for (const DepartmentHolder& holder : department_holders(files)) {
    if (!holder.owned || !change_files.contains(holder.file)) continue;
    Table owned(holder.file, files.password);
    if (!owned.is_open()) return failed(owned.error());
    if (!holds_levels(owned, holder, path.level)) continue;
    // Deepest first: the path's own level is what finds the records.
    for (int level = 3; level >= path.level; --level) {
      const QString& field = holder.level_fields[level - 1];
      if (field.isEmpty() || !owned.has_field(field)) continue;
      if (!owned.replace(holder_under(holder, path), field, QString())) return failed(owned.error());
    }
  }
  if (!change.commit()) return failed(change.error());
  return done();
}

const QStringList& default_option_lists() {
  static const QStringList lists = {"民族", "在职职位", "政治面貌", "文化程度", "所学专业", "岗位",
                                    "性别", "婚况",     "籍贯",     "职称",     "户口所在地", "存在状态"};
  return lists;
}

RosterOutcome ensure_default_options(const RosterFiles& files) {
  Table t;
  if (!t.open(files.options, files.password)) return failed(t.error());
  if (t.count() > 0) return done();
  AtomicChange change({files.options});
  if (!change.ok()) return failed(change.error());
  for (const QString& list : default_option_lists()) {
    if (!t.append({list, kDefaultOptionChoice})) return failed(t.error());
  }
  if (!change.commit()) return failed(change.error());
  return done();
}

QList<OptionList> load_option_lists(const RosterFiles& files) {
  QList<OptionList> lists;
  Table t;
  if (!t.open(files.options, files.password)) return lists;
  t.for_each({}, [&](const platform::db::Record& r) {
    const QString name = r.text(kOptionListField);
    auto it = std::find_if(lists.begin(), lists.end(), [&](const OptionList& l) { return l.name == name; });
    if (it == lists.end()) {
      lists.append({name, {}});
      it = lists.end() - 1;
    }
    it->choices.append(r.text(kOptionChoiceField));
    return true;
  });
  auto gbk_less = [](const QString& a, const QString& b) { return platform::text::gbk_compare(a, b) < 0; };
  std::stable_sort(lists.begin(), lists.end(),
                   [&](const OptionList& a, const OptionList& b) { return gbk_less(a.name, b.name); });
  for (OptionList& l : lists) std::stable_sort(l.choices.begin(), l.choices.end(), gbk_less);
  return lists;
}

QStringList option_choices(const RosterFiles& files, const QString& name, bool* found) {
  QStringList choices;
  Table t;
  if (t.open(files.options, files.password)) {
    t.for_each(eq(kOptionListField, name), [&](const platform::db::Record& r) {
      choices.append(r.text(kOptionChoiceField));
      return true;
    });
  }
  if (found) *found = !choices.isEmpty();
  return choices;
}

RosterOutcome save_option_lists(const RosterFiles& files, const QList<OptionList>& shown,
                                const platform::db::LoadedCounts* loaded) {
  // Siblings that are one name when read back (the tree groups the rows by it)
  // would merge: refused before anything is written.
  QList<OptionList> lists;
  QStringList names;
  for (const OptionList& list : shown) {
    OptionList taken{platform::text::trim_blanks(list.name), {}};
    if (names.contains(taken.name)) return refused(kOptionListNameTaken.arg(taken.name));
    names << taken.name;
    for (const QString& typed : list.choices) {
      const QString choice = platform::text::trim_blanks(typed);
      // Empty choices stand for a list kept without any.
      if (!choice.isEmpty() && taken.choices.contains(choice))
        return refused(kOptionChoiceTaken.arg(taken.name, choice));
      taken.choices << choice;
    }
    lists << taken;
  }
  AtomicChange change({files.options});
  Table t(files.options, files.password);
  if (!change.ok()) return failed(change.error());
  if (loaded && !change.expect_unchanged(*loaded, kOptionsChangedMessage)) return failed(kOptionsChangedMessage);
  if (!t.is_open()) return failed(t.error());
  if (!t.zap()) return failed(t.error());
  for (const OptionList& list : lists) {
    const QStringList choices = list.choices.isEmpty() ? QStringList{QString()} : list.choices;
    for (const QString& choice : choices) {
      if (!t.append({list.name, choice})) return failed(t.error());
    }
  }
  if (!change.commit()) return failed(change.error());
  return done();
}

}  // namespace wages
