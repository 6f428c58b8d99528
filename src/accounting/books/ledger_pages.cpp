#include "accounting/books/ledger_pages.h"

#include <QHash>
#include <algorithm>

#include "accounting/books/subject_lists.h"
#include "accounting/books/voucher_table.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/money_total.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using core::money_total_text;
using platform::db::eq;
using platform::db::le;
using platform::db::lt;
using platform::db::ne;
using platform::db::Table;
using platform::text::is_zero;
using platform::text::to_number;
using platform::text::to_text;

namespace {

const QString kSubjectField = QStringLiteral("总账科目");
const QString kPageAccountField = QStringLiteral("核算科目");
const QString kPageDetailField = QStringLiteral("明细科目");
const QString kPageSummaryField = QStringLiteral("摘要");
const QString kPageDebitField = QStringLiteral("借方金额");
const QString kPageCreditField = QStringLiteral("贷方金额");
const QString kPageBalanceField = QStringLiteral("余额");
const QStringList kAmountFields = {kPageDebitField, kPageCreditField};

std::nullopt_t page_failed(QString* error, const QString& why) {
  if (error) *error = why;
  return std::nullopt;
}

struct Sums {
  double debit = 0;
  double credit = 0;
};

// The debit and credit of the records of `table` matching `condition`, from one
// query (0 and 0 when none matches).
std::optional<Sums> amount_sums(Table& table, const platform::db::Condition& condition, QString* error) {
  const std::vector<double> sums = table.sums(kAmountFields, condition);
  if (sums.size() != 2) return page_failed(error, table.error());
  return Sums{sums[0], sums[1]};
}

// Figures computed from the records of one table file (a subject's sums month by
// month, last December's row), kept while the file's change count stays: paging
// through a subject's months reads its year's sums once, and each page then reads
// only its month's lines. Keyed by the file and what was computed; bounded, and
// emptied when full (an entry dropped is only computed again). Main thread only,
// as the tables are.
class KeptFigures {
 public:
  // The figures `compute` makes from `table`, computed again unless kept since the
  // file last changed; nothing when `compute` fails. Nothing is kept while the file
  // has writes not yet committed.
  template <typename Compute>
  std::optional<std::vector<double>> get(Table& table, const QString& what, const Compute& compute) {
    const std::optional<std::pair<QString, quint64>> stamp = table.change_stamp();
    QString key;
    if (stamp) {
      key = stamp->first + QChar(0x1f) + what;
      const auto it = entries_.constFind(key);
      if (it != entries_.constEnd() && it->count == stamp->second) return it->figures;
    }
    std::optional<std::vector<double>> figures = compute();
    if (figures && stamp) {
      if (entries_.size() >= kEntries) entries_.clear();
      entries_.insert(key, {stamp->second, *figures});
    }
    return figures;
  }

