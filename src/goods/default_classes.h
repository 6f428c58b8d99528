#pragma once

// The ready classifications the program carries per industry: the goods class tree
// (spxl.edb), the size class tree (cmfl.edb) and the sizes (spcm.edb). A new shop
// starts from them and a shop can go back to them. Industries 1 (clothing, shoes
// and hats) and 2 (building materials and bathrooms) have a set; others none.

#include <QList>
#include <QString>
#include <QStringList>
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

// Replaces the records of a table by an image's, in one atomic change (a table of
// other fields first takes the image's fields; a missing one is made with the
// password). False: the table is as it was.
[[nodiscard]] bool write_table_image(const QString& path, const TableImage& image, const QString& password);
// Writes the class image, the size image and the size class image, and runs
// `also` (which writes only `also_files`), all in one atomic change: on false
// nothing of it stays.
[[nodiscard]] bool write_default_tables(const DefaultTemplates& templates, const DefaultClassTables& tables,
                                        const QStringList& also_files = {}, const std::function<bool()>& also = {});

// Why the default goods classes `classes` cannot replace the shop's: the first
// goods (or commission rate row) filed under a class path the default set does
// not have, named with its class; else the first class the default set lacks that
// still files kept documents' lines. Empty when every goods and line keeps its class.
QString classes_in_use_refusal(const TableImage& classes, const QString& goods_table,
                               const QString& rates_table, const QString& password);

// Why the default sizes `sizes` cannot replace the shop's: the first size the
// default set lacks that a kept document still names. Empty when none is.
QString sizes_in_use_refusal(const TableImage& sizes, const QString& password);

// Writes default_templates over the three tables, with `also` in the same change,
// and reports "恢复完成" or "恢复失败" (then nothing changed). On success `reload`
// reloads the caller's trees from their table; `reopen` (both cases) lets the
// module take its tables up again.
[[nodiscard]] bool restore_default_classes(const DefaultClassTables& tables, const std::function<void()>& reload,
                                           const std::function<void()>& reopen = {},
                                           const QStringList& also_files = {},
                                           const std::function<bool()>& also = {});

}  // namespace goods
