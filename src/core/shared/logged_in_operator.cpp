#include "core/shared/logged_in_operator.h"

#include <QSet>
#include <QStringList>

namespace core {

namespace {

struct LoginNames {
  // The logged-in operator's names since his login, the one he bears now last.
  QStringList names;
  // The names other operators were given since the login. Names are unique among
  // operators, so at the login none of his names is another's; only the rights
  // module gives an operator a name.
  QSet<QString> given_to_others;
};

LoginNames& login_names() {
  static LoginNames state;
  return state;
}

}  // namespace

void note_login(const QString& name) { login_names() = LoginNames{QStringList{name}, {}}; }

void note_logged_in_rename(const QString& old_name, const QString& new_name) {
  QStringList& names = login_names().names;
  // A rename before any login noted (a window opened by itself) starts from the old name.
  if (!names.contains(old_name)) names = QStringList{old_name};
  names.removeAll(new_name);
  names.append(new_name);
}

void note_operator_named(const QString& name) { login_names().given_to_others.insert(name); }

void note_operator_table_replaced(const QStringList& names) {
  const QStringList& borne = login_names().names;
  for (const QString& name : names)
    if (borne.isEmpty() || name != borne.last()) note_operator_named(name);
}

QString operator_name_now(const QString& opened_as) {
  const QStringList& names = login_names().names;
  return names.contains(opened_as) ? names.last() : opened_as;
}

QString recorded_operator_name_now(const QString& recorded) {
  if (login_names().given_to_others.contains(recorded)) return recorded;
  return operator_name_now(recorded);
}

}  // namespace core
