#pragma once

// A report shown on screen at a scale in percent: the staff card of the roster's
// page "档案卡片 ". The wheel over it asks its owner to zoom.

#include <QWidget>

#include "platform/print/report.h"

namespace wages {

class CardView : public QWidget {
  Q_OBJECT
 public:
  explicit CardView(QWidget* parent = nullptr);
  void set_report(const platform::print::Report& report, const platform::print::PageSetup& page);
  const platform::print::Report& report() const { return report_; }
  void set_scale(int percent);
  int scale() const { return scale_; }
  QSize sizeHint() const override;

 signals:
  // +1 when the wheel turned away from the user, -1 towards.
  void wheel_turned(int direction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double pixels_per_unit() const;
  platform::print::Report report_;
  platform::print::PageSetup page_;
  int scale_ = 100;
};

}  // namespace wages
