/*
 * Shows a placeholder form whose caption and centred label are both the given title; the target
 * overload only looks up the title and passes it to the text overload, which opens the window.
 */
#include "accounting/setup/pending_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace accounting {

PendingWindow::PendingWindow(const QString& title, QWidget* parent) : FormWindow(title, QSize(640, 420), parent) {
  setObjectName(QStringLiteral("模块窗口"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

void open_pending_window(const QString& title, QWidget* parent) {
  auto* window = new PendingWindow(title, parent);
  window->open_non_modal(parent);
}

// The target must have an entry, since its title is read straight through the returned pointer.
void open_pending_window(FinanceTarget target, QWidget* parent) {
  open_pending_window(QString::fromUtf8(finance_target(static_cast<int>(target))->title), parent);
}

}  // namespace accounting
