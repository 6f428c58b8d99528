/*
 * Runs one finance document from blank boxes to a booked entry. The boxes and a few members
 * together are the document: draft() gathers them into a FinanceDraft, the free functions for
 * choosing, making out and posting work on that draft, and show_draft() writes it back. Steps that
 * act on the document (making out, preview, saving) start from draft_of_now(), which first follows
 * renames made elsewhere. Leaving a document, by another type or by closing, goes through
 * document_typed() and settle_document(). document_typed() compares the closed lists with
 * lists_shown_, so code that refills or resets a list must bring that baseline along.
 */
#include "accounting/finance_docs/finance_document_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <tuple>

#include "accounting/finance_docs/finance_print.h"
#include "accounting/finance_docs/finance_print_setup_window.h"
#include "accounting/finance_docs/finance_posting.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/settings_ini.h"
#include "partners/account_postings.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"

namespace accounting {

using platform::ui::ComboBox;
using platform::ui::unit;

namespace {

// The switch has no default: kNone breaks out of it and gets the warning icon of the last line.
platform::ui::MessageIcon icon_of(FinanceIcon icon) {
  switch (icon) {
    case FinanceIcon::kQuestion:
      return platform::ui::MessageIcon::kQuestion;
    case FinanceIcon::kError:
      return platform::ui::MessageIcon::kError;
    case FinanceIcon::kDone:
      return platform::ui::MessageIcon::kInformation;
    case FinanceIcon::kNone:
      break;
  }
  return platform::ui::MessageIcon::kWarning;
}

// Selects the item with exactly this text; none for a text the list lacks.
void set_combo_text(QComboBox* box, const QString& text) {
  // An editable box takes the text whether or not its list holds it. A closed box can only show an
  // item, so a text not found gives index -1 and the box goes blank.
  if (box->isEditable()) {
    box->setCurrentText(text);
    return;
  }
  box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly));
}

// Swaps the items and keeps the choice by its text, since its position may have moved. Setting the
// text again is needed even when nothing was chosen: Qt selects the first item when items are
// added to an empty closed box, and the empty text puts it back to -1.
void refill(QComboBox* box, const QStringList& items) {
  const QString keep = box->currentText();
  box->clear();
  box->addItems(items);
  set_combo_text(box, keep);
}

// The box offers the details' names, each kept with its record in `records`.
void offer_finance_details(QComboBox* box, const OfferedDetails& offered, QHash<QString, qint64>& records) {
  // The whole map is replaced together with the names, so a name no longer offered loses its
  // record too, and draft() then finds 0 for it.
  records = offered.records;
  refill(box, offered.names);
}

}  // namespace

