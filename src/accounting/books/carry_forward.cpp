#include "accounting/books/carry_forward.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "accounting/books/book_columns.h"
#include "accounting/books/subject_files.h"
#include "accounting/books/subject_lists.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/money_total.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

using platform::db::AtomicChange;
using platform::db::Condition;
using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;

const QString kCarriedBalanceField = QStringLiteral("余额");

// A box's text as a whole number from `low` to `high`, or nothing. Digits typed in
// an input method's full-width mode ("２０２６") are the digits they show.
std::optional<int> whole_number_in(const QString& text, int low, int high) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  const QString t = platform::text::trim_blanks(text.normalized(QString::NormalizationForm_KC));
  if (!digits.match(t).hasMatch()) return std::nullopt;
  const int value = t.toInt();
  if (value < low || value > high) return std::nullopt;
  return value;
}

CarryForwardOutcome failed(const QString& step, const QString& reason) {
  return {false, QStringLiteral("结转失败（%1）：%2").arg(step, reason)};
}

using GroupFields = QList<std::pair<QString, QString>>;

// A new row of bb (without a detail) or of mxbb.
struct BalanceRow {
  QString subject;
  QString detail;
  double debit = 0;
  double credit = 0;
  QString direction;
};

// One level's sums: the lines of `lines` in pz with `fields`, then last December's
// rows of `balances`, grouped by `groups`.
bool sum_level(Table& pz, const Condition& lines, const GroupFields& fields, const QStringList& groups,
               const QString& balances, const QString& password, int year, bool detail, QList<BalanceRow>* rows,
               QString* error) {
  const platform::db::AddedRecords carried = {balances, password, eq(kFieldYear, year - 1) && eq(kFieldMonth, 12)};
  const bool read = pz.for_each_group(
      lines, fields, groups, {subject_field::kDebit, subject_field::kCredit}, {carried},
      [&](const platform::db::Record& r) {
        const QString direction = r.text(subject_field::kDirection);
        if (direction != kAssetDirection && direction != kLiabilityDirection) return true;
        rows->append({r.text(subject_field::kSubject), detail ? r.text(subject_field::kDetail) : QString(),
                      r.number(subject_field::kDebit), r.number(subject_field::kCredit), direction});
        return true;
      });
  if (!read) *error = pz.error();
  return read;
}

// Each multi-column line's allocation (book rows of year Y up to month M) joins
// the detail rows under (S, column), so that the details add up to the subject's
// first-level sums.
bool add_book_columns(const VoucherFiles& files, const CarryForwardPeriod& period, QList<BalanceRow>* rows,
                      QString* error) {
  QList<BookColumnAmount> amounts;
  if (!read_book_column_amounts(files.books_folder, files.password, period.year, 1, period.month, &amounts, error))
    return false;
  for (const BookColumnAmount& a : amounts) {
    auto row = std::find_if(rows->begin(), rows->end(), [&](const BalanceRow& b) {
      return b.subject == a.subject && b.detail == a.detail;
    });
    if (row == rows->end()) {
      if (a.direction != kAssetDirection && a.direction != kLiabilityDirection) continue;
      rows->append({a.subject, a.detail, a.debit, a.credit, a.direction});
    } else {
      row->debit += a.debit;
      row->credit += a.credit;
    }
  }
  return true;
}

