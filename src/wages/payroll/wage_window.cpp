#include "wages/payroll/wage_window.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <tuple>

#include "core/shared/commission_mode.h"
#include "core/shared/grid_print.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/print_setup_window.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/text/numbers.h"
#include "platform/text/dates.h"
#include "platform/text/number_entry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "wages/payroll/auto_fill_window.h"
#include "wages/payroll/design_window.h"
#include "wages/payroll/statistics_window.h"
#include "wages/payroll/strip_window.h"
#include "wages/payroll/wage_print.h"
#include "wages/roster/roster_tables.h"
#include "wages/payroll/wage_posting.h"

namespace wages {

using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

namespace {


QLabel* label(const QString& text, QWidget* parent, const QRect& geometry) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(geometry);
  return l;
}


}  // namespace

WageWindow::WageWindow(const WageFiles& files, const QString& company_name, const QString& operator_name,
                       QWidget* parent)
    : FormWindow(QStringLiteral("澜禾工资管理"), QSize(800, 600), parent),
      files_(files),
      company_name_(company_name),
      operator_name_(operator_name) {
  setObjectName(QStringLiteral("澜禾工资管理"));
  build_units();
}

void WageWindow::build_units() {
  分组框1 = platform::ui::unit<QFrame>(this, "分组框1", {8, 4, 784, 40});
  分组框1->setFrameShape(QFrame::StyledPanel);
  透明标签1 = platform::ui::unit<QLabel>(分组框1, "透明标签1", {8, 4, 500, 32});
  QFont caption_font = 透明标签1->font();
  caption_font.setPointSize(15);
  caption_font.setBold(true);
  透明标签1->setFont(caption_font);
  透明标签6 = platform::ui::unit<QLabel>(分组框1, "透明标签6", {520, 10, 200, 22});
  图片框2 = platform::ui::unit<QPushButton>(分组框1, "图片框2", {736, 6, 44, 28});
  图片框2->setText(QStringLiteral("帮助"));
  工具条1 = platform::ui::unit<platform::ui::ToolBar>(this, "工具条1", {8, 48, 784, 34});
  工具条1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The bar's places: 表格设计, 工资编辑 | 自动填数, 整体累计 | 工资统计 | 打印, 打印工资条,
  // 打印设置 | 保存.
  工具条1->add_button(QStringLiteral("表格设计"), [this] { open_design_window(); });
  工具条1->add_button(QStringLiteral("工资编辑"), [this] { restructure_sheet(); });
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("自动填数"), [this] { open_auto_fill_window(); });
  工具条1->add_button(QStringLiteral("整体累计"), [this] { total_sheet(); });
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("工资统计"), [this] { open_statistics_window(); });
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("打印"), [this] { print_wage_sheet(); });
  工具条1->add_button(QStringLiteral("打印工资条"), [this] { open_strip_window(); });
  工具条1->add_button(QStringLiteral("打印设置"), [this] { sheet_print_settings(); });
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("保存"), [this] { save_month_sheet(); });
  隐藏表格 = platform::ui::unit<Grid>(this, "隐藏表格", {8, 88, 620, 504});
  工资表 = platform::ui::unit<Grid>(this, "工资表", {8, 88, 620, 504});
  外形框1 = platform::ui::unit<QFrame>(this, "外形框1", {636, 88, 156, 92});
  外形框1->setFrameShape(QFrame::StyledPanel);
  label(QStringLiteral("打开工资表"), 外形框1, {6, 4, 140, 20});
  label(QStringLiteral("年度："), 外形框1, {6, 30, 44, 22});
  编辑框1 = platform::ui::unit<QLineEdit>(外形框1, "编辑框1", {52, 30, 70, 22});
  label(QStringLiteral("年"), 外形框1, {126, 30, 20, 22});
  label(QStringLiteral("月份："), 外形框1, {6, 60, 44, 22});
  编辑框2 = platform::ui::unit<QLineEdit>(外形框1, "编辑框2", {52, 60, 70, 22});
  label(QStringLiteral("月"), 外形框1, {126, 60, 20, 22});
  结构列表框 = platform::ui::unit<platform::ui::List>(this, "结构列表框", {636, 188, 156, 404});
  current_ = 工资表;

  // The sheet on screen is always the current structure's: 保存 writes it under that
  // structure, whatever moved the row.
  sheet_leave_ = new platform::ui::RowLeave(
      结构列表框, platform::ui::pending_typing_question(QStringLiteral("工资表")),
      [this](int) { return save_month_sheet(); }, this);
  // The list is on the structure of the sheet while the question asks and the save runs.
  sheet_leave_->hold_on_record();
  connect(结构列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (sheet_leave_->may_move(row, sheet_leave_->shown_row())) show_structure_sheet();
  });
  connect(编辑框1, &QLineEdit::textChanged, this, [this] { write_caption(); });
  connect(编辑框2, &QLineEdit::textChanged, this, [this] { write_caption(); });
  connect(图片框2, &QPushButton::clicked, this, [this] { show_help(); });
  // A saved month opens read-only: a click and typing, a double click or F2 there
  // would do nothing without a word.
  connect(工资表, &Grid::current_cell_changed, this, [this] { saved_month_hinted_ = false; });
  connect(工资表, &Grid::double_clicked, this, [this](int row, int) {
    saved_month_hinted_ = false;
    refuse_saved_month_edit(row);
  });
  connect(工资表, &Grid::key_down, this, [this](int key, int modifiers) {
    if (key == 113 && modifiers == 0) refuse_saved_month_edit(工资表->current_row());  // F2
  });
  connect(工资表, &Grid::character, this, [this](int code) {
    if (code >= 32 && code != 127) refuse_saved_month_edit(工资表->current_row());
  });
  // An amount typed as people type it ("1,000", full-width digits, blanks) is
  // kept in the sheet's one plain form.
  for (Grid* grid : {工资表, 隐藏表格}) {
    connect(grid, &Grid::end_edit, this, [this, grid](int row, int column, bool accepted) {
      if (!accepted || row < kSheetHeaderRows || column < 1) return;
      const QString typed = grid->text(row, column);
      const QString plain = platform::text::plain_number_text(typed);
      if (plain != typed) grid->set_text(row, column, plain);
      if (grid == current_ && edit_flag_) sheet_leave_->typed();
    });
  }
}

