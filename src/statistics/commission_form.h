#pragma once

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/shared/session.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "statistics/commission_statistics.h"

namespace statistics {

// What the three commission report windows share: the title strip 标签4, the
// frame 对账操作框 with the period boxes, 方法框, the person box 提成人框 and the two
// buttons, the report grid 提成统计表, the layout on a size change, and the
// window's own work tables (lsk\lssjk and lszsjk with a suffix of its own,
// removed when it closes). The windows open modal and maximised.
class CommissionForm : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  const CommissionPeriod& period() const { return period_; }

  QLabel* 标签4;
  QFrame* 对账操作框;
  QLabel* 选择框1;
  QLabel* 标签1;
  QLabel* 标签2;
  QDateEdit* 日期框1;
  QDateEdit* 日期框2;
  QLabel* 选择框3;
  platform::ui::ComboBox* 方法框;
  QLabel* 选择框2;
  platform::ui::ComboBox* 提成人框;
  QPushButton* 统计;
  QPushButton* 打印按钮;
  platform::ui::Grid* 提成统计表;

  // An item of 方法框 chosen: the third method (the owner alone) empties and
  // disables the person box; any other enables it.
  void method_chosen(int position);

 protected:
  CommissionForm(const QString& title, const QString& method_caption, const QString& person_caption,
                 const core::Session& session, QWidget* parent);
  void on_size_changed() override;
  void on_about_to_destroy() override;
  // The person box: the first item, then `names`, nothing chosen.
  void fill_person_box(const QString& first, const QStringList& names);
  // The period boxes into the window's period, for a run.
  void take_period();
  // The position of the person box's item its text shows: a name typed over the
  // chosen item is no item (-1), so the run reports the name shown, never the
  // item typed over (every person under "所有提成人").
  int shown_person_position() const;
  // The name the person box holds, blanks at its ends gone: " 张三 " is 张三.
  QString typed_person() const;

  const core::Session session_;
  CommissionPeriod period_;
};

}  // namespace statistics
