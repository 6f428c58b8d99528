/*
 * Reads, checks, writes and deletes opening balances for one period, at subject level and at
 * detail level. The period's kind picks the storage: last year's figures are plain records in two
 * balance tables, while this year's are marked lines inside the shared voucher table, so nearly
 * every function branches on it. Callers usually load a sheet or a subject's rows, keep the
 * figures shown and the change counts taken beforehand, and pass both back when saving. A save
 * then checks the counts, finds the stored record, merges the figures, writes and commits as one
 * change. File locations and the table password come from the shared `state`.
 */
#include "accounting/setup/opening_balances.h"

#include <algorithm>

#include <QHash>
#include <cmath>

#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/distinct_set.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::ne;
using platform::db::Table;
namespace field = subject_field;

const QString kYear = QStringLiteral("年");
const QString kMonth = QStringLiteral("月");
const QString kNumber = QStringLiteral("号");
const QString kSummary = QStringLiteral("摘要");
const QString kBalance = QStringLiteral("余额");
const QString kKind = QStringLiteral("颜色");

BalanceOutcome refused(const char* text) { return {false, plain_notice(text)}; }
BalanceOutcome save_failed() { return refused("保存失败"); }

// Year and month alone are enough for the two balance tables, but not for the voucher table, whose
// other lines can share the month; opening_lines narrows the match for that one.
platform::db::Condition in_period(const BalancePeriod& p) { return eq(kYear, p.year) && eq(kMonth, p.month); }

// The opening lines of a period: 号 0 and the opening summary.
platform::db::Condition opening_lines(const BalancePeriod& p) {
  // Both marks are required. reset_opening_balances deletes whatever this matches, so loosening it
  // would take other voucher lines of the month along.
  return in_period(p) && eq(kNumber, 0) && eq(kSummary, kOpeningSummary);
}

Figures figures_of(const platform::db::Record& r) {
  return {r.number(field::kDebit), r.number(field::kCredit), r.number(kBalance)};
}

// The figures of each subject among a table's matching records: the first counts.
QHash<QString, Figures> first_figures(const QString& path, const platform::db::Condition& records,
                                      const QString& key_field) {
  QHash<QString, Figures> found;
  Table table;
  // A table that cannot be opened gives an empty map, which the callers handle like a period
  // without figures.
  if (!table.open(path, state.table_password)) return found;
  table.for_each(records, [&](const platform::db::Record& r) {
    const QString key = r.text(key_field);
    // Later records with the same key are ignored, not added: two records of 100 and 50 for one
    // subject give 100.
    if (!found.contains(key)) found.insert(key, figures_of(r));
    return true;
  });
  return found;
}

void add_to(Figures& total, const Figures& f) {
  total.debit += f.debit;
  total.credit += f.credit;
  total.balance += f.balance;
}

// An opening line of the voucher table as the balance pages write it.
core::VoucherLine opening_line(const BalancePeriod& p, const QString& subject, const QString& detail,
                               const QString& direction, const Figures& f) {
  // The number, summary, year and month set here must keep matching opening_lines; otherwise a
  // saved line would not be found again and the next save would append a second one. An empty
  // detail marks the subject's own first-level line.
  core::VoucherLine line;
  line.year = QString::number(p.year);
  line.month = QString::number(p.month);
  line.number = 0;
  line.summary = kOpeningSummary;
  line.ledger_subject = subject;
  line.account_subject = subject;
  line.detail_subject = detail;
  line.debit = f.debit;
  line.credit = f.credit;
  line.direction = direction;
  line.balance = f.balance;
  line.system_made = false;
  return line;
}

