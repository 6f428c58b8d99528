#pragma once

#include <QString>
#include <QStringList>

namespace goods {

// The colour or size names filed under a class (list_class_entries of
// size_classes.h). TEMPORARY: size_classes.h and warehouse_table.h both define
// goods::Refusal, so the editor window cannot include both; this unit keeps them
// apart until one of them is renamed. Then the window calls list_class_entries
// itself and this file goes.
QStringList goods_editor_offer_names(const QString& names_table, const QString& password,
                                     const QString& class_path);

}  // namespace goods