FinanceDocumentWindow::FinanceDocumentWindow(const FinanceBook& book, QWidget* parent)
    : FormWindow(QStringLiteral("财务单据"), QSize(800, 491), parent), book_(book) {
  // Noted before on_created reads the first list, so the records are stamped with the data set in
  // place when the window was made.
  records_data_set_ = partners::partner_data_sets_placed();
  // Goes into the window's own copy of the book and must be set before a list is read:
  // on_about_to_destroy deletes the scratch table, which may not be one another window works in.
  book_.work_suffix = platform::files::new_window_suffix(QStringLiteral("-"));
  resize(design_size());
  auto label = [](QWidget* owner, const char* name, QRect geometry, const char* text) {
    return unit<QLabel>(owner, name, geometry, QString::fromUtf8(text));
  };
  标签40 = label(this, "标签40", QRect(250, 6, 300, 36), "财务管理单据");
  标签40->setAlignment(Qt::AlignCenter);
  QFont heading = 标签40->font();
  heading.setPointSize(18);
  heading.setBold(true);
  标签40->setFont(heading);

  label(this, "标签8", QRect(16, 52, 40, 22), "日期：");
  年编辑框 = unit<QLineEdit>(this, "年编辑框", QRect(56, 52, 44, 22));
  label(this, "标签9", QRect(102, 52, 16, 22), "年");
  月编辑框 = unit<QLineEdit>(this, "月编辑框", QRect(120, 52, 28, 22));
  label(this, "标签17", QRect(150, 52, 16, 22), "月");
  日编辑框 = unit<QLineEdit>(this, "日编辑框", QRect(168, 52, 28, 22));
  label(this, "标签18", QRect(198, 52, 16, 22), "日");
  // Display only: on_created and date_changed fill them from 日期框, which is where the date is
  // entered.
  for (QLineEdit* part : {年编辑框, 月编辑框, 日编辑框}) part->setEnabled(false);
  日期框 = unit<QDateEdit>(this, "日期框", QRect(220, 52, 120, 22));
  日期框->setCalendarPopup(true);
  日期框->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  编号方式选择框 = unit<QCheckBox>(this, "编号方式选择框", QRect(440, 52, 90, 22));
  编号方式选择框->setEnabled(false);
  label(this, "标签16", QRect(540, 52, 36, 22), "NO：");
  单据编号框 = unit<QLineEdit>(this, "单据编号框", QRect(576, 52, 200, 22));

  label(this, "标签1", QRect(16, 86, 70, 22), "*单据类别");
  单据类型选择框 = unit<ComboBox>(this, "单据类型选择框", QRect(88, 86, 150, 22));
  单据类型选择框->addItems(finance_type_items());
  // Adding items to an empty box selects the first one. Without this a type would seem chosen
  // although apply_type has not set up its panels and lists.
  单据类型选择框->setCurrentIndex(-1);

  图片框4 = unit<QWidget>(this, "图片框4", QRect(250, 80, 540, 34));
  标签10 = label(图片框4, "标签10", QRect(0, 6, 80, 22), "金额");
  实际发生金额 = unit<QLineEdit>(图片框4, "实际发生金额", QRect(82, 6, 120, 22));
  platform::ui::take_money_only(实际发生金额, QStringLiteral("金额"), platform::text::MoneySign::kNotNegative);
  标签14 = label(图片框4, "标签14", QRect(206, 6, 40, 22), "元");
  标签2 = label(图片框4, "标签2", QRect(256, 6, 70, 22), "付款单位");
  单位名称框 = unit<ComboBox>(图片框4, "单位名称框", QRect(330, 6, 200, 22));
  // Lies on the same rectangle as 单位名称框. start_search and cancel_search show one and hide the
  // other, so the two must keep the same geometry.
  编辑框1 = unit<QLineEdit>(图片框4, "编辑框1", QRect(330, 6, 200, 22));
  // A child of the window and not of 图片框4, which is 34 high and would clip it. Its left edge lines
  // up with the search box: 250 for the panel plus 330 within it is 580.
  列表框1 = unit<QListWidget>(this, "列表框1", QRect(580, 110, 152, 184));

  图片框2 = unit<QWidget>(this, "图片框2", QRect(16, 122, 400, 34));
  label(图片框2, "标签12", QRect(0, 6, 70, 22), "资金类型");
  组合框6 = unit<ComboBox>(图片框2, "组合框6", QRect(72, 6, 110, 22));
  // The order matters: choose_funds_account takes index 1, the bank account, as the sign to show
  // 图片框3.
  组合框6->addItems({kCashAccount, kBankAccount});
  组合框6->setCurrentIndex(-1);
  资金科目框 = unit<QLineEdit>(图片框2, "资金科目框", QRect(190, 6, 110, 22));
  资金科目框->setReadOnly(true);
  图片框3 = unit<QWidget>(this, "图片框3", QRect(420, 122, 370, 34));
  label(图片框3, "标签13", QRect(0, 6, 70, 22), "银行账号");
  银行账号框 = unit<ComboBox>(图片框3, "银行账号框", QRect(72, 6, 220, 22));

  图片框5 = unit<QWidget>(this, "图片框5", QRect(16, 160, 560, 34));
  标签5 = label(图片框5, "标签5", QRect(0, 6, 90, 22), "抵作费用金额");
  费用金额框 = unit<QLineEdit>(图片框5, "费用金额框", QRect(92, 6, 110, 22));
  platform::ui::take_money_only(费用金额框, QStringLiteral("票据总额"), platform::text::MoneySign::kNotNegative);
  label(图片框5, "标签15", QRect(206, 6, 20, 22), "元");
  标签3 = label(图片框5, "标签3", QRect(240, 6, 70, 22), "*费用科目");
  费用明细科目框 = unit<ComboBox>(图片框5, "费用明细科目框", QRect(312, 6, 220, 22));
  图片框1 = unit<QWidget>(this, "图片框1", QRect(580, 160, 210, 34));
  label(图片框1, "标签4", QRect(0, 6, 60, 22), "资金平衡");
  资金平衡框 = unit<ComboBox>(图片框1, "资金平衡框", QRect(62, 6, 120, 22));
  资金平衡框->addItems(funds_balance_items());
  资金平衡框->setCurrentIndex(-1);

  对账信息框 = unit<QPlainTextEdit>(this, "对账信息框", QRect(16, 200, 768, 190));
  对账信息框->setReadOnly(true);

  label(this, "标签11", QRect(16, 400, 60, 22), "经手员工");
  经手框 = unit<ComboBox>(this, "经手框", QRect(78, 400, 130, 22));
  label(this, "标签6", QRect(220, 400, 50, 22), "制单人");
  制单人框 = unit<QLineEdit>(this, "制单人框", QRect(272, 400, 120, 22));
  label(this, "标签7", QRect(404, 400, 40, 22), "备注");
  备注框 = unit<QLineEdit>(this, "备注框", QRect(446, 400, 338, 22));

  int left = 300;
  // Each tuple holds the address of a button member, so the loop can assign the member itself. The
  // buttons are 80 wide and start at 300, 390, 480 and 570, which leaves gaps of 10.
  for (auto [button, name, caption] :
       {std::tuple{&按钮2, "按钮2", "开单"}, std::tuple{&按钮5, "按钮5", "打印"},
        std::tuple{&按钮1, "按钮1", "打印设置"}, std::tuple{&按钮4, "按钮4", "保存"}}) {
    *button = unit<QPushButton>(this, name, QRect(left, 440, 80, 30), QString::fromUtf8(caption));
    left += 90;
  }
  图片框6 = unit<QToolButton>(this, "图片框6", QRect(740, 440, 30, 30), QStringLiteral("?"));

  // These four stay hidden for good. They carry the counterpart's number, the last document's
  // number and the two balances between draft() and show_draft().
  单位编号框 = unit<QLineEdit>(this, "单位编号框", QRect(16, 440, 60, 22));
  上次单据框 = unit<QLineEdit>(this, "上次单据框", QRect(80, 440, 60, 22));
  上次金额框 = unit<QLineEdit>(this, "上次金额框", QRect(144, 440, 60, 22));
  累计对账框 = unit<QLineEdit>(this, "累计对账框", QRect(208, 440, 60, 22));
  for (QWidget* hidden : std::initializer_list<QWidget*>{图片框1, 图片框2, 图片框3, 图片框4, 图片框5, 列表框1, 编辑框1,
                                                         单位编号框, 上次单据框, 上次金额框, 累计对账框})
    hidden->hide();

  // activated comes only from the user's own choice, not from setCurrentIndex. That is what lets
  // show_draft write the boxes without starting type_chosen, show_counterpart or the funds
  // handlers again.
  connect(单据类型选择框, &QComboBox::activated, this, [this](int index) { type_chosen(index); });
  connect(单据类型选择框, &ComboBox::aboutToDropDown, this, [this] { cancel_search(); });
  connect(单位名称框, &QComboBox::activated, this, [this](int index) { show_counterpart(index); });
  connect(单位名称框, &ComboBox::aboutToDropDown, this, [this] { cancel_search(); });
  connect(编辑框1, &QLineEdit::textChanged, this, [this](const QString& text) { search_counterparts(text); });
  // Enter hands the keyboard to the results with the first one selected, if there is one.
  connect(编辑框1, &QLineEdit::returnPressed, this, [this] {
    列表框1->setFocus();
    if (列表框1->count() > 0) 列表框1->setCurrentRow(0);
  });
  connect(列表框1, &QListWidget::itemActivated, this, [this] { choose_search_result(); });
  connect(组合框6, &QComboBox::activated, this, [this](int index) { choose_funds_account(index); });
  connect(银行账号框, &ComboBox::aboutToDropDown, this, [this] {
    // The account chosen, renamed since, is shown under its name of now before
    // the list of now replaces the one it was chosen from.
    std::ignore = draft_of_now();
    offer_finance_details(银行账号框, offered_bank_accounts(book_), bank_records_);
  });
  connect(资金平衡框, &QComboBox::activated, this, [this](int index) { choose_funds_balance(index); });
  connect(platform::ui::take_dates(日期框), &platform::ui::DateTaking::taken, this,
          [this](const QDate& date) { date_changed(date); });
  connect(按钮2, &QPushButton::clicked, this, [this] { make_out(); });
  connect(按钮5, &QPushButton::clicked, this, [this] { print_preview(); });
  connect(按钮1, &QPushButton::clicked, this, [this] { open_print_setup(); });
  connect(按钮4, &QPushButton::clicked, this, [this] { save(); });
  set_help(book_.run_dir + QStringLiteral("/软件说明/澜禾软件说明书.chm"), QStringLiteral("8.htm"));
  connect(图片框6, &QToolButton::clicked, this, [this] { show_help(); });
  单位名称框->installEventFilter(this);
  编辑框1->installEventFilter(this);
  单据类型选择框->installEventFilter(this);
}

