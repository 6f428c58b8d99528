/*
 * Stores a posted document as one header record and one record per goods line in the two tables of
 * its year, and reads such records back. A PostedDocument becomes DocumentHeader and DocumentLine
 * values, which are flattened into lists whose order must match the field lists here. Payment
 * amounts and general details are packed into single "$"-separated texts, so joining and splitting
 * must agree on positions. write_document_files ties this together: it refuses texts that would
 * not split again, prepares the files, then makes the appends and the removal of the saved copy
 * under one atomic change.
 */
#include "documents/posting/document_files.h"

#include <tuple>

#include "core/shared/year_letters.h"
#include "documents/editor/document_texts.h"
#include "platform/db/atomic_change.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

namespace {

QString year_of(const QDate& date) { return core::year_letters(QString::number(date.year())); }

// A memo of parts joined by "$" never ends in the separator.
QString join_parts(const QStringList& parts) {
  QString text = parts.join(u'$');
  // The parts "a" and "" join to "a$" and are stored as "a$ ". Splitting gives "a" and " ", so an
  // empty last part comes back as one space, not as empty text.
  if (text.endsWith(u'$')) text += u' ';
  return text;
}

// A stored text with fewer parts than expected yields empty text for the missing ones instead of
// reading past the end of the list.
QString part(const QStringList& parts, int i) { return i < parts.size() ? parts.at(i) : QString(); }

// Table and Record read fields alike.
template <class Source>
DocumentHeader header_from(Source& s) {
  // Fields are read by name, so the column order of the file does not matter here; it matters for
  // writing, where the values go in by position.
  DocumentHeader h;
  h.date = s.date(QStringLiteral("日期"));
  h.month = platform::text::clamped_whole(s.number(QStringLiteral("月")));
  h.number = s.text(QStringLiteral("单据号"));
  h.partner = s.text(QStringLiteral("单位名"));
  h.warehouse = s.text(QStringLiteral("仓库名"));
  h.area = s.text(QStringLiteral("区域"));
  h.amount = s.number(QStringLiteral("金额"));
  h.profit = s.number(QStringLiteral("利润"));
  h.person = s.text(QStringLiteral("提成人"));
  h.commission = s.number(QStringLiteral("提成额"));
  h.content = s.text(QStringLiteral("内容"));
  h.general = s.text(QStringLiteral("综合"));
  h.settlement = s.text(QStringLiteral("结算"));
  h.end_date = s.date(QStringLiteral("结束日期"));
  h.deposit = s.number(QStringLiteral("定金"));
  h.review = platform::text::clamped_whole(s.number(QStringLiteral("审核")));
  h.commission_link = s.text(QStringLiteral("提成关联"));
  return h;
}

template <class Source>
DocumentLine line_from(Source& s) {
  DocumentLine l;
  l.date = s.date(QStringLiteral("日期"));
  l.month = platform::text::clamped_whole(s.number(QStringLiteral("月")));
  l.number = s.text(QStringLiteral("单据号"));
  l.partner = s.text(QStringLiteral("单位名"));
  l.warehouse = s.text(QStringLiteral("仓库名"));
  l.goods_number = s.text(QStringLiteral("编号"));
  l.actual_number = s.text(QStringLiteral("实际编号"));
  l.name = s.text(QStringLiteral("名称"));
  l.colour = s.text(QStringLiteral("颜色"));
  l.size = s.text(QStringLiteral("尺码"));
  l.quantity = s.number(QStringLiteral("数量"));
  l.unit = s.text(QStringLiteral("单位"));
  l.price = s.number(QStringLiteral("单价"));
  l.amount = s.number(QStringLiteral("金额"));
  l.profit = s.number(QStringLiteral("利润"));
  l.goods_class = s.text(QStringLiteral("分类"));
  l.person = s.text(QStringLiteral("提成人"));
  l.commission_rate = s.number(QStringLiteral("提成比例"));
  l.commission_amount = s.number(QStringLiteral("提成金额"));
  l.commission_link = s.text(QStringLiteral("提成关联"));
  return l;
}

// Makes a missing file, or converts one whose fields are the first fields of the
// current layout; empty when the file is ready.
QString prepare_file(const QString& path, const FieldList& fields, const QString& password) {
  // Returns the reason for a failure and empty text for success. Widening comes before the
  // comparison of layouts, so a file that differs only by narrower texts is not taken for a
  // foreign one.
  if (!platform::db::make_table_if_missing(path, fields, password)) return platform::db::last_error();
  // A year file made before its fields held what their sources hold is widened
  // in place: its texts all fit, so no record is copied.
  if (!platform::db::widen_text_fields(path, password, fields)) return platform::db::last_error();
  // Tells a failed read from a table that really has other fields; the list alone could not show
  // the difference.
  bool read = false;
  const FieldList present = platform::db::table_fields(path, password, &read);
  if (!read) return platform::db::last_error();
  if (present == fields) return QString();
  // A header file holding exactly the first 16 of the 17 fields is converted. One with 18 fields,
  // or with 17 of which one differs, is refused and left as it is, because its records could not
  // be matched to the columns by position.
  if (present.size() >= fields.size() || present != fields.mid(0, present.size())) {
    return kDocumentFileLayoutMessage + path;
  }
  // Built beside and put in place by one rename: the old file stays whole until the
  // converted one holds every record.
  QString work = path;
  // Inserts before the four characters of ".edb", so "spltt.edb" becomes "spltt_new.edb" in the
  // same folder. A path with an extension of another length would be cut in the wrong place.
  work.insert(work.size() - 4, QStringLiteral("_new"));
  bool converted = platform::db::create_table(work, fields, password);
  if (converted) {
    Table fresh;
    // The new table is closed before the rename below, which needs the complete file, and a
    // failing step skips the ones after it.
    converted = fresh.open(work, password) && fresh.append_from(path, password) && fresh.close();
  }
  if (converted && platform::db::table_file_move(work, path)) return QString();
  // Taken before the work file is deleted, since that call can replace the last error with its
  // own. The result of the deletion is ignored: the caller needs the reason the conversion failed.
  const QString error = platform::db::last_error();
  std::ignore = platform::db::table_file_delete(work);
  return error;
}

}  // namespace

