/*
 * Passes the table, password and class path straight to list_class_entries and returns its names
 * unchanged.
 */
#include "goods/goods_editor_offers.h"

#include "goods/size_classes.h"

namespace goods {

QStringList goods_editor_offer_names(const QString& names_table, const QString& password,
                                     const QString& class_path) {
  return list_class_entries(names_table, password, class_path);
}

}  // namespace goods
