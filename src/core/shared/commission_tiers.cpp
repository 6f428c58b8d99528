/*
 * Loads the tiers as texts and finds the one for a sales total; the texts become numbers only
 * during the search.
 */
#include "core/shared/commission_tiers.h"

#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace core {

bool load_commission_tiers(const QString& commission_folder, const QString& table_password,
                           CommissionTiers& tiers) {
  platform::db::Table table;
  if (!table.open(commission_folder + "/zetc.edb", table_password)) return false;
  // Filled apart from `tiers` and moved in at the end, so a failed open leaves the caller's tiers
  // alone.
  CommissionTiers loaded;
  for (table.first(); !table.eof(); table.next()) {
    loaded.push_back({table.text(1), table.text(2), table.text(3)});
  }
  table.close();
  tiers = std::move(loaded);
  return true;
}

bool tier_covers(double total, double start, double end) {
  // With tiers 0 to 1000 and 1000 to 2000, a total of 1000 falls in the first only, and a total of
  // 0 in neither.
  return total - start > platform::text::kTolerance && !(total - end > platform::text::kTolerance);
}

int find_commission_tier(const CommissionTiers& tiers, double total) {
  for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
    const auto& tier = tiers[i];
    if (tier_covers(total, platform::text::to_number(tier[0]), platform::text::to_number(tier[1]))) return i;
  }
  return -1;
}

}  // namespace core
