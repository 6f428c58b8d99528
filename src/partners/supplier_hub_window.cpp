/*
 * Shows suppliers in a grid and edits one at a time in boxes, keeping the grid, rows_ and the
 * boxes in step. A condition goes through list_suppliers into the work table, and
 * fill_supplier_grid reads that back into rows_ and the grid; a change of the current row then
 * fills the boxes. Saving runs the other way: form() gathers the boxes, supplier_records stores
 * them, and the stored record is read back into its row. row_leave_ knows whether the boxes hold
 * unsaved typing and for which row, so it has to be settled before the list or the boxes are
 * replaced. customers.supplier_class_path carries the class last chosen in either tree to the next
 * new supplier.
 */
#include "partners/supplier_hub_window.h"

#include <QEvent>
#include <QSignalBlocker>
#include <tuple>
#include <utility>

#include "core/shared/tree_table.h"
#include "partners/customer_records.h"
#include "partners/customers_state.h"
#include "partners/free_numbers.h"
#include "partners/partner_records.h"
#include "partners/hub_rights.h"
#include "partners/number_proposal.h"
#include "partners/partner_list_support.h"
#include "partners/pending_typing.h"
#include "partners/supplier_class_window.h"
#include "partners/supplier_classes.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/windows.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

const QString kNumberTip = QStringLiteral("系统自动填列，不能修改");
const PartnerListPrint kSupplierListPrint{QStringLiteral("供应高级表"), QStringLiteral("供应商信息表"),
                                          QStringLiteral("65"), QStringLiteral("供应商打印设置")};
// One width share per column of 供应高级表, in the order of the captions set in on_created; a column
// added there needs a share here. They add up to 97, not 100.
constexpr int kSupplierColumnPercents[] = {9, 17, 9, 14, 17, 9, 13, 9};

// The box starts 82 right of the label's left edge, 2 clear of the 80 wide label. With left at 8
// it runs from 90 to 240, short of the class column that starts at 260.
QLineEdit* labelled_box(QWidget* page, const char* label_name, const QString& caption, const char* box_name,
                        int left, int top) {
  unit<QLabel>(page, label_name, QRect(left, top, 80, 22))->setText(caption);
  return unit<QLineEdit>(page, box_name, QRect(left + 82, top, 150, 22));
}

}  // namespace

