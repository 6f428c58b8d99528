/*
 * Edits wage structures on two tabs: the members and posting subjects on one, the pay and
 * deduction items on the other. Edits stay in the units until a save. To find them, the note_
 * methods compare the units with the shown_ copies taken at the last display or save, and a
 * RowLeave for each tab settles pending edits before another row is shown or the window closes.
 * Each display also records the state of the stored records it read; the saves and the deletion
 * pass this on, so that changes made elsewhere are noticed. Whoever changes what is displayed must
 * renew the copies and the recorded state together.
 */
#include "wages/payroll/design_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "wages/payroll/staff_lists.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/roster/roster_tables.h"

namespace wages {

using platform::ui::ComboBox;
using platform::ui::Grid;
using platform::ui::unit;

namespace {

inline const QString kChooseStaffToAdd = QStringLiteral("请选择添加员工姓名");
inline const QString kChooseStaffToRemove = QStringLiteral("请选择减除员工姓名");
inline const QString kChooseRowToDelete = QStringLiteral("请选择要删除行");

}  // namespace

DesignWindow::DesignWindow(const WageFiles& files, QWidget* parent)
    : FormWindow(QStringLiteral("工资表格设计"), QSize(640, 480), parent), files_(files) {
  setObjectName(QStringLiteral("工资表格设计"));
  标题标签 = unit<QLabel>(this, "标题标签", {0, 4, 640, 28}, QStringLiteral("工资表格设计"));
  标题标签->setAlignment(Qt::AlignCenter);
  QFont font = 标题标签->font();
  font.setPointSize(14);
  font.setBold(true);
  标题标签->setFont(font);
  认识选择夹 = unit<QTabWidget>(this, "认识选择夹", {4, 36, 632, 440});
  build_member_page();
  build_item_page();
  // The item tab's list is read from the tables each time the tab is opened, so structures saved
  // or deleted meanwhile are followed.
  connect(认识选择夹, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) list_item_structures();
  });
}

