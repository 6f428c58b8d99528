/*
 * Shows four statements on tab pages, one grid per statement, and lets the user lay them out, type
 * into them, compute and print them. The texts live in the sheets of state_: draw_sheet copies a
 * sheet to its grid, and keep_typed_texts carries typed texts back from the grid to the sheet.
 * Laying out, computing and closing call keep_typed_texts first, so that their questions about
 * typed texts rest on what the grid holds at that moment. Printing takes the grid itself. The
 * selected tab sets state_.current, which decides the statement the buttons act on.
 */
#include "accounting/reports/statements_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/shared/grid_report.h"
#include "core/shared/print_setup_window.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace accounting {

using platform::ui::Grid;

namespace {

// The strips stack without overlap: the title ends at 36, the tool bar spans 36 to 66, the boxes
// 40 to 64, and the tabs start at 72.
constexpr int kStatementsTitleHeight = 36;
constexpr int kPeriodTop = 40;
constexpr int kTabTop = 72;

const QString kCashFlowJob = QStringLiteral("现金流量打印设置");

}  // namespace

// Creates the units and connections alone; on_created fills the sheets, draws the grids and sets
// the boxes.
StatementsWindow::StatementsWindow(const StatementFiles& files, const QString& company, const QDate& today,
                                   QWidget* parent)
    : FormWindow(kStatementsWindowTitle, QSize(1000, 680), parent),
      held_sources_(hold_report_sources(VoucherFiles{files.books_folder, QString(), QString(), files.password})),
      company_(company),
      today_(today) {
  state_.files = files;
  标签1 = platform::ui::unit<QLabel>(this, "标签1", QRect(0, 0, 1000, kStatementsTitleHeight));
  标签1->setAlignment(Qt::AlignCenter);
  标签1->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
  标签7 = platform::ui::unit<QLabel>(this, "标签7", QRect(12, kPeriodTop, 72, 24), QStringLiteral("编制日期："));
  编辑框1 = platform::ui::unit<QLineEdit>(this, "编辑框1", QRect(86, kPeriodTop, 60, 24));
  标签2 = platform::ui::unit<QLabel>(this, "标签2", QRect(150, kPeriodTop, 20, 24), QStringLiteral("年"));
  编辑框2 = platform::ui::unit<QLineEdit>(this, "编辑框2", QRect(172, kPeriodTop, 36, 24));
  标签3 = platform::ui::unit<QLabel>(this, "标签3", QRect(212, kPeriodTop, 20, 24), QStringLiteral("月"));

  主要报表选择夹 = platform::ui::unit<QTabWidget>(this, "主要报表选择夹", QRect(8, kTabTop, 984, 600));
  // The page order must match kStatementKinds, because select_current_statement uses the tab index
  // as an index into it.
  grids_ = add_statement_pages(主要报表选择夹, QRect(4, 4, 968, 560), {&资产表, &利润表, &利润分配表, &现金流量表});

  工具条1 = platform::ui::unit<platform::ui::ToolBar>(this, "工具条1", QRect(640, kPeriodTop - 4, 340, 30));
  工具条1->add_button(QStringLiteral("打开模版"), [this] { lay_out_statement(); });
  工具条1->add_button(QStringLiteral("生成"), [this] { compute_statement(); });
  工具条1->add_button(QStringLiteral("打印"), [this] { print_statement(); });
  工具条1->add_button(QStringLiteral("打印设置"), [this] { open_statement_print_setup(); });
  // Connected after the pages are added, so adding them does not yet switch the statement.
  connect(主要报表选择夹, &QTabWidget::currentChanged, this, [this] { select_current_statement(); });
  // Formulas already laid out follow a rename at once, without reading the template again. The
  // callback holds this window's pointer, so the listener must not outlive the window.
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        carry_statement_formulas(&state_, kind, before, after);
      });
}

StatementsWindow::~StatementsWindow() { core::stop_listening_to_formula_renames(rename_listener_); }

void StatementsWindow::on_created() {
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("77"));
  标签1->setText(statement_section(StatementKind::kBalanceSheet).title);
  QString error;
  if (!start_statements(&state_, state_.files, &error)) {
    platform::ui::message_box(QStringLiteral("无法写入报表模板：") + error, QString(),
                              platform::ui::MessageIcon::kError);
  }
  // Drawn even when the template could not be written: start_statements gives every page its
  // header-only sheet before it tries the write.
  for (StatementKind kind : kStatementKinds) draw_sheet(kind);
  编辑框1->setText(QString::number(today_.year()));
  编辑框2->setText(QString::number(today_.month()));
  maximise();
  主要报表选择夹->setCurrentIndex(0);
  // Called directly because setCurrentIndex emits no currentChanged when page 0 is already the
  // current one.
  select_current_statement();
}

