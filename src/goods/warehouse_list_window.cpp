/*
 * Shows the stored warehouses in a grid and edits them through three boxes above it. Selecting a
 * row copies it into the boxes; saving adds what they hold as a new warehouse, while modifying
 * writes it onto the selected one. row_leave_ tracks whether the boxes hold unsaved typing and for
 * which row, and is consulted before that typing would be replaced. The warehouse history, with
 * the mark kept for when each row was read, tells whether a row still stands for the same
 * warehouse, and modify and delete check this before they write.
 */
#include "goods/warehouse_list_window.h"

#include <QEvent>
#include <tuple>

#include "core/shared/messages.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace goods {

using platform::db::Table;
using platform::ui::MessageIcon;

namespace {

const QString kChooseToModify = QStringLiteral("请选择修改对象");
const QString kChooseToDelete = QStringLiteral("请选择删除对象");
const QString kAddFailed = QStringLiteral("添加失败");
const QString kModified = QStringLiteral("修改成功");
const QString kAdded = QStringLiteral("添加成功");

void show_refusal(const Refusal& refusal) {
  platform::ui::message_box(refusal.text, QString(),
                            refusal.error ? MessageIcon::kError : MessageIcon::kWarning);
}

}  // namespace

WarehouseListWindow::WarehouseListWindow(QWidget* parent)
    : FormWindow(QStringLiteral("增减仓库设置"), QSize(531, 381), parent) {
  标题标签 =
      platform::ui::unit<QLabel>(this, "标题标签", QRect(0, 0, 531, 34), QStringLiteral("  增减仓库设置"));
  标题标签->setStyleSheet(
      QStringLiteral("QLabel { font-size: 13pt; font-weight: bold; color: white; background: #5d87b8; }"));

  编号标签 = platform::ui::unit<QLabel>(this, "编号标签", QRect(16, 52, 44, 24), QStringLiteral("编号："));
  // The star keeps this box from being empty, so the first focus on the name box does not make
  // eventFilter start a new warehouse.
  仓库编号框 = platform::ui::unit<QLineEdit>(this, "仓库编号框", QRect(60, 52, 80, 24), QStringLiteral("*"));
  名称标签 = platform::ui::unit<QLabel>(this, "名称标签", QRect(152, 52, 44, 24), QStringLiteral("名称："));
  仓库名称框 = platform::ui::unit<QLineEdit>(this, "仓库名称框", QRect(196, 52, 150, 24));
  仓库名称框->installEventFilter(this);
  保管标签 = platform::ui::unit<QLabel>(this, "保管标签", QRect(358, 52, 56, 24), QStringLiteral("保管员："));
  保管框 = new platform::ui::ComboBox(this);
  保管框->setObjectName(QStringLiteral("保管框"));
  保管框->setEditable(true);
  保管框->setGeometry(414, 52, 100, 24);

  新建仓库 =
      platform::ui::unit<QPushButton>(this, "新建仓库", QRect(60, 100, 90, 28), QStringLiteral("新建(&N)"));
  保存仓库 =
      platform::ui::unit<QPushButton>(this, "保存仓库", QRect(170, 100, 90, 28), QStringLiteral("保存(&S)"));
  修改仓库 =
      platform::ui::unit<QPushButton>(this, "修改仓库", QRect(280, 100, 90, 28), QStringLiteral("修改(&A)"));
  删除仓库 =
      platform::ui::unit<QPushButton>(this, "删除仓库", QRect(390, 100, 90, 28), QStringLiteral("删除(&D)"));

  仓库表 = new platform::ui::Grid(this);
  仓库表->setObjectName(QStringLiteral("仓库表"));
  仓库表->setGeometry(16, 144, 499, 221);
  仓库表->set_editable(false);
  仓库表->setSelectionBehavior(QAbstractItemView::SelectRows);

  // The callback stores pending typing for the row it belongs to: from 1 up it modifies that
  // warehouse, and for -1, the value used for a new warehouse, it adds one. Its result says
  // whether the typing was stored.
  row_leave_ = new platform::ui::RowLeave(
      仓库表, platform::ui::pending_typing_question(windowTitle()),
      [this](int row) { return row >= 1 ? modify_warehouse_at(row) : add_from_boxes(); }, this);
  // textEdited is emitted for the user's typing and not for setText, so filling the boxes from a
  // row does not count as an edit. The combo box has a lineEdit because it was made editable
  // above.
  for (QLineEdit* box : {仓库编号框, 仓库名称框, 保管框->lineEdit()})
    connect(box, &QLineEdit::textEdited, row_leave_, &platform::ui::RowLeave::typed);
  // activated likewise reports a choice made by the user, not a change made from code.
  connect(保管框, &QComboBox::activated, row_leave_, &platform::ui::RowLeave::typed);
  connect(新建仓库, &QPushButton::clicked, this, [this] {
    // Settled first, because new_warehouse clears the number and name boxes.
    if (row_leave_->settle()) new_warehouse();
  });
  connect(保存仓库, &QPushButton::clicked, this, [this] { save_warehouse(); });
  connect(修改仓库, &QPushButton::clicked, this, [this] { modify_warehouse(); });
  connect(删除仓库, &QPushButton::clicked, this, [this] { delete_warehouse(); });
  // When may_move answers false the boxes keep what they hold, and the newly current row is not
  // loaded over it.
  connect(仓库表, &platform::ui::Grid::current_cell_changed, this,
          [this](int row, int, int previous_row, int) {
            if (row_leave_->may_move(row, previous_row)) row_selected(row);
          });
}