// The order is that of document_header_values. A new field belongs at the end of both:
// prepare_file converts a file whose fields are the beginning of this list and refuses one where a
// field was inserted in the middle.
FieldList document_header_fields() {
  return FieldList{{"日期", FieldType::kDateTime, 0},
                    {"月", FieldType::kInt, 0},
                    {"单据号", FieldType::kText, 20},
                    {"单位名", FieldType::kText, 30},
                    {"仓库名", FieldType::kText, 20},
                    {"区域", FieldType::kText, 20},
                    {"金额", FieldType::kDouble, 0},
                    {"利润", FieldType::kDouble, 0},
                    {"提成人", FieldType::kText, 10},
                    {"提成额", FieldType::kDouble, 0},
                    {"内容", FieldType::kMemo, 0},
                    {"综合", FieldType::kMemo, 0},
                    {"结算", FieldType::kMemo, 0},
                    {"结束日期", FieldType::kDateTime, 0},
                    {"定金", FieldType::kDouble, 0},
                    {"审核", FieldType::kInt, 0},
                    {"提成关联", FieldType::kText, 22}};
}

// Twenty fields in the order of document_line_values, with the same rule for additions as the
// header fields.
FieldList document_line_fields() {
  return FieldList{{"日期", FieldType::kDateTime, 0},   {"月", FieldType::kInt, 0},
                    {"单据号", FieldType::kText, 20},    {"单位名", FieldType::kText, 30},
                    {"仓库名", FieldType::kText, 20},    {"编号", FieldType::kText, 30},
                    {"实际编号", FieldType::kText, 30},  {"名称", FieldType::kText, 20},
                    {"颜色", FieldType::kText, 40},      {"尺码", FieldType::kText, 40},
                    {"数量", FieldType::kDouble, 0},     {"单位", FieldType::kText, 10},
                    {"单价", FieldType::kDouble, 0},     {"金额", FieldType::kDouble, 0},
                    {"利润", FieldType::kDouble, 0},     {"分类", FieldType::kMemo, 0},   
                    {"提成人", FieldType::kText, 10},    {"提成比例", FieldType::kDouble, 0},
                    {"提成金额", FieldType::kDouble, 0}, {"提成关联", FieldType::kText, 22}};
}

// Only the year of the date enters the name, so documents of 1 January and 31 December of one year
// share a file, and the next day starts another.
QString document_header_table_name(const QDate& date) { return year_of(date) + QStringLiteral("spltt.edb"); }

QString document_line_table_name(const QDate& date) { return year_of(date) + QStringLiteral("spltw.edb"); }

