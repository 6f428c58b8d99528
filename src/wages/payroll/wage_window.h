#pragma once

// The wage main window "澜禾工资管理": one month's sheet of one wage structure.
// The user picks a structure and a month, types amounts, carries a saved month
// over to the structure's current shape (工资编辑), totals (整体累计) and saves;
// the save writes the sheet file, the month's wage voucher and the wage records.

#include <QHash>
#include <QList>
#include <QString>

#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "wages/payroll/wage_fill.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class Grid;
class List;
class RowLeave;
class ToolBar;
}  // namespace platform::ui

namespace wages {

// Said where a saved month, shown read-only, is typed into or totalled.
inline const QString kSavedMonthHint = QStringLiteral("本月工资表已保存，要修改或累计，请先按“工资编辑”");
// The structure of the sheet typed on was deleted (in 工资表格设计): the sheet stays
// on screen with its amounts, which no save can take any more (%1: the structure).
inline const QString kStructureDeletedMessage =
    QStringLiteral("工资结构“%1”已被删除，表中输入的工资无法再保存");
inline const QString kAutoFillHint = QStringLiteral("自动填数在“工资编辑”之后使用，请先按“工资编辑”");

class WageWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  WageWindow(const WageFiles& files, const QString& company_name, const QString& operator_name,
             QWidget* parent = nullptr);

  QFrame* 分组框1;
  QLabel* 透明标签1;
  QLabel* 透明标签6;
  QPushButton* 图片框2;
  platform::ui::ToolBar* 工具条1;
  platform::ui::Grid* 工资表;
  platform::ui::Grid* 隐藏表格;
  QFrame* 外形框1;
  QLineEdit* 编辑框1;
  QLineEdit* 编辑框2;
  platform::ui::List* 结构列表框;

  // The grid the toolbar acts on, and whether it may be edited and totalled.
  platform::ui::Grid* current_sheet() const { return current_; }
  bool editable() const { return edit_flag_; }
  const QList<WageStructure>& structures() const { return structures_; }

  void load_structure_list();
  void open_month_sheet();
  // What follows the current structure: its month sheet, or an empty sheet when none is current.
  void show_structure_sheet();
  void restructure_sheet();
  void total_sheet();
  // True when the sheet was saved.
  bool save_month_sheet();
  void open_design_window();
  void open_auto_fill_window();
  void print_wage_sheet();
  void sheet_print_settings();
  void open_strip_window();
  void open_statistics_window();
  // What the commission column is computed with, read afresh.
  CommissionSource commission_source() const;
  void arrange_wage_window();

 protected:
  void on_created() override;
  void on_size_changed() override;
  bool may_close() override;

 private:
  void build_units();
  void write_caption();
  QString selected_structure() const;
  // Lays out the selected structure's empty sheet in `grid`.
  void build_sheet_layout(platform::ui::Grid* grid);
  void draw_sheet(platform::ui::Grid* grid, const WageSheet& sheet);
  WageSheet sheet_of(const platform::ui::Grid* grid) const;
  void bring_forward(platform::ui::Grid* grid);
  // Nothing on screen to save: after a failed opening, or with no structure chosen.
  void show_no_sheet();
  // The structure of the sheet on screen was saved otherwise since its layout was
  // drawn (in 表格设计): the sheet takes the structure as stored, its amounts carried
  // over by member and item as 工资编辑 carries them. A saved month shown read-only
  // stays as saved.
  void follow_changed_structure();

  QList<int> column_widths(const platform::ui::Grid* grid) const;
  // A user's edit tried on the read-only saved month: says how to edit it.
  void refuse_saved_month_edit(int row);
  // A member the roster renamed since the layout was drawn (the rename carried the
  // structure's record in place, nothing else changed): the sheet's rows, as typed
  // and as opened, take his name of now, and the structure is relied on anew.
  void follow_member_renames();
  // A saved month about to be carried by 工资编辑: its rows of members the roster
  // renamed since its sheet file was written (staff_renamed) take their names of
  // now, so each goes to his own row of the layout.
  void carry_saved_month_renames();
  // The member rows of the grids (both, or the saved month alone when the layout
  // behind holds the names of now already), the sheet as opened and the stored
  // month read at the save take the names of now of `renames` (old name → new).
  void take_member_renames(const QHash<QString, QString>& renames, bool layout_too = true);
  // The sheet's structure is one jg.edb no longer holds: kStructureDeletedMessage
  // said (warning), true.
  bool refuse_deleted_structure();

  const WageFiles files_;
  const QString company_name_;
  // The operator the window was opened as; a save takes his name as it is now.
  const QString operator_name_;
  QList<WageStructure> structures_;
  // The structure tables' change counts when the sheet's layout was last drawn.
  platform::db::LoadedCounts sheet_loaded_;
  // Of those, the items alone, and the member records (keys and names) the layout
  // was drawn from: a person the roster renamed since is followed by record.
  platform::db::LoadedCounts sheet_items_loaded_;
  MemberRecords sheet_members_;
  // Old name → name of now of the members followed since the sheet was opened.
  QHash<QString, QString> member_renames_;
  // The sheet on screen: the structure and month it was opened for, and its
  // amounts as opened (or last saved). A save goes under these, whatever the list
  // or the boxes say now; nothing is open after a failed opening.
  struct OpenedSheet {
    bool valid = false;
    WageStructure structure;
    QString year_text;
    QString month_text;
    WageSheet shown;
  };
  OpenedSheet opened_;
  // Moves whenever another sheet comes on screen: an auto-fill window opened on
  // the one before refuses to fill.
  int sheet_serial_ = 0;
  platform::ui::Grid* current_ = nullptr;
  bool edit_flag_ = false;
  // The sheet on screen came from a saved file (else it is a new month).
  bool month_saved_ = false;
  // kSavedMonthHint was said for the current cell: the keys typed after it are not
  // told again one by one.
  bool saved_month_hinted_ = false;
  // Amounts typed into the sheet and not saved: asked before another structure's
  // sheet is shown or the window closes, 保存 being the sheet's 保存.
  platform::ui::RowLeave* sheet_leave_ = nullptr;
  // The tiers of the commission by sales total, loaded at creation.
  core::CommissionTiers tiers_;
};

}  // namespace wages
