/*
 * Turns the sales documents of a period into the rows of a commission report.
 * run_commission_report goes either to run_detail, which lists records under their person, or to
 * run_summary, which lists sums per key. Both start with copy_commission_records, which fills
 * period.all_table and negates customer returns there, so later sums need no special case;
 * sum_period_lines then groups that copy into period.one_table. Runs reuse these two tables, so
 * two runs must not share their paths at the same time. Failures come back as false with the
 * reason in the error text.
 */
#include "statistics/commission_statistics.h"

#include <QHash>
#include <tuple>

#include "core/shared/money_total.h"
#include "documents/posting/document_files.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "statistics/gathering.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using core::money_total_text;
using platform::db::Condition;
using platform::db::Record;
using platform::db::Table;
using platform::text::to_text;

namespace {

const QString kStaffTable = QStringLiteral("tcyg.edb");
const QString kRosterTable = QStringLiteral("hmc.edb");
const QString kRosterNameField = QStringLiteral("姓名");

// The definitions of `names` in the document layout, 单据号 after them when they
// lack it (returns are told by it).
platform::db::FieldList work_fields(bool headers, const QStringList& names) {
  const platform::db::FieldList all = headers ? documents::document_header_fields() : documents::document_line_fields();
  QStringList wanted = names;
  if (!wanted.contains(kNumberField)) wanted << kNumberField;
  platform::db::FieldList out;
  // The outer loop follows the wanted names, so the work table has its fields in that order, which
  // the reads by position rely on. A name the document layout lacks is left out, and the positions
  // after it would move up by one.
  for (const QString& name : wanted) {
    for (const auto& field : all) {
      if (field.name == name) out << field;
    }
  }
  return out;
}

// Reads the names of one field of a table, in record order.
bool field_texts(const QString& path, const QString& password, const QString& field, QStringList* out) {
  if (!platform::db::table_file_exists(path)) return false;
  Table t;
  if (!t.open(path, password)) return false;
  for (t.first(); !t.eof(); t.next()) *out << t.text(field);
  t.close();
  return true;
}

// The cells of one record row of the work table, read by position in the
// method's field list (a year of documents is read here record by record).
QStringList document_cells(const Record& r) {
  // The settlement text is cut at $ and parts 1, 2 and 5, counted from 0, are shown:
  // "a$100$20$0$0$5" gives 100, 20 and 5. A shorter text gives empty cells for the parts it lacks.
  const QStringList parts = r.text(5).split(u'$');
  auto part = [&](int index) { return index < parts.size() ? parts[index] : QString(); };
  return {r.text(1), r.text(2), to_text(r.number(3)), part(1), part(2), part(5), to_text(r.number(4))};
}

// The cells follow the line field list of run_detail, from the date at 1 to the commission at 6;
// the person at 7 is read by the caller.
QStringList line_cells(const Record& r) {
  return {platform::text::date_text(platform::text::date_part(r.date(1))),
          r.text(2),
          r.text(3),
          to_text(r.number(4)),
          to_text(r.number(5)),
          to_text(r.number(6))};
}

// One person's record rows and totals.
struct DetailBlock {
  QString person;
  QList<ReportRow> rows;
  double amount = 0;
  double commission = 0;
};

// The total row is added even when `rows` is empty, so a person without records still shows a
// total of zero.
void append_block(const CommissionGridLayout& layout, bool with_heading, const QString& person,
                  const QList<ReportRow>& rows, double amount, double commission, CommissionReport* out) {
  if (with_heading) out->rows << person_row(layout, person);
  out->rows << rows;
  out->rows << total_row(layout, amount, commission);
}

bool run_detail(const CommissionPeriod& period, bool documents_way, const std::optional<QString>& person,
                CommissionReport* out, QString* error) {
  out->layout = commission_grid_layout(documents_way ? 1 : 2);
  const QStringList fields =
      documents_way ? QStringList{kNumberField, kPartnerField, kAmountField, kHeaderCommissionField, kSettlementField,
                                  kCommissionPersonField}
                    : QStringList{kDateField, kGoodsNameField, kPartnerField, kAmountField, kCommissionRateField,
                                  kLineCommissionField, kCommissionPersonField};
  const QString commission_field = documents_way ? kHeaderCommissionField : kLineCommissionField;
  if (!copy_commission_records(period, documents_way, fields, kCommissionPersonField, person,
                               {kAmountField, commission_field}, period.all_table, error))
    return false;
  QList<DetailBlock> blocks;
  QHash<QString, qsizetype> index;
  // A chosen person gets a block before anything is read, so the report has a total row even when
  // the period holds no record of that person.
  if (person) {
    blocks << DetailBlock{*person, {}, 0, 0};
    index.insert(*person, 0);
  }
  Table work;
  if (!work.open(period.all_table, period.password)) return fail(error, work.error());
  // 提成人 is the last field, 金额 and the commission the third and fourth
  // (documents) or fourth and sixth (lines).
  const int person_field = int(fields.size());
  const int amount_field = documents_way ? 3 : 4;
  const int commission_position = documents_way ? 4 : 6;
  const bool read = work.for_each({}, [&](const Record& r) {
    const QString name = r.text(person_field);
    // `index` maps a name to its place in `blocks`, so records of one person are gathered wherever
    // they stand in the table, and persons keep the order in which they first appear. Places are
    // stored rather than pointers because the list can move its items as it grows.
    auto found = index.constFind(name);
    if (found == index.constEnd()) {
      found = index.insert(name, blocks.size());
      blocks << DetailBlock{name, {}, 0, 0};
    }
    // The reference is taken after any append and used within this record, as a later append may
    // make it invalid.
    DetailBlock& block = blocks[*found];
    block.rows << ReportRow{ReportRowKind::kRecord, documents_way ? document_cells(r) : line_cells(r)};
    block.amount += r.number(amount_field);
    block.commission += r.number(commission_position);
    return true;
  });
  if (!read) return fail(error, work.error());
  work.close();
  for (const DetailBlock& block : blocks)
    append_block(out->layout, !person, block.person, block.rows, block.amount, block.commission, out);
  return true;
}

bool run_summary(const CommissionPeriod& period, CommissionMethod method, const std::optional<QString>& person,
                 CommissionReport* out, QString* error) {
  const bool by_person = method == CommissionMethod::kByPerson;
  const QString key_field = summary_key_field(method);
  // Under kByPerson the key field is empty, so a person's block is the heading, one sum row with a
  // blank first cell, and the total.
  out->layout = commission_grid_layout(3, summary_key_caption(method));
  // The person method reports every person whatever the person box says.
  const std::optional<QString> owner = by_person ? std::nullopt : person;
  QList<OwnerSums> owners;
  if (!sum_period_lines(period, kCommissionPersonField, key_field, owner, &owners, error)) return false;
  // No lines for the chosen person still gives one block, made of the total row alone with zero
  // sums.
  if (owner && owners.isEmpty()) owners << OwnerSums{*owner, {}};
  for (const OwnerSums& sums : owners) {
    QList<ReportRow> rows;
    double amount = 0, commission = 0;
    for (const KeySums& key : sums.keys) {
      rows << ReportRow{ReportRowKind::kRecord,
                        {key.key, money_total_text(key.amount), money_total_text(key.commission)}};
      // Totals add the figures themselves and not the texts made for the cells, so formatting does
      // not enter the sum.
      amount += key.amount;
      commission += key.commission;
    }
    append_block(out->layout, !owner, sums.owner, rows, amount, commission, out);
  }
  return true;
}

}  // namespace

