#pragma once

// The multi-column detail subjects of dlkm.edb under the subject chosen on page
// 科目设置, and the subject's multi-column book: S + "fzpzmb.edb" (its structure,
// no records) and S + "fzpz.edb" (its lines), one double column per detail in the
// order of the list. A save rebuilds both tables with the list's columns, each
// line keeping its amount under its detail's name, in one atomic change with
// dlkm.edb and the subject's allocation schemes.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "accounting/setup/settings_frame.h"
#include "platform/db/field.h"

namespace platform::db {
class LoadedCounts;
}

namespace accounting {

// The ten fixed fields of a book, then a double field per non-empty detail, in order.
platform::db::FieldList build_multi_column_book_fields(const QStringList& details);
// The names of the fixed fields: a detail cannot take one.
QStringList fixed_book_field_names();
// The detail columns of a book's structure table (fields 11 on); none when the book
// does not exist.
QStringList book_detail_columns(const QString& subject);

struct BookOutcome {
  bool done = false;
  // In order; a failed save says S + "创建失败", then the error.
  QList<Notice> notices;
  QString name = {};  // of an add, the detail's name stored
};

// 按钮2 "添加": `subject` none when no row of 科目表 is current; refused while the
// subject has three-column details in slkm.edb.
// Each refuses with kNoPageRightMessage without the settings window's right to
// change the settings.
BookOutcome add_multi_column_detail(const SettingsRights& rights, const std::optional<QString>& subject,
                                    const QString& name);
// 超级按钮3 "-删除" of the selected detail of the chosen subject.
BookOutcome delete_multi_column_detail(const SettingsRights& rights, const std::optional<QString>& subject,
                                       const std::optional<QString>& selected);
inline const QString kSubjectsChangedMessage = QStringLiteral("会计科目已在别处修改，请关闭本窗口后重新打开");

// 按钮3 "保存": the list `details` (in order) becomes the subject's multi-column
// structure and book; the details take the subject's own fund type (the one
// zzkm.edb holds), never one another page showed last. `progress` is told the step reached (for the busy window).
// `loaded`, when given, holds dlkm.edb's change count from when the window listed
// the details: when the table changed since (another window saved), the save is
// refused with kSubjectsChangedMessage and nothing changes.
BookOutcome save_multi_column_book(const SettingsRights& rights, const std::optional<QString>& subject,
                                   const QStringList& details,
                                   const std::function<void(int step, int steps)>& progress = {},
                                   const platform::db::LoadedCounts* loaded = nullptr);

}  // namespace accounting
