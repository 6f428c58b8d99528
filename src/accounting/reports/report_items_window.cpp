#include "accounting/reports/report_items_window.h"

#include <QLabel>
#include <QTabWidget>

#include "accounting/reports/formula_editor_window.h"
#include "accounting/setup/settings_import.h"
#include "accounting/setup/settings_import_window.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_setup_window.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::Grid;

namespace {

constexpr int kTitleHeight = 40;
const QString kPrintSetupCaption = QStringLiteral("会计报表打印模板设置");

QList<QStringList> grid_rows(const Grid& grid) {
  QList<QStringList> rows;
  for (int r = 1; r < grid.row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < grid.column_count(); ++c) row << grid.text(r, c);
    rows << row;
  }
  return rows;
}

}  // namespace

ReportItemsWindow::ReportItemsWindow(const QString& books_folder, const QString& password, QWidget* parent)
    : FormWindow(kReportItemsWindowTitle, QSize(1000, 640), parent), books_folder_(books_folder), password_(password) {
  标题标签 = platform::ui::unit<QLabel>(this, "标题标签", QRect(0, 0, 1000, kTitleHeight));
  标题标签->setAlignment(Qt::AlignCenter);
  标题标签->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
  选择夹1 = platform::ui::unit<QTabWidget>(this, "选择夹1", QRect(8, kTitleHeight + 36, 984, 556));
  const std::array<const char*, kStatementCount> names = {"资产表", "利润表", "利润分配表", "现金流量表"};
  std::array<Grid**, kStatementCount> grids = {&资产表, &利润表, &利润分配表, &现金流量表};
  for (int i = 0; i < kStatementCount; ++i) {
    auto* page = new QWidget(选择夹1);
    *grids[i] = platform::ui::unit<Grid>(page, names[i], QRect(4, 4, 968, 516));
    Grid* grid = *grids[i];
    grid->set_fixed_rows(1);
    grid->set_fixed_columns(0);
    connect(grid, &Grid::double_clicked, this, [this, grid](int row, int) {
      if (row > 0) open_formula_editor(grid);
    });
    选择夹1->addTab(page, statement_section(kStatementKinds[i]).title);
  }
  工具条1 = platform::ui::unit<platform::ui::ToolBar>(this, "工具条1", QRect(500, kTitleHeight, 480, 30));
  工具条1->add_button(QStringLiteral("插入行"), [this] { insert_row(); });
  工具条1->add_button(QStringLiteral("删除行"), [this] { delete_row(); });
  工具条1->add_button(QStringLiteral("保存"), [this] { save_report_template(); });
  工具条1->add_button(QStringLiteral("重设"), [this] { reset_report(); });
  工具条1->add_button(QStringLiteral("打印"), [this] { print_report(); });
  工具条1->add_button(QStringLiteral("打印设置"), [this] { open_report_print_setup(); });
  工具条1->add_button(QStringLiteral("导入"), [this] { import_report_templates(); });
  connect(选择夹1, &QTabWidget::currentChanged, this, [this] { select_current_report(); });
}

void ReportItemsWindow::on_created() {
  maximise();
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("76"));
  标题标签->setText(statement_section(StatementKind::kBalanceSheet).template_title);
  选择夹1->setCurrentIndex(0);
  load_report_item_grids();
  选择夹1->setCurrentIndex(0);
  select_current_report();
}

Grid* ReportItemsWindow::grid_of(StatementKind kind) const {
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return 资产表;
    case StatementKind::kIncome:
      return 利润表;
    case StatementKind::kDistribution:
      return 利润分配表;
    case StatementKind::kCashFlow:
      return 现金流量表;
  }
  return 资产表;
}

StatementKind ReportItemsWindow::kind_of(const Grid* grid) const {
  for (StatementKind kind : kStatementKinds) {
    if (grid_of(kind) == grid) return kind;
  }
  return StatementKind::kBalanceSheet;
}

void ReportItemsWindow::set_column_widths(StatementKind kind) {
  Grid* grid = grid_of(kind);
  const QList<int>& widths = report_item_grid(kind).widths;
  const int width = grid->viewport()->width();
  for (int c = 0; c < widths.size() && c < grid->column_count(); ++c)
    grid->set_column_width(c, width * widths[c] / 100);
}

void ReportItemsWindow::hide_unprinted_columns() {
  for (int c : unprinted_columns(report_template_file(books_folder_), current_report_))
    current_report_grid()->set_column_width(c, 0);
}

void ReportItemsWindow::load_report_item_grids() {
  const QString file = report_template_file(books_folder_);
  for (StatementKind kind : kStatementKinds) {
    Grid* grid = grid_of(kind);
    const ReportItemGrid& item_grid = report_item_grid(kind);
    const QList<QStringList> rows = load_report_items(file, kind);
    grid->begin_update();
    grid->set_column_count(static_cast<int>(item_grid.captions.size()));
    grid->set_row_count(1);
    for (int c = 0; c < item_grid.captions.size(); ++c) grid->set_text(0, c, item_grid.captions[c]);
    for (const QStringList& row : rows) {
      const int r = grid->append_row();
      for (int c = 0; c < row.size(); ++c) grid->set_text(r, c, row[c]);
    }
    grid->end_update();
    set_column_widths(kind);
    for (int c : unprinted_columns(file, kind)) grid->set_column_width(c, 0);
  }
}

