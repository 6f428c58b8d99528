/*
 * Lets the user sort names between the staff roster on the left and the handler list on the right,
 * and stores the right one. The list widgets are the working state: items carry a person's record
 * details in data roles, a move reads both lists into HandlerEntry values and rebuilds them, and a
 * save resolves the right list against the roster before writing it. loaded_ detects changes made
 * to the stored list elsewhere, while stored_names_ reveals unsaved changes in this window. Both
 * are filled in on_created, not in the constructor.
 */
#include "documents/printing/handler_filter_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "documents/printing/handler_filter.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace documents {

using platform::ui::unit;

namespace {

// Qt::UserRole itself holds the number, so these start one above it. list_entries and show_entries
// must agree on every role, or a move would lose or mix up a person's details.
constexpr int kRowIdRole = Qt::UserRole + 1;
constexpr int kRestRole = Qt::UserRole + 2;
constexpr int kLastIdRole = Qt::UserRole + 3;
constexpr int kLastNumberRole = Qt::UserRole + 4;

// An item keeps the roster number, row id and the rest of the record of a person
// taken from the roster, and the roster's last record as read, so that a save
// stores him under the name he has then.
QList<HandlerEntry> list_entries(const QListWidget* list) {
  // A typed item has no data under these roles; its invalid variants read as empty texts and 0,
  // the same as an entry made by unnumbered.
  QList<HandlerEntry> entries;
  for (int i = 0; i < list->count(); ++i)
    entries << HandlerEntry{list->item(i)->text(),
                            list->item(i)->data(Qt::UserRole).toString(),
                            list->item(i)->data(kRowIdRole).toLongLong(),
                            list->item(i)->data(kRestRole).toString(),
                            list->item(i)->data(kLastIdRole).toLongLong(),
                            list->item(i)->data(kLastNumberRole).toString()};
  return entries;
}

void show_entries(QListWidget* list, const QList<HandlerEntry>& entries) {
  // Clearing deletes the items, so the entries have to be copied out of the widget beforehand, as
  // move_selected does.
  list->clear();
  for (const HandlerEntry& entry : entries) {
    auto* item = new QListWidgetItem(entry.name, list);
    item->setData(Qt::UserRole, entry.number);
    item->setData(kRowIdRole, entry.id);
    item->setData(kRestRole, entry.rest);
    item->setData(kLastIdRole, entry.last_id);
    item->setData(kLastNumberRole, entry.last_number);
  }
}

QList<HandlerEntry> unnumbered(const QStringList& names) {
  QList<HandlerEntry> entries;
  // Row id 0 with an empty number marks a name tied to no roster record, which a save stores as it
  // stands.
  for (const QString& name : names) entries << HandlerEntry{name, {}, 0, {}, 0, {}};
  return entries;
}

}  // namespace

HandlerFilterWindow::HandlerFilterWindow(const HandlerFilterJob& job, QWidget* parent)
    : FormWindow(job.title, QSize(356, 417), parent), job_(job) {
  setFixedSize(356, 417);
  全部员工 = unit<QLabel>(this, "全部员工", QRect(8, 6, 120, 20), QStringLiteral("全部员工"));
  列表框1 = unit<QListWidget>(this, "列表框1", QRect(8, 28, 120, 360));
  选择员工 = unit<QLabel>(this, "选择员工", QRect(228, 6, 120, 20), QStringLiteral("选择员工"));
  列表框2 = unit<QListWidget>(this, "列表框2", QRect(228, 28, 120, 360));
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(138, 80, 80, 28), QStringLiteral("加入-->"));
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(138, 120, 80, 28), QStringLiteral("<--减除"));
  按钮3 = unit<QPushButton>(this, "按钮3", QRect(138, 160, 80, 28), QStringLiteral("保存"));
  编辑框1 = unit<QLineEdit>(this, "编辑框1", QRect(138, 250, 80, 24));
  按钮4 = unit<QPushButton>(this, "按钮4", QRect(138, 280, 80, 28), QStringLiteral("添加"));
  connect(按钮1, &QPushButton::clicked, this, [this] { move_selected(列表框1, 列表框2); });
  connect(按钮2, &QPushButton::clicked, this, [this] { move_selected(列表框2, 列表框1); });
  connect(按钮3, &QPushButton::clicked, this, &HandlerFilterWindow::save_handlers);
  connect(按钮4, &QPushButton::clicked, this, &HandlerFilterWindow::add_typed_name);
}

