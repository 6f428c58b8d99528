/*
 * Translates goods records to and from table rows, and packs flags, units and colour/size matrices
 * into the text those rows store. Reading first resolves field names to 1-based positions and then
 * fetches cells by position; writing walks the table's own fields and picks the matching member
 * for each, so neither side depends on column order. Warehouse stock sits in a quantity and an
 * amount column per warehouse code, which is why those columns are found by the pattern of their
 * names. The text builders and parsers come in pairs that share separators, so a change to one
 * side must be matched in the other.
 */
#include "goods/goods_table.h"

#include "core/shared/matrix_text.h"
#include "platform/text/gbk_text.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace goods {

using platform::text::split_text;

namespace {

const QString kFlagSeparator = QStringLiteral("|");
const QString kUnitSeparator = QStringLiteral("/");
// The surrounding spaces belong to the corner cell and survive when the word inside is swapped,
// giving for example " 数量 ".
const QString kAmountCorner = QStringLiteral(" 金额 ");

}  // namespace

// This naming pattern is taken apart again by stock_field_code, so both must change together.
QString warehouse_quantity_field(const QString& code) { return "K" + code + "数量"; }
QString warehouse_amount_field(const QString& code) { return "K" + code + "金额"; }

namespace {

// The code of a warehouse stock field name ("K402数量" -> "402"), or empty.
QString stock_field_code(const QString& field, const QString& suffix) {
  // The length check demands at least one character between the K and the suffix: "K数量" has 3
  // characters, not more than 2 + 1, and yields no code.
  if (!field.startsWith(u'K') || !field.endsWith(suffix) || field.size() <= suffix.size() + 1) return {};
  return field.mid(1, field.size() - suffix.size() - 1);
}

const QString kQuantitySuffix = QStringLiteral("数量");
const QString kAmountSuffix = QStringLiteral("金额");

// Builds one value per table field, in field order, because append and rewrite take the list by
// position. A field that no branch recognises still gets an empty string, otherwise every later
// value would shift by one column.
QVariantList record_values(platform::db::Table& table, const GoodsRecord& r) {
  QVariantList values;
  const int fields = table.field_count();
  for (int i = 1; i <= fields; ++i) {
    const QString name = table.field_name(i);
    if (name == kFieldClassPath) {
      values << r.class_path;
    } else if (name == kFieldSizeClassPath) {
      values << r.size_class_path;
    } else if (name == kFieldGoodsNumber) {
      values << r.number;
    } else if (name == kFieldGoodsName) {
      values << r.name;
    } else if (name == kFieldQuickCode) {
      values << r.quick_code;
    } else if (name == kFieldStockUpper) {
      values << r.stock_upper;
    } else if (name == kFieldStockLower) {
      values << r.stock_lower;
    } else if (name == kFieldUnits) {
      values << r.units;
    } else if (name == kFieldExtensionFlags) {
      values << r.extension_flags;
    } else if (name == kFieldMisc) {
      values << r.misc;
    } else if (name == kFieldTotalQuantity) {
      values << r.total_quantity;
    } else if (name == kFieldTotalAmount) {
      values << r.total_amount;
    } else if (name == kFieldPrice) {
      values << r.price;
    } else if (name == kFieldStopped) {
      values << r.stopped;
    } else if (name == kFieldRowCol) {
      values << r.row_col;
    } else if (name == kFieldPicture) {
      values << r.picture;
    } else if (name == kFieldBarcode) {
      values << r.barcode;
    } else {
      // The two suffixes differ, so at most one of these codes is filled for a given field. A
      // stock column whose code the record lacks stays empty, and if a code occurs twice in the
      // record the last entry wins.
      const QString quantity_code = stock_field_code(name, kQuantitySuffix);
      const QString amount_code = stock_field_code(name, kAmountSuffix);
      QString value;
      for (const WarehouseStock& stock : r.stock) {
        if (stock.code == quantity_code) value = stock.quantity;
        if (stock.code == amount_code) value = stock.amount;
      }
      values << value;
    }
  }
  return values;
}

}  // namespace

