/*
 * Gathers sales document headers with their reconciliation notes for a period, a customer or both.
 * reconciliation_refusal is meant to pass a filter first; copy_reconciliation_records then fills
 * the work table, and read_reconciliation_rows turns that table into display rows and a total. The
 * work table is the only link between the last two, so reading shows whatever the latest copy left
 * there.
 */
#include "statistics/reconciliation_summary.h"

#include "documents/posting/document_files.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "statistics/gathering.h"
#include "statistics/statistics_tables.h"

namespace statistics {

namespace {

using platform::db::Table;


QStringList work_field_names() { return {kDateField, kNumberField, kPartnerField, kAmountField, kCompositeField}; }

// The header layout's definitions of the work table's fields.
platform::db::FieldList work_fields() {
  platform::db::FieldList fields;
  const platform::db::FieldList header = documents::document_header_fields();
  for (const QString& name : work_field_names()) {
    // Looping over the names outside gives the fields the order of work_field_names, not that of
    // the header layout. A name the layout lacks adds no field.
    for (const platform::db::FieldDef& field : header) {
      if (field.name == name) fields << field;
    }
  }
  return fields;
}

QString date_box_text(const QDate& date) { return platform::text::date_text(QDateTime(date, QTime(0, 0))); }

}  // namespace

QStringList reconciliation_captions() { return QStringLiteral("日期/单据编号/客户名称/金额/对账提示内容").split(u'/'); }

std::optional<QString> reconciliation_refusal(const ReconciliationFilter& filter) {
  // A period needs both ends; a single date counts as no period here, in the title and in the
  // copy. Equal dates pass and mean one day.
  const bool by_date = filter.start && filter.end;
  if (!by_date && !filter.customer) return kReconciliationNoFilterMessage;
  if (by_date && *filter.start > *filter.end) return QStringLiteral("时间填列错误，请修改");
  return std::nullopt;
}

QString reconciliation_title(const ReconciliationFilter& filter) {
  const bool by_date = filter.start && filter.end;
  const QString period = by_date ? date_box_text(*filter.start) + u'-' + date_box_text(*filter.end) : QString();
  if (by_date && filter.customer) return QStringLiteral("时间：") + period + QStringLiteral("/客户：") + *filter.customer;
  if (by_date) return QStringLiteral("统计时间：") + period;
  return QStringLiteral("客户：") + filter.customer.value_or(QString());
}

bool copy_reconciliation_records(const QString& sales_folder, const QString& password, int year,
                                 const ReconciliationFilter& filter, const QString& work_table, QString* error) {
  // Creating the table first drops the records of an earlier copy, so the appends below start from
  // nothing.
  if (!platform::db::create_table(work_table, work_fields(), password)) return fail(error, platform::db::last_error());
  const platform::db::Condition customer =
      filter.customer ? platform::db::eq(kPartnerField, *filter.customer) : platform::db::Condition();
  QString why;
  bool ok = true;
  if (filter.start && filter.end) {
    ok = append_period_records(work_table, period_header_tables(sales_folder, *filter.start, *filter.end), password,
                               *filter.start, *filter.end, customer, &why);
  } else {
    // One day given as both start and end selects the header table of that year alone; the range
    // passed next, 1 January to 31 December, then admits the whole year.
    const QDate in_year(year, 1, 1);
    ok = append_period_records(work_table, period_header_tables(sales_folder, in_year, in_year), password,
                               QDate(year, 1, 1), QDate(year, 12, 31), customer, &why);
  }
  if (ok) return true;
  // A half-made copy must not stand as the result.
  std::ignore = platform::db::create_table(work_table, work_fields(), password);
  // Reports why the copy failed, even if emptying the table failed as well.
  return fail(error, why);
}

QString reconciliation_note(const QString& composite) {
  const QStringList parts = platform::text::split_text(composite, QStringLiteral("$"));
  // "a$b$c$d$e" has five parts and gives "d"; "a$b$c$d" has four and comes back whole.
  return parts.size() >= 5 ? parts[3] : composite;
}

ReconciliationRows read_reconciliation_rows(const QString& work_table, const QString& password) {
  ReconciliationRows result;
  // A table that is missing or cannot be opened gives no rows and a total of 0, the same result as
  // an empty one.
  if (!platform::db::table_file_exists(work_table)) return result;
  Table table;
  if (!table.open(work_table, password)) return result;
  std::ignore = table.for_each({}, [&](const platform::db::Record& record) {
    const QString amount = platform::text::to_text(record.value(kAmountField).toDouble());
    // The cells follow the order of reconciliation_captions, so the two must change together.
    result.rows << QStringList{
        platform::text::date_text(platform::text::date_part(record.value(kDateField).toDateTime())),
        record.text(kNumberField), record.text(kPartnerField), amount, reconciliation_note(record.text(kCompositeField))};
    // The total is what the column shows, read back.
    result.total += platform::text::to_number(amount);
    return true;
  });
  return result;
}

}  // namespace statistics
