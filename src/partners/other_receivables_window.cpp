/*
 * Shows the debtors in a grid, fills the boxes from the current row and stores the boxes as a new
 * or changed debtor. A list goes from the stored table through the work table into the grid; after
 * a save or change, just the affected row is read back from the stored table. row_leave_ ties the
 * parts together: it knows whether the boxes hold unsaved typing and which row they belong to.
 * Code that fills the boxes for a record therefore reports it with shown(), and code that has
 * stored them calls settled().
 */
#include "partners/other_receivables_window.h"

#include <QEvent>
#include <tuple>

#include "partners/customer_records.h"
#include "partners/customers_state.h"
#include "partners/free_numbers.h"
#include "partners/partner_records.h"
#include "partners/hub_rights.h"
#include "partners/number_proposal.h"
#include "partners/partner_list_support.h"
#include "partners/pending_typing.h"
#include "partners/supplier_records.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/windows.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

const PartnerListPrint kReceivableListPrint{QStringLiteral("应收高级表"), kReceivablesTitle, QStringLiteral("60"),
                                            QStringLiteral("其他应收打印设置")};
// One share for each of the six columns. They add up to 97, leaving 3 percent of the width
// unassigned.
constexpr int kColumnPercents[] = {12, 22, 12, 17, 22, 12};

}  // namespace

