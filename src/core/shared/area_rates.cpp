/*
 * Builds and edits the "&"-joined rate texts and reads the area names. An entry is tied to its
 * area by position alone, so removing an element moves the later ones down by one.
 */
#include "core/shared/area_rates.h"

#include "platform/db/table.h"

namespace core {

QString build_blank_area_rates(int area_count) {
  QString rates;
  // One separator fewer than areas: for 3 areas, i = 1 adds "&" and i = 2 adds "& ".
  for (int i = 1; i <= area_count - 1; ++i)
    rates += i == area_count - 1 ? QStringLiteral("& ") : QStringLiteral("&");
  return rates;
}

QString remove_rate_list_element(const QString& list, int position) {
  QStringList elements = list.split(QLatin1Char('&'));
  if (position >= 1 && position <= elements.size()) elements.removeAt(position - 1);
  // A lone empty element stays empty, as build_blank_area_rates gives for one area.
  if (elements.size() >= 2 && elements.last().isEmpty()) elements.last() = QStringLiteral(" ");
  return elements.join(QLatin1Char('&'));
}

QStringList read_area_names(const QString& customer_folder, const QString& table_password) {
  QStringList names;
  platform::db::Table areas;
  if (!areas.open(customer_folder + QStringLiteral("/fqsz.edb"), table_password)) return names;
  for (areas.first(); !areas.eof(); areas.next()) names << areas.text(2);
  return names;
}

}  // namespace core
