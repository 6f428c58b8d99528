/*
 * Carries the shared behaviour of the ledger windows: it builds the widgets, takes a year, draws a
 * finished page into the grid and sends that grid to print. The constructor only creates the
 * controls; start_period then fills the period boxes and prepares the tables. A derived window
 * asks year_switch_asked and period_or_refusal before it builds a page, and hands the result to
 * show_page. ledger_year_ holds the year last prepared successfully, while page_year_ belongs to
 * the page on screen, so the two may differ from each other and from the year box. Longer steps go
 * through run_busy, whose timer also answers busy().
 */
#include "accounting/books/ledger_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include "core/shared/busy_window.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::Grid;

namespace {

// Colour numbers in the form that set_text_colour and colour_from_number read. They are not QRgb
// values, in which 255 would be blue.
constexpr int kRed = 255;
constexpr int kBlack = 0;
constexpr int kBannerHeight = 44;
constexpr int kPanelHeight = 30;
constexpr int kMargin = 8;

}  // namespace

// The positions given here are starting values that lay_out_frame replaces. No year is taken yet:
// ledger_year_ and page_year_ stay empty until start_period and set_page_year.
LedgerWindow::LedgerWindow(const QString& caption, const LedgerFiles& files, const QString& company,
                           const char* grid_name, const char* title_name, QWidget* parent)
    : FormWindow(caption, QSize(1000, 640), parent),
      files_(files),
      held_sources_(hold_ledger_sources(files)),
      company_(company) {
  欢迎图片框 = platform::ui::unit<QLabel>(this, "欢迎图片框", QRect(0, 0, 1000, kBannerHeight));
  欢迎图片框->setAutoFillBackground(true);
  欢迎图片框->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                           "stop:0 #1d4f91, stop:1 #6fa3d8);"));
  title_label_ = platform::ui::unit<QLabel>(欢迎图片框, title_name, QRect(16, 0, 900, kBannerHeight), caption);
  title_label_->setStyleSheet(QStringLiteral("color: white; font-size: 18pt; font-weight: bold;"));

  上月框 = platform::ui::unit<QFrame>(this, "上月框", QRect(0, kBannerHeight, 800, kPanelHeight));
  上月图片框 = platform::ui::unit<QFrame>(上月框, "上月图片框", QRect(400, 3, 330, 24));
  上月标签 = platform::ui::unit<QLabel>(上月框, "上月标签", QRect(320, 3, 80, 24), QStringLiteral("上月参考"));
  上月标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The loop runs over the addresses of the member pointers, so that each new box is stored in its
  // member; the same address picks its object name.
  for (QLineEdit** box : {&编辑框2, &编辑框3, &编辑框7}) {
    const char* name = box == &编辑框2 ? "编辑框2" : box == &编辑框3 ? "编辑框3" : "编辑框7";
    *box = platform::ui::unit<QLineEdit>(上月图片框, name, QRect(0, 0, 110, 24), QStringLiteral("*"));
    (*box)->setReadOnly(true);
    (*box)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The lambda needs the widget pointer itself, by value, because the loop variable is gone when
    // the text changes later.
    QLineEdit* b = *box;
    connect(b, &QLineEdit::textChanged, this, [this, b] { colour_by_sign(b); });
  }

  grid_ = platform::ui::unit<Grid>(this, grid_name, QRect(kMargin, kBannerHeight + kPanelHeight, 800, 500));
  grid_->set_editable(false);
  grid_->set_column_count(kLedgerColumns);
  // The caption row and one empty row under it; clear_page and show_page go down to the caption
  // row alone.
  grid_->set_row_count(2);
  grid_->set_fixed_rows(1);
  grid_->set_fixed_columns(0);
  for (int c = 0; c < kLedgerColumns; ++c) grid_->set_text(0, c, kLedgerCaptions[c]);
  grid_->set_range_alignment(0, 0, 0, kLedgerColumns - 1, platform::ui::kAlignCentre);
  grid_->set_range_bold(0, 0, 1, kLedgerColumns - 1, true);

  外形框1 = platform::ui::unit<QFrame>(this, "外形框1", QRect(810, kBannerHeight, kRightPanelWidth, 580));
  外形框1->setFrameShape(QFrame::StyledPanel);
  透明标签3 = platform::ui::unit<QLabel>(外形框1, "透明标签3", QRect(8, 10, 48, 22), QStringLiteral("年度："));
  编辑框5 = platform::ui::unit<QLineEdit>(外形框1, "编辑框5", QRect(58, 10, 120, 22));
  透明标签4 = platform::ui::unit<QLabel>(外形框1, "透明标签4", QRect(8, 38, 48, 22), QStringLiteral("月份："));
  编辑框6 = platform::ui::unit<QLineEdit>(外形框1, "编辑框6", QRect(58, 38, 120, 22));
  名称列表 = platform::ui::unit<platform::ui::List>(外形框1, "名称列表", QRect(8, 100, 174, 380));
  组合框1 = platform::ui::unit<QComboBox>(外形框1, "组合框1", QRect(8, 70, 174, 22));
  三栏打印按钮 = platform::ui::unit<QPushButton>(外形框1, "三栏打印按钮", QRect(8, 540, 84, 28), QStringLiteral("打印"));
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
}

