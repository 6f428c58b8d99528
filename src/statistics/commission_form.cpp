/*
 * Builds the shared controls of a commission report form and keeps its period, work table paths
 * and person box. The constructor sets the folder, password and paths once, while take_period
 * copies the dates in, so period() gives the dates of the last take_period call and not those now
 * in the boxes. method_chosen governs whether a person can be entered; typed_person and
 * shown_person_position read the box back for a run.
 */
#include "statistics/commission_form.h"

#include <QSignalBlocker>
#include <algorithm>

#include "platform/db/table.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

CommissionForm::CommissionForm(const QString& title, const QString& method_caption, const QString& person_caption,
                               const core::Session& session, QWidget* parent)
    : FormWindow(title, QSize(800, 600), parent), session_(session) {
  resize(design_size());
  const QString suffix = new_window_suffix(QStringLiteral("tc"));
  period_.folder = session_.sales_folder;
  period_.password = session_.table_password;
  period_.all_table = scratch_table_file(QStringLiteral("lssjk"), suffix);
  period_.one_table = scratch_table_file(QStringLiteral("lszsjk"), suffix);

  标签4 = unit<QLabel>(this, "标签4", QRect(0, 0, 800, 32), title);
  QFont title_font = 标签4->font();
  title_font.setPointSize(15);
  title_font.setBold(true);
  标签4->setFont(title_font);
  标签4->setAlignment(Qt::AlignCenter);
  标签4->setStyleSheet(QStringLiteral("QLabel { color: white; background: #4b3a6b; }"));

  对账操作框 = unit<QFrame>(this, "对账操作框", QRect(8, 36, 784, 80));
  对账操作框->setFrameShape(QFrame::StyledPanel);
  选择框1 = unit<QLabel>(对账操作框, "选择框1", QRect(8, 6, 150, 20), QStringLiteral("1、统计时间"));
  标签1 = unit<QLabel>(对账操作框, "标签1", QRect(8, 28, 64, 20), QStringLiteral("开始时间："));
  日期框1 = period_date_box(对账操作框, "日期框1", QRect(72, 28, 110, 22));
  标签2 = unit<QLabel>(对账操作框, "标签2", QRect(8, 52, 64, 20), QStringLiteral("结束时间："));
  日期框2 = period_date_box(对账操作框, "日期框2", QRect(72, 52, 110, 22));
  选择框3 = unit<QLabel>(对账操作框, "选择框3", QRect(196, 6, 130, 20), method_caption);
  方法框 = unit<platform::ui::ComboBox>(对账操作框, "方法框", QRect(196, 36, 130, 24));
  选择框2 = unit<QLabel>(对账操作框, "选择框2", QRect(340, 6, 130, 20), person_caption);
  提成人框 = unit<platform::ui::ComboBox>(对账操作框, "提成人框", QRect(340, 36, 150, 24));
  提成人框->setEditable(true);
  统计 = unit<QPushButton>(对账操作框, "统计", QRect(680, 12, 90, 26), QStringLiteral("统计"));
  打印按钮 = unit<QPushButton>(对账操作框, "打印按钮", QRect(680, 44, 90, 26), QStringLiteral("打印"));
  提成统计表 = unit<platform::ui::Grid>(this, "提成统计表", QRect(8, 120, 784, 472));
  提成统计表->set_editable(false);

  // activated comes from the user's choice and not from setCurrentIndex, so code that sets the
  // method itself has to call method_chosen too.
  connect(方法框, &QComboBox::activated, this, [this](int position) { method_chosen(position); });
}

void CommissionForm::fill_person_box(const QString& first, const QStringList& names) {
  // Adding to an empty combo box makes its first item current. Signals are blocked meanwhile, and
  // the index of -1 below undoes that choice.
  const QSignalBlocker quiet(提成人框);
  提成人框->clear();
  提成人框->addItem(first);
  提成人框->addItems(names);
  提成人框->setCurrentIndex(-1);
  提成人框->clearEditText();
}

void CommissionForm::on_size_changed() {
  const int w = width(), h = height();
  标签4->setGeometry(0, 0, w, 标签4->height());
  对账操作框->setGeometry(8, 对账操作框->y(), w - 16, 对账操作框->height());
  // At the design height of 600 this gives 600 - 120 - 8 = 472; a window lower than 128 gives 0
  // and not a negative height.
  提成统计表->setGeometry(8, 提成统计表->y(), w - 16, std::max(0, h - 提成统计表->y() - 8));
  const int button_left = 对账操作框->width() - 打印按钮->width() - 8;
  打印按钮->move(button_left, 打印按钮->y());
  统计->move(button_left, 统计->y());
  // With a frame 784 wide the buttons start at 686, so the box gets 686 - 340 - 4 = 342; it does
  // not shrink below 40.
  提成人框->resize(std::max(40, button_left - 提成人框->x() - 4), 提成人框->height());
}

void CommissionForm::on_about_to_destroy() {
  // Tables are closed before their files are removed, so no run's table is still open on them.
  platform::db::close_all_tables();
  remove_scratch_tables({period_.all_table, period_.one_table});
}

void CommissionForm::method_chosen(int position) {
  // Position 2 occurs in the three summary items of commission_method_items and not in the two
  // detail ones.
  if (position == 2) {
    提成人框->setCurrentIndex(-1);
    提成人框->clearEditText();
    提成人框->setEnabled(false);
  } else {
    提成人框->setEnabled(true);
  }
}

int CommissionForm::shown_person_position() const {
  const int position = 提成人框->currentIndex();
  // Typing into an editable box can leave currentIndex at the item picked before, so the text has
  // to agree as well.
  return position >= 0 && 提成人框->itemText(position) == typed_person() ? position : -1;
}

QString CommissionForm::typed_person() const { return 提成人框->chosen_text(); }

void CommissionForm::take_period() {
  period_.start = 日期框1->date();
  period_.end = 日期框2->date();
}

}  // namespace statistics
