/*
 * Keeps what an editor loaded and what its user typed, and merges the typed values onto the
 * records as they are stored at saving. load() sets the base values, edit() keeps one change per
 * field and drops it when the loaded value is typed again, and save() finds each changed record by
 * its key. It works in two passes, merging first and writing second, so a conflict is met before
 * the table is touched. Values are compared through same_value() throughout.
 */
#include "platform/db/record_edits.h"

#include <QMetaType>

#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/text/numbers.h"

namespace platform::db {

namespace {

bool is_number_type(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

// A value read as a number: a number as it is, a text as it reads wholly; with
// `texts`, any value read as text, an empty one as 0.
std::optional<double> number_of(const QVariant& v, bool texts) {
  if (is_number_type(v)) return v.toDouble();
  // Without `texts` a logical, a date or a byte set has no number, so the caller compares it in
  // another way.
  if (!texts && v.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = v.toString();
  if (texts && text.trimmed().isEmpty()) return 0.0;
  return platform::text::parse_number(text);
}

}  // namespace

bool same_value(const QVariant& a, const QVariant& b, bool numbers) {
  if (numbers || is_number_type(a) || is_number_type(b)) {
    const std::optional<double> x = number_of(a, numbers);
    const std::optional<double> y = number_of(b, numbers);
    // When one side has no number the comparison goes on by bytes or text: 5 and "abc" differ as
    // "5" and "abc".
    if (x && y) return platform::text::num_equal(*x, *y);
  }
  if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray) return a.toByteArray() == b.toByteArray();
  return a.toString() == b.toString();
}

// Loaded 10 and typed 12: a stored 10 or 12 gives 12, while a stored 11 was changed elsewhere and
// gives nullopt.
std::optional<QVariant> merge_typed_value(const QVariant& stored, const QVariant& loaded, const QVariant& typed) {
  if (same_value(stored, loaded) || same_value(stored, typed)) return typed;
  return std::nullopt;
}

std::optional<QVariant> merge_typed_number(const QVariant& stored, const QVariant& loaded, const QVariant& typed) {
  if (same_value(stored, loaded, true) || same_value(stored, typed, true)) return typed;
  return std::nullopt;
}

std::optional<QVariant> merge_count(const QVariant& stored, const QVariant& loaded, const QVariant& typed) {
  using platform::text::to_number;
  // Loaded 10, typed 12 and stored 7 after a sale of 3: 7 + 12 - 10 gives 9, keeping both changes.
  return QVariant(platform::text::to_text(to_number(stored.toString()) + to_number(typed.toString()) -
                                          to_number(loaded.toString())));
}

void RecordEdits::load(const QString& key, const QHash<QString, QVariant>& values) {
  // A record loaded again keeps its place in the order, and its key is not listed twice.
  if (!loaded_.contains(key)) order_ << key;
  loaded_.insert(key, values);
  changes_.remove(key);
}

void RecordEdits::load(const QString& key, Table& table, const QStringList& fields) {
  QHash<QString, QVariant> values;
  for (const QString& field : fields) values.insert(field, table.value(field));
  load(key, values);
}

void RecordEdits::forget(const QString& key) {
  loaded_.remove(key);
  changes_.remove(key);
  order_.removeAll(key);
}

void RecordEdits::clear() {
  loaded_.clear();
  changes_.clear();
  order_.clear();
}

QVariant RecordEdits::loaded(const QString& key, const QString& field) const {
  return loaded_.value(key).value(field);
}

void RecordEdits::edit(const QString& key, const QString& field, const QVariant& typed, const EditMerge& merge,
                       bool numbers) {
  // A field of a record not loaded has nothing to be compared with at saving, so the call does
  // nothing.
  if (!loaded_.contains(key)) return;
  const QVariant was = loaded(key, field);
  QList<Change>& list = changes_[key];
  qsizetype at = -1;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].field == field) at = i;
  }
  // Typed back to what was loaded: no change.
  if (same_value(was, typed, numbers)) {
    if (at >= 0) list.removeAt(at);
    // The entry made by `changes_[key]` above must go when it is empty, or changed() would report
    // a change.
    if (list.isEmpty()) changes_.remove(key);
    return;
  }
  if (at >= 0) {
    // The value first loaded stays as the base, however often the field is typed again.
    list[at].typed = typed;
    list[at].merge = merge;
  } else {
    list.append({field, was, typed, merge});
  }
}

bool RecordEdits::changed() const { return !changes_.isEmpty(); }

QList<RecordEdits::Change> RecordEdits::changes(const QString& key) const { return changes_.value(key); }

std::optional<QList<std::pair<QString, QVariant>>> RecordEdits::merged(
    const QString& key, const std::function<QVariant(const QString& field)>& stored) const {
  QList<std::pair<QString, QVariant>> out;
  for (const Change& c : changes_.value(key)) {
    const QVariant now = stored(c.field);
    const std::optional<QVariant> value =
        c.merge ? c.merge(now, c.loaded, c.typed) : merge_typed_value(now, c.loaded, c.typed);
    // One conflict drops the whole record's result, including fields merged before it.
    if (!value) return std::nullopt;
    out.append({c.field, *value});
  }
  return out;
}

RecordEdits::Saved RecordEdits::save(Table& table, const QString& key_field, const QString& refusal) const {
  Saved saved;
  // Every record is read and merged before the first write: a refusal leaves all.
  QList<std::pair<qint64, QList<std::pair<QString, QVariant>>>> writes;
  for (const QString& key : order_) {
    if (!changes_.contains(key)) continue;
    // Table::find searches from the current record on, so each key needs a fresh start from the
    // first one.
    table.first();
    if (!table.find(eq(key_field, key))) {
      saved.refused = true;
      saved.message = refusal;
      return saved;
    }
    const auto values = merged(key, [&table](const QString& field) { return table.value(field); });
    if (!values) {
      saved.refused = true;
      saved.message = refusal;
      return saved;
    }
    // The bookmark is the record's rowid, which leads back to it in the second pass.
    writes.append({table.bookmark(), *values});
    saved.written.insert(key, *values);
  }
  for (const auto& [bookmark, values] : writes) {
    if (!table.go_bookmark(bookmark) || !table.set_values(values)) {
      // Writes done before the failure are not undone here; leaving without a commit is up to the
      // caller's AtomicChange.
      saved.written.clear();
      saved.message = table.error();
      return saved;
    }
  }
  saved.ok = true;
  return saved;
}

}  // namespace platform::db