 private:
  static constexpr qsizetype kEntries = 400;
  struct Entry {
    quint64 count = 0;
    std::vector<double> figures;
  };
  QHash<QString, Entry> entries_;
};

KeptFigures& kept_figures() {
  static KeptFigures kept;
  return kept;
}

// The table of `path`: the one `held` holds, else `own` opened here (null, the
// reason in own's error(), when it cannot be).
Table* source_table(const QString& path, const QString& password, platform::db::HeldTables* held, Table* own) {
  if (held != nullptr) {
    if (Table* table = held->find(path)) return table;
  }
  return own->open(path, password) ? own : nullptr;
}

// Last December's sums of the balance table `path` matching `condition` (`what`
// names it among the figures kept); 0 and 0 when the table does not exist.
std::optional<Sums> opening_sums(const QString& path, const QString& password, const QString& what,
                                 const platform::db::Condition& condition, platform::db::HeldTables* held,
                                 QString* error) {
  Table own;
  Table* balances = source_table(path, password, held, &own);
  std::optional<Sums> sums;
  if (balances != nullptr) {
    const auto kept = kept_figures().get(*balances, what, [&]() -> std::optional<std::vector<double>> {
      const std::optional<Sums> read = amount_sums(*balances, condition, error);
      if (!read) return std::nullopt;
      return std::vector<double>{read->debit, read->credit};
    });
    if (kept) sums = Sums{(*kept)[0], (*kept)[1]};
  }
  if (sums) return sums;
  // Gone, or never made (a held one may have been deleted since).
  if (!platform::db::table_file_exists(path)) return Sums{};
  if (balances == nullptr) return page_failed(error, own.error());
  return std::nullopt;
}

LedgerRow summary_row(LedgerRow::Kind kind, const QString& caption) {
  LedgerRow row;
  row.kind = kind;
  row.cells[kLedgerSummaryColumn] = caption;
  return row;
}

// The rows of a page around its month's lines, and the panel.
struct PageFrame {
  double opening = 0;
  Sums earlier;
  Sums month;
  QString direction;
};

LedgerPage frame_page(const PageFrame& f, std::vector<LedgerRow> lines, bool blank_zero_balance) {
  LedgerPage page;
  page.opening_balance = f.opening;
  page.month_debit = f.month.debit;
  page.month_credit = f.month.credit;
  page.earlier_debit = money_total_text(f.earlier.debit);
  page.earlier_credit = money_total_text(f.earlier.credit);
  // The panel's texts are what the page counts on, as the bookkeeper reads them.
  const double d2 = to_number(page.earlier_debit);
  const double d3 = to_number(page.earlier_credit);
  if (const std::optional<double> earlier = side_amount(f.direction, d2, d3)) {
    page.start_balance = money_total_text(f.opening + *earlier);
    page.month_end_balance =
        to_number(page.start_balance) + *side_amount(f.direction, f.month.debit, f.month.credit);
  }
  const bool known = side_amount(f.direction, 0, 0).has_value();
  const auto balance_text = [&](double value) {
    if (!known) return QString();
    return blank_zero_balance ? ledger_amount_or_blank(value) : ledger_amount_text(value);
  };

  LedgerRow carried = summary_row(LedgerRow::Kind::kCarriedOver, kCarriedOverText);
  carried.cells[6] = money_total_text(f.opening);
  page.rows.push_back(carried);
  for (LedgerRow& line : lines) page.rows.push_back(std::move(line));
  LedgerRow month = summary_row(LedgerRow::Kind::kMonthTotal, kMonthTotalText);
  month.cells[4] = ledger_amount_or_blank(f.month.debit);
  month.cells[5] = ledger_amount_or_blank(f.month.credit);
  month.cells[6] = balance_text(page.month_end_balance);
  page.rows.push_back(month);
  LedgerRow year = summary_row(LedgerRow::Kind::kYearTotal, kYearTotalText);
  year.cells[4] = ledger_amount_or_blank(f.month.debit + d2);
  year.cells[5] = ledger_amount_or_blank(f.month.credit + d3);
  year.cells[6] = balance_text(page.month_end_balance);
  page.rows.push_back(year);
  return page;
}

// The month's lines as grid rows, by 号 (lines of one 号 in record order).
std::optional<std::vector<LedgerRow>> month_rows(Table& pz, const platform::db::Condition& condition,
                                                 bool with_balance, QString* error) {
  std::vector<std::pair<double, LedgerRow>> lines;
  const bool read = pz.for_each(condition, [&](const platform::db::Record& r) {
    LedgerRow row;
    row.cells[0] = r.text(kFieldMonth);
    row.cells[1] = r.text(kFieldDay);
    row.cells[2] = r.text(kFieldNumber);
    row.cells[3] = r.text(kPageSummaryField);
    row.cells[4] = ledger_amount_or_blank(r.number(kPageDebitField));
    row.cells[5] = ledger_amount_or_blank(r.number(kPageCreditField));
    if (with_balance) row.cells[6] = ledger_amount_or_blank(r.number(kPageBalanceField));
    lines.emplace_back(r.number(kFieldNumber), std::move(row));
    return true;
  });
  if (!read) return page_failed(error, pz.error());
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LedgerRow> rows;
  rows.reserve(lines.size());
  for (auto& line : lines) rows.push_back(std::move(line.second));
  return rows;
}

// The page's frame from the sums of the months before and of the month, and its
// lines. The sums come from the year's sums of the lines month by month (`what`
// names them among the figures kept): one grouped walk of the subject's part of
// the year, kept until pz changes, so a page reads its month's lines only.
std::optional<LedgerPage> read_page(const LedgerFiles& files, PageFrame f, const platform::db::Condition& lines,
                                    const QString& what, const LedgerPeriod& period, bool with_balance,
                                    platform::db::HeldTables* held, QString* error) {
  Table own;
  Table* source = source_table(files.voucher_table(), files.password, held, &own);
  if (source == nullptr) return page_failed(error, own.error());
  Table& pz = *source;
  // Each stored 月 of the year with its debit and credit, ascending.
  const auto months = kept_figures().get(pz, what, [&]() -> std::optional<std::vector<double>> {
    bool ok = false;
    const std::vector<std::vector<double>> groups = pz.sums_by(kFieldMonth, kAmountFields, lines, &ok);
    if (!ok) return page_failed(error, pz.error());
    std::vector<double> flat;
    flat.reserve(groups.size() * 3);
    for (const std::vector<double>& g : groups) flat.insert(flat.end(), g.begin(), g.end());
    return flat;
  });
  if (!months) return std::nullopt;
  // The months as lt and eq pick them: before by more than the tolerance, and
  // within it.
  const double m = period.month;
  for (size_t i = 0; i + 2 < months->size(); i += 3) {
    const double month = (*months)[i];
    Sums& into = month < m - platform::text::kTolerance ? f.earlier : f.month;
    if (month > m + platform::text::kTolerance) break;
    into.debit += (*months)[i + 1];
    into.credit += (*months)[i + 2];
  }
  auto rows = month_rows(pz, lines && eq(kFieldMonth, period.month), with_balance, error);
  if (!rows) return std::nullopt;
  return frame_page(f, std::move(*rows), !with_balance);
}

}  // namespace

