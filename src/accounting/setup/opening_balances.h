#pragma once

// The opening balances of the two balance pages of "会计设置": last year's
// carried-forward figures (December of the previous year, bb.edb and mxbb.edb) or
// this year's figures up to last month (opening lines of pz.edb: 号 0, 摘要
// "\并入手工帐数据"). Every read and write acts on the period that was opened,
// whatever the period boxes show later.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/settings_frame.h"
#include "platform/db/held_tables.h"
#include "platform/text/money_entry.h"

namespace platform::db {
class Table;
}

namespace platform::db {
class LoadedCounts;
}

namespace accounting {

inline const QString kOpeningSummary = QStringLiteral("\\并入手工帐数据");

// The period of a balance page as it was opened.
struct BalancePeriod {
  BalancePeriodKind kind = BalancePeriodKind::kNone;
  int year = 0;
  int month = 0;
};

// The period boxes a kind proposes on `today`: last year's December, or this
// year's last month (December of the previous year in January).
struct PeriodBoxes {
  QString year;
  QString month;
};
PeriodBoxes proposed_period(BalancePeriodKind kind, const QDate& today);

// The table a kind keeps its figures in: bb.edb / mxbb.edb for kind 1, pz.edb for 2.
QString first_level_balance_table(BalancePeriodKind kind);
QString detail_balance_table(BalancePeriodKind kind);

struct Figures {
  double debit = 0;
  double credit = 0;
  double balance = 0;
};

// Page 一级科目余额结转: the asset subjects on the left, the liability and equity
// subjects on the right, each with its figures when the period holds some.
struct FirstLevelBalanceSheet {
  QStringList left;
  QStringList right;
  QList<std::optional<Figures>> left_figures;
  QList<std::optional<Figures>> right_figures;
  Figures left_total;
  Figures right_total;
};

// `list_first_level_subjects` and `fill_first_level_figures`: kind 1 lists every
// first-level subject with its bb.edb figures, kind 2 those without detail
// subjects with their first-level opening lines. Both read the tables themselves:
// copying them into work tables first would cost more than the reading.
FirstLevelBalanceSheet open_first_level_balances(const BalancePeriod& period);

enum class BalanceSide { kAsset, kLiability };
// The balance a side computes: debit − credit for assets, credit − debit otherwise.
double side_balance(BalanceSide side, double debit, double credit);

struct BalanceOutcome {
  bool done = false;
  std::optional<Notice> notice;
};

// `write_first_level_balance`: the subject's record of bb.edb (kind 1) or its
// first-level opening line (kind 2) rewritten, or appended when there is none;
// "保存完成" when done. With `loaded` (detail_balance_subjects_loaded, taken when
// the page listed its subjects), a subject renamed, deleted or given the other
// fund type since, or (kind 2) given detail subjects, refuses the write with
// kSubjectsChangedMessage, nothing written: the row shown no longer names what
// the chart holds. With `shown` (the subject's figures as the page showed them),
// the debit or credit the user changed goes onto the figures stored now, as
// save_detail_balance merges them (kBalancesChangedMessage when another window
// stored the same figure otherwise since); `written` gets the figures stored.
inline const QString kBalancesChangedMessage = QStringLiteral("余额已在别处修改，请关闭本窗口后重新打开");
BalanceOutcome write_first_level_balance(const BalancePeriod& period, BalanceSide side, const QString& subject,
                                         const Figures& figures, const platform::db::LoadedCounts* loaded = nullptr,
                                         const std::optional<Figures>& shown = std::nullopt,
                                         Figures* written = nullptr);
// What 重新设置 says when done: the books' opening figures are gone at both levels,
// while the customers (and other partners) keep their sub-accounts.
inline const QString kBalancesResetMessage = QStringLiteral(
    "当前余额已删除，请重新设置。\n"
    "客户等往来单位资料不随之改变，在明细科目余额结转中重新填写其余额之前，"
    "客户资料与账上的应收账款可能不符。");
// Deletes the period's opening figures at both levels together, so no detail
// figure outlives the first-level one it made up: the records of bb.edb and
// mxbb.edb (kind 1, one change) or every opening line of pz.edb (kind 2).
BalanceOutcome reset_opening_balances(const BalancePeriod& period);

// Where the period's two levels disagree: each subject whose first-level balance
// (bb.edb; kind 2 every opening line of the subject) differs from the sum of its
// detail balances (mxbb.edb; kind 2 the opening lines with a detail), among the
// subjects with detail figures or detail subjects, in first-appearance order.
struct LevelDisagreement {
  QString subject;
  double first_level = 0;
  double details = 0;
};
QList<LevelDisagreement> level_disagreements(const BalancePeriod& period);
// What the balance pages show of them ("一级余额与明细余额合计不符：应收账款 一级
// -1,000.00，明细合计 7,500.00"); empty when the levels agree.
QString level_disagreement_notice(const BalancePeriod& period);

// Page 明细科目余额结转: the first-level subjects with detail subjects (slkm.edb,
// then dlkm.edb), each once, with the 方向 of its first record.
struct DetailBalanceSubjects {
  QStringList subjects;
  QStringList directions;
};
DetailBalanceSubjects list_detail_balance_subjects();

struct DetailBalanceRow {
  QString detail;
  Figures figures;
};
// The subject's detail figures of the period, then its current details (three-column, else multi-column)
// that have none, at zero. A subject without figures lists its details with zeros and writes those zero
// records, in one change.
struct DetailBalanceLoad {
  bool ok = true;
  std::optional<Notice> notice;
  QList<DetailBalanceRow> rows;
  bool from_table = false;  // the figures were stored (not zero records just written)
};
DetailBalanceLoad load_detail_balances(const BalancePeriod& period, const QString& subject, const QString& direction);
// 添加修改: the figures of `detail` under `subject`; "保存完成" when done. With
// `loaded` (detail_balance_subjects_loaded, taken when the page listed its
// subjects), the subject or the pair changed since (a rename or a deletion, here on
// page 科目设置 or in another window) refuses the save with kSubjectsChangedMessage,
// nothing written: the pair shown may name no detail any more. Other subjects and
// details changed meanwhile (a customer's sub-account added) refuse nothing. A
// detail that is no detail of the subject in slkm or dlkm (a stored figure of one
// deleted since) takes no figure.
// With `shown` (the detail's figures as the page showed them), the save writes
// the debit or credit the user changed onto the figures stored now: one changed
// here that another window stored otherwise since (and not as typed) refuses the
// save with kBalancesChangedMessage, nothing written; one changed only elsewhere
// stays as stored, and the balance follows the two by `direction`. `written`
// gets the figures stored.
BalanceOutcome save_detail_balance(const BalancePeriod& period, const QString& subject, const QString& detail,
                                   const QString& direction, const Figures& figures,
                                   const platform::db::LoadedCounts* loaded = nullptr,
                                   const std::optional<Figures>& shown = std::nullopt, Figures* written = nullptr);
// The subject tables the detail page lists from (zzkm, slkm, dlkm).
QStringList detail_balance_subject_tables();
// Their change counts, taken before the page lists from them, with the subjects'
// and details' records the figures rely on (core::rely_on_subject_rows): a save
// refuses only when its own subject or pair changed.
platform::db::LoadedCounts detail_balance_subjects_loaded();
// What a figure box of the balance pages holds. The text the page filled it with
// (a stored figure in whatever form it was stored: three decimals or a text an
// older program wrote) passes as stored, read as the number it shows, as the
// page's own row reads it; only a text the user typed over it is held to the
// money rule, the refusal naming that box. An empty typed box is 0.
platform::text::MoneyEntry read_figure_box(const QString& text, const QString& filled, const QString& caption);
// "合计": the numbers of the balance texts added (a text that is no number adds 0).
double total_of(const QStringList& texts);

// The balance pages' table files (zzkm, slkm, dlkm, bb, mxbb and pz, those that
// exist) held open while it lives (platform::db::HeldTables): a period opened or
// a subject loaded again reads through warm caches.
platform::db::HeldTables open_held_balance_files();

}  // namespace accounting
