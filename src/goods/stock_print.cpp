/*
 * Keeps the choices for a printed stock report in an ini section and builds that report from the
 * goods work table. Choices are lists of ticks stored as text such as "1|0|1", so a tick belongs
 * to a content, method or warehouse purely by its position. When the warehouse list changes,
 * stored ticks therefore have to be dropped, cut or moved to new places, and an edited set is
 * merged with what the file holds at that moment. Building a report reads the goods into memory
 * first, because the widest matrix fixes the column count, then sets up the page and title and
 * appends one block per goods and two closing lines.
 */
#include "goods/stock_print.h"

#include <algorithm>

#include "core/shared/matrix_text.h"
#include "goods/goods_editor.h"
#include "goods/goods_table.h"
#include "goods/size_classes.h"
#include "goods/stock_matrix.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/section_edits.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace goods {

using core::MatrixText;
using platform::print::Report;

// The order matters: a name's place in this list is the place of its tick, and
// read_stock_print_options reads exactly six content ticks.
QStringList stock_print_content_names() {
  return {QStringLiteral("库存数量表"), QStringLiteral("库存总量表"), QStringLiteral("库存金额表"),
          QStringLiteral("库存总额表"), QStringLiteral("库存单价表"), QStringLiteral("标签价格表")};
}

QStringList stock_print_method_names() { return {QStringLiteral("当前商品"), QStringLiteral("全部商品")}; }

// The result has `count` entries whatever the text holds: missing parts read as unticked, surplus
// parts are ignored, and only a part that is exactly "1" is ticked. "1|0|x" with count 4 gives
// true, false, false, false.
QList<bool> read_checklist_flags(const QString& text, int count) {
  const QStringList parts = text.split(u'|', Qt::KeepEmptyParts);
  QList<bool> ticked;
  for (int i = 0; i < count; ++i) ticked << (i < parts.size() && parts[i] == QLatin1String("1"));
  return ticked;
}

// The inverse of read_checklist_flags. An empty list gives an empty text, which the functions that
// drop or cut warehouse ticks treat as nothing stored.
QString join_checklist_flags(const QList<bool>& ticked) {
  QStringList parts;
  for (bool t : ticked) parts << (t ? QStringLiteral("1") : QStringLiteral("0"));
  return parts.join(u'|');
}

// Without stored keys all six contents are ticked, the second of the two methods is chosen and the
// page is portrait. `warehouse_count` sets the length of the warehouse list, so the caller must
// pass the size of the list the ticks are meant for.
StockPrintOptions read_stock_print_options(const QString& file, int warehouse_count) {
  using platform::settings::ini_read;
  StockPrintOptions o;
  o.contents = read_checklist_flags(
      ini_read(file, kStockPrintSection, kStockPrintContentsKey, QStringLiteral("1|1|1|1|1|1")), 6);
  o.methods = read_checklist_flags(
      ini_read(file, kStockPrintSection, kStockPrintMethodKey, QStringLiteral("0|1")), 2);
  // The default "1" ticks the first warehouse alone: with three warehouses it reads as true,
  // false, false.
  o.warehouses = read_checklist_flags(
      ini_read(file, kStockPrintSection, kStockPrintWarehousesKey, QStringLiteral("1")), warehouse_count);
  o.portrait = ini_read(file, kStockPrintSection, kStockPrintPortraitKey, QStringLiteral("1")) == "1";
  return o;
}

// Takes out the tick of a deleted warehouse so that those after it move up with their warehouses:
// "1|0|1" without position 0 becomes "0|1". Having nothing to remove counts as success; false
// comes only from a failed write.
bool drop_stock_print_warehouse(const QString& file, int position) {
  // A missing key reads as the empty text: nothing stored, nothing to move.
  const QString stored = platform::settings::ini_read(file, kStockPrintSection, kStockPrintWarehousesKey);
  if (stored.isEmpty()) return true;
  QStringList ticks = stored.split(u'|');
  // Splitting never gives an empty list, even for an empty text, so without the earlier return
  // position 0 would pass this check and cause a write.
  if (position < 0 || position >= ticks.size()) return true;
  ticks.removeAt(position);
  return platform::settings::ini_write(file, kStockPrintSection, kStockPrintWarehousesKey, ticks.join(u'|'));
}

// Cuts ticks from the end until `count` are left: "1|0|1|1" with count 2 becomes "1|0". A count
// below 1 leaves the stored list as it is.
bool cut_stock_print_warehouses(const QString& file, int count) {
  const QString stored = platform::settings::ini_read(file, kStockPrintSection, kStockPrintWarehousesKey);
  if (stored.isEmpty()) return true;
  QStringList ticks = stored.split(u'|');
  if (count < 1 || ticks.size() <= count) return true;
  ticks = ticks.mid(0, count);
  return platform::settings::ini_write(file, kStockPrintSection, kStockPrintWarehousesKey, ticks.join(u'|'));
}

