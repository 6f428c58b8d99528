/*
 * Builds record conditions as trees of nodes and reads them in two ways: as SQL with bound values,
 * and as a C++ test over one record. The builder functions make leaves and the operators join them
 * under new nodes. compile() walks a tree through append_node and compile_leaf, collecting SQL
 * text and values in step; matches() walks the same tree through eval. SQL that cannot say all of
 * a condition must still pass every row that fits it, and needs_check then sends those rows to
 * matches(). So the two readings of a leaf have to agree, in tolerance, text order and date bounds
 * alike.
 */
#include "platform/db/condition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "platform/db/compiled.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace platform::db {

using detail::CompiledCondition;
using detail::Schema;

namespace {
using text::kTolerance;
// Lists up to this long compile to "IN (?, ?, ...)", longer ones to one JSON array.
constexpr qsizetype kBoundListLimit = 32;
}

// One struct serves all kinds, and `kind` tells which members count: op and value for kCompare,
// value for kPrefix, values for kList, from and to for kDateRange, part, low and high for
// kDatePart, test for kTest, a and b for kAnd and kOr, a alone for kNot. Nodes are const once
// made, so conditions can share subtrees.
struct Condition::Node {
  enum Kind { kCompare, kPrefix, kList, kDateRange, kDatePart, kTest, kAnd, kOr, kNot } kind = kTest;
  // The order matters: compile_leaf uses these values as indexes into its kOps table of SQL
  // operators.
  enum Op { kEq, kNe, kLt, kLe, kGt, kGe } op = kEq;
  QString field;
  QVariant value;
  QStringList values;
  QDate from, to;
  DatePart part = DatePart::kYear;
  int low = 0, high = 0;
  std::function<bool(const Record&)> test;
  std::shared_ptr<const Node> a, b;
};

