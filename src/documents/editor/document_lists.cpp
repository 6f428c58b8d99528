/*
 * Sorts the kept documents of the retained table into four lists (orders in term and overdue,
 * documents pending and returned), keeps the side panel's lists of kept and posted numbers, and
 * opens a chosen entry in the form. The review value of a record decides its list, and cell 1 of a
 * list row is the number by which the record is found again. Opening empties the form first, then
 * loads the record, and sets toolbar texts and stamps last, because loading also sets captions for
 * the type. A kept document is checked against the table before the form is touched, since the
 * lists may be older than the table. Everything is held in the DocumentsState passed in.
 */
#include "documents/editor/document_lists.h"

#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/editor/workflow.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::Table;
using platform::text::num_equal;
using platform::text::to_text;

namespace {

const QString kListNumber = QStringLiteral("单据号");
const QString kListDate = QStringLiteral("日期");
const QString kListPartner = QStringLiteral("单位名");
const QString kListEndDate = QStringLiteral("结束日期");
const QString kListDeposit = QStringLiteral("定金");
const QString kListReview = QStringLiteral("审核");
const QString kReviewNote = QStringLiteral("审核意见");

QString next_index(const ListRows& list) { return QString::number(list.rows.size() + 1); }

// Gives an empty string when no row is selected, which the open routines read as nothing chosen.
QString current_number(const ListRows& list) {
  if (list.current < 0 || list.current >= list.rows.size()) return QString();
  return list.rows[list.current].value(1);
}

// The type is read from the first two characters of the number, so a number alone is enough to
// reopen a document.
int type_of_number(const DocumentsState& s, const QString& number) {
  return find_document_type(s.document_types, 2, number.left(2));
}

// The position counts from 1 within the family: with first_type 4, position 2 reads index 5 of the
// type table.
QString type_prefix(const DocumentsState& s, int position) {
  return s.document_types.value(s.first_type + position - 1).prefix;
}

void set_stamps(DocumentForm& f, Stamp warehouse, Stamp execution) {
  f.finance_stamp = Stamp::kFinancePending;
  f.warehouse_stamp = warehouse;
  f.execution_stamp = execution;
}

// The number goes into the editing box and the number cell: a save from the
// reopened document keeps its number.
void restore_from_list(DocumentsState& s, const QString& number) {
  s.form.editing_number = number;
  s.form.header[0][3] = number;
  s.retained_loaded = true;
  // The type must be set before apply_type_captions, which works from it.
  s.document_type = type_of_number(s, number);
  open_retained_document(s);
  apply_type_captions(s);
  // Comes after apply_type_captions, which sets the buttons for the type; the callers put their
  // own toolbar texts on top for the same reason.
  s.form.toolbar[kDetailButton] = QStringLiteral("商品明细");
}

// Types other than 3 and 6 keep the buttons that apply_type_captions gave them.
void order_toolbar(DocumentsState& s) {
  auto& t = s.form.toolbar;
  if (s.document_type == 6) {
    t[kWorkflowButton] = QStringLiteral("交库验收");
    t[kCheckoutButton] = s.direct_stock_in ? QStringLiteral("直接入库") : kUnavailable;
  } else if (s.document_type == 3) {
    t[kWorkflowButton] = kUnavailable;
    t[kCheckoutButton] = QStringLiteral("结账");
  }
}

// A document awaiting inspection: the step back for the purchaser or the warehouse,
// the warehouse's stock-in, and no change by either side while it waits.
void pending_toolbar(DocumentsState& s) {
  auto& t = s.form.toolbar;
  switch (s.family) {
    case core::DocumentFamily::kPurchase:
      t[kWorkflowButton] = QStringLiteral("申请退回");
      break;
    case core::DocumentFamily::kStorage:
      t[kWorkflowButton] = QStringLiteral("审验驳回");
      t[kCheckoutButton] = QStringLiteral("开始入库");
      break;
    case core::DocumentFamily::kSales:
      t[kWorkflowButton] = kUnavailable;
      break;
  }
  // In the sales family these three buttons keep the texts already set by restore_from_list.
  if (s.family != core::DocumentFamily::kSales)
    for (int button : {kDetailButton, kModifyButton, kDeleteButton}) t[button] = kUnavailable;
  set_stamps(s.form, Stamp::kWarehousePending, Stamp::kExecuting);
}

// A document the purchaser took back or the warehouse rejected: corrected and
// submitted again.
void returned_toolbar(DocumentsState& s) {
  auto& t = s.form.toolbar;
  if (s.family == core::DocumentFamily::kPurchase) {
    t[kWorkflowButton] = QStringLiteral("重新提交");
  } else if (s.document_type == 5 || s.document_type == 6) {
    t[kWorkflowButton] = QStringLiteral("审验驳回");
    t[kCheckoutButton] = QStringLiteral("开始入库");
  } else {
    t[kWorkflowButton] = kUnavailable;
  }
  // A returned document is there to be corrected, so the three buttons that pending_toolbar can
  // block carry their working texts here.
  t[kModifyButton] = QStringLiteral("修改");
  t[kDeleteButton] = QStringLiteral("删除");
  t[kDetailButton] = QStringLiteral("商品明细");
  set_stamps(s.form, Stamp::kWarehousePending, Stamp::kExecuting);
}

}  // namespace

