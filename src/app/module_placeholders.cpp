/*
 * Builds a window showing only its title, which on_created then places against the host passed to
 * the constructor.
 */
#include "app/module_placeholders.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/module_dispatch.h"

namespace app::placeholders {

PlaceholderWindow::PlaceholderWindow(const QString& title, const core::Session& session, const core::Host& host,
                                     bool over_host_area)
    : FormWindow(title, QSize(640, 420)),
      session_(session),
      host_(host),
      over_host_area_(over_host_area) {
  setObjectName(QStringLiteral("模块窗口"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

void PlaceholderWindow::on_created() {
  QWidget* host = host_.window;
  if (!host) return;
  // An empty area is not valid, so a hub given one is centred like the other windows.
  if (over_host_area_ && host_.area.isValid()) {
    // setGeometry does not count the frame, so a title bar would stick out above the area.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setGeometry(QRect(host->mapToGlobal(host_.area.topLeft()), host_.area.size()));
  } else {
    const QPoint centre = host->mapToGlobal(host->rect().center());
    // With the centre at x 1000, a width of 640 gives x 680.
    move(centre.x() - width() / 2, centre.y() - height() / 2);
  }
}

void offer_stand_ins(core::ModuleRoutines&) {
}

}  // namespace app::placeholders