// Columns 0 and 1 take 20 and 46 percent. With a viewport of 500 and a keeper share of 28 the
// widths are 100, 230 and 140.
void WarehouseListWindow::set_column_widths(int keeper_percent) {
  const int width = 仓库表->viewport()->width();
  仓库表->set_column_width(0, width * 20 / 100);
  仓库表->set_column_width(1, width * 46 / 100);
  仓库表->set_column_width(2, width * keeper_percent / 100);
}

void WarehouseListWindow::on_created() {
  仓库表->set_column_count(3);
  // Row 0 is the fixed heading, so warehouses start at row 1; this is why the handlers treat a row
  // below 1 as no selection.
  仓库表->set_row_count(1);
  仓库表->set_fixed_rows(1);
  仓库表->set_text(0, 0, QStringLiteral("编号"));
  仓库表->set_text(0, 1, QStringLiteral("名称"));
  仓库表->set_text(0, 2, QStringLiteral("保管员"));
  set_column_widths(28);

  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  // The mark is taken before the rows are read, so a change recorded after it counts as later than
  // the list.
  rows_read_at_ = warehouse_history().now();
  for (cksz.first(); !cksz.eof(); cksz.next()) {
    const int row = 仓库表->append_row();
    仓库表->set_text(row, 0, platform::text::to_text(cksz.number(kFieldWarehouseCode)));
    仓库表->set_text(row, 1, cksz.text(kFieldWarehouseName));
    仓库表->set_text(row, 2, cksz.text(kFieldWarehouseKeeper));
  }
  cksz.close();
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QStringLiteral("65"));
}

void WarehouseListWindow::on_size_changed() {
  // The grid keeps a 16 pixel margin at the sides and bottom: 160 is its top of 144 plus 16. At
  // 531 by 381 this gives 499 by 221, the size set in the constructor.
  仓库表->setGeometry(16, 144, width() - 32, height() - 160);
  标题标签->resize(width(), 标题标签->height());
  // The three columns exist once on_created has run; a resize before that leaves the widths alone.
  if (仓库表->column_count() == 3) set_column_widths(30);
}

// Entering the name box while the number box is empty, as it is after clear_boxes, starts a new
// warehouse with a fresh number.
bool WarehouseListWindow::eventFilter(QObject* watched, QEvent* event) {
  // Coming back to boxes being typed in keeps them.
  if (watched == 仓库名称框 && event->type() == QEvent::FocusIn && 仓库编号框->text().isEmpty() &&
      !row_leave_->pending())
    new_warehouse();
  return FormWindow::eventFilter(watched, event);
}

void WarehouseListWindow::clear_boxes() {
  仓库编号框->clear();
  仓库名称框->clear();
  保管框->setEditText(QString());
}

// A row below 1 is the heading or no row at all, and leaves the boxes as they are. Otherwise shown
// comes last, to tell row_leave_ that the boxes now hold this row.
void WarehouseListWindow::row_selected(int row) {
  if (row < 1) return;
  仓库编号框->setText(仓库表->text(row, 0));
  仓库名称框->setText(仓库表->text(row, 1));
  保管框->setEditText(仓库表->text(row, 2));
  row_leave_->shown(row);
}