void WageWindow::refuse_saved_month_edit(int row) {
  if (edit_flag_ || current_ != 工资表 || row < kSheetHeaderRows || row >= 工资表->row_count() - 1) return;
  if (saved_month_hinted_) return;
  saved_month_hinted_ = true;
  platform::ui::message_box(kSavedMonthHint, QString(), MessageIcon::kWarning);
}

void WageWindow::on_created() {
  maximise();
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.chm"), QStringLiteral("12.htm"));
  const QDate today = platform::text::today();
  编辑框1->setText(QString::number(today.year()));
  编辑框2->setText(QString::number(today.month()));
  write_caption();
  透明标签6->setText(QStringLiteral("注册单位：") + company_name_);
  load_structure_list();
  bring_forward(工资表);
  const QString mode = core::read_commission_mode(files_.commission_folder);
  // Both schemes in use need the tiers as much as the scheme by sales total.
  if (mode == core::kModeBySalesTotal || mode == core::kModeBoth) {
    std::ignore = core::load_commission_tiers(files_.commission_folder, files_.password, tiers_);
  }
  if (结构列表框->count() > 0) 结构列表框->setCurrentRow(结构列表框->count() - 1);
}

void WageWindow::on_size_changed() { arrange_wage_window(); }

bool WageWindow::may_close() {
  // An amount still being typed in its cell is the sheet's typing too: it goes into
  // the cell, as leaving the cell would put it, before the sheet is settled.
  current_->finish_edit(true);
  return sheet_leave_->settle();
}

void WageWindow::write_caption() {
  // The month as the sheet will be read for it, not the keys as typed.
  透明标签1->setText(typed_whole_number_text(编辑框1->text(), 1, 9999) + QStringLiteral("年") +
                     typed_whole_number_text(编辑框2->text(), 1, 12) + QStringLiteral("月份工资表"));
}

