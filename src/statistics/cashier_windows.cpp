/*
 * Shows cashiers' takings in three windows: a detail list, the handover of an outgoing cashier's
 * takings to a successor, and the history of archived receipts and handovers. The windows keep no
 * running totals; they read tables through the functions of cashier_handover and put the resulting
 * texts into grids. In the handover window the entry row copies figures from the summary grid, and
 * those shown figures are what the handover is checked against. The history window fills a work
 * table of its own with each query, and its detail and print title depend on what that last query
 * was.
 */
#include "statistics/cashier_windows.h"

#include <QSignalBlocker>
#include <algorithm>

#include "core/shared/grid_print.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/money_total.h"
#include "core/shared/operator_password.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "statistics/commission_statistics.h"
#include "statistics/hub_actions.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

namespace {

// Paths relative to the program folder, completed by program_table().
const QString kStatementTable = QStringLiteral("dzk\\spdzd.edb");
const QString kArchiveTable = QStringLiteral("dzk\\cxdzd.edb");
const QString kOperatorNameField = QStringLiteral("姓名");
const QString kOperatorPasswordField = QStringLiteral("密码");
// Splitting at the full-width comma gives nine captions. Their order fixes the entry row's columns
// used by number below: 0 the date, 1 the outgoing cashier, 2 to 7 the amounts, 8 the successor.
const QStringList kHandoverCaptions = QStringLiteral("日期，交班人，应收金额，现收金额，挂账金额，卡抵金额，分抵金额，赠送金额，接班人")
                                          .split(QStringLiteral("，"));
// Eight captions for the texts of history_row_texts(). The first is replaced after a query that
// finds rows.
const QStringList kHistoryCaptions =
    QStringLiteral("收款人，交班人，应收金额，现金余额，挂帐金额，卡抵金额，分抵金额，赠送金额").split(QStringLiteral("，"));

QString program_table(const QString& name) { return in_folder(platform::files::program_dir(), name); }

QLabel* heading(QWidget* parent, const char* name, QRect geometry, const QString& text) {
  auto* label = unit<QLabel>(parent, name, geometry, text);
  label->setFont(QFont(QStringLiteral("宋体"), 12));
  return label;
}

// Rows below the caption row, each of texts.
void show_rows(platform::ui::Grid* grid, const QList<QStringList>& rows) {
  grid->begin_update();
  // Cutting back to one row drops the old data and leaves the caption row, so captions must be set
  // in row 0 and extra rows added after this call.
  grid->set_row_count(1);
  for (const QStringList& texts : rows) {
    const int r = grid->append_row();
    // Texts beyond the grid's last column are dropped, so the column count must be set beforehand.
    for (int c = 0; c < texts.size() && c < grid->column_count(); ++c) grid->set_text(r, c, texts[c]);
  }
  grid->end_update();
}

void show_error(const QString& text) { show_notice(text, {}, NoticeIcon::kError); }

}  // namespace

// ---- the cashier detail -------------------------------------------------------

CashierDetailWindow::CashierDetailWindow(const QString& table_path, bool received, const QString& cashier,
                                         const QString& title_suffix, const QString& password, QWidget* parent)
    : FormWindow(cashier + title_suffix, QSize(800, 500), parent) {
  resize(design_size());
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(8, 4, 72, 24), QStringLiteral("打印"));
  收银明细统计表 = unit<platform::ui::Grid>(this, "收银明细统计表", QRect(8, 32, 784, 460));
  收银明细统计表->set_editable(false);
  platform::ui::Grid* g = 收银明细统计表;
  g->set_column_count(10);
  // Columns 4 to 9 hold fields 5 to 10, the six amounts, as columns count from 0 and fields from
  // 1.
  for (int c = 4; c < 10; ++c) g->set_column_kind(c, platform::ui::CellKind::kNumber);
  CashierDetail detail;
  QString error;
  // After a failed read the window still opens. The detail then has its six totals at zero or at
  // what was read so far, so the code below works unchanged.
  if (!read_cashier_detail(table_path, password, received, cashier, &detail, &error)) show_notice(error, {}, NoticeIcon::kNone);
  g->set_row_count(1);
  for (int c = 0; c < detail.captions.size(); ++c) g->set_text(0, c, detail.captions[c]);
  g->set_range_alignment(0, 0, 0, 9, platform::ui::kAlignCentre);
  show_rows(g, detail.rows);
  // Appended after show_rows(), which would otherwise cut the totals row away.
  const int total = g->append_row();
  g->set_text(total, 0, QStringLiteral("合计"));
  // Total 0 belongs under column 4, the first amount.
  for (int c = 0; c < detail.totals.size(); ++c)
    g->set_text(total, 4 + c, core::money_total_text(detail.totals[c]));
  set_column_widths();
  connect(按钮1, &QPushButton::clicked, this, [this] { print_detail(); });
}

