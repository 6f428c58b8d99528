/*
 * Tells whether table files loaded earlier have changed since, first by change counts and then,
 * where a count has moved, by digests of chosen records. take() notes a file's count under its
 * canonical path, and rely_on() adds digests of the rows that matter, so that a commit touching
 * other rows need not refuse the save. moved() compares the noted counts with the present ones and
 * rereads rows where they differ. Separately, a stamp file in the program directory lets
 * data_sets_placed() notice that the whole data set was replaced.
 */
#include "platform/db/change_counts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace platform::db {

namespace {
QString key_of(const QString& path) { return detail::canonical_path(files::resolve_path(path)); }
}  // namespace

quint64 change_count(const QString& path) {
  if (!detail::path_refusal(path).isEmpty()) return 0;
  return detail::counted_changes(key_of(path));
}

bool stamp_data_set(const QString& staging, QStringList* members) {
  // A fresh UUID makes two data sets differ even when their tables hold the same bytes.
  const QByteArray stamp = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\n';
  if (!files::write_real_file(QDir(staging).filePath(QString::fromUtf8(kDataSetStampFile)), stamp)) return false;
  members->append(QString::fromUtf8(kDataSetStampFile));
  return true;
}

namespace {
// The stamp read last, and of which program directory (a test points it elsewhere).
struct SeenDataSet {
  QString home;
  QByteArray stamp;
  quint64 placed = 0;
  bool read = false;
};
SeenDataSet& seen_data_set() {
  static SeenDataSet seen;
  return seen;
}
}  // namespace

quint64 data_sets_placed() {
  SeenDataSet& seen = seen_data_set();
  const QString home = files::program_dir();
  QByteArray stamp;
  // A folder no replacement ever reached has no stamp: read as empty.
  if (QFile file(QDir(home).filePath(QString::fromUtf8(kDataSetStampFile))); file.open(QIODevice::ReadOnly))
    stamp = file.readAll();
  // The first call has nothing to compare with and returns 0. Stamps A, A, B read on three calls
  // from one directory give 0, 0, 1.
  if (seen.read && (stamp != seen.stamp || home != seen.home)) ++seen.placed;
  seen.home = home;
  seen.stamp = stamp;
  seen.read = true;
  return seen.placed;
}

LoadedCounts::LoadedCounts(std::initializer_list<QString> paths) {
  for (const QString& p : paths) take(p);
}

LoadedCounts::LoadedCounts(const QStringList& paths) { take(paths); }

void LoadedCounts::take(const QString& path) {
  if (!detail::path_refusal(path).isEmpty()) return;
  const QString key = key_of(path);
  // Counted before the rows are read: a commit landing in between leaves this count behind, so
  // moved() rereads the rows instead of missing it.
  const quint64 count = detail::counted_changes(key);
  for (Held& h : counts_) {
    if (h.canonical == key) {
      h.count = count;
      if (h.rows && !read_rows(h.path, &*h.rows)) h.rows.reset();
      // Taking the file again widens the comparison to all the rows read; narrow_to() has to
      // follow take(), not precede it.
      if (h.rows) h.rows->narrowed = false;
      return;
    }
  }
  counts_.append({path, key, count, std::nullopt});
}

void LoadedCounts::take(const QStringList& paths) {
  for (const QString& p : paths) take(p);
}

void LoadedCounts::take_again() {
  for (Held& h : counts_) {
    h.count = detail::counted_changes(h.canonical);
    if (h.rows && !read_rows(h.path, &*h.rows)) h.rows.reset();
    if (h.rows) h.rows->narrowed = false;
  }
}

