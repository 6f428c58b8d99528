#pragma once

// The voucher window without the window: the voucher on screen (its lines with
// their 25 values, the header boxes), the accounting year and month with the
// month's voucher numbers, the subject lists and the subject list being shown.
// The window draws its grid and boxes from a VoucherEditorState and hands every
// user action to the routines below; what they return is what the window shows.
//
// Lines are numbered from 0 here; the grid shows line i in row i + 2 below its
// two header rows, and cell (row, c) holds field c + 1.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "accounting/books/subject_lists.h"
#include "core/shared/references.h"
#include "accounting/books/voucher_table.h"
#include "platform/db/change_counts.h"

namespace accounting {

// Grid columns of the fields the window reads or writes (field position - 1).
enum VoucherColumn : int {
  kColYear = 0,
  kColMonth = 1,
  kColDay = 2,
  kColNumber = 3,
  kColLineNo = 4,
  kColKind = 5,
  kColSummary = 6,
  kColLedger = 7,
  kColAccount = 8,
  kColDetail = 9,
  kColDebit = 10,
  kColCredit = 11,
  kColDirection = 12,
  kColSpare1 = 13,
  kColSpare2 = 14,
  kColAttachments = 15,
  kColChief = 16,
  kColCashier = 17,
  kColReviewer = 18,
  kColMaker = 19,
  kColSystemMade = 24,
  kColAllocation = 26,
};
inline constexpr int kVoucherGridColumns = 27;
inline constexpr int kVoucherHeaderRows = 2;

// 颜色 of a line.
inline const QString kKindHeader = QStringLiteral("真");          // needs or heads three-column details
inline const QString kKindPlain = QStringLiteral("假");           // nothing more needed
inline const QString kKindMultiColumn = QStringLiteral("真假");   // to be allocated over its book

enum class LineKind { kPlain, kHeader, kMultiColumn };

struct VoucherEntryLine {
  VoucherCells cells;
  // The debit and credit as checked numbers, read once from what was typed or
  // loaded (set_amount): the totals, every check and the save read these, never
  // the cells again. nullopt: the cell holds a text that is no amount of money,
  // which the save refuses by the box's name.
  std::optional<double> debit = 0.0;
  std::optional<double> credit = 0.0;

  QString& operator[](int column) { return cells[static_cast<size_t>(column)]; }
  const QString& operator[](int column) const { return cells[static_cast<size_t>(column)]; }
  // An empty or unknown 颜色 is a plain line.
  LineKind kind() const;
  bool system_made() const { return cells[kColSystemMade] == kTrueText; }
  // Reads `text` into the amount of `column` (kColDebit or kColCredit) by the
  // books' money rule (platform/text/money_entry.h; an empty text is 0). Taken:
  // the cell shows the number as it is stored (empty for an empty text) and the
  // result is empty. Refused: the cell keeps the text, the amount is nullopt and
  // the refusal names the box ("借方金额最多只能有两位小数").
  QString set_amount(int column, const QString& text);
  // The amount of `column`, 0 while it is refused.
  double amount(int column) const;
};

// The captions of the amount columns, as refusals name them.
inline const QString kDebitCaption = QStringLiteral("借方金额");
inline const QString kCreditCaption = QStringLiteral("贷方金额");

// The amount colour of a line kind (0x00BBGGRR): blue, black, violet.
int kind_colour(LineKind kind);
inline constexpr int kColourBlue = 0xFF0000;
inline constexpr int kColourBlack = 0x000000;
inline constexpr int kColourViolet = 0xFF0090;

// The header boxes, as texts.
struct VoucherHeader {
  QString year;         // 电子年框
  QString month;        // 电子月框
  QString day;          // 电子日框
  QString number;       // 电子号框
  QString attachments;  // 附件框
  QString chief;        // 电子主管框
  QString cashier;      // 电子出纳框
  QString reviewer;     // 电子审核框
  QString maker;        // 电子制单框
};

struct DetailSubject {
  QString subject;    // 总账科目
  QString detail;     // 明细科目
  QString direction;  // 方向
};

inline const QString kThreeColumnHint = QStringLiteral("...提示为三栏");
inline const QString kMultiColumnHint = QStringLiteral("...提示为多栏");

// The subject list (科目列表框) with the directions at the same index (方向列表框).
// A detail list ends with four empty items and a hint, which have no direction.
struct SubjectList {
  enum class Purpose { kNone, kFirstLevel, kDetail };
  Purpose purpose = Purpose::kNone;
  QString subject;  // a detail list's first-level subject
  bool visible = false;
  QStringList items;
  QStringList directions;
};

// The toolbar buttons the routines switch: 插入行 (2), 删除行 (3), 保存 (5), 修改 (6).
struct VoucherButtons {
  bool insert = false;
  bool remove = true;
  bool save = true;
  bool modify = true;
};

// A message for the window to show.
struct VoucherMessage {
  // kPlain: a refusal; kDone: the save went through; kWarning: the save went
  // through, something after it did not.
  enum class Style { kPlain, kError, kWarning, kDone };
  QString text;
  Style style = Style::kPlain;
  bool beep = false;
};
using VoucherMessages = QList<VoucherMessage>;

struct VoucherEditorState {
  VoucherFiles files;
  QString operator_name;

