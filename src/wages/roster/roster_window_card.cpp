// The staff roster window's page " 档案编辑 ": the edit card, its date box, photo
// box and the four long texts.

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/text/dates.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/windows.h"
#include "wages/roster/roster_window.h"

namespace wages {

using platform::ui::CellKind;
using platform::ui::Grid;

namespace {

constexpr int kValueColour = 0xFF0000;  // blue, as 0x00BBGGRR
constexpr int kCardRowHeight = 22;

QPlainTextEdit* text_page(QTabWidget* tabs, const QString& name, const QString& caption) {
  auto* box = new QPlainTextEdit;
  box->setObjectName(name);
  tabs->addTab(box, caption);
  return box;
}

}  // namespace

void RosterWindow::build_edit_page() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("档案编辑页"));
  编辑底板框 = new QFrame(page);
  编辑底板框->setObjectName(QStringLiteral("编辑底板框"));
  编辑底板框->setGeometry(0, 36, 640, 480);
  编辑表 = new Grid(编辑底板框);
  编辑表->setObjectName(QStringLiteral("编辑表"));
  编辑表->setGeometry(4, 4, 631, 2 * kCardRowHeight + 12 * kCardRowHeight + 4);
  编辑表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  编辑表->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  日期框1 = new QDateEdit(编辑底板框);
  日期框1->setObjectName(QStringLiteral("日期框1"));
  日期框1->setCalendarPopup(true);
  日期框1->setGeometry(0, 0, 24, kCardRowHeight);
  日期框1->hide();
  相片框 = new QLabel(编辑底板框);
  相片框->setObjectName(QStringLiteral("相片框"));
  相片框->setFrameShape(QFrame::Box);
  相片框->setAlignment(Qt::AlignCenter);
  相片框->setScaledContents(true);
  相片框->installEventFilter(this);
  编辑表->installEventFilter(this);
  日期框1->installEventFilter(this);
  下方内容表 = new QTabWidget(编辑底板框);
  下方内容表->setObjectName(QStringLiteral("下方内容表"));
  下方内容表->setGeometry(4, 编辑表->y() + 编辑表->height() + 4, 631, 150);
  编辑框34 = text_page(下方内容表, QStringLiteral("编辑框34"), QStringLiteral("个人简历"));
  编辑框35 = text_page(下方内容表, QStringLiteral("编辑框35"), QStringLiteral("家庭成员"));
  编辑框36 = text_page(下方内容表, QStringLiteral("编辑框36"), QStringLiteral("奖惩纪录"));
  编辑框37 = text_page(下方内容表, QStringLiteral("编辑框37"), QStringLiteral("培训纪录"));
  标签1 = new QLabel(card_instructions(), page);
  标签1->setObjectName(QStringLiteral("标签1"));
  标签1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签1->setWordWrap(true);
  超级按钮1 = new QPushButton(QStringLiteral("新建"), page);
  超级按钮1->setObjectName(QStringLiteral("超级按钮1"));
  超级按钮5 = new QPushButton(QStringLiteral("删除"), page);
  超级按钮5->setObjectName(QStringLiteral("超级按钮5"));
  超级按钮4 = new QPushButton(QStringLiteral("保存下方内容"), page);
  超级按钮4->setObjectName(QStringLiteral("超级按钮4"));
  认识选择夹->addTab(page, QStringLiteral(" 档案编辑 "));

  connect(编辑表, &Grid::current_cell_changed, this, [this](int row, int column) { edit_cell_entered(row, column); });
  connect(编辑表, &QTableWidget::cellClicked, this,
          [this](int row, int column) { edit_cell_clicked(row, column); });
  connect(编辑表, &Grid::begin_edit, this, [this](int row, int column, bool* allow) { edit_cell_started(row, column, allow); });
  connect(编辑表, &Grid::end_edit, this, [this](int row, int column, bool accepted) {
    if (accepted) save_card_cell(row, column);
  });
  // The date is stored on the user's act, never on an arrow key in the calendar.
  connect(platform::ui::take_dates(日期框1), &platform::ui::DateTaking::taken, this, [this] { save_card_date(); });
  connect(超级按钮4, &QPushButton::clicked, this, [this] { save_long_texts(); });
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == 相片框 && event->type() == QEvent::MouseButtonDblClick) {
    load_staff_photo();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == 编辑表 && date_cell_key(key)) return true;
    // Escape over the date as stored hands the keys back to the grid; over another
    // date the box's own rule puts the stored one back first.
    if (watched == 日期框1 && key->key() == Qt::Key_Escape &&
        日期框1->date() == platform::ui::take_dates(日期框1)->stored()) {
      编辑表->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

bool RosterWindow::date_cell_key(const QKeyEvent* key) {
  const int row = 编辑表->current_row();
  const int column = 编辑表->current_column();
  const CardEntry* e = card_entry(entries_, row, column);
  if (!e || e->value_type != kDateValue || card_staff().id == 0 || 编辑表->active_editor()) return false;
  const bool opens = key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool typed = !opens && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (!opens && !typed) return false;
  // The keys that start editing any other cell bring the box back. The box is too
  // narrow to show a date typed into it: a key typed goes to the calendar, which
  // shows what is typed and takes it on Enter.
  if (!open_date_cell_calendar(row, column, Qt::OtherFocusReason)) return false;
  if (typed) {
    if (auto* days = 日期框1->calendarWidget()->findChild<QAbstractItemView*>()) {
      QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                      key->count());
      QCoreApplication::sendEvent(days, &again);
    }
  }
  return true;
}

