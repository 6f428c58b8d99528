#pragma once

// The fixture of the staff roster tests: a program directory with the sample
// data and the roster's table files.

#include <QString>

#include "platform/ui/dialog_script.h"
#include "support/program_dir_fixture.h"
#include "wages/payroll/wage_structures.h"
#include "wages/roster/roster_tables.h"
#include "support/text_literal.h"

namespace wages_test {

class RosterTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Every record of a table file as "field1|field2|…" lines, in record order.
  QStringList rows(const QString& table, const QStringList& fields) const;
  // Empties the staff roster.
  void empty_roster();
  // Empties the tables that name roster staff (rsk\tcyg, tck\glyg, rsk\jsyg),
  // so that any person may be deleted or renamed.
  void release_staff();
  // The staff member of record `record` (from 1) as a window that read the roster
  // now shows it.
  wages::StaffKey staff(int record) const { return wages::load_roster(files_).value(record - 1).key(); }

  wages::RosterFiles files_;
  wages::WageFiles wage_files_;
  platform::ui::DialogScript script_;
};

}  // namespace wages_test