// The order of the captions must match the cells written by add_to_order_lists; only the last one
// differs, counting days past the deadline or days left.
QStringList order_list_captions(bool overdue) {
  return {QStringLiteral("序号"), QStringLiteral("单据编号"), QStringLiteral("开单日期"), QStringLiteral("到期日期"),
          QStringLiteral("定金"), overdue ? QStringLiteral("过期天") : QStringLiteral("到计天")};
}

// One set of captions serves the pending and the returned list, so both append rows of six cells
// in this order.
QStringList review_list_captions() {
  return {QStringLiteral("序号"), QStringLiteral("单据编号"), QStringLiteral("单位名称"),
          QStringLiteral("提交日期"), QStringLiteral("提示"),    QStringLiteral("仓库意见")};
}

// Both sides are cut to midnight, so the time of day does not count. With today 2026-03-10, a
// deadline of 2026-03-12 14:05 gives 2, a deadline of today gives 0, and a past one is negative.
int order_days_left(const QDateTime& end_date) {
  const QDateTime today(platform::text::today(), QTime(0, 0));
  return platform::text::day_difference(today, platform::text::date_part(end_date));
}

// An order due today (0 days) is still in term. The sign only picks the list: an order three days
// late has days -3, goes to the overdue list and shows 3. The table must stand on the order's
// record.
void add_to_order_lists(DocumentLists& lists, Table& retained) {
  const int days = order_days_left(retained.date(kListEndDate));
  ListRows& list = days < 0 ? lists.overdue : lists.in_term;
  list.rows.append({next_index(list), retained.text(kListNumber),
                    platform::text::iso_date_text_or_blank(retained.date(kListDate)),
                    platform::text::iso_date_text_or_blank(retained.date(kListEndDate)),
                    to_text(retained.number(kListDeposit)), QString::number(days < 0 ? -days : days)});
}

// The last cell, the warehouse's opinion, stays empty because the document has not been judged
// yet; it is still appended to keep six cells.
void add_to_pending_list(DocumentLists& lists, Table& retained, const QString& note) {
  lists.pending.rows.append(
      {next_index(lists.pending), retained.text(kListNumber), retained.text(kListPartner),
       platform::text::iso_date_text_or_blank(retained.date(kListDate)), note, QString()});
}

void add_to_returned_list(DocumentLists& lists, Table& retained, const QString& note, const QString& reason) {
  lists.returned.rows.append(
      {next_index(lists.returned), retained.text(kListNumber), retained.text(kListPartner),
       platform::text::iso_date_text_or_blank(retained.date(kListDate)), note, reason});
}