// The pointer leads into this object's own list, so it holds only while that list is alive and
// unchanged. Null means the table has no quantity column for the code.
const GoodsFieldPositions::Stock* GoodsFieldPositions::stock_of(const QString& code) const {
  for (const Stock& s : stock) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

GoodsFieldPositions goods_field_positions(platform::db::Table& t) {
  GoodsFieldPositions p;
  const platform::db::FieldList fields = t.fields();
  // Positions count from 1, which leaves 0 free to mean that the table has no such field.
  auto at = [&fields](const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) return i + 1;
    }
    return 0;
  };
  p.class_path = at(kFieldClassPath);
  p.size_class_path = at(kFieldSizeClassPath);
  p.number = at(kFieldGoodsNumber);
  p.name = at(kFieldGoodsName);
  p.quick_code = at(kFieldQuickCode);
  p.stock_upper = at(kFieldStockUpper);
  p.stock_lower = at(kFieldStockLower);
  p.units = at(kFieldUnits);
  p.extension_flags = at(kFieldExtensionFlags);
  p.misc = at(kFieldMisc);
  p.total_quantity = at(kFieldTotalQuantity);
  p.total_amount = at(kFieldTotalAmount);
  p.price = at(kFieldPrice);
  p.stopped = at(kFieldStopped);
  p.row_col = at(kFieldRowCol);
  p.picture = at(kFieldPicture);
  p.barcode = at(kFieldBarcode);
  for (int i = 0; i < fields.size(); ++i) {
    // The quantity column decides whether a warehouse is listed: an amount column alone is
    // skipped, while a quantity column without its partner is kept with amount position 0.
    const QString code = stock_field_code(fields[i].name, kQuantitySuffix);
    if (code.isEmpty()) continue;
    p.stock.append({code, i + 1, at(warehouse_amount_field(code))});
  }
  return p;
}

// Creation is tried only when the index is missing, so repeated calls are harmless and false means
// that creating it failed.
bool ensure_goods_number_index(platform::db::Table& table) {
  return table.has_index(kGoodsNumberIndex) || table.create_index(kGoodsNumberIndex, kFieldGoodsNumber);
}

// Resolves all positions on every call; a loop over many records should resolve them once and use
// the overload that takes them.
GoodsRecord read_goods_record(platform::db::Table& t) { return read_goods_record(t, goods_field_positions(t)); }

// Leaves misc, totals, price, picture, barcode and stock at their defaults. Such a partial record
// must not go to rewrite_goods_record, which would store those defaults over the real contents.
GoodsRecord read_goods_list_fields(platform::db::Table& t, const GoodsFieldPositions& p) {
  GoodsRecord r;
  r.class_path = t.text(p.class_path);
  r.size_class_path = t.text(p.size_class_path);
  r.number = t.text(p.number);
  r.name = t.text(p.name);
  r.quick_code = t.text(p.quick_code);
  r.stock_upper = platform::text::clamped_whole(t.number(p.stock_upper));
  r.stock_lower = platform::text::clamped_whole(t.number(p.stock_lower));
  r.units = t.text(p.units);
  r.extension_flags = t.text(p.extension_flags);
  r.stopped = platform::text::clamped_whole(t.number(p.stopped));
  r.row_col = t.text(p.row_col);
  return r;
}

GoodsRecord read_goods_record(platform::db::Table& t, const GoodsFieldPositions& p) {
  GoodsRecord r = read_goods_list_fields(t, p);
  // Misc and picture are fetched as raw bytes, unlike the text fields around them.
  r.misc = t.bytes(p.misc);
  r.total_quantity = t.text(p.total_quantity);
  r.total_amount = t.text(p.total_amount);
  r.price = t.text(p.price);
  r.picture = t.bytes(p.picture);
  r.barcode = t.text(p.barcode);
  for (const GoodsFieldPositions::Stock& s : p.stock) r.stock.append({s.code, t.text(s.quantity), t.text(s.amount)});
  return r;
}

