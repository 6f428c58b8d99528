#include "documents/editor/retained_documents.h"

#include <cmath>

#include "core/shared/logged_in_operator.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/workflow.h"
#include "documents/posting/document_numbering.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::num_greater;
using platform::text::round_to;
using platform::text::to_number;
using platform::text::to_text;

namespace {

const QString kNumber = QStringLiteral("单据号");
const QString kHeader = QStringLiteral("基本");
const QString kLines = QStringLiteral("内容");
const QString kPartner = QStringLiteral("单位名");
const QString kEndDate = QStringLiteral("结束日期");
const QString kDeposit = QStringLiteral("定金");
const QString kReview = QStringLiteral("审核");
const QString kDate = QStringLiteral("日期");

bool is_order_type(int type) { return type == 3 || type == 6; }

// Where retained_record_as_stored puts a record's deposit among its parts.
constexpr int kShownDepositPart = 3;

QDateTime cell_date(const QString& text) { return platform::text::to_date(text); }

// The record numbers of every record carrying `number`.
QList<int> records_numbered(Table& table, const QString& number) {
  QList<int> found;
  for (table.first(); !table.eof(); table.next())
    if (table.text(kNumber) == number) found.append(table.recno());
  return found;
}

// The purchase and the storage windows keep their documents in one table: a kept
// document is its own type's family's, read from its number's prefix. (A 智能补货
// "CT" is a purchase: resumed by the warehouse it would show as the storage type of
// its position, 商品调拨.)
bool belongs_to_family(const DocumentsState& s, const QString& number) {
  if (s.family == core::DocumentFamily::kSales) return true;
  const int type = find_document_type(s.document_types, 2, number.left(2));
  // A number of no known type stays the warehouse's, as it always was.
  if (type == 0) return s.family == core::DocumentFamily::kStorage;
  return type >= s.first_type && type <= s.last_type;
}

}  // namespace

platform::db::FieldList retained_document_fields() {
  return {FieldDef{kDate, FieldType::kDateTime},      FieldDef{kNumber, FieldType::kText, kDocumentNumberWidth},
          FieldDef{kHeader, FieldType::kMemo},        FieldDef{kLines, FieldType::kMemo},
          FieldDef{kPartner, FieldType::kText, 30},   FieldDef{kEndDate, FieldType::kDateTime},
          FieldDef{kDeposit, FieldType::kDouble},     FieldDef{kReview, FieldType::kInt},
          FieldDef{QStringLiteral("审核意见"), FieldType::kText, 60}};
}

bool ensure_retained_table(const QString& path, const QString& password) {
  return platform::db::make_table_if_missing(path, retained_document_fields(), password);
}

QString compose_retained_header(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  RetainedHeader h;
  h.type_position = f.type_position;
  h.partner_name = f.header[1][1];
  h.partner_number = f.panel.partner_number;
  h.warehouse_name = f.header[2][1];
  h.person = f.header[1][3];
  h.maker = document_maker(f);
  h.note = f.bottom[3][1];
  h.discount = f.bottom[1][3];
  h.warehouse_code = s.warehouse_code;
  h.area = f.panel.area;
  h.commission_link = f.header[2][3];
  return compose_retained_header_text(h);
}

void find_open_retained_document(DocumentsState& s) {
  Table table;
  if (table.open(s.retained_table_path, s.table_password) && table.count() > 0) {
    for (int record = table.count(); record >= 1; --record) {
      if (!table.go(record)) break;
      if (!is_zero(table.number(kReview))) continue;
      const QString number = table.text(kNumber);
      if (!belongs_to_family(s, number)) continue;
      s.form.editing_number = number;
      break;
    }
  }
  table.close();
  s.form.header[0][3] = s.form.editing_number;
}

