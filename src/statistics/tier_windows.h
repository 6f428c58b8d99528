#pragma once

#include "core/shared/commission_tiers.h"
#include "statistics/commission_form.h"
#include "statistics/tier_statistics.h"

namespace statistics {

// "提成综合统计" under the sales-total scheme (and under both schemes): per person,
// or per goods or customer of a person, the sales of the period with the tier
// commission of each person's total in the 累计 rows. The tiers are read when the
// window opens and again at every run, so that a run counts the tiers of now.
class TierCommissionWindow : public CommissionForm {
  Q_OBJECT

 public:
  explicit TierCommissionWindow(const core::Session& session, QWidget* parent = nullptr);

  const core::CommissionTiers& tiers() const { return tiers_; }
  // statistics.commission_title: the title of the last run, empty before one.
  const QString& commission_title() const { return commission_title_; }

  void run_commission_statistics();
  void print_report();

 protected:
  void on_created() override;

 private:
  void load_tiers();

  core::CommissionTiers tiers_;
  QString commission_title_;
};

// "业务附加统计": the sales of the persons linked on the document lines (提成关联)
// and their shares, by the method of their glyg.edb record (a fixed ratio or the
// split tiers of fcbl.edb, both read again at every run), printed through the
// report set-up of the commission folder's dycc.ini.
class BusinessExtraWindow : public CommissionForm {
  Q_OBJECT

 public:
  explicit BusinessExtraWindow(const core::Session& session, QWidget* parent = nullptr);

  const QList<CommissionLink>& links() const { return links_; }
  const SplitRatios& split_ratios() const { return ratios_; }
  const QString& share_title() const { return share_title_; }
  const QString& share_period() const { return share_period_; }

  void run_share_statistics();
  void print_report();
  // The print settings file of the commission folder.
  QString print_settings_file() const;

 protected:
  void on_created() override;

 private:
  void load_links_and_ratios();
  // The person box: "所有关联人", then the links read last.
  void list_links();

  QList<CommissionLink> links_;
  SplitRatios ratios_;
  QString share_title_;
  QString share_period_;
};

}  // namespace statistics