// Rewrites the current opening line with the values the pages write; the other
// fields keep theirs.
bool rewrite_opening_line(Table& vouchers, const core::VoucherLine& line) {
  // Acts on the record the table currently stands on, so a successful find() has to come first.
  // The number and 假 are written as literals here, not taken from `line`, so a change to those
  // values in opening_line has to be made here as well.
  return vouchers.set_values({{kYear, line.year.toInt()},
                              {kMonth, line.month.toInt()},
                              {kNumber, 0},
                              {kKind, QStringLiteral("假")},
                              {kSummary, line.summary},
                              {field::kSubject, line.ledger_subject},
                              {field::kAccountSubject, line.account_subject},
                              {field::kDetail, line.detail_subject},
                              {field::kDebit, line.debit},
                              {field::kCredit, line.credit},
                              {field::kDirection, line.direction},
                              {kBalance, line.balance}});
}

// A balance record (bb.edb, mxbb.edb) written field by field by name: the
// shipped tables carry a 日 field the pages do not write.
bool write_balance_record(Table& table, bool append, const QList<std::pair<QString, QVariant>>& values) {
  // A new record is appended empty and then filled, which leaves any field not named in `values`
  // untouched by this code. Without `append`, the caller must already have positioned the table on
  // the record to change.
  if (append && !table.append({})) return false;
  return table.set_values(values);
}

}  // namespace

// For 15 March 2024 the last-year kind proposes 2023 and 12, and the this-year kind 2024 and 2.
// With no kind chosen both boxes stay empty.
PeriodBoxes proposed_period(BalancePeriodKind kind, const QDate& today) {
  if (kind == BalancePeriodKind::kLastYear) return {QString::number(today.year() - 1), QStringLiteral("12")};
  if (kind == BalancePeriodKind::kThisYear) {
    // January has no earlier month in its own year: month() - 1 would propose month 0, so the
    // period steps back to December.
    if (today.month() == 1) return {QString::number(today.year() - 1), QStringLiteral("12")};
    return {QString::number(today.year()), QString::number(today.month() - 1)};
  }
  return {};
}

QString first_level_balance_table(BalancePeriodKind kind) {
  if (kind == BalancePeriodKind::kLastYear) return book_file(kBalanceTableName);
  if (kind == BalancePeriodKind::kThisYear) return state.voucher_table_path;
  return {};
}

// For this year the path is the same as first_level_balance_table gives, because both levels live
// in the voucher table and differ only by whether the detail field is empty. Code that handles
// both paths must expect the duplicate.
QString detail_balance_table(BalancePeriodKind kind) {
  if (kind == BalancePeriodKind::kLastYear) return book_file(kDetailBalanceTableName);
  if (kind == BalancePeriodKind::kThisYear) return state.voucher_table_path;
  return {};
}

// With debit 300 and credit 100, the asset side gives 200 and the other side -200.
double side_balance(BalanceSide side, double debit, double credit) {
  return side == BalanceSide::kAsset ? debit - credit : credit - debit;
}