namespace {

// Both ways of saving turn options into keys here. The keys and the "1"/"0" form must match what
// read_stock_print_options reads, so a new option has to be added in both places.
platform::settings::KeyValues stock_print_values(const StockPrintOptions& o) {
  return {{kStockPrintContentsKey, join_checklist_flags(o.contents)},
          {kStockPrintMethodKey, join_checklist_flags(o.methods)},
          {kStockPrintWarehousesKey, join_checklist_flags(o.warehouses)},
          {kStockPrintPortraitKey, o.portrait ? QStringLiteral("1") : QStringLiteral("0")}};
}

}  // namespace

// Writes all the options as given, without merging them with the stored ones as
// save_stock_print_edits does. `error` may be null and is set only on failure.
bool save_stock_print_options(const QString& file, const StockPrintOptions& o, QString* error) {
  const platform::settings::SectionSave saved =
      platform::settings::write_section(file, kStockPrintSection, stock_print_values(o));
  if (!saved.ok && error) *error = saved.message;
  return saved.ok;
}

namespace {

QStringList tick_texts(const QList<bool>& ticks) {
  QStringList texts;
  for (bool t : ticks) texts << (t ? QStringLiteral("1") : QStringLiteral("0"));
  return texts;
}

}  // namespace

WarehousePlaces WarehousePlaces::same(int count) {
  WarehousePlaces same;
  for (int i = 0; i < count; ++i) same.places << i;
  same.count_now = count;
  return same;
}

// Gives, for each warehouse in `listed`, its index in `now`, or -1 when it is no longer there.
// With codes 1, 2, 3 listed and 1, 3 left, the places are 0, -1, 1.
WarehousePlaces warehouse_places_of_now(const QList<WarehouseEntry>& now,
                                        const QList<WarehouseAsShown>& listed,
                                        const WarehouseHistory& history) {
  WarehousePlaces out;
  out.count_now = static_cast<int>(now.size());
  for (const WarehouseAsShown& shown : listed) {
    int place = -1;
    for (int i = 0; i < now.size() && place < 0; ++i) {
      if (!platform::text::num_equal(platform::text::to_number(now[i].code),
                                     platform::text::to_number(shown.code)))
        continue;
      // An equal code is not enough, since it may have passed to another warehouse: the history
      // must still know the entry as the one shown. The first entry with the code decides, so the
      // search ends here even when it is turned down.
      if (warehouse_name_of_now(now[i].name, history, shown)) place = i;
      break;
    }
    out.places << place;
  }
  return out;
}

namespace {

// The window's ticks of its own list moved to the places of the list of now;
// a place it has no warehouse for keeps `stored`.
QList<bool> ticks_at_places(const QList<bool>& window_ticks, const WarehousePlaces& at,
                            const QList<bool>& stored) {
  QList<bool> out = stored;
  for (int i = 0; i < at.places.size(); ++i) {
    const int place = at.places[i];
    // With stored ticks 1|0|1, places 0, -1, 1 and window ticks 0|1|1, the result is 0|1|1: the
    // second window tick has no place, and the third stored tick is not touched.
    if (place >= 0 && place < out.size()) out[place] = window_ticks.value(i);
  }
  return out;
}

}  // namespace

