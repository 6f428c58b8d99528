/*
 * Shows the sales areas in a read-only grid, proposes a number for a new one, and renames or
 * deletes the area of a row. The grid is filled once, in on_created; after a rename or delete is
 * written through rename_area or delete_area, the row is patched in place instead of reading the
 * table again. A RowLeave object ties the name box to the grid: an edit is pending for one row,
 * and moving on, 新建 or closing must settle it first, which can save it through rename_area_at.
 * Code that fills the boxes from a row must therefore tell RowLeave which row they show.
 */
#include "partners/sales_area_window.h"

#include <QEvent>
#include <QLabel>
#include <tuple>

#include "core/shared/references.h"
#include "partners/customer_records.h"
#include "partners/hub_rights.h"
#include "partners/number_proposal.h"
#include "partners/pending_typing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

SalesAreaWindow::SalesAreaWindow(const SalesAreaTables& tables, QWidget* parent)
    : FormWindow(kAreasTitle, QSize(420, 360), parent), tables_(tables) {
  resize(design_size());
  区域设置高级表 = unit<platform::ui::Grid>(this, "区域设置高级表", QRect(10, 10, 400, 230));
  unit<QLabel>(this, "标签1", QRect(10, 252, 60, 22))->setText(QStringLiteral("区域编号"));
  编号框 = unit<QLineEdit>(this, "编号框", QRect(72, 252, 120, 22));
  unit<QLabel>(this, "标签2", QRect(210, 252, 60, 22))->setText(QStringLiteral("区域名称"));
  名称框 = unit<QLineEdit>(this, "名称框", QRect(272, 252, 138, 22));
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(30, 300, 80, 28));
  按钮1->setText(QStringLiteral("新建"));
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(125, 300, 80, 28));
  按钮2->setText(QStringLiteral("保存"));
  按钮6 = unit<QPushButton>(this, "按钮6", QRect(220, 300, 80, 28));
  按钮6->setText(QStringLiteral("修改"));
  按钮4 = unit<QPushButton>(this, "按钮4", QRect(315, 300, 80, 28));
  按钮4->setText(QStringLiteral("删除"));
  // eventFilter sees the name box's focus events only because of this registration.
  名称框->installEventFilter(this);

  // A name typed is a rename of the area whose row was current, as 修改 makes it.
  row_leave_ = new platform::ui::RowLeave(区域设置高级表, save_typing_question(kAreasTitle),
                                          [this](int row) { return rename_area_at(row); }, this);
  connect(名称框, &QLineEdit::textEdited, this, [this](const QString& text) {
    // A pending name belongs to the row it was typed for, so that row is kept while the edit
    // lasts; only a fresh edit takes the current row.
    const int row = row_leave_->pending() ? row_leave_->shown_row() : 区域设置高级表->current_row();
    row_leave_->shown(row);
    // Typed back to the name stored (blanks at the ends aside), nothing is pending.
    const std::optional<SalesArea> area = area_at(row);
    // Without an area behind the row (the caption row 0, or -1), whatever is typed counts as
    // pending.
    if (!area || core::name_to_store(text, area->name) != area->name) row_leave_->typed();
  });
  connect(按钮1, &QPushButton::clicked, this, [this] {
    if (row_leave_->settle()) propose_number();
  });
  connect(按钮6, &QPushButton::clicked, this, [this] { modify_area(); });
  connect(按钮4, &QPushButton::clicked, this, [this] { delete_selected_area(); });
  // Only a move that may_move accepts refills the boxes; otherwise the new row's name would
  // overwrite the one being typed.
  connect(区域设置高级表, &platform::ui::Grid::current_cell_changed, this, [this](int row, int, int previous_row) {
    if (row_leave_->may_move(row, previous_row)) show_area_row();
  });
}

void SalesAreaWindow::on_created() {
  platform::ui::Grid* grid = 区域设置高级表;
  grid->set_column_count(2);
  grid->set_row_count(1);
  // Row 0 holds the captions, so areas start at row 1; area_at relies on this.
  grid->set_fixed_rows(1);
  grid->set_editable(false);
  grid->set_text(0, 0, kAreaNumberField);
  grid->set_text(0, 1, kAreaNameField);
  grid->set_column_width(0, 150);
  grid->set_column_width(1, 220);
  QList<SalesArea> areas;
  QString error;
  if (!load_areas(tables_.area_table, tables_.password, &areas, &error))
    platform::ui::message_box(error, QString(), MessageIcon::kError);
  // load_areas empties the list before it opens the table, so after a failed open only the caption
  // row remains.
  for (const SalesArea& area : areas) {
    const int row = grid->append_row();
    grid->set_text(row, 0, area.number);
    grid->set_text(row, 1, area.name);
  }
}

