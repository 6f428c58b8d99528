/*
 * Runs two commission windows, one for tier commissions and one for the shares of linked persons.
 * A click on 统计 checks the choice, takes the period, reads the rate tables again, computes the
 * report, puts it in the grid and keeps its title. Printing works from the grid and the kept
 * texts, not from the boxes, so changing a choice does not alter what is printed until 统计 is
 * clicked again. In the share window the links must be read before they are listed or checked.
 */
#include "statistics/tier_windows.h"

#include <algorithm>
#include <tuple>

#include "core/shared/grid_print.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_settings.h"
#include "documents/editor/document_lookups.h"
#include "statistics/commission_grid.h"
#include "statistics/hub_actions.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

void show_refusal(const CommissionRefusal& refusal) { show_notice(refusal.message, refusal.title, refusal.icon); }

}  // namespace

TierCommissionWindow::TierCommissionWindow(const core::Session& session, QWidget* parent)
    : CommissionForm(kCommissionStatisticsTitle, QStringLiteral("2、统计方法"), QStringLiteral("3、选择提成人"),
                     session, parent) {
  方法框->addItems(tier_method_items());
  // Adding items to an empty combo box selects the first one, so that choice is taken back;
  // check_tier_choice then asks for a method.
  方法框->setCurrentIndex(-1);
  fill_person_box(kAllCommissionPersons, {});
  connect(统计, &QPushButton::clicked, this, [this] { run_commission_statistics(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_report(); });
}

void TierCommissionWindow::on_created() {
  maximise();
  fill_person_box(kAllCommissionPersons, commission_person_names(session_.staff_folder, session_.table_password));
  load_tiers();
}

// Clearing first keeps the rates of an earlier read from surviving a failed one. The load's result
// is dropped, so a failure brings no message.
void TierCommissionWindow::load_tiers() {
  // A missing tier table leaves no tiers: every commission is 0.
  tiers_.clear();
  std::ignore = core::load_commission_tiers(session_.commission_folder, session_.table_password, tiers_);
}

void TierCommissionWindow::run_commission_statistics() {
  // Position and text are read once, so that the check, the report and the title speak of the same
  // choice.
  const int person_position = shown_person_position();
  const QString person_text = typed_person();
  const CommissionRefusal refusal = check_tier_choice(日期框1->date(), 日期框2->date(), 方法框->currentText(),
                                                      方法框->currentIndex(), person_text, true);
  if (!refusal.message.isEmpty()) return show_refusal(refusal);
  take_period();
  // The tiers of now: another workstation may have saved others since this window opened.
  load_tiers();
  CommissionReport report;
  QString error;
  const bool ok = run_tier_report(period_, tier_method(方法框->currentIndex()),
                                  chosen_person(person_position, person_text), tiers_, &report, &error);
  // The report is shown even after a failure: it then has its columns but no rows, so old figures
  // do not stay under the new title.
  show_commission_report(提成统计表, report);
  commission_title_ = commission_report_title(CommissionWay::kSummary, person_position, person_text);
  if (!ok) show_notice(error, {}, NoticeIcon::kNone);
}

void TierCommissionWindow::print_report() { core::print_grid_with_title_alt(提成统计表, commission_title_); }

BusinessExtraWindow::BusinessExtraWindow(const core::Session& session, QWidget* parent)
    : CommissionForm(kBusinessExtraTitle, QStringLiteral("2、统计方法"), QStringLiteral("3、附加名称"), session,
                     parent) {
  方法框->addItems(share_method_items());
  方法框->setCurrentIndex(-1);
  fill_person_box(kAllLinkedPersons, {});
  connect(统计, &QPushButton::clicked, this, [this] { run_share_statistics(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_report(); });
}

void BusinessExtraWindow::on_created() {
  maximise();
  // The links are read first, since list_links fills the box from links_.
  load_links_and_ratios();
  list_links();
  // An empty report gives the grid its captions before the first run.
  CommissionReport empty;
  empty.layout = commission_grid_layout(3, QStringLiteral("关联人名称"), kShareCaption);
  show_commission_report(提成统计表, empty);
}

void BusinessExtraWindow::list_links() {
  QStringList names;
  for (const CommissionLink& link : links_) names << link.name;
  fill_person_box(kAllLinkedPersons, names);
}

// Both loaders return empty results when their table cannot be read, so nothing of an earlier read
// is mixed into a run.
void BusinessExtraWindow::load_links_and_ratios() {
  links_ = load_links(session_.commission_folder, session_.table_password);
  ratios_ = load_split_ratios(session_.commission_folder, session_.table_password);
}

void BusinessExtraWindow::run_share_statistics() {
  const int person_position = shown_person_position();
  const QString person_text = typed_person();
  const CommissionRefusal refusal = check_tier_choice(日期框1->date(), 日期框2->date(), 方法框->currentText(),
                                                      方法框->currentIndex(), person_text, false);
  // kError marks a refused period, which leaves share_period_ as it was; a missing method is
  // refused after the new period text is kept. An empty person passes, as person_needed is false.
  if (refusal.icon == NoticeIcon::kError) return show_refusal(refusal);
  share_period_ = share_period_text(日期框1->date(), 日期框2->date());
  if (!refusal.message.isEmpty()) return show_refusal(refusal);
  take_period();
  // The links and ratios of now: another workstation may have saved others (a link
  // renamed with its documents, a new ratio) since this window opened.
  load_links_and_ratios();
  // A link chosen from the list and renamed or deleted since the list was read: its
  // lines went with its new name, and a run under the old one would show nothing
  // without a word. Said, and the links of now are listed.
  const auto is_link = [&](const CommissionLink& link) { return link.name == person_text; };
  // The position limits this check to names picked from the list; position 0, the entry for all
  // links, and any below it go on to the run. A gone link ends the run here, with the grid and
  // title left as they were.
  if (person_position > 0 && std::none_of(links_.cbegin(), links_.cend(), is_link)) {
    show_notice(documents::kGoneLinkMessage.arg(person_text), kCommissionPromptTitle, NoticeIcon::kQuestion);
    return list_links();
  }
  CommissionReport report;
  QString error;
  const bool ok = run_share_report(period_, tier_method(方法框->currentIndex()),
                                   chosen_person(person_position, person_text), links_, ratios_, &report, &error);
  show_commission_report(提成统计表, report);
  share_title_ = share_report_title(person_position, person_text);
  if (!ok) show_notice(error, {}, NoticeIcon::kNone);
}

QString BusinessExtraWindow::print_settings_file() const {
  return in_folder(session_.commission_folder, core::kPrintSettingsFileName);
}

void BusinessExtraWindow::print_report() {
  core::GridReportRequest request;
  request.settings_file = print_settings_file();
  request.section = kShareReportSection;
  request.title = share_title_;
  request.paper = QStringLiteral("1");
  request.orientation = QStringLiteral("2");
  request.title_font = QStringLiteral("黑体,12");
  request.table_font = QStringLiteral("宋体,10");
  request.row_height = QStringLiteral("60");
  request.heading.type = 2;
  // share_period_ dates from the last click on 统计 that passed the period check; before one it is
  // empty and the label stands alone.
  request.heading.left_text = QStringLiteral("统计时间：") + share_period_;
  request.heading.left_end = 提成统计表->column_count();
  // After "当前没有可打印的内容。" nothing is previewed or printed.
  print_statistics_report(*提成统计表, request, share_title_, this);
}

}  // namespace statistics