SupplierHubWindow::SupplierHubWindow(QWidget* parent) : FormWindow(kSupplierHubTitle, QSize(800, 600), parent) {
  resize(design_size());
  供应工具条 = unit<platform::ui::ToolBar>(this, "供应工具条", QRect(0, 0, 800, 34));
  供应工具条->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A button's place in this list is its index, so the order has to match kNewButton (0) to
  // kClassesButton (5).
  for (const char* caption : {"新建", "全部打开", "打印", "打印设置", "查询", "分类"})
    供应工具条->add_button(QString::fromUtf8(caption));
  供应分类框 = unit<platform::ui::Tree>(this, "供应分类框", QRect(0, 42, 180, 550));
  供应高级表 = unit<platform::ui::Grid>(this, "供应高级表", QRect(188, 42, 604, 550));

  供应选择夹 = unit<QTabWidget>(this, "供应选择夹", QRect(140, 120, 560, 340));
  // The pages have no parent until addTab hands them to the tab widget further down, which owns
  // them from then on.
  auto* query_page = new QWidget;
  标签18 = unit<QLabel>(query_page, "标签18", QRect(12, 12, 80, 22));
  标签18->setText(QStringLiteral("快捷查询："));
  供应查询编辑框 = unit<QLineEdit>(query_page, "供应查询编辑框", QRect(94, 12, 200, 22));
  供应查询表 = unit<platform::ui::Grid>(query_page, "供应查询表", QRect(12, 44, 530, 250));
  auto* record_page = new QWidget;
  供应工具条1 = unit<platform::ui::ToolBar>(record_page, "供应工具条1", QRect(0, 0, 556, 32));
  供应工具条1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The empty captions fill places 3, 4 and 6, which puts 上一条 at 5 (kPreviousButton) and 下一条 at 7
  // (kNextButton).
  for (const char* caption : {"保存", "修改", "删除", "", "", "上一条", "", "下一条"})
    供应工具条1->add_button(QString::fromUtf8(caption));
  编号编辑框11 = labelled_box(record_page, "标签2", QStringLiteral("*单位编号："), "编号编辑框11", 8, 44);
  名称编辑框11 = labelled_box(record_page, "标签3", QStringLiteral("*单位名称："), "名称编辑框11", 8, 76);
  地址编辑框11 = labelled_box(record_page, "标签4", QStringLiteral("单位地址："), "地址编辑框11", 8, 108);
  快捷编辑框11 = labelled_box(record_page, "标签5", QStringLiteral("快捷方式："), "快捷编辑框11", 8, 140);
  人编辑框11 = labelled_box(record_page, "标签6", QStringLiteral("联系人："), "人编辑框11", 8, 172);
  电话编辑框11 = labelled_box(record_page, "标签7", QStringLiteral("联系电话："), "电话编辑框11", 8, 204);
  账款编辑框11 = labelled_box(record_page, "标签8", QStringLiteral("挂账金额："), "账款编辑框11", 8, 236);
  platform::ui::take_whole_numbers_only(编号编辑框11, QStringLiteral("单位编号"));
  编号编辑框11->setToolTip(kNumberTip);
  platform::ui::take_money_only(账款编辑框11, kPartnerBalanceCaption);
  标签1 = unit<QLabel>(record_page, "标签1", QRect(260, 44, 80, 22));
  标签1->setText(QStringLiteral("修改分类"));
  编辑框1 = unit<QLineEdit>(record_page, "编辑框1", QRect(342, 44, 200, 22));
  // Read-only because the class is set through show_class, which also notes the class's record; a
  // path typed by hand would leave shown_class_record_ pointing at another class.
  编辑框1->setReadOnly(true);
  显示分类框 = unit<platform::ui::Tree>(record_page, "显示分类框", QRect(260, 76, 282, 182));
  供应选择夹->addTab(query_page, QStringLiteral("单据项目"));
  供应选择夹->addTab(record_page, QStringLiteral("基本情况"));
  // A child of the tab widget itself and not of a page, so the one button serves both pages. It
  // ends at 556, just inside the 560 width.
  超级按钮1 = unit<platform::ui::SuperButton>(供应选择夹, "超级按钮1", QRect(530, 0, 26, 22));
  超级按钮1->setText(QStringLiteral("×"));
  供应选择夹->hide();

  名称编辑框11->installEventFilter(this);
  // The save callback tells the two kinds of record apart by row: 1 or more is a listed supplier
  // to modify, anything lower, such as the -1 new_supplier passes to shown(), is one to add.
  row_leave_ = new platform::ui::RowLeave(
      供应高级表, save_typing_question(kSupplierHubTitle),
      [this](int row) { return row >= 1 ? modify_supplier_at(row) : add_from_boxes(); }, this);
  // textEdited fires for the user's edits but not for setText or clear, so filling the boxes from
  // a row does not count as typing.
  for (QLineEdit* box : {编号编辑框11, 名称编辑框11, 地址编辑框11, 快捷编辑框11, 人编辑框11, 电话编辑框11, 账款编辑框11})
    connect(box, &QLineEdit::textEdited, row_leave_, &platform::ui::RowLeave::typed);
  // new_supplier clears the boxes without asking, so typing in them is settled here first.
  供应工具条->set_handler(kNewButton, [this] {
    if (row_leave_->settle()) new_supplier();
  });
  供应工具条->set_handler(kOpenAllButton, [this] { open_all(); });
  供应工具条->set_handler(kPrintButton, [this] { print_list(); });
  供应工具条->set_handler(kPrintSetupButton, [this] { open_print_setup(); });
  供应工具条->set_handler(kQueryButton, [this] { show_tab_page(0); });
  供应工具条->set_handler(kClassesButton, [this] { open_class_window(); });
  供应工具条1->set_handler(kSaveButton, [this] { add_supplier_from_boxes(); });
  供应工具条1->set_handler(kModifyButton, [this] { modify_selected_supplier(); });
  供应工具条1->set_handler(kDeleteButton, [this] { delete_selected_supplier(); });
  供应工具条1->set_handler(kPreviousButton, [this] { step_row(-1); });
  供应工具条1->set_handler(kNextButton, [this] { step_row(1); });
  // The blank buttons between them only keep the others in their places.
  for (int index = 0; index < 供应工具条1->button_count(); ++index)
    if (!供应工具条1->has_handler(index)) 供应工具条1->set_without_action(index);
  // selected_row() is tested first: on the header row, or on a row rows_ has no entry for yet,
  // there is nothing to show and the user is not asked.
  connect(供应高级表, &platform::ui::Grid::current_cell_changed, this, [this](int row, int, int previous_row) {
    if (selected_row() >= 1 && row_leave_->may_move(row, previous_row)) show_supplier_row();
  });
  connect(供应高级表, &platform::ui::Grid::double_clicked, this, [this] { show_tab_page(1); });
  connect(供应分类框, &platform::ui::Tree::selection_changed, this, [this](int index) {
    // The former index is taken before it is overwritten, as the tree itself no longer knows it. A
    // negative index is recorded too, but filters nothing.
    const int before = std::exchange(tree_class_, index);
    if (index < 0) return;
    // The list follows the class however the tree moved (a click, the arrow keys,
    // Home/End), so the class 取消 puts it back on is the one listed.
    // The tree stays on the class of the record typed over while the question asks,
    // and goes back to it when the user stays.
    const auto tree_on = [this](int on) {
      // Without the blocker, select() would come back into this handler and ask or filter a second
      // time. As the handler is skipped, tree_class_ is set by hand.
      const QSignalBlocker quiet(供应分类框);
      供应分类框->select(on);
      tree_class_ = on;
    };
    if (!row_leave_->may_leave_over([tree_on, before] { tree_on(before); }, [tree_on, index] { tree_on(index); })) return;
    filter_by_class(index);
  });
  // A pick counts as an edit of the supplier shown: picked_class_ makes the next modify write the
  // class, and typed() marks it unsaved, since show_class fills 编辑框1 with setText and raises no
  // textEdited. Keyboard moves and the selection made by filter_by_class are no picks.
  connect(显示分类框, &platform::ui::Tree::selection_changed, this, [this](int index, int cause) {
    if (cause == platform::ui::kByKeyboard || index < 0 || syncing_trees_) return;
    customers.supplier_class_path = core::tree_item_path(显示分类框);
    show_class(customers.supplier_class_path);
    picked_class_ = customers.supplier_class_path;
    row_leave_->typed();
  });
  connect(超级按钮1, &QPushButton::clicked, 供应选择夹, &QWidget::hide);
  connect_quick_search(this, 供应查询编辑框, 供应查询表, 供应高级表, supplier_tables().partner_table,
                       [this](const platform::db::Condition& condition) { list_suppliers(condition); },
                       [this] {
                         // show_supplier_row overwrites the boxes, so it is left out while they
                         // hold unsaved typing.
                         if (!row_leave_->pending()) show_supplier_row();
                       });
}

