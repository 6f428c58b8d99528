#include "goods/goods_editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>

#include "core/shared/document_separators.h"
#include "core/shared/matrix_text.h"
#include "core/shared/references.h"
#include "goods/goods_browser.h"
#include "goods/goods_classes.h"
#include "goods/stock_overview.h"
#include "goods/warehouse_state.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/record_edits.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace goods {

using core::MatrixText;
using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageIcon;

namespace {

const QString kRateFieldClass = QStringLiteral("分类");
const QString kRateFieldNumber = QStringLiteral("商品编号");
const QString kRateFieldName = QStringLiteral("商品名称");
const QString kRateFieldRates = QStringLiteral("提成比例");

// How many numbers the automatic numbering proposes before it gives up.
constexpr int kNumberTries = 5;
// Goods numbers counted on by one: the 15 significant digits of a double.
constexpr double kLargestCountedNumber = 1e15;

bool is_matrix(const QString& text) { return MatrixText::parse(text).row_count() >= 2; }

QList<WarehouseStock> empty_stock() {
  QList<WarehouseStock> stock;
  for (const WarehouseEntry& entry : warehouse.warehouse_list) {
    if (!entry.code.isEmpty()) stock.append({entry.code, QString(), QString()});
  }
  return stock;
}

// The texts the current flags make matrices of: the four working texts and the
// warehouse texts. `with_stock` false leaves the warehouse texts out.
QList<QString*> affected_texts(GoodsEditorState* s, bool with_stock = true) {
  QList<QString*> texts;
  const ExtensionFlags& f = s->flag_texts;
  if (f.quantity_matrix) texts << &s->working_total_quantity;
  if (f.amount_matrix) texts << &s->working_total_amount;
  if (f.price_matrix) texts << &s->working_prices;
  if (f.barcode_matrix) texts << &s->working_barcodes;
  if (with_stock) {
    for (WarehouseStock& stock : s->working_stock) {
      if (f.quantity_matrix) texts << &stock.quantity;
      if (f.amount_matrix) texts << &stock.amount;
    }
  }
  return texts;
}

QString start_matrix_text(const QString& name, MatrixAxis axis) {
  return axis == MatrixAxis::kColour ? first_colour_matrix(name) : first_size_matrix(name);
}

// A text without a total row (a warehouse that never had stock) stays as it is:
// readers pad it from 行列.
QString insert_parameter(const QString& text, const QString& name, MatrixAxis axis) {
  MatrixText m = MatrixText::parse(text);
  if (m.row_count() < 2) return text;
  QList<QStringList> rows = m.rows();
  if (axis == MatrixAxis::kColour) {
    QStringList row{name};
    for (int c = 1; c < m.column_count(); ++c) row << QString();
    rows.insert(rows.size() - 1, row);
  } else {
    for (qsizetype r = 0; r < rows.size(); ++r) {
      QStringList& cells = rows[r];
      const qsizetype at = std::max<qsizetype>(1, cells.size() - 1);
      if (cells.size() < at) cells.resize(at);
      cells.insert(at, r == 0 ? name : QString());
    }
  }
  return MatrixText(rows).text();
}

QString remove_parameter(const QString& text, const QString& name, MatrixAxis axis) {
  MatrixText m = MatrixText::parse(text);
  QList<QStringList> rows = m.rows();
  if (axis == MatrixAxis::kColour) {
    const int r = m.colour_row(name);
    if (r < 0) return text;
    rows.removeAt(r);
  } else {
    const int c = m.size_column(name);
    if (c < 0) return text;
    for (QStringList& cells : rows) {
      if (c < cells.size()) cells.removeAt(c);
    }
  }
  return MatrixText(rows).text();
}

// Whether the colour row or size column `name` holds a value other than zero
// (its row total and the total row's cell included).
bool parameter_holds_stock(const QString& text, const QString& name, MatrixAxis axis) {
  const MatrixText m = MatrixText::parse(text);
  if (axis == MatrixAxis::kColour) {
    const int r = m.colour_row(name);
    if (r < 0) return false;
    for (int c = 1; c < m.row(r).size(); ++c) {
      if (!platform::text::is_zero(m.number(r, c))) return true;
    }
    return false;
  }
  const int c = m.size_column(name);
  if (c < 0) return false;
  for (int r = 1; r < m.row_count(); ++r) {
    if (!platform::text::is_zero(m.number(r, c))) return true;
  }
  return false;
}

bool texts_hold_stock(const QStringList& texts, const QString& name, MatrixAxis axis) {
  for (const QString& text : texts) {
    if (parameter_holds_stock(text, name, axis)) return true;
  }
  return false;
}

// A colour or size of the stored matrix that the chosen lists no longer hold and
// that holds quantity or amount.
// The quantity and amount texts of a goods: its totals, then every warehouse's.
// A warehouse can hold stock where the totals show none (2 here, -2 there).
QStringList stock_texts(const QString& total_quantity, const QString& total_amount,
                        const QList<WarehouseStock>& stock) {
  QStringList texts{total_quantity, total_amount};
  for (const WarehouseStock& w : stock) texts << w.quantity << w.amount;
  return texts;
}

bool dropped_parameter_holds_stock(const QStringList& texts, const QStringList& colours,
                                   const QStringList& sizes) {
  for (const QString& text : texts) {
    const MatrixText m = MatrixText::parse(text);
    for (const QString& colour : m.colour_names()) {
      if (!colours.contains(colour) && parameter_holds_stock(text, colour, MatrixAxis::kColour)) return true;
    }
    for (const QString& size : m.size_names()) {
      if (!sizes.contains(size) && parameter_holds_stock(text, size, MatrixAxis::kSize)) return true;
    }
  }
  return false;
}

// The empty matrix of the chosen shape for one field, when the text is no matrix.
QString matrix_or_empty_shape(const GoodsEditorState& s, const QString& text, ExtensionItem item) {
  if (is_matrix(text) || (s.chosen_colours.isEmpty() && s.chosen_sizes.isEmpty())) return text;
  const ExtensionFlags all{true, true, true, false, true};
  const MatrixFields fields = build_empty_matrix_fields(all, s.chosen_colours, s.chosen_sizes);
  switch (item) {
    case kAmountItem:
      return fields.amount;
    case kPriceItem:
      return fields.price;
    case kBarcodeItem:
      return fields.barcode;
    default:
      return fields.quantity;
  }
}

// The text modify writes for one stock or matrix field: stored texts are read
// again, so what the stock writers posted since loading stays; the editor only
// brings its colours and sizes (or the flag's switch) to them.
QString modified_text(bool on_now, bool on_loaded, const QString& stored, const QString& working,
                      const QStringList& colours, const QStringList& sizes) {
  if (on_now) {
    if (is_matrix(stored)) return reshape_matrix(stored, colours, sizes);
    // A single value has no place in a matrix; an empty text is read as the
    // empty matrix of 行列.
    return is_matrix(working) ? working : QString();
  }
  if (!on_loaded) return stored;
  return working;
}

// The one value of a goods whose label prices or barcodes per colour and size are
// switched off: the value every filled cell holds (none filled: empty). Nothing
// when the cells differ, as no single value could stand for them. Prices are
// compared as numbers, barcodes as texts.
std::optional<QString> single_cell_value(const QString& matrix, bool numbers) {
  if (!is_matrix(matrix)) return matrix;
  const MatrixText m = MatrixText::parse(matrix);
  std::optional<QString> value;
  // Row 0 holds the sizes, the last row and the last column the totals.
  for (int r = 1; r + 1 < m.row_count(); ++r) {
    for (int c = 1; c + 1 < m.column_count(); ++c) {
      const QString cell = m.value(r, c).trimmed();
      if (cell.isEmpty()) continue;
      if (!value) {
        value = cell;
      } else if (numbers ? !platform::text::num_equal(platform::text::to_number(*value),
                                                      platform::text::to_number(cell))
                         : *value != cell) {
        return std::nullopt;
      }
    }
  }
  return value.value_or(QString());
}

// The stock text modify writes for a quantity or amount field. Stock kept per
// colour and size that the goods stops keeping so becomes its grand total, the
// single value the stock writers read when the flag is off, and a single value
// the field holds already stays as it is: switching the breakdown off loses no
// stock, not even where a warehouse never got its matrix. A field switched on
// without a matrix of its own gets `empty_matrix`, so every warehouse has its
// cells to post to.
QString modified_stock_text(bool on_now, bool on_loaded, const QString& stored, const QString& working,
                            const QStringList& colours, const QStringList& sizes,
                            const QString& empty_matrix) {
  if (!on_now && on_loaded) {
    if (!is_matrix(stored)) return stored;
    const double total = matrix_grand_total(stored);
    return platform::text::is_zero(total) ? QString() : platform::text::to_text(total);
  }
  const QString text = modified_text(on_now, on_loaded, stored, working, colours, sizes);
  return on_now && !on_loaded && !is_matrix(text) ? empty_matrix : text;
}

// A quantity or amount held as a single value other than zero, in the totals or
// in a warehouse, where the goods is now to keep it per colour and size: the
// value cannot be given a colour and size, so the switch would lose it.
bool single_stock_blocks_breakdown(const GoodsRecord& stored, const ExtensionFlags& now) {
  auto holds_single = [](const QString& text) {
    return !is_matrix(text) && !platform::text::is_zero(platform::text::to_number(text));
  };
  QStringList texts;
  if (now.quantity_matrix) texts << stored.total_quantity;
  if (now.amount_matrix) texts << stored.total_amount;
  for (const WarehouseStock& stock : stored.stock) {
    if (now.quantity_matrix) texts << stock.quantity;
    if (now.amount_matrix) texts << stock.amount;
  }
  return std::any_of(texts.cbegin(), texts.cend(), holds_single);
}

// The refusal for the first box whose text the goods table cannot hold whole,
// naming its field. A cut number could be another goods' number, a cut name or
// size class path would be stored different from what the window shows. Also
// the refusal of a number or name holding a separator of the documents' texts.
// A text left as `shown` holds it (stored so by an older version) passes as stored.
QString overlong_form_refusal(const GoodsForm& form, const GoodsRecord& shown = {}) {
  const std::array<std::pair<QString, QString>, 4> texts{{{kFieldGoodsNumber, form.number},
                                                          {kFieldGoodsName, form.name},
                                                          {kFieldQuickCode, form.quick_code},
                                                          {kFieldSizeClassPath, form.size_class_path}}};
  const std::array<QString, 4> stored{shown.number, shown.name, shown.quick_code, shown.size_class_path};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& [field, text] = texts[i];
    if (!stored[i].isEmpty() && text == stored[i]) continue;
    QString refusal =
        platform::db::text_refusal(warehouse.goods_table_path, warehouse.table_password, field, text, field);
    // The number and the name go into the goods documents' packed lines texts.
    if (refusal.isEmpty() && i < 2) refusal = core::document_separator_refusal(text, field);
    if (!refusal.isEmpty()) return refusal;
  }
  return QString();
}

