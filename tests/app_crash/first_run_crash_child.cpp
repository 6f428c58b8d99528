// Child of the first run's kill test: first_run_crash_child <ys folder>, run in
// an empty program directory (TESSARO_HOME), the sample data taken from <ys folder>. Sets the installation up as the start does
// (its recovery, then the first run), marked, then empties the directory and
// sets it up again, until it is killed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "app/first_run.h"
#include "app/program.h"
#include "core/main_state.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"
#include "support/marked_child.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 4;
  platform::files::set_fallback_ys_dir(QString::fromLocal8Bit(argv[1]));
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  const QString home = platform::files::program_dir();
  for (;;) {
    core::MainState state;
    state.password_material = platform::settings::password_material();
    state.settings_base_name = "vmd";
    state.set_data_paths();
    tessaro_test::mark_in();
    std::ignore = app::recover_at_start(home, state.table_password());
    if (app::is_new_installation() && !app::first_run_setup(state)) return 1;
    tessaro_test::mark_out();
    platform::db::close_all_tables();
    for (const QString& name : QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      const QString item = QDir(home).filePath(name);
      if (!(QFileInfo(item).isDir() ? QDir(item).removeRecursively() : QFile::remove(item))) return 2;
    }
  }
}
