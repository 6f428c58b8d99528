/*
 * Fills one column of a grid that belongs to the opener. Each fill works on a copy: sheet() reads
 * the whole grid into a WageSheet, the fill changes the copy, and show_sheet writes the one column
 * back. The modes that take an amount fill the column and step to the next one, while the
 * commission mode works out a value for each row from the sales file and then closes the window.
 * The grid is held by a QPointer that turns null when the grid is destroyed, so it is tested
 * before use, and again after a question has been open.
 */
#include "wages/payroll/auto_fill_window.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/text/number_entry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"
#include "wages/payroll/wage_posting.h"

namespace wages {

using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::unit;

AutoFillWindow::AutoFillWindow(const AutoFillJob& job, QWidget* parent)
    : FormWindow(QStringLiteral("自动填列数据"), QSize(300, 200), parent), job_(job) {
  setObjectName(QStringLiteral("自动填列数据"));
  标签4 = unit<QLabel>(this, "标签4", {0, 8, 300, 24}, QStringLiteral("自动填列数据"));
  标签4->setAlignment(Qt::AlignCenter);
  unit<QLabel>(this, "标签1", {16, 44, 70, 22}, QStringLiteral("增减类型"));
  组合框1 = unit<QComboBox>(this, "组合框1", {90, 44, 190, 24});
  unit<QLabel>(this, "标签2", {16, 78, 70, 22}, QStringLiteral("项目名称"));
  编辑框1 = unit<QLineEdit>(this, "编辑框1", {90, 78, 190, 24});
  unit<QLabel>(this, "标签3", {16, 112, 70, 22}, kAmountCaption);
  编辑框2 = unit<QLineEdit>(this, "编辑框2", {90, 112, 190, 24});
  按钮1 = unit<QPushButton>(this, "按钮1", {110, 154, 80, 28}, QStringLiteral("输入"));
  // Commission amounts come from the sales, so no amount is typed for them. The box index is
  // compared with FillMode values here and cast to one in auto_fill_column, so the entries must
  // stand in the order of that enum.
  connect(组合框1, &QComboBox::currentIndexChanged, this,
          [this](int index) { 编辑框2->setEnabled(index != static_cast<int>(FillMode::kCommission)); });
  connect(按钮1, &QPushButton::clicked, this, [this] { auto_fill_column(); });
}

void AutoFillWindow::on_created() {
  组合框1->clear();
  组合框1->addItems(kFillModeEntries);
  // An empty QComboBox selects its first entry when it is filled. Setting -1 undoes that, so that
  // the user has to choose a mode; auto_fill_column refuses to fill without one.
  组合框1->setCurrentIndex(-1);
  if (job_.sheet) 编辑框1->setText(sheet().caption(job_.column));
  编辑框2->setFocus();
}

void AutoFillWindow::on_about_to_destroy() { emit closing(); }

// Reads the cells as they stand now, typing included. The grid pointer is not tested here: callers
// must have done so.
WageSheet AutoFillWindow::sheet() const {
  QVector<QStringList> cells;
  for (int r = 0; r < job_.sheet->row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < job_.sheet->column_count(); ++c) row.append(job_.sheet->text(r, c));
    cells.append(row);
  }
  return sheet_from_texts(cells);
}

void AutoFillWindow::show_sheet(const WageSheet& filled, int column) {
  // Starts below the caption rows, which stay as they are. The signal goes out once, after the
  // whole column is written.
  for (int r = kSheetHeaderRows; r < filled.rows(); ++r) job_.sheet->set_text(r, column, filled.text(r, column));
  emit column_filled();
}

bool AutoFillWindow::sheet_gone() const {
  // Covers a grid that still exists but now shows another structure or month, which the null test
  // cannot notice. Without a still_shown function the grid counts as current.
  if (!job_.still_shown || job_.still_shown()) return false;
  platform::ui::message_box(kAutoFillSheetGoneMessage, QString(), MessageIcon::kWarning);
  return true;
}

void AutoFillWindow::auto_fill_column() {
  if (!job_.sheet) {
    close();
    return;
  }
  if (sheet_gone()) return;
  const int index = 组合框1->currentIndex();
  if (index < 0) {
    platform::ui::message_box(kChooseFillModeMessage);
    return;
  }
  const auto mode = static_cast<FillMode>(index);
  if (mode == FillMode::kCommission) {
    fill_commission();
    return;
  }
  // Typed as people type it ("1,000", full-width digits from an input method,
  // blanks): judged and filled in the one plain form the sheet stores.
  const QString amount = platform::text::plain_number_text(编辑框2->text());
  // An empty text means the amount is accepted for this mode.
  const QString refusal = fill_amount_refusal(mode, amount);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal);
    return;
  }
  WageSheet filled = sheet();
  wages::fill_column(filled, job_.column, mode, amount);
  show_sheet(filled, job_.column);
  // The next item column; the cursor and the item name follow it.
  ++job_.column;
  // The net column ends the item columns. With it at 9, filling column 8 steps to 9 and closes the
  // window instead of overwriting the net pay.
  if (job_.column >= filled.net_column()) {
    close();
    return;
  }
  // The cursor keeps its row, but is lifted to the first row below the captions if it stood above
  // that.
  job_.sheet->set_current_cell(std::max(kSheetHeaderRows, job_.sheet->current_row()), job_.column);
  编辑框1->setText(filled.caption(job_.column));
  编辑框2->clear();
  编辑框2->setFocus();
}

void AutoFillWindow::fill_commission() {
  if (platform::ui::message_box(kCommissionQuestion, QString(), MessageIcon::kNone, MessageButtons::kOkCancel) !=
      MessageAnswer::kOk) {
    return;
  }
  // The question may have been open for a while, so the grid is tested again before it is read.
  if (!job_.sheet) {
    close();
    return;
  }
  if (sheet_gone()) return;
  const QString mode = job_.commission.mode;
  // With no mode set, or with mode 3, no commission is worked out and the column stays untouched.
  if (mode.isEmpty() || mode == QStringLiteral("3")) {
    platform::ui::message_box(kCommissionOffMessage, QStringLiteral("提示"), MessageIcon::kQuestion);
    return;
  }
  int year = 0;
  int month = 0;
  const QString lines = sales_lines_table(job_.sales_folder, job_.year_text);
  if (!month_numbers(job_.year_text, job_.month_text, &year, &month)) return;
  const QString file_name = QFileInfo(lines).fileName();
  // A missing file is reported with a reason of its own. A file that exists but cannot be read is
  // reported below with the reader's error.
  if (!QFile::exists(lines)) {
    platform::ui::message_box(kCommissionSalesUnreadableMessage.arg(file_name, QStringLiteral("文件不存在")), QString(),
                              MessageIcon::kError);
    return;
  }
  bool found = false;
  QString error;
  const QHash<QString, MonthSales> sales = core::month_sales_by_person(lines, job_.password, month, &found, &error);
  if (!found) {
    platform::ui::message_box(kCommissionSalesUnreadableMessage.arg(file_name, error), QString(), MessageIcon::kError);
    return;
  }
  WageSheet filled = sheet();
  // The member rows and the total row, whose value the totals replace on closing.
  for (int r = kSheetHeaderRows; r < filled.rows(); ++r) {
    // Column 0 holds the name by which the person's sales are looked up.
    filled.set_text(r, job_.column, staff_commission(job_.commission, sales, filled.text(r, 0)));
  }
  show_sheet(filled, job_.column);
  // Unlike the amount modes, this one does not step to the next column. Closing leads to the
  // totals.
  close();
}

}  // namespace wages