QString WageWindow::selected_structure() const {
  const int row = 结构列表框->currentRow();
  return row >= 0 && row < structures_.size() ? structures_[row].name : QString();
}

void WageWindow::bring_forward(Grid* grid) {
  Grid* behind = grid == 工资表 ? 隐藏表格 : 工资表;
  behind->lower();
  behind->hide();
  grid->show();
  grid->raise();
  current_ = grid;
}

void WageWindow::load_structure_list() {
  // The sheet on screen may hold amounts typed and not saved yet: it stays while
  // its structure is still listed, and takes that structure's members and items
  // when they were changed meanwhile.
  const QString shown = selected_structure();
  int kept = -1;
  {
    const QSignalBlocker quiet(结构列表框);
    结构列表框->clear();
    structures_ = list_wage_structures(files_);
    for (int i = 0; i < structures_.size(); ++i) {
      结构列表框->addItem(structures_[i].name);
      if (!shown.isEmpty() && structures_[i].name == shown) kept = i;
    }
    if (kept >= 0) 结构列表框->setCurrentRow(kept);
  }
  if (kept < 0 && opened_.valid && opened_.structure.name == shown && sheet_leave_->pending()) {
    // Its structure deleted, the sheet typed on keeps its amounts on screen, the
    // list on no structure: another one chosen, or the window closed, asks first.
    sheet_leave_->shown(-1);
    sheet_leave_->typed();
    refuse_deleted_structure();
    return;
  }
  if (kept < 0) {
    show_structure_sheet();
    return;
  }
  if (opened_.valid && opened_.structure.name == shown) follow_member_renames();
  if (opened_.valid && opened_.structure.name == shown && !sheet_loaded_.empty() && !sheet_loaded_.unchanged())
    follow_changed_structure();
}

void WageWindow::follow_changed_structure() {
  // Taken before the layout is drawn anew: the sheet being typed may be the grid it
  // is drawn into.
  const WageSheet typed = sheet_of(current_);
  Grid* grid = current_;
  for (const WageStructure& s : structures_) {
    if (s.name == opened_.structure.name) opened_.structure = s;
  }
  ++sheet_serial_;
  build_sheet_layout(隐藏表格);
  // A saved month shown read-only is the month as saved, as it would open now:
  // carried into the new structure, it would show members and amounts the month
  // never had, and a 保存 would drop the pay of those who left. 工资编辑 carries it
  // when its user asks.
  if (!edit_flag_) return;
  const WageSheet carried = wages::restructure_sheet(typed, sheet_of(隐藏表格));
  draw_sheet(grid, carried);
  bring_forward(grid);
}

void WageWindow::show_structure_sheet() {
  if (结构列表框->currentRow() >= 0) {
    open_month_sheet();
    return;
  }
  // No structure chosen: no sheet to save under any.
  show_no_sheet();
}

void WageWindow::show_no_sheet() {
  sheet_leave_->shown(-1);
  ++sheet_serial_;
  opened_ = {};
  bring_forward(工资表);
  工资表->set_row_count(1);
  隐藏表格->set_row_count(1);
}

void WageWindow::draw_sheet(Grid* grid, const WageSheet& sheet) {
  grid->begin_update();
  grid->clear_grid();
  grid->set_column_count(sheet.columns());
  grid->set_row_count(sheet.rows());
  grid->set_fixed_rows(kSheetHeaderRows);
  for (int r = 0; r < sheet.rows(); ++r) {
    for (int c = 0; c < sheet.columns(); ++c) grid->set_text(r, c, sheet.text(r, c));
  }
  for (const SheetMerge& m : sheet_merges(sheet.pay, sheet.deductions)) grid->merge(m.top, m.left, m.bottom, m.right);
  const int last_column = sheet.columns() - 1;
  grid->set_range_read_only(0, 0, kSheetHeaderRows - 1, last_column, true);
  grid->set_range_alignment(0, 0, kSheetHeaderRows - 1, last_column, platform::ui::kAlignCentre);
  grid->set_range_read_only(sheet.total_row(), 0, sheet.total_row(), last_column, true);
  // Names and nets are the sheet's own: typing goes into the item columns.
  grid->set_range_read_only(kSheetHeaderRows, 0, sheet.total_row(), 0, true);
  grid->set_range_read_only(kSheetHeaderRows, last_column, sheet.total_row(), last_column, true);
  const QList<int> widths = sheet_column_widths(sheet, std::max(grid->viewport()->width(), 200));
  for (int c = 0; c < widths.size(); ++c) grid->set_column_width(c, widths[c]);
  grid->end_update();
}