// The widgets are created first because row_leave_ and the connections further down take their
// pointers. Captions and records come later, in on_created.
OtherReceivablesWindow::OtherReceivablesWindow(QWidget* parent)
    : FormWindow(kReceivablesTitle, QSize(800, 560), parent) {
  resize(design_size());
  应收高级表 = unit<platform::ui::Grid>(this, "应收高级表", QRect(8, 8, 480, 544));
  图片框1 = unit<QWidget>(this, "图片框1", QRect(492, 8, 300, 330));
  auto label = [this](const char* name, const char* text, int top) {
    unit<QLabel>(图片框1, name, QRect(10, top, 80, 22))->setText(QString::fromUtf8(text));
  };
  label("标签1", "*编  号：", 12);
  label("标签2", "*名  称：", 44);
  label("标签3", "快捷方式：", 76);
  label("标签4", "联系电话：", 108);
  label("标签5", "挂账金额：", 140);
  // Each picker lies under its box, its drop-down button showing at the box's right.
  编号框 = unit<platform::ui::ComboBox>(图片框1, "编号框", QRect(92, 12, 144, 22));
  // Created after 编号框 and therefore stacked above it. At 129 of 144 pixels wide it leaves 15 for
  // the drop-down button.
  编号编辑框11 = unit<QLineEdit>(图片框1, "编号编辑框11", QRect(92, 12, 129, 22));
  姓名框 = unit<platform::ui::ComboBox>(图片框1, "姓名框", QRect(92, 44, 144, 22));
  名称编辑框11 = unit<QLineEdit>(图片框1, "名称编辑框11", QRect(92, 44, 129, 22));
  快捷编辑框11 = unit<QLineEdit>(图片框1, "快捷编辑框11", QRect(92, 76, 144, 22));
  电话编辑框11 = unit<QLineEdit>(图片框1, "电话编辑框11", QRect(92, 108, 144, 22));
  账款编辑框11 = unit<QLineEdit>(图片框1, "账款编辑框11", QRect(92, 140, 144, 22));
  // A choice writes the member into both boxes: only one taken from the list does.
  编号框->take_choices_only_from_list();
  姓名框->take_choices_only_from_list();
  platform::ui::take_whole_numbers_only(编号编辑框11, QStringLiteral("编号"));
  编号编辑框11->setToolTip(QStringLiteral("系统自动填列，不能修改"));
  platform::ui::take_money_only(账款编辑框11, kPartnerBalanceCaption);
  int left = 10;
  int top = 184;
  for (auto [button, name, caption] :
       {std::tuple{&应收新增按钮, "应收新增按钮", "新增"}, std::tuple{&应收保存按钮, "应收保存按钮", "保存"},
        std::tuple{&应收修改按钮, "应收修改按钮", "修改"}, std::tuple{&应收删除按钮, "应收删除按钮", "删除"},
        std::tuple{&应收刷新按钮, "应收刷新按钮", "刷新"}, std::tuple{&应收打印设置按钮, "应收打印设置按钮", "打印设置"},
        std::tuple{&应收打印按钮, "应收打印按钮", "打印"}}) {
    *button = unit<QPushButton>(图片框1, name, QRect(left, top, 66, 28));
    (*button)->setText(QString::fromUtf8(caption));
    // Buttons start at 10, 80, 150 and 220; the next step gives 290, past 230, so the row wraps.
    // Seven buttons make a row of four at 184 and one of three at 218.
    left += 70;
    if (left > 230) {
      left = 10;
      top += 34;
    }
  }
  unit<QLabel>(图片框1, "标签6", QRect(10, 298, 80, 22))->setText(QStringLiteral("快捷查询："));
  应收查询编辑框 = unit<QLineEdit>(图片框1, "应收查询编辑框", QRect(92, 298, 144, 22));
  应收查询表 = unit<platform::ui::Grid>(this, "应收查询表", QRect(492, 350, 300, 200));

  名称编辑框11->installEventFilter(this);
  // The callback stores pending typing. Boxes reported with shown(-1) belong to no row and are
  // added as a new debtor; those of row 1 or above modify that row.
  row_leave_ = new platform::ui::RowLeave(
      应收高级表, save_typing_question(kReceivablesTitle),
      [this](int row) { return row >= 1 ? modify_receivable_at(row) : add_from_boxes(); }, this);
  // textEdited comes from the user's editing and not from setText, so filling the boxes from a row
  // or with a proposed number does not count as typing.
  for (QLineEdit* box : {编号编辑框11, 名称编辑框11, 快捷编辑框11, 电话编辑框11, 账款编辑框11})
    connect(box, &QLineEdit::textEdited, row_leave_, &platform::ui::RowLeave::typed);
  // new_receivable clears the boxes, so pending typing has to be settled before it runs.
  connect(应收新增按钮, &QPushButton::clicked, this, [this] {
    if (row_leave_->settle()) new_receivable();
  });
  connect(应收保存按钮, &QPushButton::clicked, this, [this] { add_receivable_from_boxes(); });
  connect(应收修改按钮, &QPushButton::clicked, this, [this] { modify_selected_receivable(); });
  connect(应收删除按钮, &QPushButton::clicked, this, [this] { delete_selected_receivable(); });
  connect(应收打印设置按钮, &QPushButton::clicked, this, [this] { open_print_setup(); });
  connect(应收打印按钮, &QPushButton::clicked, this, [this] { print_list(); });
  // When the move is not allowed the boxes stay as they are, and remembered_row_ keeps its old
  // value.
  connect(应收高级表, &platform::ui::Grid::current_cell_changed, this, [this](int row, int, int previous_row) {
    if (selected_row() < 1 || !row_leave_->may_move(row, previous_row)) return;
    show_receivable_row();
    remembered_row_ = selected_row();
  });
  // The roster as it is when a list drops down: a person renamed or added on the
  // roster since the window opened is offered as the roster holds him now.
  connect(编号框, &platform::ui::ComboBox::aboutToDropDown, this, [this] {
    // Items and staff_ are refilled together and in one order, because choose_staff uses the
    // item's index to look up staff_.
    编号框->clear();
    staff_ = load_staff_rows(staff_roster_path(), staff_copy_path(), customers.table_password);
    for (const StaffMember& member : staff_) 编号框->addItem(member.file_number);
  });
  connect(姓名框, &platform::ui::ComboBox::aboutToDropDown, this, [this] {
    姓名框->clear();
    staff_ = load_staff_rows(staff_roster_path(), staff_copy_path(), customers.table_password);
    for (const StaffMember& member : staff_) 姓名框->addItem(member.name);
  });
  // activated is emitted for a user's choice, not for clear() or addItem(), so refilling a list
  // leaves the boxes alone.
  connect(编号框, &QComboBox::activated, this, [this](int index) { choose_staff(index); });
  connect(姓名框, &QComboBox::activated, this, [this](int index) { choose_staff(index); });
  // The first callback replaces the list only once typing is settled. The second refills the boxes
  // from the current row, unless that would overwrite pending typing.
  connect_quick_search(this, 应收查询编辑框, 应收查询表, 应收高级表, receivable_tables().partner_table,
                       [this](const platform::db::Condition& condition) {
                         if (row_leave_->settle()) list_receivables(condition);
                       },
                       [this] {
                         if (!row_leave_->pending()) show_receivable_row();
                       });
}

