#include "app/module_placeholders.h"

#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "app/module_dispatch.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace app::placeholders {

namespace {

void open_non_modal(const char* title, const core::Session& session, const core::Host& host,
                    bool over_host_area) {
  auto* window = new PlaceholderWindow(QString::fromUtf8(title), session, host, over_host_area);
  window->open_non_modal(host.window);
}

}  // namespace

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
  if (over_host_area_ && host_.area.isValid()) {
    setWindowFlag(Qt::FramelessWindowHint, true);
    setGeometry(QRect(host->mapToGlobal(host_.area.topLeft()), host_.area.size()));
  } else {
    const QPoint centre = host->mapToGlobal(host->rect().center());
    move(centre.x() - width() / 2, centre.y() - height() / 2);
  }
}

void open_repair_window(const core::Session& session, const core::Host& host) { open_non_modal(kRepairTitle, session, host, false); }

void open_cleanup_window(const core::Session& session, const core::Host& host) { open_non_modal(kCleanupTitle, session, host, false); }

void offer_stand_ins(core::ModuleRoutines& routines) {
  routines.open_repair_window = open_repair_window;
  routines.open_cleanup_window = open_cleanup_window;
}

}  // namespace app::placeholders