namespace {

using Node = Condition::Node;

Condition make(Node n) { return Condition(std::make_shared<const Node>(std::move(n))); }

Condition compare(const QString& field, Node::Op op, const QVariant& value) {
  Node n;
  n.kind = Node::kCompare;
  n.op = op;
  n.field = field;
  n.value = value;
  return make(std::move(n));
}

enum class Kind { kNumber, kText, kDate, kBytes };

// A field type without a case of its own counts as a number, so a new type that is not numeric
// needs a case here.
Kind kind_of(FieldType t) {
  switch (t) {
    case FieldType::kText:
    case FieldType::kMemo:
      return Kind::kText;
    case FieldType::kDateTime:
      return Kind::kDate;
    case FieldType::kBinary:
      return Kind::kBytes;
    default:
      return Kind::kNumber;
  }
}

// The value a comparison works on, the same for SQL and for the C++ check.
QVariant operand(FieldType type, const QVariant& value) {
  // Every number becomes a double, a logical field 1.0 or 0.0, and a date its ISO text. The type
  // of the result also decides how bind_values binds it.
  switch (kind_of(type)) {
    case Kind::kNumber:
      return type == FieldType::kLogical ? (detail::variant_logical(value) ? 1.0 : 0.0)
                                         : detail::variant_number(value);
    case Kind::kText:
      return detail::variant_text(value);
    case Kind::kDate:
      return detail::date_iso(detail::variant_date(value));
    case Kind::kBytes:
      // A string compared with a binary field is turned into its GBK bytes first; other values are
      // taken as bytes directly.
      return value.typeId() == QMetaType::QString ? text::to_gbk(value.toString()) : value.toByteArray();
  }
  return {};
}

int date_part_of(const QDateTime& d, DatePart p) {
  switch (p) {
    case DatePart::kYear:
      return d.date().year();
    case DatePart::kMonth:
      return d.date().month();
    case DatePart::kDay:
      return d.date().day();
  }
  return 0;
}

// The SQL of a comparison, a prefix, a list or a date test (never a combination);
// false on an unknown field. `exact` tells whether the SQL says all of the node;
// when not, the SQL is a superset ("1") and the C++ check decides.
bool compile_leaf(const Node* n, const Schema& schema, QString* sql, QVariantList* binds, bool* exact,
                  QString* error) {
  *exact = true;
  // This comes before the field lookup because a test names no field and the lookup would refuse
  // it.
  if (n->kind == Node::kTest) {
    *sql = "1";
    *exact = false;
    return true;
  }
  // An unknown field fails the whole compilation, while eval just lets the leaf fail for a record
  // without the field.
  const int index = schema.find(n->field);
  if (index < 0) {
    if (error) *error = QString("字段不存在：%1").arg(n->field);
    return false;
  }
  const FieldDef& f = schema.fields[index];
  const QString& col = schema.quoted(index);
  switch (n->kind) {
    case Node::kCompare: {
      const QVariant v = operand(f.type, n->value);
      if (kind_of(f.type) == Kind::kNumber) {
        const double d = v.toDouble();
        switch (n->op) {
          // Equality is a band around the value: eq 5 binds 4.9999999 and 5.0000001. The four
          // orderings move their bound by the same tolerance, so a value inside the band is equal,
          // passes <= and >=, and fails < and >.
          case Node::kEq:
          case Node::kNe:
            *sql = n->op == Node::kNe ? QStringLiteral("(NOT ") : QStringLiteral("(");
            *sql += col;
            *sql += QLatin1String(" BETWEEN ? AND ?)");
            *binds << d - kTolerance << d + kTolerance;
            return true;
          case Node::kLt:
            *sql = col + QLatin1String(" < ?");
            *binds << d - kTolerance;
            return true;
          case Node::kLe:
            *sql = col + QLatin1String(" <= ?");
            *binds << d + kTolerance;
            return true;
          case Node::kGt:
            *sql = col + QLatin1String(" > ?");
            *binds << d + kTolerance;
            return true;
          case Node::kGe:
            *sql = col + QLatin1String(" >= ?");
            *binds << d - kTolerance;
            return true;
        }
      }
      // Numbers have returned by now; texts, dates and bytes are compared directly with the
      // operand.
      static const char* kOps[] = {" = ?", " <> ?", " < ?", " <= ?", " > ?", " >= ?"};
      *sql = col + QLatin1String(kOps[n->op]);
      // Only the ordering operators take the GBK collation, to sort as text::gbk_compare does in
      // eval. The connection that runs the statement must have a collation of that name
      // registered.
      if (kind_of(f.type) == Kind::kText && n->op != Node::kEq && n->op != Node::kNe) *sql += QLatin1String(" COLLATE GBK");
      *binds << v;
      return true;
    }
    case Node::kPrefix: {
      // On a field that is not text the SQL lets every row through, and eval compares the prefix
      // with the record's text of the field.
      if (kind_of(f.type) != Kind::kText) {
        *sql = "1";
        *exact = false;
        return true;
      }
      const QString p = n->value.toString();
      // An empty prefix is settled in SQL alone, so no check in C++ follows.
      if (p.isEmpty()) {
        *sql = "1";
        return true;
      }
      // A prefix of whole characters: the byte prefix in GBK is the character prefix.
      *sql = QString("substr(%1, 1, ?) = ?").arg(col);
      *binds << static_cast<qlonglong>(p.toUcs4().size()) << p;
      return true;
    }
    case Node::kList: {
      if (kind_of(f.type) != Kind::kText && kind_of(f.type) != Kind::kNumber) {
        *sql = "1";
        *exact = false;
        return true;
      }
      // An empty list picks no row, and that is exact, so its negation picks every row without a
      // check.
      if (n->values.isEmpty()) {
        *sql = "0";
        return true;
      }
      const bool text_field = kind_of(f.type) == Kind::kText;
      // Only float and double columns get the tolerance band in SQL; the other numeric types are
      // matched by plain IN.
      const bool tolerant = !text_field && (f.type == FieldType::kFloat || f.type == FieldType::kDouble);
      // A short list is bound value by value: SQLite then looks each row's value up
      // in the list itself, where a JSON list costs a temporary index per statement.
      if (n->values.size() <= kBoundListLimit) {
        *sql = tolerant ? QStringLiteral("(") : col + QLatin1String(" IN (");
        // The tolerant form joins one BETWEEN per value with OR, so two values give four binds;
        // the plain form gives one "?" per value. The parenthesis added after the loop closes
        // either form, and in the tolerant one it keeps the ORs together when the leaf is joined
        // with AND.
        for (qsizetype i = 0; i < n->values.size(); ++i) {
          const QString& v = n->values[i];
          if (tolerant) {
            const double d = operand(f.type, v).toDouble();
            *sql += i == 0 ? QString() : QStringLiteral(" OR ");
            *sql += col + QLatin1String(" BETWEEN ? AND ?");
            *binds << d - kTolerance << d + kTolerance;
          } else {
            *sql += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
            // A null text is the empty text, as in the JSON list.
            *binds << (text_field ? QVariant(v.isNull() ? QString("") : v) : operand(f.type, v));
          }
        }
        *sql += u')';
        return true;
      }
      // A long list travels as one JSON array; numbers are compared as numbers.
      QJsonArray list;
      // However long the list is, it takes a single bound parameter.
      for (const QString& v : n->values) {
        if (text_field) {
          list.append(v);
        } else {
          list.append(operand(f.type, v).toDouble());
        }
      }
      if (tolerant) {
        *sql = QString("EXISTS (SELECT 1 FROM json_each(?) WHERE %1 BETWEEN value - %2 AND value + %2)")
                   .arg(col)
                   .arg(kTolerance);
      } else {
        *sql = QString("%1 IN (SELECT value FROM json_each(?))").arg(col);
      }
      *binds << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
      return true;
    }
    // The upper bound is the day after `to`, exclusive, so times on the last day count. For
    // 2024-01-01 to 2024-01-31 the binds are "2024-01-01" and "2024-02-01", and a text starting
    // "2024-01-31" sorts between them whatever time follows.
    case Node::kDateRange: {
      if (kind_of(f.type) != Kind::kDate) {
        *sql = "1";
        *exact = false;
        return true;
      }
      *sql = QString("(%1 >= ? AND %1 < ?)").arg(col);
      *binds << n->from.toString("yyyy-MM-dd") << n->to.addDays(1).toString("yyyy-MM-dd");
      return true;
    }
    case Node::kDatePart: {
      if (kind_of(f.type) != Kind::kDate) {
        *sql = "1";
        *exact = false;
        return true;
      }
      // Start and length of the part within the ISO text: in "2024-03-15" the pair 6, 2 cuts out
      // "03", which the CAST turns into 3.
      const char* where = n->part == DatePart::kYear ? "1, 4" : n->part == DatePart::kMonth ? "6, 2" : "9, 2";
      *sql = QString("(CAST(substr(%1, %2) AS INTEGER) BETWEEN ? AND ?)").arg(col, where);
      *binds << static_cast<qlonglong>(n->low) << static_cast<qlonglong>(n->high);
      return true;
    }
    default:
      break;
  }
  *sql = "1";
  *exact = false;
  return true;
}

// Needs no schema: the type of the stored value picks the comparison. A null node is the condition
// that matches every record.
bool eval(const Node* n, const Record& r) {
  if (n == nullptr) return true;
  switch (n->kind) {
    case Node::kTest:
      // A test node holding no function matches no record.
      return n->test ? n->test(r) : false;
    case Node::kAnd:
      // The right side runs only when the left one passed, so a costly where() test is best placed
      // last.
      return eval(n->a.get(), r) && eval(n->b.get(), r);
    case Node::kOr:
      return eval(n->a.get(), r) || eval(n->b.get(), r);
    case Node::kNot:
      return !eval(n->a.get(), r);
    default:
      break;
  }
  const int pos = r.position(n->field);
  if (pos == 0) return false;
  // The record knows the field's type through its value kinds.
  const QVariant stored = r.value(pos);
  switch (n->kind) {
    case Node::kCompare: {
      int c = 0;
      switch (stored.typeId()) {
        case QMetaType::QString: {
          const QString v = detail::variant_text(n->value);
          const QString s = stored.toString();
          if (n->op == Node::kEq) return s == v;
          if (n->op == Node::kNe) return s != v;
          c = text::gbk_compare(s, v);
          break;
        }
        case QMetaType::QDateTime: {
          const QString v = detail::date_iso(detail::variant_date(n->value));
          const QString s = detail::date_iso(stored.toDateTime());
          // ISO texts sort in time order, so comparing them as strings compares the dates.
          c = s.compare(v);
          break;
        }
        case QMetaType::QByteArray: {
          const QByteArray v = operand(FieldType::kBinary, n->value).toByteArray();
          c = stored.toByteArray().compare(v);
          break;
        }
        default: {
          // These bounds mirror the ones compile_leaf binds. With 5 as the value, a stored
          // 4.99999995 is 0.00000005 away: eq and le hold, lt does not.
          const double s = r.number(pos);
          const double v = stored.typeId() == QMetaType::Bool ? (detail::variant_logical(n->value) ? 1 : 0)
                                                              : detail::variant_number(n->value);
          switch (n->op) {
            case Node::kEq:
              return std::fabs(s - v) <= kTolerance;
            case Node::kNe:
              return std::fabs(s - v) > kTolerance;
            case Node::kLt:
              return s < v - kTolerance;
            case Node::kLe:
              return s <= v + kTolerance;
            case Node::kGt:
              return s > v + kTolerance;
            case Node::kGe:
              return s >= v - kTolerance;
          }
          return false;
        }
      }
      switch (n->op) {
        case Node::kEq:
          return c == 0;
        case Node::kNe:
          return c != 0;
        case Node::kLt:
          return c < 0;
        case Node::kLe:
          return c <= 0;
        case Node::kGt:
          return c > 0;
        case Node::kGe:
          return c >= 0;
      }
      return false;
    }
    case Node::kPrefix:
      return text::begins_with(r.text(pos), n->value.toString());
    case Node::kList: {
      if (stored.typeId() == QMetaType::QString) return n->values.contains(stored.toString());
      const double s = r.number(pos);
      for (const QString& v : n->values) {
        // Here the tolerance applies to every numeric value, whatever its column type.
        if (std::fabs(s - detail::variant_number(v)) <= kTolerance) return true;
      }
      return false;
    }
    case Node::kDateRange: {
      const QDate d = r.date(pos).date();
      return d >= n->from && d <= n->to;
    }
    case Node::kDatePart: {
      const int v = date_part_of(r.date(pos), n->part);
      return v >= n->low && v <= n->high;
    }
    default:
      return false;
  }
}

}  // namespace