// The tabs are resized before the tool bar, whose place is taken from their width. In a window
// 1000 by 680 the tabs become 984 by 600 and the tool bar, 340 wide, moves to x = 636. Column
// widths come last, since they are shares of the fitted grids' width.
void StatementsWindow::on_size_changed() {
  const int w = width();
  const int h = height();
  标签1->setGeometry(0, 0, w, kStatementsTitleHeight);
  主要报表选择夹->setGeometry(8, 主要报表选择夹->y(), w - 16, h - 主要报表选择夹->y() - 8);
  工具条1->move(主要报表选择夹->width() - 工具条1->width() - 8, 工具条1->y());
  fit_statement_pages(主要报表选择夹, grids_);
  for (StatementKind kind : kStatementKinds) set_column_widths(kind);
}

void StatementsWindow::select_current_statement() {
  const int page = 主要报表选择夹->currentIndex();
  // QTabWidget gives -1 when it has no page; the statement and title then stay as they are.
  if (page < 0 || page >= kStatementCount) return;
  state_.current = kStatementKinds[page];
  标签1->setText(statement_section(state_.current).title);
}

void StatementsWindow::set_column_widths(StatementKind kind) {
  grid_of(kind)->set_column_percents(statement_layout(kind).widths);
}

// Makes the grid the same size as the sheet, which keep_typed_texts relies on when it compares the
// two cell by cell.
void StatementsWindow::draw_sheet(StatementKind kind) {
  Grid* grid = grid_of(kind);
  const StatementSheet& sheet = state_.page(kind).sheet;
  grid->begin_update();
  grid->set_row_count(sheet.row_count());
  grid->set_column_count(sheet.columns);
  for (int r = 0; r < sheet.row_count(); ++r) {
    for (int c = 0; c < sheet.columns; ++c) {
      grid->set_text(r, c, sheet.text(r, c));
      // Code 0 means the sheet sets no alignment, so the grid's own is left alone.
      if (const int code = sheet.alignment(r, c)) grid->set_alignment(r, c, code);
    }
  }
  // The header row is closed to typing; keep_typed_texts accordingly starts at row 1.
  grid->set_range_read_only(0, 0, 0, sheet.columns - 1, true);
  grid->end_update();
  set_column_widths(kind);
}

void StatementsWindow::keep_typed_texts(StatementKind kind) {
  Grid* grid = grid_of(kind);
  StatementSheet& sheet = state_.page(kind).sheet;
  // A grid of another size does not show this sheet, so its cells cannot be matched by row and
  // column.
  if (grid->row_count() != sheet.row_count() || grid->column_count() != sheet.columns) return;
  // The edit in progress is ended before the comparison, so that its text is counted too.
  grid->finish_edit(true);
  for (int r = 1; r < sheet.row_count(); ++r) {
    for (int c = 0; c < sheet.columns; ++c) {
      if (grid->text(r, c) == sheet.text(r, c)) continue;
      // Say a cell held 120 and now reads 130: the page counts as typed and remembers 120. Typing
      // 120 again removes the cell from typed_cells, and with no other such cell the page is no
      // longer typed.
      take_typed_text(&state_.page(kind), r, c, grid->text(r, c));
    }
  }
}

void StatementsWindow::lay_out_statement() {
  // The grid is never stored: what the user typed into it goes with a new layout,
  // which he is asked about first (否 keeps the statement as it is).
  keep_typed_texts(state_.current);
  if (state_.page(state_.current).typed &&
      platform::ui::message_box(kTypedTextsGoQuestion, kStatementsWindowTitle,
                                platform::ui::MessageIcon::kQuestion, platform::ui::MessageButtons::kYesNo,
                                platform::ui::MessageAnswer::kNo) != platform::ui::MessageAnswer::kYes)
    return;
  // This also clears the typed marks and the figures' period, so a printout names the boxes'
  // period until the next computation.
  lay_out_current_statement(&state_);
  draw_sheet(state_.current);
}