QStringList commission_method_items(CommissionWay way) {
  if (way == CommissionWay::kDetail) return {QStringLiteral("按单据统计"), QStringLiteral("按商品统计")};
  if (way == CommissionWay::kSummary)
    return {QStringLiteral("按商品汇总"), QStringLiteral("按单位汇总"), QStringLiteral("按提成人汇总")};
  return {};
}

// The arrays must keep the order of commission_method_items, since the position in that list picks
// the method. A position outside the list of its way gives kNone: 2 is kByPerson for the summary
// way but kNone for the detail way.
CommissionMethod commission_method(CommissionWay way, int position) {
  static const CommissionMethod kDetail[] = {CommissionMethod::kByDocument, CommissionMethod::kByGoodsLine};
  static const CommissionMethod kSummary[] = {CommissionMethod::kByGoods, CommissionMethod::kByCustomer,
                                              CommissionMethod::kByPerson};
  if (way == CommissionWay::kDetail && position >= 0 && position < 2) return kDetail[position];
  if (way == CommissionWay::kSummary && position >= 0 && position < 3) return kSummary[position];
  return CommissionMethod::kNone;
}

QString summary_key_field(CommissionMethod method) {
  if (method == CommissionMethod::kByGoods) return kGoodsNameField;
  if (method == CommissionMethod::kByCustomer) return kPartnerField;
  return {};
}

QString summary_key_caption(CommissionMethod method) {
  if (method == CommissionMethod::kByGoods) return QStringLiteral("商品名称");
  if (method == CommissionMethod::kByCustomer) return QStringLiteral("客户名称");
  return QStringLiteral("姓名");
}