// Subjects are split into sides first and their figures looked up afterwards, so each figures list
// has one entry per subject at the same index. Adding or skipping a subject in only one of the
// lists would shift every later figure to the wrong row.
FirstLevelBalanceSheet open_first_level_balances(const BalancePeriod& period) {
  FirstLevelBalanceSheet sheet;
  if (period.kind == BalancePeriodKind::kNone) return sheet;
  const bool this_year = period.kind == BalancePeriodKind::kThisYear;
  // This year's first-level figures belong to the subjects without detail
  // subjects: the others' are entered per detail subject.
  platform::text::DistinctTextSet with_details;
  // Last year's subjects are not filtered, since their first-level figures have records of their
  // own in a separate table, with or without details.
  if (this_year) {
    for (const QString& name : {core::kDetailSubjectTableName, kMultiColumnDetailTableName}) {
      Table details;
      // A detail table that does not open is skipped, and its subjects then count as having no
      // details.
      if (!details.open(book_file(name), state.table_password)) continue;
      details.for_each({}, [&](const platform::db::Record& r) {
        with_details.add(r.text(field::kSubject));
        return true;
      });
    }
  }
  Table subjects;
  if (subjects.open(book_file(kFirstLevelSubjectTableName), state.table_password)) {
    subjects.for_each(ne(field::kSubject, QString()), [&](const platform::db::Record& r) {
      const QString subject = r.text(field::kSubject);
      // A direction other than the asset one, an empty one included, puts the subject on the
      // right.
      if (!with_details.contains(subject))
        (r.text(field::kDirection) == kAssetDirection ? sheet.left : sheet.right) << subject;
      return true;
    });
  }
  // The voucher table holds both levels, so the lookup keeps only lines with an empty detail;
  // otherwise a detail's line could be taken for the subject's own figure.
  const QHash<QString, Figures> figures =
      this_year ? first_figures(state.voucher_table_path, opening_lines(period) && eq(field::kDetail, QString()),
                                field::kSubject)
                : first_figures(book_file(kBalanceTableName), in_period(period), field::kSubject);
  for (const QString& subject : sheet.left) {
    // A missing record stays nullopt, which lets the page tell "nothing stored" from a stored
    // zero. Totals take only the figures that exist.
    sheet.left_figures << (figures.contains(subject) ? std::optional<Figures>(figures[subject]) : std::nullopt);
    if (figures.contains(subject)) add_to(sheet.left_total, figures[subject]);
  }
  for (const QString& subject : sheet.right) {
    sheet.right_figures << (figures.contains(subject) ? std::optional<Figures>(figures[subject]) : std::nullopt);
    if (figures.contains(subject)) add_to(sheet.right_total, figures[subject]);
  }
  return sheet;
}

namespace {

// The figures to store when the user typed `typed` over `shown` and `now` is stored:
// a debit or credit the user left stays as stored (another window may have changed
// it), one the user changed goes in unless another window stored it otherwise
// since (false: neither is chosen silently). The balance follows the two by the
// side's direction.
bool merge_balance_figures(const Figures& typed, const Figures& shown, const Figures& now, bool asset,
                           Figures* out) {
  // Say 100 was shown. Typed 100 with 120 stored keeps 120; typed 150 with 100 stored writes 150;
  // typed 150 with 150 stored is accepted, as both windows agree; typed 150 with 120 stored
  // returns false.
  const auto merge = [](double typed_figure, double shown_figure, double stored, double* figure) {
    if (platform::text::num_equal(typed_figure, shown_figure)) return *figure = stored, true;
    if (platform::text::num_equal(stored, shown_figure) || platform::text::num_equal(stored, typed_figure))
      return *figure = typed_figure, true;
    return false;
  };
  // The debit may already be written to `out` when the credit conflicts, so callers must discard
  // `out` on false, as both saves do by returning at once.
  if (!merge(typed.debit, shown.debit, now.debit, &out->debit) ||
      !merge(typed.credit, shown.credit, now.credit, &out->credit))
    return false;
  // The balance the caller typed or computed is not used: after a merge the debit and credit may
  // come from different windows, so only a fresh difference fits them.
  out->balance = asset ? out->debit - out->credit : out->credit - out->debit;
  return true;
}

}  // namespace