void ReportItemsWindow::select_current_report() {
  const int page = 选择夹1->currentIndex();
  if (page < 0 || page >= kStatementCount) return;
  current_report_ = kStatementKinds[page];
  标题标签->setText(statement_section(current_report_).template_title);
  const StatementTemplate t = read_statement_template(report_template_file(books_folder_), current_report_);
  left_item_captions_ = t.left.captions;
  if (statement_section(current_report_).two_sided) right_item_captions_ = t.right.captions;
}

void ReportItemsWindow::on_size_changed() {
  const int w = width();
  const int h = height();
  标题标签->setGeometry(0, 0, w, kTitleHeight);
  选择夹1->setGeometry(8, 选择夹1->y(), w - 16, std::max(h - 选择夹1->y() - 8, 80));
  工具条1->move(std::max(选择夹1->width() - 工具条1->width() - 8, 0), 工具条1->y());
  const int grid_height = 选择夹1->height() - 资产表->y() - 8 - 选择夹1->tabBar()->height();
  for (Grid* grid : {资产表, 利润表, 利润分配表, 现金流量表})
    grid->setGeometry(4, 资产表->y(), 选择夹1->width() - 8, std::max(grid_height, 40));
  for (StatementKind kind : kStatementKinds) set_column_widths(kind);
  hide_unprinted_columns();
}

void ReportItemsWindow::insert_row() {
  Grid* grid = current_report_grid();
  const int row = grid->current_row();
  if (row < 1) {
    const int added = grid->append_row();
    grid->set_current_cell(added, std::min(1, grid->column_count() - 1));
    return;
  }
  const int column = std::max(grid->current_column(), 0);
  grid->insert_row(row + 1);
  grid->set_current_cell(row + 1, column);
}

void ReportItemsWindow::delete_row() {
  Grid* grid = current_report_grid();
  const int row = grid->current_row();
  if (row < 1) return;
  const int column = std::max(grid->current_column(), 0);
  grid->delete_row(row);
  if (row < grid->row_count()) {
    grid->set_current_cell(row, column);
  } else if (grid->row_count() > 1) {
    grid->set_current_cell(grid->row_count() - 1, column);
  }
}

void ReportItemsWindow::save_report_template() {
  Grid* grid = current_report_grid();
  grid->finish_edit(true);
  const TemplateSave save =
      accounting::save_report_template(report_template_file(books_folder_), current_report_, grid_rows(*grid));
  platform::ui::message_box(save.message, QString(),
                            save.saved ? platform::ui::MessageIcon::kInformation : platform::ui::MessageIcon::kError);
}

void ReportItemsWindow::reset_report() {
  Grid* grid = current_report_grid();
  grid->finish_edit(false);
  grid->set_row_count(1);
}

void ReportItemsWindow::print_report() {
  const StatementSection& s = statement_section(current_report_);
  Grid* grid = current_report_grid();
  grid->finish_edit(true);
  core::GridReportRequest request;
  request.settings_file = report_template_file(books_folder_);
  request.section = s.template_print_section;
  request.title = 标题标签->text();
  request.paper = QStringLiteral("1");
  request.orientation = QStringLiteral("1");
  request.title_font = QStringLiteral("黑体,14");
  request.table_font = QStringLiteral("宋体,10");
  request.row_height = QStringLiteral("60");
  platform::print::Report report;
  platform::print::PageSetup page;
  if (!core::print_grid_report(*grid, request, &report, &page)) return;
  if (!core::show_grid_report(report, page, request.settings_file, request.section, QString(), this))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), platform::ui::MessageIcon::kError);
}

void ReportItemsWindow::open_report_print_setup() {
  const StatementSection& s = statement_section(current_report_);
  // Columns hidden by 打印字段 show again while they are chosen.
  set_column_widths(current_report_);
  core::PrintSetupJob job;
  job.grid = current_report_grid();
  job.settings_file = report_template_file(books_folder_);
  job.window_caption = kPrintSetupCaption;
  job.caller_caption = 标题标签->text();
  job.section = s.template_print_section;
  job.defaults.title = 标题标签->text();
  job.defaults.paper = QStringLiteral("2");
  job.defaults.orientation = QStringLiteral("1");
  job.defaults.title_font = QStringLiteral("黑体,14");
  job.defaults.table_font = QStringLiteral("宋体,10");
  job.defaults.row_height = QStringLiteral("60");
  job.defaults.fields = s.template_print_fields;
  job.apply_flag = 1;
  job.caption_row = 0;
  job.title_lock = 1;
  core::print_setup_launcher(job);
}

void ReportItemsWindow::import_report_templates() {
  if (!platform::db::table_file_exists(accounting_unit_table_path())) return;
  open_settings_import_window(kImportReportTemplates, this, [this] {
    load_report_item_grids();
    select_current_report();
    hide_unprinted_columns();
  });
}

void ReportItemsWindow::open_formula_editor(Grid* grid) {
  if (grid->current_row() < 1) return;
  if (!editor_) {
    editor_ = new FormulaEditorWindow(books_folder_, password_, this);
    editor_->open_non_modal(this);
  } else {
    editor_->show();
    editor_->raise();
  }
  editor_->open_on(grid, kind_of(grid), left_item_captions_, right_item_captions_);
}

}  // namespace accounting