// The boxes are filled first because the year is taken from the year box's text. ledger_year_
// changes only when prepare_ledger succeeds; after a failure it keeps its former value and the
// error is shown once the busy step is over.
void LedgerWindow::start_period() {
  const QDate today = platform::text::today();
  编辑框5->setText(QString::number(today.year()));
  编辑框6->setText(QString::number(today.month()));
  QString error;
  run_busy([&] {
    if (!prepare_ledger(files_, &error)) return;
    ledger_year_ = 编辑框5->text();
  });
  if (!error.isEmpty()) show_error(error);
}

// True means that the question was put, whatever the answer, so the caller stops even after a Yes.
// With 2026 loaded, typing 2025 asks; No writes 2026 back, Yes empties the page and prepares 2025.
bool LedgerWindow::year_switch_asked() {
  // The year loaded, typed in another form, is no other year to ask about.
  if (same_ledger_year(编辑框5->text(), ledger_year_)) return false;
  const auto answer = platform::ui::message_box(kLedgerYearQuestion + 编辑框5->text(), QStringLiteral("询问?"),
                                                platform::ui::MessageIcon::kQuestion,
                                                platform::ui::MessageButtons::kYesNo);
  if (answer != platform::ui::MessageAnswer::kYes) {
    编辑框5->setText(ledger_year_);
    return true;
  }
  // The old page goes before the new year is prepared, so a failure leaves an empty grid and not
  // figures of the former year. ledger_year_ then still names the former year, and the next call
  // asks again.
  clear_page();
  year_switched();
  QString error;
  run_busy([&] {
    if (!prepare_ledger(files_, &error)) return;
    ledger_year_ = 编辑框5->text();
  });
  if (!error.isEmpty()) show_error(error);
  return true;
}

// The caller words the refusal, and a nullopt result means that the user has already been told.
std::optional<LedgerPeriod> LedgerWindow::period_or_refusal(const QString& refusal) {
  const std::optional<LedgerPeriod> period = ledger_period(编辑框5->text(), 编辑框6->text());
  if (!period) platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kWarning);
  return period;
}

// Row 0 holds the captions and must stay. Emptying a box that held text also fires textChanged,
// which turns a red one black again.
void LedgerWindow::clear_page() {
  grid_->set_row_count(1);
  page_year_.clear();
  for (QLineEdit* box : {编辑框2, 编辑框3, 编辑框7}) box->clear();
}