QString window_work_folder(const QString& kind) {
  return platform::files::program_dir() + QStringLiteral("/lsk/") + platform::files::new_window_suffix(kind + u'-');
}

LedgerFiles ledger_files(const QString& books_folder, const QString& password, const QString& kind) {
  return {books_folder, window_work_folder(kind), password};
}

QList<LedgerSubject> read_first_level_subjects(const QString& books_folder, const QString& password) {
  QList<LedgerSubject> subjects;
  for (const SubjectRecord& r : read_subject_records(books_folder + QStringLiteral("/zzkm.edb"), password)) {
    subjects.append({r.subject, r.direction, r.shortcut});
  }
  return subjects;
}

QList<int> subjects_by_shortcut(const QList<LedgerSubject>& subjects, const QString& typed) {
  QList<int> found;
  // Blanks typed around the code (the input method's full-width one too) are no part
  // of it, and full-width letters and digits are the plain ones.
  for (int i = 0; i < subjects.size(); ++i) {
    if (platform::text::key_begins(subjects[i].shortcut, typed)) found << i;
  }
  return found;
}

std::optional<QList<LedgerSubject>> read_three_column_subjects(const QString& books_folder, const QString& password) {
  const QString path = books_folder + QStringLiteral("/slkm.edb");
  if (!platform::db::table_file_exists(path)) return std::nullopt;
  QList<LedgerSubject> subjects;
  QStringList met;
  for (const SubjectRecord& r : read_subject_records(path, password)) {
    if (met.contains(r.subject)) continue;
    met << r.subject;
    subjects.append({r.subject, r.direction, QString()});
  }
  return subjects;
}

QStringList read_three_column_details(const QString& books_folder, const QString& password, const QString& subject) {
  QStringList details;
  for (const SubjectRecord& r : read_subject_records(books_folder + QStringLiteral("/slkm.edb"), password)) {
    if (r.subject == subject) details << r.detail;
  }
  return details;
}

std::optional<LedgerSubject> first_level_subject_of_now(const QString& books_folder, const QString& password,
                                                        const QString& name) {
  for (const LedgerSubject& s : read_first_level_subjects(books_folder, password)) {
    if (s.name == name) return s;
  }
  return std::nullopt;
}

std::optional<QString> three_column_direction_of_now(const QString& books_folder, const QString& password,
                                                     const QString& subject, const QString& detail) {
  std::optional<QString> direction;
  bool detail_held = detail.isEmpty();
  for (const SubjectRecord& r : read_subject_records(books_folder + QStringLiteral("/slkm.edb"), password)) {
    if (r.subject != subject) continue;
    if (!direction) direction = r.direction;
    if (r.detail == detail) detail_held = true;
  }
  if (!detail_held) return std::nullopt;
  return direction;
}

QString gone_ledger_subject_message(const QString& name) {
  return QStringLiteral("科目“%1”已不在科目表中（可能已被改名或删除），科目列表已重新读取，请重新选择")
      .arg(name);
}

namespace {

// The whole number a period box shows: "2.026e3" is no year. Digits typed in an
// input method's full-width mode ("２０２６") are the digits they show.
std::optional<qint64> ledger_box_number(const QString& text, qint64 high) {
  const QString digits = text.normalized(QString::NormalizationForm_KC);
  return platform::text::read_whole(digits, QString(), 1, high, false).number;
}

}  // namespace

