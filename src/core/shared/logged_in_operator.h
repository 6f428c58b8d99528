#pragma once

#include <QString>

// The operator logged in now, for the whole run. A module goes on with the session
// it was opened with, but the logged-in operator may rename himself in the rights
// window while its windows stay open: what a window saves or posts under his name
// (a voucher's 制单, a document's 制单人) takes the name from here at the saving,
// so that it names an operator who exists, never the name he gave up.
namespace core {

// A login: `name` is the logged-in operator; the names an earlier login bore are
// forgotten (a new operator may take one of them since).
void note_login(const QString& name);
// The logged-in operator renamed himself from `old_name` to `new_name`.
void note_logged_in_rename(const QString& old_name, const QString& new_name);
// The name to save under for a window opened as `opened_as`: the logged-in operator's
// name now when `opened_as` is a name he bore since his login, else `opened_as`.
QString operator_name_now(const QString& opened_as);

}  // namespace core
