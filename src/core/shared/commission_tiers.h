#pragma once

#include <QString>
#include <array>
#include <vector>

namespace core {

// The tiers of the commission by sales total: one row per record of zetc.edb, the
// first three fields as texts (start, end, rate).
using CommissionTiers = std::vector<std::array<QString, 3>>;

// Reloads `tiers` from zetc.edb in the commission folder. An empty table empties
// the tiers too, so tiers that were deleted stop counting. When the table cannot
// be opened the tiers are left as they were and false is returned.
bool load_commission_tiers(const QString& commission_folder, const QString& table_password,
                           CommissionTiers& tiers);

// A sales total belongs to a tier when 起点 < total ≤ 终点 (within 1e-7).
bool tier_covers(double total, double start, double end);
// The first tier in table order that covers the total; -1 when none does.
int find_commission_tier(const CommissionTiers& tiers, double total);

}  // namespace core