// Rows are appended under the caption row, between begin_update and end_update. The page's year is
// not set here: the caller gives it through set_page_year, after any clear_page, which would wipe
// it.
void LedgerWindow::show_page(const LedgerPage& page, bool centre_total_rows) {
  grid_->begin_update();
  grid_->set_row_count(1);
  for (const LedgerRow& row : page.rows) {
    const int r = grid_->append_row();
    for (int c = 0; c < kLedgerColumns; ++c) grid_->set_text(r, c, row.cells[static_cast<size_t>(c)]);
    switch (row.kind) {
      case LedgerRow::Kind::kCarriedOver:
        grid_->set_text_colour(r, kLedgerSummaryColumn, kRed);
        if (centre_total_rows) grid_->set_alignment(r, kLedgerSummaryColumn, platform::ui::kAlignCentre);
        break;
      case LedgerRow::Kind::kLine:
        grid_->set_alignment(r, kLedgerSummaryColumn, platform::ui::kAlignLeft);
        grid_->set_range_alignment(r, 4, r, 6, platform::ui::kAlignRight);
        break;
      case LedgerRow::Kind::kMonthTotal:
      case LedgerRow::Kind::kYearTotal:
        grid_->set_text_colour(r, kLedgerSummaryColumn, kRed);
        grid_->set_range_alignment(r, 4, r, 6, platform::ui::kAlignRight);
        grid_->set_range_bold(r, 4, r, 6, true);
        // Columns 0 to 3 include the summary column, so the total's caption is centred together
        // with the date and number cells.
        if (centre_total_rows) grid_->set_range_alignment(r, 0, r, 3, platform::ui::kAlignCentre);
        break;
    }
  }
  grid_->end_update();
  // Setting these texts runs colour_by_sign through textChanged, so a negative figure turns red
  // without a call here.
  编辑框2->setText(page.earlier_debit);
  编辑框3->setText(page.earlier_credit);
  编辑框7->setText(page.start_balance);
}

// The array reference makes the compiler insist on exactly seven percentages. The widths follow
// the grid's present width, so this belongs after lay_out_frame. Division drops fractions: 15
// percent of 794 gives 119, and the columns may together fall a few pixels short of the grid.
void LedgerWindow::set_column_widths(const int (&percents)[kLedgerColumns]) {
  const int width = grid_->width();
  for (int c = 0; c < kLedgerColumns; ++c) grid_->set_column_width(c, width * percents[c] / 100);
}

// The grid gets what the right-hand panel leaves. At 1000 by 640 with a panel 190 wide, strip is
// 802, the grid is 794 wide and starts at 74 with a height of 558. The max calls keep those sizes
// from going negative in a very small window.
int LedgerWindow::lay_out_frame() {
  const int w = width();
  const int h = height();
  欢迎图片框->setGeometry(0, 0, w, kBannerHeight);
  title_label_->setGeometry(16, 0, std::max(0, w - 32), kBannerHeight);
  const int strip = std::max(0, w - 外形框1->width() - kMargin);
  上月框->setGeometry(0, kBannerHeight, strip, kPanelHeight);
  const int top = kBannerHeight + kPanelHeight;
  grid_->setGeometry(kMargin, top, strip - kMargin, std::max(0, h - top - kMargin));
  外形框1->setGeometry(w - 外形框1->width(), kBannerHeight, 外形框1->width(), std::max(0, h - kBannerHeight - kMargin));
  // The three panel boxes stand over the grid's three amount columns.
  const int g = grid_->width();
  // The 55 and 42 percent must agree with the percentages passed to set_column_widths, or the
  // boxes drift off their columns. For a grid 794 wide the frame starts at 444 and is 333 wide,
  // which gives three boxes of 111.
  上月图片框->setGeometry(kMargin + g * 55 / 100, 3, g * 42 / 100, 24);
  const int box = 上月图片框->width() / 3;
  编辑框2->setGeometry(0, 0, box, 24);
  编辑框3->setGeometry(box, 0, box, 24);
  编辑框7->setGeometry(2 * box, 0, box, 24);
  上月标签->move(上月图片框->x() - 上月标签->width(), 3);
  return g;
}

bool LedgerWindow::run_busy(const std::function<void()>& work) {
  return core::run_with_busy_window(时钟1, this, work);
}

// The timer that run_busy hands to the busy window serves as the flag: a period other than 0 means
// that a step is running.
bool LedgerWindow::busy() const { return core::timer_period(时钟1) != 0; }

