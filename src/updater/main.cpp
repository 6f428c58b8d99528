// tessup: the online updater, started by tessaro's update command.
#include <QApplication>
#include <QFont>

#include "platform/files/program_dir.h"

#include "platform/process/process.h"
#include "updater/update_install.h"
#include "updater/updater_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(QFont("WenQuanYi Micro Hei", 9));
  // What it unpacks is the shop's, as everything the main program makes.
  platform::files::keep_shop_files_private();
  if (!updater::start_updater()) platform::process::end_program(0);
  auto* window = new updater::UpdaterWindow;
  QObject::connect(window, &updater::UpdaterWindow::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  window->show();
  const int code = QApplication::exec();
  // At once: a download still under way on the worker's thread is not waited for.
  platform::process::end_program(code);
}
