/*
 * Runs the window that edits the rows of the four statement templates and tracks how each grid
 * differs from what the file held. Loading fills the grids and records the file's keys and the
 * rows shown; a save compares against both, then renews them. Inserting or deleting a row first
 * has the formulas' in-table terms follow the move, and goes on only if that is accepted. While
 * the formula editor is open, the tabs and tool bar are disabled, and the row commands, reset and
 * import return at once. A renamed record is carried into the grids, the recorded rows and the
 * recorded keys alike, so it counts neither as typing nor as another window's save.
 */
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

// Row 0, the header, is left out, so element k is grid row k + 1; a grid with nothing but its
// header gives an empty list.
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
  // The grids must stand in the order of kStatementKinds, because select_current_report takes the
  // page number as an index into it.
  grids_ = add_statement_pages(选择夹1, QRect(4, 4, 968, 516), {&资产表, &利润表, &利润分配表, &现金流量表});
  for (Grid* grid : grids_) {
    // A double click opens the formula editor on the cell. Were it also to open
    // the grid's own cell editor, that one would write the text it opened with
    // over what the formula editor adds. Typing still edits a cell in place.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The position clicked serves only to rule out the header; the editor opens on the grid's
    // current cell.
    connect(grid, &Grid::double_clicked, this, [this, grid](int row, int) {
      if (row > 0) open_formula_editor(grid);
    });
  }
  工具条1 = platform::ui::unit<platform::ui::ToolBar>(this, "工具条1", QRect(500, kTitleHeight, 480, 30));
  工具条1->add_button(QStringLiteral("插入行"), [this] { insert_row(); });
  工具条1->add_button(QStringLiteral("删除行"), [this] { delete_row(); });
  工具条1->add_button(QStringLiteral("保存"), [this] { save_report_template(); });
  工具条1->add_button(QStringLiteral("重设"), [this] { reset_report(); });
  工具条1->add_button(QStringLiteral("打印"), [this] { print_report(); });
  工具条1->add_button(QStringLiteral("打印设置"), [this] { open_report_print_setup(); });
  工具条1->add_button(QStringLiteral("导入"), [this] { import_report_templates(); });
  // Connected after the pages are added: QTabWidget emits currentChanged for the first page it
  // gets, when no grid has been loaded yet.
  connect(选择夹1, &QTabWidget::currentChanged, this, [this] { select_current_report(); });
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        carry_rename(kind, before, after);
      });
}

ReportItemsWindow::~ReportItemsWindow() {
  // The listener holds a pointer to this window and writes its grids and lists, so it has to go
  // before they do.
  core::stop_listening_to_formula_renames(rename_listener_);
  // The editor goes with the window's children, after this window's units.
  if (editor_) editor_->disconnect(this);
}

void ReportItemsWindow::on_created() {
  maximise();
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QStringLiteral("76"));
  标题标签->setText(statement_section(StatementKind::kBalanceSheet).template_title);
  选择夹1->setCurrentIndex(0);
  load_report_item_grids();
  选择夹1->setCurrentIndex(0);
  // Setting the index to the page already shown emits no currentChanged, so the captions of the
  // first statement are taken by a direct call.
  select_current_report();
}

// A grid that is none of the four counts as the balance sheet, so callers must pass one of this
// window's own grids.
StatementKind ReportItemsWindow::kind_of(const Grid* grid) const {
  for (StatementKind kind : kStatementKinds) {
    if (grid_of(kind) == grid) return kind;
  }
  return StatementKind::kBalanceSheet;
}

// This also gives hidden columns their width back, so any hiding has to come after it.
void ReportItemsWindow::set_column_widths(StatementKind kind) {
  grid_of(kind)->set_column_percents(report_item_grid(kind).widths);
}

// Reads the print section from the file at each call, so a changed choice of columns takes effect
// the next time this runs.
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
    // These keys are what save_statement later holds against the file to notice another window's
    // save, so they are read along with the rows.
    read_keys_[statement_index(kind)] = stored_template_keys(file, kind);
    grid->begin_update();
    grid->set_column_count(static_cast<int>(item_grid.captions.size()));
    // Keeps the header and drops the rows of an earlier load, so a reload replaces the rows
    // instead of adding to them.
    grid->set_row_count(1);
    for (int c = 0; c < item_grid.captions.size(); ++c) grid->set_text(0, c, item_grid.captions[c]);
    for (const QStringList& row : rows) {
      const int r = grid->append_row();
      for (int c = 0; c < row.size(); ++c) grid->set_text(r, c, row[c]);
    }
    grid->end_update();
    // The rows are read back from the grid, not taken from the file's list, so that
    // settle_unsaved_statements later compares grid text with grid text.
    show_rows_as_saved(kind, grid_rows(*grid));
    set_column_widths(kind);
    for (int c : unprinted_columns(file, kind)) grid->set_column_width(c, 0);
  }
}

