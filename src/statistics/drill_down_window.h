#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"

namespace statistics {

// What the two drill-down levels below the statistics grid share: a top bar
// (外形框2) with the title label 名称标签 and the buttons "打印" and "退出", and
// a grid under it whose first three rows hold the period line, the object line
// (each across the whole grid) and the column captions. Form size 800 × 500.
class DrillDownWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  QFrame* 外形框2;
  QLabel* 名称标签;
  QPushButton* 按钮1;  // 打印
  QPushButton* 按钮2;  // 退出
  platform::ui::Grid* grid() const { return grid_; }

  // Prints the grid under the title label's caption.
  void print_drill_down();

 protected:
  DrillDownWindow(const QString& caption, const char* grid_name, const QString& form_caption, QWidget* parent);

  // The heading rows, then `rows`; the header row centred in caption style, the
  // period and object lines left-aligned when asked.
  void show_rows(const QString& period_line, const QString& object_line, const QStringList& headers,
                 const QList<QStringList>& rows, bool title_rows_left);
  // Column widths in per cent of the grid's width, truncated.
  void set_column_percents(const QList<int>& percents);
  // The bar across the window, the buttons at its right end, the grid below.
  void lay_out_bar_and_grid();

  void on_size_changed() override;
  // The widths after a resize.
  virtual QList<int> column_percents() const = 0;

 private:
  platform::ui::Grid* grid_;
};

}  // namespace statistics