void SupplierHubWindow::on_created() {
  maximise();
  // A missing folder makes the work table's writes fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk"));
  platform::ui::Grid* grid = 供应高级表;
  grid->set_editable(false);
  grid->set_column_count(8);
  // Row 0 holds the captions and stays when the list is emptied, so an empty list has a row count
  // of 1.
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  int column = 0;
  for (const char* caption : {"编号", "单位名称", "联系人", "联系电话", "单位地址", "快捷方式", "上次单据号", "挂账金额"})
    grid->set_text(0, column++, QString::fromUtf8(caption));
  供应查询表->set_editable(false);
  供应查询表->set_column_count(2);
  供应查询表->set_row_count(1);
  供应查询表->set_fixed_rows(1);
  供应查询表->set_text(0, 0, QStringLiteral("编号"));
  供应查询表->set_text(0, 1, QStringLiteral("单位名称"));
  load_class_trees();
  // Comes after the trees, so the window starts with the full list even if filling them moved a
  // selection and filtered it.
  open_all();
  grid->setStyleSheet(QStringLiteral("QTableWidget { background: %1; }").arg(palette().window().color().name()));
}

// Lays the tree, the grid and the tab out again for the new size. At 800 by 600 with a 34 high
// toolbar the tree gets 600 - 34 - 16 = 550 from 42 down, and the grid 800 - 16 - 180 = 604 from
// 188 across, as in the constructor. std::max keeps a very small window from giving negative
// sizes.
void SupplierHubWindow::on_size_changed() {
  const int W = width();
  const int H = height();
  const int T = 供应工具条->height();
  供应工具条->setGeometry(0, 0, W, T);
  // The tree and the grid end 8 above the window's foot, so their last rows stay in sight.
  供应分类框->setGeometry(0, T + 8, 供应分类框->width(), std::max(0, H - T - 16));
  供应高级表->setGeometry(供应分类框->width() + 8, T + 8, std::max(0, W - 16 - 供应分类框->width()),
                        供应分类框->height());
  供应选择夹->move((W - 供应选择夹->width()) / 2, (H - 供应选择夹->height()) / 2);
  // A resize closes the tab but leaves the boxes and their typing as they are.
  供应选择夹->hide();
  // Has to follow setGeometry, since the shares are taken of the grid's new width.
  供应高级表->set_column_percents(kSupplierColumnPercents);
}