// A condition that matches everything has no node, so it is dropped rather than joined. Together
// with the same care in || and !, this keeps the children of a combining node from being null,
// which append_node relies on when it follows them unchecked.
Condition operator&&(const Condition& a, const Condition& b) {
  if (a.is_all()) return b;
  if (b.is_all()) return a;
  Node n;
  n.kind = Node::kAnd;
  n.a = a.node_;
  n.b = b.node_;
  return make(std::move(n));
}

Condition operator||(const Condition& a, const Condition& b) {
  // If one side matches every record, so does the whole, and the other side no longer matters.
  if (a.is_all() || b.is_all()) return Condition();
  Node n;
  n.kind = Node::kOr;
  n.a = a.node_;
  n.b = b.node_;
  return make(std::move(n));
}

Condition operator!(const Condition& a) {
  Node n;
  n.kind = Node::kNot;
  if (a.is_all()) {
    // No record.
    n.kind = Node::kTest;
    // The result is a test node, so its SQL is "1" and the rows are turned down one by one in
    // eval.
    n.test = [](const Record&) { return false; };
    return make(std::move(n));
  }
  n.a = a.node_;
  return make(std::move(n));
}

Condition eq(const QString& field, const QVariant& value) { return compare(field, Node::kEq, value); }
Condition ne(const QString& field, const QVariant& value) { return compare(field, Node::kNe, value); }
Condition lt(const QString& field, const QVariant& value) { return compare(field, Node::kLt, value); }
Condition le(const QString& field, const QVariant& value) { return compare(field, Node::kLe, value); }
Condition gt(const QString& field, const QVariant& value) { return compare(field, Node::kGt, value); }
Condition ge(const QString& field, const QVariant& value) { return compare(field, Node::kGe, value); }