void CashierDetailWindow::set_column_widths() {
  const int w = 收银明细统计表->width();
  // Column 3, the payee, gets no width: it is the same in each row and already stands in the
  // title. The others add up to 97 percent, which leaves a little room at the side.
  const int percents[10] = {16, 18, 21, 0, 7, 7, 7, 7, 7, 7};
  for (int c = 0; c < 10; ++c) 收银明细统计表->set_column_width(c, w * percents[c] / 100);
}

void CashierDetailWindow::on_size_changed() {
  // Keeps 8 pixels free at the sides and below, with the grid starting at 32. The limit at 0
  // avoids a negative size in a very small window.
  收银明细统计表->setGeometry(8, 32, std::max(0, width() - 16), std::max(0, height() - 40));
  set_column_widths();
}

void CashierDetailWindow::print_detail() { core::print_grid_with_title(收银明细统计表, windowTitle()); }

// ---- the cashier handover -----------------------------------------------------

CashierHandoverWindow::CashierHandoverWindow(const core::Session& session, bool administrator, QWidget* parent)
    : FormWindow(kCashierHandoverTitle, QSize(800, 486), parent),
      session_(session),
      administrator_(administrator),
      files_{program_table(kStatementTable), program_table(kArchiveTable), session.table_password} {
  resize(design_size());
  标签1 = heading(this, "标签1", QRect(0, 0, 800, 32), QStringLiteral("收银查询表"));
  收银表 = unit<platform::ui::Grid>(this, "收银表", QRect(8, 40, 776, 368));
  收银表->set_editable(false);
  外形框1 = unit<QFrame>(this, "外形框1", QRect(128, 408, 232, 40));
  按钮2 = unit<QPushButton>(外形框1, "按钮2", QRect(8, 8, 72, 24), QStringLiteral("交班"));
  按钮1 = unit<QPushButton>(外形框1, "按钮1", QRect(80, 8, 72, 24), QStringLiteral("打印"));
  按钮3 = unit<QPushButton>(外形框1, "按钮3", QRect(151, 8, 72, 24), QStringLiteral("明细"));
  // Created after the summary grid and the button frame, so it lies above them and covers them
  // where they overlap. It stays hidden until 按钮2 shows it.
  图片框1 = unit<QFrame>(this, "图片框1", QRect(8, 216, 768, 184));
  图片框1->setFrameShape(QFrame::StyledPanel);
  图片框1->setAutoFillBackground(true);
  交班标题 = heading(图片框1, "交班标题", QRect(13, 8, 744, 32), QStringLiteral("收银交班表"));
  交班表 = unit<platform::ui::Grid>(图片框1, "交班表", QRect(13, 48, 744, 96));
  交班框 = unit<QFrame>(图片框1, "交班框", QRect(552, 144, 208, 40));
  按钮5 = unit<QPushButton>(交班框, "按钮5", QRect(8, 8, 64, 24), QStringLiteral("交班"));
  按钮4 = unit<QPushButton>(交班框, "按钮4", QRect(80, 8, 56, 24), QStringLiteral("打印"));
  按钮6 = unit<QPushButton>(交班框, "按钮6", QRect(144, 8, 48, 24), QStringLiteral("退出"));
  图片框1->hide();

  connect(收银表, &platform::ui::Grid::double_clicked, this, [this] { show_cashier_detail(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { show_cashier_detail(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { 图片框1->show(); });
  connect(按钮6, &QPushButton::clicked, this, [this] { 图片框1->hide(); });
  connect(按钮1, &QPushButton::clicked, this, [this] { core::print_grid_with_title(收银表, kCashierSummaryTitle); });
  connect(按钮4, &QPushButton::clicked, this, [this] { core::print_grid_with_title(交班表, kHandoverGridTitle); });
  connect(按钮5, &QPushButton::clicked, this, [this] { hand_over_takings(); });
  // A negative row means there is no current cell, and the editable state then stays as it was.
  connect(交班表, &platform::ui::Grid::current_cell_changed, this,
          [this](int row, int column) { if (row >= 0) set_handover_cell_editable(column); });
  // The column gets its kind and its list of names as the edit begins, so the choices are read
  // fresh each time.
  connect(交班表, &platform::ui::Grid::begin_edit, this,
          [this](int, int column, bool*) { prepare_handover_cell_edit(column); });
  // Once the outgoing cashier has been entered, his figures are copied over from the summary grid.
  connect(交班表, &platform::ui::Grid::end_edit, this, [this](int, int column, bool) { fill_handover_amounts(column); });
}

void CashierHandoverWindow::on_created() {
  maximise();
  收银表->set_row_count(1);
  收银表->set_column_count(8);
  {
    // Lives in a block of its own, so the table is closed and gone before the names and the
    // summary open the same file.
    platform::db::Table statement;
    if (statement.open(files_.statement, files_.password)) {
      // Field 4, the payee, captions column 0, and field 11 would caption column 7. The upper
      // limit keeps a table with more fields within the eight columns.
      for (int n = 4; n <= statement.field_count() && n - 4 < 8; ++n) 收银表->set_text(0, n - 4, statement.field_name(n));
      statement.close();
    }
  }
  // Columns 1, 2 and 7 get fixed captions over the field names, as column 2 shows the balance with
  // carried cash and column 7 the carried cash, not the fields they were named after.
  收银表->set_text(0, 1, QStringLiteral("应收金额"));
  收银表->set_text(0, 2, QStringLiteral("现金余额"));
  收银表->set_text(0, 7, QStringLiteral("接班移交"));
  收银表->set_range_alignment(0, 0, 0, 7, platform::ui::kAlignCentre);
  交班表->set_column_count(9);
  // Must follow the setting of nine columns, since it writes captions and read-only ranges as far
  // as column 8.
  reset_entry_row();
  collect_handover_names();
  fill_cashier_summary();
  layout_cashier_handover();
}

void CashierHandoverWindow::on_size_changed() { layout_cashier_handover(); }

void CashierHandoverWindow::reset_entry_row() {
  // Going through no rows at all discards the last entry. Setting two rows straight away would
  // leave its texts standing.
  交班表->set_row_count(0);
  交班表->set_row_count(2);
  for (int c = 0; c < kHandoverCaptions.size(); ++c) 交班表->set_text(0, c, kHandoverCaptions[c]);
  交班表->set_range_alignment(0, 0, 0, 8, platform::ui::kAlignCentre);
  交班表->set_range_read_only(0, 0, 0, 8, true);
  // The amounts cannot be typed, they come from the summary grid alone. The handover relies on
  // this when it takes the shown figures as the ones agreed to.
  交班表->set_range_read_only(1, 2, 1, 7, true);
  // Row 0 is the caption row, so 0 serves as "no cashier chosen".
  handover_row_ = 0;
}

void CashierHandoverWindow::fill_cashier_summary() {
  QList<CashierSums> rows;
  QString error;
  // A failed read leaves `rows` empty, so the grid is cleared after the notice and shows no
  // outdated figures.
  if (!cashier_summary(files_.statement, files_.password, &rows, &error)) show_notice(error, {}, NoticeIcon::kNone);
  QList<QStringList> texts;
  for (const CashierSums& row : rows) texts << summary_row_texts(row);
  show_rows(收银表, texts);
}

void CashierHandoverWindow::collect_handover_names() {
  cashier_names_ = distinct_field_texts(files_.statement, files_.password, kPayeeField);
  collect_operator_names();
}

void CashierHandoverWindow::collect_operator_names() {
  operator_names_ = distinct_field_texts(session_.operator_table, session_.table_password, kOperatorNameField);
}

void CashierHandoverWindow::set_handover_cell_editable(int column) {
  // Switches the whole grid by the column entered: just the date and the two names accept input.
  交班表->set_editable(column == 0 || column == 1 || column == 8);
}

void CashierHandoverWindow::prepare_handover_cell_edit(int column) {
  if (column == 0) {
    交班表->set_column_kind(0, platform::ui::CellKind::kDate);
  } else if (column == 1 || column == 8) {
    // The operators as they are named now: one renamed or added since the window
    // opened is offered under his name of now, never under one he gave up. The
    // cashiers likewise: one who first sold since is offered too.
    if (column == 8) collect_operator_names();
    if (column == 1) cashier_names_ = distinct_field_texts(files_.statement, files_.password, kPayeeField);
    交班表->set_column_kind(column, platform::ui::CellKind::kDropDown);
    // The outgoing list comes from the payees in the statement table, the successor list from the
    // operators. A payee without a balance is offered too, though the summary has no row for him.
    交班表->set_column_items(column, column == 1 ? cashier_names_ : operator_names_);
  }
}

void CashierHandoverWindow::fill_handover_amounts(int column) {
  if (column != 1) return;
  const QString outgoing = 交班表->text(1, 1);
  // Reset before the search, so a name missing from the summary does not keep the row of the name
  // chosen before.
  handover_row_ = 0;
  for (int r = 1; r < 收银表->row_count(); ++r) {
    if (收银表->text(r, 0) == outgoing) {
      handover_row_ = r;
      break;
    }
  }
  // The entry row has the date in front, so each amount sits one column further right: column 2
  // takes summary column 1 and column 7 takes column 6. Without a matching row the cells are
  // blanked.
  for (int c = 2; c <= 7; ++c) 交班表->set_text(1, c, handover_row_ ? 收银表->text(handover_row_, c - 1) : QString());
}

CashierSums CashierHandoverWindow::shown_sums(int row) const {
  CashierSums s;
  // No row chosen gives empty sums, which the handover compares with the takings of now like any
  // others.
  if (row <= 0) return s;
  // Reads the texts the user sees and not the table, which is what lets the handover notice a
  // change since they were shown.
  const auto cell = [&](int c) { return platform::text::to_number(收银表->text(row, c)); };
  s.cashier = 收银表->text(row, 0);
  s.due = cell(1);
  s.cash = cell(2);  // the balance as shown; nothing carried apart from it
  s.credit = cell(3);
  s.card = cell(4);
  s.points = cell(5);
  s.gift = cell(6);
  return s;
}

void CashierHandoverWindow::hand_over_takings() {
  // A cell still being typed in counts as entered.
  交班表->finish_edit(true);
  const QString outgoing = 交班表->text(1, 1);
  // A successor chosen before the logged-in operator renamed himself is he under his
  // name of now; the name he gave up, once another operator was given it, is that one.
  const QString successor = core::recorded_operator_name_now(交班表->text(1, 8));
  // Written back to the cell, so the user sees the name the takings will really go to.
  if (successor != 交班表->text(1, 8)) 交班表->set_text(1, 8, successor);
  // A function because it is asked twice; each call reads the amount cells as they stand at that
  // moment, so the second sees the refreshed ones.
  const auto refusal_of_shown = [&] {
    return handover_refusal(outgoing, successor, platform::text::to_number(交班表->text(1, 2)),
                            platform::text::to_number(交班表->text(1, 3)));
  };
  QString refusal = refusal_of_shown();
  // Just this refusal depends on the figures. The refusals over names stay true whatever the table
  // holds and need no second look.
  if (refusal == kNothingToHandOverMessage) {
    // The summary is what it was when last read: a cashier handed over since, or
    // who first sold since, may have takings now. Judged by the takings of now.
    fill_cashier_summary();
    // Called as if the outgoing name had just been entered, which looks up his row again in the
    // rebuilt summary.
    fill_handover_amounts(1);
    refusal = refusal_of_shown();
    // Takings were found after all, but the user has not seen them yet, so he must check them and
    // press again.
    if (refusal.isEmpty()) return show_notice(kHandoverChangedMessage, {}, NoticeIcon::kInformation);
  }
  if (!refusal.isEmpty()) return show_error(refusal);
  const std::optional<QDateTime> date = handover_date(交班表->text(1, 0));
  if (!date) return show_error(kHandoverDateMessage);
  // The logged-in operator taking over himself is not asked for a password. Both names are brought
  // up to date first, so a renamed operator still matches.
  if (successor != core::operator_name_now(session_.operator_name)) {
    QString stored;
    bool found = false;
    // Holds the table's error when the lookup fails. Left empty, it means the name was searched
    // for and not found, which picks the message below.
    QString unreadable;
    {
      platform::db::Table operators;
      if (!operators.open(session_.operator_table, session_.table_password)) {
        unreadable = operators.error();
      } else if (operators.find(platform::db::eq(kOperatorNameField, successor))) {
        found = true;
        stored = operators.text(kOperatorPasswordField);
      } else {
        unreadable = operators.error();
      }
      // Closed before the password box opens, so the operator table is not held open while the
      // user types.
      operators.close();
    }
    // A successor who is no operator has no password to confirm with: said, never a
    // press of 交班 that does nothing.
    if (!found) return show_error(unreadable.isEmpty() ? kNoCashierMessage : unreadable);
    const std::optional<QString> typed = platform::ui::input_box(kSuccessorPasswordPrompt, kSuccessorPasswordTitle, {}, true);
    // No value means the box was cancelled: nothing has been written, and the entry row stays for
    // another try.
    if (!typed) return;
    if (!core::verify_operator_password(stored, *typed)) return show_error(kWrongPasswordMessage);
  }
  // The namespace is needed, as the member function of the same name hides the free one. The sums
  // come from the summary row found by fill_handover_amounts(), so each refresh of the summary
  // must be followed by that call.
  const HandoverOutcome outcome = statistics::hand_over_takings(files_, outgoing, successor, *date, shown_sums(handover_row_));
  if (outcome.result == HandoverResult::kChanged) {
    // The user hands over the figures he sees: show the new ones first.
    fill_cashier_summary();
    fill_handover_amounts(1);
    return show_notice(outcome.message, {}, NoticeIcon::kInformation);
  }
  // The entry row and the panel stay as they are, so the user can try again without entering
  // everything anew.
  if (outcome.result == HandoverResult::kFailed) return show_error(outcome.message);
  // The summary is read again before the notice, so the successor's row already shows the carried
  // cash behind it.
  fill_cashier_summary();
  reset_entry_row();
  图片框1->hide();
  show_notice(kHandoverDoneMessage, {}, NoticeIcon::kInformation);
}

void CashierHandoverWindow::show_cashier_detail() {
  const int row = 收银表->current_row();
  // Row 0 is the caption row, and a lower value means nothing is selected.
  if (row < 1) return show_notice(kChooseNameMessage, {}, NoticeIcon::kNone);
  const QString cashier = 收银表->text(row, 0);
  // His own takings: those under his name of now and under a name he gave up that no
  // other operator has been given since.
  if (!administrator_ && core::recorded_operator_name_now(cashier) != core::operator_name_now(session_.operator_name))
    return show_error(kNoRightMessage);
  // Lists the records not marked as received, so carry-overs are left out. With 300 of open cash
  // and 200 carried, the cash total there is 300 while the summary shows a balance of 500.
  auto* detail = new CashierDetailWindow(files_.statement, false, cashier, kHandoverDetailSuffix, files_.password);
  detail->open_non_modal(nullptr);
}

// The order matters: the grid takes its width from the heading, the panel from the grid, and the
// entry row from the panel, so each must be placed before the next one reads it.
void CashierHandoverWindow::layout_cashier_handover() {
  const int w = width(), h = height();
  标签1->setGeometry(8, 标签1->y(), w - 16, 标签1->height());
  // At a height of 486 the grid starts at 40 and gets 394, ending at 434, which leaves 4 pixels
  // above the button frame at 438.
  收银表->setGeometry(8, 收银表->y(), 标签1->width(), std::max(0, h - 收银表->y() - 外形框1->height() - 12));
  外形框1->move((w - 外形框1->width()) / 2, h - 外形框1->height() - 8);
  // Ends 8 pixels above the bottom, like the button frame, and so covers those buttons while it is
  // shown.
  图片框1->setGeometry(收银表->x(), h - 图片框1->height() - 8, 收银表->width(), 图片框1->height());
  交班表->resize(std::max(0, 图片框1->width() - 2 * 交班表->x()), 交班表->height());
  交班标题->resize(交班表->width(), 交班标题->height());
  交班框->move(交班表->x() + 交班表->width() - 交班框->width(), 交班框->y());
  收银表->set_column_width(0, 收银表->width() * 15 / 100);
  // 15 percent and seven times 12 make 99, just short of the full width.
  for (int c = 1; c < 8; ++c) 收银表->set_column_width(c, 收银表->width() * 12 / 100);
  // Dividing by slightly more than nine keeps the nine columns within the grid: a width of 744
  // gives 81 each, 729 in all.
  for (int c = 0; c < 9; ++c) 交班表->set_column_width(c, int(交班表->width() / 9.1));
}

// ---- the receipt history ------------------------------------------------------

ReceiptHistoryWindow::ReceiptHistoryWindow(const core::Session& session, QWidget* parent)
    : FormWindow(kReceiptHistoryTitle, QSize(800, 500), parent),
      session_(session),
      archive_(program_table(kArchiveTable)),
      work_table_(scratch_table_file(QStringLiteral("lsglk"), new_window_suffix(QStringLiteral("ls")))),
      // Until its first query a window prints under the title the last query left.
      history_title_(state.history_title) {
  resize(design_size());
  标签1 = heading(this, "标签1", QRect(0, 0, 800, 32), QStringLiteral("  历史收款查询"));
  外形框1 = unit<QFrame>(this, "外形框1", QRect(0, 44, 800, 40));
  unit<QLabel>(外形框1, "开始标签", QRect(8, 9, 32, 22), QStringLiteral("开始"));
  日期框1 = period_date_box(外形框1, "日期框1", QRect(40, 9, 110, 22));
  unit<QLabel>(外形框1, "结束标签", QRect(158, 9, 32, 22), QStringLiteral("结束"));
  日期框2 = period_date_box(外形框1, "日期框2", QRect(190, 9, 110, 22));
  unit<QLabel>(外形框1, "收银员标签", QRect(310, 9, 44, 22), QStringLiteral("收银员"));
  组合框1 = unit<platform::ui::ComboBox>(外形框1, "组合框1", QRect(356, 8, 110, 24));
  按钮2 = unit<QPushButton>(外形框1, "按钮2", QRect(476, 8, 72, 24), QStringLiteral("收银查询"));
  按钮3 = unit<QPushButton>(外形框1, "按钮3", QRect(552, 8, 72, 24), QStringLiteral("交班汇总"));
  按钮1 = unit<QPushButton>(外形框1, "按钮1", QRect(628, 8, 60, 24), QStringLiteral("打印"));
  历史明细 = unit<QPushButton>(外形框1, "历史明细", QRect(692, 8, 60, 24), QStringLiteral("明细"));
  历史表 = unit<platform::ui::Grid>(this, "历史表", QRect(8, 88, 784, 400));
  历史表->set_editable(false);

  // The flag picks the records: false for receipts, true for the carry-overs left by handovers.
  connect(按钮2, &QPushButton::clicked, this, [this] { run_history_query(false); });
  connect(按钮3, &QPushButton::clicked, this, [this] { run_history_query(true); });
  connect(按钮1, &QPushButton::clicked, this, [this] { print_history(); });
  connect(历史明细, &QPushButton::clicked, this, [this] { show_history_detail(); });
  connect(历史表, &platform::ui::Grid::double_clicked, this, [this] { show_history_detail(); });
}

void ReceiptHistoryWindow::on_created() {
  maximise();
  历史表->set_row_count(1);
  历史表->set_column_count(8);
  for (int c = 0; c < 8; ++c) 历史表->set_text(0, c, kHistoryCaptions[c]);
  历史表->set_range_alignment(0, 0, 0, 7, platform::ui::kAlignCentre);
  // Filling the list would otherwise send change signals for a choice the user did not make.
  const QSignalBlocker quiet(组合框1);
  // Must stay the first entry, as run_history_query() takes index 0 for every cashier. The default
  // below also rests on it: findText() gives -1 for an unknown name, which is raised to 0.
  组合框1->addItem(kAllCashiers);
  组合框1->addItems(distinct_field_texts(archive_, session_.table_password, kPayeeField));
  // The cashier logged in, by his name of now (the session keeps the name of the
  // login, which he may have given up since), when the archive knows it; otherwise
  // every cashier.
  组合框1->setCurrentIndex(std::max(0, 组合框1->findText(core::operator_name_now(session_.operator_name))));
  // Sets the column widths, which needs the eight columns made above.
  on_size_changed();
}

void ReceiptHistoryWindow::on_size_changed() {
  const int w = width(), h = height();
  标签1->setGeometry(0, 标签1->y(), w, 标签1->height());
  外形框1->setGeometry(外形框1->x(), 标签1->height() + 12, w, 外形框1->height());
  // With a heading 32 high the frame starts at 44, and its height of 40 puts the grid at 88.
  const int top = 外形框1->y() + 外形框1->height() + 4;
  历史表->setGeometry(8, top, std::max(0, w - 16), std::max(0, h - top - 12));
  历史表->set_column_width(0, 历史表->width() * 15 / 100);
  // Hides the second column, whose text is empty in each history row.
  历史表->set_column_width(1, 0);
  for (int c = 2; c < 8; ++c) 历史表->set_column_width(c, 历史表->width() * 12 / 100);
}

void ReceiptHistoryWindow::on_about_to_destroy() {
  // Tables are closed before the work table is removed, because Windows can refuse to delete a
  // file that is still open.
  platform::db::close_all_tables();
  remove_scratch_tables({work_table_});
}

void ReceiptHistoryWindow::run_history_query(bool received) {
  const QDate start = 日期框1->date(), end = 日期框2->date();
  // Equal dates pass and ask for a single day.
  if (start > end) return show_error(kCommissionPeriodRefusal);
  if (组合框1->currentIndex() < 0) return show_notice(kChooseCashierMessage, {}, NoticeIcon::kInformation);
  HistoryQuery query{start, end, received, std::nullopt};
  // Index 0 leaves the cashier unset, which the query takes as everyone.
  if (组合框1->currentIndex() != 0) query.cashier = 组合框1->currentText();
  bool empty = false;
  QString error;
  // A failed copy returns before the period or the title changes, so the rows still shown keep the
  // ones they belong to.
  if (!copy_history_records(archive_, work_table_, session_.table_password, query, &empty, &error))
    return show_notice(error, {}, NoticeIcon::kNone);
  QList<CashierSums> rows;
  if (!empty && !history_summary(work_table_, session_.table_password, &rows, &error))
    show_notice(error, {}, NoticeIcon::kNone);
  // Kept even when no rows follow, so a printout names the period asked for and not dates changed
  // in the boxes afterwards.
  shown_period_ = {start, end};
  if (empty || rows.isEmpty()) {
    // No rows of an earlier query stay under this one's question.
    show_rows(历史表, {});
    return show_notice(kNoHistoryMessage, {}, NoticeIcon::kInformation);
  }
  QList<QStringList> texts;
  for (const CashierSums& row : rows) texts << history_row_texts(row);
  show_rows(历史表, texts);
  // In a carry-over the payee is the successor, so the same column needs another caption for each
  // kind of query.
  历史表->set_text(0, 0, received ? QStringLiteral("接班人") : QStringLiteral("收款人"));
  // Also tells show_history_detail() which kind of query filled the grid, so it is more than a
  // text to print.
  history_title_ = received ? kHandoverQueryTitle : kReceiptQueryTitle;
  // Shared by the windows, so one opened later starts with this title.
  state.history_title = history_title_;
}

QString ReceiptHistoryWindow::print_title() const {
  // Before the first query there is no period to show, and the dates now in the boxes stand in for
  // it.
  const auto [start, end] = shown_period_.value_or(std::pair{日期框1->date(), 日期框2->date()});
  return history_print_title(history_title_, start, end);
}

void ReceiptHistoryWindow::print_history() { core::print_grid_with_title(历史表, print_title()); }

void ReceiptHistoryWindow::show_history_detail() {
  if (历史表->current_row() < 1) return show_notice(kChooseNameMessage, {}, NoticeIcon::kNone);
  // The detail lists the records of this window's last 收银查询, whatever another
  // window queried since; a window that ran none has nothing to list.
  if (history_title_ != kReceiptQueryTitle || !shown_period_ || !platform::db::table_file_exists(work_table_)) return;
  // Named by the period its records were queried for, not by what the boxes say now.
  const auto [start, end] = *shown_period_;
  // The work table already holds just the period and kind queried, so the detail needs the
  // cashier's name alone. The false flag fits, since the test above lets through receipts only.
  auto* detail = new CashierDetailWindow(work_table_, false, 历史表->text(历史表->current_row(), 0),
                                         history_detail_suffix(start, end), session_.table_password);
  detail->open_non_modal(nullptr);
}

}  // namespace statistics
