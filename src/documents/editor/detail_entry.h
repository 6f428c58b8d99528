#pragma once

// The goods detail entry without its window: numbering the document and making
// its retained record, finding goods by barcode, name, number, quick code or class,
// filling a line from the goods' colour × size matrices and the warehouse stock,
// editing a line's cells with the recalculation of its document type, the totals,
// and writing the lines back into the retained record. Every routine works on a
// DocumentsState (the module's `documents` in the program) and its `detail` part,
// and returns the messages the window shows.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace documents {

// The columns of a NavigationRow (明细导航表).
enum NavigationColumn {
  kNavClass = 0,
  kNavNumber = 1,
  kNavName = 2,
  kNavUnits = 3,
  kNavExtension = 4,
  kNavStopped = 5,
  kNavTotalQuantity = 6,
  kNavTotalAmount = 7,
  kNavPrice = 8,
  kNavRowCol = 9,
  kNavStockQuantity = 10,
  kNavStockAmount = 11,
};
inline constexpr int kNavigationColumns = 12;

enum class MessageKind { kInformation, kWarning, kError, kQuestion };
struct DetailMessage {
  QString text;
  MessageKind kind = MessageKind::kInformation;
  friend bool operator==(const DetailMessage&, const DetailMessage&) = default;
};
using DetailMessages = QList<DetailMessage>;

// Asks a Yes / No question (text, title); true for Yes.
using AskYesNo = std::function<bool(const QString& text, const QString& title)>;

inline const QString kDetailWorkTableName = QStringLiteral("lsk\\lsmxxzk.edb");

// ---- numbering and opening ------------------------------------------------------

// Settles the number and makes sure a retained record carries it (appended, or
// the open one renamed); false when the number is taken or the write failed.
bool allocate_document_number(DocumentsState& s);
// The checks and the numbering before the detail window opens; false (with the
// message) when it may not open. On success the document counts as retained and
// the statement hint is cleared.
bool prepare_detail_entry(DocumentsState& s, Notices* notices);
// The detail window's start: its lines from documents.lines_text, no line loaded,
// the work table's path and the total.
void start_detail_entry(DocumentsState& s);

// The caption strip of the detail window: "  分类筛选商品/F1  商品明细导航/F2 ..." from
// [商品单据快捷] 明细名 of the document folder's dycc.ini.
QString detail_key_captions(const DocumentsState& s);

// ---- goods lookup ---------------------------------------------------------------

// Adds the goods whose barcode (its one barcode, or a cell of its barcode matrix)
// equals `barcode` as a complete line in the colour and size the barcode names.
// True when a line was added.
bool add_line_by_barcode(DocumentsState& s, const QString& barcode, const AskYesNo& ask, DetailMessages* messages);
// Adds the first goods whose field (商品名称 or 商品编号) equals `value` as a line
// whose colour is still to be chosen. True when a line was added.
bool add_line_by_field(DocumentsState& s, const QString& field, const QString& value, DetailMessages* messages);
// The goods on sale whose field begins with `prefix` into the navigation list.
void list_goods_by_prefix(DocumentsState& s, const QString& field, const QString& prefix);
// The goods on sale of a class (its path, or a path below it) copied into the
// work table lsmxxzk.edb and listed in the navigation list. An empty path lists
// every goods on sale.
void filter_goods_by_class(DocumentsState& s, const QString& class_path, DetailMessages* messages);
// The barcode box: the first goods whose field (商品编号, 商品名称 or 助记码) equals
// `text` without the blanks at its ends. True when found; its barcode matrix (empty when it has none) and 行列.
struct GoodsBarcodes {
  QString matrix_text;
  QString row_col;
};
bool find_goods_barcodes(const DocumentsState& s, const QString& field, const QString& text, GoodsBarcodes* found,
                         DetailMessages* messages);

// True when the current line was removed as an unwanted duplicate of another line
// with the same 实际编号 (goods number, row and column index).
bool check_duplicate_line(DocumentsState& s, const QString& row_index, const QString& column_index,
                          const AskYesNo& ask);
// The matrix with its value cells emptied: every cell but the colour names of
// column 0 and the size names of row 0 that reads as a number other than 0.
QString blank_matrix_values(const QString& text);
// One cell of a matrix text, row and column from 1; empty outside the text.
QString matrix_cell_text(int row, int column, const QString& text, const QString& row_separator,
                         const QString& cell_separator);
// The sales-area commission rate of the goods of line `line` into its 提成比例.
void set_line_commission_rate(DocumentsState& s, int line);

// ---- filling and editing lines --------------------------------------------------

