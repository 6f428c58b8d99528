/*
 * Fills and wires the quick search of a partner window, shows the messages of a partner change and
 * hands a partner grid to the shared print code. Typed text refills the query grid, and a chosen
 * match becomes a condition that the window's own callback lists in the main grid. Table password
 * and print folder come from the shared `customers` state, read when a handler or print call runs,
 * so they must be set by then.
 */
#include "partners/partner_list_support.h"

#include "core/shared/grid_report.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "partners/customers_state.h"
#include "partners/paths.h"
#include "platform/print/report.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"

#include <QLineEdit>
#include <array>

namespace partners {

namespace {

// The print job name the partner lists print under.
const QString kPartnerListJob = QStringLiteral("一级科目设置汇总表");
// Both printing and the settings window pass these four as their starting values, so a change here
// reaches both alike.
const QString kPaper = QStringLiteral("2");
const QString kOrientation = QStringLiteral("1");
const QString kTitleFont = QStringLiteral("黑体,14");
const QString kTableFont = QStringLiteral("宋体,11");

QString settings_file() { return folder_file(customers.supplier_folder, core::kPrintSettingsFileName); }

}  // namespace

// Row 0 is the caption row and stays; matches of the previous query are dropped first, so an empty
// query leaves the captions alone, whatever `matches` holds.
void fill_query_grid(platform::ui::Grid* grid, const QString& query, const QList<PartnerMatch>& matches) {
  grid->set_row_count(1);
  if (query.isEmpty()) return;
  for (const PartnerMatch& match : matches) {
    const int row = grid->append_row();
    grid->set_text(row, 0, match.number);
    grid->set_text(row, 1, match.name);
  }
  grid->set_column_percents(std::array{20, 76});
}

void connect_quick_search(QWidget* owner, QLineEdit* box, platform::ui::Grid* query_grid,
                          platform::ui::Grid* main_grid, const QString& partner_table,
                          const std::function<void(const platform::db::Condition&)>& list,
                          const std::function<void()>& show_row) {
  // Captures by copy: the handlers run after this function has returned, when the caller's
  // callbacks and table path may be gone. The grids are held as bare pointers and must live as
  // long as the connections.
  const auto show_chosen = [=] {
    const int row = query_grid->current_row();
    // Row 0 holds captions and a negative row means no selection; neither names a partner.
    if (row < 1) return;
    list(cond_unit_in_grid_row({query_grid->text(row, 0), query_grid->text(row, 1)}));
    // Two rows are the captions plus one partner. With none or several listed, the choice is left
    // to the user.
    if (main_grid->row_count() == 2) {
      main_grid->set_current_cell(1, 0);
      show_row();
    }
  };
  QObject::connect(box, &QLineEdit::textChanged, owner, [=](const QString& query) {
    fill_query_grid(query_grid, query, quick_query_by_shortcut(partner_table, customers.table_password, query));
  });
  QObject::connect(box, &QLineEdit::returnPressed, owner, [=] {
    query_grid->setFocus();
    if (query_grid->row_count() > 1) {
      query_grid->set_current_cell(1, 0);
      show_chosen();
    }
  });
  QObject::connect(query_grid, &platform::ui::Grid::current_cell_changed, owner, show_chosen);
  QObject::connect(query_grid, &platform::ui::Grid::key_down, owner, [=](int key) {
    if (key == 13) show_chosen();
  });
}

// The error icon needs both `error_icon` set and `plain` false; otherwise kWarning is passed.
void say_partner_outcome(const PartnerOutcome& outcome, bool plain) {
  for (const PartnerMessage& message : outcome.messages)
    platform::ui::message_box(message.text, QString(),
                              message.error_icon && !plain ? platform::ui::MessageIcon::kError
                                                           : platform::ui::MessageIcon::kWarning);
}

void print_partner_list(platform::ui::Grid* grid, const PartnerListPrint& print, QWidget* parent) {
  core::GridReportRequest request;
  request.settings_file = settings_file();
  request.section = print.section;
  request.title = print.title;
  request.paper = kPaper;
  request.orientation = kOrientation;
  request.title_font = kTitleFont;
  request.table_font = kTableFont;
  request.row_height = print.row_height;
  platform::print::Report report;
  platform::print::PageSetup page;
  // Nothing to print was said already; nothing more follows.
  if (!core::print_grid_report(*grid, request, &report, &page)) return;
  if (!core::show_grid_report(report, page, settings_file(), print.section, kPartnerListJob, parent))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), platform::ui::MessageIcon::kError);
}

// Uses the settings file, section and defaults of print_partner_list; keep the two in step, or the
// window would show other values than the print uses.
void open_partner_print_setup(platform::ui::Grid* grid, const PartnerListPrint& print, QWidget* opener) {
  core::PrintSetupJob job;
  job.grid = grid;
  job.settings_file = settings_file();
  job.window_caption = print.setup_caption;
  job.caller_caption = print.title;
  job.section = print.section;
  job.defaults.title = print.title;
  job.defaults.paper = kPaper;
  job.defaults.orientation = kOrientation;
  job.defaults.title_font = kTitleFont;
  job.defaults.table_font = kTableFont;
  job.defaults.row_height = print.row_height;
  core::print_setup_launcher(job, opener);
}

}  // namespace partners