// Entering the name box while the number box is empty, so with no supplier shown, starts a new
// one. proposing_ stops a loop: new_supplier focuses this box itself, and the number may still be
// empty then if none could be proposed. The event is passed on in either case, so the box gets its
// focus.
bool SupplierHubWindow::eventFilter(QObject* watched, QEvent* event) {
  // Coming back to boxes being typed in keeps them.
  if (watched == 名称编辑框11 && event->type() == QEvent::FocusIn && 编号编辑框11->text().isEmpty() &&
      !proposing_ && !row_leave_->pending())
    new_supplier();
  return FormWindow::eventFilter(watched, event);
}

// Works for pages 0 and 1 only, as 1 - page names the other one. The wanted tab is made visible
// before the other is hidden, and raise() lifts the tab widget over the grid and the tree.
void SupplierHubWindow::show_tab_page(int page) {
  供应选择夹->setTabVisible(page, true);
  供应选择夹->setTabVisible(1 - page, false);
  供应选择夹->setCurrentIndex(page);
  超级按钮1->show();
  供应选择夹->show();
  供应选择夹->raise();
}

// Both trees are filled from one table in one order, which filter_by_class relies on when it uses
// an index of one tree in the other. If the table can't be opened, both keep what they had.
void SupplierHubWindow::load_class_trees() {
  platform::db::Table table;
  if (!table.open(supplier_class_table_path(), customers.table_password)) {
    platform::ui::message_box(table.error(), QString(), MessageIcon::kError);
    return;
  }
  for (platform::ui::Tree* tree : {供应分类框, 显示分类框}) {
    if (table.count() == 0) tree->clear_items();
    core::load_category_tree(tree, table);
  }
  // A reload can move the selection, and an index of the former tree may now mean another class,
  // so the place to go back to is taken afresh.
  tree_class_ = 供应分类框->selected();
}

bool SupplierHubWindow::list_suppliers(const platform::db::Condition& condition) {
  if (!row_leave_->settle()) return false;
  platform::ui::set_wait_cursor();
  QString error;
  const PartnerTables tables = supplier_tables();
  if (!write_query_result(tables.partner_table, tables.password, partner_work_table_path(), condition, &error)) {
    // The normal cursor comes back before the message, so the user does not answer it under a wait
    // cursor.
    platform::ui::set_normal_cursor();
    platform::ui::message_box(error, QString(), MessageIcon::kError);
    // True although the listing failed: false is kept for a user who stayed with unsaved typing.
    // The grid keeps its earlier rows.
    return true;
  }
  fill_supplier_grid();
  platform::ui::set_normal_cursor();
  return true;
}

