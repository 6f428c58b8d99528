/*
 * Edits one customer in boxes that are filled from a row of the list window's grid and read back
 * as a CustomerForm. A save adds the form to the customer table and a modification writes it over
 * the record shown; either way the customer is then read back from the table and the grid row and
 * the boxes are set from that. loaded_ tells the two cases apart: it holds the form as last shown
 * from the table and is empty for a new customer. shown_key_ names the customer in the boxes,
 * since the list's selection can move away. Boxes and level boxes must be filled before
 * remember_loaded takes its snapshot.
 */
#include "partners/customer_editor_window.h"

#include <QLabel>

#include "partners/account_postings.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customer_queries.h"
#include "partners/customer_table.h"
#include "partners/customers_state.h"
#include "partners/free_numbers.h"
#include "partners/hub_rights.h"
#include "partners/member_levels.h"
#include "partners/number_proposal.h"
#include "partners/partner_records.h"
#include "partners/paths.h"
#include "partners/pending_typing.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/windows.h"

namespace partners {

using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {
// The columns are 265 apart; a label, a gap of 4 and a box take 90 + 4 + 150 = 244 of that, which
// leaves 21 between columns. A wider box or label has to fit in that rest.
constexpr int kColumnLeft[] = {10, 275, 540};
constexpr int kLabelWidth = 90;
constexpr int kBoxWidth = 150;
// The toolbar is 34 high, so row 0 starts 10 below it. Row 8, the last, starts at 44 + 8 * 30 =
// 284 and ends at 306, inside the design height of 353.
constexpr int kRowTop = 44;
constexpr int kRowStep = 30;
const QString kEditorTitle = QStringLiteral("客户资料编辑");
// Not only a caption: prepare_new_customer compares the check box's text with it to learn the
// numbering mode.
const QString kAutomatic = QStringLiteral("自动");
const QString kManual = QStringLiteral("手动");
// The record of an area in 区域列表框, beside its number.
constexpr int kPickedAreaRecordRole = Qt::UserRole + 1;
}  // namespace

// Places a caption and its box on the grid of columns and rows. Column 1, row 3 puts the label at
// x 275, y 44 + 3 * 30 = 134, and the box at x 275 + 90 + 4 = 369. The caption is read as UTF-8,
// so this source has to be saved in that encoding.
QLineEdit* CustomerEditorWindow::box(const char* name, const char* caption, int column, int row) {
  const int top = kRowTop + row * kRowStep;
  auto* label = new QLabel(QString::fromUtf8(caption), this);
  label->setGeometry(kColumnLeft[column], top, kLabelWidth, 22);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return unit<QLineEdit>(this, name, QRect(kColumnLeft[column] + kLabelWidth + 4, top, kBoxWidth, 22));
}

// Builds the boxes and connects them, but shows no customer: on_created does that. The list is the
// parent window as well as the source of the rows, and is not owned here.
CustomerEditorWindow::CustomerEditorWindow(CustomerListWindow* list, bool new_customer)
    : FormWindow(kEditorTitle, QSize(800, 353), list), list_(list), new_customer_(new_customer) {
  resize(design_size());
  工具条1 = unit<platform::ui::ToolBar>(this, "工具条1", QRect(0, 0, 800, 34));
  工具条1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  工具条1->add_button(QStringLiteral("前一个"));
  工具条1->add_button(QStringLiteral("后一个"));
  工具条1->addSeparator();
  工具条1->add_button(QStringLiteral("新增"));
  工具条1->add_button(QStringLiteral("保存"));
  工具条1->add_button(QStringLiteral("修改"));

  编号编辑框 = box("编号编辑框", "*客户编号：", 0, 0);
  名称编辑框 = box("名称编辑框", "*客户名称：", 0, 1);
  快捷编辑框 = box("快捷编辑框", "快捷方式：", 0, 2);
  人编辑框 = box("人编辑框", "联系人：", 0, 3);
  电话编辑框 = box("电话编辑框", "固定电话：", 0, 4);
  手机编辑框 = box("手机编辑框", "手机号码：", 0, 5);
  地址编辑框 = box("地址编辑框", "联系地址：", 0, 6);
  区域编辑框 = box("区域编辑框", "*所属区域：", 0, 7);
  级别框 = box("级别框", "客户级别：", 1, 0);
  折扣比例编辑框 = box("折扣比例编辑框", "折扣比例：", 1, 1);
  免单编辑框 = box("免单编辑框", "可否免单：", 1, 2);
  折扣编辑框 = box("折扣编辑框", "可否折扣：", 1, 3);
  挂账编辑框 = box("挂账编辑框", "可否挂帐：", 1, 4);
  挂账限额编辑框 = box("挂账限额编辑框", "挂账限额：", 1, 5);
  积分编辑框 = box("积分编辑框", "可否积分：", 1, 6);
  积分开始编辑框 = box("积分开始编辑框", "积分开始日：", 1, 7);
  积分结束编辑框 = box("积分结束编辑框", "积分结束日：", 1, 8);
  累计积分编辑框 = box("累计积分编辑框", "累计积分：", 2, 0);
  卡号编辑框 = box("卡号编辑框", "储值卡号：", 2, 1);
  密码编辑框 = box("密码编辑框", "储值卡密码：", 2, 2);
  // The card password is stored hashed and never shown.
  密码编辑框->setEchoMode(QLineEdit::Password);
  储值金额编辑框 = box("储值金额编辑框", "储值金额：", 2, 3);
  上次单据编辑框 = box("上次单据编辑框", "上次单据号：", 2, 4);
  期末余额编辑框 = box("期末余额编辑框", "挂账金额：", 2, 5);
  // Of the number boxes, only the points and the owed balance can be typed in. 储值金额编辑框 needs no
  // such limit, as set_account_boxes_editable makes it read-only whichever way it is called.
  platform::ui::take_whole_numbers_only(累计积分编辑框, kPointsCaption);
  platform::ui::take_money_only(期末余额编辑框, kPartnerBalanceCaption);
  证件编辑框 = box("证件编辑框", "证件号码：", 2, 6);
  备注编辑框 = box("备注编辑框", "备注：", 2, 7);
  // Placed by hand in column 2, row 8, with the same sums as box(), which makes line edits only.
  auto* opened_label = new QLabel(QStringLiteral("开户日期："), this);
  opened_label->setGeometry(kColumnLeft[2], kRowTop + 8 * kRowStep, kLabelWidth, 22);
  opened_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  日期框1 = unit<QDateEdit>(this, "日期框1", QRect(kColumnLeft[2] + kLabelWidth + 4, kRowTop + 8 * kRowStep, kBoxWidth, 22));
  日期框1->setCalendarPopup(true);
  日期框1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // The zero date is shown empty: a customer without an opening date keeps none.
  日期框1->setMinimumDate(platform::text::zero_date().date());
  // Qt shows this text in place of the minimum date. It is a space because an empty text would
  // switch the feature off and the zero date would appear as a date.
  日期框1->setSpecialValueText(QStringLiteral(" "));
  // Arrows in the calendar only move, and Escape or a calendar closed without a
  // pick puts back the date shown: a day walked past is never stored with a change
  // of another box.
  platform::ui::show_stored_date(日期框1, platform::text::today());
  (new QLabel(QStringLiteral("元"), this))->setGeometry(期末余额编辑框->geometry().right() + 4, 期末余额编辑框->y(), 20, 22);

  // The choice lists lie over the right end of their boxes, which show the choice.
  区域列表框 = unit<platform::ui::ComboBox>(this, "区域列表框", QRect(区域编辑框->geometry().right() - 18, 区域编辑框->y(), 20, 22));
  级别列表框 = unit<platform::ui::ComboBox>(this, "级别列表框", QRect(级别框->geometry().right() - 18, 级别框->y(), 20, 22));
  // A choice is the customer's area or level the moment it is taken: a key that
  // only moves over the closed list takes none.
  区域列表框->take_choices_only_from_list();
  级别列表框->take_choices_only_from_list();
  // Area and level text come from the lists or from a stored record, never from typing, so a name
  // in the box can be matched with the record picked for it.
  区域编辑框->setReadOnly(true);
  级别框->setReadOnly(true);
  // These eight values belong to the level, not to the customer: load_level_boxes copies them from
  // the level's row.
  for (QLineEdit* level_box : {折扣比例编辑框, 免单编辑框, 折扣编辑框, 挂账编辑框, 挂账限额编辑框, 积分编辑框,
                               积分开始编辑框, 积分结束编辑框})
    level_box->setReadOnly(true);
  编号方式选择框 = unit<QCheckBox>(this, "编号方式选择框", QRect(kColumnLeft[0] + kLabelWidth + kBoxWidth + 8, kRowTop, 60, 22));

  工具条1->set_handler(kPreviousButton, [this] { step(-1); });
  工具条1->set_handler(kNextButton, [this] { step(1); });
  工具条1->set_handler(kNewButton, [this] { prepare_new_customer(); });
  工具条1->set_handler(kSaveButton, [this] { save_customer(); });
  // Any answer other than 1 counts as no right, and nothing is changed.
  工具条1->set_handler(kModifyButton, [this] {
    if (check_customer_right(QStringLiteral("级别设置")) != 1) {
      platform::ui::message_box(kNoRightMessage, QString(), MessageIcon::kWarning);
    } else {
      modify_selected_customer();
    }
  });
  // clicked comes from the user's action only. With toggled, the setChecked in on_created would
  // write the setting back each time the window opens.
  connect(编号方式选择框, &QCheckBox::clicked, this, [this] { numbering_mode_clicked(); });
  // The list is read again at each opening, so it offers the areas as they are in the table now.
  // Clearing it does not touch 区域编辑框, which holds the customer's area apart from the list.
  connect(区域列表框, &platform::ui::ComboBox::aboutToDropDown, this, [this] {
    区域列表框->clear();
    QList<SalesArea> areas;
    QString error;
    load_areas(folder_file(customers.customer_folder, kAreaTableName), customers.table_password, &areas,
               &error);
    for (const SalesArea& area : areas) {
      区域列表框->addItem(area.name, area.number);
      区域列表框->setItemData(区域列表框->count() - 1, area.record, kPickedAreaRecordRole);
    }
  });
  // The area and the level are kept by their records too: saved after another
  // window or program renamed one, the customer takes its name of now.
  connect(区域列表框, &QComboBox::activated, this, [this] {
    // activated follows a choice by the user, not the clear and addItem of a refill, so opening
    // the list without choosing leaves the customer's area alone.
    区域编辑框->setText(区域列表框->currentText());
    picked_area_ = SalesArea{区域列表框->currentData().toString(), 区域列表框->currentText(),
                             区域列表框->currentData(kPickedAreaRecordRole).toLongLong()};
    // Stamps the pick with the data set it was read from. form() passes the area's number and
    // record on only while this value is unchanged; after that they could point to another area.
    area_data_set_ = partner_data_sets_placed();
  });
  connect(级别列表框, &platform::ui::ComboBox::aboutToDropDown, this, [this] {
    级别列表框->clear();
    const LevelsLoad load = load_levels(levels_table_path(), customers.table_password);
    for (int i = 0; i < load.rows.size(); ++i)
      级别列表框->addItem(load.rows[i].value(kLevelNameColumn), load.records.value(i));
  });
  connect(级别列表框, &QComboBox::activated, this, [this] {
    // The level's record and its data set are kept together here, and form() tests them as it does
    // for the area.
    级别框->setText(级别列表框->currentText());
    picked_level_ = PickedLevel{级别列表框->currentData().toLongLong(), 级别列表框->currentText(),
                                partner_data_sets_placed()};
    // The rights and the discount must follow the new level at once, because form() reads the
    // discount and 挂账编辑框 from the level boxes.
    load_level_boxes();
  });
}

// Fills the boxes for the first time. A new customer gets the number held in the list's 编号预留 and
// leaves loaded_ empty; otherwise the selected row is shown. Row 0 of the grid is the header, so a
// customer is selected only from row 1 on. baseline_ is taken last, to include what was filled in
// here.
void CustomerEditorWindow::on_created() {
  const bool automatic = customer_numbering_automatic();
  编号方式选择框->setChecked(automatic);
  编号方式选择框->setText(automatic ? kAutomatic : kManual);
  编号编辑框->setReadOnly(automatic);
  if (new_customer_) {
    编号编辑框->setText(list_->编号预留->text());
    set_account_boxes_editable(true);
    baseline_ = form();
    return;
  }
  if (list_->selected_row() >= 1) {
    load_editor_from_list_row();
    clear_level_boxes();
    load_level_boxes();
    remember_loaded();
  }
  baseline_ = form();
}

// Takes the snapshot that modify_customer later gets as the state before the user's changes. Call
// it after the level boxes are filled, since form() reads them too, and with the shown customer's
// row selected: the key comes from the selection, not from the boxes.
void CustomerEditorWindow::remember_loaded() {
  loaded_ = form();
  baseline_ = *loaded_;
  if (list_->selected_row() >= 1) shown_key_ = list_->row_key(list_->selected_row());
}

// Callers about to replace the boxes' contents must stop when this returns false. Typing is booked
// as a modification when loaded_ is set, and as a new customer when it is empty.
bool CustomerEditorWindow::settle_typing() {
  if (!has_unsaved_typing()) return true;
  return settle_pending_typing(kCustomerEditorTyping,
                               [this] { return loaded_ ? modify_selected_customer() : save_customer(); });
}

void CustomerEditorWindow::numbering_mode_clicked() {
  const bool automatic = 编号方式选择框->isChecked();
  编号方式选择框->setText(automatic ? kAutomatic : kManual);
  编号编辑框->setReadOnly(automatic);
  if (!set_customer_numbering_automatic(automatic))
    platform::ui::message_box(QStringLiteral("编号方式未能保存"), QString(), MessageIcon::kError);
}

// Points, last document and balance can be entered only while the customer is new. The card boxes
// are read-only in both cases.
void CustomerEditorWindow::set_account_boxes_editable(bool editable) {
  for (QLineEdit* account : {累计积分编辑框, 上次单据编辑框, 期末余额编辑框}) account->setReadOnly(!editable);
  for (QLineEdit* card : {卡号编辑框, 密码编辑框, 储值金额编辑框}) card->setReadOnly(true);
}

// Fills the customer's own boxes, not the level boxes, which the caller refreshes. Both picks are
// dropped, as they belong to the customer shown before: kept, a pick could pass its record on to
// the next customer with an area or level of the same name.
void CustomerEditorWindow::show_form(const CustomerForm& f) {
  编号编辑框->setText(f.number);
  名称编辑框->setText(f.name);
  快捷编辑框->setText(f.shortcut);
  人编辑框->setText(f.contact);
  电话编辑框->setText(f.phone);
  手机编辑框->setText(f.mobile);
  地址编辑框->setText(f.address);
  区域编辑框->setText(f.area);
  picked_area_.reset();
  级别框->setText(f.level);
  picked_level_.reset();
  累计积分编辑框->setText(f.points);
  卡号编辑框->setText(f.card_number);
  密码编辑框->setText(f.card_password);
  储值金额编辑框->setText(f.card_balance);
  上次单据编辑框->setText(f.last_document);
  期末余额编辑框->setText(f.balance);
  // A missing date is shown as the minimum date, which appears blank, and form() turns the minimum
  // back into no date. Showing a customer and reading him back therefore adds no opening date.
  platform::ui::show_stored_date(日期框1, f.opened.isValid() && !platform::text::is_empty_date(f.opened)
                                              ? f.opened.date()
                                              : 日期框1->minimumDate());
  证件编辑框->setText(f.id_number);
  备注编辑框->setText(f.note);
}

// Used after a save, when the stored names may differ from the ones picked. It also reloads the
// level boxes, so it has to come before remember_loaded.
void CustomerEditorWindow::show_chosen_as_stored(const CustomerForm& stored) {
  区域编辑框->setText(stored.area);
  picked_area_.reset();
  级别框->setText(stored.level);
  picked_level_.reset();
  load_level_boxes();
}

CustomerForm CustomerEditorWindow::form() const {
  CustomerForm f;
  // Read as the save reads it (full-width digits as the plain ones), so the row
  // the save adds is read back by the number stored.
  f.number = platform::text::typed_key(编号编辑框->text());
  f.name = 名称编辑框->text();
  f.shortcut = 快捷编辑框->text();
  f.contact = 人编辑框->text();
  f.phone = 电话编辑框->text();
  f.mobile = 手机编辑框->text();
  f.address = 地址编辑框->text();
  f.area = 区域编辑框->text();
  const quint64 data_set = partner_data_sets_placed();
  // The number and record go along only if an area was picked, its name is still the one in the
  // box and the data set is the same. Otherwise the form carries the name alone.
  if (picked_area_ && picked_area_->name == f.area && area_data_set_ == data_set) {
    f.area_number = picked_area_->number;
    f.area_record = picked_area_->record;
  }
  f.level = 级别框->text();
  if (picked_level_ && picked_level_->name == f.level && picked_level_->data_set == data_set)
    f.level_record = picked_level_->record;
  f.points = 累计积分编辑框->text();
  f.card_number = 卡号编辑框->text();
  f.card_password = 密码编辑框->text();
  f.card_balance = 储值金额编辑框->text();
  f.last_document = 上次单据编辑框->text();
  f.balance = 期末余额编辑框->text();
  if (日期框1->date() != 日期框1->minimumDate()) f.opened = QDateTime(日期框1->date(), QTime(0, 0));
  f.id_number = 证件编辑框->text();
  f.note = 备注编辑框->text();
  f.discount = 折扣比例编辑框->text();
  f.may_owe = 挂账编辑框->text();
  return f;
}

void CustomerEditorWindow::load_editor_from_list_row() { load_editor_from_texts(list_->row_texts(list_->selected_row())); }

// Shows an existing customer, so the account boxes become read-only. The level boxes still hold
// the previous level until the caller clears and reloads them.
void CustomerEditorWindow::load_editor_from_texts(const QStringList& texts) {
  const CustomerForm f = customer_form_from_row(texts);
  show_form(f);
  set_account_boxes_editable(false);
  // A card number, a password or a balance other than zero is each enough to count as a card. With
  // no number and no password, a balance of 12.5 keeps the card boxes enabled, while 0 disables
  // them.
  const bool has_card = !f.card_number.isEmpty() || !f.card_password.isEmpty() ||
                        !platform::text::is_zero(platform::text::to_number(f.card_balance));
  for (QLineEdit* card : {卡号编辑框, 密码编辑框, 储值金额编辑框}) card->setEnabled(has_card);
}

// Needed before load_level_boxes when another customer is shown: that method leaves the boxes as
// they are if the level is not found, and the previous customer's rights would stay.
void CustomerEditorWindow::clear_level_boxes() {
  for (QLineEdit* level_box : {积分编辑框, 挂账编辑框, 免单编辑框, 折扣比例编辑框, 挂账限额编辑框, 积分开始编辑框,
                               积分结束编辑框, 折扣编辑框})
    level_box->clear();
}

// Finds the level by the exact name in 级别框 and copies its row; the first match wins. The table is
// read anew on each call.
void CustomerEditorWindow::load_level_boxes() {
  const LevelsLoad load = load_levels(levels_table_path(), customers.table_password);
  for (const LevelRow& row : load.rows) {
    if (row.value(kLevelNameColumn) != 级别框->text()) continue;
    免单编辑框->setText(row.value(1));
    折扣编辑框->setText(row.value(2));
    折扣比例编辑框->setText(row.value(kDiscountColumn));
    挂账编辑框->setText(row.value(4));
    挂账限额编辑框->setText(row.value(kCreditLimitColumn));
    积分编辑框->setText(row.value(kPointsRightColumn));
    积分开始编辑框->setText(row.value(kPointsStartColumn));
    积分结束编辑框->setText(row.value(kPointsEndColumn));
    return;
  }
}

// Moves the list's selection by one row and shows that customer, with -1 for the previous and 1
// for the next. A grid with fewer than two rows holds the header alone.
void CustomerEditorWindow::step(int delta) {
  platform::ui::Grid* grid = list_->客户高级表;
  if (grid->row_count() < 2) return;
  // Comes before the move, which would overwrite the typing. The selected row is read only
  // afterwards, because settling can change it: a save appends and selects a new row, and a
  // modification selects the shown customer's row again.
  if (!settle_typing()) return;
  编号编辑框->setFocus();
  const int row = list_->selected_row();
  if (row < 1) return;
  if (delta < 0 && row == 1) {
    platform::ui::message_box(QStringLiteral("到顶了"), QString(), MessageIcon::kInformation);
    return;
  }
  // With 5 grid rows the customers are in rows 1 to 4, so row 4 = 5 - 1 is the last one to stop
  // at.
  if (delta > 0 && row == grid->row_count() - 1) {
    platform::ui::message_box(QStringLiteral("到底了"), QString(), MessageIcon::kInformation);
    return;
  }
  // The selection moves first, since both the loading and remember_loaded read the selected row.
  grid->set_current_cell(row + delta, 0);
  load_editor_from_list_row();
  clear_level_boxes();
  load_level_boxes();
  remember_loaded();
}

// Empties the editor for a new customer, once pending typing is settled. In automatic mode it also
// proposes a free number; in manual mode the number box is left empty and gets the focus.
void CustomerEditorWindow::prepare_new_customer() {
  if (!settle_typing()) return;
  clear_level_boxes();
  // The date box keeps its date; a new customer opens today when it shows none.
  CustomerForm blank;
  blank.opened = form().opened;
  if (platform::text::is_empty_date(blank.opened)) blank.opened = QDateTime(platform::text::today(), QTime(0, 0));
  show_form(blank);
  set_account_boxes_editable(true);
  for (QLineEdit* card : {卡号编辑框, 密码编辑框, 储值金额编辑框}) card->setEnabled(false);
  // From here settle_typing saves a new customer instead of modifying, and select_shown_customer
  // no longer leads back to the one shown before.
  loaded_.reset();
  shown_key_.reset();
  if (编号方式选择框->text() != kAutomatic) {
    baseline_ = form();
    编号编辑框->setFocus();
    return;
  }
  platform::ui::set_wait_cursor();
  const FreeNumber proposal = next_free_number_indexed(
      customers_table_path(), kNumberIndex, customer_field::kNumber, customers.table_password, kCustomerNumbers,
      [](const QString& number) {
        return partner_number_still_named(PartnerKind::kCustomer, number, customers.table_password);
      });
  platform::ui::set_normal_cursor();
  编号编辑框->setText(proposed_number_or_say_why(proposal));
  // Taken after the number is filled in; otherwise the proposed number alone would make an
  // untouched form differ from baseline_.
  baseline_ = form();
  名称编辑框->setFocus();
}

void CustomerEditorWindow::show_messages(const QList<CustomerMessage>& messages) {
  for (const CustomerMessage& message : messages)
    if (!message.text.isEmpty())
      platform::ui::message_box(message.text, QString(),
                                message.error_icon ? MessageIcon::kError : MessageIcon::kWarning);
}

// Adds the boxes' contents as a new customer and, only when that succeeded, a row to the list. On
// failure the boxes keep what was typed and false is returned, so a caller in settle_typing does
// not go on.
bool CustomerEditorWindow::save_customer() {
  const CustomerForm f = form();
  const CustomerOutcome saved = save_new_customer(customer_tables(), f);
  if (!saved.ok) {
    show_messages(saved.messages);
    return false;
  }
  platform::ui::Grid* grid = list_->客户高级表;
  const int row = grid->append_row();
  // The row shows the customer as stored (the level's discount, no card, the
  // numbers as the table holds them), which a later delete from the list compares.
  const QStringList texts = read_customer_row(customers_table_path(), customers.table_password, f.number)
                                .value_or(customer_row_texts(form()));
  // The save took the area and the level as stored (under their names of now): the
  // boxes and the row show them so.
  show_chosen_as_stored(customer_form_from_row(texts));
  // Stops at the shorter of the two, as the texts and the grid's columns need not be equally many.
  for (int column = 0; column < texts.size() && column < grid->column_count(); ++column)
    grid->set_text(row, column, texts[column]);
  // Must precede remember_loaded, which takes shown_key_ from the selected row. With loaded_ set
  // there, later typing is settled as a modification and the customer is not added twice.
  grid->set_current_cell(row, 0);
  remember_loaded();
  platform::ui::message_box(kCustomerSavedMessage, QString(), MessageIcon::kInformation);
  return true;
}

// Brings the selection back to the customer in the boxes, matched by number and name together. The
// selected row is tried first, so a right selection does not move. If no row matches, the
// selection stays where it is and the caller has to check it.
void CustomerEditorWindow::select_shown_customer() {
  if (!shown_key_) return;
  platform::ui::Grid* grid = list_->客户高级表;
  const auto shown_there = [this](int row) {
    const CustomerKey key = list_->row_key(row);
    return key.number == shown_key_->number && key.name == shown_key_->name;
  };
  if (list_->selected_row() >= 1 && shown_there(list_->selected_row())) return;
  for (int row = 1; row < grid->row_count(); ++row) {
    if (!shown_there(row)) continue;
    grid->set_current_cell(row, 0);
    return;
  }
}

bool CustomerEditorWindow::modify_selected_customer() {
  // The customer the boxes show, wherever the list's selection went since (a click
  // on another row, a query): the editor does not follow the list.
  select_shown_customer();
  int row = list_->selected_row();
  // A list a query narrowed since may no longer list him: he is modified all the
  // same, and only the boxes show him as stored after.
  const auto is_shown = [this](int r) {
    // Reads shown_key_ without a test, so the condition below checks that it is set before calling
    // this.
    const CustomerKey key = list_->row_key(r);
    return key.number == shown_key_->number && key.name == shown_key_->name;
  };
  // Example: the boxes show customer 0012, a query has removed him from the list and row 3 holds
  // someone else. The row becomes -1, the key comes from shown_key_, and row 3 is neither modified
  // nor overwritten.
  if (shown_key_ && row >= 1 && !is_shown(row)) row = -1;
  if (row < 1 && !shown_key_) {
    platform::ui::message_box(kChooseModifyMessage, QString(), MessageIcon::kWarning);
    return false;
  }
  const CustomerForm f = form();
  // The key is the one from before the change and finds the record even when the form carries a
  // new number. loaded_ gives the values the user started from.
  const CustomerOutcome modified =
      modify_customer(customer_tables(), row >= 1 ? list_->row_key(row) : *shown_key_, f, loaded_);
  // A rename done whose report formulas could not follow says so too.
  show_messages(modified.messages);
  if (!modified.ok) return false;
  // The row and the boxes show the customer as stored now: the user's changes
  // with what others changed meanwhile, so the next 修改 starts from there.
  platform::ui::Grid* grid = list_->客户高级表;
  // Read by the form's number, since after a rename the old key no longer finds him. If the read
  // fails, the form's own texts are shown.
  const std::optional<QStringList> stored =
      read_customer_row(customers_table_path(), customers.table_password, f.number);
  const QStringList texts = stored.value_or(customer_row_texts(f));
  if (row >= 1) {
    // The grid row is rewritten first because load_editor_from_list_row fills the boxes from it.
    for (int column = 0; column < texts.size() && column < grid->column_count(); ++column)
      grid->set_text(row, column, texts[column]);
    load_editor_from_list_row();
  } else {
    load_editor_from_texts(texts);
  }
  clear_level_boxes();
  load_level_boxes();
  remember_loaded();
  // remember_loaded has just taken the key of whichever row is selected, which here is another
  // customer. Columns 0 and 1 of the texts, the number and the name, put the key of the shown
  // customer back.
  if (row < 1) shown_key_ = CustomerKey{texts.value(0), texts.value(1)};
  return true;
}

}  // namespace partners
