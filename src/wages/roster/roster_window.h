#pragma once

// The staff roster window "职工花名册": the list of all staff, the navigation list
// of numbers and names, the printable staff card, the edit card of one staff
// member and the set-up of departments and option lists. Cell edits, photos, new
// and deleted records and department changes are written at once; the long texts
// and the option lists by their save buttons.

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "wages/roster/card_layout.h"
#include "wages/roster/roster_tables.h"

class QDateEdit;
class QKeyEvent;
class QFrame;
class QLabel;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace platform::ui {
class Grid;
class List;
class RowLeave;
class Tree;
}  // namespace platform::ui

namespace wages {

class CardView;

class RosterWindow : public platform::ui::FormWindow {
  Q_OBJECT
 public:
  RosterWindow(const RosterFiles& files, const QString& company_name, QWidget* parent = nullptr);

  // Window units.
  QLabel* 透明标签1;
  QFrame* 外形框5;
  QLabel* 透明标签2;
  QFrame* 外形框1;
  platform::ui::Grid* 导航表;
  QPushButton* 图片框3;
  QTabWidget* 认识选择夹;
  // Page " 档案列表 ".
  platform::ui::Grid* 人事表;
  QPushButton* 超级按钮3;
  QPushButton* 超级按钮2;
  // Page "档案卡片 ".
  QScrollArea* 卡片区;
  CardView* 卡片表格;
  QPushButton* 超级按钮8;
  QPushButton* 超级按钮7;
  QPushButton* 超级按钮6;
  QPushButton* 超级按钮14;
  // Page " 档案编辑 ".
  QFrame* 编辑底板框;
  platform::ui::Grid* 编辑表;
  QDateEdit* 日期框1;
  QLabel* 相片框;
  QTabWidget* 下方内容表;
  QPlainTextEdit* 编辑框34;
  QPlainTextEdit* 编辑框35;
  QPlainTextEdit* 编辑框36;
  QPlainTextEdit* 编辑框37;
  QLabel* 标签1;
  QPushButton* 超级按钮1;
  QPushButton* 超级按钮5;
  QPushButton* 超级按钮4;
  // Page " 基本设置 ".
  QFrame* 设置底板框;
  QFrame* 基本情况外形;
  QLabel* 标签13;
  platform::ui::Tree* 基本情况表;
  QPushButton* 按钮5;
  QPushButton* 按钮6;
  QPushButton* 按钮7;
  QFrame* 基本设置外形;
  QLabel* 标签14;
  QLabel* 标签11;
  QLabel* 标签12;
  QLabel* 标签15;
  platform::ui::List* 一级显示框;
  platform::ui::List* 二级显示框;
  platform::ui::List* 三级显示框;
  QLabel* 标签10;
  QLineEdit* 部门编辑框;
  QPushButton* 按钮16;
  QPushButton* 按钮10;
  QPushButton* 按钮14;
  QPushButton* 按钮9;
  QLabel* 标签16;

  int zoom() const { return zoom_; }
  const RosterFiles& files() const { return files_; }

  // The window's routines, run by its units.
  void load_roster_grids();
  void show_selected_staff();
  void sync_list_row();
  void sync_navigation_row();
  void new_staff_record();
  void delete_staff_record();
  void zoom_card_view(int step);
  void roster_tab_changed(int page);
  void open_roster_help();
  void layout_roster_window();

  // The edit card.
  void build_edit_card();
  void size_edit_card();
  void reset_edit_card();
  void fill_edit_card();
  void edit_cell_entered(int row, int column);
  // A click on a date cell opens its calendar, on the cell already current too.
  void edit_cell_clicked(int row, int column);
  void edit_cell_started(int row, int column, bool* allow);
  void save_card_cell(int row, int column);
  void save_card_date();
  void load_staff_photo();
  // True when the four long texts were stored.
  bool save_long_texts();

  // Departments and option lists.
  void load_first_level_departments();
  void show_second_level_departments();
  void show_third_level_departments();
  void start_first_level_department();
  void add_department();
  void rename_department();
  void delete_department();
  void load_option_tree();
  void add_option_item();
  void remove_option_item();
  // True when the tree was stored.
  bool save_option_tree();