void restore_retained_state(DocumentsState& s, const QString& path, const QString& number) {
  Table table;
  if (!table.open(path, s.table_password)) return;
  table.first();
  if (!table.find(eq(kNumber, number))) {
    table.close();
    return;
  }
  const QString header_text = table.text(kHeader);
  s.lines_text = table.text(kLines);
  s.line_marks = {};  // the kept lines are the user's as they were saved
  const QDateTime end_date = table.date(kEndDate);
  const double deposit = table.number(kDeposit);
  table.close();
  note_retained_shown(s, number);

  RetainedHeader h;
  if (!parse_retained_header_text(header_text, &h)) {
    s.form.editing_number.clear();
    return;
  }
  DocumentForm& f = s.form;
  // The header keeps the type's position in its own family's list. A purchase the
  // warehouse opens from its pending list is read by the type its number names:
  // the warehouse receives it as a stock-in (a purchase order's position there
  // would be a stock-in return), and an order's deposit goes with it.
  const int own_type = find_document_type(s.document_types, 2, number.left(2));
  const bool received = s.family == core::DocumentFamily::kStorage && (own_type == 5 || own_type == 6);
  f.type_position = received ? 8 - s.first_type : h.type_position;
  QStringList names;
  for (int t = s.first_type; t <= s.last_type; ++t) names.append(s.document_types.value(t - 1).name);
  f.header[0][1] = names.value(f.type_position);
  s.document_type = find_document_type(s.document_types, 1, f.header[0][1]);
  // The restored document has its record: its partner, discount and delete button stand.
  s.retained_loaded = true;
  apply_type_captions(s);
  f.toolbar[kDetailButton] = QStringLiteral("商品明细");
  if (is_order_type(s.document_type)) {
    f.header[1][5] = platform::text::iso_date_text_or_blank(end_date);
    f.bottom[1][1] = to_text(deposit);
    f.deposit_box = to_text(deposit);
  } else if (received && is_order_type(own_type)) {
    // Paid out when the order was executed: the stock-in settles only the rest,
    // as the purchaser's direct stock-in of the order would.
    f.bottom[1][1] = to_text(deposit);
    f.deposit_box = to_text(deposit);
  }
  f.header[1][1] = h.partner_name;
  f.panel.partner_number = h.partner_number;
  if (s.document_type == 10 || s.document_type == 12) {
    s.partner_warehouse_code = h.partner_number;
    f.header[1][1] = current_warehouse_name(s, h.partner_number, h.partner_name);
    s.partner_warehouse_read_at = s.warehouse_rows_read_at;
  }
  f.header[2][1] = current_warehouse_name(s, h.warehouse_code, h.warehouse_name);
  s.warehouse_read_at = s.warehouse_rows_read_at;
  f.header[1][3] = h.person;
  note_handler(s);
  f.bottom[1][5] = h.maker;
  f.maker_is_operator = core::recorded_operator_name_now(h.maker) == core::operator_name_now(s.operator_name);
  f.bottom[3][1] = h.note;
  f.bottom[1][3] = h.discount;
  s.warehouse_code = h.warehouse_code;
  f.member_grid[0][5] = h.area;
  f.panel.area = h.area;
  if (h.has_link) f.header[2][3] = h.commission_link.trimmed().isEmpty() ? QString() : h.commission_link;

  if (f.header[1][1] == kDefaultPartner && f.panel.partner_number.isEmpty()) return;
  const bool sales = s.family == core::DocumentFamily::kSales;
  const LookupRows& rows = sales ? s.customer_rows
                           : s.document_type == 10 || s.document_type == 12 ? s.warehouse_rows
                                                                              : s.supplier_rows;
  const int name_column = !sales && (s.document_type == 10 || s.document_type == 12) ? 1 : 0;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].value(name_column) == f.header[1][1]) {
      // The document's own discount stays what it was saved with.
      const QString discount = f.bottom[1][3];
      show_partner_details(s, i + 1);
      f.bottom[1][3] = discount;
      break;
    }
  }
}

