/*
 * Edits the commission mode, the business links, their split ratios and the staff who earn
 * commission. The mode is stored as soon as it is clicked, while the three grids are stored by
 * their own buttons or on closing. For each grid a loaded_ list holds the rows as read from its
 * table, which a save uses to notice changes made elsewhere, and a shown_ list holds the rows as
 * displayed, by which may_close notices typing. A successful save has to renew both.
 * open_commission_schemes must fill commission_settings first, because the methods here take
 * folders and password from it.
 */
#include "core/commission_scheme_window.h"

#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/commission_rates_window.h"
#include "core/commission_schemes.h"
#include "core/commission_tier_table.h"
#include "core/commission_tiers_window.h"
#include "core/shared/session.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace core {

using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

const QString kSaved = QStringLiteral("保存成功！");
const QString kSaveFailed = QStringLiteral("保存失败");
const QString kChooseFromRoster = QStringLiteral("请从花名册中选择人名。");
// These two texts name the rows of the ratio grid, a tier with its number behind (分段比例1), and are
// also the choices offered in the third column of a link. A change to them changes what gets
// stored in both tables.
const QString kFixedRatio = QStringLiteral("固定比例");
const QString kTieredRatio = QStringLiteral("分段比例");
const int kGrey = platform::ui::colour_number(192, 192, 192);
const int kTierColour = platform::ui::colour_number(216, 216, 0);

platform::ui::ToolBar* make_tool_bar(QWidget* parent, const char* name, QRect geometry,
                                     const QStringList& captions) {
  auto* bar = platform::ui::unit<platform::ui::ToolBar>(parent, name, geometry);
  for (const QString& caption : captions) bar->add_button(caption);
  return bar;
}

// The name a link row was loaded or last saved under, on its name cell (above
// the grid's own roles): a save tells a rename from a delete and an addition by it.
constexpr int kLoadedNameRole = Qt::UserRole + 64;

// The mark needs a cell item to sit on, so a cell without one is first given an empty text. If
// there is still no item, the row stays unmarked.
void set_loaded_name(Grid* grid, int row, const QString& name) {
  if (!grid->item(row, 0)) grid->set_text(row, 0, QString());
  if (QTableWidgetItem* item = grid->item(row, 0)) item->setData(kLoadedNameRole, name);
}

// Entry i belongs to data row i, in the same order as grid_rows(grid, 0). A row marked A that now
// reads B is a rename; a row the user added has no mark and gives an empty string.
QStringList loaded_names(const Grid* grid) {
  QStringList names;
  for (int r = 1; r < grid->row_count(); ++r) names << grid->cell_data(r, 0, kLoadedNameRole).toString();
  return names;
}

// Taken from the grid's width at the moment of the call and rounded down: 45 percent of 376 is
// 169. That is enough here because the window has a fixed size.
void set_width_percent(Grid* grid, int column, int percent) {
  grid->set_column_width(column, grid->width() * percent / 100);
}

// The data rows of a grid below its title rows, every column as text.
QList<QStringList> grid_rows(const Grid* grid, int last_title_row) {
  // last_title_row is an index and not a count: 0 for a grid with one title row, 1 for the ratio
  // grid with two. Entry i of the result is grid row last_title_row + 1 + i.
  QList<QStringList> rows;
  for (int r = last_title_row + 1; r < grid->row_count(); ++r) {
    QStringList row;
    for (int c = 0; c < grid->column_count(); ++c) row << grid->text(r, c);
    rows.push_back(row);
  }
  return rows;
}

// "保存失败：<why>", or "保存失败" alone when nothing says why.
QString save_failed_text(const QString& why) { return why.isEmpty() ? kSaveFailed : kSaveFailed + u'：' + why; }

// A failed save says why (the table error of the change), as the other windows do.
void report_save(bool ok) {
  if (ok) {
    platform::ui::message_box(kSaved, QString(), MessageIcon::kInformation);
  } else {
    platform::ui::message_box(save_failed_text(last_save_error()), QString(), MessageIcon::kError);
  }
}

// set_handler and set_without_action address a button by its place in this list: 0 adds, 1
// deletes, 2 saves and 3 prints. A new caption in between would shift the handlers set in the
// constructor.
const QStringList kEditButtons = {QStringLiteral("增加"), QStringLiteral("删除"), QStringLiteral("保存"),
                                  QStringLiteral("打印")};

}  // namespace