void SupplierHubWindow::fill_supplier_grid() {
  const SupplierRows list = read_supplier_rows(partner_work_table_path(), customers.table_password);
  // rows_ is replaced before the grid is touched, so a current-row signal raised while it refills
  // is checked against the new list. If the work table can't be read, rows_ is empty and the grid
  // shows its captions alone.
  rows_ = list.rows;
  platform::ui::Grid* grid = 供应高级表;
  grid->begin_update();
  // Going down to the caption row first drops the old rows with their texts; 3 suppliers then make
  // 4 grid rows.
  grid->set_row_count(1);
  grid->set_row_count(rows_.size() + 1);
  for (int r = 0; r < rows_.size(); ++r)
    for (int c = 0; c < rows_[r].cells.size(); ++c) grid->set_text(r + 1, c, rows_[r].cells[c]);
  grid->end_update();
  if (!list.ok) platform::ui::message_box(list.error, QString(), MessageIcon::kError);
}

void SupplierHubWindow::open_all() {
  // Settled before the tab hides. Left to list_suppliers, the question would come with the boxes
  // already out of sight, and a user who stays would not see them.
  if (!row_leave_->settle()) return;
  供应选择夹->hide();
  list_suppliers({});
}

void SupplierHubWindow::filter_by_class(int index) {
  // The record page hides with the list: typing on it is settled first.
  if (!row_leave_->settle()) return;
  供应选择夹->hide();
  customers.supplier_class_path = core::tree_item_path(供应分类框);
  list_suppliers(suppliers_of_class(customers.supplier_class_path));
  // Selecting in 显示分类框 would otherwise run its handler, which would take the filter for a class
  // picked for the supplier and mark it as unsaved typing.
  syncing_trees_ = true;
  显示分类框->select(index);
  syncing_trees_ = false;
}

// The check against rows_ matters while the two lists differ in length: add_from_boxes appends the
// grid row before the entry in rows_, and that row counts as none until both exist.
int SupplierHubWindow::selected_row() const {
  const int row = 供应高级表->current_row();
  return row >= 1 && row < 供应高级表->row_count() && row <= rows_.size() ? row : -1;
}

// Taken from the grid and not from the boxes: the user may have typed a new number or name, while
// the record is still stored under the old ones.
PartnerKey SupplierHubWindow::row_key(int row) const {
  return {供应高级表->text(row, 0), 供应高级表->text(row, 1)};
}

void SupplierHubWindow::show_supplier_row() {
  const int row = selected_row();
  if (row < 1) return;
  const SupplierRow& supplier = rows_[row - 1];
  编号编辑框11->setText(supplier.cells.value(0));
  名称编辑框11->setText(supplier.cells.value(1));
  人编辑框11->setText(supplier.cells.value(2));
  电话编辑框11->setText(supplier.cells.value(3));
  地址编辑框11->setText(supplier.cells.value(4));
  快捷编辑框11->setText(supplier.cells.value(5));
  // Cell 6, 上次单据号, has no box, so the balance comes from cell 7.
  账款编辑框11->setText(supplier.cells.value(7));
  show_class(supplier.class_path);
  // A class picked for the supplier shown before must not be written to this one.
  picked_class_.reset();
  row_leave_->shown(row);
}

// The values are matched to SupplierForm by position and nearly all are strings, so two in the
// wrong order would still compile. The class path and its record go together, as show_class set
// them.
SupplierForm SupplierHubWindow::form() const {
  return {编号编辑框11->text(), 名称编辑框11->text(), 人编辑框11->text(), 电话编辑框11->text(),
          地址编辑框11->text(), 快捷编辑框11->text(), 账款编辑框11->text(), 编辑框1->text(),
          shown_class_record_};
}

void SupplierHubWindow::show_class(const QString& path) {
  编辑框1->setText(path);
  shown_class_record_ =
      goods::class_record_at(supplier_class_table_path(), customers.table_password, path, kSupplierPathSeparator);
}