// Merges the window's choices into the stored ones. `loaded` is what the window read and `typed`
// what it holds now; their difference is what the user turned. The tick lists are merged here,
// tick by tick, while the portrait choice goes to save_section_edits with its loaded, shown and
// typed values.
platform::settings::SectionSave save_stock_print_edits(const QString& file, const WarehousePlaces& warehouses,
                                                       const StockPrintOptions& loaded,
                                                       const StockPrintOptions& shown,
                                                       const StockPrintOptions& typed,
                                                       const QString& refusal) {
  // A list is stored under one key, but each of its ticks is a choice of its own:
  // the ticks this user turned land on the list as stored now, beside those another
  // window turned meanwhile, so the list's key changed elsewhere refuses nothing.
  // The ticks stored beyond the list of now stay as stored.
  const qsizetype stored_ticks =
      platform::settings::ini_read(file, kStockPrintSection, kStockPrintWarehousesKey).split(u'|').size();
  // With three warehouses now and five ticks stored, count is 5; reading only three would lose the
  // last two when the key is rewritten.
  const int count = std::max(warehouses.count_now, static_cast<int>(stored_ticks));
  const StockPrintOptions now = read_stock_print_options(file, count);
  // The window's warehouse ticks as places of the list of now: a warehouse deleted
  // or added since the window read its list moved the places of those after it.
  StockPrintOptions window_loaded = loaded;
  StockPrintOptions window_typed = typed;
  // Both lists are laid over the same stored ticks, so a place the window has no warehouse for is
  // equal in both and does not look like a tick the user turned.
  window_loaded.warehouses = ticks_at_places(loaded.warehouses, warehouses, now.warehouses);
  window_typed.warehouses = ticks_at_places(typed.warehouses, warehouses, now.warehouses);
  // All three start from the options just read, so the lists count as unchanged since loading and
  // only the portrait choice keeps the window's own history.
  StockPrintOptions was_loaded = now;
  StockPrintOptions was_shown = now;
  StockPrintOptions wanted = now;
  was_loaded.portrait = loaded.portrait;
  was_shown.portrait = shown.portrait;
  wanted.portrait = typed.portrait;
  for (QList<bool> StockPrintOptions::*list :
       {&StockPrintOptions::contents, &StockPrintOptions::methods, &StockPrintOptions::warehouses}) {
    const std::optional<QStringList> ticks = merge_typed_values(
        tick_texts(now.*list), tick_texts(window_loaded.*list), tick_texts(window_typed.*list));
    // One list that cannot be merged refuses the whole save, before anything has been written.
    if (!ticks) {
      platform::settings::SectionSave refused;
      refused.refused = true;
      refused.message = refusal;
      return refused;
    }
    QList<bool>& out = wanted.*list;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = ticks->value(i) == QLatin1String("1");
  }
  // The reader passed along uses the same `count`, so the warehouse lists it returns are as long
  // as those being compared.
  return platform::settings::save_section_edits<StockPrintOptions>(
      file, kStockPrintSection, was_loaded, was_shown, wanted, stock_print_values,
      [&] { return read_stock_print_options(file, count); }, platform::settings::LeftKeys::kStoreShown, refusal);
}

namespace {

// Appends rows to the report being built.
class StockReportWriter {
 public:
  explicit StockReportWriter(Report* report) : r_(report) {}

  // One row whose cells are merged across the report; the text in column 1.
  void line(const QString& text, bool bold = false) {
    const int row = r_->append_row();
    // A report of one column has nothing to merge.
    if (r_->column_count() > 1) r_->merge(row, 1, 1, r_->column_count());
    r_->set_text(row, 1, text);
    if (bold) r_->set_bold(row, 1, 1, 1, true);
  }

  // One row per matrix row, one cell per column, the header row bold, all lines
  // drawn over the block as wide as its last row.
  void matrix(const QString& text) {
    const MatrixText m = MatrixText::parse(text);
    if (m.empty()) return;
    const int columns = r_->column_count();
    // Report rows and columns count from 1. This must be taken before the loop appends rows, as
    // the borders start here.
    const int first = r_->row_count() + 1;
    for (int i = 0; i < m.row_count(); ++i) {
      const int row = r_->append_row();
      const QStringList& cells = m.row(i);
      // Cells beyond the report's columns are left out.
      for (int c = 0; c < std::min<int>(cells.size(), columns); ++c) {
        r_->set_text(row, c + 1, core::matrix_cell_empty(cells[c]) ? QString() : cells[c]);
      }
      if (i == 0) r_->set_bold(row, 1, 1, columns, true);
    }
    const int width = std::min<int>(m.row(m.row_count() - 1).size(), columns);
    if (width > 0) r_->set_borders(first, 1, m.row_count(), width, platform::print::kBorderAll);
  }