// The order counts: the date is set before ensure_year_table, which takes the year from it, and
// the baseline of the lists is marked once the handlers are offered with none chosen. A missing
// table only brings a message; the window opens all the same.
void FinanceDocumentWindow::on_created() {
  const QString settings = book_.general_settings();
  const QString& password = book_.session.settings_password;
  namespace keys = core::general_settings;
  标签14->setText(currency_label(core::settings_ini_read(settings, password, keys::kCurrencyNames),
                                 core::settings_ini_read(settings, password, keys::kCurrencyRatios)));
  // The setting is text, and only exactly this value means automatic numbering. A missing or
  // different value leaves the number to the user.
  automatic_numbering_ = core::settings_ini_read(settings, password, keys::kAutomaticDocumentNumbers) == QStringLiteral("真");
  编号方式选择框->setChecked(automatic_numbering_);
  编号方式选择框->setText(automatic_numbering_ ? QStringLiteral("自动编号") : QStringLiteral("手工编号"));
  单据编号框->setReadOnly(automatic_numbering_);
  制单人框->setText(book_.session.operator_name);
  {
    // Setting today's date must not pass for a date taken from the user: the part boxes and the
    // year's table are seen to below.
    const QSignalBlocker quiet(日期框);
    日期框->setDateTime(QDateTime::currentDateTime());
    platform::ui::show_stored_date(日期框, 日期框->date());
  }
  const QDate today = 日期框->date();
  年编辑框->setText(QString::number(today.year()));
  月编辑框->setText(QString::number(today.month()));
  日编辑框->setText(QString::number(today.day()));
  std::ignore = platform::files::make_folder(book_.run_dir + QStringLiteral("/lsk"));
  ensure_year_table(true);
  if (!platform::db::table_file_exists(book_.voucher_table()))
    platform::ui::message_box(kNoVoucherTableMessage);
  offer_handlers(handler_names(book_));
  经手框->setCurrentIndex(-1);
  lists_ = load_counterpart_lists(book_);
  // Taken with the handler list in its opening state, so an untouched window does not count as
  // typed and closes without a question.
  mark_lists_shown();
  单据类型选择框->setToolTip(QStringLiteral("这是操作的第一步，选择其中某一项"));
  按钮2->setToolTip(QStringLiteral("在选择和填列全部数据后进行操作"));
  单据编号框->setToolTip(QStringLiteral("系统自动填写不能手动填写"));
}