WageSheet WageWindow::sheet_of(const Grid* grid) const {
  QVector<QStringList> cells;
  for (int r = 0; r < grid->row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < grid->column_count(); ++c) row.append(grid->text(r, c));
    cells.append(row);
  }
  return sheet_from_texts(cells);
}

void WageWindow::build_sheet_layout(Grid* grid) {
  const QString structure = selected_structure();
  sheet_loaded_ = sheet_records_loaded(files_, structure);
  sheet_items_loaded_ = structure_records_loaded(files_, structure, {files_.items},
                                                 {kStructureField, kItemField, kItemDirectionField});
  sheet_members_ = structure_member_records(files_, structure);
  draw_sheet(grid, wages::build_sheet_layout(structure_items(files_, structure), structure_members(files_, structure)));
}

void WageWindow::open_month_sheet() {
  int year = 0;
  int month = 0;
  if (!month_numbers(编辑框1->text(), 编辑框2->text(), &year, &month)) {
    // The sheet of the structure before must not stay to be saved under this one.
    show_no_sheet();
    platform::ui::message_box(kFillInDateMessage);
    return;
  }
  ++sheet_serial_;
  bring_forward(工资表);
  const int row = 结构列表框->currentRow();
  opened_ = {};
  member_renames_.clear();
  if (row >= 0 && row < structures_.size()) opened_.structure = structures_[row];
  // The month in its plain form: the save's question, the printed heading and the
  // year letters of the sales lines the commission is counted from take it.
  opened_.year_text = QString::number(year);
  opened_.month_text = QString::number(month);
  const QString path = month_sheet_path(files_, selected_structure(), year, month);
  month_saved_ = QFile::exists(path);
  if (month_saved_) {
    工资表->set_row_count(1);
    build_sheet_layout(隐藏表格);
    if (!工资表->load_from_file(path)) platform::ui::message_box(工资表->last_error(), QString(), MessageIcon::kError);
    edit_flag_ = false;
  } else {
    build_sheet_layout(工资表);
    edit_flag_ = true;
  }
  工资表->set_editable(edit_flag_);
  opened_.shown = sheet_of(工资表);
  opened_.valid = !opened_.structure.name.isEmpty();
  sheet_leave_->shown(row);
  write_caption();
}

void WageWindow::restructure_sheet() {
  // Pressed again over the sheet being edited, it carries that sheet, typing and
  // all: the month as opened carried over it again would drop what was typed.
  const bool again = current_ == 隐藏表格;
  if (again) 隐藏表格->finish_edit(true);
  // Drawn anew from no structure, the amounts kept on screen would go.
  if (refuse_deleted_structure()) return;
  // A member the roster renamed meanwhile keeps his row (by record) in the layout
  // drawn anew under his name of now.
  follow_member_renames();
  // A month saved before a member's rename keeps his old name: his row of now, in
  // the layout drawn behind at its opening, takes it.
  if (month_saved_ && !again) carry_saved_month_renames();
  const WageSheet carried = sheet_of(again ? 隐藏表格 : 工资表);
  // A new month has no fresh layout behind it yet: carrying into whatever an
  // earlier month left there would mix two structures.
  if (!month_saved_ || again) build_sheet_layout(隐藏表格);
  ++sheet_serial_;
  bring_forward(隐藏表格);
  edit_flag_ = true;
  隐藏表格->set_editable(true);
  if (carried.rows() <= kSheetHeaderRows) return;
  draw_sheet(隐藏表格, wages::restructure_sheet(carried, sheet_of(隐藏表格)));
}

