/*
 * Builds the window that spreads one voucher line's amount over detail columns, and moves the
 * parts between the grid and the line's stored record. Opening fills the grid and takes a snapshot
 * of the part cells. Spreading and correcting change only the grid, and saving reads the parts
 * back from it and writes them. The snapshot decides whether closing has to ask, so it is renewed
 * only after a successful write.
 */
#include "accounting/books/allocation_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "accounting/books/scheme_window.h"
#include "platform/files/program_dir.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

constexpr int kHelpTopic = 728;

}  // namespace

// The files and the line are copied into const members, so the window keeps working on the line it
// was opened for whatever the caller does with its own objects.
AllocationWindow::AllocationWindow(const VoucherFiles& files, const AllocationLine& line, QWidget* parent)
    : FormWindow(kAllocationWindowTitle, QSize(791, 193), parent), files_(files), line_(line) {
  高级表格1 = platform::ui::unit<platform::ui::Grid>(this, "高级表格1", QRect(8, 8, 775, 90));
  标签1 = platform::ui::unit<QLabel>(this, "标签1", QRect(8, 112, 50, 22), QStringLiteral("分摊额"));
  编辑框1 = platform::ui::unit<QLineEdit>(this, "编辑框1", QRect(60, 112, 120, 22));
  // The total is shown for reference only; on_created() fills it from the line, and the checks
  // take the amount from the line, not from this box.
  编辑框1->setEnabled(false);
  标签2 = platform::ui::unit<QLabel>(this, "标签2", QRect(200, 112, 40, 22), QStringLiteral("比例"));
  组合框1 = platform::ui::unit<platform::ui::ComboBox>(this, "组合框1", QRect(240, 112, 160, 22));
  组合框1->setEditable(false);
  标签3 = platform::ui::unit<QLabel>(this, "标签3", QRect(404, 112, 40, 22), QStringLiteral("查看"));
  按钮3 = platform::ui::unit<QPushButton>(this, "按钮3", QRect(450, 150, 100, 30), QStringLiteral("比例编辑"));
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect(560, 150, 100, 30), QStringLiteral("分摊"));
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect(670, 150, 100, 30), QStringLiteral("保存"));
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QString::number(kHelpTopic));
  connect(按钮1, &QPushButton::clicked, this, [this] { allocate(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { save_allocation(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { edit_schemes(); });
  // The list is read again each time it is about to drop down, so schemes stored elsewhere since
  // the last look appear without reopening the window.
  connect(组合框1, &platform::ui::ComboBox::aboutToDropDown, this, [this] { list_schemes(); });
}

// The amount is shown first, so it appears even when the record cannot be opened; in that case the
// grid setup, the snapshot and the scheme list are skipped.
void AllocationWindow::on_created() {
  if (const std::optional<double> amount = allocation_amount(line_))
    编辑框1->setText(platform::text::to_text(*amount));
  QString error;
  const std::optional<AllocationRecord> record = open_allocation_record(files_, line_, &error);
  if (!record) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // Row 0 the field names, row 1 the record; the line's own ten fields hidden.
  高级表格1->set_fixed_rows(1);
  高级表格1->set_fixed_columns(0);
  高级表格1->set_row_count(2);
  高级表格1->set_column_count(static_cast<int>(record->fields.size()));
  for (int c = 0; c < record->fields.size(); ++c) {
    高级表格1->set_text(0, c, record->fields[c]);
    // The leading fields stay in the grid at width 0, so grid column c is always record field c
    // and the parts start at kAllocationFixedFields.
    if (c < kAllocationFixedFields) {
      高级表格1->set_text(1, c, record->values[c].toString());
      高级表格1->set_column_width(c, 0);
    } else {
      高级表格1->set_text(1, c, platform::text::number_to_formatted_text(record->values[c].toDouble(), 2, false));
      // A part is a number: a key no number takes is refused as it is typed.
      高级表格1->set_column_kind(c, platform::ui::CellKind::kNumber);
    }
  }
  // Taken from the grid after formatting, not from the record, so that rounding to two decimals
  // does not count as a change when the window closes.
  stored_texts_ = part_texts();
  list_schemes();
}

QStringList AllocationWindow::part_texts() const {
  QStringList texts;
  for (int c = kAllocationFixedFields; c < 高级表格1->column_count(); ++c) texts << 高级表格1->text(1, c);
  return texts;
}

bool AllocationWindow::may_close() {
  // The cell still being edited is finished first; otherwise its text would be missing from the
  // comparison below.
  高级表格1->finish_edit(true);
  if (part_texts() == stored_texts_) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                             [this] { return store_parts(); });
}

void AllocationWindow::list_schemes() {
  // The choice must be read before clear() empties the box. If that scheme is gone, findText()
  // gives -1 and max() turns it into 0, the blank entry, which means allocation by hand.
  const QString chosen = 组合框1->currentText();
  组合框1->clear();
  组合框1->addItem(QString());
  组合框1->addItems(allocation_schemes(files_, line_.subject));
  组合框1->setCurrentIndex(std::max(0, 组合框1->findText(chosen)));
}

void AllocationWindow::edit_schemes() {
  SchemeWindow window(files_, line_.subject, this);
  window.open_modal(this);
  // A scheme saved there is offered here at once.
  list_schemes();
}

// Names come from row 0 over the same columns as part_texts(), so entry i of both lists belongs to
// the same detail.
QStringList AllocationWindow::details() const {
  QStringList names;
  for (int c = kAllocationFixedFields; c < 高级表格1->column_count(); ++c) names << 高级表格1->text(0, c);
  return names;
}

// The refusal is shown here, so callers only have to stop on nullopt without a message of their
// own.
std::optional<QList<double>> AllocationWindow::parts() const {
  const AllocationParts read = read_allocation_parts(details(), part_texts());
  if (!read.parts) platform::ui::message_box(read.refusal);
  return read.parts;
}

void AllocationWindow::show_parts(const QList<double>& parts) {
  // Part i belongs in column kAllocationFixedFields + i: with ten leading fields, part 0 goes to
  // column 10 and part 2 to column 12.
  for (int i = 0; i < parts.size(); ++i)
    高级表格1->set_text(1, kAllocationFixedFields + i, platform::text::number_to_formatted_text(parts[i], 2, false));
}

void AllocationWindow::allocate() {
  高级表格1->finish_edit(true);
  // With no scheme chosen, the parts already in the grid are checked against the line's amount
  // instead of being computed.
  if (组合框1->currentText().isEmpty()) {
    check_allocation_sum();
    return;
  }
  show_parts(allocate_by_scheme(files_, line_.subject, 组合框1->currentText(), details(),
                                allocation_amount(line_).value_or(0)));
}

bool AllocationWindow::check_allocation_sum() {
  std::optional<QList<double>> values = parts();
  if (!values) return false;
  // correct_allocation() works on the list in place and returns true when it had to change
  // something; only then are the message and the new parts shown. A corrected list still counts as
  // success, so a save goes on with it.
  if (!correct_allocation(*values, allocation_amount(line_).value_or(0))) return true;
  platform::ui::message_box(QStringLiteral("金额不相等,系统将为你修改"), QString(), platform::ui::MessageIcon::kError);
  show_parts(*values);
  return true;
}

void AllocationWindow::save_allocation() {
  // Storing renews the snapshot, so the close that follows finds nothing unsaved. A refused or
  // failed save leaves the window open with the parts still in the grid.
  if (store_parts()) close();
}

bool AllocationWindow::store_parts() {
  高级表格1->finish_edit(true);
  if (!check_allocation_sum()) return false;
  // The parts are read again because the check may have corrected the cells; what is written is
  // what the grid shows, at two decimals.
  const std::optional<QList<double>> values = parts();
  if (!values) return false;
  QString error;
  if (!save_allocation_parts(files_, line_, *values, &error)) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  stored_texts_ = part_texts();
  return true;
}

}  // namespace accounting