void DesignWindow::build_member_page() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("编辑工资分类页"));
  unit<QLabel>(page, "标签1", {8, 4, 120, 20}, QStringLiteral("工资分类表"));
  结构列表 = unit<platform::ui::List>(page, "结构列表", {8, 26, 120, 230});
  unit<QLabel>(page, "标签2", {8, 262, 180, 20}, QStringLiteral("自动核算时的一级科目"));
  组合框1 = unit<ComboBox>(page, "组合框1", {8, 284, 180, 24});
  组合框1->setEditable(true);
  // A name typed is not a choice: Enter does not add it to the list.
  组合框1->setInsertPolicy(QComboBox::NoInsert);
  unit<QLabel>(page, "标签3", {8, 312, 180, 20}, QStringLiteral("自动核算时的明细科目"));
  组合框2 = unit<ComboBox>(page, "组合框2", {8, 334, 180, 24});
  组合框2->setEditable(true);
  组合框2->setInsertPolicy(QComboBox::NoInsert);
  unit<QLabel>(page, "标签4", {200, 4, 120, 20}, QStringLiteral("管辖员工"));
  管辖员工列表 = unit<QListWidget>(page, "管辖员工列表", {200, 26, 120, 300});
  超级按钮9 = unit<QPushButton>(page, "超级按钮9", {326, 60, 40, 28}, QStringLiteral("←"));
  超级按钮9->setToolTip(QStringLiteral("添加员工"));
  超级按钮10 = unit<QPushButton>(page, "超级按钮10", {326, 96, 40, 28}, QStringLiteral("→"));
  超级按钮10->setToolTip(QStringLiteral("减除员工"));
  unit<QLabel>(page, "超级按钮8", {326, 128, 40, 36}, QStringLiteral("增\n减"))->setAlignment(Qt::AlignCenter);
  超级按钮5 = unit<QPushButton>(page, "超级按钮5", {326, 180, 40, 28}, QStringLiteral("↑"));
  超级按钮5->setToolTip(QStringLiteral("上移"));
  超级按钮6 = unit<QPushButton>(page, "超级按钮6", {326, 216, 40, 28}, QStringLiteral("↓"));
  超级按钮6->setToolTip(QStringLiteral("下移"));
  unit<QLabel>(page, "超级按钮7", {326, 248, 40, 20}, QStringLiteral("排序"))->setAlignment(Qt::AlignCenter);
  unit<QLabel>(page, "标签5", {372, 4, 120, 20}, QStringLiteral("可选员工列表"));
  所有员工列表 = unit<QListWidget>(page, "所有员工列表", {372, 26, 120, 300});
  unit<QLabel>(page, "标签6", {498, 4, 120, 20}, QStringLiteral("员工查询"));
  部门树型框 = unit<platform::ui::Tree>(page, "部门树型框", {498, 26, 124, 300});
  按钮8 = unit<QPushButton>(page, "按钮8", {200, 334, 80, 26}, QStringLiteral("新建分类"));
  按钮6 = unit<QPushButton>(page, "按钮6", {286, 334, 80, 26}, QStringLiteral("删除分类"));
  按钮5 = unit<QPushButton>(page, "按钮5", {372, 334, 80, 26}, QStringLiteral("保存编辑"));
  auto* hint = unit<QLabel>(page, "标签7", {8, 364, 614, 44},
                            QStringLiteral("工资分类指对工资表结构的分类，当应发应扣项目不同时，可以构成一个分类，如果本单位不"
                                           "存在多种工资结构，只要分一个类就可，设置完成需要“保存编辑”。"));
  hint->setWordWrap(true);
  认识选择夹->addTab(page, QStringLiteral("编辑工资分类"));

  // The members and subjects shown are the current structure's, whatever moved the row:
  // 保存编辑 writes them under it.
  members_leave_ = new platform::ui::RowLeave(
      结构列表, platform::ui::pending_typing_question(QStringLiteral("工资分类")), [this](int) { return save_members(); },
      this);
  members_leave_->hold_on_record();
  connect(结构列表, &platform::ui::List::current_item_changed, this, [this](int row) {
    // The edits are compared at this point, since adding, removing or moving a member does not
    // itself report typing. may_move needs the answer before it decides, and the new row's
    // contents are loaded only when it agrees.
    note_member_typing();
    if (members_leave_->may_move(row, members_leave_->shown_row())) show_structure_members();
  });
  // A detail subject belongs to its first-level subject, so choosing another one empties it.
  // QComboBox sends activated for the user's choice only, so texts set by the program do not clear
  // the box.
  connect(组合框1, &QComboBox::activated, this, [this] { 组合框2->setEditText(QString()); });
  connect(组合框1, &ComboBox::aboutToDropDown, this, [this] { fill_first_subjects(); });
  connect(组合框2, &ComboBox::aboutToDropDown, this, [this] { fill_detail_subjects(); });
  // Selections made by the program are passed over; the staff list is refilled only for the user's
  // own.
  connect(部门树型框, &platform::ui::Tree::selection_changed, this, [this](int, int cause) {
    if (cause != platform::ui::kByProgram) show_department_staff();
  });
  connect(超级按钮9, &QPushButton::clicked, this, [this] { add_member(); });
  connect(超级按钮10, &QPushButton::clicked, this, [this] { remove_member(); });
  connect(超级按钮5, &QPushButton::clicked, this, [this] { move_member(-1); });
  connect(超级按钮6, &QPushButton::clicked, this, [this] { move_member(1); });
  connect(按钮8, &QPushButton::clicked, this, [this] { new_structure(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { delete_structure(); });
  connect(按钮5, &QPushButton::clicked, this, [this] { save_members(); });
}

void DesignWindow::build_item_page() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("编辑工资栏目页"));
  unit<QLabel>(page, "标签8", {8, 4, 120, 20}, QStringLiteral("工资分类表"));
  结构列表框 = unit<platform::ui::List>(page, "结构列表框", {8, 26, 140, 330});
  unit<QLabel>(page, "标签9", {160, 4, 160, 20}, QStringLiteral("应发项目"));
  应发表格 = unit<Grid>(page, "应发表格", {160, 26, 160, 290});
  unit<QLabel>(page, "标签10", {400, 4, 160, 20}, QStringLiteral("应扣项目"));
  应付表格 = unit<Grid>(page, "应付表格", {400, 26, 160, 290});
  按钮11 = unit<QPushButton>(page, "按钮11", {160, 322, 76, 26}, QStringLiteral("添加行"));
  按钮12 = unit<QPushButton>(page, "按钮12", {244, 322, 76, 26}, QStringLiteral("删除行"));
  按钮9 = unit<QPushButton>(page, "按钮9", {400, 322, 76, 26}, QStringLiteral("添加行"));
  按钮10 = unit<QPushButton>(page, "按钮10", {484, 322, 76, 26}, QStringLiteral("删除行"));
  超级按钮1 = unit<QPushButton>(page, "超级按钮1", {326, 60, 66, 28}, QStringLiteral("↑上移"));
  超级按钮2 = unit<QPushButton>(page, "超级按钮2", {326, 96, 66, 28}, QStringLiteral("↓下移"));
  超级按钮3 = unit<QPushButton>(page, "超级按钮3", {566, 60, 60, 28}, QStringLiteral("↑上移"));
  超级按钮4 = unit<QPushButton>(page, "超级按钮4", {566, 96, 60, 28}, QStringLiteral("↓下移"));
  按钮3 = unit<QPushButton>(page, "按钮3", {484, 356, 76, 26}, QStringLiteral("保存编辑"));
  auto* hint = unit<QLabel>(page, "标签11", {8, 362, 470, 44},
                            QStringLiteral("工资栏目指应发应扣的项目，编辑前请先在工资表中选择一个分类，如果工资分类表中没有分"
                                           "类，请先到编辑工资分类中设置，设置好以后要“保存编辑”。"));
  hint->setWordWrap(true);
  认识选择夹->addTab(page, QStringLiteral("编辑工资栏目"));

  items_leave_ = new platform::ui::RowLeave(
      结构列表框, platform::ui::pending_typing_question(QStringLiteral("工资栏目")), [this](int) { return save_items(); },
      this);
  items_leave_->hold_on_record();
  connect(结构列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    // As on the member page, the typing is noted first so that may_move decides on the present
    // state.
    note_item_typing();
    if (items_leave_->may_move(row, items_leave_->shown_row())) show_structure_items();
  });
  // The button numbers do not follow the grids: 11 and 12 serve 应发表格, 9 and 10 serve 应付表格.
  connect(按钮11, &QPushButton::clicked, this, [this] { add_item_row(应发表格); });
  connect(按钮9, &QPushButton::clicked, this, [this] { add_item_row(应付表格); });
  connect(按钮12, &QPushButton::clicked, this, [this] { delete_item_row(应发表格); });
  connect(按钮10, &QPushButton::clicked, this, [this] { delete_item_row(应付表格); });
  connect(超级按钮1, &QPushButton::clicked, this, [this] { move_item_row(应发表格, -1); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { move_item_row(应发表格, 1); });
  connect(超级按钮3, &QPushButton::clicked, this, [this] { move_item_row(应付表格, -1); });
  connect(超级按钮4, &QPushButton::clicked, this, [this] { move_item_row(应付表格, 1); });
  connect(按钮3, &QPushButton::clicked, this, [this] { save_items(); });
}