bool SalesAreaWindow::eventFilter(QObject* watched, QEvent* event) {
  // Coming back to a name being typed keeps it.
  if (watched == 名称框 && event->type() == QEvent::FocusIn && !row_leave_->pending()) propose_number();
  return FormWindow::eventFilter(watched, event);
}

void SalesAreaWindow::propose_number() {
  编号框->clear();
  名称框->clear();
  编号框->setText(proposed_number_or_say_why(propose_area_number(tables_.area_table, tables_.password)));
  // If focus moves here, the FocusIn event passes through eventFilter and runs this method once
  // more; that inner call finds the box focused and goes no further.
  if (!名称框->hasFocus()) 名称框->setFocus();
}

std::optional<SalesArea> SalesAreaWindow::selected_area() const { return area_at(区域设置高级表->current_row()); }

// Rebuilds the area from the cell texts, so its record stays 0 and the tables must find it by
// number and name. With three areas row_count is 4, and rows 1 to 3 are valid.
std::optional<SalesArea> SalesAreaWindow::area_at(int row) const {
  if (row < 1 || row >= 区域设置高级表->row_count()) return std::nullopt;
  return SalesArea{区域设置高级表->text(row, 0), 区域设置高级表->text(row, 1)};
}

void SalesAreaWindow::show_area_row() {
  const std::optional<SalesArea> area = selected_area();
  // With no area row current, the boxes keep what they hold.
  if (!area) return;
  编号框->setText(area->number);
  名称框->setText(area->name);
  row_leave_->shown(区域设置高级表->current_row());
}

void SalesAreaWindow::modify_area() { std::ignore = rename_area_at(区域设置高级表->current_row()); }

// Takes the row as a parameter because a pending name may belong to a row that is no longer
// current. The result tells RowLeave whether the typed name was stored.
bool SalesAreaWindow::rename_area_at(int row) {
  const std::optional<SalesArea> area = area_at(row);
  if (!area) {
    platform::ui::message_box(kChooseModifyMessage);
    return false;
  }
  // The old name comes from the grid, not the table, so a rename made elsewhere since the grid was
  // filled is noticed and refused.
  const SaveResult renamed = rename_area(tables_, *area, 名称框->text());
  if (renamed.ok) {
    // The row shows the name as stored.
    const QString stored = core::name_to_store(名称框->text());
    区域设置高级表->set_text(row, 1, stored);
    // The number stays the area's.
    if (row == 区域设置高级表->current_row()) {
      编号框->setText(area->number);
      名称框->setText(stored);
      row_leave_->shown(row);
    } else {
      // Another row is current, so the boxes are left for show_area_row to fill and only the
      // pending edit is closed.
      row_leave_->settled();
    }
    return true;
  }
  // The kind of refusal is told by its text alone. kAreaNameEmptyMessage begins with
  // kAreaNameCaption, so an empty name is answered here like a taken one; rewording these messages
  // can change the branch chosen.
  if (renamed.error == kAreaNameTakenMessage || renamed.error.startsWith(kAreaNameCaption)) {
    platform::ui::message_box(renamed.error);
  } else if (renamed.error.endsWith(kReopenAreasAdvice)) {
    // The name typed stays in its box, still to be saved or let go.
    platform::ui::message_box(renamed.error, QString(), MessageIcon::kWarning);
  } else {
    platform::ui::message_box(kModifyFailed, renamed.error, MessageIcon::kError);
  }
  return false;
}

void SalesAreaWindow::delete_selected_area() {
  const std::optional<SalesArea> area = selected_area();
  if (!area) {
    platform::ui::message_box(kChooseDeleteMessage);
    return;
  }
  // An area its customers or a kept sale still name is refused with what to do, not as a failure.
  QString error;
  // An empty refusal also comes back when the customer table cannot be read. The error is not
  // shown here because delete_area asks the same question inside its change and returns it as a
  // failure.
  if (const QString refusal = area_delete_refusal(tables_, *area, &error); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    return;
  }
  const SaveResult deleted = delete_area(tables_, *area);
  if (!deleted.ok && deleted.error.endsWith(kReopenAreasAdvice)) {
    platform::ui::message_box(deleted.error, QString(), MessageIcon::kWarning);
    return;
  }
  if (!deleted.ok) {
    platform::ui::message_box(kDeleteFailedMessage, deleted.error, MessageIcon::kError);
    return;
  }
  // What was typed over the area goes with it.
  row_leave_->settled();
  区域设置高级表->delete_row(区域设置高级表->current_row());
  名称框->clear();
  编号框->clear();
  // The emptied boxes stand for no area now; area_at answers -1 with nullopt.
  row_leave_->shown(-1);
}

}  // namespace partners
