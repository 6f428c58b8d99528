/*
 * Paints one report page on a white widget whose size follows page and scale; wheel turns are only
 * signalled, so the scale changes through set_scale alone.
 */
#include "wages/roster/card_view.h"

#include <QPainter>
#include <QWheelEvent>

#include "platform/print/painter.h"

namespace wages {

CardView::CardView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void CardView::set_report(const platform::print::Report& report, const platform::print::PageSetup& page) {
  report_ = report;
  page_ = page;
  resize(sizeHint());
  update();
}

void CardView::set_scale(int percent) {
  // Zero or a negative percent becomes 1, so the scale stays positive.
  scale_ = percent > 0 ? percent : 1;
  resize(sizeHint());
  update();
}

// 254 units make an inch, so a unit is 0.1 mm: at 96 dpi and 100 %, 2100 units give 793 pixels.
double CardView::pixels_per_unit() const { return logicalDpiX() / 254.0 * scale_ / 100.0; }

QSize CardView::sizeHint() const {
  const double px = pixels_per_unit();
  return {static_cast<int>(page_.page_width() * px), static_cast<int>(page_.page_height() * px)};
}

void CardView::paintEvent(QPaintEvent*) {
  if (report_.row_count() == 0) return;
  QPainter painter(this);
  platform::print::paint_report_page(report_, page_, &painter, pixels_per_unit());
}

void CardView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0) emit wheel_turned(delta > 0 ? 1 : -1);
  // Accepted even without vertical movement, so the parent does not scroll too.
  event->accept();
}

}  // namespace wages
