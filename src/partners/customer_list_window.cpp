/*
 * Shows a customer table in a grid and runs the toolbar's actions on it. Data comes in through
 * fill_customer_grid, from the customers table or from another table path; row 0 holds the field
 * names, so customers start at row 1 and the actions on one customer go through selected_row. A
 * delete changes the table first and then removes the one grid row without reading the table
 * again. Printing and column hiding share one section of the print settings file. The open editor
 * is tracked in editor_, and its pending typing is settled before another one replaces it.
 */
#include "partners/customer_list_window.h"

#include "core/shared/grid_print.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_module.h"
#include "partners/customer_queries.h"
#include "partners/customer_query_window.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/free_numbers.h"
#include "partners/partner_records.h"
#include "partners/hub_rights.h"
#include "partners/number_proposal.h"
#include "partners/paths.h"
#include "platform/print/report.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {
const QString kListSection = QStringLiteral("客户高级表");
}

CustomerListWindow::CustomerListWindow(QWidget* parent)
    : FormWindow(kCustomerListTitle, QSize(800, 600), parent) {
  resize(design_size());
  客户工具条 = unit<platform::ui::ToolBar>(this, "客户工具条", QRect(0, 0, 800, 34));
  客户工具条->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* caption : {"新建", "修改", "删除", "打印", "打印设置", "查询", "全部打开"})
    客户工具条->add_button(QString::fromUtf8(caption));
  客户高级表 = unit<platform::ui::Grid>(this, "客户高级表", QRect(0, 40, 800, 552));
  // Hidden box that holds a number proposal: open_editor fills it before it builds the editor for
  // a new customer.
  编号预留 = unit<QLineEdit>(this, "编号预留", QRect(0, 0, 80, 22));
  编号预留->hide();

  客户工具条->set_handler(kNewButton, [this] { open_editor(true); });
  // Without a selected customer this does nothing and says nothing, unlike the delete, which asks
  // for a choice.
  客户工具条->set_handler(kModifyButton, [this] {
    if (selected_row() >= 1) open_editor(false);
  });
  客户工具条->set_handler(kDeleteButton, [this] {
    // Any flag other than 1 refuses, including the 0 that stands for a right the operator does not
    // have.
    if (check_customer_right(QStringLiteral("级别设置")) != 1) {
      platform::ui::message_box(kNoRightMessage);
    } else {
      delete_selected_customer();
    }
  });
  客户工具条->set_handler(kPrintButton, [this] { print_customer_list(); });
  客户工具条->set_handler(kPrintSetupButton, [this] { open_print_setup(); });
  客户工具条->set_handler(kQueryButton, [this] { open_query(); });
  // Brings back the whole table, for instance after another table was shown in the grid. The print
  // flags are not applied this time.
  客户工具条->set_handler(kOpenAllButton, [this] { fill_customer_grid(customers_table_path(), false); });
  connect(客户高级表, &platform::ui::Grid::current_cell_changed, this, [this] {
    if (客户高级表->current_row() >= 1) remembered_row_ = 客户高级表->current_row();
  });
  connect(客户高级表, &platform::ui::Grid::double_clicked, this, [this] {
    if (selected_row() >= 1) open_editor(false);
  });
}

QString CustomerListWindow::print_settings_file() const {
  return folder_file(customers.customer_folder, core::kPrintSettingsFileName);
}

// Starts with the header row alone and 19 columns; the fill adds columns when the table has more
// fields.
void CustomerListWindow::on_created() {
  platform::ui::Grid* grid = 客户高级表;
  grid->set_editable(false);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  grid->set_column_count(19);
  maximise();
  fill_customer_grid(customers_table_path(), true);
}

void CustomerListWindow::on_size_changed() {
  客户工具条->setGeometry(0, 0, width(), 客户工具条->height());
  // Leaves 8 pixels below the grid: a height of 600 with the grid at 40 gives 552, the height set
  // in the constructor. The lower limit of 0 keeps a very small window from asking for a negative
  // height.
  客户高级表->setGeometry(客户高级表->x(), 客户高级表->y(), width(), std::max(0, height() - 客户高级表->y() - 8));
}

// Reads the whole table before it touches the grid. A call that arrives while a fill is running is
// dropped by filling_, so two fills cannot mix their rows.
void CustomerListWindow::fill_customer_grid(const QString& table_path, bool apply_flags) {
  if (filling_) return;
  filling_ = true;
  platform::ui::set_wait_cursor();
  platform::ui::Grid* grid = 客户高级表;
  const CustomerList list = read_customer_list(table_path, customers.table_password);
  grid->begin_update();
  // Cutting the grid down to the header drops the old customers, so a failed read leaves an empty
  // list rather than outdated rows.
  grid->set_row_count(1);
  if (list.ok) {
    if (grid->column_count() < list.header.size()) grid->set_column_count(list.header.size());
    for (int column = 0; column < list.header.size(); ++column) grid->set_text(0, column, list.header[column]);
    // One row more than there are customers, for the header: 3 customers make 4 rows, and list row
    // 0 lands in grid row 1.
    grid->set_row_count(list.rows.size() + 1);
    for (int r = 0; r < list.rows.size(); ++r)
      for (int column = 0; column < list.rows[r].size(); ++column) grid->set_text(r + 1, column, list.rows[r][column]);
  }
  grid->end_update();
  core::autofit_grid_columns(grid);
  if (apply_flags) apply_print_field_flags();
  platform::ui::set_normal_cursor();
  filling_ = false;
  // Comes last, when the cursor and filling_ are back to normal, so the message does not wait
  // under a busy cursor.
  if (!list.ok) platform::ui::message_box(list.error, QString(), MessageIcon::kError);
}

