#pragma once

// The employee filter 经手人过滤: the staff roster rsk\hmc.edb on one side, the
// handler list rsk\jsyg.edb (the names the purchase and storage documents offer
// as handler; an empty list offers the whole roster) on the other.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/change_counts.h"

namespace documents {

inline const QString kStaffRosterName = QStringLiteral("hmc.edb");
inline const QString kHandlerListName = QStringLiteral("jsyg.edb");
inline const QString kHandlerFilterMode = QStringLiteral("经手人过滤");
inline const QString kChooseItemMessage = QStringLiteral("请选择对象");
inline const QString kEmptyItemMessage = QStringLiteral("不能加入空项目");
inline const QString kHandlerSaveFailedMessage = QStringLiteral("保存失败");
inline const QString kHandlersChangedMessage = QStringLiteral("经手人名单已在别处修改，请关闭本窗口后重新打开");
inline const QString kHandlerGoneMessage = QStringLiteral("人事档案中已没有“%1”，请关闭本窗口后重新打开");
// His record holds his number but other details than the window read: another
// person added in his row after he was deleted, or his card changed elsewhere.
inline const QString kHandlerChangedMessage =
    QStringLiteral("人事档案中的“%1”已在别处删除或修改，请关闭本窗口后重新打开");

// A name of one of the lists; a name taken from the roster keeps the person's
// 档案编号, his record's row id and the rest of his record as read (empty and 0 for
// a name read from the handler list or typed). The row id is the person: a number
// may be freed by a delete or a renumbering and given to someone else. A record
// appended takes the row id after the last one, so his row can be another
// person's only when every record from his on was deleted: while the roster's
// last record as read (`last_id`, `last_number`) stands, it was not. Else (he was
// the last) the rest of his record tells him from a person appended after him.
struct HandlerEntry {
  QString name;
  QString number;
  qint64 id = 0;
  QString rest;
  qint64 last_id = 0;
  QString last_number;
  friend bool operator==(const HandlerEntry&, const HandlerEntry&) = default;
};

// 姓名 of every record in table order; empty when the table cannot be opened.
QStringList read_staff_names(const QString& table_path, const QString& password);

// 姓名 and 档案编号 of every roster record in table order; empty when the table
// cannot be opened.
QList<HandlerEntry> read_roster_entries(const QString& roster_path, const QString& password);

// The names to store for the right list: a person taken from the roster under the
// name he has now (renamed since the window read the roster), found by his row id
// still holding his number, and his record as read but for its name when his row
// may have been given again (by his number alone when he has no row id); a name
// without either as it stands. False with kHandlerGoneMessage when the roster no
// longer holds a person taken from it, kHandlerChangedMessage when his row may be
// another person's, or the table's error.
bool handler_names_of_now(const QString& roster_path, const QString& password, const QList<HandlerEntry>& entries,
                          QStringList* names, QString* error);

// Replaces the records of the handler list with one record per name, in order, as
// one atomic change: a failed write leaves the list as it was. A missing list is
// made first, with the fields of the roster (or the field 姓名 alone when there is
// no roster). With `loaded` (the list's count taken when the window read it) a
// list changed since is refused with kHandlersChangedMessage, and after the save
// `loaded` holds the list as written. False with the reason in `error`.
bool save_handler_names(const QString& list_path, const QString& roster_path, const QString& password,
                        const QStringList& names, QString* error, platform::db::LoadedCounts* loaded = nullptr);

// Moves item `index` of `from` to the end of `to`; the index to select in `from`
// afterwards (the item now at the same place, -1 when none). Returns -2 and moves
// nothing when `index` names no item.
template <class Item>
int move_list_item(QList<Item>& from, QList<Item>& to, int index) {
  if (index < 0 || index >= from.size()) return -2;
  to.append(from.takeAt(index));
  if (from.isEmpty()) return -1;
  return index < from.size() ? index : -1;
}

}  // namespace documents