// The fields are filled by position, so their order in PagePrint matters; the three column ends
// keep their defaults 4, 4 and 7.
void LedgerWindow::print_page(const QString& title, const QString& left_text,
                              const std::function<void(platform::print::Report&)>& rewrite) {
  print_report({title, left_text, kLedgerPrintSection, QStringLiteral("7")}, rewrite);
}

// Works in two steps: print_grid_report turns the grid as it stands into a report and page setup,
// then show_grid_report puts them out. Between the two, rewrite may alter the report.
void LedgerWindow::print_report(const PagePrint& print,
                                const std::function<void(platform::print::Report&)>& rewrite) {
  const QString& title = print.title;
  core::GridReportHeading heading;
  heading.type = 2;
  heading.left_text = print.left_text;
  heading.right_text = unit_text();
  heading.left_end = print.left_end;
  heading.middle_end = print.middle_end;
  heading.right_end = print.right_end;
  core::GridReportRequest request;
  request.settings_file = files_.print_settings();
  request.section = print.section;
  request.title = title;
  request.paper = print.paper;
  request.orientation = QStringLiteral("1");
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,11");
  request.row_height = QStringLiteral("60");
  request.heading = heading;
  platform::print::Report report;
  platform::print::PageSetup page;
  // Nothing to print: the printer has said so, and an empty report is not shown.
  if (!core::print_grid_report(*grid_, request, &report, &page)) return;
  // The default argument is an empty function, and calling that would throw.
  if (rewrite) rewrite(report);
  if (!core::show_grid_report(report, page, request.settings_file, print.section, title, this))
    show_error(QStringLiteral("打印失败"));
}

// Flags match columns by position: 1, 1, 0 hides the third column. Columns beyond the end of the
// list, or with any other flag, keep their width. Nothing is widened again here, so a column
// hidden earlier comes back only through set_column_widths.
void LedgerWindow::hide_unprinted_columns(const QString& section, const QString& default_flags) {
  const QStringList flags = core::split_print_fields(
      platform::settings::ini_read(files_.print_settings(), section, core::kPrintKeyFields, default_flags));
  for (int i = 0; i < flags.size() && i < grid_->column_count(); ++i) {
    if (flags[i] == QStringLiteral("0")) grid_->set_column_width(i, 0);
  }
}

// The row height is the caller's, empty when left out, whereas print_report always asks for 60.
void LedgerWindow::open_print_setup(const QString& caption, const QString& section, const QString& default_flags,
                                    const QString& row_height) {
  core::PrintSetupJob job;
  job.grid = grid_;
  job.settings_file = files_.print_settings();
  job.window_caption = caption;
  job.caller_caption = title_label_->text();
  job.section = section;
  job.defaults.paper = QStringLiteral("7");
  job.defaults.orientation = QStringLiteral("1");
  job.defaults.title_font = QStringLiteral("黑体,14");
  job.defaults.table_font = QStringLiteral("宋体,11");
  job.defaults.row_height = row_height;
  job.defaults.fields = default_flags;
  job.apply_flag = 1;
  job.title_lock = 1;
  core::print_setup_launcher(job, this);
}

// The message comes first and the lists are read again only from the event loop. With this window
// as the context object, Qt drops the queued call if the window is destroyed before then.
void LedgerWindow::subject_gone(const QString& name) {
  platform::ui::message_box(gone_ledger_subject_message(name), QString(),
                            platform::ui::MessageIcon::kWarning);
  // Not inside the list's own event (current item, activation), which asked for the page.
  QMetaObject::invokeMethod(
      this, [this] { reread_subjects(); }, Qt::QueuedConnection);
}

void LedgerWindow::show_error(const QString& text) {
  platform::ui::message_box(text, QString(), platform::ui::MessageIcon::kError);
}

// Runs at each text change of a panel box: "-12.50" turns red, while a positive figure or an empty
// box turns black, which also undoes the red of the page before.
void LedgerWindow::colour_by_sign(QLineEdit* box) {
  // The box shows a figure the ledger wrote (to_text: no "-0"), never a typed one.
  const bool negative = box->text().trimmed().startsWith(u'-');
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, platform::ui::colour_from_number(negative ? kRed : kBlack));
  box->setPalette(palette);
}

}  // namespace accounting