void WageWindow::total_sheet() {
  if (!edit_flag_) {
    platform::ui::message_box(kSavedMonthHint, QString(), MessageIcon::kWarning);
    return;
  }
  WageSheet sheet = sheet_of(current_);
  wages::total_sheet(sheet);
  for (int r = kSheetHeaderRows; r < sheet.rows(); ++r) {
    for (int c = 1; c < sheet.columns(); ++c) current_->set_text(r, c, sheet.text(r, c));
  }
}

bool WageWindow::refuse_deleted_structure() {
  if (!opened_.valid || stored_wage_structure(files_, opened_.structure.name)) return false;
  platform::ui::message_box(kStructureDeletedMessage.arg(opened_.structure.name), QString(), MessageIcon::kWarning);
  return true;
}

bool WageWindow::save_month_sheet() {
  // Said before the question, naming the structure, whatever the list shows.
  current_->finish_edit(true);
  if (refuse_deleted_structure()) return false;
  // A sheet of no structure has nowhere to go: refused before the question.
  if (selected_structure().isEmpty()) {
    platform::ui::message_box(kNoStructureMessage, QString(), MessageIcon::kWarning);
    return false;
  }
  // A failed opening left nothing on screen to save.
  if (!opened_.valid) {
    platform::ui::message_box(kFillInDateMessage);
    return false;
  }
  if (current_->row_count() < kSheetHeaderRows) return false;
  current_->finish_edit(true);
  // The sheet goes under the structure and month it was opened for.
  const QString question = QStringLiteral("将要保存") + opened_.year_text + QStringLiteral("年") +
                           opened_.month_text +
                           QStringLiteral("月的工资，如果该月工资存在，将被覆盖,凭证会同步修改，继续操作请按确认。");
  if (platform::ui::message_box(question, QStringLiteral("请认真核对时间"), MessageIcon::kNone,
                                MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return false;
  }
  follow_member_renames();
  WageMonth month;
  month.structure = opened_.structure;
  month.year_text = opened_.year_text;
  month.month_text = opened_.month_text;
  // The maker is the logged-in operator as named now (he may have renamed himself
  // since the window opened).
  month.operator_name = core::operator_name_now(operator_name_);
  Grid* grid = current_;
  SheetOpened opened;
  opened.shown = opened_.shown;
  opened.read_sheet = [this](const QString& path) -> std::optional<WageSheet> {
    Grid reader;
    if (!reader.load_from_file(path)) return std::nullopt;
    // Stored before a member's rename, its row is his under the name of now.
    WageSheet stored = sheet_of(&reader);
    rename_sheet_members(stored, member_renames_);
    return stored;
  };
  WageSheet saved;
  const WageOutcome outcome = save_wage_month(
      files_, month, sheet_of(grid),
      [grid](const WageSheet& sheet, const QString& path) {
        // The sheet as saved, totals included, is what stays on screen.
        for (int r = kSheetHeaderRows; r < sheet.rows(); ++r) {
          for (int c = 1; c < sheet.columns(); ++c) grid->set_text(r, c, sheet.text(r, c));
        }
        return grid->save_to_file(path);
      },
      platform::text::today(), &saved, sheet_loaded_.empty() ? nullptr : &sheet_loaded_, &opened);
  if (outcome.done) {
    // What is on screen is what is saved: the next save counts from it.
    opened_.shown = saved;
    month_saved_ = true;
    sheet_leave_->settled();
  }
  platform::ui::message_box(outcome.message, QString(),
                            outcome.error  ? MessageIcon::kError
                            : outcome.done ? MessageIcon::kInformation
                                           : MessageIcon::kWarning);
  return outcome.done;
}

void WageWindow::follow_member_renames() {
  // Read whatever the counts say: two members swapping names leave the structure's
  // records the same names, each on the other's record.
  if (!opened_.valid || sheet_loaded_.empty()) return;
  const QString structure = opened_.structure.name;
  // Taken before the members are read: a change after that refuses the save.
  platform::db::LoadedCounts fresh = sheet_records_loaded(files_, structure);
  const MemberRecords now = structure_member_records(files_, structure);
  const std::optional<QHash<QString, QString>> renames = carried_member_renames(sheet_members_, now);
  if (!renames || renames->isEmpty()) return;
  take_member_renames(*renames);
  sheet_members_ = now;
  // Items changed too: the sheet is drawn anew from the structure (or the save
  // refused), its rows now under the names the layout takes.
  if (sheet_items_loaded_.unchanged()) sheet_loaded_ = std::move(fresh);
}

void WageWindow::carry_saved_month_renames() {
  // The renames noted after the month's save are those its names predate. The save
  // notes its time beside the wage records; a sheet an earlier version saved has
  // only its file's time (which a copy may have set anew), and one of no readable
  // time takes them all.
  const int year = opened_.year_text.toInt();
  const int month = opened_.month_text.toInt();
  QDateTime saved_at = month_sheet_saved_at(files_, opened_.structure.name, year, month);
  if (!saved_at.isValid())
    saved_at = QFileInfo(month_sheet_path(files_, opened_.structure.name, year, month)).lastModified().toUTC();
  QHash<QString, QString> renames = staff_renamed(roster_files(files_.staff_folder, files_.password), saved_at);
  // A row would share its name of now with another row of the month that keeps its
  // own (its person left and the name was taken up since): carried by name, either
  // could take the other's pay, so the renamed row is carried as one who left.
  const WageSheet saved = sheet_of(工资表);
  QStringList names;
  for (int r = kSheetHeaderRows; r < saved.total_row(); ++r) names << saved.text(r, 0);
  for (auto it = renames.begin(); it != renames.end();)
    it = names.contains(it.value()) && !renames.contains(it.value()) ? renames.erase(it) : std::next(it);
  // Renames the window followed by record since the opening are on the rows already.
  for (auto it = member_renames_.cbegin(); it != member_renames_.cend(); ++it) renames.remove(it.key());
  if (!renames.isEmpty()) take_member_renames(renames, false);
}

void WageWindow::take_member_renames(const QHash<QString, QString>& renames, bool layout_too) {
  // Both grids: the one behind holds the layout (or the month as saved) that
  // 工资编辑 carries the other into, members by name.
  for (Grid* grid : {工资表, 隐藏表格}) {
    if (grid == 隐藏表格 && !layout_too) continue;
    if (grid->row_count() <= kSheetHeaderRows) continue;
    WageSheet sheet = sheet_of(grid);
    rename_sheet_members(sheet, renames);
    for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) grid->set_text(r, 0, sheet.text(r, 0));
  }
  rename_sheet_members(opened_.shown, renames);
  // A name renamed twice leads from the first to the last.
  for (QString& to : member_renames_) to = renames.value(to, to);
  for (auto it = renames.begin(); it != renames.end(); ++it)
    if (!member_renames_.contains(it.key())) member_renames_.insert(it.key(), it.value());
}