// The settings are copied before the window is created, since its methods read them from
// commission_settings and not from the session. The lsk folder is made here because the rates
// window puts its work tables there.
void open_commission_schemes(const Session& session, const Host& host) {
  commission_settings.table_password = session.table_password;
  commission_settings.goods_folder = session.goods_folder;
  commission_settings.customer_folder = session.customer_folder;
  commission_settings.commission_folder = session.commission_folder;
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::resolve_path(QStringLiteral("lsk")));
  auto* window = new CommissionSchemeWindow(host.window);
  window->open_non_modal(host.window);
}

// The parent is kept in host_window_ because the tiers and rates windows are opened under it and
// not under this window. The fixed size allows fixed rectangles for all units, so there is no
// layout method.
CommissionSchemeWindow::CommissionSchemeWindow(QWidget* parent)
    : FormWindow(QStringLiteral("提成方案设置"), QSize(800, 600), parent), host_window_(parent) {
  setFixedSize(800, 600);

  using platform::ui::unit;
  分组框4 = unit<QGroupBox>(this, "分组框4", QRect(8, 8, 384, 176), QStringLiteral("编辑提成方案"));
  总额单选框 = unit<QRadioButton>(分组框4, "总额单选框", QRect(16, 24, 340, 24),
                                  QStringLiteral("1、按销售总额定比例"));
  单位单选框 = unit<QRadioButton>(分组框4, "单位单选框", QRect(16, 50, 340, 24),
                                  QStringLiteral("2、按分区和商品结合定比例"));
  单选框4 = unit<QRadioButton>(分组框4, "单选框4", QRect(16, 76, 340, 24), QStringLiteral("3、按1、2结合定比例"));
  关闭单选框 = unit<QRadioButton>(分组框4, "关闭单选框", QRect(16, 102, 340, 24), QStringLiteral("4、关闭系统提成"));
  工具条4 = make_tool_bar(分组框4, "工具条4", QRect(16, 134, 352, 32),
                          {QStringLiteral("制定总额提成比例"), QStringLiteral("制定分区提成比例")});

  分组框1 = unit<QGroupBox>(this, "分组框1", QRect(400, 8, 392, 280), QStringLiteral("编辑业务附加对象"));
  工具条1 = make_tool_bar(分组框1, "工具条1", QRect(8, 20, 376, 30), kEditButtons);
  关联表 = unit<Grid>(分组框1, "关联表", QRect(8, 54, 376, 218));

  分组框2 = unit<QGroupBox>(this, "分组框2", QRect(400, 296, 392, 296), QStringLiteral("编辑业务附加比例"));
  工具条2 = make_tool_bar(分组框2, "工具条2", QRect(8, 20, 376, 30), kEditButtons);
  比例表 = unit<Grid>(分组框2, "比例表", QRect(8, 54, 376, 234));

  分组框3 = unit<QGroupBox>(this, "分组框3", QRect(8, 192, 384, 400), QStringLiteral("选择提成人"));
  工具条3 = make_tool_bar(分组框3, "工具条3", QRect(8, 20, 368, 30), kEditButtons);
  状态条1 = unit<QStatusBar>(分组框3, "状态条1", QRect(8, 52, 368, 22));
  状态条1->setSizeGripEnabled(false);
  // The status bar serves as a heading line: its first part stands above the roster list, and the
  // second takes the remaining width above the staff grid.
  auto* roster_part = new QLabel(QStringLiteral("花名册"), 状态条1);
  roster_part->setMinimumWidth(110);
  状态条1->addWidget(roster_part);
  状态条1->addWidget(new QLabel(QStringLiteral("提成人"), 状态条1), 1);
  列表框1 = unit<QListWidget>(分组框3, "列表框1", QRect(8, 76, 116, 316));
  提成人表 = unit<Grid>(分组框3, "提成人表", QRect(128, 76, 248, 316));

  // A mode is stored the moment it is taken: the arrow keys only move among them.
  platform::ui::move_among_choices_without_taking({总额单选框, 单位单选框, 单选框4, 关闭单选框});
  // clicked comes from the user's action, while setChecked does not raise it. So show_stored_mode
  // can tick a button without writing the mode back.
  connect(总额单选框, &QRadioButton::clicked, this, [this] { mode_clicked(总额单选框, kModeBySalesTotal); });
  connect(单位单选框, &QRadioButton::clicked, this,
          [this] { mode_clicked(单位单选框, kModeByAreaAndGoods); });
  connect(单选框4, &QRadioButton::clicked, this, [this] { mode_clicked(单选框4, kModeBoth); });
  connect(关闭单选框, &QRadioButton::clicked, this, [this] { mode_clicked(关闭单选框, kModeOff); });
  工具条1->set_handler(0, [this] { 关联表->append_row(); });
  // Row 0 holds the titles and must not be deleted.
  工具条1->set_handler(1, [this] {
    if (关联表->current_row() >= 1) 关联表->delete_row(关联表->current_row());
  });
  工具条1->set_handler(2, [this] { save_links(); });
  工具条2->set_handler(0, [this] { add_tier_row(); });
  // Rows 0 and 1 are titles, row 2 is the fixed ratio and row 3 the first tier; tiers from row 4
  // on can be deleted.
  工具条2->set_handler(1, [this] {
    if (比例表->current_row() > 3) 比例表->delete_row(比例表->current_row());
  });
  工具条2->set_handler(2, [this] { save_split_ratios(); });
  工具条3->set_handler(0, [this] { add_commission_person(); });
  工具条3->set_handler(1, [this] {
    if (提成人表->current_row() >= 1) 提成人表->delete_row(提成人表->current_row());
  });
  工具条3->set_handler(2, [this] { save_commission_staff(); });
  // The three grids are not printed from here.
  for (platform::ui::ToolBar* bar : {工具条1, 工具条2, 工具条3}) bar->set_without_action(3);
  工具条4->set_handler(0, [this] { open_tiers_window(); });
  工具条4->set_handler(1, [this] { open_rates_window(); });
  connect(列表框1, &QListWidget::itemDoubleClicked, this, [this] { add_commission_person(); });
  // The kind of a cell and its choices are set when editing begins, so they follow the staff and
  // the mode of that moment.
  connect(关联表, &Grid::begin_edit, this, &CommissionSchemeWindow::links_begin_edit);
  connect(提成人表, &Grid::begin_edit, this, &CommissionSchemeWindow::staff_begin_edit);
  connect(比例表, &Grid::begin_edit, this, &CommissionSchemeWindow::ratios_begin_edit);
}

