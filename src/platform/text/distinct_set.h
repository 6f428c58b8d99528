#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace platform::text {

// Collects each text once, in the order of first appearance (persons, cashiers,
// grouping keys of a report). Texts compare exactly: case and blanks count.
class DistinctTextSet {
 public:
  void clear();
  // Adds `text` when it is not in the set yet; says whether it was new.
  bool add(const QString& text);
  bool contains(const QString& text) const;
  // Empties the set and gives its memory back.
  void release();
  int size() const;
  // The texts in the order they were first added.
  const QStringList& items() const { return items_; }

 private:
  QSet<QString> seen_;
  QStringList items_;
};

}  // namespace platform::text
