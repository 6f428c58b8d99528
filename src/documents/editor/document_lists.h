#pragma once

// The order and review lists of the document window and the numbers of its side
// panel 处理面板, without the window: the lists rebuilt from the retained documents
// (lszdt.edb), a document opened from a list row with the toolbar set for its next
// workflow step, the retained and posted numbers listed by type, and a posted
// document shown read-only from the per-year header table.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace platform::db {
class Table;
}

namespace documents {

// Print titles of the four lists.
inline const QString kInTermListTitle = QStringLiteral("期内订货单据汇总表");
inline const QString kOverdueListTitle = QStringLiteral("过期订货单据汇总表");
inline const QString kPendingListTitle = QStringLiteral("仓库待验单据汇总表");
inline const QString kReturnedListTitle = QStringLiteral("仓库退回单据汇总表");

// The caption rows of the four lists.
QStringList order_list_captions(bool overdue);
QStringList review_list_captions();

// Days an order has left: its end date minus today (the platform's clock), whole
// days. Negative when the order is overdue.
int order_days_left(const QDateTime& end_date);

// The list rows of the current record of an open lszdt.edb: an executed order
// goes to 期内表格 (days left ≥ 0) or 过期表格 (the days past, as a positive
// number); a pending or returned document to 待验表格 or 退回表格 with its note.
void add_to_order_lists(DocumentLists& lists, platform::db::Table& retained);
void add_to_pending_list(DocumentLists& lists, platform::db::Table& retained, const QString& note);
void add_to_returned_list(DocumentLists& lists, platform::db::Table& retained, const QString& note,
                          const QString& reason);

// Rebuilds 期内表格 and 过期表格 (review state 1), and 待验表格 and 退回表格
// (states 2, 3 and 4), from the retained documents.
void fill_order_deadline_lists(DocumentsState& s);
void fill_review_lists(DocumentsState& s);

// Removes the first row of a list whose number (column 1) is `number`; false when
// none has it. Rows keep their running numbers.
bool remove_list_row(ListRows& list, const QString& number);

// A row of a list activated: opens its document (current row of the list) with the
// toolbar set for the next step and the stamps. False when the row does nothing.
// A row whose document is no longer retained opens nothing: the lists are rebuilt
// (true, to be drawn again) and `notices` gets kRetainedGoneMessage.
bool open_current_order(DocumentsState& s, Notices* notices = nullptr);
bool open_overdue_order(DocumentsState& s, Notices* notices = nullptr);
bool open_pending_document(DocumentsState& s, Notices* notices = nullptr);
bool open_returned_document(DocumentsState& s, Notices* notices = nullptr);

// ---- the side panel 处理面板 ------------------------------------------------------

inline const QString kSameYearMessage = QStringLiteral("必须选择同一年");

// Keeps a number list in step with one type of a type list: removes the numbers
// that begin with the type's prefix and, when the type is ticked, lists the `field`
// of every record of the table that begins with it (with `from` and `to` valid,
// only records dated within them, both days included).
void fill_number_list(const QString& table_path, const QString& password, const QString& prefix, bool ticked,
                      const QDate& from, const QDate& to, QStringList* numbers);

// Type `position` of the family's type list (查询条件框) ticked or unticked:
// the retained numbers of that type in 历史单据组合框.
void list_retained_by_type(DocumentsState& s, int position, bool ticked);
// The same for the posted documents (草稿类别选择框, 查询结果框) dated within the
// query dates, read from the header table of their year. False (nothing changed)
// when the two dates lie in different years: the caller says kSameYearMessage.
bool list_posted_by_type(DocumentsState& s, int position, bool ticked);
// Whether the two query dates lie in one year.
bool same_query_year(const QueryPanelState& q);
// The header table the posted list reads: <folder>\<Y>spltt.edb of the query year.
QString posted_header_table_path(const DocumentsState& s);
// The header table the history list's numbers were read from (the query dates'
// one while nothing was listed): where those numbers are opened and summed.
QString listed_header_table_path(const DocumentsState& s);

// The current item of 历史单据组合框 reopened, into an emptied form, with the
// buttons of its review state as the list rows give them (an executed order is not
// executed again, a document with the warehouse is not changed). A number whose
// record is gone (posted or deleted since it was listed) leaves the list and the
// form as they were, and the notice says so.
inline const QString kRetainedGoneMessage = QStringLiteral("单据%1已结账或已删除，不在暂存单据中了");
bool open_history_document(DocumentsState& s, Notices* notices = nullptr);
// The current item of 查询结果框, when ticked, shown read-only.
bool open_posted_document(DocumentsState& s);
// Fills the window from the posted header `number` of the header table (nothing
// when it is not there), its lines included.
void read_posted_header(DocumentsState& s, const QString& path, const QString& number);
// The lines of a posted 内容 text: the first ten cells of each line (商品编号 to 利润).
QVector<QStringList> read_posted_lines(const QString& content);

// 选择框1 clicked: ticks or unticks every posted number; its new caption.
QString toggle_all_results(DocumentsState& s, bool ticked);

}  // namespace documents