Condition starts_with(const QString& field, const QString& prefix) {
  Node n;
  n.kind = Node::kPrefix;
  n.field = field;
  n.value = prefix;
  return make(std::move(n));
}

Condition one_of(const QString& field, const QStringList& values) {
  Node n;
  n.kind = Node::kList;
  n.field = field;
  n.values = values;
  return make(std::move(n));
}

Condition eq_typed_key(const QString& field, const QString& typed) {
  const QStringList forms = text::typed_key_forms(typed);
  // Several forms go into one list rather than a chain of ORs; a single form stays a plain
  // equality.
  return forms.size() == 1 ? eq(field, forms[0]) : one_of(field, forms);
}

Condition starts_with_typed_key(const QString& field, const QString& typed) {
  const QStringList forms = text::typed_key_forms(typed);
  // Needs at least one form from text::typed_key_forms, as the first one starts the chain.
  Condition any = starts_with(field, forms[0]);
  for (qsizetype i = 1; i < forms.size(); ++i) any = any || starts_with(field, forms[i]);
  return any;
}

Condition path_under(const QString& field, const QString& path, QChar separator) {
  return eq(field, path) || starts_with(field, path + separator);
}

Condition date_between(const QString& field, const QDate& from, const QDate& to) {
  Node n;
  n.kind = Node::kDateRange;
  n.field = field;
  n.from = from;
  n.to = to;
  return make(std::move(n));
}