void ReportItemsWindow::select_current_report() {
  const int page = 选择夹1->currentIndex();
  if (page < 0 || page >= kStatementCount) return;
  current_report_ = kStatementKinds[page];
  标题标签->setText(statement_section(current_report_).template_title);
  take_item_captions(current_report_grid());
}

// The rows an in-table term names are the grid's as this window holds them: the
// file may hold another window's save, or miss the rows inserted here.
void ReportItemsWindow::take_item_captions(const Grid* grid) {
  auto column = [grid](int c) {
    QStringList texts;
    for (int r = 1; r < grid->row_count(); ++r) texts << grid->text(r, c);
    return texts;
  };
  left_item_captions_ = column(0);
  // Column 4 holds the right caption on the seven-column grids; a statement with one side has
  // none, and an empty list says so. In both lists index 0 is grid row 1.
  right_item_captions_ = statement_section(kind_of(grid)).two_sided ? column(4) : QStringList();
}

void ReportItemsWindow::on_size_changed() {
  const int w = width();
  const int h = height();
  标题标签->setGeometry(0, 0, w, kTitleHeight);
  // The tabs come first, since the tool bar is placed by their width. At the initial 1000 by 640
  // with the tabs at y 76, they get 640 - 76 - 8 = 556 in height and 984 in width, and a bar 480
  // wide goes to x = 984 - 480 - 8 = 496.
  选择夹1->setGeometry(8, 选择夹1->y(), w - 16, std::max(h - 选择夹1->y() - 8, 80));
  工具条1->move(std::max(选择夹1->width() - 工具条1->width() - 8, 0), 工具条1->y());
  fit_statement_pages(选择夹1, grids_);
  // Widths are percentages of the grid's width, so they are set once the pages have their new
  // size, and columns are hidden last.
  for (StatementKind kind : kStatementKinds) set_column_widths(kind);
  hide_unprinted_columns();
}

// Adds a row below the current one, or at the end when no row below the header is current. With
// five rows and row 3 current, the terms are moved for a new row 4, and the origins 0 1 2 3 4
// become 0 1 2 -1 3 4.
void ReportItemsWindow::insert_row() {
  if (editing()) return;
  Grid* grid = current_report_grid();
  QList<int>& origin = shown_origin_[statement_index(kind_of(grid))];
  const int row = grid->current_row();
  if (row < 1) {
    // The count includes the header, so it is the number the appended row will get: five rows give
    // 6.
    if (!follow_moved_rows(grid, follow_inserted_row, grid->row_count())) return;
    const int added = grid->append_row();
    // The min keeps the position inside the list if it is shorter than the grid, as QList does not
    // allow an insert past its end.
    origin.insert(std::min<qsizetype>(added - 1, origin.size()), -1);
    grid->set_current_cell(added, std::min(1, grid->column_count() - 1));
    return;
  }
  const int column = std::max(grid->current_column(), 0);
  if (!follow_moved_rows(grid, follow_inserted_row, row + 1)) return;
  grid->insert_row(row + 1);
  origin.insert(std::min<qsizetype>(row, origin.size()), -1);
  grid->set_current_cell(row + 1, column);
}

void ReportItemsWindow::delete_row() {
  if (editing()) return;
  Grid* grid = current_report_grid();
  const int row = grid->current_row();
  if (row < 1) return;
  const int column = std::max(grid->current_column(), 0);
  // Must run while the row is still in the grid: the terms are judged by the old numbering, and a
  // refusal leaves grid and origins as they were.
  if (!follow_moved_rows(grid, follow_deleted_row, row)) return;
  grid->delete_row(row);
  if (QList<int>& origin = shown_origin_[statement_index(kind_of(grid))]; row - 1 < origin.size())
    origin.removeAt(row - 1);
  // The row below has moved up to the deleted number and becomes current; after the last row was
  // deleted, the new last one does. With only the header left, no cell is chosen.
  if (row < grid->row_count()) {
    grid->set_current_cell(row, column);
  } else if (grid->row_count() > 1) {
    grid->set_current_cell(grid->row_count() - 1, column);
  }
}

// Has `follow` rewrite a copy of the rows and writes back just the cells that changed. The grid
// keeps its row count here; the caller moves the row afterwards, and only on true. An open cell
// edit is finished first, so that its text is among the rows examined.
bool ReportItemsWindow::follow_moved_rows(Grid* grid, RowsFollow follow, int row) {
  grid->finish_edit(true);
  const StatementKind kind = kind_of(grid);
  const QList<QStringList> before = grid_rows(*grid);
  QList<QStringList> rows = before;
  const QString refusal = follow(kind, &rows, row);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kWarning);
    return false;
  }
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] != before[r][c]) grid->set_text(r + 1, c, rows[r][c]);
    }
  }
  return true;
}

