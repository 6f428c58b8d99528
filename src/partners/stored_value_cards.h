#pragma once

// Stored-value cards: a customer's card (储值卡号, 储值卡密码, 储值金额 of khsz.edb),
// opened with a first balance and topped up at the counter. Every booking of card
// money is one atomic change over the customer table, the card journal of the
// posting's year (spk\<year letters>spltt.edb), the card statement spk\spdzd.edb and
// the voucher table hsk\pz.edb: the balance, a journal record, a statement record
// and two voucher lines (cash in, card money owed) are kept together or not at all.
// The windows hand in what their boxes show; nothing here touches a widget (only the
// shared voucher append says its own failure).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "partners/save_result.h"
#include "platform/db/field.h"

namespace partners {

// The tables of the card bookings.
struct CardTables {
  QString customer_table;   // khk\khsz.edb
  QString goods_folder;     // spk: the card journals of every year and spdzd.edb
  QString voucher_table;    // hsk\pz.edb
  QString password;
  // hsk\slkm.edb: the holder's 储值金 detail subject is added there when missing,
  // so the books list the card money each voucher line names. Empty: not kept.
  QString subject_table = {};
};

inline const QString kCardStatementName = QStringLiteral("spdzd.edb");
inline const QString kCardJournalDayField = QStringLiteral("总流水号");
inline const QString kCardBookingKind = QStringLiteral("充值");

// The 28 fields of the card journal and the 14 of the card statement, in order.
platform::db::FieldList card_journal_fields();
platform::db::FieldList card_statement_fields();
// The card journal of a year: <goods folder>\<year letters>spltt.edb.
QString card_journal_path(const QString& goods_folder, int year);
QString card_statement_path(const QString& goods_folder);

inline const QString kCardFieldsEmptyMessage = QStringLiteral("*号内容不能空");
inline const QString kCardExistsMessage = QStringLiteral("用户信息存在，请使用充值按钮");
inline const QString kCardCustomerMissingMessage = QStringLiteral("编号不存在");
inline const QString kCardAmountMessage = QStringLiteral("充值金额必须是大于0的数字");
inline const QString kOpeningAmountMessage = QStringLiteral("当前余额必须是不小于0的数字");
// The amount boxes as refusals name them.
inline const QString kTopUpAmountCaption = QStringLiteral("充值金额");
inline const QString kOpeningAmountCaption = QStringLiteral("当前余额");
inline const QString kCardBalanceTooLargeMessage = QStringLiteral("充值后余额不能超过999999999999.99");
inline const QString kTopUpDoneMessage = QStringLiteral("充值成功");
inline const QString kTopUpFailedMessage = QStringLiteral("充值失败");
inline const QString kOpeningFailedMessage = QStringLiteral("保存失败");
inline const QString kChooseTopUpMessage = QStringLiteral("请选择充值对象");
inline const QString kPrintReceiptQuestion = QStringLiteral("是否打印收据");
inline const QString kOpeningSummary = QStringLiteral("储值卡开户");
inline const QString kTopUpSummary = QStringLiteral("储值卡充值");
inline const QString kCardListTitle = QStringLiteral("客户储值一览表");

// The serial that names one booking: "CZ", the customer number as its box shows it,
// the year's last two digits, month and day with two digits each, "t" and the day
// number: one past the largest 总流水号 among the records of that month and day in
// the journal of the date's year (1 for the first booking of a day).
struct CardSerial {
  QString text;
  int day_number = 0;
};
CardSerial card_serial(const QString& customer_number, const QDate& date, int day_number);

// One card row of the card list, as texts.
struct CardRow {
  QString number;     // 单位编号
  QString card;       // 储值卡号
  QString holder;     // 单位名称
  QString password;   // 储值卡密码
  QString balance;    // 储值金额
  friend bool operator==(const CardRow&, const CardRow&) = default;
};
// A customer of the holder choice list.
struct CardHolder {
  QString number;
  QString name;
  friend bool operator==(const CardHolder&, const CardHolder&) = default;
};

// Which customers the card window lists: all, or those of one level or one area.
enum class CardFilter { kAll, kLevel, kArea };
struct CardList {
  QList<CardRow> cards;        // the customers with a card among them
  QList<CardHolder> holders;   // every customer among them, in table order
  // The card passwords as the table holds them (hashed), by customer number: what
  // a password change relies on.
  QMap<QString, QString> stored_passwords;
};
bool read_card_list(const QString& customer_table, const QString& password, CardFilter filter,
                    const QString& chosen, CardList* list, QString* error);

struct CardMessage {
  QString text;
  bool error_icon = false;
  bool warning = false;  // a typed amount refused: shown with the warning icon
  friend bool operator==(const CardMessage&, const CardMessage&) = default;
};

// What a booking did. `serial`, `amount` and `balance` (the stored balance after it)
// are set when it succeeded.
struct CardOutcome {
  bool ok = false;
  QList<CardMessage> messages;  // shown in this order
  QString serial;
  double amount = 0;            // the amount booked
  double balance = 0;
  QString holder;               // the holder's name as the customer table holds it
  QString password;             // of a card opened: its password as stored (hashed)
  QString number;               // the customer number as the serial names it
  QString card;                 // of a card opened: its number as stored
};

// Who books: the operator, and the company the receipt names.
struct CardClerk {
  QString operator_name;
  QString company_name;
};

// The card window's boxes when 保存 opens a card.
struct CardOpening {
  QString number;
  QString card;
  QString holder;
  QString password;
  QString balance;  // empty books 0
};

// Opens a card, checked against the customer table itself (not against what a list
// shows): the customer must exist under the holder's name the boxes show (a holder
// list read before that customer was deleted and its number given to another names
// someone else: kCardHolderDiffersMessage), must not hold a card yet, and no
// customer may hold the card number; refused with nothing booked otherwise. Books
// the balance under the holder's name as the customer table holds it, dated `date`.
inline const QString kCardHolderDiffersMessage = QStringLiteral("编号%1的客户是“%2”，不是“%3”，请重新选择持卡人");
CardOutcome open_card(const CardTables& tables, const CardOpening& opening, const CardClerk& clerk,
                      const QDate& date);

// Writes the card password of customer `number`, whose card the window showed as
// `card`: refused (nothing written) when the customer is gone or no longer holds
// that card, or, given `loaded` (the password as the table held it when the window
// read the card), with kCardChangedMessage when another window changed the password
// since to one other than `card_password` (also when it is the one `loaded` holds);
// a password the card already takes writes nothing. `written`: the password as
// stored.
inline const QString kCardChangedMessage = QStringLiteral("储值卡已在别处修改，请关闭本窗口后重新打开");

// Tops up the card chosen (`card`: the customer number, card number and holder a
// list showed) by `amount` (the amount box's text): the new balance is the one
// stored now plus the amount, whatever a list showed when the window opened. An
// empty, non-numeric or non-positive amount is refused; so, with
// kCardChangedMessage and nothing booked, is a customer that no longer holds that
// card under that name (deleted and its number given to another, the card moved).
CardOutcome top_up_card(const CardTables& tables, const CardRow& card, const QString& amount,
                        const CardClerk& clerk, const QDate& date);
SaveResult change_card_password(const QString& customer_table, const QString& password, const QString& number,
                                const QString& card, const QString& card_password,
                                const std::optional<QString>& loaded = std::nullopt, QString* written = nullptr);

// The receipt of a booking, title first.
QStringList opening_receipt_lines(const CardOpening& opening, const QString& holder, const CardClerk& clerk,
                                  const QDateTime& now);
QStringList top_up_receipt_lines(const QDate& date, const QString& holder, const QString& card,
                                 const QString& amount, const QString& balance, const CardClerk& clerk);
// Prints the receipt on roll paper, the title emphasised: to `pdf` when given,
// else to the receipt printer. False with the printer's error.
bool print_card_receipt(const QStringList& lines, const QString& pdf = QString(), QString* error = nullptr);

}  // namespace partners