void open_retained_document(DocumentsState& s) {
  restore_retained_state(s, s.retained_table_path, s.form.editing_number);
  s.form.lines = split_lines_text(s.lines_text);
  recalculate_document_totals(s);
  show_profit_and_balance_note(s);
  s.form.finance_stamp = Stamp::kFinancePending;
  s.form.warehouse_stamp = Stamp::kWarehousePending;
  s.form.execution_stamp = Stamp::kNone;
}

namespace {

// The history list shows a kept document under the number its record holds: one
// saved under a new number is not offered under the old one, which no record holds.
void history_number_follows(QueryPanelState& q, const QString& from, const QString& to) {
  if (from.isEmpty() || from == to) return;
  for (QString& number : q.retained_numbers)
    if (number == from) number = to;
}

// save_retained_document without the order's statement entries.
Notices save_retained_record(DocumentsState& s) {
  Notices notices;
  DocumentForm& f = s.form;
  s.step_ok = false;
  const Notice failed{kSaveFailedMessage, QString(), true};
  if (std::optional<Notice> refused = take_warehouses_of_now(s)) {
    notices.append(*refused);
    return notices;
  }
  take_partner_of_now(s);
  // A discount shown as the record holds it passes as stored: one an older version
  // kept as "0" or empty does not block a save of the note. Not typed, it is not
  // given to the lines either, which would then go for nothing.
  const std::optional<RetainedHeader> kept = kept_header_of(s, f.editing_number);
  const bool discount_as_stored = kept && kept->discount == f.bottom[1][3];
  const QString discount_refused = discount_refusal(f.bottom[1][3]);
  if (!discount_refused.isEmpty() && !discount_as_stored) {
    notices.append({discount_refused, QString(), false});
    return notices;
  }
  if (is_order_type(s.document_type) && deposit_typed(s)) {
    if (const QString refused = deposit_refusal(f.deposit_box); !refused.isEmpty()) {
      notices.append({refused, QString(), false});
      return notices;
    }
  }
  if (platform::text::trim_blanks(f.header[0][3]).isEmpty()) {
    notices.append({kEmptyNumberMessage, QString(), false});
    return notices;
  }
  if (const QString gone = gone_choice_refusal(s); !gone.isEmpty()) {
    notices.append({gone, QString(), false});
    return notices;
  }
  // A typed number is read as the detail entry reads it, so the document reopens as its type.
  const QString number = f.header[0][3] == f.editing_number ? f.header[0][3] : prefixed_document_number(s, f.header[0][3]);
  if (number != f.editing_number && document_number_taken(s, number)) {
    notices.append({QStringLiteral("单据编号重复，请修改"), QString(), false});
    return notices;
  }
  if (const QString refused = number == f.editing_number ? QString() : document_number_refusal(number);
      !refused.isEmpty()) {
    notices.append({refused, QString(), false});
    return notices;
  }
  for (const auto& [text, entry] : {std::pair{f.header[1][1], QStringLiteral("单位名称")},
                                    {f.header[1][3], QStringLiteral("经手人")},
                                    {f.bottom[3][1], QStringLiteral("备注")},
                                    {number, QStringLiteral("单据编号")}}) {
    const QString refused = separator_refusal(text, entry);
    if (!refused.isEmpty()) {
      notices.append({refused, QString(), false});
      return notices;
    }
  }
  if (const QString refused = lines_separator_refusal(f.lines); !refused.isEmpty()) {
    notices.append({refused, QString(), false});
    return notices;
  }
  // The document as shown, compared inside the caller's change: what is written
  // over is what was compared.
  if (s.retained_shown.isEmpty() || retained_record_as_stored(s, f.editing_number) != s.retained_shown) {
    notices.append({kRetainedChangedSaveMessage.arg(f.editing_number), QString(), false});
    return notices;
  }

  double discount = to_number(f.bottom[1][3]);
  if (num_greater(discount, 1)) discount = 1;
  // The lines take the document's discount anew, and may come to more than an amount
  // holds (a line's own lower discount gone): refused as the detail entry refuses it,
  // the lines and the record as they were, the typed discount left in its cell.
  QVector<QStringList> lines = f.lines;
  for (QStringList& line : lines) {
    if (!discount_refused.isEmpty()) break;
    while (line.size() < kLineColumns) line.append(QString());
    line[kDiscount] = to_text(discount);
    const double amount = line_amount(to_number(line[kQuantity]), to_number(line[kPrice]), discount);
    line[kAmount] = to_text(amount);
    line[kProfit] =
        to_text(round_to(amount - round_to(to_number(line[kBaseQuantity]) * to_number(line[kBaseCost]), 2), 2));
    // The commission is earned on the amount, so it follows every change of it.
    if (earns_commission(s.document_type))
      line[kCommissionAmount] = to_text(line_commission_amount(to_number(line[kCommissionRate]), amount));
  }
  if (const QString refused = lines_money_refusal(lines); !refused.isEmpty()) {
    notices.append({refused, QString(), false});
    return notices;
  }
  // A unit, colour, size or class renamed elsewhere since the lines were read was
  // carried into the record: the save keeps the names of now, never the ones read.
  take_carried_line_names(lines, split_lines_text(s.lines_text), kept_lines_of(s, f.editing_number));
  f.lines = lines;
  recalculate_document_totals(s);
  f.commission_total = to_text(commission_total_of(f.lines));
  s.lines_text = join_lines_text(f.lines);

  Table table;
  bool ok = table.open(s.retained_table_path, s.table_password);
  const QList<int> records = ok ? records_numbered(table, f.editing_number) : QList<int>{};
  ok = ok && !records.isEmpty();
  QList<std::pair<QString, QVariant>> values{{kNumber, number}, {kHeader, compose_retained_header(s)},
                                             {kLines, s.lines_text}, {kPartner, f.header[1][1]}};
  if (is_order_type(s.document_type)) {
    values.append({kDeposit, to_number(f.deposit_box)});
    values.append({kEndDate, cell_date(f.header[1][5])});
  }
  for (int i = 0; ok && i < records.size(); ++i) {
    // Every record of the number takes the new number; the first one the document.
    ok = table.go(records[i]) && (i == 0 ? table.set_values(values) : table.set(kNumber, number));
  }
  ok = ok && table.commit();
  table.close();
  if (ok) {
    history_number_follows(s.queries, f.editing_number, number);
    f.editing_number = number;
    f.header[0][3] = number;
    s.step_ok = true;
    note_retained_shown(s, number);
  } else if (!records.isEmpty()) {
    notices.append(failed);
  }
  s.discount_before_edit = to_number(f.bottom[1][3]);
  return notices;
}

}  // namespace

