#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The rights of one operator as the operator table lists them: parallel arrays in
// the table's record order, duplicates kept.
struct Rights {
  QStringList names;
  QList<int> flags;  // 1 granted, 0 refused

  void clear() {
    names.clear();
    flags.clear();
  }
  bool empty() const { return names.isEmpty(); }
};

// The flag of the first right called exactly `name` (no trimming, no case folding);
// 0 when the operator has no such right.
int check_right(const QStringList& right_names, const QList<int>& right_flags, const QString& name);
inline int check_right(const Rights& rights, const QString& name) {
  return check_right(rights.names, rights.flags, name);
}

}  // namespace core
