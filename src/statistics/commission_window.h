#pragma once

#include <QRadioButton>

#include "statistics/commission_form.h"

namespace statistics {

// "提成综合统计" under the commission scheme by sales area and goods: a period, the
// detail or summary way with its method, a commission person or all, and the
// report grid 提成统计表, printed under a title that names the person. It opens
// modal and maximised from the hub. The session, its year, its work tables and
// the title of its last run are its own.
class CommissionWindow : public CommissionForm {
  Q_OBJECT

 public:
  explicit CommissionWindow(const core::Session& session, QWidget* parent = nullptr);

  // The year of the start date box, set when the window opens and at each run.
  int year() const { return year_; }
  // The title of the last run, empty before one.
  const QString& report_title() const { return commission_report_title_; }

  QLabel* 选择框4;
  QRadioButton* 单选框1;
  QRadioButton* 单选框2;

  // 单选框1 / 单选框2 clicked: the method list of the way; a click on the way the
  // list already holds keeps the method chosen in it.
  void way_clicked(CommissionWay way);
  void run_statistics();
  void print_report();

 protected:
  void on_created() override;

 private:
  CommissionWay way() const;

  int year_ = 0;
  CommissionWay listed_way_ = CommissionWay::kNone;
  QString commission_report_title_;
};

}  // namespace statistics