Notices save_retained_document(DocumentsState& s) {
  if (!is_order_type(s.document_type)) return save_retained_record(s);
  // An order's statement entries are found by its number: saved under a number
  // typed anew (the partner chosen again, the discount edited), they follow it in
  // the same change, or its deposit would stay behind under the old number.
  DocumentForm& f = s.form;
  const QString before = f.editing_number;
  const QString typed = f.header[0][3];
  const QStringList shown = s.retained_shown;
  platform::db::AtomicChange change(QStringList{s.retained_table_path} << deposit_entry_tables(s));
  if (!change.ok()) {
    s.step_ok = false;
    return {{change.error(), QString(), true}};
  }
  Notices notices = save_retained_record(s);
  if (!s.step_ok) return notices;
  if (rename_deposit_entries(s, before, f.editing_number) && change.commit()) return notices;
  change.abort();
  history_number_follows(s.queries, f.editing_number, before);
  f.editing_number = before;
  f.header[0][3] = typed;
  s.step_ok = false;
  // Rolled back, the record is the one shown before: never one another program
  // wrote since, which a next save would then take for it.
  s.retained_shown = shown;
  notices.append({kSaveFailedMessage, QString(), true});
  return notices;
}

bool retained_header_unsaved(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  if (!s.retained_loaded || f.posted_view || f.editing_number.isEmpty()) return false;
  Table table;
  if (!table.open(s.retained_table_path, s.table_password)) return false;
  table.first();
  // A record gone or unreadable holds nothing the window could save over.
  if (!table.find(eq(kNumber, f.editing_number))) return false;
  RetainedHeader stored;
  if (!parse_retained_header_text(table.text(kHeader), &stored)) return false;
  auto differs = [](const QString& a, const QString& b) { return a.trimmed() != b.trimmed(); };
  auto same_record = [&](const QString& stored_key, const QString& shown_key, const QString& stored_name,
                         const QString& shown_name) {
    if (!stored_key.trimmed().isEmpty() && !shown_key.trimmed().isEmpty()) return !differs(stored_key, shown_key);
    return !differs(stored_name, shown_name);
  };
  // A number typed over the shown one is what 修改 renumbers the order to.
  if (f.header[0][3] != f.editing_number) return true;
  if (!same_record(stored.partner_number, f.panel.partner_number, stored.partner_name, f.header[1][1])) return true;
  if (!same_record(stored.warehouse_code, s.warehouse_code, stored.warehouse_name, f.header[2][1])) return true;
  if (differs(stored.person, f.header[1][3]) || differs(stored.note, f.bottom[3][1]) ||
      differs(stored.commission_link, f.header[2][3]))
    return true;
  if (!platform::text::num_equal(to_number(stored.discount), to_number(f.bottom[1][3]))) return true;
  if (!is_order_type(s.document_type)) return false;
  if (!platform::text::num_equal(table.number(kDeposit), to_number(f.deposit_box))) return true;
  return table.date(kEndDate).date() != cell_date(f.header[1][5]).date();
}

