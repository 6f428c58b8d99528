#include "app/main_window.h"

#include "app/program.h"

namespace app {

MainWindow::MainWindow() : FormWindow(QString(), QSize(800, 600)) {
  setObjectName(QStringLiteral("主窗口"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  // A maximised module window must not hide the menus for good.
  let_children_stand_beside();
  build_main_window_units(this);
  resize(design_size());
}

void MainWindow::on_created() { main_window_created(*this); }

bool MainWindow::may_close() { return main_window_may_close(); }

void MainWindow::on_destroyed() { main_window_destroyed(); }

void MainWindow::on_size_changed() { main_window_resized(*this); }

}  // namespace app