void RosterWindow::build_edit_card() {
  编辑表->clear_grid();
  编辑表->set_row_count(kCardRows);
  编辑表->set_column_count(kCardColumns);
  编辑表->set_fixed_rows(1);
  编辑表->set_fixed_columns(0);
  for (const CardMerge& m : card_merges()) 编辑表->merge(m.top, m.left, m.bottom, m.right);
  lists_ = card_lists(entries_);
  for (const CardEntry& e : entries_) {
    if (e.is_label()) {
      编辑表->set_text(e.row, e.column, e.text);
      编辑表->set_read_only(e.row, e.column, true);
    } else {
      编辑表->set_text_colour(e.row, e.column, kValueColour);
    }
  }
  编辑表->set_text(0, 0, kCardTitle);
}

void RosterWindow::size_edit_card() {
  const QList<int>& widths = card_column_widths();
  for (int c = 0; c < widths.size(); ++c) 编辑表->set_column_width(c, widths[c]);
  for (int r = 1; r < kCardRows; ++r) 编辑表->set_row_height(r, kCardRowHeight);
  编辑表->set_row_height(0, 2 * 编辑表->row_height(1));
  编辑表->set_alignment(0, 0, platform::ui::kAlignCentre);
}

void RosterWindow::reset_edit_card() {
  for (const CardEntry& e : entries_) {
    if (!e.is_label()) continue;
    编辑表->set_text(e.row, e.column, e.text);
    编辑表->set_read_only(e.row, e.column, true);
  }
  for (QPlainTextEdit* box : {编辑框34, 编辑框35, 编辑框36, 编辑框37}) box->clear();
  相片框->clear();
  card_record_ = 0;
  card_texts_.clear();
  card_photo_.clear();
  card_boxes_shown_.clear();
}