void FinanceDocumentWindow::on_about_to_destroy() {
  if (platform::db::table_file_exists(book_.scratch_table()))
    std::ignore = platform::db::table_file_delete(book_.scratch_table());
}

// Works for the year now in 日期框: moving from 2024-12-31 to 2025-01-01 asks for the table of 2025.
// `warn` decides only whether a failure is told; the table is tried for either way.
void FinanceDocumentWindow::ensure_year_table(bool warn) {
  QString error;
  // The year's table is made when the window first needs it: numbering counts in
  // it and the save appends to it.
  if (!ensure_finance_document_table(book_.document_table(日期框->date().year()), book_.session.table_password, &error) &&
      warn)
    platform::ui::message_box(kNoYearTableMessage);
}

// Reads without changing anything. Records are looked up by the name a box shows; QHash::value
// gives 0, or an empty RosterRecord, for a name without an entry, so such a choice goes on by name
// alone.
FinanceDraft FinanceDocumentWindow::draft() const {
  FinanceDraft d;
  // A type box showing no text counts as no type, whatever its index says.
  d.type_index = 单据类型选择框->currentText().isEmpty() ? -1 : 单据类型选择框->currentIndex();
  d.number = 单据编号框->text();
  d.date = 日期框->dateTime();
  d.counterpart_name = 单位名称框->currentText();
  d.counterpart_number = 单位编号框->text();
  d.amount = 实际发生金额->text();
  d.expense_amount = 费用金额框->text();
  d.funds_account = 资金科目框->text();
  d.bank_account = 银行账号框->currentText();
  d.bank_account_record = bank_records_.value(d.bank_account);
  d.expense_subject = 费用明细科目框->currentText();
  d.expense_subject_record = expense_records_.value(d.expense_subject);
  d.funds_balance = 资金平衡框->currentIndex();
  d.handler = 经手框->currentText();
  const RosterRecord handler = handler_records_.value(d.handler);
  d.handler_record = handler.record;
  d.handler_record_number = handler.number;
  d.maker = 制单人框->text();
  // Shown under the name the window was opened with: the logged-in operator, who may
  // have renamed himself since.
  if (d.maker == book_.session.operator_name) d.maker = core::operator_name_now(d.maker);
  d.note = 备注框->text();
  d.statement = statement_;
  d.last_number = 上次单据框->text();
  d.last_balance = 上次金额框->text();
  d.new_balance = 累计对账框->text();
  d.counterpart_record = counterpart_record_;
  d.counterpart_record_number = counterpart_record_number_;
  // For a type whose counterpart is itself a bank account or an expense subject, the members set
  // by a choice from the counterpart lists do not apply. The record comes from the names 单位名称框
  // offers, and the subject stands in the place of the record number.
  if (const QString subject = counterpart_detail_subject(d.type_index); !subject.isEmpty()) {
    d.counterpart_record = counterpart_details_.value(d.counterpart_name);
    d.counterpart_record_number = subject;
  }
  d.records_data_set = records_data_set_;
  d.made_out = made_out_;
  return d;
}

