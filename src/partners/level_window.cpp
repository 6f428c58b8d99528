#include "partners/level_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/shared/grid_print.h"
#include "partners/hub_rights.h"
#include "partners/pending_typing.h"
#include "platform/text/dates.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace partners {

using platform::ui::CellKind;
using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {
constexpr int kGridLeft = 10;
constexpr int kGridTop = 40;
constexpr int kGridWidth = 740;
constexpr int kGridHeight = 300;
// The name a row's level had in the table, on its name cell; above the grid's own roles.
constexpr int kLoadedNameRole = Qt::UserRole + 64;
// The text a cell had in the table, on each cell of a row loaded or saved.
constexpr int kLoadedTextRole = Qt::UserRole + 65;
}  // namespace

LevelWindow::LevelWindow(const QString& level_table_path, const QString& customer_table_path,
                         const QString& password, QWidget* parent)
    : FormWindow(kLevelsTitle, QSize(760, 420), parent),
      level_table_path_(level_table_path),
      customer_table_path_(customer_table_path),
      password_(password) {
  resize(design_size());
  工具条1 = unit<platform::ui::ToolBar>(this, "工具条1", QRect(0, 0, 760, 34));
  工具条1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  工具条1->add_button(QStringLiteral("新增"));
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("保存"));
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("删除"));
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("打印"));

  级别高级表 =
      unit<platform::ui::Grid>(this, "级别高级表", QRect(kGridLeft, kGridTop, kGridWidth, kGridHeight));
  日期框1 = unit<QDateEdit>(this, "日期框1", QRect(0, 0, kGridWidth * 15 / 100, kLevelRowHeight));
  日期框1->setCalendarPopup(true);
  日期框1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // A typed date is taken when it is complete (Enter, or the box left), not at
  // the first key, which would end the typing; the calendar still takes its date
  // at once. The box holds only real dates.
  日期框1->setKeyboardTracking(false);
  日期框1->installEventFilter(this);
  日期框1->hide();
  透明标签1 = unit<QLabel>(this, "透明标签1", QRect(kGridLeft, kGridTop + kGridHeight + 16, kGridWidth, 24));
  透明标签1->setText(kLevelHint);

  工具条1->set_handler(kAddButton, [this] { add_level_row(); });
  工具条1->set_handler(kSaveButton, [this] { save_levels_from_grid(QStringLiteral("保存")); });
  工具条1->set_handler(kDeleteButton, [this] { delete_current_level(); });
  工具条1->set_handler(kPrintButton, [this] { core::print_grid_with_title(级别高级表, kLevelPrintTitle); });
  connect(级别高级表, &platform::ui::Grid::current_cell_changed, this, [this] { place_level_date_box(); });
  connect(级别高级表, &platform::ui::Grid::character, this, [this](int code) {
    if (code == 13) place_level_date_box();
  });
  connect(platform::ui::take_dates(日期框1), &platform::ui::DateTaking::taken, this, [this] { level_date_chosen(); });
}

void LevelWindow::lay_out_grid() {
  platform::ui::Grid* grid = 级别高级表;
  grid->set_column_count(kLevelColumnCount);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  const QStringList captions = level_column_captions();
  for (int column = 0; column < kLevelColumnCount; ++column) {
    grid->set_text(0, column, captions[column]);
    grid->set_column_width(column, kGridWidth * kLevelColumnPercent[column] / 100);
  }
  grid->set_row_height(0, kLevelRowHeight);
  for (int column : kYesNoColumns) {
    grid->set_column_kind(column, CellKind::kDropDown);
    grid->set_column_items(column, {kYes, kNo});
  }
  grid->set_column_kind(kDiscountColumn, CellKind::kNumber);
  grid->set_column_kind(kCreditLimitColumn, CellKind::kNumber);
}

void LevelWindow::on_created() {
  lay_out_grid();
  grid_top_ = 级别高级表->y();
  loaded_ = platform::db::LoadedCounts({level_table_path_});
  // What the grid shows is the whole table: a save of it elsewhere that left it as
  // it was (保存 pressed without a change) is no change.
  loaded_.rely_on_rows(level_table_path_, password_);
  const LevelsLoad load = load_levels(level_table_path_, password_);
  if (!load.ok) platform::ui::message_box(load.error, QString(), MessageIcon::kError);
  for (const LevelRow& row : load.rows) {
    const int r = 级别高级表->append_row();
    级别高级表->set_row_height(r, kLevelRowHeight);
    for (int column = 0; column < kLevelColumnCount; ++column)
      级别高级表->set_text(r, column, row.value(column));
  }
  remember_loaded_cells();
  lock_date_cells();
  shown_rows_ = grid_rows();
}

bool LevelWindow::may_close() {
  级别高级表->finish_edit(true);
  if (grid_rows() == shown_rows_) return true;
  return settle_pending_typing(windowTitle(),
                               [this] { return save_levels_from_grid(QStringLiteral("保存")); });
}

void LevelWindow::remember_loaded_cells() {
  for (int r = 1; r < 级别高级表->row_count(); ++r) {
    for (int column = 0; column < kLevelColumnCount; ++column) {
      if (!级别高级表->item(r, column)) 级别高级表->set_text(r, column, QString());
      if (QTableWidgetItem* item = 级别高级表->item(r, column)) {
        item->setData(kLoadedTextRole, 级别高级表->text(r, column));
        if (column == kLevelNameColumn) item->setData(kLoadedNameRole, 级别高级表->text(r, column));
      }
    }
  }
}

