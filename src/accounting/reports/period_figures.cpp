#include "accounting/reports/period_figures.h"

#include <QFileInfo>
#include <algorithm>
#include <list>
#include <map>

#include "accounting/books/book_columns.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace accounting {

namespace {

using platform::db::AddedRecords;
using platform::db::Condition;
using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Record;
using platform::db::Table;

using FieldNames = QList<std::pair<QString, QString>>;

// Last December's rows of mxbb: keyed as the detail lines are.
const FieldNames kBalanceDetailNames = {{subject_field::kSubject, QString()},
                                        {subject_field::kDetail, QString()},
                                        {subject_field::kDebit, QString()},
                                        {subject_field::kCredit, QString()},
                                        {subject_field::kDirection, QString()}};
const QStringList kFigureSums = {subject_field::kDebit, subject_field::kCredit};

// What a table holds, as the message of a table that cannot be read names it.
QString table_role(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (name == QStringLiteral("pz.edb")) return QStringLiteral("凭证");
  return QStringLiteral("余额");
}

std::nullopt_t fail(QString* error, const QString& table, const QString& why) {
  if (error) *error = unreadable_table_message(table_role(table), table, why);
  return std::nullopt;
}

// One level of a set: the records summed, as the table they are read from, its
// condition and fields, and the records read after them; those meeting `leading`
// count as read before the table's others.
struct Selection {
  QString source;
  Condition condition;
  FieldNames fields;
  QList<AddedRecords> added;
  Condition leading;
};

SubjectTotals totals_of(const Record& r) {
  return {r.number(subject_field::kDebit), r.number(subject_field::kCredit), r.text(subject_field::kDirection)};
}

}  // namespace

QString StatementFiles::template_file() const { return report_template_file(books_folder); }

StatementFiles statement_files(const QString& books_folder, const QString& password) {
  return {books_folder, password};
}

std::optional<PeriodFigures> read_period_figures(const StatementFiles& files, int year, int month,
                                                 const QList<FigureSet>& sets, QString* error) {
  const QString& pw = files.password;
  const QString pz_path = files.voucher_table();
  // Each table stays open while the sets are read (a file opened again reads
  // its pages and schema again). A balance table that is missing has no rows; one
  // that cannot be read is named.
  Table pz(pz_path, pw);
  if (!pz.is_open()) return fail(error, pz_path, pz.error());
  const bool carried = std::any_of(sets.cbegin(), sets.cend(), [](FigureSet s) {
    return s == FigureSet::kLastDecember || s == FigureSet::kCumulative;
  });
  std::list<Table> balances;
  std::map<QString, Table*> open;
  for (const QString& path : {files.first_level_balances(), files.detail_balances()}) {
    if (!carried || !platform::db::table_file_exists(path)) continue;
    Table& t = balances.emplace_back(path, pw);
    if (!t.is_open()) return fail(error, path, t.error());
    open[path] = &t;
  }
  open[pz_path] = &pz;

  // Last year enters only through its December balances.
  const Condition last_december = eq(kFieldYear, year - 1) && eq(kFieldMonth, 12);
  auto carried_rows = [&](const QString& path) {
    return open.count(path) ? QList<AddedRecords>{{path, pw, last_december}} : QList<AddedRecords>();
  };
  const Condition this_year = eq(kFieldYear, year);
  const Condition first_level = ne(subject_field::kSubject, QString());
  const Condition detail = ne(subject_field::kDetail, QString());
  PeriodFigures all;
  for (const FigureSet set : sets) {
    Selection first, details;
    switch (set) {
      case FigureSet::kLastDecember:
        first = {files.first_level_balances(), last_december, kFirstLevelLineSumFields, {}, {}};
        details = {files.detail_balances(), last_december, kBalanceDetailNames, {}, {}};
        break;
      case FigureSet::kMonth:
        first = {pz_path, this_year && eq(kFieldMonth, month) && first_level, kFirstLevelLineSumFields, {}, {}};
        details = {pz_path, this_year && eq(kFieldMonth, month) && detail, kDetailLineSumFields, {}, {}};
        break;
      case FigureSet::kYearToMonth:
        // The month's lines, then the earlier months', in one walk of the year.
        first = {pz_path, this_year && le(kFieldMonth, month) && first_level, kFirstLevelLineSumFields, {},
                 eq(kFieldMonth, month)};
        details = {pz_path, this_year && le(kFieldMonth, month) && detail, kDetailLineSumFields, {},
                   eq(kFieldMonth, month)};
        break;
      case FigureSet::kCumulative:
        first = {pz_path, this_year && le(kFieldMonth, month) && first_level, kFirstLevelLineSumFields,
                 carried_rows(files.first_level_balances()), {}};
        details = {pz_path, this_year && le(kFieldMonth, month) && detail, kDetailLineSumFields,
                   carried_rows(files.detail_balances()), {}};
        break;
    }
    ColumnFigures figures;
    for (const Selection* s : {&first, &details}) {
      const auto source = open.find(s->source);
      if (source == open.end()) continue;  // a missing balance table
      Table& t = *source->second;
      const bool is_detail = s == &details;
      const QStringList groups = is_detail ? QStringList{subject_field::kSubject, subject_field::kDetail}
                                           : QStringList{subject_field::kSubject};
      const bool read = t.for_each_group(s->condition, s->leading, s->fields, groups, kFigureSums, s->added,
                                         [&](const Record& r) {
                                           const QString subject = r.text(subject_field::kSubject);
                                           if (is_detail)
                                             figures.detail.insert({subject, r.text(subject_field::kDetail)},
                                                                   totals_of(r));
                                           else
                                             figures.first_level.insert(subject, totals_of(r));
                                           return true;
                                         });
      if (!read) return fail(error, s->source, t.error());
    }
    // A multi-column line's detail amounts are its allocation's columns in the
    // subject's book; they count in the lines' months like detail lines.
    if (set != FigureSet::kLastDecember) {
      QList<BookColumnAmount> amounts;
      QString why;
      if (!read_book_column_amounts(files.books_folder, pw, year, set == FigureSet::kMonth ? month : 1, month,
                                    &amounts, &why))
        return fail(error, files.books_folder, why);
      for (const BookColumnAmount& a : amounts) {
        auto it = figures.detail.find({a.subject, a.detail});
        if (it == figures.detail.end()) it = figures.detail.insert({a.subject, a.detail}, {0, 0, a.direction});
        it->debit += a.debit;
        it->credit += a.credit;
      }
    }
    all.append({set, std::move(figures)});
  }
  return all;
}

}  // namespace accounting
