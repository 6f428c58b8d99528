#pragma once

// The goods table spkc.edb: its record, its field names and the texts held in its
// composite fields (colour x size matrix, units, extension flags, 行列). This file
// holds no window; the goods windows call it.
//
// Matrix text: rows joined by "&", cells by "!". Row 1 is the corner cell, the
// size names and "累计"; then one row per colour (name, one value per size, row
// total); the last row is "合计", the size totals and the grand total. A stored
// matrix never ends with a separator: a row ending in "!" and a text ending in "&"
// get one " " appended.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/table.h"

namespace goods {

// Table file names inside the goods folder.
inline const QString kGoodsTableName = QStringLiteral("spkc.edb");
inline const QString kGoodsMemoName = QStringLiteral("spkc.edt");

// Field names of the goods record, in table order (the warehouse pairs follow).
inline const QString kFieldClassPath = QStringLiteral("分类");
inline const QString kFieldSizeClassPath = QStringLiteral("小分类");
inline const QString kFieldGoodsNumber = QStringLiteral("商品编号");
inline const QString kFieldGoodsName = QStringLiteral("商品名称");
inline const QString kFieldQuickCode = QStringLiteral("助记码");
inline const QString kFieldStockUpper = QStringLiteral("库存上限");
inline const QString kFieldStockLower = QStringLiteral("库存下限");
inline const QString kFieldUnits = QStringLiteral("单位");
inline const QString kFieldExtensionFlags = QStringLiteral("扩展方式");
inline const QString kFieldMisc = QStringLiteral("综合");
inline const QString kFieldTotalQuantity = QStringLiteral("合计数量");
inline const QString kFieldTotalAmount = QStringLiteral("合计金额");
inline const QString kFieldPrice = QStringLiteral("价格");
inline const QString kFieldStopped = QStringLiteral("停售");
inline const QString kFieldRowCol = QStringLiteral("行列");
inline const QString kFieldPicture = QStringLiteral("图片");
inline const QString kFieldBarcode = QStringLiteral("总条码");

// The default warehouse: its stock pair is part of the fixed fields.
inline constexpr int kDefaultWarehouseCode = 401;
// Number of fields before the pairs of the further warehouses.
inline constexpr int kGoodsFixedFieldCount = 19;

// "K401数量", "K401金额": the stock fields of a warehouse.
QString warehouse_quantity_field(const QString& code);
QString warehouse_amount_field(const QString& code);

// 停售 values.
inline constexpr int kOnSale = 1;
inline constexpr int kSaleStopped = 2;

// The five flags of 扩展方式, in their stored order.
struct ExtensionFlags {
  bool quantity_matrix = false;  // 数量表格化
  bool amount_matrix = false;    // 金额表格化
  bool price_matrix = false;     // 价格表格化
  bool several_units = false;    // 只有一个计量单位 (several units while on)
  bool barcode_matrix = false;   // 条码表格化

  // Flag i (0..4) in stored order; false outside.
  bool at(int i) const {
    switch (i) {
      case 0: return quantity_matrix;
      case 1: return amount_matrix;
      case 2: return price_matrix;
      case 3: return several_units;
      case 4: return barcode_matrix;
      default: return false;
    }
  }

  friend bool operator==(const ExtensionFlags&, const ExtensionFlags&) = default;
};

// "1" for a flag that is on, "0" when off, except the first flag, which is
// written " 0" when off: flag 4 alone gives " 0|0|0|1|0". Readers elsewhere take
// the flags by character position, so the width of each part matters.
QString build_extension_flags_text(const ExtensionFlags& flags);
// A flag is on only when its part is exactly "1"; an empty text is all off.
ExtensionFlags parse_extension_flags(const QString& text);

// One goods record, field by field as stored. Stock texts are matrix texts when
// the matching flag is on, plain numbers otherwise.
struct WarehouseStock {
  QString code;  // warehouse 编号 as text ("401")
  QString quantity;
  QString amount;

  friend bool operator==(const WarehouseStock&, const WarehouseStock&) = default;
};

struct GoodsRecord {
  QString class_path;           // 分类: goods class titles joined by "\"
  QString size_class_path;      // 小分类: colour or size class titles joined by "/"
  QString number;               // 商品编号
  QString name;                 // 商品名称
  QString quick_code;           // 助记码
  int stock_upper = 0;          // 库存上限
  int stock_lower = 0;          // 库存下限
  QString units;                // 单位
  QString extension_flags;      // 扩展方式
  QByteArray misc;              // 综合: empty as far as the goods windows go
  QString total_quantity;       // 合计数量
  QString total_amount;         // 合计金额
  QString price;                // 价格
  int stopped = kOnSale;        // 停售
  QString row_col;              // 行列
  QByteArray picture;           // 图片: the bytes of the picture file's path
  QString barcode;              // 总条码
  QList<WarehouseStock> stock;  // one pair per warehouse, 401 first

