#pragma once

// The sales areas of fqsz.edb and the per-area rate list every goods carries in the
// commission rates table tck\tcb.edb: one entry per area joined by "&".

#include <QString>
#include <QStringList>

namespace core {

// The rate list of a new goods: one blank entry per sales area ("&& " for three
// areas, empty for one or none).
QString build_blank_area_rates(int area_count);

// The list without its element at `position` (from 1), joined again with "&"; an
// empty last element is written as a single space, so a list never ends in a bare
// "&". A position outside the list removes nothing ("0.1&&0.3" without 3: "0.1& ").
QString remove_rate_list_element(const QString& list, int position);

// 区域名称 (field 2) of every record of fqsz.edb in the customer folder.
QStringList read_area_names(const QString& customer_folder, const QString& table_password);

}  // namespace core