// An alarm limit as typed: empty for none (0), else a whole number from 0 up to
// what the int field holds.
std::optional<int> alarm_limit(const QString& text) {
  const std::optional<qint64> value =
      platform::text::read_whole(text, QString(), 0, std::numeric_limits<qint32>::max()).number;
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// A unit row naming a unit the list no longer holds (renamed or removed in the
// units window since this one read its choices) would leave the goods naming a
// unit nothing offers; a unit the goods was loaded with stays as stored.
QString gone_unit_refusal(const QList<UnitRow>& rows, const QString& loaded_units) {
  const QStringList listed = listed_unit_names(warehouse.units_table_path, warehouse.table_password);
  QStringList kept;
  for (const UnitRow& row : parse_units_text(loaded_units)) kept << row.name;
  for (const UnitRow& row : rows) {
    if (row.name.isEmpty() || listed.contains(row.name) || kept.contains(row.name)) continue;
    return kUnitGoneMessage.arg(row.name);
  }
  return QString();
}

// The refusal of the first alarm limit that is not one, naming its box.
QString alarm_limit_refusal(const GoodsForm& form) {
  const std::pair<QString, QString> limits[] = {{QStringLiteral("报警上限"), form.stock_upper},
                                                {QStringLiteral("报警下限"), form.stock_lower}};
  for (const auto& [label, text] : limits) {
    if (!alarm_limit(text)) {
      return QStringLiteral("%1“%2”无效：请填0到%3之间的整数")
          .arg(label, text)
          .arg(std::numeric_limits<qint32>::max());
    }
  }
  return QString();
}

// What the boxes of the window say about a goods, as a new or a modified goods
// stores it; the stock texts are the caller's.
void apply_form_fields(const GoodsForm& form, const QString& units, int colour_count, int size_count,
                       GoodsRecord* r) {
  r->class_path = form.class_path;
  r->size_class_path = form.size_class_path;
  r->number = form.number;
  r->name = form.name;
  r->quick_code = form.quick_code;
  r->stock_upper = alarm_limit(form.stock_upper).value_or(0);
  r->stock_lower = alarm_limit(form.stock_lower).value_or(0);
  r->units = units;
  r->extension_flags = build_extension_flags_text(form.ticks);
  r->stopped = form.stopped ? kSaleStopped : kOnSale;
  r->row_col = build_row_col_text(colour_count, size_count);
  r->picture = form.picture_path.toUtf8();
}

QString password() { return warehouse.table_password; }

// What a goods' matrices are laid out by: its flags, its 行列 and the names of its
// colours and sizes.
struct GoodsLayout {
  ExtensionFlags flags;
  core::MatrixShape shape;
  QStringList colours;
  QStringList sizes;
  friend bool operator==(const GoodsLayout& a, const GoodsLayout& b) {
    return a.flags == b.flags && a.shape.rows == b.shape.rows && a.shape.columns == b.shape.columns &&
           a.colours == b.colours && a.sizes == b.sizes;
  }
};

GoodsLayout goods_layout(const GoodsRecord& r) {
  GoodsLayout layout{parse_extension_flags(r.extension_flags), core::matrix_shape(r.row_col), {}, {}};
  const MatrixText m = MatrixText::parse(r.total_quantity);
  if (m.row_count() >= 2) {
    layout.colours = m.colour_names();
    layout.sizes = m.size_names();
  }
  return layout;
}

// The fields of the form a modify writes, as a goods record holds them.
struct GoodsFormField {
  QString name;
  std::function<QVariant(const GoodsRecord&)> get;
  std::function<void(GoodsRecord*, const QVariant&)> set;
};

QList<GoodsFormField> goods_form_fields(bool with_barcode) {
  auto text = [](QString GoodsRecord::*member, const QString& name) {
    return GoodsFormField{name, [member](const GoodsRecord& r) { return QVariant(r.*member); },
                          [member](GoodsRecord* r, const QVariant& v) { r->*member = v.toString(); }};
  };
  auto whole = [](int GoodsRecord::*member, const QString& name) {
    return GoodsFormField{name, [member](const GoodsRecord& r) { return QVariant(r.*member); },
                          [member](GoodsRecord* r, const QVariant& v) { r->*member = v.toInt(); }};
  };
  QList<GoodsFormField> fields{
      text(&GoodsRecord::class_path, kFieldClassPath),
      text(&GoodsRecord::size_class_path, kFieldSizeClassPath),
      text(&GoodsRecord::number, kFieldGoodsNumber),
      text(&GoodsRecord::name, kFieldGoodsName),
      text(&GoodsRecord::quick_code, kFieldQuickCode),
      whole(&GoodsRecord::stock_upper, kFieldStockUpper),
      whole(&GoodsRecord::stock_lower, kFieldStockLower),
      text(&GoodsRecord::units, kFieldUnits),
      whole(&GoodsRecord::stopped, kFieldStopped),
      {kFieldPicture, [](const GoodsRecord& r) { return QVariant(r.picture); },
       [](GoodsRecord* r, const QVariant& v) { r->picture = v.toByteArray(); }},
  };
  if (with_barcode) fields << text(&GoodsRecord::barcode, kFieldBarcode);
  return fields;
}

// The record a modify stores: `stored` (as spkc.edb holds it now) with what the
// user changed from `shown` to `typed`. The matrices follow `typed` only when the
// user changed their layout, and then only when nobody else did. False when a
// change meets one made elsewhere.
bool merge_goods_edit(const GoodsRecord& shown, const GoodsRecord& typed, const GoodsRecord& stored,
                      GoodsRecord* out) {
  const bool layout_here = !(goods_layout(typed) == goods_layout(shown));
  const bool layout_there = !(goods_layout(stored) == goods_layout(shown));
  if (layout_here && layout_there) return false;
  // `typed` carries its matrices and stock already brought from `stored`.
  *out = layout_here ? typed : stored;
  const bool barcode_matrix = parse_extension_flags(stored.extension_flags).barcode_matrix ||
                              parse_extension_flags(typed.extension_flags).barcode_matrix;
  const QList<GoodsFormField> fields = goods_form_fields(!layout_here && !barcode_matrix);
  QHash<QString, QVariant> loaded;
  for (const GoodsFormField& f : fields) loaded.insert(f.name, f.get(shown));
  platform::db::RecordEdits edits;
  edits.load(shown.number, loaded);
  for (const GoodsFormField& f : fields) {
    f.set(out, f.get(stored));
    edits.edit(shown.number, f.name, f.get(typed));
  }
  const auto changes = edits.merged(shown.number, [&](const QString& name) {
    for (const GoodsFormField& f : fields) {
      if (f.name == name) return f.get(stored);
    }
    return QVariant();
  });
  if (!changes) return false;
  for (const auto& [name, value] : *changes) {
    for (const GoodsFormField& f : fields) {
      if (f.name == name) f.set(out, value);
    }
  }
  return true;
}

// A goods save writes the goods table, its work copy and the commission rates as
// one change: a goods is never left without its rate row. The work copy and the
// rates take part when they exist.
QStringList goods_save_files() {
  QStringList files{warehouse.goods_table_path};
  for (const QString& p : {warehouse.goods_work_table_path, warehouse.commission_rates_path}) {
    if (platform::db::table_file_exists(p)) files << p;
  }
  return files;
}

}  // namespace

