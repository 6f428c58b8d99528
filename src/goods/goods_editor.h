#pragma once

// The goods editor's work on the tables, without its window: the editor state,
// automatic numbering, saving, modifying and deleting a goods in spkc.edb, the
// browser's work copy spkcbk.edb and the commission rates tcb.edb, the colour
// rows and size columns of the goods' matrices, the extension flags and the units.
//
// The window ("商品基本属性", goods_editor_window.h) reads its boxes into a
// GoodsForm, calls these routines and shows the messages they hand back.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "goods/goods_table.h"
#include "goods/stock_matrix.h"
#include "goods/stock_overview.h"
#include "platform/ui/dialogs.h"

namespace goods {

// A message for the window to show, in order.
struct EditorMessage {
  QString text;
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;

  friend bool operator==(const EditorMessage&, const EditorMessage&) = default;
};

struct EditorOutcome {
  bool ok = false;
  QList<EditorMessage> messages;
};

inline const QString kCannotNumberMessage = QStringLiteral("系统不能自动编号，请你手工输入编号");
inline const QString kDuplicateParameterMessage = QStringLiteral("参数重复");
inline const QString kParameterHoldsStockMessage = QStringLiteral("发现指定参数有数量或金额，不能删除");
inline const QString kSingleStockBlocksMatrixMessage =
    QStringLiteral("发现该商品有不分颜色尺码的数量或金额，不能改为表格化");
inline const QString kSaveDoneMessage = QStringLiteral("保存完成");
inline const QString kLabelPricesDifferMessage = QStringLiteral(
    "各颜色尺码的标签价格不同，关闭价格表格化后商品只有一个价格：请先统一各颜色尺码的标签价格");
inline const QString kBarcodesDifferMessage =
    QStringLiteral("各颜色尺码有各自的条码，关闭条码表格化后商品只有一个条码：请在条码框中填写商品的条码");
// A goods is filed only under a class the class table has.
inline const QString kGoodsClassGoneMessage =
    QStringLiteral("商品分类“%1”已不存在，请关闭本窗口，在商品预览中重新选择分类");
// The size class the window chose (小分类) was renamed or deleted since.
inline const QString kSizeClassGoneMessage = QStringLiteral("型号分类“%1”已不存在，请重新选择型号");
// A goods number documents still name (a deleted goods' posted or kept lines).
inline const QString kGoodsNumberNamedMessage = QStringLiteral("商品编号%1仍被%2使用，请换一个编号");
// A unit the window offered was renamed or removed in the units list since.
inline const QString kUnitGoneMessage = QStringLiteral("计量单位“%1”已不在计量单位列表中，请重新选择计量单位");
// A colour or size the window offered was renamed or deleted in its list since:
// %1 the axis (颜色, 尺码), %2 the name chosen.
inline const QString kMatrixEntryGoneMessage = QStringLiteral("%1“%2”已不在%1列表中，请重新选择%1");
inline const QString kModifyDoneMessage = QStringLiteral("修改成功");
inline const QString kDeleteDoneMessage = QStringLiteral("删除成功");

// The axes of the matrix: colours are its rows (纵向), sizes its columns (横向).
enum class MatrixAxis { kColour, kSize };

// What the editor holds besides its boxes. Texts are those of the goods record:
// "loaded" as the goods was read, "working" as edited.
struct GoodsEditorState {
  bool is_new = true;
  // The number of the goods the form shows; modify and delete act on this goods,
  // whatever the number box says. Empty for a new goods not yet saved.
  QString loaded_number;
  // The goods' record in spkc.edb (0: none found): modify acts on this goods, under
  // the number it has now, even when its number passed to another goods meanwhile.
  qint64 loaded_key = 0;
  // 分类 as loaded: a modify keeps the stored class unless the form's differs from
  // it, so a class renamed or moved by the class window since is not undone.
  QString loaded_class_path;
  // The record as the form showed it when loaded or last stored: a modify writes
  // only the fields the user changed from it onto the record as stored now.
  GoodsRecord loaded_record;

  QString loaded_units;
  QString loaded_total_quantity;
  QString loaded_total_amount;
  QString loaded_prices;
  QString loaded_barcodes;
  QString working_total_quantity;
  QString working_total_amount;
  QString working_prices;
  QString working_units;
  QString working_barcodes;
  // One entry per warehouse of the warehouse list, in its order.
  QList<WarehouseStock> loaded_stock;
  QList<WarehouseStock> working_stock;