bool append_goods_record(platform::db::Table& table, const GoodsRecord& record) {
  return table.append(record_values(table, record));
}

// Replaces the whole row rather than just the changed fields, so start from a full
// read_goods_record and alter that.
bool rewrite_goods_record(platform::db::Table& table, const GoodsRecord& record) {
  return table.rewrite(record_values(table, record));
}

// The order of the array is the stored order and must match the indexes in parse_extension_flags.
// A first flag that is off is written with a leading space: several units alone gives "
// 0|0|0|1|0".
QString build_extension_flags_text(const ExtensionFlags& flags) {
  const bool on[5] = {flags.quantity_matrix, flags.amount_matrix, flags.price_matrix, flags.several_units,
                      flags.barcode_matrix};
  QStringList parts;
  for (int i = 0; i < 5; ++i) {
    if (on[i]) {
      parts << QStringLiteral("1");
    } else {
      parts << (i == 0 ? QStringLiteral(" 0") : QStringLiteral("0"));
    }
  }
  return parts.join(kFlagSeparator);
}

ExtensionFlags parse_extension_flags(const QString& text) {
  const QStringList parts = split_text(text, kFlagSeparator);
  // Only an exact "1" counts as on, so " 0" reads as off, and flags missing from a shorter text
  // are off too.
  auto on = [&](int i) { return i < parts.size() && parts[i] == QLatin1String("1"); };
  ExtensionFlags flags;
  flags.quantity_matrix = on(0);
  flags.amount_matrix = on(1);
  flags.price_matrix = on(2);
  flags.several_units = on(3);
  flags.barcode_matrix = on(4);
  return flags;
}

QString join_matrix_rows(const QList<QStringList>& rows) { return core::MatrixText(rows).text(); }

// Two colours and three sizes give 4 rows of 5 cells: a heading row, one row per colour and a
// total row, each with a name cell in front and a total cell at the end. One empty list still
// yields a matrix; only two empty lists yield no text.
QString build_empty_matrix(const QStringList& colours, const QStringList& sizes) {
  if (colours.isEmpty() && sizes.isEmpty()) return {};
  const int columns = static_cast<int>(sizes.size()) + 2;
  QList<QStringList> rows;
  rows << (QStringList{kAmountCorner} + sizes + QStringList{core::kMatrixSizeTotalCaption});
  auto empty_row = [columns](const QString& first) {
    QStringList cells{first};
    for (int c = 1; c < columns; ++c) cells << QString();
    return cells;
  };
  for (const QString& colour : colours) rows << empty_row(colour);
  rows << empty_row(core::kMatrixTotalRowCaption);
  return join_matrix_rows(rows);
}

MatrixFields build_empty_matrix_fields(const ExtensionFlags& flags, const QStringList& colours,
                                       const QStringList& sizes) {
  MatrixFields fields;
  // The quantity matrix is the precondition for the others: without it all four fields stay empty,
  // whatever the remaining flags say.
  if (!flags.quantity_matrix) return fields;
  const QString amount = build_empty_matrix(colours, sizes);
  if (amount.isEmpty()) return fields;
  // Only the corner cell names the field; it is the matrix's first "金额".
  auto renamed = [&amount](const QString& word) {
    return platform::text::replace_first(amount, QStringLiteral("金额"), word);
  };
  fields.quantity = renamed(QStringLiteral("数量"));
  if (flags.amount_matrix) fields.amount = amount;
  if (flags.price_matrix) fields.price = renamed(QStringLiteral("价格"));
  if (flags.barcode_matrix) fields.barcode = renamed(QStringLiteral("条码"));
  return fields;
}