void CommissionSchemeWindow::on_created() { show_commission_schemes(); }

// The grids must be laid out before they are filled, and take_shown_rows must come last: taken
// before load_grids, the copies would lack the stored rows, and those would then count as typing.
void CommissionSchemeWindow::show_commission_schemes() {
  CommissionSettingsState& s = commission_settings;
  lay_out_grids();

  show_stored_mode();

  // The roster as it stands at opening is the starting point from which follow_roster_renames_in
  // later works out who was renamed.
  rosters_seen_ = {read_roster(s.table_password)};
  s.roster_names = read_roster_names(s.table_password);
  列表框1->clear();
  列表框1->addItems(s.roster_names);
  s.commission_staff_names = load_commission_staff_names(s.table_password, s.roster_names);

  load_grids();
  take_shown_rows();
  set_help(platform::files::resolve_path(QStringLiteral("软件说明\\提成说明.hlp")), QStringLiteral("1"));
}

void CommissionSchemeWindow::lay_out_grids() {
  关联表->clear_grid();
  关联表->set_column_count(3);
  关联表->set_row_count(1);
  关联表->set_fixed_rows(1);
  const QStringList link_titles = {QStringLiteral("附加对象名称"), QStringLiteral("相关提成人"),
                                   QStringLiteral("分成方式")};
  for (int c = 0; c < 3; ++c) 关联表->set_text(0, c, link_titles[c]);
  set_width_percent(关联表, 0, 45);
  set_width_percent(关联表, 1, 25);
  set_width_percent(关联表, 2, 25);
  关联表->set_range_caption(0, 0, 0, 2, true);

  比例表->clear_grid();
  比例表->set_column_count(5);
  // Two title rows and two starting rows, the fixed ratio and the first tier. load_grids replaces
  // the starting rows when the table holds ratios; otherwise they stay for the user to fill in.
  比例表->set_row_count(4);
  比例表->set_fixed_rows(2);
  比例表->set_text(0, 0, QStringLiteral("类别"));
  比例表->set_text(0, 1, QStringLiteral("金额区间"));
  比例表->set_text(0, 3, QStringLiteral("降低主体"));
  比例表->set_text(0, 4, QStringLiteral("分成比例"));
  比例表->set_text(1, 1, QStringLiteral("起点（含）"));
  比例表->set_text(1, 2, QStringLiteral("最高（不含）"));
  比例表->merge(0, 0, 1, 0);
  // The amount range spans columns 1 and 2, with its two bounds named in the second title row.
  // save_split_ratios depends on this when it looks up the name of a column for a message.
  比例表->merge(0, 1, 0, 2);
  比例表->merge(0, 3, 1, 3);
  比例表->merge(0, 4, 1, 4);
  set_width_percent(比例表, 0, 20);
  for (int c = 1; c < 5; ++c) set_width_percent(比例表, c, 19);
  比例表->set_range_alignment(0, 0, 1, 4, platform::ui::kAlignCentre);
  比例表->set_range_caption(0, 0, 1, 4, true);
  比例表->set_text(2, 0, kFixedRatio);
  比例表->set_text(3, 0, kTieredRatio + QStringLiteral("1"));
  colour_ratio_row(2, true);
  colour_ratio_row(3, false);

  提成人表->clear_grid();
  提成人表->set_column_count(2);
  提成人表->set_row_count(1);
  提成人表->set_fixed_rows(1);
  提成人表->set_text(0, 0, QStringLiteral("姓名"));
  提成人表->set_text(0, 1, QStringLiteral("提成方案"));
  set_width_percent(提成人表, 0, 30);
  set_width_percent(提成人表, 1, 60);
  提成人表->set_range_alignment(0, 0, 0, 1, platform::ui::kAlignCentre);
  提成人表->set_range_caption(0, 0, 0, 1, true);
}