  // Printing.
  void fill_card_view();
  void print_staff_card();
  void print_application_form();
  void print_roster_list();
  void roster_print_settings();
  void apply_roster_print_fields();

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  void on_size_changed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool may_close() override;

 private:
  // Whether a long text box holds what its user typed over the text the card
  // showed; then told to card_leave_ (before it decides).
  bool long_texts_typed() const;
  void note_long_text_typing();
  void build_units();
  void build_list_pages();
  void build_edit_page();
  void build_settings_page();
  int current_record() const;  // the navigation grid's current record row, 0 when none
  // The staff member of that row as the window shows it (id 0 when none): what
  // every delete names.
  StaffKey current_staff() const;
  // The staff member the edit card shows (id 0 when the card is blank or shows
  // another row than the current one): what every write from the card names, so
  // that nothing typed into it lands on a record it does not show.
  StaffKey card_staff() const;
  void fill_cell_choices(int row, int column);
  // A key on the grid's current date cell that starts editing any other cell
  // (F2, Enter, a character): handled here, the date box taking the keys.
  bool date_cell_key(const QKeyEvent* key);
  // The date box over the date cell (row, column), with its calendar open and the
  // keys; false when the cell shows no box.
  bool open_date_cell_calendar(int row, int column, Qt::FocusReason reason);
  // 一级部门, 二级部门 and 三级部门 as the card shows them of its record.
  QStringList card_department_path() const;
  // After a write from the card of navigation row `record`, done or refused: the
  // card's cells and photo, the navigation row and the list row show the record
  // as stored now, and the card holds it as what its next write replaces (a
  // refusal keeps nothing of what the card had loaded, so a text typed back to it
  // is a change like any other). The key takes a number or name stored
  // elsewhere. Gives the record as read (id 0 when it is gone: nothing changes).
  RosterRow take_stored_card(int record, qint64 id);
  void set_card_editable(int row, int column);
  void show_outcome(const RosterOutcome& outcome);
  QString roster_title() const;
  void set_count_label();
  DepartmentPath chosen_path() const;
  QListWidget* department_list(int level) const;  // level 1, 2 or 3
  bool chosen(const QListWidget* list) const;
  QList<OptionList> option_tree_lists() const;
  // The option tree holds what its user changed since it was read or stored (an
  // item typed in place, one still being typed, added or removed); then told to
  // options_leave_ (before it decides).
  void note_option_tree_typing();

  const RosterFiles files_;
  const QString company_name_;
  QList<CardEntry> entries_;
  CardLists lists_;
  QString remembered_number_;
  std::pair<int, int> date_cell_ = {0, 0};  // the card cell the date box stands over
  // The records of the grid rows 1 … n, in order.
  QList<StaffKey> staff_keys_;
  bool card_editable_ = false;
  int card_record_ = 0;  // the navigation row the edit card was filled from, 0 when blank
  // The fields of that record as the card showed them (kept as its writes go):
  // what a text typed into the card replaces.
  QStringList card_texts_;
  // The photo as the card showed it: what a picture loaded into the card replaces.
  QByteArray card_photo_;
  // The long texts as their boxes showed them then: a box shows a stored line
  // break "\r\n" as "\n", which is no change of its user's.
  QStringList card_boxes_shown_;
  // Long texts typed and not saved by 保存下方内容: asked before the card shows
  // another staff member, a new one, or the window closes.
  platform::ui::RowLeave* card_leave_ = nullptr;
  // rssz.edb as the option tree was read: its save refuses when the lists moved.
  platform::db::LoadedCounts options_loaded_;
  // The lists as the tree showed them when read or stored.
  QList<OptionList> options_shown_;
  // Changes of the tree not stored by its 保存: asked before the window closes.
  platform::ui::RowLeave* options_leave_ = nullptr;
  int zoom_ = 100;
  // The zoom as read at opening: closing writes the zoom only when its user changed
  // it here, not over one chosen in another window meanwhile.
  int loaded_zoom_ = 100;
};

}  // namespace wages