QString line_grid_cell(const LineRows& rows, int row, int column) {
  // Rows count from 1 and columns from 0: row 1, column 0 is rows.at(0).at(0). Anything outside,
  // including a row shorter than the grid, gives empty text.
  if (row < 1 || row > rows.size()) return QString();
  const QStringList& cells = rows.at(row - 1);
  return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

// The order is total, cash, credit, card, points, gift, which is not the order of the checkout's
// boxes. A total of 100 with 60 in cash and 40 on credit is stored as 100, 60, 40, 0, 0, 0;
// split_settlement relies on these positions.
QString join_settlement(const PaymentSplit& a) {
  return join_parts({to_text(a.checkout_total), to_text(a.cash_amount), to_text(a.credit_amount),
                     to_text(a.card_amount), to_text(a.points_amount), to_text(a.gift_amount)});
}

// Restores the six amounts. The statement hint of the split is not in this text, as join_general
// stores it, so a caller who needs it must take it from split_general.
PaymentSplit split_settlement(const QString& text) {
  const QStringList p = text.split(u'$');
  PaymentSplit a;
  a.checkout_total = to_number(part(p, 0));
  a.cash_amount = to_number(part(p, 1));
  a.credit_amount = to_number(part(p, 2));
  a.card_amount = to_number(part(p, 3));
  a.points_amount = to_number(part(p, 4));
  a.gift_amount = to_number(part(p, 5));
  return a;
}

QString join_general(const GeneralParts& g) {
  return join_parts({g.person, g.preparer, g.comment, g.statement_hint, g.phone, g.discount, g.partner_number,
                     g.warehouse_number});
}

GeneralParts split_general(const QString& text) {
  const QStringList p = text.split(u'$');
  // Filled by position, so the members of GeneralParts, the list in join_general and these indexes
  // must keep one order. The warehouse number is last and therefore the part that returns as a
  // single space when it was empty.
  return {part(p, 0), part(p, 1), part(p, 2), part(p, 3), part(p, 4), part(p, 5), part(p, 6), part(p, 7)};
}

// The values carry no field names. Swapping two of the same type, such as amount and profit, would
// put each into the other's column without a type error.
QVariantList document_header_values(const DocumentHeader& h) {
  return {h.date,   h.month,      h.number,  h.partner, h.warehouse,  h.area,       h.amount,
          h.profit, h.person,     h.commission, h.content, h.general, h.settlement, h.end_date,
          h.deposit, h.review,    h.commission_link};
}

QVariantList document_line_values(const DocumentLine& l) {
  return {l.date,     l.month,  l.number, l.partner,     l.warehouse,       l.goods_number,     l.actual_number,
          l.name,     l.colour, l.size,   l.quantity,    l.unit,            l.price,            l.amount,
          l.profit,   l.goods_class, l.person, l.commission_rate, l.commission_amount, l.commission_link};
}

DocumentHeader read_document_header(Table& table) { return header_from(table); }
DocumentHeader read_document_header(const platform::db::Record& record) { return header_from(record); }
DocumentLine read_document_line(Table& table) { return line_from(table); }
DocumentLine read_document_line(const platform::db::Record& record) { return line_from(record); }

// `review` is the 审核 value of the saved copy, handed in by the caller because the posted document
// does not supply it here.
DocumentHeader document_header(const PostedDocument& d, int review) {
  DocumentHeader h;
  h.date = platform::text::to_date(d.date_text);
  // Derived from the parsed date rather than passed separately, so the two agree. A date text that
  // gives no valid date leaves the month 0.
  h.month = h.date.date().month();
  h.number = d.number;
  h.partner = d.partner;
  h.warehouse = d.warehouse;
  h.area = d.area;
  h.amount = to_number(d.amount_text);
  h.profit = to_number(d.profit_text);
  h.person = d.person;
  h.commission = to_number(d.commission_text);
  h.content = d.lines_text;
  // Positional again, in the order of join_general. The person is stored twice, here and in a
  // field of its own, while the discount goes in as text.
  h.general = join_general({d.person, d.preparer, d.comment, d.payment.statement_hint, d.phone, d.discount_text,
                            d.partner_number, d.warehouse_number});
  h.settlement = join_settlement(d.payment);
  h.end_date = platform::text::to_date(d.end_date_text);
  h.deposit = to_number(d.deposit_text);
  h.review = review;
  h.commission_link = d.commission_link;
  return h;
}

// `row` counts from 1, as in line_grid_cell. Date, number, partner, warehouse, person and
// commission link are repeated from the document in every line, so a line record can be read
// without its header.
DocumentLine document_line(const PostedDocument& d, int row) {
  auto cell = [&](int column) { return line_grid_cell(d.lines, row, column); };
  DocumentLine l;
  l.date = platform::text::to_date(d.date_text);
  l.month = l.date.date().month();
  l.number = d.number;
  l.partner = d.partner;
  l.warehouse = d.warehouse;
  l.goods_number = cell(kGoodsNumber);
  l.actual_number = cell(kActualNumber);
  l.name = cell(kGoodsName);
  l.colour = cell(kColour);
  l.size = cell(kSize);
  // Quantity, unit and price are all taken from the base columns; mixing one of them with another
  // unit's column would make the stored line inconsistent.
  l.quantity = to_number(cell(kBaseQuantity));
  l.unit = cell(kBaseUnit);
  l.price = to_number(cell(kBasePrice));
  l.amount = to_number(cell(kAmount));
  l.profit = to_number(cell(kProfit));
  l.goods_class = cell(kClassName);
  l.person = d.person;
  l.commission_rate = to_number(cell(kCommissionRate));
  l.commission_amount = to_number(cell(kCommissionAmount));
  l.commission_link = d.commission_link;
  return l;
}

// `folder` comes without a closing backslash. The date picks the year for both tables and must be
// the document's own, or its records land in another year's files; the table of saved copies has
// one name for all years.
DocumentFilePaths document_file_paths(const QString& folder, const QDate& date, const QString& password) {
  const QString in_folder = folder + u'\\';
  return {in_folder + document_header_table_name(date), in_folder + document_line_table_name(date),
          in_folder + kRetainedTableName, password};
}

// The saved copy is found by the number the document was edited under, which is a separate member
// from the number its new records carry.
platform::db::Condition cond_edited_document_number(const QString& edited_number) {
  return platform::db::eq(QStringLiteral("单据号"), edited_number);
}

QString prepare_document_files(const DocumentFilePaths& paths) {
  QString why = prepare_file(paths.header, document_header_fields(), paths.password);
  if (why.isEmpty()) why = prepare_file(paths.lines, document_line_fields(), paths.password);
  return why;
}

QString packed_text_refusal(const PostedDocument& d) {
  // Lists the same eight texts as join_general, each with the name used in the refusal. A part
  // added there must be added here too: a comment "a$b" would otherwise be read back as the
  // comment "a" followed by the hint "b".
  const std::pair<QString, const char*> general[] = {
      {d.person, "提成人"},     {d.preparer, "制单人"},         {d.comment, "备注"},
      {d.payment.statement_hint, "往来对账提示"}, {d.phone, "电话"}, {d.discount_text, "折扣"},
      {d.partner_number, "单位编号"}, {d.warehouse_number, "仓库编号"}};
  for (const auto& [text, entry] : general) {
    if (const QString refused = separator_refusal(text, QString::fromUtf8(entry)); !refused.isEmpty()) return refused;
  }
  return lines_separator_refusal(QVector<QStringList>(d.lines.begin(), d.lines.end()));
}

WriteResult write_document_files(const PostedDocument& document, const DocumentFilePaths& paths) {
  // A part holding its separator would shift every part after it in the stored
  // texts: such a document is refused, never stored shifted.
  if (const QString why = packed_text_refusal(document); !why.isEmpty()) return {false, why};
  // Done before the atomic change begins, as it can create a file or replace it by a rename. If
  // the posting fails later, the files keep their current layout but have gained no record from
  // this step.
  if (const QString why = prepare_document_files(paths); !why.isEmpty()) return {false, why};
  // A document that was never saved has no copy to read 审核 from or to remove, and
  // neither may there be a table of saved copies yet.
  const bool has_retained = platform::db::table_file_exists(paths.retained);
  QStringList files = {paths.header, paths.lines};
  if (has_retained) files << paths.retained;
  platform::db::AtomicChange change(files);
  if (!change.ok()) return {false, change.error()};

  const platform::db::Condition edited = cond_edited_document_number(document.edited_number);
  // Stays 0 when there is no table of saved copies or none of its records has the edited number.
  int review = 0;
  if (has_retained) {
    Table retained;
    if (!retained.open(paths.retained, paths.password)) return {false, retained.error()};
    if (retained.find(edited))
      review = platform::text::clamped_whole(retained.number(QStringLiteral("审核")));
  }
  {
    // Every Table here lives in a block of its own and is gone before commit() is reached. A
    // return from within leaves the change uncommitted.
    Table headers;
    if (!headers.open(paths.header, paths.password) ||
        !headers.append(document_header_values(document_header(document, review)))) {
      return {false, headers.error()};
    }
  }
  if (has_retained) {
    Table retained;
    // Must follow the reading of 审核 above, because this removes the record that holds it.
    if (!retained.open(paths.retained, paths.password) || !retained.remove(edited) || !retained.pack()) {
      return {false, retained.error()};
    }
  }
  {
    Table lines;
    if (!lines.open(paths.lines, paths.password)) return {false, lines.error()};
    // Starts at 1 to match the row count of line_grid_cell; starting at 0 would store an empty
    // line and lose the last one. A document without lines writes its header alone.
    for (int row = 1; row <= document.lines.size(); ++row) {
      if (!lines.append(document_line_values(document_line(document, row)))) return {false, lines.error()};
    }
  }
  if (!change.commit()) return {false, change.error()};
  return {true, QString()};
}

}  // namespace documents