// The 2 added to each count covers the heading and total lines, matching build_empty_matrix: 3
// colours and 4 sizes give 5 and 6.
QString build_row_col_text(int colour_count, int size_count) {
  return QString::number(colour_count + 2) + core::kMatrixRowSeparator + QString::number(size_count + 2);
}

QString first_colour_matrix(const QString& colour) {
  return QStringLiteral(" !累计&") + colour + QStringLiteral("!&合计! ");
}

QString first_size_matrix(const QString& size) {
  return QStringLiteral(" !") + size + QStringLiteral("!累计&合计!! ");
}

// These characters act as separators in the matrix, flag and unit texts, so a name holding one
// would be split when read back.
bool is_valid_axis_name(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    if (c == u'&' || c == u'!' || c == u'|' || c == u'/' || c == u'\\') return false;
  }
  return true;
}

bool lies_under_class(const QString& path, const QString& class_path, QChar separator) {
  if (path == class_path) return true;
  // The character after the prefix must be the separator, so with '/' "A/B" lies under "A" but
  // "AB" does not. The length test comes first to keep the index in range.
  return path.size() > class_path.size() && path.startsWith(class_path) &&
         path[class_path.size()] == separator;
}

QString unit_factor_refusal(const QString& unit) {
  return QStringLiteral("计量单位“%1”的换算数值必须是大于0的数字").arg(unit);
}

std::optional<double> conversion_value(const QString& text) {
  const QString plain = platform::text::plain_number_text(text);
  return plain.trimmed().isEmpty() ? std::nullopt : platform::text::parse_number(plain);
}

// An empty result can be valid, as with no rows in single-unit mode, so callers must look at
// `refusal` to tell failure apart. Rows 个 = 1 and 箱 = 12 become "个|1/箱|12".
QString build_units_text(const QList<UnitRow>& rows, bool several_units, QString* refusal) {
  if (refusal) refusal->clear();
  if (!several_units) return rows.isEmpty() ? QString() : rows.first().name;
  QStringList entries;
  bool has_base = false;
  for (const UnitRow& row : rows) {
    // Nameless rows are dropped before their value is checked, so a leftover number there neither
    // causes a refusal nor counts as the base unit.
    if (row.name.isEmpty()) continue;
    // A unit chosen without its value would leave the goods without it unasked.
    const std::optional<double> factor = conversion_value(row.value);
    if (!factor || !platform::text::num_greater(*factor, 0)) {
      if (refusal) *refusal = unit_factor_refusal(row.name);
      return {};
    }
    // The base unit must be one that is stored: a value of 1 on a row without a
    // name would leave the goods without a base unit.
    if (platform::text::num_equal(*factor, 1.0)) has_base = true;
    // Read as a number wherever a unit is converted: stored in its one plain form
    // ("+12", "12." and "012" are 12).
    entries << row.name + kFlagSeparator + platform::text::plain_number(row.value, platform::text::ExponentForm::kRead);
  }
  if (!has_base) {
    if (refusal) *refusal = kUnitsNeedBaseMessage;
    return {};
  }
  QString text = entries.join(kUnitSeparator);
  if (text.endsWith(kFlagSeparator)) text += u' ';
  return text;
}

// Also reads the single-unit form: "个" has no bar and gives that name with an empty value, while
// "箱|12" splits at its first bar.
QList<UnitRow> parse_units_text(const QString& text) {
  QList<UnitRow> rows;
  for (const QString& entry : split_text(text, kUnitSeparator)) {
    const qsizetype bar = entry.indexOf(kFlagSeparator);
    if (bar < 0) {
      rows.append({entry, QString()});
    } else {
      rows.append({entry.left(bar), entry.mid(bar + 1)});
    }
  }
  return rows;
}

QString unit_names(const QString& text) {
  QStringList names;
  for (const UnitRow& row : parse_units_text(text)) names << row.name;
  return names.join(kUnitSeparator);
}

}  // namespace goods