void HandlerFilterWindow::on_created() {
  const bool typing = job_.sales_entry_flag != 1;
  编辑框1->setVisible(typing);
  按钮4->setVisible(typing);
  show_entries(列表框1, read_roster_entries(job_.roster_path, job_.table_password));
  // Taken before the names are read, so that a save elsewhere falling in between counts as a
  // change and is not overwritten unseen.
  loaded_ = platform::db::LoadedCounts({job_.list_path});
  // The window shows the names alone: a save elsewhere that left them as they were
  // is no change.
  loaded_.rely_on_rows(job_.list_path, job_.table_password, {}, {}, {QStringLiteral("姓名")});
  stored_names_ = read_staff_names(job_.list_path, job_.table_password);
  show_entries(列表框2, unnumbered(stored_names_));
}

void HandlerFilterWindow::move_selected(QListWidget* from, QListWidget* to) {
  // A current row that is not selected counts as no choice; the -1 makes move_list_item return -2
  // and move nothing.
  const int index = from->currentItem() && from->currentItem()->isSelected() ? from->currentRow() : -1;
  QList<HandlerEntry> from_entries = list_entries(from);
  QList<HandlerEntry> to_entries = list_entries(to);
  const int next = move_list_item(from_entries, to_entries, index);
  if (next == -2) {
    platform::ui::message_box(kChooseItemMessage);
    return;
  }
  show_entries(from, from_entries);
  show_entries(to, to_entries);
  // Of three rows, moving row 1 selects the new row 1, but moving row 2 gives -1, which leaves
  // nothing selected.
  from->setCurrentRow(next);
}

bool HandlerFilterWindow::save_handlers() {
  QString error;
  QStringList names;
  // A person the roster no longer holds is said as such, like a list changed elsewhere.
  if (!handler_names_of_now(job_.roster_path, job_.table_password, list_entries(列表框2), &names, &error)) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kWarning);
    return false;
  }
  // A successful save also renews loaded_, so the next save from this window is not refused
  // because of its own write.
  if (!save_handler_names(job_.list_path, job_.roster_path, job_.table_password, names, &error, &loaded_)) {
    const QString text =
        error == kHandlersChangedMessage ? error : kHandlerSaveFailedMessage + QStringLiteral("：") + error;
    platform::ui::message_box(text, QString(), platform::ui::MessageIcon::kWarning);
    return false;
  }
  // The list shows what was stored: a person renamed since under his name of now.
  for (int i = 0; i < 列表框2->count() && i < names.size(); ++i) 列表框2->item(i)->setText(names[i]);
  // Reached only when both steps succeeded; after a failure the old names stay and may_close still
  // sees a difference.
  stored_names_ = names;
  return true;
}

bool HandlerFilterWindow::may_close() {
  QStringList shown;
  // Order counts as well as content: with A, B stored, moving A out and back gives B, A and brings
  // up the question.
  for (const HandlerEntry& entry : list_entries(列表框2)) shown << entry.name;
  if (shown == stored_names_) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                             [this] { return save_handlers(); });
}

void HandlerFilterWindow::add_typed_name() {
  if (编辑框1->text().isEmpty()) {
    platform::ui::message_box(kEmptyItemMessage);
    return;
  }
  列表框2->addItem(编辑框1->text());
  编辑框1->clear();
  编辑框1->setFocus();
}

}  // namespace documents