  // The flags as loaded, and the flags as they stand now (set by loading, cleared
  // for a new goods, changed by the check list).
  ExtensionFlags flags;
  ExtensionFlags flag_texts;

  // "/"-joined path of the size class whose sizes are offered; a goods gets it as
  // 小分类 when a size is added.
  QString chosen_class_path;

  // The chosen colours and sizes in matrix order, and parallel to them their row or
  // column number in the loaded matrix (0 for one added since loading).
  QStringList chosen_colours;
  QList<int> colour_positions;
  QStringList chosen_sizes;
  QList<int> size_positions;
};

// What the boxes of the editor say, read when a button is pressed.
struct GoodsForm {
  QString class_path;       // 分类框
  // The code of the class 分类框 shows when the goods browser chose it: a class
  // renamed or moved since keeps its code, so the goods is filed under the path
  // the class has when it is saved.
  QString class_code;
  quint64 class_chosen_at = 0;  // class_code_history().now() when the browser chose it
  qint64 class_record = 0;      // its record in the class table, followed whoever renames it
  QString size_class_path;  // 小分类框
  QString number;           // 编号框
  QString name;             // 名称框
  QString quick_code;       // 快捷框
  QString stock_upper;      // 上限框
  QString stock_lower;      // 报警下限
  QString barcode;          // 条码框
  QString picture_path;     // 图片路径
  bool stopped = false;     // 停售框
  QList<UnitRow> units;     // 计量明细表, unit rows only
  ExtensionFlags ticks;     // 表格化选择

