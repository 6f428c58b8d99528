/*
 * Runs two kinds of search from one window. Typing a shortcut refills the window's own small grid
 * straight from the customer table, and double-clicking a match narrows the big list to it. The
 * class searches first fill a value box or show the date boxes, and start once a value or the date
 * button is chosen. Each search that reaches the list window writes the same result file, then
 * hands it over through `show_result`, so the file must be written before the list is filled. The
 * file lives as long as the window and is deleted with it.
 */
#include "partners/customer_query_window.h"

#include <QKeyEvent>
#include <tuple>

#include "core/shared/area_rates.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customer_queries.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/member_levels.h"
#include "platform/db/condition.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"

namespace partners {

using platform::ui::unit;

// The result file's name is settled once here, so each search of this window reuses the same file
// and `on_destroyed` knows which one to remove.
CustomerQueryWindow::CustomerQueryWindow(CustomerListWindow* list)
    : FormWindow(kCustomerQueryTitle, QSize(490, 347), list),
      list_(list),
      result_table_(platform::files::program_dir() + QStringLiteral("/lsk/lskhcx") +
                    platform::files::new_window_suffix(QStringLiteral("_")) + QStringLiteral(".edb")) {
  setWindowFlag(Qt::FramelessWindowHint);
  resize(design_size());
  标签4 = unit<QLabel>(this, "标签4", QRect(0, 0, 490, 30));
  标签4->setText(kCustomerQueryTitle);
  标签4->setAlignment(Qt::AlignCenter);
  unit<QLabel>(this, "标签3", QRect(10, 40, 70, 22))->setText(QStringLiteral("快捷查询"));
  客户查询编辑框 = unit<QLineEdit>(this, "客户查询编辑框", QRect(80, 40, 160, 22));
  客户查询表 = unit<platform::ui::Grid>(this, "客户查询表", QRect(10, 70, 230, 265));
  unit<QLabel>(this, "标签20", QRect(255, 40, 70, 22))->setText(QStringLiteral("分类查询"));
  分类组合框 = unit<QComboBox>(this, "分类组合框", QRect(330, 40, 150, 22));
  // The order must match the enum `Class`, because `class_chosen` and `value_chosen` compare the
  // box's index with those values.
  分类组合框->addItems({QStringLiteral("区域"), QStringLiteral("级别"), QStringLiteral("可否挂账"),
                        QStringLiteral("可否免单"), QStringLiteral("开户日期")});
  // No class is chosen at the start, so the value box stays empty until the user picks one.
  分类组合框->setCurrentIndex(-1);
  客户区域组合框 = unit<QComboBox>(this, "客户区域组合框", QRect(330, 72, 150, 22));
  标签1 = unit<QLabel>(this, "标签1", QRect(255, 110, 70, 22));
  标签1->setText(QStringLiteral("开始时间"));
  日期框1 = unit<QDateEdit>(this, "日期框1", QRect(330, 110, 150, 22));
  标签2 = unit<QLabel>(this, "标签2", QRect(255, 140, 70, 22));
  标签2->setText(QStringLiteral("结束时间"));
  日期框2 = unit<QDateEdit>(this, "日期框2", QRect(330, 140, 150, 22));
  时间查询 = unit<QPushButton>(this, "时间查询", QRect(330, 175, 150, 28));
  时间查询->setText(QStringLiteral("时间查询"));
  for (QDateEdit* date : {日期框1, 日期框2}) {
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setDate(QDate::currentDate());
  }
  // The line edit's key presses have to pass through `eventFilter` for Enter to move on to the
  // matches.
  客户查询编辑框->installEventFilter(this);

  connect(客户查询编辑框, &QLineEdit::textChanged, this, [this] { quick_query(); });
  connect(客户查询表, &platform::ui::Grid::double_clicked, this, [this] { show_queried_customer(); });
  // `activated` comes only from a choice by the user, and also when the same item is picked again.
  // Clearing and refilling the value box in `class_chosen` therefore starts no search, while
  // picking the same value twice repeats it.
  connect(分类组合框, &QComboBox::activated, this, [this] { class_chosen(); });
  connect(客户区域组合框, &QComboBox::activated, this, [this] { value_chosen(); });
  connect(时间查询, &QPushButton::clicked, this, [this] { query_by_date(); });
}

void CustomerQueryWindow::on_destroyed() {
  // The list was filled from it; a file that cannot go now is replaced by the next query of that name.
  std::ignore = platform::db::table_file_delete(result_table_);
}

void CustomerQueryWindow::on_created() {
  客户查询表->set_editable(false);
  客户查询表->set_column_count(2);
  // Row 0 holds the headings, so a count of 1 means no matches. `quick_query`,
  // `quick_search_on_enter` and `show_queried_customer` all rely on this.
  客户查询表->set_row_count(1);
  客户查询表->set_fixed_rows(1);
  客户查询表->set_text(0, 0, QStringLiteral("编号"));
  客户查询表->set_text(0, 1, QStringLiteral("名称"));
  show_date_units(false);
}

bool CustomerQueryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 客户查询编辑框 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Enter key and the one on the number pad count; the event still goes on to the
    // base class afterwards.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) quick_search_on_enter();
  }
  return FormWindow::eventFilter(watched, event);
}

