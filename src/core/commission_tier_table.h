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

// tier_covers and find_commission_tier: core/shared/commission_tiers.h.

// Why a cell of a commission table cannot be stored: `amount` cells (sales amounts)
// by the money rule, the others (rates) wholly a number not below 0; an empty cell
// passes. `box` names the cell in the refusal. Empty when it can.
QString commission_cell_refusal(const QString& cell, const QString& box, bool amount);
// A typed cell in the one plain form the tables store (platform::text::plain_number):
// a number as people write it ("10,000", full-width "０．６", " 0.6 ", "+0.6",
// "0.600") as its plain decimal text; anything else (an exponent, "20%", letters)
// as typed, for commission_cell_refusal to name.
QString commission_cell_plain(const QString& cell);

// Why the rows cannot be stored: the first cell that is neither empty nor wholly a
// number ("10,000" and "20%" are not), named by its row (from 1) and field. Empty
// when every cell is. Given `shown` (the rows as the window showed the table), a
// cell still holding a text its column showed passes as stored, whatever its form
// (a start of three decimals stored before the bounds were checked): only typing is
// judged.
QString commission_tier_refusal(const QList<QStringList>& rows, const QList<QStringList>& shown = {});
// Replaces the tiers by the rows (start, end, rate as texts; an empty cell stores
// 0; check commission_tier_refusal first). False, with the table as it was, when a
// write failed; with `loaded` (the table's rows as read_table_rows gave them when
// the window showed them) also when the tiers were saved elsewhere since, `moved`
// set (see replace_table_rows).
[[nodiscard]] bool save_commission_tier_rows(const QString& commission_folder, const QString& table_password,
                                             const QList<QStringList>& rows,
                                             const QList<QStringList>* loaded = nullptr, bool* moved = nullptr);

}  // namespace core