// Both checks run before any box is touched, and both always run. When neither reports a change,
// the boxes stay as they are and the draft is simply what draft() read.
FinanceDraft FinanceDocumentWindow::draft_of_now() {
  FinanceDraft d = draft();
  const bool counterpart = take_counterpart_of_now(d, book_);
  const bool handler = take_handler_of_now(d, book_);
  if (counterpart) {
    // His list offers him under the name of now, which the box then shows; so do
    // the bank account's and the expense subject's.
    const ListChoices before = list_choices();
    lists_ = load_counterpart_lists(book_);
    offer_counterparts(d.type_index);
    offer_finance_details(银行账号框, offered_bank_accounts(book_), bank_records_);
    // apply_type fills the expense list only for a settlement, so only then is there a list to
    // renew.
    if (d.type_index == kFinanceSettlement)
      offer_finance_details(费用明细科目框, offered_expense_subjects(book_), expense_records_);
    if (before.bank == lists_shown_.bank) lists_shown_.bank = d.bank_account;
    if (before.expense == lists_shown_.expense) lists_shown_.expense = d.expense_subject;
  }
  if (handler) {
    const bool shown_as_chosen = 经手框->currentText() == lists_shown_.handler;
    offer_handlers(handler_names(book_));
    if (shown_as_chosen) lists_shown_.handler = d.handler;
  }
  // Must follow the refills: a closed box can show a new name only once its list holds it.
  if (counterpart || handler) show_draft(d);
  return d;
}

// Counterparts from lists_ have their record in counterpart_record_, set when a row is chosen, so
// the map by name is emptied for them. Bank accounts and expense subjects are offered with their
// records instead. Either way a choice still on the list survives the refill.
void FinanceDocumentWindow::offer_counterparts(int type_index) {
  const QString subject = counterpart_detail_subject(type_index);
  if (subject.isEmpty()) {
    counterpart_details_.clear();
    refill(单位名称框, counterpart_names(book_, lists_, type_index));
    return;
  }
  offer_finance_details(单位名称框,
                        subject == kBankAccount ? offered_bank_accounts(book_) : offered_expense_subjects(book_),
                        counterpart_details_);
}

// The records are read for the same names the box gets, so draft() can look up whichever handler
// is chosen.
void FinanceDocumentWindow::offer_handlers(const QStringList& names) {
  handler_records_ = roster_records(book_, names);
  refill(经手框, names);
}