void WageWindow::open_design_window() {
  auto* design = new DesignWindow(files_);
  connect(design, &QObject::destroyed, this, [this] { load_structure_list(); });
  design->open_non_modal(this);
}

void WageWindow::open_statistics_window() {
  QStringList names;
  for (const WageStructure& s : structures_) names.append(s.name);
  (new StatisticsWindow(files_, names))->open_non_modal(this);
}

void WageWindow::arrange_wage_window() {
  const int cw = width();
  const int ch = height();
  分组框1->setGeometry(8, 分组框1->y(), std::max(100, cw - 16), 分组框1->height());
  图片框2->move(分组框1->width() - 图片框2->width() - 4, 图片框2->y());
  透明标签1->resize(std::max(50, 分组框1->width() - 透明标签1->x() - 4 - 图片框2->width() - 透明标签6->width()),
                    透明标签1->height());
  透明标签6->move(图片框2->x() - 透明标签6->width() - 8, 透明标签6->y());
  工具条1->resize(std::max(100, cw - 16), 工具条1->height());
  工资表->setGeometry(8, 工资表->y(), std::max(100, cw - 24 - 外形框1->width()), std::max(60, ch - 工资表->y() - 8));
  外形框1->move(工资表->width() + 16, 外形框1->y());
  结构列表框->setGeometry(外形框1->x(), 结构列表框->y(), 外形框1->width(), std::max(40, ch - 结构列表框->y() - 8));
  隐藏表格->setGeometry(工资表->geometry());
}

