/*
 * Lists stored-value cards, opens new ones, changes their passwords, and hands a chosen card to
 * the top-up window. show_cards reads the customer table into the grid and keeps the stored
 * passwords in loaded_passwords_, while the grid and boxes carry only the form meant for display.
 * The same boxes serve two kinds of typing: while password_card_ is set they hold a new password
 * for that card, otherwise a card to be opened. RowLeave uses this to choose the save when the
 * user moves to another row, starts a new card, tops up or runs a query with typing pending.
 */
#include "partners/stored_value_card_window.h"

#include <QLabel>
#include <tuple>

#include "core/shared/grid_print.h"
#include "partners/card_passwords.h"
#include "partners/card_top_up_window.h"
#include "partners/hub_rights.h"
#include "partners/member_levels.h"
#include "partners/sales_areas.h"
#include "platform/text/dates.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace partners {

using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

// These are positions in 组合框2, so they must follow the order in which the constructor adds its
// entries.
constexpr int kQueryLevel = 0;
constexpr int kQueryArea = 1;
// The shares add up to 97, which leaves 3 percent of the width unassigned.
constexpr int kColumnPercent[StoredValueCardWindow::kColumnCount] = {18, 18, 25, 18, 18};

void show_messages(const QList<CardMessage>& messages) {
  for (const CardMessage& m : messages)
    platform::ui::message_box(m.text, QString(), m.error_icon ? MessageIcon::kError : MessageIcon::kWarning);
}

// The caption starts 62 pixels left of the box and is 58 wide, which leaves a gap of 4. For a box
// at x 72 it runs from 10 to 68.
QLineEdit* box_with_caption(QWidget* parent, const char* name, const char* caption_name, const QString& caption,
                            QRect geometry) {
  unit<QLabel>(parent, caption_name, QRect(geometry.x() - 62, geometry.y(), 58, geometry.height()), caption)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return unit<QLineEdit>(parent, name, geometry);
}

}  // namespace