  friend bool operator==(const GoodsRecord&, const GoodsRecord&) = default;
};

// Where the fields of a goods record lie in a goods table (1-based, 0 for a field
// the table lacks), found once per table so that reading many records asks for
// no field by name.
struct GoodsFieldPositions {
  int class_path = 0, size_class_path = 0, number = 0, name = 0, quick_code = 0, stock_upper = 0,
      stock_lower = 0, units = 0, extension_flags = 0, misc = 0, total_quantity = 0, total_amount = 0,
      price = 0, stopped = 0, row_col = 0, picture = 0, barcode = 0;
  struct Stock {
    QString code;
    int quantity = 0;
    int amount = 0;
  };
  QList<Stock> stock;  // one per quantity field, in field order
  // Position of a warehouse's quantity and amount fields (0 when the table has none).
  const Stock* stock_of(const QString& code) const;
};
GoodsFieldPositions goods_field_positions(platform::db::Table& table);

// Goods are looked up by number: the goods table keeps an index on it.
inline const QString kGoodsNumberIndex = QStringLiteral("spbh");
// Creates the index when the table lacks it.
[[nodiscard]] bool ensure_goods_number_index(platform::db::Table& table);

// The current record of a goods table; the stock pairs in field order.
GoodsRecord read_goods_record(platform::db::Table& table);
GoodsRecord read_goods_record(platform::db::Table& table, const GoodsFieldPositions& positions);
// Only what a list of goods shows: 分类, 小分类, 商品编号, 商品名称, 助记码, the stock
// bounds, 单位, 扩展方式, 停售 and 行列; the matrices, 总条码, 综合, 图片 and the
// warehouses' stock stay empty. A list of every goods reads a fraction of the text.
GoodsRecord read_goods_list_fields(platform::db::Table& table, const GoodsFieldPositions& positions);
// Appends the record, or rewrites the current one, with every field of the table:
// the stock pair of a warehouse the record does not list is written empty.
[[nodiscard]] bool append_goods_record(platform::db::Table& table, const GoodsRecord& record);
[[nodiscard]] bool rewrite_goods_record(platform::db::Table& table, const GoodsRecord& record);

// The matrix fields of a new goods.
struct MatrixFields {
  QString quantity;  // 合计数量
  QString amount;    // 合计金额
  QString price;     // 价格
  QString barcode;   // 总条码
};

// Joins rows of cells into a stored matrix text (trailing separator rule).
QString join_matrix_rows(const QList<QStringList>& rows);

// The empty matrix with the corner " 金额 ": the size names then "累计" in the
// header, one empty row per colour, the empty total row. Empty when the goods has
// neither colours nor sizes.
QString build_empty_matrix(const QStringList& colours, const QStringList& sizes);
// The matrix texts a new goods gets: the empty matrix with its corner renamed per
// field (" 数量 ", " 金额 ", " 价格 ", " 条码 "), each only when its flag is on, and
// none at all when 数量表格化 is off.
MatrixFields build_empty_matrix_fields(const ExtensionFlags& flags, const QStringList& colours,
                                       const QStringList& sizes);
// 行列 of a goods with these colours and sizes: "R&C" with R = colours + 2 and
// C = sizes + 2 ("5&6" for three colours and four sizes, "2&2" for none).
QString build_row_col_text(int colour_count, int size_count);

// The matrix of an existing goods started by its first colour or its first size.
QString first_colour_matrix(const QString& colour);
QString first_size_matrix(const QString& size);

// Colour, size and class names end up inside matrix texts and class paths, so
// they may not be empty nor hold a separator of those texts ("&", "!", "|", "/",
// "\").
bool is_valid_axis_name(const QString& name);
inline const QString kInvalidNameMessage =
    QStringLiteral("名称不能为空，也不能含有 & ! | / \\ 这些符号，请修改");

// Whether a class path lies under a class: equal to the class's path, or that
// path followed by the separator ("\" for goods classes, "/" for colour and size
// classes) and more. "服装" does not hold "服装配件".
bool lies_under_class(const QString& path, const QString& class_path, QChar separator);

// Units text of 单位. One row of the editor's unit grid: name and conversion value.
struct UnitRow {
  QString name;
  QString value;

  friend bool operator==(const UnitRow&, const UnitRow&) = default;
};

inline const QString kUnitsNeedBaseMessage = QStringLiteral("计量之间的换算数值必须有一个为1");

// "计量单位“箱”的换算数值必须是大于0的数字": a unit whose conversion value turns
// it into no positive number of base units.
QString unit_factor_refusal(const QString& unit);
// The number a conversion value says, written as people write numbers ("1,000",
// full-width digits, blanks around it); none when it says none.
std::optional<double> conversion_value(const QString& text);

// Single unit: the name of the first row. Several units: "name|value" of every row
// with a name, joined by "/" (件|1/箱|12), provided every such row's value is a
// number above 0 (else unit_factor_refusal, an empty value too) and one reads as 1 (else
// kUnitsNeedBaseMessage); a refusal gives the empty text and goes to `refusal`.
QString build_units_text(const QList<UnitRow>& rows, bool several_units, QString* refusal = nullptr);
// One row per "/" entry, split at "|" into name and value ("件" gives 件 with an
// empty value).
QList<UnitRow> parse_units_text(const QString& text);
// The unit names alone, joined by "/" ("件/箱").
QString unit_names(const QString& text);

}  // namespace goods