BalanceOutcome write_first_level_balance(const BalancePeriod& period, BalanceSide side, const QString& subject,
                                         const Figures& figures, const platform::db::LoadedCounts* loaded,
                                         const std::optional<Figures>& shown, Figures* written) {
  if (period.kind == BalancePeriodKind::kNone) return refused("请选择会计时间");
  if (subject.isEmpty()) return refused("请选择科目名称");
  const QString path = first_level_balance_table(period.kind);
  if (!platform::db::table_file_exists(path)) return refused("请点击打开按钮以创建数据库");
  const QString direction = side == BalanceSide::kAsset ? kAssetDirection : kLiabilityDirection;
  // The checks, the lookup and the write below all happen within this one change, and the returns
  // before commit() leave it uncommitted.
  platform::db::AtomicChange change({path});
  // The figure relies on its subject's record (name and fund type) and, this
  // year, on the subject having no details: theirs carry its figures then.
  if (loaded) {
    // Narrowing works on a copy, so the page's own counts still cover all subjects and can serve
    // its next save.
    platform::db::LoadedCounts relied = *loaded;
    relied.narrow_to(book_file(kFirstLevelSubjectTableName), {subject});
    // Last year's figure may exist beside detail figures, so no detail rows are relied on there
    // and the key list is empty.
    const QStringList detail_keys =
        period.kind == BalancePeriodKind::kThisYear ? QStringList{subject} : QStringList{};
    for (const QString& table : {book_file(core::kDetailSubjectTableName), book_file(kMultiColumnDetailTableName)})
      relied.narrow_to(table, detail_keys);
    if (!change.expect_unchanged(relied, kSubjectsChangedMessage))
      return {false, Notice{kSubjectsChangedMessage, NoticeIcon::kError}};
  }
  Table table;
  if (!change.ok() || !table.open(path, state.table_password)) return save_failed();
  bool ok = false;
  const bool last_year = period.kind == BalancePeriodKind::kLastYear;
  // The search starts from the first record. Its result decides between rewriting and appending,
  // and a hit also leaves the table on the record that the rewrite changes.
  table.first();
  const bool found = table.find(last_year ? in_period(period) && eq(field::kSubject, subject)
                                          : opening_lines(period) && eq(field::kSubject, subject) &&
                                                eq(field::kDetail, QString()));
  // Without `shown` there is no merge, and the figures go in exactly as passed, balance included.
  Figures to_write = figures;
  if (shown) {
    // A missing record counts as zeros. If 100 was shown and the record has since been deleted,
    // typing 150 is refused, because the stored 0 matches neither number.
    const Figures now = found ? Figures{table.number(field::kDebit), table.number(field::kCredit), table.number(kBalance)}
                              : Figures{};
    if (!merge_balance_figures(figures, *shown, now, side == BalanceSide::kAsset, &to_write))
      return {false, Notice{kBalancesChangedMessage, NoticeIcon::kError}};
  }
  if (last_year) {
    ok = write_balance_record(table, !found,
                              {{kYear, period.year}, {kMonth, period.month}, {field::kSubject, subject},
                               {field::kDebit, to_write.debit}, {field::kCredit, to_write.credit},
                               {kBalance, to_write.balance}, {field::kDirection, direction}});
  } else {
    const core::VoucherLine line = opening_line(period, subject, QString(), direction, to_write);
    // Appending fills a whole new voucher line, while rewriting touches only the fields the pages
    // own.
    ok = found ? rewrite_opening_line(table, line) : core::append_voucher_line(table, line);
  }
  if (!ok || !change.commit()) return save_failed();
  // Set only after the commit succeeded, so a failed save leaves the caller's figures as they
  // were.
  if (written) *written = to_write;
  return {true, done_notice(kSavedText)};
}

// Succeeds without a notice when no table exists, since there is nothing to delete.
BalanceOutcome reset_opening_balances(const BalancePeriod& period) {
  if (period.kind == BalancePeriodKind::kNone) return refused("请选择打开余额的会计时间");
  const bool last_year = period.kind == BalancePeriodKind::kLastYear;
  QStringList paths;
  for (const QString& path : {first_level_balance_table(period.kind), detail_balance_table(period.kind)}) {
    // This year both calls give the voucher table; listing it once keeps it from being opened and
    // cleared twice.
    if (platform::db::table_file_exists(path) && !paths.contains(path)) paths << path;
  }
  if (paths.isEmpty()) return {true, std::nullopt};
  // The balance tables lose every record of the month, but the voucher table only its opening
  // lines, so the month's other vouchers stay. Neither condition looks at the detail field, which
  // is how both levels go together.
  const platform::db::Condition doomed = last_year ? in_period(period) : opening_lines(period);
  platform::db::AtomicChange change(paths);
  bool ok = change.ok();
  for (const QString& path : paths) {
    if (!ok) break;
    Table table;
    // Each table must also close without error before the change is committed; one failure stops
    // the loop and skips the commit, so the levels are not cleared separately.
    ok = table.open(path, state.table_password) && table.remove(doomed) && table.close();
  }
  if (!ok || !change.commit()) return refused("删除失败");
  return {true, std::nullopt};
}

