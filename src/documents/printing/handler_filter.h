#pragma once

// The employee filter 经手人过滤: the staff roster rsk\hmc.edb on one side, the
// handler list rsk\jsyg.edb (the names the purchase and storage documents offer
// as handler; an empty list offers the whole roster) on the other.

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

// 姓名 of every record in table order; empty when the table cannot be opened.
QStringList read_staff_names(const QString& table_path, const QString& password);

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
int move_list_item(QStringList& from, QStringList& to, int index);

}  // namespace documents