// Rows this window wrote have a mark of their own; the others fall back to the time the list was
// read.
quint64 WarehouseListWindow::read_at(const QString& code) const {
  return row_read_at_.value(code, rows_read_at_);
}

// The keeper box is left as it was, so its value carries over to the new warehouse. The -1 marks
// the boxes as belonging to no row, which makes later typing an addition.
void WarehouseListWindow::new_warehouse() {
  仓库编号框->clear();
  仓库名称框->clear();
  bool used_up = false;
  const QString code = next_unnamed_warehouse_code(&used_up);
  if (used_up) platform::ui::message_box(kCodesUsedUpMessage, QString(), MessageIcon::kQuestion);
  仓库编号框->setText(code);
  row_leave_->shown(-1);
}

// The result can be dropped because add_from_boxes has already told the user why it refused or
// failed.
void WarehouseListWindow::save_warehouse() { std::ignore = add_from_boxes(); }

// A refusal or failure returns false with the boxes untouched, so the user can correct the entry
// and try again. They are cleared after a successful add.
bool WarehouseListWindow::add_from_boxes() {
  const QString code = 仓库编号框->text();
  const QString name = 仓库名称框->text();
  const QString keeper = 保管框->currentText();
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  const Refusal refusal = check_new_warehouse(cksz, code, name, keeper);
  if (refusal.refused()) {
    show_refusal(refusal);
    return false;
  }
  cksz.close();
  QString error;
  if (!add_warehouse_with_goods_fields(code, name, keeper, &error)) {
    platform::ui::message_box(kAddFailed + QStringLiteral("：") + error, QString(), MessageIcon::kError);
    return false;
  }
  // The typing is stored by now and must be marked so before the current cell moves below;
  // otherwise the cell change would ask about edits that are already saved.
  row_leave_->settled();
  const int row = 仓库表->append_row();
  // The code passes through a number, as it does when the list is read, so a typed 05 is shown as
  // 5. The mark on the next line is keyed by this cell text because read_at is later asked with
  // it.
  仓库表->set_text(row, 0, QString::number(platform::text::to_number(code)));
  row_read_at_[仓库表->text(row, 0)] = warehouse_history().now();
  仓库表->set_text(row, 1, platform::text::trim_blanks(name));  // as stored
  仓库表->set_text(row, 2, keeper);
  仓库表->set_current_cell(row, 0);
  // Moving to the new row has run row_selected, which fills the boxes again, so they are emptied
  // after it and detached from the row.
  clear_boxes();
  row_leave_->shown(-1);
  platform::ui::message_box(kAdded, QString(), MessageIcon::kInformation);
  return true;
}

void WarehouseListWindow::modify_warehouse() { std::ignore = modify_warehouse_at(仓库表->current_row()); }