QList<LevelDisagreement> level_disagreements(const BalancePeriod& period) {
  QList<LevelDisagreement> found;
  if (period.kind == BalancePeriodKind::kNone) return found;
  const bool last_year = period.kind == BalancePeriodKind::kLastYear;
  // The hashes keep no order, so this list carries the order of the result and also decides which
  // subjects are compared at all.
  QStringList order;
  QHash<QString, double> first_level;
  QHash<QString, double> details;
  const auto note = [&order](const QString& subject) {
    if (!order.contains(subject)) order << subject;
  };
  // The subjects with detail subjects first, then any other with detail figures.
  for (const QString& name : {core::kDetailSubjectTableName, kMultiColumnDetailTableName}) {
    Table table;
    if (!table.open(book_file(name), state.table_password)) continue;
    table.for_each({}, [&](const platform::db::Record& r) {
      note(r.text(field::kSubject));
      return true;
    });
  }
  if (last_year) {
    const QHash<QString, Figures> firsts = first_figures(book_file(kBalanceTableName), in_period(period), field::kSubject);
    for (auto it = firsts.cbegin(); it != firsts.cend(); ++it) first_level.insert(it.key(), it->balance);
    Table table;
    if (table.open(book_file(kDetailBalanceTableName), state.table_password)) {
      table.for_each(in_period(period), [&](const platform::db::Record& r) {
        note(r.text(field::kSubject));
        // Details are summed over all their records, unlike the first-level figure above, which
        // comes from one record per subject.
        details[r.text(field::kSubject)] += r.number(kBalance);
        return true;
      });
    }
  } else {
    Table table;
    if (table.open(state.voucher_table_path, state.table_password)) {
      table.for_each(opening_lines(period), [&](const platform::db::Record& r) {
        const QString subject = r.text(field::kSubject);
        // Detail lines count here too, so this year the difference equals the balance on the
        // subject's lines without a detail. With 1,000 on such a line and details of 300 and 200,
        // the first level is 1,500 against 500.
        first_level[subject] += r.number(kBalance);
        if (!r.text(field::kDetail).isEmpty()) {
          note(subject);
          details[subject] += r.number(kBalance);
        }
        return true;
      });
    }
  }
  for (const QString& subject : order) {
    // value() gives 0 for a subject missing from a hash, so details without any first-level figure
    // are compared with zero.
    const double a = first_level.value(subject);
    const double b = details.value(subject);
    // Half a cent of tolerance absorbs rounding noise from adding doubles: a gap of 0.004 is
    // ignored, one of 0.01 reported.
    if (std::abs(a - b) >= 0.005)
      found.append({subject, a, b});
  }
  return found;
}

QString level_disagreement_notice(const BalancePeriod& period) {
  QStringList parts;
  for (const LevelDisagreement& d : level_disagreements(period)) {
    parts << d.subject + QStringLiteral(" 一级 ") + platform::text::number_to_formatted_text(d.first_level, 2, true) +
                 QStringLiteral("，明细合计 ") + platform::text::number_to_formatted_text(d.details, 2, true);
  }
  if (parts.isEmpty()) return QString();
  return QStringLiteral("一级余额与明细余额合计不符：") + parts.join(QStringLiteral("；"));
}

DetailBalanceSubjects list_detail_balance_subjects() {
  DetailBalanceSubjects list;
  platform::text::DistinctTextSet seen;
  for (const QString& name : {core::kDetailSubjectTableName, kMultiColumnDetailTableName}) {
    Table details;
    if (!details.open(book_file(name), state.table_password)) continue;
    details.for_each({}, [&](const platform::db::Record& r) {
      // add() is true only the first time a subject is seen, and both lists grow together, so an
      // index into one fits the other.
      if (seen.add(r.text(field::kSubject))) {
        list.subjects << r.text(field::kSubject);
        list.directions << r.text(field::kDirection);
      }
      return true;
    });
  }
  return list;
}