Notices modify_retained_document(DocumentsState& s, const QStringList& executed_numbers) {
  const QString before = s.form.editing_number;
  const QString typed = s.form.header[0][3];
  const QStringList shown = s.retained_shown;
  const bool order = is_order_type(s.document_type);
  // An order executed is one whatever list shows it: past its end date it is
  // listed among the overdue ones, and its deposit is booked all the same.
  const bool executed_before =
      order && retained_review_state(s, before).value_or(kReviewSaved) != kReviewSaved;
  QStringList files{s.retained_table_path};
  if (order) files << deposit_entry_tables(s);
  platform::db::AtomicChange change(files);
  if (!change.ok()) {
    s.step_ok = false;
    return {{change.error(), QString(), true}};
  }
  const Notices notices = save_retained_document(s);
  bool done = notices.isEmpty() && s.step_ok;
  if (done && order) {
    const QString after = s.form.editing_number;
    // The lists still show the number the order had; the save took its entries along.
    QStringList executed = executed_numbers;
    if (executed_before || executed.contains(before)) executed << after;
    done = update_deposit_statement(s, executed);
  }
  done = done && change.commit();
  if (!done) {
    change.abort();
    // Nothing was stored: the order keeps the number it has in the tables.
    history_number_follows(s.queries, s.form.editing_number, before);
    s.form.editing_number = before;
    // A number refused stays in its cell as typed, for the user to put right.
    s.form.header[0][3] = notices.isEmpty() ? before : typed;
    s.step_ok = false;
    s.retained_shown = shown;
    return notices;
  }
  // The lists show the number and deposit the tables now hold.
  fill_order_deadline_lists(s);
  fill_review_lists(s);
  return notices;
}

QString prefixed_document_number(const DocumentsState& s, const QString& typed) {
  const QString prefix = s.document_types.value(s.document_type - 1).prefix;
  // The number as the user meant it: blanks around it dropped and full-width
  // letters and digits ("８８１３", typed with the input method on) read as the
  // plain ones, so a typed number never passes for another than the one it shows.
  const QString number = platform::text::typed_key(typed);
  return number.left(2) == prefix ? number : prefix + number;
}