void RosterWindow::fill_edit_card() {
  const int record = current_record();
  if (record == 0) return;
  const RosterRow staff = load_staff(files_, current_staff().id);
  card_record_ = record;
  card_texts_ = staff.texts;
  card_photo_ = staff.photo;
  for (const CardEntry& e : entries_) {
    const int field = e.field.toInt();
    if (field < 1) continue;
    编辑表->set_text(e.row, e.column, staff.texts.value(field - 1));
  }
  QPixmap photo;
  if (!staff.photo.isEmpty() && photo.loadFromData(staff.photo)) 相片框->setPixmap(photo);
  const QStringList& names = roster_field_names();
  QPlainTextEdit* boxes[] = {编辑框34, 编辑框35, 编辑框36, 编辑框37};
  card_boxes_shown_.clear();
  for (int i = 0; i < kLongTextFields.size(); ++i) {
    boxes[i]->setPlainText(staff.texts.value(names.indexOf(kLongTextFields[i])));
    card_boxes_shown_ << boxes[i]->toPlainText();
  }
}

void RosterWindow::set_card_editable(int row, int column) {
  const CardEntry* e = card_entry(entries_, row, column);
  card_editable_ = e && e->kind == kTypeKind;
  if (!card_editable_ || card_staff().id == 0) {
    card_editable_ = false;
    return;
  }
  编辑表->set_cell_items(row, column, {});
  if (e->value_type == kTextValue) {
    日期框1->hide();
    编辑表->set_cell_kind(row, column, CellKind::kDropDown);
    fill_cell_choices(row, column);
  } else {
    编辑表->set_cell_kind(row, column, CellKind::kText);
  }
}

void RosterWindow::edit_cell_entered(int row, int column) {
  if (row < 1) return;
  if (row == 1 && column == 1) remembered_number_ = 编辑表->text(row, column);
  set_card_editable(row, column);
  const CardEntry* e = card_entry(entries_, row, column);
  if (e && e->value_type == kDateValue && card_staff().id != 0) {
    int x = 0;
    for (int c = 0; c <= column; ++c) x += 编辑表->column_width(c);
    int y = 编辑表->row_height(0);
    for (int r = 1; r < row; ++r) y += 编辑表->row_height(r);
    日期框1->move(编辑表->x() + x - 日期框1->width(), 编辑表->y() + y);
    QDateTime stored;
    date_cell_ = {row, column};
    platform::ui::show_stored_date(日期框1, platform::text::parse_date_text(编辑表->text(row, column), &stored)
                                               ? stored.date()
                                               : platform::text::today());
    日期框1->show();
    日期框1->raise();
  } else {
    日期框1->hide();
  }
}

void RosterWindow::edit_cell_clicked(int row, int column) {
  const CardEntry* e = card_entry(entries_, row, column);
  if (!e || e->value_type != kDateValue || card_staff().id == 0 || 编辑表->current_row() != row ||
      编辑表->current_column() != column) {
    return;
  }
  open_date_cell_calendar(row, column, Qt::MouseFocusReason);
}

bool RosterWindow::open_date_cell_calendar(int row, int column, Qt::FocusReason reason) {
  // The box goes when a date is taken: it comes back over the date stored.
  if (!日期框1->isVisible()) edit_cell_entered(row, column);
  if (!日期框1->isVisible()) return false;
  日期框1->setFocus(reason);
  platform::ui::open_calendar(日期框1);
  return true;
}

void RosterWindow::edit_cell_started(int row, int column, bool* allow) {
  const CardEntry* e = card_entry(entries_, row, column);
  set_card_editable(row, column);
  *allow = card_editable_ && e && !e->is_label();
}

void RosterWindow::fill_cell_choices(int row, int column) {
  if (const int level = card_department_level(row, column)) {
    // A lower level offers only the departments under the upper levels the
    // record holds: any other would make a path no department has.
    const QStringList path = card_department_path();
    编辑表->set_cell_items(row, column,
                           level == 1   ? departments_at_level(files_, 1)
                           : level == 2 ? second_level_departments(files_, path[0])
                                        : third_level_departments(files_, path[0], path[1]));
    return;
  }
  bool found = false;
  const QStringList choices = option_choices(files_, card_label_of(entries_, row, column), &found);
  if (found) {
    编辑表->set_cell_items(row, column, choices);
  } else {
    编辑表->set_cell_kind(row, column, CellKind::kText);
  }
}