// Loading can write: a subject with details but no stored figures gets its zero records here, and
// a later load then finds them and takes the stored path.
DetailBalanceLoad load_detail_balances(const BalancePeriod& period, const QString& subject, const QString& direction) {
  DetailBalanceLoad load;
  if (period.kind == BalancePeriodKind::kNone) return load;
  const QString path = detail_balance_table(period.kind);
  const bool last_year = period.kind == BalancePeriodKind::kLastYear;
  {
    // The inner block ends the reading table's life before the change below opens the same file
    // for writing.
    Table source;
    if (!source.open(path, state.table_password)) return {false, plain_notice("保存失败"), {}, false};
    // In the voucher table the subject's own first-level line also matches the period and subject,
    // so lines with an empty detail are left out.
    const platform::db::Condition records =
        last_year ? in_period(period) && eq(field::kSubject, subject)
                  : opening_lines(period) && eq(field::kSubject, subject) && ne(field::kDetail, QString());
    source.for_each(records, [&](const platform::db::Record& r) {
      load.rows.append({r.text(field::kDetail), figures_of(r)});
      return true;
    });
  }
  // The multi-column table is consulted only when the three-column one has no details for the
  // subject; the two lists are not combined.
  QStringList details = read_detail_names(core::kDetailSubjectTableName, subject);
  if (details.isEmpty()) details = read_detail_names(kMultiColumnDetailTableName, subject);
  if (!load.rows.isEmpty()) {
    load.from_table = true;
    // A detail added after the figures were first written has none yet: it is
    // offered at zero after the stored rows, and its save appends its record.
    for (const QString& detail : details) {
      const bool stored = std::any_of(load.rows.begin(), load.rows.end(),
                                      [&](const DetailBalanceRow& row) { return row.detail == detail; });
      if (!stored) load.rows.append({detail, {}});
    }
    return load;
  }
  // No figures yet: the subject's details start at zero, written at once.
  if (details.isEmpty()) return load;
  // All zero records belong to one change, so a failure midway does not commit zeros for only some
  // of the details, which the next load would take for stored figures.
  platform::db::AtomicChange change({path});
  Table table;
  bool ok = change.ok() && table.open(path, state.table_password);
  for (const QString& detail : details) {
    if (!ok) break;
    if (last_year) {
      ok = write_balance_record(table, true,
                                {{kYear, period.year}, {kMonth, period.month}, {field::kSubject, subject},
                                 {field::kDetail, detail}, {field::kDebit, 0.0}, {field::kCredit, 0.0},
                                 {kBalance, 0.0}, {field::kDirection, direction}});
    } else {
      ok = core::append_voucher_line(table, opening_line(period, subject, detail, direction, {}));
    }
    load.rows.append({detail, {}});
  }
  // A fresh result is returned on failure, dropping the rows already collected so the page does
  // not show records that were not stored.
  if (!ok || !change.commit()) return {false, plain_notice("保存失败"), {}, false};
  return load;
}

