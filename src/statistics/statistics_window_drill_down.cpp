// The statistics window's ways down to the colour × size detail: 明细按钮, a
// double-click on a goods row and the quick goods lookup of 快捷编辑框.

#include <QSignalBlocker>

#include "core/shared/busy_window.h"
#include "platform/db/table.h"
#include "platform/text/gbk_text.h"
#include "statistics/colour_size_detail.h"
#include "statistics/colour_size_detail_window.h"
#include "statistics/goods_lookup.h"
#include "statistics/goods_statistics.h"
#include "statistics/statistics_choices.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

QString StatisticsWindow::tree_object() const {
  auto current_text = [](const platform::ui::Tree* tree) {
    const int current = tree->selected();
    return current < 0 ? QString() : tree->text(current);
  };
  if (明细树型框->count() > 0) return current_text(明细树型框);
  if (const QString key = platform::text::trim_blanks(快捷编辑框->text()); !key.isEmpty()) return key;
  return current_text(分类目录树型框);
}

void StatisticsWindow::open_detail(const QString& detail_table, const QString& object, const QDate& start,
                                   const QDate& end, const QString& mode) {
  DetailSetup setup;
  setup.table_path = detail_table;
  setup.password = session_.table_password;
  setup.start = start;
  setup.end = end;
  setup.mode = mode;
  setup.object = object;
  setup.range_title = gathered_.range_title;
  setup.row_caption = row_axis_caption(session_);
  setup.column_caption = column_axis_caption(session_);
  open_colour_size_detail_window(this, setup);
}

void StatisticsWindow::open_all_goods_detail() {
  QString error;
  const QString detail_table = detail_table_file(new_window_suffix(QStringLiteral("mx")));
  bool written = false;
  core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    if (!grid_holds_goods_table(kind_, 统计表->row_count(), 统计表->column_count())) return;
    // The lines the grid counts, no more: its object line names what they are.
    written = write_all_goods_detail(files_.full_copy, detail_table, session_.table_password, shown_lines_, &error);
  });
  if (!error.isEmpty()) show_notice(error, {}, NoticeIcon::kError);
  if (!written) return remove_scratch_tables({detail_table});
  open_detail(detail_table, shown_object_, gathered_.start, gathered_.end, gathered_.mode);
}

void StatisticsWindow::open_goods_colour_size_detail() {
  const int row = 统计表->current_row();
  if (!goods_row_opens_detail(kind_, row, 统计表->row_count(), 统计表->column_count())) return;
  QString error;
  const QString detail_table = detail_table_file(new_window_suffix(QStringLiteral("mx")));
  // The goods' lines among those the grid counts, so that the detail's totals are
  // the row's figures.
  if (!write_goods_detail(files_.full_copy, detail_table, session_.table_password, shown_lines_, 统计表->text(row, 1),
                          &error)) {
    remove_scratch_tables({detail_table});
    show_notice(error, {}, NoticeIcon::kError);
    return;
  }
  open_detail(detail_table, 统计表->text(row, 2), gathered_.start, gathered_.end, gathered_.mode);
}

void StatisticsWindow::lookup_key_pressed(int code) {
  if (code != 13) return;
  if (组合框1->currentText().isEmpty()) {
    show_notice(kNoLookupKindMessage, {}, NoticeIcon::kQuestion);
  } else {
    const LookupWay way = lookup_way(kind_, 组合框1->currentIndex());
    const QString key = platform::text::trim_blanks(快捷编辑框->text());
    if (way == LookupWay::kBarcode) {
      lookup_goods_by_barcode();
    } else if (way != LookupWay::kNone && !key.isEmpty()) {
      QList<LookupItem> items;
      QString error;
      const QString& table = files_.lookup_table;
      const QString& password = session_.table_password;
      // The goods as they are now: one renamed or added since the window opened is
      // found under its name of now, never under the name it gave up.
      bool ok = write_goods_lookup_table(goods_table_of(session_), password, table, &error);
      if (ok && way == LookupWay::kMnemonic) ok = lookup_goods_by_mnemonic(table, password, key, &items, &error);
      if (ok && way == LookupWay::kName) ok = lookup_goods_by_name(table, password, key, &items, &error);
      if (ok && way == LookupWay::kNumber) ok = lookup_goods_by_number(table, password, key, &items, &error);
      QList<platform::ui::TreeItemData> entries;
      for (const LookupItem& item : items) entries << platform::ui::TreeItemData{item.text()};
      {
        const QSignalBlocker quiet(明细树型框);
        明细树型框->clear_items();
        明细树型框->set_items(entries);
        for (int i = 0; i < items.size(); ++i) 明细树型框->set_value(i, items[i].goods_number);
      }
      if (!ok) show_notice(error, {}, NoticeIcon::kError);
    }
  }
  明细树型框->setFocus();
  明细树型框->select(0);
}

void StatisticsWindow::lookup_goods_by_barcode() {
  // Blanks around it and full-width digits (an input method left on) are read as
  // the lookup reads a typed key.
  const QString barcode = 快捷编辑框->text();
  // An empty key would find the first goods that has no barcode at all.
  if (platform::text::typed_key(barcode).isEmpty()) return;
  BarcodeItem item;
  bool found = false;
  bool written = false;
  QString error;
  const QDate start = 日期框1->date(), end = 日期框2->date();
  const QString detail_table = detail_table_file(new_window_suffix(QStringLiteral("mx")));
  const bool ran = core::run_with_busy_window(时钟1, this, [&] {
    platform::db::close_all_tables();
    if (!find_goods_by_barcode(goods_table_of(session_), session_.table_password, barcode, &item, &found, &error) ||
        !found)
      return;
    written = write_barcode_detail(folder(), session_.table_password, detail_table, item, start, end, &error);
    if (!written) return;
    // A barcode detail names no object, and its caption takes the sales form on either side.
    report_caption_ = detail_item_caption(StatisticsKind::kSales, QString(), start, end, QString());
  });
  if (!error.isEmpty())
    show_notice(error, {}, NoticeIcon::kError);
  else if (ran && !found)
    show_notice(kLookupNotFoundMessage, {}, NoticeIcon::kQuestion);
  if (!written) return remove_scratch_tables({detail_table});
  // Its lines are those of the date boxes now, read from the year tables, not the
  // gathered ones.
  const QListWidgetItem* mode = 统计方式列表框->currentItem();
  open_detail(detail_table, tree_object(), start, end, mode ? mode->text() : QString());
}

}  // namespace statistics
