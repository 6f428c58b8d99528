/*
 * Shows its own title as a centred label in a window resized to the size given to the base class.
 */
#include "partners/pending_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace partners {

PendingWindow::PendingWindow(const QString& title, QWidget* parent)
    : FormWindow(title, QSize(480, 320), parent) {
  auto* label = new QLabel(title, this);
  label->setAlignment(Qt::AlignCenter);
  (new QVBoxLayout(this))->addWidget(label);
  resize(design_size());
}

}  // namespace partners