// Grey marks cells that ratios_begin_edit keeps closed: the range bounds of the fixed ratio and
// the reduction of a tier. A change to one of the two methods needs the same change in the other.
void CommissionSchemeWindow::colour_ratio_row(int row, bool fixed_ratio) {
  if (fixed_ratio) {
    比例表->set_range_background(row, 1, row, 2, kGrey);
  } else {
    比例表->set_background(row, 0, kTierColour);
    比例表->set_background(row, 3, kGrey);
  }
}

// Rows are appended below what the grids already hold, so lay_out_grids has to clear them first.
// The loaded_ lists keep the table rows for the saves, apart from what the grids show.
void CommissionSchemeWindow::load_grids() {
  const CommissionSettingsState& s = commission_settings;
  QList<QStringList> rows;
  std::ignore = read_table_rows(s.commission_folder + QStringLiteral("/") + kCommissionLinksTable, s.table_password,
                                &loaded_links_);
  std::ignore = read_table_rows(s.commission_folder + QStringLiteral("/") + kSplitRatiosTable, s.table_password,
                                &loaded_ratios_);
  std::ignore = read_table_rows(platform::files::resolve_path(kCommissionStaffTable), s.table_password,
                                &loaded_staff_);
  if (read_table_rows(s.commission_folder + QStringLiteral("/") + kCommissionLinksTable, s.table_password,
                      &rows)) {
    for (const QStringList& row : rows) {
      const int r = 关联表->append_row();
      for (int c = 0; c < 3; ++c) 关联表->set_text(r, c, row.value(c));
      set_loaded_name(关联表, r, row.value(0));
    }
  }
  if (read_table_rows(s.commission_folder + QStringLiteral("/") + kSplitRatiosTable, s.table_password,
                      &rows) &&
      !rows.isEmpty()) {
    // Drops the two starting rows, so that the stored rows begin at row 2. The first stored row is
    // taken as the fixed ratio and the following ones as tiers, whatever their names.
    比例表->set_row_count(2);
    for (int i = 0; i < rows.size(); ++i) {
      const int r = 比例表->append_row();
      for (int c = 0; c < 5; ++c) 比例表->set_text(r, c, rows[i].value(c));
      colour_ratio_row(r, i == 0);
    }
  }
  // The grid takes its rows from read_commission_staff, with the scheme as the text the user picks
  // from, while loaded_staff_ holds the rows of the table itself. The two lists are therefore not
  // interchangeable.
  if (read_commission_staff(s.table_password, &rows)) {
    for (const QStringList& row : rows) {
      const int r = 提成人表->append_row();
      提成人表->set_text(r, 0, row.value(0));
      提成人表->set_text(r, 1, row.value(1));
    }
  }
}

