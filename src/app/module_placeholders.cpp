#include "app/module_placeholders.h"

#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "app/module_dispatch.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace app::placeholders {

namespace {

// Module work tables live in lsk; an existing folder is fine and a failure is left to
// the module, which reports its own table errors.
void make_work_folder() { std::ignore = platform::files::make_folder(platform::files::resolve_path("lsk")); }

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

void open_finance_documents(const core::Session& session, const core::Host& host) {
  make_work_folder();
  open_non_modal(kFinanceDocumentsTitle, session, host, false);
}

void offer_stand_ins(core::ModuleRoutines& routines) {
  routines.open_finance_documents = open_finance_documents;
}

}  // namespace app::placeholders
