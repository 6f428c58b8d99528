#include "core/shared/hub_layout.h"

#include <QWidget>

namespace core {

void place_over_host_area(QWidget* hub, const QRect& area, QWidget* host) {
  if (!area.isValid()) return;
  QRect target(area.topLeft(), area.size());
  if (host) target.moveTopLeft(host->mapToGlobal(area.topLeft()));
  if (hub->geometry() != target) hub->setGeometry(target);
}

void lay_out_hub(QWidget* hub, QWidget* background, QWidget* board, QWidget* stretching_strip,
                 QWidget* fixed_strip) {
  background->setGeometry(0, 0, hub->width(), hub->height());
  board->move((hub->width() - board->width()) / 2, (hub->height() - board->height()) / 2);
  stretching_strip->setGeometry(background->x(),
                                background->y() + background->height() - stretching_strip->height(),
                                background->width() - fixed_strip->width(), stretching_strip->height());
  fixed_strip->move(stretching_strip->x() + stretching_strip->width(), stretching_strip->y());
}

}  // namespace core