void CommissionSchemeWindow::add_tier_row() {
  const int r = 比例表->append_row();
  colour_ratio_row(r, false);
  // The count already includes the new row: with the fixed ratio and one tier present it is now 5,
  // and 5 - 3 names the row 分段比例2.
  比例表->set_text(r, 0, kTieredRatio + QString::number(比例表->row_count() - 3));
}

// Serves both the add button and a double click on the roster. Nothing is stored until the staff
// grid is saved, and the new row starts without a scheme.
void CommissionSchemeWindow::add_commission_person() {
  QListWidgetItem* item = 列表框1->currentItem();
  // A list can have a current item that is not selected, so both are checked; otherwise a person
  // could be added whom the user did not visibly choose.
  if (item == nullptr || !item->isSelected()) {
    platform::ui::message_box(kChooseFromRoster);
    return;
  }
  const QString name = item->text();
  // A person already in the grid is not added again; the cursor goes to the existing row instead.
  for (int r = 1; r < 提成人表->row_count(); ++r) {
    if (提成人表->text(r, 0) == name) {
      提成人表->set_current_cell(r, 0);
      return;
    }
  }
  const int r = 提成人表->append_row();
  提成人表->set_text(r, 0, name);
}

// The table would cut a value longer than its field, so such a grid is refused
// with the field named and nothing is written.
bool CommissionSchemeWindow::save_loaded_rows(const QString& path, const QList<QStringList>& rows,
                                              QList<QStringList>* loaded) {
  const QString& password = commission_settings.table_password;
  const QString refusal = overlong_value_refusal(path, password, rows);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    return false;
  }
  bool moved = false;
  // The rows as last read go along with the new ones, so that a table changed in between is
  // noticed. That case sets moved and has its own message, which is why it returns before
  // report_save.
  const bool ok = replace_table_rows(path, password, rows, loaded, &moved);
  if (moved) {
    platform::ui::message_box(kCommissionTableMovedMessage, QString(), MessageIcon::kWarning);
    return false;
  }
  // Read again so that the next save compares with what this one stored. Without it the window's
  // own save would look like a change made elsewhere.
  if (ok) std::ignore = read_table_rows(path, password, loaded);
  report_save(ok);
  return ok;
}

// Uses the same grid_rows calls as may_close. If the title rows given here and there differed, an
// untouched grid would count as typed.
void CommissionSchemeWindow::take_shown_rows() {
  shown_links_ = grid_rows(关联表, 0);
  shown_ratios_ = grid_rows(比例表, 1);
  shown_staff_ = grid_rows(提成人表, 0);
}

// Carries names changed on the roster since opening into the grid before a save checks them. With
// A renamed to B, a row still showing A becomes B; otherwise the check against the roster of now
// could refuse A as unknown. It reads and writes below a single title row, so it does not suit the
// ratio grid.
void CommissionSchemeWindow::follow_roster_renames_in(Grid* grid, int column, const QString& path,
                                                      QList<QStringList>* loaded, QList<QStringList>* shown) {
  const QString& password = commission_settings.table_password;
  const QList<QStringList> roster_now = read_roster(password);
  const QHash<QString, QString> renames = roster_renames_since(rosters_seen_, roster_now);
  // A roster is added only when it differs from the last one seen, so the list grows with changes
  // and not with saves.
  if (rosters_seen_.isEmpty() || rosters_seen_.last() != roster_now) rosters_seen_ << roster_now;
  QList<QStringList> rows = grid_rows(grid, 0);
  for (const int i : follow_roster_renames(path, password, renames, column, &rows, loaded))
    grid->set_text(i + 1, column, rows[i][column]);
  // A name shown as loaded and renamed since is no typing of the user's.
  for (QStringList& row : *shown) std::ignore = carry_roster_rename(renames, column, row);
}

