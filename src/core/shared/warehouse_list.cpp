/*
 * Walks the open table once, first record to last, collecting entries and optional bookmarks.
 */
#include "core/shared/warehouse_list.h"

#include "platform/text/numbers.h"

namespace core {

QList<WarehouseEntry> read_warehouse_list(platform::db::Table& table, bool* empty, QList<qint64>* keys) {
  QList<WarehouseEntry> list;
  if (keys) keys->clear();
  table.first();
  while (!table.eof()) {
    if (keys) keys->append(table.bookmark());
    list.append(
        {platform::text::to_text(table.number(kFieldWarehouseCode)), table.text(kFieldWarehouseName)});
    table.next();
  }
  // Must be set before the blank entry goes in, which would hide emptiness; `keys` gets no match
  // for it.
  if (empty) *empty = list.isEmpty();
  if (list.isEmpty()) list.append({QString(), QString()});
  return list;
}

}  // namespace core
