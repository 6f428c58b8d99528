#pragma once

// The shop's commission mode: tc.ini [tcfa] xzfa in the commission folder, written
// by the commission set-up and read by every module that pays or shows commission.
// "4" (both) and "3" (off) are the stored codes; the set-up window's captions
// number the options differently.

#include <QString>

namespace core {

inline const QString kCommissionSettingsFile = QStringLiteral("tc.ini");
inline const QString kCommissionModeSection = QStringLiteral("tcfa");
inline const QString kCommissionModeKey = QStringLiteral("xzfa");
inline const QString kModeBySalesTotal = QStringLiteral("1");
inline const QString kModeByAreaAndGoods = QStringLiteral("2");
inline const QString kModeOff = QStringLiteral("3");
inline const QString kModeBoth = QStringLiteral("4");

// The mode as stored; "" when the file or the key is missing.
QString read_commission_mode(const QString& commission_folder);
[[nodiscard]] bool write_commission_mode(const QString& commission_folder, const QString& code);

}  // namespace core