void CustomerQueryWindow::quick_query() {
  // Cutting back to the heading row comes before the empty check, so emptying the box also removes
  // the old matches.
  客户查询表->set_row_count(1);
  const QString query = 客户查询编辑框->text();
  if (query.isEmpty()) return;
  // Runs on each change of the text and reads the table anew, so the grid follows the typing
  // without a search button.
  for (const PartnerMatch& match : quick_query_by_shortcut(customers_table_path(), customers.table_password, query)) {
    const int row = 客户查询表->append_row();
    客户查询表->set_text(row, 0, match.number);
    客户查询表->set_text(row, 1, match.name);
  }
  // Multiplied before dividing, since 20 / 100 alone would be 0 in whole numbers. A grid 230 wide
  // gives columns of 46 and 174, leaving a little room at the right.
  客户查询表->set_column_width(0, 客户查询表->width() * 20 / 100);
  客户查询表->set_column_width(1, 客户查询表->width() * 76 / 100);
}

void CustomerQueryWindow::quick_search_on_enter() {
  客户查询表->setFocus();
  // Row 1 is the first match; with only the headings there, the grid takes the focus but no cell
  // is selected.
  if (客户查询表->row_count() > 1) 客户查询表->set_current_cell(1, 0);
}

// The list window is touched only after a successful write; on failure the message appears and the
// list keeps the rows it had.
void CustomerQueryWindow::show_result(bool ok, const QString& error) {
  if (!ok) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return;
  }
  list_->fill_customer_grid(result_table(), false);
}

void CustomerQueryWindow::show_queried_customer() {
  const int row = 客户查询表->current_row();
  // Row 0 is the heading and a lower value means no current row, so neither starts a search.
  if (row < 1) return;
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk"));
  QString error;
  const bool ok = write_query_result(customers_table_path(), customers.table_password, result_table(),
                                     cond_unit_in_grid_row({客户查询表->text(row, 0), 客户查询表->text(row, 1)}), &error);
  show_result(ok, error);
  // Two rows are the heading and a single customer, who is then selected. This has to follow
  // `show_result`, which fills the grid being counted.
  if (ok && list_->客户高级表->row_count() == 2) list_->客户高级表->set_current_cell(1, 0);
}

void CustomerQueryWindow::show_date_units(bool shown) {
  for (QWidget* unit : std::initializer_list<QWidget*>{标签1, 日期框1, 标签2, 日期框2, 时间查询})
    unit->setVisible(shown);
}

void CustomerQueryWindow::class_chosen() {
  // Emptied for every class, so values of the previous class cannot be chosen under the new one;
  // for the opening date the box stays empty.
  客户区域组合框->clear();
  const int chosen = 分类组合框->currentIndex();
  show_date_units(chosen == kOpened);
  if (chosen == kArea) {
    客户区域组合框->addItems(core::read_area_names(customers.customer_folder, customers.table_password));
  } else if (chosen == kLevel) {
    const LevelsLoad load = load_levels(levels_table_path(), customers.table_password);
    for (const LevelRow& level : load.rows) 客户区域组合框->addItem(level.value(kLevelNameColumn));
  } else if (chosen == kMayOwe || chosen == kMayWaive) {
    // "Yes" must stay first, because `value_chosen` reads index 0 as allowed.
    客户区域组合框->addItems({kYes, kNo});
  }
}

void CustomerQueryWindow::value_chosen() {
  const QString value = 客户区域组合框->currentText();
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk"));
  QString error;
  switch (分类组合框->currentIndex()) {
    case kArea:
      // `show_result` takes the error by reference and reads it only in its body, after the write
      // has finished, so the text set through `&error` in the same call arrives.
      show_result(write_query_result(customers_table_path(), customers.table_password, result_table(),
                                     platform::db::eq(customer_field::kArea, value), &error),
                  error);
      break;
    case kLevel:
      show_result(write_query_result(customers_table_path(), customers.table_password, result_table(),
                                     platform::db::eq(customer_field::kLevel, value), &error),
                  error);
      break;
    case kMayOwe:
    case kMayWaive: {
      // The permission belongs to the level, not to the customer, so this search takes two steps:
      // collect the levels whose flag fits, then gather their customers. Choosing the second item,
      // index 1, asks for levels that do not allow it, which includes those with an empty flag.
      // When no level fits, the list is filled from an empty result.
      const QString flag = 分类组合框->currentIndex() == kMayOwe ? level_field::kMayOwe : level_field::kMayWaive;
      const QStringList levels =
          levels_with_flag(levels_table_path(), customers.table_password, flag, 客户区域组合框->currentIndex() == 0);
      show_result(write_level_query_result(customers_table_path(), customers.table_password, result_table(), levels,
                                           &error),
                  error);
      break;
    }
    // The opening date has no value to choose here; its search starts from the button in
    // `query_by_date`.
    default:
      break;
  }
}

void CustomerQueryWindow::query_by_date() {
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + QStringLiteral("/lsk"));
  QString error;
  const bool ok = write_query_result(customers_table_path(), customers.table_password, result_table(),
                                     opened_between(日期框1->date(), 日期框2->date()), &error);
  // The date boxes go away after each search, failed or not, and choosing the opening date class
  // again brings them back with their dates kept.
  show_date_units(false);
  show_result(ok, error);
}

}  // namespace partners