void OtherReceivablesWindow::on_created() {
  // A missing folder makes the work table's writes fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk"));
  platform::ui::Grid* grid = 应收高级表;
  grid->set_editable(false);
  grid->set_column_count(6);
  // Row 0 holds the captions, so records start at row 1 and a grid without debtors has one row.
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  int column = 0;
  // The captions must keep the cell order of receivable_row, whose cells are put under them by
  // index.
  for (const char* caption : {"编号", "姓名", "联系电话", "快捷方式", "上次单据号", "累计金额"})
    grid->set_text(0, column++, QString::fromUtf8(caption));
  应收查询表->set_editable(false);
  应收查询表->set_column_count(2);
  应收查询表->set_row_count(1);
  应收查询表->set_fixed_rows(1);
  staff_ = load_staff_rows(staff_roster_path(), staff_copy_path(), customers.table_password);
  list_receivables({});
  maximise();
}

// The panel keeps its width and the grid takes the rest. At 800 by 560 with a 300 by 330 panel,
// the grid is 480 by 544, the panel starts at 492, and the search table is 210 high from 342,
// ending level with the grid at 552. The lower bound of 0 keeps a small window from giving
// negative sizes.
void OtherReceivablesWindow::on_size_changed() {
  const int W = width();
  const int H = height();
  const int P = 图片框1->width();
  应收高级表->setGeometry(8, 8, std::max(0, W - 20 - P), std::max(0, H - 16));
  图片框1->move(应收高级表->width() + 12, 8);
  应收查询表->setGeometry(图片框1->x(), 图片框1->height() + 12, 应收查询表->width(),
                        std::max(0, H - 图片框1->height() - 20));
  // Comes last, so the shares are taken from the grid's new width.
  应收高级表->set_column_percents(kColumnPercents);
}

// Entering the name box while the number is empty begins a new debtor. proposing_ blocks a second
// start, because new_receivable itself moves the focus here and the number is still empty when
// none could be proposed. The event is passed on in every case, so the box still gets its focus.
bool OtherReceivablesWindow::eventFilter(QObject* watched, QEvent* event) {
  // Coming back to boxes being typed in keeps them.
  if (watched == 名称编辑框11 && event->type() == QEvent::FocusIn && 编号编辑框11->text().isEmpty() &&
      !proposing_ && !row_leave_->pending())
    new_receivable();
  return FormWindow::eventFilter(watched, event);
}

void OtherReceivablesWindow::list_receivables(const platform::db::Condition& condition) {
  QString error;
  const PartnerTables tables = receivable_tables();
  // On failure the grid is not refilled and goes on showing the earlier list.
  if (!write_query_result(tables.partner_table, tables.password, partner_work_table_path(), condition, &error)) {
    platform::ui::message_box(error, QString(), MessageIcon::kError);
    return;
  }
  fill_receivable_grid();
}

