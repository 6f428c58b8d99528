#include "platform/ui/roll_up_menu.h"

#include <QListWidget>

namespace platform::ui {

RollUpMenu::RollUpMenu(QWidget* parent) : QToolBox(parent) {
  connect(this, &QToolBox::currentChanged, this, [this](int index) {
    if (index >= 0) emit sectionChosen(index);
  });
}

int RollUpMenu::add_section(const QString& title, const QIcon& icon) {
  auto* list = new QListWidget;
  list->setFrameShape(QFrame::NoFrame);
  list->setIconSize(QSize(32, 32));
  const int section = addItem(list, icon, title);
  auto choose = [this, list](QListWidgetItem* item) { emit itemChosen(indexOf(list), list->row(item)); };
  connect(list, &QListWidget::itemClicked, this, choose);
  return section;
}

int RollUpMenu::add_item(int section, const QString& text, const QIcon& icon) {
  QListWidget* list = section_list(section);
  if (!list) return -1;
  list->addItem(new QListWidgetItem(icon, text));
  return list->count() - 1;
}

QListWidget* RollUpMenu::section_list(int section) const {
  return qobject_cast<QListWidget*>(widget(section));
}

int RollUpMenu::item_count(int section) const {
  QListWidget* list = section_list(section);
  return list ? list->count() : 0;
}

QString RollUpMenu::item_text(int section, int item) const {
  QListWidget* list = section_list(section);
  if (!list || !list->item(item)) return QString();
  return list->item(item)->text();
}

}  // namespace platform::ui