// The range does not wrap around: months 11 to 2 select nothing, so a span over the turn of the
// year takes two conditions joined with ||.
Condition date_part_between(const QString& field, DatePart part, int from, int to) {
  Node n;
  n.kind = Node::kDatePart;
  n.field = field;
  n.part = part;
  n.low = from;
  n.high = to;
  return make(std::move(n));
}

Condition year_is(const QString& field, int year) {
  return date_part_between(field, DatePart::kYear, year, year);
}
// Picks that month in every year; join it with year_is for a single one.
Condition month_is(const QString& field, int month) {
  return date_part_between(field, DatePart::kMonth, month, month);
}
Condition day_is(const QString& field, int day) { return date_part_between(field, DatePart::kDay, day, day); }

// On its own this compiles to "1", so each row is read and tested in C++. Joined by && with a
// condition SQL can say, it sees only the rows that one lets through.
Condition where(std::function<bool(const Record&)> test) {
  Node n;
  n.kind = Node::kTest;
  n.test = std::move(test);
  return make(std::move(n));
}

namespace {

// Appends the SQL of `n` to *sql and its values to *binds, in one text however
// deep the combination: a page compiles a few conditions for every read.
bool append_node(const Node* n, const Schema& schema, QString* sql, QVariantList* binds, bool* exact,
                 QString* error) {
  // Marks where this node's text and values begin, so superset() can take back both. Removing only
  // the text would leave values without their "?" and shift the binds that follow.
  const qsizetype sql_at = sql->size();
  const qsizetype binds_at = binds->size();
  // The SQL says less than the node: a superset, and the C++ check decides.
  const auto superset = [&] {
    sql->truncate(sql_at);
    binds->erase(binds->begin() + binds_at, binds->end());
    *sql += u'1';
    *exact = false;
    return true;
  };
  switch (n->kind) {
    case Node::kAnd:
    case Node::kOr: {
      bool ea = true, eb = true;
      *sql += u'(';
      // Left before right, so the values stand in the order of their "?" in the text.
      if (!append_node(n->a.get(), schema, sql, binds, &ea, error)) return false;
      *sql += n->kind == Node::kAnd ? QLatin1String(" AND ") : QLatin1String(" OR ");
      if (!append_node(n->b.get(), schema, sql, binds, &eb, error)) return false;
      *sql += u')';
      // An OR with an inexact side is given up whole and becomes "1". An AND keeps its SQL, since
      // an exact side still narrows the rows and the check does the rest.
      if (n->kind == Node::kOr && !(ea && eb)) return superset();
      *exact = ea && eb;
      return true;
    }
    case Node::kNot: {
      bool ea = true;
      *sql += QLatin1String("(NOT ");
      if (!append_node(n->a.get(), schema, sql, binds, &ea, error)) return false;
      // The negation of a superset would lose rows. For !(A && test) the inner SQL is (A AND 1),
      // and its NOT would drop rows where A holds but the test fails, though they belong to the
      // result.
      if (!ea) return superset();
      *sql += u')';
      *exact = true;
      return true;
    }
    default: {
      // compile_leaf assigns its SQL instead of appending, so it gets a string of its own; the
      // values go straight onto the shared list.
      QString leaf;
      if (!compile_leaf(n, schema, &leaf, binds, exact, error)) return false;
      *sql += leaf;
      return true;
    }
  }
}

}  // namespace

namespace detail {

// On false, `out` may hold half-built SQL and must not be used; `error`, when given, names the
// unknown field.
bool compile(const Condition& condition, const Schema& schema, CompiledCondition* out, QString* error) {
  *out = CompiledCondition();
  if (condition.is_all()) return true;
  bool exact = true;
  // The default "1" has to go first, because append_node adds to whatever text is there.
  out->where.clear();
  out->where.reserve(128);
  if (!append_node(condition.node(), schema, &out->where, &out->binds, &exact, error)) return false;
  out->needs_check = !exact;
  return true;
}

bool matches(const Condition& condition, const Record& record) { return eval(condition.node(), record); }

// The type of each value picks the SQLite bind call; anything but doubles, integers and byte
// arrays goes in as UTF-8 text. The returned index lets the caller bind its own parameters after
// these.
int bind_values(sqlite3_stmt* stmt, const QVariantList& binds, int first) {
  int i = first;
  for (const QVariant& v : binds) {
    switch (v.typeId()) {
      case QMetaType::Double:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
      case QMetaType::LongLong:
      case QMetaType::Int:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The buffer is local to this case
        // and gone before the statement runs; the text below is bound the same way for the same
        // reason.
        sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray s = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    ++i;
  }
  return i;
}

}  // namespace detail
}  // namespace platform::db