// --- State --------------------------------------------------------------------

void clear_goods_state(GoodsEditorState* s) {
  const QString class_path = s->chosen_class_path;
  *s = GoodsEditorState();
  s->chosen_class_path = class_path;
  s->loaded_stock = empty_stock();
  s->working_stock = s->loaded_stock;
  s->is_new = true;
}

void load_goods_state(GoodsEditorState* s, const GoodsRecord& record) {
  clear_goods_state(s);
  s->loaded_number = record.number;
  // Found by the number the goods was just read or stored under.
  QList<ListedGoods> own{{0, record.number, record.name}};
  find_listed_records(warehouse.goods_table_path, password(), &own);
  s->loaded_key = own.first().record;
  s->loaded_class_path = record.class_path;
  s->loaded_record = record;
  s->loaded_units = record.units;
  s->loaded_total_quantity = record.total_quantity;
  s->loaded_total_amount = record.total_amount;
  s->loaded_prices = record.price;
  s->loaded_barcodes = record.barcode;
  for (WarehouseStock& stock : s->loaded_stock) {
    for (const WarehouseStock& stored : record.stock) {
      if (stored.code == stock.code) stock = stored;
    }
  }
  s->working_stock = s->loaded_stock;
  s->working_units = s->loaded_units;
  s->working_total_quantity = s->loaded_total_quantity;
  s->working_total_amount = s->loaded_total_amount;
  s->working_prices = s->loaded_prices;
  s->working_barcodes = s->loaded_barcodes;
  s->flags = parse_extension_flags(record.extension_flags);
  s->flag_texts = s->flags;
  show_matrix_lists(s, s->working_total_quantity);
  s->is_new = false;
}

