/*
 * Appends a voucher line as positional values, overriding index 5, the sixth field 颜色.
 */
#include "core/shared/voucher_line.h"

#include "platform/db/table.h"

namespace core {

bool append_voucher_line(platform::db::Table& table, const VoucherLine& line) {
  QVariantList values = voucher_line_values(line);
  values[5] = QStringLiteral("假");
  return table.append(values);
}

}  // namespace core