bool CommissionSchemeWindow::may_close() {
  // A cell still being typed is typing too.
  for (Grid* grid : {关联表, 比例表, 提成人表}) grid->finish_edit(true);
  // The grids are compared one by one, so that closing writes only those that were changed.
  const bool links = grid_rows(关联表, 0) != shown_links_;
  const bool ratios = grid_rows(比例表, 1) != shown_ratios_;
  const bool staff = grid_rows(提成人表, 0) != shown_staff_;
  if (!links && !ratios && !staff) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(), [&] {
    // The chain stops at the first save that fails, and the later grids are then not tried. Links
    // come before staff because staff_removal_refusal keeps a person whom a stored link still
    // names: taking someone out of both grids at once works in this order.
    return (!links || save_links()) && (!ratios || save_split_ratios()) && (!staff || save_commission_staff());
  });
}

// The checks run before save_commission_links is called, and each refusal shows its message and
// returns false with the typed rows still in the grid.
bool CommissionSchemeWindow::save_links() {
  const CommissionSettingsState& s = commission_settings;
  const QString path = s.commission_folder + QStringLiteral("/") + kCommissionLinksTable;
  // Has to run before the rows are read, because it changes cells of the grid.
  follow_roster_renames_in(关联表, 1, path, &loaded_links_, &shown_links_);
  const QList<QStringList> rows = grid_rows(关联表, 0);
  // The linked person is one of the commissioned staff of now (the roster's
  // people while there are none).
  const QString unknown = unknown_person_refusal(
      rows, 1, load_commission_staff_names(s.table_password, read_roster_names(s.table_password)), loaded_links_,
      QStringLiteral("提成人员"));
  if (!unknown.isEmpty()) {
    platform::ui::message_box(unknown, QString(), MessageIcon::kWarning);
    return false;
  }
  const QString too_long = overlong_value_refusal(path, s.table_password, rows);
  if (!too_long.isEmpty()) {
    platform::ui::message_box(too_long, QString(), MessageIcon::kWarning);
    return false;
  }
  // A renamed link is carried into the kept documents; a deleted one a kept
  // document still names is refused.
  bool moved = false;
  QString refusal;
  const bool ok =
      save_commission_links(path, s.table_password, rows, loaded_names(关联表), loaded_links_, &moved, &refusal);
  if (moved || !refusal.isEmpty()) {
    platform::ui::message_box(moved ? kCommissionTableMovedMessage : refusal, QString(), MessageIcon::kWarning);
    return false;
  }
  if (ok) {
    // The loop brings the stored names into the grid and moves the marks on to them. With the old
    // marks, a link renamed from A to B would be reported as a rename from A again at the next
    // save.
    std::ignore = read_table_rows(path, s.table_password, &loaded_links_);
    // Each row now stands under the name it was stored with.
    for (int i = 0; i < loaded_links_.size() && i + 1 < 关联表->row_count(); ++i) {
      关联表->set_text(i + 1, 0, loaded_links_[i].value(0));
      set_loaded_name(关联表, i + 1, loaded_links_[i].value(0));
    }
    // Renewed on success only, so that after a failed save may_close still finds the typing.
    shown_links_ = grid_rows(关联表, 0);
  }
  report_save(ok);
  return ok;
}

