#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/record.h"

// Conditions select records for the per-condition operations of Table (find,
// count, sum, replace, delete, copy). They compile to SQL with bound values, so
// they use the table's indexes; `where` adds a C++ test over a record for what
// the builder cannot say. Combine with &&, || and !.
//
//   using namespace platform::db;
//   t.sum("金额", eq("单据编号", no) && date_between("日期", from, to));
//   t.count(starts_with("类别编码", "01") || where([](const Record& r) { return r.number("数量") < 0; }));
//
// Comparisons follow the field's type: numbers (and logical fields) within 1e-7,
// texts byte-exact, dates on their text form. An empty Condition matches every record.
namespace platform::db {

enum class DatePart { kYear, kMonth, kDay };

class Condition {
 public:
  struct Node;
  Condition() = default;  // every record
  explicit Condition(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  bool is_all() const { return node_ == nullptr; }
  const Node* node() const { return node_.get(); }

  friend Condition operator&&(const Condition& a, const Condition& b);
  friend Condition operator||(const Condition& a, const Condition& b);
  friend Condition operator!(const Condition& a);

 private:
  std::shared_ptr<const Node> node_;
};

Condition eq(const QString& field, const QVariant& value);
Condition ne(const QString& field, const QVariant& value);
// Numbers with the 1e-7 tolerance (lt is "less by more than 1e-7"); texts in GBK
// order; dates by time.
Condition lt(const QString& field, const QVariant& value);
Condition le(const QString& field, const QVariant& value);
Condition gt(const QString& field, const QVariant& value);
Condition ge(const QString& field, const QVariant& value);
// The field's GBK bytes begin with the GBK bytes of `prefix`.
Condition starts_with(const QString& field, const QString& prefix);
// The field equals one of the values (compared as eq() does for texts and
// numbers); runs as SQL, through the field's index when it has one.
Condition one_of(const QString& field, const QStringList& values);
// A code typed into a query or shortcut box, against a text field: the field
// equals (begins with) the key as text::typed_key reads it, or as typed with the
// blanks around it aside (a code stored with the input method on). Callers refuse
// an empty key first (text::typed_key): an empty prefix begins every text.
Condition eq_typed_key(const QString& field, const QString& typed);
Condition starts_with_typed_key(const QString& field, const QString& typed);
// A path field (names joined by `separator`) names `path` or a path below it:
// equal to it, or beginning with it and the separator ("服装\男士" holds
// "服装\男士\衬衫" but not "服装\男士休闲"). Runs as SQL.
Condition path_under(const QString& field, const QString& path, QChar separator);
// The date part of a date-time field lies in [from, to], both days included.
Condition date_between(const QString& field, const QDate& from, const QDate& to);
// The year, month or day number of a date-time field lies in [from, to].
Condition date_part_between(const QString& field, DatePart part, int from, int to);
Condition year_is(const QString& field, int year);
Condition month_is(const QString& field, int month);
Condition day_is(const QString& field, int day);
// Any test over the record; evaluated in C++ record by record.
Condition where(std::function<bool(const Record&)> test);

}  // namespace platform::db
