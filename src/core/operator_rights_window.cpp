/*
 * Shows the operators beside seven check lists of rights and passes each add, change and delete to
 * the functions of operator_rights.h, whose messages it displays. Choosing an operator fills the
 * boxes from the stored records and keeps them in shown_, which the next change or delete is
 * checked against. take_as_shown() remembers what the boxes hold, note_typing() compares them with
 * it, and operator_leave_ settles a difference before another choice, 新建 or closing goes on.
 * open_operator_rights() must fill the shared operator_rights before the window opens, and reads
 * the outcome back from it.
 */
#include "core/operator_rights_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/operator_table.h"
#include "core/right_names.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

namespace core {
namespace {

using platform::ui::CheckList;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

using platform::ui::unit;

// A label whose text runs downwards, one character a line.
QLabel* vertical_label(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  QStringList characters;
  for (const QChar c : text) characters << QString(c);
  QLabel* l = unit<QLabel>(parent, name, geometry, characters.join('\n'));
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  QPushButton* b = unit<QPushButton>(parent, name, geometry, text);
  // In a QDialog a push button is auto-default, so Enter in a text box could press one; switched
  // off, Enter there does not start a save or delete.
  b->setAutoDefault(false);
  return b;
}

void show_messages(const RightsChange& change) {
  for (const RightsMessage& m : change.messages) platform::ui::message_box(m.text, QString(), m.icon);
}

}  // namespace

OperatorRightsWindow::OperatorRightsWindow(QWidget* parent)
    : FormWindow(QStringLiteral("操作员权限设置"), QSize(770, 528), parent) {
  setObjectName(QStringLiteral("操作员权限设置"));
  // The controls have fixed rectangles and no layout, so they would not follow a resize.
  setFixedSize(design_size());

  标签1 = unit<QLabel>(this, "标签1", QRect(0, 8, 770, 36), QStringLiteral("操作员权限设置"));
  标签1->setAlignment(Qt::AlignCenter);
  QFont title_font = 标签1->font();
  title_font.setPointSize(16);
  title_font.setBold(true);
  标签1->setFont(title_font);

  标签8 = vertical_label(this, "标签8", QRect(8, 56, 20, 452), QStringLiteral("→操作人员列表"));
  权限表 = unit<QListWidget>(this, "权限表", QRect(30, 56, 150, 452));
  标签9 = vertical_label(this, "标签9", QRect(188, 56, 20, 366), QStringLiteral("→对应权限列表"));

  // Three columns of two lists, and the finance list over the full height.
  struct Place {
    // Address of the member pointer, so that the loop below can store each list it creates in its
    // own field.
    CheckList** list;
    const char* list_name;
    const char* label_name;
    QRect label;
    QRect rect;
  };
  const int top_label = 56, top_list = 76, bottom_label = 252, bottom_list = 272;
  const Place places[] = {
      {&选择列表框1, "选择列表框1", "标签2", QRect(212, top_label, 130, 20), QRect(212, top_list, 130, 170)},
      {&选择列表框5, "选择列表框5", "标签3", QRect(212, bottom_label, 130, 20),
       QRect(212, bottom_list, 130, 150)},
      {&选择列表框2, "选择列表框2", "标签4", QRect(348, top_label, 130, 20), QRect(348, top_list, 130, 170)},
      {&选择列表框3, "选择列表框3", "标签5", QRect(348, bottom_label, 130, 20),
       QRect(348, bottom_list, 130, 150)},
      {&选择列表框4, "选择列表框4", "标签6", QRect(484, top_label, 130, 20), QRect(484, top_list, 130, 170)},
      {&选择列表框6, "选择列表框6", "标签7", QRect(484, bottom_label, 130, 20),
       QRect(484, bottom_list, 130, 150)},
      {&选择列表框7, "选择列表框7", "标签12", QRect(620, top_label, 142, 20), QRect(620, top_list, 142, 346)},
  };
  for (const Place& p : places) {
    *p.list = unit<CheckList>(this, p.list_name, p.rect);
    // Stays empty when no entry of kRightGroups names this check list.
    QString caption;
    for (const RightGroup& g : kRightGroups) {
      if (QString::fromUtf8(g.check_list) == QString::fromUtf8(p.list_name))
        caption = QString::fromUtf8(g.label);
    }
    unit<QLabel>(this, p.label_name, p.label, caption);
  }

  按钮4 = button(this, "按钮4", QRect(212, 430, 130, 28), QStringLiteral("选择全部权限(A)"));
  按钮5 = button(this, "按钮5", QRect(348, 430, 130, 28), QStringLiteral("关闭全部权限(&C)"));
  标签10 = unit<QLabel>(this, "标签10", QRect(488, 434, 56, 20), QStringLiteral("用户名："));
  编辑框1 = unit<QLineEdit>(this, "编辑框1", QRect(544, 431, 92, 26));
  标签11 = unit<QLabel>(this, "标签11", QRect(644, 434, 40, 20), QStringLiteral("密码："));
  编辑框2 = unit<QLineEdit>(this, "编辑框2", QRect(684, 431, 78, 26));
  编辑框2->setEchoMode(QLineEdit::Password);

  按钮7 = button(this, "按钮7", QRect(212, 474, 124, 34), QStringLiteral("新建(&N)"));
  按钮1 = button(this, "按钮1", QRect(350, 474, 124, 34), QStringLiteral("保存(&S)"));
  按钮2 = button(this, "按钮2", QRect(488, 474, 124, 34), QStringLiteral("修改(&M)"));
  按钮3 = button(this, "按钮3", QRect(626, 474, 124, 34), QStringLiteral("删除(&D)"));

  // Choosing an operator selects it; the list taking the focus only makes its first
  // item current, and showing that operator then would look like a choice that
  // 修改 and 删除 refuse.
  operator_leave_ = new platform::ui::RowLeave(
      权限表, platform::ui::pending_typing_question(QStringLiteral("操作员权限")),
      [this](int row) { return row >= 0 ? modify_clicked() : save_clicked(); }, this);
  // The list is on the operator typed for while the question asks and the save runs.
  operator_leave_->hold_on_record();
  // Clearing the selection also arrives here and is passed over. note_typing() has to run before
  // may_move(), which otherwise would not know of typing still unsaved.
  connect(权限表, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = 权限表->selectedItems();
    if (chosen.isEmpty()) return;
    const int row = 权限表->row(chosen.first());
    note_typing();
    if (operator_leave_->may_move(row, operator_leave_->shown_row())) operator_selected(row);
  });
  connect(按钮4, &QPushButton::clicked, this, [this] { set_all_ticks(true); });
  connect(按钮5, &QPushButton::clicked, this, [this] { set_all_ticks(false); });
  connect(按钮7, &QPushButton::clicked, this, &OperatorRightsWindow::new_clicked);
  connect(按钮1, &QPushButton::clicked, this, &OperatorRightsWindow::save_clicked);
  connect(按钮2, &QPushButton::clicked, this, &OperatorRightsWindow::modify_clicked);
  connect(按钮3, &QPushButton::clicked, this, &OperatorRightsWindow::delete_clicked);
}

