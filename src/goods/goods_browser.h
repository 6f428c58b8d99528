#pragma once

// The goods browser's work on the tables, without its window: the state it shares
// with the goods editor, the work copy spkcbk.edb of the selected class, the texts
// of a browser row, and the barcode completion run when the browser opens.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "goods/goods_table.h"

namespace goods {

inline const QString kBrowserPrintTitlePrefix = QStringLiteral("仓库商品设置表-");
// The goods stored under a browser row's number is not the one the row shows.
inline const QString kBrowserGoodsChangedMessage =
    QStringLiteral("编号为%1的商品已在别处修改，请重新选择分类后再删除");
// A class the browser's tree shows was deleted in the class window since.
inline const QString kBrowserClassGoneMessage = QStringLiteral("商品分类“%1”已不存在，请重新选择分类");

// The browser's selected class, and the per-row lists that run
// parallel to its goods rows (element k for work-copy record k + 1).
struct GoodsBrowserState {
  // "\"-joined path of the selected class, as 分类 holds it.
  QString goods_class_path;
  // The selected class's 编号 (the label 分类编号标签), and when it was chosen
  // (class_code_history().now()): a code freed since is another class's.
  QString class_code;
  quint64 class_chosen_at = 0;
  qint64 class_record = 0;  // its record in the class table (0: not known)
  QStringList browser_units;
  QStringList browser_expansion_flags;
  // "仓库商品设置表-" + the class title; empty until a leaf class was selected.
  QString browser_print_title;
};

// Empties the work copy and fills it with the goods of the class: those whose
// 分类 is the class path or lies under it. False when either step failed.
[[nodiscard]] bool fill_goods_work_copy(const QString& class_path);

// The cells of one browser row.
struct GoodsBrowserRow {
  QString number;
  QString name;
  QString quick_code;
  bool quantity_matrix = false;  // column 4
  bool amount_matrix = false;    // 5
  bool price_matrix = false;     // 6
  bool barcode_matrix = false;   // 7
  QString base_unit;             // 8
  QString unit_names;            // 9
  bool stopped = false;          // 10

  friend bool operator==(const GoodsBrowserRow&, const GoodsBrowserRow&) = default;
};
GoodsBrowserRow browser_row_of(const GoodsRecord& record);

// What of each goods record is read.
enum class GoodsRead {
  kWhole,
  kListFields,  // read_goods_list_fields: what the browser shows
};
// Every record of the work copy, in table order, handed over one at a time, none kept.
void walk_goods_work_copy(const std::function<void(const GoodsRecord&)>& fn, GoodsRead read = GoodsRead::kWhole);

// Gives every goods with a barcode matrix (flag 5 of 扩展方式) and an empty 总条码
// the layout of its price matrix (or, without one, of its quantity matrix) with
// its numbers taken out (clear_matrix_numbers). Returns how many goods were
// completed.
int complete_goods_barcodes();

}  // namespace goods