// The lists are emptied before the table is opened, so a table that cannot be opened leaves them
// empty instead of showing old rows. Only records with review value 1 are orders for these lists.
void fill_order_deadline_lists(DocumentsState& s) {
  s.lists.in_term = {};
  s.lists.overdue = {};
  Table table;
  if (table.open(s.retained_table_path, s.table_password)) {
    for (table.first(); !table.eof(); table.next())
      if (num_equal(table.number(kListReview), 1)) add_to_order_lists(s.lists, table);
  }
  table.close();
}

// Review value 2 goes to the pending list; 3 and 4 share the returned list, told apart by the
// note, and bring the review opinion along. Records with other values appear in neither list.
void fill_review_lists(DocumentsState& s) {
  s.lists.pending = {};
  s.lists.returned = {};
  Table table;
  if (table.open(s.retained_table_path, s.table_password)) {
    for (table.first(); !table.eof(); table.next()) {
      const double state = table.number(kListReview);
      if (num_equal(state, 2)) {
        add_to_pending_list(s.lists, table, QStringLiteral("待审"));
      } else if (num_equal(state, 3)) {
        add_to_returned_list(s.lists, table, QStringLiteral("申请退回"), table.text(kReviewNote));
      } else if (num_equal(state, 4)) {
        add_to_returned_list(s.lists, table, QStringLiteral("不合格"), table.text(kReviewNote));
      }
    }
  }
  table.close();
}

// Removes the first row with the number and keeps the selection on the same document: with row 3
// selected, removing row 1 makes it row 2. If the selected row itself goes, the row that moves up
// is selected, or the new last row, and -1 once the list is empty.
bool remove_list_row(ListRows& list, const QString& number) {
  for (int i = 0; i < list.rows.size(); ++i) {
    if (list.rows[i].value(1) != number) continue;
    list.rows.removeAt(i);
    if (list.current > i) --list.current;
    if (list.current >= list.rows.size()) list.current = static_cast<int>(list.rows.size()) - 1;
    return true;
  }
  return false;
}

namespace {

// A row whose document is gone (posted or deleted since the list was drawn) opens
// nothing: the lists are drawn again from the tables, and the notice says so.
bool row_document_gone(DocumentsState& s, const QString& number, Notices* notices) {
  // An empty number is not a vanished document: it returns false, and the order lists go on to
  // show an emptied form. The number must be the caller's own copy, as it is used again after the
  // lists holding the cell are rebuilt.
  if (number.isEmpty() || retained_number_exists(s, number)) return false;
  fill_order_deadline_lists(s);
  fill_review_lists(s);
  if (notices) notices->append(Notice{kRetainedGoneMessage.arg(number), QString(), false});
  return true;
}

}  // namespace

// True means the click was dealt with, also when the document was gone and only a notice came of
// it. False, for the storage family, leaves the form untouched. With no row selected the form is
// just emptied.
bool open_current_order(DocumentsState& s, Notices* notices) {
  if (s.family == core::DocumentFamily::kStorage) return false;
  const QString number = current_number(s.lists.in_term);
  if (row_document_gone(s, number, notices)) return true;
  reset_document_form(s, false);
  if (!number.isEmpty()) {
    restore_from_list(s, number);
    order_toolbar(s);
    set_stamps(s.form, Stamp::kWarehousePending, Stamp::kExecuting);
  }
  // Matters for the emptied form: restore_from_list has already set the flag when there was a
  // number.
  s.retained_loaded = !number.isEmpty();
  return true;
}

// Follows the same steps as open_current_order, on the overdue list.
bool open_overdue_order(DocumentsState& s, Notices* notices) {
  if (s.family == core::DocumentFamily::kStorage) return false;
  const QString number = current_number(s.lists.overdue);
  if (row_document_gone(s, number, notices)) return true;
  reset_document_form(s, false);
  if (!number.isEmpty()) {
    restore_from_list(s, number);
    order_toolbar(s);
  }
  s.retained_loaded = !number.isEmpty();
  return true;
}

