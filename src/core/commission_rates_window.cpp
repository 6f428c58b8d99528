/*
 * Shows commission rates as a grid of goods by sales areas and writes back what the user typed.
 * Opening loads the two trees, the area names and keys, and then the rows, which shown_rows_ keeps
 * as loaded so that typing can be told from stored rates. Switching to another class or to all
 * goods, and closing, first pass settle_typed_rates. Saving goes through save_typed_rates, which
 * checks the typed rates, stores them and fills the grid again.
 */
#include "core/commission_rates_window.h"

#include <QSignalBlocker>
#include <tuple>

#include "core/commission_rates.h"
#include "core/commission_schemes.h"
#include "core/shared/grid_print.h"
#include "core/shared/tree_table.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"
#include "platform/xlsx/workbook.h"

namespace core {

using platform::ui::MessageIcon;

namespace {

// Area j stands in column 3 + j, so the second area is column 4. The titles, the filling, the
// reading back and the jump to a bad cell share this offset.
constexpr int kRateColumn = 3;  // the first area column

QString work_path(const QString& relative) { return platform::files::resolve_path(relative); }

}  // namespace

// Most units get an empty rectangle because layout_area_rates places them from the window's size.
// It reads back the size of the button frame and the width of the area tree, so those two are set
// here.
CommissionRatesWindow::CommissionRatesWindow(QWidget* parent)
    : FormWindow(QStringLiteral("按商品与区域制定提成比例"), QSize(800, 600), parent) {
  using platform::ui::unit;
  外形框2 = unit<QFrame>(this, "外形框2", QRect());
  外形框2->setFrameShape(QFrame::Panel);
  标题标签 = unit<QLabel>(外形框2, "标题标签", QRect(),
                          QStringLiteral("  数据填列方法：在表格中直接编辑，2个点填0.02,5%填0.05，依此类推。"));
  标签1 = unit<QLabel>(this, "标签1", QRect(), QStringLiteral("销售区域与单位"));
  区域树型框 = unit<platform::ui::Tree>(this, "区域树型框", QRect());
  商品表 = unit<platform::ui::Grid>(this, "商品表", QRect());
  商品大类标签 = unit<QLabel>(this, "商品大类标签", QRect(), QStringLiteral("商品分类"));
  分类框 = unit<platform::ui::Tree>(this, "分类框", QRect());
  外形框1 = unit<QFrame>(this, "外形框1", QRect());
  外形框1->setFrameShape(QFrame::Panel);
  int top = 8;
  // Buttons stand 36 apart in the order of the calls below: four of them sit at 8, 44, 80 and 116
  // and leave top at 152, which makes the frame 154 high.
  auto button = [&](const char* name, const QString& caption) {
    auto* b = unit<platform::ui::SuperButton>(外形框1, name, QRect(8, top, 124, 30), caption);
    top += 36;
    return b;
  };
  超级按钮3 = button("超级按钮3", QStringLiteral("全部商品"));
  超级按钮1 = button("超级按钮1", QStringLiteral("保存"));
  超级按钮2 = button("超级按钮2", QStringLiteral("打印"));
  超级按钮4 = button("超级按钮4", QStringLiteral("导出（Excel）"));
  外形框1->resize(140, top + 2);
  说明栏 = unit<QLabel>(this, "说明栏", QRect());
  区域树型框->resize(200, 400);

  connect(超级按钮3, &QPushButton::clicked, this, [this] { show_all_goods(); });
  connect(超级按钮1, &QPushButton::clicked, this, [this] { save_area_rates(); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { print_rates(); });
  connect(超级按钮4, &QPushButton::clicked, this, [this] { export_rates(); });
  // Moving through the tree by keyboard loads no rows, so the tree's selection can differ from the
  // class shown; shown_class_ is kept apart from it for that reason.
  connect(分类框, &platform::ui::Tree::selection_changed, this, [this](int index, int cause) {
    if (cause == platform::ui::kByKeyboard || index < 0) return;
    show_class_rates();
  });
  connect(商品表, &platform::ui::Grid::begin_edit, this,
          [](int, int column, bool* allow) { *allow = column >= kRateColumn; });
}

void CommissionRatesWindow::on_created() { show_area_rates(); }

void CommissionRatesWindow::on_size_changed() { layout_area_rates(); }

// The order matters: lay_out_titles takes its column count from area_names_, and fill_rate_grid
// writes into the columns laid out there. Typing is not settled here, so a call on a window in use
// would drop it.
void CommissionRatesWindow::show_area_rates() {
  const CommissionSettingsState& s = commission_settings;
  maximise();
  {
    platform::db::Table classes(s.goods_folder + QStringLiteral("/spxl.edb"), s.table_password);
    if (classes.is_open()) load_category_tree(分类框, classes);
  }
  // Entry i must belong to item i of the class tree, so the codes are read together with the tree.
  // Renewing one without the other could give a class the code of another.
  class_codes_ = read_goods_class_codes(s.goods_folder, s.table_password);
  build_area_tree();
  area_names_ = read_area_names(s.customer_folder, s.table_password);
  // List entries go by position. With areas A, B and C, deleting B elsewhere would shift the entry
  // of C, so the save compares these keys with the areas of that moment and refuses when they
  // differ.
  area_keys_ = read_area_keys(s.customer_folder, s.table_password);
  // Without a readable rate table there is no work copy, and the grid shows no rates, as
  // for a shop that has none yet (the copy never leaves an earlier one in its place).
  std::ignore = copy_rates_to_work_table(s.commission_folder, s.table_password, work_path(kRatesAllGoodsWorkTable));
  lay_out_titles();
  fill_rate_grid(QString());
  分类框->select(-1);
  set_help(platform::files::resolve_path(QStringLiteral("软件说明\\提成说明.hlp")), QStringLiteral("1"));
}

// Selecting an item in this tree does not filter the grid; print_rates takes the start of its
// title from it.
void CommissionRatesWindow::build_area_tree() {
  区域树型框->clear_items();
  for (const SalesAreaCustomers& area :
       read_area_customers(commission_settings.customer_folder, commission_settings.table_password)) {
    const int index = 区域树型框->add_under(-1, area.area);
    for (const QString& customer : area.customers) 区域树型框->add_under(index, customer);
  }
}

// With three areas the grid has six columns, and the rate title spans columns 3 to 5 above the
// area names. Without areas the three goods columns remain and no rate title is set, as column 3
// does not exist.
void CommissionRatesWindow::lay_out_titles() {
  const int n = area_names_.size();
  商品表->clear_grid();
  商品表->set_column_count(n + kRateColumn);
  商品表->set_row_count(2);
  商品表->set_fixed_rows(2);
  const QStringList titles = {QStringLiteral("分类"), QStringLiteral("商品编号"), QStringLiteral("商品名称")};
  for (int c = 0; c < kRateColumn; ++c) {
    商品表->set_text(0, c, titles[c]);
    商品表->merge(0, c, 1, c);
  }
  if (n > 0) {
    商品表->set_text(0, kRateColumn, QStringLiteral("提成比例"));
    if (n > 1) 商品表->merge(0, kRateColumn, 0, kRateColumn + n - 1);
    for (int j = 0; j < n; ++j) 商品表->set_text(1, kRateColumn + j, area_names_[j]);
    商品表->set_range_alignment(0, kRateColumn, 1, kRateColumn + n - 1, platform::ui::kAlignCentre);
  }
  商品表->set_range_caption(0, 0, 0, 商品表->column_count() - 1, true);
}

// The grid, shown_rows_ and shown_class_path_ change together, so entry i of shown_rows_ is grid
// row i + 2. Unsaved typing is lost here and has to be settled or saved before the call.
void CommissionRatesWindow::fill_rate_grid(const QString& class_path) {
  shown_class_path_ = class_path;
  商品表->set_row_count(2);
  // Each row keeps its goods' record, which a save writes into whatever number the
  // goods was given since.
  read_commission_rate_rows(commission_settings.commission_folder, commission_settings.table_password, class_path,
                            area_names_.size(), &shown_rows_);
  商品表->begin_update();
  for (const RateRow& row : shown_rows_) {
    const int r = 商品表->append_row();
    商品表->set_text(r, 0, row.class_path);
    商品表->set_text(r, 1, row.goods_number);
    商品表->set_text(r, 2, row.goods_name);
    for (int j = 0; j < row.rates.size(); ++j) 商品表->set_text(r, kRateColumn + j, row.rates[j]);
  }
  商品表->end_update();
}

void CommissionRatesWindow::show_all_goods() {
  if (!settle_typed_rates()) return;
  fill_rate_grid(QString());
  分类框->select(-1);
  // Index -1 and code 0 stand for all goods until a class is picked.
  shown_class_ = -1;
  shown_class_code_ = 0;
}

// A class renamed since the tree was loaded is found under its new path by its code. The path as
// shown is the fallback for code 0, a deleted class or a code held by several.
QString CommissionRatesWindow::class_path_now(int code, const QString& as_shown) const {
  const QString now =
      goods_class_path_of_code(commission_settings.goods_folder, commission_settings.table_password, code);
  return now.isEmpty() ? as_shown : now;
}

void CommissionRatesWindow::show_class_rates() {
  // Another class's rows would take the place of rates typed and not saved.
  if (!settle_typed_rates()) {
    // Staying: the tree shows the class of the rows still shown.
    const QSignalBlocker quiet(分类框);
    // With its signals blocked, the tree cannot start show_class_rates again and ask about the
    // same typing twice.
    分类框->select(shown_class_);
    return;
  }
  platform::ui::set_wait_cursor();
  shown_class_ = 分类框->selected();
  // The tree shows the classes as they were when the window opened.
  shown_class_code_ = class_codes_.value(shown_class_);
  selected_class_path_ = class_path_now(shown_class_code_, tree_item_path(分类框));
  // As at the opening: no readable rates, no rates shown.
  std::ignore = copy_rates_to_work_table(commission_settings.commission_folder, commission_settings.table_password,
                                         work_path(kRatesClassWorkTable), selected_class_path_);
  fill_rate_grid(selected_class_path_);
  platform::ui::set_normal_cursor();
}

// Gives the rows in the shape and order of shown_rows_, but with key 0, since the cells do not
// hold the record. Entry i of both lists has to mean the same goods for the comparisons to work.
QList<RateRow> CommissionRatesWindow::grid_rows() const {
  QList<RateRow> rows;
  for (int r = 2; r < 商品表->row_count(); ++r) {
    RateRow row{商品表->text(r, 0), 商品表->text(r, 1), 商品表->text(r, 2), {}};
    for (int j = 0; j < area_names_.size(); ++j) row.rates << 商品表->text(r, kRateColumn + j);
    rows.push_back(row);
  }
  return rows;
}

bool CommissionRatesWindow::may_close() { return settle_typed_rates(); }

bool CommissionRatesWindow::settle_typed_rates() {
  // A rate still being typed is typing too.
  商品表->finish_edit(true);
  // The grid is read after finish_edit, or the text of a cell still open would be missed.
  if (!rates_typed(shown_rows_, grid_rows())) return true;
  return platform::ui::settle_pending_typing(kRatesUnsavedQuestion, QString(),
                                            [this] { return save_typed_rates(); });
}

void CommissionRatesWindow::save_area_rates() { std::ignore = save_typed_rates(); }

// True means the rows may be replaced or the window closed, so having nothing to store counts as
// success too. A refusal or failure returns false and leaves the typed text in the grid.
bool CommissionRatesWindow::save_typed_rates() {
  // The rows shown, whatever the class tree's keys have moved to since; their class
  // under its path of now, renamed or moved elsewhere since or not.
  const QString class_path =
      shown_class_path_.isEmpty() ? QString() : class_path_now(shown_class_code_, shown_class_path_);
  // Taken before the save because the grid is filled again afterwards; the indexes in gone_rows
  // point into this copy.
  const QList<RateRow> rows = grid_rows();
  const RateCell bad = first_invalid_rate(shown_rows_, rows);
  if (bad.row >= 0) {
    const RateRow& row = rows[bad.row];
    platform::ui::message_box(QStringLiteral("商品“%1 %2”在“%3”的提成比例“%4”无效：%5")
                                  .arg(row.goods_number, row.goods_name, area_names_[bad.area],
                                       row.rates[bad.area], rate_refusal(row.rates[bad.area])),
                              QString(), MessageIcon::kError);
    // Two title rows come first: row 0, area 1 is grid cell (2, 4).
    商品表->set_current_cell(bad.row + 2, kRateColumn + bad.area);
    return false;
  }
  QList<int> gone_rows;
  switch (save_commission_rates(commission_settings.commission_folder, commission_settings.customer_folder,
                                commission_settings.table_password, area_keys_, shown_rows_, rows, &gone_rows)) {
    case RateSaveResult::kNothing:
      return true;
    // No message here, since first_invalid_rate has judged the same rows above and would have
    // named the cell.
    case RateSaveResult::kInvalidRate:
      return false;
    case RateSaveResult::kChangedElsewhere:
      platform::ui::message_box(kRatesChangedMessage, QString(), MessageIcon::kWarning);
      return false;
    case RateSaveResult::kFailed:
      platform::ui::message_box(QStringLiteral("保存失败！"), QString(), MessageIcon::kError);
      return false;
    case RateSaveResult::kSaved: {
      // The grid shows what is stored now, rates other windows saved included.
      if (!class_path.isEmpty()) {
        // Needed for a class only, as the save itself renews the work table of all goods.
        std::ignore = copy_rates_to_work_table(commission_settings.commission_folder,
                                               commission_settings.table_password,
                                               work_path(kRatesClassWorkTable), class_path);
      }
      // This renews shown_rows_ too, so the rates just saved no longer count as typing.
      fill_rate_grid(class_path);
      if (gone_rows.isEmpty()) {
        platform::ui::message_box(QStringLiteral("保存成功！"), QString(), MessageIcon::kInformation);
        return true;
      }
      QStringList gone;
      for (const int i : gone_rows)
        gone << QStringLiteral("“%1 %2”").arg(rows[i].goods_number, rows[i].goods_name);
      platform::ui::message_box(kRatesOfGoneGoodsMessage.arg(gone.join(QStringLiteral("、"))), QString(),
                                MessageIcon::kWarning);
      return true;
    }
  }
  return false;
}

void CommissionRatesWindow::print_rates() {
  const int selected = 区域树型框->selected();
  const QString area = selected >= 0 ? 区域树型框->text(selected) : QString();
  print_grid_with_title(商品表, area + QStringLiteral("销售提成表"));
}

// Exports the grid's text with both title rows, rates typed and not yet saved included. Grid
// column c becomes sheet column c - 1.
void CommissionRatesWindow::export_rates() {
  const QString file = platform::ui::save_file(QStringLiteral("导出（Excel）"),
                                               QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("xlsx"));
  if (file.isEmpty()) return;
  // Column 0 (the class path) is hidden on screen and stays out of the sheet too.
  platform::xlsx::Workbook book;
  bool written = true;
  for (int r = 0; r < 商品表->row_count(); ++r) {
    // write_text stands to the left of &&, so the remaining cells are still written after one
    // fails; the failure is remembered and keeps the file from being saved.
    for (int c = 1; c < 商品表->column_count(); ++c)
      written = book.write_text(r, c - 1, 商品表->text(r, c)) && written;
  }
  if (!written || !book.save(file)) {
    platform::ui::message_box(QStringLiteral("导出失败"), QString(), MessageIcon::kError);
  }
}

// Later lines read the position and size of units placed earlier, so the order of the calls
// counts.
void CommissionRatesWindow::layout_area_rates() {
  const int width = this->width();
  const int height = this->height();
  说明栏->setGeometry(0, height - 22, width, 22);
  外形框2->setGeometry(0, 0, width, 32);
  标题标签->setGeometry(2, 2, width - 4, 28);
  标签1->setGeometry(8, 外形框2->height() + 4, 200, 20);
  const int tree_width = 区域树型框->width();
  区域树型框->setGeometry(8, 标签1->y() + 标签1->height() + 2, tree_width,
                          说明栏->y() - (标签1->y() + 标签1->height() + 2));
  const int grid_left = tree_width + 12;
  // In a window 1000 wide with a tree of 200 and a button frame of 140, the grid starts at 212 and
  // is 636 wide; the frame then runs from 852 to 992, 8 short of the edge.
  const int grid_width = std::max(100, width - tree_width - 外形框1->width() - 24);
  商品表->setGeometry(grid_left, 标签1->y(), grid_width, std::max(100, height - 8 - 标签1->y() - 22));
  const int grid_bottom = 商品表->y() + 商品表->height();
  外形框1->move(grid_left + grid_width + 4, grid_bottom - 4 - 外形框1->height());
  商品大类标签->setGeometry(外形框1->x(), 商品表->y(), 外形框1->width(), 20);
  分类框->setGeometry(外形框1->x(), 商品大类标签->y() + 24, 外形框1->width(),
                      std::max(40, 外形框1->y() - 4 - (商品大类标签->y() + 24)));
  // Width 0 hides the class path while grid_rows can still read it.
  商品表->set_column_width(0, 0);
  // These columns exist once lay_out_titles has run; a layout done earlier leaves them alone.
  if (商品表->column_count() > 2) {
    商品表->set_column_width(1, grid_width * 10 / 100);
    商品表->set_column_width(2, grid_width * 16 / 100);
  }
}

}  // namespace core