  friend bool operator==(const GoodsForm&, const GoodsForm&) = default;
};

// --- State --------------------------------------------------------------------

// Empties every text, list and flag for a new goods; the stock arrays get one empty
// entry per warehouse of warehouse.warehouse_list. is_new becomes true.
void clear_goods_state(GoodsEditorState* state);
// Takes a goods record: loaded and working texts, stock per listed warehouse,
// flags, chosen lists. is_new becomes false.
void load_goods_state(GoodsEditorState* state, const GoodsRecord& record);
// Refills the chosen lists (and their positions) from a matrix text.
void show_matrix_lists(GoodsEditorState* state, const QString& matrix_text);

// --- Numbering ----------------------------------------------------------------

// The class code followed by 101 + the number of goods in the browser list; a
// number that exists in the goods table is read as a number and increased by one,
// up to five proposals. Empty, with kCannotNumberMessage in `message`, when all
// five exist.
QString next_goods_number(const QString& class_code, int goods_count, QString* message = nullptr);
// A typed goods number (or barcode) as the user meant it: blanks at its ends
// dropped and full-width digits and letters (an input method left on) read as the
// plain ones, as the documents' goods lookup reads what is typed, so a number typed
// so never passes for another goods' than the one it shows, and a barcode is the
// whole key a scan finds. One left as `loaded` (the goods' own, stored before this
// rule) stays as stored.
QString typed_goods_number(const QString& typed, const QString& loaded);
// The goods with this 商品编号 as spkc.edb holds it now, stock posted since the
// browser was filled included. False when there is none.
bool read_stored_goods(const QString& number, GoodsRecord* record);
// Whether a goods with this 商品编号 exists in spkc.edb.
bool goods_number_exists(const QString& number);
// Whether a goods other than the one stored as `own` holds `number` as a typed
// number reads (typed_goods_number): one stored before that rule with full-width
// forms or blanks at its ends holds the plain number it shows.
bool goods_number_taken(const QString& number, const QString& own = QString());

// --- New, modify, delete ------------------------------------------------------

// Checks and appends a new goods to spkc.edb, the work copy and tcb.edb (with the
// blank rate list). On success `saved` holds the record as stored and the state
// shows it (its number becomes the loaded number).
// The class path a goods of the form is filed under: the path of now of the class
// with the form's class code, else the form's path; nothing when the class table
// has no such class.
std::optional<QString> goods_class_path_now(const GoodsForm& form);
// The units the units list offers now: the entries right under its group 计量单位.
QStringList listed_unit_names(const QString& units_table, const QString& password);

[[nodiscard]] EditorOutcome save_new_goods(GoodsEditorState* state, const GoodsForm& form, GoodsRecord* saved = nullptr);

// Checks and rewrites the goods the editor loaded (its record, state->loaded_key,
// under the number it has now) in spkc.edb and the work copy, and its identity in
// tcb.edb, keeping its rates. Refused with kListedGoodsGoneMessage when that
// record is gone (loaded_goods_now).
// Only the fields the user changed from the record loaded are written onto the
// record as stored now, so a rename or another change saved elsewhere since
// stays; a field the user changed that was changed elsewhere too, or colours,
// sizes or flags changed both here and there, refuse the whole modify with
// kGoodsChangedElsewhereMessage and nothing written. Stock
// texts are read again from spkc.edb and only given the chosen colours and sizes,
// so stock posted since loading stays; a quantity or amount matrix whose flag was
// switched off keeps its grand total as the single value. Switching a flag on is
// refused with kSingleStockBlocksMatrixMessage while that field holds a single
// value other than zero; otherwise every warehouse without a matrix gets the
// empty one. `goods_listed` is false when the browser lists no goods.
[[nodiscard]] EditorOutcome modify_goods(GoodsEditorState* state, const GoodsForm& form, bool goods_listed,
                           GoodsRecord* saved = nullptr);

// The goods the editor loaded as spkc.edb holds it now, by its record
// (state.loaded_key): under its number and name of now, renumbered or renamed
// elsewhere since or not, never a goods that took its number. nullopt when that
// record is gone or nothing was loaded. `stored` takes the goods as stored. 修改,
// 删除 and the removal of a colour or size all find the goods shown through it.
std::optional<ListedGoods> loaded_goods_now(const GoodsEditorState& state, GoodsRecord* stored = nullptr);
// Why 删除 may not delete the goods the editor loaded: gone since
// (kListedGoodsGoneMessage), or renumbered or renamed elsewhere since, so that it
// is no longer the goods the form shows (kBrowserGoodsChangedMessage). Empty when
// it may, with the goods as stored now in `stored` and its record in `record`.
QString loaded_goods_delete_refusal(const GoodsEditorState& state, GoodsRecord* stored, qint64* record);

// Removes the goods from spkc.edb, then from the work copy and tcb.edb. False when
// spkc.edb could not be changed (the others are then left alone). With `record`
// (its record in spkc.edb), that record is removed, and only while it still holds
// `number`.
[[nodiscard]] bool delete_goods_records(const QString& number, qint64 record = 0);

// --- Colours and sizes --------------------------------------------------------

// Adds a colour or size at the end of its chosen list and to every matrix text the
// current flags hold. Refused with kDuplicateParameterMessage when it is chosen
// already (`existing_index` then tells which).
EditorOutcome add_matrix_parameter(GoodsEditorState* state, const QString& name, MatrixAxis axis,
                                   int* existing_index = nullptr);
// Removes the chosen colour or size at `index`. Refused with
// kParameterHoldsStockMessage when the goods' stored quantity or amount texts
// (totals or any warehouse's) hold anything in that row or column.
EditorOutcome remove_matrix_parameter(GoodsEditorState* state, int index, MatrixAxis axis);

// The matrix text with the rows of `colours` and the columns of `sizes`, in that
// order: the cells of colours and sizes it has are kept, new ones are empty, the
// row totals and the total row follow their colour or the total row. The empty
// text stays empty.
QString reshape_matrix(const QString& text, const QStringList& colours, const QStringList& sizes);

// --- Extension flags and units ------------------------------------------------

// Check-list items, in order.
enum ExtensionItem {
  kQuantityItem = 0,
  kAmountItem = 1,
  kPriceItem = 2,
  kUnitsItem = 3,
  kBarcodeItem = 4,
};

// The check list's item `item` has just been ticked or unticked by the user
// (`ticks` holds every item as it stands now). Items 2, 3 and 5 cannot stay
// ticked without item 1; unticking item 1 unticks them. Changes the flags and
// working texts; `ticks` comes back as the list must show.
void apply_extension_item(GoodsEditorState* state, ExtensionFlags* ticks, int item);

// Several units switched to one: when two or more rows are there, only the rows
// whose conversion value reads as 1 are kept; none left gives one empty row.
QList<UnitRow> keep_base_units(const QList<UnitRow>& rows);

// "选择了按颜色尺码定价就必须添加颜色尺码" with the module's axis captions.
QString matrix_axes_needed_message();

}  // namespace goods
