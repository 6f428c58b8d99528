#pragma once

// The warehouse list cksz.edb as every module reads it: code and name of each
// warehouse. Adding, renaming and deleting warehouses is the warehouse module's
// (goods/warehouse_table.h).

#include <QList>
#include <QString>

#include "platform/db/table.h"

namespace core {

inline const QString kWarehouseTableName = QStringLiteral("cksz.edb");
inline const QString kFieldWarehouseCode = QStringLiteral("编号");
inline const QString kFieldWarehouseName = QStringLiteral("仓库名称");
inline const QString kFieldWarehouseKeeper = QStringLiteral("仓库保管");

// One warehouse of the in-memory list: code as text and 仓库名称.
struct WarehouseEntry {
  QString code;
  QString name;

  friend bool operator==(const WarehouseEntry&, const WarehouseEntry&) = default;
};

// Code as text and 仓库名称 of every record, in table order; one entry of two empty
// texts when the table has none (`empty` then tells). `keys` takes each record's
// identity (Table::bookmark), which no other warehouse is ever given.
QList<WarehouseEntry> read_warehouse_list(platform::db::Table& table, bool* empty = nullptr,
                                          QList<qint64>* keys = nullptr);

}  // namespace core