void DesignWindow::on_created() {
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("122"));
  fill_first_subjects();
  组合框1->setEditText(QString());
  所有员工列表->addItems(staff_names(files_));
  structures_ = list_wage_structures(files_);
  // Row i of 结构列表 stands for structures_[i] throughout this class. Whatever adds or removes an
  // entry must do so in both, at the same place.
  for (const WageStructure& s : structures_) 结构列表->addItem(s.name);
  // The grids begin with their caption row alone, and so match the empty shown_ copies: nothing
  // counts as typed yet.
  reset_item_grid(应发表格, kPayCaption);
  reset_item_grid(应付表格, kDeductionCaption);
  fill_department_tree(部门树型框, roster_files(files_.staff_folder, files_.password));
}

bool DesignWindow::may_close() {
  // Both pages are noted before either is settled. If the member page is not settled, the item
  // page is not asked about and the window stays open.
  note_member_typing();
  note_item_typing();
  return members_leave_->settle() && items_leave_->settle();
}

void DesignWindow::note_member_typing() {
  QStringList members;
  // The comparison includes the order of the names. With A, B shown, moving B up gives B, A and
  // counts as typing; moving it down again settles the page.
  for (int i = 0; i < 管辖员工列表->count(); ++i) members.append(管辖员工列表->item(i)->text());
  // Typed back to what was shown: nothing is left to ask about.
  if (members != shown_members_ || 组合框1->currentText() != shown_first_ || 组合框2->currentText() != shown_detail_) {
    members_leave_->typed();
  } else {
    members_leave_->settled();
  }
}

void DesignWindow::note_item_typing() {
  // An open cell editor is ended first. Otherwise the text in it would be missing from the names
  // compared.
  应发表格->finish_edit(true);
  应付表格->finish_edit(true);
  if (item_names(应发表格) != shown_pay_ || item_names(应付表格) != shown_deductions_) {
    items_leave_->typed();
  } else {
    items_leave_->settled();
  }
}

