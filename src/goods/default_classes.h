#pragma once

// The ready classifications the program carries per industry: the goods class tree
// (spxl.edb), the size class tree (cmfl.edb) and the sizes (spcm.edb). A new shop
// starts from them and a shop can go back to them. Industries 1 (clothing, shoes
// and hats) and 2 (building materials and bathrooms) have a set; others none.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

#include "platform/db/field.h"

namespace goods {

inline const QString kRestoreFailedMessage = QStringLiteral("恢复失败");
inline const QString kRestoreDoneMessage = QStringLiteral("恢复完成");

// A whole table: its field list and its rows in field order.
struct TableImage {
  platform::db::FieldList fields;
  QList<QVariantList> rows;
};

// The three images of one industry.
struct DefaultTemplates {
  TableImage sizes;         // spcm.edb
  TableImage classes;       // spxl.edb
  TableImage size_classes;  // cmfl.edb
};

bool has_default_classes(int industry);
// The set of industry 1 or 2; empty images for any other.
DefaultTemplates default_templates_of(int industry);
// Loads the industry's set into default_templates; leaves them as they are for an
// industry without a set.
void load_default_templates(int industry);

// Where the restore writes and with which password.
struct DefaultClassTables {
  QString class_table;       // spxl.edb
  QString size_class_table;  // cmfl.edb
  QString size_table;        // spcm.edb
  QString password;
};

// Replaces a table file by an image; the file gets the password.
[[nodiscard]] bool write_table_image(const QString& path, const TableImage& image, const QString& password);
// Writes the class image, then the size image, then the size class image,
// stopping at the first failure; the tables written before it keep the default
// content.
[[nodiscard]] bool write_default_tables(const DefaultTemplates& templates, const DefaultClassTables& tables);

// Writes default_templates over the three tables and reports "恢复完成" or
// "恢复失败". On success `reload` reloads the caller's trees from their table;
// `reopen` (both cases) lets the module take its tables up again.
[[nodiscard]] bool restore_default_classes(const DefaultClassTables& tables, const std::function<void()>& reload,
                             const std::function<void()>& reopen = {});

}  // namespace goods