void OtherReceivablesWindow::fill_receivable_grid() {
  const ReceivableRows list = read_receivable_rows(partner_work_table_path(), customers.table_password);
  platform::ui::Grid* grid = 应收高级表;
  grid->begin_update();
  grid->set_row_count(1);
  // One row more than there are records, for the captions: 3 debtors make 4 rows, and record r
  // goes into row r + 1.
  grid->set_row_count(list.rows.size() + 1);
  for (int r = 0; r < list.rows.size(); ++r)
    for (int c = 0; c < list.rows[r].size(); ++c) grid->set_text(r + 1, c, list.rows[r][c]);
  grid->end_update();
  // A failed read has no rows, so the grid is down to its captions when the message appears.
  if (!list.ok) platform::ui::message_box(list.error, QString(), MessageIcon::kError);
}

int OtherReceivablesWindow::selected_row() const {
  const int row = 应收高级表->current_row();
  // Row 0 is the caption row and never counts as a debtor.
  return row >= 1 && row < 应收高级表->row_count() ? row : -1;
}

void OtherReceivablesWindow::show_receivable_row() {
  const int row = selected_row();
  if (row < 1) return;
  编号编辑框11->setText(应收高级表->text(row, 0));
  名称编辑框11->setText(应收高级表->text(row, 1));
  电话编辑框11->setText(应收高级表->text(row, 2));
  快捷编辑框11->setText(应收高级表->text(row, 3));
  // Cell 4, 上次单据号, has no box and is skipped.
  账款编辑框11->setText(应收高级表->text(row, 5));
  row_leave_->shown(row);
}

ReceivableForm OtherReceivablesWindow::form() const {
  // The order is that of ReceivableForm, telephone before shortcut, although the shortcut box
  // stands above the telephone box on screen.
  return {编号编辑框11->text(), 名称编辑框11->text(), 电话编辑框11->text(), 快捷编辑框11->text(),
          账款编辑框11->text()};
}

void OtherReceivablesWindow::clear_boxes() {
  for (QLineEdit* box : {编号编辑框11, 名称编辑框11, 快捷编辑框11, 电话编辑框11, 账款编辑框11}) box->clear();
}

void OtherReceivablesWindow::new_receivable() {
  // Must be set before setFocus below, which can lead straight back into eventFilter.
  proposing_ = true;
  clear_boxes();
  // If no number can be proposed, the user has been told by now and the box is left empty.
  编号编辑框11->setText(proposed_number_or_say_why(next_free_number(
      receivable_tables().partner_table, receivable_field::kNumber, customers.table_password, kReceivableNumbers,
      [](const QString& number) {
        return partner_number_still_named(PartnerKind::kOtherDebtor, number, customers.table_password);
      })));
  // -1 marks the boxes as belonging to no row, so a later save by row_leave_ adds instead of
  // modifying.
  row_leave_->shown(-1);
  if (!名称编辑框11->hasFocus()) 名称编辑框11->setFocus();
  proposing_ = false;
}

void OtherReceivablesWindow::choose_staff(int index) {
  if (index < 0 || index >= staff_.size()) return;
  编号编辑框11->setText(staff_[index].file_number);
  名称编辑框11->setText(staff_[index].name);
  // setText emits no textEdited, so the choice has to be reported as typing by hand; otherwise
  // leaving would drop it unasked.
  row_leave_->typed();
}

void OtherReceivablesWindow::add_receivable_from_boxes() { std::ignore = add_from_boxes(); }

bool OtherReceivablesWindow::add_from_boxes() {
  platform::ui::set_wait_cursor();
  const ReceivableForm boxes = form();
  const PartnerOutcome added = add_receivable(receivable_tables(), boxes);
  // The normal cursor is back before any message is shown.
  platform::ui::set_normal_cursor();
  say_partner_outcome(added, true);
  if (!added.ok) return false;
  // Comes before the current cell is moved below, so that move finds no pending typing to ask
  // about.
  row_leave_->settled();
  // The list is not queried again: the new debtor is put at the end even when a quick search is
  // narrowing the grid.
  const int row = 应收高级表->append_row();
  // The row shows the debtor as stored (an empty balance box is 0).
  const QStringList stored = read_receivable(receivable_tables().partner_table, customers.table_password,
                                             {boxes.number, added.stored_name})
                                 .value_or(QStringList{boxes.number, added.stored_name, boxes.phone,
                                                       boxes.shortcut, QString(), boxes.balance});
  // If the debtor could not be read back, these are the typed texts with an empty last document.
  for (int c = 0; c < stored.size(); ++c) 应收高级表->set_text(row, c, stored[c]);
  应收高级表->set_current_cell(row, 0);
  new_receivable();
  return true;
}