void DesignWindow::show_outcome(const WageOutcome& outcome) {
  // An outcome without a message is passed over silently. An error takes the error icon even if
  // something was done; an outcome that is neither done nor an error is a refusal and is shown as
  // a warning.
  if (outcome.message.isEmpty()) return;
  platform::ui::message_box(outcome.message, QString(),
                            outcome.error  ? platform::ui::MessageIcon::kError
                            : outcome.done ? platform::ui::MessageIcon::kInformation
                                           : platform::ui::MessageIcon::kWarning);
}

void DesignWindow::show_structure_members() {
  // The staff to pick from is the roster's again (of the department chosen): a name
  // added and then let go with the typing would otherwise be in neither list.
  show_department_staff();
  管辖员工列表->clear();
  const int row = 结构列表->currentRow();
  if (row >= 0 && row < structures_.size()) {
    // The subjects as stored now: one renamed in the books since the list was read
    // shows under its name of now.
    if (const std::optional<WageStructure> now = stored_wage_structure(files_, structures_[row].name))
      structures_[row] = *now;
    // The recorded states serve different steps. members_loaded_ looks only at the structure and
    // name fields and backs a save that leaves the subjects alone. subjects_loaded_ covers the
    // whole member records, for a save with typed subjects and for the deletion.
    // listed_items_loaded_ is for the deletion alone. They are taken before the members are read,
    // so that a change in between leads to a refusal and not to a silent overwrite.
    members_loaded_ =
        structure_records_loaded(files_, structures_[row].name, {files_.members}, {kStructureField, kMemberNameField});
    subjects_loaded_ = structure_records_loaded(files_, structures_[row].name, {files_.members});
    listed_items_loaded_ = structure_records_loaded(files_, structures_[row].name, {files_.items});
    shown_member_records_ = structure_member_records(files_, structures_[row].name);
    管辖员工列表->addItems(structure_members(files_, structures_[row].name));
    组合框1->setEditText(structures_[row].first_subject);
    组合框2->setEditText(structures_[row].detail_subject);
  }
  // The copies are taken from the units and not from the tables, so that later comparisons set
  // like against like.
  shown_members_.clear();
  for (int i = 0; i < 管辖员工列表->count(); ++i) shown_members_.append(管辖员工列表->item(i)->text());
  shown_first_ = 组合框1->currentText();
  shown_detail_ = 组合框2->currentText();
  members_leave_->shown(row);
}

void DesignWindow::new_structure() {
  const std::optional<QString> typed = platform::ui::input_box(
      QStringLiteral("填写分类名称，如果按部门分类请填部门名称"), QStringLiteral("新建工资模板"));
  // No value means that the input box was cancelled.
  if (!typed) return;
  // The list may be older than the tables: a name another window saved since is
  // taken too, or the first save would replace that structure's members.
  QStringList names;
  for (const WageStructure& s : structures_ + list_wage_structures(files_)) names.append(s.name);
  const QString name = platform::text::trim_blanks(*typed);
  // The check for recorded months runs only for a name that has passed the first check, so one
  // message is shown at most.
  QString refusal = structure_name_refusal(name, names);
  if (refusal.isEmpty()) refusal = structure_months_refusal(files_, name);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal);
    return;
  }
  // The new structure exists only in this window until its first save, and takes the subjects that
  // stand in the boxes now. It goes into structures_ before the list gets its row, because making
  // that row current runs the row event, which looks the entry up by its index.
  structures_.append(posting_subjects(name, 组合框1->currentText(), 组合框2->currentText()));
  结构列表->addItem(name);
  结构列表->setCurrentRow(结构列表->count() - 1);
}

void DesignWindow::fill_first_subjects() {
  // The chart of now: a subject renamed or added since the window opened is offered
  // under its name of now.
  const QString typed = 组合框1->currentText();
  组合框1->clear();
  组合框1->addItems(first_level_subject_names(files_));
  组合框1->setEditText(typed);
}

void DesignWindow::fill_detail_subjects() {
  const QString first = 组合框1->currentText();
  // Without a first-level subject there is nothing to look up, and the list stays as it was.
  if (first.isEmpty()) return;
  const QString typed = 组合框2->currentText();
  组合框2->clear();
  组合框2->addItems(detail_subject_names(files_, first));
  组合框2->setEditText(typed);
}