// Needs a row from 1 to rows_.size() that the grid already has. Grid and rows_ are written
// together because modify_supplier_at and delete_selected_supplier compare the stored record with
// rows_.
void SupplierHubWindow::set_row(int row, const SupplierRow& supplier) {
  for (int c = 0; c < supplier.cells.size(); ++c) 供应高级表->set_text(row, c, supplier.cells[c]);
  rows_[row - 1] = supplier;
}

void SupplierHubWindow::new_supplier() {
  // Held until the end, because both showing the page and setFocus can give the name box its focus
  // and so reach eventFilter.
  proposing_ = true;
  for (QLineEdit* box : {编号编辑框11, 名称编辑框11, 人编辑框11, 电话编辑框11, 地址编辑框11, 快捷编辑框11, 账款编辑框11})
    box->clear();
  // A new supplier goes into the class last chosen in a tree, unless one is picked for it.
  show_class(customers.supplier_class_path);
  picked_class_.reset();
  编号编辑框11->setText(proposed_number_or_say_why(next_free_number(
      supplier_tables().partner_table, supplier_field::kNumber, customers.table_password, kSupplierNumbers,
      [](const QString& number) {
        return partner_number_still_named(PartnerKind::kSupplier, number, customers.table_password);
      })));
  show_tab_page(1);
  // -1 ties the boxes to no grid row, so typing in them is saved as an addition even though the
  // grid may have a current row.
  row_leave_->shown(-1);
  if (!名称编辑框11->hasFocus()) 名称编辑框11->setFocus();
  proposing_ = false;
}

void SupplierHubWindow::add_supplier_from_boxes() { std::ignore = add_from_boxes(); }

// Stores the boxes as a new supplier, lists it and opens an empty record for the next one. On a
// refusal the boxes and the typing mark stay as they are, so the user can correct and save again.
bool SupplierHubWindow::add_from_boxes() {
  platform::ui::set_wait_cursor();
  const SupplierForm boxes = form();
  const PartnerOutcome added = add_supplier(supplier_tables(), boxes);
  platform::ui::set_normal_cursor();
  if (!added.ok) {
    say_partner_outcome(added, true);
    return false;
  }
  // Has to come before the grid changes: moving to the new row would otherwise ask about typing
  // that has just been stored.
  row_leave_->settled();
  // The supplier joins the list on screen whatever its class, even outside the class filtered by.
  // If it can't be read back, the row is made from the boxes with an empty 上次单据号.
  const int row = 供应高级表->append_row();
  // The row shows the supplier as stored (an empty balance box is 0).
  rows_.append(read_supplier(supplier_tables().partner_table, customers.table_password,
                             {boxes.number, added.stored_name})
                   .value_or(SupplierRow{{boxes.number, added.stored_name, boxes.contact, boxes.phone,
                                          boxes.address, boxes.shortcut, QString(), boxes.balance},
                                         boxes.class_path}));
  set_row(row, rows_.last());
  供应高级表->set_current_cell(row, 0);
  new_supplier();
  return true;
}

void SupplierHubWindow::modify_selected_supplier() { std::ignore = modify_supplier_at(selected_row()); }

// Also the save callback of row_leave_, so the row may not be the grid's current one. The button
// passes selected_row(), whose -1 ends in the message to choose a supplier.
bool SupplierHubWindow::modify_supplier_at(int row) {
  if (row < 1 || row > rows_.size()) {
    platform::ui::message_box(kChooseModifyMessage);
    return false;
  }
  const SupplierForm boxes = form();
  const PartnerTables tables = supplier_tables();
  // The row shows the supplier as this window last read it: only what differs from it is written.
  const QStringList& cells = rows_[row - 1].cells;
  // Built from rows_ in the field order of SupplierForm, leaving out cell 6, which has no box. Its
  // class record stays 0, as this copy serves only as the earlier state.
  const SupplierForm shown{cells.value(0), cells.value(1), cells.value(2), cells.value(3),
                           cells.value(4), cells.value(5), cells.value(7), rows_[row - 1].class_path};
  const PartnerOutcome modified = modify_supplier(tables, row_key(row), boxes, picked_class_, shown);
  // A rename done whose report formulas could not follow says so too.
  if (!modified.ok || !modified.messages.isEmpty()) say_partner_outcome(modified);
  if (!modified.ok) return false;
  row_leave_->settled();
  // The row and the boxes show the supplier as stored now (what others changed
  // meanwhile too), so the next 修改 writes only what its user changes from there.
  if (const auto stored =
          read_supplier(tables.partner_table, tables.password, {boxes.number, modified.stored_name})) {
    // The boxes are reloaded only if the row is still current; on a save made while leaving it,
    // the grid may already be on another supplier.
    set_row(row, *stored);
    if (row == selected_row()) show_supplier_row();
  }
  // Repeated here for the cases where show_supplier_row did not run; a class left picked would be
  // written again by the next modify.
  picked_class_.reset();
  return true;
}