bool StatementsWindow::may_close() {
  bool typed = false;
  for (StatementKind kind : kStatementKinds) {
    // Runs for all four statements, even once one is found typed, so that answering no leaves
    // every sheet holding its grid's texts. One question covers them all.
    keep_typed_texts(kind);
    typed = typed || state_.page(kind).typed;
  }
  return !typed || platform::ui::message_box(kTypedTextsCloseQuestion, kStatementsWindowTitle,
                                             platform::ui::MessageIcon::kQuestion, platform::ui::MessageButtons::kYesNo,
                                             platform::ui::MessageAnswer::kNo) == platform::ui::MessageAnswer::kYes;
}

void StatementsWindow::compute_statement() {
  const StatementKind kind = state_.current;
  keep_typed_texts(kind);
  // The figures go where the user may have typed his own: only with his word.
  if (figures_replace_typing(state_) &&
      platform::ui::message_box(kFiguresOverTypingQuestion, kStatementsWindowTitle,
                                platform::ui::MessageIcon::kQuestion, platform::ui::MessageButtons::kYesNo,
                                platform::ui::MessageAnswer::kNo) != platform::ui::MessageAnswer::kYes)
    return;
  platform::ui::set_wait_cursor();
  const ComputeOutcome outcome = compute_current_statement(&state_, 编辑框1->text(), 编辑框2->text());
  // A refusal or an unreadable table leaves the sheet unchanged, so the grid needs no redraw.
  if (outcome.computed) draw_sheet(kind);
  platform::ui::set_normal_cursor();
  // A message can also come with a computed statement: it names the terms whose subject the chart
  // lacks, and the figures are already drawn.
  if (!outcome.message.isEmpty()) {
    platform::ui::message_box(outcome.message, QString(),
                              outcome.error ? platform::ui::MessageIcon::kError
                                            : platform::ui::MessageIcon::kWarning);
  }
}

void StatementsWindow::print_statement() {
  const StatementSection& s = statement_section(state_.current);
  Grid* grid = grid_of(state_.current);
  core::GridReportRequest request =
      statement_print_request(state_.files.template_file(), s.print_section, 标签1->text(), s.printing_paper);
  request.heading.type = 2;
  request.heading.left_text = QStringLiteral("核算单位：") + company_;
  // The period of the figures shown, not what the boxes were changed to since.
  const StatementPage& shown = state_.page(state_.current);
  // figures_year is 0 until a computation succeeds. With figures of 2024/3 and the boxes since
  // changed to 2024/4, the heading says 2024年3月; without figures it repeats the boxes.
  const bool computed = shown.figures_year > 0;
  request.heading.right_text = QStringLiteral("报告时间：") +
                               (computed ? QString::number(shown.figures_year) : 编辑框1->text()) +
                               QStringLiteral("年") +
                               (computed ? QString::number(shown.figures_month) : 编辑框2->text()) +
                               QStringLiteral("月");
  request.heading.left_end = s.head_bounds[0];
  request.heading.middle_end = s.head_bounds[1];
  request.heading.right_end = s.head_bounds[2];
  const bool balance_sheet = state_.current == StatementKind::kBalanceSheet;
  // Holds request by reference, so it may run only while this function does. A report with more
  // columns than the grid has a number column in front, and the number of its last row is blanked
  // for the balance sheet.
  auto lay_out = [grid, &request, balance_sheet](platform::print::Report* report, platform::print::PageSetup* page) {
    if (!core::print_grid_report(*grid, request, report, page)) return false;
    // The totals row of the balance sheet is no numbered item.
    if (balance_sheet && report->column_count() > grid->column_count())
      report->set_text(report->row_count(), 1, QString());
    return true;
  };
  const QString job = state_.current == StatementKind::kCashFlow ? kCashFlowJob : QString();
  print_grid_as_report(lay_out, request.settings_file, request.section, job, this);
}

// Builds its request from the same template file, section and paper as print_statement, so the
// setup applies to what 打印 uses.
void StatementsWindow::open_statement_print_setup() {
  const StatementSection& s = statement_section(state_.current);
  core::PrintSetupJob job = statement_print_setup_job(
      grid_of(state_.current),
      statement_print_request(state_.files.template_file(), s.print_section, 标签1->text(), s.printing_paper));
  job.caption_row = 1;
  core::print_setup_launcher(job, this);
}

}  // namespace accounting