// Brings typed formulas into their plain form, writes them, and on success makes the result the
// new base for comparison. A refused save leaves the grid and the records alone, so the statement
// still counts as unsaved and can be tried again.
TemplateSave ReportItemsWindow::save_statement(StatementKind kind) {
  Grid* grid = grid_of(kind);
  grid->finish_edit(true);
  const int index = statement_index(kind);
  // The chart as it is now: a subject deleted while a term naming it stood unsaved
  // in the grid is not saved into the template.
  const SubjectChart chart = read_subject_chart(books_folder_, password_);
  const QList<QStringList> typed = grid_rows(*grid);
  const QList<QStringList> rows = rows_with_plain_typed_formulas(kind, typed, rows_as_shown(kind, typed.size()));
  const TemplateSave save =
      accounting::save_report_template(report_template_file(books_folder_), kind, rows, read_keys_[index], &chart);
  if (save.saved) {
    // Without the keys as just written, this window's next save would take its own last one for
    // another window's.
    read_keys_[index] = save.stored;
    // These are the plain forms. The loop below brings the grid to the same texts; otherwise a
    // loosely typed formula would still count as an unsaved change.
    show_rows_as_saved(kind, rows);
    // A formula typed loosely shows as it was stored.
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < rows[r].size(); ++c) {
        if (grid->text(r + 1, c) != rows[r][c]) grid->set_text(r + 1, c, rows[r][c]);
      }
    }
  }
  return save;
}

void ReportItemsWindow::show_rows_as_saved(StatementKind kind, const QList<QStringList>& rows) {
  const int index = statement_index(kind);
  shown_rows_[index] = rows;
  QList<int>& origin = shown_origin_[index];
  origin.clear();
  for (int r = 0; r < rows.size(); ++r) origin << r;
}

// Gives one entry for each present grid row, so the save can compare a moved row with its own
// earlier text. With rows A B C shown, deleting B and inserting below A leaves the origins 0 -1 2,
// which give A, an empty row, C. A row beyond the list counts as inserted.
QList<QStringList> ReportItemsWindow::rows_as_shown(StatementKind kind, qsizetype row_count) const {
  const int index = statement_index(kind);
  QList<QStringList> shown;
  for (qsizetype r = 0; r < row_count; ++r) {
    const int origin = shown_origin_[index].value(r, -1);
    shown << (origin >= 0 ? shown_rows_[index].value(origin) : QStringList());
  }
  return shown;
}

void ReportItemsWindow::save_report_template() {
  const TemplateSave save = save_statement(current_report_);
  platform::ui::message_box(save.message, QString(),
                            save.saved ? platform::ui::MessageIcon::kInformation : platform::ui::MessageIcon::kError);
}

bool ReportItemsWindow::settle_unsaved_statements() {
  QList<StatementKind> changed;
  QStringList names;
  for (StatementKind kind : kStatementKinds) {
    Grid* grid = grid_of(kind);
    grid->finish_edit(true);
    // An inserted blank row counts as a change because the lists differ in length; a cell typed
    // back to its old text does not.
    if (grid_rows(*grid) == shown_rows_[statement_index(kind)]) continue;
    changed << kind;
    names << statement_section(kind).template_title;
  }
  if (changed.isEmpty()) return true;
  return platform::ui::settle_pending_typing(
      platform::ui::pending_typing_question(names.join(QStringLiteral("、"))), QStringLiteral("询问?"),
      [this, changed] {
        // The first statement that cannot be saved ends the loop with its page in front, and false
        // keeps the window open. Statements saved before it stay saved.
        for (StatementKind kind : changed) {
          const TemplateSave save = save_statement(kind);
          if (save.saved) continue;
          选择夹1->setCurrentIndex(statement_index(kind));
          platform::ui::message_box(save.message, QString(), platform::ui::MessageIcon::kError);
          return false;
        }
        return true;
      });
}

bool ReportItemsWindow::may_close() { return settle_unsaved_statements(); }

// Empties the grid but writes nothing to the file. shown_rows_ is kept, so the missing rows count
// as an unsaved change, while the origins go with the rows they describe.
void ReportItemsWindow::reset_report() {
  if (editing()) return;
  Grid* grid = current_report_grid();
  grid->finish_edit(false);
  grid->set_row_count(1);
  shown_origin_[statement_index(current_report_)].clear();
}