void RosterWindow::save_card_cell(int row, int column) {
  const int record = current_record();
  const StaffKey staff_key = card_staff();
  const CardEntry* e = card_entry(entries_, row, column);
  if (!card_editable_ || staff_key.id == 0 || !e || e->is_label()) return;
  编辑表->set_cell_items(row, column, {});
  const QString field = card_label_of(entries_, row, column);
  const QString text = 编辑表->text(row, column);
  // What the card showed of the field: the text typed replaces only that.
  const int index = roster_field_names().indexOf(field);
  const QString shown = card_texts_.value(index);
  const int level = card_department_level(row, column);
  const QStringList shown_path = card_department_path();
  const RosterOutcome outcome = level ? save_staff_department(files_, staff_key, level, text, &shown_path)
                                      : save_staff_text(files_, staff_key, field, text, &shown);
  if (!outcome.done) {
    show_outcome(outcome);
    // The cell shows what the record holds now, and that is what the next text
    // typed into it replaces.
    if (take_stored_card(record, staff_key.id).id == 0) 编辑表->set_text(row, column, QString());
    return;
  }
  const RosterRow stored = take_stored_card(record, staff_key.id);
  if (stored.id == 0) {
    // Read back nothing: the window shows the text typed.
    StaffKey& key = staff_keys_[record - 1];
    if (field == kStaffNumberField) key.number = text;
    if (field == kStaffNameField) key.name = text;
    导航表->set_text(record, 0, key.number);
    导航表->set_text(record, 1, key.name);
    人事表->set_text(record, e->field.toInt() - 1, text);
  }
  if (row == 1 && column == 1) remembered_number_ = stored.id != 0 ? stored.texts.value(index) : text;
  fill_card_view();
}

RosterRow RosterWindow::take_stored_card(int record, qint64 id) {
  const RosterRow stored = load_staff(files_, id);
  if (stored.id == 0) return stored;
  const QStringList& names = roster_field_names();
  for (const CardEntry& e : entries_) {
    const int field = e.field.toInt();
    if (field < 1) continue;
    编辑表->set_text(e.row, e.column, stored.texts.value(field - 1));
  }
  // The long texts stay as their boxes show them, typed or not.
  for (int i = 0; i < stored.texts.size() && i < card_texts_.size(); ++i) {
    if (!kLongTextFields.contains(names.value(i))) card_texts_[i] = stored.texts[i];
  }
  card_photo_ = stored.photo;
  QPixmap photo;
  if (photo.loadFromData(card_photo_)) {
    相片框->setPixmap(photo);
  } else {
    相片框->clear();
  }
  if (record < 1 || record > staff_keys_.size()) return stored;
  // A new number or name stored elsewhere included: later writes name the record so.
  staff_keys_[record - 1] = stored.key();
  导航表->set_text(record, 0, stored.key().number);
  导航表->set_text(record, 1, stored.key().name);
  for (int j = 0; j < stored.texts.size() && j < 人事表->column_count(); ++j)
    人事表->set_text(record, j, stored.texts[j]);
  return stored;
}

QStringList RosterWindow::card_department_path() const {
  QStringList path;
  for (const QString& f : kDepartmentFields) path << card_texts_.value(roster_field_names().indexOf(f));
  return path;
}

