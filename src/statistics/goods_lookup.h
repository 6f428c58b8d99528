#pragma once

// The quick goods lookup of the statistics windows: the key typed into
// 快捷编辑框 is looked up by mnemonic, goods name or goods number in the goods
// lookup table lsk\lskj.edb (助记码, 商品编号, 商品名称 in goods number order),
// giving detail tree items "goods number/goods name", or by barcode in the goods
// table, giving the goods, colour and size whose lines the colour × size detail
// then shows. Texts compare byte for byte: letter case counts, nothing is trimmed.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "statistics/statistics_choices.h"

namespace statistics {

inline const QString kNoLookupKindMessage = QStringLiteral("没有选择指定对象。");
inline const QString kLookupNotFoundMessage = QStringLiteral("指定的查询对象不存在");

enum class LookupWay { kNone, kMnemonic, kName, kNumber, kBarcode };

// The way the chosen entry of 组合框1 names: the sales list is 助记码, 商品名,
// 商品号, 条码; the purchase list 助记码, 商品名, 条码.
LookupWay lookup_way(StatisticsKind kind, int entry_index);

// A goods found: the detail tree shows "goods number/goods name" and keeps the goods
// number with the item, since either part may itself hold a "/".
struct LookupItem {
  QString goods_number;
  QString goods_name;
  QString text() const { return goods_number + u'/' + goods_name; }
  bool operator==(const LookupItem&) const = default;
};

// Each lookup gives its detail tree items in lookup table order. An empty key
// looks up nothing (the caller leaves its tree as it is). A 助记码 or 商品编号 key
// is read as platform::text::typed_key reads one (full-width letters and digits as
// the plain ones); a code stored as typed is found too.
// 助记码 begins with the key (a shorter 助记码 never matches).
[[nodiscard]] bool lookup_goods_by_mnemonic(const QString& lookup_table_path, const QString& password,
                                            const QString& key, QList<LookupItem>* items, QString* error);
// The first goods whose 商品名称 equals the key; goods sharing the name after it
// are not listed.
[[nodiscard]] bool lookup_goods_by_name(const QString& lookup_table_path, const QString& password,
                                        const QString& key, QList<LookupItem>* items, QString* error);
// The goods whose 商品编号 equals the key.
[[nodiscard]] bool lookup_goods_by_number(const QString& lookup_table_path, const QString& password,
                                          const QString& key, QList<LookupItem>* items, QString* error);

// The goods, colour and size a barcode denotes.
struct BarcodeItem {
  QString goods_number;
  QString colour;
  QString size;
};
// The first goods of the goods table, in table order, whose one barcode (总条码,
// 条码表格化 off: colour and size "综合") or an inner cell of whose barcode matrix
// (a colour row and size column, never the header, totals, colour-name or row-total
// cells) equals `barcode` as typed (blanks around it aside) or as
// platform::text::typed_key reads it; a one barcode is read so too. An empty
// barcode or 总条码 never matches. False with the
// reason when the table could not be read; *found says whether a goods was found.
[[nodiscard]] bool find_goods_by_barcode(const QString& goods_table_path, const QString& password,
                                         const QString& barcode, BarcodeItem* item, bool* found, QString* error);
// Writes the detail table from the line tables of every year of the period in
// `folder`, as the gathering reads them: the item's lines of the period (goods
// number, colour and size exactly) in year and record order, with the eleven fields
// the detail reads. A year without its table adds nothing.
[[nodiscard]] bool write_barcode_detail(const QString& folder, const QString& password,
                                        const QString& detail_table_path, const BarcodeItem& item, const QDate& start,
                                        const QDate& end, QString* error);

}  // namespace statistics