// Writes the draft back, but not all of the form: the date boxes and the funds type 组合框6 are left
// alone, and callers that empty the document reset 组合框6 themselves. The closed lists must already
// offer the draft's names, or their boxes go blank.
void FinanceDocumentWindow::show_draft(const FinanceDraft& d) {
  单据类型选择框->setCurrentIndex(d.type_index);
  // Remembered because the type box has already moved on when type_chosen hears of a choice, and
  // the old type is needed there.
  type_shown_ = d.type_index;
  单据编号框->setText(d.number);
  set_combo_text(单位名称框, d.counterpart_name);
  单位编号框->setText(d.counterpart_number);
  实际发生金额->setText(d.amount);
  费用金额框->setText(d.expense_amount);
  资金科目框->setText(d.funds_account);
  set_combo_text(银行账号框, d.bank_account);
  set_combo_text(费用明细科目框, d.expense_subject);
  资金平衡框->setCurrentIndex(d.funds_balance);
  set_combo_text(经手框, d.handler);
  制单人框->setText(d.maker);
  备注框->setText(d.note);
  statement_ = d.statement;
  // The box gets plain line feeds, while statement_ keeps the \r\n it was composed with. draft()
  // reads statement_, so the text is not taken back from the box with other line ends.
  对账信息框->setPlainText(QString(d.statement).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  上次单据框->setText(d.last_number);
  上次金额框->setText(d.last_balance);
  累计对账框->setText(d.new_balance);
  counterpart_record_ = d.counterpart_record;
  counterpart_record_number_ = d.counterpart_record_number;
  made_out_ = d.made_out;
}

void FinanceDocumentWindow::show_messages(const FinanceMessages& messages) {
  for (const FinanceMessage& m : messages) platform::ui::message_box(m.text, QString(), icon_of(m.icon));
}

// The draft is changed first and shown, then the messages come, and only an accepted type gets its
// panels and lists. With a type refused (type_index below 0) the box goes blank and the panels
// stay as they were.
void FinanceDocumentWindow::select_finance_document_type(int index) {
  FinanceDraft d = draft();
  const FinanceMessages messages = choose_finance_type(d, index);
  show_draft(d);
  资金平衡框->setCurrentIndex(-1);
  组合框6->setCurrentIndex(-1);
  按钮4->setEnabled(true);
  show_messages(messages);
  if (d.type_index < 0) {
    单据类型选择框->setCurrentIndex(-1);
    mark_lists_shown();
    return;
  }
  apply_type(index);
  // Comes after apply_type, which empties and refills lists: a baseline taken earlier could make
  // the fresh document look typed.
  mark_lists_shown();
}

void FinanceDocumentWindow::type_chosen(int index) {
  if (document_typed()) {
    {
      // Asked with the type the typing belongs to shown, as the save reads it.
      const QSignalBlocker block(单据类型选择框);
      单据类型选择框->setCurrentIndex(type_shown_);
    }
    // On staying, the box already shows the old type again, so there is nothing to undo.
    if (!settle_document()) return;
    const QSignalBlocker block(单据类型选择框);
    // A save on the way here has written an emptied draft into the boxes, the type box included.
    // The user's pick is put back before the type is applied, since draft() reads the type from
    // this box.
    单据类型选择框->setCurrentIndex(index);
  }
  select_finance_document_type(index);
}

// A changed date or maker alone does not count as typing. The closed lists count by comparison
// with lists_shown_, not by being filled, because a save leaves the bank account in place for the
// next document.
bool FinanceDocumentWindow::document_typed() const {
  // A number under manual numbering is the user's typing too: a type chosen and a
  // save empty the box, so what it holds was typed since.
  return !实际发生金额->text().isEmpty() || !单位名称框->currentText().isEmpty() ||
         !备注框->text().isEmpty() || !费用金额框->text().isEmpty() ||
         (!automatic_numbering_ && !单据编号框->text().isEmpty()) || list_choices() != lists_shown_;
}

// Funds and balance are compared by index because their items are set once in the constructor. The
// others are refilled while the window is open, so a position may come to mean another name and
// only the text will do. The values stand in the order of ListChoices' members.
FinanceDocumentWindow::ListChoices FinanceDocumentWindow::list_choices() const {
  return {经手框->currentText(), 组合框6->currentIndex(), 资金平衡框->currentIndex(),
          银行账号框->currentText(), 费用明细科目框->currentText()};
}

// store_document is handed over as the save to run; its false on a refused posting is what tells a
// document still on screen from a booked one.
bool FinanceDocumentWindow::settle_document() {
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(QStringLiteral("当前单据")),
                                             QStringLiteral("询问?"), [this] { return store_document(); });
}

bool FinanceDocumentWindow::may_close() { return !document_typed() || settle_document(); }

void FinanceDocumentWindow::apply_type(int index) {
  const FinanceType* type = finance_type(index);
  // An index without a type leaves panels, captions and lists untouched.
  if (!type) return;
  // The bank panel waits for a funds type, which was just reset; choose_funds_account shows it
  // again.
  图片框3->hide();
  图片框4->show();
  图片框2->setVisible(type->funds_panel);
  图片框5->setVisible(type->expense_panel);
  图片框1->setVisible(type->balance_panel);
  标签2->setText(type->counterpart_caption);
  标签40->setText(type->heading);
  // choose_funds_balance rewrites this caption and that of 标签2, so both are set afresh with each
  // type.
  标签10->setText(index == kFinanceSettlement ? QStringLiteral("退回现金数") : QStringLiteral("金额"));
  // Emptied first because refill keeps a choice by its text: a name found in both the old and the
  // new type's list would otherwise stay chosen for the new type.
  单位名称框->clear();
  offer_counterparts(index);
  单位名称框->setCurrentIndex(-1);
  if (index == kFinanceSettlement) {
    标签3->setText(QStringLiteral("费用科目"));
    标签5->setText(QStringLiteral("抵作费用金额"));
    费用明细科目框->clear();
    offer_finance_details(费用明细科目框, offered_expense_subjects(book_), expense_records_);
    费用明细科目框->setCurrentIndex(-1);
  }
  // A list with nothing to choose would only meet "项目填列不完整" at 开单: say why now.
  const QString reason = empty_list_reason(book_, lists_, index);
  if (!reason.isEmpty()) platform::ui::message_box(reason, QString(), platform::ui::MessageIcon::kWarning);
}

