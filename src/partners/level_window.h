#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QString>

#include "partners/member_levels.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"

namespace partners {

inline const QString kLevelHint =
    QStringLiteral("折扣数据填列方法：8折应填0.8，88折应填0.88，85折应填0.85，不折扣填1，依此类推。");
inline const QString kDeleteLevelQuestion = QStringLiteral("确定要删除本级别内容吗");
inline const QString kLevelPrintTitle = QStringLiteral("客户级别设置表");

// "客户级别设置": the member levels in a grid, saved as a whole.
class LevelWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Buttons of 工具条1.
  static constexpr int kAddButton = 0;
  static constexpr int kSaveButton = 1;
  static constexpr int kDeleteButton = 2;
  static constexpr int kPrintButton = 3;

  LevelWindow(const QString& level_table_path, const QString& customer_table_path, const QString& password,
              QWidget* parent = nullptr);

  platform::ui::ToolBar* 工具条1;
  platform::ui::Grid* 级别高级表;
  QDateEdit* 日期框1;
  QLabel* 透明标签1;

  // The grid's data rows.
  QList<LevelRow> grid_rows() const;

  void add_level_row();
  // Saves the grid; says label + "成功" only when every write succeeded, and then
  // returns true.
  bool save_levels_from_grid(const QString& label);
  void delete_current_level();
  void place_level_date_box();
  void level_date_chosen();

 protected:
  void on_created() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Levels typed, added or deleted and not saved: save, let them go, or stay.
  bool may_close() override;

 private:
  void lay_out_grid();
  void lock_date_cells();

  QString level_table_path_;
  QString customer_table_path_;
  QString password_;
  // The level table's change count when the grid was filled from it or last
  // saved: a save over levels another window changed since is refused.
  platform::db::LoadedCounts loaded_;
  // Per grid row, the name the table held for it (empty for a row added since),
  // kept on the row's name cell so it moves with the row: a level renamed takes
  // its customers along. Each cell keeps the text the table held too: a cell that
  // still shows it passes the save's checks as stored.
  QStringList loaded_names() const;
  QList<LevelRow> loaded_rows() const;
  void remember_loaded_cells();
  int grid_top_ = 0;
  // The grid's rows as loaded or last saved: anything else is typing not saved.
  QList<LevelRow> shown_rows_;
};

}  // namespace partners
