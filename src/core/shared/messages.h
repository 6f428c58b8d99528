#pragma once

#include <QString>

namespace core {

// Messages every module shows in the same words.
inline const QString kNoRightMessage = QStringLiteral("你没有操作权限");
inline const QString kDeleteFailed = QStringLiteral("删除失败");
inline const QString kModifyFailed = QStringLiteral("修改失败");

}  // namespace core