void show_matrix_lists(GoodsEditorState* s, const QString& matrix_text) {
  s->chosen_colours.clear();
  s->colour_positions.clear();
  s->chosen_sizes.clear();
  s->size_positions.clear();
  const MatrixText m = MatrixText::parse(matrix_text);
  if (m.row_count() < 2) return;
  s->chosen_sizes = m.size_names();
  for (int i = 0; i < s->chosen_sizes.size(); ++i) s->size_positions << i + 2;
  s->chosen_colours = m.colour_names();
  for (int i = 0; i < s->chosen_colours.size(); ++i) s->colour_positions << i + 2;
}

// --- Numbering ----------------------------------------------------------------

bool read_stored_goods(const QString& number, GoodsRecord* record) {
  Table goods(warehouse.goods_table_path, password());
  goods.first();
  if (number.isEmpty() || !goods.find(eq(kFieldGoodsNumber, number))) return false;
  *record = read_goods_record(goods);
  return true;
}

bool goods_number_exists(const QString& number) {
  Table goods(warehouse.goods_table_path, password());
  return goods.count(eq(kFieldGoodsNumber, number)) > 0;
}

bool goods_number_taken(const QString& number, const QString& own) {
  const QString key = platform::text::typed_key(number);
  Table goods(warehouse.goods_table_path, password());
  if (goods.count(eq(kFieldGoodsNumber, key) && platform::db::ne(kFieldGoodsNumber, own)) > 0) return true;
  // A number stored before typed numbers were read plain may hold full-width forms
  // or blanks at its ends: it is read as a typed one is.
  bool taken = false;
  std::ignore = goods.for_each({}, [&](const platform::db::Record& record) {
    const QString stored = record.text(kFieldGoodsNumber);
    taken = stored != own && stored != key && platform::text::typed_key(stored) == key;
    return !taken;
  });
  return taken;
}

namespace {

// The refusal of a goods number that documents still name (posted lines, kept
// ones): a goods given it would take their sales and purchases as its own.
QString goods_number_named_refusal(const QString& number) {
  const core::ReferencePasswords passwords{password(), warehouse.settings_password};
  if (!core::code_still_named(core::RecordKind::kGoods, number, passwords)) return {};
  const QStringList holders =
      core::holders_naming(core::RecordKind::kGoods, {number, {}, {}}, passwords, /*with_history=*/true);
  return kGoodsNumberNamedMessage.arg(platform::text::trim_blanks(number),
                                      holders.isEmpty() ? QStringLiteral("单据") : holders.join(QStringLiteral("、")));
}

}  // namespace

QString typed_goods_number(const QString& typed, const QString& loaded) {
  if (!loaded.isEmpty() && typed == loaded) return loaded;
  return platform::text::typed_key(typed);
}

QString next_goods_number(const QString& class_code, int goods_count, QString* message) {
  if (message) message->clear();
  QString number = class_code + QString::number(goods_count + 101);
  for (int attempt = 0; attempt < kNumberTries; ++attempt) {
    // A number a deleted goods left in the documents is not given again.
    if (!goods_number_taken(number) && goods_number_named_refusal(number).isEmpty()) return number;
    // The next proposal is the whole number plus one, so a class code with a
    // leading zero loses it. Beyond 15 digits a double no longer counts by one.
    const double whole = std::round(platform::text::to_number(number));
    if (!(std::fabs(whole) < kLargestCountedNumber)) break;
    number = QString::number(static_cast<qint64>(whole) + 1);
  }
  if (message) *message = kCannotNumberMessage;
  return {};
}

namespace {

QString matrix_axis_caption(MatrixAxis axis) {
  const QString& set = axis == MatrixAxis::kColour ? warehouse.matrix_row_caption : warehouse.matrix_column_caption;
  if (!set.isEmpty()) return set;
  return axis == MatrixAxis::kColour ? QStringLiteral("颜色") : QStringLiteral("尺码");
}

}  // namespace

QString matrix_axes_needed_message() {
  const QString row = matrix_axis_caption(MatrixAxis::kColour);
  const QString column = matrix_axis_caption(MatrixAxis::kSize);
  return QStringLiteral("选择了按") + row + column + QStringLiteral("定价就必须添加") + row + column;
}

// --- New, modify, delete ------------------------------------------------------

std::optional<QString> goods_class_path_now(const GoodsForm& form) {
  const QString& classes = warehouse.class_table_path;
  // A code freed since the class was chosen may be another class's now.
  const QString path =
      form.class_code.isEmpty()
          ? form.class_path
          : chosen_class_path_now(classes, password(), form.class_code, form.class_path, form.class_chosen_at,
                                  form.class_record)
                .value_or(QString());
  if (path.isEmpty() || !class_path_exists(classes, password(), path)) return std::nullopt;
  return path;
}