bool open_pending_document(DocumentsState& s, Notices* notices) {
  const QString number = current_number(s.lists.pending);
  // Unlike the order lists, a click without a selected row leaves the open document alone instead
  // of emptying the form.
  if (!s.direct_stock_in || number.isEmpty()) return false;
  if (row_document_gone(s, number, notices)) return true;
  reset_document_form(s, false);
  restore_from_list(s, number);
  pending_toolbar(s);
  return true;
}

bool open_returned_document(DocumentsState& s, Notices* notices) {
  const QString number = current_number(s.lists.returned);
  // The storage family does not open returned documents from this list.
  if (!s.direct_stock_in || number.isEmpty() || s.family == core::DocumentFamily::kStorage) return false;
  if (row_document_gone(s, number, notices)) return true;
  reset_document_form(s, false);
  restore_from_list(s, number);
  returned_toolbar(s);
  return true;
}

// ---- the side panel ---------------------------------------------------------------

void fill_number_list(const QString& table_path, const QString& password, const QString& prefix, bool ticked,
                      const QDate& from, const QDate& to, QStringList* numbers) {
  // Without a prefix there is no type to replace, so the list stays as it is.
  if (prefix.isEmpty()) return;
  // The type's numbers are taken out first in either case: unticking needs no more, and ticking
  // twice adds no duplicates. The loop runs backwards because removeAt shifts the later entries.
  for (qsizetype i = numbers->size() - 1; i >= 0; --i)
    if (numbers->at(i).left(2) == prefix) numbers->removeAt(i);
  if (!ticked) return;
  // The range applies only when both dates are valid; the kept documents are listed with two null
  // dates and so come unfiltered.
  const bool filtered = from.isValid() && to.isValid();
  Table table;
  if (table.open(table_path, password)) {
    for (table.first(); !table.eof(); table.next()) {
      if (filtered) {
        // Only the day is compared and both ends count: with a range ending 2026-03-31, a document
        // of 2026-03-31 18:00 is listed.
        const QDate day = table.date(kListDate).date();
        if (day < from || day > to) continue;
      }
      const QString number = table.text(kListNumber);
      if (number.left(2) == prefix) numbers->append(number);
    }
  }
  table.close();
}

void list_retained_by_type(DocumentsState& s, int position, bool ticked) {
  QueryPanelState& q = s.queries;
  fill_number_list(s.retained_table_path, s.table_password, type_prefix(s, position), ticked, {}, {},
                   &q.retained_numbers);
  // Taking numbers out can leave the index past the end; -1 means none selected, which
  // open_history_document refuses.
  if (q.retained_current >= q.retained_numbers.size()) q.retained_current = -1;
}

// Posted headers are kept in a table per year, and the table is named from the first date alone,
// so a range across two years cannot be read from it.
bool same_query_year(const QueryPanelState& q) { return q.from.year() == q.to.year(); }

QString posted_header_table_path(const DocumentsState& s) {
  return in_folder(s.document_folder, document_header_table_name(s.queries.from));
}

// The numbers on show belong to the table they were read from. Opening one goes back to that table
// even if the query dates have since moved to another year; the table of the current dates serves
// only while nothing has been listed.
QString listed_header_table_path(const DocumentsState& s) {
  return s.queries.listed_header_table.isEmpty() ? posted_header_table_path(s) : s.queries.listed_header_table;
}

