/*
 * Builds a placeholder window whose title comes from hub_target_title and is repeated in a centred
 * label, while target_ keeps which report was asked for.
 */
#include "statistics/pending_report_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace statistics {

PendingReportWindow::PendingReportWindow(HubTarget target, QWidget* parent)
    : FormWindow(hub_target_title(target), QSize(480, 320), parent), target_(target) {
  auto* label = new QLabel(windowTitle(), this);
  label->setAlignment(Qt::AlignCenter);
  (new QVBoxLayout(this))->addWidget(label);
  resize(design_size());
}

}  // namespace statistics
