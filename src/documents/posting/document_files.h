#pragma once

// The per-year document files: a posted goods document is one header record in
// `<folder>\<Y>spltt.edb` and one record per line in `<folder>\<Y>spltw.edb`, where
// <folder> is xsk (sales family) or cgk (purchase and storage) and <Y> the year
// letters of the document date (2011 → "bjaa"). Posting writes them, the document
// lists and the statistics read them, and the per-start upgrades convert older ones.

#include <QDate>
#include <QString>

#include "platform/db/field.h"

namespace documents {

// The table templates, in field order.
platform::db::FieldList document_header_fields();  // spltt.edb, 17 fields
platform::db::FieldList document_line_fields();    // spltw.edb, 20 fields

// "bjaaspltt.edb" and "bjaaspltw.edb" for a date in 2011.
QString document_header_table_name(const QDate& date);
QString document_line_table_name(const QDate& date);

}  // namespace documents