void OtherReceivablesWindow::modify_selected_receivable() { std::ignore = modify_receivable_at(selected_row()); }

bool OtherReceivablesWindow::modify_receivable_at(int row) {
  // The key comes from the grid and the new name from the boxes, so a renamed debtor is still
  // found under the stored name. Without a row the key is empty, and modify_receivable refuses it.
  const PartnerKey key = row >= 1 ? PartnerKey{应收高级表->text(row, 0), 应收高级表->text(row, 1)} : PartnerKey{};
  const PartnerTables tables = receivable_tables();
  const ReceivableForm boxes = form();
  // The row shows the debtor as this window last read it: only what differs from it is written.
  std::optional<ReceivableForm> shown;
  if (row >= 1)
    shown = ReceivableForm{应收高级表->text(row, 0), 应收高级表->text(row, 1), 应收高级表->text(row, 2),
                           应收高级表->text(row, 3), 应收高级表->text(row, 5)};
  const PartnerOutcome modified = modify_receivable(tables, key, boxes, shown);
  say_partner_outcome(modified);
  if (!modified.ok) return false;
  row_leave_->settled();
  // The row shows the debtor as stored now, balance and last document included.
  if (const auto stored =
          read_receivable(tables.partner_table, tables.password, {boxes.number, modified.stored_name})) {
    // When typing is saved on leaving a row, the grid may already stand on another one; the boxes
    // are refilled only if this row is still current.
    for (int c = 0; c < stored->size(); ++c) 应收高级表->set_text(row, c, stored->at(c));
    // The boxes too, so the next 修改 writes only what its user changes from there.
    if (row == selected_row()) show_receivable_row();
  }
  return true;
}

void OtherReceivablesWindow::delete_selected_receivable() {
  const int row = selected_row();
  if (row < 1) {
    platform::ui::message_box(kChoosePartnerDeleteMessage, QString(), MessageIcon::kWarning);
    return;
  }
  // Typing for another record (a new one begun with 新建) would be cleared with the
  // boxes: it is settled first, and a save of it that moved the grid deletes nothing.
  if (row_leave_->pending() && row_leave_->shown_row() != row &&
      (!row_leave_->settle() || selected_row() != row))
    return;
  // All columns are taken in grid order, giving the six cells that read_receivable returns for the
  // comparison.
  QStringList shown;
  for (int column = 0; column < 应收高级表->column_count(); ++column) shown << 应收高级表->text(row, column);
  const PartnerOutcome deleted =
      delete_receivable(receivable_tables(), {应收高级表->text(row, 0), 应收高级表->text(row, 1)}, shown);
  if (!deleted.ok) {
    say_partner_outcome(deleted);
    return;
  }
  // What was typed over the debtor went with it.
  row_leave_->settled();
  应收高级表->delete_row(row);
  // row_count is taken after the removal and includes the captions: with 3 debtors and row 3
  // deleted, it is 3 and the second argument is 2.
  remembered_row_ = row_after_delete(row, 应收高级表->row_count() - 1);
  if (remembered_row_ >= 1) 应收高级表->set_current_cell(remembered_row_, 0);
  // Follows the cell move, which may have filled the boxes from the neighbouring debtor. They end
  // up empty and tied to no row, so what is typed next is a new debtor.
  clear_boxes();
  row_leave_->shown(-1);
}

void OtherReceivablesWindow::print_list() { print_partner_list(应收高级表, kReceivableListPrint, this); }

void OtherReceivablesWindow::open_print_setup() {
  open_partner_print_setup(应收高级表, kReceivableListPrint, this);
}

}  // namespace partners
