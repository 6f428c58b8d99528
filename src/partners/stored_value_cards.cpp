#include "partners/stored_value_cards.h"

#include <QVariantList>
#include <optional>

#include "core/shared/detail_subjects.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/voucher_line.h"
#include "core/shared/year_letters.h"
#include "partners/account_postings.h"
#include "partners/card_passwords.h"
#include "partners/customer_table.h"
#include "partners/partner_accounts.h"
#include "partners/paths.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/print/printing.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace partners {

namespace f = customer_field;
using platform::db::eq;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

namespace {

constexpr int kJournalFieldCount = 28;
constexpr int kStatementFieldCount = 14;
const QString kCashSubject = QStringLiteral("现金");

CardOutcome refused(const QString& text) { return {false, {{text, false}}, {}, 0, 0, {}, {}, {}, {}}; }

// A typed amount of card money (platform::text::read_money): the amount, or nullopt.
std::optional<double> card_amount(const QString& text, const QString& box, bool empty_is_zero) {
  return platform::text::read_money(text, box, empty_is_zero).amount;
}

// Why a typed card amount is refused, with the warning icon: the box's own message
// for no number or one out of its range, the money rule's for a fraction of a fen
// or an amount beyond the largest.
CardOutcome amount_refused(const QString& text, const QString& box, const QString& message, bool empty_is_zero) {
  const platform::text::MoneyEntry typed = platform::text::read_money(text, box, empty_is_zero);
  const bool no_number = typed.amount || typed.refusal == platform::text::number_entry_refusal(box);
  return {false, {{no_number ? message : typed.refusal, false, true}}, {}, 0, 0, {}, {}, {}, {}};
}
// A write that failed: the table's reason, then what was not done.
CardOutcome failed(const QString& error, const QString& not_done) {
  CardOutcome outcome;
  if (!error.isEmpty()) outcome.messages << CardMessage{error, true};
  outcome.messages << CardMessage{not_done, true};
  return outcome;
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// The holder's card money detail subject (储值金 / holder) in slkm.edb, added when
// the table does not hold it yet.
bool ensure_card_money_detail(Table& subjects, const QString& holder) {
  namespace d = core::detail_subject_field;
  const platform::db::Condition pair = eq(d::kSubject, kCardMoneySubject) && eq(d::kDetail, holder);
  if (subjects.count(pair) > 0) return true;
  if (!subjects.error().isEmpty()) return false;
  return subjects.append_blank() &&
         subjects.set_values({{d::kSubject, kCardMoneySubject}, {d::kDetail, holder}, {d::kDirection, QStringLiteral("假")}});
}

bool ensure_table(const QString& path, const platform::db::FieldList& fields, const QString& password,
                  QString* error) {
  if (platform::db::make_table_if_missing(path, fields, password)) return true;
  *error = platform::db::last_error();
  return false;
}

// One booking of card money, opening or top-up.
struct Booking {
  bool opening = false;
  QString number;  // as its box shows it
  double amount = 0;
  QDate date;
  CardOpening card;  // the opening's boxes; for a top-up the card and holder chosen
};

QVariantList journal_values(const QDate& date, const CardSerial& serial, const QString& holder, double number,
                            double amount, const QString& operator_name) {
  QVariantList values(kJournalFieldCount);
  values[0] = QDateTime(date, QTime(0, 0));
  values[1] = kCardBookingKind;
  values[2] = serial.text;
  values[3] = holder;
  values[4] = number;
  values[7] = serial.day_number;
  values[12] = operator_name;
  values[23] = amount;
  values[24] = amount;
  return values;
}

QVariantList statement_values(const QDate& date, const CardSerial& serial, const QString& holder, double amount,
                              const QString& operator_name) {
  QVariantList values(kStatementFieldCount);
  values[0] = QDateTime(date, QTime(0, 0));
  values[1] = kCardBookingKind;
  values[2] = 0;
  values[3] = serial.text;
  values[4] = holder;
  values[6] = amount;
  values[7] = amount;
  values[12] = operator_name;
  return values;
}

// Cash in on the debit side, the holder's card money owed on the credit side, as
// one voucher of the booking's month. Cash has no detail subject: the sales, the
// finance documents and the wages book it so, and the detail level of the books
// only adds up to the first level when every line of a subject names a detail or
// none does.
bool append_card_voucher(Table& vouchers, const Booking& booking, const QString& holder, const QString& serial,
                         const QString& operator_name) {
  core::VoucherLine head = core::system_voucher_head(
      booking.date, core::next_voucher_number(vouchers, booking.date.year(), booking.date.month()), operator_name);
  head.source_number = serial;
  const QString summary = booking.opening ? kOpeningSummary : kTopUpSummary;
  for (const core::VoucherLine& line :
       core::voucher_lines(head, {{summary, kCashSubject, QString(), booking.amount, 0, QStringLiteral("真")},
                                  {summary, kCardMoneySubject, holder, 0, booking.amount, QStringLiteral("假")}})) {
    if (!core::append_voucher_line(vouchers, line)) return false;
  }
  return true;
}

int next_day_number(Table& journal, const QDate& date) {
  using platform::db::day_is;
  using platform::db::month_is;
  const platform::db::Condition same_day = month_is(QStringLiteral("日期"), date.month()) &&
                                           day_is(QStringLiteral("日期"), date.day());
  if (journal.count(same_day) == 0) return 1;
  return platform::text::clamped_whole(journal.max(kCardJournalDayField, same_day), 0,
                                       std::numeric_limits<int>::max() - 1) +
         1;
}

// The whole booking in one atomic change: nothing of it stays unless every write
// succeeded and the change committed.
CardOutcome book_card_money(const CardTables& tables, const Booking& booking, const CardClerk& clerk) {
  // The card window may have been opened before the logged-in operator renamed
  // himself: what is booked names him as he is now.
  const QString maker = core::operator_name_now(clerk.operator_name);
  const QString not_done = booking.opening ? kOpeningFailedMessage : kTopUpFailedMessage;
  const QString journal_path = card_journal_path(tables.goods_folder, booking.date.year());
  const QString statement_path = card_statement_path(tables.goods_folder);
  // New table files are made before the change: a change cannot take them in later.
  QString error;
  if (!ensure_table(journal_path, card_journal_fields(), tables.password, &error) ||
      !ensure_table(statement_path, card_statement_fields(), tables.password, &error))
    return failed(error, not_done);

  QStringList changed = {tables.customer_table, journal_path, statement_path, tables.voucher_table};
  // Books without a detail subject table keep none.
  const bool keeps_details =
      !tables.subject_table.isEmpty() && platform::db::table_file_exists(tables.subject_table);
  if (keeps_details) changed << tables.subject_table;
  platform::db::AtomicChange change(changed);
  if (!change.ok()) return failed(change.error(), not_done);

  Table customers;
  if (!customers.open(tables.customer_table, tables.password)) return failed(customers.error(), not_done);
  const double number = to_number(booking.number);
  customers.first();
  if (!customers.find(eq(f::kNumber, number)) || customers.eof()) {
    if (!customers.error().isEmpty()) return failed(customers.error(), not_done);
    return refused(kCardCustomerMissingMessage);
  }
  const int record = customers.recno();
  const QString holder = customers.text(f::kName);
  double balance = booking.amount;
  QString opened_password;
  if (booking.opening) {
    // The money is paid by the holder the boxes show: another customer under the
    // same number takes none of it. One renamed since the holder list was read is
    // still that holder, and opens the card under his name of now.
    if (holder.trimmed() != booking.card.holder.trimmed() &&
        !partner_renamed(PartnerKind::kCustomer, booking.number, booking.card.holder, holder))
      return refused(kCardHolderDiffersMessage.arg(booking.number.trimmed(), holder, booking.card.holder.trimmed()));
    // A card number is the card it shows: blanks around it, or full-width letters
    // and digits from an input method, make no second card.
    const QString card = platform::text::typed_key(booking.card.card);
    const platform::db::Condition holds_card = platform::db::where([&card](const platform::db::Record& r) {
      return platform::text::typed_key(r.text(f::kCardNumber)) == card;
    });
    if (!blank(customers.text(f::kCardNumber))) return refused(kCardExistsMessage);
    const int holders = customers.count(holds_card);
    if (!customers.error().isEmpty()) return failed(customers.error(), not_done);
    if (holders > 0) return refused(kCardExistsMessage);
    customers.go(record);
    opened_password = stored_card_password(booking.card.password);
    if (!customers.set_values({{f::kCardNumber, card},
                               {f::kCardPassword, opened_password},
                               {f::kCardBalance, balance}}))
      return failed(customers.error(), not_done);
  } else {
    // The money goes onto the card chosen, held by the customer shown (or by him
    // renamed since, under his name of now): a customer deleted and its number
    // given to another, or a card moved on, takes nothing.
    if (blank(customers.text(f::kCardNumber)) ||
        customers.text(f::kCardNumber).trimmed() != booking.card.card.trimmed() ||
        (holder.trimmed() != booking.card.holder.trimmed() &&
         !partner_renamed(PartnerKind::kCustomer, booking.number, booking.card.holder, holder)))
      return refused(kCardChangedMessage);
    balance = platform::text::round_to(balance + customers.number(f::kCardBalance), 2);
    // The balance is money too: the books and the capital amount text hold it.
    if (!platform::text::is_money(balance)) return refused(kCardBalanceTooLargeMessage);
    if (!customers.set(f::kCardBalance, balance)) return failed(customers.error(), not_done);
  }

  Table journal;
  if (!journal.open(journal_path, tables.password)) return failed(journal.error(), not_done);
  const CardSerial serial = card_serial(booking.number, booking.date, next_day_number(journal, booking.date));
  if (!journal.error().isEmpty() ||
      !journal.append(journal_values(booking.date, serial, holder, number, booking.amount, maker)))
    return failed(journal.error(), not_done);

  Table statement;
  if (!statement.open(statement_path, tables.password) ||
      !statement.append(statement_values(booking.date, serial, holder, booking.amount, maker)))
    return failed(statement.error(), not_done);

  // A card opened without money moves none: it books no voucher of zeros, which
  // the voucher window itself would refuse.
  if (!platform::text::is_zero(booking.amount)) {
    Table vouchers;
    if (!vouchers.open(tables.voucher_table, tables.password)) return failed(vouchers.error(), not_done);
    if (!append_card_voucher(vouchers, booking, holder, serial.text, maker))
      return failed(vouchers.error(), not_done);
  }

  if (keeps_details) {
    Table subjects;
    if (!subjects.open(tables.subject_table, tables.password) || !ensure_card_money_detail(subjects, holder))
      return failed(subjects.error(), not_done);
  }

  if (!change.commit()) return failed(change.error(), not_done);
  CardOutcome outcome;
  outcome.ok = true;
  outcome.serial = serial.text;
  outcome.amount = booking.amount;
  outcome.balance = balance;
  outcome.holder = holder;
  outcome.password = opened_password;
  outcome.number = booking.number;
  if (booking.opening) outcome.card = platform::text::typed_key(booking.card.card);
  return outcome;
}

}  // namespace

platform::db::FieldList card_journal_fields() {
  return {
      FieldDef{QStringLiteral("日期"), FieldType::kDateTime},
      FieldDef{QStringLiteral("类型"), FieldType::kText, 10},
      FieldDef{QStringLiteral("单据号"), FieldType::kText, 40},
      FieldDef{QStringLiteral("单位名"), FieldType::kText, 30},
      FieldDef{QStringLiteral("单位编号"), FieldType::kDouble},
      FieldDef{QStringLiteral("仓库名"), FieldType::kText, 20},
      FieldDef{QStringLiteral("区域"), FieldType::kText, 20},
      FieldDef{kCardJournalDayField, FieldType::kInt},
      FieldDef{QStringLiteral("数量"), FieldType::kDouble},
      FieldDef{QStringLiteral("成本"), FieldType::kDouble},
      FieldDef{QStringLiteral("利润"), FieldType::kDouble},
      FieldDef{QStringLiteral("提成人"), FieldType::kText, 10},
      FieldDef{QStringLiteral("制单人"), FieldType::kText, 20},
      FieldDef{QStringLiteral("审核人"), FieldType::kText, 20},
      FieldDef{QStringLiteral("内容"), FieldType::kMemo},
      FieldDef{QStringLiteral("综合"), FieldType::kMemo},
      FieldDef{QStringLiteral("结算"), FieldType::kMemo},
      FieldDef{QStringLiteral("结束日期"), FieldType::kDateTime},
      FieldDef{QStringLiteral("定金"), FieldType::kDouble},
      FieldDef{QStringLiteral("备注"), FieldType::kText, 60},
      FieldDef{QStringLiteral("现收金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("挂账金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("优惠金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("应收金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("实收金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("积分"), FieldType::kDouble},
      FieldDef{QStringLiteral("储值抵扣"), FieldType::kDouble},
      FieldDef{QStringLiteral("提成关联"), FieldType::kText, 20},
  };
}

platform::db::FieldList card_statement_fields() {
  return {
      FieldDef{QStringLiteral("日期"), FieldType::kDateTime},
      FieldDef{QStringLiteral("摘要"), FieldType::kText, 20},
      FieldDef{QStringLiteral("类别"), FieldType::kInt},
      FieldDef{QStringLiteral("流水号"), FieldType::kText, 40},
      FieldDef{QStringLiteral("单位名"), FieldType::kText, 30},
      FieldDef{QStringLiteral("应收金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("充值金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("实收金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("挂账金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("卡抵金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("分抵金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("赠送金额"), FieldType::kDouble},
      FieldDef{QStringLiteral("收款人"), FieldType::kText, 20},
      FieldDef{QStringLiteral("备注"), FieldType::kText, 60},
  };
}

QString card_journal_path(const QString& goods_folder, int year) {
  return folder_file(goods_folder, core::year_letters(QString::number(year)) + QStringLiteral("spltt.edb"));
}

QString card_statement_path(const QString& goods_folder) { return folder_file(goods_folder, kCardStatementName); }

CardSerial card_serial(const QString& customer_number, const QDate& date, int day_number) {
  // Two digits for month and day: 1 November and 11 January stay apart.
  const QString day = date.toString(QStringLiteral("yyMMdd"));
  return {QStringLiteral("CZ") + customer_number.trimmed() + day + QStringLiteral("t") +
              QString::number(day_number),
          day_number};
}

bool read_card_list(const QString& customer_table, const QString& password, CardFilter filter,
                    const QString& chosen, CardList* list, QString* error) {
  *list = CardList{};
  Table customer_file;
  if (!customer_file.open(customer_table, password)) {
    *error = customer_file.error();
    return false;
  }
  platform::db::Condition condition;
  if (filter == CardFilter::kLevel) condition = eq(f::kLevel, chosen);
  if (filter == CardFilter::kArea) condition = eq(f::kArea, chosen);
  const bool read = customer_file.for_each(condition, [&](const platform::db::Record& r) {
    const CardHolder holder{r.text(f::kNumber), r.text(f::kName)};
    list->holders << holder;
    if (!blank(r.text(f::kCardNumber))) {
      list->cards << CardRow{holder.number, r.text(f::kCardNumber), holder.name, shown_card_password(r.text(f::kCardPassword)),
                             to_text(r.number(f::kCardBalance))};
      list->stored_passwords.insert(holder.number, r.text(f::kCardPassword));
    }
    return true;
  });
  if (!read) *error = customer_file.error();
  return read;
}

CardOutcome open_card(const CardTables& tables, const CardOpening& opening, const CardClerk& clerk,
                      const QDate& date) {
  if (blank(opening.number) || blank(opening.card) || blank(opening.holder) || blank(opening.password))
    return refused(kCardFieldsEmptyMessage);
  const std::optional<double> amount = card_amount(opening.balance, kOpeningAmountCaption, true);
  if (!amount || platform::text::num_less(*amount, 0))
    return amount_refused(opening.balance, kOpeningAmountCaption, kOpeningAmountMessage, true);
  Booking booking;
  booking.opening = true;
  // The number its box shows: "８０００１２" from an input method in full-width mode
  // is customer 800012, and the serial names him so.
  booking.number = platform::text::typed_key(opening.number);
  booking.amount = *amount;
  booking.date = date;
  booking.card = opening;
  return book_card_money(tables, booking, clerk);
}

CardOutcome top_up_card(const CardTables& tables, const CardRow& card, const QString& amount,
                        const CardClerk& clerk, const QDate& date) {
  const std::optional<double> value = card_amount(amount, kTopUpAmountCaption, false);
  if (!value || !platform::text::num_greater(*value, 0))
    return amount_refused(amount, kTopUpAmountCaption, kCardAmountMessage, false);
  Booking booking;
  booking.number = card.number;
  booking.card.number = card.number;
  booking.card.card = card.card;
  booking.card.holder = card.holder;
  booking.amount = *value;
  booking.date = date;
  return book_card_money(tables, booking, clerk);
}

SaveResult change_card_password(const QString& customer_table, const QString& password, const QString& number,
                                const QString& card, const QString& card_password,
                                const std::optional<QString>& loaded, QString* written) {
  Table customer_file;
  if (!customer_file.open(customer_table, password)) return SaveResult::failure(customer_file.error());
  customer_file.first();
  if (!customer_file.find(eq(f::kNumber, to_number(platform::text::typed_key(number)))) ||
      customer_file.eof())
    return SaveResult::failure(customer_file.error().isEmpty() ? kCardCustomerMissingMessage : customer_file.error());
  if (customer_file.text(f::kCardNumber).trimmed() != card.trimmed()) return SaveResult::failure(kCardChangedMessage);
  // A password another window saved since this one read the card is not typed over
  // unawares (one that already takes the new password changes nothing anyone sees).
  const QString stored = customer_file.text(f::kCardPassword);
  if (loaded && stored != *loaded && !verify_card_password(stored, card_password))
    return SaveResult::failure(kCardChangedMessage);
  // A password the card already takes changes nothing: what is stored stays. The
  // one read typed again after another window changed it was refused above: the
  // user means the card to take what he typed, and it would not.
  if (loaded && verify_card_password(stored, card_password)) {
    if (written) *written = stored;
    return SaveResult::success();
  }
  const QString hash = hash_card_password(card_password);
  if (hash.isEmpty() && !card_password.isEmpty()) return SaveResult::failure(QStringLiteral("储值卡密码不能加密"));
  if (!customer_file.set(f::kCardPassword, hash) || !customer_file.commit())
    return SaveResult::failure(customer_file.error());
  if (written) *written = hash;
  return SaveResult::success();
}

QStringList opening_receipt_lines(const CardOpening& opening, const QString& holder, const CardClerk& clerk,
                                  const QDateTime& now) {
  return {QStringLiteral("储值卡开户收据"),
          QStringLiteral("开户日期：") + platform::text::date_time_text(now),
          QStringLiteral("开户人：") + holder,
          QStringLiteral("卡号：") + opening.card,
          QStringLiteral("当前余额：") + opening.balance,
          QStringLiteral("收款人：") + core::operator_name_now(clerk.operator_name),
          QStringLiteral("收款单位：") + clerk.company_name};
}

QStringList top_up_receipt_lines(const QDate& date, const QString& holder, const QString& card,
                                 const QString& amount, const QString& balance, const CardClerk& clerk) {
  return {QStringLiteral("储值卡充值收据"),
          QStringLiteral("充值日期：") + platform::text::date_text(QDateTime(date, QTime(0, 0))),
          QStringLiteral("持卡人：") + holder,
          QStringLiteral("卡号：") + card,
          QStringLiteral("充值金额：") + amount + QStringLiteral("元"),
          QStringLiteral("当前余额：") + balance + QStringLiteral("元"),
          QStringLiteral("收款人：") + core::operator_name_now(clerk.operator_name),
          QStringLiteral("收款单位：") + clerk.company_name};
}

bool print_card_receipt(const QStringList& lines, const QString& pdf, QString* error) {
  if (lines.isEmpty()) return false;
  platform::print::PageSetup roll;  // an 80 mm receipt roll
  roll.paper = platform::print::kPaperCustom;
  roll.custom_width = 800;
  roll.custom_height = 1200;
  roll.left = roll.right = roll.top = roll.bottom = 50;
  platform::print::LinePrinter printer;
  printer.set_job_name(lines.first());
  if (!pdf.isEmpty()) printer.set_output_pdf(pdf);
  printer.start(roll);
  printer.set_bold(true);
  printer.print(lines.first());
  printer.set_bold(false);
  for (qsizetype i = 1; i < lines.size(); ++i) printer.print(lines[i]);
  if (printer.end()) return true;
  if (error) *error = platform::print::last_error();
  return false;
}

}  // namespace partners
