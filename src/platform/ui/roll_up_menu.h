#pragma once

#include <QIcon>
#include <QString>
#include <QToolBox>

class QListWidget;

namespace platform::ui {

// Sections stacked under one another, one open at a time, each holding a list of
// items. Sections and items are counted from 0.
class RollUpMenu : public QToolBox {
  Q_OBJECT

 public:
  explicit RollUpMenu(QWidget* parent = nullptr);

  // Returns the new section's index.
  int add_section(const QString& title, const QIcon& icon = QIcon());
  // Returns the item's index in its section, or -1 when there is no such section.
  int add_item(int section, const QString& text, const QIcon& icon = QIcon());
  int section_count() const { return count(); }
  int item_count(int section) const;
  QString item_text(int section, int item) const;
  QListWidget* section_list(int section) const;

 signals:
  // A section was opened (by the user or by setCurrentIndex), or the user chose the
  // open section again by clicking its title.
  void sectionChosen(int section);
  // An item was clicked.
  void itemChosen(int section, int item);
};

}  // namespace platform::ui