// The row counts in the box and in lists_ alike, so 单位名称框 must offer the names in the order of the
// list it was filled from.
void FinanceDocumentWindow::show_counterpart(int row) {
  FinanceDraft d = draft();
  choose_counterpart(d, lists_, row);
  show_draft(d);
}

// No result list appears until something is typed. The choice in 单位名称框 is only hidden, not
// cleared, so cancel_search brings it back.
void FinanceDocumentWindow::start_search() {
  编辑框1->clear();
  编辑框1->show();
  单位名称框->hide();
  编辑框1->setFocus();
}

void FinanceDocumentWindow::cancel_search() {
  单位名称框->show();
  编辑框1->hide();
  列表框1->hide();
}

void FinanceDocumentWindow::search_counterparts(const QString& typed) {
  // Clearing the box in start_search arrives here as well, through textChanged, and must not open
  // the list.
  if (typed.isEmpty()) return;
  列表框1->show();
  // The list overlaps panels and the statement box created after it, which Qt stacks above it;
  // unless raised it would show up behind them.
  列表框1->raise();
  列表框1->clear();
  // The counterpart shown keeps its number until a result is chosen: a search left
  // without one shows him still, and 开单 then makes out for him.
  const FinanceDraft d = draft();
  // The qualified name is needed, as the method of the same name hides the free function.
  // search_rows_ runs parallel to the items added below and has to be replaced with them.
  search_rows_ = accounting::search_counterparts(lists_, d.type_index, typed);
  const FinanceType* type = finance_type(d.type_index);
  for (int row : search_rows_) 列表框1->addItem(lists_.of(type->counterparts)->at(row).name);
}

void FinanceDocumentWindow::choose_search_result() {
  const int item = 列表框1->currentRow();
  cancel_search();
  if (item < 0 || item >= search_rows_.size()) return;
  const QString name = 列表框1->item(item)->text();
  if (name.isEmpty()) return;
  // An item's place among the results is not its place in the full list. With hits at rows 2 and
  // 7, picking item 1 gives row 7, which then serves both the box and lists_.
  const int row = search_rows_[item];
  单位名称框->setCurrentIndex(row);
  // Called directly because setCurrentIndex does not raise activated.
  show_counterpart(row);
}

// Enter or a double click on the counterpart box opens the search, a double click in the search
// box leaves it, and Enter on the type box goes on to the amount. Returning true keeps the event
// from the box, which would otherwise react in its own way too. The cast to QKeyEvent is reached
// only once the event is known to be a key press.
bool FinanceDocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool enter = event->type() == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
  if (watched == 单位名称框 && (enter || event->type() == QEvent::MouseButtonDblClick)) {
    start_search();
    return true;
  }
  if (watched == 编辑框1 && event->type() == QEvent::MouseButtonDblClick) {
    cancel_search();
    return true;
  }
  if (watched == 单据类型选择框 && enter) {
    实际发生金额->setFocus();
    return true;
  }
  return FormWindow::eventFilter(watched, event);
}

// 资金科目框 is what draft() reads; the choice in 组合框6 reaches the document only through this text.
// Cash, index 0, hides the bank panel again.
void FinanceDocumentWindow::choose_funds_account(int index) {
  资金科目框->setText(组合框6->itemText(index));
  图片框3->setVisible(index == 1);
}

void FinanceDocumentWindow::choose_funds_balance(int index) {
  if (index < 0) {
    platform::ui::message_box(kChooseBalanceKindMessage);
    return;
  }
  // Only captions and panels change here: the kind of balance itself reaches the draft from the
  // index of 资金平衡框.
  标签10->setText(index == kBalanceReturned ? QStringLiteral("收回现金数") : QStringLiteral("退给现金数"));
  标签2->setText(QStringLiteral("原借款人"));
  标签5->setText(QStringLiteral("票据总额"));
  图片框4->show();
  图片框1->show();
}

// The parts are written without leading zeros: 2024-03-05 shows as 2024, 3 and 5.
void FinanceDocumentWindow::date_changed(const QDate& date) {
  年编辑框->setText(QString::number(date.year()));
  月编辑框->setText(QString::number(date.month()));
  日编辑框->setText(QString::number(date.day()));
  ensure_year_table(true);
}

