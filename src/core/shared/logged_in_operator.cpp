#include "core/shared/logged_in_operator.h"

#include <QStringList>

namespace core {

namespace {

// The logged-in operator's names since his login, the one he bears now last.
QStringList& names_since_login() {
  static QStringList names;
  return names;
}

}  // namespace

void note_login(const QString& name) { names_since_login() = QStringList{name}; }

void note_logged_in_rename(const QString& old_name, const QString& new_name) {
  QStringList& names = names_since_login();
  // A rename before any login noted (a window opened by itself) starts from the old name.
  if (!names.contains(old_name)) names = QStringList{old_name};
  names.removeAll(new_name);
  names.append(new_name);
}

QString operator_name_now(const QString& opened_as) {
  const QStringList& names = names_since_login();
  return names.contains(opened_as) ? names.last() : opened_as;
}

}  // namespace core