// Changes only the numbers of one type; those of other types stay as long as the table is the
// same. A range across years returns false and leaves the list as it was.
bool list_posted_by_type(DocumentsState& s, int position, bool ticked) {
  QueryPanelState& q = s.queries;
  if (!same_query_year(q)) return false;
  const QString table = posted_header_table_path(s);
  QStringList numbers;
  // Numbers of another year's table cannot be opened or summed from this one.
  if (table == q.listed_header_table || q.listed_header_table.isEmpty()) {
    for (const CheckedNumber& item : q.posted_numbers) numbers.append(item.number);
  }
  q.listed_header_table = table;
  fill_number_list(table, s.table_password, type_prefix(s, position), ticked, q.from, q.to, &numbers);
  // Numbers kept keep their ticks; new ones come unticked.
  QList<CheckedNumber> items;
  for (const QString& number : numbers) {
    bool was_ticked = false;
    for (const CheckedNumber& old : q.posted_numbers)
      if (old.number == number) was_ticked = old.ticked;
    items.append({number, was_ticked});
  }
  q.posted_numbers = items;
  if (q.posted_current >= q.posted_numbers.size()) q.posted_current = -1;
  return true;
}

// False means nothing was opened: no selection, or a record that is gone, whose number is then
// dropped from the panel. The current document stays on the form in both cases.
bool open_history_document(DocumentsState& s, Notices* notices) {
  QueryPanelState& q = s.queries;
  if (q.retained_current < 0 || q.retained_current >= q.retained_numbers.size()) return false;
  const QString number = q.retained_numbers[q.retained_current];
  // Opened anyway, the emptied form would carry the number with no record behind it:
  // lines entered there could be neither saved nor posted.
  if (!retained_number_exists(s, number)) {
    q.retained_numbers.removeAt(q.retained_current);
    q.retained_current = -1;
    if (notices) notices->append(Notice{kRetainedGoneMessage.arg(number), QString(), false});
    return false;
  }
  // As from the list rows: nothing of the document shown before stays (its member's
  // card and credit above all), and the buttons are those of the record's state.
  reset_document_form(s, false);
  s.lines_text.clear();
  restore_from_list(s, number);
  // A record whose state cannot be read is treated as plainly saved and takes the default branch.
  switch (retained_review_state(s, number).value_or(kReviewSaved)) {
    case kReviewExecuted:
      order_toolbar(s);
      set_stamps(s.form, Stamp::kWarehousePending, Stamp::kExecuting);
      break;
    case kReviewPending:
      pending_toolbar(s);
      // Without direct stock-in the waiting document can be looked at but not moved on, so the
      // step and checkout texts just set by pending_toolbar are replaced.
      if (!s.direct_stock_in)
        for (int button : {kWorkflowButton, kCheckoutButton}) s.form.toolbar[button] = kUnavailable;
      break;
    case kReviewReturnAsked:
    case kReviewRejected:
      returned_toolbar(s);
      break;
    default:
      set_stamps(s.form, Stamp::kWarehouseChecked, Stamp::kExecuted);
      break;
  }
  return true;
}

// A posted line is split into 10 cells, the columns kGoodsNumber to kProfit. Each is padded to
// kLineColumns with empty cells, because code reading the form's lines addresses cells up to
// kCommissionAmount by number.
QVector<QStringList> read_posted_lines(const QString& content) {
  constexpr int kPostedCells = 10;
  QVector<QStringList> lines;
  if (content.isEmpty()) return lines;
  for (QStringList cells : split_lines_text(content, kPostedCells)) {
    while (cells.size() < kLineColumns) cells.append(QString());
    lines.append(cells);
  }
  return lines;
}