void RosterWindow::save_card_date() {
  // The cell the box was shown over: leaving the box for another cell takes the
  // date after the grid's cursor moved on.
  const auto [row, column] = date_cell_;
  const CardEntry* e = card_entry(entries_, row, column);
  // A date taken with the keys hands them back to the grid, on the date's cell.
  const bool keys_in_box = 日期框1->hasFocus() || 日期框1->calendarWidget()->window()->isVisible();
  日期框1->hide();
  if (keys_in_box) 编辑表->setFocus(Qt::OtherFocusReason);
  if (!e || e->value_type != kDateValue) return;
  const QDate date = 日期框1->date();
  const QString text = platform::text::date_text(QDateTime(date, QTime(0, 0)));
  const int record = current_record();
  const StaffKey staff_key = card_staff();
  if (staff_key.id == 0) return;
  const QString field = card_label_of(entries_, row, column);
  const QString shown = card_texts_.value(roster_field_names().indexOf(field));
  const RosterOutcome outcome = save_staff_date(files_, staff_key, field, date, &shown);
  if (!outcome.done) {
    show_outcome(outcome);
    // The cell shows the date the record holds, not the one picked; the next pick
    // replaces that one.
    if (take_stored_card(record, staff_key.id).id == 0) 编辑表->set_text(row, column, QString());
    return;
  }
  if (take_stored_card(record, staff_key.id).id == 0) {
    编辑表->set_text(row, column, text);
    人事表->set_text(record, e->field.toInt() - 1, text);
  }
  fill_card_view();
}

void RosterWindow::load_staff_photo() {
  if (card_staff().id == 0) return;
  const QString path = platform::ui::open_file(QString(), QStringLiteral("图片文件|*.jpg;*.bmp;*.png"));
  if (path.isEmpty()) return;
  QFile file(path);
  // Refused by its size before anything is read: a picture of hundreds of MiB
  // would be held whole only to be refused.
  if (file.size() > kPhotoLimit) {
    相片框->clear();
    show_outcome({false, kPhotoTooLargeMessage, false});
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    platform::ui::message_box(file.errorString(), QString(), platform::ui::MessageIcon::kError);
    return;
  }
  // At most one byte past the limit: a file that grew since is refused by the save.
  const QByteArray bytes = file.read(kPhotoLimit + 1);
  const StaffKey staff_key = card_staff();
  const RosterOutcome outcome = save_staff_photo(files_, staff_key, bytes, &card_photo_);
  if (!outcome.done) {
    相片框->clear();
    show_outcome(outcome);
    // Refused over a change made elsewhere: the box shows the photo the record
    // holds, which the next picture replaces.
    if (outcome.message == kStaffChangedMessage) take_stored_card(current_record(), staff_key.id);
    return;
  }
  // The photo as stored now: the picture, or one saved elsewhere when the picture
  // was the one the card showed.
  take_stored_card(current_record(), staff_key.id);
  fill_card_view();
}

bool RosterWindow::save_long_texts() {
  const StaffKey staff_key = card_staff();
  if (staff_key.id == 0) return false;
  QPlainTextEdit* boxes[] = {编辑框34, 编辑框35, 编辑框36, 编辑框37};
  const QStringList& names = roster_field_names();
  QStringList shown, texts;
  for (int i = 0; i < kLongTextFields.size(); ++i) {
    shown << card_texts_.value(names.indexOf(kLongTextFields[i]));
    // A box its user left as it showed the text leaves the text as stored.
    const QString typed = boxes[i]->toPlainText();
    texts << (i < card_boxes_shown_.size() && typed == card_boxes_shown_[i] ? shown.last() : typed);
  }
  const RosterOutcome outcome = wages::save_long_texts(files_, staff_key, texts, &shown);
  show_outcome(outcome);
  if (outcome.done) {
    // The texts as stored now, others' changes beside the user's: the ground of
    // the next save.
    const RosterRow staff = load_staff(files_, staff_key.id);
    for (int i = 0; i < kLongTextFields.size(); ++i) {
      const int index = names.indexOf(kLongTextFields[i]);
      if (index < 0 || index >= card_texts_.size()) continue;
      card_texts_[index] = staff.texts.value(index);
      boxes[i]->setPlainText(card_texts_[index]);
      if (i < card_boxes_shown_.size()) card_boxes_shown_[i] = boxes[i]->toPlainText();
    }
  }
  fill_card_view();
  return outcome.done;
}

}  // namespace wages
