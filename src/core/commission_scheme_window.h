#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"

namespace core {

// "提成方案设置": the commission mode, the business add-on objects and their split
// ratios, the commissioned staff, and the doors to the two rate windows. Works on
// core::commission_settings, which open_commission_schemes fills.
class CommissionSchemeWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit CommissionSchemeWindow(QWidget* parent = nullptr);

  QGroupBox* 分组框4;
  QRadioButton* 总额单选框;
  QRadioButton* 单位单选框;
  QRadioButton* 单选框4;
  QRadioButton* 关闭单选框;
  platform::ui::ToolBar* 工具条4;
  QGroupBox* 分组框1;
  platform::ui::Grid* 关联表;
  platform::ui::ToolBar* 工具条1;
  QGroupBox* 分组框2;
  platform::ui::Grid* 比例表;
  platform::ui::ToolBar* 工具条2;
  QGroupBox* 分组框3;
  QStatusBar* 状态条1;
  QListWidget* 列表框1;
  platform::ui::Grid* 提成人表;
  platform::ui::ToolBar* 工具条3;

  // Handlers, also for tests.
  void show_commission_schemes();
  void add_tier_row();
  void add_commission_person();
  // Each saves its grid over its table and says whether that worked; true when
  // the grid was stored.
  bool save_links();
  bool save_split_ratios();
  bool save_commission_staff();

 protected:
  void on_created() override;
  // A grid typed over and not saved is not dropped by closing: 保存 (each such
  // grid) / 不保存 / 取消.
  bool may_close() override;

 private:
  void lay_out_grids();
  void load_grids();
  void colour_ratio_row(int row, bool fixed_ratio);
  void mode_clicked(QRadioButton* radio, const QString& code);
  // Ticks the radio of the mode tc.ini holds.
  void show_stored_mode();
  // Saves a grid's rows over the table at `path` while it holds `loaded` (what the
  // grid was filled from); `loaded` then becomes what is stored.
  bool save_loaded_rows(const QString& path, const QList<QStringList>& rows, QList<QStringList>* loaded);
  // Each grid's rows as last filled from its table or saved.
  void take_shown_rows();
  // People renamed on the roster since the window read it: the grid's cells in
  // `column` that name one take his name of now, as shown, and the table at `path`
  // renamed so is what the grid was loaded from (see follow_roster_renames).
  void follow_roster_renames_in(platform::ui::Grid* grid, int column, const QString& path,
                                QList<QStringList>* loaded, QList<QStringList>* shown);
  void links_begin_edit(int row, int column, bool* allow);
  void staff_begin_edit(int row, int column, bool* allow);
  void ratios_begin_edit(int row, int column, bool* allow);
  void open_tiers_window();
  void open_rates_window();

  // The window it was opened over (the main window): the rate windows open over it too.
  QPointer<QWidget> host_window_;

  // Each table as the grid showed it when it was filled or last saved: a save
  // over a table saved elsewhere since is refused.
  QList<QStringList> loaded_links_;
  QList<QStringList> loaded_ratios_;
  QList<QStringList> loaded_staff_;
  // Each grid's texts as last filled or saved: typing is what differs from them,
  // and a cell still showing its stored text is not judged again.
  QList<QStringList> shown_links_;
  QList<QStringList> shown_ratios_;
  QList<QStringList> shown_staff_;
  // The roster (档案编号, 姓名) each time the window read it, oldest first: its
  // cells and lists may show a person under any of his names since the opening,
  // and he is found by his number.
  QList<QList<QStringList>> rosters_seen_;
};

}  // namespace core