core::GridReportRequest ReportItemsWindow::print_request() const {
  return statement_print_request(report_template_file(books_folder_),
                                 statement_section(current_report_).template_print_section, 标题标签->text(),
                                 QStringLiteral("1"));
}

void ReportItemsWindow::print_report() {
  Grid* grid = current_report_grid();
  grid->finish_edit(true);
  const core::GridReportRequest request = print_request();
  // The layout may hold `request` by reference because print_grid_as_report calls it before
  // returning.
  print_grid_as_report(
      [grid, &request](platform::print::Report* report, platform::print::PageSetup* page) {
        return core::print_grid_report(*grid, request, report, page);
      },
      request.settings_file, request.section, QString(), this);
}

void ReportItemsWindow::open_report_print_setup() {
  // Columns hidden by 打印字段 show again while they are chosen.
  set_column_widths(current_report_);
  core::PrintSetupJob job = statement_print_setup_job(current_report_grid(), print_request());
  job.defaults.fields = statement_section(current_report_).template_print_fields;
  job.apply_flag = 1;
  core::print_setup_launcher(job, this);
}

void ReportItemsWindow::import_report_templates() {
  if (editing()) return;
  if (!platform::db::table_file_exists(accounting_unit_table_path())) return;
  // The import reloads every grid: changes not saved yet are settled first.
  if (!settle_unsaved_statements()) return;
  // Reloading renews the recorded keys and rows too, so a later save does not mistake the import
  // for another window's save.
  open_settings_import_window(kImportReportTemplates, this, [this] {
    load_report_item_grids();
    select_current_report();
    hide_unprinted_columns();
  });
}

void ReportItemsWindow::open_formula_editor(Grid* grid) {
  if (grid->current_row() < 1) return;
  if (!editing()) {
    auto* editor = new FormulaEditorWindow(books_folder_, password_, this);
    editor_ = editor;
    editor_object_ = editor;
    // The editor writes into this window's grids: the window takes no input until
    // it closes. Qt's window modality would block every window under the main
    // window with it, the hub and a second copy of this one among them. An editor
    // that closed before this one opened frees nothing. The editor is compared as
    // a QObject: when `destroyed` comes it is no longer a FormulaEditorWindow.
    set_units_enabled(false);
    QObject* const opened = editor;
    auto release = [this, opened] {
      const QObject* current = editor_object_.data();
      if (current == nullptr || current == opened) set_units_enabled(true);
    };
    // Either signal may be the one that comes, and enabling twice does no harm. By the time
    // `destroyed` arrives the QPointer reads null, which release also takes as the editor being
    // gone.
    connect(editor, &QDialog::finished, this, release);
    connect(editor, &QObject::destroyed, this, release);
    editor->open_non_modal(this);
  } else {
    editor_->raise();
  }
  // Taken again at each opening, since captions may have been typed or rows moved since the page
  // was chosen.
  take_item_captions(grid);
  editor_->open_on(grid, kind_of(grid), left_item_captions_, right_item_captions_);
}

// Replaces the record's old name in formula cells, typed or stored, leaving captions and line
// numbers alone.
void ReportItemsWindow::carry_rename(core::RecordKind kind, const core::RecordKey& before,
                                     const core::RecordKey& after) {
  for (StatementKind statement : kStatementKinds) {
    Grid* grid = grid_of(statement);
    for (int c = 0; c < grid->column_count(); ++c) {
      if (!is_formula_column(statement, c)) continue;
      for (int r = 1; r < grid->row_count(); ++r) {
        const QString text = grid->text(r, c);
        const QString carried = core::carry_formula_text(kind, before, after, text);
        if (carried != text) grid->set_text(r, c, carried);
      }
    }
    // The carry is no typing of the user's.
    for (QStringList& row : shown_rows_[statement_index(statement)]) {
      for (int c = 0; c < row.size(); ++c) {
        if (is_formula_column(statement, c)) row[c] = core::carry_formula_text(kind, before, after, row[c]);
      }
    }
    // Were the keys left with the old name, the next save would find the file different and
    // refuse. The listener starts in the constructor, before any load, so the list may still be
    // empty; hence the size check.
    QStringList& keys = read_keys_[statement_index(statement)];
    for (int i : stored_formula_key_indexes(statement)) {
      if (i < keys.size()) keys[i] = core::carry_formula_text(kind, before, after, keys[i]);
    }
  }
}

// Disabling the tabs disables the grids inside them as well, while the window itself stays
// enabled.
void ReportItemsWindow::set_units_enabled(bool enabled) {
  选择夹1->setEnabled(enabled);
  工具条1->setEnabled(enabled);
}

}  // namespace accounting