// Adding and removing only move a name between the two lists on the screen. The tables change when
// save_members runs.
void DesignWindow::add_member() { transfer_staff_name(所有员工列表, 管辖员工列表, kChooseStaffToAdd, true); }

void DesignWindow::remove_member() { transfer_staff_name(管辖员工列表, 所有员工列表, kChooseStaffToRemove, false); }

// The order of this list is the order in which save_members passes the names on, so a move is an
// edit like any other.
void DesignWindow::move_member(int step) { move_list_entry(管辖员工列表, step); }

void DesignWindow::show_department_staff() {
  所有员工列表->clear();
  所有员工列表->addItems(staff_of_department(files_, chosen_department_path(部门树型框)));
}

void DesignWindow::list_item_structures() {
  // Items typed for the structure shown stay with it: the list is read again later.
  note_item_typing();
  // Clearing the list takes away the current row, and with it the structure that unsaved items
  // belong to.
  if (items_leave_->pending()) return;
  结构列表框->clear();
  for (const WageStructure& s : list_wage_structures(files_)) 结构列表框->addItem(s.name);
}

// Gives a grid the shape the item methods rely on: one column, with the caption in a fixed,
// read-only row 0. Items therefore begin at row 1, which is why those methods start from or test
// for 1.
void DesignWindow::reset_item_grid(Grid* grid, const QString& caption) {
  grid->clear_grid();
  grid->set_column_count(1);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  grid->set_text(0, 0, caption);
  grid->set_read_only(0, 0, true);
  grid->set_alignment(0, 0, platform::ui::kAlignCentre);
  // The half pixel taken off before the cut to whole pixels makes the column one pixel narrower
  // than the grid: a width of 160 gives 159.
  grid->set_column_width(0, static_cast<int>(grid->width() - 0.5));
}

void DesignWindow::show_structure_items() {
  reset_item_grid(应发表格, kPayCaption);
  reset_item_grid(应付表格, kDeductionCaption);
  if (结构列表框->currentItem()) {
    // Recorded before the items are read, so that a change in between shows up at the save.
    items_loaded_ = structure_records_loaded(files_, 结构列表框->currentItem()->text(), {files_.items});
    for (const WageItem& item : structure_items(files_, 结构列表框->currentItem()->text())) {
      // The stored items come as one list and are split by their pay flag; each grid keeps the
      // order in which its items arrive.
      Grid* grid = item.pay ? 应发表格 : 应付表格;
      grid->set_text(grid->append_row(), 0, item.name);
    }
  }
  // Taken even when no structure is current. The copies are then empty like the grids, and nothing
  // counts as typed.
  shown_pay_ = item_names(应发表格);
  shown_deductions_ = item_names(应付表格);
  items_leave_->shown(结构列表框->currentRow());
}

void DesignWindow::add_item_row(Grid* grid) {
  const int row = grid->append_row();
  // Puts the cursor into the new, empty row so that the name can be typed at once.
  grid->setFocus();
  grid->set_current_cell(row, 0);
}

void DesignWindow::delete_item_row(Grid* grid) {
  const int row = grid->current_row();
  // Row 0 is the caption, and a row below 0 is no row of the grid; neither may be deleted.
  if (row < 1) {
    platform::ui::message_box(kChooseRowToDelete);
    return;
  }
  grid->delete_row(row);
  // The cursor stays at the same place, or goes to the last row if that place is gone. With the
  // caption and three items, deleting row 3 leaves three rows, and min(3, 2) puts the cursor on
  // row 2. With the caption alone left, no cell is chosen.
  if (grid->row_count() > 1) grid->set_current_cell(std::min(row, grid->row_count() - 1), 0);
}

void DesignWindow::move_item_row(Grid* grid, int step) {
  const int row = grid->current_row();
  const int other = row + step;
  // Refuses to swap with the caption or to go past the end: row 1 with step -1 would give row 0,
  // and the last row with step 1 would give row_count().
  if (row < 1 || other < 1 || other >= grid->row_count()) return;
  const QString text = grid->text(row, 0);
  grid->set_text(row, 0, grid->text(other, 0));
  grid->set_text(other, 0, text);
  // The cursor follows the moved item, so that repeated clicks carry the same one further.
  grid->set_current_cell(other, 0);
}