// How the cell that is about to be edited offers its choices.
struct CellChoices {
  enum Mode { kNone, kDropDown, kPlainText };
  Mode mode = kNone;
  QStringList items;
};
// The begin-edit of the current cell: loads the line's working set when another
// line was loaded (completing the line from the goods and the stock; a line that
// cannot be completed is removed) and gives the cell's choices.
CellChoices load_line_working_set(DocumentsState& s, DetailMessages* messages);
// Completes line `line` from its matrices, first brought up to its goods of now
// (follow_goods_of_now); false when the line was removed.
bool fill_line_from_stock(DocumentsState& s, int line, DetailMessages* messages);
// Brings line `line` up to its goods as the goods table holds them now, where the
// user did not type: the goods' cells the line copied when it was added (stock,
// totals, price) and the cost, and, unless the user typed 单价, the price the fill
// gives the document type (a sale's 基本单价, by colour × size where the goods is
// priced so; a purchase or stock-in's 单价 of a goods kept as one number; a
// transfer's, loss's or gain's cost), the line recalculated. A line read from the
// kept record, one whose goods is gone or changed its flags, matrix or units, and
// one not filled yet stay as they are. True when the line changed.
bool follow_goods_of_now(DocumentsState& s, int line);
CellChoices offer_cell_choices(DocumentsState& s);

// Whether the cell that just became current may be edited.
enum class CellLock { kUnchanged, kReadOnly, kEditable };
// Makes (line, column) the current cell (line -1: none) and says how it is locked.
CellLock lock_cell_by_column(DocumentsState& s, int line, int column);
// Why a text typed into cell `column` of a line is refused, empty when it is taken:
// the quantity, the price and the discount are plain numbers (an empty cell counts
// 0), never a text read as some other number ("1,00", "1e3", "12abc") nor one the
// line would keep as another (more than 15 significant digits, beyond the money
// bound); a discount is not below zero.
QString line_cell_refusal(int column, const QString& text);
// A text taken into cell `column` as the line keeps it: the quantity, the price and
// the discount in one plain form ("+3", " 3", "3.000" and "３" are "3"), every
// other cell as typed. A discount left empty (blanks only) is "1", no discount.
QString line_cell_plain(int column, const QString& text);
// The end of an edit of the current cell: resolves a chosen unit, colour or size,
// recalculates the line and the totals.
void line_cell_edited(DocumentsState& s, const AskYesNo& ask, DetailMessages* messages);
// Recomputes the current line by the document type; `column` is the edited one.
void recalculate_line(DocumentsState& s, int line, int column, DetailMessages* messages);
// Why the lines may not be kept as they stand: line `line` (every line when -1)
// with its 金额, 利润 or 提成金额 past the money bound ("第N行的金额不能超过…"), or
// the lines' amounts summed past it; empty when they may.
QString lines_money_refusal(const QVector<QStringList>& lines, int line = -1);
// The lines' 金额 summed, to the cent: the document's total.
double lines_amount_total(const QVector<QStringList>& lines);
// Why a sale of the lines' total may not be posted to the customer the member
// panel shows: the points it earns him (his level collecting them, its period not
// over on the document's date, by the panel's rule) would take his 累计积分 past
// the bound a posting holds them to ("过账后客户积分不能超过…", as the posting says
// it); empty when they may.
QString earned_points_refusal(const DocumentsState& s, const QVector<QStringList>& lines);
// The totals of the lines: 合计标签, the document window's 金额合计 and its words,
// and the commission total.
void update_detail_totals(DocumentsState& s);
// The commission amounts of lines summed.
double commission_total_of(const QVector<QStringList>& lines);

// The money of a line, to the cent: 金额 is the discount on quantity × price, each
// product rounded; the commission is the rate on that amount. The document's
// total is the sum of these amounts, so every figure derived from a line is one
// that stands on the bill.
double line_amount(double quantity, double price, double discount);
double line_commission_amount(double rate, double amount);
// What a line's goods are worth at cost, to the cent: its base quantity × its base
// cost. The cost voucher books this, and the stock's amount moves by it, so the
// stock account and the goods' stock amounts never part by a fraction of a cent.
double line_stock_cost(double base_quantity, double base_cost);
// Whether lines of the document type earn commission (the sales, not returns).
bool earns_commission(int document_type);
void remove_current_line(DocumentsState& s);
// Adds navigation row `row` as a line, or moves to its pending line.
void add_line_from_navigation(DocumentsState& s, int row);

// ---- writing back ---------------------------------------------------------------

// Brings every line up to its goods of now (follow_goods_of_now), builds the
// lines text and writes it into the retained record; false (nothing
// else changed in the table) when that write failed, or, with `refusal` set,
// when a cell holds a separator of the lines text and nothing was written.
bool save_detail_lines(DocumentsState& s, QString* refusal = nullptr);
// The lines hold edits the last save did not write (a price typed over the one
// shown included); what a line took from its goods when read again is none.
bool detail_lines_unsaved(const DocumentsState& s);
// The document window after the detail window went away: its lines from
// documents.lines_text, its totals, commission total and balance note.
void hand_back_detail_lines(DocumentsState& s);

}  // namespace documents