BalanceOutcome save_detail_balance(const BalancePeriod& period, const QString& subject, const QString& detail,
                                   const QString& direction, const Figures& figures,
                                   const platform::db::LoadedCounts* loaded, const std::optional<Figures>& shown,
                                   Figures* written) {
  if (period.kind == BalancePeriodKind::kNone) return refused("请选择设置数据类型");
  const QString path = detail_balance_table(period.kind);
  if (!platform::db::table_file_exists(path)) return save_failed();
  platform::db::AtomicChange change({path});
  // The figure relies on its subject and its pair, not on the other details listed.
  std::optional<platform::db::LoadedCounts> relied;
  if (loaded) {
    relied = *loaded;
    relied->narrow_to(book_file(kFirstLevelSubjectTableName), {subject});
    // The pair may sit in either detail table, so both are narrowed to its key.
    for (const QString& table : {book_file(core::kDetailSubjectTableName), book_file(kMultiColumnDetailTableName)})
      relied->narrow_to(table, {core::subject_detail_key(subject, detail)});
  }
  if (relied && !change.expect_unchanged(*relied, kSubjectsChangedMessage))
    return {false, Notice{kSubjectsChangedMessage, NoticeIcon::kError}};
  // The page lists every stored figure of the period, also one of a detail the
  // chart no longer holds: money entered there would be under no detail.
  if (!read_detail_names(core::kDetailSubjectTableName, subject).contains(detail) &&
      !read_detail_names(kMultiColumnDetailTableName, subject).contains(detail))
    return {false, Notice{QStringLiteral("明细科目“%1”已不在科目设置中，不能填写余额").arg(detail)}};
  Table table;
  if (!change.ok() || !table.open(path, state.table_password)) return save_failed();
  bool ok = false;
  table.first();
  const bool last_year = period.kind == BalancePeriodKind::kLastYear;
  // The detail has to be part of the search; with the subject alone, another detail's record could
  // be overwritten.
  const bool found =
      table.find((last_year ? in_period(period) : opening_lines(period)) && eq(field::kSubject, subject) &&
                 eq(field::kDetail, detail));
  Figures to_write = figures;
  if (shown) {
    // What another window stored since this one showed the figures stays, unless
    // the user here changed the same figure: then neither is chosen silently.
    const Figures now = found ? Figures{table.number(field::kDebit), table.number(field::kCredit), table.number(kBalance)}
                              : Figures{};
    // The side comes from the direction text here, and anything but the asset direction computes
    // credit minus debit, in line with how open_first_level_balances splits its sides.
    if (!merge_balance_figures(figures, *shown, now, direction == kAssetDirection, &to_write))
      return {false, Notice{kBalancesChangedMessage, NoticeIcon::kError}};
  }
  if (last_year) {
    ok = write_balance_record(table, !found,
                              {{kYear, period.year}, {kMonth, period.month}, {field::kSubject, subject},
                               {field::kDetail, detail}, {field::kDebit, to_write.debit},
                               {field::kCredit, to_write.credit}, {kBalance, to_write.balance},
                               {field::kDirection, direction}});
  } else {
    const core::VoucherLine line = opening_line(period, subject, detail, direction, to_write);
    ok = found ? rewrite_opening_line(table, line) : core::append_voucher_line(table, line);
  }
  if (!ok || !change.commit()) return save_failed();
  if (written) *written = to_write;
  return {true, done_notice(kSavedText)};
}

QStringList detail_balance_subject_tables() {
  return {book_file(kFirstLevelSubjectTableName), book_file(core::kDetailSubjectTableName),
          book_file(kMultiColumnDetailTableName)};
}

// Take these counts before listing: a change made between listing and counting would already be
// included in them, and a later save could not notice it.
platform::db::LoadedCounts detail_balance_subjects_loaded() {
  const QStringList tables = detail_balance_subject_tables();
  platform::db::LoadedCounts loaded(tables);
  core::rely_on_subject_rows(&loaded, tables, state.table_password);
  return loaded;
}

platform::db::HeldTables open_held_balance_files() {
  return platform::db::HeldTables({book_file(kFirstLevelSubjectTableName), book_file(core::kDetailSubjectTableName),
                                   book_file(kMultiColumnDetailTableName), book_file(kBalanceTableName),
                                   book_file(kDetailBalanceTableName), state.voucher_table_path},
                                  state.table_password);
}

platform::text::MoneyEntry read_figure_box(const QString& text, const QString& filled, const QString& caption) {
  // The comparison is on exact text, so a filled "12.345" left alone yields 12.345 with no
  // refusal, while any different text goes through read_money.
  if (text == filled) return {platform::text::to_number(filled), QString()};
  return platform::text::read_money(text, caption);
}

// Texts "100", "abc" and "50.5" give 150.5, and an empty list gives 0.
double total_of(const QStringList& texts) {
  double total = 0;
  for (const QString& text : texts) total += platform::text::to_number(text);
  return total;
}

}  // namespace accounting
