/*
 * Shows a year's finance documents in a grid, with the details of the current row in the boxes
 * below. Month, day and unit queries copy records into the work tables named in work_ and fill the
 * grid and the number list from them; the number query reads the year table directly.
 * month_table_source_ remembers the year table that the month table was last copied for, and
 * comparing it with year_table_ tells day and type queries when a changed year calls for a new
 * copy. Month and day copies hold every type, and filter_ narrows them on display.
 */
#include "statistics/funds_query_window.h"

#include <QSignalBlocker>
#include <algorithm>

#include "core/shared/busy_window.h"
#include "core/shared/grid_print.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/ui/windows.h"
#include "statistics/hub_actions.h"
#include "statistics/statistics_tables.h"
#include "statistics/statistics_window.h"

namespace statistics {

using platform::ui::unit;

namespace {

constexpr int kColumns = 6;
const QString kCustomerTable = QStringLiteral("khsz.edb");
const QString kSupplierTable = QStringLiteral("gysz.edb");

QLabel* label(QWidget* parent, const char* name, QRect geometry, const char* text) {
  return unit<QLabel>(parent, name, geometry, QString::fromUtf8(text));
}

// The items are the plain numbers from 1 to count, which chosen_number reads back from their text,
// so the texts must stay numeric.
platform::ui::List* number_list(QWidget* parent, const char* name, QRect geometry, int count) {
  auto* list = unit<platform::ui::List>(parent, name, geometry);
  for (int i = 1; i <= count; ++i) list->addItem(QString::number(i));
  return list;
}

}  // namespace

FundsQueryWindow::FundsQueryWindow(const core::Session& session, QWidget* parent)
    : FormWindow(kFundsQueryTitle, QSize(800, 600), parent),
      session_(session),
      work_(funds_work_tables(new_window_suffix(QStringLiteral("zj")))) {
  resize(design_size());
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  商品头表 = unit<platform::ui::Grid>(this, "商品头表", QRect(24, 8, 552, 232));
  商品头表->set_editable(false);
  透明标签1 = label(this, "透明标签1", QRect(8, 8, 16, 232), "帐\r\n单\r\n列\r\n表");
  透明标签2 = label(this, "透明标签2", QRect(8, 240, 16, 100), "帐\r\n单\r\n明\r\n细");
  for (QLabel* caption : {透明标签1, 透明标签2}) caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  提示信息框 = unit<QPlainTextEdit>(this, "提示信息框", QRect(24, 248, 552, 280));
  外形框3 = unit<QGroupBox>(this, "外形框3", QRect(24, 536, 552, 28));
  label(外形框3, "标签11", QRect(4, 3, 52, 22), "经手员工");
  经手框 = unit<QLineEdit>(外形框3, "经手框", QRect(58, 3, 100, 22));
  label(外形框3, "标签7", QRect(164, 3, 40, 22), "制单人");
  制单人框 = unit<QLineEdit>(外形框3, "制单人框", QRect(206, 3, 100, 22));
  label(外形框3, "标签12", QRect(312, 3, 28, 22), "备注");
  备注框 = unit<QLineEdit>(外形框3, "备注框", QRect(342, 3, 206, 22));

  外形框1 = unit<QGroupBox>(this, "外形框1", QRect(584, 8, 200, 232));
  label(外形框1, "标签10", QRect(4, 6, 56, 22), "查询时间");
  年编辑框 = unit<QSpinBox>(外形框1, "年编辑框", QRect(60, 6, 66, 22));
  年编辑框->setRange(2000, 3000);
  label(外形框1, "标签3", QRect(128, 6, 16, 22), "年");
  超级按钮2 = unit<platform::ui::SuperButton>(外形框1, "超级按钮2", QRect(148, 6, 48, 22), QStringLiteral("打印"));
  label(外形框1, "标签4", QRect(4, 40, 40, 22), "月");
  label(外形框1, "标签2", QRect(48, 40, 40, 22), "日");
  label(外形框1, "标签19", QRect(92, 40, 104, 22), "单据编号");
  月列表框 = number_list(外形框1, "月列表框", QRect(4, 62, 40, 162), 12);
  日列表框 = number_list(外形框1, "日列表框", QRect(48, 62, 40, 162), 31);
  单据列表框 = unit<QListWidget>(外形框1, "单据列表框", QRect(92, 62, 104, 162));

  外形框2 = unit<QGroupBox>(this, "外形框2", QRect(584, 248, 200, 316));
  label(外形框2, "标签1", QRect(4, 4, 120, 20), "查询条件");
  label(外形框2, "标签9", QRect(4, 26, 120, 20), "类型查询：");
  // The type radios and the customer and supplier radios share one parent, where Qt would let only
  // one of them be checked. A button group for each set keeps the two choices independent.
  type_group_ = new QButtonGroup(this);
  struct TypeRadio {
    QRadioButton** radio;
    const char* name;
    const char* caption;
    QRect geometry;
  };
  const TypeRadio radios[] = {{&单选框7, "单选框7", "所有", QRect(8, 48, 88, 20)},
                              {&单选框1, "单选框1", "收货款", QRect(100, 48, 92, 20)},
                              {&单选框2, "单选框2", "付货款", QRect(8, 70, 88, 20)},
                              {&单选框3, "单选框3", "职工借款", QRect(100, 70, 92, 20)},
                              {&单选框4, "单选框4", "日常报销", QRect(8, 92, 88, 20)},
                              {&单选框5, "单选框5", "借款报销", QRect(100, 92, 92, 20)},
                              {&单选框6, "单选框6", "银行单", QRect(8, 114, 88, 20)}};
  for (const TypeRadio& r : radios) {
    *r.radio = unit<QRadioButton>(外形框2, r.name, r.geometry, QString::fromUtf8(r.caption));
    type_group_->addButton(*r.radio);
  }
  label(外形框2, "标签5", QRect(4, 142, 120, 20), "编号查询：");
  指定编号框 = unit<QLineEdit>(外形框2, "指定编号框", QRect(4, 164, 130, 22));
  按钮1 = unit<QPushButton>(外形框2, "按钮1", QRect(138, 164, 56, 22), QStringLiteral("查询"));
  label(外形框2, "标签6", QRect(4, 194, 120, 20), "单位查询：");
  按钮3 = unit<QPushButton>(外形框2, "按钮3", QRect(138, 192, 56, 22), QStringLiteral("查询"));
  partner_group_ = new QButtonGroup(this);
  单选框8 = unit<QRadioButton>(外形框2, "单选框8", QRect(8, 218, 64, 20), QStringLiteral("客户"));
  单选框9 = unit<QRadioButton>(外形框2, "单选框9", QRect(80, 218, 80, 20), QStringLiteral("供应商"));
  partner_group_->addButton(单选框8);
  partner_group_->addButton(单选框9);
  组合框1 = unit<platform::ui::ComboBox>(外形框2, "组合框1", QRect(4, 242, 190, 22));
  组合框1->setEditable(true);
  按钮2 = unit<QPushButton>(外形框2, "按钮2", QRect(138, 286, 56, 22), QStringLiteral("打印"));

  connect(年编辑框, &QSpinBox::valueChanged, this, [this] { set_funds_year(); });
  // The queries follow the current month and day, however the row moved.
  connect(月列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    // Row -1 means that no row is current, as after the day list is reset, and starts no query.
    if (row >= 0) query_funds_month();
  });
  connect(日列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (row >= 0) query_funds_day();
  });
  // The text beside each radio is the filter as passes_funds_type takes it: a two-letter number
  // prefix, or "2" for the two bank prefixes together.
  const std::pair<QRadioButton*, const char*> filters[] = {{单选框1, "SH"}, {单选框2, "FH"}, {单选框3, "FJ"},
                                                            {单选框4, "TX"}, {单选框5, "TJ"}, {单选框6, "2"}};
  for (const auto& [radio, filter] : filters) {
    const QString text = QString::fromLatin1(filter);
    connect(radio, &QRadioButton::clicked, this, [this, text] { filter_funds_by_type(text); });
  }
  // This radio only clears the filter. The grid keeps its rows until the next month or day query
  // fills it again.
  connect(单选框7, &QRadioButton::clicked, this, [this] { show_all_types(); });
  connect(按钮1, &QPushButton::clicked, this, [this] { query_funds_by_number(); });
  connect(组合框1, &platform::ui::ComboBox::aboutToDropDown, this, [this] { fill_funds_unit_list(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { query_funds_by_unit(); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { print_funds_grid(); });
  connect(商品头表, &platform::ui::Grid::current_cell_changed, this, [this] { show_funds_document(); });
  connect(商品头表, &platform::ui::Grid::character, this, [this](int code) {
    // 13 is the carriage return, so Enter shows the current row's details again without a move to
    // another cell.
    if (code == 13) show_funds_document();
  });
}

void FundsQueryWindow::on_created() { open_funds_query(); }

void FundsQueryWindow::on_size_changed() { layout_funds_window(); }

// The work tables belong to this window through their suffix, so they are removed along with it.
void FundsQueryWindow::on_about_to_destroy() { remove_scratch_tables(work_.all()); }

void FundsQueryWindow::open_funds_query() {
  maximise();
  filter_ = kFundsAllTypes;
  年编辑框->setValue(platform::text::today().year());
  // Called directly as well, because a spin box reports only a change: if it already held this
  // year, setValue would send no signal and year_table_ would stay empty.
  set_funds_year();
  商品头表->set_row_count(1);
  商品头表->set_column_count(kColumns);
  const QStringList captions = funds_grid_captions();
  for (int c = 0; c < kColumns; ++c) 商品头表->set_text(0, c, captions[c]);
  商品头表->set_fixed_rows(1);
  // The names are read once, at opening; fill_funds_unit_list later picks from this copy without
  // going back to the tables.
  partner_names_ = read_funds_partner_names(in_folder(session_.customer_folder, kCustomerTable),
                                            in_folder(session_.supplier_folder, kSupplierTable),
                                            session_.table_password);
  layout_funds_window();
}

// Only the path changes here and no query runs. The month table may now belong to another year,
// which the day and type queries notice by comparing month_table_source_ with year_table_.
void FundsQueryWindow::set_funds_year() {
  year_table_ = funds_year_table(session_.finance_documents_folder, 年编辑框->value());
}

// Returns 0 when the list has no current item. The lists begin at 1, so callers can take 0 to mean
// that no month or day is chosen.
int FundsQueryWindow::chosen_number(QListWidget* list) {
  // The current item, selected or not: a mouse click makes a row current before it
  // selects it, and the query runs on the current row's change.
  const QListWidgetItem* item = list->currentItem();
  return item ? item->text().toInt() : 0;
}

void FundsQueryWindow::cut_grid() {
  // Row 0 holds the captions and stays.
  商品头表->set_row_count(1);
  单据列表框->clear();
  // The emptied grid shows before a long copy starts.
  platform::ui::process_events_except_input();
}

void FundsQueryWindow::add_grid_row(const QStringList& cells) {
  const int row = 商品头表->append_row();
  for (int c = 0; c < kColumns; ++c) 商品头表->set_text(row, c, cells.value(c));
}

// With only_filtered, a document that the type filter rejects reaches neither the grid nor the
// number list, which keeps the two in step.
void FundsQueryWindow::fill_funds_grid(const QString& table, bool only_filtered) {
  cut_grid();
  const QList<QStringList> rows = read_funds_rows(table, session_.table_password);
  商品头表->begin_update();
  for (const QStringList& cells : rows) {
    if (only_filtered && !passes_funds_type(cells.value(1), filter_)) continue;
    add_grid_row(cells);
    单据列表框->addItem(cells.value(1));
  }
  商品头表->end_update();
}

void FundsQueryWindow::query_funds_month() {
  // 时钟1 is the timer handed to the busy window. While it has a period, a change of month starts no
  // further query.
  if (core::timer_period(时钟1) != 0) return;
  const int month = chosen_number(月列表框);
  cut_grid();
  {
    // The day is taken back without a signal, since a month query shows the whole month. A type
    // chosen afterwards then reads day 0 and works on the month table.
    const QSignalBlocker quiet(日列表框);
    日列表框->setCurrentRow(-1);
    日列表框->clearSelection();
  }
  QString error;
  bool copied = true;
  core::run_with_busy_window(时钟1, this, [&] {
    // The work table keeps every type of the month: a type chosen later narrows it,
    // never finds nothing because an earlier type left out its documents.
    copied = copy_funds_month(year_table_, session_.table_password, month, kFundsAllTypes, work_.month, &error);
    // Recorded with the copy, so that day and type queries can use this month table again until
    // the year changes.
    month_table_source_ = year_table_;
    fill_funds_grid(work_.month, true);
  });
  // The notice waits until run_with_busy_window has returned, and so comes after the grid has been
  // filled.
  if (!copied) show_notice(error, {}, NoticeIcon::kNone);
}

void FundsQueryWindow::query_funds_day() {
  // The day is cut out of the month's work table, so without a month there is nothing to take it
  // from.
  if (chosen_number(月列表框) == 0) return show_notice(kFundsChooseMonthFirst, {}, NoticeIcon::kNone);
  const int day = chosen_number(日列表框);
  QString error;
  bool copied = true;
  core::run_with_busy_window(时钟1, this, [&] {
    cut_grid();
    copied = copy_funds_day_of_shown_year(day, &error);
    fill_funds_grid(work_.day, true);
  });
  if (!copied) show_notice(error, {}, NoticeIcon::kNone);
}

void FundsQueryWindow::filter_funds_by_type(const QString& filter) {
  // The filter is stored before the month is checked. A type clicked without a month brings the
  // notice, yet it still applies to the month query that follows.
  filter_ = filter;
  if (chosen_number(月列表框) == 0) return show_notice(kFundsChooseMonthForType, {}, NoticeIcon::kInformation);
  QString error;
  bool copied = true;
  core::run_with_busy_window(时钟1, this, [&] {
    const int day = chosen_number(日列表框);
    // While the year is unchanged the work tables still hold every type, so they are read again
    // without a copy. After a change of year the month is copied anew, and the day from it when
    // one is chosen.
    if (month_table_source_ != year_table_)
      copied = day == 0 ? month_table_of_shown_year(&error) : copy_funds_day_of_shown_year(day, &error);
    fill_funds_grid(day != 0 ? work_.day : work_.month);
    // The row advances only when it is kept, because deleting one moves the next into its place.
    // With the filter "SH" and rows SH, FH, FH, row 1 stays and row 2 is deleted twice. Row 0, the
    // captions, is never tested.
    for (int row = 1; row < 商品头表->row_count();) {
      if (passes_funds_type(商品头表->text(row, 1), filter_)) {
        ++row;
      } else {
        商品头表->delete_row(row);
      }
    }
  });
  if (!copied) show_notice(error, {}, NoticeIcon::kNone);
}

void FundsQueryWindow::show_all_types() { filter_ = kFundsAllTypes; }

// The month comes first because the day is copied from its table. The day's reason is collected
// apart and passed on only when the month succeeded, so it cannot overwrite the month's, which is
// the cause of both.
bool FundsQueryWindow::copy_funds_day_of_shown_year(int day, QString* error) {
  QString day_error;
  const bool month = month_table_of_shown_year(error);
  // Copied also after a failed month: its work table is then gone, and so is the day's.
  const bool copied = copy_funds_day(work_.month, session_.table_password, day, kFundsAllTypes, work_.day, &day_error);
  if (month && !copied) *error = day_error;
  return month && copied;
}

// Makes sure that the month table belongs to the year shown, and copies only when it does not. A
// month must be chosen, which both query paths leading here check beforehand.
bool FundsQueryWindow::month_table_of_shown_year(QString* error) {
  if (month_table_source_ == year_table_) return true;
  month_table_source_ = year_table_;
  return copy_funds_month(year_table_, session_.table_password, chosen_number(月列表框), kFundsAllTypes, work_.month,
                          error);
}

void FundsQueryWindow::query_funds_by_number() {
  const std::optional<QStringList> found =
      find_funds_document(year_table_, session_.table_password, 指定编号框->text());
  // Without a match the grid and the number list stay as they were. A match replaces them with
  // that one document, whatever month and type are chosen.
  if (!found) return;
  cut_grid();
  add_grid_row(*found);
  单据列表框->addItem(found->value(1));
}

void FundsQueryWindow::fill_funds_unit_list() {
  if (!单选框8->isChecked() && !单选框9->isChecked())
    return show_notice(kFundsChoosePartnerKind, {}, NoticeIcon::kNone);
  // What the box holds, typed or chosen, stays in it: only the list is new.
  const QString held = 组合框1->currentText();
  组合框1->clear();
  组合框1->addItems(单选框8->isChecked() ? partner_names_.customers : partner_names_.suppliers);
  // findText gives -1 for a text that is not in the new list, which leaves no item current. The
  // text is put back last because changing the index of an editable box also changes its text.
  组合框1->setCurrentIndex(组合框1->findText(held));
  组合框1->setEditText(held);
}

// Needs a month but no day, and does not apply the type filter: the grid shows all of the unit's
// documents in that month.
void FundsQueryWindow::query_funds_by_unit() {
  const int month = chosen_number(月列表框);
  if (month == 0) return show_notice(kFundsChooseMonthForUnit, {}, NoticeIcon::kQuestion);
  QString error;
  if (!copy_funds_unit(year_table_, session_.table_password, month,
                       组合框1->chosen_text(), work_.unit, &error))
    show_notice(error, {}, NoticeIcon::kNone);
  // The numbers join those the list already holds.
  商品头表->set_row_count(1);
  const QList<QStringList> rows = read_funds_rows(work_.unit, session_.table_password);
  for (const QStringList& cells : rows) {
    add_grid_row(cells);
    单据列表框->addItem(cells.value(1));
  }
}

// The boxes are emptied first, so that no current row, or the caption row, leaves them blank
// instead of showing the previous document.
void FundsQueryWindow::show_funds_document() {
  for (QLineEdit* box : {经手框, 制单人框, 备注框}) box->clear();
  提示信息框->clear();
  const int row = 商品头表->current_row();
  if (row < 1) return;
  // 内容 and 综合 are the last two columns. layout_funds_window gives them no width, so their texts
  // travel in the grid but are shown only in the boxes.
  const int last = 商品头表->column_count() - 1;
  const FundsDocumentDetails details = funds_document_details(商品头表->text(row, last - 1), 商品头表->text(row, last));
  提示信息框->setPlainText(details.content);
  经手框->setText(details.handler);
  制单人框->setText(details.maker);
  备注框->setText(details.note);
}

void FundsQueryWindow::print_funds_grid() { core::print_grid_with_title(商品头表, kFundsQueryPrintTitle); }

// The grid is sized first and the rest is placed from it, so the order matters. At 800 by 600,
// with 外形框1 200 wide and the lower boxes 280 and 28 high, the grid becomes 560 by 264; 外形框1 then
// starts at 592 and 提示信息框 at 280, and 8 pixels stay free at the right and bottom edges.
void FundsQueryWindow::layout_funds_window() {
  const int w = width(), h = height();
  商品头表->resize(std::max(0, w - 外形框1->width() - 40),
                   std::max(0, h - 提示信息框->height() - 外形框3->height() - 28));
  外形框1->setGeometry(商品头表->x() + 商品头表->width() + 8, 外形框1->y(), 外形框1->width(), 商品头表->height());
  // The casts give the three lists one common type, which a braced list in a range loop needs. The
  // lists start at 62, so taking 70 off the frame's height leaves 8 below them.
  for (QListWidget* list : {static_cast<QListWidget*>(月列表框), static_cast<QListWidget*>(日列表框), 单据列表框})
    list->resize(list->width(), std::max(0, 外形框1->height() - 70));
  提示信息框->setGeometry(提示信息框->x(), 商品头表->y() + 商品头表->height() + 8, 商品头表->width(), 提示信息框->height());
  外形框2->move(外形框1->x(), 提示信息框->y());
  透明标签1->setGeometry(透明标签1->x(), 商品头表->y(), 透明标签1->width(), 商品头表->height());
  透明标签2->move(透明标签2->x(), 提示信息框->y());
  外形框3->setGeometry(提示信息框->x(), 提示信息框->y() + 提示信息框->height() + 4, 提示信息框->width(), 外形框3->height());
  备注框->resize(std::max(0, 外形框3->width() - 备注框->x() - 4), 备注框->height());
  const int width = 商品头表->width();
  // Whole per cent of the grid's width. At 560 the shown columns get 156, 156, 140 and 84, which
  // leaves a little room at the right; the two zeros hide the columns that show_funds_document
  // reads.
  const int shares[kColumns] = {28, 28, 25, 15, 0, 0};
  for (int c = 0; c < kColumns && c < 商品头表->column_count(); ++c) 商品头表->set_column_width(c, width * shares[c] / 100);
}

}  // namespace statistics
