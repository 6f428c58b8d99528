#include "core/shared/commission_tiers.h"

#include "platform/db/table.h"

namespace core {

bool load_commission_tiers(const QString& commission_folder, const QString& table_password,
                           CommissionTiers& tiers) {
  platform::db::Table table;
  if (!table.open(commission_folder + "/zetc.edb", table_password)) return false;
  CommissionTiers loaded;
  for (table.first(); !table.eof(); table.next()) {
    loaded.push_back({table.text(1), table.text(2), table.text(3)});
  }
  table.close();
  tiers = std::move(loaded);
  return true;
}

}  // namespace core
