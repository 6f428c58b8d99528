#include "accounting/books/carry_forward.h"

#include <QRegularExpression>
#include <QStringList>

#include "accounting/books/balance_sums.h"
#include "accounting/setup/first_level_subjects.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

using platform::db::AtomicChange;
using platform::db::Condition;
using platform::db::eq;
using platform::db::le;
using platform::db::ne;
using platform::db::Table;

const QString kCarriedBalanceField = QStringLiteral("余额");

// A box's text as a whole number from `low` to `high`, or nothing.
std::optional<int> whole_number_in(const QString& text, int low, int high) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  const QString t = platform::text::trim_blanks(text);
  if (!digits.match(t).hasMatch()) return std::nullopt;
  const int value = t.toInt();
  if (value < low || value > high) return std::nullopt;
  return value;
}

CarryForwardOutcome failed(const QString& step, const QString& reason) {
  return {false, QStringLiteral("结转失败（%1）：%2").arg(step, reason)};
}

QStringList first_level_fields(const QString& subject_field) {
  return {kFieldYear,
          kFieldMonth,
          subject_field,
          subject_field::kDebit,
          subject_field::kCredit,
          kCarriedBalanceField,
          subject_field::kDirection};
}

QStringList detail_fields(const QString& subject_field) {
  return {kFieldYear,
          kFieldMonth,
          subject_field,
          subject_field::kDetail,
          subject_field::kDebit,
          subject_field::kCredit,
          kCarriedBalanceField,
          subject_field::kDirection};
}

// The records of `source` that meet `condition` into a new table `target`, with `fields`.
bool copy_records(const QString& source, const QString& password, const QString& target,
                  const Condition& condition, const QStringList& fields, QString* error) {
  Table t(source, password);
  if (t.is_open() && t.copy_to(target, condition, fields)) return true;
  *error = t.error();
  return false;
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

CarryForwardWorkTables carry_forward_work_tables(const VoucherFiles& files) {
  const QString& lsk = files.work_folder;
  return {lsk + QStringLiteral("/lssnzz.edb"), lsk + QStringLiteral("/lssnmx.edb"),
          lsk + QStringLiteral("/lsbyzz.edb"), lsk + QStringLiteral("/lsbymx.edb")};
}

CarryForwardOutcome carry_forward_balances(const VoucherFiles& files, const CarryForwardPeriod& period) {
  const QString& password = files.password;
  const QString first_level_balances = files.books_folder + "/" + kBalanceTableName;
  const QString detail_balances = files.books_folder + "/" + kDetailBalanceTableName;
  const CarryForwardWorkTables work = carry_forward_work_tables(files);
  QString error;

  if (!platform::files::make_folder(files.work_folder))
    return failed(QStringLiteral("建立临时文件夹"), platform::files::last_error());

  const QString last_step = QStringLiteral("读取上年余额");
  const Condition last_december = eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12);
  if (!copy_records(first_level_balances, password, work.last_first_level, last_december,
                    first_level_fields(subject_field::kSubject), &error) ||
      !copy_records(detail_balances, password, work.last_detail, last_december,
                    detail_fields(subject_field::kSubject), &error))
    return failed(last_step, error);

  // First-level lines carry their subject in 总账科目 (a manual voucher's detail
  // lines leave it empty); detail lines are keyed by the subject they are
  // accounted under, 核算科目, which the header lines and system lines share.
  const QString lines_step = QStringLiteral("读取本年凭证");
  const Condition this_year = eq(kFieldYear, period.year) && le(kFieldMonth, period.month);
  if (!copy_records(files.voucher_table(), password, work.period_first_level,
                    this_year && ne(kFieldSubject, ""), first_level_fields(subject_field::kSubject),
                    &error) ||
      !copy_records(files.voucher_table(), password, work.period_detail,
                    this_year && ne(subject_field::kDetail, ""),
                    detail_fields(subject_field::kAccountSubject), &error))
    return failed(lines_step, error);
  // The carried rows come after the lines: a subject's direction is that of its
  // first line of the period, or last December's when it has none. The detail
  // lines' 核算科目 becomes 总账科目 first, the field the carried rows fill.
  const QString carry_step = QStringLiteral("并入上年余额");
  {
    Table details;
    if (!details.open_exclusive(work.period_detail, password) ||
        !details.rename_field(subject_field::kAccountSubject, subject_field::kSubject))
      return failed(lines_step, details.error());
    if (!details.append_from(work.last_detail, password) || !details.commit())
      return failed(carry_step, details.error());
  }
  {
    Table first_level(work.period_first_level, password);
    if (!first_level.is_open() || !first_level.append_from(work.last_first_level, password) ||
        !first_level.commit())
      return failed(carry_step, first_level.error());
  }

  const QString sum_step = QStringLiteral("汇总科目余额");
  if (!sum_first_level_balances(work.period_first_level, password, period.year, period.month, &error) ||
      !sum_subject_balances(work.period_detail, password, period.year, period.month, &error))
    return failed(sum_step, error);

  // The period's rows of both balance tables are replaced together or not at all.
  const QString write_step = QStringLiteral("写入余额表");
  AtomicChange change({first_level_balances, detail_balances, work.period_first_level, work.period_detail});
  if (!change.ok()) return failed(write_step, change.error());
  Table first_level(first_level_balances, password);
  Table detail(detail_balances, password);
  const Condition this_period = eq(kFieldYear, period.year) && eq(kFieldMonth, period.month);
  if (!first_level.remove(this_period) || !first_level.append_from(work.period_first_level, password))
    return failed(write_step, first_level.error());
  if (!detail.remove(this_period) || !detail.append_from(work.period_detail, password))
    return failed(write_step, detail.error());
  if (!change.commit()) return failed(write_step, change.error());
  return {true, kCarryForwardDone};
}

}  // namespace accounting
