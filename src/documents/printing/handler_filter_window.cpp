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

QStringList list_texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

void show_texts(QListWidget* list, const QStringList& texts) {
  list->clear();
  list->addItems(texts);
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
  show_texts(列表框1, read_staff_names(job_.roster_path, job_.table_password));
  loaded_ = platform::db::LoadedCounts({job_.list_path});
  // The window shows the names alone: a save elsewhere that left them as they were
  // is no change.
  loaded_.rely_on_rows(job_.list_path, job_.table_password, {}, {}, {QStringLiteral("姓名")});
  show_texts(列表框2, read_staff_names(job_.list_path, job_.table_password));
}

void HandlerFilterWindow::move_selected(QListWidget* from, QListWidget* to) {
  const int index = from->currentItem() && from->currentItem()->isSelected() ? from->currentRow() : -1;
  QStringList from_texts = list_texts(from);
  QStringList to_texts = list_texts(to);
  const int next = move_list_item(from_texts, to_texts, index);
  if (next == -2) {
    platform::ui::message_box(kChooseItemMessage);
    return;
  }
  show_texts(from, from_texts);
  show_texts(to, to_texts);
  from->setCurrentRow(next);
}

void HandlerFilterWindow::save_handlers() {
  QString error;
  if (!save_handler_names(job_.list_path, job_.roster_path, job_.table_password, list_texts(列表框2), &error,
                          &loaded_)) {
    const QString text =
        error == kHandlersChangedMessage ? error : kHandlerSaveFailedMessage + QStringLiteral("：") + error;
    platform::ui::message_box(text, QString(), platform::ui::MessageIcon::kWarning);
  }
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
