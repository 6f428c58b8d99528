#include "accounting/reports/period_figures.h"

#include <QFileInfo>
#include <list>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"

namespace accounting {

namespace {

using platform::db::AddedRecords;
using platform::db::Condition;
using platform::db::CopyBatch;
using platform::db::eq;
using platform::db::le;
using platform::db::lt;
using platform::db::ne;
using platform::db::Placing;
using platform::db::Table;

using FieldNames = QList<std::pair<QString, QString>>;

const QStringList kBalanceDetailFields = {subject_field::kSubject, subject_field::kDetail, subject_field::kDebit,
                                          subject_field::kCredit, subject_field::kDirection};

FieldNames kept_names(const QStringList& fields) {
  FieldNames names;
  for (const QString& f : fields) names.append({f, QString()});
  return names;
}

// Detail lines are filed under the subject they are accounted under: their
// 核算科目 becomes the 总账科目 the readers group by.
const FieldNames kLineDetailFields = {{subject_field::kAccountSubject, subject_field::kSubject},
                                      {subject_field::kDetail, QString()},
                                      {subject_field::kDebit, QString()},
                                      {subject_field::kCredit, QString()},
                                      {subject_field::kDirection, QString()}};

// What a table holds, as the message of a table that cannot be read names it.
QString table_role(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (name == QStringLiteral("pz.edb")) return QStringLiteral("凭证");
  if (name == QStringLiteral("bb.edb") || name == QStringLiteral("mxbb.edb")) return QStringLiteral("余额");
  return QStringLiteral("报表数据");
}

bool fail(QString* error, const QString& table, const QString& why) {
  if (error) *error = unreadable_table_message(table_role(table), table, why);
  return false;
}

// The eight tables are made in one batch: one connection reads pz, bb and mxbb,
// each attached once, and fills every table beside its place in one transaction
// (the renamed field and the carried balances included, so no table is written
// twice). They are the window's work tables: every build makes all eight anew
// before anything reads them, and no later run reads them, so they are placed
// without syncs.
bool build_tables(const StatementFiles& files, int year, int month, MonthFigures months, QString* error) {
  const PeriodFigureTables t = files.tables();
  const QString& pw = files.password;
  if (!platform::files::make_folder(files.work_folder))
    return fail(error, files.work_folder, platform::files::last_error());
  CopyBatch batch(Placing::kWorkTable);

  // Last year enters only through its December balances.
  const Condition last_december = eq(kFieldYear, year - 1) && eq(kFieldMonth, 12);
  struct Carried {
    QString source;
    QString target;
    QStringList fields;
  };
  std::list<Table> balances;
  for (const Carried& c : {Carried{files.first_level_balances(), t.last_year_first_level, kFirstLevelFigureFields},
                           Carried{files.detail_balances(), t.last_year_detail, kBalanceDetailFields}}) {
    if (!platform::db::table_file_exists(c.source)) {
      if (!platform::db::create_table(c.target, voucher_fields(c.fields), pw))
        return fail(error, c.target, platform::db::last_error());
      continue;
    }
    Table& source = balances.emplace_back(c.source, pw);
    if (!source.is_open()) return fail(error, c.source, source.error());
    if (!batch.add(source, c.target, last_december, kept_names(c.fields))) return fail(error, c.source, batch.error());
  }

  // The six selections of the voucher table read the same year's pages.
  const QString pz_path = files.voucher_table();
  Table pz(pz_path, pw);
  if (!pz.is_open()) return fail(error, pz_path, pz.error());
  const Condition first_level = ne(subject_field::kSubject, QString());
  const Condition detail = ne(subject_field::kDetail, QString());
  const Condition this_year = eq(kFieldYear, year);
  struct Selection {
    Condition months;
    QString first_level_target;
    QString detail_target;
    QString added_first_level;  // records after the lines, from a table made before
    QString added_detail;
  };
  // The month's tables of the year to date take the earlier months' lines after
  // the month's own, so they are made after the earlier months' tables.
  const bool year_to_date = months == MonthFigures::kYearToMonth;
  const Selection month_lines{eq(kFieldMonth, month), t.month_first_level, t.month_detail,
                              year_to_date ? t.earlier_first_level : QString(),
                              year_to_date ? t.earlier_detail : QString()};
  const Selection earlier_lines{lt(kFieldMonth, month), t.earlier_first_level, t.earlier_detail, {}, {}};
  const Selection cumulative_lines{le(kFieldMonth, month), t.cumulative_first_level, t.cumulative_detail,
                                   t.last_year_first_level, t.last_year_detail};
  const QList<Selection> selections = year_to_date ? QList<Selection>{earlier_lines, month_lines, cumulative_lines}
                                                   : QList<Selection>{month_lines, earlier_lines, cumulative_lines};
  auto added = [&pw](const QString& table) {
    return table.isEmpty() ? QList<AddedRecords>() : QList<AddedRecords>{{table, pw, {}}};
  };
  for (const Selection& s : selections) {
    if (!batch.add(pz, s.first_level_target, this_year && s.months && first_level, kept_names(kFirstLevelFigureFields),
                   added(s.added_first_level)) ||
        !batch.add(pz, s.detail_target, this_year && s.months && detail, kLineDetailFields, added(s.added_detail)))
      return fail(error, pz_path, batch.error());
  }
  if (!batch.run()) return fail(error, pz_path, batch.error());
  return true;
}

}  // namespace

QString StatementFiles::template_file() const { return report_template_file(books_folder); }

PeriodFigureTables StatementFiles::tables() const {
  auto at = [this](const char* name) { return work_folder + QStringLiteral("/") + QString::fromUtf8(name); };
  return {at("lssnzz.edb"), at("lssnmx.edb"), at("lsbyzz.edb"), at("lsbymx.edb"), at("lssyzz.edb"),
          at("lssymx.edb"), at("lszzlj.edb"), at("lsmxlj.edb")};
}

StatementFiles statement_files(const QString& books_folder, const QString& password) {
  return {books_folder, window_work_folder(QStringLiteral("会计报表")), password};
}

QStringList PeriodFigureTables::all() const {
  return {last_year_first_level, last_year_detail,    month_first_level,      month_detail,
          earlier_first_level,   earlier_detail,      cumulative_first_level, cumulative_detail};
}

bool build_period_figures(const StatementFiles& files, int year, int month, QString* error, MonthFigures months) {
  if (build_tables(files, year, month, months, error)) return true;
  // A failed build leaves none of its tables, so no statement is computed from
  // the figures of an earlier one.
  for (const QString& table : files.tables().all()) {
    if (platform::db::table_file_exists(table)) std::ignore = platform::db::table_file_delete(table);
  }
  return false;
}

}  // namespace accounting