  QString accounting_year;  // the year box's text when the year copy was made
  int month = 0;            // selected in 电子月列表框, 1 to 12; 0 none
  QStringList numbers;      // 电子号列表框: the month's voucher numbers
  int number_index = -1;    // its selection; -1 none

  VoucherHeader header;
  std::vector<VoucherEntryLine> lines;
  // The voucher on screen was loaded from the table (or saved): modify replaces
  // it. False after starting a new one.
  bool stored = true;
  // 年, 月, 号 of the voucher loaded last; a modify replaces exactly that voucher.
  std::optional<VoucherKey> loaded;
  // 附件 as the voucher on screen was loaded with it: passes as stored whatever
  // its form (only a count typed is judged). Empty for a new voucher.
  QString loaded_attachments;
  // The user changed the voucher on screen (a cell, a subject picked, a line
  // inserted or deleted, a header box) since it was loaded, begun or saved: leaving
  // it asks first.
  bool typed = false;

  QList<FirstLevelSubject> first_level;
  QList<DetailSubject> three_column;
  QList<DetailSubject> multi_column;

  // What a save relies on (change_counts.h): the subject tables as they were when
  // the lines on screen were loaded or begun (with the books and layouts of the
  // multi-column subjects allocated since), refused by both saves when they moved;
  // pz as it was when the year copy the voucher came from was made, refused by 修改.
  platform::db::LoadedCounts subjects_loaded;
  platform::db::LoadedCounts vouchers_loaded;
  // pz as it was when the year copy was last made: a month chosen after another
  // module (or window) posted a voucher lists it from a copy made again.
  platform::db::LoadedCounts year_copy_source;

  SubjectList list;
  bool follow_box_visible = false;

  VoucherButtons buttons;