QStringList DesignWindow::item_names(const Grid* grid) const {
  QStringList names;
  // Rows left blank are included as empty names; what becomes of them is up to the save.
  for (int r = 1; r < grid->row_count(); ++r) names.append(grid->text(r, 0));
  return names;
}

// Brings the page up to date with names changed elsewhere, so that a rename alone does not block a
// save or deletion. It runs before both. If the records differ in any other way it changes
// nothing, and the older recorded state goes on to the save or deletion as it was.
void DesignWindow::follow_member_renames() {
  const int row = 结构列表->currentRow();
  if (row < 0 || row >= structures_.size() || members_loaded_.empty()) return;
  // Nothing has changed since the display, so the records need not be read again.
  if (members_loaded_.unchanged() && subjects_loaded_.unchanged()) return;
  const QString name = structures_[row].name;
  // Taken before the records are read: a change after that refuses the save.
  platform::db::LoadedCounts members =
      structure_records_loaded(files_, name, {files_.members}, {kStructureField, kMemberNameField});
  platform::db::LoadedCounts whole = structure_records_loaded(files_, name, {files_.members});
  const MemberRecords now = structure_member_records(files_, name);
  // The same records in the same order: only renames carried in place changed them
  // (a person's on the roster, a subject's in the books). A save elsewhere writes
  // the structure's records anew, under keys never given before, and still refuses.
  const std::optional<QHash<QString, QString>> renames = carried_member_renames(shown_member_records_, now);
  if (!renames) return;
  for (int i = 0; i < 管辖员工列表->count(); ++i) {
    QListWidgetItem* item = 管辖员工列表->item(i);
    // A name without a rename is its own default and stays as it is. If A became C, the list A, B
    // turns into C, B.
    item->setText(renames->value(item->text(), item->text()));
  }
  // The copy is renamed along with the list. Otherwise a rename made elsewhere would look like the
  // user's typing.
  for (QString& member : shown_members_) member = renames->value(member, member);
  // Replaced together, and only after the renames were accepted: the recorded states and the
  // records must describe the same moment.
  members_loaded_ = std::move(members);
  subjects_loaded_ = std::move(whole);
  shown_member_records_ = now;
}

bool DesignWindow::save_members() {
  // Runs before the names are gathered below, so that a person renamed on the roster is saved
  // under the present name.
  follow_member_renames();
  const int row = 结构列表->currentRow();
  WageStructure structure;
  // Subjects left as shown are the structure's as stored at the save (a subject
  // renamed in the books meanwhile, which carried the structure, under its name of
  // now), and pass as stored: only subjects typed are judged, and only they rely on
  // the structure's subjects not having changed elsewhere.
  // A structure jg.edb does not hold yet has no subjects as stored: those the boxes
  // gave it at 新建分类 are judged as typed.
  const bool held = row >= 0 && row < structures_.size() && stored_wage_structure(files_, structures_[row].name);
  const bool subjects_typed =
      !held || 组合框1->currentText() != shown_first_ || 组合框2->currentText() != shown_detail_;
  // With no current row the structure stays empty, and it is left to save_structure_members to
  // judge that.
  if (row >= 0 && row < structures_.size() && !subjects_typed) structure = structures_[row];
  if (row >= 0 && row < structures_.size() && subjects_typed) {
    // The boxes take a subject the chart holds: a name typed that it does not hold
    // would have the wages posted where no ledger shows them.
    const QString first = 组合框1->currentText().trimmed();
    const QString detail = 组合框2->currentText().trimmed();
    const QString refusal = posting_subjects_refusal(files_, first, detail);
    if (!refusal.isEmpty()) {
      // The focus goes to the box at fault. The first eight characters of the first-subject
      // message decide which one, so a refusal about the detail subject must differ within them.
      platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kWarning);
      (refusal.startsWith(kFirstSubjectNotInChartMessage.left(8)) ? 组合框1 : 组合框2)->setFocus();
      return false;
    }
    structure = posting_subjects(structures_[row].name, first, detail);
    structures_[row] = structure;
  }
  QStringList members;
  for (int i = 0; i < 管辖员工列表->count(); ++i) members.append(管辖员工列表->item(i)->text());
  // A save that leaves the subjects alone is measured against the name fields only, so a subject
  // changed elsewhere does not stop it. With typed subjects the whole records must be as they were
  // loaded.
  const platform::db::LoadedCounts& loaded = subjects_typed ? subjects_loaded_ : members_loaded_;
  const WageOutcome outcome =
      save_structure_members(files_, structure, members, loaded.empty() ? nullptr : &loaded, !subjects_typed);
  if (outcome.done) {
    // The save itself changed the records. Without taking their state again, the next save from
    // this window would take that for a change made elsewhere.
    members_loaded_.take_again();
    subjects_loaded_.take_again();
    if (row >= 0 && row < structures_.size()) shown_member_records_ = structure_member_records(files_, structure.name);
    if (row >= 0 && row < structures_.size()) {
      // Reads the structure back, so that the boxes and structures_ hold the subjects as stored,
      // which may differ from those sent.
      if (const std::optional<WageStructure> now = stored_wage_structure(files_, structure.name)) {
        structures_[row] = *now;
        组合框1->setEditText(now->first_subject);
        组合框2->setEditText(now->detail_subject);
      }
    }
    // What was saved becomes the new base for comparison, so the page has no pending edits. After
    // a refusal these copies are left alone and the edits still count as typed.
    shown_members_ = members;
    shown_first_ = 组合框1->currentText();
    shown_detail_ = 组合框2->currentText();
    members_leave_->settled();
  }
  show_outcome(outcome);
  // A person gone from the roster since the list was read: the list is read again,
  // to pick him under his name of now.
  if (!outcome.done && !outcome.error) show_department_staff();
  // members_leave_ uses this method as its save step, so the result must tell whether the edits
  // were really stored.
  return outcome.done;
}