std::optional<LedgerPeriod> ledger_period(const QString& year, const QString& month) {
  const std::optional<qint64> y = ledger_box_number(year, core::kLargestVoucherNumber);
  const std::optional<qint64> m = ledger_box_number(month, 12);
  if (!y || !m) return std::nullopt;
  return LedgerPeriod{static_cast<int>(*y), static_cast<int>(*m)};
}

bool same_ledger_year(const QString& typed, const QString& loaded) {
  if (typed == loaded) return true;
  const std::optional<qint64> a = ledger_box_number(typed, core::kLargestVoucherNumber);
  return a && a == ledger_box_number(loaded, core::kLargestVoucherNumber);
}

bool prepare_ledger(const LedgerFiles& files, QString* error) {
  if (!platform::files::is_folder(files.work_folder) && !platform::files::make_folder(files.work_folder)) {
    if (error) *error = platform::files::last_error();
    return false;
  }
  if (!ensure_voucher_index(VoucherFiles{files.books_folder, QString(), QString(), files.password}, error))
    return false;
  // A page opens at last December's row of its subject or detail: found through
  // an index rather than by reading every period the balance table keeps. A file
  // that cannot take the index is read all the same.
  const std::pair<QString, QStringList> balance_indexes[] = {
      {kBalanceTableName, {kSubjectField, kFieldYear, kFieldMonth}},
      {kDetailBalanceTableName, {kSubjectField, kPageDetailField, kFieldYear, kFieldMonth}}};
  for (const auto& [name, fields] : balance_indexes) {
    const QString path = files.books_folder + QStringLiteral("/") + name;
    if (!platform::db::table_file_exists(path)) continue;
    Table balances;
    if (balances.open(path, files.password) && balances.ensure_search_index(fields)) (void)balances.commit();
  }
  return true;
}

platform::db::HeldTables hold_ledger_sources(const LedgerFiles& files) {
  return platform::db::HeldTables({files.voucher_table(), files.books_folder + QStringLiteral("/") + kBalanceTableName,
                                   files.books_folder + QStringLiteral("/") + kDetailBalanceTableName},
                                  files.password);
}

QString ledger_amount_text(double value) {
  return platform::text::number_to_formatted_text(core::money_total(value), 2, true);
}

QString ledger_amount_or_blank(double value) {
  return is_zero(value) ? QString() : ledger_amount_text(value);
}

std::optional<LedgerPage> build_first_level_page(const LedgerFiles& files, const QString& subject,
                                                 const QString& direction, const LedgerPeriod& period,
                                                 QString* error, platform::db::HeldTables* held) {
  PageFrame f;
  f.direction = direction;
  const QString what = QStringLiteral("first-level\x1f%1\x1f%2").arg(subject).arg(period.year);
  const auto opening = opening_sums(files.books_folder + QStringLiteral("/") + kBalanceTableName, files.password,
                                    what, eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12) && eq(kSubjectField, subject),
                                    held, error);
  if (!opening) return std::nullopt;
  f.opening = side_amount(direction, opening->debit, opening->credit).value_or(0);
  return read_page(files, f, eq(kFieldYear, period.year) && eq(kSubjectField, subject), what, period, false, held,
                   error);
}

std::optional<LedgerPage> build_detail_page(const LedgerFiles& files, const QString& subject, const QString& detail,
                                            const QString& direction, const LedgerPeriod& period, QString* error,
                                            platform::db::HeldTables* held) {
  PageFrame f;
  f.direction = direction;
  const QString what = QStringLiteral("detail\x1f%1\x1f%2\x1f%3").arg(subject, detail).arg(period.year);
  const auto opening = opening_sums(files.books_folder + QStringLiteral("/") + kDetailBalanceTableName,
                                    files.password, what,
                                    eq(kFieldYear, period.year - 1) && eq(kFieldMonth, 12) &&
                                        eq(kSubjectField, subject) && eq(kPageDetailField, detail),
                                    held, error);
  if (!opening) return std::nullopt;
  f.opening = side_amount(direction, opening->debit, opening->credit).value_or(0);
  // A header line carries the sums of the detail lines below it: counting it
  // would count them twice.
  const auto lines_of_detail = eq(kFieldYear, period.year) && eq(kPageAccountField, subject) &&
                               eq(kPageDetailField, detail) && ne(kFieldKind, kTrueText);
  return read_page(files, f, lines_of_detail, what, period, true, held, error);
}

}  // namespace accounting
