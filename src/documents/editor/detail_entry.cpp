#include "documents/editor/detail_entry.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/shared/matrix_text.h"
#include "core/shared/money_total.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/line_commission.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/document_numbers.h"
#include "documents/printing/document_print_settings.h"
#include "goods/goods_table.h"
#include "goods/stock_matrix.h"
#include "partners/account_postings.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::ne;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::num_greater;
using platform::text::round_to;
using platform::text::to_number;
using platform::text::to_text;

namespace {

const QString kComposite = QStringLiteral("综合");
const QString kRetainedNumber = QStringLiteral("单据号");
const QString kRetainedLines = QStringLiteral("内容");
const QString kGoneGoodsLineMessage =
    QStringLiteral("第%1行的商品“%2”已不存在（已在别处删除或改号），请删除该行后重新添加");

QString rounded(double value) { return to_text(round_to(value, 2)); }
double cell_number(const QStringList& line, int column) { return to_number(line.value(column)); }

// Row `row` (from 1) of a text whose rows are joined by `separator`, without
// copying; empty outside the text.
QStringView part_view(QStringView text, int index, QStringView separator) {
  qsizetype start = 0;
  for (int i = 1; i < index; ++i) {
    const qsizetype next = text.indexOf(separator, start);
    if (next < 0) return {};
    start = next + separator.size();
  }
  const qsizetype end = text.indexOf(separator, start);
  return text.mid(start, end < 0 ? text.size() - start : end - start);
}
QStringView row_view(const QString& text, int row) { return part_view(text, row, u"&"); }

// Flag i (0..4) of the goods' 扩展方式.
bool flag(const QString& text, int i) { return goods::read_extension_flags(text).at(i); }
bool flag(const DocumentsState& s, int i) { return s.expansion_flags.value(i) == 1; }

bool is_sales_family(const DocumentsState& s) { return s.family == core::DocumentFamily::kSales; }
bool is_cost_priced(int type) { return type == 10 || type == 11 || type == 12; }

// A cell of a parsed matrix, [row][column] from 0; empty outside it.
QString matrix_cell(const QVector<QStringList>& m, int row, int column) {
  if (row < 0 || row >= m.size()) return QString();
  return m[row].value(column);
}

// The goods record's fields a line takes, read by position.
struct GoodsLineFields {
  QString class_path, number, name, units, flags, total_quantity, total_amount, price, stopped, row_col, barcode,
      stock_quantity, stock_amount;
  bool stopped_sale() const { return platform::text::num_equal(to_number(stopped), goods::kSaleStopped); }
};

struct GoodsReader {
  goods::GoodsFieldPositions positions;
  int stock_quantity = 0;
  int stock_amount = 0;

  GoodsReader(Table& table, const QString& warehouse_code) : positions(goods::goods_field_positions(table)) {
    if (const auto* stock = positions.stock_of(warehouse_code)) {
      stock_quantity = stock->quantity;
      stock_amount = stock->amount;
    }
  }
  // The fields of the current record of a Table, or of a Record handed over by a walk.
  template <class Source>
  static QString at(Source& source, int position) {
    return position > 0 ? source.text(position) : QString();
  }
  template <class Source>
  GoodsLineFields read(Source& t) const {
    const goods::GoodsFieldPositions& p = positions;
    return {at(t, p.class_path),     at(t, p.number),         at(t, p.name),    at(t, p.units),
            at(t, p.extension_flags), at(t, p.total_quantity), at(t, p.total_amount), at(t, p.price),
            at(t, p.stopped),        at(t, p.row_col),        at(t, p.barcode), at(t, stock_quantity),
            at(t, stock_amount)};
  }
};

QStringList navigation_row(const GoodsLineFields& g) {
  return {g.class_path, g.number, g.name,         g.units,    g.flags,          g.stopped,
          g.total_quantity, g.total_amount, g.price, g.row_col, g.stock_quantity, g.stock_amount};
}

QString document_discount(const DocumentsState& s) {
  const QString discount = s.form.bottom[1][3];
  return discount.isEmpty() ? QStringLiteral("1") : discount;
}

// A new line of the goods: the goods' and the document's cells.
QStringList new_line(const DocumentsState& s, const QStringList& nav) {
  QStringList line(kLineColumns, QString());
  line[kGoodsNumber] = nav[kNavNumber];
  line[kGoodsName] = nav[kNavName];
  line[kClassName] = nav[kNavClass];
  line[kRowCol] = nav[kNavRowCol];
  line[kWarehouseCode] = s.warehouse_code;
  line[kExtensionFlags] = nav[kNavExtension];
  line[kStockQuantity] = nav[kNavStockQuantity];
  line[kStockAmount] = nav[kNavStockAmount];
  line[kGoodsPrice] = nav[kNavPrice];
  line[kGoodsUnits] = nav[kNavUnits];
  line[kTotalQuantity] = nav[kNavTotalQuantity];
  line[kTotalAmount] = nav[kNavTotalAmount];
  line[kDocumentNumber] = s.form.editing_number;
  line[kDiscount] = document_discount(s);
  return line;
}

// A goods without stock in the document's warehouse takes the shape of its total
// matrix with empty cells.
void blank_missing_stock(QStringList& line) {
  if (!line[kStockQuantity].isEmpty() || line[kTotalQuantity].isEmpty()) return;
  line[kStockQuantity] = blank_matrix_values(line[kTotalQuantity]);
  line[kStockAmount] = line[kStockQuantity];
}

// The marks of line `line`: a line the marks do not reach (put into the lines by
// other means than the entry's own) counts as the user's whole.
LineMarks marks_of(const DetailState& d, int line) { return d.marks.value(line, LineMarks{0, true}); }

void append_line(DetailState& d, const QStringList& line) {
  d.marks.resize(d.lines.size(), LineMarks{0, true});
  d.lines.append(line);
  d.marks.append(LineMarks{});
}

void erase_line(DetailState& d, int line) {
  d.lines.remove(line);
  if (line < d.marks.size()) d.marks.remove(line);
}

void mark_typed(DetailState& d, int line, int column) {
  if (column < 0 || column >= kLineColumns) return;
  d.marks.resize(std::max(d.marks.size(), d.lines.size()), LineMarks{0, true});
  d.marks[line].typed |= 1u << column;
}

void remove_line(DocumentsState& s, int line) {
  DetailState& d = s.detail;
  if (line < 0 || line >= d.lines.size()) return;
  erase_line(d, line);
  d.current_line = -1;
  d.current_column = -1;
  update_detail_totals(s);
  d.detail_loaded_line = -1;
}

// ---- the barcode index ----------------------------------------------------------

// Every text that stands whole in a goods' 总条码 (the one barcode, or each cell of
// the barcode matrix) leads to the goods' record numbers in record order. The scan
// rule decides: the index only names the goods worth checking, so a lookup costs
// a few records, not the table. It is built again whenever the goods table changed.
struct BarcodeIndex {
  QString path;
  QString stamp;
  QHash<QString, QList<int>> records;
};

BarcodeIndex& barcode_index() {
  static BarcodeIndex index;
  return index;
}

void add_key(QHash<QString, QList<int>>& records, const QString& key, int record) {
  if (key.isEmpty()) return;
  QList<int>& list = records[key];
  if (list.isEmpty() || list.last() != record) list.append(record);
}

const QHash<QString, QList<int>>& barcode_records(Table& table) {
  BarcodeIndex& index = barcode_index();
  const QString stamp = table.data_stamp();
  if (index.path == table.path() && index.stamp == stamp && !stamp.isEmpty()) return index.records;
  index.records.clear();
  index.path = table.path();
  index.stamp = stamp;
  const goods::GoodsFieldPositions positions = goods::goods_field_positions(table);
  int record = 0;
  table.for_each({}, [&](const platform::db::Record& r) {
    ++record;
    const QString barcode = GoodsReader::at(r, positions.barcode);
    if (barcode.isEmpty()) return true;
    if (!flag(GoodsReader::at(r, positions.extension_flags), 4)) {
      add_key(index.records, barcode, record);
      return true;
    }
    for (const QString& row : barcode.split(core::kMatrixRowSeparator))
      for (const QString& cell : row.split(core::kMatrixCellSeparator)) add_key(index.records, cell, record);
    return true;
  });
  return index.records;
}

struct BarcodeHit {
  QString colour, size, row, column;
};

// The rule for one goods record: a goods without a barcode matrix by its one
// barcode, else by a cell of the colour rows and size columns of its matrix.
bool barcode_matches(const GoodsLineFields& g, const QString& barcode, BarcodeHit* hit) {
  if (!flag(g.flags, 4)) {
    if (g.barcode != barcode) return false;
    *hit = {kComposite, kComposite, QStringLiteral("1"), QStringLiteral("1")};
    return true;
  }
  if (g.barcode.isEmpty()) return false;
  core::parse_composite_barcode(g.barcode, barcode, &hit->row, &hit->column, &hit->size, &hit->colour);
  return !is_zero(to_number(hit->row));
}

// True when the line's row and column name a colour × size cell (neither the
// header row, the 合计 row, the colour column nor 累计) of every matrix its goods
// keeps per colour × size: the stock posting moves only such cells. A row or
// column of 0 is not chosen yet.
bool inside_goods_matrices(const QStringList& line) {
  const QString flags = line[kExtensionFlags];
  if (!flag(flags, 0)) return true;
  const int row = core::matrix_coordinate(line[kMatrixRow]);
  const int column = core::matrix_coordinate(line[kMatrixColumn]);
  auto inside = [&](const QString& text) {
    const int rows = static_cast<int>(text.count(u'&')) + 1;
    if (row != 0 && (row < 2 || row > rows - 1)) return false;
    const int columns = static_cast<int>(row_view(text, row == 0 ? 1 : row).count(u'!')) + 1;
    return column == 0 || (column >= 2 && column <= columns - 1);
  };
  if (!inside(line[kStockQuantity]) || !inside(line[kTotalQuantity])) return false;
  if (flag(flags, 1) && !inside(line[kTotalAmount])) return false;
  if (flag(flags, 2) && !inside(line[kGoodsPrice])) return false;
  return true;
}

const DetailMessage kNoMatrixCell{QStringLiteral("没有设置扩展尺码信息，请修改"), MessageKind::kWarning};

}  // namespace

