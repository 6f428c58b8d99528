#pragma once

#include <QString>
#include <QStringList>

#include "core/shared/session.h"
#include "support/program_dir_fixture.h"

namespace goods_test {

// The session the main window hands the warehouse module, over a test's program
// directory: every right granted unless listed in `refused`.
core::Session warehouse_session(const QString& program_dir, const QStringList& refused = {});

// The stock overview's work table lsk\lssjk.edb with the goods table's fields;
// with `fill`, holding every goods as a listing of all goods leaves it.
bool make_stock_work_table(bool fill = true);

// The goods numbers of the browser's work copy (spkcbk), in table order.
QStringList work_copy_numbers();

// A program directory with the sample data and the module's state pointing at it.
class WarehouseDataTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace goods_test
