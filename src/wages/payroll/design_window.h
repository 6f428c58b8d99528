#pragma once

// The wage table design window "工资表格设计": the wage structures with their
// members and posting subjects (page 编辑工资分类) and their pay and deduction
// items (page 编辑工资栏目). Only its two save buttons and 删除分类 write.

#include <QList>
#include <QString>

#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "wages/payroll/wage_structures.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class ComboBox;
class Grid;
class List;
class RowLeave;
class Tree;
}  // namespace platform::ui

namespace wages {

class DesignWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  explicit DesignWindow(const WageFiles& files, QWidget* parent = nullptr);

  QLabel* 标题标签;
  QTabWidget* 认识选择夹;
  // 编辑工资分类
  platform::ui::List* 结构列表;
  platform::ui::ComboBox* 组合框1;
  platform::ui::ComboBox* 组合框2;
  QListWidget* 管辖员工列表;
  QListWidget* 所有员工列表;
  platform::ui::Tree* 部门树型框;
  QPushButton* 超级按钮9;
  QPushButton* 超级按钮10;
  QPushButton* 超级按钮5;
  QPushButton* 超级按钮6;
  QPushButton* 按钮8;
  QPushButton* 按钮6;
  QPushButton* 按钮5;
  // 编辑工资栏目
  platform::ui::List* 结构列表框;
  platform::ui::Grid* 应发表格;
  platform::ui::Grid* 应付表格;
  QPushButton* 按钮11;
  QPushButton* 按钮12;
  QPushButton* 按钮9;
  QPushButton* 按钮10;
  QPushButton* 超级按钮1;
  QPushButton* 超级按钮2;
  QPushButton* 超级按钮3;
  QPushButton* 超级按钮4;
  QPushButton* 按钮3;

  // The structures of the list 结构列表, with the subjects each posts to.
  const QList<WageStructure>& structure_entries() const { return structures_; }

  void show_structure_members();
  void new_structure();
  void fill_first_subjects();
  void fill_detail_subjects();
  void add_member();
  void remove_member();
  void move_member(int step);
  void show_department_staff();
  void list_item_structures();
  void show_structure_items();
  void add_item_row(platform::ui::Grid* grid);
  void delete_item_row(platform::ui::Grid* grid);
  void move_item_row(platform::ui::Grid* grid, int step);
  // True when stored.
  bool save_members();
  bool save_items();
  void delete_structure();

 protected:
  void on_created() override;
  bool may_close() override;

 private:
  void build_member_page();
  void build_item_page();
  void reset_item_grid(platform::ui::Grid* grid, const QString& caption);
  QStringList item_names(const platform::ui::Grid* grid) const;
  void show_outcome(const WageOutcome& outcome);
  // The structure's records changed only in place since the members were listed
  // (a person renamed on the roster, a subject in the books: no other window saved
  // it): the list, as typed and as shown, takes the names of now, and the
  // structure is relied on anew; subjects typed are then stored, judged against
  // the chart of now.
  void follow_member_renames();

  const WageFiles files_;
  QList<WageStructure> structures_;
  // jg.edb's change count when 管辖员工列表 was listed, gzlm.edb's when the item
  // grids were: a save over a structure another window saved since is refused.
  // The members alone: the structure's subjects as stored are taken at the save,
  // unless the user typed others, which then rely on the whole records (subjects_loaded_).
  platform::db::LoadedCounts members_loaded_;
  platform::db::LoadedCounts subjects_loaded_;
  // The member records (keys and names) 管辖员工列表 was listed from.
  MemberRecords shown_member_records_;
  platform::db::LoadedCounts items_loaded_;
  // gzlm.edb's records of the structure 管辖员工列表 shows, as they were when it was
  // listed (or the window last saved its items): 删除分类 takes them with it, and
  // items another window saved since are no part of what the user chose to delete.
  platform::db::LoadedCounts listed_items_loaded_;
  // Members, subjects and items changed and not saved (保存编辑, 保存) are asked
  // before another structure is shown or the window closes: what each page showed,
  // and whether it still shows that, told to its guard before it decides.
  platform::ui::RowLeave* members_leave_ = nullptr;
  platform::ui::RowLeave* items_leave_ = nullptr;
  QStringList shown_members_;
  QString shown_first_;
  QString shown_detail_;
  QStringList shown_pay_;
  QStringList shown_deductions_;
  void note_member_typing();
  void note_item_typing();
};

}  // namespace wages