std::optional<int> retained_review_state(const DocumentsState& s, const QString& number) {
  std::optional<int> state;
  Table table;
  if (!number.isEmpty() && table.open(s.retained_table_path, s.table_password)) {
    table.first();
    if (table.find(eq(kNumber, number)))
      state = platform::text::clamped_whole(std::round(table.number(kReview)));
  }
  table.close();
  return state;
}

bool append_retained_document(DocumentsState& s, const QString& number) {
  const DocumentForm& f = s.form;
  s.step_ok = false;
  if (take_warehouses_of_now(s)) return false;
  take_partner_of_now(s);
  if (!gone_choice_refusal(s).isEmpty()) return false;
  if (!ensure_retained_table(s.retained_table_path, s.table_password)) return false;
  Table table;
  if (!table.open(s.retained_table_path, s.table_password)) return false;
  QVariantList values{cell_date(f.header[0][5]), number, compose_retained_header(s), QString(), f.header[1][1]};
  if (is_order_type(s.document_type)) {
    values << cell_date(f.header[1][5]) << to_number(f.deposit_box);
  } else {
    values << QVariant() << QVariant();
  }
  values << 0;
  s.step_ok = table.append(values) && table.commit();
  table.close();
  if (s.step_ok) note_retained_shown(s, number);
  return s.step_ok;
}

bool retained_number_exists(const DocumentsState& s, const QString& number) {
  Table table;
  if (!table.open(s.retained_table_path, s.table_password)) return false;
  table.first();
  const bool found = table.find(eq(kNumber, number));
  table.close();
  return found;
}

bool rewrite_retained_document(DocumentsState& s, const QString& number) {
  const DocumentForm& f = s.form;
  s.step_ok = false;
  if (take_warehouses_of_now(s)) return false;
  take_partner_of_now(s);
  if (!gone_choice_refusal(s).isEmpty()) return false;
  Table table;
  if (!table.open(s.retained_table_path, s.table_password)) return false;
  const QList<int> records = records_numbered(table, f.editing_number);
  if (records.isEmpty()) return false;
  table.go(records.first());
  s.lines_text = table.text(kLines);
  QList<std::pair<QString, QVariant>> values{{kHeader, compose_retained_header(s)}, {kDate, cell_date(f.header[0][5])}};
  if (is_order_type(s.document_type)) {
    values.append({kEndDate, cell_date(f.header[1][5])});
    values.append({kDeposit, to_number(f.deposit_box)});
  }
  // The record keeps its review state: an executed order stays executed (its
  // deposit booked once), a document with the warehouse stays there.
  values.append({kPartner, f.header[1][1]});
  values.append({kNumber, number});
  bool ok = true;
  for (int record : records) ok = ok && table.go(record) && table.set_values(values);
  s.step_ok = ok && table.commit();
  table.close();
  if (s.step_ok) note_retained_shown(s, number);
  return s.step_ok;
}

bool renumber_retained_document(DocumentsState& s, const QString& number) {
  const QString before = s.form.editing_number;
  const bool order = is_order_type(s.document_type);
  QStringList files{s.retained_table_path};
  if (order) files << deposit_entry_tables(s);
  bool done = false;
  {
    platform::db::AtomicChange change(files);
    done = change.ok() && rewrite_retained_document(s, number) &&
           (!order || rename_deposit_entries(s, before, number)) && change.commit();
    if (!done) change.abort();
  }
  s.step_ok = done;
  if (!done) {
    note_retained_shown(s, before);
    return false;
  }
  // The lists show the number the tables now hold.
  history_number_follows(s.queries, before, number);
  fill_order_deadline_lists(s);
  fill_review_lists(s);
  return true;
}

bool remove_retained_document(DocumentsState& s, const QString& number) {
  Table table;
  s.step_ok = table.open(s.retained_table_path, s.table_password) && table.remove(eq(kNumber, number)) &&
              table.pack() && table.commit();
  table.close();
  return s.step_ok;
}

