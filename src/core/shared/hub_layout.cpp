/*
 * Creates the styled buttons of a hub window, places that window over an area of its host and
 * arranges the parts inside it.
 */
#include "core/shared/hub_layout.h"

#include <QWidget>

#include "platform/ui/units.h"

namespace core {

platform::ui::SuperButton* make_hub_button(QWidget* board, const char* name, const QString& caption,
                                           const QRect& geometry) {
  auto* button = platform::ui::unit<platform::ui::SuperButton>(board, name, geometry, caption);
  button->setStyleSheet(
      QStringLiteral("QPushButton { font-size: 15pt; font-weight: bold; color: #1d3f6e; background: #f4f8fc;"
                     " border: 1px solid #9db7d5; border-radius: 8px; }"
                     "QPushButton:hover { background: #e3eef9; }"));
  return button;
}

void place_over_host_area(QWidget* hub, const QRect& area, QWidget* host) {
  if (!area.isValid()) return;
  QRect target(area.topLeft(), area.size());
  // `area` is in the host's own coordinates and becomes a screen position here; without a host it
  // is used as it stands.
  if (host) target.moveTopLeft(host->mapToGlobal(area.topLeft()));
  if (hub->geometry() != target) hub->setGeometry(target);
}

void lay_out_hub(QWidget* hub, QWidget* background, QWidget* board, QWidget* stretching_strip,
                 QWidget* fixed_strip) {
  background->setGeometry(0, 0, hub->width(), hub->height());
  board->move((hub->width() - board->width()) / 2, (hub->height() - board->height()) / 2);
  // Set before the fixed strip, which is placed from this strip's new right edge: in a hub 1000
  // wide with a fixed strip of 200, this one takes 800 and the other starts at x 800.
  stretching_strip->setGeometry(background->x(),
                                background->y() + background->height() - stretching_strip->height(),
                                background->width() - fixed_strip->width(), stretching_strip->height());
  fixed_strip->move(stretching_strip->x() + stretching_strip->width(), stretching_strip->y());
}

}  // namespace core
