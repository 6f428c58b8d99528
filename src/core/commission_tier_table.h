#pragma once

// The commission tiers by sales total (tck\zetc.edb), without any window. Readers
// load them with load_commission_tiers (core/shared/commission_tiers.h).

#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/commission_tiers.h"
#include "platform/db/field.h"

namespace core {

inline const QString kCommissionTiersTable = QStringLiteral("zetc.edb");

// 起点, 终点, 提成比例, all double.
platform::db::FieldList commission_tier_fields();

// A sales total belongs to a tier when 起点 < total ≤ 终点 (within 1e-7).
bool tier_covers(double total, double start, double end);
// The first tier in table order that covers the total; -1 when none does.
int find_commission_tier(const CommissionTiers& tiers, double total);

// Replaces the tiers by the rows (start, end, rate as texts; a text that is not a
// number stores 0). False, with the table as it was, when a write failed.
bool save_commission_tier_rows(const QString& commission_folder, const QString& table_password,
                               const QList<QStringList>& rows);

}  // namespace core
