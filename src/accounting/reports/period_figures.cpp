#include "accounting/reports/period_figures.h"

#include <QFileInfo>
#include <QHash>

#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace accounting {

namespace {

using platform::db::Condition;
using platform::db::eq;
using platform::db::FieldType;
using platform::db::le;
using platform::db::lt;
using platform::db::ne;
using platform::db::Table;

const QStringList kFirstLevelFields = {subject_field::kSubject, subject_field::kDebit, subject_field::kCredit,
                                       subject_field::kDirection};
const QStringList kBalanceDetailFields = {subject_field::kSubject, subject_field::kDetail, subject_field::kDebit,
                                          subject_field::kCredit, subject_field::kDirection};
// Detail lines are filed under the subject they are accounted under.
const QStringList kLineDetailFields = {subject_field::kAccountSubject, subject_field::kDetail, subject_field::kDebit,
                                       subject_field::kCredit, subject_field::kDirection};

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

// The fields of an empty selection from a balance table that is missing.
platform::db::FieldList empty_fields(bool detail) {
  platform::db::FieldList fields = {{subject_field::kSubject, FieldType::kText, 30}};
  if (detail) fields.append({subject_field::kDetail, FieldType::kText, 40});
  fields.append({subject_field::kDebit, FieldType::kDouble, 0});
  fields.append({subject_field::kCredit, FieldType::kDouble, 0});
  fields.append({subject_field::kDirection, FieldType::kText, 4});
  return fields;
}

bool copy_records(const QString& source, const QString& password, const QString& target, const Condition& condition,
                  const QStringList& fields, QString* error) {
  Table t(source, password);
  if (!t.is_open() || !t.copy_to(target, condition, fields)) return fail(error, source, t.error());
  return true;
}

// The detail lines' 核算科目 becomes 总账科目, the field the readers group by.
bool file_under_subject(const QString& table, const QString& password, QString* error) {
  Table t;
  if (!t.open_exclusive(table, password) ||
      !t.rename_field(subject_field::kAccountSubject, subject_field::kSubject) || !t.commit())
    return fail(error, table, t.error());
  return true;
}

// `scratch` followed by every record of `carried`, copied into `target`.
bool join_into(const QString& scratch, const QString& carried, const QString& password, const QString& target,
               QString* error) {
  Table t(scratch, password);
  if (!t.is_open() || !t.append_from(carried, password) || !t.commit()) return fail(error, scratch, t.error());
  if (!t.copy_to(target)) return fail(error, target, t.error());
  return true;
}

}  // namespace

QString StatementFiles::template_file() const { return report_template_file(books_folder); }

PeriodFigureTables StatementFiles::tables() const {
  auto at = [this](const char* name) { return work_folder + QStringLiteral("/") + QString::fromUtf8(name); };
  return {at("lssnzz.edb"), at("lssnmx.edb"), at("lsbyzz.edb"), at("lsbymx.edb"), at("lssyzz.edb"),
          at("lssymx.edb"), at("lszzlj.edb"), at("lsmxlj.edb"), at("lssjk.edb"),  at("lsmxjk.edb")};
}

StatementFiles statement_files(const QString& books_folder, const QString& password) {
  static int opened = 0;
  const QString folder = platform::files::program_dir() + QStringLiteral("/lsk/会计报表-") + QString::number(++opened);
  return {books_folder, folder, password};
}

bool build_period_figures(const StatementFiles& files, int year, int month, QString* error) {
  const PeriodFigureTables t = files.tables();
  const QString& pw = files.password;
  if (!platform::files::is_folder(files.work_folder) && !platform::files::make_folder(files.work_folder))
    return fail(error, files.work_folder, platform::files::last_error());
  for (const QString& target :
       {t.last_year_first_level, t.last_year_detail, t.month_first_level, t.month_detail, t.earlier_first_level,
        t.earlier_detail, t.cumulative_first_level, t.cumulative_detail, t.first_level_scratch, t.detail_scratch}) {
    if (platform::db::table_file_exists(target) && !platform::db::table_file_delete(target))
      return fail(error, target, platform::db::last_error());
  }

  // Last year enters only through its December balances.
  const Condition last_december = eq(kFieldYear, year - 1) && eq(kFieldMonth, 12);
  struct Carried {
    QString source;
    QString target;
    bool detail;
  };
  for (const Carried& c : {Carried{files.first_level_balances(), t.last_year_first_level, false},
                           Carried{files.detail_balances(), t.last_year_detail, true}}) {
    if (!platform::db::table_file_exists(c.source)) {
      if (!platform::db::create_table(c.target, empty_fields(c.detail), pw))
        return fail(error, c.target, platform::db::last_error());
    } else if (!copy_records(c.source, pw, c.target, last_december,
                             c.detail ? kBalanceDetailFields : kFirstLevelFields, error)) {
      return false;
    }
  }

  const QString pz = files.voucher_table();
  const Condition first_level = ne(subject_field::kSubject, QString());
  const Condition detail = ne(subject_field::kDetail, QString());
  const Condition this_year = eq(kFieldYear, year);
  struct Selection {
    Condition months;
    QString first_level_target;
    QString detail_target;
  };
  for (const Selection& s : {Selection{eq(kFieldMonth, month), t.month_first_level, t.month_detail},
                             Selection{lt(kFieldMonth, month), t.earlier_first_level, t.earlier_detail},
                             Selection{le(kFieldMonth, month), t.first_level_scratch, t.detail_scratch}}) {
    if (!copy_records(pz, pw, s.first_level_target, this_year && s.months && first_level, kFirstLevelFields, error) ||
        !copy_records(pz, pw, s.detail_target, this_year && s.months && detail, kLineDetailFields, error) ||
        !file_under_subject(s.detail_target, pw, error))
      return false;
  }
  return join_into(t.first_level_scratch, t.last_year_first_level, pw, t.cumulative_first_level, error) &&
         join_into(t.detail_scratch, t.last_year_detail, pw, t.cumulative_detail, error);
}

}  // namespace accounting
