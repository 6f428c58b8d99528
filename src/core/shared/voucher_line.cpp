#include "core/shared/voucher_line.h"

#include "platform/db/table.h"
#include "platform/ui/dialogs.h"

namespace core {

bool append_voucher_line(platform::db::Table& table, const VoucherLine& line) {
  QVariantList values = voucher_line_values(line);
  values[5] = QStringLiteral("假");
  if (table.append(values)) return true;
  platform::ui::message_box(table.error(), QString(), platform::ui::MessageIcon::kWarning);
  return false;
}

}  // namespace core
