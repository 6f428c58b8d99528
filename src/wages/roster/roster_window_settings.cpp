// The staff roster window's page " 基本设置 ": the three department levels and
// the option lists of the edit card.

#include <QAbstractItemDelegate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "platform/db/change_counts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "wages/roster/roster_window.h"

namespace wages {

using platform::ui::Tree;

namespace {

inline const QString kNewOption = QStringLiteral("尚未设置");


void set_list(QListWidget* list, const QStringList& names) {
  list->clear();
  list->addItems(names);
}

}  // namespace

void RosterWindow::build_settings_page() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("基本设置页"));
  设置底板框 = platform::ui::unit<QFrame>(page, "设置底板框", {0, 4, 640, 500});
  基本情况外形 = platform::ui::unit<QFrame>(设置底板框, "基本情况外形", {2, 2, 240, 494});
  基本情况外形->setFrameShape(QFrame::StyledPanel);
  标签13 = platform::ui::unit<QLabel>(基本情况外形, "标签13", {6, 4, 120, 20}, QStringLiteral("基本情况"));
  基本情况表 = platform::ui::unit<Tree>(基本情况外形, "基本情况表", {6, 28, 180, 460});
  基本情况表->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  按钮5 = platform::ui::unit<QPushButton>(基本情况外形, "按钮5", {192, 28, 42, 26}, QStringLiteral("+"));
  按钮6 = platform::ui::unit<QPushButton>(基本情况外形, "按钮6", {192, 60, 42, 26}, QStringLiteral("-"));
  按钮7 = platform::ui::unit<QPushButton>(基本情况外形, "按钮7", {192, 92, 42, 26}, QStringLiteral("保存"));

  基本设置外形 = platform::ui::unit<QFrame>(设置底板框, "基本设置外形", {246, 2, 390, 494});
  基本设置外形->setFrameShape(QFrame::StyledPanel);
  标签14 = platform::ui::unit<QLabel>(基本设置外形, "标签14", {6, 4, 120, 20}, QStringLiteral("部门设置"));
  标签11 = platform::ui::unit<QLabel>(基本设置外形, "标签11", {6, 28, 120, 20}, QStringLiteral("一级部门"));
  标签12 = platform::ui::unit<QLabel>(基本设置外形, "标签12", {132, 28, 120, 20}, QStringLiteral("二级部门"));
  标签15 = platform::ui::unit<QLabel>(基本设置外形, "标签15", {258, 28, 120, 20}, QStringLiteral("三级部门"));
  一级显示框 = platform::ui::unit<platform::ui::List>(基本设置外形, "一级显示框", {6, 50, 120, 240});
  二级显示框 = platform::ui::unit<platform::ui::List>(基本设置外形, "二级显示框", {132, 50, 120, 240});
  三级显示框 = platform::ui::unit<platform::ui::List>(基本设置外形, "三级显示框", {258, 50, 120, 240});
  标签10 = platform::ui::unit<QLabel>(基本设置外形, "标签10", {6, 300, 120, 20}, QStringLiteral("填写部门名称"));
  部门编辑框 = platform::ui::unit<QLineEdit>(基本设置外形, "部门编辑框", {6, 322, 246, 24});
  按钮16 = platform::ui::unit<QPushButton>(基本设置外形, "按钮16", {6, 352, 60, 26}, QStringLiteral("保存"));
  按钮10 = platform::ui::unit<QPushButton>(基本设置外形, "按钮10", {72, 352, 60, 26}, QStringLiteral("修改"));
  按钮14 = platform::ui::unit<QPushButton>(基本设置外形, "按钮14", {138, 352, 60, 26}, QStringLiteral("删除"));
  按钮9 = platform::ui::unit<QPushButton>(基本设置外形, "按钮9", {204, 352, 90, 26}, QStringLiteral("加一级部门"));
  标签16 = platform::ui::unit<QLabel>(基本设置外形, "标签16", {6, 384, 376, 60},
                 QStringLiteral("提示：如果增加一级部门，首先按“加一级部门”按钮，然后填写名称保存，增加非一级部门，"
                                "首先选择上一级部门，然后填写名称保存，"));
  标签16->setWordWrap(true);
  认识选择夹->addTab(page, QStringLiteral(" 基本设置 "));

  // The lower levels are always the children of the current department, however the
  // row moved: 保存, 修改 and 删除 act on the path the three lists show.
  connect(一级显示框, &platform::ui::List::current_item_changed, this, [this] { show_second_level_departments(); });
  connect(二级显示框, &platform::ui::List::current_item_changed, this, [this] { show_third_level_departments(); });
  connect(按钮9, &QPushButton::clicked, this, [this] { start_first_level_department(); });
  connect(按钮16, &QPushButton::clicked, this, [this] { add_department(); });
  connect(按钮10, &QPushButton::clicked, this, [this] { rename_department(); });
  connect(按钮14, &QPushButton::clicked, this, [this] { delete_department(); });
  connect(按钮5, &QPushButton::clicked, this, [this] { add_option_item(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { remove_option_item(); });
  connect(按钮7, &QPushButton::clicked, this, [this] { save_option_tree(); });
  // The tree is one record, the whole table: only closing leaves it.
  options_leave_ = new platform::ui::RowLeave(
      基本情况表, platform::ui::pending_typing_question(QStringLiteral("基本情况")),
      [this](int) { return save_option_tree(); }, this);
}

void RosterWindow::note_option_tree_typing() {
  // A text still being typed in place is the user's too: it goes into its item, as
  // leaving the item would put it, before the tree is compared.
  if (QWidget* editor = 基本情况表->indexWidget(基本情况表->currentIndex())) {
    emit 基本情况表->itemDelegate()->commitData(editor);
    emit 基本情况表->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  if (option_tree_lists() != options_shown_) options_leave_->typed();
}

bool RosterWindow::chosen(const QListWidget* list) const {
  return list->currentItem() != nullptr && list->currentItem()->isSelected();
}

QListWidget* RosterWindow::department_list(int level) const {
  return level <= 1 ? 一级显示框 : level == 2 ? 二级显示框 : 三级显示框;
}

DepartmentPath RosterWindow::chosen_path() const {
  // The buttons act on the deepest level shown selected: a list above it shows
  // the parent its rows were listed under (current, whether still selected or
  // not, since only a change of the current row relists the lists below).
  int level = 3;
  while (level >= 1 && !chosen(department_list(level))) --level;
  DepartmentPath path;
  QString names[3];
  for (int l = 1; l <= level; ++l) {
    const QListWidgetItem* item = department_list(l)->currentItem();
    if (!item) return path;
    names[l - 1] = item->text();
  }
  path.level = level < 1 ? 0 : level;
  path.first = names[0];
  path.second = names[1];
  path.third = names[2];
  return path;
}

void RosterWindow::load_first_level_departments() { set_list(一级显示框, departments_at_level(files_, 1)); }

void RosterWindow::show_second_level_departments() {
  三级显示框->clear();
  if (!chosen(一级显示框)) {
    二级显示框->clear();
    return;
  }
  set_list(二级显示框, second_level_departments(files_, 一级显示框->currentItem()->text()));
}

void RosterWindow::show_third_level_departments() {
  if (!chosen(一级显示框) || !chosen(二级显示框)) {
    三级显示框->clear();
    return;
  }
  set_list(三级显示框, third_level_departments(files_, 一级显示框->currentItem()->text(),
                                               二级显示框->currentItem()->text()));
}

void RosterWindow::start_first_level_department() {
  一级显示框->clearSelection();
  一级显示框->setCurrentItem(nullptr);
  二级显示框->clear();
  三级显示框->clear();
}

void RosterWindow::add_department() {
  DepartmentPath parent = chosen_path();
  // A chosen third level adds a sibling of it.
  parent.level = std::min(parent.level + 1, 3);
  const QString name = department_name(部门编辑框->text());
  const RosterOutcome outcome = wages::add_department(files_, parent, name);
  show_outcome(outcome);
  if (outcome.message == kDepartmentNameRepeated) return;
  if (outcome.done) department_list(parent.level)->addItem(name);
  部门编辑框->clear();
  部门编辑框->setFocus();
}

void RosterWindow::rename_department() {
  // A rename reads the staff grids and the card anew: long texts typed on the card
  // are settled first (取消 leaves the department as it is).
  note_long_text_typing();
  if (!card_leave_->settle()) return;
  const DepartmentPath path = chosen_path();
  const QString name = department_name(部门编辑框->text());
  const RosterOutcome outcome = wages::rename_department(files_, path, name);
  show_outcome(outcome);
  if (outcome.message == kDepartmentNameRepeated || outcome.message == kNoDepartmentChosen) return;
  if (outcome.done) {
    department_list(path.level)->currentItem()->setText(name);
    // The staff records carrying the department changed with it.
    const int record = current_record();
    // What the card showed is settled: it is filled again from the record below.
    reset_edit_card();
    load_roster_grids();
    apply_roster_print_fields();
    if (record > 0 && record < 导航表->row_count()) 导航表->set_current_cell(record, 0);
    show_selected_staff();
  }
  部门编辑框->clear();
  部门编辑框->setFocus();
}

void RosterWindow::delete_department() {
  const DepartmentPath path = chosen_path();
  // What refuses the delete is said before the question that would be in vain.
  if (const QString refusal = department_delete_refusal(files_, path);
      path.level >= 1 && !refusal.isEmpty()) {
    show_outcome({false, refusal, refusal == kDepartmentsChangedMessage});
    return;
  }
  // A delete takes the department's whole branch: asked first, by the name shown.
  if (path.level >= 1) {
    const QString name = path.level == 1 ? path.first : path.level == 2 ? path.second : path.third;
    if (platform::ui::message_box(kDeleteDepartmentQuestion.arg(name), QString(), platform::ui::MessageIcon::kQuestion,
                                  platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk)
      return;
  }
  const RosterOutcome outcome = wages::delete_department(files_, path);
  if (!outcome.done) {
    show_outcome(outcome);
    return;
  }
  QListWidget* list = department_list(path.level);
  delete list->takeItem(list->currentRow());
  list->clearSelection();
  list->setCurrentItem(nullptr);
  for (int level = path.level + 1; level <= 3; ++level) department_list(level)->clear();
}

void RosterWindow::load_option_tree() {
  show_outcome(ensure_default_options(files_));
  // The tree is the whole table: a save of it elsewhere that left it as it was is
  // no change.
  options_loaded_ = platform::db::LoadedCounts({files_.options});
  options_loaded_.rely_on_rows(files_.options, files_.password);
  基本情况表->clear_items();
  for (const OptionList& list : load_option_lists(files_)) {
    const int top = 基本情况表->add_beside(-1, list.name);
    for (const QString& choice : list.choices) 基本情况表->add_under(top, choice);
  }
  options_shown_ = option_tree_lists();
  options_leave_->shown(-1);
}

void RosterWindow::add_option_item() {
  const int selected = 基本情况表->selected();
  int added = -1;
  if (selected < 0) {
    added = 基本情况表->add_beside(-1, kNewOption);
  } else if (基本情况表->depth(selected) == 1) {
    基本情况表->expand(selected);
    added = 基本情况表->add_under(selected, kNewOption);
  } else {
    added = 基本情况表->add_under(基本情况表->parent_index(selected), kNewOption);
  }
  if (added < 0) return;
  基本情况表->select(added);
  基本情况表->make_visible(added);
  基本情况表->rename(added);
}

void RosterWindow::remove_option_item() {
  const int selected = 基本情况表->selected();
  if (selected >= 0 && 基本情况表->depth(selected) == 2) 基本情况表->remove(selected);
}

QList<OptionList> RosterWindow::option_tree_lists() const {
  QList<OptionList> lists;
  for (int top : 基本情况表->children(-1)) {
    OptionList list{基本情况表->text(top), {}};
    for (int child : 基本情况表->children(top)) list.choices.append(基本情况表->text(child));
    lists.append(list);
  }
  return lists;
}

bool RosterWindow::save_option_tree() {
  const QList<OptionList> lists = option_tree_lists();
  const RosterOutcome outcome = save_option_lists(files_, lists, &options_loaded_);
  if (!outcome.done) {
    show_outcome(outcome);
    return false;
  }
  options_loaded_.take_again();
  options_shown_ = lists;
  options_leave_->shown(-1);
  return true;
}

}  // namespace wages