// The (Y, M) rows of a balance table replaced by `rows`, inside the open change.
bool write_rows(Table& table, const CarryForwardPeriod& period, const QList<BalanceRow>& rows, bool detail) {
  if (!table.remove(eq(kFieldYear, period.year) && eq(kFieldMonth, period.month))) return false;
  const platform::db::FieldList fields = table.fields();
  auto at = [&fields](const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) return i;
    }
    return -1;
  };
  const int year = at(kFieldYear), month = at(kFieldMonth), subject = at(subject_field::kSubject),
            detail_at = at(subject_field::kDetail), debit = at(subject_field::kDebit),
            credit = at(subject_field::kCredit), balance = at(kCarriedBalanceField),
            direction = at(subject_field::kDirection);
  QVariantList values(fields.size());
  auto put = [&values](int i, const QVariant& v) {
    if (i >= 0) values[i] = v;
  };
  // Sums of amounts in cents as doubles leave residues (10.1 + 20.2 is
  // 30.299999999999997, a balance that cancels -3.5e-15): the rows hold the cents,
  // as the books do, and never a "-0".
  const auto cents = [](double amount) { return core::money_total(amount) + 0.0; };
  for (const BalanceRow& r : rows) {
    const double debits = cents(r.debit);
    const double credits = cents(r.credit);
    put(year, period.year);
    put(month, period.month);
    put(subject, r.subject);
    if (detail) put(detail_at, r.detail);
    put(debit, debits);
    put(credit, credits);
    put(balance, cents(r.direction == kAssetDirection ? debits - credits : credits - debits));
    put(direction, r.direction);
    if (!table.append(values)) return false;
  }
  return true;
}

}  // namespace

CarryForwardPeriodCheck read_carry_forward_period(const QString& year_text, const QString& month_text) {
  const std::optional<int> year = whole_number_in(year_text, kFirstCarryForwardYear, kLastCarryForwardYear);
  if (!year) {
    return {std::nullopt, QStringLiteral("结转年度只能是%1到%2之间的整数")
                              .arg(kFirstCarryForwardYear)
                              .arg(kLastCarryForwardYear)};
  }
  const std::optional<int> month = whole_number_in(month_text, 1, 12);
  if (!month) return {std::nullopt, QStringLiteral("结转月份只能是1到12之间的整数")};
  return {CarryForwardPeriod{*year, *month}, QString()};
}

CarryForwardOutcome carry_forward_balances(const VoucherFiles& files, const CarryForwardPeriod& period) {
  const QString& password = files.password;
  const QString first_level_balances = files.books_folder + "/" + kBalanceTableName;
  const QString detail_balances = files.books_folder + "/" + kDetailBalanceTableName;
  QString error;

  // Both balance tables are found by their period: an index of 年 and 月, made
  // once, keeps the run from reading every period the books have kept.
  const QString last_step = QStringLiteral("读取上年余额");
  for (const QString& path : {first_level_balances, detail_balances}) {
    Table t(path, password);
    if (!t.is_open() || !t.ensure_search_index({kFieldYear, kFieldMonth}) || !t.commit())
      return failed(last_step, t.error());
  }

  // First-level lines carry their subject in 总账科目 (a manual voucher's detail
  // lines leave it empty); detail lines are keyed by the subject they are
  // accounted under, 核算科目, which the header lines and system lines share.
  const QString lines_step = QStringLiteral("读取本年凭证");
  Table pz(files.voucher_table(), password);
  if (!pz.is_open()) return failed(lines_step, pz.error());
  const Condition this_year = eq(kFieldYear, period.year) && le(kFieldMonth, period.month);
  QList<BalanceRow> first_rows, detail_rows;
  const QString sum_step = QStringLiteral("汇总科目余额");
  if (!sum_level(pz, this_year && ne(kFieldSubject, ""), kFirstLevelLineSumFields, {subject_field::kSubject},
                 first_level_balances, password, period.year, false, &first_rows, &error) ||
      !sum_level(pz, this_year && ne(subject_field::kDetail, ""), kDetailLineSumFields,
                 {subject_field::kSubject, subject_field::kDetail}, detail_balances, password, period.year, true,
                 &detail_rows, &error) ||
      !add_book_columns(files, period, &detail_rows, &error))
    return failed(sum_step, error);

  // The period's rows of both balance tables are replaced together or not at all.
  const QString write_step = QStringLiteral("写入余额表");
  AtomicChange change({first_level_balances, detail_balances});
  if (!change.ok()) return failed(write_step, change.error());
  Table first_level(first_level_balances, password);
  Table detail(detail_balances, password);
  if (!write_rows(first_level, period, first_rows, false)) return failed(write_step, first_level.error());
  if (!write_rows(detail, period, detail_rows, true)) return failed(write_step, detail.error());
  if (!change.commit()) return failed(write_step, change.error());
  return {true, kCarryForwardDone};
}

}  // namespace accounting