// RowLeave can call this for a row the user is leaving, which need not be the current one, so the
// row is passed in and checked at both ends.
bool WarehouseListWindow::modify_warehouse_at(int row) {
  if (row < 1 || row >= 仓库表->row_count()) {
    platform::ui::message_box(kChooseToModify, QString(), MessageIcon::kWarning);
    return false;
  }
  // The code comes from the grid and not from the number box, so typing over the number does not
  // change which warehouse is modified.
  const QString code = 仓库表->text(row, 0);
  const QString name = 仓库名称框->text();
  const QString keeper = 保管框->currentText();
  // The row shows the warehouse as the list read it: what the user typed over it is
  // written onto what is stored now.
  const ShownWarehouse shown{仓库表->text(row, 1), 仓库表->text(row, 2)};
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  // Renamed elsewhere, it is still the row's warehouse, its name and keeper merged
  // as stored; deleted since (its code perhaps given to another warehouse), the
  // row names none.
  if (!stored_warehouse(cksz, code) || !warehouse_history().followed({code, shown.name, read_at(code)})) {
    platform::ui::message_box(kWarehouseChangedMessage, QString(), MessageIcon::kError);
    return false;
  }
  const Refusal refusal = check_modify_warehouse(cksz, code, name, keeper, shown.name);
  if (refusal.refused()) {
    show_refusal(refusal);
    return false;
  }
  // The history needs the name that was stored just before this write, which may not be the one
  // the row shows. If the row shows A, another window stored B and the user typed C, the rename
  // recorded is B to C.
  const QString name_before = stored_warehouse(cksz, code).value_or(shown).name;
  cksz.close();
  bool changed_elsewhere = false;
  QString error;
  const bool ok = rename_warehouse_with_its_books(code, name, keeper, &error, shown, &changed_elsewhere);
  // Handled before ok, since a conflict has its own message and leaves the row, the boxes and the
  // pending typing as they were.
  if (changed_elsewhere) {
    platform::ui::message_box(kWarehouseChangedMessage, QString(), MessageIcon::kError);
    return false;
  }
  if (ok) {
    // The row and the boxes show the warehouse as stored now, with what other
    // windows saved.
    Table again(warehouse.warehouse_table_path, warehouse.table_password);
    // If the warehouse can't be read back, the typed name and keeper are shown instead.
    const ShownWarehouse now = stored_warehouse(again, code).value_or(ShownWarehouse{name, keeper});
    again.close();
    warehouse_history().renamed(code, name_before, now.name);
    // Taken after the rename is recorded, so this window's own change lies before the row's new
    // mark.
    row_read_at_[code] = warehouse_history().now();
    仓库表->set_text(row, 1, now.name);
    仓库表->set_text(row, 2, now.keeper);
    // When another row is current, the boxes are not overwritten with this warehouse; its typing
    // is just marked as dealt with.
    if (row == 仓库表->current_row()) {
      仓库名称框->setText(now.name);
      保管框->setEditText(now.keeper);
      row_leave_->shown(row);
    } else {
      row_leave_->settled();
    }
    // Done, but what the report templates name could not follow: said as such.
    if (error.isEmpty())
      platform::ui::message_box(kModified, QString(), MessageIcon::kInformation);
    else
      platform::ui::message_box(error, QString(), MessageIcon::kWarning);
  } else {
    platform::ui::message_box(kAddFailed + QStringLiteral("：") + error, QString(), MessageIcon::kError);
  }
  // Runs after success and failure alike, so that the module's shared warehouse list matches the
  // table again.
  load_warehouse_list();
  return ok;
}

// Checks the row against the table and the history, deletes, and only then changes the history,
// the boxes and the grid. A refusal on the way leaves the window as it was.
void WarehouseListWindow::delete_warehouse() {
  const int row = 仓库表->current_row();
  if (row < 1) {
    platform::ui::message_box(kChooseToDelete, QString(), MessageIcon::kWarning);
    return;
  }
  // The selected row decides everything, whatever the boxes hold: the warehouse
  // as the row shows it, refused when it was renamed, deleted or its code given to
  // another warehouse since the list read it.
  const QString code = 仓库表->text(row, 0);
  const ShownWarehouse shown{仓库表->text(row, 1), 仓库表->text(row, 2)};
  {
    // The block ends the life of this table before delete_unused_warehouse starts its own work.
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    if (const Refusal refusal = shown_warehouse_refusal(cksz, code, shown); refusal.refused()) {
      show_refusal(refusal);
      return;
    }
    // Deleted since and another added under its code, name and keeper: the row
    // shows the warehouse that went, whatever the table now holds alike.
    if (!warehouse_history().followed({code, shown.name, read_at(code)})) {
      platform::ui::message_box(kWarehouseChangedMessage, QString(), MessageIcon::kError);
      return;
    }
  }
  const WarehouseDeletion deleted = delete_unused_warehouse(code);
  // done and refusal are separate answers: a deletion can succeed and still carry a message, which
  // is shown at the end once the row is gone.
  if (!deleted.done) {
    show_refusal(deleted.refusal);
    return;
  }
  // Recorded so that a row still showing this warehouse no longer follows to one added later under
  // the same code.
  warehouse_history().deleted(code, shown.name);
  row_read_at_.remove(code);
  // What was typed over the warehouse went with it.
  row_leave_->settled();
  clear_boxes();
  // The typing is settled and the boxes are cleared before this, so if removing the row moves the
  // current cell, the next row loads without a question about the deleted warehouse.
  仓库表->delete_row(row);
  if (deleted.refusal.refused()) show_refusal(deleted.refusal);
}

}  // namespace goods