bool DesignWindow::save_items() {
  // As in note_item_typing, an open cell editor is ended first, so that its text is part of what
  // is saved.
  应发表格->finish_edit(true);
  应付表格->finish_edit(true);
  // With no structure chosen an empty name is passed, and the answer comes back as the outcome.
  const QString structure = 结构列表框->currentItem() ? 结构列表框->currentItem()->text() : QString();
  const WageOutcome outcome = save_structure_items(files_, structure, item_names(应发表格), item_names(应付表格),
                                                   items_loaded_.empty() ? nullptr : &items_loaded_);
  if (outcome.done) {
    // The window's own save must not look like a change made elsewhere the next time.
    items_loaded_.take_again();
    // The items the member page's structure is deleted with are the ones just saved.
    const int listed = 结构列表->currentRow();
    if (listed >= 0 && listed < structures_.size() && structures_[listed].name == structure)
      listed_items_loaded_ = structure_records_loaded(files_, structure, {files_.items});
    shown_pay_ = item_names(应发表格);
    shown_deductions_ = item_names(应付表格);
    items_leave_->settled();
  }
  show_outcome(outcome);
  return outcome.done;
}

void DesignWindow::delete_structure() {
  const int row = 结构列表->currentRow();
  // Guards the index, which is used for structures_ as well as for the list.
  if (row < 0 || row >= structures_.size()) return;
  const QString name = structures_[row].name;
  // The structure as listed: renames carried in place since are followed, any other
  // change refuses.
  follow_member_renames();
  // The wages:: prefix is needed because this method hides the function of the same name. Both
  // recorded states go along, so that changed members as well as changed items can stop the
  // deletion.
  const WageOutcome outcome =
      wages::delete_structure(files_, name, subjects_loaded_.empty() ? nullptr : &subjects_loaded_,
                              listed_items_loaded_.empty() ? nullptr : &listed_items_loaded_);
  // After a refusal the lists and the typing stay as they are.
  if (!outcome.done) {
    show_outcome(outcome);
    return;
  }
  // The rows that become current show their own structures (the lists' event);
  // what was typed for the structure went with it.
  shown_members_.clear();
  for (int i = 0; i < 管辖员工列表->count(); ++i) shown_members_.append(管辖员工列表->item(i)->text());
  shown_first_ = 组合框1->currentText();
  shown_detail_ = 组合框2->currentText();
  shown_pay_ = item_names(应发表格);
  shown_deductions_ = item_names(应付表格);
  members_leave_->settled();
  items_leave_->settled();
  // The entry goes before the list row, so that a row event raised by the removal does not find
  // the deleted structure in structures_.
  structures_.removeAt(row);
  // takeItem hands the item over to the caller, who has to delete it.
  delete 结构列表->takeItem(row);
  // Deleting a QListWidgetItem also takes it out of its list. findItems returned a list of its
  // own, so the loop is not disturbed by that.
  for (QListWidgetItem* item : 结构列表框->findItems(name, Qt::MatchExactly)) delete item;
}

}  // namespace wages
