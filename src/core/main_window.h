#pragma once

#include <QList>

#include "platform/ui/form_window.h"

class QLabel;
class QStatusBar;

namespace core {

// The main window "澜禾服装鞋帽全面管理": the first window loaded and the last one
// destroyed. Its start-up, closing and shutdown are the routines of program.h.
class MainWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  MainWindow();

  QLabel* 显示标签;
  QStatusBar* 状态条1;

  // Parts of the status bar, from 1.
  void set_status_part(int part, const QString& text);
  QString status_part(int part) const;

 protected:
  void on_created() override;
  bool may_close() override;
  void on_destroyed() override;

 private:
  QList<QLabel*> status_parts_;
};

}  // namespace core
