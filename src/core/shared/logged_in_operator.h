#pragma once

#include <QString>
#include <QStringList>

// The operator logged in now, for the whole run. A module goes on with the session
// it was opened with, but the logged-in operator may rename himself in the rights
// window while its windows stay open: what a window saves or posts under his name
// (a voucher's 制单, a document's 制单人) takes the name from here at the saving,
// so that it names an operator who exists, never the name he gave up.
//
// A name he gave up may be given to another operator since (added under it, or
// renamed to it). A name a window was opened with is his whoever bears it now; a
// name read from a record (a kept document's maker, a statement's cashier) is his
// only while no other operator has been given it since.
namespace core {

// A login: `name` is the logged-in operator; the names an earlier login bore are
// forgotten (a new operator may take one of them since).
void note_login(const QString& name);
// The logged-in operator renamed himself from `old_name` to `new_name`.
void note_logged_in_rename(const QString& old_name, const QString& new_name);
// Another operator than the logged-in one was given `name` (added under it, or
// renamed to it): a record naming it may be his from then on, also after he leaves
// it again (his kept documents go with him, those of a deleted operator stay).
void note_operator_named(const QString& name);
// The operator table was put in place whole (a data set restored or imported):
// each of `names`, the operators it holds, is another operator's from then on, but
// the name the logged-in operator bears now (he goes on under it). A record naming
// one of them is that operator's, not the logged-in one's by a name he gave up.
void note_operator_table_replaced(const QStringList& names);
// The name to save under for a window opened as `opened_as` (the name of the session
// it was opened with, which is the logged-in operator's): his name now when
// `opened_as` is a name he bore since his login, else `opened_as`.
QString operator_name_now(const QString& opened_as);
// A name read from a record: the logged-in operator's name now when `recorded` is a
// name he bore since his login that no other operator has been given since, else
// `recorded`.
QString recorded_operator_name_now(const QString& recorded);

}  // namespace core