namespace {

// Whether the size class path a window chose is one the size classes hold now:
// a window opened before a rename still shows the old one.
bool size_class_path_stands(const QString& path) {
  const QString wanted = platform::text::trim_blanks(path);
  return wanted.isEmpty() || core::stored_names(core::RecordKind::kSizeClass, password()).contains(wanted);
}

// A colour or size chosen from the lists as the window read them, renamed or
// deleted there since (while no goods named it), would leave the goods naming
// one the lists no longer hold; those the goods was loaded with stay as stored.
QString gone_matrix_entry_refusal(const GoodsEditorState& s) {
  const MatrixText loaded = MatrixText::parse(s.loaded_record.total_quantity);
  const core::ReferencePasswords passwords{password(), warehouse.settings_password};
  for (const MatrixAxis axis : {MatrixAxis::kColour, MatrixAxis::kSize}) {
    const bool colours = axis == MatrixAxis::kColour;
    const QStringList& chosen = colours ? s.chosen_colours : s.chosen_sizes;
    const QStringList kept = colours ? loaded.colour_names() : loaded.size_names();
    QStringList listed;
    for (const QString& name : chosen) {
      if (kept.contains(name)) continue;
      if (listed.isEmpty())
        listed = core::stored_names(colours ? core::RecordKind::kColour : core::RecordKind::kSize, passwords.table);
      if (!listed.contains(platform::text::trim_blanks(name)))
        return kMatrixEntryGoneMessage.arg(matrix_axis_caption(axis), name);
    }
  }
  return QString();
}

}  // namespace

QStringList listed_unit_names(const QString& units_table, const QString& password) {
  // Depths taken as the units window takes them: a damaged one neither hides a
  // unit the window lists nor offers a brand as a unit.
  return unit_titles(read_class_items(units_table, password));
}

EditorOutcome save_new_goods(GoodsEditorState* s, const GoodsForm& typed_form, GoodsRecord* saved) {
  EditorOutcome out;
  auto refuse = [&out](const QString& text, MessageIcon icon) {
    out.messages.append({text, icon});
    return out;
  };
  GoodsForm form = typed_form;
  form.number = typed_goods_number(form.number, QString());
  form.barcode = typed_goods_number(form.barcode, QString());
  const std::optional<QString> class_path = goods_class_path_now(form);
  if (!class_path) return refuse(kGoodsClassGoneMessage.arg(form.class_path), MessageIcon::kError);
  form.class_path = *class_path;
  if (form.number.isEmpty()) return refuse(QStringLiteral("商品编号不能空"), MessageIcon::kQuestion);
  if (const QString refusal = overlong_form_refusal(form); !refusal.isEmpty())
    return refuse(refusal, MessageIcon::kQuestion);
  if (!size_class_path_stands(form.size_class_path))
    return refuse(kSizeClassGoneMessage.arg(form.size_class_path), MessageIcon::kError);
  if (const QString refusal = alarm_limit_refusal(form); !refusal.isEmpty())
    return refuse(refusal, MessageIcon::kQuestion);
  if (form.units.isEmpty()) return refuse(QStringLiteral("请添加计量单位"), MessageIcon::kQuestion);
  if (const QString gone = gone_unit_refusal(form.units, QString()); !gone.isEmpty())
    return refuse(gone, MessageIcon::kQuestion);
  if (form.ticks.quantity_matrix && (s->chosen_colours.isEmpty() || s->chosen_sizes.isEmpty())) {
    return refuse(matrix_axes_needed_message(), MessageIcon::kNone);
  }
  if (const QString gone = gone_matrix_entry_refusal(*s); !gone.isEmpty()) return refuse(gone, MessageIcon::kError);
  if (goods_number_taken(form.number))
    return refuse(QStringLiteral("编号重复，请修改"), MessageIcon::kQuestion);
  if (const QString named = goods_number_named_refusal(form.number); !named.isEmpty())
    return refuse(named, MessageIcon::kQuestion);
  QString units_refusal;
  const QString units = build_units_text(form.units, form.ticks.several_units, &units_refusal);
  if (!units_refusal.isEmpty()) out.messages.append({units_refusal, MessageIcon::kQuestion});
  if (units.isEmpty()) return refuse(QStringLiteral("必须填写单位！"), MessageIcon::kWarning);

  GoodsRecord r;
  apply_form_fields(form, units, static_cast<int>(s->chosen_colours.size()),
                    static_cast<int>(s->chosen_sizes.size()), &r);
  const MatrixFields matrices = build_empty_matrix_fields(form.ticks, s->chosen_colours, s->chosen_sizes);
  r.total_quantity = matrices.quantity;
  r.total_amount = matrices.amount;
  r.price = matrices.price;
  r.barcode = form.ticks.barcode_matrix ? matrices.barcode : form.barcode;
  r.stock = empty_stock();

  const QStringList files = goods_save_files();
  platform::db::AtomicChange change(files);
  if (!change.ok()) return refuse(change.error() + QStringLiteral("，保存失败"), MessageIcon::kError);
  Table goods(warehouse.goods_table_path, password());
  if (!append_goods_record(goods, r))
    return refuse(goods.error() + QStringLiteral("，保存失败"), MessageIcon::kError);
  if (files.contains(warehouse.goods_work_table_path)) {
    Table work(warehouse.goods_work_table_path, password());
    if (!append_goods_record(work, r))
      return refuse(work.error() + QStringLiteral("，保存失败"), MessageIcon::kError);
  }
  if (files.contains(warehouse.commission_rates_path)) {
    Table rates(warehouse.commission_rates_path, password());
    if (!rates.append({r.class_path, r.number, r.name, warehouse.blank_area_rates}))
      return refuse(rates.error() + QStringLiteral("，保存失败"), MessageIcon::kError);
  }
  if (!change.commit()) return refuse(change.error() + QStringLiteral("，保存失败"), MessageIcon::kError);

  const bool was_new = s->is_new;
  load_goods_state(s, r);
  s->is_new = was_new;
  if (saved) *saved = r;
  out.ok = true;
  out.messages.append({kSaveDoneMessage, MessageIcon::kInformation});
  return out;
}