// Renames are followed first, so the statement is composed for the name of now. The result is
// shown before the messages, and any message at all has the lists read again, so the user can
// choose from what the tables hold.
void FinanceDocumentWindow::make_out() {
  FinanceDraft d = draft_of_now();
  const FinanceMessages messages = make_out_finance_document(d, book_, automatic_numbering_);
  show_draft(d);
  show_messages(messages);
  if (!messages.isEmpty()) offer_lists_of_now();
}

void FinanceDocumentWindow::offer_lists_of_now() {
  // Every list is read again below; the counterpart chosen from a list of another
  // data set is known by his name alone from now on.
  if (records_data_set_ != partners::partner_data_sets_placed()) {
    counterpart_record_ = 0;
    records_data_set_ = partners::partner_data_sets_placed();
  }
  lists_ = load_counterpart_lists(book_);
  // Read through draft(), which turns a type box without text into -1; finance_type then finds no
  // type and the counterparts are left alone.
  const int type = draft().type_index;
  const ListChoices before = list_choices();
  if (finance_type(type)) offer_counterparts(type);
  offer_finance_details(银行账号框, offered_bank_accounts(book_), bank_records_);
  if (type == kFinanceSettlement) offer_finance_details(费用明细科目框, offered_expense_subjects(book_), expense_records_);
  offer_handlers(handler_names(book_));
  // A choice left as shown and now gone from its list is no choice of the user's.
  const ListChoices now = list_choices();
  // If the account first shown has been deleted elsewhere, the refill blanks the box and the
  // baseline follows to blank, so nothing counts as typed. If the user had chosen a different one,
  // the baseline stays and the change still counts. Funds and balance need none of this, as their
  // items do not change.
  if (before.bank == lists_shown_.bank) lists_shown_.bank = now.bank;
  if (before.expense == lists_shown_.expense) lists_shown_.expense = now.expense;
  if (before.handler == lists_shown_.handler) lists_shown_.handler = now.handler;
}

void FinanceDocumentWindow::print_preview() {
  const FinanceDraft d = draft_of_now();
  // The statement states the counterpart, date and figures 开单 composed it from:
  // printed beside other boxes, the document would disagree with itself.
  if (d.made_out && !d.made_out_as_is()) {
    platform::ui::message_box(kMakeOutAgainMessage);
    return;
  }
  std::ignore = print_finance_document(d, book_, titles_, 0, this);
}

void FinanceDocumentWindow::open_print_setup() {
  FinancePrintSetupWindow setup(book_.print_settings(), this);
  setup.open_modal(this);
}

// The button has no use for the result; settle_document does, when another type or closing waits
// on the save.
void FinanceDocumentWindow::save() { std::ignore = store_document(); }

bool FinanceDocumentWindow::store_document() {
  const FinanceDraft d = draft_of_now();
  const FinancePostOutcome outcome = post_finance_document(d, book_);
  show_messages(outcome.messages);
  // A refusal keeps the boxes, so the user can correct the document and save again. False also
  // stops a type change or closing that waited for this save.
  if (!outcome.saved) {
    offer_lists_of_now();
    return false;
  }
  // The saved document prints before the boxes are emptied, under its number as stored.
  if (print_after_save(book_)) {
    // Printed from a copy, because the posting reports the number it stored and the draft holds
    // the one read from the box before.
    FinanceDraft printed = d;
    printed.number = outcome.number;
    std::ignore = print_finance_document(printed, book_, titles_, 1, this);
  }
  lists_.customers = load_counterpart_list(book_, CounterpartKind::kCustomer);
  lists_.suppliers = load_counterpart_list(book_, CounterpartKind::kSupplier);
  lists_.debtors = load_counterpart_list(book_, CounterpartKind::kDebtor);
  // The fields not copied over fall back to the defaults of a new draft. The kept bank account
  // becomes part of the baseline marked below, so it does not count as typing by itself.
  FinanceDraft emptied;
  emptied.date = d.date;
  emptied.maker = d.maker;
  emptied.counterpart_number = d.counterpart_number;
  emptied.bank_account = d.bank_account;
  show_draft(emptied);
  资金平衡框->setCurrentIndex(-1);
  // The funds type goes with the funds account it chose, as at a type chosen: a
  // type kept on show over an empty account would be one the next document does
  // not book.
  组合框6->setCurrentIndex(-1);
  图片框3->hide();
  mark_lists_shown();
  return true;
}

FinanceDocumentWindow* open_finance_document_window(const core::Session& session, QWidget* host) {
  // On the heap because a non-modal opening returns while the window is still in use, unlike the
  // print setup window, which can be a local.
  auto* window = new FinanceDocumentWindow({session, platform::files::program_dir(), QString()}, host);
  window->open_non_modal(host);
  return window;
}

}  // namespace accounting
