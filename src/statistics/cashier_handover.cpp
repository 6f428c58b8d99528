/*
 * Works out what each payee in a statement table has taken, lists one payee's records, and moves
 * an outgoing cashier's records into an archive while passing the balance to a successor. The
 * summaries share one pass that groups records by payee and differ in the function that adds a
 * record to the sums. The handover reads the records afresh, compares them with the sums the
 * caller passed in, and only then writes, committing last. For the history, the wanted archive
 * records are first copied into a work table, which is then summed or listed like a statement.
 */
#include "statistics/cashier_handover.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

#include "core/shared/money_total.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "statistics/gathering.h"
#include "statistics/statistics_tables.h"

namespace statistics {

using core::money_total_text;
using platform::db::Record;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::to_text;

namespace {

// Positions in the statement layout.
constexpr int kNumberPosition = 2;
// Positions count from 1 and must match the order of the values in the carry-over record built by
// hand_over_takings().
constexpr int kPayeePosition = 4;
constexpr int kFirstAmountPosition = 5;  // 应收金额; 现收金额 … 赠送金额 follow
constexpr int kReceivedPosition = 11;

// Adds without looking at the kind of record, so the caller decides which ones count. Carried cash
// is kept apart and is not touched here.
void add_amounts(CashierSums& sums, const Record& r) {
  sums.due += r.number(kFirstAmountPosition);
  sums.cash += r.number(kFirstAmountPosition + 1);
  sums.credit += r.number(kFirstAmountPosition + 2);
  sums.card += r.number(kFirstAmountPosition + 3);
  sums.points += r.number(kFirstAmountPosition + 4);
  sums.gift += r.number(kFirstAmountPosition + 5);
}

// Whether a record is one of the cashier's open takings, or a carry-over addressed to him.
bool is_open_record(const Record& r) {
  // A record that passes neither this test nor is_carry_over() adds nothing to the summary, yet a
  // handover still moves it with the rest.
  return !r.logical(kReceivedPosition) && r.text(kNumberPosition) != kHandoverNumber;
}
bool is_carry_over(const Record& r) {
  return r.logical(kReceivedPosition) && r.text(kNumberPosition) == kHandoverNumber;
}

// The records of a table (those of `condition`) summed per 收款人 in one pass, in the
// order of each one's first record.
bool sum_per_payee(const QString& path, const QString& password, const platform::db::Condition& condition,
                   const std::function<void(CashierSums&, const Record&)>& add, QList<CashierSums>* out,
                   QString* error) {
  // Cleared before the file check, so a missing table gives success with an empty list and not the
  // sums of an earlier call.
  out->clear();
  // A table not made yet holds no takings.
  if (!platform::db::table_file_exists(path)) return true;
  Table t;
  if (!t.open(path, password)) return fail(error, t.error());
  // Maps a payee to his place in `out`. A place stays right when the list grows, where a pointer
  // to an element could be left dangling.
  QHash<QString, qsizetype> index;
  const bool read = t.for_each(condition, [&](const Record& r) {
    const QString payee = r.text(kPayeePosition);
    auto found = index.constFind(payee);
    if (found == index.constEnd()) {
      // The size before the append is the place the new element will take: the third payee met
      // gets 2.
      found = index.insert(payee, out->size());
      *out << CashierSums{payee};
    }
    add((*out)[*found], r);
    return true;
  });
  if (!read) return fail(error, t.error());
  t.close();
  return true;
}

// The sums as they stand against the figures the summary showed: those show to the
// cent, so sums whose stored amounts go beyond it are the same when they show the same.
bool same_figures(const CashierSums& now, const CashierSums& shown) {
  // Both sides are rounded the same way before comparing, because `shown` was read back from
  // rounded texts.
  const auto same = [](double sum, double shown_sum) {
    return platform::text::num_equal(core::money_total(sum), core::money_total(shown_sum));
  };
  // Cash and carried are compared as one balance, since the summary shows just their sum: 80 cash
  // with 20 carried now matches a shown cash of 100 with nothing carried.
  return same(now.due, shown.due) && same(now.balance(), shown.balance()) && same(now.credit, shown.credit) &&
         same(now.card, shown.card) && same(now.points, shown.points) && same(now.gift, shown.gift);
}

// A valid date with a null time becomes midnight in QDateTime, so the day is kept.
QString day_text(const QDate& day) { return platform::text::date_text(QDateTime(day, QTime())); }

}  // namespace

bool cashier_summary(const QString& table_path, const QString& password, QList<CashierSums>* rows, QString* error,
                     QList<CashierSums>* all) {
  // Collected apart from `rows`, which gets a selection. After a failed read `rows` is empty and
  // `all` is untouched.
  QList<CashierSums> sums;
  rows->clear();
  const bool ok = sum_per_payee(
      table_path, password, {},
      [](CashierSums& s, const Record& r) {
        if (is_open_record(r)) {
          add_amounts(s, r);
        } else if (is_carry_over(r)) {
          // Just the cash of a carry-over counts. Its other amounts record what the previous
          // cashier took and are not takings of this one.
          s.carried += r.number(kFirstAmountPosition + 1);
        }
      },
      &sums, error);
  if (!ok) return false;
  for (const CashierSums& s : sums) {
    // A cashier whose takings are purely on credit or card has no balance and so gets no row, but
    // he is still in `all`.
    if (!is_zero(s.balance())) *rows << s;
  }
  if (all) *all = sums;
  return true;
}

// The order is that of the eight summary columns, and the window reads the figures back by these
// places. The third text is the balance, carried cash included, not the cash alone.
QStringList summary_row_texts(const CashierSums& s) {
  return {s.cashier,
          money_total_text(s.due),
          money_total_text(s.balance()),
          money_total_text(s.credit),
          money_total_text(s.card),
          money_total_text(s.points),
          money_total_text(s.gift),
          money_total_text(s.carried)};
}

QStringList distinct_field_texts(const QString& table_path, const QString& password, const QString& field) {
  QStringList names;
  if (!platform::db::table_file_exists(table_path)) return names;
  Table t;
  // A failed open looks the same to the caller as an empty table, as no error is passed on.
  if (!t.open(table_path, password)) return names;
  QSet<QString> seen;
  for (t.first(); !t.eof(); t.next()) {
    const QString name = t.text(field);
    if (!seen.contains(name)) {
      seen.insert(name);
      names << name;
    }
  }
  t.close();
  return names;
}

bool read_cashier_detail(const QString& table_path, const QString& password, bool received, const QString& cashier,
                         CashierDetail* out, QString* error) {
  *out = {};
  // Set before the table is opened, so a caller still finds six totals after a failure.
  out->totals = QList<double>(6, 0.0);
  Table t;
  if (!t.open(table_path, password)) return fail(error, t.error());
  // Stops at position 10, which leaves out the received flag. A table with fewer fields gives
  // shorter rows.
  const int columns = std::min(10, t.field_count());
  for (int position = 1; position <= columns; ++position) out->captions << t.field_name(position);
  const bool read = t.for_each(platform::db::eq(kPayeeField, cashier) && platform::db::eq(kReceivedField, received ? 1 : 0),
                               [&](const Record& r) {
                                 QStringList row;
                                 for (int position = 1; position <= columns; ++position) {
                                   if (position >= kFirstAmountPosition) {
                                     row << to_text(r.number(position));
                                     // Position 5 goes to total 0 and position 10 to total 5, so
                                     // the limit of ten columns also keeps this index within the
                                     // six totals.
                                     out->totals[position - kFirstAmountPosition] += r.number(position);
                                   } else {
                                     row << r.text(position);
                                   }
                                 }
                                 out->rows << row;
                                 return true;
                               });
  if (!read) return fail(error, t.error());
  t.close();
  return true;
}

std::optional<QDateTime> handover_date(const QString& text) {
  // An empty cell means today at midnight, without going through the parser.
  if (text.isEmpty()) return QDateTime(platform::text::today(), QTime());
  QDateTime date;
  if (!platform::text::parse_typed_date(text, &date)) return std::nullopt;
  return date;
}

QString handover_refusal(const QString& outgoing, const QString& successor, double due, double cash) {
  // Tested before the empty names, so two empty names get the message for equal ones.
  if (outgoing == successor) return kSameCashiersMessage;
  if (outgoing.isEmpty() || successor.isEmpty()) return kNoCashierMessage;
  // Both must be zero to refuse: takings of 50 wholly on credit have no cash but a due amount, and
  // can be handed over.
  if (is_zero(cash) && is_zero(due)) return kNothingToHandOverMessage;
  return {};
}

HandoverOutcome hand_over_takings(const HandoverFiles& files, const QString& outgoing, const QString& successor,
                                  const QDateTime& date, const CashierSums& shown) {
  const auto failed = [](const QString& reason) { return HandoverOutcome{HandoverResult::kFailed, reason}; };
  // Declared before the tables and therefore destroyed after them. The checks below run once all
  // three exist, and each failure returns without reaching commit().
  platform::db::AtomicChange change({files.statement, files.archive});
  Table statement(files.statement, files.password);
  Table archive(files.archive, files.password);
  if (!change.ok()) return failed(change.error());
  if (!statement.is_open()) return failed(statement.error());
  if (!archive.is_open()) return failed(archive.error());

  // The records as they are now, inside the change: exactly these move and are carried.
  const platform::db::Condition of_outgoing = platform::db::eq(kPayeeField, outgoing);
  const int fields = statement.field_count();
  QList<QVariantList> moved;
  CashierSums carried{outgoing};
  // One pass both keeps the records and sums them, so the figures carried on belong to exactly the
  // records that are archived.
  const bool read = statement.for_each(of_outgoing, [&](const Record& r) {
    QVariantList values;
    // Whole records are copied by position, which needs the archive to have the same field order
    // as the statement.
    for (int position = 1; position <= fields; ++position) values << r.value(position);
    moved << values;
    if (is_open_record(r)) {
      add_amounts(carried, r);
    } else if (is_carry_over(r)) {
      carried.carried += r.number(kFirstAmountPosition + 1);
    }
    return true;
  });
  if (!read) return failed(statement.error());
  // Compared before the first write, so a changed balance leaves both tables as they were.
  if (!same_figures(carried, shown)) {
    change.abort();
    return {HandoverResult::kChanged, kHandoverChangedMessage};
  }
  for (const QVariantList& values : moved) {
    if (!archive.append(values)) return failed(archive.error());
  }
  // The same condition as the read, so what is removed is what was gathered, earlier carry-overs
  // to this cashier included.
  if (!statement.remove(of_outgoing)) return failed(statement.error());
  // The outgoing name goes into field 3 and the successor becomes the payee. The cash field takes
  // the balance: 300 of open cash and 200 carried give 500, which the next summary counts as the
  // successor's carried cash.
  const QVariantList carry_over{date,           kHandoverNumber, outgoing,       successor,
                                carried.due,    carried.balance(), carried.credit, carried.card,
                                carried.points, carried.gift,    true};
  if (!statement.append(carry_over)) return failed(statement.error());
  if (!change.commit()) return failed(change.error());
  return {HandoverResult::kDone, {}};
}

bool copy_history_records(const QString& archive, const QString& work_table, const QString& password,
                          const HistoryQuery& query, bool* empty, QString* error) {
  *empty = false;
  Table t;
  if (!t.open(archive, password)) return fail(error, t.error());
  // Whether it holds a record at all: counting would read the whole archive once more.
  t.first();
  if (t.eof()) {
    *empty = true;
    // Leaves before the copy, so the work table may still hold the records of an earlier query.
    t.close();
    return true;
  }
  platform::db::Condition wanted = platform::db::eq(kReceivedField, query.received ? 1 : 0) &&
                                   period_condition(query.start, query.end);
  // Without a cashier the condition stays at flag and period, which covers everyone.
  if (query.cashier) wanted = wanted && platform::db::eq(kPayeeField, *query.cashier);
  if (!t.copy_to(work_table, wanted)) return fail(error, t.error());
  t.close();
  return true;
}

bool history_summary(const QString& work_table, const QString& password, QList<CashierSums>* rows, QString* error) {
  QList<CashierSums> sums;
  rows->clear();
  // No test of the record kind is needed, as the copy has already picked receipts or carry-overs.
  // Carry-overs are thus summed in full here, with `carried` left at 0.
  if (!sum_per_payee(work_table, password, {}, add_amounts, &sums, error)) return false;
  for (const CashierSums& s : sums) {
    if (!is_zero(s.cash)) *rows << s;
  }
  return true;
}

// The empty second text fills a column that the history window keeps at width 0, so the amounts
// start at the third column.
QStringList history_row_texts(const CashierSums& s) {
  return {s.cashier,
          QString(),
          money_total_text(s.due),
          money_total_text(s.cash),
          money_total_text(s.credit),
          money_total_text(s.card),
          money_total_text(s.points),
          money_total_text(s.gift)};
}

QString history_print_title(const QString& title, const QDate& start, const QDate& end) {
  return title + u'(' + day_text(start) + u'-' + day_text(end) + u')';
}

// Uses full-width brackets, unlike the print title above.
QString history_detail_suffix(const QDate& start, const QDate& end) {
  return QStringLiteral("收款统计表（") + day_text(start) + u'-' + day_text(end) + QStringLiteral("）");
}

}  // namespace statistics