// Fills the form from the posted record; s.document_type must already be set, as the deadline, the
// deposit and the type name depend on it.
void read_posted_header(DocumentsState& s, const QString& path, const QString& number) {
  DocumentHeader header;
  {
    Table table;
    bool found = table.open(path, s.table_password);
    if (found) {
      table.first();
      found = table.find(eq(kListNumber, number));
      if (found) header = read_document_header(table);
    }
    table.close();
    // With no table or no such record the form stays as the caller emptied it.
    if (!found) return;
  }
  DocumentForm& f = s.form;
  f.header[1][1] = header.partner;
  f.header[2][1] = header.warehouse;
  f.panel.area = header.area;
  f.member_grid[0][5] = header.area;
  // Types 3 and 6 are the orders; only they show a deadline and a deposit.
  if (s.document_type == 3 || s.document_type == 6) {
    f.header[1][5] = platform::text::iso_date_text_or_blank(header.end_date);
    f.bottom[1][1] = to_text(header.deposit);
    f.deposit_box = to_text(header.deposit);
  }
  // The link is shown only if its name is still among the known ones; otherwise the cell is left
  // alone.
  for (const QString& name : s.commission_link_names) {
    if (name != header.commission_link) continue;
    f.header[2][3] = name;
    break;
  }
  f.header[0][1] = document_type_name(s.document_types, s.document_type);
  // This position counts from 0, unlike the one type_prefix takes: with first_type 4, type 6 gives
  // 2. A type below the family's first leaves the position unchanged.
  if (s.document_type >= s.first_type) f.type_position = s.document_type - s.first_type;
  const GeneralParts general = split_general(header.general);
  f.header[1][3] = general.person;
  // Comes after the name cell is filled, since the handler record kept in the form belongs to the
  // name in that cell.
  note_handler(s);
  f.bottom[1][5] = general.preparer;
  f.bottom[3][1] = general.comment;
  f.bottom[2][1] = general.statement_hint;
  f.panel.phone = general.phone;
  f.member_grid[2][3] = general.phone;
  f.bottom[1][3] = general.discount;
  f.panel.partner_number = general.partner_number;
  f.member_grid[0][1] = general.partner_number;
  s.warehouse_code = platform::text::trim_blanks(general.warehouse_number);
  f.lines = read_posted_lines(header.content);

  // The lines must be in the form before the totals are worked out, and the paid amounts are
  // written afterwards so that they stand.
  recalculate_document_totals(s);
  show_profit_and_balance_note(s);
  // The settlement shows as it was paid, not as the lines would be paid now.
  const PaymentSplit paid = split_settlement(header.settlement);
  f.amount_due = to_text(paid.checkout_total);
  f.amount_received = to_text(paid.cash_amount);
  s.queries.posted_payment = {to_text(paid.credit_amount), to_text(paid.card_amount), to_text(paid.points_amount),
                              to_text(paid.gift_amount)};
}

// Opens the selected number only if it is also ticked; otherwise the form is not touched.
bool open_posted_document(DocumentsState& s) {
  QueryPanelState& q = s.queries;
  if (q.posted_current < 0 || q.posted_current >= q.posted_numbers.size()) return false;
  const CheckedNumber item = q.posted_numbers[q.posted_current];
  if (!item.ticked) return false;
  reset_document_form(s, false);
  s.lines_text.clear();
  s.retained_loaded = true;
  DocumentForm& f = s.form;
  f.header[0][3] = item.number;
  // Cleared beforehand because read_posted_header returns early when the record is not found, and
  // the payment of the document shown before would stay.
  q.posted_payment = {};
  s.document_type = type_of_number(s, item.number);
  read_posted_header(s, listed_header_table_path(s), item.number);
  // A posted document is only viewed and printed.
  for (int button : {kWorkflowButton, kCheckoutButton, kDetailButton, kModifyButton, kDeleteButton})
    f.toolbar[button] = kUnavailable;
  f.posted_view = true;
  set_stamps(f, Stamp::kWarehouseChecked, Stamp::kExecuted);
  return true;
}

// Returns the caption for the toggle, which names the opposite action: once all are ticked it
// offers to untick them.
QString toggle_all_results(DocumentsState& s, bool ticked) {
  s.queries.all_ticked = ticked;
  for (CheckedNumber& item : s.queries.posted_numbers) item.ticked = ticked;
  return ticked ? QStringLiteral("全取消") : QStringLiteral("全选");
}

}  // namespace documents
