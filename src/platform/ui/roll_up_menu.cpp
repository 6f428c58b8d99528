#include "platform/ui/roll_up_menu.h"

#include <QAbstractButton>
#include <QListWidget>
#include <memory>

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
  // Choosing the section that is already open chooses it again: its window may have
  // been closed meanwhile (a resize or a re-login closes them), and the user expects
  // the click to bring it back. Opening another section is reported once, above.
  for (QAbstractButton* header : findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton"),
                                                                Qt::FindDirectChildrenOnly)) {
    if (header->property("roll_up_section").isValid()) continue;
    header->setProperty("roll_up_section", true);
    auto was_open = std::make_shared<bool>(false);
    connect(header, &QAbstractButton::pressed, this,
            [this, list, was_open] { *was_open = currentWidget() == list; });
    connect(header, &QAbstractButton::clicked, this, [this, list, was_open] {
      if (*was_open && currentWidget() == list) emit sectionChosen(indexOf(list));
    });
  }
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