// Typed cells are first brought into plain form, then judged, then the whole grid is stored. A
// single refused cell stops the save before anything is written.
bool CommissionSchemeWindow::save_split_ratios() {
  const CommissionSettingsState& s = commission_settings;
  // The readers take every value as a number: the range bounds as sales amounts,
  // the reduction and the ratio as rates. A cell still showing what its row held
  // when the grid was filled stands as stored, whatever its form.
  // A cell typed is stored in its plain form ("０．６", " 0.6", "10,000").
  const QList<QStringList> typed = grid_rows(比例表, 1);
  // Looks for the row by its name in column 0 and not by its position. After 分段比例2 is deleted,
  // 分段比例3 stands one row higher, yet its untouched cells are still recognised as shown.
  const auto as_shown = [this](const QStringList& row, int column) {
    return std::any_of(shown_ratios_.begin(), shown_ratios_.end(), [&](const QStringList& shown) {
      return shown.value(0) == row.value(0) && shown.value(column) == row.value(column);
    });
  };
  QList<QStringList> rows = typed;
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 1; c < rows[r].size(); ++c) {
      if (!as_shown(typed[r], c)) rows[r][c] = commission_cell_plain(typed[r][c]);
    }
  }
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList& row = rows[r];
    for (int c = 1; c < 比例表->column_count(); ++c) {
      // Asks about typed and not rows, which holds plain forms by now, so that both loops agree on
      // which cells the user typed.
      if (as_shown(typed[r], c)) continue;
      // Columns 1 and 2 have their names in the second title row and are judged as amounts;
      // columns 3 and 4 have theirs in the first and are judged as rates. A refusal can then name
      // 分段比例1的起点（含）, for instance.
      const QString title = c < 3 ? 比例表->text(1, c) : 比例表->text(0, c);
      const QString refusal = commission_cell_refusal(row.value(c), row.value(0) + QStringLiteral("的") + title, c < 3);
      if (!refusal.isEmpty()) {
        platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
        return false;
      }
    }
  }
  // save_loaded_rows tells the user about success and failure itself, so a bare return is enough
  // here.
  if (!save_loaded_rows(s.commission_folder + QStringLiteral("/") + kSplitRatiosTable, rows, &loaded_ratios_))
    return false;
  // The grid shows what was stored.
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 1; c < rows[r].size(); ++c) 比例表->set_text(r + 2, c, rows[r][c]);
  }
  // rows now equals what the grid shows, plain forms included, so these cells count as shown at
  // the next save and on closing.
  shown_ratios_ = rows;
  return true;
}

// The checks follow one another: the names themselves, the schemes, the length of the names, the
// persons against the roster, and removals against the links. The first refusal ends the save with
// its message and keeps the grid as typed.
bool CommissionSchemeWindow::save_commission_staff() {
  CommissionSettingsState& s = commission_settings;
  follow_roster_renames_in(提成人表, 0, platform::files::resolve_path(kCommissionStaffTable), &loaded_staff_,
                           &shown_staff_);
  QList<QStringList> rows = grid_rows(提成人表, 0);
  if (const QString twice = commission_staff_name_refusal(rows, shown_staff_); !twice.isEmpty()) {
    platform::ui::message_box(twice, QString(), MessageIcon::kWarning);
    return false;
  }
  // Only the names are stored as typed; the scheme column becomes its code.
  QList<QStringList> names;
  for (const QStringList& row : rows) {
    names << QStringList{row.value(0)};
    // An empty scheme is allowed. A text that commission_scheme_code turns into 0 is no known
    // scheme and is refused, since there would be no code to store for it.
    if (!row.value(1).isEmpty() && commission_scheme_code(row.value(1)) == 0) {
      platform::ui::message_box(kUnknownSchemeMessage.arg(row.value(1)), QString(), MessageIcon::kWarning);
      return false;
    }
  }
  const QString refusal =
      overlong_value_refusal(platform::files::resolve_path(kCommissionStaffTable), s.table_password, names);
  if (!refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    return false;
  }
  // A person of the roster of now: the window's roster list may be older than a
  // rename or a delete there.
  const QString unknown =
      unknown_person_refusal(rows, 0, read_roster_names(s.table_password), loaded_staff_, QStringLiteral("职工花名册"));
  if (!unknown.isEmpty()) {
    platform::ui::message_box(unknown, QString(), MessageIcon::kWarning);
    return false;
  }
  // A person a business link names stays on the staff until the link names another.
  if (const QString held = staff_removal_refusal(s.table_password, rows, loaded_staff_); !held.isEmpty()) {
    platform::ui::message_box(held, QString(), MessageIcon::kWarning);
    return false;
  }
  bool moved = false;
  const bool ok = save_commission_staff_rows(s.table_password, rows, &loaded_staff_, &moved);
  if (moved) {
    platform::ui::message_box(kCommissionTableMovedMessage, QString(), MessageIcon::kWarning);
    return false;
  }
  if (ok) std::ignore = read_table_rows(platform::files::resolve_path(kCommissionStaffTable), s.table_password, &loaded_staff_);
  // links_begin_edit offers this list as the persons a link can name, so a change to the staff has
  // to reach it without opening the window again.
  s.commission_staff_names = load_commission_staff_names(s.table_password, s.roster_names);
  report_save(ok);
  if (ok) {
    // The grid shows the names as stored.
    for (int r = 0; r < rows.size() && r + 1 < 提成人表->row_count(); ++r)
      提成人表->set_text(r + 1, 0, rows[r].value(0));
    shown_staff_ = rows;
  }
  return ok;
}

