/*
 * Builds the main window, a large caption label above a two-part status bar, and leaves creation,
 * the close question and destruction to the routines of program.h. The status bar texts are
 * reached only through status_parts_, filled in the constructor.
 */
#include "core/main_window.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/program.h"

namespace core {

MainWindow::MainWindow() : FormWindow(QString(), QSize(800, 600)) {
  setObjectName(QStringLiteral("主窗口"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  显示标签 = new QLabel(this);
  显示标签->setObjectName(QStringLiteral("显示标签"));
  QFont caption = 显示标签->font();
  caption.setPointSize(16);
  caption.setBold(true);
  显示标签->setFont(caption);
  显示标签->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(显示标签);
  layout->addStretch(1);
  状态条1 = new QStatusBar(this);
  状态条1->setObjectName(QStringLiteral("状态条1"));
  状态条1->setSizeGripEnabled(false);
  // The values are stretch factors: the first part keeps its own width, the second takes the rest.
  // The order of appending gives the part numbers, 1 then 2.
  for (int stretch : {0, 1}) {
    auto* part = new QLabel(状态条1);
    part->setMinimumWidth(160);
    状态条1->addWidget(part, stretch);
    status_parts_.append(part);
  }
  layout->addWidget(状态条1);
  resize(design_size());
}

// Part 2 writes status_parts_[1]; a number outside the range, such as 0 or 3, is ignored.
void MainWindow::set_status_part(int part, const QString& text) {
  if (part >= 1 && part <= status_parts_.size()) status_parts_[part - 1]->setText(text);
}

QString MainWindow::status_part(int part) const {
  return part >= 1 && part <= status_parts_.size() ? status_parts_[part - 1]->text() : QString();
}

void MainWindow::on_created() { main_window_created(*this); }

bool MainWindow::may_close() { return main_window_may_close(); }

void MainWindow::on_destroyed() { main_window_destroyed(); }

}  // namespace core