void SupplierHubWindow::delete_selected_supplier() {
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
  const PartnerOutcome deleted = delete_supplier(supplier_tables(), row_key(row), rows_[row - 1]);
  if (!deleted.ok) {
    say_partner_outcome(deleted);
    return;
  }
  // What was typed over the supplier went with it.
  row_leave_->settled();
  供应高级表->delete_row(row);
  rows_.removeAt(row - 1);
  // The second argument is the number of suppliers left, without the caption row: 4 grid rows
  // after the deletion give 3.
  const int next = row_after_delete(row, 供应高级表->row_count() - 1);
  if (next >= 1) 供应高级表->set_current_cell(next, 0);
  // Selecting the next row may just have filled the boxes through current_cell_changed. They are
  // emptied again, and with shown(-1) whatever is typed next counts as a new supplier.
  for (QLineEdit* box : {编号编辑框11, 名称编辑框11, 人编辑框11, 电话编辑框11, 地址编辑框11, 快捷编辑框11, 账款编辑框11})
    box->clear();
  picked_class_.reset();
  row_leave_->shown(-1);
}

void SupplierHubWindow::step_row(int step) {
  const int current = 供应高级表->current_row();
  const int column = std::max(0, 供应高级表->current_column());
  int target = current + step;
  // With no supplier row current, 下一条 starts at row 1 and 上一条 gets -1, which the next check turns
  // away. There is no wrapping: from row 3 of 3, the target 4 equals the row count and nothing
  // moves.
  if (current < 1) target = step > 0 ? 1 : -1;
  if (target < 1 || target >= 供应高级表->row_count()) return;
  供应高级表->set_current_cell(target, column);
  // Stayed with typing: the grid is back on the row typed over.
  if (供应高级表->current_row() == target) show_supplier_row();
}

// Hides the tab without settling its typing, so a record begun there survives the class window.
// That is why the saved handler carries the class of the boxes along as well as the shared path.
void SupplierHubWindow::open_class_window() {
  供应选择夹->hide();
  SupplierClassWindow window(supplier_class_table_path(), supplier_tables().partner_table, customers.table_password);
  connect(&window, &SupplierClassWindow::saved, this, [this, &window] {
    const QList<ClassMove> moves = window.last_moves();
    // The paths are carried over before the trees and the list are reloaded, so show_class looks
    // the class up under its new title and notes the right record.
    customers.supplier_class_path = carried_class_path(moves, customers.supplier_class_path);
    // The class of the record page (one picked for the supplier being typed among
    // them) follows a rename too: the supplier is saved into the class as it is
    // called now, neither under a title gone nor refused for it.
    show_class(carried_class_path(moves, 编辑框1->text()));
    if (picked_class_) picked_class_ = carried_class_path(moves, *picked_class_);
    load_class_trees();
    open_all();
  });
  window.open_modal(this);
}

void SupplierHubWindow::print_list() {
  供应选择夹->hide();
  print_partner_list(供应高级表, kSupplierListPrint, this);
}

void SupplierHubWindow::open_print_setup() {
  供应选择夹->hide();
  // Called by hand to put the columns back to their shares before the grid is handed to the print
  // setup.
  on_size_changed();
  open_partner_print_setup(供应高级表, kSupplierListPrint, this);
}

}  // namespace partners