EditorOutcome modify_goods(GoodsEditorState* s, const GoodsForm& typed_form, bool goods_listed,
                           GoodsRecord* saved) {
  GoodsForm form = typed_form;
  form.number = typed_goods_number(form.number, s->loaded_number);
  form.barcode = typed_goods_number(form.barcode, s->loaded_barcodes);
  EditorOutcome out;
  auto refuse = [&out](const QString& text, MessageIcon icon) {
    out.messages.append({text, icon});
    return out;
  };
  if (!goods_listed) return refuse(QStringLiteral("没有指定修改对象，请先保存"), MessageIcon::kError);
  if (s->loaded_number.isEmpty())
    return refuse(QStringLiteral("指定的修改对象不存在，请先保存"), MessageIcon::kError);
  // The goods the form shows, by its record: renumbered elsewhere since, it is
  // stored under its number of now, never merged onto a goods given its old number.
  const std::optional<ListedGoods> shown = loaded_goods_now(*s);
  Table goods(warehouse.goods_table_path, password());
  if (!shown || !goods.go_bookmark(shown->record)) {
    return refuse(kListedGoodsGoneMessage.arg(s->loaded_record.name, s->loaded_number), MessageIcon::kError);
  }
  const qint64 record_key = shown->record;
  if (form.ticks.quantity_matrix && (s->chosen_colours.isEmpty() || s->chosen_sizes.isEmpty())) {
    return refuse(QStringLiteral("选择了表格化就必须添加表头"), MessageIcon::kQuestion);
  }
  if (form.number != s->loaded_number && goods_number_taken(form.number, shown->number)) {
    return refuse(QStringLiteral("编号重复。请修改。"), MessageIcon::kError);
  }
  if (form.number != s->loaded_number && !form.number.isEmpty()) {
    // Renumbered: a kept document's line still names the goods by its number, and
    // documents naming the new one belong to another goods that had it.
    if (const QString named = goods_number_named_refusal(form.number); !named.isEmpty())
      return refuse(named, MessageIcon::kQuestion);
    if (const QString held = core::rename_refusal(core::RecordKind::kGoods,
                                                  {shown->number, shown->name, {}},
                                                  {password(), warehouse.settings_password});
        !held.isEmpty())
      return refuse(held, MessageIcon::kError);
  }
  if (form.number.isEmpty()) return refuse(QStringLiteral("商品编号不能空"), MessageIcon::kQuestion);
  // A class the goods was moved to must be there; the class it stands in may stay
  // as stored.
  if (form.class_path != s->loaded_class_path && !goods_class_path_now(form))
    return refuse(kGoodsClassGoneMessage.arg(form.class_path), MessageIcon::kError);
  if (const QString refusal = overlong_form_refusal(form, s->loaded_record); !refusal.isEmpty())
    return refuse(refusal, MessageIcon::kQuestion);
  // A size class the goods was given here must be there; the one it was loaded
  // with stays as stored (the merge keeps a rename carried since).
  if (form.size_class_path != s->loaded_record.size_class_path && !size_class_path_stands(form.size_class_path))
    return refuse(kSizeClassGoneMessage.arg(form.size_class_path), MessageIcon::kError);
  if (const QString refusal = alarm_limit_refusal(form); !refusal.isEmpty())
    return refuse(refusal, MessageIcon::kQuestion);
  if (form.units.isEmpty()) return refuse(QStringLiteral("请添加计量单位"), MessageIcon::kQuestion);
  if (const QString gone = gone_unit_refusal(form.units, s->loaded_units); !gone.isEmpty())
    return refuse(gone, MessageIcon::kQuestion);
  // Units left as loaded pass as stored, whatever rule an older version held them to
  // (one unit of a goods marked for several without its value): only typed ones are judged.
  const bool units_as_loaded =
      form.units == parse_units_text(s->loaded_units) && form.ticks.several_units == s->flags.several_units;
  QString units_refusal;
  const QString units =
      units_as_loaded ? s->loaded_units : build_units_text(form.units, form.ticks.several_units, &units_refusal);
  if (!units_refusal.isEmpty()) out.messages.append({units_refusal, MessageIcon::kQuestion});
  if (units.isEmpty())
    return refuse(QStringLiteral("没有添加计量单位，修改失败！"), MessageIcon::kWarning);

  if (!goods.go_bookmark(record_key)) return refuse(goods.error(), MessageIcon::kError);
  const GoodsRecord stored = read_goods_record(goods);
  const QStringList& colours = s->chosen_colours;
  const QStringList& sizes = s->chosen_sizes;
  if (form.ticks.quantity_matrix &&
      dropped_parameter_holds_stock(stock_texts(stored.total_quantity, stored.total_amount, stored.stock),
                                    colours, sizes)) {
    return refuse(kParameterHoldsStockMessage, MessageIcon::kNone);
  }
  if (single_stock_blocks_breakdown(stored, form.ticks)) {
    return refuse(kSingleStockBlocksMatrixMessage, MessageIcon::kNone);
  }
  if (const QString gone = gone_matrix_entry_refusal(*s); !gone.isEmpty()) return refuse(gone, MessageIcon::kError);

  const ExtensionFlags& now = form.ticks;
  const ExtensionFlags& was = s->flags;
  GoodsRecord r = stored;
  apply_form_fields(form, units, static_cast<int>(colours.size()), static_cast<int>(sizes.size()), &r);
  if (form.class_path == s->loaded_class_path) r.class_path = stored.class_path;
  const QString empty_quantity = matrix_or_empty_shape(*s, QString(), kQuantityItem);
  const QString empty_amount = matrix_or_empty_shape(*s, QString(), kAmountItem);
  r.total_quantity = modified_stock_text(now.quantity_matrix, was.quantity_matrix, stored.total_quantity,
                                         s->working_total_quantity, colours, sizes, empty_quantity);
  r.total_amount = modified_stock_text(now.amount_matrix, was.amount_matrix, stored.total_amount,
                                       s->working_total_amount, colours, sizes, empty_amount);
  if (!now.price_matrix && was.price_matrix) {
    // The goods keeps its price as one value, as its stock keeps its total.
    const std::optional<QString> price = single_cell_value(stored.price, true);
    if (!price) return refuse(kLabelPricesDifferMessage, MessageIcon::kWarning);
    r.price = *price;
  } else {
    r.price =
        modified_text(now.price_matrix, was.price_matrix, stored.price, s->working_prices, colours, sizes);
  }
  if (!now.barcode_matrix && !form.barcode.isEmpty()) {
    r.barcode = form.barcode;
  } else if (!now.barcode_matrix && (was.barcode_matrix || is_matrix(s->working_barcodes))) {
    // Barcodes per colour and size switched off: the matrix would be read, and
    // shown in the barcode box, as its barcode, and emptied the barcodes would
    // stop finding the goods. One barcode all cells share stays.
    const std::optional<QString> barcode = single_cell_value(stored.barcode, false);
    if (!barcode) return refuse(kBarcodesDifferMessage, MessageIcon::kWarning);
    r.barcode = *barcode;
  } else {
    r.barcode = modified_text(now.barcode_matrix, was.barcode_matrix, stored.barcode, s->working_barcodes,
                              colours, sizes);
  }
  for (WarehouseStock& stock : r.stock) {
    QString working_quantity, working_amount;
    for (const WarehouseStock& w : s->working_stock) {
      if (w.code == stock.code) {
        working_quantity = w.quantity;
        working_amount = w.amount;
      }
    }
    stock.quantity = modified_stock_text(now.quantity_matrix, was.quantity_matrix, stock.quantity,
                                         working_quantity, colours, sizes, empty_quantity);
    stock.amount = modified_stock_text(now.amount_matrix, was.amount_matrix, stock.amount, working_amount,
                                       colours, sizes, empty_amount);
  }

  // Only what the user changed lands, on the record as stored now.
  const GoodsRecord typed = r;
  if (!merge_goods_edit(s->loaded_record, typed, stored, &r))
    return refuse(kGoodsChangedElsewhereMessage, MessageIcon::kError);

  const QStringList files = goods_save_files();
  platform::db::AtomicChange change(files);
  auto failed = [&](const QString& why) { return refuse(QStringLiteral("修改失败\n") + why, MessageIcon::kError); };
  if (!change.ok()) return failed(change.error());
  if (!goods.go_bookmark(record_key) || !rewrite_goods_record(goods, r)) return failed(goods.error());
  if (files.contains(warehouse.goods_work_table_path)) {
    Table work(warehouse.goods_work_table_path, password());
    work.first();
    if (work.find(eq(kFieldGoodsNumber, stored.number)) && !rewrite_goods_record(work, r))
      return failed(work.error());
  }
  if (files.contains(warehouse.commission_rates_path)) {
    // The goods' commission rates stay: only its identity follows the change.
    Table rates(warehouse.commission_rates_path, password());
    rates.first();
    if (rates.find(eq(kRateFieldNumber, stored.number)) &&
        !rates.set_values(
            {{kRateFieldClass, r.class_path}, {kRateFieldNumber, r.number}, {kRateFieldName, r.name}}))
      return failed(rates.error());
  }
  if (!change.commit()) return failed(change.error());

  load_goods_state(s, r);
  if (saved) *saved = r;
  out.ok = true;
  out.messages.append({kModifyDoneMessage, MessageIcon::kInformation});
  return out;
}