  // The balance check's result: 合计表 and 平衡编辑框.
  QString debit_total;
  QString credit_total;
  QString balance_caption;
  bool balanced = false;
};

// --- opening, year, month, voucher ---

// Reads the three subject lists (a missing table gives an empty list), their change
// counts taken first (subjects_loaded).
void read_subject_lists(VoucherEditorState& s);
// The same, only when a table moved since they were read (or an allocated book since
// its line was allocated); else the lists and their counts stand as they are.
void refresh_subject_lists(VoucherEditorState& s);

// The whole opening: header boxes from the operator and today, the year copy, the
// subject lists, today's month selected, no voucher selected (the month's
// opening-balance lines, number 0, show when there are any).
VoucherMessages open_voucher_editor(VoucherEditorState& s, const VoucherFiles& files, const QString& operator_name,
                                    const QDate& today);

// Choosing a month in the list (or through 月组合框): its numbers as pz holds
// them now (the year copy is made again when pz moved since). When the year box
// no longer shows the accounting year, nothing is loaded: the window asks the
// year question (year_switch_question) and calls switch_year with the answer.
enum class MonthChoice { kLoaded, kYearQuestion };
MonthChoice select_month(VoucherEditorState& s, int month, VoucherMessages* messages);
QString year_switch_question(const VoucherEditorState& s);
// Yes: the year copy of the year box, no month, no numbers. No: the year box shows
// the accounting year again.
void switch_year(VoucherEditorState& s, bool yes, VoucherMessages* messages);
// The year box's spin buttons: numbers, month and number box emptied.
void reset_after_year_spin(VoucherEditorState& s);

// Loads the voucher of number list entry `index` (an index outside the list loads
// number 0, the month's opening-balance lines). Empties the allocation work folder.
void load_voucher(VoucherEditorState& s, int index, VoucherMessages* messages);
// The list entry of the number a 查询编辑框 text names: blanks at its ends aside,
// its digits full-width or plain ("１９", " 19 " and "019" name 19); -1 when none.
int voucher_number_index(const VoucherEditorState& s, const QString& text);
// 查询编辑框: the list entry voucher_number_index finds, loaded; -1 (nothing
// changed) when none.
int find_voucher_number(VoucherEditorState& s, const QString& text, VoucherMessages* messages);

// --- the lines ---

// The number a new voucher of the month takes: the largest listed + 1, 1 when none.
int proposed_voucher_number(const VoucherEditorState& s);
// Empties the window for a new voucher; "请选择月份" without a month. The number
// proposed is one past the largest of the list and of the month in pz now: a
// voucher posted elsewhere since the month was chosen keeps its number.
VoucherMessages new_voucher(VoucherEditorState& s, const QDate& today);
// Appends an empty line (插入行); its index, or -1 while the button is disabled.
int insert_voucher_line(VoucherEditorState& s);
// Deletes line `line` (删除行); later lines move up with their 行次 and allocation
// work records. False while the button is disabled or for no line.
bool delete_voucher_line(VoucherEditorState& s, int line, VoucherMessages* messages);

// What Enter or a double click on a cell starts.
enum class CellAction { kNone, kFollowBox, kDetailList, kAllocation };
CellAction voucher_cell_action(VoucherEditorState& s, int line, int column);

// Whether the line above `line` lets a first-level subject be chosen: not when it
// is a "真" line without its detail, or has neither subject. The first line has
// the header row above it and is never stopped.
bool line_above_complete(const VoucherEditorState& s, int line);
// Enter in the follow box: true when the list (already shown) takes the focus.
bool follow_box_enter(VoucherEditorState& s, int line);
// Shows every first-level subject; false (nothing shown) below an incomplete line.
bool open_first_level_list(VoucherEditorState& s, int line);
void fill_first_level_list(VoucherEditorState& s);
// The follow box's text changed: the first-level subjects whose quick code begins
// with its GBK bytes (case-sensitive).
void filter_first_level_list(VoucherEditorState& s, int line, const QString& text);

// An arrow key in the follow box: the cell the cursor goes to, or nullopt.
struct GridCell {
  int row = 0;
  int column = 0;
};
std::optional<GridCell> follow_box_key(VoucherEditorState& s, int row, int key, int row_count);

// The first-level subject a detail of line `line` is chosen under: its own, else
// the group's above it; empty when none.
QString line_first_level_subject(const VoucherEditorState& s, int line);
// Fills the list with the details of the line's first-level subject and its hint;
// false (list hidden) when the subject has none.
bool fill_detail_list(VoucherEditorState& s, int line);

// Writes list entry `item` into the line at `column` (7 or 9) and classifies the
// line. An empty entry or a hint writes nothing. False when nothing was written.
bool pick_subject(VoucherEditorState& s, int line, int column, int item, VoucherMessages* messages);

// The grid's current cell moved: hides the follow box and the list (except on the
// 分摊 column).
void voucher_cursor_moved(VoucherEditorState& s, int column);

// What was typed into an amount cell of line `line` (kColDebit or kColCredit),
// read once into the line (VoucherEntryLine::set_amount); the refusal, naming the
// line and the box, when it is no amount of money. A text the cell already holds
// (an editor closed as it opened) is no typing and is not judged again. Other
// columns keep the text.
VoucherMessages enter_voucher_cell(VoucherEditorState& s, int line, int column, const QString& text);

// --- renames ---

// The keys (core::rely_on_subject_rows) of the subject tables' records the lines
// that a save stores rely on: each line's subject in the chart and among the
// multi-column details, and its detail among the three-column ones (a line without
// a detail, other than a header: its subject, which must still have none).
struct ReliedSubjectKeys {
  QStringList subjects;
  QStringList details;
};
ReliedSubjectKeys relied_subject_keys(const VoucherEditorState& s);

// A rename the run carried (a subject or detail renamed in 会计设置, a partner's
// or a warehouse's sub-account with its partner or warehouse), heard through
// core::listen_to_formula_renames: the lines, the subject list shown and the lists
// the subjects are picked from name the record by its name of now, the work copies
// of the year and month are made again from pz, and what a save relies on follows
// the rename (the subject tables' records and the stored voucher's lines as it was
// loaded), when the rename is all that changed in them: a change of their own
// beside it still refuses the save. The lines whose names changed.
QList<int> follow_rename(VoucherEditorState& s, core::RecordKind kind, const core::RecordKey& before,
                         const core::RecordKey& after);

// --- the balance ---

// Totals over the lines that are not "真" headers, each header's amounts set to
// the sums of the detail lines below it; the difference decides.
VoucherMessages balance_check(VoucherEditorState& s);

}  // namespace accounting
