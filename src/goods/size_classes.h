#pragma once

// The size table spcm.edb and its class tree cmfl.edb. The colour table spys.edb
// has the same layout and the same rules, so every routine here takes the table
// it works on: the colour classes use them with spys.edb.
//
// One record per size: 一 the path of the size class that owns it (class titles
// joined by "/"), 二 the size name, 三 unused, 四 the five detail values joined by
// "&" (sizes only).

#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/references.h"
#include "platform/ui/dialogs.h"

namespace goods {

inline const QString kFieldOwnerPath = QStringLiteral("一");
inline const QString kFieldEntryName = QStringLiteral("二");
inline const QString kFieldUnused = QStringLiteral("三");
inline const QString kFieldDetails = QStringLiteral("四");

// How the windows name the fields when a text is too long for them.
inline const QString kClassPathCaption = QStringLiteral("分类路径");
inline const QString kEntryNameCaption = QStringLiteral("名称");
// The box the class windows' names are typed in.
inline const QString kEntryBoxCaption = QStringLiteral("表头名称");
inline const QString kDetailsCaption = QStringLiteral("明细参数");
inline const QString kDetailSeparatorMessage = QStringLiteral("明细参数不能含有 & 符号，请修改");

inline const QString kRenameAxisClassTitle = QStringLiteral("修改尺码型号分类名称");
inline const QString kClassOwnsEntriesMessage = QStringLiteral("分类中有数据，请先删除型号数据");
// A name a window shows that its class no longer holds (renamed or deleted elsewhere).
inline const QString kEntryChangedMessage = QStringLiteral("名称已在别处修改，请关闭本窗口后重新打开");

// The five detail values of a size.
inline constexpr int kDetailCount = 5;
// Joined by "&", one more "&" when the fifth is empty: "24.5(cm)&&&&&",
// "&165&84&75&88".
QString build_details_text(const QStringList& values);
// The first five pieces of the text split at "&"; missing ones empty.
QStringList parse_details_text(const QString& text);
// The values to store of a list a window loaded as `loaded` and shows as `typed`,
// onto the list stored now: each value the user changed over the stored one, the
// others as stored; nullopt when a value the user changed was changed elsewhere
// since it was loaded. The size details and the detail titles go through it.
std::optional<QStringList> merge_typed_values(const QStringList& stored, const QStringList& loaded,
                                              const QStringList& typed);
// The details to store for a size whose values a window loaded as `loaded` and
// shows as `typed`, onto its details text stored now: each value the user changed
// over the stored one, the others as stored (another window's change stays);
// nullopt when a value the user changed was changed elsewhere since it was loaded.
std::optional<QString> merge_entry_details(const QString& stored, const QStringList& loaded,
                                           const QStringList& typed);
inline const QString kDetailsChangedMessage = QStringLiteral("尺码明细已在别处修改，请关闭本窗口后重新打开");

// The names of a class, in record order: 二 of every record whose 一, without
// blanks at either end, equals the path.
QStringList list_class_entries(const QString& table, const QString& password, const QString& class_path);
// "…已有…" for a name the class already holds: a second entry of one name
// could not be told apart, and deleting one would delete both.
QString duplicate_entry_message(const QString& name);
// Appends (path, name, "", "").
[[nodiscard]] bool append_entry(const QString& table, const QString& password, const QString& class_path,
                  const QString& name);
// Renames the first entry of the class with that name; false when there is none.
[[nodiscard]] bool rename_entry(const QString& table, const QString& password, const QString& class_path,
                  const QString& old_name, const QString& new_name);
// Deletes every entry of the class with that name.
[[nodiscard]] bool delete_entries(const QString& table, const QString& password, const QString& class_path,
                    const QString& name);
// 四 of the first entry of the class with that name; `found` says whether there is one.
QString read_entry_details(const QString& table, const QString& password, const QString& class_path,
                           const QString& name, bool* found);
[[nodiscard]] bool write_entry_details(const QString& table, const QString& password, const QString& class_path,
                         const QString& name, const QString& details);
// Whether the class or any class inside it owns an entry.
bool class_tree_owns_entries(const QString& table, const QString& password, const QString& class_path);
// Carries a renamed class's entries, and those of the classes inside it, to the
// new path. Classes whose title merely begins with the old one keep theirs.
[[nodiscard]] bool move_entry_paths(const QString& table, const QString& password, const QString& old_path,
                      const QString& new_path);

// The goods whose 小分类 lies under the renamed size class take the new path.
[[nodiscard]] bool move_goods_size_class(const QString& goods_table, const QString& password,
                                         const QString& old_path, const QString& new_path);

// Why a size class tree of `class_paths` ("/" paths) cannot replace the stored
// one: the first size or goods (小分类) naming a class path it lacks. Empty when
// nothing would be left naming a class that is gone.
QString size_classes_in_use_refusal(const QStringList& class_paths, const QString& size_table,
                                    const QString& goods_table, const QString& password);

// Why `title` cannot be the title of a colour or size class: a separator of the
// matrix texts or of the documents' lines, a text the settings file cannot take
// as the key of its detail titles ("=", a leading "["), or what every class tree
// refuses (empty, a backslash, too long). Empty when it can.
QString axis_class_title_refusal(const QString& title);

// Replaces the size class tree by the goods class tree as one change: on failure
// the size classes stay as they were and `error` says why.
[[nodiscard]] bool import_goods_classes_as_size_classes(const QString& size_class_table, const QString& class_table,
                                          const QString& password, QString* error);

// Why a name cannot be added to the class now, checked in this order: no class,
// a class with sub-classes, no name, a top-level class, a name holding a separator
// of the matrix texts. Empty when it can.
struct EntryRefusal {
  QString message;
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
  bool refused() const { return !message.isEmpty(); }
};
EntryRefusal check_add_entry(bool has_class, bool has_sub_classes, const QString& name, bool top_level);
// Whether a name of the list other than `except` is `name`, blanks at the ends
// aside: " XL" beside "XL" could not be told apart in a document's line.
bool entry_named(const QStringList& names, const QString& name, const QString& except = QString());
// Why the size or colour (`kind`) `name` of the class at `class_path` may not be
// deleted, or with `rename` renamed: a kept document names it and no other class
// lists the name (the documents name a size or colour by its name alone). Empty
// when it may.
QString entry_still_named_refusal(core::RecordKind kind, const QString& name, const QString& class_path,
                                  const core::ReferencePasswords& passwords, bool rename);

}  // namespace goods