// ---- numbering and opening ------------------------------------------------------

bool allocate_document_number(DocumentsState& s) {
  DocumentForm& f = s.form;
  QString& cell = f.header[0][3];
  // A cell of blanks is an empty one: no document is numbered by its prefix alone.
  if (platform::text::trim_blanks(cell).isEmpty()) cell.clear();
  auto settle = [&](const QString& number) {
    f.editing_number = number;
    cell = number;
    return true;
  };
  if (s.auto_numbering) {
    if (f.editing_number.isEmpty()) {
      const QString number = new_document_number(s);
      return append_retained_document(s, number) && settle(number);
    }
    if (cell == f.editing_number) return true;
    cell = f.editing_number;  // an automatic number is not the user's to change
    return false;
  }
  if (cell.isEmpty()) {
    const QString number = new_document_number(s);
    cell = number;
    // A document that already has its record keeps it, under the new number.
    const bool ok = f.editing_number.isEmpty() ? append_retained_document(s, number)
                                               : renumber_retained_document(s, number);
    return ok && settle(number);
  }
  if (cell == f.editing_number) return true;
  const QString number = prefixed_document_number(s, cell);
  if (number == f.editing_number) return settle(number);
  if (document_number_taken(s, number)) return false;
  if (f.editing_number.isEmpty()) return append_retained_document(s, number) && settle(number);
  return renumber_retained_document(s, number) && settle(number);
}

bool prepare_detail_entry(DocumentsState& s, Notices* notices) {
  DocumentForm& f = s.form;
  if (f.toolbar[kDetailButton] == kUnavailable) return false;
  auto refuse = [&](const char* text) {
    notices->append({QString::fromUtf8(text), QString(), true});
    return false;
  };
  const int type = s.document_type;
  if (type != 12 ? f.header[2][1].isEmpty() : f.panel.partner_number.isEmpty()) return refuse("请选择仓库");
  if (type == 10) {
    if (f.header[2][1].isEmpty() || f.panel.partner_number.isEmpty()) return refuse("请选择仓库");
    if (s.warehouse_code == s.partner_warehouse_code) return refuse("调入调出仓库不能相同");
  }
  // The kept record takes the header's choices: never a link or handler gone since.
  if (const QString gone = gone_choice_refusal(s); !gone.isEmpty()) {
    notices->append({gone, QString(), false});
    return false;
  }
  // A typed number the tables cannot hold is said as such, naming the cell.
  if (!s.auto_numbering && !platform::text::trim_blanks(f.header[0][3]).isEmpty() &&
      f.header[0][3] != f.editing_number) {
    if (const QString refused = document_number_refusal(prefixed_document_number(s, f.header[0][3]));
        !refused.isEmpty()) {
      notices->append({refused, QString(), false});
      return false;
    }
  }
  if (!allocate_document_number(s)) return refuse("单据编号重复或保存错误");
  s.retained_loaded = true;
  f.bottom[2][1].clear();
  return true;
}

void start_detail_entry(DocumentsState& s) {
  s.detail = DetailState{};
  DetailState& d = s.detail;
  d.class_filter_table_path = in_folder(platform::files::program_dir(), kDetailWorkTableName);
  d.lines = split_lines_text(s.lines_text);
  d.saved_lines = d.lines;
  // The marks the window saved with these lines, while they still are this
  // document's lines; else every line is the user's as it was kept.
  const KeptLineMarks& kept = s.line_marks;
  QStringList goods;
  for (const QStringList& line : d.lines) goods.append(line.value(kGoodsNumber));
  if (!kept.number.isEmpty() && kept.number == s.form.editing_number && kept.goods == goods &&
      kept.marks.size() == d.lines.size()) {
    d.marks = kept.marks;
  } else {
    d.marks = QVector<LineMarks>(d.lines.size(), LineMarks{0, true});
  }
  d.saved_marks = d.marks;
  d.total_text = s.form.bottom[0][3];
  s.expansion_flags.clear();
}