QStringList retained_record_as_stored(const DocumentsState& s, const QString& number) {
  QStringList stored;
  Table table;
  if (number.isEmpty() || !table.open(s.retained_table_path, s.table_password)) return stored;
  for (const int record : records_numbered(table, number)) {
    if (!table.go(record)) return {};
    QStringList parts{QString::number(table.bookmark()), table.date(kDate).toString(Qt::ISODate),
                      to_text(table.number(kReview)), to_text(table.number(kDeposit)),
                      table.date(kEndDate).toString(Qt::ISODate)};
    static_assert(kShownDepositPart == 3);
    RetainedHeader h;
    if (parse_retained_header_text(table.text(kHeader), &h)) {
      // A transfer's partner is a warehouse, whose code a rename may carry.
      const int type = find_document_type(s.document_types, 2, number.left(2));
      const bool transfer = type == 10 || type == 12;
      // The warehouse by its code, which no rename changes: one chosen by another
      // program since is not put back by a save of the note.
      parts << QString::number(h.type_position) << (transfer ? QString() : h.partner_number) << h.note
            << h.discount << h.warehouse_code;
    }
    for (const QStringList& line : split_lines_text(table.text(kLines)))
      parts << QStringList{line.value(kQuantity), line.value(kPrice), line.value(kDiscount), line.value(kAmount)}.join(
                   u'$');
    stored << parts.join(u'|');
  }
  return stored;
}

QVector<QStringList> kept_lines_of(const DocumentsState& s, const QString& number) {
  Table table;
  if (number.isEmpty() || !table.open(s.retained_table_path, s.table_password)) return {};
  table.first();
  return table.find(eq(kNumber, number)) ? split_lines_text(table.text(kLines)) : QVector<QStringList>{};
}

std::optional<RetainedHeader> kept_header_of(const DocumentsState& s, const QString& number) {
  Table table;
  if (number.isEmpty() || !table.open(s.retained_table_path, s.table_password)) return std::nullopt;
  table.first();
  RetainedHeader h;
  if (!table.find(eq(kNumber, number)) || !parse_retained_header_text(table.text(kHeader), &h)) return std::nullopt;
  return h;
}

void note_retained_shown(DocumentsState& s, const QString& number) {
  s.retained_shown = retained_record_as_stored(s, number);
}

bool deposit_typed(const DocumentsState& s) {
  if (s.retained_shown.isEmpty()) return true;
  return s.form.deposit_box != s.retained_shown.first().section(u'|', kShownDepositPart, kShownDepositPart);
}

bool delete_retained_document(DocumentsState& s, const QString& number, QString* refusal) {
  // The "(删单)" entry names the partner and the maker as they are named now.
  take_partner_of_now(s);
  const DepositEntry entry = capture_deposit_entry(s);
  QStringList files{s.retained_table_path};
  if (!entry.number.isEmpty() && platform::db::table_file_exists(s.statement_table_path))
    files << s.statement_table_path;
  {
    platform::db::AtomicChange change(files);
    // Read inside the change: what is deleted is what was compared.
    if (change.ok() &&
        (s.retained_shown.isEmpty() || retained_record_as_stored(s, number) != s.retained_shown)) {
      change.abort();
      s.step_ok = false;
      if (refusal) *refusal = kRetainedChangedMessage.arg(number);
      return false;
    }
    const bool done =
        change.ok() && remove_retained_document(s, number) && write_deletion_statement(s, entry) && change.commit();
    if (!done) change.abort();
    s.step_ok = done;
  }
  if (!s.step_ok) return false;
  s.retained_shown.clear();
  for (ListRows* list : {&s.lists.in_term, &s.lists.overdue, &s.lists.returned, &s.lists.pending})
    remove_list_row(*list, number);
  s.queries.retained_numbers.removeAll(number);
  return true;
}

}  // namespace documents
