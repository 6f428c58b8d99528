#include "statistics/goods_lookup.h"

#include "core/shared/matrix_text.h"
#include "documents/editor/document_texts.h"
#include "documents/posting/document_files.h"
#include "goods/stock_matrix.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "statistics/gathering.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using platform::db::Condition;
using platform::db::Record;
using platform::db::Table;

namespace {

const QString kMnemonicField = QStringLiteral("助记码");
const QString kLookupNumberField = QStringLiteral("商品编号");
const QString kLookupNameField = QStringLiteral("商品名称");
const QString kComposite = QStringLiteral("综合");

// The fields of the detail table a barcode writes, in their order.
const QStringList kBarcodeDetailFields = {
    QStringLiteral("编号"), QStringLiteral("实际编号"), QStringLiteral("名称"), QStringLiteral("颜色"),
    QStringLiteral("尺码"), QStringLiteral("数量"),     QStringLiteral("单位"), QStringLiteral("金额"),
    QStringLiteral("利润"), QStringLiteral("日期"),     QStringLiteral("单据号")};

// The items of the lookup table's records that meet `which`, in table order; the
// first one only when `first_only`.
bool lookup(const QString& lookup_table_path, const QString& password, const Condition& which, bool first_only,
            QList<LookupItem>* items, QString* error) {
  items->clear();
  Table t;
  if (!t.open(lookup_table_path, password)) return fail(error, t.error());
  const bool read = t.for_each(which, [&](const Record& r) {
    items->append({r.text(kLookupNumberField), r.text(kLookupNameField)});
    return !first_only;
  });
  if (!read) return fail(error, t.error());
  t.close();
  return true;
}

}  // namespace

LookupWay lookup_way(StatisticsKind kind, int entry_index) {
  switch (entry_index) {
    case 0:
      return LookupWay::kMnemonic;
    case 1:
      return LookupWay::kName;
    case 2:
      return kind == StatisticsKind::kSales ? LookupWay::kNumber : LookupWay::kBarcode;
    case 3:
      return kind == StatisticsKind::kSales ? LookupWay::kBarcode : LookupWay::kNone;
    default:
      return LookupWay::kNone;
  }
}

bool lookup_goods_by_mnemonic(const QString& lookup_table_path, const QString& password, const QString& key,
                              QList<LookupItem>* items, QString* error) {
  // An empty prefix would list every goods. A key typed with the input method on
  // (full-width letters and digits) is the plain key.
  if (platform::text::typed_key(key).isEmpty()) return true;
  return lookup(lookup_table_path, password, platform::db::starts_with_typed_key(kMnemonicField, key), false,
                items, error);
}

bool lookup_goods_by_name(const QString& lookup_table_path, const QString& password, const QString& key,
                          QList<LookupItem>* items, QString* error) {
  if (key.isEmpty()) return true;
  return lookup(lookup_table_path, password, platform::db::eq(kLookupNameField, key), true, items, error);
}

bool lookup_goods_by_number(const QString& lookup_table_path, const QString& password, const QString& key,
                            QList<LookupItem>* items, QString* error) {
  if (platform::text::typed_key(key).isEmpty()) return true;
  return lookup(lookup_table_path, password, platform::db::eq_typed_key(kLookupNumberField, key), true, items,
                error);
}

bool find_goods_by_barcode(const QString& goods_table_path, const QString& password, const QString& barcode,
                           BarcodeItem* item, bool* found, QString* error) {
  *found = false;
  // An empty scan would find the first goods that has no barcode yet.
  const QStringList forms = platform::text::typed_key_forms(barcode);
  const QString key = platform::text::typed_key(barcode);
  if (key.isEmpty()) return true;
  Table t;
  if (!t.open(goods_table_path, password)) return fail(error, t.error());
  const bool read = t.for_each({}, [&](const Record& r) {
    const QString barcodes = r.text(QStringLiteral("总条码"));
    if (barcodes.isEmpty()) return true;
    if (!goods::read_extension_flags(r.text(QStringLiteral("扩展方式"))).barcode_matrix) {
      // A barcode typed by hand into the goods card is stored as typed: it is the
      // plain key it shows.
      if (platform::text::typed_key(barcodes) != key) return true;
      *item = {r.text(kLookupNumberField), kComposite, kComposite};
    } else {
      // The matrix's cells are compared whole: its separators have full-width
      // forms a colour or size name may hold.
      QString row, column, size, colour;
      for (const QString& form : forms) {
        core::parse_composite_barcode(barcodes, form, &row, &column, &size, &colour);
        if (platform::text::to_number(row) != 0) break;
      }
      if (platform::text::to_number(row) == 0) return true;
      *item = {r.text(kLookupNumberField), colour, size};
    }
    *found = true;
    return false;
  });
  if (!read) return fail(error, t.error());
  t.close();
  return true;
}

bool write_barcode_detail(const QString& folder, const QString& password, const QString& detail_table_path,
                          const BarcodeItem& item, const QDate& start, const QDate& end, QString* error) {
  const platform::db::FieldList lines = documents::document_line_fields();
  platform::db::FieldList ordered;
  for (const QString& name : kBarcodeDetailFields) {
    for (const platform::db::FieldDef& f : lines)
      if (f.name == name) ordered << f;
  }
  if (!platform::db::create_table(detail_table_path, ordered, password))
    return fail(error, platform::db::last_error());
  const Condition wanted = platform::db::eq(QStringLiteral("编号"), item.goods_number) &&
                           platform::db::eq(QStringLiteral("颜色"), item.colour) &&
                           platform::db::eq(QStringLiteral("尺码"), item.size);
  return append_period_lines(detail_table_path, folder, password, start, end, wanted, error);
}

}  // namespace statistics
