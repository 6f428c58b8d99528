/*
 * Stores and checks the entries kept under the classes of an axis tree, each entry identified by
 * its class path together with its name. The table functions open their own table for the call, so
 * nothing is held between calls and a caller passes path and password each time. Detail values
 * travel as one text: read_entry_details fetches it, parse_details_text splits it,
 * merge_entry_details lays the typed changes over what is stored, and write_entry_details puts the
 * result back. A class rename has to carry its path through both move_entry_paths and
 * move_goods_size_class. Refusal functions return the message to show, and an empty one means the
 * action may go ahead.
 */
#include "goods/size_classes.h"

#include "core/shared/document_separators.h"
#include "core/shared/tree_table.h"
#include "goods/goods_classes.h"
#include "goods/goods_table.h"
#include "goods/size_details.h"
#include "platform/db/atomic_change.h"
#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"

namespace goods {

using platform::db::Condition;
using platform::db::Record;
using platform::db::Table;
using platform::text::split_text;
using platform::text::trim_blanks;

// Pads or cuts the values to kDetailCount before joining, so position alone tells which value is
// which. With five values, {"36", "80"} becomes "36&80&&&" and then gets the closing separator,
// giving "36&80&&&&".
QString build_details_text(const QStringList& values) {
  QStringList five = values.mid(0, kDetailCount);
  while (five.size() < kDetailCount) five << QString();
  QString text = five.join(u'&');
  // A reader drops an empty part after a trailing separator, so an empty fifth
  // value is kept by one more separator.
  if (five.last().isEmpty()) text += u'&';
  return text;
}

// Accepts text with too few or too many parts: missing ones come back as empty strings and surplus
// ones are cut off, so callers can index all kDetailCount positions.
QStringList parse_details_text(const QString& text) {
  QStringList values = split_text(text, QStringLiteral("&")).mid(0, kDetailCount);
  while (values.size() < kDetailCount) values << QString();
  return values;
}

// Goes position by position over the stored values. Where the typed value equals the one loaded,
// the stored one stays, even if it was changed elsewhere since: loaded "80", typed "80", stored
// "82" keeps "82". A single value that cannot be merged gives nullopt for the whole list, so no
// half-merged result reaches the caller.
std::optional<QStringList> merge_typed_values(const QStringList& stored, const QStringList& loaded,
                                              const QStringList& typed) {
  QStringList values = stored;
  for (int i = 0; i < values.size(); ++i) {
    const QString was = loaded.value(i);
    const QString now = typed.value(i);
    if (now == was) continue;
    const std::optional<QVariant> merged = platform::db::merge_typed_value(values[i], was, now);
    if (!merged) return std::nullopt;
    values[i] = merged->toString();
  }
  return values;
}

std::optional<QString> merge_entry_details(const QString& stored, const QStringList& loaded,
                                           const QStringList& typed) {
  // Parsing pads the stored text first. The merge loops over the stored values, so an empty text
  // still has a position for each typed value.
  const std::optional<QStringList> values = merge_typed_values(parse_details_text(stored), loaded, typed);
  if (!values) return std::nullopt;
  return build_details_text(*values);
}

namespace {

// Both fields are needed, since the same name may be listed under several classes.
Condition entry_of(const QString& class_path, const QString& name) {
  return platform::db::eq(kFieldOwnerPath, class_path) && platform::db::eq(kFieldEntryName, name);
}

bool open_table(Table* table, const QString& path, const QString& password) {
  return table->open(path, password);
}

}  // namespace

// Compares the whole path, so entries of classes further down are not listed. A table that cannot
// be opened gives an empty list, just as a class without entries does.
QStringList list_class_entries(const QString& table_path, const QString& password,
                               const QString& class_path) {
  QStringList names;
  Table table;
  if (!open_table(&table, table_path, password)) return names;
  for (table.first(); !table.eof(); table.next()) {
    if (trim_blanks(table.text(kFieldOwnerPath)) == class_path) names << table.text(kFieldEntryName);
  }
  return names;
}

QString duplicate_entry_message(const QString& name) {
  return QStringLiteral("该类别中已有“%1”，名称不能重复，请修改").arg(name);
}

bool append_entry(const QString& table_path, const QString& password, const QString& class_path,
                  const QString& name) {
  Table table;
  // The values go in by position, so their order has to follow the table's fields: owner path,
  // name, then two that start out empty.
  return open_table(&table, table_path, password) && table.append({class_path, name, QString(), QString()});
}

// Changes the name in the one record found and leaves its path and details alone. Whether new_name
// is already taken in the class is not tested here; entry_named answers that beforehand.
bool rename_entry(const QString& table_path, const QString& password, const QString& class_path,
                  const QString& old_name, const QString& new_name) {
  Table table;
  if (!open_table(&table, table_path, password)) return false;
  table.first();
  return table.find(entry_of(class_path, old_name)) && table.set(kFieldEntryName, new_name);
}

bool delete_entries(const QString& table_path, const QString& password, const QString& class_path,
                    const QString& name) {
  Table table;
  return open_table(&table, table_path, password) && table.remove(entry_of(class_path, name)) && table.pack();
}

// An empty return has two meanings, which `found` separates: true with empty text is an entry
// without details, false is a missing entry or a table that did not open.
QString read_entry_details(const QString& table_path, const QString& password, const QString& class_path,
                           const QString& name, bool* found) {
  *found = false;
  Table table;
  if (!open_table(&table, table_path, password)) return QString();
  table.first();
  if (!table.find(entry_of(class_path, name))) return QString();
  *found = true;
  return table.text(kFieldDetails);
}

bool write_entry_details(const QString& table_path, const QString& password, const QString& class_path,
                         const QString& name, const QString& details) {
  Table table;
  if (!open_table(&table, table_path, password)) return false;
  table.first();
  // Closing is part of the result: the details count as stored only when the close succeeds as
  // well.
  return table.find(entry_of(class_path, name)) && table.set(kFieldDetails, details) && table.close();
}

bool class_tree_owns_entries(const QString& table_path, const QString& password, const QString& class_path) {
  Table table;
  if (!open_table(&table, table_path, password)) return false;
  return table.count(platform::db::where([&](const Record& r) {
    return lies_under_class(trim_blanks(r.text(kFieldOwnerPath)), class_path, kAxisPathSeparator);
  })) > 0;
}

// Replaces only the leading part of each path under the class, so the levels below survive: moving
// "服装/男装" to "服装/男士" turns "服装/男装/上衣" into "服装/男士/上衣".
bool move_entry_paths(const QString& table_path, const QString& password, const QString& old_path,
                      const QString& new_path) {
  if (old_path == new_path) return true;
  Table table;
  if (!open_table(&table, table_path, password)) return false;
  const Condition under = platform::db::path_under(kFieldOwnerPath, old_path, kAxisPathSeparator);
  return table.replace_head(under, kFieldOwnerPath, old_path, new_path);
}

bool move_goods_size_class(const QString& goods_table, const QString& password, const QString& old_path,
                           const QString& new_path) {
  // Without a goods table no goods name the class, so there is nothing to carry and the rename may
  // go on.
  if (old_path == new_path || !platform::db::table_file_exists(goods_table)) return true;
  Table table;
  if (!open_table(&table, goods_table, password)) return false;
  const Condition under = platform::db::path_under(kFieldSizeClassPath, old_path, kAxisPathSeparator);
  return table.replace_head(under, kFieldSizeClassPath, old_path, new_path);
}

QString size_classes_in_use_refusal(const QStringList& class_paths, const QString& size_table,
                                    const QString& goods_table, const QString& password) {
  const std::pair<QString, QString> holders[] = {{size_table, kFieldOwnerPath},
                                                 {goods_table, kFieldSizeClassPath}};
  for (const auto& [table_path, field] : holders) {
    if (table_path.isEmpty() || !platform::db::table_file_exists(table_path)) continue;
    Table table;
    // A table that cannot be read might still name a class, so its error is returned as the
    // refusal.
    if (!open_table(&table, table_path, password)) return table.error();
    if (!table.has_field(field)) continue;
    for (table.first(); !table.eof(); table.next()) {
      const QString path = trim_blanks(table.text(field));
      // An empty path names no class and cannot block the replacement. The first path absent from
      // the new classes ends the search, and its holder is named in the message.
      if (path.isEmpty() || class_paths.contains(path)) continue;
      const QString holder =
          field == kFieldOwnerPath
              ? QStringLiteral("尺码“%1”").arg(table.text(kFieldEntryName))
              : QStringLiteral("商品“%1 %2”").arg(table.text(kFieldGoodsNumber), table.text(kFieldGoodsName));
      return QStringLiteral("分类“%1”仍被%2使用，新的分类中没有它，不能替换").arg(path, holder);
    }
  }
  return QString();
}

QString axis_class_title_refusal(const QString& title) {
  if (!is_valid_axis_name(title)) return kInvalidNameMessage;
  if (const QString refusal = core::document_separator_refusal(title, kClassNameCaption); !refusal.isEmpty())
    return refusal;
  // A class title is the key of its size-detail titles in the settings file.
  if (title.contains(u'=') || title.trimmed().startsWith(u'['))
    return QStringLiteral("名称不能含有“=”，也不能以“[”开头，请修改");
  return core::tree_title_refusal(title);
}

bool import_goods_classes_as_size_classes(const QString& size_class_table, const QString& class_table,
                                          const QString& password, QString* error) {
  // The goods classes are read inside the change, so they take part too.
  platform::db::AtomicChange change({size_class_table, class_table});
  // The detail titles of the size classes the import does not bring back go with
  // them, or a class of that title made later would take them over.
  QStringList gone;
  // Both title lists have to be read before zap empties the size class table, or `gone` would come
  // out empty.
  for (const ClassItem& item : read_class_items(size_class_table, password)) gone << item.text;
  QStringList remaining;
  for (const ClassItem& item : read_class_items(class_table, password)) remaining << item.text;
  StoredDetailTitles dropped;
  Table size_classes(size_class_table, password);
  // Each step runs only if the one before it succeeded, with the commit last, so a failure
  // anywhere leaves the change uncommitted.
  if (change.ok() && size_classes.is_open() && size_classes.zap() &&
      size_classes.append_from(class_table, password) && drop_detail_titles(gone, remaining, &dropped) &&
      change.commit()) {
    return true;
  }
  // The detail titles are kept in the settings file, outside the tables of the change, so they
  // have to be put back separately.
  put_back_detail_titles(dropped);
  *error = !change.ok() ? change.error() : size_classes.error();
  if (error->isEmpty()) *error = change.error();
  return false;
}

// The order of the tests decides which message is shown when several apply: the choice of class
// comes before the name, except that an empty name is reported ahead of a top-level class. An
// already listed name is not looked for here.
EntryRefusal check_add_entry(bool has_class, bool has_sub_classes, const QString& name, bool top_level) {
  using platform::ui::MessageIcon;
  if (!has_class) return {QStringLiteral("请选择分类"), MessageIcon::kNone};
  if (has_sub_classes) return {QStringLiteral("请选择最小分类"), MessageIcon::kQuestion};
  if (name.isEmpty()) return {QStringLiteral("请填写型号名称"), MessageIcon::kQuestion};
  if (top_level) return {QStringLiteral("请添加或选择二级分类才能操作"), MessageIcon::kQuestion};
  if (!is_valid_axis_name(name)) return {kInvalidNameMessage, MessageIcon::kQuestion};
  // The names go into the documents' line texts.
  if (const QString refusal = core::document_separator_refusal(name, kEntryBoxCaption); !refusal.isEmpty())
    return {refusal, MessageIcon::kQuestion};
  return {};
}

// `except` is the entry's own present name during a rename and is matched exactly, while the
// others are compared trimmed. With {"M ", "L"}, asking for "M" finds a duplicate when `except` is
// "L", but none when it is "M ".
bool entry_named(const QStringList& names, const QString& name, const QString& except) {
  const QString wanted = name.trimmed();
  for (const QString& held : names) {
    if (held != except && held.trimmed() == wanted) return true;
  }
  return false;
}

QString entry_still_named_refusal(core::RecordKind kind, const QString& name, const QString& class_path,
                                  const core::ReferencePasswords& passwords, bool rename) {
  // While another class still lists the name, what the documents name is still there.
  const QStringList stored = core::stored_names(kind, passwords.table);
  // The count includes this class's own listing, so one means no other class has the name, and two
  // or more lets the rename or delete pass without asking the documents.
  if (stored.count(name.trimmed()) > 1) return QString();
  const core::RecordKey key{.name = name, .scope = class_path};
  // A kept document holds the name as the goods' matrix gave it, and the matrices
  // keep their names: a rename cannot be carried there, so it is refused as a delete is.
  return rename ? core::rename_refusal(kind, key, passwords) : core::delete_refusal(kind, key, passwords);
}

}  // namespace goods
