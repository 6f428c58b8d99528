// The two balance pages of "会计设置": first-level opening balances on the grid
// 上年借方表 and detail opening balances in the five lists of page 2. Each page
// keeps the period it opened (opened_first_level_, opened_detail_) and writes
// into that one.
#include <QLabel>
#include <QSignalBlocker>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/opening_balances.h"
#include "core/shared/grid_report.h"
#include "core/shared/messages.h"
#include "core/shared/money_total.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "core/shared/voucher_line.h"
#include "platform/print/report.h"
#include "platform/text/dates.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/row_leave.h"

namespace accounting {

using core::money_total_text;
using platform::text::sum_text;
using platform::text::to_text;
using platform::ui::unit;

namespace {

const QString kBalanceSection = QStringLiteral("上年总账余额");
const QString kAssetTotal = QStringLiteral("资产合计");
const QString kLiabilityTotal = QStringLiteral("负债权益合计");
// Each side takes four columns from here: subject, debit, credit, balance. The assets fill columns
// 0 to 3 and the liabilities 5 to 8, with column 4 between them.
constexpr int kAssetColumn = 0;
constexpr int kLiabilityColumn = 5;

void say(const QString& text) { platform::ui::message_box(text); }
// A missing notice shows nothing, so the outcome of a save can be passed on without a test.
void say(const std::optional<Notice>& notice) {
  if (notice) show_settings_notice(*notice);
}

// The amount boxes of a balance: debit, credit, balance.
const char* const kBalanceBoxCaptions[3] = {"借方金额", "贷方金额", "余额"};

// The period the year and month boxes name: a year of 2000 to 3000 and a month of
// 1 to 12. Any other (a year "2OO7" read as 2, a month 13) is a period no ledger
// or report reads: refused naming the box, so no figure goes there. Typed as people
// type them ("２００７" from a Chinese input method), they are read in their plain form.
std::optional<BalancePeriod> period_of(BalancePeriodKind kind, const QLineEdit* year, const QLineEdit* month) {
  using platform::text::plain_number_text;
  const platform::text::WholeEntry y =
      platform::text::read_whole(plain_number_text(year->text()), QStringLiteral("年度"), 2000, 3000, false);
  const platform::text::WholeEntry m =
      platform::text::read_whole(plain_number_text(month->text()), QStringLiteral("月份"), 1, 12, false);
  if (!y.number || !m.number) {
    // One refusal is shown at a time, the year's first when both boxes are wrong.
    say(y.number ? m.refusal : y.refusal);
    return std::nullopt;
  }
  return BalancePeriod{kind, static_cast<int>(*y.number), static_cast<int>(*m.number)};
}

}  // namespace

// Builds the entry row under the grid for both sides and connects the first-level page. The grid,
// the two period buttons and the page's other buttons are only used here, so they must exist
// before this runs.
void AccountingSettingsWindow::build_balance_entry_units(QWidget* page) {
  struct Side {
    int x;
    const char* names[8];  // label, subject label, debit, credit, balance, add, up, down
    const char* captions[3];
  };
  const Side sides[] = {
      {8, {"标签1", "标签6", "编辑框31", "编辑框32", "编辑框6", "按钮6", "按钮23", "按钮24"}, {"标签9", "标签12", "标签13"}},
      {396, {"标签8", "标签7", "编辑框34", "编辑框35", "编辑框7", "按钮7", "按钮25", "按钮26"}, {"标签34", "标签31", "标签16"}},
  };
  // These tables point at the window's members, so the loop below sets the members themselves.
  // Index 0 is the asset side and index 1 the liability side, in the same order as `sides`.
  QLabel** subjects[] = {&标签6, &标签7};
  QLineEdit** boxes[2][3] = {{&编辑框31, &编辑框32, &编辑框6}, {&编辑框34, &编辑框35, &编辑框7}};
  QPushButton** buttons[2][3] = {{&按钮6, &按钮23, &按钮24}, {&按钮7, &按钮25, &按钮26}};
  const char* hints[] = {"↑填写借方累计", "↑填写贷方累计", "↑自动计算余额"};
  for (int s = 0; s < 2; ++s) {
    const Side& side = sides[s];
    unit<QLabel>(page, side.names[0], QRect(side.x, 440, 64, 22), QStringLiteral("科目名称："));
    *subjects[s] = unit<QLabel>(page, side.names[1], QRect(side.x + 64, 440, 92, 22));
    // The names of the boxes start at index 2, and the boxes stand 76 pixels apart: the liability
    // side's balance box is at 396 + 160 + 2 × 76 = 708.
    for (int b = 0; b < 3; ++b) {
      *boxes[s][b] = unit<QLineEdit>(page, side.names[2 + b], QRect(side.x + 160 + b * 76, 440, 72, 22));
      platform::ui::take_money_only(*boxes[s][b], QString::fromUtf8(kBalanceBoxCaptions[b]));
      auto* hint = unit<QLabel>(page, side.captions[b], QRect(side.x + 160 + b * 76, 464, 76, 18),
                                QString::fromUtf8(hints[b]));
      hint->setStyleSheet(QStringLiteral("QLabel { font-size: 8pt; color: #555; }"));
    }
    *buttons[s][0] = unit<QPushButton>(page, side.names[5], QRect(side.x + 160, 488, 72, 24), QStringLiteral("添加"));
    *buttons[s][1] = unit<QPushButton>(page, side.names[6], QRect(side.x + 236, 488, 34, 24), QStringLiteral("↑"));
    *buttons[s][2] = unit<QPushButton>(page, side.names[7], QRect(side.x + 274, 488, 34, 24), QStringLiteral("↓"));
  }
  // clicked is used because setChecked does not emit it: choose_first_level_period can put the old
  // button back without being called again.
  connect(上总单选框, &QRadioButton::clicked, this, [this] { choose_first_level_period(BalancePeriodKind::kLastYear); });
  connect(本总单选框, &QRadioButton::clicked, this, [this] { choose_first_level_period(BalancePeriodKind::kThisYear); });
  connect(按钮9, &QPushButton::clicked, this, [this] { open_first_level_period(); });
  connect(按钮12, &QPushButton::clicked, this, [this] { reset_first_level_period(); });
  connect(按钮20, &QPushButton::clicked, this, [this] { print_first_level_balances(); });
  connect(按钮21, &QPushButton::clicked, this, [this] { first_level_balance_print_setup(); });
  // Figures typed on a row (either side) are settled before another row is shown,
  // the grid on the row typed for while asking: 保存 is each typed side's 添加.
  first_level_balance_leave_ = new platform::ui::RowLeave(
      上年借方表, platform::ui::pending_typing_question(QStringLiteral("一级科目余额结转")),
      [this](int) {
        for (const BalanceSide side : {BalanceSide::kAsset, BalanceSide::kLiability}) {
          bool& typed = side == BalanceSide::kAsset ? asset_figures_typed_ : liability_figures_typed_;
          // A successful 添加 clears its side's flag. If the asset side is written and the liability
          // side is then refused, the next attempt writes the liability side alone.
          if (typed && !add_first_level_balance(side)) return false;
        }
        return true;
      },
      this);
  first_level_balance_leave_->hold_on_record();
  for (int s = 0; s < 2; ++s) {
    for (int b = 0; b < 3; ++b) {
      // textEdited comes from typing only, so filling the boxes from a row does not mark them as
      // typed.
      connect(*boxes[s][b], &QLineEdit::textEdited, this, [this, s] {
        // Row 0 is the header and −1 is no row; typing there belongs to no subject and leaves
        // nothing to settle.
        if (上年借方表->current_row() < 1) return;
        (s == 0 ? asset_figures_typed_ : liability_figures_typed_) = true;
        first_level_balance_leave_->typed();
      });
    }
  }
  connect(上年借方表, &platform::ui::Grid::current_cell_changed, this, [this](int row) {
    // Another cell of the row shown keeps what was typed for it.
    if (row == first_level_balance_leave_->shown_row() && first_level_balance_leave_->pending()) return;
    if (!first_level_balance_leave_->may_move(row, first_level_balance_leave_->shown_row())) return;
    // Reached only when the move is allowed, since this overwrites the boxes and clears both typed
    // flags.
    show_balance_row();
  });
  // Both sides share one grid row, so the two pairs of arrows do the same.
  connect(按钮23, &QPushButton::clicked, this, [this] { balance_row_up(); });
  connect(按钮25, &QPushButton::clicked, this, [this] { balance_row_up(); });
  connect(按钮24, &QPushButton::clicked, this, [this] { balance_row_down(); });
  connect(按钮26, &QPushButton::clicked, this, [this] { balance_row_down(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { add_first_level_balance(BalanceSide::kAsset); });
  connect(按钮7, &QPushButton::clicked, this, [this] { add_first_level_balance(BalanceSide::kLiability); });
  编辑框6->installEventFilter(this);
  编辑框7->installEventFilter(this);
}

// Puts a text into a figure box and remembers it as the one the program filled in. read_figure
// hands both texts on, so code that sets a figure box by setText alone would leave a stale text to
// compare with.
void AccountingSettingsWindow::fill_figure_box(QLineEdit* box, const QString& text) {
  box->setText(text);
  filled_figures_.insert(box, text);
}

// Reads a box together with the text it was last filled with; a box never filled has an empty one.
// `caption` picks the name the refusal uses: 0 debit, 1 credit, 2 balance.
platform::text::MoneyEntry AccountingSettingsWindow::read_figure(const QLineEdit* box, int caption) const {
  return read_figure_box(box->text(), filled_figures_.value(box), QString::fromUtf8(kBalanceBoxCaptions[caption]));
}

// Returns the first refusal, the debit box before the credit box, or an empty text when both can
// be read.
QString AccountingSettingsWindow::figure_refusal(const QLineEdit* debit, const QLineEdit* credit) const {
  for (const QString& refusal : {read_figure(debit, 0).refusal, read_figure(credit, 1).refusal}) {
    if (!refusal.isEmpty()) return refusal;
  }
  return QString();
}

// An amount that cannot be read counts as 0 here. Both save routines therefore ask figure_refusal
// first, as otherwise a mistyped amount would be written as zero.
double AccountingSettingsWindow::figure_of(const QLineEdit* box) const {
  // Only the debit and credit boxes are refused by name; the balance box is worked
  // out from them before it is read.
  return read_figure(box, 2).amount.value_or(0);
}

// The right is looked at only in mode 1; in any other mode the page is open. The message is shown
// here, so callers just return.
bool AccountingSettingsWindow::first_level_page_refused() {
  if (rights_.mode_flag == 1 && rights_.may_edit_first_level_balances == 0) {
    say(core::kNoRightMessage);
    return true;
  }
  return false;
}

// Opens the files once; a later call keeps the tables already held.
void AccountingSettingsWindow::hold_balance_files() {
  if (!held_balance_files_) held_balance_files_ = std::make_unique<platform::db::HeldTables>(open_held_balance_files());
}

void AccountingSettingsWindow::choose_first_level_period(BalancePeriodKind kind) {
  // The figures typed go with the grid: settled first, the period kept on 取消.
  if (!first_level_balance_leave_->settle()) {
    // The click has already checked the other button, so the button of the mode still in force is
    // checked again. With no mode chosen yet there is none to go back to.
    if (first_level_balance_mode_ != BalancePeriodKind::kNone)
      (first_level_balance_mode_ == BalancePeriodKind::kLastYear ? 上总单选框 : 本总单选框)->setChecked(true);
    return;
  }
  hold_balance_files();
  const PeriodBoxes boxes = proposed_period(kind, platform::text::today());
  first_level_balance_mode_ = kind;
  编辑框4->setText(boxes.year);
  编辑框5->setText(boxes.month);
  上年借方表->set_row_count(1);
  // Without an opened period 添加 refuses, so nothing can be written until the proposed period has
  // been opened.
  opened_first_level_ = {};
}

// Reads the period named by the boxes into the grid and makes it the one that 添加 writes to. The
// old rows and the old period are dropped before the boxes are checked, so a refused year or month
// leaves an empty page and not figures of another period.
void AccountingSettingsWindow::open_first_level_period() {
  if (first_level_page_refused() || !first_level_balance_leave_->settle()) return;
  上年借方表->set_row_count(1);
  opened_first_level_ = {};
  if (first_level_balance_mode_ == BalancePeriodKind::kNone) return say(QStringLiteral("请选择会计时间"));
  if (编辑框4->text().isEmpty() || 编辑框5->text().isEmpty()) return say(QStringLiteral("请填写会计年度"));
  const std::optional<BalancePeriod> chosen = period_of(first_level_balance_mode_, 编辑框4, 编辑框5);
  if (!chosen) return;
  const BalancePeriod period = *chosen;
  // Taken before the sheet is read and handed to write_first_level_balance with each later save.
  first_level_subjects_loaded_ = detail_balance_subjects_loaded();
  const FirstLevelBalanceSheet sheet = open_first_level_balances(period);
  // The longer side sets the height, and two rows are added for the header and the totals. With 12
  // subjects on the left and 9 on the right there are 14 rows: the totals are on row 13 and the
  // right side is empty on rows 10 to 12.
  const int rows = static_cast<int>(std::max(sheet.left.size(), sheet.right.size()));
  上年借方表->set_row_count(rows + 2);
  // A row's figures show as stored (the save keeps what it did not change); the
  // totals are money totals.
  const auto show = [this](int row, int column, const std::optional<Figures>& f,
                           QString (*text)(double) = &platform::text::sum_text) {
    // A subject without figures keeps blank cells, which sets it apart from one whose figures are
    // zero.
    if (!f) return;
    上年借方表->set_text(row, column + 1, text(f->debit));
    上年借方表->set_text(row, column + 2, text(f->credit));
    上年借方表->set_text(row, column + 3, text(f->balance));
  };
  for (int i = 0; i < sheet.left.size(); ++i) {
    上年借方表->set_text(i + 1, kAssetColumn, sheet.left[i]);
    show(i + 1, kAssetColumn, sheet.left_figures[i]);
  }
  for (int i = 0; i < sheet.right.size(); ++i) {
    上年借方表->set_text(i + 1, kLiabilityColumn, sheet.right[i]);
    show(i + 1, kLiabilityColumn, sheet.right_figures[i]);
  }
  const int last = rows + 1;
  上年借方表->set_text(last, kAssetColumn, kAssetTotal);
  上年借方表->set_text(last, kLiabilityColumn, kLiabilityTotal);
  show(last, kAssetColumn, sheet.left_total, &money_total_text);
  show(last, kLiabilityColumn, sheet.right_total, &money_total_text);
  上年借方表->set_range_alignment(1, kAssetColumn, last, kAssetColumn, 1);
  上年借方表->set_range_alignment(1, kLiabilityColumn, last, kLiabilityColumn, 1);
  // Set only now that the grid is complete, because an opened period is what allows a save.
  opened_first_level_ = period;
  show_level_check(一级核对标签, opened_first_level_);
}

// Without a period the label is emptied, so no notice of an earlier period stays on the page.
void AccountingSettingsWindow::show_level_check(QLabel* label, const std::optional<BalancePeriod>& period) {
  label->setText(period ? level_disagreement_notice(*period) : QString());
}

// Copies both sides of the current grid row into the entry boxes and subject labels, then reports
// that row to the leave guard as the one shown. It asks nothing itself, so typed figures must have
// been settled before it is called.
void AccountingSettingsWindow::show_balance_row() {
  const int row = 上年借方表->current_row();
  if (row < 0) return;
  QLineEdit* boxes[] = {编辑框31, 编辑框32, 编辑框6, 编辑框34, 编辑框35, 编辑框7};
  const int columns[] = {1, 2, 3, 6, 7, 8};
  // The boxes and `columns` run in step: three for the assets, then three for the liabilities,
  // skipping the two subject columns and the gap.
  for (int i = 0; i < 6; ++i) fill_figure_box(boxes[i], 上年借方表->text(row, columns[i]));
  标签6->setText(上年借方表->text(row, kAssetColumn));
  标签7->setText(上年借方表->text(row, kLiabilityColumn));
  first_level_balance_leave_->shown(row);
  asset_figures_typed_ = liability_figures_typed_ = false;
}

// Stops at row 1, below the header. The move raises current_cell_changed, so typed figures are
// asked about just as with a click in the grid.
void AccountingSettingsWindow::balance_row_up() {
  const int row = 上年借方表->current_row();
  if (row <= 1) return;
  上年借方表->set_current_cell(row - 1, 0);
}

// The totals row can be reached: in a grid of 14 rows the last step goes from 12 to 13. 添加 refuses
// there because that row names no subject.
void AccountingSettingsWindow::balance_row_down() {
  const int row = 上年借方表->current_row();
  if (row < 0 || row >= 上年借方表->row_count() - 1) return;
  上年借方表->set_current_cell(row + 1, 0);
}

// Works the balance out from the side's debit and credit and fills it in as program text,
// replacing whatever stood in the balance box.
void AccountingSettingsWindow::compute_balance_box(BalanceSide side) {
  QLineEdit* debit = side == BalanceSide::kAsset ? 编辑框31 : 编辑框34;
  QLineEdit* credit = side == BalanceSide::kAsset ? 编辑框32 : 编辑框35;
  QLineEdit* balance = side == BalanceSide::kAsset ? 编辑框6 : 编辑框7;
  fill_figure_box(balance, sum_text(side_balance(side, figure_of(debit), figure_of(credit))));
}

// Writes one side of the current row into the opened period and returns true only when that was
// done. The leave guard relies on the result: false keeps the user on the row with the typed
// figures still in the boxes.
bool AccountingSettingsWindow::add_first_level_balance(BalanceSide side) {
  if (first_level_page_refused()) return false;
  if (const QString refusal = side == BalanceSide::kAsset ? figure_refusal(编辑框31, 编辑框32)
                                                          : figure_refusal(编辑框34, 编辑框35);
      !refusal.isEmpty()) {
    say(refusal);
    return false;
  }
  // Comes before the figures are read, so a balance typed by hand or left from earlier amounts is
  // not the one written.
  compute_balance_box(side);
  if (!opened_first_level_) {
    say(QStringLiteral("请选择会计时间"));
    return false;
  }
  if (编辑框4->text().isEmpty() || 编辑框5->text().isEmpty()) {
    say(QStringLiteral("请填写上年12月余额时间"));
    return false;
  }
  const int row = 上年借方表->current_row();
  const int column = side == BalanceSide::kAsset ? kAssetColumn : kLiabilityColumn;
  const int last = 上年借方表->row_count() - 1;
  // The totals row and an empty cell of the shorter side name no subject.
  if (row < 1 || row >= last || 上年借方表->text(row, column).isEmpty()) {
    say(QStringLiteral("请选择科目名称"));
    return false;
  }
  QLineEdit* boxes[] = {side == BalanceSide::kAsset ? 编辑框31 : 编辑框34, side == BalanceSide::kAsset ? 编辑框32 : 编辑框35,
                        side == BalanceSide::kAsset ? 编辑框6 : 编辑框7};
  const Figures figures{figure_of(boxes[0]), figure_of(boxes[1]), figure_of(boxes[2])};
  // The balance is read back from its box, so this compares the text's value with the two amounts.
  if (!platform::text::num_equal(side_balance(side, figures.debit, figures.credit), figures.balance)) {
    say(QStringLiteral("借贷余不相等，请修改"));
    return false;
  }
  // The row's figures as the page shows them: what the user typed over.
  const Figures shown{上年借方表->number(row, column + 1), 上年借方表->number(row, column + 2),
                      上年借方表->number(row, column + 3)};
  // Starts as the typed figures and is passed by pointer, so the call can replace them with what
  // it stored; the grid is then updated from this and not from the boxes.
  Figures written = figures;
  const BalanceOutcome outcome = write_first_level_balance(*opened_first_level_, side, 上年借方表->text(row, column), figures,
                                                             &first_level_subjects_loaded_, shown, &written);
  if (!outcome.done) {
    say(outcome.notice);
    return false;
  }
  // What was written shows, with what another window stored: the totals move by
  // the difference.
  const double stored[] = {written.debit, written.credit, written.balance};
  for (int b = 0; b < 3; ++b) {
    const int cell = column + 1 + b;
    // The row's old figure is taken out and the stored one put in: a total of 1000 with 200
    // replaced by 250 becomes 1050. The total has to be worked out before the row's cell is
    // overwritten, as the old figure is read from that cell.
    const double total = 上年借方表->number(last, cell) - 上年借方表->number(row, cell) + stored[b];
    上年借方表->set_text(last, cell, money_total_text(total));
    上年借方表->set_text(row, cell, to_text(stored[b]));
  }
  for (QLineEdit* box : boxes) fill_figure_box(box, QString());
  (side == BalanceSide::kAsset ? asset_figures_typed_ : liability_figures_typed_) = false;
  // The other side may still hold typed figures for the same row; the row stays pending until both
  // sides are done.
  if (!asset_figures_typed_ && !liability_figures_typed_) first_level_balance_leave_->settled();
  boxes[0]->setFocus();
  // Either level's save changes what both pages compare.
  show_level_check(一级核对标签, opened_first_level_);
  show_level_check(明细核对标签, opened_detail_);
  say(outcome.notice);
  return true;
}

// Deletes the opened period's balances after a confirmation and then shows that period again. It
// also settles the detail page's guard, so connect_detail_balance_units must have run before.
void AccountingSettingsWindow::reset_first_level_period() {
  if (first_level_page_refused()) return;
  if (!上总单选框->isChecked() && !本总单选框->isChecked()) return say(QStringLiteral("请选择打开余额的会计时间"));
  if (!opened_first_level_) return say(QStringLiteral("请选择会计时间"));
  if (platform::ui::message_box(QStringLiteral("真的要删除当前余额并重新设置吗？"), QString(), platform::ui::MessageIcon::kNone,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk)
    return;
  // The figures typed go with the period's.
  first_level_balance_leave_->settled();
  detail_balance_leave_->settled();
  // A copy is needed because open_first_level_period empties opened_first_level_ before it reads
  // anything.
  const BalancePeriod period = *opened_first_level_;
  // Both levels go: a detail figure left behind would no longer add up to anything.
  const BalanceOutcome outcome = reset_opening_balances(period);
  if (!outcome.done) {
    platform::ui::message_box(outcome.notice->text, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // The detail page shows the same period afresh when it is loaded again.
  if (opened_detail_ && opened_detail_->kind == period.kind && opened_detail_->year == period.year &&
      opened_detail_->month == period.month) {
    // The subject list stays, since only the figures were deleted; choosing a subject loads its
    // details again.
    clear_detail_lists(false);
    opened_detail_ = {};
    明细核对标签->clear();
  }
  // The page shows the period it reset, whatever the boxes say now.
  编辑框4->setText(QString::number(period.year));
  编辑框5->setText(QString::number(period.month));
  // open_first_level_period takes the mode from here and the year and month from the boxes, so all
  // three must name the reset period before the call. The guard was settled above, so it does not
  // ask about figures already given up.
  first_level_balance_mode_ = period.kind;
  open_first_level_period();
  // The customers keep their sub-accounts, not their opening figures: until those
  // are entered again the customer list and the books' 应收账款 disagree.
  platform::ui::message_box(kBalancesResetMessage, QString(), platform::ui::MessageIcon::kInformation);
}

void AccountingSettingsWindow::print_first_level_balances() {
  platform::print::Report report;
  platform::print::PageSetup page;
  // Nothing to lay out ends the printing without a message; the message below is for a report that
  // was laid out but could not be shown.
  if (!lay_out_first_level_balance_report(&report, &page)) return;
  if (!core::show_grid_report(report, page, book_file(core::kPrintSettingsFileName), kBalanceSection,
                              QStringLiteral("一级科目设置汇总表"), this))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), platform::ui::MessageIcon::kError);
}

// Lays out the grid as it stands on screen, edits since the opening included. With no period
// opened the title and the period text stay empty.
bool AccountingSettingsWindow::lay_out_first_level_balance_report(platform::print::Report* report,
                                                                   platform::print::PageSetup* page) {
  QString title, subtitle;
  // The period and kind of the figures shown, whatever the boxes say since.
  if (opened_first_level_) {
    const BalancePeriod& shown = *opened_first_level_;
    const QString period = QString::number(shown.year) + QStringLiteral("年") + QString::number(shown.month) + QStringLiteral("月");
    if (shown.kind == BalancePeriodKind::kLastYear) {
      title = QStringLiteral("上年总账科目余额结转表--上年初始化");
      subtitle = QStringLiteral("结转年度：") + period;
    } else if (shown.kind == BalancePeriodKind::kThisYear) {
      title = QStringLiteral("本年上月总账科目实际发生额累计表");
      subtitle = QStringLiteral("结转月份：") + period;
    }
  }
  core::GridReportRequest request;
  request.settings_file = book_file(core::kPrintSettingsFileName);
  request.section = kBalanceSection;
  request.title = title;
  request.paper = QStringLiteral("1");
  request.orientation = QStringLiteral("1");
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,11");
  request.row_height = QStringLiteral("60");
  request.heading.type = 2;
  request.heading.left_text = QStringLiteral("核算单位：") + state.company_name;
  request.heading.right_text = subtitle;
  request.heading.left_end = 5;
  request.heading.middle_end = 5;
  request.heading.right_end = 9;
  return core::print_grid_report(*上年借方表, request, report, page);
}

// Uses the same settings file and section as the printout, so what is stored there belongs to
// both.
void AccountingSettingsWindow::first_level_balance_print_setup() {
  core::PrintSetupJob job;
  job.grid = 上年借方表;
  job.settings_file = book_file(core::kPrintSettingsFileName);
  job.window_caption = QStringLiteral("上年总账余额打印设置");
  job.section = kBalanceSection;
  job.defaults.paper = QStringLiteral("1");
  job.defaults.orientation = QStringLiteral("0");
  job.defaults.title_font = QStringLiteral("黑体,12");
  job.defaults.table_font = QStringLiteral("宋体,11");
  job.apply_flag = 0;
  job.caption_row = 1;
  job.title_lock = 1;
  core::print_setup_launcher(job, this);
}

// ---- page 2: detail opening balances ----

void AccountingSettingsWindow::connect_detail_balance_units() {
  // The captions are those read_figure uses for the same boxes, so a box has one name in all
  // messages.
  platform::ui::take_money_only(编辑框51, QString::fromUtf8(kBalanceBoxCaptions[0]));
  platform::ui::take_money_only(编辑框52, QString::fromUtf8(kBalanceBoxCaptions[1]));
  platform::ui::take_money_only(编辑框53, QString::fromUtf8(kBalanceBoxCaptions[2]));
  connect(上明单选框, &QRadioButton::clicked, this, [this] { choose_detail_period(BalancePeriodKind::kLastYear); });
  connect(本明单选框, &QRadioButton::clicked, this, [this] { choose_detail_period(BalancePeriodKind::kThisYear); });
  connect(按钮15, &QPushButton::clicked, this, [this] { list_detail_subjects(); });
  // The detail rows are always the current subject's, however the row moved: 添加修改
  // writes under that subject.
  // Figures typed for a detail are settled before another detail or subject is shown,
  // the lists on the detail typed for while asking: 保存 is the page's 添加修改.
  detail_balance_leave_ = new platform::ui::RowLeave(
      明细列表框, platform::ui::pending_typing_question(QStringLiteral("明细科目余额结转")),
      [this](int) { return save_detail_row(); }, this);
  detail_balance_leave_->hold_on_record([this](int row) { place_detail_balance_rows(row); });
  for (QLineEdit* box : {编辑框51, 编辑框52, 编辑框53}) {
    connect(box, &QLineEdit::textEdited, this, [this] {
      // Typing without a chosen detail belongs to no row, so it leaves nothing to settle.
      if (明细列表框->currentRow() >= 0) detail_balance_leave_->typed();
    });
  }
  connect(总账列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    const auto list_on = [this](int on) {
      // The signal is blocked because this moves the list from inside its own handler, which would
      // otherwise run again for the move.
      const QSignalBlocker quiet(总账列表框);
      总账列表框->setCurrentRow(on);
    };
    // The list has already moved when the signal arrives; the row kept from the last accepted
    // change tells which subject the typed figures belong to.
    const int previous = detail_subject_row_;
    if (!detail_balance_leave_->may_leave_over([list_on, previous] { list_on(previous); },
                                               [list_on, row] { list_on(row); }))
      return;
    // Updated only after the change is allowed, so a refused one still finds the old subject here.
    detail_subject_row_ = row;
    load_detail_subject();
  });
  for (QListWidget* list : {明细列表框, 借方列表框, 贷方列表框, 余额列表框}) {
    // The four lists show columns of one table. A click in one of them moves the others through
    // place_detail_balance_rows, and the flag keeps those moves from being handled as clicks of
    // their own.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (syncing_detail_rows_ || !detail_balance_leave_->may_move(row, detail_balance_leave_->shown_row()))
        return;
      sync_detail_balance_rows(row);
    });
  }
  connect(按钮19, &QPushButton::clicked, this, [this] { save_detail_row(); });
  connect(按钮13, &QPushButton::clicked, this, [this] { total_detail_balances(); });
  connect(单选框3, &QRadioButton::clicked, this, [this] { detail_balance_direction_ = kAssetDirection; });
  connect(单选框4, &QRadioButton::clicked, this, [this] { detail_balance_direction_ = kLiabilityDirection; });
  编辑框53->installEventFilter(this);
}

bool AccountingSettingsWindow::detail_page_refused() {
  if (rights_.mode_flag == 1 && rights_.may_edit_detail_balances == 0) {
    say(core::kNoRightMessage);
    return true;
  }
  return false;
}

// Empties the four detail lists together, because equal indexes must stay the same detail.
// `with_subjects` also drops the subjects along with their directions, which are looked up by the
// subject's row.
void AccountingSettingsWindow::clear_detail_lists(bool with_subjects) {
  for (QListWidget* list : {明细列表框, 借方列表框, 贷方列表框, 余额列表框}) list->clear();
  // The total is of the rows gone: another subject's figure must not stand beside the next.
  合计编辑框->clear();
  if (with_subjects) {
    总账列表框->clear();
    detail_directions_.clear();
  }
}

void AccountingSettingsWindow::choose_detail_period(BalancePeriodKind kind) {
  // The figures typed go with the lists: settled first, the period kept on 取消.
  if (!detail_balance_leave_->settle()) {
    // As on the first-level page, the button of the mode still in force is checked again;
    // setChecked emits no clicked signal, so this routine is not entered twice.
    if (detail_balance_mode_ != BalancePeriodKind::kNone)
      (detail_balance_mode_ == BalancePeriodKind::kLastYear ? 上明单选框 : 本明单选框)->setChecked(true);
    return;
  }
  hold_balance_files();
  clear_detail_lists(true);
  const PeriodBoxes boxes = proposed_period(kind, platform::text::today());
  detail_balance_mode_ = kind;
  编辑框11->setText(boxes.year);
  编辑框12->setText(boxes.month);
  // The lists are empty now, and without an opened period save_detail_row refuses.
  opened_detail_ = {};
}

void AccountingSettingsWindow::list_detail_subjects() {
  if (detail_page_refused()) return;
  if (detail_balance_mode_ == BalancePeriodKind::kNone) return say(QStringLiteral("请选择设置数据类型"));
  // Settled while the lists still stand, because saving the typed figures reads the subject and
  // detail from them.
  if (!detail_balance_leave_->settle()) return;
  clear_detail_lists(true);
  detail_subjects_loaded_ = detail_balance_subjects_loaded();
  const DetailBalanceSubjects list = list_detail_balance_subjects();
  总账列表框->addItems(list.subjects);
  // Kept in the order of the subjects, so that a subject's row finds its direction.
  detail_directions_ = list.directions;
}

// Shows the details of the current subject for the period in the boxes. It sets opened_detail_
// only at the end, so after any early return the page is empty and a save is refused.
void AccountingSettingsWindow::load_detail_subject() {
  // The rows of the subject left go first: whatever stops the load below leaves none.
  clear_detail_lists(false);
  opened_detail_ = {};
  const int index = 总账列表框->currentRow();
  if (index < 0) return;
  if (编辑框11->text().isEmpty() || 编辑框12->text().isEmpty()) return say(QStringLiteral("请填写会计期间"));
  const QString direction = detail_directions_.value(index);
  // Any other direction leaves the fund type as it was. setChecked does not emit clicked, which is
  // why detail_balance_direction_ is set here as well and not left to the buttons' handlers.
  if (direction == kAssetDirection || direction == kLiabilityDirection) {
    detail_balance_direction_ = direction;
    单选框3->setChecked(direction == kAssetDirection);
    单选框4->setChecked(direction == kLiabilityDirection);
  }
  if (detail_balance_mode_ == BalancePeriodKind::kNone) return;
  const std::optional<BalancePeriod> chosen = period_of(detail_balance_mode_, 编辑框11, 编辑框12);
  if (!chosen) return;
  const BalancePeriod period = *chosen;
  const DetailBalanceLoad load = load_detail_balances(period, 总账列表框->item(index)->text(), detail_balance_direction_);
  if (!load.ok) return say(load.notice);
  // Each detail adds one item to all four lists, which keeps their rows in step.
  for (const DetailBalanceRow& row : load.rows) {
    明细列表框->addItem(row.detail);
    借方列表框->addItem(sum_text(row.figures.debit));
    贷方列表框->addItem(sum_text(row.figures.credit));
    余额列表框->addItem(sum_text(row.figures.balance));
  }
  // Must be set before the level check below, which reads it.
  opened_detail_ = period;
  // Rows that did not come from the table leave the total box empty, as clear_detail_lists left
  // it.
  if (load.from_table) total_detail_balances();
  show_level_check(明细核对标签, opened_detail_);
}

// Moves all four lists to one row while the flag mutes their handlers. It neither fills the boxes
// nor tells the guard, so the guard can use it to put the lists back without losing what was
// typed.
void AccountingSettingsWindow::place_detail_balance_rows(int row) {
  syncing_detail_rows_ = true;
  for (QListWidget* list : {明细列表框, 借方列表框, 贷方列表框, 余额列表框}) list->setCurrentRow(row);
  syncing_detail_rows_ = false;
}

// Makes a row the current detail: the lists are moved, the guard is told and the boxes are filled.
// Row −1 means no detail and empties the label and the boxes.
void AccountingSettingsWindow::sync_detail_balance_rows(int row) {
  if (syncing_detail_rows_) return;
  place_detail_balance_rows(row);
  detail_balance_leave_->shown(row);
  const auto text = [row](QListWidget* list) { return row >= 0 && list->item(row) ? list->item(row)->text() : QString(); };
  标签35->setText(text(明细列表框));
  fill_figure_box(编辑框51, text(借方列表框));
  fill_figure_box(编辑框52, text(贷方列表框));
  fill_figure_box(编辑框53, text(余额列表框));
}

// The direction decides the sign: a debit of 300 and a credit of 120 give 180 for an asset subject
// and −180 for a liability subject. With neither direction the box keeps its text.
void AccountingSettingsWindow::compute_detail_balance() {
  const double debit = figure_of(编辑框51), credit = figure_of(编辑框52);
  if (detail_balance_direction_ == kAssetDirection) fill_figure_box(编辑框53, sum_text(debit - credit));
  if (detail_balance_direction_ == kLiabilityDirection) fill_figure_box(编辑框53, sum_text(credit - debit));
}

// Writes the typed figures of the current detail into the opened period and moves on to the next
// detail. It serves both the button and the leave guard, for which false means that nothing was
// saved and the row must not be left.
bool AccountingSettingsWindow::save_detail_row() {
  if (detail_page_refused()) return false;
  // Neither or both fund types: the save stops rather than write a stale direction.
  if (单选框3->isChecked() == 单选框4->isChecked()) {
    say(QStringLiteral("请选择科目方向"));
    return false;
  }
  detail_balance_direction_ = 单选框3->isChecked() ? kAssetDirection : kLiabilityDirection;
  if (const QString refusal = figure_refusal(编辑框51, 编辑框52); !refusal.isEmpty()) {
    say(refusal);
    return false;
  }
  // The balance follows the direction just taken from the buttons, so the direction has to be set
  // first.
  compute_detail_balance();
  if (编辑框11->text().isEmpty() || 编辑框12->text().isEmpty()) {
    say(QStringLiteral("请填写上年（月）余额时间"));
    return false;
  }
  // The period written to is the one the rows were loaded for; the year and month boxes are only
  // checked for being filled in.
  if (总账列表框->currentRow() < 0 || !opened_detail_) {
    say(QStringLiteral("请选择总账科目名称"));
    return false;
  }
  const int row = 明细列表框->currentRow();
  if (row < 0) {
    say(QStringLiteral("请选择明细科目名称"));
    return false;
  }
  const Figures figures{figure_of(编辑框51), figure_of(编辑框52), figure_of(编辑框53)};
  const double expected = detail_balance_direction_ == kAssetDirection ? figures.debit - figures.credit
                                                                      : figures.credit - figures.debit;
  // Compares the balance as read back from its box with the two amounts, in the direction that is
  // about to be stored.
  if (!platform::text::num_equal(expected, figures.balance)) {
    say(QStringLiteral("数据填列错误"));
    return false;
  }
  // The row's figures as the page shows them: what the save relies on.
  Figures written = figures;
  const Figures shown{platform::text::to_number(借方列表框->item(row)->text()), platform::text::to_number(贷方列表框->item(row)->text()),
                      platform::text::to_number(余额列表框->item(row)->text())};
  const BalanceOutcome outcome = save_detail_balance(*opened_detail_, 总账列表框->currentItem()->text(),
                                                     明细列表框->item(row)->text(), detail_balance_direction_, figures,
                                                     &detail_subjects_loaded_, shown, &written);
  if (!outcome.done) {
    say(outcome.notice);
    return false;
  }
  // The lists take what was stored, which the call may have changed from the typed figures. This
  // comes before the move below, while `row` is still the detail that was saved.
  借方列表框->item(row)->setText(sum_text(written.debit));
  贷方列表框->item(row)->setText(sum_text(written.credit));
  余额列表框->item(row)->setText(sum_text(written.balance));
  // After the last row there is no next one: with five details, saving row 4 gives −1 and leaves
  // no detail chosen.
  sync_detail_balance_rows(row + 1 < 明细列表框->count() ? row + 1 : -1);
  // The move has just filled the boxes with the next detail's figures; they are emptied again, so
  // entry goes on from blank boxes while 标签35 already names that detail.
  for (QLineEdit* box : {编辑框51, 编辑框52, 编辑框53}) fill_figure_box(box, QString());
  编辑框51->setFocus();
  // Both pages compare the two levels, so a detail save can change the notice on either.
  show_level_check(明细核对标签, opened_detail_);
  show_level_check(一级核对标签, opened_first_level_);
  say(outcome.notice);
  return true;
}

// Adds up the balance texts now in the list without reading the table, so it covers the shown
// subject only and includes rows saved since the load.
void AccountingSettingsWindow::total_detail_balances() {
  if (detail_page_refused()) return;
  QStringList balances;
  for (int i = 0; i < 余额列表框->count(); ++i) balances << 余额列表框->item(i)->text();
  合计编辑框->setText(money_total_text(total_of(balances)));
}

}  // namespace accounting
