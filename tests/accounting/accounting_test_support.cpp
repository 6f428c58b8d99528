/*
 * Gives each accounting test a filled program directory and clears up after it. SetUp installs the
 * sample data, builds the detail subject table from the ini list and resets the shared accounting
 * state. A test then calls start_module, which hands the module a session whose folders lie in
 * that same directory.
 */
#include "accounting_test_support.h"

#include <QApplication>
#include <QDir>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "core/shared/detail_subjects.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/form_window.h"
#include "support/dialog_script_check.h"

namespace accounting_test {

void AccountingTest::SetUp() {
  ProgramDirTest::SetUp();
  install_sample_data();
  ASSERT_TRUE(QDir(dir_).mkpath("lsk"));
  // The first run makes the three-column detail subjects from cspz.ini's built-in list.
  const QString details = path("hsk/slkm.edb");
  const QString password = platform::settings::table_password();
  ASSERT_TRUE(platform::db::create_table(details, core::detail_subject_fields(), password));
  platform::db::Table table(details, password);
  for (const QString& entry : platform::settings::ini_read(path("cspz.ini"), "配置", "明细").split('/')) {
    // An entry "a,b,c" becomes the row {0, 0, "a", "b", 0, "c"}; value() gives an empty string for
    // a part left out.
    const QStringList parts = entry.split(',');
    ASSERT_TRUE(table.append({0, 0, parts.value(0), parts.value(1), 0, parts.value(2)}));
  }
  ASSERT_TRUE(table.close());
  // The state is global to the process, so without this a test would start with what the one
  // before it left.
  accounting::state.reset();
  host_.setGeometry(100, 100, 820, 560);
  host_.show();
}

void AccountingTest::TearDown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<platform::ui::FormWindow*>(w)) f->force_close();
  }
  // Events posted by the closing windows run here, while the tables are still open.
  QApplication::processEvents();
  platform::db::close_all_tables();
  EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
  ProgramDirTest::TearDown();
}

core::Session AccountingTest::session(const QStringList& rights) const {
  core::Session s;
  s.table_password = platform::settings::table_password();
  s.books_folder = path("hsk");
  s.customer_folder = path("khk");
  s.supplier_folder = path("gyk");
  s.company_name = u("澜禾服饰");
  s.operator_name = u("yyy");
  s.rights = granted(rights);
  return s;
}

void AccountingTest::start_module(const QStringList& rights, int mode_flag) {
  // The area ends at x 810 and y 540, inside the 820 by 560 host.
  accounting::set_accounting_session(session(rights), {&host_, QRect(10, 60, 800, 480)}, {.mode_flag = mode_flag});
}

QWidget* AccountingTest::visible_window(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == title) return w;
  }
  return nullptr;
}

}  // namespace accounting_test