// Hides a column by giving it width 0. The column stays in the grid, so column numbers and
// row_texts do not change. It only hides: a column flagged as visible gets no width here.
void CustomerListWindow::apply_print_field_flags() {
  const QString flags = platform::settings::ini_read(print_settings_file(), kListSection, core::kPrintKeyFields,
                                                     kDefaultCustomerPrintFields);
  for (int column : hidden_print_columns(flags))
    if (column < 客户高级表->column_count()) 客户高级表->set_column_width(column, 0);
}

// Rejects the header row and anything past the end. With 3 customers row_count is 4, so rows 1 to
// 3 are valid and 0 or 4 gives -1.
int CustomerListWindow::selected_row() const {
  const int row = 客户高级表->current_row();
  return row >= 1 && row < 客户高级表->row_count() ? row : -1;
}

QStringList CustomerListWindow::row_texts(int row) const {
  QStringList texts;
  for (int column = 0; column < 客户高级表->column_count(); ++column) texts << 客户高级表->text(row, column);
  return texts;
}

// The key is the text of the first two columns as the grid holds it, so it is as current as the
// last fill or write-back.
CustomerKey CustomerListWindow::row_key(int row) const {
  return {客户高级表->text(row, 0), 客户高级表->text(row, 1)};
}

void CustomerListWindow::delete_selected_customer() {
  const int row = selected_row();
  if (row < 1) {
    platform::ui::message_box(kChooseDeleteMessage, QString(), MessageIcon::kWarning);
    return;
  }
  // The grid is changed only after this succeeds; when it is refused, the row stays and the
  // messages say why.
  const CustomerOutcome deleted = delete_customer(customer_tables(), row_key(row), row_texts(row));
  if (!deleted.ok) {
    for (const CustomerMessage& message : deleted.messages)
      platform::ui::message_box(message.text, QString(), message.error_icon ? MessageIcon::kError : MessageIcon::kWarning);
    return;
  }
  客户高级表->delete_row(row);
  // The row is already gone here, so the second argument is the last customer row left: deleting
  // row 3 of 3 passes 3 and 2. A result below 1 selects nothing.
  const int next = row_after_delete(row, 客户高级表->row_count() - 1);
  if (next >= 1) 客户高级表->set_current_cell(next, 0);
  remembered_row_ = next;
}

void CustomerListWindow::print_customer_list() {
  // These values repeat the defaults open_print_setup gives the setup window; change both
  // together, or the setup and the printout start from different settings.
  core::GridReportRequest request;
  request.settings_file = print_settings_file();
  request.section = kListSection;
  request.title = windowTitle();
  request.paper = QStringLiteral("2");
  request.orientation = QStringLiteral("1");
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,11");
  request.row_height = QStringLiteral("60");
  platform::print::Report report;
  platform::print::PageSetup page;
  // Nothing to print was said already; nothing more follows.
  if (!core::print_grid_report(*客户高级表, request, &report, &page)) return;
  // The title saved in the settings file wins; the window's caption is used when there is none.
  const QString title =
      platform::settings::ini_read(print_settings_file(), kListSection, core::kPrintKeyTitle, windowTitle());
  if (!core::show_grid_report(report, page, print_settings_file(), kListSection, title, this))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), MessageIcon::kError);
}

void CustomerListWindow::open_print_setup() {
  core::PrintSetupJob job;
  job.grid = 客户高级表;
  job.settings_file = print_settings_file();
  job.window_caption = QStringLiteral("客户打印设置");
  job.caller_caption = windowTitle();
  job.section = kListSection;
  job.defaults.title = windowTitle();
  job.defaults.paper = QStringLiteral("2");
  job.defaults.orientation = QStringLiteral("1");
  job.defaults.title_font = QStringLiteral("黑体,14");
  job.defaults.table_font = QStringLiteral("宋体,11");
  job.defaults.row_height = QStringLiteral("60");
  job.defaults.fields = kDefaultCustomerPrintFields;
  job.apply_flag = 1;
  core::print_setup_launcher(job, this);
  apply_print_field_flags();
  core::autofit_grid_columns(客户高级表);
}

void CustomerListWindow::open_editor(bool new_customer) {
  // Typing in the open editor is not closed away without a word.
  if (editor_) {
    // Taken before settle_typing, because a save there can move the selection away from the row
    // the user picked.
    const int wanted = selected_row();
    if (!editor_->settle_typing()) {
      editor_->raise();
      editor_->activateWindow();
      return;
    }
    // A save from the question moved the selection to the saved customer.
    if (wanted >= 1 && wanted < 客户高级表->row_count()) 客户高级表->set_current_cell(wanted, 0);
  }
  // Runs after settle_typing, since a new customer saved there may have used up the number that
  // would be proposed. Changing a customer or numbering by hand needs no proposal.
  if (new_customer && customer_numbering_automatic()) {
    const FreeNumber proposal = next_free_number_indexed(
        customers_table_path(), kNumberIndex, customer_field::kNumber, customers.table_password, kCustomerNumbers,
        [](const QString& number) {
          return partner_number_still_named(PartnerKind::kCustomer, number, customers.table_password);
        });
    编号预留->setText(proposed_number_or_say_why(proposal));
  }
  // The old editor's typing was settled above, so nothing pending is lost by forcing it closed.
  if (editor_) editor_->force_close();
  editor_ = new CustomerEditorWindow(this, new_customer);
  editor_->open_non_modal(this);
}

void CustomerListWindow::open_query() {
  auto* query = new CustomerQueryWindow(this);
  query->open_non_modal(this);
}

}  // namespace partners
