#include "goods/goods_table.h"

#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace goods {

using platform::text::split_text;

namespace {

const QString kRowSeparator = QStringLiteral("&");
const QString kCellSeparator = QStringLiteral("!");
const QString kFlagSeparator = QStringLiteral("|");
const QString kUnitSeparator = QStringLiteral("/");
const QString kAmountCorner = QStringLiteral(" 金额 ");
const QString kSizeTotal = QStringLiteral("累计");
const QString kTotalRow = QStringLiteral("合计");

}  // namespace

QString warehouse_quantity_field(const QString& code) { return "K" + code + "数量"; }
QString warehouse_amount_field(const QString& code) { return "K" + code + "金额"; }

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
  auto on = [&](int i) { return i < parts.size() && parts[i] == QLatin1String("1"); };
  ExtensionFlags flags;
  flags.quantity_matrix = on(0);
  flags.amount_matrix = on(1);
  flags.price_matrix = on(2);
  flags.several_units = on(3);
  flags.barcode_matrix = on(4);
  return flags;
}

QString join_matrix_rows(const QList<QStringList>& rows) {
  QStringList row_texts;
  for (const QStringList& cells : rows) {
    QString row = cells.join(kCellSeparator);
    if (row.endsWith(kCellSeparator)) row += u' ';
    row_texts << row;
  }
  QString text = row_texts.join(kRowSeparator);
  if (text.endsWith(kRowSeparator)) text += u' ';
  return text;
}

QString build_empty_matrix(const QStringList& colours, const QStringList& sizes) {
  if (colours.isEmpty() && sizes.isEmpty()) return {};
  const int columns = static_cast<int>(sizes.size()) + 2;
  QList<QStringList> rows;
  rows << (QStringList{kAmountCorner} + sizes + QStringList{kSizeTotal});
  auto empty_row = [columns](const QString& first) {
    QStringList cells{first};
    for (int c = 1; c < columns; ++c) cells << QString();
    return cells;
  };
  for (const QString& colour : colours) rows << empty_row(colour);
  rows << empty_row(kTotalRow);
  return join_matrix_rows(rows);
}

MatrixFields build_empty_matrix_fields(const ExtensionFlags& flags, const QStringList& colours,
                                       const QStringList& sizes) {
  MatrixFields fields;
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

QString build_row_col_text(int colour_count, int size_count) {
  return QString::number(colour_count + 2) + kRowSeparator + QString::number(size_count + 2);
}

QString first_colour_matrix(const QString& colour) {
  return QStringLiteral(" !累计&") + colour + QStringLiteral("!&合计! ");
}

QString first_size_matrix(const QString& size) {
  return QStringLiteral(" !") + size + QStringLiteral("!累计&合计!! ");
}

bool is_valid_axis_name(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    if (c == u'&' || c == u'!' || c == u'|' || c == u'/' || c == u'\\') return false;
  }
  return true;
}

QString build_units_text(const QList<UnitRow>& rows, bool several_units, QString* refusal) {
  if (refusal) refusal->clear();
  if (!several_units) return rows.isEmpty() ? QString() : rows.first().name;
  QStringList entries;
  bool has_base = false;
  for (const UnitRow& row : rows) {
    if (row.name.isEmpty() || row.value.isEmpty()) continue;
    // The base unit must be one that is stored: a value of 1 on a row without a
    // name would leave the goods without a base unit.
    if (platform::text::num_equal(platform::text::to_number(row.value), 1.0)) has_base = true;
    entries << row.name + kFlagSeparator + row.value;
  }
  if (!has_base) {
    if (refusal) *refusal = kUnitsNeedBaseMessage;
    return {};
  }
  QString text = entries.join(kUnitSeparator);
  if (text.endsWith(kFlagSeparator)) text += u' ';
  return text;
}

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