QList<LevelRow> LevelWindow::loaded_rows() const {
  QList<LevelRow> rows;
  for (int r = 1; r < 级别高级表->row_count(); ++r) {
    const QVariant name = 级别高级表->cell_data(r, kLevelNameColumn, kLoadedTextRole);
    LevelRow row;
    // A row added since shows nothing as stored.
    if (name.isValid()) {
      for (int column = 0; column < kLevelColumnCount; ++column)
        row << 级别高级表->cell_data(r, column, kLoadedTextRole).toString();
    }
    rows << row;
  }
  return rows;
}

QStringList LevelWindow::loaded_names() const {
  QStringList names;
  for (int r = 1; r < 级别高级表->row_count(); ++r)
    names << 级别高级表->cell_data(r, kLevelNameColumn, kLoadedNameRole).toString();
  return names;
}

void LevelWindow::lock_date_cells() {
  const int last = 级别高级表->row_count() - 1;
  if (last >= 1) 级别高级表->set_range_read_only(1, kPointsStartColumn, last, kPointsEndColumn, true);
}

QList<LevelRow> LevelWindow::grid_rows() const {
  QList<LevelRow> rows;
  for (int r = 1; r < 级别高级表->row_count(); ++r) {
    LevelRow row;
    for (int column = 0; column < kLevelColumnCount; ++column) row << 级别高级表->text(r, column);
    rows << row;
  }
  return rows;
}

void LevelWindow::add_level_row() {
  const int r = 级别高级表->append_row();
  级别高级表->set_row_height(r, kLevelRowHeight);
  lock_date_cells();
}

bool LevelWindow::save_levels_from_grid(const QString& label) {
  // A value still being typed belongs to the save.
  级别高级表->finish_edit(true);
  const QList<LevelRow> rows = level_rows_to_store(grid_rows(), loaded_names());
  if (const LevelCellRefusal refused = refused_level_cell(rows, loaded_names(), loaded_rows());
      refused.row > 0) {
    platform::ui::message_box(refused.text, QString(), MessageIcon::kWarning);
    级别高级表->set_current_cell(refused.row, refused.column);
    return false;
  }
  const SaveResult saved = save_levels(level_table_path_, customer_table_path_, password_, rows, &loaded_,
                                       loaded_names(), loaded_rows());
  if (saved.ok) {
    // The grid holds what was just written, the names as stored.
    for (int r = 1; r < 级别高级表->row_count() && r - 1 < rows.size(); ++r)
      级别高级表->set_text(r, kLevelNameColumn, rows[r - 1].value(kLevelNameColumn));
    loaded_.take_again();
    remember_loaded_cells();
    shown_rows_ = rows;
    platform::ui::message_box(label + QStringLiteral("成功"), QString(), MessageIcon::kInformation);
    return true;
  }
  if (saved.error == kLevelsChangedMessage) {
    platform::ui::message_box(kLevelsChangedMessage, QString(), MessageIcon::kError);
  } else {
    platform::ui::message_box(label + QStringLiteral("失败"), saved.error, MessageIcon::kError);
  }
  return false;
}

void LevelWindow::delete_current_level() {
  const int row = 级别高级表->current_row();
  if (row < 1) return;
  // Its customers would keep a level the till cannot find; the save refuses it too.
  const QString stored = 级别高级表->cell_data(row, kLevelNameColumn, kLoadedNameRole).toString();
  if (const int held = customers_of_level(customer_table_path_, password_, stored); held > 0) {
    platform::ui::message_box(level_held_message(stored, held), QString(), MessageIcon::kWarning);
    return;
  }
  if (platform::ui::message_box(kDeleteLevelQuestion, QString(), MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk)
    return;
  级别高级表->delete_row(row);
}

void LevelWindow::place_level_date_box() {
  const int row = 级别高级表->current_row();
  const int column = 级别高级表->current_column();
  const auto position = level_date_box_position(级别高级表->x(), grid_top_, 级别高级表->width(), row, column);
  if (!position || row < 1) return;
  // The box shows the cell's own date; an empty cell today's, never the date of the
  // cell it lay over before.
  QDateTime date;
  const QString text = 级别高级表->text(row, column);
  const bool dated = !text.isEmpty() && platform::text::parse_date_text(text, &date);
  platform::ui::show_stored_date(日期框1, dated ? date.date() : platform::text::now().date());
  日期框1->move(*position);
  日期框1->show();
  日期框1->raise();
}

bool LevelWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 日期框1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter takes the date shown, changed or not (an empty cell shows today's).
      日期框1->interpretText();
      if (日期框1->isVisible()) level_date_chosen();
      return true;
    }
    // Digits typed over the whole date (Ctrl+A) start a new date from its year: the
    // box would refuse "2" as the whole text of a date.
    auto* line = 日期框1->findChild<QLineEdit*>();
    if (line && key->text().size() == 1 && key->text()[0].isDigit() && line->hasSelectedText() &&
        line->selectedText() == line->text())
      日期框1->setSelectedSection(QDateTimeEdit::YearSection);
  }
  return FormWindow::eventFilter(watched, event);
}

void LevelWindow::level_date_chosen() {
  const int row = 级别高级表->current_row();
  const int column = 级别高级表->current_column();
  if (row >= 1 && (column == kPointsStartColumn || column == kPointsEndColumn))
    级别高级表->set_text(row, column, platform::text::date_text(QDateTime(日期框1->date(), QTime())));
  日期框1->hide();
}

}  // namespace partners
