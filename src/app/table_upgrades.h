#pragma once

// Conversions of tables that older installations hold in older field lists. The
// start-up runs, right after the login and each with the table password:
//
//   core::upgrade_document_lines(password, platform::files::program_dir());
//   core::upgrade_commission_tables(password);
//   core::upgrade_supplier_tables(password);
//
// and the finance command runs the last two again. Each tests first whether its
// tables are still old and does nothing otherwise, so later starts change nothing.
// None reports anything: a table that is missing or cannot be read has nothing to
// convert. A rebuilt table replaces the old one only after every old record was
// added to it. Paths below are relative to the program directory.

#include <QString>

#include "platform/db/field.h"

namespace app {

// The table templates (field lists) the conversions write.
// (the current document file layouts are documents::document_header_fields and
// documents::document_line_fields)
platform::db::FieldList older_document_line_fields();  // the first 19 line fields, without 提成关联
platform::db::FieldList supplier_fields();             // gyk\gysz.edb, 9 fields

// One line-table rebuild in the older 19-field layout: the template is written to
// the new path, the old table's records are added to it by field name and, when
// that succeeded, the new file is copied over the old one. A missing or unreadable
// old table stays as it is. The memo paths name the companions, which live inside
// the table files. True when the old table was replaced.
[[nodiscard]] bool rebuild_line_table(const QString& new_table, const QString& new_memo, const QString& old_table,
                        const QString& old_memo, const QString& table_password);

// When xsk\bjaaspltw.edb (the 2011 sales lines) has fewer than 19 fields: rebuilds
// the 2011 line tables of xsk and cgk, those of 2010 and those in ys when present
// (each only while it has fewer than 19 fields), and creates tck\tcb.edb from the
// goods table with one empty rate per sales area when it does not exist yet (rates
// already set are never wiped).
void upgrade_document_lines(const QString& table_password, const QString& program_directory);

// When tck\fcbl.edb does not exist: creates glyg.edb when missing, brings the
// 2011 sales header and line tables to the current 17- and 20-field layouts and,
// when both conversions succeeded, creates fcbl.edb (a failed conversion is tried
// again at the next start). Also creates rsk\tcyg.edb when it is missing (an
// existing one keeps its layout).
void upgrade_commission_tables(const QString& table_password);
void upgrade_commission_tables(const QString& table_password, const QString& program_directory);

// When gyk\gyfl.edb does not exist: creates the supplier class tree, rebuilds
// gyk\gysz.edb in the current layout and, while dzk\cxdzd.edb does not exist,
// splits spk\spdzd.edb into the statement tables of dzk.
void upgrade_supplier_tables(const QString& table_password);
void upgrade_supplier_tables(const QString& table_password, const QString& program_directory);

// The three conversions in the start-up's order over the data set in `program_directory`.
void upgrade_tables(const QString& table_password, const QString& program_directory);

// A backup or an export of an older version holds its tables in the older field
// lists these conversions bring up to date at a start. A restore or an import
// converts the unpacked data set the same way before it checks it against the
// running tables (maintenance::set_data_set_upgrade), so that it is taken with
// nothing lost rather than refused for the fields the start would have added.
// The start-up installs this before the main window offers the maintenance tools.
void upgrade_archived_data_sets();

}  // namespace app
