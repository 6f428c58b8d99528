// The statistics window's ways down to the colour × size detail: 明细按钮, a
// double-click on a goods row and the quick goods lookup of 快捷编辑框.

#include <QSignalBlocker>

#include "core/shared/busy_window.h"
#include "platform/db/table.h"
#include "statistics/colour_size_detail.h"
#include "statistics/colour_size_detail_window.h"
#include "statistics/goods_lookup.h"
#include "statistics/goods_statistics.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

QString& detail_object_of(StatisticsKind kind) {
  return kind == StatisticsKind::kSales ? state.sales_detail_object : state.purchase_detail_object;
}

}  // namespace

void StatisticsWindow::open_all_goods_detail() {
  QString error;
  bool written = false;
  core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    if (!grid_holds_goods_table(kind_, 统计表->row_count(), 统计表->column_count())) return;
    written = write_all_goods_detail(state.full_copy_path, state.detail_table_path, state.table_password, &error);
    detail_object_of(kind_).clear();
  });
  if (!error.isEmpty()) show_notice(error, {}, NoticeIcon::kError);
  if (written) open_colour_size_detail_window(this);
}

void StatisticsWindow::open_goods_colour_size_detail() {
  const int row = 统计表->current_row();
  if (!goods_row_opens_detail(kind_, row, 统计表->row_count(), 统计表->column_count())) return;
  QString error;
  if (!write_goods_detail(state.full_copy_path, state.detail_table_path, state.table_password, 统计表->text(row, 1),
                          &error)) {
    show_notice(error, {}, NoticeIcon::kError);
    return;
  }
  detail_object_of(kind_) = 统计表->text(row, 2);
  open_colour_size_detail_window(this);
}

void StatisticsWindow::lookup_key_pressed(int code) {
  if (code != 13) return;
  if (组合框1->currentText().isEmpty()) {
    show_notice(kNoLookupKindMessage, {}, NoticeIcon::kQuestion);
  } else {
    const LookupWay way = lookup_way(kind_, 组合框1->currentIndex());
    const QString key = 快捷编辑框->text();
    if (way == LookupWay::kBarcode) {
      lookup_goods_by_barcode();
    } else if (way != LookupWay::kNone && !key.isEmpty()) {
      QStringList items;
      QString error;
      bool ok = false;
      if (way == LookupWay::kMnemonic) ok = lookup_goods_by_mnemonic(state.lookup_table_path, state.table_password, key, &items, &error);
      if (way == LookupWay::kName) ok = lookup_goods_by_name(state.lookup_table_path, state.table_password, key, &items, &error);
      if (way == LookupWay::kNumber) ok = lookup_goods_by_number(state.lookup_table_path, state.table_password, key, &items, &error);
      QList<platform::ui::TreeItemData> entries;
      for (const QString& item : items) entries << platform::ui::TreeItemData{item};
      {
        const QSignalBlocker quiet(明细树型框);
        明细树型框->clear_items();
        明细树型框->set_items(entries);
      }
      if (!ok) show_notice(error, {}, NoticeIcon::kError);
    }
  }
  明细树型框->setFocus();
  明细树型框->select(0);
}

void StatisticsWindow::lookup_goods_by_barcode() {
  const QString barcode = 快捷编辑框->text();
  // An empty key would find the first goods that has no barcode at all.
  if (barcode.isEmpty()) return;
  BarcodeItem item;
  bool found = false;
  bool written = false;
  QString error;
  const bool ran = core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    if (!find_goods_by_barcode(state.goods_table_path, state.table_password, barcode, &item, &found, &error) || !found)
      return;
    written = write_barcode_detail(state.lines_table_path, state.table_password, state.detail_table_path, item,
                                   日期框1->date(), 日期框2->date(), &error);
    if (!written) return;
    QString& caption = kind_ == StatisticsKind::kSales ? state.sales_report_caption : state.purchase_report_caption;
    // A barcode detail names no object, and its caption takes the sales form on either side.
    caption = detail_item_caption(StatisticsKind::kSales, QString(), 日期框1->date(), 日期框2->date(), QString());
    detail_object_of(kind_).clear();
  });
  if (!error.isEmpty())
    show_notice(error, {}, NoticeIcon::kError);
  else if (ran && !found)
    show_notice(kLookupNotFoundMessage, {}, NoticeIcon::kQuestion);
  if (written) open_colour_size_detail_window(this);
}

}  // namespace statistics
