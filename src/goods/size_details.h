#pragma once

// The size-detail titles and the size-detail list. The five titles that say what
// the five detail values of a size mean are kept per size class title in cspz.ini
// of the program directory, section 配置, as "型号/身高/胸围/腰围/臀围"; a class
// without a key uses the industry's default list.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "goods/goods_classes.h"

namespace goods {

inline const QString kDetailTitlesFile = QStringLiteral("cspz.ini");
inline const QString kDetailTitlesSection = QStringLiteral("配置");
inline const QString kSizeDetailListTitle = QStringLiteral("型号尺寸明细参数表");
inline const QString kReservedTitleKeyMessage = QStringLiteral("该名称已被系统使用，请换一个名称");
inline const QString kDetailTitlesChangedMessage = QStringLiteral("明细标题已在别处修改，请关闭本窗口后重新打开");

// The industry's default titles ("型号/身高/胸围/腰围/臀围" for clothing; industries
// without a list of their own use it).
QString default_detail_titles(int industry);
// Exactly five titles: the first five pieces at "/", missing ones empty.
QStringList split_detail_titles(const QString& value);
// The five titles joined by "/" (empty ones too: they are read back by position).
QString join_detail_titles(const QStringList& titles);
// Why the titles cannot be stored under the class title: a title holding "/" or a
// line break, or a class title the settings line cannot take as its key ("=",
// a leading "[", a line break). Empty when they can.
QString detail_titles_refusal(const QString& class_title, const QStringList& titles);

// The other keys of 配置 hold the built-in subject lists; a class of that name
// would overwrite them.
bool is_reserved_title_key(const QString& class_title);

// Why `title` cannot be a size class's title: what no colour or size class takes
// (axis_class_title_refusal), or a key the settings file's section keeps for
// itself, so that every size class can keep detail titles of its own. Empty when it can.
QString size_class_title_refusal(const QString& title);
// The first goods class title (of `items`, in tree order) that 导入商品分类 cannot
// bring in as a size class title, with why ("分类“S=M”：…"); empty when every one can.
QString imported_size_classes_refusal(const QList<ClassItem>& items);

// The five titles of a class title, from cspz.ini or the industry's default.
QStringList read_detail_titles(const QString& class_title, int industry);
// Stores the five titles under the class title (matched case-exactly: "S" and
// "s" are two classes); refused for a reserved key and what
// detail_titles_refusal refuses.
[[nodiscard]] bool save_detail_titles(const QString& class_title, const QStringList& titles);

// The titles value stored under a class title, as stored; nothing when the title
// has no key of its own (the default applies then).
std::optional<QString> stored_detail_titles(const QString& class_title);
// Stores such a value under a class title: a renamed class takes its titles along.
[[nodiscard]] bool write_stored_detail_titles(const QString& class_title, const QString& value);
// The detail titles of size classes removed (`gone`, their titles) that no class
// left (`remaining`) holds: a class of that title made later would take them over,
// so they go with their class. `removed` gets the keys and values taken out, for
// put_back_detail_titles should the change they belong to fail. False when the
// file could not be written (nothing removed then).
using StoredDetailTitles = QList<std::pair<QString, QString>>;
[[nodiscard]] bool drop_detail_titles(const QStringList& gone, const QStringList& remaining,
                                      StoredDetailTitles* removed);
void put_back_detail_titles(const StoredDetailTitles& removed);
inline const QString kDetailTitlesTakenMessage =
    QStringLiteral("已有名为“%1”的分类使用另外的明细标题，两个分类的明细标题会合而为一，请换一个名称");

// One row of the size-detail list: six cells.
struct SizeDetailRow {
  enum class Kind { kTitles, kClass, kSize };
  Kind kind = Kind::kSize;
  QStringList cells;
  bool operator==(const SizeDetailRow&) const = default;
};

// One size with details, as the list reads it.
struct SizeWithDetails {
  QString class_path;
  QString name;
  QString details;
};

// The list rows for sizes sorted by class path: a titles row before the first size
// of each top-level class, a class row where the leaf class changes, a size row
// per size. The titles are those of the top-level class title.
QList<SizeDetailRow> build_size_detail_rows(const QList<SizeWithDetails>& sizes, int industry);

// The sizes of spcm.edb that have details, sorted by class path, through the work
// table lsk\lscmk.edb (made anew).
QList<SizeWithDetails> read_sizes_with_details(const QString& size_table, const QString& work_table,
                                               const QString& password);

}  // namespace goods