// The mode is written at once and has no save button, which is why may_close does not ask about
// it.
void CommissionSchemeWindow::mode_clicked(QRadioButton* radio, const QString& code) {
  if (!radio->isChecked()) return;
  if (!write_commission_mode(commission_settings.commission_folder, code)) {
    platform::ui::message_box(save_failed_text(platform::settings::ini_last_error()), QString(), MessageIcon::kError);
    // The tick shows the mode in force, not the one that could not be stored.
    show_stored_mode();
  }
}

void CommissionSchemeWindow::show_stored_mode() {
  for (QRadioButton* radio : {总额单选框, 单位单选框, 单选框4, 关闭单选框}) {
    // Qt does not let the ticked button of an exclusive group be unticked by setChecked(false).
    // Lifting the exclusivity for a moment clears all four, so no earlier tick remains.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
  const QString mode = read_commission_mode(commission_settings.commission_folder);
  if (mode == kModeBySalesTotal) {
    总额单选框->setChecked(true);
  } else if (mode == kModeByAreaAndGoods) {
    单位单选框->setChecked(true);
  } else if (mode == kModeBoth) {
    单选框4->setChecked(true);
  } else {
    // kModeOff lands here together with a mode that matches none of the three above, so an unknown
    // value shows as switched off.
    关闭单选框->setChecked(true);
  }
}

// allow is left as it came in, so this handler forbids no column. Column 0 gets no list, as the
// name of a link is free text.
void CommissionSchemeWindow::links_begin_edit(int row, int column, bool* allow) {
  Q_UNUSED(allow);
  if (column == 1) {
    关联表->set_cell_kind(row, column, platform::ui::CellKind::kDropDown);
    关联表->set_cell_items(row, column, commission_settings.commission_staff_names);
  } else if (column == 2) {
    关联表->set_cell_kind(row, column, platform::ui::CellKind::kDropDown);
    关联表->set_cell_items(row, column, {kFixedRatio, kTieredRatio});
  }
}

void CommissionSchemeWindow::staff_begin_edit(int row, int column, bool* allow) {
  // A scheme is chosen per person only when both schemes are in use; typed
  // otherwise it could only be dropped on saving.
  if (column == 1 && !单选框4->isChecked()) {
    *allow = false;
    return;
  }
  // The cell is first set back to a plain one; the name column stays that way, and the scheme
  // column gets its list below.
  提成人表->set_cell_items(row, column, {});
  提成人表->set_cell_kind(row, column, platform::ui::CellKind::kDefault);
  if (column == 1 && 单选框4->isChecked()) {
    提成人表->set_cell_kind(row, column, platform::ui::CellKind::kDropDown);
    // commission_scheme_code has to know both texts, because save_commission_staff refuses a
    // scheme it turns into 0.
    提成人表->set_cell_items(row, column, {kSchemeBySalesTotalText, kSchemeByAreaAndGoodsText});
  }
}

// Goes by the row order that load_grids sets up. Column 0 stays closed because save_split_ratios
// finds the shown rows by the names in it.
void CommissionSchemeWindow::ratios_begin_edit(int row, int column, bool* allow) {
  // The fixed ratio takes a lowered base and a ratio; a tier its range and ratio.
  if (row == 2) {
    *allow = column == 3 || column == 4;
  } else {
    *allow = row > 2 && (column == 1 || column == 2 || column == 4);
  }
}

// Opens the tiers unless mode 2 or 4 is ticked, as neither of them works with the sales total; the
// button then does nothing.
void CommissionSchemeWindow::open_tiers_window() {
  if (单位单选框->isChecked() || 关闭单选框->isChecked()) return;
  auto* window = new CommissionTiersWindow(host_window_);
  window->open_non_modal(host_window_);
}

// The counterpart for the rates by area and goods: nothing opens while mode 1 or 4 is ticked.
void CommissionSchemeWindow::open_rates_window() {
  if (总额单选框->isChecked() || 关闭单选框->isChecked()) return;
  auto* window = new CommissionRatesWindow(host_window_);
  window->open_non_modal(host_window_);
}

}  // namespace core
