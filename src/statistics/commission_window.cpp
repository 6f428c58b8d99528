/*
 * Drives one commission report from the choice on the form to the printed grid. A click on a way
 * fills the method list; a run gathers dates, way, method and person into one CommissionChoice,
 * has check_commission_choice judge it, and only an accepted choice reaches run_commission_report.
 * The run leaves its title in commission_report_title_, which printing reads, so a print is headed
 * by the last run and not by what the boxes hold now.
 */
#include "statistics/commission_window.h"

#include "core/shared/grid_print.h"
#include "statistics/commission_grid.h"
#include "statistics/hub_actions.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

CommissionWindow::CommissionWindow(const core::Session& session, QWidget* parent)
    : CommissionForm(kCommissionStatisticsTitle, QStringLiteral("3、统计方法"), QStringLiteral("4、选择提成人"),
                     session, parent) {
  选择框4 = unit<QLabel>(对账操作框, "选择框4", QRect(196, 6, 130, 20), QStringLiteral("2、选择统计方式"));
  单选框1 = unit<QRadioButton>(对账操作框, "单选框1", QRect(196, 28, 100, 22), QStringLiteral("明细统计"));
  单选框2 = unit<QRadioButton>(对账操作框, "单选框2", QRect(196, 52, 100, 22), QStringLiteral("汇总统计"));
  for (QWidget* shifted : std::initializer_list<QWidget*>{选择框3, 方法框, 选择框2, 提成人框})
    shifted->move(shifted->x() + 140, shifted->y());
  fill_person_box(kAllCommissionPersons, {});

  connect(单选框1, &QRadioButton::clicked, this, [this] { way_clicked(CommissionWay::kDetail); });
  connect(单选框2, &QRadioButton::clicked, this, [this] { way_clicked(CommissionWay::kSummary); });
  connect(统计, &QPushButton::clicked, this, [this] { run_statistics(); });
  connect(打印按钮, &QPushButton::clicked, this, [this] { print_report(); });
}

void CommissionWindow::on_created() {
  maximise();
  year_ = 日期框1->date().year();
  fill_person_box(kAllCommissionPersons, commission_person_names(session_.staff_folder, session_.table_password));
}

CommissionWay CommissionWindow::way() const {
  if (单选框1->isChecked()) return CommissionWay::kDetail;
  if (单选框2->isChecked()) return CommissionWay::kSummary;
  return CommissionWay::kNone;
}

void CommissionWindow::way_clicked(CommissionWay chosen) {
  // A call for a way whose radio is not the checked one does nothing, so the list cannot part from
  // the radios.
  if (way() != chosen || listed_way_ == chosen) return;
  listed_way_ = chosen;
  方法框->clear();
  方法框->addItems(commission_method_items(chosen));
  // Filling an emptied combo box makes its first item current; this takes that back, so the user
  // has to pick a method.
  方法框->setCurrentIndex(-1);
}

void CommissionWindow::run_statistics() {
  CommissionChoice choice;
  choice.start = 日期框1->date();
  choice.end = 日期框2->date();
  choice.way = way();
  choice.method_position = 方法框->currentIndex();
  choice.method_text = 方法框->currentText();
  choice.person_position = shown_person_position();
  choice.person_text = typed_person();
  const CommissionRefusal refusal = check_commission_choice(choice);
  // The year follows the start date whenever the period is in order, even when the choice is
  // refused for another reason such as a missing method. A reversed period leaves the earlier
  // year.
  if (choice.start <= choice.end) year_ = choice.start.year();
  if (!refusal.message.isEmpty()) {
    show_notice(refusal.message, refusal.title, refusal.icon);
    return;
  }
  take_period();
  CommissionReport report;
  QString error;
  const bool ok = run_commission_report(period_, commission_method(choice.way, choice.method_position),
                                        chosen_person(choice.person_position, choice.person_text), &report,
                                        &error);
  // Grid and title are replaced after a failed run too, then with an empty report; the reason
  // follows as a notice.
  show_commission_report(提成统计表, report);
  commission_report_title_ = commission_report_title(choice.way, choice.person_position, choice.person_text);
  if (!ok) show_notice(error, {}, NoticeIcon::kNone);
}

void CommissionWindow::print_report() {
  core::print_grid_with_title_alt(提成统计表, commission_report_title_);
}

}  // namespace statistics