QList<int> WageWindow::column_widths(const Grid* grid) const {
  QList<int> widths;
  for (int c = 0; c < grid->column_count(); ++c) widths.append(grid->column_width(c));
  return widths;
}

CommissionSource WageWindow::commission_source() const {
  CommissionSource source;
  source.mode = core::read_commission_mode(files_.commission_folder);
  source.tiers = tiers_;
  platform::db::Table ratios(folder_file(files_.commission_folder, QStringLiteral("fcbl.edb")), files_.password);
  if (ratios.is_open() && ratios.count() > 0) {
    ratios.first();
    source.reduction = platform::text::to_number(ratios.text(QStringLiteral("降低")));
  }
  platform::db::Table staff(files_.commission_staff, files_.password);
  if (staff.is_open()) {
    staff.for_each({}, [&](const platform::db::Record& r) {
      source.schemes.insert(r.text(QStringLiteral("提成人")),
                            platform::text::clamped_whole(r.number(QStringLiteral("方案"))));
      return true;
    });
  }
  return source;
}

void WageWindow::open_auto_fill_window() {
  if (current_ == 工资表) {
    platform::ui::message_box(edit_flag_ ? kAutoFillHint : kSavedMonthHint, QString(), MessageIcon::kWarning);
    return;
  }
  const int column = current_->current_column();
  // The names are no amounts: the fill starts at an item column.
  if (column < 1 || column >= current_->column_count()) {
    platform::ui::message_box(QStringLiteral("请将光标置于当前操作表对应列中"));
    return;
  }
  AutoFillJob job;
  job.sheet = current_;
  job.column = column;
  job.year_text = opened_.year_text;
  job.month_text = opened_.month_text;
  // Another sheet on screen since (another structure, month or 工资编辑): the fill
  // would go into a sheet no longer shown.
  job.still_shown = [this, serial = sheet_serial_, grid = current_] {
    return serial == sheet_serial_ && grid == current_;
  };
  job.sales_folder = files_.sales_folder;
  job.password = files_.password;
  job.commission = commission_source();
  // Its child: it works on this window's sheet and closes with it.
  auto* window = new AutoFillWindow(job, this);
  connect(window, &AutoFillWindow::closing, this, [this] {
    total_sheet();
    // What the fill wrote into the sheet is the user's typing until saved.
    if (edit_flag_) sheet_leave_->typed();
  });
  // Marked as it is written: the wage window closing with the fill still open asks too.
  connect(window, &AutoFillWindow::column_filled, this, [this] {
    if (edit_flag_) sheet_leave_->typed();
  });
  window->open_non_modal(this);
}

void WageWindow::print_wage_sheet() {
  // The month of the sheet shown: the boxes may have been changed since, which
  // only retitles the window.
  SheetPrintHeading heading{company_name_, selected_structure(),
                            typed_whole_number_text(编辑框1->text(), 1, 9999),
                            typed_whole_number_text(编辑框2->text(), 1, 12)};
  if (opened_.valid) {
    heading.structure = opened_.structure.name;
    heading.year_text = opened_.year_text;
    heading.month_text = opened_.month_text;
  }
  platform::print::PageSetup page;
  const platform::print::Report report =
      wage_sheet_report(sheet_of(current_), column_widths(current_), heading, files_.print_settings, &page);
  if (!platform::print::print_now(report, page, heading.company + QStringLiteral("工资表"))) {
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
  }
}

void WageWindow::sheet_print_settings() {
  core::PrintSetupJob job;
  job.grid = current_;
  job.settings_file = files_.print_settings;
  job.window_caption = kSheetPrintWindowCaption;
  job.caller_caption = 透明标签1->text();
  job.section = kSheetPrintSection;
  job.defaults = sheet_print_defaults(company_name_);
  job.apply_flag = 0;
  job.caption_row = 1;
  job.title_lock = 1;
  core::print_setup_launcher(job, this);
}

void WageWindow::open_strip_window() {
  auto* window = new StripWindow(sheet_of(current_), column_widths(current_));
  window->open_non_modal(nullptr);
}

}  // namespace wages
