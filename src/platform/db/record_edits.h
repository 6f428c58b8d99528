#pragma once

// An editor's changes written onto what is stored now, never over it.
//
// An editor holds the records it loaded, each under its key (a goods number, a
// person of a sheet), with the values it showed, and the user's changes as
// (field, value loaded, value typed). Its save reads the records again by key,
// inside its AtomicChange, and applies each change whose stored value is still
// the one loaded (or already the one typed). When a field the user changed was
// changed elsewhere the whole save is refused with the window's
// "…已在别处修改，请关闭本窗口后重新打开" and nothing is written. Fields only others
// changed stay as stored: a sale's stock movement, another editor's rename.
//
//   edits_.load(number, goods, {"商品名称", "助记码"});   // when the record is shown
//   edits_.edit(number, "助记码", box->text());            // when the user types
//   ...
//   AtomicChange change({goods_path});
//   Table goods(goods_path, password);
//   const RecordEdits::Saved saved = edits_.save(goods, "商品编号", kGoodsChangedMessage);
//   if (!saved.ok) return fail(saved.message);   // nothing written
//   if (!change.commit()) return fail(change.error());
//
// A field may carry a merge of its own: a count typed over what was loaded
// (merge_count) moves the stored count by the difference, so stock posted while
// the editor was open stays. Editors whose records are not one table's (a sheet
// file) use merged() on the values they read again themselves.
//
// Values compare as they read: numbers by value, every other value by its text.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace platform::db {

class Table;

// The value to store for one changed field, from the value stored now, the value
// the editor loaded and the value the user typed; nullopt when the change cannot
// be applied (the field was changed elsewhere).
using EditMerge =
    std::function<std::optional<QVariant>(const QVariant& stored, const QVariant& loaded, const QVariant& typed)>;

// Whether two values are the same value: numbers (and texts that are numbers when
// `numbers` is true) by value, everything else by text.
bool same_value(const QVariant& a, const QVariant& b, bool numbers = false);
// The typed value where the stored one is still the loaded one, or already the
// typed one; else nullopt. The merge of every field without one of its own.
std::optional<QVariant> merge_typed_value(const QVariant& stored, const QVariant& loaded, const QVariant& typed);
// As merge_typed_value, texts read as numbers (an empty text is 0): an amount typed.
std::optional<QVariant> merge_typed_number(const QVariant& stored, const QVariant& loaded, const QVariant& typed);
// A count: the stored number moved by typed − loaded, as text (never refused).
std::optional<QVariant> merge_count(const QVariant& stored, const QVariant& loaded, const QVariant& typed);

class RecordEdits {
 public:
  struct Change {
    QString field;
    QVariant loaded;
    QVariant typed;
    EditMerge merge;  // empty: merge_typed_value
  };
  struct Saved {
    bool ok = false;
    bool refused = false;  // a change met a change made elsewhere, or its record is gone
    QString message;       // the refusal, or what failed
    // Per key, the fields written with their values.
    QHash<QString, QList<std::pair<QString, QVariant>>> written;
  };

  // The record under `key` as the editor shows it (again: what it holds of that
  // record is replaced, its changes dropped).
  void load(const QString& key, const QHash<QString, QVariant>& values);
  // The listed fields of the table's current record.
  void load(const QString& key, Table& table, const QStringList& fields);
  void forget(const QString& key);
  void clear();
  bool holds(const QString& key) const { return loaded_.contains(key); }
  QStringList keys() const { return order_; }
  // The value loaded (invalid when the field or record was not loaded).
  QVariant loaded(const QString& key, const QString& field) const;

  // The user's value of a field of a loaded record (a field not loaded counts as
  // loaded empty). A value the same as the loaded one (with `numbers`, texts read
  // as numbers, an empty one as 0) takes the change back.
  void edit(const QString& key, const QString& field, const QVariant& typed, const EditMerge& merge = {},
            bool numbers = false);
  bool changed() const;
  QList<Change> changes(const QString& key) const;

  // What to write onto the record under `key` as it is stored now (`stored` gives
  // a field's stored value): the changed fields with their merged values, in the
  // order they were first changed; nullopt when one was changed elsewhere.
  std::optional<QList<std::pair<QString, QVariant>>> merged(
      const QString& key, const std::function<QVariant(const QString& field)>& stored) const;

  // Reads every changed record of `table` again by `key_field` and, when none of
  // the changes meets a change made elsewhere, writes the changed fields (the
  // caller's AtomicChange commits). A record gone, or a change met, refuses with
  // `refusal` before anything is written.
  Saved save(Table& table, const QString& key_field, const QString& refusal) const;

 private:
  QHash<QString, QHash<QString, QVariant>> loaded_;
  QHash<QString, QList<Change>> changes_;
  QStringList order_;  // keys as loaded
};

}  // namespace platform::db