bool LoadedCounts::read_rows(const QString& path, Rows* rows, const TextBefore& text_of) {
  // Each record's digest over every field's text; a key's digest over its records'
  // digests in sorted order, so a copy sorted otherwise holds the same records
  // (in file order when the order is what the rows hold).
  QHash<QString, QList<QByteArray>> records;
  Table t;
  if (!t.open(path, rows->password)) return false;
  QList<int> positions;
  QStringList names;  // of the fields at `positions`
  if (rows->fields.isEmpty()) {
    for (int f = 1; f <= t.field_count(); ++f) positions << f, names << t.field_name(f);
  } else {
    // A field the file lacks reads as empty in every record.
    for (const QString& name : rows->fields) {
      for (int f = 1; f <= t.field_count(); ++f) {
        if (t.field_name(f) == name) positions << f, names << name;
      }
    }
  }
  // A reader passed in wins over the one the rows carry, and shown() is called afresh for every
  // read. With neither, the field's own text is used.
  const TextBefore read_text = text_of ? text_of : rows->shown ? rows->shown() : TextBefore();
  const bool read = t.for_each(rows->condition, [&](const Record& r) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < positions.size(); ++i) {
      hash.addData((read_text ? read_text(r, names[i]) : r.text(positions[i])).toUtf8());
      // The separator keeps field borders in the digest: "ab", "c" and "a", "bc" would otherwise
      // hash alike.
      hash.addData(QByteArrayView("\x1f", 1));
    }
    const QByteArray digest = hash.result();
    // Without a key function all records share the empty key. A record with several keys counts
    // under each, and one with none is left out.
    for (const QString& k : rows->key ? rows->key(r) : QStringList{QString()}) records[k].append(digest);
    return true;
  });
  // A read that stops early leaves the former digests untouched.
  if (!read) return false;
  rows->digests.clear();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (!rows->ordered) std::sort(it->begin(), it->end());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray& d : *it) hash.addData(d);
    rows->digests.insert(it.key(), hash.result());
  }
  return true;
}

void LoadedCounts::rely_on_rows(const QString& path, const QString& password, const Condition& rows,
                                const RowKey& key, const QStringList& fields, const QString& shown) {
  rely_on(path, Rows{password, rows, key, fields, {}, false, {}, false, {}}, shown);
}

void LoadedCounts::rely_on_rows_in_order(const QString& path, const QString& password, const QStringList& fields,
                                         const std::function<TextBefore()>& shown) {
  rely_on(path, Rows{password, {}, {}, fields, {}, false, {}, true, shown}, QString());
}

void LoadedCounts::rely_on(const QString& path, Rows r, const QString& shown) {
  // A count already held is kept: taking it anew here would hide a commit made since the first
  // load.
  if (!holds(path)) take(path);
  const QString canonical = key_of(path);
  for (Held& h : counts_) {
    if (h.canonical != canonical) continue;
    if (read_rows(shown.isEmpty() ? path : shown, &r)) {
      h.rows = std::move(r);
    } else {
      // Without rows to compare, any move of the count is enough for moved() to report the file.
      h.rows.reset();
    }
    return;
  }
}

void LoadedCounts::narrow_to(const QString& path, const QStringList& keys) {
  const QString canonical = key_of(path);
  for (Held& h : counts_) {
    if (h.canonical != canonical || !h.rows) continue;
    h.rows->narrowed = true;
    h.rows->keys = keys;
  }
}

bool LoadedCounts::rows_unchanged(const Held& h) {
  if (!h.rows) return false;
  // The copy repeats the read with the same condition, key and fields, while the held digests stay
  // as the baseline.
  Rows now = *h.rows;
  if (!read_rows(h.path, &now)) return false;
  if (h.rows->narrowed) {
    for (const QString& k : h.rows->keys) {
      // A key absent on both sides gives two empty values and passes; one that appeared or
      // vanished differs.
      if (h.rows->digests.value(k) != now.digests.value(k)) return false;
    }
    return true;
  }
  return h.rows->digests == now.digests;
}

// Accepts a rename by comparing each old key's digest with the one now under its new key, the text
// read through as_before. With "A" renamed to "B", what was held under "A" must equal what "B"
// gives now. On success the file is taken again, so the new names become the baseline.
bool LoadedCounts::follow_rename(const QString& path, const QStringList& keys,
                                 const std::function<QString(const QString&)>& renamed_key,
                                 const TextBefore& as_before) {
  if (!detail::path_refusal(path).isEmpty()) return false;
  const QString canonical = key_of(path);
  for (Held& h : counts_) {
    if (h.canonical != canonical) continue;
    if (detail::counted_changes(canonical) == h.count) return true;
    if (!h.rows) return false;
    Rows before = *h.rows;
    if (!read_rows(h.path, &before, as_before)) return false;
    for (const QString& k : keys) {
      if (h.rows->digests.value(k) != before.digests.value(renamed_key(k))) return false;
    }
    take(h.path);
    return true;
  }
  return false;
}

bool LoadedCounts::holds(const QString& path) const {
  const QString key = key_of(path);
  for (const Held& h : counts_) {
    if (h.canonical == key) return true;
  }
  return false;
}

QString LoadedCounts::moved() const {
  for (Held& h : counts_) {
    const quint64 count = detail::counted_changes(h.canonical);
    if (count == h.count) continue;
    if (!rows_unchanged(h)) return h.path;
    // The records relied on are as they were at the count of now.
    h.count = count;
  }
  return QString();
}

}  // namespace platform::db