 private:
  Report* r_;
};

void print_goods_stock_block(StockReportWriter& out, const GoodsRecord& g,
                             const StockReportRequest& request) {
  const StockPrintOptions& o = request.options;
  const ExtensionFlags flags = parse_extension_flags(g.extension_flags);
  const QStringList flag_parts = g.extension_flags.split(u'|', Qt::KeepEmptyParts);
  // Only a fourth flag of exactly "0" turns this off. With fewer than four flags value(3) is an
  // empty string, so several units are assumed.
  const bool several_units = flag_parts.value(3) != QLatin1String("0");
  const QString unit = current_unit(g.units, several_units);
  const QString& currency = request.currency;

  out.line(QString());
  out.line(QStringLiteral("商品名称：") + g.name, true);
  out.line(QStringLiteral("商品编号：") + g.number, true);
  out.line(QStringLiteral("可选计量单位：") + g.units + QStringLiteral("    当前计量单位：") + unit);

  for (int i = 0; i < request.warehouses.size(); ++i) {
    // Ticks and warehouses are matched by index; a warehouse without a tick of its own is skipped.
    if (!o.warehouses.value(i)) continue;
    const WarehouseEntry& w = request.warehouses[i];
    QString quantity, amount;
    // Codes are compared as text here. If no entry matches, both figures stay empty and nothing is
    // printed for this warehouse; if several match, the last one counts.
    for (const WarehouseStock& s : g.stock) {
      if (s.code == w.code) {
        quantity = s.quantity;
        amount = s.amount;
      }
    }
    if (o.contents.value(kPrintWarehouseQuantities) && !quantity.isEmpty()) {
      if (!flags.quantity_matrix) {
        out.line(w.name + QStringLiteral("库存数量：") + quantity + unit);
      } else {
        out.line(w.name + QStringLiteral("：") + unit);
        out.matrix(quantity);
      }
    }
    if (o.contents.value(kPrintWarehouseAmounts) && !amount.isEmpty()) {
      if (!flags.amount_matrix) {
        out.line(w.name + QStringLiteral("库存金额：") + amount + currency);
      } else {
        out.line(w.name + QStringLiteral("：") + currency);
        out.matrix(amount);
      }
    }
  }
  if (o.contents.value(kPrintTotalQuantities) && !g.total_quantity.isEmpty()) {
    if (!flags.quantity_matrix) {
      out.line(QStringLiteral("库存总数量：") + g.total_quantity + unit);
    } else {
      out.line(unit);
      out.matrix(g.total_quantity);
    }
  }
  if (o.contents.value(kPrintTotalAmounts) && !g.total_amount.isEmpty()) {
    if (!flags.amount_matrix) {
      out.line(QStringLiteral("库存总金额：") + g.total_amount + currency);
    } else {
      out.line(currency);
      out.matrix(g.total_amount);
    }
  }
  if (o.contents.value(kPrintUnitPrices) && !g.total_quantity.isEmpty()) {
    if (!flags.amount_matrix) {
      // The quantity may be a matrix even where the amount is a single figure, so both are reduced
      // to grand totals before the price is worked out.
      QString price =
          unit_price_text(matrix_grand_total(g.total_amount), matrix_grand_total(g.total_quantity));
      if (price.isEmpty()) price = QStringLiteral("0");
      out.line(QStringLiteral("商品库存单价：") + price + currency + "/" + unit);
    } else {
      out.line(currency + "/" + unit);
      out.matrix(
          unit_price_matrix(MatrixText::parse(g.total_quantity), MatrixText::parse(g.total_amount)).text());
    }
  }
  if (o.contents.value(kPrintLabelPrices) && !g.price.isEmpty()) {
    if (!flags.price_matrix) {
      out.line(QStringLiteral("商品标签价格：") + g.price + currency + "/" + unit);
    } else {
      out.line(currency + "/" + unit);
      out.matrix(g.price);
    }
  }
}

}  // namespace

// Returns false only when the work table cannot be opened, leaving `report` and `page` untouched.
// A goods number that is not found still gives a report, with just the title and the closing
// lines.
bool build_stock_report(const StockReportRequest& request, Report* report, platform::print::PageSetup* page,
                        QString* error) {
  platform::db::Table work;
  if (!work.open(request.work_table_path, request.password)) {
    if (error) *error = work.error();
    return false;
  }
  // Every goods printed is read first, so the widest matrix sets the columns.
  QList<GoodsRecord> goods;
  // The requested column count is a lower bound for the current goods: 4 requested and a goods
  // shaped with 6 columns give 6.
  int columns = request.options.current_goods() ? request.goods_columns : 0;
  if (request.options.all_goods()) {
    for (work.first(); !work.eof(); work.next()) goods << read_goods_record(work);
  } else if (work.first() && work.find(platform::db::eq(kFieldGoodsNumber, request.goods_number))) {
    goods << read_goods_record(work);
  }
  for (const GoodsRecord& g : goods) columns = std::max(columns, core::matrix_shape(g.row_col).columns);
  // The page width is divided by this number below, so it must not be 0, as it would be with no
  // goods read.
  columns = std::max(columns, 1);

  *page = platform::print::PageSetup();
  page->paper = platform::print::kPaperCustom;  // no size of its own: A4
  page->orientation = request.options.portrait ? platform::print::Orientation::kPortrait
                                               : platform::print::Orientation::kLandscape;
  page->left = page->right = page->bottom = 230;
  page->top = 100;
  page->rows_per_page = 0;

  report->clear();
  report->set_size(2, columns);
  // The columns share the printable width equally, so the page's orientation and margins have to
  // be set before this.
  report->set_column_width(1, columns, page->printable_width() / columns);
  report->merge(1, 1, 2, columns);
  report->set_text(1, 1, kStockReportTitle);
  report->set_alignment(1, 1, 2, columns, 5);
  report->set_bold(1, 1, 2, columns, true);
  report->set_font_size(1, 1, 2, columns, report->default_font_size() * 1.5);

  // The writer only appends, so the blocks follow the two title rows in the order the goods were
  // read.
  StockReportWriter out(report);
  for (const GoodsRecord& g : goods) print_goods_stock_block(out, g, request);
  out.line(QStringLiteral("打印时间：") + platform::text::date_text(platform::text::now()));
  out.line(QStringLiteral("打印人员：") + request.operator_name);
  return true;
}

}  // namespace goods