QString detail_key_captions(const DocumentsState& s) {
  const QStringList names =
      read_shortcut_settings(document_print_settings_file(s.document_folder)).detail_names;
  const QStringList captions =
      QStringLiteral("分类筛选商品/商品明细导航/商品编辑表/条码框/快捷框/名称框/编号框/保存").split(u'/');
  QString strip;
  for (int i = 0; i < captions.size(); ++i) strip += QStringLiteral("  ") + captions[i] + "/" + names.value(i);
  return strip;
}

// ---- goods lookup ---------------------------------------------------------------

// A key is sought as typed and, when it differs, with its full-width digits,
// letters and signs (an input method left on) read as the plain ones
// (platform::text::typed_key_forms): a goods stored in either form is found by
// what it holds.

bool add_line_by_barcode(DocumentsState& s, const QString& barcode, const AskYesNo& ask, DetailMessages* messages) {
  DetailState& d = s.detail;
  if (d.busy) {
    d.busy = false;
    return false;
  }
  d.busy = true;
  GoodsLineFields goods;
  BarcodeHit hit;
  bool found = false;
  if (!d.goods_table || d.goods_table->path() != s.goods_table_path) {
    d.goods_table = std::make_shared<Table>();
    d.goods_table->open(s.goods_table_path, s.table_password);
  }
  Table& table = *d.goods_table;
  if (!barcode.isEmpty() && table.is_open()) {
    const GoodsReader reader(table, s.warehouse_code);
    for (const QString& key : platform::text::typed_key_forms(barcode)) {
      for (int record : barcode_records(table).value(key)) {
        if (!table.go(record)) continue;
        goods = reader.read(table);
        if (barcode_matches(goods, key, &hit)) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  auto stop = [&](const QString& text, MessageKind kind) {
    d.busy = false;
    if (!text.isEmpty()) messages->append({text, kind});
    return false;
  };
  if (!found) return stop(QStringLiteral("指定的查询对象不存在"), MessageKind::kQuestion);
  if (goods.stopped_sale()) return stop(QStringLiteral("指定的商品已停售"), MessageKind::kQuestion);

  QStringList line = new_line(s, navigation_row(goods));
  line[kSize] = hit.size;
  line[kColour] = hit.colour;
  line[kMatrixRow] = hit.row;
  line[kMatrixColumn] = hit.column;
  blank_missing_stock(line);
  line[kActualNumber] = line[kGoodsNumber] + hit.row + hit.column;
  if (!inside_goods_matrices(line)) {
    messages->append(kNoMatrixCell);
    return stop(QString(), MessageKind::kInformation);
  }
  append_line(d, line);
  const int r = static_cast<int>(d.lines.size()) - 1;
  d.current_line = r;
  d.current_column = kQuantity;
  d.detail_current_line = r;
  if (check_duplicate_line(s, hit.row, hit.column, ask)) return stop(QString(), MessageKind::kInformation);

  QStringList& l = d.lines[r];
  l[kFactor] = QStringLiteral("1");
  QString unit = l[kGoodsUnits];
  if (flag(l[kExtensionFlags], 3)) {
    unit = core::find_matrix_flag_row(l[kGoodsUnits], u'/', u'|');
    if (unit.isEmpty()) {
      erase_line(d, r);
      d.current_line = d.current_column = -1;
      return stop(QStringLiteral("基本计量单位设置错误，不能继续操作！"), MessageKind::kError);
    }
  }
  l[kUnit] = unit;
  l[kBaseUnit] = unit;

  const int row = core::matrix_coordinate(hit.row);
  const int column = core::matrix_coordinate(hit.column);
  const bool per_cell_amount = flag(l[kExtensionFlags], 1);
  const QString amount = per_cell_amount ? matrix_cell_text(row, column, l[kTotalAmount], "&", "!") : l[kTotalAmount];
  const QString quantity =
      per_cell_amount ? matrix_cell_text(row, column, l[kTotalQuantity], "&", "!") : l[kTotalQuantity];
  l[kBaseCost] = is_zero(to_number(quantity)) ? QStringLiteral("0") : rounded(to_number(amount) / to_number(quantity));

  if (is_sales_family(s)) {
    const QString price =
        flag(l[kExtensionFlags], 2) ? matrix_cell_text(row, column, l[kGoodsPrice], "&", "!") : l[kGoodsPrice];
    l[kPrice] = price;
    l[kBasePrice] = price;
    set_line_commission_rate(s, r);
  } else if (is_cost_priced(s.document_type)) {
    l[kPrice] = l[kBaseCost];
    l[kBasePrice] = l[kBaseCost];
  } else {
    l[kPrice].clear();
    l[kBasePrice].clear();
  }
  d.busy = false;
  return true;
}

bool add_line_by_field(DocumentsState& s, const QString& field, const QString& value, DetailMessages* messages) {
  DetailState& d = s.detail;
  if (d.busy) return false;
  d.busy = true;
  GoodsLineFields goods;
  bool found = false;
  {
    Table table;
    if (table.open(s.goods_table_path, s.table_password)) {
      const GoodsReader reader(table, s.warehouse_code);
      for (const QString& key : platform::text::typed_key_forms(value)) {
        table.first();
        if (table.find(eq(field, key))) {
          goods = reader.read(table);
          found = true;
          break;
        }
      }
    }
    table.close();
  }
  d.busy = false;
  if (!found || goods.stopped_sale()) {
    messages->append({found ? QStringLiteral("指定的商品已停售") : QStringLiteral("指定的查询对象不存在"),
                      MessageKind::kQuestion});
    return false;
  }
  append_line(d, new_line(s, navigation_row(goods)));
  d.current_line = static_cast<int>(d.lines.size()) - 1;
  d.current_column = kColour;
  return true;
}

void list_goods_by_prefix(DocumentsState& s, const QString& field, const QString& prefix) {
  DetailState& d = s.detail;
  d.navigation.clear();
  Table table;
  if (table.open(s.goods_table_path, s.table_password)) {
    const GoodsReader reader(table, s.warehouse_code);
    table.for_each(
        platform::db::starts_with_typed_key(field, prefix) && ne(goods::kFieldStopped, goods::kSaleStopped),
        [&](const platform::db::Record& record) {
          d.navigation.append(navigation_row(reader.read(record)));
          return true;
        });
  }
  table.close();
}

void filter_goods_by_class(DocumentsState& s, const QString& class_path, DetailMessages* messages) {
  DetailState& d = s.detail;
  if (d.busy) return;
  d.busy = true;
  d.selected_class_path = class_path;
  Table table;
  if (!table.open(s.goods_table_path, s.table_password)) {
    d.busy = false;
    return;
  }
  const QString quantity_field = goods::warehouse_quantity_field(s.warehouse_code);
  if (!table.has_field(quantity_field)) {
    table.close();
    d.busy = false;
    messages->append({QStringLiteral("仓库数据不存在"), MessageKind::kError});
    return;
  }
  // A class holds the goods of its own path and of the paths below it, never those
  // of a class whose name merely begins the same way.
  platform::db::Condition condition = ne(goods::kFieldStopped, goods::kSaleStopped);
  if (!class_path.isEmpty())
    condition = platform::db::path_under(goods::kFieldClassPath, class_path, u'\\') && condition;
  using namespace goods;
  const QStringList fields = {kFieldClassPath,     kFieldGoodsNumber, kFieldGoodsName, kFieldUnits,
                              kFieldExtensionFlags, kFieldStopped,     kFieldTotalQuantity, kFieldTotalAmount,
                              kFieldPrice,          kFieldRowCol,      quantity_field, warehouse_amount_field(s.warehouse_code)};
  const bool copied = table.copy_to(d.class_filter_table_path, condition, fields);
  table.close();
  d.navigation.clear();
  if (copied) {
    Table work;
    if (work.open(d.class_filter_table_path, s.table_password)) {
      for (work.first(); !work.eof(); work.next()) {
        QStringList row;
        for (int j = 1; j <= kNavigationColumns; ++j) row.append(work.text(j));
        d.navigation.append(row);
      }
    }
    work.close();
  }
  d.busy = false;
}

bool find_goods_barcodes(const DocumentsState& s, const QString& field, const QString& text, GoodsBarcodes* found,
                         DetailMessages* messages) {
  *found = {};
  // Blanks typed around the key are no part of it.
  const QString key = platform::text::trim_blanks(text);
  if (key.isEmpty()) {
    messages->append({QStringLiteral("请填写查询字符"), MessageKind::kInformation});
    return false;
  }
  Table table;
  bool hit = false;
  if (table.open(s.goods_table_path, s.table_password) && table.has_field(field)) {
    for (const QString& form : platform::text::typed_key_forms(key)) {
      table.first();
      if (!table.find(eq(field, form))) continue;
      hit = true;
      found->row_col = table.text(goods::kFieldRowCol);
      const QString barcode = table.text(goods::kFieldBarcode);
      if (flag(table.text(goods::kFieldExtensionFlags), 4) && !barcode.isEmpty()) found->matrix_text = barcode;
      break;
    }
  }
  table.close();
  if (!hit) messages->append({QStringLiteral("对象不存在"), MessageKind::kInformation});
  return hit;
}

bool check_duplicate_line(DocumentsState& s, const QString& row_index, const QString& column_index,
                          const AskYesNo& ask) {
  DetailState& d = s.detail;
  const int c = d.current_line;
  if (c < 0 || c >= d.lines.size()) return false;
  const QString key = d.lines[c][kGoodsNumber] + row_index + column_index;
  int duplicate = -1;
  for (int i = 0; i < d.lines.size(); ++i) {
    if (i != c && d.lines[i].value(kActualNumber) == key) {
      duplicate = i;
      break;
    }
  }
  if (duplicate < 0) {
    d.lines[c][kActualNumber] = key;
    return false;
  }
  if (d.lines[c][kColour].isEmpty()) return false;
  if (ask && ask(QStringLiteral("单据存在，需要重复添加吗"), QStringLiteral("询问"))) return false;
  erase_line(d, c);
  d.current_line = duplicate > c ? duplicate - 1 : duplicate;
  d.current_column = kQuantity;
  d.detail_loaded_line = -1;
  return true;
}

QString blank_matrix_values(const QString& text) {
  const QString blank = goods::clear_matrix_numbers(text);
  return blank.isEmpty() ? QStringLiteral(" ") : blank;
}

QString matrix_cell_text(int row, int column, const QString& text, const QString& row_separator,
                         const QString& cell_separator) {
  if (row < 1 || column < 1) return QString();
  return part_view(part_view(text, row, row_separator), column, cell_separator).toString();
}

void set_line_commission_rate(DocumentsState& s, int line) {
  DetailState& d = s.detail;
  if (line < 0 || line >= d.lines.size()) return;
  if (commission_mode(s) != QLatin1String("2") || s.form.panel.area.isEmpty()) return;
  // A goods without a rate record, an area not listed or a rate list shorter than
  // the areas leave the line's rate as it was.
  const std::optional<QString> rate = goods_area_rate(s, d.lines[line][kGoodsNumber], s.form.panel.area);
  if (!rate) return;
  d.lines[line][kCommissionRate] = document_line_rate(s, *rate);
}

// ---- filling and editing lines --------------------------------------------------

namespace {

// The cost of one base unit that line l's goods cells give, as the fill and the
// colour or size choice compute it: at its colour × size where the goods keeps its
// amounts per cell, else over the whole goods; empty where they give none.
QString cost_of_goods_cells(const QStringList& l) {
  const QString& flags = l[kExtensionFlags];
  if (flag(flags, 0) && flag(flags, 1)) {
    const int row = core::matrix_coordinate(l[kMatrixRow]);
    const int column = core::matrix_coordinate(l[kMatrixColumn]);
    if (row <= 0 || column <= 0) return QString();
    const double quantity = to_number(matrix_cell_text(row, column, l[kTotalQuantity], "&", "!"));
    const double amount = to_number(matrix_cell_text(row, column, l[kTotalAmount], "&", "!"));
    return is_zero(quantity) ? QStringLiteral("0") : rounded(amount / quantity);
  }
  if (flag(flags, 0)) {
    const double quantity = goods::matrix_grand_total(l[kTotalQuantity]);
    return is_zero(quantity) ? QString() : rounded(goods::matrix_grand_total(l[kTotalAmount]) / quantity);
  }
  const double total = to_number(l[kTotalQuantity]);
  if (is_zero(to_number(l[kStockQuantity])) || is_zero(total)) return QString();
  return rounded(to_number(l[kTotalAmount]) / total);
}

// Line r brought up to its goods as `table` holds them now (see follow_goods_of_now).
bool follow_goods_in(DocumentsState& s, Table& table, int r) {
  DetailState& d = s.detail;
  if (r < 0 || r >= d.lines.size() || marks_of(d, r).stored || !table.is_open()) return false;
  QStringList& l = d.lines[r];
  const GoodsReader reader(table, s.warehouse_code);
  table.first();
  if (!table.find(eq(goods::kFieldGoodsNumber, l[kGoodsNumber]))) return false;
  const GoodsLineFields g = reader.read(table);
  // The line's colour, size and unit were chosen on the goods as it was: a goods
  // whose flags, matrix or units changed since is not the line's any more.
  if (g.flags != l[kExtensionFlags] || g.row_col != l[kRowCol] || g.units != l[kGoodsUnits]) return false;
  const QStringList before = l;
  l[kGoodsPrice] = g.price;
  l[kTotalQuantity] = g.total_quantity;
  l[kTotalAmount] = g.total_amount;
  l[kStockQuantity] = g.stock_quantity;
  l[kStockAmount] = g.stock_amount;
  blank_missing_stock(l);
  // A line not filled yet (no unit factor) is priced by its fill.
  if (l[kFactor].isEmpty()) return l != before;
  if (const QString cost = cost_of_goods_cells(l); !cost.isEmpty()) l[kBaseCost] = cost;
  const int type = s.document_type;
  if (!marks_of(d, r).typed_in(kPrice)) {
    if (is_cost_priced(type)) {
      l[kPrice] = l[kBaseCost];
      l[kBasePrice] = l[kBaseCost];
    } else if (is_sales_family(s)) {
      const bool per_cell = flag(l[kExtensionFlags], 2);
      const int row = core::matrix_coordinate(l[kMatrixRow]);
      const int column = core::matrix_coordinate(l[kMatrixColumn]);
      const QString price = !per_cell ? l[kGoodsPrice]
                            : row > 0 && column > 0 ? matrix_cell_text(row, column, l[kGoodsPrice], "&", "!")
                                                    : QString();
      if (!is_zero(to_number(price))) l[kBasePrice] = price;
    } else if (!flag(l[kExtensionFlags], 0)) {
      // A purchase or stock-in of a goods kept as one number starts at the goods'
      // price; one kept per colour × size is priced by the user alone.
      l[kPrice] = l[kGoodsPrice];
    }
  }
  if (l == before) return false;
  if (type != 7) {
    DetailMessages ignored;
    recalculate_line(s, r, -1, &ignored);
  }
  update_detail_totals(s);
  return true;
}

}  // namespace

bool follow_goods_of_now(DocumentsState& s, int line) {
  Table table;
  if (!table.open(s.goods_table_path, s.table_password)) return false;
  const bool changed = follow_goods_in(s, table, line);
  table.close();
  return changed;
}

CellChoices load_line_working_set(DocumentsState& s, DetailMessages* messages) {
  DetailState& d = s.detail;
  const int r = d.current_line;
  if (r < 0 || r >= d.lines.size()) return {};
  const DetailMessage incomplete{QStringLiteral("本商品设置不完整，不能填表"), MessageKind::kInformation};
  if (d.detail_loaded_line == d.detail_current_line) {
    d.edit_start_text = d.lines[r].value(d.current_column);
    if (!d.lines[r][kExtensionFlags].isEmpty()) return offer_cell_choices(s);
    remove_line(s, r);
    messages->append(incomplete);
    return {};
  }
  d.stock_quantity_matrix.clear();
  d.price_matrix.clear();
  d.total_quantity_matrix.clear();
  d.total_amount_matrix.clear();
  d.unit_table.clear();
  s.expansion_flags.clear();
  if (d.lines[r][kExtensionFlags].isEmpty()) {
    remove_line(s, r);
    messages->append(incomplete);
    return {};
  }
  const goods::ExtensionFlags flags = goods::read_extension_flags(d.lines[r][kExtensionFlags]);
  for (int i = 0; i < 5; ++i) s.expansion_flags.append(flags.at(i) ? 1 : 0);
  if (!fill_line_from_stock(s, r, messages)) {
    d.detail_loaded_line = -1;
    return {};
  }
  d.detail_loaded_line = r;
  d.edit_start_text = d.lines[r].value(d.current_column);
  return offer_cell_choices(s);
}

bool fill_line_from_stock(DocumentsState& s, int r, DetailMessages* messages) {
  DetailState& d = s.detail;
  follow_goods_of_now(s, r);
  QStringList& l = d.lines[r];
  auto refuse = [&](const DetailMessage& message) {
    remove_line(s, r);
    messages->append(message);
    return false;
  };
  for (int column : {kStockQuantity, kStockAmount, kGoodsPrice, kTotalQuantity, kTotalAmount}) {
    if (l[column].isEmpty())
      return refuse({QStringLiteral("本条商品仓库内容不完整,仓库没有数量金额或价格"), MessageKind::kWarning});
  }
  if (flag(s, 0)) {
    if (!inside_goods_matrices(l)) return refuse(kNoMatrixCell);
    d.stock_quantity_matrix = core::MatrixText::parse_to_header(l[kStockQuantity]).rows();
    d.total_quantity_matrix = core::MatrixText::parse_to_header(l[kTotalQuantity]).rows();
    if (flag(s, 1)) {
      d.total_amount_matrix = core::MatrixText::parse_to_header(l[kTotalAmount]).rows();
    } else {
      const double quantity = goods::matrix_grand_total(l[kTotalQuantity]);
      if (!is_zero(quantity)) {
        l[kBaseCost] = rounded(goods::matrix_grand_total(l[kTotalAmount]) / quantity);
      } else {
        l[kBaseCost].clear();
        messages->append({QStringLiteral("发现该商品没有库存金额数据，继续操作将使仓库成本不准"),
                          MessageKind::kInformation});
      }
    }
    if (flag(s, 2)) {
      d.price_matrix = core::MatrixText::parse_to_header(l[kGoodsPrice]).rows();
    } else if (is_sales_family(s) && (l[kBasePrice].isEmpty() || l[kBasePrice] == l[kGoodsPrice])) {
      // A line read again keeps a price the user typed (a return's): only one
      // that still is the goods' own, or none, is taken from the goods.
      if (!is_zero(to_number(l[kGoodsPrice]))) {
        l[kBasePrice] = l[kGoodsPrice];
      } else {
        l[kBasePrice].clear();
        messages->append({QStringLiteral("该商品价格没有设置"), MessageKind::kInformation});
      }
    }
  } else {
    l[kColour] = kComposite;
    l[kSize] = kComposite;
    l[kMatrixRow] = QStringLiteral("1");
    l[kMatrixColumn] = QStringLiteral("1");
    // The price is the goods' whatever the stock: without one a sales line's price
    // would follow an empty base price, and the goods would go for nothing. A line
    // read again keeps the price it has: the user may have typed it, an empty one too.
    if (l[kPrice].isEmpty() && (marks_of(d, r).typed & (1u << kPrice)) == 0) {
      l[kPrice] = l[kGoodsPrice];
      l[kBasePrice] = l[kGoodsPrice];
    }
    if (!is_zero(to_number(l[kStockQuantity]))) {
      const double total = to_number(l[kTotalQuantity]);
      if (!is_zero(total)) l[kBaseCost] = rounded(to_number(l[kTotalAmount]) / total);
    } else {
      l[kBaseCost].clear();
      messages->append({QStringLiteral("发现没有库存数量，仓库将出现负库存，毛利润会虚增"), MessageKind::kWarning});
    }
  }
  if (flag(s, 3)) {
    if (l[kGoodsUnits].isEmpty())
      return refuse({QStringLiteral("仓库设置中未设置计量单位"), MessageKind::kError});
    for (const QString& item : platform::text::split_text(l[kGoodsUnits], QStringLiteral("/"))) {
      const qsizetype bar = item.indexOf(u'|');
      const QString name = bar < 0 ? item : item.left(bar);
      const QString factor = bar < 0 ? QString() : item.mid(bar + 1);
      d.unit_table.append({name, factor});
      if (platform::text::num_equal(to_number(factor), 1)) l[kBaseUnit] = name;
    }
    // Until the user picks another, the line is in the goods' first unit: without a
    // unit it has no factor, and its price and amount would stay 0 and a typed price
    // would be lost at the next edit.
    if (l[kUnit].isEmpty() && !d.unit_table.isEmpty()) {
      l[kUnit] = d.unit_table.first().value(0);
      l[kFactor] = d.unit_table.first().value(1);
      const int type = s.document_type;
      if ((type >= 1 && type <= 6) || type == 8 || type == 9 || is_cost_priced(type))
        recalculate_line(s, r, kUnit, messages);
    }
  } else {
    l[kUnit] = l[kGoodsUnits];
    l[kBaseUnit] = l[kGoodsUnits];
    l[kFactor] = QStringLiteral("1");
  }
  const core::MatrixShape shape = core::matrix_shape(l[kRowCol]);
  d.matrix_rows = shape.rows;
  d.matrix_columns = shape.columns;
  return true;
}

CellChoices offer_cell_choices(DocumentsState& s) {
  DetailState& d = s.detail;
  const int r = d.current_line;
  CellChoices choices;
  if (r < 0 || r >= d.lines.size()) return choices;
  switch (d.current_column) {
    case kUnit:
      for (const QStringList& unit : d.unit_table) choices.items.append(unit.value(0));
      if (flag(s, 3)) {
        choices.mode = CellChoices::kDropDown;
      } else {
        choices.mode = CellChoices::kPlainText;
        d.lines[r][kUnit] = d.lines[r][kGoodsUnits];
      }
      break;
    case kSize:
      if (flag(s, 0)) {
        for (int c = 1; c <= d.matrix_columns - 2; ++c) choices.items.append(matrix_cell(d.stock_quantity_matrix, 0, c));
        choices.mode = CellChoices::kDropDown;
      } else {
        choices.mode = CellChoices::kPlainText;
      }
      break;
    case kColour:
      for (int row = 1; row <= d.matrix_rows - 2; ++row) {
        if (row < d.stock_quantity_matrix.size()) choices.items.append(matrix_cell(d.stock_quantity_matrix, row, 0));
      }
      choices.mode = CellChoices::kDropDown;
      break;
    default:
      break;
  }
  return choices;
}

CellLock lock_cell_by_column(DocumentsState& s, int line, int column) {
  DetailState& d = s.detail;
  d.current_line = line;
  d.current_column = line < 0 ? -1 : column;
  if (line < 0) return CellLock::kUnchanged;
  d.detail_current_line = line;
  const int type = s.document_type;
  auto editable = [](bool yes) { return yes ? CellLock::kEditable : CellLock::kReadOnly; };
  switch (column) {
    case kGoodsNumber:
    case kGoodsName:
    case kAmount:
      return CellLock::kReadOnly;
    case kDiscount:
      return editable(is_sales_family(s) && (type == 4 || s.discount_editable));
    case kUnit: {
      // Locked or not by this line's own goods, not by the line loaded last.
      if (line >= d.lines.size()) return CellLock::kUnchanged;
      const QString& flags = d.lines[line][kExtensionFlags];
      if (flags.isEmpty()) return CellLock::kUnchanged;
      return editable(flag(flags, 3));
    }
    case kPrice:
      if (is_sales_family(s)) return editable(type == 4 || s.price_editable);
      return editable(!is_cost_priced(type));
    default:
      return CellLock::kUnchanged;
  }
}

QString line_cell_refusal(int column, const QString& text) {
  if (column != kQuantity && column != kPrice && column != kDiscount) return QString();
  if (text.trimmed().isEmpty()) return QString();
  const QString caption = line_column_captions().value(column);
  const std::optional<double> value =
      platform::text::is_number_entry(text) ? platform::text::parse_number(text) : std::nullopt;
  if (!value) return platform::text::number_entry_refusal(caption);
  if (column == kDiscount && platform::text::num_less(*value, 0)) return caption + QStringLiteral("不能为负数");
  // The line keeps the number as its text: more digits than that keeps, or more
  // than money holds, would be kept as some other number.
  return platform::text::exact_number_refusal(text, caption, platform::text::kLargestMoney);
}

QString line_cell_plain(int column, const QString& text) {
  if (column != kQuantity && column != kPrice && column != kDiscount) return text;
  // A discount emptied is no discount ("1", as a line without the document's takes):
  // read as 0, it would give the goods away without a word.
  if (column == kDiscount && platform::text::trim_blanks(text).isEmpty()) return QStringLiteral("1");
  return platform::text::plain_number(text, platform::text::ExponentForm::kKeptAsTyped);
}

void line_cell_edited(DocumentsState& s, const AskYesNo& ask, DetailMessages* messages) {
  DetailState& d = s.detail;
  const int r = d.current_line;
  const int c = d.current_column;
  if (r < 0 || r >= d.lines.size()) return;
  // The line as it stood before this edit, to go back to when its money would pass
  // what an amount holds.
  QStringList line_before = d.lines[r];
  if (c >= 0 && c < line_before.size()) line_before[c] = d.edit_start_text;
  const LineMarks marks_before = marks_of(d, r);
  if (c < 0 || d.lines[r].value(c) != d.edit_start_text) mark_typed(d, r, c);
  int i = 0;
  int k = 0;
  bool resolved = false;
  if (c == kUnit) {
    if (d.unit_table.isEmpty()) {
      d.lines[r][kFactor] = QStringLiteral("1");
    } else {
      for (int u = 0; u < d.unit_table.size(); ++u) {
        if (d.unit_table[u].value(0) != d.lines[r][kUnit]) continue;
        d.found_index = u + 1;
        d.lines[r][kFactor] = d.unit_table[u].value(1);
        break;
      }
    }
  } else if (c == kSize && !d.stock_quantity_matrix.isEmpty()) {
    for (int column = 1; column <= d.matrix_columns; ++column) {
      if (matrix_cell(d.stock_quantity_matrix, 0, column - 1) != d.lines[r][kSize]) continue;
      d.found_index = column;
      d.lines[r][kMatrixColumn] = QString::number(column);
      k = column;
      // A damaged colour row counts as not chosen yet, as an empty one does.
      i = std::max(0, core::matrix_coordinate(d.lines[r].value(kMatrixRow)));
      resolved = true;
      break;
    }
  } else if (c == kColour && !d.stock_quantity_matrix.isEmpty()) {
    for (int row = 1; row <= d.matrix_rows; ++row) {
      if (matrix_cell(d.stock_quantity_matrix, row - 1, 0) != d.lines[r][kColour]) continue;
      d.found_index = row;
      d.lines[r][kMatrixRow] = QString::number(row);
      i = row;
      k = std::max(0, core::matrix_coordinate(d.lines[r].value(kMatrixColumn)));
      resolved = true;
      break;
    }
  }
  if (resolved) {
    // The colour × size's price, unless the user typed the line's price.
    if (is_sales_family(s) && flag(s, 2) && i != 0 && k != 0 && (marks_of(d, r).typed & (1u << kPrice)) == 0)
      d.lines[r][kBasePrice] = matrix_cell(d.price_matrix, i - 1, k - 1);
    if (check_duplicate_line(s, QString::number(i), QString::number(k), ask)) return;
    QStringList& l = d.lines[r];
    if (flag(s, 1)) {
      if (i != 0 && k != 0) {
        const double quantity = to_number(matrix_cell(d.total_quantity_matrix, i - 1, k - 1));
        const double amount = to_number(matrix_cell(d.total_amount_matrix, i - 1, k - 1));
        l[kBaseCost] = is_zero(quantity) ? QStringLiteral("0") : rounded(amount / quantity);
      }
    } else if (!d.total_quantity_matrix.isEmpty()) {
      const QVector<QStringList>& m = d.total_quantity_matrix;
      const int rows = static_cast<int>(m.size());
      const int columns = static_cast<int>(m.first().size());
      if (rows > 0 && columns > 0) {
        const QString grand = matrix_cell(m, rows - 1, columns - 1);
        const double total = to_number(grand);
        l[kBaseCost] = grand.isEmpty() || is_zero(total) ? QStringLiteral("0")
                                                         : rounded(to_number(l[kTotalAmount]) / total);
      }
    }
  }
  QStringList& l = d.lines[r];
  if (c == kDiscount && num_greater(to_number(l[kDiscount]), 1)) l[kDiscount] = QStringLiteral("1");
  if (is_cost_priced(s.document_type)) {
    l[kPrice] = l[kBaseCost];
    l[kBasePrice] = l[kBaseCost];
  }
  recalculate_line(s, r, c, messages);
  // Each number typed lies within the money bound, their product may not: a line
  // or a document worth more than an amount holds is never kept.
  QString refusal = lines_money_refusal(d.lines, r);
  // The points the sale earns follow its total: a total raised past what the
  // customer's points may reach is said here, where it was typed, and not first at
  // the posting. A total lowered is never refused (a customer chosen after the lines
  // may hold points near the bound).
  if (refusal.isEmpty()) {
    QVector<QStringList> lines_before = d.lines;
    lines_before[r] = line_before;
    if (num_greater(lines_amount_total(d.lines), lines_amount_total(lines_before)))
      refusal = earned_points_refusal(s, d.lines);
  }
  if (!refusal.isEmpty()) {
    d.lines[r] = line_before;
    if (r < d.marks.size()) d.marks[r] = marks_before;
    messages->append({refusal, MessageKind::kWarning});
  }
  update_detail_totals(s);
}

QString lines_money_refusal(const QVector<QStringList>& lines, int line) {
  const auto past = [](double value) {
    return !std::isfinite(value) || std::fabs(value) > platform::text::kLargestMoney;
  };
  const auto line_refusal = [&](int i) {
    const QStringList& l = lines[i];
    for (const int column : {kAmount, kProfit, kCommissionAmount}) {
      if (past(cell_number(l, column)))
        return QStringLiteral("第%1行的%2不能超过%3")
            .arg(i + 1)
            .arg(line_column_captions().value(column), to_text(platform::text::kLargestMoney));
    }
    return QString();
  };
  if (line >= 0) {
    if (line < lines.size()) {
      if (const QString refusal = line_refusal(line); !refusal.isEmpty()) return refusal;
    }
  } else {
    for (int i = 0; i < lines.size(); ++i) {
      if (const QString refusal = line_refusal(i); !refusal.isEmpty()) return refusal;
    }
  }
  if (past(lines_amount_total(lines)))
    return QStringLiteral("单据的金额合计不能超过") + to_text(platform::text::kLargestMoney);
  return QString();
}

double lines_amount_total(const QVector<QStringList>& lines) {
  double total = 0;
  for (const QStringList& l : lines) total += cell_number(l, kAmount);
  return core::money_total(total);
}

QString earned_points_refusal(const DocumentsState& s, const QVector<QStringList>& lines) {
  // A return gives points back: it never takes them past the bound.
  if (s.document_type < 1 || s.document_type > 3) return QString();
  const MemberPanel& p = s.form.panel;
  partners::CustomerPosting sale;
  sale.document_date = platform::text::to_date(s.form.header[0][5]).date();
  sale.document_amount = lines_amount_total(lines);
  sale.points_allowed = p.may_points == kPointsRight;
  sale.points_end = platform::text::to_date(p.points_end).date();
  sale.rule.sales_amount = to_number(p.rule_amount);
  sale.rule.sales_points = to_number(p.rule_points);
  partners::CustomerAccount before;
  before.points = to_number(p.points);
  const partners::CustomerAccount after = partners::customer_account_after(before, sale);
  return partners::account_bound_refusal(QStringLiteral("客户积分"), before.points, after.points);
}

void recalculate_line(DocumentsState& s, int r, int column, DetailMessages* messages) {
  DetailState& d = s.detail;
  if (r < 0 || r >= d.lines.size()) return;
  QStringList& l = d.lines[r];
  const int type = s.document_type;
  const double q = cell_number(l, kQuantity);
  const double f = cell_number(l, kFactor);
  // A quotient by an empty or zero factor has no value: the cell stays empty.
  auto per_base_unit = [&](double price) { return is_zero(f) ? QString() : rounded(price / f); };
  // The stock moves by the quantity as typed, in base units: a cut to the cent
  // would post 1.23 of 1.234 metres, and none of 0.004.
  const QString base_quantity = to_text(q * f);
  auto sales_amounts = [&](bool with_commission) {
    l[kBaseQuantity] = base_quantity;
    const double amount = line_amount(q, cell_number(l, kPrice), cell_number(l, kDiscount));
    l[kAmount] = to_text(amount);
    l[kProfit] = rounded(amount - line_stock_cost(cell_number(l, kBaseQuantity), cell_number(l, kBaseCost)));
    if (with_commission) l[kCommissionAmount] = to_text(line_commission_amount(cell_number(l, kCommissionRate), amount));
  };
  if (type >= 1 && type <= 4) {
    // A price typed where the cell lets the user (a return, or the sales when the
    // price strategy allows it) stands; the base price follows it. Rebuilt from that
    // base price, cut to the cent, a price typed for a unit of several base units
    // would change under the user's hands (10 a dozen of 3: 3.33 × 3 = 9.99); only
    // another unit converts it. A kept line's price whose base price came from it
    // stands as well, unless its colour or size is chosen anew.
    const LineMarks marks = marks_of(d, r);
    const bool price_typed = (marks.typed & (1u << kPrice)) != 0;
    const bool kept_price = marks.stored && column != kColour && column != kSize && !l[kPrice].isEmpty() &&
                            per_base_unit(cell_number(l, kPrice)) == l[kBasePrice];
    const bool keeps_price = column != kUnit && (price_typed || kept_price);
    if (column == kPrice) {
      l[kBasePrice] = per_base_unit(cell_number(l, kPrice));
    } else if (keeps_price) {
      // The price and its base price stand as they are.
    } else {
      l[kPrice] = rounded(cell_number(l, kBasePrice) * f);
    }
    sales_amounts(earns_commission(type));
  } else if (type == 5 || type == 6 || type == 8 || type == 9) {
    l[kBaseQuantity] = base_quantity;
    l[kBasePrice] = per_base_unit(cell_number(l, kPrice));
    l[kAmount] = rounded(q * cell_number(l, kPrice));
  } else if (is_cost_priced(type)) {
    l[kBaseQuantity] = base_quantity;
    l[kBasePrice] = l[kBaseCost];
    l[kPrice] = to_text(cell_number(l, kBaseCost) * f);
    l[kAmount] = rounded(q * cell_number(l, kPrice));
  } else {
    messages->append({QStringLiteral("没有此单据"), MessageKind::kQuestion});
  }
}

double commission_total_of(const QVector<QStringList>& lines) {
  double total = 0;
  for (const QStringList& line : lines) total += cell_number(line, kCommissionAmount);
  return core::money_total(total);
}

double line_amount(double quantity, double price, double discount) {
  return round_to(discount * round_to(quantity * price, 2), 2);
}

double line_commission_amount(double rate, double amount) { return round_to(rate * amount, 2); }

double line_stock_cost(double base_quantity, double base_cost) { return round_to(base_quantity * base_cost, 2); }

bool earns_commission(int document_type) { return document_type >= 1 && document_type <= 3; }

void update_detail_totals(DocumentsState& s) {
  DetailState& d = s.detail;
  const double amount = lines_amount_total(d.lines);
  d.total_text = core::money_total_text(amount);
  s.form.bottom[0][3] = d.total_text;
  s.form.bottom[0][1] = platform::text::to_capital_amount(amount);
  s.form.commission_total = to_text(commission_total_of(d.lines));
}

void remove_current_line(DocumentsState& s) { remove_line(s, s.detail.current_line); }

void add_line_from_navigation(DocumentsState& s, int row) {
  DetailState& d = s.detail;
  if (row < 0 || row >= d.navigation.size()) return;
  const QStringList& nav = d.navigation[row];
  for (int i = 0; i < d.lines.size(); ++i) {
    const QStringList& line = d.lines[i];
    if (line[kGoodsNumber] == nav.value(kNavNumber) && (line[kColour].isEmpty() || line[kSize].isEmpty())) {
      d.current_line = i;
      d.current_column = kColour;
      return;
    }
  }
  QStringList line = new_line(s, nav);
  blank_missing_stock(line);
  append_line(d, line);
  const int r = static_cast<int>(d.lines.size()) - 1;
  set_line_commission_rate(s, r);
  d.current_line = r;
  d.current_column = kColour;
}

// ---- writing back ---------------------------------------------------------------

bool save_detail_lines(DocumentsState& s, QString* refusal) {
  DetailState& d = s.detail;
  // What the user did not type is taken as the goods stand now, whichever line
  // was read last.
  {
    Table goods_table;
    bool followed = false;
    QString gone;
    if (goods_table.open(s.goods_table_path, s.table_password)) {
      for (int r = 0; r < d.lines.size(); ++r) followed = follow_goods_in(s, goods_table, r) || followed;
      // A line whose goods another window deleted or renumbered meanwhile would
      // keep the document naming a goods that is not there, for a goods given the
      // number later to take over.
      for (int r = 0; r < d.lines.size() && gone.isEmpty(); ++r) {
        const QString number = d.lines[r].value(kGoodsNumber);
        goods_table.first();
        if (!goods_table.find(eq(goods::kFieldGoodsNumber, number)))
          gone = kGoneGoodsLineMessage.arg(r + 1).arg(number);
      }
    }
    goods_table.close();
    if (followed) d.detail_loaded_line = -1;  // the working set was read from the cells before
    if (!gone.isEmpty()) {
      if (refusal) *refusal = gone;
      s.step_ok = false;
      return false;
    }
  }
  // A goods' price of now, taken by a line, may carry its amount past the bound.
  for (const QString& refused :
       {lines_separator_refusal(s.detail.lines), lines_money_refusal(s.detail.lines)}) {
    if (refused.isEmpty()) continue;
    if (refusal) *refusal = refused;
    s.step_ok = false;
    return false;
  }
  // A unit, colour, size or class renamed elsewhere since the window read the lines
  // was carried into the record: the lines keep the names of now.
  take_carried_line_names(d.lines, d.saved_lines, kept_lines_of(s, s.form.editing_number));
  s.lines_text = join_lines_text(s.detail.lines);
  Table table;
  const auto numbered = eq(kRetainedNumber, s.form.editing_number);
  // The save stands on its own write: a record that is not there, or a write or
  // commit that failed, is a failed save.
  bool ok = table.open(s.retained_table_path, s.table_password) && table.count(numbered) > 0 &&
            table.replace(numbered, kRetainedLines, s.lines_text) && table.commit();
  table.close();
  s.step_ok = ok;
  if (ok) {
    note_retained_shown(s, s.form.editing_number);
    d.saved_lines = d.lines;
    QStringList goods;
    for (const QStringList& line : d.lines) goods.append(line.value(kGoodsNumber));
    QVector<LineMarks> marks = d.marks;
    marks.resize(d.lines.size(), LineMarks{0, true});
    s.line_marks = {s.form.editing_number, goods, marks};
    d.saved_marks = marks;
  }
  return ok;
}

bool detail_lines_unsaved(const DocumentsState& s) {
  const DetailState& d = s.detail;
  if (d.lines.size() != d.saved_lines.size()) return true;
  // What a line took from its goods when read again (their cells, an untyped price
  // and what follows from them) is no edit of the user's: the next save takes the
  // goods as they stand then anyway.
  static const QList<int> from_goods = {kStockQuantity, kStockAmount, kGoodsPrice, kTotalQuantity, kTotalAmount,
                                        kBaseCost,      kBasePrice,   kAmount,     kProfit,        kCommissionAmount};
  for (int r = 0; r < d.lines.size(); ++r) {
    const bool typed = marks_of(d, r).typed_in(kPrice);
    // A price typed over the very price the line showed is the user's from now on.
    if (typed != d.saved_marks.value(r, LineMarks{0, true}).typed_in(kPrice)) return true;
    const QStringList& line = d.lines[r];
    const QStringList& saved = d.saved_lines[r];
    for (int c = 0; c < std::max(line.size(), saved.size()); ++c) {
      if (from_goods.contains(c) || (c == kPrice && !typed)) continue;
      if (line.value(c) != saved.value(c)) return true;
    }
  }
  return false;
}

void hand_back_detail_lines(DocumentsState& s) {
  s.detail.goods_table.reset();
  s.form.lines = split_lines_text(s.lines_text);
  recalculate_document_totals(s);
  show_profit_and_balance_note(s);
  s.form.commission_total = to_text(commission_total_of(s.form.lines));
}

}  // namespace documents
