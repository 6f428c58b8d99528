#pragma once

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "core/shared/grid_report.h"
#include "core/shared/session.h"
#include "platform/db/condition.h"
#include "statistics/goods_statistics.h"
#include "statistics/statistics_choices.h"
#include "statistics/statistics_tables.h"

namespace statistics {

// A message box of the module.
void show_notice(const QString& text, const QString& title, NoticeIcon icon);

// A period box of the statistics windows: today, a calendar, and the date rule of
// the platform (arrows in the calendar only move; Escape puts the date back).
QDateEdit* period_date_box(QWidget* parent, const char* name, QRect geometry);
// Lays `grid` out as the request says and previews or prints it by 预览 of the
// request's section; a grid with nothing to print was said already and goes no
// further, a failed printout is said.
void print_statistics_report(const platform::ui::Grid& grid, const core::GridReportRequest& request,
                             const QString& job_name, QWidget* parent);

// The twin statistics windows: "商品销售综合统计表" over the sales documents of the
// sales folder and "商品采购综合统计表" over the purchase and storage documents of
// the purchase folder. Each shows one period (two date boxes), gathers the lines
// of the ticked sources when a mode is chosen, and lists the mode's entries in its
// class tree, from which the views fill the grid. It opens maximised, over the main
// window.
//
// Everything it works on is its own: the session it opened with, the year its date
// boxes chose, its scratch tables in lsk (named with its own suffix, removed when it
// closes), the period, mode and range title of its last gathering and the report
// caption of its grid. Windows open side by side, and the hub opened again, leave
// it alone.
class StatisticsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  StatisticsWindow(StatisticsKind kind, const core::Session& session, QWidget* parent = nullptr);

  StatisticsKind kind() const { return kind_; }
  const core::Session& session() const { return session_; }
  // The year whose document tables the date boxes chose last.
  const YearTables& year() const { return year_; }
  const WorkFiles& work_files() const { return files_; }
  // What the last gathering gathered; its period stands in every view and detail
  // of its lines, whatever the date boxes show since.
  const GatheredPeriod& gathered() const { return gathered_; }
  // Printed after "统计时间：", written by the view the grid shows.
  const QString& report_caption() const { return report_caption_; }
  // The class path of the detail tree item last chosen in 分类汇总 ("服装\男装").
  const QString& class_path() const { return class_path_; }

  QLabel* 欢迎图片框;
  QLabel* 标签3;   // the title
  QLabel* 标签5;   // the period line
  QLabel* 标签10;  // the statistics object line
  platform::ui::Grid* 统计表;  // 销售统计表 / 商品采购统计表
  QFrame* 外形框1;
  QDateEdit* 日期框1;
  QDateEdit* 日期框2;
  platform::ui::CheckList* 单据来源列表框;
  QListWidget* 统计方式列表框;
  platform::ui::Tree* 分类目录树型框;
  platform::ui::Tree* 明细树型框;
  QFrame* 图片框1;
  platform::ui::ComboBox* 组合框1;
  QLineEdit* 快捷编辑框;
  QPushButton* 明细按钮;
  QPushButton* 打印按钮;
  QPushButton* 设置按钮;
  QTimer* 时钟1;

  // A new period applied: both trees emptied, no mode chosen.
  void set_statistics_period();
  // The date boxes' period, when it is not the one applied last (taken with Enter,
  // by leaving a box or from a calendar).
  void apply_period();
  // The period the boxes show as the applied one: the year of the tables (that of
  // the box that changed) and the period line; false when it was applied already.
  bool adopt_shown_period();
  // A click on a source: the results and the gathered tables are emptied and no
  // mode is chosen, so that the same mode can be chosen again.
  void clear_statistics_results();
  // A mode chosen in 统计方式列表框 (0 分类汇总, 1 商品统计, 2 单位排行).
  void mode_selected(int mode);
  // The current item of 分类目录树型框 chosen: the goods statistics table of all
  // goods, the partner ranking, or the classes, partners or the goods lookup that
  // the detail tree offers next.
  void class_tree_item_selected();
  // The current item of 明细树型框 chosen: the goods statistics table of that goods
  // class, goods or partner.
  void detail_tree_item_selected();
  void print_statistics_grid();
  void set_up_statistics_print();
  // 明细按钮: the colour × size detail of every goods of the period, when the grid
  // holds a goods statistics table.
  void open_all_goods_detail();
  // A double-click on a goods row of the grid: the colour × size detail of that goods.
  void open_goods_colour_size_detail();
  // A character typed into 快捷编辑框: Enter looks the key up the way 组合框1 names.
  void lookup_key_pressed(int code);

  // The print settings file of the window's folder and its section.
  QString print_settings_file() const;
  static const QString kPrintSection;

 protected:
  void on_created() override;
  void on_size_changed() override;
  void on_about_to_destroy() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString folder() const;
  // Sets the window's year and its document tables from the year of `day`.
  void choose_year(const QDate& day);
  void clear_trees();
  void clear_detail_tree();
  // No mode stays chosen, so that a click on any mode gathers.
  void unselect_mode();
  // Shows a view's rows in the grid, the widths taken from the grid's width now.
  void show_grid(const StatisticsGrid& content);
  // Shows the goods statistics table of the gathered `lines`, the statistics object
  // `object`; a detail of the grid takes the same lines and names the same object.
  void show_goods_table(const platform::db::Condition& lines, const QString& object, QString* error);
  StatisticsFiles statistics_files() const;
  void lay_out();
  void lookup_goods_by_barcode();
  // The statistics object of a barcode detail: the current item of the detail tree, else the lookup key, else the current item
  // of the class tree.
  QString tree_object() const;
  // Opens a colour × size detail window over `detail_table`, which the caller has
  // just written and which the detail window owns from now on.
  void open_detail(const QString& detail_table, const QString& object, const QDate& start, const QDate& end,
                   const QString& mode);

  const StatisticsKind kind_;
  const core::Session session_;
  const QString suffix_;
  const WorkFiles files_;
  YearTables year_;
  std::pair<QDate, QDate> applied_period_;
  GatheredPeriod gathered_;
  QString report_caption_;
  QString class_path_;
  // What the grid's goods statistics table counts, and its statistics object.
  platform::db::Condition shown_lines_;
  QString shown_object_;
};

}  // namespace statistics
