/*
 * Shows and prints wage totals for a range of months in one year, either per structure or for the
 * staff gathered in 管辖员工列表. Both counts run the same way: read_range checks the typed year and
 * months, a summary function computes the rows from the wage files, show_rows refills 工资查询 and the
 * title, and the count then sets its own column widths. A refusal or an error ends a count before
 * show_rows, so the table and title shown before it stay as they were.
 */
#include "wages/payroll/statistics_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/shared/grid_print.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/tree.h"
#include "platform/ui/units.h"
#include "wages/payroll/staff_lists.h"

namespace wages {

using platform::ui::Grid;
using platform::ui::unit;

StatisticsWindow::StatisticsWindow(const WageFiles& files, const QStringList& structures, QWidget* parent)
    : FormWindow(QStringLiteral("工资分类统计"), QSize(800, 560), parent), files_(files), structures_(structures) {
  setObjectName(QStringLiteral("工资分类统计"));
  标签6 = unit<QLabel>(this, "标签6", {0, 4, 800, 30}, QStringLiteral("工资分类统计"));
  标签6->setAlignment(Qt::AlignCenter);
  QFont font = 标签6->font();
  font.setPointSize(14);
  font.setBold(true);
  标签6->setFont(font);
  工资查询 = unit<Grid>(this, "工资查询", {8, 40, 420, 512});
  工资查询->set_editable(false);
  unit<QLabel>(this, "标签1", {440, 40, 60, 22}, QStringLiteral("工资年度"));
  查询起年 = unit<QLineEdit>(this, "查询起年", {500, 40, 60, 22});
  unit<QLabel>(this, "标签2", {570, 40, 60, 22}, QStringLiteral("开始月份"));
  查询起月 = unit<QLineEdit>(this, "查询起月", {630, 40, 40, 22});
  unit<QLabel>(this, "标签3", {680, 40, 60, 22}, QStringLiteral("结束月份"));
  查询尾月 = unit<QLineEdit>(this, "查询尾月", {740, 40, 40, 22});
  unit<QLabel>(this, "标签4", {440, 70, 60, 22}, QStringLiteral("数据来源"));
  组合框1 = unit<platform::ui::ComboBox>(this, "组合框1", {500, 70, 160, 24});
  组合框1->setEditable(true);
  组合框1->setToolTip(QStringLiteral("为空表示所有结构"));
  unit<QLabel>(this, "标签5", {440, 100, 100, 20}, QStringLiteral("统计员工列表"));
  管辖员工列表 = unit<QListWidget>(this, "管辖员工列表", {440, 122, 100, 300});
  超级按钮9 = unit<QPushButton>(this, "超级按钮9", {546, 150, 36, 28}, QStringLiteral("←"));
  超级按钮9->setToolTip(QStringLiteral("添加员工"));
  超级按钮10 = unit<QPushButton>(this, "超级按钮10", {546, 184, 36, 28}, QStringLiteral("→"));
  超级按钮10->setToolTip(QStringLiteral("减除员工"));
  超级按钮5 = unit<QPushButton>(this, "超级按钮5", {546, 250, 36, 28}, QStringLiteral("↑"));
  超级按钮5->setToolTip(QStringLiteral("上移"));
  超级按钮6 = unit<QPushButton>(this, "超级按钮6", {546, 284, 36, 28}, QStringLiteral("↓"));
  超级按钮6->setToolTip(QStringLiteral("下移"));
  unit<QLabel>(this, "标签7", {588, 100, 100, 20}, QStringLiteral("可选员工列表"));
  所有员工列表 = unit<QListWidget>(this, "所有员工列表", {588, 122, 96, 300});
  unit<QLabel>(this, "标签8", {690, 100, 100, 20}, QStringLiteral("员工查询"));
  部门树型框 = unit<platform::ui::Tree>(this, "部门树型框", {690, 122, 102, 300});
  按钮4 = unit<QPushButton>(this, "按钮4", {440, 432, 110, 28}, QStringLiteral("显示全部员工"));
  按钮1 = unit<QPushButton>(this, "按钮1", {440, 470, 80, 28}, QStringLiteral("统计"));
  按钮2 = unit<QPushButton>(this, "按钮2", {530, 470, 100, 28}, QStringLiteral("按分类统计"));
  按钮3 = unit<QPushButton>(this, "按钮3", {640, 470, 80, 28}, QStringLiteral("打印"));

  // The last argument differs by direction: a name already among the chosen staff stays in the
  // pickable list too, while a name being removed leaves the chosen list even if the pickable list
  // already shows it.
  connect(超级按钮9, &QPushButton::clicked, this, [this] {
    transfer_staff_name(所有员工列表, 管辖员工列表, QStringLiteral("请选择添加员工姓名"), true);
  });
  connect(超级按钮10, &QPushButton::clicked, this, [this] {
    transfer_staff_name(管辖员工列表, 所有员工列表, QStringLiteral("请选择减除员工姓名"), false);
  });
  connect(超级按钮5, &QPushButton::clicked, this, [this] { move_list_entry(管辖员工列表, -1); });
  connect(超级按钮6, &QPushButton::clicked, this, [this] { move_list_entry(管辖员工列表, 1); });
  // Staff already chosen are not filtered out here; transfer_staff_name is what keeps a name from
  // being added to the chosen list twice.
  connect(按钮4, &QPushButton::clicked, this, [this] {
    所有员工列表->clear();
    所有员工列表->addItems(staff_names(files_));
  });
  connect(部门树型框, &platform::ui::Tree::selection_changed, this, [this](int, int cause) {
    // on_created fills the tree with this handler already connected. A selection change made by
    // the program must not replace the pickable list.
    if (cause == platform::ui::kByProgram) return;
    // Drops the selection but keeps the names, so 超级按钮10 refuses until an entry is chosen again.
    管辖员工列表->clearSelection();
    所有员工列表->clear();
    所有员工列表->addItems(staff_of_department(files_, chosen_department_path(部门树型框)));
  });
  connect(按钮1, &QPushButton::clicked, this, [this] { count_by_staff(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { count_by_structure(); });
  // show_rows sets this label together with the rows, so the printout carries the title of the
  // table it shows.
  connect(按钮3, &QPushButton::clicked, this, [this] { core::print_grid_with_title(工资查询, 标签6->text()); });
}

void StatisticsWindow::on_created() {
  const QDate today = platform::text::today();
  查询起年->setText(QString::number(today.year()));
  查询起月->setText(QString::number(today.month()));
  查询尾月->setText(查询起月->text());
  组合框1->addItems(structures_);
  // Must follow addItems: a Qt combo box that was empty selects its first item when items are
  // added, and the counts by staff would then start out limited to that structure.
  组合框1->setEditText(QString());
  fill_department_tree(部门树型框, roster_files(files_.staff_folder, files_.password));
}

// True when the range is filled in and usable. On false the user has already been told why, so the
// callers just return.
bool StatisticsWindow::read_range(StatisticsRange* range) {
  const QString refusal = statistics_range_refusal(查询起年->text(), 查询起月->text(), 查询尾月->text(), range);
  if (refusal.isEmpty()) return true;
  platform::ui::message_box(refusal);
  return false;
}

QStringList StatisticsWindow::chosen_staff() const {
  QStringList names;
  for (int i = 0; i < 管辖员工列表->count(); ++i) names.append(管辖员工列表->item(i)->text());
  return names;
}

void StatisticsWindow::show_rows(const SummaryRows& rows, const QString& title) {
  标签6->setText(title);
  工资查询->clear_grid();
  工资查询->set_column_count(kSummaryColumns.size());
  // Row 0 holds the headings, so the grid starts with one row and append_row puts the data below
  // it: two summary rows make a grid of three.
  工资查询->set_row_count(1);
  工资查询->set_fixed_rows(1);
  for (int c = 0; c < kSummaryColumns.size(); ++c) 工资查询->set_text(0, c, kSummaryColumns[c]);
  for (const QStringList& row : rows) {
    const int r = 工资查询->append_row();
    for (int c = 0; c < row.size(); ++c) 工资查询->set_text(r, c, row[c]);
  }
  工资查询->set_range_alignment(0, 0, 0, kSummaryColumns.size() - 1, platform::ui::kAlignCentre);
}

void StatisticsWindow::count_by_structure() {
  StatisticsRange range;
  if (!read_range(&range)) return;
  QString error;
  const SummaryRows rows = summary_by_structure(files_, range, structures_, &error);
  if (!error.isEmpty()) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // The title is built from the parsed range, not from the text fields, so it names the months
  // that were counted.
  show_rows(rows, structure_summary_title(QString::number(range.year), QString::number(range.first),
                                         QString::number(range.last)));
  const int w = static_cast<int>(工资查询->width() * 97 / 100);
  // Indexed by summary column: 0, 1 and 3 get no width, 2 and 4 share the space. A grid 420 wide
  // gives w = 407 and 183 for each of the two. A change to the order of kSummaryColumns has to be
  // followed here and in count_by_staff.
  const int widths[] = {0, 0, static_cast<int>(w * 0.45), 0, static_cast<int>(w * 0.45)};
  for (int c = 0; c < 5; ++c) 工资查询->set_column_width(c, widths[c]);
}

void StatisticsWindow::count_by_staff() {
  StatisticsRange range;
  if (!read_range(&range)) return;
  const QStringList staff = chosen_staff();
  // An empty list is refused, not taken to mean all staff, unlike an empty structure in 组合框1.
  if (staff.isEmpty()) {
    platform::ui::message_box(kChooseStaffForStatistics);
    return;
  }
  // The number of chosen names decides the title here and the widths below. A single name becomes
  // part of the title, which then leaves out the year and months.
  const QString title = staff.size() == 1 ? staff[0] + QStringLiteral("工资汇总表")
                                          : staff_summary_title(QString::number(range.year), QString::number(range.first),
                                                                QString::number(range.last));
  QString error;
  // A structure typed with a blank at an end is the structure it names.
  const SummaryRows rows = summary_by_staff(files_, range, staff, 组合框1->chosen_text(), &error);
  if (!error.isEmpty()) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  show_rows(rows, title);
  const int w = static_cast<int>(工资查询->width() * 97 / 100);
  // With w = 407, one person's table gets 122, 81 and 203 for columns 0, 1 and 4; the table for
  // several gets 183 for columns 3 and 4.
  const int one[] = {static_cast<int>(w * 0.3), static_cast<int>(w * 0.2), 0, 0, static_cast<int>(w * 0.5)};
  const int many[] = {0, 0, 0, static_cast<int>(w * 0.45), static_cast<int>(w * 0.45)};
  for (int c = 0; c < 5; ++c) 工资查询->set_column_width(c, staff.size() == 1 ? one[c] : many[c]);
}

}  // namespace wages