std::optional<ListedGoods> loaded_goods_now(const GoodsEditorState& state, GoodsRecord* stored) {
  if (state.loaded_number.isEmpty()) return std::nullopt;
  std::optional<ListedGoods> now = listed_goods_now(warehouse.goods_table_path, password(),
                                                    {state.loaded_key, state.loaded_number, state.loaded_record.name});
  if (now && stored) {
    Table goods(warehouse.goods_table_path, password());
    if (!goods.go_bookmark(now->record)) return std::nullopt;
    *stored = read_goods_record(goods);
  }
  return now;
}

QString loaded_goods_delete_refusal(const GoodsEditorState& state, GoodsRecord* stored, qint64* record) {
  const std::optional<ListedGoods> now = loaded_goods_now(state, stored);
  if (!now) return kListedGoodsGoneMessage.arg(state.loaded_record.name, state.loaded_number);
  // The user confirmed the deletion of the goods the form shows, by its number
  // and name: one that changed either since is not what he confirmed.
  if (now->number != state.loaded_number || now->name != state.loaded_record.name)
    return kBrowserGoodsChangedMessage.arg(state.loaded_number);
  *record = now->record;
  return {};
}

bool delete_goods_records(const QString& number, qint64 record) {
  if (number.isEmpty()) return false;
  const QStringList files = goods_save_files();
  platform::db::AtomicChange change(files);
  if (!change.ok()) return false;
  Table goods(warehouse.goods_table_path, password());
  const bool removed = record > 0 ? goods.go_bookmark(record) && goods.text(kFieldGoodsNumber) == number &&
                                        goods.remove()
                                  : goods.remove(eq(kFieldGoodsNumber, number));
  if (!removed) return false;
  if (files.contains(warehouse.goods_work_table_path) &&
      !Table(warehouse.goods_work_table_path, password()).remove(eq(kFieldGoodsNumber, number)))
    return false;
  if (files.contains(warehouse.commission_rates_path) &&
      !Table(warehouse.commission_rates_path, password()).remove(eq(kRateFieldNumber, number)))
    return false;
  return change.commit();
}

// --- Colours and sizes --------------------------------------------------------

EditorOutcome add_matrix_parameter(GoodsEditorState* s, const QString& name, MatrixAxis axis,
                                   int* existing_index) {
  EditorOutcome out;
  QStringList& chosen = axis == MatrixAxis::kColour ? s->chosen_colours : s->chosen_sizes;
  QList<int>& positions = axis == MatrixAxis::kColour ? s->colour_positions : s->size_positions;
  if (name.isEmpty()) return out;
  const qsizetype existing = chosen.indexOf(name);
  if (existing >= 0) {
    if (existing_index) *existing_index = static_cast<int>(existing);
    out.messages.append({kDuplicateParameterMessage, MessageIcon::kQuestion});
    return out;
  }
  chosen << name;
  positions << 0;
  // A goods that held its quantity as a single value starts its matrix too.
  if (!is_matrix(s->working_total_quantity)) {
    const QString started = start_matrix_text(name, axis);
    for (QString* text : affected_texts(s)) *text = started;
  } else {
    for (QString* text : affected_texts(s)) *text = insert_parameter(*text, name, axis);
  }
  out.ok = true;
  return out;
}