// This order numbers the rights across all lists: with 6 items in the first list, the first item
// of the second is number 6. ticks(), shown_ticks_ and show_operator() all rely on it, so it must
// stay the same for all of them.
QList<CheckList*> OperatorRightsWindow::check_lists() const {
  return {选择列表框1, 选择列表框2, 选择列表框3, 选择列表框4, 选择列表框5, 选择列表框6, 选择列表框7};
}

QList<RightTick> OperatorRightsWindow::ticks() const {
  QList<RightTick> ticks;
  for (const CheckList* list : check_lists()) {
    for (int i = 0; i < list->count(); ++i) ticks << RightTick{list->item_text(i), list->is_checked(i)};
  }
  return ticks;
}

// An item that is current but not selected counts as no operator; the empty name then makes a
// change or delete end without writing.
QString OperatorRightsWindow::selected_operator() const {
  const QListWidgetItem* item = 权限表->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void OperatorRightsWindow::on_created() {
  权限表->addItems(
      read_operator_names(operator_rights.operator_table_path, operator_rights.table_password()));
  // No operator is chosen at the start; the boxes stand ready for a new one.
  权限表->setCurrentRow(-1);
  // Groups are parted by '*' and the names in them by '|': "a|b*c" puts a and b into the list of
  // the first group and c into that of the second. Groups without a counterpart in kRightGroups
  // are left out.
  const QStringList groups = right_names_text().split('*');
  for (qsizetype g = 0; g < groups.size() && g < qsizetype(kRightGroups.size()); ++g) {
    auto* list = findChild<CheckList*>(QString::fromUtf8(kRightGroups[g].check_list));
    if (!list) continue;
    list->clear();
    for (const QString& name : groups[g].split('|')) list->add_item(name, false);
  }
  // Comes after the lists are filled, so that shown_ticks_ has an entry for each item and closing
  // an untouched window finds no change.
  take_as_shown();
}

// Typing is not tracked key by key, so it is compared here first; a false from settle() is the
// answer that refuses the close.
bool OperatorRightsWindow::may_close() {
  note_typing();
  return operator_leave_->settle();
}

void OperatorRightsWindow::take_as_shown() {
  shown_name_ = 编辑框1->text();
  shown_password_ = 编辑框2->text();
  shown_ticks_.clear();
  for (const RightTick& t : ticks()) shown_ticks_ << t.granted;
  operator_leave_->settled();
}

void OperatorRightsWindow::note_typing() {
  bool changed = 编辑框1->text() != shown_name_ || 编辑框2->text() != shown_password_;
  const QList<RightTick> now = ticks();
  // Stops at the first difference. value(i) gives false past the end, so a right with no
  // remembered tick compares as not granted.
  for (int i = 0; !changed && i < now.size(); ++i) changed = now[i].granted != shown_ticks_.value(i);
  // Typed back to what was shown: nothing is left to ask about.
  if (changed) {
    operator_leave_->typed();
  } else {
    operator_leave_->settled();
  }
}

void OperatorRightsWindow::set_all_ticks(bool granted) {
  for (CheckList* list : check_lists()) {
    for (int i = 0; i < list->count(); ++i) list->set_checked(i, granted);
  }
}

void OperatorRightsWindow::operator_selected(int row) {
  if (row < 0) return;
  show_operator(权限表->item(row)->text());
}

void OperatorRightsWindow::show_operator(const QString& name) {
  QStringList items;
  for (const RightTick& t : ticks()) items << t.name;
  // Keeps the password hash and ticks as stored at this moment; modify_operator() and
  // delete_operator() use them to notice that the operator was changed elsewhere.
  shown_ = read_shown_operator(name, items);
  // Runs on across the lists, matching the order in which ticks() gathered the names.
  int k = 0;
  for (CheckList* list : check_lists()) {
    for (int i = 0; i < list->count(); ++i) list->set_checked(i, shown_.ticks.value(k++).granted);
  }
  编辑框1->setText(name);
  // A stored password is never shown; a password typed here replaces it.
  编辑框2->clear();
  take_as_shown();
  operator_leave_->shown(权限表->currentRow());
}

// Also runs as the save of operator_leave_ when no row is shown, so the result tells whether the
// move may go on. A refusal leaves the boxes as typed.
bool OperatorRightsWindow::save_clicked() {
  const RightsChange change = add_operator(编辑框1->text(), 编辑框2->text(), ticks());
  show_messages(change);
  if (!change.done) return false;
  {
    const QSignalBlocker quiet(权限表);
    // Takes the stored name, not the typed one: " yyy " is stored as "yyy", and choosing the row
    // later looks the records up by its text.
    权限表->addItem(change.stored_name);
  }
  take_as_shown();
  return true;
}

bool OperatorRightsWindow::modify_clicked() {
  // The operator chosen, as it was shown: a list item no longer chosen is no
  // operator to change.
  ShownOperator shown = shown_;
  // Without a name, modify_operator() refuses before it opens the table.
  if (selected_operator().isEmpty()) shown.name.clear();
  const RightsChange change = modify_operator(shown, 编辑框1->text(), 编辑框2->text(), ticks());
  show_messages(change);
  if (!change.done) return false;
  // After a rename from A to B the row must read B, since no record bears A any more and choosing
  // the row would find nothing.
  权限表->currentItem()->setText(change.stored_name);
  // What is stored now, others' changes kept beside the user's, and the ground of
  // the next 修改.
  show_operator(change.stored_name);
  return true;
}

void OperatorRightsWindow::delete_clicked() {
  // The operator as it was shown, as for 修改.
  ShownOperator shown = shown_;
  if (selected_operator().isEmpty()) shown.name.clear();
  // Asked before the table is opened. Any answer but OK gives a result with no messages and done
  // false, so the window stays as it was.
  const RightsChange change = delete_operator(shown, [](const QString& question) {
    return platform::ui::message_box(question, QString(), MessageIcon::kWarning, MessageButtons::kOkCancel) ==
           MessageAnswer::kOk;
  });
  show_messages(change);
  if (!change.done) return;
  {
    // Removing the row can move the selection to a neighbour; with signals on, that would run the
    // selection handler and load another operator in the middle of the delete.
    const QSignalBlocker blocker(权限表);
    // takeItem() hands ownership of the item to the caller, hence the delete.
    delete 权限表->takeItem(权限表->currentRow());
    权限表->setCurrentRow(-1);
  }
  shown_ = {};
  set_all_ticks(false);
  // What was typed for the operator went with it.
  take_as_shown();
  // With row -1, text typed from here on belongs to a new operator and is saved by save_clicked(),
  // not modify_clicked().
  operator_leave_->shown(-1);
}

void OperatorRightsWindow::new_clicked() {
  note_typing();
  // Settled before anything is cleared: when the pending typing is neither saved nor given up, the
  // boxes keep it.
  if (!operator_leave_->settle()) return;
  编辑框1->clear();
  编辑框2->clear();
  set_all_ticks(false);
  take_as_shown();
  operator_leave_->shown(-1);
}

OperatorRightsResult open_operator_rights(const Session& session, const Host& host) {
  // Drops what an earlier opening left behind. The path and password material must be set before
  // the window opens, as on_created() reads the operator names with them.
  operator_rights.reset();
  operator_rights.password_material = session.password_material;
  operator_rights.operator_table_path = session.operator_table;
  operator_rights.operator_name = session.operator_name;
  operator_rights.rights = session.rights;
  OperatorRightsWindow window(host.window);
  window.open_modal(host.window);
  // Read from the shared state, not from session: when the logged-in operator was renamed or his
  // rights changed, the new name and the reloaded rights are there.
  return {operator_rights.operator_name, operator_rights.rights};
}

}  // namespace core
