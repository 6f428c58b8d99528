#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "core/commission_schemes.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "support/program_dir_fixture.h"
#include "support/typing.h"

namespace tessaro_test {

// A program directory with the shipped data and the commission windows' state
// pointing into it.
class CommissionTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    install_sample_data();
    password_ = platform::settings::table_password();
    core::commission_settings.reset();
    core::commission_settings.table_password = password_;
    core::commission_settings.goods_folder = path("spk");
    core::commission_settings.customer_folder = path("khk");
    core::commission_settings.commission_folder = path("tck");
  }

  // One field of every record, in table order.
  QStringList column(const QString& relative, const QString& field) {
    QStringList values;
    platform::db::Table t(path(relative), password_);
    for (t.first(); !t.eof(); t.next()) values << t.text(field);
    return values;
  }
  QStringList column(const QString& relative, int position) {
    QStringList values;
    platform::db::Table t(path(relative), password_);
    for (t.first(); !t.eof(); t.next()) values << t.text(position);
    return values;
  }
  int record_count(const QString& relative) { return platform::db::Table(path(relative), password_).count(); }

  // The texts of the message boxes a script answered, in order.
  static QStringList messages(const platform::ui::DialogScript& script) {
    QStringList texts;
    for (const auto& d : script.shown()) {
      if (d.kind == platform::ui::DialogKind::kMessage) texts << d.text;
    }
    return texts;
  }

  // Types into a cell as people do: the editor opened on the cell, the text typed
  // key by key, Enter to take it.
  static void type_cell(platform::ui::Grid* grid, int row, int column, const QString& text) {
    // A window just shown is laid out before a cell editor opens over it.
    QApplication::processEvents();
    grid->set_current_cell(row, column);
    ASSERT_TRUE(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    tessaro_test::type_keys(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  }

  QString password_;
};

}  // namespace tessaro_test