QStringList commission_person_names(const QString& staff_folder, const QString& password) {
  QStringList names;
  // The roster is read when the staff table is absent, cannot be opened or holds no records. If
  // the roster cannot be read either, the caller gets an empty list and no error.
  if (field_texts(in_folder(staff_folder, kStaffTable), password, kCommissionPersonField, &names) &&
      !names.isEmpty())
    return names;
  names.clear();
  std::ignore = field_texts(in_folder(staff_folder, kRosterTable), password, kRosterNameField, &names);
  return names;
}

// Position 0 stands for all persons and gives no name to select by. Other positions, -1 for a
// typed name among them, give the text itself; an empty text is still a set value and does not
// mean all persons.
std::optional<QString> chosen_person(int position, const QString& text) {
  if (position == 0) return std::nullopt;
  return text;
}

// The first failing check is the one returned, so the period is told before a missing way, method
// or person. Equal start and end dates pass. A person is demanded in the summary way alone, and
// there not at position 2, which reports everyone. A default refusal at the end means the choice
// is accepted.
CommissionRefusal check_commission_choice(const CommissionChoice& c) {
  if (c.start > c.end) return {kCommissionPeriodRefusal, {}, NoticeIcon::kError};
  if (c.way == CommissionWay::kNone) return {kChooseWayMessage, kCommissionPromptTitle, NoticeIcon::kQuestion};
  if (c.method_text.isEmpty()) return {kChooseMethodMessage, kCommissionPromptTitle, NoticeIcon::kQuestion};
  if (c.way == CommissionWay::kSummary && c.method_position != 2 && c.person_text.isEmpty())
    return {kChoosePersonMessage, kCommissionPromptTitle, NoticeIcon::kQuestion};
  return {};
}

// At position 0 the title stands alone; otherwise the person's text goes in front, also for a
// typed name at -1. It should get the same position as chosen_person, so that the title matches
// the records selected.
QString commission_report_title(CommissionWay way, int person_position, const QString& person_text) {
  const QString title = way == CommissionWay::kDetail ? kCommissionDetailTitle : kCommissionSummaryTitle;
  return person_position == 0 ? title : person_text + title;
}

// Builds the target anew, appends the period's records of the wanted person, then negates the
// `negated` fields on customer returns. Fields arrive in the order of `fields`, and the callers
// depend on that.
bool copy_commission_records(const CommissionPeriod& period, bool headers, const QStringList& fields,
                             const QString& owner_field, const std::optional<QString>& person,
                             const QStringList& negated, const QString& target, QString* error) {
  const auto empty_target = [&] {
    // The reason of the first failure is the one told; the next run replaces the table.
    std::ignore = platform::db::create_table(target, work_fields(headers, fields), period.password);
  };
  if (!platform::db::create_table(target, work_fields(headers, fields), period.password))
    return fail(error, platform::db::last_error());
  const QStringList tables = headers ? period_header_tables(period.folder, period.start, period.end)
                                     : period_line_tables(period.folder, period.start, period.end);
  const Condition selection = person ? platform::db::eq(owner_field, *person) : Condition{};
  if (!append_period_records(target, tables, period.password, period.start, period.end, selection, error)) {
    // The append may have stopped after some records, so the target is created again and no
    // partial period stays in it.
    empty_target();
    return false;
  }
  Table work;
  if (!work.open(target, period.password)) return fail(error, work.error());
  // Returns are recognised by their 单据号, which is why work_fields adds that field when it is not
  // asked for. With a sale of 300 and a return of 100 the copy holds 300 and -100, which add up to
  // 200.
  const Condition returns = core::customer_return_lines(kNumberField);
  for (const QString& field : negated) {
    if (!work.negate(field, returns)) {
      // The reason is saved before the table is closed and recreated, since those calls could
      // replace it; the close comes first because the target is about to be created again.
      const QString reason = work.error();
      work.close();
      empty_target();
      return fail(error, reason);
    }
  }
  if (!work.close()) return fail(error, work.error());
  return true;
}