EditorOutcome remove_matrix_parameter(GoodsEditorState* s, int index, MatrixAxis axis) {
  EditorOutcome out;
  QStringList& chosen = axis == MatrixAxis::kColour ? s->chosen_colours : s->chosen_sizes;
  QList<int>& positions = axis == MatrixAxis::kColour ? s->colour_positions : s->size_positions;
  if (index < 0 || index >= chosen.size()) return out;
  const QString name = chosen.at(index);

  // Stock posted since the goods was loaded counts as much as the loaded stock.
  QStringList texts = stock_texts(s->loaded_total_quantity, s->loaded_total_amount, s->loaded_stock);
  // Read by its record: renumbered elsewhere since, its old number may hold
  // another goods, whose stock is none of this one's.
  GoodsRecord stored;
  if (loaded_goods_now(*s, &stored)) texts << stock_texts(stored.total_quantity, stored.total_amount, stored.stock);
  if (texts_hold_stock(texts, name, axis)) {
    out.messages.append({kParameterHoldsStockMessage, MessageIcon::kNone});
    return out;
  }

  for (QString* text : affected_texts(s)) *text = remove_parameter(*text, name, axis);
  // A flag switched on again brings the loaded texts back; they lose the entry too.
  for (QString* text :
       {&s->loaded_total_quantity, &s->loaded_total_amount, &s->loaded_prices, &s->loaded_barcodes}) {
    *text = remove_parameter(*text, name, axis);
  }
  for (WarehouseStock& stock : s->loaded_stock) {
    stock.quantity = remove_parameter(stock.quantity, name, axis);
    stock.amount = remove_parameter(stock.amount, name, axis);
  }
  chosen.removeAt(index);
  positions.removeAt(index);
  out.ok = true;
  return out;
}

QString reshape_matrix(const QString& text, const QStringList& colours, const QStringList& sizes) {
  const MatrixText m = MatrixText::parse(text);
  if (m.empty()) return {};
  const int last_column = m.column_count() - 1;
  QList<int> size_columns;
  for (const QString& size : sizes) size_columns << m.size_column(size);

  auto row_from = [&](int source_row, const QString& first) {
    QStringList cells{first};
    for (int c : size_columns) cells << (source_row >= 0 && c >= 0 ? m.cell(source_row, c) : QString());
    cells << (source_row >= 0 && last_column > 0 ? m.cell(source_row, last_column) : QString());
    return cells;
  };
  QList<QStringList> rows;
  QStringList header{m.corner()};
  header << sizes << (last_column > 0 ? m.cell(0, last_column) : core::kMatrixSizeTotalCaption);
  rows << header;
  for (const QString& colour : colours) rows << row_from(m.colour_row(colour), colour);
  if (m.row_count() >= 2) {
    const int total = m.row_count() - 1;
    rows << row_from(total, m.cell(total, 0));
  } else {
    rows << row_from(-1, core::kMatrixTotalRowCaption);
  }
  return MatrixText(rows).text();
}

// --- Extension flags and units ------------------------------------------------

void apply_extension_item(GoodsEditorState* s, ExtensionFlags* ticks, int item) {
  ExtensionFlags& f = s->flag_texts;
  // The matrix items only make sense with quantities held per colour and size.
  if ((item == kAmountItem || item == kPriceItem || item == kBarcodeItem) && !ticks->quantity_matrix) {
    if (item == kAmountItem) ticks->amount_matrix = false;
    if (item == kPriceItem) ticks->price_matrix = false;
    if (item == kBarcodeItem) ticks->barcode_matrix = false;
  }
  switch (item) {
    case kQuantityItem:
      if (ticks->quantity_matrix) {
        s->working_total_quantity = s->loaded_total_quantity;
        s->working_total_amount.clear();
        s->working_prices = s->loaded_prices;
        s->working_barcodes = s->loaded_barcodes;
        for (int i = 0; i < s->working_stock.size(); ++i) {
          s->working_stock[i].quantity = s->loaded_stock.value(i).quantity;
          s->working_stock[i].amount.clear();
        }
        f.quantity_matrix = true;
        f.amount_matrix = false;
        if (!s->is_new) show_matrix_lists(s, s->working_total_quantity);
      } else {
        ticks->amount_matrix = ticks->price_matrix = ticks->barcode_matrix = false;
        s->working_total_quantity.clear();
        s->working_total_amount.clear();
        s->working_prices.clear();
        s->working_barcodes.clear();
        for (WarehouseStock& stock : s->working_stock) stock.quantity = stock.amount = QString();
        f.quantity_matrix = f.amount_matrix = f.price_matrix = f.barcode_matrix = false;
        show_matrix_lists(s, QString());
      }
      break;
    case kAmountItem:
      if (ticks->amount_matrix) {
        f.quantity_matrix = f.amount_matrix = true;
        if (!s->is_new) {
          s->working_total_quantity = s->loaded_total_quantity;
          s->working_total_amount = s->loaded_total_amount;
          s->working_prices = s->loaded_prices;
          s->working_barcodes = s->loaded_barcodes;
          s->working_stock = s->loaded_stock;
          show_matrix_lists(s, s->working_total_quantity);
        }
        s->working_total_amount = matrix_or_empty_shape(*s, s->working_total_amount, kAmountItem);
      } else {
        f.amount_matrix = false;
        s->working_total_amount.clear();
      }
      break;
    case kPriceItem:
      if (ticks->price_matrix) {
        f.price_matrix = true;
        s->working_prices = matrix_or_empty_shape(*s, s->loaded_prices, kPriceItem);
      } else {
        f.price_matrix = false;
        s->working_prices.clear();
      }
      break;
    case kUnitsItem:
      f.several_units = ticks->several_units;
      break;
    case kBarcodeItem:
      f.barcode_matrix = ticks->barcode_matrix;
      s->working_barcodes = ticks->barcode_matrix
                                ? matrix_or_empty_shape(*s, s->loaded_barcodes, kBarcodeItem)
                                : s->loaded_barcodes;
      break;
    default:
      break;
  }
}

QList<UnitRow> keep_base_units(const QList<UnitRow>& rows) {
  if (rows.size() < 2) return rows;
  QList<UnitRow> kept;
  for (const UnitRow& row : rows) {
    // A value stored as people write numbers ("１") is the number it says.
    if (const std::optional<double> value = conversion_value(row.value); value && platform::text::num_equal(*value, 1.0))
      kept << row;
  }
  if (kept.isEmpty()) kept << UnitRow{};
  return kept;
}

}  // namespace goods