StoredValueCardWindow::StoredValueCardWindow(const CardWindowInputs& inputs, QWidget* parent)
    : FormWindow(kCardsTitle, QSize(640, 440), parent), inputs_(inputs) {
  resize(design_size());
  储值卡表 = unit<platform::ui::Grid>(this, "储值卡表", QRect(10, 10, 620, 230));
  储值编号框 = box_with_caption(this, "储值编号框", "标签1", QStringLiteral("*编号"), QRect(72, 252, 130, 22));
  储值卡号框 = box_with_caption(this, "储值卡号框", "标签2", QStringLiteral("*卡号"), QRect(282, 252, 130, 22));
  储值卡人框 = box_with_caption(this, "储值卡人框", "标签3", QStringLiteral("*持卡人"), QRect(72, 282, 110, 22));
  组合框1 = unit<platform::ui::ComboBox>(this, "组合框1", QRect(182, 282, 20, 22));
  // A choice stores the holder into the boxes: only one taken from the list does.
  组合框1->take_choices_only_from_list();
  组合框1->view()->setMinimumWidth(160);
  // This hidden list holds the customer numbers in the same order as the names in 组合框1, so one
  // index finds both.
  列表框1 = unit<QListWidget>(this, "列表框1", QRect(0, 0, 10, 10));
  列表框1->hide();
  密码框 = box_with_caption(this, "密码框", "标签4", QStringLiteral("*密码"), QRect(282, 282, 130, 22));
  密码框->setEchoMode(QLineEdit::Password);
  储值当前余额框 =
      box_with_caption(this, "储值当前余额框", "标签5", kOpeningAmountCaption, QRect(72, 312, 130, 22));
  platform::ui::take_money_only(储值当前余额框, kOpeningAmountCaption, platform::text::MoneySign::kNotNegative);
  组合框2 = unit<QComboBox>(this, "组合框2", QRect(430, 252, 200, 22));
  组合框2->addItems({QStringLiteral("级别"), QStringLiteral("区域")});
  组合框2->setPlaceholderText(QStringLiteral("查询"));
  // With no entry current, the combo box shows its placeholder text.
  组合框2->setCurrentIndex(-1);
  // The local variable keeps the platform type, whose current_item_changed signal is connected
  // below.
  auto* query_values = unit<platform::ui::List>(this, "列表框2", QRect(430, 280, 200, 94));
  列表框2 = query_values;
  const int button_top = 392;
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(30, button_top, 100, 30), QStringLiteral("开户"));
  按钮3 = unit<QPushButton>(this, "按钮3", QRect(145, button_top, 100, 30), QStringLiteral("保存"));
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(260, button_top, 100, 30), QStringLiteral("充值"));
  按钮4 = unit<QPushButton>(this, "按钮4", QRect(375, button_top, 100, 30), kChangePasswordCaption);
  按钮5 = unit<QPushButton>(this, "按钮5", QRect(490, button_top, 100, 30), QStringLiteral("打印"));

  // The row passed in is not needed: password_card_ alone decides whether the typing is a password
  // change or a new card. Either save returns false when refused, which tells RowLeave that the
  // typing was not stored.
  row_leave_ = new platform::ui::RowLeave(
      储值卡表, platform::ui::pending_typing_question(windowTitle()),
      [this](int) { return password_card_ ? save_typed_password() : open_card_from_boxes(); }, this);
  // textEdited is emitted for the user's edits but not for setText, so filling the boxes from a
  // row does not count as typing.
  for (QLineEdit* box : {储值编号框, 储值卡号框, 储值卡人框, 密码框, 储值当前余额框})
    connect(box, &QLineEdit::textEdited, row_leave_, &platform::ui::RowLeave::typed);
  // The choice fills the boxes with setText, which emits no textEdited, so it has to be marked as
  // typing by hand.
  connect(组合框1, &QComboBox::activated, this, [this](int index) {
    choose_card_holder(index);
    row_leave_->typed();
  });
  connect(储值卡表, &platform::ui::Grid::current_cell_changed, this, [this](int row, int, int previous_row) {
    if (row_leave_->may_move(row, previous_row)) show_card_row();
  });
  // A card or password still being typed is settled before the boxes are emptied; if the user
  // stays, nothing is cleared.
  connect(按钮1, &QPushButton::clicked, this, [this] {
    if (row_leave_->settle()) clear_card_boxes();
  });
  connect(按钮3, &QPushButton::clicked, this, [this] { open_new_card(); });
  connect(按钮4, &QPushButton::clicked, this, [this] { change_password(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { open_top_up_window(); });
  connect(按钮5, &QPushButton::clicked, this, [this] { core::print_grid_with_title(储值卡表, kCardListTitle); });
  connect(组合框2, &QComboBox::activated, this, [this] { fill_query_list(); });
  // The cards listed follow the current level or area, however the row moved.
  connect(query_values, &platform::ui::List::current_item_changed, this, [this](int row) {
    // A negative row means that no entry is current, as when the list has been emptied, and there
    // is nothing to query.
    if (row >= 0) query_cards();
  });
}

void StoredValueCardWindow::on_created() {
  platform::ui::Grid* grid = 储值卡表;
  grid->set_column_count(kColumnCount);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  grid->set_editable(false);
  const QStringList captions = {QStringLiteral("编号"), QStringLiteral("卡号"), QStringLiteral("持卡人"),
                                QStringLiteral("密码"), QStringLiteral("当前余额")};
  for (int column = 0; column < kColumnCount; ++column) grid->set_text(0, column, captions[column]);
  // The boxes only display a card until 开户 enables them through clear_card_boxes.
  set_boxes_enabled(false);
  show_cards(CardFilter::kAll, QString(), true);
}

void StoredValueCardWindow::on_size_changed() {
  储值卡表->set_column_percents(kColumnPercent);
}

void StoredValueCardWindow::set_boxes_enabled(bool enabled) {
  // The element type is spelled out because line edits and a combo box share no type the compiler
  // could deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{储值编号框, 储值卡号框, 储值卡人框, 密码框, 储值当前余额框, 组合框1})
    w->setEnabled(enabled);
}

// The order of the cells must match the captions set in on_created and the column numbers used by
// show_card_row, save_typed_password and open_top_up_window.
void StoredValueCardWindow::append_card_row(const CardRow& row) {
  const int r = 储值卡表->append_row();
  const QStringList cells = {row.number, row.card, row.holder, row.password, row.balance};
  for (int column = 0; column < kColumnCount; ++column) 储值卡表->set_text(r, column, cells[column]);
}

// Replaces the listed cards with those the filter selects. `holders` says whether the choice of
// card holders is refilled too; a plain reload leaves it alone.
void StoredValueCardWindow::show_cards(CardFilter filter, const QString& chosen, bool holders) {
  CardList list;
  QString error;
  if (!read_card_list(inputs_.tables.customer_table, inputs_.tables.password, filter, chosen, &list, &error))
    platform::ui::message_box(error, QString(), MessageIcon::kError);
  // Cutting back to one row drops the old cards but keeps the captions.
  储值卡表->set_row_count(1);
  for (const CardRow& row : list.cards) append_card_row(row);
  // Replaced together with the rows, so a later password change is checked against the same
  // reading the user sees.
  loaded_passwords_ = list.stored_passwords;
  if (!holders) return;
  组合框1->clear();
  列表框1->clear();
  // Both lists are filled in one pass to keep their positions equal; choose_card_holder depends on
  // that.
  for (const CardHolder& holder : list.holders) {
    组合框1->addItem(holder.name);
    列表框1->addItem(holder.number);
  }
  // Adding to an empty combo box can make its first entry current, and no holder should appear
  // chosen before the user picks one.
  组合框1->setCurrentIndex(-1);
}

// Reads with no filter, so the result of an earlier level or area query gives way to the full
// list.
void StoredValueCardWindow::load_card_list() { show_cards(CardFilter::kAll, QString(), false); }

// The number is found by position, not by name, so two holders with the same name still get their
// own numbers.
void StoredValueCardWindow::choose_card_holder(int index) {
  if (index < 0 || index >= 列表框1->count()) return;
  储值卡人框->setText(组合框1->itemText(index));
  列表框1->setCurrentRow(index);
  储值编号框->setText(列表框1->item(index)->text());
}

void StoredValueCardWindow::show_card_row() {
  const int row = 储值卡表->current_row();
  if (row < 1 || row >= 储值卡表->row_count()) return;
  // The boxes follow the move; a password typed for the card left is dropped.
  if (password_card_ && 储值卡表->text(row, 0) != password_card_->number) end_password_typing();
  储值编号框->setText(储值卡表->text(row, 0));
  储值卡号框->setText(储值卡表->text(row, 1));
  储值卡人框->setText(储值卡表->text(row, 2));
  // This is the display form kept in the grid; the stored password stays in loaded_passwords_.
  密码框->setText(储值卡表->text(row, 3));
  储值当前余额框->setText(储值卡表->text(row, 4));
  row_leave_->shown(row);
}

void StoredValueCardWindow::clear_card_boxes() {
  // Must come before set_boxes_enabled, because it disables the password box that a new card
  // needs.
  end_password_typing();
  for (QLineEdit* box : {储值编号框, 储值卡号框, 储值卡人框, 密码框, 储值当前余额框}) box->clear();
  set_boxes_enabled(true);
  // The boxes now stand for a card that has no row yet.
  row_leave_->shown(-1);
}

void StoredValueCardWindow::open_new_card() { std::ignore = open_card_from_boxes(); }

// Returns true once the card is booked, even if the receipt is declined or fails to print, because
// the typing is then stored.
bool StoredValueCardWindow::open_card_from_boxes() {
  const CardOpening opening{储值编号框->text(), 储值卡号框->text(), 储值卡人框->text(), 密码框->text(),
                            储值当前余额框->text()};
  // Read once, so the booking date and the time on the receipt come from the same moment.
  const QDateTime now = platform::text::now();
  const CardOutcome outcome = open_card(inputs_.tables, opening, inputs_.clerk, now.date());
  // Shown before the outcome is tested, so messages that accompany a successful opening appear
  // too.
  show_messages(outcome.messages);
  if (!outcome.ok) return false;
  // The card is booked from here on; if its typing stayed pending, the user could be asked to save
  // it a second time.
  row_leave_->settled();
  // The card as stored: its numbers without the blanks typed around them, in plain digits and letters.
  CardOpening booked = opening;
  booked.number = outcome.number;
  booked.card = outcome.card;
  储值编号框->setText(booked.number);
  储值卡号框->setText(booked.card);
  储值卡人框->setText(outcome.holder);
  // Remembered without reading the list again, so the new card's password can be changed straight
  // away.
  loaded_passwords_.insert(booked.number, outcome.password);
  append_card_row({booked.number, booked.card, outcome.holder, shown_card_password(opening.password),
                   platform::text::to_text(outcome.balance)});
  // The receipt prints the balance as booked, not the text typed.
  booked.balance = platform::text::to_text(outcome.balance);
  if (platform::ui::message_box(kPrintReceiptQuestion, windowTitle(), MessageIcon::kQuestion,
                                MessageButtons::kOkCancel) != MessageAnswer::kOk)
    return true;
  QString error;
  if (!print_card_receipt(opening_receipt_lines(booked, outcome.holder, inputs_.clerk, now), QString(), &error))
    platform::ui::message_box(error, QString(), MessageIcon::kError);
  return true;
}

// Works in two presses: the first opens the password box and turns the button into a save button,
// the second saves. The right is checked on both.
void StoredValueCardWindow::change_password() {
  if (core::check_right(inputs_.rights, QStringLiteral("级别设置")) != 1) {
    platform::ui::message_box(kNoRightMessage);
    return;
  }
  // The card is copied from the boxes now, and the later save goes to this copy. Its password and
  // balance stay empty because the save uses only the number and card.
  if (!password_card_) {
    // The box showed the stored password masked: the new one is typed afresh.
    password_card_ = CardRow{储值编号框->text(), 储值卡号框->text(), 储值卡人框->text(), QString(), QString()};
    // clear emits no textEdited, so starting a change leaves nothing pending until the user types.
    密码框->clear();
    密码框->setEnabled(true);
    按钮4->setText(kSavePasswordCaption);
    return;
  }
  std::ignore = save_typed_password();
}

// Needs password_card_ to be set; both callers test it first.
bool StoredValueCardWindow::save_typed_password() {
  // A copy, because end_password_typing resets password_card_ while the number is still needed
  // below.
  const CardRow card = *password_card_;
  const QString typed = 密码框->text();
  QString written;
  // The password last loaded goes along with the typed one. `written` is kept afterwards as the
  // loaded password, so a second change in this window starts from the right value.
  const SaveResult saved = change_card_password(inputs_.tables.customer_table, inputs_.tables.password, card.number,
                                                card.card, typed, loaded_passwords_.value(card.number), &written);
  if (!saved.ok) {
    // Refused, nothing written: the password typed stays, as the user left it.
    platform::ui::message_box(saved.error, QString(), MessageIcon::kError);
    return false;
  }
  end_password_typing();
  row_leave_->settled();
  loaded_passwords_.insert(card.number, written);
  // The changed customer's row shows the new password, masked.
  const QString shown = shown_card_password(typed);
  // The boxes may show another card by now, and its password box must not be overwritten.
  if (储值编号框->text() == card.number) 密码框->setText(shown);
  // The row is looked up by number because the current row need not be the changed card's.
  for (int row = 1; row < 储值卡表->row_count(); ++row) {
    if (储值卡表->text(row, 0) == card.number) 储值卡表->set_text(row, 3, shown);
  }
  return true;
}

// The remembered card, the button caption and the enabled password box change together; resetting
// only one would make the next press of the button do something other than its caption says.
void StoredValueCardWindow::end_password_typing() {
  password_card_.reset();
  按钮4->setText(kChangePasswordCaption);
  密码框->setEnabled(false);
}

void StoredValueCardWindow::open_top_up_window() {
  // The list is read again after the top-up: typing is settled first.
  if (!row_leave_->settle()) return;
  const int row = 储值卡表->current_row();
  if (row < 1 || row >= 储值卡表->row_count()) {
    platform::ui::message_box(kChooseTopUpMessage);
    return;
  }
  // Copied out of the grid because the rows are rebuilt while the top-up window is still open.
  CardRow card{储值卡表->text(row, 0), 储值卡表->text(row, 1), 储值卡表->text(row, 2),
               储值卡表->text(row, 3), 储值卡表->text(row, 4)};
  // The balance stored now: a sale paid by card may have spent some since the list
  // was read, and the balance after the top-up shown must be the one booked. A card
  // changed since, or a table that cannot be read now, keeps the row's figures:
  // the top-up refuses or says why.
  CardList stored;
  QString error;
  // Reads every card, so the chosen one is looked for whichever query filled the grid.
  if (read_card_list(inputs_.tables.customer_table, inputs_.tables.password, CardFilter::kAll, QString(), &stored,
                     &error)) {
    for (const CardRow& now : stored.cards) {
      // All three fields must match before the balance is taken over. If the row says 100 and the
      // same card is now stored with 80, both the row and the top-up window get 80; if the holder
      // differs, 100 stays.
      if (now.number != card.number || now.card != card.card || now.holder != card.holder) continue;
      card.balance = now.balance;
      储值卡表->set_text(row, 4, card.balance);
    }
  }
  CardTopUpWindow window(inputs_.tables, inputs_.clerk, card);
  // The list shows the balance of now as soon as it changed, not once the window closes.
  connect(&window, &CardTopUpWindow::topped_up, this,
          [this, number = card.number] { show_card_as_stored(number); });
  window.open_modal(this);
  // Runs again after the window closes, whether or not a top-up was signalled.
  show_card_as_stored(card.number);
}

// Finds the card by number because reloading can change its row, for instance when a query had
// shortened the list.
void StoredValueCardWindow::show_card_as_stored(const QString& number) {
  load_card_list();
  // The boxes show the card as stored now, its new balance among them.
  for (int r = 1; r < 储值卡表->row_count(); ++r) {
    if (储值卡表->text(r, 0) != number) continue;
    储值卡表->set_current_cell(r, 0);
    // Called directly as well, since the grid may signal no change when that cell is already
    // current.
    show_card_row();
    return;
  }
  // The card is no longer listed, so its old figures must not stay in the boxes.
  for (QLineEdit* box : {储值编号框, 储值卡号框, 储值卡人框, 密码框, 储值当前余额框}) box->clear();
}

void StoredValueCardWindow::fill_query_list() {
  const int kind = 组合框2->currentIndex();
  // With no kind chosen the index is -1, and the list stays as it is.
  if (kind != kQueryLevel && kind != kQueryArea) return;
  // Emptied before reading, so a failed read does not leave levels on show under the area heading
  // or the reverse.
  列表框2->clear();
  if (kind == kQueryArea) {
    QList<SalesArea> areas;
    QString error;
    if (!load_areas(inputs_.area_table, inputs_.tables.password, &areas, &error))
      platform::ui::message_box(error, QString(), MessageIcon::kError);
    for (const SalesArea& area : areas) 列表框2->addItem(area.name);
  } else {
    const LevelsLoad levels = load_levels(inputs_.level_table, inputs_.tables.password);
    if (!levels.ok) platform::ui::message_box(levels.error, QString(), MessageIcon::kError);
    for (const LevelRow& level : levels.rows) 列表框2->addItem(level.value(kLevelNameColumn));
  }
}

void StoredValueCardWindow::query_cards() {
  const int kind = 组合框2->currentIndex();
  if ((kind != kQueryLevel && kind != kQueryArea) || !列表框2->currentItem()) return;
  // Settled before the grid is refilled, since the rows the typing belongs to are about to be
  // replaced.
  if (!row_leave_->settle()) return;
  // The holder choice is refilled from the same reading as the cards.
  show_cards(kind == kQueryArea ? CardFilter::kArea : CardFilter::kLevel, 列表框2->currentItem()->text(), true);
}

}  // namespace partners