// Gives one OwnerSums per person with one KeySums per key. With an empty key_field the lines are
// grouped by person alone, and the single KeySums has a blank key.
bool sum_period_lines(const CommissionPeriod& period, const QString& owner_field, const QString& key_field,
                      const std::optional<QString>& owner, QList<OwnerSums>* out, QString* error) {
  out->clear();
  QStringList fields;
  if (!key_field.isEmpty()) fields << key_field;
  fields << kAmountField << kLineCommissionField << owner_field;
  if (!copy_commission_records(period, false, fields, owner_field, owner, {kAmountField, kLineCommissionField},
                               period.all_table, error))
    return false;
  QStringList groups{owner_field};
  if (!key_field.isEmpty()) groups << key_field;
  {
    Table work;
    if (!work.open(period.all_table, period.password)) return fail(error, work.error());
    // Two lines of one person and key with amounts 100 and 50 become one record of 150. Returns
    // are already negative in this copy, so they lower the sum here.
    if (!work.group_copy_to(period.one_table, groups, {kAmountField, kLineCommissionField}, {}, fields))
      return fail(error, work.error());
  }
  Table grouped;
  if (!grouped.open(period.one_table, period.password)) return fail(error, grouped.error());
  QHash<QString, qsizetype> index;
  const bool read = grouped.for_each({}, [&](const Record& r) {
    const QString name = r.text(owner_field);
    // Grouped records of one owner need not stand together: the index finds the owner's entry
    // again, and a new one is added when the name is first met.
    auto found = index.constFind(name);
    if (found == index.constEnd()) {
      found = index.insert(name, out->size());
      *out << OwnerSums{name, {}};
    }
    (*out)[*found].keys << KeySums{key_field.isEmpty() ? QString() : r.text(key_field), r.number(kAmountField),
                                   r.number(kLineCommissionField)};
    return true;
  });
  if (!read) return fail(error, grouped.error());
  grouped.close();
  return true;
}

// Layouts 1 and 2 have fixed captions; any other number gives the three-column summary, which
// alone uses the two caption arguments. amount_column must name the column headed as the sales
// amount and the commission must stay in the last column, because total_row writes to those two
// places.
CommissionGridLayout commission_grid_layout(int layout, const QString& first_caption, const QString& last_caption) {
  CommissionGridLayout g;
  if (layout == 1) {
    g.fixed_rows = 2;
    g.columns = 7;
    // A merge is top, left, bottom, right. The first spreads 收款情况 over columns 3 to 5, above its
    // three sub-captions; the others join both header rows in the columns that have no
    // sub-caption.
    g.merges = {{0, 3, 0, 5}, {0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 6, 1, 6}};
    g.captions = {{0, 0, QStringLiteral("单据编号")}, {0, 1, QStringLiteral("销售单位")},
                  {0, 2, QStringLiteral("销售金额")}, {0, 3, QStringLiteral("收款情况")},
                  {1, 3, QStringLiteral("现收")},     {1, 4, QStringLiteral("挂账")},
                  {1, 5, QStringLiteral("赠送")},     {0, 6, QStringLiteral("提成金额")}};
    g.width_shares = {0.18, 0.24, 0.11, 0.11, 0.11, 0.11, 0.11};
    g.amount_column = 2;
  } else if (layout == 2) {
    g.columns = 6;
    const char* captions[] = {"日期", "商品名称", "销售单位", "销售金额", "提成比例", "提成金额"};
    for (int c = 0; c < 6; ++c) g.captions << GridCaption{0, c, QString::fromUtf8(captions[c])};
    g.width_shares = {0.16, 0.21, 0.21, 0.12, 0.12, 0.12};
    g.amount_column = 3;
  } else {
    g.columns = 3;
    g.captions = {{0, 0, first_caption}, {0, 1, QStringLiteral("销售总额")}, {0, 2, last_caption}};
    g.width_shares = {0.20, 0.15, 0.15};
    g.amount_column = 1;
  }
  return g;
}

// The row starts with as many empty cells as the layout has columns. In layout 1 the caption goes
// to cell 0, the amount to 2 and the commission to 6.
ReportRow total_row(const CommissionGridLayout& layout, double amount, double commission) {
  ReportRow row{ReportRowKind::kTotal, QStringList(layout.columns)};
  row.cells[0] = kTotalRowCaption;
  row.cells[layout.amount_column] = money_total_text(amount);
  row.cells[layout.columns - 1] = money_total_text(commission);
  return row;
}

ReportRow person_row(const CommissionGridLayout& layout, const QString& name) {
  ReportRow row{ReportRowKind::kPerson, QStringList(layout.columns)};
  row.cells[0] = name;
  return row;
}

// `out` is reset first, so nothing of an earlier report remains. kNone succeeds with an empty
// report.
bool run_commission_report(const CommissionPeriod& period, CommissionMethod method,
                           const std::optional<QString>& person, CommissionReport* out, QString* error) {
  *out = {};
  bool ok = true;
  switch (method) {
    case CommissionMethod::kByDocument:
    case CommissionMethod::kByGoodsLine:
      ok = run_detail(period, method == CommissionMethod::kByDocument, person, out, error);
      break;
    case CommissionMethod::kByGoods:
    case CommissionMethod::kByCustomer:
    case CommissionMethod::kByPerson:
      ok = run_summary(period, method, person, out, error);
      break;
    case CommissionMethod::kNone:
      break;
  }
  // After a failure the rows gathered so far are dropped but the layout stays, so a caller can
  // still draw the header.
  if (!ok) out->rows.clear();
  return ok;
}

}  // namespace statistics
