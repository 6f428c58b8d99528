/*
 * Narrows a year's finance documents into work tables and turns their records into the texts a
 * window shows. The month and unit copies read the year table, but the day copy reads the month's
 * work table, so the month has to be copied before a day of it. read_funds_rows then reads
 * whichever work table was filled, while find_funds_document searches the year table directly.
 * Both build their result with row_texts and so give the same six cells.
 */
#include "statistics/funds_query.h"

#include "core/shared/year_letters.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/distinct_set.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "statistics/statistics_tables.h"

namespace statistics {

namespace {

using platform::db::Condition;
using platform::db::Table;

const QString kContentField = QStringLiteral("内容");
const QString kPartnerNameField = QStringLiteral("单位名称");

// Removes the work table, then copies the matching records of `source` into it
// with the six fields. A missing source leaves no work table.
bool replace_work_table(const QString& source, const QString& password, const Condition& condition,
                        const QString& work_table, QString* error) {
  // A work table that cannot be deleted ends the copy here, before the source is touched.
  if (platform::db::table_file_exists(work_table) && !platform::db::table_file_delete(work_table))
    return fail(error, platform::db::last_error());
  // A missing source counts as success: the work table is gone by now, and read_funds_rows answers
  // a missing table with no rows.
  if (!platform::db::table_file_exists(source)) return true;
  Table table;
  if (!table.open(source, password)) return fail(error, table.error());
  if (!table.copy_to(work_table, condition, finance_document_field_names())) return fail(error, table.error());
  return true;
}

// The cells follow the order of finance_document_field_names and of the grid captions. Callers
// rely on the positions: the number is cell 1, 内容 and 综合 are the last two.
QStringList row_texts(const platform::db::Record& record) {
  QStringList cells;
  cells << platform::text::date_text(platform::text::date_part(record.value(kDateField).toDateTime()));
  cells << record.text(kNumberField) << record.text(kPartnerField);
  cells << platform::text::to_text(record.value(kAmountField).toDouble());
  cells << record.text(kContentField) << record.text(kCompositeField);
  return cells;
}

// The caller passes the same set for several tables, so a name met in an earlier one is not added
// again. A table that is missing or does not open adds nothing and reports no error.
void add_names(const QString& table_path, const QString& password, platform::text::DistinctTextSet& seen,
               QStringList* names) {
  if (!platform::db::table_file_exists(table_path)) return;
  Table table;
  if (!table.open(table_path, password)) return;
  std::ignore = table.for_each({}, [&](const platform::db::Record& record) {
    const QString name = record.text(kPartnerNameField);
    if (seen.add(name)) *names << name;
    // True asks for the next record; false would end the scan.
    return true;
  });
}

}  // namespace

QStringList finance_document_field_names() {
  return {kDateField, kNumberField, kPartnerField, kAmountField, kContentField, kCompositeField};
}

QStringList funds_grid_captions() { return QStringLiteral("日期/单据编号/收付款单位/金额/内容/综合").split(u'/'); }

QString funds_year_table(const QString& finance_documents_folder, int year) {
  return in_folder(finance_documents_folder, core::year_letters(QString::number(year)) + QStringLiteral("cwltt.edb"));
}

FundsWorkTables funds_work_tables(const QString& suffix) {
  return {scratch_table_file(QStringLiteral("anyt"), suffix), scratch_table_file(QStringLiteral("anrt"), suffix),
          scratch_table_file(QStringLiteral("lsdh"), suffix)};
}

// The empty filter gives an empty condition, which sets no limit when it is joined to a month or
// day condition.
Condition funds_type_condition(const QString& filter) {
  if (filter.isEmpty()) return {};
  if (filter == kFundsBankDocuments)
    return platform::db::starts_with(kNumberField, QStringLiteral("ZX")) ||
           platform::db::starts_with(kNumberField, QStringLiteral("ZY"));
  return platform::db::starts_with(kNumberField, filter);
}

// The rule of funds_type_condition for a number already read; the two have to change together.
// Apart from the empty filter and "2", the filter must be two characters long, because it is
// compared with exactly the first two: "SH" passes SH0012, while "SH0" would pass nothing.
bool passes_funds_type(const QString& number, const QString& filter) {
  if (filter.isEmpty()) return true;
  const QString prefix = number.left(2);
  if (filter == kFundsBankDocuments) return prefix == QStringLiteral("ZX") || prefix == QStringLiteral("ZY");
  return prefix == filter;
}

bool copy_funds_month(const QString& year_table, const QString& password, int month, const QString& filter,
                      const QString& month_table, QString* error) {
  return replace_work_table(year_table, password,
                            platform::db::month_is(kDateField, month) && funds_type_condition(filter), month_table,
                            error);
}

// The condition names the day alone, so month_table must hold a single month. Day 5 asked of a
// year table would bring the 5th of every month.
bool copy_funds_day(const QString& month_table, const QString& password, int day, const QString& filter,
                    const QString& day_table, QString* error) {
  return replace_work_table(month_table, password, platform::db::day_is(kDateField, day) && funds_type_condition(filter),
                            day_table, error);
}

// No type filter applies here: the unit's documents of the month come whatever their number begins
// with.
bool copy_funds_unit(const QString& year_table, const QString& password, int month, const QString& unit,
                     const QString& unit_table, QString* error) {
  return replace_work_table(year_table, password,
                            platform::db::eq(kPartnerField, unit) && platform::db::month_is(kDateField, month),
                            unit_table, error);
}

QList<QStringList> read_funds_rows(const QString& table_path, const QString& password) {
  QList<QStringList> rows;
  if (!platform::db::table_file_exists(table_path)) return rows;
  Table table;
  if (!table.open(table_path, password)) return rows;
  std::ignore = table.for_each({}, [&](const platform::db::Record& record) {
    rows << row_texts(record);
    return true;
  });
  return rows;
}

// Looks in two passes. The first asks the table for the typed number; only when it finds nothing
// does the second read record after record and compare the keys of both sides.
std::optional<QStringList> find_funds_document(const QString& year_table, const QString& password,
                                               const QString& number) {
  if (!platform::db::table_file_exists(year_table)) return std::nullopt;
  Table table;
  if (!table.open(year_table, password)) return std::nullopt;
  std::optional<QStringList> found;
  const QString key = platform::text::typed_key(number);
  // A blank entry is turned away here, since in the second pass its empty key would equal that of
  // a document without a number.
  if (key.isEmpty()) return std::nullopt;
  const auto take_first = [&found](const platform::db::Record& record) {
    found = row_texts(record);
    return false;
  };
  std::ignore = table.for_each(platform::db::eq_typed_key(kNumberField, number), take_first);
  if (found) return found;
  // A number typed by hand is stored as typed, full-width forms of an input method
  // left on included: it is the plain number it shows.
  std::ignore = table.for_each({}, [&](const platform::db::Record& record) {
    // A record with another key yields true and the scan goes on. At the first equal key
    // take_first stores the row, and its false ends the scan.
    return platform::text::typed_key(record.text(kNumberField)) != key || take_first(record);
  });
  return found;
}

FundsDocumentDetails funds_document_details(const QString& content, const QString& composite) {
  // A composite of A$B$C$1 gives handler A, maker B and note C. With A$B alone, value(2) is past
  // the end and gives an empty note.
  const QStringList parts = platform::text::split_text(composite, QStringLiteral("$"));
  return {content, parts.value(0), parts.value(1), parts.value(2)};
}

FundsPartnerNames read_funds_partner_names(const QString& customer_table, const QString& supplier_table,
                                           const QString& password) {
  FundsPartnerNames names;
  platform::text::DistinctTextSet seen;
  add_names(customer_table, password, seen, &names.customers);
  add_names(supplier_table, password, seen, &names.suppliers);
  return names;
}

}  // namespace statistics
